#include "certstore.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace vimo::certstore {

void X509Deleter::operator()(X509 *x) const { X509_free(x); }
void PkeyDeleter::operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }

namespace {

namespace fs = std::filesystem;

enum class Kind { None, Pkcs12, Pem };

Kind kindOf(const fs::path &p)
{
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == ".p12" || ext == ".pfx")
        return Kind::Pkcs12;
    if (ext == ".pem" || ext == ".crt")
        return Kind::Pem;
    return Kind::None;
}

bool readFile(const std::string &path, std::string &out)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

std::string opensslReason()
{
    const unsigned long e = ERR_get_error();
    ERR_clear_error();
    if (e == 0)
        return "nieznany błąd";
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    return buf;
}

struct BioFree { void operator()(BIO *b) const { BIO_free(b); } };
using BioPtr = std::unique_ptr<BIO, BioFree>;
struct P12Free { void operator()(PKCS12 *p) const { PKCS12_free(p); } };
using P12Ptr = std::unique_ptr<PKCS12, P12Free>;

BioPtr memBio(const std::string &data)
{
    return BioPtr(BIO_new_mem_buf(data.data(), int(data.size())));
}

// Wipes a password copy before its memory goes back to the allocator.
struct Secret {
    std::string text;
    ~Secret() { OPENSSL_cleanse(text.data(), text.size()); }
};

struct Pkcs12Parts {
    X509Ptr cert;
    PkeyPtr key;
};

bool parsePkcs12(PKCS12 *p12, const char *pass, Pkcs12Parts &out)
{
    EVP_PKEY *key = nullptr;
    X509 *cert = nullptr;
    STACK_OF(X509) *ca = nullptr;
    const int ok = PKCS12_parse(p12, pass, &key, &cert, &ca);
    sk_X509_pop_free(ca, X509_free);
    out.cert.reset(cert);
    out.key.reset(key);
    ERR_clear_error();
    return ok == 1 && cert;
}

// A file without a password (or with an empty one) opens at once; only then is
// the user asked.
KeyResult openPkcs12(const std::string &path, const PasswordCallback &haslo, Pkcs12Parts &parts)
{
    KeyResult r;
    std::string data;
    if (!readFile(path, data)) {
        r.reason = std::string("nie można odczytać pliku ") + path;
        return r;
    }
    BioPtr bio = memBio(data);
    P12Ptr p12(d2i_PKCS12_bio(bio.get(), nullptr));
    if (!p12) {
        r.reason = "plik nie jest w formacie PKCS#12: " + opensslReason();
        return r;
    }
    // OpenSSL tries both "no password" and the empty one when given none.
    if (parsePkcs12(p12.get(), nullptr, parts)) {
        r.status = KeyStatus::Ok;
        return r;
    }
    ERR_clear_error();
    if (!haslo) {
        r.status = KeyStatus::Aborted;
        r.reason = "brak hasła";
        return r;
    }
    // A wrong password is asked for again (the asker learns it was wrong by
    // being asked again for the same file), a few times at most.
    for (int proba = 0; proba < kProbHaslaPkcs12; ++proba) {
        const std::optional<std::string> given = haslo(path);
        if (!given) {
            r.status = KeyStatus::Aborted;
            r.reason = "anulowano";
            return r;
        }
        Secret pass{*given};
        if (parsePkcs12(p12.get(), pass.text.c_str(), parts)) {
            r.status = KeyStatus::Ok;
            return r;
        }
        ERR_clear_error();
    }
    r.reason = "nieprawidłowe hasło lub uszkodzony plik PKCS#12";
    return r;
}

struct PemPassword {
    const PasswordCallback *cb;
    std::string path;
    bool asked = false;
    bool aborted = false;
};

int pemPasswordCb(char *buf, int size, int, void *u)
{
    auto *p = static_cast<PemPassword *>(u);
    // OpenSSL may try several decoders; the user is asked once.
    if (p->asked)
        return -1;
    p->asked = true;
    const std::optional<std::string> given = p->cb && *p->cb ? (*p->cb)(p->path) : std::nullopt;
    if (!given) {
        p->aborted = true;
        return -1;
    }
    Secret pass{*given};
    if (int(pass.text.size()) > size)
        return -1;
    std::memcpy(buf, pass.text.data(), pass.text.size());
    return int(pass.text.size());
}

bool hasPemKey(const std::string &data)
{
    return data.find("PRIVATE KEY-----") != std::string::npos;
}

} // namespace

std::string dataFolder()
{
    if (const char *h = std::getenv("VIMO_HOME"); h && *h)
        return h;
    if (const char *x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::string(x) + "/vimo-qx";
    const char *home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share/vimo-qx";
}

std::string defaultFolder()
{
    return dataFolder() + "/certs";
}

Store::Store(std::string folder)
    : m_folder(std::move(folder))
{
}

bool Store::open(const PasswordCallback &haslo)
{
    m_entries.clear();
    m_errorCode = 0;
    std::error_code ec;
    if (!fs::exists(m_folder, ec))
        return true;
    std::vector<fs::path> files;
    fs::directory_iterator it(m_folder, ec);
    if (ec) {
        m_errorCode = ec.value();
        return false;
    }
    for (const fs::directory_entry &de : it) {
        std::error_code fe;
        if (de.is_regular_file(fe) && kindOf(de.path()) != Kind::None)
            files.push_back(de.path());
    }
    std::sort(files.begin(), files.end(),
              [](const fs::path &a, const fs::path &b) { return a.filename().string() < b.filename().string(); });

    for (const fs::path &p : files) {
        Entry e;
        e.plik = p.string();
        if (kindOf(p) == Kind::Pkcs12) {
            Pkcs12Parts parts;
            if (openPkcs12(e.plik, haslo, parts).status != KeyStatus::Ok)
                continue;
            e.cert = std::move(parts.cert);
            int len = 0;
            if (const unsigned char *alias = X509_alias_get0(e.cert.get(), &len); alias && len > 0)
                e.friendlyName.assign(reinterpret_cast<const char *>(alias), size_t(len));
        } else {
            std::string data;
            if (!readFile(e.plik, data))
                continue;
            BioPtr bio = memBio(data);
            e.cert.reset(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
            ERR_clear_error();
            if (!e.cert)
                continue;
        }
        m_entries.push_back(std::move(e));
    }
    return true;
}

KeyResult Store::privateKey(const Entry &entry, const PasswordCallback &haslo) const
{
    KeyResult r;
    if (kindOf(entry.plik) == Kind::Pkcs12) {
        Pkcs12Parts parts;
        r = openPkcs12(entry.plik, haslo, parts);
        if (r.status != KeyStatus::Ok)
            return r;
        if (!parts.key || X509_cmp(parts.cert.get(), entry.cert.get()) != 0) {
            r.status = KeyStatus::Failed;
            r.reason = "plik nie zawiera klucza tego certyfikatu";
            return r;
        }
        r.key = std::move(parts.key);
    } else {
        std::string data;
        if (!readFile(entry.plik, data)) {
            r.reason = "nie można odczytać pliku " + entry.plik;
            return r;
        }
        if (!hasPemKey(data)) {
            r.reason = "plik nie zawiera klucza prywatnego";
            return r;
        }
        BioPtr bio = memBio(data);
        PemPassword pp{&haslo, entry.plik};
        r.key.reset(PEM_read_bio_PrivateKey(bio.get(), nullptr, pemPasswordCb, &pp));
        if (!r.key) {
            ERR_clear_error();
            r.status = pp.aborted ? KeyStatus::Aborted : KeyStatus::Failed;
            r.reason = pp.aborted ? "anulowano" : "nieprawidłowe hasło lub uszkodzony klucz";
            return r;
        }
    }
    if (X509_check_private_key(entry.cert.get(), r.key.get()) != 1) {
        ERR_clear_error();
        r.key.reset();
        r.status = KeyStatus::Failed;
        r.reason = "klucz prywatny nie pasuje do certyfikatu";
        return r;
    }
    r.status = KeyStatus::Ok;
    return r;
}

} // namespace vimo::certstore
