#include "pole_dnia.h"

#include <odmowa_pola.h>
#include <pole_daty_czesciami.h>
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
    return dzienSpozaZakresu(s->minimum(), s->maximum());
}

class StrozDnia : public QObject
{
public:
    explicit StrozDnia(QSpinBox *s) : QObject(s), m_s(s) {}

    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        if (obj != m_s || m_s->isReadOnly())
            return false;
        if (ev->type() == QEvent::FocusIn || ev->type() == QEvent::FocusOut)
            m_pisze = false;
        if (ev->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(ev);
            const QLineEdit *e = m_s->findChild<QLineEdit *>();
            const bool cyfra = k->text().size() == 1 && k->text().at(0).isDigit()
                               && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
            const bool kasuje = k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete;
            // The typing begins at its first digit or deletion (a digit over
            // the whole text begins it anew); any other key ends it.
            const bool modyfikator = k->key() == Qt::Key_Shift || k->key() == Qt::Key_Control
                                     || k->key() == Qt::Key_Alt || k->key() == Qt::Key_Meta;
            if ((!(cyfra || kasuje) && !modyfikator) || (cyfra && e && e->selectedText().size() == e->text().size()))
                m_pisze = false;
            if ((cyfra || kasuje) && !m_pisze) {
                m_przed = m_s->value();
                m_pisze = true;
            }
            if (!cyfra || !e)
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
            // The box follows each digit, so the "3" of a refused "31" would
            // stay as a day nobody typed, and the dates that follow the day
            // with it. The day of before the typing comes back before the
            // message takes the focus, so that leaving leaves nothing changed.
            m_s->setValue(m_przed);
            m_s->selectAll();
            m_pisze = false;
            QPointer<QSpinBox> s(m_s);
            if (odrzucCzescDaty(m_s, zakres(m_s), t.trimmed()) && s->isVisible() && s->isEnabled())
                s->selectAll();
            return true;
        }
        if (ev->type() == QEvent::FocusOut) {
            const QLineEdit *e = m_s->findChild<QLineEdit *>();
            bool liczba = false;
            const int dzien = e ? e->text().trimmed().toInt(&liczba) : 0;
            if (liczba && dzien < m_s->minimum()) {
                // the box then puts its value back; the message comes once
                // the focus has settled, and the focus comes back after it
                // for the day to be typed again, as after any refusal
                QTimer::singleShot(0, qApp, [s = QPointer<QSpinBox>(m_s), t = e->text().trimmed()] {
                    if (!s)
                        return;
                    dm().pokaz_info(s->window(), QStringLiteral("Uwaga"), zakres(s), t, clYellow, clBlack);
                    if (daty::wrocDoPola(QPointer<QWidget>(s.data())) && s->isVisible() && s->isEnabled())
                        s->selectAll();
                });
            }
        }
        return false;
    }

private:
    QSpinBox *m_s;
    int m_przed = 0;      // the day before the typing
    bool m_pisze = false; // a typing is under way
};

} // namespace

void pilnujDnia(QSpinBox *dzien)
{
    kwoty::klawiszeWlasne(dzien);
    dzien->installEventFilter(new StrozDnia(dzien));
}

QString miesiacIRok(int mc, int rok)
{
    return QStringLiteral(".%1.%2").arg(mc, 2, 10, QLatin1Char('0')).arg(rok, 4, 10, QLatin1Char('0'));
}

QString dzienSpozaZakresu(int od, int do_)
{
    return daty::dzienSpozaZakresu(od, do_);
}

bool odrzucCzescDaty(QWidget *pole, const QString &powod, const QString &wpisane)
{
    const QPointer<QWidget> p(pole);
    dm().pokaz_info(pole, QStringLiteral("Uwaga"), powod, wpisane, clYellow, clBlack);
    return daty::wrocDoPola(p);
}

} // namespace vimo::dialogi
