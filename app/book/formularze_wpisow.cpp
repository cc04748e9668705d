/*
 * Leads from a choice in the book to the form that carries it out, and brings back a row id for
 * the list. New entries go through one switch, where docked forms are waited for and the others
 * give their result directly. Stock-taking rows have their own path: the row is read first, the
 * user picks an action, and printing, deletion or an edit follows from the values read.
 */
#include "formularze_wpisow.h"

#include "tdm.h"
#include "tform_qx_tp.h"
#include "tform_qx_korpit.h"
#include "tform_qx_koszty.h"
#include "tform_qx_sprzedaz.h"
#include "tform_qx_mix.h"
#include "tform_qx_zakup.h"
#include "tform_rem.h"
#include "tform_rfd.h"
#include "wydruk_dekretu.h"

#include <pokaz_bledu.h>
#include <tform_taknie.h>
#include <vimo/db/db.h>

using vimo::dialogi::pokazBlad;

using vimo::dialogi::czekajNaWynik;
using vimo::dialogi::wybor;

namespace vimo::ksiega {

std::optional<int> otworz_formularz_wpisu(int wybor, QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega,
                                          int min_day)
{
    switch (wybor) {
    case 1:
        return czekajNaWynik(pokaz_sprzedaz(owner, wroc_do, ksiega, min_day)).id;
    case 2:
        return czekajNaWynik(pokaz_zakup(owner, wroc_do, ksiega, min_day)).id;
    case 3:
        return czekajNaWynik(pokaz_koszty(owner, wroc_do, ksiega, min_day)).id;
    case 4:
        return czekajNaWynik(pokaz_tp(owner, wroc_do, ksiega, min_day)).id;
    case 9:
        return pokaz_korekte_kosztow(owner, ksiega, min_day);
    case 8: {
        // The id travels through a variable, not a return value; it starts at 0, and the clamp
        // below turns a negative one into "nothing posted".
        int id = 0;
        TDate data;
        pokaz_remanent(owner, ksiega, false, id, data);
        return std::max(id, 0);
    }
    case 10:
        return pokaz_rfd(owner, ksiega, min_day);
    case 11:
        return czekajNaWynik(pokaz_mix(owner, wroc_do, ksiega, min_day)).id;
    default:
        // Distinct from 0: the choice is not served here at all, as opposed to a form closed
        // without posting.
        return std::nullopt;
    }
}

int zmien_remanent(QWidget *owner, const raktywna_ksiega &ksiega, int id)
{
    Tdm &d = dm();
    if (!d.FBCONNf)
        return 0;
    const db::QueryResult r = d.FBCONNf->query("SELECT coto, dowod, opis, data_kpr, zakup FROM kpr WHERE id=:x_id",
                                               db::Params{{"x_id", id}});
    if (r.empty())
        return 0;
    // The value 99 in coto marks an opening stock-taking; any other is treated as current, which
    // decides whether deletion is offered.
    const bool otw = r.rows[0][0].toInt() == 99;
    QStringList opcje = {QStringLiteral("Wydruk"), QStringLiteral("Korekta wartości remanentu"),
                         QStringLiteral("Zmieniana daty remanentu")};
    // Deletion goes in before the last option, so answer 4 means deletion for a current
    // stock-taking but leaving the menu for an opening one. That is why the test further down
    // checks otw as well.
    if (!otw)
        opcje << QStringLiteral("Usunięcie zapisu");
    opcje << QStringLiteral("Rezygnacja [Esc]");
    const int w = wybor(owner,
                        otw ? QStringLiteral("Wskazany dokument jest REMANENTEM otwierającym")
                            : QStringLiteral("Wskazany dokument jest REMANENTEM bieżącym"),
                        opcje, 2, int(opcje.size()));
    const QString dowod = QString::fromStdString(r.rows[0][1].toTrimmed());
    if (w == 1) {
        DaneRemanentu dr;
        dr.rok = okres.rok;
        dr.ksiega = ksiega.nazwa;
        dr.otwierajacy = otw;
        dr.data = TDate(r.rows[0][3].toDate().dayNumber());
        dr.dowod = dowod;
        dr.opis = QString::fromStdString(r.rows[0][2].toTrimmed());
        dr.wartosc = r.rows[0][4].toMoney();
        drukuj_remanent(owner, dr);
        return 0;
    }
    if (!otw && w == 4) {
        if (!d.taknie(QStringLiteral("Potwierdź"), QStringLiteral("Na pewno usunąć REMANENT bieżący ") + dowod, 2,
                      QChar(u'X')))
            return 0;
        const refekt u = usunZapis(d, *d.FBCONNf, ksiega, id, false);
        if (!u.ok) {
            pokazBlad(owner, QStringLiteral("Kasowanie zakończone porażką"), u.text);
            return 0;
        }
        // The list re-reads the row by its id, which takes it off the grid.
        return id;
    }
    // Only the two edits go on from here; leaving the menu ends with nothing to re-read.
    if (w != 2 && w != 3)
        return 0;
    rwartrem wsad;
    wsad.zmieniane_id = id;
    wsad.dokument = QString::fromStdString(r.rows[0][1].toTrimmed());
    wsad.opis = QString::fromStdString(r.rows[0][2].toTrimmed());
    wsad.data = TDate(r.rows[0][3].toDate().dayNumber());
    wsad.wart = r.rows[0][4].toMoney();
    // Menu answers 2 (value) and 3 (date) become variants 1 and 2 of the edit form, so reordering
    // the menu means changing this line too.
    wsad.wariant_zmian = int8_t(w == 2 ? 1 : 2);
    int wynik = 0;
    pokaz_remanent_edycja(owner, ksiega, otw, wynik, wsad);
    return std::max(wynik, 0);
}

} // namespace vimo::ksiega
