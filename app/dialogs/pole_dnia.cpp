#include "pole_dnia.h"

#include <tdm.h>

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTimer>

namespace vimo::dialogi {

namespace {

QString zakres(const QSpinBox *s)
{
    return QStringLiteral("Dzień spoza zakresu od %1 do %2").arg(s->minimum()).arg(s->maximum());
}

class StrozDnia : public QObject
{
public:
    explicit StrozDnia(QSpinBox *s) : QObject(s), m_s(s) {}

    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        if (obj != m_s || m_s->isReadOnly())
            return false;
        if (ev->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(ev);
            if (k->text().size() != 1 || !k->text().at(0).isDigit()
                || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                return false;
            const QLineEdit *e = m_s->findChild<QLineEdit *>();
            if (!e)
                return false;
            QString t = e->text();
            if (e->hasSelectedText())
                t.replace(e->selectionStart(), e->selectedText().size(), k->text());
            else
                t.insert(e->cursorPosition(), k->text());
            bool liczba = false;
            const int dzien = t.trimmed().toInt(&liczba);
            if (!liczba || dzien <= m_s->maximum())
                return false;
            dm().pokaz_info(m_s, QStringLiteral("Uwaga"), zakres(m_s), t.trimmed(), clYellow, clBlack);
            return true;
        }
        if (ev->type() == QEvent::FocusOut) {
            const QLineEdit *e = m_s->findChild<QLineEdit *>();
            bool liczba = false;
            const int dzien = e ? e->text().trimmed().toInt(&liczba) : 0;
            if (liczba && dzien < m_s->minimum()) {
                // the box then puts its value back; the message comes once
                // the focus has settled
                QTimer::singleShot(0, qApp, [s = QPointer<QSpinBox>(m_s), t = e->text().trimmed()] {
                    if (s)
                        dm().pokaz_info(s->window(), QStringLiteral("Uwaga"), zakres(s), t, clYellow, clBlack);
                });
            }
        }
        return false;
    }

private:
    QSpinBox *m_s;
};

} // namespace

void pilnujDnia(QSpinBox *dzien)
{
    dzien->installEventFilter(new StrozDnia(dzien));
}

} // namespace vimo::dialogi
