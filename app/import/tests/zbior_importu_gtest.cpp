#include "zbior_importu.h"

#include <kwoty_testowe.h>

#include <gtest/gtest.h>

using namespace vimo;
using namespace vimo::import;

namespace {

// A sale of two buckets with GTU markers: a first row and a " - c.d." row.
TabelaImportu sprzedazZZnacznikami()
{
    TabelaImportu t(RodzajeKolumn{1, 1});
    WierszImportu w;
    w.id_ub = 7;
    w.dokument = QStringLiteral("FS/Żółć/1");
    w.data = TDate::fromYmd(2024, 3, 5);
    w.netto_dok = zl("150.00");
    w.brutto_dok = zl("172.5");
    w.znaczniki[QStringLiteral("GTU_06")] = 1;
    const TabelaImportu::Kubelek k[] = {{QStringLiteral("23.0"), zl("100.00"), zl("23.00")},
                                        {QStringLiteral("zw"), zl("50.1234"), Money()}};
    t.dodajDokument(w, k);
    return t;
}

} // namespace

// One field per declared column, in the table's order, of the kind the
// list services tell apart; amounts keep the table's four places.
TEST(ZbiorImportu, fieldsFollowTheDeclaredColumns)
{
    const RodzajeKolumn r{1, 1};
    const auto kolumny = kolumnyTabeliImportu(r);
    const auto pola = polaZbioruImportu(r);
    ASSERT_EQ(pola.size(), kolumny.size());
    for (size_t i = 0; i < pola.size(); ++i)
        EXPECT_EQ(pola[i].name, kolumny[i].nazwa);
    const auto pole = [&](const char *n) {
        for (const auto &p : pola)
            if (p.name == n)
                return p;
        return dane::TFieldDef{};
    };
    EXPECT_EQ(pole("LP").type, dane::TFieldType::ftInteger);
    EXPECT_EQ(pole("DATA").type, dane::TFieldType::ftDate);
    EXPECT_EQ(pole("KWOTA_NETTO").type, dane::TFieldType::ftFMTBcd);
    EXPECT_EQ(pole("KWOTA_NETTO").scale, 4);
    EXPECT_EQ(pole("DOKUMENT").type, dane::TFieldType::ftWideString);
    EXPECT_EQ(pole("DOKUMENT").size, 30);
    EXPECT_EQ(pole("FIRST").type, dane::TFieldType::ftFixedChar);
    EXPECT_EQ(pole("GTU_06").type, dane::TFieldType::ftInteger);
}

// The dataset holds the rows in the table's order: the running number and
// the totals on the first row only, an empty date as NULL, amounts exact,
// the markers as 1 or 0.
TEST(ZbiorImportu, rowsCarryTheTablesValues)
{
    const TabelaImportu t = sprzedazZZnacznikami();
    dane::ClientDataSet ds;
    wypelnijZbior(t, ds);
    ASSERT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.fieldByName("LP").asInteger(), 1);
    EXPECT_EQ(ds.fieldByName("DOKUMENT").asString(), QStringLiteral("FS/Żółć/1"));
    EXPECT_EQ(ds.fieldByName("BRUTTO_DOK").asCurrency(), zl("172.50"));
    EXPECT_TRUE(ds.fieldByName("TERMIN").isNull());
    EXPECT_EQ(ds.fieldByName("GTU_06").asInteger(), 1);
    EXPECT_EQ(ds.fieldByName("GTU_01").asInteger(), 0);
    ds.next();
    EXPECT_TRUE(ds.fieldByName("LP").isNull());
    EXPECT_EQ(ds.fieldByName("DOKUMENT").asString(), QStringLiteral("FS/Żółć/1 - c.d."));
    EXPECT_EQ(ds.fieldByName("KWOTA_NETTO").asCurrency(), zl("50.1234"));
    EXPECT_EQ(ds.fieldByName("BRUTTO_DOK").asCurrency(), Money());
    EXPECT_EQ(ds.fieldByName("FIRST").asString(), QStringLiteral("N"));
    EXPECT_EQ(ds.fieldByName("DATA").asDate(), db::Date::fromDayNumber(TDate::fromYmd(2024, 3, 5).dayNumber()));
}

// A refill keeps the cursor where it is asked to stand, within the rows;
// a changed row is replaced in place.
TEST(ZbiorImportu, refillingKeepsTheRowAndOneRowIsReplaced)
{
    TabelaImportu t = sprzedazZZnacznikami();
    dane::ClientDataSet ds;
    wypelnijZbior(t, ds, 1);
    EXPECT_EQ(ds.position(), 1);
    wypelnijZbior(t, ds, 9);
    EXPECT_EQ(ds.position(), 1);
    t.wiersze()[0].adres = QStringLiteral("00-001 Warszawa");
    odswiezWiersz(t, ds, 0);
    odswiezWiersz(t, ds, 5);   // no such row: nothing happens
    EXPECT_EQ(ds.recordCount(), 2);
    ds.first();
    EXPECT_EQ(ds.fieldByName("ADRES").asString(), QStringLiteral("00-001 Warszawa"));
    t.usunDokument(0);
    wypelnijZbior(t, ds, 1);
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_EQ(ds.position(), -1);
}
