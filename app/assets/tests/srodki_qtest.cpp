#include "baza_srodkow.h"
#include "tform_sr_trw.h"
#include "tform_st_edit.h"
#include "tform_st_zaksieguj.h"

#include <globalne_testowe.h>
#include <modalne.h>
#include <vimo_qtest.h>

#include <dbgrid.h>
#include <tform_grid.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

using namespace vimo;

namespace {

// With VIMO_ZRZUTY set to a folder, the screens are saved there as PNG
// files, to be looked at by a person.
void zrzut(QWidget *w, const char *nazwa)
{
    const QByteArray folder = qgetenv("VIMO_ZRZUTY");
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents();
    w->grab().save(QString::fromUtf8(folder) + u'/' + QString::fromLatin1(nazwa) + QStringLiteral(".png"));
}

} // namespace

class SrodkiTrwaleTest : public QObject
{
    Q_OBJECT
private slots:
    // The posting dialog's keys belong to the form wherever the focus is:
    // PgDn in the day's spin box turned the day back by ten instead.
    void pgDnPostsFromTheDaysSpinBox()
    {
        testy::FirmaSrodkow t;
        srodki::rdo_zaksiegowania d;
        d.data = TDate::fromYmd(2024, 3, 31);
        d.kwota = Money::fromUnits(100);
        d.nr = QStringLiteral("DW-st/03");
        TForm_st_zaksieguj z(nullptr, d);
        z.show();
        QVERIFY(QTest::qWaitForWindowExposed(&z));
        z.VE_dz->setFocus();
        QTest::keyClick(z.VE_dz, Qt::Key_PageDown); // the question's default: Yes
        QCOMPARE(z.VE_dz->value(), 31);
        QCOMPARE(z.ico, 1);
        QCOMPARE(z.result(), 1);
    }

    void anAssetIsAddedAndItsMarchPostedOnceInAnOpening()
    {
        testy::FirmaSrodkow t;
        okres = rokres{2024, 3};
        data_robocza = TDate::fromYmd(2024, 3, 31);
        // The opening stock-taking the posting check asks for.
        t.f.execute("INSERT INTO kpr (id, nr_kpr, data_kpr, coto, skasowany) VALUES (?, ?, '2024-01-01', 99, 'N')",
                    {Tdm::get_id(QStringLiteral("kpr"), t.f), t.ksiega.id_ks});

        auto *fg = new grids::TForm_grid;
        fg->resize(1200, 700);
        fg->il_linii_buttonow = 3;
        auto *f = new TForm_sr_trw(fg);
        f->ak = t.ksiega;
        fg->Panel_dolny->setMinimumHeight(grids::wysokoscPaneluDolnego(3));
        auto *l = new QVBoxLayout(fg->Panel_dolny);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(f);
        fg->show();
        QVERIFY(QTest::qWaitForWindowExposed(fg));
        QVERIFY(f->Button_F9->isEnabled());

        QString plan;
        naModalnym<TForm_st_edit>([&](TForm_st_edit *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("Nowy środek trwały"));
            e->Edit_opis->setText(QStringLiteral("Samochód dostawczy"));
            e->CE_wpocz->setText(QStringLiteral("12 000,00"));
            e->CE_stawka->setText(QStringLiteral("10"));
            e->DE_uzytk->setText(QStringLiteral("15.02.2024"));
            e->wylicz();
            plan = e->L_k[1]->text() + u'|' + e->L_k[2]->text() + u'|' + e->L_kwr->text();
            zrzut(e, "1_edytor_planu");
            e->Button_OK->click();
        });
        f->Button_F3->click();
        QCOMPARE(plan, QStringLiteral("0,00|100,00|1 000,00"));
        QCOMPARE(fg->CDS.recordCount(), 1);
        zrzut(fg, "2_lista_srodkow");

        QString oferta;
        naModalnym<TForm_st_zaksieguj>([&](TForm_st_zaksieguj *z) {
            oferta = z->Edit_nr->text() + u'|' + z->Edit_opis->text() + u'|' + z->VE_kwota->text() + u'|'
                     + QString::number(z->VE_dz->value()) + z->Label_mc_rok->text();
            zrzut(z, "3_ksiegowanie");
            z->Button_OK->click(); // the question's default: Yes
        });
        f->Button_F9->click();
        QCOMPARE(oferta, QStringLiteral("DW-st/03|Amortyzacja|100,00|31.03.2024"));
        QVERIFY(f->id_doksiegowane > 0);
        QVERIFY(!f->Button_F9->isEnabled());
        QVERIFY(f->Label_zaksiegowano->isVisibleTo(f));
        QCOMPARE(t.f.queryValue("SELECT k_inne FROM kpr WHERE id=?", {f->id_doksiegowane}).toMoney(),
                 Money::fromUnits(100));

        // The book's rows of the month, as its table shows them.
        grids::TForm_grid ksiazka;
        ksiazka.resize(900, 400);
        QVERIFY(ksiazka.otworz(t.f, QStringLiteral("SELECT lp_kpr, data_kpr, dowod, opis, k_inne, id FROM kpr "
                                                   "WHERE nr_kpr=? AND skasowany<>'T' ORDER BY lp_kpr"),
                               {t.ksiega.id_ks})
                    .ok);
        ksiazka.Label_tytul->setText(QStringLiteral("Księga: marzec 2024"));
        ksiazka.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ksiazka));
        QCOMPARE(ksiazka.CDS.recordCount(), 2);
        zrzut(&ksiazka, "4_ksiazka");

        // Closing hands the new row's key to the book browser.
        f->Button_ESC->click();
        QCOMPARE(t.dm.id_return, f->id_doksiegowane);
        delete fg;
    }
};

VIMO_QTEST(SrodkiTrwaleTest)
#include "srodki_qtest.moc"
