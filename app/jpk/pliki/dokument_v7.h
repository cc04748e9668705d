#pragma once

// The whole JPK_V7M or JPK_V7K file of one `vat7` row, as the transmitter
// sends it: the header and the subject from the firm's data, the
// declaration part from the row's boxes, and the register part kept with
// the row (column `tekst`) copied element by element. Built through the
// JPK_V7 bindings and checked against the form's official schema: a file
// that is not valid is never handed on.

#include <niezgodnosc_schematu.h>
#include <tdm_types.h>

#include <vimo/db/value.h>

#include <QDateTime>
#include <QString>

#include <map>
#include <string>

namespace vimo::db { class Connection; }

namespace vimo::jpk {

// One row of `vat7` (or of `jpk`) as the transmitter reads it: the columns
// by their names in upper case.
struct WierszTransmisji
{
    std::map<std::string, db::Value> kolumny;
    QString tabela;

    int liczba(const char *kolumna) const;
    Money kwota(const char *kolumna) const;
    QString tekst(const char *kolumna) const;   // trimmed
    QDate data(const char *kolumna) const;

    int id() const { return liczba("ID"); }
    int cel() const { return liczba("CEL"); }
    int status() const { return liczba("STATUS"); }
    int verdekl() const { return liczba("VERDEKL"); }
    int rok() const { return liczba("ROK"); }
    int mc() const { return liczba("MC_KW"); }
};
// The row `id` of table "vat7" or "jpk" (any other name is refused).
WierszTransmisji wczytajWierszTransmisji(db::Connection &f, const QString &tabela, int id);

// "21", "15K", "22", "16K": the form version and K for a quarterly filer.
QString wersjaV7(const WierszTransmisji &w);
// Whether the four-digit office code is one of the tax offices' codes.
bool kodUrzeduPrawidlowy(const QString &kod);

// What the transmitter's checks found of the taxpayer.
struct PodmiotV7
{
    QString kodUrzedu, nip, nazwa, imie, nazwisko, dataur, email;
};

struct DokumentV7
{
    // 0 done; otherwise the error code of komunikatV7.
    int kod = 0;
    // The validator's reason for an invalid file (kod 12); the missing
    // schema's message (kod 13).
    QString powod;
    // The register's entry the refused field belongs to (kod 12), if any.
    WpisNiezgodny wpis;
    // UTF-8 with its declaration, one element a line, CR LF line ends.
    std::string xml;
    PodmiotV7 podmiot;
};

// The taxpayer's part of row `w` and of the firm's data: 0 when the file can
// name the taxpayer, else the error code of komunikatV7 (the office code,
// the NIP, the e-mail, the name, the birth date).
int sprawdzPodmiotV7(const WierszTransmisji &w, const rdanefirmy &firma, PodmiotV7 &pd);

// The file of row `w` (table vat7) for the firm, with the parts asked for.
// `jaka_dekl` is the kind the opener gave (the row's trimmed `typ`).
DokumentV7 dokumentV7(const WierszTransmisji &w, const rdanefirmy &firma, const QString &jaka_dekl, bool dekl,
                      bool ewid, const QDateTime &teraz = QDateTime::currentDateTime());

// The outcome line of a code ("Plik XML został zapisany", "Nieprawidłowy
// NIP podatnika." ...).
QString komunikatV7(int kod, const QString &jaka_dekl, const QString &powod = QString(),
                    const WpisNiezgodny &wpis = {});

// The file as it is written: a byte-order mark and the text.
std::string plikJpkXml(const std::string &xml);

} // namespace vimo::jpk
