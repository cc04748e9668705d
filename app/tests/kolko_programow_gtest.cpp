// The mouse wheel changes only a focused field in both programs: each
// program's main() installs the rule (platform/kolko) on the application
// object it makes. A program without it would let a form scrolled past a
// birth date or a tax office change them without a word.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string tekstPliku(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(KolkoProgramow, EveryProgramsMainInstallsTheWheelsRule)
{
    const fs::path korzen(VIMO_ZRODLA);
    ASSERT_TRUE(fs::is_directory(korzen / "app")) << korzen;
    // the application object made, then the rule on it before anything else
    const std::regex obiekt(R"(\n\s*(QApplication|Program)\s+(\w+)\s*\(argc,\s*argv\)\s*;)");
    int programy = 0;
    std::string bez;
    for (const char *folder : {"app", "sender"}) {
        for (const auto &p : fs::recursive_directory_iterator(korzen / folder)) {
            if (!p.is_regular_file() || p.path().extension() != ".cpp")
                continue;
            const fs::path wzgledna = fs::relative(p.path(), korzen);
            bool wTestach = false;
            for (const auto &c : wzgledna)
                wTestach = wTestach || c == "tests" || c == "testing";
            const std::string t = tekstPliku(p.path());
            if (wTestach || t.find("int main(") == std::string::npos)
                continue;
            ++programy;
            std::smatch m;
            const bool jest = std::regex_search(t, m, obiekt)
                && std::regex_search(m.suffix().first, t.cend(),
                                     std::regex(R"(^\s*vimo::kolko::zmianaKolkiemTylkoZFokusem\()"
                                                + m[2].str() + R"(\);)"));
            if (!jest)
                bez += wzgledna.generic_string() + "\n";
        }
    }
    // the desktop program and posto
    EXPECT_EQ(programy, 2);
    EXPECT_EQ(bez, "") << "install vimo::kolko::zmianaKolkiemTylkoZFokusem right after the application object";
}
