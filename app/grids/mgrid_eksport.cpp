/*
 * Exports a dataset to an .xlsx file built under a temporary name and renamed to the target as the
 * last step. The columns to export are picked first, the header becomes sheet row 0 and record r
 * goes to sheet row r + 1. Decimal amounts go two ways: as doubles to the workbook library, and as
 * exact text to DokladneLiczby, which can correct the file only after the workbook is closed. The
 * first library error is kept in one variable that stops the loops, yet the workbook is still
 * closed, because closing also frees it. Failures from then on remove the temporary file.
 */
#include "mgrid_eksport.h"

#include "liczby_arkusza.h"
#include "mgrid_konfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QImageReader>

#include <odczyt_pliku_qt.h>
#include <xlsxwriter.h>
#include <zapis_pliku_qt.h>

#include <algorithm>

using vimo::dane::TFieldType;
using vimo::dane::jestTekstowy;

namespace vimo::grids {

namespace {

// A picture's pixel size and density; 96 dpi stands when the file's header gives no usable
// density.
struct Obrazek
{
    int w = 0, h = 0;
    double dpiX = 96, dpiY = 96;
};

// The picture's size, and the density the workbook library will read from
// its JFIF header, so that the scale puts it in at exactly the pixels wanted.
std::optional<Obrazek> obrazek(const QString &plik)
{
    QFile f(plik);
    if (!pliki::otworzDoOdczytu(f))
        return std::nullopt;
    // Twenty bytes reach past the density fields at offsets 13 to 17. The file is then rewound,
    // because the image reader needs it from the start.
    const QByteArray b = f.read(20);
    f.seek(0);
    QImageReader r(&f, "jpeg");
    const QSize s = r.size();
    // The export divides by both width and height, so a zero size counts as no picture.
    if (!s.isValid() || s.width() <= 0 || s.height() <= 0)
        return std::nullopt;
    Obrazek o{s.width(), s.height()};
    if (b.size() >= 18 && uchar(b[2]) == 0xFF && uchar(b[3]) == 0xE0 && b.mid(6, 4) == "JFIF") {
        // Unit 1 is dots per inch and unit 2 dots per centimetre: 118 per centimetre gives 118 *
        // 2.54 = 299.72 dpi. With another unit the two numbers are only an aspect ratio, so 96
        // stays.
        const int jedn = uchar(b[13]);
        const int x = (uchar(b[14]) << 8) | uchar(b[15]);
        const int y = (uchar(b[16]) << 8) | uchar(b[17]);
        if (jedn == 1 && x > 0 && y > 0) {
            o.dpiX = x;
            o.dpiY = y;
        } else if (jedn == 2 && x > 0 && y > 0) {
            o.dpiX = x * 2.54;
            o.dpiY = y * 2.54;
        }
    }
    return o;
}

QByteArray utf8(const QString &s) { return s.toUtf8(); }

} // namespace

QString eksportujXlsx(const dane::ClientDataSet &ds, const std::vector<KolumnaXlsx> &kolumny, const UstawieniaXlsx &u,
                      const QString &plik)
{
    if (!ds.active())
        return QStringLiteral("Zbiór danych jest zamknięty");
    const QString folder = QFileInfo(plik).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("Nie można utworzyć foldera ") + folder;
    // written beside the target and renamed over it only when whole; the
    // workbook's library opens the name itself, so it is one nobody can
    // plant a link under in advance
    const QString tymczasowy = folder + QStringLiteral("/.") + QFileInfo(plik).fileName() + u'.'
        + QString::number(QRandomGenerator::global()->generate64(), 16) + QStringLiteral(".tmp");
    const QByteArray nazwa = QFile::encodeName(tymczasowy);
    lxw_workbook_options opcje{};
    // In this mode the library flushes each row when the next one begins, so rows must be written
    // in rising order, as the loop below does.
    opcje.constant_memory = u.staleZuzyciePamieci ? LXW_TRUE : LXW_FALSE;
    // Kept in a local because opcje holds only a pointer to its bytes. The library's scratch files
    // go to the target's folder.
    const QByteArray tmpdir = QFile::encodeName(folder);
    opcje.tmpdir = const_cast<char *>(tmpdir.constData());
    const LiczbyZKropka zKropka; // through the workbook's close, which writes the sheets
    lxw_workbook *wb = workbook_new_opt(nazwa.constData(), &opcje);
    if (!wb)
        return QStringLiteral("Nie można utworzyć pliku ") + plik;
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *naglowek = workbook_add_format(wb);
    format_set_bg_color(naglowek, 0xC0DCC0);
    lxw_format *calkowita = workbook_add_format(wb);
    format_set_num_format(calkowita, "0");
    lxw_format *dwa = workbook_add_format(wb);
    format_set_num_format(dwa, "0.00");
    lxw_format *data = workbook_add_format(wb);
    format_set_num_format(data, "dd.mm.yyyy");
    lxw_format *dataCzas = workbook_add_format(wb);
    format_set_num_format(dataCzas, "dd.mm.yyyy hh:mm:ss");

    // Sheet columns are positions in this list, not in kolumny: with the second of three columns
    // hidden, the third goes to sheet column 1. The pointers refer into the caller's vector.
    std::vector<const KolumnaXlsx *> eksport;
    for (const auto &k : kolumny)
        if (k.widoczna && k.xls == 1)
            eksport.push_back(&k);
    const bool zdjecia = u.pictureToXls == 1 && u.pictureField >= 0;
    // Pictures take the first column after the exported ones.
    const lxw_col_t kolZdjec = lxw_col_t(eksport.size());
    int szerZdjec = 0;
    lxw_error e = LXW_NO_ERROR;
    for (size_t c = 0; c < eksport.size(); ++c) {
        worksheet_set_column_pixels(ws, lxw_col_t(c), lxw_col_t(c), 170, nullptr);
        QString t = eksport[c]->naglowek;
        t.replace(u'\r', u' ');
        t = t.trimmed();
        // Once a write has failed the later ones are skipped, so e keeps the first error.
        if (e == LXW_NO_ERROR)
            e = worksheet_write_string(ws, 0, lxw_col_t(c), utf8(t).constData(), naglowek);
    }
    DokladneLiczby liczby;
    const int n = ds.recordCount();
    for (int r = 0; r < n && e == LXW_NO_ERROR; ++r) {
        const auto &w = ds.row(r);
        const lxw_row_t wiersz = lxw_row_t(r + 1);
        std::optional<Obrazek> obr;
        QString plikObrazka;
        if (zdjecia) {
            const QString nazwaZdj = QString::fromStdString(w[size_t(u.pictureField)].toTrimmed());
            plikObrazka = u.pictureDir + u'/' + nazwaZdj + QStringLiteral(".jpg");
            if (!nazwaZdj.isEmpty())
                obr = obrazek(plikObrazka);
            // the row's height goes before its cells: a streamed row is closed once left
            if (obr)
                worksheet_set_row_pixels(ws, wiersz, 102, nullptr);
        }
        for (size_t c = 0; c < eksport.size() && e == LXW_NO_ERROR; ++c) {
            const int p = eksport[c]->pole;
            if (p < 0)
                continue; // no such field: the cell stays empty
            const db::Value &v = w[size_t(p)];
            // A null leaves the cell empty instead of writing 0 or an empty text.
            if (v.isNull())
                continue;
            const TFieldType typ = ds.fieldDefs()[size_t(p)].type;
            const lxw_col_t kol = lxw_col_t(c);
            if (poleCalkowite(typ)) {
                e = worksheet_write_number(ws, wiersz, kol, double(v.toInt64()), calkowita);
            } else if (poleDziesietne(typ)) {
                const Money m = v.toMoney();
                // raw() counts units of 1/kScale, so a remainder means a fraction: 12.5 is shown
                // as 12.50, while 12 is shown as 12. The format changes only the display, not the
                // stored number.
                const bool ulamek = m.raw() % Money::kScale != 0;
                std::string t = tekstLiczby(m);
                // The double is read back from the text, so the library's number and the kept
                // decimal come from the same digits.
                e = worksheet_write_number(ws, wiersz, kol, liczbaZTekstu(t), ulamek ? dwa : calkowita);
                // Added right after its cell is written, which gives the row by row, column by
                // column order that wpisz searches in.
                liczby.dodaj(wiersz, kol, std::move(t));
            } else if (typ == TFieldType::ftDate || typ == TFieldType::ftDateTime || typ == TFieldType::ftTimeStamp) {
                const db::Timestamp ts = v.toTimestamp();
                lxw_datetime dt{ts.date.year, ts.date.month, ts.date.day, ts.time.hour, ts.time.minute,
                                double(ts.time.second)};
                // A time of exactly midnight is shown as a date alone.
                const bool zCzasem = ts.time.hour || ts.time.minute || ts.time.second;
                e = worksheet_write_datetime(ws, wiersz, kol, &dt, zCzasem ? dataCzas : data);
            } else if (jestTekstowy(typ)) {
                e = worksheet_write_string(ws, wiersz, kol, utf8(QString::fromStdString(v.toTrimmed())).constData(),
                                           nullptr);
            }
            // any other kind (logical, time, memo, blob): an empty cell, and
            // the later cells keep their columns
        }
        if (obr && e == LXW_NO_ERROR) {
            // Width for a height of 100 pixels with the proportions kept. The library shrinks a
            // picture by 96/dpi, and the scales undo that: 400 x 200 at 300 dpi gives szer 200 and
            // x_scale 200 / 400 * 300 / 96 = 1.5625, and 400 * 96 / 300 * 1.5625 is 200 pixels
            // again.
            const double szer = double(obr->w) * 100.0 / obr->h;
            lxw_image_options io{};
            io.x_scale = szer / obr->w * obr->dpiX / 96.0;
            io.y_scale = 100.0 / obr->h * obr->dpiY / 96.0;
            io.object_position = LXW_OBJECT_MOVE_AND_SIZE;
            const QByteArray sc = QFile::encodeName(plikObrazka);
            e = worksheet_insert_image_opt(ws, wiersz, kolZdjec, sc.constData(), &io);
            // The widest picture so far sets the column, with two pixels to spare and a limit of
            // 250: a width of 133.33 gives 135.
            szerZdjec = std::min(std::max(szerZdjec, int(szer + 0.5) + 2), 250);
        }
    }
    // The widest picture is known only after the last row; column widths may still be set now, as
    // the library writes them out on closing.
    if (szerZdjec > 0)
        worksheet_set_column_pixels(ws, kolZdjec, kolZdjec, szerZdjec, nullptr);
    // Closed even after an error, to free the workbook; an earlier error takes precedence over the
    // one from closing.
    const lxw_error z = workbook_close(wb);
    if (e == LXW_NO_ERROR)
        e = z;
    if (e != LXW_NO_ERROR) {
        QFile::remove(tymczasowy);
        return QString::fromUtf8(lxw_strerror(e));
    }
    // The archive is complete on disk only after the close, so the decimals cannot go in sooner.
    if (const QString b = liczby.wpisz(tymczasowy); !b.isEmpty()) {
        QFile::remove(tymczasowy);
        return b;
    }
    // the workbook's library created it as the umask lets others read it
    if (!pliki::tylkoDlaWlasciciela(tymczasowy)) {
        QFile::remove(tymczasowy);
        return QStringLiteral("Nie można zapisać pliku ") + plik;
    }
    // QFile::rename refuses to replace an existing file, so the old one has to go first.
    QFile::remove(plik);
    if (!QFile::rename(tymczasowy, plik)) {
        QFile::remove(tymczasowy);
        return QStringLiteral("Nie można zapisać pliku ") + plik;
    }
    return {};
}

} // namespace vimo::grids
