#pragma once

#include "vdialog.h"

#include <tdm_types.h>

#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vimo::dialogi {

// Asks for one line of text between a minimum and a maximum length.
class TForm_get_edit : public VDialog
{
    Q_OBJECT
public:
    explicit TForm_get_edit(QWidget *owner);

    void ustaw(const QString &prompt, const QString &tekst, int minimum, int maksimum);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLabel *Label_blad = nullptr;
    QPushButton *Button_OK = nullptr;
    QPushButton *Button_esc = nullptr;

    int minimumi = 0;
    int maximumi = 0;
    int klawisz = 27;  // 13 confirmed, 27 cancelled
    bool pierwszy = true;
    // A text that is kept (a description), not one used once (a search):
    // Esc over it changed asks "Zapisać zmiany?", "Tak" confirming it.
    bool pytajOZmiany = false;
    // The caller's save of the text, run by OK before the box closes: false
    // (the save failed and said so) keeps the box open with what was typed.
    std::function<bool()> zapisz;

    void Edit1Change();
    void Button_OKClick();
    void Button_escClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;

private:
    // The text as ustaw() put it (stanPol).
    QStringList m_naWejsciu;
};

// wynik.ok true and wynik.text the text as typed when confirmed; else false
// and empty. `pytajOZmiany` for a text that is kept (TForm_get_edit).
void podaj_tekst(QWidget *owner, const QString &prompt, const QString &tekst, int minimum, int maksimum,
                 refekt &wynik, bool pytajOZmiany = false);

// A text that is kept (a description): OK runs `zapisz` with the box and the
// text before the box closes; false (the save failed and said so over the
// box) keeps it open with what was typed. True once saved, false when
// cancelled. Esc over a change asks "Zapisać zmiany?".
bool podaj_tekst_do_zapisu(QWidget *owner, const QString &prompt, const QString &tekst, int minimum, int maksimum,
                           const std::function<bool(QWidget &, const QString &)> &zapisz);

} // namespace vimo::dialogi
