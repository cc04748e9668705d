#pragma once

// The folder-based manager's files for transmission (eJPK/firma<id>/, one
// folder a file) and the older outside JPK sender that transmissions begun
// before posto go on with. The sender is not part of the program: only its
// command line ("-T" or "-P", the folder), the request it finds and the
// answer keys it leaves are fixed; where it lives is a setting.

#include <wynik.h>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace vimo::jpk {

QString folderWyslo(const QString &katalogProgramu, int firma);
// The manager's title: "Wyslo elektroniczny" and, on the next line, the
// firm's folder relative to the program's, as the user knows it.
QString tytulWyslo(int firma);

struct FolderJpk
{
    int id = 0;
    QString folder;
    QDateTime utworzono, zmodyfikowano;
};
// The folders of one kind ("JPK_VAT", "JPK_PKPiR", "JPK_EWP" + anything, in
// any letter case), numbered in the order found, sorted by creation time.
std::vector<FolderJpk> listaFolderow(const QString &katalogProgramu, int firma, const QString &rodzaj);

// The status panel of a folder: "Status: Oczekuje na wysyłkę" without an
// answer, else the answer's status, description and reference lines.
QStringList statusFolderu(const QString &folder);

// Moves a folder aside: "DELETED_" + name, or "DELETED_" + n + "_" + name
// when that exists. The new path.
Wynik<QString> odsunFolder(const QString &folder);

// Adding a generated file to the folders: the folder named after the final
// name without its extension; when it exists, `nadpisz` takes it (its XML
// and dokument.ini removed), otherwise "_" + n is appended. The XML is
// copied as base name + ".xml" beside base name + "_info.txt" (the version
// and a blank). The folder's name.
Wynik<QString> dodajDoWyslo(const QString &katalogProgramu, int firma, const QString &plikxmltemp,
                            const QString &plikxml, const QString &nazwaBazowa, int wersja, bool nadpisz);

// The older sender's request when the folder has none (nothing is written
// over an existing one).
Wynik<> zadanieStaregoNadawcy(const QString &folder, const QString &nazwaXml, const QString &rodzaj);
// Its arguments: "-T" in test mode, else "-P", and the folder, as two
// arguments (nothing goes through a shell).
QStringList argumentyStaregoNadawcy(bool test, const QString &folder);
// Where it lives: the setting "jpk" / "plik_edek_" + station (empty: none).
QString programStaregoNadawcy();
bool zapiszProgramStaregoNadawcy(const QString &sciezka);
// Where the older sender is to be downloaded from: the setting "jpk" /
// "strona_edek".
QString stronaStaregoNadawcy();

} // namespace vimo::jpk
