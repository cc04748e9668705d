// The form-template language both print engines speak.
#include "formatka.h"
#include "moje_drukowanie.h"

#include <QFile>
#include <QImageReader>
#include <QStringConverter>

#include <bledy_bazy.h>
#include <codepage.h>
#include <odczyt_pliku_qt.h>

#include <cmath>

#include <stdexcept>

namespace vimo::printing {

// Goes through the text once, one field per turn of the outer loop. Because empty fields are
// dropped, the positions that callers index count only fields with content: 10;;20 gives two
// fields, 10 and 20. As a fuller example, "a;b"c; ;7 gives a;bc and 7. A quoted single blank is
// kept, since only zero-length fields are dropped.
QStringList polaFormatki(const QString &tekst)
{
    QStringList pola;
    qsizetype i = 0;
    const qsizetype n = tekst.size();
    while (i < n) {
        while (i < n && tekst.at(i) == u' ')
            ++i;
        QString pole;
        // Only a quote at the field's start opens a quoted part; further on it is an ordinary
        // character. The same sign has to close it, and without one the part runs to the end of
        // the line.
        if (i < n && (tekst.at(i) == u'"' || tekst.at(i) == u'\'')) {
            const QChar q = tekst.at(i++);
            while (i < n && tekst.at(i) != q)
                pole += tekst.at(i++);
            if (i < n)
                ++i;
        }
        while (i < n && tekst.at(i) != u';')
            pole += tekst.at(i++);
        if (i < n)
            ++i; // the separator
        if (!pole.isEmpty())
            pola << pole;
    }
    return pola;
}

QStringList czytajLinieFormatki(const QString &plik)
{
    QFile f(plik);
    if (QString powod; !pliki::otworzDoOdczytu(f, &powod))
        throw std::runtime_error(("Nie można otworzyć pliku " + plik + ": " + powod).toStdString());
    const QByteArray b = f.readAll();
    QString tekst;
    if (b.startsWith("\xEF\xBB\xBF"))
        tekst = QString::fromUtf8(b.mid(3));
    else if (b.startsWith("\xFF\xFE") || b.startsWith("\xFE\xFF")) {
        // The mark is cut off by mid(2), so the decoder has to be told the byte order.
        auto dec = QStringDecoder(b.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        tekst = dec(b.mid(2));
    } else {
        // Without a byte-order mark the template is in the Windows code page.
        tekst = QString::fromUtf8(codePageToUtf8(std::string_view(b.constData(), size_t(b.size())), CodePage::Cp1250));
    }
    // Pairs go first: if lone carriage returns were changed first, each CRLF would become two line
    // ends and add an empty line.
    tekst.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    tekst.replace(u'\r', u'\n');
    QStringList l = tekst.split(u'\n');
    // A text that ends with a line end splits off one empty last piece, which is not a line. An
    // empty file therefore gives an empty list.
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// Runs the template as a small interpreter: tag lines set the state (grid, offsets, font, section)
// and other lines draw in the section last named. nre counts copies from 1 and picks the cell of
// the grid. The state starts afresh in each call except for the canvas font, which stays in
// m_plotno.
bool moje_drukowanie::druk_formatki(const QString &plik, const QStringList &zmienne, int nre)
{
    druk(QString(ESC) + QStringLiteral("WP"));
    int wPoziomie = 1, wPionie = 1;
    // The cell is worked out at the first data line after a grid tag, not at the tag itself, so
    // that both the across and the down counts can be read before a page is ejected.
    bool pozycjaDoUstalenia = true;
    int kolOffset = 0, wierszOffset = 0;
    int offX = 0, offY = 0;
    bool alter = false;
    enum class Sekcja { Brak, Box, Image, Text, Vars } sekcja = Sekcja::Brak;
    const double k = 72.0 / kDpi;
    try {
        const QStringList linie = czytajLinieFormatki(plik);
        for (const QString &linia : linie) {
            if (linia.trimmed().isEmpty() || linia.startsWith(u'#'))
                continue;
            if (linia.startsWith(QLatin1String("[W_POZIOMIE]"))) {
                // The tag is 12 characters long and the number is read from the ten after it. A
                // zero, negative or unreadable count becomes 1, because it is a divisor below.
                wPoziomie = liczbaZ(linia.mid(12, 10));
                if (wPoziomie <= 0)
                    wPoziomie = 1;
                pozycjaDoUstalenia = true;
            } else if (linia.startsWith(QLatin1String("[W_PIONIE]"))) {
                wPionie = liczbaZ(linia.mid(10, 10));
                if (wPionie <= 0)
                    wPionie = 1;
                pozycjaDoUstalenia = true;
            } else if (linia.startsWith(QLatin1String("[ALTER_ON]"))) {
                alter = true;
            } else if (linia.startsWith(QLatin1String("[ALTER_OFF]"))) {
                alter = false;
            } else if (linia.startsWith(QLatin1String("[BOX]"))) {
                sekcja = Sekcja::Box;
            } else if (linia.startsWith(QLatin1String("[IMAGE]"))) {
                sekcja = Sekcja::Image;
            } else if (linia.startsWith(QLatin1String("[TEXT]"))) {
                sekcja = Sekcja::Text;
            } else if (linia.startsWith(QLatin1String("[FONT]"))) {
                const QStringList p = polaFormatki(linia.mid(6, 100));
                if (!p.isEmpty()) {
                    m_plotno.punkty = liczbaZ(p.at(0));
                    if (p.size() > 1 && !p.at(1).trimmed().isEmpty())
                        m_plotno.rodzina = p.at(1);
                    // Each font line clears the three styles first, so a line with only a size
                    // ends bold. To keep the family but set a style, the family has to be a quoted
                    // blank, as in 12;" ";B, since an empty field is dropped and B would be taken
                    // as the family.
                    m_plotno.pogrubiona = m_plotno.kursywa = m_plotno.podkreslona = false;
                    if (p.size() > 2 && !p.at(2).trimmed().isEmpty()) {
                        m_plotno.pogrubiona = p.at(2).contains(u'B', Qt::CaseInsensitive);
                        m_plotno.kursywa = p.at(2).contains(u'I', Qt::CaseInsensitive);
                        m_plotno.podkreslona = p.at(2).contains(u'U', Qt::CaseInsensitive);
                    }
                    ustawPlotno();
                }
            } else if (linia.startsWith(QLatin1String("[VARS]"))) {
                sekcja = Sekcja::Vars;
            } else if (linia.startsWith(QLatin1String("[OFFSETX]"))) {
                const QStringList p = polaFormatki(linia.mid(9, 100));
                if (!p.isEmpty())
                    offX = liczbaZ(p.at(0));
            } else if (linia.startsWith(QLatin1String("[OFFSETY]"))) {
                const QStringList p = polaFormatki(linia.mid(9, 100));
                if (!p.isEmpty())
                    offY = liczbaZ(p.at(0));
            } else {
                if (pozycjaDoUstalenia) {
                    // With 3 across and 2 down, copy 5 has kk 4, column 1 and row 1, so it is
                    // shifted by 33 and 50 percent. Copy 7 is back at column 0 and row 0 and needs
                    // a new page; nre > 1 spares copy 1 that ejection.
                    const int kk = nre - 1;
                    const int kol = kk % wPoziomie;
                    const int wiersz = (kk / wPoziomie) % wPionie;
                    kolOffset = kol * 100 / wPoziomie;
                    wierszOffset = wiersz * 100 / wPionie;
                    if (kolOffset == 0 && wierszOffset == 0 && nre > 1)
                        druk(QString(ESC) + QStringLiteral("EJ"));
                    pozycjaDoUstalenia = false;
                }
                // Only data lines are skipped: tags still act, and the cell above has been settled
                // by now, page ejection included.
                if (alter)
                    continue;
                const QStringList p = polaFormatki(linia);
                // Positions are percents of the page, vertical before horizontal in the fields.
                // The cell shift also goes through wspy and wspx, whose lowest result is 1, so
                // even the first cell adds one dot.
                auto Y = [&](const QString &f) { return wspy(f) + wspy(wierszOffset) + offY; };
                auto X = [&](const QString &f) { return wspx(f) + wspx(kolOffset) + offX; };
                print::Surface *s = surface();
                if (!s)
                    continue;
                switch (sekcja) {
                case Sekcja::Box:
                    if (p.size() >= 4) {
                        const QRect r(QPoint(X(p[1]), Y(p[0])), QPoint(X(p[3]), Y(p[2])));
                        s->ramka(QRectF(r.left() * k, r.top() * k, r.width() * k, r.height() * k), 0.5);
                    }
                    break;
                case Sekcja::Image:
                    if (p.size() >= 5) {
                        // A picture that cannot be read is left out silently.
                        QImageReader rd(p[4]);
                        const QImage obraz = rd.read();
                        if (obraz.isNull() || obraz.width() <= 0)
                            break;
                        double top = Y(p[0]), left = X(p[1]), bottom = Y(p[2]), right = X(p[3]);
                        const double bw = right - left, bh = bottom - top;
                        if (bw <= 0 || bh <= 0)
                            break;
                        // The picture keeps its proportions. A wide one fills the width from the
                        // top: 200 by 100 in a 300 by 300 box ends 150 below the top. A tall one
                        // fills the height against the right edge: 100 by 200 there starts 150
                        // left of it.
                        if (double(obraz.height()) / obraz.width() <= bh / bw)
                            bottom = std::trunc(top + bw * obraz.height() / obraz.width());
                        else
                            left = std::trunc(right - bh * obraz.width() / obraz.height());
                        s->obrazek(QRectF(left * k, top * k, (right - left) * k, (bottom - top) * k), obraz);
                    }
                    break;
                case Sekcja::Text:
                    if (p.size() >= 3) {
                        const int x = X(p[1]);
                        const int y = Y(p[0]) - wysokoscTekstu();
                        QString t = p[2];
                        if (p.size() >= 4) {
                            const int xr = X(p[3]);
                            while (!t.isEmpty() && szerokoscTekstu(t) > xr - x)
                                t.chop(1);
                        }
                        rysujTekst(x, y, t);
                    }
                    break;
                case Sekcja::Vars:
                    if (p.size() >= 3) {
                        const int n = liczbaZ(p[2]);
                        // Variables count from 0; a number outside the list leaves the place
                        // blank.
                        if (n < 0 || n >= zmienne.size())
                            break;
                        QString reszta = zmienne.at(n);
                        while (reszta.endsWith(u' '))
                            reszta.chop(1);
                        const int h = wysokoscTekstu();
                        const int x = X(p[1]);
                        bool prawa = false;
                        int ile = 1;
                        if (p.size() >= 5) {
                            // The fifth field is either R for right alignment, which leaves a
                            // single line, or the greatest number of lines.
                            if (p[4].compare(QLatin1String("R"), Qt::CaseInsensitive) == 0)
                                prawa = true;
                            else
                                ile = qMax(1, liczbaZ(p[4]));
                        }
                        for (int i = 1; !reszta.trimmed().isEmpty() && i <= ile; ++i) {
                            QString kawalek = reszta;
                            const int y = Y(p[0]) - h + (i - 1) * h;
                            int xr = 0;
                            if (p.size() >= 4) {
                                xr = X(p[3]);
                                // Text is cut by characters, not words. Left-aligned text loses
                                // its end, which the next turn prints: ABCDEFG with room for three
                                // and two lines gives ABC and DEF, and G is left out.
                                // Right-aligned text loses its front.
                                while (!kawalek.isEmpty() && szerokoscTekstu(kawalek) > xr - x) {
                                    if (prawa)
                                        kawalek.remove(0, 1);
                                    else
                                        kawalek.chop(1);
                                }
                            }
                            if (prawa && p.size() >= 4)
                                rysujTekst(xr - szerokoscTekstu(kawalek), y, kawalek);
                            else
                                rysujTekst(x, y, kawalek);
                            reszta = reszta.mid(kawalek.size(), 300);
                        }
                    }
                    break;
                case Sekcja::Brak:
                    break;
                }
            }
        }
    } catch (const std::exception &e) {
        bladFormatki(tekstBledu(e));
        return false;
    }
    return true;
}

} // namespace vimo::printing
