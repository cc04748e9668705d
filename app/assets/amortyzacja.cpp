#include "amortyzacja.h"

#include "tdm.h"

#include <vimo/db/db.h>

#include <QSet>

#include <vector>

namespace vimo::srodki {

namespace {

// The rows of one asset across the years' tables: the row, those it was
// copied from year by year, and those copied from it. A chain no longer
// than the rows it holds (a link made by hand into a loop ends it).
std::vector<int64_t> wierszeSrodka(db::Transaction &t, int64_t id)
{
    std::vector<int64_t> wiersze{id};
    QSet<int64_t> znane{id};
    for (size_t i = 0; i < wiersze.size(); ++i) {
        const db::Value poprz = t.queryValue("SELECT id_poprz FROM sr_trw WHERE id=?", {wiersze[i]});
        std::vector<int64_t> sasiedzi;
        // The editor's new row holds 0 there: no row it was copied from.
        if (!poprz.isNull() && poprz.toInt64() > 0)
            sasiedzi.push_back(poprz.toInt64());
        for (const auto &w : t.query("SELECT id FROM sr_trw WHERE id_poprz=?", {wiersze[i]}).rows)
            sasiedzi.push_back(w[0].toInt64());
        for (int64_t s : sasiedzi)
            if (!znane.contains(s)) {
                znane.insert(s);
                wiersze.push_back(s);
            }
    }
    return wiersze;
}

} // namespace

rdo_zaksiegowania do_zaksiegowania(int rok, int mc, int mind, Money kwota)
{
    rdo_zaksiegowania d;
    d.data = TDate::fromYmd(rok, mc, QDate(rok, mc, 1).daysInMonth());
    d.mind = mind;
    d.kwota = kwota;
    d.nr = QStringLiteral("DW-st/") + QStringLiteral("%1").arg(mc, 2, 10, QLatin1Char('0'));
    d.opis = QStringLiteral("Amortyzacja");
    return d;
}

Money suma(const std::vector<OdpisSrodka> &odpisy)
{
    Money s;
    for (const OdpisSrodka &o : odpisy)
        s += o.kwota;
    return s;
}

ksiega::Wynik zaksieguj(Tdm &dm, db::Connection &f, const raktywna_ksiega &ks, int rok, int mc, int dzien,
                        const rdo_zaksiegowania &d, const std::vector<OdpisSrodka> &odpisy)
{
    (void)dm;
    const TDate data = TDate::fromYmd(rok, mc, dzien);
    asql k;
    Tdm::aadd(k, QStringLiteral("data_kpr"), Tdm::dts(data));
    Tdm::aadd(k, QStringLiteral("nr_kpr"), QString::number(ks.id_ks));
    Tdm::aadd(k, QStringLiteral("coto"), QStringLiteral("3"));
    Tdm::aadd(k, QStringLiteral("dowod"), Tdm::sts(d.nr, 30));
    Tdm::aadd(k, QStringLiteral("firma"), Tdm::sts(QString()));
    Tdm::aadd(k, QStringLiteral("adres"), Tdm::sts(QString()));
    Tdm::aadd(k, QStringLiteral("opis"), Tdm::sts(d.opis, 30));
    Tdm::aadd(k, QStringLiteral("k_wynagr"), Tdm::cts(Money()));
    Tdm::aadd(k, QStringLiteral("k_inne"), Tdm::cts(d.kwota));
    Tdm::aadd(k, QStringLiteral("pusta"), Tdm::cts(Money()));
    Tdm::aadd(k, QStringLiteral("uwagi_pit"), Tdm::sts(QString()));
    Tdm::aadd(k, QStringLiteral("uwagi"), Tdm::sts(d.uwagi, 30));
    Tdm::aadd(k, QStringLiteral("termin"), Tdm::dts(data));
    Tdm::aadd(k, QStringLiteral("data_zapl"), Tdm::dts(data));
    Tdm::aadd(k, QStringLiteral("skasowany"), QStringLiteral("'N'"));

    ksiega::Zlecenie z;
    z.kpr = k;
    z.ksiega = ks;
    z.data_kpr = data;
    z.w_transakcji = [&odpisy, rok, mc](db::Transaction &t, int id_kpr) -> QString {
        for (const OdpisSrodka &o : odpisy) {
            if (o.kwota.isZero())
                continue;
            // The asset's month as posted through any year's table: a row of
            // its chain of yearly copies, or an unlinked row of another year
            // with the same identity (copied before the link was kept).
            const std::vector<int64_t> lancuch = wierszeSrodka(t, o.id);
            std::string sql = "SELECT FIRST 1 k.dowod FROM sr_trw_ksieg s JOIN kpr k ON k.id=s.id_kpr "
                              "JOIN sr_trw a ON a.id=s.id_sr_trw JOIN sr_trw b ON b.id=? "
                              "WHERE s.rok=? AND s.mc=? AND k.skasowany<>'T' AND (a.id IN (";
            db::Params p{o.id, rok, mc};
            for (size_t i = 0; i < lancuch.size(); ++i) {
                sql += i ? ", ?" : "?";
                p.add(lancuch[i]);
            }
            sql += ") OR (a.rok<>b.rok AND a.nr_ewid IS NOT DISTINCT FROM b.nr_ewid AND a.opis IS NOT DISTINCT FROM b.opis "
                   "AND a.data_przyj IS NOT DISTINCT FROM b.data_przyj))";
            const db::Value juz = t.queryValue(sql, p);
            if (!juz.isNull())
                return QStringLiteral("Amortyzacja środka \"") + o.opis.trimmed()
                       + QStringLiteral("\" za ten miesiąc jest już zaksięgowana (dowód ")
                       + QString::fromStdString(juz.toTrimmed()) + QStringLiteral(").");
        }
        // A table plans its own year only: its row says nothing of a month
        // of another.
        for (const OdpisSrodka &o : odpisy) {
            const db::Value rokTabeli = t.queryValue("SELECT rok FROM sr_trw WHERE id=?", {o.id});
            if (!rokTabeli.isNull() && rokTabeli.toInt() != rok)
                return QStringLiteral("Amortyzacji środka \"") + o.opis.trimmed() + QStringLiteral("\" za ")
                       + QStringLiteral("%1.%2").arg(mc, 2, 10, QLatin1Char('0')).arg(rok)
                       + QStringLiteral(" nie księguje się z tabeli ") + QString::number(rokTabeli.toInt())
                       + QStringLiteral(" roku.");
        }
        for (const OdpisSrodka &o : odpisy) {
            if (o.kwota.isZero())
                continue;
            const int64_t id = t.nextId("SR_TRW_KSIEG_ID_GEN");
            t.execute("INSERT INTO sr_trw_ksieg (id, id_sr_trw, rok, mc, id_kpr) VALUES (?, ?, ?, ?, ?)",
                      {id, o.id, rok, mc, id_kpr});
        }
        return QString();
    };
    return ksiega::ksieguj(dm, f, z);
}

} // namespace vimo::srodki
