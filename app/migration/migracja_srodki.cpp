// Fixed assets of the work year and the equipment list.
#include "migracja.h"
#include "migracja_p.h"

#include <bledy_bazy.h>
#include <tdm.h>
#include "migracja_p.h"

namespace vimo::migracja {

using namespace migracja_p;

namespace {

} // namespace

// Copies the asset and equipment tables row by row, each step independent of the other. Both leave
// an empty table alone, index the live target rows by lp_migr, which holds the source record
// number, and then update or insert through Zapis. Assets belong to one work year, in the source
// file and in the target rows alike, while equipment is a single list shared by all years. A
// database error on a record ends the run with that record's number in the message.
void Migracja::krokSrodki(Stan &s)
{
    m_widok->odswiez();
    dbf::TabelaDbf t;
    // The file name ends in the year's last two digits, padded with a zero: 2024 gives
    // kpr_st24.dbf and 2005 gives kpr_st05.dbf.
    otworzFirmy(t, QStringLiteral("kpr_st%1.dbf").arg(m_rok % 100, 2, 10, QChar(u'0')));
    if (t.pusta())
        return;
    Wyszukiwarka byli;
    // Each year's file counts its records from 1, so the year must be part of the search; without
    // it record 3 of one year would overwrite record 3 of another.
    for (const auto &r : s.t->query("SELECT id, lp_migr FROM sr_trw WHERE rok=:x_rok AND NOT skasowany='T'",
                                    {{"x_rok", m_rok}}).rows)
        if (!r[1].isNull())
            byli.emplace(r[1].toInt64(), r[0].toInt());
    dopisz(q("Migruję środki trwałe..."));
    PostepTabeli postep(*m_widok, t);
    Zapis zapis(*s.t, "sr_trw", m_dm.teraz());
    for (bool jest = t.pierwszy(); jest; jest = t.nastepny()) {
        const uint32_t n = t.recno();
        postep.krok();
        const auto k = [&](const char *pole) { return kwota(t.kwota(pole)); };
        const auto d = [&](const char *pole) { return data(t.data(pole)); };
        // Trimming comes before the cut, so that padding blanks are not taken for text that was
        // lost and told in the log.
        const auto x = [&](const char *pole, int dl) { return tekst(utnij(t, pole, qtekst(t, pole).trimmed(), dl)); };
        Wiersz w = {
            {"rok", m_rok},
            {"data_nab", d("data_n")},
            {"data_przyj", d("data_e")},
            {"opis", x("nazwa", 40)},
            {"nr_ewid", x("ewid", 30)},
            {"klasyfik", x("klasyf", 30)},
            {"nr_fv", x("rach", 30)},
            {"wart_pocz", k("w_pocz")},
            {"umorz", k("w_um")},
            {"umorz_1", k("um_1")},
            {"wsp", k("wsp")},
            {"wart_pocz_akt", k("w_p_akt")},
            {"umorz_akt", k("w_u_akt")},
            {"stawka", k("stawka")},
            {"kwota_rok", k("kwota_r")},
            {"kwota_mc", k("kwota_m")},
            {"data_wycof", d("data_sp")},
            {"data_sprzed", d("data_proda")},
        };
        // The old month fields have a leading zero and the new columns do not: kwota_03 goes to
        // mc3.
        for (int mc = 1; mc <= 12; ++mc) {
            char pole[16];
            std::snprintf(pole, sizeof pole, "kwota_%02d", mc);
            w.push_back({"mc" + std::to_string(mc), kwota(t.kwota(pole))});
        }
        w.push_back({"grupa", x("rez3", 30)});
        w.push_back({"nr_klas", Tdm::stringint(qtekst(t, "rez2")).toInt()});
        try {
            // The index needs no new entries during the pass, since a record number comes up only
            // once.
            const auto it = byli.find(n);
            if (it != byli.end())
                zapis.aktualizuj(it->second, w);
            else
                zapis.wstaw(-int(n), int(n), w);
        } catch (const db::DbError &e) {
            throw BladMigracji(q("Lista śr. trwałych (%1): ").arg(n) + tekstBledu(e));
        }
    }
    postep.koniec();
}

// No year limits this step, so a run for any year updates the same equipment rows.
void Migracja::krokWyposazenie(Stan &s)
{
    m_widok->odswiez();
    dbf::TabelaDbf t;
    otworzFirmy(t, QStringLiteral("kpr_wypo.dbf"));
    if (t.pusta())
        return;
    Wyszukiwarka byli;
    for (const auto &r : s.t->query("SELECT id, lp_migr FROM wyposaz WHERE NOT skasowany='T'").rows)
        if (!r[1].isNull())
            byli.emplace(r[1].toInt64(), r[0].toInt());
    dopisz(q("Migruję wyposażenie..."));
    PostepTabeli postep(*m_widok, t);
    Zapis zapis(*s.t, "wyposaz", m_dm.teraz());
    for (bool jest = t.pierwszy(); jest; jest = t.nastepny()) {
        const uint32_t n = t.recno();
        postep.krok();
        const auto x = [&](const char *pole, int dl) { return tekst(utnij(t, pole, qtekst(t, pole).trimmed(), dl)); };
        // nr and nr_ewid have no source field. Being part of the row, they are also written on an
        // update, so a repeated run resets them.
        const Wiersz w = {
            {"nr", 0},
            {"data_nab", data(t.data("data_nab"))},
            {"faktura", x("nr_fakt", 30)},
            {"nazwa", x("nazwa", 40)},
            {"cena", kwota(t.kwota("cena"))},
            {"poz_qx", x("poz_qx", 10)},
            {"nr_ewid", ""},
            {"data_likw", data(t.data("data_likw"))},
            {"przyczyna", x("przyczyna", 40)},
        };
        try {
            const auto it = byli.find(n);
            if (it != byli.end())
                zapis.aktualizuj(it->second, w);
            else
                zapis.wstaw(-int(n), int(n), w);
        } catch (const db::DbError &e) {
            throw BladMigracji(q("Wyposażenie (%1): ").arg(n) + tekstBledu(e));
        }
    }
    postep.koniec();
}

} // namespace vimo::migracja
