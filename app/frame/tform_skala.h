#pragma once

// The editors of the tax-scale tables behind "Podatki": the income-tax
// scale, the VAT rates, the lump-sum rates and the two tables of the health
// contribution. Each is filled by its command (polecenia_skal.h), which
// gives it its save; `efekt` is true once the table was saved.

#include <pole_kwoty.h>
#include <vdialog.h>

#include <money.h>

#include <array>
#include <functional>

#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace vimo::rama {

// What the five editors share: the dialog colour, Enter to the next field,
// Esc and "Anuluj [Esc]" to cancel (asking "Zapisać zmiany?" over a
// change), PgDn and "Zapisz [PgDn]" to save after the question; the
// window's own close box does nothing.
class TForm_skala : public dialogi::VDialog
{
    Q_OBJECT
public:
    explicit TForm_skala(QWidget *owner);

    bool efekt = false;
    // The command's save of what the editor shows, run once the save is
    // confirmed: false keeps the editor with what was typed (the save has
    // said why).
    std::function<bool()> zapisz;
    QLabel *Label_tytul = nullptr;
    QPushButton *Button_zapisz = nullptr;
    QPushButton *Button_esc = nullptr;

    void Button_zapiszClick();
    void Button_escClick();

    // Amounts and rates as the edits show them ("12,5" or "3600,00").
    static QString tekst(Money m, int miejsca = 2);
    // The edit's value; an empty or malformed text reads as 0.
    static void ustaw(QLineEdit *e, Money m, int miejsca = 2);

protected:
    kwoty::PoleKwoty *pole(const char *nazwa, int miejsca = 4);
    void dodajPrzyciski(QVBoxLayout *l);
    void pierwszePokazanie() override;
    bool FormKeyDown(QKeyEvent *e) override;

private:
    // False when a field cannot read what it shows (refused there).
    bool polaCzytelne();
    void zapiszIZamknij();

    // The table as its command filled it (dialogi::stanPol): Esc asks
    // about a change, as an entry form does.
    QStringList m_naWejsciu;
};

} // namespace vimo::rama
