#pragma once

// The one generation engine of every JPK file: the kind, book, months,
// version and correction number choose the builder; the document is saved
// as a temporary copy in the station's JPK_temp folder and its text handed
// back. Plain code with callbacks: the progress (and the user's cancel) and
// the question of the sales structure come from the caller, which keeps its
// window painted through them.

#include <rama_jpk.h>
#include <wynik.h>

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

namespace vimo::db { class Connection; }

namespace vimo::jpk {

struct ZlecenieJpk
{
    QString rodzaj;        // "VAT", "PKPIR", "EWP"
    int rok = 0;
    int m1 = 0, m2 = 0;    // first and last month
    int wersja = 0;        // VAT 2, 3, 21, 22; EWP 1, 2, 3; PKPIR always 2
    int deklaracja = 0;    // 0 the first filing, n the n-th correction
    int struktura = -1;    // the deduction proportion; negative: worked out, asked when needed
    bool tez_netto = false;
    bool kwartalny = false;
    QString id_ks;         // the book (PKPIR, EWP)
};

struct HakiGeneratora
{
    PostepJpk postep;
    // The sales structure when the period holds proportionally deducted VAT:
    // the percent, or a negative number when the user cancelled.
    std::function<int(Money kwota)> struktura;
};

struct WygenerowanyJpk
{
    int wersja = 0;
    QString xml;              // empty: nothing generated
    QString ostrzezenia;      // the builder's date warnings
    bool brakZapisow = false; // PKPIR or EWP without rows
    QString plikxml;          // the final name in the temporary folder
    QString plikxmltemp;      // the copy written
};

// "JPK_PKPiR", "JPK_VAT", "JPK_EWP".
QString nazwaPlikuJpk(const QString &rodzaj);
// "JPK_PKPiR_F12K1_20190301_20190630.XML"; with a stamp the temporary name
// (stamp and "_v3"/"_v21"/"_v22" before the extension).
QString nazwaJpk(const QString &rodzaj, int firma, const QString &id_ks, const QDate &d1, const QDate &d2,
                 const QString &stempel = QString(), int wersja = 0);
// The proportionally deducted VAT of the period: the K and I registers, else
// the T register (0 when none).
Money kwotaDoStruktury(db::Connection &f, const QDate &d1, const QDate &d2);

// The summary labels of a generated VAT file: the period ("Za: 2019-03" for
// a whole month, else "Od: " and "Do: " on two lines), the output and input
// tax, and their absolute difference with its colour (maroon when the
// output tax is the greater, green when the input tax is, else none).
struct PodsumowanieJpk
{
    QString za, sprzedaz, zakup, vat;
    enum class Kolor { brak, bordowy, zielony } kolor = Kolor::brak;
};
PodsumowanieJpk podsumowanieGeneratora(const QString &xml);

// An item of the form's book choice: the book's name padded with blanks to
// 100 characters (a longer one cut there, so the id keeps its place), then
// its id; and the id read back from characters 101 to 110 (-1 when the text
// holds none).
QString pozycjaKsiegi(const raktywna_ksiega &k);
int ksiegaZPozycji(const QString &pozycja);

Wynik<WygenerowanyJpk> generujJpk(db::Connection &f, const rdanefirmy &firma, const ZlecenieJpk &z,
                                  const QString &folderTemp, const HakiGeneratora &haki = {},
                                  const QDateTime &teraz = QDateTime::currentDateTime());

} // namespace vimo::jpk
