/*
 * Lets the user choose the edition of the installation and type the accounting office's name and
 * NIP. The fields open from the globals wariant_programu and dane_biura, but the form writes
 * nothing back itself: OK checks the NIP and then runs the caller's zapis. zapisz_dane_biura is
 * the step here that updates those globals and the stored settings. Keyboard and mouse meet in the
 * two buttons, so Enter and Esc follow the same path as a click.
 */
#include "tform_biuro.h"

#include "tdm.h"

#include <stan_pol.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vimo::rama {

TForm_biuro::TForm_biuro(QWidget *owner)
    : dialogi::VDialog(owner)
{
    setObjectName(QStringLiteral("Form_biuro"));
    setWindowTitle(QStringLiteral("Biuro"));
    auto *l = new QGridLayout(this);
    CB_biuro = new QCheckBox(QStringLiteral("Wersja dla biura rachunkowego"), this);
    // Only 2 ticks the box; with any other value it opens clear, and zapisz_dane_biura called with
    // a clear box stores 1.
    CB_biuro->setChecked(wariant_programu == 2);
    Edit_nazwa = new QLineEdit(dane_biura.nazwa, this);
    Edit_nip = new QLineEdit(dane_biura.nip, this);
    Button_OK = przycisk(QStringLiteral("OK [Enter]"));
    Button_esc = przycisk(QStringLiteral("Anuluj [Esc]"));
    l->addWidget(CB_biuro, 0, 0, 1, 2);
    l->addWidget(new QLabel(QStringLiteral("Nazwa biura:"), this), 1, 0);
    l->addWidget(Edit_nazwa, 1, 1);
    l->addWidget(new QLabel(QStringLiteral("NIP biura:"), this), 2, 0);
    l->addWidget(Edit_nip, 2, 1);
    auto *przyciski = new QHBoxLayout;
    przyciski->addStretch();
    przyciski->addWidget(Button_OK);
    przyciski->addWidget(Button_esc);
    l->addLayout(przyciski, 3, 0, 1, 2);
    resize(480, height());
    connect(Button_OK, &QPushButton::clicked, this, &TForm_biuro::przyjmij);
    connect(Button_esc, &QPushButton::clicked, this, [this] {
        // "Tak" is OK: saved before the form closes.
        if (dialogi::zamknacBezZmian(this, m_naWejsciu, [this] { przyjmij(); }))
            zamknij(QDialog::Rejected);
    });
}

void TForm_biuro::przyjmij()
{
    // The office's NIP goes onto every printout made in the office and names
    // the user at the NIP lookups: checked as the firm's own is.
    if (const QString p = Tdm::powod_nip(Edit_nip->text()); !p.isEmpty()) {
        dm().pokaz_info(this, QStringLiteral("UWAGA"), p, QString(), clYellow, clBlack);
        Edit_nip->setFocus(Qt::OtherFocusReason);
        return;
    }
    // An unset zapis counts as success: the form then closes as accepted without having saved
    // anything.
    if (zapis && !zapis())
        return;
    zamknij(QDialog::Accepted);
}

void TForm_biuro::pierwszePokazanie()
{
    VDialog::pierwszePokazanie();
    // Taken at the first show and not in the constructor, so that values a caller puts in the
    // fields in between belong to the starting state and do not count as a change.
    m_naWejsciu = dialogi::stanPol(this);
}

bool TForm_biuro::FormKeyDown(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return nacisnij(Button_OK);
    if (e->key() == Qt::Key_Escape)
        return nacisnij(Button_esc);
    return false;
}

bool zapisz_dane_biura(Tdm &dm, bool biuro, const QString &nazwa, const QString &nip)
{
    wariant_programu = biuro ? 2 : 1;
    dane_biura.nazwa = nazwa.trimmed();
    // kept as its digits, as the firm's own NIP is
    dane_biura.nip = Tdm::stringcyfrowy(nip);
    bool ok = dm.konfiguracja_pisz(QStringLiteral("program"), QStringLiteral("wariant"),
                                   QString::number(wariant_programu));
    // The write stands before "&& ok" so that it runs even after an earlier one failed; with the
    // operands swapped, a failed first write would skip the other two.
    ok = dm.konfiguracja_pisz(QStringLiteral("biuro"), QStringLiteral("nazwa"), dane_biura.nazwa) && ok;
    ok = dm.konfiguracja_pisz(QStringLiteral("biuro"), QStringLiteral("nip"), dane_biura.nip) && ok;
    return ok;
}

} // namespace vimo::rama
