/*
 * Builds a JPK_EWP document in one of three versions from the rows of one lump-sum register.
 * jpkEwp checks the version and the office, creates the XML document and picks the schema binding;
 * the header and the taxpayer's data go in first, then the rows are read and written.
 * czytajWiersze sorts a row's amounts into slots by rate, and wiersze copies the slots to numbered
 * elements by position, so the rate order and the element order have to change together. The
 * control sum is gathered while the rows are written.
 */
#include "jpk_ewp.h"
#include "podmiot_jpk_p.h"

#include <Schemat_JPK_EWP2_v11.h>
#include <Schemat_JPK_EWP3_v11.h>
#include <Schemat_JPK_EWP_v10.h>

#include <vimo/db/db.h>

#include <array>
#include <stdexcept>

namespace vimo::jpk {

namespace {

// Slots past the end of the version's rate list stay zero: version 1 uses six of the nine, version
// 2 seven and version 3 all nine.
struct WierszEwp
{
    int lp = 0;
    QDate data;
    QString numer;
    std::array<Money, 9> kwoty{};   // by the version's rates, in their order
    Money razem;
};

// The rates of a version in hundredths of a percent, in the order compared.
std::vector<int64_t> stawki(int wersja)
{
    // The position of a rate is its slot in WierszEwp::kwoty, and wiersze writes slot 0 to K_5,
    // slot 1 to K_6 and so on. The 10 % rate stands last in version 1 because its element, K_11,
    // comes after the total in K_10. An unknown number would fall to the version 3 list, so jpkEwp
    // rejects it beforehand.
    switch (wersja) {
    case 1: return {2000, 1700, 850, 550, 300, 1000};
    case 2: return {1700, 1500, 1250, 1000, 850, 550, 300};
    default: return {1700, 1500, 1400, 1250, 1200, 1000, 850, 550, 300};
    }
}

std::vector<WierszEwp> czytajWiersze(db::Connection &f, const OkresJpk &okres, int nr_rycz, int wersja)
{
    const std::vector<int64_t> st = stawki(wersja);
    const int kolumny = wersja == 1 ? 5 : 7;
    std::string sql = "SELECT lp_rycz, data_rycz, dowod";
    // Each step adds an amount and its rate, from a to e in version 1 and from a to g otherwise.
    // The fetch loop relies on this order: pair k sits at columns 3 + 2k and 4 + 2k, so the third
    // pair (k = 2) is at 7 and 8.
    for (char c = 'a'; c < 'a' + kolumny; ++c)
        sql.append(", sprzedaz_").append(1, c).append(", stawka_").append(1, c);
    sql += " FROM rycz WHERE nr_rycz=:nr AND NOT skasowany='T' AND data_rycz>=:x_d1 AND data_rycz<=:x_d2";
    db::Statement q(f, sql);
    q.bind("nr", nr_rycz);
    q.bind("x_d1", db::Date{okres.dateFrom.year(), okres.dateFrom.month(), okres.dateFrom.day()});
    q.bind("x_d2", db::Date{okres.dateTo.year(), okres.dateTo.month(), okres.dateTo.day()});
    q.execute();
    std::vector<WierszEwp> out;
    // Of JPK_EWP (1) only the first five rates make the total; the sixth (10 %)
    // has its own element.
    const size_t wRazem = wersja == 1 ? 5 : st.size();
    while (q.fetch()) {
        WierszEwp w;
        w.lp = q[0].toInt();
        const db::Date d = q[1].toDate();
        w.data = QDate(d.year, d.month, d.day);
        w.numer = QString::fromStdString(q[2].toTrimmed()).trimmed();
        for (int k = 0; k < kolumny; ++k) {
            const Money kwota = naGrosze(q[3 + 2 * k].toMoney());
            // raw() counts ten-thousandths, so a rate of 8.5 is 85000 and becomes 850 here. The
            // remainder test below keeps a rate with more decimals, such as 8.505 (85050), from
            // passing as 8.5.
            const int64_t stawka = q[4 + 2 * k].toMoney().raw() / 100;
            for (size_t s = 0; s < st.size(); ++s)
                if (q[4 + 2 * k].toMoney().raw() % 100 == 0 && stawka == st[s]) {
                    // Added, not assigned, because two columns of one row may carry the same rate.
                    w.kwoty[s] += kwota;
                    break;
                }
            // Revenue at a rate the version does not list is in no element.
        }
        // In version 1, 100.00 at 8.5 % and 50.00 at 10 % give K_7 100.00, K_10 100.00 and K_11
        // 50.00; only the 100.00 goes on to the control sum.
        for (size_t s = 0; s < wRazem; ++s)
            w.razem += w.kwoty[s];
        out.push_back(w);
    }
    return out;
}

template<class Jpk>
void naglowek(Jpk jpk, const char *kodSystemowy, const char *wersjaSchemy, int8_t wariant, const OkresJpk &okres,
              const rdanefirmy &firma)
{
    auto n = jpk.Naglowek();
    auto kod = n.KodFormularza();
    kod.kodSystemowy(kodSystemowy);
    kod.wersjaSchemy(wersjaSchemy);
    kod.setText("JPK_EWP");
    n.WariantFormularza(wariant);
    n.CelZlozenia(1);
    n.DataWytworzeniaJPK(dataWytworzenia());
    n.DataOd(dataJpk(okres.dateFrom));
    n.DataDo(dataJpk(okres.dateTo));
    n.DomyslnyKodWaluty("PLN");
    n.KodUrzedu(u8(kodUrzedu(firma.id_us)));
}

template<class A>
void adres(A a, const rdanefirmy &firma, bool pierwsza)
{
    a.KodKraju("PL");
    a.Wojewodztwo(albo(firma.wojewodztwo, pierwsza ? "Brak województwa" : "BRAK"));
    a.Powiat(albo(firma.powiat, pierwsza ? "Brak powiatu" : "BRAK"));
    a.Gmina(albo(firma.gmina, pierwsza ? "Brak gminy" : "BRAK"));
    a.Ulica(albo(firma.ulica, pierwsza ? "Brak ulicy" : "BRAK"));
    a.NrDomu(albo(firma.nr_d, pierwsza ? "Brak nru domu" : "BRAK"));
    // The flat number has no placeholder: when it is blank the element is left out.
    if (!firma.nr_l.trimmed().isEmpty())
        a.NrLokalu(u8(firma.nr_l.trimmed()));
    a.Miejscowosc(albo(firma.miejscowosc, pierwsza ? "Brak miejscowości" : "BRAK"));
    a.KodPocztowy(albo(firma.kod_p, pierwsza ? "B.kodu" : "BRAK"));
    if constexpr (requires { a.Poczta("x"); })
        a.Poczta(albo(firma.poczta, "Brak poczty"));
}

template<class Jpk>
void wiersze(Jpk jpk, const std::vector<WierszEwp> &lista, int wersja, DokumentJpk &wynik)
{
    auto l = jpk.EWPWiersz();
    for (const WierszEwp &w : lista) {
        auto e = l.Add();
        wierszJpk(QStringLiteral("Wiersz %1 ewidencji (dowód %2)").arg(w.lp).arg(widocznyTekst(w.numer)), [&] {
        if constexpr (requires { e.typ("G"); })
            e.typ("G");
        e.K_1(std::to_string(w.lp));
        e.K_2(dataJpk(w.data));
        // The register row is read with a single date, so K_2 and K_3 get the same one.
        e.K_3(dataJpk(w.data));
        e.K_4(albo(w.numer, wersja == 1 ? "-" : "BRAK"));
        e.K_5(kwotaJpk(w.kwoty[0]));
        e.K_6(kwotaJpk(w.kwoty[1]));
        e.K_7(kwotaJpk(w.kwoty[2]));
        e.K_8(kwotaJpk(w.kwoty[3]));
        e.K_9(kwotaJpk(w.kwoty[4]));
        if (wersja == 1) {
            e.K_10(kwotaJpk(w.razem));
            e.K_11(kwotaJpk(w.kwoty[5]));
        } else {
            e.K_10(kwotaJpk(w.kwoty[5]));
            e.K_11(kwotaJpk(w.kwoty[6]));
            // Version 3 has nine rates in K_5 to K_13 and the total in K_14; version 2 has seven
            // in K_5 to K_11 and the total in K_12. The choice is made at compile time, since the
            // calls in this branch would not compile for a binding without K_14.
            if constexpr (requires { e.K_14("x"); }) {
                e.K_12(kwotaJpk(w.kwoty[7]));
                e.K_13(kwotaJpk(w.kwoty[8]));
                e.K_14(kwotaJpk(w.razem));
            } else {
                e.K_12(kwotaJpk(w.razem));
            }
        }
        });
        wynik.sumaPrzychodow += w.razem;
    }
    auto c = jpk.EWPCtrl();
    c.LiczbaWierszy(std::to_string(lista.size()));
    c.SumaPrzychodow(kwotaJpk(wynik.sumaPrzychodow));
    wynik.liczbaWierszy = static_cast<int>(lista.size());
}

} // namespace

DokumentJpk jpkEwp(db::Connection &f, const OkresJpk &okres, const rdanefirmy &firma, int nr_rycz, int wersja,
                   const PostepJpk &p)
{
    if (wersja < 1 || wersja > 3)
        throw std::invalid_argument("JPK_EWP: nieznana wersja " + std::to_string(wersja));
    sprawdzKodUrzedu(firma);
    postep(p, 0, QStringLiteral("Tworzę XML..."));
    DokumentJpk wynik;
    xb::DocOptions opcje;
    opcje.nodeAutoIndent = true;
    wynik.myXML = std::make_unique<xb::XmlDocument>(opcje);
    // A generic lambda, because the three bindings are unrelated types to the code below and each
    // needs its own instantiation of the templates above.
    auto pisz = [&](auto jpk, const char *etd, const char *kodSystemowy, const char *wersjaSchemy) {
        jpk.declareNamespace("etd", etd);
        naglowek(jpk, kodSystemowy, wersjaSchemy, static_cast<int8_t>(wersja), okres, firma);
        identyfikator(jpk.Podmiot1().IdentyfikatorPodmiotu(), firma, true);
        adres(jpk.Podmiot1().AdresPodmiotu(), firma, wersja == 1);
        postep(p, 0, QStringLiteral("Wczytuję Ewid.Przych. ..."));
        const std::vector<WierszEwp> lista = czytajWiersze(f, okres, nr_rycz, wersja);
        postep(p, static_cast<int>(lista.size()), QStringLiteral("Przetwarzam (%1 poz.)").arg(lista.size()));
        postep(p, 0, QStringLiteral("Uzupełniam XML"));
        wiersze(jpk, lista, wersja, wynik);
    };
    if (wersja == 1)
        pisz(Schemat_JPK_EWP_v10::GetJPK(*wynik.myXML), kEtd2016, "JPK_EWP (1)", "1-0");
    else if (wersja == 2)
        pisz(Schemat_JPK_EWP2_v11::GetJPK(*wynik.myXML), kEtd2020, "JPK_EWP (2)", "1-1");
    else
        pisz(Schemat_JPK_EWP3_v11::GetJPK(*wynik.myXML), kEtd2020, "JPK_EWP (3)", "1-1");
    return wynik;
}

} // namespace vimo::jpk
