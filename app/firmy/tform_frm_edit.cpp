#include "tform_frm_edit.h"

#include <stan_pol.h>
#include <tdm.h>

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace vimo::firmy {

namespace {

// The widths of firmy_qx.nazwa and firmy_qx.nip: a longer text would fail
// the write after the user has typed it.
constexpr int kDlugoscNazwy = 40;
constexpr int kDlugoscNip = 15;

} // namespace

TForm_frm_edit::TForm_frm_edit(QWidget *owner)
    : dialogi::VDialog(owner)
{
    setObjectName(QStringLiteral("Form_frm_edit"));
    setWindowTitle(QStringLiteral("Firmy - edycja"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAutoFillBackground(true);

    Label_tytul = new QLabel(this);
    Label_tytul->setObjectName(QStringLiteral("Label_tytul"));
    QFont f = Label_tytul->font();
    f.setBold(true);
    Label_tytul->setFont(f);
    Edit_nazwa = new QLineEdit(this);
    Edit_nazwa->setObjectName(QStringLiteral("Edit_nazwa"));
    Edit_nazwa->setMaxLength(kDlugoscNazwy);
    Edit_nazwa->setMinimumWidth(Edit_nazwa->fontMetrics().averageCharWidth() * (kDlugoscNazwy + 4));
    Edit_NIP = new QLineEdit(this);
    Edit_NIP->setObjectName(QStringLiteral("Edit_NIP"));
    Edit_NIP->setMaxLength(kDlugoscNip);
    // Digits with the dashes and spaces they are written with; any other
    // key is refused with its reason by the programs' rule of keys.
    Edit_NIP->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 -]*")), Edit_NIP));
    CB_aktywna = new QCheckBox(QStringLiteral("Firma aktywna"), this);
    CB_aktywna->setObjectName(QStringLiteral("CB_aktywna"));
    Button_ok = przycisk(QStringLiteral("Zapisz [PgDn]"));
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_esc = przycisk(QStringLiteral("Anuluj [Esc]"));
    Button_esc->setObjectName(QStringLiteral("Button_esc"));

    auto *v = new QVBoxLayout(this);
    v->addWidget(Label_tytul);
    auto *pola = new QFormLayout;
    pola->addRow(QStringLiteral("Nazwa firmy"), Edit_nazwa);
    pola->addRow(QStringLiteral("NIP"), Edit_NIP);
    pola->addRow(QString(), CB_aktywna);
    v->addLayout(pola);
    auto *h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(Button_ok);
    h->addWidget(Button_esc);
    v->addLayout(h);

    connect(Button_ok, &QPushButton::clicked, this, &TForm_frm_edit::Button_okClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_frm_edit::Button_escClick);
}

void TForm_frm_edit::showEvent(QShowEvent *e)
{
    dialogi::VDialog::showEvent(e);
    CB_aktywna->setVisible(pokaz_CB);
    Edit_nazwa->setFocus(Qt::OtherFocusReason);
}

void TForm_frm_edit::Button_okClick()
{
    // A firm without a name could not be told apart in the list or the
    // firm panel; the dialog stays open so that nothing typed is lost.
    if (Edit_nazwa->text().trimmed().isEmpty()) {
        dm().pokaz_info(this, QStringLiteral("UWAGA"), QStringLiteral("Nazwa firmy nie może być pusta"), QString(),
                        clYellow, clBlack);
        Edit_nazwa->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The firm's database keeps its name in Windows-1250: a character it
    // cannot hold is refused here, while what was typed is still there.
    if (const auto c = Tdm::znakSpozaCp1250(Edit_nazwa->text())) {
        dm().pokaz_info(this, QStringLiteral("UWAGA"),
                        QStringLiteral("Nazwa firmy zawiera znak spoza strony kodowej Windows-1250: \"")
                            + QString::fromUcs4(&*c, 1) + u'"',
                        QString(), clYellow, clBlack);
        Edit_nazwa->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (const QString p = Tdm::powod_nip(Edit_NIP->text()); !p.isEmpty()) {
        dm().pokaz_info(this, QStringLiteral("UWAGA"), p, QString(), clYellow, clBlack);
        Edit_NIP->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A firm the list could not write keeps the dialog with what was typed;
    // the save has said why.
    if (zapisz && !zapisz())
        return;
    ico = 1;
    zamknij(1);
}

void TForm_frm_edit::pierwszePokazanie()
{
    VDialog::pierwszePokazanie();
    m_naWejsciu = dialogi::stanPol(this);
}

void TForm_frm_edit::Button_escClick()
{
    if (!dialogi::zamknacBezZmian(this, m_naWejsciu, [this] { Button_okClick(); }))
        return;
    ico = 0;
    zamknij(0);
}

bool TForm_frm_edit::FormKeyDown(QKeyEvent *e)
{
    const auto mod = e->modifiers() & ~Qt::KeypadModifier;
    if (mod != Qt::NoModifier)
        return false;
    switch (e->key()) {
    case Qt::Key_PageDown:
        nacisnij(Button_ok);
        return true;
    case Qt::Key_Escape:
        nacisnij(Button_esc);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter in an edit moves on, as the program's entry forms do.
        if (qobject_cast<QLineEdit *>(focusWidget()))
            focusNextChild();
        return true;
    default:
        return false;
    }
}

} // namespace vimo::firmy
