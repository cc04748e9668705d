#include "pole_daty_czesciami.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QRadioButton>
#include <QPointer>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStringList>
#include <QSignalBlocker>
#include <QTimer>
#include <QWheelEvent>

#include <nota_odmowy.h>
#include <przyjecie_pol.h>

#include <algorithm>

namespace vimo::daty {

namespace {

const QString kFormat = QStringLiteral("dd.MM.yyyy");

bool klawiszModyfikatora(int k)
{
    return k == Qt::Key_Shift || k == Qt::Key_Control || k == Qt::Key_Alt || k == Qt::Key_Meta
        || k == Qt::Key_AltGr;
}

// The days of a month of a year, 31 while the month is none.
int dniMiesiaca(int rok, int mc)
{
    const QDate d(rok, mc, 1);
    return d.isValid() ? d.daysInMonth() : 31;
}

// A key that ends the typing in the field itself and that a window may
// act on before the field sees it: a window's filter of the keys, a
// shortcut, a key handler of the window (Enter and PgDn accept, F2, F10 or
// Ctrl+S save). Not the keys that move inside the field or leave it (those
// the field sees first), nor Esc, which gives the date of before back.
bool konczyWpisywanie(const QKeyEvent *e)
{
    // a date pasted is typed into what is being typed, as its keys would
    // be; the text edit's own editing keys edit it, a selection is made in it
    for (const auto wlasny : {QKeySequence::Paste, QKeySequence::SelectAll, QKeySequence::DeleteStartOfWord,
                              QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine,
                              QKeySequence::DeleteCompleteLine, QKeySequence::Cut, QKeySequence::Undo,
                              QKeySequence::Redo, QKeySequence::Copy})
        if (e->matches(wlasny))
            return false;
    const int k = e->key();
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        return false;
    default:
        if (klawiszModyfikatora(k))
            return false;
        return (k >= Qt::Key_F1 && k <= Qt::Key_F35) || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    }
}

} // namespace

bool znakDaty(const QString &t)
{
    return t.size() == 1 && ((t.at(0) >= u'0' && t.at(0) <= u'9') || t.at(0) == u'.' || t.at(0) == u',');
}

bool znakObcy(const QString &t)
{
    if (t.isEmpty() || znakDaty(t))
        return false;
    // Tab, Enter, Backspace, Esc and Delete carry a text too: a control
    // character, no sign typed.
    for (const QChar c : t)
        if (!c.isPrint())
            return false;
    return true;
}

QAction *akcjaWklejenia(const QMenu *menu)
{
    // Named by its text alone, in the language the line edit gave it,
    // the shortcut after a tab.
    const QString nazwa = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction *a : menu->actions())
        if (a->text().section(u'\t', 0, 0) == nazwa)
            return a;
    return nullptr;
}

PoleDatyCzesciami::PoleDatyCzesciami(QWidget *rodzic, bool mozeBycPusta) : QDateEdit(rodzic), m_mozeBycPusta(mozeBycPusta)
{
    setDisplayFormat(kFormat);
    if (m_mozeBycPusta) {
        setMinimumDate(dzienZero());
        // A blank: an empty text would switch the special value off.
        setSpecialValueText(QStringLiteral(" "));
        setDate(dzienZero());
    }
    // Qt's date edit would take the focus with the first notch of a wheel
    // passing over it, and the notch with it (see wheelEvent).
    setFocusPolicy(Qt::StrongFocus);
    // its context menu, met as it is shown (`eventFilter`)
    lineEdit()->installEventFilter(this);
    // A text left not taken (a click elsewhere) is asked before anything of
    // the window acts on the field's date: a button pressed, a window's key
    // typed elsewhere, the forms' "Zapisać zmiany?".
    odmowa::pilnujPrzyjecia(this, {[this] { return wTrakcie() && !isReadOnly(); }, [this] { return przyjmij(); }});
    // A date set from outside ends what was being typed.
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (!m_ustawiam) {
            m_wpisywanie = false;
            m_poWpisaniu = false;
        }
    });
}

QDate PoleDatyCzesciami::dzienZero()
{
    return QDate(1899, 12, 30);
}

bool PoleDatyCzesciami::pusta() const
{
    return m_mozeBycPusta && date() <= dzienZero();
}

void PoleDatyCzesciami::ustaw(const QDate &d)
{
    m_wpisywanie = false;
    m_poWpisaniu = false;
    m_czesciami = false;
    m_cyfraPrzeskoku.clear();
    setDate(!d.isValid() && m_mozeBycPusta ? dzienZero() : d);
    pokazDate();
    poNaprawie();
}

void PoleDatyCzesciami::ustawZakres(const QDate &od, const QDate &do_)
{
    if (m_mozeBycPusta) {
        m_od = od;
        setDateRange(dzienZero(), do_);
    } else {
        setDateRange(od, do_);
    }
}

QDate PoleDatyCzesciami::najwczesniejsza() const
{
    return m_mozeBycPusta ? m_od : minimumDate();
}

bool PoleDatyCzesciami::wZakresie(const QDate &d) const
{
    const QDate od = najwczesniejsza();
    // the empty day is no date a bookkeeper types
    if (od.isValid() ? d < od : d <= dzienZero())
        return false;
    return d <= maximumDate();
}

int PoleDatyCzesciami::rokPracy() const
{
    return pusta() ? QDate::currentDate().year() : date().year();
}

bool wrocDoPola(const QPointer<QWidget> &pole)
{
    if (!pole)
        return false;
    if (pole->isVisible() && pole->isEnabled()) {
        // the window a box was over (or left for a click elsewhere) is the
        // active one again
        pole->activateWindow();
        pole->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

bool PoleDatyCzesciami::zakonczWpisywanie()
{
    m_poWpisaniu = false;
    if (m_wpisywanie && !zatwierdz())
        return false;
    return !odrzucPozostawione();
}

bool PoleDatyCzesciami::przyjmij()
{
    if (!wTrakcie() || isReadOnly())
        return true;
    // judged with the focus in the field, the text typed in sight: a
    // refusal is said beside it and the keys typed next go into it
    if (!hasFocus() && isVisible() && isEnabled())
        wrocDoPola(QPointer<QWidget>(this));
    // refused on leaving just now (the press of the button that took the
    // focus), its reason on its way beside the field
    if (m_wraca)
        return false;
    return zakonczWpisywanie();
}

bool PoleDatyCzesciami::event(QEvent *e)
{
    // The shortcut check reaches the focused field before the press goes
    // to anyone, the window's own filters included.
    if (e->type() == QEvent::ShortcutOverride && wTrakcie() && !isReadOnly()) {
        auto *k = static_cast<QKeyEvent *>(e);
        // A sign no date has, typed within a date, is refused as any other
        // is, though the window takes it for its own key ("-" the day
        // before): the digits typed so far are not dropped for it.
        if (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && znakObcy(k->text())) {
            const int klawisz = k->key();
            keyPressEvent(k);
            odmowa::zjedzNacisniecie(klawisz);
            e->accept();
            return true;
        }
    }
    if (e->type() == QEvent::ShortcutOverride && konczyWpisywanie(static_cast<QKeyEvent *>(e))) {
        const int klawisz = static_cast<QKeyEvent *>(e)->key();
        if (!zakonczWpisywanie()) {
            // the press that follows is the refused key's: the window's
            // filter would act on it with the date of before
            odmowa::zjedzNacisniecie(klawisz);
            e->accept();
            return true;
        }
    }
    return QDateEdit::event(e);
}

void PoleDatyCzesciami::pokazDate()
{
    QLineEdit *e = lineEdit();
    const QSignalBlocker b(e);
    const bool specjalna = !specialValueText().isEmpty() && date() == minimumDate();
    e->setText(specjalna ? specialValueText() : textFromDateTime(dateTime()));
}

bool PoleDatyCzesciami::calyZaznaczony() const
{
    const QLineEdit *e = lineEdit();
    return e->hasSelectedText() && e->selectedText() == e->text();
}

void PoleDatyCzesciami::pokazWpisywane(qsizetype kursor)
{
    QLineEdit *e = lineEdit();
    const QSignalBlocker b(e);
    // The date edit's validator would write a date it can read its own way
    // ("7.05.2026" as "07.05.2026"), the cursor no longer where it was.
    const QValidator *walidator = e->validator();
    e->setValidator(nullptr);
    e->setText(m_bufor);
    e->setValidator(walidator);
    e->setCursorPosition(int(kursor < 0 ? m_bufor.size() : std::min(kursor, m_bufor.size())));
}

void PoleDatyCzesciami::ustawWewnetrznie(const QDate &d)
{
    const QScopedValueRollback<bool> u(m_ustawiam, true);
    setDate(d);
}

QDate PoleDatyCzesciami::dataWpisywana(const OdczytDaty &o)
{
    // nothing left of the date shown: what follows is a date typed anew
    if (m_bufor.isEmpty())
        m_zPokazanej = false;
    const bool bezRoku = m_zPokazanej && !o.pelna;
    return o.stan == StanDaty::Dobra && !bezRoku && wZakresie(o.data) ? o.data : m_przed;
}

bool PoleDatyCzesciami::dopisz(const QString &znak)
{
    // Where the key goes: after what was typed, or where an editing key
    // has put the cursor in it (over the text selected there).
    const QLineEdit *le = lineEdit();
    qsizetype od = m_bufor.size(), ile = 0;
    if (le->text() == m_bufor) {
        od = le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
        ile = le->hasSelectedText() ? le->selectedText().size() : 0;
    }
    QString k = m_bufor;
    k.replace(od, ile, znak);
    const bool naKoncu = od + ile == m_bufor.size();
    const OdczytDaty o = czytajDate(k, rokPracy());
    if (o.stan == StanDaty::ZlyZapis) {
        // A sign no date is written with, or a part longer than its own,
        // is refused: the text as it was, the keys after it landing there.
        if (!zapisMozliwy(k)) {
            odrzucKlawisz(komunikatDaty(o), k);
            return false;
        }
        // A day or month of no date ("32", "17.13", "30.02") is kept as
        // typed and said at once; the field holds the date of before until
        // it is put right and judges it when left. Refused, the keys after
        // it would make another date of the rest: "32.01.2026" the 3rd of
        // January, "17.13.2026" the 17th.
        wpisanaBezDaty(komunikatDaty(o), k, od + znak.size());
        return true;
    }
    m_bufor = k;
    // The year whole at the end, a date of the field: it is taken. Typed
    // within the text, more may still be typed there; a date with no such
    // day or outside the range may still be put right: the typing ends as
    // any does, and what is shown is judged then.
    if (o.pelna && naKoncu && o.stan == StanDaty::Dobra && wZakresie(o.data)) {
        zatwierdz();
        m_poWpisaniu = true;
        return true;
    }
    // What already reads as a date is the field's date, so that a screen
    // reading it before the field is left sees what was typed.
    ustawWewnetrznie(dataWpisywana(o));
    pokazWpisywane(od + znak.size());
    return true;
}

void PoleDatyCzesciami::usun(bool wstecz)
{
    const QLineEdit *le = lineEdit();
    qsizetype od = 0, ile = 0;
    if (le->text() == m_bufor && le->hasSelectedText()) {
        od = le->selectionStart();
        ile = le->selectedText().size();
    } else {
        const qsizetype kursor = le->text() == m_bufor ? le->cursorPosition() : m_bufor.size();
        od = wstecz ? kursor - 1 : kursor;
        ile = od >= 0 && od < m_bufor.size() ? 1 : 0;
        od = std::clamp<qsizetype>(od, 0, m_bufor.size());
    }
    m_bufor.remove(od, ile);
    ustawWewnetrznie(dataWpisywana(czytajDate(m_bufor, rokPracy())));
    pokazWpisywane(od);
}

void PoleDatyCzesciami::przesunWTekscie(QKeyEvent *e)
{
    // Done by the text edit alone, over the text as it is shown, without
    // its validator: the date edit would move to a part of its own or read
    // the text its own way.
    QLineEdit *le = lineEdit();
    const QSignalBlocker b(le);
    const QValidator *walidator = le->validator();
    le->setValidator(nullptr);
    QKeyEvent kopia(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), ushort(e->count()));
    QCoreApplication::sendEvent(le, &kopia);
    le->setValidator(walidator);
    e->accept();
}

bool PoleDatyCzesciami::edycjaTekstu(QKeyEvent *e)
{
    static const QKeySequence::StandardKey edycje[] = {
        QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine,
        QKeySequence::DeleteCompleteLine, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo,
    };
    if (isReadOnly() || std::none_of(std::begin(edycje), std::end(edycje), [e](auto k) { return e->matches(k); }))
        return false;
    e->accept();
    QLineEdit *le = lineEdit();
    const QString przed = le->text();
    // a blank of an empty field is no text to edit
    if (pusta() && !m_wpisywanie)
        return true;
    // Done by the text edit alone: the date edit would read the text left
    // its own way, or keep it shown over a date it does not change.
    przesunWTekscie(e);
    const QString po = le->text();
    if (po == przed)
        return true;
    const int kursor = le->cursorPosition();
    if (!m_wpisywanie)
        edytuj(przed);
    m_bufor = po;
    ustawWewnetrznie(dataWpisywana(czytajDate(m_bufor, rokPracy())));
    pokazWpisywane(kursor);
    return true;
}

void PoleDatyCzesciami::wklej(const QString &tekst)
{
    const QString t = tekst.trimmed();
    if (t.isEmpty() || isReadOnly())
        return;
    // refused, the paste is refused whole: the keys of it already typed go too
    const Stan przed = stan();
    const QScopedValueRollback<bool> odrzucony(m_odrzuconyKlawisz, false);
    const auto cofnij = qScopeGuard([&] {
        if (m_odrzuconyKlawisz)
            przywroc(przed);
    });
    if (!m_wpisywanie) {
        // over the whole text, as a date typed is; else into the text shown
        edytuj(calyZaznaczony() || pusta() ? QString() : lineEdit()->text());
    }
    // A text written otherwise than a date ("2026-05-17", "17/05/2026") is
    // refused as such: typed as keys, its first digits would make a day and
    // a month of their own and the refusal would name them.
    const bool wCalosc = m_bufor.isEmpty();
    if (wCalosc ? !zapisanaJakData(t) : std::any_of(t.begin(), t.end(), [](QChar c) { return !znakDaty(QString(c)); })) {
        odrzucKlawisz(zapisDaty(), t);
        return;
    }
    const QScopedValueRollback<QString> wklejany(m_wklejany, t);
    for (const QChar c : t) {
        // a sign after the year whole is a key more of that date
        m_wpisywanie = true;
        if (!dopisz(QString(c)))
            return;
    }
}

void PoleDatyCzesciami::wklejZaznaczenie(const QString &tekst)
{
    if (!m_wpisywanie)
        selectAll();
    wklej(tekst);
}

void PoleDatyCzesciami::edytuj(const QString &tekst)
{
    m_wpisywanie = true;
    m_poWpisaniu = false;
    m_zPokazanej = !tekst.isEmpty();
    // a part being typed keeps the date of before it
    if (!m_czesciami)
        m_przed = date();
    m_czesciami = false;
    m_cyfraPrzeskoku.clear();
    m_bufor = tekst;
}

bool PoleDatyCzesciami::zatwierdz()
{
    if (!m_wpisywanie)
        return true;
    const OdczytDaty o = czytajDate(m_bufor, rokPracy());
    if (o.stan == StanDaty::Pusta) {
        m_wpisywanie = false;
        ustawWewnetrznie(m_mozeBycPusta ? dzienZero() : m_przed);
        pokazDate();
        return true;
    }
    // "17.05." left of the date shown is no date of the work year
    if (o.stan != StanDaty::Dobra || (m_zPokazanej && !o.pelna)) {
        odrzucPozostawiona(komunikatDaty(o).isEmpty() ? nieprawidlowaData() : komunikatDaty(o), m_bufor);
        return false;
    }
    if (!wZakresie(o.data)) {
        odrzucPozostawiona(dataSpozaZakresu(najwczesniejsza(), maximumDate()), m_bufor);
        return false;
    }
    m_wpisywanie = false;
    ustawWewnetrznie(o.data);
    pokazDate();
    return true;
}

void PoleDatyCzesciami::przerwij()
{
    m_wpisywanie = false;
    ustawWewnetrznie(m_przed);
    pokazDate();
    selectAll();
}

QString PoleDatyCzesciami::czescZeZnakiem(const QString &znak, int sekcja) const
{
    const QLineEdit *le = lineEdit();
    QString t = le->text();
    if (le->hasSelectedText())
        t.replace(le->selectionStart(), le->selectedText().size(), znak);
    else
        t.insert(le->cursorPosition(), znak);
    const QStringList cz = t.split(u'.');
    if (cz.size() != sectionCount() || sekcja < 0 || sekcja >= sectionCount())
        return znak;
    return cz[sekcja].trimmed();
}

bool PoleDatyCzesciami::odrzucCyfreCzesci(const QString &cyfra, QString *wpisane)
{
    const QLineEdit *le = lineEdit();
    const QString przed = le->text();
    QString t = przed;
    if (le->hasSelectedText())
        t.replace(le->selectionStart(), le->selectedText().size(), cyfra);
    else
        t.insert(le->cursorPosition(), cyfra);
    QStringList cz = t.split(u'.');
    // The part the digit goes into is the one where the cursor is in the
    // text shown: the date edit's own may be another after the field has
    // shown a date typed whole.
    int sekcja = int(przed.left(le->hasSelectedText() ? le->selectionStart() : le->cursorPosition()).count(u'.'));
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
    // A digit that makes no day or month of its part, or no date, is kept
    // as typed: the text is from then on one typed in one go, judged when
    // the field is left. Refused, the digits after it would go on into the
    // part and make a date nobody typed (the 29th of a February of 28 days
    // left as the 2nd, month 11 over the 31st as January).
    const auto bezDaty = [&](const QString &powod) {
        QString t;
        qsizetype kursor = 0;
        for (int i = 0; i < int(cz.size()); ++i) {
            if (i > 0)
                t += u'.';
            t += cz.at(i).trimmed();
            if (i == sekcja)
                kursor = t.size();
        }
        if (!m_wklejany.isEmpty() || !zapisMozliwy(t)) {
            odrzucKlawisz(powod, s == DaySection || s == MonthSection ? *wpisane : t);
            return;
        }
        wpisanaBezDaty(powod, t, kursor);
    };
    if (s == DaySection && (v < 1 || v > maks)) {
        bezDaty(dzienSpozaZakresu(1, maks));
        return true;
    }
    if (s == MonthSection && (v < 1 || v > 12)) {
        bezDaty(miesiacSpozaZakresu());
        return true;
    }
    const QDate nowa(r, m, d);
    // a fifth digit of the year makes no date, even one a date edit holds
    if (s == YearSection && wpisane->size() > 4) {
        odrzucKlawisz(nieprawidlowaData(), cz.join(u'.'));
        return true;
    }
    if (!nowa.isValid()) {
        bezDaty(nieprawidlowaData());
        return true;
    }
    if (!wZakresie(nowa)) {
        odrzucKlawisz(dataSpozaZakresu(najwczesniejsza(), maximumDate()), cz.join(u'.'));
        return true;
    }
    return false;
}

// Left with a part not whole ("0" of a day, "202" of a year): the date
// edit would put back or fill in a date of its own without a word.
bool PoleDatyCzesciami::odrzucPozostawione()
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
        odrzucPozostawiona(miesiacSpozaZakresu(), cz[sm].trimmed(), t);
        return true;
    }
    // a day is judged against the month of a whole year ("29" of February
    // is none of the year "202" being typed, which is no year yet)
    const bool rokCaly = sr >= 0 && cz[sr].trimmed().size() == 4;
    if (sd >= 0 && (d < 1 || (rokCaly && d > dniMiesiaca(r, m)))) {
        odrzucPozostawiona(dzienSpozaZakresu(1, dniMiesiaca(r, m)), cz[sd].trimmed(), t);
        return true;
    }
    const QDate nowa(r, m, d);
    if (!rokCaly || !nowa.isValid()) {
        odrzucPozostawiona(nieprawidlowaData(), t, t);
        return true;
    }
    if (!wZakresie(nowa)) {
        odrzucPozostawiona(dataSpozaZakresu(najwczesniejsza(), maximumDate()), t, t);
        return true;
    }
    // What was typed is a date: the field's, before the date edit reads it its way.
    setDate(nowa);
    return false;
}

PoleDatyCzesciami::Stan PoleDatyCzesciami::stan() const
{
    const QLineEdit *le = lineEdit();
    return {m_wpisywanie, m_poWpisaniu, m_zPokazanej, m_czesciami, m_poPrzeskoku, m_sekcjaPrzeskoku,
            m_bufor, m_cyfraPrzeskoku, m_przed, date(), le->text(), le->cursorPosition(),
            int(le->selectionStart()), int(le->selectedText().size())};
}

void PoleDatyCzesciami::przywroc(const Stan &s)
{
    m_wpisywanie = s.wpisywanie;
    m_poWpisaniu = s.poWpisaniu;
    m_zPokazanej = s.zPokazanej;
    m_czesciami = s.czesciami;
    m_poPrzeskoku = s.poPrzeskoku;
    m_sekcjaPrzeskoku = s.sekcjaPrzeskoku;
    m_bufor = s.bufor;
    m_cyfraPrzeskoku = s.cyfraPrzeskoku;
    m_przed = s.przed;
    if (date() != s.data)
        ustawWewnetrznie(s.data);
    QLineEdit *le = lineEdit();
    if (le->text() == s.tekst && le->cursorPosition() == s.kursor && le->selectedText().size() == s.zaznaczone)
        return;
    // a paste refused at its last key had typed the ones before it
    const QSignalBlocker b(le);
    if (le->text() != s.tekst) {
        const QValidator *walidator = le->validator();
        le->setValidator(nullptr);
        le->setText(s.tekst);
        le->setValidator(walidator);
    }
    if (s.zaznaczone > 0 && s.kursor == s.zaznaczenieOd)
        le->setSelection(s.zaznaczenieOd + s.zaznaczone, -s.zaznaczone);
    else if (s.zaznaczone > 0)
        le->setSelection(s.zaznaczenieOd, s.zaznaczone);
    else
        le->setCursorPosition(s.kursor);
}

void PoleDatyCzesciami::wpisanaBezDaty(const QString &powod, const QString &tekst, qsizetype kursor)
{
    // said at the key that made it so; the keys after it, still of no date,
    // leave the note in sight
    const bool juz = m_wpisywanie && czytajDate(m_bufor, rokPracy()).stan == StanDaty::ZlyZapis;
    if (!m_wpisywanie) {
        // typed part by part until now: the date of before it stays held
        m_wpisywanie = true;
        m_zPokazanej = true;
        m_poWpisaniu = false;
        m_czesciami = false;
        m_cyfraPrzeskoku.clear();
    }
    m_bufor = tekst;
    ustawWewnetrznie(m_przed);
    pokazWpisywane(kursor);
    if (juz)
        return;
    emit odrzucono(powod);
    odmowa::pokazOdmowe(this, powod, m_wklejany.isEmpty() ? tekst : m_wklejany);
    m_notaBezDaty = true;
}

void PoleDatyCzesciami::odrzucKlawisz(const QString &powod, const QString &wpisaneKlawiszami)
{
    // The caller puts back what the key began (przywroc): nothing of the
    // field changes, the keys after it go where the cursor stands.
    m_odrzuconyKlawisz = true;
    m_notaBezDaty = false;
    const QString wpisane = m_wklejany.isEmpty() ? wpisaneKlawiszami : m_wklejany;
    emit odrzucono(powod);
    odmowa::pokazOdmowe(this, powod, wpisane);
}

void PoleDatyCzesciami::odrzucPozostawiona(QString powod, QString wpisane, const QString &tekst)
{
    // What was typed stays shown, to be put right: it is the text typed in
    // one go from now on, even if it was typed part by part (the date
    // edit's own reading would put back a date of its own).
    if (!m_wpisywanie) {
        m_wpisywanie = true;
        m_bufor = tekst;
        m_bufor.remove(u' ');
        m_zPokazanej = true;
    }
    m_poWpisaniu = false;
    m_czesciami = false;
    m_cyfraPrzeskoku.clear();
    // The field holds the date of before until what is shown reads as a
    // date: a screen reading it meanwhile gets no date nobody typed. The
    // date edit shows it then: the text typed comes back, the cursor where
    // it stood.
    const QLineEdit *le = lineEdit();
    const qsizetype kursor = le->text() == m_bufor ? le->cursorPosition() : -1;
    ustawWewnetrznie(m_przed);
    emit odrzucono(powod);
    m_notaBezDaty = true;
    if (hasFocus()) {
        m_powiedziany = m_bufor;
        if (lineEdit()->text() != m_bufor)
            pokazWpisywane(kursor);
        odmowa::pokazOdmowe(this, powod, wpisane);
        return;
    }
    // Left for another field: the date edit, losing the focus, shows its
    // date; once the focus has settled, the field shows what was typed again
    // with the reason beside it. Left by a click, the focus stays where the
    // bookkeeper put it, so that the keys typed next land there, never in
    // this field behind the one clicked; whatever of the window would act on
    // the field's date (a button, a window's key, the question before
    // closing) asks it first (`przyjmij`). Left otherwise (the focus moved by
    // the program), the field has the focus back, once for a text: left with
    // it again (the focus taken on purpose, or by another field that takes it
    // back as this one does) it keeps the text and says why beside it,
    // without pulling the focus to and fro. A window closed meanwhile over a
    // text whose refusal was not yet said says it in a box.
    pokazDate();
    const bool powiedziana = m_powiedziany == m_bufor;
    m_powiedziany = m_bufor;
    if (m_wraca || (powiedziana && (!isVisible() || !window()->isVisible())))
        return;
    const bool wracac = m_wyjscie != Qt::MouseFocusReason && m_zwrocony != m_bufor;
    if (wracac)
        m_zwrocony = m_bufor;
    m_wraca = true;
    QTimer::singleShot(0, this, [this, powod, wpisane, wracac, powiedziana] {
        m_wraca = false;
        // its screen closed meanwhile (a docked one goes, its window stays)
        if (!isVisible() || !isEnabled() || !window()->isVisible()) {
            if (!powiedziana)
                pokazPoZamknieciu(powod, wpisane);
            return;
        }
        if (!m_wpisywanie)
            return;
        if (wracac)
            wrocDoPola(QPointer<QWidget>(this));
        if (lineEdit()->text() != m_bufor)
            pokazWpisywane();
        odmowa::pokazOdmowe(this, powod, wpisane);
    });
}

void PoleDatyCzesciami::pokazPoZamknieciu(const QString &powod, const QString &wpisane)
{
    QMessageBox okno(QMessageBox::Warning, QStringLiteral("Uwaga"), powod, QMessageBox::Ok,
                     window()->isVisible() ? window() : nullptr);
    okno.setInformativeText(wpisane);
    okno.exec();
}

void PoleDatyCzesciami::keyPressEvent(QKeyEvent *e)
{
    // A key refused leaves the field as it was before it, as if it had not
    // come: the text, the cursor, what was being typed.
    const Stan przed = stan();
    const QScopedValueRollback<bool> odrzucony(m_odrzuconyKlawisz, false);
    klawisz(e);
    if (m_odrzuconyKlawisz)
        przywroc(przed);
    else
        poNaprawie();
}

void PoleDatyCzesciami::poNaprawie()
{
    // A text of no date put right (a digit mended, the typing taken or
    // given up): its reason goes, or it would be read of the date now typed.
    if (!m_notaBezDaty)
        return;
    if (m_wpisywanie) {
        const OdczytDaty o = czytajDate(m_bufor, rokPracy());
        if (o.stan != StanDaty::Dobra || (m_zPokazanej && !o.pelna) || !wZakresie(o.data))
            return;
    } else if (m_czesciami) {
        return;
    }
    m_notaBezDaty = false;
    odmowa::schowajOdmowe(this);
}

void PoleDatyCzesciami::klawisz(QKeyEvent *e)
{
    // A date pasted is typed as its keys would be, refused at the same
    // sign: the date edit would drop a text it cannot read without a word.
    if (e->matches(QKeySequence::Paste) && !isReadOnly()) {
        wklej(QGuiApplication::clipboard()->text());
        e->accept();
        return;
    }
    if (edycjaTekstu(e))
        return;
    const bool zwykly = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool znak = zwykly && znakDaty(e->text());
    const bool cyfra = znak && e->text().at(0).isDigit();
    // A letter or a sign no date has ("O" for a zero, "-" between the
    // parts) is refused by name, as a digit that makes no date is: the date
    // edit would swallow it without a word.
    const bool obcy = zwykly && !isReadOnly() && znakObcy(e->text());
    // A digit or point right after a date typed in one go was taken is
    // still part of it: "17.1.20266" is no 17.01.2026 with a key too many.
    // Not after a click has placed the cursor or picked a part elsewhere.
    const QLineEdit *le = lineEdit();
    const bool dalszy = m_poWpisaniu && (znak || obcy) && !le->hasSelectedText() && le->cursorPosition() == le->text().size();
    if (!klawiszModyfikatora(e->key()))
        m_poWpisaniu = false;
    if (!m_wpisywanie && !isReadOnly() && (znak || obcy) && (dalszy || calyZaznaczony() || pusta())) {
        m_wpisywanie = true;
        if (!dalszy) {
            m_bufor.clear();
            m_przed = date();
            m_zPokazanej = false;
        }
        m_czesciami = false;
        m_cyfraPrzeskoku.clear();
    }
    if (m_wpisywanie) {
        if (znak || obcy) {
            dopisz(e->text());
            e->accept();
            return;
        }
        switch (e->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            if (!zwykly)
                break;
            usun(e->key() == Qt::Key_Backspace);
            e->accept();
            return;
        // The cursor moves in what was typed, as it is shown, for a key to
        // be typed or taken away there; the date edit would read it as a
        // date of its own.
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Left:
        case Qt::Key_Right:
            // With Shift or Ctrl the cursor moves by a word or selects, still
            // within the text being typed: what was typed is judged when the
            // field is left, never at a move in it ("15.05." of a
            // Ctrl+Backspace refused at the Ctrl+Left that followed).
            if (!zwykly && !(e->modifiers() & ~(Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier))) {
                przesunWTekscie(e);
                return;
            }
            if (!zwykly)
                break;
            {
                QLineEdit *tekst = lineEdit();
                // the date edit would move it to a part of its own
                const QSignalBlocker b(tekst);
                const int n = int(m_bufor.size());
                const int k = std::min(tekst->cursorPosition(), n);
                tekst->setCursorPosition(e->key() == Qt::Key_Home  ? 0
                                      : e->key() == Qt::Key_End ? n
                                      : e->key() == Qt::Key_Left ? std::max(k - 1, 0)
                                                                 : std::min(k + 1, n));
            }
            e->accept();
            return;
        case Qt::Key_Escape:
            przerwij();
            e->accept();
            return;
        default:
            if (e->matches(QKeySequence::SelectAll) || e->matches(QKeySequence::Copy)) {
                przesunWTekscie(e);
                return;
            }
            // Shift alone, on its way to a capital letter, ends nothing.
            if (klawiszModyfikatora(e->key())) {
                e->accept();
                return;
            }
            // Any other key (Enter, an arrow, a page key) takes what was
            // typed first; refused, it does nothing more.
            if (e->text().isEmpty() || !zwykly || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
                if (!zatwierdz()) {
                    e->accept();
                    return;
                }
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
    } else if (zwykly && !isReadOnly() && (e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace)) {
        // Backspace or Delete takes a sign away from the date as it is
        // shown, which is then typed on as a date typed whole is: the date
        // edit would take the digit from its part and fill the part in its
        // own way ("15.12.2026" and Backspace became 15.12.0202), or move
        // the cursor only.
        if (!pusta()) {
            edytuj(lineEdit()->text());
            usun(e->key() == Qt::Key_Backspace);
        }
        e->accept();
        return;
    }

    if (obcy) {
        if (!m_czesciami)
            m_przed = date();
        odrzucKlawisz(niedozwolonyZnak(e->text().at(0)), czescZeZnakiem(e->text(), currentSectionIndex()));
        m_poPrzeskoku = false;
        e->accept();
        return;
    }
    QString wCzesci;
    if (cyfra && !isReadOnly() && !pusta()) {
        if (!m_czesciami) {
            m_czesciami = true;
            m_przed = date();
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
    // Typed part by part, the point after a part already filled is the one
    // the field has just moved over: taken again it would skip a part and
    // the date would come out wrong.
    const bool kropka = znak && !cyfra;
    if (kropka)
        m_cyfraPrzeskoku.clear();
    if (kropka && m_poPrzeskoku) {
        m_poPrzeskoku = false;
        e->accept();
        return;
    }
    const int sekcja = currentSectionIndex();
    {
        const QScopedValueRollback<bool> wKlawiszu(m_wKlawiszuDaty, znak);
        QDateEdit::keyPressEvent(e);
    }
    m_poPrzeskoku = znak && !kropka && currentSectionIndex() > sekcja;
    if (cyfra && m_poPrzeskoku && wCzesci.size() == 1) {
        m_cyfraPrzeskoku = wCzesci;
        m_sekcjaPrzeskoku = sekcja;
    }
}

void PoleDatyCzesciami::focusInEvent(QFocusEvent *e)
{
    QDateEdit::focusInEvent(e);
    // what is being typed shown again over the date the date edit showed
    // while the field had no focus
    if (m_wpisywanie && lineEdit()->text() != m_bufor)
        pokazWpisywane();
    m_poPrzeskoku = false;
    m_czesciami = false;
    m_poWpisaniu = false;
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

void PoleDatyCzesciami::focusOutEvent(QFocusEvent *e)
{
    // A menu shown over the field (its text's context menu) ends no
    // typing: its Paste goes into what is being typed.
    if (e->reason() == Qt::PopupFocusReason) {
        QDateEdit::focusOutEvent(e);
        return;
    }
    // Another window in front (a question, a message) is no leaving either:
    // the typing goes on when the window is back, and what would act on the
    // date meanwhile ("Zapisać zmiany?" → "Tak") asks the field first. A
    // button pressed is asked at its press, the focus then back here.
    const QWidget *dokad = QApplication::focusWidget();
    const auto *przycisk = qobject_cast<const QAbstractButton *>(dokad);
    // (A part being typed is judged now: the date edit, losing the focus,
    // would put right what was typed in it.)
    if (m_wpisywanie
        && ((e->reason() == Qt::ActiveWindowFocusReason && !window()->isHidden())
            || (e->reason() == Qt::MouseFocusReason && przycisk && przycisk->window() == window()
                && !qobject_cast<const QCheckBox *>(przycisk) && !qobject_cast<const QRadioButton *>(przycisk)))) {
        const bool wpisywanie = m_wpisywanie;
        const qsizetype kursor = lineEdit()->cursorPosition();
        {
            // the date edit, losing the focus, writes its own date
            const QScopedValueRollback<bool> u(m_ustawiam, true);
            QDateEdit::focusOutEvent(e);
        }
        if (wpisywanie && lineEdit()->text() != m_bufor)
            pokazWpisywane(kursor);
        return;
    }
    // A window closed, or destroyed while shown, takes the focus from its
    // field once the screen's own part may already be gone: what the field
    // takes then it takes without a signal, or a screen's slot would run on
    // what is left of it.
    const QSignalBlocker cisza(window()->isHidden() ? this : nullptr);
    const QScopedValueRollback<Qt::FocusReason> wyjscie(m_wyjscie, e->reason());
    zatwierdz();
    m_poWpisaniu = false;
    odrzucPozostawione();
    QDateEdit::focusOutEvent(e);
}

bool PoleDatyCzesciami::eventFilter(QObject *o, QEvent *e)
{
    // A middle click pastes the selection (X11's paste) as Ctrl+V pastes:
    // the text edit would hand it to the date edit, which drops a text it
    // cannot read without a word. Its press leaves the cursor and the
    // selection where they are.
    if (o == lineEdit() && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease
                            || e->type() == QEvent::MouseButtonDblClick)
        && static_cast<QMouseEvent *>(e)->button() == Qt::MiddleButton && !isReadOnly()
        && QGuiApplication::clipboard()->supportsSelection()) {
        if (e->type() == QEvent::MouseButtonRelease)
            wklejZaznaczenie(QGuiApplication::clipboard()->text(QClipboard::Selection));
        e->accept();
        return true;
    }
    // The text's context menu, shown: its Paste pastes as Ctrl+V does, once
    // the menu has gone, instead of handing the text to the date edit,
    // which drops a date it cannot read without a word.
    if (o == lineEdit() && e->type() == QEvent::ChildPolished) {
        auto *menu = qobject_cast<QMenu *>(static_cast<QChildEvent *>(e)->child());
        QAction *wklejenie = menu ? akcjaWklejenia(menu) : nullptr;
        if (wklejenie && !wklejenie->property("wklejaDate").toBool()) {
            wklejenie->setProperty("wklejaDate", true);
            disconnect(wklejenie, &QAction::triggered, lineEdit(), nullptr);
            connect(wklejenie, &QAction::triggered, this, [this] {
                QTimer::singleShot(0, this, [this] { wklej(QGuiApplication::clipboard()->text()); });
            });
        }
    }
    return QDateEdit::eventFilter(o, e);
}

bool PoleDatyCzesciami::focusNextPrevChild(bool dalej)
{
    // The date edit moves the focus on by itself at a point typed in its
    // last part: a key typed into the date never lands in the next field
    // (the "02.19" of a birth date over the income typed beside it).
    if (m_wKlawiszuDaty)
        return true;
    // Tab with a date not whole or refused: the refusal is said at once
    // and the focus stays for the date to be typed again.
    if (!zakonczWpisywanie())
        return true;
    return QAbstractSpinBox::focusNextPrevChild(dalej);
}

void PoleDatyCzesciami::wheelEvent(QWheelEvent *e)
{
    if (!hasFocus()) {
        // passed on to the parents: the form's scroll area scrolls
        e->ignore();
        return;
    }
    QDateEdit::wheelEvent(e);
}

} // namespace vimo::daty
