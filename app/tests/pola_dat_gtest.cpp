// Every date the bookkeeper types goes through the one date field: a plain
// Qt date edit puts right by itself a day it cannot take ("31" of November
// became the 30th) and saves a date nobody typed. The sources of both
// programs and of the platform layer, as the build reads them, hold no date
// edit or calendar of their own beside the shared field's base.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The one place a date edit is made: the base of the program's `PoleDaty`
// and of posto's date fields.
const std::set<std::string> kDozwolone = {"platform/daty/pole_daty_czesciami.h", "platform/daty/pole_daty_czesciami.cpp"};

// A date edit or calendar made, derived from or held by value; a pointer
// or a cast to one (reading a field) is no new field.
const std::vector<std::regex> &wzorce()
{
    static const std::vector<std::regex> w = {
        std::regex(R"(\bnew\s+Q(Date|DateTime)Edit\b)"),
        std::regex(R"(\b(public|protected|private)\s+Q(Date|DateTime)Edit\b)"),
        std::regex(R"(\bQ(Date|DateTime)Edit\s+[A-Za-z_]\w*\s*[({;=])"),
        std::regex(R"(<\s*Q(Date|DateTime)Edit\s*>\s*[({])"),
        std::regex(R"(\bQCalendarWidget\b)"),
        std::regex(R"(\bsetCalendarWidget\b)"),
    };
    return w;
}

// The text without comments and preprocessor lines, so that a comment
// naming a date edit or an include of its header is no hit.
std::string bezKomentarzy(const std::string &t)
{
    std::string w;
    w.reserve(t.size());
    bool poczatekLinii = true;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t.compare(i, 2, "//") == 0 || (poczatekLinii && t[i] == '#')) {
            while (i < t.size() && t[i] != '\n')
                ++i;
        } else if (t.compare(i, 2, "/*") == 0) {
            const size_t k = t.find("*/", i + 2);
            i = k == std::string::npos ? t.size() : k + 1;
            continue;
        }
        if (i < t.size()) {
            w += t[i];
            if (t[i] == '\n')
                poczatekLinii = true;
            else if (t[i] != ' ' && t[i] != '\t')
                poczatekLinii = false;
        }
    }
    return w;
}

bool zrodlo(const fs::path &p)
{
    const std::string e = p.extension().string();
    return e == ".cpp" || e == ".h" || e == ".hpp" || e == ".cc" || e == ".ui";
}

// Test code (`tests/`, `testing/`) drives the fields; it types into none.
bool testowy(const fs::path &wzgledna)
{
    for (const auto &c : wzgledna)
        if (c == "tests" || c == "testing")
            return true;
    return false;
}

struct Trafienie
{
    std::string plik;
    std::string tekst;
};

std::vector<Trafienie> polaDatW(const fs::path &korzen)
{
    std::vector<Trafienie> t;
    for (const char *folder : {"app", "sender", "platform", "govlib"}) {
        const fs::path f = korzen / folder;
        if (!fs::is_directory(f))
            continue;
        for (const auto &p : fs::recursive_directory_iterator(f)) {
            if (!p.is_regular_file() || !zrodlo(p.path()))
                continue;
            const fs::path wzgledna = fs::relative(p.path(), korzen);
            if (testowy(wzgledna))
                continue;
            std::ifstream in(p.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            const std::string surowy = s.str();
            // most files name neither: the patterns only where one is named
            if (surowy.find("QDateEdit") == std::string::npos && surowy.find("QDateTimeEdit") == std::string::npos
                && surowy.find("CalendarWidget") == std::string::npos)
                continue;
            const std::string tekst = bezKomentarzy(surowy);
            for (const std::regex &r : wzorce())
                for (auto it = std::sregex_iterator(tekst.begin(), tekst.end(), r); it != std::sregex_iterator(); ++it)
                    t.push_back({wzgledna.generic_string(), it->str()});
        }
    }
    return t;
}

} // namespace

TEST(PolaDatZrodla, EveryDateEntryIsTheSharedField)
{
    const fs::path korzen(VIMO_ZRODLA);
    ASSERT_TRUE(fs::is_directory(korzen / "app")) << korzen;
    bool bazaWidziana = false;
    std::string obce;
    for (const Trafienie &t : polaDatW(korzen)) {
        if (kDozwolone.count(t.plik))
            bazaWidziana = true;
        else
            obce += t.plik + ": " + t.tekst + "\n";
    }
    // the scan sees the sources: the shared field's base derives from the date edit
    EXPECT_TRUE(bazaWidziana);
    EXPECT_EQ(obce, "") << "a date typed there is put right without a word; make it a dialogi::PoleDaty "
                           "(posto: daty::PoleDatyCzesciami)";
}

// What the scan counts as a date field of its own, and what it leaves.
TEST(PolaDatZrodla, WhatCountsAsAPlainDateEdit)
{
    struct Przypadek
    {
        const char *kod;
        bool pole;
    };
    const Przypadek przypadki[] = {
        {"e = new QDateEdit(this);", true},
        {"auto *e = new QDateTimeEdit(QDate(2026, 1, 1), this);", true},
        {"class X : public QDateEdit {", true},
        {"QDateEdit e;", true},
        {"QDateTimeEdit e(this);", true},
        {"auto e = std::make_unique<QDateEdit>(this);", true},
        {"auto *k = new QCalendarWidget(this);", true},
        {"e->setCalendarWidget(k);", true},
        {"QDateEdit *DE_data = nullptr;", false},
        {"auto *d = qobject_cast<QDateEdit *>(w);", false},
        {"void f(QDateEdit *de, const QDateEdit &wzor);", false},
        {"connect(e, &QDateEdit::dateChanged, this, &X::y);", false},
        {"#include <QDateEdit>", false},
        {"// a QDateEdit e; would clamp", false},
        {"/* new QDateEdit(this) */ int x;", false},
        {"e = new PoleDaty(this);", false},
    };
    for (const Przypadek &p : przypadki) {
        const std::string t = bezKomentarzy(p.kod);
        bool jest = false;
        for (const std::regex &r : wzorce())
            jest = jest || std::regex_search(t, r);
        EXPECT_EQ(jest, p.pole) << p.kod;
    }
}
