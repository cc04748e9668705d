#pragma once

// The check of a stored JPK file (JPK_VAT, JPK_PKPIR, JPK_EWP) against its
// official schema before it is handed to posto to be signed: nothing the
// schema refuses, and nothing that could not be checked, leaves the program.

#include <niezgodnosc_schematu.h>
#include <wynik.h>

#include <QString>

#include <string>

namespace vimo::jpk {

// The schema of the file's form, read from its document element's namespace:
// a path in the installation's schema folder; empty for a kind the program
// does not write.
QString schematPlikuJpk(const QString &tekst);

// A JPK text checked against the installation's schema `plik`: the
// validator's messages (empty when it agrees; the checks' "document is not
// well-formed" for a text that is not XML) and, for a refused field of a
// register's or book's entry, that entry as the file names it and the
// window where it is mended.
struct SprawdzenieJpk
{
    std::string bledy;
    WpisNiezgodny wpis;
    bool uszkodzony = false;   // not XML at all
};
SprawdzenieJpk sprawdzJpk(const std::string &tekst, const std::string &katalog, const std::string &plik);

// Empty when the text agrees with its schema. Else the bookkeeper's
// message: the missing schema ("Brak schematu …"), a stored text that is
// not XML with the window it is made again in, or the refusal as
// opisNiezgodnosci tells it. A form whose schema the installation cannot
// hold (instalacja::schematNiepubliczny) is not refused: `uwaga`, when
// given, gets what the bookkeeper is told before it is handed on.
QString kontrolaPlikuJpk(const QString &tekst, QString *uwaga = nullptr);

} // namespace vimo::jpk
