/*
 * Reads and writes equipment items in the table wyposaz: the list query, the insert or update of
 * one item and its marking as deleted. Each write has its own transaction, and database errors
 * come back as text in the refekt, so the forms need only test ok.
 */
#include "wyposazenie.h"

#include <bledy_bazy.h>
#include <pokaz_bledu.h>

#include "tdm.h"

#include <vimo/db/db.h>

#include <stdexcept>

namespace vimo::srodki::wyposazenie {

// Items marked as deleted stay in the table and are left out here. The id in the order gives items
// of the same day a fixed sequence.
const char *const kSqlListy = "SELECT nr, data_nab, faktura, nazwa, cena, poz_qx, nr_ewid, data_likw, przyczyna, id "
                              "FROM wyposaz WHERE NOT skasowany='T' ORDER BY data_nab, id";

refekt zapisz(Tdm &dm, db::Connection &f, int idk, const Skladnik &s)
{
    refekt r;
    try {
        db::Transaction t(f);
        asql w;
        int id = idk;
        // The key is drawn before the insert, in the same transaction, so it can be returned to
        // the caller. An update does not write the id column.
        if (id <= 0) {
            id = Tdm::get_id(QStringLiteral("wyposaz"), t);
            Tdm::aadd(w, QStringLiteral("id"), QString::number(id));
        }
        Tdm::aadd(w, QStringLiteral("nr"), QStringLiteral("0"));
        Tdm::aadd(w, QStringLiteral("data_nab"), Tdm::dts(s.data_nab));
        Tdm::aadd(w, QStringLiteral("faktura"), Tdm::sts(s.faktura, 30));
        Tdm::aadd(w, QStringLiteral("nazwa"), Tdm::sts(s.nazwa, 40));
        Tdm::aadd(w, QStringLiteral("cena"), Tdm::cts(s.cena));
        Tdm::aadd(w, QStringLiteral("poz_qx"), Tdm::sts(s.poz_qx, 10));
        Tdm::aadd(w, QStringLiteral("nr_ewid"), Tdm::sts(s.nr_ewid, 20));
        Tdm::aadd(w, QStringLiteral("data_likw"), Tdm::dts(s.data_likw));
        Tdm::aadd(w, QStringLiteral("przyczyna"), Tdm::sts(s.przyczyna, 40));
        // Written on an update too, so saving a row also clears its deletion mark.
        Tdm::aadd(w, QStringLiteral("skasowany"), QStringLiteral("'N'"));
        Tdm::aadd(w, QStringLiteral("kto"), Tdm::sts(login_operatora, 5));
        Tdm::aadd(w, QStringLiteral("kiedy"), dm.teraz());
        const refekt z = idk <= 0 ? dm.insert(t, QStringLiteral("wyposaz"), w)
                                  : dm.update(t, idk, QStringLiteral("wyposaz"), w);
        // A refused write becomes an exception, which skips the commit and leaves through the
        // handlers below.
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

refekt usun(db::Connection &f, int id)
{
    refekt r;
    try {
        db::Transaction t(f);
        t.execute("UPDATE wyposaz SET skasowany='T', kto=?, kiedy=CURRENT_TIMESTAMP WHERE id=?",
                  {login_operatora.trimmed().left(5).toStdString(), id});
        t.commit();
        r.ok = true;
        r.id = id;
    } catch (const db::DbError &e) {
        r.text = tekstBleduBazy(e);
    }
    return r;
}

} // namespace vimo::srodki::wyposazenie
