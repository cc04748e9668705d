/*
 * Builds a JPK_PKPIR (2) document for one book from three sources: the yearly income calculation,
 * the stock-takings and the rows of table kpr. The yearly figures and stock-takings follow the
 * year in which the period ends, while the rows follow the period's own dates, so for a part of a
 * year the two do not describe the same span. Rows are first collected in a list and then written,
 * and the control sum grows with each row written.
 */
#include "jpk_pkpir.h"
#include "podmiot_jpk_p.h"

#include <dochod_roczny.h>
#include <tdm.h>

#include <Schemat_JPK_PKPIR2_v10.h>

#include <vimo/db/db.h>

namespace vimo::jpk {

namespace {

// One book row, with both totals already formed when it is read, so that the writing loop only
// copies values to elements.
struct Tpkpir_wiersz
{
    int lp = 0;
    QDate data;
    QString numer, kontrahent, adres, opis, uwagi;
    Money sprzedaz, inny_przychod, razem_przychod, zakup, k_uboczne, wynagrodzenia, koszty_inne, razem_koszty,
        wolna;
};

std::string alboMinus(const QString &t)
{
    return albo(t, "-");
}

} // namespace

DokumentJpk jpkPkpir(db::Connection &f, const OkresJpk &okres, const rdanefirmy &firma, int id_kpr,
                     const PostepJpk &p)
{
    sprawdzKodUrzedu(firma);
    postep(p, 0, QStringLiteral("Tworzę XML..."));
    DokumentJpk wynik;
    wynik.myXML = nowyDokumentJpk();
    auto jpk = Schemat_JPK_PKPIR2_v10::GetJPK(*wynik.myXML);
    jpk.declareNamespace("etd", kEtd2016);
    naglowekZUrzedem(jpk.Naglowek(), "JPK_PKPIR (2)", "JPK_PKPIR", 1, okres, firma);
    identyfikator(jpk.Podmiot1().IdentyfikatorPodmiotu(), firma, true);
    adresJpk(jpk.Podmiot1().AdresPodmiotu(), firma);

    // The year's figures always cover the whole year of the period's end.
    const int rok = okres.dateTo.year();
    {
        const ksiega::TDochodRoczny d(f, Tdm::get_ksiegi(f, rok), 1, QString::number(id_kpr), TDate::fromYmd(rok, 12, 31));
        auto info = jpk.PKPIRInfo();
        // The list of stock values may be empty, and front() on an empty vector is undefined; in
        // that case the closing stock counts as zero in both P_2 and P_4.
        const Money zapas = d.zapasy.empty() ? Money() : d.zapasy.front();
        info.P_1(kwotaJpk(d.bo));
        info.P_2(kwotaJpk(zapas));
        info.P_3(kwotaJpk(d.zakup + d.k_uboczny + d.wydatki));
        // The year's income as the book's yearly summary forms it: revenue
        // less the costs corrected by the opening and the last stock-taking.
        info.P_4(kwotaJpk(d.przychod - ksiega::TDochodRoczny::koszty(d.zakup, d.k_uboczny, d.wydatki, d.bo, zapas)));
    }
    for (const rremanent &r : Tdm::get_remanenty(f, id_kpr, rok)) {
        // The opening stock-taking gets no PKPIRSpis entry; the opening value is given in P_1.
        if (!r.jest || r.otwierajacy)
            continue;
        auto s = jpk.PKPIRSpis().Add();
        s.typ("G");
        s.P_5A(dataJpk(r.data.toQDate()));
        s.P_5B(kwotaJpk(r.wartosc));
    }

    postep(p, 0, QStringLiteral("Wczytuję PKPiR..."));
    std::vector<Tpkpir_wiersz> wiersze;
    {
        // Both end dates belong to the period. The id comes last in the sort so that rows sharing
        // a number and a date keep the same order from one run to the next.
        db::Statement st(f, "SELECT lp_kpr, data_kpr, dowod, firma, adres, opis, sprzedaz, przychod, zakup,"
                            " k_uboczny, k_wynagr, k_inne, pusta, uwagi FROM kpr WHERE nr_kpr=:nr AND coto<90"
                            " AND NOT skasowany='T' AND data_kpr>=:x_d1 AND data_kpr<=:x_d2"
                            " ORDER BY lp_kpr, data_kpr, id");
        st.setTrimChar(true);
        st.bind("nr", id_kpr);
        st.bind("x_d1", db::Date{okres.dateFrom.year(), okres.dateFrom.month(), okres.dateFrom.day()});
        st.bind("x_d2", db::Date{okres.dateTo.year(), okres.dateTo.month(), okres.dateTo.day()});
        st.execute();
        auto t = [&](int i) { return QString::fromStdString(st[i].toTrimmed()).trimmed(); };
        // Amounts pass through naGrosze before they are added, so the totals in K_9 and K_14 are
        // sums of the very values written beside them.
        auto m = [&](int i) { return naGrosze(st[i].toMoney()); };
        while (st.fetch()) {
            Tpkpir_wiersz w;
            w.lp = st[0].toInt();
            const db::Date d = st[1].toDate();
            w.data = QDate(d.year, d.month, d.day);
            w.numer = t(2);
            w.kontrahent = t(3);
            w.adres = t(4);
            w.opis = t(5);
            w.sprzedaz = m(6);
            w.inny_przychod = m(7);
            w.razem_przychod = w.sprzedaz + w.inny_przychod;
            w.zakup = m(8);
            w.k_uboczne = m(9);
            w.wynagrodzenia = m(10);
            w.koszty_inne = m(11);
            // Purchases and side costs stay outside this total: with a purchase of 1000.00, wages
            // of 300.00 and other costs of 50.00, K_14 is 350.00.
            w.razem_koszty = w.wynagrodzenia + w.koszty_inne;
            w.wolna = m(12);
            w.uwagi = t(13);
            wiersze.push_back(w);
        }
    }
    postep(p, static_cast<int>(wiersze.size()), QStringLiteral("Przetwarzam (%1 poz.)").arg(wiersze.size()));
    postep(p, 0, QStringLiteral("Uzupełniam XML"));
    auto lista = jpk.PKPIRWiersz();
    for (const Tpkpir_wiersz &w : wiersze) {
        auto e = lista.Add();
        wierszJpk(QStringLiteral("Wiersz %1 księgi (dowód %2)").arg(w.lp).arg(widocznyTekst(w.numer)), [&] {
        e.typ("G");
        e.K_1(std::to_string(w.lp));
        e.K_2(dataJpk(w.data));
        e.K_3(alboMinus(w.numer));
        e.K_4(alboMinus(w.kontrahent));
        e.K_5(alboMinus(w.adres));
        e.K_6(alboMinus(w.opis));
        e.K_7(kwotaJpk(w.sprzedaz));
        e.K_8(kwotaJpk(w.inny_przychod));
        e.K_9(kwotaJpk(w.razem_przychod));
        e.K_10(kwotaJpk(w.zakup));
        e.K_11(kwotaJpk(w.k_uboczne));
        e.K_12(kwotaJpk(w.wynagrodzenia));
        e.K_13(kwotaJpk(w.koszty_inne));
        e.K_14(kwotaJpk(w.razem_koszty));
        e.K_15(kwotaJpk(w.wolna));
        e.K_16A("0");
        e.K_16B("0");
        // Unlike the texts in K_3 to K_6, which fall back to "-", an empty remark leaves its
        // element out.
        if (!w.uwagi.isEmpty())
            e.K_17(u8(w.uwagi));
        });
        wynik.sumaPrzychodow += w.razem_przychod;
    }
    // Written after the loop, when the sum is complete. A period without rows gets no placeholder
    // row, and its count is 0.
    auto c = jpk.PKPIRCtrl();
    c.LiczbaWierszy(std::to_string(wiersze.size()));
    c.SumaPrzychodow(kwotaJpk(wynik.sumaPrzychodow));
    wynik.liczbaWierszy = static_cast<int>(wiersze.size());
    return wynik;
}

} // namespace vimo::jpk
