/*
 * Builds a seeded company database for the asset tests and ties the fixture's dm to it for the
 * fixture's lifetime.
 */
#include "baza_srodkow.h"

#include "struktura_upgrade.h"

#include <globalne_testowe.h>

#include <stdexcept>

namespace vimo::testy {

void zbudujFirme(db::Connection &f)
{
    if (!sprawdzStrukture(f, tabeleBazyFirmy(), "/dev/null"))
        throw std::runtime_error("structure pass failed");
    db::Transaction t(f);
    Tdm::zasiej_baze_firmy(t, QStringLiteral("Firma testowa"));
    t.commit();
}

namespace {

db::testing::TempDatabase::Options opcje()
{
    db::testing::TempDatabase::Options o;
    // Names the template that prepare fills through zbudujFirme.
    o.templateKey = "firma-srodkow";
    o.prepare = [](const db::ConnectParams &p) {
        db::Connection c(p);
        c.open();
        zbudujFirme(c);
    };
    return o;
}

} // namespace

FirmaSrodkow::FirmaSrodkow() : baza(opcje()), f(baza.connect())
{
    vimo::testing::ustawGlobalneLogowania(baza);
    dm.FBCONNf = &f;
    dm.ustawOkna(&okna);
    // Tests post to the book with the lowest id.
    ksiega = raktywna_ksiega{f.queryValue("SELECT MIN(id) FROM ksiegi").toInt(), 0, QStringLiteral("Księga")};
}

FirmaSrodkow::~FirmaSrodkow()
{
    // Runs before the members are destroyed, so dm is not left pointing at a closed connection.
    dm.ustawOkna(nullptr);
    dm.FBCONNf = nullptr;
}

} // namespace vimo::testy
