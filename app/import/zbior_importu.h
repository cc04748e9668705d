#pragma once

#include "tabela_importu.h"

#include <client_dataset.h>

#include <functional>
#include <vector>

namespace vimo::import {

// The import table as the review grid and the list services read it: one
// dataset field per declared column, one dataset row per table row in the
// table's order, so a row's position in the dataset is its index in the
// table. The table stays the truth; the dataset is refilled after a change.

std::vector<dane::TFieldDef> polaZbioruImportu(RodzajeKolumn r);

// The dataset values of one row for the declared columns: an empty date
// and the running number of a continuation row are NULL.
std::vector<db::Value> wartosciWiersza(const WierszImportu &w, const std::vector<rectyp> &kolumny);

// How far a refill has got: rows done of all, about every hundredth of
// them; false gives the refill up.
using KrokZbioru = std::function<bool(size_t ile, size_t z)>;

// Opens `ds` with the table's fields and rows; the cursor goes to the row
// at `pozycja` (0-based, clamped), or stays on the first. The rows are
// told through `krok` as they go in, the last step once they all are;
// given up there, it returns false, `ds` closed or, at the last step, open.
bool wypelnijZbior(const TabelaImportu &t, dane::ClientDataSet &ds, int pozycja = 0, const KrokZbioru &krok = {});

// Replaces the dataset row of table row `wiersz` with the row's values.
void odswiezWiersz(const TabelaImportu &t, dane::ClientDataSet &ds, size_t wiersz);

} // namespace vimo::import
