#pragma once

#include <okno_modalne.h>

class QHBoxLayout;
class QLabel;
class QSpinBox;

namespace vimo::ksiega {

// A modal dialog that posts one book row on a day of the open month: the
// day box with the month beside it, and a close that only the dialog's own
// buttons perform (the title bar's cross is ignored, so that nothing is
// left half-entered). zwrot() is the row posted, or 0.
class DialogDniaKsiegi : public dialogi::OknoModalne
{
public:
    explicit DialogDniaKsiegi(QWidget *owner);

    QSpinBox *JE_dzien;
    QLabel *Label_mc_rok;

    int zwrot() const { return m_zwrot; }

protected:
    // The day box and the month, for the dialog's layout.
    QHBoxLayout *wiersz_dnia();
    // Limits the day to `min_day` .. the month's last day, proposes book
    // `id_ks`'s last day and shows the month; returns the month's last day.
    int ustaw_dzien(int min_day, int id_ks);
    void zamknij(int id);

private:
    int m_zwrot = 0;
};

} // namespace vimo::ksiega
