#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

namespace vimo::dialogi {

// The non-modal help window of the choice dialog; one at a time.
class TForm_czytaj : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_czytaj(QWidget *owner);
    ~TForm_czytaj() override;

    QPlainTextEdit *Memo = nullptr;
    QPushButton *Button_koniec = nullptr;
    QPointer<QWidget> SetFocusTo;

    void Button_koniecClick();

    // The window now shown, or nullptr.
    static TForm_czytaj *biezace();
};

// Shows the help lines in the "Pomoc" window and returns at once.
void pokaz_pomoc(QWidget *owner, const QStringList &linie, QWidget *poZamknieciu);

} // namespace vimo::dialogi
