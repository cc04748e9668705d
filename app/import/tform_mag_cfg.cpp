/*
 * Builds the settings window for the import source, three radio buttons each with its own box, and
 * moves the settings between the widgets and the configuration store. konfiguracja_importu reads
 * them with danebazy_czytaj, fills the widgets and runs the window; applying gathers the widgets
 * into one rdanebazy again and hands it to danebazy_zapisz. The connection test works on the typed
 * values and stores nothing. m_naWejsciu holds the state that cancelling compares with, so it has
 * to be retaken after a successful save.
 */
#include "tform_mag_cfg.h"

#include "zrodla_importu.h"

#include <edytor_sciezki.h>
#include <stan_pol.h>
#include <tdm.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using vimo::dialogi::EdytorSciezki;

namespace vimo::import {

TForm_mag_cgf::TForm_mag_cgf(QWidget *owner) : dialogi::VDialog(owner)
{
    setWindowTitle(QStringLiteral("Import danych z zewnątrz - konfiguracja"));
    auto *l = new QGridLayout(this);
    // The three buttons share the dialog as parent, which is what makes Qt treat them as one
    // exclusive group although each stands beside a different box.
    RadioButton1 = new QRadioButton(this);
    RadioButton2 = new QRadioButton(this);
    RadioButton3 = new QRadioButton(this);
    RadioButton1->setChecked(true);

    GroupBox1 = new QGroupBox(QStringLiteral(" Import z bazy danych programu VIMO-VZ "), this);
    auto *g1 = new QGridLayout(GroupBox1);
    g1->addWidget(new QLabel(QStringLiteral("Podaj lokalizację i dane dostępowe do bazy danych programu VIMO-VZ."),
                             GroupBox1),
                  0, 0, 1, 3);
    Edit1 = new QLineEdit(GroupBox1);
    Edit2 = new QLineEdit(GroupBox1);
    Edit3 = new QLineEdit(GroupBox1);
    Edit3->setEchoMode(QLineEdit::Password);
    // Login and password start locked and open only through their "Chcę zmienić" boxes, so stored
    // credentials are not typed over by accident. A locked field still holds its text, and
    // Button_OKClick and Button_testClick read it all the same.
    Edit2->setEnabled(false);
    Edit3->setEnabled(false);
    CheckBox_login = new QCheckBox(QStringLiteral("Chcę zmienić"), GroupBox1);
    CheckBox_haslo = new QCheckBox(QStringLiteral("Chcę zmienić"), GroupBox1);
    g1->addWidget(new QLabel(QStringLiteral("Host : Baza"), GroupBox1), 1, 0);
    g1->addWidget(Edit1, 1, 1, 1, 2);
    g1->addWidget(new QLabel(QStringLiteral("Login"), GroupBox1), 2, 0);
    g1->addWidget(Edit2, 2, 1);
    g1->addWidget(CheckBox_login, 2, 2);
    g1->addWidget(new QLabel(QStringLiteral("Hasło"), GroupBox1), 3, 0);
    g1->addWidget(Edit3, 3, 1);
    g1->addWidget(CheckBox_haslo, 3, 2);
    Button_test = przycisk(QStringLiteral("Test"), GroupBox1);
    g1->addWidget(Button_test, 4, 0);
    Label_error = new QLabel(GroupBox1);
    Label_error->setWordWrap(true);
    Label_error->hide();
    g1->addWidget(Label_error, 4, 1, 1, 2);

    GroupBox2 = new QGroupBox(QStringLiteral(" Import plików XML z foldera: "), this);
    auto *g2 = new QVBoxLayout(GroupBox2);
    g2->addWidget(new QLabel(QStringLiteral("XML w formacie VIMO-VZ"), GroupBox2));
    FNedit = new EdytorSciezki(EdytorSciezki::Rodzaj::Folder, GroupBox2);
    g2->addWidget(FNedit);
    GroupBox3 = new QGroupBox(QStringLiteral(" Import plików XML z foldera: "), this);
    auto *g3 = new QVBoxLayout(GroupBox3);
    g3->addWidget(new QLabel(QStringLiteral("XML w formacie JPK_FA lub JPK_VAT"), GroupBox3));
    FNedit_jpk = new EdytorSciezki(EdytorSciezki::Rodzaj::Folder, GroupBox3);
    g3->addWidget(FNedit_jpk);

    l->addWidget(RadioButton1, 0, 0, Qt::AlignTop);
    l->addWidget(GroupBox1, 0, 1);
    l->addWidget(RadioButton2, 1, 0, Qt::AlignTop);
    l->addWidget(GroupBox2, 1, 1);
    l->addWidget(RadioButton3, 2, 0, Qt::AlignTop);
    l->addWidget(GroupBox3, 2, 1);
    auto *p = new QHBoxLayout;
    Button_zast = przycisk(QStringLiteral("Zastosuj"));
    Button_OK = przycisk(QStringLiteral("Zastosuj i zamknij"));
    Button_esc = przycisk(QStringLiteral("Anuluj [Esc]"));
    p->addWidget(Button_zast);
    p->addWidget(Button_OK);
    p->addWidget(Button_esc);
    l->addLayout(p, 3, 0, 1, 2);

    connect(Button_zast, &QPushButton::clicked, this, [this] { Button_OKClick(0); });
    connect(Button_OK, &QPushButton::clicked, this, [this] { Button_OKClick(1); });
    // Cancelling closes with 0 only when zamknacBezZmian agrees; it gets the snapshot to compare
    // with and, as its way to save, the same path as "Zastosuj i zamknij".
    connect(Button_esc, &QPushButton::clicked, this, [this] {
        if (dialogi::zamknacBezZmian(this, m_naWejsciu, [this] { Button_OKClick(1); }))
            zamknij(0);
    });
    connect(Button_test, &QPushButton::clicked, this, &TForm_mag_cgf::Button_testClick);
    connect(CheckBox_login, &QCheckBox::toggled, Edit2, &QLineEdit::setEnabled);
    connect(CheckBox_haslo, &QCheckBox::toggled, Edit3, &QLineEdit::setEnabled);
    // A test result speaks for the values it was run with, so an edit of the database, login or
    // password takes it off the screen.
    for (QLineEdit *e : {Edit1, Edit2, Edit3})
        connect(e, &QLineEdit::textChanged, Label_error, &QLabel::hide);
    // clicked comes from the user only, not from setChecked, so code that picks a button itself
    // must call RadioButtonClick afterwards, as the end of this constructor and wypelnij do.
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3})
        connect(r, &QRadioButton::clicked, this, &TForm_mag_cgf::RadioButtonClick);
    RadioButtonClick();
}

// Puts the settings into the widgets, those of the sources not chosen too. A typ other than 1 or 2
// selects the third button, and that includes the 0 danebazy_czytaj gives for a value that is not
// a number.
void TForm_mag_cgf::wypelnij(const rdanebazy &d)
{
    Edit1->setText(d.baza);
    Edit2->setText(d.user);
    Edit3->setText(d.password);
    FNedit->setText(d.plik);
    FNedit_jpk->setText(d.plik_jpk);
    (d.typ == 1 ? RadioButton1 : d.typ == 2 ? RadioButton2 : RadioButton3)->setChecked(true);
    RadioButtonClick();
    Label_error->hide();
}

// Enables the contents of the chosen box and disables those of the other two. With RadioButton2
// chosen, the folder field of GroupBox2 opens while everything directly inside GroupBox1 and
// GroupBox3 is greyed. Edit2 and Edit3 need their check box ticked as well, otherwise choosing the
// database again would unlock them.
void TForm_mag_cgf::RadioButtonClick()
{
    const std::pair<QRadioButton *, QGroupBox *> pary[] = {
        {RadioButton1, GroupBox1}, {RadioButton2, GroupBox2}, {RadioButton3, GroupBox3}};
    // The boxes not chosen keep their titles in full colour, for a box can
    // be chosen at any time; only what is inside it waits for the choice.
    for (const auto &[r, g] : pary)
        for (QWidget *w : g->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            w->setEnabled(r->isChecked() && !((w == Edit2 && !CheckBox_login->isChecked())
                                              || (w == Edit3 && !CheckBox_haslo->isChecked())));
    // Focus moves only once the window is on screen. The calls made while it is being built and
    // filled set just the enabled state, and showEvent repeats the call to place the cursor.
    if (isVisible())
        (RadioButton1->isChecked() ? static_cast<QWidget *>(Edit1)
         : RadioButton2->isChecked() ? FNedit->edit()
                                     : FNedit_jpk->edit())
            ->setFocus();
}

void TForm_mag_cgf::showEvent(QShowEvent *e)
{
    dialogi::VDialog::showEvent(e);
    RadioButtonClick();
}

void TForm_mag_cgf::pierwszePokazanie()
{
    dialogi::VDialog::pierwszePokazanie();
    // Taken after wypelnij has run, so the loaded settings themselves do not count as a change.
    m_naWejsciu = dialogi::stanPol(this);
}

// Saves the settings of all three sources, whichever is chosen, so switching the source later
// finds the others as they were. Tag 0 leaves the window open, tag 1 closes it with result 1.
void TForm_mag_cgf::Button_OKClick(int tag)
{
    rdanebazy d;
    d.baza = Edit1->text();
    d.user = Edit2->text();
    d.password = Edit3->text();
    d.plik = FNedit->text();
    d.plik_jpk = FNedit_jpk->text();
    d.typ = RadioButton1->isChecked() ? 1 : RadioButton2->isChecked() ? 2 : 3;
    // A setting not written keeps the dialog with what was typed; the
    // writing has said why.
    if (!danebazy_zapisz(d))
        return;
    // What was just written becomes the new starting point; without this, cancelling after
    // "Zastosuj" would compare with the settings from before the save.
    m_naWejsciu = dialogi::stanPol(this);
    if (tag == 1)
        zamknij(1);
}

void TForm_mag_cgf::Button_testClick()
{
    rdanebazy d;
    d.baza = Edit1->text();
    d.user = Edit2->text();
    d.password = Edit3->text();
    const refekt r = sprawdz_polaczenie(d);
    Label_error->setStyleSheet(r.ok ? QStringLiteral("color: green") : QStringLiteral("color: red"));
    // The server's own text, in square brackets, is the detail of a tooltip.
    QStringList linie = r.text.split(u'\r');
    QStringList szczegoly;
    // Runs from the end so that removeAt does not shift the lines still to be looked at, and
    // prepend keeps the details in their order. A failed connection gives two lines, the Polish
    // message and "[server text]": the first stays in the label, the second goes to the tooltip.
    for (qsizetype i = linie.size() - 1; i >= 0; --i)
        if (linie.at(i).startsWith(u'[')) {
            szczegoly.prepend(linie.at(i));
            linie.removeAt(i);
        }
    Label_error->setText(linie.join(u'\n'));
    Label_error->setToolTip(szczegoly.join(u'\n'));
    Label_error->show();
    // The wrapped label may have just appeared or grown, so the window is fitted to it.
    adjustSize();
}

bool TForm_mag_cgf::FormKeyDown(QKeyEvent *e)
{
    // Esc goes through the button, and so through the same question about unsaved changes as a
    // click.
    if (e->key() == Qt::Key_Escape)
        return nacisnij(Button_esc);
    return false;
}

void konfiguracja_importu(QWidget *owner)
{
    TForm_mag_cgf f(owner);
    // Filling has to come before exec, since the snapshot is taken once the window runs. The
    // result of exec is not needed, as Button_OKClick has already saved.
    f.wypelnij(danebazy_czytaj());
    f.exec();
}

} // namespace vimo::import
