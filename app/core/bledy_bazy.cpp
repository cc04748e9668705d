#include "bledy_bazy.h"

#include <cerrno>

namespace vimo {

QString tekstPelnegoDysku()
{
    return QStringLiteral("Dysk folderu danych jest pełny – nic nie zostało zapisane. "
                          "Zwolnij miejsce na dysku i spróbuj ponownie.");
}

bool brakMiejscaNaDysku(int kodSystemu)
{
    return kodSystemu == ENOSPC || kodSystemu == EDQUOT;
}

QString bladZapisuPliku(const QString &plik, int kodSystemu, const QString &inaczej)
{
    if (!brakMiejscaNaDysku(kodSystemu))
        return inaczej;
    return QStringLiteral("Dysk jest pełny – plik ") + plik
           + QStringLiteral(" nie został zapisany. Zwolnij miejsce na dysku i spróbuj ponownie.");
}

QString tekstBleduBazy(const db::DbError &e)
{
    switch (e.category()) {
    case db::ErrorCategory::Damaged:
        return QStringLiteral("Baza danych jest uszkodzona. "
                              "Odtwórz ją z kopii bezpieczeństwa albo zleć jej sprawdzenie i naprawę.");
    case db::ErrorCategory::DiskFull:
        return tekstPelnegoDysku();
    default:
        return QString::fromStdString(e.text());
    }
}

QString tekstBledu(const std::exception &e)
{
    if (const auto *d = dynamic_cast<const db::DbError *>(&e))
        return tekstBleduBazy(*d);
    return QString::fromUtf8(e.what());
}

} // namespace vimo
