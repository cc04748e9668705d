#include "tform_jpk_dialogi.h"

#include <tdm.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using vimo::dialogi::VDialog;

namespace vimo::jpk {

TForm_JPK_wer::TForm_JPK_wer(QWidget *owner) : VDialog(owner)
{
    setWindowTitle(QStringLiteral("Wersja pliku JPK"));
    auto *l = new QVBoxLayout(this);
    GB_VAT = new QGroupBox(QStringLiteral(" JPK_VAT "), this);
    auto *g = new QGridLayout(GB_VAT);
    RB_VAT_2 = new QRadioButton(QStringLiteral("wersja 2"), GB_VAT);
    RB_VAT_3 = new QRadioButton(QStringLiteral("wersja 3"), GB_VAT);
    CB_VAT_2 = new QComboBox(GB_VAT);
    CB_VAT_2->addItems({QStringLiteral("Złożenie (1)"), QStringLiteral("Korekta (2)")});
    CB_VAT_3 = new QComboBox(GB_VAT);
    CB_VAT_3->addItem(QStringLiteral("Złożenie (0)"));
    for (int n = 1; n <= 19; ++n)
        CB_VAT_3->addItem(QStringLiteral("Korekta ") + QString::number(n));
    g->addWidget(RB_VAT_2, 0, 0);
    g->addWidget(CB_VAT_2, 0, 1);
    g->addWidget(RB_VAT_3, 1, 0);
    g->addWidget(CB_VAT_3, 1, 1);
    GB_VAT->hide();
    l->addWidget(GB_VAT);
    auto *p = new QHBoxLayout;
    Button_OK = przycisk(QStringLiteral("OK [Enter][PgDn]"), this);
    Button_esc = przycisk(QStringLiteral("Anuluj [Esc]"), this);
    p->addWidget(Button_OK);
    p->addWidget(Button_esc);
    l->addLayout(p);
    auto wybor = [this] {
        CB_VAT_2->setEnabled(RB_VAT_2->isChecked());
        CB_VAT_3->setEnabled(RB_VAT_3->isChecked());
    };
    connect(RB_VAT_2, &QRadioButton::toggled, this, wybor);
    connect(RB_VAT_3, &QRadioButton::toggled, this, wybor);
    connect(Button_OK, &QPushButton::clicked, this, &TForm_JPK_wer::Button_OKClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_JPK_wer::Button_escClick);
}

void TForm_JPK_wer::showEvent(QShowEvent *e)
{
    VDialog::showEvent(e);
    if (!GB_VAT->isVisibleTo(this))
        return;
    (versja == 2 ? RB_VAT_2 : RB_VAT_3)->setChecked(true);
    CB_VAT_2->setEnabled(versja == 2);
    CB_VAT_3->setEnabled(versja != 2);
}

void TForm_JPK_wer::Button_OKClick()
{
    if (RB_VAT_2->isChecked()) {
        versja = 2;
        nrdekl = CB_VAT_2->currentIndex();
    } else {
        versja = 3;
        nrdekl = CB_VAT_3->currentIndex();
    }
    zamknij(1);
}

void TForm_JPK_wer::Button_escClick()
{
    versja = -1;
    zamknij(0);
}

bool TForm_JPK_wer::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape: return nacisnij(Button_esc);
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageDown: return nacisnij(Button_OK);
    default: return false;
    }
}

TForm_stru_jpk::TForm_stru_jpk(QWidget *owner, db::Connection &f, int rok) : VDialog(owner), m_f(f), m_rok(rok)
{
    setWindowTitle(QStringLiteral("Struktra sprzedaży dla celów JPK-VAT"));
    auto *l = new QGridLayout(this);
    l->addWidget(new QLabel(QStringLiteral("W przypadku wystąpienia w rejestrze kwoty VATu naliczonego\r\nzwiązanego ze "
                                           "sprzedażą opodatkowaną i zwolnioną,\r\nproporcja użyta do określenia VATu "
                                           "do odliczenia będzie wynosić:"),
                            this),
                 0, 0);
    VE_proc = new QSpinBox(this);
    VE_proc->setRange(0, 100);
    VE_proc->setValue(100);
    QFont b = VE_proc->font();
    b.setBold(true);
    VE_proc->setFont(b);
    l->addWidget(VE_proc, 0, 1);
    l->addWidget(new QLabel(QStringLiteral("%"), this), 0, 2);
    l->addWidget(new QLabel(QStringLiteral("Proporcja wyliczona w oparciu o dane z poprzedniego roku:"), this), 1, 0);
    Label_p1 = new QLabel(this);
    l->addWidget(Label_p1, 1, 1);
    Label_komunikat_1 = new QLabel(this);
    Label_komunikat_1->hide();
    l->addWidget(Label_komunikat_1, 2, 0, 1, 3);
    l->addWidget(new QLabel(QStringLiteral("Proporcja wg deklaracji VAT-7:"), this), 3, 0);
    Label_p2 = new QLabel(this);
    l->addWidget(Label_p2, 3, 1);
    Label_komunikat_2 = new QLabel(this);
    Label_komunikat_2->hide();
    l->addWidget(Label_komunikat_2, 4, 0, 1, 3);
    CB_netto = new QCheckBox(QStringLiteral("Proporcja bdzie dotyczy również kwoty netto"), this);
    CB_netto->setChecked(true);
    l->addWidget(CB_netto, 5, 0, 1, 3);
    Button_OK = przycisk(QStringLiteral("OK"), this);
    l->addWidget(Button_OK, 6, 1);
    connect(Button_OK, &QPushButton::clicked, this, &TForm_stru_jpk::Button_OKClick);
}

bool TForm_stru_jpk::ustal_proporcje()
{
    setEnabled(false);
    const refekt s = Tdm::get_strukture(m_f, m_rok);
    setEnabled(true);
    std::optional<int> z1, z2;
    if (s.ok) {
        z1 = s.id;
        Label_p1->setText(QString::number(s.id));
    } else {
        Label_p1->setText(QStringLiteral("?"));
        Label_komunikat_1->setText((s.text.startsWith(u'[') ? QStringLiteral("BŁĄD: ") : QStringLiteral("Komunikat: "))
                                   + s.text + QStringLiteral("\nUstalenie struktury niemożliwe"));
        Label_komunikat_1->show();
    }
    if (idv7 <= 0) {
        Label_p2->setText(QStringLiteral("?"));
        Label_komunikat_2->setText(QStringLiteral("Komunikat: Brak deklaracji VAT-7\rdla pobrania danych"));
        Label_komunikat_2->show();
    } else if (const refekt v = Tdm::get_v7_numvalue(m_f, idv7, QStringLiteral("proc")); v.ok) {
        z2 = v.id;
        Label_p2->setText(QString::number(v.id));
    } else {
        Label_p2->setText(QStringLiteral("?"));
        Label_komunikat_2->setText(QStringLiteral("BŁĄD: nie udało się pobrać wartości z deklaracji VAT-7"));
        Label_komunikat_2->show();
    }
    VE_proc->setValue(z2 ? *z2 : z1 ? *z1 : 100);
    return z1 || z2;
}

void TForm_stru_jpk::showEvent(QShowEvent *e)
{
    VDialog::showEvent(e);
    if (m_pokazany)
        return;
    m_pokazany = true;
    if (ustal_proporcje())
        Button_OK->setFocus();
    else
        VE_proc->setFocus();
}

void TForm_stru_jpk::Button_OKClick()
{
    procent = VE_proc->value();
    zamknij(1);
}

} // namespace vimo::jpk
