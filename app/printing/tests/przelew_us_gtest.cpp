/*
 * Checks how polaPrzelewuUS turns a map of input values into the boxes of a transfer form, in both
 * settings of its flag.
 */
#include <przelew_us.h>

#include <gtest/gtest.h>

using namespace vimo;

namespace {

TEST(PrzelewUS, TransferBoxesTakeAccountsWithoutBlanks)
{
    QMap<QString, QString> m;
    m[QStringLiteral("kontoUS")] = QStringLiteral("12 1010 0071");
    m[QStringLiteral("kontopdt")] = QStringLiteral("99 1020");
    m[QStringLiteral("okr")] = QStringLiteral("26M02");
    m[QStringLiteral("pdt1")] = QStringLiteral("Anna Kowalska");
    m[QStringLiteral("pdt2")] = QStringLiteral("ul. Polna 1");
    // With false, kontopdt is the payer's account. Accounts lose their blanks, so "99 1020"
    // becomes "991020", while pdt1 and pdt2 are joined with one.
    QMap<QString, QString> r = printing::polaPrzelewuUS(m, false);
    EXPECT_EQ(r.value(QStringLiteral("rachunek_odbiorcy")), QStringLiteral("1210100071"));
    EXPECT_EQ(r.value(QStringLiteral("rachunek_zleceniodawcy")), QStringLiteral("991020"));
    EXPECT_EQ(r.value(QStringLiteral("okres")), QStringLiteral("26M02"));
    EXPECT_EQ(r.value(QStringLiteral("nazwa_zleceniodawcy")), QStringLiteral("Anna Kowalska ul. Polna 1"));
    // With true the same key carries the amount in words, which keeps its blanks, and no payer
    // account may appear.
    m[QStringLiteral("kontopdt")] = QStringLiteral("sto złotych");
    r = printing::polaPrzelewuUS(m, true);
    EXPECT_EQ(r.value(QStringLiteral("kwota_slownie")), QStringLiteral("sto złotych"));
    EXPECT_FALSE(r.contains(QStringLiteral("rachunek_zleceniodawcy")));
}

} // namespace
