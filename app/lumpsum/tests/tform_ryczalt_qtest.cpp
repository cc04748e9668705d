#include "ryczalt_baza.h"

#include <tform_rycz_edit.h>
#include <tform_rycz_suma.h>
#include <tform_ryczalt.h>

#include <dbgrid.h>
#include <modalne.h>
#include <moje_drukowanie.h>
#include <okno_glowne_testowe.h>
#include <surface.h>
#include <tform_grid.h>
#include <tform_mce.h>
#include <tform_taknie.h>
#include <ustawgrid.h>
#include <vimo_qtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace vimo;

namespace {

// Where a run under a real display leaves its pictures for a person to look at.
void zrzut(QWidget *w, const QString &nazwa)
{
    const QByteArray folder = qgetenv("VIMO_ZRZUTY");
    if (!folder.isEmpty())
        w->grab().save(QString::fromLocal8Bit(folder) + u'/' + nazwa + QStringLiteral(".png"));
}

// Answers the next choice dialog with choice `nr` (by Esc when it is `naEsc`)
// and keeps its title and choices.
void odpowiedzWyboru(int nr, QStringList *widziane, bool escem = false)
{
    naModalnym<TForm_taknie>([=](TForm_taknie *f) {
        *widziane << f->Label_tytul->text();
        for (auto *p : f->pan)
            *widziane << p->caption;
        if (escem)
            QTest::keyClick(f, Qt::Key_Escape);
        else
            QTest::mouseClick(f->pan.at(nr - 1), Qt::LeftButton);
    });
}

} // namespace

class TFormRyczaltTest : public QObject
{
    Q_OBJECT
    vimo::testing::OknoGlowneTestowe t;
    std::unique_ptr<db::testing::TempDatabase> firma;
    std::unique_ptr<db::Connection> f;
    raktywna_ksiega ksiega{1, 0, QStringLiteral("Ewidencja główna")};

private slots:
    void init()
    {
        QVERIFY(t.przygotuj());
        firma = std::make_unique<db::testing::TempDatabase>();
        f = std::make_unique<db::Connection>(firma->connect());
        testy::zbudujBazeFirmy(*f, firma->filePath("vimo_update.log"));
        {
            // The seed's placeholder partner would take a second share.
            db::Transaction w(*f);
            w.execute("DELETE FROM wspolnicy");
            w.commit();
            db::Transaction m(*t.conn);
            Tdm::zapisz_rycz(m);
            m.commit();
        }
        t.dm->FBCONNf = f.get();
        okres.rok = 2023;
        okres.mc = 5;
        data_robocza = TDate::fromYmd(2023, 5, 31);
    }
    void cleanup()
    {
        printing::moje_drukowanie::fabryka() = nullptr;
        t.dm->FBCONNf = nullptr;
        t.sprzataj();
        f.reset();
        firma.reset();
        okres = rokres{};
    }

    void listaPokazujeKwotyPodStawkamiRoku()
    {
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 5, 4), QStringLiteral("FV 1/05/2023"), {{170, 17}, {100, 8.5}});
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 5, 9), QStringLiteral("FV 2/05/2023"), {{50, 12}});
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 4, 9), QStringLiteral("FV 9/04/2023"), {{999, 17}});
        QVERIFY(t.pokaz());
        pokaz_ryczalt(t.okno.get(), nullptr, ksiega, 5, 5);
        auto *lista = t.okno->findChild<TForm_ryczalt *>();
        QVERIFY(lista);
        QTRY_VERIFY(lista->isVisible());
        grids::ClientDataSet &ds = lista->forma_grida->CDS;
        QCOMPARE(ds.recordCount(), 2);
        ds.first();
        QCOMPARE(ds.fieldByName("SPRZEDAZ_1").value().toMoney(), Money::fromUnits(170));
        // 8.5% is the seventh rate offered for 2023 (17, 15, 14, 12.5, 12, 10, 8.5).
        QCOMPARE(ds.fieldByName("SPRZEDAZ_7").value().toMoney(), Money::fromUnits(100));
        QCOMPARE(ds.fieldByName("RAZEM").value().toMoney(), Money::fromUnits(270));
        QCOMPARE(lista->forma_grida->Label_tytul->text(), QStringLiteral("Ewidencja przychodów: Maj"));
        QVERIFY(lista->Button_F3->isEnabled());
        QVERIFY(lista->Label_zakres->isHidden());
        QVERIFY(!grids::grid_kol_v(*lista->forma_grida->grid, QStringLiteral("INNE")));
        zrzut(t.okno.get(), QStringLiteral("lista_maj"));

        // Without the entry screens wired the commands say so.
        lista->Button_F3Click();
        QVERIFY(t.okna.komunikaty.last().contains(QStringLiteral("nie jest jeszcze dostępna")));
        lista->Button_lastClick();
        QVERIFY(t.okna.komunikaty.last().contains(QStringLiteral("Ostatnia zmiana danych w ewidencji")));
    }

    void ksiazkaFirmyRyczaltowejOtwieraEwidencje()
    {
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 3, 4), QStringLiteral("FV 3/03/2023"), {{40, 17}});
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 5, 4), QStringLiteral("FV 1/05/2023"), {{170, 17}});
        t.dm->firma.id = 1;
        t.dm->firma.zas_og = false;
        QVERIFY(t.pokaz());

        // Cancelling the month range opens nothing.
        naModalnym<TForm_mce>([](TForm_mce *m) { m->Button_escClick(); });
        pokaz_ryczalt_firmy(t.okno.get(), nullptr);
        QVERIFY(!t.okno->findChild<TForm_ryczalt *>());

        naModalnym<TForm_mce>([](TForm_mce *m) {
            m->e_od->setValue(3);
            m->e_do->setValue(5);
            m->Button_OKClick();
        });
        pokaz_ryczalt_firmy(t.okno.get(), nullptr);
        auto *lista = t.okno->findChild<TForm_ryczalt *>();
        QVERIFY(lista);
        QTRY_VERIFY(lista->isVisible());
        QCOMPARE(lista->mm1, 3);
        QCOMPARE(lista->mm2, 5);
        QCOMPARE(lista->akt_ksiega.nazwa, QStringLiteral("Księga główna"));
        QCOMPARE(lista->forma_grida->CDS.recordCount(), 2);
    }

    void ksiazkaBezEwidencjiRokuMowiCoZrobic()
    {
        {
            db::Transaction w(*f);
            w.execute("UPDATE ksiegi SET do_roku='2022'");
            w.commit();
        }
        t.dm->firma.id = 1;
        t.dm->firma.zas_og = false;
        QVERIFY(t.pokaz());
        pokaz_ryczalt_firmy(t.okno.get(), nullptr);
        QVERIFY(!t.okno->findChild<TForm_ryczalt *>());
        QVERIFY(t.okna.komunikaty.last().contains(QStringLiteral("Lista ksiąg jest pusta")));
    }

    void podgladPrzewijaListeIPytaPrzyWyjsciuZEdycji()
    {
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 5, 4), QStringLiteral("FV 1"), {{10, 17}});
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 5, 9), QStringLiteral("FV 2"), {{20, 17}});
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 5, 20), QStringLiteral("FV 3"), {{30, 17}});
        QVERIFY(t.pokaz());
        pokaz_ryczalt(t.okno.get(), nullptr, ksiega, 5, 5);
        auto *lista = t.okno->findChild<TForm_ryczalt *>();
        QVERIFY(lista);
        QTRY_VERIFY(lista->isVisible());
        grids::ClientDataSet &ds = lista->forma_grida->CDS;
        ds.first();
        const int pierwszy = ds.fieldByName("ID").value().toInt();
        QPointer<TForm_rycz_edit> e = pokaz_edycje_ryczaltu(t.okno.get(), nullptr, ksiega, pierwszy, &ds);
        QTRY_VERIFY(e->isVisible());
        QCOMPARE(e->Edit_dowod->text(), QStringLiteral("FV 1"));

        // At the first row PgUp stays; PgDn walks the list and stops at its end.
        const struct { Qt::Key klawisz; const char *dowod; } kroki[] = {
            {Qt::Key_PageUp, "FV 1"}, {Qt::Key_PageDown, "FV 2"}, {Qt::Key_PageDown, "FV 3"},
            {Qt::Key_PageDown, "FV 3"}, {Qt::Key_PageUp, "FV 2"}};
        for (const auto &k : kroki) {
            QTest::keyClick(e, k.klawisz);
            QCOMPARE(e->Edit_dowod->text(), QString::fromUtf8(k.dowod));
            QCOMPARE(e->id, ds.fieldByName("ID").value().toInt()); // the list's cursor moves too
        }

        // Editing: PgUp is off; Esc asks what to do.
        QTest::keyClick(e, Qt::Key_F4);
        QCOMPARE(e->Label_tytul->text(), QStringLiteral("EDYCJA"));
        QVERIFY(!e->Button_PgUp->isEnabled());
        QTest::keyClick(e, Qt::Key_PageUp);
        QCOMPARE(e->Edit_dowod->text(), QStringLiteral("FV 2"));
        e->Edit_dowod->setText(QStringLiteral("zmieniony"));
        QStringList widziane;
        odpowiedzWyboru(1, &widziane);
        QTest::keyClick(e, Qt::Key_Escape);
        QCOMPARE(widziane, (QStringList{QStringLiteral("Tryb EDYCJI włączony"), QStringLiteral("Powrócić do edycji"),
                                        QStringLiteral("Anulować edycję i powrócić do przeglądania"),
                                        QStringLiteral("Anulować edycję i zamknąć bieżące okno [Esc]")}));
        QCOMPARE(e->Label_tytul->text(), QStringLiteral("EDYCJA"));
        QCOMPARE(e->Edit_dowod->text(), QStringLiteral("zmieniony"));

        widziane.clear();
        odpowiedzWyboru(2, &widziane);
        QTest::keyClick(e, Qt::Key_Escape);
        QCOMPARE(e->Label_tytul->text(), QStringLiteral("Przeglądanie"));
        QCOMPARE(e->Edit_dowod->text(), QStringLiteral("FV 2"));
        QVERIFY(e->Button_PgUp->isEnabled());

        QTest::keyClick(e, Qt::Key_F4);
        widziane.clear();
        odpowiedzWyboru(3, &widziane, true);
        t.dm->id_return = -1;
        QTest::keyClick(e, Qt::Key_Escape);
        QCOMPARE(t.dm->id_return, 0); // closed, nothing saved
        QCOMPARE(f->queryValue("SELECT COUNT(*) FROM rycz WHERE dowod='FV 2'").toInt(), 1);
    }

    void usuniecieBezWierszaRejestruMaDwieOdpowiedzi()
    {
        const int id = testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 5, 4), QStringLiteral("FV 1"), {{10, 17}});
        QVERIFY(t.pokaz());
        QPointer<TForm_rycz_edit> e = pokaz_edycje_ryczaltu(t.okno.get(), nullptr, ksiega, id);
        QTRY_VERIFY(e->isVisible());
        QStringList widziane;
        odpowiedzWyboru(2, &widziane, true);
        e->Button_DelClick();
        QCOMPARE(widziane, (QStringList{QStringLiteral("POTWIERDŹ USUNIĘCIE"),
                                        QStringLiteral("Potwierdzam usunięcie zapisu z ewidencji?"),
                                        QStringLiteral("Rezygnuję z usuwania [Esc]")}));
        QVERIFY(!e.isNull());
        QVERIFY(e->isEnabled());
        QCOMPARE(f->queryValue("SELECT skasowany FROM rycz WHERE id=:x_id", db::Params{{"x_id", id}}).toTrimmed(),
                 std::string("N"));
        widziane.clear();
        odpowiedzWyboru(1, &widziane);
        e->Button_DelClick();
        QCOMPARE(f->queryValue("SELECT skasowany FROM rycz WHERE id=:x_id", db::Params{{"x_id", id}}).toTrimmed(),
                 std::string("T"));
        QCOMPARE(t.dm->id_return, id);
    }

    void miesiacPozaZakresemBezNowychWpisow()
    {
        QVERIFY(t.pokaz());
        pokaz_ryczalt(t.okno.get(), nullptr, ksiega, 1, 3);
        auto *lista = t.okno->findChild<TForm_ryczalt *>();
        QVERIFY(lista);
        QTRY_VERIFY(lista->isVisible());
        QVERIFY(!lista->Button_F3->isEnabled());
        QVERIFY(!lista->Label_zakres->isHidden());
        QCOMPARE(lista->forma_grida->Label_tytul->text(), QStringLiteral("Ewidencja przychodów: Styczeń - Marzec"));
        lista->Button_F4Click();
        QVERIFY(t.okna.komunikaty.last().contains(QStringLiteral("Pozycja pusta")));
    }

    void podsumowanieMiesiacaDrukujeSieDoPdf()
    {
        testy::dopiszWpis(*f, ksiega.id_ks, QDate(2023, 5, 4), QStringLiteral("FV 1"), {{1000, 17}, {1000, 15}, {1000, 14}});
        testy::dopiszWspolnika(*f, QStringLiteral("Kowalski"), 100, true);
        QVERIFY(t.pokaz());
        pokaz_ryczalt(t.okno.get(), nullptr, ksiega, 5, 5);
        auto *lista = t.okno->findChild<TForm_ryczalt *>();
        QVERIFY(lista);
        QTRY_VERIFY(lista->isVisible());
        const QString pdf = t.dir.filePath(QStringLiteral("suma.pdf"));
        printing::moje_drukowanie::fabryka() = [pdf](QWidget *, const print::UstawieniaDrukarki &u, bool) {
            return print::powierzchniaPdf(pdf, u.poziomo, QStringLiteral("Ryczałt"));
        };
        bool sprawdzono = false;
        naModalnym<TForm_rycz_suma>([&](TForm_rycz_suma *s) {
            sprawdzono = true;
            QVERIFY2(!s->Panel_podatek->isHidden(), qPrintable(s->CB_podatnik->currentText() + QStringLiteral("|") + QString::number(s->mozna_liczyc_podatek) + s->Label_okres->text() + QString::number(s->Label_udzialy->isHidden()) + QString::number(s->Label_nie_cala->isHidden()) + QString::number(s->Label_uwaga->isHidden()) + t.okna.komunikaty.join(QStringLiteral("#"))));
            s->CE_ZUS->setText(QStringLiteral("100,00"));
            s->wylicz();
            QCOMPARE(s->wynik().usp[0], *Money::parse("33.34"));
            QCOMPARE(s->wynik().usp[1], *Money::parse("33.33"));
            QCOMPARE(s->wynik().usp[2], *Money::parse("33.33"));
            QCOMPARE(s->okres_podsumowania.typ_faktyczny, 11);
            QCOMPARE(s->parametryPrzelewu(s->wynik().dozap, false).value(QStringLiteral("okr")), QStringLiteral("23M05"));
            zrzut(s, QStringLiteral("podsumowanie_maj"));
            s->Button_OKClick();
            QVERIFY(s->Label_zapisano->isVisible());
            QCOMPARE(s->Button_esc->text(), QStringLiteral("Zamknij [Esc]"));
            printing::moje_drukowanie e(s);
            QVERIFY(e.druk_start(QStringLiteral("L"), true));
            s->drukujTekst(e);
            s->zamknij(0);
        });
        lista->Button_LClick(lista->Button_L);
        QVERIFY(sprawdzono);
        QCOMPARE(f->queryValue("SELECT COUNT(*) FROM pit_rycz WHERE mc_kw=5 AND typ_m_k=11").toInt(), 1);

        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString tekst = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(tekst.contains(QStringLiteral("Metoda wyliczenia: Za podany okres (nienarastająco)")), qPrintable(tekst));
        QVERIFY(tekst.contains(QStringLiteral("33,34")));
        QVERIFY(tekst.contains(QStringLiteral("Podatek do wpłac.")));
        QVERIFY(tekst.contains(QStringLiteral("KONIEC WYDRUKU")));
        const QByteArray folder = qgetenv("VIMO_ZRZUTY");
        if (!folder.isEmpty())
            QFile::copy(pdf, QString::fromLocal8Bit(folder) + QStringLiteral("/podsumowanie_maj.pdf"));
    }

    void rok2022SekcjaZdrowotnaOdCzerwca()
    {
        okres.rok = 2022;
        const int w = testy::dopiszWspolnika(*f, QStringLiteral("Nowak"), 100, true);
        for (int mc : {5, 6}) {
            TForm_rycz_suma s(t.okno.get());
            s.s[0] = Money::fromUnits(1000);
            s.okres_podsumowania.mc1 = s.okres_podsumowania.mc2 = mc;
            s.CB_podatnik->addItem(QStringLiteral("Nowak Jan                                                         [[[-")
                                   + QString::number(w));
            s.show();
            QTRY_VERIFY(s.isVisible());
            QCOMPARE(s.sekcjaZdrowotna(), mc == 6);
            QCOMPARE(s.CE_zdr_pl->isHidden(), mc == 5);
            QVERIFY(s.CE_zdr->isHidden());
            s.zamknij(0);
        }
    }
};

VIMO_QTEST(TFormRyczaltTest)
#include "tform_ryczalt_qtest.moc"
