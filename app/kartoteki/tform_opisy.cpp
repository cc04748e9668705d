/*
 * Shows a modal dialog that lists standard descriptions and edits one of them in a panel under the
 * list. The constructor builds both panels and loads the list; from then on the form is in a list
 * state or an edit state, told apart by which panel is enabled or visible. F3 and F4 fill the edit
 * controls and set tid, then otworzEdycje switches to editing; saving or cancelling goes back
 * through zamknijEdycje. Database work runs over the connection in dm(), and odswiez queries the
 * list again after a save or a confirmed delete.
 */
#include "tform_opisy.h"

#include <dbgrid.h>
#include <katalog_kolumn.h>
#include <kolory.h>
#include <pokaz_bledu.h>
#include <stan_pol.h>
#include <tdm.h>
#include <tform_grid.h>
#include <ustawgrid.h>

#include <vimo/db/db.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using vimo::dialogi::pokazBlad;
using vimo::dialogi::qkolor;

namespace vimo::kartoteki {

namespace {

void kolorPaneluOpisow(QWidget *w, TColor c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, qkolor(c));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

TForm_opisy::TForm_opisy(QWidget *owner)
    : dialogi::VDialog(owner)
{
    setObjectName(QStringLiteral("Form_opisy"));
    setWindowTitle(QStringLiteral("Lista opisów zdarzeń gospodarczych"));

    Panel_grida = new QFrame(this);
    Panel_grida->setObjectName(QStringLiteral("Panel_grida"));
    kolorPaneluOpisow(Panel_grida, clMoneyGreen);
    Label_tytul = new QLabel(Panel_grida);
    Label_tytul->setObjectName(QStringLiteral("Label_tytul"));
    Grid = new grids::TJvDBGrid(Panel_grida);
    Grid->setObjectName(QStringLiteral("Grid"));
    // The grid points at this form's own CDS, so the link has to be cut before CDS is destroyed;
    // the destructor does it.
    Grid->setDataSet(&CDS);
    Button_esc = przycisk(QStringLiteral("Zamknij [Esc]"), Panel_grida);
    Button_F3 = przycisk(QStringLiteral("Dopisz [F3]"), Panel_grida);
    Button_F4 = przycisk(QStringLiteral("Edytuj [F4]"), Panel_grida);
    Button_Del = przycisk(QStringLiteral("Skasuj [Del]"), Panel_grida);
    auto *lg = new QVBoxLayout(Panel_grida);
    lg->addWidget(Label_tytul);
    lg->addWidget(Grid, 1);
    auto *hb = new QHBoxLayout;
    for (QPushButton *b : {Button_F3, Button_F4, Button_Del})
        hb->addWidget(b);
    hb->addStretch(1);
    hb->addWidget(Button_esc);
    lg->addLayout(hb);

    Panel_edycji = new QFrame(this);
    Panel_edycji->setObjectName(QStringLiteral("Panel_edycji"));
    Panel_edycji->setFrameShape(QFrame::StyledPanel);
    auto *le = new QVBoxLayout(Panel_edycji);
    auto *ho = new QHBoxLayout;
    ho->addWidget(new QLabel(QStringLiteral("Opis"), Panel_edycji));
    Edit_opis = new QLineEdit(Panel_edycji);
    Edit_opis->setObjectName(QStringLiteral("Edit_opis"));
    Edit_opis->setMaxLength(30);
    ho->addWidget(Edit_opis, 1);
    le->addLayout(ho);
    auto *hg = new QHBoxLayout;
    auto *gd = new QGroupBox(QStringLiteral(" Dotyczy zdarzeń "), Panel_edycji);
    auto *ld = new QVBoxLayout(gd);
    // The captions pair by position with opisy::kLitery and CB_dotyczy, so a change of order or
    // count has to be made in all three.
    const char *rodzaje[] = {"Sprzedaż", "Zakup", "Koszty", "Transakcje pozostałe", "Inne"};
    for (size_t i = 0; i < CB_dotyczy.size(); ++i) {
        CB_dotyczy[i] = new QCheckBox(QString::fromUtf8(rodzaje[i]), gd);
        CB_dotyczy[i]->setObjectName(QStringLiteral("CB_") + QChar(opisy::kLitery[i]));
        ld->addWidget(CB_dotyczy[i]);
    }
    hg->addWidget(gd);
    auto *gf = new QGroupBox(QStringLiteral(" Dotyczy firm "), Panel_edycji);
    auto *lf = new QVBoxLayout(gf);
    RB_wszystkich = new QRadioButton(QStringLiteral("Wszystkich"), gf);
    RB_wszystkich->setObjectName(QStringLiteral("RB_wszystkich"));
    RB_wybranej = new QRadioButton(QStringLiteral("Tylko wybranej"), gf);
    RB_wybranej->setObjectName(QStringLiteral("RB_wybranej"));
    lf->addWidget(RB_wszystkich);
    lf->addWidget(RB_wybranej);
    lf->addStretch(1);
    hg->addWidget(gf);
    auto *lp = new QVBoxLayout;
    lp->addWidget(new QLabel(QStringLiteral("Priorytet"), Panel_edycji));
    ComboBox1 = new QComboBox(Panel_edycji);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The index of an entry is the priority that gets saved: 0 for Najwyższy, 1 to 9 as shown, 10
    // for Najniższy.
    ComboBox1->addItem(QStringLiteral("Najwyższy"));
    for (int i = 1; i <= 9; ++i)
        ComboBox1->addItem(QString::number(i));
    ComboBox1->addItem(QStringLiteral("Najniższy"));
    lp->addWidget(ComboBox1);
    lp->addStretch(1);
    hg->addLayout(lp);
    le->addLayout(hg);
    auto *hz = new QHBoxLayout;
    hz->addStretch(1);
    Button_zapisz = przycisk(QStringLiteral("Zapisz [PgDn]"), Panel_edycji);
    Button_anuluj = przycisk(QStringLiteral("Anuluj [Esc]"), Panel_edycji);
    hz->addWidget(Button_zapisz);
    hz->addWidget(Button_anuluj);
    le->addLayout(hz);
    Panel_edycji->hide();

    auto *v = new QVBoxLayout(this);
    v->addWidget(Panel_grida, 1);
    v->addWidget(Panel_edycji);
    resize(640, 520);

    connect(Button_esc, &QPushButton::clicked, this, &TForm_opisy::Button_escClick);
    connect(Button_F3, &QPushButton::clicked, this, &TForm_opisy::Button_F3Click);
    connect(Button_F4, &QPushButton::clicked, this, &TForm_opisy::Button_F4Click);
    connect(Button_Del, &QPushButton::clicked, this, &TForm_opisy::Button_DelClick);
    connect(Button_zapisz, &QPushButton::clicked, this, &TForm_opisy::Button_zapiszClick);
    connect(Button_anuluj, &QPushButton::clicked, this, &TForm_opisy::Button_anulujClick);
    CDS.afterScroll = [this](dane::ClientDataSet &) { ustaw_przyciski(); };
    // Comes last because it needs the widgets and connections made above; the list is thus loaded
    // before exec.
    FormShow();
}

// C++ destroys CDS, a member, before the base class deletes the child widgets, so the grid and the
// handler capturing this are detached first. Otherwise the grid would outlive the data set it
// points at.
TForm_opisy::~TForm_opisy()
{
    CDS.afterScroll = nullptr;
    Grid->setDataSet(nullptr);
}

// Gives 0 when the list is closed or empty, or ID is missing or NULL; callers take anything not
// above 0 as no row.
int TForm_opisy::biezaceId()
{
    if (!CDS.active() || CDS.isEmpty())
        return 0;
    const dane::TField *f = CDS.findField("ID");
    return f && !f->isNull() ? f->asInteger() : 0;
}

void TForm_opisy::ustaw_przyciski()
{
    const bool jest = biezaceId() > 0;
    Button_F4->setEnabled(jest);
    Button_Del->setEnabled(jest);
}

// Queries the list for the current firm and goes to the row with the given id. With 0 or a
// negative id the search is skipped and it ends on the first row, as it does when the id is not in
// the new list.
void TForm_opisy::odswiez(int id)
{
    Tdm &d = dm();
    if (!d.FBCONNm)
        return;
    const refekt r = grids::wczytajZapytanie(CDS, *d.FBCONNm, opisy::sqlListy(), opisy::parametryListy(d.firma.id));
    if (!r.ok) {
        pokazBlad(this, QStringLiteral("Wystąpił błąd"), r.text, dialogi::kolory::clWhite);
        return;
    }
    if (id <= 0 || !CDS.locate("ID", {db::Value(id)}))
        CDS.first();
    ustaw_przyciski();
}

void TForm_opisy::FormShow()
{
    Label_tytul->setText(opisy::tytul(dm().firma.id));
    odswiez(0);
    if (CDS.active())
        grids::ustawgrid(*Grid, grids::ustaw_nagl(QStringLiteral("OPS")), QStringLiteral("IM"));
    // odswiez leaves early without a connection or after a failed query, so the buttons are set
    // here for those cases too.
    ustaw_przyciski();
}

// The caller fills the controls first: the snapshot taken here is what Esc compares with, so
// values set later would count as the user's changes. The choice of one firm is open only with a
// firm selected; firma.id 7, for example, gives "Tylko Firma 7".
void TForm_opisy::otworzEdycje()
{
    const int idFirmy = dm().firma.id;
    if (idFirmy > 0) {
        RB_wybranej->setText(QStringLiteral("Tylko Firma ") + QString::number(idFirmy));
        RB_wybranej->setEnabled(true);
    } else {
        RB_wybranej->setText(QStringLiteral("Tylko wybranej"));
        RB_wybranej->setEnabled(false);
    }
    // Besides blocking the mouse, the disabled panel tells FormKeyDown that the list keys are off.
    Panel_grida->setEnabled(false);
    kolorPaneluOpisow(Panel_grida, dialogi::kolory::clSilver);
    Panel_edycji->show();
    m_naWejsciu = dialogi::stanPol(Panel_edycji);
    Edit_opis->setFocus();
}

void TForm_opisy::zamknijEdycje()
{
    Panel_edycji->hide();
    // Has to come before setFocus, since a disabled parent keeps the grid from taking the focus.
    Panel_grida->setEnabled(true);
    kolorPaneluOpisow(Panel_grida, clMoneyGreen);
    Grid->setFocus();
}

void TForm_opisy::Button_F3Click()
{
    tid = -1;
    Edit_opis->clear();
    for (QCheckBox *c : CB_dotyczy)
        c->setChecked(true);
    RB_wszystkich->setChecked(true);
    ComboBox1->setCurrentIndex(0);
    otworzEdycje();
}

void TForm_opisy::Button_F4Click()
{
    const int id = biezaceId();
    if (id <= 0)
        return;
    tid = id;
    Edit_opis->setText(CDS.fieldByName("OPIS").asString().trimmed());
    const std::array<bool, 5> d = opisy::zDotyczy(CDS.fieldByName("DOTYCZY").asString());
    for (size_t i = 0; i < d.size(); ++i)
        CB_dotyczy[i]->setChecked(d[i]);
    if (CDS.fieldByName("FIRMA").asInteger() == 0)
        RB_wszystkich->setChecked(true);
    else
        RB_wybranej->setChecked(true);
    // A stored priority outside the list is pulled to its nearest end, so 12 selects entry 10 and
    // -3 entry 0.
    ComboBox1->setCurrentIndex(std::clamp(CDS.fieldByName("PRIORYTET").asInteger(), 0, 10));
    otworzEdycje();
}

void TForm_opisy::Button_zapiszClick()
{
    Tdm &d = dm();
    opisy::Opis o;
    o.tid = tid;
    o.opis = Edit_opis->text();
    for (size_t i = 0; i < CB_dotyczy.size(); ++i)
        o.dotyczy[i] = CB_dotyczy[i]->isChecked();
    o.priorytet = ComboBox1->currentIndex();
    // The checked button alone does not decide: without a selected firm, as with firma.id 0, the
    // flag stays false.
    o.tylkoFirmy = RB_wybranej->isChecked() && d.firma.id > 0;
    const QString odmowa = opisy::odmowaZapisu(o);
    if (!odmowa.isEmpty()) {
        d.pokaz_info(this, QStringLiteral("UWAGA"), odmowa, QString(), clYellow, clBlack);
        Edit_opis->setFocus();
        return;
    }
    if (!d.FBCONNm)
        return;
    d.czekaj(true);
    const refekt r = opisy::zapisz(*d.FBCONNm, o, d.firma.id);
    d.czekaj(false);
    if (!r.ok)
        pokazBlad(this, QStringLiteral("Zapis zakończony porażką"), r.text, dialogi::kolory::clWhite);
    // A new record is found by the id that the save returned. After a failure tid is used: the
    // edited row is looked for again, while -1 leads to the first row.
    odswiez(r.ok ? r.id : tid);
    zamknijEdycje();
}

// The prompt is handed the save itself, which closes the panel on its own; when the helper returns
// false, nothing more is done here.
void TForm_opisy::Button_anulujClick()
{
    if (!dialogi::zamknacBezZmian(Panel_edycji, m_naWejsciu, [this] { Button_zapiszClick(); }))
        return;
    zamknijEdycje();
}

void TForm_opisy::Button_DelClick()
{
    Tdm &d = dm();
    const int id = biezaceId();
    if (id <= 0 || !d.FBCONNm)
        return;
    if (d.taknie(QStringLiteral("Potwierdź"), QStringLiteral("Usunąć zapis?"), 2, u'X')) {
        const refekt r = opisy::usun(*d.FBCONNm, id);
        if (!r.ok)
            pokazBlad(this, QStringLiteral("Kasowanie zakończone porazką"), r.text, dialogi::kolory::clWhite);
        odswiez(0);
    }
    Grid->setFocus();
}

void TForm_opisy::Button_escClick()
{
    zamknij(QDialog::Rejected);
}

// Sends a key to the button of the current state; a key that does not fit the state returns false.
// Esc cancels an open edit before it can close the dialog, and PgDn saves only while editing.
bool TForm_opisy::FormKeyDown(QKeyEvent *e)
{
    const bool edycja = Panel_edycji->isVisible();
    const bool lista = Panel_grida->isEnabled();
    switch (e->key()) {
    case Qt::Key_Escape:
        if (edycja)
            return nacisnij(Button_anuluj);
        return lista && nacisnij(Button_esc);
    case Qt::Key_PageDown:
        return edycja && nacisnij(Button_zapisz);
    case Qt::Key_F3:
        return lista && nacisnij(Button_F3);
    case Qt::Key_F4:
        return lista && nacisnij(Button_F4);
    case Qt::Key_Delete:
        // Del in the description edits the text.
        return lista && !edycja && nacisnij(Button_Del);
    default:
        return false;
    }
}

void pokaz_opisy(QWidget *owner)
{
    // The constructor already queries the list, so damage to the database can be checked before
    // exec.
    TForm_opisy f(owner);
    // Its list met the damaged main database: an empty list to add to would
    // stand before the box that ends the program.
    if (dm().glowna_uszkodzona())
        return;
    f.exec();
}

} // namespace vimo::kartoteki
