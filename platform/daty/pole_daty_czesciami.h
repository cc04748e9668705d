#pragma once

#include <QDate>
#include <QDateEdit>
#include <QPointer>
#include <QString>

namespace vimo::daty {

// A date edit ("dd.MM.yyyy") typed part by part. Qt's date edit follows
// each digit of a part and puts right by itself what it cannot take: "31"
// of November became the 30th, the "5" of a day "45" went to the month, a
// month of 30 days cut the 31st it was given. Here what the digit makes of
// its part is looked at first: a part that is no day of its month, no month,
// or makes no date of the field's range is refused with "Uwaga", the reason
// and what was typed; the date of before the typing comes back, the part
// stays selected and the field keeps the focus. Tab leaves the field, never
// going to its next part: the arrows and the mouse go there.
class PoleDatyCzesciami : public QDateEdit
{
    Q_OBJECT
public:
    explicit PoleDatyCzesciami(QWidget *rodzic = nullptr);

    // Ends what is being typed as leaving the field would: a part left not
    // whole is refused at once, the date before back and the focus kept.
    // False when something was refused. The field calls it itself when a
    // key comes that a window may act on before the field sees it (its
    // event filter, a shortcut, a key handler of its own): the window then
    // acts on the date typed, or not at all.
    virtual bool zakonczWpisywanie();

signals:
    // A typed part was refused; `powod` is the message's first line.
    void odrzucono(const QString &powod);

protected:
    // Shows a refusal ("Uwaga", the reason, what was typed) and gives the
    // focus back to the field; false when the field is gone meanwhile. A
    // QMessageBox here; a program with a message box of its own shows it there.
    virtual bool pokazOdrzucenie(const QString &powod, const QString &wpisane);
    // A field that shows no date (an empty one) takes no typing by parts.
    virtual bool bezDaty() const { return false; }
    // The field's date (or its special value) shown over what was typed.
    void pokazDate();

    // Before any window sees a key that would end the typing (Enter, a page
    // or function key, a key with Ctrl or Alt), the typing is ended (see
    // zakonczWpisywanie); a refusal leaves the key unused by anyone.
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    bool focusNextPrevChild(bool dalej) override;

    // Within a key of the field's own: a refusal is shown at once, otherwise
    // (the field left for another) once the focus has settled.
    bool m_wKlawiszu = false;

private:
    // Whether the digit, or the field left with what was typed, is refused
    // (the refusal already shown).
    bool odrzucCyfreCzesci(const QString &cyfra, QString *wpisane);
    bool odrzucPozostawione();
    void odrzucCzesc(int sekcja, const QString &powod, const QString &wpisane);

    bool m_poPrzeskoku = false; // a digit typed into a part moved on to the next
    // A part being typed: the date before its first digit, and a one-digit
    // part the field moved over by itself ("4" of a day: no day 4x exists)
    // with its part, which the next digit still belongs to.
    bool m_czesciami = false;
    QDate m_przedCzesci;
    QString m_cyfraPrzeskoku;
    int m_sekcjaPrzeskoku = -1;
};

// A key's text that belongs to a date: a digit, the point, or the comma of
// the numeric keypad standing for it.
bool znakDaty(const QString &t);

// After a warning box over a date field: false when the field went with its
// window meanwhile; else the field's window is the active one again and the
// field has the focus (when it can take it).
bool wrocDoPola(const QPointer<QWidget> &pole);

// The reasons of a refusal, alike in every date field.
QString dzienSpozaZakresu(int od, int do_);        // "Dzień spoza zakresu od 1 do 30"
QString miesiacSpozaZakresu();                     // "Miesiąc spoza zakresu od 1 do 12"
QString nieprawidlowaData();                       // "Nieprawidłowa data"
// "Data spoza zakresu od 01.01.2020 do 31.12.2030"; without `od` (invalid)
// "Data spoza zakresu do …".
QString dataSpozaZakresu(const QDate &od, const QDate &do_);

} // namespace vimo::daty
