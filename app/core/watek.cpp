#include "watek.h"

#include "bledy_bazy.h"
#include "tdm.h"

#include <vimo/db/db.h>

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QRandomGenerator>

namespace vimo {

namespace {

constexpr int kProby = 11;

void drzemka(int odMs, int doMs)
{
    QThread::msleep(unsigned(QRandomGenerator::global()->bounded(odMs, doMs + 1)));
}

} // namespace

Mthread::Mthread(Tdm &dm, std::unique_ptr<SprawdzanieAktualizacji> aktualizacje)
    : m_dm(dm)
    , m_aktualizacje(aktualizacje ? std::move(aktualizacje) : std::make_unique<BrakAktualizacji>())
{
    setObjectName(QStringLiteral("watek_2"));
}

Mthread::~Mthread()
{
    requestInterruption();
    wait();
}

void Mthread::wstrzymaj()
{
    m_przebieg.lock();
}

void Mthread::wznow()
{
    m_przebieg.unlock();
}

void Mthread::run()
{
    dziala = true;
    ilosc_bledow = 0;
    ilosc_runow = 0;
    opis_bledu = QStringLiteral("No error");
    aktual_do_spr = 0;
    while (!isInterruptionRequested()) {
        m_dm.lock_juz = false;
        // The update check goes before the pass lock: a slow update server
        // must not hold up the GUI thread's pause around a firm change.
        if (czasNaAktualizacje(ilosc_runow + 1)) {
            m_sprawdzonoPrzed = true;
            sprawdz_aktual();
        }
        {
            QMutexLocker przebieg(&m_przebieg);
            if (isInterruptionRequested())
                break;
            krok_watku();
        }
        const int okres = m_okresMs > 0 ? m_okresMs.load() : m_dm.lock_interval * 1000;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < okres && !m_dm.lock_juz && !isInterruptionRequested())
            QThread::msleep(10);
    }
    dziala = false;
}

Mthread::Migawka Mthread::migawka() const
{
    Migawka m;
    m.dane = dane_bazy;
    m.nrStacji = nr_stacji;
    m.login = login_operatora;
    m.nazwa = nazwa_operatora;
    m.firmaId = m_dm.firma.id;
    m.lockTime = m_dm.lock_time;
    m.wersja = wersja_programu.wersja + wersja_programu.podwersja;
    return m;
}

void Mthread::krok_watku()
{
    const int64_t przebieg = ++ilosc_runow;
    if (m_sprawdzonoPrzed)
        m_sprawdzonoPrzed = false;
    else if (czasNaAktualizacje(przebieg))
        sprawdz_aktual();
    zapisz(migawka());
    if (ilosc_bledow > 100) {
        Tdm::error_log(QStringLiteral("Thread_2/upd_komp#2"), opis_bledu);
        ilosc_bledow = 0;
    }
}

bool Mthread::czasNaAktualizacje(int64_t przebieg) const
{
    // About ten minutes after the start, then every ninth pass, until one
    // look succeeded or eleven were made.
    return przebieg >= 60 && przebieg % 9 == 6 && aktual_do_spr <= 10;
}

void Mthread::ostatni_przebieg()
{
    QMutexLocker przebieg(&m_przebieg);
    ++ilosc_runow;
    zapisz(migawka());
}

void Mthread::zapisz(const Migawka &m)
{
    // A damaged main database gets nothing more written into it.
    if (m_dm.glowna_uszkodzona())
        return;
    const db::ConnectParams p = Tdm::parametry_bazy(m.dane, "UTF8");
    try {
        db::Connection c(p);
        bool otwarte = false;
        for (int proba = 0; proba < kProby && !otwarte; ++proba) {
            try {
                c.open();
                otwarte = true;
            } catch (const db::DbError &e) {
                c.close();
                ++ilosc_bledow;
                opis_bledu = tekstBleduBazy(e);
                drzemka(1, 15);
            }
        }
        if (!otwarte)
            return;
        const QString linia1 = m.login.trimmed() + u'/' + m.nazwa.trimmed();
        for (int proba = 0; proba < kProby && !m_dm.glowna_uszkodzona(); ++proba) {
            try {
                db::Transaction t(c);
                // Both rows are read before either is changed: a damaged page
                // of the firms' list met after the station's row was changed
                // would leave that page to be written back, undone, into the
                // damaged file.
                t.queryValue("SELECT id FROM komputery_qx WHERE id=:x_id", db::Params{{"x_id", m.nrStacji}});
                if (m.firmaId > 0)
                    t.queryValue("SELECT id FROM firmy_qx WHERE id=:x_id", db::Params{{"x_id", m.firmaId}});
                // The server's own clock: alive times of all workstations are
                // compared on it, never on a workstation's.
                if (m.lockTime == 1)
                    t.execute("UPDATE komputery_qx SET linia1=:x_linia1, zywy=CURRENT_TIMESTAMP WHERE id=:x_id",
                              db::Params{{"x_linia1", linia1.toStdString()}, {"x_id", m.nrStacji}});
                else
                    t.execute("UPDATE komputery_qx SET linia1=:x_linia1, zywy=:x_zywy WHERE id=:x_id",
                              db::Params{{"x_linia1", linia1.toStdString()},
                                         {"x_zywy", db::Timestamp{}},
                                         {"x_id", m.nrStacji}});
                if (m.firmaId > 0)
                    Tdm::zapisz_zywy_firmy(t, m.firmaId, m.nrStacji, m.login);
                t.commit();
                break;
            } catch (const std::exception &e) {
                const auto *dbe = dynamic_cast<const db::DbError *>(&e);
                opis_bledu = dbe ? tekstBleduBazy(*dbe) : tekstBledu(e);
                ++ilosc_bledow;
                drzemka(1, 5);
            }
        }
        c.close();
    } catch (const std::exception &e) {
        Tdm::error_log(QStringLiteral("Thread_2/upd_komp#1"), tekstBledu(e));
    }
}

void Mthread::sprawdz_aktual()
{
    ++aktual_do_spr;
    const std::optional<QString> wersja = m_aktualizacje->wersjaNaSerwerze();
    if (!wersja)
        return;
    aktual_do_spr = 1000;
    const QString w = wersja->trimmed();
    if (w.isEmpty())
        return;
    const auto nowa = Tdm::wylicz_ver(w);
    const auto nasza = Tdm::wylicz_ver(wersja_programu.wersja.trimmed() + wersja_programu.podwersja.trimmed());
    if (nowa && nasza && *nowa > *nasza)
        nowa_wersja_dostepna = true;
}

} // namespace vimo
