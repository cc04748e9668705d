#pragma once

#include "client_dataset.h"
#include <tdm_types.h>

#include <QDate>
#include <QString>

#include <vector>

class QWidget;

namespace vimo::grids {

class TJvDBGrid;

// ---- freezing a dataset around a bulk pass ----

// The saved state of a frozen dataset.
struct cds_stan
{
    dane::ClientDataSet *fcds = nullptr;
    int frecno = 0;   // record number of the current row (-1: none)
    // The current row's place among the rows a grid shows. The grid keeps its
    // own scroll position, so this is the row's position in the dataset and
    // only serves to put the cursor back on the very same row.
    int fgrid_row = 0;
    dane::ClientDataSet::Zdarzenie fdsas; // the detached after-scroll handler
    dane::TBookmark fbookm = 0;
};

// Switches the dataset's controls off, remembers the current row and detaches
// the after-scroll handler.
cds_stan freeze_on(dane::ClientDataSet &CDS);
// Undoes freeze_on; with `ustaw_rec` goes back to the remembered row, or to
// the row that took its place when it was deleted. The handler is attached
// again, the controls switched on and the handler called once for the
// current row. Never throws.
void freeze_off(cds_stan frozen_cds, bool ustaw_rec);

// ---- the writers ----

// One column of the grid as the export sees it, in the grid's order.
struct KolumnaEksportu
{
    bool widoczna = true;
    QString naglowek;
    QString pole;              // the dataset field; one the dataset lacks gives empty cells
    QString formatWyswietlania; // number pattern: decimals are what follows its "."
};

// The index formats of the export picker: "XLS", "CSV", "XML".
inline const aostring kFormatyEksportu = {QStringLiteral("XLS"), QStringLiteral("CSV"), QStringLiteral("XML")};

// Each writer returns an empty text on success, else the error message. A
// writer walks the visible rows from the first to the last without moving
// the cursor; the file is written whole to a temporary file beside it and
// put in place only when complete, so a failure leaves no half-written file
// and keeps an older one.

// An Office Open XML workbook (whatever extension the name has): one sheet
// named after `tytul`; the title in A1, the captions of the visible columns
// in row 2, then one row per record. Integers are numbers without decimals,
// other numbers numbers with the decimals of the column's format, dates date
// cells, texts text cells; fields of any other kind (logical, memo, blob,
// time) and NULL values are empty cells, so every value stays under its
// caption.
QString zapiszXls(const dane::ClientDataSet &ds, const std::vector<KolumnaEksportu> &kolumny, const QString &tytul,
                  const QString &plik);

// Semicolon text in the Windows ANSI code page (CP1250), lines ended by
// CR LF: the title, then per record each visible column's value followed by
// ";". Texts trimmed with ";" turned into "_"; integers plain; decimals with
// at most four places in the shortest form and a decimal comma; dates
// dd.MM.yyyy (with HH:mm:ss when a timestamp has a time), an empty date
// "  .  .  "; times HH:mm:ss. NULL and fields of other kinds give an empty
// value, still followed by ";".
QString zapiszCsv(const dane::ClientDataSet &ds, const std::vector<KolumnaEksportu> &kolumny, const QString &tytul,
                  const QString &plik);

// The dataset's own XML: every field and every visible row, hidden columns
// included. The format, UTF-8:
//
//   <zbior wersja="1">
//     <pola>
//       <pole nazwa="ID" typ="ftInteger" rozmiar="0" skala="0" tabela="FIRMY" klucz="1"/>
//       ...                                  (one per field, in field order)
//     </pola>
//     <wiersze>
//       <w><v>12</v><v null="1"/><v></v>...</w>   (one <v> per field, in order)
//     </wiersze>
//   </zbior>
//
// `typ` is the field kind's name as in TFieldType. A NULL value is
// <v null="1"/>; an empty text is an empty <v/>. Values: integers decimal;
// decimals exactly as held, with a point ("-12.3400"); floats in the
// shortest form that reads back to the same number; logical "1"/"0"; dates
// yyyy-mm-dd; times hh:mm:ss.ffff (ten-thousandths); timestamps
// yyyy-mm-ddThh:mm:ss.ffff; binary values, and texts XML cannot carry
// unchanged (control characters, carriage returns), base64 with b64="1".
QString zapiszXml(const dane::ClientDataSet &ds, const QString &plik);

// The dataset as a client-dataset data packet (XML), the file that moves
// between installations: <DATAPACKET Version="2.0"> with <METADATA><FIELDS>
// (one <FIELD attrname fieldtype [WIDTH DECIMALS SUBTYPE]/> per field:
// i2/i4/i8, boolean, r8, fixed/fixedFMT, date, time, dateTime/SQLdateTime,
// string/string.uni, bin.hex with SUBTYPE Text/WideText/Binary) and
// <ROWDATA> (one <ROW/> per visible row, a field per attribute, a NULL left
// out). Values: dates yyyymmdd, times hh:nn:sszzz, date-times joined by
// "T", decimals with a point, logical TRUE/FALSE, blobs base64 (wide memos
// as UTF-16LE).
QString zapiszPakietXml(const dane::ClientDataSet &ds, const QString &plik);

// A file to be read lies where anyone can put one: more than a register's
// export of its most rows holds, and more attributes on one element than a
// data packet's row carries (one per field) are refused with the reason.
inline constexpr qint64 kMaksPlikuZbioru = 16 * 1024 * 1024;
inline constexpr int kAtrybutyZbioru = 256;

// Opens `ds` with the fields and rows of a file written by zapiszXml, or of
// a data packet (zapiszPakietXml; deleted rows skipped, changed rows
// merged); the
// change log starts empty. Returns an empty text, or the error (the dataset
// is then left as it was).
QString wczytajXml(const QString &plik, dane::ClientDataSet &ds);

// ---- the export command ----

// The grid's columns in display order.
std::vector<KolumnaEksportu> kolumnyGrida(const TJvDBGrid &grid);

// Where a format's export of a grid goes unless the user chose another place:
// the program folder + "/" + format + "/" + cleaned grid name + "." + format.
QString domyslnyCelEksportu(const QString &format, const QString &nazwaGrida);

// The remembered target of a format for a grid and operator, in config_qx.ini.
QString zapamietanyCelEksportu(const QString &format, const QString &nazwaGrida, const QString &login);
// An empty text, or the ini's error.
QString zapamietajCelEksportu(const QString &format, const QString &nazwaGrida, const QString &login,
                              const QString &plik);

// A workbook's file name carries the extension of what it holds: ".xls"
// (any case) becomes ".xlsx", a name ending in ".xlsx" stays as typed, any
// other gets ".xlsx" appended, so that no spreadsheet program is told it
// opens an older binary workbook.
QString nazwaSkoroszytu(const QString &plik);

// The name a workbook export proposes: the list's title made safe for a
// file name and the day, "Fakturowanie 17.12.2026.xlsx"; the day alone
// without a title.
QString proponowanaNazwaSkoroszytu(const QString &tytul, const QDate &dzien);

// Told before a workbook is written under another name than the one chosen
// ("Arkusz zapisuje się w formacie XLSX", "Nazwa pliku: lista.xlsx").
void powiedzONazwieSkoroszytu(QWidget *okno, const QString &plik);

// Writes `ds` in the format of index `iityp` (0 XLS, 1 CSV, 2 XML) to `plik`,
// freezing the dataset around the pass. An empty text, or the error message.
QString zapiszWFormacie(int iityp, dane::ClientDataSet &ds, const std::vector<KolumnaEksportu> &kolumny,
                        const QString &tytul, const QString &plik);

// Asks for the target with the export picker and writes the grid's dataset
// there. ok with id -1 when the user cancelled; on failure `text` holds the
// error message, which has been shown and logged. A workbook is written under
// nazwaSkoroszytu of the chosen name, which is also what is remembered.
refekt export_do_pliku(QWidget *Sender, TJvDBGrid *grid, const QString &tytul);

} // namespace vimo::grids
