#pragma once

#include <tdm_types.h>

#include <money.h>

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vimo { class Tdm; }
namespace vimo::db { class Connection; class Transaction; }
namespace vimo::dbf { class TabelaDbf; }

namespace vimo::migracja {

// The old firm folder proposed under `podstawa` for old firm number `nr`:
// the installations wrote FIRMA07 as well as FIRMA7, so whichever exists
// (in any letter case), FIRMA<nr> when neither does.
QString folderStarejFirmy(const QString &podstawa, int nr);

// The first n characters of UTF-8 text (all of it for n below 0), trimmed
// of white space when asked, as QString's left() and trimmed() give them;
// nothing for text it leaves to QString.
std::optional<std::string> utnijUtf8(std::string_view s, int n, bool przytnij);

// An error of a migration step with the step's own text.
class BladMigracji : public std::runtime_error
{
public:
    explicit BladMigracji(const QString &tekst) : std::runtime_error(tekst.toStdString()) {}
};

// What the migration tells the screen while it works. Every member has a
// do-nothing default, so that tests and benchmarks run without a window.
class WidokMigracji
{
public:
    virtual ~WidokMigracji() = default;
    virtual void linia(const QString &) {}
    virtual void postepStart(int /*maks*/) {}
    virtual void postepKrok() {}
    virtual void postepKoniec() {}
    // Lets the window repaint between steps.
    virtual void odswiez() {}
    // The question of the old data's code page, when its letters do not
    // decide it: `pytanie` shows the texts as each of `strony` reads them;
    // the index of the page the bookkeeper takes, none when he takes none.
    virtual std::optional<int> wybierzStrone(const QString & /*pytanie*/, const QStringList & /*strony*/)
    {
        return std::nullopt;
    }
};

// The boxes of the migration screen.
struct OpcjeMigracji
{
    bool firma = false;
    bool wspolnicy = false;
    bool kontrahenci = false;
    bool ksiega = false;
    bool ryczalt = false;
    bool st = false;
    bool wyposazenie = false;
    int pjn = 7; // "pkt 5", "pkt 7", "pkt 8"

    bool cokolwiek() const { return firma || wspolnicy || kontrahenci || ksiega || ryczalt || st || wyposazenie; }
};

// What the check proposes for the boxes: the box ticked, and whether it may
// be changed (the book and lump-sum boxes follow the firm's kind).
struct PropozycjaMigracji
{
    OpcjeMigracji zaznaczone;
    bool ksiegaDostepna = true;
    bool ryczaltDostepny = true;
};

enum class WynikMigracji { Sukces, Ostrzezenia, Blad };

// The migration from the old version's xBase tables: the check of the
// source folder and one run, in firm mode into the open firm's database, in
// firm-list mode into the firm list. No widgets: the screen shows what the
// view is told.
class Migracja
{
public:
    // `dm` gives the connections, the open firm and the configuration store;
    // `rok` is the work year.
    Migracja(Tdm &dm, int rok, WidokMigracji *widok = nullptr);
    ~Migracja();

    // ---- run state (filled by the check) ----
    bool migr1firmy = true;
    bool migracja_mozliwa = false;
    QString firma;
    QString main_folder;
    int nrf = 0;
    QString nazwa_frm;
    QString uzytkownik;
    QString nip;
    bool rycz = false;
    bool mp = false;
    bool v3 = false;

    const QStringList &log() const { return m_log; }
    void dopisz(const QString &linia);

    // The check of a folder. False with the reason as the log's last line
    // (or an exception for a table that cannot be read, shown by the screen).
    bool sprawdz(const QString &folder, PropozycjaMigracji *propozycja = nullptr);

    // One run; firm mode writes Migr.<nrf>.log into the program folder.
    WynikMigracji migruj(const OpcjeMigracji &opcje);

    // The date after "T=" / at characters 3-13 of a note; empty date when none.
    static TDate data_terminu(const QString &tekst);
    static TDate data_zdnia(const QString &tekst);
    // The date of birth in the owner's full name; empty when none can be read.
    static TDate data_urodzenia(const QString &nazwa_peln);

    // The key of the repeat rule for a record of a yearly file: the source
    // year and the record number, so that another year never meets it.
    static int kluczRoku(int rok, uint32_t recno);
    static constexpr int kRekordowNaRok = 1000000;

private:
    struct Stan;

    bool sprawdzFirme(const QString &folder, PropozycjaMigracji *propozycja);
    bool sprawdzListe(const QString &folder);
    bool niepowodzenie(const QString &tekst);
    // The code page of the old installation's text, decided from the bytes
    // its Polish letters take in the text and memo fields of the tables
    // `pliki` (paths; the missing ones left out), told in the log. A symbol
    // (a byte a page reads as no letter) counts against no page. Where the
    // letters do not decide, the bookkeeper chooses from samples in each
    // page (the view's question). The refusal's text when he does not, or
    // when a table's letters do not read in the page the other tables take
    // (naming the table, the record and the field).
    std::optional<QString> rozpoznajKodowanie(const QStringList &pliki);
    // The old firm's user table read into the run state and the log.
    void daneUzytkownika();
    // The fixed-asset table of the work year.
    QString plikSrodkow() const;
    // A step whose table the old folder lacks is skipped with a line in the
    // log; whether it was.
    bool brakTabeli(const QString &tabela, const QString &krok);
    void migrujFirme(Stan &s, const OpcjeMigracji &o);
    void migrujListe();
    void ostrzezenie(Stan &s, const QString &tekst);

    void krokFirma(Stan &s);
    void krokWspolnicy(Stan &s);
    void krokKontrahenci(Stan &s);
    void krokKsiegi(Stan &s);
    void krokStawkiRycz(Stan &s);
    void krokZapisy(Stan &s, const OpcjeMigracji &o);
    void krokKorekty(Stan &s, const OpcjeMigracji &o);
    void krokNumeracja(Stan &s, bool ksiega);
    void krokUsunKsiegi(Stan &s, bool ksiega);
    void krokSrodki(Stan &s);
    void krokWyposazenie(Stan &s);

    int urzadZRekordu(int mg);
    QString plikFirmy(const QString &nazwa) const;
    QString plikGlowny(const QString &nazwa) const;
    // Opens the table `nazwa` of the firm's or the program's folder; a
    // missing file is an error naming the table and the folder.
    void otworzFirmy(dbf::TabelaDbf &t, const QString &nazwa) const;
    void otworzGlowny(dbf::TabelaDbf &t, const QString &nazwa) const;
    void otworz(dbf::TabelaDbf &t, const QString &plik, const QString &nazwa, const QString &folder) const;

    // The log so far as the whole of Migr.<nrf>.log, then kept open for
    // every line after it, so that a run killed half-way leaves what it began.
    void zacznijPlikLogu();
    QString plikLogu() const;
    void zakonczPlikLogu();

    Tdm &m_dm;
    int m_rok;
    WidokMigracji m_bezWidoku;
    WidokMigracji *m_widok;
    QStringList m_log;
    int m_plikLogu = -1;
    // The page every table is read in; none: as each header says (CP852
    // when it names none), the text holding no letter beyond ASCII.
    std::optional<int> m_kodowanie;
};

} // namespace vimo::migracja
