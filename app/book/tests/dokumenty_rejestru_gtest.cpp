/*
 * Posts register documents through the real path and reads the stored rows back. Each test fills a
 * document, turns it into a `Zlecenie` with `zlecenie`, hands that to `ksieguj` and checks the
 * returned ids against the `rej` and `kpr` tables. Edits of a register row linked to the book also
 * pass through `dolacz_powiazany`, which has to come between `zlecenie` and `ksieguj` because it
 * adds work to the order. The last test covers the list from which costs are picked for
 * correction.
 */
#include "baza_firmy.h"
#include "dokumenty_rejestru.h"
#include "ksiegowanie.h"

#include "kwoty_testowe.h"

#include <QDate>

using namespace vimo;
using namespace vimo::ksiega;
using vimo::testy::BazaFirmyTest;
using vimo::testy::dataBazy;

namespace {

class DokumentyRejestruTest : public BazaFirmyTest
{
protected:
    // Variant '3' is used here for new register rows and '4' for edits, which also need
    // `id_pozvat` and `stara_data`.
    Tryb rejestr(char wariant = '3', int war_rej = 0)
    {
        Tryb t;
        t.wariant = wariant;
        t.ksiega = ksiega;
        t.war_rej = war_rej;
        return t;
    }
    Inwestycja inwestycja(const char *netto, const char *vat, int proc)
    {
        Inwestycja x;
        x.tryb = rejestr();
        x.data_vat = d(2024, 5, 10);
        x.dowod = QStringLiteral("FV 7/05");
        x.kontrahent = {QStringLiteral("Budowa sp. z o.o."), QStringLiteral("Kraków"), QStringLiteral("6760000000")};
        x.netto = zl(netto);
        x.vat = zl(vat);
        // The percentage is held as Money in whole units, so 50 is 50.00 and fractions such as
        // 12.50 fit too.
        x.proc_odl = Money::fromUnits(proc);
        x.maska = QStringLiteral("000000");
        return x;
    }
    TransakcjePozostale transakcja(char wariant = 'K')
    {
        TransakcjePozostale x;
        x.tryb = rejestr(wariant);
        // The book date and the VAT date are separate fields; they start equal here, and tests
        // that move the row in the register change only `data_vat`.
        x.tryb.data_kpr = d(2024, 5, 12);
        x.data_vat = d(2024, 5, 12);
        x.dowod = QStringLiteral("WNT 3/05");
        x.opis = QStringLiteral("TRANSAKCJA");
        x.kontrahent = {QStringLiteral("Lieferant GmbH"), QStringLiteral("Berlin"), QStringLiteral("DE123456789")};
        x.netto[0] = zl("1000.00");
        x.vat[0] = zl("230.00");
        x.maska = QStringLiteral("0000XXXX0000X");
        return x;
    }
    // A book row as an earlier posting left it, and its register row.
    int wpisZRejestrem(const char *typ, TDate data)
    {
        // The book id is drawn before either insert because the register row must store it in
        // `id_wkpr`.
        const int id = static_cast<int>(f.nextId("KPR_ID_GEN"));
        db::Transaction t(f);
        t.execute("INSERT INTO kpr (id, data_kpr, nr_kpr, coto, dowod, firma, adres, uwagi, zakup, sprzedaz, przychod,"
                  " k_uboczny, k_wynagr, k_inne, skasowany) VALUES (:i, :d, :k, 5, 'T 1', 'Stary', 'Adres', '',"
                  " 100, 0, 0, 0, 0, 0, 'N')",
                  db::Params{{"i", id}, {"d", dataBazy(data)}, {"k", ksiega.id_ks}});
        t.execute("INSERT INTO rej (id, typ_rej, war_rej, data_rej, id_wkpr, dowod, firma, netto_a, vat_a, wart_br,"
                  " skasowany) VALUES (0, :t, 0, :d, :i, 'T 1', 'Stary', 100, 23, 123, 'N')",
                  db::Params{{"t", typ}, {"d", dataBazy(data)}, {"i", id}});
        // The book and the register are numbered separately, both inside the transaction that
        // inserted the rows, so later tests start from rows that already have their numbers.
        EXPECT_TRUE(Tdm::numeruj_qx(t, ksiega, data).ok);
        EXPECT_TRUE(Tdm::numeruj_vat(t, QString::fromLatin1(typ), 0, data).ok);
        t.commit();
        return id;
    }
    QString tekst(const std::string &sql, const db::Params &p = {})
    {
        // A null is returned as the word NULL, so that an expectation can tell a missing value
        // from an empty text.
        const db::Value v = f.queryValue(sql, p);
        return v.isNull() ? QStringLiteral("NULL") : QString::fromStdString(v.toTrimmed());
    }
};

// ---- investment purchase ----

TEST_F(DokumentyRejestruTest, InvestmentKeepsOnlyTheDeductibleShareOfItsVat)
{
    // Net is 10000.00 and VAT 2300.00 in each case. At 50 % half the VAT, 1150.00, is deductible,
    // the gross becomes 10000.00 + 1150.00 = 11150.00, and the other 1150.00 is the non-deductible
    // part in `korekta`.
    struct Przypadek { int proc; const char *vat_koszt, *wart_br, *korekta; };
    const Przypadek tabela[] = {
        {100, "2300.00", "12300.00", "0.00"},
        {50, "1150.00", "11150.00", "1150.00"},
        {0, "0.00", "10000.00", "2300.00"},
    };
    for (const auto &c : tabela) {
        const Inwestycja x = inwestycja("10000.00", "2300.00", c.proc);
        const InwestycjaKwoty k = oblicz(x);
        // `oblicz` gives the split without posting; the stored row is then checked against the
        // same case.
        EXPECT_EQ(k.vat_nieodl, zl(c.korekta)) << c.proc;
        const Wynik w = ksieguj(dm, f, zlecenie(x));
        ASSERT_TRUE(w.ok) << w.text.toStdString();
        ASSERT_EQ(w.id_rej.size(), 1u);
        const int id = w.id_rej[0];
        ASSERT_GT(id, 0);
        EXPECT_EQ(kwota("SELECT vat_koszt FROM rej WHERE id=:i", {{"i", id}}), zl(c.vat_koszt)) << c.proc;
        EXPECT_EQ(kwota("SELECT wart_br FROM rej WHERE id=:i", {{"i", id}}), zl(c.wart_br)) << c.proc;
        // The net cost stays whole at every percentage: the non-deductible VAT is not added to it.
        EXPECT_EQ(kwota("SELECT netto_koszt FROM rej WHERE id=:i", {{"i", id}}), zl("10000.00"));
        EXPECT_EQ(kwota("SELECT vat_proc_odl FROM rej WHERE id=:i", {{"i", id}}), Money::fromUnits(c.proc));
        EXPECT_EQ(tekst("SELECT typ_rej FROM rej WHERE id=:i", {{"i", id}}), QStringLiteral("I"));
    }
    // No book row, and the register of May numbered in date order.
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr"), 0);
    // The three cases share one date, so they check only that each row got a number from 1 to 3,
    // not which one.
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej WHERE typ_rej='I' AND lp_rej BETWEEN 1 AND 3"), 3);
    // The percentage box: an empty text is no deduction, a comma is a decimal point.
    EXPECT_EQ(procentInwestycji(QString()), Money());
    // Leading spaces from the box are ignored.
    EXPECT_EQ(procentInwestycji(QStringLiteral("  50")), Money::fromUnits(50));
    EXPECT_EQ(procentInwestycji(QStringLiteral("12,5")), zl("12.50"));
}

TEST_F(DokumentyRejestruTest, AnInvestmentEditKeepsTheStoredDeductionPercentage)
{
    const Wynik w = ksieguj(dm, f, zlecenie(inwestycja("10000.00", "2300.00", 50)));
    ASSERT_TRUE(w.ok) << w.text.toStdString();
    const int id = w.id_rej[0];
    // The edit shows the stored VAT, already the deductible half, at 100 %.
    Inwestycja e = inwestycja("10000.00", "1150.00", 100);
    // An edit names its row by `id_pozvat` and gives the date the row had before, even when the
    // date does not change.
    e.tryb = rejestr('4');
    e.tryb.id_pozvat = id;
    e.tryb.stara_data = d(2024, 5, 10);
    e.dowod = QStringLiteral("FV 7/05 kor");
    e.waluta.przeliczaj = true; // an edit never posts with a rate
    // If this rate were used, the net would become 40000.00; the amounts below show that it is
    // ignored.
    e.waluta.kurs_rej = zl("4.0000");
    const Wynik w2 = ksieguj(dm, f, zlecenie(e));
    ASSERT_TRUE(w2.ok) << w2.text.toStdString();
    // The edit returns the id it was given, and the row count at the end confirms that no second
    // row was written.
    EXPECT_EQ(w2.id_rej, std::vector<int>{id});
    // The form passed 100 %, but the row keeps 50. Overwriting it would lose the record that
    // 1150.00 is only half of the original VAT.
    EXPECT_EQ(kwota("SELECT vat_proc_odl FROM rej WHERE id=:i", {{"i", id}}), Money::fromUnits(50));
    EXPECT_EQ(kwota("SELECT vat_koszt FROM rej WHERE id=:i", {{"i", id}}), zl("1150.00"));
    EXPECT_EQ(kwota("SELECT wart_br FROM rej WHERE id=:i", {{"i", id}}), zl("11150.00"));
    EXPECT_EQ(tekst("SELECT dowod FROM rej WHERE id=:i", {{"i", id}}), QStringLiteral("FV 7/05 kor"));
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej"), 1);
}

TEST_F(DokumentyRejestruTest, AWaitingInvestmentHasNoDatesAndACurrencyOneIsConvertedFromItsGross)
{
    Inwestycja x = inwestycja("100.01", "23.01", 100);
    // `war_rej` 4 is the waiting register: the document has a VAT date, but the row is stored
    // without register dates.
    x.tryb.war_rej = 4;
    Wynik w = ksieguj(dm, f, zlecenie(x));
    ASSERT_TRUE(w.ok) << w.text.toStdString();
    int id = w.id_rej[0];
    EXPECT_EQ(tekst("SELECT data_rej FROM rej WHERE id=:i", {{"i", id}}), QStringLiteral("NULL"));
    EXPECT_EQ(tekst("SELECT data_zaku FROM rej WHERE id=:i", {{"i", id}}), QStringLiteral("NULL"));
    EXPECT_EQ(tekst("SELECT data_wply FROM rej WHERE id=:i", {{"i", id}}), QStringLiteral("NULL"));
    EXPECT_EQ(ile("SELECT war_rej FROM rej WHERE id=:i", {{"i", id}}), 4);

    // 100.01 and 23.01 at 4.3050: net 430.54, VAT 99.06, but the gross of
    // 123.02 converts to 529.60, a grosz off their sum.
    x = inwestycja("100.01", "23.01", 100);
    x.waluta.przeliczaj = true;
    x.waluta.kurs_rej = zl("4.3050");
    x.waluta.data_rej = d(2024, 5, 9);
    x.uwagi_vat = QStringLiteral("Hala");
    w = ksieguj(dm, f, zlecenie(x));
    ASSERT_TRUE(w.ok) << w.text.toStdString();
    id = w.id_rej[0];
    EXPECT_EQ(kwota("SELECT netto_koszt FROM rej WHERE id=:i", {{"i", id}}), zl("430.54"));
    EXPECT_EQ(kwota("SELECT vat_koszt FROM rej WHERE id=:i", {{"i", id}}), zl("99.06"));
    EXPECT_EQ(kwota("SELECT wart_br FROM rej WHERE id=:i", {{"i", id}}), zl("529.60"));
    // No currency code is set on the document in this test, yet the row is expected to carry EUR.
    EXPECT_EQ(tekst("SELECT waluta FROM rej WHERE id=:i", {{"i", id}}), QStringLiteral("EUR"));
    // The rate note is appended to the user's own remark: the currency, the rate with a decimal
    // comma and four places, and the date of the rate.
    EXPECT_EQ(tekst("SELECT uwagi_vat FROM rej WHERE id=:i", {{"i", id}}), QStringLiteral("Hala 1 EUR=4,3050 09.05.2024"));
}

// ---- other transactions ----

TEST_F(DokumentyRejestruTest, OtherTransactionsGoToTheBookAsPurchaseOrCostOrNotAtAll)
{
    // A null `zakup` marks a case that must leave no book row. The last case asks for a purchase
    // entry, but `st` overrides it and keeps the document out of the book.
    struct Przypadek { WpisTp wpis; bool st; const char *zakup, *k_inne; };
    const Przypadek tabela[] = {
        {WpisTp::zakup, false, "1000.00", "0"},
        {WpisTp::koszt, false, "0", "1000.00"},
        {WpisTp::brak, false, nullptr, nullptr},
        {WpisTp::zakup, true, nullptr, nullptr},
    };
    for (const auto &c : tabela) {
        TransakcjePozostale x = transakcja();
        x.wpis = c.wpis;
        x.st = c.st;
        const Wynik w = ksieguj(dm, f, zlecenie(x));
        ASSERT_TRUE(w.ok) << w.text.toStdString();
        // Ids grow with each posting, so the highest one belongs to the row just written.
        const int rej = static_cast<int>(f.queryValue("SELECT MAX(id) FROM rej").toInt64());
        EXPECT_EQ(kwota("SELECT wart_br FROM rej WHERE id=:i", {{"i", rej}}), zl("1230.00"));
        EXPECT_EQ(tekst("SELECT st FROM rej WHERE id=:i", {{"i", rej}}), c.st ? QStringLiteral("T") : QStringLiteral("N"));
        EXPECT_EQ(tekst("SELECT art17ust1 FROM rej WHERE id=:i", {{"i", rej}}), QStringLiteral("7"));
        if (!c.zakup) {
            EXPECT_EQ(w.id_kpr, 0);
            // The -1 stands in for null, so this proves that an unlinked row stores a real 0 in
            // `id_wkpr`.
            EXPECT_EQ(ile("SELECT COALESCE(id_wkpr, -1) FROM rej WHERE id=:i", {{"i", rej}}), 0);
            continue;
        }
        ASSERT_GT(w.id_kpr, 0);
        // The link has to match in both directions: the id returned for the book is the one the
        // register row points to.
        EXPECT_EQ(ile("SELECT id_wkpr FROM rej WHERE id=:i", {{"i", rej}}), w.id_kpr);
        EXPECT_EQ(ile("SELECT coto FROM kpr WHERE id=:i", {{"i", w.id_kpr}}), 5);
        // The net amount goes to one column only, purchase or other costs, and the other column
        // holds zero. The 230.00 of VAT does not enter the book.
        EXPECT_EQ(kwota("SELECT zakup FROM kpr WHERE id=:i", {{"i", w.id_kpr}}), zl(c.zakup));
        EXPECT_EQ(kwota("SELECT k_inne FROM kpr WHERE id=:i", {{"i", w.id_kpr}}), zl(c.k_inne));
    }
    // Only the first two cases reach the book, while all four get a register number.
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr"), 2);
    EXPECT_EQ(ile("SELECT MAX(lp_rej) FROM rej WHERE typ_rej='T'"), 4);
}

TEST_F(DokumentyRejestruTest, OtherTransactionsConvertEachAmountAndKeepTheMemoRowInsideTheTotals)
{
    // The rate applies to `przelicznik` units of currency. In the second case 1000.00 * 12.3456 /
    // 100 = 123.456, stored as 123.46, and the VAT of 230.00 gives 28.39; together they make
    // 151.85.
    struct Przypadek { int przelicznik; const char *kurs, *netto, *vat, *wart_br, *memo_n, *memo_v; };
    const Przypadek tabela[] = {
        {1, "4.3000", "4300.00", "989.00", "5289.00", "430.00", "98.90"},
        {100, "12.3456", "123.46", "28.39", "151.85", "12.35", "2.84"},
    };
    for (const auto &c : tabela) {
        TransakcjePozostale x = transakcja('3');
        // The memo pair is converted like the rest, 100.00 * 4.3000 = 430.00 and 23.00 * 4.3000 =
        // 98.90, but it is already contained in the main amounts and must not be added to
        // `wart_br`.
        x.netto_ndo = zl("100.00");
        x.vat_ndo = zl("23.00");
        x.waluta.przeliczaj = true;
        x.waluta.przelicznik = c.przelicznik;
        x.waluta.kurs_rej = zl(c.kurs);
        const Wynik w = ksieguj(dm, f, zlecenie(x));
        ASSERT_TRUE(w.ok) << w.text.toStdString();
        const int id = w.id_rej[0];
        EXPECT_EQ(kwota("SELECT netto_a FROM rej WHERE id=:i", {{"i", id}}), zl(c.netto)) << c.kurs;
        EXPECT_EQ(kwota("SELECT vat_a FROM rej WHERE id=:i", {{"i", id}}), zl(c.vat)) << c.kurs;
        EXPECT_EQ(kwota("SELECT wart_br FROM rej WHERE id=:i", {{"i", id}}), zl(c.wart_br)) << c.kurs;
        EXPECT_EQ(kwota("SELECT netto_n0 FROM rej WHERE id=:i", {{"i", id}}), zl(c.memo_n)) << c.kurs;
        EXPECT_EQ(kwota("SELECT vat_V0 FROM rej WHERE id=:i", {{"i", id}}), zl(c.memo_v)) << c.kurs;
    }
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr"), 0);
    // Without a rate the memo row changes no total either.
    TransakcjePozostale x = transakcja('3');
    x.netto_ndo = zl("100.00");
    x.vat_ndo = zl("23.00");
    const Wynik w = ksieguj(dm, f, zlecenie(x));
    ASSERT_TRUE(w.ok) << w.text.toStdString();
    // The total is 1000.00 + 230.00; adding the memo pair would give 1353.00.
    EXPECT_EQ(kwota("SELECT wart_br FROM rej WHERE id=:i", {{"i", w.id_rej[0]}}), zl("1230.00"));
}

TEST_F(DokumentyRejestruTest, OtherTransactionDatesApartFromTheVatDateAreKeptAndAWaitingRowKeepsNone)
{
    // `data_vat` is 12 May throughout. The second VAT date is stored only when it differs from
    // that, and the sale date only when it differs from the second VAT date: in the second case
    // both are 20 May, so only `data_rej_2` is kept. The last case is a waiting row, which stores
    // none of them.
    struct Przypadek { int war_rej; TDate vat2, sprz; const char *e_vat2, *e_sprz, *e_rej; };
    const Przypadek tabela[] = {
        // "Inna data" with the same date and no sale date: nothing apart.
        {0, d(2024, 5, 12), TDate(), "NULL", "NULL", "2024-05-12"},
        {0, d(2024, 5, 20), d(2024, 5, 20), "2024-05-20", "NULL", "2024-05-12"},
        {0, d(2024, 5, 20), d(2024, 5, 18), "2024-05-20", "2024-05-18", "2024-05-12"},
        {4, d(2024, 5, 20), d(2024, 5, 18), "NULL", "NULL", "NULL"},
    };
    for (const auto &c : tabela) {
        TransakcjePozostale x = transakcja('3');
        x.tryb.war_rej = c.war_rej;
        x.data_vat_2 = c.vat2;
        x.data_sprz = c.sprz;
        // The issue date gets the same value as the sale date, so one expected column serves both.
        x.data_wyst = c.sprz;
        const Wynik w = ksieguj(dm, f, zlecenie(x));
        ASSERT_TRUE(w.ok) << w.text.toStdString();
        const db::Params p{{"i", w.id_rej[0]}};
        // A column name cannot be a bound parameter, so it is joined into the statement; the
        // callers below pass literals. Dates are returned as yyyy-MM-dd to match the table.
        auto data = [&](const char *kolumna) {
            const db::Value v = f.queryValue(std::string("SELECT ") + kolumna + " FROM rej WHERE id=:i", p);
            return v.isNull() ? QStringLiteral("NULL") : TDate(v.toDate().dayNumber()).toQDate().toString(Qt::ISODate);
        };
        EXPECT_EQ(data("data_rej_2"), QString::fromLatin1(c.e_vat2));
        EXPECT_EQ(data("data_sprz"), QString::fromLatin1(c.e_sprz));
        EXPECT_EQ(data("data_wyst"), QString::fromLatin1(c.e_sprz));
        EXPECT_EQ(data("data_rej"), QString::fromLatin1(c.e_rej));
        EXPECT_EQ(data("data_zaku"), QString::fromLatin1(c.e_rej));
    }
}

TEST_F(DokumentyRejestruTest, AnEditUpdatesTheLinkedBookRowAndRenumbersBothMonths)
{
    // The row to be edited sits in January and the second one in February, so moving the first
    // across the month boundary affects the numbering of both months.
    const int kpr = wpisZRejestrem("T", d(2024, 1, 31));
    wpisZRejestrem("T", d(2024, 2, 5));
    const int rej = static_cast<int>(f.queryValue("SELECT id FROM rej WHERE id_wkpr=:i", {{"i", kpr}}).toInt64());
    TransakcjePozostale x = transakcja('4');
    x.tryb.id_pozvat = rej;
    // The old date tells the posting which month the row is leaving; the new `data_vat` gives the
    // month it enters.
    x.tryb.stara_data = d(2024, 1, 31);
    x.data_vat = d(2024, 2, 2);
    x.dowod = QStringLiteral("T 1/poprawiony");
    x.kontrahent.nazwa = QStringLiteral("Nowy");
    x.termin = d(2024, 2, 20);
    Zlecenie z = zlecenie(x);
    // `stare` describes the book row as it stands and `nowe` as it should become. Only the fields
    // changed after the copy differ, and that difference decides whether an update is needed.
    DanePowiazane stare{kpr, QStringLiteral("T 1"), QStringLiteral("Stary"), QStringLiteral("Adres"), QString(), QString(),
                        TDate(), TDate()};
    DanePowiazane nowe = stare;
    nowe.dowod = x.dowod;
    nowe.firma = x.kontrahent.nazwa;
    nowe.termin = x.termin;
    // This attaches the book update to the order, so that `ksieguj` runs it in the same
    // transaction as the register edit.
    dolacz_powiazany(z, stare, nowe, false);
    const Wynik w = ksieguj(dm, f, z);
    ASSERT_TRUE(w.ok) << w.text.toStdString();
    EXPECT_EQ(tekst("SELECT dowod FROM kpr WHERE id=:i", {{"i", kpr}}), QStringLiteral("T 1/poprawiony"));
    EXPECT_EQ(tekst("SELECT firma FROM kpr WHERE id=:i", {{"i", kpr}}), QStringLiteral("Nowy"));
    EXPECT_EQ(f.queryValue("SELECT termin FROM kpr WHERE id=:i", {{"i", kpr}}).toDate().dayNumber(), d(2024, 2, 20).dayNumber());
    // January is left empty, February takes the moved row first.
    EXPECT_EQ(ile("SELECT lp_rej FROM rej WHERE id=:i", {{"i", rej}}), 1);
    // The moved row of 2 February takes number 1 and the existing row of 5 February goes from 1 to
    // 2.
    EXPECT_EQ(ile("SELECT MAX(lp_rej) FROM rej WHERE typ_rej='T'"), 2);
    // The book's amount is the book's: an edit of the register leaves it.
    EXPECT_EQ(kwota("SELECT zakup FROM kpr WHERE id=:i", {{"i", kpr}}), zl("100.00"));

    // Nothing the book shows changed: no update is added.
    Zlecenie bez = zlecenie(x);
    // Equal old and new data leave `w_transakcji` unset, so the posting would not touch the book
    // row.
    dolacz_powiazany(bez, nowe, nowe, false);
    EXPECT_FALSE(bez.w_transakcji);
}

TEST_F(DokumentyRejestruTest, AFailingUpdateOfTheLinkedBookRowTakesTheWholeEditBack)
{
    const int kpr = wpisZRejestrem("T", d(2024, 5, 3));
    const int rej = static_cast<int>(f.queryValue("SELECT id FROM rej WHERE id_wkpr=:i", {{"i", kpr}}).toInt64());
    f.execute("CREATE EXCEPTION ex_ksiega 'ksiega zamknieta'");
    // The trigger raises only for the document number ZLY. Other updates of the book still pass,
    // so the failure comes from the linked update and not from the setup.
    f.execute("CREATE TRIGGER kpr_test FOR kpr ACTIVE BEFORE UPDATE POSITION 5 AS BEGIN"
              " IF (NEW.dowod = 'ZLY') THEN EXCEPTION ex_ksiega; END");
    TransakcjePozostale x = transakcja('4');
    x.tryb.id_pozvat = rej;
    x.tryb.stara_data = d(2024, 5, 3);
    // The date, number and amount are all changed, so that each can be checked for having been
    // taken back.
    x.data_vat = d(2024, 5, 20);
    x.dowod = QStringLiteral("ZLY");
    x.netto[0] = zl("555.00");
    Zlecenie z = zlecenie(x);
    DanePowiazane stare{kpr, QStringLiteral("T 1"), QStringLiteral("Stary"), QStringLiteral("Adres"), QString(), QString(),
                        TDate(), TDate()};
    DanePowiazane nowe = stare;
    nowe.dowod = x.dowod;
    dolacz_powiazany(z, stare, nowe, false);
    const Wynik w = ksieguj(dm, f, z);
    EXPECT_FALSE(w.ok);
    // The failure is an ordinary database error, and the result must not flag it as a conflict.
    EXPECT_FALSE(w.konflikt);
    // The message opens with the program's own sentence and also carries the text of the database
    // exception.
    EXPECT_TRUE(w.text.startsWith(QStringLiteral("Wystąpił błąd aktualizacji danych w księdze."))) << w.text.toStdString();
    EXPECT_TRUE(w.text.contains(QStringLiteral("ksiega zamknieta"))) << w.text.toStdString();
    // The register row keeps its amount, its date and its number.
    EXPECT_EQ(tekst("SELECT dowod FROM rej WHERE id=:i", {{"i", rej}}), QStringLiteral("T 1"));
    EXPECT_EQ(kwota("SELECT netto_a FROM rej WHERE id=:i", {{"i", rej}}), zl("100.00"));
    EXPECT_EQ(f.queryValue("SELECT data_rej FROM rej WHERE id=:i", {{"i", rej}}).toDate().dayNumber(),
              d(2024, 5, 3).dayNumber());
    EXPECT_EQ(tekst("SELECT dowod FROM kpr WHERE id=:i", {{"i", kpr}}), QStringLiteral("T 1"));
}

// ---- cost correction ----

// ---- purchase from the register ----

// The corrected document's date and due date belong to the correcting
// register only; a basic or waiting row keeps none.
TEST_F(DokumentyRejestruTest, APurchaseKeepsTheCorrectedDocumentsDatesInTheCorrectingRegisterOnly)
{
    // The same dates are sent in each case; only `war_rej` 2, the correcting register, is expected
    // to store them.
    struct Przypadek
    {
        int war_rej;
        const char *zd_zdnia, *zd_term;
    };
    const Przypadek przypadki[] = {{0, "NULL", "NULL"}, {2, "2024-01-10", "2024-01-24"}, {4, "NULL", "NULL"}};
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.war_rej);
        Zakup x;
        x.tryb = rejestr('3', p.war_rej);
        x.data_vat = d(2024, 3, 12);
        x.dowod = QStringLiteral("FZ KOR");
        // A group holds net, VAT and gross in this order. The amounts are negative, as in a
        // correction, and the gross of -123.00 is expected in `wart_br` with its sign.
        x.grupy[0] = {zl("-100.00"), zl("-23.00"), zl("-123.00")};
        x.stawki[0] = Money::fromUnits(23);
        x.zd_zdnia = d(2024, 1, 10);
        x.zd_term = d(2024, 1, 24);
        x.maska = QStringLiteral("000XXXXX00XX0000");
        const Wynik w = ksieguj(dm, f, zlecenie(x));
        ASSERT_TRUE(w.ok) << w.text.toStdString();
        ASSERT_EQ(w.id_rej.size(), 1u);
        const db::Params id{{"i", w.id_rej.front()}};
        EXPECT_EQ(tekst("SELECT war_rej FROM rej WHERE id=:i", id), QString::number(p.war_rej));
        EXPECT_EQ(tekst("SELECT zd_zdnia FROM rej WHERE id=:i", id), QString::fromLatin1(p.zd_zdnia));
        EXPECT_EQ(tekst("SELECT zd_term FROM rej WHERE id=:i", id), QString::fromLatin1(p.zd_term));
        EXPECT_EQ(kwota("SELECT wart_br FROM rej WHERE id=:i", id), zl("-123.00"));
    }
    EXPECT_EQ(ile("SELECT COUNT(*) FROM kpr"), 0);
}

TEST_F(DokumentyRejestruTest, ACorrectionTakesTheCostOutAndARe_inclusionPutsItBack)
{
    KorektaKosztow k;
    k.ksiega = ksiega;
    k.data_kpr = d(2024, 5, 15);
    k.dowod = QStringLiteral("FV 9/03");
    k.opis = QStringLiteral("Korekta kosztów");
    // The amount is given as a positive number; the posting turns the sign, so 110.00 is stored as
    // -110.00 in other costs.
    k.kwota = zl("110.00");
    Wynik w = ksieguj(dm, f, zlecenie(k));
    ASSERT_TRUE(w.ok) << w.text.toStdString();
    const int kor = w.id_kpr;
    EXPECT_EQ(kwota("SELECT k_inne FROM kpr WHERE id=:i", {{"i", kor}}), zl("-110.00"));
    // None picked: -1 still marks a correction row.
    EXPECT_EQ(ile("SELECT war_kpr FROM kpr WHERE id=:i", {{"i", kor}}), -1);
    EXPECT_EQ(ile("SELECT coto FROM kpr WHERE id=:i", {{"i", kor}}), 3);
    EXPECT_EQ(ile("SELECT lp_kpr FROM kpr WHERE id=:i", {{"i", kor}}), 1);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM rej"), 0);

    k.powtorne = true;
    // The re-inclusion names the correction it reverses, and its row stores that id in `war_kpr`
    // in place of the -1.
    k.id_koryg = kor;
    k.opis = QStringLiteral("Powtórne zaliczenie kosztów");
    // This date is earlier than the correction's 15 May, so renumbering puts the new row first and
    // moves the correction from 1 to 2, as the last check shows.
    k.data_kpr = d(2024, 5, 2);
    w = ksieguj(dm, f, zlecenie(k));
    ASSERT_TRUE(w.ok) << w.text.toStdString();
    EXPECT_EQ(kwota("SELECT k_inne FROM kpr WHERE id=:i", {{"i", w.id_kpr}}), zl("110.00"));
    EXPECT_EQ(ile("SELECT war_kpr FROM kpr WHERE id=:i", {{"i", w.id_kpr}}), kor);
    EXPECT_EQ(ile("SELECT lp_kpr FROM kpr WHERE id=:i", {{"i", kor}}), 2);
}

TEST_F(DokumentyRejestruTest, TheCostListShowsDaysOverdueAndEarlierCorrections)
{
    // Days overdue depend on the current day, so the dates are offsets from today and not fixed
    // ones.
    const QDate dzis = QDate::currentDate();
    const TDate d1 = TDate::fromQDate(dzis.addDays(-60)), d2 = TDate::fromQDate(dzis);
    // Inserts a cost dated 40 days ago. `dniTerminu` is how many days ago it fell due, and a
    // negative value means no due date. `war_kpr` is the id of the cost that the row corrects, 0
    // for none.
    auto wpis = [&](const char *dowod, const char *zakup, const char *ub, const char *inne, int dniTerminu, bool zaplacono,
                    int war_kpr = 0) {
        const int id = static_cast<int>(f.nextId("KPR_ID_GEN"));
        // The book number is set to the id as well, so the "Lp." text of the list can be predicted
        // from the id.
        f.execute("INSERT INTO kpr (id, data_kpr, nr_kpr, lp_kpr, coto, dowod, zakup, sprzedaz, przychod, k_uboczny, k_wynagr,"
                  " k_inne, termin, data_zapl, war_kpr, skasowany) VALUES (:i, :d, :k, :i, 3, :w, CAST(:z AS DECIMAL(12,2)),"
                  " 0, 0, CAST(:u AS DECIMAL(12,2)), 0, CAST(:n AS DECIMAL(12,2)), :t, :p, :x, 'N')",
                  db::Params{{"i", id}, {"d", dataBazy(TDate::fromQDate(dzis.addDays(-40)))}, {"k", ksiega.id_ks}, {"w", dowod},
                             {"z", zakup}, {"u", ub}, {"n", inne},
                             {"t", dniTerminu < 0 ? db::Value() : db::Value(dataBazy(TDate::fromQDate(dzis.addDays(-dniTerminu))))},
                             {"p", zaplacono ? db::Value(dataBazy(d2)) : db::Value()}, {"x", war_kpr}});
        return id;
    };
    // A fell due 31 days ago and is unpaid, so it shows its days. B is at exactly 30, which is not
    // yet enough, and C is paid, so both are listed without days.
    const int a = wpis("A", "100", "10", "0", 31, false);
    wpis("B", "0", "0", "50", 30, false);
    wpis("C", "0", "0", "50", 45, true);
    wpis("D", "0", "0", "0", 45, false);   // nothing to correct
    wpis("E", "0", "0", "-5", -1, false);  // nothing to correct
    // K corrects A. Its own amount is negative, so it is not offered as a cost; it appears only in
    // the `skorygowano` text of A.
    const int kor = wpis("K", "0", "0", "-110", -1, false, a);
    // The correction gets a date of its own, 10 days ago, so the check can tell it from the date
    // of the cost.
    f.execute("UPDATE kpr SET data_kpr=:d WHERE id=:i", {{"d", dataBazy(TDate::fromQDate(dzis.addDays(-10)))}, {"i", kor}});

    const std::vector<WierszKosztu> w = koszty_do_korekty(f, ksiega.id_ks, d1, d2);
    // D, with zero costs, and E and K, with negative ones, are left out; A, B and C remain in that
    // order.
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0].dowod, QStringLiteral("A"));
    EXPECT_EQ(w[0].d30, 31);
    // The cost offered is the sum of the three columns, here 100 + 10 + 0.
    EXPECT_EQ(w[0].zakup + w[0].k_uboczny + w[0].k_inne, zl("110.00"));
    EXPECT_EQ(w[0].skorygowano, QStringLiteral("Lp.") + QString::number(kor) + QStringLiteral(" z ")
                                    + dzis.addDays(-10).toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(w[1].dowod, QStringLiteral("B"));
    EXPECT_FALSE(w[1].d30.has_value());
    EXPECT_TRUE(w[1].skorygowano.isEmpty());
    EXPECT_EQ(w[2].dowod, QStringLiteral("C"));
    EXPECT_FALSE(w[2].d30.has_value());
    // The range holds only what it names.
    EXPECT_TRUE(koszty_do_korekty(f, ksiega.id_ks, d1, TDate::fromQDate(dzis.addDays(-41))).empty());

    // The empty list above comes from a range ending 41 days ago, one day before the costs. The
    // comment text trims the document number and mentions the due date only when there is one.
    WierszKosztu bez;
    bez.dowod = QStringLiteral(" FV 1 ");
    bez.data_kpr = d(2024, 3, 4);
    EXPECT_EQ(komentarz_korekty(bez), QStringLiteral("FV 1 z 04.03.2024"));
    bez.termin = d(2024, 4, 4);
    EXPECT_EQ(komentarz_korekty(bez), QStringLiteral("FV 1 z 04.03.2024 termin 04.04.2024"));
}

} // namespace
