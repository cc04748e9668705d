#pragma once

// Taking over the JPK files the folder-based manager kept under
// eJPK/firma<id>/ into table `jpk`, the first time the manager opens a month
// that holds nothing: the folders of the same kind, book and month, each
// with its version (CelZlozenia), form variant and the status its answer
// gives (as the transmitter reads it: a 200 confirms only with the receipt
// posto kept), become a chain of versions, and their files are copied into the
// transmitter's working folders. The old folders are only read.

#include "magazyn_jpk.h"

#include <upo_wiersza.h>

#include <QDateTime>
#include <QString>

#include <vector>

namespace vimo::db { class Connection; }

namespace vimo::jpk {

struct KandydatMigracji
{
    QString folder;   // the old folder's full path
    int wariant = 0;
    int cel = 0;
    int status = 0;
    // the gateway's reference the folder's answer holds, for a file sent
    // (above 13): the row keeps it, so that it is where the program looks
    // whatever becomes of the folder's copy
    QString ref;
    QDateTime czas;   // the folder's time stamp
    // the refusal the answer gives (its code and reasons, the receipt the
    // ministry did not accept), kept as the row's note; empty without one
    UwagaWiersza uwaga;
};

struct PlanMigracji
{
    std::vector<KandydatMigracji> kandydaci;  // in the order they become versions
    // A VAT month before February 2018: the files are JPK_VAT (2), which the
    // folder-based manager keeps; nothing is taken over.
    bool staraWersjaVat = false;
};

// The old folders of the file (mask "jpk_" + kind + "_f" + firm + K/E book +
// "_" + year + month + "*", any letter case) with their XML, ordered as
// versions: PKPIR and EWP by time stamp, numbered 0, 1, ...; VAT by the cel
// read from the file, variant 3 only, the first of each cel.
PlanMigracji planMigracji(const QString &katalogProgramu, int firma, const PlikJpk &p);

// The number (digits and a leading sign) after the first "<name>" in the
// first 11 lines; 0 when not there.
int liczbaZNaglowka(const QString &plik, const QString &nazwa);

// Copies each old folder's files into its working folder, then writes the
// plan into the file's empty row `idPustego` and the rows after it, in one
// transaction: the earlier versions locked at 8 or above, the last with its
// own status and the reference its folder holds, one empty row after.
// Returns the number taken over; `bledyKopii` gets a line for each file that
// could not be copied, naming it (that row's note says so too).
Wynik<int> migrujDoMagazynu(db::Connection &f, const PlikJpk &p, int idPustego, const PlanMigracji &plan,
                  const QString &katalogProgramu, int firma, const AutorJpk &a, QStringList *bledyKopii = nullptr);

} // namespace vimo::jpk
