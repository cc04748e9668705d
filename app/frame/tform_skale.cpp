/*
 * Builds the entry dialogs for yearly tax tables on one common base. The base constructor makes
 * the title and the two buttons; each derived constructor then sets the title, lays out fields
 * made by pole() and ends with dodajPrzyciski, which puts the buttons at the bottom. The dialogs
 * neither load nor store a table: the caller works on the public fields and learns from efekt
 * whether saving was confirmed. Two of them react while open: the income tax editor hides brackets
 * past the end of the scale, and the lump-sum editor holds the choice at seven rates.
 */
#include "tform_skale.h"

#include "tdm.h"

#include <kolory.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vimo {

namespace {

// $9ED8C8 as the dialogs' colour is given: blue, green, red.
constexpr TColor kKolorSkal = 0xC8D89E;

// The limit that the ∞ buttons write, and also the highest one a bracket accepts.
const Money kBezLimitu = Money::fromUnits(999999999);
// A bracket limit above this ends the scale. It lies below kBezLimitu, so the written 999999999
// passes the test (999999999 > 900000000), and so does a slightly smaller "no limit" value.
const Money kKoniecSkali = Money::fromUnits(900000000);

// Plain text format keeps Qt from reading a caption as markup. The parent owns the label.
QLabel *etykieta(const QString &t, QWidget *rodzic)
{
    auto *l = new QLabel(t, rodzic);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

TForm_skala::TForm_skala(QWidget *owner)
    : VDialog(owner)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, qkolor(kKolorSkal));
    setPalette(p);
    setAutoFillBackground(true);
    Label_tytul = etykieta(QString(), this);
    QFont f = Label_tytul->font();
    f.setBold(true);
    Label_tytul->setFont(f);
    // The buttons are made here but put into a layout only by dodajPrzyciski, so a derived
    // constructor has to call it for them to get their place.
    Button_zapisz = przycisk(QStringLiteral("Zapisz [PgDn]"));
    Button_zapisz->setObjectName(QStringLiteral("Button_zapisz"));
    Button_esc = przycisk(QStringLiteral("Anuluj [Esc]"));
    Button_esc->setObjectName(QStringLiteral("Button_esc"));
    connect(Button_zapisz, &QPushButton::clicked, this, &TForm_skala::Button_zapiszClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_skala::Button_escClick);
}

// Saving takes two steps: the question decides efekt, and efekt decides the result code. Answering
// no also closes the dialog, as rejected; it does not return to the fields.
void TForm_skala::Button_zapiszClick()
{
    efekt = dm().taknie(QStringLiteral("Potwierdź"), QStringLiteral("Zapisać podane wartości?"), 1);
    zamknij(efekt ? QDialog::Accepted : QDialog::Rejected);
}

void TForm_skala::Button_escClick()
{
    // Reset here as well, so that a cancelled dialog cannot report an earlier confirmation.
    efekt = false;
    zamknij(QDialog::Rejected);
}

// Rounds first and formats second, both to the same number of places, then swaps the decimal point
// for the comma the fields use.
QString TForm_skala::tekst(Money m, int miejsca)
{
    return QString::fromStdString(Tdm::myround(m, int8_t(miejsca)).toString(miejsca)).replace(u'.', u',');
}

// Goes through setText, so handlers of textChanged run just as they do when the operator types;
// the income tax editor relies on this.
void TForm_skala::ustaw(QLineEdit *e, Money m, int miejsca)
{
    e->setText(tekst(m, miejsca));
}

// Save and Esc at the bottom right, as every table editor has them.
void TForm_skala::dodajPrzyciski(QVBoxLayout *l)
{
    auto *przyciski = new QHBoxLayout;
    przyciski->addStretch();
    przyciski->addWidget(Button_zapisz);
    przyciski->addWidget(Button_esc);
    l->addLayout(przyciski);
}

// The name is copied into a QString, so callers may pass the c_str() of a temporary string. The
// field starts as a child of the dialog; adding it to the layout of a group box moves it to that
// box.
PoleKwoty *TForm_skala::pole(const char *nazwa)
{
    // Limits and rates of the tables: four places, twelve digits before them.
    return new PoleKwoty(QString::fromUtf8(nazwa), ZakresKwoty::od_do(-999999999999, 999999999999, 4), this);
}

bool TForm_skala::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves on only from an edit or a check box. Elsewhere, for instance on a button,
        // the key is reported as not handled.
        if (qobject_cast<QLineEdit *>(focusWidget()) || qobject_cast<QCheckBox *>(focusWidget())) {
            focusNextChild();
            return true;
        }
        return false;
    case Qt::Key_Escape:
        return nacisnij(Button_esc);
    case Qt::Key_PageDown:
        return nacisnij(Button_zapisz);
    default:
        return false;
    }
}

// ---- income tax ----

TForm_skala_pit::TForm_skala_pit(QWidget *owner, int rok)
    : TForm_skala(owner)
{
    setObjectName(QStringLiteral("Form_skala_pit"));
    setWindowTitle(QStringLiteral("Skala podatkowa PIT"));
    Label_tytul->setText(QStringLiteral("Stawki podatku dochodowego w %1 roku").arg(rok));
    auto *l = new QVBoxLayout(this);
    l->addWidget(Label_tytul);

    auto *skala = new QGroupBox(QStringLiteral(" Skala podatkowa "), this);
    auto *g = new QGridLayout(skala);
    g->addWidget(etykieta(QStringLiteral("Podstawa"), skala), 0, 0);
    g->addWidget(etykieta(QStringLiteral("ponad"), skala), 0, 1);
    g->addWidget(etykieta(QStringLiteral("do"), skala), 0, 2);
    g->addWidget(etykieta(QStringLiteral("Podatek [%]"), skala), 0, 3);
    // One pass builds one bracket. For k = 0 the fields are named CurrencyEdit1_od,
    // CurrencyEdit1_do and JvValidateEdit1, and they go into grid row 1, since row 0 holds the
    // headings.
    for (int k = 0; k < 4; ++k) {
        const std::string n = std::to_string(k + 1);
        CurrencyEdit_od[size_t(k)] = pole(("CurrencyEdit" + n + "_od").c_str());
        // The lower bound is never typed: it repeats the limit of the bracket above. Without focus
        // it is also skipped when Enter moves through the fields, which then go limit, rate, next
        // limit.
        CurrencyEdit_od[size_t(k)]->setReadOnly(true);
        CurrencyEdit_od[size_t(k)]->setFocusPolicy(Qt::NoFocus);
        CurrencyEdit_do[size_t(k)] = pole(("CurrencyEdit" + n + "_do").c_str());
        // A bracket limit lies between -1 and "no limit".
        CurrencyEdit_do[size_t(k)]->ustawZakres({Money::fromUnits(-1), kBezLimitu, 4});
        JvValidateEdit[size_t(k)] = pole(("JvValidateEdit" + n).c_str());
        Button_inf[size_t(k)] = przycisk(QStringLiteral("∞"), skala);
        Button_inf[size_t(k)]->setObjectName(QString::fromStdString("Button" + n + "inf"));
        Button_inf[size_t(k)]->setFocusPolicy(Qt::NoFocus);
        auto *nr = etykieta(QString::number(k + 1) + QStringLiteral(" próg"), skala);
        g->addWidget(nr, k + 1, 0);
        g->addWidget(CurrencyEdit_od[size_t(k)], k + 1, 1);
        g->addWidget(CurrencyEdit_do[size_t(k)], k + 1, 2);
        g->addWidget(JvValidateEdit[size_t(k)], k + 1, 3);
        g->addWidget(Button_inf[size_t(k)], k + 1, 4);
        // Everything in the row is listed here, because pokazProgi shows or hides the bracket by
        // walking this list. A widget added to the row but not to the list would stay visible.
        m_wiersze[size_t(k)] = {nr, CurrencyEdit_od[size_t(k)], CurrencyEdit_do[size_t(k)], JvValidateEdit[size_t(k)],
                                Button_inf[size_t(k)]};
        // Writing the text sets off the textChanged handler below, so the next lower bound and the
        // hidden rows are updated without a separate call.
        connect(Button_inf[size_t(k)], &QPushButton::clicked, this, [this, k] {
            ustaw(CurrencyEdit_do[size_t(k)], kBezLimitu);
        });
        // Keeps the scale continuous: a limit of 30000 in row 1 becomes the lower bound of row 2
        // at once. The last row has no successor, hence the test of k. The handler calls
        // pokazProgi, which reads all four rows, so no limit may change before this loop has
        // ended.
        connect(CurrencyEdit_do[size_t(k)], &QLineEdit::textChanged, this, [this, k] {
            if (k < 3)
                CurrencyEdit_od[size_t(k + 1)]->setText(CurrencyEdit_do[size_t(k)]->text());
            pokazProgi();
        });
    }
    // No limit feeds the first lower bound, so it is filled once here with the default Money
    // value.
    ustaw(CurrencyEdit_od[0], Money());
    g->addWidget(etykieta(QStringLiteral("Minus"), skala), 5, 0);
    CurrencyEdit_minus = pole("CurrencyEdit_minus");
    g->addWidget(CurrencyEdit_minus, 5, 2);
    CB_wolna = new QCheckBox(QStringLiteral("tylko dla 1 progu"), skala);
    CB_wolna->setObjectName(QStringLiteral("CB_wolna"));
    CB_wolna->setToolTip(QStringLiteral("W przypaku zaznaczenia:\nUlga nie będzie naliczana jeśli \npodstawa przekroczy 1 próg."));
    // Offered for 2017 and later; for earlier years the box exists but is hidden, so code may
    // still read it.
    CB_wolna->setVisible(rok > 2016);
    g->addWidget(CB_wolna, 5, 3, 1, 2);
    l->addWidget(skala);

    auto *liniowa = new QGroupBox(QStringLiteral(" Stawka liniowa "), this);
    auto *gl = new QGridLayout(liniowa);
    gl->addWidget(etykieta(QStringLiteral("Podatek [%]"), liniowa), 0, 0);
    JvValidateEdit_lin = pole("JvValidateEdit_lin");
    gl->addWidget(JvValidateEdit_lin, 0, 1);
    l->addWidget(liniowa);

    dodajPrzyciski(l);
    // Needs the four rows complete, and sets their first visibility before the caller fills in any
    // limit.
    pokazProgi();
}

// Recomputes every row from the top each time, so rows come back when a limit is lowered again.
// With limits 30000 and 999999999 in the first two rows, row 2 ends the scale and rows 3 and 4
// disappear. Hidden fields keep their contents.
void TForm_skala_pit::pokazProgi()
{
    bool dalej = true;
    for (size_t k = 0; k < 4; ++k) {
        for (QWidget *w : m_wiersze[k])
            w->setVisible(dalej);
        // The test comes after the row is shown, so the bracket that ends the scale stays visible
        // itself. Once the scale has ended, the limits of hidden rows are no longer looked at.
        if (dalej && CurrencyEdit_do[k]->kwota() > kKoniecSkali)
            dalej = false;
    }
}

// ---- VAT ----

TForm_skala_VAT::TForm_skala_VAT(QWidget *owner, int rok)
    : TForm_skala(owner)
{
    setObjectName(QStringLiteral("Form_skala_VAT"));
    setWindowTitle(QStringLiteral("Stawki VAT"));
    Label_tytul->setText(QStringLiteral("Stawki podatku VAT w %1 roku").arg(rok));
    auto *l = new QVBoxLayout(this);
    l->addWidget(Label_tytul);
    auto *g = new QGridLayout;
    CurrencyEdit1 = pole("CurrencyEdit1");
    CurrencyEdit2 = pole("CurrencyEdit2");
    CurrencyEdit3 = pole("CurrencyEdit3");
    CurrencyEdit2a = pole("CurrencyEdit2a");
    // Stands beside the auxiliary rate and is independent of it: the constructor connects nothing
    // that would lock the field when the box is clear.
    CB_2a = new QCheckBox(QStringLiteral("Korzystam z tej stawki"), this);
    CB_2a->setObjectName(QStringLiteral("CB_2a"));
    g->addWidget(etykieta(QStringLiteral("Podstawowa [%]"), this), 0, 0);
    g->addWidget(CurrencyEdit1, 0, 1);
    g->addWidget(etykieta(QStringLiteral("Obniżona [%]"), this), 1, 0);
    g->addWidget(CurrencyEdit2, 1, 1);
    g->addWidget(etykieta(QStringLiteral("Super obniżona [%]"), this), 2, 0);
    g->addWidget(CurrencyEdit3, 2, 1);
    g->addWidget(etykieta(QStringLiteral("Pomocnicza [%]"), this), 3, 0);
    g->addWidget(CurrencyEdit2a, 3, 1);
    g->addWidget(CB_2a, 3, 2);
    l->addLayout(g);
    dodajPrzyciski(l);
}

// ---- lump sum ----

TForm_skala_rycz::TForm_skala_rycz(QWidget *owner, int rok)
    : TForm_skala(owner)
{
    setObjectName(QStringLiteral("Form_skala_rycz"));
    setWindowTitle(QStringLiteral("Stawki ryczałtowe"));
    Label_tytul->setText(QStringLiteral("Stawki ryczałtowe w %1 roku").arg(rok));
    auto *l = new QVBoxLayout(this);
    l->addWidget(Label_tytul);
    auto *g = new QGridLayout;
    for (int i = 0; i < 12; ++i) {
        // Letters and numbers run together: i = 0 gives rate A with CurrencyEdit1 and CheckBox1, i
        // = 11 gives rate L with CurrencyEdit12 and CheckBox12.
        const QChar litera = QChar(u'A' + i);
        const std::string n = std::to_string(i + 1);
        CurrencyEdit[size_t(i)] = pole(("CurrencyEdit" + n).c_str());
        CheckBox[size_t(i)] = new QCheckBox(QString(litera) + QStringLiteral(" Aktywna"), this);
        CheckBox[size_t(i)]->setObjectName(QString::fromStdString("CheckBox" + n));
        auto *e = etykieta(QStringLiteral("Stawka ") + litera + QStringLiteral(" [%]"), this);
        g->addWidget(e, i, 0);
        g->addWidget(CurrencyEdit[size_t(i)], i, 1);
        g->addWidget(CheckBox[size_t(i)], i, 2);
        // toggled also fires when code ticks a box, so filling the dialog applies the limit too.
        // CheckBoxClick walks all twelve boxes, so none may be ticked before this loop has
        // finished.
        connect(CheckBox[size_t(i)], &QCheckBox::toggled, this, &TForm_skala_rycz::CheckBoxClick);
        // Every year's act has more rates than an entry has columns: the
        // firm chooses its seven in every year.
    }
    Label_aktywne = etykieta(QStringLiteral("Aktywne 7 w \nwybranej firmie"), this);
    g->addWidget(Label_aktywne, 0, 3, 2, 1);
    l->addLayout(g);
    dodajPrzyciski(l);
}

void TForm_skala_rycz::CheckBoxClick()
{
    int ile = 0;
    for (QCheckBox *c : CheckBox)
        ile += c->isChecked() ? 1 : 0;
    // At exactly seven only the ticked boxes stay enabled, so one must be cleared before another
    // can be chosen. With any other count all are enabled, including more than seven, where the
    // surplus can then be cleared. Enabling a box does not emit toggled, so this does not call
    // itself.
    for (QCheckBox *c : CheckBox)
        c->setEnabled(ile != 7 || c->isChecked());
}

// ---- health contribution ----

TForm_skala_zdr::TForm_skala_zdr(QWidget *owner, int rok)
    : TForm_skala(owner)
{
    setObjectName(QStringLiteral("Form_skala_zdr"));
    setWindowTitle(QStringLiteral("Skala składki zdrowotnej"));
    Label_tytul->setText(QStringLiteral("Parametry obowiązujace w roku %1r.").arg(rok));
    auto *l = new QVBoxLayout(this);
    l->addWidget(Label_tytul);
    auto *g = new QGridLayout;
    // The order of creation gives the Tab order: rate and minimum for the scale, then rate and
    // minimum for the flat tax.
    VE_skali = pole("VE_skali");
    CE_skali = pole("CE_skali");
    VE_linio = pole("VE_linio");
    CE_linio = pole("CE_linio");
    g->addWidget(etykieta(QStringLiteral("Stawka [%]"), this), 0, 1);
    g->addWidget(etykieta(QStringLiteral("Minimalna składka"), this), 0, 2);
    g->addWidget(etykieta(QStringLiteral("Skala podatkowa"), this), 1, 0);
    g->addWidget(VE_skali, 1, 1);
    g->addWidget(CE_skali, 1, 2);
    g->addWidget(etykieta(QStringLiteral("Podatek liniowy"), this), 2, 0);
    g->addWidget(VE_linio, 2, 1);
    g->addWidget(CE_linio, 2, 2);
    l->addLayout(g);
    dodajPrzyciski(l);
}

TForm_zdr_rycz_skala::TForm_zdr_rycz_skala(QWidget *owner, int rok)
    : TForm_skala(owner)
{
    setObjectName(QStringLiteral("Form_zdr_rycz_skala"));
    setWindowTitle(QStringLiteral("Skala składki zdrowotnej dla ryczałtu"));
    Label_tytul->setText(QStringLiteral("Parametry obowiązujace w roku %1r.").arg(rok));
    auto *l = new QVBoxLayout(this);
    l->addWidget(Label_tytul);
    auto *g = new QGridLayout;
    g->addWidget(etykieta(QStringLiteral("Przychód roczny do"), this), 0, 1);
    g->addWidget(etykieta(QStringLiteral("Składka miesięczna"), this), 0, 2);
    // Five income thresholds with their contributions. Unlike the income tax brackets, the rows
    // are not linked: changing one threshold leaves the others as they are.
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i + 1);
        CurrencyEdit_do[size_t(i)] = pole(("CurrencyEdit" + n + "_do").c_str());
        JvValidateEdit[size_t(i)] = pole(("JvValidateEdit" + n).c_str());
        g->addWidget(etykieta(QString::number(i + 1) + u'.', this), i + 1, 0);
        g->addWidget(CurrencyEdit_do[size_t(i)], i + 1, 1);
        g->addWidget(JvValidateEdit[size_t(i)], i + 1, 2);
    }
    l->addLayout(g);
    dodajPrzyciski(l);
}

} // namespace vimo
