#pragma once

#include <tdm_types.h>
#include <vimo/db/params.h>

#include <money.h>

#include <QString>

class QWidget;

#include <functional>

namespace vimo::dane { class ClientDataSet; }
namespace vimo { class Tdm; }
namespace vimo::db { class Connection; }
namespace vimo::dialogi { class EkranDokowany; }

namespace vimo::ksiega {

class TDochodRoczny;

// Which repeated values of the month the browser marks, and how it opens.
struct UstawieniaPrzegladarki
{
    bool zdnr = true;
    bool zdza = false;
    bool zdpr = false;
    bool zdko = false;
    bool rej_vat = false;
};
UstawieniaPrzegladarki ustawieniaZKonfiguracji();

struct Zapytanie
{
    QString sql;
    db::Params parametry;
};

// The browser's query of one month of a book. The duplicate marks are
// worked out by the engine from the month's own rows (grouped, repeated
// more than once); the values never become part of the text.
Zapytanie zapytanieMiesiaca(const raktywna_ksiega &ks, int rok, int mc, const UstawieniaPrzegladarki &u);
// The same columns for one row; the marks still look at the row's month.
Zapytanie zapytanieWiersza(const raktywna_ksiega &ks, int rok, int mc, const UstawieniaPrzegladarki &u, int id);

// "Księga przychodów-rozchodów, Marzec" and the short view's suffix.
QString tytulPrzegladarki(int mc, bool pelna);
QString nazwaMiesiaca(int mc);

// Brings one row of the loaded month in line with the database: a row gone
// (deleted, or moved out of the month) leaves the dataset, an edited row is
// replaced, a new one added; the running numbers of the other rows follow
// as the database's renumbering left them, and the marks of the values that
// changed are set again over the month. ok false with the text on failure.
refekt odswiezWiersz(db::Connection &f, dane::ClientDataSet &cds, const raktywna_ksiega &ks, int rok, int mc,
                     const UstawieniaPrzegladarki &u, int id);

// Ctrl+E: nothing to edit on an empty place or a stock-taking; the message
// to show, or an empty text when the dates may be edited.
QString powodBrakuEdycjiPlatnosci(int id, int coto);
// Due and payment dates of the book row and of its register rows, in one
// transaction (empty dates become NULL).
refekt zapiszPlatnosci(db::Connection &f, int id, TDate termin, TDate data_zapl);

// ---- the generic entry editor's writes ----

struct KwotyZapisu
{
    Money sprzedaz, przychod, zakup, k_uboczny, k_wynagr, k_inne, pusta, ulga_bir;
};

// The kind of the saved row from its amounts. A purchase-only amount keeps
// kind 5 only for an edit of an other-transactions row; a new entry is
// always a purchase, wherever the browser's cursor stands.
int rodzajZapisu(const KwotyZapisu &k, bool edycja, int coto_edytowanego);

struct ZapisEdytora
{
    int id = 0; // 0: a new entry
    raktywna_ksiega ksiega;
    TDate data_kpr;
    int coto_edytowanego = 0;
    QString dowod, opis, uwagi, uwagi_pit, opis_bir, firma, adres, nip;
    KwotyZapisu kwoty;
    Money procent = Money::fromUnits(100); // new entries only
    TDate termin, data_zapl;
    // Renumber from the month's first day (the day may have moved).
    bool od_poczatku_miesiaca = false;
    // Texts as the row held them before the edit, for the register rows.
    QString stare_uwagi, stary_dowod, stara_firma, stary_adres;
    TDate stary_termin, stara_data_zapl;
};

struct WynikZapisu
{
    bool ok = false;
    int id = 0;
    QString text;
    // A failure of the register texts' update: shown, the save went on.
    QString uwaga_rejestru;
};

// Saves a new or corrected book row in one transaction with the book's
// renumbering. An edit never changes the stored deductible percentage.
WynikZapisu zapiszZapis(Tdm &dm, db::Connection &f, const ZapisEdytora &z);

// Deletes the book row (and with `zRejestrami` its live register rows),
// renumbering the book and each register, in one transaction.
refekt usunZapis(Tdm &dm, db::Connection &f, const raktywna_ksiega &ks, int id, bool zRejestrami);

// The hooks of the screens that other parts of the program provide: the
// printout, the summary by months, the yearly-income window, the fixed
// assets, the equipment and the cost corrections. Unset: the browser says
// the function is not available yet.
class TForm_KPR;
struct HakiPrzegladarki
{
    std::function<void(TForm_KPR &)> wydruk; // Ctrl+P
    // F8: the chosen book ids joined by ", " and the summary's title; returns
    // when the summary is closed.
    std::function<void(TForm_KPR &, const QString &ksiegi, const QString &tytul)> wg_miesiecy;
    // F7: the window shown modally over the computed figures.
    std::function<void(TForm_KPR &, const TDochodRoczny &, const QString &tytul)> dochod_roczny;
    // T: opens the fixed-asset list of the book; when it closes the list
    // hands back (`id`) the row a depreciation posting added.
    std::function<dialogi::EkranDokowany *(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &)> srodki_trwale;
    // W: opens the equipment list.
    std::function<void(QWidget *owner, QWidget *wroc_do)> wyposazenie;
    // R: opens the cost-correction register of the book; when it closes it
    // hands back (`id`, the id_ret_kor_pit of the book) the last
    // re-inclusion it posted.
    std::function<dialogi::EkranDokowany *(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &)> rejestr_korekt;
    // F3 "import z listy Faktur": true when an import was booked.
    std::function<bool(QWidget *owner, const raktywna_ksiega &, int minday)> import_faktur;
    // F3 "import z zewnątrz": true when an import was booked.
    std::function<bool(QWidget *owner, const raktywna_ksiega &, int minday)> import_zewnetrzny;
};
HakiPrzegladarki &hakiPrzegladarki();

} // namespace vimo::ksiega
