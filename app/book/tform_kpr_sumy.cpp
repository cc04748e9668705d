// The browser's summaries, yearly income and the lists it opens beside it.
#include "tform_kpr.h"

#include "dochod_roczny.h"
#include "sumy_ksiegi.h"

#include <bledy_bazy.h>
#include <client_dataset.h>
#include <dbgrid.h>
#include <kolory.h>
#include <podsumowanie.h>
#include <pokaz_bledu.h>
#include <tdm.h>
#include <tform_grid.h>
#include <tform_taknie.h>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

using vimo::dialogi::czekajNaWynik;
using vimo::dialogi::pokazBlad;
using vimo::dialogi::wybor_kolor;

namespace vimo::ksiega {

namespace {

// Takes milliseconds and gives seconds with two decimals. The factor 10 turns thousandths of a
// second into Money's four decimal places, so 1234 ms becomes raw 12340, which is 1.234 and prints
// as 1.23.
QString sekundyPrzeladowania(qint64 ms)
{
    return Tdm::myformatcurr(QStringLiteral("##0.00"), Money::fromRaw(ms * 10));
}

} // namespace

// A filter that is switched on but holds just blanks does not count, so such a view is summed from
// the database like an unfiltered one.
bool TForm_KPR::przefiltrowana() const
{
    const dane::ClientDataSet &ds = forma_grida->CDS;
    return ds.filtered() && !ds.filter().trimmed().isEmpty();
}

// `ksiegi` is filled before the question is decided, so it holds the year's books even when 1
// comes back without asking. Callers act on 1 and 2 and treat other answers as a cancel.
int TForm_KPR::wybor_ksiag(bool takzePoFiltrze, arlista_qx &ksiegi)
{
    Tdm &d = dm();
    ksiegi = Tdm::get_ksiegi(*d.FBCONNf, rok);
    if (!pytacOKsiegi(ksiegi.size(), przefiltrowana(), takzePoFiltrze))
        return 1;
    return wybor_kolor(this, QStringLiteral("Wybierz:"),
                       {QStringLiteral("&Bieżąca księga"), QStringLiteral("&Wszystkie księgi w firmie"),
                        QStringLiteral("Rezygnacja [Esc]")},
                       1, 3, clMoneyGreen, clBlack);
}

// One handler serves two buttons. An object name containing "_L" means the month's summary and
// another name the sum from January, so renaming a button changes what it computes. A filtered
// month is summed from the rows in the dataset, an unfiltered one from the database for one book
// or for the ids in `ksiegi`.
void TForm_KPR::Button_LF6Click(QPushButton *przycisk)
{
    Tdm &d = dm();
    const bool miesiac = przycisk->objectName().contains(QStringLiteral("_L"));
    const bool filtr = przefiltrowana();
    // The sum from January cannot be taken from the month's filtered rows.
    if (!miesiac && filtr) {
        d.pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Tabela przefiltrowana"),
                     QStringLiteral("Operacja niedostępna"), clMoneyGreen, clBlack);
        forma_grida->grid->setFocus();
        return;
    }
    arlista_qx ksiegi;
    const int odp = wybor_ksiag(false, ksiegi);
    if (odp != 1 && odp != 2) {
        forma_grida->grid->setFocus();
        return;
    }
    d.czekaj(true);
    SumyKsiegi s;
    try {
        if (filtr)
            s = sumyWierszy(wierszeZeZbioru(forma_grida->CDS));
        else
            s = sumyPodsumowania(*d.FBCONNf, odp == 2 ? idKsiagLista(ksiegi) : std::vector<int>{akt_ksiega.id_ks},
                                 miesiac, rok, mc);
    } catch (const std::exception &e) {
        // The wait state ends before the message is shown, and the normal path ends it separately
        // below.
        d.czekaj(false);
        pokazBlad(this, QStringLiteral("Wystąpił błąd"), e, dialogi::kolory::clWhite);
        forma_grida->grid->setFocus();
        return;
    }
    d.czekaj(false);
    printing::pokaz_podsumowanie(this, tytulPodsumowania(miesiac, rok, mc, odp == 2), pozycjePodsumowania(s, rok), true,
                                 forma_grida->tabl_flt);
    forma_grida->grid->setFocus();
}

// The screen behind this key is a hook that may be unset, in which case the user is told it is not
// available. Book ids travel as text: one id for this book, or the joined list from idKsiag for
// the whole firm.
void TForm_KPR::Button_F8Click()
{
    auto &h = hakiPrzegladarki().wg_miesiecy;
    if (!h) {
        niedostepne(Button_F8->text());
        forma_grida->grid->setFocus();
        return;
    }
    arlista_qx ksiegi;
    const int odp = wybor_ksiag(false, ksiegi);
    if (odp == 1)
        h(*this, QString::number(akt_ksiega.id_ks), akt_ksiega.nazwa);
    else if (odp == 2)
        h(*this, idKsiag(ksiegi), QStringLiteral("Wszystkie księgi"));
    // the summary docked over the book keeps the focus it took
    if (forma_grida->grid->isVisible())
        forma_grida->grid->setFocus();
}

// The income is computed here and the hook just shows the finished object. An exception from the
// computation, the book question or the hook ends in the outer catch as one error message, after
// which the grid gets the focus back.
void TForm_KPR::Button_F7Click()
{
    Tdm &d = dm();
    auto &h = hakiPrzegladarki().dochod_roczny;
    if (!h) {
        niedostepne(Button_F7->text());
        forma_grida->grid->setFocus();
        return;
    }
    try {
        arlista_qx ksiegi;
        const int odp = wybor_ksiag(true, ksiegi);
        if (odp == 1 || odp == 2) {
            // The last day of the shown month, found by stepping a month on and a day back: for
            // February 2024 that is 1 March less one day, 29 February.
            const TDate koniec = TDate::fromQDate(QDate(rok, mc, 1).addMonths(1).addDays(-1));
            d.czekaj(true);
            // The form takes no input while the income is computed. The inner catch must enable it
            // again and end the wait before rethrowing, or the outer handler would show its
            // message over a disabled form.
            setEnabled(false);
            std::unique_ptr<TDochodRoczny> dr;
            try {
                dr = std::make_unique<TDochodRoczny>(
                    *d.FBCONNf, ksiegi, odp, odp == 2 ? idKsiag(ksiegi) : QString::number(akt_ksiega.id_ks), koniec);
            } catch (...) {
                setEnabled(true);
                d.czekaj(false);
                throw;
            }
            setEnabled(true);
            d.czekaj(false);
            h(*this, *dr, tytulDochodu(akt_ksiega, odp == 2));
        }
    } catch (const std::exception &e) {
        d.pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd"), tekstBledu(e), clRed,
                     dialogi::kolory::clWhite);
    }
    forma_grida->grid->setFocus();
}

// Waits until the list closes. An id above 0 names the book row to bring in line with the database
// through freshrec; another result leaves the grid as it was.
void TForm_KPR::Button_stClick()
{
    auto &h = hakiPrzegladarki().srodki_trwale;
    if (!h) {
        niedostepne(Button_st->text());
        forma_grida->grid->setFocus();
        return;
    }
    // A depreciation posted from the list added a row to the book.
    if (const dialogi::WynikEkranu w = czekajNaWynik(h(window(), forma_grida->grid, akt_ksiega)); w.id > 0)
        pokazBladOdswiezania(freshrec(w.id));
    forma_grida->grid->setFocus();
}

void TForm_KPR::Button_wyposClick()
{
    auto &h = hakiPrzegladarki().wyposazenie;
    if (!h) {
        niedostepne(Button_wypos->text());
        forma_grida->grid->setFocus();
        return;
    }
    // Nothing is waited for here and the grid is not focused afterwards, so the list just opened
    // is not robbed of the focus.
    h(window(), forma_grida->grid);
}

// Waits for the corrections list and takes the id it returns. Below 1 nothing is read again and
// the grid just regains the focus.
void TForm_KPR::Button_korClick()
{
    auto &h = hakiPrzegladarki().rejestr_korekt;
    if (!h) {
        niedostepne(Button_kor->text());
        forma_grida->grid->setFocus();
        return;
    }
    const int id_ret_kor_pit = czekajNaWynik(h(window(), forma_grida->grid, akt_ksiega)).id;
    if (id_ret_kor_pit >= 1) {
        // Corrections renumber the month: read it again and stand on the new row.
        QElapsedTimer czas;
        // The time shown in Label_opened covers both the full reading and the search for the row.
        czas.start();
        const int id = id_ret_kor_pit;
        pelne_odczytanie();
        forma_grida->CDS.locate("ID", {db::Value(id)});
        Label_opened->setText(QStringLiteral("Otw. w ") + sekundyPrzeladowania(czas.elapsed()) + QStringLiteral("s."));
        Label_opened->show();
    }
    forma_grida->grid->setFocus();
}

} // namespace vimo::ksiega
