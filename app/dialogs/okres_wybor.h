#pragma once

namespace vimo { struct refekt; }

namespace vimo::dialogi {

// The months a period chooser shows and hands back, and the rule that keeps
// a range ordered.
class OkresWybor
{
public:
    enum class Rodzaj { Zakres, Miesiac, Kwartal };

    // A start month of 0 means the work month.
    static OkresWybor zakres(int startMc, bool startEdytowalny, int mcRoboczy);
    static OkresWybor miesiac(int startMc, int mcRoboczy);
    static OkresWybor kwartal(int mcRoboczy);

    Rodzaj rodzaj() const { return m_rodzaj; }
    int od() const { return m_od; }     // first month, or the quarter
    int do_() const { return m_do; }    // last month
    bool odEdytowalny() const { return m_odEdytowalny; }
    int maksimum() const { return m_rodzaj == Rodzaj::Kwartal ? 4 : 12; }

    void zmienOd(int v);
    void zmienDo(int v);

    // m1, m2 and ok, the other members untouched.
    void wypelnij(refekt &wynik, bool ok) const;

private:
    Rodzaj m_rodzaj = Rodzaj::Zakres;
    int m_od = 1;
    int m_do = 1;
    bool m_odEdytowalny = true;
};

} // namespace vimo::dialogi
