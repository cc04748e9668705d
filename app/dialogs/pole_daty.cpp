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

namespace {

bool znakDaty(const QString &t)
{
    return t.size() == 1 && ((t.at(0) >= u'0' && t.at(0) <= u'9') || t.at(0) == u'.' || t.at(0) == u',');
}

bool klawiszModyfikatora(int k)
{
    return k == Qt::Key_Shift || k == Qt::Key_Control || k == Qt::Key_Alt || k == Qt::Key_Meta
        || k == Qt::Key_AltGr;
}

QString spozaZakresu(const QDate &od, const QDate &do_)
{
    return od.isValid() ? QStringLiteral("Data spoza zakresu od %1 do %2")
                              .arg(od.toString(kFormatDaty), do_.toString(kFormatDaty))
                        : QStringLiteral("Data spoza zakresu do %1").arg(do_.toString(kFormatDaty));
}

QString miesiacSpozaZakresu()
{
    return QStringLiteral("Miesiąc spoza zakresu od 1 do 12");
}

// The days of a month of a year, 31 while the month is none.
int dniMiesiaca(int rok, int mc)
{
    const QDate d(rok, mc, 1);
    return d.isValid() ? d.daysInMonth() : 31;
}

} // namespace

PoleDaty::PoleDaty(QWidget *rodzic, bool mozeBycPusta) : QDateEdit(rodzic), m_mozeBycPusta(mozeBycPusta)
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

void PoleDaty::pokazDate()
{
    QLineEdit *e = lineEdit();
    const QSignalBlocker b(e);
    const bool specjalna = !specialValueText().isEmpty() && date() == minimumDate();
    e->setText(specjalna ? specialValueText() : textFromDateTime(dateTime()));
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
        odrzuc(spozaZakresu(od, maximumDate()), m_bufor);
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
        dm().pokaz_info(this, QStringLiteral("Uwaga"), powod, wpisane, clYellow, clBlack);
        return;
    }
    // Left for another field: the box comes once the focus has settled, and
    // also when the window is closed meanwhile.
    QTimer::singleShot(0, qApp, [okno = QPointer<QWidget>(window()), powod, wpisane] {
        dm().pokaz_info(okno.data(), QStringLiteral("Uwaga"), powod, wpisane, clYellow, clBlack);
    });
}

// A date edit follows each digit of a part and puts right by itself what
// could not be: "31" of November became the 30th, the "5" of a day "45" went
// to the month, a month of 30 days cut the 31st it was given. What the digit
// makes of its part is looked at first, as the day box looks at its day.
bool PoleDaty::odrzucCyfreCzesci(const QString &cyfra, QString *wpisane)
{
    const QLineEdit *le = lineEdit();
    const QString przed = le->text();
    QString t = przed;
    if (le->hasSelectedText())
        t.replace(le->selectionStart(), le->selectedText().size(), cyfra);
    else
        t.insert(le->cursorPosition(), cyfra);
    QStringList cz = t.split(u'.');
    int sekcja = currentSectionIndex();
    if (cz.size() != sectionCount() || sekcja < 0 || sekcja >= sectionCount())
        return false;
    // The digit after a one-digit part the field moved over belongs to
    // that part: "45" typed into a day is the day 45.
    if (!m_cyfraPrzeskoku.isEmpty() && sekcja == m_sekcjaPrzeskoku + 1) {
        const QStringList bylo = przed.split(u'.');
        cz[sekcja] = bylo.value(sekcja);
        sekcja = m_sekcjaPrzeskoku;
        cz[sekcja] = m_cyfraPrzeskoku + cyfra;
    }
    m_cyfraPrzeskoku.clear();
    *wpisane = cz[sekcja].trimmed();
    int d = 0, m = 0, r = 0;
    for (int i = 0; i < sectionCount(); ++i) {
        const int v = cz[i].trimmed().toInt();
        switch (sectionAt(i)) {
        case DaySection: d = v; break;
        case MonthSection: m = v; break;
        case YearSection: r = v; break;
        default: return false;
        }
    }
    const Section s = sectionAt(sekcja);
    const int maks = s == DaySection ? dniMiesiaca(r, m) : s == MonthSection ? 12 : 9999;
    const int v = wpisane->toInt();
    // Not whole yet: more digits may come.
    if (wpisane->size() < (s == YearSection ? 4 : 2) && v * 10 <= maks)
        return false;
    if (s == DaySection && (v < 1 || v > maks)) {
        odrzucCzesc(sekcja, dzienSpozaZakresu(1, maks), *wpisane);
        return true;
    }
    if (s == MonthSection && (v < 1 || v > 12)) {
        odrzucCzesc(sekcja, miesiacSpozaZakresu(), *wpisane);
        return true;
    }
    const QDate nowa(r, m, d);
    if (!nowa.isValid()) {
        odrzucCzesc(sekcja, komunikatDaty(StanDaty::BrakDnia), cz.join(u'.'));
        return true;
    }
    if (nowa < minimumDate() || nowa > maximumDate()) {
        odrzucCzesc(sekcja, spozaZakresu(minimumDate(), maximumDate()), cz.join(u'.'));
        return true;
    }
    return false;
}

// Left with a part not whole ("0" of a day, "202" of a year): the date
// edit would put back or fill in a date of its own without a word.
bool PoleDaty::odrzucPozostawione()
{
    if (!m_czesciami)
        return false;
    m_czesciami = false;
    m_cyfraPrzeskoku.clear();
    const QString t = lineEdit()->text();
    if (pusta() || t == textFromDateTime(dateTime()))
        return false;
    const QStringList cz = t.split(u'.');
    if (cz.size() != sectionCount())
        return false;
    int d = 0, m = 0, r = 0, sd = -1, sm = -1, sr = -1;
    for (int i = 0; i < sectionCount(); ++i) {
        const int v = cz[i].trimmed().toInt();
        switch (sectionAt(i)) {
        case DaySection: d = v; sd = i; break;
        case MonthSection: m = v; sm = i; break;
        case YearSection: r = v; sr = i; break;
        default: return false;
        }
    }
    if (sm >= 0 && (m < 1 || m > 12)) {
        odrzucCzesc(sm, miesiacSpozaZakresu(), cz[sm].trimmed());
        return true;
    }
    if (sd >= 0 && (d < 1 || d > dniMiesiaca(r, m))) {
        odrzucCzesc(sd, dzienSpozaZakresu(1, dniMiesiaca(r, m)), cz[sd].trimmed());
        return true;
    }
    const QDate nowa(r, m, d);
    if (sr < 0 || cz[sr].trimmed().size() < 4 || !nowa.isValid()) {
        odrzucCzesc(std::max(sr, 0), komunikatDaty(StanDaty::BrakDnia), t);
        return true;
    }
    if (nowa < minimumDate() || nowa > maximumDate()) {
        odrzucCzesc(sr, spozaZakresu(minimumDate(), maximumDate()), t);
        return true;
    }
    // What was typed is a date: the field's, before the date edit reads it its way.
    setDate(nowa);
    return false;
}

void PoleDaty::odrzucCzesc(int sekcja, const QString &powod, const QString &wpisane)
{
    m_czesciami = false;
    m_cyfraPrzeskoku.clear();
    // The date of before the typing comes back before the message takes the
    // focus, and the dates that follow this one with it.
    setDate(m_przedCzesci);
    pokazDate();
    const Section s = sectionAt(sekcja);
    if (hasFocus())
        setSelectedSection(s);
    emit odrzucono(powod);
    auto pokaz = [pole = QPointer<PoleDaty>(this), s, powod, wpisane] {
        if (pole && odrzucCzescDaty(pole, powod, wpisane) && pole && pole->isVisible() && pole->isEnabled())
            pole->setSelectedSection(s);
    };
    if (m_wKlawiszu)
        pokaz();
    else
        // Left for another field: the box comes once the focus has settled.
        QTimer::singleShot(0, this, pokaz);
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
    const bool cyfra = znak && e->text().at(0).isDigit();
    QString wCzesci;
    if (cyfra && !isReadOnly() && !pusta()) {
        if (!m_czesciami) {
            m_czesciami = true;
            m_przedCzesci = date();
        }
        if (odrzucCyfreCzesci(e->text(), &wCzesci)) {
            m_poPrzeskoku = false;
            e->accept();
            return;
        }
    } else if (!znak && !klawiszModyfikatora(e->key()) && odrzucPozostawione()) {
        e->accept();
        return;
    }
    // Typed section by section, the point after a section already filled
    // is the one the field has just moved over: taken again it would skip
    // a section and the date would come out wrong.
    const bool kropka = znak && !cyfra;
    if (kropka)
        m_cyfraPrzeskoku.clear();
    if (kropka && m_poPrzeskoku) {
        m_poPrzeskoku = false;
        e->accept();
        return;
    }
    const int sekcja = currentSectionIndex();
    QDateEdit::keyPressEvent(e);
    m_poPrzeskoku = znak && !kropka && currentSectionIndex() > sekcja;
    if (cyfra && m_poPrzeskoku && wCzesci.size() == 1) {
        m_cyfraPrzeskoku = wCzesci;
        m_sekcjaPrzeskoku = sekcja;
    }
}

void PoleDaty::focusInEvent(QFocusEvent *e)
{
    QDateEdit::focusInEvent(e);
    m_poPrzeskoku = false;
    m_czesciami = false;
    m_cyfraPrzeskoku.clear();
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
    odrzucPozostawione();
    m_poWpisaniu = false;
    QDateEdit::focusOutEvent(e);
}

bool PoleDaty::focusNextPrevChild(bool dalej)
{
    zatwierdz();
    m_poWpisaniu = false;
    {
        // Tab with a part not whole: refused, the focus stays for it.
        const QScopedValueRollback<bool> wKlawiszu(m_wKlawiszu, true);
        if (odrzucPozostawione())
            return true;
    }
    return QAbstractSpinBox::focusNextPrevChild(dalej);
}

} // namespace vimo::dialogi
