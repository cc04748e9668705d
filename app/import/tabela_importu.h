#pragma once

#include <money.h>
#include <struktura.h>
#include <tdm_types.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <span>
#include <vector>

namespace vimo::import {

// One row of an import: one VAT-rate bucket of one source document. The
// first row of a document carries its number, running number and totals;
// the rows after it (" - c.d.") repeat its dates and contractor. The rows of
// a document follow each other: a document runs from its first row to the
// next first row (`id_ub` is the source's id, which two documents may share).
struct WierszImportu
{
    int lp = 0;                // documents from 1; first rows only
    QString edytowano = QStringLiteral(" ");
    QString ignoruj = QStringLiteral(" ");
    QString dokument;
    // The whole number as the source gives it (trimmed), which `dokument`
    // holds cut to its column: a repeat and a booking before are judged on
    // it (numerPelny).
    QString numer_zrodla;
    TDate data;
    Money kwota_netto;
    Money kwota_vat;
    QString vat_ub;            // the source's label, at most 4 characters
    QString vat_qx = QStringLiteral("???");
    QString kontrahent;
    QString adres;
    QString nip;
    TDate termin;
    TDate zaplata;
    int mpp = 0;
    Money brutto_dok;
    Money netto_dok;
    QString fisk = QStringLiteral(" ");
    TDate data2;
    TDate data3;
    // A bad-debt correction's payment term and date of payment (JPK_V7's
    // TerminPlatnosci and DataZaplaty), the register's zd_term and zd_zdnia.
    TDate zd_term, zd_zdnia;
    QString art28b, art100, art129;
    // The JPK marker columns the table has, by symbol, 1 or 0.
    std::map<QString, int> znaczniki;
    QString rd;
    int id_ub = 0;
    int id = 0;                // rows from 1
    QString first = QStringLiteral("T");
    QString skip = QStringLiteral(" ");

    bool pierwszy() const { return first.startsWith(u'T'); }
    bool wykluczony() const { return ignoruj.startsWith(u'X'); }
    bool fiskalny() const { return fisk == QLatin1String("$"); }
    // The source's number is longer than the column and `dokument` (of a
    // first row) still holds its beginning: a number edited on the review is
    // the bookkeeper's own, whole.
    bool numerUciety() const
    {
        return numer_zrodla.size() > kDlugoscDokumentu
               && QStringView(numer_zrodla).left(kDlugoscDokumentu).trimmed() == QStringView(dokument).trimmed();
    }
    QString numerPelny() const { return numerUciety() ? numer_zrodla : dokument.trimmed(); }

    static constexpr int kDlugoscDokumentu = 30;
};

// A source rate and the register rate chosen for it (-1: none yet).
struct StawkaZrodla
{
    QString ub;
    int qx = -1;
};

// The kinds that decide the optional columns: negative none, 0 purchase,
// positive sale (ART kind: art. 28b or art. 100/129; marker kind: the
// purchase markers or GTU and procedures).
struct RodzajeKolumn
{
    int art = -1;
    int znaczniki = -1;
};

// The column declarations of the import table in the structure engine's
// terms, in their order, with the optional columns the kinds choose.
std::vector<rectyp> kolumnyTabeliImportu(RodzajeKolumn r);

// The marker columns of a marker kind, in the table's order.
QStringList kolumnyZnacznikow(int rodzajZnacznikow);

// What a reader found in its source and did not turn into rows, by kind:
// how many documents, their sums and their numbers. The bookkeeper is told
// before the review, so that nothing is left out without a word.
struct Pominiete
{
    QString rodzaj;
    int ile = 0;
    Money netto{}, vat{}, brutto{};
    QStringList dokumenty{};
};

// The kind of a document whose every amount is within 0.009 of zero: it
// makes no row.
extern const QString kBezKwot;

// The kind of a document given again, whole, by the same source:
// `oznaczPowtorzone`.
extern const QString kPowtorzone;

// The kind of a document of the other side than the import's (a purchase
// in a sales import, `sprzedaz`), and of one the chosen variant of sales
// documents leaves out (2 fiscal receipts, 3 fiscal documents, 4 receipts).
QString rodzajInnejStrony(bool sprzedaz);
QString rodzajPominietyWariantem(int wariant);

// The lines that tell it: one per kind, with the count, the sums that are
// not zero and the first numbers.
QString opisPominietych(const std::vector<Pominiete> &p);

class TabelaImportu
{
public:
    explicit TabelaImportu(RodzajeKolumn r = {}) : m_rodzaje(r) {}

    RodzajeKolumn rodzaje() const { return m_rodzaje; }
    bool maKolumne(const QString &nazwa) const;

    std::vector<WierszImportu> &wiersze() { return m_wiersze; }
    const std::vector<WierszImportu> &wiersze() const { return m_wiersze; }
    const std::vector<Pominiete> &pominiete() const { return m_pominiete; }
    // Counts a document of the kind that no row was made of.
    void pomin(const QString &rodzaj, const QString &dokument, Money netto, Money vat, Money brutto = Money());
    std::vector<StawkaZrodla> &stawki() { return m_stawki; }
    const std::vector<StawkaZrodla> &stawki() const { return m_stawki; }

    // Appends the document's rows, one per rate bucket: the first row gets
    // the next running number and the totals, the others " - c.d.", zero
    // totals and FIRST "N"; ID and the source rate list follow. Buckets
    // within 0.009 of zero give no row. Returns how many rows it appended.
    struct Kubelek
    {
        QString vat_ub;
        Money netto;
        Money vat;
    };
    int dodajDokument(const WierszImportu &naglowek, std::span<const Kubelek> kubelki);
    // A bucket within 0.009 of zero in both amounts: it gives no row.
    static bool bezKwot(const Kubelek &k);
    // Enters the label in the source rate list unless it is there already
    // (cut to four characters, compared exactly).
    void zarejestrujStawke(const QString &vat_ub);

    // Where the table stands, for a document given up half-way (an amount
    // it cannot hold) to leave nothing behind: its rows, numbers, rates and
    // what was told of it as not taken.
    struct Stan
    {
        size_t wiersze = 0, stawki = 0, rodzaje = 0;
        int lp = 0, id = 0;
        struct Rodzaj
        {
            int ile;
            Money netto, vat, brutto;
        };
        std::vector<Rodzaj> pominiete;
    };
    Stan stan() const;
    void przywroc(const Stan &s);

    // The rows of the document that holds `wiersz`: [first, last).
    std::pair<size_t, size_t> dokumentWiersza(size_t wiersz) const;
    // Deletes the rows of the document that holds `wiersz`; numbers and the
    // rate list stay.
    void usunDokument(size_t wiersz);

private:
    RodzajeKolumn m_rodzaje;
    std::vector<WierszImportu> m_wiersze;
    std::vector<StawkaZrodla> m_stawki;
    std::vector<Pominiete> m_pominiete;
    int m_lp = 0;
    int m_id = 0;
};

// A document that the source gives again whole (its whole number as the
// source gives it, never the cut one, its dates, contractor, terms, and
// every row's rate and amounts) would be booked
// twice: each after the first is marked not to be booked (IGNORUJ "X") and
// told under kPowtorzone with its sums; the bookkeeper books it too by
// taking the mark off on the review. Returns how many were marked.
int oznaczPowtorzone(TabelaImportu &t);

// The document numbers longer than the table's column, each with what it
// was cut to, and the documents whose cut numbers are alike though the
// source's are not (each is booked, under the one cut number); empty when
// every number fits.
QString opisUcietych(const TabelaImportu &t);


// The register rate list: twelve labels whose index is the booking's
// bucket. Entries 0-2 from the year's rates a, b, c.
QStringList dopuszczalneStawki(bool sprzedaz, const astawkivat &sv);
inline constexpr int kNieKsieguj = 11;
inline constexpr int kMaksStawekZrodla = 10;

// Applies the chosen rates to the rows (first ten source rates): a row with
// the label gets the register rate unless it already has it. An edited row
// is replaced only when `zastap` says so (it is asked once per row; no
// function: replaced). Returns whether a replaced row got a "-TP" label.
bool podstawStawki(TabelaImportu &t, const QStringList &lista,
                   const std::function<bool(const WierszImportu &)> &zastap = {});

// A date of a source: year, month and day as read; the text to show when
// they make no date of the work month (month 268, 31 April, another month).
std::optional<QString> bladDatyZrodla(int rok, int mc, int dzien, const rokres &okres, const QString &dokument);

} // namespace vimo::import
