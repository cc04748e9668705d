/*
 * Turns the lines of a VAT-27 filing into print in two independent ways. The form route splits
 * them into pages and returns one parameter map for each, which the caller feeds to the report
 * template. The listing route writes the same data straight to the character-cell engine as two
 * tables with fixed column widths. Both format amounts with the function the sheet uses, so screen
 * and paper agree.
 */
#include "wydruk_v27.h"
#include "tform_vat27.h"

#include <moje_drukowanie.h>
#include <tdm.h>

namespace vimo::vat27 {

using printing::moje_drukowanie;

namespace {

QString escV27(const char *cpi)
{
    return QString(printing::ESC) + QString::fromLatin1(cpi);
}

QString podatnikV27(const DaneWydrukuV27 &d)
{
    // Kind 1 is identified by name and REGON, other kinds by name and date of birth. The first
    // name comes first here, while the form's "tresc10" puts the surname first as its caption
    // says.
    if (d.rodzajFirmy == 1)
        return d.w.nazwisko_zu + QStringLiteral(", ") + d.w.regon;
    return d.w.imie_zu + u' ' + d.w.nazwisko_zu + QStringLiteral(", ")
           + Tdm::formdate(d.w.data_ur, QStringLiteral("dd.mm.rrrr"));
}

QString kwota14(Money m)
{
    return moje_drukowanie::doprawej(kwotaV27(m), 14);
}

} // namespace

int stronyFormularza(const PozycjeV27 &p)
{
    // The longer part decides. With 31 goods lines and 5 services lines the parts need 2 and 1
    // pages, so the form has 2 and its second page has an empty services part.
    return std::max(deklaracje::podzielWGore(int(p.c.size()), 30), deklaracje::podzielWGore(int(p.d.size()), 10));
}

std::vector<StronaV27> stronyV27(const DaneWydrukuV27 &d, const PozycjeV27 &p, int od, int do_)
{
    const int strony = stronyFormularza(p);
    std::vector<StronaV27> w;
    // These two positions run on across pages while j and k restart at 1 on each. That is why
    // pages outside the range are filled as well: page 2 can start at goods line index 30 only
    // because page 1 has consumed 0 to 29.
    size_t ic = 0, id = 0;
    for (int s = 1; s <= strony; ++s) {
        StronaV27 st;
        st.drukowac = od <= s && s <= do_;
        QMap<QString, QString> &m = st.parametry;
        m[QStringLiteral("nip")] = d.nipFirmy.trimmed();
        m[QStringLiteral("edek")] = d.w.numerEdek();
        m[QStringLiteral("okres")] = d.mies ? QStringLiteral("Miesiąc") : QStringLiteral("Kwartał");
        // The template expects two digits, so period 3 is written as "03".
        m[QStringLiteral("mc_kw")] = QString::number(d.za_okres).rightJustified(2, u'0');
        m[QStringLiteral("rok")] = QString::number(d.rok);
        m[QStringLiteral("us")] = d.w.urz_sk.trimmed();
        const bool korekta = d.w.cel > 0;
        m[QStringLiteral("cel_1")] = korekta ? QStringLiteral(" ") : QStringLiteral("X");
        m[QStringLiteral("cel_2")] = korekta ? QStringLiteral("X") : QStringLiteral(" ");
        m[QStringLiteral("rodzaj_1")] = d.rodzajFirmy == 1 ? QStringLiteral("X") : QStringLiteral(" ");
        m[QStringLiteral("rodzaj_2")] = d.rodzajFirmy == 1 ? QStringLiteral(" ") : QStringLiteral("X");
        if (d.rodzajFirmy == 1) {
            m[QStringLiteral("opis10")] = QStringLiteral("Nazwa pełna, REGON");
            m[QStringLiteral("tresc10")] = d.w.nazwisko_zu + QStringLiteral(", ") + d.w.regon;
        } else {
            m[QStringLiteral("opis10")] = QStringLiteral("Nazwisko, pierwsze imię, data urodzenia");
            m[QStringLiteral("tresc10")] = d.w.nazwisko_zu + u' ' + d.w.imie_zu + QStringLiteral(", ")
                                           + Tdm::formdate(d.w.data_ur, QStringLiteral("dd.mm.rrrr"));
        }
        m[QStringLiteral("nr_zal")] = QString::number(s) + u'/' + QString::number(strony);
        // The loop stops at a full page or at the last line, whichever comes first. Parameters of
        // unused rows are never set, so the map simply lacks them.
        for (int j = 1; j <= 30 && ic < p.c.size(); ++j, ++ic) {
            const LiniaV27 &l = p.c[ic];
            const QString n = QString::number(j);
            m[QStringLiteral("zmiana_") + n] = l.zmiana ? QStringLiteral("X") : QStringLiteral(" ");
            m[QStringLiteral("cn") + n] = l.nazwa;
            m[QStringLiteral("cx") + n] = l.nip;
            m[QStringLiteral("cw") + n] = kwotaV27(l.wartosc);
        }
        for (int k = 1; k <= 10 && id < p.d.size(); ++k, ++id) {
            const LiniaV27 &l = p.d[id];
            const QString n = QString::number(k);
            m[QStringLiteral("zmiana_D") + n] = l.zmiana ? QStringLiteral("X") : QStringLiteral(" ");
            m[QStringLiteral("dn") + n] = l.nazwa;
            m[QStringLiteral("dx") + n] = l.nip;
            m[QStringLiteral("dw") + n] = kwotaV27(l.wartosc);
        }
        // Totals belong to the last page only, and a part without lines gets none. The keys "cw"
        // and "dw" carry no number, which keeps them apart from row keys such as "cw1".
        if (s == strony) {
            if (!p.c.empty())
                m[QStringLiteral("cw")] = kwotaV27(p.wartosc_c);
            if (!p.d.empty())
                m[QStringLiteral("dw")] = kwotaV27(p.wartosc_d);
        }
        m[QStringLiteral("imie")] = d.w.imie;
        m[QStringLiteral("nazwisko")] = d.w.nazwisko;
        m[QStringLiteral("tel")] = d.w.tel;
        m[QStringLiteral("wypelnienie")] = Tdm::formdate(d.w.data, QStringLiteral("dd-mm-rrrr"));
        w.push_back(std::move(st));
    }
    return w;
}

bool drukujInformacjeV27(moje_drukowanie &e, const DaneWydrukuV27 &d, const PozycjeV27 &p, bool duplex,
                         bool domyslna)
{
    if (!e.druk_start(duplex ? QStringLiteral("4") : QStringLiteral("1"), domyslna))
        return false;
    // Created only after druk_start has succeeded, so a refused start is not followed by
    // druk_stop, while a return or an exception further down is.
    struct Koniec
    {
        moje_drukowanie &e;
        ~Koniec() { e.druk_stop(true); }
    } koniec{e};
    e.druk_naglowek(d.tytul, QStringLiteral("Cel: ") + d.w.celText(), podatnikV27(d).trimmed(), d.data);
    e.druk(escV27("10"));
    if (d.w.status == 16) {
        e.drukln(QStringLiteral("e_Deklaracja: ") + d.w.numerEdek());
        e.drukln(QString());
    }
    // Prints one part, or nothing at all when it has no lines, not even a title or a zero total.
    // The font command sent before the heading row is undone by the one after the total, so the
    // next part starts as this one did.
    auto tabela = [&](const QString &tytul, const std::vector<LiniaV27> &linie, Money suma) {
        if (linie.empty())
            return;
        e.drukln(tytul);
        e.druk(escV27("17"));
        e.drukln(QStringLiteral("Lp. Zmiana Nazwa lub nazwisko i imię nabywcy                            NIP             "
                                "Łączna wartość"));
        // Numbering runs through the whole part here, unlike on the form, where it restarts on
        // each page.
        int lp = 0;
        for (const LiniaV27 &l : linie)
            e.drukln(moje_drukowanie::doprawej(QString::number(++lp), 3) + u' '
                     + (l.zmiana ? QStringLiteral("X Tak ") : QString(6, u' ')) + u' '
                     + moje_drukowanie::dolewej(l.nazwa, 60) + u' ' + moje_drukowanie::dolewej(l.nip, 15) + u' '
                     + kwota14(l.wartosc));
        // The 81 blanks and the 7 characters of the label make 88, the same width as the columns
        // before the amount: 3+1+6+1+60+1+15+1. A change to any column width has to be repeated
        // here and in the heading.
        e.drukln(QString(81, u' ') + QStringLiteral("Razem: ") + kwota14(suma));
        e.druk(escV27("10"));
    };
    tabela(QStringLiteral("C. INFORMACJA O DOSTAWACH TOWARÓW"), p.c, p.wartosc_c);
    tabela(QStringLiteral("D. INFORMACJA O ŚWIADCZONYCH USŁUGACH"), p.d, p.wartosc_d);
    e.drukln(QStringLiteral("Imię i nazwisko: ") + d.w.imie + u' ' + d.w.nazwisko);
    e.drukln(QStringLiteral("Data wypełnienia: ") + Tdm::formdate(d.w.data, QStringLiteral("dd.mm.rrrr")));
    return true;
}

} // namespace vimo::vat27
