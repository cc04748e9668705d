// The transmitter's window with a stand-in posto: the run disables the
// window while posto works, the event loop keeps going, and the answer is
// shown once it has ended.

#include "vimo_qtest.h"
#include <QElapsedTimer>
#include <modalne.h>
#include <modalne_vdialog.h>
#include <tform_info.h>
#include <tform_taknie.h>
#include <tekst_widoczny.h>
#include <zrzuty_testowe.h>

#include <ewidencja_v7.h>
#include <tform_ejpk.h>

#include <bazy_testowe.h>
#include <tdm.h>
#include <upo_wiersza.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QCheckBox>
#include <QDebug>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vimo;
using namespace vimo::jpk;

namespace {

// A saved monthly JPK_V7M (2) row of March of `rok` with its records part,
// and the transmitter's settings for it, with the shell script `skrypt` as
// posto in `katalog`, for the firm with `email`.
UstawieniaTransmisji wierszMarca(db::Connection &f, int rok, const QString &katalog, const QByteArray &skrypt,
                                 const QString &email = QStringLiteral("biuro@example.com"))
{
    OpcjeEwidencjiV7 o;
    o.nip = QStringLiteral("5260250274");
    const std::string ew = ewidencjaV7(f, rok, 3, o).tekst();
    const int id = int(f.nextId("VAT7_ID_GEN"));
    f.execute("INSERT INTO vat7 (id, rok, typ_m_k, mc_kw, verdekl, cel, status, typ, rodz_pod, nazwisko_ZU,"
              " sp_vrazem, e_wplata, tekst) VALUES (?, ?, 1, 3, 22, 0, 4, 'V7M', 1, 'Firma', 0, 0, ?)",
              {db::Value(id), db::Value(rok), db::Value(ew)});
    const QString program = katalog + QStringLiteral("/posto");
    {
        QFile s(program);
        if (!s.open(QIODevice::WriteOnly))
            qWarning() << s.errorString();
        s.write(skrypt);
    }
    QFile(program).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    UstawieniaTransmisji u;
    u.tabela = QStringLiteral("vat7");
    u.id = id;
    u.jaka_dekl = QStringLiteral("V7M");
    u.ewid = true;
    u.katalogProgramu = katalog;
    u.programPosto = program;
    u.firma.id = 4;
    u.firma.rodzaj = 1;
    u.firma.dane_listy.nip = QStringLiteral("5260250274");
    u.firma.id_us = 1471;
    u.firma.email = email;
    return u;
}

} // namespace

class OknoTransmitera : public QObject
{
    Q_OBJECT
private slots:
    void uruchomienieIOdpowiedz()
    {
        db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy()};
        db::Connection f = baza.connect();
        QTemporaryDir kat;
        // a while of work, then the confirmed answer with its receipt
        const UstawieniaTransmisji u = wierszMarca(
            f, 2023, kat.path(),
            "#!/bin/sh\nsleep 0.3\nprintf '[WysloJPK]\\r\\nOdpowiedz_Status_Code=200\\r\\n"
            "Odpowiedz_Status_Description=Pobrano UPO\\r\\nOdpowiedz_Status_Details=REF-9\\r\\n' >> \"$5/dokument.ini\"\n"
            "echo '<Potwierdzenie/>' > \"$5/upo.xml\"\n");
        const int id = u.id;

        TForm_eJPK okno(nullptr, f, u);
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        QCOMPARE(okno.windowTitle(), QStringLiteral("JPK - transmiter"));
        QCOMPARE(okno.Label_head->text(), QStringLiteral("JPK_V7M v.22 Złożenie"));
        QCOMPARE(okno.Label_test->text(), QStringLiteral("Wyslo JPK"));
        QVERIFY(okno.GB_skladowe->isVisible());
        QVERIFY(okno.Button_run->isEnabled());
        okno.CB_ewid->click();  // neither part: no run
        QVERIFY(!okno.Button_run->isEnabled());
        okno.CB_ewid->click();
        QVERIFY(okno.Button_run->isEnabled());

        // the kind's panel, the sender's group, its help box
        QCOMPARE(okno.Panel_jaka->text(), QStringLiteral("V7M"));
        QCOMPARE(okno.GroupBox_edek->title(), QStringLiteral(" Program komunikacyjny, lokalizacja: "));
        QCOMPARE(okno.Label_odp_potw->text(), QStringLiteral("Potwierdzenie:"));
        QVERIFY(!okno.Label_odp_potw->isVisible());
        QString pomoc;
        naModalnymVDialog<dialogi::TForm_info>([&](dialogi::TForm_info *i) {
            pomoc = i->Panel1->text() + u'|' + i->Label_info1->text() + u'|' + i->Label_info2->text();
        });
        okno.Button_help_edek->click();
        QCOMPARE(pomoc, QStringLiteral("Informacja|Program komunikacyjny działający do 08-2019|"
                                       "Aktualnie dla zgodności z plikami wysłanymi wcześniej"));

        QElapsedTimer czas;
        czas.start();
        okno.Button_run->click();
        QVERIFY(!okno.isEnabled());
        int tykniecia = 0;
        QTimer zegar;
        connect(&zegar, &QTimer::timeout, this, [&] { ++tykniecia; });
        zegar.start(10);
        // the built file's message stays two seconds before posto starts
        QTRY_COMPARE_WITH_TIMEOUT(okno.Label_komunikat->text(),
                                  QStringLiteral("Czekaj na zakończenie programu komunikacyjnego Wyslo JPK (posto)."), 30000);
        QVERIFY2(czas.elapsed() >= 2000, qPrintable(QString::number(czas.elapsed())));
        QTRY_VERIFY_WITH_TIMEOUT(okno.isEnabled(), 30000);
        QVERIFY(tykniecia > 5);
        QVERIFY(!okno.Button_run->isEnabled());
        QVERIFY(okno.byla_zmiana);
        QCOMPARE(okno.Memo_status->toPlainText(),
                 QStringLiteral("Status: 200\nOpis: Pobrano UPO\nIdentyfikator: REF-9"));
        QCOMPARE(okno.Label_komunikat->text(), QStringLiteral("Program komunikacyjny Wyslo JPK (posto) został zakończony."));
        // the answer's lines take room of their own: nothing above them is squeezed
        for (const QWidget *w : std::initializer_list<const QWidget *>{okno.GroupBox_edek, okno.GB_skladowe, okno.Memo_status})
            QVERIFY2(w->height() >= w->minimumSizeHint().height(), qPrintable(w->objectName() + u' ' + QString::number(w->height())));
        QCOMPARE(f.queryValue("SELECT status FROM vat7 WHERE id = ?", {db::Value(id)}).toInt(), 16);
        okno.Button_close->click();
        QVERIFY(!okno.isVisible());

        // a correction that differs in nothing: nothing ticked, no run, the notice shown
        TForm_eJPK bez(nullptr, f, u);
        bez.ustawCzesci(CzesciTransmisji{false, false, true, true, true});
        bez.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bez));
        QVERIFY(bez.Label_no_diff->isVisible());
        QVERIFY(!bez.Button_run->isEnabled());
        // a first filing's parts are fixed
        TForm_eJPK pierwszy(nullptr, f, u);
        pierwszy.ustawCzesci(CzesciTransmisji{true, true, false, false, false});
        pierwszy.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pierwszy));
        QVERIFY(pierwszy.CB_dekl->isChecked() && !pierwszy.CB_dekl->isEnabled());
        QVERIFY(!pierwszy.Label_no_diff->isVisible());
    }

    // A JPK_V7M (2) of March 2026, which the gateway refuses: before posto
    // starts the window asks, the whole statement readable above the
    // choices, and "Nie wysyłaj" (also Esc) stops the run with the row as it
    // was and posto never started.
    void okresOdLutego2026PytaPrzedPosto()
    {
        db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy()};
        db::Connection f = baza.connect();
        QTemporaryDir kat;
        const UstawieniaTransmisji u = wierszMarca(f, 2026, kat.path(), "#!/bin/sh\ntouch \"$5/uruchomiony\"\n");
        const int id = u.id;
        TForm_eJPK okno(nullptr, f, u);
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        QStringList pytanie;
        QString niewidoczny = QStringLiteral("no question");
        bool podTytulem = false;
        naModalnym<dialogi::TForm_taknie>([&](dialogi::TForm_taknie *t) {
            QVERIFY(QTest::qWaitForWindowExposed(t));
            niewidoczny = vimo::testing::tekstNiewidoczny(t->Label_tytul);
            podTytulem = !t->pan.isEmpty() && t->pan.first()->geometry().top() > t->Label_tytul->geometry().bottom()
                         && t->pan.last()->geometry().bottom() < t->height();
            vimo::testing::zrzutOkna(t, "pytanie_wersji_v7");
            pytanie << t->Label_tytul->text();
            for (auto *p : t->pan)
                pytanie << p->caption;
            QTest::keyClick(t, Qt::Key_Escape);
        });
        okno.Button_run->click();
        QTRY_VERIFY_WITH_TIMEOUT(okno.isEnabled(), 30000);
        QCOMPARE(pytanie, (QStringList{QStringLiteral("Plik JPK_V7M jest w wersji 2, a za okresy od lutego 2026 r. "
                                                      "ministerstwo oczekuje wersji 3 (JPK_V7M (3)) – bramka "
                                                      "ministerstwa odrzuci ten plik."),
                                       QStringLiteral("Wyślij mimo to"), QStringLiteral("Nie wysyłaj [Esc]")}));
        QVERIFY2(niewidoczny.isEmpty(), qPrintable(niewidoczny));
        QVERIFY(podTytulem);
        QCOMPARE(okno.Label_komunikat->text(), QStringLiteral("Plik nie został przekazany do wysyłki."));
        QVERIFY(!QFile::exists(okno.transmisja().xmldir() + QStringLiteral("/uruchomiony")));
        QVERIFY(!okno.byla_zmiana);
        QCOMPARE(f.queryValue("SELECT status FROM vat7 WHERE id = ?", {db::Value(id)}).toInt(), 4);
    }

    // A filing begun on another station that died before the gateway's
    // reference was known: the bookkeeper is asked, the question whole, and
    // nothing is sent without the explicit "Wyślij mimo to" (Esc, the
    // default, says what was not done, whole); said, the file is sent.
    void niedokonczonaWysylkaInnejStacjiTylkoZaZgoda()
    {
        db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy()};
        db::Connection f = baza.connect();
        QTemporaryDir kat;
        UstawieniaTransmisji u = wierszMarca(f, 2024, kat.path(), "#!/bin/sh\ntouch \"$5/uruchomiony\"\n");
        u.stanowisko = {1, QStringLiteral("Komputer_VIMO-VZ_nr_001")};
        f.execute("UPDATE vat7 SET wysyla_stan = 1, wysyla_komp = 5, wysyla_stacja = 'Komputer_VIMO-VZ_nr_005', "
                  "wysyla_zywy = DATEADD(-60 SECOND TO CURRENT_TIMESTAMP) WHERE id = ?",
                  {db::Value(u.id)});
        const db::Timestamp t = f.queryValue("SELECT wysyla_zywy FROM vat7 WHERE id = ?", {db::Value(u.id)}).toTimestamp();
        const QString opis = QStringLiteral("Wysyłka tego dokumentu rozpoczęta na stanowisku Komputer_VIMO-VZ_nr_005 (ID=5) (")
                             + QString::fromStdString(t.date.toIsoString()) + u' '
                             + QString::fromStdString(t.time.toIsoString()).left(8)
                             + QStringLiteral(") nie została zakończona: dokument mógł dotrzeć do bramki ministerstwa. "
                                              "Folder roboczy wysyłki: eJPKv2/firma4/JPK_V7M_2024-03_0 (w folderze danych "
                                              "tamtego stanowiska).");
        for (const bool wyslij : {false, true}) {
            TForm_eJPK okno(nullptr, f, u);
            okno.show();
            QVERIFY(QTest::qWaitForWindowExposed(&okno));
            QStringList pytanie;
            QString niewidoczny = QStringLiteral("no question");
            naModalnym<dialogi::TForm_taknie>([&](dialogi::TForm_taknie *d) {
                QVERIFY(QTest::qWaitForWindowExposed(d));
                niewidoczny = vimo::testing::tekstNiewidoczny(d->Label_tytul);
                pytanie << d->Label_tytul->text();
                for (auto *p : d->pan)
                    pytanie << p->caption;
                if (wyslij)
                    QTest::mouseClick(d->pan.first(), Qt::LeftButton);
                else
                    QTest::keyClick(d, Qt::Key_Escape);
            });
            okno.Button_run->click();
            QTRY_VERIFY_WITH_TIMEOUT(okno.isEnabled(), 30000);
            QCOMPARE(pytanie, (QStringList{opis + QStringLiteral("\n\nWysłać dokument ponownie? Wyślij go tylko wtedy, gdy "
                                                                 "wiesz, że bramka go nie przyjęła."),
                                           QStringLiteral("Wyślij mimo to"), QStringLiteral("Nie wysyłaj [Esc]")}));
            QVERIFY2(niewidoczny.isEmpty(), qPrintable(niewidoczny));
            if (!wyslij) {
                QCOMPARE(okno.Label_komunikat->text(), opis + QStringLiteral(" Dokument nie został wysłany."));
                const QString n = vimo::testing::tekstNiewidoczny(okno.Label_komunikat);
                QVERIFY2(n.isEmpty(), qPrintable(n));
                QVERIFY(!QFile::exists(okno.transmisja().xmldir() + QStringLiteral("/uruchomiony")));
                // the dead station's claim stands until the bookkeeper says otherwise
                QCOMPARE(f.queryValue("SELECT wysyla_komp FROM vat7 WHERE id = ?", {db::Value(u.id)}).toInt(), 5);
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(okno.transmisja().xmldir() + QStringLiteral("/uruchomiony")), 30000);
                QCOMPARE(f.queryValue("SELECT COALESCE(wysyla_stan, 0) FROM vat7 WHERE id = ?", {db::Value(u.id)}).toInt(), 0);
            }
        }
    }

    // A receipt that was not accepted keeps the row waiting with a long
    // note: the window's status line shows all of it, wrapped.
    void nieprzyjeteUpoWidacCale()
    {
        db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy()};
        db::Connection f = baza.connect();
        QTemporaryDir kat;
        const UstawieniaTransmisji u = wierszMarca(f, 2024, kat.path(), "#!/bin/sh\n");
        const QString uwaga = QStringLiteral("Nie przyjęto UPO: UPO dotyczy innej wysyłki (numer referencyjny "
                                             "9f3c2a7e4b1d4e0f8a6b5c4d3e2f1a0b, oczekiwany "
                                             "1a2b3c4d5e6f7a8b9c0d1e2f3a4b5c6d)");
        {
            db::Transaction t(f);
            t.execute("UPDATE vat7 SET status = 14 WHERE id = ?", {db::Value(u.id)});
            zapiszUwage(t, QStringLiteral("vat7"), u.id, {200, uwaga});
            t.commit();
        }
        TForm_eJPK okno(nullptr, f, u);
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        QVERIFY2(okno.Label_komunikat->text().endsWith(uwaga), qPrintable(okno.Label_komunikat->text()));
        const QString niewidoczny = vimo::testing::tekstNiewidoczny(okno.Label_komunikat);
        QVERIFY2(niewidoczny.isEmpty(), qPrintable(niewidoczny));
        vimo::testing::zrzutOkna(&okno, "ejpk_nie_przyjeto_upo");
    }

    // A firm without an e-mail: the parameters' state says so as the window
    // opens, naming the field as the firm's data label it and the screen to
    // fill, and the run is off; once the firm's data hold one (set from
    // elsewhere while the window waits), coming back to the window makes the
    // run possible, and the file built then carries the e-mail.
    void brakEmailaIPowrotDoOkna()
    {
        db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy(QStringLiteral("Firma"))};
        db::Connection f = baza.connect();
        okres = rokres{2023, 3};
        QTemporaryDir kat;
        const UstawieniaTransmisji u = wierszMarca(
            f, 2023, kat.path(), "#!/bin/sh\nprintf '[WysloJPK]\\r\\nOdpowiedz_Status_Code=200\\r\\n' >> \"$5/dokument.ini\"\n",
            QString());

        TForm_eJPK okno(nullptr, f, u);
        okno.show();
        QVERIFY(QTest::qWaitForWindowActive(&okno));
        QCOMPARE(okno.Label_komunikat->text(),
                 QStringLiteral("BŁĄD: Nieprawidłowy e-mail. Uzupełnij pole \"e-mail\" w: Firma / Dane firmy."));
        QVERIFY(!okno.Button_run->isEnabled());
        QVERIFY(!okno.GB_skladowe->isEnabled());
        // the parts' boxes do not turn the run on
        okno.CB_Click();
        QVERIFY(!okno.Button_run->isEnabled());

        // the bookkeeper goes elsewhere and comes back: still no e-mail, still no run
        QWidget gdzieIndziej;
        auto wyjdzIWroc = [&] {
            gdzieIndziej.show();
            gdzieIndziej.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&gdzieIndziej));
            okno.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&okno));
        };
        wyjdzIWroc();
        QVERIFY(!okno.Button_run->isEnabled());
        f.execute("UPDATE firma SET email = 'biuro@example.com'");
        wyjdzIWroc();
        QVERIFY(okno.Button_run->isEnabled());
        QVERIFY(okno.Label_komunikat->text().startsWith(QStringLiteral("Parametry prawidłowe.")));
        QTest::mouseClick(okno.Button_run, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(okno.isEnabled(), 30000);
        QCOMPARE(okno.Label_komunikat->text(), QStringLiteral("Program komunikacyjny Wyslo JPK (posto) został zakończony."));
        QFile plik(okno.transmisja().xmldir() + QStringLiteral("/JPK.XML"));
        QVERIFY(plik.open(QIODevice::ReadOnly));
        QVERIFY(plik.readAll().contains("biuro@example.com"));
    }
};

VIMO_QTEST(OknoTransmitera)
#include "tform_ejpk_qtest.moc"
