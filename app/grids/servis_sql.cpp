/*
 * Runs a query into a dataset that can be edited, then writes posted changes and deletions back to
 * the database. otworz must come first, as the other operations do nothing without a dataset.
 * Opening and refreshing return the error text, empty on success; writing and deleting return a
 * number and leave their text in m_blad.
 */
#include "servis_sql.h"

#include <bledy_bazy.h>

#include <vimo/db/connection.h>
#include <vimo/db/error.h>
#include <vimo/db/transaction.h>

using vimo::dane::TDataSetState;

namespace vimo::grids {

QString SerwisSql::polecenieV1(const QString &rubryki, const QString &tabela, const QString &warunek,
                               const QString &quoted)
{
    QString s = QStringLiteral("SELECT ") + rubryki.trimmed() + QStringLiteral(" FROM ") + tabela.trimmed();
    if (!warunek.trimmed().isEmpty())
        s += QStringLiteral(" WHERE ") + warunek;
    // The value is appended right after the condition, in quotes and with inner quotes doubled:
    // "nazwa = " and "d'or" end in nazwa = 'd''or'. A blank value adds nothing, so the condition
    // then stands alone.
    if (!quoted.trimmed().isEmpty())
        s += u'\'' + QString(quoted).replace(u'\'', QStringLiteral("''")) + u'\'';
    return s;
}

QString SerwisSql::otworz(db::Connection &polaczenie, const QString &sql)
{
    // The dataset is tied to one connection, so another connection needs a new one; the same
    // connection reuses it after init.
    if (!m_ds || m_ds->dbConnection() != &polaczenie)
        m_ds = std::make_unique<dane::TDBX_dataset>(&polaczenie, QString(), dane::TReconcileAction::raMerge);
    else
        m_ds->init();
    m_ds->setCommmandText(sql);
    if (m_ds->open() != 0)
        return m_ds->errormessage;
    return {};
}

int SerwisSql::zatwierdz()
{
    m_blad.clear();
    if (!otwarty())
        return 0;
    try {
        // A row still being edited is posted first so that it is among the changes sent.
        if (m_ds->cds.state() == TDataSetState::dsEdit || m_ds->cds.state() == TDataSetState::dsInsert)
            m_ds->cds.post();
        // The rows the server accepted are kept even when others failed, so
        // the writes go into a transaction of ours that is committed anyway.
        db::Transaction tr(*m_ds->dbConnection());
        const int n = m_ds->apply_updates(-1, &tr);
        tr.commit();
        // Rejected rows raise no exception here, so the text may be filled although the result is
        // not -1.
        m_blad = m_ds->errormessage;
        return n;
    } catch (const db::DbError &e) {
        m_blad = tekstBleduBazy(e);
    } catch (const std::exception &e) {
        m_blad = tekstBledu(e);
    }
    return -1;
}

int SerwisSql::usun()
{
    m_blad.clear();
    if (!otwarty() || m_ds->cds.isEmpty())
        return 0;
    try {
        // An unfinished edit is dropped, not posted, before the deletion, which zatwierdz then
        // sends at once.
        if (m_ds->cds.state() == TDataSetState::dsEdit || m_ds->cds.state() == TDataSetState::dsInsert)
            m_ds->cds.cancel();
        m_ds->cds.deleteRecord();
    } catch (const std::exception &e) {
        m_blad = tekstBledu(e);
        return -1;
    }
    return zatwierdz();
}

QString SerwisSql::odswiez()
{
    if (!m_ds)
        return {};
    m_ds->cds.close();
    if (m_ds->open() != 0)
        return m_ds->errormessage;
    return {};
}

void SerwisSql::nastepne()
{
    if (m_ds)
        m_ds->init();
}

} // namespace vimo::grids
