#include "baza_srodkow.h"
#include "tform_sr_trw.h"
#include "tform_st_edit.h"
#include "tform_st_zaksieguj.h"
#include "tform_wypos_edit.h"
#include "tform_wyposaz.h"
#include "wyposazenie.h"

#include <czesci_daty.h>
#include <kwoty_wpisane.h>
#include <globalne_testowe.h>
#include <modalne.h>
#include <modalne_vdialog.h>
#include <vimo_qtest.h>

#include <dbgrid.h>
#include <okresy.h>
#include <srodki_trwale.h>
#include <moje_drukowanie.h>
#include <podsumowanie.h>
#include <surface.h>
#include <tform_grid.h>
#include <tform_stamp.h>

#include <vimo/db/db.h>

#include <QComboBox>
#include <QSignalSpy>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QApplication>
#include <QTest>

#include <memory>
#include <utility>

using vimo::srodki::TForm_sr_trw;
using vimo::srodki::TForm_st_edit;
using vimo::srodki::TForm_st_zaksieguj;
using vimo::srodki::TForm_wypos_edit;
using vimo::srodki::pokaz_srodki_trwale;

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

// The list docked in its frame, as the book browser's T opens it.
template <class Ekran>
Ekran *naRamce(grids::TForm_grid *fg, int linie)
{
    fg->resize(1200, 700);
    fg->il_linii_buttonow = linie;
    auto *f = new Ekran(fg);
    fg->Panel_dolny->setMinimumHeight(grids::wysokoscPaneluDolnego(linie));
    auto *l = new QVBoxLayout(fg->Panel_dolny);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(f);
    return f;
}

// Every job of the print engine goes to one PDF file while it lives.
struct WydrukDoPdf
{
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("wydruk.pdf"));
    WydrukDoPdf()
    {
        printing::moje_drukowanie::fabryka() = [this](QWidget *, const print::UstawieniaDrukarki &u, bool) {
            return print::powierzchniaPdf(pdf, u.poziomo);
        };
    }
    ~WydrukDoPdf() { printing::moje_drukowanie::fabryka() = {}; }
    QString tekst() const
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        return p.waitForFinished(30000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
    }
};

int dodajSrodek(testy::FirmaSrodkow &t, const char *opis, int wart, int stawka, TDate przyj)
{
    srodki::SrodekTrwaly s;
    s.opis = QString::fromUtf8(opis);
    s.data_nab = przyj;
    s.dane.wart_pocz = Money::fromUnits(wart);
    s.dane.wsp = Money::fromUnits(1);
    s.dane.stawka = Money::fromUnits(stawka);
    s.dane.data_przyj = przyj;
    const refekt r = srodki::zapisz(t.dm, t.f, 0, s, 2024);
    return r.ok ? r.id : 0;
}

// A save the database refuses (another station holds the row) keeps the
// editor of row `id` with the name typed in `nazwa`, the reason said; once
// the station lets go, PgDn again saves it as `kolumna` of `tabela`.
template <class Edytor>
void odmowaZapisuZostawiaEdytor(testy::FirmaSrodkow &t, int id, QLineEdit *Edytor::*nazwa, const char *tabela,
                                const char *kolumna)
{
    QVERIFY(id > 0);
    const std::string wBazie = std::string("SELECT TRIM(") + kolumna + ") FROM " + tabela + " WHERE id="
                               + std::to_string(id);
    Edytor e(nullptr);
    e.nowy = false;
    e.idk = id;
    (e.*nazwa)->setText(QStringLiteral("Szafa"));
    e.show();
    e.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&e));
    (e.*nazwa)->setFocus();
    QTest::keyClick(e.*nazwa, Qt::Key_End);
    QTest::keyClicks(e.*nazwa, QStringLiteral(" nowa"));
    db::Connection druga = t.baza.connect();
    auto blokada = std::make_unique<db::Transaction>(druga);
    blokada->query(std::string("SELECT * FROM ") + tabela + " WHERE id=" + std::to_string(id) + " WITH LOCK");
    t.okna.boxy.clear();
    QTest::keyClick(e.*nazwa, Qt::Key_PageDown);
    QVERIFY(e.isVisible());
    QCOMPARE((e.*nazwa)->text(), QStringLiteral("Szafa nowa"));
    QCOMPARE(t.okna.boxy.size(), 1);
    QVERIFY2(t.okna.boxy.front().startsWith(QStringLiteral("BŁĄD|Zapis danych napotkał błąd:|")),
             qPrintable(t.okna.boxy.front()));
    blokada->commit();
    QCOMPARE(QString::fromStdString(t.f.queryValue(wBazie).toString()), QStringLiteral("Szafa"));
    QTest::keyClick(e.*nazwa, Qt::Key_PageDown);
    QVERIFY(!e.isVisible());
    QCOMPARE(e.idk, id);
    QCOMPARE(QString::fromStdString(t.f.queryValue(wBazie).toString()), QStringLiteral("Szafa nowa"));
}

// Esc over an editor of the list whose F3 is `nowy`, `nazwa` its required
// field (refused empty with `odmowa`), saved as `kolumna` of `tabela`.
template <class Edytor>
void escPytaONowyRekord(testy::FirmaSrodkow &t, QPushButton *nowy, QLineEdit *Edytor::*nazwa, const char *odmowa,
                        const char *tabela, const char *kolumna)
{
    const QStringList pytanie{QStringLiteral("Zapisać zmiany?")};
    const std::string ile = std::string("SELECT COUNT(*) FROM ") + tabela;
    // Nothing typed: Esc closes without a question.
    bool zamkniete = false;
    t.okna.pytania.clear();
    naModalnym<Edytor>([&](Edytor *e) {
        QTest::keyClick(e->*nazwa, Qt::Key_Escape);
        zamkniete = !e->isVisible();
    });
    nowy->click();
    QVERIFY(zamkniete);
    QCOMPARE(t.okna.pytania, QStringList());

    // Typed: "Anuluj" stays with it, "Nie" closes writing nothing.
    QStringList poAnuluj;
    naModalnym<Edytor>([&](Edytor *e) {
        QTest::keyClicks(e->*nazwa, QStringLiteral("Szafa"));
        t.okna.odpowiedzi = {3};
        QTest::keyClick(e->*nazwa, Qt::Key_Escape);
        poAnuluj << (e->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty")) << (e->*nazwa)->text();
        t.okna.odpowiedzi = {2};
        QTest::keyClick(e->*nazwa, Qt::Key_Escape);
        zamkniete = !e->isVisible();
    });
    nowy->click();
    QCOMPARE(t.okna.pytania, (QStringList{pytanie.first(), pytanie.first()}));
    QCOMPARE(poAnuluj, (QStringList{QStringLiteral("otwarty"), QStringLiteral("Szafa")}));
    QVERIFY(zamkniete);
    QCOMPARE(t.f.queryValue(ile).toInt(), 0);

    // "Tak" saves as PgDn does: refused without the required field, the
    // editor stays; with it, the row is written.
    bool zostal = false;
    t.okna.pytania.clear();
    t.okna.boxy.clear();
    naModalnym<Edytor>([&](Edytor *e) {
        QTest::keyClicks(e->Edit_fv, QStringLiteral("FV 7"));
        t.okna.odpowiedzi = {1};
        QTest::keyClick(e->Edit_fv, Qt::Key_Escape);
        zostal = e->isVisible();
        QTest::keyClicks(e->*nazwa, QStringLiteral("Szafa"));
        t.okna.odpowiedzi = {1};
        QTest::keyClick(e->*nazwa, Qt::Key_Escape);
        zamkniete = !e->isVisible();
        if (!zamkniete)
            e->Button_ESC->click();
    });
    nowy->click();
    QCOMPARE(t.okna.pytania, (QStringList{pytanie.first(), pytanie.first()}));
    QCOMPARE(t.okna.boxy.value(0), QString::fromUtf8(odmowa));
    QVERIFY(zostal);
    QVERIFY(zamkniete);
    QCOMPARE(t.f.queryValue(ile).toInt(), 1);
    QCOMPARE(QString::fromStdString(t.f.queryValue(std::string("SELECT ") + kolumna + " FROM " + tabela).toTrimmed()),
             QStringLiteral("Szafa"));
}

// September 2024 in a book opened by a stock-taking on 1 January, with a
// car of 12 000,00 at 10 % taken into use on 15 February.
bool samochodWeWrzesniu(testy::FirmaSrodkow &t)
{
    okres = rokres{2024, 9};
    data_robocza = TDate::fromYmd(2024, 9, 30);
    t.f.execute("INSERT INTO kpr (id, nr_kpr, data_kpr, coto, skasowany) VALUES (?, ?, '2024-01-01', 99, 'N')",
                {Tdm::get_id(QStringLiteral("kpr"), t.f), t.ksiega.id_ks});
    srodki::SrodekTrwaly s;
    s.opis = QStringLiteral("Samochód");
    s.dane.wart_pocz = Money::fromUnits(12000);
    s.dane.stawka = Money::fromUnits(10);
    s.dane.data_przyj = TDate::fromYmd(2024, 2, 15);
    return srodki::zapisz(t.dm, t.f, 0, s, 2024).ok;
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

    // Esc over the posting as proposed closes at once; over a number typed
    // it asks "Zapisać zmiany?": "Anuluj" stays with it, "Nie" posts
    // nothing, "Tak" posts without asking again.
    void escOverAChangedPostingAsksToPostIt()
    {
        testy::FirmaSrodkow t;
        srodki::rdo_zaksiegowania d;
        d.data = TDate::fromYmd(2024, 3, 31);
        d.kwota = Money::fromUnits(100);
        d.nr = QStringLiteral("DW-st/03");
        const QStringList pytanie{QStringLiteral("Zapisać zmiany?")};
        const auto otworz = [&](TForm_st_zaksieguj &z) {
            t.okna.pytania.clear();
            z.show();
            z.activateWindow();
            return QTest::qWaitForWindowActive(&z);
        };
        const auto dopisz = [](TForm_st_zaksieguj &z) {
            z.Edit_nr->setFocus();
            QTest::keyClick(z.Edit_nr, Qt::Key_End);
            QTest::keyClicks(z.Edit_nr, QStringLiteral("a"));
        };
        {
            TForm_st_zaksieguj z(nullptr, d);
            QVERIFY(otworz(z));
            QTest::keyClick(z.VE_kwota, Qt::Key_Tab);
            QTest::keyClick(z.Edit_uwagi, Qt::Key_Escape);
            QVERIFY(!z.isVisible());
            QCOMPARE(z.ico, 0);
            QCOMPARE(t.okna.pytania, QStringList());
        }
        {
            TForm_st_zaksieguj z(nullptr, d);
            QVERIFY(otworz(z));
            dopisz(z);
            t.okna.odpowiedzi = {3};
            QTest::keyClick(z.Edit_nr, Qt::Key_Escape);
            QVERIFY(z.isVisible());
            QCOMPARE(z.Edit_nr->text(), QStringLiteral("DW-st/03a"));
            t.okna.odpowiedzi = {2};
            QTest::keyClick(z.Edit_nr, Qt::Key_Escape);
            QVERIFY(!z.isVisible());
            QCOMPARE(z.ico, 0);
            QCOMPARE(z.result(), 0);
            QCOMPARE(t.okna.pytania, (QStringList{pytanie.first(), pytanie.first()}));
        }
        {
            TForm_st_zaksieguj z(nullptr, d);
            QVERIFY(otworz(z));
            dopisz(z);
            t.okna.odpowiedzi = {1};
            QTest::keyClick(z.Edit_nr, Qt::Key_Escape);
            QVERIFY(!z.isVisible());
            QCOMPARE(z.ico, 1);
            QCOMPARE(z.result(), 1);
            QCOMPARE(z.wynik().nr, QStringLiteral("DW-st/03a"));
            QCOMPARE(t.okna.pytania, pytanie);
        }
    }

    // Opened from the menu there is no book: the disabled posting button
    // says why and where posting works, and the note key says what it does.
    // The day of the posting typed over the day shown: a day past the
    // month's last was dropped digit by digit without a word ("31" of
    // November left the 3rd); now refused beside the box, the keys after it
    // landing.
    void theDayOfThePostingIsTypedOrRefused()
    {
        testy::FirmaSrodkow t;
        srodki::rdo_zaksiegowania d;
        d.data = TDate::fromYmd(2026, 11, 17);
        d.kwota = Money::fromUnits(100);
        TForm_st_zaksieguj z(nullptr, d);
        z.show();
        z.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&z));
        for (const testing::DzienCyframi &c : testing::dniCyframi(1, 30, 17)) {
            testing::typujDzien(c, z.VE_dz, z.Edit_nr, 17);
            if (QTest::currentTestFailed())
                return;
        }
    }

    void fromTheMenuThePostingButtonSaysWhyItIsOff()
    {
        testy::FirmaSrodkow t;
        okres = rokres{2024, 3};
        pokaz_srodki_trwale(nullptr, nullptr, raktywna_ksiega{-1, -1, QStringLiteral("Brak aktywnej księgi")});
        TForm_sr_trw *f = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!f && qobject_cast<grids::TForm_grid *>(w))
                f = w->findChild<TForm_sr_trw *>();
        QVERIFY(f);
        QVERIFY(!f->Button_F9->isEnabled());
        QVERIFY2(f->Button_F9->toolTip().startsWith(QStringLiteral("Brak aktywnej księgi")), qPrintable(f->Button_F9->toolTip()));
        QVERIFY(f->Button_F9->toolTip().contains(QStringLiteral("[T]")));
        QVERIFY(!f->Button_F7->toolTip().isEmpty());
        delete f->forma_grida;

        // With the book's list the button works and needs no such word.
        pokaz_srodki_trwale(nullptr, nullptr, t.ksiega);
        f = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!f && qobject_cast<grids::TForm_grid *>(w))
                f = w->findChild<TForm_sr_trw *>();
        QVERIFY(f);
        QVERIFY(f->Button_F9->toolTip().isEmpty());
        delete f->forma_grida;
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
            e->DE_uzytk->setDate(QDate(2024, 2, 15));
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
        const dialogi::OdbiorWyniku zwrot(fg);
        f->Button_ESC->click();
        QTRY_VERIFY(zwrot.jest());
        QCOMPARE(zwrot.id(), f->id_doksiegowane);
        delete fg;
    }

    // The work month changed under the open list: the next month's posting
    // is open there, nothing of the month before in sight, and each month
    // is posted once.
    void theListFollowsTheWorkMonth()
    {
        testy::FirmaSrodkow t;
        QVERIFY(samochodWeWrzesniu(t));
        grids::TForm_grid fg;
        auto *f = naRamce<TForm_sr_trw>(&fg, 3);
        f->ak = t.ksiega;
        fg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fg));
        auto ksieguj = [&] {
            naModalnym<TForm_st_zaksieguj>([](TForm_st_zaksieguj *z) { z->Button_OK->click(); });
            f->Button_F9->click();
        };
        QVERIFY(f->Button_F9->isEnabled());
        ksieguj();
        QVERIFY(f->Label_zaksiegowano->isVisibleTo(f));
        QVERIFY(!f->Button_F9->isEnabled());

        okres = rokres{2024, 10};
        okresy::zmianyOkresu().oglos(okres);
        QVERIFY2(!f->Label_zaksiegowano->isVisibleTo(f), "September's posting in sight for October");
        QVERIFY2(f->Button_F9->isEnabled(), "October cannot be posted");
        ksieguj();
        QVERIFY(f->Label_zaksiegowano->isVisibleTo(f));
        for (const char *dowod : {"DW-st/09", "DW-st/10"})
            QCOMPARE(t.f.queryValue("SELECT COUNT(*) FROM kpr WHERE coto=3 AND skasowany<>'T' AND dowod=?",
                                    {std::string(dowod)})
                         .toInt(),
                     1);
    }

    // A posting the book refuses is said over the posting's form, which
    // stays open with what was typed (OK and Esc's "Tak" alike); once the
    // book takes it, the same key posts it, with what was typed.
    void aPostingTheBookRefusesStaysToBePostedAgain()
    {
        testy::FirmaSrodkow t;
        QVERIFY(samochodWeWrzesniu(t));
        t.f.execute("CREATE EXCEPTION test_amort 'zapis amortyzacji'");
        for (const bool esc : {false, true}) {
            grids::TForm_grid fg;
            auto *f = naRamce<TForm_sr_trw>(&fg, 3);
            f->ak = t.ksiega;
            fg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&fg));
            t.f.execute("CREATE TRIGGER test_amort_bi FOR kpr ACTIVE BEFORE INSERT AS BEGIN EXCEPTION test_amort; END");
            t.okna.boxy.clear();
            QStringList przebieg;
            naModalnym<TForm_st_zaksieguj>([&](TForm_st_zaksieguj *z) {
                const auto zaksieguj = [&] {
                    if (esc) {
                        t.okna.odpowiedzi = {1};
                        QTest::keyClick(z->Edit_uwagi, Qt::Key_Escape);
                    } else {
                        z->Button_OK->click(); // the question's default: Yes
                    }
                };
                z->Edit_uwagi->setFocus();
                QTest::keyClicks(z->Edit_uwagi, QStringLiteral("za IX"));
                zaksieguj();
                przebieg << (z->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"))
                         << z->Edit_uwagi->text();
                if (!z->isVisible())
                    return;
                t.f.execute("DROP TRIGGER test_amort_bi");
                zaksieguj();
                przebieg << (z->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"));
                if (z->isVisible())
                    z->done(0);
            });
            f->Button_F9->click();
            QCOMPARE(przebieg, (QStringList{QStringLiteral("otwarty"), QStringLiteral("za IX"),
                                            QStringLiteral("zamknięty")}));
            QCOMPARE(t.okna.boxy.size(), 1);
            QVERIFY2(t.okna.boxy.front().startsWith(QStringLiteral("BŁĄD|Zapis zakończony porażką|")),
                     qPrintable(t.okna.boxy.front()));
            QVERIFY(f->id_doksiegowane > 0);
            QVERIFY(f->Label_zaksiegowano->isVisibleTo(f));
            QVERIFY(!f->Button_F9->isEnabled());
            QCOMPARE(QString::fromStdString(
                         t.f.queryValue("SELECT TRIM(uwagi) FROM kpr WHERE id=?", {f->id_doksiegowane}).toString()),
                     QStringLiteral("za IX"));
            // the next round posts the month after
            okres = rokres{2024, 10};
            data_robocza = TDate::fromYmd(2024, 10, 31);
        }
        t.f.execute("DROP EXCEPTION test_amort");
    }

    // L sums what the list shows, with the months running and the rates
    // left out; Ctrl+P prints the chosen columns through the table print.
    void theListIsSummedAndPrinted()
    {
        testy::FirmaSrodkow t;
        okres = rokres{2024, 5};
        data_robocza = TDate::fromYmd(2024, 5, 20);
        t.dm.firma.nazwaf_1_2 = QStringLiteral("Usługi Transportowe Żak");
        QVERIFY(dodajSrodek(t, "Samochód", 12000, 10, TDate::fromYmd(2024, 3, 15)) > 0); // 100.00 from April
        QVERIFY(dodajSrodek(t, "Komputer", 6000, 30, TDate::fromYmd(2024, 1, 10)) > 0);  // 150.00 from February
        grids::TForm_grid fg;
        auto *f = naRamce<TForm_sr_trw>(&fg, 3);
        fg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fg));
        QCOMPARE(fg.CDS.recordCount(), 2);

        printing::tlista suma;
        naModalnymVDialog<printing::TForm_podsumowanie>([&](printing::TForm_podsumowanie *p) {
            suma = p->lit;
            p->Button_zamknijClick();
        });
        f->Button_LClick();
        auto pozycja = [&](const char *pole) -> const printing::rpozycja * {
            for (const printing::rpozycja &r : suma)
                if (r.pole.compare(QLatin1String(pole), Qt::CaseInsensitive) == 0)
                    return &r;
            return nullptr;
        };
        struct Suma
        {
            const char *pole;
            double wart;
            bool narastajaco;
        };
        for (const Suma &c : {Suma{"wart_pocz", 18000, false}, Suma{"kwota_rok", 2550, false},
                              Suma{"mc1", 0, true}, Suma{"mc3", 150, true}, Suma{"mc5", 250, true}}) {
            const printing::rpozycja *r = pozycja(c.pole);
            QVERIFY2(r, c.pole);
            QCOMPARE(r->wart, c.wart);
            QCOMPARE(r->opis.contains(QStringLiteral("narast")), c.narastajaco);
        }
        for (const char *pominiete : {"rok", "wsp", "stawka", "kwota_mc", "nr_klas"})
            QVERIFY2(!pozycja(pominiete), pominiete);

        WydrukDoPdf druk;
        QStringList kolumny;
        naModalnymVDialog<printing::TForm_stamp>([&](printing::TForm_stamp *s) {
            for (const printing::rpola_dodr &r : s->pola_dodr)
                if (r.drukowac)
                    kolumny << r.nazwa_pola.toLower() + (r.sumowac ? QStringLiteral("+") : QString());
            s->Button_OK->click();
        });
        f->Button_drukClick();
        QCOMPARE(kolumny, (QStringList{"data_przyj", "opis", "nr_ewid", "nr_fv", "wart_pocz+", "wart_pocz_akt+",
                                       "umorz_akt+", "stawka", "kwota_rok+", "data_wycof"}));
        QCOMPARE(t.okna.boxy, QStringList());
        const QString tekst = druk.tekst();
        for (const char *c : {"Lista Środków trwałych (tabela dotyczy 2024 roku).", "Usługi Transportowe Żak",
                              "Samochód", "Komputer", "Razem", "18 000,00", "2 550,00"})
            QVERIFY2(tekst.contains(QString::fromUtf8(c)), qPrintable(QString::fromUtf8(c) + u'\n' + tekst));
    }

    // The equipment list sums its value only (never the hidden number) and
    // prints the four columns of the register.
    void theEquipmentListSumsTheValueAndPrints()
    {
        testy::FirmaSrodkow t;
        data_robocza = TDate::fromYmd(2024, 5, 20);
        t.dm.firma.nazwaf_1_2 = QStringLiteral("Usługi Transportowe Żak");
        for (const auto &[nazwa, cena] : {std::pair{"Biurko dębowe", 1234}, std::pair{"Krzesło", 300}}) {
            srodki::wyposazenie::Skladnik s;
            s.data_nab = TDate::fromYmd(2024, 4, 2);
            s.nazwa = QString::fromUtf8(nazwa);
            s.faktura = QStringLiteral("FV 7/2024");
            s.cena = Money::fromUnits(cena);
            QVERIFY(srodki::wyposazenie::zapisz(t.dm, t.f, 0, s).ok);
        }
        t.f.execute("UPDATE wyposaz SET nr=7");
        grids::TForm_grid fg;
        auto *w = naRamce<srodki::TForm_wyposaz>(&fg, 2);
        fg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fg));
        QCOMPARE(fg.CDS.recordCount(), 2);

        QStringList sumowane;
        double cena = 0;
        naModalnymVDialog<printing::TForm_podsumowanie>([&](printing::TForm_podsumowanie *p) {
            for (const printing::rpozycja &r : p->lit) {
                sumowane << r.pole.toLower();
                if (r.pole.compare(QLatin1String("cena"), Qt::CaseInsensitive) == 0)
                    cena = r.wart;
            }
            p->Button_zamknijClick();
        });
        w->Button_LClick();
        QCOMPARE(sumowane.filter(QStringLiteral("nr")), QStringList());
        QVERIFY2(sumowane.contains(QStringLiteral("cena")), qPrintable(sumowane.join(u',')));
        QCOMPARE(cena, 1534.0);

        WydrukDoPdf druk;
        QStringList kolumny;
        naModalnymVDialog<printing::TForm_stamp>([&](printing::TForm_stamp *s) {
            for (const printing::rpola_dodr &r : s->pola_dodr)
                if (r.drukowac)
                    kolumny << r.nazwa_pola.toLower();
            s->Button_OK->click();
        });
        w->Button_drukClick();
        QCOMPARE(kolumny, (QStringList{"data_nab", "faktura", "nazwa", "cena"}));
        const QString tekst = druk.tekst();
        for (const char *c : {"Lista wyposażenia", "Usługi Transportowe Żak", "Biurko dębowe", "Krzesło", "1 234,00"})
            QVERIFY2(tekst.contains(QString::fromUtf8(c)), qPrintable(QString::fromUtf8(c) + u'\n' + tekst));
        QCOMPARE(t.okna.boxy, QStringList());
    }

    // Each asset keeps its own note: shown with the row, stored as UTF-8
    // when the editor is left, off on an empty list.
    void theNoteOfTheCurrentAssetIsShownAndStored()
    {
        testy::FirmaSrodkow t;
        okres = rokres{2024, 5};
        const int a = dodajSrodek(t, "Samochód", 12000, 10, TDate::fromYmd(2024, 3, 15));
        const int b = dodajSrodek(t, "Komputer", 6000, 30, TDate::fromYmd(2024, 1, 10));
        grids::TForm_grid fg;
        auto *f = naRamce<TForm_sr_trw>(&fg, 3);
        fg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fg));
        QApplication::setActiveWindow(&fg);
        QVERIFY(fg.CDS.locate("ID", {db::Value(a)}));
        QCOMPARE(f->Label_notes->text(), QStringLiteral("Opis pozycji \"Samochód\":"));
        QVERIFY(f->Memo_notes->isEnabled());
        QVERIFY(f->Button_F7->isVisibleTo(f));

        const QString notatka = QStringLiteral("Przegląd techniczny: żółta książka\nubezpieczenie do 31.12");
        fg.grid->setFocus();
        f->Button_F7Click();
        QTRY_VERIFY(f->Memo_notes->hasFocus());
        f->Memo_notes->setPlainText(notatka);
        // Esc returns to the grid; leaving the note stores it.
        QTest::keyClick(f->Memo_notes, Qt::Key_Escape);
        QTRY_VERIFY(fg.grid->hasFocus());
        QList<QString> linie;
        t.dm.read_blob(a, QStringLiteral("F"), QStringLiteral("sr_trw"), QStringLiteral("notes"), linie);
        QCOMPARE(QStringList(linie).join(u'\n'), notatka);
        QCOMPARE(t.f.queryValue("SELECT OCTET_LENGTH(notes) FROM sr_trw WHERE id=?", {a}).toInt64(),
                 int64_t(notatka.toUtf8().size()));

        QVERIFY(fg.CDS.locate("ID", {db::Value(b)}));
        QCOMPARE(f->Label_notes->text(), QStringLiteral("Opis pozycji \"Komputer\":"));
        QCOMPARE(f->Memo_notes->toPlainText(), QString());
        QVERIFY(fg.CDS.locate("ID", {db::Value(a)}));
        QCOMPARE(f->Memo_notes->toPlainText(), notatka);

        // A year without assets: no note, and edit and delete refuse.
        okres = rokres{2025, 1};
        f->odswiez(0);
        QVERIFY(!f->Memo_notes->isEnabled());
        QVERIFY(!f->Label_notes->isVisibleTo(f));
        QVERIFY(!f->Button_F7->isVisibleTo(f));
        f->Button_DelClick();
        f->Button_FxClick(f->Button_F4);
        QCOMPARE(t.okna.boxy, (QStringList{QStringLiteral("Komunikat|Pozycja pusta|Kasowanie niemożliwe"),
                                           QStringLiteral("Komunikat|Pozycja pusta|Edycja niemożliwa")}));
    }

    // Last year's table copied again: what the work year holds is left, and
    // the bookkeeper is told how many assets were copied and how many left.
    void aSecondCopyOfLastYearSaysWhatItCopiedAndWhatItLeft()
    {
        vimo::testing::OknaTestowe okna;
        testy::FirmaSrodkow t;
        t.dm.ustawOkna(&okna);
        okres = rokres{2025, 1};
        QVERIFY(dodajSrodek(t, "Samochód", 12000, 10, TDate::fromYmd(2024, 3, 15)) > 0);
        grids::TForm_grid fg;
        auto *f = naRamce<TForm_sr_trw>(&fg, 3);
        fg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fg));
        f->odswiez(0);
        struct Kopia
        {
            const char *dokupiony;   // an asset added to last year before the copy
            QStringList komunikaty;
            int wRoku;
        };
        const Kopia kopie[] = {
            {nullptr, {}, 1}, // the first copy: the list shows it
            {nullptr, {QStringLiteral("Komunikat/Przepisano tylko brakujące środki: 0/Pominięto już przepisane: 1")}, 1},
            {"Komputer", {QStringLiteral("Komunikat/Przepisano tylko brakujące środki: 1/Pominięto już przepisane: 1")}, 2},
        };
        for (const Kopia &k : kopie) {
            if (k.dokupiony)
                QVERIFY(dodajSrodek(t, k.dokupiony, 6000, 30, TDate::fromYmd(2024, 1, 10)) > 0);
            okna.komunikaty.clear();
            okna.pytania.clear();
            okna.odpowiedzi = {1};
            QTest::mouseClick(f->Button_F6, Qt::LeftButton);
            QCOMPARE(okna.pytania, QStringList{QStringLiteral("Przepisać tabelę z roku poprzedniego?")});
            QCOMPARE(okna.komunikaty, k.komunikaty);
            QCOMPARE(t.f.queryValue("SELECT COUNT(*) FROM sr_trw WHERE rok=2025").toInt(), k.wRoku);
            QCOMPARE(fg.CDS.recordCount(), k.wRoku);
            QVERIFY(f->isEnabled());
        }
    }

    // A date is typed whole over the selected text, the day and month alone
    // in the work year; a day that does not exist is refused beside the field,
    // Backspace over the whole text empties a date that may stay empty. An
    // amount keeps the places of its column.
    void theEditorsTakeAWholeTypedDateAndRoundTheirAmounts()
    {
        testy::FirmaSrodkow t;
        okres = rokres{2024, 5};
        data_robocza = TDate::fromYmd(2024, 5, 20);
        grids::TForm_grid fg;
        auto *f = naRamce<TForm_sr_trw>(&fg, 3);
        fg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fg));
        TDate wycofanie, sprzedaz, pusta;
        Money wartosc, stawka;
        QString klasa;
        QStringList powody, odmowyDaty;
        QString tekstDaty;
        bool zostal = false;
        naModalnym<TForm_st_edit>([&](TForm_st_edit *e) {
            auto wpisz = [e](dialogi::PoleDaty *d, const QString &tekst) {
                d->setFocus();
                d->selectAll();
                if (tekst.isEmpty())
                    QTest::keyClick(d, Qt::Key_Backspace);
                else
                    QTest::keyClicks(d, tekst);
                e->Edit_opis->setFocus();
            };
            wpisz(e->DE_wyc, QStringLiteral("15.12"));
            wycofanie = e->DE_wyc->data();
            wpisz(e->DE_sprz, QStringLiteral("15122024"));
            {
                // no such day, left: said beside the field, which has the
                // focus back with the text typed; put right, it is left
                testing::PudloOdmow odmowy;
                wpisz(e->DE_sprz, QStringLiteral("29.02.2023"));
                QTRY_VERIFY(e->DE_sprz->hasFocus());
                odmowyDaty = odmowy.pokazane + odmowy.niewidoczne;
                tekstDaty = e->DE_sprz->findChild<QLineEdit *>()->text();
                wpisz(e->DE_sprz, QStringLiteral("15122024"));
            }
            sprzedaz = e->DE_sprz->data();
            wpisz(e->DE_wyc, QString());
            pusta = e->DE_wyc->data();
            e->CE_wpocz->setText(QStringLiteral("12 000,555"));
            e->CE_stawka->setText(QStringLiteral("12,3456"));
            wartosc = e->dane().dane.wart_pocz;
            stawka = e->dane().dane.stawka;
            // "Nr klas." takes a whole number: a letter refused by name, never read as 0
            QSignalSpy odrzucenia(e->VE_nr, &kwoty::PoleKwoty::odrzucono);
            e->VE_nr->setFocus();
            e->VE_nr->selectAll();
            QTest::keyClicks(e->VE_nr, QStringLiteral("4x9.5"));
            klasa = e->VE_nr->text() + u'|' + QString::number(e->dane().nr_klas);
            for (const QList<QVariant> &a : odrzucenia)
                powody << a.at(0).toString();
            // an amount set from outside with a place too many is not saved
            e->Edit_opis->setText(QStringLiteral("Regał"));
            e->Button_OKClick();
            zostal = e->isVisible() && e->CE_wpocz->hasFocus();
            t.okna.odpowiedzi = {2};
            QTest::keyClick(e->DE_sprz, Qt::Key_Escape);
        });
        f->Button_F3->click();
        QCOMPARE(wycofanie, TDate::fromYmd(2024, 12, 15));
        QCOMPARE(sprzedaz, TDate::fromYmd(2024, 12, 15));
        QVERIFY(pusta.isEmpty());
        QCOMPARE(odmowyDaty, QStringList{QStringLiteral("Nieprawidłowa data/29.02.2023")});
        QCOMPARE(tekstDaty, QStringLiteral("29.02.2023"));
        QVERIFY2(!t.okna.boxy.join(u'#').contains(QStringLiteral("Nieprawidłowa data")), qPrintable(t.okna.boxy.join(u'#')));
        QCOMPARE(wartosc, *Money::parse("12000.56"));
        QCOMPARE(stawka, *Money::parse("12.346"));
        QCOMPARE(klasa, QStringLiteral("49.|49"));
        QCOMPARE(powody, (QStringList{QStringLiteral("Niedozwolony znak „x”"), QStringLiteral("Kwota bez miejsc po przecinku")}));
        QVERIFY(zostal);
    }

    // Home and Delete in the acquisition date take its first sign away, as
    // in every date field, and never empty it: Tab takes the date shown and
    // PgDn saves it, no date lost without a word. Emptying it takes the
    // whole date selected.
    void theAcquisitionDateKeepsADateAfterHomeAndDelete()
    {
        testy::FirmaSrodkow t;
        okres = rokres{2024, 5};
        data_robocza = TDate::fromYmd(2024, 5, 17);
        grids::TForm_grid fg;
        auto *f = naRamce<TForm_sr_trw>(&fg, 3);
        fg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fg));
        QString poUsunieciu, poTab, niewidoczny;
        naModalnym<TForm_st_edit>([&](TForm_st_edit *e) {
            e->Edit_opis->setText(QStringLiteral("Samochód"));
            e->CE_wpocz->setText(QStringLiteral("12 000,00"));
            e->CE_stawka->setText(QStringLiteral("10"));
            e->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(e));
            e->DE_nab->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(e->DE_nab->hasFocus());
            const auto klawisz = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
            klawisz(Qt::Key_Home);
            klawisz(Qt::Key_Delete);
            poUsunieciu = e->DE_nab->text();
            niewidoczny = testing::tekstPolaNiewidoczny(e->DE_nab);
            klawisz(Qt::Key_Tab);
            QTRY_VERIFY(!e->DE_nab->hasFocus());
            poTab = e->DE_nab->text();
            klawisz(Qt::Key_PageDown);
        });
        f->Button_F3->click();
        QCOMPARE(poUsunieciu, QStringLiteral("7.05.2024"));
        QVERIFY2(niewidoczny.isEmpty(), qPrintable(niewidoczny));
        QCOMPARE(poTab, QStringLiteral("07.05.2024"));
        QCOMPARE(fg.CDS.recordCount(), 1);
        const db::Value nab = t.f.queryValue("SELECT data_nab FROM sr_trw");
        QVERIFY(!nab.isNull());
        QCOMPARE(QString::fromStdString(nab.toString()).left(10), QStringLiteral("2024-05-07"));
        QCOMPARE(t.okna.boxy, QStringList());
    }

    // "Wartość początkowa" holding 12 000,00: a lone "-" left by Tab, Enter
    // or a click on "Zapisz" is refused, the value it held shown again and
    // the plan beside it as it was; the asset is saved with what is typed
    // next, never with 0,00.
    // A new asset in last year's table is offered that year's dates, and a
    // rate past 100 % is refused with its bounds, the editor kept open; the
    // rate typed again is saved with the plan of the table's year.
    void aNewAssetInAnEarlierYearsTableTakesItsYearAndARateWithinItsBounds()
    {
        testy::FirmaSrodkow t;
        okres = rokres{2025, 12};
        data_robocza = TDate::fromYmd(2026, 12, 25);
        grids::TForm_grid fg;
        auto *f = naRamce<TForm_sr_trw>(&fg, 3);
        fg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fg));
        QString daty, odmowa, bledy = QStringLiteral("the editor never opened");
        naModalnym<TForm_st_edit>([&](TForm_st_edit *e) {
            bledy.clear();
            daty = e->DE_nab->text() + u'|' + e->DE_uzytk->text();
            e->Edit_opis->setText(QStringLiteral("Laptop"));
            e->CE_wpocz->ustawKwote(Money::fromUnits(12000));
            e->DE_uzytk->setDate(QDate(2025, 7, 1));
            QSignalSpy odrzucono(e->CE_stawka, &kwoty::PoleKwoty::odrzucono);
            e->CE_stawka->setText(QStringLiteral("250"));
            e->Button_OK->click();
            if (!e->isVisible())
                bledy += QStringLiteral("closed at a rate of 250; ");
            odmowa = odrzucono.isEmpty() ? QString() : odrzucono.first().first().toString();
            e->CE_stawka->setText(QStringLiteral("20"));
            e->Button_OK->click();
            if (e->isVisible())
                bledy += QStringLiteral("a rate of 20 not taken; ");
        });
        f->Button_F3->click();
        QCOMPARE(bledy, QString());
        QCOMPARE(daty, QStringLiteral("31.12.2025|31.12.2025"));
        QCOMPARE(odmowa, QStringLiteral("Kwota spoza zakresu od 0,000 do 100,000"));
        const db::QueryResult r = t.f.query("SELECT rok, stawka, kwota_rok, data_nab FROM sr_trw");
        QCOMPARE(r.size(), size_t(1));
        QCOMPARE(r.at(0, "rok").toInt(), 2025);
        QCOMPARE(r.at(0, "stawka").toMoney(), Money::fromUnits(20));
        QCOMPARE(r.at(0, "kwota_rok").toMoney(), Money::fromUnits(1000));
        QCOMPARE(r.at(0, "data_nab").toDate().toIsoString(), std::string("2025-12-31"));
        QCOMPARE(fg.CDS.recordCount(), 1);
    }

    // A figure typed key by key while the other factor of the revalued
    // value or depreciation is set: the key that makes the product more than
    // the asset's row holds is refused at once with the value it would make
    // beside the field, the text and the cursor as they were, and the keys
    // after it land; the asset so typed is saved with its plan.
    void aKeyMakingTheRevaluedValueMoreThanTheRowHoldsIsRefusedAtIt()
    {
        const auto poza = [](const char *kwota, const char *kolumna, const char *wpisane) {
            return QStringLiteral("Kwota %1 (%2) przekracza największą kwotę, jaką mieści baza danych "
                                  "(99 999 999 999,99)/%3")
                .arg(QString::fromUtf8(kwota), QString::fromLatin1(kolumna), QString::fromLatin1(wpisane));
        };
        using Pole = kwoty::PoleKwoty *TForm_st_edit::*;
        const struct
        {
            const char *opis;
            std::vector<std::pair<Pole, const char *>> ustawione;
            Pole pole;
            const char *klawisze;
            QStringList odmowy;
            const char *tekst;
            const char *wpzakt, *umzakt; // as saved
        } wiersze[] = {
            {"the value set, then the coefficient",
             {{&TForm_st_edit::CE_wpocz, "999999999"}},
             &TForm_st_edit::CE_wsp,
             "100,00010",
             {poza("100 000 099 900,00", "wart_pocz_akt", "100,0001")},
             "100,0000",
             "99999999900",
             "0"},
            {"the coefficient set, then the value",
             {{&TForm_st_edit::CE_wsp, "200"}},
             &TForm_st_edit::CE_wpocz,
             "500000000,5",
             {poza("100 000 000 000,00", "wart_pocz_akt", "500000000")},
             "50 000 000,50",
             "10000000100",
             "0"},
            {"the coefficient and value set, then the depreciation",
             {{&TForm_st_edit::CE_wsp, "200"}, {&TForm_st_edit::CE_wpocz, "400000000"}},
             &TForm_st_edit::CE_umorz,
             "500000000,1",
             {poza("100 000 000 000,00", "umorz_akt", "500000000")},
             "50 000 000,10",
             "80000000000",
             "10000000020"},
        };
        for (const auto &w : wiersze) {
            const QString gdzie = QString::fromUtf8(w.opis) + QStringLiteral(": ");
            testy::FirmaSrodkow t;
            okres = rokres{2025, 12};
            data_robocza = TDate::fromYmd(2025, 12, 31);
            grids::TForm_grid fg;
            auto *f = naRamce<TForm_sr_trw>(&fg, 3);
            fg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&fg));
            QStringList odmowy, niewidoczne;
            QString tekst, bledy = QStringLiteral("the editor never opened");
            naModalnym<TForm_st_edit>([&](TForm_st_edit *e) {
                bledy.clear();
                QApplication::setActiveWindow(e);
                e->Edit_opis->setText(QStringLiteral("Hala"));
                for (const auto &[p, wartosc] : w.ustawione) {
                    (e->*p)->setText(QString::fromLatin1(wartosc));
                    e->wylicz();
                }
                kwoty::PoleKwoty *pole = e->*w.pole;
                pole->setFocus(Qt::TabFocusReason);
                if (!QTest::qWaitFor([pole] { return pole->hasFocus(); }, 5000)) {
                    bledy += QStringLiteral("the field never got the focus; ");
                    return;
                }
                pole->selectAll();
                testing::PudloOdmow pudlo;
                bledy += testing::wpiszBezSladuOdmow(pole, QString::fromLatin1(w.klawisze), pudlo);
                odmowy = pudlo.pokazane;
                niewidoczne = pudlo.niewidoczne;
                QTest::keyClick(pole, Qt::Key_Tab);
                tekst = pole->text();
                e->Button_OK->click();
                if (e->isVisible())
                    bledy += QStringLiteral("the asset was not saved; ");
            });
            f->Button_F3->click();
            QVERIFY2(bledy.isEmpty(), qPrintable(gdzie + bledy));
            QVERIFY2(niewidoczne.isEmpty(), qPrintable(gdzie + niewidoczne.join(u'|')));
            QVERIFY2(odmowy == w.odmowy, qPrintable(gdzie + odmowy.join(u'|')));
            QCOMPARE(tekst, QString::fromLatin1(w.tekst));
            const db::QueryResult r = t.f.query("SELECT wart_pocz_akt, umorz_akt FROM sr_trw");
            QCOMPARE(r.size(), size_t(1));
            QCOMPARE(r.at(0, "wart_pocz_akt").toMoney(), *Money::parse(w.wpzakt));
            QCOMPARE(r.at(0, "umorz_akt").toMoney(), *Money::parse(w.umzakt));
        }
    }

    // A value and coefficient set together (an old row read back, a paste
    // of both), their product more than the row holds: the plan shows the
    // reason in place of its figures, the save is refused with it and
    // nothing written; the coefficient typed anew is saved with its plan.
    void aRevaluedValueSetPastTheRowIsRefusedAtTheSave()
    {
        testy::FirmaSrodkow t;
        okres = rokres{2025, 12};
        data_robocza = TDate::fromYmd(2025, 12, 31);
        grids::TForm_grid fg;
        auto *f = naRamce<TForm_sr_trw>(&fg, 3);
        fg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fg));
        const QString powod = QStringLiteral("Kwota 9 999 999 890 000,00 (wart_pocz_akt) przekracza największą "
                                             "kwotę, jaką mieści baza danych (99 999 999 999,99)");
        QString plan, bledy = QStringLiteral("the editor never opened");
        QStringList boxy;
        naModalnym<TForm_st_edit>([&](TForm_st_edit *e) {
            bledy.clear();
            e->Edit_opis->setText(QStringLiteral("Hala"));
            e->CE_wpocz->setText(QStringLiteral("999 999 999,00"));
            e->CE_wsp->setText(QStringLiteral("9 999,9999"));
            e->wylicz();
            plan = e->L_wpzakt->text() + u'|' + e->L_kwr->text();
            e->Button_OK->click();
            boxy = t.okna.boxy;
            if (!e->isVisible())
                bledy += QStringLiteral("saved past the row; ");
            e->CE_wsp->setText(QStringLiteral("2"));
            e->Button_OK->click();
            if (e->isVisible())
                bledy += QStringLiteral("a coefficient of 2 not taken; ");
        });
        f->Button_F3->click();
        QCOMPARE(bledy, QString());
        QCOMPARE(plan, powod + u'|');
        QCOMPARE(boxy, QStringList{QStringLiteral("UWAGA|") + powod + u'|'});
        const db::QueryResult r = t.f.query("SELECT wart_pocz_akt FROM sr_trw");
        QCOMPARE(r.size(), size_t(1));
        QCOMPARE(r.at(0, "wart_pocz_akt").toMoney(), *Money::parse("1999999998"));
    }

    void aLoneMinusInTheInitialValueIsRefusedByEveryWayOut()
    {
        testy::FirmaSrodkow t;
        okres = rokres{2024, 3};
        data_robocza = TDate::fromYmd(2024, 3, 31);
        grids::TForm_grid fg;
        auto *f = naRamce<TForm_sr_trw>(&fg, 3);
        fg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fg));
        QString blad = QStringLiteral("the editor never opened");
        naModalnym<TForm_st_edit>([&](TForm_st_edit *e) {
            e->Edit_opis->setText(QStringLiteral("Regał"));
            e->CE_stawka->setText(QStringLiteral("12"));
            e->DE_uzytk->setDate(QDate(2024, 2, 15));
            blad = testing::sprawdzMinusPrzyWyjsciu(QStringLiteral("Wartość początkowa"), [&] {
                e->CE_wpocz->ustawKwote(Money::fromUnits(12000));
                e->wylicz();
                e->Edit_opis->setFocus();
                const auto plan = [e] {
                    return QStringList{e->L_wpzakt->text(), e->L_kwm->text(), e->L_k[2]->text(), e->L_kwr->text()};
                };
                const auto zapisane = [&t]() -> std::optional<Money> {
                    const db::QueryResult r = t.f.query("SELECT wart_pocz FROM sr_trw");
                    if (r.size() == 0)
                        return std::nullopt;
                    return r.at(0, "wart_pocz").toMoney();
                };
                return testing::EkranMinusa{e->CE_wpocz, e->Button_OK, plan,
                                            {QStringLiteral("5,00"), QStringLiteral("0,05"), QStringLiteral("0,05"),
                                             QStringLiteral("0,50")},
                                            zapisane};
            });
            if (e->isVisible()) {
                t.okna.odpowiedzi = {2};
                e->Button_ESC->click();
            }
        });
        f->Button_F3->click();
        QVERIFY2(blad.isEmpty(), qPrintable(blad));
        QCOMPARE(t.f.queryValue("SELECT COUNT(*) FROM sr_trw").toInt(), 1);
        QCOMPARE(t.f.queryValue("SELECT wart_pocz FROM sr_trw").toMoney(), Money::fromUnits(5));
        QCOMPARE(fg.CDS.recordCount(), 1);
    }

    // The editors' dates come from a calendar field that may stay empty
    // (stored NULL); Delete over the whole date empties it, PgDn saves from
    // it too.
    void theEditorsDatesPickFromTheCalendarAndMayStayEmpty()
    {
        testy::FirmaSrodkow t;
        okres = rokres{2024, 5};
        data_robocza = TDate::fromYmd(2024, 5, 20);
        grids::TForm_grid fg;
        auto *f = naRamce<TForm_sr_trw>(&fg, 3);
        fg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fg));

        QString pusteNaStart, poSprzedazy, poUsunieciu, wGore, grupa;
        bool kalendarz = false;
        naModalnym<TForm_st_edit>([&](TForm_st_edit *e) {
            kalendarz = e->DE_uzytk->calendarPopup() && e->DE_wyc->calendarPopup();
            pusteNaStart = e->DE_nab->text() + u'|' + e->DE_uzytk->text() + u'|' + e->DE_wyc->text().trimmed() + u'|'
                           + e->DE_sprz->text().trimmed();
            e->Edit_opis->setText(QStringLiteral("Samochód"));
            e->CE_wpocz->setText(QStringLiteral("12 000,00"));
            e->CE_stawka->setText(QStringLiteral("10"));
            e->DE_uzytk->setDate(QDate(2024, 3, 15));
            Q_EMIT e->DE_uzytk->editingFinished();
            // A sale date with no withdrawal date ends the plan: June counts, July does not.
            e->DE_sprz->setDate(QDate(2024, 6, 15));
            Q_EMIT e->DE_sprz->editingFinished();
            poSprzedazy = e->DE_wyc->text() + u'|' + e->L_k[5]->text() + u'|' + e->L_k[6]->text() + u'|'
                          + e->L_kwr->text();
            // Delete over the whole date, as Tab selects it, empties it
            e->DE_wyc->setFocus(Qt::TabFocusReason);
            QTest::keyClick(e->DE_wyc, Qt::Key_Delete);
            Q_EMIT e->DE_wyc->editingFinished();
            poUsunieciu = e->DE_wyc->text().trimmed() + u'|' + e->L_k[6]->text();
            // Up leaves a date field for the one before it, the date unchanged.
            e->DE_uzytk->setFocus();
            QTest::keyClick(e->DE_uzytk, Qt::Key_Up);
            wGore = (e->focusWidget() == e->DE_nab ? QStringLiteral("DE_nab|") : QStringLiteral("?|"))
                    + e->DE_uzytk->text();
            // PgDn on the group list saves; it does not step the group.
            e->CB_grupa->setCurrentIndex(5);
            grupa = e->CB_grupa->currentText();
            e->CB_grupa->setFocus();
            QTest::keyClick(e->CB_grupa, Qt::Key_PageDown);
        });
        f->Button_F3->click();
        QVERIFY(kalendarz);
        QCOMPARE(QString::fromStdString(t.f.queryValue("SELECT grupa FROM sr_trw").toString()).trimmed(), grupa);
        QCOMPARE(pusteNaStart, QStringLiteral("20.05.2024|20.05.2024||"));
        QCOMPARE(poSprzedazy, QStringLiteral("15.06.2024|100,00|0,00|300,00"));
        QCOMPARE(poUsunieciu, QStringLiteral("|100,00"));
        QCOMPARE(wGore, QStringLiteral("DE_nab|15.03.2024"));
        QCOMPARE(fg.CDS.recordCount(), 1);
        QVERIFY(t.f.queryValue("SELECT data_wycof FROM sr_trw").isNull());
        QCOMPARE(QString::fromStdString(t.f.queryValue("SELECT data_sprzed FROM sr_trw").toString()).left(10),
                 QStringLiteral("2024-06-15"));

        // The edit shows the stored dates, the empty one empty.
        QString wEdycji;
        naModalnym<TForm_st_edit>([&](TForm_st_edit *e) {
            wEdycji = e->DE_uzytk->text() + u'|' + e->DE_wyc->text().trimmed() + u'|' + e->DE_sprz->text();
            QTest::keyClick(e->DE_uzytk, Qt::Key_Escape);
        });
        f->Button_FxClick(f->Button_F4);
        QCOMPARE(wEdycji, QStringLiteral("15.03.2024||15.06.2024"));

        // The equipment editor: no liquidation date is NULL; one picked is stored.
        grids::TForm_grid fw;
        auto *w = naRamce<srodki::TForm_wyposaz>(&fw, 2);
        fw.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fw));
        naModalnym<TForm_wypos_edit>([&](TForm_wypos_edit *e) {
            e->Edit_nazwa->setText(QStringLiteral("Biurko"));
            QTest::keyClick(e->DE_likw, Qt::Key_PageDown);
        });
        w->Button_F3->click();
        QVERIFY(t.f.queryValue("SELECT data_likw FROM wyposaz").isNull());
        QString likwidacja;
        naModalnym<TForm_wypos_edit>([&](TForm_wypos_edit *e) {
            likwidacja = e->DE_nab->text() + u'|' + e->DE_likw->text().trimmed();
            e->DE_likw->setDate(QDate(2024, 5, 31));
            QTest::keyClick(e->DE_likw, Qt::Key_PageDown);
        });
        w->Button_FxClick(w->Button_F4);
        QCOMPARE(likwidacja, QStringLiteral("20.05.2024|"));
        QCOMPARE(QString::fromStdString(t.f.queryValue("SELECT data_likw FROM wyposaz").toString()).left(10),
                 QStringLiteral("2024-05-31"));
        QCOMPARE(t.okna.boxy, QStringList());
    }

    // The asset and the equipment editors keep what was typed when the
    // database refuses the save.
    void aRefusedSaveKeepsTheEditor()
    {
        testy::FirmaSrodkow t;
        okres = rokres{2024, 5};
        odmowaZapisuZostawiaEdytor<TForm_st_edit>(
            t, dodajSrodek(t, "Szafa", 1000, 20, TDate::fromYmd(2024, 5, 1)), &TForm_st_edit::Edit_opis, "sr_trw",
            "opis");
        if (QTest::currentTestFailed())
            return;
        srodki::wyposazenie::Skladnik s;
        s.nazwa = QStringLiteral("Szafa");
        s.data_nab = TDate::fromYmd(2024, 5, 1);
        const refekt r = srodki::wyposazenie::zapisz(t.dm, t.f, 0, s);
        QVERIFY(r.ok);
        odmowaZapisuZostawiaEdytor<TForm_wypos_edit>(t, r.id, &TForm_wypos_edit::Edit_nazwa, "wyposaz", "nazwa");
    }

    // "Data nabycia" typed as a day June lacks ("31.06.2024"), the editor
    // then saved by a click on "Zapisz", by PgDn, or, a click on the
    // description first, by Esc → "Zapisać zmiany?" → "Tak": nothing saved,
    // the reason beside the date, the focus in it; a day it has, then a
    // click, saves the date as typed.
    void anAcquisitionDateOfNoDayIsSavedByNoWay_data()
    {
        QTest::addColumn<int>("droga");
        QTest::newRow("a click on Zapisz") << 0;
        QTest::newRow("PgDn") << 1;
        QTest::newRow("Esc, Tak") << 2;
    }
    void anAcquisitionDateOfNoDayIsSavedByNoWay()
    {
        QFETCH(int, droga);
        testy::FirmaSrodkow t;
        okres = rokres{2024, 6};
        data_robocza = TDate::fromYmd(2024, 6, 20);
        grids::TForm_grid fg;
        auto *f = naRamce<TForm_sr_trw>(&fg, 3);
        fg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fg));
        QString blad = QStringLiteral("the editor never opened");
        naModalnym<TForm_st_edit>([&](TForm_st_edit *e) {
            blad.clear();
            e->Edit_opis->setText(QStringLiteral("Regał"));
            e->CE_stawka->setText(QStringLiteral("12"));
            e->CE_wpocz->ustawKwote(Money::fromUnits(12000));
            e->DE_uzytk->setDate(QDate(2024, 6, 15));
            const auto wpisz = [e](const QString &data) {
                e->DE_nab->setFocus(Qt::TabFocusReason);
                QTRY_VERIFY(e->DE_nab->hasFocus());
                e->DE_nab->selectAll();
                QTest::keyClicks(e->DE_nab, data);
            };
            testing::PudloOdmow odmowy;
            wpisz(QStringLiteral("31.06.2024"));
            const qsizetype przed = odmowy.pokazane.size();
            switch (droga) {
            case 0: QTest::mouseClick(e->Button_OK, Qt::LeftButton); break;
            case 1: QTest::keyClick(e->DE_nab, Qt::Key_PageDown); break;
            default:
                // (Esc in the date itself gives up what was typed)
                QTest::mouseClick(e->Edit_opis, Qt::LeftButton);
                if (!QTest::qWaitFor([e] { return e->Edit_opis->hasFocus(); }, 5000))
                    blad += QStringLiteral("the click on the description did not take the focus;");
                t.okna.odpowiedzi = {1};
                QTest::keyClick(e->Edit_opis, Qt::Key_Escape);
                break;
            }
            if (!QTest::qWaitFor([&] { return odmowy.pokazane.size() > przed; }, 5000))
                blad += QStringLiteral("nothing said: ") + odmowy.pokazane.join(u'|') + u';';
            if (!e->isVisible() || !QTest::qWaitFor([e] { return e->DE_nab->hasFocus(); }, 5000))
                blad += QStringLiteral("the focus not on the date;");
            if (!odmowy.pokazane.isEmpty() && !odmowy.pokazane.last().startsWith(QStringLiteral("Nieprawidłowa data/")))
                blad += odmowy.pokazane.last() + u';';
            if (!odmowy.niewidoczne.isEmpty())
                blad += odmowy.niewidoczne.join(u'|');
            if (t.f.queryValue("SELECT COUNT(*) FROM sr_trw").toInt() != 0)
                blad += QStringLiteral("saved;");
            if (!blad.isEmpty()) {
                t.okna.odpowiedzi = {2};
                e->Button_ESC->click();
                return;
            }
            wpisz(QStringLiteral("30.06.2024"));
            QTest::mouseClick(e->Button_OK, Qt::LeftButton);
        });
        f->Button_F3->click();
        QVERIFY2(blad.isEmpty(), qPrintable(blad));
        QCOMPARE(t.f.queryValue("SELECT COUNT(*) FROM sr_trw").toInt(), 1);
        const db::Date d = t.f.queryValue("SELECT data_nab FROM sr_trw").toDate();
        QCOMPARE(QDate(d.year, d.month, d.day), QDate(2024, 6, 30));
    }

    // The asset and the equipment editors ask "Zapisać zmiany?" at Esc
    // over what was typed, as an entry form does.
    void escOverATypedEditorAsksToSaveIt()
    {
        testy::FirmaSrodkow t;
        okres = rokres{2024, 5};
        data_robocza = TDate::fromYmd(2024, 5, 20);
        grids::TForm_grid fg;
        auto *f = naRamce<TForm_sr_trw>(&fg, 3);
        fg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fg));
        escPytaONowyRekord<TForm_st_edit>(t, f->Button_F3, &TForm_st_edit::Edit_opis,
                                          "UWAGA|Pole \"Opis\" nie może być puste|", "sr_trw", "opis");
        if (QTest::currentTestFailed())
            return;
        grids::TForm_grid fw;
        auto *w = naRamce<srodki::TForm_wyposaz>(&fw, 2);
        fw.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fw));
        escPytaONowyRekord<TForm_wypos_edit>(t, w->Button_F3, &TForm_wypos_edit::Edit_nazwa,
                                             "UWAGA|Pole \"Nazwa\" nie może być puste|", "wyposaz", "nazwa");
    }
};

VIMO_QTEST(SrodkiTrwaleTest)
#include "srodki_qtest.moc"
