#include "vimo_qtest.h"
#include "okno_glowne_testowe.h"

#include "../wlacz_program.h"

#include <operatorzy.h>
#include <pokaz_pole.h>
#include <tform_biuro.h>
#include <tform_haslo.h>
#include <tform_logowanie.h>
#include <tform_migracja.h>
#include <tform_rycz_war.h>
#include <tform_servisgrid.h>
#include <zest_pdt.h>

#include "modalne_vdialog.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <set>

using vimo::rama::TForm_haslo;
using vimo::rama::sesja_serwisowa;
using vimo::rama::zapisz_dane_biura;

using namespace vimo;

namespace {

// The items whose subsystems are still to come: they may only say so. An
// item wired since fails the test until it leaves this list.
const std::set<QString> &doPrzyjscia()
{
    // Every subsystem's items are wired now; a new placeholder fails the test.
    static const std::set<QString> lista = {};
    return lista;
}

void zbierz(QMenu *m, std::vector<QAction *> &wynik)
{
    for (QAction *a : m->actions()) {
        if (a->menu())
            zbierz(a->menu(), wynik);
        else if (!a->isSeparator())
            wynik.push_back(a);
    }
}

} // namespace

// The main window as the program wires it: every menu item opens its screen
// unless its subsystem is still to come.
class MenuProgramuTest : public QObject
{
    Q_OBJECT

private:
    testing::OknoGlowneTestowe m_t;

    QAction *akcja(const char *handler) { return m_t.okno->akcja(QString::fromUtf8(handler)); }
    bool bezZapowiedzi() const
    {
        for (const QString &k : m_t.okna.komunikaty)
            if (k.contains(QStringLiteral("nie jest jeszcze dostępna")))
                return false;
        return true;
    }

private slots:
    void init()
    {
        QVERIFY(m_t.przygotuj());
        wlacz_program(*m_t.okno, *m_t.dm);
        QVERIFY(m_t.pokaz());
    }

    void cleanup()
    {
        sesja_serwisowa = false;
        m_t.sprzataj();
    }

    void everyItemOpensItsScreenOrIsStillToCome()
    {
        std::vector<QAction *> akcje;
        for (QAction *g : m_t.okno->akcjeGlowne())
            zbierz(g->menu(), akcje);
        QVERIFY(akcje.size() > 40);
        std::set<QString> widziane;
        QStringList bledy;
        for (QAction *a : akcje) {
            const QString h = a->property("handler").toString();
            widziane.insert(h);
            const bool czeka = m_t.okno->czekaNaPodsystem(a);
            const bool naLiscie = doPrzyjscia().count(h) > 0;
            if (czeka && !naLiscie)
                bledy << h + QStringLiteral(" still says it is to come");
            else if (!czeka && naLiscie)
                bledy << h + QStringLiteral(" is wired: take it off the list");
        }
        for (const QString &h : doPrzyjscia())
            if (!widziane.count(h))
                bledy << h + QStringLiteral(" is no item of the menu");
        QVERIFY2(bledy.isEmpty(), qPrintable(bledy.join(QStringLiteral("; "))));
    }

    // The migration screen opens without the notice first.
    void migrationOpensAtOnce()
    {
        bool otwarty = false;
        naModalnym<migracja::TForm_migracja>([&](migracja::TForm_migracja *f) {
            otwarty = true;
            f->Button_esc->click();
        });
        akcja("ImportzestarejwersjiClick")->trigger();
        QVERIFY(otwarty);
        QVERIFY2(bezZapowiedzi(), qPrintable(m_t.okna.komunikaty.join(u'\n')));
    }

    // Without the master-password session the service browser asks for the
    // service password: a wrong one is told, the right one opens it.
    void serviceGridAsksForTheServicePassword()
    {
        m_t.dm->konfiguracja_pisz(QStringLiteral("hasla"), QStringLiteral("haslo_serwisowe"),
                                  Operatorzy::rekordHasla(QStringLiteral("serwis")));
        bool otwarty = false;
        naModalnymVDialog<TForm_haslo>([](TForm_haslo *f) {
            f->Edit_haslo->setText(QStringLiteral("zle"));
            f->Button_OK->click();
        });
        akcja("Servicegrid1Click")->trigger();
        QCOMPARE(m_t.okna.komunikaty,
                 QStringList{QStringLiteral("KOMUNIKAT/Niestety, nie masz wystarczających uprawnień./Operacja niedostępna.")});

        naModalnymVDialog<TForm_haslo>([](TForm_haslo *f) {
            f->Edit_haslo->setText(QStringLiteral("serwis"));
            f->Button_OK->click();
        });
        naModalnymVDialog<grids::TForm_servisgrid>([&](grids::TForm_servisgrid *) { otwarty = true; });
        akcja("Servicegrid1Click")->trigger();
        QVERIFY(otwarty);

        // An empty entry with no service password set opens nothing.
        m_t.dm->konfiguracja_pisz(QStringLiteral("hasla"), QStringLiteral("haslo_serwisowe"), QString());
        otwarty = false;
        naModalnymVDialog<TForm_haslo>([](TForm_haslo *f) { f->Button_OK->click(); });
        akcja("Servicegrid1Click")->trigger();
        QVERIFY(!otwarty);

        sesja_serwisowa = true;
        naModalnymVDialog<grids::TForm_servisgrid>([&](grids::TForm_servisgrid *) { otwarty = true; });
        akcja("Servicegrid1Click")->trigger();
        QVERIFY(otwarty);
    }

    void taxSummaryAndLumpSumVariantOpen()
    {
        const int id = m_t.nowaFirma(QStringLiteral("Zestawienie"));
        m_t.dm->firma.id = id;
        QVERIFY(m_t.dm->podlacz_baze_firmy(nullptr).ok);
        bool zestawienie = false;
        naModalnymVDialog<printing::TForm_zest_pdt>([&](printing::TForm_zest_pdt *) { zestawienie = true; });
        akcja("Zestawienie1Click")->trigger();
        QVERIFY(zestawienie);

        bool wariant = false;
        naModalnym<ryczalt::TForm_rycz_war>([&](ryczalt::TForm_rycz_war *f) {
            wariant = f->windowTitle() == QStringLiteral("Wariant podatku dla ryczałtu");
            f->Button_esc->click();
        });
        akcja("Wariant2Click")->trigger();
        QVERIFY(wariant);
        QVERIFY2(bezZapowiedzi(), qPrintable(m_t.okna.komunikaty.join(u'\n')));
    }

    // The office data go into the installation's settings.
    void officeDataAreWritten()
    {
        QVERIFY(zapisz_dane_biura(*m_t.dm, true, QStringLiteral(" Biuro Łza "), QStringLiteral(" 1234563218 ")));
        QCOMPARE(m_t.dm->konfiguracja_czytaj(QStringLiteral("program"), QStringLiteral("wariant"), QString()),
                 QStringLiteral("2"));
        QCOMPARE(m_t.dm->konfiguracja_czytaj(QStringLiteral("biuro"), QStringLiteral("nazwa"), QString()),
                 QStringLiteral("Biuro Łza"));
        QCOMPARE(m_t.dm->konfiguracja_czytaj(QStringLiteral("biuro"), QStringLiteral("nip"), QString()),
                 QStringLiteral("1234563218"));
        wariant_programu = 1;
        dane_biura = rdane_biura();
    }

    // This workstation's line in bold; the others not; dead ones left out.
    void activeStationsListTheLiveOnes()
    {
        nr_stacji = 0;
        m_t.conn->execute("INSERT INTO komputery_qx (komputer, zywy, linia1) VALUES ('KASA', current_timestamp, 'JAN')");
        m_t.conn->execute("INSERT INTO komputery_qx (komputer, zywy, linia1) VALUES ('BIURO', current_timestamp, '/')");
        m_t.conn->execute("INSERT INTO komputery_qx (komputer, zywy) VALUES ('STARY', DATEADD(-1 HOUR TO current_timestamp))");
        auto idStacji = [&](const char *komputer) {
            return m_t.conn->query(std::string("SELECT id FROM komputery_qx WHERE komputer='") + komputer + "'")
                .at(0, "id")
                .toInt();
        };
        nr_stacji = idStacji("BIURO");
        const int kasa = idStacji("KASA");
        QStringList linie;
        QStringList pogrubione;
        naModalnymVDialog<grids::TForm_lista>([&](grids::TForm_lista *f) {
            QCOMPARE(f->Label_tyt_panelu->text(), QStringLiteral("Aktywne stacje robocze:"));
            for (QLabel *l : f->ScrollBox_PZnaFV->findChildren<QLabel *>()) {
                linie << l->text();
                if (l->font().bold())
                    pogrubione << l->text();
            }
        });
        akcja("Aktywnestacje1Click")->trigger();
        linie.sort();
        QCOMPARE(linie, (QStringList{QStringLiteral("Komp.: BIURO, ID=%1").arg(nr_stacji),
                                     QStringLiteral("Komp.: KASA, ID=%1, Zalogowany: JAN").arg(kasa)}));
        QCOMPARE(pogrubione, QStringList{QStringLiteral("Komp.: BIURO, ID=%1").arg(nr_stacji)});

        m_t.conn->execute("DELETE FROM komputery_qx");
        akcja("Aktywnestacje1Click")->trigger();
        QCOMPARE(m_t.okna.komunikaty.last(), QStringLiteral("Informacja/Błąd odczytu aktywnych stacji./"));
    }
};

VIMO_QTEST(MenuProgramuTest)
#include "menu_programu_qtest.moc"
