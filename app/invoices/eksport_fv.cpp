#include "eksport_fv.h"

#include <export_1.h>
#include <tdm.h>

#include <QDate>

#include <cstdint>
#include <map>
#include <stdexcept>

namespace vimo::faktury {

namespace {

std::string u8(const QString &s)
{
    return s.trimmed().toStdString();
}

// What the bookkeeper knows an element of the file by.
QString poleEksportu(const std::string &element)
{
    static const std::pair<const char *, const char *> pola[] = {
        {"NumerDok", "numer"},          {"Nazwa", "nazwa nabywcy"}, {"Logo", "nazwa nabywcy"},
        {"Miasto", "adres nabywcy"},    {"Nip", "NIP nabywcy"},     {"Sposob", "forma płatności"},
        {"StVat", "stawka VAT"},
    };
    for (const auto &[e, nazwa] : pola)
        if (element == e)
            return QString::fromUtf8(nazwa);
    return QString::fromStdString(element);
}

// An invoice as a refusal of the export names it: its number (a control
// character shown as "?") and its date.
QString opisFaktury(const WierszListy &w)
{
    QString numer;
    for (const QChar c : w.numer.trimmed())
        numer += c.unicode() < 0x20 || c.unicode() >= 0xFFFE ? QChar(u'?') : c;
    return QStringLiteral("Faktura %1 z dnia %2")
        .arg(numer.isEmpty() ? QStringLiteral("bez numeru") : numer,
             Tdm::formdate(w.data_fv, QStringLiteral("dd.mm.yyyy")));
}

// A value of an invoice that its element needs, left empty.
struct BrakWartosci
{
    std::string element;
};

std::string iso(TDate d)
{
    return d.isEmpty() ? std::string() : d.toQDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

} // namespace

QString liczbaOgolna(Money m)
{
    QString t = QString::fromStdString(m.toString(4));
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t.replace(u'.', Tdm::decimalsep());
}

void eksportujXml(const std::vector<WierszListy> &wiersze, const std::vector<WierszListy> &lista, int rok, int mcOd,
                  int mcDo, const QDateTime &teraz, const QString &plik)
{
    // A breakdown row carries its invoice's id + 0.1. The rates are looked up
    // there, not among the shown rows: a filter on the rate shows some of them
    // after another invoice's row, and one on the number or buyer hides them all.
    std::map<int64_t, std::vector<const WierszListy *>> stawki;
    for (const WierszListy &w : lista)
        if (w.typ_linii == 2)
            stawki[static_cast<int64_t>(w.id)].push_back(&w);

    xb::XmlDocument doc;
    auto exp = export_1::Getexport(doc);
    auto nagl = exp.Naglowek();
    nagl.WersjaBazy("NotUsed");
    nagl.IdBazy("NotUsed");
    nagl.DataUtworzenia(u8(Tdm::mydatetimetostr(TDateTime::fromQDateTime(teraz))));
    const QDate od(rok, mcOd, 1);
    const QDate dod = QDate(rok, mcDo, 1).addMonths(1).addDays(-1);
    nagl.DataOd(od.toString(QStringLiteral("yyyy-MM-dd")).toStdString());
    nagl.DataDo(dod.toString(QStringLiteral("yyyy-MM-dd")).toStdString());
    auto dokumenty = exp.DokumentyFV();

    for (size_t i = 0; i < wiersze.size(); ++i) {
        const WierszListy &w = wiersze[i];
        if (w.typ_linii % 10 != 1)
            continue;
        // A stored text no XML file may hold (a control character pasted
        // before the fields refused it) names its invoice before anything is
        // written: the file would be refused whole by every reader, the
        // program's own import too.
        try {
            const QDate d = w.data_fv.toQDate();
            if (!(d.isValid() && d.year() == rok && d.month() >= mcOd && d.month() <= mcDo))
                continue;
            std::vector<const WierszListy *> linie{&w};
            if (w.typ_linii == 11) {
                const auto it = stawki.find(static_cast<int64_t>(w.id));
                if (it == stawki.end())
                    throw std::runtime_error("Faktura " + u8(w.numer) + ": brak jej stawek VAT na liście");
                linie = it->second;
            }
            // A value the transfer import cannot do without, left empty,
            // would have its file refused whole, the month's other invoices
            // with it: the invoice is named before anything is written.
            if (w.numer.trimmed().isEmpty())
                throw BrakWartosci("NumerDok");
            for (const WierszListy *s : linie)
                if (s->stvatc.trimmed().isEmpty() && !(s->netto.isZero() && s->brutto.isZero()))
                    throw BrakWartosci("StVat");
            auto biezacy = dokumenty.Add();
            auto n = biezacy.NaglowekFV();
            n.IdDok(static_cast<int32_t>(i + 1));
            n.NumerDok(u8(w.numer));
            n.DataDok(iso(w.data_fv));
            n.Typ("S");
            n.Rodzaj(1);
            n.Isfisk(0);
            auto k = biezacy.Kontrahent();
            k.Id(-1);
            k.Nip(u8(w.nabywca_nip));
            k.Logo(u8(w.nabywca_nzw));
            k.Nazwa(u8(w.nabywca_nzw));
            k.Kod("");
            k.Miasto(u8(w.nabywca_adr));
            k.Ulica("");
            k.NrDomu("");
            k.NrLokalu("");
            auto p = biezacy.Platnosci().Add();
            p.Kwota(u8(liczbaOgolna(w.brutto)));
            p.Termin(iso(w.termin));
            p.Sposob(u8(w.forma));
            p.RozliczaZ("N");
            const bool gotowka = w.forma.trimmed().left(3).toUpper() == QLatin1String("GOT");
            const bool wTymDniu = !w.termin.isEmpty() && w.termin == w.data_fv;
            p.RozliczaS(gotowka && wTymDniu ? "T" : "N");
            for (const WierszListy *s : linie) {
                auto v = biezacy.VATYFV().Add();
                v.Netto(u8(liczbaOgolna(s->netto)));
                v.Vat(u8(liczbaOgolna(s->brutto - s->netto)));
                v.StVat(u8(s->stvatc));
            }
        } catch (const xb::InvalidCharError &e) {
            throw std::runtime_error(
                (opisFaktury(w) + QStringLiteral(": %1 zawiera znak U+%2, którego nie może zawierać plik XML – popraw "
                                                 "fakturę i wykonaj eksport ponownie")
                                      .arg(poleEksportu(e.element()),
                                           QStringLiteral("%1").arg(uint(e.character()), 4, 16, QChar(u'0')).toUpper()))
                    .toStdString());
        } catch (const BrakWartosci &e) {
            throw std::runtime_error(
                (opisFaktury(w) + QStringLiteral(": pole %1 jest puste, a bez niego plik XML nie zostanie "
                                                 "zaimportowany – popraw fakturę i wykonaj eksport ponownie")
                                      .arg(poleEksportu(e.element)))
                    .toStdString());
        }
    }
    doc.saveToFile(plik.toStdString());
}

} // namespace vimo::faktury
