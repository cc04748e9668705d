/*
 * Lets the user choose what a table printout contains: columns, sums, page range and the text
 * above and below the table. The shared state is pola_dodr, one record per visible column of the
 * grid; ustaw_rubryki builds it together with its check boxes, and ticks are written straight back
 * into it. Each tick also recounts the line width shown under the list. Templates carry the column
 * choice and both texts to and from the file at plikSzablonow, with the grid's Hint as key, so
 * gridl has to be set before the columns are built and the dialog is shown. Accepting copies the
 * page range into params and sets drukowac; cancelling clears drukowac.
 */
#include "tform_stamp.h"

#include "druk_tabeli.h"
#include "szablony_stamp.h"

#include <bledy_bazy.h>
#include <wynik.h>
#include <dbgrid.h>
#include <kolory.h>
#include <sciezki.h>
#include <tdm.h>
#include <tform_info.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

using vimo::dialogi::pokaz_info;
using vimo::dialogi::pokaz_info_log;
using vimo::dialogi::qkolor;

namespace vimo::printing {

namespace {
// The text of a memo as a list of lines, with blank lines kept, so "a\n\nb" gives three entries.
QStringList linieMemo(const QPlainTextEdit *m)
{
    // Splitting an empty string gives a list with one empty entry, which would count as a blank
    // line; an empty memo has to give no lines at all.
    if (m->toPlainText().isEmpty())
        return {};
    return m->toPlainText().split(u'\n');
}
} // namespace

// Builds the controls and connects them. The column list stays empty until ustaw_rubryki runs, and
// the templates are read on show.
TForm_stamp::TForm_stamp(QWidget *owner)
    : dialogi::VDialog(owner)
{
    setWindowTitle(QStringLiteral("Druk tabeli"));
    // CustomizeWindowHint switches off the default title bar buttons and the list names no close
    // button, so leaving goes through the two buttons or their keys.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    resize(746, 473);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, qkolor(clMoneyGreen));
    setPalette(pal);
    plikSzablonow = plikWKataloguProgramu(QStringLiteral("stamp.ini"));

    Label_nagl = new QLabel(QStringLiteral("Rubryki do wydruku"), this);
    ScrollBox_rubryki = new QScrollArea(this);
    ScrollBox_rubryki->setWidgetResizable(true);
    // Created without a parent because setWidget hands it over to the scroll area, which then owns
    // it.
    m_rubryki = new QWidget;
    m_ukladRubryk = new QVBoxLayout(m_rubryki);
    // The stretch must remain the last item: it pushes the rows to the top, and ustaw_rubryki
    // inserts new rows just before it.
    m_ukladRubryk->addStretch();
    ScrollBox_rubryki->setWidget(m_rubryki);
    Label_long = new QLabel(this);

    auto *gSzablony = new QGroupBox(QStringLiteral(" Szablony rubryk "), this);
    Edit_szablon = new QLineEdit(gSzablony);
    Edit_szablon->setMaxLength(15);
    Button_zapisz = przycisk(QStringLiteral("Zapisz nowy"), gSzablony);
    Button_zapisz->setEnabled(false);
    Label_zapisano = new QLabel(QStringLiteral("Zapisano"), gSzablony);
    Label_zapisano->hide();
    ComboBox_szblon = new QComboBox(gSzablony);
    Button_uzyj = przycisk(QStringLiteral("Użyj"), gSzablony);
    Button_skasuj = przycisk(QStringLiteral("Skasuj"), gSzablony);
    Button_uzyj->setEnabled(false);
    Button_skasuj->setEnabled(false);
    Label_hint = new QLabel(gSzablony);
    auto *ls = new QVBoxLayout(gSzablony);
    auto *l1 = new QHBoxLayout;
    l1->addWidget(Edit_szablon);
    l1->addWidget(Button_zapisz);
    l1->addWidget(Label_zapisano);
    auto *l2 = new QHBoxLayout;
    l2->addWidget(ComboBox_szblon);
    l2->addWidget(Button_uzyj);
    l2->addWidget(Button_skasuj);
    ls->addLayout(l1);
    ls->addLayout(l2);
    ls->addWidget(Label_hint);

    auto *gZakres = new QGroupBox(QStringLiteral(" Zakres wydruku "), this);
    edit_od = new QSpinBox(gZakres);
    edit_od->setRange(1, 999999);
    edit_od->setValue(1);
    edit_do = new QSpinBox(gZakres);
    edit_do->setRange(1, 999999);
    edit_do->setValue(999999);
    auto *lz = new QHBoxLayout(gZakres);
    lz->addWidget(new QLabel(QStringLiteral("Od strony"), gZakres));
    lz->addWidget(edit_od);
    lz->addWidget(new QLabel(QStringLiteral("Do strony"), gZakres));
    lz->addWidget(edit_do);

    Memo_gora = new QPlainTextEdit(this);
    Memo_dol = new QPlainTextEdit(this);
    CB_def_prin = new QCheckBox(QStringLiteral("Na druk.  domyślnej"), this);
    Button_OK = przycisk(QStringLiteral("Drukuj [PgDn]"), this);
    Button_esc = przycisk(QStringLiteral("Anuluj [Esc]"), this);

    auto *lewa = new QVBoxLayout;
    lewa->addWidget(Label_nagl);
    lewa->addWidget(ScrollBox_rubryki, 1);
    lewa->addWidget(Label_long);
    auto *prawa = new QVBoxLayout;
    prawa->addWidget(gSzablony);
    prawa->addWidget(gZakres);
    prawa->addWidget(new QLabel(QStringLiteral("Tekst nad tabelą"), this));
    prawa->addWidget(Memo_gora);
    prawa->addWidget(new QLabel(QStringLiteral("Tekst pod tabelą"), this));
    prawa->addWidget(Memo_dol);
    prawa->addWidget(CB_def_prin);
    auto *przyciski = new QHBoxLayout;
    przyciski->addWidget(Button_OK);
    przyciski->addWidget(Button_esc);
    prawa->addLayout(przyciski);
    auto *h = new QHBoxLayout(this);
    h->addLayout(lewa, 1);
    h->addLayout(prawa, 1);

    connect(Button_OK, &QPushButton::clicked, this, &TForm_stamp::Button_OKClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_stamp::Button_escClick);
    connect(Button_zapisz, &QPushButton::clicked, this, &TForm_stamp::Button_zapiszClick);
    connect(Button_uzyj, &QPushButton::clicked, this, &TForm_stamp::Button_uzyjClick);
    connect(Button_skasuj, &QPushButton::clicked, this, &TForm_stamp::Button_skasujClick);
    // editingFinished is used rather than valueChanged because a half-typed number must not move
    // the other bound: typing 12 as the last page passes through 1, which would pull the first
    // page down to 1.
    connect(edit_od, &QSpinBox::editingFinished, this, &TForm_stamp::edit_odExit);
    connect(edit_do, &QSpinBox::editingFinished, this, &TForm_stamp::edit_doExit);
    // "Zapisano" refers to the name just saved, so any change of the text hides it. A name of
    // blanks only cannot be saved.
    connect(Edit_szablon, &QLineEdit::textChanged, this, [this](const QString &t) {
        Label_zapisano->hide();
        Button_zapisz->setEnabled(!t.trimmed().isEmpty());
    });
}

void TForm_stamp::CB_def_prin_ustaw(bool v)
{
    CB_def_prin->setChecked(v);
}

// Bounds out of order are corrected, not refused: 0 and 0 become 1 to 1, and 5 and 2 become 5 to
// 5. The first page is set before the last, since the last is compared with the value the box
// really took.
void TForm_stamp::ustawZakres(int od, int doStrony)
{
    edit_od->setValue(qMax(1, od));
    edit_do->setValue(qMax(edit_od->value(), doStrony));
}

bool TForm_stamp::defPrin() const
{
    return CB_def_prin->isChecked();
}

QStringList TForm_stamp::liniaGora() const
{
    return linieMemo(Memo_gora);
}

QStringList TForm_stamp::liniaDol() const
{
    return linieMemo(Memo_dol);
}

// Rebuilds the column list from the grid, dropping earlier ticks. pole names columns and aa holds
// one character for each at the same position: '0' leaves the column out, '1' prints it, '2'
// prints and sums it. With pole A, B, C and aa "20", A is printed with a sum, B is left out, and
// C, beyond the end of aa, is printed without a sum. A column absent from pole keeps the defaults
// of rpola_dodr. Without a grid or data set the list ends up empty.
void TForm_stamp::ustaw_rubryki(const QStringList &pole, const QString &aa)
{
    // Deleting cbox_dr only schedules its row widget for deletion, so the row still exists when
    // cbox_sum is deleted next. Deleting the row at once would take cbox_sum with it and leave a
    // dangling pointer here.
    for (rpola_dodr &r : pola_dodr) {
        delete r.cbox_dr;
        delete r.cbox_sum;
    }
    pola_dodr.clear();
    if (!gridl || !gridl->DataSet())
        return;
    dane::ClientDataSet &ds = *gridl->DataSet();
    for (int c = 0; c < gridl->Columns.Count(); ++c) {
        const grids::TColumn &col = gridl->Columns[c];
        if (!col.Visible)
            continue;
        rpola_dodr r;
        r.nazwa_pola = col.FieldName.trimmed().toUpper();
        r.naglowek_pola = col.Title.Caption;
        // The width starts as the length of the untrimmed caption, so blanks around it count
        // although the check box shows it trimmed.
        r.szerdef = r.szeruser = int(r.naglowek_pola.size());
        // The field is looked up only in an open data set; when none is found the column counts as
        // Inna and gets no sum box.
        const dane::TField *f = ds.active() ? ds.findField(col.FieldName.trimmed().toStdString()) : nullptr;
        const KlasaPola k = f ? klasaPola(f->dataType()) : KlasaPola::Inna;
        r.cansum = k == KlasaPola::Calkowita || k == KlasaPola::Rzeczywista;
        if (k == KlasaPola::Rzeczywista) {
            // the decimals as the print takes them from the column's format
            const qsizetype kropka = col.DisplayFormat.indexOf(u'.');
            // Counts the characters after the dot: "0.00" has 4 characters with the dot at index
            // 1, so 4 - 1 - 1 = 2 decimals. No dot means 0.
            const int pop = kropka >= 0 ? int(col.DisplayFormat.size() - kropka - 1) : 0;
            const MiaraKolumny m = miaraKolumny(ds, f->index(), pop);
            r.szerWartosci = m.wartosci;
            r.szerSum = m.sumy;
        }
        // Names are compared without regard to case or outer blanks, and the first match decides,
        // so a repeated name in pole has no further effect.
        for (int i = 0; i < pole.size(); ++i) {
            if (pole.at(i).trimmed().compare(r.nazwa_pola, Qt::CaseInsensitive) != 0)
                continue;
            if (i < aa.size()) {
                // digitValue gives -1 for a character that is not a digit, so such a mark leaves
                // the column out just as '0' does.
                r.drukowac = aa.at(i).digitValue() > 0;
                r.sumowac = aa.at(i) == u'2';
            } else {
                r.drukowac = true;
                r.sumowac = false;
            }
            break;
        }
        // The index this record will have once appended below. It differs from the grid's column
        // number as soon as a hidden column has been skipped.
        const int tag = int(pola_dodr.size());
        auto *wiersz = new QWidget(m_rubryki);
        auto *lw = new QHBoxLayout(wiersz);
        lw->setContentsMargins(30, 0, 0, 0);
        r.cbox_dr = new QCheckBox(r.naglowek_pola.trimmed(), wiersz);
        // The ticks are set before the signals are connected; otherwise the handlers would reach
        // for pola_dodr[tag] before that record exists.
        r.cbox_dr->setChecked(r.drukowac);
        r.cbox_sum = new QCheckBox(QStringLiteral("Sumować"), wiersz);
        r.cbox_sum->setChecked(r.sumowac);
        r.cbox_sum->setVisible(r.cansum);
        r.cbox_sum->setEnabled(r.drukowac);
        lw->addWidget(r.cbox_dr, 1);
        lw->addWidget(r.cbox_sum);
        m_ukladRubryk->insertWidget(m_ukladRubryk->count() - 1, wiersz);
        // Captures the index, not a reference to the record, because appending further records may
        // move them in memory.
        connect(r.cbox_dr, &QCheckBox::toggled, this, [this, tag](bool v) {
            pola_dodr[tag].drukowac = v;
            pola_dodr[tag].cbox_sum->setEnabled(v);
            pokaz_znaki_w_linii();
        });
        connect(r.cbox_sum, &QCheckBox::toggled, this, [this, tag](bool v) {
            pola_dodr[tag].sumowac = v;
            pokaz_znaki_w_linii();
        });
        // The row widget goes with its boxes.
        connect(r.cbox_dr, &QObject::destroyed, wiersz, &QObject::deleteLater);
        pola_dodr << r;
    }
    pokaz_znaki_w_linii();
}

// Counts the characters of one printed line and shows the number with a colour and a note on how
// it fits. The count starts at 1, plus 7 when params.jlp is set, and each printed column adds its
// width and 1 more. Two columns of widths 10 and 12 give 1 + 11 + 13 = 25, or 32 with jlp.
int TForm_stamp::pokaz_znaki_w_linii()
{
    int n = 1 + (params.jlp ? 7 : 0);
    // A column takes the widest of its caption, its values and, only when summed, its sum. Widths
    // of 10, 12 and 14 add 13 without the sum and 15 with it.
    for (const rpola_dodr &r : pola_dodr)
        if (r.drukowac)
            n += qMax(r.szeruser, qMax(r.szerWartosci, r.sumowac ? r.szerSum : 0)) + 1;
    QString t = QStringLiteral("Znaków w linii: ") + QString::number(n);
    // what the page holds, as the print lays it out
    const int poziomo20 = znakowWLinii(20, true), poziomo25 = znakowWLinii(25, true);
    // The bounds are tested in rising order and the first that holds decides: 100 fails 77 and 93
    // and stops at 129. The initial colour remains for lines wider than the last bound.
    TColor kolor = clRed;
    if (n <= 77)
        kolor = 0x008000;
    else if (n <= 93)
        kolor = 0x0000FF;
    else if (n <= 129)
        kolor = 0x000080;
    else if (n <= 155)
        kolor = 0x800000;
    else if (n <= poziomo20) {
        kolor = 0x800080;
        t += QStringLiteral(" (układ poziomy)");
    } else if (n <= poziomo25) {
        kolor = 0x800080;
        t += QStringLiteral(" (układ poziomy, pismo zwężone)");
    } else {
        t += QStringLiteral(" (strona mieści ") + QString::number(poziomo25)
             + QStringLiteral(", dalsze kolumny na kolejnych stronach)");
    }
    Label_long->setText(t);
    QPalette p = Label_long->palette();
    p.setColor(QPalette::WindowText, qkolor(kolor));
    Label_long->setPalette(p);
    return n;
}

// Refills the template box for the current grid. It is cleared before the file is read, so a
// failed read leaves it empty and both buttons disabled.
void TForm_stamp::listujSzablony()
{
    ComboBox_szblon->clear();
    try {
        ComboBox_szblon->addItems(SzablonyStamp(plikSzablonow, gridl ? gridl->Hint : QString()).lista());
    } catch (const std::exception &e) {
        pokaz_info_log(this, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd"),
                       wNawiasach(tekstBledu(e)), clRed, clBlack, QStringLiteral("Form_stamp.FormShow"));
    }
    const bool sa = ComboBox_szblon->count() > 0;
    if (sa)
        ComboBox_szblon->setCurrentIndex(0);
    Button_uzyj->setEnabled(sa);
    Button_skasuj->setEnabled(sa);
}

// The templates are read here and not in the constructor because their key, the grid's Hint, is
// known only after the caller has set gridl.
void TForm_stamp::showEvent(QShowEvent *e)
{
    dialogi::VDialog::showEvent(e);
    Label_hint->setText(QStringLiteral("Id: ") + (gridl ? gridl->Hint : QString()));
    listujSzablony();
}

// Esc and PgDn act as the two buttons and are reported as handled only while the matching button
// is enabled; other keys return false.
bool TForm_stamp::FormKeyDown(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && Button_esc->isEnabled()) {
        Button_esc->setFocus();
        Button_escClick();
        return true;
    }
    if (e->key() == Qt::Key_PageDown && Button_OK->isEnabled()) {
        // Moving the focus first makes a page box that is being edited finish its edit, so
        // edit_odExit or edit_doExit has settled the range before Button_OKClick reads it.
        Button_OK->setFocus();
        Button_OKClick();
        return true;
    }
    return false;
}

void TForm_stamp::Button_OKClick()
{
    drukowac = true;
    params.str_od = edit_od->value();
    params.str_do = edit_do->value();
    zamknij(1);
}

void TForm_stamp::Button_escClick()
{
    drukowac = false;
    zamknij(0);
}

// The bound just edited wins and the other follows: a first page of 5 against a last page of 3
// gives 5 to 5. In edit_doExit the same pair gives 3 to 3.
void TForm_stamp::edit_odExit()
{
    edit_do->setValue(qMax(edit_od->value(), edit_do->value()));
}

void TForm_stamp::edit_doExit()
{
    edit_od->setValue(qMin(edit_od->value(), edit_do->value()));
}

// Saves the current choice under a new name. A name already in use is refused, so an existing
// template is not overwritten from here.
void TForm_stamp::Button_zapiszClick()
{
    // The name as nazwaSzablonu returns it serves for the check, the saving and the box alike, so
    // the box lists what was really stored.
    const QString n = SzablonyStamp::nazwaSzablonu(Edit_szablon->text());
    try {
        SzablonyStamp s(plikSzablonow, gridl ? gridl->Hint : QString());
        if (s.istnieje(n)) {
            pokaz_info(this, QStringLiteral("UWAGA"), QStringLiteral("Taka nazwa jest już w użyciu."),
                       QStringLiteral("Użyj innej"), 0xFFFF00, clBlack);
            return;
        }
        QStringList pole;
        QString aa;
        // pole and aa grow in step, so the character at a position belongs to the name at that
        // position, as ustaw_rubryki expects. Columns that are not printed are left out, even if
        // their sum box is still ticked.
        for (const rpola_dodr &r : pola_dodr)
            if (r.drukowac) {
                pole << r.nazwa_pola;
                aa += r.sumowac ? u'2' : u'1';
            }
        s.zapisz(n, pole, aa, liniaGora(), liniaDol());
        // Adding to an empty box makes the new entry current, so both buttons below have a
        // template to work on.
        ComboBox_szblon->addItem(n);
        Button_uzyj->setEnabled(true);
        Button_skasuj->setEnabled(true);
        Label_zapisano->show();
    } catch (const std::exception &e) {
        pokaz_info_log(this, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd"),
                       wNawiasach(tekstBledu(e)), clRed, clBlack, QStringLiteral("Form_stamp.Button_zapisz"));
    }
}

void TForm_stamp::Button_uzyjClick()
{
    if (ComboBox_szblon->currentIndex() < 0)
        return;
    try {
        // The whole template is read before anything on the form changes, so a failed read leaves
        // the texts and the ticks as they were.
        const SzablonyStamp::Szablon sz = SzablonyStamp(plikSzablonow, gridl ? gridl->Hint : QString())
                                              .wczytaj(ComboBox_szblon->currentText());
        Memo_gora->setPlainText(sz.gora.join(u'\n'));
        Memo_dol->setPlainText(sz.dol.join(u'\n'));
        // Rebuilds the rows from the grid's present columns; a name in the template that matches
        // no visible column is ignored.
        ustaw_rubryki(sz.pole, sz.aa);
    } catch (const std::exception &e) {
        pokaz_info_log(this, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd"),
                       wNawiasach(tekstBledu(e)), clRed, clBlack, QStringLiteral("Form_stamp.Button_uzyj"));
    }
}

void TForm_stamp::Button_skasujClick()
{
    const QString n = ComboBox_szblon->currentText();
    if (n.isEmpty())
        return;
    if (!dm().taknie(QStringLiteral("Potwierdź"), QStringLiteral("Skasować szablon ") + n + u'?', 2, u'?'))
        return;
    try {
        // The file is changed first: if that throws, the entry stays in the box and still matches
        // a stored template.
        SzablonyStamp(plikSzablonow, gridl ? gridl->Hint : QString()).skasuj(n);
        ComboBox_szblon->removeItem(ComboBox_szblon->currentIndex());
        // With the last template gone there is nothing left to use or delete, so both buttons go
        // off.
        const bool sa = ComboBox_szblon->count() > 0;
        if (sa)
            ComboBox_szblon->setCurrentIndex(0);
        Button_uzyj->setEnabled(sa);
        Button_skasuj->setEnabled(sa);
    } catch (const std::exception &e) {
        pokaz_info_log(this, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd"),
                       wNawiasach(tekstBledu(e)), clRed, clBlack, QStringLiteral("Form_stamp.Button_skasuj"));
    }
}

} // namespace vimo::printing
