#include "formularze_wpisow.h"

#include "tdm.h"
#include "tform_qx_inne.h"
#include "tform_qx_korekta.h"
#include "tform_qx_koszty.h"
#include "tform_qx_sprzedaz.h"
#include "tform_qx_wiele.h"
#include "tform_qx_zakup.h"
#include "tform_rem.h"
#include "tform_rfd.h"
#include "wydruk_dekretu.h"

#include <tform_taknie.h>
#include <vimo/db/db.h>

namespace vimo::ksiega {

bool otworz_formularz_wpisu(int wybor, QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega, int min_day)
{
    Tdm &d = dm();
    switch (wybor) {
    case 1:
        d.id_return = -1;
        pokaz_sprzedaz(owner, wroc_do, ksiega, min_day);
        return true;
    case 2:
        d.id_return = -1;
        pokaz_zakup(owner, wroc_do, ksiega, min_day);
        return true;
    case 3:
        d.id_return = -1;
        pokaz_koszty(owner, wroc_do, ksiega, min_day);
        return true;
    case 4:
        d.id_return = -1;
        pokaz_tp(owner, wroc_do, ksiega, min_day);
        return true;
    case 9:
        d.id_return = -1;
        pokaz_korekte_kosztow(owner, ksiega, min_day);
        if (d.id_return < 0)
            d.id_return = 0;
        return true;
    case 8: {
        d.id_return = -1;
        int id = 0;
        TDate data;
        pokaz_remanent(owner, ksiega, false, id, data);
        d.id_return = std::max(id, 0);
        return true;
    }
    case 10:
        d.id_return = -1;
        pokaz_rfd(owner, ksiega, min_day);
        if (d.id_return < 0)
            d.id_return = 0;
        return true;
    case 11:
        d.id_return = -1;
        pokaz_mix(owner, wroc_do, ksiega, min_day);
        return true;
    default:
        return false;
    }
}

void zmien_remanent(QWidget *owner, const raktywna_ksiega &ksiega, int id)
{
    Tdm &d = dm();
    d.id_return = 0;
    if (!d.FBCONNf)
        return;
    const db::QueryResult r = d.FBCONNf->query("SELECT coto, dowod, opis, data_kpr, zakup FROM kpr WHERE id=:x_id",
                                               db::Params{{"x_id", id}});
    if (r.empty())
        return;
    const bool otw = r.rows[0][0].toInt() == 99;
    QStringList opcje = {QStringLiteral("Wydruk"), QStringLiteral("Korekta wartości remanentu"),
                         QStringLiteral("Zmieniana daty remanentu")};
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
        return;
    }
    if (!otw && w == 4) {
        if (!d.taknie(QStringLiteral("Potwierdź"), QStringLiteral("Na pewno usunąć REMANENT bieżący ") + dowod, 2,
                      QChar(u'X')))
            return;
        const refekt u = usunZapis(d, *d.FBCONNf, ksiega, id, false);
        if (!u.ok) {
            d.pokaz_info(owner, QStringLiteral("BŁĄD"), QStringLiteral("Kasowanie zakończone porażką"),
                         u'[' + u.text + u']', clRed, clBlack);
            return;
        }
        // The list re-reads the row by its id, which takes it off the grid.
        d.id_return = id;
        return;
    }
    if (w != 2 && w != 3)
        return;
    rwartrem wsad;
    wsad.zmieniane_id = id;
    wsad.dokument = QString::fromStdString(r.rows[0][1].toTrimmed());
    wsad.opis = QString::fromStdString(r.rows[0][2].toTrimmed());
    wsad.data = TDate(r.rows[0][3].toDate().dayNumber());
    wsad.wart = r.rows[0][4].toMoney();
    wsad.wariant_zmian = int8_t(w == 2 ? 1 : 2);
    int wynik = 0;
    pokaz_remanent_edycja(owner, ksiega, otw, wynik, wsad);
    d.id_return = std::max(wynik, 0);
}

} // namespace vimo::ksiega
