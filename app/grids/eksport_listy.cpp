/*
 * Turns the dataset behind a grid into a file (an xlsx workbook, semicolon-separated text or XML)
 * and reads the XML back into a dataset. export_do_pliku asks for the target, remembers it in an
 * INI file and passes the work to zapiszWFormacie, which freezes the dataset, runs one writer and
 * thaws it. The workbook and text writers first bind the visible columns to field indexes and then
 * format values by kind, while the XML writers go through the dataset's own field list. wczytajXml
 * tells two XML layouts apart by their root element and loads the dataset only after the whole
 * file has parsed. Writers and readers return an empty string on success and a message on failure.
 */
#include "eksport_listy.h"

#include "dbgrid.h"
#include "kolory.h"
#include "liczby_arkusza.h"
#include "tform_getfile.h"
#include "tform_info.h"
#include "ustawgrid.h"

#include <algorithm>
#include <bledy_bazy.h>
#include <codepage.h>
#include <inifile.h>
#include <odczyt_pliku_qt.h>
#include <sciezki.h>
#include <tdm.h>
#include <vimo/db/error.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <zapis_pliku_qt.h>
#include <czytnik_xml_qt.h>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <xlsxwriter.h>

#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include "tekst_daty.h"

using vimo::dialogi::podaj_plik_eksportu;
using vimo::dialogi::pokaz_info;
using vimo::dialogi::pokaz_info_log;

using vimo::dane::ClientDataSet;
using vimo::dane::TFieldDef;
using vimo::dane::TFieldType;
using vimo::dane::WierszZbioru;
using vimo::dane::jestTekstowy;
using vimo::dane::tekstCzasu;
using vimo::dane::tekstDaty;
using vimo::dane::tekstZnacznika;
using vimo::dane::tekstKwoty;

namespace vimo::grids {

namespace {

// ---- fields ----

enum class Rodzaj { Tekst, Calkowita, Liczba, Data, DataCzas, Czas, Inny };

// Folds the field types into the few kinds the workbook and text writers switch on. Booleans,
// memos, blobs and unknown types fall to Inny, and both writers leave such a value empty. The XML
// code does not use this grouping, so those types still reach an XML file.
Rodzaj rodzaj(TFieldType t)
{
    switch (t) {
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftWideString:
        return Rodzaj::Tekst;
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
        return Rodzaj::Calkowita;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
        return Rodzaj::Liczba;
    case TFieldType::ftDate:
        return Rodzaj::Data;
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
        return Rodzaj::DataCzas;
    case TFieldType::ftTime:
        return Rodzaj::Czas;
    default:
        return Rodzaj::Inny;
    }
}

// One visible column bound to its field; `pole` -1 when the dataset has no
// such field (its cells stay empty).
struct Kolumna
{
    QString naglowek;
    int pole = -1;
    // Stays ftUnknown when no field matched; rodzaj() then gives Inny, so such a column is written
    // empty instead of failing.
    TFieldType typ = TFieldType::ftUnknown;
    // Decimal places for the number format of a workbook cell; the text writer ignores it.
    int miejsca = 0;
};

// The grid's field name is trimmed before the comparison and the dataset's is not. Letter case
// does not matter, and with duplicate names the first field wins.
int indeksPola(const ClientDataSet &ds, const QString &nazwa)
{
    const auto &defs = ds.fieldDefs();
    for (size_t i = 0; i < defs.size(); ++i) {
        if (QString::fromStdString(defs[i].name).compare(nazwa.trimmed(), Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// Decimals of a number pattern: the digit places that follow its ".".
int miejscaFormatu(const QString &format)
{
    const qsizetype kropka = format.indexOf(u'.');
    if (kropka < 0)
        return 0;
    // Counting stops at the first character that is not a digit place. For "#,##0.00 zł" the dot
    // is at index 5, two zeros follow and the blank ends the loop, so the result is 2; "0.0#"
    // gives 2 as well.
    int n = 0;
    for (qsizetype i = kropka + 1; i < format.size() && (format[i] == u'0' || format[i] == u'#'); ++i)
        ++n;
    // The cap bounds the run of zeros zapiszSkoroszyt puts into the cell format, however long the
    // grid's pattern is.
    return std::min(n, 15);
}

// Keeps the grid's order and drops hidden columns without leaving a gap, so an index into the
// result is also the column number in the sheet. Of four columns with the second hidden, the
// fourth comes out at index 2.
std::vector<Kolumna> widoczne(const ClientDataSet &ds, const std::vector<KolumnaEksportu> &kolumny)
{
    std::vector<Kolumna> w;
    for (const KolumnaEksportu &k : kolumny) {
        if (!k.widoczna)
            continue;
        Kolumna c;
        c.naglowek = k.naglowek;
        c.pole = indeksPola(ds, k.pole);
        if (c.pole >= 0)
            c.typ = ds.fieldDefs()[size_t(c.pole)].type;
        // A whole-number field gets no decimals even when its display pattern has some. The type
        // must therefore be set before this line.
        c.miejsca = rodzaj(c.typ) == Rodzaj::Calkowita ? 0 : miejscaFormatu(k.formatWyswietlania);
        w.push_back(c);
    }
    return w;
}

// Gives a reference, either into the row's own storage or to one shared NULL, so the row must
// outlive the use of the result. A column without a field and a row shorter than the field list
// both read as NULL.
const db::Value &wartosc(std::span<const db::Value> wiersz, const Kolumna &k)
{
    // Static, because the function returns a reference and a plain local would be gone by the time
    // the caller reads it.
    static const db::Value brak;
    if (k.pole < 0 || size_t(k.pole) >= wiersz.size())
        return brak;
    return wiersz[size_t(k.pole)];
}

// A date counts as empty when it is NULL or is the zero day that stands for no date. A timestamp
// is judged by its day alone, so a time on the zero day does not make it a date.
bool pustaData(const db::Value &v)
{
    if (v.isNull())
        return true;
    if (v.holds<db::Date>())
        return v.toDate().isDayZero();
    if (v.holds<db::Timestamp>())
        return v.toTimestamp().isDayZero();
    return false;
}

// Takes blanks off the end only; QString::trimmed() would also remove leading ones, which belong
// to the value.
QString rtrim(QString s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    s.truncate(n);
    return s;
}

// Only the fixed-width type loses its trailing blanks, since such a value is padded to the
// declared width. Blanks at the end of other texts are kept here; the text writer trims them later
// on its own.
QString tekstPola(const db::Value &v, TFieldType typ)
{
    const QString s = QString::fromStdString(v.toString());
    return typ == TFieldType::ftFixedChar ? rtrim(s) : s;
}

// A number as ten-thousandths, rounded halves to even as the program rounds.
std::optional<int64_t> dziesiatetysieczne(const db::Value &v)
{
    if (v.holds<db::ScaledInt>()) {
        const db::ScaledInt x = v.toScaledInt();
        // Bounds the scale so the divisor below stays at 10 to the 26th at most, well inside 128
        // bits. A scale outside the range gives no result rather than a wrong one.
        if (x.scale < 0 || x.scale > 30)
            return std::nullopt;
        // 128 bits, because a 64-bit value with scale 0 is multiplied by 10000 below and can pass
        // the 64-bit range before the check at the end. Value 12345 with scale 3, that is 12.345,
        // becomes 123450.
        __int128 c = x.value;
        if (x.scale <= 4) {
            for (int s = x.scale; s < 4; ++s)
                c *= 10;
        } else {
            __int128 dzielnik = 1;
            for (int i = 4; i < x.scale; ++i)
                dzielnik *= 10;
            c = x.value / dzielnik;
            // The rounding works on the remainder. Value 1234550 with scale 6 has divisor 100,
            // quotient 12345 and remainder 50: an exact half with an odd quotient, so it becomes
            // 12346. Value 1234450 gives 12344 and the same remainder, and stays 12344 because
            // that is even.
            const __int128 r = x.value % dzielnik;
            // C++ gives the remainder the sign of the dividend, so it is made positive before it
            // is doubled. The step below takes its direction from x.value and not from c, because
            // c may already be 0: value -6 with scale 5 has quotient 0 and must become -1.
            const __int128 r2 = (r < 0 ? -r : r) * 2;
            if (r2 > dzielnik || (r2 == dzielnik && (c % 2) != 0))
                c += x.value < 0 ? -1 : 1;
        }
        if (c > std::numeric_limits<int64_t>::max() || c < std::numeric_limits<int64_t>::min())
            return std::nullopt;
        return int64_t(c);
    }
    if (v.holds<double>()) {
        const double d = v.toDouble() * 10000.0;
        // Converting a double outside the int64_t range is undefined, and the limit 9.2e18 lies
        // just under the largest int64_t. NaN and infinities are turned away by the same test.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            return std::nullopt;
        // nearbyint follows the current rounding mode, which by default takes halves to even and
        // so agrees with the scaled branch above.
        return int64_t(std::nearbyint(d));
    }
    const int64_t i = v.toInt64();
    // The limits are divided instead of the value being multiplied, so the test itself cannot
    // overflow. The largest whole number accepted is 922337203685477.
    if (i > std::numeric_limits<int64_t>::max() / 10000 || i < std::numeric_limits<int64_t>::min() / 10000)
        return std::nullopt;
    return i * 10000;
}

// The text for a caught exception. A database error is recognised by its dynamic type and gets its
// own wording, so handlers can catch plain std::exception and still show it.
QString komunikat(const std::exception &e)
{
    if (const auto *dbe = dynamic_cast<const db::DbError *>(&e))
        return tekstBleduBazy(*dbe);
    return tekstBledu(e);
}

// A temporary name beside the target, so that the final rename stays on
// one file system and replaces the target in one step.
QString plikTymczasowy(const QString &plik)
{
    const QFileInfo fi(plik);
    // The leading dot hides the file in listings on Unix, and the random 64-bit number keeps two
    // exports to one target from sharing a temporary file. For "raport.xlsx" the name looks like
    // ".raport.xlsx.1f3a.tmp", with a longer number.
    return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + u'.'
        + QString::number(QRandomGenerator::global()->generate64(), 16) + QStringLiteral(".tmp");
}

QString zapiszBajty(const QString &plik, const QByteArray &dane)
{
    // A successful call need not clear errno, so a code left by earlier work would be reported as
    // the reason for this failure.
    errno = 0;
    if (const QString blad = pliki::zapiszPlik(plik, dane); !blad.isEmpty())
        return bladZapisuPliku(plik, errno, blad);
    return {};
}

// ---- spreadsheet ----

// A sheet name the workbook accepts: at most 31 characters, none of []:*?/\,
// no apostrophe at either end, never empty.
QString nazwaArkusza(const QString &tytul)
{
    QString n;
    for (QChar c : tytul.trimmed())
        n += QStringLiteral("[]:*?/\\").contains(c) ? u'_' : c;
    // The cut comes before the apostrophes are stripped, because cutting can leave one at the end.
    // With an apostrophe as the 31st character of a longer title, the cut makes it the last one
    // and the loop below removes it.
    n = n.left(31);
    while (n.startsWith(u'\''))
        n.remove(0, 1);
    while (n.endsWith(u'\''))
        n.chop(1);
    // A title that was empty, or held nothing but apostrophes, has no characters left by now and
    // needs a name of its own.
    if (n.trimmed().isEmpty())
        n = QStringLiteral("Arkusz1");
    return n;
}

// Cuts while the text is still a QString, since the limit counts characters and not UTF-8 bytes.
// The callers take constData() of the returned temporary, which lives until the end of the full
// expression, so the pointer must not be stored.
QByteArray xlsTekst(const QString &s)
{
    // A cell holds at most 32767 characters.
    return s.left(32767).toUtf8();
}

QString bladXls(lxw_error e)
{
    return QString::fromUtf8(lxw_strerror(e));
}

// The serial day the workbook keeps for a date: days since 1899-12-30 is
// exactly what the program counts, and the workbook's 1900 system agrees
// from 1 March 1900 on. Earlier dates do not exist there.
bool wZakresieArkusza(const db::Date &d)
{
    // The 1900 system counts a 29 February 1900 that never was, so serial days before 1 March are
    // off by one. 1900-03-01 passes, while 1900-02-28 and anything in 1899 do not, and
    // zapiszSkoroszyt writes those as text.
    return d.year >= 1900 && d.year <= 9999 && (d.year > 1900 || d.month >= 3);
}

// Owns the library's workbook and sees to it that it is closed once, on the normal path by
// zamknij() and on early returns by the destructor. Closing both writes the file and frees the
// memory, so a null m_wb means nothing is left to do.
class Skoroszyt
{
public:
    // workbook_new may give null; the constructor does not report it, so the caller has to test
    // wb() before using it.
    explicit Skoroszyt(const QByteArray &plik) : m_wb(workbook_new(plik.constData())) {}
    ~Skoroszyt()
    {
        if (m_wb)
            workbook_close(m_wb); // only after a failure: a closed one is handed back as null
    }
    lxw_workbook *wb() const { return m_wb; }
    // The pointer is cleared before the close, because the library frees the workbook even when
    // the close reports an error. If it were still set, the destructor would close freed memory.
    lxw_error zamknij()
    {
        lxw_workbook *wb = m_wb;
        m_wb = nullptr;
        return workbook_close(wb);
    }

private:
    lxw_workbook *m_wb;
};

// Lays the sheet out as the title in row 0, the headings in row 1 and the records from row 2. The
// cells are written first, then the workbook is closed, and last the collected number texts are
// handed to the finished file. On failure a partial file may stay at `plik`; zapiszXls removes it.
QString zapiszSkoroszyt(const ClientDataSet &ds, const std::vector<Kolumna> &kol, const QString &tytul,
                        const QString &plik)
{
    const int wierszy = ds.recordCount();
    // The two extra rows are the title and the headings, so the sheet holds two records fewer than
    // it has rows.
    if (wierszy + 2 > int(LXW_ROW_MAX))
        return QStringLiteral("Zbyt wiele wierszy dla arkusza: ") + QString::number(wierszy);
    if (kol.size() > size_t(LXW_COL_MAX))
        return QStringLiteral("Zbyt wiele kolumn dla arkusza: ") + QString::number(kol.size());

    // Locals are destroyed in reverse order, so this one also outlives the workbook when an early
    // return leaves the closing to the destructor of `s`.
    const LiczbyZKropka zKropka; // before the workbook: its close writes the sheets
    Skoroszyt s(QFile::encodeName(plik));
    if (!s.wb())
        return QStringLiteral("Nie można utworzyć skoroszytu ") + plik;
    const QByteArray arkusz = nazwaArkusza(tytul).toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(s.wb(), arkusz.constData());
    if (!ws)
        return QStringLiteral("Nie można dodać arkusza ") + QString::fromUtf8(arkusz);

    // One entry per column; null means the default format and stays so for text and dates. The
    // formats belong to the workbook and are freed with it, so nothing here releases them.
    std::vector<lxw_format *> formaty(kol.size(), nullptr);
    lxw_format *fData = workbook_add_format(s.wb());
    format_set_num_format(fData, "dd.mm.yyyy");
    lxw_format *fDataCzas = workbook_add_format(s.wb());
    format_set_num_format(fDataCzas, "dd.mm.yyyy hh:mm:ss");
    for (size_t i = 0; i < kol.size(); ++i) {
        const Rodzaj r = rodzaj(kol[i].typ);
        if (r == Rodzaj::Calkowita || r == Rodzaj::Liczba) {
            formaty[i] = workbook_add_format(s.wb());
            // Two decimal places give "0.00" and none gives "0".
            const QByteArray wzor = kol[i].miejsca > 0
                ? QByteArray("0.") + QByteArray(kol[i].miejsca, '0')
                : QByteArray("0");
            format_set_num_format(formaty[i], wzor.constData());
        }
    }

    // The grid pads its titles with blanks to the column's width; the cells
    // hold the words.
    lxw_error e = worksheet_write_string(ws, 0, 0, xlsTekst(tytul.trimmed()).constData(), nullptr);
    // The loop condition carries the error: the first failed write stops the headings and keeps
    // its code for the test below.
    for (size_t c = 0; e == LXW_NO_ERROR && c < kol.size(); ++c)
        e = worksheet_write_string(ws, 1, lxw_col_t(c), xlsTekst(kol[c].naglowek.trimmed()).constData(), nullptr);
    // Collects row, column and decimal text for the amount cells while the sheet is filled. It can
    // be applied only after the workbook is closed, because the file is not complete until then.
    DokladneLiczby liczby;
    if (e != LXW_NO_ERROR)
        return bladXls(e);

    for (int w = 0; w < wierszy; ++w) {
        const WierszZbioru wiersz = ds.row(w);
        const lxw_row_t r = lxw_row_t(w + 2);
        for (size_t c = 0; c < kol.size(); ++c) {
            const Kolumna &k = kol[c];
            const db::Value &v = wartosc(wiersz, k);
            const lxw_col_t col = lxw_col_t(c);
            // A NULL writes no cell at all, so it differs from a zero or an empty text.
            if (v.isNull())
                continue;
            try {
                switch (rodzaj(k.typ)) {
                case Rodzaj::Tekst: {
                    const QString t = tekstPola(v, k.typ);
                    // An empty text is skipped, so the sheet gets no string cell without content.
                    if (!t.isEmpty())
                        e = worksheet_write_string(ws, r, col, xlsTekst(t).constData(), nullptr);
                    break;
                }
                case Rodzaj::Calkowita:
                    e = worksheet_write_number(ws, r, col, double(v.toInt64()), formaty[c]);
                    break;
                case Rodzaj::Liczba: {
                    // An amount as its exact decimal, a double field as its
                    // shortest one: never what a double computes.
                    std::string t;
                    // Values held as doubles skip the ten-thousandths, since scaling would cut
                    // their further decimals. A ScaledInt of 1999 with scale 2 becomes 199900 and
                    // is turned into text from there. An amount too large for that form gives no
                    // result and takes the double branch instead.
                    const std::optional<int64_t> x = v.holds<double>() ? std::nullopt : dziesiatetysieczne(v);
                    if (x) {
                        t = tekstLiczby(Money::fromRaw(*x));
                    } else {
                        const double d = v.toDouble();
                        // NaN and infinity have no number form in a sheet; leaving the switch here
                        // keeps the cell empty and `e` unchanged.
                        if (!std::isfinite(d))
                            break;
                        t = tekstLiczby(d);
                    }
                    // The cell's double is read back from the very text that is kept for it, so
                    // the two agree. The text is moved away on the next line, so this write has to
                    // come first.
                    e = worksheet_write_number(ws, r, col, liczbaZTekstu(t), formaty[c]);
                    liczby.dodaj(r, col, std::move(t));
                    break;
                }
                case Rodzaj::Data:
                case Rodzaj::DataCzas: {
                    if (pustaData(v))
                        break;
                    const db::Timestamp ts = v.toTimestamp();
                    // The sheet has no serial day for such a date, so it goes in as text instead,
                    // with the day alone and without any time.
                    if (!wZakresieArkusza(ts.date)) {
                        e = worksheet_write_string(ws, r, col, xlsTekst(tekstDaty(ts.date)).constData(), nullptr);
                        break;
                    }
                    lxw_datetime dt{};
                    dt.year = ts.date.year;
                    dt.month = ts.date.month;
                    dt.day = ts.date.day;
                    // Midnight counts as no time: a timestamp of 5 March 2024 at 00:00:00 is
                    // written as a plain date with the short format. Fields of the pure date kind
                    // never show a time.
                    const bool zCzasem = rodzaj(k.typ) == Rodzaj::DataCzas && ts.time != db::Time{};
                    if (zCzasem) {
                        dt.hour = ts.time.hour;
                        dt.min = ts.time.minute;
                        // The fraction counts ten-thousandths of a second, so 30 seconds with a
                        // fraction of 5000 become 30.5.
                        dt.sec = ts.time.second + ts.time.fraction / 10000.0;
                    }
                    e = worksheet_write_datetime(ws, r, col, &dt, zCzasem ? fDataCzas : fData);
                    break;
                }
                case Rodzaj::Czas:
                case Rodzaj::Inny:
                    // Not a kind the export writes: the cell stays empty and
                    // the next values keep their columns.
                    break;
                }
            } catch (const std::exception &ex) {
                // The number is that of the record counted from one, not of the sheet's row, which
                // is two higher. Returning here leaves the closing of the workbook to the
                // destructor.
                return QStringLiteral("Wiersz ") + QString::number(w + 1) + QStringLiteral(", kolumna ")
                    + k.naglowek + QStringLiteral(": ") + komunikat(ex);
            }
            if (e != LXW_NO_ERROR)
                return bladXls(e);
        }
    }
    // The file is written at this point, so faults such as a full disk may show only now. wpisz()
    // needs the closed file and therefore comes last.
    e = s.zamknij();
    if (e != LXW_NO_ERROR)
        return bladXls(e);
    return liczby.wpisz(plik);
}

// ---- text ----

namespace {

// The cell a spreadsheet makes of a value that begins with a quote: what
// the quotes hold, a doubled quote as one, and what follows the closing
// quote appended; an unclosed quote holds the rest.
QString komorkaPoCudzyslowach(QStringView t)
{
    // A quote further inside the text has no special meaning, so only a leading one starts the
    // unwrapping.
    if (!t.startsWith(u'"'))
        return t.toString();
    QString komorka;
    qsizetype i = 1;
    for (; i < t.size(); ++i) {
        if (t[i] != u'"') {
            komorka += t[i];
        } else if (i + 1 < t.size() && t[i + 1] == u'"') {
            // The second quote of a pair is consumed here so that it is not taken for the closing
            // one. Traced on "a""b"c: a, then one quote for the pair, then b; the next quote
            // stands alone and closes, and c is appended, which gives a"bc.
            komorka += u'"';
            ++i;
        } else {
            ++i;
            break;
        }
    }
    // After a closing quote `i` points just past it. With an unclosed quote it equals the length,
    // and nothing is added.
    komorka += t.mid(i);
    return komorka;
}

// A spreadsheet takes a cell beginning so as a formula; some trim the
// blanks before they look.
bool wygladaNaFormule(QStringView komorka)
{
    // Only spaces are skipped, because a tab or a carriage return at the front is itself one of
    // the characters tested for. "  =1" therefore counts as a formula.
    while (!komorka.isEmpty() && komorka.front() == u' ')
        komorka = komorka.mid(1);
    return !komorka.isEmpty() && QStringView(u"=+-@\t\r").contains(komorka.front());
}

} // namespace

// Formats one field for the text file, which has no quoting: anything that would break the record
// is replaced in the value itself. A text such as "-5 szt." gets an apostrophe in front. An amount
// that does not fit throws, and zapiszCsv adds the row and the column to the message.
QString wartoscCsv(const db::Value &v, TFieldType typ)
{
    switch (rodzaj(typ)) {
    case Rodzaj::Tekst: {
        if (v.isNull())
            return {};
        QString t = tekstPola(v, typ).trimmed();
        // The semicolon ends each field and cannot be escaped, so "a;b" is written as "a_b"; left
        // as it is, it would shift the fields after it.
        t.replace(u';', u'_');
        // A line break inside a value would split the record over two
        // lines; the reader of the file counts one record per line.
        t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        // By now a CR LF pair has become one blank. A single carriage return also becomes a blank,
        // while a single line feed vanishes: "a\r\nb" gives "a b" and "a\nb" gives "ab".
        t.replace(u'\r', u' ');
        t.remove(u'\n');
        t = t.trimmed();
        // A spreadsheet takes a text beginning so as a formula (a name taken
        // from an import could open a link), also once it has taken off the
        // quotes a text of its own begins with: the apostrophe keeps it text.
        // (the quotes' cell made only for a text that has them: the list's
        // every value passes here)
        if (wygladaNaFormule(t) || (t.startsWith(u'"') && wygladaNaFormule(komorkaPoCudzyslowach(t))))
            t.prepend(u'\'');
        return t;
    }
    case Rodzaj::Calkowita:
        return v.isNull() ? QString() : QString::number(v.toInt64());
    case Rodzaj::Liczba: {
        if (v.isNull())
            return {};
        const std::optional<int64_t> raw = dziesiatetysieczne(v);
        // An amount out of range stops the whole export instead of leaving an empty field that
        // would pass for a missing value.
        if (!raw)
            throw std::runtime_error("Wartość poza zakresem kwoty: " + v.toString());
        return tekstKwoty(Money::fromRaw(*raw));
    }
    case Rodzaj::Data:
    case Rodzaj::DataCzas: {
        // An empty date is written as a date's dots with blanks for the digits, unlike an empty
        // text or number, which writes nothing. The zero day is treated the same as NULL.
        if (pustaData(v))
            return QStringLiteral("  .  .  ");
        const db::Timestamp ts = v.toTimestamp();
        // As in the workbook, a timestamp at midnight is written as a date without a time.
        if (rodzaj(typ) == Rodzaj::DataCzas && ts.time != db::Time{})
            return tekstZnacznika(ts);
        return tekstDaty(ts.date);
    }
    case Rodzaj::Czas:
        return v.isNull() ? QStringLiteral("  .  .  ") : tekstCzasu(v.toTime());
    case Rodzaj::Inny:
        break;
    }
    return {};
}

// ---- XML ----

const char *nazwaTypu(TFieldType t)
{
    // These names are stored in the files zapiszXml writes and are looked up again by typZNazwy,
    // so changing one makes existing files unreadable. A value outside the enumeration ends up as
    // "ftUnknown".
    switch (t) {
    case TFieldType::ftUnknown: return "ftUnknown";
    case TFieldType::ftString: return "ftString";
    case TFieldType::ftFixedChar: return "ftFixedChar";
    case TFieldType::ftWideString: return "ftWideString";
    case TFieldType::ftSmallint: return "ftSmallint";
    case TFieldType::ftInteger: return "ftInteger";
    case TFieldType::ftLargeint: return "ftLargeint";
    case TFieldType::ftBoolean: return "ftBoolean";
    case TFieldType::ftFloat: return "ftFloat";
    case TFieldType::ftCurrency: return "ftCurrency";
    case TFieldType::ftBCD: return "ftBCD";
    case TFieldType::ftFMTBcd: return "ftFMTBcd";
    case TFieldType::ftDate: return "ftDate";
    case TFieldType::ftTime: return "ftTime";
    case TFieldType::ftDateTime: return "ftDateTime";
    case TFieldType::ftTimeStamp: return "ftTimeStamp";
    case TFieldType::ftMemo: return "ftMemo";
    case TFieldType::ftWideMemo: return "ftWideMemo";
    case TFieldType::ftBlob: return "ftBlob";
    }
    return "ftUnknown";
}

// The inverse of nazwaTypu, found by walking the enumeration by number, so it knows only the types
// from ftUnknown to ftBlob; one added after ftBlob would be written but not recognised here. The
// comparison is exact, letter case included.
std::optional<TFieldType> typZNazwy(QStringView n)
{
    for (int i = int(TFieldType::ftUnknown); i <= int(TFieldType::ftBlob); ++i) {
        const auto t = TFieldType(i);
        if (n == QLatin1String(nazwaTypu(t)))
            return t;
    }
    return std::nullopt;
}

// Chooses the plain-text path both when a value is written and when it is read. The two sides must
// agree, so a type added here changes the reader and the writer together.
bool tekstowyXml(TFieldType t)
{
    return jestTekstowy(t) || t == TFieldType::ftMemo || t == TFieldType::ftWideMemo || t == TFieldType::ftUnknown;
}

// Whether XML carries the text unchanged: no characters XML forbids, and no
// carriage return, which every XML reader turns into a line feed.
// The first character of `s` no XML file may hold (a control character,
// an unpaired surrogate, U+FFFE, U+FFFF); nullopt when it has none. Tab,
// line feed and carriage return are XML's.
std::optional<char32_t> znakSpozaXml(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF)
            return c;
        // A high surrogate is fine only with a low one right after it. The pair D83D DE00 is
        // stepped over as one character, while D83D alone is returned as the fault.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= s.size() || !QChar::isLowSurrogate(s[i + 1].unicode()))
                return c;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return c;
        }
    }
    return std::nullopt;
}

bool bezpiecznyWXml(const QString &s)
{
    // a carriage return would come back from the parser as a line feed
    return !s.contains(u'\r') && !znakSpozaXml(s);
}

// Writes thirteen characters, the length czytajCzas insists on. 9:05:07 with a fraction of 250
// ten-thousandths becomes "09:05:07.0250"; without the zero padding the fraction would read back
// as another value.
QString ulamekCzasu(const db::Time &t)
{
    return QStringLiteral("%1:%2:%3.%4")
        .arg(t.hour, 2, 10, QLatin1Char('0'))
        .arg(t.minute, 2, 10, QLatin1Char('0'))
        .arg(t.second, 2, 10, QLatin1Char('0'))
        .arg(t.fraction, 4, 10, QLatin1Char('0'));
}

// Pads to the ten characters czytajDate expects, so 5 March 2024 is "2024-03-05".
QString isoDaty(const db::Date &d)
{
    return QStringLiteral("%1-%2-%3")
        .arg(d.year, 4, 10, QLatin1Char('0'))
        .arg(d.month, 2, 10, QLatin1Char('0'))
        .arg(d.day, 2, 10, QLatin1Char('0'));
}

// Writes one <v> for a value, a NULL included, because the reader matches values to fields by
// position. The attribute null="1" tells a NULL from an empty text, and b64="1" marks content that
// XML could not carry as it is.
void zapiszWartoscXml(QXmlStreamWriter &x, const db::Value &v, TFieldType typ)
{
    x.writeStartElement(QStringLiteral("v"));
    if (v.isNull()) {
        x.writeAttribute(QStringLiteral("null"), QStringLiteral("1"));
        x.writeEndElement();
        return;
    }
    // The attribute has to come before the text: the stream writer accepts attributes only
    // directly after the start tag.
    auto base64 = [&](const std::string &bajty) {
        x.writeAttribute(QStringLiteral("b64"), QStringLiteral("1"));
        x.writeCharacters(QString::fromLatin1(QByteArray(bajty.data(), qsizetype(bajty.size())).toBase64()));
    };
    if (typ == TFieldType::ftBlob || v.holds<db::Bytes>()) {
        base64(v.toBytes().data);
    } else if (tekstowyXml(typ)) {
        const std::string s = v.toString();
        const QString q = QString::fromStdString(s);
        // The second test catches bytes that are not valid UTF-8. Decoding replaces them, so
        // encoding again gives a different string, and the original bytes then go out as base64.
        if (bezpiecznyWXml(q) && q.toStdString() == s)
            x.writeCharacters(q);
        else
            base64(s);
    } else {
        switch (typ) {
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftLargeint:
            x.writeCharacters(QString::number(v.toInt64()));
            break;
        case TFieldType::ftBoolean:
            x.writeCharacters(v.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
            break;
        case TFieldType::ftFloat:
            // The shortest text that reads back as the same double, so 0.1 is written as 0.1 and
            // nothing is lost on loading.
            x.writeCharacters(QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest));
            break;
        case TFieldType::ftCurrency:
        case TFieldType::ftBCD:
        case TFieldType::ftFMTBcd:
            x.writeCharacters(QString::fromStdString(v.toScaledInt().toString()));
            break;
        case TFieldType::ftDate:
            x.writeCharacters(isoDaty(v.toDate()));
            break;
        case TFieldType::ftTime:
            x.writeCharacters(ulamekCzasu(v.toTime()));
            break;
        case TFieldType::ftDateTime:
        case TFieldType::ftTimeStamp: {
            const db::Timestamp ts = v.toTimestamp();
            x.writeCharacters(isoDaty(ts.date) + u'T' + ulamekCzasu(ts.time));
            break;
        }
        default:
            x.writeCharacters(QString::fromStdString(v.toString()));
            break;
        }
    }
    x.writeEndElement();
}

// Strict about length and separators, since the parts are then cut out at fixed positions. The
// zero day is let through next to the valid dates, so that an empty date survives saving and
// loading.
std::optional<db::Date> czytajDate(QStringView s)
{
    if (s.size() != 10 || s[4] != u'-' || s[7] != u'-')
        return std::nullopt;
    bool a = false, b = false, c = false;
    db::Date d{s.mid(0, 4).toInt(&a), s.mid(5, 2).toInt(&b), s.mid(8, 2).toInt(&c)};
    if (!a || !b || !c || !(d.isValid() || d.isDayZero()))
        return std::nullopt;
    return d;
}

// Expects the thirteen characters of ulamekCzasu. Four places for the fraction keep it at 9999 or
// less, so only its sign needs checking; a seconds value of 60 is refused.
std::optional<db::Time> czytajCzas(QStringView s)
{
    if (s.size() != 13 || s[2] != u':' || s[5] != u':' || s[8] != u'.')
        return std::nullopt;
    bool a = false, b = false, c = false, e = false;
    db::Time t{s.mid(0, 2).toInt(&a), s.mid(3, 2).toInt(&b), s.mid(6, 2).toInt(&c), s.mid(9, 4).toInt(&e)};
    if (!a || !b || !c || !e || t.hour > 23 || t.minute > 59 || t.second > 59 || t.hour < 0 || t.minute < 0
        || t.second < 0 || t.fraction < 0)
        return std::nullopt;
    return t;
}

// Reads a decimal without going through a double, and the digits after the dot set the scale.
// "-12.50" gives value -1250 with scale 2, ".5" gives 5 with scale 1 and "5." gives 5 with scale
// 0. A second dot is not a digit and ends in a refusal.
std::optional<db::ScaledInt> czytajDziesietna(QStringView s)
{
    qsizetype i = 0;
    bool minus = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        minus = s[i++] == u'-';
    __int128 c = 0;
    int skala = 0;
    bool kropka = false, cyfry = false;
    for (; i < s.size(); ++i) {
        const QChar z = s[i];
        if (z == u'.' && !kropka) {
            kropka = true;
            continue;
        }
        // isDigit() is also true for the digits of other scripts, and the comparison with 9 leaves
        // only the ASCII ones. Without it the subtraction below would produce a wrong value.
        if (!z.isDigit() || z.unicode() > u'9')
            return std::nullopt;
        c = c * 10 + (z.unicode() - u'0');
        cyfry = true;
        if (kropka)
            ++skala;
        // Checked after each digit, so the 128-bit total cannot overflow on a long input. The one
        // extra is for the smallest int64_t, whose absolute value is one above the largest; the
        // last test refuses it again when there was no minus.
        if (c > __int128(std::numeric_limits<int64_t>::max()) + 1)
            return std::nullopt;
    }
    // A text with no digit at all, such as "", "-" or ".", would otherwise pass as zero.
    if (!cyfry)
        return std::nullopt;
    if (minus)
        c = -c;
    if (c > std::numeric_limits<int64_t>::max() || c < std::numeric_limits<int64_t>::min())
        return std::nullopt;
    return db::ScaledInt{int64_t(c), skala};
}

// The counterpart of zapiszWartoscXml. An empty result means malformed text; a NULL is handled by
// the caller and does not come here.
std::optional<db::Value> czytajWartosc(const QString &t, bool b64, TFieldType typ)
{
    if (b64) {
        // Decoding stops at a bad character. The default mode would skip it and deliver shortened
        // data without any sign of it.
        const auto wynik = QByteArray::fromBase64Encoding(t.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!wynik)
            return std::nullopt;
        std::string bajty(wynik.decoded.constData(), size_t(wynik.decoded.size()));
        if (typ == TFieldType::ftBlob)
            return db::Value(db::Bytes{std::move(bajty)});
        // Bytes marked as base64 in a field that is not a blob become a string value again. This
        // is how texts that XML could not hold return unchanged.
        return db::Value(std::move(bajty));
    }
    // The writer marks blobs as base64, so a blob without the mark is treated as a malformed
    // value.
    if (typ == TFieldType::ftBlob)
        return std::nullopt;
    if (tekstowyXml(typ))
        return db::Value(t.toStdString());
    bool ok = false;
    switch (typ) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint: {
        const qlonglong n = t.toLongLong(&ok);
        return ok ? std::optional<db::Value>(db::Value(int64_t(n))) : std::nullopt;
    }
    case TFieldType::ftBoolean:
        if (t == u'1' || t == u'0')
            return db::Value(t == u'1');
        return std::nullopt;
    case TFieldType::ftFloat: {
        const double d = t.toDouble(&ok);
        return ok ? std::optional<db::Value>(db::Value(d)) : std::nullopt;
    }
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
        if (auto x = czytajDziesietna(t))
            return db::Value(*x);
        return std::nullopt;
    case TFieldType::ftDate:
        if (auto d = czytajDate(t))
            return db::Value(*d);
        return std::nullopt;
    case TFieldType::ftTime:
        if (auto c = czytajCzas(t))
            return db::Value(*c);
        return std::nullopt;
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp: {
        // In "2024-03-05T09:05:07.0250" the T is at index 10; the two halves go to the date and
        // time readers, which check their lengths themselves.
        const qsizetype T = t.indexOf(u'T');
        if (T < 0)
            return std::nullopt;
        auto d = czytajDate(QStringView(t).left(T));
        auto c = czytajCzas(QStringView(t).mid(T + 1));
        if (!d || !c)
            return std::nullopt;
        return db::Value(db::Timestamp{*d, *c});
    }
    default:
        return db::Value(t.toStdString());
    }
}

// Tells a missing attribute, which counts as 0, from one that is present but not a number, which
// gives no result and makes the field definition invalid.
std::optional<int> atrybutInt(const QXmlStreamAttributes &a, const char *nazwa)
{
    const QStringView v = a.value(QLatin1String(nazwa));
    if (v.isEmpty())
        return 0;
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

QString iniConfig()
{
    return plikWKataloguProgramu(QStringLiteral("config_qx.ini"));
}

// The section and the key are built the same way for reading and writing; a change to either one
// loses the targets remembered so far. Format "csv" uses section EXPORT_csv.
std::string sekcjaEksportu(const QString &format)
{
    return (QStringLiteral("EXPORT_") + format).toStdString();
}

// The target is kept per grid and per operator: grid "G1" and login "op1" give the key tab_G1_op1.
// The login is trimmed so that padding does not lead to a second key.
std::string kluczEksportu(const QString &nazwaGrida, const QString &login)
{
    return (QStringLiteral("tab_") + nazwaGrida + u'_' + login.trimmed()).toStdString();
}

} // namespace

// ---- freezing ----

cds_stan freeze_on(ClientDataSet &CDS)
{
    // Takes the dataset's position and scroll handler, then detaches the handler so that moving
    // through the rows does not run it. The returned state must be given to freeze_off, or the
    // controls stay disabled and the handler stays lost.
    cds_stan s;
    s.fcds = &CDS;
    CDS.disableControls();
    s.frecno = CDS.recNo();
    s.fgrid_row = CDS.position();
    s.fdsas = CDS.afterScroll;
    s.fbookm = CDS.bookmark();
    CDS.afterScroll = nullptr;
    return s;
}

// Undoes freeze_on in a fixed order: position, handler, controls, then one call of the handler.
// The cursor moves while the handler is still detached and the controls are off, so the steps in
// between are not shown. A state without a dataset does nothing.
void freeze_off(cds_stan frozen_cds, bool ustaw_rec)
{
    if (!frozen_cds.fcds)
        return;
    ClientDataSet &ds = *frozen_cds.fcds;
    // Runs one step and keeps its exception from skipping the later ones; the error goes to stderr
    // only.
    auto proba = [](auto &&f) {
        try {
            f();
        } catch (const std::exception &e) {
            // Positioning is best effort: the dataset must come back with
            // its controls and handler whatever happens here.
            std::fprintf(stderr, "freeze_off: %s\n", e.what());
        }
    };
    // With false the cursor stays where it is, but the handler and the controls are still restored
    // below.
    if (ustaw_rec) {
        proba([&] {
            if (frozen_cds.frecno > 0)
                ds.setRecNo(frozen_cds.frecno);
        });
        bool wazna = false;
        // A bookmark of 0 means none was taken. The row's validity is asked first, since the row
        // may have gone while the dataset was frozen.
        proba([&] { wazna = frozen_cds.fbookm != 0 && ds.bookmarkValid(frozen_cds.fbookm); });
        if (wazna) {
            // The grid keeps its own scroll position, so the cursor goes back
            // to the very row the user was on, not to one the same distance
            // from the top of the window.
            proba([&] { ds.gotoBookmark(frozen_cds.fbookm); });
        } else {
            // The row is gone: the one that took its place, which is the
            // remembered record number counted from the first.
            proba([&] {
                if (frozen_cds.frecno > 0 && frozen_cds.frecno < ds.recordCount() && frozen_cds.frecno != ds.recNo()) {
                    // The first row is number 1, so record 5 is reached by moving 4 rows from it.
                    ds.first();
                    ds.moveBy(frozen_cds.frecno - 1);
                }
            });
        }
    }
    ds.afterScroll = frozen_cds.fdsas;
    proba([&] {
        // Loops until the dataset reports its controls enabled, so it also undoes disableControls
        // calls made by a caller before the freeze, not just the one in freeze_on.
        while (ds.controlsDisabled())
            ds.enableControls();
    });
    // The scrolling done while frozen was not announced, so the handler is called once by hand to
    // let whatever depends on it catch up with the final row.
    if (frozen_cds.fdsas)
        proba([&] { frozen_cds.fdsas(ds); });
}

// ---- writers ----

QString zapiszXls(const ClientDataSet &ds, const std::vector<KolumnaEksportu> &kolumny, const QString &tytul,
                  const QString &plik)
{
    if (plik.trimmed().isEmpty())
        return QStringLiteral("Nie podano nazwy pliku");
    if (!ds.active())
        return QStringLiteral("Zbiór danych jest zamknięty");
    // Everything is written under the temporary name, and the target is touched only by the rename
    // at the end. If an earlier step fails, the temporary file is removed and a previous export
    // under the target's name stays as it was.
    const QString tmp = plikTymczasowy(plik);
    // The workbook's library says only that its file failed; the system's
    // code tells a full disk.
    errno = 0;
    const QString blad = zapiszSkoroszyt(ds, widoczne(ds, kolumny), tytul, tmp);
    if (!blad.isEmpty()) {
        // Saved before the file is removed, because the removal makes system calls of its own that
        // may overwrite errno.
        const int kod = errno;
        QFile::remove(tmp);
        return bladZapisuPliku(plik, kod, blad);
    }
    // the workbook's library created it as the umask lets others read it
    if (!pliki::tylkoDlaWlasciciela(tmp)) {
        const int kod = errno;
        QFile::remove(tmp);
        return bladZapisuPliku(plik, kod, QString::fromLocal8Bit(std::strerror(kod)) + QStringLiteral(": ") + plik);
    }
    // The C function is used because on POSIX systems it replaces an existing target, which
    // QFile::rename refuses to do. The access rights are narrowed before this step, so the file
    // does not appear under its final name with the wider ones.
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(plik).constData()) != 0) {
        const int kod = errno;
        const QString e = QString::fromLocal8Bit(std::strerror(kod));
        QFile::remove(tmp);
        return bladZapisuPliku(plik, kod, e + QStringLiteral(": ") + plik);
    }
    return {};
}

// Builds the whole text in memory and writes it at the end, so a value that cannot be formatted
// leaves no file behind. The first line is the title and the records follow it directly, with no
// line of column headings.
QString zapiszCsv(const ClientDataSet &ds, const std::vector<KolumnaEksportu> &kolumny, const QString &tytul,
                  const QString &plik)
{
    if (plik.trimmed().isEmpty())
        return QStringLiteral("Nie podano nazwy pliku");
    if (!ds.active())
        return QStringLiteral("Zbiór danych jest zamknięty");
    const std::vector<Kolumna> kol = widoczne(ds, kolumny);
    QString tekst = tytul + QStringLiteral("\r\n");
    for (int w = 0; w < ds.recordCount(); ++w) {
        const WierszZbioru wiersz = ds.row(w);
        for (const Kolumna &k : kol) {
            try {
                tekst += wartoscCsv(wartosc(wiersz, k), k.typ);
            } catch (const std::exception &e) {
                return QStringLiteral("Wiersz ") + QString::number(w + 1) + QStringLiteral(", kolumna ")
                    + k.naglowek + QStringLiteral(": ") + komunikat(e);
            }
            // Ends each field, the last one too, so a record of three columns reads "a;b;c;".
            tekst += u';';
        }
        // A record ends with CR LF, and wartoscCsv has already taken both characters out of text
        // values, so each record stays on one line.
        tekst += QStringLiteral("\r\n");
    }
    // The file has always been text of the Windows ANSI code page.
    const std::string bajty = utf8ToCodePage(tekst.toStdString(), CodePage::Cp1250);
    return zapiszBajty(plik, QByteArray(bajty.data(), qsizetype(bajty.size())));
}

// ---- the client-dataset data packet ----

namespace {

// Type attributes of one packet field. Both pointers refer to string literals, so nothing has to
// be freed and copies stay valid.
struct TypPakietu
{
    const char *fieldtype;
    const char *subtype; // nullptr: none
};

// Together with typZPakietu this forms a table that must be kept the same both ways. Types that
// share a fieldtype differ by the subtype: without "Money", a currency field would come back as a
// plain float. ftUnknown is written as a string and returns as ftString.
TypPakietu typPakietu(TFieldType t)
{
    switch (t) {
    case TFieldType::ftSmallint: return {"i2", nullptr};
    case TFieldType::ftInteger: return {"i4", nullptr};
    case TFieldType::ftLargeint: return {"i8", nullptr};
    case TFieldType::ftBoolean: return {"boolean", nullptr};
    case TFieldType::ftFloat: return {"r8", nullptr};
    case TFieldType::ftCurrency: return {"r8", "Money"};
    case TFieldType::ftBCD: return {"fixed", nullptr};
    case TFieldType::ftFMTBcd: return {"fixedFMT", nullptr};
    case TFieldType::ftDate: return {"date", nullptr};
    case TFieldType::ftTime: return {"time", nullptr};
    case TFieldType::ftDateTime: return {"dateTime", nullptr};
    case TFieldType::ftTimeStamp: return {"SQLdateTime", nullptr};
    case TFieldType::ftMemo: return {"bin.hex", "Text"};
    case TFieldType::ftWideMemo: return {"bin.hex", "WideText"};
    case TFieldType::ftBlob: return {"bin.hex", "Binary"};
    case TFieldType::ftWideString: return {"string.uni", nullptr};
    case TFieldType::ftFixedChar: return {"string", "FixedChar"};
    case TFieldType::ftString:
    case TFieldType::ftUnknown: break;
    }
    return {"string", nullptr};
}

// Accepts more than typPakietu writes, such as i1, ui2 or r4, and maps those to the nearest type
// here. An unknown type gives no result, and wczytajPakiet then refuses the file.
std::optional<TFieldType> typZPakietu(QStringView typ, QStringView podtyp)
{
    if (typ == u"i1" || typ == u"i2" || typ == u"ui1" || typ == u"ui2")
        return TFieldType::ftSmallint;
    if (typ == u"i4" || typ == u"ui4")
        return TFieldType::ftInteger;
    if (typ == u"i8")
        return TFieldType::ftLargeint;
    if (typ == u"boolean")
        return TFieldType::ftBoolean;
    if (typ == u"r8" || typ == u"r4")
        return podtyp == u"Money" ? TFieldType::ftCurrency : TFieldType::ftFloat;
    if (typ == u"fixed")
        return TFieldType::ftBCD;
    if (typ == u"fixedFMT")
        return TFieldType::ftFMTBcd;
    if (typ == u"date")
        return TFieldType::ftDate;
    if (typ == u"time")
        return TFieldType::ftTime;
    if (typ == u"dateTime")
        return TFieldType::ftDateTime;
    if (typ == u"SQLdateTime")
        return TFieldType::ftTimeStamp;
    // A binary field with no subtype, or with one not listed, is read as a blob, which keeps its
    // bytes as they are.
    if (typ == u"bin.hex")
        return podtyp == u"Text" ? TFieldType::ftMemo
             : podtyp == u"WideText" ? TFieldType::ftWideMemo
                                     : TFieldType::ftBlob;
    if (typ == u"string.uni")
        return TFieldType::ftWideString;
    if (typ == u"string")
        return podtyp == u"FixedChar" ? TFieldType::ftFixedChar : TFieldType::ftString;
    return std::nullopt;
}

// Pads with zeros to the given width and never cuts: 5 gives "05", and 987 with width 4 gives
// "0987".
QString dwieCyfry(int n, int szer = 2)
{
    return QStringLiteral("%1").arg(n, szer, 10, QLatin1Char('0'));
}

// Dates "yyyymmdd", times "hh:nn:sszzz" (milliseconds), as the packet has them.
QString dataPakietu(const db::Date &d)
{
    return dwieCyfry(d.year, 4) + dwieCyfry(d.month) + dwieCyfry(d.day);
}

// Milliseconds are a tenth of the stored ten-thousandths, so the last digit is dropped: 1234
// becomes 123. The time 9:05:07 with a fraction of 250 is "09:05:07025".
QString czasPakietu(const db::Time &t)
{
    return dwieCyfry(t.hour) + u':' + dwieCyfry(t.minute) + u':' + dwieCyfry(t.second) + dwieCyfry(t.fraction / 10, 3);
}

// There are no separators to check, so the exact length of eight is what makes the fixed cuts
// valid. "20240305" gives 5 March 2024, and the zero day is accepted as an empty date.
std::optional<db::Date> dataZPakietu(QStringView s)
{
    if (s.size() != 8)
        return std::nullopt;
    bool a = false, b = false, c = false;
    db::Date d{s.mid(0, 4).toInt(&a), s.mid(4, 2).toInt(&b), s.mid(6, 2).toInt(&c)};
    if (!a || !b || !c || !(d.isValid() || d.isDayZero()))
        return std::nullopt;
    return d;
}

std::optional<db::Time> czasZPakietu(QStringView s)
{
    if (s.size() < 8 || s[2] != u':' || s[5] != u':')
        return std::nullopt;
    // The flag for milliseconds starts as true because they may be absent: "09:05:07" is complete
    // and means 0. In "09:05:07025" the rest reads as 25 ms and is stored as 250 ten-thousandths.
    bool a = false, b = false, c = false, e = true;
    const int ms = s.size() > 8 ? s.mid(8).toInt(&e) : 0;
    db::Time t{s.mid(0, 2).toInt(&a), s.mid(3, 2).toInt(&b), s.mid(6, 2).toInt(&c), ms * 10};
    if (!a || !b || !c || !e || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0
        || t.second > 59 || ms < 0 || ms > 999)
        return std::nullopt;
    return t;
}

// Gives the attribute text for one value. The caller leaves NULLs out, so this function expects a
// value that is present.
QString wartoscPakietu(const db::Value &v, TFieldType typ)
{
    switch (typ) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
        return QString::number(v.toInt64());
    case TFieldType::ftBoolean:
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case TFieldType::ftFloat:
    // Currency goes out as a double here, matching the packet's "r8" type; zapiszXml writes the
    // same field as an exact decimal.
    case TFieldType::ftCurrency:
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
        return QString::fromStdString(v.toScaledInt().toString());
    case TFieldType::ftDate:
        return dataPakietu(v.toDate());
    case TFieldType::ftTime:
        return czasPakietu(v.toTime());
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp: {
        const db::Timestamp ts = v.toTimestamp();
        return dataPakietu(ts.date) + u'T' + czasPakietu(ts.time);
    }
    // The content is base64 although the packet calls the type "bin.hex"; wartoscZPakietu decodes
    // it the same way.
    case TFieldType::ftMemo: {
        const std::string b = v.toString();
        return QString::fromLatin1(QByteArray(b.data(), qsizetype(b.size())).toBase64());
    }
    case TFieldType::ftWideMemo: {
        // UTF-16, little-endian, as a wide memo is held.
        const QString t = QString::fromStdString(v.toString());
        QByteArray b;
        for (QChar c : t) {
            // The low byte goes first, so U+017C becomes the bytes 7C 01. The reader puts them
            // together in the same order.
            b.append(char(c.unicode() & 0xFF));
            b.append(char(c.unicode() >> 8));
        }
        return QString::fromLatin1(b.toBase64());
    }
    case TFieldType::ftBlob: {
        const std::string b = v.toBytes().data;
        return QString::fromLatin1(QByteArray(b.data(), qsizetype(b.size())).toBase64());
    }
    default:
        return QString::fromStdString(v.toString());
    }
}

// The counterpart of wartoscPakietu, a little more tolerant: booleans may be in any letter case or
// be 1 and 0. Text that does not fit the type gives no result, which the caller reports with the
// field's name.
std::optional<db::Value> wartoscZPakietu(QStringView t, TFieldType typ)
{
    bool ok = false;
    switch (typ) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint: {
        const qlonglong n = t.toLongLong(&ok);
        return ok ? std::optional<db::Value>(db::Value(int64_t(n))) : std::nullopt;
    }
    case TFieldType::ftBoolean:
        if (t.compare(u"TRUE", Qt::CaseInsensitive) == 0 || t == u"1")
            return db::Value(true);
        if (t.compare(u"FALSE", Qt::CaseInsensitive) == 0 || t == u"0")
            return db::Value(false);
        return std::nullopt;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency: {
        const double d = t.toDouble(&ok);
        return ok ? std::optional<db::Value>(db::Value(d)) : std::nullopt;
    }
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
        if (auto x = czytajDziesietna(t))
            return db::Value(*x);
        return std::nullopt;
    case TFieldType::ftDate:
        if (auto d = dataZPakietu(t))
            return db::Value(*d);
        return std::nullopt;
    case TFieldType::ftTime:
        if (auto c = czasZPakietu(t))
            return db::Value(*c);
        return std::nullopt;
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp: {
        // A timestamp may come without its time: "20240305" has no T and is read as midnight of
        // that day. If there is a T, what follows it must be a proper time.
        const qsizetype T = t.indexOf(u'T');
        auto d = dataZPakietu(T < 0 ? t : t.left(T));
        auto c = T < 0 ? std::optional<db::Time>(db::Time{}) : czasZPakietu(t.mid(T + 1));
        if (!d || !c)
            return std::nullopt;
        return db::Value(db::Timestamp{*d, *c});
    }
    case TFieldType::ftMemo:
    case TFieldType::ftWideMemo:
    case TFieldType::ftBlob: {
        const auto w = QByteArray::fromBase64Encoding(t.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!w)
            return std::nullopt;
        if (typ == TFieldType::ftBlob)
            return db::Value(db::Bytes{std::string(w.decoded.constData(), size_t(w.decoded.size()))});
        if (typ == TFieldType::ftMemo)
            return db::Value(std::string(w.decoded.constData(), size_t(w.decoded.size())));
        QString tekst;
        // Two bytes make one UTF-16 unit, and an odd byte at the end is ignored. The casts to
        // uchar matter: where char is signed, a byte of 0x80 or more would be negative and set all
        // the high bits.
        for (qsizetype i = 0; i + 1 < w.decoded.size(); i += 2)
            tekst.append(QChar(char16_t(uchar(w.decoded[i]) | (uchar(w.decoded[i + 1]) << 8))));
        return db::Value(tekst.toStdString());
    }
    default:
        return db::Value(t.toString().toStdString());
    }
}

// Why the reader stopped: a bound's reason in Polish, or the fault as Qt
// names it, with the line and the file.
QString bladCzytnika(const CzytnikXml &c, const QString &plik)
{
    // A reason reported by the bounded reader itself takes precedence, because the Qt reader's own
    // message would not name the bound that was passed.
    if (!c.wada().isEmpty())
        return QStringLiteral("Plik ") + plik + u' ' + c.wada();
    return bladXmlPoPolsku(c.r()) + QStringLiteral(" (wiersz ") + QString::number(c.r().lineNumber())
        + QStringLiteral(" pliku ") + plik + u')';
}

// The packet's rows into `ds`; `c` stands on <DATAPACKET>.
QString wczytajPakiet(CzytnikXml &c, const QString &plik, ClientDataSet &ds)
{
    // Used only to look at the current element; each move forward goes through `c`. Fields and
    // rows are gathered in locals, so `ds` is untouched until the whole packet has been read.
    const QXmlStreamReader &r = c.r();
    auto blad = [&](const QString &co) {
        return co + QStringLiteral(" (wiersz ") + QString::number(r.lineNumber()) + QStringLiteral(" pliku ")
            + plik + u')';
    };
    std::vector<TFieldDef> defs;
    std::vector<std::vector<db::Value>> wiersze;
    bool saPola = false;
    while (c.readNextStartElement()) {
        if (r.name() == u"METADATA") {
            while (c.readNextStartElement()) {
                if (r.name() != u"FIELDS") {
                    c.skipCurrentElement();
                    continue;
                }
                saPola = true;
                while (c.readNextStartElement()) {
                    if (r.name() != u"FIELD") {
                        c.skipCurrentElement();
                        continue;
                    }
                    const QXmlStreamAttributes a = r.attributes();
                    TFieldDef d;
                    d.name = a.value(QStringLiteral("attrname")).toString().toStdString();
                    const auto typ = typZPakietu(a.value(QStringLiteral("fieldtype")), a.value(QStringLiteral("SUBTYPE")));
                    if (d.name.empty() || !typ)
                        return blad(QStringLiteral("Błędna definicja pola ") + QString::fromStdString(d.name));
                    d.type = *typ;
                    const int szer = a.value(QStringLiteral("WIDTH")).toInt();
                    // The packet gives a wide string's width in bytes, two per character, so a
                    // WIDTH of 40 is a size of 20. zapiszPakietXml doubles it in the other
                    // direction.
                    d.size = d.type == TFieldType::ftWideString ? szer / 2 : szer;
                    d.scale = a.value(QStringLiteral("DECIMALS")).toInt();
                    defs.push_back(std::move(d));
                    // Nested datasets are not carried: their field is skipped whole.
                    c.skipCurrentElement();
                }
            }
        } else if (r.name() == u"ROWDATA") {
            // The rows are decoded by the types of their fields, so the definitions have to come
            // first in the file.
            if (!saPola)
                return blad(QStringLiteral("Wiersze przed definicją pól"));
            while (c.readNextStartElement()) {
                if (r.name() != u"ROW") {
                    c.skipCurrentElement();
                    continue;
                }
                const QXmlStreamAttributes a = r.attributes();
                // 2 deleted, 8 the changed fields of the row before it.
                const int stan = a.value(QStringLiteral("RowState")).toInt();
                // A change record needs a row to apply to; with none read so far it is taken as an
                // ordinary row.
                const bool zmiana = (stan & 8) && !wiersze.empty();
                // A change starts from a copy of the row before it, while a new row starts with
                // NULLs. After a row with A=1 and B=2, a change carrying only B=3 leaves one row
                // with A=1 and B=3.
                std::vector<db::Value> wiersz = zmiana ? wiersze.back() : std::vector<db::Value>(defs.size());
                for (size_t i = 0; i < defs.size(); ++i) {
                    const QString nazwa = QString::fromStdString(defs[i].name);
                    // An absent attribute means NULL in an ordinary row and an unchanged value in
                    // a change record; the starting row set up above makes both come out right.
                    if (!a.hasAttribute(nazwa))
                        continue;
                    auto v = wartoscZPakietu(a.value(nazwa), defs[i].type);
                    if (!v)
                        return blad(QStringLiteral("Błędna wartość pola ") + nazwa + QStringLiteral(": ")
                                    + a.value(nazwa).left(100).toString());
                    wiersz[i] = std::move(*v);
                }
                c.skipCurrentElement();
                // A change replaces the row it was copied from instead of adding one, and a row
                // marked as deleted is read but not kept.
                if (zmiana)
                    wiersze.back() = std::move(wiersz);
                else if (!(stan & 2))
                    wiersze.push_back(std::move(wiersz));
            }
        } else {
            c.skipCurrentElement();
        }
    }
    // readNextStartElement returns false both at the end of an element and on an error, so the
    // loops end the same way in both cases. Without this test a file that breaks off would load as
    // a shorter one.
    if (r.hasError())
        return bladCzytnika(c, plik);
    if (!saPola)
        return blad(QStringLiteral("Brak definicji pól"));
    try {
        ds.load(std::move(defs), std::move(wiersze));
    } catch (const std::exception &e) {
        return komunikat(e);
    }
    return {};
}

} // namespace

// Writes the dataset as a data packet in which values are attributes named after their fields, the
// layout wczytajPakiet reads. The document is built in memory, so a value that fails leaves the
// target file alone.
QString zapiszPakietXml(const ClientDataSet &ds, const QString &plik)
{
    if (plik.trimmed().isEmpty())
        return QStringLiteral("Nie podano nazwy pliku");
    if (!ds.active())
        return QStringLiteral("Zbiór danych jest zamknięty");
    QByteArray dane;
    QXmlStreamWriter x(&dane);
    x.writeStartDocument(QStringLiteral("1.0"), true);
    x.writeStartElement(QStringLiteral("DATAPACKET"));
    x.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    x.writeStartElement(QStringLiteral("METADATA"));
    x.writeStartElement(QStringLiteral("FIELDS"));
    const auto &defs = ds.fieldDefs();
    for (const TFieldDef &d : defs) {
        const TypPakietu t = typPakietu(d.type);
        // Attributes written after writeEmptyElement still belong to that element until the next
        // one is started, so the calls below describe this field.
        x.writeEmptyElement(QStringLiteral("FIELD"));
        x.writeAttribute(QStringLiteral("attrname"), QString::fromStdString(d.name));
        x.writeAttribute(QStringLiteral("fieldtype"), QLatin1String(t.fieldtype));
        if (d.type == TFieldType::ftBCD || d.type == TFieldType::ftFMTBcd) {
            x.writeAttribute(QStringLiteral("DECIMALS"), QString::number(d.scale));
            // A field without a positive size is given a width of 18, so that the attribute never
            // says 0.
            x.writeAttribute(QStringLiteral("WIDTH"), QString::number(d.size > 0 ? d.size : 18));
        } else if (jestTekstowy(d.type)) {
            // A wide string's width is in bytes.
            x.writeAttribute(QStringLiteral("WIDTH"),
                             QString::number(d.type == TFieldType::ftWideString ? d.size * 2 : d.size));
        }
        if (t.subtype)
            x.writeAttribute(QStringLiteral("SUBTYPE"), QLatin1String(t.subtype));
    }
    x.writeEndElement();
    x.writeEmptyElement(QStringLiteral("PARAMS"));
    x.writeEndElement();
    x.writeStartElement(QStringLiteral("ROWDATA"));
    for (int w = 0; w < ds.recordCount(); ++w) {
        const WierszZbioru wiersz = ds.row(w);
        x.writeEmptyElement(QStringLiteral("ROW"));
        for (size_t i = 0; i < defs.size(); ++i) {
            // A NULL is an attribute left out.
            if (i >= wiersz.size() || wiersz[i].isNull())
                continue;
            try {
                const QString wartosc = wartoscPakietu(wiersz[i], defs[i].type);
                // Named with its row before anything is written: the writer
                // would only fail the whole document at its end.
                if (const auto znak = znakSpozaXml(wartosc))
                    throw std::runtime_error(QStringLiteral("znak U+%1, którego nie może zawierać plik XML")
                                                 .arg(QStringLiteral("%1").arg(uint(*znak), 4, 16, QChar(u'0')).toUpper())
                                                 .toStdString());
                // The value goes under the field's own name, which is how wczytajPakiet finds it
                // again; the order of the attributes in a row does not matter.
                x.writeAttribute(QString::fromStdString(defs[i].name), wartosc);
            } catch (const std::exception &e) {
                return QStringLiteral("Wiersz ") + QString::number(w + 1) + QStringLiteral(", pole ")
                    + QString::fromStdString(defs[i].name) + QStringLiteral(": ") + komunikat(e);
            }
        }
    }
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndDocument();
    if (x.hasError())
        return QStringLiteral("Błąd tworzenia dokumentu XML");
    return zapiszBajty(plik, dane);
}

// Writes the program's own layout: the field definitions, then one <w> per record with one <v> per
// field in the same order. Unlike the packet it keeps the table, the key mark and the exact type
// names.
QString zapiszXml(const ClientDataSet &ds, const QString &plik)
{
    if (plik.trimmed().isEmpty())
        return QStringLiteral("Nie podano nazwy pliku");
    if (!ds.active())
        return QStringLiteral("Zbiór danych jest zamknięty");
    QByteArray dane;
    QXmlStreamWriter x(&dane);
    // The line breaks and indents go only between elements. A <v> holds text alone, so its value
    // is not padded.
    x.setAutoFormatting(true);
    x.setAutoFormattingIndent(1);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("zbior"));
    x.writeAttribute(QStringLiteral("wersja"), QStringLiteral("1"));
    x.writeStartElement(QStringLiteral("pola"));
    const auto &defs = ds.fieldDefs();
    for (const TFieldDef &d : defs) {
        x.writeEmptyElement(QStringLiteral("pole"));
        x.writeAttribute(QStringLiteral("nazwa"), QString::fromStdString(d.name));
        x.writeAttribute(QStringLiteral("typ"), QLatin1String(nazwaTypu(d.type)));
        x.writeAttribute(QStringLiteral("rozmiar"), QString::number(d.size));
        x.writeAttribute(QStringLiteral("skala"), QString::number(d.scale));
        if (!d.table.empty())
            x.writeAttribute(QStringLiteral("tabela"), QString::fromStdString(d.table));
        if (d.inKey)
            x.writeAttribute(QStringLiteral("klucz"), QStringLiteral("1"));
    }
    x.writeEndElement();
    x.writeStartElement(QStringLiteral("wiersze"));
    for (int w = 0; w < ds.recordCount(); ++w) {
        const WierszZbioru wiersz = ds.row(w);
        x.writeStartElement(QStringLiteral("w"));
        for (size_t i = 0; i < defs.size(); ++i) {
            try {
                // A row shorter than the field list is filled up with NULLs, because wczytajXml
                // refuses a row whose number of values differs from the number of fields.
                zapiszWartoscXml(x, i < wiersz.size() ? wiersz[i] : db::Value(), defs[i].type);
            } catch (const std::exception &e) {
                return QStringLiteral("Wiersz ") + QString::number(w + 1) + QStringLiteral(", pole ")
                    + QString::fromStdString(defs[i].name) + QStringLiteral(": ") + komunikat(e);
            }
        }
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndDocument();
    if (x.hasError())
        return QStringLiteral("Błąd tworzenia dokumentu XML");
    return zapiszBajty(plik, dane);
}

// Replaces the contents of `ds` with a file written by zapiszXml or in the packet layout. The
// definitions and rows are gathered first and loaded in one call at the end, so a fault found
// while parsing leaves the dataset as it was.
QString wczytajXml(const QString &plik, ClientDataSet &ds)
{
    QFile f(plik);
    QString powod;
    // a fifo or a folder at its name is refused at once, never waited on
    if (!pliki::otworzDoOdczytu(f, &powod))
        return powod + QStringLiteral(": ") + plik;
    // A file from outside: one byte past the bound tells one too large.
    CzytnikXml c(f.read(kMaksPlikuZbioru + 1), kMaksPlikuZbioru, GraniceXml{kGlebokoscXml, kAtrybutyZbioru});
    // The contents are already in memory, so the file need not stay open during parsing.
    f.close();
    const QXmlStreamReader &r = c.r();
    std::vector<TFieldDef> defs;
    std::vector<std::vector<db::Value>> wiersze;
    auto blad = [&](const QString &co) {
        return co + QStringLiteral(" (wiersz ") + QString::number(r.lineNumber()) + QStringLiteral(" pliku ")
            + plik + u')';
    };
    if (!c.readNextStartElement() || (r.name() != u"zbior" && r.name() != u"DATAPACKET"))
        return c.wada().isEmpty() ? blad(QStringLiteral("To nie jest plik zbioru danych")) : bladCzytnika(c, plik);
    // The packet has a layout of its own and continues with the same reader, which already stands
    // on its root element. The version check below concerns only the other layout.
    if (r.name() == u"DATAPACKET")
        return wczytajPakiet(c, plik, ds);
    if (r.attributes().value(QStringLiteral("wersja")) != u"1")
        return blad(QStringLiteral("Nieznana wersja pliku zbioru danych"));
    bool saPola = false;
    while (c.readNextStartElement()) {
        if (r.name() == u"pola") {
            saPola = true;
            while (c.readNextStartElement()) {
                // Inside the field list and the rows an unexpected element is an error, since
                // skipping it could shift the values against their fields. Unknown sections beside
                // them are skipped.
                if (r.name() != u"pole")
                    return blad(QStringLiteral("Nieoczekiwany element ") + r.name().toString());
                const QXmlStreamAttributes a = r.attributes();
                TFieldDef d;
                d.name = a.value(QStringLiteral("nazwa")).toString().toStdString();
                const auto typ = typZNazwy(a.value(QStringLiteral("typ")));
                const auto rozmiar = atrybutInt(a, "rozmiar");
                const auto skala = atrybutInt(a, "skala");
                if (d.name.empty() || !typ || !rozmiar || !skala)
                    return blad(QStringLiteral("Błędna definicja pola"));
                d.type = *typ;
                d.size = *rozmiar;
                d.scale = *skala;
                d.table = a.value(QStringLiteral("tabela")).toString().toStdString();
                d.inKey = a.value(QStringLiteral("klucz")) == u"1";
                defs.push_back(std::move(d));
                // Moves to the end tag of this field. Otherwise the next readNextStartElement
                // would meet that end tag, return false and finish the list after one field.
                c.skipCurrentElement();
            }
        } else if (r.name() == u"wiersze") {
            if (!saPola)
                return blad(QStringLiteral("Wiersze przed definicją pól"));
            while (c.readNextStartElement()) {
                if (r.name() != u"w")
                    return blad(QStringLiteral("Nieoczekiwany element ") + r.name().toString());
                std::vector<db::Value> wiersz;
                while (c.readNextStartElement()) {
                    // The count is tested before the value is read, because it is used below as an
                    // index into the definitions.
                    if (r.name() != u"v" || wiersz.size() >= defs.size())
                        return blad(QStringLiteral("Wiersz nie pasuje do definicji pól"));
                    const QXmlStreamAttributes a = r.attributes();
                    const bool pusty = a.value(QStringLiteral("null")) == u"1";
                    const bool b64 = a.value(QStringLiteral("b64")) == u"1";
                    // Reading the text moves the reader on to the end tag, so the attributes were
                    // taken before it.
                    const QString t = c.readElementText();
                    // Leaves only the innermost loop. The same error is tested after each outer
                    // loop, so the parser's own message is reported and not a row that seems too
                    // short.
                    if (r.hasError())
                        break;
                    if (pusty) {
                        // A default value is NULL. Any text inside an element marked as null is
                        // ignored.
                        wiersz.emplace_back();
                        continue;
                    }
                    const TFieldDef &d = defs[wiersz.size()];
                    auto v = czytajWartosc(t, b64, d.type);
                    if (!v)
                        return blad(QStringLiteral("Błędna wartość pola ") + QString::fromStdString(d.name)
                                    + QStringLiteral(": ") + t.left(100));
                    wiersz.push_back(std::move(*v));
                }
                if (r.hasError())
                    break;
                // The values carry no field names, so only a full row can be matched; one that is
                // too short is refused here.
                if (wiersz.size() != defs.size())
                    return blad(QStringLiteral("Wiersz nie pasuje do definicji pól"));
                wiersze.push_back(std::move(wiersz));
            }
        } else {
            c.skipCurrentElement();
        }
    }
    if (r.hasError())
        return bladCzytnika(c, plik);
    if (!saPola)
        return blad(QStringLiteral("Brak definicji pól"));
    try {
        ds.load(std::move(defs), std::move(wiersze));
    } catch (const std::exception &e) {
        return komunikat(e);
    }
    return {};
}

// ---- the command ----

std::vector<KolumnaEksportu> kolumnyGrida(const TJvDBGrid &grid)
{
    // Copies what the writers need from the grid's columns, hidden ones included; widoczne()
    // leaves those out later.
    std::vector<KolumnaEksportu> w;
    for (int i = 0; i < grid.Columns.Count(); ++i) {
        const TColumn &c = grid.Columns[i];
        w.push_back({c.Visible, c.Title.Caption, c.FieldName, c.DisplayFormat});
    }
    return w;
}

// The format serves both as the folder's name and as the extension, so a csv export goes to the
// folder csv under the program's directory.
QString domyslnyCelEksportu(const QString &format, const QString &nazwaGrida)
{
    return katalogProgramu() + u'/' + format + u'/' + Tdm::stringplik(nazwaGrida) + u'.' + format;
}

// The default path is built first and handed to the INI reader, which returns it when this grid
// and operator have no entry yet.
QString zapamietanyCelEksportu(const QString &format, const QString &nazwaGrida, const QString &login)
{
    const IniFile ini(QFile::encodeName(iniConfig()).toStdString());
    const QString domyslny = domyslnyCelEksportu(format, nazwaGrida);
    return QString::fromStdString(
        ini.readString(sekcjaEksportu(format), kluczEksportu(nazwaGrida, login), domyslny.toStdString()));
}

QString zapamietajCelEksportu(const QString &format, const QString &nazwaGrida, const QString &login,
                              const QString &plik)
{
    // An INI entry takes one line, so a line break in the path would cut it short and turn the
    // rest into a line of its own.
    if (plik.contains(u'\n') || plik.contains(u'\r'))
        return QStringLiteral("Nazwa pliku zawiera znak końca linii");
    // The INI file is in this directory, which has to exist before anything is written there.
    utworzKatalogProgramu();
    IniFile ini(QFile::encodeName(iniConfig()).toStdString());
    const IniWriteResult r = ini.writeString(sekcjaEksportu(format), kluczEksportu(nazwaGrida, login), plik.toStdString());
    return r ? QString() : QString::fromStdString(r.error);
}

QString nazwaSkoroszytu(const QString &plik)
{
    // One extension, the one of what is written: ".xls" becomes ".xlsx".
    const qsizetype kropka = plik.lastIndexOf(u'.');
    // A dot counts only after the last separator, be it a slash or a backslash. In
    // "/dane.v2/raport" the dot is at 5 and the separator at 8, so there is no extension. With
    // neither in the name both are -1, which also means none.
    const qsizetype ukosnik = std::max(plik.lastIndexOf(u'/'), plik.lastIndexOf(u'\\'));
    const QString rozszerzenie = kropka <= ukosnik ? QString() : plik.mid(kropka + 1).trimmed();
    if (rozszerzenie.compare(u"xlsx", Qt::CaseInsensitive) == 0)
        return plik;
    if (rozszerzenie.compare(u"xls", Qt::CaseInsensitive) == 0)
        return plik.left(kropka) + QStringLiteral(".xlsx");
    // Any other ending is taken as part of the name: "raport.2024" becomes "raport.2024.xlsx".
    return plik + QStringLiteral(".xlsx");
}

// An empty title leaves just the day, as in "05.03.2024.xlsx"; otherwise the title and a blank
// come before it.
QString proponowanaNazwaSkoroszytu(const QString &tytul, const QDate &dzien)
{
    QString nazwa = tytul.simplified();
    if (!nazwa.isEmpty())
        nazwa = bezpiecznaNazwa(nazwa) + u' ';
    return nazwa + dzien.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(".xlsx");
}

void powiedzONazwieSkoroszytu(QWidget *okno, const QString &plik)
{
    pokaz_info(okno, QStringLiteral("Informacja"), QStringLiteral("Arkusz zapisuje się w formacie XLSX"),
               QStringLiteral("Nazwa pliku: ") + QFileInfo(plik).fileName(), clMoneyGreen, clBlack);
}

// Runs the writer chosen by `iityp`, an index into kFormatyEksportu, so the cases below must keep
// the order of that list. Failures come back as text, those thrown as std::exception included.
QString zapiszWFormacie(int iityp, ClientDataSet &ds, const std::vector<KolumnaEksportu> &kolumny,
                        const QString &tytul, const QString &plik)
{
    if (iityp < 0 || iityp >= int(kFormatyEksportu.size()))
        return QStringLiteral("Nieznany format pliku");
    if (plik.trimmed().isEmpty())
        return QStringLiteral("Nie podano nazwy pliku");
    const QString folder = QFileInfo(plik).absolutePath();
    // Creates missing parent folders too, and succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return QStringLiteral("Nie można utworzyć foldera ") + folder;
    // There is no return between this line and freeze_off, and exceptions from the writer are
    // caught in between, so the dataset does not stay frozen after a failed export.
    const cds_stan stan = freeze_on(ds);
    QString blad;
    try {
        switch (iityp) {
        case 0:
            blad = zapiszXls(ds, kolumny, tytul, plik);
            break;
        case 1:
            blad = zapiszCsv(ds, kolumny, tytul, plik);
            break;
        default:
            // This writer gets neither the columns nor the title: it saves all the dataset's
            // fields, hidden ones too, so that the file can be loaded again.
            blad = zapiszXml(ds, plik);
            break;
        }
    } catch (const std::exception &e) {
        blad = komunikat(e);
    }
    freeze_off(stan, true);
    return blad;
}

// The command behind a grid's export. Success gives ok with id 0, giving up in the dialog gives ok
// with id -1, and a failure leaves ok false with the message in text; a caller has to look at id
// to tell the first two apart.
refekt export_do_pliku(QWidget *Sender, TJvDBGrid *grid, const QString &tytul)
{
    refekt wynik;
    wynik.ok = false;
    wynik.id = 0;
    ClientDataSet *ds = grid ? grid->DataSet() : nullptr;
    if (!ds || !ds->active()) {
        wynik.text = QStringLiteral("Zbiór danych jest zamknięty");
        return wynik;
    }
    // The grid's hint serves as its identifier here: it is part of the INI key and of the default
    // file name, so changing a hint loses the remembered targets.
    const QString nazwa = grid->Hint;
    const QString login = login_operatora.trimmed();
    // One path per format, in the order of kFormatyEksportu; the dialog's chosen index is later
    // applied to the same list.
    aostring pliki;
    for (const QString &format : kFormatyEksportu)
        pliki.push_back(zapamietanyCelEksportu(format, nazwa, login));
    // A workbook is proposed under the list's title and the day, in the
    // folder it went to last.
    pliki[0] = QFileInfo(pliki[0]).absolutePath() + u'/'
        + proponowanaNazwaSkoroszytu(tytul.trimmed().isEmpty() ? nazwa : tytul, QDate::currentDate());

    dialogi::rfolder w;
    podaj_plik_eksportu(Sender, QStringLiteral("Export tabeli do pliku zewnętrznego"), pliki, w, kFormatyEksportu);
    if (!w.ok) {
        wynik.ok = true;
        wynik.id = -1;
        wynik.text = QStringLiteral("Rezygnacja użytkownika (lub błąd GET_PLIK_EX)");
        if (grid->isVisible())
            grid->setFocus(Qt::OtherFocusReason);
        return wynik;
    }
    // The index comes from the dialog and is used to pick from the list, so it is brought into the
    // list's range first.
    const int typ = std::clamp(w.iityp, 0, int(kFormatyEksportu.size()) - 1);
    const QString format = kFormatyEksportu[size_t(typ)];
    if (typ == 0) {
        // The name chosen with ".xls" (the picker's own for a name without
        // one) would name a format the file does not have.
        const QString wybrany = w.plik;
        // Done before the path is remembered and written, so the INI entry, the messages and the
        // file carry the same name.
        w.plik = nazwaSkoroszytu(w.plik);
        if (w.plik != wybrany)
            powiedzONazwieSkoroszytu(Sender ? Sender : grid, w.plik);
    }
    // The target is stored before the export, so a choice is kept even when the writing fails. Not
    // being able to store it is only logged and does not stop the export.
    if (const QString e = zapamietajCelEksportu(format, nazwa, login, w.plik); !e.isEmpty())
        Tdm::error_log(QStringLiteral("dm.export_do_pliku#1"), e);

    // The two calls belong together; zapiszWFormacie turns the writers' exceptions into text, so
    // the second one is reached after a failed write as well.
    dm().czekaj(true);
    const QString blad = zapiszWFormacie(typ, *ds, kolumnyGrida(*grid), tytul, w.plik);
    dm().czekaj(false);
    if (blad.isEmpty()) {
        pokaz_info(Sender, QStringLiteral("Informacja"), QStringLiteral("Zapisano tabelę do pliku"), w.plik,
                   clMoneyGreen, clBlack);
        wynik.ok = true;
        wynik.text = QStringLiteral("OK");
    } else {
        pokaz_info_log(Sender, QStringLiteral("BŁĄD"), QStringLiteral("Bład zapisu do pliku ") + format, blad, clRed,
                       dialogi::kolory::clWhite, QStringLiteral("dm.export_do_pliku#") + format);
        // ok keeps the false it was given at the start; only the message is added.
        wynik.text = blad;
    }
    // The dialogs took the keyboard focus, so it is given back to the grid, unless the grid has
    // been hidden meanwhile.
    if (grid->isVisible())
        grid->setFocus(Qt::OtherFocusReason);
    return wynik;
}

} // namespace vimo::grids
