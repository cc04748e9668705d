#pragma once

#include "zwroty_ekranow.h"
// How the lump-sum register's screen tests start: the test main window with
// the lump-sum settings stored, a firm database as the program makes it
// wired into the data module, May 2023 as the period.
#include <bazy_testowe.h>
#include <okno_glowne_testowe.h>
#include <zrzuty_testowe.h>

#include <moje_drukowanie.h>
#include <ryczalt_lista.h>
#include <tdm.h>
#include <tform_ryczalt.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QTest>

#include <memory>

namespace vimo::testy {

class EkranRyczaltu
{
protected:
    vimo::testing::OknoGlowneTestowe t;
    // What the docked screens handed back.
    vimo::testing::ZwrotyEkranow m_zwroty;
    std::unique_ptr<db::testing::TempDatabase> firma;
    std::unique_ptr<db::Connection> f;
    raktywna_ksiega ksiega{1, 0, QStringLiteral("Ewidencja główna")};

    // False when the main window or its main database could not be set up.
    bool przygotuj()
    {
        if (!t.przygotuj())
            return false;
        firma = std::make_unique<db::testing::TempDatabase>(
            vimo::testing::opcjeBazyFirmy(QStringLiteral("Firma testowa")));
        f = std::make_unique<db::Connection>(firma->connect());
        {
            db::Transaction m(*t.conn);
            Tdm::zapisz_rycz(m);
            m.commit();
        }
        t.dm->FBCONNf = f.get();
        okres.rok = 2023;
        okres.mc = 5;
        data_robocza = TDate::fromYmd(2023, 5, 31);
        return true;
    }
    void sprzataj()
    {
        ryczalt::ekranyWpisow() = ryczalt::EkranyWpisow{};
        printing::moje_drukowanie::fabryka() = nullptr;
        t.dm->FBCONNf = nullptr;
        t.sprzataj();
        f.reset();
        firma.reset();
        okres = rokres{};
    }

    // The register's list of months mm1..mm2 docked in the main window,
    // shown; nullptr when it does not show.
    ryczalt::TForm_ryczalt *otworzListe(int mm1 = 5, int mm2 = 5)
    {
        ryczalt::pokaz_ryczalt(t.okno.get(), nullptr, ksiega, mm1, mm2);
        auto *lista = t.okno->findChild<ryczalt::TForm_ryczalt *>();
        return lista && QTest::qWaitFor([lista] { return lista->isVisible(); }, 20000) ? lista : nullptr;
    }

    static void zrzut(QWidget *w, const QString &nazwa) { vimo::testing::zrzutOkna(w, nazwa); }
};

} // namespace vimo::testy
