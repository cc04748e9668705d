/*
 * Runs one SQL command, copies its whole result into the in-memory dataset cds and later writes
 * the edits made there back as generated insert, update and delete statements. A command is set
 * first, its parameters get their values, and open() then loads the rows through probaOtwarcia();
 * from there on edits stay in cds until apply_updates() sends them. In lock mode the transaction
 * that read the rows is kept in m_lockTr, and writing or re-reading a row goes through it, because
 * the row locks last as long as it does. Database failures in opening and applying come back as
 * return values, with the text left in errormessage.
 */
#include "tdbx_dataset.h"

#include <bledy_bazy.h>
#include <codepage.h>
#include <zapis_pliku_qt.h>
#include <inifile.h>
#include <sciezki.h>
#include <tdm.h>
#include <vimo/db/db.h>

#include <QDateTime>
#include <QFile>
#include <QXmlStreamWriter>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

namespace vimo::dane {

namespace {

using Zegar = std::chrono::steady_clock;

// Sign of a conflict: the row to update or delete is no longer as it was read.
const char *const kRekordZmieniony = "Record not found or changed by another user";
// SQLCODE of "no row", kept as the conflict's code.
constexpr int32_t kKodBrakuRekordu = 100;

// QString is used towards the screens and cds texts, UTF-8 std::string towards the database layer;
// z8() and u8() are the two directions of that conversion.
QString z8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string u8(const QString &s) { return s.toUtf8().toStdString(); }

// A function-local static is built on first use, and the language makes that construction thread
// safe, so the first two writers cannot get two different mutexes.
std::mutex &blokadaLogu()
{
    static std::mutex m;
    return m;
}

QString teraz()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

// Both names are decoded from UTF-8 before comparing, so letters outside ASCII also match without
// regard to case.
bool rowneBezWielkosci(std::string_view a, std::string_view b)
{
    return QString::compare(z8(a), z8(b), Qt::CaseInsensitive) == 0;
}

// Guards names that are pasted into a statement's text, where a bound parameter cannot stand. The
// first character must be an ASCII letter, later ones may also be digits, underscore or dollar:
// "A1$" passes, while "1A", "_A", "a b" and an empty name are refused.
bool prostyIdentyfikator(std::string_view s)
{
    if (s.empty() || s.size() > 63)
        return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const bool litera = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool cyfra = c >= '0' && c <= '9';
        if (!(litera || (i > 0 && (cyfra || c == '_' || c == '$'))))
            return false;
    }
    return true;
}

// A name as the engine returned it: written plain when the engine would read
// it back so, quoted otherwise.
std::string nazwaSql(const std::string &nazwa)
{
    bool zwykla = prostyIdentyfikator(nazwa);
    // The engine folds an unquoted name to upper case, so a name holding a lower-case letter would
    // be looked up under another spelling. ID is returned as it is, Id comes back in quotes, and a
    // quote inside a name is doubled.
    for (char c : nazwa)
        if (c >= 'a' && c <= 'z')
            zwykla = false;
    if (zwykla)
        return nazwa;
    std::string w = "\"";
    for (char c : nazwa) {
        if (c == '"')
            w += '"';
        w += c;
    }
    return w + '"';
}

// Builds the parameter list in the order the names occur, each value starting as Null. A name used
// twice gives one entry, so the caller sets it once; unnamed markers are not merged and get an
// entry apiece.
std::vector<TParam> parametryPolecenia(const QString &tekst)
{
    std::vector<TParam> wynik;
    for (const auto &nazwa : db::toPositional(u8(tekst)).names) {
        if (!nazwa.empty()
            && std::any_of(wynik.begin(), wynik.end(), [&](const TParam &p) { return p.name == nazwa; }))
            continue;
        wynik.push_back(TParam{nazwa, db::Null{}});
    }
    return wynik;
}

TFieldDef definicjaPola(const db::Column &k)
{
    TFieldDef d;
    d.name = k.alias.empty() ? k.name : k.alias;
    d.type = typPola(k);
    d.scale = k.scale;
    // The size is meant in characters while the engine reports bytes: a UTF8 column of length 80
    // gets size 20, other character sets keep the length unchanged.
    if (d.type == TFieldType::ftFixedChar || d.type == TFieldType::ftWideString)
        d.size = k.charSetId == 4 ? k.length / 4 : k.length; // UTF8 counts four bytes a character
    d.table = k.relation;
    // The key is recognised by name alone: a column called ID in any letter case counts, whatever
    // primary key the table declares. apply_updates() builds its where clause from this flag.
    d.inKey = rowneBezWielkosci(d.name, "ID");
    return d;
}

// Gives a date or time as a count of days with the time of day as the fraction, written with a
// decimal point whatever the locale. A time of 06:00 is 21600 of 86400 seconds and gives "0.25";
// null gives "0".
QString dzienJakoLiczba(const db::Value &v, TFieldType typ)
{
    double dni = 0;
    if (!v.isNull()) {
        if (typ == TFieldType::ftTime)
            dni = static_cast<double>(v.toTime().ticks()) / (86400.0 * db::Time::kTicksPerSecond);
        else if (typ == TFieldType::ftDate)
            dni = v.toDate().dayNumber();
        else
            dni = v.toTimestamp().toDays();
    }
    return QString::number(dni, 'g', 15);
}

} // namespace

// ---------------------------------------------------------------------------

std::unique_ptr<db::Connection> createFbConnection()
{
    // No database or user is filled in here. They have to come from the setters or from
    // LoadFbConnectionParamsFromFile() before the connection is first opened.
    db::ConnectParams p;
    p.serverCharSet = "UTF8";
    p.sqlDialect = 3;
    p.waitOnLocks = true;
    p.lockTimeout = 0;
    p.userName.clear();
    return std::make_unique<db::Connection>(p);
}

// GEN_ID with step 1 advances the generator and returns the new value. Generators stand outside
// transactions, so a number taken for a row that is later cancelled is not given back and gaps in
// the keys are normal. The one-row table rdb$database serves only to make the call a select.
int64_t getGeneratorValue(db::Connection &connection, const QString &generatorName)
{
    const std::string nazwa = u8(generatorName);
    // The name becomes part of the statement's text: only a plain identifier may.
    if (!prostyIdentyfikator(nazwa))
        throw db::DbError::usage("Invalid generator name: " + nazwa);
    if (!connection.isOpen())
        connection.open();
    const auto wynik = connection.query("select GEN_ID(" + nazwa + ", 1) as id from rdb$database");
    if (wynik.empty())
        return -1;
    return wynik.rows.front().front().toInt64();
}

// ---------------------------------------------------------------------------
// construction

TDBX_dataset::TDBX_dataset(db::Connection *f, const QString &aSqlCommand, TReconcileAction areconcileaction,
                           bool aLock)
{
    Flock = aLock;
    FStatusStack.clear();
    lockTime = 1000;
    FlockError = false;
    FDatasetId = 0;
    FFb = f;
    // A connection handed in stays the caller's and must outlive this object, which uses it up to
    // its destructor. Given null, the object creates and owns one.
    if (!FFb) {
        m_ownConnection = createFbConnection();
        FFb = m_ownConnection.get();
        FautoCreateFB = true;
    }
    errormessage.clear();
    errorcode = 0;
    defaultreconcileaction = areconcileaction;
    init();
    if (!aSqlCommand.isEmpty()) {
        tsql.commandText = aSqlCommand;
        tsql.params = parametryPolecenia(aSqlCommand);
        // A command with parameters waits for its values, since opening now would run it with
        // nulls. A command without them is loaded at once; the constructor returns no code, so a
        // failed load has to be read from errorcode and errormessage.
        if (tsql.params.empty())
            open();
    }
}

std::unique_ptr<TDBX_dataset> TDBX_dataset::create(db::Connection *f, const QString &aSqlCommand,
                                                   TReconcileAction areconcileaction)
{
    return std::make_unique<TDBX_dataset>(f, aSqlCommand, areconcileaction, false);
}

// In lock mode the rows read stay locked as long as m_lockTr lives, so other users are kept off
// them until the changes are applied, or until close() or the destructor rolls back.
std::unique_ptr<TDBX_dataset> TDBX_dataset::createWithLock(db::Connection *f, const QString &aSqlCommand,
                                                           TReconcileAction areconcileaction)
{
    return std::make_unique<TDBX_dataset>(f, aSqlCommand, areconcileaction, true);
}

TDBX_dataset::~TDBX_dataset()
{
    // The scroll handler goes first so that nothing done during teardown calls back into a screen
    // that may itself be half destroyed.
    cds.afterScroll = nullptr;
    if (m_lockTr && m_lockTr->isActive()) {
        // An exception leaving a destructor would end the program, so a failing rollback is
        // swallowed here.
        try {
            m_lockTr->rollback();
        } catch (const std::exception &) {
            // The connection is going away with us or was closed by its owner.
        }
    }
    // Dropped explicitly while the connection still exists: an owned connection is destroyed only
    // after this body has finished.
    m_lockTr.reset();
}

// Takes the object back to the state without a command: lock released, rows, sorting, filter,
// scroll handler and parameters gone. The lock mode, lockTime and the saved states stay.
// setTable() starts with this call, so a scroll handler set earlier has to be set again after it.
int TDBX_dataset::init()
{
    if (m_lockTr) {
        if (m_lockTr->isActive())
            m_lockTr->rollback();
        m_lockTr.reset();
    }
    cds.close();
    cds.setIndexFieldNames({});
    cds.setIndexName({});
    cds.clearIndexDefs();
    // The old filter and index name fields of the old result, which the next command may not have.
    cds.setFiltered(false);
    cds.setFilter({});
    cds.afterScroll = nullptr;
    tsql.active = false;
    tsql.columns.clear();
    FTableName.clear();
    tsql.commandText.clear();
    tsql.params.clear();
    return 0;
}

// ---------------------------------------------------------------------------
// command

QString TDBX_dataset::commmandText() const { return tsql.commandText; }

// Stores a command without running it. The parameter list is rebuilt, so values set for the
// previous command are lost and must be given again before open().
void TDBX_dataset::setCommmandText(const QString &text)
{
    QString polecenie = text;
    // Firebird takes this clause at the end of a select and locks each row as it is fetched. It
    // becomes part of the stored text, so feeding commmandText() back in here in lock mode would
    // add it a second time.
    if (Flock)
        polecenie += QStringLiteral(" with lock");
    tsql.commandText = polecenie;
    tsql.params = parametryPolecenia(polecenie);
    tsql.active = false;
    const QString duze = polecenie.toUpper().trimmed();
    // The table name is the first word after FROM, upper-cased: "select * from Klient k, Adres a"
    // leaves "KLIENT K, ADRES A", the scan stops at the space and FTableName is KLIENT.
    // dodajNowy() derives the generator's name from it and setID() refuses to work without it.
    const qsizetype from = duze.indexOf(QStringLiteral("FROM"));
    if (from < 0) {
        FTableName.clear();
        return;
    }
    const QString reszta = duze.mid(from + 4).trimmed();
    qsizetype koniec = 0;
    while (koniec < reszta.size() && reszta.at(koniec) != QLatin1Char(' ') && reszta.at(koniec) != QLatin1Char(','))
        ++koniec;
    FTableName = reszta.left(koniec);
}

// The reference points into tsql.params, so it is good only until the next command is set. Names
// are matched without regard to case; an unknown one throws DataSetError.
TParam &TDBX_dataset::parambyname(std::string_view name)
{
    for (auto &p : tsql.params)
        if (rowneBezWielkosci(p.name, name))
            return p;
    throw DataSetError("Parameter '" + std::string(name) + "' not found");
}

// ---------------------------------------------------------------------------
// opening

bool TDBX_dataset::diagnosticMode()
{
    // Diagnostics are on when the environment variable is "1" or when a debugger is attached.
    // Linux reports the latter as a non-zero TracerPid in the process status; the ten characters
    // skipped are the label with its colon. Where that file cannot be opened the answer is false.
    const QByteArray zmienna = qgetenv("VIMO_DIAGNOSTYKA");
    if (zmienna == "1")
        return true;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &linia : status.readAll().split('\n')) {
        if (linia.startsWith("TracerPid:"))
            return linia.mid(10).trimmed().toLongLong() != 0;
    }
    return false;
}

void TDBX_dataset::pokazDiagnostyke(const QString &tekst)
{
    // Errors can occur before the Tdm instance exists or after it is gone, and then there is no
    // window to show them in.
    if (Tdm::hasInstance())
        dm().okna().qq(tekst);
}

// One attempt to run the command and load its rows. Returns 0 on success, -1 when another holder
// has the rows locked and -2 on other failures; open() relies on this difference to decide whether
// to pause before the next try.
int TDBX_dataset::probaOtwarcia()
{
    try {
        if (!FFb->isOpen())
            FFb->open();
        std::unique_ptr<db::Transaction> tr;
        if (Flock) {
            // The previous lock has to end first. Its transaction may hold the very rows about to
            // be read, and a second, no-wait transaction would be refused by our own lock.
            if (m_lockTr) {
                if (m_lockTr->isActive())
                    m_lockTr->rollback();
                m_lockTr.reset();
            }
            // WITH LOCK must meet another holder at once, not wait for it:
            // the retry loop does the waiting.
            tr = std::make_unique<db::Transaction>(*FFb, db::TransactionOptions::noWait());
        }
        {
            auto st = tr ? db::Statement(*tr, u8(tsql.commandText)) : db::Statement(*FFb, u8(tsql.commandText));
            st.setTrimChar(true);
            for (const auto &p : tsql.params)
                if (!p.name.empty())
                    st.bind(p.name, p.value);
            if (tr)
                st.execute(*tr);
            else
                st.execute();
            std::vector<TFieldDef> defs;
            defs.reserve(st.columns().size());
            for (const auto &k : st.columns())
                defs.push_back(definicjaPola(k));
            // The column descriptions are copied while the statement is still open, because
            // close() follows as soon as the rows are in cds.
            tsql.columns = st.columns();
            cds.load(std::move(defs), st);
            st.close();
        }
        tsql.active = false; // read whole: the query itself is done
        // Handed over only after the load has succeeded, so the kept transaction belongs to the
        // rows now in cds. If something throws earlier, the new transaction goes away with tr.
        // Without lock mode this leaves m_lockTr empty.
        m_lockTr = std::move(tr);
        if (Flock) {
            cds.last();
            cds.first();
        }
        FlockError = false;
        return 0;
    } catch (const std::exception &e) {
        const db::DbError *blad = dynamic_cast<const db::DbError *>(&e);
        const QString tekst = tekstBledu(e);
        // A conflict is known by its error code or, failing that, by the word LOCK in the message,
        // which also covers texts such as "deadlock".
        FlockError = (blad && blad->isLockConflict()) || tekst.toUpper().contains(QStringLiteral("LOCK"));
        errormessage = tekst;
        if (diagnosticMode()) {
            saveToLog(teraz() + QStringLiteral("   OPEN ERROR"), tekst, QString(26, QLatin1Char('=')));
            pokazDiagnostyke(QStringLiteral("TDBX error: ") + tekst);
        }
        return FlockError ? -1 : -2;
    }
}

int TDBX_dataset::open()
{
    // Without lock mode there is one attempt. In lock mode attempts repeat until one succeeds or
    // lockTime milliseconds have passed; with the default of 1000 and pauses of 50, at most about
    // twenty attempts meet a lock. The time is checked between attempts, so a slow one may run
    // past the limit, and a lockTime of zero makes no attempt and gives -1.
    int wynik;
    if (!Flock) {
        wynik = probaOtwarcia();
    } else {
        const auto start = Zegar::now();
        wynik = -1;
        while (Zegar::now() - start < std::chrono::milliseconds(lockTime) && wynik < 0) {
            wynik = probaOtwarcia();
            if (wynik == -1)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    errorcode = wynik;
    return wynik;
}

// Runs the current command again for another key. It needs a table name found by setCommmandText()
// and a parameter called ID, otherwise it gives -1; when only the parameter is missing, the
// dataset has already been closed. The id returned says that the command was run, while errorcode
// tells how open() ended.
int64_t TDBX_dataset::setID(int64_t aId)
{
    if (FTableName.isEmpty())
        return -1;
    close();
    TParam *id = nullptr;
    for (auto &p : tsql.params)
        if (rowneBezWielkosci(p.name, "ID"))
            id = &p;
    if (!id)
        return -1;
    id->setValue(aId);
    open();
    return aId;
}

// Loads the rows of one table by one field: table KLIENT, id 7 and field ID run "select * from
// KLIENT where ID=7". A negative id asks for the fixed key -999999, which, as long as no row has
// it, gives the columns without rows, ready for appending. The field name is checked only when it
// is used.
int TDBX_dataset::setTable(const QString &aTableName, int64_t aId, const QString &aFieldName)
{
    init();
    // Names go into the statement's text; refuse anything but identifiers.
    if (!prostyIdentyfikator(u8(aTableName)) || (aId >= 0 && !prostyIdentyfikator(u8(aFieldName)))) {
        errormessage = QStringLiteral("Invalid table or field name");
        errorcode = -2;
        return -2;
    }
    if (aId < 0)
        setCommmandText(QStringLiteral("select * from ") + aTableName + QStringLiteral(" where id=-999999"));
    else
        setCommmandText(QStringLiteral("select * from ") + aTableName + QStringLiteral(" where ") + aFieldName
                        + QLatin1Char('=') + QString::number(aId));
    // setCommmandText() has already set FTableName and, in lock mode, added the lock clause, so
    // open() needs nothing more.
    return open();
}

// ---------------------------------------------------------------------------
// connection parameters

QString TDBX_dataset::dbHost() const { return FFb ? z8(FFb->params().database) : QString(); }
QString TDBX_dataset::dbuser() const { return FFb ? z8(FFb->params().userName) : QString(); }
QString TDBX_dataset::dbPassword() const { return FFb ? z8(FFb->params().password) : QString(); }

namespace {

// Parameters of an open connection take effect at its next opening.
void zmienParametry(db::Connection *c, const std::function<void(db::ConnectParams &)> &zmiana)
{
    if (!c)
        return;
    // The change is made on a copy and compared first, so setting the same value again leaves an
    // open connection and its transactions alone. A real change closes it, also for other objects
    // that share the connection.
    db::ConnectParams p = c->params();
    zmiana(p);
    if (p == c->params())
        return;
    if (c->isOpen())
        c->close();
    c->setParams(std::move(p));
}

} // namespace

void TDBX_dataset::setDbHost(const QString &v)
{
    zmienParametry(FFb, [&](db::ConnectParams &p) { p.database = u8(v); });
}

void TDBX_dataset::setDbuser(const QString &v)
{
    zmienParametry(FFb, [&](db::ConnectParams &p) { p.userName = u8(v); });
}

void TDBX_dataset::setDbPassword(const QString &v)
{
    zmienParametry(FFb, [&](db::ConnectParams &p) { p.password = u8(v); });
}

// aDB, aUser and aPasswd are names of keys in the section, not the values themselves.
void TDBX_dataset::LoadFbConnectionParamsFromFile(const QString &aFilename, const QString &aSection,
                                                  const QString &aDB, const QString &aUser, const QString &aPasswd)
{
    if (!FFb)
        return;
    const IniFile ini(aFilename.toStdString());
    const std::string sekcja = u8(aSection);
    const std::string baza = ini.readString(sekcja, u8(aDB));
    const std::string haslo = ini.readString(sekcja, u8(aPasswd));
    const std::string uzytkownik = ini.readString(sekcja, u8(aUser));
    // The three values go in as one change, so the connection is closed at most once and does not
    // hold a mixture of old and new settings.
    zmienParametry(FFb, [&](db::ConnectParams &p) {
        p.database = baza;
        p.password = haslo;
        p.userName = uzytkownik;
    });
}

// ---------------------------------------------------------------------------
// new rows

int64_t TDBX_dataset::dodajNowy(const QString &aPrimaryKeyField, bool zatwierdz)
{
    // Appends a row and gives it a key from the generator named table_field_GEN: table KLIENT and
    // field ID use KLIENT_ID_GEN. With no table name known the result would begin with an
    // underscore, which getGeneratorValue() refuses, so the call ends with -1 and the new row is
    // cancelled.
    try {
        cds.append();
        const QString generator = FTableName + QLatin1Char('_') + aPrimaryKeyField + QStringLiteral("_GEN");
        TField &klucz = cds.fieldByName(u8(aPrimaryKeyField));
        klucz.setValue(getGeneratorValue(*FFb, generator));
        const int64_t id = klucz.asLargeInt();
        // Posting concerns cds only; the database gets the row with apply_updates(). Without it
        // the row stays in editing for the caller to fill in and post.
        if (zatwierdz)
            cds.post();
        return id;
    } catch (const std::exception &e) {
        errormessage = tekstBledu(e);
        // A row without its key would be written with a wrong one.
        cds.cancel();
        return -1;
    }
}

int64_t TDBX_dataset::appendNew(const QString &aPrimaryKeyField) { return dodajNowy(aPrimaryKeyField, true); }

int64_t TDBX_dataset::appendNewWithoutPost(const QString &aPrimaryKeyField)
{
    return dodajNowy(aPrimaryKeyField, false);
}

// ---------------------------------------------------------------------------
// applying the change log

int TDBX_dataset::apply_updates(int ai, db::Transaction *tr)
{
    // Sends the logged changes one by one and returns how many failed, 0 also when there was
    // nothing to send. ai is the number of errors tolerated, negative for no limit. A transaction
    // passed in tr is left open for the caller to finish; otherwise one is chosen and finished
    // here.
    errormessage.clear();
    if (!cds.active())
        return 0;
    // A row still being edited is not in the change log until it is posted, and would be left out.
    if (cds.state() != TDataSetState::dsBrowse)
        cds.post();
    // A copy of the log: commitChange() and revertChange() alter the real one while the loop is
    // still running.
    const auto zmiany = cds.changes();
    if (zmiany.empty())
        return 0;
    const auto &defs = cds.fieldDefs();

    // The table written is the one the key field comes from; columns of other
    // tables and expressions are read only.
    std::string tabela;
    for (const auto &d : defs)
        if (d.inKey && !d.table.empty())
            tabela = d.table;
    // Without a usable key field the table of the first column that has one is taken, and after
    // that the name read from the command's text.
    if (tabela.empty())
        for (const auto &d : defs)
            if (!d.table.empty()) {
                tabela = d.table;
                break;
            }
    if (tabela.empty())
        tabela = u8(FTableName);
    std::vector<size_t> kolumny, klucze;
    for (size_t i = 0; i < defs.size(); ++i) {
        if (defs[i].table != tabela && !(defs[i].table.empty() && rowneBezWielkosci(tabela, u8(FTableName))))
            continue;
        // A field of unknown type is left out of both lists, so it is neither written nor used to
        // find the row.
        if (defs[i].type == TFieldType::ftUnknown)
            continue;
        kolumny.push_back(i);
        if (defs[i].inKey)
            klucze.push_back(i);
    }

    std::unique_ptr<db::Transaction> wlasna;
    db::Transaction *t = tr;
    bool transakcjaZamka = false;
    try {
        if (!t) {
            // Rows locked by m_lockTr must be written in that same transaction; a different one
            // would run into our own locks.
            if (m_lockTr && m_lockTr->isActive()) {
                t = m_lockTr.get();
                transakcjaZamka = true;
            } else {
                if (!FFb->isOpen())
                    FFb->open();
                wlasna = std::make_unique<db::Transaction>(*FFb);
                t = wlasna.get();
            }
        }
    } catch (const std::exception &e) {
        errormessage = tekstBledu(e);
        saveToLog(teraz() + QStringLiteral("   APPLY UPDATE ERROR"), errormessage,
                  QStringLiteral("=========================="));
        // Nothing could be sent, so the whole log counts as failed. It stays untouched and can be
        // applied again later.
        return static_cast<int>(zmiany.size());
    }
    // Also true for the lock's transaction: it is not the caller's, so it is finished here.
    const bool wlasnaTransakcja = (t != tr);

    int bledy = 0;
    bool przerwane = false;
    // Rows written so far are only remembered. Clearing their log entries at once would lose the
    // changes if the transaction were rolled back afterwards.
    std::vector<TBookmark> zapisane;
    for (const auto &z : zmiany) {
        QString komunikat;
        int32_t kod = 0;
        try {
            // Without a key column an update or delete could not single out its row; an insert
            // needs none.
            if (z.kind != TUpdateStatus::usInserted && klucze.empty())
                throw db::DbError::usage("Unable to find record. No key specified");
            std::string sql;
            std::vector<db::Value> wartosci;
            // Looks the row up by the values it was read with, as the key itself may have been
            // edited. Null needs "is null", because a comparison with null is not true in SQL. The
            // lambda also appends to wartosci, so it must run after the set values are there: "set
            // NAZWA = ?, MIASTO = ? where ID = ?" binds name, city, old id in that order.
            auto gdzie = [&]() {
                std::string w = " where ";
                for (size_t n = 0; n < klucze.size(); ++n) {
                    const size_t k = klucze[n];
                    if (n)
                        w += " and ";
                    if (z.original[k].isNull()) {
                        w += nazwaSql(defs[k].name) + " is null";
                    } else {
                        w += nazwaSql(defs[k].name) + " = ?";
                        wartosci.push_back(z.original[k]);
                    }
                }
                return w;
            };
            // An insert names the writable columns including those left null, so the database's
            // column defaults do not step in for them.
            if (z.kind == TUpdateStatus::usInserted) {
                std::string nazwy, znaki;
                for (size_t k : kolumny) {
                    if (!nazwy.empty()) {
                        nazwy += ", ";
                        znaki += ", ";
                    }
                    nazwy += nazwaSql(defs[k].name);
                    znaki += "?";
                    wartosci.push_back(z.current[k]);
                }
                sql = "insert into " + nazwaSql(tabela) + " (" + nazwy + ") values (" + znaki + ")";
            } else if (z.kind == TUpdateStatus::usModified) {
                // Only the columns that changed: a column another user changed
                // meanwhile keeps that user's value.
                std::string zestaw;
                for (size_t k : kolumny) {
                    if (z.current[k] == z.original[k])
                        continue;
                    if (!zestaw.empty())
                        zestaw += ", ";
                    zestaw += nazwaSql(defs[k].name) + " = ?";
                    wartosci.push_back(z.current[k]);
                }
                // The user changed nothing that belongs to this table, so there is no statement to
                // run; the row counts as saved and its log entry is cleared.
                if (zestaw.empty()) {
                    zapisane.push_back(z.row);
                    continue;
                }
                sql = "update " + nazwaSql(tabela) + " set " + zestaw;
                sql += gdzie();
            } else if (z.kind == TUpdateStatus::usDeleted) {
                sql = "delete from " + nazwaSql(tabela);
                sql += gdzie();
            } else {
                continue;
            }
            db::Statement st(*t, sql, db::ParamStyle::Named);
            for (size_t i = 0; i < wartosci.size(); ++i)
                st.bind(i, wartosci[i]);
            st.execute(*t);
            // An update or delete that touches no row raises no database error, so the count is
            // the only sign that the row was deleted or its key changed meanwhile.
            if (z.kind != TUpdateStatus::usInserted && st.affectedRows() == 0) {
                komunikat = QString::fromLatin1(kRekordZmieniony);
                kod = kKodBrakuRekordu;
            } else {
                zapisane.push_back(z.row);
                continue;
            }
        } catch (const db::DbError &e) {
            komunikat = tekstBleduBazy(e);
            kod = static_cast<int32_t>(e.gdsCode() ? e.gdsCode() : e.sqlCode());
        }

        // A failed row: the reconcile rule.
        ++bledy;
        errormessage = komunikat;
        errorcode = kod;
        saveToLog(teraz() + QStringLiteral("   APPLY UPDATE ERROR"), komunikat,
                  QStringLiteral("=========================="));
        // The choice hangs on the message's first six letters: the conflict text above begins with
        // "Record" and follows the default rule, while other errors, such as a broken constraint,
        // abort. Rewording that text would change what happens on a conflict.
        const TReconcileAction akcja = komunikat.left(6).toUpper() == QLatin1String("RECORD")
                                           ? defaultreconcileaction
                                           : TReconcileAction::raAbort;
        switch (akcja) {
        case TReconcileAction::raAbort: przerwane = true; break;
        // The change leaves the log as if it had been written, although the database has not taken
        // it.
        case TReconcileAction::raMerge: cds.commitChange(z.row); break;
        case TReconcileAction::raCancel: cds.revertChange(z.row); break;
        case TReconcileAction::raRefresh: {
            std::vector<db::Value> wiersz;
            bool znaleziony = false;
            const int id = cds.findField("ID") ? cds.findField("ID")->index() : -1;
            // A row with no original values, such as one just inserted, is looked up by its
            // current id.
            const int64_t klucz = id >= 0 ? z.original.empty() ? z.current[id].toInt64() : z.original[id].toInt64() : -1;
            // If the row cannot be read or no longer exists there is nothing to show in its place,
            // so the user's change is taken back instead.
            if (id >= 0 && czytajWiersz(klucz, wiersz, znaleziony) && znaleziony)
                cds.replaceRow(z.row, std::move(wiersz));
            else
                cds.revertChange(z.row);
            break;
        }
        // The change stays in the log and is tried again at the next call.
        case TReconcileAction::raSkip:
        case TReconcileAction::raCorrect: break;
        }
        // With ai 0 the first error stops the work, with ai 2 the third does, since 3 > 2; with -1
        // the count does not stop it. raAbort stops it whatever ai is. Changes after the stop are
        // not tried.
        if (przerwane || (ai >= 0 && bledy > ai)) {
            przerwane = true;
            break;
        }
    }

    // A transaction finished here is all or nothing: after a stop the rows already written are
    // rolled back too and keep their log entries. Errors that were tolerated do not prevent the
    // commit of the others.
    if (wlasnaTransakcja) {
        try {
            if (przerwane) {
                t->rollback();
                zapisane.clear(); // nothing of them reached the database
            } else {
                t->commit();
            }
        } catch (const db::DbError &e) {
            errormessage = tekstBleduBazy(e);
            saveToLog(teraz() + QStringLiteral("   APPLY UPDATE ERROR"), errormessage,
                      QStringLiteral("=========================="));
            // A failed commit means none of the rows can be counted as stored, so their changes
            // stay in the log and one more error is reported.
            zapisane.clear();
            ++bledy;
        }
        // Commit or rollback has ended the lock, so the rows are free for others from here on; a
        // new lock needs another open().
        if (transakcjaZamka)
            m_lockTr.reset();
    }
    for (TBookmark b : zapisane)
        cds.commitChange(b);
    if (bledy != 0 && diagnosticMode())
        pokazDiagnostyke(errormessage);
    return bledy;
}

// ---------------------------------------------------------------------------
// refreshing

int64_t TDBX_dataset::dataId()
{
    // Gives the current row's id, or -1 when the dataset is closed or empty, has no ID field or
    // holds something there that does not read as a number.
    if (!cds.active() || cds.isEmpty())
        return -1;
    TField *id = cds.findField("id");
    if (!id)
        return -1;
    try {
        return id->asLargeInt();
    } catch (const DataSetError &) {
        return -1;
    }
}

// The row of that id as the database has it now: through the table when
// every field is one of its columns, else by running the whole command.
bool TDBX_dataset::czytajWiersz(int64_t aId, std::vector<db::Value> &wiersz, bool &znaleziony)
{
    // Two answers are kept apart: the return value tells whether the database could be asked,
    // znaleziony whether the row is still there. True with znaleziony false means that the row is
    // gone.
    znaleziony = false;
    const auto &defs = cds.fieldDefs();
    const int kolumnaId = cds.findField("ID") ? cds.findField("ID")->index() : -1;
    if (kolumnaId < 0)
        return false;
    std::string tabela = defs[static_cast<size_t>(kolumnaId)].table;
    bool jednaTabela = !tabela.empty();
    // One field from a joined table, or an expression with no table, is enough to rule out the
    // short select, because it could not be read from that table by name.
    for (const auto &d : defs)
        if (d.table != tabela)
            jednaTabela = false;
    try {
        if (!FFb->isOpen())
            FFb->open();
        std::unique_ptr<db::Statement> st;
        if (jednaTabela) {
            std::string lista;
            for (const auto &d : defs)
                lista += (lista.empty() ? "" : ", ") + nazwaSql(d.name);
            const std::string sql = "select " + lista + " from " + nazwaSql(tabela) + " where "
                                    + nazwaSql(defs[static_cast<size_t>(kolumnaId)].name) + " = ?";
            // The lock's transaction sees its own writes that are not yet committed; the plain
            // connection would read the older row.
            st = m_lockTr ? std::make_unique<db::Statement>(*m_lockTr, sql) : std::make_unique<db::Statement>(*FFb, sql);
            st->bind(size_t{0}, aId);
        } else {
            const std::string sql = u8(tsql.commandText);
            // In lock mode this text ends with the lock clause, so it has to run in the
            // transaction that already holds those locks.
            st = m_lockTr ? std::make_unique<db::Statement>(*m_lockTr, sql) : std::make_unique<db::Statement>(*FFb, sql);
            for (const auto &p : tsql.params)
                if (!p.name.empty())
                    st->bind(p.name, p.value);
        }
        st->setTrimChar(true);
        if (m_lockTr)
            st->execute(*m_lockTr);
        else
            st->execute();
        while (st->fetch()) {
            const auto &r = st->row();
            // A different number of columns means that the result no longer matches the fields in
            // cds, and the row could not be put in place of the old one.
            if (r.size() != defs.size())
                break;
            // The single-table select is already narrowed to the id, so its first row is the one.
            // The whole command may return many rows and is searched until the id turns up; null
            // ids are passed over before converting.
            if (jednaTabela || (!r[static_cast<size_t>(kolumnaId)].isNull()
                                && r[static_cast<size_t>(kolumnaId)].toInt64() == aId)) {
                wiersz = r;
                znaleziony = true;
                break;
            }
        }
        st->close();
        return true;
    } catch (const std::exception &e) {
        errormessage = tekstBledu(e);
        return false;
    }
}

// The row numbers may differ after a reload, so the place is found again by id. If that row is
// gone, the position stays where open() left it.
int TDBX_dataset::refreshAll()
{
    const int64_t id = dataId();
    const int wynik = open();
    if (wynik == 0 && id >= 0)
        cds.locate("ID", {id});
    return wynik;
}

// Gives -1 when the row is not in cds, -2 when the database could not be read and 0 otherwise. 0
// covers a row deleted in the database meanwhile, whose old copy stays in cds. The call also makes
// aId the current row.
int TDBX_dataset::refreshRecord(int64_t aId)
{
    if (!cds.active() || !cds.findField("ID"))
        return -1;
    if (!cds.locate("ID", {aId}))
        return -1;
    std::vector<db::Value> wiersz;
    bool znaleziony = false;
    if (!czytajWiersz(aId, wiersz, znaleziony))
        return -2;
    if (znaleziony)
        cds.replaceRow(cds.bookmark(), std::move(wiersz));
    return 0;
}

int TDBX_dataset::refreshCurrentRecord()
{
    const int64_t id = dataId();
    if (id < 0)
        return -1;
    return refreshRecord(id);
}

// Drops the rows and releases the lock but, unlike init(), keeps the command and its parameters,
// so open() can load again.
int TDBX_dataset::close()
{
    if (cds.active())
        cds.emptyDataSet();
    cds.close();
    tsql.active = false;
    if (m_lockTr) {
        if (m_lockTr->isActive())
            m_lockTr->rollback();
        m_lockTr.reset();
    }
    return 0;
}

int TDBX_dataset::deleteAll()
{
    if (cds.active()) {
        // The filter is put back only if it was on, so the caller finds its setting unchanged.
        const bool byl = cds.filtered();
        if (byl)
            cds.setFiltered(false);
        cds.emptyDataSet();
        if (byl)
            cds.setFiltered(true);
    }
    return 0;
}

int TDBX_dataset::deleteAllRecords()
{
    // The filter is off so that isEmpty() does not end the loop while filtered-out rows remain.
    // Unlike in deleteAll() it stays off afterwards, also when the dataset is closed.
    cds.setFiltered(false);
    if (!cds.active())
        return 0;
    while (!cds.isEmpty()) {
        cds.first();
        cds.deleteRecord();
    }
    return 0;
}

// ---------------------------------------------------------------------------
// saved states

void TDBX_dataset::savestatus()
{
    // States go on a stack, so calls may nest; a savestatus() has to be matched by one
    // restorestatus(), or the next restore takes the wrong state.
    TStatusRecord r;
    r.StatusRecno = cds.recNo();
    r.StatusIndexFieldNames = cds.indexFieldNames();
    r.StatusFiltered = cds.filtered();
    r.StatusControlsDisabled = cds.controlsDisabled();
    r.StatusFilter = cds.filter();
    r.StatusIndexName = cds.indexName();
    r.StatusBookmark = cds.bookmark();
    FStatusStack.push_back(std::move(r));
}

void TDBX_dataset::restorestatus()
{
    if (FStatusStack.empty())
        return;
    const TStatusRecord r = std::move(FStatusStack.back());
    FStatusStack.pop_back();
    // The filter and the sorting come first and the position last, since both decide which rows
    // are visible and in what order. Values that already match are not set again, which avoids
    // needless refiltering and sorting.
    if (cds.filter() != r.StatusFilter)
        cds.setFilter(r.StatusFilter);
    if (cds.filtered() != r.StatusFiltered)
        cds.setFiltered(r.StatusFiltered);
    if (cds.indexFieldNames() != r.StatusIndexFieldNames)
        cds.setIndexFieldNames(r.StatusIndexFieldNames);
    if (cds.indexName() != r.StatusIndexName)
        cds.setIndexName(r.StatusIndexName);
    // Disabling is counted, hence the loop: enableControls() repeats until the controls are really
    // on. The saved state holds on or off, not the depth.
    if (r.StatusControlsDisabled && !cds.controlsDisabled())
        cds.disableControls();
    else if (!r.StatusControlsDisabled)
        while (cds.controlsDisabled())
            cds.enableControls();
    if (r.StatusBookmark != 0 && cds.active()) {
        // The bookmark finds the same row wherever it has moved. If that row is gone, the old row
        // number gives a nearby place.
        if (cds.bookmarkValid(r.StatusBookmark))
            cds.gotoBookmark(r.StatusBookmark);
        else if (r.StatusRecno > 0)
            cds.setRecNo(r.StatusRecno);
    }
}

void TDBX_dataset::setControls(bool aControl)
{
    // Remembers a single state, so a second setControls() before restoreControls() overwrites the
    // first; for nested use there is savestatus().
    FEnabledControls = !cds.controlsDisabled();
    if (aControl)
        while (cds.controlsDisabled())
            cds.enableControls();
    else
        cds.disableControls();
}

void TDBX_dataset::restoreControls()
{
    if (FEnabledControls)
        while (cds.controlsDisabled())
            cds.enableControls();
    else
        cds.disableControls();
}

// ---------------------------------------------------------------------------
// sums and texts

Money TDBX_dataset::sum(std::string_view aFieldName)
{
    Money suma;
    if (!cds.active())
        return suma;
    savestatus();
    // The pass is not shown: a grid would repaint and the scroll handler run for every row.
    cds.disableControls();
    try {
        TField &pole = cds.fieldByName(aFieldName);
        for (cds.first(); !cds.eof(); cds.next())
            suma += pole.asCurrency();
    } catch (...) {
        // An unknown field name or a value that is no amount ends here. The caller gets the
        // exception, but the position and controls are as before the call. Enabling first undoes
        // exactly the one disableControls() above, so the earlier depth of disabling is kept.
        cds.enableControls();
        restorestatus();
        throw;
    }
    cds.enableControls();
    restorestatus();
    return suma;
}

QString TDBX_dataset::idListAsString(std::string_view aFname)
{
    if (!cds.active())
        return {};
    TField *pole = cds.findField(aFname);
    if (!pole)
        return {};
    // The pass moves the current row, so its number is kept and gone back to; an empty dataset has
    // none and gives an empty text.
    const int recno = cds.recNo();
    setControls(false);
    QStringList lista;
    for (cds.first(); !cds.eof(); cds.next())
        lista << pole->asString();
    if (recno > 0)
        cds.setRecNo(recno);
    restoreControls();
    return lista.join(QLatin1Char(','));
}

QString TDBX_dataset::lineAsString(ClientDataSet &aDataset, QChar aSeparator)
{
    if (!aDataset.active())
        return {};
    // A separator follows each field, the last one included, and one inside a value becomes a
    // colon, so the fields can be counted reliably. With a semicolon, the text "a;b" and the
    // number 1,5 give "a:b;1.5;".
    QString linia;
    for (int i = 0; i < aDataset.fieldCount(); ++i) {
        TField &pole = aDataset.field(i);
        const TFieldType typ = pole.dataType();
        if (jestDatowy(typ)) {
            linia += dzienJakoLiczba(pole.value(), typ);
        } else {
            QString tekst = pole.asString();
            // Numbers with a point for the duration of this line.
            if (jestLiczbowy(typ))
                tekst.replace(QLatin1Char(','), QLatin1Char('.'));
            linia += tekst.replace(aSeparator, QLatin1Char(':')).trimmed();
        }
        linia += aSeparator;
    }
    // A CR LF pair becomes one space, as the CR is replaced and the LF dropped.
    linia.replace(QLatin1Char('\r'), QLatin1Char(' '));
    linia.remove(QLatin1Char('\n'));
    return linia;
}

QString TDBX_dataset::cdslineAsString(QChar aSeparator)
{
    if (!cds.active())
        return {};
    // Unlike lineAsString(), values appear as the fields show them: dates stay dates, decimal
    // commas stay, and spaces and line breaks are kept.
    QString linia;
    for (int i = 0; i < cds.fieldCount(); ++i)
        linia += cds.field(i).asString().replace(aSeparator, QLatin1Char(':')) + aSeparator;
    return linia;
}

// The query is read whole into cds and closed at once, so it has no current
// row of its own to show.
QString TDBX_dataset::tsqllineAsString(QChar) { return {}; }

QString TDBX_dataset::cdsheaderAsString(QChar aSeparator)
{
    if (!cds.active())
        return {};
    // Uses the same replacement and trailing separator as cdslineAsString(), so the headings line
    // up with its values.
    QString linia;
    for (const auto &d : cds.fieldDefs())
        linia += z8(d.name).replace(aSeparator, QLatin1Char(':')) + aSeparator;
    return linia;
}

QString TDBX_dataset::tsqlheaderAsString(QChar aSeparator)
{
    if (!tsql.active)
        return {};
    QString linia;
    for (const auto &k : tsql.columns)
        linia += z8(k.alias.empty() ? k.name : k.alias).replace(aSeparator, QLatin1Char(':')) + aSeparator;
    return linia;
}

// ---------------------------------------------------------------------------
// files

// Three lines an event, each ended by a lone CR, in the ANSI code page, as
// the log has always been read; blank lines are left out. One lock for the
// whole process keeps the lines of concurrent writers together.
void TDBX_dataset::saveToLog(const QString &aLine1, const QString &aline2, const QString &aline3)
{
    std::lock_guard<std::mutex> blokada(blokadaLogu());
    const QString sciezka = plikWKataloguProgramu(QStringLiteral("tdbx_error.log"));
    std::string wpis;
    for (const QString *linia : {&aLine1, &aline2, &aline3}) {
        if (linia->trimmed().isEmpty())
            continue;
        // The engine's messages span several lines; an event stays three lines.
        QString jedna = *linia;
        // The pair is replaced before the single characters; the other order would leave two
        // spaces for one line break.
        jedna.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        jedna.replace(QLatin1Char('\n'), QLatin1Char(' '));
        jedna.replace(QLatin1Char('\r'), QLatin1Char(' '));
        wpis += utf8ToCodePage(u8(jedna), CodePage::Cp1250) + '\r';
    }
    // a link planted under the log's name is never written through
    (void)pliki::dopiszDoLogu(QFile::encodeName(sciezka).toStdString(), wpis);
}

bool TDBX_dataset::saveToFile(const QString &aFilename)
{
    // Outside diagnostic mode nothing is written and the result is false, the same as for a closed
    // dataset.
    if (!diagnosticMode() || !cds.active())
        return false;
    QByteArray tresc;
    QXmlStreamWriter xml(&tresc);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("dataset"));
    xml.writeStartElement(QStringLiteral("fields"));
    for (const auto &d : cds.fieldDefs()) {
        xml.writeEmptyElement(QStringLiteral("field"));
        xml.writeAttribute(QStringLiteral("name"), z8(d.name));
        // The type is stored as the number of its enum value, so reordering TFieldType would
        // change what existing files mean.
        xml.writeAttribute(QStringLiteral("type"), QString::number(static_cast<int>(d.type)));
        xml.writeAttribute(QStringLiteral("size"), QString::number(d.size));
        xml.writeAttribute(QStringLiteral("scale"), QString::number(d.scale));
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("rows"));
    for (int p = 0; p < cds.recordCount(); ++p) {
        xml.writeStartElement(QStringLiteral("row"));
        for (const auto &v : cds.row(p)) {
            // Null gets an element of its own, so that it can be told from an empty text.
            if (v.isNull()) {
                xml.writeEmptyElement(QStringLiteral("null"));
            } else {
                // Control characters other than tab and line ends cannot stand in XML 1.0.
                QString tekst = z8(v.toString());
                for (QChar &c : tekst)
                    if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
                        c = QLatin1Char('?');
                xml.writeTextElement(QStringLiteral("v"), tekst);
            }
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    // zapiszPlik() gives back an empty text on success, so an empty result is the good one here.
    return !xml.hasError() && pliki::zapiszPlik(aFilename, tresc).isEmpty();
}

bool TDBX_dataset::saveSqlCommandToFile(const QString &aFilename)
{
    QString tekst = tsql.commandText;
    // Line ends are first brought to a plain LF, so that the split leaves no stray CR and the CR
    // LF added below is not doubled. The last line gets an ending too: two lines in, two CR LF
    // pairs out.
    tekst.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList linie = tekst.split(QLatin1Char('\n'));
    std::string bajty;
    for (const QString &l : linie)
        bajty += utf8ToCodePage(u8(l), CodePage::Cp1250) + "\r\n";
    return pliki::zapiszPlik(QFile::encodeName(aFilename).toStdString(), bajty).empty();
}

} // namespace vimo::dane
