#pragma once

// Small routines the newer grid, filter, sum and print units share. The
// picture loaders and the search-result line need widgets and live with the
// grid screens; what is here builds on Qt Core alone.

#include <QByteArray>
#include <QChar>
#include <QString>

#include <cstdint>
#include <functional>

namespace vimo {

// What freezing needs of a dataset. The dataset class of the newer grids
// implements it; any call may throw, and freezing copes with that.
class ZbiorZamrazany
{
public:
    using AfterScroll = std::function<void(ZbiorZamrazany &)>;

    virtual ~ZbiorZamrazany() = default;
    virtual void disableControls() = 0;
    virtual void enableControls() = 0;
    // 1-based number of the current record.
    virtual int recNo() const = 0;
    virtual void setRecNo(int recNo) = 0;
    virtual int recordCount() const = 0;
    // The current record's row in the buffer an attached grid shows.
    virtual int activeRecord() const = 0;
    virtual QByteArray bookmark() const = 0;
    virtual bool bookmarkValid(const QByteArray &bookmark) const = 0;
    virtual void gotoBookmark(const QByteArray &bookmark) = 0;
    virtual void freeBookmark(const QByteArray &bookmark) = 0;
    // Ends an edit or insert the way the dataset ends one before moving.
    virtual void leaveEdit() = 0;
    virtual void first() = 0;
    virtual void moveBy(int distance) = 0;
    // Re-reads the buffer around the current record exactly.
    virtual void resync() = 0;
    virtual AfterScroll afterScroll() const = 0;
    virtual void setAfterScroll(AfterScroll handler) = 0;
};

// The saved state of a frozen dataset.
struct cds_stan
{
    ZbiorZamrazany *fcds = nullptr;
    int frecno = 0;
    int fgrid_row = 0;
    ZbiorZamrazany::AfterScroll fdsas;
    QByteArray fbookm;
};

// Disables the dataset's controls, remembers its position and detaches its
// after-scroll handler for a bulk walk.
void pyx_freeze_on(ZbiorZamrazany &ds, cds_stan &stan);
// Undoes pyx_freeze_on; with `przywroc` goes back to the remembered row, on
// the same row of an attached grid when the bookmark still holds. Then the
// handler is attached again, the controls enabled and the handler called
// once. Never throws.
void pyx_freeze_off(cds_stan stan, bool przywroc);

// The program's rounding rule (value * 10^places + 1e-8, nearest, halves to
// even, divided back); the value unchanged when the arithmetic fails.
double pyx_myround(double value, int8_t places);
QString pyx_iif(bool war, const QString &jaktak, const QString &jaknie);
int pyx_iif_int(bool war, int jaktak, int jaknie);
// `tekst` cut to n characters and trimmed, followed by `wypelnienie`
// repeated n minus the trimmed length times.
QString pyx_dopelnij(const QString &tekst, int n, const QString &wypelnienie);

// The program's current decimal separator for numbers it shows (',' unless a
// caller swapped it); process-wide.
QChar getDecimalSep();
// Sets it and returns the one it replaced, so that the caller can put it back.
QChar setDecimalSep(QChar nowy);

// Picture resources of the program, found by name without regard to case in
// `folder` (the program's resource folder by default). A name that contains
// "PNG" in any case holds a PNG picture, any other a bitmap.
inline constexpr const char *kPyxZasoby = ":/pyx";
bool pyx_zasob_istnieje(const QString &nazwa, const QString &folder = QString::fromLatin1(kPyxZasoby));
// The path of the resource, or empty when there is none.
QString pyx_zasob_sciezka(const QString &nazwa, const QString &folder = QString::fromLatin1(kPyxZasoby));
bool pyx_zasob_png(const QString &nazwa);

} // namespace vimo
