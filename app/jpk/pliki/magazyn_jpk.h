#pragma once

// The JPK store of the firm database: table `jpk`, one row a version of one
// file (kind, book, month), the chain of versions kept by three rules: after
// a file is opened it has exactly one empty row (status 0, the highest cel);
// a row is generated only while its status is below 8; saving the empty row
// adds the next one and, for a correction, locks every earlier version (a
// status below 8 becomes 8, 10 and from 11 on stay). Plain code: every write
// runs in one transaction on the firm connection and leaves nothing on
// failure.

#include <upo_wiersza.h>
#include <wynik.h>

#include <vimo/db/value.h>

#include <QDateTime>
#include <QString>

#include <vector>

namespace vimo::db { class Connection; }

namespace vimo::jpk {

// One JPK file: the work year, the month and the kind with its book.
struct PlikJpk
{
    int rok = 0;
    int mc = 0;
    QString rodzaj;  // "VAT", "PKPIR" or "EWP"
    QString id_ks;   // the book id for PKPIR and EWP, empty for VAT

    // The `typ` column: "VAT", "PKPIR3", "EWP1".
    QString typ() const;
};

// "PKPIR" and "EWP" are looked for anywhere in the text, in any letter
// case; anything else is VAT.
QString rodzajJpk(const QString &tekst);
// The schema version in force: VAT 3 from 2018 (2 before), PKPIR 2, EWP 1
// up to 2020, 2 in 2021, 3 from 2022.
int verdeklObowiazujaca(const QString &rodzaj, int rok);

// One version as the list shows it.
struct WersjaJpk
{
    int id = 0;
    int cel = 0;
    int status = 0;
    int verdekl = 0;
    int verkp = 0;
    QString opis, kto, edek_idus, edek_ref;
    // The saving and the sending stamps as the database holds them (null
    // when none): the list shows them as every stamp of the program.
    db::Value kiedy, kiedy_edek;
    UwagaWiersza uwaga;   // why the last answer did not confirm it

    QString celText() const;
    QString statusText() const;
    // The status with the row's note, as the list shows it.
    QString statusListy() const;
    QString eDeklar() const { return edek_idus.trimmed() + QStringLiteral(" / ") + edek_ref.trimmed(); }
};
// "Złożenie" for cel 0, else "Korekta " + cel.
QString celTekst(int cel);
// The shared status names of 0, 4, 6, 8, 10, 11, 13, 14 and 16; "???     "
// for any other value.
QString statusTekst(int status);

// Who writes: the operator's login and the program's version number.
struct AutorJpk
{
    QString kto;
    int verkp = 0;
    int rodz_pod = 0;  // the firm's kind
    int id_us = 0;     // the firm's tax office
};
AutorJpk autorJpk();

// The versions of the file ordered by cel.
std::vector<WersjaJpk> wersjeJpk(db::Connection &f, const PlikJpk &p);

// From October 2020 a month's VAT records go out as JPK_V7M/JPK_V7K, which
// are not kept here but with the month's VAT-7 rows: for kind VAT of such a
// month, where to find them and how many versions the month has; empty
// otherwise.
QString gdziePlikiV7(db::Connection &f, const PlikJpk &p);

// Opening the file: adds the empty row when the file has none (cel 0 for a
// file without rows, else the last cel + 1). The versions afterwards.
Wynik<std::vector<WersjaJpk>> otworzPlik(db::Connection &f, const PlikJpk &p, const AutorJpk &a);

// The first choice of the save question, and whether it is asked at all
// (the empty first filing is saved at once).
QString pierwszaOpcjaZapisu(int cel, int status);
bool zapisBezPytania(int cel, int status);

// What a save writes besides the text.
struct ZapisJpk
{
    int id = 0;            // the row
    int verdekl = 0;
    QString opis;          // written only when not empty ("do końca Czerwca")
    QString tekst;         // the XML, stored as UTF-8
};
// Saves one version in one transaction: the columns, the text and, when the
// row was the empty one, the next empty row and the lock of the earlier
// versions. A row locked (8 and above) or missing is refused.
Wynik<> zapiszWersje(db::Connection &f, const PlikJpk &p, const ZapisJpk &z, const AutorJpk &a);

// The description (trimmed, at most 60 characters).
Wynik<> zapiszOpisJpk(db::Connection &f, int id, const QString &opis);
// The stored text of a row ("tekst" as UTF-8).
Wynik<QString> tekstWersji(db::Connection &f, const QString &tabela, int id);

// One month of the overview under the list: the twelve months that end
// with the month after the current one.
struct MiesiacPrzegladu
{
    int rok = 0, mc = 0;
    bool biezacy = false;
    QString stan;  // "Tabela powyżej", "Złożenie", "Korekta n" or "Pusta"
};
std::vector<MiesiacPrzegladu> przegladMiesiecy(db::Connection &f, const PlikJpk &p);
// The line of the newest change of the month's source data: the book's
// rows (PKPIR), the lump-sum register's (EWP) or the VAT registers' (VAT);
// `poTerminie` for a VAT change more than 28 days after the month.
struct OstatniaZmiana
{
    QString tekst;
    bool poTerminie = false;
};
OstatniaZmiana ostatniaZmiana(db::Connection &f, const PlikJpk &p);

// A stamp as the program writes one: 17.12.2026 04:01:36.
QString czasProgramu(const QDateTime &t);
// "JPK_VAT za Marzec 2019r.", "JPK_PKPIR - <the book's name> za ..." for
// a file of a book.
QString naglowekOkresu(db::Connection &f, const PlikJpk &p);

// Whether the last change of the month's registers came more than 28 days
// after its end (the label is shown bold and white then).
bool zmianaPoTerminie(const QDate &koniecMiesiaca, const QDateTime &kiedy);

// "Sprzedaż: 123,00 Zakupy: 45,00 VAT=78,00" of a VAT file; empty for the
// other kinds.
QString podsumowanieJpk(const QString &rodzaj, const QString &xml);

} // namespace vimo::jpk
