#pragma once

#include <money.h>
#include <tdm_types.h>

#include <QString>
#include <QWidget>

#include <array>
#include <vector>

class QCheckBox;
class QPushButton;

namespace vimo::db { class Connection; }
namespace vimo::grids { class TForm_grid; }

namespace vimo::ksiega {

// The book's money columns in the summary's order.
inline constexpr int kKolumnyMiesiaca = 10;
// "sprzedaz", "przychod", "razem_prz", "zakup", "k_uboczny", "k_wynagr",
// "k_inne", "k_razem", "pusta", "ulga_bir".
const std::array<const char *, kKolumnyMiesiaca> &kolumnyMiesiaca();

struct MiesiacKsiegi
{
    int mc = 0; // 13: the year's total
    QString miesiac;
    std::array<Money, kKolumnyMiesiaca> kwoty{};
};

// The twelve 11-character month names; 11 blanks outside 1..12.
QString nazwaMiesiacaSumy(int mc);

// Twelve month rows of the work year (months without entries hold 0) and
// the "RAZEM" row, over the entries (not the stock-takings) of the books
// listed in `ksiegidosumy` (ids separated by ", "). Throws
// std::invalid_argument for an id that is not an integer.
std::vector<MiesiacKsiegi> podsumowanieWgMiesiecy(db::Connection &f, const QString &ksiegidosumy, int rok);

// The lump-sum register's columns: the revenue at the seven current rates
// of the work year, in rate order, then all revenue.
inline constexpr int kKolumnyRyczaltu = 8;
// "sprzedaz_1" .. "sprzedaz_7", "razem".
const std::array<const char *, kKolumnyRyczaltu> &kolumnyRyczaltu();

struct MiesiacRyczaltu
{
    int mc = 0; // 13: the year's total
    QString miesiac;
    std::array<Money, kKolumnyRyczaltu> kwoty{};
};

// The same months over the live rows of the lump-sum registers listed in
// `rejestrydosumy`. Rate n takes of a row every amount booked at `sr[n]`,
// in whichever of its columns (a rate repeated among the seven counts under
// its first place); an amount booked at a rate that is no longer current
// reaches only the total. Throws std::invalid_argument for an id that is not an integer.
std::vector<MiesiacRyczaltu> podsumowanieRyczaltuWgMiesiecy(db::Connection &f, const QString &rejestrydosumy, int rok,
                                                            const astawkirycz &sr);

// The lower panel of the summary frame: print, close, default printer.
class TForm_QX_suma : public QWidget
{
    Q_OBJECT

public:
    explicit TForm_QX_suma(grids::TForm_grid *owner);

    QPushButton *Button_druk, *Button_esc;
    QCheckBox *CB_def_prin;
    grids::TForm_grid *forma_grida;
    QString ksiegidosumy, tytul;
    bool ryczalt = false; // the lump-sum register's months instead of the book's

    // Reads the sums into the frame's grid; false (and a message) on error.
    bool pokaz();
    void Button_drukClick();
    void Button_escClick();
};

// F8 of the book browser: the summary of the listed books by months on
// the main panel, the focus back to `wroc_do` on close.
void pokaz_podsumowanie_ksiegi(QWidget *owner, QWidget *wroc_do, const QString &ksiegidosumy, const QString &tytul);
// F8 of the lump-sum register list: the same frame over the listed registers.
void pokaz_podsumowanie_ryczaltu(QWidget *owner, QWidget *wroc_do, const QString &ksiegidosumy, const QString &tytul);

} // namespace vimo::ksiega
