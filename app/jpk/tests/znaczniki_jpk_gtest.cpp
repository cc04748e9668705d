/*
 * Checks how sets of GTU codes, sales procedures and purchase kinds turn into text, descriptions,
 * dataset fields and columns of the rej table, and back again. The procedure table depends on one
 * global marker year, so a case sets the year first and only then asks for tables or conversions.
 * The database fixture extends the plain one with a temporary firm database, in which rows are
 * inserted and markers are written inside transactions. The closing test compares the column names
 * with those of the register browser.
 */
#include "znaczniki_jpk.h"
#include <bazy_testowe.h>

#include "client_dataset.h"
#include "rejestr_vat.h"
#include "struktura.h"
#include "struktura_upgrade.h"
#include "tdm.h"

#include <globalne_testowe.h>
#include <teksty_testowe.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace vimo;
using namespace vimo::jpk;
using P = TProcedureID;

// Every test leaves the marker year as it found it (0).
class ZnacznikiJpk : public ::testing::Test
{
protected:
    // Sits in the destructor so that it also runs after a failed ASSERT; a leftover 2022 would
    // shrink the tables of the next test.
    ~ZnacznikiJpk() override { setJpkAttrYear(0); }
};

namespace {

QStringList symboleTabeli(const TProcedureArray &t)
{
    QStringList w;
    for (const auto &i : t)
        w << i.symbol;
    return w;
}

} // namespace

TEST_F(ZnacznikiJpk, ProcedureTableFollowsTheMarkerYear)
{
    struct Przypadek
    {
        int rok;
        size_t ile;
        QStringList brak;
        QStringList jest;
    };
    // Year 0 lists all 19 procedures. Years 1 and 2021 lack WSTO_EE and IED, which gives 17; years
    // 2022 and 2030 lack SW, EE and MPP instead, which gives 16.
    const Przypadek przypadki[] = {
        {0, 19, {}, {"SW", "EE", "MPP", "WSTO_EE", "IED"}},
        {1, 17, {"WSTO_EE", "IED"}, {"SW", "EE", "MPP"}},
        {2021, 17, {"WSTO_EE", "IED"}, {"SW", "EE", "MPP"}},
        {2022, 16, {"SW", "EE", "MPP"}, {"WSTO_EE", "IED", "KOR"}},
        {2030, 16, {"SW", "EE", "MPP"}, {"WSTO_EE", "IED"}},
    };
    for (const Przypadek &p : przypadki) {
        // Has to come before the table is fetched, because procedureTable() answers for the year
        // in force at the call.
        setJpkAttrYear(p.rok);
        const QStringList s = symboleTabeli(procedureTable());
        EXPECT_EQ(procedureTable().size(), p.ile) << p.rok;
        for (const QString &b : p.brak)
            EXPECT_FALSE(s.contains(b)) << p.rok << ' ' << b.toStdString();
        for (const QString &j : p.jest)
            EXPECT_TRUE(s.contains(j)) << p.rok << ' ' << j.toStdString();
        EXPECT_EQ(gtuTable().size(), 13u);
        EXPECT_EQ(zakupyTable().size(), 5u);
    }
    // List order stays: SW first, IED last at year 0.
    setJpkAttrYear(0);
    EXPECT_EQ(procedureTable().front().symbol, u"SW");
    EXPECT_EQ(procedureTable().back().symbol, u"IED");
    // The setter returns the year it replaces: first the 0 set above, then 2022.
    EXPECT_EQ(setJpkAttrYear(2022), 0);
    EXPECT_EQ(setJpkAttrYear(2022), 2022);
}

TEST_F(ZnacznikiJpk, SetsToTextsInIdOrder)
{
    struct Przypadek
    {
        int rok;
        TProcedureSet s;
        QString tekst;
    };
    // The text follows the ids and not the order in the braces, so {TP, KOR} gives KOR before TP.
    // Each member ends with a semicolon, the last one too, and an empty set gives an empty text.
    const Przypadek przypadki[] = {
        {0, {}, ""},
        {0, {P::TP, P::KOR}, "KOR;TP;"},
        {2021, {P::SW, P::TP}, "SW;TP;"},
        // A member the year dropped leaves an empty symbol.
        {2022, {P::SW, P::TP}, ";TP;"},
        {0, {P::IED, P::MPP, P::RO}, "RO;MPP;IED;"},
    };
    for (const Przypadek &p : przypadki) {
        setJpkAttrYear(p.rok);
        EXPECT_EQ(procedureSetToText(p.s), p.tekst) << p.rok << ' ' << p.tekst.toStdString();
    }
    EXPECT_EQ(gtuSetToText({}), u"");
    EXPECT_EQ(gtuSetToText({TGtuID::GTU_05, TGtuID::GTU_01}), u"GTU_01;GTU_05;");
    EXPECT_EQ(zakupySetToText({P::IMP, P::MK, P::WEW}), u"MK;WEW;IMP;");
    // KOR is no purchase marker.
    EXPECT_EQ(zakupySetToText({P::KOR}), u";");
}

TEST_F(ZnacznikiJpk, DescriptionsUseTheirOwnTable)
{
    // An entry is the symbol, a carriage return, the wording and another carriage return.
    EXPECT_EQ(gtuSetToDescription({TGtuID::GTU_10}), QStringLiteral("GTU_10\rDostawa budynków, budowli i gruntów.\r"));
    EXPECT_EQ(gtuSetToDescription({}), u"");
    // WEW and MPP have a different wording in sales and in purchases.
    EXPECT_EQ(zakupySetToDescription({P::WEW}), QStringLiteral("WEW\rdokument wewnętrzneny\r"));
    EXPECT_EQ(procedureSetToDescription({P::WEW}), QStringLiteral("WEW\rdokumentu wewnętrzny \r"));
    EXPECT_TRUE(procedureSetToDescription({P::TP}).contains(QStringLiteral("usługodawcą, \ro których")));
    // MK belongs to purchases, so the sales lookup misses. A miss comes back as an item with
    // PUNKNOWN and an empty symbol, not as an exception.
    EXPECT_EQ(procedureItemByCode(P::MK).ID, P::PUNKNOWN);
    EXPECT_EQ(procedureItemByCode(P::MK).symbol, u"");
    EXPECT_EQ(zakupItemByCode(P::MK).symbol, u"MK");
    EXPECT_EQ(gtuItemByCode(TGtuID::GUNKNOWN).ID, TGtuID::GUNKNOWN);
    setJpkAttrYear(2022);
    EXPECT_EQ(procedureItemByCode(P::SW).ID, P::PUNKNOWN);
}

TEST_F(ZnacznikiJpk, OnlyTheValueOneIsAMarker)
{
    struct Przypadek
    {
        int rok;
        std::map<QString, int> pola; // the rest 0
        TProcedureSet oczekiwany;
    };
    // In the third case TP holds 2 and RO holds -1; neither equals 1, so FP alone is a member. In
    // the second, SW holds 1 but has no entry in the 2022 table.
    const Przypadek przypadki[] = {
        {0, {{"SW", 1}, {"KOR", 1}}, {P::SW, P::KOR}},
        {2022, {{"SW", 1}, {"KOR", 1}}, {P::KOR}},
        {0, {{"TP", 2}, {"RO", -1}, {"FP", 1}}, {P::FP}},
        {0, {{"MPP", 1}}, {P::MPP}},
    };
    for (const Przypadek &p : przypadki) {
        setJpkAttrYear(p.rok);
        // Records the symbols asked for, so the check below can tell a field that was skipped from
        // one that was read as 0.
        QStringList czytane;
        const auto s = procedureSetFromFields([&](const QString &sym) {
            czytane << sym;
            auto it = p.pola.find(sym);
            return it == p.pola.end() ? 0 : it->second;
        });
        EXPECT_EQ(s, p.oczekiwany) << p.rok;
        // A marker the year dropped is never read.
        EXPECT_EQ(czytane.contains(QStringLiteral("SW")), p.rok != 2022);
    }
    const auto g = gtuSetFromFields([](const QString &s) { return s == u"GTU_13" ? 1 : s == u"GTU_01" ? 2 : 0; });
    EXPECT_EQ(g, TGTUSet({TGtuID::GTU_13}));
}

TEST_F(ZnacznikiJpk, DatasetRowsReadAndWritten)
{
    dane::ClientDataSet ds;
    std::vector<dane::TFieldDef> defs;
    // The fields come from the purchase table, one integer per symbol, so the dataset has no field
    // for a sales marker such as SW.
    for (const auto &i : zakupyTable())
    {
        dane::TFieldDef d;
        d.name = i.symbol.toStdString();
        d.type = dane::TFieldType::ftInteger;
        defs.push_back(d);
    }
    ds.createDataSet(defs);
    ds.append();
    // Starting from 1 everywhere lets the zeros found later prove that writing {MK} also clears
    // the fields outside the set.
    for (const auto &i : zakupyTable())
        ds.fieldByName(i.symbol.toStdString()).setValue(db::Value(1));
    zakupySetToFields({P::MK}, ds);
    EXPECT_EQ(ds.fieldByName("MK").asInteger(), 1);
    for (const char *s : {"VAT_RR", "WEW", "MPP", "IMP"})
        EXPECT_EQ(ds.fieldByName(s).asInteger(), 0) << s;
    ds.post();
    EXPECT_EQ(zakupySetFromFields(ds), TZakupySet({P::MK}));
    // A dataset without the sales columns is the caller's error.
    EXPECT_THROW(procedureSetFromFields(ds), dane::DataSetError);
}

TEST_F(ZnacznikiJpk, ColumnsOfARegisterRow)
{
    // The list has one column per purchase marker in table order, with a flag for membership. MPP
    // is stored under the column name J_MPP; the other four keep their symbol.
    const KolumnyZnacznikow z = kolumnyZakupu({P::MPP, P::IMP});
    const KolumnyZnacznikow oczekiwane = {{"MK", false}, {"VAT_RR", false}, {"WEW", false}, {"J_MPP", true},
                                           {"IMP", true}};
    EXPECT_EQ(z, oczekiwane);
    // GTU columns come first, so index 1 is GTU_02, and the procedures follow: 13 + 19 = 32 at
    // year 0. Two flags are set, one from each group.
    const KolumnyZnacznikow s = kolumnySprzedazy({TGtuID::GTU_02}, {P::MPP});
    ASSERT_EQ(s.size(), 13u + 19u);
    EXPECT_EQ(s[1], (std::pair<QString, bool>{"GTU_02", true}));
    EXPECT_TRUE(std::count(s.begin(), s.end(), std::pair<QString, bool>{"J_MPP", true}));
    EXPECT_EQ(std::count_if(s.begin(), s.end(), [](const auto &p) { return p.second; }), 2);
    setJpkAttrYear(2022);
    EXPECT_EQ(kolumnySprzedazy({}, {}).size(), 13u + 16u);
    // The flag picks the side that supplies the symbols: true takes purchases, which still have
    // MPP in 2022, and false takes sales, where the 2022 table has neither MPP nor MK.
    EXPECT_EQ(symbole(TProcedureSet{P::WEW, P::MPP}, true), (std::set<QString>{"MPP", "WEW"}));
    EXPECT_EQ(symbole(TProcedureSet{P::WEW, P::MPP, P::MK}, false), (std::set<QString>{"WEW"}));
}

// A firm database as the structure pass makes it.
class ZnacznikiRej : public ZnacznikiJpk
{
protected:
    ZnacznikiRej() : f(baza.connect())
    {
        vimo::testing::ustawGlobalneLogowania(baza);
    }
    // Leaves the marker columns unnamed and commits on its own, so the test's later transactions
    // start from a stored row.
    int64_t wstaw(int id, int id_wkpr, const std::string &typ)
    {
        db::Transaction t(f);
        db::Statement st(t, "INSERT INTO rej (id, id_wkpr, typ_rej) VALUES (:id, :k, :t)");
        st.bind("id", id).bind("k", id_wkpr).bind("t", db::Value(typ)).execute(t);
        t.commit();
        return id;
    }
    // baza has to stay declared ahead of f: the database then exists when connect() runs, and the
    // connection is destroyed before it.
    db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy()};
    db::Connection f;
};

TEST_F(ZnacznikiRej, RegisterRowWrittenAndReadBack)
{
    // Rows 5 and 6 share entry 40, and row 6 never gets markers, so the later read by entry shows
    // which of the two was taken.
    wstaw(5, 40, "S");
    wstaw(6, 40, "S");
    wstaw(7, 0, "Z");
    // A row without markers gives an empty structure, while an unknown id gives no value, so
    // callers can tell the two apart.
    EXPECT_EQ(czytaj_znaczniki_rej(f, 5), ZnacznikiDokumentu{});
    EXPECT_FALSE(czytaj_znaczniki_rej(f, 99));

    ZnacznikiDokumentu sp{{TGtuID::GTU_13, TGtuID::GTU_01}, {P::MPP, P::KOR, P::IED}, {}};
    ZnacznikiDokumentu za{{}, {}, {P::VAT_RR, P::MPP}};
    {
        db::Transaction t(f);
        // The result is the number of rows written, so the unknown id 99 gives 0 and no exception.
        EXPECT_EQ(zapisz_znaczniki_rej(t, 5, sp, true), 1);
        EXPECT_EQ(zapisz_znaczniki_rej(t, 7, za, false), 1);
        EXPECT_EQ(zapisz_znaczniki_rej(t, 99, za, false), 0);
        t.commit();
    }
    EXPECT_EQ(f.queryValue("SELECT j_mpp FROM rej WHERE id = 5").toInt(), 1);
    EXPECT_EQ(f.queryValue("SELECT kor + gtu_13 + ied FROM rej WHERE id = 5").toInt(), 3);
    // MPP of a sale and of a purchase are one column.
    ZnacznikiDokumentu jakoSprzedaz = sp;
    jakoSprzedaz.zakupy = {P::MPP};
    EXPECT_EQ(czytaj_znaczniki_rej(f, 5), jakoSprzedaz);
    ZnacznikiDokumentu jakoZakup = za;
    jakoZakup.procedury = {P::MPP};
    EXPECT_EQ(czytaj_znaczniki_rej(f, 7), jakoZakup);
    // The book entry reads its first register row.
    EXPECT_EQ(czytaj_znaczniki_wpisu(f, 40), jakoSprzedaz);
    EXPECT_FALSE(czytaj_znaczniki_wpisu(f, 41));

    // Clearing writes 0 into every column of the kind, and a rolled-back
    // write leaves the row as it was.
    {
        // The block ends without commit(), so the write is undone when t is destroyed.
        db::Transaction t(f);
        zapisz_znaczniki_rej(t, 7, ZnacznikiDokumentu{}, false);
    }
    EXPECT_EQ(czytaj_znaczniki_rej(f, 7), jakoZakup);
    {
        db::Transaction t(f);
        zapisz_znaczniki_rej(t, 5, ZnacznikiDokumentu{}, true);
        t.commit();
    }
    EXPECT_EQ(czytaj_znaczniki_rej(f, 5), ZnacznikiDokumentu{});
}

TEST_F(ZnacznikiRej, AYearDroppedMarkerStaysInTheRow)
{
    wstaw(5, 0, "S");
    {
        db::Transaction t(f);
        zapisz_znaczniki_rej(t, 5, {{}, {P::SW, P::TP}, {}}, true);
        t.commit();
    }
    setJpkAttrYear(2022);
    {
        // The 2022 tables have no SW: the write leaves the column alone.
        db::Transaction t(f);
        zapisz_znaczniki_rej(t, 5, {{}, {P::KOR}, {}}, true);
        t.commit();
    }
    // SW stays 1, TP is cleared by the second write and KOR is set: 1 * 100 + 0 * 10 + 1 = 101.
    EXPECT_EQ(f.queryValue("SELECT sw * 100 + tp * 10 + kor FROM rej WHERE id = 5").toInt(), 101);
    // Reading isn't bound to the year's table: SW is still found while the year is 2022.
    EXPECT_TRUE(czytaj_znaczniki_rej(f, 5)->procedury.zawiera(P::SW));
}

// The register browser's marker change names the same columns.
TEST_F(ZnacznikiJpk, ColumnsAgreeWithTheRegisterBrowser)
{
    auto nazwy = [](const KolumnyZnacznikow &k) {
        std::set<QString> w;
        for (const auto &p : k)
            w.insert(p.first);
        return w;
    };
    auto przegladarka = [](const QString &litera) {
        const QStringList l = registers::kolumnyZnacznikow(litera);
        return std::set<QString>(l.begin(), l.end());
    };
    EXPECT_EQ(nazwy(kolumnySprzedazy({}, {})), przegladarka(QStringLiteral("S")));
    for (const char *l : {"Z", "K", "I", "T"})
        EXPECT_EQ(nazwy(kolumnyZakupu({})), przegladarka(QString::fromLatin1(l))) << l;
    // Compares symbol by symbol as well, since equal sets of names wouldn't reveal two columns
    // swapped.
    for (const auto &i : procedureTable())
        EXPECT_EQ(kolumnaRej(i.symbol), registers::kolumnaZnacznika(i.symbol));
}
