/*
 * Turns JSON print templates into typed pages of elements and draws them on a print surface. A
 * name goes through szablon, which finds the template text in the data folder or among the
 * built-in resources and hands it to czytajSzablon; the resulting Szablon then goes to drukuj
 * together with the parameter values. Templates keep their measures in millimetres, and mm
 * converts them to points only when something is drawn or measured. Failures come back as an empty
 * optional, with the reason in the caller's error string when one was passed.
 */
#include "report.h"

#include <instalacja.h>
#include <odczyt_pliku_qt.h>
#include <surface.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cerrno>

#include <sys/stat.h>

namespace vimo::report {

namespace {

// Matching is exact and case-sensitive. The kind returned with *ok == false is only a filler, so
// callers must test ok before using it.
Element::Rodzaj rodzajZ(const QString &t, bool *ok)
{
    *ok = true;
    if (t == QLatin1String("tekst"))
        return Element::Rodzaj::Tekst;
    if (t == QLatin1String("pole"))
        return Element::Rodzaj::Pole;
    if (t == QLatin1String("linia"))
        return Element::Rodzaj::Linia;
    if (t == QLatin1String("ramka"))
        return Element::Rodzaj::Ramka;
    if (t == QLatin1String("obrazek"))
        return Element::Rodzaj::Obrazek;
    *ok = false;
    return Element::Rodzaj::Tekst;
}

// A template is a few kilobytes of JSON.
constexpr qint64 kMaksSzablonu = qint64(1) << 20;

QString folderSzablonow()
{
    return QDir(QString::fromStdString(vimo::instalacja::katalogDanych())).filePath(QStringLiteral("raporty"));
}

// Cuts the text from its end until it fits the width.
QString przytnij(const print::Surface &s, QString t, double szer)
{
    // Dropping one character at a time measures the real width of each candidate, which matters
    // for proportional fonts. An empty string ends the loop, so a box too narrow for even one
    // character yields no text.
    while (!t.isEmpty() && s.szerokoscTekstu(t) > szer)
        t.chop(1);
    return t;
}

void tekstWPolu(print::Surface &s, const Element &e, const QString &tekst)
{
    print::Czcionka c;
    c.rodzina = e.czcionka;
    c.punkty = e.punkty;
    c.pogrubiona = e.pogrubiona;
    // The measuring calls below take no font of their own, so the font has to be set before any
    // width or height is asked for.
    s.ustawCzcionke(c);
    const QRectF r(mm(e.x), mm(e.y), mm(e.w), mm(e.h));
    if (e.komorki > 0) {
        // One character per cell, centred in it; what does not fit is cut.
        const double kom = r.width() / e.komorki;
        const QString t = tekst.left(e.komorki);
        // Right alignment shifts the whole run: "1234,56" in 14 cells starts at cell 14 - 7 = 7
        // and ends in cell 13. The cut to e.komorki above keeps start from going negative. Centred
        // text starts at cell 0, as left-aligned text does.
        const int start = e.wyrownanie == Wyrownanie::Prawo ? e.komorki - int(t.size()) : 0;
        for (int i = 0; i < t.size(); ++i) {
            const QString z(t.at(i));
            const double x = r.left() + (start + i) * kom + (kom - s.szerokoscTekstu(z)) / 2;
            s.tekst(x, r.top() + (r.height() - s.wysokoscTekstu()) / 2, z);
        }
        return;
    }
    // Without cells the text is broken into at most e.wiersze lines. Runs of white space are
    // collapsed first, and empty text produces no lines, so nothing is drawn for it.
    QStringList linie;
    QString reszta = tekst.simplified();
    for (int i = 0; i < qMax(1, e.wiersze) && !reszta.isEmpty(); ++i) {
        QString l = przytnij(s, reszta, r.width());
        // Only lines with another one after them go back to a blank; the last permitted line is
        // cut wherever the width ends. With room for 9 characters and two lines, "jeden tysiąc" is
        // first cut to "jeden tys", then shortened to "jeden", which leaves "tysiąc" for the
        // second line.
        if (l.size() < reszta.size() && i + 1 < e.wiersze) {
            // Wrap at the last blank when there is one.
            const qsizetype b = l.lastIndexOf(QLatin1Char(' '));
            if (b > 0)
                l = l.left(b);
        }
        linie << l;
        reszta = reszta.mid(l.size()).trimmed();
    }
    const double wl = s.wysokoscTekstu();
    // The lines are centred vertically as one block, so a single line sits in the middle of a tall
    // box.
    double y = r.top() + (r.height() - wl * linie.size()) / 2;
    for (const QString &l : linie) {
        double x = r.left();
        if (e.wyrownanie == Wyrownanie::Prawo)
            x = r.right() - s.szerokoscTekstu(l);
        else if (e.wyrownanie == Wyrownanie::Srodek)
            x = r.left() + (r.width() - s.szerokoscTekstu(l)) / 2;
        s.tekst(x, y, l);
        y += wl;
    }
}

} // namespace

double mm(double milimetry)
{
    // An inch is 25.4 mm or 72 points, so 60 mm come to about 170.08 points.
    return milimetry * 72.0 / 25.4;
}

std::optional<Szablon> czytajSzablon(const QByteArray &tekst, QString *blad)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(tekst, &pe);
    // Every refusal leaves through this helper, which makes the error string optional for callers.
    // On success the string is left untouched.
    auto zle = [&](const QString &b) -> std::optional<Szablon> {
        if (blad)
            *blad = b;
        return std::nullopt;
    };
    if (pe.error != QJsonParseError::NoError)
        return zle(pe.errorString());
    if (!doc.isObject())
        return zle(QStringLiteral("szablon nie jest obiektem"));
    const QJsonObject o = doc.object();
    Szablon s;
    s.nazwa = o.value(QLatin1String("nazwa")).toString();
    s.poziomo = o.value(QLatin1String("poziomo")).toBool(false);
    // A missing "strony", or one that is not an array, reads as an empty array and is refused by
    // the same check.
    const QJsonArray strony = o.value(QLatin1String("strony")).toArray();
    if (strony.isEmpty())
        return zle(QStringLiteral("szablon bez stron"));
    for (const QJsonValue &sv : strony) {
        Strona st;
        for (const QJsonValue &ev : sv.toObject().value(QLatin1String("elementy")).toArray()) {
            const QJsonObject eo = ev.toObject();
            Element e;
            bool ok = false;
            e.rodzaj = rodzajZ(eo.value(QLatin1String("typ")).toString(), &ok);
            if (!ok)
                return zle(QStringLiteral("nieznany element: ") + eo.value(QLatin1String("typ")).toString());
            // Missing numbers read as 0. Font, size and line thickness instead fall back to the
            // values Element was initialised with, so those defaults are kept in the struct alone.
            e.x = eo.value(QLatin1String("x")).toDouble();
            e.y = eo.value(QLatin1String("y")).toDouble();
            e.w = eo.value(QLatin1String("w")).toDouble();
            e.h = eo.value(QLatin1String("h")).toDouble();
            e.tekst = eo.value(QLatin1String("tekst")).toString();
            e.parametr = eo.value(QLatin1String("parametr")).toString();
            e.czcionka = eo.value(QLatin1String("czcionka")).toString(e.czcionka);
            e.punkty = eo.value(QLatin1String("punkty")).toDouble(e.punkty);
            e.pogrubiona = eo.value(QLatin1String("pogrubiona")).toBool(false);
            const QString w = eo.value(QLatin1String("wyrownanie")).toString();
            // An unknown alignment quietly becomes left, unlike an unknown element type, which
            // refuses the whole template.
            e.wyrownanie = w == QLatin1String("prawo")   ? Wyrownanie::Prawo
                           : w == QLatin1String("srodek") ? Wyrownanie::Srodek
                                                          : Wyrownanie::Lewo;
            e.wiersze = eo.value(QLatin1String("wiersze")).toInt(1);
            e.komorki = eo.value(QLatin1String("komorki")).toInt(0);
            e.grubosc = eo.value(QLatin1String("grubosc")).toDouble(e.grubosc);
            if (e.rodzaj == Element::Rodzaj::Pole && e.parametr.isEmpty())
                return zle(QStringLiteral("pole bez parametru"));
            st.elementy << e;
        }
        s.strony << st;
    }
    return s;
}

std::optional<Szablon> szablon(const QString &nazwa, QString *blad)
{
    // The first character cannot be a dot and a slash is not in the set; the separate test for
    // ".." also refuses names such as "a..b", which the pattern alone would accept.
    static const QRegularExpression bezpieczna(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]{0,63}$"));
    if (!bezpieczna.match(nazwa).hasMatch() || nazwa.contains(QLatin1String(".."))) {
        if (blad)
            *blad = QStringLiteral("niedozwolona nazwa szablonu: ") + nazwa;
        return std::nullopt;
    }
    const QString plik = nazwa + QStringLiteral(".json");
    QStringList miejsca;
    const QString folder = folderSzablonow();
    if (!folder.isEmpty())
        miejsca << QDir(folder).filePath(plik);
    miejsca << QStringLiteral(":/vimo/raporty/") + plik;
    for (const QString &m : miejsca) {
        // A leading colon marks a Qt resource, which exists only for Qt's own file classes, so it
        // is opened with QFile and skips the file system checks below.
        if (m.startsWith(QLatin1Char(':'))) {
            QFile f(m);
            if (f.open(QIODevice::ReadOnly))
                return czytajSzablon(f.readAll(), blad);
            continue;
        }
        // Only a name that holds nothing at all gives way to the built-in
        // copy; anything else there (a fifo, a folder, a device, a link to
        // nothing) is refused at once by the one reader, named.
        struct stat st {};
        // lstat looks at the link itself. With stat a dangling link would also report ENOENT and
        // be passed over in favour of the built-in copy.
        if (::lstat(QFile::encodeName(m).constData(), &st) != 0 && errno == ENOENT)
            continue;
        QString powod;
        const std::optional<QByteArray> tresc = pliki::czytajPlik(m, kMaksSzablonu, powod);
        if (!tresc) {
            if (blad)
                *blad = QStringLiteral("Szablon wydruku ") + m + QStringLiteral(" nie został odczytany: ") + powod;
            return std::nullopt;
        }
        const auto s = czytajSzablon(*tresc, blad);
        if (!s && blad)
            *blad = QStringLiteral("Szablon wydruku ") + m + QStringLiteral(": ") + *blad;
        // Returned even when parsing failed: a faulty template in the folder is reported with its
        // path and not replaced by the built-in one.
        return s;
    }
    if (blad)
        *blad = QStringLiteral("brak szablonu ") + nazwa;
    return std::nullopt;
}

void drukuj(const Szablon &sz, const Parametry &p, print::Surface &s)
{
    for (int i = 0; i < sz.strony.size(); ++i) {
        // A page is started only between the template's own pages, so the first one goes onto
        // whatever page the surface is on. A caller drawing several forms decides where the next
        // begins.
        if (i > 0)
            s.nowaStrona();
        for (const Element &e : sz.strony.at(i).elementy) {
            const QRectF r(mm(e.x), mm(e.y), mm(e.w), mm(e.h));
            switch (e.rodzaj) {
            case Element::Rodzaj::Tekst:
                tekstWPolu(s, e, e.tekst);
                break;
            case Element::Rodzaj::Pole:
                // A parameter absent from the map gives an empty string, for which tekstWPolu
                // draws nothing.
                tekstWPolu(s, e, p.value(e.parametr));
                break;
            case Element::Rodzaj::Linia:
                s.linia(r.left(), r.top(), r.left() + r.width(), r.top() + r.height(), e.grubosc);
                break;
            case Element::Rodzaj::Ramka:
                if (e.komorki > 0) {
                    s.ramka(r, e.grubosc);
                    // Draws the dividers between cells, one fewer than there are cells, over the
                    // lower half of the frame. They fall at the same fractions of the width that
                    // tekstWPolu uses, so a frame and a box of equal position, size and cell count
                    // line up.
                    for (int k = 1; k < e.komorki; ++k) {
                        const double x = r.left() + r.width() * k / e.komorki;
                        s.linia(x, r.bottom() - r.height() / 2, x, r.bottom(), e.grubosc);
                    }
                } else {
                    s.ramka(r, e.grubosc);
                }
                break;
            case Element::Rodzaj::Obrazek: {
                // A picture that cannot be read is left out.
                QImage obraz(e.tekst);
                if (!obraz.isNull())
                    s.obrazek(r, obraz);
                break;
            }
            }
        }
    }
}

QRectF polePrzelewu(const Szablon &s, const QString &parametr)
{
    // The rectangle goes through the same conversion as in drukuj, so it can be compared directly
    // with drawn positions. The page it was found on is not reported.
    for (const Strona &st : s.strony)
        for (const Element &e : st.elementy)
            if (e.rodzaj == Element::Rodzaj::Pole && e.parametr == parametr)
                return QRectF(mm(e.x), mm(e.y), mm(e.w), mm(e.h));
    return {};
}

} // namespace vimo::report
