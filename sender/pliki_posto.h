#pragma once
// The hand-off files' text forms and posto's own folder.

#include <money.h>

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

namespace posto {

// "Beside the executable": posto/ in the data folder ($VIMO_HOME, else
// $XDG_DATA_HOME/vimo-qx, else ~/.local/share/vimo-qx).
QString folderProgramu();
// The certificate store the library lists: certs/ of the same data folder.
QString folderCertyfikatow();

// Step 3 of the start: `<folder>xsd/JPKVAT3.xsd`, written when missing, for
// the library's check of JPK_VAT (3) files. The published schema stays
// where the installation keeps the published schemas (`katalogSchematow`,
// by default the installation's share/vimo-qx/schematy): the file here imports it from there and
// holds no copy. False when the published schema is not there (nothing is
// written) or the file cannot be written.
bool przygotujXsd(const QString &folder, const QString &katalogSchematow = QString());

// "yyyy-mm-dd" and "hh:nn:ss", zero-padded; the zero date is 1899-12-30.
QDate dataZero();
QString tekstDaty(const QDate &d);
QString tekstCzasu(const QTime &t);
QDate dataZTekstu(const QString &t);   // the zero date when not a date
QTime czasZTekstu(const QString &t);   // 00:00:00 when not a time

// The program's fixed short date and long time forms (journal, receipt).
QString krotkaData(const QDate &d);
QString dlugiCzas(const QTime &t);

// The shortest decimal text with "." (12345.6, 100); read back with "." or ",".
QString tekstKwoty(vimo::Money m);
std::optional<vimo::Money> kwotaZTekstu(const QString &t);
// Brought to 2 decimals, halves away from zero.
vimo::Money doGroszy(vimo::Money m);

// Only the digits of a text (the NIP).
QString tylkoCyfry(const QString &t);

// A file of the folder by its name in any letter case; empty when none.
QString plikBezWielkosciLiter(const QString &folder, const QString &nazwa);

// Makes the file exist with mode 0600 (an existing one is set to 0600), so
// that every later rewrite keeps that mode.
bool plikPrywatny(const QString &plik);

// `zrodlo` copied whole into `cel`, a new file of the owner's alone (0600);
// the system's reason of a failure in the bookkeeper's language, or an
// empty text. Qt's own copy frames the reason in English words its Polish
// translation lacks, and these words reach posto's window.
QString kopiaPrywatna(const QString &zrodlo, const QString &cel);

} // namespace posto
