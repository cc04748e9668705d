#pragma once

// The VAT-7 and VAT-7K e-declarations of every form version (15/9K to
// 20/14K), written by one writer from tables: the version table (binding
// unit, form codes, statement, attachments), the box numbers of the vat7
// columns per version (the declarations' own column table) and the rules of
// the e-declaration (which column is written when, and how). The element
// order is the schema's: the positions are written in the order the binding
// unit lists them.

#include "podatnik_edek.h"

#include <xmlbinding.h>

#include <QString>

#include <span>
#include <vector>

namespace vimo::edecl {

struct ZalacznikV7
{
    const char *kodSystemowy = nullptr; // nullptr: the version has no such attachment
    const char *wersjaSchemy = nullptr;
    int wariant = 0;
};

struct WersjaV7
{
    const char *wersja;       // "20", "14K"
    int numer;                // the monthly form's number, 15..20, of the column table
    const xb::UnitInfo *unit;
    const char *kodSystemowy;
    const char *wersjaSchemy;
    const char *kod;          // "VAT-7", "VAT-7K"
    int wariant;
    bool kwartal;
    const char *etd;          // date of the shared definitions, "2018/08/24"
    bool dataUrodzenia, regon;
    int pouczenie;            // 1, 2: two texts naming box 51 or 52; 3: Pouczenia "1"
    ZalacznikV7 zz, zt, zd, zu;
};

std::span<const WersjaV7> wersjeV7();
const WersjaV7 *wersjaV7(const QString &wersja);

// Everything a build needs beside the document.
struct DaneV7
{
    Rvat7 rvat7;
    Rpodmiot podmiot;
    QString kodUrzedu;
    WierszDeklaracji wiersz;
    std::vector<WierszZd> zd;
    Zalaczniki zalaczniki;
};

// Builds the declaration into `doc` (empty); returns the run's code: 0, 1
// (unknown version), 11 or 12 (VAT-ZD lines; the document is still built
// whole). Binding and conversion errors are thrown.
int zbudujV7(xb::XmlDocument &doc, const DaneV7 &d);

// The published namespace of the shared definitions of a date.
QString przestrzenEtd(const char *data);

} // namespace vimo::edecl
