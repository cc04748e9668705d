#pragma once

// The lists across firms as the office edition runs them: the main window
// shown with the overviews' commands wired, firms with real databases of
// their own; the work period and the edition come back after each test.

#include <polecenia_przegladu.h>

#include <okno_glowne_testowe.h>
#include <tdm.h>

#include <vimo/db/db.h>

#include <initializer_list>

namespace vimo::testing {

class FirmyPrzegladu
{
public:
    explicit FirmyPrzegladu(OknoGlowneTestowe &t) : m_t(t) {}

    // For init(): false when the window could not be made or shown.
    bool przygotuj()
    {
        m_okres = okres;
        m_wariant = wariant_programu;
        wariant_programu = 1;
        if (!m_t.przygotuj())
            return false;
        overview::wlacz_przeglad_deklaracji(*m_t.okno);
        return m_t.pokaz();
    }

    // For cleanup().
    void sprzataj()
    {
        m_t.sprzataj();
        okres = m_okres;
        wariant_programu = m_wariant;
    }

    // A firm with its database made, left open when `otwarta`; `sql` runs
    // in its database first. Its id, 0 when the database did not open.
    int firma(const char *nazwa, bool otwarta, std::initializer_list<const char *> sql = {})
    {
        if (!m_t.otworzNowaFirme(QString::fromUtf8(nazwa)).ok)
            return 0;
        const int id = m_t.dm->firma.id;
        for (const char *s : sql)
            m_t.dm->FBCONNf->execute(s);
        m_t.okna.komunikaty.clear();
        if (!otwarta)
            m_t.dm->zamknij_firme();
        return id;
    }

private:
    OknoGlowneTestowe &m_t;
    rokres m_okres;
    int m_wariant = 0;
};

} // namespace vimo::testing
