#pragma once

#include "client_dataset.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The filter language of the in-memory datasets: what a list's filter table,
// its quick search and the filter builders write, evaluated over fetched rows.
//
// Field names (any case), string literals in single quotes with an inner
// quote doubled, numbers with "," or "." as the decimal separator, dates and
// times as quoted text (dd.MM.yyyy, HH:mm:ss, both, or yyyy-mm-dd),
// parentheses, and/or/not, = <> < <= > >=, like with %, is [not] null and the
// one-argument functions lower, upper, trim, trimleft, trimright.
// A field compared with a literal compares in the field's kind: decimals
// exactly, dates as dates, text by character. Any comparison with NULL is
// false. A string literal ending in "*" compares only the beginning of the
// field's text (unless noPartialCompare); caseInsensitive makes every text
// comparison and like ignore letter case.

namespace vimo::dane {

class WyrazenieFiltra
{
public:
    virtual ~WyrazenieFiltra() = default;
    // The row's values in the order of the field definitions it was compiled for.
    virtual bool spelnia(std::span<const db::Value> wiersz) const = 0;
};

// Throws DataSetError when the text cannot be read or names a field the
// dataset does not have.
std::unique_ptr<WyrazenieFiltra> kompilujFiltr(const QString &tekst, const std::vector<TFieldDef> &pola,
                                               TFilterOptions opcje);

// How the filter language reads a date or time written as text, so that the
// writers of expressions decide alike what counts as one: "d.M.yyyy" or
// "yyyy-mm-dd" (a date), "H:mm[:ss]" (a time), or a date, a blank and a time.
std::optional<db::Date> czytajDateFiltra(QStringView tekst);
std::optional<db::Time> czytajCzasFiltra(QStringView tekst);
std::optional<db::Timestamp> czytajDateCzasFiltra(QStringView tekst);

} // namespace vimo::dane
