/*
 * Checks that the nesting of a JSON text is judged without parsing it: 64 levels pass, 65 do not,
 * and brackets inside strings do not count.
 */
#include "wada_json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// With n = 2 and square brackets this gives [[1]], so n is exactly the depth when the middle adds
// none.
std::string zagniezdzone(int n, const std::string &otwarcie, const std::string &zamkniecie, const std::string &srodek = "1")
{
    std::string w;
    for (int i = 0; i < n; ++i)
        w += otwarcie;
    w += srodek;
    for (int i = 0; i < n; ++i)
        w += zamkniecie;
    return w;
}

TEST(WadaJson, DepthCountsOnlyMarkupOutsideStrings)
{
    struct Przypadek {
        std::string tekst;
        bool zaGleboki;
        const char *dlaczego;
    };
    const std::string nawiasyWTekscie = "\"" + std::string(1000, '[') + "\"";
    // Strings are tried at the bound itself, where one bracket miscounted as markup would change
    // the answer. In the row with the escaped backslash the string ends at its second quote; a
    // scan that took that quote as escaped would miss the 65 levels after it.
    const Przypadek przypadki[] = {
        {R"({"Code":200,"Description":"Przetworzono","Details":[{"a":[1,2]}]})", false, "a real answer"},
        {zagniezdzone(64, "[", "]"), false, "64 levels are still taken"},
        {zagniezdzone(65, "[", "]"), true, "one level past the bound"},
        {zagniezdzone(65, "{\"a\":", "}"), true, "objects count as arrays do"},
        {zagniezdzone(100000, "[", "]"), true, "100 000 levels"},
        {std::string(100000, '['), true, "unclosed levels count too"},
        {zagniezdzone(64, "[", "]", nawiasyWTekscie), false, "brackets inside a string are text"},
        {zagniezdzone(64, "[", "]", R"("\"[[[[")"), false, "an escaped quote does not end the string"},
        {std::string(R"("\\")") + zagniezdzone(65, "[", "]"), true, "markup after an escaped backslash counts"},
        {"to nie jest JSON", false, "no JSON is left to the parser"},
        {"", false, "empty"},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.dlaczego);
        EXPECT_EQ(vimo::jsonZaGleboki(p.tekst), p.zaGleboki);
    }
}

} // namespace
