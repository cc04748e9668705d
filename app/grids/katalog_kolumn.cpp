/*
 * Turns a list code and a work period into the ordered pairs of field name and column header for a
 * grid. A static catalogue holds the entries; the first one that accepts the code supplies its
 * rows, whose conditions and periods are checked against bits worked out from the code and the
 * inputs, and then rate placeholders are filled in. A field that is to be hidden is still
 * returned, with an empty header. The two-argument ustaw_nagl works from its inputs and the
 * catalogue alone; the one-argument form first gathers the settings, the period and, for two
 * codes, the rates from the database.
 */
#include "katalog_kolumn.h"

#include <tdm.h>

#include <QStringList>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace vimo::grids {

namespace {

// When a header is given; every bit set on a row must hold.
enum Warunek : uint32_t {
    // The one bit that comes from the inputs (show_id); the others are worked out from the text of
    // the code. Combined with another bit it narrows further: STAT_POZ in "VUET" asks for kK |
    // kId, so it needs both a correction code and the setting.
    kId = 1u << 0,     // the id setting is on
    // Holds when the code has no letter J in either case. In the "V7T" entry it guards the six
    // totals from SP_NRAZEM to E_DO_PRZEN: the code "V7T" shows them, while a longer code such as
    // "V7TJ" matches the same entry by its prefix but leaves their headers empty.
    kNieJ = 1u << 1,   // the code has no "J" (VAT-7 list of JPK declarations only)
    kK = 1u << 2,      // "_K": a correction
    // Like kNieJ and kNieJpk this is a negative bit, set when the text is absent. A row can only
    // ask for bits that are set, so "must not contain" has to be a bit of its own and cannot be
    // written by leaving a positive bit out.
    kNieE = 1u << 3,   // no "_E" (section E has no triangular trade)
    // Cannot hold together with kJpkS or kJpkZ, because both of those texts contain "JPK". A row
    // that asked for kNieJpk and one of them would therefore stay on its alternative header for
    // good.
    kNieJpk = 1u << 4, // no "JPK" (imports from JPK files carry no document kind)
    kJpkS = 1u << 5,   // "JPKS"
    kJpkZ = 1u << 6,   // "JPKZ"
    // The two rows that use it, DATA2 and DATA3, do not vanish without it but change meaning
    // through their alternative: DATA2 is "D.wystaw. {10}" for a code with "-S" and "D.zakupu
    // {10}" for one without.
    kS = 1u << 7,      // "-S": the sales side
    kG = 1u << 8,      // "-G": GTU and JPK markers
    // Set on equality with the whole code, case included, unlike the text searches above. It lets
    // one entry serve "KPR" and "KPR_an": DZIEN becomes "Dzień {10}" for the second and falls back
    // to "Dzień {5}" for the first.
    kKprAn = 1u << 9,  // the code is "KPR_an"
};

// One pair of the catalogue. Periods are year * 100 + month of the work
// period, both ends included, 0 = open. A header that fails its condition
// or period becomes `inaczej` (empty: hidden). "%Vn" and "%Rn" in a header
// stand for VAT rate n and lump-sum rate n.
struct Wiersz
{
    // Field name in plain ASCII, since it is read as Latin-1. Like the other texts of a row it is
    // a bare pointer that is never freed or copied, so it has to point at a string literal, which
    // lives as long as the program.
    const char *pole;
    // UTF-8 text. A trailing part such as "{12.2}" is passed on untouched; nothing in this file
    // reads it. Rate placeholders are written with one digit, for example "Netto %V1 {12.2}".
    const char *naglowek;
    // Rows are filled by position, so a row that needs only a period still has to spell out a 0
    // here, as in {"IED", "IED {3}", 0, 202201}. Zero asks for no bit and therefore passes for
    // every code.
    uint32_t warunek = 0;
    // First period in which the header applies. With 202201 a work period of December 2021
    // (202112) is too early and January 2022 (202201) is the first that passes.
    int od = 0;
    // Last period in which the header applies. J_MPP in "REJ" has 201911 and 202112, so it is
    // shown in 202112 and empty from 202201 on. A row written with 0, 0, 0 has no bound at either
    // end and behaves like one with no numbers.
    int doo = 0;
    // Also goes through the rate substitution. It has no condition of its own, so it is taken
    // whenever the main header fails, whichever test failed: ZD_ZDNIA in "REJ" reads "Z dnia {10}"
    // up to 202112 and "Data zapł. {10}" afterwards.
    const char *inaczej = "";
};

// How an entry's code is compared: Calosc wants the whole code, Przedrostek accepts any code that
// begins with it, which leaves the rest free for modifiers such as "_K", "JPKS" or "-G". A
// whole-code entry does not accept modifiers: "REJ-S" is not served by "REJ".
enum class Dopasowanie { Calosc, Przedrostek };

// One list of the catalogue. It is an aggregate filled by position, so the order of the members is
// part of the catalogue's notation: a new member belongs at the end with a default, or the entries
// below would be read wrongly. An entry that needs `kod2` must also write `ukryte` first.
struct Wpis
{
    // Compared with case respected. An entry of the prefix kind would also catch longer codes that
    // have an entry of their own further down, so a more specific code must stand before it.
    const char *kod;
    Dopasowanie dopasowanie;
    // The order of the rows is the order of the returned pairs. The period and the conditions
    // change only the header text and never drop or move a row.
    std::vector<Wiersz> wiersze;
    // Fields whose header is always empty, separated by blanks; they follow the rows.
    const char *ukryte = "";
    // Compared in full and only for Calosc entries; a prefix entry returns before looking at it.
    // Null means there is none, and it is tested before a string is made from it.
    const char *kod2 = nullptr; // a second whole code served by the same entry
};

// The catalogue in the order the codes are matched.
const std::vector<Wpis> &katalog()
{
    // Built on the first call and kept until the program ends, so the reference handed out, and
    // the entries reached through it, stay valid for every caller. The language makes this first
    // construction happen once even when several threads arrive together, and the const keeps
    // later callers from altering shared data.
    static const std::vector<Wpis> k = {
        {"LOG", Dopasowanie::Calosc, {
            {"LOGIN", "Login"},
            {"USERNAME", "Nazwisko"},
            {"ID", "Id", kId},
            {"SKASOWANY", "Skasowany"},
        }, "UPRAWNIENIA HASLO"},
        {"OPS", Dopasowanie::Calosc, {
            {"OPIS", "Opis"},
            {"ID", "Id", kId},
            {"DOTYCZY", "Dot.zdarzeń"},
            {"FIRMY", "Dot.firm"},
            {"PRIORYTET", "Priorytet"},
        }, "FIRMA"},
        {"ZDR", Dopasowanie::Calosc, {
            {"OPIS", "Opis {40}"},
            {"ID", "Id", kId},
            {"MC", "Mc {2}"},
            {"ID_WSP", "Id_wsp", kId},
            {"PRZ_K", "Przychód {11.2}"},
            {"KOSZ_K", "Koszty {11.2}"},
            {"REMANENT", "Inne {11.2}"},
            {"UBEZP_SPOL", "Ubezp.Społ. {11.2}"},
            {"ZDROWOTNE", "Zdrowotne {11.2}"},
            {"KTO", "Kto"},
            {"KIEDY", "Kiedy {19}"},
            {"MIESIAC", "Miesiąc {11}"},
            {"PODSTAWA", "Podstawa≥0 {11.2}"},
        }, "ROK VERPITA TYP"},
        {"ZDR2", Dopasowanie::Calosc, {
            {"OPIS", "Opis {40}"},
            {"ID", "Id", kId},
            {"MC", "Mc {2}"},
            {"ID_WSP", "Id_wsp", kId},
            {"PRZ_K1", "Przychód a {11.2}"},
            {"KOSZ_K1", "Koszty a {11.2}"},
            {"INNY_KOSZT1", "In.koszty a {11.2}"},
            {"UBEZP_SPOL1", "Ub.Społ.a {11.2}"},
            {"ZDROWOTNE", "Zdrowotne {11.2}"},
            {"KTO", "Kto"},
            {"KIEDY", "Kiedy {19}"},
            {"MIESIAC", "Miesiąc {11}"},
            {"PODSTAWA", "Podstawa≥0 {11.2}"},
            {"PRZ_K2", "Przychód p {11.2}"},
            {"KOSZ_K2", "Koszty p {11.2}"},
            {"INNY_KOSZT2", "In.koszty p {11.2}"},
            {"UBEZP_SPOL2", "Ub.Społ.p {11.2}"},
            {"INNY_PRZYCHOD1", "Inne prz. a {11.2}"},
            {"INNY_PRZYCHOD2", "Inne prz. p {11.2}"},
        }, "ROK VERPITA TYP"},
        {"ZDR3", Dopasowanie::Calosc, {
            {"OPIS", "Opis {40}"},
            {"ID", "Id", kId},
            {"MC", "Mc {2}"},
            {"ID_WSP", "Id_wsp", kId},
            {"PRZ_K1", "Przychód narast. {16.2}"},
            {"KOSZ_K1", "Koszty narast. {14.2}"},
            {"INNY_KOSZT1", "In.koszty nar. {14.2}"},
            {"UBEZP_SPOL1", "Ub.Społ.nar. {12.2}"},
            {"ZDROWOTNE", "Zdrowotne {11.2}"},
            {"KTO", "Kto"},
            {"KIEDY", "Kiedy {19}"},
            {"MIESIAC", "Miesiąc {11}"},
            {"PODSTAWA", "Podstawa≥0 {11.2}"},
            {"INNY_PRZYCHOD1", "Inne prz. n. {12.2}"},
        }, "ROK VERPITA TYP PRZ_K2 KOSZ_K2 INNY_KOSZT2 UBEZP_SPOL2 INNY_PRZYCHOD2"},
        {"FIRMY", Dopasowanie::Calosc, {
            {"NAZWA", "Nazwa"},
            {"ID", "Nr firmy {8}"},
            {"NUMER", "Stary Nr {8}"},
            {"NIP", "NIP"},
            {"AKTYWNA", "Aktywna"},
        }, "ZYWY KOMP OPERATOR UKRYTA"},
        {"FMA", Dopasowanie::Calosc, {
            {"NAZWA_F", "Nazwa firmy / Nazwisko i imię"},
            {"ID", "Id", kId},
            {"OD_ROKU", "Obowiązuje od"},
            {"TYP_F", "Rodzaj podatnika"},
            {"ROZL_PIT", "Rozliczenie PIT"},
        }, "OSF RYCZALT MP VAT3 NAZWA IMIE NAZWISKO REGON ID_US KRAJ WOJ POWIAT GMINA ULICA NR_D NR_L MIASTO "
           "KOD_P POCZTA TEL1 KONTO NAZWA_B ADRES_B ODROKU OD_R DATA_UR VUE_3 V27_3 EMAIL MIKRORACH"},
        {"WSP", Dopasowanie::Calosc, {
            {"NAZWISKO", "Nazwisko"},
            {"ID", "Ident. {8}", kId},
            {"IMIE", "Imię"},
            {"DATA_UR", "Data ur."},
            {"UDZIAL", "Udział [%]"},
            {"ID_US", "Ident.US"},
            {"KRAJ", "Kraj"},
            {"WOJ", "Województwo"},
            {"POWIAT", "Powiat"},
            {"GMINA", "Gmina"},
            {"ULICA", "Ulica"},
            {"NR_D", "Nr domu"},
            {"NR_L", "Nr lok."},
            {"MIASTO", "Miejscowość"},
            {"KOD_P", "Kod poczt."},
            {"POCZTA", "Poczta"},
            {"KONTO", "Konto"},
            {"NAZWA_B", "Nazwa na przelew"},
            {"ADRES_B", "Adres na przelew"},
            {"LP_MIGR", "Lp.migr. {8}", kId},
        }, "IMIE2 PESEL TEL1 SKASOWANY KTO KIEDY MIKRORACH"},
        {"URZ_SK", Dopasowanie::Calosc, {
            {"NAZWA", "Nazwa"},
            {"ID", "Id", kId},
            {"ADRES", "Adres"},
            {"KONTO", "Nr konta VAT"},
            {"NR_IDENT", "Ident.US"},
            {"KONTO_PIT", "Nr konta PIT"},
        }},
        {"KONTR", Dopasowanie::Calosc, {
            {"NAZWA", "Nazwa {30}"},
            {"ID", "Id", kId},
            {"ADRES", "Adres {30}"},
            {"LOGO", "Logo {15}"},
            {"TEL1", "Tel. {30}"},
            {"NAZWA_PELNA", "Nazwa c.d. {30}"},
            {"ADRES_PELNY", "Adres c.d. {30}"},
            {"UWAGI", "Uwagi {30}"},
            {"OPIS", "Opis zd. gosp. {30}"},
            {"KONTO", "Konto {40}"},
            {"DEF_NR", "Domyślny nr dok. {40}"},
            {"EMAIL", "eMail {50}"},
        }},
        {"KSG", Dopasowanie::Calosc, {
            {"NAZWA", "Nazwa"},
            {"ID", "Nr Ident. {8}"},
            {"OD_ROKU", "Od roku"},
            {"DO_ROKU", "Do roku"},
            {"NR_BAZOWY", "Nr bazowy"},
        }, "SKASOWANY"},
        // The book and the older book analysis differ only in the day column.
        {"KPR", Dopasowanie::Calosc, {
            {"LP_KPR", "Lp. {5}"},
            {"DZIEN", "Dzień {10}", kKprAn, 0, 0, "Dzień {5}"},
            {"DOWOD", "Nr dowodu {40}"},
            {"FIRMA", "Firma {50}"},
            {"ADRES", "Adres {50}"},
            {"OPIS", "Opis zdarzenia {30}"},
            {"SPRZEDAZ", "Sprzedaż {14.2}"},
            {"PRZYCHOD", "Przych.pozost. {14.2}"},
            {"RAZEM_PRZ", "Razem przych. {14.2}"},
            {"ZAKUP", "Zakup {14.2}"},
            {"K_UBOCZNY", "Koszty ub. {14.2}"},
            {"K_WYNAGR", "Wynagrodzenia {14.2}"},
            {"K_INNE", "Pozost.wydatki {14.2}"},
            {"K_RAZEM", "Razem wydatki {14.2}"},
            {"PUSTA", "[pusta] {14.2}"},
            {"UWAGI", "Uwagi {30}"},
            {"UWAGI_PIT", "Uwagi PIT {30}"},
            {"TERMIN", "Termin {10}"},
            {"DATA_ZAPL", "Zapłacono {10}"},
            {"ID", "Id {8}", kId},
            {"W_REJ", "Rej.VAT {14}"},
            {"DATA_KPR", "Data {10}", kId},
            {"MIESIAC", "Miesiąc {13}"},
            {"D30", "D30 {5}"},
            {"W_REJ1", "Rej.VAT 1 {10}"},
            {"W_REJ2", "Rej.VAT 2 {10}"},
            {"SKORYGOWANO", "Skorygowano {20}"},
            {"OPIS_BIR", "Koszty B+R opis {20}", 0, 201601},
            {"ULGA_BIR", "K. B+R kwota {14.2}", 0, 201601},
            {"MCA", "M-c {3}"},
        }, "NR_KPR COTO ZD_NR ZD_KO ZD_ZA ZD_PR MC SKASOWANY PIT_PROC_ODL", "KPR_an"},
        {"KPR_k", Dopasowanie::Calosc, {
            {"LP_KPR", "Lp./rok {12}"},
            {"DZIEN", "Dzień {5}"},
            {"DOWOD", "Nr dowodu {30}"},
            {"OPIS", "Opis zdarzenia {30}"},
            {"K_INNE", "Kwota korekty {14.2}"},
            {"UWAGI", "Uwagi {30}"},
            {"UWAGI_PIT", "Uwagi PIT {30}"},
            {"ID", "Id {8}", kId},
            {"DATA_KPR", "Data {10}"},
            {"KOMENTARZ", "Komentarz"},
        }, "FIRMA ADRES NR_KPR COTO SKASOWANY"},
        {"RYCZ", Dopasowanie::Calosc, {
            {"LP_RYCZ", "Nr. {5}"},
            {"DATA_RYCZ", "Data {10}"},
            {"DOWOD", "Nr dowodu {40}"},
            {"SPRZEDAZ_1", "Przychód %R1 {14.2}"},
            {"SPRZEDAZ_2", "Przychód %R2 {14.2}"},
            {"SPRZEDAZ_3", "Przychód %R3 {14.2}"},
            {"SPRZEDAZ_4", "Przychód %R4 {14.2}"},
            {"SPRZEDAZ_5", "Przychód %R5 {14.2}"},
            {"UWAGI", "Uwagi {30}"},
            {"ID", "Id {8}", kId},
            {"RAZEM", "Ogółem {14.2}"},
            {"INNE", "Przychód inny {14.2}"},
            {"W_REJ", "Rej.VAT {10}"},
            {"SPRZEDAZ_6", "Przychód %R6 {14.2}"},
            {"SPRZEDAZ_7", "Przychód %R7 {14.2}"},
            {"MIESIAC", "Miesiąc {13}"},
        }, "FIRMA ADRES NIP UWAGI_RYCZ TERMIN DATA_ZAPL NR_KPR SKASOWANY STAWKA_A STAWKA_B STAWKA_C STAWKA_D "
           "STAWKA_E STAWKA_F STAWKA_G MC"},
        {"REJ", Dopasowanie::Calosc, {
            {"LP_REJ", "Lp. {5}"},
            {"DATA_REJ", "Data {10}"},
            {"DOWOD", "Nr dowodu {40}"},
            {"FIRMA", "Firma {40}"},
            {"ADRES", "Adres {40}"},
            {"NIP", "NIP {13}"},
            {"WART_BR", "Brutto {12.2}"},
            {"W_KPR", "W KPR {8}"},
            {"UWAGI", "Uwagi {30}"},
            {"UWAGI_VAT", "Uwagi VAT {30}"},
            {"TERMIN", "Termin {10}"},
            {"DATA_ZAPL", "Zapłacono {10}"},
            {"ID", "Id {7}", kId},
            {"TYP_REJ", "Typ {5}", kId},
            {"NETTO_A", "Netto %V1 {12.2}"},
            {"VAT_A", "VAT %V1 {12.2}"},
            {"NETTO_B", "Netto %V2 {12.2}"},
            {"VAT_B", "VAT %V2 {12.2}"},
            {"NETTO_C", "Netto %V3 {12.2}"},
            {"VAT_C", "VAT %V3 {12.2}"},
            {"NETTO_V0", "Netto 0% {12.2}"},
            {"ART129", "Art.129 {7}"},
            {"NETTO_VZW", "Zwolniona {12.2}"},
            {"NETTO_VEXP", "Export {12.2}"},
            {"NETTO_VWUE", "Wewnątrzwsp. {12.2}"},
            {"NETTO_VPJN", "Podat.j.nab. {12.2}"},
            {"NETTO_VPTK", "Poza ter.kr. {12.2}"},
            {"ART100", "Art.100 {7}"},
            {"NETTO_VNOV", "Nie podlega {12.2}"},
            {"VAT_V0", "VAT 0% {12.2}"},
            {"NETTO_KOSZT", "Netto  {12.2}"},
            {"VAT_KOSZT", "VAT  {12.2}"},
            {"ODLICZ_VAT", "Obrót {8}"},
            {"SNETTO", "Netto  {12.2}"},
            {"SVAT", "VAT  {12.2}"},
            {"NET_UE", "Net. UE {12.2}"},
            {"VAT_UE", "VAT UE {12.2}"},
            {"NET_IT", "Net.imp.tow. {12.2}"},
            {"VAT_IT", "VAT imp.tow. {12.2}"},
            {"NET_IU", "Net.imp.usł. {12.2}"},
            {"VAT_IU", "VAT imp.usł. {12.2}"},
            {"ART28B", "Art.28b {7}"},
            {"NET_TP", "N.p.nab.(5) {12.2}"},
            {"VAT_TP", "VAT nab.(5) {12.2}"},
            {"VAT_NODL", "VAT nie odl. {12.2}"},
            {"ST", "Śr.trw. {7}"},
            {"D150", "d150 {5}"},
            {"ZD_ZDNIA", "Z dnia {10}", 0, 0, 202112, "Data zapł. {10}"},
            {"ZD_TERM", "Z term. do {10}"},
            {"W_RYCZ", "W ewid. {8}"},
            {"NET_RC", "N.p.nab.7i8 {13.2}"},
            {"VAT_RC", "VAT nab.7i8 {13.2}"},
            {"ART17UST1", "Ust.1"},
            {"VAT_DOODL", "VAT do odl. {12.2}"},
            {"TR3STR", "Tr.3str {7}"},
            {"OPIS_P", "Opis podatku VAT {60}"},
            {"VAT_S", "VAT należny {12.2}"},
            {"VAT_Z", "VAT nalicz. {12.2}"},
            {"VAT_I", "VAT inny {12.2}"},
            {"RD", "Rd {5}", kId},
            {"DATA_REJ_2", "Data należ {10}"},
            {"DATA_SPRZ", "D.sprzed. {10}"},
            {"DATA_WYST", "D.wyst. {10}"},
            {"DATA_ZAKU", "D.zakupu {10}"},
            {"DATA_WPLY", "D.wpływu {10}"},
            {"J_MPP", "MPP {3}", 0, 201911, 202112},
            {"GTU_01", "GTU_01  ", 0, 0, 0},
            {"GTU_02", "GTU_02  ", 0, 0, 0},
            {"GTU_03", "GTU_03  ", 0, 0, 0},
            {"GTU_04", "GTU_04  ", 0, 0, 0},
            {"GTU_05", "GTU_05  ", 0, 0, 0},
            {"GTU_06", "GTU_06  ", 0, 0, 0},
            {"GTU_07", "GTU_07  ", 0, 0, 0},
            {"GTU_08", "GTU_08  ", 0, 0, 0},
            {"GTU_09", "GTU_09  ", 0, 0, 0},
            {"GTU_10", "GTU_10  ", 0, 0, 0},
            {"GTU_11", "GTU_11  ", 0, 0, 0},
            {"GTU_12", "GTU_12  ", 0, 0, 0},
            {"GTU_13", "GTU_13  ", 0, 0, 0},
            {"SW", "SW  ", 0, 0, 202112},
            {"EE", "EE  ", 0, 0, 202112},
            {"TP", "TP  ", 0, 0, 0},
            {"TT_WNT", "TT_WNT  ", 0, 0, 0},
            {"TT_D", "TT_D  ", 0, 0, 0},
            {"MR_T", "MR_T  ", 0, 0, 0},
            {"MR_UZ", "MR_UZ  ", 0, 0, 0},
            {"I_42", "I_42  ", 0, 0, 0},
            {"I_63", "I_63  ", 0, 0, 0},
            {"B_SPV", "B_SPV  ", 0, 0, 0},
            {"B_SPV_DOSTAWA", "B_SPV_DOSTAWA  ", 0, 0, 0},
            {"B_MPV_PROWIZJA", "B_MPV_PROWIZJA  ", 0, 0, 0},
            {"MPP", "MPP  "},
            {"RO", "RO  ", 0, 0, 0},
            {"WEW", "WEW  ", 0, 0, 0},
            {"FP", "FP  ", 0, 0, 0},
            {"MK", "MK  ", 0, 0, 0},
            {"VAT_RR", "VAT_RR  ", 0, 0, 0},
            {"IMP", "IMP  ", 0, 0, 0},
            {"KOR", "KOR  ", 0, 0, 0},            {"ZAK_VAT_MARZA", "Zak.Marża {12.2}"},
            {"SP_VAT_MARZA", "Sp.Marża {12.2}"},
            {"NETTO_DOODL", "Net do odl. {12.2}"},
            {"NETTO_NODL", "Net nie odl. {12.2}"},
            {"WSTO_EE", "WSTO_EE {7}", 0, 202201},
            {"IED", "IED {3}", 0, 202201},
        }, "SV_A SV_B SV_C ODL_VAT VAT_PROC_ODL ZD_NR"},
        {"REJ_X", Dopasowanie::Calosc, {
            {"LP_REJ", "Lp. {5}"},
            {"DATA_REJ", "Data {10}"},
            {"DOWOD", "Nr dowodu {40}"},
            {"FIRMA", "Firma {40}"},
            {"ADRES", "Adres {40}"},
            {"NIP", "NIP {13}"},
            {"WART_BR", "Brutto {12.2}"},
            {"UWAGI", "Uwagi {30}"},
            {"UWAGI_VAT", "Uwagi VAT {30}"},
            {"TERMIN", "Termin {10}"},
            {"DATA_ZAPL", "Zapłacono {10}"},
            {"TYP_REJ", "Typ {5}", kId},
            {"NETTO_A", "Netto A {12.2}"},
            {"VAT_A", "VAT A {12.2}"},
            {"SV_A", "SvA"},
            {"NETTO_B", "Netto B {12.2}"},
            {"VAT_B", "VAT B {12.2}"},
            {"SV_B", "SvB"},
            {"NETTO_C", "Netto C {12.2}"},
            {"VAT_C", "VAT C {12.2}"},
            {"SV_C", "SvC"},
            {"NETTO_V0", "Netto 0% {12.2}"},
            {"ART129", "Art.129 {7}"},
            {"NETTO_VZW", "Zwolniona {12.2}"},
            {"NETTO_VEXP", "Export {12.2}"},
            {"NETTO_VWUE", "Wewnątrzwsp. {12.2}"},
            {"NETTO_VPJN", "Podat.j.nab. {12.2}"},
            {"NETTO_VPTK", "Poza ter.kr. {12.2}"},
            {"ART100", "Art.100 {7}"},
            {"NETTO_VNOV", "Nie podlega {12.2}"},
            {"VAT_V0", "VAT 0% {12.2}"},
            {"NETTO_KOSZT", "Netto  {12.2}"},
            {"VAT_KOSZT", "VAT  {12.2}"},
            {"ODLICZ_VAT", "Obrót {8}"},
            {"SNETTO", "Netto  {12.2}"},
            {"SVAT", "VAT  {12.2}"},
            {"NET_UE", "Net. UE {12.2}"},
            {"VAT_UE", "VAT UE {12.2}"},
            {"NET_IT", "Net.imp.tow. {12.2}"},
            {"VAT_IT", "VAT imp.tow. {12.2}"},
            {"NET_IU", "Net.imp.usł. {12.2}"},
            {"VAT_IU", "VAT imp.usł. {12.2}"},
            {"ART28B", "Art.28b {7}"},
            {"NET_TP", "N.p.nab.(5) {12.2}"},
            {"VAT_TP", "VAT nab.(5) {12.2}"},
            {"VAT_NODL", "VAT nie odl. {12.2}"},
            {"ST", "Śr.trw. {7}"},
            {"D150", "d150 {5}"},
            {"ZD_ZDNIA", "Z dnia {10}", 0, 0, 202112, "Data zapł. {10}"},
            {"ZD_TERM", "Termin pł. {10}"},
            {"W_RYCZ", "W ewid. {8}"},
            {"NET_RC", "N.p.nab.7i8 {13.2}"},
            {"VAT_RC", "VAT nab.7i8 {13.2}"},
            {"ART17UST1", "Ust.1"},
            {"VAT_DOODL", "VAT do odl. {12.2}"},
            {"TR3STR", "Tr.3str {7}"},
            {"OPIS_P", "Opis podatku VAT {60}"},
            {"VAT_S", "VAT należny {12.2}"},
            {"VAT_Z", "VAT nalicz. {12.2}"},
            {"VAT_I", "VAT inny {12.2}"},
            {"RD", "Rd {5}", kId},
            {"DATA_REJ_2", "Data należ {10}"},
            {"NETTO_D", "Netto D {12.2}"},
            {"VAT_D", "VAT D {12.2}"},
            {"SV_D", "SvD"},
            {"NETTO_E", "Netto E {12.2}"},
            {"VAT_E", "VAT E {12.2}"},
            {"SV_E", "SvE"},
            {"NETTO_VPJN8", "Pod.j.nab.8 {12.2}"},
            {"DATA_SPRZ", "D.sprz. {10}"},
            {"DATA_WYST", "D.wyst. {10}"},
            {"DATA_ZAKU", "D.zakupu {10}"},
            {"DATA_WPLY", "D.wpływu {10}"},
        }, "W_KPR ID ODL_VAT VAT_PROC_ODL"},
        {"P5T", Dopasowanie::Calosc, {
            {"CEL_TEXT", "Cel"},
            {"STATUS_TEXT", "Status {8}"},
            {"ID", "Id", kId},
            {"KTO", "Kto", kId},
            {"KIEDY", "Data zapisania"},
            {"OPIS", "Opis"},
            {"PRZ_K", "Przych.wg ks {12.2}"},
            {"KOSZ_K", "Koszty wg ks {12.2}"},
            {"DOCH_K", "Dochód wg ks {12.2}"},
            {"STR_K", "Strata wg ks {12.2}"},
            {"PRZ_S", "Przych.RAZEM {12.2}"},
            {"KOSZ_S", "Koszty RAZEM {12.2}"},
            {"DOCH_S", "Dochód RAZEM {12.2}"},
            {"STR_S", "Strata RAZEM {12.2}"},
            {"ZUS", "Ubezp. społ. {12.2}"},
            {"PODSTAWA", "Podstawa {12.2}"},
            {"PODAT", "Podat. podst {12.2}"},
            {"ZDR", "Ubezp. zdr. {12.2}"},
            {"PODAT_PO", "Pod. po odl. {12.2}"},
            {"ZAL", "Należna zal. {12.2}"},
            {"DOZAP_RAZEM", "RAZEM do zapł. {14.2}"},
        }, "CEL STATUS OPIS_I1 PRZ_I1 KOSZ_I1 DOCH_I1 STR_I1 OPIS_I2 PRZ_I2 KOSZ_I2 DOCH_I2 STR_I2 OPIS_N1 PRZ_N1 "
           "KOSZ_N1 DOCH_N1 STR_N1 OPIS_N2 PRZ_N2 KOSZ_N2 DOCH_N2 STR_N2 DOCHZW STRATY DOCHOD OPIS_D1 ODLD1 OPIS_D2 "
           "ODLD2 OPIS_D3 ODLD3 DOCHOD_POODL ZWI_PODST OPIS_P1 ODLP1 OPIS_P2 ODLP2 ZALICZKI ZAL_SUMA OPIS_OGR OGR "
           "ZAL_PO REM DOZAP1 ODS WARIANT"},
        {"V7T", Dopasowanie::Przedrostek, {
            {"CEL_TEXT", "Cel"},
            {"STATUS_TEXT", "Status"},
            {"ID", "Id", kId},
            {"KTO", "Kto", kId},
            {"KIEDY", "Data zapisania"},
            {"OPIS", "Opis"},
            {"SP_NRAZEM", "Razem sp.net. {14.2}", kNieJ},
            {"SP_VRAZEM", "Razem sp.VAT {14.2}", kNieJ},
            {"Z_RAZEM", "Razem zak.VAT {14.2}", kNieJ},
            {"E_WPLATA", "Do wpłaty {14.2}", kNieJ},
            {"E_NADW", "Nadwyżka {14.2}", kNieJ},
            {"E_DO_PRZEN", "Do przen. {14.2}", kNieJ},
            {"VERDEKL", "Ver."},
            {"KIEDY_EDEK", "Data wyslou"},
            {"EDEKLAR", "e-Deklaracja"},
            {"VERQX", "Ver.QX", kId},
            {"TYP", "JPK", kId},
            {"D_I_E", "DE"},
        }, "CEL STATUS URZ_SK RODZ_POD NAZWISKO_ZU SP_NP SP_ZW SP_PTK SP_A100 SP_0 SP_A129 SP_NC SP_VC SP_NB SP_VB "
           "SP_NA SP_VA SP_UE SP_EXP SP_NNT SP_VNT SP_NIT SP_VIT SP_NIU_BEZ SP_VIU_BEZ SP_NIU_28B SP_VIU_28B "
           "SP_NPJN_SP SP_NPJN_TP SP_NPJN_RC SP_VPJN_TP SP_SPIS SP_TRANSP Z_ZPRZ Z_SPIS PROC NST_OP NST_OPIZW NST_ZW "
           "NST_OPUE NST_OPIZWUE NST_ZWUE Z_NST VST_OP VST_OPIZW VST_DOOLD VST_NODL VST_ZW VST_OPUE VST_OPIZWUE "
           "VST_DOOLDUE VST_NIEPUE VST_NODLUE VST_ZWUE Z_VST NIN_OP NIN_OPIZW NIN_ZW NIN_OPUE NIN_OPIZWUE NIN_ZWUE "
           "N_ZAKUP Z_NIN VIN_OP VIN_OPIZW VIN_DOOLD VIN_NODL VIN_ZW VIN_OPUE VIN_OPIZWUE VIN_DOOLDUE VIN_NIEPUE "
           "VIN_NODLUE VIN_ZWUE V_ZAKUP Z_VIN Z_VNODL Z_KST Z_KIN E_KASY_ODL E_ZANIECH E_KASY_ZWR E_DO_ZWR "
           "E_DO_ZWR_25 E_DO_ZWR_60 E_DO_ZWR_180 ART119 ART120 ART122 ART136 JART89B JWN_ZWR JWN_PRZYSP JVAT_ZD "
           "VAT_ZD IMIE NAZWISKO TEL DATA UZASADNIENIE IMIE_ZU REGON DATA_UR SP_VPJN_RC Z_SPIS_ZD Z_SPIS_SUMA "
           "POWOD_ZZ UZAS_ZZ UZAS_ZT ZV_ZD_ST_OP ZV_ZD_ST_KWOTA ZV_ZD_ST_DOODL ZV_ZD_ST_NOODL ZV_ZD_ST_ZW "
           "ZV_ZD_IN_OP ZV_ZD_IN_KWOTA ZV_ZD_IN_DOODL ZV_ZD_IN_NOODL ZV_ZD_IN_ZW ZV_ZD_TOW_HANDL SP_ZWROT_KAS "
           "SP_PALIW ZV_ZD4_ST_OP ZV_ZD4_ST_KWOTA ZV_ZD4_ST_DOODL ZV_ZD4_ST_NOODL ZV_ZD4_ST_ZW ZV_ZD4_IN_OP "
           "ZV_ZD4_IN_KWOTA ZV_ZD4_IN_DOODL ZV_ZD4_IN_NOODL ZV_ZD4_IN_ZW ZV_ZD4_REJ ZV_ZD4_UZYTK ZV_ZD4_SUMA "
           "ZV_ZD4_TOW_HANDL E_DO_ZWR_VAT ART108D JWN_ZWR_VAT EMAIL J_MPP WNIO_PZOB KWOTA_PZOB RODZAJ_PZOB "
           "KORNET89A1 KORVAT89A1 E_DO_ZWR_15 E_DO_ZWR_40 ART109B"},
        {"VZD", Dopasowanie::Calosc, {
            {"DLUZNIK", "Nazwa dłużnika"},
            {"NIP", "NIP dłużnika"},
            {"DOKUMENT", "Nr faktury"},
            {"DATA", "Data wyst.", 0, 0, 202112, "Data zapł."},
            {"TERMIN", "Termin pł."},
            {"KWOTA_NETTO", "Kwota netto"},
            {"KWOTA_VAT", "Kwota VAT"},
        }},
        {"ZTD", Dopasowanie::Calosc, {
            {"ID", "Nr firmy {8}"},
            {"NIP", "NIP {13}"},
            {"NAZWA", "Firma {30}"},
            {"V7DEKL", "Vat7 {10}"},
            {"V7STAT", "Vat7 Status {18}"},
            {"V7STAT_N", "StatV7", kId},
            {"V7NADA", "Vat7 Akcja {11}"},
            {"VUEDEKL", "VatUE {10}"},
            {"VUESTAT", "VatUE Status {18}"},
            {"VUESTAT_N", "StatVUE", kId},
            {"VUENADA", "VatUE Akcja {11}"},
            {"V27DEKL", "Vat27 {10}", 0, 0, 201912},
            {"V27STAT", "Vat27 Status {18}", 0, 0, 201912},
            {"V27STAT_N", "StatV27", kId, 0, 201912},
            {"V27NADA", "Vat27 Akcja {11}", 0, 0, 201912},
            {"JPKDEKL", "JPK {10}", 0, 0, 202009},
            {"JPKSTAT", "JPK Status {18}", 0, 0, 202009},
            {"JPKSTAT_N", "StatJPK", kId, 0, 202009},
            {"JPKNADA", "JPK Akcja {11}", 0, 0, 202009},
        }},
        {"JPK2", Dopasowanie::Calosc, {
            {"CEL_TEXT", "Cel"},
            {"STATUS_TEXT", "Status"},
            {"ID", "Id", kId},
            {"KTO", "Kto", kId},
            {"KIEDY", "Data zapisania"},
            {"OPIS", "Opis"},
            {"EDEKLAR", "e-Wyslo"},
            {"VERQX", "Ver.QX", kId},
            {"TEXTXML", "Tekst XML"},
            {"KIEDY_EDEK", "Data wyslou"},
            {"VERDEKL", "Ver."},
        }, "CEL STATUS"},
        {"BLK", Dopasowanie::Calosc, {
            {"ID", "Nr firmy {8}"},
            {"NIP", "NIP {13}"},
            {"NAZWA", "Firma {30}"},
            {"IKPR", "Ks. mc {10}"},
            {"SKPR", "Ks. rok {10}"},
            {"IREJ", "Rej. mc {10}"},
            {"SREJ", "Rej. rok {10}"},
        }},
        {"V27L", Dopasowanie::Calosc, {
            {"CEL_TEXT", "Cel"},
            {"STATUS_TEXT", "Status"},
            {"ID", "Id", kId},
            {"KTO", "Kto", kId},
            {"KIEDY", "Data zapisania"},
            {"OPIS", "Opis"},
            {"VERQX", "Ver.QX", kId},
            {"WARTOSC_C", "Wartość C {14.2}"},
            {"WARTOSC_D", "Wartość D {14.2}"},
            {"KIEDY_EDEK", "Data wyslou"},
            {"EDEKLAR", "e-Deklaracja"},
            {"VERDEKL", "Ver."},
        }, "CEL STATUS URZ_SK RODZ_POD NAZWISKO_ZU IMIE_ZU DATA_UR REGON IMIE NAZWISKO TEL DATA"},
        {"V27T", Dopasowanie::Calosc, {
            {"NIP", "NIP nabywcy {15}"},
            {"ZMIANA", "Zmiana {6}"},
            {"NAZWA", "Nazwa {40}"},
            {"WARTOSC", "Wartość {14.2}"},
            {"ID", "Id", kId},
            {"ID_V27", "Id_V27", kId},
            {"OLD_ID", "Id_old", kId},
        }, "SEKCJA"},
        {"VUEL", Dopasowanie::Calosc, {
            {"CEL_TEXT", "Cel"},
            {"STATUS_TEXT", "Status"},
            {"ID", "Id", kId},
            {"KTO", "Kto", kId},
            {"KIEDY", "Data zapisania"},
            {"OPIS", "Opis"},
            {"VERQX", "Ver.QX", kId},
            {"KIEDY_EDEK", "Data wyslou"},
            {"EDEKLAR", "e-Deklaracja"},
            {"VERDEKL", "Ver."},
        }, "CEL STATUS URZ_SK RODZ_POD NAZWISKO_ZU IMIE_ZU DATA_UR REGON IMIE NAZWISKO TEL DATA"},
        {"VUET", Dopasowanie::Przedrostek, {
            {"NIP", "NIP kontr. {15}"},
            {"WARTOSC", "Kwota {12.0}"},
            {"TR3S", "Tr.3str.", kNieE},
            {"NIP_BYLO", "NIP kontr.(było) {16}", kK},
            {"WARTOSC_BYLO", "Kwota (było) {12.0}", kK},
            {"TR3S_BYLO", "Tr.3str.(było)", kK | kNieE},
            {"ID", "Id", kId},
            {"ID_VUE", "Id_UE", kId},
            {"OLD_ID", "Id_old", kId},
            {"STAT_POZ", "Status", kK | kId},
            {"NIP2", "NIP zast. {15}"},
            {"NIP2_BYLO", "NIP zast. (było) {16}", kK},
            {"POWROTNE", "Powrotne"},
            {"POWROTNE_BYLO", "Powrotne (było)", kK},
        }, "SEKCJA"},
        {"SRTRW", Dopasowanie::Calosc, {
            {"DATA_NAB", "D.nabycia {10}"},
            {"DATA_PRZYJ", "D.przyjęcia {11}"},
            {"OPIS", "Opis {30}"},
            {"NR_EWID", "Nr ewidencyjny {20}"},
            {"KLASYFIK", "Klasyfikacja rodzaju {20}"},
            {"NR_FV", "Nr faktury {30}"},
            {"WART_POCZ", "Wart. początk. {13.2}"},
            {"UMORZ", "Umorzenie {13.2}"},
            {"UMORZ_1", "Umorz.jednor. {13.2}"},
            {"WSP", "Współcz. {8.4}"},
            {"WART_POCZ_AKT", "Wart.pocz.zakt. {13.2}"},
            {"UMORZ_AKT", "Um.zaktual. {13.2}"},
            {"STAWKA", "Stawka[%] {9.3}"},
            {"KWOTA_ROK", "Kwota w roku {13.2}"},
            {"KWOTA_MC", "Kwota w m-cu {13.2}"},
            {"DATA_WYCOF", "D.wycof. {10}"},
            {"DATA_SPRZED", "D.sprzedaży {11}"},
            {"MC1", "Kw 01 {13.2}"},
            {"MC2", "Kw 02 {13.2}"},
            {"MC3", "Kw 03 {13.2}"},
            {"MC4", "Kw 04 {13.2}"},
            {"MC5", "Kw 05 {13.2}"},
            {"MC6", "Kw 06 {13.2}"},
            {"MC7", "Kw 07 {13.2}"},
            {"MC8", "Kw 08 {13.2}"},
            {"MC9", "Kw 09 {13.2}"},
            {"MC10", "Kw 10 {13.2}"},
            {"MC11", "Kw 11 {13.2}"},
            {"MC12", "Kw 12 {13.2}"},
            {"GRUPA", "Grupa {20}"},
            {"NR_KLAS", "Nr klas. {8}"},
            {"ID", "Id", kId},
        }, "ROK LP_MIGR KTO KIEDY"},
        {"WYPOS", Dopasowanie::Calosc, {
            {"DATA_NAB", "D.nabycia {10}"},
            {"FAKTURA", "Nr faktury {30}"},
            {"NAZWA", "Nazwa {40}"},
            {"CENA", "Wartość {12.2}"},
            {"POZ_QX", "Poz w QX {10}"},
            {"DATA_LIKW", "D.likwid. {10}"},
            {"PRZYCZYNA", "Przyczyna {40}"},
            {"ID", "Id", kId},
            {"NR_EWID", "Nr ewidencyjny {20}"},
        }, "NR KTO KIEDY"},
        {"FVTR", Dopasowanie::Calosc, {
            {"SYMBOL", "Symbol {10}"},
            {"PKWIU", "PKWiU {15}"},
            {"JM", "J.m. {5}"},
            {"NAZWA", "Nazwa {35}"},
            {"CN", "Cena netto {12.2}"},
            {"CB", "Cena brutto {12.2}"},
            {"ILOSC", "Ilość {10.2}"},
            {"STVATC", "St.VAT {6}"},
            {"ID", "Id", kId},
            {"WN", "Wart.netto {12.2}"},
            {"WB", "Wart.brutto {12.2}"},
        }, "STVATN"},
        {"FV_L", Dopasowanie::Calosc, {
            {"DATA_FV", "Data sprz. {10}"},
            {"TERMIN", "Termin {10}"},
            {"FORMA", "Forma {15}"},
            {"WB", "Wart.brutto {12.2}"},
            {"NABYWCA_NZW", "Nabywca {35}"},
            {"NABYWCA_ADR", "Adres {35}"},
            {"NABYWCA_NIP", "NIP {15}"},
            {"NETTO", "Wart.netto {12.2}"},
            {"BRUTTO", "Wart.brutto {12.2}"},
            {"NUMER", "Numer {18}"},
            {"TYPDOK", "Typ dok. {20}"},
            {"ILST", "Ile_stv {7}", kId},
            {"STVATC", "St.Vat {6}"},
            {"ID", "Id", kId},
            {"VAT", "Wart.VAT {12.2}"},
            {"DATA_WYST", "Data wyst. {10}"},
            {"CD_NABYWCA_NZW", "Nabywca c.d. {50}"},
            {"CD_NABYWCA_ADR", "Adres c.d. {50}"},
        }, "NUMER2 NUMER3 NUMER1 DATA_FV_HIDDEN"},
        {"IMPUB", Dopasowanie::Przedrostek, {
            {"DOKUMENT", "Nr faktury {30}"},
            {"DATA", "Data w rej {10}"},
            {"KWOTA_NETTO", "Netto {12.2}"},
            {"KWOTA_VAT", "VAT {12.2}"},
            {"TERMIN", "Termin pł. {10}"},
            {"NETTO_DOK", "Kwota netto {12.2}"},
            {"BRUTTO_DOK", "Kwota brutto {12.2}"},
            {"ZAPLATA", "Zapłacono {10}"},
            {"VAT_UB", "%Vat {4}"},
            {"ID_UB", "Id_ub", kId},
            {"KONTRAHENT", "Kontrahent {30}"},
            {"ADRES", "Adres {30}"},
            {"NIP", "NIP {15}"},
            {"ID", "Id", kId},
            {"RD", "Rodzaj.dok. {11}", kNieJpk},
            {"LP", "Lp. {4}"},
            {"VAT_QX", "St.VAT w Rejestrach {22}"},
            {"EDYTOWANO", "Edyt. {5}"},
            {"ART100", "Art100", kJpkS},
            {"ART129", "Art129", kJpkS},
            {"ART28B", "Art28b", kJpkZ},
            {"IGNORUJ", "Opuść {5}"},
            {"FISK", "Fisk. {5}", kS},
            {"DATA2", "D.wystaw. {10}", kS, 0, 0, "D.zakupu {10}"},
            {"MPP", "MPP {3}"},
            {"GTU_01", "GTU_01  ", kG, 0, 0},
            {"GTU_02", "GTU_02  ", kG, 0, 0},
            {"GTU_03", "GTU_03  ", kG, 0, 0},
            {"GTU_04", "GTU_04  ", kG, 0, 0},
            {"GTU_05", "GTU_05  ", kG, 0, 0},
            {"GTU_06", "GTU_06  ", kG, 0, 0},
            {"GTU_07", "GTU_07  ", kG, 0, 0},
            {"GTU_08", "GTU_08  ", kG, 0, 0},
            {"GTU_09", "GTU_09  ", kG, 0, 0},
            {"GTU_10", "GTU_10  ", kG, 0, 0},
            {"GTU_11", "GTU_11  ", kG, 0, 0},
            {"GTU_12", "GTU_12  ", kG, 0, 0},
            {"GTU_13", "GTU_13  ", kG, 0, 0},
            {"SW", "SW  ", kG, 0, 202112},
            {"EE", "EE  ", kG, 0, 202112},
            {"TP", "TP  ", kG, 0, 0},
            {"TT_WNT", "TT_WNT  ", kG, 0, 0},
            {"TT_D", "TT_D  ", kG, 0, 0},
            {"MR_T", "MR_T  ", kG, 0, 0},
            {"MR_UZ", "MR_UZ  ", kG, 0, 0},
            {"I_42", "I_42  ", kG, 0, 0},
            {"I_63", "I_63  ", kG, 0, 0},
            {"B_SPV", "B_SPV  ", kG, 0, 0},
            {"B_SPV_DOSTAWA", "B_SPV_DOSTAWA  ", kG, 0, 0},
            {"B_MPV_PROWIZJA", "B_MPV_PROWIZJA  ", kG, 0, 0},
            {"MPP_BRAK", "MPP_brak  ", kG},
            {"RO", "RO  ", kG, 0, 0},
            {"WEW", "WEW  ", kG, 0, 0},
            {"FP", "FP  ", kG, 0, 0},
            {"MK", "MK  ", kG, 0, 0},
            {"VAT_RR", "VAT_RR  ", kG, 0, 0},
            {"IMP", "IMP  ", kG, 0, 0},
            {"KOR", "KOR  ", kG, 0, 0},            {"WSTO_EE", "WSTO_EE  ", kG, 202201},
            {"IED", "IED  ", kG, 202201},
            {"DATA3", "D.sprzed. {10}", kS, 0, 0, "D.wpływu {10}"},
        }, "FIRST SKIP"},
        {"JPK", Dopasowanie::Calosc, {
            {"ID", "Id", kId},
            {"FOLDER", "Folder"},
            {"UTWORZONO", "Utworzono"},
            {"ZMODYFIKOWANO", "Zmodyfikowano"},
        }},
    };
    // Returned by reference, because a copy would duplicate each row vector on every header
    // request.
    return k;
}

// Tells whether the code carries a modifier anywhere in its text, in upper or lower case. It is a
// plain substring test, so overlapping modifiers count together: "JPKS" also answers to "JPK" and
// to "J".
bool zawiera(const QString &kod, const char *modyfikator)
{
    // Case is ignored here, whereas the entry itself is chosen with case respected. "VUET_k"
    // therefore counts as a correction, but "vuet_K" finds no entry at all.
    return kod.contains(QLatin1String(modyfikator), Qt::CaseInsensitive);
}

// The condition bits that hold for this code and these inputs.
uint32_t spelnione(const QString &kod, const WejscieKatalogu &w)
{
    // Starts with no bit and adds each one that holds, independently of the others and of the
    // entry that matched. For "VUET_K" with the id setting off the result is kNieJ | kK | kNieE |
    // kNieJpk, that is 2 + 4 + 8 + 16 = 30.
    uint32_t s = 0;
    if (w.show_id)
        s |= kId;
    // The broadest of the searches: one J anywhere clears the bit, so every code with "JPK" loses
    // it too. At present only the "V7T" rows ask for it, which is why this does no harm to the
    // other lists.
    if (!zawiera(kod, "J"))
        s |= kNieJ;
    // "KPR_k" sets this bit as well, since case is ignored. That has no effect while no row of its
    // entry asks for kK; a new row there that did would find it already satisfied.
    if (zawiera(kod, "_K"))
        s |= kK;
    if (!zawiera(kod, "_E"))
        s |= kNieE;
    if (!zawiera(kod, "JPK"))
        s |= kNieJpk;
    // The texts for the two JPK kinds are searched separately, so neither bit excludes the other
    // by itself. ART100 and ART129 in "IMPUB" depend on this one and ART28B on kJpkZ; the bare
    // "JPK" satisfies neither.
    if (zawiera(kod, "JPKS"))
        s |= kJpkS;
    if (zawiera(kod, "JPKZ"))
        s |= kJpkZ;
    // The hyphen is part of the text, so the S of "JPKS" does not count as the sales side.
    // "IMPUB-S" sets the bit, "IMPUBJPKS" does not.
    if (zawiera(kod, "-S"))
        s |= kS;
    if (zawiera(kod, "-G"))
        s |= kG;
    if (kod == QLatin1String("KPR_an"))
        s |= kKprAn;
    // A bit says only that its condition holds for the code, not that the chosen entry uses it.
    // The caller tests the bits row by row, and bits that no row asks for are ignored.
    return s;
}

// Decides whether an entry serves the code. The caller stops at the first entry that says yes, so
// the answer depends on the entry alone and the order of the catalogue settles overlaps.
bool pasuje(const Wpis &e, const QString &kod)
{
    // "IMPUB", "IMPUB-G" and "IMPUBJPKZ" all reach the same entry here; what differs between them
    // is left to the condition bits. The code equal to the prefix matches as well.
    if (e.dopasowanie == Dopasowanie::Przedrostek)
        return kod.startsWith(QLatin1String(e.kod), Qt::CaseSensitive);
    // Equality keeps neighbouring codes apart: "JPK2" is not taken by "JPK", nor "REJ_X" by "REJ",
    // and "KPR_k" reaches its own entry although "KPR" stands before it.
    return kod == QLatin1String(e.kod) || (e.kod2 && kod == QLatin1String(e.kod2));
}

// Replaces the rate placeholders of one header with the rates of the inputs and returns the
// result. The header is taken by value because it is changed in place. A header without
// placeholders comes back as it was, including the empty one of a hidden field.
QString wstawStawki(QString naglowek, const WejscieKatalogu &w)
{
    // Most headers leave here. A percent sign alone does not prove there is a placeholder: "Netto
    // 0% {12.2}", "Udział [%]" and "%Vat {4}" pass this test, find no match in the loop and stay
    // unchanged.
    if (!naglowek.contains(u'%'))
        return naglowek;
    // Placeholders count from 1 and the rate arrays from 0, hence i - 1 below. The placeholders
    // must stay at one digit: with a "%R10" in a header, the step for "%R1" would match its
    // beginning and leave the 0 behind the inserted rate.
    for (int i = 1; i <= 7; ++i) {
        const QString r = QStringLiteral("%R") + QString::number(i);
        // The rate is turned into text only when the header asks for it. The inserted text ends in
        // a percent sign of its own, as in "Przychód 8,5% {14.2}", which cannot be mistaken for a
        // placeholder later in the loop because a blank follows it in the headers used here.
        if (naglowek.contains(r))
            naglowek.replace(r, tekstStawki(w.stawkiRycz[size_t(i - 1)]));
        // There are three VAT placeholders against seven lump-sum ones, so the loop runs to the
        // larger number and this test keeps the index within 0..2 for stawkiVat. A fourth VAT rate
        // would need this limit and the array to grow together.
        if (i <= 3) {
            const QString v = QStringLiteral("%V") + QString::number(i);
            if (naglowek.contains(v))
                naglowek.replace(v, tekstStawki(w.stawkiVat[size_t(i - 1)]));
        }
    }
    // A placeholder with a number outside the loop's range would still be in the text here, so a
    // new one needs the limits above changed too.
    return naglowek;
}

} // namespace

// Writes a rate with a decimal comma, as few decimals as it needs (two at most) and a percent
// sign: 23 gives "23%", 8.5 gives "8,5%" and 5.05 gives "5,05%". The whole and the fractional part
// are taken from an integer count of hundredths, so no floating-point digits can appear.
QString tekstStawki(Money stawka)
{
    // Rounding comes first, because the division below would otherwise cut digits off: 8.999 would
    // lose its last digit and become 8,99 instead of 9. The sign is later taken from this rounded
    // value as well.
    const Money r = Tdm::myround(stawka, 2);
    // The raw value counts ten-thousandths, so 8.5 is 85000 and becomes 850 hundredths. The
    // absolute value is used so that the quotient and the remainder below are both non-negative.
    const int64_t setne = r.abs().raw() / 100; // exact after rounding to two places
    // For 850 the whole part is 8 and the remainder 50. Below one percent this gives "0", so 0.5
    // reads "0,5%" and keeps its leading zero.
    QString t = QString::number(setne / 100);
    const int ulamek = int(setne % 100);
    // Whole rates skip the comma altogether. Inside the branch the remainder is 1..99, which is
    // what makes removing a single zero below enough.
    if (ulamek != 0) {
        // Padding on the left keeps the place value: 5 hundredths must become "05", or 5.05 would
        // read as "5,5%".
        QString u = QString::number(ulamek).rightJustified(2, u'0');
        // Turns "50" into "5". At most one zero can stand at the end, since "00" was excluded
        // above, and the leading zero of "05" is not touched.
        if (u.endsWith(u'0'))
            u.chop(1);
        t += u',' + u;
    }
    // Added last because the digits were built from the absolute value. Without it a rate of -0.5
    // would lose its sign, as its whole part is just "0".
    if (r.isNegative())
        t.prepend(u'-');
    return t + u'%';
}

// Builds the pairs for one code from the given inputs, without touching settings or the database,
// so equal inputs give equal lists. The result has one pair for each row of the entry and then one
// for each name in its hidden list. The caller must have filled the rates for a code whose headers
// have placeholders; they are not checked here.
aos ustaw_nagl(const QString &code, const WejscieKatalogu &wejscie)
{
    // Takes the first entry that accepts the code and returns from inside the loop; later entries
    // are not consulted or merged in.
    for (const Wpis &e : katalog()) {
        if (!pasuje(e, code))
            continue;
        // Worked out once per call, as the bits depend on the code and the inputs and are the same
        // for every row.
        const uint32_t s = spelnione(code, wejscie);
        // Gives a number that sorts like the calendar: 2021 and 12 become 202112, and the next
        // month 202201. The month has to be 1..12 for that; a month of 0 in 2022 would give
        // 202200, which is past a last period of 202112 but still before a first period of 202201.
        const int biezacy = wejscie.rok * 100 + wejscie.mc;
        aos wynik;
        // The extra 32 is only an estimate for the hidden names. Some entries, "V7T" among them,
        // have more, and then the list simply grows.
        wynik.reserve(e.wiersze.size() + 32);
        for (const Wiersz &w : e.wiersze) {
            // The mask leaves the bits the row asks for that do not hold, so zero means all are
            // met. STAT_POZ asks for 4 + 1 = 5; for "VUET_K" with the id setting off the bits are
            // 30, the id bit remains and the row fails. With the setting on they are 31 and
            // nothing remains.
            const bool ok = (w.warunek & ~s) == 0 && (w.od == 0 || biezacy >= w.od)
                && (w.doo == 0 || biezacy <= w.doo);
            // The pair is added whether or not the row passed; a failed row without an alternative
            // gets an empty header. Skipping it instead would change the length and order of the
            // list with the period and lose the mark that the field is to be hidden.
            wynik.emplace_back(QString::fromLatin1(w.pole),
                               wstawStawki(QString::fromUtf8(ok ? w.naglowek : w.inaczej), wejscie));
        }
        // The names are split at blanks, so a list written as several adjacent literals needs a
        // blank at the end of each piece, or two names would fuse into one. Skipping empty parts
        // makes an entry with no hidden names yield nothing rather than one pair with an empty
        // name.
        const QStringList ukryte = QString::fromLatin1(e.ukryte).split(u' ', Qt::SkipEmptyParts);
        // These come after all rows and have no condition: neither the id setting nor the period
        // can give them a header.
        for (const QString &p : ukryte)
            wynik.emplace_back(p, QString());
        return wynik;
    }
    // A code no entry accepts, which includes a known code in the wrong case, gets this one pair
    // instead of an error or an empty list. Here "Id" is shown even when the id setting is off,
    // because no row condition is applied.
    return {{QStringLiteral("ID"), QStringLiteral("Id")}};
}

// Collects the inputs from the program's current settings and work period and leaves the rest to
// the two-argument form. It can throw for "REJ" and "RYCZ" when a connection is missing, so
// callers of those codes must be ready for that; for other codes it needs no connection.
aos ustaw_nagl(const QString &code)
{
    // The rates stay at their initial values for all codes but two. That is enough because "%V"
    // placeholders occur only in "REJ" and "%R" ones only in "RYCZ"; "REJ_X" names its rates by
    // letter. A placeholder in another entry would also need its code added to the test below.
    WejscieKatalogu w;
    w.show_id = konf.show_id;
    // The year is set before the rates are fetched, since both queries ask for the rates of w.rok.
    // The headers therefore follow the work period and not today's date.
    w.rok = okres.rok;
    w.mc = okres.mc;
    // Only the two registers put rates into their headers; no other list
    // touches the database here.
    if (code == QLatin1String("REJ") || code == QLatin1String("RYCZ")) {
        // The connections are checked before they are dereferenced further down. FBCONNm is needed
        // for both codes and FBCONNf only for "RYCZ", so "REJ" still works when only the first is
        // there.
        Tdm &d = dm();
        if (!d.FBCONNm || (code == QLatin1String("RYCZ") && !d.FBCONNf))
            throw std::runtime_error("Brak połączenia z bazą danych.");
        // Only one kind of rate is read, the one this list's headers use; the other array keeps
        // its initial values and no header of the list refers to it.
        if (code == QLatin1String("REJ"))
            w.stawkiVat = Tdm::get_stawki_vat(*d.FBCONNm, w.rok);
        else
            w.stawkiRycz = Tdm::get_stawki_rycz(*d.FBCONNm, *d.FBCONNf, w.rok);
    }
    // The second argument selects the other overload, so this does not call itself. All reading of
    // shared state is finished by now, and the headers are built from this one snapshot.
    return ustaw_nagl(code, w);
}

} // namespace vimo::grids
