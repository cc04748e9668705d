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

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace vimo::certstore {

// Asked for the password of one file (a PKCS#12 file or an encrypted PEM key).
// plik is the file's path; ponownie: the password given before for this file
// was wrong, so the question says so. nullopt means that the user gave up.
using PasswordCallback = std::function<std::optional<std::string>(const std::string &plik, bool ponownie)>;
// How many times one opening of a file asks while the password given is
// wrong; then the opening ends as a wrong password, and a later one asks again.
inline constexpr int kProbHasla = 3;

struct X509Deleter { void operator()(X509 *x) const; };
struct PkeyDeleter { void operator()(EVP_PKEY *k) const; };
using X509Ptr = std::unique_ptr<X509, X509Deleter>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyDeleter>;

struct Entry {
    std::string plik;          // the file the certificate came from
    X509Ptr cert;
    std::string friendlyName;  // PKCS#12 friendly name; empty when the file has none
    PkeyPtr key;               // a PKCS#12 file's key, unlocked with the certificate
};

// Aborted: the password was not given; WrongPassword: every password given
// was wrong; Damaged: the file (or its key block) cannot be decoded at all;
// Failed: anything else (no key, a key of another certificate).
enum class KeyStatus { Ok, Aborted, WrongPassword, Damaged, Failed };

// A file of the folder that gave no certificate, and why.
struct Skipped {
    std::string plik;
    KeyStatus status = KeyStatus::Damaged;
};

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
    // cannot be read (or whose password is not given) are left out of the list
    // and named in skipped().
    bool open(const PasswordCallback &haslo);
    int errorCode() const { return m_errorCode; }
    const std::string &folder() const { return m_folder; }
    const std::vector<Entry> &entries() const { return m_entries; }
    const std::vector<Skipped> &skipped() const { return m_skipped; }

    // Opens again the files left out for want of their password (not given or
    // wrong), asking for it again; those that open join the list at their
    // place in the name order. Whether the list changed.
    bool reopenSkipped(const PasswordCallback &haslo);

    // Reads the folder again, for a file put there (or taken away) while the
    // program runs: a new file, or one written anew, is read (its password
    // asked for), a file gone leaves the list, one left out for want of its
    // password is asked for again, and the others keep what they gave
    // without a question. The files whose entry came, went or was read anew;
    // a folder that cannot be read keeps the list (errorCode() says why).
    std::vector<std::string> reread(const PasswordCallback &haslo);

    // The private key of an entry, checked to belong to its certificate; a
    // wrong password is asked for again, kProbHasla times in all.
    KeyResult privateKey(const Entry &entry, const PasswordCallback &haslo) const;

    struct Stamp {
        std::filesystem::file_time_type time{};
        std::uintmax_t size = 0;
    };

private:
    bool read(const PasswordCallback &haslo, std::vector<std::string> *changed);

    std::string m_folder;
    int m_errorCode = 0;
    std::vector<Entry> m_entries;
    std::vector<Skipped> m_skipped;
    std::map<std::string, Stamp> m_stamps;  // every file read, entry or not
};

} // namespace vimo::certstore
