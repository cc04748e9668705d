#pragma once

#include "tabela_importu.h"

#include <znaczniki_jpk.h>

namespace vimo::import {

// ---- excluding rows and marking fiscal documents ----

enum class ZakresZmiany { Wskazany, Warunek, Wszystkie };
enum class RodzajZmiany { Ksieguj, Oznacz, Odwroc };

struct WarunekZmiany
{
    int kolumna = 0;   // 0 "Nr Faktury", 1 "NIP", 2 "FP"
    int relacja = 0;   // 0 "=" (begins with), 1 "zawiera"
    QString tekst;
};

// The new mark of one row: " " to book (not fiscal), "X" to leave out, "$"
// for a fiscal document; Odwroc turns each row's own mark.
QString znak_wykluczenia(RodzajZmiany z, const QString &biezacy, bool fiskalne);

// Sets IGNORUJ (or FISK with `fiskalne`) on the chosen rows: the pointed
// row's document, the rows meeting the condition, or every row. Returns
// how many rows it set.
int oznaczWiersze(TabelaImportu &t, size_t wskazany, ZakresZmiany zakres, const WarunekZmiany &w, RodzajZmiany z,
                  bool fiskalne);

// ---- completing addresses ----

// A row the register is asked about: no address, a valid Polish NIP.
bool doUzupelnieniaAdresu(const WierszImportu &w);

// ---- editing a row ----

// What the row editor hands back. The amounts, register rate and article
// flags belong to the row; the rest to the document, written only from
// its first row and copied to the others.
struct EdycjaWiersza
{
    Money netto, vat;
    QString vat_qx;               // "???" when no rate is chosen
    std::optional<bool> art100, art129, art28b;  // the boxes shown
    QString dokument;             // at most 30 characters
    TDate data, data2, data3, termin, zaplata;
    Money netto_dok;
    QString kontrahent, adres, nip;
    std::optional<int> mpp;       // when the box is shown and enabled
    // The document's JPK markers, when the screen imports them: GTU and
    // procedures of a sale, the purchase markers of a purchase.
    std::optional<jpk::ZnacznikiDokumentu> znaczniki;
    bool kolumnaFP = false;       // the table has the FP column
};

// The editor's starting values: the row's own, and the document's from its
// first row; with `importuj_gtu` also the document's markers (of a sale
// unless `zakup`), read from its marker columns and MPP.
EdycjaWiersza doEdycji(const TabelaImportu &t, size_t wiersz, bool importuj_gtu = false, bool zakup = false);

// Writes the edit back: the row gets "*" in EDYTOWANO; an edit of a first
// row renames its continuation rows (number + " - c.d.") and gives them the
// document's dates, contractor, MPP and marker columns. A marker column is
// written only for the markers of the tables in force (MPP only from its
// box), so a source's marker of another year stays as it was read.
void zapiszEdycje(TabelaImportu &t, size_t wiersz, const EdycjaWiersza &e);

inline constexpr int kDlugoscNumeru = 30;

} // namespace vimo::import
