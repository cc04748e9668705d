#pragma once

#include <QDate>

namespace vimo::dialogi {

// The two dates of the date range dialog and its quick modes.
class ZakresDat
{
public:
    enum class Tryb { Dzien, Miesiac, Rok, Dowolne };

    ZakresDat(QDate od, QDate do_) : m_od(od), m_do(do_) {}

    QDate od() const { return m_od; }
    QDate do_() const { return m_do; }
    Tryb tryb() const { return m_tryb; }

    // Switching to a mode fills the range from the last date.
    void ustawTryb(Tryb t);
    // "-" (krok -1) and "+" (krok 1) of the current mode.
    void przesun(int krok);

    void ustawOd(QDate d) { m_od = d; }
    void ustawDo(QDate d) { m_do = d; }
    // Leaving an edit keeps the range ordered.
    void opuszczonoOd();
    void opuszczonoDo();

private:
    QDate m_od;
    QDate m_do;
    Tryb m_tryb = Tryb::Dowolne;
};

} // namespace vimo::dialogi
