#include "ksiegowanie.h"

#include <bledy_bazy.h>

#include "kwoty_kolumn.h"
#include "numeracja_po_wpisie.h"
#include "tdm.h"

#include <vimo/db/db.h>

#include <QDate>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>
#include <tuple>

namespace vimo::ksiega {

namespace {

// A posting waits its turn instead of failing to the user: the firm's lock
// is waited for (each attempt at most kCzekanieNaBlokade seconds), and a
// conflict is tried again, until kCzasProb has passed in all.
//
// A wait for the lock that timed out starts again at once: nothing of the
// posting was done, and a pause would leave the firm idle while the waiting
// stations sleep, the longer the more often they had lost. Only a conflict
// met later, inside the posting, waits a short random while first.
constexpr int kCzekanieNaBlokade = 10;
constexpr auto kCzasProb = std::chrono::seconds(60);

// A failure inside the posting; the text is what the user is shown.
struct Porazka : std::runtime_error
{
    Porazka(const QString &t, bool k, bool b = false)
        : std::runtime_error(t.toStdString()), tekst(t), konflikt(k), przyBlokadzie(b)
    {
    }
    QString tekst;
    bool konflikt;
    bool przyBlokadzie; // met while waiting for the firm's lock: nothing done yet
};

bool tekstKonfliktu(const QString &t)
{
    // The data module's routines hand back the engine's text only.
    return t.contains(QLatin1String("lock conflict"), Qt::CaseInsensitive)
           || t.contains(QLatin1String("update conflicts"), Qt::CaseInsensitive)
           || t.contains(QLatin1String("deadlock"), Qt::CaseInsensitive);
}

void wymagaj(const refekt &r)
{
    if (!r.ok)
        throw Porazka(r.text, tekstKonfliktu(r.text));
}

asql zAudytem(const asql &kolumny, const QString &kiedy)
{
    asql w = kolumny;
    Tdm::aadd(w, QStringLiteral("kto"), Tdm::sts(login_operatora));
    Tdm::aadd(w, QStringLiteral("kiedy"), kiedy);
    return w;
}

// A register month to renumber: letter, variant (waiting counted as basic),
// year and month; the earliest date posted into it.
using MiesiacRejestru = std::tuple<QString, int, int, int>;

void zapamietaj(std::map<MiesiacRejestru, TDate> &m, const QString &typ, int war, TDate d)
{
    if (d.isEmpty())
        return;
    const QDate q = d.toQDate();
    const MiesiacRejestru k{typ, war == 4 ? 0 : war, q.year(), q.month()};
    auto it = m.find(k);
    if (it == m.end() || d < it->second)
        m[k] = d;
}

// One posting of a firm at a time: the renumbering of a stretch reads what
// the other stations committed, so two postings must not number the same
// book or register month side by side. The firm's lock is the firm table
// reserved for protected write when the transaction starts: the engine's
// table lock, granted to the next station the moment the holder ends, while
// the waiting station has no transaction open yet. A row lock taken inside
// the transaction instead leaves every waiting station's transaction open
// for the whole wait; the engine then keeps the back versions of every
// renumbered row for them, and each posting writes more pages at its
// commit: four stations posting into one book ran at a third of one
// station's rate. Readers of the firm table are not held up; a save of the
// firm's data waits for the posting as it waited for the row lock.
db::Transaction zaBlokadaFirmy(db::Connection &f)
{
    db::TransactionOptions o = db::TransactionOptions::waitFor(kCzekanieNaBlokade);
    o.protectedWrite = {"FIRMA"};
    try {
        return db::Transaction(f, o);
    } catch (const db::DbError &e) {
        throw Porazka(tekstBleduBazy(e), e.isLockConflict(), true);
    }
}

// What a posting can do before it waits for the firm's lock, in a short
// read-only transaction of its own: the tables' columns read, every
// statement prepared, the keys drawn from their generators (a generator is
// outside every transaction: a key drawn by an attempt rolled back is never
// used, as before). Four stations posting into one firm queue for the lock
// one behind the other, so whatever is done inside it is done in turn,
// while this part runs side by side; inside it a posting was 80 % reading
// structures and preparing statements.
struct Przygotowanie
{
    Przygotowanie(db::Connection &f, const Zlecenie &z)
    {
        db::TransactionOptions o;
        o.readOnly = true;
        db::Transaction p(f, o);
        czas = std::make_unique<db::Statement>(p, "SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE");
        if (z.kpr) {
            id_kpr = Tdm::get_id(QStringLiteral("kpr"), p);
            wymagaj(Tdm::przygotuj_insert(p, QStringLiteral("kpr"), kpr));
        }
        if (z.rycz) {
            id_rycz = Tdm::get_id(QStringLiteral("rycz"), p);
            wymagaj(Tdm::przygotuj_insert(p, QStringLiteral("rycz"), rycz));
        }
        bool wstawki = false;
        bool numeracjaRejestru = false;
        for (const WierszRejestru &r : z.rejestr) {
            numeracjaRejestru = true;
            if (r.id_edycji > 0)
                continue;
            wstawki = true;
            const bool zGeneratora = !z.rycz && (z.id_rej_z_generatora || !z.kpr);
            id_rej.push_back(zGeneratora ? Tdm::get_id(QStringLiteral("rej"), p) : 0);
        }
        if (wstawki)
            wymagaj(Tdm::przygotuj_insert(p, QStringLiteral("rej"), rej));
        numeracja = std::make_unique<NumeracjaKsiegowania>(p, bool(z.kpr), bool(z.rycz), numeracjaRejestru);
        p.commit();
    }

    // The server's clock as the literal of `kiedy`, read in the posting's
    // own transaction once it holds the lock: every row of one posting gets
    // the same moment, the one it was written at.
    QString kiedy(db::Transaction &t)
    {
        czas->execute(t);
        db::Value v;
        if (czas->fetch() && !czas->row().empty())
            v = czas->row().front();
        czas->close();
        return QStringLiteral("'") + QString::fromStdString(v.toTimestamp().toIsoString()) + u'\'';
    }

    std::unique_ptr<db::Statement> czas;
    int id_kpr = 0;
    int id_rycz = 0;
    std::vector<int> id_rej; // per inserted register row, in order: its key, or 0 for the trigger's
    Tdm::PrzygotowanyInsert kpr, rycz, rej;
    std::unique_ptr<NumeracjaKsiegowania> numeracja;
};

Wynik jednaProba(Tdm &dm, db::Connection &f, const Zlecenie &z)
{
    Wynik w;
    // Its statements outlive the transaction below: they are freed after
    // the commit, when the lock has passed to the next station.
    std::optional<Przygotowanie> p;
    try {
        p.emplace(f, z);
    } catch (const db::DbError &e) {
        throw Porazka(tekstBleduBazy(e), e.isLockConflict());
    }
    db::Transaction t = zaBlokadaFirmy(f);
    try {
        const QString kiedy = p->kiedy(t);
        if (z.kpr) {
            w.id_kpr = p->id_kpr;
            asql kolumny;
            Tdm::aadd(kolumny, QStringLiteral("id"), QString::number(w.id_kpr));
            kolumny.insert(kolumny.end(), z.kpr->begin(), z.kpr->end());
            wymagaj(dm.insert(t, p->kpr, zAudytem(kolumny, kiedy), db::Params()));
            wymagaj(p->numeracja->qxPoWpisie(t, z.ksiega, w.id_kpr));
        }
        if (z.rycz) {
            w.id_rycz = p->id_rycz;
            asql kolumny;
            Tdm::aadd(kolumny, QStringLiteral("id"), QString::number(w.id_rycz));
            kolumny.insert(kolumny.end(), z.rycz->begin(), z.rycz->end());
            wymagaj(dm.insert(t, p->rycz, zAudytem(kolumny, kiedy), z.rycz_wartosci));
            wymagaj(p->numeracja->ryczPoWpisie(t, z.ksiega, w.id_rycz));
        }
        std::map<MiesiacRejestru, TDate> doNumeracji;
        size_t wstawiony = 0;
        for (const WierszRejestru &r : z.rejestr) {
            asql kolumny;
            int id = 0;
            if (r.id_edycji > 0) {
                id = r.id_edycji;
            } else if (z.rycz) {
                Tdm::aadd(kolumny, QStringLiteral("id"), QStringLiteral("-1"));
                Tdm::aadd(kolumny, QStringLiteral("id_wrycz"), QString::number(w.id_rycz));
            } else if (z.id_rej_z_generatora || !z.kpr) {
                id = p->id_rej.at(wstawiony);
                Tdm::aadd(kolumny, QStringLiteral("id"), QString::number(id));
            } else {
                Tdm::aadd(kolumny, QStringLiteral("id"), QStringLiteral("-1"));
                Tdm::aadd(kolumny, QStringLiteral("id_wkpr"), QString::number(w.id_kpr));
            }
            Tdm::aadd(kolumny, QStringLiteral("typ_rej"), Tdm::sts(r.typ_rej));
            Tdm::aadd(kolumny, QStringLiteral("war_rej"), QString::number(r.war_rej));
            kolumny.insert(kolumny.end(), r.kolumny.begin(), r.kolumny.end());
            if (r.id_edycji > 0) {
                wymagaj(dm.update(t, r.id_edycji, QStringLiteral("rej"), zAudytem(kolumny, kiedy), r.wartosci));
                zapamietaj(doNumeracji, r.typ_rej, r.war_rej, std::min(r.data_numeracji, r.stara_data));
                if (Tdm::winnymmcu(r.data_numeracji, r.stara_data))
                    zapamietaj(doNumeracji, r.typ_rej, r.war_rej, std::max(r.data_numeracji, r.stara_data));
            } else {
                ++wstawiony;
                wymagaj(dm.insert(t, p->rej, zAudytem(kolumny, kiedy), r.wartosci));
                zapamietaj(doNumeracji, r.typ_rej, r.war_rej, r.data_numeracji);
            }
            w.id_rej.push_back(id);
        }
        // A changed row says who changed it and when, like a new one.
        for (const Aktualizacja &a : z.aktualizacje)
            wymagaj(dm.update(t, a.id, a.tabela, zAudytem(a.kolumny, kiedy)));
        for (const auto &[k, od] : doNumeracji)
            wymagaj(p->numeracja->vat(t, std::get<0>(k), std::get<1>(k), od));
        if (z.w_transakcji) {
            const QString odmowa = z.w_transakcji(t, w.id_kpr);
            if (!odmowa.isEmpty())
                throw Porazka(odmowa, false);
        }
        t.commit();
        w.ok = true;
        w.text = QStringLiteral("OK");
        return w;
    } catch (const db::DbError &e) {
        throw Porazka(tekstBleduBazy(e), e.isLockConflict());
    } catch (const Porazka &) {
        throw;
    } catch (const std::exception &e) {
        throw Porazka(tekstBledu(e), false);
    }
}

} // namespace

namespace {

// The first amount of the posting that its column cannot hold; empty when all fit.
QString kwotyPozaKolumnami(const Zlecenie &z)
{
    QString powod;
    const auto sprawdz = [&powod](std::string_view tabela, const auto &kolumny) {
        if (powod.isEmpty())
            powod = vimo::kwotyPozaKolumnami(tabela, kolumny);
    };
    if (z.kpr)
        sprawdz("KPR", *z.kpr);
    if (z.rycz)
        sprawdz("RYCZ", *z.rycz);
    sprawdz("RYCZ", z.rycz_wartosci);
    for (const WierszRejestru &r : z.rejestr) {
        sprawdz("REJ", r.kolumny);
        sprawdz("REJ", r.wartosci);
    }
    for (const Aktualizacja &a : z.aktualizacje)
        sprawdz(a.tabela.toStdString(), a.kolumny);
    return powod;
}

} // namespace

Wynik ksieguj(Tdm &dm, db::Connection &f, const Zlecenie &z)
{
    thread_local std::minstd_rand los{std::random_device{}()};
    Wynik w;
    // Refused before the lock: nothing is written of an amount no register holds.
    w.text = kwotyPozaKolumnami(z);
    if (!w.text.isEmpty())
        return w;
    const auto koniec = std::chrono::steady_clock::now() + kCzasProb;
    for (int proba = 1; std::chrono::steady_clock::now() < koniec; ++proba) {
        try {
            return jednaProba(dm, f, z);
        } catch (const Porazka &p) {
            // The transaction went back with the exception: nothing of this
            // attempt is left.
            w = Wynik();
            w.text = p.tekst;
            w.konflikt = p.konflikt;
            if (!p.konflikt)
                return w;
            if (p.przyBlokadzie)
                continue;
        }
        std::this_thread::sleep_for(
            std::chrono::milliseconds(1 + static_cast<int>(los() % (5 * std::min(proba, 8) + 1))));
    }
    return w;
}

} // namespace vimo::ksiega
