#pragma once

#include <struktura.h>
#include <struktura_upgrade.h>
#include <tdm.h>

#include <vimo/db/testing/tempdatabase.h>

#include <span>
#include <stdexcept>

namespace vimo::testing {

// The structure pass over a template database, through a connection like
// the start-up's upgrade connection; its log goes nowhere.
inline void sprawdzStruktureTestowa(const db::ConnectParams &p,
                                    std::span<const TabelaDef> tabele, const char *blad)
{
    db::ConnectParams upgrade = p;
    upgrade.serverCharSet = "NONE";
    db::Connection c(upgrade);
    c.open();
    if (!sprawdzStrukture(c, tabele, "/dev/null"))
        throw std::runtime_error(blad);
}

// A main database as the start-up's structure check leaves it. The check
// runs once per process on a template; each test gets a copy of it.
inline db::testing::TempDatabase::Options opcjeBazyGlownej()
{
    db::testing::TempDatabase::Options o;
    o.templateKey = "baza-glowna";
    o.prepare = [](const db::ConnectParams &p) {
        sprawdzStruktureTestowa(p, tabeleBazyGlownej(),
                                "the structure check of the test main database failed");
    };
    return o;
}

// A firm database as the program makes it: the structure pass over every
// firm table and, with a name, the seed rows of a new firm. The pass runs
// once per process on a template (about a second each time under load);
// each test gets a copy of it.
inline db::testing::TempDatabase::Options opcjeBazyFirmy(const QString &nazwaFirmy = {})
{
    db::testing::TempDatabase::Options o;
    o.templateKey = nazwaFirmy.isEmpty() ? std::string("baza-firmy")
                                         : "baza-firmy-" + nazwaFirmy.toStdString();
    o.prepare = [nazwaFirmy](const db::ConnectParams &p) {
        sprawdzStruktureTestowa(p, tabeleBazyFirmy(),
                                "the structure pass of the test firm database failed");
        if (nazwaFirmy.isEmpty())
            return;
        db::ConnectParams utf8 = p;
        utf8.serverCharSet = "UTF8";
        db::Connection f(utf8);
        f.open();
        db::Transaction t(f);
        Tdm::zasiej_baze_firmy(t, nazwaFirmy);
        t.commit();
    };
    return o;
}

} // namespace vimo::testing
