// Files built by the program's own JPK builders from known registers, read
// back and booked into a fresh firm.
#include "czytnik_jpk.h"
#include "czytnik_xml.h"
#include "pliki_jpk_testowe.h"

#include <eksport_fv.h>
#include <narzedzia_importu.h>
#include <ewidencja_v7.h>
#include <faktury.h>
#include <jpk_vat.h>
#include <ksiegowanie_importu.h>
#include <plan_importu.h>
#include <tdm.h>

#include <bazy_testowe.h>
#include <globalne_testowe.h>
#include <okna_testowe.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QFile>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vimo;
using namespace vimo::import;
using namespace vimo::import::testy;
using namespace Qt::StringLiterals;

namespace {

// Builds the date type the database takes for its columns; the arguments run year, month, day. The
// reader's TDate and the builders' QDate are separate types, so expected values read from a table
// are made with TDate::fromYmd instead.
db::Date dzien(int r, int m, int d)
{
    return db::Date{r, m, d};
}

// Holds three databases: the main one, a source firm whose registers a test fills with rej(), and
// a target firm the import books into. A round trip builds a file from zrodlo, saves it with
// zapisz(), reads it with czytaj() and books it with ksieguj(), after which the two firms' rows
// are compared as text. The month in okres and the rates in sv are shared by reading and booking,
// so a test of another month sets okres first.
class PowrotJpk : public ::testing::Test
{
protected:
    // The three connections are opened in the initialiser list, which works because the databases
    // are declared before them and are therefore already built.
    PowrotJpk() : m(glowna.connect()), zrodlo(bazaZrodla.connect()), cel(bazaCelu.connect())
    {
        vimo::testing::ustawGlobalneLogowania(glowna);
        // March 2022 is the month czytaj() and sprobujKsiegowac() use by default; cases for other
        // months overwrite it before they read.
        okres = rokres{2022, 3};
        // The scale is added only when the main database has none, so rows it came with stay. The
        // rates 23, 8, 5, 0 and 0 must agree with sv below, since the plan works from sv.
        if (m.queryValue("SELECT COUNT(*) FROM skala_vat").toInt() == 0)
            m.execute("INSERT INTO skala_vat (od_roku, vat_a, vat_b, vat_c, vat_d, vat_e) VALUES (0, 23, 8, 5, 0, 0)");
        // dm receives plain addresses of this fixture's connections and windows and owns none of
        // them; the destructor takes them back.
        dm.FBCONNm = &m;
        dm.FBCONNf = &cel;
        dm.firma.id = 3;
        dm.ustawOkna(&okna);
        // The number of the book is asked from the target firm, replacing the 1 the member starts
        // with, so the booking names a book that firm really has.
        ksiega.id_ks = cel.queryValue("SELECT MIN(id) FROM ksiegi").toInt();
        // The position of a rate here is the index sprobujKsiegowac() gives a label: 0 is 23, 1 is
        // 8 and 2 is 5 per cent. Changing the order here without changing it there would book
        // amounts under another rate.
        sv = {Money::fromUnits(23), Money::fromUnits(8), Money::fromUnits(5), Money(), Money()};
    }
    // The body runs before any member is destroyed, so dm lets go of the windows and the
    // connections while they still exist.
    ~PowrotJpk() override
    {
        dm.ustawOkna(nullptr);
        dm.FBCONNf = nullptr;
        dm.FBCONNm = nullptr;
    }

    // Inserts one row into the source firm's registers. The caller names only the columns that
    // matter to its case; the rest come from the defaults, which make a live row with a Polish tax
    // number, registered and issued on the same day.
    void rej(int id, const char *typ, db::Date data, const char *dowod,
             std::vector<std::pair<std::string, db::Value>> k)
    {
        // The row's own columns stand in for the defaults.
        std::vector<std::pair<std::string, db::Value>> d{{"id", id}, {"typ_rej", typ}, {"war_rej", 0}, {"skasowany", "N"},
                                                          {"data_rej", data}, {"data_wyst", data}, {"lp_rej", id},
                                                          {"dowod", dowod}, {"nip", "5260250274"},
                                                          {"firma", "Kontrahent sp. z o.o."}};
        // A default is dropped when the caller gives the same column, as with nip "DE123456789"
        // for an EU buyer. Left in, the column would be named twice in the INSERT and the
        // statement refused.
        std::erase_if(d, [&k](const auto &x) {
            return std::any_of(k.begin(), k.end(), [&x](const auto &y) { return y.first == x.first; });
        });
        // After this the defaults that remain stand first and the caller's columns follow. The
        // names, the placeholders and the parameters are all made by walking this one list, so the
        // value at index i belongs to the column at index i.
        k.insert(k.begin(), d.begin(), d.end());
        std::string sql = "INSERT INTO rej (", wart;
        // Column names go into the statement as text and values as parameters: for two columns the
        // result is "(id, typ_rej) VALUES (:p0, :p1)".
        for (size_t i = 0; i < k.size(); ++i) {
            sql += (i ? ", " : "") + k[i].first;
            wart += (i ? ", :p" : ":p") + std::to_string(i);
        }
        // The parameters are added under the placeholder's name without its colon, "p0" for ":p0".
        db::Params p;
        for (size_t i = 0; i < k.size(); ++i)
            p.add("p" + std::to_string(i), k[i].second);
        zrodlo.execute(sql + ") VALUES (" + wart + ")", p);
    }

    // Writes the text under one fixed name, so each call replaces the file of the call before and
    // a path returned earlier then leads to the new text. Read a file to its end before saving the
    // next one.
    QString zapisz(const std::string &tekst)
    {
        const QString p = katalog.filePath(QStringLiteral("jpk.xml"));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The length is given explicitly, so the bytes are written as they are, whatever they
        // contain. The file is closed when f goes out of scope, before the caller opens it for
        // reading.
        f.write(tekst.data(), static_cast<qint64>(tekst.size()));
        return p;
    }

    // The firm a JPK_VAT file is written for.
    static rdanefirmy firmaPliku()
    {
        rdanefirmy firma;
        firma.id = 1;
        firma.rodzaj = 1;
        firma.nazwa = QStringLiteral("Przykład Spółka z o.o.");
        firma.dane_listy.nip = QStringLiteral("526-025-02-74");
        firma.regon = QStringLiteral("012100784");
        firma.id_us = 271;
        firma.wojewodztwo = firma.powiat = firma.gmina = firma.miejscowosc = firma.poczta = QStringLiteral("Warszawa");
        firma.ulica = QStringLiteral("Prosta");
        firma.nr_d = QStringLiteral("1");
        firma.kod_p = QStringLiteral("00-001");
        firma.email = QStringLiteral("biuro@example.com");
        return firma;
    }

    // The register part completed as the sending step completes it.
    static std::string calyPlikV7(std::string xml)
    {
        // The office code goes in at the start of the line after the one holding the closing
        // CelZlozenia tag. This relies on the builder ending that line with a line feed and on the
        // tag being present without a prefix.
        size_t p = xml.find("</CelZlozenia>");
        p = xml.find('\n', p) + 1;
        xml.insert(p, "<KodUrzedu>0271</KodUrzedu>\r\n");
        // Searched for only after the first insertion, which moves everything behind it. The
        // subject is put at the start of the line on which the register opens, so it comes between
        // the header and the register.
        const size_t e = xml.find("<Ewidencja>");
        xml.insert(xml.rfind('\n', e) + 1,
                   "<Podmiot1 rola=\"Podatnik\"><OsobaNiefizyczna><NIP>5260250274</NIP><PelnaNazwa>Firma</PelnaNazwa>"
                   "<Email>biuro@example.com</Email></OsobaNiefizyczna></Podmiot1>\r\n");
        return xml;
    }

    // Reads a file in the program's two steps, the kind first and then the rows, with wariant 1
    // for sales and 0 for purchases. A failure is recorded with its message and an empty table
    // returned, so callers check the number of rows before they index them.
    TabelaImportu czytaj(const QString &plik, int wariant, int od = 1, int do_ = 31)
    {
        const auto kod = rozpoznajPlikJpk(plik);
        EXPECT_TRUE(kod.ok()) << kod.blad().toStdString();
        UstawieniaJpk u;
        u.okres = okres;
        u.od = od;
        u.do_ = do_;
        u.wariant = wariant;
        u.importuj_gtu = true;
        // When the kind was not recognised an empty one is passed on instead of dereferencing a
        // result that holds no value; the failure has been recorded above.
        auto t = czytajPlikJpk(plik, kod.ok() ? *kod : QString(), u);
        EXPECT_TRUE(t.ok()) << t.blad().toStdString();
        return t.ok() ? *t : TabelaImportu();
    }

    // The net and the VAT that the firm's registers hold.
    std::pair<Money, Money> sumy()
    {
        // Adds up the net and VAT columns of the rows that are not deleted. The inner COALESCE
        // keeps one unset column from making a row's whole sum NULL, the outer one gives 0 for a
        // firm with no rows. The netto_koszt and vat_koszt columns that source rows use are not
        // among them, so this suits the target firm.
        const auto r = cel.query(
            "SELECT COALESCE(SUM(COALESCE(netto_a, 0) + COALESCE(netto_b, 0) + COALESCE(netto_c, 0) + "
            "COALESCE(netto_V0, 0) + COALESCE(netto_Vzw, 0) + COALESCE(netto_Vexp, 0) + COALESCE(netto_VwUE, 0) + "
            "COALESCE(netto_Vpjn, 0) + COALESCE(netto_Vptk, 0) + COALESCE(netto_VnoV, 0)), 0), "
            "COALESCE(SUM(COALESCE(vat_a, 0) + COALESCE(vat_b, 0) + COALESCE(vat_c, 0) + COALESCE(vat_V0, 0)), 0) "
            "FROM rej WHERE skasowany='N'");
        // A query of sums without grouping returns one row even when the table is empty, so row 0
        // is there to read.
        return std::pair{r.rows.at(0).at(0).toMoney(), r.rows.at(0).at(1).toMoney()};
    }

    // Books a table that is expected to be accepted. The assertion inside ends this function and
    // not the test that called it, so the comparisons after a failed booking still run and may
    // fail as well.
    void ksieguj(TabelaImportu t, int mode)
    {
        const std::string blad = sprobujKsiegowac(std::move(t), mode);
        ASSERT_TRUE(blad.empty()) << blad;
    }

    // The booking as the review books the table: its refusal, or nothing.
    std::string sprobujKsiegowac(TabelaImportu t, int mode)
    {
        // The rate a label stands for, as the bookkeeper maps it; the 4 per
        // cent of the older files has no rate of its own in this firm's
        // scale and goes with the lowest.
        for (auto &s : t.stawki()) {
            // Labels are trimmed because some readers give them with blanks, as " 5.0" or "zw. "
            // from a JPK_FA (3). A rate may come as "23.0" or as "0.23", both giving 0. In a sale
            // "WDT" goes to 6 and an exempt label to 4; in a purchase both fall to 3, as does a
            // label not listed, such as "0.00".
            const QString e = s.ub.trimmed();
            s.qx = e == u"23.0" || e == u"0.23" ? 0
                   : e == u"8.0" || e == u"0.08" ? 1
                   : e == u"5.0" || e == u"0.05" || e == u"4" ? 2
                   : e == u"WDT" && mode != 0                        ? 6
                   : e.startsWith(u"zw", Qt::CaseInsensitive) ? (mode != 0 ? 4 : 3)
                                                                : 3;
        }
        // The plan gets the same month, book and rates as the fixture. The rates allowed differ
        // between sales and purchases, hence mode != 0, and they are applied to the table before
        // the plan is made from it.
        UstawieniaPlanu u;
        u.mode = mode;
        u.importuj_gtu = true;
        u.ksiega = ksiega;
        u.okres = okres;
        u.sv = sv;
        u.stawki = dopuszczalneStawki(mode != 0, sv);
        podstawStawki(t, u.stawki);
        // A refusal may come from the planning or from the booking itself, and both are returned
        // as plain text. When the plan is refused there is nothing to book and the target firm is
        // not touched.
        const WynikPlanu p = planuj(t, u);
        if (!p.ok())
            return p.blad.tekst.toStdString();
        const WynikKsiegowania w = ksiegujPlan(dm, cel, *p.plan);
        return w.ok ? std::string() : w.blad.tekst.toStdString();
    }

    // The register rows a firm holds, one line each, in order of the number.
    static std::vector<std::string> wiersze(db::Connection &f)
    {
        // The lines two firms are compared by. Row numbers are left out because each firm gives
        // its own, COALESCE makes an unset amount equal to a zero one, and ordering by document
        // number makes the order of booking irrelevant. Purchases are not included.
        return linie(f, "SELECT TRIM(dowod), data_rej, COALESCE(netto_a, 0), COALESCE(vat_a, 0), COALESCE(netto_b, 0), "
                        "COALESCE(vat_b, 0), COALESCE(netto_c, 0), COALESCE(vat_c, 0), "
                        "COALESCE(gtu_06, 0), COALESCE(tp, 0), COALESCE(j_mpp, 0), TRIM(nip) FROM rej WHERE "
                        "skasowany='N' AND typ_rej='S' ORDER BY dowod");
    }

    // The rows of a query, one line each, its values between "|".
    static std::vector<std::string> linie(db::Connection &f, const std::string &sql)
    {
        // Each value is followed by "|", the last one too, and NULL becomes "-", so a row reads
        // "FV/1|100.00|23.00|". Expected lines written by hand need that closing bar.
        std::vector<std::string> w;
        for (const auto &r : f.query(sql).rows) {
            std::string l;
            for (const auto &v : r)
                l += (v.isNull() ? std::string("-") : v.toString()) + "|";
            w.push_back(l);
        }
        return w;
    }

    // The databases stand before the connections because members are built in the order they are
    // declared and destroyed in reverse: a connection is closed before its database goes away.
    db::testing::TempDatabase glowna{vimo::testing::opcjeBazyGlownej()};
    db::testing::TempDatabase bazaZrodla{vimo::testing::opcjeBazyFirmy()};
    db::testing::TempDatabase bazaCelu{vimo::testing::opcjeBazyFirmy(QStringLiteral("Firma celu"))};
    db::Connection m, zrodlo, cel;
    // Declared before dm, which keeps a pointer to it, so it outlives dm.
    vimo::testing::NagraneOkna okna;
    Tdm dm;
    // The first number is replaced in the constructor by the one found in the target firm.
    raktywna_ksiega ksiega{1, 0, QStringLiteral("Księga")};
    astawkivat sv{};
    QTemporaryDir katalog;
};

} // namespace

TEST_F(PowrotJpk, AJpkV7mOfKnownRegistersGivesBackItsAmountsLabelsAndMarkers)
{
    // The two markers set here are looked for in the table read back and, through wiersze(), in
    // the booked row.
    rej(1, "S", dzien(2022, 3, 5), "FV/1",
        {{"netto_a", Money::fromUnits(100)}, {"vat_a", Money::fromUnits(23)}, {"gtu_06", 1}, {"tp", 1}});
    // One document with two rates: the reader makes a row for each, "FV/2" and "FV/2 - c.d.", and
    // the booking has to join them again into one register row.
    rej(2, "S", dzien(2022, 3, 12), "FV/2",
        {{"netto_b", Money::fromUnits(50)}, {"vat_b", Money::fromUnits(4)}, {"netto_a", Money::fromUnits(200)},
         {"vat_a", Money::fromUnits(46)}});
    // Money's raw value counts ten-thousandths, so 5000 is 0.50, which is 5 per cent of 10.
    rej(3, "S", dzien(2022, 3, 20), "FV/3", {{"netto_c", Money::fromUnits(10)}, {"vat_c", Money::fromRaw(5000)}});
    // A VAT of 7.99 on 100 is a hundredth off the exact 8 per cent. A purchase in the file carries
    // no rate, just net and VAT, so the reader must still come to the label 8.0 from these two.
    rej(4, "K", dzien(2022, 3, 7), "Z/1",
        {{"netto_koszt", Money::fromUnits(100)}, {"vat_koszt", Money::fromRaw(79900)}, {"mk", 1}, {"odl_vat", 1}});
    jpk::OpcjeEwidencjiV7 o;
    o.wersja = 2;
    o.nip = QStringLiteral("526-025-02-74");
    const jpk::DokumentJpk d = jpk::ewidencjaV7(zrodlo, 2022, 3, o);
    // The builder makes the register part only; the office code and the subject are added before
    // the file is read as a whole.
    const QString plik = zapisz(calyPlikV7(d.tekst()));

    // Three sales give four rows, since FV/2 has two rates.
    const TabelaImportu s = czytaj(plik, 1);
    ASSERT_EQ(s.wiersze().size(), 4u);
    QStringList etykiety;
    for (const auto &w : s.wiersze())
        etykiety << w.dokument + u'=' + w.vat_ub;
    // The part at 8 per cent comes first under the plain number and the part at 23 per cent
    // follows as the continuation.
    EXPECT_EQ(etykiety, (QStringList{"FV/1=23.0", "FV/2=8.0", "FV/2 - c.d.=23.0", "FV/3=5.0"}));
    EXPECT_EQ(s.wiersze()[0].znaczniki.at(QStringLiteral("GTU_06")), 1);
    EXPECT_EQ(s.wiersze()[0].znaczniki.at(QStringLiteral("TP")), 1);
    // The gross is that of the whole document and not of the row: 50 + 4 + 200 + 46 = 300.
    EXPECT_EQ(s.wiersze()[1].brutto_dok, Money::fromUnits(300));

    ksieguj(s, 1);
    // Equal lists mean three booked rows for the four read, so the parts of FV/2 came together
    // with their amounts in the right columns.
    EXPECT_EQ(wiersze(cel), wiersze(zrodlo));

    // The same file read again for purchases gives its one purchase and none of the sales.
    const TabelaImportu z = czytaj(plik, 0);
    ASSERT_EQ(z.wiersze().size(), 1u);
    EXPECT_EQ(z.wiersze()[0].vat_ub, QStringLiteral("8.0"));
    EXPECT_EQ(z.wiersze()[0].kwota_netto, Money::fromUnits(100));
    // The VAT stays 7.99 as the file has it; the rate found for the label does not correct the
    // amount.
    EXPECT_EQ(z.wiersze()[0].kwota_vat, Money::fromRaw(79900));
    EXPECT_EQ(z.wiersze()[0].znaczniki.at(QStringLiteral("MK")), 1);
}

TEST_F(PowrotJpk, JpkVatFilesOfKnownRegistersGiveBackTheirRows)
{
    // The address is given here because the JPK_VAT files carry it and the test looks for it in
    // the row read.
    rej(1, "S", dzien(2022, 3, 5), "FV/1",
        {{"netto_a", Money::fromUnits(100)}, {"vat_a", Money::fromUnits(23)}, {"adres", "Kwiatowa 1, Warszawa"}});
    rej(2, "S", dzien(2022, 3, 12), "FV/2",
        {{"netto_b", Money::fromUnits(50)}, {"vat_b", Money::fromUnits(4)}, {"netto_a", Money::fromUnits(200)},
         {"vat_a", Money::fromUnits(46)}});
    rej(3, "K", dzien(2022, 3, 7), "Z/1",
        {{"netto_koszt", Money::fromUnits(100)}, {"vat_koszt", Money::fromUnits(23)}, {"odl_vat", 1}});
    const rdanefirmy firma = firmaPliku();
    // JPK_VAT (2) reads the same rows.
    const jpk::DokumentJpk d2 = jpk::jpkVat2(zrodlo, {QDate(2022, 3, 1), QDate(2022, 3, 31)}, firma, {});
    // Everything wanted from this file is read before the JPK_VAT (3) is saved further down,
    // because both are written under the same name.
    const QString plik2 = zapisz(d2.tekst());
    ASSERT_EQ(rozpoznajPlikJpk(plik2).wartosc(), QStringLiteral("V2"));
    const TabelaImportu s2 = czytaj(plik2, 1);
    ASSERT_EQ(s2.wiersze().size(), 3u);
    // Index 2 is the second part of FV/2, the one at 23 per cent: 46 on 200.
    EXPECT_EQ(s2.wiersze()[2].kwota_vat, Money::fromUnits(46));
    EXPECT_EQ(czytaj(plik2, 0).wiersze().size(), 1u);

    const jpk::DokumentJpk d = jpk::jpkVat3(zrodlo, {QDate(2022, 3, 1), QDate(2022, 3, 31)}, firma, {});
    const QString plik = zapisz(d.tekst());
    ASSERT_EQ(rozpoznajPlikJpk(plik).wartosc(), QStringLiteral("V3"));

    const TabelaImportu s = czytaj(plik, 1);
    QStringList etykiety;
    // The amounts are put beside the label, so a right label on a wrong amount shows in the same
    // comparison.
    for (const auto &w : s.wiersze())
        etykiety << w.dokument + u'=' + w.vat_ub + u'=' + QString::fromStdString(w.kwota_netto.toString() + "/" + w.kwota_vat.toString());
    EXPECT_EQ(etykiety, (QStringList{"FV/1=23.0=100.00/23.00", "FV/2=8.0=50.00/4.00", "FV/2 - c.d.=23.0=200.00/46.00"}));
    ASSERT_FALSE(s.wiersze().empty());
    EXPECT_EQ(s.wiersze()[0].adres, QStringLiteral("Kwiatowa 1, Warszawa"));
    ksieguj(s, 1);
    EXPECT_EQ(wiersze(cel), wiersze(zrodlo));

    const TabelaImportu z = czytaj(plik, 0);
    ASSERT_EQ(z.wiersze().size(), 1u);
    // The rate of the purchase is worked out from its amounts, 23 on 100, and its gross is their
    // sum, 123.
    EXPECT_EQ(z.wiersze()[0].vat_ub, QStringLiteral("23.0"));
    EXPECT_EQ(z.wiersze()[0].brutto_dok, Money::fromUnits(123));
}

// A JPK_VAT (3) sale dated in the month before the file's is asked about
// as a JPK_V7's is: Yes books it under the month's first day, its date of
// sale kept; No leaves it out and tells it, with its sums, as not taken.
TEST_F(PowrotJpk, AJpkVatSaleDatedOutsideItsMonthIsAskedAboutOrToldAsNotTaken)
{
    rej(1, "S", dzien(2022, 3, 5), "FV/1", {{"netto_a", Money::fromUnits(100)}, {"vat_a", Money::fromUnits(23)}});
    // Registered and issued on 6 March but sold on 25 February. The date of sale is what puts this
    // document outside the month, since its other dates are in it.
    rej(2, "S", dzien(2022, 3, 6), "FV/2",
        {{"netto_a", Money::fromUnits(200)}, {"vat_a", Money::fromUnits(46)}, {"data_sprz", dzien(2022, 2, 25)}});
    const QString plik =
        zapisz(jpk::jpkVat3(zrodlo, {QDate(2022, 3, 1), QDate(2022, 3, 31)}, firmaPliku(), {}).tekst());
    ASSERT_EQ(rozpoznajPlikJpk(plik).wartosc(), QStringLiteral("V3"));
    UstawieniaJpk u;
    u.okres = okres;
    u.od = 1;
    u.do_ = 31;
    u.wariant = 1;
    // "No" is tried first: that pass books nothing, so the pass with "Yes" still starts from an
    // empty target firm.
    for (const bool tak : {false, true}) {
        SCOPED_TRACE(tak ? "Yes" : "No");
        QStringList pytania;
        PytaniaJpk p;
        // The callback stands in for the message box. It records each question as title and text
        // and gives the answer of this pass, so the list also shows how many times the reader
        // asked.
        p.pytaj = [&](const QString &tytul, const QString &tekst) {
            pytania << tytul + u'|' + tekst;
            return tak;
        };
        const auto t = czytajPlikJpk(plik, QStringLiteral("V3"), u, p);
        ASSERT_TRUE(t.ok()) << t.blad().toStdString();
        // One question is expected for the file. The \r characters are part of the message, where
        // its lines break.
        EXPECT_EQ(pytania, QStringList{QStringLiteral("Odpowiedz|Czy istniejące w pliku dokumenty spoza zakresu \rod "
                                                      "01.03.2022 do 31.03.2022\ruwzględnić pod datą 01.03.2022?")});
        // Writes a date for comparison, with "-" for an empty one. FV/1 has no date of sale of its
        // own and therefore shows "-" in the second place.
        const auto d = [](TDate x) { return x.isEmpty() ? u"-"_s : x.toQDate().toString(u"dd.MM.yyyy"_s); };
        QStringList wiersze;
        for (const WierszImportu &w : t->wiersze())
            wiersze << w.dokument + u'|' + d(w.data) + u'|' + d(w.data3);
        if (!tak) {
            EXPECT_EQ(wiersze, QStringList{u"FV/1|05.03.2022|-"_s});
            // The document left out is named with its sums, 200,00 and 46,00, as the review shows
            // them.
            EXPECT_EQ(opisPominietych(t->pominiete()),
                      u"Dokumenty z datą spoza okresu pliku (od 01.03.2022 do 31.03.2022): 1 dok., netto 200,00, VAT "
                      "46,00 (FV/2)"_s);
            continue;
        }
        // With "Yes" the row takes the first day of the month as its date and keeps 25.02.2022 in
        // data3, from which the booked row gets its data_sprz.
        EXPECT_EQ(wiersze, (QStringList{u"FV/1|05.03.2022|-"_s, u"FV/2|01.03.2022|25.02.2022"_s}));
        EXPECT_TRUE(t->pominiete().empty());
        ksieguj(*t, 1);
        EXPECT_EQ(cel.queryValue("SELECT data_sprz FROM rej WHERE TRIM(dowod)='FV/2'").toString(), "2022-02-25");
    }
}

TEST_F(PowrotJpk, EveryJpkV7FormIsRecognisedAndReadAlike)
{
    // A case is a version of the form, a monthly or quarterly taxpayer, the year its register is
    // made for and the kind the reader must recognise.
    struct P
    {
        int wersja;
        bool kwartalny;
        int rok;
        const char *kod;
    } przypadki[] = {{1, false, 2021, "JM1"}, {1, true, 2021, "JK1"}, {2, false, 2022, "JM2"}, {2, true, 2022, "JK2"}};
    for (const P &p : przypadki) {
        // The rows of the case before go first, since each case uses the numbers 1 and 2 again.
        // The target firm needs no clearing because nothing is booked in this test.
        zrodlo.execute("DELETE FROM rej");
        rej(1, "S", dzien(p.rok, 3, 5), "FV/1",
            {{"netto_a", Money::fromUnits(100)}, {"vat_a", Money::fromUnits(23)}, {"gtu_06", 1}});
        rej(2, "K", dzien(p.rok, 3, 7), "Z/1",
            {{"netto_koszt", Money::fromUnits(100)}, {"vat_koszt", Money::fromUnits(8)}, {"odl_vat", 1}});
        jpk::OpcjeEwidencjiV7 o;
        o.wersja = p.wersja;
        o.podatnik_kwartalny = p.kwartalny;
        o.nip = QStringLiteral("526-025-02-74");
        const QString plik = zapisz(calyPlikV7(jpk::ewidencjaV7(zrodlo, p.rok, 3, o).tekst()));
        ASSERT_EQ(rozpoznajPlikJpk(plik).wartosc().toStdString(), p.kod);
        // czytaj() takes the month from the fixture, so it has to follow the case's year; the
        // cases of 2021 would otherwise be read with the settings of March 2022.
        okres = rokres{p.rok, 3};
        const TabelaImportu s = czytaj(plik, 1);
        ASSERT_EQ(s.wiersze().size(), 1u) << p.kod;
        EXPECT_EQ(s.wiersze()[0].vat_ub, QStringLiteral("23.0"));
        EXPECT_EQ(s.wiersze()[0].znaczniki.at(QStringLiteral("GTU_06")), 1);
        const TabelaImportu z = czytaj(plik, 0);
        ASSERT_EQ(z.wiersze().size(), 1u) << p.kod;
        // 8 of VAT on 100 gives the label 8.0 in each of the four forms.
        EXPECT_EQ(z.wiersze()[0].vat_ub, QStringLiteral("8.0"));
    }
}

// The program's own JPK_V7 (2), monthly and quarterly, read back into an
// empty firm, sales and purchases: an EU partner's number keeps its country,
// a bad-debt correction its marker and its dates (the term of a negative
// VAT, the payment of a positive one), each register field as it was, and
// the file built again from the imported registers is the first one.
TEST_F(PowrotJpk, TheProgramsOwnJpkV7ReadBackGivesTheSameRegistersAndTheSameFile)
{
    // Both cases use the second version of the form; they differ in the taxpayer's period and so
    // in the kind recognised.
    const struct
    {
        bool kwartalny;
        const char *kod;
    } przypadki[] = {{false, "JM2"}, {true, "JK2"}};
    // The register rows the round trip keeps, one line each.
    const auto rejestry = [](db::Connection &f) {
        // These columns hold what this round trip must keep beyond plain amounts: the partner's
        // number with its country, the correction marker and its two dates. A date not set is NULL
        // and shows as "-", so a date that appears in one firm only is seen.
        return linie(f, "SELECT typ_rej, TRIM(dowod), data_rej, TRIM(nip), COALESCE(netto_a, 0), COALESCE(vat_a, 0), "
                        "COALESCE(netto_VwUE, 0), COALESCE(kor, 0), zd_term, zd_zdnia FROM rej WHERE skasowany='N' "
                        "ORDER BY dowod");
    };
    // The registers of a file, which the registers alone make: its rows
    // without their numbers, in the order of their texts (the registers are
    // read in the database's order), and its control sums.
    const auto ewidencja = [](const std::string &t) {
        // Cuts the file's text into its rows and control elements by looking for their tags. It
        // depends on tags without a prefix and without attributes, as the program's builder writes
        // them.
        std::vector<std::string> w;
        for (const char *e : {"SprzedazWiersz", "ZakupWiersz", "SprzedazCtrl", "ZakupCtrl"}) {
            const std::string a = std::string("<") + e + ">", b = std::string("</") + e + ">";
            // Walks over all elements of one name: each is copied from its opening tag to the end
            // of its closing one, and the search goes on one character after the opening tag just
            // found.
            for (size_t i = t.find(a); i != std::string::npos; i = t.find(a, i + 1)) {
                std::string x = t.substr(i, t.find(b, i) + b.size() - i);
                // Takes out the whole numbering element. Its length is counted to the end of the
                // closing tag, whose size is the name plus 3 for "</" and ">": 11 characters for
                // LpZakupu.
                for (const char *lp : {"LpSprzedazy", "LpZakupu"})
                    if (const size_t l = x.find(std::string("<") + lp + ">"); l != std::string::npos)
                        x.erase(l, x.find(std::string("</") + lp + ">") + std::strlen(lp) + 3 - l);
                w.push_back(x);
            }
        }
        // Sorting the texts makes two files equal when they hold the same elements in another
        // order.
        std::sort(w.begin(), w.end());
        return w;
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.kod);
        // Both firms are emptied, as the second case uses the same row numbers and documents. Rows
        // left in the target firm would make it differ from the source.
        zrodlo.execute("DELETE FROM rej");
        cel.execute("DELETE FROM rej");
        // An EU delivery has a net and no VAT. Its number is stored with the country in front,
        // which the file splits off and the reader must put back.
        rej(1, "S", dzien(2022, 3, 5), "WDT/1", {{"netto_VwUE", Money::fromUnits(1000)}, {"nip", "DE123456789"}});
        // A bad-debt correction downwards carries the term of payment, while KOR/2 below, upwards,
        // carries the date it was paid.
        rej(2, "S", dzien(2022, 3, 8), "KOR/1",
            {{"netto_a", Money::fromUnits(-100)}, {"vat_a", Money::fromUnits(-23)}, {"kor", 1},
             {"zd_term", dzien(2022, 1, 10)}});
        rej(3, "S", dzien(2022, 3, 9), "KOR/2",
            {{"netto_a", Money::fromUnits(100)}, {"vat_a", Money::fromUnits(23)}, {"kor", 1},
             {"zd_zdnia", dzien(2022, 3, 2)}});
        // A purchase kept in netto_a and vat_a, the columns rejestry() compares, and not in the
        // cost columns other tests fill; the imported purchase must come out with the same type
        // and columns.
        rej(4, "Z", dzien(2022, 3, 7), "ZUE/1",
            {{"netto_a", Money::fromUnits(200)}, {"vat_a", Money::fromUnits(46)}, {"nip", "FR12345678901"},
             {"odl_vat", 1}});
        jpk::OpcjeEwidencjiV7 o;
        o.wersja = 2;
        o.podatnik_kwartalny = p.kwartalny;
        o.nip = QStringLiteral("526-025-02-74");
        const std::string pierwszy = jpk::ewidencjaV7(zrodlo, 2022, 3, o).tekst();
        // These checks make sure the file really has the three elements. Without them a builder
        // that left them out both times would still give two equal files.
        ASSERT_NE(pierwszy.find("<KodKrajuNadaniaTIN>DE</KodKrajuNadaniaTIN>"), std::string::npos);
        ASSERT_NE(pierwszy.find("<TerminPlatnosci>2022-01-10</TerminPlatnosci>"), std::string::npos);
        ASSERT_NE(pierwszy.find("<DataZaplaty>2022-03-02</DataZaplaty>"), std::string::npos);
        // Four rows and the two control elements, one for sales and one for purchases.
        ASSERT_EQ(ewidencja(pierwszy).size(), 6u);
        const QString plik = zapisz(calyPlikV7(pierwszy));
        ASSERT_EQ(rozpoznajPlikJpk(plik).wartosc().toStdString(), p.kod);

        const TabelaImportu s = czytaj(plik, 1);
        ASSERT_EQ(s.wiersze().size(), 3u);
        // The rows are looked up by document because their order in the file follows the database.
        // The map keeps pointers into s, which is const and lives as long as the map.
        std::map<QString, const WierszImportu *> dok;
        for (const WierszImportu &w : s.wiersze())
            dok[w.dokument] = &w;
        // All three documents must be present before the look-ups below: operator[] on a missing
        // key would add a null pointer, which would then be dereferenced.
        ASSERT_EQ(dok.size(), 3u);
        EXPECT_EQ(dok[QStringLiteral("WDT/1")]->nip, QStringLiteral("DE123456789"));
        EXPECT_EQ(dok[QStringLiteral("KOR/1")]->znaczniki.at(QStringLiteral("KOR")), 1);
        EXPECT_EQ(dok[QStringLiteral("KOR/1")]->zd_term, TDate::fromYmd(2022, 1, 10));
        EXPECT_EQ(dok[QStringLiteral("KOR/2")]->zd_zdnia, TDate::fromYmd(2022, 3, 2));
        ksieguj(s, 1);
        // The sales have been booked by now; the same file is read a second time for its
        // purchases, so both registers are full before the firms are compared.
        const TabelaImportu z = czytaj(plik, 0);
        ASSERT_EQ(z.wiersze().size(), 1u);
        EXPECT_EQ(z.wiersze()[0].nip, QStringLiteral("FR12345678901"));
        ksieguj(z, 0);

        EXPECT_EQ(rejestry(cel), rejestry(zrodlo));
        // The file is built again with the same options from the target firm, so a value lost in
        // reading or booking shows here even if rejestry() does not select its column.
        EXPECT_EQ(ewidencja(jpk::ewidencjaV7(cel, 2022, 3, o).tekst()), ewidencja(pierwszy));
    }
}

namespace {

// An invoice of the firm, approved: its buyer, its dates and its lines of
// one piece each, of net and gross at a rate.
faktury::Faktura fakturaFirmy(TDate data, TDate termin, const char *forma, const char *nabywca, const char *adres,
                              const char *nip, const std::vector<std::array<const char *, 3>> &linie)
{
    // Nothing is stored here: the invoice gets its number and is approved by the caller.
    faktury::Faktura f;
    f.nagl.data_fv = f.nagl.data_wyst = data;
    f.nagl.termin = termin;
    f.nagl.forma = QString::fromUtf8(forma);
    f.nagl.nabywca_nzw = QString::fromUtf8(nabywca);
    f.nagl.nabywca_adr = QString::fromUtf8(adres);
    f.nagl.nabywca_nip = QString::fromUtf8(nip);
    f.nagl.typdok = QStringLiteral("Faktura VAT");
    f.sprzedawca = {QStringLiteral("Sprzedawca"), QStringLiteral("ul. Krótka 2, Łódź"), QString(),
                    QStringLiteral("7251801126"), QStringLiteral("Łódź")};
    for (const auto &[cn, cb, stawka] : linie) {
        faktury::Linia l;
        l.nazwa = QStringLiteral("Towar");
        l.jm = QStringLiteral("szt");
        // A quantity of one makes a line's unit prices its totals too, which the expected sums
        // rely on.
        l.ilosc = Money::fromUnits(1);
        // The parsed value is taken without a check, so the net and gross strings must be written
        // as amounts, with a point.
        l.cn = *Money::parse(cn);
        l.cb = *Money::parse(cb);
        l.stvatc = QLatin1String(stawka);
        f.linie.push_back(l);
    }
    return f;
}

// Used for both the expected and the booked side, so a missing date is "-" in both.
std::string dzienTekstem(TDate d)
{
    return d.isEmpty() ? std::string("-") : d.toQDate().toString(Qt::ISODate).toStdString();
}

} // namespace

// The invoice list's transfer export of a month, one of its invoices
// without a due date, read by the transfer import into an empty firm: every
// invoice is booked with what it holds, field by field, and none is lost;
// one of 0,00 makes no row and is told as not taken.
TEST_F(PowrotJpk, TheInvoiceListsOwnTransferExportIsBookedWholeIntoAnEmptyFirm)
{
    const TDate bez;
    // The three documents are cash paid on the day, cash without a due date and a transfer due
    // later. The date of payment is expected for the first alone, whose due date is its own date.
    const struct
    {
        faktury::Faktura f;
        TDate zaplata;  // the register's date of payment
    } dokumenty[] = {
        {fakturaFirmy(TDate::fromYmd(2022, 3, 5), TDate::fromYmd(2022, 3, 5), "gotówka", "Odbiorca sp. z o.o.",
                      "ul. Wodna 1, 00-950 Warszawa", "5260250274", {{{"100.00", "123.00", "23"}}, {{"20.00", "21.60", "8"}}}),
         TDate::fromYmd(2022, 3, 5)},
        // No "Termin zapłaty": no due date, not paid at its date.
        {fakturaFirmy(TDate::fromYmd(2022, 3, 10), bez, "gotówka", "Bez terminu", "Radom", "1234563218",
                      {{{"1.50", "1.85", "23"}}}),
         bez},
        {fakturaFirmy(TDate::fromYmd(2022, 3, 15), TDate::fromYmd(2022, 3, 29), "przelew", "Nabywca bez NIP",
                      "ul. Długa 1, 00-001 Warszawa", "", {{{"10.00", "10.50", "5"}}}),
         bez},
    };
    std::vector<std::string> oczekiwane;
    // Approval refuses an invoice of 0,00: this one's line is made so after
    // it, as a list of an older version may hold one.
    faktury::Faktura zerowa = fakturaFirmy(TDate::fromYmd(2022, 3, 20), TDate::fromYmd(2022, 3, 20), "gotówka",
                                           "Odbiorca zerowej", "Radom", "1234563218", {{{"1.00", "1.23", "23"}}});
    // An invoice numbered next and approved; the refusal's lines, or nothing.
    const auto zatwierdz = [this](faktury::Faktura &f) {
        // The number is asked for just before each approval, so it takes account of the invoices
        // approved before. The invoice comes by reference: its number, and what the approval sets
        // in it, stay with the caller for the expected values and the updates below.
        const faktury::Propozycja n = faktury::proponujNumer(zrodlo, 2022);
        f.nagl.numer1 = n.numer1;
        f.nagl.numer2 = n.numer2;
        f.nagl.numer3 = n.numer3;
        const faktury::Wynik z = faktury::zatwierdz(zrodlo, f, QStringLiteral("ADM"));
        return z.ok ? std::string() : z.linia1.toStdString() + ' ' + z.linia2.toStdString();
    };
    for (const auto &x : dokumenty) {
        // A copy, because the cases are const and the approval changes the invoice.
        faktury::Faktura f = x.f;
        ASSERT_EQ(zatwierdz(f), "");
        // The register row the invoice should become, by rate bucket (23, 8, 5 per cent).
        Money kub[6];
        // Net and VAT go in pairs: 23 per cent to places 0 and 1, 8 to 2 and 3, the rest, here 5,
        // to 4 and 5. The first invoice gives 100.00 and 23.00, then 20.00 and 21.60 - 20.00 =
        // 1.60.
        for (const faktury::Linia &l : f.linie) {
            const int i = l.stvatc == u"23" ? 0 : l.stvatc == u"8" ? 2 : 4;
            kub[i] = kub[i] + l.cn;
            kub[i + 1] = kub[i + 1] + l.cb - l.cn;
        }
        // Built after the approval, since the number is part of the line. The order of the parts
        // has to match the one put together from the booked rows at the end of the test.
        std::string w = faktury::numerFaktury(f.nagl).trimmed().toStdString() + '|' + dzienTekstem(f.nagl.data_fv) +
                        '|' + f.nagl.nabywca_nzw.toStdString() + '|' + f.nagl.nabywca_adr.toStdString() + '|' +
                        f.nagl.nabywca_nip.toStdString();
        for (const Money &m : kub)
            w += '|' + m.toString();
        oczekiwane.push_back(w + '|' + dzienTekstem(f.nagl.termin) + '|' + dzienTekstem(x.zaplata));
    }
    ASSERT_EQ(zatwierdz(zerowa), "");
    // The lines and the totals in the list are both set to zero, so that the export finds an
    // invoice of 0,00 wherever it takes the amounts from.
    zrodlo.execute("UPDATE fv_zawartosc SET cn=0, cb=0 WHERE id_fv=:i", db::Params{{"i", zerowa.id}});
    zrodlo.execute("UPDATE fv_lista SET netto=0, brutto=0 WHERE id=:i", db::Params{{"i", zerowa.id}});
    // The list is loaded after the updates; one loaded earlier would still hold the old totals.
    const auto lista = faktury::wczytajListe(zrodlo, 2022);
    const QString plik = katalog.filePath(QStringLiteral("exp_fv_3-3.xml"));
    faktury::eksportujXml(lista, lista, 2022, 3, 3, QDateTime(QDate(2022, 4, 2), QTime(10, 0)), plik);

    UstawieniaJpk u;
    u.okres = okres;
    u.od = 1;
    u.do_ = 31;
    u.wariant = 1;
    u.importuj_gtu = true;
    const auto t = czytajPlikTransferu(plik, u);
    ASSERT_TRUE(t.ok()) << t.blad().toStdString();
    EXPECT_EQ(t->bledy.toStdString(), "");
    EXPECT_EQ(opisPominietych(t->tabela.pominiete()),
              QStringLiteral("Dokumenty bez kwot (netto i VAT 0,00): 1 dok. (") +
                  faktury::numerFaktury(zerowa.nagl).trimmed() + u')');
    // An empty register here means that the rows compared below all come from this import.
    ASSERT_EQ(cel.queryValue("SELECT COUNT(*) FROM rej").toInt(), 0) << "the firm is empty";
    ksieguj(t->tabela, 1);

    std::vector<std::string> zaksiegowane;
    // Turns a date column into the text form of the expected lines, NULL becoming an empty date
    // and so "-". Inside this test the name hides the helper that builds a date.
    const auto dzien = [](const db::Value &v) { return dzienTekstem(v.isNull() ? TDate() : TDate(v.toDate().dayNumber())); };
    // Ordered by date, which is the order of the expected lines, as the documents are dated the
    // 5th, 10th and 15th. The zero invoice of the 20th would show as a fourth line if it were
    // booked.
    for (const auto &r : cel.query("SELECT TRIM(dowod), data_rej, TRIM(firma), TRIM(adres), TRIM(nip), "
                                   "COALESCE(netto_a, 0), COALESCE(vat_a, 0), COALESCE(netto_b, 0), COALESCE(vat_b, 0), "
                                   "COALESCE(netto_c, 0), COALESCE(vat_c, 0), termin, data_zapl FROM rej "
                                   "WHERE skasowany='N' AND typ_rej='S' ORDER BY data_rej")
                             .rows) {
        std::string w = r[0].toString() + '|' + dzien(r[1]) + '|' + r[2].toString() + '|' + r[3].toString() + '|' +
                        r[4].toString();
        // Columns 5 to 10 are the three pairs of net and VAT, in the order of the expected
        // buckets; 11 and 12 are the due date and the date of payment.
        for (int i = 5; i < 11; ++i)
            w += '|' + r[size_t(i)].toMoney().toString();
        zaksiegowane.push_back(w + '|' + dzien(r[11]) + '|' + dzien(r[12]));
    }
    EXPECT_EQ(zaksiegowane, oczekiwane);
}

namespace {

// A transfer file of the work month March 2022 with one invoice per
// `faktury` item: its number, net and VAT.
std::string transfer(const std::vector<std::array<const char *, 3>> &faktury)
{
    std::string t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><export><Naglowek><DataOd>2022-03-01</DataOd>"
                    "<DataDo>2022-03-31</DataDo></Naglowek><DokumentyFV>";
    int id = 0;
    // The values are put in as they are given, without escaping, which lets a test write an amount
    // that is no number. A document number holding markup would break the file.
    for (const auto &[numer, netto, vat] : faktury)
        t += "<DokumentFV><NaglowekFV><IdDok>" + std::to_string(++id) + "</IdDok><NumerDok>" + numer +
             "</NumerDok><DataDok>2022-03-05</DataDok><Typ>S</Typ><Rodzaj>1</Rodzaj><Isfisk>0</Isfisk></NaglowekFV>"
             "<Kontrahent><Nazwa>Nabywca</Nazwa><Nip>5260250274</Nip></Kontrahent><VATYFV><VatFV><Netto>" +
             netto + "</Netto><Vat>" + vat + "</Vat><StVat>23</StVat></VatFV></VATYFV></DokumentFV>";
    return t + "</DokumentyFV></export>";
}

std::string tekstDanych(const char *nazwa)
{
    // The folder is a macro holding a string literal, joined with "/" by the compiler. A file that
    // cannot be opened gives an empty text, which then fails in zamien() or in the reading of the
    // case.
    QFile f(QStringLiteral(VIMO_CZYTNIKI_DANE "/") + QLatin1String(nazwa));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// Replaces the first occurrence only. A text not found is recorded as a failure, since the case
// would otherwise run on the unchanged file and test something else.
std::string zamien(std::string t, const std::string &co, const std::string &na)
{
    const size_t p = t.find(co);
    EXPECT_NE(p, std::string::npos) << co;
    return p == std::string::npos ? t : t.replace(p, co.size(), na);
}

// The usual sale of 100 and 23 at the basic rate, shared by the cases that need one ordinary
// document beside the odd one.
const char *const kZ19 = "<tns:K_19>100</tns:K_19><tns:K_20>23</tns:K_20>";

} // namespace

// Whatever amount a file holds is booked, named before the review, or the
// file is refused whole: nothing is left out without a word, no currency
// is taken for złoty, no amount is read as another, and blanks and comments
// that the schema allows do not make a file too long. Each file is read as
// the import screen reads it and what it offers is booked into the firm.
TEST_F(PowrotJpk, EveryAmountOfAFileIsBookedNamedOrTheFileRefused)
{
    // Fixed assets in the registers: JPK_VAT (3) gives them in K_43/K_44.
    rej(3, "S", dzien(2022, 3, 5), "FV/1", {{"netto_a", Money::fromUnits(100)}, {"vat_a", Money::fromUnits(23)}});
    rej(1, "K", dzien(2022, 3, 7), "Z/1",
        {{"netto_koszt", Money::fromUnits(100)}, {"vat_koszt", Money::fromUnits(23)}, {"odl_vat", 1}});
    // A row of the fixed assets register: the JPK_VAT (3) made from it gives its amounts apart
    // from other purchases, and the reader names them as not taken.
    rej(2, "I", dzien(2022, 3, 8), "ST/1",
        {{"netto_koszt", Money::fromUnits(1000)}, {"vat_koszt", Money::fromUnits(230)}, {"odl_vat", 1}});
    const rdanefirmy firma = firmaPliku();
    const std::string vat3 = jpk::jpkVat3(zrodlo, {QDate(2022, 3, 1), QDate(2022, 3, 31)}, firma, {}).tekst();

    // A case is a file, how it is read, and where its amounts end up. In the first file the
    // control sum counts the tax of the rows that make no table row too: 23 + 46 + 5 + 7 + 11 + 13
    // = 105, while 23 is booked. In the JPK_FA (3) a correction lowers the total: 100 - 50 + 12 +
    // 3 = 65 net and 5 - 4 = 1 VAT.
    struct P
    {
        const char *co;
        std::string tekst;
        bool transfer;
        rokres okres;
        int wariant;
        std::vector<std::string> wiersze;   // DOKUMENT=VAT_UB net/VAT
        std::string pominiete;              // the lines told before the review
        std::string blad;                   // the refusal; nothing booked
        const char *zaksiegowane;           // net|VAT that reach the registers
    } przypadki[] = {
        {"JPK_V7M sales that no bucket takes",
         v7m2(sprzedaz(1, "FV/1", "2022-03-05", kZ19) +
              sprzedaz(2, "S/31", "2022-03-06", "<tns:K_31>200</tns:K_31><tns:K_32>46</tns:K_32>") +
              sprzedaz(3, "S/33", "2022-03-07", "<tns:K_33>5</tns:K_33>") +
              sprzedaz(4, "S/34", "2022-03-08", "<tns:K_34>7</tns:K_34>") +
              sprzedaz(5, "S/35", "2022-03-09", "<tns:K_35>11</tns:K_35>") +
              sprzedaz(6, "S/36", "2022-03-10", "<tns:K_36>13</tns:K_36>") +
              sprzedaz(7, "S/M", "2022-03-11", "<tns:SprzedazVAT_Marza>500</tns:SprzedazVAT_Marza>") +
              kontrola(7, "105", 0, "0")),
         false, rokres{2022, 3}, 1, {"FV/1=23.0 100.00/23.00"},
         "Dostawa towarów, dla których podatnikiem jest nabywca zgodnie z art. 17 ust. 1 pkt 5 ustawy (K_31, K_32): 1 "
         "dok., netto 200,00, VAT 46,00 (S/31)\n"
         "Spis z natury (K_33): 1 dok., VAT 5,00 (S/33)\n"
         "Zwrot kwoty wydanej na zakup kas rejestrujących (K_34): 1 dok., VAT 7,00 (S/34)\n"
         "Wewnątrzwspólnotowe nabycie środków transportu (K_35): 1 dok., VAT 11,00 (S/35)\n"
         "Wewnątrzwspólnotowe nabycie paliw silnikowych (K_36): 1 dok., VAT 13,00 (S/36)\n"
         "Sprzedaż w procedurze marży (SprzedazVAT_Marza): 1 dok., brutto 500,00 (S/M)",
         "", "100.00|23.00"},
        {"JPK_V7M sale of no amount",
         v7m2(sprzedaz(1, "FV/1", "2022-03-05", kZ19) +
              sprzedaz(2, "FV/0", "2022-03-06", "<tns:K_19>0</tns:K_19><tns:K_20>0</tns:K_20>") +
              kontrola(2, "23", 0, "0")),
         false, rokres{2022, 3}, 1, {"FV/1=23.0 100.00/23.00"}, "Dokumenty bez kwot (netto i VAT 0,00): 1 dok. (FV/0)",
         "", "100.00|23.00"},
        {"JPK_V7M purchases at a margin",
         v7m2(kontrolaS(0, "0") + zakup(1, "Z/1", "2022-03-05", "<tns:K_42>100</tns:K_42><tns:K_43>23</tns:K_43>") +
              zakup(2, "Z/M", "2022-03-06", "<tns:ZakupVAT_Marza>300</tns:ZakupVAT_Marza>") + kontrolaZ(2, "23")),
         false, rokres{2022, 3}, 0, {"Z/1=23.0 100.00/23.00"},
         "Zakup w procedurze marży (ZakupVAT_Marza): 1 dok., brutto 300,00 (Z/M)", "", "100.00|23.00"},
        {"JPK_VAT (3) purchase of a fixed asset", vat3, false, rokres{2022, 3}, 0, {"Z/1=23.0 100.00/23.00"},
         "Nabycie środków trwałych (K_43, K_44): 1 dok., netto 1 000,00, VAT 230,00 (ST/1)", "", "100.00|23.00"},
        {"JPK_VAT (3) sale with the tax on stock-taking",
         zamien(vat3, "<K_20>23</K_20>", "<K_20>23</K_20><K_36>5</K_36>"), false, rokres{2022, 3}, 1,
         {"FV/1=23.0 100.00/23.00"}, "Spis z natury (K_36): 1 dok., VAT 5,00 (FV/1)", "", "100.00|23.00"},
        {"JPK_FA (1) in euro by its header",
         zamien(tekstDanych("jpk_fa1.xml"), "<tns:DomyslnyKodWaluty>PLN", "<tns:DomyslnyKodWaluty>EUR"), false,
         rokres{2016, 3}, 1, {},
         "Faktury w walucie obcej (EUR), nie zaimportowane: 2 dok., netto 172,00, VAT 27,40, brutto 199,40 (FV "
         "1/03/2016, FV 2/03/2016)\nDokumenty z datą spoza okresu pliku (od 01.03.2016 do 31.03.2016): 1 dok. (FV "
         "9/02/2016)",
         "", "0.00|0.00"},
        {"JPK_V7M with 72 KB of blanks between two elements",
         v7m2(sprzedaz(1, "FV/1", "2022-03-05", kZ19) + std::string(72 * 1024, ' ') +
              sprzedaz(2, "FV/2", "2022-03-06", kZ19) + kontrola(2, "46", 0, "0")),
         false, rokres{2022, 3}, 1, {"FV/1=23.0 100.00/23.00", "FV/2=23.0 100.00/23.00"}, "", "", "200.00|46.00"},
        {"JPK_V7M with a 70 KB comment",
         v7m2(sprzedaz(1, "FV/1", "2022-03-05", kZ19) + "<!-- " + std::string(70 * 1024, 'k') + " -->" +
              kontrola(1, "23", 0, "0")),
         false, rokres{2022, 3}, 1, {"FV/1=23.0 100.00/23.00"}, "", "", "100.00|23.00"},
        {"JPK_V7M net beyond what an amount holds",
         v7m2(sprzedaz(1, "FV/1", "2022-03-05", kZ19) +
              sprzedaz(2, "FV/9", "2022-03-06", "<tns:K_19>922337203685477.59</tns:K_19><tns:K_20>23</tns:K_20>") +
              kontrola(2, "46", 0, "0")),
         false, rokres{2022, 3}, 1, {"FV/1=23.0 100.00/23.00"},
         "Dokumenty z kwotą (K_19) przekraczającą zakres kwot programu: 1 dok. (FV/9)", "", "100.00|23.00"},
        {"JPK_V7M net whose gross an amount cannot hold",
         v7m2(sprzedaz(1, "FV/8", "2022-03-06", "<tns:K_19>922337203685477.58</tns:K_19><tns:K_20>23</tns:K_20>") +
              kontrola(1, "23", 0, "0")),
         false, rokres{2022, 3}, 1, {},
         "Dokumenty z sumą kwot (brutto) przekraczającą zakres kwot programu: 1 dok. (FV/8)", "", "0.00|0.00"},
        {"JPK_V7M net the schema allows at its longest",
         v7m2(sprzedaz(1, "FV/9", "2022-03-06", "<tns:K_19>9999999999999999.99</tns:K_19><tns:K_20>0</tns:K_20>") +
              kontrola(1, "0", 0, "0")),
         false, rokres{2022, 3}, 1, {}, "Dokumenty z kwotą (K_19) przekraczającą zakres kwot programu: 1 dok. (FV/9)",
         "", "0.00|0.00"},
        {"JPK_V7M purchase whose self-assessed sale's sum no amount holds",
         v7m2(sprzedaz(1, "WNT/1", "2022-03-05",
                       "<tns:K_23>922337203685477.58</tns:K_23><tns:K_24>1</tns:K_24>"
                       "<tns:K_25>922337203685477.58</tns:K_25><tns:K_26>1</tns:K_26>") +
              kontrolaS(1, "2") + zakup(1, "WNT/1", "2022-03-05", "<tns:K_42>100</tns:K_42><tns:K_43>23</tns:K_43>") +
              kontrolaZ(1, "23")),
         false, rokres{2022, 3}, 0, {},
         "Dokumenty z sumą kwot (netto) przekraczającą zakres kwot programu: 1 dok. (WNT/1)", "", "0.00|0.00"},
        {"transfer net beyond what an amount holds",
         transfer({{{"FV/1", "100", "23"}}, {{"FV/9", "922337203685477.59", "23"}}}), true, rokres{2022, 3}, 1,
         {"FV/1=23.0 100.00/23.00"}, "Dokumenty z kwotą (Netto) przekraczającą zakres kwot programu: 1 dok. (FV/9)",
         "", "100.00|23.00"},
        {"transfer file that is no XML", "To nie jest plik XML", true, rokres{2022, 3}, 1, {}, "",
         kNieoczekiwane.toStdString(), "0.00|0.00"},
        {"transfer file of another format", v7m2(sprzedaz(1, "FV/1", "2022-03-05", kZ19) + kontrola(1, "23", 0, "0")),
         true, rokres{2022, 3}, 1, {}, "", kNieoczekiwane.toStdString(), "0.00|0.00"},
        // The files written by hand after real ones, booked to the grosz.
        {"JPK_FA (1) in złoty", tekstDanych("jpk_fa1.xml"), false, rokres{2016, 3}, 1,
         {"FV 1/03/2016=0.23 100.00/23.00", "FV 1/03/2016 - c.d.=4 10.00/0.40", "FV 1/03/2016 - c.d.=0.00 5.00/0.00",
          "FV 1/03/2016 - c.d.=zw. 7.00/0.00", "FV 2/03/2016=0.08 50.00/4.00"},
         "Dokumenty z datą spoza okresu pliku (od 01.03.2016 do 31.03.2016): 1 dok. (FV 9/02/2016)", "", "172.00|27.40"},
        {"JPK_FA (3)", tekstDanych("jpk_fa3.xml"), false, rokres{2020, 3}, 1,
         {"FA/2/2020= 5.0 100.00/5.00", "FA/4/2020= 8.0 -50.00/-4.00", "FA/4/2020 - c.d.= 0.0 12.00/0.00",
          "FA/4/2020 - c.d.=zw.  3.00/0.00"},
         "Faktury w walucie obcej (EUR), nie zaimportowane: 1 dok., netto 250,00, VAT 46,00, brutto 296,00 (FA/1/2020)",
         "", "65.00|1.00"},
        {"JPK_FA (3) in euro with only the amount due",
         zamien(tekstDanych("jpk_fa3.xml"),
                "<tns:P_13_1>200.00</tns:P_13_1>\n    <tns:P_14_1>46.00</tns:P_14_1>\n    <tns:P_14_1W>198.50</tns:P_14_1W>\n"
                "    <tns:P_13_4>30.00</tns:P_13_4>\n    <tns:P_14_4>0.00</tns:P_14_4>\n    <tns:P_13_5>20.00</tns:P_13_5>\n",
                ""),
         false, rokres{2020, 3}, 1,
         {"FA/2/2020= 5.0 100.00/5.00", "FA/4/2020= 8.0 -50.00/-4.00", "FA/4/2020 - c.d.= 0.0 12.00/0.00",
          "FA/4/2020 - c.d.=zw.  3.00/0.00"},
         "Faktury w walucie obcej (EUR), nie zaimportowane: 1 dok., brutto 296,00 (FA/1/2020)", "", "65.00|1.00"},
        {"transfer file of the sales system", tekstDanych("transfer_pelny.xml"), true, rokres{2024, 3}, 1,
         {"FV/7/A=23.0 100.00/23.00", "FV/7/B=23.0 200.00/46.00", "FV/7/B - c.d.= 8.0 50.00/4.00"}, "", "",
         "350.00|73.00"},
    };
    // Answers Yes to each question a reader may ask, so no case stops for want of an answer.
    PytaniaJpk tak;
    tak.pytaj = [](const QString &, const QString &) { return true; };
    // The target firm is not emptied between cases and FV/1 is booked into it several times. That
    // is why each case compares the sums before and after it and not the sums themselves.
    for (const P &p : przypadki) {
        SCOPED_TRACE(p.co);
        const QString plik = zapisz(p.tekst);
        // The booking reads the month from the fixture and not from u, so both have to be set to
        // the case's month.
        okres = p.okres;
        UstawieniaJpk u;
        u.okres = p.okres;
        u.od = 1;
        // The last day is taken from the calendar, so the whole month is chosen whatever its
        // length.
        u.do_ = QDate(p.okres.rok, p.okres.mc, 1).daysInMonth();
        u.wariant = p.wariant;
        u.importuj_gtu = true;
        // The result has to start with some value, and an empty refusal serves; each branch below
        // replaces it.
        Wynik<TabelaImportu> t = Blad{QString()};
        if (p.transfer) {
            const auto x = czytajPlikTransferu(plik, u, tak);
            // The transfer reader returns a wider structure, so its table or its refusal is
            // wrapped into the type the JPK reader returns and the checks below serve both.
            t = x ? Wynik<TabelaImportu>(x->tabela) : Wynik<TabelaImportu>(x.porazka());
        } else {
            const auto kod = rozpoznajPlikJpk(plik);
            ASSERT_TRUE(kod.ok()) << kod.blad().toStdString();
            t = czytajPlikJpk(plik, *kod, u, tak);
        }
        const auto przed = sumy();
        // A refused file goes on to the sums below as well, where the difference must be 0.00 for
        // both net and VAT.
        if (!p.blad.empty()) {
            ASSERT_FALSE(t.ok());
            EXPECT_EQ(t.blad().toStdString(), p.blad);
        } else {
            ASSERT_TRUE(t.ok()) << t.blad().toStdString();
            std::vector<std::string> wiersze;
            for (const WierszImportu &w : t->wiersze())
                wiersze.push_back((w.dokument + u'=' + w.vat_ub + u' ').toStdString() + w.kwota_netto.toString() +
                                  "/" + w.kwota_vat.toString());
            EXPECT_EQ(wiersze, p.wiersze);
            EXPECT_EQ(opisPominietych(t->pominiete()).toStdString(), p.pominiete);
            // A file may be read correctly and offer no row, as one with all its invoices in euro
            // does; there is then nothing to book and the sums must stay as they were.
            if (!t->wiersze().empty())
                ksieguj(*t, p.wariant);
        }
        const auto po = sumy();
        // Comparing the difference with the expected sums catches an amount that was listed for
        // the review but lost or doubled in the booking.
        EXPECT_EQ((po.first - przed.first).toString() + "|" + (po.second - przed.second).toString(), p.zaksiegowane);
    }
}

// An amount of a file is booked as it is written, or the file is refused,
// the document and the element named, and nothing booked: on the JPK file
// (its schema's decimal: a sign, a leading or trailing point and blanks
// about it are the format's), on the JPK reader alone (a tree no schema
// checked) and on the transfer file (its amount: "," as well, and blanks
// between groups of three digits). No text is read as another amount.
TEST_F(PowrotJpk, AnAmountIsBookedAsWrittenOrRefusedOnEveryReader)
{
    // For each amount the two readers have their own expectation, because "100,50" and "1 234.56"
    // are amounts in a transfer file and not in a JPK file. The net is written as Money prints it,
    // with two decimals: "5." is expected as "5.00".
    struct P
    {
        const char *kwota;
        const char *jpk;        // the net booked from a JPK file; nullptr: refused
        const char *transfer;   // the same from a transfer file
        const char *ksiegowanie = nullptr;  // read, but the booking refuses it with this text
        // Written as an amount, past what the program holds: its document
        // told as not taken, the file's other booked.
        bool poZakresie = false;
    } przypadki[] = {
        {"1e5", nullptr, nullptr},
        {"abc", nullptr, nullptr},
        {"NaN", nullptr, nullptr},
        {"", nullptr, nullptr},
        {"100.005", nullptr, nullptr},
        {"100.0050", nullptr, nullptr},
        {"1.234,5", nullptr, nullptr},
        {"12 34.5", nullptr, nullptr},
        {"-", nullptr, nullptr},
        {"+5", "5.00", "5.00"},
        {".5", "0.50", "0.50"},
        {"5.", "5.00", "5.00"},
        {" 100.00 ", "100.00", "100.00"},
        {"\n\t-007.10\r\n", "-7.10", "-7.10"},
        {"100,50", nullptr, "100.50"},
        {"1 234.56", nullptr, "1234.56"},
        {"922337203685477.59", nullptr, nullptr, nullptr, true},
        {"1234567890123456.78", nullptr, nullptr, nullptr, true},
        // Read, but more than the registers' columns hold (DECIMAL(12,2)):
        // the booking refuses it, naming the document, and books nothing.
        {"9999999999.99", "9999999999.99", "9999999999.99"},
        {"9999999999.995", nullptr, nullptr},
        {"10000000000.00", "10000000000.00", "10000000000.00",
         "Dokument FV/9: Kwota 10 000 000 000,00 (netto"},
        // With the first document's 100.00 the two exceed what Money holds.
        {"922337203685477.58", "922337203685477.58", "922337203685477.58",
         "Dokument FV/9: Kwota 922 337 203 685 477,58 (netto"},
    };
    PytaniaJpk tak;
    tak.pytaj = [](const QString &, const QString &) { return true; };
    UstawieniaJpk u;
    // The fixture's month and the reader's are set together, since the booking uses the fixture's.
    u.okres = okres = rokres{2022, 3};
    u.od = 1;
    u.do_ = 31;
    u.wariant = 1;
    for (const P &p : przypadki) {
        SCOPED_TRACE(std::string("'") + p.kwota + "'");
        // FV/1 is an ordinary sale beside the document under test. It shows whether a refusal
        // stops the whole file or just leaves out FV/9.
        const std::string jpk = v7m2(sprzedaz(1, "FV/1", "2022-03-05", kZ19) +
                                     sprzedaz(2, "FV/9", "2022-03-06", std::string("<tns:K_19>") + p.kwota +
                                                                           "</tns:K_19><tns:K_20>0</tns:K_20>") +
                                     kontrola(2, "23", 0, "0"));
        // The beginning of the refusal that quotes the amount just as it stands in the file,
        // blanks and line breaks included; each reader adds the element's name after it.
        const std::string nieodczytana = std::string("Dokument FV/9: nie można odczytać kwoty '") + p.kwota + "' (";
        // The reading is kept as a function and done when the reader's turn comes. The two that
        // save a file write under the same name, so saving them all beforehand would leave only
        // the last text on disk.
        struct Czytnik
        {
            const char *co;
            const char *netto;
            std::function<Wynik<TabelaImportu>()> czytaj;
            std::string blad;   // the refusal, whole; empty: one that names K_19
        } czytniki[] = {
            {"JPK file", p.jpk, [&] { return czytajPlikJpk(zapisz(jpk), QStringLiteral("JM2"), u, tak); }, ""},
            {"JPK tree no schema checked", p.jpk,
             [&] {
                 // The document is loaded from text and handed straight to czytajJpk(), so an
                 // amount the schema would have stopped reaches the reader's own check, with its
                 // own words for the refusal.
                 xb::DocOptions o;
                 o.nodeAutoCreate = false;
                 auto doc = xb::XmlDocument::loadText(jpk, o);
                 return czytajJpk(*doc, QStringLiteral("JM2"), u, tak);
             },
             nieodczytana + "K_19)"},
            {"transfer file", p.transfer,
             [&]() -> Wynik<TabelaImportu> {
                 const auto x = czytajPlikTransferu(zapisz(transfer({{{"FV/1", "100", "23"}}, {{"FV/9", p.kwota, "0"}}})),
                                                    u, tak);
                 return x ? Wynik<TabelaImportu>(x->tabela) : Wynik<TabelaImportu>(x.porazka());
             },
             // An empty one is refused as one left out.
             *p.kwota ? nieodczytana + "Netto, wiersz 1)" : "Dokument FV/9: brak wartości elementu Netto (wiersz 1)"},
        };
        for (const Czytnik &c : czytniki) {
            SCOPED_TRACE(c.co);
            // Taken for each reader anew, because the rows booked by the readers and cases before
            // stay in the firm.
            const auto przed = sumy();
            const Wynik<TabelaImportu> t = c.czytaj();
            // This has to be asked before the net: such a case has no expected net either, and
            // would be taken for a refused file in the next branch.
            if (p.poZakresie) {
                ASSERT_TRUE(t.ok()) << t.blad().toStdString();
                ASSERT_EQ(t->wiersze().size(), 1u);
                EXPECT_EQ(t->wiersze()[0].dokument, QStringLiteral("FV/1"));
                // The element in the message is K_19 or Netto depending on the reader, so just the
                // words before and after it are compared.
                EXPECT_TRUE(opisPominietych(t->pominiete()).startsWith(u"Dokumenty z kwotą ("_s))
                    << opisPominietych(t->pominiete()).toStdString();
                EXPECT_TRUE(opisPominietych(t->pominiete()).endsWith(u"przekraczającą zakres kwot programu: 1 dok. (FV/9)"_s))
                    << opisPominietych(t->pominiete()).toStdString();
                // The other document must still be booked; the sums below then grow by its 100.00.
                EXPECT_EQ(sprobujKsiegowac(*t, 1), "");
            } else if (!c.netto) {
                ASSERT_FALSE(t.ok());
                // When the file goes through the schema first the whole wording is not fixed here,
                // just that the refusal names the element. The other readers' refusals are
                // compared whole.
                if (c.blad.empty())
                    EXPECT_NE(t.blad().indexOf(QStringLiteral("K_19")), -1) << t.blad().toStdString();
                else
                    EXPECT_EQ(t.blad().toStdString(), c.blad);
            } else {
                ASSERT_TRUE(t.ok()) << t.blad().toStdString();
                // Row 1 is the document under test, after the ordinary one at row 0.
                ASSERT_EQ(t->wiersze().size(), 2u);
                EXPECT_EQ(t->wiersze()[1].kwota_netto.toString(), c.netto);
                const std::string odmowa = sprobujKsiegowac(*t, 1);
                // rfind() with position 0 finds the text at the very beginning or not at all, so
                // this asks whether the refusal starts with the expected words; the rest of the
                // message is left open.
                if (p.ksiegowanie)
                    EXPECT_EQ(odmowa.rfind(p.ksiegowanie, 0), 0u) << odmowa;
                else
                    EXPECT_EQ(odmowa, "");
            }
            // Read and then refused by the booking counts as not booked, even though a net is
            // expected of the reading.
            const bool zaksiegowano = c.netto && !p.ksiegowanie;
            const auto po = sumy();
            // Three outcomes are possible: both documents, FV/1 alone, or nothing. For "-7.10" the
            // net grows by 92.90. When the booking refuses FV/9, FV/1 is not booked either and the
            // difference is 0.00. The sum with 100 is worked out only for amounts that were
            // booked, since the largest one would overflow.
            EXPECT_EQ((po.first - przed.first).toString(),
                      zaksiegowano  ? (*Money::parse(c.netto) + Money::fromUnits(100)).toString()
                      : p.poZakresie ? std::string("100.00")
                                     : std::string("0.00"));
        }
    }
}

namespace {

// A transfer file of March 2022 with one invoice per item: number, date,
// net and VAT.
std::string transferDni(const std::vector<std::array<const char *, 4>> &faktury)
{
    // The period in the header stays March whatever the invoices' dates are, which lets a test
    // place an invoice outside the file's own period.
    std::string t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><export><Naglowek><DataOd>2022-03-01</DataOd>"
                    "<DataDo>2022-03-31</DataDo></Naglowek><DokumentyFV>";
    int id = 0;
    for (const auto &[numer, data, netto, vat] : faktury)
        t += "<DokumentFV><NaglowekFV><IdDok>" + std::to_string(++id) + "</IdDok><NumerDok>" + numer +
             "</NumerDok><DataDok>" + data + "</DataDok><Typ>S</Typ><Rodzaj>1</Rodzaj><Isfisk>0</Isfisk></NaglowekFV>"
             "<Kontrahent><Nazwa>Nabywca</Nazwa><Nip>5260250274</Nip></Kontrahent><VATYFV><VatFV><Netto>" +
             netto + "</Netto><Vat>" + vat + "</Vat><StVat>23</StVat></VatFV></VATYFV></DokumentFV>";
    return t + "</DokumentyFV></export>";
}

// The same invoices as JPK_V7M (2) sales of March 2022.
std::string v7mDni(const std::vector<std::array<const char *, 4>> &faktury)
{
    // Each invoice becomes a sale at the basic rate, numbered from 1, so that after the loop lp is
    // the number of rows the control element must give. Its tax is written as 0 and not summed
    // from the rows.
    std::string w;
    int lp = 0;
    for (const auto &[numer, data, netto, vat] : faktury)
        w += sprzedaz(++lp, numer, data,
                      std::string("<tns:K_19>") + netto + "</tns:K_19><tns:K_20>" + vat + "</tns:K_20>");
    return v7m2(w + kontrola(lp, "0", 0, "0"));
}

// The same invoices for each reader that has a period.
struct PlikCzytnika
{
    // The name for the trace, the file's text and which reader it is for; czytajPlikCzytnika()
    // chooses by the last.
    const char *co;
    std::string tekst;
    bool transfer;
};

// Both texts are made from the same list, so a test can expect one result of the two readers.
std::vector<PlikCzytnika> plikiCzytnikow(const std::vector<std::array<const char *, 4>> &faktury)
{
    return {{"transfer file", transferDni(faktury), true}, {"JPK_V7M (2)", v7mDni(faktury), false}};
}

// The sales of March 2022, days 1 to `do_`.
UstawieniaJpk sprzedazMarca(int do_)
{
    // The last day is a parameter so that a test may choose fewer days than the file covers; the
    // file's own period remains the whole month.
    UstawieniaJpk u;
    u.okres = rokres{2022, 3};
    u.od = 1;
    u.do_ = do_;
    u.wariant = 1;
    return u;
}

Wynik<TabelaImportu> czytajPlikCzytnika(const PlikCzytnika &c, const QString &plik, const UstawieniaJpk &u,
                                        const PytaniaJpk &p = {})
{
    // The kind is passed as known, without asking the file for it, since v7mDni() makes no other.
    // For a transfer file the table alone is kept, and the errors the reader lists beside it are
    // not looked at.
    if (!c.transfer)
        return czytajPlikJpk(plik, QStringLiteral("JM2"), u, p);
    const auto x = czytajPlikTransferu(plik, u, p);
    return x ? Wynik<TabelaImportu>(x->tabela) : Wynik<TabelaImportu>(x.porazka());
}

} // namespace

// An invoice dated outside the file's own period is left out and told with
// its sums, on the transfer file as on a JPK file; one inside the period
// but outside the days chosen is the bookkeeper's choice and not told; one
// of those days is booked.
TEST_F(PowrotJpk, AnInvoiceDatedOutsideTheFilesPeriodIsToldWithItsSumsOnEveryReader)
{
    // The four dates stand for four answers: booked, too early for the file, too late for it, and
    // in the file's period but past day 20.
    const std::vector<std::array<const char *, 4>> faktury{
        {"FV/1", "2022-03-05", "100.00", "23.00"},  // of the days chosen
        {"FV/2", "2022-02-28", "10.00", "2.30"},    // before the file's period
        {"FV/3", "2022-04-02", "20.00", "4.60"},    // after it
        {"FV/4", "2022-03-25", "30.00", "6.90"},    // of the period, after the days chosen
    };
    const UstawieniaJpk u = sprzedazMarca(20);
    for (const PlikCzytnika &c : plikiCzytnikow(faktury)) {
        SCOPED_TRACE(c.co);
        // Both readers book the same document, so the second must start from an empty register for
        // the query at the end to give one line.
        cel.execute("DELETE FROM rej");
        const QString plik = zapisz(c.tekst);
        QStringList pytania;
        PytaniaJpk p;
        p.pytaj = [&](const QString &t, const QString &x) {
            pytania << t + u'|' + x;
            return true;
        };
        const Wynik<TabelaImportu> t = czytajPlikCzytnika(c, plik, u, p);
        ASSERT_TRUE(t.ok()) << t.blad().toStdString();
        // The callback would say Yes, yet it must not be called: these dates are outside the
        // file's own period, and the documents are left out without a question.
        EXPECT_EQ(pytania, QStringList());
        QStringList wiersze;
        for (const WierszImportu &w : t->wiersze())
            wiersze << w.dokument;
        EXPECT_EQ(wiersze, QStringList{u"FV/1"_s});
        // The sums are those of FV/2 and FV/3: 10 + 20 = 30 net and 2.30 + 4.60 = 6.90 VAT. FV/4
        // must not appear, as leaving it out was the choice of days.
        EXPECT_EQ(opisPominietych(t->pominiete()),
                  u"Dokumenty z datą spoza okresu pliku (od 01.03.2022 do 31.03.2022): 2 dok., netto 30,00, VAT 6,90 "
                  "(FV/2, FV/3)"_s);
        ksieguj(*t, 1);
        // The closing "|" belongs to the form linie() gives.
        EXPECT_EQ(linie(cel, "SELECT TRIM(dowod), netto_a, vat_a FROM rej WHERE skasowany='N'"),
                  std::vector<std::string>{"FV/1|100.00|23.00|"});
    }
}

// A document a file gives twice, whole, is told as repeated and marked not
// to be booked: it is booked once, and twice only when the bookkeeper takes
// the mark off on the review. A document of the same number and other sums
// is no repeat.
TEST_F(PowrotJpk, ADocumentGivenTwiceInOneFileIsBookedOnceUnlessTheBookkeeperSaysOtherwise)
{
    // FV/1 comes twice with the same date and sums, FV/2 twice with different ones, so the number
    // alone must not decide what a repeat is.
    const std::vector<std::array<const char *, 4>> faktury{
        {"FV/1", "2022-03-05", "100.00", "23.00"},
        {"FV/2", "2022-03-06", "10.00", "2.30"},
        {"FV/1", "2022-03-05", "100.00", "23.00"},
        {"FV/2", "2022-03-06", "11.00", "2.53"},
    };
    const UstawieniaJpk u = sprzedazMarca(31);
    for (const PlikCzytnika &c : plikiCzytnikow(faktury)) {
        for (const bool dwaRazy : {false, true}) {
            SCOPED_TRACE(std::string(c.co) + (dwaRazy ? ", booked twice" : ", booked once"));
            cel.execute("DELETE FROM rej");
            const QString plik = zapisz(c.tekst);
            // Not const, because one of the two passes changes a mark in the table before booking.
            Wynik<TabelaImportu> t = czytajPlikCzytnika(c, plik, u);
            ASSERT_TRUE(t.ok()) << t.blad().toStdString();
            QStringList wiersze;
            for (const WierszImportu &w : t->wiersze())
                wiersze << w.dokument + u'|' + w.ignoruj;
            // Just the second FV/1 is marked with X; the first stays to be booked and both FV/2
            // carry a blank.
            EXPECT_EQ(wiersze, (QStringList{u"FV/1| "_s, u"FV/2| "_s, u"FV/1|X"_s, u"FV/2| "_s}));
            EXPECT_EQ(opisPominietych(t->pominiete()),
                      u"Dokumenty powtórzone w źródle importu, oznaczone X (księgowane raz): 1 dok., netto 100,00, "
                      "VAT 23,00 (FV/1)"_s);
            // Index 2 is the second FV/1. The change is limited to the row pointed at and takes
            // its mark off, as the bookkeeper would on the review.
            if (dwaRazy)
                oznaczWiersze(t.wartosc(), 2, ZakresZmiany::Wskazany, {}, RodzajZmiany::Ksieguj, false);
            ksieguj(*t, 1);
            // The count follows the mark: one row while it stands and two once it is taken off.
            // FV/2 is booked twice either way.
            EXPECT_EQ(cel.queryValue("SELECT COUNT(*) FROM rej WHERE skasowany='N' AND TRIM(dowod)='FV/1'").toInt(),
                      dwaRazy ? 2 : 1);
            EXPECT_EQ(cel.queryValue("SELECT COUNT(*) FROM rej WHERE skasowany='N' AND TRIM(dowod)='FV/2'").toInt(), 2);
        }
    }
}

// A number longer than the table's column is cut there and told. A repeat
// is judged on the whole number the file gives, so invoices whose numbers
// agree only in their first 30 characters are each booked, whatever their
// sums (one of them may be a number that fits whole); a document given
// twice whole is still booked once. The look-up of numbers booked before
// takes no cut number for proof: such a document is named and booked.
TEST_F(PowrotJpk, NumbersAlikeOnlyInTheirFirstThirtyCharactersAreEachBookedAndTheCutTold)
{
    const std::string dlugi = "FV/SKLEP-INTERNETOWY/ODDZIAŁ-ŁÓDŹ/2024/03/0000";  // 46 characters
    // These strings must live as long as the list of invoices below, which keeps pointers to their
    // characters and not copies.
    const std::string l1 = dlugi + "01", l2 = dlugi + "02", l3 = dlugi + "03";
    const std::string x30 = "FV/2022/03/ABCDEFGHIJKLMNOPQRS", x31 = x30 + "T";
    const QString ucietyL = u"FV/SKLEP-INTERNETOWY/ODDZIAŁ-Ł"_s, q30 = QString::fromStdString(x30);
    // The length is counted in QString characters; in UTF-8 the Polish letters take two bytes
    // each, so a count of bytes would cut elsewhere.
    ASSERT_EQ(q30.size(), 30);
    const std::vector<std::array<const char *, 4>> faktury{
        {l1.c_str(), "2022-03-05", "100.00", "23.00"},
        {l2.c_str(), "2022-03-05", "100.00", "23.00"},  // the same sums: a subscription's next month
        {l3.c_str(), "2022-03-05", "50.00", "11.50"},   // other sums
        {x30.c_str(), "2022-03-06", "10.00", "2.30"},    // whole at the column's length
        {x31.c_str(), "2022-03-06", "10.00", "2.30"},    // one over: cut to the one before
        {"FV/7", "2022-03-07", "1.00", "0.23"},
        {"FV/7", "2022-03-07", "1.00", "0.23"},          // given twice whole
    };
    const QString L1 = QString::fromStdString(l1), L2 = QString::fromStdString(l2), L3 = QString::fromStdString(l3),
                  X31 = QString::fromStdString(x31);
    const UstawieniaJpk u = sprzedazMarca(31);
    for (const PlikCzytnika &c : plikiCzytnikow(faktury)) {
        SCOPED_TRACE(c.co);
        cel.execute("DELETE FROM rej");
        // This file is read twice below, so nothing else may be saved with zapisz() until the
        // second reading is done.
        const QString plik = zapisz(c.tekst);
        const Wynik<TabelaImportu> t = czytajPlikCzytnika(c, plik, u);
        ASSERT_TRUE(t.ok()) << t.blad().toStdString();
        QStringList wiersze;
        for (const WierszImportu &w : t->wiersze())
            wiersze << w.dokument + u'|' + w.ignoruj;
        // The numbers are shown cut, yet the first five rows carry no mark although their texts
        // agree in groups. The mark on the last FV/7 shows that repeats are still found when the
        // whole numbers agree.
        EXPECT_EQ(wiersze, (QStringList{ucietyL + u"| "_s, ucietyL + u"| "_s, ucietyL + u"| "_s, q30 + u"| "_s,
                                        q30 + u"| "_s, u"FV/7| "_s, u"FV/7|X"_s}));
        EXPECT_EQ(opisPominietych(t->pominiete()),
                  u"Dokumenty powtórzone w źródle importu, oznaczone X (księgowane raz): 1 dok., netto 1,00, VAT 0,23 "
                  "(FV/7)"_s);
        // Four numbers are cut: the three long ones and the one of 31 characters. The number of
        // exactly 30 is not among them, but it is named in the last line because another document
        // now shares its text.
        EXPECT_EQ(opisUcietych(*t),
                  u"Numery dokumentów dłuższe niż 30 znaków, ucięte: 4 dok. ("_s + L1 + u" → "_s + ucietyL + u", "_s + L2
                      + u" → "_s + ucietyL + u", "_s + L3 + u" → "_s + ucietyL + u", "_s + X31 + u" → "_s + q30
                      + u")\nTen sam numer po ucięciu ("_s + ucietyL
                      + u") mają różne dokumenty, każdy zostanie zaksięgowany: "_s + L1 + u", "_s + L2 + u", "_s + L3
                      + u"\nTen sam numer po ucięciu ("_s + q30
                      + u") mają różne dokumenty, każdy zostanie zaksięgowany: "_s + q30 + u", "_s + X31);
        ksieguj(*t, 1);
        // Ordered by id, the order of booking. Seven invoices give six rows, the repeated FV/7
        // being the one left out.
        EXPECT_EQ(linie(cel, "SELECT TRIM(dowod), netto_a, vat_a FROM rej WHERE skasowany='N' ORDER BY id"),
                  (std::vector<std::string>{
                      ucietyL.toStdString() + "|100.00|23.00|", ucietyL.toStdString() + "|100.00|23.00|",
                      ucietyL.toStdString() + "|50.00|11.50|", x30 + "|10.00|2.30|", x30 + "|10.00|2.30|",
                      "FV/7|1.00|0.23|"}));

        // The same file again: the numbers that fit are proof of their
        // booking; the cut ones are not, and are named.
        Wynik<TabelaImportu> znowu = czytajPlikCzytnika(c, plik, u);
        ASSERT_TRUE(znowu.ok()) << znowu.blad().toStdString();
        // The look-up compares the table with what the firm has booked in 2022, which by now
        // includes this very file.
        const Duplikaty d = oznaczDuplikaty(znowu.wartosc(), IndeksDokumentow::wczytaj(cel, 2022));
        // The two are the number of 30 characters and the first FV/7. The second FV/7 carries the
        // X of a repeat and is not counted again.
        EXPECT_EQ(d.ile, 2);
        QStringList skip;
        for (const WierszImportu &w : znowu->wiersze())
            skip << w.skip;
        // A star marks a document found as booked before. Rows 0 to 2 and row 4 have cut numbers,
        // which agree with booked ones without proving anything, so they keep a blank and are
        // named as uncertain instead.
        EXPECT_EQ(skip, (QStringList{u" "_s, u" "_s, u" "_s, u"*"_s, u" "_s, u"*"_s, u" "_s}));
        ASSERT_EQ(d.niepewne.size(), 4);
        for (int i = 0; i < 4; ++i) {
            // The uncertain documents are listed in the file's order under their whole numbers:
            // the first three were cut to the long number's beginning, the fourth to the one of 30
            // characters.
            const QString pelny = QStringList{L1, L2, L3, X31}[i];
            EXPECT_TRUE(d.niepewne[i].startsWith(pelny + u" (ucięty do "_s + (i < 3 ? ucietyL : q30) + u") ("_s)
                        && d.niepewne[i].contains(u" (Typ Rej=S, "_s))
                << d.niepewne[i].toStdString();
        }
        EXPECT_EQ(d.linie.size(), 2);
    }
}

// The invoice list's export names an invoice whose number or a rate is
// empty before anything is written: its transfer import would refuse the
// file whole, the month's other invoices with it. Once the invoice is
// mended the export is read back whole.
TEST_F(PowrotJpk, TheExportNamesAnInvoiceItsImportCouldNotReadAndWritesNothing)
{
    faktury::Faktura f = fakturaFirmy(TDate::fromYmd(2022, 3, 5), TDate::fromYmd(2022, 3, 5), "gotówka", "Odbiorca",
                                      "Radom", "1234563218", {{{"100.00", "123.00", "23"}}});
    faktury::Faktura g = fakturaFirmy(TDate::fromYmd(2022, 3, 7), TDate::fromYmd(2022, 3, 7), "gotówka", "Drugi",
                                      "Radom", "1234563218", {{{"10.00", "12.30", "23"}}});
    // Done through pointers, so the numbers and what the approval sets stay in f and g, whose
    // number and id are used below.
    for (faktury::Faktura *x : {&f, &g}) {
        const faktury::Propozycja n = faktury::proponujNumer(zrodlo, 2022);
        x->nagl.numer1 = n.numer1;
        x->nagl.numer2 = n.numer2;
        x->nagl.numer3 = n.numer3;
        const faktury::Wynik z = faktury::zatwierdz(zrodlo, *x, QStringLiteral("ADM"));
        ASSERT_TRUE(z.ok) << z.linia1.toStdString();
    }
    // The second invoice is the one spoiled in both cases; the first is there to show that it is
    // not exported without it.
    const QString numer = faktury::numerFaktury(g.nagl).trimmed();
    const struct
    {
        const char *co;
        // Spoils the list or the database just before the export, so that the stored invoices were
        // approved while still complete.
        std::function<void(std::vector<faktury::WierszListy> &)> psuj;
        QString blad;
    } przypadki[] = {
        // The list builds a number from its parts; a caller may give a row without one.
        {"an empty number",
         [&](std::vector<faktury::WierszListy> &l) {
             // The number is cleared in the list alone; the database keeps it, and loading the
             // list again is enough to mend the case.
             for (auto &w : l)
                 if (w.numer.trimmed() == numer)
                     w.numer.clear();
         },
         u"Faktura bez numeru z dnia 07.03.2022: pole numer jest puste, a bez niego plik XML nie zostanie "
         "zaimportowany – popraw fakturę i wykonaj eksport ponownie"_s},
        {"an empty rate",
         [&](std::vector<faktury::WierszListy> &l) {
             // The rate belongs to the invoice's lines, so it is emptied in the database, and the
             // list is loaded again to be what the export would get after such a change.
             zrodlo.execute("UPDATE fv_zawartosc SET stvatc='' WHERE id_fv=:i", db::Params{{"i", g.id}});
             l = faktury::wczytajListe(zrodlo, 2022);
         },
         u"Faktura "_s + numer +
             u" z dnia 07.03.2022: pole stawka VAT jest puste, a bez niego plik XML nie zostanie zaimportowany – "
             "popraw fakturę i wykonaj eksport ponownie"_s},
    };
    const UstawieniaJpk u = sprzedazMarca(31);
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.co);
        const QString plik = katalog.filePath(QStringLiteral("exp_fv_3-3.xml"));
        // The case before ends with a good export under this very name. Left there, that file
        // would make the check that nothing was written fail.
        QFile::remove(plik);
        auto lista = faktury::wczytajListe(zrodlo, 2022);
        p.psuj(lista);
        try {
            faktury::eksportujXml(lista, lista, 2022, 3, 3, QDateTime(QDate(2022, 4, 2), QTime(10, 0)), plik);
            // Reached only when the export did not throw; without this line a silent export would
            // pass the test as far as the message goes.
            ADD_FAILURE() << "exported";
        } catch (const std::exception &e) {
            // The whole sentence is compared, as it tells the user which invoice by number or date
            // and which field to mend.
            EXPECT_EQ(QString::fromUtf8(e.what()), p.blad);
        }
        // The refusal must come before the file is created, so not even an empty or partial one
        // may be found.
        EXPECT_FALSE(QFile::exists(plik));
        // Mended, the invoice goes out with the others and comes back.
        zrodlo.execute("UPDATE fv_zawartosc SET stvatc='23' WHERE id_fv=:i", db::Params{{"i", g.id}});
        // Loaded afresh, because the list spoiled above may still lack the number or the rate.
        const auto dobra = faktury::wczytajListe(zrodlo, 2022);
        faktury::eksportujXml(dobra, dobra, 2022, 3, 3, QDateTime(QDate(2022, 4, 2), QTime(10, 0)), plik);
        const auto t = czytajPlikTransferu(plik, u);
        ASSERT_TRUE(t.ok()) << t.blad().toStdString();
        QStringList wiersze;
        for (const WierszImportu &w : t->tabela.wiersze())
            wiersze << w.dokument;
        // Both invoices come back, the untouched one too, which the refusal had held back with the
        // other.
        EXPECT_EQ(wiersze, (QStringList{faktury::numerFaktury(f.nagl).trimmed(), numer}));
    }
}
