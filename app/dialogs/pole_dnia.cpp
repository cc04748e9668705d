#include "pole_dnia.h"

#include <kwota_pola.h>
#include <nota_odmowy.h>
#include <odmowa_pola.h>
#include <pole_daty_czesciami.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTimer>

namespace vimo::dialogi {

namespace {

// Why a number of the box cannot stand: the day's own words, or the rule
// of keys' for any other number.
using PowodZakresu = QString (*)(int od, int do_);

QString liczbaSpozaZakresu(int od, int do_)
{
    return QStringLiteral("Liczba spoza zakresu od %1 do %2").arg(od).arg(do_);
}

// A key on which a window acts with the day the box holds (saves, moves
// on): Enter, PgDn, a function key, Ctrl or Alt with a key. The box's own
// editing keys are none of them.
bool kluczOkna(const QKeyEvent *e)
{
    for (const auto wlasny : {QKeySequence::Paste, QKeySequence::SelectAll, QKeySequence::Cut, QKeySequence::Copy,
                              QKeySequence::Undo, QKeySequence::Redo})
        if (e->matches(wlasny))
            return false;
    const int k = e->key();
    if (k == Qt::Key_Shift || k == Qt::Key_Control || k == Qt::Key_Alt || k == Qt::Key_Meta || k == Qt::Key_AltGr)
        return false;
    return k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_PageDown || k == Qt::Key_PageUp
           || (k >= Qt::Key_F1 && k <= Qt::Key_F35) || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// Takes the click of a button whose press took the focus from a day that
// cannot stand: the focus goes back to the day, and the button (a save)
// does not act on the day the box held before it was emptied.
class ZjadaczKlikniecia : public QObject
{
public:
    explicit ZjadaczKlikniecia(QWidget *przycisk) : QObject(przycisk)
    {
        przycisk->installEventFilter(this);
        // the press comes right after the focus moved; a focus moved without
        // one leaves nothing behind
        QTimer::singleShot(0, this, [this] {
            if (!m_wcisniety)
                deleteLater();
        });
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            m_wcisniety = true;
            return true;
        case QEvent::MouseButtonRelease:
            deleteLater();
            return m_wcisniety;
        default:
            return false;
        }
    }

private:
    bool m_wcisniety = false;
};

class StrozDnia : public QObject
{
public:
    StrozDnia(QSpinBox *s, PowodZakresu powod) : QObject(s), m_s(s), m_powod(powod) {}

    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        if (obj != m_s || m_s->isReadOnly() || !m_s->isEnabled())
            return false;
        const QLineEdit *e = m_s->findChild<QLineEdit *>();
        if (!e)
            return false;
        switch (ev->type()) {
        case QEvent::KeyPress:
            return klawisz(e, static_cast<QKeyEvent *>(ev));
        case QEvent::ShortcutOverride: {
            auto *k = static_cast<QKeyEvent *>(ev);
            if (!kluczOkna(k) || !odrzucPozostawiony())
                return false;
            odmowa::zjedzNacisniecie(k->key());
            k->accept();
            return true;
        }
        case QEvent::FocusOut:
            return opuszczony(static_cast<QFocusEvent *>(ev));
        default:
            return false;
        }
    }

private:
    QString zakres(const QSpinBox *s) const { return m_powod(s->minimum(), s->maximum()); }

    // The day shown reads as a day of the box.
    bool stoi() const
    {
        bool liczba = false;
        const int dzien = m_s->cleanText().toInt(&liczba);
        return liczba && dzien >= m_s->minimum() && dzien <= m_s->maximum();
    }

    // A day left that cannot stand (empty, below the box's first) is said
    // beside the box, the text as typed; true when it was.
    bool odrzucPozostawiony()
    {
        if (stoi())
            return false;
        odmowa::pokazOdmowe(m_s, zakres(m_s), m_s->cleanText());
        return true;
    }

    // Why `t`, what a key or a paste would make of the text, is refused;
    // empty when the box takes it.
    QString powod(QString t) const
    {
        const QString d = t.trimmed();
        bool liczba = false;
        const int dzien = d.toInt(&liczba);
        if (liczba && dzien > m_s->maximum())
            return zakres(m_s);
        int poz = 0;
        if (static_cast<const QAbstractSpinBox *>(m_s)->validate(t, poz) != QValidator::Invalid)
            return {};
        for (const QChar c : d)
            if (!c.isDigit())
                return kwoty::komunikatZnaku(c);
        return zakres(m_s);
    }

    bool klawisz(const QLineEdit *e, QKeyEvent *k)
    {
        // Leaving by Tab with a day that cannot stand: the focus stays for
        // it to be put right.
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
            && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return odrzucPozostawiony();
        QString wstaw;
        if (k->matches(QKeySequence::Paste))
            wstaw = QGuiApplication::clipboard()->text();
        else if (k->text().size() == 1 && k->text().at(0).isPrint()
                 && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            wstaw = k->text();
        else
            return false;
        QString t = e->text();
        if (e->hasSelectedText())
            t.replace(e->selectionStart(), e->selectedText().size(), wstaw);
        else
            t.insert(e->cursorPosition(), wstaw);
        const QString p = powod(t);
        if (p.isEmpty())
            return false;
        // The box would drop it without a word. Refused, it leaves the text
        // and the cursor as they were, and the keys after it land where
        // they are typed: "3", a refused "4", then "0" is the 30th.
        odmowa::pokazOdmowe(m_s, p, t.trimmed());
        k->accept();
        return true;
    }

    bool opuszczony(const QFocusEvent *f)
    {
        // a menu over the box ends nothing; a window closing or closed takes
        // the box's own putting back
        if (f->reason() == Qt::PopupFocusReason || stoi() || !m_s->isVisible() || !m_s->window()->isVisible())
            return false;
        // another window made active: the box keeps the text and has the
        // focus again with its window
        if (f->reason() == Qt::ActiveWindowFocusReason)
            return true;
        // a button pressed does nothing: its click comes after the focus
        // is back
        if (f->reason() == Qt::MouseFocusReason)
            if (auto *b = qobject_cast<QAbstractButton *>(QApplication::focusWidget()); b && b->window() == m_s->window())
                new ZjadaczKlikniecia(b);
        // Left for another field (a click): the box would put its value
        // back over what was typed without a word. It keeps the text; once
        // the focus has settled it has it back, with the reason beside it.
        QTimer::singleShot(0, m_s, [s = QPointer<QSpinBox>(m_s), powod = m_powod] {
            if (!s || !s->isVisible() || !s->isEnabled() || !s->window()->isVisible())
                return;
            bool liczba = false;
            const int dzien = s->cleanText().toInt(&liczba);
            if (liczba && dzien >= s->minimum() && dzien <= s->maximum())
                return;
            daty::wrocDoPola(QPointer<QWidget>(s.data()));
            odmowa::pokazOdmowe(s, powod(s->minimum(), s->maximum()), s->cleanText());
        });
        return true;
    }

    QSpinBox *m_s;
    PowodZakresu m_powod;
};

} // namespace

void pilnujDnia(QSpinBox *dzien)
{
    kwoty::klawiszeWlasne(dzien);
    dzien->installEventFilter(new StrozDnia(dzien, &dzienSpozaZakresu));
}

void pilnujLiczby(QSpinBox *liczba)
{
    kwoty::klawiszeWlasne(liczba);
    liczba->installEventFilter(new StrozDnia(liczba, &liczbaSpozaZakresu));
}

QString miesiacIRok(int mc, int rok)
{
    return QStringLiteral(".%1.%2").arg(mc, 2, 10, QLatin1Char('0')).arg(rok, 4, 10, QLatin1Char('0'));
}

QString dzienSpozaZakresu(int od, int do_)
{
    return daty::dzienSpozaZakresu(od, do_);
}

} // namespace vimo::dialogi
