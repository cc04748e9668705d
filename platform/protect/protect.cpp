/*
 * Seals texts with AES-256-GCM under a key kept in a file, and opens them again. A sealed text is
 * the base64 of a 12-byte nonce, the ciphertext and a 16-byte tag; sealing and opening must agree
 * on that order. The object holds nothing but the key file's path, so the key is fetched from disk
 * anew on each call. Only sealing may create a key, and only where the name is free; opening just
 * reads.
 */
#include "protect.h"

#include <odczyt_pliku.h>
#include <zapis_pliku.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <vector>

namespace vimo::protect {

namespace {

constexpr size_t kDlugoscKlucza = 32;
constexpr size_t kDlugoscNonce = 12;
constexpr size_t kDlugoscTagu = 16;

using Klucz = std::array<unsigned char, kDlugoscKlucza>;

struct CtxDeleter
{
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

// Why the key file cannot serve, naming it.
std::string bladKlucza(const std::filesystem::path &plik, const std::string &powod)
{
    return "Klucz zabezpieczający zapisane dane " + plik.string() + ": " + powod;
}

bool czytajKlucz(const std::filesystem::path &plik, Klucz &klucz, std::string *powod)
{
    // Through the one reader: a fifo at the name would hold the program's
    // start in its open, a device read as endless bytes; a link is no key
    // of the user's own.
    std::string p;
    const int fd = pliki::otworzDoOdczytu(plik.c_str(), &p, false);
    if (fd < 0) {
        if (powod)
            *powod = bladKlucza(plik, p);
        return false;
    }
    // The checks go through the open descriptor and not the name, so the file judged is the file
    // read even if the name is replaced meanwhile.
    struct stat st{};
    // A key that others can read protects nothing; refuse it rather than
    // pretend.
    bool ok = ::fstat(fd, &st) == 0;
    // The first check that fails leaves its reason in `p` and skips the rest, so bytes are read
    // only from a file that passed them all. Mode 0640, for example, gives 0640 & 077 = 040 and is
    // refused.
    if (ok && st.st_uid != ::geteuid())
        p = "należy do innego użytkownika";
    else if (ok && (st.st_mode & 077) != 0)
        p = "mogą go czytać inni użytkownicy";
    else if (ok && st.st_size != off_t(kDlugoscKlucza))
        p = "ma " + std::to_string(st.st_size) + " bajtów zamiast " + std::to_string(kDlugoscKlucza);
    else if (ok && ::read(fd, klucz.data(), klucz.size()) != ssize_t(klucz.size()))
        p = "nie dał się odczytać";
    else if (!ok)
        p = std::strerror(errno);
    ok = p.empty();
    ::close(fd);
    if (!ok && powod)
        *powod = bladKlucza(plik, p);
    return ok;
}

// Makes a new random key, stores it and leaves it in `klucz`. When another process got there
// first, `klucz` is overwritten with the key from that file, so both seal under the same one.
bool utworzKlucz(const std::filesystem::path &plik, Klucz &klucz, std::string *powod)
{
    const auto folder = plik.parent_path();
    if (!folder.empty() && !pliki::utworzFolder(folder.string(), false)) {
        if (powod)
            *powod = bladKlucza(plik, "nie można utworzyć folderu " + folder.string());
        return false;
    }
    if (RAND_bytes(klucz.data(), int(klucz.size())) != 1)
        return false;
    // O_EXCL: when two processes race, one writes and the other reads its key.
    const int fd = ::open(plik.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        // Saved at once, because building the message may change errno.
        const int kod = errno;
        if (kod == EEXIST)
            return czytajKlucz(plik, klucz, powod);
        if (powod)
            *powod = bladKlucza(plik, std::strerror(kod));
        return false;
    }
    // The key has to be on disk before anything is sealed with it: a text sealed under a key lost
    // in a crash could never be opened.
    const bool ok = ::write(fd, klucz.data(), klucz.size()) == ssize_t(klucz.size()) && ::fsync(fd) == 0;
    const int kod = errno;
    ::close(fd);
    // A partly written file must not stay: czytajKlucz would refuse its size each time, and
    // zapiecz makes a key only when nothing stands at the name.
    if (!ok) {
        ::unlink(plik.c_str());
        if (powod)
            *powod = bladKlucza(plik, std::strerror(kod));
    }
    return ok;
}

std::string base64(const std::vector<unsigned char> &dane)
{
    // Four characters for every three bytes begun: 33 bytes give 4 * (35 / 3) = 44.
    // EVP_EncodeBlock also writes a closing NUL, which falls on the string's own terminator.
    std::string wynik(4 * ((dane.size() + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(wynik.data()), dane.data(), int(dane.size()));
    wynik.resize(size_t(n));
    return wynik;
}

std::optional<std::vector<unsigned char>> zBase64(std::string_view tekst)
{
    if (tekst.empty() || tekst.size() % 4 != 0)
        return std::nullopt;
    std::vector<unsigned char> wynik(tekst.size() / 4 * 3);
    const int n = EVP_DecodeBlock(wynik.data(), reinterpret_cast<const unsigned char *>(tekst.data()),
                                  int(tekst.size()));
    if (n < 0)
        return std::nullopt;
    // The padding has to come off, or the tag, taken from the end, would be cut in the wrong
    // place. A sealed empty text is 28 bytes, so 40 characters ending in two '=' signs: 30 bytes
    // decoded, less 2.
    size_t dl = size_t(n);
    // EVP_DecodeBlock counts the padding as zero bytes.
    if (tekst.back() == '=')
        --dl;
    if (tekst.size() >= 2 && tekst[tekst.size() - 2] == '=')
        --dl;
    wynik.resize(dl);
    return wynik;
}

} // namespace

std::filesystem::path domyslnyPlikKlucza()
{
    // A variable set to an empty value counts as unset, here and below.
    if (const char *p = std::getenv("VIMO_PROTECT_KEY"); p && *p)
        return p;
    if (const char *x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        return std::filesystem::path(x) / "vimo-qx" / "protect.key";
    // Without HOME the path is relative to the working directory.
    const char *home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".config" / "vimo-qx" / "protect.key";
}

Sejf::Sejf()
    : m_plik(domyslnyPlikKlucza())
{
}

Sejf::Sejf(std::filesystem::path plikKlucza)
    : m_plik(std::move(plikKlucza))
{
}

std::optional<std::string> Sejf::zapiecz(std::string_view jawny, std::string *powod) const
{
    Klucz klucz{};
    // only a name that holds nothing at all (no link either) gets a new key
    struct stat st{};
    const bool brak = ::lstat(m_plik.c_str(), &st) != 0 && errno == ENOENT;
    // An lstat failure other than ENOENT also goes to czytajKlucz, so no key is created on a
    // doubtful answer.
    if (!(brak ? utworzKlucz(m_plik, klucz, powod) : czytajKlucz(m_plik, klucz, powod)))
        return std::nullopt;

    // One buffer takes the whole sealed form. For a 5-byte text it has 12 + 5 + 16 = 33 bytes,
    // with the ciphertext at 12 and the tag at 17.
    std::vector<unsigned char> wynik(kDlugoscNonce + jawny.size() + kDlugoscTagu);
    // The nonce must be fresh for each seal, since GCM loses its protection when one repeats under
    // the same key.
    if (RAND_bytes(wynik.data(), int(kDlugoscNonce)) != 1)
        return std::nullopt;
    Ctx ctx(EVP_CIPHER_CTX_new());
    int n = 0;
    int koniec = 0;
    // GCM ciphertext is as long as the text, which fixes the tag's place. The tag can be fetched
    // only after the final step.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, klucz.data(), wynik.data()) != 1
        || EVP_EncryptUpdate(ctx.get(), wynik.data() + kDlugoscNonce, &n,
                             reinterpret_cast<const unsigned char *>(jawny.data()), int(jawny.size())) != 1
        || EVP_EncryptFinal_ex(ctx.get(), wynik.data() + kDlugoscNonce + n, &koniec) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, int(kDlugoscTagu),
                               wynik.data() + kDlugoscNonce + jawny.size()) != 1)
        return std::nullopt;
    OPENSSL_cleanse(klucz.data(), klucz.size());
    return base64(wynik);
}

std::optional<std::string> Sejf::otworz(std::string_view zapieczony, std::string *powod) const
{
    const auto dane = zBase64(zapieczony);
    // 28 bytes is the sealed form of an empty text. Anything shorter is turned away before the key
    // file is touched, so `powod` stays as it was.
    if (!dane || dane->size() < kDlugoscNonce + kDlugoscTagu)
        return std::nullopt;
    Klucz klucz{};
    if (!czytajKlucz(m_plik, klucz, powod))
        return std::nullopt;
    const size_t dl = dane->size() - kDlugoscNonce - kDlugoscTagu;
    std::string jawny(dl, '\0');
    std::array<unsigned char, kDlugoscTagu> tag{};
    std::copy(dane->end() - kDlugoscTagu, dane->end(), tag.begin());
    Ctx ctx(EVP_CIPHER_CTX_new());
    int n = 0;
    int koniec = 0;
    // The final step compares the tag, so the tag has to be set before it. Until it succeeds,
    // `jawny` holds unverified bytes, which is why they are returned only when the whole chain
    // passed.
    const bool ok =
        ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, klucz.data(), dane->data()) == 1
        && EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(jawny.data()), &n,
                             dane->data() + kDlugoscNonce, int(dl)) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, int(kDlugoscTagu), tag.data()) == 1
        && EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(jawny.data()) + n, &koniec) == 1;
    OPENSSL_cleanse(klucz.data(), klucz.size());
    if (!ok)
        return std::nullopt;
    return jawny;
}

} // namespace vimo::protect
