#pragma once

#include "tdm_types.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <optional>

namespace vimo::okresy {

inline constexpr int kRokMin = 2000;
inline constexpr int kRokMax = 2100;

// The period switches. nullopt: the step would leave 2000..2100, nothing
// changes and the caller beeps.
std::optional<rokres> miesiacNaprzod(rokres o);
std::optional<rokres> miesiacWstecz(rokres o);
std::optional<rokres> rokNaprzod(rokres o);
std::optional<rokres> rokWstecz(rokres o);

// How the period is highlighted against the work date.
enum class KolorRoku { Rodzica, Zolty, Fuksja };
struct Wyroznienie
{
    KolorRoku rok = KolorRoku::Rodzica;
    bool miesiacZolty = false;
};
Wyroznienie wyroznienie(rokres o, QDate robocza);

// The per-operator stored period: the year followed by the month without a
// leading zero ("20241" January, "202411" November).
QString tekstOkresu(rokres o);
// A text that holds no valid year and month gives nullopt.
std::optional<rokres> okresZTekstu(const QString &t);

// Every change of the work period, told once `okres` holds it (and the firm's
// data of its year are read): a screen that shows a period and posts into
// it follows, so that what it shows is what its keys act on.
class ZmianyOkresu : public QObject
{
    Q_OBJECT
public:
    void oglos(rokres o) { emit zmieniony(o); }

signals:
    void zmieniony(vimo::rokres o);
};
ZmianyOkresu &zmianyOkresu();

} // namespace vimo::okresy
