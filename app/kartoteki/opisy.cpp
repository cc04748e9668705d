/*
 * Keeps the standard descriptions in table opisy, each either common to all firms (firma 0) or
 * tied to one. The five ticks of an Opis are stored as a string of letters, with dotyczy and
 * zDotyczy converting between the two forms. zapisz does not check its input, so the caller asks
 * odmowaZapisu first and shows the text it returns.
 */
#include "opisy.h"

#include <bledy_bazy.h>
#include <tdm.h>

#include <vimo/db/db.h>

namespace vimo::kartoteki::opisy {

QString dotyczy(const std::array<bool, 5> &zaznaczone)
{
    QString w;
    for (size_t i = 0; i < kLitery.size(); ++i)
        if (zaznaczone[i])
            w += QChar(kLitery[i]);
    return w;
}

// Looks for each letter anywhere in the text, so the order of the letters, padding and unknown
// characters do not matter: "SK   " ticks the first and third kind.
std::array<bool, 5> zDotyczy(const QString &tekst)
{
    std::array<bool, 5> w{};
    for (size_t i = 0; i < kLitery.size(); ++i)
        w[i] = tekst.contains(QChar(kLitery[i]));
    return w;
}

QString odmowaZapisu(const Opis &o)
{
    if (o.opis.trimmed().isEmpty())
        return QStringLiteral("Opis nie może być pusty");
    // Tests the very string that zapisz would store.
    if (dotyczy(o.dotyczy).isEmpty())
        return QStringLiteral("Opis nie dotyczy żadnego zdarzenia");
    return QString();
}

QString tytul(int idFirmy)
{
    QString t = QStringLiteral("Opisy zdarzeń gosp. (Ogólne");
    if (idFirmy == 0)
        return t + u')';
    return t + QStringLiteral(" oraz dla Firmy ") + QString::number(idFirmy) + u')';
}

QString sqlListy()
{
    // With x_firma 0 both conditions mean the same, so only common descriptions come back. There
    // is no ORDER BY, so callers cannot count on any order.
    return QStringLiteral(
        "SELECT opis, dotyczy, priorytet, firma, CASE WHEN firma=0 THEN 'Wszystkie  ' ELSE 'Firma '||"
        "CAST(firma AS VARCHAR(6)) END AS firmy, id FROM opisy WHERE firma=0 OR firma=:x_firma");
}

db::Params parametryListy(int idFirmy)
{
    return db::Params{{"x_firma", idFirmy}};
}

refekt zapisz(db::Connection &m, const Opis &o, int idFirmy)
{
    refekt r;
    try {
        db::Transaction t(m);
        // An edit rewrites firma as well: clearing tylkoFirmy stores 0 and turns a firm's own
        // description into a common one.
        db::Params p{{"x_opis", o.opis.trimmed().toStdString()},
                     {"x_dotyczy", dotyczy(o.dotyczy).toStdString()},
                     {"x_priorytet", o.priorytet},
                     {"x_firma", o.tylkoFirmy ? idFirmy : 0}};
        int id = o.tid;
        if (o.tid > 0) {
            p.add("x_id", o.tid);
            t.execute("UPDATE opisy SET opis=:x_opis, dotyczy=:x_dotyczy, priorytet=:x_priorytet, firma=:x_firma "
                      "WHERE id=:x_id",
                      p);
        } else {
            id = Tdm::get_id(QStringLiteral("opisy"), t);
            p.add("x_id", id);
            t.execute("INSERT INTO opisy (id, opis, dotyczy, priorytet, firma) "
                      "VALUES (:x_id, :x_opis, :x_dotyczy, :x_priorytet, :x_firma)",
                      p);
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

refekt usun(db::Connection &m, int id)
{
    refekt r;
    try {
        db::Transaction t(m);
        t.execute("DELETE FROM opisy WHERE id=:x_id", db::Params{{"x_id", id}});
        t.commit();
        r.ok = true;
    } catch (const std::exception &e) {
        r.ok = false;
        r.text = tekstBledu(e);
    }
    return r;
}

} // namespace vimo::kartoteki::opisy
