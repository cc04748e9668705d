// A full disk under the firm's database, on a file system of the test's
// own: the posting, the VAT-7 save and the save of a JPK file are each
// refused with the Polish word for it, and each leaves nothing half-written.

#include "vimo_qtest.h"

#include <firma_wysylki.h>
#include <magazyn_jpk.h>

#include <deklaracje_v7.h>
#include <edycja_v7.h>
#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QFileInfo>
#include <QTest>

#include <filesystem>

using namespace vimo;

namespace {

const ksiega::Kontrahent kNabywca{QStringLiteral("Odbiorca S.A."), QStringLiteral("Gdańsk, Morska 1"),
                                  QStringLiteral("584-025-38-05")};

struct Stan
{
    int kpr = 0, rej = 0, vat_zd = 0, jpk = 0;
    QString kto, tekstJpk;
    bool operator==(const Stan &) const = default;
};

} // namespace

class PelnyDysk : public QObject
{
    Q_OBJECT

private slots:
    void savesOnAFullDiskAreRefusedInPolishAndLeaveNothing()
    {
        testing::FirmaWysylki w(7);
        const qint64 rozmiar = QFileInfo(QString::fromStdString(w.baza.path())).size();
        db::testing::SmallFilesystem dysk(int(rozmiar / (1024 * 1024)) + 2);
        if (!dysk.mounted())
            QSKIP(dysk.reason().c_str());
        // The firm's database moved onto the small disk.
        w.f.close();
        db::ConnectParams p = w.baza.params();
        p.database = dysk.folder() + "/FIRMA_7.FDB";
        std::filesystem::copy_file(w.baza.path(), p.database);
        w.f.open(p);

        // What the saves start from, written while there is room.
        QVERIFY(w.sprobujSprzedaz(2024, 3, "FV 1/03", "1000.00", kNabywca).ok);
        const vat7::OkresV7 o = vat7::okresDeklaracji(2024, 3, true);
        const refekt r = vat7::zapewnijWierszRoboczy(w.f, o, w.firma, vat7::autorBiezacy());
        QVERIFY2(r.ok, qPrintable(r.text));
        const jpk::AutorJpk autor{QStringLiteral("ADM"), 1010, 1, 1471};
        const jpk::PlikJpk plik{2024, 3, QStringLiteral("PKPIR"), QString::number(w.ksiega.id_ks)};
        QVERIFY(jpk::otworzPlik(w.f, plik, autor).ok());
        const int idJpk = jpk::wersjeJpk(w.f, plik).at(0).id;
        auto stan = [&] {
            Stan s;
            s.kpr = w.f.queryValue("SELECT COUNT(*) FROM kpr").toInt();
            s.rej = w.f.queryValue("SELECT COUNT(*) FROM rej").toInt();
            s.vat_zd = w.f.queryValue("SELECT COUNT(*) FROM vat_zd").toInt();
            s.jpk = w.f.queryValue("SELECT COUNT(*) FROM jpk").toInt();
            s.kto = QString::fromStdString(w.f.queryValue("SELECT kto FROM vat7 WHERE id=?", {r.id}).toTrimmed());
            const auto t = jpk::tekstWersji(w.f, QStringLiteral("jpk"), idJpk);
            s.tekstJpk = t.ok() ? *t : QStringLiteral("?");
            return s;
        };
        const Stan przed = stan();
        dysk.fill();

        // Each save carries more than a page's worth, so each needs the
        // file to grow: the JPK text of the declaration and the JPK file,
        // and postings until one finds no room left in the file.
        const QString duzyTekst = QStringLiteral("<JPK>") + QString(512 * 1024, u'x') + QStringLiteral("</JPK>");
        vat7::ZapisV7 z;
        z.id = r.id;
        z.okres = o;
        z.wersja = o.wersja.verdekl_obow;
        z.verdekl_edytowana = o.verdeklWiersza();
        vat7::EdycjaV7 e = vat7::przygotujEdycje(w.f, o, r.id, z.wersja, w.firma);
        z.k = e.d.k;
        z.a = e.d.a;
        z.zd = std::move(e.zd);
        z.a.nazwa_zu = w.firma.nazwa;
        z.a.memo_jpk = duzyTekst;
        z.zd.push_back({QStringLiteral("Dłużnik"), QStringLiteral("5840253805"), QStringLiteral("FV 9"),
                        TDate::fromYmd(2023, 9, 1), TDate::fromYmd(2023, 10, 1), *Money::parse("100.00"),
                        *Money::parse("23.00")});
        const refekt zapis = vat7::zapiszDeklaracje(w.f, z, w.firma, vat7::autorBiezacy());
        QVERIFY(!zapis.ok);
        QCOMPARE(zapis.text, QStringLiteral("Dysk folderu danych jest pełny – nic nie zostało zapisane. "
                                            "Zwolnij miejsce na dysku i spróbuj ponownie."));
        QVERIFY(stan() == przed);

        const Wynik<> jpkZapis = jpk::zapiszWersje(w.f, plik, jpk::ZapisJpk{idJpk, 3, QString(), duzyTekst}, autor);
        QVERIFY(!jpkZapis.ok());
        QCOMPARE(jpkZapis.blad(), zapis.text);
        QVERIFY(stan() == przed);

        Stan poWpisach = przed;
        ksiega::Wynik odmowa;
        for (int i = 2; i <= 2000; ++i) {
            const ksiega::Wynik k =
                w.sprobujSprzedaz(2024, 3, QStringLiteral("FV %1/03").arg(i).toUtf8().constData(), "10.00", kNabywca);
            if (!k.ok) {
                odmowa = k;
                break;
            }
            poWpisach = stan();
        }
        QVERIFY2(!odmowa.text.isEmpty(), "2000 postings found room on a full disk");
        // (the sale writes the book's entry and the register's in one
        // transaction: whichever of them met the full disk is named)
        const QString pelny = QStringLiteral(". (Dysk folderu danych jest pełny – nic nie zostało zapisane. Zwolnij miejsce "
                                             "na dysku i spróbuj ponownie.)");
        QVERIFY2(odmowa.text == QStringLiteral("Błąd przy dopisywaniu do tabeli kpr") + pelny
                     || odmowa.text == QStringLiteral("Błąd przy dopisywaniu do tabeli rej") + pelny,
                 qPrintable(odmowa.text));
        QVERIFY(stan() == poWpisach);

        // With room again, the same saves go through whole.
        dysk.freeUp();
        const ksiega::Wynik znow = w.sprobujSprzedaz(2024, 3, "FV X/03", "10.00", kNabywca);
        QVERIFY2(znow.ok, qPrintable(znow.text));
        QCOMPARE(stan().kpr, poWpisach.kpr + 1);
        const refekt zapisZnow = vat7::zapiszDeklaracje(w.f, z, w.firma, vat7::autorBiezacy());
        QVERIFY2(zapisZnow.ok, qPrintable(zapisZnow.text));
        QCOMPARE(stan().vat_zd, przed.vat_zd + int(z.zd.size()));
        w.f.close();
    }
};

VIMO_QTEST(PelnyDysk)
#include "pelny_dysk_qtest.moc"
