#pragma once

#include <okno_modalne.h>

#include <QStringList>

#include <functional>

class QHBoxLayout;
class QLabel;
class QSpinBox;

namespace vimo::kwoty { class PoleKwoty; }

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

    // What the row being posted holds, as it would be posted; taken by
    // zapamietajWpis() once the dialog is filled, compared at Esc.
    virtual QStringList stanWpisu() const { return {}; }
    void zapamietajWpis() { m_naWejsciu = stanWpisu(); }
    // An amount as it would be read, so that the "0,00" a field writes as
    // it is left is no change; a text it cannot read as typed.
    static QString stanKwoty(const kwoty::PoleKwoty *k);
    // Esc over the row: true when the dialog may close (nothing changed,
    // or "Nie" to "Zapisać zmiany?"); "Tak" runs `zapisz`, the dialog's
    // save, which closes it when it posts, and "Anuluj" keeps it.
    bool zamknacBezZmian(const std::function<void()> &zapisz) const;

private:
    int m_zwrot = 0;
    QStringList m_naWejsciu;
};

} // namespace vimo::ksiega
