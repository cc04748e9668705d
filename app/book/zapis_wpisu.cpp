/*
 * Asks the user whether to post an entry and reports a posting that failed; the posting itself is
 * the caller's, done when the question returns true.
 */
#include "zapis_wpisu_p.h"

#include <pokaz_bledu.h>

#include "tdm.h"

#include <QWidget>

using vimo::dialogi::pokazBlad;

namespace vimo::ksiega {

bool zapytaj_o_zapis(QWidget *dowod, const std::function<void()> &zamknij, const QString &pytanie, QChar ikona)
{
    Tdm &d = dm();
    const int8_t o = d.taknieesc(QStringLiteral("Podejmij decyzję"),
                                 pytanie.isEmpty() ? QStringLiteral("Czy zarejestrować podane wartości?") : pytanie, 1,
                                 ikona);
    if (o == 2) {
        zamknij();
        return false;
    }
    if (o != 1) {
        dowod->setFocus();
        return false;
    }
    // Yes alone is not enough: with FBCONNf null the result is false, although the form was not
    // closed and the focus was not moved.
    return d.FBCONNf != nullptr;
}

void pokaz_blad_zapisu(QWidget *przy, const QString &tekst)
{
    pokazBlad(przy, QStringLiteral("Zapis zakończony porażką"), tekst);
}

} // namespace vimo::ksiega
