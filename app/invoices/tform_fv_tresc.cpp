/*
 * Runs the invoice screen: the buyer on top, the lines in a grid, the header, totals and buttons
 * below, with dialogs for one line and for the document type. Without an id it edits a proforma,
 * whose approval writes the invoice and locks the fields; an invoice opened by id is locked from
 * the start. TForm_FV_tresc builds the parts and gives TForm_FV_przycisk its pointers before a
 * document is opened. Line edits take one path: write to the database, read the lines again, load
 * the grid, count the totals. Totals and the document are made from `linie`, and the grid only
 * shows those lines.
 */
#include "tform_fv_tresc.h"

#include "dokument_fv.h"
#include "tform_rv_ustaw.h"
#include "wydruk_faktury.h"
#include "ekrany_fv_p.h"

#include <dbgrid.h>
#include <katalog_kolumn.h>
#include <kolory.h>
#include <moje_drukowanie.h>
#include <odmowa_pola.h>
#include <pokaz_bledu.h>
#include <stan_pol.h>
#include <tdm.h>
#include <tform_druk.h>
#include <tform_grid.h>
#include <tform_kontr_wybor.h>
#include <ustawgrid.h>

#include <vimo/db/db.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include <stdexcept>

using vimo::kwoty::PoleKwoty;
using vimo::dialogi::pokazBlad;

namespace vimo::faktury {

namespace {

using faktury::Linia;

const QString kMaskaKwot = QStringLiteral("# ### ### ##0.00");

// Prices and quantities as the line keeps them: two places, within what
// the columns hold; shown grouped as every amount field shows its figure
// ("20 000 000,00", never "20000000,00").
PoleKwoty *poleCenyFv(QWidget *rodzic, const char *nazwa)
{
    // fromRaw takes the stored integer, not whole units. The range is the same on both sides of
    // zero, so the field itself lets a minus in; a negative quantity is refused later, in
    // Button_OKClick.
    const Money granica = Money::fromRaw(999999999999);
    return new PoleKwoty(QString::fromLatin1(nazwa), {-granica, granica, 2}, rodzic);
}

// A line's value for the grid; one Money cannot hold (a line written
// before its values were checked) is left empty.
db::Value wartoscWiersza(const Linia &l, Money (*wartosc)(const Linia &))
{
    // One line that overflows leaves just its own value cell null, and the rest of the grid still
    // loads. Exceptions of other kinds pass on to the caller.
    try {
        return db::Value(wartosc(l));
    } catch (const std::range_error &) {
        return db::Value{};
    }
}

void komunikatFv(QWidget *w, const QString &tekst)
{
    dm().pokaz_info(w, QStringLiteral("Komunikat"), tekst, QString(), clMoneyGreen, clBlack);
}

// What a field held on entering, for the dialog's "left with a change".
class ObserwatorPola : public QObject
{
public:
    // The dialog is the parent as well, so it deletes the observer together with itself.
    explicit ObserwatorPola(TForm_FV_edit *f) : QObject(f), m_f(f) {}
    // A filter runs before the field handles the event, so on FocusOut wyjscie may meet text the
    // field has not refused yet; that is why it asks czytelna first. The false at the end lets the
    // field do its own focus work afterwards.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (auto *pole = qobject_cast<QLineEdit *>(o)) {
            if (e->type() == QEvent::FocusIn)
                m_f->wejscie(pole);
            else if (e->type() == QEvent::FocusOut)
                m_f->wyjscie(pole);
        }
        return false;
    }

private:
    TForm_FV_edit *m_f;
};

} // namespace

// ---------------------------------------------------------------- line dialog

TForm_FV_edit::TForm_FV_edit(QWidget *owner, bool kierunek) : dialogi::VDialog(owner), wprzod(kierunek)
{
    // The direction stays fixed for the life of the dialog. With `wprzod` true the net price leads
    // and a new rate changes the gross one; with false it is the other way round.
    auto *g = new QGridLayout(this);
    Edit_nazwa = poleFv(this, "Edit_nazwa", "FV_ZAWARTOSC", "NAZWA");
    Edit_symbol = poleFv(this, "Edit_symbol", "FV_ZAWARTOSC", "SYMBOL");
    Edit_pkwiu = poleFv(this, "Edit_pkwiu", "FV_ZAWARTOSC", "PKWIU");
    Edit_jm = poleFv(this, "Edit_jm", "FV_ZAWARTOSC", "JM");
    Edit_vat = poleFv(this, "Edit_vat", "FV_ZAWARTOSC", "STVATC");
    // A rate is a number or a mark ("zw", "np"), never below zero: the
    // rule of keys refuses the minus with its reason (a rate of -100 made
    // the net of a gross price a division by nothing).
    Edit_vat->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^-]*")), Edit_vat));
    CE_cn = poleCenyFv(this, "CE_cn");
    CE_cb = poleCenyFv(this, "CE_cb");
    CE_ilosc = poleCenyFv(this, "CE_ilosc");
    Label_wn = new QLabel(this);
    Label_wb = new QLabel(this);
    const std::pair<const char *, QWidget *> wiersze[] = {
        {"Nazwa towaru/usługi", Edit_nazwa}, {"Symbol towaru/usługi", Edit_symbol},
        {"PKWiU towaru/usługi", Edit_pkwiu}, {"J.m.", Edit_jm},
        {"St. VAT", Edit_vat},               {"Cena Netto", CE_cn},
        {"Cena brutto", CE_cb},              {"Ilość", CE_ilosc},
        {"Wartość Netto", Label_wn},         {"Wartość brutto", Label_wb}};
    int w = 0;
    for (const auto &[podpis, pole] : wiersze) {
        g->addWidget(new QLabel(QString::fromUtf8(podpis), this), w, 0);
        g->addWidget(pole, w++, 1);
    }
    Edit_nazwa->setMinimumWidth(300);
    g->addLayout(przyciskiFv(*this, QStringLiteral("OK [PgDn]"), true), w, 0, 1, 2);
    auto *obs = new ObserwatorPola(this);
    // Watched are the fields whose change moves another figure. The name, symbol, PKWiU and unit
    // take no part in the counting.
    for (QLineEdit *e : std::initializer_list<QLineEdit *>{Edit_vat, CE_cn, CE_cb, CE_ilosc})
        e->installEventFilter(obs);
    // A key making the line worth more than the invoice holds, the other
    // figures already set, is refused at that key; one typed before the
    // other figure is told where the line is taken.
    const std::pair<PoleKwoty *, faktury::PoleLinii> pola[] = {{CE_cn, faktury::PoleLinii::CenaNetto},
                                                                {CE_cb, faktury::PoleLinii::CenaBrutto},
                                                                {CE_ilosc, faktury::PoleLinii::Ilosc}};
    // `m` is the amount being tried, which the field does not hold yet, so `rodzaj` says which of
    // the line's figures it stands for while the others come from linia(). `rodzaj` is captured by
    // value because `pola` is gone when the constructor ends.
    for (const auto &[e, rodzaj] : pola)
        e->ustawWarunek([this, rodzaj](const Money &m) {
            const Linia l = linia();
            return faktury::uwagaWpisanej({l.cn, l.cb, l.ilosc, l.stvatc}, rodzaj, m, wprzod);
        });
    connect(Button_OK, &QPushButton::clicked, this, &TForm_FV_edit::Button_OKClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_FV_edit::Button_escClick);
}

// Setting the fields from code raises no focus events, so wyjscie does not run and both prices
// stay as the line stores them, even where one would not follow exactly from the other. The two
// values alone are counted anew.
void TForm_FV_edit::ustaw(const Linia &l)
{
    Edit_nazwa->setText(l.nazwa);
    Edit_symbol->setText(l.symbol);
    Edit_pkwiu->setText(l.pkwiu);
    Edit_jm->setText(l.jm);
    // The rate goes in as its screen form, and linia() later hands back that text, not the stored
    // one.
    Edit_vat->setText(faktury::stawkaNaEkranie(l.stvatc));
    CE_cn->ustawKwote(l.cn);
    CE_cb->ustawKwote(l.cb);
    CE_ilosc->ustawKwote(l.ilosc);
    przeliczWartosci();
}

// The id is left unset, as the dialog does not know it; Button_FxClick puts it in before writing.
// The texts are returned untrimmed.
Linia TForm_FV_edit::linia() const
{
    Linia l;
    l.nazwa = Edit_nazwa->text();
    l.symbol = Edit_symbol->text();
    l.pkwiu = Edit_pkwiu->text();
    l.jm = Edit_jm->text();
    l.stvatc = Edit_vat->text();
    l.cn = CE_cn->kwota();
    l.cb = CE_cb->kwota();
    l.ilosc = CE_ilosc->kwota();
    return l;
}

// `ent_ce` serves both prices, since one field has the focus at a time. The quantity must be
// tested before the cast: it is a PoleKwoty too and would otherwise overwrite the remembered
// price.
void TForm_FV_edit::wejscie(QLineEdit *e)
{
    if (e == Edit_vat)
        ent_sv = e->text().trimmed();
    else if (e == CE_ilosc)
        ent_il = CE_ilosc->kwota();
    else if (auto *k = qobject_cast<PoleKwoty *>(e))
        ent_ce = k->kwota();
}

// Carries a change over to the figures that depend on it, and only a real change. Passing through
// CE_cn with 10.00 on entering and on leaving ends in the return below, so rounding cannot shift
// the gross price just because the user tabbed by. When 10.00 became 20.00, CE_cb is set from
// cenaBrutto for 20.00 at the rate in Edit_vat, and the values follow.
void TForm_FV_edit::wyjscie(QLineEdit *e)
{
    // what cannot be read the field refuses and puts back itself
    if (auto *k = qobject_cast<PoleKwoty *>(e); k && !k->czytelna())
        return;
    const QString st = Edit_vat->text();
    if (e == CE_cn && CE_cn->kwota() != ent_ce) {
        CE_cb->ustawKwote(faktury::cenaBrutto(CE_cn->kwota(), st));
    } else if (e == CE_cb && CE_cb->kwota() != ent_ce) {
        CE_cn->ustawKwote(faktury::cenaNetto(CE_cb->kwota(), st));
    } else if (e == Edit_vat && e->text().trimmed() != ent_sv) {
        // A new rate keeps the leading price and counts the other one from it.
        if (wprzod)
            CE_cb->ustawKwote(faktury::cenaBrutto(CE_cn->kwota(), st));
        else
            CE_cn->ustawKwote(faktury::cenaNetto(CE_cb->kwota(), st));
    } else if (e != CE_ilosc || CE_ilosc->kwota() == ent_il) {
        // Ends here for a field left as it was. A changed quantity goes on below, because it
        // alters the values though neither price.
        return;
    }
    // A price typed with more places is shown as it is kept.
    if (auto *k = qobject_cast<PoleKwoty *>(e))
        k->ustawKwote(k->kwota());
    przeliczWartosci();
}

void TForm_FV_edit::przeliczWartosci()
{
    // The limits are checked before anything is counted, so wartosciLinii gets only figures that
    // uwagaLinii has no objection to.
    const Linia l = linia();
    // A value past what the invoice holds is shown as its reason, never
    // as a figure the line could not keep.
    if (const QString uwaga = faktury::uwagaLinii({l.cn, l.cb, l.ilosc, l.stvatc}, wprzod); !uwaga.isEmpty()) {
        Label_wn->setText(uwaga);
        // Cleared so that an earlier gross value does not stay beside the reason.
        Label_wb->clear();
        return;
    }
    const faktury::Sumy s = faktury::wartosciLinii({l.cn, l.cb, l.ilosc, l.stvatc}, wprzod);
    Label_wn->setText(Tdm::myformatcurr(kMaskaKwot, s.netto));
    Label_wb->setText(Tdm::myformatcurr(kMaskaKwot, s.brutto));
}

// Closes the dialog only when each step passes, in this order: required texts, sign of the
// quantity, size of the rate, size of the values, and last the `zapisz` callback. The checks
// before the callback put the focus on a field and return, so nothing is written for a line they
// refuse. The `ent_` values are not renewed here: if a check fails and the field loses the focus
// later, wyjscie repeats the same conversion from the same price.
void TForm_FV_edit::Button_OKClick()
{
    // The field being left counts as left.
    if (auto *e = qobject_cast<QLineEdit *>(focusWidget()))
        wyjscie(e);
    // The first empty field in this order is reported and the rest wait for the next try. Spaces
    // alone count as empty.
    const std::pair<QLineEdit *, const char *> wymagane[] = {
        {Edit_nazwa, "Pusta nazwa"}, {Edit_jm, "Pusta j.m"}, {Edit_vat, "Pusta stawka VAT"}};
    for (const auto &[pole, tekst] : wymagane) {
        if (pole->text().trimmed().isEmpty()) {
            dm().qq(QString::fromUtf8(tekst));
            pole->setFocus();
            return;
        }
    }
    // A simple invoice sells: a quantity below zero would take value off
    // the other lines (0 leaves the line off the invoice).
    if (CE_ilosc->kwota().isNegative()) {
        dm().qq(QStringLiteral("Ujemna ilość"));
        CE_ilosc->setFocus();
        return;
    }
    // A rate past 100 (pasted, or from a line of before) is refused beside
    // its field, as its key is.
    if (faktury::wartoscStawki(Edit_vat->text()) > Money::fromUnits(100)) {
        Edit_vat->setFocus();
        kwoty::pokazOdmowe(Edit_vat, faktury::uwagaStawki(Edit_vat->text()), Edit_vat->text());
        return;
    }
    // Read after wyjscie has run, so a price counted from the field just left is part of the line
    // being checked.
    const Linia l = linia();
    if (const QString uwaga = faktury::uwagaLinii({l.cn, l.cb, l.ilosc, l.stvatc}, wprzod); !uwaga.isEmpty()) {
        dm().qq(uwaga);
        // The quantity gets the focus whichever figure made the value too large.
        CE_ilosc->setFocus();
        return;
    }
    // A line the document could not write keeps the editor with what was
    // typed; the save has said why.
    if (zapisz && !zapisz())
        return;
    // `ico` is how the caller learns the outcome: Button_FxClick looks at it and not at the result
    // of exec. 1 means the line was taken.
    ico = 1;
    zamknij(QDialog::Accepted);
}

void TForm_FV_edit::pierwszePokazanie()
{
    VDialog::pierwszePokazanie();
    // ustaw has filled the fields by the time the dialog is shown, so the snapshot holds the line
    // as given and Esc asks only about what was typed since.
    m_naWejsciu = dialogi::stanPol(this);
}

void TForm_FV_edit::Button_escClick()
{
    // The callback lets the question about changes end in the normal OK path, with all its checks.
    // On false nothing more is done here: that path may already have closed the dialog with `ico`
    // at 1, or the user stays in it.
    if (!dialogi::zamknacBezZmian(this, m_naWejsciu, [this] { Button_OKClick(); }))
        return;
    ico = 0;
    zamknij(QDialog::Rejected);
}

bool TForm_FV_edit::FormKeyDown(QKeyEvent *e)
{
    // A key that would make the rate more than 100 % is refused at once
    // with the bounds beside the field, the text as it was ("250" kept "25").
    if (Edit_vat->hasFocus() && !e->text().isEmpty() && e->text().at(0).isPrint()
        && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Builds the text as it would be after the key, without touching the field. "25" with the
        // cursor at its end and the key "0" gives "250", which is refused; with "25" selected the
        // same key gives "0", which passes. Exactly 100 passes too.
        QString t = Edit_vat->text();
        int poz = Edit_vat->cursorPosition();
        if (Edit_vat->hasSelectedText()) {
            // With a selection the cursor may stand at either end of it, so the place to insert is
            // the selection's start. It is read before the text is removed.
            poz = Edit_vat->selectionStart();
            t.remove(poz, Edit_vat->selectedText().size());
        }
        t.insert(poz, e->text());
        if (faktury::wartoscStawki(t) > Money::fromUnits(100)) {
            kwoty::pokazOdmowe(Edit_vat, faktury::uwagaStawki(t), t);
            // The key is reported as used up, so the field does not get it and keeps its text.
            return true;
        }
    }
    switch (e->key()) {
    case Qt::Key_PageDown:
        nacisnij(Button_OK);
        return true;
    case Qt::Key_Escape:
        nacisnij(Button_esc);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves on to the next field, even from a button; taking the line needs PgDn or a
        // click.
        focusNextChild();
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- type dialog

TForm_FV_F9::TForm_FV_F9(QWidget *owner) : dialogi::VDialog(owner)
{
    setWindowTitle(QStringLiteral("Zatwierdź dokument"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Dokument zostanie zatwierdzony jako"), this));
    CB_typ = new QComboBox(this);
    CB_typ->setObjectName(QStringLiteral("CB_typ"));
    // The list only suggests. Another name can be typed, up to the 20 characters set below, and it
    // becomes the invoice's `typdok` in Button_F9Click.
    CB_typ->setEditable(true);
    CB_typ->addItems({QStringLiteral("Faktura VAT"), QStringLiteral("Faktura"), QStringLiteral("Rachunek"),
                      QStringLiteral("Faktura MP")});
    CB_typ->lineEdit()->setMaxLength(20);
    CB_typ->setCurrentIndex(0);
    l->addWidget(CB_typ);
    l->addLayout(przyciskiFv(*this, QStringLiteral("OK [PgDn]"), false));
    // Spaces alone disable OK as well, because typ() trims the text and would return an empty
    // name.
    connect(CB_typ, &QComboBox::editTextChanged, this,
            [this](const QString &t) { Button_OK->setEnabled(!t.trimmed().isEmpty()); });
    connect(Button_OK, &QPushButton::clicked, this, [this] { zamknij(QDialog::Accepted); });
    connect(Button_esc, &QPushButton::clicked, this, [this] { zamknij(QDialog::Rejected); });
}

QString TForm_FV_F9::typ() const
{
    return CB_typ->currentText().trimmed();
}

bool TForm_FV_F9::FormKeyDown(QKeyEvent *e)
{
    // Enter accepts here, unlike in the line dialog, since there is just one field to fill.
    if (e->key() == Qt::Key_PageDown || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        nacisnij(Button_OK);
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        nacisnij(Button_esc);
        return true;
    }
    return false;
}

// ------------------------------------------------------ header and buttons

TForm_FV_przycisk::TForm_FV_przycisk(QWidget *parent, db::Connection &firma) : QWidget(parent), m_firma(firma)
{
    // The data set, grid, buyer chooser and outer labels are not known yet: TForm_FV_tresc sets
    // those pointers after this constructor returns, so nothing here may use them directly.
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(2, 2, 2, 2);
    auto *gora = new QHBoxLayout;
    auto *nagl = new QGridLayout;
    // Creates the header fields as members of this widget and returns the layout of the number;
    // the other fields are placed by hand below.
    QHBoxLayout *nr = polaNaglowkaFv(*this, dataFv);
    nagl->addWidget(new QLabel(QStringLiteral("Nr"), this), 0, 0);
    nagl->addLayout(nr, 0, 1, 1, 3);
    nagl->addWidget(new QLabel(QStringLiteral("Data sprzedaży"), this), 1, 0);
    nagl->addWidget(DE_sprz, 1, 1);
    nagl->addWidget(new QLabel(QStringLiteral("Data wystawienia"), this), 1, 2);
    nagl->addWidget(DE_wyst, 1, 3);
    nagl->addWidget(new QLabel(QStringLiteral("Termin zapłaty"), this), 2, 0);
    nagl->addWidget(DE_termin, 2, 1);
    nagl->addWidget(new QLabel(QStringLiteral("Forma płatności"), this), 2, 2);
    nagl->addWidget(Edit_forma, 2, 3);
    nagl->addWidget(CB_mpp, 0, 4);
    gora->addLayout(nagl);

    gora->addWidget(grupaWyliczaniaVat(this, QStringLiteral(" Wyliczanie VAT "), RB_wprzod, RB_wtyl));

    auto *sumy = new QVBoxLayout;
    Label_netto = new QLabel(this);
    Label_brutto = new QLabel(this);
    QFont gruba = Label_netto->font();
    gruba.setBold(true);
    for (QLabel *lab : {Label_netto, Label_brutto}) {
        lab->setFont(gruba);
        lab->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sumy->addWidget(lab);
    }
    gora->addLayout(sumy);

    GB_sprzedawca = new QGroupBox(QStringLiteral(" Dane sprzedawcy: "), this);
    GB_sprzedawca->setToolTip(QStringLiteral("Kliknij, aby zmienić"));
    auto *ls = new QVBoxLayout(GB_sprzedawca);
    ls->setSpacing(0);
    Label_s_nazwa = new QLabel(GB_sprzedawca);
    Label_s_adres = new QLabel(GB_sprzedawca);
    Label_s_konto = new QLabel(GB_sprzedawca);
    Label_s_nip = new QLabel(GB_sprzedawca);
    for (QLabel *lab : {Label_s_nazwa, Label_s_adres, Label_s_konto, Label_s_nip}) {
        lab->setToolTip(QStringLiteral("Kliknij, aby zmienić"));
        ls->addWidget(lab);
    }
    // The filter sits on the box alone. A click on one of its plain text labels is not handled by
    // the label, and Qt passes it up to the box.
    GB_sprzedawca->installEventFilter(this);
    GB_sprzedawca->setCursor(Qt::PointingHandCursor);
    gora->addWidget(GB_sprzedawca, 1);
    l->addLayout(gora);

    auto *r1 = new QHBoxLayout;
    auto *r2 = new QHBoxLayout;
    Button_Del = new QPushButton(QStringLiteral("Usuń pozycję [F8]"), this);
    Button_F3 = new QPushButton(QStringLiteral("Dodaj pozycję [F3]"), this);
    Button_F4 = new QPushButton(QStringLiteral("Modyfikuj pozycję [F4]"), this);
    Button_Alt0 = new QPushButton(QStringLiteral("Wyzeruj pozycję [Alt-0]"), this);
    Button_Alt0->setToolTip(QStringLiteral("Pozycje zerowe są pomijane na wydruku"));
    Button_Alt1 = new QPushButton(QStringLiteral("Ustaw Ilość=1 [Alt-1]"), this);
    Button_F9 = new QPushButton(QStringLiteral("Zatwierdź [F9]"), this);
    Button_F9->setToolTip(QStringLiteral("Zamyka Proformę jako wybrany dokument"));
    Button_druk = new QPushButton(QStringLiteral("Drukuj [^P]"), this);
    Button_esc = new QPushButton(QStringLiteral("Zamknij [Esc]"), this);
    for (QPushButton *b : {Button_F3, Button_F4, Button_Del, Button_Alt0, Button_Alt1})
        r1->addWidget(b);
    for (QPushButton *b : {Button_F9, Button_druk, Button_esc})
        r2->addWidget(b);
    l->addLayout(r1);
    l->addLayout(r2);

    // Tag 1: what stays usable on an approved invoice (closing too, or an
    // approved invoice could not be left).
    for (QWidget *w : findChildren<QWidget *>())
        w->setProperty("tag", 0);
    // disableuj reads a missing property as 0 too, so a control added later is locked on an
    // approved invoice unless it is listed here.
    for (QWidget *w : std::initializer_list<QWidget *>{Button_druk, GB_sprzedawca, Button_esc})
        w->setProperty("tag", 1);

    connect(Button_F3, &QPushButton::clicked, this, [this] { Button_FxClick(true); });
    connect(Button_F4, &QPushButton::clicked, this, [this] { Button_FxClick(false); });
    connect(Button_Del, &QPushButton::clicked, this, &TForm_FV_przycisk::Button_DelClick);
    connect(Button_Alt0, &QPushButton::clicked, this, [this] { ustawIlosc(0); });
    connect(Button_Alt1, &QPushButton::clicked, this, [this] { ustawIlosc(1); });
    connect(Button_F9, &QPushButton::clicked, this, &TForm_FV_przycisk::Button_F9Click);
    connect(Button_druk, &QPushButton::clicked, this, &TForm_FV_przycisk::Button_drukClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_FV_przycisk::zamknij);
    // Opening a document also sets this button and so may call kolumny before the grid has its
    // columns; the screen's constructor calls it again afterwards. The test covers a toggle that
    // comes before the data set is attached.
    connect(RB_wprzod, &QRadioButton::toggled, this, [this] {
        if (cds_fv)
            kolumny();
    });
    connect(VE_numer_2, &QSpinBox::valueChanged, this, [this](int v) {
        VE_numer_2->setStyleSheet(v == 0 ? QStringLiteral("background-color: yellow") : QString());
    });
}

// Replaces `linie` and the grid's rows together, so that the two cannot differ. The totals are not
// counted here: the caller has to follow with przelicz, directly or through kolumny.
void TForm_FV_przycisk::wczytajLinie(const std::vector<Linia> &l, int64_t naLinii)
{
    using dane::TFieldType;
    linie = l;
    // The order of these fields is the order of the values in each row built below, so a field
    // added in one place must be added at the same position in the other.
    std::vector<dane::TFieldDef> pola = {
        {"NAZWA", TFieldType::ftWideString, 35, 0, "", false},
        {"SYMBOL", TFieldType::ftWideString, 10, 0, "", false},
        {"PKWIU", TFieldType::ftWideString, 15, 0, "", false},
        {"JM", TFieldType::ftWideString, 5, 0, "", false},
        {"CN", TFieldType::ftFMTBcd, 0, 2, "", false},
        {"CB", TFieldType::ftFMTBcd, 0, 2, "", false},
        {"ILOSC", TFieldType::ftFMTBcd, 0, 2, "", false},
        {"STVATN", TFieldType::ftInteger, 0, 0, "", false},
        {"STVATC", TFieldType::ftWideString, 5, 0, "", false},
        {"WN", TFieldType::ftFMTBcd, 0, 2, "", false},
        {"WB", TFieldType::ftFMTBcd, 0, 2, "", false},
        {"ID", TFieldType::ftLargeint, 0, 0, "", true},
    };
    std::vector<std::vector<db::Value>> wiersze;
    auto t = [](const QString &s) { return db::Value(s.toStdString()); };
    // STVATN keeps whole percents only, as the fraction is cut off: a rate of 23.0 gives 23 and
    // 5.5 gives 5. STVATC carries the full rate for the screen. The last value, ID, is what
    // biezacaLinia reads to tell which line is current.
    for (const Linia &x : linie)
        wiersze.push_back({t(x.nazwa), t(x.symbol), t(x.pkwiu), t(x.jm), db::Value(x.cn), db::Value(x.cb),
                           db::Value(x.ilosc),
                           db::Value(static_cast<int>(faktury::wartoscStawki(x.stvatc).raw() / Money::kScale)),
                           t(faktury::stawkaNaEkranie(x.stvatc)), wartoscWiersza(x, faktury::wartoscNetto), wartoscWiersza(x, faktury::wartoscBrutto),
                           db::Value(x.id)});
    cds_fv->load(std::move(pola), std::move(wiersze));
    // With 0, or with a line that is no longer there, the first row becomes current.
    if (naLinii <= 0 || !cds_fv->locate("ID", {db::Value(naLinii)}))
        cds_fv->first();
    poszerzKolumnyKwot();
}

// wczytajTresc takes no document id: it reads the lines of the proforma, so this belongs to the
// screen before approval. Afterwards the lines come from wczytajFakture.
void TForm_FV_przycisk::odswiez(int64_t naLinii)
{
    wczytajLinie(faktury::wczytajTresc(m_firma), naLinii);
    przelicz();
}

void TForm_FV_przycisk::otworzProforme()
{
    // Zero marks a document that is not an invoice yet; dokument() and printing depend on it.
    m_id_dok = 0;
    konf_fv = dm().konfFV();
    label_typ->setText(QStringLiteral("Proforma"));
    // No totals are counted at this point; they come with kolumny at the end of the screen's
    // constructor.
    wczytajLinie(faktury::wczytajTresc(m_firma), 0);
    // The number is a proposal for the year of the working date. The one actually taken is put on
    // the screen after approval.
    const faktury::Propozycja p = faktury::proponujNumer(m_firma, data_robocza.toQDate().year());
    Edit_numer_1->setText(p.numer1);
    VE_numer_2->setValue(p.numer2);
    Edit_numer_3->setText(p.numer3);
    CB_mpp->setChecked(p.mpp);
    DE_sprz->setDate(data_robocza.toQDate());
    DE_wyst->setDate(data_robocza.toQDate());
    // Counted from the working date by the days in the settings: 20 March and 14 days give 3
    // April. Changing the sale date later does not move it.
    DE_termin->setDate(data_robocza.toQDate().addDays(konf_fv.dni));
    Edit_forma->setText(konf_fv.forma);
    (konf_fv.wprzod ? RB_wprzod : RB_wtyl)->setChecked(true);
}

void TForm_FV_przycisk::otworzFakture(int64_t id)
{
    m_id_dok = id;
    // The seller passed along comes from the present settings, with the NIP from the firm's own
    // record.
    konf_fv = dm().konfFV();
    const faktury::Faktura f =
        faktury::wczytajFakture(m_firma, id, faktury::sprzedawcaZUstawien(konf_fv, dm().firma.dane_listy.nip.trimmed()));
    const faktury::Naglowek &n = f.nagl;
    wczytajLinie(f.linie, 0);
    Edit_numer_1->setText(n.numer1.trimmed());
    VE_numer_2->setValue(n.numer2);
    Edit_numer_3->setText(n.numer3.trimmed());
    DE_sprz->setDate(n.data_fv.toQDate());
    // An issue date that is empty or earlier than 2000 is shown as the sale date: with a sale on 5
    // March 2024 and an issue date in 1899, the field shows 5 March 2024. The emptiness test
    // stands first, so the year is read only from a date that is set.
    DE_wyst->setDate(n.data_wyst.isEmpty() || n.data_wyst.toQDate().year() < 2000 ? n.data_fv.toQDate()
                                                                                  : n.data_wyst.toQDate());
    DE_termin->setDate(n.termin.toQDate());
    Edit_forma->setText(n.forma);
    Form_wyb_k->Edit_NIP->setText(n.nabywca_nip);
    Form_wyb_k->Edit_nazwa->setText(n.nabywca_nzw);
    Form_wyb_k->Edit_adres->setText(n.nabywca_adr);
    const std::pair<QLabel *, QString> cd[] = {{Label_cd_nzw, n.cd_nabywca_nzw}, {Label_cd_adr, n.cd_nabywca_adr}};
    for (const auto &[lab, tekst] : cd) {
        lab->setText(tekst);
        lab->setToolTip(tekst);
        // A blank label is hidden and takes no space, yet its text is still set, because
        // dokument() reads these labels whether they are visible or not.
        lab->setVisible(!tekst.trimmed().isEmpty());
    }
    label_typ->setText(n.typdok);
    (n.wprzod ? RB_wprzod : RB_wtyl)->setChecked(true);
    CB_mpp->setChecked(n.mpp);
    // Locks the screen once everything is filled in; what carries tag 1 stays usable.
    disableuj();
}

void TForm_FV_przycisk::disableuj()
{
    // The chooser lies outside this widget, so the loop below would not reach it and it is
    // disabled separately. The grid is outside too and stays enabled, so the lines can still be
    // browsed.
    Form_wyb_k->setEnabled(false);
    Form_wyb_k->setStyleSheet(QStringLiteral("QLineEdit { background: #D4D0C8; }"));
    for (QWidget *w : findChildren<QWidget *>()) {
        // The seller's labels have tag 0 but are spared by their parent, so the box that stays
        // clickable does not show grey text.
        if (w->property("tag").toInt() == 0 && w->parentWidget() != GB_sprzedawca)
            w->setEnabled(false);
    }
}

void TForm_FV_przycisk::kolumny()
{
    // Called also while the screen is being put together, when there may be no open data set to
    // work on.
    if (!forma_grida || !cds_fv->active())
        return;
    grids::TJvDBGrid &g = *forma_grida->grid;
    // The brackets mark the value that is derived: counting from net the gross column is headed
    // "(Wart. brutto)", counting from gross the net one is "(Wart. netto)". The direction changes
    // the sums as well, so the totals are counted again at the end.
    if (RB_wprzod->isChecked()) {
        grids::grid_kol_n(g, QStringLiteral("WB"), QStringLiteral("(Wart. brutto) {14.2}"));
        grids::grid_kol_n(g, QStringLiteral("WN"), QStringLiteral("Wart. netto {14.2}"));
    } else {
        grids::grid_kol_n(g, QStringLiteral("WB"), QStringLiteral("Wart. brutto {14.2}"));
        grids::grid_kol_n(g, QStringLiteral("WN"), QStringLiteral("(Wart. netto) {14.2}"));
    }
    poszerzKolumnyKwot();
    przelicz();
}

void TForm_FV_przycisk::poszerzKolumnyKwot()
{
    // The qualified name is needed: inside the class the plain one would find this method and not
    // the function that does the work.
    if (forma_grida)
        faktury::poszerzKolumnyKwot(*forma_grida->grid, {"CN", "CB", "ILOSC", "WN", "WB"});
}

void TForm_FV_przycisk::przelicz()
{
    // Lines written before their values were checked may hold more than the
    // invoice can: their reason stands in place of the totals.
    if (const QString u = faktury::uwagaWartosci(linie, RB_wprzod->isChecked()); !u.isEmpty()) {
        // The sums are zeroed along with the labels, so no earlier total is left behind the
        // message.
        wn = wb = Money();
        Label_netto->setText(u);
        Label_brutto->clear();
        return;
    }
    // Counted from `linie` and the chosen direction, not from the WN and WB cells, some of which
    // may be empty.
    const faktury::Sumy s = faktury::przelicz(linie, RB_wprzod->isChecked());
    wn = s.netto;
    wb = s.brutto;
    Label_netto->setText(QStringLiteral("Netto: ") + Tdm::myformatcurr(kMaskaKwot, wn).trimmed());
    Label_brutto->setText(QStringLiteral("Brutto: ") + Tdm::myformatcurr(kMaskaKwot, wb).trimmed());
}

void TForm_FV_przycisk::pokazSprzedawce()
{
    // Reading the settings again does more than refresh the labels: dokument() takes the seller
    // from `konf_fv`, so the next document gets the new data too.
    konf_fv = dm().konfFV();
    Label_s_nazwa->setText(konf_fv.nazwa);
    Label_s_adres->setText(konf_fv.adres);
    Label_s_nip->setText(QStringLiteral("NIP: ") + dm().firma.dane_listy.nip.trimmed());
    Label_s_konto->setText(konf_fv.konto);
}

faktury::Faktura TForm_FV_przycisk::dokument() const
{
    faktury::Faktura f;
    // Above zero means a stored invoice, and Button_drukClick then prints what the database holds.
    // After an approval both fields carry the same id.
    f.id = m_id_dok > 0 ? m_id_dok : id_ret;
    faktury::Naglowek &n = f.nagl;
    n.numer1 = Edit_numer_1->text().trimmed();
    n.numer2 = VE_numer_2->value();
    n.numer3 = Edit_numer_3->text().trimmed();
    n.data_fv = TDate::fromQDate(DE_sprz->date());
    n.data_wyst = TDate::fromQDate(DE_wyst->date());
    n.termin = TDate::fromQDate(DE_termin->date());
    n.forma = Edit_forma->text().trimmed();
    n.nabywca_nzw = Form_wyb_k->Edit_nazwa->text().trimmed();
    n.nabywca_adr = Form_wyb_k->Edit_adres->text().trimmed();
    n.nabywca_nip = Form_wyb_k->Edit_NIP->text().trimmed();
    n.cd_nabywca_nzw = Label_cd_nzw->text().trimmed();
    n.cd_nabywca_adr = Label_cd_adr->text().trimmed();
    n.typdok = label_typ->text();
    n.wprzod = RB_wprzod->isChecked();
    n.mpp = CB_mpp->isChecked();
    // The lines are those read from the database last, so sorting the grid does not change their
    // order in the document.
    f.linie = linie;
    f.sprzedawca = faktury::sprzedawcaZUstawien(konf_fv, dm().firma.dane_listy.nip.trimmed());
    return f;
}

// Gives the line's database id, not its row number, and 0 when there is no current line; the
// callers answer anything below 1 with "Pozycja pusta".
int64_t TForm_FV_przycisk::biezacaLinia() const
{
    if (!cds_fv->active() || cds_fv->recordCount() == 0)
        return 0;
    const db::Value v = cds_fv->fieldByName("ID").value();
    return v.isNull() ? 0 : v.toInt64();
}

void TForm_FV_przycisk::Button_FxClick(bool nowa)
{
    const int64_t id = biezacaLinia();
    if (!nowa && id < 1) {
        komunikatFv(this, QStringLiteral("Pozycja pusta"));
        return;
    }
    Linia l;
    // A new line starts with the rate 23.0 and the quantity 1.
    if (nowa) {
        l.stvatc = QStringLiteral("23.0");
        l.ilosc = Money::fromUnits(1);
    } else {
        // The line is taken from `linie` by its id, because the grid's rows hold the rate in its
        // screen form.
        for (const Linia &x : linie)
            if (x.id == id)
                l = x;
    }
    TForm_FV_edit dlg(this, RB_wprzod->isChecked());
    dlg.setWindowTitle(nowa ? QStringLiteral("Nowa pozycja") : QStringLiteral("Edycja pozycji"));
    dlg.ustaw(l);
    // Declared outside the callback because its id is needed once the dialog has closed, to put
    // the grid on the line just written.
    Linia zapis;
    // Called from the dialog's OK while it is still open. On a failed write the message appears
    // over the dialog, and the false result keeps it there with everything typed. The id 0 stands
    // for a new line.
    dlg.zapisz = [&] {
        zapis = dlg.linia();
        zapis.id = nowa ? 0 : id;
        const faktury::Wynik w = faktury::zapiszLinieTresci(m_firma, zapis);
        if (!w.ok)
            dm().pokaz_info_log(&dlg, w.tytul, w.linia1, w.linia2, clRed, dialogi::kolory::clWhite,
                                QStringLiteral("Form_FV_przycisk.Button_FxClick"));
        return w.ok;
    };
    dlg.exec();
    // A dialog left without saving has written nothing, so the grid is not read again and its row
    // stays.
    if (dlg.ico != 1)
        return;
    odswiez(zapis.id);
}

void TForm_FV_przycisk::Button_DelClick()
{
    const int64_t id = biezacaLinia();
    if (id <= 0) {
        komunikatFv(this, QStringLiteral("Pozycja pusta"));
        return;
    }
    // Any answer other than 1 leaves the line alone.
    if (dm().okna().pytanie(QStringLiteral("Potwierdź"), QStringLiteral("Skasować pozycję?"), false, 2, Ikona::Stop)
        != 1)
        return;
    const faktury::Wynik w = faktury::usunLinieTresci(m_firma, id);
    if (!w.ok)
        dm().pokaz_info(this, w.tytul, w.linia1, w.linia2, clRed, dialogi::kolory::clWhite);
    // Done after a failed deletion too, so the grid shows what the database really holds.
    odswiez(0);
}

void TForm_FV_przycisk::ustawIlosc(int ilosc)
{
    const int64_t id = biezacaLinia();
    if (id <= 0) {
        komunikatFv(this, QStringLiteral("Pozycja pusta"));
        return;
    }
    const faktury::Wynik w = faktury::ustawIloscTresci(m_firma, id, Money::fromUnits(ilosc));
    if (!w.ok)
        dm().pokaz_info(this, w.tytul, w.linia1, w.linia2, clRed, dialogi::kolory::clWhite);
    // The row stays on the same line, so the keys can be used again on it; after a failure the old
    // quantity comes back.
    odswiez(id);
}

void TForm_FV_przycisk::Button_F9Click()
{
    // F9 can come while the number is still being typed; without this the document would be
    // approved with the previous value.
    VE_numer_2->interpretText();
    // The buyer's NIP goes onto the invoice and into the sale's register.
    if (!Form_wyb_k->przyjmijNip())
        return;
    faktury::Faktura f = dokument();
    // The document is checked and written as a new one, whatever dokument() put in.
    f.id = 0;
    // Checked before the type is asked for, so the user does not choose a name for a document that
    // would be refused.
    const faktury::Wynik s = faktury::sprawdzZatwierdzenie(f);
    if (!s.ok) {
        dm().pokaz_info(this, s.tytul, s.linia1, s.linia2, clYellow, clBlack);
        return;
    }
    QString typ;
    {
        // The inner block ends the dialog's life before the approval starts, and only the chosen
        // name is kept.
        TForm_FV_F9 dlg(this);
        if (dlg.exec() != QDialog::Accepted)
            return;
        typ = dlg.typ();
    }
    f.nagl.typdok = typ;
    const faktury::Wynik w = faktury::zatwierdz(m_firma, f, login_operatora.trimmed());
    if (!w.ok) {
        // The result's title decides the colours: "UWAGA" is a warning in black on yellow,
        // anything else an error in white on red. Either way the screen stays an editable
        // proforma.
        dm().pokaz_info_log(this, w.tytul, w.linia1, w.linia2, w.tytul == QLatin1String("UWAGA") ? clYellow : clRed,
                            w.tytul == QLatin1String("UWAGA") ? clBlack : dialogi::kolory::clWhite,
                            QStringLiteral("Form_FV_przycisk.Button_F9Click"));
        return;
    }
    // `id_ret` is what zamknij hands back to the screen that opened this one; `m_id_dok` makes
    // later printing read the stored invoice.
    id_ret = w.id;
    m_id_dok = w.id;
    // The screen shows the invoice as it was approved: the number taken and
    // the lines copied.
    VE_numer_2->setValue(f.nagl.numer2);
    label_typ->setText(typ);
    wczytajLinie(faktury::wczytajFakture(m_firma, w.id, f.sprzedawca).linie, 0);
    przelicz();
    disableuj();
    // The control that had the focus may just have been disabled, so the grid takes it, which also
    // brings its Del and Enter keys into force.
    if (forma_grida)
        forma_grida->grid->setFocus();
}

void TForm_FV_przycisk::Button_drukClick()
{
    printing::rretvalprin rv;
    {
        printing::TForm_druk dlg(this);
        dlg.paramwe = QStringLiteral("F");
        dlg.exec();
        rv = dlg.retval;
    }
    // Nothing is read or built when the print dialog was left without printing.
    if (!rv.drukuj)
        return;
    konf_fv = dm().konfFV();
    faktury::Faktura f = dokument();
    // An approved invoice is printed from the database, a proforma from what is on the screen.
    if (f.id > 0)
        f = faktury::wczytajFakture(m_firma, f.id, f.sprzedawca);
    faktury::OpcjeWydruku o;
    o.kopii = rv.kopii;
    o.domyslna = rv.defaultpr;
    o.wystawiajacy = rv.wystawiajacy;
    o.text_top = rv.text_top;
    o.text_bottom = rv.text_bottom;
    printing::moje_drukowanie md(this);
    QString blad;
    // A failure that comes without a text ends quietly; only one with a reason is shown.
    if (!faktury::drukujFakture(md, f, faktury::symboleOdwrotne(konf_fv), o, &blad) && !blad.isEmpty())
        pokazBlad(this, QStringLiteral("Drukowanie przerwane z powodu błędu:"), blad, dialogi::kolory::clWhite);
}

void TForm_FV_przycisk::zmienUstawienia()
{
    pokaz_ustawienia_fv(this);
    // Only the seller's data are renewed. The payment form, due date and direction already on the
    // screen stay as they are.
    pokazSprzedawce();
}

void TForm_FV_przycisk::zamknij()
{
    // This widget sits several panels deep in the grid's frame, so the screen is found by climbing
    // the parents. Without one above it the call does nothing.
    QWidget *w = parentWidget();
    while (w && !qobject_cast<TForm_FV_tresc *>(w))
        w = w->parentWidget();
    // `id_ret` is set by an approval made here, so closing an invoice that was merely opened does
    // not hand back its id.
    if (auto *t = qobject_cast<TForm_FV_tresc *>(w))
        t->zamknij(static_cast<int>(id_ret));
}

bool TForm_FV_przycisk::eventFilter(QObject *o, QEvent *e)
{
    if (o == GB_sprzedawca && e->type() == QEvent::MouseButtonRelease) {
        zmienUstawienia();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// ---------------------------------------------------------------- screen

TForm_FV_tresc::TForm_FV_tresc(QWidget *owner, db::Connection &firma, int64_t id)
    : dialogi::EkranDokowany(owner), id_dok(id)
{
    setWindowTitle(QStringLiteral("DOKUMENT"));
    // The screen frees itself on closing, and pointers to it are not to be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    Label_typ = new QLabel(this);
    Label_typ->setObjectName(QStringLiteral("Label_typ"));
    QFont f = Label_typ->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    Label_typ->setFont(f);
    Label_typ->setAlignment(Qt::AlignCenter);
    l->addWidget(Label_typ);
    Panel_kon = new QFrame(this);
    Panel_kon->setObjectName(QStringLiteral("Panel_kon"));
    auto *lk = new QVBoxLayout(Panel_kon);
    lk->setContentsMargins(0, 0, 0, 0);
    lk->setSpacing(0);
    l->addWidget(Panel_kon);
    Panel_grida = new QFrame(this);
    Panel_grida->setObjectName(QStringLiteral("Panel_grida"));
    auto *lg = new QVBoxLayout(Panel_grida);
    lg->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Panel_grida, 1);

    // The buyer.
    auto *k = new registers::TForm_kontr_wybor(Panel_kon);
    k->Edit_NIP->setProperty("tag", 0);
    // A pick from the list brings the buyer's continuation texts too.
    k->z_fv = true;
    lk->addWidget(k);

    // The lines.
    // Made without an owner, so that it is a child of the panel, not a window.
    Form_grid = new grids::TForm_grid(nullptr);
    Form_grid->il_linii_buttonow = 5;
    Form_grid->Label_tytul->setText(QStringLiteral("Treść dokumentu"));
    Form_grid->Button_filtr->hide();
    Form_grid->Button_esc->hide();
    // Adding the frame to the panel's layout makes the panel its parent and so its owner.
    lg->addWidget(Form_grid);
    k->skocz_do = Form_grid->grid;

    Form_FV_przycisk = new TForm_FV_przycisk(Form_grid->Panel_dolny, firma);
    // These pointers have to be in place before otworzFakture or otworzProforme below, which write
    // to the chooser, the labels and the data set.
    Form_FV_przycisk->cds_fv = &Form_grid->CDS;
    Form_FV_przycisk->forma_grida = Form_grid;
    Form_FV_przycisk->Form_wyb_k = k;
    Form_FV_przycisk->label_typ = Label_typ;
    Form_FV_przycisk->Label_cd_nzw = k->Label_ukryty_cd_nazwy;
    Form_FV_przycisk->Label_cd_adr = k->Label_ukryty_cd_adresu;
    auto *ld = new QVBoxLayout(Form_grid->Panel_dolny);
    ld->setContentsMargins(0, 0, 0, 0);
    ld->addWidget(Form_FV_przycisk);
    Form_grid->Panel_dolny->setMinimumHeight(Form_FV_przycisk->sizeHint().height());

    TForm_FV_przycisk *p = Form_FV_przycisk;
    using grids::rklawisze_aktywne;
    namespace vk = grids::vk;
    // ustawKlawiszeGrida changes entries 0 (delete) and 6 (edit without F4) by their position, so
    // a new key goes at the end, or those indexes must move with it. Entry 6 holds 0xFFFF until
    // the grid gets the focus.
    Form_grid->klawisze_aktywne = {
        rklawisze_aktywne{vk::F8, p->Button_Del, Qt::NoModifier, [p](QObject *) { p->Button_DelClick(); }},
        rklawisze_aktywne{vk::F3, p->Button_F3, Qt::NoModifier, [p](QObject *) { p->Button_FxClick(true); }},
        rklawisze_aktywne{vk::F4, p->Button_F4, Qt::NoModifier, [p](QObject *) { p->Button_FxClick(false); }},
        rklawisze_aktywne{vk::Esc, p->Button_esc, Qt::NoModifier, [p](QObject *) { p->zamknij(); }},
        rklawisze_aktywne{vk::F9, p->Button_F9, Qt::NoModifier, [p](QObject *) { p->Button_F9Click(); }},
        rklawisze_aktywne{'P', p->Button_druk, Qt::ControlModifier, [p](QObject *) { p->Button_drukClick(); }},
        rklawisze_aktywne{0xFFFF, p->Button_F4, Qt::NoModifier, [p](QObject *) { p->Button_FxClick(false); }},
        rklawisze_aktywne{'0', p->Button_Alt0, Qt::AltModifier, [p](QObject *) { p->ustawIlosc(0); }},
        rklawisze_aktywne{'1', p->Button_Alt1, Qt::AltModifier, [p](QObject *) { p->ustawIlosc(1); }},
        rklawisze_aktywne{'L', k->Button_lista, Qt::ControlModifier, [k](QObject *) { k->Button_listaClick(); }},
        rklawisze_aktywne{vk::F1 + 6, k->Button_lista, Qt::NoModifier, [k](QObject *) { k->Button_listaClick(); }},
    };

    if (id_dok > 0)
        p->otworzFakture(id_dok);
    else
        p->otworzProforme();
    if (Form_grid->CDS.active()) {
        Form_grid->grid->Hint = QStringLiteral("FVTR");
        grids::ustawgrid(*Form_grid->grid, grids::ustaw_nagl(QStringLiteral("FVTR")), QStringLiteral("IM"));
    }
    // Comes after ustawgrid so that the captions for the direction are the last ones set. It also
    // gives the first totals.
    p->kolumny();

    // Every key of the screen goes through the document's key handler
    // first, the chooser's included.
    installEventFilter(this);
    // Covers the widgets that exist now. One created later would need the filter installed for it
    // as well.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

void TForm_FV_tresc::ustawKlawiszeGrida(bool gridMaFokus)
{
    // Del and Enter act on the line only while the grid has the focus, because the text fields
    // need both for themselves. Elsewhere deleting is on F8 and entry 6 gets 0xFFFF again. F4 has
    // its own entry and works in either state; the captions follow the keys.
    auto &t = Form_grid->klawisze_aktywne;
    t[0].klawisz = gridMaFokus ? grids::vk::Del : grids::vk::F8;
    Form_FV_przycisk->Button_Del->setText(gridMaFokus ? QStringLiteral("Usuń pozycję [Del]")
                                                      : QStringLiteral("Usuń pozycję [F8]"));
    t[6].klawisz = gridMaFokus ? grids::vk::Enter : 0xFFFF;
    Form_FV_przycisk->Button_F4->setText(gridMaFokus ? QStringLiteral("Modyfikuj pozycję [F4][Enter]")
                                                     : QStringLiteral("Modyfikuj pozycję [F4]"));
}

bool TForm_FV_tresc::klawisz(QObject *o, QKeyEvent *e)
{
    // The key table goes first, so a key listed there wins over whatever the focused field would
    // do with it.
    const int i = grids::znajdzKlawisz(Form_grid->klawisze_aktywne, grids::klawiszVk(*e), grids::stanKontrolnych(*e));
    if (i >= 0) {
        const grids::rklawisze_aktywne &k = Form_grid->klawisze_aktywne[size_t(i)];
        k.akcja(k.przycisk);
        return true;
    }
    auto *w = qobject_cast<QWidget *>(o);
    // Enter below the grid acts as Tab, on a button too, which it therefore does not press. Fields
    // of the buyer chooser are not under this widget, so their Enter passes through.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && w && Form_FV_przycisk->isAncestorOf(w)) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        // sendEvent delivers at once, so the event can live on the stack. The Tab passes through
        // this same filter, matches no entry of the table and reaches the field.
        QCoreApplication::sendEvent(w, &tab);
        return true;
    }
    return false;
}

bool TForm_FV_tresc::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        if (klawisz(o, static_cast<QKeyEvent *>(e)))
            return true;
    } else if (o == Form_grid->grid && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        // The focus change is only noted and then passed on, since the grid has to handle it as
        // well.
        ustawKlawiszeGrida(e->type() == QEvent::FocusIn);
    }
    return QWidget::eventFilter(o, e);
}

void TForm_FV_tresc::FormShow()
{
    ponownePokazanie();
}

void TForm_FV_tresc::ponownePokazanie()
{
    // The settings may have been changed while another screen was in front, so the seller is read
    // at each showing.
    Form_FV_przycisk->pokazSprzedawce();
    Form_grid->grid->setFocus();
}

TForm_FV_tresc *pokaz_dokument_fv(QWidget *owner, QWidget *wroc_do, db::Connection &firma, int64_t id_dok)
{
    // An id above 0 opens that invoice, 0 or less the proforma. The returned pointer is good only
    // until the screen is closed.
    auto *f = new TForm_FV_tresc(owner, firma, id_dok);
    if (!dm().oknoGlowne()) {
        // No main window (a test): the screen stands on its own.
        f->setParent(nullptr);
        // With no parent to give it a place or a size, the window gets a size of its own.
        f->resize(1100, 650);
    }
    f->pokaz(wroc_do);
    return f;
}

} // namespace vimo::faktury
