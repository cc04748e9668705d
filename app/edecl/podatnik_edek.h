#pragma once

// What every e-declaration starts from: the declaration being processed
// (`Rvat7`), the taxpayer's identification as the run checks it
// (`Rpodmiot`), the run's error codes and their messages, the tax-office
// code and its list, the working folder and the screen's title line.

#include <money.h>
#include <tdm_types.h>

#include <QString>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vimo::edecl {

// The declaration being processed, all text as the screen fills it.
struct Rvat7
{
    QString wersja;  // "15".."20", "9K".."14K", "3".."5", "1", "2"
    QString firma;   // firm id
    QString rok;     // the work year
    QString okres;   // month or quarter, not padded
    QString xmldir;  // working folder
    QString nr_dekl; // cel
};

// The taxpayer as the run checked it.
struct Rpodmiot
{
    QString nip, nazwa, regon, imie, nazwisko, dataur, email;
};

// One saved declaration row as the documents read it. Amount columns that
// are missing (NULL) count as 0; flags and free texts by column name.
struct WierszDeklaracji
{
    int id = 0;
    int cel = 0;
    std::optional<int> rodz_pod;
    int typ_m_k = 1;
    int mc_kw = 0;
    int verdekl = 0;
    int status = 0;
    int powod_zz = 0;
    int64_t verkp = 0;
    TDate data, data_ur;
    QString edek_ref;
    std::map<std::string, Money> kwoty;
    std::map<std::string, QString> teksty; // flags, email, tel, uzasadnienie, uzas_zz, uzas_zt, nazwisko_ZU ...

    Money kwota(const char *kolumna) const;
    QString tekst(const char *kolumna) const;
    // "T" as the first character; anything else (NULL, "t", "") is no.
    bool flaga(const char *kolumna) const;
};

// One vat_zd line of a VAT-7.
struct WierszZd
{
    QString dluznik, nip, dokument;
    TDate data, termin;
    Money kwota_netto, kwota_vat;
};

// The run's error codes.
enum KodBledu : int {
    bezBledu = 0,
    nieobslugiwanaWersja = 1,
    brakUrzedu = 2,
    bladZapisu = 3,
    bladDanych = 4,
    zlyKodUrzedu = 5,
    zlyNip = 6,
    brakNazwiska = 7,
    brakNazwy = 8,
    zlyRegon = 9,
    zlaDataUrodzenia = 10,
    zlyNipZd = 11,
    zlaDataZd = 12,
    niekompletnyZalacznik = 13,
    bladSchematu = 14,
    okresKwartalny = 15,
    brakSchematu = 16,
};

// The message of a code (for code 0 the saved file's path).
QString komunikatBledu(int kod, const QString &xmldir);

// Four digits of the firm's office number, "0000" when it has none.
QString kodUrzedu(int id_us);
// Whether the four-digit code is one of the tax offices the forms accept.
bool urzadZnany(const QString &kod);

// The checks before any document, in their order; a later failure replaces
// an earlier one. Fills `p`.
int sprawdzPodatnika(const rdanefirmy &firma, const WierszDeklaracji &w, int rokPracy, Rpodmiot &p);

// The attachments ticked on the screen.
struct Zalaczniki
{
    bool zz = false, zt = false, zd = false, zu = false;
};
// Code 13 when a ticked attachment lacks its reason or justification.
int sprawdzZalaczniki(const Zalaczniki &z, const WierszDeklaracji &w);

// Kind of the declaration as the lists pass it: "7", "U", "27".
enum class Rodzaj { vat7, vatUe, vat27 };
// The header table of a kind's rows: "vat7", "vat_ue_l" or "vat_27_l".
const char *tabelaRodzaju(Rodzaj r);

// The form version text of a row ("K" appended for a quarterly VAT-7).
QString wersjaFormularza(Rodzaj r, const WierszDeklaracji &w);
// "eVAT/firma12/2016-03_0": relative to the data folder.
QString folderRoboczy(Rodzaj r, int firmaId, int rokPracy, const WierszDeklaracji &w);
// "VAT-7 (17) za miesiąc 3.2016 - Firma12  Cel: Złożenie"
QString tytul(Rodzaj r, int firmaId, int rokPracy, const WierszDeklaracji &w);

// The form codes inside a free text with "_" for "-" (VAT-7 -> VAT_7).
QString kodyZPodkreslnikiem(const QString &tekst);

// Whole zloty, half away from zero on the magnitude, as plain digits.
QString calkowite(Money m);
// "1234.50"
QString zGroszami(Money m);
// "rrrr-mm-dd"
QString dataTekst(TDate d);

} // namespace vimo::edecl
