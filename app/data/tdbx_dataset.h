#pragma once

#include "client_dataset.h"

#include <money.h>
#include <vimo/db/value.h>

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vimo::db {
class Connection;
class Transaction;
struct Column;
} // namespace vimo::db

// One SQL query against a Firebird database held as an editable result in
// memory (`cds`). Edits are written back only by apply_updates, UPDATE and
// DELETE naming the row by its key ("id") alone.

namespace vimo::dane {

// The answers to an update conflict, in the platform's order.
enum class TReconcileAction { raSkip, raAbort, raMerge, raCorrect, raCancel, raRefresh };

// One parameter of the command (":id" and the like), name upper-cased.
struct TParam
{
    std::string name;
    db::Value value;
    void setValue(db::Value v) { value = std::move(v); }
    void clear() { value = db::Null{}; }
};

// The query the result was read from. It is read whole into `cds` when the
// result opens and is closed again at once, as the provider leaves it.
struct TSqlQuery
{
    QString commandText;
    std::vector<TParam> params;
    std::vector<db::Column> columns; // of the last successful open
    bool active = false;
};

class TDBX_dataset
{
public:
    // A saved position and filter state.
    struct TStatusRecord
    {
        int StatusRecno = -1;
        std::string StatusIndexFieldNames;
        bool StatusFiltered = false;
        bool StatusControlsDisabled = false;
        QString StatusFilter;
        std::string StatusIndexName;
        TBookmark StatusBookmark = 0;
    };

    // `f` may be nullptr: the object then makes its own connection
    // (createFbConnection) and owns it. A non-empty command is set unchanged
    // (no lock clause, no table name) and opened at once when it has no
    // parameters. Subclasses that override open() call it themselves: a
    // constructor only reaches this class's open().
    TDBX_dataset(db::Connection *f, const QString &aSqlCommand, TReconcileAction areconcileaction,
                 bool aLock = false);
    static std::unique_ptr<TDBX_dataset> create(db::Connection *f, const QString &aSqlCommand,
                                                TReconcileAction areconcileaction);
    static std::unique_ptr<TDBX_dataset> createWithLock(db::Connection *f, const QString &aSqlCommand,
                                                        TReconcileAction areconcileaction);
    virtual ~TDBX_dataset();
    TDBX_dataset(const TDBX_dataset &) = delete;
    TDBX_dataset &operator=(const TDBX_dataset &) = delete;

    // ---- command and opening ----
    virtual int64_t setID(int64_t aId);
    // 0 opened, -1 lock conflict, -2 any other error (errormessage holds it).
    virtual int open();
    int setTable(const QString &aTableName, int64_t aId, const QString &aFieldName);

    QString commmandText() const;
    // In lock mode " with lock" is appended; TableName is derived from the text.
    void setCommmandText(const QString &text);
    std::vector<TParam> &params() { return tsql.params; }
    // Throws DataSetError "Parameter '<name>' not found".
    TParam &parambyname(std::string_view name);

    const QString &TableName() const { return FTableName; }
    bool lock() const { return Flock; }
    void setLock(bool on) { Flock = on; }
    bool lockError() const { return FlockError; }
    bool autoCreateFB() const { return FautoCreateFB; }
    int32_t datasetId() const { return FDatasetId; }

    // ---- connection ----
    db::Connection *dbConnection() const { return FFb; }
    db::Connection *fb() const { return FFb; }
    QString dbHost() const;
    void setDbHost(const QString &v);
    QString dbuser() const;
    void setDbuser(const QString &v);
    QString dbPassword() const;
    void setDbPassword(const QString &v);
    // Database, password and user from an ini file; missing keys give empty values.
    void LoadFbConnectionParamsFromFile(const QString &aFilename, const QString &aSection, const QString &aDB,
                                        const QString &aUser, const QString &aPasswd);
    // In lock mode the transaction that holds the rows' locks since open,
    // until apply_updates (without a transaction of its own) commits it or
    // the result closes; nullptr otherwise. Writes of the caller that must
    // not collide with those locks go into it.
    db::Transaction *lockTransaction() const { return m_lockTr.get(); }

    // ---- navigation and editing on cds ----
    void first() { cds.first(); }
    void next() { cds.next(); }
    void prior() { cds.prior(); }
    void last() { cds.last(); }
    bool eof() const { return cds.eof(); }
    bool bof() const { return cds.bof(); }
    bool isempty() const { return cds.isEmpty(); }
    void edit() { cds.edit(); }
    void post() { cds.post(); }
    void Delete() { cds.deleteRecord(); }
    void append() { cds.append(); }
    TField &fieldbyname(std::string_view aFieldName) { return cds.fieldByName(aFieldName); }
    ClientDataSet &fields() { return cds; }

    // New row with an id from the generator <TableName>_<key>_GEN; -1 (and
    // errormessage) when no id could be had, the row then not kept.
    int64_t appendNew(const QString &aPrimaryKeyField);
    int64_t appendNewWithoutPost(const QString &aPrimaryKeyField);

    // Writes the change log; returns the number of rows that failed. `ai`
    // errors are tolerated before stopping (0 stops at the first, negative
    // never). With `tr` the writes go into it and the caller commits; without
    // one they go into the lock transaction (lock mode) or one of their own,
    // committed at the end, or rolled back when the apply stopped, in which
    // case every change stays in the log.
    int apply_updates(int ai, db::Transaction *tr = nullptr);

    // The current row's "id"; -1 when closed, empty or without that field.
    int64_t dataId();

    int refreshAll();
    int refreshRecord(int64_t aId);
    int refreshCurrentRecord();
    int close();
    int init();
    int deleteAll();
    int deleteAllRecords();

    void savestatus();
    void restorestatus();
    void setControls(bool aControl);
    void restoreControls();

    Money sum(std::string_view aFieldName);
    QString idListAsString(std::string_view aFname);
    QString lineAsString(ClientDataSet &aDataset, QChar aSeparator);
    QString cdslineAsString(QChar aSeparator);
    QString tsqllineAsString(QChar aSeparator);
    QString cdsheaderAsString(QChar aSeparator);
    QString tsqlheaderAsString(QChar aSeparator);

    // Appends to tdbx_error.log in the program folder; see the .cpp.
    static void saveToLog(const QString &aLine1, const QString &aline2, const QString &aline3);
    // Diagnostic mode only; returns whether a file was written.
    bool saveToFile(const QString &aFilename);
    bool saveSqlCommandToFile(const QString &aFilename);

    // On while a debugger is attached, or with VIMO_DIAGNOSTYKA=1.
    static bool diagnosticMode();

    QString errormessage;
    int32_t errorcode = 0;
    TSqlQuery tsql;
    int32_t lockTime = 1000;
    ClientDataSet cds;

protected:
    // One open attempt: 0, -1 or -2.
    int probaOtwarcia();
    void pokazDiagnostyke(const QString &tekst);
    std::vector<TStatusRecord> FStatusStack;
    bool FautoCreateFB = false;
    int32_t FDatasetId = 0;
    bool FEnabledControls = true;
    TReconcileAction defaultreconcileaction = TReconcileAction::raMerge;
    QString FTableName;
    db::Connection *FFb = nullptr;
    bool Flock = false;
    bool FlockError = false;

private:
    struct Zapis;
    bool czytajWiersz(int64_t aId, std::vector<db::Value> &wiersz, bool &znaleziony);
    int64_t dodajNowy(const QString &aPrimaryKeyField, bool zatwierdz);
    std::unique_ptr<db::Connection> m_ownConnection;
    std::unique_ptr<db::Transaction> m_lockTr;
};

// A connection with the program's settings for these datasets (UTF8, dialect
// 3, read committed, waiting on locks); not opened: the caller sets the
// database, user and password first.
std::unique_ptr<db::Connection> createFbConnection();

// GEN_ID(name, 1); -1 when no row comes back. Throws db::DbError on a
// database failure and for a name that is not a plain identifier.
int64_t getGeneratorValue(db::Connection &connection, const QString &generatorName);

} // namespace vimo::dane
