/*
 * Holds a dataset still during a bulk walk and puts it back, and gives small helpers for text,
 * rounding, the decimal separator and picture resources. pyx_freeze_on fills a cds_stan that
 * pyx_freeze_off needs afterwards. Only the separator is state shared between calls.
 */
#include "pyx_functions.h"

#include "tdm.h"
#include "tdm_p.h"

#include <QDir>

#include <atomic>
#include <cstdio>
#include <exception>

namespace vimo {

namespace {

std::atomic<char16_t> g_decimalSep{tdm_p::kPolishDecimal};

// Freezing must not leave a dataset disabled: every dataset call that may
// fail is made through this, and a failure only ends the step it is in.
template <typename F>
bool attempt(F &&f)
{
    try {
        f();
        return true;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "pyx_freeze_off: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "pyx_freeze_off: unknown failure\n");
    }
    return false;
}

} // namespace

void pyx_freeze_on(ZbiorZamrazany &ds, cds_stan &stan)
{
    ds.disableControls();
    stan.frecno = ds.recNo();
    stan.fgrid_row = ds.activeRecord();
    // The handler has to be saved before it is cleared below, or pyx_freeze_off would have nothing
    // to attach again.
    stan.fdsas = ds.afterScroll();
    stan.fbookm = ds.bookmark();
    stan.fcds = &ds;
    ds.setAfterScroll(nullptr);
}

void pyx_freeze_off(cds_stan stan, bool przywroc)
{
    // A state that pyx_freeze_on never filled has no dataset, so there is nothing to undo.
    if (!stan.fcds)
        return;
    ZbiorZamrazany &ds = *stan.fcds;
    if (przywroc) {
        // Each step has its own attempt, so a record number that cannot be set still lets the
        // bookmark be tried.
        attempt([&] { ds.setRecNo(stan.frecno); });
        bool valid = false;
        attempt([&] { valid = ds.bookmarkValid(stan.fbookm); });
        if (valid) {
            attempt([&] {
                ds.leaveEdit();
                ds.gotoBookmark(stan.fbookm);
                ds.moveBy(stan.fgrid_row - ds.activeRecord());
                ds.resync();
            });
            attempt([&] { ds.freeBookmark(stan.fbookm); });
        } else {
            attempt([&] {
                if (stan.frecno < ds.recordCount() && stan.frecno != ds.recNo()) {
                    // Record numbers count from 1: the remembered record is
                    // frecno - 1 records past the first.
                    ds.first();
                    ds.moveBy(stan.frecno - 1);
                }
            });
        }
    }
    // Attached only after the moves above, so that they do not run it; the one call at the end
    // stands in for them.
    ds.setAfterScroll(stan.fdsas);
    attempt([&] { ds.enableControls(); });
    if (stan.fdsas)
        attempt([&] { stan.fdsas(ds); });
}

double pyx_myround(double value, int8_t places)
{
    return Tdm::myround(value, places);
}

QString pyx_iif(bool war, const QString &jaktak, const QString &jaknie)
{
    return war ? jaktak : jaknie;
}

int pyx_iif_int(bool war, int jaktak, int jaknie)
{
    return war ? jaktak : jaknie;
}

QString pyx_dopelnij(const QString &tekst, int n, const QString &wypelnienie)
{
    // The cut comes before the trim: "ab cde" with n = 3 gives "ab", then one filling. A negative
    // n gives an empty text.
    const QString t = tdm_p::trimmed(tekst.left(qMax(0, n)));
    QString r = t;
    for (qsizetype i = t.size(); i < n; ++i)
        r += wypelnienie;
    return r;
}

QChar getDecimalSep()
{
    return QChar(g_decimalSep.load());
}

QChar setDecimalSep(QChar nowy)
{
    // exchange reads the old value and stores the new one in a single step, so no other thread's
    // change can fall between.
    return QChar(g_decimalSep.exchange(nowy.unicode()));
}

QString pyx_zasob_sciezka(const QString &nazwa, const QString &folder)
{
    if (nazwa.isEmpty())
        return QString();
    const QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::Files);
    // Returns the name as the folder spells it, since looking up the caller's spelling directly
    // would depend on case.
    for (const QString &e : entries)
        if (e.compare(nazwa, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return QString();
}

bool pyx_zasob_istnieje(const QString &nazwa, const QString &folder)
{
    return !pyx_zasob_sciezka(nazwa, folder).isEmpty();
}

bool pyx_zasob_png(const QString &nazwa)
{
    return nazwa.contains(QLatin1String("PNG"), Qt::CaseInsensitive);
}

} // namespace vimo
