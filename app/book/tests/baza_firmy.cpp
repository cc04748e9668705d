/*
 * Builds the firm database the tests run on and ties a data module to it: the structure pass over
 * the firm tables comes first, then the seed rows in one transaction. The fixture lends its
 * connection and window recorder to `dm` by pointer and takes both back at the end.
 */
#include "baza_firmy.h"

#include "struktura_upgrade.h"

#include <globalne_testowe.h>

namespace vimo::testy {

void zbudujBazeFirmy(db::Connection &polaczenie, const std::string &plikLogu)
{
    if (!sprawdzStrukture(polaczenie, tabeleBazyFirmy(), plikLogu))
        throw std::runtime_error("structure pass failed");
    db::Transaction t(polaczenie);
    Tdm::zasiej_baze_firmy(t, QStringLiteral("Firma testowa"));
    t.commit();
}

BazaFirmyTest::BazaFirmyTest() : f(baza.connect())
{
    vimo::testing::ustawGlobalneLogowania(baza);
    dm.FBCONNf = &f;
    dm.ustawOkna(&okna);
    ksiega.id_ks = f.queryValue("SELECT MIN(id) FROM ksiegi").toInt();
}

BazaFirmyTest::~BazaFirmyTest()
{
    dm.ustawOkna(nullptr);
    dm.FBCONNf = nullptr;
}

int64_t BazaFirmyTest::ile(const std::string &sql, const db::Params &p)
{
    return f.queryValue(sql, p).toInt64();
}

Money BazaFirmyTest::kwota(const std::string &sql, const db::Params &p)
{
    return f.queryValue(sql, p).toMoney();
}

} // namespace vimo::testy
