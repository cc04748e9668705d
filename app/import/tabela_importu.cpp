#include "tabela_importu.h"

#include "tdm.h"

#include <QDate>
#include <QSet>

#include <algorithm>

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

const char *const znacznikiSprzedazy[] = {
    "GTU_01", "GTU_02", "GTU_03", "GTU_04", "GTU_05", "GTU_06", "GTU_07", "GTU_08", "GTU_09", "GTU_10", "GTU_11",
    "GTU_12", "GTU_13", "SW", "EE", "TP", "TT_WNT", "TT_D", "MR_T", "MR_UZ", "I_42", "I_63", "B_SPV",
    "B_SPV_DOSTAWA", "B_MPV_PROWIZJA", "KOR", "WSTO_EE", "IED", "RO", "WEW", "FP",
};
const char *const znacznikiZakupu[] = {"MK", "VAT_RR", "WEW", "IMP"};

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

void TabelaImportu::zarejestrujStawke(const QString &vat_ub)
{
    const QString ub = vat_ub.left(4);
    for (const StawkaZrodla &s : m_stawki)
        if (s.ub == ub)
            return;
    m_stawki.push_back({ub, -1});
}

bool TabelaImportu::bezKwot(const Kubelek &k)
{
    return zero(k.netto) && zero(k.vat);
}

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
        if (dodane == 0) {
            w.lp = ++m_lp;
            w.first = QStringLiteral("T");
            w.dokument = numer.left(30);
        } else {
            w.lp = 0;
            w.first = QStringLiteral("N");
            w.dokument = (numer + QStringLiteral(" - c.d.")).left(30);
            w.netto_dok = Money();
            w.brutto_dok = Money();
            w.termin = TDate();
            w.zaplata = TDate();
            w.zd_term = TDate();
            w.zd_zdnia = TDate();
            w.rd.clear();
            w.fisk = QStringLiteral(" ");
        }
        zarejestrujStawke(w.vat_ub);
        m_wiersze.push_back(std::move(w));
        ++dodane;
    }
    return dodane;
}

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

TabelaImportu::Stan TabelaImportu::stan() const
{
    Stan s{m_wiersze.size(), m_stawki.size(), m_pominiete.size(), m_lp, m_id, {}};
    s.pominiete.reserve(m_pominiete.size());
    for (const Pominiete &p : m_pominiete)
        s.pominiete.push_back({p.ile, p.netto, p.vat, p.brutto});
    return s;
}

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

int oznaczPowtorzone(TabelaImportu &t)
{
    auto &w = t.wiersze();
    QSet<QString> byly;
    int ile = 0;
    const auto data = [](TDate d) { return QString::number(d.isEmpty() ? 0 : d.toQDate().toJulianDay()); };
    for (size_t a = 0; a < w.size();) {
        const auto [od, do_] = t.dokumentWiersza(a);
        const WierszImportu &g = w[od];
        QStringList k{g.dokument.trimmed(), data(g.data),   data(g.data2),     data(g.data3), g.kontrahent,
                      g.adres,             g.nip,           data(g.termin),    data(g.zaplata), data(g.zd_term),
                      data(g.zd_zdnia),    QString::fromStdString(g.netto_dok.toString()),
                      QString::fromStdString(g.brutto_dok.toString()), g.rd, g.fisk};
        for (size_t i = od; i < do_; ++i) {
            k << w[i].vat_ub << QString::fromStdString(w[i].kwota_netto.toString())
              << QString::fromStdString(w[i].kwota_vat.toString()) << QString::number(w[i].mpp) << w[i].art28b
              << w[i].art100 << w[i].art129;
            for (const auto &[znacznik, v] : w[i].znaczniki)
                k << znacznik + u'=' + QString::number(v);
        }
        const QString klucz = k.join(u'\x1f');
        if (!byly.contains(klucz)) {
            byly.insert(klucz);
        } else {
            for (size_t i = od; i < do_; ++i)
                w[i].ignoruj = QStringLiteral("X");
            t.pomin(kPowtorzone, g.dokument, g.netto_dok, g.brutto_dok - g.netto_dok);
            ++ile;
        }
        a = do_;
    }
    return ile;
}

const QString kBezKwot = QStringLiteral("Dokumenty bez kwot (netto i VAT 0,00)");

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

void TabelaImportu::usunDokument(size_t wiersz)
{
    const auto [a, b] = dokumentWiersza(wiersz);
    m_wiersze.erase(m_wiersze.begin() + static_cast<std::ptrdiff_t>(a), m_wiersze.begin() + static_cast<std::ptrdiff_t>(b));
}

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
        if (it == wybor.constEnd() || *it < 0 || *it >= lista.size())
            continue;
        const QString &cel = lista[*it];
        if (w.vat_qx.trimmed() == cel)
            continue;
        if (!w.edytowano.trimmed().isEmpty() && zastap && !zastap(w))
            continue;
        w.vat_qx = cel;
        w.edytowano = QStringLiteral(" ");
        if (cel.contains(QLatin1String("-TP"), Qt::CaseInsensitive))
            tp = true;
    }
    return tp;
}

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
