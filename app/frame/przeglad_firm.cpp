/*
 * Supplies the data behind the overviews across firms. firmy_do_wyboru lists the firms from the
 * main database, and a text with one character per firm id carries the operator's ticks from one
 * opening of the chooser to the next: wybranaWZapisie reads it, zapisWyboru updates it.
 * liczba_ksiegowan then opens a chosen firm's own database on a local connection and counts its
 * postings, turning errors into a result the list can show.
 */
#include "przeglad_firm.h"

#include <bledy_bazy.h>

#include "tdm.h"

#include <vimo/db/db.h>

namespace vimo::rama {

namespace {

db::Date dzien(int rok, int mc, int d)
{
    return db::Date{rok, mc, d};
}

int policz(db::Connection &f, const char *sql, int rok, int od_mc, int do_mc)
{
    // The last day is found by stepping back from the next month's first, which copes with leap
    // years and December: February 2024 ends on the 29th. Both ends of the range count.
    const QDate koniec = QDate(rok, do_mc, 1).addMonths(1).addDays(-1);
    return int(f.queryValue(sql, db::Params{{"x_od", dzien(rok, od_mc, 1)},
                                            {"x_do", dzien(rok, do_mc, koniec.day())}})
                   .toInt64());
}

} // namespace

std::vector<rident_frm> firmy_do_wyboru(db::Connection &m)
{
    std::vector<rident_frm> w;
    // An empty flag counts as "N", so firms whose flags were never set are still listed.
    const db::QueryResult r = m.query("SELECT id, nazwa, nip FROM firmy_qx WHERE COALESCE(skasowana,'N')<>'T'"
                                      " AND COALESCE(ukryta,'N')<>'T' ORDER BY id");
    for (size_t i = 0; i < r.size(); ++i)
        w.push_back(rident_frm{r.at(i, "id").toInt(), QString::fromStdString(r.at(i, "nazwa").toString()).trimmed(),
                               QString::fromStdString(r.at(i, "nip").toString()).trimmed()});
    return w;
}

QString kluczWyboruFirm(const QString &login)
{
    return login.trimmed() + QStringLiteral("_LF1");
}

bool wybranaWZapisie(const QString &zapis, int id)
{
    // Ids start at 1 and positions at 0. With the text "  X" firm 3 is not chosen, while firm 4,
    // past the end, is.
    return id < 1 || id > zapis.size() || zapis.at(id - 1) != u'X';
}

QString zapisWyboru(QString zapis, const std::vector<std::pair<int, bool>> &firmy)
{
    for (const auto &[id, wybrana] : firmy) {
        if (id < 1 || id > kMaksZapisuWyboru)
            continue;
        // The text must reach the position before it is written. From "X", with firm 1 ticked and
        // firm 3 not, it grows to "X  " and ends as "  X".
        if (zapis.size() < id)
            zapis = zapis.leftJustified(id, u' ');
        zapis[id - 1] = wybrana ? u' ' : u'X';
    }
    // Also shortens a text that came in longer than the setting can hold.
    return zapis.left(kMaksZapisuWyboru);
}

Tile_ks liczba_ksiegowan(const rdanebazy &dane, const rident_frm &firma, int rok, int mc)
{
    Tile_ks t;
    t.ident_frm = firma;
    // The engine's lines on one line of the list: the first alone rarely
    // says which table or file failed.
    const auto blad = [&t](const std::exception &e) {
        t.daneok = false;
        t.ident_frm.logo = QStringLiteral("Błąd odczytu bazy firmy: ") + tekstBledu(e).simplified();
    };
    db::Connection f;
    try {
        // The parameters are those of the main database; only the path is exchanged for the
        // firm's.
        db::ConnectParams p = Tdm::parametry_bazy(dane, "UTF8");
        p.database = Tdm::sciezka_bazy_firmy(dane.baza, firma.id).toStdString();
        f.open(p);
    } catch (const std::exception &e) {
        // Left without a reason, a firm whose database is gone would read
        // as one that posted nothing.
        blad(e);
        return t;
    }
    t.daneok = true;
    try {
        // Settings are stored from a year onwards, so the newest row not later than the asked year
        // applies. With no row or an empty value the firm is counted by the book, not the lump-sum
        // register.
        const db::Value ryczalt =
            f.queryValue("SELECT FIRST 1 ryczalt FROM firma WHERE od_r<=:x_rok ORDER BY od_r DESC",
                         db::Params{{"x_rok", rok}});
        const bool rycz = !ryczalt.isNull() && QString::fromStdString(ryczalt.toString()).trimmed().startsWith(u'T');
        const char *ksiega = rycz ? "SELECT COUNT(*) FROM rycz WHERE data_rycz BETWEEN :x_od AND :x_do"
                                    " AND COALESCE(skasowany,'N')<>'T'"
                                  : "SELECT COUNT(*) FROM kpr WHERE data_kpr BETWEEN :x_od AND :x_do"
                                    " AND COALESCE(skasowany,'N')<>'T'";
        const char *rejestr = "SELECT COUNT(*) FROM rej WHERE war_rej=0 AND data_rej BETWEEN :x_od AND :x_do"
                              " AND COALESCE(skasowany,'N')<>'T'";
        // One query serves both ranges: for May, first 1 to 31 May, then 1 January to 31 May. The
        // order decides what survives an error, since a failure in the register leaves both book
        // counts in place.
        t.w_kpr = policz(f, ksiega, rok, mc, mc);
        t.w_kprs = policz(f, ksiega, rok, 1, mc);
        t.w_rej = policz(f, rejestr, rok, mc, mc);
        t.w_rejs = policz(f, rejestr, rok, 1, mc);
    } catch (const std::exception &e) {
        // What was counted before the error stays; the list shows zeros.
        blad(e);
    }
    return t;
}

} // namespace vimo::rama
