/*
 * Builds, in memory and then on disk, the folder of an old installation for tests to migrate. The
 * constructor gives each table its fields and code page and puts in one firm and its owner; a test
 * adds further records through the public table members. Nothing reaches the disk until zapisz()
 * is called, which creates the folders and writes the tables under the file names of the old
 * layout. The firm number and the year given to the constructor decide the folder and file names,
 * so they have to agree with what the test asks the migration to read.
 */
#include "stare_dane.h"

#include <cstdio>
#include <filesystem>

namespace vimo::migracja::testy {

using dbf::testing::PisarzDbf;
using dbf::testing::PoleZapisu;

namespace {

// With `zKsiega` the book fields come first and the register fields follow, as in qx0; without it
// only the register fields are returned, as in rkv. A field added to the shared part therefore
// lands in both tables.
std::vector<PoleZapisu> polaRejestru(bool zKsiega)
{
    std::vector<PoleZapisu> p;
    if (zKsiega) {
        p = {{"QX", 'N', 1}, {"NR_QX", 'N', 3}, {"LP_KPR", 'N', 6}, {"DATA", 'D', 8}, {"COTO", 'N', 2},
             {"OPIS", 'C', 40}, {"UWAGI_PIT", 'C', 40}};
        for (const char *k : {"SP_WYROBY", "P_PRZYCHOD", "ZA_TOWAR", "ZA_KOSZT", "K_WYNAGR_G", "K_INNE", "K_REKLAMA"})
            p.push_back({k, 'N', 14, 2});
    }
    const std::vector<PoleZapisu> wspolne = {
        {"REJESTR", 'N', 1}, {"DATA2X", 'D', 8}, {"DOWOD", 'C', 40}, {"FIRMA", 'C', 60}, {"ADRES", 'C', 60},
        {"NIP", 'C', 15}, {"UWAGI", 'C', 40}, {"UWAGI_VAT", 'C', 40}, {"TERMIN", 'D', 8}, {"DATA_ZAPL", 'D', 8},
        {"TP_SRTRW", 'N', 1}, {"KONTO", 'N', 3}, {"REZC", 'C', 10}, {"RD", 'C', 8}};
    p.insert(p.end(), wspolne.begin(), wspolne.end());
    // Every amount is 14 wide with 2 decimals, and a DBF width counts the point, so the largest
    // value is 99999999999.99.
    for (const char *k : {"SB", "ZB", "ZAKUP_B", "S22", "Z22", "V22", "S12", "S12X", "Z12", "Z12X", "V12", "V12X",
                          "S7", "Z7", "V7", "S0", "Z0", "V0", "SZW", "SEXP", "S0UE", "S0NP", "ZZW", "NET_R1",
                          "NET_R2", "VAT_R2", "TP_NET1", "TP_NET2", "TP_NET3", "TP_VAT1", "TP_VAT2", "TP_VAT3",
                          "ZAKUP_N", "VAT", "VAT_ODL"})
        p.push_back({k, 'N', 14, 2});
    return p;
}

std::vector<PoleZapisu> polaSrodkow()
{
    std::vector<PoleZapisu> p = {{"DATA_N", 'D', 8}, {"DATA_E", 'D', 8}, {"NAZWA", 'C', 50}, {"EWID", 'C', 30},
                                 {"KLASYF", 'C', 30}, {"RACH", 'C', 30}, {"WSP", 'N', 8, 4}, {"STAWKA", 'N', 7, 3},
                                 {"DATA_SP", 'D', 8}, {"DATA_PRODA", 'D', 8}, {"REZ3", 'C', 30}, {"REZ2", 'C', 5}};
    for (const char *k : {"W_POCZ", "W_UM", "UM_1", "W_P_AKT", "W_U_AKT", "KWOTA_R", "KWOTA_M"})
        p.push_back({k, 'N', 14, 2});
    // One amount a month, with the month always in two digits: KWOTA_01 for 1, KWOTA_12 for 12.
    for (int m = 1; m <= 12; ++m) {
        char n[16];
        std::snprintf(n, sizeof n, "KWOTA_%02d", m);
        p.push_back({n, 'N', 14, 2});
    }
    return p;
}

} // namespace

// The firm folder's number is padded to two digits: 7 gives FIRMA07, 12 gives FIRMA12.
StareDane::StareDane(const std::string &folderGlowny, int nrf, int rok, CodePage strona)
    : frm({{"ID", 'N', 4}, {"NAZWA", 'C', 40}, {"RYCZ", 'N', 1}, {"REZ2", 'C', 10}}),
      us({{"NAZWA", 'C', 40}, {"REZ1", 'C', 10}}),
      rycz({{"ROK", 'C', 4}, {"WART1", 'N', 8, 4}, {"WART2", 'N', 8, 4}, {"WART3", 'N', 8, 4}, {"WART4", 'N', 8, 4},
            {"WART5", 'N', 8, 4}}),
      user({{"NAZWA_PELN", 'C', 80}, {"KGN_PODST", 'C', 14}, {"KRAJ", 'C', 20}, {"WOJEW", 'C', 30},
            {"DRUG_RODZ", 'C', 40}, {"GMINA", 'C', 40}, {"ULICA", 'C', 40}, {"NR_DOMU", 'C', 10},
            {"NR_LOKALU", 'C', 10}, {"MIEJSC", 'C', 40}, {"KOD", 'C', 10}, {"POCZTA", 'C', 40},
            {"KONTO_FRM", 'C', 40}, {"NAZWA_FRM", 'C', 50}, {"ADRES_FRM", 'C', 50}, {"DZ", 'N', 1},
            {"MG", 'N', 4}, {"NIP", 'C', 15}, {"UZYTKOWNIK", 'C', 40}, {"MIASTO", 'C', 40}}),
      wsp({{"LP", 'N', 3}, {"IMIE1", 'C', 30}, {"IMIE2", 'C', 30}, {"NAZWISKO", 'C', 40}, {"DATA", 'D', 8},
           {"UDZIAL", 'N', 8, 3}, {"NIP", 'C', 15}, {"PESEL", 'C', 11}, {"ID_US", 'N', 4}, {"KRAJ", 'C', 20},
           {"WOJEWODZTW", 'C', 30}, {"ZNAKOWA2", 'C', 40}, {"GMINA", 'C', 40}, {"ULICA", 'C', 40},
           {"NR_DOMU", 'C', 10}, {"NR_LOKALU", 'C', 10}, {"MIEJSCOWOS", 'C', 40}, {"KOD_POCZT", 'C', 10},
           {"POCZTA", 'C', 40}, {"TEL", 'C', 40}, {"KONTO_PW", 'C', 40}, {"NAZWA_PW", 'C', 50},
           {"ADRES_PW", 'C', 50}, {"LOGICZNA1", 'L', 1}, {"LOGICZNA2", 'L', 1}, {"LOGICZNA3", 'L', 1}}),
      kont({{"NAZWA", 'C', 60}, {"ADRES", 'C', 60}, {"NIP", 'C', 15}, {"REGON", 'C', 15}, {"PESEL", 'C', 15},
            {"TELEFON", 'C', 30}, {"KONTO", 'C', 40}, {"NAZ_ROZ", 'C', 100}, {"UWAGI", 'C', 100}}),
      ksi({{"LP", 'N', 3}, {"TYTUL", 'C', 20}, {"OPIS", 'C', 40}, {"ROK_BEGIN", 'N', 4}, {"ROK_END", 'N', 4}}),
      qx0(polaRejestru(true)),
      rkv(polaRejestru(false)),
      st(polaSrodkow()),
      wypo({{"DATA_NAB", 'D', 8}, {"NR_FAKT", 'C', 30}, {"NAZWA", 'C', 50}, {"CENA", 'N', 12, 2},
            {"POZ_QX", 'C', 10}, {"DATA_LIKW", 'D', 8}, {"PRZYCZYNA", 'C', 40}}),
      m_glowny(folderGlowny),
      m_firmy(folderGlowny + "/FIRMA" + (nrf < 10 ? "0" : "") + std::to_string(nrf)),
      m_rok(rok)
{
    // A table added to the class has to be listed here too, or it misses the chosen code page, and
    // in zapisz(), or it is never written.
    for (PisarzDbf *t : {&frm, &us, &rycz, &user, &wsp, &kont, &ksi, &qx0, &rkv, &st, &wypo})
        t->strona(strona);
    // ID is the unpadded number of the firm folder: firm 7 has ID 7 and lives in FIRMA07.
    frm.dodaj({{"ID", std::to_string(nrf)}, {"NAZWA", "Stara firma"}, {"RYCZ", "0"}, {"REZ2", "   "}});
    // NAZWA_PELN carries the name and the birth date in one text. The NIP passes its checksum: the
    // weighted sum is 118, and 118 mod 11 is 8, its last digit.
    user.dodaj({{"NAZWA_PELN", "Jan Kowalski 1975-03-12"}, {"NIP", "1234563218"}, {"UZYTKOWNIK", "Jan Kowalski"},
                {"MIASTO", "Łódź"}, {"DZ", "2"}, {"MG", "0"}});
}

void StareDane::zapisz() const
{
    // Creates the main folder as well, being the parent, and accepts folders that already exist.
    // It has to precede the writes, which go into both.
    std::filesystem::create_directories(m_firmy);
    char yy[8];
    // Only the KPR_ST file takes the short year: 2005 gives KPR_ST05.DBF, while the yearly book
    // keeps all four digits, QX0_2005.DBF.
    std::snprintf(yy, sizeof yy, "%02d", m_rok % 100);
    frm.zapisz(m_glowny + "/KPR_FRM.DBF");
    us.zapisz(m_glowny + "/KPR_US.DBF");
    rycz.zapisz(m_glowny + "/kpr_rycz.dbf");
    user.zapisz(m_firmy + "/USER.DBF");
    wsp.zapisz(m_firmy + "/KPR_WSP.DBF");
    kont.zapisz(m_firmy + "/KPR_KONT.DBF");
    ksi.zapisz(m_firmy + "/KPR_KSI.DBF");
    qx0.zapisz(m_firmy + "/QX0_" + std::to_string(m_rok) + ".DBF");
    rkv.zapisz(m_firmy + "/KPR_RKV.DBF");
    st.zapisz(m_firmy + "/KPR_ST" + yy + ".DBF");
    wypo.zapisz(m_firmy + "/KPR_WYPO.DBF");
}

// Fits qx0, since rkv has no book fields such as NR_QX or ZA_TOWAR. The map is returned by value,
// so a test can change single fields before adding it. Dates go in as given.
std::map<std::string, std::string> StareDane::zapis(int nr_qx, int lp, const std::string &data, int rejestr,
                                                    const std::string &data2x)
{
    // The amounts agree with each other: 100.00 net and 23.00 VAT make 123.00 gross, and the
    // book's ZA_TOWAR equals the net. `lp` also makes the document number, so 5 gives FV 5 and
    // different positions get different documents.
    return {{"QX", "1"}, {"NR_QX", std::to_string(nr_qx)}, {"LP_KPR", std::to_string(lp)}, {"DATA", data},
            {"COTO", "1"}, {"DOWOD", "FV " + std::to_string(lp)}, {"FIRMA", "Hurtownia Żbik"},
            {"ADRES", "Łódź"}, {"NIP", "5260001246"}, {"OPIS", "zakup towaru"}, {"ZA_TOWAR", "100.00"},
            {"REJESTR", std::to_string(rejestr)}, {"DATA2X", data2x}, {"ZB", "123.00"}, {"Z22", "100.00"},
            {"V22", "23.00"}};
}

} // namespace vimo::migracja::testy
