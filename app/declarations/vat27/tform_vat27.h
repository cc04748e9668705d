#pragma once

#include "deklaracje_v27.h"

#include <ekran_deklaracji.h>

class QLabel;
class QTableWidget;

namespace vimo::vat27 {

// The version sheet of VAT-27 (1) and VAT-27K (1), or VAT-27 (2): the
// identification, the goods (C) and services (D) lines, their totals.
// Its lines come only from the computation.
class TForm_V27 : public deklaracje::ArkuszDeklaracji
{
    Q_OBJECT
public:
    TForm_V27(QWidget *rodzic, int wersja);

    int wersja() const { return m_wersja; }
    void pokaz(const PozycjeV27 &p);

    QTableWidget *Grid_c = nullptr, *Grid_d = nullptr;
    QLabel *Label_RAZEM_C = nullptr, *Label_RAZEM_D = nullptr;

protected:
    QWidget *pierwszy() const override;

private:
    int m_wersja;
};

// "# ### ### ##0.00": the amounts of the sheet and the printout.
QString kwotaV27(Money m);

// The VAT-27 screen: the filings of one period and, docked over the list,
// the sheet of the filing viewed or edited. Not awaited.
class TForm_VAT27 : public deklaracje::EkranOkresuDeklaracji<OkresV27, PozycjeV27, TForm_V27>
{
    Q_OBJECT
public:
    TForm_VAT27(QWidget *owner, db::Connection &f, const OkresV27 &okres, const rdanefirmy &firma);

    TForm_V27 *Form_V27() const { return arkuszWersji(); }

protected:
    QStringList tekstyWiersza(const deklaracje::WierszListy &w) override;
    bool edytuj(const deklaracje::WierszListy &w, int wersja, bool &zapisMozliwy) override;
    bool podgladaj(const deklaracje::WierszListy &w) override;
    Wynik<> zapisz(const deklaracje::WierszListy &w) override;
    void drukuj(const deklaracje::WierszListy &w) override;
};

TForm_VAT27 *show_vat27_declarations(QWidget *owner, QWidget *wroc_do, int za_okres);

// The main menu's "VAT-27": the questions of the year and the firm's data,
// the period, the screen.
void otworz_vat27_z_menu(QWidget *owner, QWidget *wroc_do);

} // namespace vimo::vat27
