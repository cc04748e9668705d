#pragma once

#include "vdialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vimo::dialogi {

// A heading over a longer text, closed by "Zamknij" or Esc.
class TFShowTextInfo : public VDialog
{
    Q_OBJECT
public:
    static constexpr int kZamkniete = 27;

    explicit TFShowTextInfo(QWidget *owner);

    void ustaw(const QString &naglowek, const QString &tekst);

    QLabel *LabelInfo = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button1 = nullptr;

    void Button1Click();

protected:
    bool FormKeyDown(QKeyEvent *e) override;
};

// Shows the window modally; 27 once the user has closed it.
int pokaz_tekst_info(const QString &naglowek, const QString &tekst);

} // namespace vimo::dialogi
