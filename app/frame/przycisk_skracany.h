#pragma once

#include <QPushButton>

namespace vimo::rama {

// A button of the status bar whose text gives way to the panels beside it,
// cut at its end with "…": a long firm or operator name cannot squeeze the
// work period out of sight. text() keeps the whole text.
class PrzyciskSkracany : public QPushButton
{
public:
    PrzyciskSkracany(const QString &tekst, QWidget *rodzic);

    QSize minimumSizeHint() const override;
    // The text as the button shows it now, without the mnemonic escapes.
    QString widocznyTekst() const;
    bool przyciety() const;
    // The whole text without the doubled '&' that keeps it free of a mnemonic.
    QString pelnyTekst() const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    int miejsceNaTekst() const;
};

} // namespace vimo::rama
