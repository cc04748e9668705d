/*
 * Opens the print job for a declaration's form, on the default printer or after the printer
 * question, and loads the form's template.
 */
#include "druk_deklaracji.h"

#include <moje_drukowanie.h>

#include <stdexcept>

namespace vimo::deklaracje {

std::unique_ptr<print::Surface> otworzDrukarke(QWidget *rodzic, const QString &zadanie, bool duplex, bool domyslna)
{
    print::UstawieniaDrukarki u;
    u.tytulZadania = zadanie;
    u.duplex = duplex ? 4 : 1;
    if (domyslna)
        u.nazwaDrukarki = printing::moje_drukowanie::drukarka_domyslna();
    return printing::moje_drukowanie::zadanieDrukarki(rodzic, u, !domyslna);
}

report::Szablon szablonFormularza(const QString &nazwa)
{
    QString tekst;
    // The cause of a failed read comes back in `tekst` and becomes the exception's message.
    std::optional<report::Szablon> sz = report::szablon(nazwa, &tekst);
    if (!sz)
        throw std::runtime_error(tekst.toStdString());
    return std::move(*sz);
}

} // namespace vimo::deklaracje
