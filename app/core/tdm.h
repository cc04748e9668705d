#pragma once

#include "tdm_types.h"

#include <money.h>

#include <QChar>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <cstdint>
#include <optional>
#include <utility>

class QObject;
class QWidget;

namespace vimo {

class Mthread;
namespace db { class Connection; class Transaction; class Params; struct ConnectParams; struct QueryResult; }

// The icon of a question box, chosen by the letter callers pass.
enum class Ikona { Pytanie, Ostrzezenie, Informacja, Stop };

// How the data module asks and tells the user. The program frame installs
// its dialogs; tests install their own answers. Called on the GUI thread only.
class Okna
{
public:
    virtual ~Okna() = default;
    // A question box with Yes and No, or Yes, No and Cancel when
    // `trzyPrzyciski`; `domyslny` is the 1-based default button. Returns
    // 1 Yes, 2 No, 3 Cancel (also Esc or the close box of the three-button box).
    virtual int pytanie(const QString &tytul_okna, const QString &tekst, bool trzyPrzyciski,
                        int domyslny, Ikona ikona) = 0;
    // The coloured message box; returns once the user has closed it.
    virtual void pokaz_info(QObject *owner, const QString &tytul, const QString &linia1,
                            const QString &linia2, TColor kolorPanelu, TColor kolorTytulu) = 0;
    // A plain message box.
    virtual void qq(const QString &tekst) = 0;
};

// The data module: the one object every screen reaches. Its members are
// grouped by concern; each concern's code lives in tdm_<concern>.cpp.
class Tdm
{
public:
    // Registers itself as the program's one `dm` (see instance()).
    Tdm();
    ~Tdm();
    Tdm(const Tdm &) = delete;
    Tdm &operator=(const Tdm &) = delete;

    // ---- state and shared records ----

    // The one data module of the program; valid between its construction in
    // main and its destruction at exit.
    static Tdm &instance();
    static bool hasInstance();

    // The creation handler: the state of a program run before any firm,
    // contractor or docked screen.
    void start();

    bool ignore_title_click = false;
    rdanefirmy firma;
    // Shared with the heartbeat thread.
    std::atomic<bool> lock_juz{false};
    std::atomic<int8_t> lock_time{0};
    std::atomic<int32_t> lock_interval{0};
    Mthread *watek_2 = nullptr;
    bool nowypr_manu = false;
    rurz_sk urzad_skarbowy;
    int8_t stos_poziom = -1;
    rkontr kontrahent;
    rkontr_pozycja kontr_pozycja;
    r_rfd rfd;
    bool kalkulator_uruchomiony = false;

    // ---- rounding, amounts in words, formats and number checks ----
    // User-facing texts use the program's fixed Polish conventions, never the
    // operating system's locale; SQL and file texts use a point.

    // X rounded to `poprz` places: |X| * 10^poprz + 1e-8 in extended
    // precision, rounded to the nearest integer with a half going up, divided
    // back and given X's sign. So a decimal half rounds away from zero for
    // either sign (-2.5 gives -3, -1.005 gives -1.01), as the formatters do.
    static double myround(double X, int8_t poprz);
    // The same rule on the exact amount: a remainder of half a unit or more
    // rounds the magnitude up, less rounds it down, and the sign stays.
    // It equals myround(X.toDouble(), poprz) whenever |X| * 10^poprz stays
    // below 10^7, where the 1e-8 still outweighs the binary error of the
    // double; above that it keeps the decimal answer the double may miss.
    // Places of 4 or more leave X unchanged. An amount whose rounded value
    // lies outside the Money range throws std::range_error ("Kwota zbyt
    // duża do zaokrąglenia"): it is never wrapped.
    static Money myround(Money X, int8_t poprz);
    // |liczba| in the pattern (0 # . , sections ; and quoted literals),
    // with the program's current decimal separator and a blank between
    // thousands, trimmed, "-" in front when liczba is negative.
    static QString myformatcurr(const QString &wzor, Money liczba);
    static QString cts(Money X);
    static QString fts(long double X);
    static QString dtos(TDate data);
    static TDate stod(const QString &ciag);
    static QString mydatetostr(TDate X);
    static QString mydatetimetostr(TDateTime X);
    static QString dts(TDate X);
    static QString sts(const QString &X);
    static QString sts(const QString &X, int l);
    // `dlugosclinii` below 1 is taken as 1.
    static aostring slownie(Money kwota, const QString &waluta, int dlugosclinii);
    static QString slownie_simple(Money kwota);
    static bool nip_pl_ok(const QString &nip);
    // Why a Polish NIP (the firm's, a partner's) or a REGON as typed is
    // none, in the program's words; empty when it is one or left blank.
    // Dashes and spaces between the digits are taken ("526-025-02-74");
    // the number is kept as its digits (Tdm::stringcyfrowy).
    static QString powod_nip(const QString &nip);
    static QString powod_regon(const QString &regon);
    // The same of a partner's number, which may be another country's
    // ("DE123456789", kept in its own form): numery_qt.h's
    // powodNipKontrahenta.
    static QString powod_nip_kontrahenta(const QString &nip);
    // `rok` is the year of the period the number is used for: Northern
    // Ireland (XI) has its own prefix from 2021, Great Britain (GB) counts
    // only before 2021. 0 (no period known) accepts both.
    static TNIPUE jnip_ue(const QString &nip, int rok = 0);
    // Whether the prefix is an EU country's (PL included) in that year's period.
    static bool kraj_ue(const QString &prefiks, int rok = 0);
    static QString charrem(const soch &do_wyrem, const QString &tekst);
    // A character found at a position past the end of `naco` is copied.
    static QString charrepl(const QString &zczego, const QString &tekst, const QString &naco);
    static QString getdateur(const QString &ss);
    // fn may hold a folder; the counter goes between fn and the extension.
    static QString get_filename(const QString &fn, const QString &fe);

    // ---- checks and text converters ----
    // Positions are 1-based as the callers count them. "The Polish locale"
    // is the program's fixed one: ',' decimal, '.' date separator, dd.MM.yyyy.

    static QString stringcyfrowy(const QString &nasz);
    static QString stringliterowy(const QString &nasz);
    static QString stringdopuszczalny(const QString &nasz, const QString &mozliwe_znaki);
    static QString stringint(const QString &nasz);
    static QString stringwaluty(const QString &nasz);
    static QString stringplik(const QString &nasz);
    static QString killspace(const QString &X);
    static QString killdoublespace(const QString &X);
    static QString killspace_between_minus_and_digit(const QString &X);
    static QString unquoteplik(const QString &plik);
    static QString usun_koncowe_cyfry(const QString &wzor);
    static QString string2liczba(const QString &liczba);
    static Money stc(const QString &X);
    static Money wart_vat(const QString &stawka);
    static QString standard_vat(const QString &stawka);
    static bool sa_litery(const QString &nasz);
    static QString decimalsep();
    static int posexlast(const QString &substr, const QString &str);
    static QString tnb2s(bool takczynie);
    static bool tns2b(const QString &takczynie);
    static QString iif(bool war, const QString &jaktak, const QString &jaknie) { return war ? jaktak : jaknie; }
    static QString iif(bool war, const char *jaktak, const char *jaknie) { return QString::fromUtf8(war ? jaktak : jaknie); }
    static QChar iif(bool war, QChar jaktak, QChar jaknie) { return war ? jaktak : jaknie; }
    static int iif(bool war, int jaktak, int jaknie) { return war ? jaktak : jaknie; }
    static double iif(bool war, double jaktak, double jaknie) { return war ? jaktak : jaknie; }
    static Money iif(bool war, Money jaktak, Money jaknie) { return war ? jaktak : jaknie; }
    static TDate iif(bool war, TDate jaktak, TDate jaknie) { return war ? jaktak : jaknie; }
    static bool iif(bool war, bool jaktak, bool jaknie) { return war ? jaktak : jaknie; }
    static QString dolewej(const QString &tw, int nn);
    static QString doprawej(const QString &tw, int nn);
    static QString formdate(TDate X, const QString &wzor);
    // Only the time of day of X is used.
    static QString formtime(TDateTime X, const QString &wzor);
    static QString make_adres(const QString &kod, const QString &miasto, const QString &ulica,
                              const QString &nr_domu, const QString &nr_lokalu);
    static int mc2kwartal(int mc);
    static bool winnymmcu(TDate d1, TDate d2);
    static bool emailok(const QString &email);
    static bool regon_ok(const QString &ss);
    // `rok` as for jnip_ue.
    static rnip rozbijnip(const QString &nip, int rok = 0);
    static QString stringdaty(const QString &nasza);
    static bool sprawdzdate(const QString &datadospr);
    // nullopt when the digits or the result pass 2147483647: such a version
    // cannot be compared.
    static std::optional<int64_t> wylicz_ver(const QString &wer);
    static rwer ver_segmenty(const QString &wer);

    // The decision of stru_kosztow once its two sums are read (the register
    // rows 'K'/'I' and, when those are nil, 'T'): the year's structure
    // percentage (-1 when it could not be read) when either sum passes
    // 0.009 in absolute value, else 100. Reading the sums belongs with the
    // firm database.
    static int struKosztowZSum(Money sumaKI, Money sumaT, std::optional<int> struktura);
    // The warning of the posting-month check when the book already holds a
    // later entry `ostatni` than the end of the work month rok/mc: title and
    // panel colour of the choice, or nullopt when no entry lies after it.
    static std::optional<std::pair<QString, TColor>> ostrzezeniePozniejszychWpisow(TDate ostatni, int rok, int mc);

    // ---- error log and questions ----

    // Appends one entry to this station's error log (see errorLogPath).
    // Safe from any thread; never raises, never shows anything: an entry
    // that cannot be written is lost.
    static void error_log(const QString &skad, const QString &err);
    // "vimo_err_qx" + station number + ".log" in the program folder.
    static QString errorLogPath();

    // `ktory` 1 or 2: the default button. True when the user chose Yes.
    bool taknie(const QString &tytul_okna, const QString &tekst, int8_t ktory);
    // `ikona`: '!' warning, 'I' information, 'X' stop, anything else the
    // question icon (compared exactly: 'i' is not 'I').
    bool taknie(const QString &tytul_okna, const QString &tekst, int8_t ktory, QChar ikona);
    // 1 Yes, 2 No, 3 Cancel (also Esc).
    int8_t taknieesc(const QString &tytul_okna, const QString &tekst, int8_t ktory);
    int8_t taknieesc(const QString &tytul_okna, const QString &tekst, int8_t ktory, QChar ikona);
    // Reports the failure number of a program start or document opening;
    // numbers without a text (success values above 32 too) show nothing.
    void blad_run(int r);
    // The text of blad_run's number; empty when it has none.
    static QString bladRunTekst(int r);
    void info_brak_firmy(QObject *Sender);
    void qq(const QString &tekst);
    void pokaz_info(QObject *owner, const QString &tytul, const QString &linia1, const QString &linia2,
                    TColor kolorPanelu, TColor kolorTytulu);
    // Shows the box and, once it is closed, logs the two lines joined by a
    // blank under the place tag `skad`.
    void pokaz_info_log(QObject *owner, const QString &tytul, const QString &linia1, const QString &linia2,
                        TColor kolorPanelu, TColor kolorTytulu, const QString &skad);
    // Not owned; nullptr puts back the default, which answers every question
    // with its default button and writes messages to stderr.
    void ustawOkna(Okna *okna);
    Okna &okna();

    // ---- configuration store ----
    // Settings of table konfiguracja_qx in the main database (FBCONNm), one
    // row per (sekcja, klucz). GUI thread only.

    // The setting with trailing blanks removed (a stored empty value gives
    // ""); the default with trailing blanks removed when the key is missing,
    // trimmed at both ends when the read fails. Never shows anything.
    QString konfiguracja_czytaj(const QString &sekcja, const QString &klucz, const QString &wartosc);
    // Stores `wartosc` as given in a transaction of its own, at most 6
    // attempts; each failed one shows the database's message (qq). False
    // after the sixth failure.
    bool konfiguracja_pisz(const QString &sekcja, const QString &klucz, const QString &wartosc);
    // The invoicing settings of the open firm, each value trimmed.
    rfv_konf konfFV();
    // Writes every key of the invoicing settings; false at the first failed write.
    bool konfFV(const rfv_konf &wsad);

    // ---- generic SQL ----
    // The data module's connections. FBCONNm (main database) and FBCONNf (the
    // open firm) are opened and owned by the database login and the firm
    // connection; not owned here. FB_conn_4IU is insert's spare connection
    // for table structures: insert opens it with the run's login (dane_bazy)
    // and keeps it open while that stays the same.
    db::Connection *FBCONNm = nullptr;
    db::Connection *FBCONNf = nullptr;
    std::shared_ptr<db::Connection> FB_conn_4IU;

    // One row of vat_zd, the bad-debt relief of a VAT-7 declaration.
    struct rvat_zd
    {
        QString dluznik;
        QString nip;
        QString dokument;
        TDate data;
        TDate termin;
        Money kwota_netto;
        Money kwota_vat;
    };

    // Appends (pole, wart), both trimmed. `wart` is an SQL literal made by
    // sts, cts, dts or fts, the word NULL or a plain number: insert and
    // update refuse any other text.
    static void aadd(asql &tablica, const QString &pole, const QString &wart);
    static void aadd(aostring &tablica, const QString &wart);

    // baza "M" or "m" selects FBCONNm, anything else FBCONNf. The statements
    // run in that connection's own transaction when it is active (these start
    // none), else each commits at once. They never raise: a failure is `ok`
    // false with the message in `text`, and the caller rolls back.
    // No value becomes part of a statement's text: every literal of `wsad`
    // is checked and bound as a parameter; names must be plain identifiers.
    //
    // Every column of the table gets the value `wsad` gives it or the
    // neutral value of its type (so ID 0, which the trigger replaces). A
    // column of `wsad` that the table lacks shows "UWAGA SERVISOWA" and fails
    // the insert: nothing is written.
    refekt insert(const QString &baza, const QString &tabela, const asql &wsad);
    // The same inside the caller's transaction; the columns are read in it too.
    refekt insert(db::Transaction &t, const QString &tabela, const asql &wsad);
    // With values of their own type besides the literals, each named by its
    // column (a column in both takes this value): texts as they were typed,
    // never made into a literal first.
    refekt insert(db::Transaction &t, const QString &tabela, const asql &wsad, const db::Params &wartosci);
    // An insert whose table columns were read and whose statement was
    // prepared ahead, in an earlier transaction of the same connection:
    // a posting does that before it waits for the firm's lock, and only
    // the execution is left inside it. insert() with it behaves as the one
    // above (the same checks, texts and row), in the transaction it is given.
    class PrzygotowanyInsert
    {
    public:
        PrzygotowanyInsert();
        ~PrzygotowanyInsert();
        PrzygotowanyInsert(PrzygotowanyInsert &&) noexcept;
        PrzygotowanyInsert &operator=(PrzygotowanyInsert &&) noexcept;
        struct Stan;
        std::unique_ptr<Stan> d;
    };
    // Fails as insert() would have failed over the table's structure or the
    // statement's preparation.
    static refekt przygotuj_insert(db::Transaction &t, const QString &tabela, PrzygotowanyInsert &p);
    refekt insert(db::Transaction &t, PrzygotowanyInsert &p, const asql &wsad, const db::Params &wartosci);
    // Sets the listed columns of the row whose id is `idtab`.
    refekt update(int idtab, const QString &baza, const QString &tabela, const asql &wsad);
    refekt update(db::Transaction &t, int idtab, const QString &tabela, const asql &wsad);
    refekt update(db::Transaction &t, int idtab, const QString &tabela, const asql &wsad, const db::Params &wartosci);
    // Stores `wsad` into BLOB column `pole`; empty content is stored as four zero bytes.
    refekt update_blob(int idtab, const QString &baza, const QString &tabela, const QString &pole,
                       const QByteArray &wsad);
    // Loads BLOB column `pole` as UTF-8 lines into `tresc` (cleared first);
    // the text ends at its first NUL character.
    refekt read_blob(int idtab, const QString &baza, const QString &tabela, const QString &pole,
                     QList<QString> &tresc);
    // Replaces the vat_zd rows of declaration `id_vat7` on the firm connection.
    refekt upd_vat_zd(int id_vat7, const std::vector<rvat_zd> &CDS);
    // Appends the vat_zd rows of declaration `id_vat7`, in id order; dates
    // before 2000 come back empty. A failure is shown (qq).
    void sel_vat_zd(int id_vat7, std::vector<rvat_zd> &CDS);
    // True when the firm has an invoice (fv_lista, not deleted) in the work month.
    bool sa_faktury();
    // Seeds the administrator account on FBCONNm (see Operatorzy::log_adm).
    void log_adm();
    // True for what insert and update accept as an asql value: NULL, a
    // number, or one quoted text with its inner quotes doubled.
    static bool jestLiteralem(const QString &literal);


    // ---- workstations and server services ----

    // lock_interval + 2: how many whole seconds an alive time stays fresh.
    int oknoBlokady() const { return lock_interval + 2; }
    // "Komputer_VIMO-VZ_nr_" + nr_net in at least three digits.
    static QString nazwa_stacji_net(int nr_net);
    // The main database's login as connection parameters.
    static db::ConnectParams parametry_bazy(const rdanebazy &dane, const char *serverCharSet);
    // The database server's clock, read on a connection of its own (11
    // attempts). nullopt when it could not be read: the failure is in the
    // error log ("get_aktualny_czas") and no day-0 time is handed out as data.
    static std::optional<TDateTime> get_czas_servera(const db::ConnectParams &baza);
    std::optional<TDateTime> get_czas_servera();
    // The server time as a quoted timestamp literal; throws std::runtime_error
    // when the clock cannot be read, so that no write stamps day 0.
    static QString teraz(const db::ConnectParams &baza);
    QString teraz();
    // The next key from <TABLE>_ID_GEN; database errors pass to the caller.
    static int get_id(const QString &tabela, db::Connection &conn);
    static int get_id(const QString &tabela, db::Transaction &t);
    // `ile` keys at once: the last of them (the first is the last - ile + 1).
    static int get_id(const QString &tabela, db::Transaction &t, int ile);
    // Registers the workstation in komputery_qx: sets lock_interval,
    // konf.nazwa_stacji and, on success, the station number and lock_time 1.
    // ok with the number in `id`, or the reason in `text`. Starting the
    // heartbeat and the fatal box are the caller's. `nazwaKomputera` is used
    // when nr_net is 0 ("NoNameKomp" when empty). The clock is read through
    // `zegar` (by default the main connection's own parameters). A mark of
    // this computer's row inside the window is watched: renewed, another
    // copy is alive and the start refused; left as it was (a killed session),
    // the start waits for the window to pass, saying so on the wait panel.
    refekt get_netname(db::Connection &m, int nr_net, const QString &nazwaKomputera);
    refekt get_netname(db::Connection &m, int nr_net, const QString &nazwaKomputera,
                       const db::ConnectParams &zegar);
    struct AktywnaStacja
    {
        bool wlasna = false; // this workstation: shown in bold
        QString tekst;       // "Komp.: ..., ID=..., Zalogowany: ..."
    };
    // The live workstations; nullopt when the server time cannot be read.
    std::optional<std::vector<AktywnaStacja>> aktywne_stacje(db::Connection &m);

    // ---- firm database ----

    // Beside the main database: its name up to the last separator (host
    // included) + "FIRMA_" + id + ".FDB".
    static QString sciezka_bazy_firmy(const QString &baza, int id);
    // A new empty FIRMA_<id>.FDB on the main database's server, page size
    // 4096, default character set WIN1250. Throws db::DbError.
    static void utworz_baze_firmy(const db::ConnectParams &glowna, int id);
    // New row in firmy_qx and its database file in one transaction: `id` of
    // the new firm, or the error in `text` with nothing written.
    static refekt dodaj_firme(db::Connection &m, const QString &nazwa, const QString &nip,
                              int komp, const QString &login);
    // The part of dodaj_firme before its file: the name and NIP checked and
    // the row written in `t`, not committed. `id` of the row, or the refusal
    // in `text`; throws db::DbError.
    static refekt dopisz_firme(db::Transaction &t, const QString &nazwa, const QString &nip, int komp,
                               const QString &login);
    static refekt zmien_firme(db::Connection &m, int id, const QString &nazwa, const QString &nip,
                              bool aktywna);
    // Marks the row deleted; the database file stays.
    static refekt usun_firme(db::Connection &m, int id);
    struct WynikZajecia
    {
        bool zajeta = false;   // this station now holds the firm
        bool brak = false;     // no such firm (or deleted)
        QString operator_firmy; // who holds it, when refused
        int komp = 0;
        QString blad;          // a database failure, when neither
    };
    // Takes the firm for station `komp` with one conditional UPDATE: only when
    // the row is this station's or its alive time lies outside the lock window
    // by the server's clock. Two stations racing get exactly one winner.
    WynikZajecia zajmij_firme(db::Connection &m, int id, int komp, const QString &login);
    // The heartbeat's write of the open firm's alive time: changes the row
    // only while this station holds it. False when the firm was lost.
    static bool zapisz_zywy_firmy(db::Transaction &t, int id, int komp, const QString &login);
    static const char *const kSqlZywyFirmy;
    // The seed rows a firm database needs, each only while its table is empty.
    // The firm's name must fit the column's character set (see tekstPasujeDoKolumny).
    static void zasiej_baze_firmy(db::Transaction &f, const QString &nazwa);
    // nullopt when `tekst` can be stored in the column; else the message.
    // Only WIN1250 columns are checked: their text must be in CP1250.
    static std::optional<QString> tekstPasujeDoKolumny(db::Transaction &t, const char *tabela,
                                                       const char *kolumna, const QString &tekst);
    // The first character of `tekst` that CP1250 cannot hold, or nullopt.
    static std::optional<char32_t> znakSpozaCp1250(const QString &tekst);

    // ---- numbering of entries and book dates ----
    // The numbering routines run inside the caller's transaction on the firm
    // database; a failure is returned, and the caller rolls back.

    // The book (lump-sum register) of `qx` numbered from `data` to the end
    // of its year after the changes of this transaction from that date on,
    // to a book whose numbers were in order before (every writer numbers in
    // the transaction of its change): rows added, deleted, moved or edited,
    // one or several. The numbers come out as przenumeruj_* gives them, and
    // only the rows whose number changes are rewritten.
    static refekt numeruj_qx(db::Transaction &t, const raktywna_ksiega &qx, TDate data);
    static refekt numeruj_rycz(db::Transaction &t, const raktywna_ksiega &qx, TDate data);
    // The same stretch numbered row by row whatever numbers its rows hold
    // (the migration's rows come with numbers of their own).
    static refekt przenumeruj_qx(db::Transaction &t, const raktywna_ksiega &qx, TDate data);
    static refekt przenumeruj_rycz(db::Transaction &t, const raktywna_ksiega &qx, TDate data);
    static refekt numeruj_vat(db::Transaction &t, const QString &id_rej, int wrej, TDate data);
    // Every month of year `rok` of the registers `litery` (one letter each),
    // basic and correcting variants, numbered from 1 as numeruj_vat numbers
    // a month from its first day: one pass over the year's rows.
    static refekt numeruj_vat_rok(db::Transaction &t, const QString &litery, int rok);
    static int get_lp_kpr(db::Connection &f, int id);
    static TDate begin_of_mb();
    static TDate end_of_mb();
    static TDate end_of_mm(int mm);
    static int get_last_day_qx(db::Connection &f, int idkp);
    static int get_last_day_rycz(db::Connection &f, int idkp);
    static TDate get_last_day_rej(db::Connection &f, const QString &typ_rej, int mm1, int mm2);
    static TDate get_first_date_qx(db::Connection &f, int idkp);
    static TDate get_last_date_qx(db::Connection &f, int idkp);
    static TDate get_last_date_rycz(db::Connection &f, int idkp);
    static rremanent get_last_remanent(db::Connection &f, int idkp, TDate przed_data);
    static aorremanent get_remanenty(db::Connection &f, int idkp, int rok);
    static rremanent get_remanent_otw(db::Connection &f, int idkp);

    // ---- posting checks and contractor records ----

    // The deduction percentage of months m1..m2 of year rok: the year's
    // structure (get_strukture; -1 when it fails) when the K/I rows, or
    // failing them the T rows, of turnover 2 deducted any VAT, else 100.
    static int stru_kosztow(db::Connection &f, int rok, int m1, int m2);
    // The row `wiersz` of a result over kontrahenci as the chooser's record;
    // `wskazano` is left to the caller.
    static rkontr podstaw_dane_kontrahenta(const db::QueryResult &dane, size_t wiersz);
    // What the posting-month check asks of its caller: the choice when the
    // book already has later entries (true: post anyway), and the opening
    // stock-taking dialog (the row id and date it saved, or nullopt).
    struct DialogiKsiegowania
    {
        std::function<bool(const QString &tytul, TColor kolor)> potwierdz;
        std::function<std::optional<std::pair<int, TDate>>()> dopisz_remanent;
    };
    // Whether book `ks` may take entries in the work month, and from which day.
    rmozna_ksiegowac czy_mozna_kiegowac(db::Connection &f, bool mozna_dopis_rem, const raktywna_ksiega &ks,
                                        const DialogiKsiegowania &dialogi);

    // ---- tax-scale tables ----

    // Default rows, each only when missing; errors pass to the caller.
    static void zapisz_pit(db::Transaction &m);
    static void zapisz_rycz(db::Transaction &m);
    static void zapisz_vat(db::Transaction &m);
    static void zapisz_zdr(db::Transaction &m);
    // The rows of the rules in force from 2019 on (income-tax scale with the
    // month a row holds from, health contribution rates and lump-sum
    // amounts); a year that already has a row of a table keeps it.
    static void zapisz_skale_lat(db::Transaction &m);
    // Valid for year `rok` (the work year by default).
    static astawkivat get_stawki_vat(db::Connection &m, int rok);
    // The lump-sum rates (a..l of skala_rycz) a firm that has chosen none
    // uses in year `rok`: seven, so that every entry fits the seven columns.
    static aaktywne domyslne_rycz_akt(int rok);
    // The firm's choice for the year (at most seven; fewer are filled up in
    // the order a..l), or the default.
    static aaktywne get_rycz_akt(db::Connection &f, int rok);
    // The seven rates of the firm's active columns, in the order a..l.
    static astawkirycz get_stawki_rycz(db::Connection &m, db::Connection &f, int rok);
    // The skala_rycz row in force in year `rok`. The rates of 2019 held
    // before it too: a year up to 2018 that only the default row of year 0
    // covers reads the row of 2019 when there is one.
    static db::QueryResult wiersz_stawek_rycz(db::Connection &m, int rok);
    // The part of a month's health contribution deducted from the tax in
    // 2019-2021: 7.75 % of the year's contribution base, to grosze; 0 for
    // the other years.
    static Money zdrowotna_od_podatku_mc(int rok);
    // The note shown when a typed health deduction from the tax passes the
    // period's limit and `limit` is deducted instead.
    static QString zdrowotna_ponad_limit(Money limit);
    // "Minus" of the income-tax scale: procent2 * doch_do1 / 100 to grosze.
    static Money kwota_zmniejszajaca(Money doch_do1, Money procent2);
    // doch_do1 from "Minus" and the rate of the first bracket; refused with
    // a message when that rate is 0.
    static std::optional<Money> doch_do1_z_kwoty(Money minus, Money procent2, QString *blad);

    // ---- tax offices ----

    struct UrzadRejestru
    {
        int kod;           // the office code as an integer: 201 for 0201
        const char *nazwa; // UTF-8
    };
    struct RejestrUrzedow
    {
        const UrzadRejestru *dane;
        size_t ile;
    };
    // The built-in register of tax-office codes, in the register's order.
    static RejestrUrzedow rejestr_urzedow();
    // Seeds the register of tax offices; the first error ends it silently.
    // Returns how many offices were inserted.
    static int zapisz_us(db::Transaction &m);
    static rurz_sk get_urz_sk(db::Connection &m, int ident);
    // Whether office `id_us` of the open firm (idw 0) or of its partner idw
    // was chosen or confirmed by the bookkeeper: any office but
    // kUrzadDomyslny was typed or picked; that one counts once confirmed for
    // the firm or partner (the firm's settings in the main database).
    bool urzad_wybrany(int idw, int id_us);
    // Records that the bookkeeper chose or confirmed office `id_us`.
    void potwierdz_urzad(int idw, int id_us);

    // ---- readers of firm, book, partner and declaration data ----

    // Loads firma for year `rok`; a failure is returned (the caller shows
    // "Błąd pobrania danych firmy") and urz_sk becomes "<BRAK>".
    refekt get_dane_firmy(db::Connection &f, db::Connection &m, int rok);
    static arlista_qx get_ksiegi(db::Connection &f, int rok);
    static arlista_wsp get_wspolnicy(db::Connection &f);
    static rwspolnik get_wspolnik(db::Connection &f, int idw);
    // The partner as a declaration names the taxpayer: a new firm's partner
    // still holding its placeholder names stands for the owner entered in
    // the open firm's data (names, and the firm's NIP when it has none).
    rwspolnik podatnik_deklaracji(db::Connection &f, int idw) const;
    // The same for a partner already read (a list of the firm's partners).
    rwspolnik jako_podatnik(rwspolnik w) const;
    static bool wspolnik_zastepczy(const rwspolnik &w);
    static rtyp_pit get_typ_pit(db::Connection &f, int idwsp, int rok);
    static bool get_rozl_pit(db::Connection &f, int rok);
    static refekt get_strukture(db::Connection &f, int rok);
    static Tprev_v7id get_prev_v7id(db::Connection &f, int nrokr, int cel, int rok, int mc);
    // `pole` comes from the program, never from input: a plain identifier.
    static refekt get_v7_numvalue(db::Connection &f, int id, const QString &pole);

private:
    Okna *m_okna = nullptr;

public:
    // ---- program frame ----

    // The stored form of a password in config_qx.ini: a marker and the text
    // sealed with this user's key (platform protect). Empty when it cannot
    // be sealed: the caller must not store anything then.
    static QString szyfruj(const QString &tekst);
    // A text without the marker (typed into the file by hand) comes back
    // unchanged; a sealed one opens to what was sealed, or to the empty
    // text when this user's key does not open it.
    static QString deszyfruj(const QString &tekst);

    // Pauses the heartbeat between its passes (never inside one) so that
    // the open firm, the operator and the database login it reads may be
    // changed; every pause needs its wznow_watek. No-ops without a thread.
    void wstrzymaj_watek();
    void wznow_watek();
    // Ends the workstation's registration: the heartbeat's last pass clears
    // the workstation's alive time, then the thread is stopped and joined.
    void wyrejestruj_hosta();

    // Docking of screens into the main window's Panel_main. `wroc_do`
    // gets the focus back when the screen closes; may be nullptr.
    void pokaz_forme_na_main_panelu(QWidget *forma, QWidget *wroc_do);
    void dokuj_forme_na_panelu(QWidget *forma, QWidget *panel);
    // Called when a docked screen has closed (the main window's filter
    // calls it); the screen itself is freed by the caller.
    void FormClose(QWidget *forma);
    // Whether a close request not made by the screen's own buttons may
    // close the screen.
    bool FormCloseQuery(QWidget *forma);
    void main_endis(bool en);
    void czekaj(bool onm, const QString &text);
    void czekaj(bool onm);
    void drukuje(bool onm);
    // Not owned; installed by the main window for its lifetime.
    void ustawOknoGlowne(class OknoGlowne *okno) { m_oknoGlowne = okno; }
    class OknoGlowne *oknoGlowne() const { return m_oknoGlowne; }

private:
    class OknoGlowne *m_oknoGlowne = nullptr;

public:
    // ---- firm connection ----

    // What the main window's firm panel shows.
    struct PanelFirmy
    {
        QString caption;
        QString hint;
        bool pogrubiony = false;
        std::optional<TColor> kolor; // nullopt: the colour of a button face
    };
    // How the main window shows the open firm and its note; installed by the
    // main window for its lifetime (without one nothing is shown).
    class WidokFirmy
    {
    public:
        virtual ~WidokFirmy() = default;
        virtual void pokaz_panel_firmy(const PanelFirmy &panel) = 0;
        // Panel_notes and Memo_notes shown or hidden; `tekst` nullopt keeps
        // what the memo holds.
        virtual void pokaz_notatke(bool widoczna, const std::optional<QString> &tekst) = 0;
    };
    void ustawWidokFirmy(WidokFirmy *widok) { m_widokFirmy = widok; }

    // Opens the database of firm `firma.id`, which the caller has set with
    // the heartbeat paused. Takes the firm for this workstation, connects
    // FBCONNf, checks the firm database's structure when another program
    // version (or /NEW) last opened it, and loads the firm's data and note.
    // On failure no firm is open: `firma.id` 0, FBCONNf nullptr, and `text`
    // says why (the caller shows it).
    refekt podlacz_baze_firmy(QObject *Sender);
    // Shows `nazwa` in the firm panel and, with a firm open, stores it as
    // the operator's last firm.
    void zapisz_firme(const QString &nazwa);
    static PanelFirmy panel_firmy(int id, const QString &nazwa);
    // get_dane_firmy on the open firm's connection; not ok when none is open.
    refekt get_dane_firmy(int rok);
    // Leaves the open firm: no firm, its connection closed, the note hidden.
    // The heartbeat is paused around the change.
    void zamknij_firme() { zamknij_baze_firmy(); }
    // The engine found database `baza` (its attach string) damaged; the
    // database layer's damage observer, installed by the program's data
    // module, queues this onto the GUI thread. When it is the open firm's,
    // its docked screens and the firm are closed (with every connection of
    // ours to that file), so that nothing more is written into it, and then
    // the bookkeeper is told so in Polish with what to do; the engine's
    // text goes to the error log.
    //
    // The close waits until the call that met the damage has returned: a
    // screen that is still reading, or that waits in a loop of its own (a
    // message box, a worker's wait), is never deleted or left without its
    // connection under it. Until then the messages of the failed call are
    // only logged (zgloszenie_uszkodzenia): the bookkeeper reads this one.
    void obsluz_uszkodzona_baze(const QString &baza);
    // A lost connection to the open firm's server is handled the same way:
    // the firm is closed once the call has returned and the bookkeeper is
    // told once, but it is not marked as damaged.
    //
    // Called by the damage observer on the thread that met the damage
    // (`uszkodzona`) or the lost connection, before the failure is thrown:
    // whether `baza` is the open firm's file, and if so the firm is marked
    // as lost from here on. A damage of the main database's file is counted
    // for the start (uszkodzenia_glownej).
    bool zgloszenie_uszkodzenia(const std::string &baza, bool uszkodzona);
    // How many times a read of the main database has met a damaged page:
    // a start that sees it grow may have taken that page for a missing
    // value, so it writes nothing more and ends.
    int uszkodzenia_glownej() const { return m_uszkodzeniaGlownej.load(); }
    // Whether the main database was found damaged since the start began
    // (zacznij_start): from then on nothing more is written into it (the
    // heartbeat and the station's last pass write nothing) and the program
    // ends.
    bool glowna_uszkodzona() const { return m_uszkodzeniaGlownej.load() > m_uszkodzeniaPrzedStartem.load(); }
    // A start of the program begins here (one per run; tests start again).
    void zacznij_start()
    {
        m_uszkodzeniaPrzedStartem = m_uszkodzeniaGlownej.load();
        m_uszkodzenieGlownejPowiedziane = false;
    }
    // Tells the bookkeeper once in the run that the main database is
    // damaged, naming the file and the way back (the later calls say nothing).
    void powiedz_o_uszkodzeniu_glownej();
    // The main database found damaged after the start, queued onto the GUI
    // thread by the damage observer: said once, then the main window ends
    // the program, once the call that met it has returned (as for a firm).
    void obsluz_uszkodzona_glowna();
    // Whether the open firm was found damaged and is still to be closed.
    bool uszkodzenie_czeka() const { return m_uszkodzenieCzeka.load(); }
    // The event loop level at which the program waits for the bookkeeper
    // (1 once main's loop runs; a test calling the screens itself runs
    // none). A deeper level is a call that has not returned yet.
    int poziom_petli_glownej = 0;
    // The firms closed as damaged, kept in the main database's settings:
    // the start opens none of them by itself and says why. A firm opened by
    // hand again (restored or mended) loses the mark.
    void zapamietaj_uszkodzona(int id);
    // When firm `id` was closed as damaged ("dd.MM.yyyy hh:mm"); empty when it was not.
    QString uszkodzona_od(int id);

private:
    refekt otworz_baze_firmy(QObject *Sender);
    void zamknij_baze_firmy();

    std::shared_ptr<db::Connection> m_polaczenieFirmy;
    WidokFirmy *m_widokFirmy = nullptr;
    // The attach string of the open firm's file, for the damage observer's
    // thread.
    std::mutex m_mBazyFirmy;
    std::string m_bazaFirmy;
    std::atomic<bool> m_uszkodzenieCzeka{false};
    // Why the open firm waits to be closed: its file damaged, or else its
    // server's connection lost.
    std::atomic<bool> m_utrataPrzezUszkodzenie{true};
    std::atomic<int> m_uszkodzeniaGlownej{0};
    std::atomic<int> m_uszkodzeniaPrzedStartem{0};
    bool m_uszkodzenieGlownejPowiedziane = false;
    bool m_mowiOUszkodzeniuGlownej = false;
    bool milczy_po_uszkodzeniu_glownej() const { return glowna_uszkodzona() && !m_mowiOUszkodzeniuGlownej; }
};

// The program's one data module, as the screens reach it.
inline Tdm &dm() { return Tdm::instance(); }

// The strict NIP check before files and declarations are sent: exactly ten
// digits with a correct checksum.
bool nip_ok(const QString &nip);
// Year 1901-2029, month 1-12, day 1-31.
bool data_ok(TDate x);

} // namespace vimo
