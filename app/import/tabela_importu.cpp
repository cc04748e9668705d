/*
 * Holds imported documents as rows and works on them between the reading of a source and the
 * planning of the booking. dodajDokument makes one row per rate that has an amount; the mark in
 * first, not the number, ties the rows together, and dokumentWiersza finds a document's limits
 * from it. Source rates start unmapped, and podstawStawki later gives the rows labels from
 * dopuszczalneStawki. Documents left out or repeated are collected by pomin for the messages, and
 * stan with przywroc takes back what was appended since a chosen moment.
 */
#include "tabela_importu.h"

#include "tdm.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <array>
#include <limits>

namespace vimo::import {

namespace {

// Texts are kept in UTF-8 like the firm tables; money has four places as
// the table has always held it.
const rectyp kolumnyStale[] = {
    {"LP", "INTEGER", 0, 0},
    {"EDYTOWANO", "CHAR", 1, ZZ_UTF8},
    {"IGNORUJ", "CHAR", 1, ZZ_UTF8},
    {"DOKUMENT", "VARCHAR", 30, ZZ_UTF8},
    {"DATA", "DATE", 0, 0},
    {"KWOTA_NETTO", "DECIMAL", 18, 4},
    {"KWOTA_VAT", "DECIMAL", 18, 4},
    {"VAT_UB", "VARCHAR", 4, ZZ_UTF8},
    {"VAT_QX", "VARCHAR", 22, ZZ_UTF8},
    {"KONTRAHENT", "VARCHAR", 50, ZZ_UTF8},
    {"ADRES", "VARCHAR", 50, ZZ_UTF8},
    {"NIP", "VARCHAR", 15, ZZ_UTF8},
    {"TERMIN", "DATE", 0, 0},
    {"ZAPLATA", "DATE", 0, 0},
    {"MPP", "INTEGER", 0, 0},
    {"BRUTTO_DOK", "DECIMAL", 18, 4},
    {"NETTO_DOK", "DECIMAL", 18, 4},
    {"FISK", "CHAR", 1, ZZ_UTF8},
    {"DATA2", "DATE", 0, 0},
    {"DATA3", "DATE", 0, 0},
};
const rectyp kolumnaArt28b[] = {{"ART28B", "VARCHAR", 3, ZZ_UTF8}};
const rectyp kolumnyArtSprzedazy[] = {{"ART100", "VARCHAR", 3, ZZ_UTF8}, {"ART129", "VARCHAR", 3, ZZ_UTF8}};
const rectyp kolumnyKonca[] = {
    {"RD", "VARCHAR", 3, ZZ_UTF8},
    {"ID_UB", "INTEGER", 0, 0},
    {"ID", "INTEGER", 0, 0},
    {"FIRST", "CHAR", 1, ZZ_UTF8},
    {"SKIP", "CHAR", 1, ZZ_UTF8},
};

// The sales markers of both year tables together: SW and EE beside WSTO_EE and IED. The import
// table keeps them all, and the choice by year is made when the register rows are planned.
const char *const znacznikiSprzedazy[] = {
    "GTU_01", "GTU_02", "GTU_03", "GTU_04", "GTU_05", "GTU_06", "GTU_07", "GTU_08", "GTU_09", "GTU_10", "GTU_11",
    "GTU_12", "GTU_13", "SW", "EE", "TP", "TT_WNT", "TT_D", "MR_T", "MR_UZ", "I_42", "I_63", "B_SPV",
    "B_SPV_DOSTAWA", "B_MPV_PROWIZJA", "KOR", "WSTO_EE", "IED", "RO", "WEW", "FP",
};
const char *const znacznikiZakupu[] = {"MK", "VAT_RR", "WEW", "IMP"};

// 90 raw units are 0.0090, so remainders below one grosz count as zero, while 0.01 does not.
bool zero(Money m)
{
    return m.abs() <= Money::fromRaw(90);
}

} // namespace

QStringList kolumnyZnacznikow(int rodzaj)
{
    QStringList w;
    if (rodzaj > 0)
        for (const char *s : znacznikiSprzedazy)
            w << QLatin1String(s);
    else if (rodzaj == 0)
        for (const char *s : znacznikiZakupu)
            w << QLatin1String(s);
    return w;
}

// Zero selects the purchase columns, a positive value the sales ones and a negative value none,
// for articles and markers separately. RD to SKIP come last whatever the choice.
std::vector<rectyp> kolumnyTabeliImportu(RodzajeKolumn r)
{
    std::vector<rectyp> w(std::begin(kolumnyStale), std::end(kolumnyStale));
    if (r.art == 0)
        w.insert(w.end(), std::begin(kolumnaArt28b), std::end(kolumnaArt28b));
    else if (r.art > 0)
        w.insert(w.end(), std::begin(kolumnyArtSprzedazy), std::end(kolumnyArtSprzedazy));
    if (r.znaczniki > 0)
        for (const char *s : znacznikiSprzedazy)
            w.push_back({s, "INTEGER", 0, 0});
    else if (r.znaczniki == 0)
        for (const char *s : znacznikiZakupu)
            w.push_back({s, "INTEGER", 0, 0});
    w.insert(w.end(), std::begin(kolumnyKonca), std::end(kolumnyKonca));
    return w;
}

bool TabelaImportu::maKolumne(const QString &nazwa) const
{
    for (const rectyp &k : kolumnyTabeliImportu(m_rodzaje))
        if (nazwa.compare(QLatin1String(k.nazwa), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Labels are cut to the four characters of VAT_UB before comparing, as in the rows, so two source
// labels alike in their first four characters become one rate. -1 means that no register rate is
// chosen yet.
void TabelaImportu::zarejestrujStawke(const QString &vat_ub)
{
    const QString ub = vat_ub.left(4);
    for (const StawkaZrodla &s : m_stawki)
        if (s.ub == ub)
            return;
    m_stawki.push_back({ub, -1});
}

// Both amounts must be nil: a bucket with net 0.00 and VAT 5.00 still makes a row.
bool TabelaImportu::bezKwot(const Kubelek &k)
{
    return zero(k.netto) && zero(k.vat);
}

// Buckets of 100.00/23.00, 0.00/0.00 and 50.00/4.00 give two rows: the first with a new lp and
// "T", the second with lp 0 and "N". When every bucket is empty nothing is added, lp and id are
// not used up, and the result 0 is the only sign of it.
int TabelaImportu::dodajDokument(const WierszImportu &naglowek, std::span<const Kubelek> kubelki)
{
    int dodane = 0;
    const QString numer = naglowek.dokument.trimmed();
    for (const Kubelek &k : kubelki) {
        if (bezKwot(k))
            continue;
        WierszImportu w = naglowek;
        w.id = ++m_id;
        w.kwota_netto = k.netto;
        w.kwota_vat = k.vat;
        w.vat_ub = k.vat_ub.left(4);
        w.vat_qx = QStringLiteral("???");
        w.skip = QStringLiteral(" ");
        // The whole number is kept on each row, because the cut one in dokument can no longer tell
        // two long numbers apart.
        w.numer_zrodla = numer;
        if (dodane == 0) {
            w.lp = ++m_lp;
            w.first = QStringLiteral("T");
            w.dokument = numer.left(WierszImportu::kDlugoscDokumentu);
        } else {
            w.lp = 0;
            w.first = QStringLiteral("N");
            // The suffix is cut together with the number, so a long number may lose it; first is
            // what marks a continuation row.
            w.dokument = (numer + QStringLiteral(" - c.d.")).left(WierszImportu::kDlugoscDokumentu);
            // The document's sums and terms stay on the first row alone, so adding up a column
            // counts them once. Dates, contractor and markers remain copied from the header.
            w.netto_dok = Money();
            w.brutto_dok = Money();
            w.termin = TDate();
            w.zaplata = TDate();
            w.zd_term = TDate();
            w.zd_zdnia = TDate();
            w.rd.clear();
            w.fisk = QStringLiteral(" ");
        }
        // Has to come before the move below, after which vat_ub can no longer be relied on.
        zarejestrujStawke(w.vat_ub);
        m_wiersze.push_back(std::move(w));
        ++dodane;
    }
    return dodane;
}

// Entries are grouped by the exact text of rodzaj, so one kind needs the same text at each call.
// ile and dokumenty grow together by one, which przywroc relies on.
void TabelaImportu::pomin(const QString &rodzaj, const QString &dokument, Money netto, Money vat, Money brutto)
{
    auto it = std::find_if(m_pominiete.begin(), m_pominiete.end(), [&](const Pominiete &p) { return p.rodzaj == rodzaj; });
    if (it == m_pominiete.end())
        it = m_pominiete.insert(m_pominiete.end(), Pominiete{rodzaj});
    ++it->ile;
    it->netto += netto;
    it->vat += vat;
    it->brutto += brutto;
    it->dokumenty << dokument.trimmed();
}

// Remembers sizes, counters and sums instead of copying the rows. The numbers of left-out
// documents need no copy: ile says how many to keep.
TabelaImportu::Stan TabelaImportu::stan() const
{
    Stan s{m_wiersze.size(), m_stawki.size(), m_pominiete.size(), m_lp, m_id, {}};
    s.pominiete.reserve(m_pominiete.size());
    for (const Pominiete &p : m_pominiete)
        s.pominiete.push_back({p.ile, p.netto, p.vat, p.brutto});
    return s;
}

// Takes back only what was appended after stan(): rows, rates and kinds are cut at the end and the
// sums put back. Changes made meanwhile to older rows stay, and rows deleted since do not return,
// which is why min limits the sizes.
void TabelaImportu::przywroc(const Stan &s)
{
    m_wiersze.resize(std::min(m_wiersze.size(), s.wiersze));
    m_stawki.resize(std::min(m_stawki.size(), s.stawki));
    m_pominiete.resize(std::min(m_pominiete.size(), s.rodzaje));
    for (size_t i = 0; i < m_pominiete.size(); ++i) {
        Pominiete &p = m_pominiete[i];
        p.ile = s.pominiete[i].ile;
        p.netto = s.pominiete[i].netto;
        p.vat = s.pominiete[i].vat;
        p.brutto = s.pominiete[i].brutto;
        while (p.dokumenty.size() > p.ile)
            p.dokumenty.removeLast();
    }
    m_lp = s.lp;
    m_id = s.id;
}

const QString kPowtorzone = QStringLiteral("Dokumenty powtórzone w źródle importu, oznaczone X (księgowane raz)");

namespace {

// A date as the comparison of documents takes it: every day that is no
// calendar day is one value, as the empty date is another.
int64_t dzienPorownania(TDate d)
{
    return d.isEmpty() ? 0 : d.decodable() ? int64_t(d.dayNumber()) : std::numeric_limits<int64_t>::min();
}

// An amount to the grosz, as the table shows it (the places below it are cut).
int64_t groszePorownania(Money m)
{
    // Division drops the rest towards zero: 12.3401 and 12.3499 are both 1234.
    return m.raw() / 100;
}

// The fields that make two documents one: number (without its blanks),
// dates, contractor, terms and sums, and every row's rate, amounts and marks.
bool tenSamDokument(const std::vector<WierszImportu> &w, std::pair<size_t, size_t> a, std::pair<size_t, size_t> b)
{
    if (a.second - a.first != b.second - b.first)
        return false;
    const WierszImportu &x = w[a.first], &y = w[b.first];
    const auto dni = [](const WierszImportu &r) {
        return std::array{dzienPorownania(r.data),   dzienPorownania(r.data2),    dzienPorownania(r.data3),
                          dzienPorownania(r.termin), dzienPorownania(r.zaplata),  dzienPorownania(r.zd_term),
                          dzienPorownania(r.zd_zdnia), groszePorownania(r.netto_dok), groszePorownania(r.brutto_dok)};
    };
    if (dni(x) != dni(y) || x.numerPelny() != y.numerPelny()
        || x.kontrahent != y.kontrahent || x.adres != y.adres || x.nip != y.nip || x.rd != y.rd || x.fisk != y.fisk)
        return false;
    // Rows are compared in order, so the same rates in another order make a different document.
    for (size_t i = 0; i < a.second - a.first; ++i) {
        const WierszImportu &p = w[a.first + i], &q = w[b.first + i];
        if (p.vat_ub != q.vat_ub || groszePorownania(p.kwota_netto) != groszePorownania(q.kwota_netto)
            || groszePorownania(p.kwota_vat) != groszePorownania(q.kwota_vat) || p.mpp != q.mpp
            || p.art28b != q.art28b || p.art100 != q.art100 || p.art129 != q.art129 || p.znaczniki != q.znaczniki)
            return false;
    }
    return true;
}

// A hash of what tenSamDokument compares, without building any text: a
// file of tens of thousands of documents is compared in one pass.
size_t skrotDokumentu(const std::vector<WierszImportu> &w, std::pair<size_t, size_t> d)
{
    // Every field mixed in must also be compared by tenSamDokument, in the same reduced form, or
    // equal documents would land in different groups and never meet. Leaving a field out, as with
    // adres, only makes groups larger.
    size_t h = 0;
    const auto dodaj = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    const WierszImportu &g = w[d.first];
    dodaj(qHash(g.numerPelny()));
    for (const TDate t : {g.data, g.data2, g.data3, g.termin, g.zaplata, g.zd_term, g.zd_zdnia})
        dodaj(qHash(dzienPorownania(t)));
    dodaj(qHash(groszePorownania(g.netto_dok)));
    dodaj(qHash(groszePorownania(g.brutto_dok)));
    dodaj(qHash(g.kontrahent));
    dodaj(qHash(g.nip));
    for (size_t i = d.first; i < d.second; ++i) {
        dodaj(qHash(groszePorownania(w[i].kwota_netto)));
        dodaj(qHash(groszePorownania(w[i].kwota_vat)));
    }
    return h;
}

} // namespace

// Marks with X each document equal to an earlier one; the earliest is left as it was. Three equal
// documents give two marked and the result 2.
int oznaczPowtorzone(TabelaImportu &t)
{
    auto &w = t.wiersze();
    // The documents' rows [first, last), and their hashes sorted with the
    // documents' order: a document is compared only with the earlier ones
    // of its hash, in one array and one sort, without a node per document.
    std::vector<std::pair<size_t, size_t>> dokumenty;
    for (size_t a = 0; a < w.size(); a = dokumenty.back().second)
        dokumenty.push_back(t.dokumentWiersza(a));
    std::vector<std::pair<size_t, size_t>> skroty(dokumenty.size());
    for (size_t i = 0; i < dokumenty.size(); ++i)
        skroty[i] = {skrotDokumentu(w, dokumenty[i]), i};
    // Pairs with equal hashes are ordered by the document's position, so the earliest comes first
    // in its group and is never the one marked.
    std::sort(skroty.begin(), skroty.end());
    std::vector<bool> powtorzony(dokumenty.size());
    for (size_t od = 0; od < skroty.size();) {
        size_t do_ = od + 1;
        while (do_ < skroty.size() && skroty[do_].first == skroty[od].first)
            ++do_;
        // A document is compared only with unmarked ones: a marked one equals some unmarked
        // document before it, so that comparison would tell nothing new. A shared hash proves
        // nothing by itself; tenSamDokument decides.
        for (size_t j = od + 1; j < do_; ++j)
            for (size_t k = od; k < j && !powtorzony[skroty[j].second]; ++k)
                if (!powtorzony[skroty[k].second])
                    powtorzony[skroty[j].second] =
                        tenSamDokument(w, dokumenty[skroty[k].second], dokumenty[skroty[j].second]);
        od = do_;
    }
    int ile = 0;
    // A separate pass in table order, so the report lists the repeats as they stand in the table
    // and not by hash.
    for (size_t i = 0; i < dokumenty.size(); ++i) {
        if (!powtorzony[i])
            continue;
        const WierszImportu &g = w[dokumenty[i].first];
        for (size_t r = dokumenty[i].first; r < dokumenty[i].second; ++r)
            w[r].ignoruj = QStringLiteral("X");
        t.pomin(kPowtorzone, g.numerPelny(), g.netto_dok, g.brutto_dok - g.netto_dok);
        ++ile;
    }
    return ile;
}

QString opisUcietych(const TabelaImportu &t)
{
    constexpr int kNumerow = 5;
    QStringList uciete;
    // Each cut number and the whole numbers of the documents it stands for
    // (a number the source gives whole may be one of them), in table order.
    QHash<QString, QStringList> pelne;
    // QHash has no order of its own; this list keeps the order in which the cut numbers were met.
    QStringList kolejnosc;
    for (const WierszImportu &w : t.wiersze())
        if (w.pierwszy() && w.numerUciety()) {
            uciete << w.numer_zrodla + QStringLiteral(" → ") + w.dokument.trimmed();
            if (!pelne.contains(w.dokument.trimmed())) {
                pelne.insert(w.dokument.trimmed(), {});
                kolejnosc << w.dokument.trimmed();
            }
        }
    if (uciete.isEmpty())
        return {};
    // A second pass, because a document whose whole number equals the cut one may stand before the
    // cut one. Repeats of one whole number are listed once, so only really different numbers reach
    // the warning below.
    for (const WierszImportu &w : t.wiersze()) {
        const auto it = w.pierwszy() ? pelne.find(w.dokument.trimmed()) : pelne.end();
        if (it != pelne.end() && !it->contains(w.numerPelny()))
            *it << w.numerPelny();
    }
    QStringList linie{QStringLiteral("Numery dokumentów dłuższe niż ") + QString::number(WierszImportu::kDlugoscDokumentu)
                      + QStringLiteral(" znaków, ucięte: ") + QString::number(uciete.size()) + QStringLiteral(" dok. (")
                      + QStringList(uciete.mid(0, kNumerow)).join(QStringLiteral(", "))
                      + (uciete.size() > kNumerow ? QStringLiteral(", …") : QString()) + u')'};
    for (const QString &k : kolejnosc) {
        const QStringList &p = pelne[k];
        if (p.size() > 1)
            linie << QStringLiteral("Ten sam numer po ucięciu (") + k
                         + QStringLiteral(") mają różne dokumenty, każdy zostanie zaksięgowany: ") + p.join(QStringLiteral(", "));
    }
    return linie.join(u'\n');
}

const QString kBezKwot = QStringLiteral("Dokumenty bez kwot (netto i VAT 0,00)");

QString rodzajInnejStrony(bool sprzedaz)
{
    return sprzedaz ? QStringLiteral("Dokumenty zakupu (Typ Z), nie importowane ze sprzedażą")
                    : QStringLiteral("Dokumenty sprzedaży (Typ S), nie importowane z zakupami");
}

QString rodzajPominietyWariantem(int wariant)
{
    switch (wariant) {
    case 2: return QStringLiteral("Paragony fiskalne, pominięte (wybrano „Bez paragonów fiskalnych”)");
    case 3: return QStringLiteral("Dokumenty fiskalne, pominięte (wybrano „Bez dok. fiskalnych”)");
    default: return QStringLiteral("Paragony, pominięte (wybrano „Bez paragonów”)");
    }
}

// One line per kind. Zero sums are not printed, and of seven numbers five are shown, followed by
// "…".
QString opisPominietych(const std::vector<Pominiete> &p)
{
    constexpr int kNumerow = 5;
    QStringList linie;
    for (const Pominiete &x : p) {
        QString l = x.rodzaj + QStringLiteral(": ") + QString::number(x.ile) + QStringLiteral(" dok.");
        const auto kwota = [&](const char *nazwa, Money m) {
            if (!m.isZero())
                l += QStringLiteral(", ") + QLatin1String(nazwa) + u' ' + Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"), m);
        };
        kwota("netto", x.netto);
        kwota("VAT", x.vat);
        kwota("brutto", x.brutto);
        l += QStringLiteral(" (") + QStringList(x.dokumenty.mid(0, kNumerow)).join(QStringLiteral(", "))
             + (x.dokumenty.size() > kNumerow ? QStringLiteral(", …") : QString()) + u')';
        linie << l;
    }
    return linie.join(u'\n');
}

std::pair<size_t, size_t> TabelaImportu::dokumentWiersza(size_t wiersz) const
{
    if (wiersz >= m_wiersze.size())
        return {wiersz, wiersz};
    // A document begins at its first row: two documents of a source may
    // share an id (two invoices under one IdDok), never a first row.
    size_t a = wiersz;
    while (a > 0 && !m_wiersze[a].pierwszy())
        --a;
    size_t b = wiersz + 1;
    while (b < m_wiersze.size() && !m_wiersze[b].pierwszy())
        ++b;
    return {a, b};
}

// Later rows move up, so row indexes taken before are stale afterwards. The rates already
// registered and the lp and id counters are left alone.
void TabelaImportu::usunDokument(size_t wiersz)
{
    const auto [a, b] = dokumentWiersza(wiersz);
    m_wiersze.erase(m_wiersze.begin() + static_cast<std::ptrdiff_t>(a), m_wiersze.begin() + static_cast<std::ptrdiff_t>(b));
}

// The order is a contract: planuj uses a label's position as its bucket number, and the qx choices
// of the source rates are positions too. 0 to 2 are the year's rates, 3 to 10 the fixed labels, 11
// the rows not booked. A rate of 23 gives "Kraj 23% -S" for a sale.
QStringList dopuszczalneStawki(bool sprzedaz, const astawkivat &sv)
{
    const QString przyrostek = sprzedaz ? QStringLiteral(" -S") : QStringLiteral(" -Z");
    QStringList w;
    for (int i = 0; i < 3; ++i)
        w << QStringLiteral("Kraj ") + Tdm::myformatcurr(QStringLiteral("0.##"), sv[static_cast<size_t>(i)])
                 + u'%' + przyrostek;
    if (sprzedaz)
        w << QStringLiteral("Kraj 0% -S") << QStringLiteral("Zwolniona -S") << QStringLiteral("Export 0% -S")
          << QStringLiteral("Wewn. UE -S") << QStringLiteral("Podatn.nabywca(Tow.)-S")
          << QStringLiteral("Poza teryt. kr. -S") << QStringLiteral("Nie podlega -S")
          << QStringLiteral("Podatn.nabywca(Usł.)-S");
    else
        w << QStringLiteral("Kraj 0% -Z") << QStringLiteral("Bez VAT -Z") << QStringLiteral("WNT -TP")
          << QStringLiteral("Import towarów -TP") << QStringLiteral("Import usług -TP")
          << QStringLiteral("Podatn.nabywca(p.5)-TP") << QStringLiteral("Podatn.nabywca(p.7)-TP")
          << QStringLiteral("Podatn.nabywca(p.8)-TP");
    w << QStringLiteral("Nie księguj -X");
    return w;
}

// Gives each row the label chosen for its source rate. The result tells whether a row was changed
// to a -TP label; rows that had it already do not count.
bool podstawStawki(TabelaImportu &t, const QStringList &lista,
                   const std::function<bool(const WierszImportu &)> &zastap)
{
    // One look-up per label instead of a walk of the rate list per row.
    QHash<QString, int> wybor;
    const auto &stawki = t.stawki();
    for (size_t k = 0; k < stawki.size() && k < static_cast<size_t>(kMaksStawekZrodla); ++k) {
        const QString ub = stawki[k].ub.trimmed();
        if (!wybor.contains(ub))
            wybor.insert(ub, stawki[k].qx);
    }
    bool tp = false;
    for (WierszImportu &w : t.wiersze()) {
        const auto it = wybor.constFind(w.vat_ub.trimmed());
        // No choice made (-1), or one beyond the list, leaves the row as it is.
        if (it == wybor.constEnd() || *it < 0 || *it >= lista.size())
            continue;
        const QString &cel = lista[*it];
        // Tested before the edit mark, so a row that already has the label raises no question and
        // keeps its "*".
        if (w.vat_qx.trimmed() == cel)
            continue;
        // zastap is asked only about edited rows, and an empty one means they are overwritten. It
        // runs inside the loop, so it must not add or delete rows.
        if (!w.edytowano.trimmed().isEmpty() && zastap && !zastap(w))
            continue;
        w.vat_qx = cel;
        w.edytowano = QStringLiteral(" ");
        if (cel.contains(QLatin1String("-TP"), Qt::CaseInsensitive))
            tp = true;
    }
    return tp;
}

// Takes plain numbers, so a day missing from the calendar can still be named: 30.2.2024 gives the
// first text with the numbers as read. A real day of another month gives the second.
std::optional<QString> bladDatyZrodla(int rok, int mc, int dzien, const rokres &okres, const QString &dokument)
{
    const QString nr = dokument.trimmed();
    if (mc < 1 || mc > 12 || !QDate::isValid(rok, mc, dzien))
        return QStringLiteral("Błędna data dokumentu ") + nr + QStringLiteral(" (") + QString::number(rok) + u'-'
               + QString::number(mc) + u'-' + QString::number(dzien) + u')';
    if (rok != okres.rok || mc != okres.mc)
        return QStringLiteral("Data dokumentu ") + nr + QStringLiteral(" poza miesiącem księgowania (")
               + QString::number(dzien) + u'.' + QString::number(mc) + u'.' + QString::number(rok) + u')';
    return std::nullopt;
}

} // namespace vimo::import
