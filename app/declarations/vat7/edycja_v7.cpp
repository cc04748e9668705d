/*
 * Prepares the edit of a VAT declaration, and looks up the last register change and the
 * neighbouring periods. For an edit the stored row is read first, then the percentage is settled,
 * the amounts are computed afresh from the registers, and the excess and typed values are taken
 * from an earlier declaration. The totals come last, because przelicz needs all of these. The
 * result goes back in one EdycjaV7 together with the messages for the user. The two lookups share
 * no state with the edit.
 */
#include "edycja_v7.h"
#include "przelicz_v7.h"
#include "v7_p.h"

#include <tekst_daty.h>
#include <vimo/db/db.h>

namespace vimo::vat7 {

namespace {

// The values typed on an earlier declaration that a new edit starts from.
void przeniesZDeklaracji(db::Connection &f, int id, bool zPoprzedniegoOkresu, int wersja, int rok, int za_okres,
                         ArkuszV7 &a)
{
    const db::QueryResult r = f.query("SELECT * FROM vat7 WHERE id=:x_id", db::Params{{"x_id", id}});
    if (r.empty())
        return;
    auto m = [&r](const char *k) { return r.at(0, k).toMoney(); };
    auto t = [&r](const char *k) { return v7p::txt(r.at(0, k)).startsWith(u'T'); };
    if (!zPoprzedniegoOkresu) {
        // Up to 2016 these amounts were typed on the sheet: the correction
        // starts from what the filing it corrects said; from 2017 the
        // auxiliary register gives the corrections of the input VAT.
        if (rok <= 2016) {
            a.rem_s = m("sp_spis");
            if (wersja >= 16)
                a.zwr_kas = m("sp_zwrot_kas");
            if (wersja >= 17)
                a.paliw = m("sp_paliw");
            a.transp = m("sp_transp");
            a.kor_st = m("z_kst");
            a.kor_in = m("z_kin");
            a.rem_z = m("z_spis");
            if (wersja == 17)
                a.rem_z4 = m("zv_zd4_uzytk");
        } else if (wersja == 17) {
            // From 2017 a version 17 sheet drops the typed corrections it was loaded with; other
            // versions of those years keep what `a` already holds.
            a.kor_st = a.kor_in = a.rem_z = a.rem_z4 = Money();
        }
        if (wersja <= 20)
            a.proc = m("proc");
        a.kas_odl = m("e_kasy_odl");
        a.zaniech = m("e_zaniech");
        a.kas_zwr = m("e_kasy_zwr");
        a.bank = m("e_do_zwr");
        if (wersja >= 18 && wersja <= 20)
            a.rach_vat = m("e_do_zwr_vat");
        if (wersja <= 20) {
            a.bank25 = m("e_do_zwr_25");
            a.bank60 = m("e_do_zwr_60");
            a.bank180 = m("e_do_zwr_180");
            a.powod_zz = r.at(0, "powod_zz").toInt();
            a.uzas_zz = v7p::txt(r.at(0, "uzas_zz"));
            a.uzas_zt = v7p::txt(r.at(0, "uzas_zt"));
        } else {
            // From version 21 the refund has one route, so the amounts only tell which one was
            // used. The last positive column in this order wins: with e_do_zwr_25 and e_do_zwr_60
            // both above zero the route is d60. With none positive `a.trasa` stays as it was.
            // Before version 22 the 15 and 40 day columns are not even read.
            const std::pair<const char *, Trasa> trasy[] = {{"e_do_zwr_vat", Trasa::na_rach}, {"e_do_zwr_25", Trasa::d25},
                                                            {"e_do_zwr_60", Trasa::d60},      {"e_do_zwr_180", Trasa::d180},
                                                            {"e_do_zwr_15", Trasa::d15},      {"e_do_zwr_40", Trasa::d40}};
            for (const auto &[k, tr] : trasy)
                if ((wersja == 22 || (tr != Trasa::d15 && tr != Trasa::d40)) && m(k) > Money())
                    a.trasa = tr;
        }
    } else if (wersja <= 20) {
        // Period 1 starts the year at 100, a later one takes the percentage of the period before.
        // From version 21 on przygotujEdycje has set it already.
        a.proc = za_okres == 1 ? Money::fromUnits(100) : m("proc");
    }
    a.a119 = t("art119");
    a.a120 = t("art120");
    a.a122 = t("art122");
    a.a136 = t("art136");
    if (wersja == 15 || wersja == 16) {
        const QString b = v7p::txt(r.at(0, "jart89b"));
        if (b.startsWith(u'T') || b.startsWith(u'N'))
            a.rb89b = b.at(0);
    }
    if (wersja == 22) {
        a.a109 = t("art109b");
        a.obnizenie = t("art108d");
    }
    if (wersja <= 20) {
        a.zwrot = t("jwn_zwr") ? u'T' : u'N';
        a.przysp = t("jwn_przysp") ? u'T' : u'N';
        a.imie = v7p::txt(r.at(0, "imie"));
        a.nazwisko = v7p::txt(r.at(0, "nazwisko"));
        a.tel = v7p::txt(r.at(0, "tel"));
        a.data_wyp = data_robocza;
    }
}

const char *nazwaRejestru(QChar c)
{
    switch (c.unicode()) {
    case 'S': return "sprzedaży";
    case 'Z': return "zakupu";
    case 'K': return "kosztów";
    case 'I': return "inwestycji krajowych";
    case 'T': return "transakcji pozostałych";
    case 'P': return "zapisów pomocniczych";
    default: return "???";
    }
}

} // namespace

// For example, cel 0 in period 1 gives 0, cel 0 in period 5 gives the declaration of the period
// before, and cel 2 gives the filing it corrects, even in period 1.
int deklaracjaStruktury(int cel, int za_okres, const Tprev_v7id &prev)
{
    if (cel == 0 && za_okres == 1)
        return 0;
    return cel > 0 ? prev.id_poprz_dekl_biezacego_okresu : prev.id_dekl_z_poprz_okresu;
}

EdycjaV7 przygotujEdycje(db::Connection &f, const OkresV7 &o, int id, int wersja, const rdanefirmy &firma,
                         const PytanieOStrukture &struktura)
{
    EdycjaV7 e;
    auto d = wczytajDeklaracje(f, id, wersja, o.rok, true, firma);
    if (!d)
        throw std::runtime_error("Deklaracja nie istnieje (id=" + std::to_string(id) + ")");
    e.d = std::move(*d);
    ArkuszV7 &a = e.d.a;
    const KwotyPomocnicze zapisane = e.d.pomocnicze;
    // every edit starts from nothing: what the registers hold now
    KwotyV7 k;
    const Tprev_v7id prev = Tdm::get_prev_v7id(f, o.za_okres, e.d.cel, o.rok, okres.mc);
    bool tezNetto = false;
    // The percentage is computed over the months of the period, and the question is put only when
    // it is not 100. With 85 computed and 90 confirmed the sheet gets 90, with no answer it stays
    // 85.
    if (wersja > 20) {
        const int m1 = (o.data1.toQDate()).month(), m2 = (o.data2.toQDate()).month();
        int p = Tdm::stru_kosztow(f, o.rok, m1, m2);
        if (p != 100 && struktura) {
            if (const std::optional<StrukturaJpk> s = struktura(deklaracjaStruktury(e.d.cel, o.za_okres, prev))) {
                p = s->procent;
                tezNetto = s->tez_netto;
            }
        } else if (p != 100) {
            // nobody to ask: the year's structure as computed, and a notice of it
            e.uwagaProc = true;
        }
        a.proc = Money::fromUnits(p >= 0 ? p : 100);
    }
    if (!o.tylko_jpk) {
        WynikRejestrow w = wyliczZRejestrow(f, o.data1, o.data2, wersja);
        // This replaces all of `k`, so the dialog's tez_netto waits in a local variable and is set
        // afterwards.
        k = w.kwoty;
        e.rk = w.rk;
        e.zd = std::move(w.zd);
        if (w.rb89b_tak)
            a.rb89b = u'T';
        if (o.rok >= 2017)
            e.uwagiPomocniczego = uwagiRejestruPomocniczego(zapisane, kwotyPomocnicze(k));
        const int poprzedni = prev.id_dekl_z_poprz_okresu;
        const QString zPrzeniesienia = QStringLiteral("\"z przeniesienia\"");
        if (poprzedni > 0) {
            const Money przen = f.queryValue("SELECT e_do_przen FROM vat7 WHERE id=:x_id",
                                             db::Params{{"x_id", poprzedni}}).toMoney();
            // A change is reported only for a row with a status above 0; on a fresh working row
            // the amount is simply filled in. The comparison has to come before the assignment.
            if (e.d.status > 0 && przen != a.z_prz)
                e.komunikaty.push_back({QStringLiteral("Komunikat"), QStringLiteral("Zaktualizowano kwotę ") + zPrzeniesienia,
                                        QStringLiteral("z poprzedniego okresu rozliczeniowego"), clMoneyGreen});
            a.z_prz = przen;
        }
        const bool korekta = e.d.cel > 0;
        // A correction takes its typed values from the filing before it in the same period, while
        // the excess above still comes from the previous period.
        const int zrodlo = korekta ? prev.id_poprz_dekl_biezacego_okresu : poprzedni;
        // A first filing without an earlier period's declaration misses the
        // amount and the data carried over for the same reason: the amount's
        // message, which names the box to fill by hand, says it once.
        if (poprzedni <= 0 && e.d.status == 0)
            e.komunikaty.push_back({QStringLiteral("Komunikat"), QStringLiteral("Brak kwoty ") + zPrzeniesienia,
                                    QStringLiteral("z poprzedniego okresu rozliczeniowego"), clYellow});
        if (zrodlo > 0)
            przeniesZDeklaracji(f, zrodlo, !korekta, wersja, o.rok, o.za_okres, a);
        else if (e.d.status == 0 && korekta)
            e.komunikaty.push_back({QStringLiteral("Komunikat"), QStringLiteral("Brak danych do przeniesienia"),
                                    QStringLiteral("z poprzedniej deklaracji"), clFuchsia});
        if (zrodlo <= 0 && a.proc != Money::fromUnits(100))
            e.uwagaProc = true;
        // the bad-debt corrections of the JPK_V7 versions follow the VAT-ZD rows
        for (const Tdm::rvat_zd &z : e.zd)
            if (z.kwota_netto > Money()) {
                // Rows with a net amount of zero or less are skipped with their VAT: rows of
                // 1000/230 and -500/-115 lower the pair by 1000 and 230.
                k.net89a1 -= z.kwota_netto;
                k.vat89a1 -= z.kwota_vat;
            }
        k.tez_netto = tezNetto;
        e.d.k = k;
        przelicz(e.d.k, a, wersja, o.rok, int(e.zd.size()));
    } else {
        k.tez_netto = tezNetto;
        e.d.k = k;
    }
    return e;
}

// Finds the newest register entry with either of its two dates inside the period, both ends
// included. Deleted entries count too, since a deletion is also a change.
OstatniaZmiana ostatniaZmianaRejestru(db::Connection &f, TDate data1, TDate data2)
{
    const db::Params p{{"x_d1", db::Date::fromDayNumber(data1.dayNumber())},
                       {"x_d2", db::Date::fromDayNumber(data2.dayNumber())}};
    const db::QueryResult r = f.query(
        "SELECT FIRST 1 lp_rej, typ_rej, kto, kiedy, skasowany FROM rej WHERE ((data_rej>=:x_d1 AND data_rej<=:x_d2)"
        " OR ((NOT data_rej_2 IS NULL) AND (data_rej_2>=:x_d1 AND data_rej_2<=:x_d2))) AND (war_rej<3)"
        " ORDER BY kiedy DESC NULLS LAST",
        p);
    OstatniaZmiana z;
    if (r.empty()) {
        z.tekst = QStringLiteral("UWAGA: brak zapisów w rejestrach.");
        return z;
    }
    const db::Value &kiedy = r.at(0, "kiedy");
    const QString typ = v7p::txt(r.at(0, "typ_rej"));
    QString czas;
    // Entries without a time sort last, so a null here means no matching entry has one; the time
    // stays blank and `pozno` false.
    if (!kiedy.isNull()) {
        const db::Timestamp t = kiedy.toTimestamp();
        czas = dane::tekstZnacznika(t);
        // For a period ending 31 March a change on 28 April is 28 days later and still in time,
        // one on 29 April is late.
        z.pozno = t.date.dayNumber() - data2.dayNumber() > 28;
    }
    const bool usuniety = v7p::txt(r.at(0, "skasowany")) == u"T";
    z.tekst = QStringLiteral("Ostatni zapis: ") + v7p::txt(r.at(0, "kto")) + QStringLiteral(", ") + czas
              + QStringLiteral(" (") + (usuniety ? QStringLiteral("Usunięcie") : QStringLiteral("Modyfikacja"))
              + QStringLiteral(", Rejestr ") + QString::fromUtf8(nazwaRejestru(typ.isEmpty() ? QChar(u' ') : typ.at(0)))
              + u')';
    return z;
}

} // namespace vimo::vat7

namespace vimo::vat7 {

std::vector<SasiedniOkres> sasiednieOkresy(db::Connection &f, const OkresV7 &o)
{
    std::vector<SasiedniOkres> w;
    if (o.tylko_jpk)
        return w;
    // -1 stands for a period without a filed version; cel 0 is the first filing, a higher one the
    // number of the correction.
    auto stan = [](int cel) {
        return cel < 0 ? QStringLiteral("Pusta")
               : cel == 0 ? QStringLiteral("Złożenie")
                          : QStringLiteral("Korekta ") + QString::number(cel);
    };
    if (o.mies) {
        // by month numbers counted from year 0: the month after the period and eleven before it
        const int koniec = o.rok * 12 + o.za_okres; // the next month, 0-based
        // For March 2021 `koniec` is 24255, which is April 2021, and `poczatek` 24244, May 2020.
        // One running number lets the range cross the new year without special cases.
        const int poczatek = koniec - 11;
        const db::QueryResult r = f.query(
            "SELECT rok, mc_kw, MAX(cel) FROM vat7 WHERE typ_m_k=1 AND status>0 AND rok*12+mc_kw-1>=:x_od"
            " AND rok*12+mc_kw-1<=:x_do GROUP BY rok, mc_kw",
            db::Params{{"x_od", poczatek}, {"x_do", koniec}});
        for (int n = poczatek; n <= koniec; ++n) {
            const int rok = n / 12, mc = n % 12 + 1;
            SasiedniOkres s;
            s.okres = QString::number(rok) + QStringLiteral("r. ") + nazwaMiesiaca(mc);
            s.biezacy = rok == o.rok && mc == o.za_okres;
            int cel = -1;
            for (const auto &row : r.rows)
                if (row[0].toInt() == rok && row[1].toInt() == mc)
                    cel = row[2].toInt();
            s.stan = s.biezacy ? QStringLiteral("Tabela powyżej") : stan(cel);
            s.pogrubiony = s.biezacy || cel >= 0;
            w.push_back(s);
        }
        return w;
    }
    // A JPK period carries the number of a month, turned here into its quarter: 3 gives 1, 4 gives
    // 2, 12 gives 4.
    const int kwartal = o.wersja.jjpk ? (o.za_okres + 2) / 3 : o.za_okres;
    for (int d = -2; d <= 1; ++d) {
        // Quarters are counted from year 0, like the months above: from quarter 1 of 2021, d = -1
        // gives 8083, that is quarter 4 of 2020.
        const int n = o.rok * 4 + kwartal - 1 + d;
        const int rok = n / 4, q = n % 4 + 1;
        SasiedniOkres s;
        s.okres = QString::number(rok) + QStringLiteral("r. Kwartał ") + QString::number(q);
        s.biezacy = d == 0;
        // From the fourth quarter of 2020 a declaration is looked up under the quarter's last
        // month and typfirmamk 3, so quarter 2 is mc_kw 6; earlier ones under the quarter number
        // and typ_m_k 3. The test is made per quarter because one list can hold both kinds.
        const bool jpk = rok > 2020 || (rok == 2020 && q == 4);
        const db::Value cel = jpk ? f.queryValue("SELECT MAX(cel) FROM vat7 WHERE rok=:x_r AND mc_kw=:x_m"
                                                 " AND typfirmamk=3 AND status>0",
                                                 db::Params{{"x_r", rok}, {"x_m", 3 * q}})
                                  : f.queryValue("SELECT MAX(cel) FROM vat7 WHERE rok=:x_r AND mc_kw=:x_m"
                                                 " AND typ_m_k=3 AND status>0",
                                                 db::Params{{"x_r", rok}, {"x_m", q}});
        // MAX over no rows is null, which tells an empty period from a first filing with cel 0.
        s.stan = s.biezacy ? QStringLiteral("Tabela powyżej") : stan(cel.isNull() ? -1 : cel.toInt());
        s.pogrubiony = s.biezacy || !cel.isNull();
        w.push_back(s);
    }
    return w;
}

} // namespace vimo::vat7
