#pragma once

#include "deklaracje_v7.h"

#include <QString>

class QWidget;
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace vimo::db { class Connection; }

namespace vimo::vat7 {

// What the records part of a JPK_V7 month is built from.
struct OpcjeRejestruJpk
{
    int rok = 0;
    int miesiac = 0;
    int wersja = 0;            // 21 or 22
    int struktura = 100;       // the deduction percentage
    bool tez_netto = false;
    int cel = 0;
    bool kwartalny = false;
};
// The records part of the month's JPK_V7 file, as its XML text; nullopt
// with the reason in `blad` when it cannot be built. The JPK files build it;
// the program installs their builder here.
using GeneratorRejestruJpk
    = std::function<std::optional<QString>(db::Connection &f, const OpcjeRejestruJpk &o, QString *blad)>;
GeneratorRejestruJpk &generatorRejestruJpk();

// The percentage by which the input VAT of mixed sales is deducted in a
// JPK_V7 month, as the user confirmed it in the JPK files' sales-structure
// dialog, and whether it applies to the net amounts too.
struct StrukturaJpk
{
    int procent = 100;
    bool tez_netto = false;
};
// The dialog, which the program installs: `idv7` is the declaration whose
// percentage it offers (0 for none). Unset, the edit keeps the year's
// structure as computed.
using OknoStrukturyJpk = std::function<StrukturaJpk(QWidget *rodzic, db::Connection &f, int rok, int idv7)>;
OknoStrukturyJpk &oknoStrukturyJpk();

// The e-declaration transmitter of one saved row (versions up to 20), which
// the program installs: the row's id and its attachment letters
// (parametrEdeklaracji); true when the row's status changed.
using TransmiterEdeklaracji = std::function<bool(QWidget *rodzic, db::Connection &f, int id, const QString &parametr)>;
TransmiterEdeklaracji &transmiterEdeklaracji();

// The text the sheet keeps of the built records part: its first line
// replaced by "<JPK>".
QString tekstJpkDoArkusza(const QString &xml);
// "Sprzedaż: 123.00 Zakupy: 45.00 VAT=78.00" of a records-part text.
QString podsumujJpk(const QString &tekst);

// The attachments letter list of the e-declaration hand-off: "U" a
// correction, "D" VAT-ZD, "Z" VAT-ZZ, "T" VAT-ZT.
QString parametrEdeklaracji(const WierszListyV7 &w);

// Whether two stored versions differ in their declaration columns.
bool rozneDeklaracje(db::Connection &f, int id1, int id2);
// Whether two JPK texts differ in their records part.
bool rozneEwidencje(const QStringList &a, const QStringList &b);

// The parts offered to the JPK transmitter.
struct CzesciJpk
{
    bool dekl = false, ewid = false, dekl_wlaczona = false, ewid_wlaczona = false, bez_roznic = false;
    // why the declaration parts could not be compared (the part is offered
    // then); the list shows it in "Błąd porównywania deklaracji"
    QString bladPorownania;
};
// `poprzedni`: the version before in the list (for a correction).
CzesciJpk czesciJpk(db::Connection &f, const WierszListyV7 &w, const WierszListyV7 *poprzedni, bool mies,
                    int za_okres);

// Where the list hands a version to be sent; the program installs the JPK
// files' screens here, so that the declarations do not need them. `jpk`:
// "e-Wyslo [F6]" of a JPK_V7 version, true when the row's status was saved
// (the list is read again); `menedzerJpk`: "JPK-VAT", the JPK_VAT file of
// the list's month with the version's id.
struct NadawcyV7
{
    std::function<bool(QWidget *owner, db::Connection &f, const WierszListyV7 &w, const CzesciJpk &c)> jpk;
    std::function<void(QWidget *owner, QWidget *wroc_do, int miesiac, int id_vat7)> menedzerJpk;
};
NadawcyV7 &nadawcyV7();

// The yearly summary of the saved declarations ("Kwoty [L]").
struct ZestawienieV7
{
    QString tekst;
    QString tytul;
};
ZestawienieV7 zestawienieRoczne(db::Connection &f, int rok, bool mies);

} // namespace vimo::vat7
