// Accelerator letters of the main menu and names shown on buttons.

#include "menu_glowne.h"

#include <QSet>

#include <gtest/gtest.h>

using vimo::rama::PozycjaMenu;
using vimo::rama::bezSkrotu;
using vimo::rama::menuGlowne;
using vimo::rama::zAkceleratorami;

using namespace vimo;

TEST(MenuGlowne, EachLevelGetsDistinctAcceleratorLetters)
{
    std::vector<QString> glowne;
    for (const PozycjaMenu &p : menuGlowne())
        glowne.push_back(p.caption);
    const std::vector<QString> z = zAkceleratorami(glowne);
    // Letters go in menu order: "Podatki" has taken P, so "Pomoc" falls to o, and F is gone to
    // "Firma", so "Faktury" gets a.
    const std::vector<QString> oczekiwane = {"&Książka", "&Podatki", "&Firma", "&Ustawienia", "&Inne", "P&omoc", "F&aktury", "&Zakończenie"};
    EXPECT_EQ(z, oczekiwane);
    // Every level of the whole menu: one letter each, never twice among siblings.
    std::function<void(const std::vector<PozycjaMenu> &)> sprawdz = [&](const std::vector<PozycjaMenu> &poz) {
        std::vector<QString> c;
        for (const PozycjaMenu &p : poz)
            c.push_back(p.caption);
        // A fresh set for each call: letters must differ among siblings, but a submenu may reuse
        // those of its parent.
        QSet<QChar> litery;
        for (const QString &t : zAkceleratorami(c)) {
            const qsizetype i = t.indexOf(u'&');
            // Leaves this call of the lambda when no marker is found; with i at -1 the next line
            // would test the caption's first character instead.
            ASSERT_GE(i, 0) << t.toStdString();
            // Compared in lower case, as a shortcut does not tell P from p.
            EXPECT_FALSE(litery.contains(t.at(i + 1).toLower())) << t.toStdString();
            litery.insert(t.at(i + 1).toLower());
        }
        for (const PozycjaMenu &p : poz)
            if (!p.podmenu.empty())
                sprawdz(p.podmenu);
    };
    sprawdz(menuGlowne());
}

TEST(MenuGlowne, AmpersandsAreShownNotReadAsMarkers)
{
    EXPECT_EQ(bezSkrotu(QStringLiteral("[12] O'Brien & Syn")), QStringLiteral("[12] O'Brien && Syn"));
    // Doubled ampersands display as one. "&&" holds no letter to mark, so it gets no accelerator
    // and just doubles to four.
    EXPECT_EQ(zAkceleratorami({QStringLiteral("A & B"), QStringLiteral("&&")}),
              (std::vector<QString>{QStringLiteral("&A && B"), QStringLiteral("&&&&")}));
}
