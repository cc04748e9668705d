#pragma once

// The check of a stored JPK file (JPK_VAT, JPK_PKPIR, JPK_EWP) against its
// official schema before it is handed to posto to be signed: nothing the
// schema refuses, and nothing that could not be checked, leaves the program.

#include <wynik.h>

#include <QString>

namespace vimo::jpk {

// The schema of the file's form, read from its document element's namespace:
// a path in the installation's schema folder; empty for a kind the program
// does not write.
QString schematPlikuJpk(const QString &tekst);

// Empty when the text agrees with its schema. Else the bookkeeper's
// message: the missing schema ("Brak schematu …"), or the refusal as
// opisNiezgodnosci tells it. A form whose schema the installation cannot
// hold (instalacja::schematNiepubliczny) is not refused: `uwaga`, when
// given, gets what the bookkeeper is told before it is handed on.
QString kontrolaPlikuJpk(const QString &tekst, QString *uwaga = nullptr);

} // namespace vimo::jpk
