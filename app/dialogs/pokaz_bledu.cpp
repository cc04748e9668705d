/*
 * Sends error messages to the data module's message windows under one shared title, with the cause
 * passed separately from the main text. The exception overload only derives the cause and hands
 * over to the text one.
 */
#include "pokaz_bledu.h"

#include "bledy_bazy.h"
#include "tdm.h"

#include <inirefusals_qt.h>

namespace vimo::dialogi {

namespace {
const QString kTytulBledu = QStringLiteral("BŁĄD");
}

void pokazBlad(QObject *owner, const QString &tekst, const QString &przyczyna, TColor kolorTytulu)
{
    dm().pokaz_info(owner, kTytulBledu, tekst, wNawiasach(przyczyna), clRed, kolorTytulu);
}

void pokazBlad(QObject *owner, const QString &tekst, const std::exception &e, TColor kolorTytulu)
{
    pokazBlad(owner, tekst, tekstBledu(e), kolorTytulu);
}

void pokazBladLog(QObject *owner, const QString &tekst, const QString &przyczyna, const QString &skad,
                  TColor kolorTytulu)
{
    dm().pokaz_info_log(owner, kTytulBledu, tekst, wNawiasach(przyczyna), clRed, kolorTytulu, skad);
}

void pokazujOdmowyUstawien()
{
    showIniRefusals([](const QString &odmowa) {
        // the file on the first line, why in the brackets under it
        const QString po = QStringLiteral(" nie został odczytany: ");
        // "a.ini nie został odczytany: brak" splits into "a.ini nie został odczytany" and "brak";
        // the - 2 drops the colon and the blank. Without the phrase the whole message is shown
        // with no cause.
        const qsizetype i = odmowa.indexOf(po);
        if (i < 0)
            pokazBlad(nullptr, odmowa, QString());
        else
            pokazBlad(nullptr, odmowa.left(i + po.size() - 2), odmowa.mid(i + po.size()));
    });
}

} // namespace vimo::dialogi
