/*
 * Turns the import table into a dataset, with the column declarations of kolumnyTabeliImportu
 * driving both the fields and the values. A column's declared type decides its field and its name
 * decides which member of the row fills it. Both sides must use the same set of columns in the
 * same order, because cells are matched to fields by position only. wypelnijZbior loads the whole
 * table and odswiezWiersz renews a single row.
 */
#include "zbior_importu.h"

#include <algorithm>

namespace vimo::import {

namespace {

// The comparison is exact and case-sensitive; a declaration that matches none of the four names
// becomes a wide text field.
dane::TFieldType typ(const rectyp &k)
{
    const QLatin1String t(k.typ);
    if (t == QLatin1String("INTEGER"))
        return dane::TFieldType::ftInteger;
    if (t == QLatin1String("DATE"))
        return dane::TFieldType::ftDate;
    if (t == QLatin1String("DECIMAL"))
        return dane::TFieldType::ftFMTBcd;
    if (t == QLatin1String("CHAR"))
        return dane::TFieldType::ftFixedChar;
    return dane::TFieldType::ftWideString;
}

db::Value tekst(const QString &s)
{
    return db::Value(s.toStdString());
}

db::Value data(TDate d)
{
    return d.isEmpty() ? db::Value() : db::Value(db::Date::fromDayNumber(d.dayNumber()));
}

// Finds the value by column name. A name not in the list is looked up among the row's znaczniki,
// where a missing entry reads as 0 and not as NULL. A new declared column therefore needs a line
// here, or it will show 0.
db::Value wartosc(const WierszImportu &w, const char *pole)
{
    const QLatin1String n(pole);
    if (n == QLatin1String("LP")) return w.lp > 0 ? db::Value(w.lp) : db::Value();
    if (n == QLatin1String("EDYTOWANO")) return tekst(w.edytowano);
    if (n == QLatin1String("IGNORUJ")) return tekst(w.ignoruj);
    if (n == QLatin1String("DOKUMENT")) return tekst(w.dokument);
    if (n == QLatin1String("DATA")) return data(w.data);
    if (n == QLatin1String("KWOTA_NETTO")) return w.kwota_netto;
    if (n == QLatin1String("KWOTA_VAT")) return w.kwota_vat;
    if (n == QLatin1String("VAT_UB")) return tekst(w.vat_ub);
    if (n == QLatin1String("VAT_QX")) return tekst(w.vat_qx);
    if (n == QLatin1String("KONTRAHENT")) return tekst(w.kontrahent);
    if (n == QLatin1String("ADRES")) return tekst(w.adres);
    if (n == QLatin1String("NIP")) return tekst(w.nip);
    if (n == QLatin1String("TERMIN")) return data(w.termin);
    if (n == QLatin1String("ZAPLATA")) return data(w.zaplata);
    if (n == QLatin1String("MPP")) return w.mpp;
    if (n == QLatin1String("BRUTTO_DOK")) return w.brutto_dok;
    if (n == QLatin1String("NETTO_DOK")) return w.netto_dok;
    if (n == QLatin1String("FISK")) return tekst(w.fisk);
    if (n == QLatin1String("DATA2")) return data(w.data2);
    if (n == QLatin1String("DATA3")) return data(w.data3);
    if (n == QLatin1String("ART28B")) return tekst(w.art28b);
    if (n == QLatin1String("ART100")) return tekst(w.art100);
    if (n == QLatin1String("ART129")) return tekst(w.art129);
    if (n == QLatin1String("RD")) return tekst(w.rd);
    if (n == QLatin1String("ID_UB")) return w.id_ub;
    if (n == QLatin1String("ID")) return w.id;
    if (n == QLatin1String("FIRST")) return tekst(w.first);
    if (n == QLatin1String("SKIP")) return tekst(w.skip);
    const auto it = w.znaczniki.find(QString(n));
    return it == w.znaczniki.end() ? 0 : it->second;
}

} // namespace

std::vector<dane::TFieldDef> polaZbioruImportu(RodzajeKolumn r)
{
    std::vector<dane::TFieldDef> p;
    for (const rectyp &k : kolumnyTabeliImportu(r)) {
        dane::TFieldDef d;
        d.name = k.nazwa;
        d.type = typ(k);
        // Decimals carry both width and scale, text only its width; integer and date fields keep
        // the default size.
        if (d.type == dane::TFieldType::ftFMTBcd) {
            d.size = k.szer;
            d.scale = k.decszer;
        } else if (dane::jestTekstowy(d.type)) {
            d.size = k.szer;
        }
        p.push_back(std::move(d));
    }
    return p;
}

std::vector<db::Value> wartosciWiersza(const WierszImportu &w, const std::vector<rectyp> &kolumny)
{
    std::vector<db::Value> v;
    v.reserve(kolumny.size());
    for (const rectyp &k : kolumny)
        v.push_back(wartosc(w, k.nazwa));
    return v;
}

bool wypelnijZbior(const TabelaImportu &t, dane::ClientDataSet &ds, int pozycja, const KrokZbioru &krok)
{
    const std::vector<rectyp> kolumny = kolumnyTabeliImportu(t.rodzaje());
    const size_t n = t.wiersze().size();
    // Rows between two reports, at least 1 so that the modulo below never divides by zero. With
    // 1000 rows it is 10 and krok hears 0, 10, 20 up to 990; with 50 rows it is 1 and each row is
    // reported.
    const size_t co = std::max<size_t>(n / 100, 1);
    // Each row's values go straight into the dataset as the steps are
    // told: what a step reports is done, not waiting behind its last report.
    const bool wczytany = ds.load(polaZbioruImportu(t.rodzaje()), n, [&](size_t i, std::span<db::Value> komorki) {
        // Asked before row i is filled, so i is exactly the number of rows already done.
        if (krok && i % co == 0 && !krok(i, n))
            return false;
        const WierszImportu &w = t.wiersze()[i];
        for (size_t k = 0; k < kolumny.size(); ++k)
            komorki[k] = wartosc(w, kolumny[k].nazwa);
        return true;
    });
    if (!wczytany)
        return false;
    // setRecNo counts from 1 while pozycja counts from 0: with 5 rows, position 7 is clamped to 4
    // and becomes record 5. An empty dataset is skipped, as the upper bound of the clamp would be
    // -1, below the lower one.
    if (ds.recordCount() > 0)
        ds.setRecNo(std::clamp(pozycja, 0, ds.recordCount() - 1) + 1);
    return !krok || krok(n, n);
}

void odswiezWiersz(const TabelaImportu &t, dane::ClientDataSet &ds, size_t wiersz)
{
    // A row number past the end of the table or of the dataset is quietly ignored, for instance
    // when the dataset has not been refilled since the table grew.
    if (wiersz >= t.wiersze().size() || static_cast<int>(wiersz) >= ds.recordCount())
        return;
    ds.replaceRow(ds.bookmarkAt(static_cast<int>(wiersz)),
                  wartosciWiersza(t.wiersze()[wiersz], kolumnyTabeliImportu(t.rodzaje())));
}

} // namespace vimo::import
