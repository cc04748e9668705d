#pragma once

#include "client_dataset.h"

#include <tdm_types.h>

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

// The search of the older lists over the rows already loaded into a list's
// in-memory dataset: no widgets here, so that a test drives every branch
// without the dialog.

namespace vimo::grids {

// One search: the column it looks in, the text and the options.
struct StanSzukania
{
    std::string pole;
    dane::TFieldType typ = dane::TFieldType::ftUnknown;
    QString tytul;      // the grid column's title, used in every message
    QString tekst;      // already trimmed
    bool duzeMale = true; // "DUŻE = małe": texts compared without regard to case
    int64_t tolerancjaCalk = 0; // units for integers, days for dates; >= 0
    // The amount tolerance in hundred-thousandths: the edit's absolute value
    // plus 0.00001, kept exact so that no amount passes through double.
    int64_t tolerancjaKwoty = 1;

    // From the dialog's edits: the integer part of |calk| and |kwota| + 0.00001.
    static int64_t tolerancjaZKwoty(Money kwota);
};

struct WynikSzukania
{
    bool znaleziono = false;
    bool przerwano = false;
    bool sygnal = false;   // the computer beeps (not found, not interrupted)
    QString linia;          // the result line for the caller's label
    TColor kolor = 0;       // its colour
    QString prefiks;        // "(Nieprawidłowa data.) " after a date that is not one
};

// Runs one search on a dataset. The caller has put the cursor where a
// continued search starts (the row after the one it was on) and passes the
// record number to return to when nothing is found.
class Szukanie
{
public:
    explicit Szukanie(dane::ClientDataSet &zbior) : m_zbior(zbior) {}

    // Called between rows every `coIle` rows while a pass walks: true ends
    // the pass as interrupted (the user confirmed "Przerwij").
    std::function<bool()> przerwij;
    int coIle = 256;

    WynikSzukania wykonaj(const StanSzukania &st, bool kontynuuj, int startRecNo);

    // The branches, public for the tests: true when the cursor stands on a match.
    bool szukajTekstu(const StanSzukania &st, bool kontynuuj);
    bool szukajNumeruTel(const StanSzukania &st);
    bool szukajCalkowitej(const StanSzukania &st);
    bool szukajKwoty(const StanSzukania &st);
    // nullopt: the text is not a date.
    std::optional<bool> szukajDaty(const StanSzukania &st);
    bool szukajCzasu(const StanSzukania &st);

    bool przerwano() const { return m_przerwano; }

private:
    // Walks from the current row; see the rules in the .cpp.
    bool przebieg(const std::function<bool(dane::TField &)> &pasuje, dane::TField &pole);
    // The index shortcut: the list sorted ascending by this text column.
    std::optional<bool> szukajWIndeksie(const StanSzukania &st, dane::TField &pole);

    dane::ClientDataSet &m_zbior;
    bool m_przerwano = false;
};

// The texts of the result line.
QString liniaWyniku(bool kontynuuj, bool znaleziono, const QString &tekst, const QString &tytul,
                    const QString &prefiks);

} // namespace vimo::grids
