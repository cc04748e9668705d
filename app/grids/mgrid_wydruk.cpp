/*
 * Formats a dataset as ruled fixed-width text and draws it line by line on a surface from the
 * caller's factory. The table print first settles ruling, pitch and orientation, then sends
 * header, rows, sums and closing text through one line counter that decides the page breaks. Pages
 * outside the requested range take the same steps undrawn, so page numbers and carried totals
 * match the full print. The summary print shares the line writer but draws every line it writes.
 */
#include "mgrid_wydruk.h"

#include "mgrid_konfig.h"

#include <bledy_bazy.h>
#include <pokaz_bledu.h>
#include <surface.h>
#include <tdm.h>

#include <QDateTime>

#include <algorithm>

using vimo::dane::jestDatowy;
using vimo::dane::jestTekstowy;

namespace vimo::grids {

namespace {

// Cells are padded by character count, so the bars line up only in a fixed-pitch face.
const QString kCzcionka = QStringLiteral("Courier New");

// The pitch of a line printer on a page: characters per inch -> points.
double punktyDlaPitch(int pitch)
{
    // Pitch 20, the smallest that ukladTabeli picks, has no case of its own and takes the default
    // of 6 points.
    switch (pitch) {
    case 10: return 12;
    case 12: return 10;
    case 17: return 7;
    default: return 6;
    }
}

// Writes lines on the surface as the line printer engine would, counting
// lines per page; lines of pages outside the range are counted, not drawn.
class Silnik
{
public:
    explicit Silnik(print::Surface &s) : m_s(s) { ustawPitch(10); }

    void ustawPitch(int pitch)
    {
        m_s.ustawCzcionke(print::czcionka(kCzcionka), punktyDlaPitch(pitch));
    }
    // Computed on each call because a change of pitch changes the line height. A partial line is
    // dropped, and a page counts as at least 10 lines.
    int wysokoscStrony() const { return std::max(10, int(m_s.rozmiarStrony().height() / m_s.wysokoscLinii())); }
    int linia() const { return m_linia; }
    void drukuj(const QString &t, bool drukowac)
    {
        if (drukowac) {
            m_s.tekst(0, m_linia * m_s.wysokoscLinii(), t);
            m_cosNaStronie = true;
        }
        ++m_linia;
    }
    // Ejects only a page that has something drawn on it, so no blank sheet comes out; the line
    // counter restarts either way.
    void wysun()
    {
        if (m_cosNaStronie)
            m_s.nowaStrona();
        m_cosNaStronie = false;
        m_linia = 0;
    }
    // The same page continues when nothing of it was printed.
    void nowaStronaLogiczna() { m_linia = 0; }
    bool zakoncz() { return m_s.zakoncz(); }

private:
    print::Surface &m_s;
    int m_linia = 0;
    bool m_cosNaStronie = false;
};

QString naSzerokosc(const QString &t, int W) { return t.left(W).leftJustified(W); }

QString dataPola(const db::Value &v, int W)
{
    if (v.holds<db::Date>()) {
        const db::Date d = v.toDate();
        // Day zero is 1899-12-30: it and earlier days print blank, 1899-12-31 is the first to
        // show. An invalid QDate prints blank too, since daysTo then returns 0.
        if (QDate(1899, 12, 30).daysTo(QDate(d.year, d.month, d.day)) < 1)
            return QString(W, u' ');
        return naSzerokosc(QDate(d.year, d.month, d.day).toString(QStringLiteral("dd.MM.yyyy")), W);
    }
    if (v.holds<db::Timestamp>()) {
        const db::Date d = v.toTimestamp().date;
        if (QDate(1899, 12, 30).daysTo(QDate(d.year, d.month, d.day)) < 1)
            return QString(W, u' ');
        return naSzerokosc(QDate(d.year, d.month, d.day).toString(QStringLiteral("dd.MM.yyyy")), W);
    }
    if (v.holds<db::Time>()) {
        const db::Time t = v.toTime();
        return naSzerokosc(QTime(t.hour, t.minute, t.second).toString(QStringLiteral("HH:mm:ss")), W);
    }
    return QString(W, u' ');
}

} // namespace

// Ruling and header grow together under one column filter, so their lengths match, and that length
// picks the pitch. Ten columns of 10 without numbering give 1 + 10 * 11 = 111 characters, hence
// pitch 17 in portrait.
UkladTabeli ukladTabeli(const DaneWydruku &d, bool jlp)
{
    UkladTabeli u;
    // The numbering column has 7 characters between its bars; the row numbers and sum labels in
    // printTable must keep that width.
    u.S = jlp ? QStringLiteral("|-------|") : QStringLiteral("|");
    u.H = jlp ? QStringLiteral("| Lp.   |") : QStringLiteral("|");
    for (const auto &k : d.kolumny) {
        if (k.print == 0 || k.printsize <= 0)
            continue;
        u.S += QString(k.printsize, u'-') + u'|';
        QString n = k.naglowek;
        n.replace(u'\r', u' ');
        u.H += n.left(k.printsize).trimmed().leftJustified(k.printsize) + u'|';
        if (k.print == 2)
            u.sumowanie = true;
    }
    const auto n = u.S.size();
    // The limits are inclusive: 77 characters still get pitch 10, 78 get 12. From 130 on the pitch
    // stays 20, and only above 155 does the page turn to landscape.
    u.pitch = n <= 77 ? 10 : n <= 93 ? 12 : n <= 129 ? 17 : 20;
    u.poziomo = n > 155;
    return u;
}

// The width test covers the finished text, separators included: 8 characters in a column of 7
// print as seven asterisks, because a cut number would read as a different one.
QString liczbaWydruku(Money v, int W, int D)
{
    if (v.isZero())
        return QString(W, u' ');
    const QString s = liczbaGrupowana(v, D, u'.', u' ');
    if (s.size() > W)
        return QString(W, u'*');
    return s.rightJustified(W);
}

// strona numbers the logical pages and drukowac tells whether the current one is drawn. With
// str_od = 2 the first page is only counted, and page 2 starts on the still empty first sheet.
refekt printTable(const dane::ClientDataSet &ds, const DaneWydruku &d, const PYXrparamstamp &p,
                  const FabrykaPowierzchni &fabryka)
{
    refekt wynik;
    wynik.ok = true;
    try {
        const UkladTabeli u = ukladTabeli(d, p.jlp);
        // Leaves out the table, the top lines and landscape; the header, filters and bottom lines
        // are then drawn whatever str_do says.
        const bool tylkoPodsumowanie = p.str_od > 999999;
        auto powierzchnia = fabryka(!tylkoPodsumowanie && (u.poziomo || p.pars.contains(u'L')));
        if (!powierzchnia)
            return wynik; // the engine did not start: nothing printed
        Silnik e(*powierzchnia);
        int strona = 1;
        bool drukowac = tylkoPodsumowanie || (strona >= p.str_od && strona <= p.str_do);
        auto wStronie = [&](int s) { return s >= p.str_od && s <= p.str_do; };

        // the engine's header
        if (!d.firma.isEmpty() || !d.nip.isEmpty())
            e.drukuj((d.firma + QStringLiteral("   NIP: ") + d.nip + QStringLiteral("   ") + d.miasto).trimmed(), drukowac);
        e.drukuj(QStringLiteral("Data wydruku: ") + d.dataDruku.toString(QStringLiteral("dd.MM.yyyy")), drukowac);
        for (const QString &t : {d.tytul, p.tyt1, p.tyt2, p.tyt3})
            if (!t.trimmed().isEmpty())
                e.drukuj(t, drukowac);
        if (!tylkoPodsumowanie)
            for (const QString &t : p.texttop)
                e.drukuj(t, drukowac);
        if (!p.filtry.isEmpty()) {
            e.drukuj(QStringLiteral("Tabela przefiltrowana:"), drukowac);
            for (const QString &f : p.filtry)
                e.drukuj(QStringLiteral(" - ") + f, drukowac);
        }
        auto podsumowanie = [&] {
            e.ustawPitch(10);
            for (const QString &t : p.textbottom) {
                // Keeps a line free for the end mark: with 60 lines a page the texts fill lines up
                // to 57, counted from zero, and the mark can still take 58.
                if (e.linia() + 2 >= e.wysokoscStrony()) {
                    const bool bylo = drukowac;
                    ++strona;
                    drukowac = tylkoPodsumowanie || wStronie(strona);
                    if (bylo && drukowac)
                        e.wysun();
                    else
                        e.nowaStronaLogiczna();
                }
                e.drukuj(t, drukowac);
            }
        };

        if (!tylkoPodsumowanie) {
            e.ustawPitch(u.pitch);
            auto glowkaStrony = [&] {
                e.drukuj(QStringLiteral("Strona ") + QString::number(strona), drukowac);
                e.drukuj(u.S, drukowac);
                e.drukuj(u.H, drukowac);
                e.drukuj(u.S, drukowac);
            };
            glowkaStrony();
            // One per entry of d.kolumny, unprinted ones included, so the same index serves both
            // vectors.
            struct Licznik
            {
                Money przeniesienie, suma, razem;
            };
            std::vector<Licznik> liczniki(d.kolumny.size());
            // Lines reserved for closing a page, which takes five with sums (ruling, three sum
            // lines, ruling) and one without. With 60 lines and sums, the page closes once the
            // counter reaches 53.
            const int koniecMargines = u.sumowanie ? 6 : 3;
            // Must skip the same columns as the row loop, or the sums would stand under the wrong
            // headers. A printed column that is not summed gets a blank cell.
            auto linieSum = [&](const QString &etykieta, auto wartosc) {
                QString l = p.jlp ? etykieta : QStringLiteral("|");
                for (size_t i = 0; i < d.kolumny.size(); ++i) {
                    const auto &k = d.kolumny[i];
                    if (k.print == 0 || k.printsize <= 0)
                        continue;
                    l += (k.print == 2 ? liczbaWydruku(wartosc(liczniki[i]), k.printsize, k.decimal)
                                       : QString(k.printsize, u' '))
                        + u'|';
                }
                e.drukuj(l, drukowac);
            };
            const int n = ds.recordCount();
            for (int r = 0; r < n; ++r) {
                const auto &wiersz = ds.row(r);
                QString l = p.jlp ? u'|' + QString::number(r + 1).rightJustified(7) + u'|' : QStringLiteral("|");
                for (size_t i = 0; i < d.kolumny.size(); ++i) {
                    const auto &k = d.kolumny[i];
                    if (k.print == 0 || k.printsize <= 0)
                        continue;
                    const int W = k.printsize;
                    // A column without a dataset field gets an unknown type and a null pointer, so
                    // nothing is indexed with -1.
                    const dane::TFieldType typ = k.pole >= 0 ? ds.fieldDefs()[size_t(k.pole)].type : dane::TFieldType::ftUnknown;
                    const db::Value *v = k.pole >= 0 ? &wiersz[size_t(k.pole)] : nullptr;
                    QString komorka;
                    if (!v || v->isNull()) {
                        komorka = QString(W, u' ');
                    } else if (jestDatowy(typ)) {
                        komorka = dataPola(*v, W);
                    } else if (jestTekstowy(typ)) {
                        komorka = naSzerokosc(QString::fromStdString(v->toTrimmed()), W);
                    } else if (poleCalkowite(typ)) {
                        // Integers do not go through liczbaWydruku, so a zero prints as 0 here,
                        // while a zero decimal or a zero sum is blank.
                        const QString s = QString::number(v->toInt64());
                        komorka = s.size() > W ? QString(W, u'*') : s.rightJustified(W);
                        if (k.print == 2)
                            liczniki[i].suma += Money::fromUnits(v->toInt64());
                    } else if (poleDziesietne(typ)) {
                        // Rounded before it is added, so the sum agrees with the printed figures:
                        // at two decimals, 1.004 taken twice gives 2.00, not 2.01.
                        const Money m = Tdm::myround(v->toMoney(), int8_t(k.decimal));
                        komorka = liczbaWydruku(m, W, k.decimal);
                        if (k.print == 2)
                            liczniki[i].suma += m;
                    } else {
                        // a kind the print does not write: an empty cell, the
                        // later columns stay under their headers
                        komorka = QString(W, u' ');
                    }
                    l += komorka + u'|';
                }
                e.drukuj(l, drukowac);
                const bool ostatni = r + 1 == n;
                // Tested after the row is written, so each table page of a non-empty dataset holds
                // at least one row, and the last row closes the table wherever it falls.
                if (ostatni || e.linia() + 1 >= e.wysokoscStrony() - koniecMargines) {
                    e.drukuj(u.S, drukowac);
                    if (u.sumowanie) {
                        // The first two sum lines must come before the totals are rolled over
                        // below. If page 1 sums to 100 and page 2 to 40, page 2 shows 100, 40 and
                        // 140.
                        linieSum(QStringLiteral("|Z prz. |"), [](const Licznik &x) { return x.przeniesienie; });
                        linieSum(QStringLiteral("|Folio  |"), [](const Licznik &x) { return x.suma; });
                        for (auto &x : liczniki) {
                            x.razem += x.suma;
                            x.przeniesienie = x.razem;
                            x.suma = Money{};
                        }
                        linieSum(QStringLiteral("|Do prz.|"), [](const Licznik &x) { return x.razem; });
                        e.drukuj(u.S, drukowac);
                    }
                    if (!ostatni) {
                        const bool bylo = drukowac;
                        ++strona;
                        drukowac = wStronie(strona);
                        // Ejects only between two drawn pages: entering the range uses the empty
                        // sheet, and leaving it adds no blank one.
                        if (bylo && drukowac)
                            e.wysun();
                        else
                            e.nowaStronaLogiczna();
                        glowkaStrony();
                    }
                }
            }
            // Without rows the loop never closes the box under the header, so this ruling does; no
            // sum lines follow.
            if (n == 0)
                e.drukuj(u.S, drukowac);
        }
        podsumowanie();
        e.drukuj(QStringLiteral("=== Koniec wydruku ==="), drukowac);
        if (!e.zakoncz()) {
            wynik.ok = false;
            wynik.text = QStringLiteral("Error: [Nie można zakończyć wydruku]");
        }
    } catch (const std::exception &ex) {
        wynik.ok = false;
        wynik.text = QStringLiteral("Error: ") + wNawiasach(tekstBledu(ex));
    }
    return wynik;
}

// Portrait at pitch 10 throughout. Of the parameters only the top and bottom lines are used; page
// range, filters and extra titles have no effect here.
refekt printSummary(const DaneWydruku &d, const PYXrparamstamp &p, const QStringList &linie,
                    const FabrykaPowierzchni &fabryka)
{
    refekt wynik;
    wynik.ok = true;
    try {
        auto powierzchnia = fabryka(false);
        if (!powierzchnia)
            return wynik;
        Silnik e(*powierzchnia);
        // Every line goes through this check, so long blocks turn the page by themselves and the
        // last line of a page stays free.
        auto wiersz = [&](const QString &t) {
            if (e.linia() + 1 >= e.wysokoscStrony())
                e.wysun();
            e.drukuj(t, true);
        };
        if (!d.firma.isEmpty() || !d.nip.isEmpty())
            wiersz((d.firma + QStringLiteral("   NIP: ") + d.nip + QStringLiteral("   ") + d.miasto).trimmed());
        wiersz(QStringLiteral("Data wydruku: ") + d.dataDruku.toString(QStringLiteral("dd.MM.yyyy")));
        if (!d.tytul.trimmed().isEmpty())
            wiersz(d.tytul);
        auto blok = [&](const QStringList &b) {
            if (b.isEmpty())
                return;
            wiersz(QStringLiteral("  "));
            for (const QString &t : b)
                wiersz(t);
            wiersz(QStringLiteral("  "));
        };
        blok(p.texttop);
        for (const QString &t : linie)
            wiersz(t);
        blok(p.textbottom);
        e.zakoncz();
    } catch (const std::exception &ex) {
        wynik.ok = false;
        wynik.text = QStringLiteral("Error: [") + tekstBledu(ex) + u']';
    }
    return wynik;
}

} // namespace vimo::grids

namespace vimo::grids {

// A FabrykaPowierzchni receives only the orientation, so a caller must bind the file name to use
// this as one.
std::unique_ptr<print::Surface> powierzchniaPdfTabeli(const QString &plik, bool poziomo)
{
    return print::powierzchniaPdf(plik, poziomo);
}

} // namespace vimo::grids
