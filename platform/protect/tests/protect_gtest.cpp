/*
 * Runs sealing and opening against real key files in a temporary folder made anew for each test.
 * The tests cover round trips, the key file's mode and size, altered texts, foreign keys and key
 * files that must be refused. Most of them begin with a seal, because that is what creates the
 * key.
 */
#include <protect.h>

#include <gtest/gtest.h>

#include <pliki_nie_zwykle.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vimo::protect::Sejf;

namespace {

struct ProtectTest : ::testing::Test
{
    fs::path folder;
    void SetUp() override
    {
        // mkdtemp replaces the six X's in place, so `wzor` then holds the real folder name.
        std::string wzor = (fs::temp_directory_path() / "protect_testXXXXXX").string();
        ASSERT_NE(::mkdtemp(wzor.data()), nullptr);
        folder = wzor;
    }
    void TearDown() override { fs::remove_all(folder); }
    // The cfg folder does not exist at first, so the first seal has to create it too.
    fs::path klucz() const { return folder / "cfg" / "protect.key"; }
};

} // namespace

TEST_F(ProtectTest, SealedTextsOpenToThemselves)
{
    const Sejf s(klucz());
    // The last text needs its length of 3 given, as a plain literal would end at the NUL.
    const std::string teksty[] = {"", "masterkey", "zażółć gęślą jaźń", std::string(1000, 'x'),
                                  std::string("a\0b", 3)};
    for (const std::string &t : teksty) {
        const auto z = s.zapiecz(t);
        ASSERT_TRUE(z);
        // An empty text is found in any string, at position 0, so the search means something only
        // for longer ones.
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
    // Character 20 carries bits of byte 15, inside the ciphertext (bytes 12 to 16 for this text).
    // The swap keeps the base64 valid, so it is the tag that must catch the change.
    zmieniony[20] = zmieniony[20] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(s.otworz(zmieniony));
    EXPECT_FALSE(s.otworz("not base64!"));
    EXPECT_FALSE(s.otworz(""));

    const Sejf inny(folder / "inny.key");
    // This seal creates the second key; without it the opening would fail for a missing file and
    // not for a foreign key.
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

// What stands at the key's name instead of a key file is refused at once,
// naming the file, by the seal and the opening alike; nothing is put in its
// place. Once a key of its own is there, sealing and opening work again.
TEST_F(ProtectTest, WhatIsNoKeyFileIsRefusedAtOnceNamingIt)
{
    struct Przypadek
    {
        std::string nazwa;
        std::function<bool(const char *)> poloz;
    };
    std::vector<Przypadek> przypadki;
    for (const vimo::testing::PlikNieZwykly &p : vimo::testing::plikiNieZwykle())
        przypadki.push_back({p.rodzaj, p.utworz});
    const fs::path nigdzie = folder / "nie_ma_mnie";
    // A creation that followed this link would make `nigdzie`, which the loop checks for
    // afterwards.
    przypadki.push_back({"a dangling link", [&nigdzie](const char *s) { return ::symlink(nigdzie.c_str(), s) == 0; }});
    std::string zapieczony;
    {
        // The text must be properly sealed: otworz rejects a malformed one before it looks at the
        // key file, and `powod` would stay empty.
        const Sejf wzor(folder / "wzor.key");
        zapieczony = *wzor.zapiecz("haslo");
    }
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        fs::create_directories(klucz().parent_path());
        ASSERT_TRUE(p.poloz(klucz().c_str()));
        struct stat przed {};
        // lstat describes a link itself, so the inode compared later is that of what was put
        // there.
        ASSERT_EQ(::lstat(klucz().c_str(), &przed), 0);
        const Sejf s(klucz());
        for (const bool pieczec : {true, false}) {
            std::string powod;
            vimo::testing::ZwalnianieKolejki zwalnianie(klucz().string(), std::chrono::seconds(10));
            const auto wynik = pieczec ? s.zapiecz("haslo", &powod) : s.otworz(zapieczony, &powod);
            EXPECT_FALSE(zwalnianie.koniec()) << "the key file was waited on";
            EXPECT_FALSE(wynik);
            EXPECT_NE(powod.find(klucz().string()), std::string::npos) << powod;
            // Searching backwards from position 0 can match only at the start, so this tests the
            // prefix.
            EXPECT_EQ(powod.rfind("Klucz zabezpieczający zapisane dane ", 0), 0u) << powod;
        }
        struct stat po {};
        ASSERT_EQ(::lstat(klucz().c_str(), &po), 0);
        EXPECT_EQ(po.st_ino, przed.st_ino);
        EXPECT_FALSE(fs::exists(nigdzie));
        // Frees the name for the next case and for the final seal; a link is removed without
        // touching its target.
        fs::remove_all(klucz());
    }
    // the name free again, a key is made there and serves
    const Sejf s(klucz());
    const auto z = s.zapiecz("haslo");
    ASSERT_TRUE(z);
    EXPECT_EQ(s.otworz(*z), "haslo");
}
