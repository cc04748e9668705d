#pragma once

// What the lists across firms show: the declaration states of several
// firms (one row per firm, per kind VAT-7, VAT-UE, VAT-27, JPK_VAT its
// filing, status and what is to be done) with the predefined filter of the
// firms that still have something to file, and the booking counts.

#include "stan_deklaracji.h"

#include <przeglad_firm.h>

#include <client_dataset.h>
#include <tdm_types.h>

#include <QString>

#include <utility>
#include <vector>

namespace vimo::overview {

// One chosen firm and what was read of it.
struct Tinfo_dekl
{
    rident_frm ident_frm;
    Trec_dekl dekl;
};

struct ZbiorPrzegladu
{
    std::vector<dane::TFieldDef> pola;
    std::vector<std::vector<db::Value>> wiersze;
};

// ID, NIP, NAZWA, then <K>DEKL, <K>STAT, <K>STAT_N, <K>NADA for K in V7,
// VUE, V27, JPK. A firm whose database could not be opened is named by the
// reason instead of its name.
ZbiorPrzegladu zbiorPrzegladu(const std::vector<Tinfo_dekl> &dane);

// "Do wykonania": the firms with a VAT-7, VAT-UE or VAT-27 to be made (the
// JPK does not count). The condition and its description.
std::pair<QString, QString> filtrDoWykonania();

// ID, NIP, NAZWA, IKPR, SKPR, IREJ, SREJ: the month's and the year's book
// entries and basic VAT register rows. A firm not counted to the end shows
// the reason as its name and zeros.
ZbiorPrzegladu zbiorLiczbKsiegowan(const std::vector<rama::Tile_ks> &dane);

// The print's period lines: "mc" - Marzec 2024, "rok" - od początku roku
// do końca marca.
QString linieMiesiacaDruku(rokres o);
QString linieRokuDruku(rokres o);

} // namespace vimo::overview
