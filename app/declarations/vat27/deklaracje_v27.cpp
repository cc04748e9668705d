/*
 * Builds, compares, loads and stores the VAT-27 filings of a period. An edit starts from the sales
 * register: pozycjeZRejestrow sums it per buyer, then porownaj sets the totals and looks for the
 * same lines among the stored ones. The old_id it finds decides in zapiszV27 whether a stored line
 * stays or a new one is written, so the comparison has to come before the save. A stored filing is
 * read back through wczytajPozycje, which doesn't touch the register. The working row, the list
 * and the writing itself go to the shared deklaracje functions, which get the table names from
 * here.
 */
#include "deklaracje_v27.h"

#include <vimo/db/db.h>

#include <algorithm>
#include <map>

namespace vimo::vat27 {

using deklaracje::txt;

const deklaracje::TabeleDeklaracji &tabele()
{
    static const deklaracje::TabeleDeklaracji t{"vat_27_l", "vat_27_t", "id_v27"};
    return t;
}

int wersjaObowiazujaca(int rok, bool miesiecznie)
{
    // Both conditions are needed for 2: a month of 2018 gives 2, a month of 2016 gives 1, a
    // quarter of 2018 gives 1.
    return rok > 2016 && miesiecznie ? 2 : 1;
}

QString OkresV27::tytul() const
{
    return deklaracje::tytulOkresu(QStringLiteral("VAT-27"), rok, za_okres, mies);
}

OkresV27 okresV27(int rok, int za_okres, bool miesiecznie)
{
    return {deklaracje::okresFormularza(rok, za_okres, miesiecznie, wersjaObowiazujaca(rok, miesiecznie))};
}

QString normalizujNip(const QString &nip)
{
    QString w;
    // A country prefix goes out together with the separators: "DE 123-456-789" gives "123456789".
    // A number without digits comes back empty, and pozycjeZRejestrow then falls back on the name.
    for (QChar c : nip)
        if (c >= u'0' && c <= u'9')
            w += c;
    return w;
}

// netto_Vpjn holds goods and services together, so a row of 1000 with 300 in netto_Vpjn8 gives 700
// of goods and 300 of services. war_rej 0 adds, the other values below 3 subtract. COALESCE keeps
// one NULL column from making the whole difference NULL. Both end days belong to the period.
PozycjeV27 pozycjeZRejestrow(db::Connection &f, TDate od, TDate do_)
{
    // Both sections in one statement; the rows of one buyer are brought
    // together below, on the digits of the number.
    const db::QueryResult r = f.query(
        "SELECT firma, nip,"
        " SUM(CASE WHEN war_rej=0 THEN COALESCE(netto_Vpjn,0) - COALESCE(netto_Vpjn8,0)"
        " ELSE -COALESCE(netto_Vpjn,0) + COALESCE(netto_Vpjn8,0) END),"
        " SUM(CASE WHEN war_rej=0 THEN COALESCE(netto_Vpjn8,0) ELSE -COALESCE(netto_Vpjn8,0) END)"
        " FROM rej WHERE NOT skasowany='T' AND typ_rej='S' AND war_rej<3 AND data_rej>=? AND data_rej<=?"
        " AND (COALESCE(netto_Vpjn,0)<>0 OR COALESCE(netto_Vpjn8,0)<>0)"
        " GROUP BY firma, nip ORDER BY firma, nip",
        db::Params{db::Date::fromDayNumber(od.dayNumber()), db::Date::fromDayNumber(do_.dayNumber())});
    struct Nabywca
    {
        QString nazwa, nip;
        Money c, d;
    };
    std::map<QString, Nabywca> nabywcy;
    for (const auto &w : r.rows) {
        const QString nazwa = txt(w[0]);
        const QString nip = normalizujNip(txt(w[1]));
        // Without a number the name tells buyers apart.
        const QString klucz = nip.isEmpty() ? QStringLiteral("#") + nazwa.toUpper() : nip;
        // The "#" keeps the two kinds of key apart: a buyer without a number whose name is "123"
        // is filed under "#123" and can't merge with number 123.
        Nabywca &n = nabywcy[klucz];
        // The first row of a buyer gives the name; as the query orders by firma, later spellings
        // only add their amounts.
        if (n.nazwa.isEmpty() && n.nip.isEmpty()) {
            n.nazwa = nazwa;
            n.nip = nip;
        }
        n.c += w[2].toMoney();
        n.d += w[3].toMoney();
    }
    PozycjeV27 p;
    for (const auto &[k, n] : nabywcy) {
        // Zero is tested after the merging, since 40 and -40 under two spellings of a number
        // cancel only here. A buyer can land in both sections, in one or in none.
        if (!n.c.isZero())
            p.c.push_back({false, n.nazwa, n.nip, n.c, 0});
        if (!n.d.isZero())
            p.d.push_back({false, n.nazwa, n.nip, n.d, 0});
    }
    // The map runs by number, the form by name; the number settles equal names, so the order is
    // the same on each run.
    auto poNazwie = [](const LiniaV27 &a, const LiniaV27 &b) {
        return std::tie(a.nazwa, a.nip) < std::tie(b.nazwa, b.nip);
    };
    std::stable_sort(p.c.begin(), p.c.end(), poNazwie);
    std::stable_sort(p.d.begin(), p.d.end(), poNazwie);
    return p;
}

std::vector<LiniaZapisanaV27> wczytajLinie(db::Connection &f, const std::vector<int> &id_v27)
{
    std::vector<LiniaZapisanaV27> w;
    for (const int id : id_v27) {
        // wyliczEdycje passes 0 when there is no previous filing; it is skipped without a query.
        if (id <= 0)
            continue;
        const db::QueryResult r = f.query("SELECT id, id_v27, sekcja, zmiana, nazwa, nip, wartosc FROM vat_27_t"
                                          " WHERE id_v27=? ORDER BY nazwa, id",
                                          db::Params{id});
        for (const auto &x : r.rows) {
            LiniaZapisanaV27 l;
            l.id = x[0].toInt();
            l.id_v27 = x[1].toInt();
            const QString s = txt(x[2]);
            // Whatever doesn't begin with D counts as goods.
            l.sekcja = s.startsWith(u'D') ? 'D' : 'C';
            l.zmiana = txt(x[3]).startsWith(u'T');
            l.nazwa = txt(x[4]);
            l.nip = txt(x[5]);
            l.wartosc = x[6].isNull() ? Money() : x[6].toMoney();
            w.push_back(std::move(l));
        }
    }
    return w;
}

void porownaj(PozycjeV27 &p, int poprzednia, int biezaca, bool korekta, bool zapisana,
              const std::vector<LiniaZapisanaV27> &zapisane)
{
    p.wartosc_c = p.wartosc_d = Money();
    // Gives the id of the first stored line of that filing and section with the same name, number
    // and amount, or 0. "zmiana" is left out on purpose, as the search in the previous filing is
    // what sets it.
    auto znajdz = [&](int id_v27, char s, const LiniaV27 &l) -> int {
        for (const LiniaZapisanaV27 &z : zapisane)
            if (z.id_v27 == id_v27 && z.sekcja == s && z.nazwa == l.nazwa && z.nip == l.nip && z.wartosc == l.wartosc)
                return z.id;
        return 0;
    };
    for (const char s : {'C', 'D'}) {
        for (LiniaV27 &l : s == 'C' ? p.c : p.d) {
            (s == 'C' ? p.wartosc_c : p.wartosc_d) += l.wartosc;
            // With poprzednia 0 nothing can match, so each line of such a correction is marked.
            if (korekta)
                l.zmiana = znajdz(poprzednia, s, l) == 0;
            if (zapisana)
                l.old_id = znajdz(biezaca, s, l);
        }
    }
    // The "zmiana" of the stored line is part of what must be identical.
    for (LiniaV27 &l : p.c)
        for (const LiniaZapisanaV27 &z : zapisane)
            if (z.id == l.old_id && z.zmiana != l.zmiana)
                l.old_id = 0;
    // A line stored with "T" but unmarked now loses its old_id, so the save writes it anew with
    // the present mark instead of keeping the old one.
    for (LiniaV27 &l : p.d)
        for (const LiniaZapisanaV27 &z : zapisane)
            if (z.id == l.old_id && z.zmiana != l.zmiana)
                l.old_id = 0;
}

Wynik<EdycjaV27> wyliczEdycje(db::Connection &f, const OkresV27 &o, const std::vector<deklaracje::WierszListy> &lista,
                              size_t wiersz)
{
    return naKrawedzi([&]() -> EdycjaV27 {
        const deklaracje::WierszListy &r = lista.at(wiersz);
        const bool korekta = r.cel > 0;
        // The previous filing is the row just before in the list, so the list must come in filing
        // order.
        const int poprzednia = korekta && wiersz > 0 ? lista[wiersz - 1].id : 0;
        EdycjaV27 e;
        e.p = pozycjeZRejestrow(f, o.data1, o.data2);
        if (!e.p.puste())
            porownaj(e.p, poprzednia, r.id, korekta, r.status > 0, wczytajLinie(f, {poprzednia, r.id}));
        // Only a row not yet saved gets a carried-over signature; otherwise podpis stays without a
        // value.
        if (r.status == 0)
            e.podpis = deklaracje::podpisDoPrzeniesienia(f, kTabela, o.klucz(), r.cel);
        if (e.p.puste())
            e.jestCos = QStringLiteral("Brak informacji (tabele puste)");
        return e;
    });
}

Wynik<SumyV27> sumyWiersza(db::Connection &f, int id)
{
    return naKrawedzi([&]() -> SumyV27 {
        const db::QueryResult r = f.query("SELECT wartosc_c, wartosc_d FROM vat_27_l WHERE id=?", db::Params{id});
        // An unknown id gives zero totals, not an error.
        if (r.empty())
            return {};
        return {r.rows[0][0].isNull() ? Money() : r.rows[0][0].toMoney(),
                r.rows[0][1].isNull() ? Money() : r.rows[0][1].toMoney()};
    });
}

Wynik<PozycjeV27> wczytajPozycje(db::Connection &f, int id)
{
    return naKrawedzi([&]() -> PozycjeV27 {
        PozycjeV27 p;
        for (const LiniaZapisanaV27 &z : wczytajLinie(f, {id}))
            (z.sekcja == 'C' ? p.c : p.d).push_back({z.zmiana, z.nazwa, z.nip, z.wartosc, z.id});
        // The totals are those stored in the header, not a new sum of the lines.
        const Wynik<SumyV27> s = sumyWiersza(f, id);
        if (s) {
            p.wartosc_c = s->c;
            p.wartosc_d = s->d;
        }
        return p;
    });
}

Wynik<int> zapewnijWierszRoboczy(db::Connection &f, const OkresV27 &o, const rdanefirmy &firma,
                                 const deklaracje::Autor &a)
{
    return deklaracje::zapewnijWierszRoboczy(f, kTabela, o.klucz(), o.verdekl_obow, firma, a);
}

std::vector<deklaracje::WierszListy> wczytajListe(db::Connection &f, const OkresV27 &o)
{
    return deklaracje::wczytajListe(f, kTabela, o.klucz());
}

Wynik<> zapiszV27(db::Connection &f, const OkresV27 &o, int id, int wersja, const deklaracje::Naglowek &n,
                  const PozycjeV27 &p, const rdanefirmy &firma, const deklaracje::Autor &a)
{
    deklaracje::ZapisWersji z;
    z.id = id;
    // The saved row keeps the version it was edited in, while verdeklNowego is the one in force
    // for the period; the two can differ.
    z.verdekl = wersja;
    z.verdeklNowego = o.verdekl_obow;
    z.naglowek = n;
    z.dodatkowe = {{"wartosc_c", db::Value(p.wartosc_c)}, {"wartosc_d", db::Value(p.wartosc_d)}};
    const std::string t = tabele().linie;
    for (const char s : {'C', 'D'}) {
        for (const LiniaV27 &l : s == 'C' ? p.c : p.d) {
            // An identical stored line is passed on by id alone and so keeps it; the others go out
            // as full new rows.
            if (l.old_id > 0) {
                z.zostaja.push_back(l.old_id);
                continue;
            }
            z.nowe.push_back({{"sekcja", db::Value(std::string(1, s))},
                              {"zmiana", db::Value(l.zmiana ? "T" : " ")},
                              {"nazwa", deklaracje::tekstKolumny(t, "nazwa", l.nazwa)},
                              {"nip", deklaracje::tekstKolumny(t, "nip", l.nip)},
                              {"wartosc", db::Value(l.wartosc)}});
        }
    }
    return deklaracje::zapiszWersje(f, tabele(), z, firma, a);
}

} // namespace vimo::vat27
