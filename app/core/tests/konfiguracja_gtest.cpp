/*
 * Runs the settings store of the Tdm data module against a real konfiguracja_qx table: single
 * values by section and key with their defaults, then the invoicing settings that konfFV reads and
 * writes through the same store. The fixture connects a Tdm to the test connection and to a window
 * object that records messages instead of showing them, so failures can be judged by the texts and
 * their number. Some tests close the connection or use a key too long for its column to reach the
 * error paths.
 */
#include "tdm.h"

#include <vimo/db/testing/dbtest.h>

#include <QStringList>
#include "teksty_testowe.h"

using namespace vimo;
namespace vdb = vimo::db;

namespace {

// Messages of the data module, kept for the test to read.
struct OknaKonfiguracji : Okna
{
    // Shared by pokaz_info, which adds its title, and qq, which adds its text, in the order they
    // were called.
    QStringList komunikaty;
    // Answers with the default at once, so no test waits for a user.
    int pytanie(const QString &, const QString &, bool, int domyslny, Ikona) override { return domyslny; }
    void pokaz_info(QObject *, const QString &tytul, const QString &, const QString &, TColor, TColor) override
    {
        komunikaty << tytul;
    }
    void qq(const QString &tekst) override { komunikaty << tekst; }
};

// Gives each test an empty settings table and a Tdm wired to it. dm gets only the addresses of
// conn and okna, so both have to be in place while it works.
class TdmKonfiguracjaTest : public vdb::testing::DatabaseTest
{
protected:
    void SetUp() override
    {
        // As the main schema declares it: no unique constraint on (sekcja, klucz).
        conn.execute("CREATE TABLE konfiguracja_qx (id BIGINT NOT NULL PRIMARY KEY,"
                     " sekcja CHAR(20) CHARACTER SET WIN1250 COLLATE WIN1250,"
                     " klucz CHAR(20) CHARACTER SET WIN1250 COLLATE WIN1250,"
                     " wartosc CHAR(600) CHARACTER SET UTF8 COLLATE UNICODE_CI)");
        conn.execute("CREATE GENERATOR konfiguracja_qx_id_gen");
        // Numbers a row whose id is missing or not positive; the explicit ids 1 and 2 of the
        // duplicate test pass unchanged.
        conn.execute("CREATE TRIGGER bi_konfiguracja_qx_id FOR konfiguracja_qx ACTIVE BEFORE INSERT POSITION 0 AS"
                     " BEGIN IF ((NEW.id IS NULL) OR (NEW.id<=0)) THEN  NEW.id = GEN_ID(konfiguracja_qx_id_gen, 1); END");
        dm.FBCONNm = &conn;
        dm.ustawOkna(&okna);
    }

    // Counts the rows of one key. Without a unique constraint a second insert would go unnoticed
    // by the database, so the tests count for themselves.
    int64_t wiersze(const char *sekcja, const char *klucz)
    {
        return conn.queryValue("SELECT COUNT(*) FROM konfiguracja_qx WHERE sekcja = :s AND klucz = :k",
                               {{"s", sekcja}, {"k", klucz}})
            .toInt64();
    }

    // Declared before dm and so destroyed after it; dm keeps its address.
    OknaKonfiguracji okna;
    Tdm dm;
};

} // namespace

TEST_F(TdmKonfiguracjaTest, MissingKeyGivesItsDefaultWithoutTrailingBlanks)
{
    EXPECT_EQ(dm.konfiguracja_czytaj(q("konfiguracja"), q("show_id"), q("N  ")), q("N"));
    // For a key that is merely missing, only the trailing blanks of the default go; the leading
    // ones stay.
    EXPECT_EQ(dm.konfiguracja_czytaj(q("konfiguracja"), q("show_id"), q("  N  ")), q("  N"));
    EXPECT_TRUE(okna.komunikaty.isEmpty());
}

TEST_F(TdmKonfiguracjaTest, StoredEmptyValueReadsEmptyNotAsTheDefault)
{
    ASSERT_TRUE(dm.konfiguracja_pisz(q("biuro"), q("nazwa"), QString()));
    // An empty text in a CHAR column comes back as blanks. The row's existence, not its content,
    // must decide whether the default applies.
    EXPECT_EQ(dm.konfiguracja_czytaj(q("biuro"), q("nazwa"), q("domyślna")), QString());
}

TEST_F(TdmKonfiguracjaTest, TwoWritesLeaveOneRowWithTheSecondValue)
{
    ASSERT_TRUE(dm.konfiguracja_pisz(q("konfiguracja"), q("kopia_co_dni"), q("7")));
    ASSERT_TRUE(dm.konfiguracja_pisz(q("konfiguracja"), q("kopia_co_dni"), q("14")));
    // The second write has to update the row it finds instead of inserting another.
    EXPECT_EQ(wiersze("konfiguracja", "kopia_co_dni"), 1);
    EXPECT_EQ(dm.konfiguracja_czytaj(q("konfiguracja"), q("kopia_co_dni"), q("7")), q("14"));
}

TEST_F(TdmKonfiguracjaTest, ValueIsStoredAsGivenAndReadWithoutTrailingBlanks)
{
    ASSERT_TRUE(dm.konfiguracja_pisz(q("s"), q("k"), q("  x  ")));
    // The column is CHAR(600), so the value comes back padded with blanks. The read cannot tell
    // written trailing blanks from padding and drops them all, while the leading ones are kept.
    EXPECT_EQ(conn.queryValue("SELECT wartosc FROM konfiguracja_qx").toString().substr(0, 5), "  x  ");
    EXPECT_EQ(dm.konfiguracja_czytaj(q("s"), q("k"), QString()), q("  x"));
}

TEST_F(TdmKonfiguracjaTest, PolishTextInSectionKeyAndValue)
{
    // Section and key go to WIN1250 columns and the value to a UTF8 one, so each text has to
    // survive its own conversion, in the search as well as in the write.
    const QString sekcja = q("zażółć");
    const QString klucz = q("gęślą_jaźń");
    const QString wartosc = q("Gotówka – 5 € ŻÓŁĆ");
    ASSERT_TRUE(dm.konfiguracja_pisz(sekcja, klucz, wartosc));
    EXPECT_EQ(dm.konfiguracja_czytaj(sekcja, klucz, QString()), wartosc);
}

TEST_F(TdmKonfiguracjaTest, BooleansReadAsTheProgramReadsThem)
{
    struct Case { const char *stored; bool value; const char *why; };
    const Case cases[] = {
        {"T", true, "as tnb2s writes it"},
        {"t", true, "lower case"},
        {"N", false, "no"},
        {"Y", false, "only T means yes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        // The same key is rewritten in every round, so each value is read from one updated row.
        ASSERT_TRUE(dm.konfiguracja_pisz(q("konfiguracja"), q("edek_test"), q(c.stored)));
        EXPECT_EQ(Tdm::tns2b(dm.konfiguracja_czytaj(q("konfiguracja"), q("edek_test"), q("N"))), c.value);
    }
}

TEST_F(TdmKonfiguracjaTest, FirstOfDuplicateRowsIsReadAndUpdated)
{
    // Two workstations that stored a new key at the same moment.
    conn.execute("INSERT INTO konfiguracja_qx (id, sekcja, klucz, wartosc) VALUES (1, 'a', 'b', 'pierwszy')");
    conn.execute("INSERT INTO konfiguracja_qx (id, sekcja, klucz, wartosc) VALUES (2, 'a', 'b', 'drugi')");
    // Reading and writing must choose the same row, the one with the lower id here; otherwise a
    // written value would never be read back.
    EXPECT_EQ(dm.konfiguracja_czytaj(q("a"), q("b"), QString()), q("pierwszy"));
    ASSERT_TRUE(dm.konfiguracja_pisz(q("a"), q("b"), q("nowy")));
    EXPECT_EQ(conn.queryValue("SELECT wartosc FROM konfiguracja_qx WHERE id = 1").toTrimmed(), "nowy");
    EXPECT_EQ(conn.queryValue("SELECT wartosc FROM konfiguracja_qx WHERE id = 2").toTrimmed(), "drugi");
}

TEST_F(TdmKonfiguracjaTest, UnreachableDatabaseGivesDefaultsAndSixMessagesPerWrite)
{
    conn.close();
    // When the read itself fails, the default loses its blanks on both sides: " 80 " gives "80",
    // whereas a missing key would leave the leading one.
    EXPECT_EQ(dm.konfiguracja_czytaj(q("konfiguracja"), q("gus_port"), q(" 80 ")), q("80"));
    EXPECT_TRUE(okna.komunikaty.isEmpty()); // a failed read shows nothing
    EXPECT_FALSE(dm.konfiguracja_pisz(q("konfiguracja"), q("gus_port"), q("81")));
    // One write makes six attempts, and each failed attempt leaves one message.
    EXPECT_EQ(okna.komunikaty.size(), 6);
    EXPECT_EQ(okna.komunikaty.front(), q("the connection is not open"));
}

TEST_F(TdmKonfiguracjaTest, KeyLongerThanTwentyCharactersCannotBeStored)
{
    // One character more than the CHAR(20) column holds.
    const QString klucz = q("klucz_dluzszy_niz_20z");
    ASSERT_EQ(klucz.size(), 21);
    EXPECT_FALSE(dm.konfiguracja_pisz(q("konfiguracja"), klucz, q("x")));
    EXPECT_EQ(okna.komunikaty.size(), 6);
    EXPECT_NE(okna.komunikaty.front().indexOf(q("truncation")), -1) << okna.komunikaty.front().toStdString();
    // This read fails too, on the same overlong key, as the lost leading blank of the default
    // shows.
    EXPECT_EQ(dm.konfiguracja_czytaj(q("konfiguracja"), klucz, q(" d ")), q("d"));
    EXPECT_EQ(conn.queryValue("SELECT COUNT(*) FROM konfiguracja_qx").toInt64(), 0);
}

TEST_F(TdmKonfiguracjaTest, WriteCommitsItsOwnTransactionOnly)
{
    conn.execute("CREATE TABLE inne (id INTEGER)");
    // The setting is written while this transaction is open. After the rollback the row of inne
    // must be gone and the setting still there, so the write may neither join nor commit the
    // caller's transaction.
    conn.startTransaction();
    conn.execute("INSERT INTO inne VALUES (:x)", {{"x", 1}});
    ASSERT_TRUE(dm.konfiguracja_pisz(q("s"), q("k"), q("v")));
    conn.rollback();
    EXPECT_EQ(conn.queryValue("SELECT COUNT(*) FROM inne").toInt64(), 0);
    EXPECT_EQ(dm.konfiguracja_czytaj(q("s"), q("k"), QString()), q("v"));
}

TEST_F(TdmKonfiguracjaTest, InvoicingSettingsHaveTheirDefaults)
{
    dm.firma.id = 12;
    dm.firma.miasto = q(" Kraków ");
    dm.firma.nazwa = q(" Usługi Ćma ");
    dm.firma.kod_p = q("30-001");
    dm.firma.ulica = q("Długa");
    dm.firma.nr_d = q("5");
    dm.firma.nr_l = q("2");
    dm.firma.knaprz = q("11 2222 3333 ");
    // nazwa_operatora is a global, so it is saved and put back before the checks; later tests must
    // not see this name.
    const QString operator_ = nazwa_operatora;
    nazwa_operatora = q("Anna Nowak ");
    const rfv_konf r = dm.konfFV();
    nazwa_operatora = operator_;
    // The firm's own data and the operator, never placeholder words.
    EXPECT_EQ(r.nazwa, q("Usługi Ćma"));
    EXPECT_EQ(r.miasto, q("Kraków"));
    // Joined from kod_p, the trimmed miasto, ulica, nr_d and nr_l, the last after a slash.
    EXPECT_EQ(r.adres, q("30-001 Kraków, Długa 5/2"));
    EXPECT_EQ(r.konto, q("11 2222 3333"));
    EXPECT_EQ(r.konto1, q("11 2222 3333"));
    // Only konto and konto1 are filled from the firm's account; konto2 has no default.
    EXPECT_EQ(r.konto2, QString());
    EXPECT_EQ(r.nazwisko, q("Anna Nowak"));
    EXPECT_EQ(r.forma, q("Gotówka"));
    EXPECT_TRUE(r.wprzod);
    EXPECT_EQ(r.dni, 0);
    EXPECT_EQ(r.vat_rc_1, q("OOt"));
    EXPECT_EQ(r.vat_rc_2, q("OOu"));
    EXPECT_EQ(r.vat_rc_3, q("n/p"));
}

TEST_F(TdmKonfiguracjaTest, InvoicingSettingsOfAFirmWithoutDataStayEmpty)
{
    // Only the id is set. The address in particular must come out empty, not as the bare comma and
    // slash that join its parts.
    dm.firma.id = 12;
    const rfv_konf r = dm.konfFV();
    for (const QString &pole : {r.nazwa, r.adres, r.konto, r.konto1})
        EXPECT_TRUE(pole.isEmpty()) << pole.toStdString();
}

TEST_F(TdmKonfiguracjaTest, InvoicingSettingsRoundTripUnderTheFirmsSection)
{
    dm.firma.id = 12;
    // The values differ from the defaults checked above (wprzod true, dni 0, forma "Gotówka"), so
    // a read that fell back to a default would show.
    rfv_konf w;
    w.nazwa = q("Firma Ćma");
    w.adres = q("ul. Długa 1");
    w.konto = q("PL61109010140000071219812874");
    w.nazwisko = q("Jan Nowak");
    w.forma = q("Przelew");
    w.miasto = q("Łódź");
    w.konto1 = q("1");
    w.konto2 = q("2");
    w.konto3 = q("3");
    w.wprzod = false;
    w.dni = 14;
    w.vat_rc_1 = q("a");
    w.vat_rc_2 = q("b");
    w.vat_rc_3 = q("c");
    ASSERT_TRUE(dm.konfFV(w));
    // The firm's id is part of the section name, which keeps the settings of several firms apart
    // in one table.
    EXPECT_EQ(wiersze("FV_Firma_12", "wprzod"), 1);
    EXPECT_EQ(dm.konfiguracja_czytaj(q("FV_Firma_12"), q("wprzod"), QString()), q("N"));
    // The VAT texts go to a common section that does not depend on the firm.
    EXPECT_EQ(wiersze("FV_common", "VAT_rc_1"), 1);
    const rfv_konf r = dm.konfFV();
    EXPECT_EQ(r.nazwa, w.nazwa);
    EXPECT_EQ(r.adres, w.adres);
    EXPECT_EQ(r.konto, w.konto);
    EXPECT_EQ(r.nazwisko, w.nazwisko);
    EXPECT_EQ(r.forma, w.forma);
    EXPECT_EQ(r.miasto, w.miasto);
    EXPECT_EQ(r.konto3, w.konto3);
    EXPECT_FALSE(r.wprzod);
    EXPECT_EQ(r.dni, 14);
    EXPECT_EQ(r.vat_rc_3, w.vat_rc_3);

    dm.firma.id = 13; // another firm has its own, the common keys are shared
    dm.firma.nazwa = q("Trzynasta");
    // Nothing is stored under FV_Firma_13, so the name falls back to the data in dm.firma. konfFV
    // uses the current firm at each call.
    EXPECT_EQ(dm.konfFV().nazwa, q("Trzynasta"));
    EXPECT_EQ(dm.konfFV().vat_rc_1, q("a"));
}

TEST_F(TdmKonfiguracjaTest, InvoicingWriteStopsAtTheFirstFailure)
{
    conn.close();
    EXPECT_FALSE(dm.konfFV(rfv_konf{}));
    EXPECT_EQ(okna.komunikaty.size(), 6); // the first key's six attempts, then nothing more
}
