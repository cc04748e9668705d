/*
 * Turns lines of text with embedded control codes into drawing on a page surface, tracking pen
 * position, line height and page count. druk_start opens the surface, measures the page and sets
 * the fonts; druk_stop ends the job and releases it. In between, drukln feeds druk, which draws
 * text at the pen or obeys a code starting with ESC, and full pages go out through wyrzucStrone.
 * The pitch font in m_curfont and the canvas font in m_plotno take turns on the surface, and
 * m_naPlotnie tells which is on. Positions are kept in kDpi dots and converted to points when
 * drawn.
 */
#include "moje_drukowanie.h"

#include <wynik.h>
#include <client_dataset.h>
#include <tdm.h>
#include <tform_info.h>

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

#include <cmath>
#include <stdexcept>
#include "druk_p.h"

using vimo::dialogi::pokaz_info;

namespace vimo::printing {

namespace {

using druk_p::tytulAplikacji;

// The page footer is one for every job of the engine.
struct Stopka
{
    QString tekst;
    bool numeruj = false;
    // Governs the footer text and also the lines eop_win holds back at the page's end. druk_start
    // clears it, so a footer has to be set after the job is started.
    bool ustawiona = false;
};
Stopka &stopka()
{
    static Stopka s;
    return s;
}

// Round as the engine says Round: halves to even.
int zaokr(double x)
{
    return int(std::nearbyint(x));
}

// Why the system's printer did not open, for the job that asked last
// (one job prints at a time).
QString &bladDrukarkiSystemu()
{
    static QString b;
    return b;
}

std::unique_ptr<print::Surface> drukarkaSystemu(QWidget *owner, const print::UstawieniaDrukarki &u, bool pytaj)
{
    return print::powierzchniaDrukarki(owner, u, pytaj, &bladDrukarkiSystemu());
}

// This text is also a key: zadanieDrukarki and pokazBladStartu compare the reason with it to show
// a yellow notice instead of a red error.
const QString kBrakDrukarki = QStringLiteral("Brak drukarki w systemie.");

// Why the factory gave no surface: empty only for a cancelled dialog;
// without the dialog there was nothing to cancel.
QString powodBrakuZadania(bool pytaj)
{
    QString b = bladDrukarkiSystemu();
    if (b.isEmpty() && !pytaj)
        b = print::drukarki().isEmpty() ? kBrakDrukarki
                                        : QStringLiteral("Nie można rozpocząć wydruku na drukarce domyślnej.");
    return b;
}

} // namespace

moje_drukowanie::Fabryka &moje_drukowanie::fabryka()
{
    static Fabryka f = drukarkaSystemu;
    return f;
}

moje_drukowanie::moje_drukowanie(QWidget *owner)
    : m_owner(owner)
{
}

moje_drukowanie::~moje_drukowanie()
{
    // A job left open is closed so the device is not held.
    if (m_surface)
        m_surface->zakoncz();
}

// The letters count in either case and in any place: CL2 gives kondensacja 0.75, landscape and
// duplex 2. druk_start calls this first, so a number outside -128 to 127 throws before the job's
// state is touched.
moje_drukowanie::Uklad moje_drukowanie::czytajUklad(const QString &uklad)
{
    Uklad u;
    u.kondensacja = uklad.contains(u'C', Qt::CaseInsensitive) ? 0.75 : 1.0;
    u.poziomo = uklad.contains(u'L', Qt::CaseInsensitive);
    const QString cyfry = Tdm::stringcyfrowy(uklad);
    if (!cyfry.isEmpty()) {
        bool ok = false;
        const qlonglong d = Tdm::stringint(cyfry).toLongLong(&ok);
        if (!ok || d < -128 || d > 127)
            throw std::range_error("Range check error");
        u.duplex = int8_t(d);
    }
    return u;
}

bool moje_drukowanie::otworzPowierzchnie(const print::UstawieniaDrukarki &u, bool pytaj)
{
    if (m_surface)
        m_surface->zakoncz();
    m_surface.reset();
    m_bladStartu.clear();
    // The reason is shared by all jobs; without clearing it, the failure of an earlier job could
    // be reported for this one.
    bladDrukarkiSystemu().clear();
    const Fabryka &f = fabryka() ? fabryka() : Fabryka(drukarkaSystemu);
    m_surface = f(m_owner, u, pytaj);
    if (m_surface)
        return true;
    m_bladStartu = powodBrakuZadania(pytaj);
    return false;
}

// Opens a surface without using the object's own job, and the caller owns the result. Null with no
// message means the dialog was cancelled; other failures are shown here.
std::unique_ptr<print::Surface> moje_drukowanie::zadanieDrukarki(QWidget *owner, const print::UstawieniaDrukarki &u,
                                                                 bool pytaj)
{
    bladDrukarkiSystemu().clear();
    const Fabryka &f = fabryka() ? fabryka() : Fabryka(drukarkaSystemu);
    std::unique_ptr<print::Surface> s = f(owner, u, pytaj);
    if (s)
        return s;
    const QString powod = powodBrakuZadania(pytaj);
    if (powod == kBrakDrukarki)
        dm().pokaz_info(owner, QStringLiteral("UWAGA"), powod, QStringLiteral("Wydruk nie został wykonany."), clYellow,
                        clBlack);
    else if (!powod.isEmpty())
        dm().pokaz_info(owner, QStringLiteral("BŁĄD"), QStringLiteral("Drukowanie przerwane z powodu błędu:"),
                        wNawiasach(powod), clRed, clBlack);
    return nullptr;
}

void moje_drukowanie::pokazBladStartu()
{
    if (m_bladStartu == kBrakDrukarki)
        pokaz_info(m_owner, QStringLiteral("UWAGA"), m_bladStartu, QStringLiteral("Wydruk nie został wykonany."),
                   clYellow, clBlack);
    else
        pokaz_info(m_owner, QStringLiteral("BŁĄD"), QStringLiteral("Drukowanie przerwane z powodu błędu:"),
                   wNawiasach(m_bladStartu), clRed, clBlack);
}

// Returns false both for a cancelled dialog and for a failed printer. The order matters: drukreset
// puts the canvas font on, wybierz_czcionke then the pitch font, and only after that are columns
// and lines counted, because measuring uses the font on the surface.
bool moje_drukowanie::druk_start(const QString &uklad, bool domyslna)
{
    const Uklad u = czytajUklad(uklad);
    winprin = true;
    m_win_font = false;
    kondensacja = u.kondensacja;
    stopka().ustawiona = false;
    numerstrony = 0;
    print::UstawieniaDrukarki ust;
    ust.poziomo = u.poziomo;
    ust.duplex = u.duplex;
    ust.tytulZadania = QStringLiteral("Wydruk z ") + tytulAplikacji();
    if (!otworzPowierzchnie(ust, !domyslna)) {
        // A cancelled dialog is the user's choice; a printer that would not
        // start must not look like one.
        if (!m_bladStartu.isEmpty())
            pokazBladStartu();
        return false;
    }
    drukreset(true, u.poziomo, u.duplex);
    const QSizeF r = m_surface->rozmiarStrony();
    szerstr = int(r.width() * kDpi / 72.0);
    wysstr = int(r.height() * kDpi / 72.0);
    szerokosc = szerstr;
    wysokosc = wysstr;
    m_curfont = rczcionka{};
    wybierz_czcionke();
    maxkolumn = int(szerokosc / szerokoscTekstu(QStringLiteral("A")));
    maxlinii = int(wysokosc / wysokoscTekstu() / 1.2);
    dm().drukuje(true);
    return true;
}

// The first time the canvas font is left on the surface; later, for code @, the pitch font goes
// back to its defaults. Either way the pen returns to the top left corner and no page is ejected.
void moje_drukowanie::drukreset(bool firsttime, bool poziomo, int8_t)
{
    Q_UNUSED(poziomo);
    m_plotno = print::Czcionka{};
    m_plotno.rodzina = QStringLiteral("Courier New");
    m_plotno.punkty = 12;
    if (m_surface) {
        if (firsttime) {
            // Orientation and duplex were handed to the surface when it opened.
            m_surface->ustawCzcionke(m_plotno);
            m_naPlotnie = true;
        } else {
            m_curfont = rczcionka{};
            wybierz_czcionke();
        }
    }
    interlinia = 0;
    xpos = ypos = 0;
}

// Applies m_curfont to the surface. cpi is characters per inch and wide halves it: 10 gives cells
// of 7.2 points, 10 with wide gives 5 per inch and 14.4 points. The lower bound covers cpi 1 with
// wide, which would halve to 0 and then be a divisor.
void moje_drukowanie::wybierz_czcionke()
{
    m_win_font = true;
    int p = m_curfont.wide ? m_curfont.cpi / 2 : m_curfont.cpi;
    if (p < 1)
        p = 1;
    print::Czcionka c;
    c.rodzina = QStringLiteral("Courier New");
    // The cell is a sixth of an inch high and a pitch's part of an inch wide.
    c.punkty = 10;
    c.pogrubiona = m_curfont.bold;
    c.podkreslona = m_curfont.underline;
    c.szerokoscZnaku = 72.0 / p;
    m_curfont.lfwidth = kDpi / p;
    if (m_surface)
        m_surface->ustawCzcionke(c);
    m_naPlotnie = false;
}

rczcionka moje_drukowanie::przelacz_czcionke(const rczcionka &r)
{
    const rczcionka stara = m_curfont;
    m_curfont = r;
    wybierz_czcionke();
    return stara;
}

void moje_drukowanie::ustawPlotno()
{
    if (m_surface)
        m_surface->ustawCzcionke(m_plotno);
    m_naPlotnie = true;
}

QString moje_drukowanie::czcionka(const QString &nazwa)
{
    const QString stara = m_plotno.rodzina;
    m_plotno.rodzina = nazwa;
    if (m_naPlotnie)
        ustawPlotno();
    return stara;
}

// Gives the smallest whole pitch at which znakow characters fit the width, but not below cpi: 100
// characters on 8 inches need 12.5, so 13. The tiny subtraction keeps an exact quotient such as 96
// / 8 from being pushed up to 13 by a floating-point error.
int moje_drukowanie::pitchMieszczacy(int znakow, int cpi) const
{
    if (szerokosc <= 0 || znakow <= 0)
        return cpi;
    return qMax(cpi, int(std::ceil(double(znakow) * kDpi / szerokosc - 1e-9)));
}

int moje_drukowanie::szerokoscTekstu(const QString &t) const
{
    if (!m_surface)
        return 0;
    return zaokr(m_surface->szerokoscTekstu(t) * kDpi / 72.0);
}

int moje_drukowanie::wysokoscTekstu() const
{
    if (!m_surface)
        return 1;
    // The result is at least 1, since druk_start and przeliczKolumny divide by it.
    return qMax(1, zaokr(m_surface->wysokoscTekstu() * kDpi / 72.0));
}

void moje_drukowanie::rysujTekst(int x, int y, const QString &t)
{
    if (m_surface)
        m_surface->tekst(x * 72.0 / kDpi, y * 72.0 / kDpi, t);
}

void moje_drukowanie::przeliczKolumny()
{
    const int w = qMax(1, szerokoscTekstu(QStringLiteral("A")));
    maxkolumn = int(szerokosc / w);
    maxlinii = int(wysokosc / wysokoscTekstu() / kondensacja / 1.2);
}

// Text is drawn at the pen and moves it right. A string starting with ESC is a code of up to two
// characters, and anything after them is ignored, so code and text need separate calls. With
// drukowac false the pen, line height and page count still move, which lets a caller measure
// without drawing.
int moje_drukowanie::druk(const QString &tekst, bool drukowac)
{
    if (!tekst.startsWith(ESC)) {
        if (drukowac)
            rysujTekst(xpos, ypos, tekst);
        // At the left edge a new line begins and its height is built anew; later pieces can only
        // raise it, so the tallest piece sets the step down.
        if (xpos == 0)
            interlinia = 0;
        xpos += szerokoscTekstu(tekst);
        interlinia = int(qMax(double(wysokoscTekstu()) * kondensacja, double(interlinia)));
        if (interlinia > 0)
            maxlinii = int(wysokosc / interlinia);
        return 0;
    }
    const QString kod = tekst.mid(1, 2);
    bool czcionkaZmieniona = true;
    const int liczba = Tdm::stringint(kod).toInt();
    if (kod == QLatin1String("WP")) {
        czcionkaZmieniona = false;
        if (m_win_font)
            ustawPlotno();
    } else if (kod == QLatin1String("10") || kod == QLatin1String("12") || kod == QLatin1String("17")
               || kod == QLatin1String("20") || kod == QLatin1String("25")) {
        m_curfont.cpi = kod.toInt();
    } else if (liczba >= 1) {
        m_curfont.cpi = liczba;
    } else if (kod == QLatin1String("W")) {
        m_curfont.cpi = 10;
        m_curfont.wide = true;
    } else if (kod == QLatin1String("BU")) {
        m_curfont.bold = m_curfont.underline = true;
    } else if (kod == QLatin1String("B")) {
        m_curfont.bold = true;
    } else if (kod == QLatin1String("U")) {
        m_curfont.underline = true;
    } else if (kod.startsWith(u'N')) {
        // NB ends bold only; NW ends double width and goes back to pitch 10. Any other N code
        // clears all styles and the pitch, so a different pitch has to be sent after it.
        if (kod.mid(1) == QLatin1String("B")) {
            m_curfont.bold = false;
        } else if (kod.mid(1) == QLatin1String("W")) {
            m_curfont.wide = false;
            m_curfont.cpi = 10;
        } else {
            m_curfont.bold = m_curfont.underline = m_curfont.wide = false;
            m_curfont.cpi = 10;
        }
    } else if (kod == QLatin1String("EJ")) {
        // wyrzucStrone puts back the font that was on; choosing the pitch font below as well would
        // switch the canvas font off.
        czcionkaZmieniona = false;
        wyrzucStrone(drukowac);
    } else if (kod == QLatin1String("FF")) {
        czcionkaZmieniona = false;
        wyrzucDokument(drukowac);
    } else if (kod == QLatin1String("@")) {
        czcionkaZmieniona = false;
        drukreset(false, false, 0);
    } else {
        czcionkaZmieniona = false;
    }
    if (czcionkaZmieniona)
        wybierz_czcionke();
    przeliczKolumny();
    return 0;
}

QString moje_drukowanie::liniaStopki(int strona)
{
    if (!stopka().ustawiona)
        return {};
    if (stopka().numeruj)
        return QStringLiteral("Strona ") + QString::number(strona) + QStringLiteral(", ") + stopka().tekst;
    return stopka().tekst;
}

bool moje_drukowanie::stopkaUstawiona()
{
    return stopka().ustawiona;
}

void moje_drukowanie::wyczyscStopke()
{
    stopka().ustawiona = false;
}

void moje_drukowanie::ustaw_stopke(const QString &tekst, bool numeruj)
{
    // A blank text still makes a footer when pages are numbered; blank and unnumbered means none.
    stopka().ustawiona = numeruj || !tekst.trimmed().isEmpty();
    stopka().numeruj = numeruj;
    stopka().tekst = tekst;
}

void moje_drukowanie::wyrzucStrone(bool drukowac)
{
    // numerstrony holds the pages finished so far, so raising it first gives the number of the
    // page being closed. The footer has to be drawn before nowaStrona, or it would land on the
    // next page.
    ++numerstrony;
    if (stopka().ustawiona && drukowac)
        rysujTekst(0, wysstr - zaokr(interlinia * 2.1), liniaStopki(numerstrony));
    if (drukowac && m_surface) {
        m_surface->nowaStrona();
        if (m_naPlotnie)
            ustawPlotno();
        else
            wybierz_czcionke();
    }
    xpos = ypos = 0;
}

void moje_drukowanie::wyrzucDokument(bool drukowac)
{
    ++numerstrony;
    if (stopka().ustawiona && drukowac)
        rysujTekst(0, wysstr - zaokr(interlinia * 2.1), liniaStopki(numerstrony));
    if (drukowac && m_surface) {
        // A new document on one surface is a new sheet; it starts in the
        // canvas font until the next font code.
        m_surface->nowaStrona();
        ustawPlotno();
    }
    xpos = ypos = 0;
    numerstrony = 0;
}

// Returns 1 when this line filled the page and it was ejected, so that the caller need not eject
// again. The check comes after the pen has moved down, so the following line starts on the new
// page.
int moje_drukowanie::drukln(const QString &linia, bool drukowac)
{
    druk(linia, drukowac);
    xpos = 0;
    ypos += interlinia;
    if (eop_win(0)) {
        druk(QString(ESC) + QStringLiteral("EJ"), drukowac);
        return 1;
    }
    return 0;
}

int moje_drukowanie::drukl(const QString &linia, bool drukowac)
{
    if (linia.trimmed().isEmpty())
        return 0;
    return drukln(linia, drukowac);
}

void moje_drukowanie::ustawpen(int x, int y)
{
    xpos = x;
    ypos = y;
}

// True once the pen has reached the last n lines above a reserve of two lines, or three with a
// footer. With wysstr 3000, interlinia 50 and no footer, the limit is 2900 for n 0 and 2650 for n
// 5.
bool moje_drukowanie::eop_win(int n)
{
    const int rezerwa = stopka().ustawiona ? 3 : 2;
    return ypos >= wysstr - interlinia * (n + rezerwa);
}

int moje_drukowanie::wolnych_linii()
{
    int i = 0;
    // The cap of 100 ends the loop while interlinia is still 0. With wysstr 3000, interlinia 50,
    // no footer and the pen at 2700, the answer is 3.
    while (i < 100 && !eop_win(i + 1))
        ++i;
    return i;
}

void moje_drukowanie::druk_rect(int wlinii, int wkolumnie, int linii, int kolumn, bool drukowac)
{
    // Zero lines gives a height of 0.03, drawn as a horizontal rule; zero columns likewise becomes
    // a vertical one in ramkaWLiniach.
    ramkaWLiniach(wlinii, wkolumnie, linii != 0 ? linii + 0.3 : 0.03, kolumn, drukowac);
}

void moje_drukowanie::ramkaWLiniach(int wlinii, int wkolumnie, double wysokosc, int kolumn, bool drukowac)
{
    // Before a line has been printed there is no height to measure by, so a blank one is printed,
    // which also moves the pen down.
    if (interlinia == 0)
        drukln(QStringLiteral(" "), drukowac);
    const double L = interlinia;
    const double C = m_curfont.lfwidth;
    // A positive row or column is absolute on the page, counted from 1; zero or less is relative
    // to the pen. With L 50, row 3 is at 100, row 0 at ypos and row -1 at 54 dots above it.
    int top = wlinii > 0 ? zaokr(L * (wlinii - 1) + 0.01) : zaokr(L * 1.08 * wlinii + ypos);
    top = qMax(top, 1);
    int left = wkolumnie > 0 ? zaokr(C * (wkolumnie - 1.1)) : zaokr(C * (wkolumnie - 0.1) + xpos);
    left = qMax(left, 1);
    int bottom = top + zaokr(wysokosc * L);
    bottom = qMin(bottom, wysstr - 1);
    int right = left + (kolumn != 0 ? zaokr((kolumn + 0.3) * C) : zaokr(0.03 * C));
    right = qMin(right, szerstr - 1);
    if (drukowac && m_surface) {
        const double k = 72.0 / kDpi;
        m_surface->ramka(QRectF(left * k, top * k, (right - left) * k, (bottom - top) * k), 0.5);
    }
}

// The closing code N drops double width and any other pitch along with bold, so the engine is left
// at pitch 10. The frame lies 3 dots outside the filled area.
void moje_drukowanie::druk_prostokata(const QRect &rr, TColor kolor)
{
    druk(QString(ESC) + u'B');
    const double k = 72.0 / kDpi;
    const QRect duzy = rr.adjusted(-3, -3, 3, 3);
    if (m_surface)
        m_surface->ramka(QRectF(duzy.left() * k, duzy.top() * k, duzy.width() * k, duzy.height() * k), 0.5);
    druk(QString(ESC) + u'N');
    if (m_surface)
        m_surface->wypelnij(QRectF(rr.left() * k, rr.top() * k, rr.width() * k, rr.height() * k),
                            QColor::fromRgb(QRgb(kolor & 0xFFFFFF)));
}

void moje_drukowanie::druk_obrazka(const QRect &rr, const QImage &gr, bool drukowac)
{
    if (!drukowac || !m_surface)
        return;
    const double k = 72.0 / kDpi;
    const QRect duzy = rr.adjusted(-3, -3, 3, 3);
    m_surface->obrazek(QRectF(duzy.left() * k, duzy.top() * k, duzy.width() * k, duzy.height() * k), gr);
}

// Does nothing while there is room for linii_na_akapit + 1 lines. Otherwise it closes the page,
// repeats tekst in tekstf at the top of the next and puts back the font found on entry. With
// numerstrony 2 the closing line says 3 and, once the ejection has raised the count, the opening
// line says 4.
void moje_drukowanie::zlam_strone(int linii_na_akapit, const QString &tekst, const rczcionka &tekstf)
{
    if (!eop_win(linii_na_akapit + 1))
        return;
    const int W = 130;
    const rczcionka zapamietana = m_curfont;
    druk(QString(ESC) + u'N');
    druk(QString(ESC) + QStringLiteral("17"));
    // drukln returns 1 if this line already ejected the page; a second ejection would leave an
    // empty one.
    if (drukln((QStringLiteral(" ---------- Koniec strony ") + QString::number(numerstrony + 1) + u' '
                + QString(W, u'-'))
                   .left(W))
        == 0)
        druk(QString(ESC) + QStringLiteral("EJ"));
    drukln((QStringLiteral(" ---------- Strona ") + QString::number(numerstrony + 1) + u' ' + QString(W, u'-')).left(W));
    przelacz_czcionke(tekstf);
    drukl(tekst);
    // Clears the styles tekstf may have set; 17 has to follow, because N sets pitch 10.
    druk(QString(ESC) + u'N');
    druk(QString(ESC) + QStringLiteral("17"));
    drukln((QStringLiteral(" ========== C.d. wydruku ") + QString(W, u'=')).left(W));
    przelacz_czcionke(zapamietana);
    drukln(QStringLiteral(" "));
}

// Fills each line with as many pieces as fit. In 8 characters, alfa-beta gamma gives alfa-, beta
// and gamma, since alfa-beta has 9 and beta gamma 10. An empty name gives no lines. szer has to be
// at least 1, or the cutting loop would not end.
QStringList moje_drukowanie::linieNazwy(const QString &nazwa, int szer)
{
    // Pieces a line may end after: a word, or the part of a word up to a
    // hyphen; `poSpacji` tells whether a blank stood before it.
    struct Kawalek
    {
        QString tekst;
        bool poSpacji;
    };
    std::vector<Kawalek> kawalki;
    for (const QString &slowo : nazwa.simplified().split(u' ', Qt::SkipEmptyParts)) {
        bool pierwszy = true;
        qsizetype od = 0;
        while (od < slowo.size()) {
            qsizetype m = slowo.indexOf(u'-', od);
            // a hyphen that ends the word, or stands alone, stays with it
            const qsizetype do_ = m < 0 || m + 1 >= slowo.size() ? slowo.size() : m + 1;
            kawalki.push_back({slowo.mid(od, do_ - od), pierwszy});
            pierwszy = false;
            od = do_;
        }
    }
    QStringList linie;
    QString l;
    // Taken by value, because a piece that is too wide is shortened in the loop.
    for (Kawalek k : kawalki) {
        const QString dalej = l.isEmpty() ? k.tekst : l + (k.poSpacji ? QStringLiteral(" ") : QString()) + k.tekst;
        if (dalej.size() <= szer) {
            l = dalej;
            continue;
        }
        if (!l.isEmpty())
            linie << l;
        // a piece wider than the box is cut where the box ends: nothing of
        // the name is lost
        while (k.tekst.size() > szer) {
            linie << k.tekst.left(szer);
            k.tekst = k.tekst.mid(szer);
        }
        l = k.tekst;
    }
    if (!l.isEmpty())
        linie << l;
    return linie;
}

// Gives at least three lines, two for the name and one for the NIP, so the loop in druk_naglowek
// reaches all three descriptions.
QStringList moje_drukowanie::linieFirmy(const QString &nazwa, const QString &nip)
{
    QStringList firma = linieNazwy(nazwa, kZnakowFirmy);
    while (firma.size() < 2)
        firma << QString();
    // A NIP of 15 signs with its caption is wider than the block: the
    // caption goes on a line of its own, never a sign of the number cut.
    const QString zNapisem = QStringLiteral("NIP: ") + nip;
    if (zNapisem.size() <= kZnakowFirmy)
        firma << zNapisem;
    else
        firma << QStringLiteral("NIP:") << linieNazwy(nip, kZnakowFirmy);
    return firma;
}

void moje_drukowanie::druk_naglowek(const QString &s1, const QString &s2, const QString &s3, TDate data, bool drukowac)
{
    const rdanefirmy &f = dm().firma;
    const QString nazwa = (f.nazwa.trimmed().isEmpty() ? f.dane_listy.nazwa : f.nazwa).trimmed();
    const QString nip = f.dane_listy.nip.trimmed();
    const QString miasto = f.miasto.trimmed();
    druk(QString(ESC) + QStringLiteral("10"), drukowac);
    // The firm's block is left of the rule in the 21st column: its lines
    // start half a character inside the frame and end as far before the
    // rule, so the name wraps after a blank or a hyphen in kZnakowFirmy
    // characters, over as many lines as it takes, at least two.
    const QStringList firma = linieFirmy(nazwa, nip);
    const int C = m_curfont.lfwidth;
    const int odLewej = zaokr(C * kMarginesFirmy);
    druk(QString(ESC) + u'B', drukowac);
    // The place and date line and the firm's lines framed, with a third of
    // a line above the first and half a line below the last one: the fonts
    // of the page fill their lines, and a line would sit on the frame.
    constexpr double kNadPierwsza = 0.3;
    const double wysokosc = kNadPierwsza + 1 + firma.size() + 0.5;
    ramkaWLiniach(0, 0, wysokosc, 100, drukowac);
    druk(QString(ESC) + u'N', drukowac);
    ramkaWLiniach(0, 21, wysokosc, 0, drukowac);
    // Only now may the pen move, as both frames were placed relative to it.
    ypos += zaokr(interlinia * kNadPierwsza);
    drukln(druk_p::miejsceIData(miasto, data.toQDate().toString(QStringLiteral("dd.MM.yyyy")), 64), drukowac);
    // At pitch 10, 59 characters fill 5.9 inches. A text of 59 or more goes at pitch 20, where 110
    // characters take 5.5 inches; beyond 110 centruj cuts it.
    auto opis = [&](const QString &s) {
        if (s.size() >= 59) {
            druk(QString(ESC) + QStringLiteral("20"), drukowac);
            drukln(centruj(s, 110), drukowac);
            druk(QString(ESC) + QStringLiteral("10"), drukowac);
        } else {
            drukln(centruj(s, 59), drukowac);
        }
    };
    const QString opisy[3] = {s1, s2, s3};
    for (int i = 0; i < int(firma.size()); ++i) {
        druk(QString(ESC) + u'B', drukowac);
        xpos = odLewej;
        druk(centruj(firma.at(i), kZnakowFirmy), drukowac);
        druk(QString(ESC) + u'N', drukowac);
        xpos = 21 * C;
        // Rows after the third pass an empty text, since opis also ends the line.
        opis(i < 3 ? opisy[i] : QString());
    }
    drukln(QStringLiteral(" "), drukowac);
    w_biurze(drukowac);
}

void moje_drukowanie::w_biurze(bool drukowac)
{
    if (wariant_programu != 2 || Tdm::stringcyfrowy(dane_biura.nip) == QLatin1String("0000000000"))
        return;
    // The note is printed at pitch 20, so the caller's pitch is saved and put back after it. If
    // printing the note throws, the exception stops here and pitch 10 is chosen.
    const int pitch = m_curfont.cpi;
    try {
        druk(QString(ESC) + QStringLiteral("20"), drukowac);
        drukln(QStringLiteral("  WYDRUK WYKONANO W BIURZE RACHUNKOWYM \"") + dane_biura.nazwa.trimmed()
                   + QStringLiteral("\", NIP:") + dane_biura.nip.trimmed(),
               drukowac);
        drukln(QStringLiteral(" "), drukowac);
        druk(QString(ESC) + QString::number(pitch), drukowac);
    } catch (...) {
        druk(QString(ESC) + QStringLiteral("10"), drukowac);
    }
}

// Without an open surface nothing happens, so a second call returns at once. The closing line is
// separate from the footer of ustaw_stopke, which is drawn when a page is ejected and not here.
int moje_drukowanie::druk_stop(bool stopkaKoncowa)
{
    if (!m_surface)
        return 0;
    if (stopkaKoncowa) {
        druk(QString(ESC) + QStringLiteral("20"));
        // The rule after the words runs to the printable area's right edge,
        // not past it.
        const QString slowa = QStringLiteral("________ Wydruk z ") + tytulAplikacji() + QStringLiteral(", ver.")
                              + wersja_programu.wersja + wersja_programu.podwersja + QStringLiteral(", by VIMO ");
        const int znak = qMax(1, szerokoscTekstu(QStringLiteral("_")));
        const int miesci = int(szerokosc / znak);
        rysujTekst(0, wysstr - interlinia - 45, slowa + QString(qMax(0, miesci - int(slowa.size())), u'_'));
    }
    // The surface is released and drukuje(false) called before the exception is thrown, so a
    // failed end does not leave the job open.
    const bool ok = m_surface->zakoncz();
    m_surface.reset();
    dm().drukuje(false);
    if (!ok)
        throw std::runtime_error("Nie udało się zakończyć wydruku");
    return 0;
}

// For szerstr 2000, 50 gives 1000, 0 gives 1 and 120 gives 2000.
int moje_drukowanie::wspx(int procent) const
{
    return qBound(1, int(double(procent) * szerstr / 100), qMax(1, szerstr));
}

int moje_drukowanie::wspy(int procent) const
{
    return qBound(1, int(double(procent) * wysstr / 100), qMax(1, wysstr));
}

int moje_drukowanie::wspx(const QString &procent) const
{
    const double p = rzeczywistaZ(procent);
    return qBound(1.0, std::trunc(p * szerstr / 100), double(qMax(1, szerstr)));
}

int moje_drukowanie::wspy(const QString &procent) const
{
    const double p = rzeczywistaZ(procent);
    return qBound(1.0, std::trunc(p * wysstr / 100), double(qMax(1, wysstr)));
}

int moje_drukowanie::liczbaZ(const QString &t) const
{
    return Tdm::stringint(t).toInt();
}

double moje_drukowanie::rzeczywistaZ(const QString &t) const
{
    QString s = Tdm::stringwaluty(t);
    s.replace(u',', u'.');
    return s.toDouble();
}

void moje_drukowanie::bladFormatki(const QString &tekst)
{
    pokaz_info(m_owner, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd"), wNawiasach(tekst), clRed, clBlack);
}

// ---- field helpers ----

QString moje_drukowanie::dolewej(const QString &tekst, int n)
{
    return tekst.left(qMax(0, n)).leftJustified(qMax(0, n), u' ');
}

QString moje_drukowanie::doprawej(const QString &tekst, int n)
{
    return tekst.left(qMax(0, n)).rightJustified(qMax(0, n), u' ');
}

// Blanks are added by turns, the right side first, so an odd one falls there: abc in 6 becomes one
// blank, abc and two blanks. Text longer than n loses its end.
QString moje_drukowanie::centruj(const QString &tekst, int n)
{
    QString t = tekst.trimmed().left(qMax(0, n));
    bool prawa = true;
    while (t.size() < n) {
        if (prawa)
            t.append(u' ');
        else
            t.prepend(u' ');
        prawa = !prawa;
    }
    return t;
}

QString moje_drukowanie::dodsp(Money wart, int n, int d, bool pustezero)
{
    if (pustezero && wart.isZero())
        return QString(qMax(0, n), u' ');
    return dodsp(dane::tekstKwoty(wart), n, d);
}

// Extra decimals are cut, not rounded: 1,999 with d 2 gives 1,99. 1234567.5 with d 2 becomes 1 234
// 567,50, which is 12 characters; with n 8 the cell shows *567,50 after one blank. Empty text
// counts as 0.
QString moje_drukowanie::dodsp(const QString &tekst, int n, int d)
{
    QString t = tekst.isEmpty() ? QStringLiteral("0") : tekst;
    t = t.trimmed();
    const qsizetype kropka = t.indexOf(u'.');
    if (kropka >= 0)
        t[kropka] = u',';
    qsizetype przecinek = t.indexOf(u',');
    if (d > 0) {
        if (przecinek < 0) {
            t += u',';
            przecinek = t.size() - 1;
        }
        while (t.size() - przecinek - 1 < d)
            t += u'0';
        while (t.size() - przecinek - 1 > d)
            t.chop(1);
    } else if (przecinek >= 0) {
        t = t.left(przecinek);
    }
    t = t.trimmed();
    // Every group of thousands, or none of the figure at all: a group
    // dropped to fit made another figure of it ("12345 678" beside
    // "15 185 183"). Positions count from 1 as the grouping rule is told.
    const qsizetype c = t.indexOf(u',');
    qsizetype p = (c >= 0 ? c + 1 : t.size() + 1) - 3;
    // The second condition stops before a blank would part the minus from its digits: -123456
    // gives -123 456.
    while (p > 1 && !(p == 2 && t.startsWith(u'-'))) {
        t.insert(p - 1, u' ');
        p -= 3;
    }
    // Whole, or the cell says it is cut. A printout whose columns have no
    // bar between them keeps its gap itself (`kolumnaKwoty`).
    if (t.size() > n) {
        // its last characters, never a blank of its grouping right after the mark
        QString r = t.right(qMax(0, n - 1));
        if (r.startsWith(u' '))
            r.remove(0, 1);
        return (u'*' + r).rightJustified(n, u' ');
    }
    return t.rightJustified(n, u' ');
}

QString moje_drukowanie::kwotaCala(Money wart, int poprzecinku)
{
    return dodsp(dane::tekstKwoty(wart), 64, poprzecinku).trimmed();
}

QString moje_drukowanie::kolumnaKwoty(Money wart, int dlugosc, int poprzecinku)
{
    // The two blanks come out of the width, so the column keeps its gap even when the figure is
    // cut.
    const QString t = dodsp(wart, dlugosc - 2, poprzecinku, false);
    return QStringLiteral("  ") + t;
}

// Five places follow the whole part with or without a fraction, so the commas line up: 3 gives 3,-
// and three blanks, 12.5 gives 12,5 and three blanks. Text longer than n loses its front.
QString moje_drukowanie::formilosc(double ilosc, int n)
{
    const double calosc = std::trunc(ilosc);
    const long long f = std::llround(Tdm::myround((ilosc - calosc) * 10000, 4));
    QString czesc;
    if (f == 0) {
        czesc = QStringLiteral(",-   ");
    } else {
        QString cyfry = QString::number(std::llabs(f)).rightJustified(4, u'0').right(4);
        for (qsizetype i = cyfry.size() - 1; i >= 0 && cyfry.at(i) == u'0'; --i)
            cyfry[i] = u' ';
        czesc = u',' + cyfry;
    }
    QString liczba = QString::number(qlonglong(calosc));
    // The whole part of -0.25 is zero and would lose the sign.
    if (calosc == 0 && ilosc < 0)
        liczba = QStringLiteral("-0");
    return (QString(qMax(0, n), u' ') + liczba + czesc).right(qMax(0, n));
}

QString moje_drukowanie::drukarka_domyslna()
{
    return print::drukarkaDomyslna().left(255).section(u',', 0, 0);
}

} // namespace vimo::printing
