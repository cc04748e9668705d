#pragma once

#include "tdm.h"

namespace vimo::rama {

// The data module's questions and messages as the program's dialogs.
class OknaQt : public Okna
{
public:
    int pytanie(const QString &tytul_okna, const QString &tekst, bool trzyPrzyciski, int domyslny,
                Ikona ikona) override;
    void pokaz_info(QObject *owner, const QString &tytul, const QString &linia1, const QString &linia2,
                    TColor kolorPanelu, TColor kolorTytulu) override;
    void qq(const QString &tekst) override;
};

} // namespace vimo::rama
