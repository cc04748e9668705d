#pragma once

#include "kwota_pola.h"

#include <money.h>

#include <QLineEdit>

#include <functional>
#include <utility>

namespace vimo::kwoty {

// The one amount field of both programs: Money in, Money out. A keystroke
// or a paste that cannot make an amount of the field (a letter, a second
// separator, a place too many, a value past its bounds) is refused at once
// with its reason beside the field (odmowa_pola.h), the text and the cursor
// as they were, so that the keys after it land as if it had not come;
// blanks between the digits, a decimal comma or point are taken. ustawKwote writes the value as the screens show amounts
// ("1 234,56", or "1234,56" without blanks when set so), and so does the
// field itself when its editing finishes on an amount: "1234,5" typed reads
// "1 234,50" once left.
//
// What cannot be read (a bare sign or separator, a text set that is no
// amount) is never taken as 0: leaving the field by Tab, Enter or a click,
// or a key a window acts on (PgDn, F-keys, Ctrl or Alt with a key) refuses
// it as a key is refused, the focus back in the field and the key or the
// click used by no one. The field then shows again what it held when the
// focus came in (or as the program last wrote it), all selected, so that
// the figures the window computed from it stay true to what it shows. przyjmij() is the screen's check
// when it takes the value, also of an amount past the field's bounds or
// places.
class PoleKwoty : public QLineEdit
{
    Q_OBJECT
public:
    explicit PoleKwoty(QWidget *rodzic = nullptr, const ZakresKwoty &zakres = ZakresKwoty::ksiegi());
    PoleKwoty(const QString &nazwa, const ZakresKwoty &zakres, QWidget *rodzic);

    // The amount typed: zero while blank or no amount (przyjmij says which);
    // rounded to the field's places.
    Money kwota() const;
    void ustawKwote(Money m);
    // What the text reads as, with its state (for a check before saving).
    OdczytKwoty odczyt() const;
    // True when the text is taken as it stands: blank or an amount within
    // the field's bounds and places. A screen that acts on the field being
    // left (recomputing, rewriting the text) waits for it: what cannot be
    // read the field refuses and puts back itself.
    bool czytelna() const;

    const ZakresKwoty &zakres() const { return m_zakres; }
    void ustawZakres(const ZakresKwoty &zakres);
    // A screen's further check of the amount a key or a paste would make:
    // the reason it cannot be taken (a product with a figure of another
    // field past what its columns hold) or empty. The key is then refused
    // as one past the field's own bounds, with that reason. The rule is the
    // screen's; the field only asks it. Left or taken (przyjmij) the field
    // does not ask: the other figure may change after this one was typed,
    // and the screen says so where it takes the value.
    using Warunek = std::function<QString(const Money &)>;
    void ustawWarunek(Warunek warunek) { m_warunek = std::move(warunek); }
    // Blanks between the thousands (the default) or the plain "1234,56".
    void ustawOdstepy(bool odstepy) { m_odstepy = odstepy; }
    bool odstepy() const { return m_odstepy; }

    // The value as this field shows it, as ustawKwote would write it.
    QString tekstKwoty(Money m) const;
    // Refuses what the field holds as a refused keystroke is refused: the
    // reason beside the field and in odrzucono. The text stays as it is.
    void odrzuc(const QString &powod);
    // True when what the field holds is taken (blank or an amount within
    // its bounds and places); otherwise refuses it with its reason, gives
    // the field the focus with its text selected, and returns false. For
    // the screen that takes the value.
    bool przyjmij();

signals:
    // A keystroke or the text left was refused; `powod` is the text shown
    // beside the field.
    void odrzucono(const QString &powod);

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    // A paste by the context menu or X11's middle button is refused as
    // Ctrl+V is, at the sign that cannot make an amount.
    void contextMenuEvent(QContextMenuEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    // Reached by a click the field has its whole text selected, as reached
    // by Tab: the click put the cursor before "0,00" and a typed 1000 became
    // 10000,00. A click into the field already holding the focus places the
    // cursor.
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    bool focusNextPrevChild(bool dalej) override;

private:
    void pokazWzorem();
    // Why `wstaw`, typed or pasted at `kursor` (-1: the cursor, over the
    // selection), cannot make an amount of the field, and the text it
    // would have made; empty when it is taken.
    QString powodWstawienia(const QString &wstaw, int kursor, QString *wpisane) const;
    // A key or paste refused: said beside the field
    // (odmowa_pola.h) and in odrzucono, the text as it was.
    void odmowWstawienia(const QString &powod, const QString &wpisane);
    void wklej(const QString &schowek, int kursor = -1);
    // Leaving with what cannot be read: the text of the field's entry back.
    void przywrocWejscie();
    void wrocPoWyjsciu(const QString &powod);
    void pokazPowod(const QString &powod);
    // No amount at all (a bare sign, a text that is none): refused when the
    // field is left. An amount past the bounds or places (set from outside)
    // is the screen's to refuse, in its own words, when it takes it.
    bool nieczytelna() const;

    ZakresKwoty m_zakres;
    Warunek m_warunek;
    bool m_odstepy = true;
    // The text when the focus came in, or as the program last set it.
    QString m_naWejsciu;
    bool m_weszlo = false;
    bool m_wpisany = false;  // the change under way is the bookkeeper's
    bool m_wOknieObok = false; // the focus gone to another window for a while
};

} // namespace vimo::kwoty
