/*
 * Turns the declaration's lines into two kinds of printout: plain text sent to the printer, and
 * sets of named fields for the pages of a form. drukujInformacjeVue() prints the sections one
 * after another in fixed-width columns, while przebiegiFormularzaVue() prints nothing and returns
 * one entry per sheet with a page range and its fields. Both choose lines through drukowane(), so
 * they agree on what is left out. Section F appears in the text printout alone. In the form
 * version a text list of markers decides which pages and sheet numbers are produced.
 */
#include "wydruk_vue.h"

#include <moje_drukowanie.h>
#include <tdm.h>

namespace vimo::vatue {

using printing::moje_drukowanie;

namespace {

// Builds a printer control sequence. The setting stays in force until the next one, so code that
// changes it has to set it back.
QString esc(const char *cpi)
{
    return QString(printing::ESC) + QString::fromLatin1(cpi);
}

// Returns blanks of the full width when there is neither a number nor an amount, so that the
// columns after it stay in place. A zero amount with a number is still printed.
QString kwota17(const QString &nip, Money m, int szer = 17)
{
    if (nip.trimmed().isEmpty() && m.isZero())
        return QString(szer, u' ');
    return moje_drukowanie::dodsp(deklaracje::naZlote(m), szer, 0, false);
}

// For rodzajFirmy 1 the surname field carries the whole name and REGON follows it. Otherwise it is
// first name, surname and date of birth; the form version puts the surname first.
QString podatnik(const DaneWydrukuVue &d)
{
    const deklaracje::WierszListy &w = d.w;
    if (d.rodzajFirmy == 1)
        return w.nazwisko_zu + QStringLiteral(", ") + w.regon;
    return w.imie_zu + u' ' + w.nazwisko_zu + QStringLiteral(", ") + Tdm::formdate(w.data_ur, QStringLiteral("dd.mm.rrrr"));
}

// The titles are UTF-8 text and are converted when printed.
struct Sekcja
{
    char s;
    const char *tytul, *tytulKorekty;
};

// The array order is the print order. The letter selects the lines, the columns and the special
// handling of F.
const Sekcja kSekcje[] = {
    {'C', "C. INFORMACJA O WEWNĄTRZWSPÓLNOTOWYCH DOSTAWACH TOWARÓW",
     "C. KOREKTA INFORMACJI O WEWNĄTRZWSPÓLNOTOWYCH DOSTAWACH TOWARÓW"},
    {'D', "D. INFORMACJA O WEWNĄTRZWSPÓLNOTOWYCH NABYCIACH TOWARÓW",
     "D. KOREKTA INFORMACJI O WEWNĄTRZWSPÓLNOTOWYCH NABYCIACH TOWARÓW"},
    {'E', "E. INFORMACJA O WEWNĄTRZWSPÓLNOTOWYM ŚWIADCZENIU USŁUG",
     "E. KOREKTA INFORMACJI O WEWNĄTRZWSPÓLNOTOWYM ŚWIADCZENIU USŁUG"},
    {'F', "F. INFORMACJA O PRZEMIESZCZENIACH TOWARÓW W PROCEDURZE MAGAZYNU TYPU",
     "F. KOREKTA INFORMACJI O PRZEMIESZCZENIACH TOWARÓW W PROCEDURZE MAGAZYNU TYPU"},
};

// One half of a line: country in 4, 2 blanks, the digits in 20, a blank.
QString polowa(const QString &nip, int rok)
{
    const rnip n = Tdm::rozbijnip(nip, rok);
    return moje_drukowanie::dolewej(n.kraj, 4) + QStringLiteral("  ") + moje_drukowanie::dolewej(n.cyfry, 20) + u' ';
}

// Builds one table row by character counts, which must stay in step with the headers in kolumny().
// The row number takes 3 characters and 7 blanks follow. A C or D half is 27 for the number, 17
// for the amount and 7 for the flag, 51 in all; an E half is 44.
QString liniaTabeli(char s, int lp, const PozycjaUe &l, bool korekta, int rok)
{
    QString t = moje_drukowanie::doprawej(QString::number(lp), 3) + QString(7, u' ');
    auto cdE = [&](const QString &nip, Money w, QChar tr) {
        QString x = polowa(nip, rok) + kwota17(nip, w);
        if (s != 'E')
            x += QString(6, u' ') + tr;
        return x;
    };
    // Of the second number just the digits are printed, without the country. A flag other than 'T'
    // is printed as a blank, which keeps the half at 49 characters.
    auto f = [&](const QString &nip, const QString &nip2, QChar powrot) {
        return polowa(nip, rok) + moje_drukowanie::dolewej(Tdm::rozbijnip(nip2, rok).cyfry, 20) + u' '
               + (powrot == u'T' ? u'T' : u' ');
    };
    if (s == 'F') {
        t += f(l.nip, l.nip2, l.powrotne);
        if (korekta)
            t += QString(11, u' ') + f(l.nip_bylo, l.nip2_bylo, l.powrotne_bylo);
        return t;
    }
    t += cdE(l.nip, l.wartosc, l.tr3s);
    // E gets 7 more blanks to make up for its missing flag, so the before half starts at the same
    // place: 10 + 51 + 14 and 10 + 44 + 21 are both 75.
    if (korekta)
        t += QString(s == 'E' ? 21 : 14, u' ') + cdE(l.nip_bylo, l.wartosc_bylo, l.tr3s_bylo);
    return t;
}

// The spacing is set by hand to sit over the rows from liniaTabeli(). The blanks that end the F
// header separate it from the second half in a correction.
QString kolumny(char s, bool korekta)
{
    const QString cd = QStringLiteral("Lp. Kod kraju   NIP                     Kwota transakcji  Tr.3str.");
    const QString e = QStringLiteral("Lp. Kod kraju   NIP                     Kwota transakcji");
    const QString f = QStringLiteral("Lp. Kod kraju   NIP kontr.           NIP kontr.zast.    Powr.   ");
    if (!korekta)
        return s == 'F' ? f : s == 'E' ? e : cd;
    if (s == 'F')
        return f + QStringLiteral("Kod kraju   NIP kontr.           NIP kontr.zast.    Powr.");
    if (s == 'E')
        return e + QStringLiteral("             Kod kraju   NIP                     Kwota transakcji");
    return cd + QStringLiteral("   Kod kraju   NIP                     Kwota transakcji  Tr.3str.");
}

// The lines a printout shows: unchanged ones of a correction are left out
// (F included: they are stored only for the next correction).
std::vector<const PozycjaUe *> drukowane(const PozycjeVue &p, char s, bool korekta)
{
    // F is filtered by its own status, and just for a correction; the other sections leave the
    // choice to widoczna(). The result keeps pointers, so the lists must outlive it.
    std::vector<const PozycjaUe *> w;
    for (const PozycjaUe &l : p.sekcja(s))
        if (s == 'F' ? !korekta || l.stat_poz > 0 : widoczna(s, l))
            w.push_back(&l);
    return w;
}

} // namespace

bool drukujInformacjeVue(moje_drukowanie &d, const DaneWydrukuVue &dane, const PozycjeVue &p, bool duplex,
                         bool domyslna)
{
    // When the start fails nothing has been printed and druk_stop() is not called, because the
    // closing guard is created further down.
    if (!d.druk_start(duplex ? QStringLiteral("4") : QStringLiteral("1"), domyslna))
        return false;
    // Ends the print job on leaving the function, also when an exception passes through.
    struct Koniec
    {
        moje_drukowanie &d;
        ~Koniec() { d.druk_stop(true); }
    } koniec{d};
    const bool korekta = dane.w.cel > 0;
    d.druk_naglowek(dane.tytul, QStringLiteral("Cel: ") + dane.w.celText(), podatnik(dane).trimmed(), dane.data);
    d.druk(esc("10"));
    if (dane.w.status == 16)
        d.drukln(QStringLiteral("e_Deklaracja: ") + dane.w.numerEdek());
    bool pierwsza = true;
    for (const Sekcja &s : kSekcje) {
        if (s.s == 'F' && dane.wersja <= 4)
            continue;
        d.drukln(QString());
        // The previous section may have left a narrower setting on. The first section needs no
        // reset, as the heading has just set it.
        if (!pierwsza)
            d.druk(esc("10"));
        pierwsza = false;
        d.druk_rect(0, 0, 0, 200);
        const auto linie = drukowane(p, s.s, korekta);
        // An empty section still gets its title, with this note, and no column headers.
        const QString pusta = linie.empty() ? QStringLiteral(" - Tabela pusta") : QString();
        const QString tytul = QString::fromUtf8(korekta ? s.tytulKorekty : s.tytul);
        if (s.s == 'F') {
            d.drukln(tytul);
            d.drukln(QStringLiteral(" CALL-OFF STOCK NA TERYTORIUM PAŃSTWA CZŁONKOWSKIEGO INNE NIŻ TERYTORIUM KRAJU"));
            // the title fills the line: the empty table is said below it
            if (!pusta.isEmpty())
                d.drukln(pusta);
        } else {
            d.drukln(tytul + pusta);
        }
        if (linie.empty())
            continue;
        // A correction prints both halves side by side: a C row grows from 61 to 126 characters
        // and needs the denser setting.
        d.druk(esc(korekta ? "17" : "12"));
        if (korekta)
            d.drukln(moje_drukowanie::dolewej(QStringLiteral("    Jest"), s.s == 'F' ? 65 : 70) + QStringLiteral("Było"));
        d.drukln(kolumny(s.s, korekta));
        // Numbering starts again at 1 in each section and counts the printed lines, so left-out
        // lines make no gaps.
        int lp = 0;
        for (const PozycjaUe *l : linie)
            d.drukln(liniaTabeli(s.s, ++lp, *l, korekta, dane.rok));
    }
    // The last table may have used denser print; the closing lines return to the setting of the
    // heading.
    d.druk(esc("10"));
    d.drukln(QString());
    d.druk_rect(0, 0, 0, 200);
    d.drukln(QStringLiteral("Imię i nazwisko: ") + dane.w.imie + u' ' + dane.w.nazwisko);
    d.drukln(QStringLiteral("Data wypełnienia: ") + Tdm::formdate(dane.w.data, QStringLiteral("dd.mm.rrrr")));
    return true;
}

// Reads a range of sheet numbers after a two-letter marker: two characters, one separator, two
// characters. "ZA01-03" with marker "ZA" gives 1 and 3. A missing marker gives 0 and 0, which
// makes the callers' loops run zero times.
std::pair<int, int> zakresListy(const QString &lista_vue, const QString &znacznik)
{
    const qsizetype i = lista_vue.indexOf(znacznik);
    if (i < 0)
        return {0, 0};
    auto liczba = [](const QString &t) {
        QString c;
        // Characters other than digits are dropped, so a number padded with a blank also reads
        // correctly; with no digits the result is 0.
        for (QChar z : t)
            if (z.isDigit())
                c += z;
        return c.toInt();
    };
    return {liczba(lista_vue.mid(i + 2, 2)), liczba(lista_vue.mid(i + 5, 2))};
}

// Each returned entry stands for one sheet: the pages to take from the form and the values to put
// on them. An ordinary declaration gives a main sheet and attachments, a correction gives numbered
// correction sheets.
std::vector<PrzebiegRaportu> przebiegiFormularzaVue(const DaneWydrukuVue &dane, const PozycjeVue &p,
                                                    const QString &lista_vue)
{
    const qsizetype ko = lista_vue.indexOf(QLatin1String("KO"));
    // Page markers are looked for just in front of "KO"; the sheet ranges are read from the whole
    // text.
    const QString znaczniki = ko < 0 ? lista_vue : lista_vue.left(ko);
    auto ma = [&](const char *z) { return znaczniki.contains(QLatin1String(z)); };
    const deklaracje::WierszListy &w = dane.w;
    const bool korekta = w.cel > 0;
    // what every page carries
    QMap<QString, QString> wspolne;
    wspolne[QStringLiteral("nip")] = QStringLiteral("PL") + Tdm::stringcyfrowy(dane.nipFirmy);
    // Month and quarter exclude each other: period 7 gives "07 " as the month and an empty
    // quarter, period 3 of a quarterly declaration gives " 03" and an empty month.
    wspolne[QStringLiteral("mc")] = dane.mies ? QString::number(dane.za_okres).rightJustified(2, u'0') + u' '
                                              : QString();
    wspolne[QStringLiteral("kw")] = dane.mies ? QString()
                                              : u' ' + QString::number(dane.za_okres).rightJustified(2, u'0');
    wspolne[QStringLiteral("rok")] = QString::number(dane.rok);
    // Exactly one of the two boxes gets an X.
    wspolne[QStringLiteral("rodzaj_1")] = dane.rodzajFirmy == 1 ? QStringLiteral("X") : QStringLiteral(" ");
    wspolne[QStringLiteral("rodzaj_2")] = dane.rodzajFirmy == 1 ? QStringLiteral(" ") : QStringLiteral("X");
    if (dane.rodzajFirmy == 1) {
        wspolne[QStringLiteral("opis_podatnika")] = QStringLiteral("Nazwa pełna, REGON");
        wspolne[QStringLiteral("tresc_podatnika")] = w.nazwisko_zu + QStringLiteral(", ") + w.regon;
    } else {
        wspolne[QStringLiteral("opis_podatnika")] = QStringLiteral("Nazwisko, pierwsze imię, data urodzenia");
        wspolne[QStringLiteral("tresc_podatnika")] = w.nazwisko_zu + u' ' + w.imie_zu + QStringLiteral(", ")
                                                     + Tdm::formdate(w.data_ur, QStringLiteral("dd.mm.rrrr"));
    }
    // Used for the main sheet and the correction sheets; attachments carry no signature fields.
    auto podpis = [&](QMap<QString, QString> &m) {
        m[QStringLiteral("imie")] = w.imie;
        m[QStringLiteral("nazwisko")] = w.nazwisko;
        m[QStringLiteral("tel")] = w.tel;
        m[QStringLiteral("wypelnienie")] = Tdm::formdate(w.data, QStringLiteral("dd-mm-rrrr"));
    };
    // Here an absent amount is an empty text rather than blanks, since a named field needs no
    // padding to hold its place.
    auto kw12 = [](const QString &nip, Money m) {
        return nip.trimmed().isEmpty() && m.isZero() ? QString()
                                                     : moje_drukowanie::dodsp(deklaracje::naZlote(m), 12, 0, false);
    };
    // Field names are joined from prefix, kind and row: "C_", "kod_" and 3 give "C_kod_3".
    // Attachments pass an empty prefix and get "kod_3". Without the flag no "tr_" field is created
    // at all.
    auto linia = [&](QMap<QString, QString> &m, const QString &pre, int n, const QString &nip, Money wart, QChar tr,
                     bool zFlaga) {
        const rnip r = Tdm::rozbijnip(nip, dane.rok);
        const QString k = QString::number(n);
        m[pre + QStringLiteral("kod_") + k] = r.kraj;
        m[pre + QStringLiteral("nip_") + k] = r.cyfry;
        m[pre + QStringLiteral("kwota_") + k] = kw12(nip, wart);
        if (zFlaga)
            m[pre + QStringLiteral("tr_") + k] = tr == u'X' ? QStringLiteral("X") : QStringLiteral(" ");
    };
    // Turns two page markers into a range. Starting from page 1, both give 1 to 2, the first alone
    // 1 to 1, the second alone 2 to 2. With neither the range would be reversed, so the callers
    // test for that first.
    auto zakresStron = [&](const char *z1, const char *z2, int pierwsza) -> std::pair<int, int> {
        return {ma(z1) ? pierwsza : pierwsza + 1, ma(z2) ? pierwsza + 1 : pierwsza};
    };
    const auto c = drukowane(p, 'C', korekta), d = drukowane(p, 'D', korekta), e = drukowane(p, 'E', korekta);
    std::vector<PrzebiegRaportu> w_;
    const QString edek = w.numerEdek();
    if (!korekta) {
        // The main sheet holds the first 12 lines of each section; later lines go to the
        // attachments.
        if (ma("D1") || ma("D2")) {
            PrzebiegRaportu r;
            std::tie(r.od, r.do_) = zakresStron("D1", "D2", 1);
            r.parametry = wspolne;
            r.parametry[QStringLiteral("edek")] = edek;
            r.parametry[QStringLiteral("us")] = w.urz_sk;
            for (const auto &[pre, linie, zFlaga] : {std::tuple{QStringLiteral("C_"), &c, true},
                                                     std::tuple{QStringLiteral("D_"), &d, true},
                                                     std::tuple{QStringLiteral("E_"), &e, false}})
                for (int n = 1; n <= 12 && n <= int(linie->size()); ++n) {
                    const PozycjaUe &l = *(*linie)[size_t(n - 1)];
                    linia(r.parametry, pre, n, l.nip, l.wartosc, l.tr3s, zFlaga);
                }
            const Zalaczniki z = zalaczniki(p);
            r.parametry[QStringLiteral("zal_a")] = QString::number(z.a);
            r.parametry[QStringLiteral("zal_b")] = QString::number(z.b);
            r.parametry[QStringLiteral("zal_c")] = QString::number(z.c);
            podpis(r.parametry);
            w_.push_back(std::move(r));
        }
        // Each row holds the two page markers, the range marker, the lines, the first page in the
        // form, the lines per sheet and whether there is a flag.
        const std::tuple<const char *, const char *, const char *, const std::vector<const PozycjaUe *> *, int, int,
                         bool>
            zal[] = {{"A1", "A2", "ZA", &c, 3, 59, true}, {"B1", "B2", "ZB", &d, 5, 59, true},
                     {"C1", "C2", "ZC", &e, 7, 54, false}};
        for (const auto &[z1, z2, tag, linie, strona, naZal, zFlaga] : zal) {
            if (!ma(z1) && !ma(z2))
                continue;
            const auto [od, do_] = zakresListy(lista_vue, QString::fromLatin1(tag));
            // Starting at 1 at the lowest keeps the line index below from going negative when the
            // range begins with 0.
            for (int i = std::max(1, od); i <= do_; ++i) {
                PrzebiegRaportu r;
                std::tie(r.od, r.do_) = zakresStron(z1, z2, strona);
                r.parametry = wspolne;
                r.parametry[QStringLiteral("nr_zal")] = QString::number(i);
                // The 12 lines of the main sheet are skipped. With 59 per sheet, sheet 1 covers
                // indexes 12 to 70 and sheet 2 starts at 71; of 80 lines, sheet 2 then holds 9.
                const int start = 12 + (i - 1) * naZal;
                for (int n = 1; n <= naZal && start + n - 1 < int(linie->size()); ++n) {
                    const PozycjaUe &l = *(*linie)[size_t(start + n - 1)];
                    linia(r.parametry, QString(), n, l.nip, l.wartosc, l.tr3s, zFlaga);
                }
                w_.push_back(std::move(r));
            }
        }
        return w_;
    }
    if (!ma("D1") && !ma("D2"))
        return w_;
    const int k = stronyKorekty(p);
    const auto [od, do_] = zakresListy(lista_vue, QStringLiteral("KO"));
    // The requested range is cut to the number of correction sheets there are, so asking for 1 to
    // 9 when there are 3 gives three sheets.
    for (int i = std::max(1, od); i <= std::min(do_, k); ++i) {
        PrzebiegRaportu r;
        std::tie(r.od, r.do_) = zakresStron("D1", "D2", 9);
        r.parametry = wspolne;
        r.parametry[QStringLiteral("edek")] = edek;
        r.parametry[QStringLiteral("us")] = w.urz_sk;
        // Shows the sheet number and the total, such as 2/3, where an attachment shows its number
        // alone.
        r.parametry[QStringLiteral("nr_zal")] = QString::number(i) + u'/' + QString::number(k);
        for (const auto &[s, linie, zFlaga] : {std::tuple{QStringLiteral("C"), &c, true},
                                               std::tuple{QStringLiteral("D"), &d, true},
                                               std::tuple{QStringLiteral("E"), &e, false}}) {
            for (int n = 1; n <= 6; ++n) {
                // Each sheet takes 6 lines from every section, so sheet 2 covers indexes 6 to 11.
                // A section that runs out stops by itself while the longer ones go on filling
                // later sheets.
                const int idx = (i - 1) * 6 + n - 1;
                if (idx >= int(linie->size()))
                    break;
                const PozycjaUe &l = *(*linie)[size_t(idx)];
                // Both halves of a line share the row number and differ in prefix: in section C
                // row 1 goes to "Cb_kod_1" for the before values and "Cj_kod_1" for the current
                // ones.
                linia(r.parametry, s + QStringLiteral("b_"), n, l.nip_bylo, l.wartosc_bylo, l.tr3s_bylo, zFlaga);
                linia(r.parametry, s + QStringLiteral("j_"), n, l.nip, l.wartosc, l.tr3s, zFlaga);
            }
        }
        podpis(r.parametry);
        w_.push_back(std::move(r));
    }
    return w_;
}

} // namespace vimo::vatue
