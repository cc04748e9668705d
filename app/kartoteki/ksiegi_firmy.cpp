/*
 * Keeps the firm's books in table ksiegi and their base numbers, one row per book and year, in
 * ksiegi_nb. zapisz writes both and, when the base number of an existing book changed, renumbers
 * that year's entries in the same transaction, so the entry numbers and the base number change
 * together. przenumeruj_ksiege can also be called alone through the overload that opens its own
 * transaction. usun only sets the skasowany mark, which is why the queries here that list, count
 * or renumber skip rows marked 'T'.
 */
#include "ksiegi_firmy.h"

#include <bledy_bazy.h>
#include <tdm.h>

#include <vimo/db/db.h>

#include <stdexcept>

namespace vimo::kartoteki::ksiegi_firmy {

namespace {

// od_roku and do_roku are bound as text, unlike the year of ksiegi_nb, which zapisz binds as a
// number.
std::string rokKsiegi(int rok)
{
    return std::to_string(rok);
}

} // namespace

QString sqlListy()
{
    // The year belongs in the join condition: in WHERE it would drop every book that has no base
    // number for that year. Such a book is listed with a null nr_bazowy instead.
    return QStringLiteral(
        "SELECT k.nazwa, k.id, k.od_roku, k.do_roku, nb.nr_bazowy FROM ksiegi k "
        "LEFT JOIN ksiegi_nb nb ON nb.id_ks=k.id AND nb.rok=:x_rok "
        "WHERE k.skasowany IS NULL OR NOT k.skasowany='T' ORDER BY k.id");
}

db::Params parametryListy(int rok)
{
    return db::Params{{"x_rok", rok}};
}

void przenumeruj_ksiege(db::Transaction &t, int idKsiegi, int rok, int nr_bazowy, bool zasadyOgolne)
{
    // BETWEEN takes in both ends, so entries of 1 January and of 31 December are renumbered too.
    const db::Params p{{"x_ks", idKsiegi},
                       {"x_d1", db::Date{rok, 1, 1}},
                       {"x_d2", db::Date{rok, 12, 31}}};
    // A table name cannot be a parameter, so the kind of firm picks a whole statement. Both
    // variants use the same placeholders and can share p.
    const char *wybor = zasadyOgolne
        ? "SELECT id FROM kpr WHERE nr_kpr=:x_ks AND data_kpr BETWEEN :x_d1 AND :x_d2 "
          "AND (skasowany IS NULL OR NOT skasowany='T') ORDER BY data_kpr, id"
        : "SELECT id FROM rycz WHERE nr_rycz=:x_ks AND data_rycz BETWEEN :x_d1 AND :x_d2 "
          "AND (skasowany IS NULL OR NOT skasowany='T') ORDER BY data_rycz, id";
    const char *zmiana = zasadyOgolne ? "UPDATE kpr SET lp_kpr=:x_lp WHERE id=:x_id"
                                      : "UPDATE rycz SET lp_rycz=:x_lp WHERE id=:x_id";
    const db::QueryResult r = t.query(wybor, p);
    // The base number is the last one already taken: the counter grows before it is written, so
    // base 100 numbers the first entry 101.
    int lp = nr_bazowy;
    for (size_t i = 0; i < r.size(); ++i)
        t.execute(zmiana, db::Params{{"x_lp", ++lp}, {"x_id", r.at(i, "id").toInt()}});
}

refekt przenumeruj_ksiege(db::Connection &f, int idKsiegi, int rok, int nr_bazowy, bool zasadyOgolne)
{
    refekt r;
    try {
        db::Transaction t(f);
        przenumeruj_ksiege(t, idKsiegi, rok, nr_bazowy, zasadyOgolne);
        t.commit();
        r.ok = true;
    } catch (const std::exception &e) {
        r.ok = false;
        r.text = tekstBledu(e);
    }
    return r;
}

QString odmowaZapisu(const Ksiega &k)
{
    return k.nazwa.trimmed().isEmpty() ? QStringLiteral("Nazwa księgi nie może być pusta") : QString();
}

// The caller asks odmowaZapisu first, as a blank name is not refused here. The book's row is
// written before its base number, because a new book's key is needed for id_ks.
refekt zapisz(db::Connection &f, const Ksiega &k, int rok, bool zasadyOgolne, const QString &login)
{
    refekt r;
    try {
        db::Transaction t(f);
        int id = k.iksi;
        db::Params p{{"x_nazwa", k.nazwa.trimmed().toStdString()},
                     {"x_od", rokKsiegi(k.od_roku)},
                     {"x_do", rokKsiegi(k.do_roku)},
                     {"x_kto", login.trimmed().toStdString()}};
        if (id > 0) {
            p.add("x_id", id);
            t.execute("UPDATE ksiegi SET nazwa=:x_nazwa, od_roku=:x_od, do_roku=:x_do, kto=:x_kto, "
                      "kiedy=CURRENT_TIMESTAMP WHERE id=:x_id",
                      p);
        } else {
            id = Tdm::get_id(QStringLiteral("ksiegi"), t);
            p.add("x_id", id);
            t.execute("INSERT INTO ksiegi (id, nazwa, od_roku, do_roku, kto, kiedy, skasowany) "
                      "VALUES (:x_id, :x_nazwa, :x_od, :x_do, :x_kto, CURRENT_TIMESTAMP, 'N')",
                      p);
        }
        // An unchanged number is not written back, so a value stored by another station during the
        // edit is kept unless this user changed it too.
        const bool zmieniony = k.iksi <= 0 || k.nr_bazowy != k.old_nr_baz;
        const db::QueryResult nb = t.query("SELECT id FROM ksiegi_nb WHERE id_ks=:x_ks AND rok=:x_rok",
                                           db::Params{{"x_ks", id}, {"x_rok", rok}});
        // The row is added even when the number did not change, so after a save the book has a
        // base number for this year, be it 0.
        if (nb.empty())
            t.execute("INSERT INTO ksiegi_nb (id, id_ks, rok, nr_bazowy) VALUES (:x_id, :x_ks, :x_rok, :x_nr)",
                      db::Params{{"x_id", Tdm::get_id(QStringLiteral("ksiegi_nb"), t)},
                                 {"x_ks", id},
                                 {"x_rok", rok},
                                 {"x_nr", k.nr_bazowy}});
        else if (zmieniony)
            t.execute("UPDATE ksiegi_nb SET nr_bazowy=:x_nr WHERE id=:x_id",
                      db::Params{{"x_nr", k.nr_bazowy}, {"x_id", nb.at(0, "id").toInt()}});
        // A new book has just received its key and has no entries to renumber.
        if (k.iksi > 0 && k.nr_bazowy != k.old_nr_baz) {
            // The rethrown text leaves through the outer handler without a commit, so the book's
            // new name and base number are given up together with the renumbering.
            try {
                przenumeruj_ksiege(t, id, rok, k.nr_bazowy, zasadyOgolne);
            } catch (const std::exception &e) {
                // The engine's failure in Polish, as the caller's box tells every other.
                throw std::runtime_error("Błąd przenumerowania: [" + tekstBledu(e).toStdString() + "]");
            }
        }
        t.commit();
        r.ok = true;
        r.id = id;
    } catch (const std::exception &e) {
        r.ok = false;
        r.text = tekstBledu(e);
    }
    return r;
}

refekt usun(db::Connection &f, int idKsiegi, const QString &login)
{
    refekt r;
    try {
        db::Transaction t(f);
        // Counted in the transaction that sets the mark. With one book left the function returns
        // before any write, and id -1 tells this refusal from a database failure, where id is not
        // set.
        const int ile = t.queryValue("SELECT COUNT(*) FROM ksiegi WHERE skasowany IS NULL OR NOT skasowany='T'").toInt();
        if (ile <= 1) {
            r.ok = false;
            r.id = -1;
            r.text = QStringLiteral("Nie można usunąć jedynej księgi");
            return r;
        }
        t.execute("UPDATE ksiegi SET skasowany='T', kto=:x_kto, kiedy=CURRENT_TIMESTAMP WHERE id=:x_id",
                  db::Params{{"x_kto", login.trimmed().toStdString()}, {"x_id", idKsiegi}});
        t.commit();
        r.ok = true;
    } catch (const std::exception &e) {
        r.ok = false;
        r.text = tekstBledu(e);
    }
    return r;
}

} // namespace vimo::kartoteki::ksiegi_firmy
