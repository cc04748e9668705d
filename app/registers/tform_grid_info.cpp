/*
 * Runs a check of the tax numbers in a data set and lists the ones with a problem, with the option
 * to print that list. The first showing starts a one-shot timer, and its timeout runs the whole
 * check on the window's own thread. The check calls back for progress; that callback also handles
 * waiting events, which is how a click on the break button can set przerwij and stop the loop.
 * When the check ends, its result fills the grid, and printing later reads the rows back from the
 * grid, not from the data set.
 */
#include "tform_grid_info.h"

#include "komunikaty_rejestrow.h"
#include "menu_wartosci_p.h"
#include "status_nipow.h"
#include "uslugi_nip.h"

#include <moje_drukowanie.h>
#include <pokaz_bledu.h>
#include <tdm.h>

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

using vimo::dialogi::pokazBlad;

namespace vimo::registers {

// cds is kept as a pointer, so the data set must outlive the window.
TForm_grid_info::TForm_grid_info(QWidget *owner, dane::ClientDataSet &cds, const QString &litera, const QString &t)
    : dialogi::VDialog(owner), cd1(&cds), typ_rej(litera), tytul(t)
{
    setObjectName(QStringLiteral("TForm_grid_info"));
    setWindowTitle(QStringLiteral("Statusy wg NIPów"));
    resize(760, 460);
    auto *l = new QGridLayout(this);
    Label_t = new QLabel(QStringLiteral("Sprawdzany NIP"), this);
    Label_w = new QLabel(QStringLiteral("Opis"), this);
    l->addWidget(Label_t, 0, 0);
    l->addWidget(Label_w, 0, 1, 1, 4);
    gridtext = new QTableWidget(1, 2, this);
    gridtext->setObjectName(QStringLiteral("gridtext"));
    gridtext->horizontalHeader()->hide();
    gridtext->verticalHeader()->hide();
    gridtext->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridtext->setColumnWidth(0, 180);
    // width() already reflects the resize above: 760 - 190 = 570, which with the first column's
    // 180 fills 750 of the 760 pixels.
    gridtext->setColumnWidth(1, width() - 190);
    l->addWidget(gridtext, 1, 0, 1, 5);
    Label_komunikat = new QLabel(QStringLiteral("Sprawdzam, proszę czekać..."), this);
    Label_komunikat->setObjectName(QStringLiteral("Label_komunikat"));
    l->addWidget(Label_komunikat, 2, 0, 1, 2);
    ProgressBar1 = new QProgressBar(this);
    l->addWidget(ProgressBar1, 2, 2, 1, 3);
    Button_break = przycisk(QStringLiteral("Przerwij [Esc]"), this);
    Button_break->setObjectName(QStringLiteral("Button_break"));
    Button_esc = przycisk(QStringLiteral("Zamknij [Esc]"), this);
    Button_esc->setObjectName(QStringLiteral("Button_esc"));
    Button_druk = przycisk(QStringLiteral("Drukuj [^P]"), this);
    Button_druk->setObjectName(QStringLiteral("Button_druk"));
    CB_def = new QCheckBox(QStringLiteral("druk. domyślna"), this);
    CB_def->setObjectName(QStringLiteral("CB_def"));
    l->addWidget(Button_druk, 3, 0);
    l->addWidget(CB_def, 3, 1);
    l->addWidget(Button_break, 3, 3);
    l->addWidget(Button_esc, 3, 4);
    // Nothing can be pressed before the timer fires. sprawdz_nipy enables Button_break at its
    // start and Button_esc at its end, and Button_druk only if there are rows to print.
    Button_break->setEnabled(false);
    Button_esc->setEnabled(false);
    Button_druk->setEnabled(false);
    CB_def->setVisible(false);
    CB_def->setEnabled(false);
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TForm_grid_info::sprawdz_nipy);
    connect(Button_break, &QPushButton::clicked, this, &TForm_grid_info::Button_breakClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_grid_info::Button_escClick);
    connect(Button_druk, &QPushButton::clicked, this, &TForm_grid_info::Button_drukClick);
}

TForm_grid_info::~TForm_grid_info() = default;

void TForm_grid_info::pierwszePokazanie()
{
    przerwij = false;
    CB_def->setChecked(konf.druk_def);
    // The grid was built with one row, so this placeholder has a cell to go into. The check
    // removes it before it lists its results.
    gridtext->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Sprawdzam NIP...")));
    Timer1->start();
}

void TForm_grid_info::sprawdz_nipy()
{
    Button_break->setEnabled(true);
    // With both limits at 0, Qt draws a busy bar instead of a percentage; that happens for a
    // closed or empty data set.
    ProgressBar1->setRange(0, cd1->active() ? cd1->recordCount() : 0);
    std::unique_ptr<UslugiNip> u = uslugiNip();
    WynikStatusow w;
    try {
        // The registers:: prefix is needed: inside this method the plain name would find the
        // member of the same name, which takes no arguments.
        w = registers::sprawdz_nipy(*cd1, typ_rej, *u, okres.rok, [this](int nr, int) {
            ProgressBar1->setValue(nr);
            // The check holds this thread, so without this call the bar would not repaint and no
            // click or Esc could reach Button_breakClick to change przerwij.
            QApplication::processEvents();
            return !przerwij;
        });
    } catch (const std::exception &e) {
        // Catching the error here lets the steps below run, so Button_esc is still enabled and the
        // window can be closed.
        pokazBlad(this, QStringLiteral("Wystąpił błąd"), e);
    }
    Button_break->setVisible(false);
    Button_esc->setEnabled(true);
    gridtext->setRowCount(0);
    for (const WierszStatusu &x : w.lista) {
        const int r = gridtext->rowCount();
        gridtext->insertRow(r);
        gridtext->setItem(r, 0, new QTableWidgetItem(x.nip));
        gridtext->setItem(r, 1, new QTableWidgetItem(x.opis));
    }
    Label_komunikat->setStyleSheet(QStringLiteral("color: black"));
    QString tekst = w.przerwano ? QStringLiteral("Przerwano - ") : QString();
    // After a break the bar stays visible and shows how far the check got.
    if (!w.przerwano)
        ProgressBar1->hide();
    if (w.lista.empty()) {
        Label_komunikat->setText(tekst + QStringLiteral("Nie znaleziono problemów"));
        Button_esc->setFocus();
    } else {
        Button_druk->setEnabled(true);
        CB_def->setVisible(true);
        CB_def->setEnabled(true);
        Label_komunikat->setStyleSheet(QStringLiteral("color: red"));
        Label_komunikat->setText(tekst + QStringLiteral("Znaleziono problemy."));
        gridtext->setEnabled(true);
        menuWartosciGrida(*gridtext);
        gridtext->setFocus();
    }
}

// Runs from inside processEvents in the progress callback, so the check stands still until the
// question is answered. The callback then returns the new state of przerwij.
void TForm_grid_info::Button_breakClick()
{
    // Disabled while the question is open, so that a second click cannot ask again.
    Button_break->setEnabled(false);
    if (dm().taknie(QStringLiteral("POTWIERDŹ"), QStringLiteral("Przerwać sprawdzanie?"), 1)) {
        przerwij = true;
        Button_break->setVisible(false);
    }
    // This matters after a "no": the check goes on and can be broken again. After a "yes" the
    // button is already hidden.
    Button_break->setEnabled(true);
}

void TForm_grid_info::Button_escClick()
{
    zamknij(0);
}

// Prints the grid as it stands: headline, column titles, then one line for each row. drukuje(true)
// and druk_stop belong to a started print, so both the normal end and the error path close them.
void TForm_grid_info::Button_drukClick()
{
    using printing::ESC;
    printing::moje_drukowanie druk(this);
    Tdm &d = dm();
    try {
        // Leaving here needs no clean-up, because drukuje(true) has not been called yet.
        if (!druk.druk_start(QString(), CB_def->isChecked()))
            return;
        d.drukuje(true);
        druk.druk_naglowek(QStringLiteral("Lista znalezionych"), QStringLiteral("problemów w numerach NIP"), tytul,
                           data_robocza);
        // Each pitch code is a call of its own: the engine reads a text that
        // begins with ESC as a code only.
        auto linia = [&](const QString &nip, const QString &opis, int szerokosc) {
            druk.druk(ESC + QStringLiteral("12"));
            druk.druk(printing::moje_drukowanie::dolewej(nip, 16));
            druk.druk(ESC + QStringLiteral("20"));
            druk.drukln(printing::moje_drukowanie::dolewej(opis, szerokosc));
        };
        linia(QStringLiteral("Sprawdzany NIP"), QStringLiteral("Opis"), 30);
        for (int r = 0; r < gridtext->rowCount(); ++r) {
            // A cell without an item returns a null pointer, which is printed as empty text.
            auto tekst = [&](int k) { return gridtext->item(r, k) ? gridtext->item(r, k)->text() : QString(); };
            linia(tekst(0), tekst(1), 130);
        }
        druk.druk(ESC + QStringLiteral("10"));
        d.drukuje(false);
        druk.druk_stop(true);
    } catch (const std::exception &e) {
        // The print is ended before the message appears, so it does not stay open while the user
        // reads the error.
        d.drukuje(false);
        druk.druk_stop(true);
        pokazBlad(this, QStringLiteral("Drukowanie przerwane z powodu błędu:"), e);
    }
}

// Esc serves two buttons: it tries Button_break first and turns to Button_esc when that press is
// not accepted. Either way the key counts as handled and does not reach the base class.
bool TForm_grid_info::FormKeyDown(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        if (!nacisnij(Button_break))
            nacisnij(Button_esc);
        return true;
    }
    // The modifier is tested as a bit, so Ctrl+Shift+P prints as well.
    if (e->key() == Qt::Key_P && (e->modifiers() & Qt::ControlModifier)) {
        nacisnij(Button_druk);
        return true;
    }
    return dialogi::VDialog::FormKeyDown(e);
}

// Returns after the window is closed, so cds needs to stay valid just for the length of this call.
void pokaz_statusy_nipow(QWidget *owner, dane::ClientDataSet &cds, const QString &typ_rej, const QString &tytul)
{
    TForm_grid_info f(owner, cds, typ_rej, tytul);
    f.exec();
}

} // namespace vimo::registers
