/*
 * Builds the field definitions and the rows in the same column order, then moves both into the
 * caller's dataset with one load.
 */
#pragma once

#include "client_dataset.h"

// A four-row contractor list for the screens' tests: id, name, amount, date.
inline void wypelnijListe(vimo::dane::ClientDataSet &ds)
{
    using namespace vimo;
    using namespace vimo::grids;
    std::vector<dane::TFieldDef> pola = {
        {"ID", dane::TFieldType::ftInteger, 0, 0, "KONTR", true},
        {"NAZWA", dane::TFieldType::ftWideString, 60, 0, "KONTR", false},
        {"KWOTA", dane::TFieldType::ftFMTBcd, 0, 2, "KONTR", false},
        {"DATA_DOK", dane::TFieldType::ftDate, 0, 0, "KONTR", false},
    };
    std::vector<std::vector<db::Value>> w;
    const char *nazwy[] = {"Kowalski", "O'Brien", "Nowak", "Zielińska"};
    // Row i gets id i + 1 and 10000 + i hundredths: the third row holds 3, 100.02 and 3 March
    // 2024. The last row's date is null.
    for (int i = 0; i < 4; ++i)
        w.push_back({db::Value(i + 1), db::Value(nazwy[i]), db::Value(db::ScaledInt{10000 + i, 2}),
                     i == 3 ? db::Value(db::Null{}) : db::Value(db::Date{2024, 3, 1 + i})});
    ds.load(std::move(pola), std::move(w));
}
