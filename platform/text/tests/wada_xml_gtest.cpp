/*
 * Builds XML texts in memory and checks which WadaXml value the scan gives for each, and how
 * opisWadyXml words it. Some helpers make documents of a given depth or attribute count, others
 * rewrite ASCII text in another encoding, and the tests combine the two in tables. The encoding
 * and the declaration must be judged ahead of the body: a body with a DTD or far past a bound
 * still has to come back as Kodowanie or Deklaracja when its beginning is wrong.
 */
#include <wada_xml.h>

#include "utf7_testowe.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>

using namespace vimo;

namespace {

// With 3 this gives three opening tags and three closing ones, so the deepest level equals the
// argument and a bound can be passed by exactly one.
std::string zagniezdzone(int poziomy)
{
    std::string t;
    for (int i = 0; i < poziomy; ++i)
        t += "<a>";
    for (int i = 0; i < poziomy; ++i)
        t += "</a>";
    return t;
}

// The names x0, x1 and so on differ because XML forbids a repeated attribute in one element; only
// their number is on trial.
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
        // Each ASCII character becomes the low byte of a unit whose high byte is zero: '<' is 3C
        // 00 little-endian and 00 3C big-endian.
        t += little ? c : '\0';
        t += little ? '\0' : c;
    }
    return t;
}

// EBCDIC keeps its letters in three runs with gaps between them, so each run has its own base: 'i'
// is 89, but 'j' is 91. 'c' comes out as 81 + 2 = 83.
std::string ibm037(const std::string &ascii)
{
    std::string t;
    for (const char c : ascii) {
        // The EBCDIC space, which is also what a sign without a case below gets, such as the colon
        // in "file:". A declaration or body that depends on another sign needs a case for it.
        unsigned char e = 0x40;
        if (c >= 'a' && c <= 'i') e = 0x81 + (c - 'a');
        else if (c >= 'j' && c <= 'r') e = 0x91 + (c - 'j');
        else if (c >= 's' && c <= 'z') e = 0xA2 + (c - 's');
        else if (c >= 'A' && c <= 'I') e = 0xC1 + (c - 'A');
        else if (c >= 'J' && c <= 'R') e = 0xD1 + (c - 'J');
        else if (c >= 'S' && c <= 'Z') e = 0xE2 + (c - 'S');
        else if (c >= '0' && c <= '9') e = 0xF0 + (c - '0');
        else switch (c) {
            case '<': e = 0x4C; break;
            case '>': e = 0x6E; break;
            case '?': e = 0x6F; break;
            case '/': e = 0x61; break;
            case '=': e = 0x7E; break;
            case '"': e = 0x7F; break;
            case '!': e = 0x5A; break;
            case '[': e = 0xBA; break;
            case ']': e = 0xBB; break;
            case '.': e = 0x4B; break;
            case '-': e = 0x60; break;
            case '&': e = 0x50; break;
            case ';': e = 0x5E; break;
            default: break;
        }
        t += static_cast<char>(e);
    }
    return t;
}

// Wide units of `szerokosc` bytes, in either order, with or without a mark.
std::string szerokie(const std::string &ascii, int szerokosc, bool little, bool znak)
{
    std::string t;
    // Writes one unit byte by byte. At a width of 4 the mark FEFF becomes FF FE 00 00
    // little-endian and 00 00 FE FF big-endian.
    auto jednostka = [&](unsigned v) {
        for (int b = 0; b < szerokosc; ++b) {
            const int przesuniecie = little ? b * 8 : (szerokosc - 1 - b) * 8;
            t += static_cast<char>((v >> przesuniecie) & 0xFF);
        }
    };
    if (znak)
        jednostka(0xFEFF);
    // The cast to unsigned char keeps a byte of 80 or more from being sign-extended into the upper
    // bytes of the unit.
    for (const char c : ascii)
        jednostka(static_cast<unsigned char>(c));
    return t;
}

} // namespace

// Each encoding the parsers would decode and the byte scan cannot read,
// with each attack the scan is there for: refused before any parser.
TEST(WadaXml, EncodingsOutsideTheServicesAreRefused)
{
    const std::pair<const char *, std::string> ataki[] = {
        {"DTD", "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>"},
        {"nested", zagniezdzone(100000)},
        {"attributes", atrybuty(100000)},
    };
    // A plain function pointer, so the lambdas in the table must not capture anything.
    struct Kodowanie { const char *nazwa; std::string (*zapisz)(const std::string &); };
    // In the last two rows the bytes and the declared name disagree: UTF-16 units that name UTF-7,
    // and one-byte text that names UTF-16. Both are refused, although UTF-16 with its mark and its
    // own name passes further down.
    const Kodowanie kodowania[] = {
        {"UTF-7 declared", [](const std::string &a) { return vimo::testing::dokumentUtf7(a); }},
        {"IBM037", [](const std::string &a) { return ibm037("<?xml version=\"1.0\" encoding=\"IBM037\"?>" + a); }},
        {"UTF-32 LE with a mark", [](const std::string &a) { return szerokie("<?xml version=\"1.0\" encoding=\"UTF-32\"?>" + a, 4, true, true); }},
        {"UTF-32 BE with a mark", [](const std::string &a) { return szerokie("<?xml version=\"1.0\" encoding=\"UTF-32\"?>" + a, 4, false, true); }},
        {"UTF-32 LE without", [](const std::string &a) { return szerokie("<?xml version=\"1.0\" encoding=\"UTF-32\"?>" + a, 4, true, false); }},
        {"UTF-32 BE without", [](const std::string &a) { return szerokie("<?xml version=\"1.0\" encoding=\"UTF-32\"?>" + a, 4, false, false); }},
        {"UCS-2 without a mark", [](const std::string &a) { return szerokie("<?xml version=\"1.0\" encoding=\"UCS-2\"?>" + a, 2, true, false); }},
        {"UTF-16 mark, UTF-7 declared", [](const std::string &a) { return utf16("<?xml version=\"1.0\" encoding=\"UTF-7\"?>" + a, true); }},
        {"ASCII bytes, UTF-16 declared", [](const std::string &a) { return "<?xml version='1.0' encoding='UTF-16'?>" + a; }},
    };
    // Nine encodings with three bodies give 27 texts. All must give Kodowanie and not the body's
    // own defect, which shows that the encoding is settled first.
    for (const auto &k : kodowania)
        for (const auto &[atak, tekst] : ataki) {
            SCOPED_TRACE(std::string(k.nazwa) + ", " + atak);
            EXPECT_EQ(wadaXml(k.zapisz(tekst)), WadaXml::Kodowanie);
        }
    // what the services and our own files are written in still passes
    const std::string dozwolone[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>",
        "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><a/>",
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>",
        "<?xml version=\"1.0\" encoding='ISO-8859-2'?><a>\xB1</a>",
        "<?xml version=\"1.0\" encoding=\"windows-1250\"?><a/>",
        "<?xml version=\"1.0\"?><a/>",
        utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>", true),
        utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>", false),
        "no XML at all",
    };
    for (const auto &d : dozwolone) {
        SCOPED_TRACE(d);
        EXPECT_EQ(wadaXml(d), WadaXml::Brak);
    }
    EXPECT_EQ(opisWadyXml(WadaXml::Kodowanie),
              "ma niedozwolone kodowanie znaków (dozwolone: UTF-8, UTF-16, ISO-8859-2, windows-1250)");
}

// The parsers differ on a declaration XML does not allow (one takes the
// first of two encodings, another the last and decodes the body by it): any
// shape but version, encoding, standalone, each once and in that order, is
// refused, whatever the body, and those that keep the order pass.
TEST(WadaXml, OnlyTheDeclarationXmlDefinesPasses)
{
    const std::pair<const char *, std::string> ataki[] = {
        {"DTD", "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>"},
        {"nested", zagniezdzone(100000)},
        {"attributes", atrybuty(100000)},
    };
    // utf7 says whether the body is written in UTF-7 too, as a parser that goes by that name would
    // expect it.
    struct Deklaracja { const char *dlaczego; std::string tekst; bool utf7; };
    // Several rows also name an encoding that is refused by itself, such as UTF-7 or IBM037. They
    // still give Deklaracja, so the shape of the declaration is judged before the name in it.
    const Deklaracja zle[] = {
        {"two encodings, the body in the second", "<?xml version=\"1.0\" encoding=\"UTF-8\" encoding=\"UTF-7\"?>", true},
        {"windows-1250, then UTF-7", "<?xml version=\"1.0\" encoding=\"windows-1250\" encoding=\"UTF-7\"?>", true},
        {"UTF-8, then IBM037", "<?xml version=\"1.0\" encoding=\"UTF-8\" encoding=\"IBM037\"?>", false},
        {"encoding after standalone", "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-7\"?>", true},
        {"two of one encoding", "<?xml version=\"1.0\" encoding=\"UTF-8\" encoding=\"UTF-8\"?>", false},
        {"no version", "<?xml encoding=\"UTF-8\"?>", false},
        {"version twice", "<?xml version=\"1.0\" version=\"1.0\"?>", false},
        {"a name XML does not know", "<?xml version=\"1.0\" kodowanie=\"UTF-7\"?>", false},
        {"no space between them", "<?xml version=\"1.0\"encoding=\"UTF-8\"?>", false},
        {"no quotes", "<?xml version=1.0?>", false},
        {"standalone neither yes nor no", "<?xml version=\"1.0\" standalone=\"tak\"?>", false},
        {"a version that is none", "<?xml version=\"x\"?>", false},
        {"an encoding without a name", "<?xml version=\"1.0\" encoding=\"\"?>", false},
        {"an encoding that is no name", "<?xml version=\"1.0\" encoding=\"UTF 8\"?>", false},
    };
    for (const auto &d : zle)
        for (const auto &[atak, tekst] : ataki) {
            SCOPED_TRACE(std::string(d.dlaczego) + ", " + atak);
            EXPECT_EQ(wadaXml(d.tekst + (d.utf7 ? vimo::testing::utf7(tekst) : tekst)), WadaXml::Deklaracja);
        }
    // the same shape in UTF-16 units is refused as well
    EXPECT_EQ(wadaXml(utf16("<?xml version=\"1.0\" encoding=\"UTF-16\" encoding=\"UTF-7\"?><a/>", true)),
              WadaXml::Deklaracja);
    // XML allows tabs, line breaks and spaces between the parts and around '='. The last row is an
    // ordinary processing instruction that merely begins with the same five characters as a
    // declaration, so its href must not be judged as a part of one.
    const std::string dobre[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?><a/>",
        "<?xml version='1.0' standalone='yes'?><a/>",
        "<?xml\tversion = \"1.0\"\r\n encoding= 'windows-1250' ?><a/>",
        "<?xml-stylesheet href=\"a.xsl\"?><a/>",
    };
    for (const auto &d : dobre) {
        SCOPED_TRACE(d);
        EXPECT_EQ(wadaXml(d), WadaXml::Brak);
    }
    // a declaration that keeps the order still names an encoding of its own
    EXPECT_EQ(wadaXml("<?xml version=\"1.0\" encoding=\"UTF-7\" standalone=\"yes\"?>" + vimo::testing::utf7("<a/>")),
              WadaXml::Kodowanie);
    // one parser reads 1.1, another refuses it: refused before either sees it
    for (const char *w : {"<?xml version=\"1.1\"?><a/>", "<?xml version='1.1' encoding='UTF-8' standalone='yes'?><a/>",
                          "<?xml version=\"1.01\"?><a/>"}) {
        // 1.01 begins with 1.0, so a comparison of the beginning alone would let it through. A
        // version that is no number at all, such as "x" above, counts as a wrong declaration and
        // not as a wrong version.
        SCOPED_TRACE(w);
        EXPECT_EQ(wadaXml(w), WadaXml::Wersja);
    }
    EXPECT_EQ(opisWadyXml(WadaXml::Wersja), "ma wersję XML inną niż 1.0");
    EXPECT_EQ(opisWadyXml(WadaXml::Deklaracja),
              "ma nieprawidłową deklarację XML (dozwolone po kolei: version, encoding, standalone, każde najwyżej raz)");
}

// A reader's own bounds take the place of the shared ones.
TEST(WadaXml, AReadersOwnBounds)
{
    // Depth comes first, then attributes. The depth is narrower than the shared 64 and the
    // attributes wider, so the rows below fail if either shared bound is still in use.
    const GraniceXml szersze{4, 200};
    EXPECT_EQ(wadaXml(atrybuty(200), szersze), WadaXml::Brak);
    EXPECT_EQ(wadaXml(atrybuty(201), szersze), WadaXml::Atrybuty);
    EXPECT_EQ(wadaXml(zagniezdzone(5), szersze), WadaXml::Glebokosc);
    // The bounds must be given to the description as well, since the number in the text comes from
    // them; without them it names the shared 64.
    EXPECT_EQ(opisWadyXml(WadaXml::Atrybuty, szersze), "ma element z więcej niż 200 atrybutami");
}

// What an answer or a receipt may be and what it may not, at the bounds
// themselves and where markup hides in what is no markup.
TEST(WadaXml, TheBoundsAndWhatHidesMarkup)
{
    struct Przypadek { std::string tekst; WadaXml wada; const char *dlaczego; };
    // The rows at the bounds use the shared constants and follow a change of them, but the
    // descriptions checked at the end spell out 64 and must be changed by hand. The 100 levels in
    // the comment, the 100 attributes in CDATA and the 200 equals signs in a value are all past
    // 64, so they pass only if the scan skips such places. The UTF-16 rows show that markup is
    // counted in units, not in raw bytes.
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
    // No defect has an empty description.
    EXPECT_EQ(opisWadyXml(WadaXml::Brak), "");
    EXPECT_EQ(opisWadyXml(WadaXml::Glebokosc), "ma elementy zagnieżdżone głębiej niż 64 poziomy");
    EXPECT_EQ(opisWadyXml(WadaXml::Atrybuty), "ma element z więcej niż 64 atrybutami");
}
