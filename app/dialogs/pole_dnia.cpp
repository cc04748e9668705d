#include "pole_dnia.h"

#include <kwota_pola.h>
#include <nota_odmowy.h>
#include <odmowa_pola.h>
#include <pole_daty_czesciami.h>
#include <przyjecie_pol.h>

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

#include <algorithm>

namespace vimo::dialogi {

namespace {

// Why a number of the box cannot stand: the day's own words, or the rule
// of keys' for any other number.
using PowodZakresu = QString (*)(int od, int do_);

QString liczbaSpozaZakresu(int od, int do_)
{
    return QStringLiteral("Liczba spoza zakresu od %1 do %2").arg(od).arg(do_);
}

class StrozDnia : public QObject
{
public:
    StrozDnia(QSpinBox *s, PowodZakresu powod) : QObject(s), m_s(s), m_powod(powod)
    {
        // a day kept as typed that cannot stand is asked before a button of
        // the window, a window's key typed elsewhere or the question before
        // closing acts on the day the box still holds
        odmowa::pilnujPrzyjecia(s, {[this] { return !m_s->isReadOnly() && !stoi(); }, [this] { return przyjmij(); }});
        // a day kept as typed put right: its reason goes with it
        if (auto *e = s->findChild<QLineEdit *>())
            connect(e, &QLineEdit::textChanged, this, [this] {
                if (m_zostawiony && stoi()) {
                    m_zostawiony = false;
                    odmowa::schowajOdmowe(m_s);
                }
            });
    }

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
            if (!odmowa::kluczOkna(k) || !odrzucPozostawiony())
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

    bool przyjmij()
    {
        if (stoi())
            return true;
        if (!m_s->hasFocus() && m_s->isVisible() && m_s->isEnabled())
            daty::wrocDoPola(QPointer<QWidget>(m_s));
        odrzucPozostawiony();
        return false;
    }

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
        // A number past the box's last with no more digits than it has
        // ("31" of November, "13" of a month) is kept as typed and said at
        // once: refused, its first digit would be left as a day nobody typed
        // (the 3rd). It cannot stand, so the box is not left with it.
        const QString liczba = t.trimmed();
        if (p == zakres(m_s) && !liczba.isEmpty() && liczba.size() <= QString::number(m_s->maximum()).size()
            && std::all_of(liczba.begin(), liczba.end(), [](QChar c) { return c.isDigit(); })) {
            auto *le = const_cast<QLineEdit *>(e);
            const int kursor = int((e->hasSelectedText() ? e->selectionStart() : e->cursorPosition()) + wstaw.size());
            const QValidator *walidator = le->validator();
            le->setValidator(nullptr);
            le->setText(t);
            le->setValidator(walidator);
            le->setCursorPosition(kursor);
            odmowa::pokazOdmowe(m_s, p, liczba);
            m_zostawiony = true;
            k->accept();
            return true;
        }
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
        // Left for another field: the box would put its value back over
        // what was typed without a word. It keeps the text; once the focus
        // has settled the reason is beside it. Left by a click, the focus
        // stays where it was put, the box's own editing ended: the keys typed
        // next land there, and a button pressed (a save) asks the box at its
        // press and does nothing, the focus back in the box. Left otherwise
        // (the program moved the focus), the box has it back.
        const bool klik = f->reason() == Qt::MouseFocusReason;
        if (auto *e = klik ? m_s->findChild<QLineEdit *>() : nullptr) {
            QFocusEvent koniec(QEvent::FocusOut, f->reason());
            QCoreApplication::sendEvent(e, &koniec);
        }
        QTimer::singleShot(0, m_s, [s = QPointer<QSpinBox>(m_s), powod = m_powod, klik] {
            if (!s || !s->isVisible() || !s->isEnabled() || !s->window()->isVisible())
                return;
            bool liczba = false;
            const int dzien = s->cleanText().toInt(&liczba);
            if (liczba && dzien >= s->minimum() && dzien <= s->maximum())
                return;
            if (!klik)
                daty::wrocDoPola(QPointer<QWidget>(s.data()));
            odmowa::pokazOdmowe(s, powod(s->minimum(), s->maximum()), s->cleanText());
        });
        return true;
    }

    QSpinBox *m_s;
    PowodZakresu m_powod;
    bool m_zostawiony = false; // the reason beside the box is of a number kept as typed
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
