/*
 * Does the work behind the import review table, with no screen code: marks rows as excluded, loads
 * a row into an edit record and writes the record back. A document may take several neighbouring
 * rows; the first carries the document's data and the later ones repeat it. doEdycji therefore
 * takes amounts from the chosen row and the rest from the first row, and zapiszEdycje spreads an
 * edit of the first row over the others. Optional fields left unset by the first of these are left
 * untouched by the second.
 */
#include "narzedzia_importu.h"

#include <tdm.h>

namespace vimo::import {

namespace {

// Any column other than 0 and 1 means the FP marker. A row without that marker gives an empty
// text, while a marker set to 0 gives "0", so the two differ for a condition with empty text.
QString porownywana(const WierszImportu &w, int kolumna)
{
    if (kolumna == 0)
        return w.dokument.trimmed().toUpper();
    if (kolumna == 1)
        return w.nip.trimmed().toUpper();
    const auto it = w.znaczniki.find(QStringLiteral("FP"));
    return it == w.znaczniki.end() ? QString() : QString::number(it->second);
}

// The marker columns of the table that the tables in force name, with the
// row's value for the edit's sets; MPP has its own column and box.
std::vector<std::pair<QString, int>> kolumnyZnacznikowEdycji(const TabelaImportu &t, const jpk::ZnacznikiDokumentu &z)
{
    const QStringList maTabela = kolumnyZnacznikow(t.rodzaje().znaczniki);
    std::vector<std::pair<QString, int>> w;
    // Markers that are off are listed too, with 0; without them, clearing a box in the edit would
    // leave the old 1 in the row.
    const auto dodaj = [&](const QString &symbol, bool jest) {
        if (symbol != QLatin1String("MPP") && maTabela.contains(symbol))
            w.emplace_back(symbol, jest ? 1 : 0);
    };
    // Above zero the table has the GTU and procedure markers, at zero the purchase ones; below
    // zero the list stays empty.
    if (t.rodzaje().znaczniki > 0) {
        for (const jpk::TGtuItem &i : jpk::gtuTable())
            dodaj(i.symbol, z.gtu.zawiera(i.ID));
        for (const jpk::TProcedureItem &i : jpk::procedureTable())
            dodaj(i.symbol, z.procedury.zawiera(i.ID));
    } else if (t.rodzaje().znaczniki == 0) {
        for (const jpk::TProcedureItem &i : jpk::zakupyTable())
            dodaj(i.symbol, z.zakupy.zawiera(i.ID));
    }
    return w;
}

// An empty text finds rows whose value is empty, not all rows. FP is compared from the start
// whatever the relation. With relation 0, "fv/1" finds "FV/12" but not "A/FV/1"; with another
// relation it finds both.
bool spelnia(const WierszImportu &w, const WarunekZmiany &c)
{
    const QString v = porownywana(w, c.kolumna);
    if (c.tekst.isEmpty())
        return v.isEmpty();
    if (c.relacja == 0 || c.kolumna == 2)
        return v.startsWith(c.tekst.toUpper());
    return v.contains(c.tekst, Qt::CaseInsensitive);
}

QString takNie(bool b)
{
    return b ? QStringLiteral("Tak") : QStringLiteral("Nie");
}

} // namespace

// Switching over looks only at whether the sign is blank, so both "X" and "$" turn to a space. The
// fiscal field uses "$" where the other uses "X".
QString znak_wykluczenia(RodzajZmiany z, const QString &biezacy, bool fiskalne)
{
    QString w;
    if (z == RodzajZmiany::Ksieguj)
        w = QStringLiteral(" ");
    else if (z == RodzajZmiany::Oznacz)
        w = QStringLiteral("X");
    else
        w = biezacy.trimmed().isEmpty() ? QStringLiteral("X") : QStringLiteral(" ");
    if (fiskalne && w == QLatin1String("X"))
        w = QStringLiteral("$");
    return w;
}

// Returns the number of rows visited, including those whose sign was already the wanted one.
int oznaczWiersze(TabelaImportu &t, size_t wskazany, ZakresZmiany zakres, const WarunekZmiany &c, RodzajZmiany z,
                  bool fiskalne)
{
    auto &wiersze = t.wiersze();
    int ile = 0;
    const auto ustaw = [&](WierszImportu &w) {
        QString &pole = fiskalne ? w.fisk : w.ignoruj;
        pole = znak_wykluczenia(z, pole, fiskalne);
        ++ile;
    };
    if (zakres == ZakresZmiany::Wskazany) {
        // The pointed row stands for its whole document, so all the document's rows get marked; b
        // is one past the last of them.
        const auto [a, b] = t.dokumentWiersza(wskazany);
        for (size_t i = a; i < b; ++i)
            ustaw(wiersze[i]);
        return ile;
    }
    for (WierszImportu &w : wiersze)
        if (zakres == ZakresZmiany::Wszystkie || spelnia(w, c))
            ustaw(w);
    return ile;
}

bool doUzupelnieniaAdresu(const WierszImportu &w)
{
    // The data module's check lets an empty or a foreign number through:
    // only a Polish NIP of ten digits is asked about.
    const QString nip = w.nip.trimmed();
    // A PL prefix or a leading digit makes the number Polish, so "DE123456789" is turned away
    // before its digits are counted.
    const bool polski = nip.startsWith(QLatin1String("PL"), Qt::CaseInsensitive) || (!nip.isEmpty() && nip[0].isDigit());
    return w.adres.trimmed().isEmpty() && polski && Tdm::stringcyfrowy(nip).size() == 10 && Tdm::nip_pl_ok(nip);
}

EdycjaWiersza doEdycji(const TabelaImportu &t, size_t wiersz, bool importuj_gtu, bool zakup)
{
    const auto &w = t.wiersze();
    const WierszImportu &r = w[wiersz];
    const WierszImportu &g = w[t.dokumentWiersza(wiersz).first];
    EdycjaWiersza e;
    e.netto = r.kwota_netto;
    e.vat = r.kwota_vat;
    e.vat_qx = r.vat_qx.trimmed();
    // A missing column or a blank cell leaves the field unset instead of "no", and saving then
    // keeps the cell as it was.
    if (t.maKolumne(QStringLiteral("ART100")) && !r.art100.trimmed().isEmpty())
        e.art100 = r.art100.startsWith(u'T');
    if (t.maKolumne(QStringLiteral("ART129")) && !r.art129.trimmed().isEmpty())
        e.art129 = r.art129.startsWith(u'T');
    if (t.maKolumne(QStringLiteral("ART28B")) && !r.art28b.trimmed().isEmpty())
        e.art28b = r.art28b.startsWith(u'T');
    e.dokument = g.dokument.trimmed().left(kDlugoscNumeru);
    e.data = g.data;
    e.data2 = g.data2;
    e.data3 = g.data3;
    e.termin = g.termin;
    e.zaplata = g.zaplata;
    e.netto_dok = g.netto_dok;
    e.kontrahent = g.kontrahent.trimmed();
    e.adres = g.adres.trimmed();
    e.nip = g.nip.trimmed();
    e.mpp = g.mpp;
    e.kolumnaFP = t.maKolumne(QStringLiteral("FP"));
    if (importuj_gtu) {
        // A marker the row does not hold reads as 0. MPP is answered from its own field, since it
        // is not kept among the markers.
        const jpk::CzytajPole pole = [&g](const QString &symbol) {
            if (symbol == QLatin1String("MPP"))
                return g.mpp;
            const auto it = g.znaczniki.find(symbol);
            return it == g.znaczniki.end() ? 0 : it->second;
        };
        jpk::ZnacznikiDokumentu z;
        if (zakup) {
            z.zakupy = jpk::zakupySetFromFields(pole);
        } else {
            z.gtu = jpk::gtuSetFromFields(pole);
            z.procedury = jpk::procedureSetFromFields(pole);
        }
        e.znaczniki = z;
    }
    return e;
}

void zapiszEdycje(TabelaImportu &t, size_t wiersz, const EdycjaWiersza &e)
{
    auto &w = t.wiersze();
    WierszImportu &r = w[wiersz];
    r.kwota_netto = e.netto;
    r.kwota_vat = e.vat;
    r.vat_qx = e.vat_qx.isEmpty() ? QStringLiteral("???") : e.vat_qx;
    r.edytowano = QStringLiteral("*");
    // Written as "Tak" or "Nie"; doEdycji reads it back by the first letter, so "Tak" must keep
    // its T.
    if (e.art100)
        r.art100 = takNie(*e.art100);
    if (e.art129)
        r.art129 = takNie(*e.art129);
    if (e.art28b)
        r.art28b = takNie(*e.art28b);
    // On a later row of a document only the amounts, rate and article flags are saved; the
    // document's data can be changed from its first row alone.
    if (!r.pierwszy())
        return;
    // A date before 1950 is no date the user meant.
    const auto data = [](TDate d) {
        const QDate q = d.toQDate();
        return q.isValid() && q.year() >= 1950 ? d : TDate();
    };
    const QString numer = e.dokument.trimmed().left(kDlugoscNumeru);
    r.dokument = numer;
    r.data = e.data;
    // Only data2 and data3 go through the 1950 check; the other dates are stored as given.
    r.data2 = data(e.data2);
    r.data3 = data(e.data3);
    r.netto_dok = e.netto_dok;
    r.termin = e.termin;
    r.zaplata = e.zaplata;
    r.kontrahent = e.kontrahent.trimmed().left(50);
    r.adres = e.adres.trimmed().left(50);
    r.nip = e.nip.trimmed().left(15);
    if (e.mpp)
        r.mpp = *e.mpp;
    const auto znaczniki = e.znaczniki ? kolumnyZnacznikowEdycji(t, *e.znaczniki)
                                       : std::vector<std::pair<QString, int>>{};
    for (const auto &[symbol, wartosc] : znaczniki)
        r.znaczniki[symbol] = wartosc;
    const WierszImportu g = r;
    const auto [a, b] = t.dokumentWiersza(wiersz);
    for (size_t i = a; i < b; ++i) {
        WierszImportu &x = w[i];
        // Rows are told apart by id, so the edited row keeps its number without the suffix.
        if (x.id == g.id)
            continue;
        // Built from the new number, not from the row's old text, so repeated saves do not pile up
        // suffixes: "FV/7" gives "FV/7 - c.d." each time. A number near the length limit loses
        // part or all of the suffix. The document's net, due date and payment date are not copied
        // to these rows.
        x.dokument = (numer + QStringLiteral(" - c.d.")).left(kDlugoscNumeru);
        x.data = g.data;
        x.data2 = g.data2;
        x.data3 = g.data3;
        x.kontrahent = g.kontrahent;
        x.adres = g.adres;
        x.nip = g.nip;
        if (e.mpp)
            x.mpp = g.mpp;
        for (const auto &[symbol, wartosc] : znaczniki)
            x.znaczniki[symbol] = wartosc;
    }
}

} // namespace vimo::import
