#pragma once

#include "data_pola.h"

#include <pole_daty_czesciami.h>
#include <tdm_types.h>

namespace vimo::dialogi {

// The one date field of the screens. Besides the section-by-section typing
// and the arrows of a date edit it takes a whole date typed in one go over
// the selected text (or into an empty field): "15.12.2026", "15122026",
// "15.12" in the work year. A day that does not exist, or one outside the
// field's range, is refused with a message and the date before stays.
// Typed part by part, a part that is no day of its month (nor a month, nor
// a date of the field's range) is refused as the day box refuses a day
// (`daty::PoleDatyCzesciami`), the message in the program's own box.
// Where the column may be NULL the field may stay empty: the program's day 0
// (1899-12-30) in memory, a blank on the screen; Delete or Backspace over
// the whole text empties it.
class PoleDaty : public daty::PoleDatyCzesciami
{
    Q_OBJECT
public:
    explicit PoleDaty(QWidget *rodzic = nullptr, bool mozeBycPusta = false);
    PoleDaty(const QString &nazwa, bool mozeBycPusta, QWidget *rodzic);

    // The empty date while empty.
    TDate data() const;
    void ustawDate(TDate d);
    bool pusta() const;
    bool mozeBycPusta() const { return m_mozeBycPusta; }
    // The day QDate of an empty field, below every date a bookkeeper types.
    static QDate dzienZero();

    // The year "15.12" goes to; 0 (the default) takes the program's work
    // year, or the year on the field when none is open.
    void ustawRokPracy(int rok) { m_rokPracy = rok; }
    int rokPracy() const;

    // Whether a whole date is being typed (the field shows what was typed).
    bool wpisywanie() const { return m_wpisywanie; }
    // A whole date being typed is taken or refused (the message at once),
    // then a part as the base ends it.
    bool zakonczWpisywanie() override;

    // `odrzucono(powod)`: a typed date or part was refused; `powod` is the
    // message's first line.

protected:
    bool pokazOdrzucenie(const QString &powod, const QString &wpisane) override;
    bool bezDaty() const override { return pusta(); }
    void keyPressEvent(QKeyEvent *e) override;
    // Reached by Tab or by a click the field has its whole text selected, as
    // the other fields have, so that a date typed replaces the one there.
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    bool focusNextPrevChild(bool dalej) override;

private:
    bool calyZaznaczony() const;
    void dopisz(const QString &znak);
    void pokazWpisywane();
    void ustawWewnetrznie(const QDate &d);
    // Ends the typing: the date typed, or a refusal and the date before.
    void zatwierdz();
    void przerwij();
    void odrzuc(const QString &powod, const QString &wpisane);

    bool m_mozeBycPusta = false;
    int m_rokPracy = 0;
    bool m_wpisywanie = false;
    bool m_ustawiam = false;
    bool m_poWpisaniu = false; // a typed date was just taken
    QString m_bufor;
    QDate m_przed;
};

} // namespace vimo::dialogi
