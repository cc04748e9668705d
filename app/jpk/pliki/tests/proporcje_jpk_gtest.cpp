// What the sales-structure dialog offers, read without the dialog: the
// previous year's structure and the declaration's percentage, each with the
// message shown when it is not to be had.

#include "tform_jpk_dialogi.h"

#include <bazy_testowe.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <gtest/gtest.h>

using namespace vimo;
using namespace vimo::jpk;

namespace {

class ProporcjeJpkTest : public ::testing::Test
{
protected:
    ProporcjeJpkTest() : f(baza.connect()) {}

    // A sales row of 2020 as the register writes it: every rate column filled.
    void sprzedaz(const char *opodatkowana, const char *zwolniona)
    {
        const int id = int(f.nextId("REJ_ID_GEN"));
        f.execute("INSERT INTO rej (id, typ_rej, war_rej, skasowany, data_rej, lp_rej, uwagi, netto_a, netto_Vzw,"
                  " netto_Vptk, netto_V0, netto_c, netto_b, netto_VwUE, netto_Vexp, netto_Vpjn)"
                  " VALUES (?, 'S', 0, 'N', ?, ?, '', ?, ?, 0, 0, 0, 0, 0, 0, 0)",
                  {db::Value(id), db::Value(db::Date{2020, 5, 10}), db::Value(id),
                   db::Value(*Money::parse(opodatkowana)), db::Value(*Money::parse(zwolniona))});
    }
    int deklaracja(const char *proc)
    {
        const int id = int(f.nextId("VAT7_ID_GEN"));
        f.execute(std::string("INSERT INTO vat7 (id, rok, typ_m_k, mc_kw, cel, status, proc) VALUES (?, 2021, 1, 3, 0, 4, ")
                      + proc + ")",
                  {db::Value(id)});
        return id;
    }

    db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy()};
    db::Connection f;
};

TEST_F(ProporcjeJpkTest, BezDeklaracjiIBezSprzedazy)
{
    const ProporcjeJpk p = ustalProporcje(f, 2021, 0);
    EXPECT_FALSE(p.zPoprzedniegoRoku);
    EXPECT_FALSE(p.zDeklaracji);
    EXPECT_EQ(p.komunikat1, QStringLiteral("Komunikat: Sprzedaż wynikająca z rejestru za poprzedni rok jest zerowa\n"
                                           "Ustalenie struktury niemożliwe"));
    EXPECT_EQ(p.komunikat2, QStringLiteral("Komunikat: Brak deklaracji VAT-7\rdla pobrania danych"));
    EXPECT_EQ(p.proponowana(), 100);
}

TEST_F(ProporcjeJpkTest, DeklaracjaPrzedPoprzednimRokiem)
{
    sprzedaz("900", "100");
    const int id = deklaracja("87");
    ProporcjeJpk p = ustalProporcje(f, 2021, id);
    EXPECT_EQ(p.zPoprzedniegoRoku, 90);
    EXPECT_EQ(p.zDeklaracji, 87);
    EXPECT_TRUE(p.komunikat1.isEmpty());
    EXPECT_TRUE(p.komunikat2.isEmpty());
    EXPECT_EQ(p.proponowana(), 87);

    // a row that holds no percentage, and one that is not there: the
    // previous year's then
    const QString blad = QStringLiteral("BŁĄD: nie udało się pobrać wartości z deklaracji VAT-7");
    for (const int inny : {deklaracja("NULL"), id + 1000}) {
        SCOPED_TRACE(inny);
        p = ustalProporcje(f, 2021, inny);
        EXPECT_FALSE(p.zDeklaracji);
        EXPECT_EQ(p.komunikat2, blad);
        EXPECT_EQ(p.proponowana(), 90);
    }
}

} // namespace
