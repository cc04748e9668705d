#include <protect.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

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

// `krok` with a bound on a wait at the fifo `fifo`: past it the fifo is
// opened for writing here and closed, so that a reader stuck in its open
// gets on and the test ends; true when the step came back within it.
bool kluczBezCzekania(const fs::path &fifo, const std::function<void()> &krok)
{
    std::mutex m;
    std::condition_variable cv;
    bool koniec = false;
    bool utknal = false;
    std::thread straz([&] {
        std::unique_lock l(m);
        if (cv.wait_for(l, std::chrono::seconds(20), [&] { return koniec; }))
            return;
        utknal = true;
        l.unlock();
        // a reader waits: the open succeeds, and the close gives it its end
        for (int i = 0; i < 100; ++i) {
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    krok();
    {
        std::lock_guard l(m);
        koniec = true;
    }
    cv.notify_one();
    straz.join();
    return !utknal;
}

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

// What stands at the key's name instead of a key file is refused at once,
// naming the file, by the seal and the opening alike; nothing is put in its
// place. Once a key of its own is there, sealing and opening work again.
TEST_F(ProtectTest, WhatIsNoKeyFileIsRefusedAtOnceNamingIt)
{
    struct Przypadek
    {
        const char *nazwa;
        std::function<void(const fs::path &)> poloz;
    };
    const Przypadek przypadki[] = {
        {"a fifo", [](const fs::path &p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a folder", [](const fs::path &p) { fs::create_directory(p); }},
        {"a link to /dev/zero", [](const fs::path &p) { fs::create_symlink("/dev/zero", p); }},
        {"a dangling link", [this](const fs::path &p) { fs::create_symlink(folder / "nie_ma_mnie", p); }},
    };
    std::string zapieczony;
    {
        const Sejf wzor(folder / "wzor.key");
        zapieczony = *wzor.zapiecz("haslo");
    }
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        fs::create_directories(klucz().parent_path());
        p.poloz(klucz());
        struct stat przed {};
        ASSERT_EQ(::lstat(klucz().c_str(), &przed), 0);
        const Sejf s(klucz());
        for (const bool pieczec : {true, false}) {
            std::string powod;
            std::optional<std::string> wynik;
            ASSERT_TRUE(kluczBezCzekania(klucz(), [&] {
                wynik = pieczec ? s.zapiecz("haslo", &powod) : s.otworz(zapieczony, &powod);
            })) << "the key file was waited on";
            EXPECT_FALSE(wynik);
            EXPECT_NE(powod.find(klucz().string()), std::string::npos) << powod;
            EXPECT_EQ(powod.rfind("Klucz zabezpieczający zapisane dane ", 0), 0u) << powod;
        }
        struct stat po {};
        ASSERT_EQ(::lstat(klucz().c_str(), &po), 0);
        EXPECT_EQ(po.st_ino, przed.st_ino);
        EXPECT_FALSE(fs::exists(folder / "nie_ma_mnie"));
        fs::remove_all(klucz());
    }
    // the name free again, a key is made there and serves
    const Sejf s(klucz());
    const auto z = s.zapiecz("haslo");
    ASSERT_TRUE(z);
    EXPECT_EQ(s.otworz(*z), "haslo");
}
