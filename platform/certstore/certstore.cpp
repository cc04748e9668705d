/*
 * Reads a folder of PKCS#12 and PEM files into a list of certificates and hands out their private
 * keys, asking for passwords through a callback. Opening and rereading share one routine, which
 * turns each file into an entry or a skipped item with a status, and uses the time and size noted
 * for each file to keep what has not changed. A PKCS#12 key is unlocked along with its certificate
 * and kept in the entry, whereas a PEM key is read from disk only when asked for. Entries stay
 * sorted by file name, and files skipped for want of a password can be tried again without
 * rereading the folder.
 */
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
#include <map>
#include <system_error>

namespace vimo::certstore {

void X509Deleter::operator()(X509 *x) const { X509_free(x); }
void PkeyDeleter::operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }

namespace {

namespace fs = std::filesystem;

enum class Kind { None, Pkcs12, Pem };

// The extension alone decides, in any letter case, so "A.PFX" counts as PKCS#12. The lambda takes
// unsigned char because tolower is undefined for negative values, which a plain char can hold.
// None keeps a file out of the store altogether.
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
    // An empty file is read successfully as an empty text; it is the decoders that refuse it
    // later.
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

std::string opensslReason()
{
    // Takes the oldest queued error and clears the rest, since OpenSSL's queue belongs to the
    // thread and leftovers would be blamed on a later, unrelated call.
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
    // The BIO reads straight from the string without copying it, so data must outlive the returned
    // pointer and stay unchanged meanwhile.
    return BioPtr(BIO_new_mem_buf(data.data(), int(data.size())));
}

// Wipes a password copy before its memory goes back to the allocator.
struct Secret {
    std::string text;
    // OPENSSL_cleanse is used because a plain memset just before the memory is freed may be
    // removed by the optimiser.
    ~Secret() { OPENSSL_cleanse(text.data(), text.size()); }
};

struct Pkcs12Parts {
    X509Ptr cert;
    PkeyPtr key;
};

// Succeeds only if a certificate came out; the key may be missing, so callers that need one must
// check for it. PKCS12_parse hands over ownership of its results: certificate and key go into out,
// and the extra CA certificates are not used and freed at once.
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
// the user asked. A wrong password is asked for again (the question says it
// was wrong), a few times at most. The file's MAC tells a wrong password from
// a damaged file: a password that checks the MAC and still opens nothing
// means the content itself is broken.
KeyResult openPkcs12(const std::string &path, const PasswordCallback &haslo, Pkcs12Parts &parts, bool poZlym)
{
    KeyResult r;
    std::string data;
    if (!readFile(path, data)) {
        r.status = KeyStatus::Damaged;
        r.reason = std::string("nie można odczytać pliku ") + path;
        return r;
    }
    BioPtr bio = memBio(data);
    // This decodes only the outer structure, which needs no password, so a failure here means a
    // wrong format and the user is not bothered with a question.
    P12Ptr p12(d2i_PKCS12_bio(bio.get(), nullptr));
    if (!p12) {
        r.status = KeyStatus::Damaged;
        r.reason = "plik nie jest w formacie PKCS#12: " + opensslReason();
        return r;
    }
    // OpenSSL tries both "no password" and the empty one when given none.
    if (parsePkcs12(p12.get(), nullptr, parts)) {
        r.status = KeyStatus::Ok;
        return r;
    }
    ERR_clear_error();
    // Without a callback the status is Aborted and not WrongPassword, so reopenSkipped can still
    // try the file later, and its question will not claim that an earlier password was wrong.
    if (!haslo) {
        r.status = KeyStatus::Aborted;
        r.reason = "brak hasła";
        return r;
    }
    const bool zMac = PKCS12_mac_present(p12.get()) == 1;
    for (int proba = 0; proba < kProbHasla; ++proba) {
        // The second argument says that a password has already failed: in an earlier attempt of
        // this loop, or, with poZlym, in an earlier reading of the file.
        const std::optional<std::string> given = haslo(path, poZlym || proba > 0);
        if (!given) {
            r.status = KeyStatus::Aborted;
            r.reason = "anulowano";
            return r;
        }
        Secret pass{*given};
        // With a MAC, a password that fails it is simply asked for again and the file is not
        // parsed. Without one, parsing is the only test, so each failure counts as a wrong
        // password.
        const bool macZgodny = zMac && PKCS12_verify_mac(p12.get(), pass.text.c_str(), -1) == 1;
        ERR_clear_error();
        if (zMac && !macZgodny)
            continue;
        if (parsePkcs12(p12.get(), pass.text.c_str(), parts)) {
            r.status = KeyStatus::Ok;
            return r;
        }
        ERR_clear_error();
        if (macZgodny) {
            r.status = KeyStatus::Damaged;
            r.reason = "uszkodzona zawartość pliku PKCS#12";
            return r;
        }
    }
    r.status = KeyStatus::WrongPassword;
    r.reason = "nieprawidłowe hasło";
    return r;
}

// State handed to pemPasswordCb through OpenSSL's untyped pointer. Afterwards asked and aborted
// let privateKey tell three failures apart: never asked means a damaged key, aborted means the
// user gave up, and otherwise the password was wrong.
struct PemPassword {
    const PasswordCallback *cb;
    std::string path;
    bool ponownie = false;
    bool asked = false;
    bool aborted = false;
};

int pemPasswordCb(char *buf, int size, int, void *u)
{
    auto *p = static_cast<PemPassword *>(u);
    // OpenSSL may try several decoders; the user is asked once a reading.
    if (p->asked)
        return -1;
    p->asked = true;
    // A null pointer or an empty callback counts as a cancelled question, the same as a callback
    // that returns nothing.
    const std::optional<std::string> given = p->cb && *p->cb ? (*p->cb)(p->path, p->ponownie) : std::nullopt;
    if (!given) {
        p->aborted = true;
        return -1;
    }
    Secret pass{*given};
    // A password longer than OpenSSL's buffer is refused, not cut short. As asked is set and
    // aborted is not, privateKey treats it as wrong and asks again.
    if (int(pass.text.size()) > size)
        return -1;
    std::memcpy(buf, pass.text.data(), pass.text.size());
    return int(pass.text.size());
}

// A certificate of a PKCS#12 file as an entry of the list.
Entry entryOfPkcs12(const std::string &plik, Pkcs12Parts &parts)
{
    Entry e;
    e.plik = plik;
    // Leaves parts empty. The certificate must not be null, which holds because callers come here
    // only after openPkcs12 returned Ok.
    e.cert = std::move(parts.cert);
    e.key = std::move(parts.key);
    int len = 0;
    // The alias belongs to the certificate and comes with a length, so it is copied by that length
    // and not as a C string. Without an alias friendlyName stays empty.
    if (const unsigned char *alias = X509_alias_get0(e.cert.get(), &len); alias && len > 0)
        e.friendlyName.assign(reinterpret_cast<const char *>(alias), size_t(len));
    return e;
}

bool hasPemKey(const std::string &data)
{
    // Ends in the part that plain, RSA and encrypted key headers have in common, such as "BEGIN
    // RSA PRIVATE KEY-----". It is a search in the text only and does not show that the key can be
    // decoded.
    return data.find("PRIVATE KEY-----") != std::string::npos;
}

} // namespace

std::string dataFolder()
{
    // VIMO_HOME is used as it stands, while the other two get a folder of the program added: with
    // HOME=/home/x the result is /home/x/.local/share/vimo-qx. An empty VIMO_HOME or XDG_DATA_HOME
    // counts as unset.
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
    // Forgetting the stamps makes read treat every file as new, so passwords are asked for again
    // even for files already unlocked.
    m_entries.clear();
    m_skipped.clear();
    m_stamps.clear();
    return read(haslo, nullptr);
}

std::vector<std::string> Store::reread(const PasswordCallback &haslo)
{
    // Collects the paths of files that were added, altered or removed, and of those a password has
    // now opened. If the folder cannot be listed the list is empty, the same as when nothing
    // changed.
    std::vector<std::string> changed;
    (void)read(haslo, &changed);
    return changed;
}

namespace {

// What a file was when it was read: a file written anew under the same name
// (a certificate renewed) is read again.
Store::Stamp stampOf(const fs::path &p)
{
    std::error_code ec;
    Store::Stamp s;
    // The overloads with an error code do not throw, so a file that vanishes after the listing
    // still gets a stamp, and the attempt to read it then decides its status.
    s.time = fs::last_write_time(p, ec);
    s.size = fs::file_size(p, ec);
    return s;
}

} // namespace

bool Store::read(const PasswordCallback &haslo, std::vector<std::string> *changed)
{
    std::error_code ec;
    std::vector<fs::path> files;
    // A folder that does not exist reads as an empty one and succeeds, and files known before are
    // then reported as gone. Only a folder that exists but cannot be listed makes the call fail.
    if (fs::exists(m_folder, ec)) {
        fs::directory_iterator it(m_folder, ec);
        if (ec) {
            // what was read before stays: the folder may come back
            m_errorCode = ec.value();
            return false;
        }
        for (const fs::directory_entry &de : it) {
            std::error_code fe;
            if (de.is_regular_file(fe) && kindOf(de.path()) != Kind::None)
                files.push_back(de.path());
        }
    }
    m_errorCode = 0;
    // Directory order is unspecified, so sorting gives a stable list. The comparison is by bytes,
    // which puts "B.pem" before "a.pem", and reopenSkipped inserts by the same rule.
    std::sort(files.begin(), files.end(),
              [](const fs::path &a, const fs::path &b) { return a.filename().string() < b.filename().string(); });

    auto note = [changed](const std::string &plik) {
        if (changed)
            changed->push_back(plik);
    };
    // The new lists are built aside and replace the members only at the end, because the loop
    // still looks up the old entries, skipped items and stamps.
    std::vector<Entry> entries;
    std::vector<Skipped> skipped;
    std::map<std::string, Stamp> stamps;
    for (const fs::path &p : files) {
        const std::string plik = p.string();
        const Stamp stamp = stampOf(p);
        stamps[plik] = stamp;
        const auto before = m_stamps.find(plik);
        const bool same = before != m_stamps.end() && before->second.time == stamp.time
                          && before->second.size == stamp.size;
        bool poZlym = false;
        if (same) {
            const auto e = std::find_if(m_entries.begin(), m_entries.end(), [&plik](const Entry &x) { return x.plik == plik; });
            if (e != m_entries.end()) {
                // Moving out of the old list keeps an unlocked key without a new question. The
                // emptied element does no harm, as each path comes up once and the old list is
                // replaced below.
                entries.push_back(std::move(*e));
                continue;
            }
            const auto s = std::find_if(m_skipped.begin(), m_skipped.end(), [&plik](const Skipped &x) { return x.plik == plik; });
            // only a password can change what an unchanged file gives
            if (s != m_skipped.end() && s->status != KeyStatus::Aborted && s->status != KeyStatus::WrongPassword) {
                skipped.push_back(*s);
                continue;
            }
            // The file is unchanged and its password was wrong last time, so even the first
            // question of this reading says so.
            poZlym = s != m_skipped.end() && s->status == KeyStatus::WrongPassword;
        }
        if (kindOf(p) == Kind::Pkcs12) {
            Pkcs12Parts parts;
            const KeyResult k = openPkcs12(plik, haslo, parts, poZlym);
            if (k.status != KeyStatus::Ok) {
                skipped.push_back({plik, k.status});
                // A file that is still locked and has not changed is no news to the caller; a new
                // or altered one is reported even though it could not be opened.
                if (!same)
                    note(plik);
                continue;
            }
            entries.push_back(entryOfPkcs12(plik, parts));
            note(plik);
            continue;
        }
        Entry e;
        e.plik = plik;
        std::string data;
        if (readFile(e.plik, data)) {
            BioPtr bio = memBio(data);
            // Takes the first certificate and passes over other blocks, so a private key in the
            // same file is left for privateKey and no password is needed here.
            e.cert.reset(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
            ERR_clear_error();
        }
        // Reported whether or not a certificate was found: an unchanged PEM file was either an
        // entry or Damaged and has already left the loop above, so this one is new or altered.
        note(plik);
        if (!e.cert) {
            skipped.push_back({plik, KeyStatus::Damaged});
            continue;
        }
        entries.push_back(std::move(e));
    }
    // Stamped last time but absent now: the file was removed or renamed, and a renamed one is also
    // reported under its new name.
    for (const auto &[plik, stamp] : m_stamps)
        if (stamps.count(plik) == 0)
            note(plik);
    m_entries = std::move(entries);
    m_skipped = std::move(skipped);
    m_stamps = std::move(stamps);
    return true;
}

// Tries again only the files that a password could open, without listing the folder. The stamps
// stay as they were, so a later reread sees an opened file as unchanged and keeps its entry.
// Returns true if at least one file was opened.
bool Store::reopenSkipped(const PasswordCallback &haslo)
{
    bool zmiana = false;
    for (auto it = m_skipped.begin(); it != m_skipped.end();) {
        if (it->status != KeyStatus::Aborted && it->status != KeyStatus::WrongPassword) {
            ++it;
            continue;
        }
        Pkcs12Parts parts;
        const KeyResult k = openPkcs12(it->plik, haslo, parts, it->status == KeyStatus::WrongPassword);
        if (k.status != KeyStatus::Ok) {
            // The new status is kept so that after a wrong password the next question can say so,
            // and a file found damaged is not asked about again.
            it->status = k.status;
            ++it;
            continue;
        }
        Entry e = entryOfPkcs12(it->plik, parts);
        const std::string nazwa = fs::path(e.plik).filename().string();
        // Finds the first entry with a greater file name and inserts before it, which keeps read's
        // order: b.p12 goes between a.p12 and c.pem. With no greater name it goes to the end.
        const auto miejsce = std::find_if(m_entries.begin(), m_entries.end(), [&nazwa](const Entry &x) {
            return fs::path(x.plik).filename().string() > nazwa;
        });
        m_entries.insert(miejsce, std::move(e));
        it = m_skipped.erase(it);
        zmiana = true;
    }
    return zmiana;
}

// The result holds a key only together with the status Ok; every other way out leaves the key
// empty and gives a reason for the user.
KeyResult Store::privateKey(const Entry &entry, const PasswordCallback &haslo) const
{
    KeyResult r;
    if (kindOf(entry.plik) == Kind::Pkcs12) {
        if (entry.key) {
            // Unlocked when the store read the file: no second question.
            EVP_PKEY_up_ref(entry.key.get());
            // Takes over the extra reference counted just above. Without that count the entry and
            // the result would each free the same key.
            r.key.reset(entry.key.get());
        } else {
            Pkcs12Parts parts;
            r = openPkcs12(entry.plik, haslo, parts, false);
            if (r.status != KeyStatus::Ok)
                return r;
            // The entry had no key when it was read, and the file may have been replaced since, so
            // the certificate read now must be the very one in the entry before its key is
            // accepted.
            if (!parts.key || X509_cmp(parts.cert.get(), entry.cert.get()) != 0) {
                r.status = KeyStatus::Failed;
                r.reason = "plik nie zawiera klucza tego certyfikatu";
                return r;
            }
            r.key = std::move(parts.key);
        }
    } else {
        std::string data;
        if (!readFile(entry.plik, data)) {
            r.status = KeyStatus::Damaged;
            r.reason = "nie można odczytać pliku " + entry.plik;
            return r;
        }
        if (!hasPemKey(data)) {
            r.reason = "plik nie zawiera klucza prywatnego";
            return r;
        }
        for (int proba = 0; proba < kProbHasla && !r.key; ++proba) {
            // Both objects are made anew for each attempt: the previous BIO has been read to its
            // end, and asked must be false again or the callback would refuse without a question.
            BioPtr bio = memBio(data);
            PemPassword pp{&haslo, entry.plik, proba > 0};
            r.key.reset(PEM_read_bio_PrivateKey(bio.get(), nullptr, pemPasswordCb, &pp));
            ERR_clear_error();
            if (r.key)
                break;
            if (pp.aborted) {
                r.status = KeyStatus::Aborted;
                r.reason = "anulowano";
                return r;
            }
            // Not even asked: the block itself cannot be decoded.
            if (!pp.asked) {
                r.status = KeyStatus::Damaged;
                r.reason = "uszkodzony klucz prywatny";
                return r;
            }
        }
        if (!r.key) {
            r.status = KeyStatus::WrongPassword;
            r.reason = "nieprawidłowe hasło";
            return r;
        }
    }
    // The last check for every path: a PEM key was read now, while its certificate dates from the
    // last reading of the folder, so the two may no longer belong together. On a mismatch the key
    // is dropped before returning.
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
