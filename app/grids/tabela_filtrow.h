#pragma once

#include "client_dataset.h"

#include <tdm_types.h>

#include <money.h>

#include <QDate>
#include <QTime>
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

// The filter table of the older lists: (condition, description) pairs whose
// conjunction is the list's filter, applied to its in-memory rows without
// regard to letter case; the quick search's condition; and the entry through
// which a screen or the quick search adds conditions without a dialog.

namespace vimo::grids {

class TJvDBGrid;

// A visible column as the quick search sees it.
struct KolumnaSzybka
{
    QString fieldName;
    dane::TFieldType typ = dane::TFieldType::ftUnknown;
};

// The dialog adds conditions only while the table holds fewer entries.
inline constexpr int kMaksWpisowFiltra = 6;

// Entries the program set carry "**" or "^^" (the quick search) in their description.
bool wpis_programu(const QString &opis);
int wpisy_uzytkownika(const aos &tabela);

// The quick search's condition from the trimmed text: "(" terms ")", "(1=2)"
// when no column takes the text, empty for an empty text.
QString warunek_szybki(const QString &tekst, const std::vector<KolumnaSzybka> &kolumny);

// "(c0) and (c1) ..."; empty for an empty table.
QString polacz_warunki(const aos &tabela);

// Applies the joined table case-insensitively, back on the same row when it
// is still there. Returns the dataset's error text, empty on success; on an
// error the dataset is left unfiltered.
QString zastosuj_tabele(const aos &tabela, dane::ClientDataSet &ds);

// Removes entry k (the later ones move up); with `ponownie` the rest is
// applied at once. Returns the error text of that application, empty on success.
QString usun_wpis_filtra(aos &tabela, int k, dane::ClientDataSet &ds, bool ponownie);

// Appends (warunek, opis) and applies the whole table. On an error the entry
// is not added, the previous table is applied again and the error text comes back.
QString dodaj_wpis_filtra(aos &tabela, const QString &warunek, const QString &opis, dane::ClientDataSet &ds);

// ---- the filter builder's own condition ----

// Which value editor a field type takes in the builder, and its relations.
// Every kind the lists show has an editor; `brak` (binary data, a column whose
// field the dataset does not have) is a column the builder does not offer.
enum class EdytorWartosci { tekst, calkowita, kwota, data, czas, brak };
EdytorWartosci edytorWartosci(dane::TFieldType t);
// As listed, with their blanks (" = ", " zawiera ", ...).
QStringList relacjeDla(dane::TFieldType t);

// What the builder's inputs hold: the text for text columns, the integer,
// the amount (four places) or the date for the others, and the editor's text.
struct WartoscWarunku
{
    QString tekst;
    qint64 calkowita = 0;
    Money kwota;
    QDate data;
    QTime czas;
};

struct WarunekWlasny
{
    QString W; // the condition
    QString D; // its description
};

// The condition "Filtruj" builds from a column, a relation and a value;
// values are quoted so that none changes the structure of the expression.
// A column without an editor gives an empty condition, never a half one.
WarunekWlasny warunek_wlasny(const KolumnaSzybka &k, const QString &tytul, const QString &relacja,
                             const WartoscWarunku &v, bool negacja);
// The same as an alternative ("Lub..."): text columns compare the typed text
// (a trailing "*" makes it a beginning) instead of its upper case.
WarunekWlasny alternatywa(const KolumnaSzybka &k, const QString &tytul, const QString &relacja,
                          const WartoscWarunku &v, bool negacja);
// Collects an alternative: "(W)" the first time, then " or (W)" after the others.
void dolacz_alternatywe(QString &war_or, QString &opis_or, const WarunekWlasny &w);
// The final condition after the collected alternatives.
WarunekWlasny z_alternatywami(const QString &war_or, const QString &opis_or, const WarunekWlasny &w);

// The non-interactive entry: each pair is applied after the other as if
// picked from the builder's predefined list; the grown table goes to `nowa`
// and comes back. A failure shows the builder's message and adds nothing.
// The entries are added whatever their number; no filter lines are drawn.
aos filtruj_grid(QWidget *owner, const aos &tabela, TJvDBGrid *grid, aos &nowa, int bezLinii, const aos &wpisy,
                 QWidget *panel);

// The interactive builder (TForm_filtruj): the caller stores `nowa` as its
// table; the dataset's filter has already been set. `panel` receives the
// filter lines above the grid (none when null).
void filtruj_w_gridzie(QWidget *owner, const aos &tabela, TJvDBGrid *grid, aos &nowa, const aos &predefiniowane,
                       QWidget *panel);

} // namespace vimo::grids
