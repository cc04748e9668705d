#pragma once

#include <QPushButton>

namespace vimo::rama {

// The status bar's firm button: the open firm's name gives way to the
// panels beside it, cut at its end with "…", so that a long name cannot
// squeeze the work period out of sight. text() keeps the whole name.
class PrzyciskFirmy : public QPushButton
{
public:
    PrzyciskFirmy(const QString &tekst, QWidget *rodzic);

    QSize minimumSizeHint() const override;
    // The name as the button shows it now, without the mnemonic escapes.
    QString widocznyTekst() const;
    bool przyciety() const;
    // The name without the doubled '&' that keeps it free of a mnemonic.
    QString nazwa() const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    int miejsceNaTekst() const;
};

} // namespace vimo::rama
