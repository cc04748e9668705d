#pragma once

#include <bazy_testowe.h>
#include <okna_testowe.h>
#include <tdm.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QString>

#include <memory>
#include <string>

namespace vimo::testy {

// A main and a firm database on the program's data module (dm()), its
// messages going to `okna`; all let go of again when it goes. For the
// partners' declarations (health contribution, PIT-5).
struct BazyWspolnika
{
    BazyWspolnika(const QString &nazwaFirmy, Okna &okna)
        : firma(vimo::testing::opcjeBazyFirmy(nazwaFirmy))
    {
        dm().FBCONNf = &f;
        dm().FBCONNm = &m;
        dm().ustawOkna(&okna);
    }
    ~BazyWspolnika()
    {
        dm().ustawOkna(nullptr);
        dm().FBCONNf = nullptr;
        dm().FBCONNm = nullptr;
    }

    // A partner with `udzial` percent, monthly since 2000 with the relief, on
    // the line rate or the scale; `nip` only when given. Returns its id.
    int wspolnik(const char *nazwisko, const char *imie, int udzial, bool liniowy, const char *nip = nullptr)
    {
        const int id = int(f.nextId("WSPOLNICY_ID_GEN"));
        db::Params p{{"a", id}, {"n", std::string(nazwisko)}, {"i", std::string(imie)}, {"u", udzial}};
        if (nip) {
            p.add("p", std::string(nip));
            f.execute("INSERT INTO wspolnicy (id, nazwisko, imie, nip, udzial, skasowany)"
                      " VALUES (:a, :n, :i, :p, :u, 'N')", p);
        } else {
            f.execute("INSERT INTO wspolnicy (id, nazwisko, imie, udzial, skasowany) VALUES (:a, :n, :i, :u, 'N')", p);
        }
        f.execute("INSERT INTO wsp_pit (id, id_wsp, od_roku, typ, ulga, okres)"
                  " VALUES (GEN_ID(WSP_PIT_ID_GEN, 1), :a, 2000, :t, 'T', 'T')",
                  db::Params{{"a", id}, {"t", liniowy ? "T" : "N"}});
        return id;
    }

    db::testing::TempDatabase glowna{vimo::testing::opcjeBazyGlownej()};
    db::testing::TempDatabase firma;
    db::Connection m{glowna.connect()};
    db::Connection f{firma.connect()};
};

// What a partner declaration screen's Qt test holds. A test class derives
// from QObject first, then from this: przygotujGlobalne() in its init(),
// zalozBazy() when the test wants them, zwolnijBazy() in its cleanup().
class EkranWspolnika
{
protected:
    // The period to be put back, no messages yet, the operator JAN.
    void przygotujGlobalne()
    {
        m_okres = okres;
        okna = {};
        login_operatora = QStringLiteral("JAN");
    }
    void zalozBazy(const QString &nazwaFirmy)
    {
        bazy = std::make_unique<BazyWspolnika>(nazwaFirmy, okna);
        m = &bazy->m;
        f = &bazy->f;
    }
    void zwolnijBazy()
    {
        m = f = nullptr;
        bazy.reset();
        okres = m_okres;
    }

    std::unique_ptr<BazyWspolnika> bazy;
    db::Connection *m = nullptr, *f = nullptr;
    vimo::testing::OknaTestowe okna;
    rokres m_okres;
    int idwsp = 0;
};

} // namespace vimo::testy
