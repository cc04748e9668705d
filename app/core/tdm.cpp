/*
 * Holds the run's global state, the conversions between day numbers and Qt dates, and the lifetime
 * of the program's data module. The first Tdm constructed claims an atomic slot and installs the
 * database damage observer; its destructor gives both up. The observer may run on a thread other
 * than the GUI's, so it only logs, marks the loss through the module and queues the handling to
 * the application object's thread.
 */
#include "tdm.h"
#include "sygnaly.h"

#include <vimo/db/error.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <cstdio>

namespace vimo {

// ---- globals of the run ----

rdanebazy dane_bazy;
rkonfiguracja konf;
rfv_konf konf_fv;
rokres okres;
TDate data_robocza;
int nr_stacji = 0;
QString nr_stacji_tekst = QStringLiteral("0");
QString login_operatora = QStringLiteral("?");
QString nazwa_operatora = QStringLiteral("Niezalogowany");
int wariant_programu = 0;
rdane_biura dane_biura;
myver wersja_programu;

// The number is set before the last call, because the crash log's prepared path is built from it;
// swapping them would keep the old station's file.
void ustawNrStacji(int nr)
{
    nr_stacji = nr;
    nr_stacji_tekst = QString::number(nr);
    odswiez_dziennik_konca();
}

// The position is the status code, so the empty entries must stay: removing one would shift the
// names after it.
const std::array<QString, 17> nazwy_statusow = {
    QStringLiteral("Pusta"),
    QString(),
    QStringLiteral("(Nieznany błąd)"),
    QString(),
    QStringLiteral("Zapisana"),
    QString(),
    QStringLiteral("Zapisana [Wysłana/błąd]"),
    QString(),
    QStringLiteral("Blokada"),
    QString(),
    QStringLiteral("Blokada [Wysłana/błąd]"),
    QStringLiteral("Wysłana/OK"),
    QString(),
    QStringLiteral("Błąd potwierdzenia"),
    QStringLiteral("Oczekuje na potwierdzenie"),
    QString(),
    QStringLiteral("OK - potwierdzona"),
};

QString nazwaStatusu(int status)
{
    if (status < 0 || status >= int(nazwy_statusow.size()))
        return QString();
    return nazwy_statusow[size_t(status)];
}

// ---- dates ----

namespace {

// Julian day of 1899-12-30, the program's day 0.
constexpr qint64 kJulianDay0 = 2415019;
constexpr int32_t kMsecsPerDay = 86400000;

} // namespace

TDate TDate::fromQDate(QDate d)
{
    if (!d.isValid())
        return TDate();
    return TDate(int32_t(d.toJulianDay() - kJulianDay0));
}

// A month or day out of range, such as 30 February, gives an invalid QDate and so the default
// TDate.
TDate TDate::fromYmd(int year, int month, int day)
{
    if (year < 1 || year > 9999)
        return TDate();
    return fromQDate(QDate(year, month, day));
}

QDate TDate::toQDate() const
{
    if (!decodable())
        return QDate();
    return QDate::fromJulianDay(m_day + kJulianDay0);
}

TDateTime TDateTime::fromQDateTime(const QDateTime &dt)
{
    TDateTime r;
    r.date = TDate::fromQDate(dt.date());
    r.msecs = dt.time().isValid() ? dt.time().msecsSinceStartOfDay() : 0;
    return r;
}

// The fraction counts forward from midnight even for negative values: -1.25 is day -1 at 06:00,
// and toDays turns it back into -1.25.
TDateTime TDateTime::fromDays(double days)
{
    TDateTime r;
    const double whole = std::trunc(days);
    double frac = std::fabs(days - whole);
    r.date = TDate(int32_t(whole));
    int64_t ms = std::llround(frac * kMsecsPerDay);
    // A fraction just below 1 can round to a full day; it is held at 23:59:59.999 so that msecs
    // stays below kMsecsPerDay.
    if (ms >= kMsecsPerDay)
        ms = kMsecsPerDay - 1;
    r.msecs = int32_t(ms);
    return r;
}

double TDateTime::toDays() const
{
    const double frac = double(msecs) / kMsecsPerDay;
    const double d = date.dayNumber();
    return d < 0 ? d - frac : d + frac;
}

// ---- the data module ----

namespace {

std::atomic<Tdm *> g_instance{nullptr};

// On whichever thread met the damage or the lost connection, inside the
// database layer: nothing may touch that connection here, so the GUI thread
// is handed the rest.
void zglosUszkodzenie(const std::string &baza, const db::DbError &e)
{
    const QString nazwa = QString::fromStdString(baza);
    Tdm::error_log(QStringLiteral("baza_uszkodzona"), nazwa + QStringLiteral(": ") + QString::fromStdString(e.text()));
    Tdm *dm = g_instance.load();
    QCoreApplication *app = QCoreApplication::instance();
    // Read before the report below, which may count new damage; only the change from undamaged to
    // damaged queues the main database's handling.
    const bool glownaPrzed = dm && dm->glowna_uszkodzona();
    const bool firmy = dm && dm->zgloszenie_uszkodzenia(baza, e.isDamaged());
    if (app && dm && !glownaPrzed && dm->glowna_uszkodzona())
        QMetaObject::invokeMethod(
            app,
            [] {
                if (Tdm::hasInstance())
                    Tdm::instance().obsluz_uszkodzona_glowna();
            },
            Qt::QueuedConnection);
    if (!app || !firmy)
        return;
    // The name is captured by value because the lambda runs after this call has returned; the
    // module is checked again since it may be gone by then.
    QMetaObject::invokeMethod(
        app,
        [nazwa] {
            if (Tdm::hasInstance())
                Tdm::instance().obsluz_uszkodzona_baze(nazwa);
        },
        Qt::QueuedConnection);
}

} // namespace

Tdm::Tdm()
{
    Tdm *expected = nullptr;
    if (g_instance.compare_exchange_strong(expected, this))
        db::setDamageObserver(zglosUszkodzenie);
    else
        std::fprintf(stderr, "Tdm: a second data module was created; the first stays the program's dm\n");
    start();
}

Tdm::~Tdm()
{
    Tdm *self = this;
    // Succeeds only for the registered module, so destroying a second one leaves the slot and the
    // observer alone.
    if (g_instance.compare_exchange_strong(self, nullptr))
        db::setDamageObserver({});
}

Tdm &Tdm::instance()
{
    Tdm *p = g_instance.load();
    if (!p) {
        // A unit used before main created dm (or after it went): give it a
        // module of its own rather than a null reference, and leave the
        // place free for the program's dm.
        static Tdm fallback;
        // The constructor has just claimed the empty slot for the fallback, so it is released
        // here.
        Tdm *self = &fallback;
        g_instance.compare_exchange_strong(self, nullptr);
        return fallback;
    }
    return *p;
}

bool Tdm::hasInstance()
{
    return g_instance.load() != nullptr;
}

void Tdm::start()
{
    // Whole records are reset first, then their "none chosen" marks are set; the reverse order
    // would wipe the marks.
    urzad_skarbowy = rurz_sk();
    urzad_skarbowy.jest = false;
    urzad_skarbowy.ident = 0;
    urzad_skarbowy.nazwa = QStringLiteral("<BRAK>");
    stos_poziom = -1;
    kontrahent = rkontr();
    kontrahent.wskazano = false;
    kontrahent.id = -1;
    kontr_pozycja.index.clear();
    kontr_pozycja.wartosc = -1;
    rfd = r_rfd();
}

} // namespace vimo
