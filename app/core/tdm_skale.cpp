#include "tdm.h"

#include <vimo/db/db.h>

namespace vimo {

namespace {

// The row valid for year `rok`: the greatest od_roku not above it.
db::QueryResult wiersz(db::Connection &c, const char *tabela, int rok)
{
    return c.query(std::string("SELECT FIRST 1 * FROM ") + tabela
                       + " WHERE od_roku<=:x_rok ORDER BY od_roku DESC",
                   db::Params{{"x_rok", rok}});
}

constexpr const char *kLitery[12] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};

} // namespace

void Tdm::zapisz_pit(db::Transaction &m)
{
    if (m.query("SELECT id FROM skala_pit").empty())
        m.execute(" INSERT INTO skala_pit (od_roku, doch_do1, procent1, doch_do2, procent2, doch_do3, procent3,"
                  " doch_do4, procent4, doch_do5, procent5, liniowa, wolna) VALUES (0, 3089, 0, 85528, 18,"
                  " 999999999, 32, 0, 0, 0, 0, 19, 1)");
}

void Tdm::zapisz_rycz(db::Transaction &m)
{
    if (m.query("SELECT id FROM skala_rycz").empty())
        m.execute(" INSERT INTO skala_rycz (od_roku, st_a, st_b, st_c, st_d, st_e, st_f, st_g, st_h, st_i,"
                  " st_j, st_k, st_l) VALUES (0, 17, 15, 14, 12.5, 8.5, 5.5, 3, 12, 10, 2, 0, 0)");
    // The rates of the lump-sum act as they stood from these years; the
    // row of year 0 stays for the years before and for what reads it. The
    // firm's active flags pick seven of them (domyslne_rycz_akt without a
    // choice of its own).
    // A year the operator has already set keeps its row.
    struct Wiersz { int rok; const char *insert; };
    const Wiersz wiersze[] = {
        {2019, " INSERT INTO skala_rycz (od_roku, st_a, st_b, st_c, st_d, st_e, st_f, st_g, st_h, st_i,"
               " st_j, st_k, st_l) VALUES (2019, 20, 17, 10, 8.5, 5.5, 3, 2, 12.5, 0, 0, 0, 0)"},
        {2021, " INSERT INTO skala_rycz (od_roku, st_a, st_b, st_c, st_d, st_e, st_f, st_g, st_h, st_i,"
               " st_j, st_k, st_l) VALUES (2021, 17, 15, 10, 8.5, 5.5, 3, 2, 12.5, 0, 0, 0, 0)"},
        {2022, " INSERT INTO skala_rycz (od_roku, st_a, st_b, st_c, st_d, st_e, st_f, st_g, st_h, st_i,"
               " st_j, st_k, st_l) VALUES (2022, 17, 15, 14, 12.5, 12, 10, 8.5, 5.5, 3, 2, 0, 0)"},
    };
    for (const Wiersz &w : wiersze)
        if (m.query("SELECT id FROM skala_rycz WHERE od_roku=:x_rok", db::Params{{"x_rok", w.rok}}).empty())
            m.execute(w.insert);
}

void Tdm::zapisz_vat(db::Transaction &m)
{
    if (m.query("SELECT id FROM skala_vat").empty())
        m.execute(" INSERT INTO skala_vat (od_roku, vat_a, vat_b, vat_c, vat_d, vat_e) VALUES (0, 23, 8, 5, 0, 0)");
}

void Tdm::zapisz_zdr(db::Transaction &m)
{
    struct Wiersz { const char *tabela; int rok; const char *insert; };
    const Wiersz wiersze[] = {
        {"skala_zdr", 2022, " INSERT INTO skala_zdr (od_roku, wg_linio, wg_skali, min_linio, min_skali)"
                            " VALUES (2022, 4.9, 9, 270.9, 270.9)"},
        {"skala_zdr", 2023, " INSERT INTO skala_zdr (od_roku, wg_linio, wg_skali, min_linio, min_skali)"
                            " VALUES (2023, 4.9, 9, 314.1, 314.1)"},
        {"skala_zdr_rycz", 2022, " INSERT INTO skala_zdr_rycz (od_roku, przych_do1, kwota1, przych_do2, kwota2,"
                                 " przych_do3, kwota3, przych_do4, kwota4, przych_do5, kwota5)"
                                 " VALUES (2022, 60000, 335.94, 300000, 559.89, 999999999, 1007.81, 0, 0, 0, 0)"},
        {"skala_zdr_rycz", 2023, " INSERT INTO skala_zdr_rycz (od_roku, przych_do1, kwota1, przych_do2, kwota2,"
                                 " przych_do3, kwota3, przych_do4, kwota4, przych_do5, kwota5)"
                                 " VALUES (2023, 60000, 376.16, 300000, 626.93, 999999999, 1128.48, 0, 0, 0, 0)"},
    };
    for (const Wiersz &w : wiersze)
        if (m.query(std::string("SELECT id FROM ") + w.tabela + " WHERE od_roku=:x_rok",
                    db::Params{{"x_rok", w.rok}}).empty())
            m.execute(w.insert);
}

void Tdm::zapisz_skale_lat(db::Transaction &m)
{
    // Art. 27 ust. 1 as the advances follow it. doch_do1 is the tax-free
    // bound: the reducing amount is the rate of the first bracket on it,
    // to grosze (525.12 from 3088.94 at 17 %). From 2022 the reducing
    // amount is kept above the first bound (wolna 0), and the June 2022
    // advance already takes 12 %, so 2022 holds two rows.
    struct Pit { int rok; int mc; const char *doch_do1; const char *procent2; int wolna; const char *lim_zdr; };
    const Pit pit[] = {
        {2019, 1, "3089", "18", 1, "0"},      {2019, 10, "3088.94", "17", 1, "0"},
        {2020, 1, "3088.94", "17", 1, "0"},   {2021, 1, "3088.94", "17", 1, "0"},
        {2022, 1, "30000", "17", 0, "0"},     {2022, 6, "30000", "12", 0, "8700"},
        {2023, 1, "30000", "12", 0, "10200"}, {2024, 1, "30000", "12", 0, "11600"},
        {2025, 1, "30000", "12", 0, "12900"}, {2026, 1, "30000", "12", 0, "14100"},
    };
    const auto brak = [&](const char *tabela, int rok) {
        return m.query(std::string("SELECT id FROM ") + tabela + " WHERE od_roku=:x_rok", db::Params{{"x_rok", rok}})
            .empty();
    };
    int rokSiany = 0;
    bool siac = false;
    for (const Pit &w : pit) {
        // The rows of one year go in together or not at all.
        if (w.rok != rokSiany) {
            rokSiany = w.rok;
            siac = brak("skala_pit", w.rok);
        }
        if (!siac)
            continue;
        const std::string prog2 = w.rok >= 2022 ? "120000" : "85528";
        m.execute(std::string(" INSERT INTO skala_pit (od_roku, od_mc, doch_do1, procent1, doch_do2, procent2, doch_do3,"
                              " procent3, doch_do4, procent4, doch_do5, procent5, liniowa, wolna, lim_zdr) VALUES (")
                  + std::to_string(w.rok) + ", " + std::to_string(w.mc) + ", " + w.doch_do1 + ", 0, " + prog2 + ", "
                  + w.procent2 + ", 999999999, 32, 0, 0, 0, 0, 19, " + std::to_string(w.wolna) + ", " + w.lim_zdr
                  + ")");
    }

    // 9 % and 4.9 % with the minimum of 9 % of the minimum base of the
    // contribution year, which runs from February: the row follows the
    // year of the income month, so January reads the year before.
    struct Zdr { int rok; const char *minimum; };
    const Zdr zdr[] = {{2024, "381.78"}, {2025, "314.96"}, {2026, "432.54"}};
    for (const Zdr &w : zdr)
        if (brak("skala_zdr", w.rok))
            m.execute(" INSERT INTO skala_zdr (od_roku, wg_linio, wg_skali, min_linio, min_skali) VALUES ("
                      + std::to_string(w.rok) + ", 4.9, 9, " + w.minimum + ", " + w.minimum + ")");

    // 9 % of 60 %, 100 % and 180 % of the average wage of the previous
    // year's fourth quarter; the last bracket has no real bound.
    struct Rycz { int rok; const char *k1; const char *k2; const char *k3; };
    const Rycz rycz[] = {{2024, "419.46", "699.11", "1258.39"},
                         {2025, "461.66", "769.43", "1384.97"},
                         {2026, "498.35", "830.58", "1495.04"}};
    for (const Rycz &w : rycz)
        if (brak("skala_zdr_rycz", w.rok))
            m.execute(" INSERT INTO skala_zdr_rycz (od_roku, przych_do1, kwota1, przych_do2, kwota2, przych_do3, kwota3,"
                      " przych_do4, kwota4, przych_do5, kwota5) VALUES ("
                      + std::to_string(w.rok) + ", 60000, " + w.k1 + ", 300000, " + w.k2 + ", 999999999, " + w.k3
                      + ", 0, 0, 0, 0)");
}

astawkivat Tdm::get_stawki_vat(db::Connection &m, int rok)
{
    astawkivat s{};
    const db::QueryResult r = wiersz(m, "skala_vat", rok);
    if (r.empty())
        return s;
    for (int i = 0; i < 5; ++i)
        s[size_t(i)] = r.at(0, std::string("vat_") + kLitery[i]).toMoney();
    return s;
}

aaktywne Tdm::domyslne_rycz_akt(int rok)
{
    // Up to 2021 the first seven of the act's eight rates (12.5 for rental
    // above 100 000 waits at h for a firm that chooses it). From 2022 the
    // ten rates of the row of 2022 less the three a small firm meets least
    // (12.5, 10, 2): 17, 15, 14, 12, 8.5, 5.5 and 3, so that trade (3) and
    // production (5.5) are offered beside the services.
    if (rok <= 2021)
        return {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
    return {1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0};
}

aaktywne Tdm::get_rycz_akt(db::Connection &f, int rok)
{
    aaktywne a = domyslne_rycz_akt(rok);
    // The flags name places in the year's row of rates, and the rows of 2022
    // on put other rates in those places than the rows before: a choice made
    // up to 2021 does not carry over into 2022.
    const db::QueryResult r = f.query("SELECT FIRST 1 * FROM stawki_rycz_akt WHERE od_roku<=:x_rok AND"
                                      " od_roku>=:x_od ORDER BY od_roku DESC",
                                      db::Params{{"x_rok", rok}, {"x_od", rok >= 2022 ? 2022 : 0}});
    if (r.empty())
        return a;
    int aktywnych = 0;
    for (int i = 0; i < 12; ++i) {
        a[size_t(i)] = r.at(0, std::string("st_") + kLitery[i] + "_akt").toInt() == 1 ? 1 : 0;
        aktywnych += a[size_t(i)];
    }
    for (int i = 0; i < 12 && aktywnych < 7; ++i)
        if (a[size_t(i)] == 0) {
            a[size_t(i)] = 1;
            ++aktywnych;
        }
    return a;
}

db::QueryResult Tdm::wiersz_stawek_rycz(db::Connection &m, int rok)
{
    db::QueryResult r = wiersz(m, "skala_rycz", rok);
    if (rok <= 2018 && (r.empty() || r.at(0, "od_roku").toInt() == 0)) {
        db::QueryResult r2019 = m.query("SELECT FIRST 1 * FROM skala_rycz WHERE od_roku=2019");
        if (!r2019.empty())
            return r2019;
    }
    return r;
}

Money Tdm::zdrowotna_od_podatku_mc(int rok)
{
    // 75 % of the average monthly wage of the previous year's fourth
    // quarter as announced for the contribution of that year: 2019 from
    // 5 071.41, 2020 from 5 368.00, 2021 from 5 656.50.
    const char *podstawa = rok == 2019 ? "3803.56" : rok == 2020 ? "4026.00" : rok == 2021 ? "4242.38" : nullptr;
    if (!podstawa)
        return Money();
    return *productRounded(*Money::parse(podstawa), *Money::parse("7.75"), 100, 2);
}

QString Tdm::zdrowotna_ponad_limit(Money limit)
{
    return QStringLiteral("UWAGA: odliczenie składki zdrowotnej przekracza 7,75% podstawy jej wymiaru (")
           + myformatcurr(QStringLiteral("# ### ### ##0.00"), limit) + QStringLiteral(" zł)");
}

astawkirycz Tdm::get_stawki_rycz(db::Connection &m, db::Connection &f, int rok)
{
    astawkirycz s{};
    const db::QueryResult r = wiersz_stawek_rycz(m, rok);
    auto stawka = [&](int i) {
        return r.empty() ? Money() : r.at(0, std::string("st_") + kLitery[i]).toMoney();
    };
    // The firm's choice of seven among the year's rates, in every year: the
    // act of 2019 to 2021 knew eight rates already.
    const aaktywne a = get_rycz_akt(f, rok);
    size_t n = 0;
    for (int i = 0; i < 12 && n < s.size(); ++i)
        if (a[size_t(i)] == 1)
            s[n++] = stawka(i);
    return s;
}

Money Tdm::kwota_zmniejszajaca(Money doch_do1, Money procent2)
{
    // Both carry four places; the product is exact in 128 bits before the
    // division by 100 and the rounding to grosze.
    const __int128 iloczyn = __int128(doch_do1.raw()) * procent2.raw(); // 10^-8
    const __int128 w = iloczyn / (100 * Money::kScale);                 // 10^-4
    return myround(Money::fromRaw(int64_t(w)), 2);
}

std::optional<Money> Tdm::doch_do1_z_kwoty(Money minus, Money procent2, QString *blad)
{
    if (procent2.isZero()) {
        if (blad)
            *blad = QStringLiteral("Stawka podatku w pierwszym progu nie może wynosić 0 przy kwocie zmniejszającej.");
        return std::nullopt;
    }
    // Currency precision: four places, cut as the division of the scale did.
    const __int128 licznik = __int128(minus.raw()) * 100 * Money::kScale;
    const __int128 doch = licznik / procent2.raw();
    // A large amount at a small rate gives an income past what the table's
    // column holds (and past 64 bits): refused, never cut to another one.
    if (doch > kAmountColumn.largest().raw() || doch < -kAmountColumn.largest().raw()) {
        if (blad)
            *blad = QStringLiteral("Kwota zmniejszająca jest zbyt duża przy stawce podatku w pierwszym progu.");
        return std::nullopt;
    }
    return Money::fromRaw(int64_t(doch));
}

} // namespace vimo
