#pragma once
// The user's personal certificate store: every PKCS#12 (.p12, .pfx) and PEM
// (.pem, .crt) file of one folder, normally the data folder's certs/.
//
// Order: files sorted by name (byte order), one certificate per file. A file
// that is added or removed changes the positions of the files after it, just
// as the positions of a system store change when it changes.
//
// A PKCS#12 file gives the certificate that belongs to its key. A PEM file
// gives its first certificate; its private key, if any, is the first key block
// of the same file. Further certificates of a file are its chain and are not
// listed.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace vimo::certstore {

// Asked for the password of one file (a PKCS#12 file or an encrypted PEM key).
// The argument is the file's path. nullopt means that the user gave up.
using PasswordCallback = std::function<std::optional<std::string>(const std::string &plik)>;
// How many times a PKCS#12 file's password is asked while the one given is
// wrong: a second question for the same file means the first was wrong.
inline constexpr int kProbHaslaPkcs12 = 3;

struct X509Deleter { void operator()(X509 *x) const; };
struct PkeyDeleter { void operator()(EVP_PKEY *k) const; };
using X509Ptr = std::unique_ptr<X509, X509Deleter>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyDeleter>;

struct Entry {
    std::string plik;          // the file the certificate came from
    X509Ptr cert;
    std::string friendlyName;  // PKCS#12 friendly name; empty when the file has none
};

enum class KeyStatus { Ok, Aborted, Failed };

struct KeyResult {
    KeyStatus status = KeyStatus::Failed;
    PkeyPtr key;
    std::string reason;        // why it failed; never contains the password
};

// $VIMO_HOME, else $XDG_DATA_HOME/vimo-qx, else ~/.local/share/vimo-qx.
std::string dataFolder();
// dataFolder() + "/certs".
std::string defaultFolder();

class Store {
public:
    explicit Store(std::string folder = defaultFolder());

    // Reads the folder. A folder that does not exist is an empty store; a folder
    // that exists but cannot be read fails with errno in errorCode(). Files that
    // cannot be read (or whose password is not given) are left out of the list.
    bool open(const PasswordCallback &haslo);
    int errorCode() const { return m_errorCode; }
    const std::string &folder() const { return m_folder; }
    const std::vector<Entry> &entries() const { return m_entries; }

    // The private key of an entry, checked to belong to its certificate.
    KeyResult privateKey(const Entry &entry, const PasswordCallback &haslo) const;

private:
    std::string m_folder;
    int m_errorCode = 0;
    std::vector<Entry> m_entries;
};

} // namespace vimo::certstore
