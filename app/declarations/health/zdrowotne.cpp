#include "zdrowotne.h"

#include <bledy_bazy.h>
#include <cykl_deklaracji.h>
#include <pit5_wyliczenie.h>
#include <skala_pit5.h>
#include <skale_podatkowe.h>
#include <tdm.h>

#include <vimo/db/db.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <set>

using vimo::rama::czytaj_skale_zdr;
using vimo::rama::czytaj_skale_zdr_rycz;

namespace vimo::health {

namespace {

std::optional<Money> kwotaLubNic(const db::QueryResult &r, size_t i, const char *k)
{
    if (!r.findColumn(k) || r.at(i, k).isNull())
        return std::nullopt;
    return r.at(i, k).toMoney();
}

QString tekst(const db::QueryResult &r, size_t i, const char *k)
{
    const db::Value &v = r.at(i, k);
    return v.isNull() ? QString() : QString::fromStdString(v.toTrimmed());
}

Money zero(const std::optional<Money> &m)
{
    return m.value_or(Money());
}

Money dodatnie(Money m)
{
    return std::max(m, Money());
}

db::Value kwotaSql(const std::optional<Money> &m)
{
    return m ? db::Value(pit5::zaokraglij(*m, 2)) : db::Value();
}

// What the save records of the insurance: typed when it is not what was
// proposed, else the proposal's source.
std::string zrodloZapisu(Money proponowana, char rodzaj, Money zapisana)
{
    return std::string(1, zapisana != proponowana ? 'W' : rodzaj);
}

std::string kto5(const QString &kto)
{
    return kto.trimmed().left(5).toStdString();
}

std::vector<WierszZdrowotnej> czytajWiersze(const db::QueryResult &r)
{
    std::vector<WierszZdrowotnej> w;
    for (size_t i = 0; i < r.size(); ++i) {
        WierszZdrowotnej z;
        z.id = r.at(i, "id").toInt();
        z.mc = r.at(i, "mc").toInt();
        z.typ = r.at(i, "typ").isNull() ? 0 : r.at(i, "typ").toInt();
        z.prz_k1 = kwotaLubNic(r, i, "prz_k1");
        z.kosz_k1 = kwotaLubNic(r, i, "kosz_k1");
        z.ubezp_spol1 = kwotaLubNic(r, i, "ubezp_spol1");
        z.inny_przychod1 = kwotaLubNic(r, i, "inny_przychod1");
        z.inny_koszt1 = kwotaLubNic(r, i, "inny_koszt1");
        z.prz_k2 = kwotaLubNic(r, i, "prz_k2");
        z.kosz_k2 = kwotaLubNic(r, i, "kosz_k2");
        z.ubezp_spol2 = kwotaLubNic(r, i, "ubezp_spol2");
        z.inny_koszt2 = kwotaLubNic(r, i, "inny_koszt2");
        z.prz_k = kwotaLubNic(r, i, "prz_k");
        z.kosz_k = kwotaLubNic(r, i, "kosz_k");
        z.ubezp_spol = kwotaLubNic(r, i, "ubezp_spol");
        z.remanent = kwotaLubNic(r, i, "remanent");
        z.podstawa = kwotaLubNic(r, i, "podstawa");
        z.zdrowotne = kwotaLubNic(r, i, "zdrowotne");
        if (r.findColumn("zus_zrodlo") && !r.at(i, "zus_zrodlo").isNull()) {
            const std::string zr = r.at(i, "zus_zrodlo").toTrimmed();
            z.zus_zrodlo = zr.empty() ? 0 : zr[0];
        }
        z.opis = tekst(r, i, "opis");
        z.kto = tekst(r, i, "kto");
        z.kiedy = r.at(i, "kiedy").isNull() ? QString() : QString::fromStdString(r.at(i, "kiedy").toString());
        w.push_back(z);
    }
    return w;
}

std::set<int> miesiaceZWierszem(db::Transaction &t, const char *tabela, int idwsp, int rok)
{
    const db::QueryResult r = t.query(std::string("SELECT mc FROM ") + tabela + " WHERE rok=:x_rok AND id_wsp=:x_wsp",
                                      db::Params{{"x_rok", rok}, {"x_wsp", idwsp}});
    std::set<int> s;
    for (size_t i = 0; i < r.size(); ++i)
        s.insert(r.at(i, "mc").toInt());
    return s;
}

WynikZapisu bezpiecznie(const std::function<void()> &zapis)
{
    WynikZapisu w;
    try {
        zapis();
        w.ok = true;
    } catch (const std::exception &e) {
        // a damaged database or a full disk in Polish, with what to do
        w.blad = tekstBledu(e);
    }
    return w;
}

void wTransakcji(db::Connection &f, const std::function<void(db::Transaction &)> &praca)
{
    db::Transaction t(f);
    try {
        praca(t);
        t.commit();
    } catch (...) {
        if (t.isActive())
            t.rollback();
        throw;
    }
}

} // namespace

QString nazwaMiesiaca(int mc)
{
    static const char *const kNazwy[12] = {"Styczeń", "Luty", "Marzec", "Kwiecień", "Maj", "Czerwiec",
                                           "Lipiec", "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"};
    return mc >= 1 && mc <= 12 ? QString::fromUtf8(kNazwy[mc - 1]) : QString();
}

std::vector<WierszZdrowotnej> wierszeOgolne(db::Connection &f, int idwsp, int rok)
{
    return czytajWiersze(f.query("SELECT * FROM zdrow2 WHERE rok=:x_rok AND id_wsp=:x_wsp ORDER BY mc",
                                 db::Params{{"x_rok", rok}, {"x_wsp", idwsp}}));
}

std::vector<WierszZdrowotnej> wierszeRycz(db::Connection &f, int idwsp, int rok)
{
    std::vector<WierszZdrowotnej> w = czytajWiersze(
        f.query("SELECT * FROM zdrow WHERE rok=:x_rok AND id_wsp=:x_wsp ORDER BY mc",
                db::Params{{"x_rok", rok}, {"x_wsp", idwsp}}));
    for (WierszZdrowotnej &z : w)
        z.podstawa = dodatnie(zero(z.prz_k) - zero(z.ubezp_spol) - zero(z.remanent));
    return w;
}

int utworzMiesiaceOgolne(db::Connection &f, int idwsp, int rok, bool liniowy)
{
    int wstawione = 0;
    wTransakcji(f, [&](db::Transaction &t) {
        const std::set<int> sa = miesiaceZWierszem(t, "zdrow2", idwsp, rok);
        if (sa.size() >= 12)
            return;
        std::map<int, WierszZdrowotnej> stare;
        for (const WierszZdrowotnej &z : czytajWiersze(t.query("SELECT * FROM zdrow WHERE rok=:x_rok AND id_wsp=:x_wsp",
                                                                db::Params{{"x_rok", rok}, {"x_wsp", idwsp}})))
            stare.emplace(z.mc, z);
        // The sums of the old rows of months 1..mc; none when no row counts.
        const auto suma = [&](int doMc, std::optional<Money> WierszZdrowotnej::*pole) -> std::optional<Money> {
            std::optional<Money> s;
            for (const auto &[mc, z] : stare)
                if (mc <= doMc && z.*pole)
                    s = s.value_or(Money()) + *(z.*pole);
            return s;
        };
        for (int mc = 1; mc <= 12; ++mc) {
            if (sa.count(mc))
                continue;
            const auto it = stare.find(mc);
            const bool jest = it != stare.end();
            const bool przejety = jest && it->second.zdrowotne.has_value();
            db::Params p{{"x_wsp", idwsp}, {"x_rok", rok}, {"x_mc", mc}, {"x_typ", liniowy ? 1 : 2}};
            std::optional<Money> podstawa;
            if (jest)
                podstawa = dodatnie(zero(it->second.prz_k) - zero(it->second.kosz_k) - zero(it->second.ubezp_spol)
                                    - zero(it->second.remanent));
            p.add("x_podstawa", kwotaSql(podstawa));
            p.add("x_zdrowotne", jest ? kwotaSql(it->second.zdrowotne) : db::Value());
            p.add("x_opis", jest && !it->second.opis.isEmpty() ? db::Value(it->second.opis.toStdString()) : db::Value());
            p.add("x_kto", przejety ? db::Value("MIGR.") : db::Value());
            const auto dodaj = [&](const char *nazwa, int doMc, std::optional<Money> WierszZdrowotnej::*pole) {
                p.add(nazwa, przejety ? kwotaSql(suma(doMc, pole)) : db::Value());
            };
            dodaj("x_prz1", mc, &WierszZdrowotnej::prz_k);
            dodaj("x_kosz1", mc, &WierszZdrowotnej::kosz_k);
            dodaj("x_ubezp1", mc, &WierszZdrowotnej::ubezp_spol);
            dodaj("x_inny1", mc, &WierszZdrowotnej::remanent);
            dodaj("x_prz2", mc - 1, &WierszZdrowotnej::prz_k);
            dodaj("x_kosz2", mc - 1, &WierszZdrowotnej::kosz_k);
            dodaj("x_ubezp2", mc - 1, &WierszZdrowotnej::ubezp_spol);
            dodaj("x_inny2", mc - 1, &WierszZdrowotnej::remanent);
            t.execute("INSERT INTO zdrow2 (id_wsp, rok, mc, verpita, typ, prz_k1, kosz_k1, ubezp_spol1, inny_koszt1,"
                      " prz_k2, kosz_k2, ubezp_spol2, inny_koszt2, podstawa, zdrowotne, opis, kto)"
                      " VALUES (:x_wsp, :x_rok, :x_mc, 1, :x_typ, :x_prz1, :x_kosz1, :x_ubezp1, :x_inny1,"
                      " :x_prz2, :x_kosz2, :x_ubezp2, :x_inny2, :x_podstawa, :x_zdrowotne, :x_opis, :x_kto)",
                      p);
            ++wstawione;
        }
    });
    return wstawione;
}

int utworzMiesiaceRycz(db::Connection &f, int idwsp, int rok)
{
    int wstawione = 0;
    wTransakcji(f, [&](db::Transaction &t) {
        const std::set<int> sa = miesiaceZWierszem(t, "zdrow", idwsp, rok);
        for (int mc = 1; mc <= 12; ++mc)
            if (!sa.count(mc)) {
                t.execute("INSERT INTO zdrow (id_wsp, rok, mc, verpita, typ) VALUES (:x_wsp, :x_rok, :x_mc, 1, 3)",
                          db::Params{{"x_wsp", idwsp}, {"x_rok", rok}, {"x_mc", mc}});
                ++wstawione;
            }
    });
    return wstawione;
}

QString podsumowanie(const std::vector<WierszZdrowotnej> &wiersze, bool ryczalt)
{
    const auto kw = [](Money m, int szer) {
        return Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"), pit5::zaokraglij(m, 2)).rightJustified(szer);
    };
    QString t = ryczalt ? QStringLiteral("Mc            Przychód    narast. Ubezp.społ.  narast.     Inne     narast. "
                                         "Podstawa     narast. Zdrowotne    narast. ")
                        : QStringLiteral("Mc          Przychód akt.  poprz.  Koszt akt.   poprz. Ub.społ.akt. poprz.  "
                                         "Przych.in.akt.poprz. Koszt in.akt. poprz. Podstawa   Zdrowotne  narast.");
    t += u'\r';
    Money n[5];
    for (const WierszZdrowotnej &w : wiersze) {
        QString l = nazwaMiesiaca(w.mc).leftJustified(11, u' ', true);
        if (ryczalt) {
            const std::optional<Money> kol[5] = {w.prz_k, w.ubezp_spol, w.remanent, w.podstawa, w.zdrowotne};
            for (int i = 0; i < 5; ++i) {
                n[i] += zero(kol[i]);
                l += kw(zero(kol[i]), 10) + kw(n[i], 11);
            }
        } else {
            const std::optional<Money> pary[10] = {w.prz_k1, w.prz_k2, w.kosz_k1, w.kosz_k2, w.ubezp_spol1,
                                                   w.ubezp_spol2, w.inny_przychod1, std::nullopt, w.inny_koszt1,
                                                   w.inny_koszt2};
            for (int i = 0; i < 10; ++i)
                l += kw(zero(pary[i]), i % 2 == 0 ? 10 : 11);
            n[0] += zero(w.zdrowotne);
            l += kw(zero(w.podstawa), 10) + kw(zero(w.zdrowotne), 10) + kw(n[0], 11);
        }
        t += l + u'\r';
    }
    return t;
}

QString ostrzezenieStawek(db::Connection &m, bool ryczalt, int rok)
{
    const db::QueryResult r =
        m.query(std::string("SELECT FIRST 1 od_roku FROM ") + (ryczalt ? "skala_zdr_rycz" : "skala_zdr")
                    + " WHERE od_roku<=:x_rok ORDER BY od_roku DESC",
                db::Params{{"x_rok", rok}});
    if (r.empty())
        return QStringLiteral("UWAGA: brak stawek składki zdrowotnej na %1r., użyto stawek domyślnych").arg(rok);
    if (r.at(0, "od_roku").toInt() != rok)
        return QStringLiteral("UWAGA: brak stawek składki zdrowotnej na %1r., użyto stawek z lat poprzednich").arg(rok);
    return QString();
}

// ---- general rules ----

WynikOgolne przeliczOgolne(const WejscieOgolne &we)
{
    WynikOgolne w;
    w.dochod = dodatnie(we.przychod - we.koszty - we.zus + we.inne_przychody - we.inne_koszty);
    w.podstawa = dodatnie(w.dochod - we.dochody_wczesniej);
    w.zdrowotne = pit5::procentZ(w.podstawa, we.procent, 2);
    if (w.zdrowotne < we.minimalne) {
        w.zdrowotne = we.minimalne;
        w.minimalne = true;
    }
    return w;
}

bool recznieWStyczniu2022(int rok, int mc)
{
    return rok == 2022 && mc == 1;
}

Money proponowanaStyczen2022()
{
    // 9 % of 4 665.78, the old rules' base for everyone.
    return pit5::procentZ(*Money::parse("4665.78"), Money::fromUnits(9), 2);
}

namespace {

// `kwota` x `licznik` / `mianownik` to grosze, rounded once.
Money czescKwoty(Money kwota, int licznik, int mianownik)
{
    return Money::fromWide(roundedQuotient(__int128(kwota.raw()) * licznik, __int128(mianownik) * 100) * 100);
}

QString miesiaceRoku(int od, int do_, int rok)
{
    return (od == do_ ? QString::number(od) : QStringLiteral("%1-%2").arg(od).arg(do_)) + u'.' + QString::number(rok);
}

QString kwotaTekst(Money m)
{
    return Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"), m);
}

// The declaration the insurance is read from: the PIT-5 on the general
// rules, the lump-sum summary otherwise.
struct NazwyZrodla
{
    QString mianownik, dopelniacz; // "PIT-5 za …", "z PIT-5 za …"
    QString brak;
};

NazwyZrodla nazwyPit5()
{
    return {QStringLiteral("PIT-5"), QStringLiteral("PIT-5"),
            QStringLiteral("ZUS: brak PIT-5 i zapisanych miesięcy, podaj kwotę")};
}

NazwyZrodla nazwyRycz()
{
    return {QStringLiteral("podsumowanie ryczałtu"), QStringLiteral("podsumowania ryczałtu"),
            QStringLiteral("ZUS: brak podsumowania ryczałtu i zapisanych miesięcy, podaj kwotę")};
}

// The first month from `odMc` of `rok` in which the firm did anything: an
// entry in the book, the lump-sum register or a VAT register, or a health
// month of the partner saved with a contribution. A month saved with 0 (a
// month before the firm opened, saved to close it) is no activity.
std::optional<int> pierwszyMiesiac(db::Connection &f, int idwsp, int rok, int odMc)
{
    const db::Value d1(db::Date::fromDayNumber(TDate::fromYmd(rok, odMc, 1).dayNumber()));
    const db::Value d2(db::Date::fromDayNumber(TDate::fromYmd(rok, 12, 31).dayNumber()));
    const db::QueryResult r = f.query(
        "SELECT MIN(m) AS od FROM ("
        "SELECT MIN(EXTRACT(MONTH FROM data_kpr)) AS m FROM kpr"
        " WHERE data_kpr>=? AND data_kpr<=? AND NOT skasowany='T'"
        " UNION ALL SELECT MIN(EXTRACT(MONTH FROM data_rycz)) FROM rycz"
        " WHERE data_rycz>=? AND data_rycz<=? AND NOT skasowany='T'"
        " UNION ALL SELECT MIN(EXTRACT(MONTH FROM data_rej)) FROM rej"
        " WHERE data_rej>=? AND data_rej<=? AND NOT skasowany='T'"
        " UNION ALL SELECT MIN(mc) FROM zdrow2 WHERE id_wsp=? AND rok=? AND mc>=? AND zdrowotne<>0"
        " UNION ALL SELECT MIN(mc) FROM zdrow WHERE id_wsp=? AND rok=? AND mc>=? AND zdrowotne<>0) d",
        db::Params{d1, d2, d1, d2, d1, d2, idwsp, rok, odMc, idwsp, rok, odMc});
    if (r.empty() || r.at(0, "od").isNull())
        return std::nullopt;
    return r.at(0, "od").toInt();
}

// The firm's first month of activity in `rok`: January when it ran in
// December of the year before (a firm that goes on did not open anew,
// whatever its first entry of the year), else the first month with
// anything of it; none while the year holds nothing.
std::optional<int> pierwszyMiesiacDzialalnosci(db::Connection &f, int idwsp, int rok)
{
    if (pierwszyMiesiac(f, idwsp, rok - 1, 12))
        return 1;
    return pierwszyMiesiac(f, idwsp, rok, 1);
}

// What is known of a partner's social insurance in one year: the amount
// from 1 January to the end of each month it is known for, from a saved
// declaration or a row's known amount (0 before the firm's first month).
struct ZnanyZus
{
    int rok = 0;
    bool miesiecznie = true;
    NazwyZrodla nazwy;
    std::map<int, Money> kwota;       // month → cumulative
    std::set<int> zDeklaracji;        // the months a declaration ends with
    // The monthly amount known at the end of the year before, for a year
    // of which nothing is known yet.
    std::optional<Money> miesiecznieWczesniej;
    // The firm's first month of activity in the year (1 when it ran from
    // January or nothing tells): no insurance is spread over the months
    // before it.
    int od = 1;

    // The first month of activity; January when insurance is known above 0
    // for a month before it, which the book then does not tell the start of.
    void ustalPoczatek(std::optional<int> dzialalnosc)
    {
        od = std::clamp(dzialalnosc.value_or(1), 1, 12);
        for (const auto &[mc, kw] : kwota)
            if (kw > Money()) {
                if (mc < od)
                    od = 1;
                break;
            }
    }
    // The last known point up to `doMc`, or where the activity starts
    // (the month before the first, at 0) when none is known since.
    std::pair<int, Money> punktDo(int doMc) const
    {
        auto it = kwota.upper_bound(doMc);
        if (it != kwota.begin() && std::prev(it)->first >= od - 1)
            return *std::prev(it);
        return {od - 1, Money()};
    }
    // Said beside an amount counted from the first month of activity.
    QString odKiedy() const
    {
        return od > 1 ? QStringLiteral(" (działalność od %1.%2)").arg(od).arg(rok) : QString();
    }

    QString tytul(int koniec, bool dopelniacz) const
    {
        return deklaracje::tytulOkresu(dopelniacz ? nazwy.dopelniacz : nazwy.mianownik, rok,
                                       miesiecznie ? koniec : koniec / 3, miesiecznie);
    }
    bool deklaracja(int mc) const { return zDeklaracji.count(mc) > 0; }
    // A declaration wins over a row of the same month.
    void dodajDeklaracje(int mc, Money m)
    {
        kwota[mc] = m;
        zDeklaracji.insert(mc);
    }
    void dodajWiersz(int mc, Money m)
    {
        if (!deklaracja(mc))
            kwota[mc] = m;
    }
};

// The monthly amount of the last two known points (the first counted from
// 0 before the first month of activity); none when nothing of the activity
// is known up to `doMc`.
std::optional<Money> ostatniaMiesieczna(const ZnanyZus &z, int doMc)
{
    auto it = z.kwota.upper_bound(doMc);
    if (it == z.kwota.begin())
        return std::nullopt;
    --it;
    const int mc = it->first;
    if (mc < z.od)
        return std::nullopt;
    const auto [wczesniej, kwWczesniej] = z.punktDo(mc - 1);
    return czescKwoty(it->second - kwWczesniej, 1, mc - wczesniej);
}

ZusDoKonca szacuj(const ZnanyZus &z, int mc)
{
    const int rok = z.rok;
    if (const auto it = z.kwota.find(mc); it != z.kwota.end())
        return {it->second,
                z.deklaracja(mc) ? QStringLiteral("ZUS: ") + z.tytul(mc, false)
                                 : QStringLiteral("ZUS: ") + miesiaceRoku(std::min(z.od, mc), mc, rok)
                                       + QStringLiteral(" wg zapisanych miesięcy") + z.odKiedy(),
                z.deklaracja(mc) ? 'D' : 'W'};
    if (mc < z.od)
        return {Money(), QStringLiteral("ZUS: nie dotyczy") + z.odKiedy(), 'P'};

    // The last declaration before the month, then the known months since.
    int zDekl = 0;
    for (int d : z.zDeklaracji)
        if (d < mc && d >= z.od)
            zDekl = d;
    auto [doMc, zus] = z.punktDo(mc - 1);
    QString opis;
    if (zDekl > 0)
        opis = QStringLiteral("ZUS: ") + miesiaceRoku(z.od, zDekl, rok) + QStringLiteral(" z ") + z.tytul(zDekl, true);
    if (doMc >= z.od && doMc > zDekl)
        opis = (zDekl > 0 ? opis + QStringLiteral(", ") + miesiaceRoku(zDekl + 1, doMc, rok)
                          : QStringLiteral("ZUS: ") + miesiaceRoku(z.od, doMc, rok))
               + QStringLiteral(" wg zapisanych miesięcy");
    opis = opis.isEmpty() ? QStringLiteral("ZUS: ") : opis + QStringLiteral(", ");

    const auto dalej = z.kwota.upper_bound(mc);
    if (dalej != z.kwota.end()) {
        zus += czescKwoty(dalej->second - zus, mc - doMc, dalej->first - doMc);
        opis += miesiaceRoku(doMc + 1, mc, rok)
                + (z.deklaracja(dalej->first) ? QStringLiteral(" z ") + z.tytul(dalej->first, true)
                                                    + QStringLiteral(" rozłożonego na miesiące")
                                              : QStringLiteral(" wg zapisanych miesięcy"));
    } else if (const std::optional<Money> m = ostatniaMiesieczna(z, doMc)) {
        zus += *m * (mc - doMc);
        opis += miesiaceRoku(doMc + 1, mc, rok) + QStringLiteral(" po ") + kwotaTekst(*m)
                + QStringLiteral(" miesięcznie");
    } else if (z.miesiecznieWczesniej) {
        zus = *z.miesiecznieWczesniej * (mc - z.od + 1);
        opis += miesiaceRoku(z.od, mc, rok) + QStringLiteral(" po ") + kwotaTekst(*z.miesiecznieWczesniej)
                + QStringLiteral(" miesięcznie jak pod koniec ") + QString::number(rok - 1) + QStringLiteral("r.");
    } else {
        return {Money(), z.nazwy.brak + z.odKiedy(), 'P'};
    }
    return {zus, opis + z.odKiedy(), 'P'};
}

// The latest saved PIT-5 of each period of the year, by the month its
// period ends with, as the partner's settings of that year have it.
void pit5Roku(db::Connection &f, int idwsp, ZnanyZus &z)
{
    const rtyp_pit typ = Tdm::get_typ_pit(f, idwsp, z.rok);
    z.miesiecznie = typ.miesiecznie;
    const db::QueryResult r = f.query(
        "SELECT mc_kw, cel, zus FROM pit5 WHERE id_wsp=:x_wsp AND rok=:x_rok AND typ_m_k=:x_mk AND typ_s_l=:x_sl"
        " AND status>0 AND zus IS NOT NULL ORDER BY mc_kw, cel DESC",
        db::Params{{"x_wsp", idwsp}, {"x_rok", z.rok}, {"x_mk", typ.miesiecznie ? 1 : 3}, {"x_sl", typ.liniowy ? 2 : 1}});
    std::set<int> sa;
    for (size_t i = 0; i < r.size(); ++i) {
        const int mc = r.at(i, "mc_kw").toInt() * (typ.miesiecznie ? 1 : 3);
        if (sa.insert(mc).second)
            z.dodajDeklaracje(mc, r.at(i, "zus").toMoney());
    }
}

const WierszZdrowotnej *wierszMiesiaca(const std::vector<WierszZdrowotnej> &wiersze, int mc)
{
    const auto it = std::find_if(wiersze.begin(), wiersze.end(), [&](const WierszZdrowotnej &z) { return z.mc == mc; });
    return it == wiersze.end() ? nullptr : &*it;
}

// General rules: month k's insurance is held by the row of month k + 1;
// December's by January's row of the next year (`styczenPotem`). Rows up
// to the income month `mcDochodu` (exclusive) count.
ZnanyZus znanyOgolny(db::Connection &f, int idwsp, int rok, const std::vector<WierszZdrowotnej> &wiersze,
                     int mcDochodu, const WierszZdrowotnej *styczenPotem)
{
    ZnanyZus z;
    z.rok = rok;
    z.nazwy = nazwyPit5();
    pit5Roku(f, idwsp, z);
    for (int k = 1; k < mcDochodu && k <= 12; ++k) {
        const WierszZdrowotnej *w = k < 12 ? wierszMiesiaca(wiersze, k + 1) : styczenPotem;
        if (w && w->ubezp_spol1 && zusZnany(*w))
            z.dodajWiersz(k, *w->ubezp_spol1);
    }
    z.ustalPoczatek(pierwszyMiesiacDzialalnosci(f, idwsp, rok));
    return z;
}

// What the general rules know of `rok` up to the income month, with the
// monthly amount of the year before when nothing of `rok` is known.
ZnanyZus wiedzaOgolna(db::Connection &f, int idwsp, int rok, int mcDochodu, const std::vector<WierszZdrowotnej> &wiersze)
{
    ZnanyZus z = znanyOgolny(f, idwsp, rok, wiersze, mcDochodu, nullptr);
    if (z.kwota.empty()) {
        const ZnanyZus wczesniej =
            znanyOgolny(f, idwsp, rok - 1, wierszeOgolne(f, idwsp, rok - 1), 13, wierszMiesiaca(wiersze, 1));
        z.miesiecznieWczesniej = ostatniaMiesieczna(wczesniej, 12);
    }
    return z;
}

} // namespace

bool zusZnany(const WierszZdrowotnej &w)
{
    if (w.zus_zrodlo == 'D' || w.zus_zrodlo == 'W')
        return true;
    if (w.zus_zrodlo != 0)
        return false;
    const std::optional<Money> &kw = w.ubezp_spol1 ? w.ubezp_spol1 : w.ubezp_spol;
    return kw && *kw > Money();
}

ZusDoKonca zusDoKoncaMiesiaca(db::Connection &f, int idwsp, int rok, int mc, const WierszZdrowotnej &biezacy,
                              const std::vector<WierszZdrowotnej> &wiersze)
{
    const ZnanyZus z = wiedzaOgolna(f, idwsp, rok, mc, wiersze);
    if (z.deklaracja(mc))
        return szacuj(z, mc);
    if (biezacy.ubezp_spol1 && zusZnany(biezacy))
        return {*biezacy.ubezp_spol1, QStringLiteral("ZUS: kwota zapisana przy poprzednim wyliczeniu miesiąca"),
                biezacy.zus_zrodlo == 'D' ? 'D' : 'W'};
    return szacuj(z, mc);
}

std::vector<MiesiacDochodu> dochodyWczesniejszych(const std::vector<WierszZdrowotnej> &wiersze, int mcDochodu)
{
    std::vector<MiesiacDochodu> w;
    Money suma;
    for (int k = 1; k < mcDochodu; ++k) {
        const auto it = std::find_if(wiersze.begin(), wiersze.end(),
                                     [&](const WierszZdrowotnej &z) { return z.mc == k + 1; });
        Money narastajaco;
        if (it != wiersze.end())
            narastajaco = dodatnie(zero(it->prz_k1) - zero(it->kosz_k1) - zero(it->ubezp_spol1)
                                   + zero(it->inny_przychod1) - zero(it->inny_koszt1));
        const Money dochod = dodatnie(narastajaco - suma);
        suma += dochod;
        w.push_back({k, dochod});
    }
    return w;
}

PropozycjaOgolne zaproponujOgolne(db::Connection &f, db::Connection &m, int idwsp, int rok, int mc,
                                  const std::vector<int> &ksiegi, const WierszZdrowotnej &biezacy)
{
    PropozycjaOgolne p;
    p.rokDochodu = mc == 1 ? rok - 1 : rok;
    p.mcDochodu = mc == 1 ? 12 : mc - 1;
    p.okres = QStringLiteral("1-%1.%2").arg(p.mcDochodu).arg(p.rokDochodu);

    const rtyp_pit typ = Tdm::get_typ_pit(f, idwsp, rok);
    const rama::SkalaZdr s = czytaj_skale_zdr(m, p.rokDochodu);
    p.we.procent = typ.liniowy ? s.wg_linio : s.wg_skali;
    p.we.minimalne = typ.liniowy ? s.min_linio : s.min_skali;

    const Money udzial = Tdm::get_wspolnik(f, idwsp).udzial;
    const pit5::SumyKsiegi k =
        pit5::sumyKsiegi(f, ksiegi, TDate::fromYmd(p.rokDochodu, 1, 1),
                         pit5::OkresPit5{p.rokDochodu, p.mcDochodu, true}.data2());
    p.we.przychod = pit5::udzialWspolnika(k.przychod, udzial);
    p.we.koszty = pit5::udzialWspolnika(k.koszty, udzial);

    // The base of a month is its income less the social insurance of that
    // month, whatever the period of the advances.
    std::vector<WierszZdrowotnej> wiersze = wierszeOgolne(f, idwsp, p.rokDochodu);
    const ZusDoKonca z = zusDoKoncaMiesiaca(f, idwsp, p.rokDochodu, p.mcDochodu, biezacy, wiersze);
    p.we.zus = z.zus;
    p.zrodloZus = z.zrodlo;
    p.rodzajZus = z.rodzaj;
    p.we.inne_przychody = zero(biezacy.inny_przychod1);
    p.we.inne_koszty = zero(biezacy.inny_koszt1);

    if (p.mcDochodu >= 2) {
        // An earlier month whose insurance was only proposed takes what is
        // known now, so that a PIT-5 saved since is spread over the months
        // it covers instead of falling on the last of them.
        const ZnanyZus znany = wiedzaOgolna(f, idwsp, p.rokDochodu, p.mcDochodu, wiersze);
        for (WierszZdrowotnej &w : wiersze)
            if (w.mc >= 2 && w.mc <= p.mcDochodu && !zusZnany(w))
                w.ubezp_spol1 = szacuj(znany, w.mc - 1).zus;
        p.wczesniej = dochodyWczesniejszych(wiersze, p.mcDochodu);
        for (const MiesiacDochodu &d : p.wczesniej)
            p.we.dochody_wczesniej += d.dochod;
    }
    return p;
}

WynikZapisu zapiszOgolne(db::Connection &f, int id, const PropozycjaOgolne &p, const WejscieOgolne &we,
                         const WynikOgolne &w, const QString &kto)
{
    return bezpiecznie([&] {
        wTransakcji(f, [&](db::Transaction &t) {
            t.execute("UPDATE zdrow2 SET kto=:x_kto, kiedy=CURRENT_TIMESTAMP, prz_k1=:x_prz, kosz_k1=:x_kosz,"
                      " ubezp_spol1=:x_zus, zus_zrodlo=:x_zrodlo, inny_przychod1=:x_ip, inny_koszt1=:x_ik,"
                      " podstawa=:x_podst, zdrowotne=:x_zdr WHERE id=:x_id",
                      db::Params{{"x_kto", kto5(kto)}, {"x_prz", kwotaSql(we.przychod)}, {"x_kosz", kwotaSql(we.koszty)},
                                 {"x_zus", kwotaSql(we.zus)}, {"x_zrodlo", zrodloZapisu(p.we.zus, p.rodzajZus, we.zus)},
                                 {"x_ip", kwotaSql(we.inne_przychody)},
                                 {"x_ik", kwotaSql(we.inne_koszty)}, {"x_podst", kwotaSql(w.podstawa)},
                                 {"x_zdr", kwotaSql(w.zdrowotne)}, {"x_id", id}});
        });
    });
}

WynikZapisu zapiszReczne(db::Connection &f, int id, Money zdrowotne, const QString &kto)
{
    return bezpiecznie([&] {
        wTransakcji(f, [&](db::Transaction &t) {
            t.execute("UPDATE zdrow2 SET kto=:x_kto, kiedy=CURRENT_TIMESTAMP, zdrowotne=:x_zdr WHERE id=:x_id",
                      db::Params{{"x_kto", kto5(kto)}, {"x_zdr", kwotaSql(zdrowotne)}, {"x_id", id}});
        });
    });
}

// ---- lump sum ----

ProgiRycz progiRycz(db::Connection &m, int rok)
{
    const rama::SkalaZdrRycz s = czytaj_skale_zdr_rycz(m, rok);
    return ProgiRycz{s.przych_do, s.kwota};
}

WynikRycz przeliczRycz(Money przychod, Money zus, Money inne, const ProgiRycz &p)
{
    WynikRycz w;
    w.podstawa = dodatnie(przychod - zus - inne);
    int ostatni = 0;
    for (int i = 0; i < 5; ++i) {
        if (p.przych_do[size_t(i)] <= Money())
            continue;
        ostatni = i + 1;
        if (w.podstawa <= p.przych_do[size_t(i)]) {
            w.prog = i + 1;
            w.zdrowotne = p.kwota[size_t(i)];
            return w;
        }
    }
    // Above the last bound: the highest bracket, which has no real end.
    if (ostatni > 0) {
        w.prog = ostatni;
        w.zdrowotne = p.kwota[size_t(ostatni - 1)];
    }
    return w;
}

namespace {

// Lump sum: month k's insurance is the sum of the months' own parts up to
// it, known when month k's own is. Rows before month `mc` count.
ZnanyZus znanyRycz(db::Connection &f, int idwsp, int rok, const std::vector<WierszZdrowotnej> &wiersze, int mc)
{
    ZnanyZus z;
    z.rok = rok;
    z.nazwy = nazwyRycz();
    const rtyp_pit typ = Tdm::get_typ_pit(f, idwsp, rok);
    z.miesiecznie = typ.miesiecznie;
    const db::QueryResult r = f.query(
        "SELECT mc_kw, spoleczne FROM pit_rycz WHERE id_wsp=:x_wsp AND rok=:x_rok AND typ_m_k=:x_mk"
        " AND spoleczne IS NOT NULL ORDER BY mc_kw, id DESC",
        db::Params{{"x_wsp", idwsp}, {"x_rok", rok}, {"x_mk", typ.miesiecznie ? 1 : 3}});
    std::set<int> sa;
    for (size_t i = 0; i < r.size(); ++i) {
        const int k = r.at(i, "mc_kw").toInt() * (typ.miesiecznie ? 1 : 3);
        if (sa.insert(k).second)
            z.dodajDeklaracje(k, r.at(i, "spoleczne").toMoney());
    }
    Money narastajaco;
    for (int k = 1; k < mc && k <= 12; ++k) {
        const WierszZdrowotnej *w = wierszMiesiaca(wiersze, k);
        if (!w)
            continue;
        narastajaco += zero(w->ubezp_spol);
        if (w->ubezp_spol && zusZnany(*w))
            z.dodajWiersz(k, narastajaco);
    }
    z.ustalPoczatek(pierwszyMiesiacDzialalnosci(f, idwsp, rok));
    return z;
}

ZnanyZus wiedzaRycz(db::Connection &f, int idwsp, int rok, int mc, const std::vector<WierszZdrowotnej> &wiersze)
{
    ZnanyZus z = znanyRycz(f, idwsp, rok, wiersze, mc);
    if (z.kwota.empty())
        z.miesiecznieWczesniej = ostatniaMiesieczna(znanyRycz(f, idwsp, rok - 1, wierszeRycz(f, idwsp, rok - 1), 13), 12);
    return z;
}

} // namespace

PropozycjaRycz zaproponujRycz(db::Connection &f, int idwsp, int rok, int mc, const std::vector<int> &ksiegi)
{
    PropozycjaRycz p;
    const std::vector<WierszZdrowotnej> wiersze = wierszeRycz(f, idwsp, rok);
    for (const WierszZdrowotnej &z : wiersze)
        if (z.mc < mc) {
            p.p0 += zero(z.prz_k);
            p.z0 += zero(z.ubezp_spol);
            p.r0 += zero(z.remanent);
        }

    const Money udzial = Tdm::get_wspolnik(f, idwsp).udzial;
    if (!ksiegi.empty()) {
        std::string lista;
        for (int id : ksiegi)
            lista += (lista.empty() ? "" : ", ") + std::to_string(id);
        // An empty rate column counts 0 (it would make the row's sum empty).
        const db::QueryResult r = f.query(
            "SELECT ROUND(COALESCE(sprzedaz_a, 0) + COALESCE(sprzedaz_b, 0) + COALESCE(sprzedaz_c, 0)"
            " + COALESCE(sprzedaz_d, 0) + COALESCE(sprzedaz_e, 0) + COALESCE(sprzedaz_f, 0)"
            " + COALESCE(sprzedaz_g, 0), 2) AS razem FROM rycz WHERE nr_rycz IN (" + lista + ")"
            " AND EXTRACT(YEAR FROM data_rycz)=:x_rok AND EXTRACT(MONTH FROM data_rycz)<=:x_mc"
            " AND NOT skasowany='T' ORDER BY data_rycz, id",
            db::Params{{"x_rok", rok}, {"x_mc", mc}});
        // The share is taken row by row, to grosze.
        for (size_t i = 0; i < r.size(); ++i)
            if (!r.at(i, "razem").isNull())
                p.przychod += pit5::udzialWspolnika(r.at(i, "razem").toMoney(), udzial);
    }

    const ZnanyZus znany = wiedzaRycz(f, idwsp, rok, mc, wiersze);
    const WierszZdrowotnej *biezacy = wierszMiesiaca(wiersze, mc);
    ZusDoKonca z;
    if (!znany.deklaracja(mc) && biezacy && biezacy->ubezp_spol && zusZnany(*biezacy))
        z = {p.z0 + *biezacy->ubezp_spol, QStringLiteral("ZUS: kwota zapisana przy poprzednim wyliczeniu miesiąca"),
             biezacy->zus_zrodlo == 'D' ? 'D' : 'W'};
    else
        z = szacuj(znany, mc);
    p.zus = z.zus;
    p.zrodloZus = z.zrodlo;
    p.rodzajZus = z.rodzaj;
    // Cumulative like the other two: the earlier months' sum, so that
    // leaving it stores no negative part for this month.
    p.inne = p.r0;
    return p;
}

WynikZapisu zapiszRycz(db::Connection &f, int id, const PropozycjaRycz &p, Money przychod, Money zus, Money inne,
                       Money zdrowotne, const QString &kto)
{
    return bezpiecznie([&] {
        wTransakcji(f, [&](db::Transaction &t) {
            t.execute("UPDATE zdrow SET kto=:x_kto, kiedy=CURRENT_TIMESTAMP, prz_k=:x_prz, ubezp_spol=:x_zus,"
                      " zus_zrodlo=:x_zrodlo, remanent=:x_inne, zdrowotne=:x_zdr WHERE id=:x_id",
                      db::Params{{"x_kto", kto5(kto)}, {"x_prz", kwotaSql(przychod - p.p0)},
                                 {"x_zus", kwotaSql(zus - p.z0)}, {"x_zrodlo", zrodloZapisu(p.zus, p.rodzajZus, zus)},
                                 {"x_inne", kwotaSql(inne - p.r0)},
                                 {"x_zdr", kwotaSql(zdrowotne)}, {"x_id", id}});
        });
    });
}

} // namespace vimo::health
