#include "przeglad_firm.h"

#include <gtest/gtest.h>

using vimo::rama::kMaksZapisuWyboru;
using vimo::rama::kluczWyboruFirm;
using vimo::rama::wybranaWZapisie;
using vimo::rama::zapisWyboru;

using namespace vimo;

namespace {

TEST(WyborFirm, TheRememberedTextTicksAndIsWrittenBack)
{
    EXPECT_EQ(kluczWyboruFirm(QStringLiteral("  ADM ")), QStringLiteral("ADM_LF1"));
    // Position id: "X" not chosen; blanks and firms beyond the end chosen.
    const QString zapis = QStringLiteral(" X  X");
    EXPECT_TRUE(wybranaWZapisie(zapis, 1));
    EXPECT_FALSE(wybranaWZapisie(zapis, 2));
    EXPECT_FALSE(wybranaWZapisie(zapis, 5));
    EXPECT_TRUE(wybranaWZapisie(zapis, 12));
    EXPECT_TRUE(wybranaWZapisie(QString(), 1));

    // Firm 12 on a text of 5: padded to reach it, the other positions kept.
    EXPECT_EQ(zapisWyboru(zapis, {{12, false}, {1, false}}), QStringLiteral("XX  X      X"));
    EXPECT_EQ(zapisWyboru(zapis, {{2, true}, {12, true}}), QStringLiteral("    X       "));
    // The setting holds 600 characters: a firm beyond is not remembered.
    const QString dlugi = zapisWyboru(QString(), {{601, false}, {600, false}});
    EXPECT_EQ(dlugi.size(), kMaksZapisuWyboru);
    EXPECT_EQ(dlugi.back(), u'X');
    EXPECT_TRUE(wybranaWZapisie(dlugi, 601));
}

} // namespace
