#pragma once

#include "kwota_pola.h"

#include <money.h>

#include <QLineEdit>

namespace vimo::dialogi {

// The one amount field of the screens: Money in, Money out. A keystroke that
// would leave the field's bounds or give it a place too many is refused and
// the reason shown beside the field; blanks between the digits, a decimal
// comma or point are taken. ustawKwote writes the value in the field's
// pattern (",0.00;-,0.00" unless set), and so does the field itself when
// its editing finishes on an amount it takes: "1234,5" typed reads
// "1 234,50" once left. A field without a pattern keeps what was typed.
class PoleKwoty : public QLineEdit
{
    Q_OBJECT
public:
    explicit PoleKwoty(QWidget *rodzic = nullptr, const ZakresKwoty &zakres = ZakresKwoty::ksiegi());
    PoleKwoty(const QString &nazwa, const ZakresKwoty &zakres, QWidget *rodzic);

    // The amount typed: zero while blank, a bare sign or no amount; rounded
    // to the field's places.
    Money kwota() const;
    void ustawKwote(Money m);
    // What the text reads as, with its state (for a check before saving).
    OdczytKwoty odczyt() const;

    const ZakresKwoty &zakres() const { return m_zakres; }
    void ustawZakres(const ZakresKwoty &zakres);
    // Pattern of ustawKwote (Tdm::myformatcurr); empty gives the plain
    // form "1234,56".
    void ustawMaske(const QString &maska) { m_maska = maska; }
    const QString &maska() const { return m_maska; }

    // The value in this field's pattern, as ustawKwote would write it.
    QString tekstKwoty(Money m) const;
    // Refuses what the field holds as a refused keystroke is refused: the
    // reason beside the field and in odrzucono. For a check before the value
    // is taken; the text stays as it is.
    void odrzuc(const QString &powod);

signals:
    // A keystroke was refused; `powod` is the text shown beside the field.
    void odrzucono(const QString &powod);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    // Reached by a click the field has its whole text selected, as reached
    // by Tab: the click put the cursor before "0,00" and a typed 1000 became
    // 10000,00. A click into the field already holding the focus places the
    // cursor.
    void focusInEvent(QFocusEvent *e) override;

private:
    void pokazWzorem();

    ZakresKwoty m_zakres;
    QString m_maska;
};

} // namespace vimo::dialogi
