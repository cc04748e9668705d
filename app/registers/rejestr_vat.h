#pragma once

#include <client_dataset.h>
#include <tdm_types.h>

#include <money.h>
#include <vimo/db/params.h>

#include <QString>
#include <QStringList>

#include <set>
#include <string>
#include <vector>

namespace vimo::db { class Connection; class Transaction; }

// The VAT register browser's logic: which rows it shows and how, what it
// sums, and the changes it makes to table rej. No widgets: the screen
// (tform_rej.h) reads its controls and calls these.

namespace vimo::registers {

// One of the six registers by its index 1..6; index 0 (or any other) is no
// register: the name "nieznany" in red and no letter.
struct OpisRejestru
{
    int indeks = 0;
    QString litera;
    QString nazwa; // nrej
    TColor kolor = clRed;
};
OpisRejestru opisRejestru(int indeks);
// 0 for a letter that is none of S Z K I T P.
int indeksRejestru(const QString &litera);

// The variants of war_rej.
inline constexpr int kPodstawowy = 0;
inline constexpr int kKorygujacy = 2;
inline constexpr int kOczekujacy = 4;

// What the browser shows: register, variant, span of the work year and the
// firm's kind of taxation (it decides the link column).
struct ZakresRejestru
{
    QString litera;
    int war_rej = kPodstawowy;
    int rok = 0;
    int mm1 = 1;
    int mm2 = 1;
    bool zas_og = true; // the firm keeps the revenue and expense book
};

// nazwarej: "sprzedaży: Styczeń - Marzec " (one month: "sprzedaży: Styczeń ");
// the waiting variant has no months.
QString nazwaRejestru(const QString &nrej, int war_rej, int mm1, int mm2);
// The frame's title: "Rejestr VAT " + nazwarej, with the variant's prefix.
QString tytulRejestru(const QString &nazwarej, int war_rej);

// The register's own SELECT items (each ending with ", ") and the amount
// columns the printout sums, each between "#" signs.
QString rubryki(const QString &litera);
QString rubrykiNum(const QString &litera);

// The browser's statement with its parameters: every value is bound, the
// text depends only on register, variant and firm kind.
struct ZapytanieRejestru
{
    std::string sql;
    db::Params parametry;
};
ZapytanieRejestru buduj_sql_rejestru(const ZakresRejestru &z);

// The browser's preset filters (expression, caption) for a register; d1 and
// d2 are the span's first and last day.
aos filtryPredefiniowane(const QString &litera, TDate d1, TDate d2);

// Marks duplicated document numbers among `wiersze` (trimmed `dowod` met more
// than once): column `zd_nr` becomes "*" for those rows and " " for the
// others. The marks live only in memory. Returns how many rows were marked.
int oznacz_zdublowane(std::vector<std::vector<db::Value>> &wiersze, size_t kolumnaDowod, size_t kolumnaZdNr);

// Reads the browser's rows into `cds` (the field ID marked as the key); with
// `zdublowane` duplicated document numbers are marked on the way in. The
// dataset keeps its filter and index settings. ok false with the database's
// text when the query fails; the dataset is then closed.
refekt wczytaj_rejestr(dane::ClientDataSet &cds, db::Connection &f, const ZakresRejestru &z, bool zdublowane);

// Gross sales of the basic sales register in year `rok` (not deleted rows).
Money sprzedazBruttoRoku(db::Connection &f, int rok);
// How the amount label shows them: above 5 000 000.00 red and bold, else navy.
struct WygladKwoty
{
    QString tekst;
    TColor kolor = 0x000080; // navy
    bool pogrubiona = false;
};
WygladKwoty wygladSprzedazyRoku(Money suma);

// The labels "Są zapisy w rej. oczekującym" / "... korygującym".
struct RejestryDodatkowe
{
    bool oczekujace = false;
    bool korekty = false;
    QString hintKorekt; // "W okresie od ... do ..."
};
RejestryDodatkowe sprawdz_rej_dodatkowe(db::Connection &f, const QString &litera, int rok);

// Soft deletion of a register row and the renumbering of its month, in one
// transaction on the firm connection. ok false with the reason; then nothing
// has changed.
refekt usun_pozycje(db::Connection &f, int id, const QString &login);

// "Ostatnia zmiana danych": the two lines of the notice, or an empty first
// line when the register has no row.
struct OstatniaZmiana
{
    QString linia1;
    QString linia2;
};
OstatniaZmiana ostatnia_zmiana(db::Connection &f, const ZakresRejestru &z);

// The layouts of the time before they were kept per firm: when the layout
// file has the register's section "GRID_REJ" + letter + "0" and not yet the
// firm's "GRID_REJ" + letter + "0_F" + firm id, every key of the first with
// a value is copied into the second, once. An empty text when done or
// nothing to do, else the error.
QString kopiuj_uklad_rejestru(const QString &plik, const QString &litera, int idFirmy);

// ---- export and import ----

// Exp_Rejestr_<letter>_<variant>_F<firm>_<yyyy-mm-dd>.xml (the name only).
QString nazwaPlikuEksportu(const QString &litera, int war_rej, int idFirmy, TDate dzis);
inline constexpr int kMaksEksportu = 1000;

// Refusal of an export before any file is asked for: an empty pair when the
// rows may be exported, else the notice's two lines.
std::pair<QString, QString> odmowaEksportu(const dane::ClientDataSet &cds);

// Writes the not deleted table rows of the rows `cds` shows (in its order)
// with every column of rej to `plik`. An empty text, or the error.
QString eksportuj_rejestr(dane::ClientDataSet &cds, db::Connection &f, const QString &plik);

// A loaded file's check against the browser's register: an empty text when
// it may be shown, else the second line of the "Plik nie zawiera danych"
// notice ("dotyczących rejestrów VAT." / "dotyczących wybranego rejestru.").
QString sprawdzPlikImportu(const dane::ClientDataSet &plik, const QString &litera);

struct WynikImportu
{
    bool ok = false;
    int zaksiegowano = 0;
    int pominieteRubryki = 0; // file columns the table lacks
    // The file's rows of the register not booked for their date (another
    // month, or none), each as its number and date: the bookkeeper is told.
    QStringList pozaOkresem;
    QString blad;             // the database's text when not ok
};
// Books the file's rows of the browser's register and variant that are not
// deleted and are dated in months mm1..mm2 of year `rok`, in index order of
// `plik`, as new rows of rej, and renumbers each month touched, all in one
// transaction: either every row is booked and numbered or nothing is written.
WynikImportu importuj_rejestr(dane::ClientDataSet &plik, db::Connection &f, const ZakresRejestru &z,
                              const QString &login, TDateTime teraz);

// ---- summary ----

// The sums of the rows `cds` shows, by the caption of the summary's rows
// (for instance "Opodatkowana 23%"); each row has its NETTO and VAT.
struct WierszPodsumowania
{
    QString opis;
    Money netto;
    Money vat;
    bool widoczny = true;
};
struct Podsumowanie
{
    std::vector<WierszPodsumowania> wiersze;
    QString retv; // "T" when register T shows reverse-charge amounts (from 2020)
    const WierszPodsumowania *wiersz(const QString &opis) const;
};
Podsumowanie podsumuj_rejestr(dane::ClientDataSet &cds, const QString &litera, int rok);

// ---- JPK markers of all shown rows ----

// The marker columns of a register, in the statement's order; the symbol
// MPP is kept in J_MPP. Empty for P.
QStringList kolumnyZnacznikow(const QString &litera);
QString kolumnaZnacznika(const QString &symbol);
// The statement that sets (=1), clears (=0) or keeps each marker column.
std::string sqlZnacznikow(const QString &litera, const std::set<QString> &ustaw, const std::set<QString> &usun);
// Runs the statement for every row `cds` shows, in one transaction, at
// most four attempts. ok false with the last error.
refekt ustaw_znaczniki(dane::ClientDataSet &cds, db::Connection &f, const QString &litera,
                       const std::set<QString> &ustaw, const std::set<QString> &usun);

} // namespace vimo::registers

namespace vimo::registers {

// The lines of the summary's printout (after the page header): the filters
// when there are any, the register's block in fixed-width fields of the
// amounts as the window shows them, and the closing line.
QStringList liniePodsumowania(const QString &litera, const Podsumowanie &p, const aos &filtry);
// Whether the summary row shows a VAT amount (on screen and on paper).
bool wierszMaVat(const QString &litera, const QString &opis);
// The heading of the register's statement ("SPRZEDAŻ", "KOSZTY", ...);
// empty for the auxiliary register.
QString naglowekPodsumowania(const QString &litera);
// The second line of a summary row's caption (the cost rows have two), or
// empty.
QString drugaLiniaOpisu(const QString &opis);

} // namespace vimo::registers
