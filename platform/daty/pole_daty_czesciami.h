#pragma once

#include "data_pola.h"

#include <QDate>
#include <QDateEdit>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;

namespace vimo::daty {

// The date edit ("dd.MM.yyyy") under every date field of both programs.
//
// Over its whole text (selected when Tab or a click brings the field) or
// into an empty field, a date is typed in one go: "15.12.2026", "15122026",
// "15.12" in the work year (`rokPracy`); what reads as a date so far is
// already the field's date, so that a screen reading it before the field is
// left sees what was typed. A key past what a part holds (a third digit of
// the day, a fifth of the year, even just after the date was taken) is
// refused at once; a day or month of no date ("17.13", a day 32, "30.02") is
// kept as typed and said at its key, so that the keys after it never make
// another date of the rest; it, a date not whole, or one outside the
// field's range is judged when the typing ends (the field left), never in
// the middle of an edit, the date of before held meanwhile.
//
// Typed part by part (a part picked with the arrows or a click), each digit
// is looked at before Qt's date edit does, which would put right by itself
// what it cannot take ("31" of November became the 30th, the "5" of a day
// "45" went to the month): a part that is no day of its month or no month
// is kept as typed and said at once, the text from then on one typed whole
// and judged when the field is left; one that makes no date of the field's
// range is refused, and so is a letter or a sign no date has, typed whole or
// part by part. Tab leaves the field,
// never going to its next part: the arrows and the mouse go there.
//
// Editing keys act on the text shown: Backspace or Delete (or the text
// edit's Ctrl+Backspace, Cut) takes a sign from it and the rest is typed on
// as a date typed whole, Home, End and the arrows move in it; a paste is
// typed as its keys, one not written as a date is refused whole. What is
// shown is read when the typing ends, never left to the date edit's own
// reading, and a date edited from the one shown keeps its year.
//
// A key refused is said beside the field (`odmowa::pokazOdmowe`), never
// taking the focus: the text, the cursor and what was being typed stay as
// they were, and the keys typed after it land where they are typed, as if
// it had not come (a box took them, and the date of before put back under
// them made of them a date nobody typed). What the field is left with and
// cannot be taken is refused the same way with the focus kept in the field
// (given back after a click elsewhere), the text shown as typed to be put
// right or given up with Esc; the field holds the date of before meanwhile.
// It never becomes another date.
class PoleDatyCzesciami : public QDateEdit
{
    Q_OBJECT
public:
    // `mozeBycPusta`: the field may stay empty (`dzienZero`, shown blank);
    // Delete or Backspace over the whole text empties it.
    explicit PoleDatyCzesciami(QWidget *rodzic = nullptr, bool mozeBycPusta = false);

    bool mozeBycPusta() const { return m_mozeBycPusta; }
    bool pusta() const;
    // The date set by a screen: what was being typed ends there; an invalid
    // date empties a field that may be empty.
    void ustaw(const QDate &d);
    // The day 0 of both programs' files (1899-12-30): an empty field holds
    // it, below every date that may be typed.
    static QDate dzienZero();

    // The dates that may be typed, `od` to `do_`; a field that may be empty
    // keeps the empty day below them.
    void ustawZakres(const QDate &od, const QDate &do_);
    // The earliest of them; none (invalid) in a field that may be empty and
    // was given no range of its own.
    QDate najwczesniejsza() const;

    // The year "15.12" goes to: the year on the field, this year while the
    // field is empty.
    virtual int rokPracy() const;

    // Whether a date is being typed in one go (the field shows what was typed).
    bool wpisywanie() const { return m_wpisywanie; }
    // Whether a date is being typed, in one go or part by part: a sign no
    // date has is then refused, though a window takes it for its own key.
    bool wTrakcie() const { return m_wpisywanie || m_czesciami; }

    // Ends what is being typed as leaving the field would: the date typed
    // taken, or refused with the reason beside the field, the text typed
    // kept and the focus with it (given back when elsewhere). False when
    // something was refused. The field calls it itself
    // when a key comes that a window may act on before the field sees it
    // (its event filter, a shortcut, a key handler of its own): the window
    // then acts on the date typed, or not at all.
    bool zakonczWpisywanie();
    // The same asked by what would act on the field's date from elsewhere
    // (a button, a window's key typed into another field, the question
    // before closing): a text refused has the focus back with its reason.
    bool przyjmij();

    // The text selected elsewhere, pasted by a middle click (X11's paste):
    // over the whole date, as a date pasted after Tab or a click, or into
    // what is being typed; refused as Ctrl+V refuses.
    void wklejZaznaczenie(const QString &tekst);

signals:
    // Something typed was refused; `powod` is the reason shown.
    void odrzucono(const QString &powod);

protected:
    // A refusal of what the field was left with when its window has closed
    // meanwhile, nothing beside the field to be seen: "Uwaga", the reason
    // and what was typed, in a QMessageBox here; a program with a message
    // box of its own shows it there.
    virtual void pokazPoZamknieciu(const QString &powod, const QString &wpisane);
    // The field's date (or its blank) shown over what was typed.
    void pokazDate();

    // Before any window sees a key that would end the typing (Enter, a page
    // or function key, a key with Ctrl or Alt), the typing is ended (see
    // zakonczWpisywanie); a refusal leaves the key unused by anyone.
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    // Reached by Tab or by a click the field has its whole text selected,
    // as the other fields have, so that a date typed replaces the one there.
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    bool focusNextPrevChild(bool dalej) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    // The wheel steps the date only of the field that has the focus; over
    // another it scrolls the form that holds the field.
    void wheelEvent(QWheelEvent *e) override;

private:
    // What a key may change, taken before it and put back when it is refused.
    struct Stan
    {
        bool wpisywanie, poWpisaniu, zPokazanej, czesciami, poPrzeskoku;
        int sekcjaPrzeskoku;
        QString bufor, cyfraPrzeskoku;
        QDate przed, data;
        QString tekst;
        int kursor, zaznaczenieOd, zaznaczone;
    };
    Stan stan() const;
    void przywroc(const Stan &s);
    void klawisz(QKeyEvent *e);

    bool calyZaznaczony() const;
    // A date typed in one go: a character added at the cursor, one taken
    // away before it (Backspace) or after it (Delete), a text pasted, the
    // typing ended, given up.
    bool dopisz(const QString &znak);
    void usun(bool wstecz);
    void wklej(const QString &tekst);
    // A key of the text edit's own that changes the text shown (Ctrl+Backspace,
    // Ctrl+Delete, Cut, Undo): done on the text as it is shown, which is
    // then typed on as a date typed whole. False when the key is none of them.
    bool edycjaTekstu(QKeyEvent *e);
    // A key that moves the cursor or selects in the text being typed
    // (Shift or Ctrl with an arrow, Home, End; select all, copy), or edits
    // it (edycjaTekstu), done by the text edit alone.
    void przesunWTekscie(QKeyEvent *e);
    // The typing in one go begun over `tekst` (the text shown, or nothing).
    void edytuj(const QString &tekst);
    // what was typed, the cursor at `kursor` (its end when -1)
    void pokazWpisywane(qsizetype kursor = -1);
    void ustawWewnetrznie(const QDate &d);
    bool wZakresie(const QDate &d) const;
    // The field's date while a date is typed: what has been typed when it
    // reads as a date of the range, else the date before.
    QDate dataWpisywana(const OdczytDaty &o);
    bool zatwierdz();
    void przerwij();

    // Whether the digit, or the field left with what was typed, is refused
    // (the refusal already shown).
    bool odrzucCyfreCzesci(const QString &cyfra, QString *wpisane);
    // The part `sekcja` as a key's text typed into it would make it.
    QString czescZeZnakiem(const QString &znak, int sekcja) const;
    bool odrzucPozostawione();
    // A key refused (`wpisane` what it would have made), said beside the
    // field; the key's handler puts the field back as it was before it.
    // A text of no date typed (a day, a month of none) kept as typed, its
    // reason beside the field, judged when the field is left.
    void wpisanaBezDaty(const QString &powod, const QString &tekst, qsizetype kursor);
    void odrzucKlawisz(const QString &powod, const QString &wpisane);
    // What the field is left with refused: `tekst` (what is shown) kept as
    // typed, the date of before held, the focus kept or given back.
    // (By value: `wpisane` is often the text being typed, which this changes.)
    void odrzucPozostawiona(QString powod, QString wpisane, const QString &tekst = {});

    bool m_mozeBycPusta = false;
    QDate m_od; // the earliest date typed into a field that may be empty
    bool m_odrzuconyKlawisz = false; // the key (or paste) being handled was refused
    bool m_wraca = false;            // left with a refusal: the focus is on its way back
    QString m_powiedziany;           // the text typed whose refusal on leaving was last said
    QString m_zwrocony;              // the text typed the focus was last given back for
    Qt::FocusReason m_wyjscie = Qt::OtherFocusReason; // why the field is being left
    bool m_wKlawiszuDaty = false;    // the date edit handles a digit or a point typed
    // The reason beside the field is of a text of no date it holds: it goes
    // once the text is put right (poNaprawie).
    bool m_notaBezDaty = false;
    void poNaprawie();    // the date edit handles a digit or a point typed
    // A paste being typed in: a refusal on its way quotes it whole, not the
    // part typed when a key of it was refused.
    QString m_wklejany;
    // The date before the typing, whole or part by part.
    QDate m_przed;

    // Typed in one go.
    bool m_wpisywanie = false;
    bool m_ustawiam = false;
    bool m_poWpisaniu = false; // a date typed was just taken: a key more still belongs to it
    // Typed over the date shown (an editing key began it): the year was
    // there, so a date left without it ("17.05." after Ctrl+Backspace) is
    // refused, never put in the work year.
    bool m_zPokazanej = false;
    QString m_bufor;

    // Typed part by part.
    bool m_poPrzeskoku = false; // a digit typed into a part moved on to the next
    // A part being typed, and a one-digit part the field moved over by
    // itself ("4" of a day: no day 4x exists) with its part, which the next
    // digit still belongs to.
    bool m_czesciami = false;
    QString m_cyfraPrzeskoku;
    int m_sekcjaPrzeskoku = -1;
};

// A key's text that belongs to a date: a digit, the point, or the comma of
// the numeric keypad standing for it.
bool znakDaty(const QString &t);
// A key's text that is a printable sign but none of those (a letter, "-",
// "/", a space): refused in a date field, never swallowed.
bool znakObcy(const QString &t);

// The Paste of a text's context menu (`QLineEdit::createStandardContextMenu`).
QAction *akcjaWklejenia(const QMenu *menu);

// After a warning box over a field, or a refusal on leaving it: false when
// the field went with its window meanwhile; else the field's window is the
// active one again and the field has the focus (when it can take it).
bool wrocDoPola(const QPointer<QWidget> &pole);

} // namespace vimo::daty
