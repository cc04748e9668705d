#pragma once

#include <ksiegowanie.h>
#include <tdm_types.h>

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace vimo { class Tdm; }
namespace vimo::db { class Connection; }

namespace vimo::ryczalt {

// The amount grid of a lump-sum entry: seven rows (the current lump-sum
// rates), ten columns (VAT treatments), the VAT and gross of the three VAT
// rates beside columns 1-3.
class SiatkaRyczaltu
{
public:
    static constexpr int kKolumn = 10;
    static constexpr int kWierszy = 7;

    // The three VAT rates a, b, c in percent.
    explicit SiatkaRyczaltu(const std::array<Money, 3> &stawki_vat = {});

    // kolumna 1-10, wiersz 1-7. Setting a net cell recomputes its column's
    // VAT and gross (rates a-c) and the totals.
    void ustawNetto(int kolumna, int wiersz, Money kwota);
    // VAT typed: the gross follows. Gross typed: nothing else changes.
    void ustawVat(int kolumna, Money kwota);
    void ustawBrutto(int kolumna, Money kwota);

    Money netto(int kolumna, int wiersz) const { return m_netto[size_t(kolumna - 1)][size_t(wiersz - 1)]; }
    Money vat(int kolumna) const { return m_vat[size_t(kolumna - 1)]; }
    Money brutto(int kolumna) const { return m_brutto[size_t(kolumna - 1)]; }
    Money sumaKolumny(int kolumna) const;
    Money sumaWiersza(int wiersz) const;
    Money sumaNetto() const;
    Money sumaVat() const;
    Money sumaBrutto() const;
    bool jcosn() const;
    bool jcosv() const;
    // The warning hint beside VAT rate kolumna (1-3), empty when none.
    QString uwaga(int kolumna) const;

    // Converted totals by the revenue-side rate k1, the VAT-side rate k2
    // and the unit count p: what a converting save stores.
    struct Podsumowanie
    {
        Money rej_prz, netto, vat, brutto;
    };
    Podsumowanie wgKursu(Money k1, Money k2, int p) const;

private:
    void przeliczKolumne(int kolumna, bool zNetto);

    std::array<Money, 3> m_sv;
    std::array<std::array<Money, kWierszy>, kKolumn> m_netto{};
    std::array<Money, 3> m_vat{}, m_brutto{};
};

// "w tym usługi" is a part of the reverse-charge sum: between 0 and that
// sum, whichever its sign.
struct GraniceUslug
{
    Money od, do_;
    bool dostepne = false;
};
GraniceUslug graniceUslug(Money suma_pjn);
Money wGranicachUslug(Money kwota, Money suma_pjn);

// The dates of the entry form that follow the event day: the VAT, due and
// payment dates while they still hold the day, the dates of the two rate
// tables (the day before) until a rate or its date is changed by hand.
struct DatyWpisu
{
    QDate data_qx, vat, termin, zapl, zdnia_qx, zdnia_rej;
    bool podstaw_date_kursu = true;

    void zacznij(const QDate &dzien);
    void zmienDzien(const QDate &nowy);
    void zmienVat(const QDate &nowa);
    void zmienTermin(const QDate &nowy);
    void kursRecznie() { podstaw_date_kursu = false; }
};

// What the entry form hands to the save besides the grid.
struct DaneWpisu
{
    raktywna_ksiega ksiega;
    TDate data_qx;               // event date
    TDate data_vat;              // VAT date (also when waiting: numbering)
    bool oczekujacy = false;     // "Do rej. oczekującego"
    QString dowod, firma, adres, nip;
    QString uwagi, uwagi_rycz, uwagi_vat, rd;
    TDate termin, data_zapl;     // empty: NULL
    astawkirycz sr{};            // r1 … r7
    std::array<Money, 3> sv{};   // VAT rates a, b, c
    Money pjn_usl;               // "w tym usługi"
    bool art100 = false, art129 = false, mpp = false;
    // The register row's GTU and procedure marker columns but MPP, which
    // `mpp` writes: column name, set or not.
    std::vector<std::pair<QString, bool>> znaczniki;
    QString maska;
    // Conversion ("Księguj z zastosowaniem w/w kursu").
    bool konwersja = false;
    QString waluta;
    Money k1 = Money::fromUnits(1), k2 = Money::fromUnits(1);
    int przelicznik = 1;
    QString k1_tekst, k2_tekst, data_k1_tekst, data_k2_tekst;
};

// The posting of a new entry: its lump-sum row and one sales register row.
ksiega::Zlecenie zlecenieWpisu(const DaneWpisu &d, const SiatkaRyczaltu &s);

// The seven stored amounts of a lump-sum row as the current rates show
// them: display column n holds every stored amount booked at rate rn (two
// stored columns of one rate are summed, none is lost), `inne` what was
// booked at rates no longer current.
struct KolumnyStawek
{
    std::array<Money, 7> kwoty{};
    Money inne, razem;
};
KolumnyStawek kolumnyStawek(const std::array<Money, 7> &sprzedaz, const std::array<Money, 7> &stawki,
                            const astawkirycz &sr);

// An edit of a stored entry in the viewer.
struct EdycjaWpisu
{
    int id = 0;
    int poziom = 1;              // 1 texts only, 2 date and amounts too
    raktywna_ksiega ksiega;
    int dzien = 1;
    QString dowod, uwagi, uwagi_rycz;
    std::array<Money, 7> kwoty{}; // display amounts at r1 … r7 (level 2)
    astawkirycz sr{};
};
struct WynikZapisu
{
    bool ok = false;
    QString text;                 // why it failed
    QString ostrzezenie;          // the register rows' texts were not updated
    int lp = 0;                   // the entry's running number afterwards
};
// Level 1 writes the texts alone: the amounts, their rates and the date
// stay as stored. Level 2 writes the date in the work month and the seven
// display amounts at the current rates.
WynikZapisu zapiszEdycje(Tdm &dm, db::Connection &f, const EdycjaWpisu &e);
// Marks the entry deleted and renumbers; with `id_rej` > 0 also that
// register row and its register month.
WynikZapisu usunWpis(Tdm &dm, db::Connection &f, int id, const raktywna_ksiega &ksiega, int id_rej);

// The rate of a currency for a day (the data module's get_kurs).
using PobierzKurs = std::function<rwaluta_info(const QString &waluta, TDate data)>;

// What "Pobierz kurs" brings: the revenue side's and the VAT register's
// results, the collected error text and whether the entry is to be booked
// at those rates.
struct PobraneKursy
{
    rwaluta_info qx, rej;
    QString blad;
    bool przeliczaj = false;
};
// The register's rate is asked for only when its date differs from the
// revenue side's; złoty is never converted.
PobraneKursy pobierz_kursy(const PobierzKurs &pobierz, const QString &kod, TDate data_qx, TDate data_rej);

} // namespace vimo::ryczalt
