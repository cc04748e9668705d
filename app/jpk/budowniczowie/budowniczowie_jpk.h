/*
 * Gives each document type a constructor that hands its arguments to one builder function and
 * moves the result into the DokumentJpk base. The types add no members, so the result can be used
 * as a plain DokumentJpk, and an exception from a builder leaves the constructor with no object
 * made. The VAT types also read the year from the shared `okres`, which must be set before they
 * are constructed.
 */
#pragma once

// The builders under the names the generator knows them by: each constructor
// does the whole build and leaves the document in `myXML` (with the counts,
// sums and warnings of DokumentJpk). `okno` takes the progress texts; the
// firm is the open firm's data valid for the period.

#include "ewidencja_v7.h"
#include "jpk_ewp.h"
#include "jpk_pkpir.h"
#include "jpk_vat.h"

#include <tdm_types.h>

namespace vimo::jpk {

// The two dates become the period, while the year in the options comes from `okres`, not from the
// dates.
struct Tjpk_VAT : DokumentJpk
{
    Tjpk_VAT(QDate dateFrom, QDate dateTo, int proc_stru, db::Connection &sqlConn, const PostepJpk &okno,
             int deklaracja, const rdanefirmy &firma)
        : DokumentJpk(jpkVat2(sqlConn, {dateFrom, dateTo}, firma, {proc_stru, deklaracja, okres.rok}, okno))
    {
    }
};

// Takes the same arguments as Tjpk_VAT and differs only in the builder it calls.
struct Tjpk_VAT3 : DokumentJpk
{
    Tjpk_VAT3(QDate dateFrom, QDate dateTo, int proc_stru, db::Connection &sqlConn, const PostepJpk &okno,
              int deklaracja, const rdanefirmy &firma)
        : DokumentJpk(jpkVat3(sqlConn, {dateFrom, dateTo}, firma, {proc_stru, deklaracja, okres.rok}, okno))
    {
    }
};

// `wersja_pkpir` is the caller's choice of version; the document is always
// JPK_PKPIR (2).
struct Tjpk_pkpir : DokumentJpk
{
    Tjpk_pkpir(QDate dateFrom, QDate dateTo, db::Connection &sqlConn, const PostepJpk &okno, int /*wersja_pkpir*/,
               int id_kpr, const rdanefirmy &firma)
        : DokumentJpk(jpkPkpir(sqlConn, {dateFrom, dateTo}, firma, id_kpr, okno))
    {
    }
};

// The three Tjpk_ewp types share jpkEwp; the number after nr_rycz or nr_qx chooses the variant,
// here 1. Both are int, so swapping them would still compile.
struct Tjpk_ewp : DokumentJpk
{
    Tjpk_ewp(QDate dateFrom, QDate dateTo, db::Connection &sqlConn, const PostepJpk &okno, int nr_rycz,
             const rdanefirmy &firma)
        : DokumentJpk(jpkEwp(sqlConn, {dateFrom, dateTo}, firma, nr_rycz, 1, okno))
    {
    }
};

struct Tjpk_ewp2 : DokumentJpk
{
    Tjpk_ewp2(QDate dateFrom, QDate dateTo, db::Connection &sqlConn, const PostepJpk &okno, int nr_qx,
              const rdanefirmy &firma)
        : DokumentJpk(jpkEwp(sqlConn, {dateFrom, dateTo}, firma, nr_qx, 2, okno))
    {
    }
};

struct Tjpk_ewp3 : DokumentJpk
{
    Tjpk_ewp3(QDate dateFrom, QDate dateTo, db::Connection &sqlConn, const PostepJpk &okno, int nr_qx,
              const rdanefirmy &firma)
        : DokumentJpk(jpkEwp(sqlConn, {dateFrom, dateTo}, firma, nr_qx, 3, okno))
    {
    }
};

// Gathers the loose arguments into named options. The tax number is the one thing taken from the
// firm here, since ewidencjaV7 does not receive the firm itself. The working year serves the date
// warnings, not the period.
inline OpcjeEwidencjiV7 opcjeV7(int wersja, int proc_stru, bool tez_netto, int deklaracja, bool podatnik_kwartalny,
                                const rdanefirmy &firma)
{
    OpcjeEwidencjiV7 o;
    o.wersja = wersja;
    o.proc_stru = proc_stru;
    o.tez_netto = tez_netto;
    o.deklaracja = deklaracja;
    o.podatnik_kwartalny = podatnik_kwartalny;
    o.nip = firma.dane_listy.nip;
    o.rokPracy = okres.rok;
    return o;
}

// The literal 1 selects the first form of JPK_V7; podatnik_kwartalny then decides between the
// monthly and the quarterly schema.
struct Tjpk_VAT21 : DokumentJpk
{
    Tjpk_VAT21(QDate dateFrom, QDate dateTo, int proc_stru, bool tez_netto, db::Connection &sqlConn,
               const PostepJpk &okno, int deklaracja, bool podatnik_kwartalny, const rdanefirmy &firma)
        : DokumentJpk(ewidencjaV7(sqlConn, {dateFrom, dateTo},
                                  opcjeV7(1, proc_stru, tez_netto, deklaracja, podatnik_kwartalny, firma), okno))
    {
    }
};

// Second form of JPK_V7. Apart from the version its arguments pass as in Tjpk_VAT21; proc_stru,
// deklaracja and the two flags convert into each other silently, so their order needs care.
struct Tjpk_VAT22 : DokumentJpk
{
    Tjpk_VAT22(QDate dateFrom, QDate dateTo, int proc_stru, bool tez_netto, db::Connection &sqlConn,
               const PostepJpk &okno, int deklaracja, bool podatnik_kwartalny, const rdanefirmy &firma)
        : DokumentJpk(ewidencjaV7(sqlConn, {dateFrom, dateTo},
                                  opcjeV7(2, proc_stru, tez_netto, deklaracja, podatnik_kwartalny, firma), okno))
    {
    }
};

} // namespace vimo::jpk
