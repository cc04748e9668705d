/*
 * Prints a VAT register from the rows of a grid, as a fixed text layout or as a plain table.
 * akumulatory sums the numeric columns; UkladRejestru uses the sums to choose columns and widths,
 * and builds headings, rows and totals with one routine, buduj, so that they line up.
 * drukuj_rejestr goes page by page: wiersz adds to the page totals, sumy prints them,
 * zamknij_strone carries them forward, in that order. drukuj_rejestr_listy prints a browser's grid
 * after a dialog, while drukuj_rejestr_firmy loads its own rows by SQL and can write a PDF.
 */
#include "wydruk_rejestru.h"

#include "client_dataset.h"
#include "dbgrid.h"
#include "druk_tabeli.h"
#include "eksport_listy.h"
#include "katalog_kolumn.h"
#include "komunikaty_rejestrow.h"
#include "moje_drukowanie.h"
#include "tdm.h"
#include "tform_druk.h"
#include "tform_grid.h"
#include "tform_grid_easy.h"
#include "ustawgrid.h"

#include <bledy_bazy.h>
#include <pokaz_bledu.h>
#include <surface.h>
#include <vimo/db/db.h>

#include <QDate>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>

using vimo::dialogi::pokazBlad;

namespace vimo::registers {

using dane::ClientDataSet;
using dane::TFieldType;
using printing::ESC;
using printing::moje_drukowanie;

namespace {

// Decides which columns akumulatory sums. A column of a type not listed gets no accumulator, and
// if the layout needs that column, znajdz throws.
bool liczbowy(TFieldType t)
{
    switch (t) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
        return true;
    default:
        return false;
    }
}

bool calkowity(TFieldType t)
{
    return t == TFieldType::ftSmallint || t == TFieldType::ftInteger || t == TFieldType::ftLargeint;
}

// Cuts before padding, so a long text cannot push the bars of later columns out of line. The
// beginning of the text is what survives.
QString lewo(const QString &t, int n)
{
    return moje_drukowanie::dolewej(t.left(n), n);
}
QString prawo(const QString &t, int n)
{
    return moje_drukowanie::doprawej(t.left(n), n);
}
QString kwota(Money m, int n)
{
    return moje_drukowanie::dodsp(m, n, 2, false);
}
QString spacje(int n)
{
    return QString(n, u' ');
}
QString kreski(int n)
{
    return QString(n, u'-');
}

// NULL reads as empty text, but a missing field throws BladUkladu. kwotaPola is more lenient and
// takes a missing field as zero.
QString tekstPola(ClientDataSet &ds, const char *nazwa)
{
    dane::TField *f = ds.findField(nazwa);
    if (!f)
        throw BladUkladu(std::string("Brak pola ") + nazwa);
    return f->isNull() ? QString() : f->asString();
}

// NULL reads as 0, and callers rely on it: an empty FP means an ordinary row, and an empty ODL_VAT
// falls into the third group of the cost breakdown.
int liczbaPola(ClientDataSet &ds, const char *nazwa)
{
    dane::TField *f = ds.findField(nazwa);
    if (!f)
        throw BladUkladu(std::string("Brak pola ") + nazwa);
    return f->isNull() ? 0 : f->asInteger();
}

Money kwotaPola(ClientDataSet &ds, const QString &nazwa)
{
    dane::TField *f = ds.findField(nazwa.toStdString());
    if (!f || f->isNull())
        return Money();
    return f->asCurrency();
}

QDate qdata(const db::Date &d)
{
    return QDate(d.year, d.month, d.day);
}

QString krotkaData(const db::Date &d)
{
    return qdata(d).toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

// Makes one accumulator per numeric column, in grid order, and fills them in a single pass over
// the rows. The result decides which columns are printed, how wide they are and what the table
// leaves out. Without an active dataset the list is empty, and UkladRejestru then throws for a
// type that has amount columns.
std::vector<rrubr_num> akumulatory(grids::TJvDBGrid &grid)
{
    std::vector<rrubr_num> a;
    ClientDataSet *ds = grid.DataSet();
    if (!ds || !ds->active())
        return a;
    for (int c = 0; c < grid.Columns.Count(); ++c) {
        grids::TColumn &k = grid.Columns[c];
        dane::TField *f = k.Field();
        if (!f || !liczbowy(f->dataType()))
            continue;
        rrubr_num r;
        r.nazwa = QString::fromStdString(f->fieldName());
        r.nagl = k.Title.Caption;
        a.push_back(r);
    }
    // The pass moves the dataset's cursor, so it runs between freeze_on and freeze_off; the catch
    // below releases the dataset before the exception goes on.
    grids::cds_stan stan = grids::freeze_on(*ds);
    try {
        ds->first();
        while (!ds->eof()) {
            for (rrubr_num &r : a) {
                const Money v = kwotaPola(*ds, r.nazwa);
                // Positive and negative values are also summed apart: rows of 1000.00 and -1000.00
                // give wartosc 0, but dodatnie 1000.00 and ujemne -1000.00, and the layout takes
                // its width from those extremes.
                r.wartosc += v;
                (v < Money() ? r.ujemne : r.dodatnie) += v;
                if (!v.isZero())
                    r.jzawart = true;
            }
            ds->next();
        }
    } catch (...) {
        grids::freeze_off(stan, true);
        throw;
    }
    grids::freeze_off(stan, true);
    return a;
}

// The list begins and ends with "#", and each added name brings its own closing "#". A search for
// "#VAT#" therefore cannot hit inside "#SVAT#"; keep both ends when changing the list.
QString wykluczenia_tabeli(const std::vector<rrubr_num> &akum)
{
    QString w = QStringLiteral("#LP_REJ#ADRES#ID#WART_BR#W_KPR#W_RYCZ#UWAGI#UWAGI_VAT#TERMIN#DATA_ZAPL#ART100#ART129#SNETTO"
                               "#SVAT#ART17UST1#ART28B#ST#ZD_ZDNIA#ZD_TERM#D150#");
    // Only columns without any value go: values that cancel out are still
    // entries of the register.
    for (const rrubr_num &r : akum)
        if (!r.jzawart)
            w += r.nazwa + u'#';
    return w;
}

// ---- layout ----

int UkladRejestru::znajdz(const QString &nazwa) const
{
    // The position returned is stored in the slots, so the order of m_akum must not change once
    // the layout is built. Case is ignored, so the lookup does not depend on how the field names
    // are written.
    for (size_t i = 0; i < m_akum.size(); ++i)
        if (m_akum[i].nazwa.compare(nazwa, Qt::CaseInsensitive) == 0)
            return int(i);
    throw BladUkladu(("Brak kolumny " + nazwa).toStdString());
}

// The steps depend on each other: widths first, then slots, then headings, because buduj reads
// both m_kw and m_sloty. Slots print in the order they are added here. A type without a branch,
// such as P, gets no slots and keeps just the fixed columns.
UkladRejestru::UkladRejestru(const QString &typ_rej, int war_rej, std::vector<rrubr_num> &akum)
    : m_typ(typ_rej.trimmed().toUpper()), m_war(war_rej), m_akum(akum)
{
    // Every figure whole with its groups: the cells as wide as the widest
    // row value or sum of the print needs.
    auto potrzeba = [](const rrubr_num &r) {
        int n = 0;
        // A row value, a page sum or a carried sum lies between the sum of the negatives and the
        // sum of the positives. Rows of 900.00 and -1000.00 total -100.00, yet a cell must have
        // room for -1000.00, which wartosc alone would not show.
        for (Money m : {r.dodatnie, r.ujemne, r.wartosc})
            n = qMax(n, int(moje_drukowanie::kwotaCala(m, 2).size()));
        return n;
    };
    for (const rrubr_num &r : m_akum) {
        // The gross value has its own width. The other numeric columns share m_kw, printed or not,
        // so one large figure widens them all.
        if (r.nazwa.compare(QStringLiteral("WART_BR"), Qt::CaseInsensitive) == 0)
            m_kwBr = qMax(m_kwBr, potrzeba(r));
        else
            m_kw = qMax(m_kw, potrzeba(r));
    }
    auto para = [&](const char *n, const char *v) { m_sloty.push_back({Rodzaj::Para, znajdz(n), znajdz(v)}); };
    auto poj = [&](const char *n) { m_sloty.push_back({Rodzaj::Pojedyncza, znajdz(n), -1}); };
    if (m_typ == u"S") {
        para("NETTO_A", "VAT_A");
        para("NETTO_B", "VAT_B");
        para("NETTO_C", "VAT_C");
        for (const char *n : {"NETTO_V0", "NETTO_VZW", "NETTO_VEXP", "NETTO_VWUE", "NETTO_VPJN", "NETTO_VPTK", "NETTO_VNOV"})
            poj(n);
        // The two indices serve pokazany alone: the column appears when either amount has a value.
        // Its texts come from ART100 and ART129.
        m_sloty.push_back({Rodzaj::ArtykulS, znajdz("NETTO_V0"), znajdz("NETTO_VPTK")});
    } else if (m_typ == u"Z") {
        para("NETTO_A", "VAT_A");
        para("NETTO_B", "VAT_B");
        para("NETTO_C", "VAT_C");
        para("NETTO_V0", "VAT_V0");
        poj("NETTO_VNOV");
    } else if (m_typ == u"T") {
        para("NET_UE", "VAT_UE");
        para("NET_IT", "VAT_IT");
        para("NET_IU", "VAT_IU");
        para("NET_TP", "VAT_TP");
        para("NET_RC", "VAT_RC");
        para("NETTO_DOODL", "VAT_DOODL");
        // The article column of type T has no amount of its own; it appears when one of these four
        // has a value.
        for (const char *n : {"NET_IU", "VAT_IU", "NET_RC", "VAT_RC"})
            m_artT.push_back(znajdz(n));
        m_sloty.push_back({Rodzaj::ArtykulT});
        m_sloty.push_back({Rodzaj::Obrot});
    } else if (m_typ == u"K" || m_typ == u"I") {
        m_sloty.push_back({Rodzaj::Koszt, znajdz("NETTO_KOSZT"), znajdz("VAT_KOSZT")});
    }
    // In heading mode buduj reads neither the dataset nor the sums, so null is allowed and the
    // block passed has no effect.
    const Linie n = buduj(Tryb::Naglowki, nullptr, Blok::Suma);
    // The first cell is 30 characters wide in each line: 30 dashes in linia, and 8 for the number,
    // 12 for the date and 10 for the document in wiersz. From variant 4 on, rows carry no number
    // or date, so their titles are blank too.
    naglowek1 = u'|' + (m_war < 4 ? QStringLiteral("Lp.    Data") : spacje(11))
                + QStringLiteral("                   | Firma                                            |")
                + lewo(QStringLiteral("NIP"), m_kwBr) + u'|' + n.l1;
    naglowek2 = QStringLiteral("|                Dokument      | Adres                                            |")
                + prawo(QStringLiteral(" Wartość brutto"), m_kwBr) + u'|' + n.l2;
    linia = u'|' + kreski(30) + u'|' + kreski(50) + u'|' + kreski(m_kwBr) + u'|' + n.rule;
}

// A pair appears when either amount has a value, so net sales without VAT keep their column with a
// zero beneath. Headings, rows and totals all ask here, which keeps them equally wide; jzawart
// must therefore not change during a print.
bool UkladRejestru::pokazany(const Slot &s) const
{
    switch (s.rodzaj) {
    case Rodzaj::Para:
    case Rodzaj::ArtykulS:
        return m_akum[size_t(s.a)].jzawart || m_akum[size_t(s.b)].jzawart;
    case Rodzaj::Pojedyncza:
        return m_akum[size_t(s.a)].jzawart;
    case Rodzaj::ArtykulT:
        for (int i : m_artT)
            if (m_akum[size_t(i)].jzawart)
                return true;
        return false;
    case Rodzaj::Obrot:
    case Rodzaj::Koszt:
        return true;
    }
    return false;
}

Money UkladRejestru::suma(int a, Blok blok) const
{
    const rrubr_num &r = m_akum[size_t(a)];
    switch (blok) {
    case Blok::RazemStrona:
        return r.sumastr;
    case Blok::ZPrzeniesienia:
        return r.zprzen;
    case Blok::Suma:
        break;
    }
    // The grand total is what earlier pages carried plus this page, so it holds both before and
    // after zamknij_strone moves one into the other.
    return r.zprzen + r.sumastr;
}

// Builds the two text lines of a heading, row or total from the slots, together with the rule and
// `due`, the blank cells for the extra line of type T. ds is needed in row mode alone. There the
// call also books the amounts into the page totals, so it must run exactly once per row, also on
// pages outside the printed range.
UkladRejestru::Linie UkladRejestru::buduj(Tryb tryb, ClientDataSet *ds, Blok blok) const
{
    Linie L;
    // Rows of type S with a nonzero FP are printed but stay out of the column totals; wiersz
    // applies the same test to the gross value. The mode is tested first, as ds is null in the
    // other modes.
    const bool liczyc = tryb == Tryb::Wiersz && !(m_typ == u"S" && liczbaPola(*ds, "FP") != 0);
    auto naglowek = [&](int a) { return prawo((m_akum[size_t(a)].nagl.trimmed() + u' ').left(12), m_kw) + u'|'; };
    // An amount cell; on a row it also goes into the page total.
    auto komorka = [&](int a) -> QString {
        Money v;
        if (tryb == Tryb::Wiersz) {
            v = kwotaPola(*ds, m_akum[size_t(a)].nazwa);
            if (liczyc)
                const_cast<rrubr_num &>(m_akum[size_t(a)]).sumastr += v;
        } else {
            v = suma(a, blok);
        }
        return kwota(v, m_kw) + u'|';
    };
    bool otwarta = false; // a printed column of singles has only its top
    // Singles are stacked two to a column: with NETTO_V0, NETTO_VZW and NETTO_VEXP shown, V0
    // stands over VZW, and VEXP over a blank. This fills the open lower half before another kind
    // of slot and at the end; without it the second line and the rule would be one cell short.
    auto zamknijPojedyncze = [&] {
        if (!otwarta)
            return;
        L.l2 += spacje(m_kw) + u'|';
        L.rule += kreski(m_kw) + u'|';
        otwarta = false;
    };
    auto tekst = [&](const char *pole) { return tekstPola(*ds, pole); };
    for (const Slot &s : m_sloty) {
        if (!pokazany(s))
            continue;
        if (s.rodzaj != Rodzaj::Pojedyncza)
            zamknijPojedyncze();
        switch (s.rodzaj) {
        case Rodzaj::Para:
            if (tryb == Tryb::Naglowki) {
                L.l1 += naglowek(s.a);
                L.l2 += naglowek(s.b);
            } else {
                L.l1 += komorka(s.a);
                L.l2 += komorka(s.b);
            }
            L.rule += kreski(m_kw) + u'|';
            // Slot kinds that type T does not use leave `due` alone, since no other type prints
            // the extra line.
            L.due += spacje(m_kw) + u'|';
            break;
        case Rodzaj::Pojedyncza: {
            const QString c = tryb == Tryb::Naglowki ? naglowek(s.a) : komorka(s.a);
            if (!otwarta) {
                L.l1 += c;
                otwarta = true;
            } else {
                L.l2 += c;
                L.rule += kreski(m_kw) + u'|';
                otwarta = false;
            }
            break;
        }
        case Rodzaj::ArtykulS:
            if (tryb == Tryb::Naglowki) {
                L.l1 += QStringLiteral("A.100|");
                L.l2 += QStringLiteral("A.129|");
            } else if (tryb == Tryb::Wiersz) {
                L.l1 += tekst("ART100").trimmed().startsWith(u'T') ? QStringLiteral(" Tak |") : QStringLiteral("     |");
                L.l2 += tekst("ART129").trimmed().startsWith(u'T') ? QStringLiteral(" Tak |") : QStringLiteral("     |");
            } else {
                L.l1 += QStringLiteral("     |");
                L.l2 += QStringLiteral("     |");
            }
            L.rule += QStringLiteral("-----|");
            break;
        case Rodzaj::ArtykulT:
            if (tryb == Tryb::Naglowki) {
                L.l1 += prawo(QStringLiteral("A28b"), 5) + u'|';
                L.l2 += prawo(QStringLiteral("Ust.1"), 5) + u'|';
            } else if (tryb == Tryb::Wiersz) {
                L.l1 += prawo(tekst("ART28B"), 5) + u'|';
                L.l2 += prawo(tekst("ART17UST1"), 5) + u'|';
            } else {
                L.l1 += spacje(5) + u'|';
                L.l2 += spacje(5) + u'|';
            }
            L.rule += kreski(5) + u'|';
            L.due += spacje(5) + u'|';
            break;
        case Rodzaj::Obrot:
            if (tryb == Tryb::Naglowki) {
                L.l1 += QStringLiteral(" Obrót  |");
                L.l2 += QStringLiteral("Śr.trw. |");
            } else if (tryb == Tryb::Wiersz) {
                L.l1 += lewo(tekst("ODLICZ_VAT"), 8) + u'|';
                L.l2 += lewo(tekst("ST"), 8) + u'|';
            } else {
                L.l1 += spacje(8) + u'|';
                L.l2 += spacje(8) + u'|';
            }
            L.rule += kreski(8) + u'|';
            L.due += spacje(8) + u'|';
            break;
        case Rodzaj::Koszt:
            if (tryb == Tryb::Naglowki) {
                L.l1 += naglowek(s.a) + lewo(QStringLiteral(" Uwagi"), 30) + QStringLiteral("| Obrót  |");
                L.l2 += naglowek(s.b) + spacje(30) + QStringLiteral("|        |");
            } else if (tryb == Tryb::Wiersz) {
                const Money n = kwotaPola(*ds, m_akum[size_t(s.a)].nazwa);
                const Money v = kwotaPola(*ds, m_akum[size_t(s.b)].nazwa);
                L.l1 += komorka(s.a) + lewo(tekst("UWAGI"), 30) + u'|' + lewo(tekst("ODLICZ_VAT"), 8) + u'|';
                L.l2 += komorka(s.b) + lewo(tekst("UWAGI_VAT"), 30) + u'|' + spacje(8) + u'|';
                const int kod = liczbaPola(*ds, "ODL_VAT");
                // Code 1 goes to the first group, 2 to the second, and anything else, 3 and NULL
                // included, to the third. These are the three lines of the summary after the
                // table. They run over the whole print and are not cleared at the end of a page.
                const int i = kod == 1 ? 0 : kod == 2 ? 1 : 2;
                auto *self = const_cast<UkladRejestru *>(this);
                self->netto[i] += n;
                self->vat[i] += v;
            } else {
                L.l1 += komorka(s.a) + spacje(30) + u'|' + spacje(8) + u'|';
                L.l2 += komorka(s.b) + spacje(30) + u'|' + spacje(8) + u'|';
            }
            L.rule += kreski(m_kw) + u'|' + kreski(30) + QStringLiteral("|--------|");
            break;
        }
    }
    zamknijPojedyncze();
    return L;
}

// Formats the current record as two lines, with a third above them for some rows of type T. It
// also adds the gross value to bruttoStrony and, through buduj, the amounts to the column totals,
// so calling it twice for a row would count the row twice.
QStringList UkladRejestru::wiersz(ClientDataSet &ds)
{
    const bool oczek = m_war >= 4;
    QString nr = spacje(8), data = spacje(12);
    if (!oczek) {
        const bool fp = m_typ == u"S" && liczbaPola(ds, "FP") == 1;
        // Five characters of number and a three-character ending make the 8 that the blank version
        // above also has.
        nr = prawo(QString::number(liczbaPola(ds, "LP_REJ")), 5) + (fp ? QStringLiteral("FP ") : QStringLiteral(".  "));
        dane::TField &d = ds.fieldByName("DATA_REJ");
        data = lewo(d.isNull() ? QString() : krotkaData(d.asDate()), 12);
    }
    // The document number is right-aligned over two lines, 10 characters above and 30 below. One
    // of 35 characters puts its first 5 at the end of the upper part and its last 30 below; one of
    // up to 30 stands wholly below. Beyond 40, the first 10 and the last 30 are printed and the
    // middle is left out.
    const QString dowod = tekstPola(ds, "DOWOD").trimmed();
    const QString pole40 = moje_drukowanie::doprawej(dowod.left(40), 40);
    const QString glowa = pole40.left(10);
    const QString ogon = moje_drukowanie::doprawej(dowod.right(30), 30);
    const Money brutto = kwotaPola(ds, QStringLiteral("WART_BR"));
    const QString r1 = u'|' + nr + data + glowa + u'|' + lewo(tekstPola(ds, "FIRMA").trimmed(), 50) + u'|'
                       + lewo(tekstPola(ds, "NIP").trimmed(), m_kwBr) + u'|';
    const QString r2 =
        u'|' + ogon + u'|' + lewo(tekstPola(ds, "ADRES").trimmed(), 50) + u'|' + kwota(brutto, m_kwBr) + u'|';
    if (!(m_typ == u"S" && liczbaPola(ds, "FP") != 0))
        bruttoStrony += brutto;
    const Linie L = buduj(Tryb::Wiersz, &ds, Blok::Suma);
    QStringList out;
    if (m_typ == u"T") {
        // A second date that differs from the first gets its own line above the row, from 2011 on:
        // 31.03.2024 and 02.04.2024 give "02.04.2024 - należny". A missing first date counts as
        // different. The fields are fetched with findField, so a list without them simply has no
        // extra line. 8 + 11 + 11 characters fill the 30 of the first cell.
        dane::TField *d1 = ds.findField("DATA_REJ");
        dane::TField *d2 = ds.findField("DATA_REJ_2");
        if (d1 && d2 && !d2->isNull() && (d1->isNull() || qdata(d1->asDate()) != qdata(d2->asDate()))
            && d2->asDate().year >= 2011) {
            out << u'|' + spacje(8) + lewo(krotkaData(d2->asDate()), 11) + prawo(QStringLiteral("- należny"), 11) + u'|'
                       + spacje(50) + u'|' + spacje(m_kwBr) + u'|' + L.due;
        }
    }
    out << r1 + L.l1 << r2 + L.l2;
    return out;
}

// The gross value follows the same rule as suma does for the columns. If page 1 holds 100.00 and
// page 2 holds 50.00, page 2 ends with 50.00 for the page, 100.00 carried and 150.00 in total.
QStringList UkladRejestru::sumy(Blok blok) const
{
    const QString etykieta = blok == Blok::RazemStrona      ? QStringLiteral("Razem strona")
                             : blok == Blok::ZPrzeniesienia ? QStringLiteral("Z przeniesienia")
                                                            : QStringLiteral("Suma");
    const Money brutto = blok == Blok::RazemStrona      ? bruttoStrony
                         : blok == Blok::ZPrzeniesienia ? bruttoPrzen
                                                        : bruttoPrzen + bruttoStrony;
    const Linie L = buduj(Tryb::Sumy, nullptr, blok);
    return {u'|' + spacje(5) + u' ' + lewo(etykieta, 24) + u'|' + spacje(50) + u'|' + spacje(m_kwBr) + u'|' + L.l1,
            u'|' + spacje(30) + u'|' + spacje(50) + u'|' + kwota(brutto, m_kwBr) + u'|' + L.l2};
}

// Call it after the three total blocks are printed: before that, the page line would show zero and
// the carried line would already contain this page.
void UkladRejestru::zamknij_strone()
{
    for (rrubr_num &r : m_akum) {
        r.zprzen += r.sumastr;
        r.sumastr = Money();
    }
    bruttoPrzen += bruttoStrony;
    bruttoStrony = Money();
}

// ---- the print ----

TekstyWydruku teksty_firmy(const QString &tytul)
{
    const rdanefirmy &f = dm().firma;
    TekstyWydruku t;
    // The year is added here from the work period, so the title passed in must not have one.
    // Trimming matters because tytul_rejestru ends its month range with a space.
    t.tytul1 = tytul.trimmed() + u' ' + QString::number(okres.rok) + QStringLiteral("r.");
    t.tytul2 = f.nazwaf_1_2;
    // A blank firm name falls back to the one in the list data; the NIP comes from the list data
    // in both cases.
    t.firma = (f.nazwa.trimmed().isEmpty() ? f.dane_listy.nazwa : f.nazwa).trimmed() + QStringLiteral(" NIP:")
              + f.dane_listy.nip;
    t.adres = Tdm::make_adres(f.kod_p, f.miejscowosc, f.ulica, f.nr_d, f.nr_l);
    t.data = data_robocza;
    return t;
}

// akum is passed by value, so the page sums of this print stay out of the caller's list and
// another print starts from zero. The result is false when there is no dataset or the job does not
// start. A failure during the print releases the dataset, stops the job and then reaches the
// caller as an exception.
bool drukuj_rejestr(moje_drukowanie &e, grids::TJvDBGrid &grid, const QString &typ_rej, int war_rej,
                    std::vector<rrubr_num> akum, const TekstyWydruku &t, const OpcjeRejestru &o)
{
    ClientDataSet *ds = grid.DataSet();
    if (!ds)
        return false;
    // A layout column the list lacks stops the command before the job starts.
    UkladRejestru u(typ_rej, war_rej, akum);
    const QString typ = typ_rej.trimmed().toUpper();
    const int w = u.szerokosc();
    // Wider tables get a higher pitch code. Above 156 characters the layout changes to "L", so
    // widths 157 to 170 can return to 17. A width of 140 gives layout "1" at 20, a width of 160
    // gives "L1" at 17.
    QString pitch = w <= 76 ? QStringLiteral("10")
                    : w <= 88 ? QStringLiteral("12")
                    : w <= 130 ? QStringLiteral("17")
                    : w <= 156 ? QStringLiteral("20")
                    : w <= 170 ? QStringLiteral("17")
                               : QStringLiteral("20");
    const QString uklad = (w > 156 ? QStringLiteral("L") : QString()) + (o.duplex ? u'4' : u'1');
    // Asked before freeze_on, so a job that does not start leaves nothing to undo.
    if (!e.druk_start(uklad, o.domyslna))
        return false;
    // Wider than the paper holds at 20 characters an inch (columns widened
    // for large figures): the nearest narrower pitch that holds it.
    if (w > 170)
        pitch = QString::number(qMin(99, e.pitchMieszczacy(w, 20)));
    int strona = 1;
    // Pages outside skod..skdo still run through the same calls with flaga false. Their rows must
    // be formatted all the same, or the carried totals and page numbers of the printed pages would
    // be wrong.
    auto wZakresie = [&](int s) { return s >= o.skod && s <= o.skdo; };
    bool flaga = wZakresie(strona);
    grids::cds_stan stan = grids::freeze_on(*ds);
    auto glowkaTabeli = [&] {
        // The page title is set at 10, so the table's own pitch has to be set again on each page
        // before its first line.
        e.druk(QString(ESC) + pitch);
        e.drukln(u.linia, flaga);
        e.drukln(u.naglowek1, flaga);
        e.drukln(u.naglowek2, flaga);
        e.drukln(u.linia, flaga);
    };
    auto nowaStrona = [&] {
        ++strona;
        const bool poprzednia = flaga;
        flaga = wZakresie(strona);
        // The page is ejected for print only when both the old and the new page are in range. For
        // pages 2 to 3, the step from 1 to 2 ejects nothing, 2 to 3 does, and 3 to 4 does not, so
        // no blank sheet comes before or after.
        e.druk(QString(ESC) + QStringLiteral("EJ"), poprzednia && flaga);
        e.druk(QString(ESC) + QStringLiteral("10"));
        if (!t.tytul1.trimmed().isEmpty())
            e.drukln(t.tytul1, flaga);
        if (!t.firma.trimmed().isEmpty())
            e.drukln(t.firma, flaga);
        e.drukln(QStringLiteral("Strona ") + QString::number(strona), flaga);
    };
    try {
        e.druk(QString(ESC) + QStringLiteral("10"));
        e.druk_naglowek(t.tytul1, t.tytul2, t.adres, t.data, flaga);
        if (!t.filtry.empty()) {
            e.drukln(QStringLiteral("Tabela przefiltrowana:"), flaga);
            for (const auto &f : t.filtry)
                e.drukln(QStringLiteral(" - ") + f.second, flaga);
        }
        e.drukln(QStringLiteral("Strona 1"), flaga);
        glowkaTabeli();
        ds->first();
        // With no rows the loop is skipped: the headings are printed, but no total lines.
        while (!ds->eof()) {
            const QStringList linie = u.wiersz(*ds);
            for (const QString &l : linie)
                e.drukln(l, flaga);
            ds->next();
            // The closing block takes eight lines, two rules and three totals of two lines, and a
            // row takes at most three. The reserve of twelve lets one more row go in and the block
            // still fit. The cursor has already moved on, so eof here means that the row just
            // printed was the last, and the block follows it at once.
            if (e.ypos + 1 < e.wysstr - 12 * e.interlinia && !ds->eof()) {
                e.druk_rect(0, 0, 0, w, flaga);
                continue;
            }
            e.drukln(u.linia, flaga);
            for (UkladRejestru::Blok b :
                 {UkladRejestru::Blok::RazemStrona, UkladRejestru::Blok::ZPrzeniesienia, UkladRejestru::Blok::Suma})
                for (const QString &l : u.sumy(b))
                    e.drukln(l, flaga);
            e.drukln(u.linia, flaga);
            // The page is closed after its totals are printed and before the next row is
            // formatted. After the last row the loop ends here, so no empty page is opened.
            u.zamknij_strone();
            if (ds->eof())
                break;
            nowaStrona();
            glowkaTabeli();
        }
        if (typ == u"K" || typ == u"I") {
            // The summary has five lines: its title, the three groups and RAZEM. A page opened for
            // it gets no table heading, since no rows follow.
            if (e.eop_win(6))
                nowaStrona();
            e.druk(QString(ESC) + QStringLiteral("12"));
            e.drukln(lewo(QStringLiteral("Podsumowanie:"), 59) + prawo(QStringLiteral("Netto  "), 17)
                         + prawo(QStringLiteral("VAT  "), 17),
                     flaga);
            const char *etykiety[] = {"      Dot. wyłącznie sprzedaży opodatkowanej                 ",
                                      "      Dot. sprzedaży opodatkowanej i niepodl. opodatkowaniu  ",
                                      "      Dot. sprzedaży niepodl. opodatkowaniu                  "};
            for (int i = 0; i < 3; ++i)
                e.drukln(QString::fromUtf8(etykiety[i]) + kwota(u.netto[i], 17) + kwota(u.vat[i], 17), flaga);
            e.drukln(QStringLiteral("      RAZEM                                                  ")
                         + kwota(u.netto[0] + u.netto[1] + u.netto[2], 17) + kwota(u.vat[0] + u.vat[1] + u.vat[2], 17),
                     flaga);
        }
        // The closing line is left out when there is no room, rather than opening a page for it
        // alone.
        if (!e.eop_win(2)) {
            e.druk(QString(ESC) + QStringLiteral("10"));
            e.drukln(QStringLiteral("______________________ KONIEC WYDRUKU _______________________"), flaga);
        }
    } catch (...) {
        // The dataset is released and the job stopped here as on the normal path, because the
        // caller has no access to the frozen state.
        grids::freeze_off(stan, true);
        e.druk_stop(flaga);
        throw;
    }
    grids::freeze_off(stan, true);
    e.druk_stop(flaga);
    return true;
}

namespace {

// Describes the grid to the table printer: p.pole holds the column names and p.aa one character
// for each, "0" for a column left out, "2" for non-integer numbers and "1" for the rest. Both are
// filled in the same loop step, so their positions must stay in step. pokazOpcje is false for the
// print without a browser.
void drukuj_tabele(QWidget *owner, grids::TJvDBGrid &grid, const std::vector<rrubr_num> &akum, const QString &tytul,
                   const aos &filtry, bool domyslna, bool pokazOpcje, refekt &wynik)
{
    grids::rparamstamp p;
    p.jlp = true;
    p.tyt1 = tytul + u' ' + QString::number(okres.rok) + QStringLiteral("r.");
    p.tyt2 = dm().firma.nazwaf_1_2;
    p.def_printer = domyslna ? 1 : 2;
    const QString wyklucz = wykluczenia_tabeli(akum);
    ClientDataSet *ds = grid.DataSet();
    for (int i = 0; i < grid.Columns.Count(); ++i) {
        dane::TField *f = grid.Columns[i].Field();
        const QString nazwa = f ? QString::fromStdString(f->fieldName()) : grid.Columns[i].FieldName;
        p.pole << nazwa;
        if (wyklucz.contains(u'#' + nazwa + u'#', Qt::CaseInsensitive))
            p.aa += u'0';
        else if (f && calkowity(f->dataType()))
            p.aa += u'1';
        else if (f && liczbowy(f->dataType()))
            p.aa += u'2';
        else
            p.aa += u'1';
    }
    Q_UNUSED(ds);
    p.filtry = filtry;
    printing::druk_tabeli(owner, pokazOpcje, grid, p, wynik);
}

} // namespace

// Asks how to print, then takes the table or the register layout. Both ways, and a cancelled
// dialog, end by giving the focus back to the grid. The sums are taken before the dialog opens, so
// a fault while reading the rows shows up first.
void drukuj_rejestr_listy(QWidget *owner, grids::TJvDBGrid &grid, const QString &typ_rej, int war_rej,
                          const QString &tytul, const aos &filtry)
{
    const std::vector<rrubr_num> akum = akumulatory(grid);
    const bool pomocniczy = typ_rej.trimmed().toUpper() == u"P";
    printing::rretvalprin r;
    {
        printing::TForm_druk f(owner);
        f.ilestron = 9999;
        f.paramwe = QStringLiteral("K");
        if (f.GB_kpr)
            f.GB_kpr->setTitle(QStringLiteral(" Dane wydruku rejestru: "));
        if (f.RB_ksiega)
            f.RB_ksiega->setText(QStringLiteral("Rejestr"));
        if (pomocniczy) {
            // That register prints only as a table.
            if (f.RB_tabela)
                f.RB_tabela->setChecked(true);
            for (QWidget *w : std::initializer_list<QWidget *>{f.RB_ksiega, f.SE_kod, f.SE_kdo})
                if (w)
                    w->hide();
        }
        f.exec();
        // The answer is copied out because the dialog is destroyed at the end of this block,
        // before printing begins.
        r = f.retval;
    }
    if (!r.drukuj) {
        grid.setFocus();
        return;
    }
    // Type P goes to the table whatever the dialog returned, as UkladRejestru has no amount
    // columns for it.
    if (!r.kpr || pomocniczy) {
        refekt w;
        drukuj_tabele(owner, grid, akum, tytul, filtry, r.defaultpr, true, w);
        if (!w.ok)
            pokazBlad(owner, QStringLiteral("Podczas wydruku wystąpił błąd"), w.text);
        grid.setFocus();
        return;
    }
    TekstyWydruku t = teksty_firmy(tytul);
    t.filtry = filtry;
    OpcjeRejestru o;
    o.domyslna = r.defaultpr;
    o.duplex = r.duplex;
    o.skod = r.skod;
    o.skdo = r.skdo;
    // A layout column missing from the list is a fault of the program, not
    // of the print: it goes to the general handler before any job starts.
    UkladRejestru sprawdz(typ_rej, war_rej, const_cast<std::vector<rrubr_num> &>(akum));
    moje_drukowanie e(owner);
    try {
        drukuj_rejestr(e, grid, typ_rej, war_rej, akum, t, o);
    } catch (const std::exception &ex) {
        pokazBlad(owner, QStringLiteral("Drukowanie przerwane z powodu błędu:"), ex);
    }
    grid.setFocus();
}

// ---- without the browser ----

namespace {

const char *const kMiesiaceWydruku[12] = {"Styczeń", "Luty", "Marzec", "Kwiecień", "Maj", "Czerwiec",
                                   "Lipiec", "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"};

// Expects the letter trimmed and in upper case, as tytul_rejestru passes it.
QString nazwaRejestru(const QString &typ)
{
    static const std::pair<const char *, const char *> nazwy[] = {
        {"S", "sprzedaży"}, {"Z", "zakupu"}, {"K", "kosztów"}, {"I", "inwestycji krajowych"},
        {"T", "transakcji pozostałych"}, {"P", "zapisów pomocniczych"}};
    for (const auto &[l, n] : nazwy)
        if (typ == QLatin1String(l))
            return QString::fromUtf8(n);
    return QStringLiteral("nieznany");
}

// The field name fills both places of %1, so the text column keeps the name of its source. NULL
// takes the ELSE branch and gives " - ". The result ends in a comma and must be followed by
// another column.
QString takNie(const char *pole)
{
    return QStringLiteral("CASE WHEN rej.%1='T' THEN 'Tak' ELSE ' - ' END AS %1, ").arg(QLatin1String(pole));
}

// The aliases are the field names UkladRejestru looks up, so a renamed alias makes the print
// throw. Each part ends in a comma because sql_rejestru goes on with more columns. A letter that
// matches no branch gets the columns of P; there a row whose rd holds both S and Z shows its VAT
// in vat_s and in vat_z, and vat_i is filled when it holds neither.
QString kolumnyTypu(const QString &typ)
{
    // The number stays beside its text because buduj sorts the cost breakdown by ODL_VAT. The
    // texts have 8 characters, the width of the printed cell.
    const QString obrot = QStringLiteral(
        "rej.odl_vat, CASE rej.odl_vat WHEN 1 THEN 'Opodatk.' WHEN 2 THEN 'Op.i Zw.' WHEN 3 THEN 'Zwoln.  ' ELSE '' END"
        " AS odlicz_vat, ");
    if (typ == u"S")
        return QStringLiteral("rej.wart_br, rej.netto_a, rej.vat_a, rej.sv_a, rej.netto_b, rej.vat_b, rej.sv_b, rej.netto_c,"
                              " rej.vat_c, rej.sv_c, rej.netto_V0, ")
               + takNie("art129") + QStringLiteral("rej.netto_Vzw, rej.netto_Vexp, rej.netto_VwUE, ")
               + QStringLiteral("CASE WHEN COALESCE(rej.tr3str,'N')='T' THEN 'Tak' ELSE ' - ' END AS tr3str, ")
               + QStringLiteral("rej.netto_Vpjn, rej.netto_Vptk, ") + takNie("art100")
               + QStringLiteral("rej.netto_VnoV, rej.fp, ");
    if (typ == u"Z")
        return QStringLiteral("rej.wart_br, rej.netto_a, rej.vat_a, rej.sv_a, rej.netto_b, rej.vat_b, rej.sv_b, rej.netto_c,"
                              " rej.vat_c, rej.sv_c, rej.netto_V0, rej.vat_V0, rej.netto_VnoV, ");
    if (typ == u"K" || typ == u"I")
        return QStringLiteral("rej.wart_br, rej.netto_koszt, rej.vat_koszt, ") + obrot + QStringLiteral("rej.vat_proc_odl, ");
    if (typ == u"T") {
        // COALESCE is needed on each part, since a single NULL would make the whole sum NULL. With
        // netto_a 100, netto_b 50 and the rest NULL, snetto is 150; a netto_n0 of 30 then leaves
        // netto_doodl 120.
        const QString n = QStringLiteral("(COALESCE(rej.netto_a,0)+COALESCE(rej.netto_b,0)+COALESCE(rej.netto_c,0)"
                                         "+COALESCE(rej.netto_d,0)+COALESCE(rej.netto_e,0))");
        const QString v = QStringLiteral("(COALESCE(rej.vat_a,0)+COALESCE(rej.vat_b,0)+COALESCE(rej.vat_c,0)"
                                         "+COALESCE(rej.vat_d,0)+COALESCE(rej.vat_e,0))");
        // art17ust1 is blank unless netto_e and vat_e add up to something other than zero; then
        // '8' gives "pkt.8" and any other value "pkt.7". These texts fill the five characters of
        // the article cell.
        return u'(' + n + u'+' + v + QStringLiteral(") AS wart_br, ") + n + QStringLiteral(" AS snetto, ") + v
               + QStringLiteral(" AS svat, rej.netto_a AS net_ue, rej.vat_a AS vat_ue, ")
               + QStringLiteral("CASE WHEN COALESCE(rej.tr3str,'N')='T' THEN 'Tak' ELSE ' - ' END AS tr3str, ")
               + QStringLiteral("rej.netto_b AS net_it, rej.vat_b AS vat_it, rej.netto_c AS net_iu, rej.vat_c AS vat_iu, ")
               + takNie("art28b")
               + QStringLiteral("rej.netto_d AS net_tp, rej.vat_d AS vat_tp, rej.netto_e AS net_rc, rej.vat_e AS vat_rc, "
                                "CASE WHEN COALESCE(rej.netto_e,0)+COALESCE(rej.vat_e,0)<>0 AND rej.art17ust1='8' THEN"
                                " 'pkt.8' WHEN COALESCE(rej.netto_e,0)+COALESCE(rej.vat_e,0)<>0 THEN 'pkt.7' ELSE"
                                " '     ' END AS art17ust1, COALESCE(rej.netto_n0,0) AS netto_nodl, ")
               + u'(' + n + QStringLiteral("-COALESCE(rej.netto_n0,0)) AS netto_doodl, rej.vat_V0 AS vat_nodl, (") + v
               + QStringLiteral("-COALESCE(rej.vat_V0,0)) AS vat_doodl, ") + takNie("st") + obrot;
    }
    // "P"
    return QStringLiteral("rej.wart_br, CASE WHEN rej.rd LIKE '%S%' THEN rej.vat_koszt ELSE 0 END AS vat_s, CASE WHEN"
                          " rej.rd LIKE '%Z%' THEN rej.vat_koszt ELSE 0 END AS vat_z, CASE WHEN rej.rd LIKE '%S%' OR"
                          " rej.rd LIKE '%Z%' THEN 0 ELSE rej.vat_koszt END AS vat_i, rej.opis_p, rej.rd, ");
}

} // namespace

// Builds the query for one register; values go in as named parameters, which wczytaj_rejestr must
// supply to match. Variant 4 ignores the months and returns its rows by id, so x_rok, x_mm1 and
// x_mm2 do not occur in its text.
QString sql_rejestru(const ZakresWydruku &z)
{
    const QString typ = z.typ_rej.trimmed().toUpper();
    // A second date equal to the first is returned as NULL, so it is treated as absent from here
    // on.
    QString s = QStringLiteral("SELECT rej.lp_rej, rej.data_rej, CASE WHEN rej.data_rej_2 IS NULL OR"
                               " rej.data_rej_2=rej.data_rej THEN NULL ELSE rej.data_rej_2 END AS data_rej_2, rej.dowod, ")
                + kolumnyTypu(typ) + QStringLiteral("rej.firma, rej.adres, rej.nip AS nip, ");
    if (typ != u"P")
        s += QStringLiteral("rej.uwagi, ");
    s += QStringLiteral("rej.uwagi_vat, ");
    if (typ != u"P")
        s += QStringLiteral("rej.termin, rej.data_zapl, ");
    s += QStringLiteral("rej.id, rej.typ_rej FROM rej WHERE rej.typ_rej=:x_typ AND NOT rej.skasowany='T' AND"
                        " rej.war_rej=:x_war");
    if (z.war_rej == 4)
        return s + QStringLiteral(" ORDER BY rej.id");
    s += QStringLiteral(" AND ((EXTRACT(YEAR FROM rej.data_rej)=:x_rok AND EXTRACT(MONTH FROM rej.data_rej) BETWEEN"
                        " :x_mm1 AND :x_mm2)");
    // Type T also takes a row by its second date: one dated 31 March and 2 April appears in the
    // registers of both months. The bracket opened before the first condition closes only with the
    // ORDER BY text, which keeps this OR from escaping the type and variant filters.
    if (typ == u"T")
        s += QStringLiteral(" OR (rej.data_rej_2 IS NOT NULL AND EXTRACT(YEAR FROM rej.data_rej_2)=:x_rok AND"
                            " EXTRACT(MONTH FROM rej.data_rej_2) BETWEEN :x_mm1 AND :x_mm2)");
    return s + QStringLiteral(") ORDER BY rej.data_rej, rej.id");
}

// Type S for months 1 to 3 in variant 1 gives "Rejestr VAT sprzedaży: Styczeń - Marzec " with a
// space at the end; one month gives a single name. Variant 4 names no months, as its query ignores
// them. qBound keeps the array index within 0 to 11.
QString tytul_rejestru(const ZakresWydruku &z)
{
    const QString typ = z.typ_rej.trimmed().toUpper();
    QString nazwa = nazwaRejestru(typ);
    if (z.war_rej != 4) {
        nazwa += QStringLiteral(": ") + QString::fromUtf8(kMiesiaceWydruku[qBound(1, z.mm1, 12) - 1]).trimmed();
        if (z.mm2 != z.mm1)
            nazwa += QStringLiteral(" - ") + QString::fromUtf8(kMiesiaceWydruku[qBound(1, z.mm2, 12) - 1]).trimmed();
        nazwa += u' ';
    }
    const QString wariant = z.war_rej == 2 ? QStringLiteral("KORYGUJĄCY ") : z.war_rej == 4 ? QStringLiteral("OCZEKUJĄCY ") : QString();
    return wariant + QStringLiteral("Rejestr VAT ") + nazwa;
}

// The grid must already have its dataset, otherwise the result says so and nothing is read. A
// failed query returns before the columns are set up, so the grid is ready for akumulatory only
// when ok is true.
refekt wczytaj_rejestr(grids::TJvDBGrid &grid, db::Connection &firma, const ZakresWydruku &z)
{
    auto *ds = grid.DataSet();
    refekt r;
    if (!ds) {
        r.text = QStringLiteral("Brak zbioru danych");
        return r;
    }
    db::Params p{{"x_typ", z.typ_rej.trimmed().toUpper().toStdString()}, {"x_war", z.war_rej}};
    // Bound under the same condition that puts these names into the SQL.
    if (z.war_rej != 4)
        p.add("x_rok", z.rok).add("x_mm1", z.mm1).add("x_mm2", z.mm2);
    r = grids::wczytajZapytanie(*ds, firma, sql_rejestru(z), p);
    if (!r.ok)
        return r;
    grids::WejscieKatalogu wej;
    wej.rok = z.rok;
    // The last month of the range stands for the whole range when the column headings are chosen.
    wej.mc = z.mm2;
    try {
        wej.stawkiVat = Tdm::get_stawki_vat(firma, z.rok);
    } catch (const std::exception &) {
        // Headers then name the rates by their letter only.
    }
    grid.setDataSet(ds);
    grids::ustawgrid(grid, grids::ustaw_nagl(QStringLiteral("REJ"), wej), QStringLiteral("MI"));
    return r;
}

// Prints without a browser: a grid and dataset made here are loaded, summed and sent through the
// same routines as the browser's list. Failures caught here come back in the result with their
// text instead of in a box.
refekt drukuj_rejestr_firmy(QWidget *owner, db::Connection &firma, const ZakresWydruku &z, UkladWydruku uklad,
                            const OpcjeRejestru &o, const QString &plikPdf)
{
    refekt wynik;
    // Declared before the grid, so the grid is destroyed first and does not outlive the dataset it
    // points to.
    dane::ClientDataSet ds;
    grids::TJvDBGrid grid(owner);
    grid.setDataSet(&ds);
    wynik = wczytaj_rejestr(grid, firma, z);
    if (!wynik.ok)
        return wynik;
    // Into a file: the job's surface is the PDF for as long as this print runs.
    moje_drukowanie::Fabryka poprzednia = moje_drukowanie::fabryka();
    // Puts the former factory back on each way out, the early return and an exception included.
    // Otherwise later prints would go on into this PDF.
    struct Przywroc
    {
        moje_drukowanie::Fabryka &f;
        moje_drukowanie::Fabryka stara;
        ~Przywroc() { f = std::move(stara); }
    } przywroc{moje_drukowanie::fabryka(), poprzednia};
    if (!plikPdf.isEmpty()) {
        // The path is captured by value, so the factory does not depend on the caller's string.
        moje_drukowanie::fabryka() = [plikPdf](QWidget *, const print::UstawieniaDrukarki &u, bool) {
            return print::powierzchniaPdf(plikPdf, u.poziomo, u.tytulZadania);
        };
    }
    const QString tytul = tytul_rejestru(z);
    std::vector<rrubr_num> akum;
    try {
        akum = akumulatory(grid);
        // Type P prints as a table whatever layout was asked for, as in drukuj_rejestr_listy. The
        // outcome then comes from drukuj_tabele through wynik.
        if (uklad == UkladWydruku::Tabela || z.typ_rej.trimmed().toUpper() == u"P") {
            drukuj_tabele(owner, grid, akum, tytul, {}, o.domyslna, false, wynik);
            grid.setDataSet(nullptr);
            return wynik;
        }
        moje_drukowanie e(owner);
        // wynik still says ok from the loading of the rows, so a job that did not start must be
        // turned into a failure here.
        if (!drukuj_rejestr(e, grid, z.typ_rej, z.war_rej, akum, teksty_firmy(tytul), o)) {
            wynik.ok = false;
            wynik.text = QStringLiteral("Wydruk nie został rozpoczęty");
        }
    } catch (const std::exception &ex) {
        wynik.ok = false;
        wynik.text = tekstBledu(ex);
    }
    grid.setDataSet(nullptr);
    return wynik;
}

} // namespace vimo::registers
