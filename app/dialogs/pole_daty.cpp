#include "pole_daty.h"

#include "formaty.h"
#include "pole_dnia.h"

#include <tdm.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>

namespace vimo::dialogi {

using daty::dataSpozaZakresu;
using daty::znakDaty;

PoleDaty::PoleDaty(QWidget *rodzic, bool mozeBycPusta) : PoleDatyCzesciami(rodzic), m_mozeBycPusta(mozeBycPusta)
{
    setDisplayFormat(kFormatDaty);
    if (m_mozeBycPusta) {
        setMinimumDate(dzienZero());
        // A blank: an empty text would switch the special value off.
        setSpecialValueText(QStringLiteral(" "));
        setDate(dzienZero());
    }
    // A date set from outside ends what was being typed.
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (!m_ustawiam)
            m_wpisywanie = false;
    });
}

PoleDaty::PoleDaty(const QString &nazwa, bool mozeBycPusta, QWidget *rodzic) : PoleDaty(rodzic, mozeBycPusta)
{
    setObjectName(nazwa);
}

QDate PoleDaty::dzienZero()
{
    return TDate().toQDate();
}

bool PoleDaty::pusta() const
{
    return m_mozeBycPusta && date() <= dzienZero();
}

TDate PoleDaty::data() const
{
    return pusta() ? TDate() : TDate::fromQDate(date());
}

void PoleDaty::ustawDate(TDate d)
{
    m_wpisywanie = false;
    setDate(d.isEmpty() && m_mozeBycPusta ? dzienZero() : d.toQDate());
}

int PoleDaty::rokPracy() const
{
    if (m_rokPracy > 0)
        return m_rokPracy;
    if (okres.rok > 0)
        return okres.rok;
    return pusta() ? QDate::currentDate().year() : date().year();
}

bool PoleDaty::calyZaznaczony() const
{
    const QLineEdit *e = lineEdit();
    return e->hasSelectedText() && e->selectedText() == e->text();
}

void PoleDaty::pokazWpisywane()
{
    QLineEdit *e = lineEdit();
    const QSignalBlocker b(e);
    e->setText(m_bufor);
    e->setCursorPosition(int(m_bufor.size()));
}

void PoleDaty::ustawWewnetrznie(const QDate &d)
{
    m_ustawiam = true;
    setDate(d);
    m_ustawiam = false;
}

void PoleDaty::dopisz(const QString &znak)
{
    const QString k = m_bufor + znak;
    const OdczytDaty o = czytajDate(k, rokPracy());
    if (o.stan == StanDaty::ZlyZapis)
        return;
    m_bufor = k;
    if (o.pelna) {
        zatwierdz();
        return;
    }
    // What already reads as a date is the field's date, so that a screen
    // reading it before the field is left sees what was typed.
    if (o.stan == StanDaty::Dobra && o.data >= minimumDate() && o.data <= maximumDate())
        ustawWewnetrznie(o.data);
    else
        ustawWewnetrznie(m_przed);
    pokazWpisywane();
}

void PoleDaty::zatwierdz()
{
    if (!m_wpisywanie)
        return;
    m_wpisywanie = false;
    const OdczytDaty o = czytajDate(m_bufor, rokPracy());
    if (o.stan == StanDaty::Pusta) {
        ustawWewnetrznie(m_mozeBycPusta ? dzienZero() : m_przed);
        pokazDate();
        m_poWpisaniu = true;
        return;
    }
    if (o.stan != StanDaty::Dobra) {
        odrzuc(komunikatDaty(o.stan), m_bufor);
        return;
    }
    const QDate od = m_mozeBycPusta && minimumDate() <= dzienZero() ? QDate() : minimumDate();
    if ((od.isValid() && o.data < od) || o.data > maximumDate()) {
        odrzuc(dataSpozaZakresu(od, maximumDate()), m_bufor);
        return;
    }
    ustawWewnetrznie(o.data);
    pokazDate();
    m_poWpisaniu = true;
}

void PoleDaty::przerwij()
{
    m_wpisywanie = false;
    ustawWewnetrznie(m_przed);
    pokazDate();
    selectAll();
}

void PoleDaty::odrzuc(const QString &powod, const QString &wpisane)
{
    ustawWewnetrznie(m_przed);
    pokazDate();
    if (hasFocus())
        selectAll();
    emit odrzucono(powod);
    if (m_wKlawiszu) {
        // the focus back in the field, its date selected to be typed again
        if (odrzucCzescDaty(this, powod, wpisane))
            selectAll();
        return;
    }
    // Left for another field: the box comes once the focus has settled, and
    // also when the window is closed meanwhile.
    QTimer::singleShot(0, qApp, [okno = QPointer<QWidget>(window()), powod, wpisane] {
        dm().pokaz_info(okno.data(), QStringLiteral("Uwaga"), powod, wpisane, clYellow, clBlack);
    });
}

bool PoleDaty::zakonczWpisywanie()
{
    if (m_wpisywanie) {
        const QScopedValueRollback<bool> wKlawiszu(m_wKlawiszu, true);
        bool odrzucona = false;
        const QMetaObject::Connection c = connect(this, &PoleDatyCzesciami::odrzucono, this, [&odrzucona] { odrzucona = true; });
        zatwierdz();
        disconnect(c);
        m_poWpisaniu = false;
        if (odrzucona)
            return false;
    }
    return PoleDatyCzesciami::zakonczWpisywanie();
}

bool PoleDaty::pokazOdrzucenie(const QString &powod, const QString &wpisane)
{
    return odrzucCzescDaty(this, powod, wpisane);
}

void PoleDaty::keyPressEvent(QKeyEvent *e)
{
    const QScopedValueRollback<bool> wKlawiszu(m_wKlawiszu, true);
    const bool zwykly = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool znak = zwykly && znakDaty(e->text());
    m_poWpisaniu = false;
    if (!m_wpisywanie && !isReadOnly() && znak && (calyZaznaczony() || pusta())) {
        m_wpisywanie = true;
        m_bufor.clear();
        m_przed = date();
    }
    if (m_wpisywanie) {
        if (znak) {
            dopisz(e->text());
            e->accept();
            return;
        }
        switch (e->key()) {
        case Qt::Key_Backspace:
            m_bufor.chop(1);
            {
                const OdczytDaty o = czytajDate(m_bufor, rokPracy());
                ustawWewnetrznie(o.stan == StanDaty::Dobra && o.data >= minimumDate() && o.data <= maximumDate()
                                     ? o.data
                                     : m_przed);
            }
            pokazWpisywane();
            e->accept();
            return;
        case Qt::Key_Escape:
            przerwij();
            e->accept();
            return;
        default:
            // Any other key (Enter, an arrow, a page key) takes what was typed first.
            if (e->text().isEmpty() || !zwykly || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
                zatwierdz();
                break;
            }
            e->accept();
            return;
        }
    } else if (m_mozeBycPusta && zwykly && !isReadOnly() && calyZaznaczony()
               && (e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace)) {
        setDate(dzienZero());
        selectAll();
        e->accept();
        return;
    }
    PoleDatyCzesciami::keyPressEvent(e);
}

void PoleDaty::focusInEvent(QFocusEvent *e)
{
    PoleDatyCzesciami::focusInEvent(e);
    if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason
        || e->reason() == Qt::ShortcutFocusReason)
        selectAll();
    // Reached by a click the same: the click places the cursor after this,
    // so the selection follows once the click is over. A click into the
    // field already holding the focus places the cursor in a section.
    if (e->reason() == Qt::MouseFocusReason)
        QTimer::singleShot(0, this, [this] {
            if (hasFocus() && !m_wpisywanie && !lineEdit()->hasSelectedText())
                selectAll();
        });
}

void PoleDaty::focusOutEvent(QFocusEvent *e)
{
    zatwierdz();
    m_poWpisaniu = false;
    PoleDatyCzesciami::focusOutEvent(e);
}

bool PoleDaty::focusNextPrevChild(bool dalej)
{
    zatwierdz();
    m_poWpisaniu = false;
    return PoleDatyCzesciami::focusNextPrevChild(dalej);
}

} // namespace vimo::dialogi
