#pragma once

#include "pozycje_vue.h"

#include <cykl_deklaracji.h>

#include <QMap>
#include <QString>

#include <vector>

namespace vimo::printing { class moje_drukowanie; }

namespace vimo::vatue {

// What the printouts of a saved filing take beside its lines (loaded with
// the unchanged ones hidden).
struct DaneWydrukuVue : deklaracje::DaneWydruku
{
    int wersja = 5;
};

// "VAT-UE - informacje" in text columns on the character-cell engine:
// section by section, both halves for a correction. False when no job
// started; the job ends with its footer whatever happens.
bool drukujInformacjeVue(printing::moje_drukowanie &d, const DaneWydrukuVue &dane, const PozycjeVue &p, bool duplex,
                         bool domyslna);

// One run of the report "Raport_VUE_3": its pages of the template (1..10)
// and its parameters.
struct PrzebiegRaportu
{
    int od = 1, do_ = 2;
    QMap<QString, QString> parametry;
};
// The runs the form print makes for the dialog's `lista_vue`: the
// declaration (pages 1-2) and the attachments /A, /B, /C (3-8) of a first
// filing, or the correction pages (9-10) of a VAT-UEK.
std::vector<PrzebiegRaportu> przebiegiFormularzaVue(const DaneWydrukuVue &dane, const PozycjeVue &p,
                                                    const QString &lista_vue);

// The range the dialog hands back after a tag ("ZA" " 1- 2" gives 1, 2).
std::pair<int, int> zakresListy(const QString &lista_vue, const QString &znacznik);

} // namespace vimo::vatue
