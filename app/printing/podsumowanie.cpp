/*
 * Adds up the numeric columns of a grid's dataset, shows the totals in a modal dialog and prints
 * them from there. A list of rows runs through it all: one function builds it from the grid, the
 * dialog keeps a copy with the filters, and the print reads that copy. The kind of a row lies in
 * its title ("-", "[" or "narast"), which the window, the print and the running totals each test
 * for themselves. The dialog must be filled before it is shown, since its height comes from the
 * row count.
 */
#include "podsumowanie.h"

#include "druk_tabeli.h"
#include "moje_drukowanie.h"

#include <bledy_bazy.h>
#include <wynik.h>
#include <dbgrid.h>
#include <kolory.h>
#include <tdm.h>
#include <tform_info.h>
#include <ustawgrid.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

using vimo::dialogi::pokaz_info;
using vimo::dialogi::qkolor;

namespace vimo::printing {

namespace {
// The name must stand between two # signs, so "#NETTO#VAT#" holds VAT but not NET. Case is
// ignored.
bool naLiscie(const QString &lista, const QString &nazwa)
{
    return lista.contains(u'#' + nazwa.trimmed() + u'#', Qt::CaseInsensitive);
}
// The value passes through text of four decimals, which drops binary noise, before it is rounded
// to `poprz` places, held within 0 to 4. Text that does not parse counts as zero.
Money kwota(double w, int poprz)
{
    const auto m = Money::parse(QString::number(w, 'f', 4).toStdString());
    return Tdm::myround(m ? *m : Money(), int8_t(qBound(0, poprz, 4)));
}
} // namespace

// Picks the columns first, then walks the dataset once for all of them. `l` and `pola` grow
// together, so one index means the same column in both, and in `sumy`. Without an open dataset the
// list is empty.
tlista podsumujKolumny(grids::TJvDBGrid &grid, const QString &pomijane, const QString &narastajace)
{
    tlista l;
    dane::ClientDataSet *ds = grid.DataSet();
    if (!ds || !ds->active())
        return l;
    std::vector<int> pola;
    for (int c = 0; c < grid.Columns.Count(); ++c) {
        const grids::TColumn &col = grid.Columns[c];
        dane::TField *f = ds->findField(col.FieldName.trimmed().toStdString());
        if (!f || !dane::jestLiczbowy(f->dataType()))
            continue;
        // The "ID" test reads the caption the user sees, while `pomijane` and `narastajace` hold
        // field names.
        if (col.Title.Caption.toUpper().startsWith(QLatin1String("ID")) || naLiscie(pomijane, col.FieldName))
            continue;
        rpozycja p;
        p.opis = col.Title.Caption.trimmed();
        // The added words contain "narast", the mark by which the running total is later found.
        if (naLiscie(narastajace, col.FieldName))
            p.opis += QStringLiteral(" (i narastająco)");
        p.pole = col.FieldName.trimmed().toUpper();
        const qsizetype k = col.DisplayFormat.indexOf(u'.');
        // Decimals are the characters after the point: "0.00" has size 4 and its point at 1, so 4
        // - 1 - 1 = 2. A format without a point gives 0.
        p.poprz = k >= 0 ? int(col.DisplayFormat.size() - k - 1) : 0;
        l.push_back(p);
        pola.push_back(f->index());
    }
    // 0 stands for no place to return to, as an empty dataset has no current row.
    const dane::TBookmark miejsce = ds->isEmpty() ? 0 : ds->bookmark();
    // Summed exactly; a float column passes through its shortest text.
    std::vector<Money> sumy(l.size());
    for (ds->first(); !ds->eof(); ds->next())
        for (size_t i = 0; i < l.size(); ++i) {
            const dane::TField &f = ds->field(pola[i]);
            if (f.isNull())
                continue;
            // Only float fields need the trip through text; the other numeric types are added as
            // currency directly.
            if (f.dataType() == dane::TFieldType::ftFloat) {
                const auto m = Money::parse(QString::number(f.asFloat(), 'f', 4).toStdString());
                sumy[i] += m ? *m : Money();
            } else {
                sumy[i] += f.asCurrency();
            }
        }
    // The sums become doubles only here, after the last row, so no binary error builds up from row
    // to row.
    for (size_t i = 0; i < l.size(); ++i)
        l[i].wart = sumy[i].toDouble();
    if (miejsce && ds->bookmarkValid(miejsce))
        ds->gotoBookmark(miejsce);
    return l;
}

// Adds the values as rounded for display, so the running total agrees with the figures beside it:
// 1.004 twice at two decimals gives 1.00 and 2.00, not 2.01.
std::vector<double> narastajaco(const tlista &l)
{
    std::vector<double> out(l.size(), 0);
    Money suma;
    for (size_t i = 0; i < l.size(); ++i) {
        if (!l[i].opis.contains(QLatin1String("narast"), Qt::CaseInsensitive))
            continue;
        suma = Tdm::myround(suma + kwota(l[i].wart, l[i].poprz), int8_t(qBound(0, l[i].poprz, 4)));
        out[i] = suma.toDouble();
    }
    return out;
}

// Formats the absolute value and puts the sign in front itself, so -0.0005 shows no minus. The
// result is padded or cut on the left to exactly 18 characters, which lines up the fixed-pitch
// labels.
QString wartoscOkna(double w, int poprz)
{
    const QString wzor = QStringLiteral("# ### ### ### ### ### ##0.") + QString(poprz, u'0');
    const QString liczba = Tdm::myformatcurr(wzor, kwota(std::fabs(w), poprz)).trimmed();
    const QString znak = w < -0.0009 ? QStringLiteral("-") : QString();
    return (QString(18, u' ') + znak + liczba).right(18);
}

QString wartoscWydruku(double w, int poprz)
{
    const QString wzor = QStringLiteral("0.") + QString(poprz, u'0');
    return Tdm::myformatcurr(wzor, kwota(w, poprz));
}

// Needs an engine whose druk_start returned true. The job is ended on both ways out, after the
// last line or after an exception.
void drukujPodsumowanie(moje_drukowanie &e, const QString &tytul, const tlista &l, const aos &filtry)
{
    try {
        e.druk_naglowek(QStringLiteral("PODSUMOWANIE"), tytul, dm().firma.nazwaf_1_2, data_robocza);
        if (!filtry.empty()) {
            // The filter list has its own control code; the code sent after it keeps the summary
            // rows from inheriting that state.
            e.druk(QString(ESC) + QStringLiteral("12"));
            e.drukln(QStringLiteral("Filtry:"));
            for (size_t i = 0; i < filtry.size(); ++i)
                e.drukln(QStringLiteral("     ") + QString::number(i + 1) + QStringLiteral(". ") + filtry[i].second);
            e.druk(QString(ESC) + QStringLiteral("10"));
            e.drukln(QStringLiteral(" "));
        }
        int w = 0;
        for (const rpozycja &p : l)
            w = qMax(w, int(p.opis.size()));
        // With the cap a plain row takes at most 4 + 58 + 18 = 80 characters, and 98 with a
        // running total.
        w = qMin(w, 58);
        const std::vector<double> nar = narastajaco(l);
        for (size_t i = 0; i < l.size(); ++i) {
            const rpozycja &p = l[i];
            if (p.opis.startsWith(u'-')) {
                e.drukln(QStringLiteral(" "));
                continue;
            }
            // druk leaves the line open, so the figure, or the blank of a heading, must follow
            // through drukln.
            e.druk(QStringLiteral("    ") + moje_drukowanie::dolewej(p.opis, w));
            if (p.opis.startsWith(u'[')) {
                e.drukln(QStringLiteral(" "));
                continue;
            }
            // "1234.50" after 15 blanks makes 22 characters, of which the last 18 stay: 11 blanks
            // and the figure.
            QString t = (QString(15, u' ') + wartoscWydruku(p.wart, p.poprz)).right(18);
            if (p.opis.contains(QLatin1String("narast"), Qt::CaseInsensitive))
                t += (QStringLiteral("               (") + wartoscWydruku(nar[i], p.poprz) + u')').right(18);
            e.drukln(t);
        }
        e.drukln(QStringLiteral(" "));
        e.drukln(QStringLiteral("___________________ KONIEC WYDRUKU ___________________"));
    } catch (...) {
        // An error while ending the job is swallowed here, so that the first one, the real cause,
        // is what gets rethrown.
        try {
            e.druk_stop(true);
        } catch (...) {
        }
        throw;
    }
    // Outside the try block, so a failure here does not lead to a second druk_stop.
    e.druk_stop(true);
}

TForm_podsumowanie::TForm_podsumowanie(QWidget *owner)
    : dialogi::VDialog(owner)
{
    setWindowTitle(QStringLiteral("PODSUMOWANIE"));
    // These flags ask for a title bar without a close button; the dialog is left by its own button
    // or Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setMinimumWidth(810);
    resize(802, 518);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, qkolor(clMoneyGreen));
    setPalette(pal);
    Label_tytul = new QLabel(this);
    Label_uwaga = new QLabel(QStringLiteral("Uwaga!"), this);
    Label_uwaga->setAlignment(Qt::AlignRight);
    Label_uwaga->hide();
    Label_filtr = new QLabel(QStringLiteral("Dane przefiltrowane"), this);
    ScrollBox_podsumowania = new QScrollArea(this);
    ScrollBox_podsumowania->setWidgetResizable(true);
    Button_drukuj = przycisk(QStringLiteral("Drukuj [^P]"), this);
    Button_zamknij = przycisk(QStringLiteral("Zamknij [Esc]"), this);
    CB_def_prin = new QCheckBox(QStringLiteral("Na druk.  domyślnej"), this);
    auto *g = new QHBoxLayout;
    g->addWidget(Label_tytul, 1);
    g->addWidget(Label_uwaga);
    auto *d = new QHBoxLayout;
    d->addWidget(Label_filtr);
    d->addStretch();
    d->addWidget(CB_def_prin);
    d->addWidget(Button_drukuj);
    d->addWidget(Button_zamknij);
    auto *v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addWidget(ScrollBox_podsumowania, 1);
    v->addLayout(d);
    connect(Button_drukuj, &QPushButton::clicked, this, &TForm_podsumowanie::Button_drukujClick);
    connect(Button_zamknij, &QPushButton::clicked, this, &TForm_podsumowanie::Button_zamknijClick);
}

namespace {

// A right click on a summary label opens the labels' copy-and-calculator menu.
class MenuEtykietyPodsumowania : public QObject
{
public:
    using QObject::QObject;

protected:
    // Returning true stops the right press from reaching the label; other events pass through
    // unchanged.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonPress) {
            auto *m = static_cast<QMouseEvent *>(e);
            if (auto *l = qobject_cast<QLabel *>(o); l && m->button() == Qt::RightButton) {
                grids::Label_MouseDown(*l, Qt::RightButton, m->position().toPoint());
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }
};

} // namespace

// Builds a fresh widget of rows and keeps copies of the list and filters for the print button.
void TForm_podsumowanie::ustaw(const QString &tytul, const tlista &l, bool drukowanie, const aos &filtry)
{
    lit = l;
    myfiltr = filtry;
    Label_tytul->setText(tytul);
    auto *w = new QWidget;
    auto *siatka = new QGridLayout(w);
    const std::vector<double> nar = narastajaco(l);
    QFont tytuly(QStringLiteral("Tahoma"), 12);
    QFont liczby(QStringLiteral("Courier New"), 12, QFont::Bold);
    bool saNarastajace = false;
    wartosci.clear();
    narastajace.clear();
    for (size_t i = 0; i < l.size(); ++i) {
        const rpozycja &p = l[i];
        QString wart, narast;
        if (!p.opis.startsWith(u'-')) {
            auto *t = new QLabel(p.opis, w);
            t->setFont(tytuly);
            siatka->addWidget(t, int(i), 0);
            if (!p.opis.startsWith(u'[')) {
                wart = wartoscOkna(p.wart, p.poprz);
                auto *lw = new QLabel(wart, w);
                lw->setFont(liczby);
                // On the line of its title, not at the top of the row.
                lw->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                siatka->addWidget(lw, int(i), 1);
                if (p.opis.contains(QLatin1String("narast"), Qt::CaseInsensitive)) {
                    saNarastajace = true;
                    // The padding must go before the brackets are added, or blanks would stand
                    // between "(" and the figure.
                    const QString n = wartoscOkna(nar[i], p.poprz).trimmed();
                    narast = (QString(18, u' ') + u'(' + n + u')').right(18);
                    auto *ln = new QLabel(narast, w);
                    ln->setFont(liczby);
                    ln->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    siatka->addWidget(ln, int(i), 2);
                }
            }
        }
        // An empty row has no label and keeps its place only by this height; showEvent counts on
        // the same 30 pixels a row.
        siatka->setRowMinimumHeight(int(i), 30);
        // Appended for rows without a figure too, so both lists keep the indexes of `lit`.
        wartosci << wart;
        narastajace << narast;
    }
    // The extra row below the last takes the spare height and keeps the others together at the
    // top.
    siatka->setRowStretch(int(l.size()), 1);
    auto *menu = new MenuEtykietyPodsumowania(w);
    for (QLabel *e : w->findChildren<QLabel *>())
        e->installEventFilter(menu);
    // The scroll area takes ownership of the new widget and deletes the one it held before.
    ScrollBox_podsumowania->setWidget(w);
    // Hiding the button also turns off Ctrl+P, as FormKeyDown checks its visibility.
    Button_drukuj->setVisible(drukowanie);
    CB_def_prin->setVisible(drukowanie);
    Label_uwaga->setVisible(tytul.contains(u'!'));
    Label_filtr->setVisible(!filtry.empty());
    if (saNarastajace)
        resize(width() + 200, height());
}

void TForm_podsumowanie::showEvent(QShowEvent *e)
{
    dialogi::VDialog::showEvent(e);
    CB_def_prin->setChecked(konf.druk_def);
    const int n = qMax(3, int(lit.size()));
    // Five rows give 30 * 5 + 130 = 280. Both this limit and the scroll area's 600 are reached at
    // 19 rows; longer lists scroll.
    const int h = qMin(30 * n + 130, 700);
    setMinimumHeight(h);
    resize(width(), h);
    ScrollBox_podsumowania->setMinimumHeight(qMin(30 * n + 30, 600));
    Button_zamknij->setFocus();
}

bool TForm_podsumowanie::FormKeyDown(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        Button_zamknij->setFocus();
        Button_zamknijClick();
        return true;
    }
    // The modifiers must equal Ctrl exactly, so Ctrl+Shift+P is not taken.
    if (e->key() == Qt::Key_P && e->modifiers() == Qt::ControlModifier && Button_drukuj->isVisible()
        && Button_drukuj->isEnabled()) {
        Button_drukuj->setFocus();
        Button_drukujClick();
        return true;
    }
    return false;
}

void TForm_podsumowanie::Button_zamknijClick()
{
    zamknij(0);
}

// Each print gets an engine of its own. When druk_start returns false it has already shown the
// reason, so nothing is added here.
void TForm_podsumowanie::Button_drukujClick()
{
    moje_drukowanie e(this);
    try {
        if (!e.druk_start(QString(), CB_def_prin->isChecked()))
            return;
        drukujPodsumowanie(e, Label_tytul->text(), lit, myfiltr);
    } catch (const std::exception &ex) {
        pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd podczas wydruku"),
                   wNawiasach(tekstBledu(ex)), clRed, clBlack);
    }
}

void pokaz_podsumowanie(QWidget *owner, const QString &tytul, const tlista &l, bool drukowanie, const aos &filtry)
{
    TForm_podsumowanie f(owner);
    f.ustaw(tytul, l, drukowanie, filtry);
    f.exec();
}

// The focus goes back to the grid once the modal dialog has closed.
void podsumuj_grid(QWidget *owner, const QString &tytul, grids::TJvDBGrid &grid, const aos &filtry,
                   const QString &pomijane, const QString &narastajace)
{
    const tlista l = podsumujKolumny(grid, pomijane, narastajace);
    pokaz_podsumowanie(owner, tytul, l, true, filtry);
    grid.setFocus();
}

} // namespace vimo::printing
