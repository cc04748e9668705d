#pragma once
// How the book's screen tests start: the test main window over a fresh
// main database with one firm and its book, March 2024 as the period.
#include "okno_glowne_testowe.h"

#include "formularze_rejestru.h"
#include "tform_kpr.h"

#include <tdm.h>
#include <tform_grid.h>
#include <tform_rej.h>

#include <vimo/db/db.h>

namespace vimo::ksiega::testy {

struct UstawieniaKsiegi
{
    bool stawki_vat = true;   // the main database's VAT rates
    bool przegladarka = false; // the main window's book opens the book browser
    bool zdnr = false;
};

// Prepares `t` as above; returns the book's id, 0 when a step failed.
inline int otworz_ksiege(vimo::testing::OknoGlowneTestowe &t, const UstawieniaKsiegi &u = {})
{
    if (!t.przygotuj())
        return 0;
    if (u.stawki_vat) {
        db::Transaction tr(*t.dm->FBCONNm);
        Tdm::zapisz_vat(tr);
        tr.commit();
    }
    const int firma = t.nowaFirma(QStringLiteral("Firma testowa"));
    if (firma <= 0)
        return 0;
    t.dm->firma.id = firma;
    if (!t.dm->podlacz_baze_firmy(nullptr).ok)
        return 0;
    if (u.zdnr)
        konf.zdnr = true;
    konf.tab_pelna = true;
    const int ks = t.dm->FBCONNf->queryValue("SELECT MIN(id) FROM ksiegi").toInt();
    if (u.przegladarka)
        t.okno->ustawKsiege([&t](QWidget *wroc) { pokaz_ksiege_firmy(t.okno.get(), wroc); });
    if (!t.pokaz())
        return 0;
    okres.rok = 2024;
    okres.mc = 3;
    return ks;
}

// Wires the register browsers' F3 and F4 to the book's entry forms as the
// program does; returns the hooks it replaced, for the test's clean-up.
inline registers::HakiRejestru podlacz_formularze_rejestru()
{
    registers::HakiRejestru stare = registers::hakiRejestru();
    registers::HakiRejestru h = stare;
    h.formaWpisu = [](registers::TForm_rej &r, const QString &litera, int id, int id_rfd, int korekta,
                      const registers::rpaczka_dat &daty, int war) {
        return otworz_formularz_rejestru(&r, r.forma_grida, litera, id, korekta, daty, war, id_rfd);
    };
    registers::ustawHakiRejestru(h);
    return stare;
}

} // namespace vimo::ksiega::testy
