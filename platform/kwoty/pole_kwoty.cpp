#include "pole_kwoty.h"

#include "odmowa_pola.h"

#include <pole_daty_czesciami.h>
#include <przyjecie_pol.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolTip>
#include <QValidator>

#include <algorithm>
#include <utility>

namespace vimo::kwoty {

namespace {

class WalidatorKwoty : public QValidator
{
public:
    explicit WalidatorKwoty(const PoleKwoty *pole) : QValidator(const_cast<PoleKwoty *>(pole)), m_pole(pole) {}

    State validate(QString &tekst, int &) const override
    {
        const ZakresKwoty &z = m_pole->zakres();
        const OdczytKwoty o = czytajKwote(tekst, z);
        switch (o.stan) {
        case StanKwoty::Pusta:
        case StanKwoty::Dobra:
            return Acceptable;
        case StanKwoty::Niepelna:
            // A minus where no amount below zero is taken leads nowhere.
            return tekst.contains(u'-') && z.od >= Money() ? Invalid : Intermediate;
        case StanKwoty::PozaZakresem:
            return mozeDojscDoZakresu(o.kwota, z) ? Intermediate : Invalid;
        case StanKwoty::ZaDuzoMiejsc:
        case StanKwoty::Bledna:
            break;
        }
        return Invalid;
    }

    // No fixup: a bare sign left behind is refused as it stands, never made
    // into 0.

    // More digits make a number larger in magnitude: a value short of a
    // bound that lies further from zero may still get there.
    static bool mozeDojscDoZakresu(Money m, const ZakresKwoty &z)
    {
        if (m < z.od)
            return z.od > Money() && !m.isNegative();
        return z.do_ < Money() && !(m > Money());
    }

private:
    const PoleKwoty *m_pole;
};

bool znakKwoty(QChar c)
{
    return c.isDigit() || c == u',' || c == u'.' || c == u'-' || c == u'+' || c == u' ' || c == QChar(0xA0);
}


// Takes, before anyone sees it, the event that would act on an amount that
// was refused: the press of a window's key that comes after its shortcut
// check, or the release of the click that left the field (a button acts on
// its release). Gone at the next turn of the event loop if none comes.
class Zjadacz : public QObject
{
public:
    Zjadacz(QEvent::Type typ, int klawisz) : QObject(qApp), m_typ(typ), m_klawisz(klawisz)
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // the window's own copy of a click goes on to the widget under it:
        // that one is taken, so that a button pressed comes up
        if (e->type() != m_typ || !o->isWidgetType())
            return false;
        if (m_typ == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() != m_klawisz)
            return false;
        qApp->removeEventFilter(this);
        deleteLater();
        // the button pressed comes up without acting
        if (auto *b = qobject_cast<QAbstractButton *>(o))
            b->setDown(false);
        e->accept();
        return true;
    }

private:
    QEvent::Type m_typ;
    int m_klawisz;
};

} // namespace

PoleKwoty::PoleKwoty(QWidget *rodzic, const ZakresKwoty &zakres) : QLineEdit(rodzic), m_zakres(zakres.wKolumnie())
{
    setAlignment(Qt::AlignRight);
    setValidator(new WalidatorKwoty(this));
    // Left, the amount typed reads as every amount around it, "1 234,56",
    // not as typed, "1234,5". Connected first, so that the screen's own
    // handlers see the field as it stays.
    connect(this, &QLineEdit::editingFinished, this, &PoleKwoty::pokazWzorem);
    // A text that reads as no amount is asked before a button of the window
    // (one that takes no focus too) or the question before closing acts on it.
    odmowa::pilnujPrzyjecia(this, {[this] { return !isReadOnly() && nieczytelna(); }, [this] { return przyjmij(); }});
    // An amount the program sets is what the window computes with, also
    // while the field has the focus (the typed value recomputed and written
    // back at a save key); what the bookkeeper types is not, until left.
    connect(this, &QLineEdit::textEdited, this, [this] { m_wpisany = true; });
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!std::exchange(m_wpisany, false))
            m_naWejsciu = text();
    });
}

PoleKwoty::PoleKwoty(const QString &nazwa, const ZakresKwoty &zakres, QWidget *rodzic) : PoleKwoty(rodzic, zakres)
{
    setObjectName(nazwa);
}

void PoleKwoty::pokazWzorem()
{
    if (m_wOknieObok || odczyt().stan != StanKwoty::Dobra)
        return;
    const QString t = tekstKwoty(kwota());
    if (t != text())
        setText(t);
}

OdczytKwoty PoleKwoty::odczyt() const
{
    return czytajKwote(text(), m_zakres);
}

Money PoleKwoty::kwota() const
{
    const OdczytKwoty o = odczyt();
    switch (o.stan) {
    case StanKwoty::Dobra:
    case StanKwoty::ZaDuzoMiejsc:
    case StanKwoty::PozaZakresem:
        return o.kwota;
    default:
        return Money();
    }
}

QString PoleKwoty::tekstKwoty(Money m) const
{
    return kwoty::tekstKwoty(m, m_zakres.miejsca, m_odstepy);
}

void PoleKwoty::ustawKwote(Money m)
{
    setText(tekstKwoty(m));
}

void PoleKwoty::ustawZakres(const ZakresKwoty &zakres)
{
    m_zakres = zakres.wKolumnie();
}

void PoleKwoty::pokazPowod(const QString &powod)
{
    const QPoint gdzie = mapToGlobal(rect().bottomLeft());
    // The same words still in sight may be on their way out (the pointer
    // leaving a widget starts that) and would not be shown anew: a moment
    // later the bookkeeper would be told nothing. Changed once, they stay
    // their whole time.
    if (QToolTip::isVisible() && QToolTip::text() == powod)
        QToolTip::showText(gdzie, powod + u' ', this);
    QToolTip::showText(gdzie, powod, this);
}

void PoleKwoty::odrzuc(const QString &powod)
{
    pokazPowod(powod);
    emit odrzucono(powod);
}

bool PoleKwoty::nieczytelna() const
{
    const StanKwoty s = odczyt().stan;
    return s == StanKwoty::Niepelna || s == StanKwoty::Bledna;
}

bool PoleKwoty::czytelna() const
{
    const StanKwoty s = odczyt().stan;
    return s == StanKwoty::Pusta || s == StanKwoty::Dobra;
}

void PoleKwoty::przywrocWejscie()
{
    // A stored text that was no amount either stays as it is, to be told
    // again at the next try.
    const StanKwoty s = czytajKwote(m_naWejsciu, m_zakres).stan;
    if (s == StanKwoty::Niepelna || s == StanKwoty::Bledna)
        return;
    if (text() != m_naWejsciu)
        setText(m_naWejsciu);
}

bool PoleKwoty::przyjmij()
{
    const OdczytKwoty o = odczyt();
    if (o.stan == StanKwoty::Pusta || o.stan == StanKwoty::Dobra)
        return true;
    if (isVisible() && isEnabled()) {
        window()->activateWindow();
        setFocus(Qt::OtherFocusReason);
        selectAll();
    }
    odrzuc(komunikatKwoty(o.stan, m_zakres));
    return false;
}

bool PoleKwoty::event(QEvent *e)
{
    // The shortcut check reaches the focused field before the press goes
    // to anyone, the window's own filters included.
    if (e->type() == QEvent::ShortcutOverride && !isReadOnly() && odmowa::kluczOkna(static_cast<QKeyEvent *>(e))
        && nieczytelna() && !przyjmij()) {
        przywrocWejscie();
        selectAll();
        new Zjadacz(QEvent::KeyPress, static_cast<QKeyEvent *>(e)->key());
        e->accept();
        return true;
    }
    return QLineEdit::event(e);
}

QString PoleKwoty::powodWstawienia(const QString &wstaw, int kursor, QString *wpisane) const
{
    QString t = text();
    int poz = kursor >= 0 ? kursor : cursorPosition();
    if (kursor < 0 && hasSelectedText()) {
        poz = selectionStart();
        t.remove(poz, selectedText().size());
    }
    // A paste holding a second separator is no amount whatever its places:
    // "5.000,00" (a point for the thousands) is refused for what it is, not
    // as a third place at the "5.000" its keys typed one by one would make.
    if (wstaw.size() > 1 && std::all_of(wstaw.begin(), wstaw.end(), znakKwoty)) {
        QString caly = t;
        caly.insert(poz, wstaw);
        if (caly.count(u',') + caly.count(u'.') > 1) {
            if (wpisane)
                *wpisane = caly;
            return komunikatKwoty(StanKwoty::Bledna, m_zakres);
        }
    }
    // refused at the first sign that cannot make an amount of the field,
    // a paste as its keys typed one by one
    for (qsizetype i = 0; i < wstaw.size(); ++i) {
        QString czesc = t;
        czesc.insert(poz, wstaw.left(i + 1));
        int p = 0;
        if (validator()->validate(czesc, p) != QValidator::Invalid)
            continue;
        if (wpisane) {
            *wpisane = t;
            wpisane->insert(poz, wstaw);
        }
        const QChar znak = wstaw.at(i);
        if (!znakKwoty(znak))
            return komunikatZnaku(znak);
        const OdczytKwoty o = czytajKwote(czesc, m_zakres);
        // a minus where the field takes nothing below zero
        if (o.stan == StanKwoty::Niepelna)
            return komunikatKwoty(StanKwoty::PozaZakresem, m_zakres);
        return komunikatKwoty(o.stan, m_zakres);
    }
    // what the screen checks of the amount made
    if (m_warunek) {
        QString caly = t;
        caly.insert(poz, wstaw);
        if (const OdczytKwoty o = czytajKwote(caly, m_zakres); o.stan == StanKwoty::Dobra)
            if (QString powod = m_warunek(o.kwota); !powod.isEmpty()) {
                if (wpisane)
                    *wpisane = caly;
                return powod;
            }
    }
    return {};
}

void PoleKwoty::odmowWstawienia(const QString &powod, const QString &wpisane)
{
    // The key goes nowhere: the text and the cursor stay as they were, and
    // the key typed next lands as if this one had not come.
    const QPointer<PoleKwoty> pole(this);
    emit odrzucono(powod);
    if (pole)
        pokazOdmowe(this, powod, wpisane);
}

void PoleKwoty::wklej(const QString &schowek, int kursor)
{
    // what no file may hold goes, as from any field's paste
    const QString tekst = bezZnakowNiedozwolonych(schowek).trimmed();
    QString wpisane;
    if (const QString powod = powodWstawienia(tekst, kursor, &wpisane); !powod.isEmpty()) {
        odmowWstawienia(powod, wpisane);
        return;
    }
    if (kursor >= 0) {
        deselect();
        setCursorPosition(kursor);
    }
    insert(tekst);
}

void PoleKwoty::keyPressEvent(QKeyEvent *e)
{
    if (!isReadOnly() && e->matches(QKeySequence::Paste)) {
        wklej(QGuiApplication::clipboard()->text());
        e->accept();
        return;
    }
    const QString znak = e->text();
    if (!isReadOnly() && znak.size() == 1 && znak.at(0).isPrint()
        && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        QString wpisane;
        if (const QString powod = powodWstawienia(znak, -1, &wpisane); !powod.isEmpty()) {
            e->accept();
            odmowWstawienia(powod, wpisane);
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void PoleKwoty::contextMenuEvent(QContextMenuEvent *e)
{
    QMenu *m = createStandardContextMenu();
    m->setAttribute(Qt::WA_DeleteOnClose);
    if (QAction *a = isReadOnly() ? nullptr : daty::akcjaWklejenia(m)) {
        disconnect(a, &QAction::triggered, nullptr, nullptr);
        // once the menu is gone, so that a refusal is said with the field focused
        connect(a, &QAction::triggered, this, [this] {
            QTimer::singleShot(0, this, [this] { wklej(QGuiApplication::clipboard()->text()); });
        });
    }
    m->popup(e->globalPos());
}

void PoleKwoty::mouseReleaseEvent(QMouseEvent *e)
{
    // X11's paste of the selection by the middle button, where the click is
    if (e->button() == Qt::MiddleButton && !isReadOnly() && QGuiApplication::clipboard()->supportsSelection()) {
        wklej(QGuiApplication::clipboard()->text(QClipboard::Selection), cursorPositionAt(e->position().toPoint()));
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void PoleKwoty::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    // What the field holds as the focus comes in is what a text it refuses
    // gives way to. Back from a message or a menu with a text being typed
    // that cannot be read, the entry before it stays.
    const Qt::FocusReason r = e->reason();
    if (!m_weszlo || r == Qt::MouseFocusReason || r == Qt::TabFocusReason || r == Qt::BacktabFocusReason
        || r == Qt::ShortcutFocusReason || r == Qt::OtherFocusReason || czytelna()) {
        m_naWejsciu = text();
        m_weszlo = true;
    }
    // The click places the cursor after this, so the selection follows once
    // the click is over.
    if (e->reason() == Qt::MouseFocusReason)
        QTimer::singleShot(0, this, [this] {
            if (hasFocus() && !hasSelectedText())
                selectAll();
        });
}

void PoleKwoty::focusOutEvent(QFocusEvent *e)
{
    // A window closed, or destroyed while shown, takes the focus from its
    // field once the screen's own part may already be gone: the field says
    // nothing then (no editing finished, no text rewritten), or a screen's
    // slot would run on what is left of it.
    if (window()->isHidden()) {
        const QSignalBlocker cisza(this);
        QLineEdit::focusOutEvent(e);
        return;
    }
    // Another window in front (a message, a menu, the window system's
    // switch) ends no editing of ours: the text typed stays as typed, the
    // cursor where it was, and the key typed on returning goes in there
    // ("999999999" rewritten as "999 999 999,00" took the next "9" as a
    // third place).
    {
        const Qt::FocusReason r = e->reason();
        const QScopedValueRollback obok(m_wOknieObok,
                                        r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason);
        QLineEdit::focusOutEvent(e);
    }
    // Left for another field or a button of the window: what cannot be read
    // is refused and the field gets the focus back. A window gone or another
    // one in front (a message, a menu) is no leaving.
    const Qt::FocusReason r = e->reason();
    if (isReadOnly() || !isVisible()
        || (r != Qt::MouseFocusReason && r != Qt::TabFocusReason && r != Qt::BacktabFocusReason
            && r != Qt::OtherFocusReason))
        return;
    if (!nieczytelna())
        return;
    if (r == Qt::MouseFocusReason && QApplication::mouseButtons() != Qt::NoButton)
        new Zjadacz(QEvent::MouseButtonRelease, 0);
    const QString powod = komunikatKwoty(odczyt().stan, m_zakres);
    przywrocWejscie();
    emit odrzucono(powod);
    wrocPoWyjsciu(powod);
}

void PoleKwoty::wrocPoWyjsciu(const QString &powod)
{
    // The reason is shown once the focus is back: a hint shown before would
    // go with the focus coming back.
    QTimer::singleShot(0, this, [pole = QPointer<PoleKwoty>(this), powod] {
        if (!pole || !pole->isVisible() || !pole->isEnabled())
            return;
        pole->window()->activateWindow();
        pole->setFocus(Qt::OtherFocusReason);
        pole->selectAll();
        pole->pokazPowod(powod);
    });
}

bool PoleKwoty::focusNextPrevChild(bool dalej)
{
    // Tab with what cannot be read: refused at once, the focus stays.
    if (!isReadOnly() && nieczytelna() && !przyjmij()) {
        przywrocWejscie();
        selectAll();
        return true;
    }
    return QLineEdit::focusNextPrevChild(dalej);
}

} // namespace vimo::kwoty
