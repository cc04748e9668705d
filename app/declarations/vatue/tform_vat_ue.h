#pragma once

#include "deklaracje_vue.h"
#include "tform_vue.h"

#include <ekran_deklaracji.h>

namespace vimo::vatue {

// The VAT-UE screen: the filings of one period and, docked over the list,
// the sheet of the filing viewed or edited. Not awaited: it hands back
// nothing.
class TForm_VAT_UE : public deklaracje::EkranOkresuDeklaracji<OkresVue, PozycjeVue, TForm_VUE>
{
    Q_OBJECT
public:
    TForm_VAT_UE(QWidget *owner, db::Connection &f, const OkresVue &okres, const rdanefirmy &firma);

    TForm_VUE *Form_VUE() const { return arkuszWersji(); }
    const Zalaczniki &zalaczniki() const { return m_zal; }

protected:
    QStringList tekstyWiersza(const deklaracje::WierszListy &w) override;
    bool edytuj(const deklaracje::WierszListy &w, int wersja, bool &zapisMozliwy) override;
    bool podgladaj(const deklaracje::WierszListy &w) override;
    Wynik<> zapisz(const deklaracje::WierszListy &w) override;
    void drukuj(const deklaracje::WierszListy &w) override;
    // Section F's buttons by their keys.
    bool klawiszArkusza(QKeyEvent *e) override;

private:
    Zalaczniki m_zal;
};

// Opens the screen of period `za_okres` (a month, or a quarter of a
// quarterly filer) of the work year; nullptr when the working row cannot
// be made (the message is shown).
TForm_VAT_UE *show_vat_ue_declarations(QWidget *owner, QWidget *wroc_do, int za_okres);

// The main menu's "VAT-UE": asks the period and opens the screen.
void otworz_vat_ue_z_menu(QWidget *owner, QWidget *wroc_do);

} // namespace vimo::vatue
