// Tdm: the checks and records the book's entry forms need before and
// around a posting: the month check, the deduction structure of a period
// and the chosen contractor.

#include "tdm.h"
#include "tdm_db_p.h"

#include <vimo/db/db.h>

#include <QDate>

namespace vimo {

using tdm_p::doDb;
using tdm_p::zDb;
using tdm_p::tekst;

namespace {

constexpr TColor kInformacja = 0xFFFFE1; // the colour of an information box

} // namespace

// Sums the VAT of the register rows from the first day of month m1 to the last day of m2 and hands
// the sums, with the year's structure where needed, to struKosztowZSum, which makes the decision.
int Tdm::stru_kosztow(db::Connection &f, int rok, int m1, int m2)
{
    const TDate od = TDate::fromYmd(rok, m1, 1);
    // The month's length comes from the calendar: year 2024 with m2 of 2 ends on 29 February.
    const TDate do_ = TDate::fromYmd(rok, m2, QDate(rok, m2, 1).daysInMonth());
    const db::Params p{{"x_d1", doDb(od)}, {"x_d2", doDb(do_)}};
    const std::string warunek =
        " WHERE data_rej>=:x_d1 AND data_rej<=:x_d2 AND (war_rej=0 OR war_rej=2) AND odl_vat=2 AND NOT skasowany='T'";
    const Money ki = f.queryValue("SELECT COALESCE(SUM(vat_koszt), 0) FROM rej" + warunek
                                      + " AND (typ_rej='K' OR typ_rej='I')",
                                  p)
                         .toMoney();
    Money t;
    if (ki.abs() <= Money::fromRaw(90))
        t = f.queryValue("SELECT COALESCE(SUM(vat_a+vat_b+vat_c+vat_d+vat_e-vat_V0), 0) FROM rej" + warunek
                             + " AND typ_rej='T'",
                         p)
                .toMoney();
    // Stays empty when both sums are negligible or when the year has no usable structure.
    std::optional<int> struktura;
    if (ki.abs() > Money::fromRaw(90) || t.abs() > Money::fromRaw(90)) {
        const refekt s = get_strukture(f, rok);
        if (s.ok)
            struktura = s.id;
    }
    return struKosztowZSum(ki, t, struktura);
}

// Builds the contractor from one row of a query result, which must hold all the columns named
// below. A NULL text becomes an empty string and a NULL flag 0; the id is read without such a
// fallback.
rkontr Tdm::podstaw_dane_kontrahenta(const db::QueryResult &dane, size_t wiersz)
{
    auto tekst = [&](const char *kolumna) {
        const db::Value &v = dane.at(wiersz, kolumna);
        return v.isNull() ? QString() : QString::fromStdString(v.toTrimmed());
    };
    auto znacznik = [&](const char *kolumna) {
        const db::Value &v = dane.at(wiersz, kolumna);
        return static_cast<int8_t>(v.isNull() ? 0 : v.toInt());
    };
    rkontr k;
    k.id = dane.at(wiersz, "id").toInt();
    k.logo = tekst("logo");
    k.nazwa = tekst("nazwa");
    k.adres = tekst("adres");
    k.nip = tekst("nip");
    k.opis = tekst("opis");
    k.nr_dok = tekst("def_nr");
    k.regon = tekst("regon");
    k.pesel = tekst("pesel");
    k.tel = tekst("tel1");
    k.konto = tekst("konto");
    k.email = tekst("email");
    k.nazwa_plus = tekst("nazwa_pelna");
    k.adres_plus = tekst("adres_pelny");
    k.uwagi = tekst("uwagi");
    k.tp = znacznik("g_tp");
    k.mk = znacznik("g_mk");
    k.vat_rr = znacznik("g_vat_rr");
    k.imp = znacznik("g_imp");
    k.ro = znacznik("g_ro");
    return k;
}

// Asks in turn about later entries, then about the opening stock. The first refusal ends the
// check, and minday is set when a stock dated no later than the month's end is found.
rmozna_ksiegowac Tdm::czy_mozna_kiegowac(db::Connection &f, bool mozna_dopis_rem, const raktywna_ksiega &ks,
                                         const DialogiKsiegowania &dialogi)
{
    rmozna_ksiegowac w{true, 50, -1};
    const TDate ostatni = get_last_date_qx(f, ks.id_ks);
    if (const auto ostrz = ostrzezeniePozniejszychWpisow(ostatni, okres.rok, okres.mc)) {
        // Without a potwierdz callback nobody can agree, so the warning counts as a refusal.
        if (!dialogi.potwierdz || !dialogi.potwierdz(ostrz->first, ostrz->second))
            w.ok = false;
    }
    if (!w.ok)
        return w;
    const rremanent r = get_remanent_otw(f, ks.id_ks);
    if (r.jest) {
        if (r.data <= end_of_mb()) {
            // The first day open for posting: with March current, a stock of 28 February gives 1
            // and one of 15 March gives 15.
            w.minday = r.data < begin_of_mb() ? 1 : r.data.toQDate().day();
        } else {
            pokaz_info(nullptr, QStringLiteral("UWAGA"), QStringLiteral("Nie można księgować w bieżącym miesiącu"),
                       QStringLiteral("Data remanentu otwierającego (") + formdate(r.data, QStringLiteral("dd.mm.yyyy"))
                           + QStringLiteral(") jest późniejsza."),
                       clYellow, clBlack);
            w.ok = false;
        }
        return w;
    }
    // No opening stock exists, so ok stays false to the end, even if the user enters one now. The
    // caller learns of the new entry through id_rem.
    w.ok = false;
    if (!mozna_dopis_rem) {
        pokaz_info(nullptr, QStringLiteral("UWAGA"), QStringLiteral("Brak remanentu"),
                   QStringLiteral("Najpierw zaksięguj remanent"), clYellow, clBlack);
        return w;
    }
    if (!dialogi.dopisz_remanent)
        return w;
    if (const auto zapisany = dialogi.dopisz_remanent()) {
        // The pair holds the entry's id and date. An entry dated outside the current month is
        // reported to the user, and its id is not passed on.
        if (zapisany->second >= begin_of_mb() && zapisany->second <= end_of_mb())
            w.id_rem = zapisany->first;
        else
            pokaz_info(nullptr, QStringLiteral("Informacja"), QStringLiteral("Remanent został zapisany w dniu"),
                       formdate(zapisany->second, QStringLiteral("dd.mm.yyyy")), kInformacja, clBlack);
    }
    return w;
}

} // namespace vimo
