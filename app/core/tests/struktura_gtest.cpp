/*
 * Checks the pass that brings the tables, columns, indexes, generators and triggers of a database
 * up to their definitions. StrukturaBaza gives each test a new database and a log path. A test
 * builds an older table with sql(), runs sprawdzStrukture or a single step of TForm_bazy_ok, then
 * compares the system catalogue, the stored rows and the log with what it expects. The catalogue
 * helpers read in transactions of their own, so a change must be committed before they can see it.
 * The StrukturaDefinicje tests look at the definitions alone and need no database.
 */
#include "struktura.h"
#include "struktura_upgrade.h"

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace vimo::db;

namespace {

// The catalogue keeps names written without quotes in upper case, while the definitions mix cases,
// so names pass through here before they are compared. The cast matters because toupper is
// undefined for a negative char.
std::string wielkimi(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The search goes on one character after each hit, so overlapping hits count as well: "aa" is
// found twice in "aaa".
size_t ileRazy(const std::string &tekst, const std::string &szukany)
{
    size_t n = 0;
    for (auto p = tekst.find(szukany); p != std::string::npos; p = tekst.find(szukany, p + 1))
        ++n;
    return n;
}

// A fresh database file per test, made as the program makes a firm's
// (page size 4096, default character set WIN1250).
struct StrukturaBaza : ::testing::Test
{
    // Declared first because the connection and the log path are both made from it. Members are
    // destroyed in reverse order, so the connection goes before the database does.
    vimo::db::testing::TempDatabase baza;
    Connection db = baza.connect();
    std::string log = baza.filePath("vimo_update.log");

    // Returns an empty text when the log does not exist yet, since nothing can be read from a file
    // that failed to open.
    std::string czytajLog() const
    {
        std::ifstream f(log);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    // Opening with trunc empties the file, and the temporary stream closes it at once. What is
    // read afterwards comes from the next pass alone.
    void wyczyscLog() const { std::ofstream(log, std::ios::trunc); }

    // Each statement is committed on its own, because Firebird lets rows go into a new table only
    // once its creation is committed.
    void sql(const std::string &tekst)
    {
        Transaction t(db);
        t.execute(tekst);
        t.commit();
    }

    // The column as the catalogue has it, with the collation that applies.
    struct Stan
    {
        TableColumn kolumna;
        int collationId = 0;
        int zestawId = 0;
        std::string domyslna;
    };
    // Joins two sources under the upper-case column name: tableColumns gives type and size, the
    // query adds the collation, the character set and the default. A table that does not exist
    // gives an empty map.
    std::map<std::string, Stan> kolumny(const std::string &tabela)
    {
        Transaction t(db);
        std::map<std::string, Stan> wynik;
        for (const auto &k : tableColumns(t, tabela))
            wynik[k.name].kolumna = k;
        // A collation set on the column itself goes before the one of its underlying field, which
        // is what the COALESCE picks.
        const auto r = t.query(
            "SELECT r.RDB$FIELD_NAME, COALESCE(r.RDB$COLLATION_ID, f.RDB$COLLATION_ID),"
            " f.RDB$CHARACTER_SET_ID, r.RDB$DEFAULT_SOURCE"
            " FROM RDB$RELATION_FIELDS r JOIN RDB$FIELDS f ON r.RDB$FIELD_SOURCE = f.RDB$FIELD_NAME"
            " WHERE r.RDB$RELATION_NAME = ?",
            {Value(wielkimi(tabela))});
        for (const auto &w : r.rows) {
            // Catalogue names may come padded with spaces. Untrimmed they would make a second
            // entry in the map beside the one filled above.
            auto &s = wynik[w[0].toTrimmed()];
            s.collationId = w[1].toInt();
            s.zestawId = w[2].toInt();
            s.domyslna = w[3].toTrimmed();
        }
        return wynik;
    }

    // The server names the index of a primary key itself, starting with RDB$. Leaving those out
    // makes the result comparable with the declared indexes.
    std::set<std::string> indeksy(const std::string &tabela)
    {
        Transaction t(db);
        std::set<std::string> wynik;
        const auto r = t.query("SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE RDB$RELATION_NAME = ?"
                               " AND RDB$INDEX_NAME NOT LIKE 'RDB$%'",
                               {Value(wielkimi(tabela))});
        for (const auto &w : r.rows)
            wynik.insert(w[0].toTrimmed());
        return wynik;
    }

    std::set<std::string> tabeleUzytkownika()
    {
        Transaction t(db);
        std::set<std::string> wynik;
        // A NULL system flag is read as 0, so such a table counts as a user's.
        const auto r = t.query("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS"
                               " WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
        for (const auto &w : r.rows)
            wynik.insert(w[0].toTrimmed());
        return wynik;
    }

    // Mismatches between a table in the database and its definition, one a line.
    std::string rozbieznosci(const TabelaDef &def)
    {
        // Mismatches are collected and not reported one by one, so a test that expects an empty
        // text prints all of them at once when it fails.
        std::ostringstream out;
        auto jest = kolumny(def.nazwa);
        const auto id = jest.find("ID");
        if (id == jest.end() || id->second.kolumna.fieldType != 16 || id->second.kolumna.nullable)
            out << def.nazwa << ".ID not BIGINT NOT NULL\n";
        for (const rectyp &p : def.pola) {
            const auto it = jest.find(wielkimi(p.nazwa));
            if (it == jest.end()) {
                out << def.nazwa << "." << p.nazwa << " missing\n";
                // The checks below need the column's catalogue entry, so a missing column is noted
                // and skipped.
                continue;
            }
            const auto &k = it->second.kolumna;
            const std::string typ = p.typ;
            // The meaning of decszer depends on the type: the character set for text and BLOB, the
            // scale for DECIMAL and NUMERIC, and for the remaining types except DATE a mark that
            // szer holds a default. A null here means no set is named, and text is then expected
            // in WIN1250.
            const ZestawZnakow *zz = zestawZnakow(p.decszer);
            auto zle = [&](const std::string &co) { out << def.nazwa << "." << p.nazwa << ": " << co << "\n"; };
            if (typ == "CHAR" || typ == "VARCHAR") {
                if (k.fieldType != (typ == "CHAR" ? 14 : 37)) zle("type");
                // The length is counted in characters, not bytes: a UTF8 column of 40 characters
                // takes 160 bytes.
                if (k.charLength != p.szer) zle("length " + std::to_string(k.charLength));
                const std::string zestaw = zz ? zz->nazwa : "WIN1250";
                if (k.charSet != zestaw) zle("character set " + k.charSet);
                if (zz && it->second.collationId != zz->collationId) zle("collation");
            } else if (typ == "DECIMAL" || typ == "NUMERIC") {
                if (k.precision != p.szer || k.scale != p.decszer) zle("size");
                // DECIMAL and NUMERIC are told apart by the sub-type, 2 or 1; the storage type is
                // not compared.
                if (k.subType != (typ == "DECIMAL" ? 2 : 1)) zle("sub-type");
            } else if (typ == "BLOB") {
                // For a BLOB szer holds the sub-type, not a length.
                if (k.fieldType != 261 || k.subType != p.szer) zle("blob");
                if (zz && k.charSet != zz->nazwa) zle("blob character set " + k.charSet);
            } else {
                // at() throws for a type that is not listed. EveryDefinitionIsWellFormed keeps the
                // definitions to the types handled here and in the branches above, so a new type
                // has to be added in both places.
                static const std::map<std::string, int> typy = {
                    {"INTEGER", 8}, {"SMALLINT", 7}, {"BIGINT", 16}, {"DATE", 12},
                    {"TIMESTAMP", 35}, {"FLOAT", 10}, {"DOUBLE PRECISION", 27}};
                if (k.fieldType != typy.at(typ)) zle("type " + std::to_string(k.fieldType));
                const bool zDomyslna = p.decszer > 0 && typ != "DATE";
                // For a SMALLINT with szer 7 and the default mark the catalogue must hold "DEFAULT
                // 7"; without the mark it must hold no default.
                const std::string oczekiwana = zDomyslna ? "DEFAULT " + std::to_string(p.szer) : "";
                if (it->second.domyslna != oczekiwana) zle("default '" + it->second.domyslna + "'");
            }
            if (!k.nullable) zle("NOT NULL");
        }
        // The one extra column is ID, which the definitions leave out. This also finds columns
        // that the definition does not know.
        if (jest.size() != def.pola.size() + 1)
            out << def.nazwa << ": " << jest.size() << " columns\n";
        std::set<std::string> zadeklarowane;
        for (const recidx &i : def.indeksy)
            zadeklarowane.insert(wielkimi(i.nazwa));
        // Only the names are compared; the columns an index covers are not looked at here.
        if (indeksy(def.nazwa) != zadeklarowane)
            out << def.nazwa << ": indexes differ\n";
        return out.str();
    }

    // Key, generator and trigger: an insert without a key gets the next value.
    void sprawdzKlucz(const std::string &tabela)
    {
        // The name goes into the catalogue query as given, so it must be in upper case. The
        // expected keys 1 and 2 hold only while the generator is unused, so call this before other
        // inserts into the table.
        SCOPED_TRACE(tabela);
        Transaction t(db);
        EXPECT_TRUE(generatorExists(t, nazwaGeneratora(tabela)));
        EXPECT_TRUE(triggerExists(t, nazwaTriggera(tabela)));
        const auto pk = t.queryValue(
            "SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS c JOIN RDB$INDEX_SEGMENTS s"
            " ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME WHERE c.RDB$RELATION_NAME = ?"
            " AND c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' AND s.RDB$FIELD_NAME = 'ID'",
            {Value(tabela)});
        EXPECT_EQ(pk.toInt(), 1);
        // The trigger treats -1 like NULL, as a request for a key, so these rows get 1 and 2.
        t.execute("INSERT INTO " + tabela + " (ID) VALUES (-1)");
        t.execute("INSERT INTO " + tabela + " (ID) VALUES (NULL)");
        const auto ids = t.query("SELECT ID FROM " + tabela + " ORDER BY ID");
        ASSERT_EQ(ids.size(), 2u);
        EXPECT_EQ(ids.rows[0][0].toInt64(), 1);
        EXPECT_EQ(ids.rows[1][0].toInt64(), 2);
        // The rows go, but a Firebird generator is not part of the transaction and stays advanced.
        // A second call for the same table would find 3 and 4.
        t.rollback();
    }
};

TEST(StrukturaDefinicje, ColumnCountsOfTheLargeTables)
{
    // The counts leave out ID. A column added to or taken from one of these tables must be
    // followed by a change here.
    const struct { const char *tabela; size_t kolumn; } przypadki[] = {
        {"FIRMA", 30}, {"KPR", 32}, {"REJ", 101}, {"VAT7", 176}, {"PIT5", 70},
        {"rycz", 34}, // looked up in lower case as SQL writes it
    };
    for (const auto &c : przypadki) {
        SCOPED_TRACE(c.tabela);
        const TabelaDef *t = tabelaBazyFirmy(c.tabela);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->pola.size(), c.kolumn);
    }
    // Each lookup knows only its own database: a table of the other one gives null, not a
    // definition.
    EXPECT_EQ(tabelaBazyFirmy("FIRMY_QX"), nullptr);
    EXPECT_EQ(tabelaBazyGlownej("KPR"), nullptr);
}

TEST(StrukturaDefinicje, TablesOfEachDatabaseInCheckOrder)
{
    auto nazwy = [](std::span<const TabelaDef> tabele) {
        std::vector<std::string> wynik;
        for (const auto &t : tabele)
            wynik.push_back(t.nazwa);
        return wynik;
    };
    // The lists are compared in order, so a new table has to be entered here at the same place as
    // in the definitions.
    EXPECT_EQ(nazwy(tabeleBazyGlownej()),
              (std::vector<std::string>{"FIRMY_QX", "GRIDFILTERS", "KOMPUTERY_QX", "KONFIGURACJA_QX",
                                        "LOGINY_QX", "OPISY", "SKALA_PIT", "SKALA_RYCZ", "SKALA_VAT",
                                        "SKALA_ZDR", "SKALA_ZDR_RYCZ", "URZ_SK"}));
    EXPECT_EQ(nazwy(tabeleBazyFirmy()),
              (std::vector<std::string>{"FIRMA", "JPK", "KONTRAHENCI", "KPR", "KSIEGI", "KSIEGI_NB",
                                        "REJ", "RYCZ", "STAWKI_RYCZ_AKT", "PIT5", "PIT_RYCZ",
                                        "SR_TRW", "SR_TRW_KSIEG", "VAT_27_L", "VAT_27_T", "VAT_UE_L", "VAT_UE_T",
                                        "VAT7", "VAT_ZD", "WSPOLNICY", "WSP_PIT", "WYPOSAZ",
                                        "FV_TRESC", "FV_ZAWARTOSC", "FV_LISTA", "ZDROW", "ZDROW2", "UPO"}));
}

TEST(StrukturaDefinicje, EveryDefinitionIsWellFormed)
{
    static const std::set<std::string> typy = {"CHAR", "VARCHAR", "DECIMAL", "NUMERIC", "INTEGER",
                                               "SMALLINT", "BIGINT", "BLOB", "DATE", "TIMESTAMP",
                                               "FLOAT", "DOUBLE PRECISION"};
    for (auto tabele : {tabeleBazyGlownej(), tabeleBazyFirmy()}) {
        for (const TabelaDef &t : tabele) {
            SCOPED_TRACE(t.nazwa);
            std::set<std::string> nazwy;
            for (const rectyp &p : t.pola) {
                SCOPED_TRACE(p.nazwa);
                EXPECT_TRUE(typy.count(p.typ));
                // Names are compared in upper case because the database would take two spellings
                // of one name as the same column.
                EXPECT_TRUE(nazwy.insert(wielkimi(p.nazwa)).second) << "twice";
                // The key column is made together with the table, as dodaj_tabele does with the
                // name it is given, so a definition must not list it again.
                EXPECT_NE(wielkimi(p.nazwa), "ID");
                // Only DECIMAL and SMALLINT may carry a number of their own in decszer. For the
                // other types it must be 0 or a known character set.
                EXPECT_TRUE(p.decszer == 0 || std::string(p.typ) == "DECIMAL"
                            || std::string(p.typ) == "SMALLINT" || zestawZnakow(p.decszer));
            }
            // An index names only columns of its own table.
            for (const recidx &i : t.indeksy) {
                std::stringstream klucz(i.klucz);
                // Splits the key at commas and drops the leading blanks: "nr, dzien, id" gives nr,
                // dzien and id. The name id is allowed separately because it is not among the
                // listed columns.
                for (std::string k; std::getline(klucz, k, ',');) {
                    k.erase(0, k.find_first_not_of(' '));
                    EXPECT_TRUE(k == "id" || nazwy.count(wielkimi(k))) << i.nazwa << ": " << k;
                }
            }
        }
    }
}

TEST_F(StrukturaBaza, NewMainDatabaseGetsTheTwelveTables)
{
    {
        // The program runs the check on a connection of its own without a
        // character set.
        Connection upgrade = baza.connect("NONE");
        // The inner block ends this connection before the fixture's own connection inspects what
        // the pass has made.
        ASSERT_TRUE(sprawdzStrukture(upgrade, tabeleBazyGlownej(), log));
    }

    std::set<std::string> oczekiwane;
    for (const auto &t : tabeleBazyGlownej())
        oczekiwane.insert(t.nazwa);
    // Comparing whole sets also shows a table that should not be there, not just a missing one.
    EXPECT_EQ(tabeleUzytkownika(), oczekiwane);
    for (const auto &t : tabeleBazyGlownej()) {
        EXPECT_EQ(rozbieznosci(t), "");
        sprawdzKlucz(t.nazwa);
    }
    const std::string tekst = czytajLog();
    EXPECT_EQ(ileRazy(tekst, "Zmiany wykonano :)"), 12u);
    EXPECT_EQ(ileRazy(tekst, "================= KONIEC ========================================="
                             "\n\n\n"), 13u); // twelve column checks and one index rebuild
    // The log is compared to the letter: columns stand in the order of the definition, with the
    // character set and collation spelled out for text.
    EXPECT_NE(tekst.find("[GRIDFILTERS]\nFILTERNAME ADD VARCHAR(40) CHARSET UTF8 COLLATE UNICODE_CI\n"
                         "USERID ADD BIGINT\n"),
              std::string::npos);
    EXPECT_NE(tekst.find("[GRIDFILTERS / 1 INDEXY]\nINDEX CREATED: Index_gridfilters_name \nOK\n"),
              std::string::npos);
}

TEST_F(StrukturaBaza, NewFirmDatabaseMatchesEveryDefinitionAndASecondPassChangesNothing)
{
    ASSERT_TRUE(sprawdzStrukture(db, tabeleBazyFirmy(), log));
    for (const auto &t : tabeleBazyFirmy())
        EXPECT_EQ(rozbieznosci(t), "");
    // Called before the test adds a row of its own to REJ, since the check expects an unused
    // generator and an empty table.
    sprawdzKlucz("REJ");
    sprawdzKlucz("ZDROW2");
    {
        // The JPK markers default to 0 for rows that do not name them.
        Transaction t(db);
        t.execute("INSERT INTO rej (ID, typ_rej) VALUES (-1, 'S')");
        const auto r = t.query("SELECT gtu_01, kor, lp_rej FROM rej");
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r.rows[0][0].toInt(), 0);
        EXPECT_EQ(r.rows[0][1].toInt(), 0);
        EXPECT_TRUE(r.rows[0][2].isNull());
        // The row is committed so that the second pass runs over a table with data and finds no
        // transaction still open on it.
        t.commit();
    }

    // Without this the lines of the first pass, which adds all the columns, would be counted with
    // those of the second.
    wyczyscLog();
    ASSERT_TRUE(sprawdzStrukture(db, tabeleBazyFirmy(), log));
    const std::string tekst = czytajLog();
    EXPECT_EQ(ileRazy(tekst, "Brak zmian - ntd :|"), tabeleBazyFirmy().size());
    EXPECT_EQ(ileRazy(tekst, " ADD "), 0u);
    EXPECT_EQ(ileRazy(tekst, " TYPE "), 0u);
    // Declared indexes are rebuilt on every pass.
    EXPECT_NE(tekst.find("INDEX DROPPED: INDEX_DATA_KPR \n"), std::string::npos);
    // The dropped index appears under its catalogue name in upper case, the created one as its
    // definition spells it.
    EXPECT_NE(tekst.find("INDEX CREATED: Index_data_kpr \n"), std::string::npos);
    for (const auto &t : tabeleBazyFirmy())
        EXPECT_EQ(rozbieznosci(t), "");
    Transaction t(db);
    // The row written between the two passes is still there and has not been doubled.
    EXPECT_EQ(t.queryValue("SELECT COUNT(*) FROM rej").toInt(), 1);
}

// A firm database whose table of sent files and receipts predates the
// notes of refused rows: the pass adds the note's columns and keeps every
// receipt as it was.
TEST_F(StrukturaBaza, ReceiptsTableOfAnOlderFirmGetsTheNoteColumns)
{
    // The table lacks kod and powod. The other tables of the firm do not exist at all, so the same
    // pass makes them as well.
    sql("CREATE TABLE UPO (ID BIGINT NOT NULL PRIMARY KEY, tabela VARCHAR(10), id_wiersza INTEGER,"
        " edek_ref VARCHAR(80), kiedy TIMESTAMP, dokument BLOB SUB_TYPE 0, tekst BLOB SUB_TYPE 0)");
    sql("INSERT INTO upo (ID, tabela, id_wiersza, edek_ref, tekst) VALUES (1, 'jpk', 7, 'REF-1', '<Potwierdzenie/>')");
    ASSERT_TRUE(sprawdzStrukture(db, tabeleBazyFirmy(), log));
    EXPECT_EQ(rozbieznosci(*tabelaBazyFirmy("UPO")), "");
    Transaction t(db);
    const auto r = t.query("SELECT edek_ref, tekst, kod, powod FROM upo WHERE id_wiersza = 7");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.rows[0][0].toTrimmed(), "REF-1");
    EXPECT_EQ(r.rows[0][1].toString(), "<Potwierdzenie/>");
    // The new columns have no default, so a row from before holds NULL in them and not an empty
    // text.
    EXPECT_TRUE(r.rows[0][2].isNull());
    EXPECT_TRUE(r.rows[0][3].isNull());
}

// A firm database whose health contribution rows predate the source of
// their social insurance: the pass adds the column to both tables and
// keeps every row as it was, the source empty.
TEST_F(StrukturaBaza, HealthRowsOfAnOlderFirmGetTheInsurancesSource)
{
    sql("CREATE TABLE ZDROW (ID BIGINT NOT NULL PRIMARY KEY, id_wsp INTEGER, rok INTEGER, mc INTEGER,"
        " verpita INTEGER, typ INTEGER, opis VARCHAR(60), kto CHAR(5), kiedy TIMESTAMP, prz_k DECIMAL(12,2),"
        " kosz_k DECIMAL(12,2), remanent DECIMAL(12,2), ubezp_spol DECIMAL(12,2), zdrowotne DECIMAL(12,2))");
    sql("CREATE TABLE ZDROW2 (ID BIGINT NOT NULL PRIMARY KEY, id_wsp INTEGER, rok INTEGER, mc INTEGER,"
        " verpita INTEGER, typ INTEGER, opis VARCHAR(60), kto CHAR(5), kiedy TIMESTAMP, prz_k1 DECIMAL(12,2),"
        " kosz_k1 DECIMAL(12,2), ubezp_spol1 DECIMAL(12,2), inny_przychod1 DECIMAL(12,2),"
        " inny_koszt1 DECIMAL(12,2), prz_k2 DECIMAL(12,2), kosz_k2 DECIMAL(12,2), ubezp_spol2 DECIMAL(12,2),"
        " inny_przychod2 DECIMAL(12,2), inny_koszt2 DECIMAL(12,2), podstawa DECIMAL(12,2),"
        " zdrowotne DECIMAL(12,2))");
    // The amounts differ between the two tables, so each value read back below is known to come
    // from its own table.
    sql("INSERT INTO zdrow (ID, id_wsp, rok, mc, ubezp_spol, zdrowotne) VALUES (1, 7, 2024, 3, 4200, 419.46)");
    sql("INSERT INTO zdrow2 (ID, id_wsp, rok, mc, ubezp_spol1, zdrowotne) VALUES (1, 7, 2024, 5, 5600, 774)");
    ASSERT_TRUE(sprawdzStrukture(db, tabeleBazyFirmy(), log));
    for (const char *tabela : {"ZDROW", "ZDROW2"}) {
        SCOPED_TRACE(tabela);
        EXPECT_EQ(rozbieznosci(*tabelaBazyFirmy(tabela)), "");
        Transaction t(db);
        const auto r = t.query(std::string("SELECT zdrowotne, zus_zrodlo FROM ") + tabela + " WHERE id = 1");
        ASSERT_EQ(r.size(), 1u);
        // The text keeps the scale of the column: the 774 that went in comes back as 774.00.
        EXPECT_EQ(r.rows[0][0].toScaledInt().toString(), std::string(tabela) == "ZDROW" ? "419.46" : "774.00");
        EXPECT_TRUE(r.rows[0][1].isNull());
    }
}

// A firm database of before the exact quantities: the invoice lines kept
// their quantity as FLOAT. The pass gives the column its declared DECIMAL
// under its name and in its place, with every quantity as the program read
// it before (the nearest hundredth of the stored float), and the next pass
// finds nothing to do.
TEST_F(StrukturaBaza, FloatQuantitiesOfAnOlderFirmBecomeExactDecimalsKeepingTheirValues)
{
    for (const char *tabela : {"FV_TRESC", "FV_ZAWARTOSC"}) {
        // Only FV_ZAWARTOSC links its lines to an invoice; the rest of the two tables is the same.
        const std::string idFv = std::string(tabela) == "FV_ZAWARTOSC" ? "id_fv INTEGER, " : "";
        sql(std::string("CREATE TABLE ") + tabela + " (ID BIGINT NOT NULL PRIMARY KEY, " + idFv
            + "nazwa VARCHAR(35) CHARACTER SET UTF8 COLLATE UNICODE_CI,"
              " symbol VARCHAR(10) CHARACTER SET UTF8 COLLATE UNICODE_CI,"
              " pkwiu VARCHAR(15) CHARACTER SET UTF8 COLLATE UNICODE_CI,"
              " jm VARCHAR(5) CHARACTER SET UTF8 COLLATE UNICODE_CI, cn DECIMAL(10,2), cb DECIMAL(10,2),"
              " ilosc FLOAT, stvatn INTEGER, stvatc VARCHAR(5) CHARACTER SET UTF8 COLLATE UNICODE_CI)");
    }
    // Values a float cannot hold exactly stand beside those it can. For 999999.99 the nearest
    // float is 1000000, so that is the quantity to be kept. The float for 2.675 lies just below it
    // and gives 2.67, while 0.125 is exact and goes up to 0.13.
    const double ilosci[] = {300000.55, 999999.99, 12.5, 0.01, 3, 2.675, 0.125, 83000.07, -1.5};
    {
        Transaction t(db);
        // One counter serves both tables, so FV_TRESC gets the odd ids and FV_ZAWARTOSC the even
        // ones. Within each table the order by ID is still the order of the array.
        int64_t id = 0;
        for (double il : ilosci)
            for (const char *tabela : {"FV_TRESC", "FV_ZAWARTOSC"})
                t.execute(std::string("INSERT INTO ") + tabela + " (ID, nazwa, ilosc) VALUES (?, 'x', ?)",
                          {Value(++id), Value(double(static_cast<float>(il)))});
        // A line without a quantity must stay NULL and not turn into 0. Its id of 100 sorts it
        // last, so the rows before it still match the array by index.
        t.execute("INSERT INTO FV_ZAWARTOSC (ID, nazwa) VALUES (100, 'bez ilości')");
        t.commit();
    }
    ASSERT_TRUE(sprawdzStrukture(db, tabeleBazyFirmy(), log)) << czytajLog();
    for (const auto &t : tabeleBazyFirmy())
        EXPECT_EQ(rozbieznosci(t), "");
    Transaction t(db);
    for (const char *tabela : {"FV_TRESC", "FV_ZAWARTOSC"}) {
        SCOPED_TRACE(tabela);
        const auto r = t.query(std::string("SELECT ilosc FROM ") + tabela + " ORDER BY ID");
        ASSERT_GE(r.size(), std::size(ilosci));
        for (size_t i = 0; i < std::size(ilosci); ++i) {
            // What the program showed of the float: its hundredths, a half away from zero.
            const long long setne = std::llround(double(static_cast<float>(ilosci[i])) * 100.0);
            // The raw scaled integer is compared, so no rounding in the test can hide a difference
            // of one hundredth.
            EXPECT_EQ(r.rows[i][0].toScaledInt().value, setne) << ilosci[i];
            EXPECT_EQ(r.rows[i][0].toScaledInt().scale, 2);
        }
        // The column stays where it was, between the prices and the rate.
        const auto pozycje = t.query("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS"
                                     " WHERE RDB$RELATION_NAME = ? ORDER BY RDB$FIELD_POSITION",
                                     {Value(std::string(tabela))});
        std::string kolejnosc;
        for (const auto &w : pozycje.rows)
            kolejnosc += w[0].toTrimmed() + " ";
        // The names are joined with spaces in the order of their positions, so finding this piece
        // shows that the three columns are neighbours.
        EXPECT_NE(kolejnosc.find("CB ILOSC STVATN "), std::string::npos) << kolejnosc;
    }
    EXPECT_TRUE(t.queryValue("SELECT ilosc FROM FV_ZAWARTOSC WHERE ID = 100").isNull());
    // Ends the reading before the next pass works on the same tables.
    t.commit();
    // Floats of this size are 0.03125 apart and the nearest is 300000.5625; a hundred times that
    // is 30000056.25, which rounds to 30000056.
    EXPECT_EQ(std::llround(double(static_cast<float>(300000.55)) * 100.0), 30000056)
        << "the float could not hold the typed 300000.55: that is what the exact column mends for new lines";

    wyczyscLog();
    ASSERT_TRUE(sprawdzStrukture(db, tabeleBazyFirmy(), log));
    EXPECT_EQ(ileRazy(czytajLog(), " TYPE "), 0u);
}

// Definitions of a test table the cases below bring an older table up to.
const rectyp TEST_pola[] = {
    {"szerszy", "VARCHAR", 40, ZZ_DOMYSLNY},
    {"wezszy", "VARCHAR", 20, ZZ_DOMYSLNY},
    {"znak", "CHAR", 5, ZZ_DOMYSLNY},
    {"kwota", "DECIMAL", 13, 2},
    {"kwota_wezsza", "DECIMAL", 12, 1},
    {"licznik", "INTEGER", 0, 0},
    {"nowy_int", "INTEGER", 0, Z_DOMYSLNA},
    {"nowy_small", "SMALLINT", 7, Z_DOMYSLNA},
    {"nowy_tekst", "VARCHAR", 10, ZZ_UTF8},
    {"notatka", "BLOB", 1, ZZ_UTF8},
};

TEST_F(StrukturaBaza, OlderTableIsWidenedNeverNarrowedAndGetsMissingColumns)
{
    // Each column stands for one case: shorter, longer, or with fewer digits than declared, a
    // scale that would shrink, and a smaller integer type. The last four columns of the definition
    // are missing.
    sql("CREATE TABLE TEST (ID BIGINT NOT NULL PRIMARY KEY, szerszy VARCHAR(30), wezszy VARCHAR(30),"
        " znak CHAR(3), kwota DECIMAL(12,2), kwota_wezsza DECIMAL(12,2), licznik SMALLINT)");
    sql("INSERT INTO TEST (ID, szerszy, wezszy, znak, kwota, kwota_wezsza, licznik)"
        " VALUES (1, 'abc', 'def', 'x', 1234567890.12, 12.34, 7)");

    {
        Transaction t(db);
        // The result is 1 when something was changed, 0 when the table was up to date and -2 when
        // there is no such table. The name may be given in lower case.
        EXPECT_EQ(TForm_bazy_ok(t, log).sprawdz_pola("test", TEST_pola), 1);
        t.commit();
    }
    auto k = kolumny("TEST");
    EXPECT_EQ(k["SZERSZY"].kolumna.charLength, 40);
    // The definition asks for 20 characters, the column has 30 and keeps them.
    EXPECT_EQ(k["WEZSZY"].kolumna.charLength, 30);
    EXPECT_EQ(k["ZNAK"].kolumna.charLength, 5);
    EXPECT_EQ(k["KWOTA"].kolumna.precision, 13);
    // A smaller scale would cut the stored cents: left as it is.
    EXPECT_EQ(k["KWOTA_WEZSZA"].kolumna.scale, 2);
    EXPECT_EQ(k["LICZNIK"].kolumna.fieldType, 7); // integer types are never changed
    EXPECT_EQ(k["NOWY_INT"].domyslna, "DEFAULT 0");
    EXPECT_EQ(k["NOWY_SMALL"].domyslna, "DEFAULT 7");
    EXPECT_EQ(k["NOWY_TEKST"].kolumna.charSet, "UTF8");
    EXPECT_EQ(k["NOWY_TEKST"].collationId, 3);
    EXPECT_EQ(k["NOTATKA"].kolumna.subType, 1);
    EXPECT_EQ(k["NOTATKA"].kolumna.charSet, "UTF8");

    const std::string tekst = czytajLog();
    // The text is searched for as one unbroken block in the order of the definition. It therefore
    // also shows that WEZSZY and LICZNIK, which stay as they are, get no line.
    EXPECT_NE(tekst.find("[TEST]\n"
                         "SZERSZY TYPE VARCHAR(40)\n"
                         "ZNAK TYPE CHAR(5)\n"
                         "KWOTA TYPE DECIMAL(13.2)\n"
                         "KWOTA_WEZSZA TYPE DECIMAL(12.1) pominieto - kolumna (12.2) stracilaby cyfry\n"
                         "NOWY_INT ADD INTEGER DEFAULT 0\n"
                         "NOWY_SMALL ADD SMALLINT DEFAULT 7\n"
                         "NOWY_TEKST ADD VARCHAR(10) CHARSET UTF8 COLLATE UNICODE_CI\n"
                         "NOTATKA ADD BLOB SUB_TYPE 1 CHARSET UTF8\n"
                         + std::string(66, '-') + "\nZmiany wykonano :)\n"
                         "================= KONIEC =========================================\n\n\n"),
              std::string::npos)
        << tekst;
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the log begins with the date line.
    EXPECT_EQ(tekst.rfind("================= Data:", 0), 0u);

    Transaction t(db);
    const auto r = t.query("SELECT szerszy, wezszy, kwota, kwota_wezsza, nowy_int FROM test");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.rows[0][0].toString(), "abc");
    EXPECT_EQ(r.rows[0][2].toScaledInt().toString(), "1234567890.12");
    EXPECT_EQ(r.rows[0][3].toScaledInt().toString(), "12.34");
    // The defaults are tried on a new row as well, since an entry in the catalogue alone does not
    // show that the server applies them.
    t.execute("INSERT INTO test (ID) VALUES (2)");
    EXPECT_EQ(t.queryValue("SELECT nowy_int FROM test WHERE ID = 2").toInt(), 0);
    EXPECT_EQ(t.queryValue("SELECT nowy_small FROM test WHERE ID = 2").toInt(), 7);
}

TEST_F(StrukturaBaza, UpToDateTableLogsNoChange)
{
    sql("CREATE TABLE TEST (ID BIGINT NOT NULL PRIMARY KEY, szerszy VARCHAR(50), znak CHAR(5))");
    // A column of 50 characters satisfies a definition of 40. The other one takes the default set
    // of the database, WIN1250, and so agrees with a definition that names that set.
    const rectyp pola[] = {
        {"szerszy", "VARCHAR", 40, ZZ_DOMYSLNY},
        {"znak", "CHAR", 5, ZZ_WIN1250},
    };
    Transaction t(db);
    EXPECT_EQ(TForm_bazy_ok(t, log).sprawdz_pola("TEST", pola), 0);
    EXPECT_NE(czytajLog().find("[TEST]\n" + std::string(66, '-') + "\nBrak zmian - ntd :|\n"),
              std::string::npos);
}

TEST_F(StrukturaBaza, MissingTableIsFatalForTheColumnCheck)
{
    Transaction t(db);
    // This step does not create tables. Within the full pass they have been made before their
    // columns are checked.
    EXPECT_EQ(TForm_bazy_ok(t, log).sprawdz_pola("NIEMA", TEST_pola), -2);
    EXPECT_NE(czytajLog().find("[NIEMA]\n" + std::string(66, '-') + "\nBlad fatalny :(\n"),
              std::string::npos);
}

TEST_F(StrukturaBaza, RefusedChangeFailsThePassAndKeepsNothing)
{
    // An INTEGER column declared as text of one character: the server
    // refuses the change, so the missing column added before it goes too.
    sql("CREATE TABLE TEST (ID BIGINT NOT NULL PRIMARY KEY, kod DECIMAL(18,4))");
    // The stored number has 18 digits and cannot fit into text of two characters.
    sql("INSERT INTO TEST (ID, kod) VALUES (1, 12345678901234.5678)");
    static const rectyp pola[] = {
        {"dodana", "INTEGER", 0, 0},
        {"kod", "CHAR", 2, ZZ_DOMYSLNY},
    };
    static const TabelaDef tabele[] = {{"TEST", pola, {}}};
    EXPECT_FALSE(sprawdzStrukture(db, tabele, log));
    // The column dodana stands first in the definition and is handled before the failure at kod,
    // so its absence shows that the whole pass was undone.
    EXPECT_EQ(kolumny("TEST").count("DODANA"), 0u);
    const std::string tekst = czytajLog();
    EXPECT_NE(tekst.find("(TEST/KOD) \n[[ "), std::string::npos) << tekst;
    EXPECT_NE(tekst.find("Wystapily bledy :/"), std::string::npos);
}

// Text where the definition holds a number or a date cannot be mended by
// widening: the pass fails, names the columns and keeps nothing.
TEST_F(StrukturaBaza, ColumnsOfAnotherKindFailThePassAndAreNamed)
{
    sql("CREATE TABLE TEST (ID BIGINT NOT NULL PRIMARY KEY, lp VARCHAR(10), data VARCHAR(10), kwota INTEGER, "
        "kiedy DATE, nazwa INTEGER)");
    static const rectyp pola[] = {
        {"dodana", "INTEGER", 0, 0},
        {"lp", "INTEGER", 0, 0},
        {"data", "DATE", 0, 0},
        {"kwota", "DECIMAL", 15, 2},
        {"kiedy", "TIMESTAMP", 0, 0},
        {"nazwa", "VARCHAR", 20, 0},
    };
    static const TabelaDef tabele[] = {{"TEST", pola, {}}};
    std::vector<std::string> niezgodne;
    // The last argument collects the columns whose kind does not fit, with the type found and the
    // type expected.
    EXPECT_FALSE(sprawdzStrukture(db, tabele, log, &niezgodne));
    // Both text columns are named, so the check goes on after the first one. An INTEGER declared
    // as DECIMAL or VARCHAR and a DATE declared as TIMESTAMP are not counted as another kind.
    EXPECT_EQ(niezgodne, (std::vector<std::string>{"TEST.LP (VARCHAR, a powinno być INTEGER)",
                                                   "TEST.DATA (VARCHAR, a powinno być DATE)"}));
    EXPECT_EQ(kolumny("TEST").count("DODANA"), 0u);
    const std::string tekst = czytajLog();
    EXPECT_NE(tekst.find("(TEST/LP) typ VARCHAR niezgodny z INTEGER"), std::string::npos) << tekst;
    EXPECT_NE(tekst.find("Wystapily bledy :/"), std::string::npos);
}

TEST_F(StrukturaBaza, CharacterSetChangeConvertsTheText)
{
    const std::string polski = "Zażółć gęślą jaźń";
    sql("CREATE TABLE TEST (ID BIGINT NOT NULL PRIMARY KEY,"
        " nazwa VARCHAR(30) CHARACTER SET WIN1250 COLLATE WIN1250,"
        " kod CHAR(20) CHARACTER SET WIN1250, flaga CHAR(1) CHARACTER SET UTF8,"
        " inny VARCHAR(10))");
    // The index lies on a column that is moved to another character set and must be there again
    // afterwards under its own name.
    sql("CREATE INDEX IX_TEST_NAZWA ON TEST(nazwa)");
    {
        Transaction t(db);
        t.execute("INSERT INTO TEST (ID, nazwa, kod, flaga) VALUES (1, ?, ?, 'T')",
                  {Value(polski), Value("ĄĘŁŃÓŚŹŻ")});
        t.commit();
    }
    // The positions are noted before the change, so that a column which ended up at the end of the
    // table would be noticed.
    std::map<std::string, int> pozycje;
    for (const auto &[nazwa, stan] : kolumny("TEST"))
        pozycje[nazwa] = stan.kolumna.position;
    static const rectyp pola[] = {
        {"inny", "VARCHAR", 10, ZZ_DOMYSLNY},
        {"nazwa", "VARCHAR", 40, ZZ_UTF8},  // widened and moved
        {"kod", "CHAR", 10, ZZ_UTF8},       // declared shorter: moved, never cut
        {"flaga", "CHAR", 1, ZZ_WIN1250},
    };
    {
        Transaction t(db);
        EXPECT_EQ(TForm_bazy_ok(t, log).sprawdz_pola("TEST", pola), 1);
        t.commit();
    }

    auto k = kolumny("TEST");
    EXPECT_EQ(k["NAZWA"].kolumna.charSet, "UTF8");
    EXPECT_EQ(k["NAZWA"].collationId, 3);
    EXPECT_EQ(k["NAZWA"].kolumna.charLength, 40);
    // UTF8 reserves four bytes for each character: 40 times 4 is 160.
    EXPECT_EQ(k["NAZWA"].kolumna.length, 160);
    EXPECT_EQ(k["KOD"].kolumna.charSet, "UTF8");
    // The definition asks for 10 characters, but the column keeps its 20: only the character set
    // changes, and no text is cut.
    EXPECT_EQ(k["KOD"].kolumna.charLength, 20);
    EXPECT_EQ(k["FLAGA"].kolumna.charSet, "WIN1250");
    EXPECT_EQ(k["FLAGA"].collationId, 0);
    EXPECT_EQ(indeksy("TEST"), (std::set<std::string>{"IX_TEST_NAZWA"}));
    for (const auto &[nazwa, pozycja] : pozycje)
        EXPECT_EQ(k[nazwa].kolumna.position, pozycja) << nazwa << " moved";

    Transaction t(db);
    const auto r = t.query("SELECT nazwa, kod, flaga FROM TEST");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.rows[0][0].toString(), polski);
    EXPECT_EQ(r.rows[0][1].toTrimmed(), "ĄĘŁŃÓŚŹŻ");
    EXPECT_EQ(r.rows[0][2].toString(), "T");
    // UNICODE_CI compares without regard to case, Polish letters included.
    EXPECT_EQ(t.queryValue("SELECT COUNT(*) FROM TEST WHERE nazwa = ?", {Value("ZAŻÓŁĆ GĘŚLĄ JAŹŃ")})
                  .toInt(),
              1);

    const std::string tekst = czytajLog();
    // KOD has no TYPE line because its length stays, and INNY has no line at all because it
    // already agrees with the database's default set.
    EXPECT_NE(tekst.find("NAZWA TYPE VARCHAR(40)\nNAZWA CHARSET UTF8\nNAZWA COLLATE UNICODE_CI\n"
                         "KOD CHARSET UTF8\nKOD COLLATE UNICODE_CI\n"
                         "FLAGA CHARSET WIN1250\nFLAGA COLLATE WIN1250\n"),
              std::string::npos)
        << tekst;
}

TEST_F(StrukturaBaza, TextWithNoFormInTheNewCharacterSetStopsTheChange)
{
    sql("CREATE TABLE TEST (ID BIGINT NOT NULL PRIMARY KEY, nazwa VARCHAR(30) CHARACTER SET UTF8)");
    {
        Transaction t(db);
        // WIN1250 has no Cyrillic letters, so this text cannot be carried over without loss.
        t.execute("INSERT INTO TEST (ID, nazwa) VALUES (1, ?)", {Value("Привет")});
        t.commit();
    }
    static const rectyp pola[] = {{"nazwa", "VARCHAR", 30, ZZ_WIN1250}};
    static const TabelaDef tabele[] = {{"TEST", pola, {}}};
    EXPECT_FALSE(sprawdzStrukture(db, tabele, log));

    // The refused change leaves both the column and its text as they were, still in UTF8.
    EXPECT_EQ(kolumny("TEST")["NAZWA"].kolumna.charSet, "UTF8");
    Transaction t(db);
    EXPECT_EQ(t.queryValue("SELECT nazwa FROM TEST").toString(), "Привет");
    EXPECT_NE(czytajLog().find("(TEST/NAZWA) \n[[ "), std::string::npos);
}

TEST_F(StrukturaBaza, IndexRebuildDropsUndeclaredIndexesOnce)
{
    sql("CREATE TABLE TEST (ID BIGINT NOT NULL PRIMARY KEY, a INTEGER, b INTEGER)");
    // An index on two columns has two segment rows in the catalogue. It must still be dropped and
    // logged only once.
    sql("CREATE INDEX IX_OBCY ON TEST(a, b)");
    sql("CREATE INDEX IX_A ON TEST(a)");
    static const recidx defs[] = {
        {"IX_A", "a"},
        {"IX_AB", "a, b"},
        {"IX_ZLY", "c"}, // no such column: logged, the rebuild still succeeds
    };
    {
        Transaction t(db);
        // The result is 1 although IX_ZLY could not be made. The table name is accepted in lower
        // case and with a blank at its end.
        EXPECT_EQ(TForm_bazy_ok(t, log).sprawdz_index("test ", defs), 1);
        t.commit();
    }
    EXPECT_EQ(indeksy("TEST"), (std::set<std::string>{"IX_A", "IX_AB"}));
    const std::string tekst = czytajLog();
    EXPECT_EQ(ileRazy(tekst, "INDEX DROPPED: IX_OBCY \n"), 1u);
    // The 3 is the number of declared indexes, the one that fails included.
    EXPECT_NE(tekst.find("[TEST / 3 INDEXY]\n"), std::string::npos);
    EXPECT_NE(tekst.find("INDEX CREATED: IX_AB \n"), std::string::npos);
    EXPECT_NE(tekst.find("INDEX NOT CREATED: IX_ZLY !!! ["), std::string::npos);
    EXPECT_NE(tekst.find("\nOK\n================= KONIEC"), std::string::npos);
}

TEST_F(StrukturaBaza, TableMadeAgainKeepsItsGeneratorAndGetsItsTrigger)
{
    sql("CREATE GENERATOR OPISY_ID_GEN");
    // The generator is left from an earlier table of this name. Were it reset, new rows could get
    // keys that were already given out.
    sql("SET GENERATOR OPISY_ID_GEN TO 41");
    {
        Transaction t(db);
        TForm_bazy_ok engine(t, log);
        EXPECT_EQ(engine.dodaj_tabele("opisy ", "id"), 1);
        // The second call runs in the same transaction and already sees the table made by the
        // first; it reports -1 and leaves it alone.
        EXPECT_EQ(engine.dodaj_tabele("OPISY", "ID"), -1); // already there
        t.commit();
    }
    Transaction t(db);
    // An ID of 0 also asks for a key: the generator stood at 41, so the row gets 42.
    t.execute("INSERT INTO OPISY (ID) VALUES (0)");
    EXPECT_EQ(t.queryValue("SELECT ID FROM OPISY").toInt64(), 42);
}

TEST_F(StrukturaBaza, IndexesBuiltOnAnEmptyTableAreMeasuredOnceItGrew)
{
    static const rectyp pola[] = {{"nr", "INTEGER", 0, 0}, {"dzien", "DATE", 0, 0}};
    // With id at the end every key of the index is different, so the number of distinct keys
    // equals the number of rows.
    static const recidx defs[] = {{"IX_NR_DZIEN", "nr, dzien, id"}};
    static const TabelaDef tabele[] = {{"TEST", pola, defs}, {"BEZ_INDEKSOW", pola, {}}};
    ASSERT_TRUE(sprawdzStrukture(db, tabele, log));
    // Fills the tables up to do_ rows, not by that many: with 99 rows present, 150 adds the ids
    // 100 to 150. The loop runs on the server, in one statement. BEZ_INDEKSOW gets the same rows.
    auto dopisz = [&](int do_) {
        sql("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN"
            " SELECT COUNT(*) FROM test INTO :i;"
            " WHILE (i < " + std::to_string(do_) + ") DO BEGIN i = i + 1;"
            " INSERT INTO test (id, nr, dzien) VALUES (:i, 1, DATE '2024-03-01' + MOD(:i, 31));"
            " INSERT INTO bez_indeksow (id) VALUES (:i); END END");
    };
    // Rows the last measure saw, as the engine plans with them.
    auto widziane = [&](const char *indeks) {
        Transaction t(db);
        // The server stores the selectivity, one divided by the number of distinct keys, so 150
        // rows give 1/150 and the inverse gives 150 back. An index measured while empty holds 0,
        // which must not be divided by.
        const double s = t.queryValue("SELECT RDB$STATISTICS FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?",
                                      {Value(indeks)})
                             .toDouble();
        return s > 0 ? std::llround(1 / s) : 0;
    };
    // The server chose the name of this index itself, so it has to be looked up.
    auto kluczGlowny = [&] {
        Transaction t(db);
        return t.queryValue("SELECT RDB$INDEX_NAME FROM RDB$RELATION_CONSTRAINTS"
                            " WHERE RDB$RELATION_NAME = 'TEST' AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'")
            .toTrimmed();
    };
    const std::string pk = kluczGlowny();

    // Rows in the table, then whether that opening measures and what the
    // indexes have seen after it.
    struct Przypadek
    {
        int wierszy;
        bool mierzy;
        long long widziane;
    };
    const Przypadek przypadki[] = {
        {0, false, 0},      // nothing to measure
        {99, false, 0},     // too few rows for a plan to matter
        {150, true, 150},   // grown from empty
        {299, false, 150},  // not yet twice what was seen
        {300, true, 300},
        {1200, true, 1200}, // measured at 300: grown fourfold
        {5000, false, 1200}, // once a thousand rows were seen, the figures stay
    };
    // The cases build on each other and their order matters: the tables only grow, and each case
    // starts from what the last measure saw. After 150, a count of 299 is below twice that number
    // and 300 reaches it.
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.wierszy);
        dopisz(p.wierszy);
        const auto zmierzone = odswiezStatystykiIndeksow(db, tabele);
        // BEZ_INDEKSOW grows just as fast but is never in the result, because it declares no
        // index.
        EXPECT_EQ(zmierzone, p.mierzy ? std::vector<std::string>{"TEST"} : std::vector<std::string>{});
        EXPECT_EQ(widziane(pk.c_str()), p.widziane);
        EXPECT_EQ(widziane("IX_NR_DZIEN"), p.widziane);
    }

    // The structure pass rebuilds the indexes on the rows there are, and
    // they are measured as built.
    sql("DELETE FROM test WHERE id > 3000");
    ASSERT_TRUE(sprawdzStrukture(db, tabele, log));
    // Of the 5000 rows 2000 were deleted. The figure had stood at 1200, so 3000 can only come from
    // the rebuild.
    EXPECT_EQ(widziane("IX_NR_DZIEN"), 3000);
}

} // namespace
