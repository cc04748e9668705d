/*
 * Builds filter expressions from typed values and applies them to a dataset. A table holds pairs
 * of condition and description; polacz_warunki joins the conditions with "and", and
 * zastosuj_tabele hands the result to the dataset and tries to keep the current row. Conditions
 * come from warunek_szybki for one text over many columns, or from warunek_wlasny and alternatywa
 * for one column, relation and value. Alternatives are gathered by dolacz_alternatywe and closed
 * by z_alternatywami into one pair. Dataset errors come back as text, empty on success.
 */
#include "tabela_filtrow.h"

#include "dbgrid.h"
#include "kolory.h"
#include "tform_info.h"
#include "wyrazenie_filtra.h"

#include <bledy_bazy.h>
#include <wynik.h>
#include <money.h>

#include <algorithm>

using vimo::dialogi::pokaz_info_log;

using vimo::dane::ClientDataSet;
using vimo::dane::TFieldType;
using vimo::dane::czytajCzasFiltra;
using vimo::dane::czytajDateFiltra;

namespace vimo::grids {

namespace {

// Optional "-", digits, optionally "," and digits: a number as the program
// reads typed amounts (decimal comma).
bool liczbaZPrzecinkiem(const QString &t)
{
    // "-12,5" passes, while "12,", ",5" and "-" do not: a comma needs a digit before it, and
    // poPrzecinku turns true only on a digit after it.
    qsizetype i = 0;
    if (i < t.size() && t[i] == u'-')
        ++i;
    bool cyfry = false, przecinek = false, poPrzecinku = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= u'0' && t[i] <= u'9') {
            cyfry = true;
            poPrzecinku = przecinek;
        } else if (t[i] == u',' && !przecinek && cyfry) {
            przecinek = true;
        } else {
            return false;
        }
    }
    return cyfry && (!przecinek || poPrzecinku);
}

bool calkowita(const QString &t)
{
    // Only the characters are checked; whether the number fits is left to toInt and toLongLong in
    // warunek_szybki.
    return !t.isEmpty() && std::all_of(t.begin() + (t.startsWith(u'-') ? 1 : 0), t.end(),
                                       [](QChar c) { return c >= u'0' && c <= u'9'; })
        && t != u"-";
}

} // namespace

bool wpis_programu(const QString &opis)
{
    // The description alone tells the program's own entries from the user's; the condition is not
    // looked at.
    return opis.contains(QStringLiteral("**")) || opis.contains(QStringLiteral("^^"));
}

int wpisy_uzytkownika(const aos &tabela)
{
    return int(std::count_if(tabela.begin(), tabela.end(), [](const auto &p) { return !wpis_programu(p.second); }));
}

// One text is tried against each column and the resulting terms are joined with "or". Empty text
// gives no condition at all, while a text that fits no column gives "(1=2)", which lets no row
// through.
QString warunek_szybki(const QString &tekst, const std::vector<KolumnaSzybka> &kolumny)
{
    if (tekst.isEmpty())
        return {};
    QString t = tekst;
    // Doubled before any term is built, so that an apostrophe stays inside its literal: O'Neil
    // gives '%o''neil%'.
    t.replace(u'\'', QStringLiteral("''"));

    const bool liczba = liczbaZPrzecinkiem(t);
    const bool kwota = liczba && Money::parse(t.toStdString()).has_value();
    // Kept apart because the ranges differ: 3000000000 fits 64 bits only, so ftLargeint columns
    // get a term and ftInteger ones do not.
    bool ok32 = false, ok64 = false;
    if (calkowita(t)) {
        t.toInt(&ok32);
        t.toLongLong(&ok64);
    }
    const bool data = czytajDateFiltra(t).has_value();
    const bool czas = czytajCzasFiltra(t).has_value();

    QStringList terminy;
    for (const auto &k : kolumny) {
        const QString &F = k.fieldName;
        // Numbers and dates take a term only when the text reads as one of their kind.
        bool liczbowy = false;
        bool datowy = false;
        switch (k.typ) {
        // CHAR columns come over the UTF8 connection as wide strings just
        // like VARCHAR ones; without them the firm list could not be
        // searched by name or NIP.
        case TFieldType::ftString:
        case TFieldType::ftFixedChar:
        case TFieldType::ftWideString:
            // Both arguments go into one call, so a "%1" inside the typed text stays as typed.
            // "Jan" on a column NAZWA gives (lower(NAZWA) like '%jan%').
            terminy << QStringLiteral("(lower(%1) like '%%2%')").arg(F, t.toLower());
            continue;
        case TFieldType::ftInteger: liczbowy = ok32; break;
        case TFieldType::ftLargeint: liczbowy = ok64; break;
        case TFieldType::ftCurrency:
        case TFieldType::ftFMTBcd: liczbowy = kwota; break;
        case TFieldType::ftFloat: liczbowy = liczba; break;
        case TFieldType::ftDate:
        case TFieldType::ftTimeStamp: datowy = data; break;
        case TFieldType::ftTime: datowy = czas; break;
        // Types not listed, such as ftSmallint or ftMemo, add no term.
        default: break;
        }
        if (liczbowy)
            terminy << QStringLiteral("(%1 = %2)").arg(F, t);
        else if (datowy)
            terminy << QStringLiteral("(%1 =  '%2')").arg(F, t);
    }
    if (terminy.isEmpty())
        return QStringLiteral("(1=2)");
    return u'(' + terminy.join(QStringLiteral(" or ")) + u')';
}

QString polacz_warunki(const aos &tabela)
{
    QString w;
    // The brackets keep an "or" within one entry from reaching into the next: "a=1 or a=2" with
    // "b=3" gives (a=1 or a=2) and (b=3).
    for (size_t i = 0; i < tabela.size(); ++i)
        w += (i == 0 ? QStringLiteral("(") : QStringLiteral(" and (")) + tabela[i].first + u')';
    return w;
}

QString zastosuj_tabele(const aos &tabela, ClientDataSet &ds)
{
    const QString wyrazenie = polacz_warunki(tabela);
    // 0 stands for no bookmark, when there is no row to return to.
    const dane::TBookmark zakladka = ds.active() && !ds.isEmpty() ? ds.bookmark() : 0;
    try {
        dane::TFilterOptions o;
        o.caseInsensitive = true;
        if (wyrazenie.trimmed().isEmpty()) {
            // Filtering goes off before the text is cleared, so the dataset is not asked to filter
            // by a blank expression.
            ds.setFiltered(false);
            ds.setFilter(wyrazenie);
        } else {
            // The rows are filtered once, by the new expression: going through
            // the unfiltered rows first cost a keystroke of the quick search
            // a second pass over every row.
            // The same expression again is applied afresh, to rows changed since.
            const dane::TFilterOptions teraz = ds.filterOptions();
            if (teraz.caseInsensitive != o.caseInsensitive || teraz.noPartialCompare != o.noPartialCompare
                || ds.filter() == wyrazenie) {
                ds.setFiltered(false);
                ds.setFilterOptions(o);
            }
            ds.setFilter(wyrazenie);
            ds.setFiltered(true);
        }
    } catch (const dane::DataSetError &e) {
        // Nothing is put back here; dodaj_wpis_filtra does that by applying the former table
        // again.
        return tekstBledu(e);
    }
    // The former row may have been filtered out; the cursor then stays where the filtering left
    // it.
    if (zakladka != 0 && ds.bookmarkValid(zakladka))
        ds.gotoBookmark(zakladka);
    return {};
}

QString usun_wpis_filtra(aos &tabela, int k, ClientDataSet &ds, bool ponownie)
{
    // An index outside the table changes nothing and reports no error.
    if (k < 0 || size_t(k) >= tabela.size())
        return {};
    tabela.erase(tabela.begin() + k);
    // With ponownie false the dataset keeps its old filter until the table is next applied.
    return ponownie ? zastosuj_tabele(tabela, ds) : QString();
}

QString dodaj_wpis_filtra(aos &tabela, const QString &warunek, const QString &opis, ClientDataSet &ds)
{
    // Tried on a copy, because the caller's table must stay as it was when the dataset refuses the
    // expression.
    aos nowa = tabela;
    nowa.emplace_back(warunek, opis);
    const QString blad = zastosuj_tabele(nowa, ds);
    if (!blad.isEmpty()) {
        // the list shows again what it showed before
        zastosuj_tabele(tabela, ds);
        return blad;
    }
    tabela = std::move(nowa);
    return {};
}

// These groups drive relacjeDla and both condition builders, so moving a type to another group
// changes the relations offered and the expression built for it.
EdytorWartosci edytorWartosci(TFieldType t)
{
    switch (t) {
    // CHAR columns (the firm list's names) are text to the user like VARCHAR ones
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftWideString:
    case TFieldType::ftMemo:
    case TFieldType::ftWideMemo:
        return EdytorWartosci::tekst;
    case TFieldType::ftBoolean:
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
        return EdytorWartosci::calkowita;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
        return EdytorWartosci::kwota;
    case TFieldType::ftDate:
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
        return EdytorWartosci::data;
    case TFieldType::ftTime:
        return EdytorWartosci::czas;
    // For these types nieTekstowy gives an empty condition.
    default:
        return EdytorWartosci::brak;
    }
}

QStringList relacjeDla(TFieldType t)
{
    // The blanks around each sign matter: nieTekstowy pastes field, relation and value together as
    // they stand. " zawiera " is offered for text only, " <> " for the other kinds only.
    if (edytorWartosci(t) == EdytorWartosci::tekst)
        return {QStringLiteral(" = "), QStringLiteral(" zawiera "), QStringLiteral(" > "), QStringLiteral(" >= "),
                QStringLiteral(" < "), QStringLiteral(" <= ")};
    return {QStringLiteral(" = "), QStringLiteral(" > "), QStringLiteral(" >= "), QStringLiteral(" < "),
            QStringLiteral(" <= "), QStringLiteral(" <> ")};
}

namespace {

QString cytat(const QString &s)
{
    QString w = s;
    w.replace(u'\'', QStringLiteral("''"));
    return u'\'' + w + u'\'';
}

QString bezKoncowychSpacji(const QString &s)
{
    // Leading spaces stay; only the end is cut.
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

// The program's number format: decimal comma, no grouping.
QString liczbaProgramu(Money m)
{
    QString s = QString::fromStdString(m.toString(4));
    // Zeros are cut only behind a decimal point, or 100 would shrink to 1. 12.5000 becomes 12,5
    // and 100.0000 becomes 100.
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    s.replace(u'.', u',');
    // Cutting -0.0000 leaves "-0", which is shown as plain 0.
    return s == u"-0" ? QStringLiteral("0") : s;
}

WarunekWlasny pustaWartosc(const KolumnaSzybka &k, const QString &tytul, const QString &N)
{
    // The "or" stands without outer brackets here, so whoever negates or joins this condition has
    // to add them.
    return {k.fieldName + QStringLiteral(" is NULL or trim(") + k.fieldName + QStringLiteral(")=''"),
            QStringLiteral("Rubryka \"") + tytul + QStringLiteral("\" ") + N + QStringLiteral("jest pusta")};
}

// Integers, amounts and dates build alike in both forms.
WarunekWlasny nieTekstowy(const KolumnaSzybka &k, const QString &C, const QString &R, const WartoscWarunku &v)
{
    const QString &F = k.fieldName;
    const QString Rp = R.trimmed();
    switch (edytorWartosci(k.typ)) {
    case EdytorWartosci::calkowita:
        // The condition takes the parsed number, the description the text as typed.
        return {F + R + QString::number(v.calkowita), C + R + v.tekst};
    case EdytorWartosci::kwota: {
        // Amounts compare with a margin of one raw unit, 0.0001. For 100 the relation "=" gives
        // (F>99,9999) AND (F<100,0001), so a stored value slightly off through rounding still
        // matches.
        const Money e = Money::fromRaw(1);
        const QString mniej = liczbaProgramu(v.kwota - e);
        const QString wiecej = liczbaProgramu(v.kwota + e);
        QString W;
        // The bound moves the same way as the margin: for 100, "<" becomes < 99,9999 and ">"
        // becomes > 100,0001, which leaves out the values that "=" takes as equal.
        if (Rp == u"<" || Rp == u">=")
            W = F + R + mniej;
        else if (Rp == u">" || Rp == u"<=")
            W = F + R + wiecej;
        else if (Rp == u"=")
            W = u'(' + F + u'>' + mniej + QStringLiteral(") AND (") + F + u'<' + wiecej + u')';
        else
            W = QStringLiteral("( not ((") + F + u'>' + mniej + QStringLiteral(") AND (") + F + u'<' + wiecej
                + QStringLiteral(")))");
        return {W, C + R + v.tekst};
    }
    case EdytorWartosci::data: {
        // The date goes day first and in quotes, in the same form into condition and description.
        const QString d = cytat(v.data.toString(QStringLiteral("dd.MM.yyyy")));
        return {F + R + d, C + R + d};
    }
    case EdytorWartosci::czas: {
        const QString c = cytat(v.czas.toString(QStringLiteral("HH:mm:ss")));
        return {F + R + c, C + R + c};
    }
    default:
        // nothing to compare with: no condition rather than "F = " that the
        // dataset refuses
        return {};
    }
}

} // namespace

// Builds a condition whose text branches put both the field and the value in upper case, so a text
// match does not rest on the dataset's case option. Other kinds of value go to nieTekstowy, and a
// negation is wrapped around the finished condition.
WarunekWlasny warunek_wlasny(const KolumnaSzybka &k, const QString &tytul, const QString &R, const WartoscWarunku &v,
                             bool negacja)
{
    const QString C = tytul.trimmed();
    const QString N = negacja ? QStringLiteral("nie ") : QString();
    const QString &F = k.fieldName;
    const QString Rp = R.trimmed();
    WarunekWlasny w;
    if (edytorWartosci(k.typ) == EdytorWartosci::tekst) {
        const QString Vt = v.tekst.trimmed();
        const QString Vk = bezKoncowychSpacji(v.tekst);
        if (Rp.contains(QStringLiteral("zawiera"))) {
            // "jan" gives (upper(F) like '%JAN%') OR (upper(F) = 'JAN'), with F as the field;
            // spaces at both ends of the typed text are dropped.
            w.W = QStringLiteral("(upper(") + F + QStringLiteral(") like ") + cytat(u'%' + Vt.toUpper() + u'%')
                + QStringLiteral(") OR (upper(") + F + QStringLiteral(") = ") + cytat(Vt.toUpper()) + u')';
            w.D = C + u' ' + N + QStringLiteral("zawiera ") + cytat(Vt);
        } else if (Rp == u"=" && !Vt.isEmpty()) {
            // Here "=" takes the value as a beginning: "jan" gives (upper(F) like 'JAN%'), so
            // Janusz passes too. Leading spaces count, trailing ones do not.
            w.W = QStringLiteral("(upper(") + F + QStringLiteral(") like ") + cytat(bezKoncowychSpacji(v.tekst.toUpper()) + u'%')
                + u')';
            w.D = C + u' ' + N + u'=' + u' ' + cytat(Vk);
        } else if (Rp == u"=") {
            // A blank value with "=" asks for empty fields; with the remaining relations it is
            // compared as ''.
            w = pustaWartosc(k, C, N);
        } else {
            // CHAR columns pad their values with spaces, so both sides lose trailing ones before
            // the comparison.
            w.W = QStringLiteral("(upper(trimright(") + F + QStringLiteral(")) ") + Rp + u' '
                + cytat(bezKoncowychSpacji(v.tekst.toUpper())) + u')';
            w.D = C + u' ' + N + Rp + u' ' + cytat(Vt);
        }
    } else {
        w = nieTekstowy(k, C, R, v);
    }
    // An empty condition has to stay empty, since "not ()" is no expression.
    if (negacja && !w.W.isEmpty())
        w.W = QStringLiteral("not (") + w.W + u')';
    return w;
}

// Builds a condition in a shorter form, without upper(): case is left to the dataset, which
// zastosuj_tabele tells to ignore it. A blank text asks for empty fields under each relation but
// "zawiera", where warunek_wlasny does so for "=" alone.
WarunekWlasny alternatywa(const KolumnaSzybka &k, const QString &tytul, const QString &R, const WartoscWarunku &v,
                          bool negacja)
{
    const QString C = tytul.trimmed();
    const QString N = negacja ? QStringLiteral("nie ") : QString();
    const QString &F = k.fieldName;
    const QString Rp = R.trimmed();
    WarunekWlasny w;
    if (edytorWartosci(k.typ) == EdytorWartosci::tekst) {
        const QString Vt = v.tekst.trimmed();
        if (Rp.contains(QStringLiteral("zawiera"))) {
            w.W = F + QStringLiteral(" like ") + cytat(u'%' + Vt + u'%');
            w.D = C + u' ' + N + QStringLiteral("zawiera ") + cytat(Vt);
        } else if (!Vt.isEmpty()) {
            // "Я" sorts after every letter the books use, so "> x" passes over
            // everything that begins with x
            const QString S = (Rp == u">" || Rp == u"<=") ? QStringLiteral("Я") : QString();
            // The value ends in an asterisk: "= jan" gives F = 'jan*' and "> jan" gives F >
            // 'janЯ*'.
            w.W = F + u' ' + Rp + u' ' + cytat(Vt + S + u'*');
            w.D = C + u' ' + N + Rp + u' ' + cytat(Vt);
        } else {
            w = pustaWartosc(k, C, N);
        }
    } else {
        w = nieTekstowy(k, C, R, v);
    }
    if (negacja && !w.W.isEmpty())
        w.W = QStringLiteral("not (") + w.W + u')';
    return w;
}

// Grows the list one alternative at a time: (a), then (a) or (b), with the descriptions joined by
// "lub". w has to hold a condition, or an empty pair of brackets would enter the expression.
void dolacz_alternatywe(QString &war_or, QString &opis_or, const WarunekWlasny &w)
{
    if (war_or.isEmpty()) {
        war_or = u'(' + w.W + u')';
        opis_or = w.D;
    } else {
        war_or += QStringLiteral(" or (") + w.W + u')';
        opis_or += QStringLiteral(" lub ") + w.D;
    }
}

WarunekWlasny z_alternatywami(const QString &war_or, const QString &opis_or, const WarunekWlasny &w)
{
    if (war_or.isEmpty())
        return w;
    // The current condition becomes the last alternative. The joined text has no outer brackets of
    // its own; polacz_warunki adds them once it is an entry of a table.
    return {war_or + QStringLiteral(" or (") + w.W + u')', opis_or + QStringLiteral(" lub ") + w.D};
}

// Adds the entries one by one, each filtering the rows again, so a refused entry shows its own
// message and the rest still go in. Without a grid or a dataset nothing is added and the table
// comes back as it was.
aos filtruj_grid(QWidget *owner, const aos &tabela, TJvDBGrid *grid, aos &nowa, int bezLinii, const aos &wpisy,
                 QWidget *panel)
{
    (void)bezLinii; // every caller asks for no filter lines
    (void)panel;
    aos wynik = tabela; // `nowa` may be the caller's table itself
    ClientDataSet *ds = grid ? grid->DataSet() : nullptr;
    if (ds) {
        for (const auto &[warunek, opis] : wpisy) {
            const QString blad = dodaj_wpis_filtra(wynik, warunek, opis, *ds);
            if (!blad.isEmpty())
                pokaz_info_log(owner, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd warunku filtrowania."),
                               wNawiasach(blad), clRed, dialogi::kolory::clWhite, QStringLiteral("Form_filtruj.Button_filtruj"));
        }
    }
    nowa = wynik;
    return wynik;
}

} // namespace vimo::grids
