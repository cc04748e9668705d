/*
 * Lets the user narrow a grid's rows by a predefined condition or by one built from a column, a
 * relation and a value, and keeps the table of filters in step with the dataset. filtruj_w_gridzie
 * is the way in: it calls przygotuj, which must come before the dialog is shown, runs the dialog
 * and takes the resulting table back. Choosing a column sets the relations and the value editor,
 * Button_orClick gathers alternatives, and Button_filtrujClick turns the choice into one entry and
 * applies it. Each applied entry gets a description line on the panel, for which the grid is moved
 * down; removing entries moves it up again.
 */
#include "tform_filtruj.h"

#include "dbgrid.h"
#include "kolory.h"
#include "kwota_pola.h"
#include "pole_daty.h"
#include "tform_info.h"

#include <wynik.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

using vimo::dialogi::VDialog;
using vimo::dialogi::pokaz_info;
using vimo::dialogi::pokaz_info_log;
using vimo::dialogi::qkolor;

using vimo::dane::ClientDataSet;
using vimo::dane::TFieldType;

namespace vimo::grids {

namespace {

// The two captions of one button: focusChanged swaps them as the focus enters or leaves a value
// editor.
const QString kFiltruj = QStringLiteral("Filtruj [PgDn]");
const QString kFiltrujEnter = QStringLiteral("Filtruj [Enter,PgDn]");
const QString kWybierz = QStringLiteral("-- Wybierz z listy --");

} // namespace

TForm_filtruj::TForm_filtruj(QWidget *owner)
    : VDialog(owner)
{
    setObjectName(QStringLiteral("Form_filtruj"));
    setWindowTitle(QStringLiteral("Filtrowanie"));
    setMinimumSize(710, 330);

    Label_tytul = new QLabel(QStringLiteral("Warunek filtrowania:"), this);
    Label_tytul->setObjectName(QStringLiteral("Label_tytul"));
    QFont f = Label_tytul->font();
    f.setBold(true);
    Label_tytul->setFont(f);

    GroupBox_def = new QGroupBox(QStringLiteral(" Wybierz warunek zdefiniowany: "), this);
    GroupBox_def->setObjectName(QStringLiteral("GroupBox_def"));
    ComboBox_def = new QComboBox(GroupBox_def);
    ComboBox_def->setObjectName(QStringLiteral("ComboBox_def"));
    Label_legenda = new QLabel(GroupBox_def);
    Label_legenda->setObjectName(QStringLiteral("Label_legenda"));
    auto *ld = new QVBoxLayout(GroupBox_def);
    ld->addWidget(ComboBox_def);
    ld->addWidget(Label_legenda);
    GroupBox_def->hide();

    GroupBox_dowolny = new QGroupBox(QStringLiteral(" Wpisz warunek własny: "), this);
    GroupBox_dowolny->setObjectName(QStringLiteral("GroupBox_dowolny"));
    Label_naglowek = new QLabel(QStringLiteral("Nagłówek rubryki"), GroupBox_dowolny);
    ComboBox_naglowek = new QComboBox(GroupBox_dowolny);
    ComboBox_naglowek->setObjectName(QStringLiteral("ComboBox_naglowek"));
    ComboBox_naglowek->setMaxVisibleItems(20);
    Label_relacja = new QLabel(QStringLiteral("Relacja"), GroupBox_dowolny);
    ComboBox_relacja = new QComboBox(GroupBox_dowolny);
    ComboBox_relacja->setObjectName(QStringLiteral("ComboBox_relacja"));
    Label_wartosc = new QLabel(QStringLiteral("Wartość"), GroupBox_dowolny);
    Edit_wartosc = new QLineEdit(GroupBox_dowolny);
    Edit_wartosc->setObjectName(QStringLiteral("Edit_wartosc"));
    JvValidateEdit_wart_i = new QLineEdit(GroupBox_dowolny);
    JvValidateEdit_wart_i->setObjectName(QStringLiteral("JvValidateEdit_wart_i"));
    // Eighteen digits at most, so whatever is typed fits in 64 bits. An empty text and a lone "-"
    // also pass, which is why wartoscCzytelna checks again.
    JvValidateEdit_wart_i->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,18}")), JvValidateEdit_wart_i));
    JvValidateEdit_wartosc = new QLineEdit(GroupBox_dowolny);
    JvValidateEdit_wartosc->setObjectName(QStringLiteral("JvValidateEdit_wartosc"));
    // Up to 14 digits, then a comma or dot with up to 4 decimals. Each part may be missing, so "-"
    // or "," gets through to wartoscCzytelna.
    JvValidateEdit_wartosc->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9]{0,14}([,.][0-9]{0,4})?")), JvValidateEdit_wartosc));
    DateEdit_wartosc = new dialogi::PoleDaty(QStringLiteral("DateEdit_wartosc"), false, GroupBox_dowolny);
    DateEdit_wartosc->setCalendarPopup(true);
    DateEdit_wartosc->setToolTip(QStringLiteral("Wybierz datę"));
    TimeEdit_wartosc = new QTimeEdit(GroupBox_dowolny);
    TimeEdit_wartosc->setObjectName(QStringLiteral("TimeEdit_wartosc"));
    TimeEdit_wartosc->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    CheckBox_not = new QCheckBox(QStringLiteral("Zaprzeczenie"), GroupBox_dowolny);
    CheckBox_not->setObjectName(QStringLiteral("CheckBox_not"));
    CheckBox_not->setToolTip(
        QStringLiteral("Wynikiem filtrowania są pozycje, \r\nktóre NIE SPEŁNIAJĄ \r\nwskazanego warunku."));
    Button_or = przycisk(QStringLiteral("Lub..."), GroupBox_dowolny);
    Button_or->setObjectName(QStringLiteral("Button_or"));
    Label_or = new QLabel(GroupBox_dowolny);
    Label_or->setObjectName(QStringLiteral("Label_or"));
    Label_or->setWordWrap(true);
    Label_or->hide();
    auto *lw = new QGridLayout(GroupBox_dowolny);
    lw->addWidget(Label_naglowek, 0, 0);
    lw->addWidget(Label_relacja, 0, 1);
    lw->addWidget(Label_wartosc, 0, 2);
    lw->addWidget(ComboBox_naglowek, 1, 0);
    lw->addWidget(ComboBox_relacja, 1, 1);
    auto *edytory = new QHBoxLayout;
    edytory->addWidget(Edit_wartosc);
    edytory->addWidget(JvValidateEdit_wart_i);
    edytory->addWidget(JvValidateEdit_wartosc);
    edytory->addWidget(DateEdit_wartosc);
    edytory->addWidget(TimeEdit_wartosc);
    lw->addLayout(edytory, 1, 2);
    lw->addWidget(CheckBox_not, 2, 0);
    lw->addWidget(Button_or, 2, 2);
    lw->addWidget(Label_or, 3, 0, 1, 3);

    Button_filtruj = przycisk(kFiltruj);
    Button_filtruj->setObjectName(QStringLiteral("Button_filtruj"));
    Button_filtruj->setEnabled(false);
    Button_anuluj = przycisk(QStringLiteral("Anuluj [Esc]"));
    Button_anuluj->setObjectName(QStringLiteral("Button_anuluj"));
    Button_powrot_o1 = przycisk(QStringLiteral("Usuń ostatni filtr [F8]"));
    Button_powrot_o1->setObjectName(QStringLiteral("Button_powrot_o1"));
    Button_powrot_o1->hide();
    Button_powrot = przycisk(QStringLiteral("Usuń filtry [^F8]"));
    Button_powrot->setObjectName(QStringLiteral("Button_powrot"));
    Button_powrot->hide();
    Label_czekaj = new QLabel(QStringLiteral("Proszę czekać..."), this);
    Label_czekaj->setObjectName(QStringLiteral("Label_czekaj"));
    QPalette pc = Label_czekaj->palette();
    pc.setColor(QPalette::WindowText, qkolor(clFuchsia));
    Label_czekaj->setPalette(pc);
    Label_czekaj->setFont(f);
    Label_czekaj->hide();

    auto *v = new QVBoxLayout(this);
    v->addWidget(Label_tytul);
    v->addWidget(GroupBox_def);
    v->addWidget(GroupBox_dowolny);
    auto *h = new QHBoxLayout;
    h->addWidget(Button_powrot_o1);
    h->addWidget(Button_powrot);
    h->addWidget(Label_czekaj);
    h->addStretch();
    h->addWidget(Button_filtruj);
    h->addWidget(Button_anuluj);
    v->addLayout(h);

    // Nothing can be typed until a column is chosen, as its type decides which of the editors is
    // used.
    for (QLineEdit *e : {Edit_wartosc, JvValidateEdit_wart_i, JvValidateEdit_wartosc})
        e->setEnabled(false);
    JvValidateEdit_wart_i->hide();
    JvValidateEdit_wartosc->hide();
    DateEdit_wartosc->hide();
    TimeEdit_wartosc->hide();
    ComboBox_relacja->setEnabled(false);
    CheckBox_not->setEnabled(false);
    Button_or->setEnabled(false);

    // Tells eventFilter when the list loses the focus, which ends the digit shortcuts.
    ComboBox_def->installEventFilter(this);
    // activated fires only on a choice by the user, also when the same item is picked again.
    // Setting the index in code does not run these handlers.
    connect(ComboBox_naglowek, &QComboBox::activated, this, [this] { ComboBox_naglowekCloseUp(); });
    connect(ComboBox_def, &QComboBox::activated, this, [this] { ComboBox_defCloseUp(); });
    connect(Button_or, &QPushButton::clicked, this, [this] { Button_orClick(); });
    connect(Button_filtruj, &QPushButton::clicked, this, [this] { Button_filtrujClick(); });
    connect(Button_anuluj, &QPushButton::clicked, this, [this] { Button_anulujClick(); });
    connect(Button_powrot_o1, &QPushButton::clicked, this, [this] { Button_powrot_o1Click(); });
    connect(Button_powrot, &QPushButton::clicked, this, [this] { Button_powrotClick(); });
    // Enter applies the filter only while a value editor has the focus, and the caption follows
    // that same test.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        if (Button_filtruj)
            Button_filtruj->setText(edytorWartosciMaFokus() ? kFiltrujEnter : kFiltruj);
    });
}

// Fills the lists by appending, so it is to be called once per dialog. It works on a copy of the
// table; the caller reads the result through tabela().
void TForm_filtruj::przygotuj(const aos &tabela, TJvDBGrid *grid, const aos &predefiniowane, QWidget *panel)
{
    m_tabela = tabela;
    m_grid = grid;
    m_panel = panel;
    zadanych = int(m_tabela.size()) - wpisy_uzytkownika(m_tabela);

    const int uzytkownika = wpisy_uzytkownika(m_tabela);
    // Further conditions can be added only below the limit. At the limit both condition groups are
    // disabled and what remains is to remove filters or cancel.
    if (int(m_tabela.size()) < kMaksWpisowFiltra) {
        jeszcze_mozna = true;
        // Removing all is offered only when each entry is the user's own, removing the last when
        // there is at least one. With 3 entries of which 2 are the user's, only the second button
        // shows.
        Button_powrot->setVisible(!m_tabela.empty() && uzytkownika == int(m_tabela.size()));
        Button_powrot_o1->setVisible(uzytkownika > 0);

        ClientDataSet *ds = grid ? grid->DataSet() : nullptr;
        if (grid) {
            for (int i = 0; i < grid->Columns.Count(); ++i) {
                const TColumn &c = grid->Columns[i];
                if (!c.Visible)
                    continue;
                TFieldType typ = TFieldType::ftUnknown;
                if (ds)
                    if (const dane::TField *pole = ds->findField(c.FieldName.toStdString()))
                        typ = pole->dataType();
                // a column with nothing to type a value into cannot make a condition
                if (edytorWartosci(typ) == EdytorWartosci::brak)
                    continue;
                // The two lists grow together, so an index in ComboBox_naglowek is also the index
                // in m_kolumny. Skipping a column must skip it in both.
                m_kolumny.push_back({c.Title.Caption, {c.FieldName, typ}});
                ComboBox_naglowek->addItem(c.Title.Caption);
            }
        }
        for (const auto &p : predefiniowane) {
            // A predefined condition already in the table is not offered again; surrounding spaces
            // do not count in the comparison.
            const bool juzJest = std::any_of(m_tabela.begin(), m_tabela.end(), [&](const auto &w) {
                return w.first.trimmed() == p.first.trimmed();
            });
            if (!juzJest)
                fixedfiltr.push_back(p);
        }
        // The prompt takes index 0, so fixedfiltr[i] is item i + 1. Button_filtrujClick and the
        // digit keys rely on this shift.
        ComboBox_def->addItem(kWybierz);
        for (const auto &p : fixedfiltr)
            ComboBox_def->addItem(p.second);
        ComboBox_def->setCurrentIndex(0);
        if (!fixedfiltr.empty()) {
            QStringList numery;
            // Only the first nine conditions have a key; later ones can be picked from the list
            // alone.
            for (size_t i = 0; i < fixedfiltr.size() && i < 9; ++i)
                numery << QStringLiteral("[%1]").arg(i + 1);
            Label_legenda->setText(QStringLiteral("Dostępne klawisze: ") + numery.join(QStringLiteral(", ")));
            GroupBox_def->show();
        }
    } else {
        Button_powrot->show();
        Button_powrot_o1->show();
        Label_tytul->setText(QStringLiteral("Brak możliwości dalszego filtrowania!"));
        wyszaryj(GroupBox_def, true);
        wyszaryj(GroupBox_dowolny, true);
        Button_filtruj->setEnabled(false);
    }
}

void TForm_filtruj::showEvent(QShowEvent *e)
{
    VDialog::showEvent(e);
    // 255 stands for no column chosen. The other methods see this by comparing with the size of
    // m_kolumny, so that list must not grow past 255 entries.
    m_kolumna = 255;
    // Adding the first item made it current, so the selection is cleared to make the user choose a
    // column.
    ComboBox_naglowek->setCurrentIndex(-1);
    war_or.clear();
    opis_or.clear();
    if (!jeszcze_mozna) {
        // The condition groups are disabled in this case, so the focus goes to a button that can
        // take it.
        Button_anuluj->setFocus();
    } else if (!GroupBox_def->isHidden()) {
        ComboBox_def->setFocus();
        // This is the one place that turns the digit keys on, so they work from the opening until
        // the list first loses the focus.
        can_fast_filtr = true;
    } else {
        ComboBox_naglowek->setFocus();
    }
}

void TForm_filtruj::wyszaryj(QGroupBox *g, bool wyszarzony)
{
    g->setEnabled(!wyszarzony);
}

// Shows and enables the one editor that matches and hides the rest; with brak all of them are
// hidden. Each call also resets the values, so nothing typed for one column carries over to the
// next.
void TForm_filtruj::pokazEdytor(EdytorWartosci e)
{
    Edit_wartosc->setVisible(e == EdytorWartosci::tekst);
    JvValidateEdit_wart_i->setVisible(e == EdytorWartosci::calkowita);
    JvValidateEdit_wartosc->setVisible(e == EdytorWartosci::kwota);
    DateEdit_wartosc->setVisible(e == EdytorWartosci::data);
    TimeEdit_wartosc->setVisible(e == EdytorWartosci::czas);
    Edit_wartosc->setEnabled(e == EdytorWartosci::tekst);
    JvValidateEdit_wart_i->setEnabled(e == EdytorWartosci::calkowita);
    JvValidateEdit_wartosc->setEnabled(e == EdytorWartosci::kwota);
    DateEdit_wartosc->setEnabled(e == EdytorWartosci::data);
    TimeEdit_wartosc->setEnabled(e == EdytorWartosci::czas);
    TimeEdit_wartosc->setTime(QTime(0, 0));
    Edit_wartosc->clear();
    JvValidateEdit_wart_i->setText(QStringLiteral("0"));
    JvValidateEdit_wartosc->setText(QStringLiteral("0"));
    const QDate praca = data_robocza.toQDate();
    // The working date is the default when it is set and valid, otherwise today.
    DateEdit_wartosc->setDate(praca.isValid() && !data_robocza.isEmpty() ? praca : QDate::currentDate());
    CheckBox_not->setChecked(false);
    // Negation is offered for text columns only, and the tick is cleared first so that it cannot
    // stay on for another type.
    CheckBox_not->setEnabled(e == EdytorWartosci::tekst);
}

// Prepares the relation list and editor for the chosen column. Choosing the same column again also
// clears the value typed so far.
void TForm_filtruj::ComboBox_naglowekCloseUp()
{
    const int i = ComboBox_naglowek->currentIndex();
    if (i < 0 || size_t(i) >= m_kolumny.size())
        return;
    // Set before the rest, since wartosc and wartoscCzytelna find the column's type through it.
    m_kolumna = i;
    const TFieldType typ = m_kolumny[size_t(i)].pole.typ;
    ComboBox_relacja->clear();
    ComboBox_relacja->addItems(relacjeDla(typ));
    pokazEdytor(edytorWartosci(typ));
    Button_filtruj->setEnabled(true);
    Button_or->setEnabled(true);
    ComboBox_relacja->setEnabled(true);
    ComboBox_relacja->setCurrentIndex(0);
    ComboBox_relacja->setFocus();
}

// Switches between the two ways to filter. A predefined condition disables the user's own; going
// back to the prompt re-enables that group and starts it afresh with no column.
void TForm_filtruj::ComboBox_defCloseUp()
{
    if (ComboBox_def->currentIndex() > 0) {
        Button_filtruj->setEnabled(true);
        wyszaryj(GroupBox_dowolny, true);
        Button_filtruj->setFocus();
    } else {
        wyszaryj(GroupBox_dowolny, false);
        m_kolumna = 255;
        ComboBox_naglowek->setCurrentIndex(-1);
        pokazEdytor(EdytorWartosci::brak);
        // With brak all editors are hidden, so the text one is shown again, still disabled, to
        // keep the value's place filled.
        Edit_wartosc->show();
        ComboBox_relacja->setEnabled(false);
        CheckBox_not->setEnabled(false);
        Button_filtruj->setEnabled(false);
        ComboBox_naglowek->setFocus();
    }
}

// Reads the editor that fits the chosen column and fills the matching typed member beside the
// text. Without a column the result stays empty.
WartoscWarunku TForm_filtruj::wartosc() const
{
    WartoscWarunku v;
    switch (m_kolumna < int(m_kolumny.size()) ? edytorWartosci(m_kolumny[size_t(m_kolumna)].pole.typ)
                                               : EdytorWartosci::brak) {
    case EdytorWartosci::tekst:
        v.tekst = Edit_wartosc->text();
        break;
    case EdytorWartosci::calkowita:
        v.tekst = JvValidateEdit_wart_i->text();
        // A blank or unreadable text becomes 0 here, so callers run wartoscCzytelna first to
        // refuse the unreadable ones.
        v.calkowita = v.tekst.toLongLong();
        break;
    case EdytorWartosci::kwota:
        v.tekst = JvValidateEdit_wartosc->text();
        // The text keeps what was typed, while a failed parse gives a zero amount.
        v.kwota = Money::parse(v.tekst.toStdString()).value_or(Money{});
        break;
    case EdytorWartosci::data:
        v.data = DateEdit_wartosc->date();
        v.tekst = v.data.toString(QStringLiteral("dd.MM.yyyy"));
        break;
    case EdytorWartosci::czas:
        v.czas = TimeEdit_wartosc->time();
        v.tekst = v.czas.toString(QStringLiteral("HH:mm:ss"));
        break;
    case EdytorWartosci::brak:
        break;
    }
    return v;
}

bool TForm_filtruj::edytorWartosciMaFokus() const
{
    QWidget *f = QApplication::focusWidget();
    // Date and time edits contain a line edit of their own that may hold the focus, hence the test
    // for descendants.
    return f && (f == Edit_wartosc || f == JvValidateEdit_wart_i || f == JvValidateEdit_wartosc
                 || f == DateEdit_wartosc || DateEdit_wartosc->isAncestorOf(f) || f == TimeEdit_wartosc
                 || TimeEdit_wartosc->isAncestorOf(f));
}

// A value the number fields cannot read ("-", ",") would compare as 0:
// it is refused. A blank one compares with 0, as it always did.
bool TForm_filtruj::wartoscCzytelna()
{
    // With no column chosen there is no value to judge.
    if (m_kolumna >= int(m_kolumny.size()))
        return true;
    QLineEdit *e = nullptr;
    QString blad;
    switch (edytorWartosci(m_kolumny[size_t(m_kolumna)].pole.typ)) {
    case EdytorWartosci::calkowita: {
        e = JvValidateEdit_wart_i;
        bool ok = false;
        e->text().toLongLong(&ok);
        // "-" fails to convert and is not blank, so it is refused; "" also fails but passes and
        // compares as 0.
        if (!ok && !e->text().trimmed().isEmpty())
            blad = QStringLiteral("Nieprawidłowy format danych !!");
        break;
    }
    case EdytorWartosci::kwota:
        e = JvValidateEdit_wartosc;
        if (!e->text().trimmed().isEmpty() && !Money::parse(e->text().toStdString()))
            blad = kwoty::komunikatKwoty(kwoty::StanKwoty::Bledna, kwoty::ZakresKwoty::ksiegi());
        break;
    default:
        break;
    }
    if (blad.isEmpty())
        return true;
    QMessageBox::warning(this, windowTitle(), blad);
    // Puts the user back in the field with the bad text selected, so typing replaces it.
    e->setFocus();
    e->selectAll();
    return false;
}

// Stores the current condition as an alternative and clears the form for the next. The filter
// button then stays off until another column is chosen, because Button_filtrujClick joins the
// gathered alternatives with one last condition.
void TForm_filtruj::Button_orClick()
{
    if (m_kolumna >= int(m_kolumny.size()))
        return;
    if (!wartoscCzytelna())
        return;
    const auto &k = m_kolumny[size_t(m_kolumna)];
    // The condition is built from the controls, so this has to run before the resets below.
    dolacz_alternatywe(war_or, opis_or,
                       alternatywa(k.pole, k.tytul, ComboBox_relacja->currentText(), wartosc(), CheckBox_not->isChecked()));
    Label_or->setText(opis_or);
    Label_or->show();
    // ready for the next alternative
    m_kolumna = 255;
    ComboBox_naglowek->setCurrentIndex(-1);
    ComboBox_relacja->clear();
    ComboBox_relacja->setEnabled(false);
    Button_or->setEnabled(false);
    CheckBox_not->setChecked(false);
    CheckBox_not->setEnabled(false);
    Button_filtruj->setEnabled(false);
    pokazEdytor(EdytorWartosci::brak);
    Edit_wartosc->show();
    Edit_wartosc->setEnabled(false);
    ComboBox_def->setEnabled(false);
    // Once an alternative is stored, the predefined list is closed, so the gathered text cannot be
    // dropped in favour of a predefined condition.
    wyszaryj(GroupBox_def, true);
    ComboBox_naglowek->setFocus();
}

// The height of one description line, 2.5 times the font size rounded down: 10 points give 25, 9
// give 22. It must give the same result when a line is added and when it is removed.
int TForm_filtruj::wysokoscLinii() const
{
    if (!m_grid)
        return 0;
    const QFont f = m_grid->Font().font;
    // A font set in pixels reports no positive point size, so its pixel size is used.
    const double pt = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize();
    return int(pt * 2.5);
}

// Moves the grid's top edge and changes its height by the opposite amount, so the bottom edge
// stays put. With y 100, height 400 and o 25 the grid goes to 125 and 375; a negative o reverses
// this. Without a panel there are no lines, so the grid stays where it is.
void TForm_filtruj::przesunGrid(int o)
{
    if (!m_grid || !m_panel || o == 0)
        return;
    m_grid->setGeometry(m_grid->x(), m_grid->y() + o, m_grid->width(), std::max(0, m_grid->height() - o));
}

// Expects the new entry to be in m_tabela already, as the number shown is the count of the user's
// entries.
void TForm_filtruj::liniaFiltru(const QString &opis)
{
    if (!m_panel || !m_grid)
        return;
    const int h = wysokoscLinii();
    przesunGrid(h);
    // Owned by the panel, not the dialog, so the line stays visible after the dialog closes.
    auto *l = new QLabel(m_panel);
    l->setFont(m_grid->Font().font);
    l->setAutoFillBackground(true);
    // The trailing spaces widen the label, as adjustSize fits it to its text.
    l->setText(QStringLiteral("Filtr %1: ").arg(wpisy_uzytkownika(m_tabela)) + opis + QString(67, u' '));
    // The grid has moved down by h already, so this is where its top edge was: from 100 to 125,
    // with the label at 100.
    l->move(60, m_grid->y() - h);
    l->adjustSize();
    l->show();
}

// Applies either the chosen predefined condition or the user's own with its alternatives. An early
// return leaves the dialog open; once the condition has been tried, the dialog closes with 1 on
// success and 0 on failure.
void TForm_filtruj::Button_filtrujClick()
{
    if (!Button_filtruj->isEnabled())
        return;
    Label_czekaj->show();
    // The destructor hides the wait label on every way out, the early returns included.
    struct Ukryj
    {
        QLabel *l;
        ~Ukryj() { l->hide(); }
    } ukryj{Label_czekaj};

    WarunekWlasny w;
    if (!GroupBox_def->isHidden() && ComboBox_def->currentIndex() > 0) {
        // Item 0 is the prompt, so item 1 is fixedfiltr[0].
        const auto &p = fixedfiltr[size_t(ComboBox_def->currentIndex() - 1)];
        w = {p.first, p.second};
    } else if (m_kolumna < int(m_kolumny.size())) {
        if (!wartoscCzytelna())
            return;
        const auto &k = m_kolumny[size_t(m_kolumna)];
        w = z_alternatywami(war_or, opis_or,
                            warunek_wlasny(k.pole, k.tytul, ComboBox_relacja->currentText(), wartosc(),
                                           CheckBox_not->isChecked()));
    } else {
        return;
    }
    if (w.W.trimmed().isEmpty())
        return;

    ClientDataSet *ds = m_grid ? m_grid->DataSet() : nullptr;
    // An empty text means success. The description line is added only then, so a refused condition
    // does not move the grid.
    const QString blad = ds ? dodaj_wpis_filtra(m_tabela, w.W, w.D, *ds)
                            : QStringLiteral("Błąd określenia zbioru do przefiltrowania.");
    m_ok = blad.isEmpty();
    if (m_ok) {
        liniaFiltru(w.D);
    } else {
        pokaz_info_log(this, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd warunku filtrowania."),
                       wNawiasach(blad), clRed, dialogi::kolory::clWhite, QStringLiteral("Form_filtruj.Button_filtruj"));
    }
    zamknij(m_ok ? 1 : 0);
}

void TForm_filtruj::Button_anulujClick()
{
    zamknij(0);
}

void TForm_filtruj::Button_powrot_o1Click()
{
    int k = int(m_tabela.size()) - 1;
    // Skips entries set by the program from the end back. With user, user, program, k goes from 2
    // to 1 and the second entry is removed.
    while (k >= 0 && wpis_programu(m_tabela[size_t(k)].second))
        --k;
    if (k >= 0) {
        ClientDataSet *ds = m_grid ? m_grid->DataSet() : nullptr;
        m_tabela.erase(m_tabela.begin() + k);
        przesunGrid(-wysokoscLinii());
        // Runs after the erase, so the dataset is filtered by what is left in the table.
        const QString blad = ds ? zastosuj_tabele(m_tabela, *ds) : QString();
        if (!blad.isEmpty())
            pokaz_info_log(this, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd usunięcia warunku filtrowania."),
                           wNawiasach(blad), clRed, dialogi::kolory::clWhite, QStringLiteral("Form_filtruj.Button_powrot_o1"));
    }
    zamknij(1);
}

void TForm_filtruj::Button_powrotClick()
{
    // Must come before the clear, as the distance depends on the number of entries: 3 lines of 25
    // move the grid up by 75.
    przesunGrid(-wysokoscLinii() * int(m_tabela.size()));
    m_tabela.clear();
    if (ClientDataSet *ds = m_grid ? m_grid->DataSet() : nullptr)
        zastosuj_tabele(m_tabela, *ds);
    zamknij(1);
}

bool TForm_filtruj::eventFilter(QObject *o, QEvent *e)
{
    if (o == ComboBox_def && e->type() == QEvent::FocusOut) {
        // the digit keys belong to the predefined list only
        Label_legenda->hide();
        // Stays off even if the focus returns to the list, in line with the key legend hidden
        // above.
        can_fast_filtr = false;
    }
    // The event is only observed; passing it on lets the list handle its loss of focus as usual.
    return VDialog::eventFilter(o, e);
}

// Maps the keys to the same handlers as the buttons. Returning true marks a key as handled, also
// when its button is disabled and nothing is done.
bool TForm_filtruj::FormKeyDown(QKeyEvent *e)
{
    // Keeps only Shift, Ctrl and Alt, so other flags, such as the keypad's, do not spoil the
    // comparisons for F8.
    const auto mod = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (e->key()) {
    case Qt::Key_Escape:
        if (Button_anuluj->isEnabled())
            Button_anulujClick();
        return true;
    case Qt::Key_PageDown:
        if (Button_filtruj->isEnabled())
            Button_filtrujClick();
        return true;
    case Qt::Key_F8:
        if (mod == Qt::NoModifier)
            return nacisnij(Button_powrot_o1);
        if (mod == Qt::ControlModifier)
            return nacisnij(Button_powrot);
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // What Enter does depends on the focus: in a value editor it filters, on a list with a
        // choice it confirms that choice, on the remaining controls of the condition it moves on.
        // Elsewhere it has no effect.
        QWidget *f = QApplication::focusWidget();
        if (edytorWartosciMaFokus()) {
            if (Button_filtruj->isEnabled())
                Button_filtrujClick();
        } else if (f == ComboBox_def) {
            ComboBox_defCloseUp();
        } else if (f == ComboBox_naglowek && ComboBox_naglowek->currentIndex() >= 0) {
            ComboBox_naglowekCloseUp();
        } else if (f == ComboBox_naglowek || f == ComboBox_relacja || f == CheckBox_not) {
            focusNextChild();
        }
        return true;
    }
    default:
        break;
    }
    if (can_fast_filtr && !GroupBox_def->isHidden() && QApplication::focusWidget() == ComboBox_def
        && e->key() >= Qt::Key_1 && e->key() <= Qt::Key_9) {
        // Key 3 gives n = 3, which is item 3 of the list and fixedfiltr[2]. A digit above the
        // number of conditions is swallowed.
        const int n = e->key() - Qt::Key_0;
        if (n <= int(fixedfiltr.size())) {
            ComboBox_def->setCurrentIndex(n);
            // Setting the index in code does not run ComboBox_defCloseUp, so the button is enabled
            // here; otherwise Button_filtrujClick would return at once.
            Button_filtruj->setEnabled(true);
            Button_filtrujClick();
        }
        return true;
    }
    return false;
}

// Runs the dialog modally and always sets nowa. After a cancel it receives the same entries as
// before, since the dialog changed nothing in its copy.
void filtruj_w_gridzie(QWidget *owner, const aos &tabela, TJvDBGrid *grid, aos &nowa, const aos &predefiniowane,
                       QWidget *panel)
{
    const aos przed = tabela; // `nowa` may be the caller's table itself
    if (!owner || !grid || !grid->DataSet()) {
        pokaz_info(owner, QStringLiteral("BŁĄD"), QStringLiteral("Błąd określenia zbioru do przefiltrowania."),
                   QString(), clRed, dialogi::kolory::clWhite);
        // the list keeps the filters its rows still show
        nowa = przed;
        return;
    }
    TForm_filtruj f(owner);
    f.przygotuj(przed, grid, predefiniowane, panel);
    f.exec();
    nowa = f.tabela();
    grid->setFocus();
}

} // namespace vimo::grids
