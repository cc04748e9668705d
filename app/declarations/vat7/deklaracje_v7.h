#pragma once

#include "okres_v7.h"
#include "pola_v7.h"
#include "rejestry_v7.h"

#include <cykl_deklaracji.h>
#include <tdm.h>

#include <vimo/db/value.h>

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vimo::db { class Connection; class Transaction; }

namespace vimo::vat7 {

// One row of a period's list of versions.
struct WierszListyV7
{
    int id = 0;
    int cel = 0;
    int status = 0;
    int verdekl = 0;
    int typ_m_k = 1;
    int typfirmamk = 0;
    int verkp = 0;
    QString opis, kto, kiedy, kiedy_edek, edek_idus, edek_ref, edek_zal, d_i_e, typ;
    Money sp_nrazem, sp_vrazem, z_razem, e_wplata, e_nadw, e_do_przen;
    int vat_zd = 0;
    int powod_zz = 0;
    QString jwn_zwr, jwn_przysp;
    UwagaWiersza uwaga;   // why the last answer did not confirm it

    QString celText() const;
    QString statusText() const;
    // The status with the row's note, as the list shows it.
    QString statusListy() const { return statusZUwaga(statusText(), uwaga); }
    QString verdeklText() const { return vat7::verdeklTekst(verdekl, typ_m_k, typfirmamk); }
    QString eDeklar() const { return edek_idus.trimmed() + QStringLiteral(" / ") + edek_ref.trimmed(); }
};

// The rows of the period, ordered by cel.
std::vector<WierszListyV7> wczytajListe(db::Connection &f, const OkresV7 &o);

// Which list buttons a row's status allows; who writes a row: as every
// declaration has them.
using deklaracje::StanPrzyciskow;
using deklaracje::stanPrzyciskow;
using deklaracje::Autor;
using deklaracje::autorBiezacy;

// The working row of the period, in the caller's transaction: inserted
// with `cel` when the period has none (status 0), else left alone.
// Returns the working row's id.
int dopiszPusta(db::Transaction &t, const OkresV7 &o, int cel, const rdanefirmy &firma, const Autor &a);

// At entry: a working row closes the list. ok with the working row's id,
// or false with the database's text.
refekt zapewnijWierszRoboczy(db::Connection &f, const OkresV7 &o, const rdanefirmy &firma, const Autor &a);

// The first choice of the save question.
using deklaracje::pierwszaOpcjaZapisu;

// The save of an edited version.
struct ZapisV7
{
    int id = 0;
    OkresV7 okres;
    int wersja = 0;            // the docked sheet's, monthly numbering
    int verdekl_edytowana = 0; // what verdekl takes
    KwotyV7 k;
    ArkuszV7 a;
    std::vector<Tdm::rvat_zd> zd;
};
// The columns and values the save writes, in order (without status, kto, kiedy).
std::vector<std::pair<std::string, db::Value>> kolumnyZapisu(const ZapisV7 &z, const rdanefirmy &firma,
                                                             const Autor &autor);
// In one transaction: the row, its JPK text, its VAT-ZD rows, and for a
// saved working row the next working row (unless the period has one
// already) and, for a correction, the lock of every earlier version. A
// row locked or unknown meanwhile is refused. Nothing stays on failure:
// ok false with the text.
refekt zapiszDeklaracje(db::Connection &f, const ZapisV7 &z, const rdanefirmy &firma, const Autor &autor);

// "Odblokuj": status 4 again for a row of status 8..13.
refekt odblokuj(db::Connection &f, int id);
// "Opis": the trimmed text, cut to the column.
refekt zapiszOpis(db::Connection &f, int id, const QString &opis);

// A stored row as the sheet holds it.
struct DeklaracjaV7
{
    int id = 0, cel = 0, status = 0, verkp = 0;
    KwotyV7 k;
    ArkuszV7 a;
    KwotyPomocnicze pomocnicze; // the stored auxiliary-register amounts
    QString urz_sk;
    QStringList uwagi;          // the lines of "UWAGA: " of an edit
};
// `edycja`: identification from the firm, typed art. 89b parts of 2017 on
// dropped with a warning; otherwise everything as stored.
std::optional<DeklaracjaV7> wczytajDeklaracje(db::Connection &f, int id, int wersja, int rok, bool edycja,
                                              const rdanefirmy &firma);

// CE_ZD as typed: the number plus 0.1, cut to a whole number.
int liczbaZalacznikowZd(Money ce_zd);

} // namespace vimo::vat7
