#pragma once

// The plain records, array types and globals that the units of the program
// pass between each other. No database, no widgets: everything here is
// copyable data.

#include <money.h>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <array>
#include <atomic>
#include <bitset>
#include <compare>
#include <cstdint>
#include <utility>
#include <vector>

class QObject;

namespace vimo {

// ---- dates ----

// A calendar day as the program counts days: day 0 is 1899-12-30, which is
// also the empty date (NULL in the database). Held as a whole day count so
// that comparisons and SQL texts are exact.
class TDate
{
public:
    // The day numbers of 0001-01-01 and 9999-12-31: outside them a day
    // cannot be decoded into year, month and day.
    static constexpr int32_t kFirstDay = -693593;
    static constexpr int32_t kLastDay = 2958465;

    constexpr TDate() = default;
    constexpr explicit TDate(int32_t dayNumber) : m_day(dayNumber) {}

    // An invalid QDate gives the empty date.
    static TDate fromQDate(QDate d);
    // Year, month and day; the empty date when they form no calendar date.
    static TDate fromYmd(int year, int month, int day);

    constexpr int32_t dayNumber() const { return m_day; }
    constexpr bool isEmpty() const { return m_day == 0; }
    constexpr bool decodable() const { return m_day >= kFirstDay && m_day <= kLastDay; }
    // Invalid when the day cannot be decoded.
    QDate toQDate() const;

    constexpr TDate operator+(int32_t days) const { return TDate(m_day + days); }
    constexpr TDate operator-(int32_t days) const { return TDate(m_day - days); }
    constexpr int32_t operator-(TDate o) const { return m_day - o.m_day; }
    friend constexpr auto operator<=>(TDate, TDate) = default;
    friend constexpr bool operator==(TDate, TDate) = default;

private:
    int32_t m_day = 0;
};

// A moment: a day number and the milliseconds since its midnight (0 to
// 86 399 999). The program's floating "days and fraction" form is only a
// conversion at the edges.
struct TDateTime
{
    TDate date;
    int32_t msecs = 0;

    static TDateTime fromQDateTime(const QDateTime &dt);
    // Days and fraction as the program's older files hold them; negative
    // values count the fraction forward from the day, as those files do.
    static TDateTime fromDays(double days);
    double toDays() const;
    friend constexpr auto operator<=>(const TDateTime &, const TDateTime &) = default;
    friend constexpr bool operator==(const TDateTime &, const TDateTime &) = default;
};

// ---- array types ----

// (field name, header) in the column catalogue; (condition, description) in
// the filter tables of the older lists.
using aos = std::vector<std::pair<QString, QString>>;
using aostring = std::vector<QString>;
// (column name, SQL value text) pairs of the generic writes; the values are
// already SQL literals made by cts/dts/sts.
using asql = std::vector<std::pair<QString, QString>>;
using astawkivat = std::array<Money, 5>;
using astawkirycz = std::array<Money, 7>;
using aaktywne = std::array<int, 12>;
// A set of single-byte characters (codes 0-255).
using soch = std::bitset<256>;

// ---- colours ----

// A colour as 0xRRGGBB. The message boxes take the callers' colours; these
// are the ones the callers keep to.
using TColor = uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0xFF0000;
inline constexpr TColor clYellow = 0xFFFF00;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xA6CAF0;

// ---- records ----

// Result of most data-module operations and of many dialogs: `ok` success,
// `text` "OK" or the error message, `id` a produced id or number, `m1`/`m2`
// a month range or further numbers, `extv` an amount.
struct refekt
{
    bool ok = false;
    int id = 0;
    int m1 = 0;
    int m2 = 0;
    QString text;
    long double extv = 0;
};

struct rdane_listy
{
    QString nazwa;
    QString nip;
};

// The open firm; id 0 means no firm is open.
struct rdanefirmy
{
    int id = 0;
    int old_id = 0;
    rdane_listy dane_listy;
    QString miasto;
    bool vat1m = false;
    bool vue1m = false;
    bool v27_1m = false;
    bool zas_og = false;
    int rodzaj = 0;
    QString nazwaf_1_2;
    QString nazwa;
    QString imie;
    QString nazwisko;
    QString regon;
    TDate data_ur;
    int id_us = 0;
    QString urz_sk;
    QString nnaprz;
    QString anaprz;
    QString knaprz;
    QString mikrorach;
    QString wojewodztwo;
    QString powiat;
    QString gmina;
    QString ulica;
    QString nr_d;
    QString nr_l;
    QString miejscowosc;
    QString kod_p;
    QString poczta;
    QString email;
};

struct rdanebazy
{
    QString password;
    QString user;
    QString baza;
    QString bazafirmy;
    QString host;
    int typ = 0;
    QString plik;
    QString plik_jpk;
};

struct rkonfiguracja
{
    QString nazwa_stacji;
    int kopia_co_dni = 0;
    bool show_id = false;
    bool edek_test = false;
    bool kopia_robic = false;
    int8_t pit5_wariant = 0;
    int dni_vat_po_qx = 0;
    int dni_vat_rej_kor = 0;
    bool rycz_narast = false;
    int wer_bind = 0;
    bool druk_def = false;
    bool grid_zera = false;
    int grid_font = 0;
    bool grid_bold = false;
    QString sciezka_backup;
    bool zdnr = false;
    bool zdza = false;
    bool zdpr = false;
    bool zdko = false;
    bool auto_druk_dekretu = false;
    bool tab_pelna = false;
    bool rej_vat = false;
    QString gus_host;
    int gus_port = 0;
    // A backup, restore or housekeeping on a server that gives no line
    // for this many seconds is given up.
    int kopia_cisza_sek = 300;
};

struct raktywna_ksiega
{
    int id_ks = 0;
    int nr_baz = 0;
    QString nazwa;
};
using arlista_qx = std::vector<raktywna_ksiega>;

struct rkontr
{
    bool wskazano = false;
    int id = 0;
    QString logo;
    QString nazwa;
    QString adres;
    QString nip;
    QString opis;
    QString nr_dok;
    QString regon;
    QString pesel;
    QString tel;
    QString konto;
    QString email;
    QString nazwa_plus;
    QString adres_plus;
    QString uwagi;
    int8_t tp = 0;
    int8_t mk = 0;
    int8_t vat_rr = 0;
    int8_t imp = 0;
    int8_t ro = 0;
};

// The office a new firm's data and a new partner start with: a value for
// the readers that need one, never anyone's choice.
inline constexpr int kUrzadDomyslny = 1811;

struct rurz_sk
{
    bool jest = false;
    int ident = 0;
    QString nazwa;
    QString adres;
    QString konto;
    QString konto_pit;
};

struct rkontr_pozycja
{
    QString index;
    QVariant wartosc;
};

struct r_rfd
{
    QString nr_dok;
    Money kwota;
};

// The grid cell under a grid popup menu. The dataset and grid are only
// pointed to; the grid framework owns them.
struct rpopup_grid_value
{
    QString ciag;
    QVariant liczba;
    QObject *CDS = nullptr;
    QObject *grid = nullptr;
};

struct rfv_konf
{
    QString nazwa;
    QString adres;
    QString konto;
    QString nazwisko;
    QString forma;
    QString miasto;
    QString konto1;
    QString konto2;
    QString konto3;
    bool wprzod = false;
    int dni = 0;
    QString vat_rc_1;
    QString vat_rc_2;
    QString vat_rc_3;
};

struct rwaluta_info
{
    bool ok = false;
    QString waluta;
    QString tabela;
    QString blad;
    Money kurs;
    Money wartosc;
    int przelicznik = 0;
    TDate zdnia;
};

struct rremanent
{
    bool jest = false;
    TDate data;
    Money wartosc;
    bool otwierajacy = false;
};
using aorremanent = std::vector<rremanent>;

struct rmozna_ksiegowac
{
    bool ok = false;
    int minday = 0;
    int id_rem = 0;
};

struct rwspolnik
{
    int id_wsp = 0;
    int id_urzsk = 0;
    QString imie;
    QString nazwisko;
    QString nip;
    QString nazwa_b;
    QString adres_b;
    QString konto_b;
    QString mikrorach;
    Money udzial;
};
using arlista_wsp = std::vector<rwspolnik>;

struct rtyp_pit
{
    bool liniowy = false;
    bool ulga = false;
    bool miesiecznie = false;
    int id = 0;
};

struct rnip
{
    QString kraj;
    QString cyfry;
};

struct TNIPUE
{
    bool ok = false;
    QString kraj;
    QString numer;
};

struct Tprev_v7id
{
    int id_dekl_z_poprz_okresu = 0;
    int id_poprz_dekl_biezacego_okresu = 0;
};

struct rwer
{
    int segm_a = 0;
    int segm_b = 0;
};

struct rpaczka_dat
{
    TDate data1;
    TDate data2;
    TDate data_def;
};

struct rwyroznik_rej
{
    QString typ;
    int wariant = 0;
    TDate data;
};

struct rdane_rej_do_kpr
{
    int id_wkpr = 0;
    QString dowod;
    QString firma;
    QString adres;
    QString nip;
    QString uwagi;
    TDate termin;
    TDate zaplata;
};

struct rpodmiot
{
    QString nip;
    QString nazwa;
    QString regon;
    QString imie;
    QString nazwisko;
    QString dataur;
    QString email;
};

struct rlista_vat
{
    int stvatn = 0;
    QString stvatc;
    Money net;
    Money vat;
    Money bru;
};

struct rident_frm
{
    int id = 0;
    QString logo;
    QString nip;
};

struct rvat7
{
    QString wersja;
    QString firma;
    QString rok;
    QString okres;
    QString xmldir;
    QString nr_dekl;
};

struct reci
{
    QString npola;
    int idxini = 0;
};

// The program version: `wersja` as " 3.05.001" (the major number padded to
// two places), `podwersja` one letter for the build or empty.
struct myver
{
    QString wersja = QStringLiteral(" 0.00.000");
    QString podwersja;
};

struct rokres
{
    int rok = 0;
    int mc = 0;
};

struct rdane_biura
{
    QString nazwa;
    QString nip;
};

// ---- globals of the run ----
// Written once at start-up or login on the GUI thread, before the heartbeat
// thread starts reading the ones it needs.

extern rdanebazy dane_bazy;
extern rkonfiguracja konf;
extern rfv_konf konf_fv;
extern rokres okres;
extern TDate data_robocza;
// The workstation's number and the same number as text (the suffix of
// per-station keys and file names); set both through ustawNrStacji.
extern int nr_stacji;
extern QString nr_stacji_tekst;
void ustawNrStacji(int nr);
extern QString login_operatora;
extern QString nazwa_operatora;
extern int wariant_programu;
extern rdane_biura dane_biura;
extern myver wersja_programu;

// Status names of declarations and JPK files, by the value stored in their
// `status` columns.
extern const std::array<QString, 17> nazwy_statusow;
// The name of a status value; values outside 0..16 have none (empty).
QString nazwaStatusu(int status);

} // namespace vimo
