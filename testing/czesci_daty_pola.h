#pragma once

// A date field typed part by part, as a bookkeeper does after picking the
// day with the arrows, or typed whole over the selection: one table of cases
// for every date field of both programs, the refusals said beside the field.

#include "odmowy_pokazane.h"
#include "tekst_widoczny.h"
#include "vimo_qtest.h"

#include <pole_daty_czesciami.h>

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <map>
#include <vector>

namespace vimo::testing {

// One case: the date the field holds, the part picked with the arrows (or
// none: the whole text, as Tab selects it, typed over), the keys typed into
// it, the last of which leaves the field ("Tab", "PgDn"), and what comes of
// it. A key refused is said beside the field and changes nothing: the keys
// after it land as if it had not come. What the field is left with and
// cannot be taken is refused there too, the focus kept in the field with
// the text as typed (`zostaje`), the date of before held.
struct CzescDaty
{
    const char *opis;
    QDate data;
    QDateTimeEdit::Section czesc; // NoSection: a date typed whole over the selection
    QStringList klawisze;
    QDate wynik;              // the field's date at the end
    QStringList odmowy = {};  // "reason/what was typed", in their order
    QDate przez = {};         // a date taken on the way, which a field whose range lacks it refuses first
    QString zostaje = {};     // refused when left: the text the field keeps shown, the focus kept
};

// The keys of a text typed one by one, then Tab.
inline QStringList klawiszeZTabem(const QString &tekst)
{
    QStringList k;
    for (const QChar c : tekst)
        k << QString(c);
    return k << QStringLiteral("Tab");
}

// The cases in the years `rok` and the two after it, the second of which
// is a leap year (2026: 2028; posto's birth date takes 1970: 1972).
inline std::vector<CzescDaty> czesciDaty(int rok = 2026)
{
    using S = QDateTimeEdit;
    const QDate listopad(rok, 11, 17);
    const QString r = QString::number(rok);
    const QString dzien30 = QStringLiteral("Dzień spoza zakresu od 1 do 30/");
    const QString dzien31 = QStringLiteral("Dzień spoza zakresu od 1 do 31/");
    const QString miesiac = QStringLiteral("Miesiąc spoza zakresu od 1 do 12/");
    const QString zla = QStringLiteral("Nieprawidłowa data/");
    const QString znak = QStringLiteral("Niedozwolony znak ");
    const QString zapis = QStringLiteral("Datę zapisuje się DD.MM.RRRR/");
    const QString tab = QStringLiteral("Tab");
    // the keys of a date typed whole, taken at its last digit, and then `dalej`
    const auto wpisana = [](const QString &data, const QStringList &dalej) {
        return QStringList(klawiszeZTabem(data).mid(0, data.size())) + dalej;
    };
    // the year with its last digit typed anew
    const int r7 = r.chopped(1).append(u'7').toInt();
    return {
        // Part by part: a digit that makes no day, month or date of the
        // part is kept as typed and said at once; the text is judged when
        // the field is left, the date of before held: the digits after it
        // never make another date of it (31.11 and a "0" the 30th). A digit
        // past what a part holds is refused.
        {"a day past November's last, then a third digit", listopad, S::DaySection, {"3", "1", "0", "Tab"}, listopad,
         {dzien30 + QStringLiteral("31.11.") + r, dzien31 + QStringLiteral("310.11.") + r,
          zla + QStringLiteral("31.11.") + r},
         {}, QStringLiteral("31.11.") + r},
        {"a day of two digits, the first one of no day", listopad, S::DaySection, {"4", "5", "Tab"}, listopad,
         {dzien30 + QStringLiteral("45.11.") + r, dzien31 + QStringLiteral("45.11.") + r}, {},
         QStringLiteral("45.11.") + r},
        {"day 00", listopad, S::DaySection, {"0", "0", "Tab"}, listopad,
         {dzien30 + QStringLiteral("00.11.") + r, dzien31 + QStringLiteral("00.11.") + r}, {},
         QStringLiteral("00.11.") + r},
        {"day 0 left by Tab", listopad, S::DaySection, {"0", "Tab"}, listopad, {dzien30 + QStringLiteral("0")}, {},
         QStringLiteral("0.11.") + r},
        {"November's last day", listopad, S::DaySection, {"3", "0", "Tab"}, QDate(rok, 11, 30)},
        {"a day of one digit", listopad, S::DaySection, {"5", "Tab"}, QDate(rok, 11, 5)},
        {"a day of one digit, then the point and the month", listopad, S::DaySection, {"4", ".", "1", "2", "Tab"},
         QDate(rok, 12, 4)},
        {"December's 31st", QDate(rok, 12, 17), S::DaySection, {"3", "1", "Tab"}, QDate(rok, 12, 31)},
        {"the 29th of a February of 28 days", QDate(rok, 2, 17), S::DaySection, {"2", "9", "Tab"},
         QDate(rok, 2, 17),
         {QStringLiteral("Dzień spoza zakresu od 1 do 28/29.02.") + r, zla + QStringLiteral("29.02.") + r}, {},
         QStringLiteral("29.02.") + r},
        {"a month that cuts the day", QDate(rok, 10, 31), S::MonthSection, {"1", "1", "Tab"}, QDate(rok, 10, 31),
         {zla + QStringLiteral("31.11.") + r, zla + QStringLiteral("31.11.") + r}, {}, QStringLiteral("31.11.") + r},
        {"a month of one digit that cuts the day", QDate(rok, 10, 31), S::MonthSection, {"4", "Tab"},
         QDate(rok, 10, 31), {zla + QStringLiteral("31.4.") + r, zla + QStringLiteral("31.4.") + r}, {},
         QStringLiteral("31.4.") + r},
        {"month 13", listopad, S::MonthSection, {"1", "3", "Tab"}, listopad,
         {miesiac + QStringLiteral("17.13.") + r, miesiac + QStringLiteral("17.13.") + r}, {},
         QStringLiteral("17.13.") + r},
        {"a month that keeps the day", listopad, S::MonthSection, {"1", "2", "Tab"}, QDate(rok, 12, 17)},
        {"a fifth digit of the year", listopad, S::YearSection, klawiszeZTabem(r + u'6'), listopad,
         {zla + QStringLiteral("17.11.") + r + u'6'}},
        // Typed whole over the selection: a sign no date has, or a part
        // longer than its own, is refused; a day or month of no date is
        // kept as typed and judged when the field is left, so that the keys
        // after it never make another date of the rest.
        {"a whole date typed over the selection", listopad, S::NoSection, klawiszeZTabem(QStringLiteral("05.11.") + r),
         QDate(rok, 11, 5)},
        {"a whole date of digits only", listopad, S::NoSection, klawiszeZTabem(QStringLiteral("2811") + r),
         QDate(rok, 11, 28)},
        {"month 13 typed whole", listopad, S::NoSection, klawiszeZTabem(QStringLiteral("17.13.") + r), listopad,
         {miesiac + QStringLiteral("17.13"), miesiac + QStringLiteral("17.13.") + r}, {}, QStringLiteral("17.13.") + r},
        {"day 32 typed whole", listopad, S::NoSection, klawiszeZTabem(QStringLiteral("32.01.") + r), listopad,
         {dzien31 + QStringLiteral("32"), dzien31 + QStringLiteral("32.01.") + r}, {}, QStringLiteral("32.01.") + r},
        {"a point after a third digit of the day typed whole, the digit taken away", listopad, S::NoSection,
         QStringList{QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("."),
                     QStringLiteral("Bksp"), QStringLiteral("=17")}
             + klawiszeZTabem(QStringLiteral(".11.") + r),
         listopad, {dzien31 + QStringLiteral("171.")}},
        {"a fifth digit of the year typed whole", listopad, S::NoSection,
         klawiszeZTabem(QStringLiteral("17.1.") + r + u'6'), QDate(rok, 1, 17),
         {zla + QStringLiteral("17.1.") + r + u'6'}},
        {"month 13 typed whole, digits only, a digit past eight refused", listopad, S::NoSection,
         klawiszeZTabem(QStringLiteral("17132") + r), listopad,
         {miesiac + QStringLiteral("1713"), zla + QStringLiteral("17132") + r,
          miesiac + (QStringLiteral("17132") + r).chopped(1)},
         {}, (QStringLiteral("17132") + r).chopped(1)},
        {"a day November never has, typed whole", listopad, S::NoSection, klawiszeZTabem(QStringLiteral("31.11.") + r),
         listopad, {zla + QStringLiteral("31.11"), zla + QStringLiteral("31.11.") + r}, {}, QStringLiteral("31.11.") + r},
        // A letter or a sign no date has is refused by name, whole or part
        // by part; the point and the keypad's comma stay the separators.
        {"a letter O for a zero, typed whole", listopad, S::NoSection, klawiszeZTabem(QStringLiteral("17.O5.") + r),
         QDate(rok, 5, 17), {znak + QStringLiteral("„O”/17.O")}},
        {"a letter typed over the selection", listopad, S::NoSection, {"a", "Tab"}, listopad,
         {znak + QStringLiteral("„a”/a")}},
        {"dashes for points, typed whole", listopad, S::NoSection, klawiszeZTabem(QStringLiteral("17-05-") + r),
         QDate(rok, 5, 17), {znak + QStringLiteral("„-”/17-"), znak + QStringLiteral("„-”/1705-")}},
        {"commas for points, typed whole", listopad, S::NoSection, klawiszeZTabem(QStringLiteral("17,05,") + r),
         QDate(rok, 5, 17)},
        {"a letter O for a zero, part by part", listopad, S::DaySection, klawiszeZTabem(QStringLiteral("17.O5.") + r),
         QDate(rok, 5, 17), {znak + QStringLiteral("„O”/O")}},
        {"a letter typed into the day", listopad, S::DaySection, {"a", "Tab"}, listopad, {znak + QStringLiteral("„a”/a")}},
        {"dashes for points, part by part", listopad, S::DaySection, klawiszeZTabem(QStringLiteral("17-05-") + r),
         QDate(rok, 5, 17), {znak + QStringLiteral("„-”/-"), znak + QStringLiteral("„-”/-")}},
        // A window's own key ("d" today, "s" the system date) within a date
        // being typed is a sign no date has.
        {"a window's letter within a date typed whole", listopad, S::NoSection, klawiszeZTabem(QStringLiteral("17.0d")),
         listopad, {znak + QStringLiteral("„d”/17.0d"), zla + QStringLiteral("17.0")}, {}, QStringLiteral("17.0")},
        {"a window's letter within a date part by part", listopad, S::DaySection, klawiszeZTabem(QStringLiteral("17s")),
         listopad, {znak + QStringLiteral("„s”/s")}},
        // Editing keys after a date typed whole act on the text shown, the
        // date it makes is the one taken; what is no date is refused only
        // when the field is left, the text kept to be put right.
        {"Backspace after a date typed whole, then a digit", listopad, S::NoSection,
         wpisana(QStringLiteral("15.12.") + r, {QStringLiteral("Bksp"), QStringLiteral("7"), tab}), QDate(r7, 12, 15), {},
         QDate(rok, 12, 15)},
        {"Backspace after a date typed whole, then PgDn", listopad, S::NoSection,
         wpisana(QStringLiteral("15.12.") + r, {QStringLiteral("Bksp"), QStringLiteral("PgDn")}), QDate(rok, 12, 15),
         {zla + QStringLiteral("15.12.") + r.chopped(1)}, QDate(rok, 12, 15), QStringLiteral("15.12.") + r.chopped(1)},
        {"Home and Delete after a date typed whole, then PgDn", listopad, S::NoSection,
         wpisana(QStringLiteral("20.05.") + r, {QStringLiteral("Home"), QStringLiteral("Del"), QStringLiteral("PgDn")}),
         QDate(rok, 5, 20), {dzien31 + QStringLiteral("0.05.") + r}, QDate(rok, 5, 20), QStringLiteral("0.05.") + r},
        {"Home, Delete and a digit after a date typed whole", listopad, S::NoSection,
         wpisana(QStringLiteral("20.05.") + r, {QStringLiteral("Home"), QStringLiteral("Del"), QStringLiteral("1"), tab}),
         QDate(rok, 5, 10), {}, QDate(rok, 5, 20)},
        {"Home and a digit after a date typed whole", listopad, S::NoSection,
         wpisana(QStringLiteral("20.05.") + r, {QStringLiteral("Home"), QStringLiteral("1"), tab}), QDate(rok, 5, 20),
         {dzien31 + QStringLiteral("120")}, QDate(rok, 5, 20)},
        {"End and a digit after a date typed whole", listopad, S::NoSection,
         wpisana(QStringLiteral("20.05.") + r, {QStringLiteral("End"), QStringLiteral("7"), tab}), QDate(rok, 5, 20),
         {zla + QStringLiteral("20.05.") + r + u'7'}, QDate(rok, 5, 20)},
        {"Backspace into the month of a date being typed, the month typed anew", listopad, S::NoSection,
         QStringList{QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("."), QStringLiteral("1"),
                     QStringLiteral("2"), QStringLiteral("Left"), QStringLiteral("Bksp"), QStringLiteral("End")}
             + klawiszeZTabem(QStringLiteral(".") + r),
         QDate(rok, 2, 15)},
        // Pasted, a date is typed as its keys are: refused whole at the
        // same sign, and what was pasted is quoted whole; a paste of no
        // date is kept to be put right, as if typed.
        {"a date pasted whole", listopad, S::NoSection, {QStringLiteral("Ctrl+V 05.11.") + r, tab}, QDate(rok, 11, 5)},
        {"month 13 pasted", listopad, S::NoSection, {QStringLiteral("Ctrl+V 17.13.") + r, tab}, listopad,
         {miesiac + QStringLiteral("17.13.") + r, miesiac + QStringLiteral("17.13.") + r}, {},
         QStringLiteral("17.13.") + r},
        {"a date pasted with a key too many", listopad, S::NoSection, {QStringLiteral("Ctrl+V 17.05.") + r + u'6', tab},
         listopad, {zla + QStringLiteral("17.05.") + r + u'6'}, QDate(rok, 5, 17)},
        {"an ISO date pasted", listopad, S::NoSection, {QStringLiteral("Ctrl+V ") + r + QStringLiteral("-05-17"), tab},
         listopad, {zapis + r + QStringLiteral("-05-17")}},
        {"a date with dashes pasted", listopad, S::NoSection, {QStringLiteral("Ctrl+V 17-05-") + r, tab}, listopad,
         {zapis + QStringLiteral("17-05-") + r}},
        // A middle click pastes the text selected elsewhere (X11's paste)
        // over the date, as Ctrl+V does over the text Tab selected.
        {"a date pasted by a middle click", listopad, S::NoSection, {QStringLiteral("Middle 05.11.") + r, tab},
         QDate(rok, 11, 5)},
        {"an ISO date pasted by a middle click", listopad, S::NoSection,
         {QStringLiteral("Middle ") + r + QStringLiteral("-05-17"), tab}, listopad, {zapis + r + QStringLiteral("-05-17")}},
        // Ctrl+Backspace takes the year away from the text shown: nothing
        // is said while the date is edited; left so, it is no date, whatever
        // the work year.
        {"Ctrl+Backspace after a date typed whole, then PgDn", listopad, S::NoSection,
         wpisana(QStringLiteral("17.05.") + r,
                 {QStringLiteral("Ctrl+Bksp"), QStringLiteral("=17.05."), QStringLiteral("PgDn")}),
         QDate(rok, 5, 17), {zla + QStringLiteral("17.05.")}, QDate(rok, 5, 17), QStringLiteral("17.05.")},
        {"Ctrl+Backspace after a date typed whole, then Tab", listopad, S::NoSection,
         wpisana(QStringLiteral("17.05.") + r, {QStringLiteral("Ctrl+Bksp"), tab}), QDate(rok, 5, 17),
         {zla + QStringLiteral("17.05.")}, QDate(rok, 5, 17), QStringLiteral("17.05.")},
        {"Ctrl+Backspace and Backspace after a date, the month and the year typed anew", listopad, S::NoSection,
         wpisana(QStringLiteral("17.05.") + r,
                 QStringList{QStringLiteral("Ctrl+Bksp"), QStringLiteral("Bksp"), QStringLiteral("Bksp"),
                             QStringLiteral("=17.0"), QStringLiteral("8")}
                     + klawiszeZTabem(QStringLiteral(".") + r)),
         QDate(rok, 8, 17), {}, QDate(rok, 5, 17)},
        {"End, Ctrl+Backspace and another year", listopad, S::NoSection,
         QStringList{QStringLiteral("End"), QStringLiteral("Ctrl+Bksp"), QStringLiteral("=17.11.")}
             + klawiszeZTabem(QString::number(rok + 1)),
         QDate(rok + 1, 11, 17)},
        {"a day typed part by part, then Backspace and the year's last digit", listopad, S::DaySection,
         {QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("End"), QStringLiteral("Bksp"),
          QStringLiteral("=15.11.") + r.chopped(1), QStringLiteral("7"), tab},
         QDate(r7, 11, 15), {}, QDate(rok, 11, 15)},
        // Delete takes one sign away at the cursor, in a field that may be
        // empty too, and a digit typed then goes where the cursor stands.
        {"Home and Delete over a date, then Tab", listopad, S::NoSection,
         {QStringLiteral("Home"), QStringLiteral("Del"), QStringLiteral("=7.11.") + r, tab}, QDate(rok, 11, 7)},
        {"Home, Delete and a digit over a date", QDate(rok, 5, 17), S::NoSection,
         {QStringLiteral("Home"), QStringLiteral("Del"), QStringLiteral("=7.05.") + r, QStringLiteral("2"),
          QStringLiteral("=27.05.") + r, tab},
         QDate(rok, 5, 27), {}, QDate(rok, 5, 7)},
        {"Home, Delete and a digit of no day", QDate(rok, 5, 17), S::NoSection,
         {QStringLiteral("Home"), QStringLiteral("Del"), QStringLiteral("4"), QStringLiteral("=47.05.") + r, tab},
         QDate(rok, 5, 17), {dzien31 + QStringLiteral("47.05.") + r, dzien31 + QStringLiteral("47.05.") + r},
         QDate(rok, 5, 7), QStringLiteral("47.05.") + r},
        // last: the field is left at the leap day
        {"a year without the 29th of February", QDate(rok + 2, 2, 29), S::YearSection,
         klawiszeZTabem(QString::number(rok + 1)), QDate(rok + 2, 2, 29),
         {zla + QStringLiteral("29.02.") + QString::number(rok + 1),
          zla + QStringLiteral("29.02.") + QString::number(rok + 1)},
         {}, QStringLiteral("29.02.") + QString::number(rok + 1)},
    };
}

// A key of a case pressed in `pole`: a sign ("7", "-", a capital with
// Shift), a named key ("Tab", "PgDn", "Bksp", "Del", "Home", "End", "Left",
// "Right", "Esc", "Ctrl+Bksp"), "Ctrl+V <text>", the text pasted from the
// clipboard, "Middle <text>", the text selected elsewhere pasted by a middle
// click, or "=<text>", no key: the text the field shows then, checked.
inline void wcisnijWPolu(QWidget *pole, const QString &k)
{
    static const std::map<QString, Qt::Key> nazwane{
        {QStringLiteral("Tab"), Qt::Key_Tab},        {QStringLiteral("PgDn"), Qt::Key_PageDown},
        {QStringLiteral("Bksp"), Qt::Key_Backspace}, {QStringLiteral("Del"), Qt::Key_Delete},
        {QStringLiteral("Home"), Qt::Key_Home},      {QStringLiteral("End"), Qt::Key_End},
        {QStringLiteral("Left"), Qt::Key_Left},      {QStringLiteral("Right"), Qt::Key_Right},
        {QStringLiteral("Esc"), Qt::Key_Escape},
    };
    const QString wklej = QStringLiteral("Ctrl+V ");
    const QString srodkowym = QStringLiteral("Middle ");
    if (const auto n = nazwane.find(k); n != nazwane.end()) {
        QTest::keyClick(pole, n->second);
    } else if (k == u"Ctrl+Bksp") {
        QTest::keyClick(pole, Qt::Key_Backspace, Qt::ControlModifier);
    } else if (k.startsWith(u'=')) {
        const QLineEdit *tekst = pole->findChild<QLineEdit *>();
        QVERIFY(tekst);
        QCOMPARE(tekst->text(), k.mid(1));
        const QString niewidoczny = tekstPolaNiewidoczny(pole);
        QVERIFY2(niewidoczny.isEmpty(), qPrintable(niewidoczny));
    } else if (k.startsWith(wklej)) {
        QGuiApplication::clipboard()->setText(k.mid(wklej.size()));
        QTest::keyClick(pole, Qt::Key_V, Qt::ControlModifier);
    } else if (k.startsWith(srodkowym)) {
        // A clipboard without the selection (offscreen's) never gets a
        // middle click's paste to the field: the field's handler of the
        // click is given the selection's text, as the click gives it.
        const QString t = k.mid(srodkowym.size());
        QClipboard *schowek = QGuiApplication::clipboard();
        if (schowek->supportsSelection()) {
            schowek->setText(t, QClipboard::Selection);
            QLineEdit *tekst = pole->findChild<QLineEdit *>();
            QVERIFY(tekst);
            QTest::mouseClick(tekst, Qt::MiddleButton, {}, tekst->rect().center());
        } else {
            auto *p = qobject_cast<daty::PoleDatyCzesciami *>(pole);
            QVERIFY2(p, "a middle click's paste needs the date field");
            p->wklejZaznaczenie(t);
        }
    } else if (k.at(0).isUpper()) {
        // with Shift pressed first, as a keyboard types a capital
        QTest::keyClick(pole, k.at(0).toLatin1(), Qt::ShiftModifier);
    } else {
        QTest::keyClick(pole, k.at(0).toLatin1());
    }
}

// Whether a case fits a field whose range may be a month's (the book's VAT
// date): its date, what comes of it and the date it takes on the way lie in
// the field's range.
inline bool wZakresie(const CzescDaty &c, const QDateEdit *pole)
{
    const auto w = [pole](const QDate &d) { return d >= pole->minimumDate() && d <= pole->maximumDate(); };
    return w(c.data) && w(c.wynik) && (!c.przez.isValid() || w(c.przez));
}

// The warnings of a field that shows them in a QMessageBox (posto's date
// fields), answered with OK; each recorded as "title/text/informative
// text", and a text the box does not show whole named in `pytania`.
class PudelkoOstrzezen
{
public:
    PudelkoOstrzezen() : m_gospodarz(QApplication::activeModalWidget())
    {
        m_zegar.setInterval(5);
        QObject::connect(&m_zegar, &QTimer::timeout, [this] {
            QWidget *m = QApplication::activeModalWidget();
            auto *b = qobject_cast<QMessageBox *>(m);
            if (auto *d = qobject_cast<QDialog *>(m); d && !b && d->isVisible() && d != m_gospodarz) {
                pytania << QStringLiteral("okno: ") + d->metaObject()->className() + u' ' + d->windowTitle();
                d->reject();
                return;
            }
            if (!b || !b->isVisible() || b->property("odpowiedziany").toBool())
                return;
            b->setProperty("odpowiedziany", true);
            pokazane << b->windowTitle() + u'/' + b->text() + u'/' + b->informativeText();
            for (const char *n : {"qt_msgbox_label", "qt_msgbox_informativelabel"})
                if (const QString w = tekstNiewidoczny(b->findChild<QLabel *>(QLatin1String(n))); !w.isEmpty())
                    pytania << w;
            b->button(QMessageBox::Ok)->click();
        });
        m_zegar.start();
    }

    QStringList pokazane;
    QStringList pytania;

private:
    // the modal dialog the field is in, none the case opened
    QPointer<QWidget> m_gospodarz;
    QTimer m_zegar;
};

// Types a case into `pole` (its window active) and checks what came of it:
// each refusal said whole beside the field, the focus never taken from it;
// a key refused leaving the text and the cursor as they were; the field
// left with the date, or, refused when left, keeping the focus and the text
// as typed (then put right and left). The fields that follow the
// date (`za`) must hold the field's date at the end. `Pudelko`, alive while
// the keys are typed, answers any message box (`pokazane`, `pytania`): none
// may come. The part is picked with the arrows, or, where the dialog takes
// Up for the field before (`strzalkami` false), as a click does.
template <class Pudelko>
void typujCzescPola(const CzescDaty &c, QDateEdit *pole, QWidget *gdzieIndziej, const std::vector<QDateEdit *> &za = {},
                    bool strzalkami = true)
{
    QVERIFY2(pole, c.opis);
    const QByteArray opis(c.opis);
    const auto blad = [&opis](const QString &co) { return qPrintable(QString::fromLatin1(opis) + QStringLiteral(": ") + co); };
    pole->setDate(c.data);
    gdzieIndziej->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY2(gdzieIndziej->hasFocus(), opis.constData());
    pole->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY2(pole->hasFocus(), opis.constData());
    // Typed whole: over the whole text Tab selected. Part by part: the part
    // picked with the arrows, Down and Up giving the day back and leaving it
    // selected; the month or the year is picked as a click does.
    const bool calosc = c.czesc == QDateTimeEdit::NoSection;
    if (strzalkami && !calosc) {
        QTest::keyClick(pole, Qt::Key_Down);
        QTest::keyClick(pole, Qt::Key_Up);
    }
    QCOMPARE(pole->date(), c.data);
    if (!calosc && (c.czesc != QDateTimeEdit::DaySection || !strzalkami))
        pole->setSelectedSection(c.czesc);
    QLineEdit *tekst = pole->findChild<QLineEdit *>();
    QVERIFY(tekst);
    if (calosc)
        QCOMPARE(tekst->selectedText(), tekst->text());
    else {
        QCOMPARE(pole->currentSection(), c.czesc);
        QCOMPARE(tekst->selectedText(), pole->sectionText(c.czesc));
    }
    Pudelko pudelko;
    PudloOdmow odmowy;
    bool odrzuconaPrzyWyjsciu = false;
    for (const QString &k : c.klawisze) {
        const QString bylo = tekst->text();
        const int kursor = tekst->cursorPosition();
        const QString zaznaczone = tekst->selectedText();
        const qsizetype ile = odmowy.pokazane.size();
        const bool wyjscie = k == u"Tab" || k == u"PgDn";
        wcisnijWPolu(pole, k);
        QCoreApplication::processEvents();
        if (QTest::currentTestFailed())
            return;
        if (odmowy.pokazane.size() == ile)
            continue;
        odrzuconaPrzyWyjsciu = wyjscie;
        if (wyjscie) {
            // what was typed stays, the focus with it, to be put right
            QVERIFY2(pole->hasFocus(), blad(QStringLiteral("the focus left with ") + odmowy.pokazane.last()));
            QVERIFY2(tekst->text() == bylo, blad(tekst->text() + QStringLiteral(" shown for ") + bylo));
        } else if (tekst->text() != bylo && odmowy.pokazane.last().endsWith(u'/' + tekst->text())) {
            // a day or month of no date kept as typed, said at its key and
            // judged when the field is left: the keys after it never make
            // another date of the rest
            QVERIFY2(pole->hasFocus(), blad(QStringLiteral("the focus left with ") + odmowy.pokazane.last()));
        } else {
            // as if the key had not come
            QVERIFY2(tekst->text() == bylo && tekst->cursorPosition() == kursor && tekst->selectedText() == zaznaczone,
                     blad(QStringLiteral("%1 (%2, \"%3\") after the refused %4, was %5 (%6, \"%7\")")
                              .arg(tekst->text())
                              .arg(tekst->cursorPosition())
                              .arg(tekst->selectedText(), k, bylo)
                              .arg(kursor)
                              .arg(zaznaczone)));
        }
    }
    QVERIFY2(odmowy.pokazane == c.odmowy, blad(odmowy.pokazane.join(u'|')));
    QVERIFY2(odmowy.niewidoczne.isEmpty(), blad(odmowy.niewidoczne.join(u'|')));
    QVERIFY2(pudelko.pokazane.isEmpty(), blad(QStringLiteral("a box: ") + pudelko.pokazane.join(u'|')));
    QVERIFY2(pudelko.pytania.isEmpty(), blad(pudelko.pytania.join(u'|')));
    QVERIFY2(pole->date() == c.wynik, blad(pole->date().toString()));
    for (QDateEdit *z : za)
        QVERIFY2(z->date() == c.wynik, blad(z->objectName() + QStringLiteral(" ") + z->date().toString()));
    const QString data = c.wynik.toString(QStringLiteral("dd.MM.yyyy"));
    if (!c.zostaje.isEmpty()) {
        QVERIFY2(odrzuconaPrzyWyjsciu, blad(QStringLiteral("left without a refusal")));
        QVERIFY2(pole->hasFocus(), opis.constData());
        QVERIFY2(tekst->text() == c.zostaje, blad(tekst->text()));
        // put right over the whole text (Esc is a window's own key in many
        // dialogs): the date of before typed anew, taken, and left
        QTest::keyClick(pole, Qt::Key_A, Qt::ControlModifier);
        QVERIFY2(tekst->selectedText() == c.zostaje, blad(tekst->selectedText()));
        for (const QChar z : data)
            QTest::keyClick(pole, z.toLatin1());
        QVERIFY2(tekst->text() == data, blad(tekst->text()));
        QTest::keyClick(pole, Qt::Key_Tab);
        QCOMPARE(odmowy.pokazane.size(), c.odmowy.size());
    } else {
        QVERIFY2(!odrzuconaPrzyWyjsciu, blad(QStringLiteral("refused when left")));
    }
    QTRY_VERIFY2(!pole->hasFocus(), opis.constData());
    QVERIFY2(pole->date() == c.wynik, blad(pole->date().toString()));
    // what the field shows is the date it holds
    QVERIFY2(tekst->text() == data, blad(tekst->text()));
}

// The table's cases that fit the field, typed one after the other; a failed
// case ends them. The number of cases typed.
template <class Pudelko>
int typujCzesciPolaWZakresie(QDateEdit *pole, QWidget *gdzieIndziej, const std::vector<QDateEdit *> &za = {},
                             int rok = 2026)
{
    int n = 0;
    for (const CzescDaty &c : czesciDaty(rok)) {
        if (!wZakresie(c, pole))
            continue;
        typujCzescPola<Pudelko>(c, pole, gdzieIndziej, za);
        if (QTest::currentTestFailed())
            break;
        ++n;
    }
    return n;
}

// Every case of the table (in the years from `rok`) typed into a field
// whose range holds them all (a date field of a dialog, of a filter),
// in a window that takes "-" for its own key too; a failed case ends them.
template <class Pudelko>
void typujKazdaCzescPola(QDateEdit *pole, QWidget *gdzieIndziej, const std::vector<QDateEdit *> &za = {},
                         bool strzalkami = true, int rok = 2026)
{
    QVERIFY(pole);
    for (const CzescDaty &c : czesciDaty(rok)) {
        QVERIFY2(wZakresie(c, pole), qPrintable(QString::fromLatin1(c.opis) + QStringLiteral(": outside ")
                                                + pole->minimumDate().toString() + QStringLiteral(" - ")
                                                + pole->maximumDate().toString()));
        typujCzescPola<Pudelko>(c, pole, gdzieIndziej, za, strzalkami);
        if (QTest::currentTestFailed())
            return;
    }
}

// Key sequences typed into a date field holding `data`, with the cursor at
// every place of its text and nothing selected, as a click places it: a
// day or month of no date, points where none goes, a date typed over the
// one shown. Whatever the field makes of them, the keys stay in it: the
// focus never leaves it and no other field's text changes (a point in the
// last part once moved the focus on into the amount, and the digits after
// it replaced what it held). Each fault named in the list returned.
inline QStringList klawiszeZostajaWPolu(daty::PoleDatyCzesciami *pole, const std::vector<QLineEdit *> &inne,
                                        const QDate &data)
{
    static const char *const sekwencje[] = {
        "30.02.1980", "31.11.2025", "32.12.2025", "15.13.1980", "29.02.2025", "..", ".", ",,",
        "1.", "3.0.", "0.0.0", "12.2026.", "1980.", "99",
    };
    QStringList bledy;
    QStringList przed;
    for (const QLineEdit *e : inne)
        przed << e->text();
    for (const char *s : sekwencje) {
        for (int kursor = 0; kursor <= 10; ++kursor) {
            pole->ustaw(data);
            pole->setFocus(Qt::OtherFocusReason);
            if (!QTest::qWaitFor([&] { return pole->hasFocus(); }, 5000)) {
                bledy << QStringLiteral("the field never had the focus");
                return bledy;
            }
            QLineEdit *tekst = pole->findChild<QLineEdit *>();
            tekst->deselect();
            tekst->setCursorPosition(kursor);
            const QString opis = QStringLiteral("\"%1\" at %2").arg(QString::fromLatin1(s)).arg(kursor);
            for (const char *k = s; *k; ++k) {
                QTest::keyClick(pole, *k);
                if (!pole->hasFocus()) {
                    QWidget *f = QApplication::focusWidget();
                    bledy << opis + QStringLiteral(": the focus went to ") + (f ? f->objectName() : QStringLiteral("none"))
                                 + QStringLiteral(" at \"") + QLatin1Char(*k) + u'"';
                    break;
                }
            }
            for (size_t i = 0; i < inne.size(); ++i)
                if (inne[i]->text() != przed.value(int(i)))
                    bledy << opis + QStringLiteral(": ") + inne[i]->objectName() + QStringLiteral(" became \"")
                                 + inne[i]->text() + u'"';
            // the next case from the date again (ustaw ends the typing)
            for (size_t i = 0; i < inne.size(); ++i)
                inne[i]->setText(przed.value(int(i)));
            if (bledy.size() > 5)
                return bledy;
        }
    }
    return bledy;
}

} // namespace vimo::testing
