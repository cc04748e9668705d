#include "pokaz_bledu.h"

#include "bledy_bazy.h"
#include "tdm.h"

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

} // namespace vimo::dialogi
