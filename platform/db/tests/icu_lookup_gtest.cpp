#include "icu_lookup.h"

#include <vimo/db/testing/dbtest.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>

using namespace vimo::db;
using namespace vimo::db::detail;
namespace fs = std::filesystem;

namespace {

class IcuLookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("vimo-icu-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (const char *f : {"a", "b", "c"})
            fs::create_directories(root / f);
        touch("b/libicuuc.so.72");
        touch("b/libicui18n.so.72");
        touch("b/libicuuc.so");
        touch("c/libicuuc.so.4_2");
        touch("c/libicuuc.so.72");
        touch("a/libother.so.1");
    }
    void TearDown() override { fs::remove_all(root); }

    void touch(const std::string &name) { std::ofstream(root / name) << "x"; }
    std::string in(const char *folder) const { return (root / folder).string(); }

    fs::path root;
};

} // namespace

TEST_F(IcuLookupTest, BareIcuNamesAreAnsweredFromTheFoldersThatHoldThem)
{
    const IcuFolders icu = IcuFolders::read({in("a"), in("b"), in("c"), in("missing")});
    ASSERT_EQ(icu.folders.size(), 2u) << "only folders with ICU count";
    const struct
    {
        const char *name;
        std::optional<std::string> path;
    } cases[] = {
        {"libicuuc.so.72", in("b") + "/libicuuc.so.72"},     // the first folder that has it
        {"libicui18n.so.72", in("b") + "/libicui18n.so.72"},
        {"libicuuc.so.4_2", in("c") + "/libicuuc.so.4_2"},   // a later folder
        {"libicuuc.so", in("b") + "/libicuuc.so"},           // the unversioned link
        {"libicuuc.so.4_19", in("b") + "/libicuuc.so.4_19"}, // nowhere: a path that fails at once
        {"libicui18n.so.419", in("b") + "/libicui18n.so.419"},
        {"libother.so.1", std::nullopt},
        {"libfbclient.so.2", std::nullopt},
        {"/usr/lib/libicuuc.so.72", std::nullopt}, // a path is the caller's own
        {"sub/libicuuc.so.72", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(icuLibraryPath(c.name, icu), c.path) << c.name;
    EXPECT_EQ(icuLibraryPath("libicuuc.so.72", IcuFolders{}), std::nullopt) << "no ICU folder known: the loader searches";
}

TEST(IcuLookupProcessTest, TheProgramsDlopenIsTheOneOtherLibrariesCall)
{
    // The engine is a library loaded at run time: it reaches our entry only
    // through the process's global symbols.
    void *seen = dlsym(RTLD_DEFAULT, "dlopen");
    EXPECT_EQ(seen, reinterpret_cast<void *>(&::dlopen));
    Dl_info info{};
    ASSERT_NE(dladdr(seen, &info), 0);
    EXPECT_EQ(std::string(info.dli_fname).find("libc.so"), std::string::npos) << info.dli_fname;
}

TEST(IcuLookupProcessTest, LoadsAnswerAsTheLoaderWould)
{
    // A missing ICU version fails with the loader's own message.
    dlerror();
    EXPECT_EQ(dlopen("libicuuc.so.4_19", RTLD_LAZY), nullptr);
    const char *why = dlerror();
    ASSERT_NE(why, nullptr);
    EXPECT_NE(std::string(why).find("libicuuc.so.4_19"), std::string::npos) << why;
    // Other bare names are the loader's.
    void *m = dlopen("libm.so.6", RTLD_LAZY);
    EXPECT_NE(m, nullptr);
    if (m)
        dlclose(m);
}

TEST(IcuLookupProcessTest, TheEngineFindsIcuThroughTheAnswers)
{
    const IcuFolders &icu = IcuFolders::system();
    if (icu.folders.empty())
        GTEST_SKIP() << "no ICU in the system folders (or LD_LIBRARY_PATH set): the loader searches";
    // A text index makes the engine load ICU for its keys, UPPER for its case.
    vimo::db::testing::TempDatabase db;
    Connection c = db.connect();
    c.execute("CREATE TABLE t (s VARCHAR(20) CHARACTER SET UTF8)");
    c.execute("CREATE INDEX t_s ON t (s)");
    c.execute("INSERT INTO t VALUES ('zażółć')");
    EXPECT_EQ(c.queryValue("SELECT UPPER(s) FROM t WHERE s = 'zażółć'").toString(), "ZAŻÓŁĆ");
    EXPECT_GT(icuNamesAnswered(), 0) << "the engine's search went past the answers";
}
