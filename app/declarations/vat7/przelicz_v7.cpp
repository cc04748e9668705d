/*
 * Recomputes a VAT settlement in place over two structures, the amounts in k and the sheet a that
 * the user edits. Control runs once from top to bottom: sales, purchases and input tax, payable
 * tax or excess, then the refund, its routes and the flags that follow from it. Later stages read
 * what earlier ones have rounded or cut, so their order matters, while version and year decide
 * which boxes take part. uwagaZwrotu only reads the finished sheet and picks one warning.
 */
#include "przelicz_v7.h"

#include <algorithm>

namespace vimo::vat7 {

namespace {

Money zero() { return Money(); }

// The smaller of x and gora, and 0 when that is not positive.
Money ogranicz(Money x, Money gora)
{
    // With x 50 and gora 30 this gives 30; with gora -5 it gives 0, so a limit that has gone
    // negative wipes the typed amount.
    const Money m = std::min(x, gora);
    return m > zero() ? m : zero();
}

void zaokraglij(std::initializer_list<Money *> pola)
{
    for (Money *m : pola)
        *m = naZlote(*m);
}

// Part p of the mixed amount, and the rest.
void rozdziel(Money kwota, Money p, Money &doodl, Money &nodl)
{
    // The second part is the remainder, not a percentage of its own, so the two add up again: 0.01
    // at 50 percent splits into 0.01 and 0.00, where two rounded halves would make 0.02.
    doodl = procentKwoty(kwota, p);
    nodl = naGrosze(kwota - doodl);
}

// A negative amount counts as held too. nptk, ue and exp are not tested, so a declaration with
// only those still gives true; przelicz then defaults the refund to bank180 and may set
// komunikat1.
bool bezCzynnosciKrajowych(const KwotyV7 &k)
{
    for (Money m : {k.nzw, k.n0, k.na, k.nb, k.nc, k.nwnt, k.vwnt, k.nit, k.vit, k.niu_bez, k.viu_bez, k.niu_28b,
                    k.viu_28b, k.npjn_rc, k.vpjn_rc, k.npjn_tp, k.vpjn_tp, k.npjn_sp, k.v_rem_s, k.v_transp, k.v_paliw})
        if (!m.isZero())
            return false;
    return true;
}

// Versions 18 to 20: one route takes the whole refund, the first of the
// edited route's preferences that holds anything, else the last of them.
void jednaTrasa(ArkuszV7 &a, Zrodlo z)
{
    // Say the user empties bank60 while bank25 holds 500: the order d60, d25, d180, vat stops at
    // bank25, which then takes the whole of a.bank.
    Money *vat = &a.rach_vat, *d25 = &a.bank25, *d60 = &a.bank60, *d180 = &a.bank180;
    std::array<Money *, 4> kolejnosc;
    switch (z) {
    case Zrodlo::rach_vat: kolejnosc = {vat, d25, d180, d60}; break;
    case Zrodlo::bank25: kolejnosc = {d25, vat, d180, d60}; break;
    case Zrodlo::bank60: kolejnosc = {d60, d25, d180, vat}; break;
    case Zrodlo::bank180: kolejnosc = {d180, d25, d60, vat}; break;
    default: return;
    }
    Money *wybrana = kolejnosc[3];
    for (Money *m : kolejnosc)
        if (*m > zero()) {
            wybrana = m;
            break;
        }
    // All four are cleared before the one write, so the routes add up to a.bank exactly.
    for (Money *m : kolejnosc)
        *m = zero();
    *wybrana = a.bank;
}

} // namespace

int podzielWGore(int a, int b)
{
    return a / b + (a % b != 0 ? 1 : 0);
}

// Both structures are input and output, and what is cut from a typed amount is lost: a bank of 500
// cut to an excess of 400 stays 400 in later runs, even when the excess grows.
void przelicz(KwotyV7 &k, ArkuszV7 &a, int wersja, int rok, int wierszeZd, Zrodlo zrodlo)
{
    const bool od2017 = rok >= 2017;
    const bool jpk = wersja >= 21;
    const Money p = a.proc;

    // 1-3: sales boxes and their totals, each total the sum of rounded boxes.
    zaokraglij({&k.nzw, &k.nptk, &k.a100, &k.n0, &k.a129, &k.nc, &k.nb, &k.na, &k.ue, &k.exp, &k.nwnt, &k.nit,
                &k.niu_bez, &k.niu_28b, &k.npjn_sp, &k.npjn_tp, &k.npjn_rc});
    k.nrazem_sp = k.nzw + k.nptk + k.n0 + k.nc + k.nb + k.na + k.ue + k.exp + k.nwnt + k.nit + k.niu_bez + k.niu_28b
                  + k.npjn_sp + k.npjn_tp + k.npjn_rc;
    zaokraglij({&k.vc, &k.vb, &k.va, &k.vwnt, &k.vit, &k.viu_bez, &k.viu_28b, &k.vpjn_tp, &k.vpjn_rc});
    const Money podatki = k.vc + k.vb + k.va + k.vwnt + k.vit + k.viu_bez + k.viu_28b + k.vpjn_tp + k.vpjn_rc;
    // From 2017 the four adjustments are read from k, before that from the typed fields of a,
    // where zwr_kas joins in version 16 and paliw in version 17.
    if (od2017) {
        zaokraglij({&k.v_rem_s, &k.v_zwr_kas, &k.v_transp, &k.v_paliw});
        k.vrazem_sp = podatki + k.v_rem_s + k.v_zwr_kas - k.v_transp - k.v_paliw;
    } else {
        zaokraglij({&a.rem_s, &a.transp});
        if (wersja >= 16)
            a.zwr_kas = naZlote(a.zwr_kas);
        if (wersja >= 17)
            a.paliw = naZlote(a.paliw);
        k.vrazem_sp = podatki + a.rem_s - a.transp;
        if (wersja >= 16)
            k.vrazem_sp += a.zwr_kas;
        if (wersja >= 17)
            k.vrazem_sp -= a.paliw;
    }

    // 6: the percentage applied to the mixed nets too, always from what the
    // registers gave, so that a second run changes nothing.
    if (jpk && k.tez_netto) {
        // The order must match netto_mieszane_rej index by index. A register net of 1000 at 60
        // percent gives 600 on each run; scaling the field itself would give 360 the second time.
        // The sums of step 4 need the scaled nets.
        Money *mieszane[4] = {&k.zn_st_opizw, &k.zn_st_ue_opizw, &k.zn_in_opizw, &k.zn_in_ue_opizw};
        for (size_t i = 0; i < 4; ++i)
            *mieszane[i] = procentKwoty(k.netto_mieszane_rej[i], p);
    }
    // 4
    k.zn_st = k.zn_st_op + k.zn_st_opizw + k.zn_st_zw + k.zn_st_ue_op + k.zn_st_ue_opizw + k.zn_st_ue_zw;
    k.zn_in = k.zn_in_op + k.zn_in_opizw + k.zn_in_zw + k.zn_in_ue_op + k.zn_in_ue_opizw + k.zn_in_ue_zw
              + k.zn_tow_handl;
    // 5
    rozdziel(k.zv_st_kwota, p, k.zv_st_doodl, k.zv_st_nodl);
    rozdziel(k.zv_st_ue_kwota, p, k.zv_st_ue_doodl, k.zv_st_ue_nodl);
    rozdziel(k.zv_in_kwota, p, k.zv_in_doodl, k.zv_in_nodl);
    rozdziel(k.zv_in_ue_kwota, p, k.zv_in_ue_doodl, k.zv_in_ue_nodl);
    // The parts keep their grosze and only the sum is rounded: 10.40 and 10.40 make 20.80 and so
    // 21, not 20.
    k.zv_st = naZlote(k.zv_st_op + k.zv_st_doodl + k.zv_st_ue_op + k.zv_st_ue_doodl);
    k.zv_in = naZlote(k.zv_in_op + k.zv_in_doodl + k.zv_in_ue_op + k.zv_in_ue_doodl + k.zv_tow_handl);
    // 7
    a.z_prz = naZlote(a.z_prz);
    if (od2017)
        zaokraglij({&k.zkor_st_v7, &k.zkor_in_v7});
    else
        zaokraglij({&a.kor_st, &a.kor_in});
    // 8: art. 89b ust. 1, never positive
    rozdziel(k.zv_zd_st_kwota, p, k.zv_zd_st_doodl, k.zv_zd_st_noodl);
    rozdziel(k.zv_zd_in_kwota, p, k.zv_zd_in_doodl, k.zv_zd_in_noodl);
    k.zv_zd_zrej = naZlote(k.zv_zd_st_op + k.zv_zd_st_doodl + k.zv_zd_in_op + k.zv_zd_in_doodl + k.zv_zd_tow_handl);
    // From 2017 the typed figure is left out. Before that it is rounded for the sum only, and
    // a.rem_z keeps its grosze.
    const Money wpisane1 = od2017 ? zero() : naZlote(a.rem_z);
    k.zv_zd_suma = wpisane1 + k.zv_zd_zrej;
    if (!k.zv_zd_suma.isNegative())
        k.zv_zd_suma = zero();
    // 9: art. 89b ust. 4, either sign
    if (wersja >= 17) {
        rozdziel(k.zv_zd4_st_kwota, p, k.zv_zd4_st_doodl, k.zv_zd4_st_noodl);
        rozdziel(k.zv_zd4_in_kwota, p, k.zv_zd4_in_doodl, k.zv_zd4_in_noodl);
        k.zv_zd4_zrej
            = naZlote(k.zv_zd4_st_op + k.zv_zd4_st_doodl + k.zv_zd4_in_op + k.zv_zd4_in_doodl + k.zv_zd4_tow_handl);
        const Money wpisane4 = od2017 ? zero() : naZlote(a.rem_z4);
        k.zv_zd4_suma = wpisane4 + k.zv_zd4_zrej;
    } else {
        k.zv_zd4_zrej = k.zv_zd4_suma = zero();
    }
    // 10
    Money nodl = k.zv_st_nodl + k.zv_st_zw + k.zv_st_ue_niep + k.zv_st_ue_nodl + k.zv_st_ue_zw + k.zv_in_nodl
                 + k.zv_in_zw + k.zv_in_ue_niep + k.zv_in_ue_nodl + k.zv_in_ue_zw + k.zv_zd_st_noodl + k.zv_zd_st_zw
                 + k.zv_zd_in_noodl + k.zv_zd_in_zw;
    if (wersja >= 17)
        nodl += k.zv_zd4_st_noodl + k.zv_zd4_st_zw + k.zv_zd4_in_noodl + k.zv_zd4_in_zw;
    k.zv_nodl = naGrosze(nodl);
    // 11
    const bool korektyZRejestru = od2017 && wersja >= 17;
    k.zv_razem = a.z_prz + k.zv_st + k.zv_in + (korektyZRejestru ? k.zkor_st_v7 + k.zkor_in_v7 : a.kor_st + a.kor_in)
                 + k.zv_zd_suma + (wersja >= 17 ? k.zv_zd4_suma : zero());
    // the typed settlement boxes are whole zloty too
    zaokraglij({&a.kas_odl, &a.zaniech, &a.kas_zwr, &a.bank, &a.rach_vat, &a.bank25, &a.bank60, &a.bank180,
                &a.nadwyzka_reczna});
    // 12, 13
    const Money roznica = k.vrazem_sp - k.zv_razem;
    // The deductions share the payable difference, kas_odl first: out of 100, a typed 80 and 50
    // become 80 and 20, and do_us is 0. When input tax is the larger, both drop to 0.
    a.kas_odl = ogranicz(a.kas_odl, roznica);
    a.zaniech = ogranicz(a.zaniech, roznica - a.kas_odl);
    // 14: payable tax leaves no excess, whatever was typed for it
    const bool reczna = jpk && !a.nadwyzka_auto;
    // At most one of do_us and nadwyzka is non-zero. Output tax 1200, input tax 1500 and kas_zwr
    // 100 give an excess of 400, unless a manual excess replaces it.
    if (roznica > Money::fromRaw(90)) {
        k.do_us = roznica - a.kas_odl - a.zaniech;
        k.nadwyzka = zero();
    } else {
        k.do_us = zero();
        if (reczna)
            k.nadwyzka = a.nadwyzka_reczna;
        else if (wersja == 22)
            k.nadwyzka = std::max(zero(), a.kas_odl + a.zaniech + a.kas_zwr + k.zv_razem - k.vrazem_sp);
        else
            k.nadwyzka = a.kas_zwr + k.zv_razem - k.vrazem_sp;
    }
    // the excess edit of versions 21 and 22 shows the excess, also when computed
    if (jpk)
        a.nadwyzka_reczna = k.nadwyzka;
    // 15
    a.bank = ogranicz(a.bank, k.nadwyzka);
    // 16: the division after the user changed a route
    if (wersja <= 17 && (zrodlo == Zrodlo::bank25 || zrodlo == Zrodlo::bank60 || zrodlo == Zrodlo::bank180)) {
        // The edited route is served first and the others share the rest: bank 100 with 70 in
        // bank25, 50 in bank60 and 40 in bank180 becomes 70, 30 and 0.
        Money *kol[3];
        if (zrodlo == Zrodlo::bank25)
            kol[0] = &a.bank25, kol[1] = &a.bank60, kol[2] = &a.bank180;
        else if (zrodlo == Zrodlo::bank60)
            kol[0] = &a.bank60, kol[1] = &a.bank25, kol[2] = &a.bank180;
        else
            kol[0] = &a.bank180, kol[1] = &a.bank25, kol[2] = &a.bank60;
        *kol[0] = ogranicz(*kol[0], a.bank);
        *kol[1] = ogranicz(*kol[1], a.bank - *kol[0]);
        *kol[2] = ogranicz(*kol[2], a.bank - *kol[0] - *kol[1]);
    } else if (wersja >= 18 && wersja <= 20) {
        jednaTrasa(a, zrodlo);
    }
    // 17, 18: a division that does not add up goes to the default route
    bool zla = false;
    if (wersja <= 17) {
        // Filled in this order the three cannot pass a.bank in total, so only a shortfall can mark
        // the division as wrong. After an edited route the sum already fits and nothing changes
        // here.
        a.bank60 = ogranicz(a.bank60, a.bank);
        a.bank25 = ogranicz(a.bank25, a.bank - a.bank60);
        a.bank180 = ogranicz(a.bank180, a.bank - a.bank60 - a.bank25);
        zla = (a.bank - (a.bank25 + a.bank60 + a.bank180)).abs() > Money::fromRaw(5000);
    } else if (wersja <= 20) {
        zla = (a.bank - (a.bank25 + a.bank60 + a.bank180 + a.rach_vat)).abs() > Money::fromRaw(5000);
    }
    a.komunikat1 = false;
    if (zla) {
        // Version 17 with domestic sales, a bank of 100 and only 30 in bank60 ends with 100 in
        // bank60; from version 18 rach_vat is that default. Without such sales bank180 takes it
        // all.
        if (bezCzynnosciKrajowych(k)) {
            a.bank180 = a.bank;
            a.bank60 = zero();
            if (wersja >= 18)
                a.rach_vat = zero();
            a.komunikat1 = wersja >= 18 && (!k.nptk.isZero() || !k.ue.isZero() || !k.exp.isZero()) && !a.bank.isZero();
        } else {
            if (wersja <= 17) {
                a.bank60 = a.bank;
            } else {
                a.rach_vat = a.bank;
                a.bank60 = zero();
            }
            a.bank180 = zero();
        }
        a.bank25 = zero();
    }
    if (jpk) {
        // the route is one choice; with no refund there is none
        if (a.bank.isZero())
            a.trasa = Trasa::brak;
        else if (a.trasa == Trasa::brak || (wersja == 21 && (a.trasa == Trasa::d15 || a.trasa == Trasa::d40)))
            a.trasa = Trasa::d180;
    }
    // 19
    k.do_przen = k.nadwyzka - a.bank;
    // 20, 21: refund requests and attachments
    if (!jpk) {
        // The flags depend on the final division, so they come after the routes are settled.
        // Versions 21 and 22 skip this block and keep what the flags held.
        const bool zwrot = a.bank25 > zero() || a.bank60 > zero() || a.bank180 > zero()
                           || (wersja >= 18 && a.rach_vat > zero());
        a.gb_zwrot = zwrot;
        a.zwrot = zwrot ? u'T' : u'N';
        a.gb_przysp = a.bank25 > zero() || wersja <= 17;
        if (!a.gb_przysp)
            a.przysp = u'N';
        a.panel_zz = a.gb_zwrot && a.zwrot == u'T' && wersja < 19;
        a.panel_zt = a.gb_przysp && a.przysp == u'T' && wersja < 19;
        // The reasons are numbered from 1, so a requested refund without one gets the first.
        if (a.zwrot == u'T' && a.powod_zz <= 0)
            a.powod_zz = 1;
        if (wierszeZd > 0) {
            a.zd = u'T';
            a.ce_zd = podzielWGore(wierszeZd, 8);
        } else {
            a.zd = u'N';
            a.ce_zd = 0;
        }
    }
}

// The first match wins, so an answer that contradicts the amount is reported before the attachment
// hints. An unset answer counts as neither yes nor no.
QString uwagaZwrotu(const ArkuszV7 &a)
{
    const bool zwrotTak = a.zwrot == u'T', zwrotNie = a.zwrot == u'N';
    const bool przyspTak = a.przysp == u'T', przyspNie = a.przysp == u'N';
    const bool bankZero = a.bank.isZero();
    if (zwrotNie && a.bank > Money())
        return QStringLiteral("UWAGA: Kwota zwrotu > 0");
    if ((przyspTak || zwrotTak) && bankZero)
        return QStringLiteral("UWAGA: Kwota zwrotu = 0");
    if (zwrotNie && przyspNie && bankZero)
        return {};
    if (zwrotNie && przyspTak)
        return QStringLiteral("UWAGA: Nie zaznaczono wniosku o zwrot");
    if (zwrotTak && przyspNie && a.bank25 > Money())
        return QStringLiteral("Załącznik VAT-ZT?");
    if (zwrotTak && przyspTak)
        return QStringLiteral("UWAGA: Sprawdź potrzebę złożenia zabezpieczenia");
    return {};
}

} // namespace vimo::vat7
