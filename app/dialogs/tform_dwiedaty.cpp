/*
 * Lets the user pick a date range, either by typing two dates or by stepping through whole days,
 * months or years. The range itself is kept in m_zakres: handlers copy the typed dates into it,
 * let it apply its rules and call pokaz to write the result back to the fields. The radio button
 * chosen sets the mode, which decides both what a step means and which pair of step buttons is
 * enabled. podaj_zakres_dat runs the dialog and copies the range out once it is accepted.
 */
#include "tform_dwiedaty.h"

#include "kolory.h"
#include "pole_daty.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace vimo::dialogi {

TForm_dwiedaty::TForm_dwiedaty(QWidget *owner, QDate od, QDate do_)
    : VDialog(owner)
    , m_zakres(od, do_)
{
    setWindowTitle(QStringLiteral("Podaj zakres dat"));
    setMinimumSize(350, 250);
    Label_od = new QLabel(QStringLiteral("Od"), this);
    Label_do = new QLabel(QStringLiteral("Do"), this);
    DateEdit_od = new PoleDaty(QStringLiteral("DateEdit_od"), false, this);
    DateEdit_do = new PoleDaty(QStringLiteral("DateEdit_do"), false, this);
    for (auto *e : {DateEdit_od, DateEdit_do})
        e->setAutoFillBackground(true);
    GroupBox_daty = new QGroupBox(QStringLiteral(" Wstaw: "), this);
    RadioButton_dzis = new QRadioButton(QStringLiteral("Dzień"), GroupBox_daty);
    RadioButton_mcdodzis = new QRadioButton(QStringLiteral("Miesiąc"), GroupBox_daty);
    RadioButton_br = new QRadioButton(QStringLiteral("Rok"), GroupBox_daty);
    RadioButton_dowolne = new QRadioButton(QStringLiteral("Dowolne daty"), GroupBox_daty);
    RadioButton_dowolne->setChecked(true);
    // Makes one step button. It starts disabled because free dates are chosen at first, and
    // ClickFocus keeps it out of the Tab order. The pairs differ only in name and place: each
    // sends -1 or 1 to KrokClick, and the mode of m_zakres supplies the unit.
    auto krok = [this](const char *nazwa, const char *tekst, int k) {
        QPushButton *b = przycisk(QLatin1String(tekst), GroupBox_daty);
        b->setObjectName(QLatin1String(nazwa));
        b->setEnabled(false);
        b->setFocusPolicy(Qt::ClickFocus);
        connect(b, &QPushButton::clicked, this, [this, k] { KrokClick(k); });
        return b;
    };
    Button_dm = krok("Button_dm", "-", -1);
    Button_dp = krok("Button_dp", "+", 1);
    Button_mm = krok("Button_mm", "-", -1);
    Button_mp = krok("Button_mp", "+", 1);
    Button_rm = krok("Button_rm", "-", -1);
    Button_rp = krok("Button_rp", "+", 1);
    Button_ok = przycisk(QStringLiteral("OK [PgDn]"));
    Button_anuluj = przycisk(QStringLiteral("Anuluj [Esc]"));

    auto *gg = new QGridLayout(GroupBox_daty);
    const std::pair<QRadioButton *, std::pair<QPushButton *, QPushButton *>> wiersze[] = {
        {RadioButton_dzis, {Button_dm, Button_dp}},
        {RadioButton_mcdodzis, {Button_mm, Button_mp}},
        {RadioButton_br, {Button_rm, Button_rp}},
    };
    int r = 0;
    for (const auto &[radio, przyciski] : wiersze) {
        gg->addWidget(radio, r, 0);
        gg->addWidget(przyciski.first, r, 1);
        gg->addWidget(przyciski.second, r, 2);
        ++r;
    }
    gg->addWidget(RadioButton_dowolne, r, 0, 1, 3);
    auto *g = new QGridLayout(this);
    g->addWidget(Label_od, 0, 0);
    g->addWidget(DateEdit_od, 0, 1);
    g->addWidget(Label_do, 1, 0);
    g->addWidget(DateEdit_do, 1, 1);
    g->addWidget(GroupBox_daty, 2, 0, 1, 2);
    g->addWidget(Button_ok, 3, 0);
    g->addWidget(Button_anuluj, 3, 1);

    // clicked comes only for the button the user chose, whereas toggled would also come for the
    // one being switched off.
    connect(RadioButton_dzis, &QRadioButton::clicked, this, [this] { RadioClick(ZakresDat::Tryb::Dzien); });
    connect(RadioButton_mcdodzis, &QRadioButton::clicked, this, [this] { RadioClick(ZakresDat::Tryb::Miesiac); });
    connect(RadioButton_br, &QRadioButton::clicked, this, [this] { RadioClick(ZakresDat::Tryb::Rok); });
    connect(RadioButton_dowolne, &QRadioButton::clicked, this, [this] { RadioClick(ZakresDat::Tryb::Dowolne); });
    // Comes on Enter and on loss of focus, not on each keystroke, so a half-typed date is not
    // reordered.
    connect(DateEdit_od, &QDateEdit::editingFinished, this, &TForm_dwiedaty::DateEdit_odExit);
    connect(DateEdit_do, &QDateEdit::editingFinished, this, &TForm_dwiedaty::DateEdit_doExit);
    connect(Button_ok, &QPushButton::clicked, this, &TForm_dwiedaty::Button_okClick);
    connect(Button_anuluj, &QPushButton::clicked, this, &TForm_dwiedaty::Button_anulujClick);
    pokaz();
}

void TForm_dwiedaty::pokaz()
{
    // setDate does not raise editingFinished, so writing the fields here does not call the exit
    // handlers again.
    DateEdit_od->setDate(m_zakres.od());
    DateEdit_do->setDate(m_zakres.do_());
}

void TForm_dwiedaty::RadioClick(ZakresDat::Tryb t)
{
    // Typed dates are taken over before the mode changes, because the new range is worked out from
    // them: 10.01.2024 to 15.02.2024 in month mode becomes 1 to 29 February 2024.
    m_zakres.ustawOd(DateEdit_od->date());
    m_zakres.ustawDo(DateEdit_do->date());
    m_zakres.ustawTryb(t);
    pokaz();
    const bool dowolne = t == ZakresDat::Tryb::Dowolne;
    for (auto *e : {DateEdit_od, DateEdit_do}) {
        // In the day, month and year modes the fields only display the range, and the green
        // background shows that they cannot be typed in.
        e->setReadOnly(!dowolne);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, dowolne ? palette().color(QPalette::Base) : qkolor(clMoneyGreen));
        e->setPalette(p);
    }
    // At most one pair is enabled, and none for free dates; the plus and minus keys in FormKeyDown
    // depend on this.
    Button_dm->setEnabled(t == ZakresDat::Tryb::Dzien);
    Button_dp->setEnabled(t == ZakresDat::Tryb::Dzien);
    Button_mm->setEnabled(t == ZakresDat::Tryb::Miesiac);
    Button_mp->setEnabled(t == ZakresDat::Tryb::Miesiac);
    Button_rm->setEnabled(t == ZakresDat::Tryb::Rok);
    Button_rp->setEnabled(t == ZakresDat::Tryb::Rok);
    if (dowolne)
        DateEdit_od->setFocus();
}

void TForm_dwiedaty::KrokClick(int krok)
{
    // The fields need not be read first, as they are read-only in the modes that allow a step. In
    // month mode a step of 1 turns February 2024 into 1 to 31 March.
    m_zakres.przesun(krok);
    pokaz();
}

void TForm_dwiedaty::DateEdit_odExit()
{
    m_zakres.ustawOd(DateEdit_od->date());
    m_zakres.ustawDo(DateEdit_do->date());
    // The date just left wins: a start of 1 March against an end of 31 January moves the end to 1
    // March.
    m_zakres.opuszczonoOd();
    pokaz();
}

void TForm_dwiedaty::DateEdit_doExit()
{
    m_zakres.ustawOd(DateEdit_od->date());
    m_zakres.ustawDo(DateEdit_do->date());
    // The mirror case: an end of 1 February against a start of 1 March moves the start to 1
    // February.
    m_zakres.opuszczonoDo();
    pokaz();
}

void TForm_dwiedaty::Button_okClick()
{
    // Reads the fields once more, since PgDn can arrive while the focus is still in one of them.
    m_zakres.ustawOd(DateEdit_od->date());
    m_zakres.ustawDo(DateEdit_do->date());
    zamknij(QDialog::Accepted);
}

void TForm_dwiedaty::Button_anulujClick()
{
    zamknij(QDialog::Rejected);
}

bool TForm_dwiedaty::FormKeyDown(QKeyEvent *e)
{
    const int key = e->key();
    if (key == Qt::Key_PageDown) {
        Button_okClick();
        return true;
    }
    if (key == Qt::Key_Escape) {
        Button_anulujClick();
        return true;
    }
    if (key == Qt::Key_Minus || key == Qt::Key_Plus) {
        // Only the pair of the current mode is enabled.
        const bool minus = key == Qt::Key_Minus;
        // All three pairs are pressed in turn, so the mode need not be looked up. The key is used
        // up even with free dates, so it does not reach the date fields.
        nacisnij(minus ? Button_dm : Button_dp);
        nacisnij(minus ? Button_mm : Button_mp);
        nacisnij(minus ? Button_rm : Button_rp);
        return true;
    }
    QWidget *f = focusWidget();
    // The parent test catches the line edit inside a date field. Radio buttons count here too, in
    // spite of the variable's name, so Enter and Up move through them as well.
    const bool poleDaty = f && (f == DateEdit_od || f == DateEdit_do || f->parentWidget() == DateEdit_od
                                || f->parentWidget() == DateEdit_do || qobject_cast<QRadioButton *>(f));
    if (poleDaty && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        focusNextChild();
        return true;
    }
    // Up goes back one field here instead of raising the date.
    if (poleDaty && key == Qt::Key_Up) {
        focusPreviousChild();
        return true;
    }
    return false;
}

// od and do_ carry the starting range in and the chosen one out; after a cancel they keep their
// values.
bool podaj_zakres_dat(QWidget *owner, QDate &od, QDate &do_)
{
    TForm_dwiedaty f(owner, od, do_);
    if (f.exec() != QDialog::Accepted)
        return false;
    od = f.zakres().od();
    do_ = f.zakres().do_();
    return true;
}

} // namespace vimo::dialogi
