#include "dokumenty_rejestru.h"

#include "ksiega_p.h"
#include "tdm.h"

#include <vimo/db/db.h>

#include <QDate>

namespace vimo::ksiega {

namespace {

void kol(asql &w, const char *pole, const QString &wart)
{
    Tdm::aadd(w, QString::fromLatin1(pole), wart);
}
QString kwotaSql(Money m)
{
    return Tdm::cts(m);
}
QString tekstSql(const QString &t)
{
    return Tdm::sts(t);
}
QString dataRejSql(TDate x)
{
    return Tdm::dts(x);
}
// A waiting row keeps none of its register dates.
QString dataOczekujacego(TDate x, int war_rej)
{
    return war_rej == 4 ? QStringLiteral("NULL") : Tdm::dts(x);
}
QString flaga(bool t)
{
    return t ? QStringLiteral("'T'") : QStringLiteral("'N'");
}

// The currency remark: unit count, code, the rate as the form shows it and
// its table's date.
QString uwagaWaluty(const QString &uwaga, const Waluta &w, Money kurs, TDate data)
{
    return uwagaKursu(uwaga, w.przelicznik, w.kod, Tdm::myformatcurr(QStringLiteral("0.0000"), kurs),
                      Tdm::formdate(data, QStringLiteral("dd.mm.yyyy")));
}

void kontrahentWiersza(asql &r, const QString &dowod, const Kontrahent &k)
{
    kol(r, "dowod", tekstSql(dowod));
    kol(r, "firma", tekstSql(k.nazwa));
    kol(r, "adres", tekstSql(k.adres));
    kol(r, "nip", tekstSql(k.nip));
}

void znacznikiWiersza(asql &r, const Znaczniki &z)
{
    for (const auto &[kolumna, jest] : z)
        Tdm::aadd(r, kolumna, jest ? QStringLiteral("1") : QStringLiteral("0"));
}

WierszRejestru wierszRejestru(const Tryb &t, const QString &typ, TDate dataVat)
{
    WierszRejestru w;
    w.typ_rej = typ;
    w.war_rej = t.war_rej;
    w.data_numeracji = dataVat;
    if (t.wariant == '4') {
        w.id_edycji = t.id_pozvat;
        w.stara_data = t.stara_data.isEmpty() ? dataVat : t.stara_data;
    }
    return w;
}

Zlecenie zlecenieRejestru(const Tryb &t)
{
    Zlecenie z;
    z.ksiega = t.ksiega;
    z.data_kpr = t.data_kpr;
    z.id_rej_z_generatora = t.wariant == '3';
    return z;
}

db::Value dataParam(TDate x)
{
    return x.isEmpty() ? db::Value() : db::Value(dbDate(x));
}

TDate zWartosci(const db::Value &v)
{
    return v.isNull() ? TDate() : TDate(v.toDate().dayNumber());
}

} // namespace

// ---- the linked row ----

void dolacz_powiazany(Zlecenie &z, const DanePowiazane &wczytane, const DanePowiazane &teraz, bool ryczalt)
{
    if (wczytane.id_wkpr < 1)
        return;
    const bool inne = wczytane.uwagi.trimmed() != teraz.uwagi.trimmed()
                      || wczytane.dowod.trimmed() != teraz.dowod.trimmed()
                      || wczytane.firma.trimmed() != teraz.firma.trimmed()
                      || wczytane.adres.trimmed() != teraz.adres.trimmed()
                      || (ryczalt ? wczytane.nip.trimmed() != teraz.nip.trimmed()
                                  : (wczytane.termin != teraz.termin || wczytane.zaplata != teraz.zaplata));
    if (!inne)
        return;
    const int id = wczytane.id_wkpr;
    const DanePowiazane n = teraz;
    auto wczesniej = std::move(z.w_transakcji);
    z.w_transakcji = [wczesniej, id, n, ryczalt](db::Transaction &t, int id_kpr) -> QString {
        if (wczesniej) {
            const QString o = wczesniej(t, id_kpr);
            if (!o.isEmpty())
                return o;
        }
        db::Params p{{"x_uwagi", n.uwagi.trimmed().toStdString()},
                     {"x_dowod", n.dowod.trimmed().toStdString()},
                     {"x_firma", n.firma.trimmed().toStdString()},
                     {"x_adres", n.adres.trimmed().toStdString()},
                     {"x_id", id}};
        std::string sql;
        if (ryczalt) {
            p.add("x_nip", n.nip.trimmed().toStdString());
            sql = "UPDATE rycz SET uwagi=:x_uwagi, dowod=:x_dowod, firma=:x_firma, adres=:x_adres, nip=:x_nip"
                  " WHERE id=:x_id";
        } else {
            p.add("x_termin", dataParam(n.termin));
            p.add("x_zapl", dataParam(n.zaplata));
            sql = "UPDATE kpr SET uwagi=:x_uwagi, dowod=:x_dowod, firma=:x_firma, adres=:x_adres, termin=:x_termin,"
                  " data_zapl=:x_zapl WHERE id=:x_id";
        }
        try {
            t.execute(sql, p);
        } catch (const db::DbError &e) {
            // Another station's lock is worth another try; anything else
            // takes the register row back with it.
            if (e.isLockConflict())
                throw;
            return (ryczalt ? QStringLiteral("Wystąpił błąd aktualizacji danych w ryczałcie. (")
                            : QStringLiteral("Wystąpił błąd aktualizacji danych w księdze. ("))
                   + QString::fromStdString(e.text()) + u')';
        }
        return QString();
    };
}

// ---- investment purchase ----

Money procentInwestycji(const QString &tekst)
{
    QString t = Tdm::stringwaluty(tekst).trimmed();
    t.replace(u',', u'.');
    if (t.isEmpty())
        return Money();
    return Tdm::myround(Money::parse(t.toStdString()).value_or(Money()), 4);
}

InwestycjaKwoty oblicz(const Inwestycja &x)
{
    InwestycjaKwoty k;
    k.doodl = Tdm::myround(x.proc_odl, 4);
    k.vat_do_odl = procent(x.vat, k.doodl);
    k.vat_nieodl = Tdm::myround(x.vat - k.vat_do_odl, 2);
    k.suma_netto = x.netto;
    k.suma_brutto = x.netto + k.vat_do_odl;
    return k;
}

Zlecenie zlecenie(const Inwestycja &x)
{
    const InwestycjaKwoty k = oblicz(x);
    // An edit never posts with a rate: its currency group is hidden.
    const bool przelicz_ = x.waluta.przeliczaj && x.tryb.wariant != '4';
    const Waluta &w = x.waluta;
    Zlecenie z = zlecenieRejestru(x.tryb);
    WierszRejestru wr = wierszRejestru(x.tryb, QStringLiteral("I"), x.data_vat);
    asql &r = wr.kolumny;
    kol(r, "data_rej", dataOczekujacego(x.data_vat, wr.war_rej));
    kol(r, "data_zaku", dataOczekujacego(x.data_zaku.isEmpty() ? x.data_vat : x.data_zaku, wr.war_rej));
    kol(r, "data_wply", dataOczekujacego(x.data_wply.isEmpty() ? x.data_vat : x.data_wply, wr.war_rej));
    kontrahentWiersza(r, x.dowod, x.kontrahent);
    kol(r, "uwagi", tekstSql(x.uwagi));
    if (przelicz_) {
        // The gross is converted from the gross typed, as the register
        // always had it: it may differ by a grosz from net plus VAT.
        kol(r, "wart_br", kwotaSql(przelicz(k.suma_brutto, w.kurs_rej, w.przelicznik)));
        kol(r, "netto_koszt", kwotaSql(przelicz(k.suma_netto, w.kurs_rej, w.przelicznik)));
        kol(r, "vat_koszt", kwotaSql(przelicz(k.vat_do_odl, w.kurs_rej, w.przelicznik)));
        kol(r, "kurs", kursTekst(w.kurs_rej, w.przelicznik));
        kol(r, "waluta", Tdm::sts(w.kod, 3));
        kol(r, "uwagi_vat", tekstSql(uwagaWaluty(x.uwagi_vat, w, w.kurs_rej, w.data_rej)));
    } else {
        kol(r, "wart_br", kwotaSql(k.suma_brutto));
        kol(r, "netto_koszt", kwotaSql(k.suma_netto));
        kol(r, "vat_koszt", kwotaSql(k.vat_do_odl));
        kol(r, "uwagi_vat", tekstSql(x.uwagi_vat));
    }
    // An edit shows the stored, already reduced VAT at 100 %: writing 100
    // back would lose the percentage the row was posted with.
    if (x.tryb.wariant != '4')
        kol(r, "vat_proc_odl", QString::fromStdString(Tdm::myround(k.doodl, 2).toString(2)));
    kol(r, "odl_vat", QString::number(x.odl_vat == 1 || x.odl_vat == 2 ? x.odl_vat : 3));
    kol(r, "termin", dataRejSql(x.termin));
    kol(r, "data_zapl", dataRejSql(x.data_zapl));
    if (wr.war_rej == 2) {
        kol(r, "zd_zdnia", dataRejSql(x.zd_zdnia));
        kol(r, "zd_term", dataRejSql(x.zd_term));
    }
    kol(r, "rd", tekstSql(x.rd));
    kol(r, "aktywnosc", tekstSql(x.maska));
    kol(r, "skasowany", QStringLiteral("'N'"));
    znacznikiWiersza(r, x.znaczniki);
    z.rejestr.push_back(wr);
    return z;
}

// ---- other transactions ----

Money sumaNetto(const TransakcjePozostale &x)
{
    Money m;
    for (Money n : x.netto)
        m += n;
    return m;
}

Money sumaVat(const TransakcjePozostale &x)
{
    Money m;
    for (Money v : x.vat)
        m += v;
    return m;
}

Zlecenie zlecenie(const TransakcjePozostale &x)
{
    const Waluta &w = x.waluta;
    const bool ksiegowy = x.tryb.wariant == 'K';
    // The book rate serves the book row only; the register modes have none.
    auto b = [&](Money m) { return w.przeliczaj ? przelicz(m, w.kurs_kpr, w.przelicznik) : m; };
    const bool przelicz_ = w.przeliczaj && x.tryb.wariant != '4';
    auto rr = [&](Money m) { return przelicz_ ? przelicz(m, w.kurs_rej, w.przelicznik) : m; };
    Zlecenie z = zlecenieRejestru(x.tryb);
    if (ksiegowy && !x.st && x.wpis != WpisTp::brak) {
        asql k;
        kol(k, "data_kpr", dataRejSql(x.tryb.data_kpr));
        kol(k, "nr_kpr", QString::number(x.tryb.ksiega.id_ks));
        kol(k, "coto", QStringLiteral("5"));
        kol(k, "dowod", tekstSql(x.dowod));
        kol(k, "firma", tekstSql(x.kontrahent.nazwa));
        kol(k, "adres", tekstSql(x.kontrahent.adres));
        kol(k, "opis", tekstSql(x.opis));
        kol(k, x.wpis == WpisTp::zakup ? "zakup" : "k_inne", kwotaSql(b(sumaNetto(x))));
        kol(k, "pusta", kwotaSql(b(x.pusta)));
        if (w.przeliczaj) {
            kol(k, "kurs", kursTekst(w.kurs_kpr, w.przelicznik));
            kol(k, "waluta", Tdm::sts(w.kod, 3));
            kol(k, "uwagi_pit", tekstSql(uwagaWaluty(x.uwagi_pit, w, w.kurs_kpr, w.data_kpr)));
        } else {
            kol(k, "uwagi_pit", tekstSql(x.uwagi_pit));
        }
        kol(k, "uwagi", tekstSql(x.uwagi));
        kol(k, "termin", dataRejSql(x.termin));
        kol(k, "data_zapl", dataRejSql(x.data_zapl));
        kol(k, "skasowany", QStringLiteral("'N'"));
        z.kpr = k;
    }
    WierszRejestru wr = wierszRejestru(x.tryb, QStringLiteral("T"), x.data_vat);
    asql &r = wr.kolumny;
    // A register-only entry from the book is linked to no book row.
    if (ksiegowy && !z.kpr)
        kol(r, "id_wkpr", QStringLiteral("0"));
    const int war = wr.war_rej;
    kol(r, "data_rej", dataOczekujacego(x.data_vat, war));
    kol(r, "data_zaku", dataOczekujacego(x.data_zaku.isEmpty() ? x.data_vat : x.data_zaku, war));
    kol(r, "data_wply", dataOczekujacego(x.data_wply.isEmpty() ? x.data_vat : x.data_wply, war));
    const bool dwie = war != 4 && !x.data_vat_2.isEmpty() && x.data_vat_2 != x.data_vat;
    const TDate vat2 = dwie ? x.data_vat_2 : x.data_vat;
    kol(r, "data_rej_2", dwie ? dataRejSql(x.data_vat_2) : QStringLiteral("NULL"));
    auto inna = [&](TDate d) {
        return war != 4 && !d.isEmpty() && d != vat2 ? dataRejSql(d) : QStringLiteral("NULL");
    };
    kol(r, "data_sprz", inna(x.data_sprz));
    kol(r, "data_wyst", inna(x.data_wyst));
    kontrahentWiersza(r, x.dowod, x.kontrahent);
    kol(r, "uwagi", tekstSql(x.uwagi));
    static const char *const kNetto[] = {"netto_a", "netto_b", "netto_c", "netto_d", "netto_e"};
    static const char *const kVat[] = {"vat_a", "vat_b", "vat_c", "vat_d", "vat_e"};
    Money brutto;
    for (size_t i = 0; i < 5; ++i) {
        const Money n = rr(x.netto[i]), v = rr(x.vat[i]);
        brutto += n + v;
        kol(r, kNetto[i], kwotaSql(n));
        kol(r, kVat[i], kwotaSql(v));
    }
    // The memo row is a part of the totals, not an addition to them.
    kol(r, "netto_n0", kwotaSql(rr(x.netto_ndo)));
    kol(r, "vat_V0", kwotaSql(rr(x.vat_ndo)));
    kol(r, "wart_br", kwotaSql(przelicz_ ? brutto : sumaNetto(x) + sumaVat(x)));
    if (przelicz_) {
        kol(r, "kurs", kursTekst(w.kurs_rej, w.przelicznik));
        kol(r, "waluta", Tdm::sts(w.kod, 3));
        kol(r, "uwagi_vat", tekstSql(uwagaWaluty(x.uwagi_vat, w, w.kurs_rej, w.data_rej)));
    } else {
        kol(r, "uwagi_vat", tekstSql(x.uwagi_vat));
    }
    kol(r, "tr3str", flaga(x.tr3str));
    kol(r, "art28b", flaga(x.art28b));
    kol(r, "art17ust1", x.pkt8 ? QStringLiteral("'8'") : QStringLiteral("'7'"));
    kol(r, "st", flaga(x.st));
    kol(r, "odl_vat", QString::number(x.odl_vat == 1 || x.odl_vat == 2 ? x.odl_vat : 3));
    kol(r, "termin", dataRejSql(x.termin));
    kol(r, "data_zapl", dataRejSql(x.data_zapl));
    if (war == 2) {
        kol(r, "zd_zdnia", dataRejSql(x.zd_zdnia));
        kol(r, "zd_term", dataRejSql(x.zd_term));
    }
    kol(r, "rd", tekstSql(x.rd));
    kol(r, "aktywnosc", tekstSql(x.maska));
    kol(r, "skasowany", QStringLiteral("'N'"));
    znacznikiWiersza(r, x.znaczniki);
    z.rejestr.push_back(wr);
    return z;
}

// ---- cost correction ----

Zlecenie zlecenie(const KorektaKosztow &x)
{
    Zlecenie z;
    z.ksiega = x.ksiega;
    z.data_kpr = x.data_kpr;
    asql k;
    kol(k, "data_kpr", dataRejSql(x.data_kpr));
    kol(k, "nr_kpr", QString::number(x.ksiega.id_ks));
    kol(k, "coto", QStringLiteral("3"));
    kol(k, "dowod", tekstSql(x.dowod));
    kol(k, "opis", tekstSql(x.opis));
    kol(k, "uwagi", tekstSql(x.uwagi));
    kol(k, "uwagi_pit", tekstSql(x.uwagi_pit));
    kol(k, "komentarz", tekstSql(x.komentarz));
    // A correction takes the cost out, a re-inclusion puts it back.
    kol(k, "k_inne", kwotaSql(x.powtorne ? x.kwota : -x.kwota));
    kol(k, "war_kpr", QString::number(x.id_koryg > 0 ? x.id_koryg : -1));
    kol(k, "skasowany", QStringLiteral("'N'"));
    z.kpr = k;
    return z;
}

QString sql_kosztow_do_korekty()
{
    return QStringLiteral(
        "SELECT k.lp_kpr, k.data_kpr, k.dowod,"
        " CASE WHEN k.data_zapl IS NULL AND k.termin IS NOT NULL AND CURRENT_DATE - k.termin > 30"
        " THEN CAST(CURRENT_DATE - k.termin AS INTEGER) END AS d30,"
        " k.zakup, k.k_uboczny, k.k_inne, k.termin, k.data_zapl,"
        " (SELECT FIRST 1 'Lp.' || x.lp_kpr || ' z ' || LPAD(EXTRACT(DAY FROM x.data_kpr), 2, '0') || '.'"
        "  || LPAD(EXTRACT(MONTH FROM x.data_kpr), 2, '0') || '.' || EXTRACT(YEAR FROM x.data_kpr)"
        "  FROM kpr x WHERE x.war_kpr = k.id AND NOT x.skasowany = 'T' ORDER BY x.id) AS skorygowano,"
        " k.uwagi, k.uwagi_pit, k.firma, k.adres, k.opis, k.id"
        " FROM kpr k WHERE k.nr_kpr = :x_ks AND k.data_kpr >= :x_d1 AND k.data_kpr <= :x_d2"
        " AND NOT k.skasowany = 'T' AND COALESCE(k.war_kpr, 0) = 0"
        " AND (k.k_inne > 0 OR k.k_uboczny > 0 OR k.zakup > 0)"
        " ORDER BY k.data_kpr, k.id");
}

std::vector<WierszKosztu> koszty_do_korekty(db::Connection &f, int ks, TDate d1, TDate d2)
{
    const db::QueryResult q = f.query(sql_kosztow_do_korekty().toStdString(),
                                      db::Params{{"x_ks", ks}, {"x_d1", dbDate(d1)}, {"x_d2", dbDate(d2)}});
    std::vector<WierszKosztu> w;
    for (size_t i = 0; i < q.size(); ++i) {
        auto t = [&](const char *p) {
            const db::Value &v = q.at(i, p);
            return v.isNull() ? QString() : QString::fromStdString(v.toTrimmed());
        };
        auto m = [&](const char *p) {
            const db::Value &v = q.at(i, p);
            return v.isNull() ? Money() : v.toMoney();
        };
        WierszKosztu k;
        k.id = q.at(i, "id").toInt();
        k.lp_kpr = q.at(i, "lp_kpr").isNull() ? 0 : q.at(i, "lp_kpr").toInt();
        k.data_kpr = zWartosci(q.at(i, "data_kpr"));
        k.dowod = t("dowod");
        if (!q.at(i, "d30").isNull())
            k.d30 = q.at(i, "d30").toInt();
        k.zakup = m("zakup");
        k.k_uboczny = m("k_uboczny");
        k.k_inne = m("k_inne");
        k.termin = zWartosci(q.at(i, "termin"));
        k.data_zapl = zWartosci(q.at(i, "data_zapl"));
        k.skorygowano = t("skorygowano");
        k.uwagi = t("uwagi");
        k.uwagi_pit = t("uwagi_pit");
        k.firma = t("firma");
        k.adres = t("adres");
        k.opis = t("opis");
        w.push_back(k);
    }
    return w;
}

QString komentarz_korekty(const WierszKosztu &w)
{
    QString t = w.dowod.trimmed() + QStringLiteral(" z ") + Tdm::formdate(w.data_kpr, QStringLiteral("dd.mm.yyyy"));
    if (!w.termin.isEmpty() && w.termin.toQDate().year() > 2000)
        t += QStringLiteral(" termin ") + Tdm::formdate(w.termin, QStringLiteral("dd.mm.yyyy"));
    return t;
}

} // namespace vimo::ksiega
