/*
 * Builds, compares and checks the lines of a VAT-UE filing. wyliczEdycje drives the work: it sums
 * the registers into sections C, D and E, pairs them with the previous version when the filing is
 * a correction, links them to rows already stored, and then derives the checks and page counts.
 * The steps share stat_poz, where 2 hides a C, D or E line as unchanged, so the pairing has to
 * come before anything that counts visible lines. Numbers are compared in the form normalizujNip
 * gives them. wczytajPozycje is the other way in and rebuilds a filing from its stored rows alone.
 */
#include "pozycje_vue.h"

#include <tdm.h>

#include <vimo/db/db.h>

#include <algorithm>
#include <map>
#include <tuple>

namespace vimo::vatue {

using deklaracje::naZlote;
using deklaracje::txt;

// Any letter other than C, D or E falls to the F lines, so callers filter sections beforehand
// where that matters.
std::vector<PozycjaUe> &PozycjeVue::sekcja(char s)
{
    switch (s) {
    case 'C': return c;
    case 'D': return d;
    case 'E': return e;
    default: return f;
    }
}

const std::vector<PozycjaUe> &PozycjeVue::sekcja(char s) const
{
    // The non-const overload picks a vector and changes nothing, so the cast spares a second copy
    // of the switch.
    return const_cast<PozycjeVue *>(this)->sekcja(s);
}

// "de 12-34_5" becomes "DE12345". Other characters stay, so two spellings differing in a dot
// remain two contractors.
QString normalizujNip(const QString &nip)
{
    QString t = nip.toUpper();
    t.remove(u' ');
    t.remove(u'-');
    t.remove(u'_');
    return t;
}

// In C, D and E a line with stat_poz 2 equals the previous filing and is left out of counts, sums
// and checks. F lines are visible whatever their status.
bool widoczna(char sekcja, const PozycjaUe &p)
{
    return sekcja == 'F' || p.stat_poz != 2;
}

int liczbaWidocznych(const std::vector<PozycjaUe> &s, char sekcja)
{
    return int(std::count_if(s.begin(), s.end(), [sekcja](const PozycjaUe &p) { return widoczna(sekcja, p); }));
}

// Adds the netto amounts of rows with war_rej 0 and subtracts those with 1 or 2, for dates from
// `od` to `do_` inclusive. Section D goes by data_rej_2 and falls back to data_rej when that is
// NULL.
PozycjeVue pozycjeZRejestrow(db::Connection &f, TDate od, TDate do_)
{
    // One statement for the three sections; the sums stay exact here and
    // are rounded once per contractor below, where one number typed in two
    // ways has become one.
    static const char *const sql =
        "SELECT 'C', nip, CASE WHEN COALESCE(tr3str,'N')='T' THEN 'X' ELSE '-' END,"
        " SUM(CASE WHEN war_rej=0 THEN netto_VwUE ELSE -netto_VwUE END) FROM rej"
        " WHERE NOT skasowany='T' AND typ_rej='S' AND war_rej<3 AND data_rej>=? AND data_rej<=?"
        " AND COALESCE(netto_VwUE,0)<>0 GROUP BY 2, 3"
        " UNION ALL"
        " SELECT 'D', nip, CASE WHEN COALESCE(tr3str,'N')='T' THEN 'X' ELSE '-' END,"
        " SUM(CASE WHEN war_rej=0 THEN netto_A ELSE -netto_A END) FROM rej"
        " WHERE NOT skasowany='T' AND typ_rej='T' AND war_rej<3"
        " AND COALESCE(data_rej_2, data_rej)>=? AND COALESCE(data_rej_2, data_rej)<=?"
        " AND COALESCE(netto_A,0)<>0 GROUP BY 2, 3"
        " UNION ALL"
        " SELECT 'E', nip, '-', SUM(CASE WHEN war_rej=0 THEN netto_Vptk ELSE -netto_Vptk END) FROM rej"
        " WHERE NOT skasowany='T' AND typ_rej='S' AND war_rej<3 AND data_rej>=? AND data_rej<=?"
        " AND COALESCE(art100,'N')='T' AND COALESCE(netto_Vptk,0)<>0 GROUP BY 2";
    const db::Value d1(db::Date::fromDayNumber(od.dayNumber())), d2(db::Date::fromDayNumber(do_.dayNumber()));
    // The placeholders are positional: one from-to pair for each of the three SELECTs, in their
    // order.
    const db::QueryResult r = f.query(sql, db::Params{d1, d2, d1, d2, d1, d2});
    // The key holds section, cleaned number and flag, so one contractor with and without the flag
    // gives two lines. The map's ordering also sorts each section by number and then flag.
    std::map<std::tuple<char, QString, QChar>, Money> sumy;
    for (const auto &w : r.rows) {
        const char s = w[0].toString().empty() ? 'C' : w[0].toString()[0];
        const QString flaga = txt(w[2]);
        sumy[{s, normalizujNip(txt(w[1])), flaga.isEmpty() ? u'-' : flaga.at(0)}] += w[3].toMoney();
    }
    PozycjeVue p;
    for (const auto &[k, suma] : sumy) {
        const Money z = naZlote(suma);
        // A contractor whose rows cancel out, such as 500 and -500, gets no line.
        if (z.isZero())
            continue;
        PozycjaUe l;
        l.nip = std::get<1>(k);
        l.tr3s = std::get<2>(k);
        l.wartosc = z;
        p.sekcja(std::get<0>(k)).push_back(l);
    }
    return p;
}

namespace {

QChar flagaTr(bool t)
{
    return t ? u'X' : u'-';
}

bool jestTr(QChar c)
{
    return c == u'X' || c == u'T';
}

QChar powrot(const QString &s)
{
    return s.startsWith(u'T') ? u'T' : u'-';
}

} // namespace

// Numbers are returned trimmed but not normalised, so code that compares them has to clean them
// first. NULL amounts become zero, and the order by id makes the pairing in porownajZPoprzednia
// repeatable.
std::vector<LiniaZapisana> wczytajLinie(db::Connection &f, int id_vue)
{
    const db::QueryResult r = f.query("SELECT id, sekcja, nip, nip2, nip_bylo, nip2_bylo, wartosc, wartosc_bylo, tr3s,"
                                      " tr3s_bylo, powrotne, powrotne_bylo FROM vat_ue_t WHERE id_vue=? ORDER BY id",
                                      db::Params{id_vue});
    std::vector<LiniaZapisana> w;
    for (const auto &x : r.rows) {
        LiniaZapisana l;
        l.id = x[0].toInt();
        const QString s = txt(x[1]);
        l.sekcja = s.isEmpty() ? 'C' : char(s.at(0).toLatin1());
        l.nip = txt(x[2]);
        l.nip2 = txt(x[3]);
        l.nip_bylo = txt(x[4]);
        l.nip2_bylo = txt(x[5]);
        l.wartosc = x[6].isNull() ? Money() : x[6].toMoney();
        l.wartosc_bylo = x[7].isNull() ? Money() : x[7].toMoney();
        l.tr3s = txt(x[8]).startsWith(u'T');
        l.tr3s_bylo = txt(x[9]).startsWith(u'T');
        l.powrotne = powrot(txt(x[10]));
        l.powrotne_bylo = powrot(txt(x[11]));
        w.push_back(std::move(l));
    }
    return w;
}

// Fills the "bylo" half of the current lines from the previous version and sets their stat_poz. It
// expects fresh lines with stat_poz 0, since 0 is what marks a line as still unpaired; a line once
// taken is not offered again. Example in C: before A 100 and B 200, now A 150 and D 300. A pairs
// with A as changed, B finds no partner and waits, and then fills the free "bylo" half of D's
// line.
void porownajZPoprzednia(PozycjeVue &p, const std::vector<LiniaZapisana> &poprzednie)
{
    std::vector<const LiniaZapisana *> zostale;
    auto bylo = [](PozycjaUe &l, const LiniaZapisana &z, bool zFlaga) {
        l.nip_bylo = z.nip;
        // Rounded like the current amounts, so the equality test below compares whole units with
        // whole units.
        l.wartosc_bylo = naZlote(z.wartosc);
        l.tr3s_bylo = zFlaga ? flagaTr(z.tr3s) : u' ';
    };
    for (const LiniaZapisana &z : poprzednie) {
        // F lines have no amounts and are compared in linieF instead.
        if (z.sekcja != 'C' && z.sekcja != 'D' && z.sekcja != 'E')
            continue;
        const QString nip = normalizujNip(z.nip);
        if (nip.isEmpty()) {
            // A half left empty by an earlier correction reports nothing;
            // a line without a number pairs with no other.
            if (!z.wartosc.isZero())
                zostale.push_back(&z);
            continue;
        }
        const bool zFlaga = z.sekcja != 'E';
        std::vector<PozycjaUe> &s = p.sekcja(z.sekcja);
        auto znajdz = [&](auto warunek) -> PozycjaUe * {
            for (PozycjaUe &l : s)
                if (l.stat_poz == 0 && l.nip == nip && warunek(l))
                    return &l;
            return nullptr;
        };
        const Money kwota = naZlote(z.wartosc);
        const QChar tr = flagaTr(z.tr3s);
        // Three tries from strict to loose: same amount and flag means unchanged (2), same flag
        // means a changed amount (1), same number alone means a changed flag (1). A looser try
        // first could use up the line that a strict one would match.
        if (PozycjaUe *l = znajdz([&](const PozycjaUe &x) { return x.wartosc == kwota && (!zFlaga || x.tr3s == tr); })) {
            l->stat_poz = 2;
            bylo(*l, z, zFlaga);
        } else if (PozycjaUe *l2 = zFlaga ? znajdz([&](const PozycjaUe &x) { return x.tr3s == tr; }) : nullptr) {
            l2->stat_poz = 1;
            bylo(*l2, z, zFlaga);
        } else if (PozycjaUe *l3 = znajdz([](const PozycjaUe &) { return true; })) {
            l3->stat_poz = 1;
            bylo(*l3, z, zFlaga);
        } else {
            zostale.push_back(&z);
        }
    }
    // Runs after the whole first pass, because a leftover takes any free line and could otherwise
    // occupy one that a later stored row matches by number.
    for (const LiniaZapisana *z : zostale) {
        std::vector<PozycjaUe> &s = p.sekcja(z->sekcja);
        auto it = std::find_if(s.begin(), s.end(), [](const PozycjaUe &l) { return l.stat_poz == 0; });
        PozycjaUe *l = nullptr;
        if (it != s.end()) {
            l = &*it;
        } else {
            // With no free line left, the withdrawn contractor gets a line of its own with an
            // empty current half. The pointer is taken after push_back, which may move the
            // vector's elements.
            PozycjaUe pusta;
            pusta.tr3s = u' ';
            s.push_back(pusta);
            l = &s.back();
        }
        bylo(*l, *z, z->sekcja != 'E');
        l->stat_poz = 1;
    }
}

// Finds the stored row equal to a line in both halves and keeps its id, which lets the save leave
// that row in place. It has to run after porownajZPoprzednia, as the "bylo" fields are part of the
// match. Lines without a match keep their old_id and are written anew if it is not above 0.
void dopasujZapisane(PozycjeVue &p, const std::vector<LiniaZapisana> &zapisane)
{
    for (const char sek : {'C', 'D', 'E'}) {
        const bool zFlaga = sek != 'E';
        for (PozycjaUe &l : p.sekcja(sek)) {
            for (const LiniaZapisana &z : zapisane) {
                if (z.sekcja != sek || normalizujNip(z.nip) != l.nip || z.wartosc != l.wartosc
                    || normalizujNip(z.nip_bylo) != normalizujNip(l.nip_bylo) || z.wartosc_bylo != l.wartosc_bylo)
                    continue;
                // jestTr reads the blank flag of an empty half as false, the same as a stored "N".
                // Section E skips the flags.
                if (zFlaga && (z.tr3s != jestTr(l.tr3s) || z.tr3s_bylo != jestTr(l.tr3s_bylo)))
                    continue;
                l.old_id = z.id;
                break;
            }
        }
    }
}

// With zPoprzedniej the previous version's current values fill both halves, so the lines start as
// unchanged, and those emptied by that version are dropped. Without it the rows are taken with
// their own "bylo" values.
std::vector<PozycjaUe> linieF(const std::vector<LiniaZapisana> &zapisane, bool zPoprzedniej)
{
    std::vector<PozycjaUe> w;
    for (const LiniaZapisana &z : zapisane) {
        if (z.sekcja != 'F')
            continue;
        PozycjaUe l;
        l.nip = normalizujNip(z.nip);
        l.nip2 = normalizujNip(z.nip2);
        l.powrotne = z.powrotne;
        if (zPoprzedniej) {
            if (l.nip.isEmpty() && l.nip2.isEmpty())
                continue;
            l.nip_bylo = l.nip;
            l.nip2_bylo = l.nip2;
            l.powrotne_bylo = l.powrotne;
        } else {
            l.nip_bylo = normalizujNip(z.nip_bylo);
            l.nip2_bylo = normalizujNip(z.nip2_bylo);
            l.powrotne_bylo = z.powrotne_bylo;
        }
        // Computed from the two halves: 0 when number, second number and return mark agree,
        // otherwise 1.
        l.stat_poz = l.nip == l.nip_bylo && l.nip2 == l.nip2_bylo && l.powrotne == l.powrotne_bylo ? 0 : 1;
        w.push_back(std::move(l));
    }
    return w;
}

// C, D and E count by visibility, F by a changed status, so a filing holding nothing but unchanged
// F lines has nothing to report.
bool cosDoZgloszenia(const PozycjeVue &p, int wersja)
{
    for (const char s : {'C', 'D', 'E'})
        if (liczbaWidocznych(p.sekcja(s), s) > 0)
            return true;
    if (wersja > 4)
        for (const PozycjaUe &l : p.f)
            if (l.stat_poz > 0)
                return true;
    return false;
}

namespace {

// "" when the number is sound, else the message of its position.
QString bladNipu(const QString &nip, int rok, char sekcja, int poz)
{
    // The country code is checked before the digits, so a number lacking both reports the code.
    // The place is added as " (C - poz. 3)".
    const rnip r = Tdm::rozbijnip(nip, rok);
    const QString gdzie = QStringLiteral(" (") + QChar(sekcja) + QStringLiteral(" - poz. ") + QString::number(poz)
                          + u')';
    if (r.kraj.isEmpty())
        return QStringLiteral("Brak kodu kraju") + gdzie;
    if (r.cyfry.isEmpty())
        return QStringLiteral("Brak NIPu") + gdzie;
    return {};
}

} // namespace

// A bad number in C, D or E goes to `blokada`, one in F to `ostrzezenie`; both stop at the first
// find. A filing with nothing to report returns with both empty.
Walidacja sprawdz(const PozycjeVue &p, int rok, bool korekta, int wersja)
{
    Walidacja w;
    if (!cosDoZgloszenia(p, wersja))
        return w;
    for (const char s : {'C', 'D', 'E'}) {
        int n = 0;
        for (const PozycjaUe &l : p.sekcja(s)) {
            if (!widoczna(s, l))
                continue;
            // Hidden lines are not counted, so the position in the message is the place among the
            // visible lines.
            ++n;
            // A half with a zero amount is not checked, because the empty half of a new or
            // withdrawn contractor has no number to judge. The old half is tested just when the
            // current one passed.
            if (!l.wartosc.isZero())
                w.blokada = bladNipu(l.nip, rok, s, n);
            if (w.blokada.isEmpty() && !l.wartosc_bylo.isZero())
                w.blokada = bladNipu(l.nip_bylo, rok, s, n);
            if (!w.blokada.isEmpty())
                break;
        }
        if (!w.blokada.isEmpty())
            break;
    }
    // F numbers are checked in a first filing of version 5, not in a correction. Unchanged lines
    // are skipped but still counted in the position.
    if (wersja > 4 && !korekta) {
        int n = 0;
        for (const PozycjaUe &l : p.f) {
            ++n;
            if (l.stat_poz <= 0)
                continue;
            w.ostrzezenie = bladNipu(l.nip, rok, 'F', n);
            if (w.ostrzezenie.isEmpty() && !l.nip2.trimmed().isEmpty())
                w.ostrzezenie = bladNipu(l.nip2, rok, 'F', n);
            if (!w.ostrzezenie.isEmpty())
                break;
        }
    }
    return w;
}

// An empty result means there is something to report and no number blocks it. The blocking message
// comes first.
QString tekstJestCos(const PozycjeVue &p, const Walidacja &w, bool korekta, int wersja)
{
    if (!w.blokada.isEmpty())
        return w.blokada;
    if (cosDoZgloszenia(p, wersja))
        return {};
    return korekta ? QStringLiteral("Brak zmian (C, D, E)") : QStringLiteral("Brak informacji (C, D, E)");
}

// Hidden lines stay out, so in a correction this is the sum of the reported lines, not of the
// whole section.
Money sumaSekcji(const PozycjeVue &p, char s)
{
    Money m;
    for (const PozycjaUe &l : p.sekcja(s))
        if (widoczna(s, l))
            m = naZlote(m + l.wartosc);
    return m;
}

Zalaczniki zalaczniki(const PozycjeVue &p)
{
    // The first 12 visible lines do not count towards attachments. With 80 lines in C, 68 are
    // divided by 59; with 10, max turns -2 into 0.
    auto ponad = [&](char s, int na) { return deklaracje::podzielWGore(std::max(0, liczbaWidocznych(p.sekcja(s), s) - 12), na); };
    return {ponad('C', 59), ponad('D', 59), ponad('E', 54)};
}

int stronyKorekty(const PozycjeVue &p)
{
    int k = 0;
    // The sections run side by side, so the longest one decides the number, not their sum.
    for (const char s : {'C', 'D', 'E'})
        k = std::max(k, deklaracje::podzielWGore(liczbaWidocznych(p.sekcja(s), s), 6));
    return k;
}

Wynik<EdycjaVue> wyliczEdycje(db::Connection &f, const OkresVue &o, const std::vector<deklaracje::WierszListy> &lista,
                              size_t wiersz, int wersja)
{
    return naKrawedzi([&]() -> EdycjaVue {
        // at() throws std::out_of_range for a row outside the list, inside the function handed to
        // naKrawedzi.
        const deklaracje::WierszListy &r = lista.at(wiersz);
        const bool korekta = r.cel > 0;
        EdycjaVue e;
        e.p = pozycjeZRejestrow(f, o.data1, o.data2);
        const std::vector<LiniaZapisana> wlasne = wczytajLinie(f, r.id);
        std::vector<LiniaZapisana> poprzednie;
        // The version before is the neighbouring row, so the list has to be in version order. A
        // correction in row 0 is compared with an empty set.
        if (korekta && wiersz > 0)
            poprzednie = wczytajLinie(f, lista[wiersz - 1].id);
        // The row's own F lines go in first; they are not derived from the registers as C, D and E
        // are.
        if (wersja > 4)
            e.p.f = linieF(wlasne, false);
        if (korekta || !e.p.c.empty() || !e.p.d.empty() || !e.p.e.empty()) {
            if (korekta)
                porownajZPoprzednia(e.p, poprzednie);
            if (r.status > 0)
                dopasujZapisane(e.p, wlasne);
        }
        // A correction with no F lines of its own starts from those of the previous version, shown
        // as unchanged until edited.
        if (wersja > 4 && korekta && e.p.f.empty())
            e.p.f = linieF(poprzednie, true);
        if (r.status == 0)
            e.podpis = deklaracje::podpisDoPrzeniesienia(f, "vat_ue_l", o.klucz(), r.cel);
        // From here on the results depend on the final stat_poz and F lines, so these calls have
        // to stay behind the pairing.
        e.cos = cosDoZgloszenia(e.p, wersja);
        e.zal = zalaczniki(e.p);
        e.walidacja = sprawdz(e.p, o.rok, korekta, wersja);
        e.jestCos = tekstJestCos(e.p, e.walidacja, korekta, wersja);
        return e;
    });
}

UwagaNipu uwagaNipuF(const QString &nip, const QString &drugi, int rok)
{
    const rnip r = Tdm::rozbijnip(nip, rok);
    if (r.kraj.isEmpty())
        return {QStringLiteral("Brak kodu kraju"), {}};
    if (r.cyfry.isEmpty())
        return {QStringLiteral("Brak cyfr NIPu"), {}};
    // The second number is optional, and one without a country code passes. Codes "DE" and "FR"
    // give the detail "DE ≠ FR".
    if (!drugi.trimmed().isEmpty()) {
        const rnip d = Tdm::rozbijnip(drugi, rok);
        if (!d.kraj.isEmpty() && d.kraj != r.kraj)
            return {QStringLiteral("Niezgodny kod kraju"), r.kraj + QStringLiteral(" ≠ ") + d.kraj};
    }
    return {};
}

int statusLiniiF(const PozycjaUe &l)
{
    // A changed line gets 2 here and 1 in linieF. Both count as changed, since the F checks ask
    // for a status above 0 and widoczna does not hide F lines.
    return l.nip == l.nip_bylo && l.nip2 == l.nip2_bylo && l.powrotne == l.powrotne_bylo ? 0 : 2;
}

// Rebuilds the filing as it was saved, without reading the registers or the previous version.
Wynik<PozycjeVue> wczytajPozycje(db::Connection &f, int id, int wersja)
{
    return naKrawedzi([&]() -> PozycjeVue {
        PozycjeVue p;
        const std::vector<LiniaZapisana> z = wczytajLinie(f, id);
        for (const LiniaZapisana &x : z) {
            if (x.sekcja == 'F')
                continue;
            PozycjaUe l;
            const bool zFlaga = x.sekcja != 'E';
            l.nip = x.nip;
            l.wartosc = x.wartosc;
            l.tr3s = zFlaga ? flagaTr(x.tr3s) : u'-';
            l.nip_bylo = x.nip_bylo;
            l.wartosc_bylo = x.wartosc_bylo;
            l.tr3s_bylo = zFlaga ? flagaTr(x.tr3s_bylo) : u'-';
            // The status is not stored, so it is worked out again: equal halves give 2 and hide
            // the line, any difference gives 0 and shows it. Section E leaves the flag out.
            l.stat_poz = x.nip == x.nip_bylo && x.wartosc == x.wartosc_bylo && (!zFlaga || x.tr3s == x.tr3s_bylo) ? 2 : 0;
            l.old_id = x.id;
            p.sekcja(x.sekcja).push_back(std::move(l));
        }
        // Rows arrive in id order; sorting by number and flag gives the order pozycjeZRejestrow
        // produces, and the stable sort leaves equal keys in id order.
        for (const char s : {'C', 'D', 'E'})
            std::stable_sort(p.sekcja(s).begin(), p.sekcja(s).end(), [](const PozycjaUe &a, const PozycjaUe &b) {
                return std::tie(a.nip, a.tr3s) < std::tie(b.nip, b.tr3s);
            });
        if (wersja > 4)
            p.f = linieF(z, false);
        return p;
    });
}

} // namespace vimo::vatue
