#include "czytnik_xml.h"

#include "czytniki_p.h"
#include "odmowa_schematu.h"

#include <export_1.h>

#include <libxml/xmlreader.h>

#include <QScopeGuard>

#include <climits>
#include <cstring>

namespace vimo::import {

using namespace czytniki_p;

namespace {

// The value elements of one element of the transfer file, by name. An
// element with children of its own (the header's DanePodmiotu, a payment's
// Platnik) is not a value: its own reader reads it, so it is passed over here.
class Wartosci
{
public:
    explicit Wartosci(const xb::Node &n)
    {
        if (n.isNull())
            return;
        const int ile = n.childCount();
        for (int i = 0; i < ile; ++i) {
            const xb::Node c = n.childAt(i);
            if (!c.isElement())
                continue;
            bool zlozony = false;
            for (int k = 0, m = c.childCount(); k < m && !zlozony; ++k)
                zlozony = c.childAt(k).isElement();
            if (!zlozony)
                m_el.emplace_back(c.localName(), c.text());
        }
    }
    const std::string *surowy(std::string_view nazwa) const
    {
        for (const auto &[k, v] : m_el)
            if (k == nazwa)
                return &v;
        return nullptr;
    }
    QString operator[](std::string_view nazwa) const
    {
        const std::string *t = surowy(nazwa);
        return t ? QString::fromStdString(*t) : QString();
    }

private:
    std::vector<std::pair<std::string, std::string>> m_el;
};

TDate dataTransferu(const Wartosci &p, const char *nazwa)
{
    return dataLubBlad(p[nazwa], nazwa);
}

// An integer of an invoice's header: a missing or unreadable one ends the
// reading, with the element and the document named.
int liczbaDokumentu(const Wartosci &h, const char *nazwa, const QString &dokument)
{
    const std::string *t = h.surowy(nazwa);
    const QString opis = dokument.isEmpty() ? QStringLiteral("bez numeru") : dokument;
    if (!t || QString::fromStdString(*t).trimmed().isEmpty())
        throw std::runtime_error(
            QStringLiteral("Dokument %1: brak wartości elementu %2").arg(opis, QLatin1String(nazwa)).toStdString());
    bool ok = false;
    const int v = QString::fromStdString(*t).trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("Dokument %1: '%2' nie jest poprawną wartością całkowitą (%3)")
                                     .arg(opis, QString::fromStdString(*t), QLatin1String(nazwa))
                                     .toStdString());
    return v;
}

QString pytanieOkresuXml(TDate od, TDate do_, TDate d1, TDate d2)
{
    QString t = QStringLiteral("Wskazany plik zawiera dane z przedziału\rod ") + tekstDaty(od) +
                QStringLiteral(" do ") + tekstDaty(do_) + QStringLiteral("\rBrak ");
    if (od > d1)
        t += tekstDaty(d1) + QStringLiteral(" do ") + tekstDaty(od - 1) + u' ';
    if (do_ < d2)
        t += tekstDaty(do_ + 1) + QStringLiteral(" do ") + tekstDaty(d2);
    return t + QStringLiteral("\rKONTYNUOWAĆ IMPORT?");
}

// Whether the text begins as a transfer file: well-formed XML up to the end
// of its header, under the document element "export" of no namespace. What
// comes after the header may still be cut off or wrong: that is an error of
// the reading, with the parser's reason.
bool wygladaNaTransfer(std::string_view tekst)
{
    xmlTextReaderPtr r = xmlReaderForMemory(tekst.data(), int(std::min<size_t>(tekst.size(), INT_MAX)), nullptr,
                                            nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!r)
        return false;
    const auto zamknij = qScopeGuard([r] { xmlFreeTextReader(r); });
    bool korzen = false;
    int wynik;
    while ((wynik = xmlTextReaderRead(r)) == 1) {
        const int typ = xmlTextReaderNodeType(r);
        const char *nazwa = reinterpret_cast<const char *>(xmlTextReaderConstLocalName(r));
        if (typ == XML_READER_TYPE_ELEMENT && !korzen) {
            korzen = true;
            if (!nazwa || std::strcmp(nazwa, "export") != 0 || xmlTextReaderConstNamespaceUri(r))
                return false;
            if (xmlTextReaderIsEmptyElement(r))
                return true;
        } else if (typ == XML_READER_TYPE_ELEMENT && xmlTextReaderDepth(r) == 1 && std::strcmp(nazwa, "Naglowek") != 0) {
            return true;
        } else if (typ == XML_READER_TYPE_END_ELEMENT && xmlTextReaderDepth(r) <= 1) {
            return true;
        }
    }
    return wynik == 0 && korzen;
}

// The transfer file's kind as its refusals name it.
const QString kRodzajTransferu = QStringLiteral("transferu (export)");

Money kwotaTransferu(const Wartosci &v, const char *nazwa, const QString &numer)
{
    const std::string *t = v.surowy(nazwa);
    if (const auto m = Pola::kwotaZ(t ? t->c_str() : nullptr))
        return *m;
    throw std::runtime_error(BladKwoty(nazwa, t ? t->c_str() : "").opis(numer));
}

} // namespace

Wynik<OdczytTransferu> czytajPlikTransferu(const QString &plik, const UstawieniaJpk &u, const PytaniaJpk &p,
                                           const PostepOdczytu &o)
{
    return naKrawedzi([&]() -> Wynik<OdczytTransferu> {
        // Read as the JPK import reads its file: in blocks, under the progress.
        Wynik<QByteArray> plikTekst = tekstPlikuPoKawalku(plik, o, 0, 30);
        if (!plikTekst)
            return plikTekst.porazka();
        const std::string_view tekst(plikTekst->constData(), size_t(plikTekst->size()));
        if (bezTresci(tekst))
            return Blad{kPlikPusty};
        if (!wygladaNaTransfer(tekst))
            return Blad{kNieoczekiwane};
        krokOdczytu(o, 30, 30);
        xb::DocOptions opcje;
        opcje.nodeAutoCreate = false;
        std::unique_ptr<xb::XmlDocument> doc;
        try {
            doc = xb::XmlDocument::loadText(tekst, opcje);
        } catch (const xb::XmlDocError &e) {
            return Blad{odmowaParsera(kRodzajTransferu, e.what())};
        }
        // The tree holds what is read: the text goes before the rows are made.
        plikTekst.wartosc() = QByteArray();
        krokOdczytu(o, 60, 60);
        if (!doc->hasDocumentElement())
            return Blad{kPlikPusty};
        OdczytTransferu w{TabelaImportu(RodzajeKolumn{-1, u.wariant}), {}};
        const TDate d1 = TDate::fromYmd(u.okres.rok, u.okres.mc, u.od);
        const TDate d2 = TDate::fromYmd(u.okres.rok, u.okres.mc, u.do_);
        if (d1.isEmpty() || d2.isEmpty())
            return Blad{QStringLiteral("Niepoprawny przedział księgowania")};
        auto exp = export_1::Getexport(*doc);
        const Wartosci nagl(exp.HasNaglowek() ? xb::Node(exp.Naglowek()) : xb::Node());
        const TDate od = dataTransferu(nagl, "DataOd"), do_ = dataTransferu(nagl, "DataDo");
        if (od > d2 || do_ < d1) {
            if (p.info)
                p.info(QStringLiteral("UWAGA"),
                       QStringLiteral("Plik nie zawiera danych z wskazanego przedziału (od ") + tekstDaty(d1) +
                           QStringLiteral(" do ") + tekstDaty(d2) + u')',
                       QStringLiteral("Zawiera dane od ") + tekstDaty(od) + QStringLiteral(" do ") + tekstDaty(do_),
                       clYellow);
            w.odrzucony = true;
            return w;
        }
        if ((od > d1 || do_ < d2) && !(p.pytaj && p.pytaj(QStringLiteral("UWAGA"), pytanieOkresuXml(od, do_, d1, d2)))) {
            w.odrzucony = true;
            return w;
        }
        if (!exp.HasDokumentyFV())
            return w;
        // Only the table's marker columns may be set from a parameter's name.
        const QStringList znaczniki = kolumnyZnacznikow(u.wariant == 0 ? 0 : 1);
        auto lista = exp.DokumentyFV();
        const int n = lista.Count();
        for (int i = 0; i < n; ++i) {
            if ((i & 255) == 0)
                krokOdczytu(o, 60, 99, size_t(i), size_t(n));
            auto dok = lista.Items(i);
            if (!dok.HasNaglowekFV())
                throw std::runtime_error("Node \"NaglowekFV\" not found");
            const Wartosci h(dok.NaglowekFV());
            const QString numer = h["NumerDok"].trimmed();
            const TDate data = dataTransferu(h, "DataDok");
            if (data < d1 || data > d2)
                continue;
            const QString typ = h["Typ"];
            if (typ != (u.wariant == 0 ? u"Z" : u"S"))
                continue;
            const int idDok = liczbaDokumentu(h, "IdDok", numer);
            const int rodzaj = liczbaDokumentu(h, "Rodzaj", numer);
            const int fisk = liczbaDokumentu(h, "Isfisk", numer);
            const bool paragon = rodzaj % 10 == 3;
            if ((u.wariant == 2 && paragon && fisk == 1) || (u.wariant == 3 && fisk == 1) ||
                (u.wariant == 4 && paragon))
                continue;
            TDate data2 = data;
            if (const auto dd = czytniki_p::data(h["DataDwa"]); dd && dd->toQDate().year() > 2010)
                data2 = *dd;
            std::vector<TabelaImportu::Kubelek> kub;
            Money sn, sv;
            if (dok.HasVATYFV()) {
                auto vaty = dok.VATYFV();
                for (int k = 0; k < vaty.Count(); ++k) {
                    const Wartosci v(vaty.Items(k));
                    const Money netto = kwotaTransferu(v, "Netto", numer), vat = kwotaTransferu(v, "Vat", numer);
                    try {
                        sn = suma(sn, netto, "Netto");
                        sv = suma(sv, vat, "Vat");
                        suma(sn, sv, "brutto");
                    } catch (const BladKwoty &b) {
                        throw std::runtime_error(b.opis(numer));
                    }
                    kub.push_back({Tdm::standard_vat(v["StVat"].trimmed()), netto, vat});
                }
            }
            const Wartosci k(dok.HasKontrahent() ? xb::Node(dok.Kontrahent()) : xb::Node());
            WierszImportu r;
            r.id_ub = idDok;
            r.dokument = numer;
            r.data = data;
            r.data2 = data2;
            r.kontrahent = k["Nazwa"].trimmed().left(50);
            r.adres = Tdm::make_adres(k["Kod"], k["Miasto"], k["Ulica"], k["NrDomu"], k["NrLokalu"])
                          .left(50);
            r.nip = k["Nip"].trimmed().left(15);
            r.netto_dok = sn;
            r.brutto_dok = sn + sv;
            r.rd = QString::number(rodzaj).left(3);
            r.fisk = fisk > 0 ? QStringLiteral("$") : QStringLiteral(" ");
            // Due date: the latest term; paid at its date while every term
            // so far is the document's date and each payment is settled.
            bool zaplacona = true;
            TDate termin;
            if (dok.HasPlatnosci()) {
                auto pl = dok.Platnosci();
                for (int k2 = 0; k2 < pl.Count(); ++k2) {
                    const Wartosci x(pl.Items(k2));
                    const TDate t = dataTransferu(x, "Termin");
                    if (termin.isEmpty() || t > termin)
                        termin = t;
                    const bool rozl = x[u.wariant == 0 ? "RozliczaZ" : "RozliczaS"] == u"T";
                    zaplacona = zaplacona && termin == data && rozl;
                }
            }
            r.termin = termin;
            r.zaplata = zaplacona ? data : TDate();
            if (u.importuj_gtu && dok.HasParams()) {
                auto par = dok.Params();
                for (int k2 = 0; k2 < par.Count(); ++k2) {
                    const Wartosci x(par.Items(k2));
                    const QString nazwa = x["Name"];
                    if (!nazwa.startsWith(u"JPK_P_") && !nazwa.startsWith(u"JPK_G_") && !nazwa.startsWith(u"JPK_Z_"))
                        continue;
                    const QString pole = nazwa.mid(6, 40).trimmed();
                    if (!znaczniki.contains(pole)) {
                        w.bledy += QStringLiteral("\nDokument ") + r.dokument + QStringLiteral(": pole '") + pole +
                                   QStringLiteral("' nie jest znacznikiem JPK tej tabeli");
                        continue;
                    }
                    bool ok = false;
                    const QString wart = x["Value"];
                    const int v = wart.trimmed().isEmpty() ? 0 : Tdm::stringint(wart).toInt(&ok);
                    if (!wart.trimmed().isEmpty() && !ok) {
                        w.bledy += QStringLiteral("\nDokument ") + r.dokument + QStringLiteral(": '") + wart +
                                   QStringLiteral("' nie jest liczbą (") + pole + u')';
                        continue;
                    }
                    r.znaczniki[pole] = v;
                }
            }
            w.tabela.dodajDokument(r, kub);
        }
        krokOdczytu(o, 100, 100);
        return w;
    });
}

} // namespace vimo::import
