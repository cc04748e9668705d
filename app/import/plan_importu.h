#pragma once

#include "tabela_importu.h"

#include <ksiegowanie.h>

#include <QHash>

#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace vimo::db { class Connection; }

namespace vimo::import {

// Where the documents go: book (or lump-sum register) and registers; the
// registers only; the registers all, the book only the documents that are
// not fiscal.
enum class CelKsiegowania { KsiegaIRejestry = 0, TylkoRejestry = 1, RejestryINiefiskalne = 2 };

struct UstawieniaPlanu
{
    int mode = 1;               // 0 purchases, 1-4 sales, 10 own invoices
    bool ryczalt = false;       // the lump-sum register instead of the book
    bool importuj_gtu = false;  // the JPK markers go into the register rows
    raktywna_ksiega ksiega;
    rokres okres;               // the work period: every booked date lies in it
    int minday = 1;             // no document before this day of the month
    astawkivat sv{};            // the year's VAT rates
    QStringList stawki;         // the register rate list (dopuszczalneStawki)
    CelKsiegowania cel = CelKsiegowania::KsiegaIRejestry;
    bool pomin_duplikaty = true; // rows marked SKIP "*" are left out
    Money stawka_rycz;          // the lump-sum rate of the sales

    bool sprzedaz() const { return mode != 0; }
};

struct DokumentPlanu
{
    QString dowod;
    TDate data;
    // The book (or lump-sum) row's columns without id, kto and kiedy;
    // nullopt: the document gets no such row.
    std::optional<asql> ksiega;
    std::vector<ksiega::WierszRejestru> rejestr;
};

// A register month to renumber: letter, year, month.
using MiesiacRejestru = std::tuple<QString, int, int>;

struct PlanImportu
{
    bool ryczalt = false;
    raktywna_ksiega ksiega;
    std::vector<DokumentPlanu> dokumenty;
    // The earliest date of the booked rows: the book is renumbered from it
    // (also when no book row is written), and the work month's first day
    // when nothing is booked.
    TDate od;
    // Each register month that receives rows, from its earliest date.
    std::map<MiesiacRejestru, TDate> miesiace;
    int wierszeKsiegi() const;
    int wierszeRejestru() const;
};

// A failure of the booking: the step reached and the text. Shown as "BŁĄD",
// komunikat() and the text in square brackets.
struct BladImportu
{
    QString krok;
    QString tekst;
    QString komunikat() const { return QStringLiteral("Wystąpił błąd importu #") + krok; }
};

struct WynikPlanu
{
    std::optional<PlanImportu> plan;
    BladImportu blad;
    bool ok() const { return plan.has_value(); }
};

// The rows the booking writes, computed from the table alone. Nothing of
// the database is read: a refused plan writes nothing.
WynikPlanu planuj(const TabelaImportu &t, const UstawieniaPlanu &u);

// The first row whose register rate is not one of the list ("???" never
// is); nullopt when every row is mapped.
std::optional<size_t> brakPrzypisania(const TabelaImportu &t, const QStringList &lista);

// The earliest date of the rows the booking would take (first rows not
// excluded, not skipped as booked already); empty when there are none.
TDate najwczesniejszaData(const TabelaImportu &t, bool pomin_duplikaty);

// The document numbers the year's book and registers hold (rows not
// deleted), read once: each number's first book row and first register row.
class IndeksDokumentow
{
public:
    struct Trafienie
    {
        QString opis;   // " (Id.KPR=1, Lp=3, Data=05.03.2024) " and the like
    };
    static IndeksDokumentow wczytaj(db::Connection &f, int rok);
    void dodajKsiegi(const QString &dowod, int nr_kpr, int lp_kpr, TDate data);
    void dodajRejestru(const QString &dowod, const QString &typ_rej, int lp_rej, TDate data);
    const Trafienie *wKsiedze(const QString &dowod) const;
    const Trafienie *wRejestrze(const QString &dowod) const;

private:
    QHash<QString, Trafienie> m_ksiega;
    QHash<QString, Trafienie> m_rejestr;
};

// What the look-up of booked numbers found; the table's SKIP marks are set.
struct Duplikaty
{
    int ile = 0;
    bool wKsiedze = false;
    bool niefiskalnyWKsiedze = false;
    bool wRejestrze = false;
    bool fiskalnyJest = false;  // some looked-up document is fiscal
    QStringList linie;          // one per document found
    // The documents whose number was cut to the table's column and whose cut
    // number is booked: no proof that it is this document (another one may
    // begin alike), so they are booked, and named for the bookkeeper to see.
    QStringList niepewne;
};
Duplikaty oznaczDuplikaty(TabelaImportu &t, const IndeksDokumentow &indeks);

} // namespace vimo::import
