/*
 * Stores the asset rows of table sr_trw: saves one from the editor, marks one deleted, and carries
 * a whole year over into the next. Both the save and the yearly copy get their amounts from
 * wylicz, so the stored months follow one rule. The copy turns last year's results into this
 * year's inputs through przeniesienie, then plans them afresh. Each of the three writes runs in
 * its own transaction, and a database error comes back as text in the refekt with ok left unset.
 */
#include "srodki_trwale.h"

#include <bledy_bazy.h>
#include <pokaz_bledu.h>

#include "tdm.h"

#include <vimo/db/db.h>

#include <QDate>
#include <QSet>

#include <algorithm>

namespace vimo::srodki {

// Takes one parameter, the year. A row whose skasowany is NULL is left out too, as the comparison
// is then not true.
const char *const kSqlListy =
    "SELECT data_nab, data_przyj, opis, nr_ewid, klasyfik, nr_fv, wart_pocz, umorz, umorz_1, wsp, "
    "wart_pocz_akt, umorz_akt, stawka, kwota_rok, kwota_mc, data_wycof, data_sprzed, mc1, mc2, mc3, mc4, mc5, "
    "mc6, mc7, mc8, mc9, mc10, mc11, mc12, grupa, nr_klas, id FROM sr_trw WHERE rok=? AND skasowany<>'T'";

namespace {

QString liczba(Money m, int miejsca)
{
    return QString::fromStdString(Tdm::myround(m, static_cast<int8_t>(miejsca)).toString(miejsca));
}

// NULL becomes the empty date, which wylicz reads as not taken into use or not withdrawn; doBazy
// turns it back into NULL.
TDate zBazy(const db::Value &v)
{
    if (v.isNull())
        return TDate();
    return TDate(v.toDate().dayNumber());
}

db::Value doBazy(TDate d)
{
    if (d.dayNumber() < 1)
        return db::Value();
    return db::Date::fromDayNumber(d.dayNumber());
}

// Month m sits at index m - 1 of the plan: mc1 takes k[0], mc12 takes k[11].
void dodajPlan(asql &w, const Plan &p)
{
    Tdm::aadd(w, QStringLiteral("wart_pocz_akt"), Tdm::cts(p.wpzakt));
    Tdm::aadd(w, QStringLiteral("umorz_akt"), Tdm::cts(p.umzakt));
    Tdm::aadd(w, QStringLiteral("kwota_rok"), Tdm::cts(p.kwr));
    Tdm::aadd(w, QStringLiteral("kwota_mc"), Tdm::cts(p.kwm));
    for (int m = 1; m <= 12; ++m)
        Tdm::aadd(w, QStringLiteral("mc") + QString::number(m), Tdm::cts(p.k[static_cast<size_t>(m - 1)]));
}

} // namespace

const std::vector<QString> &grupy()
{
    // Built on the first call and kept, so the reference stays valid. Rows store the text itself:
    // a changed spelling here would not reach rows already saved.
    static const std::vector<QString> g = {
        QStringLiteral("0- Grunty"),           QStringLiteral("1 - Budynki i lokale"),
        QStringLiteral("2 - Obiekty inż."),    QStringLiteral("3 - Kotły"),
        QStringLiteral("4 - Maszyny ogóln."),  QStringLiteral("5 - Maszyny specj."),
        QStringLiteral("6 - Urządzenia techm."), QStringLiteral("7 - środki transp."),
        QStringLiteral("8 - Narzędzia"),       QStringLiteral("9 - Inwentarz żywy"),
        QStringLiteral("* - Inne"),
    };
    return g;
}

TDate dataNowegoSrodka(TDate robocza, int rok, int mc)
{
    if (!robocza.isEmpty() && robocza.toQDate().year() == rok)
        return robocza;
    // Example: table 2023, work date in 2024 and mc 2 give 28 February 2023. The clamp keeps QDate
    // valid, as month 0 would give no day count.
    const int m = std::clamp(mc, 1, 12);
    return TDate::fromYmd(rok, m, QDate(rok, m, 1).daysInMonth());
}

refekt zapisz(Tdm &dm, db::Connection &f, int idk, const SrodekTrwaly &s, int rok)
{
    refekt r;
    // Refused before the transaction opens; exactly 0 and exactly 100 pass.
    if (s.dane.stawka.isNegative() || s.dane.stawka > kNajwyzszaStawka) {
        r.text = QStringLiteral("Stawka amortyzacji spoza zakresu od 0 do 100%");
        return r;
    }
    const Plan p = wylicz(s.dane, rok);
    db::Transaction t(f);
    try {
        asql w;
        int id = idk;
        // A new row's key is drawn inside the same transaction and written as a column; an update
        // leaves the id column alone and finds the row by idk.
        if (id <= 0) {
            id = Tdm::get_id(QStringLiteral("sr_trw"), t);
            Tdm::aadd(w, QStringLiteral("id"), QString::number(id));
        }
        Tdm::aadd(w, QStringLiteral("rok"), QString::number(rok));
        Tdm::aadd(w, QStringLiteral("data_nab"), Tdm::dts(s.data_nab));
        Tdm::aadd(w, QStringLiteral("data_przyj"), Tdm::dts(s.dane.data_przyj));
        Tdm::aadd(w, QStringLiteral("opis"), Tdm::sts(s.opis, 40));
        Tdm::aadd(w, QStringLiteral("nr_ewid"), Tdm::sts(s.nr_ewid, 30));
        Tdm::aadd(w, QStringLiteral("klasyfik"), Tdm::sts(s.klasyfik, 30));
        Tdm::aadd(w, QStringLiteral("nr_fv"), Tdm::sts(s.nr_fv, 30));
        Tdm::aadd(w, QStringLiteral("wart_pocz"), Tdm::cts(s.dane.wart_pocz));
        Tdm::aadd(w, QStringLiteral("umorz"), Tdm::cts(s.dane.umorz));
        Tdm::aadd(w, QStringLiteral("umorz_1"), Tdm::cts(s.dane.umorz_1));
        // The coefficient and the rate keep four and three places, unlike the amounts, which go
        // through cts.
        Tdm::aadd(w, QStringLiteral("wsp"), liczba(s.dane.wsp, 4));
        Tdm::aadd(w, QStringLiteral("stawka"), liczba(s.dane.stawka, 3));
        Tdm::aadd(w, QStringLiteral("data_wycof"), Tdm::dts(s.dane.data_wycof));
        Tdm::aadd(w, QStringLiteral("data_sprzed"), Tdm::dts(s.data_sprzed));
        dodajPlan(w, p);
        Tdm::aadd(w, QStringLiteral("grupa"), Tdm::sts(s.grupa, 30));
        Tdm::aadd(w, QStringLiteral("nr_klas"), QString::number(s.nr_klas));
        // The quotes belong to the value, since aadd is given ready SQL text. Saving a row marked
        // deleted makes it live again.
        Tdm::aadd(w, QStringLiteral("skasowany"), QStringLiteral("'N'"));
        Tdm::aadd(w, QStringLiteral("kto"), Tdm::sts(login_operatora, 5));
        Tdm::aadd(w, QStringLiteral("kiedy"), dm.teraz());
        const refekt z = idk <= 0 ? dm.insert(t, QStringLiteral("sr_trw"), w)
                                  : dm.update(t, idk, QStringLiteral("sr_trw"), w);
        // insert and update report failure by value; throwing skips the commit and brings the text
        // to the handler below.
        if (!z.ok)
            throw std::runtime_error(wNawiasach(z.text).toStdString());
        t.commit();
        r.ok = true;
        r.id = id;
    } catch (const db::DbError &e) {
        r.text = tekstBleduBazy(e);
    } catch (const std::exception &e) {
        r.text = tekstBledu(e);
    }
    return r;
}

// The row drops out of kSqlListy, but przepisz still copies it, mark included.
refekt usun(Tdm &dm, db::Connection &f, int id)
{
    refekt r;
    (void)dm;
    try {
        // The server's clock, read by the statement itself.
        db::Transaction t(f);
        t.execute("UPDATE sr_trw SET skasowany='T', kto=?, kiedy=CURRENT_TIMESTAMP WHERE id=?",
                  {login_operatora.trimmed().left(5).toStdString(), id});
        t.commit();
        r.ok = true;
        r.id = id;
    } catch (const db::DbError &e) {
        r.text = tekstBleduBazy(e);
    }
    return r;
}

Przeniesienie przeniesienie(Money wart_pocz_akt, Money umorz_akt, Money kwota_rok, Money umorz_1)
{
    // The one-off depreciation is copied beside the carried one and the
    // plan adds the two again.
    Przeniesienie p;
    p.wart_pocz = wart_pocz_akt;
    // Example: value 10000, umorz_akt 3000, kwota_rok 2000, umorz_1 500. All depreciation is 5000,
    // so umorz becomes 4500; the plan adds the 500 back and has 5000 left to write off.
    p.umorz_akt = umorz_akt + kwota_rok;
    p.umorz = p.umorz_akt - umorz_1;
    return p;
}

refekt przepisz(Tdm &dm, db::Connection &f, int rok, int *pominiete)
{
    refekt r;
    if (pominiete)
        *pominiete = 0;
    try {
        db::Transaction t(f);
        const db::QueryResult stare = t.query(
            "SELECT id, data_nab, data_przyj, opis, nr_ewid, klasyfik, nr_fv, umorz_1, wart_pocz_akt, umorz_akt, "
            "stawka, kwota_rok, data_wycof, data_sprzed, grupa, nr_klas, skasowany, notes FROM sr_trw WHERE rok=? "
            "ORDER BY id",
            {rok - 1});
        if (stare.empty()) {
            r.ok = true;
            return r;
        }
        // An asset already in the work year is not copied again: a second
        // copy would post its depreciation twice. A row copied is linked to
        // the row it came from, whatever is edited in it since; a row
        // copied before the link was kept is known by its inventory number,
        // description and date of taking into use.
        auto klucz = [](const db::QueryResult &q, size_t i) {
            // The separator keeps fields apart, so number "1" with description "2x" differs from
            // "12" with "x". A missing date adds nothing to the key.
            const db::Value &d = q.at(i, "data_przyj");
            return QString::fromStdString(q.at(i, "nr_ewid").toTrimmed()) + QChar(1)
                   + QString::fromStdString(q.at(i, "opis").toTrimmed()) + QChar(1)
                   + (d.isNull() ? QString() : QString::number(zBazy(d).dayNumber()));
        };
        // Deleted rows are read too, so a copy marked deleted still stops its source from being
        // copied again.
        const db::QueryResult obecne =
            t.query("SELECT nr_ewid, opis, data_przyj, id_poprz FROM sr_trw WHERE rok=?", {rok});
        QSet<QString> sa;
        QSet<int64_t> skopiowane;
        for (size_t i = 0; i < obecne.size(); ++i) {
            // A row the editor made holds 0: it was copied from none.
            const db::Value &z = obecne.at(i, "id_poprz");
            // Linked rows are known by their source's id alone and stay out of the key set. Two of
            // last year's assets with the same key are therefore both copied, unless an unlinked
            // row holds that key.
            if (z.isNull() || z.toInt64() <= 0)
                sa.insert(klucz(obecne, i));
            else
                skopiowane.insert(z.toInt64());
        }
        // Taken once, so all rows of one run carry the same time.
        const QDateTime teraz = QDateTime::currentDateTime();
        const db::Timestamp kiedy = db::Timestamp::fromDays(TDateTime::fromQDateTime(teraz).toDays());
        int przepisane = 0;
        for (size_t i = 0; i < stare.size(); ++i) {
            auto v = [&](const char *k) -> const db::Value & { return stare.at(i, k); };
            if (skopiowane.contains(v("id").toInt64()) || sa.contains(klucz(stare, i))) {
                if (pominiete)
                    ++*pominiete;
                continue;
            }
            ++przepisane;
            const Przeniesienie pr = przeniesienie(v("wart_pocz_akt").toMoney(), v("umorz_akt").toMoney(),
                                                   v("kwota_rok").toMoney(), v("umorz_1").toMoney());
            DanePlanu d;
            d.wart_pocz = pr.wart_pocz;
            d.umorz = pr.umorz;
            d.umorz_1 = v("umorz_1").toMoney();
            // The carried amounts are already revalued; last year's coefficient would revalue them
            // a second time.
            d.wsp = Money::fromUnits(1);
            d.stawka = v("stawka").toMoney();
            d.data_przyj = zBazy(v("data_przyj"));
            d.data_wycof = zBazy(v("data_wycof"));
            // Example: value 10000, 9500 written off, rate 20. The full month is 166.67, so
            // January and February take 166.67, March the remaining 166.66, later months nothing:
            // 500 in all.
            const Plan p = wylicz(d, rok);
            const int id = Tdm::get_id(QStringLiteral("sr_trw"), t);
            // Values are bound by position: these 19, the twelve months, then six more must keep
            // the order of the INSERT's column list.
            db::Params par{id, rok, doBazy(zBazy(v("data_nab"))), doBazy(d.data_przyj), v("opis"), v("nr_ewid"),
                           v("klasyfik"), v("nr_fv"), d.wart_pocz, d.umorz, d.umorz_1, Money::fromUnits(1),
                           p.wpzakt, p.umzakt, d.stawka, p.kwr, p.kwm, doBazy(d.data_wycof),
                           doBazy(zBazy(v("data_sprzed")))};
            for (const Money &k : p.k)
                par.add(k);
            par.add(v("grupa"));
            par.add(v("nr_klas"));
            par.add(0);
            par.add(v("skasowany"));
            par.add(login_operatora.trimmed().left(5).toStdString());
            par.add(kiedy);
            t.execute("INSERT INTO sr_trw (id, rok, data_nab, data_przyj, opis, nr_ewid, klasyfik, nr_fv, "
                      "wart_pocz, umorz, umorz_1, wsp, wart_pocz_akt, umorz_akt, stawka, kwota_rok, kwota_mc, "
                      "data_wycof, data_sprzed, mc1, mc2, mc3, mc4, mc5, mc6, mc7, mc8, mc9, mc10, mc11, mc12, "
                      "grupa, nr_klas, lp_migr, skasowany, kto, kiedy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                      "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      par);
            // This link lets a repeated run skip the source row, and lets the posting find a month
            // already booked through another year's copy.
            t.execute("UPDATE sr_trw SET id_poprz=? WHERE id=?", {v("id"), id});
            if (!v("notes").isNull())
                t.execute("UPDATE sr_trw SET notes=? WHERE id=?", {v("notes"), id});
        }
        // One commit for the whole year: a failure at any row leaves none copied, though pominiete
        // may already hold a count.
        t.commit();
        r.ok = true;
        // Here id carries the number of rows copied, not a key.
        r.id = przepisane;
    } catch (const db::DbError &e) {
        r.text = tekstBleduBazy(e);
    } catch (const std::exception &e) {
        r.text = tekstBledu(e);
    }
    (void)dm;
    return r;
}

} // namespace vimo::srodki
