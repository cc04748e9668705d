/*
 * Builds a complete firm on a temporary database, posts sales and purchases into its book, and
 * saves a VAT-7 computed from them; it also produces the gateway receipts a test answers with. The
 * constructor wires the data module to the connection and the recorded windows, and the posting
 * methods then go through that module with fixed days and rates. Documents must be posted before
 * the declaration of their month is prepared, since its amounts are read from the registers. The
 * free functions at the top keep no state.
 */
#include "firma_wysylki.h"

#include <bazy_testowe.h>
#include <globalne_testowe.h>
#include <ksiegowanie.h>
#include <znaczniki_jpk.h>

#include <deklaracje_v7.h>
#include <edycja_v7.h>
#include <okres_v7.h>

#include <vimo/db/db.h>

#include <QDate>
#include <QDebug>
#include <QTest>

namespace vimo::testing {

namespace {

// `t` must be text that Money::parse accepts, as the result is dereferenced without a check.
Money zlote(const char *t)
{
    return *Money::parse(t);
}

// The order is that of the rate boxes: index 0 is the 23% rate, which the simple sales pair with
// `grupy[0]`.
std::array<Money, 3> stawkiKrajowe()
{
    return {Money::fromUnits(23), Money::fromUnits(8), Money::fromUnits(5)};
}

} // namespace

std::string dzisiaj()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

// The arguments go into the XML as they are, unescaped, so they must hold no markup characters.
// `dzien` serves both timestamps, two seconds apart, and must be in the yyyy-MM-dd form that
// dzisiaj() gives, because a "T" and the time are appended directly.
std::string upoTestowe(const char *ref, const char *struktura, const std::string &dzien, const char *kodFormularza)
{
    const std::string &d = dzien;
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<Potwierdzenie xmlns=\"http://e-deklaracje.mf.gov.pl/Repozytorium/Definicje/Potwierdzenie/\">"
                       "<NazwaPodmiotuPrzyjmujacego>Ministerstwo Finansów</NazwaPodmiotuPrzyjmujacego>"
                       "<NumerReferencyjny>")
           + ref + "</NumerReferencyjny><SkrotDokumentu>SKROT</SkrotDokumentu>"
                   "<SkrotZlozonejStruktury>SKROT-Z</SkrotZlozonejStruktury>"
                   "<NazwaStrukturyLogicznej>"
           + struktura + "</NazwaStrukturyLogicznej><DataWplyniecia>" + d + "T10:15:07</DataWplyniecia><StempelCzasu>"
           + d + "T10:15:09</StempelCzasu><NIP1>5260250274</NIP1><KodUrzedu>1471</KodUrzedu><KodFormularza>"
           + kodFormularza + "</KodFormularza><Przyjeto>true</Przyjeto></Potwierdzenie>";
}

std::string zNumerem(std::string upo, const std::string &ref)
{
    const std::string znacznik = "{NumerReferencyjny}";
    // The search resumes behind the inserted number: with a placeholder at 10 and a 4-character
    // `ref` it goes on from 14. A `ref` that itself contains the placeholder therefore cannot loop
    // for ever. Text without the placeholder comes back unchanged.
    for (size_t m = upo.find(znacznik); m != std::string::npos; m = upo.find(znacznik, m + ref.size()))
        upo.replace(m, znacznik.size(), ref);
    return upo;
}

FirmaWysylki::FirmaWysylki(int idFirmy) : baza(opcjeBazyFirmy(QStringLiteral("Firma testowa"))), f(baza.connect())
{
    ustawGlobalneLogowania(baza);
    // The module gets bare pointers to this object's own members, which is why the class cannot be
    // copied.
    dm.FBCONNf = &f;
    dm.ustawOkna(&okna);
    ksiega = {f.queryValue("SELECT MIN(id) FROM ksiegi").toInt(), 0, QStringLiteral("Księga")};
    firma.id = idFirmy;
    firma.rodzaj = 1;
    firma.nazwa = QStringLiteral("Przykład Sp. z o.o.");
    firma.dane_listy.nip = QStringLiteral("526-025-02-74");
    firma.id_us = 1471;
    // Handed over last, once the fields above are filled.
    dm.firma = firma;
}

FirmaWysylki::~FirmaWysylki()
{
    // Both pointers are cleared while the members they point to still exist.
    dm.ustawOkna(nullptr);
    dm.FBCONNf = nullptr;
    // the markers' year a test set goes with its firm
    jpk::setJpkAttrYear(0);
}

void FirmaWysylki::sprzedaz(int rok, int mc, const char *dowod, const char *netto, ksiega::Kontrahent k,
                            ksiega::Znaczniki z, int war_rej, const char *wue)
{
    // The lambda may capture by reference because the other overload calls it before returning.
    sprzedaz(rok, mc, dowod, std::move(k), [&](ksiega::Sprzedaz &s) {
        s.grupy[0] = ksiega::poNetto(zlote(netto), s.stawki[0]);
        s.wue = zlote(wue);
    }, std::move(z), war_rej);
}

// Returns the outcome instead of checking it, and leaves the register and the markers at their
// defaults.
ksiega::Wynik FirmaWysylki::sprobujSprzedaz(int rok, int mc, const char *dowod, const char *netto, ksiega::Kontrahent k)
{
    ksiega::Sprzedaz s;
    s.tryb.ksiega = ksiega;
    s.tryb.data_kpr = TDate::fromYmd(rok, mc, 10);
    s.data_vat = s.tryb.data_kpr;
    s.dowod = QString::fromUtf8(dowod);
    s.opis = QStringLiteral("SPRZEDAŻ");
    s.kontrahent = std::move(k);
    s.stawki = stawkiKrajowe();
    s.grupy[0] = ksiega::poNetto(zlote(netto), s.stawki[0]);
    s.maska = QStringLiteral("000XXXXXXXXXX00X0000");
    return ksiega::ksieguj(dm, f, ksiega::zlecenie(s));
}

void FirmaWysylki::sprzedaz(int rok, int mc, const char *dowod, ksiega::Kontrahent k,
                            const std::function<void(ksiega::Sprzedaz &)> &kwoty, ksiega::Znaczniki z, int war_rej)
{
    ksiega::Sprzedaz s;
    s.tryb.ksiega = ksiega;
    s.tryb.data_kpr = TDate::fromYmd(rok, mc, 10);
    s.tryb.war_rej = war_rej;
    s.data_vat = s.tryb.data_kpr;
    s.dowod = QString::fromUtf8(dowod);
    s.opis = QStringLiteral("SPRZEDAŻ");
    s.kontrahent = std::move(k);
    s.stawki = stawkiKrajowe();
    // Runs after the dates and rates are set, so `kwoty` can compute from `s.stawki` or change
    // them; the mask and markers are assigned afterwards and override whatever it puts there.
    kwoty(s);
    s.maska = QStringLiteral("000XXXXXXXXXX00X0000");
    s.znaczniki = std::move(z);
    const ksiega::Wynik w = ksiega::ksieguj(dm, f, ksiega::zlecenie(s));
    // A failed QVERIFY2 records the failure and returns from this method only; the calling test
    // function runs on unless it checks for it.
    QVERIFY2(w.ok, qPrintable(w.text));
}

void FirmaWysylki::zakup(int rok, int mc, const char *dowod, const char *netto, const char *vat, ksiega::Znaczniki z)
{
    zakup(TDate::fromYmd(rok, mc, 14), dowod,
          {QStringLiteral("Hurtownia Sp. z o.o."), QStringLiteral("Kraków, Długa 2"), QStringLiteral("677-000-21-54")},
          [&](ksiega::ZakupMix &m) {
              m.na = zlote(netto);
              m.va = zlote(vat);
          },
          std::move(z));
}

void FirmaWysylki::zakup(TDate dzien, const char *dowod, ksiega::Kontrahent k,
                         const std::function<void(ksiega::ZakupMix &)> &kwoty, ksiega::Znaczniki z)
{
    ksiega::ZakupMix m;
    m.ksiega = ksiega;
    m.data_kpr = dzien;
    m.data_vat = dzien;
    m.dowod = QString::fromUtf8(dowod);
    m.kontrahent = std::move(k);
    m.stawki = stawkiKrajowe();
    // As with sales, the callback sees the rates and dates already set, while the mask and markers
    // it might set are overwritten below.
    kwoty(m);
    m.maska = QStringLiteral("000XXXXX00XX");
    m.znaczniki = std::move(z);
    const ksiega::Wynik w = ksiega::ksieguj(dm, f, ksiega::zlecenie(m));
    QVERIFY2(w.ok, qPrintable(w.text));
}

int FirmaWysylki::zapiszVat7(int rok, int za_okres, bool mies, const std::function<void(vat7::ZapisV7 &)> &uzupelnij)
{
    const vat7::OkresV7 o = vat7::okresDeklaracji(rok, za_okres, mies);
    const refekt r = vat7::zapewnijWierszRoboczy(f, o, firma, vat7::autorBiezacy());
    if (!r.ok)
        qWarning() << r.text;
    vat7::ZapisV7 z;
    z.id = r.id;
    z.okres = o;
    // Must be set before the edit is prepared, which takes it as an argument.
    z.wersja = o.wersja.verdekl_obow;
    z.verdekl_edytowana = o.verdeklWiersza();
    vat7::EdycjaV7 e = vat7::przygotujEdycje(f, o, r.id, z.wersja, firma);
    z.k = e.d.k;
    z.a = e.d.a;
    z.zd = std::move(e.zd);
    // Has to follow the assignment of `e.d.a`, which replaces the whole of `z.a`.
    z.a.nazwa_zu = firma.nazwa;
    // The default is an empty function, and calling that would throw. Running last before the
    // save, the callback can override any computed value.
    if (uzupelnij)
        uzupelnij(z);
    const refekt s = vat7::zapiszDeklaracje(f, z, firma, vat7::autorBiezacy());
    if (!s.ok)
        qWarning() << s.text;
    return s.ok ? r.id : 0;
}

} // namespace vimo::testing
