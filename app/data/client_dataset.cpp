/*
 * Keeps a table of rows in memory and gives it a cursor, an edit buffer, a change log, a filter
 * and a sort order. A load closes the old contents, fills `komorki` and `rekordy`, and ends in
 * `otworzWiersze`, which builds the visible rows in `widok` and tells the observers. Records are
 * addressed by their index in `rekordy`, which a bookmark carries plus one, while the cursor is a
 * place in `widok` and so changes meaning with each rebuild. An edit works on `bufor`; `post`
 * writes it to the row and logs the original values, and the caller then takes `changes` and
 * commits, reverts or replaces each row. Filter and sort settings survive `close`, but their
 * compiled forms belong to one opening.
 */
#include "client_dataset.h"

#include "wyrazenie_filtra.h"

#include <vimo/db/error.h>

#include <QStringList>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include "tekst_daty.h"

namespace vimo::dane {

// A blob of subtype 1 becomes a memo, which `locate` compares as text; another blob stays binary.
// Float and double share one field type, so the difference in width is gone after this point.
TFieldType typPola(const db::Column &kolumna)
{
    switch (kolumna.type) {
    case db::ColumnType::Smallint: return TFieldType::ftSmallint;
    case db::ColumnType::Integer: return TFieldType::ftInteger;
    case db::ColumnType::Bigint: return TFieldType::ftLargeint;
    case db::ColumnType::Decimal: return TFieldType::ftFMTBcd;
    case db::ColumnType::Float:
    case db::ColumnType::Double: return TFieldType::ftFloat;
    case db::ColumnType::Char: return TFieldType::ftFixedChar;
    case db::ColumnType::Varchar: return TFieldType::ftWideString;
    case db::ColumnType::Date: return TFieldType::ftDate;
    case db::ColumnType::Time: return TFieldType::ftTime;
    case db::ColumnType::Timestamp: return TFieldType::ftTimeStamp;
    case db::ColumnType::Blob: return kolumna.subType == 1 ? TFieldType::ftWideMemo : TFieldType::ftBlob;
    case db::ColumnType::Boolean: return TFieldType::ftBoolean;
    case db::ColumnType::Other: break;
    }
    return TFieldType::ftUnknown;
}

// Memos are left out on purpose of the callers: `locate` adds them itself, and `ustawKlucze` drops
// the case-insensitive flag for a key that is not one of these three types.
bool jestTekstowy(TFieldType t)
{
    return t == TFieldType::ftString || t == TFieldType::ftFixedChar || t == TFieldType::ftWideString;
}

// The zeros are stripped only down to the point, so "100.0000" goes through "100." to "100" and
// keeps the zeros of its whole part; "12.5000" becomes "12,5".
QString tekstKwoty(Money m)
{
    QString s = QString::fromStdString(m.toString(4));
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s.replace(u'.', u',');
}

bool jestLiczbowy(TFieldType t)
{
    switch (t) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd: return true;
    default: return false;
    }
}

bool jestCalkowity(TFieldType t)
{
    return t == TFieldType::ftSmallint || t == TFieldType::ftInteger || t == TFieldType::ftLargeint;
}

bool jestDatowy(TFieldType t)
{
    return t == TFieldType::ftDate || t == TFieldType::ftTime || t == TFieldType::ftDateTime
           || t == TFieldType::ftTimeStamp;
}

namespace {

// Compares names without regard to letter case, byte by byte. The casts to unsigned char are
// needed because `std::tolower` is undefined for negative values, which bytes above 127 would be
// where char is signed.
bool rowneNazwy(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (ca != cb && std::tolower(ca) != std::tolower(cb))
            return false;
    }
    return true;
}

// Splits a list of field names at the semicolons, trims spaces and drops empty parts: "A; B;;"
// gives "A" and "B". An empty text gives an empty list, which `setIndexFieldNames` takes as no
// sort and `locate` refuses.
std::vector<std::string> podzielPola(std::string_view tekst)
{
    std::vector<std::string> wynik;
    size_t start = 0;
    while (start <= tekst.size()) {
        size_t koniec = tekst.find(';', start);
        if (koniec == std::string_view::npos)
            koniec = tekst.size();
        std::string_view nazwa = tekst.substr(start, koniec - start);
        while (!nazwa.empty() && nazwa.front() == ' ')
            nazwa.remove_prefix(1);
        while (!nazwa.empty() && nazwa.back() == ' ')
            nazwa.remove_suffix(1);
        if (!nazwa.empty())
            wynik.emplace_back(nazwa);
        // When no further semicolon was found, `koniec` is the text's length, so this sets `start`
        // one past it and ends the loop.
        start = koniec + 1;
    }
    return wynik;
}

// One static NULL, so that functions returning a reference have something lasting to refer to when
// there is no row or the dataset is closed.
const db::Value &wartoscNull()
{
    static const db::Value nullValue;
    return nullValue;
}

// Numbers of every kind compare exactly with each other; a double is the
// only kind that makes the comparison approximate.
bool jestLiczba(const db::Value &v)
{
    return v.holds<int64_t>() || v.holds<db::ScaledInt>() || v.holds<bool>() || v.holds<double>();
}

// Worked out in 128 bits because the result multiplies a 64-bit value: 10 to the 18th times the
// largest int64 is about 9.2e36, still below the 128-bit limit of about 1.7e38.
__int128 potega10(int n)
{
    __int128 w = 1;
    while (n-- > 0)
        w *= 10;
    return w;
}

// Brings two decimals to the larger of their scales and compares the whole numbers, with no
// rounding. For example 12.5 (125, scale 1) and 12.50 (1250, scale 2) meet at scale 2 as 1250 and
// 1250, and are equal.
int porownajLiczby(const db::Value &a, const db::Value &b)
{
    if (a.holds<double>() || b.holds<double>()) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Booleans and integers are decimals of no places.
    const db::ScaledInt x = a.toScaledInt();
    const db::ScaledInt y = b.toScaledInt();
    const int skala = std::max(x.scale, y.scale);
    const __int128 xx = static_cast<__int128>(x.value) * potega10(skala - x.scale);
    const __int128 yy = static_cast<__int128>(y.value) * potega10(skala - y.scale);
    return xx < yy ? -1 : (xx > yy ? 1 : 0);
}

// Needs only `operator<` of the type, so dates, times and value kinds can share it.
template<typename T> int trojwartosciowo(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Total order used by sorting and locating: NULL first, then values of one
// kind by their natural order. Text by code point (UTF-8 bytes compare in
// code point order) unless case does not matter.
int porownaj(const db::Value &a, const db::Value &b, bool bezWielkosciLiter)
{
    const bool an = a.isNull();
    const bool bn = b.isNull();
    // Two NULLs count as equal, so a stable sort leaves such rows in load order.
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (jestLiczba(a) && jestLiczba(b))
        return porownajLiczby(a, b);
    if (a.holds<std::string>() && b.holds<std::string>()) {
        const std::string_view x = a.textView();
        const std::string_view y = b.textView();
        if (bezWielkosciLiter) {
            const int c = QString::compare(QString::fromUtf8(x), QString::fromUtf8(y), Qt::CaseInsensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        const int c = x.compare(y);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // A date against a timestamp is compared as two timestamps. `locate` depends on this when a
    // date typed as text is sought in a timestamp column.
    const bool aDatowa = a.holds<db::Date>() || a.holds<db::Timestamp>();
    const bool bDatowa = b.holds<db::Date>() || b.holds<db::Timestamp>();
    if (aDatowa && bDatowa) {
        if (a.holds<db::Date>() && b.holds<db::Date>())
            return trojwartosciowo(a.toDate(), b.toDate());
        return trojwartosciowo(a.toTimestamp(), b.toTimestamp());
    }
    if (a.holds<db::Time>() && b.holds<db::Time>())
        return trojwartosciowo(a.toTime(), b.toTime());
    if (a.holds<db::Bytes>() && b.holds<db::Bytes>()) {
        const int c = a.textView().compare(b.textView());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Kinds that do not mix, such as text and a number, are ordered by the kind itself. They do
    // not come out equal, so `locate` does not take text for a number that merely looks the same.
    return trojwartosciowo(a.kind(), b.kind());
}

// "12,5", "-0.125", " 7 " as an exact decimal; nullopt for anything else.
std::optional<db::ScaledInt> czytajDziesietna(std::string_view tekst)
{
    // Spaces are taken off first, then one sign. The rest may hold digits and a single comma or
    // point on either side of them: "12,5" gives 125 with scale 1, ",5" gives 5 with scale 1, and
    // "7," gives 7 with scale 0.
    while (!tekst.empty() && tekst.front() == ' ')
        tekst.remove_prefix(1);
    while (!tekst.empty() && tekst.back() == ' ')
        tekst.remove_suffix(1);
    bool ujemna = false;
    if (!tekst.empty() && (tekst.front() == '-' || tekst.front() == '+')) {
        ujemna = tekst.front() == '-';
        tekst.remove_prefix(1);
    }
    if (tekst.empty())
        return std::nullopt;
    int64_t wartosc = 0;
    int skala = 0;
    bool przecinek = false;
    bool cyfra = false;
    for (char c : tekst) {
        if (c == ',' || c == '.') {
            if (przecinek)
                return std::nullopt;
            przecinek = true;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        // Tested before the multiplication, so that `wartosc * 10 + 9` cannot overflow: the limit
        // works out at 922337203685477579, and anything above it is refused when one more digit
        // follows. A nineteenth decimal place is refused too, which keeps the later powers of ten
        // within range.
        if (wartosc > (INT64_MAX - 9) / 10 || skala >= 18)
            return std::nullopt;
        wartosc = wartosc * 10 + (c - '0');
        cyfra = true;
        if (przecinek)
            ++skala;
    }
    // A sign or a comma without a single digit, such as "-,", is not a number.
    if (!cyfra)
        return std::nullopt;
    return db::ScaledInt{ujemna ? -wartosc : wartosc, skala};
}

// Reads day.month.year first, then year-month-day, telling them apart by the separators:
// "2024-03-05" also fills all five items of the first pattern and is turned away only by its
// dashes. The second scan overwrites whatever the first one stored. Scanning ends after the third
// number, so text behind the date, such as a time, is ignored.
std::optional<db::Date> czytajDate(std::string_view tekst)
{
    int d = 0, m = 0, r = 0;
    char s1 = 0, s2 = 0;
    // `sscanf` needs a terminating zero, which a string_view does not promise, hence the copy.
    const std::string t(tekst);
    db::Date data;
    if (std::sscanf(t.c_str(), "%d%c%d%c%d", &d, &s1, &m, &s2, &r) == 5 && s1 == '.' && s2 == '.') {
        data = db::Date{r, m, d};
    } else if (std::sscanf(t.c_str(), "%d%c%d%c%d", &r, &s1, &m, &s2, &d) == 5 && s1 == '-' && s2 == '-') {
        data = db::Date{r, m, d};
    } else {
        return std::nullopt;
    }
    if (!data.isValid())
        return std::nullopt;
    return data;
}

// Writes a decimal with a comma and without trailing zeros: 1250 with scale 2 gives "12,5", and
// 1200 with scale 2 gives "12".
QString tekstDziesietnej(db::ScaledInt v)
{
    const bool ujemna = v.value < 0;
    // Through unsigned so that INT64_MIN has a magnitude too.
    uint64_t modul = ujemna ? uint64_t(0) - static_cast<uint64_t>(v.value) : static_cast<uint64_t>(v.value);
    std::string cyfry = std::to_string(modul);
    if (v.scale > 0) {
        // Pads with zeros until one digit is left for the whole part. For 5 with scale 3 it adds 3
        // - 1 + 1 = 3 zeros, and "0005" splits into "0" and "005", giving "0,005".
        if (static_cast<int>(cyfry.size()) <= v.scale)
            cyfry.insert(0, static_cast<size_t>(v.scale) - cyfry.size() + 1, '0');
        std::string calkowite = cyfry.substr(0, cyfry.size() - static_cast<size_t>(v.scale));
        std::string ulamek = cyfry.substr(cyfry.size() - static_cast<size_t>(v.scale));
        while (!ulamek.empty() && ulamek.back() == '0')
            ulamek.pop_back();
        cyfry = ulamek.empty() ? calkowite : calkowite + ',' + ulamek;
    }
    if (ujemna && cyfry != "0")
        cyfry.insert(0, 1, '-');
    return QString::fromLatin1(cyfry.c_str());
}

// Without a given precision `to_chars` writes the shortest digits that read back as the same
// double, so 0.1 shows as "0,1". The fixed format rules out an exponent, which is why the buffer
// must hold over 300 digits.
QString tekstDouble(double v)
{
    char bufor[400];
    const auto wynik = std::to_chars(bufor, bufor + sizeof bufor, v, std::chars_format::fixed);
    if (wynik.ec != std::errc())
        return QString::number(v, 'g', 17).replace(QLatin1Char('.'), QLatin1Char(','));
    QString s = QString::fromLatin1(bufor, static_cast<int>(wynik.ptr - bufor));
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

// Takes off the blanks that pad a fixed-length column; leading spaces stay.
QString rtrim(QString s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    s.truncate(n);
    return s;
}

} // namespace

// ---------------------------------------------------------------------------

struct ClientDataSet::Impl
{
    // A record owns no values: `wartosci` points into `komorki`, so the two containers must be
    // emptied together. Copying a record copies the pointer and not the row, which lets `rekordy`
    // grow without moving any cells.
    struct Rekord
    {
        db::Value *wartosci = nullptr; // defs.size() cells in `komorki`
        // Any status but unmodified goes with an entry in the log, so `status` and `wpis` have to
        // be changed together.
        TUpdateStatus status = TUpdateStatus::usUnmodified;
        bool zywy = true;    // not deleted
        int32_t wpis = -1;   // its entry in the change log, -1 none
        int32_t pozycja = -1; // its place among the visible rows, -1 hidden
    };
    // One changed row. An entry withdrawn by a commit or a revert stays in place with `aktualny`
    // false, because the other records hold their entries by index and erasing one would shift
    // them. `oryginal` is empty for an inserted row.
    struct Wpis
    {
        uint32_t rekord = 0;
        bool aktualny = true;
        std::vector<db::Value> oryginal;
    };
    // One sort key with its field name already resolved to a column number, so it holds only for
    // the field list it was built from.
    struct Klucz
    {
        int kolumna = 0;
        bool malejaco = false;
        bool bezWielkosci = false;
    };

    ClientDataSet &ds;
    bool aktywny = false;
    std::vector<TFieldDef> defs;
    std::vector<std::unique_ptr<TField>> pola;

    // Holds the values of all the rows. Clearing it leaves the pointers in `rekordy` dangling
    // unless that is cleared as well.
    db::RowStore komorki;
    std::vector<Rekord> rekordy;       // never shrinks while open: a bookmark is index + 1
    std::vector<uint32_t> kolejnosc;   // load order of the living rows (and dead ones until compacted)
    // The inverse of `Rekord::pozycja`: for a visible row, `widok[pozycja]` is its own number.
    // Code that inserts into or erases from this list has to renumber the rows behind that place.
    std::vector<uint32_t> widok;       // visible rows in index order
    // Index into `widok`, -1 when no row is visible. During an insert it stays on the row that was
    // current before.
    int kursor = -1;
    bool flagaEof = true;
    bool flagaBof = true;

    TDataSetState stan = TDataSetState::dsInactive;
    // The values being typed in edit or insert state, one per field; the row itself is untouched
    // until `post`.
    std::vector<db::Value> bufor;
    int wstawPrzed = -1; // insert(): the record the new row goes before in load order, -1 at the end

    std::vector<Wpis> dziennik;
    // Counts the entries of `dziennik` that are still current, so it may be smaller than the log's
    // size.
    int liczbaZmian = 0;

    QString tekstFiltra;
    bool filtrowany = false;
    TFilterOptions opcjeFiltra;
    // Null means no filtering. It is compiled against the field list and is therefore dropped on
    // `close` and built again on opening.
    std::unique_ptr<WyrazenieFiltra> filtr;

    std::vector<TIndexDef> indeksy;
    // This name and `polaIndeksu` are two ways to ask for a sort, and the setters clear one when
    // the other is set. Both outlive `close`; `klucze` is what they resolve to while the dataset
    // is open.
    std::string nazwaIndeksu;
    std::string polaIndeksu;
    std::vector<Klucz> klucze;

    // Depth of nested `disableControls` calls; notices flow again when it is back at zero.
    int wylaczone = 0;
    bool zaleglaZmiana = false;
    std::vector<ObserwatorZbioru *> obserwatorzy;

    explicit Impl(ClientDataSet &d) : ds(d) {}

    // ---- a row's values ----
    std::span<db::Value> wartosci(const Rekord &r) const { return {r.wartosci, defs.size()}; }
    // (Parentheses: in braces two pointers would make two `true` values.)
    std::vector<db::Value> kopia(const Rekord &r) const
    {
        return std::vector<db::Value>(r.wartosci, r.wartosci + defs.size());
    }
    // A row's values in cells of their own, one per field (missing ones NULL).
    db::Value *noweKomorki(std::vector<db::Value> &&w)
    {
        db::Value *p = komorki.cells(defs.size());
        wpisz(p, std::move(w));
        return p;
    }
    // Makes the cells match the field count whatever the length of `w`: missing values become NULL
    // and surplus ones are dropped. The source is left empty, and `post` relies on that to clear
    // `bufor`.
    void wpisz(db::Value *p, std::vector<db::Value> &&w) const
    {
        const size_t n = std::min(w.size(), defs.size());
        std::move(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(n), p);
        std::fill(p + n, p + defs.size(), db::Value());
        w.clear();
    }
    // Lets go of the values but keeps the cells and the record, since removing a record would
    // shift the numbers that bookmarks carry.
    void oproznij(Rekord &r) const { std::fill_n(r.wartosci, defs.size(), db::Value()); }
    // The rows are in: sort, filter and tell the observers.
    void otworzWiersze();

    // ---- notification ----
    void powiadomDane()
    {
        // While controls are disabled a notice only leaves a mark, and `enableControls` later
        // sends one `dataChanged` for all of them.
        if (wylaczone > 0) {
            zaleglaZmiana = true;
            return;
        }
        // Goes through a copy of the list, because an observer may add or remove observers while
        // it is being called, and that would invalidate the iterators.
        for (auto *o : std::vector<ObserwatorZbioru *>(obserwatorzy))
            o->dataChanged();
    }
    void powiadomRekord()
    {
        if (wylaczone > 0) {
            zaleglaZmiana = true;
            return;
        }
        for (auto *o : std::vector<ObserwatorZbioru *>(obserwatorzy))
            o->recordChanged();
    }
    void przewiniety()
    {
        if (wylaczone > 0) {
            zaleglaZmiana = true;
            return;
        }
        for (auto *o : std::vector<ObserwatorZbioru *>(obserwatorzy))
            o->scrolled();
        // Runs after the observers, and not at all while controls are disabled. `enableControls`
        // does not make up for it, so code that depends on this handler must move the cursor with
        // controls enabled.
        if (ds.afterScroll)
            ds.afterScroll(ds);
    }

    void wymagajAktywnego() const
    {
        if (!aktywny)
            throw DataSetError("Cannot perform this operation on a closed dataset");
    }

    // Returns the first match, so with duplicate column names the later ones can be reached only
    // by index.
    int indeksPola(std::string_view nazwa) const
    {
        for (size_t i = 0; i < defs.size(); ++i)
            if (rowneNazwy(defs[i].name, nazwa))
                return static_cast<int>(i);
        return -1;
    }
    int wymaganePole(std::string_view nazwa) const
    {
        const int i = indeksPola(nazwa);
        if (i < 0)
            throw DataSetError("Field '" + std::string(nazwa) + "' not found");
        return i;
    }

    // While a row is being edited or inserted its values come from the buffer, so fields show what
    // has been typed before it is posted. With no current row the answer is NULL and not an error.
    const db::Value &wartosc(int kolumna) const
    {
        if (stan == TDataSetState::dsEdit || stan == TDataSetState::dsInsert)
            return bufor[static_cast<size_t>(kolumna)];
        if (kursor < 0 || kursor >= static_cast<int>(widok.size()))
            return wartoscNull();
        return rekordy[widok[static_cast<size_t>(kursor)]].wartosci[static_cast<size_t>(kolumna)];
    }

    // ---- the view ----
    bool widoczny(const Rekord &r) const { return r.zywy && (!filtr || filtr->spelnia(wartosci(r))); }

    void sortuj()
    {
        if (klucze.empty())
            return;
        // Case-insensitive text keys are read once per row, not per comparison.
        std::vector<std::vector<QString>> teksty(klucze.size());
        // The prepared texts are indexed by record number, not by position in the view, because
        // the positions change during the sort. Only the visible rows are filled in.
        for (size_t k = 0; k < klucze.size(); ++k) {
            if (!klucze[k].bezWielkosci)
                continue;
            teksty[k].resize(rekordy.size());
            for (uint32_t r : widok) {
                const auto &v = rekordy[r].wartosci[static_cast<size_t>(klucze[k].kolumna)];
                if (const auto t = v.text())
                    teksty[k][r] = QString::fromUtf8(*t);
            }
        }
        const auto mniejszy = [&](uint32_t a, uint32_t b) {
            for (size_t k = 0; k < klucze.size(); ++k) {
                const auto &klucz = klucze[k];
                const auto &va = rekordy[a].wartosci[static_cast<size_t>(klucz.kolumna)];
                const auto &vb = rekordy[b].wartosci[static_cast<size_t>(klucz.kolumna)];
                int c;
                if (klucz.bezWielkosci && va.holds<std::string>() && vb.holds<std::string>()) {
                    c = QString::compare(teksty[k][a], teksty[k][b], Qt::CaseInsensitive);
                    c = c < 0 ? -1 : (c > 0 ? 1 : 0);
                } else {
                    c = porownaj(va, vb, false);
                }
                // Descending order turns the whole comparison round, so NULLs, first in ascending
                // order, come last. When all keys are equal the comparator answers false and the
                // stable sort keeps the load order.
                if (c != 0)
                    return klucz.malejaco ? c > 0 : c < 0;
            }
            return false;
        };
        // Rows usually come in the order the query asked for: a pass that
        // finds them in key order spares the sort's n log n comparisons.
        if (!std::is_sorted(widok.begin(), widok.end(), mniejszy))
            std::stable_sort(widok.begin(), widok.end(), mniejszy);
    }

    // Gives numbers to the visible rows only. Rows that have dropped out must have been set to -1
    // beforehand, as `przebuduj` does.
    void numerujWidok()
    {
        for (size_t i = 0; i < widok.size(); ++i)
            rekordy[widok[i]].pozycja = static_cast<int32_t>(i);
    }

    // Rebuilds the visible rows and puts the cursor on `naRekord` when it is
    // still visible, else on the row now at the old position.
    void przebuduj(int64_t naRekord)
    {
        // Taken before the view is rebuilt, as the place to fall back on when the wanted record is
        // no longer visible.
        const int staraPozycja = kursor;
        for (uint32_t r : widok)
            rekordy[r].pozycja = -1;
        widok.clear();
        // Compact the load order once deleted rows make up a good part of it.
        size_t martwe = 0;
        // Only deleted rows without a log entry count as dead. One still in the log keeps its
        // place in the load order, so that a revert brings it back where it was.
        for (uint32_t r : kolejnosc)
            if (!rekordy[r].zywy && rekordy[r].wpis < 0)
                ++martwe;
        // Compacts when there are more than 64 dead rows and they exceed a quarter of the list:
        // 100 of 399 qualify (400 > 399), 100 of 400 do not. Small or mostly living lists are thus
        // not rewritten on each rebuild.
        if (martwe > 64 && martwe * 4 > kolejnosc.size()) {
            std::erase_if(kolejnosc, [&](uint32_t r) { return !rekordy[r].zywy && rekordy[r].wpis < 0; });
        }
        widok.reserve(kolejnosc.size());
        for (uint32_t r : kolejnosc)
            if (widoczny(rekordy[r]))
                widok.push_back(r);
        sortuj();
        numerujWidok();
        if (widok.empty()) {
            kursor = -1;
            flagaEof = flagaBof = true;
            return;
        }
        flagaEof = flagaBof = false;
        if (naRekord >= 0 && rekordy[static_cast<size_t>(naRekord)].pozycja >= 0) {
            kursor = rekordy[static_cast<size_t>(naRekord)].pozycja;
            return;
        }
        // With the cursor at 9 and five rows left, this gives 4; an old position of -1 gives the
        // first row.
        kursor = std::clamp(staraPozycja, 0, static_cast<int>(widok.size()) - 1);
    }

    // Turns the cursor into a record number, which stays the same across sorting and filtering; -1
    // means no current row. Take it before a rebuild and hand it to `przebuduj` to keep the cursor
    // on the same row.
    int64_t biezacyRekord() const
    {
        if (kursor < 0 || kursor >= static_cast<int>(widok.size()))
            return -1;
        return widok[static_cast<size_t>(kursor)];
    }

    void naPoczatek()
    {
        kursor = widok.empty() ? -1 : 0;
        flagaBof = true;
        flagaEof = widok.empty();
    }

    // ---- change log ----
    void zapiszWDzienniku(uint32_t r, std::vector<db::Value> oryginal)
    {
        auto &rek = rekordy[r];
        // The first original wins: a row changed several times keeps the values it had before the
        // first change, so a revert goes back to those.
        if (rek.wpis >= 0)
            return;
        rek.wpis = static_cast<int32_t>(dziennik.size());
        dziennik.push_back(Wpis{r, true, std::move(oryginal)});
        ++liczbaZmian;
    }
    void usunZDziennika(uint32_t r)
    {
        auto &rek = rekordy[r];
        if (rek.wpis < 0)
            return;
        auto &w = dziennik[static_cast<size_t>(rek.wpis)];
        w.aktualny = false;
        w.oryginal.clear();
        w.oryginal.shrink_to_fit();
        rek.wpis = -1;
        --liczbaZmian;
        // With no current entry left no record holds an index into the log, so this is the moment
        // when the withdrawn entries can be thrown away.
        if (liczbaZmian == 0)
            dziennik.clear();
    }

    // Accepts deleted rows too, since a deletion listed by `changes` has to be committed or
    // reverted by its bookmark. Zero is no bookmark, and numbers past the last record throw.
    uint32_t rekordZakladki(TBookmark b) const
    {
        if (b == 0 || b > rekordy.size())
            throw DataSetError("Invalid bookmark");
        return static_cast<uint32_t>(b - 1);
    }

    // Moving away from a row under edit posts it. Posting may rebuild the view and move the
    // cursor, so callers read the row count and the current record after this call, not before.
    void sprawdzPrzegladanie()
    {
        if (stan == TDataSetState::dsEdit || stan == TDataSetState::dsInsert)
            ds.post();
    }

    // Builds the keys aside and swaps them in at the end, so an unknown field name throws with the
    // old keys still in force. With fields "A;B" and "B" among the descending ones, A sorts
    // upwards and B downwards, unless everything is descending.
    void ustawKlucze(const std::string &pola, bool wszystkieMalejaco, bool bezWielkosci,
                     const std::string &malejace)
    {
        std::vector<Klucz> nowe;
        const auto nazwyMalejacych = podzielPola(malejace);
        for (const auto &nazwa : podzielPola(pola)) {
            Klucz k;
            k.kolumna = wymaganePole(nazwa);
            k.malejaco = wszystkieMalejaco;
            for (const auto &m : nazwyMalejacych)
                if (rowneNazwy(m, nazwa))
                    k.malejaco = true;
            k.bezWielkosci = bezWielkosci && jestTekstowy(defs[static_cast<size_t>(k.kolumna)].type);
            nowe.push_back(k);
        }
        klucze = std::move(nowe);
    }

    // Expects `klucze` to be set already. The cursor stays on its record, which may now be at
    // another position; on a closed dataset there is nothing to do, as opening builds the keys.
    void zastosujIndeks()
    {
        if (!aktywny)
            return;
        sprawdzPrzegladanie();
        przebuduj(biezacyRekord());
        powiadomDane();
        przewiniety();
    }

    // Leaves `filtr` null when filtering is off or the expression is blank. A bad expression also
    // switches `filtrowany` off, so the flag agrees with the unfiltered rows shown, and the caller
    // must turn filtering on again after correcting the text.
    void kompiluj()
    {
        filtr.reset();
        if (!filtrowany || tekstFiltra.trimmed().isEmpty())
            return;
        try {
            filtr = kompilujFiltr(tekstFiltra, defs, opcjeFiltra);
        } catch (...) {
            filtrowany = false;
            filtr.reset();
            throw;
        }
    }

    // Recompiles and re-applies the filter; on a bad expression the rows are
    // shown unfiltered and the error goes to the caller.
    void zastosujFiltr()
    {
        if (!aktywny) {
            return;
        }
        sprawdzPrzegladanie();
        // Shared by success and failure, since either way the set of visible rows may have
        // changed. Unlike a new sort, a new filter puts the cursor on the first row.
        auto przywroc = [this] {
            przebuduj(-1);
            naPoczatek();
            powiadomDane();
            przewiniety();
        };
        try {
            kompiluj();
        } catch (...) {
            przywroc();
            throw;
        }
        przywroc();
    }
};

// ---------------------------------------------------------------------------
// TField

const db::Value &TField::value() const
{
    // Looks the value up afresh each time through the cursor, so a field object follows the
    // current row. The reference leads into the edit buffer or the row's cells and must not be
    // kept across a post or a reload.
    const auto &d = *m_ds->d;
    if (!d.aktywny)
        return wartoscNull();
    return d.wartosc(m_index);
}

QString TField::asString() const
{
    const db::Value &v = value();
    if (v.isNull())
        return {};
    const db::Value::View s = v.view();
    if (const auto *t = std::get_if<std::string_view>(&s)) {
        QString q = QString::fromUtf8(*t);
        // A fixed-length column comes padded with spaces, which are taken off for display;
        // `locate` trims in the same way, so the text shown can also be searched for.
        return m_def.type == TFieldType::ftFixedChar ? rtrim(q) : q;
    }
    if (const auto *i = std::get_if<int64_t>(&s))
        return QString::number(*i);
    if (const auto *x = std::get_if<db::ScaledInt>(&s))
        return tekstDziesietnej(*x);
    if (const auto *f = std::get_if<double>(&s))
        return tekstDouble(*f);
    if (const auto *b = std::get_if<bool>(&s))
        return *b ? QStringLiteral("True") : QStringLiteral("False");
    if (const auto *d = std::get_if<db::Date>(&s))
        return d->isDayZero() ? QString() : tekstDaty(*d);
    if (const auto *t = std::get_if<db::Time>(&s))
        return tekstCzasu(*t);
    if (const auto *ts = std::get_if<db::Timestamp>(&s)) {
        // Day zero stands for no date and shows as empty text. A timestamp at exactly midnight
        // shows as a date alone, so a real midnight cannot be told from a missing time.
        if (ts->isDayZero())
            return {};
        if (ts->time == db::Time{})
            return tekstDaty(ts->date);
        return tekstZnacznika(*ts);
    }
    if (const auto *by = std::get_if<db::BytesView>(&s))
        return QString::fromUtf8(by->data);
    return {};
}

namespace {

// Runs a conversion and turns a database-layer error into a `DataSetError` that names the field
// and the value. The conversions below throw `DbError::usage` for unreadable text so that it takes
// this path too.
template<typename F> auto przeliczenie(const TField &pole, F f) -> decltype(f())
{
    try {
        return f();
    } catch (const db::DbError &) {
        throw DataSetError("'" + pole.value().toString() + "' is not a valid value for field '"
                           + pole.fieldName() + "'");
    }
}

} // namespace

int64_t TField::asLargeInt() const
{
    return przeliczenie(*this, [this] {
        const auto &v = value();
        if (const auto t = v.text()) {
            const auto liczba = czytajDziesietna(*t);
            // Any decimal place is refused, even a zero one: "12,0" is read with scale 1 and is an
            // error, while "12" and "12," pass.
            if (!liczba || liczba->scale != 0)
                throw db::DbError::usage("not an integer");
            return liczba->value;
        }
        return v.toInt64();
    });
}

int TField::asInteger() const
{
    return static_cast<int>(asLargeInt());
}

Money TField::asCurrency() const
{
    return przeliczenie(*this, [this] {
        const auto &v = value();
        // Text is read as an exact decimal and goes to `Money` from there, without a double in
        // between.
        if (const auto t = v.text()) {
            const auto liczba = czytajDziesietna(*t);
            if (!liczba)
                throw db::DbError::usage("not a number");
            return liczba->toMoney();
        }
        return v.toMoney();
    });
}

double TField::asFloat() const
{
    return przeliczenie(*this, [this] {
        const auto &v = value();
        if (const auto t = v.text()) {
            const auto liczba = czytajDziesietna(*t);
            if (!liczba)
                throw db::DbError::usage("not a number");
            // For "12,5" this is 125 divided by 10, that is 12.5.
            return static_cast<double>(liczba->value) / static_cast<double>(potega10(liczba->scale));
        }
        return v.toDouble();
    });
}

bool TField::asBoolean() const
{
    return przeliczenie(*this, [this] { return value().toBool(); });
}

db::Date TField::asDate() const
{
    return przeliczenie(*this, [this] {
        const auto &v = value();
        if (const auto t = v.text()) {
            // Empty text reads as day zero, which `asString` in turn shows as empty. Text of
            // blanks alone is not empty here and ends as an error.
            if (t->empty())
                return db::Date::dayZero();
            const auto data = czytajDate(*t);
            if (!data)
                throw db::DbError::usage("not a date");
            return *data;
        }
        return v.toDate();
    });
}

db::Timestamp TField::asDateTime() const
{
    return przeliczenie(*this, [this] {
        const auto &v = value();
        // Text carries only its date here: the time is set to midnight even if the text goes on
        // after the date.
        if (v.holds<std::string>())
            return db::Timestamp{asDate(), db::Time{}};
        return v.toTimestamp();
    });
}

// Writes to the edit buffer, so the row and the change log see nothing until `post`. Text is
// converted to the field's own kind here; values of other kinds are stored as they come.
void TField::setValue(db::Value v)
{
    auto &d = *m_ds->d;
    if (d.stan != TDataSetState::dsEdit && d.stan != TDataSetState::dsInsert)
        throw DataSetError("Dataset not in edit or insert mode");
    // Text typed for a number is read as one, so that sums and comparisons
    // see a number; text that is no number is refused as the platform does.
    if (const auto t = v.text(); t && jestLiczbowy(m_def.type)) {
        // A field cleared by the user arrives as empty or blank text and means NULL, not zero.
        if (t->find_first_not_of(' ') == std::string::npos) {
            v = db::Null{};
        } else {
            const auto liczba = czytajDziesietna(*t);
            if (!liczba || (jestCalkowity(m_def.type) && liczba->scale != 0))
                throw DataSetError("'" + std::string(*t) + "' is not a valid value for field '" + m_def.name + "'");
            // Whole-number fields take the plain integer, floating ones a double, and decimal ones
            // keep the scale as typed: "12,50" is stored as 1250 with scale 2, which still
            // compares equal to 12.5.
            if (jestCalkowity(m_def.type))
                v = liczba->value;
            else if (m_def.type == TFieldType::ftFloat)
                v = static_cast<double>(liczba->value) / static_cast<double>(potega10(liczba->scale));
            else
                v = *liczba;
        }
    } else if (t && jestDatowy(m_def.type) && m_def.type != TFieldType::ftTime) {
        // Blank text means NULL here as well. Time fields are excluded by the condition above, as
        // `czytajDate` reads dates only.
        if (t->find_first_not_of(' ') == std::string::npos) {
            v = db::Null{};
        } else {
            const auto data = czytajDate(*t);
            if (!data)
                throw DataSetError("'" + std::string(*t) + "' is not a valid date for field '" + m_def.name + "'");
            if (m_def.type == TFieldType::ftDate)
                v = *data;
            else
                v = db::Timestamp{*data, db::Time{}};
        }
    }
    d.bufor[static_cast<size_t>(m_index)] = std::move(v);
    d.powiadomRekord();
}

// ---------------------------------------------------------------------------
// ClientDataSet: structure

ClientDataSet::ClientDataSet() : d(std::make_unique<Impl>(*this)) {}

// Defined here and not in the header because `unique_ptr` can destroy `Impl` only where the type
// is complete.
ClientDataSet::~ClientDataSet() = default;

// Takes rows prepared by the caller. Their values are moved into the store's cells, and a row
// shorter than the field list is filled up with NULLs.
void ClientDataSet::load(std::vector<TFieldDef> defs, std::vector<std::vector<db::Value>> rows)
{
    ustawPola(std::move(defs));
    d->rekordy.reserve(rows.size());
    d->kolejnosc.reserve(rows.size());
    for (auto &wiersz : rows) {
        d->kolejnosc.push_back(static_cast<uint32_t>(d->rekordy.size()));
        d->rekordy.push_back(Impl::Rekord{d->noweKomorki(std::move(wiersz))});
    }
    // Frees the emptied row vectors before sorting and notifying, so that both copies of the
    // list's structure are not held longer than needed.
    rows.clear();
    d->otworzWiersze();
}

void ClientDataSet::load(std::vector<TFieldDef> defs, db::Statement &query)
{
    // Checked before anything is closed, so a mismatch leaves the previous rows open and
    // untouched.
    if (query.columns().size() != defs.size())
        throw DataSetError("The query's columns do not match the fields");
    // A re-read gets about as many rows as the last read did.
    const size_t ostatnio = d->rekordy.size();
    // Closes the dataset and empties `rekordy`, which is why the old row count was read before it.
    ustawPola(std::move(defs));
    d->rekordy.reserve(ostatnio);
    d->kolejnosc.reserve(ostatnio);
    const size_t kolumny = d->defs.size();
    try {
        // The row's cells wait for it: the last wait on in vain, NULL.
        for (db::Value *p = d->komorki.cells(kolumny); query.fetchInto(p, d->komorki);
             p = d->komorki.cells(kolumny)) {
            // Growth is requested by hand for both lists together: starting from nothing the
            // capacity goes 1024, 4096, 16384. Cells are not affected, since records hold only
            // pointers to them.
            if (d->rekordy.size() == d->rekordy.capacity()) {
                // Fourfold, as the store's blocks: a long list's records are
                // copied fewer times, each time into fresh memory.
                const size_t n = std::max<size_t>(1024, d->rekordy.capacity() * 4);
                d->rekordy.reserve(n);
                d->kolejnosc.reserve(n);
            }
            d->kolejnosc.push_back(static_cast<uint32_t>(d->rekordy.size()));
            d->rekordy.push_back(Impl::Rekord{p});
        }
    } catch (...) {
        // Nobody saw the rows read so far: they go without a word.
        d->rekordy.clear();
        d->kolejnosc.clear();
        // The records went first because they point into these cells. The dataset stays closed, as
        // `aktywny` is set only in `otworzWiersze`.
        d->komorki.clear();
        throw;
    }
    d->otworzWiersze();
}

// The caller's function fills the cells of row `i` in place. If it returns false the load is
// abandoned: the partial rows are dropped, the dataset is left closed and the result is false. The
// previous contents are gone by then, so an abandoned load does not bring them back.
bool ClientDataSet::load(std::vector<TFieldDef> defs, size_t n, const WypelnijWiersz &wiersz)
{
    ustawPola(std::move(defs));
    d->rekordy.reserve(n);
    d->kolejnosc.reserve(n);
    const size_t kolumny = d->defs.size();
    try {
        for (size_t i = 0; i < n; ++i) {
            db::Value *p = d->komorki.cells(kolumny);
            if (!wiersz(i, {p, kolumny})) {
                close();
                return false;
            }
            d->kolejnosc.push_back(static_cast<uint32_t>(d->rekordy.size()));
            d->rekordy.push_back(Impl::Rekord{p});
        }
    } catch (...) {
        close();
        throw;
    }
    d->otworzWiersze();
    return true;
}

void ClientDataSet::ustawPola(std::vector<TFieldDef> defs)
{
    close();
    // Re-reading the same query keeps its field objects, so that a screen
    // holding a field across a refresh does not hold a dangling one.
    bool teSame = d->pola.size() == defs.size();
    // The same field objects are kept only for the same names in the same order, letter case
    // included. Types may differ, and for that reason the definitions are copied into the kept
    // objects below.
    for (size_t i = 0; teSame && i < defs.size(); ++i)
        teSame = d->pola[i]->m_def.name == defs[i].name;
    d->defs = std::move(defs);
    if (teSame) {
        for (size_t i = 0; i < d->defs.size(); ++i)
            d->pola[i]->m_def = d->defs[i];
    } else {
        // Every `TField` handed out earlier is destroyed here, so pointers and references to
        // fields have to be fetched again after a load with different columns.
        d->pola.clear();
        for (size_t i = 0; i < d->defs.size(); ++i)
            d->pola.emplace_back(new TField(*this, d->defs[i], static_cast<int>(i)));
    }
}

void ClientDataSet::Impl::otworzWiersze()
{
    aktywny = true;
    stan = TDataSetState::dsBrowse;
    // The sort and filter set before opening hold for the new rows; names
    // they give that the new fields lack leave the rows unsorted/unfiltered.
    try {
        // A list of field names takes precedence over a named index. It sorts ascending and with
        // letter case; the named index brings its own directions and options.
        if (!polaIndeksu.empty()) {
            ustawKlucze(polaIndeksu, false, false, {});
        } else if (!nazwaIndeksu.empty()) {
            const auto it = std::find_if(indeksy.begin(), indeksy.end(),
                                         [&](const TIndexDef &x) { return x.name == nazwaIndeksu; });
            if (it != indeksy.end())
                ustawKlucze(it->fields, it->descending, it->caseInsensitive, it->descFields);
        }
    } catch (const DataSetError &) {
        klucze.clear();
    }
    // The filter's error is held back until the rows are in place and announced. A caller that
    // catches it from `load` therefore has an open dataset showing all its rows, not a closed one.
    std::optional<DataSetError> bladFiltra;
    try {
        kompiluj();
    } catch (const DataSetError &e) {
        bladFiltra = e;
    }
    przebuduj(-1);
    naPoczatek();
    powiadomDane();
    przewiniety();
    if (bladFiltra)
        throw *bladFiltra;
}

// Opens with the fields and no rows, ready for `append`.
void ClientDataSet::createDataSet(std::vector<TFieldDef> defs)
{
    load(std::move(defs), {});
}

// Drops the rows, the log and an unposted edit without asking. The field objects, the filter text
// and the sort setting stay, so the next load can use them. It may be called on a closed dataset,
// and only one that was open sends a notice.
void ClientDataSet::close()
{
    const bool byl = d->aktywny;
    d->aktywny = false;
    d->stan = TDataSetState::dsInactive;
    d->bufor.clear();
    d->rekordy.clear();
    d->rekordy.shrink_to_fit();
    d->komorki.clear();
    d->kolejnosc.clear();
    d->kolejnosc.shrink_to_fit();
    d->widok.clear();
    d->widok.shrink_to_fit();
    d->dziennik.clear();
    d->liczbaZmian = 0;
    d->filtr.reset();
    d->klucze.clear();
    d->kursor = -1;
    d->flagaEof = d->flagaBof = true;
    if (byl)
        d->powiadomDane();
}

bool ClientDataSet::active() const { return d->aktywny; }

// Removes the rows but stays open, with filter and sort in force. The log is emptied as well, so
// the removed rows are not reported as deletions, and old bookmarks lose their meaning because
// numbering starts again.
void ClientDataSet::emptyDataSet()
{
    d->wymagajAktywnego();
    d->stan = TDataSetState::dsBrowse;
    d->bufor.clear();
    d->rekordy.clear();
    d->komorki.clear();
    d->kolejnosc.clear();
    d->widok.clear();
    d->dziennik.clear();
    d->liczbaZmian = 0;
    d->kursor = -1;
    d->flagaEof = d->flagaBof = true;
    d->powiadomDane();
    d->przewiniety();
}

const std::vector<TFieldDef> &ClientDataSet::fieldDefs() const { return d->defs; }

int ClientDataSet::fieldCount() const { return static_cast<int>(d->pola.size()); }

TField &ClientDataSet::field(int index)
{
    if (index < 0 || index >= static_cast<int>(d->pola.size()))
        throw DataSetError("List index out of bounds (" + std::to_string(index) + ")");
    return *d->pola[static_cast<size_t>(index)];
}

TField &ClientDataSet::fieldByName(std::string_view name)
{
    TField *f = findField(name);
    if (!f)
        throw DataSetError("Field '" + std::string(name) + "' not found");
    return *f;
}

// The variant for optional fields: it answers null where `fieldByName` throws.
TField *ClientDataSet::findField(std::string_view name)
{
    const int i = d->indeksPola(name);
    return i < 0 || i >= static_cast<int>(d->pola.size()) ? nullptr : d->pola[static_cast<size_t>(i)].get();
}

// ---------------------------------------------------------------------------
// cursor

TDataSetState ClientDataSet::state() const { return d->stan; }

void ClientDataSet::first()
{
    d->wymagajAktywnego();
    d->sprawdzPrzegladanie();
    d->naPoczatek();
    d->przewiniety();
}

void ClientDataSet::last()
{
    d->wymagajAktywnego();
    d->sprawdzPrzegladanie();
    // Gives -1 when no row is visible, which is the cursor's value for an empty view.
    d->kursor = static_cast<int>(d->widok.size()) - 1;
    d->flagaEof = true;
    d->flagaBof = d->widok.empty();
    d->przewiniety();
}

void ClientDataSet::next() { moveBy(1); }

void ClientDataSet::prior() { moveBy(-1); }

// Returns how far the cursor really went, negative for backwards. With 10 rows and the cursor at
// 7, a move by 5 stops at 9 and returns 2. The end flag is raised only by trying to pass the last
// row, so a loop of `next` until `eof` still visits that row.
int ClientDataSet::moveBy(int distance)
{
    d->wymagajAktywnego();
    d->sprawdzPrzegladanie();
    const int n = static_cast<int>(d->widok.size());
    if (n == 0) {
        d->flagaEof = d->flagaBof = true;
        return 0;
    }
    const int cel = d->kursor + distance;
    int przesuniecie;
    if (cel >= n) {
        przesuniecie = n - 1 - d->kursor;
        d->kursor = n - 1;
        d->flagaEof = true;
        d->flagaBof = false;
    } else if (cel < 0) {
        przesuniecie = -d->kursor;
        d->kursor = 0;
        d->flagaBof = true;
        d->flagaEof = false;
    } else {
        przesuniecie = distance;
        d->kursor = cel;
        d->flagaEof = d->flagaBof = false;
    }
    // A step against the edge changes just the flag, so observers and `afterScroll` are not called
    // for it.
    if (przesuniecie != 0)
        d->przewiniety();
    return przesuniecie;
}

// A closed dataset counts as being at both ends, so a reading loop over it stops at once.
bool ClientDataSet::eof() const { return !d->aktywny || d->flagaEof; }

bool ClientDataSet::bof() const { return !d->aktywny || d->flagaBof; }

// A new row not yet posted makes an empty dataset count as not empty.
bool ClientDataSet::isEmpty() const { return !d->aktywny || (d->widok.empty() && d->stan != TDataSetState::dsInsert); }

// Counts from 1, unlike `position`. A row being inserted has no number yet and gives -1.
int ClientDataSet::recNo() const
{
    if (!d->aktywny || d->kursor < 0 || d->stan == TDataSetState::dsInsert)
        return -1;
    return d->kursor + 1;
}

void ClientDataSet::setRecNo(int recNo)
{
    d->wymagajAktywnego();
    d->sprawdzPrzegladanie();
    const int n = static_cast<int>(d->widok.size());
    if (n == 0)
        return;
    // Numbers out of range go to the nearest row: with 10 rows, 0 gives the first and 99 the last.
    d->kursor = std::clamp(recNo, 1, n) - 1;
    d->flagaEof = d->flagaBof = false;
    d->przewiniety();
}

int ClientDataSet::recordCount() const { return d->aktywny ? static_cast<int>(d->widok.size()) : 0; }

// Built from the record number and not the position, so it goes on naming the same row after a
// sort or a filter. It is 0 when there is no current row.
TBookmark ClientDataSet::bookmark() const
{
    const int64_t r = d->biezacyRekord();
    return r < 0 ? 0 : static_cast<TBookmark>(r) + 1;
}

// A row that is deleted or hidden by the filter has no position, so its bookmark is not valid for
// now; it becomes valid again when the row reappears.
bool ClientDataSet::bookmarkValid(TBookmark b) const
{
    if (!d->aktywny || b == 0 || b > d->rekordy.size())
        return false;
    const auto &r = d->rekordy[b - 1];
    return r.zywy && r.pozycja >= 0;
}

bool ClientDataSet::gotoBookmark(TBookmark b)
{
    // Tested before the pending edit is posted, so a useless bookmark has no side effect.
    if (!bookmarkValid(b))
        return false;
    d->sprawdzPrzegladanie();
    if (!bookmarkValid(b)) // the post may have filtered the row out
        return false;
    d->kursor = d->rekordy[b - 1].pozycja;
    d->flagaEof = d->flagaBof = false;
    d->przewiniety();
    return true;
}

// Prepares each sought value once for its column's type and then walks the visible rows from the
// top, whatever the cursor's position. The first row that meets all the conditions becomes
// current; if none does, the cursor is left where it is.
bool ClientDataSet::locate(std::string_view fields, const std::vector<db::Value> &values, TLocateOptions options)
{
    d->wymagajAktywnego();
    const auto nazwy = podzielPola(fields);
    if (nazwy.empty() || nazwy.size() != values.size())
        throw DataSetError("Locate needs one value per key field");
    struct Warunek
    {
        int kolumna;
        db::Value wartosc;
        QString tekst;   // for text fields
        bool tekstowy;
    };
    std::vector<Warunek> warunki;
    for (size_t i = 0; i < nazwy.size(); ++i) {
        Warunek w;
        w.kolumna = d->wymaganePole(nazwy[i]);
        const TFieldType typ = d->defs[static_cast<size_t>(w.kolumna)].type;
        w.tekstowy = jestTekstowy(typ) || typ == TFieldType::ftWideMemo || typ == TFieldType::ftMemo;
        const db::Value &dana = values[i];
        const auto t = dana.text();
        // Searching for NULL finds rows where the column is NULL; a NULL cell matches no other
        // value.
        if (dana.isNull()) {
            w.wartosc = db::Null{};
        } else if (w.tekstowy) {
            w.wartosc = t ? dana : db::Value(dana.toString());
            w.tekst = QString::fromUtf8(w.wartosc.toString());
            if (typ == TFieldType::ftFixedChar)
                w.tekst = rtrim(w.tekst);
        } else if (t && jestLiczbowy(typ)) {
            // Text typed for a number is compared as a number, so "12,50" finds 12.5. The early
            // return comes before the pending edit is posted and leaves it open.
            const auto liczba = czytajDziesietna(*t);
            if (!liczba)
                return false; // no number equals text that is not one
            w.wartosc = *liczba;
        } else if (t && (typ == TFieldType::ftDate || typ == TFieldType::ftTimeStamp || typ == TFieldType::ftDateTime)) {
            const auto data = czytajDate(*t);
            if (!data)
                return false;
            // Kept as a date even for a timestamp column, where it then matches rows holding
            // exactly that day's midnight.
            w.wartosc = *data;
        } else {
            w.wartosc = dana;
        }
        warunki.push_back(std::move(w));
    }
    // Posting may re-sort or hide rows, so it has to happen before the walk over `widok` begins.
    d->sprawdzPrzegladanie();
    for (size_t p = 0; p < d->widok.size(); ++p) {
        const auto &wiersz = d->rekordy[d->widok[p]].wartosci;
        bool pasuje = true;
        for (const auto &w : warunki) {
            const db::Value &v = wiersz[static_cast<size_t>(w.kolumna)];
            if (w.wartosc.isNull()) {
                pasuje = v.isNull();
            } else if (v.isNull()) {
                pasuje = false;
            } else if (w.tekstowy) {
                QString tekst = QString::fromUtf8(v.toString());
                if (d->defs[static_cast<size_t>(w.kolumna)].type == TFieldType::ftFixedChar)
                    tekst = rtrim(tekst);
                const auto cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
                // With a partial key the column need only begin with the sought text: "war" finds
                // "Warszawa" when case is ignored, and an empty text matches any row whose column
                // is not NULL. Numbers and dates ignore both options.
                pasuje = options.partialKey ? tekst.startsWith(w.tekst, cs) : tekst.compare(w.tekst, cs) == 0;
            } else {
                pasuje = porownaj(v, w.wartosc, false) == 0;
            }
            if (!pasuje)
                break;
        }
        if (pasuje) {
            d->kursor = static_cast<int>(p);
            d->flagaEof = d->flagaBof = false;
            d->przewiniety();
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// editing

void ClientDataSet::edit()
{
    d->wymagajAktywnego();
    if (d->stan == TDataSetState::dsEdit || d->stan == TDataSetState::dsInsert)
        return;
    // With no row to edit, the request becomes a new one.
    if (d->widok.empty()) {
        append();
        return;
    }
    // Works on a copy, so `cancel` has nothing to restore and `post` can compare the copy with the
    // row.
    d->bufor = d->kopia(d->rekordy[static_cast<size_t>(d->biezacyRekord())]);
    d->stan = TDataSetState::dsEdit;
    d->powiadomRekord();
}

void ClientDataSet::insert()
{
    d->wymagajAktywnego();
    d->sprawdzPrzegladanie();
    // Read after the pending edit was posted, because that may have moved the cursor. With no
    // current row it is -1, and the new row goes to the end.
    const int64_t biezacy = d->biezacyRekord();
    d->wstawPrzed = static_cast<int>(biezacy);
    d->bufor.assign(d->defs.size(), db::Value{});
    d->stan = TDataSetState::dsInsert;
    d->powiadomRekord();
    d->przewiniety();
}

void ClientDataSet::append()
{
    d->wymagajAktywnego();
    d->sprawdzPrzegladanie();
    // Marks the end of the load order as the place; a sort in force will still put the row where
    // its keys belong.
    d->wstawPrzed = -1;
    d->bufor.assign(d->defs.size(), db::Value{});
    d->stan = TDataSetState::dsInsert;
    d->powiadomRekord();
    d->przewiniety();
}

void ClientDataSet::post()
{
    d->wymagajAktywnego();
    if (d->stan == TDataSetState::dsEdit) {
        const auto r = static_cast<uint32_t>(d->biezacyRekord());
        auto &rek = d->rekordy[r];
        // The state changes before anyone is notified, so that observers read the row itself and
        // not the buffer.
        d->stan = TDataSetState::dsBrowse;
        // An edit that changed nothing makes no log entry, and the row keeps its status.
        if (std::ranges::equal(d->bufor, d->wartosci(rek))) {
            d->bufor.clear();
            d->powiadomRekord();
            return;
        }
        // Only the first change of a loaded row is logged. A row inserted here stays inserted
        // however often it is edited afterwards, because its log entry already covers it.
        if (rek.status == TUpdateStatus::usUnmodified) {
            d->zapiszWDzienniku(r, d->kopia(rek));
            rek.status = TUpdateStatus::usModified;
        }
        d->wpisz(rek.wartosci, std::move(d->bufor));
        // The new values may move the row or hide it from the filter, so the view is rebuilt. If
        // the row is hidden, the cursor goes to whichever row now has its old position.
        if (d->filtr || !d->klucze.empty()) {
            d->przebuduj(r);
            d->powiadomDane();
        } else {
            d->powiadomRekord();
        }
        return;
    }
    if (d->stan == TDataSetState::dsInsert) {
        const auto r = static_cast<uint32_t>(d->rekordy.size());
        // Moves the buffer into fresh cells; the new record's number is the old length of
        // `rekordy`, taken just above.
        d->rekordy.push_back(Impl::Rekord{d->noweKomorki(std::move(d->bufor)), TUpdateStatus::usInserted});
        d->stan = TDataSetState::dsBrowse;
        d->zapiszWDzienniku(r, {});
        if (d->wstawPrzed >= 0) {
            // If the neighbouring record is not in the load order, `find` gives the end and the
            // row is put there.
            const auto it = std::find(d->kolejnosc.begin(), d->kolejnosc.end(), static_cast<uint32_t>(d->wstawPrzed));
            d->kolejnosc.insert(it, r);
        } else {
            d->kolejnosc.push_back(r);
        }
        if (!d->filtr && d->klucze.empty()) {
            // Without filter and sort the view is the load order: place the
            // row directly instead of rebuilding every row's position.
            int miejsce = static_cast<int>(d->widok.size());
            // With rows A, B, C and the cursor on B, the new row takes position 1, and the loop
            // below renumbers B and C as 2 and 3.
            if (d->wstawPrzed >= 0 && d->rekordy[static_cast<size_t>(d->wstawPrzed)].pozycja >= 0)
                miejsce = d->rekordy[static_cast<size_t>(d->wstawPrzed)].pozycja;
            d->widok.insert(d->widok.begin() + miejsce, r);
            for (size_t i = static_cast<size_t>(miejsce); i < d->widok.size(); ++i)
                d->rekordy[d->widok[i]].pozycja = static_cast<int32_t>(i);
            d->kursor = miejsce;
            d->flagaEof = d->flagaBof = false;
        } else {
            d->przebuduj(r);
        }
        d->powiadomDane();
        d->przewiniety();
        return;
    }
    throw DataSetError("Dataset not in edit or insert mode");
}

// The row was not touched during the edit, so dropping the buffer is enough. After an insert the
// cursor is back on a real row, which is why a scroll notice follows. In browse state nothing
// happens.
void ClientDataSet::cancel()
{
    if (d->stan == TDataSetState::dsEdit) {
        d->stan = TDataSetState::dsBrowse;
        d->bufor.clear();
        d->powiadomRekord();
    } else if (d->stan == TDataSetState::dsInsert) {
        d->stan = TDataSetState::dsBrowse;
        d->bufor.clear();
        d->powiadomRekord();
        d->przewiniety();
    }
}

void ClientDataSet::deleteRecord()
{
    d->wymagajAktywnego();
    // Deleting a row that was not posted yet just gives up the insert.
    if (d->stan == TDataSetState::dsInsert) {
        cancel();
        return;
    }
    if (d->stan == TDataSetState::dsEdit)
        cancel();
    const int64_t biezacy = d->biezacyRekord();
    if (biezacy < 0)
        throw DataSetError("Cannot perform this operation on an empty dataset");
    const auto r = static_cast<uint32_t>(biezacy);
    auto &rek = d->rekordy[r];
    if (rek.status == TUpdateStatus::usInserted) {
        // Never written: it leaves no trace in the log.
        d->usunZDziennika(r);
        rek.status = TUpdateStatus::usUnmodified;
    } else {
        // A row modified earlier is in the log already with its first original, and only its
        // status changes. That way a revert undoes both the change and the deletion.
        if (rek.status == TUpdateStatus::usUnmodified)
            d->zapiszWDzienniku(r, d->kopia(rek));
        rek.status = TUpdateStatus::usDeleted;
    }
    rek.zywy = false;
    // The next row takes its place; at the end the one before it.
    const int pozycja = d->kursor;
    // Taking a row out does not alter the order of the others, so the view is mended in place: the
    // rows behind it are renumbered without a new filter pass or sort.
    d->widok.erase(d->widok.begin() + pozycja);
    rek.pozycja = -1;
    for (size_t i = static_cast<size_t>(pozycja); i < d->widok.size(); ++i)
        d->rekordy[d->widok[i]].pozycja = static_cast<int32_t>(i);
    if (d->widok.empty()) {
        d->kursor = -1;
        d->flagaEof = d->flagaBof = true;
    } else {
        d->kursor = std::min(pozycja, static_cast<int>(d->widok.size()) - 1);
        d->flagaEof = d->flagaBof = false;
    }
    d->powiadomDane();
    d->przewiniety();
}

TUpdateStatus ClientDataSet::updateStatus() const
{
    if (d->stan == TDataSetState::dsInsert)
        return TUpdateStatus::usInserted;
    const int64_t r = d->biezacyRekord();
    return r < 0 ? TUpdateStatus::usUnmodified : d->rekordy[static_cast<size_t>(r)].status;
}

// ---------------------------------------------------------------------------
// change log

int ClientDataSet::changeCount() const { return d->liczbaZmian; }

// Lists the pending changes in the order of each row's first change, with values copied so that
// the list survives later commits. An inserted row has no original values and a deleted one has no
// current ones. An edit still in the buffer is not included.
std::vector<ClientDataSet::Zmiana> ClientDataSet::changes() const
{
    std::vector<Zmiana> wynik;
    wynik.reserve(static_cast<size_t>(d->liczbaZmian));
    for (const auto &w : d->dziennik) {
        if (!w.aktualny)
            continue;
        const auto &rek = d->rekordy[w.rekord];
        Zmiana z;
        z.row = static_cast<TBookmark>(w.rekord) + 1;
        z.kind = rek.status;
        z.original = w.oryginal;
        if (rek.status != TUpdateStatus::usDeleted)
            z.current = d->kopia(rek);
        wynik.push_back(std::move(z));
    }
    return wynik;
}

// Accepts the row's present values as its new unmodified state and forgets the original. A row
// without a pending change is left alone. The view does not change, so no notice is sent.
void ClientDataSet::commitChange(TBookmark row)
{
    const uint32_t r = d->rekordZakladki(row);
    auto &rek = d->rekordy[r];
    if (rek.wpis < 0)
        return;
    d->usunZDziennika(r);
    if (rek.status == TUpdateStatus::usDeleted)
        d->oproznij(rek); // gone for good: only its bookmark number stays taken
    rek.status = TUpdateStatus::usUnmodified;
}

void ClientDataSet::revertChange(TBookmark row)
{
    const uint32_t r = d->rekordZakladki(row);
    auto &rek = d->rekordy[r];
    if (rek.wpis < 0)
        return;
    // An open edit of that same row is given up first; otherwise a later post would write the
    // buffer over the restored values.
    if (d->stan != TDataSetState::dsBrowse && d->biezacyRekord() == r)
        cancel();
    const TUpdateStatus byl = rek.status;
    // Taken out before `usunZDziennika`, which empties the entry's original values.
    std::vector<db::Value> oryginal = std::move(d->dziennik[static_cast<size_t>(rek.wpis)].oryginal);
    d->usunZDziennika(r);
    rek.status = TUpdateStatus::usUnmodified;
    if (byl == TUpdateStatus::usInserted) {
        rek.zywy = false;
        d->oproznij(rek);
    } else {
        d->wpisz(rek.wartosci, std::move(oryginal));
        // Needed for a deleted row, which comes back at its old place in the load order; for a
        // modified one it changes nothing.
        rek.zywy = true;
    }
    d->przebuduj(d->biezacyRekord());
    d->powiadomDane();
}

// Puts new values into the row as its unmodified state, without logging them as a change. An
// earlier pending change of the row is forgotten, an open edit of it is dropped, and the view is
// rebuilt because the values may affect filter and sort.
void ClientDataSet::replaceRow(TBookmark row, std::vector<db::Value> values)
{
    const uint32_t r = d->rekordZakladki(row);
    auto &rek = d->rekordy[r];
    d->usunZDziennika(r);
    if (!rek.zywy)
        rek.zywy = true;
    rek.status = TUpdateStatus::usUnmodified;
    d->wpisz(rek.wartosci, std::move(values));
    if (d->stan == TDataSetState::dsEdit && d->biezacyRekord() == r)
        cancel();
    d->przebuduj(d->biezacyRekord());
    d->powiadomDane();
}

void ClientDataSet::mergeChangeLog()
{
    // Walks a copy of the log, because `commitChange` clears the real one when the last current
    // entry goes.
    for (const auto &w : std::vector<Impl::Wpis>(d->dziennik))
        if (w.aktualny)
            commitChange(static_cast<TBookmark>(w.rekord) + 1);
    d->dziennik.clear();
}

void ClientDataSet::cancelUpdates()
{
    if (d->stan != TDataSetState::dsBrowse)
        cancel();
    const int64_t biezacy = d->biezacyRekord();
    for (auto it = d->dziennik.rbegin(); it != d->dziennik.rend(); ++it) {
        if (!it->aktualny)
            continue;
        auto &rek = d->rekordy[it->rekord];
        if (rek.status == TUpdateStatus::usInserted) {
            rek.zywy = false;
            d->oproznij(rek);
        } else {
            d->wpisz(rek.wartosci, std::move(it->oryginal));
            rek.zywy = true;
        }
        rek.status = TUpdateStatus::usUnmodified;
        // Reset directly and not through `usunZDziennika`, which would empty the log while it is
        // being walked. The log and the counter are cleared together after the loop.
        rek.wpis = -1;
    }
    d->dziennik.clear();
    d->liczbaZmian = 0;
    if (d->aktywny) {
        d->przebuduj(biezacy);
        d->powiadomDane();
    }
}

// ---------------------------------------------------------------------------
// filter and sort

void ClientDataSet::setFilter(const QString &expression)
{
    if (expression == d->tekstFiltra)
        return;
    // Stored before it is applied, so a faulty expression remains readable through `filter` after
    // the error. While filtering is off the text is just kept.
    d->tekstFiltra = expression;
    if (d->filtrowany)
        d->zastosujFiltr();
}

const QString &ClientDataSet::filter() const { return d->tekstFiltra; }

void ClientDataSet::setFiltered(bool on)
{
    if (on == d->filtrowany)
        return;
    d->filtrowany = on;
    // On a closed dataset only the flag is set, and `otworzWiersze` compiles the filter when rows
    // arrive.
    if (d->aktywny)
        d->zastosujFiltr();
}

bool ClientDataSet::filtered() const { return d->filtrowany; }

void ClientDataSet::setFilterOptions(TFilterOptions options)
{
    // Compares the options one by one, so an option added to the structure must be added here too,
    // or changing it alone would have no effect.
    if (options.caseInsensitive == d->opcjeFiltra.caseInsensitive
        && options.noPartialCompare == d->opcjeFiltra.noPartialCompare)
        return;
    d->opcjeFiltra = options;
    if (d->filtrowany)
        d->zastosujFiltr();
}

TFilterOptions ClientDataSet::filterOptions() const { return d->opcjeFiltra; }

// An index of the same name, whatever its letter case, is replaced. The rows are not sorted again,
// even if that index is in use: its new definition takes effect when the index is set again or the
// dataset is reopened.
void ClientDataSet::addIndex(TIndexDef def)
{
    for (auto &x : d->indeksy)
        if (rowneNazwy(x.name, def.name)) {
            x = std::move(def);
            return;
        }
    d->indeksy.push_back(std::move(def));
}

void ClientDataSet::deleteIndex(std::string_view name)
{
    const auto it = std::find_if(d->indeksy.begin(), d->indeksy.end(),
                                 [&](const TIndexDef &x) { return rowneNazwy(x.name, name); });
    if (it == d->indeksy.end())
        throw DataSetError("Index '" + std::string(name) + "' not found");
    // Decided before the erase, since `name` may refer to the text inside the entry about to be
    // removed.
    const bool biezacy = rowneNazwy(d->nazwaIndeksu, name);
    d->indeksy.erase(it);
    if (biezacy)
        setIndexName({});
}

const std::vector<TIndexDef> &ClientDataSet::indexDefs() const { return d->indeksy; }

void ClientDataSet::clearIndexDefs()
{
    d->indeksy.clear();
    // Only a named index is switched off; a sort by `setIndexFieldNames` does not depend on these
    // definitions and stays.
    if (!d->nazwaIndeksu.empty())
        setIndexName({});
}

void ClientDataSet::setIndexName(const std::string &name)
{
    // An empty name ends either kind of sort and brings the load order back.
    if (name.empty()) {
        d->nazwaIndeksu.clear();
        d->polaIndeksu.clear();
        d->klucze.clear();
        d->zastosujIndeks();
        return;
    }
    const auto it = std::find_if(d->indeksy.begin(), d->indeksy.end(),
                                 [&](const TIndexDef &x) { return rowneNazwy(x.name, name); });
    if (it == d->indeksy.end())
        throw DataSetError("Index '" + name + "' not found");
    // The keys come first: if a field is missing this throws and the previous sort setting stays.
    // On a closed dataset the fields are not known yet, so only the name is noted.
    if (d->aktywny)
        d->ustawKlucze(it->fields, it->descending, it->caseInsensitive, it->descFields);
    // Takes the definition's own spelling, because `otworzWiersze` looks the name up with exact
    // letter case.
    d->nazwaIndeksu = it->name;
    d->polaIndeksu.clear();
    d->zastosujIndeks();
}

const std::string &ClientDataSet::indexName() const { return d->nazwaIndeksu; }

void ClientDataSet::setIndexFieldNames(const std::string &fields)
{
    // Built before the settings are changed, so an unknown field leaves the old sort in force. The
    // order is ascending and letter case counts.
    if (d->aktywny)
        d->ustawKlucze(fields, false, false, {});
    d->polaIndeksu = fields;
    d->nazwaIndeksu.clear();
    if (fields.empty())
        d->klucze.clear();
    d->zastosujIndeks();
}

const std::string &ClientDataSet::indexFieldNames() const { return d->polaIndeksu; }

// ---------------------------------------------------------------------------
// notification

void ClientDataSet::disableControls() { ++d->wylaczone; }

void ClientDataSet::enableControls()
{
    // A call without a matching `disableControls` is ignored, which keeps the depth from going
    // below zero.
    if (d->wylaczone == 0)
        return;
    // Only the outermost call sends the notice, and only if something changed meanwhile. It is a
    // single `dataChanged`, whatever the number and kind of notices held back.
    if (--d->wylaczone == 0 && d->zaleglaZmiana) {
        d->zaleglaZmiana = false;
        d->powiadomDane();
    }
}

bool ClientDataSet::controlsDisabled() const { return d->wylaczone > 0; }

// Null and repeated observers are ignored. The list keeps bare pointers and does not own them, so
// an observer has to be removed before it is destroyed.
void ClientDataSet::addObserver(ObserwatorZbioru *o)
{
    if (o && std::find(d->obserwatorzy.begin(), d->obserwatorzy.end(), o) == d->obserwatorzy.end())
        d->obserwatorzy.push_back(o);
}

void ClientDataSet::removeObserver(ObserwatorZbioru *o)
{
    std::erase(d->obserwatorzy, o);
}

// ---------------------------------------------------------------------------
// direct row access

WierszZbioru ClientDataSet::row(int position) const
{
    if (position < 0 || position >= static_cast<int>(d->widok.size()))
        throw DataSetError("Row " + std::to_string(position) + " out of range");
    // The row under edit is given with its typed values, in line with what the fields show. A row
    // being inserted has no position in the view and cannot be read here.
    if (d->stan == TDataSetState::dsEdit && position == d->kursor)
        return d->bufor;
    return d->wartosci(d->rekordy[d->widok[static_cast<size_t>(position)]]);
}

TBookmark ClientDataSet::bookmarkAt(int position) const
{
    if (position < 0 || position >= static_cast<int>(d->widok.size()))
        return 0;
    return static_cast<TBookmark>(d->widok[static_cast<size_t>(position)]) + 1;
}

TUpdateStatus ClientDataSet::updateStatusAt(int position) const
{
    if (position < 0 || position >= static_cast<int>(d->widok.size()))
        return TUpdateStatus::usUnmodified;
    return d->rekordy[d->widok[static_cast<size_t>(position)]].status;
}

// The cursor counted from 0. During an insert it still tells the position of the row that was
// current before, where `recNo` gives -1.
int ClientDataSet::position() const
{
    if (!d->aktywny || d->kursor < 0)
        return -1;
    return d->kursor;
}

} // namespace vimo::dane
