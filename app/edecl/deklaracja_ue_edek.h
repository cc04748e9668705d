#pragma once

// The VAT-UE / VAT-UEK (3)-(5) and VAT-27 (1), VAT-27K (1), VAT-27 (2)
// e-declarations, written through the bindings' DOM like the VAT-7 ones:
// one table of the documents, one writer per family.

#include "podatnik_edek.h"

#include <xmlbinding.h>

#include <QString>

#include <utility>
#include <vector>

namespace vimo::edecl {

// One vat_ue_t line: as declared now and as declared before.
struct WierszUe
{
    QString sekcja, nip, nip_bylo, nip2, nip2_bylo, tr3s, tr3s_bylo, powrotne, powrotne_bylo;
    Money wartosc, wartosc_bylo;
};

// One vat_27_t line.
struct Wiersz27
{
    QString sekcja, zmiana, nazwa, nip;
    Money wartosc;
};

struct DaneUe
{
    Rvat7 rvat7;
    Rpodmiot podmiot;
    QString kodUrzedu;
    WierszDeklaracji wiersz;
    std::vector<WierszUe> linie;
    std::vector<Wiersz27> linie27;
};

// The country code and the rest of a VAT number of the EU ("de 123 456 789"
// -> "DE", "123456789"); the code is empty when the prefix is none of the
// member states' (XI, Northern Ireland, included).
std::pair<QString, QString> rozbijNip(const QString &nip);

// The run's code: 0, 1 (unknown edition) or okresKwartalny (a quarterly
// row of an edition that knows only months: never filed as a month).
int zbudujUe(xb::XmlDocument &doc, const DaneUe &d);
int zbudujV27(xb::XmlDocument &doc, const DaneUe &d);

// The binding unit the row goes into (nullptr for an unknown edition).
const xb::UnitInfo *unitUe(const DaneUe &d);
const xb::UnitInfo *unitV27(const DaneUe &d);

} // namespace vimo::edecl
