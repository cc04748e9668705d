#include "czytnik_xml.h"

#include "czytniki_p.h"

#include <export_1.h>

#include <QFile>

namespace vimo::import {

using namespace czytniki_p;

namespace {

TDate dataTransferu(const Pola &p, const char *nazwa)
{
    return dataLubBlad(p[QLatin1String(nazwa)], nazwa);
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

} // namespace

Wynik<OdczytTransferu> czytajPlikTransferu(const QString &plik, const UstawieniaJpk &u, const PytaniaJpk &p)
{
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly))
        return Blad{QStringLiteral("Brak wskazanego pliku")};
    const std::string tekst = f.readAll().toStdString();
    return naKrawedzi([&]() -> Wynik<OdczytTransferu> {
        xb::DocOptions o;
        o.nodeAutoCreate = false;
        auto doc = xb::XmlDocument::loadText(tekst, o);
        if (!doc->hasDocumentElement())
            return Blad{QStringLiteral("Wskazany plik jest pusty")};
        OdczytTransferu w{TabelaImportu(RodzajeKolumn{-1, u.wariant}), {}};
        const TDate d1 = TDate::fromYmd(u.okres.rok, u.okres.mc, u.od);
        const TDate d2 = TDate::fromYmd(u.okres.rok, u.okres.mc, u.do_);
        if (d1.isEmpty() || d2.isEmpty())
            return Blad{QStringLiteral("Niepoprawny przedział księgowania")};
        auto exp = export_1::Getexport(*doc);
        const Pola nagl = exp.HasNaglowek() ? pola(exp.Naglowek()) : Pola{};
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
            auto dok = lista.Items(i);
            if (!dok.HasNaglowekFV())
                throw std::runtime_error("Node \"NaglowekFV\" not found");
            auto nfv = dok.NaglowekFV();
            const Pola h = pola(nfv);
            const TDate data = dataTransferu(h, "DataDok");
            if (data < d1 || data > d2)
                continue;
            const QString typ = h[QLatin1String("Typ")];
            if (typ != (u.wariant == 0 ? u"Z" : u"S"))
                continue;
            const int idDok = nfv.IdDok();
            const int rodzaj = nfv.Rodzaj();
            const int fisk = nfv.Isfisk();
            const bool paragon = rodzaj % 10 == 3;
            if ((u.wariant == 2 && paragon && fisk == 1) || (u.wariant == 3 && fisk == 1) ||
                (u.wariant == 4 && paragon))
                continue;
            TDate data2 = data;
            if (const auto dd = czytniki_p::data(h[QLatin1String("DataDwa")]); dd && dd->toQDate().year() > 2010)
                data2 = *dd;
            std::vector<TabelaImportu::Kubelek> kub;
            Money sn, sv;
            if (dok.HasVATYFV()) {
                auto vaty = dok.VATYFV();
                for (int k = 0; k < vaty.Count(); ++k) {
                    const Pola v = pola(vaty.Items(k));
                    const Money netto = Tdm::stc(v[QLatin1String("Netto")]), vat = Tdm::stc(v[QLatin1String("Vat")]);
                    sn += netto;
                    sv += vat;
                    kub.push_back({Tdm::standard_vat(v[QLatin1String("StVat")].trimmed()), netto, vat});
                }
            }
            const Pola k = dok.HasKontrahent() ? pola(dok.Kontrahent()) : Pola{};
            WierszImportu r;
            r.id_ub = idDok;
            r.dokument = h[QLatin1String("NumerDok")].trimmed();
            r.data = data;
            r.data2 = data2;
            r.kontrahent = k[QLatin1String("Nazwa")].trimmed().left(50);
            r.adres = Tdm::make_adres(k[QLatin1String("Kod")], k[QLatin1String("Miasto")], k[QLatin1String("Ulica")],
                                      k[QLatin1String("NrDomu")], k[QLatin1String("NrLokalu")])
                          .left(50);
            r.nip = k[QLatin1String("Nip")].trimmed().left(15);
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
                    const Pola x = pola(pl.Items(k2));
                    const TDate t = dataTransferu(x, "Termin");
                    if (termin.isEmpty() || t > termin)
                        termin = t;
                    const bool rozl = x[QLatin1String(u.wariant == 0 ? "RozliczaZ" : "RozliczaS")] == u"T";
                    zaplacona = zaplacona && termin == data && rozl;
                }
            }
            r.termin = termin;
            r.zaplata = zaplacona ? data : TDate();
            if (u.importuj_gtu && dok.HasParams()) {
                auto par = dok.Params();
                for (int k2 = 0; k2 < par.Count(); ++k2) {
                    const Pola x = pola(par.Items(k2));
                    const QString nazwa = x[QLatin1String("Name")];
                    if (!nazwa.startsWith(u"JPK_P_") && !nazwa.startsWith(u"JPK_G_") && !nazwa.startsWith(u"JPK_Z_"))
                        continue;
                    const QString pole = nazwa.mid(6, 40).trimmed();
                    if (!znaczniki.contains(pole)) {
                        w.bledy += QStringLiteral("\nDokument ") + r.dokument + QStringLiteral(": pole '") + pole +
                                   QStringLiteral("' nie jest znacznikiem JPK tej tabeli");
                        continue;
                    }
                    bool ok = false;
                    const QString wart = x[QLatin1String("Value")];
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
        return w;
    });
}

} // namespace vimo::import
