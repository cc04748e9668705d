#pragma once

#include <struktura.h>
#include <struktura_upgrade.h>

#include <vimo/db/testing/tempdatabase.h>

#include <stdexcept>

namespace vimo::testing {

// A main database as the start-up's structure check leaves it. The check
// runs once per process on a template; each test gets a copy of it.
inline db::testing::TempDatabase::Options opcjeBazyGlownej()
{
    db::testing::TempDatabase::Options o;
    o.templateKey = "baza-glowna";
    o.prepare = [](const db::ConnectParams &p) {
        db::ConnectParams upgrade = p;
        upgrade.serverCharSet = "NONE"; // as the start-up's upgrade connection
        db::Connection c(upgrade);
        c.open();
        if (!sprawdzStrukture(c, tabeleBazyGlownej(), "/dev/null"))
            throw std::runtime_error("the structure check of the test main database failed");
    };
    return o;
}

} // namespace vimo::testing
