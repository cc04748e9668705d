#pragma once

// What every JPK builder shares: the progress callback and its cancel answer,
// the amount text, the tax office code, the taxpayer's name, the rounding to
// grosze of the amounts a row object holds and the texts of the header.

#include <tdm_types.h>

#include <money.h>
#include <xmlbinding.h>

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace vimo::db { class Connection; struct Date; class Value; }

namespace vimo::jpk {

// Where a builder reports its progress: a count (rows read or written so far)
// and a text ("Wczytuję rejestry VAT...", "Przetwarzam (12 poz.)" ...), and
// whether the user has asked to stop. Both may stay empty.
struct PostepJpk
{
    std::function<void(int licznik, const QString &tekst)> pokaz;
    std::function<bool()> przerwac;
};

// A build that stopped: the office code is missing, or the user cancelled.
// The text is the one the caller shows.
class BladJpk : public std::runtime_error
{
public:
    explicit BladJpk(const QString &tekst) : std::runtime_error(tekst.toStdString()) {}
    QString tekst() const { return QString::fromStdString(what()); }
};
class PrzerwanoJpk : public BladJpk
{
public:
    PrzerwanoJpk() : BladJpk(QStringLiteral("Przerwano tworzenie pliku JPK")) {}
};

// A text named in a message as it shows: what no file may hold stands as "?".
inline QString widocznyTekst(const QString &t)
{
    QString w;
    for (const QChar c : t.trimmed())
        w += c.unicode() < 0x20 || c.unicode() >= 0xFFFE ? QChar(u'?') : c;
    return w;
}

// One row of a file written by `pisz`: a stored text no XML file may hold (a
// control character pasted before the fields dropped it) names the row,
// `wiersz`, before the file is written, never a file every reader refuses
// whole. JPK_VAT (3) and JPK_V7 keep their texts to what their token type
// holds instead (tylkoDozwolone).
template<class F>
void wierszJpk(const QString &wiersz, F &&pisz)
{
    try {
        pisz();
    } catch (const xb::InvalidCharError &e) {
        throw BladJpk(QStringLiteral("%1: pole %2 zawiera znak U+%3, którego nie może zawierać plik JPK – popraw zapis i "
                                     "utwórz plik ponownie")
                          .arg(wiersz, QString::fromStdString(e.element()),
                               QStringLiteral("%1").arg(uint(e.character()), 4, 16, QChar(u'0')).toUpper()));
    }
}

// The period and the firm of one file; the firm's data are those valid for
// the period (the data module's `firma` for the work year).
struct OkresJpk
{
    QDate dateFrom;
    QDate dateTo;
};

// A finished document with what its caller reads besides the text.
struct DokumentJpk
{
    std::unique_ptr<xb::XmlDocument> myXML;
    // Rows written per list (the zero rows of an empty JPK_VAT list count 0).
    int wierszeSprzedazy = 0;
    int wierszeZakupu = 0;
    // The sums written into the control elements.
    Money sumaSprzedazy;
    Money sumaZakupu;
    // JPK_PKPIR and JPK_EWP: the book's or register's rows and their revenue
    // (no rows: the caller saves no file, "Brak zapisów w podanym okresie").
    int liczbaWierszy = 0;
    Money sumaPrzychodow;
    // Date warnings, each line ended by a CR alone.
    QString ostrzezenia;

    // UTF-8, indented, one element a line, CR LF line ends.
    std::string tekst() const { return myXML ? myXML->saveToText() : std::string(); }
};

// The amount as a JPK element writes it: rounded to `poprz` places, a full
// stop, no trailing zeros, no grouping (0, 12.5, 1234567.89, -3.1, 100).
QString jpk_amount_text(int8_t poprz, Money value);
std::string kwotaJpk(Money value);

// Half a grosz and more away from zero, the rest toward it.
Money naGrosze(Money kwota);
// kwota × procent / 100, rounded to grosze once.
Money procentNaGrosze(Money kwota, int procent);

// The office id as the header's four digits (271 gives "0271").
QString kodUrzedu(int id_us);
// Refuses an office id of 10 or less with "Brak kodu Urzędu skarbowego":
// the builders whose header carries KodUrzedu call it before anything else.
void sprawdzKodUrzedu(const rdanefirmy &firma);

// The taxpayer's name for PelnaNazwa ("Brak nazwy podatnika" when empty).
QString nazwaPodatnika(const rdanefirmy &firma);

// "VIMO-QX_VZ (v." + the program's version and letter + ")".
QString nazwaSystemu();
// The moment of the build as "yyyy-mm-ddThh:nn:ss", local time.
std::string dataWytworzenia();
std::string dataJpk(const QDate &d);

// The empty document a builder fills: indented, one element a line.
inline std::unique_ptr<xb::XmlDocument> nowyDokumentJpk()
{
    xb::DocOptions o;
    o.nodeAutoIndent = true;
    return std::make_unique<xb::XmlDocument>(o);
}

std::string u8(const QString &s);

// The header of the files that name the currency and the office
// (JPK_PKPIR (2), JPK_VAT (2)), in the order their schemas keep.
template<class N>
void naglowekZUrzedem(N n, const char *kodSystemowy, const char *kodFormularza, int cel, const OkresJpk &okres,
                      const rdanefirmy &firma)
{
    auto kod = n.KodFormularza();
    kod.kodSystemowy(kodSystemowy);
    kod.wersjaSchemy("1-0");
    kod.setText(kodFormularza);
    n.WariantFormularza(2);
    n.CelZlozenia(cel);
    n.DataWytworzeniaJPK(dataWytworzenia());
    n.DataOd(dataJpk(okres.dateFrom));
    n.DataDo(dataJpk(okres.dateTo));
    n.DomyslnyKodWaluty("PLN");
    n.KodUrzedu(u8(kodUrzedu(firma.id_us)));
}

// A name, address or number of JPK_VAT (3) and JPK_V7 as their token type
// holds it: characters XML cannot carry dropped, white space collapsed.
QString tylkoDozwolone(const QString &tekst);

// Reports progress and throws PrzerwanoJpk when the user asked to stop.
void postep(const PostepJpk &p, int licznik, const QString &tekst);

} // namespace vimo::jpk
