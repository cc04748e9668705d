/*
 * Stores tax offices in the table urz_sk and shapes a picked one for the caller. Each write runs
 * in its own transaction, and a caught exception comes back as text in refekt, with ok false. Rows
 * are not removed: deleting sets a mark.
 */
#include "urzedy_skarbowe.h"

#include <bledy_bazy.h>
#include <tdm.h>

#include <vimo/db/db.h>

namespace vimo::kartoteki::urzedy {

namespace {

db::Value tekstUrzedu(const QString &s)
{
    return db::Value(s.trimmed().toStdString());
}

} // namespace

// jest follows from the id alone: an id of 0, as from an empty list, gives no pick.
rurz_sk wskazanie(int id, int nr_ident, const QString &nazwa, const QString &adres, const QString &konto,
                  const QString &konto_pit)
{
    rurz_sk u;
    u.jest = id > 0;
    u.ident = nr_ident;
    u.nazwa = nazwa.trimmed();
    u.adres = adres.trimmed();
    u.konto = konto.trimmed();
    u.konto_pit = konto_pit.trimmed();
    return u;
}

// An empty string means the save may go ahead; a name of spaces alone counts as empty.
QString odmowaZapisu(const DaneUrzedu &d)
{
    return d.nazwa.trimmed().isEmpty() ? QStringLiteral("Pole \"NAZWA\" nie może być puste") : QString();
}

refekt zapisz(db::Connection &m, const DaneUrzedu &d, const QString &login)
{
    refekt r;
    try {
        db::Transaction t(m);
        int id = d.idp;
        db::Params p{{"x_ident", d.ident},
                     {"x_nazwa", tekstUrzedu(d.nazwa)},
                     {"x_adres", tekstUrzedu(d.adres)},
                     {"x_konto", tekstUrzedu(d.konto)},
                     {"x_konto_pit", tekstUrzedu(d.konto_pit)},
                     {"x_kto", tekstUrzedu(login)}};
        if (id < 0) {
            // The new id is drawn inside the same transaction as the insert.
            id = Tdm::get_id(QStringLiteral("urz_sk"), t);
            p.add("x_id", id);
            t.execute("INSERT INTO urz_sk (id, nr_ident, nazwa, adres, konto, konto_pit, skasowany, kto, kiedy) "
                      "VALUES (:x_id, :x_ident, :x_nazwa, :x_adres, :x_konto, :x_konto_pit, 'N', :x_kto, "
                      "CURRENT_TIMESTAMP)",
                      p);
        } else {
            p.add("x_id", id);
            // Also sets skasowany to 'N', so saving a row marked as deleted brings it back.
            t.execute("UPDATE urz_sk SET nr_ident=:x_ident, nazwa=:x_nazwa, adres=:x_adres, konto=:x_konto, "
                      "konto_pit=:x_konto_pit, skasowany='N', kto=:x_kto, kiedy=CURRENT_TIMESTAMP WHERE id=:x_id",
                      p);
        }
        t.commit();
        // Reached only when the commit has not thrown.
        r.ok = true;
        r.id = id;
    } catch (const std::exception &e) {
        r.ok = false;
        r.text = tekstBledu(e);
    }
    return r;
}

// Marks the row with 'T' and keeps it, with the login and time of the deletion.
refekt usun(db::Connection &m, int id, const QString &login)
{
    refekt r;
    try {
        db::Transaction t(m);
        t.execute("UPDATE urz_sk SET skasowany='T', kto=:x_kto, kiedy=CURRENT_TIMESTAMP WHERE id=:x_id",
                  db::Params{{"x_kto", tekstUrzedu(login)}, {"x_id", id}});
        t.commit();
        r.ok = true;
        r.id = id;
    } catch (const std::exception &e) {
        r.ok = false;
        r.text = tekstBledu(e);
    }
    return r;
}

} // namespace vimo::kartoteki::urzedy
