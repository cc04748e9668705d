#pragma once

#include <struktura.h>
#include <struktura_upgrade.h>
#include <tdm.h>

#include <vimo/db/testing/tempdatabase.h>

#include <filesystem>
#include <functional>
#include <span>
#include <string>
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
// each test gets a copy of it. A named firm's template is a copy of the
// tables' one with its seed rows: what a new firm's first opening makes of
// the tables' copy that OknoGlowneTestowe::nowaFirma gives it.
inline db::testing::TempDatabase::Options opcjeBazyFirmy(const QString &nazwaFirmy = {})
{
    db::testing::TempDatabase::Options o;
    if (nazwaFirmy.isEmpty()) {
        o.templateKey = "baza-firmy";
        o.prepare = [](const db::ConnectParams &p) {
            sprawdzStruktureTestowa(p, tabeleBazyFirmy(), "the structure pass of the test firm database failed");
        };
        return o;
    }
    // (the name's hash too: a shared template's file name keeps only its
    // letters and digits of ASCII)
    const std::string nazwa = nazwaFirmy.toStdString();
    o.templateKey = "baza-firmy-" + nazwa + "-" + std::to_string(std::hash<std::string>{}(nazwa));
    // Taken here, not in `prepare`: a template is made under the lock of the
    // process's templates.
    static const db::testing::TempDatabase tabele(opcjeBazyFirmy());
    o.prepare = [nazwaFirmy, wzor = tabele.path()](const db::ConnectParams &p) {
        std::filesystem::copy_file(wzor, p.database, std::filesystem::copy_options::overwrite_existing);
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
