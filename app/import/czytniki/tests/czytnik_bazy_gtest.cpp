// A database of the sibling sales system made by the test with the tables
// and columns its reader uses, read into the import table.
#include "czytnik_bazy.h"

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <gtest/gtest.h>

using namespace vimo;
using namespace vimo::import;

namespace {

// Fixture holding a temporary database and one open connection, through which a test builds the
// tables, adds invoices and then runs the reader. GoogleTest constructs it anew for each test, so
// the tables must be made inside the test: utworz() comes first, then faktura(), whose INSERT
// needs the table.
class BazaSiostry : public ::testing::Test
{
protected:
    // `nowa`: the columns of the current sibling version (markers, OSS,
    // transport, currency); otherwise the split payment only in the settlements.
    void utworz(bool nowa)
    {
        // None of the columns is NOT NULL, so a test can store an invoice without its side, kind
        // or date. typ takes two characters, which leaves room for 'SK' and ' S'.
        std::string f = "CREATE TABLE faktury (id INTEGER, id_kontr INTEGER, data_wyst_f DATE, data_nr_f DATE, "
                        "nr_faktury VARCHAR(30), typ VARCHAR(2), rodzaj INTEGER, isfisk VARCHAR(1)";
        // Ten buckets, a to j, each a net sum, a VAT sum and the rate as text: neta, vata, va up
        // to netj, vatj, vj.
        for (char c = 'a'; c <= 'j'; ++c)
            f += std::string(", net") + c + " NUMERIC(15,2), vat" + c + " NUMERIC(15,2), v" + c + " VARCHAR(5)";
        if (nowa) {
            f += ", nbp_kurs NUMERIC(15,4), nbp_unit INTEGER, nbp_waluta VARCHAR(3), transp_net NUMERIC(15,2), "
                 "transp_vat NUMERIC(15,2), kuz NUMERIC(15,2), dookreslenie VARCHAR(100), wsto_ee SMALLINT, "
                 "ied SMALLINT";
            // The markers are flags of their own on the invoice. mpp is among them here, while the
            // older shape keeps it in rozliczenia.
            for (const char *z : {"gtu_01", "gtu_02", "gtu_03", "gtu_04", "gtu_05", "gtu_06", "gtu_07", "gtu_08",
                                  "gtu_09", "gtu_10", "gtu_11", "gtu_12", "gtu_13", "sw", "ee", "tp", "tt_wnt",
                                  "tt_d", "mr_t", "mr_uz", "i_42", "i_63", "b_spv", "b_spv_dostawa",
                                  "b_mpv_prowizja", "mpp", "ro", "wew", "fp", "mk", "vat_rr", "imp", "kor"})
                f += std::string(", ") + z + " SMALLINT";
        }
        mag.execute(f + ")");
        mag.execute("CREATE TABLE kontrahenci (id INTEGER, id_k INTEGER, obowiazuje_od DATE, nazwa VARCHAR(60), "
                    "kod_poczt VARCHAR(6), miasto VARCHAR(30), ulica VARCHAR(30), nr_domu VARCHAR(10), "
                    "nr_lokalu VARCHAR(10), nip VARCHAR(15))");
        // The number of columns depends on `nowa`: an INSERT without a column list gives four
        // values after utworz(true) and five, the last being mpp, after utworz(false).
        mag.execute(std::string("CREATE TABLE rozliczenia (id_fakt INTEGER, termin DATE, wn NUMERIC(15,2), "
                                "ma NUMERIC(15,2)") +
                    (nowa ? ")" : ", mpp SMALLINT)"));
        // Three versions of one buyer share id_k 5, which is what faktury.id_kontr holds, and
        // differ in obowiazuje_od. An invoice of 2024-03-05 is expected to show "Nabywca": the
        // version of 2020 is superseded by then, and that of 2024-03-20 is not yet in force.
        mag.execute("INSERT INTO kontrahenci VALUES (1, 5, '2020-01-01', 'Stara nazwa', '00-001', 'Warszawa', "
                    "'Prosta', '1', NULL, '5260250274')");
        mag.execute("INSERT INTO kontrahenci VALUES (2, 5, '2024-03-01', 'Nabywca', '00-001', 'Warszawa', "
                    "'Prosta', '1', '2', '5260250274')");
        mag.execute("INSERT INTO kontrahenci VALUES (3, 5, '2024-03-20', 'Późniejsza', '00-001', 'Warszawa', "
                    "'Prosta', '1', NULL, '5260250274')");
    }
    // `kolumny` and `wartosci` are pasted into the statement as they are, so each begins with a
    // comma when not empty and both list the same columns in the same order. Text values bring
    // their own quotes. The side and the date are quoted here, so this helper cannot write NULL
    // for them.
    void faktura(int id, const char *data, const char *numer, const std::string &kolumny, const std::string &wartosci,
                 int rodzaj = 1, const char *typ = "S")
    {
        mag.execute("INSERT INTO faktury (id, id_kontr, data_wyst_f, nr_faktury, typ, rodzaj" + kolumny +
                    ") VALUES (" + std::to_string(id) + ", 5, '" + data + "', '" + numer + "', '" + typ + "', " +
                    std::to_string(rodzaj) + wartosci + ")");
    }
    // Settings for the whole of March 2024. In these tests `wariant` 0 gives the purchases, 1 the
    // sales and 4 the sales without receipts; `gtu` decides whether the rows carry markers.
    UstawieniaJpk ustaw(int wariant, bool gtu = true)
    {
        UstawieniaJpk u;
        u.okres = rokres{2024, 3};
        u.od = 1;
        u.do_ = 31;
        u.wariant = wariant;
        u.importuj_gtu = gtu;
        return u;
    }

    // Declared before `mag`, which is initialised from it. Members are destroyed in reverse order,
    // so the connection goes before its database.
    db::testing::TempDatabase baza;
    db::Connection mag{baza.connect()};
};

} // namespace

TEST_F(BazaSiostry, BucketsTransportCurrencyAndSettlements)
{
    utworz(true);
    // Two buckets with a gap between them, and the rate written both as '8' and as '23%'. The rows
    // expected are labelled " 8.0" and "23.0", and the document's net is 100 + 50 = 150.
    faktura(1, "2024-03-05", "FV/1", ", netc, vatc, vc, netf, vatf, vf, gtu_06, mpp",
            ", 100, 8, '8', 50, 11.5, '23%', 1, 1");
    // The two settlements balance: 69.5 + 100 on one side, 169.5 on the other. The due date
    // expected is the later one, 19 March, although it is inserted first, and the payment date is
    // the invoice's own, 5 March.
    mag.execute("INSERT INTO rozliczenia VALUES (1, '2024-03-19', 69.5, 0)");
    mag.execute("INSERT INTO rozliczenia VALUES (1, '2024-03-12', 100, 169.5)");
    // The rate is for 100 units: 100 * 432.10 / 100 = 432.10 net, and 23 * 4.321 = 99.383, rounded
    // to 99.38 VAT. The transport is not multiplied by that rate; with kuz 1 it stays 10.00/2.30.
    faktura(2, "2024-03-06", "FV/EUR", ", neta, vata, va, nbp_kurs, nbp_unit, nbp_waluta, transp_net, transp_vat, kuz",
            ", 100, 23, '23', 432.10, 100, 'EUR', 10, 2.3, 1");
    // No bucket is filled, yet a first row of zeros labelled "rez." is expected before the
    // transport row, whose net is 5 * 2 = 10.
    faktura(3, "2024-03-07", "FV/0", ", transp_net, transp_vat, kuz", ", 5, 0, 2");
    faktura(4, "2024-03-08", "PAR/1", ", neta, vata, va, isfisk", ", 10, 2.3, '23', '$'", 3);
    faktura(5, "2024-03-09", "FV/OSS", ", neta, vata, va, dookreslenie", ", 10, 2.3, '23', 'procedura oss'");
    // One day past the range, so it must be missing from the rows below, as must the purchase FZ/1
    // in a sales import.
    faktura(6, "2024-04-01", "FV/KWI", ", neta, vata, va", ", 10, 2.3, '23'");
    faktura(7, "2024-03-10", "FZ/1", ", neta, vata, va, mk", ", 10, 2.3, '23', 1", 1, "Z");

    const auto t = czytajBazeSiostry(mag, ustaw(1));
    ASSERT_TRUE(t.ok()) << t.blad().toStdString();
    const auto &r = t->wiersze();
    // Each row becomes "document=label=net/VAT", so one comparison covers the number, order and
    // content of the rows, and a failure prints them all.
    QStringList opis;
    for (const auto &w : r)
        opis << w.dokument + u'=' + w.vat_ub + u'=' +
                    QString::fromStdString(w.kwota_netto.toString() + "/" + w.kwota_vat.toString());
    EXPECT_EQ(opis, (QStringList{"FV/1= 8.0=100.00/8.00", "FV/1 - c.d.=23.0=50.00/11.50", "FV/EUR=23.0=432.10/99.38",
                                 "FV/EUR - c.d.=KUZ=10.00/2.30", "FV/0=rez.=0.00/0.00", "FV/0 - c.d.=KUZ=10.00/0.00",
                                 "PAR/1=23.0=10.00/2.30", "FV/OSS=23.0=10.00/2.30"}))
        << opis.join(u',').toStdString();
    // Indexes follow the list above: 0 and 1 are FV/1, 2 and 3 FV/EUR, 4 and 5 FV/0, 6 the
    // receipt, 7 the OSS sale.
    EXPECT_EQ(r[0].lp, 1);
    EXPECT_EQ(r[0].id_ub, 1);
    EXPECT_EQ(r[0].kontrahent, QStringLiteral("Nabywca"));
    EXPECT_EQ(r[0].termin, TDate::fromYmd(2024, 3, 19));
    EXPECT_EQ(r[0].zaplata, TDate::fromYmd(2024, 3, 5));
    EXPECT_EQ(r[0].netto_dok, Money::fromUnits(150));
    EXPECT_EQ(r[0].znaczniki.at(QStringLiteral("GTU_06")), 1);
    // A marker belongs to the document, so its continuation row carries it too.
    EXPECT_EQ(r[1].znaczniki.at(QStringLiteral("GTU_06")), 1);
    EXPECT_EQ(r[0].mpp, 1);
    // The document's net adds the transport to the converted bucket: 432.10 + 10.
    EXPECT_EQ(r[2].netto_dok, *Money::parse("442.10"));
    EXPECT_TRUE(r[2].zaplata.isEmpty());
    EXPECT_EQ(r[3].first, QStringLiteral("N"));
    EXPECT_EQ(r[6].fisk, QStringLiteral("$"));
    // The OSS sale is still listed, only marked X.
    EXPECT_EQ(r[7].ignoruj, QStringLiteral("X"));

    // Receipts out; purchases alone.
    const auto bez = czytajBazeSiostry(mag, ustaw(4));
    ASSERT_TRUE(bez.ok());
    for (const auto &w : bez->wiersze())
        EXPECT_NE(w.dokument, QStringLiteral("PAR/1"));
    const auto z = czytajBazeSiostry(mag, ustaw(0));
    ASSERT_TRUE(z.ok());
    ASSERT_EQ(z->wiersze().size(), 1u);
    EXPECT_EQ(z->wiersze()[0].znaczniki.at(QStringLiteral("MK")), 1);

    // Before the markers' period the split payment is still copied.
    const auto przed = czytajBazeSiostry(mag, ustaw(1, false));
    ASSERT_TRUE(przed.ok());
    EXPECT_EQ(przed->wiersze()[0].mpp, 1);
    EXPECT_TRUE(przed->wiersze()[0].znaczniki.empty());
}

TEST_F(BazaSiostry, AnOlderDatabaseGivesTheSplitPaymentFromItsSettlements)
{
    utworz(false);
    faktura(1, "2024-03-05", "FV/1", ", neta, vata, va", ", 100, 23, '23'");
    // The fifth value is mpp. Nothing stands against the 123 due, so the payment date must stay
    // empty.
    mag.execute("INSERT INTO rozliczenia VALUES (1, '2024-03-05', 123, 0, 1)");
    const auto t = czytajBazeSiostry(mag, ustaw(1));
    ASSERT_TRUE(t.ok()) << t.blad().toStdString();
    ASSERT_EQ(t->wiersze().size(), 1u);
    EXPECT_EQ(t->wiersze()[0].mpp, 1);
    EXPECT_TRUE(t->wiersze()[0].zaplata.isEmpty());
}

TEST_F(BazaSiostry, AFailingQueryGivesItsTextAndLeavesNoTransaction)
{
    // utworz() is not called: this one-column table stands in its place, so the reader's query
    // fails on what it lacks.
    mag.execute("CREATE TABLE faktury (id INTEGER)");
    const auto t = czytajBazeSiostry(mag, ustaw(1));
    ASSERT_FALSE(t.ok());
    EXPECT_FALSE(t.blad().isEmpty());
    EXPECT_FALSE(mag.inTransaction());
}

// The query takes an invoice by the first letter of its side and by its
// kind, and by its issue date: one of the range with neither, of the
// import's side without its kind, or of that side and kind (or of none)
// without a date, would be left out of every import without a word. The
// reading ends naming it; one of the other side, outside the range, or of a
// kind never imported, is not looked at.
TEST_F(BazaSiostry, AnInvoiceOfNoSideNoKindOrNoDateIsRefusedNamingIt)
{
    utworz(true);
    // A sound sale stands beside the faulty one, so the refusal must come even though another
    // invoice could be read.
    faktura(1, "2024-03-05", "FV/1", ", neta, vata, va", ", 100, 23, '23'");
    const struct
    {
        const char *co;
        // typ and rodzaj are SQL literals with their quotes, which lets a case tell NULL from ''.
        // The date is bare and gets its quotes in the INSERT, unless it is NULL.
        std::string typ, rodzaj, data;
        int wariant;
        // The whole refusal expected, or empty when the reading must succeed. Where both side and
        // date are missing, the date is the one named.
        std::string blad;
    } przypadki[] = {
        {"no side", "NULL", "1", "2024-03-06", 1, "Dokument FV/2: brak wartości kolumny typ (faktury, id 2)"},
        {"no side, in a purchase import", "NULL", "1", "2024-03-06", 0,
         "Dokument FV/2: brak wartości kolumny typ (faktury, id 2)"},
        {"an empty side", "''", "1", "2024-03-06", 1, "Dokument FV/2: '' nie jest ani S, ani Z (typ, faktury, id 2)"},
        {"a side in small letters", "'s'", "1", "2024-03-06", 1,
         "Dokument FV/2: 's' nie jest ani S, ani Z (typ, faktury, id 2)"},
        {"a side after a blank", "' S'", "1", "2024-03-06", 1,
         "Dokument FV/2: ' S' nie jest ani S, ani Z (typ, faktury, id 2)"},
        {"a sale of no kind", "'S'", "NULL", "2024-03-06", 1,
         "Dokument FV/2: brak wartości kolumny rodzaj (faktury, id 2)"},
        {"a purchase of no kind, in a purchase import", "'Z'", "NULL", "2024-03-06", 0,
         "Dokument FV/2: brak wartości kolumny rodzaj (faktury, id 2)"},
        {"a purchase of no kind, in a sales import", "'Z'", "NULL", "2024-03-06", 1, ""},
        {"a side of two letters", "'SK'", "1", "2024-03-06", 1, ""},
        {"no side, outside the range", "NULL", "NULL", "2024-04-01", 1, ""},
        // No issue date: in no range, so in no import.
        {"a sale without its date", "'S'", "1", "NULL", 1,
         "Dokument FV/2: brak wartości kolumny data_wyst_f (faktury, id 2)"},
        {"a purchase without its date, in a purchase import", "'Z'", "1", "NULL", 0,
         "Dokument FV/2: brak wartości kolumny data_wyst_f (faktury, id 2)"},
        {"no side and no date", "NULL", "NULL", "NULL", 0,
         "Dokument FV/2: brak wartości kolumny data_wyst_f (faktury, id 2)"},
        {"a purchase without its date, in a sales import", "'Z'", "1", "NULL", 1, ""},
        {"a sale of a kind never imported, without its date", "'S'", "21", "NULL", 1, ""},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.co);
        // Leaves one FV/2 per case; in the first round there is nothing to delete.
        mag.execute("DELETE FROM faktury WHERE id=2");
        mag.execute("INSERT INTO faktury (id, id_kontr, data_wyst_f, nr_faktury, typ, rodzaj, neta, vata, va) VALUES "
                    "(2, 5, " + (p.data == "NULL" ? p.data : "'" + p.data + "'") + ", 'FV/2', " + p.typ + ", " + p.rodzaj + ", 10, 2.3, '23')");
        const auto t = czytajBazeSiostry(mag, ustaw(p.wariant));
        // Success is turned into an empty text, so one comparison serves both outcomes, and blad()
        // is asked only of a failed result.
        EXPECT_EQ(t.ok() ? std::string() : t.blad().toStdString(), p.blad);
        EXPECT_FALSE(mag.inTransaction());
    }
}

// A currency invoice's amounts are its sums times the rate per its units:
// units of 0 divided by nothing (the reading ended in the engine's words),
// below 0 turned the sums' signs. Refused naming the document; the unit
// corrected, the same invoice is read.
TEST_F(BazaSiostry, ACurrencyInvoiceOfNoUnitsIsRefusedNamingIt)
{
    utworz(true);
    faktura(1, "2024-03-05", "FV/1", ", neta, vata, va", ", 100, 23, '23'");
    for (const char *jednostki : {"0", "-1"}) {
        SCOPED_TRACE(jednostki);
        mag.execute("DELETE FROM faktury WHERE id=2");
        faktura(2, "2024-03-06", "FV/EUR", ", neta, vata, va, nbp_kurs, nbp_unit, nbp_waluta",
                std::string(", 100, 23, '23', 4.321, ") + jednostki + ", 'EUR'");
        const auto t = czytajBazeSiostry(mag, ustaw(1));
        EXPECT_EQ(t.ok() ? std::string() : t.blad().toStdString(),
                  std::string("Dokument FV/EUR: przelicznik kursu ") + jednostki +
                      " nie jest liczbą jednostek waluty (nbp_unit, faktury, id 2)");
        EXPECT_FALSE(mag.inTransaction());
    }
    // The row left by the last round, with units of -1, is corrected in place. With one unit the
    // amounts are 100 * 4.321 = 432.10 and 23 * 4.321 = 99.383, so 99.38.
    mag.execute("UPDATE faktury SET nbp_unit=1 WHERE id=2");
    const auto t = czytajBazeSiostry(mag, ustaw(1));
    ASSERT_TRUE(t.ok()) << t.blad().toStdString();
    ASSERT_EQ(t->wiersze().size(), 2u);
    EXPECT_EQ(t->wiersze()[1].kwota_netto, *Money::parse("432.10"));
    EXPECT_EQ(t->wiersze()[1].kwota_vat, *Money::parse("99.38"));
}

// An invoice the database holds twice whole (under another id) is offered
// marked not to be booked and told, as a file's repeated row is; one of the
// same number and other sums is no repeat.
TEST_F(BazaSiostry, AnInvoiceHeldTwiceIsMarkedAndTold)
{
    utworz(true);
    faktura(1, "2024-03-05", "FV/1", ", neta, vata, va", ", 100, 23, '23'");
    faktura(2, "2024-03-05", "FV/1", ", neta, vata, va", ", 100, 23, '23'");
    // Same number, date and buyer as the two before; only the sums differ, which must be enough to
    // keep it unmarked.
    faktura(3, "2024-03-05", "FV/1", ", neta, vata, va", ", 200, 46, '23'");
    const auto t = czytajBazeSiostry(mag, ustaw(1));
    ASSERT_TRUE(t.ok()) << t.blad().toStdString();
    QStringList opis;
    for (const auto &w : t->wiersze())
        opis << w.dokument + u'|' + w.ignoruj;
    // A row to be booked has a blank in `ignoruj`, not an empty text. The first of the equal pair
    // stays bookable and the second gets the X.
    EXPECT_EQ(opis, (QStringList{u"FV/1| "_qs, u"FV/1|X"_qs, u"FV/1| "_qs}));
    // Only the repeat is counted, so the sums told are those of one document, 100 and 23, not of
    // the pair.
    EXPECT_EQ(opisPominietych(t->pominiete()),
              u"Dokumenty powtórzone w źródle importu, oznaczone X (księgowane raz): 1 dok., netto 100,00, VAT 23,00 "
              "(FV/1)"_qs);
}
