#include <protect.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using vimo::protect::Sejf;

namespace {

struct ProtectTest : ::testing::Test
{
    fs::path folder;
    void SetUp() override
    {
        std::string wzor = (fs::temp_directory_path() / "protect_testXXXXXX").string();
        ASSERT_NE(::mkdtemp(wzor.data()), nullptr);
        folder = wzor;
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path klucz() const { return folder / "cfg" / "protect.key"; }
};

} // namespace

TEST_F(ProtectTest, SealedTextsOpenToThemselves)
{
    const Sejf s(klucz());
    const std::string teksty[] = {"", "masterkey", "zażółć gęślą jaźń", std::string(1000, 'x'),
                                  std::string("a\0b", 3)};
    for (const std::string &t : teksty) {
        const auto z = s.zapiecz(t);
        ASSERT_TRUE(z);
        if (t.size() > 3) {
            EXPECT_EQ(z->find(t), std::string::npos) << "the secret shows in its sealed form";
        }
        EXPECT_EQ(s.otworz(*z), t);
    }
}

TEST_F(ProtectTest, KeyFileIsPrivateToTheUser)
{
    const Sejf s(klucz());
    ASSERT_TRUE(s.zapiecz("x"));
    struct stat st{};
    ASSERT_EQ(::stat(klucz().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
}

TEST_F(ProtectTest, SameTextSealsDifferentlyEachTime)
{
    const Sejf s(klucz());
    EXPECT_NE(*s.zapiecz("haslo"), *s.zapiecz("haslo"));
}

TEST_F(ProtectTest, ChangedOrForeignSealsDoNotOpen)
{
    const Sejf s(klucz());
    std::string z = *s.zapiecz("haslo");
    std::string zmieniony = z;
    zmieniony[20] = zmieniony[20] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(s.otworz(zmieniony));
    EXPECT_FALSE(s.otworz("not base64!"));
    EXPECT_FALSE(s.otworz(""));

    const Sejf inny(folder / "inny.key");
    ASSERT_TRUE(inny.zapiecz("y"));
    EXPECT_FALSE(inny.otworz(z));
}

TEST_F(ProtectTest, KeyReadableByOthersIsRefused)
{
    const Sejf s(klucz());
    const std::string z = *s.zapiecz("haslo");
    ::chmod(klucz().c_str(), 0644);
    EXPECT_FALSE(s.otworz(z));
    EXPECT_FALSE(s.zapiecz("x")) << "a key others can read is not replaced silently";
}
