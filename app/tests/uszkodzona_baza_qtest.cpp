// A firm of a long-used book whose database is damaged (a data page, the
// root page of an index, the header page) where the first screen opened
// reads it: the book by F5, the sales register and the VAT-7 by their
// buttons, the contractors' list and the tax summary from the menu, as the
// program wires them, with the program's own message boxes.
// The bookkeeper reads one Polish message, the firm is closed with its
// screens, the program goes on with no firm open, and nothing reaches the
// file beyond what a bare attachment writes.
#include "vimo_qtest.h"
#include "klawisze_testowe.h"
#include "okno_glowne_testowe.h"

#include "../wlacz_program.h"

#include <deklaracje_v7.h>
#include <okres_v7.h>
#include <start_programu.h>
#include <tdm.h>
#include <tform_info.h>
#include <tform_main.h>
#include <tform_mce.h>
#include <tform_okna.h>
#include <zest_pdt.h>
#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

using namespace vimo;

namespace {

enum class Uszkodzenie { StronaDanych, KorzenIndeksu, Naglowek };
enum class Ekran { Ksiega, Rejestr, Vat7, Kontrahenci, Zestawienie };

constexpr int kStrona = 4096;

QByteArray bajty(const std::string &plik)
{
    QFile f(QString::fromStdString(plik));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The numbers of the pages in which two images of one file differ.
std::set<long> rozneStrony(const QByteArray &a, const QByteArray &b)
{
    std::set<long> wynik;
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype s = 0; s < n; s += kStrona)
        if (a.mid(s, kStrona) != b.mid(s, kStrona))
            wynik.insert(long(s / kStrona));
    return wynik;
}

void zeruj(std::fstream &f, long strona)
{
    const std::string zera(kStrona, '\0');
    f.clear();
    f.seekp(std::streamoff(strona) * kStrona);
    f.write(zera.data(), kStrona);
}

// Zeroes the root page of every index of `tabela` (nobody may hold the file
// open); the number of pages zeroed. The table's index root page (type 6)
// names its relation after the page header and then, 12 bytes each, the
// root page of each index; a root is a b-tree page (type 7).
int zerujKorzenieIndeksow(const db::ConnectParams &p, const char *tabela)
{
    int relacja = -1;
    {
        db::Connection c(p);
        c.open();
        relacja = c.queryValue("SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE RDB$RELATION_NAME=?",
                               {std::string(tabela)})
                      .toInt();
    }
    std::fstream f(p.database, std::ios::in | std::ios::out | std::ios::binary);
    std::vector<unsigned char> s(kStrona);
    auto czytaj = [&](long n) {
        f.clear();
        f.seekg(std::streamoff(n) * kStrona);
        return bool(f.read(reinterpret_cast<char *>(s.data()), kStrona));
    };
    auto liczba = [&](size_t at, int bajtow) {
        long v = 0;
        for (int k = bajtow - 1; k >= 0; --k)
            v = (v << 8) | s[at + size_t(k)];
        return v;
    };
    std::vector<long> korzenie;
    for (long n = 1; czytaj(n); ++n) {
        if (s[0] != 6 || liczba(16, 2) != relacja)
            continue;
        for (long i = 0; i < liczba(18, 2); ++i)
            korzenie.push_back(liczba(20 + size_t(i) * 12, 4));
        break;
    }
    int zerowane = 0;
    for (long k : korzenie)
        if (k > 0 && czytaj(k) && s[0] == 7) {
            zeruj(f, k);
            ++zerowane;
        }
    f.flush();
    return zerowane;
}

// What the bookkeeper reads in a message box: "title/line 1/line 2".
QString tekstOkna(dialogi::TForm_info *i)
{
    return i->Panel1->text() + u'/' + i->Label_info1->text() + u'/' + i->Label_info2->text();
}

} // namespace

Q_DECLARE_METATYPE(Uszkodzenie)
Q_DECLARE_METATYPE(Ekran)

class UszkodzonaBazaFirmy : public QObject
{
    Q_OBJECT

private:
    testing::OknoGlowneTestowe m_t;
    rama::OknaQt m_oknaProgramu;
    QStringList m_widziane;
    QTimer m_odbiorca;
    int m_id = 0;
    // The firm open when the bookkeeper closed the tax summary: the damage
    // met inside its box closes nothing under it.
    int m_firmaPodZestawieniem = -1;

    db::ConnectParams plikFirmy() const
    {
        db::ConnectParams p = m_t.conn->params();
        p.database = Tdm::sciezka_bazy_firmy(QString::fromStdString(m_t.conn->params().database), m_id).toStdString();
        return p;
    }

    // A firm of a long-used book: 1 500 entries in the book and as many in
    // the sales register in the work month and contractors, a VAT-7 of that
    // month begun.
    bool przygotujFirme()
    {
        // One office for the firm's data: the declarations ask for it.
        m_t.conn->execute("INSERT INTO urz_sk (nazwa, nr_ident, skasowany) VALUES ('Urząd Skarbowy Testowy', 1471, 'N')");
        // The firm is made once per run and copied for each case.
        static QByteArray wzor;
        if (!wzor.isEmpty()) {
            m_id = m_t.nowaFirma(QStringLiteral("Firma testowa"));
            QFile f(QString::fromStdString(plikFirmy().database));
            return m_id > 0 && f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(wzor) == wzor.size()
                   && m_t.dm->konfiguracja_pisz(QStringLiteral("wersja"), QStringLiteral("firma") + QString::number(m_id),
                                                wersja_programu.wersja.trimmed())
                   && m_t.dm->konfiguracja_pisz(QStringLiteral("konfiguracja"), QStringLiteral("my_id_frm_ADM"),
                                                QString::number(m_id));
        }
        m_id = m_t.otworzNowaFirme(QStringLiteral("Firma testowa")).ok ? m_t.dm->firma.id : 0;
        if (m_id <= 0)
            return false;
        db::Connection &f = *m_t.dm->FBCONNf;
        f.execute("UPDATE firma SET osf='N', nazwa='Firma testowa', regon='123456785', id_us=1471");
        const int ks = f.queryValue("SELECT MIN(id) FROM ksiegi").toInt();
        {
            db::Transaction t(f);
            for (int i = 1; i <= 1500; ++i) {
                const db::Date d{2024, 3, 1 + i % 28};
                const std::string dowod = "FV " + std::to_string(i) + "/03";
                t.execute("INSERT INTO kpr (id, nr_kpr, data_kpr, lp_kpr, dowod, firma, zakup, sprzedaz, przychod,"
                          " k_uboczny, k_wynagr, k_inne, pusta, ulga_bir, coto, skasowany, kto, kiedy)"
                          " VALUES (GEN_ID(KPR_ID_GEN, 1), ?, ?, ?, ?, 'Hurtownia Sp. z o.o.', 0, 100, 0, 0, 0, 0, 0,"
                          " 0, 1, 'N', 'ADM', CURRENT_TIMESTAMP)",
                          {ks, d, i, dowod});
                t.execute("INSERT INTO rej (id, typ_rej, war_rej, data_rej, dowod, firma, netto_a, vat_a, wart_br,"
                          " skasowany) VALUES (0, 'S', 0, ?, ?, 'Hurtownia Sp. z o.o.', 100, 23, 123, 'N')",
                          {d, dowod});
                t.execute("INSERT INTO kontrahenci (id, logo, nazwa, adres, nip, skasowany) VALUES (0, ?, ?,"
                          " 'ul. Długa 1, 00-001 Warszawa', '', 'N')",
                          {"K" + std::to_string(i), "Kontrahent " + std::to_string(i)});
            }
            t.commit();
        }
        if (!m_t.dm->get_dane_firmy(2024).ok)
            return false;
        okres = rokres{2024, 3};
        const vat7::OkresV7 o = vat7::okresDeklaracji(2024, 3, m_t.dm->firma.vat1m);
        if (const refekt r = vat7::zapewnijWierszRoboczy(f, o, m_t.dm->firma, deklaracje::autorBiezacy()); !r.ok) {
            qWarning() << r.text;
            return false;
        }
        // Opened once more, as a firm long in use is: the opening has
        // measured the grown tables already and reads none of their rows.
        m_t.dm->zamknij_firme();
        m_t.dm->firma.id = m_id;
        if (!m_t.dm->podlacz_baze_firmy(nullptr).ok)
            return false;
        m_t.dm->zamknij_firme();
        wzor = bajty(plikFirmy().database);
        return !wzor.isEmpty();
    }

    // The screen's key, as the bookkeeper presses it on the main window.
    void nacisnij(Ekran e)
    {
        rama::TMain_form &o = *m_t.okno;
        switch (e) {
        case Ekran::Ksiega: testing::klawiszWOknie(&o, o.Button_QX, Qt::Key_F5); break;
        case Ekran::Rejestr: o.Button_rVAT_sp->click(); break;
        case Ekran::Vat7: o.Button_VAT7->click(); break;
        case Ekran::Kontrahenci: o.akcja(QStringLiteral("Kontrahenci1Click"))->trigger(); break;
        case Ekran::Zestawienie: o.akcja(QStringLiteral("Zestawienie1Click"))->trigger(); break;
        }
    }

    // The docked screens still in the main window.
    int ekrany() const
    {
        int n = 0;
        for (QWidget *w : m_t.okno->Panel_main->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            n += w->testAttribute(Qt::WA_DeleteOnClose);
        return n;
    }

private slots:
    void init()
    {
        QVERIFY(m_t.przygotuj());
        wlacz_program(*m_t.okno, *m_t.dm);
        QVERIFY(m_t.pokaz());
        m_widziane.clear();
        m_firmaPodZestawieniem = -1;
        // Each box of the program is read and closed as the bookkeeper does;
        // the period of the VAT-7 is taken as offered.
        m_odbiorca.setInterval(5);
        m_odbiorca.disconnect();
        connect(&m_odbiorca, &QTimer::timeout, this, [this] {
            QWidget *m = QApplication::activeModalWidget();
            if (auto *i = qobject_cast<dialogi::TForm_info *>(m); i && i->isVisible()) {
                m_widziane << tekstOkna(i);
                i->zamknij(0);
            } else if (auto *mce = qobject_cast<dialogi::TForm_mce *>(m); mce && mce->isVisible()) {
                mce->Button_OKClick();
            } else if (auto *z = qobject_cast<printing::TForm_zest_pdt *>(m); z && z->isVisible()) {
                m_firmaPodZestawieniem = m_t.dm->firma.id;
                z->done(QDialog::Rejected);
            }
        });
    }
    void cleanup()
    {
        m_odbiorca.stop();
        m_t.dm->ustawOkna(&m_t.okna);
        m_t.sprzataj();
    }

    void oneMessageTheFirmClosedAndTheProgramGoesOn_data()
    {
        QTest::addColumn<Uszkodzenie>("uszkodzenie");
        QTest::addColumn<Ekran>("ekran");
        QTest::addColumn<QString>("tabela");
        QTest::newRow("data page, book") << Uszkodzenie::StronaDanych << Ekran::Ksiega << QStringLiteral("KPR");
        QTest::newRow("data page, register") << Uszkodzenie::StronaDanych << Ekran::Rejestr << QStringLiteral("REJ");
        QTest::newRow("data page, VAT-7") << Uszkodzenie::StronaDanych << Ekran::Vat7 << QStringLiteral("VAT7");
        QTest::newRow("index root, book") << Uszkodzenie::KorzenIndeksu << Ekran::Ksiega << QStringLiteral("KPR");
        QTest::newRow("index root, register") << Uszkodzenie::KorzenIndeksu << Ekran::Rejestr << QStringLiteral("REJ");
        // The VAT-7 reads its own rows without an index, the register's by date.
        QTest::newRow("index root, VAT-7") << Uszkodzenie::KorzenIndeksu << Ekran::Vat7 << QStringLiteral("REJ");
        // The tax summary reads the VAT-7 inside a box of its own.
        QTest::newRow("data page, tax summary") << Uszkodzenie::StronaDanych << Ekran::Zestawienie
                                                << QStringLiteral("VAT7");
        // The list reads its rows whole, along no index.
        QTest::newRow("data page, contractors") << Uszkodzenie::StronaDanych << Ekran::Kontrahenci
                                                << QStringLiteral("KONTRAHENCI");
        QTest::newRow("header, book") << Uszkodzenie::Naglowek << Ekran::Ksiega << QString();
        QTest::newRow("header, register") << Uszkodzenie::Naglowek << Ekran::Rejestr << QString();
        QTest::newRow("header, VAT-7") << Uszkodzenie::Naglowek << Ekran::Vat7 << QString();
        QTest::newRow("header, contractors") << Uszkodzenie::Naglowek << Ekran::Kontrahenci << QString();
    }

    void oneMessageTheFirmClosedAndTheProgramGoesOn()
    {
        QFETCH(Uszkodzenie, uszkodzenie);
        QFETCH(Ekran, ekran);
        QFETCH(QString, tabela);
        QVERIFY(przygotujFirme());
        okres = rokres{2024, 3};
        const db::ConnectParams plik = plikFirmy();
        switch (uszkodzenie) {
        case Uszkodzenie::StronaDanych:
            QVERIFY(db::testing::zeroDataPage(plik, tabela.toStdString()) > 0);
            break;
        case Uszkodzenie::KorzenIndeksu:
            QVERIFY(zerujKorzenieIndeksow(plik, qPrintable(tabela)) > 0);
            break;
        case Uszkodzenie::Naglowek: {
            std::fstream f(plik.database, std::ios::in | std::ios::out | std::ios::binary);
            zeruj(f, 0);
            break;
        }
        }
        // What a bare attachment writes into a copy: the engine's own
        // bookkeeping of one read.
        const QByteArray przed = bajty(plik.database);
        std::set<long> golePodlaczenie;
        {
            db::ConnectParams kopia = plik;
            kopia.database = plik.database + ".kopia";
            std::filesystem::copy_file(plik.database, kopia.database);
            try {
                db::Connection c(kopia);
                c.open();
                c.queryValue("SELECT COUNT(*) FROM rdb$database");
                c.close();
            } catch (const db::DbError &) {
                // The header's damage lets nobody in.
            }
            golePodlaczenie = rozneStrony(przed, bajty(kopia.database));
            std::filesystem::remove(kopia.database);
        }

        // The next start opens the operator's last firm, then the screen's key.
        m_t.dm->ustawOkna(&m_oknaProgramu);
        m_odbiorca.start();
        StartProgramu start(*m_t.dm);
        start.otworzOstatniaFirme([this](int) {
            const refekt r = m_t.dm->podlacz_baze_firmy(nullptr);
            return r.ok ? QString() : r.text;
        });
        nacisnij(ekran);

        const QString brakFirmy = QStringLiteral("UWAGA/Brak aktywnej firmy/Użyj przycisku <Firma>");
        const QStringList oczekiwane =
            uszkodzenie == Uszkodzenie::Naglowek
                ? QStringList{QStringLiteral("BŁĄD/Podłączenie do bazy firmy napotkało problem/Nie można podłączyć "
                                             "bazy firmy %1 (Baza danych jest uszkodzona. Odtwórz ją z kopii "
                                             "bezpieczeństwa albo zleć jej sprawdzenie i naprawę.)")
                                  .arg(m_id),
                              brakFirmy}
                : QStringList{QStringLiteral("BŁĄD/Baza danych firmy [%1] Firma testowa jest uszkodzona. Firma "
                                             "została zamknięta, aby nic więcej nie zostało w niej zapisane./Odtwórz "
                                             "bazę firmy z kopii bezpieczeństwa albo zleć jej sprawdzenie i naprawę.")
                                  .arg(m_id)};
        QTRY_VERIFY2_WITH_TIMEOUT(m_widziane.size() >= oczekiwane.size() && m_t.dm->firma.id == 0 && ekrany() == 0,
                                  qPrintable(m_widziane.join(u'|')), 30000);
        QVERIFY2(m_widziane == oczekiwane, qPrintable(m_widziane.join(u'|')));
        QVERIFY(m_t.dm->FBCONNf == nullptr);
        if (ekran == Ekran::Zestawienie && uszkodzenie != Uszkodzenie::Naglowek)
            QCOMPARE(m_firmaPodZestawieniem, m_id);
        QCOMPARE(m_t.okno->Panel_firma->text(), QStringLiteral("<Firma>"));

        // The program goes on, with no firm: the key again finds none (the
        // tax summary opens as it does without a firm, with nothing to read).
        m_widziane.clear();
        m_firmaPodZestawieniem = -1;
        nacisnij(ekran);
        if (ekran == Ekran::Zestawienie) {
            QTRY_COMPARE_WITH_TIMEOUT(m_firmaPodZestawieniem, 0, 30000);
            QVERIFY2(m_widziane.isEmpty(), qPrintable(m_widziane.join(u'|')));
        } else {
            QTRY_VERIFY2_WITH_TIMEOUT(!m_widziane.isEmpty(), "the key again showed nothing", 30000);
            QVERIFY2(m_widziane == QStringList{brakFirmy}, qPrintable(m_widziane.join(u'|')));
        }
        QCOMPARE(ekrany(), 0);

        const std::set<long> zmienione = rozneStrony(przed, bajty(plik.database));
        for (long s : zmienione)
            QVERIFY2(golePodlaczenie.count(s), qPrintable(QStringLiteral("page %1 was written").arg(s)));
    }
};

VIMO_QTEST(UszkodzonaBazaFirmy)
#include "uszkodzona_baza_qtest.moc"
