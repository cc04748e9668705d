// The main database damaged where a screen of the menu reads it, later in a
// session: the list of standard descriptions, the tax offices, the firms'
// list, and the analysis of the book, whose saved filter sets
// live in the main database. As the program wires them, with its own boxes:
// the bookkeeper reads the one box that ends the program, no window of the
// damaged file opens before it (one with an empty list would take a new
// row), the program ends with 1 and the file gets no page beyond those of a
// bare read.
#include "vimo_qtest.h"
#include "czytnik_komunikatow.h"
#include "okno_glowne_testowe.h"
#include "strony_bazy.h"

#include "../wlacz_program.h"

#include <tdm.h>
#include <tform_info.h>
#include <tform_main.h>
#include <tform_okna.h>
#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <memory>
#include <set>

using namespace vimo;

class UszkodzonaGlownaPrzyEkranie : public QObject
{
    Q_OBJECT

private:
    testing::OknoGlowneTestowe m_t;
    rama::OknaQt m_oknaProgramu;

private slots:
    void init()
    {
        QVERIFY(m_t.przygotuj());
        wlacz_program(*m_t.okno, *m_t.dm);
        QVERIFY(m_t.pokaz());
    }
    void cleanup()
    {
        m_t.dm->poziom_petli_glownej = 0;
        m_t.dm->ustawOkna(&m_t.okna);
        m_t.sprzataj();
    }

    void theBoxThatEndsTheProgramComesBeforeAnyWindow_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("polecenie");
        QTest::addColumn<bool>("zFirma");
        QTest::newRow("OPISY") << QStringLiteral("OPISY") << QStringLiteral("Listaopisw1Click") << false;
        QTest::newRow("URZ_SK") << QStringLiteral("URZ_SK") << QStringLiteral("UrzdySkarbowe1Click") << false;
        QTest::newRow("FIRMY_QX") << QStringLiteral("FIRMY_QX") << QStringLiteral("ListafirmClick") << false;
        QTest::newRow("GRIDFILTERS") << QStringLiteral("GRIDFILTERS") << QStringLiteral("Analiza1Click") << true;
    }
    void theBoxThatEndsTheProgramComesBeforeAnyWindow()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, polecenie);
        QFETCH(bool, zFirma);
        db::Connection &c = *m_t.conn;
        // Rows of a main database in use: a description of the office's
        // own, a tax office, a filter set saved for the analysis, a firm.
        c.execute("INSERT INTO opisy (id, opis, dotyczy, priorytet, firma) VALUES (900, 'Zakup paliwa', 'K', 1, 0)");
        c.execute("INSERT INTO urz_sk (nazwa, nr_ident, skasowany) VALUES ('Urząd Skarbowy Testowy', 1471, 'N')");
        c.execute("INSERT INTO gridfilters (id, gridname, filtername, status, filtercontent) VALUES"
                  " (900, 'GRID_ANALIZA_', 'Tylko zakupy', 0, NULL)");
        if (zFirma)
            QVERIFY(m_t.otworzNowaFirme(QStringLiteral("Firma testowa")).ok);
        else
            QVERIFY(m_t.nowaFirma(QStringLiteral("Firma testowa")) > 0);

        // No attachment holds the file for a moment: the engine keeps none
        // of its pages, and the zeroed one is read from the disk.
        m_t.dm->wstrzymaj_watek();
        const db::ConnectParams p = c.params();
        const QString plik = QString::fromStdString(p.database);
        c.close();
        QVERIFY(db::testing::zeroDataPage(p, tabela.toStdString()) > 0);
        const QByteArray uszkodzony = testing::bajtyPliku(plik);
        const qsizetype strona = testing::rozmiarStrony(p);
        const std::set<qsizetype> goly = testing::golyOdczyt(p, uszkodzony, strona);
        c.open();
        m_t.dm->wznow_watek();

        m_t.dm->ustawOkna(&m_oknaProgramu);
        auto czytnik = std::make_unique<testing::CzytnikKomunikatow>();
        // A window the command would open all the same over the damage is
        // closed as the bookkeeper closes it (Esc), and named.
        auto inne = std::make_unique<testing::ZamykaczInnychOkien>();

        // The command in the application's loop, as the menu runs it.
        m_t.dm->poziom_petli_glownej = 1;
        QTimer::singleShot(0, m_t.okno.get(), [&] { m_t.okno->akcja(polecenie)->trigger(); });
        const std::optional<int> kod = testing::petlaProgramu(30000);
        const QStringList otwarte = inne->otwarte;
        inne.reset();
        m_t.dm->poziom_petli_glownej = 0;
        QVERIFY2(kod, qPrintable(QStringLiteral("the program did not end within 30 s; seen: ")
                                 + czytnik->widziane.join(u'|')));
        QCOMPARE(*kod, 1);
        QCOMPARE(czytnik->widziane,
                 QStringList{QStringLiteral("BŁĄD/Baza danych programu %1 jest uszkodzona. Program zostanie "
                                            "zamknięty, aby nic więcej nie zostało w niej zapisane./Odtwórz ją z "
                                            "kopii bezpieczeństwa (plik vimo_QX_main_backup_<dzień>.fbk w folderze "
                                            "kopii) w miejsce tego pliku albo zleć jej sprawdzenie i naprawę, a "
                                            "potem uruchom program ponownie.")
                                 .arg(plik)});
        QVERIFY2(czytnik->niewidoczny.isEmpty(), qPrintable(czytnik->niewidoczny));
        QVERIFY2(otwarte.isEmpty(),
                 qPrintable(QStringLiteral("opened before the box: ") + otwarte.join(QStringLiteral(", "))));
        czytnik.reset();

        // The program's end: the firm closed, the station's last pass, the
        // main database let go.
        m_t.dm->zamknij_firme();
        m_t.dm->wyrejestruj_hosta();
        c.close();
        const qsizetype zapisana = testing::zapisanaStrona(uszkodzony, testing::bajtyPliku(plik), goly, strona);
        QVERIFY2(zapisana < 0, qPrintable(QStringLiteral("page %1 of the damaged file was written").arg(zapisana)));
    }
};

VIMO_QTEST(UszkodzonaGlownaPrzyEkranie)
#include "uszkodzona_glowna_ekrany_qtest.moc"
