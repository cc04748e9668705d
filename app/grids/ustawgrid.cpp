/*
 * Prepares database grids for display and serves their events: layout, cell painting, sorting by
 * title, moving and resizing columns, and the right-click menus. ustawgrid sets fonts, formats and
 * widths, applies the stored layout and installs the other functions as the grid's handlers.
 * Widths live in an ini file named after the station, column order and colours in one named after
 * the operator; both use a section built from the grid's Hint, which also selects the painting
 * rules. The mouse handlers put the clicked value into the single MenuGrida object before they
 * open a menu, and the menu actions read it from there later. Title clicks and column moves
 * cooperate through the ignore_title_click flag in dm().
 */
#include "ustawgrid.h"

#include "client_dataset.h"
#include "dbgrid.h"
#include "kolory_kolumn.h"
#include "pokaz_pole.h"
#include "tform_kalkulator.h"

#include <inifile.h>
#include <sciezki.h>
#include <tdm.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

using vimo::dialogi::Run_Kalkulator;

using vimo::dane::ClientDataSet;
using vimo::dane::TField;
using vimo::dane::TFieldType;
using vimo::dane::jestCalkowity;
using vimo::dane::jestDatowy;
using vimo::dane::tekstKwoty;

namespace vimo::grids {

namespace {

// Colours are 0xRRGGBB. The layout files keep red in the lowest byte instead, so a colour has to
// go through kolorDoPliku or kolorZPliku on its way out or in.
constexpr TColor kKremowy = 0xFFFBF0;
constexpr TColor kBialy = 0xFFFFFF;
constexpr TColor kZielonyUstawien = 0x008000;
constexpr TColor kNiebieski = 0x0000FF;
constexpr TColor kCzerwony = 0xFF0000;
constexpr TColor kZolty = 0xFFFF00;
constexpr TColor kBordowy = 0x800000;
constexpr TColor kBladozielony = 0xEEFFEE;
constexpr TColor kKhaki = 0xCCCC99;
constexpr TColor kCiemnoszary = 0x6B6B6B;

bool maLitere(const QString &param, QChar litera)
{
    return param.contains(litera, Qt::CaseInsensitive);
}

std::string s8(const QString &s)
{
    return s.toStdString();
}

QString sekcja(const TJvDBGrid &grid)
{
    // The Hint is a storage key as well as the painter's rule key: changing it cuts the grid off
    // from its saved widths, order and colours.
    return QStringLiteral("GRID_") + grid.Hint;
}

// The name of the dataset's field definition behind a column, as the layout
// files key it; empty when the column has no field.
QString nazwaPolaKolumny(const TColumn &c)
{
    const TField *f = c.Field();
    if (!f)
        return {};
    return QString::fromStdString(f->def().name);
}

bool zmiennoprzecinkowy(TFieldType t)
{
    return t == TFieldType::ftFloat || t == TFieldType::ftCurrency || t == TFieldType::ftBCD
        || t == TFieldType::ftFMTBcd;
}

bool tekstowyUstawien(TFieldType t)
{
    return t == TFieldType::ftString || t == TFieldType::ftFixedChar || t == TFieldType::ftWideString;
}

bool liczbowyTyp(TFieldType t)
{
    return zmiennoprzecinkowy(t) || jestCalkowity(t);
}

// Bytes a text field takes in a record buffer: one more character for the
// terminator, two bytes a character for wide strings. The connections read
// UTF8, so CHAR columns arrive as Unicode text just as VARCHAR ones do and
// count as wide; only an 8-bit string made by hand counts one byte.
int rozmiarDanych(const dane::TFieldDef &def)
{
    if (def.type == TFieldType::ftWideString || def.type == TFieldType::ftFixedChar)
        return (def.size + 1) * 2;
    return def.size + 1;
}

// Only digits and sign characters count in a mark's part, up to a second sign.
int liczbaZnaku(const QString &czesc)
{
    // A text that toInt refuses gives 0. "-5-3" stops at the second sign and yields -5, while
    // "12-3" collects "12-3", which is no integer, so it yields 0.
    QString cyfry;
    int znaki = 0;
    for (const QChar c : czesc) {
        if (c == u'+' || c == u'-') {
            if (++znaki > 1)
                break;
            cyfry += c;
        } else if (c.isDigit() && c.unicode() < 128) {
            cyfry += c;
        }
    }
    bool ok = false;
    const int v = cyfry.toInt(&ok);
    return ok ? v : 0;
}

QString dopelnij(const QString &t, int w)
{
    // Gives exactly w characters: longer titles are cut, shorter ones padded with blanks. A zero
    // or negative width leaves no title at all.
    if (w <= 0)
        return QString();
    return t.size() >= w ? t.left(w) : t.leftJustified(w, u' ');
}

TGridFont czcionka(int rozmiar, bool pogrubiona)
{
    TGridFont f;
    f.font = QFont(QStringLiteral("Arial"));
    f.font.setPointSize(rozmiar);
    f.font.setBold(pogrubiona);
    return f;
}

const db::Value &wartosc(const TJvDBGrid &grid, const char *pole)
{
    // Reads from the row being painted, which need not be the dataset's current row. The exception
    // for an absent field is caught in GridDrawColumnCell and ends the painting of that one cell.
    const db::Value *v = grid.valueAt(grid.DrawingRow(), pole);
    if (!v)
        throw dane::DataSetError(std::string("Field '") + pole + "' not found");
    return *v;
}

double liczba(const db::Value &v)
{
    // Null counts as zero, so the painter's rules treat an unfilled quantity or price like a zero
    // one.
    return v.isNull() ? 0.0 : v.toDouble();
}

bool zaczynaSieGwiazdka(const db::Value &v)
{
    return !v.isNull() && QString::fromStdString(v.toString()).startsWith(u'*');
}

// %.15g in the Polish form, whatever the C library's locale.
QString tekstLiczby(double v)
{
    char buf[64];
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 comes out as "0,3". The
    // buffer has ample room for the sign, the point and an exponent.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return QString::fromLatin1(buf, r.ptr - buf).replace(u'.', u',');
}

// The leading number of a text as Tdm reads it; whether its absolute value
// is at least 0.0001.
bool liczbaDlaKalkulatora(const QString &tekst)
{
    bool ok = false;
    const double v = Tdm::string2liczba(tekst).replace(u',', u'.').toDouble(&ok);
    return ok && std::fabs(v) >= 0.0001;
}

// Clears the calculator flag however the calculator ends.
struct FlagaKalkulatora
{
    // The constructor doesn't look at the flag, so callers must test it first; a nested instance
    // would clear the flag while the outer calculator was still running.
    FlagaKalkulatora() { dm().kalkulator_uruchomiony = true; }
    ~FlagaKalkulatora() { dm().kalkulator_uruchomiony = false; }
};

QWidget *aktywnaForma(QObject *zapasowy)
{
    // The active window comes first, then the window holding the fallback widget. With neither,
    // the result is null and the caller passes on a null parent.
    if (QWidget *w = QApplication::activeWindow())
        return w;
    if (auto *w = qobject_cast<QWidget *>(zapasowy))
        return w->window();
    return nullptr;
}

} // namespace

// ---- pieces ----

ZnakSzerokosci rozbierzNaglowek(const QString &naglowek)
{
    // Splits a title such as "Kwota{12.2}" into width 12, 2 decimals and the text "Kwota" padded
    // to 12 characters. Text after the closing brace is dropped, and "Kontrahent{5}" is cut to
    // "Kontr". Without both braces the title comes back unchanged and jest is not set.
    ZnakSzerokosci z;
    const int lewa = int(naglowek.indexOf(u'{'));
    const int prawa = int(naglowek.indexOf(u'}'));
    if (lewa < 0 || prawa < 0) {
        z.tytul = naglowek;
        return z;
    }
    z.jest = true;
    const int kropka = int(naglowek.indexOf(u'.', lewa));
    // Only a point inside the braces separates width from decimals; one further on belongs to the
    // text behind the mark.
    if (kropka > lewa && kropka < prawa) {
        z.w = liczbaZnaku(naglowek.mid(lewa + 1, kropka - lewa - 1));
        z.d = liczbaZnaku(naglowek.mid(kropka + 1, prawa - kropka - 1));
    } else {
        z.w = liczbaZnaku(naglowek.mid(lewa + 1, prawa - lewa - 1));
    }
    z.tytul = dopelnij(naglowek.left(lewa), z.w);
    return z;
}

int rozmiarCzcionki(int indeks)
{
    static const int rozmiary[] = {8, 9, 10, 12, 14, 16, 20};
    // The bound is the last index of the table above and must follow any change of its length.
    // Indexes outside it give 12 points, the same as index 3.
    if (indeks < 0 || indeks > 6)
        return 12;
    return rozmiary[indeks];
}

int wspolczynnikSzerokosci(const QFont &czcionka)
{
    // Pixels a character takes in the font the grid really draws with: a
    // fixed factor per point size held only for one platform's metrics and
    // cut dates, tax numbers and titles wherever the font runs wider.
    // Digits count because most narrow columns hold numbers and dates.
    const QFontMetrics m(czcionka);
    // The lower bound of 1 keeps a column from collapsing to nothing should a font report zero
    // advances.
    return std::max({1, m.averageCharWidth(), m.horizontalAdvance(QLatin1Char('0'))});
}

// The widest text a date, time or date-time cell shows, in the cells'
// font: counted in characters the factor leaves out the separators'
// advance, and a saving time lost its seconds.
int szerokoscDaty(const QFont &czcionka, TFieldType typ)
{
    const QString wzor = typ == TFieldType::ftDate   ? QStringLiteral("00.00.0000")
                         : typ == TFieldType::ftTime ? QStringLiteral("00:00:00")
                                                     : QStringLiteral("00.00.0000 00:00:00");
    const QFontMetrics m(czcionka);
    return m.horizontalAdvance(wzor) + m.averageCharWidth();
}

int szerokoscTytulu(const QFont &czcionka, const QString &tytul)
{
    // The title's own advance plus a character for the sort mark and the
    // header's margins, so it never loses its first or last letter.
    const QFontMetrics m(czcionka);
    return m.horizontalAdvance(tytul.trimmed()) + m.averageCharWidth();
}

QString bezpiecznaNazwa(const QString &nazwa)
{
    // Makes a station number or login usable as part of a file name: control characters and the
    // listed punctuation become underscores, so "a/b" gives "a_b". Different names can therefore
    // end up with the same file.
    QString t;
    for (const QChar c : nazwa) {
        const bool zly = c.unicode() < 32 || c.unicode() == 127 || QStringLiteral("/\\:*?\"<>|").contains(c);
        t += zly ? QChar(u'_') : c;
    }
    // Pairs of dots are replaced so the name can't climb to a parent directory; "..." becomes
    // "_.".
    while (t.contains(QStringLiteral("..")))
        t.replace(QStringLiteral(".."), QStringLiteral("_"));
    // An empty name or a lone dot still has to give a usable part, so it becomes one underscore.
    if (t.isEmpty() || t == QStringLiteral("."))
        t = QStringLiteral("_");
    return t;
}

QString plikGridowStacji()
{
    // Holds the column widths, under POLE_ keys. They belong to the station because they depend on
    // its screen and fonts, whoever is logged in.
    return plikWKataloguProgramu(QStringLiteral("grids_") + bezpiecznaNazwa(nr_stacji_tekst) + QStringLiteral(".ini"));
}

QString plikGridowOperatora()
{
    // Holds the column order under INDEX_ keys and the colours under COLOR_ keys, so both follow
    // the operator from station to station.
    return plikWKataloguProgramu(QStringLiteral("grids_") + bezpiecznaNazwa(login_operatora.trimmed())
                                 + QStringLiteral(".ini"));
}

TColor obnizKolor(TColor kolor)
{
    // Channels below one step stay at 0 instead of borrowing from their neighbour.
    TColor wynik = 0;
    for (int przes : {0, 8, 16}) {
        const int k = int((kolor >> przes) & 0xFF);
        // Takes 34 from each channel separately: 0xCCCC99 becomes 0xAAAA77, since 204 - 34 = 170
        // and 153 - 34 = 119.
        wynik |= TColor(std::max(0, k - 34)) << przes;
    }
    return wynik;
}

int kolorDoPliku(TColor kolor)
{
    const int r = int((kolor >> 16) & 0xFF), g = int((kolor >> 8) & 0xFF), b = int(kolor & 0xFF);
    // Red goes into the lowest byte, so 0xFF0000 is written as 255. The result is never negative
    // for a 24-bit colour, which leaves -1 free to mean "no colour saved" when ustawgrid reads the
    // file.
    return r + 256 * g + 65536 * b;
}

TColor kolorZPliku(int wartosc)
{
    const TColor v = TColor(wartosc);
    // Undoes kolorDoPliku: 255 gives 0xFF0000 again. Bits above the lowest 24 are ignored.
    const TColor r = v & 0xFF, g = (v >> 8) & 0xFF, b = (v >> 16) & 0xFF;
    return (r << 16) | (g << 8) | b;
}

// ---- preparing a grid ----

void ustawgrid(TJvDBGrid &grid, const aos &nagl, const QString &param)
{
    const bool I = maLitere(param, u'I');
    const bool M = maLitere(param, u'M');
    const bool C = maLitere(param, u'C');
    // GridMouseDown offers the colour item only when Tag % 10 is 1, so a grid prepared with C
    // doesn't get it.
    grid.Tag = C ? 0 : 1;

    const int rozmiar = rozmiarCzcionki(konf.grid_font);
    const QSize ekran = TJvDBGrid::screenSize();
    // No column may take more than 67% of the screen width: 1286 pixels on a screen of 1920.
    const int maks = int(std::trunc(ekran.width() * 0.67));
    const TGridFont pismo = czcionka(rozmiar, konf.grid_bold);
    TGridFont tytul = czcionka(rozmiar, I);
    tytul.font.setItalic(M);
    tytul.color = I ? kZielonyUstawien : kNiebieski;
    const int f = wspolczynnikSzerokosci(pismo.font);
    const int n = grid.Columns.Count();

    // Widths saved for this station; an unreadable file counts as none saved.
    std::vector<int> zapisane(size_t(n), 0);
    try {
        const IniFile ini(plikGridowStacji().toStdString());
        const std::string sek = s8(sekcja(grid));
        for (int j = 0; j < n; ++j) {
            const QString pole = nazwaPolaKolumny(grid.Columns[j]);
            // Index j refers to the column order at this point. The widths are used in the next
            // loop, before the columns are moved; moving them earlier would give widths to the
            // wrong columns.
            if (!pole.isEmpty())
                zapisane[size_t(j)] = ini.readInteger(sek, s8(QStringLiteral("POLE_") + pole), 0);
        }
    } catch (const std::exception &) {
        std::fill(zapisane.begin(), zapisane.end(), 0);
    }

    grid.setOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs
                    | dgAlwaysShowSelection | dgConfirmDelete | dgCancelOnExit | dgTitleClick | dgTitleHotTrack);
    grid.setFont(pismo);
    grid.setTitleFont(czcionka(rozmiar, konf.grid_bold));
    grid.setColor(kKremowy);
    grid.MaxColumnWidth = 0;

    // Each column goes through the same steps: find its title, choose format and width in
    // characters, turn that into pixels, then let a saved width override the result.
    for (int j = 0; j < n; ++j) {
        TColumn &c = grid.Columns[j];
        c.Color = kKremowy;
        const TField *pole = c.Field();
        int k = -1;
        // The first entry of nagl for a field wins; later duplicates are ignored. k stays -1 when
        // the field isn't listed.
        for (size_t i = 0; i < nagl.size(); ++i)
            if (nagl[i].first.compare(c.FieldName, Qt::CaseInsensitive) == 0) {
                k = int(i);
                break;
            }
        QString naglowek = k >= 0 ? nagl[size_t(k)].second : QString();
        // A negative w means that no usable width was given and makes the type's default apply. A
        // mark with a negative number, such as "{-5}", ends up on the same path.
        int w = -1;
        int d = 0;
        if (k >= 0 && naglowek.contains(u'{') && naglowek.contains(u'}')) {
            const ZnakSzerokosci z = rozbierzNaglowek(naglowek);
            w = z.w;
            d = z.d;
            naglowek = z.tytul;
        }
        const TFieldType typ = pole ? pole->dataType() : TFieldType::ftUnknown;
        int szer;
        if (zmiennoprzecinkowy(typ)) {
            // A mark "{12.2}" gives the format "###,###,##0.00". Without decimals, marked or not,
            // the amount is shown as a whole number.
            c.DisplayFormat = d > 0 ? QStringLiteral("###,###,##0.") + QString(d, u'0') : QStringLiteral("# ##0");
            szer = w >= 0 ? w : 14;
        } else if (jestCalkowity(typ)) {
            c.DisplayFormat = QStringLiteral("#0");
            szer = w >= 0 ? w : 8;
        } else if (jestDatowy(typ)) {
            szer = w >= 0 ? w : 15;
        } else if (tekstowyUstawien(typ)) {
            // The default narrows long texts sharply: a wide string of 100 characters takes 202
            // bytes, and (202 - 2) / 8 + 4 = 29 characters. An 8-bit string of 100 gets 99 / 8 + 4
            // = 16.
            szer = w >= 0 ? w : (rozmiarDanych(pole->def()) - 2) / 8 + 4;
        } else {
            szer = 40;
        }
        c.DisplayWidth = szer;

        // A field that nagl doesn't list stays visible with its own caption; one listed with an
        // empty title is hidden. The test uses the text from nagl, because a mark of width 0 also
        // empties naglowek without meaning that the column should be hidden.
        if (k < 0) {
            c.Width = std::max(f * szer, szerokoscTytulu(tytul.font, c.Title.Caption)) + 10;
        } else if (nagl[size_t(k)].second.isEmpty()) {
            c.Visible = false;
        } else {
            // An unmarked title ends with one blank; a marked one is padded already.
            if (!naglowek.endsWith(u' '))
                naglowek += u' ';
            c.Title.Caption = naglowek;
            // With 8 pixels a character and 14 characters the column gets 8 * 14 + 10 = 122
            // pixels, or more if the title needs it.
            c.Width = std::max(f * szer, szerokoscTytulu(tytul.font, naglowek)) + 10;
        }
        // Only the default width is widened here; a width given in the mark is respected even if
        // it cuts the date.
        if (jestDatowy(typ) && w < 0)
            c.Width = std::max(c.Width, szerokoscDaty(pismo.font, typ) + 10);
        c.Alignment = liczbowyTyp(typ) ? TAlignment::taRightJustify : TAlignment::taLeftJustify;
        c.Title.Alignment = c.Alignment;
        // A saved width beats the computed one, but zero or less counts as not saved. The screen
        // limit comes last so that it also holds for widths saved on a larger screen.
        if (zapisane[size_t(j)] > 0)
            c.Width = zapisane[size_t(j)];
        if (c.Width > maks)
            c.Width = maks;
    }

    // Order and colours of this operator, only from a file that exists.
    const QString plikOperatora = plikGridowOperatora();
    // The order matters only with M and the colours only without C, so with C alone the file isn't
    // opened.
    if ((M || !C) && QFileInfo::exists(plikOperatora)) {
        std::vector<std::pair<QString, int>> kolejnosc;
        try {
            const IniFile ini(plikOperatora.toStdString());
            const std::string sek = s8(sekcja(grid));
            for (int j = 0; j < n; ++j) {
                TColumn &c = grid.Columns[j];
                const QString pole = nazwaPolaKolumny(c);
                if (pole.isEmpty())
                    continue;
                if (M) {
                    // -1 stands for a column without a saved position; it takes no part in the
                    // sorting below.
                    const int poz = ini.readInteger(sek, s8(QStringLiteral("INDEX_") + pole), -1);
                    if (poz >= 0)
                        kolejnosc.emplace_back(pole, poz);
                }
                if (!C) {
                    const int kolor = ini.readInteger(sek, s8(QStringLiteral("COLOR_") + pole), -1);
                    if (kolor >= 0)
                        c.Color = kolorZPliku(kolor);
                }
            }
        } catch (const std::exception &) {
            // A half-read order is thrown away rather than applied. Colours set before the failure
            // stay.
            kolejnosc.clear();
        }
        // The sort is stable, so columns with equal saved positions keep their present order
        // relative to each other.
        std::stable_sort(kolejnosc.begin(), kolejnosc.end(),
                         [](const auto &a, const auto &b) { return a.second < b.second; });
        // The target is the rank in the sorted list, not the saved number: positions 0, 2 and 5
        // become 0, 1 and 2. With columns A B C D and saved C=0, A=1 the result is C A B D, so
        // columns without a position follow the others. Each move shifts indexes, which is why the
        // column is searched for again every time.
        for (size_t r = 0; r < kolejnosc.size(); ++r) {
            for (int j = 0; j < grid.Columns.Count(); ++j) {
                if (nazwaPolaKolumny(grid.Columns[j]) == kolejnosc[r].first) {
                    grid.Columns.Move(j, int(r));
                    break;
                }
            }
        }
    }

    grid.OnDrawColumnCell = GridDrawColumnCell;
    grid.OnColumnResized = GridColumnResized;
    if (I) {
        grid.OnTitleClick = GridTitleClick;
        // A flag left over from a column move, perhaps in another grid, would swallow the first
        // title click here.
        dm().ignore_title_click = false;
    } else {
        grid.OnTitleClick = nullptr;
    }
    // A handler is set in both cases: without M the user can still drag a column, but
    // GridColumnMovedBack returns it to its place.
    grid.OnColumnMoved = M ? GridColumnMoved : GridColumnMovedBack;
    for (int j = 0; j < grid.Columns.Count(); ++j)
        grid.Columns[j].Title.Font = tytul;

    grid.Columns.changed();
    // Columns may have been hidden or moved above, so the cursor could stand on an invisible one.
    gridkursor(grid, true);
    grid.OnMouseDown = GridMouseDown;
    grid.setReadOnly(true);
}

// ---- column helpers ----

QString grid_kol_n(TJvDBGrid &grid, const QString &nazwa, const QString &naglowek)
{
    // Changes the title and format of the first column with this field name and returns the old
    // caption, so a caller can put it back. An unknown field changes nothing and gives a null
    // string. Unlike ustawgrid it assigns only DisplayWidth, not the pixel Width.
    const QString szukana = nazwa.toUpper();
    for (int j = 0; j < grid.Columns.Count(); ++j) {
        TColumn &c = grid.Columns[j];
        if (c.FieldName.toUpper() != szukana)
            continue;
        const QString poprzedni = c.Title.Caption;
        QString tytul = naglowek;
        int w = -1;
        // Without a mark amounts get two decimals here, whereas ustawgrid shows them whole.
        int d = 2;
        if (naglowek.contains(u'{') && naglowek.contains(u'}')) {
            const ZnakSzerokosci z = rozbierzNaglowek(naglowek);
            w = z.w;
            d = z.d;
            tytul = z.tytul;
        }
        c.Title.Caption = tytul;
        const TField *pole = c.Field();
        const TFieldType typ = pole ? pole->dataType() : TFieldType::ftUnknown;
        if (zmiennoprzecinkowy(typ)) {
            // grouped by thousands however many, as ustawgrid's amounts are
            // ("# ##0.00" held its one blank: 8 024 690 700,00 showed as
            // "8024690 700,00")
            c.DisplayFormat = QStringLiteral("###,###,##0.") + QString(d, u'0');
            c.DisplayWidth = w >= 0 ? w : 14;
        } else if (jestCalkowity(typ)) {
            c.DisplayFormat = QStringLiteral("#0");
            c.DisplayWidth = w >= 0 ? w : 8;
        } else if (jestDatowy(typ)) {
            c.DisplayWidth = w >= 0 ? w : 10;
        } else if (tekstowyUstawien(typ)) {
            c.DisplayWidth = w >= 0 ? w : 40;
        } else {
            c.DisplayWidth = 40;
        }
        grid.Columns.changed();
        return poprzedni;
    }
    return {};
}

void grid_kol_v(TJvDBGrid &grid, const QString &nazwa, bool widac)
{
    // An unknown field name is passed over silently, and the overload that asks for visibility
    // answers false for it.
    if (TColumn *c = grid.Columns.findByField(nazwa)) {
        c->Visible = widac;
        grid.Columns.changed();
    }
}

bool grid_kol_v(TJvDBGrid &grid, const QString &nazwa)
{
    const TColumn *c = grid.Columns.findByField(nazwa);
    return c && c->Visible;
}

void gridkursor(TJvDBGrid &grid, bool w_lewo)
{
    const int n = grid.Columns.Count();
    if (n == 0)
        return;
    // Col() counts from 1 and Columns from 0, hence the subtraction. The bounds check makes a
    // position outside the columns count as not hidden.
    auto ukryta = [&] {
        const int i = grid.Col() - 1;
        return i >= 0 && i < n && !grid.Columns[i].Visible;
    };
    auto wLewo = [&] {
        while (grid.Col() > 1 && ukryta())
            grid.setCol(grid.Col() - 1);
    };
    auto wPrawo = [&] {
        while (grid.Col() < n && ukryta())
            grid.setCol(grid.Col() + 1);
    };
    // The second pass matters only when the first reached the edge without finding a visible
    // column. With columns 1 and 2 hidden and the cursor on 2, the left pass stops at 1 and the
    // right pass goes on to 3. On a visible column neither moves; if all are hidden, the cursor
    // ends at the edge of the second direction.
    if (w_lewo) {
        wLewo();
        wPrawo();
    } else {
        wPrawo();
        wLewo();
    }
}

void zapisz_szerkol_byname(TJvDBGrid &grid, int kol, int szer)
{
    // A column without a field has no key in the file, so its width can't be stored; like a wrong
    // index, it is ignored. The width is saved uncapped, and ustawgrid applies the screen limit
    // when reading it.
    if (kol < 0 || kol >= grid.Columns.Count())
        return;
    const QString pole = nazwaPolaKolumny(grid.Columns[kol]);
    if (pole.isEmpty())
        return;
    try {
        IniFile ini(plikGridowStacji().toStdString());
        // A width that cannot be written stays on screen until the list is prepared again.
        (void)ini.writeInteger(s8(sekcja(grid)), s8(QStringLiteral("POLE_") + pole), szer);
    } catch (const std::exception &) {
    }
}

// ---- the cell painter ----

void GridDrawColumnCell(TJvDBGrid &grid, const QRect &Rect, int DataCol, TColumn &Column, TGridDrawState State)
{
    // The rules run in order and several may redraw the same cell, each painting over the one
    // before. Font and brush settings stay on the canvas between them, so a later redraw keeps,
    // for instance, the sign colour of rule 1. Text cells that meet no rule and aren't in the
    // current row get no drawing here.
    TCanvas &cv = *grid.Canvas();
    const QString &klucz = grid.Hint;
    const bool wybrana = State.gdSelected;
    const ClientDataSet *ds = grid.DataSet();
    // The test for a non-negative row keeps a dataset standing at a negative position from
    // matching.
    const bool biezacyWiersz = ds && grid.DrawingRow() >= 0 && grid.DrawingRow() == ds->position();
    auto rysuj = [&] { grid.DefaultDrawColumnCell(Rect, DataCol, Column, State); };
    try {
        const TField *pole = Column.Field();
        if (!pole)
            return;
        const TFieldType typ = pole->dataType();
        const QString nazwa = QString::fromStdString(pole->def().name).toUpper();
        const db::Value &v = wartosc(grid, pole->def().name.c_str());
        const bool liczbowa = liczbowyTyp(typ);
        const bool tekstowa = tekstowyUstawien(typ);

        // 1. Sign colours; a zero is left blank unless the setting shows it.
        if (liczbowa && !v.isNull()) {
            const double x = v.toDouble();
            // Values nearer to zero than 0.00001 count as zero, so rounding leftovers such as
            // 0.000004 don't show as coloured amounts.
            if (std::fabs(x) < 0.00001) {
                if (wybrana) {
                    cv.Font.color = kBialy;
                } else if (konf.grid_zera) {
                    cv.Font.color = kZielonyUstawien;
                } else {
                    // This branch returns before rules 6 and 7, so it has to work out the
                    // register's green background and the darker current row for itself.
                    TColor tlo = Column.Color;
                    if (klucz.startsWith(QLatin1String("REJS")) && liczba(wartosc(grid, "FP")) > 0)
                        tlo = kBladozielony;
                    if (biezacyWiersz)
                        tlo = obnizKolor(tlo);
                    cv.BrushColor = tlo;
                    cv.FillRect(Rect);
                    return;
                }
            } else if (x >= 0.00001) {
                cv.Font.color = wybrana ? kBialy : kNiebieski;
            } else {
                cv.Font.color = wybrana ? kZolty : kCzerwony;
            }
            rysuj();
        }

        // 2. Duplicate marks of the book and the VAT registers.
        if (klucz == QLatin1String("KPR") || klucz == QLatin1String("KPR_an") || klucz.startsWith(QLatin1String("REJ"))) {
            if ((tekstowa || liczbowa) && !v.isNull()) {
                struct Znacznik { const char *kolumna; const char *pole; };
                static const Znacznik znaczniki[] = {
                    {"DOWOD", "ZD_NR"}, {"RAZEM_PRZ", "ZD_PR"}, {"K_RAZEM", "ZD_KO"}, {"ZAKUP", "ZD_ZA"},
                };
                // The column name is tested first, so a flag field is required only when its own
                // column is painted. The names in the table differ, so at most one row matches and
                // no break is needed.
                for (const auto &z : znaczniki)
                    if (nazwa == QLatin1String(z.kolumna) && zaczynaSieGwiazdka(wartosc(grid, z.pole)))
                        cv.BrushColor = wybrana ? kCiemnoszary : kKhaki;
                rysuj();
            }
        }

        // 3. Invoice lines without quantity or gross price are struck out.
        if (klucz == QLatin1String("FVTR") && (tekstowa || liczbowa) && !v.isNull()) {
            // A zero or null quantity strikes out the whole line. A zero CB strikes out the other
            // columns but leaves NAZWA and SYMBOL readable.
            bool skreslic = liczba(wartosc(grid, "ILOSC")) == 0;
            if (!skreslic && nazwa != QLatin1String("NAZWA") && nazwa != QLatin1String("SYMBOL"))
                skreslic = liczba(wartosc(grid, "CB")) == 0;
            if (skreslic) {
                const QFont baza = cv.Font.font;
                QFont fnt = baza;
                fnt.setBold(false);
                fnt.setItalic(false);
                fnt.setUnderline(false);
                fnt.setStrikeOut(true);
                // The canvas font isn't put back, so the redraw of the current row in rule 7 keeps
                // the line through the text.
                cv.Font.font = fnt;
            }
            rysuj();
        }

        // 4. Import review: the register rate's colour, skipped and fiscal rows.
        if (klucz.startsWith(QLatin1String("IMP")) && tekstowa && !v.isNull()) {
            if (nazwa.contains(QLatin1String("VAT_QX"))) {
                const QString t = QString::fromStdString(v.toString());
                struct Kolor { const char *znak; TColor kolor; };
                static const Kolor kolory[] = {
                    {"-TP", 0xAA8899}, {"-Z", 0x558866}, {"-S", 0xCC9966}, {"-X", 0xFFFF80},
                };
                TColor tlo = 0xDD6699;
                // The order of the table decides when a text holds several marks: the first entry
                // found wins. A text with none keeps the colour set above.
                for (const auto &k : kolory)
                    if (t.contains(QLatin1String(k.znak), Qt::CaseInsensitive)) {
                        tlo = k.kolor;
                        break;
                    }
                cv.BrushColor = wybrana ? kCiemnoszary : tlo;
            } else if (nazwa == QLatin1String("DOKUMENT")) {
                // Both attributes are set from the comparison, true or false, so a mark from an
                // earlier cell can't linger on this one.
                cv.Font.font.setStrikeOut(QString::fromStdString(wartosc(grid, "IGNORUJ").toString()) == QLatin1String("X"));
                cv.Font.font.setUnderline(QString::fromStdString(wartosc(grid, "FISK").toString()) == QLatin1String("$"));
            }
            rysuj();
        }

        // 5. The previous values of a VAT-UE correction.
        if (klucz.startsWith(QLatin1String("VUE")) && nazwa.contains(QLatin1String("_BYLO"))) {
            // An empty or zero previous value becomes a plain filled cell, even when selected;
            // this covers a zero that rule 1 may already have drawn. The return skips rule 7, so
            // the darker current row is handled here.
            if (liczbowa && (v.isNull() || std::fabs(v.toDouble()) < 0.00001)) {
                cv.BrushColor = biezacyWiersz ? obnizKolor(kKhaki) : kKhaki;
                cv.FillRect(Rect);
                return;
            }
            cv.BrushColor = wybrana ? kCiemnoszary : kKhaki;
            rysuj();
        }

        // 6. Sales register: rows of a fiscal printer and duplicate numbers.
        if (klucz.startsWith(QLatin1String("REJS"))) {
            if (liczba(wartosc(grid, "FP")) > 0)
                cv.BrushColor = wybrana ? kCiemnoszary : kBladozielony;
            // Tested after the fiscal printer's colour so that the duplicate mark wins when both
            // apply.
            if (nazwa == QLatin1String("DOWOD") && zaczynaSieGwiazdka(wartosc(grid, "ZD_NR")))
                cv.BrushColor = wybrana ? kCiemnoszary : kKhaki;
            rysuj();
        }

        // 7. The current row is a step darker.
        if (biezacyWiersz) {
            // Darkens whatever background the rules above left, so a khaki mark stays recognisable
            // as 0xAAAA77 in the current row.
            cv.BrushColor = wybrana ? kCiemnoszary : obnizKolor(cv.BrushColor);
            rysuj();
        }
    } catch (const std::exception &) {
        // A field a rule needs is missing: the cell keeps what was painted so far.
    }
}

// ---- title click, move, resize ----

void GridTitleClick(TJvDBGrid &grid, TColumn &Column)
{
    Tdm &d = dm();
    // GridColumnMoved sets this flag so that the click which ends a drag doesn't sort as well. It
    // is cleared at once, so only one click is lost.
    if (d.ignore_title_click) {
        d.ignore_title_click = false;
        return;
    }
    ClientDataSet *ds = grid.DataSet();
    if (!ds || !ds->active())
        return;
    std::string klucz;
    // The first ID or ID_DOK field in definition order serves two ends: it settles the order of
    // equal values in the index, and it finds the current record again after sorting.
    for (const dane::TFieldDef &def : ds->fieldDefs()) {
        const QString n = QString::fromStdString(def.name);
        if (n.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0
            || n.compare(QLatin1String("ID_DOK"), Qt::CaseInsensitive) == 0) {
            klucz = def.name;
            break;
        }
    }
    QString nazwa = QStringLiteral("index_") + Column.FieldName;
    // A click on the column already sorted upwards adds "_DESC" and turns the order round. After
    // that the index name no longer equals the plain one, so a third click sorts upwards again.
    const bool malejaco = nazwa.compare(QString::fromStdString(ds->indexName()), Qt::CaseInsensitive) == 0;
    if (malejaco)
        nazwa += QStringLiteral("_DESC");

    // The key has to be read before the index changes, while the dataset still stands on the
    // user's record. It stays unset without a key field, a record or a key value, and then no
    // locate is done.
    std::optional<int64_t> wartoscKlucza;
    if (!klucz.empty() && !ds->isEmpty()) {
        const TField &f = ds->fieldByName(klucz);
        if (!f.isNull())
            wartoscKlucza = f.asLargeInt();
    }

    // The active index is released before the definitions are cleared, so none is removed while in
    // use. Clearing them also lets the same name be added again on later clicks.
    ds->setIndexName(std::string());
    ds->clearIndexDefs();
    dane::TIndexDef ix;
    ix.name = nazwa.toStdString();
    ix.fields = Column.FieldName.trimmed().toStdString();
    // For a column KWOTA and the key ID the index fields are "KWOTA;ID".
    if (!klucz.empty())
        ix.fields += ";" + klucz;
    ix.descending = malejaco;
    ix.caseInsensitive = true;
    ds->addIndex(ix);
    ds->setIndexName(ix.name);
    if (wartoscKlucza)
        ds->locate(klucz, {db::Value(*wartoscKlucza)});

    for (int j = 0; j < grid.Columns.Count(); ++j) {
        TColumn &c = grid.Columns[j];
        QFont f = c.Title.Font.font;
        f.setItalic(false);
        f.setUnderline(false);
        f.setStrikeOut(false);
        // Comparing addresses picks out the clicked column itself, even if another shows the same
        // field. The other titles are reset, which removes the mark of the previous sort.
        f.setBold(&c == &Column);
        c.Title.Font.font = f;
        c.Title.Font.color = &c == &Column ? kBordowy : kZielonyUstawien;
    }
    grid.Columns.changed();
    grid.setSelectedIndex(Column.Index());
}

void GridColumnMoved(TJvDBGrid &grid, int FromIndex, int ToIndex)
{
    Q_UNUSED(FromIndex);
    Q_UNUSED(ToIndex);
    // Set before the file is touched, so the click that follows is ignored even when saving fails.
    dm().ignore_title_click = true;
    try {
        IniFile ini(plikGridowOperatora().toStdString());
        const std::string sek = s8(sekcja(grid));
        // One move shifts the indexes of the columns in between, so the positions of all columns
        // with a field are written again, not just that of the moved one.
        for (int j = 0; j < grid.Columns.Count(); ++j) {
            const QString pole = nazwaPolaKolumny(grid.Columns[j]);
            if (pole.isEmpty())
                continue;
            // The order stays on screen even when the file cannot take it.
            if (!ini.writeInteger(sek, s8(QStringLiteral("INDEX_") + pole), j))
                break;
        }
    } catch (const std::exception &) {
    }
}

void GridColumnMovedBack(TJvDBGrid &grid, int FromIndex, int ToIndex)
{
    // The arguments are swapped on purpose: a column dragged from 2 to 5 is moved from 5 to 2.
    grid.Columns.Move(ToIndex, FromIndex);
}

void GridColumnResized(TJvDBGrid &grid, int ACol, int NewWidth)
{
    zapisz_szerkol_byname(grid, ACol, NewWidth);
}

// ---- right clicks ----

void GridMouseDown(TJvDBGrid &grid, Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y)
{
    if (Button != Qt::RightButton)
        return;
    MenuGrida &m = MenuGrida::instance();
    QString tekst;
    double wartoscLiczby = 0;
    bool liczbowa = false;
    // The value comes from the selected column and the dataset's current row, not from the point
    // clicked; X and Y only place the menu.
    const int kol = grid.SelectedIndex();
    const TColumn *c = kol >= 0 && kol < grid.Columns.Count() ? &grid.Columns[kol] : nullptr;
    const TField *pole = c ? c->Field() : nullptr;
    const ClientDataSet *ds = grid.DataSet();
    const db::Value *v = (pole && ds) ? grid.valueAt(ds->position(), pole->def().name) : nullptr;
    if (pole) {
        const TFieldType typ = pole->dataType();
        liczbowa = liczbowyTyp(typ);
        try {
            if (v && !v->isNull()) {
                if (tekstowyUstawien(typ)) {
                    tekst = QString::fromStdString(v->toString()).trimmed();
                } else if (jestCalkowity(typ)) {
                    wartoscLiczby = double(v->toInt64());
                    tekst = QString::number(v->toInt64());
                } else if (typ == TFieldType::ftFloat) {
                    wartoscLiczby = v->toDouble();
                    tekst = tekstLiczby(wartoscLiczby);
                } else if (zmiennoprzecinkowy(typ)) {
                    // Exact amounts keep all their digits in the text.
                    const Money kwota = v->toMoney();
                    // The calculator gets a double, while the text to copy is made from the exact
                    // amount.
                    wartoscLiczby = kwota.toDouble();
                    tekst = tekstKwoty(kwota);
                } else if (typ == TFieldType::ftDate || typ == TFieldType::ftDateTime
                           || typ == TFieldType::ftTimeStamp) {
                    // Date-time values lose their time here; day 5 of month 3 starts the text with
                    // "05.03.". A plain time field matches no branch and leaves the text empty.
                    const db::Date dt = v->holds<db::Timestamp>() ? v->toTimestamp().date : v->toDate();
                    tekst = QStringLiteral("%1.%2.%3")
                                .arg(dt.day, 2, 10, QChar(u'0'))
                                .arg(dt.month, 2, 10, QChar(u'0'))
                                .arg(dt.year, 4, 10, QChar(u'0'));
                }
            }
        } catch (const std::exception &) {
            // Both are reset, so a failed conversion can't leave a number without its text.
            tekst.clear();
            wartoscLiczby = 0;
        }
    }
    m.Kopiujwartosc->setEnabled(true);
    // Depends on the column's type, not on a value: a null amount still opens the calculator, with
    // 0.
    m.Kalkulator->setEnabled(liczbowa);
    m.PokazPole->setEnabled(!tekst.isEmpty());
    // Matches the Tag set by ustawgrid: 1 without the letter C, 0 with it.
    m.Ustawkolorkolumny1->setEnabled(grid.Tag % 10 == 1);
    m.popup_grid_value.ciag = tekst;
    m.popup_grid_value.liczba = wartoscLiczby;
    m.popup_grid_value.CDS = nullptr;
    m.popup_grid_value.grid = &grid;
    m.popupCDS = grid.DataSet();
    // The menu opens 6 pixels up and left of the click, so the pointer already lies over it.
    m.pokaz(m.PopupMenu_grida, grid.viewport()->mapToGlobal(QPoint(X - 6, Y - 6)));
}

void gridtextMouseDown(QTableWidget &grid, Qt::MouseButton Button, QPoint pos, int fixedCols, int fixedRows)
{
    if (Button != Qt::RightButton)
        return;
    int kol = -1;
    // Hidden columns are skipped, and the search ends at the first hit. The right edge counts as
    // inside, so a pixel shared by two columns goes to the one with the lower index; rows work the
    // same way.
    for (int c = 0; c < grid.columnCount() && kol < 0; ++c) {
        if (grid.isColumnHidden(c))
            continue;
        const int x0 = grid.columnViewportPosition(c);
        if (pos.x() >= x0 && pos.x() <= x0 + grid.columnWidth(c))
            kol = c;
    }
    int wiersz = -1;
    for (int r = 0; r < grid.rowCount() && wiersz < 0; ++r) {
        if (grid.isRowHidden(r))
            continue;
        const int y0 = grid.rowViewportPosition(r);
        if (pos.y() >= y0 && pos.y() <= y0 + grid.rowHeight(r))
            wiersz = r;
    }
    if (kol < 0 || wiersz < 0)
        return;
    MenuGrida &m = MenuGrida::instance();
    const QTableWidgetItem *it = grid.item(wiersz, kol);
    // A cell without an item counts as empty text, which also hides the calculator entry.
    MenuGrida::instance().popup_string_value = it ? it->text().trimmed() : QString();
    m.MenuItem2->setVisible(liczbaDlaKalkulatora(MenuGrida::instance().popup_string_value));
    m.pokaz(m.PopupMenu_sg, grid.viewport()->mapToGlobal(pos));
    // Fixed cells can be copied from but don't become current. popup() returns at once, so the
    // selection moves while the menu is already open.
    if (kol >= fixedCols && wiersz >= fixedRows)
        grid.setCurrentCell(wiersz, kol);
}

void Label_MouseDown(QLabel &label, Qt::MouseButton Button, QPoint pos)
{
    if (Button != Qt::RightButton)
        return;
    MenuGrida &m = MenuGrida::instance();
    // Labels and text grids share this one string; the latest right click replaces the value for
    // both menus.
    MenuGrida::instance().popup_string_value = label.text().trimmed();
    m.Kalkulator1->setVisible(liczbaDlaKalkulatora(MenuGrida::instance().popup_string_value));
    m.pokaz(m.PopupMenu_stringa, label.mapToGlobal(pos));
}

// ---- menus ----

MenuGrida &MenuGrida::instance()
{
    // The object is never deleted here, so its menus aren't destroyed among the statics after
    // QApplication has gone. As the constructor creates widgets, the first call must come after
    // QApplication exists.
    static MenuGrida *m = new MenuGrida;
    return *m;
}

MenuGrida::MenuGrida()
{
    PopupMenu_grida = new QMenu;
    Kopiujwartosc = PopupMenu_grida->addAction(QStringLiteral("     Kopiuj zawartość pola"));
    Kalkulator = PopupMenu_grida->addAction(QStringLiteral("               Kalkulator"));
    PokazPole = PopupMenu_grida->addAction(QStringLiteral("     Wyświetl zawartość pola"));
    Ustawkolorkolumny1 = PopupMenu_grida->addAction(QStringLiteral("        Ustaw kolor kolumny"));
    // The actions run after the mouse handler has returned, so they take no arguments and read the
    // popup_ members filled before pokaz.
    connect(Kopiujwartosc, &QAction::triggered, this, [this] { KopiujwaroscClick(); });
    connect(Kalkulator, &QAction::triggered, this, [this] { KalkulatorClick(); });
    connect(PokazPole, &QAction::triggered, this, [this] { PokazPoleClick(); });
    connect(Ustawkolorkolumny1, &QAction::triggered, this, [] { Ustawkolorkolumny1Click(); });

    PopupMenu_stringa = new QMenu;
    Kopiuj1 = PopupMenu_stringa->addAction(QStringLiteral("  Kopiuj tekst"));
    Kalkulator1 = PopupMenu_stringa->addAction(QStringLiteral("    Kalkulator"));
    connect(Kopiuj1, &QAction::triggered, this, [this] { KopiujStringClick(); });
    connect(Kalkulator1, &QAction::triggered, this, [this] { KalkulatorStringClick(); });

    PopupMenu_sg = new QMenu;
    MenuItem1 = PopupMenu_sg->addAction(QStringLiteral("  Kopiuj zawartość pola"));
    MenuItem2 = PopupMenu_sg->addAction(QStringLiteral("          Kalkulator"));
    Wywietlzawarto1 = PopupMenu_sg->addAction(QStringLiteral("  Wyświetl zawartość"));
    connect(MenuItem1, &QAction::triggered, this, [this] { Menu_sg_kopiuj(); });
    connect(MenuItem2, &QAction::triggered, this, [this] { Menu_sg_kalkul(); });
    connect(Wywietlzawarto1, &QAction::triggered, this, [this] { Menu_sg_show(); });
}

void MenuGrida::pokaz(QMenu *menu, QPoint global)
{
    // The position is recorded even when otwieraj is false and no menu appears.
    ostatniePolozenie = global;
    if (otwieraj)
        menu->popup(global);
}

void MenuGrida::KopiujwaroscClick()
{
    // The item is enabled for empty fields too; choosing it then puts an empty text on the
    // clipboard.
    QApplication::clipboard()->setText(MenuGrida::instance().popup_grid_value.ciag);
}

void MenuGrida::KopiujStringClick()
{
    QApplication::clipboard()->setText(MenuGrida::instance().popup_string_value);
}

void MenuGrida::KalkulatorClick()
{
    Tdm &d = dm();
    // Allows one calculator at a time. The test must stand before the flag object is made, because
    // that object clears the flag when it ends.
    if (d.kalkulator_uruchomiony)
        return;
    FlagaKalkulatora flaga;
    Run_Kalkulator(aktywnaForma(MenuGrida::instance().popup_grid_value.grid), MenuGrida::instance().popup_grid_value.liczba.toDouble());
}

void MenuGrida::KalkulatorStringClick()
{
    Tdm &d = dm();
    if (d.kalkulator_uruchomiony)
        return;
    FlagaKalkulatora flaga;
    // Passes the text itself and 0 as the number, unlike KalkulatorClick, which hands over a
    // converted value.
    Run_Kalkulator(aktywnaForma(nullptr), 0, MenuGrida::instance().popup_string_value);
}

void MenuGrida::PokazPoleClick()
{
    pokaz_pole(qobject_cast<QWidget *>(MenuGrida::instance().popup_grid_value.grid), MenuGrida::instance().popup_grid_value.ciag);
}

void MenuGrida::Menu_sg_kopiuj()
{
    KopiujStringClick();
}

void MenuGrida::Menu_sg_kalkul()
{
    KalkulatorStringClick();
}

void MenuGrida::Menu_sg_show()
{
    // A text grid isn't remembered with the value as a database grid is, so the widget that has
    // the focus is passed instead; it may be null.
    pokaz_pole(QApplication::focusWidget(), MenuGrida::instance().popup_string_value);
}

} // namespace vimo::grids
