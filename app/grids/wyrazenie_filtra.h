#pragma once

#include "client_dataset.h"

#include <QString>

#include <memory>
#include <vector>

// The filter language of the in-memory datasets: what a list's filter table,
// its quick search and the filter builders write, evaluated over fetched rows.

namespace vimo::grids {

class WyrazenieFiltra
{
public:
    virtual ~WyrazenieFiltra() = default;
    // The row's values in the order of the field definitions it was compiled for.
    virtual bool spelnia(const std::vector<db::Value> &wiersz) const = 0;
};

// Throws DataSetError when the text cannot be read or names a field the
// dataset does not have.
std::unique_ptr<WyrazenieFiltra> kompilujFiltr(const QString &tekst, const std::vector<TFieldDef> &pola,
                                               TFilterOptions opcje);

} // namespace vimo::grids
