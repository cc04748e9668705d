#pragma once

// The subject of the JPK files whose Podmiot1 holds an identifier and an
// address, written through the bindings (the identifier's elements, and the
// address of JPK_EWP, live in the shared definitions' namespace there).

#include "rama_jpk.h"

#include <tdm.h>

namespace vimo::jpk {

inline constexpr char kEtd2016[] = "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2016/01/25/eD/DefinicjeTypy/";
inline constexpr char kEtd2020[] = "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2020/03/11/eD/DefinicjeTypy/";

inline std::string albo(const QString &t, const char *pusty)
{
    const QString s = t.trimmed();
    return s.isEmpty() ? std::string(pusty) : u8(s);
}

template<class Id>
void identyfikator(Id id, const rdanefirmy &firma, bool regon)
{
    // A NIP kept before the firm's data refused a wrong one is named, never
    // sent as whatever digits it holds.
    if (const QString p = Tdm::powod_nip(firma.dane_listy.nip); !p.isEmpty())
        throw BladJpk(QStringLiteral("NIP firmy: ") + p);
    id.NIP(u8(Tdm::stringcyfrowy(firma.dane_listy.nip)));
    id.PelnaNazwa(u8(nazwaPodatnika(firma)));
    if constexpr (requires { id.REGON("1"); })
        if (regon && Tdm::regon_ok(firma.regon.trimmed()))
            id.REGON(u8(firma.regon.trimmed()));
}

// JPK_VAT (2) and JPK_PKPIR: "Brak" for the empty parts, the town as it is.
template<class A>
void adresJpk(A a, const rdanefirmy &firma)
{
    a.KodKraju("PL");
    a.Wojewodztwo(albo(firma.wojewodztwo, "Brak"));
    a.Powiat(albo(firma.powiat, "Brak"));
    a.Gmina(albo(firma.gmina, "Brak"));
    a.Ulica(albo(firma.ulica, "Brak"));
    a.NrDomu(albo(firma.nr_d, "Brak"));
    if (!firma.nr_l.trimmed().isEmpty())
        a.NrLokalu(u8(firma.nr_l.trimmed()));
    a.Miejscowosc(u8(firma.miejscowosc.trimmed()));
    a.KodPocztowy(albo(firma.kod_p, "Brak"));
    a.Poczta(albo(firma.poczta, "Brak"));
}

} // namespace vimo::jpk
