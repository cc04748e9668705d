#include <wada_xml.h>

#include <gtest/gtest.h>

#include <string>

using namespace vimo;

namespace {

std::string zagniezdzone(int poziomy)
{
    std::string t;
    for (int i = 0; i < poziomy; ++i)
        t += "<a>";
    for (int i = 0; i < poziomy; ++i)
        t += "</a>";
    return t;
}

std::string atrybuty(int ile)
{
    std::string t = "<a";
    for (int i = 0; i < ile; ++i)
        t += " x" + std::to_string(i) + "=\"1\"";
    return t + "/>";
}

// The same text as UTF-16, little- or big-endian, with its byte-order mark.
std::string utf16(const std::string &ascii, bool little)
{
    std::string t = little ? std::string("\xFF\xFE", 2) : std::string("\xFE\xFF", 2);
    for (char c : ascii) {
        t += little ? c : '\0';
        t += little ? '\0' : c;
    }
    return t;
}

} // namespace

// What an answer or a receipt may be and what it may not, at the bounds
// themselves and where markup hides in what is no markup.
TEST(WadaXml, TheBoundsAndWhatHidesMarkup)
{
    struct Przypadek { std::string tekst; WadaXml wada; const char *dlaczego; };
    const Przypadek przypadki[] = {
        {"<?xml version=\"1.0\"?><a><b>x</b></a>", WadaXml::Brak, "an ordinary document"},
        {zagniezdzone(kGlebokoscXml), WadaXml::Brak, "nested exactly to the bound"},
        {zagniezdzone(kGlebokoscXml + 1), WadaXml::Glebokosc, "one level past it"},
        {"<r>" + std::string(100, ' ') + "<a/><a/><a/></r>", WadaXml::Brak, "empty elements open no level"},
        {atrybuty(kAtrybutyXml), WadaXml::Brak, "attributes up to the bound"},
        {atrybuty(kAtrybutyXml + 1), WadaXml::Atrybuty, "one attribute past it"},
        {"<a t=\"" + std::string(200, '=') + "\"/>", WadaXml::Brak, "'=' inside a value is no attribute"},
        {"<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", WadaXml::Dtd, "an internal subset"},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE a SYSTEM \"http://x/a.dtd\"><a/>", WadaXml::Dtd, "an external one"},
        {"<a><!-- <!DOCTYPE a> " + zagniezdzone(100) + " --></a>", WadaXml::Brak, "markup inside a comment"},
        {"<a><![CDATA[<!DOCTYPE a>" + atrybuty(100) + "]]></a>", WadaXml::Brak, "markup inside CDATA"},
        {"<a><!-- unfinished", WadaXml::Brak, "an unfinished comment is the parser's to refuse"},
        {utf16("<!DOCTYPE a><a/>", true), WadaXml::Dtd, "UTF-16 little-endian"},
        {utf16(zagniezdzone(kGlebokoscXml + 1), false), WadaXml::Glebokosc, "UTF-16 big-endian"},
        {"", WadaXml::Brak, "nothing at all"},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.dlaczego);
        EXPECT_EQ(wadaXml(p.tekst), p.wada);
    }
    EXPECT_EQ(opisWadyXml(WadaXml::Brak), "");
    EXPECT_EQ(opisWadyXml(WadaXml::Glebokosc), "ma elementy zagnieżdżone głębiej niż 64 poziomy");
    EXPECT_EQ(opisWadyXml(WadaXml::Atrybuty), "ma element z więcej niż 64 atrybutami");
}
