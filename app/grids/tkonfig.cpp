/*
 * Lets the user set printing, summing, export and widths for the visible columns of a grid. The
 * settings are copied from the columns into rows, each row is shown by its own set of edits, and
 * only confirming writes them back, refreshes the grid and saves its layout. Row i of the logic
 * and edit i of the dialog belong together, so both lists must keep the same order and length. The
 * rows point at the grid's own column objects, which have to outlive the dialog.
 */
#include "tkonfig.h"

#include "dbgrid.h"
#include "tmgrid.h"
#include "vdialog.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>

#include <functional>

using vimo::dane::jestLiczbowy;

namespace vimo::grids {

namespace {

// The form of the settings dialog: Esc closes it as its button does.
class FormaKonfiguracji : public dialogi::VDialog
{
public:
    using dialogi::VDialog::VDialog;
    // While this is empty Escape is left unhandled.
    std::function<void()> naEsc;

protected:
    bool FormKeyDown(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Escape && naEsc) {
            naEsc();
            return true;
        }
        return false;
    }
};

// Both characters are replaced, so a "\r\n" pair becomes two spaces.
QString naglowekWJednejLinii(QString s)
{
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s;
}

} // namespace

// -------------------------------------------------------- KonfiguracjaKolumn ----

KonfiguracjaKolumn::KonfiguracjaKolumn(const std::vector<TMycolumn *> &kolumny)
{
    for (TMycolumn *m : kolumny) {
        if (!m->kolumna || !m->kolumna->Visible)
            continue; // a hidden column keeps its settings
        WierszKonfiguracji w;
        w.column = m;
        w.naglowek = naglowekWJednejLinii(m->kolumna->Title.Caption);
        const dane::TField *f = m->kolumna->Field();
        // A column without a field counts as not numeric and gets no sum box.
        w.liczbowa = f && jestLiczbowy(f->dataType());
        // `print` holds two boxes in one number: 0 is neither, 1 is print, 2 is print and sum. A 2
        // therefore ticks both.
        w.drukowac = m->print != 0;
        w.sumowac = m->print == 2;
        w.sumaWidoczna = w.liczbowa;
        w.xls = m->xls != 0;
        w.printsize = m->printsize;
        w.width = m->kolumna->Width;
        wiersze.push_back(w);
    }
}

// `drukowac` is the one setting left alone; the sum comes back only for a numeric column whose
// default print value is 2.
void KonfiguracjaKolumn::domyslne()
{
    for (WierszKonfiguracji &w : wiersze) {
        w.printsize = w.column->default_printsize;
        w.width = w.column->default_width;
        w.xls = true;
        w.sumowac = w.liczbowa && w.column->default_print == 2;
        w.sumaWidoczna = w.liczbowa;
    }
}

void KonfiguracjaKolumn::zatwierdz() const
{
    for (const WierszKonfiguracji &w : wiersze) {
        TMycolumn &m = *w.column;
        m.kolumna->Width = w.width;
        m.printsize = w.printsize;
        // Sum ticked and print cleared still gives 2, and reopening the dialog then shows both
        // ticked.
        m.print = w.sumowac ? 2 : w.drukowac ? 1 : 0;
        m.xls = w.xls ? 1 : 0;
    }
}

// ---------------------------------------------------------------- Tfieldedit ----

Tfieldedit::Tfieldedit(QWidget *rodzic, const WierszKonfiguracji &w, bool drukowanie) : m_drukowanie(drukowanie)
{
    label_nazwa = new QLabel(w.naglowek, rodzic);
    QFont f = label_nazwa->font();
    f.setBold(true);
    label_nazwa->setFont(f);
    label_nazwa->setFixedWidth(115);
    checkbox_drukowac = new QCheckBox(rodzic);
    checkbox_sumowac = new QCheckBox(rodzic);
    checkbox_xls = new QCheckBox(rodzic);
    checkbox_xls->setFixedWidth(20);
    currencyedit_printsize = new QSpinBox(rodzic);
    // A spin box clamps what it is given: a stored print size of 1200 would be shown, and on
    // confirming saved, as 999.
    currencyedit_printsize->setRange(0, 999);
    currencyedit_width = new QSpinBox(rodzic);
    currencyedit_width->setRange(0, 9999);
    for (QSpinBox *s : {currencyedit_printsize, currencyedit_width}) {
        s->setButtonSymbols(QAbstractSpinBox::NoButtons);
        s->setFixedWidth(40);
    }
    checkbox_drukowac->setVisible(drukowanie);
    currencyedit_printsize->setVisible(drukowanie);
    pokaz(w);
}

// The widgets are also children of the dialog's panel, so this must run before the panel is
// deleted; ~Tkonfig() sees to that order.
Tfieldedit::~Tfieldedit()
{
    for (QWidget *w : std::initializer_list<QWidget *>{label_nazwa, checkbox_drukowac, checkbox_sumowac, checkbox_xls,
                                                       currencyedit_printsize, currencyedit_width})
        delete w;
}

void Tfieldedit::pokaz(const WierszKonfiguracji &w)
{
    checkbox_drukowac->setChecked(w.drukowac);
    checkbox_sumowac->setChecked(w.sumowac);
    checkbox_sumowac->setVisible(m_drukowanie && w.sumaWidoczna);
    checkbox_xls->setChecked(w.xls);
    currencyedit_printsize->setValue(w.printsize);
    currencyedit_width->setValue(w.width);
}

// Hidden boxes are read as well. They still hold what pokaz() put there, so a grid without
// printing gets its print settings back unchanged.
void Tfieldedit::odczytaj(WierszKonfiguracji &w) const
{
    w.drukowac = checkbox_drukowac->isChecked();
    w.sumowac = w.liczbowa && checkbox_sumowac->isChecked();
    w.xls = checkbox_xls->isChecked();
    w.printsize = currencyedit_printsize->value();
    w.width = currencyedit_width->value();
}

void Tfieldedit::setLeft(int left)
{
    fleft = left;
    uloz();
}

void Tfieldedit::setTop(int top)
{
    ftop = top;
    uloz();
}

// Places the controls in steps of 60: with the left edge at 10 the label stands at 10 and the
// others at 130, 190, 250, 310 and 370. A hidden control keeps its place, so the columns stay in
// line.
void Tfieldedit::uloz()
{
    label_nazwa->move(fleft, ftop);
    int x = fleft + 120;
    for (QWidget *w : std::initializer_list<QWidget *>{checkbox_drukowac, checkbox_sumowac, currencyedit_printsize,
                                                       currencyedit_width, checkbox_xls}) {
        w->move(x, ftop);
        x += 60;
    }
}

// ------------------------------------------------------------------- Tkonfig ----

Tkonfig::Tkonfig(TMgrid *agrid) : grid(agrid), logika(agrid->columns())
{
    auto *forma = new FormaKonfiguracji(agrid->basePanel);
    forma->naEsc = [this] { click_esc(); };
    f = forma;
    f->setObjectName(QStringLiteral("Konfiguracja"));
    f->setWindowTitle(QStringLiteral("Konfiguracja wydruku i kolumn"));
    f->setFixedSize(580, 600);
    sb = new QScrollArea(f);
    sb->setGeometry(5, 15, 580 - 30, 600 - 100);
    auto *wnetrze = new QWidget;
    const bool drukowanie = grid->konfig().drukowanie;
    const bool zdjecia = !grid->FPictureField.isEmpty();
    label1 = new QLabel(wnetrze);
    label1->move(5, zdjecia ? 40 : 5);
    QFont lf(QStringLiteral("consolas"), 10);
    lf.setBold(true);
    label1->setFont(lf);
    label1->setStyleSheet(QStringLiteral("color: navy"));
    label1->setText(drukowanie ? QStringLiteral("Tytuł pola    Drukować Sumować Szerokość Szerokość  XLSX\n"
                                                "                              (wydruk)  (ekran)")
                               : QStringLiteral("Tytuł pola                               Szerokość  XLSX\n"
                                                "                                         (ekran)"));
    label1->adjustSize();
    if (zdjecia) {
        checkBoxPIcture = new QCheckBox(QStringLiteral("zapis zdjęcia do pliku XLS "), wnetrze);
        checkBoxPIcture->setGeometry(10, 20, 200, 20);
        checkBoxPIcture->setChecked(grid->FpictureToXLS == 1);
    }
    // The rows start lower when the picture box takes the place above them.
    int top = zdjecia ? 75 : 40;
    for (const WierszKonfiguracji &w : logika.wiersze) {
        auto e = std::make_unique<Tfieldedit>(wnetrze, w, drukowanie);
        e->setLeft(10);
        e->setTop(top);
        top += 25;
        tsedity.push_back(std::move(e));
    }
    // The fixed minimum is what makes the area scroll: 30 rows from 40 need 40 + 750 + 10 = 800,
    // more than its height of 500.
    wnetrze->setMinimumSize(520, top + 10);
    sb->setWidget(wnetrze);
    button_default = f->przycisk(QStringLiteral("Domyślna szerokość kolumn"), f);
    button_ok = f->przycisk(QStringLiteral("Zatwierdź"), f);
    button_esc = f->przycisk(QStringLiteral("Zamknij [ESC]"), f);
    int x = 10;
    // The buttons land at 10, 200 and 390, so the last one ends at 570 inside the width of 580.
    for (QPushButton *b : {button_default, button_ok, button_esc}) {
        b->setGeometry(x, 600 - 60, 180, 35);
        x += 190;
    }
    QObject::connect(button_default, &QPushButton::clicked, f, [this] { click_default(); });
    QObject::connect(button_ok, &QPushButton::clicked, f, [this] { click_ok(); });
    QObject::connect(button_esc, &QPushButton::clicked, f, [this] { click_esc(); });
}

// The edits delete their own widgets, so they go while the form still exists.
Tkonfig::~Tkonfig()
{
    tsedity.clear();
    delete f;
}

int Tkonfig::exec()
{
    return f->exec();
}

// The edits are read first because the defaults leave the print boxes as they are; without that,
// pokaz() would undo the user's ticks.
void Tkonfig::click_default()
{
    for (size_t i = 0; i < tsedity.size(); ++i)
        tsedity[i]->odczytaj(logika.wiersze[i]);
    logika.domyslne();
    for (size_t i = 0; i < tsedity.size(); ++i)
        tsedity[i]->pokaz(logika.wiersze[i]);
}

// The order matters: the edits go into the rows, the rows into the columns, and saveLayout() comes
// after both, as it writes what the columns and the picture flag hold at that moment.
void Tkonfig::click_ok()
{
    for (size_t i = 0; i < tsedity.size(); ++i)
        tsedity[i]->odczytaj(logika.wiersze[i]);
    logika.zatwierdz();
    if (checkBoxPIcture)
        grid->FpictureToXLS = checkBoxPIcture->isChecked() ? 1 : 0;
    grid->dbgrid()->Columns.changed();
    grid->saveLayout();
    f->zamknij(13);
}

// Nothing is read from the edits, so the columns keep their settings.
void Tkonfig::click_esc()
{
    f->zamknij(27);
}

} // namespace vimo::grids
