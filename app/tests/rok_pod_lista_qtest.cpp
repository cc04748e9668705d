// The work period changed at the bottom bar under the docked lists that
// post: the fixed-asset list opened over the book browser reads the table
// of the new year before F9 posts, the browser shows the work month once it
// is back, and the year's sums stay those of the plan.

#include "vimo_qtest.h"
#include "czesci_daty.h"
#include "modalne.h"
#include "okno_glowne_testowe.h"

#include <amortyzacja.h>
#include <dbgrid.h>
#include <pit5_wyliczenie.h>
#include <przegladarka_kpr.h>
#include <srodki_trwale.h>
#include <sumy_ksiegi.h>
#include <tdm.h>
#include <tform_grid.h>
#include <tform_kpr.h>
#include <tform_main.h>
#include <tform_sr_trw.h>
#include <tform_st_zaksieguj.h>
#include <vimo/db/db.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <optional>

using vimo::testing::OknoGlowneTestowe;

using namespace vimo;

class RokPodListaTest : public QObject
{
    Q_OBJECT

    OknoGlowneTestowe m_t;
    raktywna_ksiega m_ks;

    db::Connection &f() { return *m_t.dm->FBCONNf; }
    void okresNaPasku(int rok, int mc)
    {
        m_t.okno->e_rokb->setValue(rok);
        m_t.okno->e_mb->setValue(mc);
        QCOMPARE(okres.rok, rok);
        QCOMPARE(okres.mc, mc);
    }
    int wierszeGrudnia()
    {
        return f().queryValue("SELECT COUNT(*) FROM kpr WHERE coto=3 AND skasowany<>'T' AND data_kpr "
                              "BETWEEN '2025-12-01' AND '2025-12-31'")
            .toInt();
    }

private slots:
    void init()
    {
        QVERIFY(m_t.przygotuj());
        QVERIFY(m_t.otworzNowaFirme(QStringLiteral("Firma testowa")).ok);
        m_ks = raktywna_ksiega{f().queryValue("SELECT MIN(id) FROM ksiegi").toInt(), 0, QStringLiteral("Księga")};
        QVERIFY(m_t.pokaz());
        data_robocza = TDate::fromYmd(2026, 1, 10);
        konf.tab_pelna = true;
    }
    void cleanup() { m_t.sprzataj(); }

    // A laptop bought 15.03.2025 for 12 000,00 at 20 %: April to December
    // 2025 posted, the 2026 table copied. The list opened in January 2026,
    // the year and month set back to 2025/12 under it: it reads the 2025
    // table, and F9 finds December posted. The browser below shows
    // December once the list closes.
    void theYearChangedUnderTheOpenListIsTheYearItPostsInto()
    {
        for (const char *dzien : {"2025-01-01", "2026-01-01"})
            f().execute("INSERT INTO kpr (id, nr_kpr, data_kpr, coto, dowod, zakup, skasowany) "
                        "VALUES (?, ?, ?, 99, 'Rem-0', 5000, 'N')",
                        {Tdm::get_id(QStringLiteral("kpr"), f()), m_ks.id_ks, dzien});
        srodki::SrodekTrwaly s;
        s.opis = QStringLiteral("Laptop Dell");
        s.data_nab = TDate::fromYmd(2025, 3, 15);
        s.dane.wart_pocz = Money::fromUnits(12000);
        s.dane.stawka = Money::fromUnits(20);
        s.dane.data_przyj = s.data_nab;
        const refekt st = srodki::zapisz(*m_t.dm, f(), 0, s, 2025);
        QVERIFY(st.ok);
        for (int mc = 4; mc <= 12; ++mc) {
            const srodki::rdo_zaksiegowania z = srodki::do_zaksiegowania(2025, mc, 1, Money::fromUnits(200));
            QVERIFY(srodki::zaksieguj(*m_t.dm, f(), m_ks, 2025, mc, z.data.toQDate().day(), z,
                                      {{st.id, Money::fromUnits(200), s.opis}})
                        .ok);
        }
        QVERIFY(srodki::przepisz(*m_t.dm, f(), 2026).ok);

        okresNaPasku(2026, 1);
        QPointer<ksiega::TForm_KPR> kpr = ksiega::pokaz_ksiege(m_t.okno.get(), nullptr, m_ks);
        QVERIFY(kpr);
        QTRY_VERIFY(kpr->isVisible());
        QCOMPARE(kpr->forma_grida->Label_tytul->text(), QStringLiteral("Księga przychodów-rozchodów, Styczeń"));

        QPointer<grids::TForm_grid> fg = srodki::pokaz_srodki_trwale(m_t.okno.get(), kpr->forma_grida->grid, m_ks);
        QVERIFY(fg);
        QTRY_VERIFY(fg->isVisible());
        auto *lista = fg->findChild<srodki::TForm_sr_trw *>();
        QVERIFY(lista);
        QCOMPARE(fg->Label_tytul->text(), QStringLiteral("Lista Środków trwałych (tabela dotyczy 2026 roku)."));

        okresNaPasku(2025, 12);
        QCOMPARE(fg->Label_tytul->text(), QStringLiteral("Lista Środków trwałych (tabela dotyczy 2025 roku)."));
        QCOMPARE(fg->CDS.recordCount(), 1);
        QCOMPARE(fg->CDS.fieldByName("ID").asInteger(), st.id);

        // The refusal in the program's own box, read whole, over the posting
        // form, which stays open; the dialog's question answered with its
        // default, Yes.
        QString oferta;
        bool zostal = false;
        std::optional<testing::PudelkoKomunikatow> pudelko;
        naModalnym<srodki::TForm_st_zaksieguj>([&](srodki::TForm_st_zaksieguj *z) {
            oferta = z->Edit_nr->text() + u'|' + z->VE_kwota->text() + u'|' + QString::number(z->VE_dz->value())
                     + z->Label_mc_rok->text();
            pudelko.emplace();
            z->Button_OK->click();
            zostal = z->isVisible();
            if (zostal)
                z->done(0);
        });
        lista->Button_F9->click();
        QVERIFY(zostal);
        QCOMPARE(oferta, QStringLiteral("DW-st/12|200,00|31.12.2025"));
        QVERIFY(pudelko);
        QCOMPARE(pudelko->pytania, QStringList{QStringLiteral("Czy zarejestrować podane wartości?")});
        QCOMPARE(pudelko->pokazane,
                 QStringList{QStringLiteral("BŁĄD/Zapis zakończony porażką/[Amortyzacja środka \"Laptop Dell\" za ten "
                                            "miesiąc jest już zaksięgowana (dowód DW-st/12).]")});
        pudelko.reset();
        QVERIFY(!lista->Label_zaksiegowano->isVisibleTo(lista));
        QCOMPARE(wierszeGrudnia(), 1);
        QCOMPARE(f().queryValue("SELECT COUNT(*) FROM sr_trw_ksieg WHERE rok=2025 AND mc=12").toInt(), 1);

        // Back in the browser: December, the month the keys act on.
        lista->Button_ESCClick();
        QTRY_VERIFY(fg.isNull());
        QTRY_VERIFY(kpr->isVisible());
        QCOMPARE(kpr->rok, 2025);
        QCOMPARE(kpr->mc, 12);
        QCOMPARE(kpr->forma_grida->Label_tytul->text(), QStringLiteral("Księga przychodów-rozchodów, Grudzień"));
        QCOMPARE(kpr->forma_grida->CDS.recordCount(), 1);
        QCOMPARE(kpr->forma_grida->CDS.fieldByName("DOWOD").asString().trimmed(), QStringLiteral("DW-st/12"));
        // In sight, it follows the month at once, typed into the box: the
        // box keeps the focus for the next digit.
        // The program's box took the activation with it.
        m_t.okno->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_t.okno.get()));
        m_t.okno->e_mb->setFocus();
        QTRY_VERIFY(m_t.okno->e_mb->hasFocus());
        m_t.okno->e_mb->selectAll();
        QTest::keyClicks(m_t.okno->e_mb, QStringLiteral("11"));
        QVERIFY(m_t.okno->e_mb->hasFocus());
        QCOMPARE(okres.mc, 11);
        QCOMPARE(kpr->forma_grida->Label_tytul->text(), QStringLiteral("Księga przychodów-rozchodów, Listopad"));
        QCOMPARE(kpr->forma_grida->CDS.recordCount(), 1);
        QCOMPARE(kpr->forma_grida->CDS.fieldByName("DOWOD").asString().trimmed(), QStringLiteral("DW-st/11"));

        // The year's sums as by hand: nine months of 200,00.
        const ksiega::SumyKsiegi rok = ksiega::sumyPodsumowania(f(), {m_ks.id_ks}, false, 2025, 12);
        QCOMPARE(rok.razemWydatki(), Money::fromUnits(1800));
        QCOMPARE(pit5::sumyKsiegi(f(), {m_ks.id_ks}, TDate::fromYmd(2025, 1, 1), TDate::fromYmd(2025, 12, 31)).koszty,
                 Money::fromUnits(1800));
        const db::QueryResult plan =
            f().query("SELECT umorz, kwota_rok, mc1 FROM sr_trw WHERE rok=2026 AND skasowany<>'T'");
        QCOMPARE(plan.size(), size_t(1));
        QCOMPARE(plan.at(0, "umorz").toMoney(), Money::fromUnits(1800));
        QCOMPARE(plan.at(0, "kwota_rok").toMoney(), Money::fromUnits(2400));
        QCOMPARE(plan.at(0, "mc1").toMoney(), Money::fromUnits(200));
        kpr->Button_escClick();
        QTRY_VERIFY(kpr.isNull());
    }
};

VIMO_QTEST(RokPodListaTest)
#include "rok_pod_lista_qtest.moc"
