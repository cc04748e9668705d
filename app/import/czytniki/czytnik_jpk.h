#pragma once

// The JPK file import without a window: the kind of a file, its loading
// (well-formed, valid against its schema, read with node creation off) and
// the readers of JPK_FA (1)-(4), JPK_VAT (2)-(3) and JPK_V7M / JPK_V7K
// (1)-(2) that fill the import table.

#include <tabela_importu.h>
#include <wynik.h>

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace vimo::xb { class XmlDocument; }

namespace vimo::import {

// The kind codes: "F1"-"F4", "V2", "V3", "JM1", "JK1", "JM2", "JK2".
// Found from the document element, its namespace and the header's form
// code, its system code and its variant, wherever they stand in the file;
// the file is parsed up to the end of its header only (a fault further on
// is the reading's to refuse). An empty file, one of blanks only or of the
// byte order mark only (in any encoding), is refused with kPlikPusty; one
// whose first character that is no blank is a control character no text
// holds (a file of NULs), with kNieTekstowy; a file that is no XML up
// to the end of its header, or no JPK of a known kind, with kNieoczekiwane;
// one with a document type declaration with the sentence of odmowaDtd; one
// whose text is not that of its encoding before that, with the sentence of
// odmowaKodowania (the file is read in UTF-8, as TekstUtf8 reads it).
Wynik<QString> rozpoznajPlikJpk(const QString &plik);

extern const QString kPlikPusty;
extern const QString kNieTekstowy;
extern const QString kNieoczekiwane;
// A refusal the bookkeeper is told in a "Komunikat" (the file is empty, no
// text, or not of the kinds expected), not an error of the reading.
bool komunikatRozpoznania(const QString &blad);

// The file loaded for reading: well-formed, valid against its schema when
// the schema folder holds it. The first publication of JPK_V7M (2) and
// JPK_V7K (2) is read under the namespace of the current schema; the file
// itself is never changed.
Wynik<std::shared_ptr<xb::XmlDocument>> wczytajPlikJpk(const QString &plik, const QString &rodzaj);

// The questions and messages a reading asks; both may stay empty (no: the
// answer is No).
struct PytaniaJpk
{
    // A yes/no question with the warning icon and No as the default.
    std::function<bool(const QString &tytul, const QString &tekst)> pytaj;
    // A message box with the title on a coloured panel.
    std::function<void(const QString &tytul, const QString &linia1, const QString &linia2, TColor kolor)> info;
};

struct UstawieniaJpk
{
    rokres okres;           // the work period
    int od = 1, do_ = 1;    // the booking range, days of the work month
    int wariant = 1;        // 0 purchases, 1-4 sales
    bool importuj_gtu = false;
};

// The rows of the document of kind `rodzaj`; an empty table when nothing
// was to be read (a question answered No, no purchases in a JPK_FA).
// Failures (a date or a marker that cannot be read, an amount that Money
// cannot hold, a missing element) come back with their text, the document
// named.
Wynik<TabelaImportu> czytajJpk(xb::XmlDocument &doc, const QString &rodzaj, const UstawieniaJpk &u,
                               const PytaniaJpk &p = {});

// The bytes of a file read between two steps of its reading.
inline constexpr size_t kBlokOdczytu = 8 << 20;

// How far a reading has got, and the bookkeeper's wish to give it up; both
// may stay empty. `postep` is called on the reading's own thread, between
// the blocks of `blok` bytes that the file is read in (and between the
// later steps).
struct PostepOdczytu
{
    std::function<void(int procent)> postep;
    const std::atomic<bool> *przerwij = nullptr;
    size_t blok = kBlokOdczytu;
};

// The answer of a reading that was given up: no row comes back.
extern const QString kPrzerwano;

// The longest text of an element that a file may hold: the schemas'
// longest field is 3500 characters, four bytes each at most. A longer one is
// refused as the file is read, once it passes this, before it is parsed;
// blanks between elements and comments are no value and do not count.
inline constexpr size_t kMaksDlugoscTekstu = 64 * 1024;

// The longest comment or processing instruction that a file may hold: the
// parser holds one whole and, its bounds kept, stops at ten million bytes.
// A longer one is refused as the file is read, named as what it is.
inline constexpr size_t kMaksDlugoscKomentarza = 8 << 20;

// Both steps on one reading of a file, the schema check running alongside
// the reading (from its first blocks on) and the rows read ahead meanwhile:
// nothing is asked, and no row returned, before it has passed.
// Given up (`o.przerwij`), it returns kPrzerwano at its next step.
Wynik<TabelaImportu> czytajPlikJpk(const QString &plik, const QString &rodzaj, const UstawieniaJpk &u,
                                   const PytaniaJpk &p = {}, const PostepOdczytu &o = {});

// The label of a purchase from a JPK_V7 register: the rate VAT / net × 100
// to four places (0 for a net of 0.1 or less) within 0.1 of 23, 8 or 5,
// else "----".
QString etykietaZakupuV7(Money netto, Money vat);
// The same for JPK_VAT: within 1.1 of 22.5 or 7.5, within 0.6 of 5.
QString etykietaZakupuVat(Money netto, Money vat);

} // namespace vimo::import
