/*
 * Turns an import table into the rows a booking writes, and finds which of its documents are
 * booked already. oznaczDuplikaty marks skip with "*" from an index read out of the database, and
 * has to run before planuj if pomin_duplikaty is to leave those documents out. planuj walks the
 * table document by document and lets Budowa sum the rows by rate into twelve buckets, from which
 * the register and book columns are filled. A refusal is thrown inside as BladImportu with the
 * step reached in krok, and planuj returns it as a result without a plan.
 */
#include "plan_importu.h"

#include "kwoty_kolumn.h"
#include "tdm.h"

#include <vimo/db/db.h>

#include <QDate>
#include <QSet>

#include <array>

namespace vimo::import {

namespace {

// One bucket for each entry of dopuszczalneStawki: three yearly rates, eight fixed labels and a
// last one for rows not booked. A label's position in that list is its bucket number, so moving a
// label there sends its amounts to other columns here.
constexpr int kKubelki = 12;
using Kwoty = std::array<Money, kKubelki>;

// A further date gets its own column only when it is set, differs from the register date, is a
// real calendar day and lies after 2010. Which of the two dates is later is not tested: a sale on
// 28 February registered on 5 March passes too.
bool poDacieRejestru(TDate d, TDate data)
{
    const QDate q = d.toQDate();
    return !d.isEmpty() && d != data && q.isValid() && q.year() > 2010;
}

QString tn(bool b)
{
    return b ? QStringLiteral("'T'") : QStringLiteral("'N'");
}


// Both ends are included. Each bucket is tested alone and exactly, so +100.00 and -100.00 in two
// buckets still count as an amount, and a document that nets to zero keeps its register row.
bool jestKwota(const Kwoty &a, int od, int doIncl)
{
    for (int i = od; i <= doIncl; ++i)
        if (!a[static_cast<size_t>(i)].isZero())
            return true;
    return false;
}

// The sales procedure columns of the marker year's table, without MPP.
QStringList znacznikiRejestru(const TabelaImportu &t, const UstawieniaPlanu &u)
{
    QStringList w;
    if (t.rodzaje().znaczniki < 0 || !u.importuj_gtu)
        return w;
    if (u.sprzedaz() && t.rodzaje().znaczniki > 0) {
        for (const QString &s : kolumnyZnacznikow(1)) {
            // The booking year picks between two sets: WSTO_EE and IED are left out up to 2021, SW
            // and EE from 2022. The import table carries all four, so without this a row would
            // name columns of the other set.
            if (u.okres.rok <= 2021 && (s == QLatin1String("WSTO_EE") || s == QLatin1String("IED")))
                continue;
            if (u.okres.rok > 2021 && (s == QLatin1String("SW") || s == QLatin1String("EE")))
                continue;
            w << s;
        }
    } else if (!u.sprzedaz() && t.rodzaje().znaczniki == 0) {
        w = kolumnyZnacznikow(0);
    }
    return w;
}

// One document's first row (and its rows) turned into the rows it writes.
struct Budowa
{
    // Both are references: the table and the settings have to outlive the builder, as they do
    // inside planuj.
    const TabelaImportu &t;
    const UstawieniaPlanu &u;
    QStringList znaczniki;
    QString krok = QStringLiteral("0");

    // dokument() fills it before the first amount is added, because kwota() and dodaj() put it in
    // their texts.
    QString dowod = QString();  // the document being built, for a refusal's text

    [[noreturn]] void blad(const QString &tekst) { throw BladImportu{krok, tekst}; }

    // An amount no column of the registers can hold is refused, naming the
    // document: the engine would store it as written and its sums wrap.
    void kwota(asql &k, const char *pole, Money m)
    {
        if (const QString powod = kwotaPozaKolumna(m, QLatin1String(pole)); !powod.isEmpty())
            blad(QStringLiteral("Dokument ") + dowod + QStringLiteral(": ") + powod);
        Tdm::aadd(k, QLatin1String(pole), Tdm::cts(m));
    }
    void kwota(Money m, const QString &co)
    {
        if (const QString powod = kwotaPozaKolumna(m, co); !powod.isEmpty())
            blad(QStringLiteral("Dokument ") + dowod + QStringLiteral(": ") + powod);
    }
    // suma changes only when the addition fits; on overflow the document is refused before a
    // wrapped sum can be used.
    void dodaj(Money &suma, Money m)
    {
        const std::optional<Money> s = addChecked(suma, m);
        if (!s)
            blad(QStringLiteral("Dokument ") + dowod + QStringLiteral(": suma kwot przekracza największą kwotę, "
                                                                    "jaką mieści baza danych (")
                 + Tdm::myformatcurr(QStringLiteral(",0.00;-,0.00"), kAmountColumn.largest()) + u')');
        suma = *s;
    }

    // Fills the columns that S, Z and T rows have in common from the document's first row; the
    // caller appends the amounts. A purchase split into Z and T thus gets two rows with the same
    // number and contractor.
    ksiega::WierszRejestru rejestr(const WierszImportu &w, const QString &typ) const
    {
        ksiega::WierszRejestru r;
        r.typ_rej = typ;
        r.war_rej = 0;
        r.data_numeracji = w.data;
        asql &k = r.kolumny;
        Tdm::aadd(k, QStringLiteral("data_rej"), Tdm::dts(w.data));
        const bool sp = typ == QLatin1String("S");
        if (poDacieRejestru(w.data2, w.data))
            Tdm::aadd(k, sp ? QStringLiteral("data_wyst") : QStringLiteral("data_zaku"), Tdm::dts(w.data2));
        if (poDacieRejestru(w.data3, w.data))
            Tdm::aadd(k, sp ? QStringLiteral("data_sprz") : QStringLiteral("data_wply"), Tdm::dts(w.data3));
        Tdm::aadd(k, QStringLiteral("dowod"), Tdm::sts(w.dokument, 40));
        Tdm::aadd(k, QStringLiteral("firma"), Tdm::sts(w.kontrahent, 50));
        Tdm::aadd(k, QStringLiteral("adres"), Tdm::sts(w.adres, 50));
        Tdm::aadd(k, QStringLiteral("nip"), Tdm::sts(w.nip, 15));
        Tdm::aadd(k, QStringLiteral("termin"), Tdm::dts(w.termin));
        Tdm::aadd(k, QStringLiteral("data_zapl"), Tdm::dts(w.zaplata));
        // A bad-debt correction's dates have their own columns.
        if (!w.zd_term.isEmpty())
            Tdm::aadd(k, QStringLiteral("zd_term"), Tdm::dts(w.zd_term));
        if (!w.zd_zdnia.isEmpty())
            Tdm::aadd(k, QStringLiteral("zd_zdnia"), Tdm::dts(w.zd_zdnia));
        Tdm::aadd(k, QStringLiteral("j_mpp"), QString::number(w.mpp));
        Tdm::aadd(k, QStringLiteral("rd"), Tdm::sts(w.rd, 5));
        for (const QString &s : znaczniki) {
            // A marker the row does not carry is written as 0, so the marker columns are the same
            // for every document of one plan.
            const auto it = w.znaczniki.find(s);
            Tdm::aadd(k, s.toLower(), QString::number(it == w.znaczniki.end() ? 0 : it->second));
        }
        Tdm::aadd(k, QStringLiteral("aktywnosc"), Tdm::sts(QString(20, u'X')));
        Tdm::aadd(k, QStringLiteral("skasowany"), QStringLiteral("'N'"));
        return r;
    }

    // Sums rows [a, b) of one document into the plan's rows.
    DokumentPlanu dokument(size_t a, size_t b)
    {
        const auto &wiersze = t.wiersze();
        // The first row speaks for the document: dates, contractor, markers and the fiscal mark
        // come from it, since dodajDokument clears several fields on continuation rows. Rates,
        // amounts and article flags are gathered from every row.
        const WierszImportu &g = wiersze[a];
        dowod = g.dokument.trimmed();
        krok = QStringLiteral("10");
        const QDate q = g.data.toQDate();
        if (g.data.isEmpty() || !q.isValid())
            blad(QStringLiteral("Brak daty dokumentu ") + g.dokument.trimmed());
        if (q.year() != u.okres.rok || q.month() != u.okres.mc)
            blad(QStringLiteral("Data dokumentu ") + g.dokument.trimmed() + QStringLiteral(" poza miesiącem księgowania (")
                 + Tdm::mydatetostr(g.data) + u')');
        const bool fiskalny = g.fiskalny();
        krok = QStringLiteral("11");
        krok = QStringLiteral("12");
        Kwoty n{}, v{};
        Money netto, brutto, uboczny;
        bool art100 = false, art129 = false, art28b = false;
        const bool ma100 = t.maKolumne(QStringLiteral("ART100"));
        const bool ma129 = t.maKolumne(QStringLiteral("ART129"));
        const bool ma28b = t.maKolumne(QStringLiteral("ART28B"));
        for (size_t i = a; i < b; ++i) {
            const WierszImportu &w = wiersze[i];
            const int k = u.stawki.indexOf(w.vat_qx.trimmed());
            if (k < 0)
                blad(QStringLiteral("Złe przypisanie stawki VAT (") + w.vat_qx.trimmed() + u')');
            if (k < kNieKsieguj) {
                dodaj(n[static_cast<size_t>(k)], w.kwota_netto);
                dodaj(v[static_cast<size_t>(k)], w.kwota_vat);
                // A KUZ row is in its rate's bucket, so the register has it, but it stays out of
                // netto; a purchase takes it to the book in a column of its own. Rows of 100.00
                // and KUZ 20.00 at the first rate give netto_a 120.00, zakup 100.00 and k_uboczny
                // 20.00.
                if (w.vat_ub.trimmed() == QLatin1String("KUZ")) {
                    uboczny = w.kwota_netto;
                } else {
                    dodaj(netto, w.kwota_netto);
                    dodaj(brutto, w.kwota_netto);
                    dodaj(brutto, w.kwota_vat);
                }
            }
            // One row with T sets the flag for the whole document; a table built without the
            // column gives N.
            art100 = art100 || (ma100 && w.art100.startsWith(u'T'));
            art129 = art129 || (ma129 && w.art129.startsWith(u'T'));
            art28b = art28b || (ma28b && w.art28b.startsWith(u'T'));
        }
        // Each rate's sums within a column: the register row's totals below
        // add at most a dozen of them, so they cannot leave Money's range.
        for (size_t k = 0; k < kKubelki; ++k) {
            const QString stawka = u.stawki.value(int(k));
            kwota(n[k], QStringLiteral("netto ") + stawka);
            kwota(v[k], QStringLiteral("VAT ") + stawka);
        }
        krok = QStringLiteral("13");
        // Raw units are ten-thousandths, so 90 is 0.0090: remainders below one grosz pass, while
        // 0.01 (raw 100) is refused. zero() applies the same limit to the source's amounts.
        const Money prog = Money::fromRaw(90);
        const auto niezerowa = [&](int k) {
            blad(QStringLiteral("Niezerowa kwota VAT dla stawki \"") + u.stawki[k] + QStringLiteral("\" - dokument: ")
                 + g.dokument.trimmed());
        };
        DokumentPlanu d;
        d.dowod = g.dokument.trimmed();
        d.data = g.data;
        bool zakup = false, tp = false;
        if (u.sprzedaz()) {
            // Buckets 3 to 10 of a sale have no VAT column in the row below, so VAT found there
            // would be missing from the register; the document is refused instead.
            for (int k = 3; k <= 10; ++k)
                if (v[static_cast<size_t>(k)].abs() > prog)
                    niezerowa(k);
            ksiega::WierszRejestru r = rejestr(g, QStringLiteral("S"));
            asql &c = r.kolumny;
            kwota(c, "netto_a", n[0]), kwota(c, "vat_a", v[0]), kwota(c, "sv_a", u.sv[0]);
            kwota(c, "netto_b", n[1]), kwota(c, "vat_b", v[1]), kwota(c, "sv_b", u.sv[1]);
            kwota(c, "netto_c", n[2]), kwota(c, "vat_c", v[2]), kwota(c, "sv_c", u.sv[2]);
            kwota(c, "netto_V0", n[3]);
            kwota(c, "netto_Vzw", n[4]);
            kwota(c, "netto_Vexp", n[5]);
            kwota(c, "netto_VwUE", n[6]);
            // Bucket 7 is goods and bucket 10 services taxed by the buyer. netto_Vpjn takes both
            // and netto_Vpjn8 repeats the services: 100.00 of goods and 50.00 of services give
            // 150.00 and 50.00.
            kwota(c, "netto_Vpjn", n[7] + n[10]);
            kwota(c, "netto_Vptk", n[8]);
            kwota(c, "netto_VnoV", n[9]);
            kwota(c, "netto_Vpjn8", n[10]);
            Tdm::aadd(c, QStringLiteral("art100"), tn(art100));
            Tdm::aadd(c, QStringLiteral("art129"), tn(art129));
            kwota(c, "wart_br", brutto);
            d.rejestr.push_back(std::move(r));
        } else {
            if (v[4].abs() > prog)
                niezerowa(4);
            // Bucket 4's VAT is not asked about: a remainder within the limit must not create a
            // row by itself. A document mixing buckets 0-4 with 5-10 gets both a Z and a T row,
            // each with only its own amounts in wart_br.
            if (jestKwota(n, 0, 4) || jestKwota(v, 0, 3)) {
                zakup = true;
                ksiega::WierszRejestru r = rejestr(g, QStringLiteral("Z"));
                asql &c = r.kolumny;
                kwota(c, "netto_a", n[0]), kwota(c, "vat_a", v[0]), kwota(c, "sv_a", u.sv[0]);
                kwota(c, "netto_b", n[1]), kwota(c, "vat_b", v[1]), kwota(c, "sv_b", u.sv[1]);
                kwota(c, "netto_c", n[2]), kwota(c, "vat_c", v[2]), kwota(c, "sv_c", u.sv[2]);
                kwota(c, "netto_V0", n[3]), kwota(c, "vat_V0", v[3]);
                kwota(c, "netto_VnoV", n[4]);
                Tdm::aadd(c, QStringLiteral("art129"), QStringLiteral("'N'"));
                Tdm::aadd(c, QStringLiteral("art100"), QStringLiteral("'N'"));
                kwota(c, "wart_br", n[0] + n[1] + n[2] + n[3] + n[4] + v[0] + v[1] + v[2] + v[3]);
                d.rejestr.push_back(std::move(r));
            }
            if (jestKwota(n, 5, 10) || jestKwota(v, 5, 10)) {
                tp = true;
                ksiega::WierszRejestru r = rejestr(g, QStringLiteral("T"));
                asql &c = r.kolumny;
                kwota(c, "netto_a", n[5]), kwota(c, "vat_a", v[5]);
                kwota(c, "netto_b", n[6]), kwota(c, "vat_b", v[6]);
                kwota(c, "netto_c", n[7]), kwota(c, "vat_c", v[7]);
                kwota(c, "netto_d", n[8]), kwota(c, "vat_d", v[8]);
                // The T row has five amount pairs for six buckets, so 9 and 10 share the last one.
                kwota(c, "netto_e", n[9] + n[10]), kwota(c, "vat_e", v[9] + v[10]);
                Tdm::aadd(c, QStringLiteral("art17ust1"),
                          n[10] + v[10] > Money() ? QStringLiteral("'8'") : QStringLiteral("'7'"));
                Tdm::aadd(c, QStringLiteral("art28b"), tn(art28b));
                kwota(c, "vat_v0", Money());
                Tdm::aadd(c, QStringLiteral("tr3str"), QStringLiteral("'N'"));
                Tdm::aadd(c, QStringLiteral("st"), QStringLiteral("'N'"));
                Tdm::aadd(c, QStringLiteral("odl_vat"), QStringLiteral("1"));
                Money suma;
                for (int k = 5; k <= 10; ++k)
                    suma += n[static_cast<size_t>(k)] + v[static_cast<size_t>(k)];
                kwota(c, "wart_br", suma);
                d.rejestr.push_back(std::move(r));
            }
        }
        krok = QStringLiteral("14");
        // fiskalny matters only for the third target: there a fiscal document goes to the
        // registers and gets no book row.
        const bool doKsiegi = u.cel == CelKsiegowania::KsiegaIRejestry
                              || (u.cel == CelKsiegowania::RejestryINiefiskalne && !fiskalny);
        // The lump-sum register takes sales only, so a purchase under ryczalt ends with its
        // register rows and an empty ksiega.
        if (doKsiegi && (!u.ryczalt || u.sprzedaz())) {
            asql k;
            if (u.ryczalt) {
                Tdm::aadd(k, QStringLiteral("data_rycz"), Tdm::dts(g.data));
                Tdm::aadd(k, QStringLiteral("nr_rycz"), QString::number(u.ksiega.id_ks));
            } else {
                Tdm::aadd(k, QStringLiteral("data_kpr"), Tdm::dts(g.data));
                Tdm::aadd(k, QStringLiteral("nr_kpr"), QString::number(u.ksiega.id_ks));
            }
            Tdm::aadd(k, QStringLiteral("dowod"), Tdm::sts(g.dokument, 40));
            Tdm::aadd(k, QStringLiteral("firma"), Tdm::sts(g.kontrahent, 50));
            Tdm::aadd(k, QStringLiteral("adres"), Tdm::sts(g.adres, 50));
            Tdm::aadd(k, QStringLiteral("termin"), Tdm::dts(g.termin));
            Tdm::aadd(k, QStringLiteral("data_zapl"), Tdm::dts(g.zaplata));
            Tdm::aadd(k, QStringLiteral("skasowany"), QStringLiteral("'N'"));
            if (u.ryczalt) {
                kwota(k, "sprzedaz_a", netto);
                kwota(k, "stawka_a", u.stawka_rycz);
            } else if (u.sprzedaz()) {
                kwota(k, "sprzedaz", netto);
                Tdm::aadd(k, QStringLiteral("coto"), QStringLiteral("1"));
                Tdm::aadd(k, QStringLiteral("opis"), Tdm::sts(QStringLiteral("SPRZEDAŻ")));
            } else {
                kwota(k, "zakup", netto);
                if (!uboczny.isZero())
                    kwota(k, "k_uboczny", uboczny);
                // Follows from the register rows made above: 4 for both Z and T, 5 for T alone, 2
                // otherwise. A purchase with 100.00 at the first rate and 50.00 under "WNT -TP"
                // gets 4.
                const int coto = zakup && tp ? 4 : (tp ? 5 : 2);
                Tdm::aadd(k, QStringLiteral("coto"), QString::number(coto));
                Tdm::aadd(k, QStringLiteral("opis"),
                          Tdm::sts(coto == 4   ? QStringLiteral("ZAKUP (Z i O.O.)")
                                   : coto == 5 ? QStringLiteral("ZAKUP (O.O.)")
                                               : QStringLiteral("ZAKUP")));
            }
            d.ksiega = std::move(k);
        }
        return d;
    }
};

// The one test of whether a document is booked, shared by planuj and najwczesniejszaData so that
// both take the same documents. Continuation rows fail at pierwszy(), and their own marks are not
// read.
bool bierze(const WierszImportu &w, bool pomin)
{
    return w.pierwszy() && !w.wykluczony() && !(pomin && w.skip.startsWith(u'*'));
}

} // namespace

int PlanImportu::wierszeKsiegi() const
{
    int n = 0;
    for (const DokumentPlanu &d : dokumenty)
        n += d.ksiega ? 1 : 0;
    return n;
}

int PlanImportu::wierszeRejestru() const
{
    int n = 0;
    for (const DokumentPlanu &d : dokumenty)
        n += static_cast<int>(d.rejestr.size());
    return n;
}

std::optional<size_t> brakPrzypisania(const TabelaImportu &t, const QStringList &lista)
{
    const auto &w = t.wiersze();
    for (size_t i = 0; i < w.size(); ++i)
        if (!lista.contains(w[i].vat_qx.trimmed()))
            return i;
    return std::nullopt;
}

TDate najwczesniejszaData(const TabelaImportu &t, bool pomin)
{
    TDate od;
    for (const WierszImportu &w : t.wiersze())
        if (bierze(w, pomin) && !w.data.isEmpty() && (od.isEmpty() || w.data < od))
            od = w.data;
    return od;
}

// Builds the plan in memory and hands it out only at the end, so a refusal at the last document
// leaves no half of a plan. Only BladImportu is caught; other exceptions pass to the caller.
WynikPlanu planuj(const TabelaImportu &t, const UstawieniaPlanu &u)
{
    WynikPlanu wynik;
    Budowa b{t, u, znacznikiRejestru(t, u)};
    PlanImportu plan;
    plan.ryczalt = u.ryczalt;
    plan.ksiega = u.ksiega;
    try {
        // Without the year's rates the first labels repeat "0%" and a row
        // would land in the wrong bucket.
        if (u.stawki.size() != kNieKsieguj + 1 || QSet<QString>(u.stawki.begin(), u.stawki.end()).size() != u.stawki.size())
            b.blad(QStringLiteral("Brak stawek VAT roku ") + QString::number(u.okres.rok));
        const auto &w = t.wiersze();
        for (size_t i = 0; i < w.size();) {
            b.krok = QStringLiteral("1");
            if (!bierze(w[i], u.pomin_duplikaty)) {
                ++i;
                continue;
            }
            // [i, j) is the first row with its continuation rows. With first rows at 0 and 3 in a
            // table of five, the calls are dokument(0, 3) and dokument(3, 5).
            size_t j = i + 1;
            while (j < w.size() && !w[j].pierwszy())
                ++j;
            plan.dokumenty.push_back(b.dokument(i, j));
            i = j;
        }
        b.krok = QStringLiteral("60");
        for (const DokumentPlanu &d : plan.dokumenty) {
            if (plan.od.isEmpty() || d.data < plan.od)
                plan.od = d.data;
            // A purchase with a Z and a T row enters two months here, one per letter.
            for (const ksiega::WierszRejestru &r : d.rejestr) {
                const QDate q = r.data_numeracji.toQDate();
                const MiesiacRejestru m{r.typ_rej, q.year(), q.month()};
                auto it = plan.miesiace.find(m);
                if (it == plan.miesiace.end() || r.data_numeracji < it->second)
                    plan.miesiace[m] = r.data_numeracji;
            }
        }
        // An empty od means nothing is booked. Otherwise comparing the day alone is enough,
        // because dokument() has already held each date to the work month; with minday 10, an
        // earliest document of the 9th refuses the plan.
        if (plan.od.isEmpty())
            plan.od = TDate::fromYmd(u.okres.rok, u.okres.mc, 1);
        else if (plan.od.toQDate().day() < u.minday)
            b.blad(QStringLiteral("Remanent późniejszy niż data dokumentu w raporcie."));
    } catch (const BladImportu &e) {
        wynik.blad = e;
        return wynik;
    }
    wynik.plan = std::move(plan);
    return wynik;
}

// Both queries are sorted by id, and the add methods keep the first entry of a number, so of
// several rows with one number the one with the lowest id is described.
IndeksDokumentow IndeksDokumentow::wczytaj(db::Connection &f, int rok)
{
    IndeksDokumentow x;
    const db::Params p{{"x_rok", rok}};
    const db::QueryResult k = f.query("SELECT TRIM(dowod), nr_kpr, lp_kpr, data_kpr FROM kpr WHERE NOT skasowany='T' "
                                      "AND EXTRACT(YEAR FROM data_kpr)=:x_rok ORDER BY id",
                                      p);
    for (const auto &r : k.rows)
        x.dodajKsiegi(QString::fromStdString(r[0].toTrimmed()), r[1].toInt(), r[2].toInt(),
                      TDate(r[3].toDate().dayNumber()));
    const db::QueryResult g = f.query("SELECT TRIM(dowod), typ_rej, lp_rej, data_rej FROM rej WHERE NOT skasowany='T' "
                                      "AND EXTRACT(YEAR FROM data_rej)=:x_rok ORDER BY id",
                                      p);
    for (const auto &r : g.rows)
        x.dodajRejestru(QString::fromStdString(r[0].toTrimmed()), QString::fromStdString(r[1].toTrimmed()),
                        r[2].toInt(), TDate(r[3].toDate().dayNumber()));
    return x;
}

// The first booking of a number wins and later ones are dropped. Blanks around it are cut here and
// in the look-up, so both sides use the same key; letter case counts.
void IndeksDokumentow::dodajKsiegi(const QString &dowod, int nr_kpr, int lp_kpr, TDate data)
{
    const QString k = dowod.trimmed();
    if (!m_ksiega.contains(k))
        m_ksiega.insert(k, {QStringLiteral(" (Id.KPR=") + QString::number(nr_kpr) + QStringLiteral(", Lp=")
                                + QString::number(lp_kpr) + QStringLiteral(", Data=") + Tdm::mydatetostr(data)
                                + QStringLiteral(") ")});
}

void IndeksDokumentow::dodajRejestru(const QString &dowod, const QString &typ_rej, int lp_rej, TDate data)
{
    const QString k = dowod.trimmed();
    if (!m_rejestr.contains(k))
        m_rejestr.insert(k, {QStringLiteral(" (Typ Rej=") + typ_rej + QStringLiteral(", Lp=") + QString::number(lp_rej)
                                 + QStringLiteral(", Data=") + Tdm::mydatetostr(data) + QStringLiteral(") ")});
}

// Null when the number is not booked. The pointer leads into the hash, so it must not be kept
// across a later dodajKsiegi.
const IndeksDokumentow::Trafienie *IndeksDokumentow::wKsiedze(const QString &dowod) const
{
    const auto it = m_ksiega.constFind(dowod.trimmed());
    return it == m_ksiega.constEnd() ? nullptr : &*it;
}

const IndeksDokumentow::Trafienie *IndeksDokumentow::wRejestrze(const QString &dowod) const
{
    const auto it = m_rejestr.constFind(dowod.trimmed());
    return it == m_rejestr.constEnd() ? nullptr : &*it;
}

// Sets skip on the first rows that are not excluded and gathers what the user is to be told.
// Excluded documents are neither looked up nor changed, and keep the mark they had.
Duplikaty oznaczDuplikaty(TabelaImportu &t, const IndeksDokumentow &indeks)
{
    Duplikaty d;
    for (WierszImportu &w : t.wiersze()) {
        if (!w.pierwszy() || w.wykluczony())
            continue;
        const bool fisk = w.fiskalny();
        d.fiskalnyJest = d.fiskalnyJest || fisk;
        const QString nr = w.dokument.trimmed();
        const auto *k = indeks.wKsiedze(nr);
        const auto *r = indeks.wRejestrze(nr);
        // Clears a "*" left by an earlier run, for instance when the booked row has been deleted
        // since.
        if (!k && !r) {
            w.skip = QStringLiteral(" ");
            continue;
        }
        // A match on a cut number is only reported: ile and the flags stay untouched and planuj
        // will book the document.
        if (w.numerUciety()) {
            w.skip = QStringLiteral(" ");
            d.niepewne << w.numer_zrodla + QStringLiteral(" (ucięty do ") + nr + u')' + (k ? k->opis : QString())
                              + (r ? r->opis : QString());
            continue;
        }
        w.skip = QStringLiteral("*");
        ++d.ile;
        d.wKsiedze = d.wKsiedze || k;
        d.niefiskalnyWKsiedze = d.niefiskalnyWKsiedze || (k && !fisk);
        d.wRejestrze = d.wRejestrze || r;
        d.linie << nr + (k ? k->opis : QString()) + (r ? r->opis : QString());
    }
    return d;
}

} // namespace vimo::import
