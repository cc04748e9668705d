/*
 * Asks for the days of one month and the kind of documents an import should take, and turns the
 * answer into a number. podaj_zakres_importu runs the modal form: the constructor builds the
 * controls and limits the days, the first showEvent fits them to the source type and restores the
 * remembered variant, and Button_okClick leaves the code in retval. The month comes from the
 * global okres, while the firm and the remembered variants come through dm(). The codes are 1 to 4
 * for sales, by the chosen radio button, 0 for purchases and 255 for a purchase import refused at
 * the question.
 */
#include "tform_import_zakres.h"

#include <pole_dnia.h>
#include <tdm.h>

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vimo::import {

namespace {

// Changes just the Window role in a copy of the widget's own palette, so its other colours stay as
// they were.
void kolorFormy(QWidget *w, QRgb c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor::fromRgb(c));
    w->setAutoFillBackground(true);
    w->setPalette(p);
}

// Length of the month in okres: year 2024 and month 2 give 29. A year and month that form no valid
// date give 31, so the day fields still get an upper limit.
int ostatniDzien()
{
    const QDate d(okres.rok, okres.mc, 1);
    return d.isValid() ? d.daysInMonth() : 31;
}

} // namespace

// od and do_ are starting values only; mini is the lowest day the user may pick, and the end of
// the current month the highest.
TForm_import_zakres::TForm_import_zakres(QWidget *owner, int od, int do_, int mini, int typ_imp, bool ryczalt)
    : dialogi::VDialog(owner), m_mini(mini), m_maxi(ostatniDzien()), m_typ(typ_imp), m_ryczalt(ryczalt)
{
    setWindowTitle(QStringLiteral("Podaj zakres importu"));
    setSzerokoscTytulu(true);
    auto *l = new QVBoxLayout(this);
    GroupBox_zs = new QGroupBox(QStringLiteral(" Typ zdarzenia: "), this);
    // Radio buttons exclude each other within one parent, so each group box holds its own
    // independent choice.
    auto *zs = new QVBoxLayout(GroupBox_zs);
    RB_sprz = new QRadioButton(QStringLiteral("Sprzedaż [S]"), GroupBox_zs);
    RB_zak = new QRadioButton(QStringLiteral("Zakupy [Z]"), GroupBox_zs);
    RB_sprz->setChecked(true);
    zs->addWidget(RB_sprz);
    zs->addWidget(RB_zak);
    l->addWidget(GroupBox_zs);
    GroupBox_rodzaj = new QGroupBox(QStringLiteral(" Rodzaj dokumentów: "), this);
    auto *rd = new QVBoxLayout(GroupBox_rodzaj);
    RB_all = new QRadioButton(QStringLiteral("Wszystkie"), GroupBox_rodzaj);
    RB_NO_PGF = new QRadioButton(QStringLiteral("Bez paragonów fiskalnych"), GroupBox_rodzaj);
    RB_NO_dok_fisk = new QRadioButton(QStringLiteral("Bez dok. fiskalnych"), GroupBox_rodzaj);
    RB_NO_PG = new QRadioButton(QStringLiteral("Bez paragonów"), GroupBox_rodzaj);
    RB_NO_PGF->setChecked(true);
    for (QRadioButton *r : {RB_all, RB_NO_PGF, RB_NO_dok_fisk, RB_NO_PG})
        rd->addWidget(r);
    l->addWidget(GroupBox_rodzaj);
    auto *zd = new QGroupBox(QStringLiteral(" Zakres dni: "), this);
    auto *g = new QGridLayout(zd);
    e_od = new QSpinBox(zd);
    e_do = new QSpinBox(zd);
    // The range has to be set before the values below: setValue clips to it, so with mini 5 a
    // starting day of 1 becomes 5.
    for (QSpinBox *e : {e_od, e_do}) {
        e->setRange(m_mini, m_maxi);
        dialogi::pilnujDnia(e);
    }
    e_od->setValue(od);
    e_do->setValue(do_);
    g->addWidget(new QLabel(QStringLiteral("Od"), zd), 0, 0);
    g->addWidget(e_od, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Do"), zd), 1, 0);
    g->addWidget(e_do, 1, 1);
    Button_all = przycisk(QStringLiteral("Cały miesiąc [M]"), zd);
    g->addWidget(Button_all, 0, 2, 2, 1);
    l->addWidget(zd);
    auto *p = new QHBoxLayout;
    Button_ok = przycisk(QStringLiteral("OK [PgDn]"));
    Button_anuluj = przycisk(QStringLiteral("Anuluj [Esc]"));
    p->addWidget(Button_ok);
    p->addWidget(Button_anuluj);
    l->addLayout(p);

    connect(Button_ok, &QPushButton::clicked, this, &TForm_import_zakres::Button_okClick);
    connect(Button_anuluj, &QPushButton::clicked, this, [this] { zamknij(0); });
    connect(Button_all, &QPushButton::clicked, this, &TForm_import_zakres::Button_allClick);
    connect(RB_sprz, &QRadioButton::clicked, this, &TForm_import_zakres::rodzajZdarzenia);
    connect(RB_zak, &QRadioButton::clicked, this, &TForm_import_zakres::rodzajZdarzenia);
    connect(e_od, &QSpinBox::editingFinished, this, &TForm_import_zakres::poOd);
    connect(e_do, &QSpinBox::editingFinished, this, &TForm_import_zakres::poDo);
}

int TForm_import_zakres::od() const
{
    return e_od->value();
}

int TForm_import_zakres::do_() const
{
    return e_do->value();
}

void TForm_import_zakres::showEvent(QShowEvent *e)
{
    dialogi::VDialog::showEvent(e);
    // A form shown again keeps what the user has chosen; the set-up below runs once.
    if (m_pokazany)
        return;
    m_pokazany = true;
    if (m_ryczalt) {
        RB_sprz->setChecked(true);
        GroupBox_zs->hide();
    }
    // Types above 99 get the day range alone, and no remembered variant is read for them.
    if (m_typ > 99) {
        kolorFormy(this, qRgb(0xBD, 0xDE, 0xDE));
        GroupBox_zs->hide();
        GroupBox_rodzaj->hide();
    } else {
        kolorFormy(this, qRgb(0xCC, 0x99, 0x66));
        const QString firma = QString::number(dm().firma.id);
        if (m_typ == kZrodloJpk) {
            // The firm's own variant wins, then the common one, then the built-in default. For
            // firm 7 with nothing under "imp_zjpk_7" and "4" under "imp_zjpk", RB_NO_PG is chosen.
            const QString o = dm().konfiguracja_czytaj(QStringLiteral("imp_zjpk"), QStringLiteral("wariant"),
                                                       QStringLiteral("1"));
            const QString w = dm().konfiguracja_czytaj(QStringLiteral("imp_zjpk_") + firma, QStringLiteral("wariant"), o);
            (w == QLatin1String("1") ? RB_all : RB_NO_PG)->setChecked(true);
            // Both buttons are off for JPK, so the line above must first move the choice away from
            // RB_NO_PGF, which the constructor checked; a disabled button that stays checked would
            // still be read as the answer.
            RB_NO_PGF->setEnabled(false);
            RB_NO_dok_fisk->setEnabled(false);
        } else {
            const QString o = dm().konfiguracja_czytaj(QStringLiteral("imp_ub"), QStringLiteral("wariant"),
                                                       QStringLiteral("2"));
            const QString w = dm().konfiguracja_czytaj(QStringLiteral("imp_ub_") + firma, QStringLiteral("wariant"), o);
            (w == QLatin1String("2")   ? RB_NO_PGF
             : w == QLatin1String("3") ? RB_NO_dok_fisk
             : w == QLatin1String("4") ? RB_NO_PG
                                       : RB_all)
                ->setChecked(true);
        }
    }
    e_od->setFocus();
    e_od->selectAll();
}

void TForm_import_zakres::rodzajZdarzenia()
{
    // The document kinds apply to sales only, so the group disappears for purchases and returns
    // with its choice intact.
    GroupBox_rodzaj->setVisible(RB_sprz->isChecked() && m_typ <= 99);
    RB_NO_PGF->setEnabled(m_typ != kZrodloJpk);
    RB_NO_dok_fisk->setEnabled(m_typ != kZrodloJpk);
    kolorFormy(this, RB_sprz->isChecked() ? qRgb(0xCC, 0x99, 0x66) : qRgb(0x55, 0x88, 0x66));
}

// The field just edited wins: with days 20 to 10 after a change of the first, the last becomes 20.
// poDo does the same the other way round. setValue does not emit editingFinished, so the two do
// not call each other.
void TForm_import_zakres::poOd()
{
    if (e_do->value() < e_od->value())
        e_do->setValue(e_od->value());
    if (e_do->value() > m_maxi)
        e_do->setValue(m_maxi);
}

void TForm_import_zakres::poDo()
{
    if (e_od->value() > e_do->value())
        e_od->setValue(e_do->value());
    if (e_od->value() < m_mini)
        e_od->setValue(m_mini);
}

void TForm_import_zakres::Button_allClick()
{
    e_od->setValue(e_od->minimum());
    e_do->setValue(e_do->maximum());
    Button_ok->setFocus();
}

void TForm_import_zakres::Button_okClick()
{
    // editingFinished may not have come yet for a field still being edited, so the order of the
    // days is settled again. poOd goes first, so in a reversed range the first day is kept and the
    // last one raised to it.
    poOd();
    poDo();
    const QString firma = QString::number(dm().firma.id);
    if (RB_sprz->isChecked() || m_ryczalt) {
        // The same numbers are stored as text and read back in showEvent, so the two mappings must
        // change together.
        retval = RB_NO_PGF->isChecked() ? 2 : RB_NO_dok_fisk->isChecked() ? 3 : RB_NO_PG->isChecked() ? 4 : 1;
        const QString w = QString::number(retval);
        if (m_typ == kZrodloBaza || m_typ == kZrodloPlik) {
            // Written for the firm and as the common value, so the latest answer also becomes the
            // default for firms that have none of their own. Other source types return the code
            // without storing it.
            dm().konfiguracja_pisz(QStringLiteral("imp_ub_") + firma, QStringLiteral("wariant"), w);
            dm().konfiguracja_pisz(QStringLiteral("imp_ub"), QStringLiteral("wariant"), w);
        } else if (m_typ == kZrodloJpk) {
            dm().konfiguracja_pisz(QStringLiteral("imp_zjpk_") + firma, QStringLiteral("wariant"), w);
            dm().konfiguracja_pisz(QStringLiteral("imp_zjpk"), QStringLiteral("wariant"), w);
        }
    } else if (m_typ == kZrodloJpk) {
        // A refusal still closes the form with 1, so the caller can tell it by 255 alone.
        retval = dm().taknie(QStringLiteral("Import zakupu z pliku JPK"),
                             QStringLiteral("UWAGI: \rInformacja o zakupach w pliku JPK_VAT\ra. może zawierać "
                                            "nierozróżnialne informacje o kosztach\rb. nie zawiera informacji o "
                                            "stawkach VAT\rKontynuować?"),
                             1)
                     ? 0
                     : 255;
    } else {
        retval = 0;
    }
    zamknij(1);
}

bool TForm_import_zakres::FormKeyDown(QKeyEvent *e)
{
    // Keypad keys carry a modifier of their own, which is masked out; with Shift, Ctrl or Alt the
    // letter shortcuts do nothing.
    const bool bez = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (e->key()) {
    case Qt::Key_PageDown: return nacisnij(Button_ok);
    case Qt::Key_Escape: return nacisnij(Button_anuluj);
    case Qt::Key_M:
        return bez && nacisnij(Button_all);
    case Qt::Key_Z:
    case Qt::Key_S:
        // With the group hidden the kind of event is fixed, so the letters must not change it
        // unseen.
        if (!bez || GroupBox_zs->isHidden())
            return false;
        (e->key() == Qt::Key_Z ? RB_zak : RB_sprz)->setChecked(true);
        // setChecked does not emit clicked, so the handler has to be called directly.
        rodzajZdarzenia();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves on to the next control instead of accepting the form.
        focusNextChild();
        return true;
    default: return false;
    }
}

// The result of exec() is not used: the answer is retval alone. od and do_ are overwritten however
// the form was closed, so a caller that needs its old days after a cancel must keep a copy.
int podaj_zakres_importu(QWidget *owner, int &od, int &do_, int mini, int typ_imp, bool ryczalt)
{
    TForm_import_zakres f(owner, od, do_, mini, typ_imp, ryczalt);
    f.exec();
    od = f.od();
    do_ = f.do_();
    return f.retval;
}

} // namespace vimo::import
