#pragma once
// The firm of the whole-filing tests: a firm database after the structure
// pass with the seed rows of a new firm, a data module on it, sales and
// purchases posted through the book's posting service as the entry forms
// post them, and the VAT-7 of a period computed from the registers and
// saved as its screen saves it. A test derives its month's documents and
// what its filing carries beside the amounts.

#include <dokumenty.h>
#include <ksiegowanie.h>
#include <okna_testowe.h>
#include <tdm.h>

#include <vimo/db/connection.h>
#include <vimo/db/testing/tempdatabase.h>

#include <functional>
#include <string>

namespace vimo::vat7 {
struct ZapisV7;
}

namespace vimo::testing {

// A receipt of the e-declaration gateway as its stand-in hands it back:
// reference `ref`, the logical structure `struktura`, received on `dzien`
// ("2019-12-20") for the firm of the tests (NIP 5260250274, office 1471).
// With `ref` "{NumerReferencyjny}" the stand-in puts in the number asked for;
// `zNumerem` gives the receipt as it then arrives. A receipt proves a send
// only when it arrived no earlier than the day before: one for a send made
// by the test is received `dzisiaj()`.
std::string upoTestowe(const char *ref, const char *struktura, const std::string &dzien, const char *kodFormularza);
std::string dzisiaj();
std::string zNumerem(std::string upo, const std::string &ref);

class FirmaWysylki
{
public:
    // `idFirmy` names the working folders; the firm is a company with the
    // NIP 526-025-02-74 at the office 1471. A test that changes `firma`
    // hands it to the data module again (`dm.firma = firma`).
    explicit FirmaWysylki(int idFirmy);
    ~FirmaWysylki();
    FirmaWysylki(const FirmaWysylki &) = delete;
    FirmaWysylki &operator=(const FirmaWysylki &) = delete;

    // A domestic-rate sale on the 10th of the month at 23% of `netto` (and
    // intra-community supplies `wue`), into the register `war_rej`.
    void sprzedaz(int rok, int mc, const char *dowod, const char *netto, ksiega::Kontrahent k,
                  ksiega::Znaczniki z = {}, int war_rej = 0, const char *wue = "0");
    // A sale on the 10th of the month whose amounts `kwoty` fills as the
    // form's boxes hold them (rates A, B, C are 23, 8 and 5 %).
    void sprzedaz(int rok, int mc, const char *dowod, ksiega::Kontrahent k,
                  const std::function<void(ksiega::Sprzedaz &)> &kwoty, ksiega::Znaczniki z = {}, int war_rej = 0);
    // The same sale, its outcome handed back unchecked (a refusal is a
    // test's to look at).
    ksiega::Wynik sprobujSprzedaz(int rok, int mc, const char *dowod, const char *netto, ksiega::Kontrahent k);
    // A purchase from the wholesaler on the 14th of the month.
    void zakup(int rok, int mc, const char *dowod, const char *netto, const char *vat, ksiega::Znaczniki z = {});
    // A multi-line purchase from `k` on `dzien` (book, VAT and purchase
    // date alike), its amounts, currency and flags filled by `kwoty`.
    void zakup(TDate dzien, const char *dowod, ksiega::Kontrahent k, const std::function<void(ksiega::ZakupMix &)> &kwoty,
               ksiega::Znaczniki z = {});

    // The VAT-7 of the period prepared as "Edycja [F4]" prepares it (the
    // registers, the excess carried over, the bad-debt rows) and saved as
    // its screen saves it, after `uzupelnij` has added what the filing carries
    // beside the amounts; the row's id, 0 when the save failed (the cause
    // is given as a warning).
    int zapiszVat7(int rok, int za_okres, bool mies, const std::function<void(vat7::ZapisV7 &)> &uzupelnij = {});

    db::testing::TempDatabase baza;
    db::Connection f;
    NagraneOkna okna;
    Tdm dm;
    raktywna_ksiega ksiega;
    rdanefirmy firma;
};

} // namespace vimo::testing
