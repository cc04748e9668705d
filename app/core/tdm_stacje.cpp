#include "tdm.h"
#include "bledy_bazy.h"
#include "tdm_db_p.h"
#include "tdm_p.h"

#include <vimo/db/db.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace vimo {

using tdm_p::doDb;
using tdm_p::zDb;
using tdm_p::tekst;

namespace {

constexpr int kProbyZegara = 11;

TDateTime zTimestamp(const db::Timestamp &t)
{
    TDateTime r;
    r.date = TDate(t.date.dayNumber());
    r.msecs = int32_t(t.time.ticks() / 10);
    return r;
}

// Whole seconds between two moments, truncated, never negative.
int64_t sekundyMiedzy(const TDateTime &a, const TDateTime &b)
{
    const int64_t ma = int64_t(a.date.dayNumber()) * 86400000 + a.msecs;
    const int64_t mb = int64_t(b.date.dayNumber()) * 86400000 + b.msecs;
    return std::llabs(ma - mb) / 1000;
}

// An empty alive time is day 0: as old as anything can be.
bool pustyCzas(const db::Value &v)
{
    return v.isNull() || v.toTimestamp().isDayZero();
}

const QString kJuzUruchomiony = QStringLiteral("Program jest już uruchomiony na tym komputerze.");
const QString kBrakCzasu = QStringLiteral("Nie można odczytać czasu serwera bazy danych.");
const QString kBrakWiersza = QStringLiteral("W bazie danych brak zapisu o nazwie tego komputera.");

// A mark inside the window is a live session's or a killed one's: a live
// heartbeat renews it every lock_interval, a killed one never does. So the
// mark is watched until it is renewed (refused) or the window has passed
// over it (ok), the wait panel saying so for the whole wait: first that a
// running copy is looked for, then, once no live heartbeat would have left
// the mark so long, that the last session ended abnormally. A session that
// ended cleanly meanwhile cleared it (ok).
refekt czekajNaKoniecSesji(Tdm &dm, db::Connection &m, const db::Params &kto, const db::Timestamp &znak,
                           const db::ConnectParams &zegar)
{
    refekt r;
    // The wait says why from its first moment: until the mark is older than
    // a live heartbeat leaves it, what is known is only that a session may
    // still be running here.
    dm.czekaj(true, QStringLiteral("Sprawdzam, czy program nie jest już uruchomiony na tym komputerze – czekam …"));
    bool powiedziano = false;
    QElapsedTimer czekanie;
    czekanie.start();
    for (;;) {
        const auto czas = Tdm::get_czas_servera(zegar);
        if (!czas) {
            r.text = kBrakCzasu;
            break;
        }
        const db::QueryResult w = m.query("SELECT zywy FROM komputery_qx WHERE komputer=:x_komputer", kto);
        if (w.empty()) {
            r.text = kBrakWiersza;
            break;
        }
        const db::Value &zywy = w.at(0, "zywy");
        if (pustyCzas(zywy)) {
            r.ok = true;
            break;
        }
        const db::Timestamp teraz = zywy.toTimestamp();
        if (teraz.date.dayNumber() != znak.date.dayNumber() || teraz.time.ticks() != znak.time.ticks()) {
            r.text = kJuzUruchomiony;
            break;
        }
        const int64_t wiek = sekundyMiedzy(*czas, zTimestamp(teraz));
        // A server clock moved back would keep a mark "young" for ever: the
        // wait never outlasts two windows of this program's own.
        if (wiek > dm.oknoBlokady() || czekanie.elapsed() > 2000 * int64_t(dm.oknoBlokady())) {
            r.ok = true;
            break;
        }
        if (!powiedziano && wiek > dm.lock_interval) {
            dm.czekaj(true, QStringLiteral("Poprzednia sesja programu zakończyła się nieprawidłowo – czekam …"));
            powiedziano = true;
        }
        // The wait panel must show while the start waits on the GUI thread.
        if (QCoreApplication::instance()) {
            QEventLoop krok;
            QTimer::singleShot(200, &krok, &QEventLoop::quit);
            krok.exec(QEventLoop::ExcludeUserInputEvents);
        } else {
            QThread::msleep(200);
        }
    }
    dm.czekaj(true);
    return r;
}

} // namespace

QString Tdm::nazwa_stacji_net(int nr_net)
{
    return QStringLiteral("Komputer_VIMO-VZ_nr_") + QString::number(nr_net).rightJustified(3, u'0');
}

db::ConnectParams Tdm::parametry_bazy(const rdanebazy &dane, const char *serverCharSet)
{
    db::ConnectParams p;
    p.database = tekst(dane.baza);
    p.hostName = tekst(dane.host);
    if (!dane.user.isEmpty())
        p.userName = tekst(dane.user);
    p.password = tekst(dane.password);
    p.serverCharSet = serverCharSet;
    p.waitOnLocks = false;
    return p;
}

std::optional<TDateTime> Tdm::get_czas_servera(const db::ConnectParams &baza)
{
    db::ConnectParams p = baza;
    p.serverCharSet = "NONE";
    p.waitOnLocks = false;
    QString ostatniBlad;
    try {
        // A connection of its own, so that the heartbeat thread and the GUI
        // thread never share one for the clock.
        db::Connection c(p);
        c.open();
        for (int proba = 0; proba < kProbyZegara; ++proba) {
            try {
                const db::Value v = c.queryValue("SELECT current_timestamp FROM rdb$database");
                return zTimestamp(v.toTimestamp());
            } catch (const db::DbError &e) {
                ostatniBlad = tekstBleduBazy(e);
                std::this_thread::sleep_for(
                    std::chrono::milliseconds(QRandomGenerator::global()->bounded(1, 11)));
            }
        }
    } catch (const db::DbError &e) {
        ostatniBlad = tekstBleduBazy(e);
    }
    error_log(QStringLiteral("get_aktualny_czas"), ostatniBlad);
    return std::nullopt;
}

std::optional<TDateTime> Tdm::get_czas_servera()
{
    return get_czas_servera(parametry_bazy(dane_bazy, "NONE"));
}

QString Tdm::teraz(const db::ConnectParams &baza)
{
    const auto t = get_czas_servera(baza);
    if (!t)
        throw std::runtime_error("Nie można odczytać czasu serwera bazy danych.");
    return QStringLiteral("'") + mydatetimetostr(*t) + QStringLiteral("'");
}

QString Tdm::teraz()
{
    return teraz(parametry_bazy(dane_bazy, "NONE"));
}

int Tdm::get_id(const QString &tabela, db::Connection &conn)
{
    const std::string gen = tekst(tdm_p::upperAscii(tdm_p::trimmed(tabela))) + "_ID_GEN";
    return int(conn.nextId(gen));
}

int Tdm::get_id(const QString &tabela, db::Transaction &t)
{
    return get_id(tabela, t, 1);
}

int Tdm::get_id(const QString &tabela, db::Transaction &t, int ile)
{
    const std::string gen = tekst(tdm_p::upperAscii(tdm_p::trimmed(tabela))) + "_ID_GEN";
    return int(t.nextId(gen, ile));
}

refekt Tdm::get_netname(db::Connection &m, int nr_net, const QString &nazwaKomputera)
{
    return get_netname(m, nr_net, nazwaKomputera, m.params());
}

refekt Tdm::get_netname(db::Connection &m, int nr_net, const QString &nazwaKomputera,
                        const db::ConnectParams &zegar)
{
    refekt r;
    lock_interval = 10;
    QString nazwa = nr_net > 0 ? nazwa_stacji_net(nr_net) : tdm_p::trimmed(nazwaKomputera);
    if (nazwa.isEmpty())
        nazwa = QStringLiteral("NoNameKomp");
    konf.nazwa_stacji = nazwa;
    const db::Params kto{{"x_komputer", tekst(nazwa)}};

    try {
        if (m.query("SELECT komputer FROM komputery_qx WHERE komputer=:x_komputer", kto).empty()) {
            db::Transaction t(m);
            try {
                t.execute("INSERT INTO komputery_QX (komputer) VALUES (:x_komputer)", kto);
                t.commit();
            } catch (const db::DbError &) {
                // Another copy may have inserted the same name just now; the
                // read below tells what is there.
                t.rollback();
            }
        }

        const auto czas = get_czas_servera(zegar);
        if (!czas) {
            r.text = kBrakCzasu;
            return r;
        }
        const db::QueryResult wiersz =
            m.query("SELECT * FROM komputery_qx WHERE komputer=:x_komputer", kto);
        if (wiersz.empty()) {
            r.text = kBrakWiersza;
            return r;
        }
        const db::Value &zywy = wiersz.at(0, "zywy");
        if (!pustyCzas(zywy) && sekundyMiedzy(*czas, zTimestamp(zywy.toTimestamp())) <= oknoBlokady()) {
            const refekt c = czekajNaKoniecSesji(*this, m, kto, zywy.toTimestamp(), zegar);
            if (!c.ok)
                return c;
        }
        const int kandydat = wiersz.at(0, "id").toInt();

        const db::QueryResult wszystkie = m.query("SELECT id, komputer, only_me FROM komputery_qx");
        const auto czas2 = get_czas_servera(zegar);
        if (!czas2) {
            r.text = kBrakCzasu;
            return r;
        }
        for (size_t i = 0; i < wszystkie.size(); ++i) {
            const db::Value &om = wszystkie.at(i, "only_me");
            if (pustyCzas(om))
                continue;
            if (sekundyMiedzy(*czas2, zTimestamp(om.toTimestamp())) < oknoBlokady()) {
                r.text = QStringLiteral("Na innym komputerze (")
                         + QString::fromStdString(wszystkie.at(i, "komputer").toTrimmed())
                         + QStringLiteral(" ID=") + QString::number(wszystkie.at(i, "id").toInt())
                         + QStringLiteral(") uruchomiono akcję wymagającą wyłącznego dostępu.");
                return r;
            }
        }

        ustawNrStacji(kandydat);
        lock_time = 1;
        r.ok = true;
        r.id = kandydat;
        r.text = QStringLiteral("OK");
    } catch (const db::DbError &e) {
        r.ok = false;
        r.text = tekstBleduBazy(e);
    }
    return r;
}

std::optional<std::vector<Tdm::AktywnaStacja>> Tdm::aktywne_stacje(db::Connection &m)
{
    const db::QueryResult rows = m.query("SELECT * FROM komputery_qx");
    const auto czas = get_czas_servera(m.params());
    if (!czas)
        return std::nullopt;
    std::vector<AktywnaStacja> wynik;
    for (size_t i = 0; i < rows.size(); ++i) {
        const db::Value &zywy = rows.at(i, "zywy");
        if (pustyCzas(zywy) || sekundyMiedzy(*czas, zTimestamp(zywy.toTimestamp())) > oknoBlokady())
            continue;
        AktywnaStacja s;
        const int id = rows.at(i, "id").toInt();
        s.wlasna = id == nr_stacji;
        s.tekst = QStringLiteral("Komp.: ") + QString::fromStdString(rows.at(i, "komputer").toTrimmed())
                  + QStringLiteral(", ID=") + QString::number(id);
        const QString linia1 = QString::fromStdString(rows.at(i, "linia1").toTrimmed()).trimmed();
        if (!linia1.isEmpty() && linia1 != QStringLiteral("/"))
            s.tekst += QStringLiteral(", Zalogowany: ") + linia1;
        wynik.push_back(s);
    }
    return wynik;
}

} // namespace vimo
