/*
 * Checks that the program's parts can be found and writes one line for each to the given stream.
 * The paths come from the same lookup functions of instalacja and xb that the code names here, not
 * from a list of its own. A missing part does not stop the run: the report goes on to the end and
 * the result is the sum of all the checks.
 */
#include "instalacja_programu.h"

#include <instalacja.h>
#include <schemacheck.h>

#include <Schemat_JPK_EWP2_v11.h>
#include <Schemat_JPK_EWP_v10.h>
#include <Schemat_JPK_FA1_v10.h>
#include <Schemat_JPK_FA2_v10.h>
#include <Schemat_JPK_FA3_v10.h>
#include <Schemat_JPK_FA4_v10.h>
#include <Schemat_JPK_PKPIR2_v10.h>
#include <Schemat_JPK_V7K1_v10.h>
#include <Schemat_JPK_V7K2_v10B.h>
#include <Schemat_JPK_V7M1_v10.h>
#include <Schemat_JPK_V7M2_v10B.h>
#include <Schemat_JPK_VAT2_v10.h>
#include <Schemat_JPK_VAT3_v11.h>

#include <QFileInfo>

#include <string>
#include <vector>

bool sprawdzInstalacje(QTextStream &out)
{
    using namespace vimo;
    bool ok = true;
    // Checks one part, prints it and folds the outcome into ok. With wykonywalna set, a file that
    // exists but may not be executed is also reported as "brak"; the library is checked for
    // existence only.
    const auto czesc = [&](const char *nazwa, const std::string &sciezka, bool wykonywalna) {
        const QFileInfo i(QString::fromStdString(sciezka));
        const bool jest = i.exists() && (!wykonywalna || i.isExecutable());
        out << nazwa << ": " << QString::fromStdString(sciezka) << (jest ? " – jest" : " – brak") << '\n';
        ok = ok && jest;
    };
    czesc("Program", instalacja::katalogProgramow() + "/VIMO_QX_VZ", true);
    czesc("posto", instalacja::programPosto(), true);
    czesc("Biblioteka", instalacja::bibliotekaUslug(), false);
    czesc("gbak", instalacja::programGbak(), true);
    const std::string katalog = xb::schemaDir();
    out << "Schematy: " << QString::fromStdString(katalog) << '\n';
    // What the JPK files written and read are checked against: JPK_V7 of the
    // transmitter, the JPK store's files, the import's files (with the first
    // publications of JPK_V7 (2)).
    const std::vector<std::string> schematy = {
        Schemat_JPK_V7M1_v10::unitInfo.schema,  Schemat_JPK_V7K1_v10::unitInfo.schema,
        Schemat_JPK_V7M2_v10B::unitInfo.schema, Schemat_JPK_V7K2_v10B::unitInfo.schema,
        "jpk_v7/superseded/Schemat_JPK_V7M(2)_v1-0_ns07081.xsd",
        "jpk_v7/superseded/Schemat_JPK_V7K(2)_v1-0_ns07082.xsd",
        Schemat_JPK_VAT2_v10::unitInfo.schema,  Schemat_JPK_VAT3_v11::unitInfo.schema,
        Schemat_JPK_PKPIR2_v10::unitInfo.schema, Schemat_JPK_EWP_v10::unitInfo.schema,
        Schemat_JPK_EWP2_v11::unitInfo.schema,  Schemat_JPK_FA1_v10::unitInfo.schema,
        Schemat_JPK_FA2_v10::unitInfo.schema,   Schemat_JPK_FA3_v10::unitInfo.schema,
        Schemat_JPK_FA4_v10::unitInfo.schema,   "upload/initupload.xsd",
    };
    for (const std::string &s : schematy) {
        // An empty answer means the schema is in order. Any other answer is the explanation,
        // printed in place of "jest".
        const std::string brak = xb::missingSchema(katalog, s);
        out << "  " << QString::fromStdString(s) << " – " << (brak.empty() ? QStringLiteral("jest") : QString::fromStdString(brak))
            << '\n';
        // ok can only go from true to false, so one missing part decides the result whatever comes
        // after it.
        ok = ok && brak.empty();
    }
    // Pushes the report out before returning, so that it is complete even if the caller ends the
    // process straight away.
    out.flush();
    return ok;
}
