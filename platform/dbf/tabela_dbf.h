#pragma once

#include <money.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vimo::dbf {

// The code page text fields are read in when the file's header does not
// name one we know. Brak: no OEM translation, the bytes are taken as the
// Windows ANSI page (CP1250), as the old program saw them with it off.
enum class Kodowanie { Cp852, Mazovia, Brak };

// Every failure of a table: a file that cannot be opened, a header that
// does not fit the file, a field the table lacks. The text names the file.
class DbfError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A day as the table stores it; all zero when the field is blank or holds
// no calendar date.
struct DataDbf
{
    int rok = 0;
    int mc = 0;
    int dzien = 0;
    bool pusta() const { return rok == 0; }
    friend bool operator==(const DataDbf &, const DataDbf &) = default;
};

// A text of a table as the file holds it (not decoded), with the record
// and the field it stands in (and the table, where a caller names it).
struct ProbkaDbf
{
    std::string bajty;
    uint32_t rekord = 0;
    std::string pole;
    std::string tabela = {};
};

// What the bytes above 0x7F of a table's text fields (memo texts included)
// say of the code page they were written in, for each candidate (by
// Kodowanie: Cp852, Mazovia, Brak for CP1250): how many read as Polish
// letters, how many as no letter at all (a box-drawing sign, a symbol, a
// byte the page leaves unassigned) and of those how many as a symbol the
// old data held beside its letters ("°", "§", "½", "±", "×", "÷", "µ", a
// box-drawing line, a no-break space); the rest read as other letters (an
// "ü"), which Polish text seldom holds.
struct ZnakiKodowania
{
    static constexpr size_t kProbek = 5;
    std::array<uint64_t, 3> polskie{}, obce{}, symbole{};
    uint64_t wysokie = 0;
    std::string probka; // the first text holding such a byte, as the file holds it
    // The first texts holding such bytes, for the bookkeeper to read them in
    // each page; and for each page the first text it reads worse than
    // another page does (by wynik).
    std::vector<ProbkaDbf> probki;
    std::array<ProbkaDbf, 3> przeciw{};
    uint64_t inneLitery(size_t k) const;
    // What the page makes of the bytes: its Polish letters and symbols are
    // evidence for it, the other letters against it; any other sign counts
    // for neither.
    int64_t wynik(size_t k) const;
    void dodaj(const ZnakiKodowania &z);
};

struct PoleDbf
{
    std::string nazwa; // as the header spells it
    char typ = 'C';    // C N F D L M
    int dlugosc = 0;   // Clipper's long C fields included
    int dziesietne = 0;
    int offset = 0;    // from the start of the record, the deleted flag being byte 0
};

// A read-only dBase III / Clipper table (.dbf, memo fields in the .dbt of
// the same name). The header is checked against the file before any record
// is read; no read ever goes past the end of the file. Navigation skips
// records marked as deleted; record numbers are physical (1-based over the
// whole file), so deleted records leave gaps.
class TabelaDbf
{
public:
    TabelaDbf();
    ~TabelaDbf();
    TabelaDbf(const TabelaDbf &) = delete;
    TabelaDbf &operator=(const TabelaDbf &) = delete;

    // Opens the file at `sciezka` (closing a table already open) and checks
    // its header. `kodowanie` is used unless the header's language byte names
    // a code page. Throws DbfError.
    void otworz(const std::string &sciezka, Kodowanie kodowanie = Kodowanie::Cp852);
    void zamknij();
    bool otwarta() const { return m_plik.is_open(); }
    const std::string &sciezka() const { return m_sciezka; }

    const std::vector<PoleDbf> &pola() const { return m_pola; }
    bool mapole(std::string_view nazwa) const;
    // The code page the text fields are read in.
    Kodowanie kodowanie() const { return m_kodowanieTekstu; }
    bool ansi() const { return m_ansi; }
    // The page the header's language byte names, when it names one we know.
    std::optional<Kodowanie> kodowanieNaglowka() const { return m_kodowanieNaglowka; }
    // Reads the text fields in `k` from now on, whatever the header says.
    void ustawKodowanie(Kodowanie k);
    // The bytes above 0x7F of the character and memo fields of every record
    // not deleted; the table is left at its end.
    ZnakiKodowania znakiKodowania();

    // The number of records in the file, deleted ones included.
    uint32_t liczbaRekordow() const { return m_liczba; }
    // No record that is not deleted.
    bool pusta();

    // Positioning. Each returns false and leaves the table at its end when
    // there is no such record.
    bool pierwszy();
    bool nastepny();
    bool eof() const { return m_recno == 0; }
    // Any record of 1..liczbaRekordow(), deleted ones too (see skasowany()).
    bool idz_do(uint32_t recno);
    // The first record (not deleted) whose trimmed text of `pole` equals
    // `wartosc`, or begins with it when `prefiks`.
    bool znajdz(std::string_view pole, std::string_view wartosc, bool prefiks);

    // Physical number of the current record; 0 at the end of the table.
    uint32_t recno() const { return m_recno; }
    bool skasowany() const;

    // Field values of the current record, by name in any letter case. A
    // missing field throws DbfError; at the end of the table every value is
    // blank. Text comes as UTF-8, not trimmed (memo fields: their text).
    std::string tekst(std::string_view pole) const;
    int64_t liczba(std::string_view pole) const;
    Money kwota(std::string_view pole) const;
    DataDbf data(std::string_view pole) const;
    bool logiczna(std::string_view pole) const;

    // The same by the index of pola(), for loops over many records.
    int indeks(std::string_view pole) const;
    std::string tekst(int i) const;
    int64_t liczba(int i) const;
    Money kwota(int i) const;
    DataDbf data(int i) const;
    bool logiczna(int i) const;

private:
    std::string_view surowe(int i) const;
    std::string dekoduj(std::string_view bajty) const;
    std::string memo(std::string_view wskaznik) const;
    std::string memoBajty(std::string_view wskaznik) const;
    void czytajRekord(uint32_t recno);
    [[noreturn]] void blad(const std::string &opis) const;

    std::string m_sciezka;
    mutable std::ifstream m_plik;
    uint64_t m_rozmiar = 0;
    uint32_t m_liczba = 0;
    uint32_t m_naglowek = 0;
    uint32_t m_dlugoscRekordu = 0;
    std::vector<PoleDbf> m_pola;
    std::unordered_map<std::string, int> m_indeksy; // upper-case names
    Kodowanie m_kodowanieTekstu = Kodowanie::Cp852;
    bool m_ansi = false;
    std::optional<Kodowanie> m_kodowanieNaglowka;
    uint32_t m_recno = 0;
    std::vector<char> m_rekord;
    // Where the next record read starts without a seek (a seek empties the
    // stream's buffer, and reading a file record by record would cost two
    // system calls a record); none known after opening.
    uint64_t m_nastepnaPozycja = UINT64_MAX;

    struct Memo;
    std::unique_ptr<Memo> m_memo;
};

// The entry of `folder` whose name equals `nazwa` whatever the letter case
// (an exact match first), as the old program's files were found on a
// system that does not tell cases apart. Empty when there is none.
std::string znajdzPlik(const std::string &folder, std::string_view nazwa);

} // namespace vimo::dbf
