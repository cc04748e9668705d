#pragma once

#ifndef Q_MOC_RUN
#include "mgrid_wydruk.h"

#include <money.h>
#include <tdm_types.h>
#endif

#include <QFrame>
#include <QPointer>
#include <QStringList>

#include <vector>

class QLabel;
class QPushButton;

// Sum panels: a strip under a list showing named totals, each a title and a
// value, with a print button that prints the totals as a short summary.

namespace vimo::grids {

class TMgrid; // a QObject: the panel lets go of it when it goes

class TSUmatorItem : public QFrame
{
    Q_OBJECT
public:
    explicit TSUmatorItem(QWidget *owner);

    int decimalPlaces() const { return FdecimalPlaces; }
    void setDecimalPlaces(int d);
    void setAsCurrency(Money v);
    void setAsInteger(int v);
    void setAsPercent(Money v);
    void setAsString(const QString &v);
    Money ascurrency() const { return FValueCurr; }
    int asinteger() const { return FValueInteger; }
    const QString &title() const { return FTitle; }
    void setTitle(const QString &t) { FTitle = t; }
    const QString &name() const { return Fname; }
    void setName(const QString &n);
    void setFixedWidthPx(int w) { FFixedWidth = w; }
    TColor valueColor() const { return FValueColor; }

    QString asText() const;
    QString asFullText() const { return Fname + u' ' + asText(); }

    QLabel *lblTitle = nullptr;
    QLabel *lblValue = nullptr;

private:
    enum class Rodzaj { brak, kwota, calkowita, procent, tekst };
    void odswiez();
    void ustaw(Rodzaj r, bool ujemna);

    QString FValueStr;
    Money FValueCurr;
    QString FTitle;
    Rodzaj Frodzaj = Rodzaj::brak;
    QString Fname;
    Money FValuePercent;
    TColor FValueColor = 0x000080;
    int FdecimalPlaces = 2;
    int FFixedWidth = 0;
    int FValueInteger = 0;
};

class TSumator : public QFrame
{
    Q_OBJECT
public:
    explicit TSumator(QWidget *owner);

    // The item of that name (trimmed, case ignored), made when missing.
    TSUmatorItem *item(const QString &aName);
    const std::vector<TSUmatorItem *> &items() const { return m_items; }
    // Title padded to the longest, " : ", value padded on the left to the longest.
    QStringList lines() const;

    TMgrid *grid() const;
    void setGrid(TMgrid *g);
    void setFixedWidthItems(int w) { FFixedWidth = w; }
    void setTitle(const QString &t);
    void setPrinting(bool on);

    // The summary lines: header, filters, every panel of the window in the
    // same print group from `printOrder` up, each from its last item to its first.
    QStringList liniePodsumowania() const;

    // The print button: the grid's filters and title into printFiltry and
    // printTitle, then the summary headed as the grid's table print (firm,
    // NIP and town, print date, title, the print parameters' top lines) and
    // closed by their bottom lines; the focus goes back to the grid. A job
    // that does not start prints nothing.
    refekt drukuj(const FabrykaPowierzchni &fabryka);
    // Where the button's print goes: the printer chosen in the print dialog
    // unless a test puts a recording surface here.
    static FabrykaPowierzchni &fabrykaDruku();

    bool showSigma() const { return FShowSigma; }
    void setShowSigma(bool on);
    bool showPrint() const { return FShowPrint; }
    void setShowPrint(bool on);
    int fixedWidth() const { return FFixedWidth; }
    void setFixedWidth(int w) { FFixedWidth = w; }

    QPushButton *FButnPrint = nullptr;
    QString printTitle;
    QStringList printFiltry;
    int printGroup = 0;
    int printOrder = 0;

private:
    QPointer<TMgrid> Fgrid;
    QLabel *FpanelSigma = nullptr;
    QFrame *FSubPanel = nullptr;
    bool FShowSigma = true;
    bool FShowPrint = true;
    QLabel *FSubPanelTitle = nullptr;
    std::vector<TSUmatorItem *> m_items;
    int FFixedWidth = 0;
};

} // namespace vimo::grids
