#pragma once

#include "cykl_deklaracji.h"

#include <ekran_dokowany.h>

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <utility>

class QKeyEvent;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace vimo::dialogi { class PoleDaty; }
namespace vimo::deklaracje {

// What the version sheets of VAT-UE and VAT-27 share: the identification
// page "Część 0 [Alt 0]" and, under the pages, the signature. Its edits
// take no more than their columns hold.
class ArkuszDeklaracji : public QWidget
{
    Q_OBJECT
public:
    // `podpisy`: the captions of first name, surname, telephone and date.
    ArkuszDeklaracji(QWidget *rodzic, const std::string &tabela, const QStringList &podpisy);

    QTabWidget *PC = nullptr;
    QLabel *Label_RODZAJ = nullptr, *Label_nazwa_zu = nullptr, *Label_imie_ZU = nullptr, *Label_regon = nullptr,
           *Label_data_ur = nullptr;
    QLineEdit *Edit_nazwa_zu = nullptr, *Edit_imie_zu = nullptr, *Edit_REGON_zu = nullptr, *Edit_imie = nullptr,
              *Edit_nazwisko = nullptr, *Edit_tel = nullptr;
    dialogi::PoleDaty *DE_data_ur = nullptr, *DE_wypelnienie = nullptr;
    QWidget *Panel_dolny = nullptr;

    // A section page "Część n [Alt n]" with its title; its body lays out below.
    QWidget *dodajStrone(int n, const QString &tytul);
    // The taxpayer kind's labels: 1 not a natural person, else a person.
    void pokazRodzaj(int rodzaj);
    // Identification from the firm (edycja) or the row; signature from the row
    // (an empty fill-in date is today).
    void wypelnij(bool edycja, const rdanefirmy &firma, const WierszListy &w);
    void przeniesPodpis(const Podpis &p);
    // For an edit the firm's identification, the signature carried over
    // when there is one and the firm's kind; for a view all from the row.
    void wypelnijWersje(bool edycja, const rdanefirmy &firma, const WierszListy &w,
                        const std::optional<Podpis> &podpis = std::nullopt);
    // Alt+0 … Alt+`ostatnia` turns to that page when the sheet has it;
    // true when the key was one of them.
    bool stronaKlawiszem(QKeyEvent *e, int ostatnia);
    Naglowek naglowek() const;
    // Edits and date edits of the pages and the signature read-only, their
    // buttons off; with `zostawOznaczone` the buttons with a tag stay.
    void ustawTylkoOdczyt(bool zostawOznaczone);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    // The control the sheet focuses when it is shown.
    virtual QWidget *pierwszy() const;
};

// The list face and the version face of a declaration screen over the
// shared lifecycle: the period's versions, the buttons their status
// allows, the version question, edit and view with the sheet docked in
// Panel_arkusza, the save question, leaving an edit, unlock, description.
// A declaration derives and builds its sheet, lines and save.
class EkranDeklaracji : public dialogi::EkranDokowany
{
    Q_OBJECT
public:
    struct Opis
    {
        std::string tabela;       // the header table
        OkresDeklaracji klucz;
        QString nazwa;            // "VAT-UE"
        QString tytul;            // "VAT-UE za Marzec 2023r."
        QStringList kolumny;      // the list's headers
        QString przyciskStatusu;  // "Odblokuj", or "Status [^F8]" without an action
        bool odblokowanie = true;
        int wersjaObowiazujaca = 0;
        TColor kolor = 0xDD6699;  // the screen's, of the edit mode and its questions
        int ostatniaStrona = 0;   // Alt+0 … Alt+n turn the docked sheet's pages
        int wersjaOd = 0, wersjaDo = 0; // the form versions whose sheet the program has
    };
    EkranDeklaracji(QWidget *owner, db::Connection &f, Opis opis, const rdanefirmy &firma);

    const std::vector<WierszListy> &wiersze() const { return m_wiersze; }
    const WierszListy *biezacy() const;
    int biezacyWiersz() const;
    bool wEdycji() const;
    bool wWersji() const; // edit or view
    int wersjaZadokowana() const { return m_wersja; }

    // Reads the list again and puts the cursor on row `id` (the last row
    // but one, the newest filing, when 0).
    void odswiez(int id = 0);

    QLabel *Label_okres = nullptr, *Label_last = nullptr, *Label_tytul = nullptr, *Label_US = nullptr,
           *Label_rodz_p = nullptr, *Label_nazwa_p = nullptr, *Label_jest_cos = nullptr;
    QTableWidget *Grid = nullptr;
    QPushButton *Button_F4 = nullptr, *Button_view = nullptr, *Button_druk = nullptr, *Button_status = nullptr,
                *Button_esc = nullptr, *Button_opis = nullptr, *Button_edek = nullptr, *Button_anuluj = nullptr,
                *Button_zapisz = nullptr;
    // the receipt posto did not take, shown beside a row whose note holds one
    QPushButton *Button_upo = nullptr;
    QWidget *Panel_pitow = nullptr, *Panel_dekl = nullptr, *Panel_mode = nullptr, *Panel_arkusza = nullptr;

    void Button_F4Click();
    void Button_viewClick();
    void Button_zapiszClick();
    void Button_anulujClick();
    void Button_statusClick();
    void Button_opisClick();
    void Button_edekClick();
    void Button_escClick();
    void Button_drukClick();
    void Button_upoClick();

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

    // The list row's texts, in the order of the columns.
    virtual QStringList tekstyWiersza(const WierszListy &w) = 0;
    // Builds and docks the sheet of `wersja` for the row (in Panel_arkusza,
    // through dokuj) and fills it; false stays on the list (the failure
    // shown). `zapisMozliwy` false when the lines refuse the save.
    virtual bool edytuj(const WierszListy &w, int wersja, bool &zapisMozliwy) = 0;
    virtual bool podgladaj(const WierszListy &w) = 0;
    // Called only with the sheet docked.
    virtual Wynik<> zapisz(const WierszListy &w) = 0;
    virtual void drukuj(const WierszListy &w) { (void)w; }
    // The sheet's own keys beside its pages (section buttons); true when taken.
    virtual bool klawiszArkusza(QKeyEvent *e) { (void)e; return false; }

    // Docks the sheet and takes over its keys.
    void dokuj(ArkuszDeklaracji *arkusz);
    ArkuszDeklaracji *arkusz() const { return m_arkusz; }
    void pokazNaglowek(bool edycja, const WierszListy &w);
    // True for `od` … `do_`; else says this program does not handle `wersja`.
    bool wersjaObslugiwana(int wersja, int od, int do_);
    // The printout stopped on `tekst`; the message goes to the log under `tytulLogu`.
    void bladDruku(const QString &tekst, const QString &tytulLogu);

    db::Connection &m_f;
    Opis m_opis;
    rdanefirmy m_firma;

private:
    void CDSAfterScroll();
    void zostawArkusz();
    bool klawiszListy(QKeyEvent *e);
    bool klawiszWersji(QKeyEvent *e);

    std::vector<WierszListy> m_wiersze;
    QPointer<ArkuszDeklaracji> m_arkusz;
    int m_wersja = 0;
    int m_idWersji = 0;
};

// The screen of a declaration whose period is `Okres`, whose lines viewed
// or edited are `Pozycje` and whose version sheet is `Arkusz`: what only
// these types tell apart, kept once for VAT-UE and VAT-27 alike.
template <class Okres, class Pozycje, class Arkusz>
class EkranOkresuDeklaracji : public EkranDeklaracji
{
public:
    const Okres &okres() const { return m_okres; }
    const Pozycje &pozycje() const { return m_p; }
    // The sheet docked over the list; nullptr on the list.
    Arkusz *arkuszWersji() const { return static_cast<Arkusz *>(arkusz()); }

protected:
    EkranOkresuDeklaracji(QWidget *owner, db::Connection &f, Opis opis, const Okres &o, const rdanefirmy &firma)
        : EkranDeklaracji(owner, f, std::move(opis), firma), m_okres(o)
    {
    }

    // A new sheet `Arkusz(Panel_arkusza, wersja, reszta...)` docked when the
    // program has the sheet of `wersja` (`wersjaOd` … `wersjaDo`); else
    // nullptr, and said so.
    template <class... Reszta>
    Arkusz *dokujArkusz(int wersja, Reszta &&...reszta)
    {
        if (!wersjaObslugiwana(wersja, m_opis.wersjaOd, m_opis.wersjaDo))
            return nullptr;
        auto *a = new Arkusz(Panel_arkusza, wersja, std::forward<Reszta>(reszta)...);
        dokuj(a);
        return a;
    }

    Okres m_okres;
    Pozycje m_p;
};

// A read-only table of whole rows, one selected, with the headers
// `naglowki` and no row numbers.
QTableWidget *siatkaWierszy(QWidget *rodzic, const char *nazwa, const QStringList &naglowki);
// The columns of such a table as wide as their texts, but the status's
// (headed "Status") only as wide as the statuses themselves: a note after
// one (a refusal's reasons, " – …") would push the columns after it off
// the screen. A cell cut so gives its whole text as its hint.
void dopasujKolumnyWierszy(QTableWidget *g);

// The period's title over a list ("Label_okres"), in larger bold type, put on `l`.
QLabel *etykietaOkresu(QWidget *rodzic, QLayout *l, const QString &tytul);

// The version face's heading: its title in the type of `duza`, the tax
// office (captioned `us`), the taxpayer's kind and name, one under another
// on `l`.
struct EtykietyWersji
{
    QLabel *tytul, *us, *rodz_p, *nazwa_p;
};
EtykietyWersji etykietyWersji(QWidget *rodzic, QLayout *l, const QFont &duza, const QString &us);

// The save question "ZAPIS DEKLARACJI" in the screen's colour: 1 save,
// 2 leave without saving, 3 back to the edit.
int pytanieZapisu(QWidget *rodzic, int cel, int status, TColor kolor);
// Leaving an edit: true when the bookkeeper goes back to it.
bool wrocDoEdycji(QWidget *rodzic, TColor kolor);
// The unlock's confirmation.
bool potwierdzOdblokowanie();
// True for `od` … `do_`; else says this program does not handle `wersja`.
bool wersjaObslugiwana(QWidget *rodzic, int wersja, int od, int do_);

// A named button put on the bar `l`.
QPushButton *przyciskListy(QWidget *rodzic, QLayout *l, const char *nazwa, const QString &tekst);
// The same for a screen whose keys do the work: the button never takes the
// focus from the grid or the field being typed in.
QPushButton *przyciskBezFokusu(QWidget *rodzic, QLayout *l, const char *nazwa, const QString &tekst);

// The list's buttons as the status of the row under the cursor allows
// (`jest` false: no row). The status button's visibility follows only with
// `pokazStatus`.
struct PrzyciskiListy
{
    QPushButton *F4, *druk, *view, *edek, *opis, *status;
};
void ustawPrzyciskiListy(const PrzyciskiListy &p, bool jest, int status, bool pokazStatus);

// Asks the description "Opis deklaracji" of a row, at most `szer`
// characters; the caption stands in the window title, or with
// `tytulWOknie` false as a label above the edit. OK runs `zapisz` with the
// prompt and the text before the prompt closes: false (the save failed and
// said so over the prompt) keeps it open with what was typed. True once
// saved, false when cancelled.
bool zapytajOpis(QWidget *rodzic, const QString &opis, int szer, bool tytulWOknie,
                 const std::function<bool(QWidget &, const QString &)> &zapisz);

// The opening the period screens share: the period's working row made
// (`zapewnij` gives the cause of a failure, nothing when it is there), then
// the screen `utworz` builds filled by `wczytaj` and shown. nullptr when
// any of it fails (the message shown, no screen left half-made).
dialogi::EkranDokowany *otworzEkranOkresu(QWidget *owner, QWidget *wroc_do, const std::function<std::optional<QString>()> &zapewnij,
                                 const std::function<dialogi::EkranDokowany *()> &utworz,
                                 const std::function<void(dialogi::EkranDokowany &)> &wczytaj);

// The menu's first check: a firm is open; else "Brak aktywnej firmy" and false.
bool firmaWybrana(QWidget *owner);
// F4 over a declaration row `id` of `tabela`: a filing of it under way or of
// an unknown outcome on any station, read now, closes it to editing: told
// ("Edycja deklaracji zablokowana" and why) and true.
bool edycjaZablokowana(QWidget *owner, db::Connection &f, const QString &tabela, int id);
// A firm that files `deklaracja` ("VAT-UE", "VAT-27") quarterly is asked
// whether to change that first: "Chcę zmienić ustawienie" opens the firm
// data with the matching group marked and gives false; "Kontynuuję" (or
// Esc) gives true.
bool kwartalnieDalej(QWidget *owner, QWidget *wroc_do, const QString &deklaracja);
// Opens the firm data with the settings group of the hint ("VATUE-01",
// "VAT27-01") marked; the program installs it.
using ZmianaRozliczenia = std::function<void(QWidget *owner, QWidget *wroc_do, const QString &podpowiedz)>;
ZmianaRozliczenia &zmianaRozliczenia();
// The menu's period question, a month (from the work month) or a quarter:
// the month or the quarter's number, nothing when cancelled.
std::optional<int> zapytajOkres(QWidget *owner, bool miesiac);

// Makes sure the period has its working row (`zapewnij`), then the screen
// `utworz` builds reads its list, with the last sale of data1 … data2 above
// it, and is shown. nullptr when any of it fails (the message shown).
EkranDeklaracji *otworzEkran(QWidget *owner, QWidget *wroc_do, db::Connection &f, TDate data1, TDate data2,
                             const std::function<Wynik<int>()> &zapewnij,
                             const std::function<EkranDeklaracji *()> &utworz);

// The same for a declaration whose working row `zapewnijWierszRoboczy(f,
// o, firma, autor)` makes and whose screen is `Ekran(owner, f, o, firma)`.
template <class Ekran, class Okres>
Ekran *otworzEkran(QWidget *owner, QWidget *wroc_do, db::Connection &f, const Okres &o, const rdanefirmy &firma)
{
    return static_cast<Ekran *>(otworzEkran(
        owner, wroc_do, f, o.data1, o.data2, [&] { return zapewnijWierszRoboczy(f, o, firma, autorBiezacy()); },
        [&]() -> EkranDeklaracji * { return new Ekran(owner, f, o, firma); }));
}

// The version of a stored row: the digits of its verdekl, 0 for none.
int wersjaWiersza(const WierszListy &w);

// Where the lists hand a saved version to the e-declarations' transmitter
// ("e-Wyslo [F6]"): `tabela` is the declaration's header table. True when
// the row's status changed (the list is read again then). The program
// installs the transmitter, so that the declarations do not need it.
using TransmiterDeklaracji =
    std::function<bool(QWidget *owner, db::Connection &f, const std::string &tabela, int id)>;
TransmiterDeklaracji &transmiterDeklaracji();

} // namespace vimo::deklaracje
