/*
 * Runs a modal dialog that gathers a payer, a payee, a title and an amount and prints them as one
 * transfer or cash order. Showing the dialog fills the payer from the open firm and empties the
 * rest; the payee is then typed or taken from a grid of contractors. Until printing, the values
 * live only in the widgets; przelew() copies them into a plain structure, which is drawn on a
 * printer surface. Keys are turned into button presses or focus moves, so keyboard and mouse end
 * in the same handlers.
 */
#include "tform_przelew.h"
#include "ekrany_fv_p.h"

#include <kolory.h>
#include <katalog_kolumn.h>
#include <moje_drukowanie.h>
#include <pokaz_bledu.h>
#include <surface.h>
#include <tdm.h>
#include <tform_grid_easy.h>
#include <ustawgrid.h>
#include <dbgrid.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using vimo::dialogi::pokazBlad;
using vimo::dialogi::pokazBladLog;

namespace vimo::faktury {

TForm_przelew::TForm_przelew(QWidget *owner) : dialogi::VDialog(owner)
{
    setWindowTitle(QStringLiteral("Przelew / Wpłata"));
    auto *l = new QVBoxLayout(this);
    // Builds one party's box. The edits come in as references to pointers, so each call sets three
    // members of the dialog. labKonta may be null; only the payer's account label is kept, because
    // forma() has to hide it later.
    auto grupa = [this, l](const char *tytul, QLineEdit *&nazwa, QLineEdit *&adres, QLineEdit *&konto,
                           const char *n1, const char *n2, const char *n3, QLabel **labKonta) {
        auto *g = new QGroupBox(QString::fromUtf8(tytul), this);
        auto *lg = new QGridLayout(g);
        nazwa = poleFv(g, n1, 40);
        adres = poleFv(g, n2, 40);
        konto = poleFv(g, n3, 40);
        auto *lk = new QLabel(QStringLiteral("Konto"), g);
        if (labKonta)
            *labKonta = lk;
        lg->addWidget(new QLabel(QStringLiteral("Nazwa"), g), 0, 0);
        lg->addWidget(nazwa, 0, 1);
        lg->addWidget(new QLabel(QStringLiteral("Adres"), g), 1, 0);
        lg->addWidget(adres, 1, 1);
        lg->addWidget(lk, 2, 0);
        lg->addWidget(konto, 2, 1);
        nazwa->setMinimumWidth(360);
        l->addWidget(g);
    };
    grupa("Zleceniodawca", Edit_nazwa_d, Edit_adres_d, Edit_konto_d, "Edit_nazwa_d", "Edit_adres_d", "Edit_konto_d",
          &Label_konto_d);
    grupa("Odbiorca", Edit_nazwa_w, Edit_adres_w, Edit_konto_w, "Edit_nazwa_w", "Edit_adres_w", "Edit_konto_w", nullptr);
    auto *dane = new QGridLayout;
    Edit_tyt_1 = poleFv(this, "Edit_tyt_1", 40);
    Edit_tyt_2 = poleFv(this, "Edit_tyt_2", 40);
    // Two places, as the transfer keeps the amount.
    CE_kwota = new kwoty::PoleKwoty(QStringLiteral("CE_kwota"), kwoty::ZakresKwoty::od_do(-999999999, 999999999, 2),
                                    this);
    dane->addWidget(new QLabel(QStringLiteral("Tytułem"), this), 0, 0);
    dane->addWidget(Edit_tyt_1, 0, 1);
    dane->addWidget(Edit_tyt_2, 1, 1);
    dane->addWidget(new QLabel(QStringLiteral("Kwota"), this), 2, 0);
    dane->addWidget(CE_kwota, 2, 1);
    l->addLayout(dane);
    auto *dol = new QHBoxLayout;
    auto *gf = new QGroupBox(QStringLiteral(" Forma: "), this);
    auto *lf = new QHBoxLayout(gf);
    RB_przelew = new QRadioButton(QStringLiteral("Przelew"), gf);
    RB_got = new QRadioButton(QStringLiteral("Gotówka"), gf);
    // Set before the toggled signal is connected, so forma() does not run here; showEvent() calls
    // it once the fields are filled.
    RB_przelew->setChecked(true);
    lf->addWidget(RB_przelew);
    lf->addWidget(RB_got);
    dol->addWidget(gf);
    CB_def = new QCheckBox(QStringLiteral("Domyślna drukarka"), this);
    dol->addWidget(CB_def);
    l->addLayout(dol);
    auto *przyciski = new QHBoxLayout;
    Button_lista = przycisk(QStringLiteral("Lista [^L]"), this);
    Button_druk = przycisk(QStringLiteral("Drukuj [^P]"), this);
    Button_esc = przycisk(QStringLiteral("Anuluj [Esc]"), this);
    for (QPushButton *b : {Button_lista, Button_druk, Button_esc})
        przyciski->addWidget(b);
    l->addLayout(przyciski);
    // One connection covers both choices: the radio buttons share the parent gf and exclude each
    // other, so checking RB_got unchecks RB_przelew, which emits toggled too.
    connect(RB_przelew, &QRadioButton::toggled, this, &TForm_przelew::forma);
    connect(Button_lista, &QPushButton::clicked, this, &TForm_przelew::Button_listaClick);
    connect(Button_druk, &QPushButton::clicked, this, &TForm_przelew::Button_drukClick);
    connect(Button_esc, &QPushButton::clicked, this, [this] { zamknij(QDialog::Rejected); });
}

// Shows the payer's account only for a transfer. Hiding does not clear it: przelew() still copies
// the text into konto_d, and gotowka tells which form was chosen.
void TForm_przelew::forma()
{
    const bool przelew = RB_przelew->isChecked();
    Edit_konto_d->setVisible(przelew);
    Label_konto_d->setVisible(przelew);
}

// Puts the form into its starting state after the base class has handled the event. The choice
// between transfer and cash is not touched here; it comes from the constructor.
void TForm_przelew::showEvent(QShowEvent *e)
{
    dialogi::VDialog::showEvent(e);
    const Tdm &d = dm();
    Edit_nazwa_d->setText(d.firma.nnaprz);
    Edit_adres_d->setText(d.firma.anaprz);
    Edit_konto_d->setText(d.firma.knaprz);
    for (QLineEdit *p : {Edit_nazwa_w, Edit_adres_w, Edit_konto_w, Edit_tyt_1, Edit_tyt_2})
        p->clear();
    CE_kwota->setText(QStringLiteral("0,00"));
    CB_def->setChecked(konf.druk_def);
    // Called directly, since nothing above toggles RB_przelew and the signal would not bring the
    // account field in line with it.
    forma();
    Edit_nazwa_w->setFocus();
}

// Takes a snapshot of the fields as they stand, without trimming or checking them.
// Button_drukClick() calls it at the moment of printing, so later edits do not reach that
// printout.
faktury::Przelew TForm_przelew::przelew() const
{
    faktury::Przelew p;
    p.nazwa_d = Edit_nazwa_d->text();
    p.adres_d = Edit_adres_d->text();
    p.konto_d = Edit_konto_d->text();
    p.nazwa_w = Edit_nazwa_w->text();
    p.adres_w = Edit_adres_w->text();
    p.konto_w = Edit_konto_w->text();
    p.tyt_1 = Edit_tyt_1->text();
    p.tyt_2 = Edit_tyt_2->text();
    p.kwota = CE_kwota->kwota();
    p.gotowka = RB_got->isChecked();
    return p;
}

// Lets the user pick the payee from the contractors not marked as deleted. A failed query shows
// its error and stops before the grid is opened. The title and the payer stay as they were.
void TForm_przelew::Button_listaClick()
{
    grids::TForm_grid_easy f(this);
    f.Label_tytul->setText(QStringLiteral("Lista kontrahentów"));
    f.setWindowTitle(QStringLiteral("Lista kontrahentów"));
    const refekt r = f.otworz(QStringLiteral("SELECT logo, nazwa, adres, konto, nip, tel1, id FROM kontrahenci"
                                             " WHERE NOT skasowany='T' ORDER BY logo, id"));
    if (!r.ok) {
        pokazBlad(this, QStringLiteral("Wystąpił błąd"), r.text, dialogi::kolory::clWhite);
        return;
    }
    f.grid->Hint = QStringLiteral("QX_konp");
    grids::ustawgrid(*f.grid, grids::ustaw_nagl(QStringLiteral("KONTR")), QStringLiteral("IM"));
    f.exec();
    // Only ico equal to 1 with a non-empty dataset counts as a choice; otherwise the payee already
    // typed is kept and the focus goes back to its name.
    if (f.ico != 1 || f.CDS.isEmpty()) {
        Edit_nazwa_w->setFocus();
        return;
    }
    // Reads a column of the dataset's current row, giving an empty string for a database null and
    // dropping blanks at both ends. It refers to f, so it can be used only while the grid form
    // exists.
    auto pole = [&f](const char *n) {
        const db::Value v = f.CDS.fieldByName(n).value();
        return v.isNull() ? QString() : QString::fromStdString(v.toString()).trimmed();
    };
    // The edits cut a long name to their 40 characters, as the printed form does.
    Edit_nazwa_w->setText(pole("NAZWA"));
    Edit_adres_w->setText(pole("ADRES"));
    Edit_konto_w->setText(pole("KONTO"));
    CE_kwota->setFocus();
}

// Prints the order and leaves the dialog open. A checked CB_def names the default printer and
// passes false as the last argument of zadanieDrukarki; unchecked, no printer name is set and true
// is passed.
void TForm_przelew::Button_drukClick()
{
    Tdm &d = dm();
    print::UstawieniaDrukarki u;
    u.tytulZadania = QStringLiteral("Przelew_dowolny");
    if (CB_def->isChecked())
        u.nazwaDrukarki = printing::moje_drukowanie::drukarka_domyslna();
    std::unique_ptr<print::Surface> s = printing::moje_drukowanie::zadanieDrukarki(this, u, !CB_def->isChecked());
    // Without a surface there is nothing to print on. Leaving before drukuje(true) keeps the
    // printing state from being switched on with nothing to switch it off.
    if (!s)
        return;
    // Paired with drukuje(false) at the end. Success and failure both run on to that call, so a
    // return added in between would leave the state on.
    d.drukuje(true);
    QString blad;
    // The job is finished with zakoncz() only when the whole order was drawn; on failure that call
    // is skipped and the text left in blad is shown.
    if (faktury::drukujPrzelew(przelew(), *s, &blad))
        s->zakoncz();
    else
        pokazBladLog(this, QStringLiteral("Drukowanie przerwane z powodu błędu:"), blad,
                     QStringLiteral("Druk przelewu dowolnego"), dialogi::kolory::clWhite);
    d.drukuje(false);
}

bool TForm_przelew::FormKeyDown(QKeyEvent *e)
{
    // An exact comparison: Ctrl+P matches, Ctrl+Shift+P does not.
    const bool ctrl = e->modifiers() == Qt::ControlModifier;
    if (e->key() == Qt::Key_Escape) {
        nacisnij(Button_esc);
        return true;
    }
    if (ctrl && e->key() == Qt::Key_P) {
        nacisnij(Button_druk);
        return true;
    }
    if (ctrl && e->key() == Qt::Key_L) {
        nacisnij(Button_lista);
        return true;
    }
    // Enter goes to the next field and Up to the previous one, by sending the focused widget a Tab
    // or Backtab. The key counts as handled even when no widget has the focus.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Up) {
        if (QWidget *w = focusWidget()) {
            // Backtab carries Shift, as a real Shift+Tab does in Qt. The event can live on the
            // stack because sendEvent delivers it before returning.
            QKeyEvent tab(QEvent::KeyPress, e->key() == Qt::Key_Up ? Qt::Key_Backtab : Qt::Key_Tab,
                          e->key() == Qt::Key_Up ? Qt::ShiftModifier : Qt::NoModifier);
            QCoreApplication::sendEvent(w, &tab);
        }
        return true;
    }
    return false;
}

// Blocks until the dialog is closed. Each call builds a new form, so nothing typed earlier carries
// over, and the result of exec() is not needed.
void pokaz_przelew(QWidget *owner)
{
    TForm_przelew f(owner);
    f.exec();
}

} // namespace vimo::faktury
