/*
 * Maps the columns of a VAT-7 row to the boxes of form versions 15 to 22, and rounds and formats
 * amounts for display. One static table ties a column name to a member of KwotyV7 or ArkuszV7, or
 * to neither, and to eight box numbers, a label and a section mark. Callers walk it with polaV7 or
 * find one column with poleV7, then hand the entry to pozycja with a version in monthly numbering.
 * The money helpers stand apart from the table: tekstPozycji and tekstSzczegolu round through
 * naZlote and naGrosze before formatting, while procentKwoty does its own rounding.
 */
#include "pola_v7.h"

#include <struktura.h>
#include <tdm.h>

#include <cstring>

namespace vimo::vat7 {

namespace {

using P = std::array<short, 8>;
// Fills the eight slots, one per version from 15 to 22, for a box whose number is the same in all
// of them. A box that moves needs its own P list in that order: sp_transp is 37 in version 15 but
// 38 in version 16, where sp_zwrot_kas takes 37 and pushes the later boxes down.
constexpr P wszystkie(short n) { return {n, n, n, n, n, n, n, n}; }
// Value initialisation leaves eight zeros, and a zero slot means that the column has no box in
// that version. Columns without a box in any version, such as proc and the breakdowns, use this
// list, so pozycja gives 0 for them whatever the version.
constexpr P brak{};

// An entry whose amount lives in KwotyV7; the ArkuszV7 pointer stays null. The values follow the
// field order of PoleV7, so reordering that struct means changing all three macros. In the calls a
// literal P list must stand in parentheses, because the preprocessor doesn't group by braces and
// would split the list at its commas.
#define K(kol, pole, poz, tekst, cz) PoleV7{kol, &KwotyV7::pole, nullptr, poz, tekst, cz}
// The counterpart of K for amounts kept in ArkuszV7. An entry made by K or W has exactly one of
// the two member pointers set, so code that reads amounts through the table must test which one is
// non-null before applying it to an object.
#define W(kol, pole, poz, tekst, cz) PoleV7{kol, nullptr, &ArkuszV7::pole, poz, tekst, cz}
// An entry with neither pointer, as for art119 or email: the table knows its column, boxes and
// label but no amount member, so a reader has to get the value some other way. All three macros
// are undefined right after the table, which keeps their one-letter names out of the code below.
#define X(kol, poz, tekst, cz) PoleV7{kol, nullptr, nullptr, poz, tekst, cz}

// Versions:                                 15   16   17   18   19   20   21   22
const PoleV7 kPola[] = {
    K("sp_zw", nzw, wszystkie(10), "Dostawa towarów oraz świadczenie usług na terytorium kraju, zwolnione od podatku", '1'),
    K("sp_ptk", nptk, wszystkie(11), "Dostawa towarów oraz świadczenie usług poza terytorium kraju", '1'),
    K("sp_a100", a100, wszystkie(12), "w tym świadczenie usług, o których mowa w art. 100 ust. 1 pkt 4 ustawy", '1'),
    K("sp_0", n0, wszystkie(13), "Dostawa towarów oraz świadczenie usług na terytorium kraju, opodatkowane stawką 0%", '1'),
    K("sp_a129", a129, wszystkie(14), "w tym dostawa towarów, o której mowa w art. 129 ustawy", '1'),
    K("sp_nc", nc, wszystkie(15), "Dostawa towarów oraz świadczenie usług na terytorium kraju, opodatkowane stawką 5% (3%) - podstawa", '1'),
    K("sp_vc", vc, wszystkie(16), "opodatkowane stawką 5% (3%) - podatek należny", '1'),
    K("sp_nb", nb, wszystkie(17), "Dostawa towarów oraz świadczenie usług na terytorium kraju, opodatkowane stawką 8% (7%) - podstawa", '1'),
    K("sp_vb", vb, wszystkie(18), "opodatkowane stawką 8% (7%) - podatek należny", '1'),
    K("sp_na", na, wszystkie(19), "Dostawa towarów oraz świadczenie usług na terytorium kraju, opodatkowane stawką 23% (22%) - podstawa", '1'),
    K("sp_va", va, wszystkie(20), "opodatkowane stawką 23% (22%) - podatek należny", '1'),
    K("sp_ue", ue, wszystkie(21), "Wewnątrzwspólnotowa dostawa towarów", '1'),
    K("sp_exp", exp, wszystkie(22), "Eksport towarów", '1'),
    K("sp_nnt", nwnt, wszystkie(23), "Wewnątrzwspólnotowe nabycie towarów - podstawa", '1'),
    K("sp_vnt", vwnt, wszystkie(24), "Wewnątrzwspólnotowe nabycie towarów - podatek należny", '1'),
    K("sp_nit", nit, wszystkie(25), "Import towarów rozliczany zgodnie z art. 33a ustawy - podstawa", '1'),
    K("sp_vit", vit, wszystkie(26), "Import towarów rozliczany zgodnie z art. 33a ustawy - podatek należny", '1'),
    K("sp_niu_bez", niu_bez, wszystkie(27), "Import usług z wyłączeniem usług nabywanych od podatników podatku od wartości dodanej, do których stosuje się art. 28b ustawy - podstawa", '1'),
    K("sp_viu_bez", viu_bez, wszystkie(28), "Import usług z wyłączeniem usług od podatników z art. 28b - podatek należny", '1'),
    K("sp_niu_28b", niu_28b, wszystkie(29), "Import usług nabywanych od podatników podatku od wartości dodanej, do których stosuje się art. 28b ustawy - podstawa", '1'),
    K("sp_viu_28b", viu_28b, wszystkie(30), "Import usług od podatników z art. 28b - podatek należny", '1'),
    K("sp_npjn_sp", npjn_sp, (P{31, 31, 31, 31, 31, 31, 0, 0}), "Dostawa towarów, dla których podatnikiem jest nabywca zgodnie z art. 17 ust. 1 pkt 7 lub 8 ustawy (wypełnia dostawca)", '1'),
    K("sp_npjn_tp", npjn_tp, (P{32, 32, 32, 32, 32, 32, 31, 31}), "Dostawa towarów, dla których podatnikiem jest nabywca zgodnie z art. 17 ust. 1 pkt 5 ustawy (wypełnia nabywca) - podstawa", '1'),
    K("sp_vpjn_tp", vpjn_tp, (P{33, 33, 33, 33, 33, 33, 32, 32}), "art. 17 ust. 1 pkt 5 ustawy - podatek należny", '1'),
    K("sp_npjn_rc", npjn_rc, (P{34, 34, 34, 34, 34, 34, 0, 0}), "Dostawa towarów oraz świadczenie usług, dla których podatnikiem jest nabywca zgodnie z art. 17 ust. 1 pkt 7 lub 8 ustawy (wypełnia nabywca) - podstawa", '1'),
    K("sp_vpjn_rc", vpjn_rc, (P{35, 35, 35, 35, 35, 35, 0, 0}), "art. 17 ust. 1 pkt 7 lub 8 ustawy - podatek należny", '1'),
    K("sp_spis", v_rem_s, (P{36, 36, 36, 36, 36, 36, 33, 33}), "Kwota podatku należnego od towarów i usług objętych spisem z natury, o którym mowa w art. 14 ust. 5 ustawy", '1'),
    K("sp_zwrot_kas", v_zwr_kas, (P{0, 37, 37, 37, 37, 37, 34, 34}), "Zwrot odliczonej lub zwróconej kwoty wydatkowanej na zakup kas rejestrujących, o którym mowa w art. 111 ust. 6 ustawy", '1'),
    K("sp_transp", v_transp, (P{37, 38, 38, 38, 38, 38, 35, 35}), "Kwota podatku należnego od wewnątrzwspólnotowego nabycia środków transportu", '1'),
    K("sp_paliw", v_paliw, (P{0, 0, 39, 39, 39, 39, 36, 36}), "Kwota podatku od wewnątrzwspólnotowego nabycia paliw silnikowych", '1'),
    K("sp_nrazem", nrazem_sp, (P{38, 39, 40, 40, 40, 40, 37, 37}), "Razem - podstawa opodatkowania", '1'),
    K("sp_vrazem", vrazem_sp, (P{39, 40, 41, 41, 41, 41, 38, 38}), "Razem - podatek należny", '1'),
    K("sp_np", nnp, brak, "Dostawy niepodlegające opodatkowaniu", 'r'),

    W("z_zprz", z_prz, (P{40, 41, 42, 42, 42, 42, 39, 39}), "Kwota nadwyżki z poprzedniej deklaracji", '2'),
    W("proc", proc, brak, "Procent odliczenia (struktura sprzedaży)", '2'),
    K("z_nst", zn_st, (P{41, 42, 43, 43, 43, 43, 40, 40}), "Nabycie towarów i usług zaliczanych u podatnika do środków trwałych - wartość netto", '2'),
    K("z_vst", zv_st, (P{42, 43, 44, 44, 44, 44, 41, 41}), "Nabycie środków trwałych - podatek naliczony", '2'),
    K("z_nin", zn_in, (P{43, 44, 45, 45, 45, 45, 42, 42}), "Nabycie towarów i usług pozostałych - wartość netto", '2'),
    K("z_vin", zv_in, (P{44, 45, 46, 46, 46, 46, 43, 43}), "Nabycie towarów i usług pozostałych - podatek naliczony", '2'),
    K("z_kst", zkor_st_v7, (P{45, 46, 47, 47, 47, 47, 44, 44}), "Korekta podatku naliczonego od nabycia środków trwałych", '2'),
    K("z_kin", zkor_in_v7, (P{46, 47, 48, 48, 48, 48, 45, 45}), "Korekta podatku naliczonego od pozostałych nabyć", '2'),
    K("z_spis_suma", zv_zd_suma, (P{47, 48, 49, 49, 49, 49, 46, 46}), "Korekta podatku naliczonego, o której mowa w art. 89b ust. 1 ustawy", '2'),
    K("zv_zd4_suma", zv_zd4_suma, (P{0, 0, 50, 50, 50, 50, 47, 47}), "Korekta podatku naliczonego, o której mowa w art. 89b ust. 4 ustawy", '2'),
    K("z_razem", zv_razem, (P{48, 49, 51, 51, 51, 51, 48, 48}), "Razem kwota podatku naliczonego do odliczenia", '2'),
    K("z_vnodl", zv_nodl, brak, "Podatek naliczony nie podlegający odliczeniu", 'r'),

    W("e_kasy_odl", kas_odl, (P{49, 50, 52, 52, 52, 52, 49, 49}), "Kwota wydatkowana na zakup kas rejestrujących, do odliczenia w danym okresie", '3'),
    W("e_zaniech", zaniech, (P{50, 51, 53, 53, 53, 53, 50, 50}), "Kwota podatku objęta zaniechaniem poboru", '3'),
    K("e_wplata", do_us, (P{51, 52, 54, 54, 54, 54, 51, 51}), "Kwota podatku podlegająca wpłacie do urzędu skarbowego", '3'),
    W("e_kasy_zwr", kas_zwr, (P{52, 53, 55, 55, 55, 55, 52, 52}), "Kwota wydatkowana na zakup kas rejestrujących, przysługująca do zwrotu w danym okresie", '3'),
    K("e_nadw", nadwyzka, (P{53, 54, 56, 56, 56, 56, 53, 53}), "Nadwyżka podatku naliczonego nad należnym", '3'),
    W("e_do_zwr", bank, (P{54, 55, 57, 57, 57, 57, 54, 54}), "Kwota do zwrotu na rachunek bankowy", '3'),
    W("e_do_zwr_vat", rach_vat, (P{0, 0, 0, 58, 58, 58, 55, 55}), "na rachunek VAT", '3'),
    W("e_do_zwr_25", bank25, (P{55, 56, 58, 59, 59, 59, 56, 56}), "w terminie 25 dni", '3'),
    W("e_do_zwr_60", bank60, (P{56, 57, 59, 60, 60, 60, 57, 57}), "w terminie 60 dni", '3'),
    W("e_do_zwr_180", bank180, (P{57, 58, 60, 61, 61, 61, 58, 58}), "w terminie 180 dni", '3'),
    X("e_do_zwr_15", (P{0, 0, 0, 0, 0, 0, 0, 540}), "w terminie 15 dni", '3'),
    X("e_do_zwr_40", (P{0, 0, 0, 0, 0, 0, 0, 560}), "w terminie 40 dni", '3'),
    X("wnio_pzob", (P{0, 0, 0, 0, 0, 0, 59, 59}), "Podatnik wnosi o zaliczenie zwrotu podatku na poczet przyszłych zobowiązań podatkowych", '3'),
    W("kwota_pzob", przyszle_zob, (P{0, 0, 0, 0, 0, 0, 60, 60}), "Wysokość zwrotu do zaliczenia na poczet przyszłych zobowiązań podatkowych", '3'),
    X("rodzaj_pzob", (P{0, 0, 0, 0, 0, 0, 61, 61}), "Rodzaj przyszłego zobowiązania podatkowego", '3'),
    K("e_do_przen", do_przen, (P{58, 59, 61, 62, 62, 62, 62, 62}), "Kwota do przeniesienia na następny okres rozliczeniowy", '3'),
    X("art119", (P{59, 60, 62, 63, 63, 63, 63, 63}), "Podatnik wykonywał w okresie rozliczeniowym czynności, o których mowa w art. 119", '3'),
    X("art120", (P{60, 61, 63, 64, 64, 64, 64, 64}), "art. 120 ust. 4 lub 5", '3'),
    X("art122", (P{61, 62, 64, 65, 65, 65, 65, 65}), "art. 122", '3'),
    X("art136", (P{62, 63, 65, 66, 66, 66, 66, 66}), "art. 136", '3'),
    X("jart89b", (P{63, 64, 0, 0, 0, 0, 0, 0}), "Podatnik wnosi o zwiększenie podatku naliczonego, art. 89b ust. 4", '3'),
    X("art108d", (P{0, 0, 0, 67, 67, 67, 67, 67}), "Podatnik korzysta z obniżenia zobowiązania podatkowego (art. 108d)", '3'),
    X("art109b", (P{0, 0, 0, 0, 0, 0, 0, 660}), "art. 109b ust. 4", '3'),
    X("jwn_zwr_vat", (P{0, 0, 0, 68, 68, 68, 0, 0}), "Podatnik wnioskuje o zwrot na rachunek VAT", '3'),
    X("jwn_zwr", (P{64, 65, 66, 69, 0, 0, 0, 0}), "Wniosek o zwrot podatku (VAT-ZZ)", '4'),
    X("jwn_przysp", (P{65, 66, 67, 70, 0, 0, 0, 0}), "Wniosek o przyspieszenie zwrotu (VAT-ZT)", '4'),
    X("j_mpp", (P{0, 0, 0, 0, 0, 69, 0, 0}), "Mechanizm podzielonej płatności", '3'),
    X("jvat_zd", (P{66, 67, 68, 71, 69, 70, 0, 0}), "Zawiadomienie o skorygowaniu podstawy opodatkowania (VAT-ZD)", '4'),
    X("vat_zd", (P{67, 68, 69, 0, 0, 0, 0, 0}), "Liczba załączników VAT-ZD", '4'),
    K("kornet89a1", net89a1, (P{0, 0, 0, 0, 0, 0, 68, 68}), "Korekta podstawy opodatkowania, art. 89a ust. 1", '4'),
    K("korvat89a1", vat89a1, (P{0, 0, 0, 0, 0, 0, 69, 69}), "Korekta podatku należnego, art. 89a ust. 1", '4'),
    X("imie", (P{68, 69, 70, 72, 70, 71, 0, 0}), "Imię", '3'),
    X("nazwisko", (P{69, 70, 71, 73, 71, 72, 0, 0}), "Nazwisko", '3'),
    X("email", (P{0, 0, 0, 74, 72, 73, 0, 0}), "E-mail", '3'),
    X("tel", (P{71, 72, 73, 75, 73, 74, 0, 0}), "Telefon", '3'),
    X("data", (P{72, 73, 74, 76, 74, 75, 0, 0}), "Data wypełnienia", '3'),

    // the breakdowns (no box)
    K("nst_op", zn_st_op, brak, "ŚT netto - sprz. opodatkowana", 'r'),
    K("nst_opizw", zn_st_opizw, brak, "ŚT netto - sprz. opodatk. i zwolniona", 'r'),
    K("nst_zw", zn_st_zw, brak, "ŚT netto - sprz. zwolniona", 'r'),
    K("nst_opue", zn_st_ue_op, brak, "ŚT netto UE - sprz. opodatkowana", 'r'),
    K("nst_opizwue", zn_st_ue_opizw, brak, "ŚT netto UE - sprz. opodatk. i zwolniona", 'r'),
    K("nst_zwue", zn_st_ue_zw, brak, "ŚT netto UE - sprz. zwolniona", 'r'),
    K("vst_op", zv_st_op, brak, "ŚT VAT - sprz. opodatkowana", 'r'),
    K("vst_opizw", zv_st_kwota, brak, "ŚT VAT - sprz. opodatk. i zwolniona", 'r'),
    K("vst_doold", zv_st_doodl, brak, "ŚT VAT - do odliczenia", 'r'),
    K("vst_nodl", zv_st_nodl, brak, "ŚT VAT - nie do odliczenia", 'r'),
    K("vst_zw", zv_st_zw, brak, "ŚT VAT - sprz. zwolniona", 'r'),
    K("vst_opue", zv_st_ue_op, brak, "ŚT VAT UE - sprz. opodatkowana", 'r'),
    K("vst_opizwue", zv_st_ue_kwota, brak, "ŚT VAT UE - sprz. opodatk. i zwolniona", 'r'),
    K("vst_dooldue", zv_st_ue_doodl, brak, "ŚT VAT UE - do odliczenia", 'r'),
    K("vst_niepue", zv_st_ue_niep, brak, "ŚT VAT UE - niepodlegający", 'r'),
    K("vst_nodlue", zv_st_ue_nodl, brak, "ŚT VAT UE - nie do odliczenia", 'r'),
    K("vst_zwue", zv_st_ue_zw, brak, "ŚT VAT UE - sprz. zwolniona", 'r'),
    K("nin_op", zn_in_op, brak, "Pozostałe netto - sprz. opodatkowana", 'r'),
    K("nin_opizw", zn_in_opizw, brak, "Pozostałe netto - sprz. opodatk. i zwolniona", 'r'),
    K("nin_zw", zn_in_zw, brak, "Pozostałe netto - sprz. zwolniona", 'r'),
    K("nin_opue", zn_in_ue_op, brak, "Pozostałe netto UE - sprz. opodatkowana", 'r'),
    K("nin_opizwue", zn_in_ue_opizw, brak, "Pozostałe netto UE - sprz. opodatk. i zwolniona", 'r'),
    K("nin_zwue", zn_in_ue_zw, brak, "Pozostałe netto UE - sprz. zwolniona", 'r'),
    K("n_zakup", zn_tow_handl, brak, "Towary handlowe netto", 'r'),
    K("vin_op", zv_in_op, brak, "Pozostałe VAT - sprz. opodatkowana", 'r'),
    K("vin_opizw", zv_in_kwota, brak, "Pozostałe VAT - sprz. opodatk. i zwolniona", 'r'),
    K("vin_doold", zv_in_doodl, brak, "Pozostałe VAT - do odliczenia", 'r'),
    K("vin_nodl", zv_in_nodl, brak, "Pozostałe VAT - nie do odliczenia", 'r'),
    K("vin_zw", zv_in_zw, brak, "Pozostałe VAT - sprz. zwolniona", 'r'),
    K("vin_opue", zv_in_ue_op, brak, "Pozostałe VAT UE - sprz. opodatkowana", 'r'),
    K("vin_opizwue", zv_in_ue_kwota, brak, "Pozostałe VAT UE - sprz. opodatk. i zwolniona", 'r'),
    K("vin_dooldue", zv_in_ue_doodl, brak, "Pozostałe VAT UE - do odliczenia", 'r'),
    K("vin_niepue", zv_in_ue_niep, brak, "Pozostałe VAT UE - niepodlegający", 'r'),
    K("vin_nodlue", zv_in_ue_nodl, brak, "Pozostałe VAT UE - nie do odliczenia", 'r'),
    K("vin_zwue", zv_in_ue_zw, brak, "Pozostałe VAT UE - sprz. zwolniona", 'r'),
    K("v_zakup", zv_tow_handl, brak, "Towary handlowe VAT", 'r'),
    K("zv_zd_st_op", zv_zd_st_op, brak, "89b ust.1 ŚT - sprz. opodatkowana", 'r'),
    K("zv_zd_st_kwota", zv_zd_st_kwota, brak, "89b ust.1 ŚT - sprz. opodatk. i zwolniona", 'r'),
    K("zv_zd_st_doodl", zv_zd_st_doodl, brak, "89b ust.1 ŚT - do odliczenia", 'r'),
    K("zv_zd_st_noodl", zv_zd_st_noodl, brak, "89b ust.1 ŚT - nie do odliczenia", 'r'),
    K("zv_zd_st_zw", zv_zd_st_zw, brak, "89b ust.1 ŚT - sprz. zwolniona", 'r'),
    K("zv_zd_in_op", zv_zd_in_op, brak, "89b ust.1 pozostałe - sprz. opodatkowana", 'r'),
    K("zv_zd_in_kwota", zv_zd_in_kwota, brak, "89b ust.1 pozostałe - sprz. opodatk. i zwolniona", 'r'),
    K("zv_zd_in_doodl", zv_zd_in_doodl, brak, "89b ust.1 pozostałe - do odliczenia", 'r'),
    K("zv_zd_in_noodl", zv_zd_in_noodl, brak, "89b ust.1 pozostałe - nie do odliczenia", 'r'),
    K("zv_zd_in_zw", zv_zd_in_zw, brak, "89b ust.1 pozostałe - sprz. zwolniona", 'r'),
    K("zv_zd_tow_handl", zv_zd_tow_handl, brak, "89b ust.1 towary handlowe", 'r'),
    K("z_spis_zd", zv_zd_zrej, brak, "89b ust.1 z rejestru", 'r'),
    W("z_spis", rem_z, brak, "89b ust.1 wpisane", 'r'),
    K("zv_zd4_st_op", zv_zd4_st_op, brak, "89b ust.4 ŚT - sprz. opodatkowana", 'r'),
    K("zv_zd4_st_kwota", zv_zd4_st_kwota, brak, "89b ust.4 ŚT - sprz. opodatk. i zwolniona", 'r'),
    K("zv_zd4_st_doodl", zv_zd4_st_doodl, brak, "89b ust.4 ŚT - do odliczenia", 'r'),
    K("zv_zd4_st_noodl", zv_zd4_st_noodl, brak, "89b ust.4 ŚT - nie do odliczenia", 'r'),
    K("zv_zd4_st_zw", zv_zd4_st_zw, brak, "89b ust.4 ŚT - sprz. zwolniona", 'r'),
    K("zv_zd4_in_op", zv_zd4_in_op, brak, "89b ust.4 pozostałe - sprz. opodatkowana", 'r'),
    K("zv_zd4_in_kwota", zv_zd4_in_kwota, brak, "89b ust.4 pozostałe - sprz. opodatk. i zwolniona", 'r'),
    K("zv_zd4_in_doodl", zv_zd4_in_doodl, brak, "89b ust.4 pozostałe - do odliczenia", 'r'),
    K("zv_zd4_in_noodl", zv_zd4_in_noodl, brak, "89b ust.4 pozostałe - nie do odliczenia", 'r'),
    K("zv_zd4_in_zw", zv_zd4_in_zw, brak, "89b ust.4 pozostałe - sprz. zwolniona", 'r'),
    K("zv_zd4_tow_handl", zv_zd4_tow_handl, brak, "89b ust.4 towary handlowe", 'r'),
    K("zv_zd4_rej", zv_zd4_zrej, brak, "89b ust.4 z rejestru", 'r'),
    W("zv_zd4_uzytk", rem_z4, brak, "89b ust.4 wpisane", 'r'),
};

#undef K
#undef W
#undef X

// Pairs a running number and an rk_ column with the amount column it belongs to. The numbers go
// from 0 to 18 without gaps and match the array order, but that order isn't the order of kPola:
// sp_npjn_sp is 10 and comes before sp_nnt, and sp_npjn_tp and sp_npjn_rc follow the two z_
// columns. Each third name also stands in kPola, so renaming a column there means renaming it
// here, or a lookup by that name through poleV7 finds nothing.
const ZnacznikRk kRk[] = {
    {0, "rk_nzw", "sp_zw"},       {1, "rk_nptk", "sp_ptk"},         {2, "rk_a100", "sp_a100"},
    {3, "rk_n0", "sp_0"},         {4, "rk_a129", "sp_a129"},        {5, "rk_nc", "sp_nc"},
    {6, "rk_nb", "sp_nb"},        {7, "rk_na", "sp_na"},            {8, "rk_ue", "sp_ue"},
    {9, "rk_exp", "sp_exp"},      {10, "rk_npjn_sp", "sp_npjn_sp"}, {11, "rk_nwnt", "sp_nnt"},
    {12, "rk_nit", "sp_nit"},     {13, "rk_niu_bez", "sp_niu_bez"}, {14, "rk_niu_28b", "sp_niu_28b"},
    {15, "rk_zn_st", "z_nst"},    {16, "rk_zn_in", "z_nin"},        {17, "rk_npjn_tp", "sp_npjn_tp"},
    {18, "rk_npjn_rc", "sp_npjn_rc"},
};

} // namespace

// The span points into static storage, so it stays valid after the call and nobody has to free it.
// The order of entries is no guide to their section: sp_np carries the mark 'r' although it stands
// right behind the '1' entries, and '3' and '4' entries alternate near the form's end. Code that
// wants one section must filter by the mark.
std::span<const PoleV7> polaV7()
{
    return kPola;
}

// Finds an entry by its exact column name with a linear scan. The comparison is case-sensitive,
// unlike the one in szerokoscKolumny, so "SP_ZW" finds nothing while "sp_zw" does. The name must
// not be null, since strcmp reads it straight away.
const PoleV7 *poleV7(const char *kolumna)
{
    for (const PoleV7 &p : kPola)
        if (std::strcmp(p.kolumna, kolumna) == 0)
            return &p;
    // An unknown column gives null, which callers must check before passing the result on to
    // pozycja, as that takes a reference.
    return nullptr;
}

// Gives the box number of an entry in one form version, or 0 when the column has no box there. The
// version is in monthly numbering, so a row listed as "14K" has to go through wersjaWiersza first
// and arrive here as 20.
int pozycja(const PoleV7 &p, int wersja)
{
    // For e_do_zwr_25 in version 20 the index is 20 - 15 = 5 and the box is 59. The range test
    // must come before the subtraction is used: version 14 would give -1, which size_t turns into
    // a huge index. Versions outside 15 to 22 give the same 0 as a missing box, so the result
    // alone doesn't tell the two apart.
    return wersja >= 15 && wersja <= 22 ? p.pozycje[size_t(wersja - 15)] : 0;
}

// Like polaV7, this hands out a view of a static array that callers may keep. The entries come in
// the order of their numbers, from 0 to 18.
std::span<const ZnacznikRk> znacznikiRk()
{
    return kRk;
}

// The texts of the four refund reasons. Each text starts with its own number, counted from 1,
// while the span counts from 0, so reason 3 is element 2.
std::span<const char *const> powodyZwrotu()
{
    // The array is static so that the returned span doesn't dangle when the function ends.
    // Neighbouring literals join into one text and only the commas part the reasons; with the size
    // fixed at 4, a lost comma would still compile, but it would merge two reasons and leave a
    // null pointer at the end.
    static const char *const kPowody[4] = {
        "1. zwrot podatnikowi, który dokonywał dostawy towarów lub świadczył usługi poza terytorium kraju i nie "
        "dokonywał sprzedaży opodatkowanej",
        "2. zwrot podatnikowi, który nie dokonywał w okresie rozliczeniowym czynności opodatkowanych na terytorium kraju "
        "oraz czynności, o których mowa w art. 86 ust. 8 pkt 1 ustawy",
        "3. zwrot podatnikowi, który dokonywał nabycia (importu) towarów lub usług finansowanych ze środków bezzwrotnej "
        "pomocy zagranicznej",
        "4. w innych przypadkach niż wymienione w pkt 1 - 3, jeżeli wniosek o zwrot składany jest zgodnie z przepisami o "
        "podatku od towarów i usług, wraz z deklaracją podatkową, a kwota wnioskowanego zwrotu stanowi kwotę podatku "
        "naliczonego lub kwotę różnicy podatku, wynikającą z tej deklaracji"};
    return kPowody;
}

// Looks up the declared width of a text column of VAT7 in the table definition, so that the width
// isn't repeated here. Zero covers three cases: no such table definition, no such column, or a
// column that isn't CHAR or VARCHAR. A caller should therefore read 0 as "no width known" and not
// as a limit of no characters.
int szerokoscKolumny(const char *kolumna)
{
    const TabelaDef *t = tabelaBazyFirmy("VAT7");
    // Without this test the loop below would dereference a null definition.
    if (!t)
        return 0;
    // Names are matched without regard to case, but the type must read exactly "CHAR" or
    // "VARCHAR". The first column with a matching name settles the result, so a numeric column
    // returns 0 at once and the search doesn't go on.
    for (const rectyp &r : t->pola)
        if (QString::fromLatin1(r.nazwa).compare(QLatin1String(kolumna), Qt::CaseInsensitive) == 0)
            return std::strcmp(r.typ, "CHAR") == 0 || std::strcmp(r.typ, "VARCHAR") == 0 ? r.szer : 0;
    return 0;
}

// Rounds an amount to whole zloty. The raw value counts ten-thousandths of a zloty, so 12.3456 is
// held as 123456 and comes out as 12.
Money naZlote(Money x)
{
    // fromUnits takes whole zloty, so the quotient isn't multiplied back by the scale here, in
    // contrast to naGrosze.
    return Money::fromUnits(int64_t(roundedQuotient(x.raw(), Money::kScale)));
}

// Rounds an amount to whole grosze and keeps it in the same raw scale, so that the result can be
// added to or compared with other Money values.
Money naGrosze(Money x)
{
    // One grosz is 100 raw units. 12.3456 is 123456 raw, which rounds to 1235 grosze and is scaled
    // back to 123500, or 12.35. The division has to come first: multiplying before it would cancel
    // out and leave the amount unrounded.
    return Money::fromWide(roundedQuotient(x.raw(), 100) * 100);
}

// Takes p percent of x, rounded to grosze in a single step at the end, so that no earlier rounding
// adds its own error. For 10.01 at 33% the raw values 100100 and 330000 multiply to 33033000000;
// divided by 100000000 that rounds to 330 grosze, and times 100 it is 33000 raw, or 3.30. The
// product is formed in 128 bits because 64 can be too few: a billion zloty at 100% already gives
// 10^19. The percentage is passed as a plain number, 23 for 23%, not as 0.23.
Money procentKwoty(Money x, Money p)
{
    // x.raw * p.raw is the amount in 1e-10 zloty; grosze are 1e-2.
    return Money::fromWide(roundedQuotient(__int128(x.raw()) * p.raw(), __int128(100000000)) * 100);
}

} // namespace vimo::vat7

namespace vimo::vat7 {


// The text of an amount in whole zloty, with the digits grouped in threes.
QString tekstPozycji(Money m)
{
    // Rounding happens in naZlote before the mask is applied, so the printed figure follows the
    // same rule as any value computed with naZlote: 1234.56 is shown as 1235.
    return Tdm::myformatcurr(QStringLiteral("# ### ### ##0"), naZlote(m));
}

// The text of an amount with its grosze, for places where tekstPozycji would drop too much.
QString tekstSzczegolu(Money m)
{
    // The mask has two decimals and Money holds four, so naGrosze settles the last two before
    // formatting: 12.3456 goes in as 12.35. That keeps the shown figure equal to the one naGrosze
    // gives elsewhere.
    return Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"), naGrosze(m));
}

} // namespace vimo::vat7
