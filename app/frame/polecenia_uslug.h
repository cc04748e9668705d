#pragma once

#include <QPoint>

#include <functional>

class QLabel;
class QString;
class QWidget;

namespace vimo::rama {

class TMain_form;

// A contractor's tax number looked up and the answer shown: an EU number
// (country prefix) to VIES, anything else to the company register. The
// look-ups live with the contractors; the program hands them to the frame
// here, and until it has, the user is told the function is not available.
using SprawdzanieNip = std::function<void(QWidget *owner, const QString &nip, QLabel *czekaj)>;
SprawdzanieNip &hakSprawdzaniaNip();
void sprawdz_nip(QWidget *owner, const QString &nip, QLabel *czekaj);

// The data module's right-button menu of a label (copy its text, count
// with it) belongs to the lists; the program hands it to the frame's
// screens here. `gdzie`: the click in the label's coordinates.
using MenuEtykiety = std::function<void(QLabel &etykieta, QPoint gdzie)>;
MenuEtykiety &hakMenuEtykiety();

// Gives the main menu the tax-table editors, the exchange rates, the VIES
// and company-register look-ups and the overviews across firms.
void dodaj_polecenia_uslug(TMain_form &okno);

} // namespace vimo::rama
