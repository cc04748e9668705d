#include "wydruk_listy.h"

#include <moje_drukowanie.h>
#include <tdm.h>

namespace vimo::faktury {

using printing::ESC;
using printing::moje_drukowanie;

namespace {

const QString kLiniaListy = QStringLiteral(
    "|----|----------|------------------------------|--------------|--------------|--------------|------|"
    "--------------------------------------------------|");
const QString kNaglowek1 = QStringLiteral(
    "| Lp.|Data sprz.| Numer                        |      Netto   |        VAT   |     Brutto   |St.VAT|"
    " Nabywca                                          |");
const QString kNaglowek2 = QStringLiteral(
    "|    |Data wyst.|               NIP            |              |              |              |      |"
    " Adres                                            |");

QString kodListy(const char *k)
{
    return QString(ESC) + QLatin1String(k);
}

QString kw(Money m)
{
    return moje_drukowanie::dodsp(m, 14, 2, false) + u'|';
}

QString dataListy(TDate d)
{
    return moje_drukowanie::dolewej(d.isEmpty() ? QString() : Tdm::mydatetostr(d), 10);
}

void naglowekTabeli(moje_drukowanie &md)
{
    md.drukln(kLiniaListy);
    md.drukln(kNaglowek1);
    md.drukln(kNaglowek2);
    md.drukln(kLiniaListy);
}

struct Razem
{
    Money netto, vat, brutto;
    void dodaj(const WierszListy &w)
    {
        netto += w.netto;
        vat += w.vat;
        brutto += w.brutto;
    }
};

void wierszSumy(moje_drukowanie &md, const char *opis, const Razem &r)
{
    md.drukln(QStringLiteral("|    |") + QString(10, u' ') + u'|'
              + moje_drukowanie::doprawej(QString::fromUtf8(opis), 30) + u'|' + kw(r.netto) + kw(r.vat)
              + kw(r.brutto) + QString(6, u' ') + u'|' + QString(50, u' ') + u'|');
}

} // namespace

bool drukujListe(moje_drukowanie &md, const std::vector<WierszListy> &wiersze, const QString &tytul,
                 const QStringList &filtry, TDate dzien, bool domyslna)
{
    if (!md.druk_start(QString(), domyslna))
        return false;
    md.druk_naglowek(QStringLiteral("LISTA FAKTUR"), tytul, QString(), dzien);
    if (!filtry.isEmpty()) {
        md.druk(kodListy("12"));
        md.drukln(QStringLiteral("Filtry:"));
        for (int i = 0; i < filtry.size(); ++i)
            md.drukln(QString(5, u' ') + QString::number(i + 1) + QStringLiteral(". ") + filtry[i]);
        md.drukln(QString());
    }
    md.druk(kodListy("20"));
    int strona = 1;
    md.drukln(QStringLiteral("Strona: ") + QString::number(strona));
    naglowekTabeli(md);

    Razem naStronie, przeniesienie;
    std::vector<StawkaListy> stawki;
    int lp = 0;
    bool pierwszyNaStronie = true;
    for (size_t i = 0; i < wiersze.size(); ++i) {
        const WierszListy &w = wiersze[i];
        QString t;
        if (w.ilst != 0) {
            t = QStringLiteral("|  - |") + QString(10, u' ') + u'|'
                + moje_drukowanie::doprawej(QStringLiteral(" - w tym: "), 30) + u'|';
        } else {
            if (!pierwszyNaStronie)
                md.druk_rect(0, 3, 0, int(kLiniaListy.length()) - 2);
            t = u'|' + moje_drukowanie::doprawej(QString::number(++lp), 4) + u'|' + dataListy(w.data_fv) + u'|'
                + moje_drukowanie::dolewej(w.numer, 30) + u'|';
        }
        pierwszyNaStronie = false;
        t += kw(w.netto) + kw(w.vat) + kw(w.brutto) + moje_drukowanie::dolewej(w.stvatc, 6) + u'|';
        const QString nzw = w.nabywca_nzw.trimmed();
        const QString adr = w.nabywca_adr.trimmed();
        if (w.ilst != 0 || (nzw.length() + adr.length() <= 49 && w.nabywca_nip.trimmed().isEmpty() && w.data_wyst == w.data_fv)) {
            md.drukln(t + moje_drukowanie::dolewej((nzw + u' ' + adr).trimmed(), 50) + u'|');
        } else {
            md.drukln(t + moje_drukowanie::dolewej(nzw, 50) + u'|');
            md.drukln(QStringLiteral("|    |") + (w.data_wyst == w.data_fv ? QString(10, u' ') : dataListy(w.data_wyst)) + u'|'
                      + QString(15, u' ') + moje_drukowanie::dolewej(w.nabywca_nip.trimmed(), 15) + u'|'
                      + QString(14, u' ') + u'|' + QString(14, u' ') + u'|' + QString(14, u' ') + u'|'
                      + QString(6, u' ') + u'|' + moje_drukowanie::dolewej(adr, 50) + u'|');
        }
        if (w.ilst == 0)
            naStronie.dodaj(w);
        const QString st = w.stvatc.trimmed();
        if (st != QLatin1String("....")) {
            auto it = std::find_if(stawki.begin(), stawki.end(), [&](const StawkaListy &x) { return x.stawka == st; });
            if (it == stawki.end()) {
                stawki.push_back({st, {}, {}, {}});
                it = stawki.end() - 1;
            }
            it->netto += w.netto;
            it->vat += w.vat;
            it->brutto += w.brutto;
        }
        const bool koniec = i + 1 == wiersze.size();
        if (md.wolnych_linii() < 7 || koniec) {
            md.drukln(kLiniaListy);
            wierszSumy(md, " RAZEM NA STRONIE: ", naStronie);
            wierszSumy(md, " Z PRZENIESIENIA: ", przeniesienie);
            przeniesienie.netto += naStronie.netto;
            przeniesienie.vat += naStronie.vat;
            przeniesienie.brutto += naStronie.brutto;
            naStronie = {};
            wierszSumy(md, " SUMA: ", przeniesienie);
            md.drukln(kLiniaListy);
            if (!koniec) {
                md.druk(kodListy("EJ"));
                md.drukln(QStringLiteral("Strona: ") + QString::number(++strona));
                naglowekTabeli(md);
                pierwszyNaStronie = true;
            }
        }
    }
    if (md.wolnych_linii() < int(stawki.size()) + 3) {
        md.druk(kodListy("EJ"));
        md.drukln(QStringLiteral("Strona: ") + QString::number(++strona));
    }
    md.druk(kodListy("10"));
    md.drukln(QStringLiteral("PODSUMOWANIE                NETTO             VAT          BRUTTO"));
    const auto kw16 = [](Money m) { return moje_drukowanie::dodsp(m, 16, 2, false); };
    if (!stawki.empty()) {
        const QString opis = QStringLiteral("RAZEM ")
                             + (stawki.size() == 1 ? QStringLiteral("w stawce ") + stawki.front().stawka : QString());
        md.drukln(moje_drukowanie::dolewej(opis, 20) + kw16(przeniesienie.netto) + kw16(przeniesienie.vat)
                  + kw16(przeniesienie.brutto));
        if (stawki.size() > 1)
            for (const StawkaListy &s : stawki)
                md.drukln(moje_drukowanie::dolewej(QStringLiteral("w tym w stawce ") + s.stawka, 20) + kw16(s.netto)
                          + kw16(s.vat) + kw16(s.brutto));
    }
    md.druk_stop(true);
    return true;
}

} // namespace vimo::faktury
