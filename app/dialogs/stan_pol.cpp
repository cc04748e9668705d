#include "stan_pol.h"

#include "tdm.h"

#include <przyjecie_pol.h>

#include <QApplication>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QWidget>

namespace vimo::dialogi {

QStringList stanPol(const QWidget *forma)
{
    QStringList s;
    if (!forma)
        return s;
    for (const QWidget *w : forma->findChildren<const QWidget *>()) {
        if (const auto *e = qobject_cast<const QLineEdit *>(w)) {
            // a box's own line edit is read through its box; one the
            // bookkeeper cannot type in shows what is kept elsewhere
            if (!e->isReadOnly() && !qobject_cast<const QAbstractSpinBox *>(e->parent())
                && !qobject_cast<const QComboBox *>(e->parent()))
                s << e->text();
        } else if (const auto *m = qobject_cast<const QPlainTextEdit *>(w)) {
            if (!m->isReadOnly())
                s << m->toPlainText();
        } else if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)) {
            s << (static_cast<const QAbstractButton *>(w)->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        } else if (const auto *c = qobject_cast<const QComboBox *>(w)) {
            s << c->currentText();
        } else if (const auto *b = qobject_cast<const QAbstractSpinBox *>(w)) {
            s << b->text();
        }
    }
    return s;
}

int zapytajOZmiany()
{
    // the form asked about: its fields are read by the save "Tak" runs
    const QWidget *fokus = QApplication::focusWidget();
    const QPointer<QWidget> forma = fokus ? fokus->window() : QApplication::activeWindow();
    const int odp = dm().taknieesc(QStringLiteral("Podejmij decyzję"), QStringLiteral("Zapisać zmiany?"), 1);
    // A date or a number typed that the form's field has not taken (a day
    // no month has) is no value to save: the form stays, the field with
    // the focus and its reason.
    if (odp == 1 && forma && !odmowa::przyjmijPola(forma))
        return 4;
    return odp;
}

bool zamknacBezZmian(const QWidget *forma, const QStringList &naWejsciu, const std::function<void()> &zapisz)
{
    return zamknacBezZmian(naWejsciu.isEmpty() ? naWejsciu : stanPol(forma), naWejsciu, zapisz);
}

bool zamknacBezZmian(const QStringList &teraz, const QStringList &naWejsciu, const std::function<void()> &zapisz)
{
    if (naWejsciu.isEmpty() || teraz == naWejsciu)
        return true;
    switch (zapytajOZmiany()) {
    case 1:
        zapisz();
        return false;
    case 2:
        return true;
    default:
        return false;
    }
}

} // namespace vimo::dialogi
