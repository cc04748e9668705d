/*
 * Turns a list of JPK files into an upload package: each file is hashed, zipped and encrypted with
 * AES, and an InitUpload envelope lists the results with the AES key wrapped by RSA. JpkPodpiszWew
 * is the entry; it runs przygotuj and deletes the recorded outputs if that fails. The data of one
 * file gathers in a TPlikJPK, which has to be complete before blokDokumentu prints it. The
 * envelope ends as ".env.sig", either written directly when authorising data replace the signature
 * or produced by the caller's signing procedure. plikiCzesciKoperty goes the other way and reads
 * the encrypted parts' names back from an envelope.
 */
#include "jpk_przygotowanie.h"

#include "frame.h"
#include "uslugi_wspolne.h"
#include "teksty_p.h"
#include "xml_dokument.h"

#include <zapis_pliku.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>
#include <openssl/evp.h>
#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace fw {

namespace {

using uslugi::xmlEscape;

// Bytes read per step of the encryption, 65536, so memory use does not grow with the file.
constexpr size_t BLOK = 1 << 16;
// zlib's default level: level 9 costs a third more time for a few per cent
// of a file that is sent once.
constexpr zip_uint32_t POZIOM_KOMPRESJI = 6;
// Indexed by the dorazne option in przygotuj: 0 gives "JPK", 1 gives "JPKAH".
const char *const JPK_RODZAJ[] = {"JPK", "JPKAH"};
// Written by koperta and matched by plikiCzesciKoperty; if the two differed, no part name would be
// found in an envelope made here.
const char *const NS_UPLOAD = "http://e-dokumenty.mf.gov.pl";
const char *const NS_PODPIS = "http://e-deklaracje.mf.gov.pl/Repozytorium/Definicje/Podpis/";

// unique_ptr does not call its deleter for a null pointer, so a failed fopen never reaches fclose.
struct ZamknijPlik {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using Plik = std::unique_ptr<std::FILE, ZamknijPlik>;

// One deleter with two overloads serves both OpenSSL contexts, which frees them on each early
// return of the encryption.
struct ZwolnijKontekst {
    void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); }
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
};

// Throws instead of returning a code; in przygotuj the exception becomes result 2 with this text,
// which is how a missing input file is reported.
int64_t rozmiarPliku(const std::string &sciezka)
{
    struct stat st {};
    if (::stat(sciezka.c_str(), &st) != 0)
        throw std::runtime_error("Nie można otworzyć pliku \"" + sciezka + "\": " + std::strerror(errno));
    return static_cast<int64_t>(st.st_size);
}

// At least two upper-case hex digits: 0 gives "00", 10 gives "0A", 256 gives "100".
std::string hex2(size_t i)
{
    char b[16];
    std::snprintf(b, sizeof b, "%02zX", i);
    return b;
}

// For "a;;b;" the result is "a" and "b". An empty list gives an empty vector, which przygotuj
// rejects.
std::vector<std::string> podzielListe(const std::string &lista)
{
    // An empty item (";;" or a trailing ";") names no file and is skipped.
    std::vector<std::string> w;
    size_t start = 0;
    // start may equal the size after a trailing separator; substr still accepts that position and
    // yields an empty item.
    while (start <= lista.size()) {
        const auto koniec = lista.find(';', start);
        const auto element = lista.substr(start, koniec == std::string::npos ? std::string::npos : koniec - start);
        if (!element.empty())
            w.push_back(element);
        if (koniec == std::string::npos)
            break;
        start = koniec + 1;
    }
    return w;
}

// The outer name, length and SHA-256 describe the original file, the inner FileSignature describes
// the encrypted one. Each document has a single part, hence filesNumber and OrdinalNumber are both
// 1. Names and codes are escaped; Base64 text has no character that XML would need escaped.
std::string blokDokumentu(const TPlikJPK &p)
{
    auto linia = [](int wciecie, const std::string &tresc) { return std::string(static_cast<size_t>(wciecie), ' ') + tresc + CRLF; };
    std::string d;
    d += linia(8, "<Document>");
    d += linia(12, "<FormCode schemaVersion=\"" + xmlEscape(p.JpkShemaVer) + "\" systemCode=\"" + xmlEscape(p.JpkSysCode) + "\">"
                       + xmlEscape(p.JpkFormCode) + "</FormCode>");
    d += linia(12, "<FileName>" + xmlEscape(nazwaPlikuBezSciezki(p.Plik)) + "</FileName>");
    d += linia(12, "<ContentLength>" + std::to_string(p.PlikRozmiar) + "</ContentLength>");
    d += linia(12, "<HashValue algorithm=\"SHA-256\" encoding=\"Base64\">" + p.SHA256 + "</HashValue>");
    d += linia(12, "<FileSignatureList filesNumber=\"1\">");
    d += linia(16, "<Packaging>");
    d += linia(20, "<SplitZip mode=\"zip\" type=\"split\"/>");
    d += linia(16, "</Packaging>");
    d += linia(16, "<Encryption>");
    d += linia(20, "<AES block=\"16\" mode=\"CBC\" padding=\"PKCS#7\" size=\"256\">");
    // The vector travels in the clear because decryption needs it along with the key, and it
    // differs from file to file while the key is common to the package.
    d += linia(24, "<IV bytes=\"16\" encoding=\"Base64\">" + Base64Encode(p.AesVI.data(), p.AesVI.size()) + "</IV>");
    d += linia(20, "</AES>");
    d += linia(16, "</Encryption>");
    d += linia(16, "<FileSignature>");
    d += linia(20, "<OrdinalNumber>1</OrdinalNumber>");
    d += linia(20, "<FileName>" + xmlEscape(nazwaPlikuBezSciezki(p.PlikEnc)) + "</FileName>");
    d += linia(20, "<ContentLength>" + std::to_string(p.PlikEncRozmiar) + "</ContentLength>");
    d += linia(20, "<HashValue algorithm=\"MD5\" encoding=\"Base64\">" + p.PlikEncMD5 + "</HashValue>");
    d += linia(16, "</FileSignature>");
    d += linia(12, "</FileSignatureList>");
    d += linia(8, "</Document>");
    return d;
}

// A separate XML document which is encrypted as a whole before it goes into the envelope's
// AuthData.
std::string dokumentAutoryzacji(const DaneAutJpk &a)
{
    std::string d = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><DaneAutoryzujace xmlns=\"") + NS_PODPIS + "\">" + CRLF;
    d += "  <NIP>" + xmlEscape(a.nip) + "</NIP>" + CRLF;
    d += "  <ImiePierwsze>" + xmlEscape(a.imie) + "</ImiePierwsze>" + CRLF;
    d += "  <Nazwisko>" + xmlEscape(a.nazwisko) + "</Nazwisko>" + CRLF;
    d += "  <DataUrodzenia>" + xmlEscape(a.dataUr) + "</DataUrodzenia>" + CRLF;
    d += "  <Kwota>" + xmlEscape(a.kwota) + "</Kwota>" + CRLF;
    d += "</DaneAutoryzujace>";
    return d;
}

// klucz, dokumenty and authData are inserted as they stand, so they must already be valid XML
// content. Empty authData drops the AuthData element, which is the case of an envelope to be
// signed.
std::string koperta(const char *rodzaj, const std::string &klucz, const std::string &dokumenty, const std::string &authData)
{
    std::string k = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><InitUpload xmlns=\"") + NS_UPLOAD + "\">" + CRLF;
    k += std::string("    <DocumentType>") + rodzaj + "</DocumentType>" + CRLF;
    k += std::string("    <Version>01.02.01.20160617</Version>") + CRLF;
    k += "    <EncryptionKey algorithm=\"RSA\" encoding=\"Base64\" mode=\"ECB\" padding=\"PKCS#1\">" + klucz + "</EncryptionKey>" + CRLF;
    k += std::string("    <DocumentList>") + CRLF;
    k += dokumenty;
    k += std::string("    </DocumentList>") + CRLF;
    if (!authData.empty())
        k += "    <AuthData>" + authData + "</AuthData>" + CRLF;
    k += "</InitUpload>";
    return k;
}

} // namespace

// "/a/b.xml" gives "b.xml", a name without a slash comes back whole, and a path ending in a slash
// gives an empty string. Keeps the user's directories out of the archive and the envelope.
std::string nazwaPlikuBezSciezki(const std::string &sciezka)
{
    const auto p = sciezka.find_last_of('/');
    return p == std::string::npos ? sciezka : sciezka.substr(p + 1);
}

// An empty string means failure, whether in opening, reading or hashing; the caller has to test
// for it.
std::string ObliczSHA256(const std::string &plik)
{
    std::ifstream f(plik, std::ios::binary);
    std::string skrot;
    if (!f || !RSAMakeSHA256Hash(&f, skrot) || skrot.empty()) {
        GMDebugLn("ObliczSHA256 - blad");
        return {};
    }
    return skrot;
}

bool KompresujPlik(const std::string &zrodlo, const std::string &cel)
{
    int blad = 0;
    zip_t *za = zip_open(cel.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &blad);
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, blad);
        ustawBlad(std::string("Błąd podczas tworzenia archiwum ZIP: ") + zip_error_strerror(&e));
        zip_error_fini(&e);
        return false;
    }
    // zip_discard both frees the handle and drops the pending changes. It also applies after a
    // failed zip_close, which leaves the archive open.
    auto porazka = [&](const char *tekst) {
        ustawBlad(std::string("Błąd podczas tworzenia archiwum ZIP: ") + tekst);
        zip_discard(za);
        return false;
    };
    // The archive is written at zip_close, reading the source file in blocks.
    zip_source_t *zr = zip_source_file(za, zrodlo.c_str(), 0, -1);
    if (!zr)
        return porazka(zip_strerror(za));
    // On success the archive takes over the source; only when the add fails is it still ours to
    // free.
    const zip_int64_t idx = zip_file_add(za, nazwaPlikuBezSciezki(zrodlo).c_str(), zr, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (idx < 0) {
        zip_source_free(zr);
        return porazka(zip_strerror(za));
    }
    if (zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, POZIOM_KOMPRESJI) != 0)
        return porazka(zip_strerror(za));
    if (zip_close(za) != 0)
        return porazka(zip_strerror(za));
    // the archive's library created it as the umask lets others read it:
    // the whole JPK, unencrypted
    if (!vimo::pliki::tylkoDlaWlasciciela(cel)) {
        ustawBlad(std::string("Błąd podczas tworzenia archiwum ZIP: ") + std::strerror(errno));
        return false;
    }
    return true;
}


// Returns 0 on success, 2 when the source cannot be opened or read, 3 when the target cannot be
// created or put in place, 4 when a cipher or digest context fails, and 5 when encrypting or
// writing a block fails. md5Base64 is set only on success.
int szyfrujAesPlikStrumieniowo(const std::string &zrodlo, const std::string &cel, const TKluczAES256 &klucz,
                              const TAESVI &iv, std::string &md5Base64)
{
    Plik we(std::fopen(zrodlo.c_str(), "rb"));
    if (!we)
        return 2;
    // Written beside the target and renamed over it: a link planted under
    // the target's name is replaced, never written through.
    vimo::pliki::NowyPlik wy(cel);
    if (wy.fd() < 0)
        return 3;
    std::unique_ptr<EVP_CIPHER_CTX, ZwolnijKontekst> szyfr(EVP_CIPHER_CTX_new());
    std::unique_ptr<EVP_MD_CTX, ZwolnijKontekst> md5(EVP_MD_CTX_new());
    if (!szyfr || !md5
        || EVP_EncryptInit_ex(szyfr.get(), EVP_aes_256_cbc(), nullptr, klucz.data(), iv.data()) != 1
        || EVP_DigestInit_ex(md5.get(), EVP_md5(), nullptr) != 1)
        return 4;
    // A block cipher may give out up to one block more than it was fed in a call, so the output
    // buffer is larger than the input one.
    std::vector<unsigned char> bufor(BLOK), zaszyfrowane(BLOK + 32);
    // The digest is fed from the same buffer that is written, so the MD5 is that of the encrypted
    // file. Nothing is done for n == 0, which occurs when the input did not fill a 16-byte block.
    auto zapisz = [&](int n) {
        return n == 0
            || (EVP_DigestUpdate(md5.get(), zaszyfrowane.data(), static_cast<size_t>(n)) == 1
                && wy.dopisz(std::string_view(reinterpret_cast<const char *>(zaszyfrowane.data()), static_cast<size_t>(n))));
    };
    size_t n;
    while ((n = std::fread(bufor.data(), 1, bufor.size(), we.get())) > 0) {
        int wyjscie = 0;
        if (EVP_EncryptUpdate(szyfr.get(), zaszyfrowane.data(), &wyjscie, bufor.data(), static_cast<int>(n)) != 1 || !zapisz(wyjscie))
            return 5;
    }
    // fread returns 0 both at the end and on an error; without this test a half-read source would
    // be finished off as a complete file.
    if (std::ferror(we.get()))
        return 2;
    int wyjscie = 0;
    // Writes the PKCS#7 padding, which is added even to a full last block. For 100 bytes the
    // update gives 96 and this step 16, 112 in all; for 96 bytes the total is also 112.
    if (EVP_EncryptFinal_ex(szyfr.get(), zaszyfrowane.data(), &wyjscie) != 1 || !zapisz(wyjscie))
        return 5;
    unsigned char skrot[EVP_MAX_MD_SIZE];
    unsigned int dl = 0;
    if (EVP_DigestFinal_ex(md5.get(), skrot, &dl) != 1)
        return 4;
    // Comes after the padding, so the target's name never stands for a file without its last
    // block.
    if (!wy.zatwierdz())
        return 3;
    md5Base64 = Base64Encode(skrot, dl);
    return 0;
}

// Returns 0 on success, 1 when the file cannot be opened or parsed up to the form code, 2 when the
// element or its wersjaSchemy is missing, 3 when kodSystemowy is missing, and 4 when the element
// has no text. The outputs are cleared first, but may be partly filled on failure.
int JPKWczytajKodForm(const std::string &plik, std::string &sysCode, std::string &schemaVer, std::string &formCode)
{
    sysCode.clear();
    schemaVer.clear();
    formCode.clear();
    // A streaming reader keeps a file of hundreds of megabytes out of memory,
    // and the header stands at the head of the file: reading stops once the
    // form code is complete. Whether the rest is well-formed is the
    // service's check of the upload, not worth a second pass over the file.
    xmlTextReaderPtr r = xmlReaderForFile(plik.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    if (!r)
        return 1;
    bool znaleziony = false, maWersje = false, maKod = false;
    // Depth of the KodFormularza element while its text is being collected, -1 otherwise.
    int glebokosc = -1;
    int ret;
    while ((ret = xmlTextReaderRead(r)) == 1) {
        const int typ = xmlTextReaderNodeType(r);
        if (!znaleziony && typ == XML_READER_TYPE_ELEMENT) {
            // The local name ignores the prefix, so both "KodFormularza" and "tns:KodFormularza"
            // match. Only the first such element counts.
            const xmlChar *nazwa = xmlTextReaderConstLocalName(r);
            if (nazwa && xmlStrEqual(nazwa, BAD_CAST "KodFormularza")) {
                znaleziony = true;
                if (xmlChar *a = xmlTextReaderGetAttribute(r, BAD_CAST "wersjaSchemy")) {
                    // xmlTextReaderGetAttribute returns a copy that the caller owns, hence the
                    // xmlFree after it is assigned.
                    schemaVer = reinterpret_cast<char *>(a);
                    maWersje = true;
                    xmlFree(a);
                }
                if (xmlChar *a = xmlTextReaderGetAttribute(r, BAD_CAST "kodSystemowy")) {
                    sysCode = reinterpret_cast<char *>(a);
                    maKod = true;
                    xmlFree(a);
                }
                if (!xmlTextReaderIsEmptyElement(r)) {
                    glebokosc = xmlTextReaderDepth(r);
                } else {
                    // An empty element has no end-element event to wait for, so reading stops
                    // here; formCode stays empty and the result is 4 if both attributes were
                    // found.
                    ret = 0;
                    break;
                }
            }
        } else if (glebokosc >= 0) {
            // Comparing depths makes sure this is the end of KodFormularza itself and not of an
            // element nested in it.
            if (typ == XML_READER_TYPE_END_ELEMENT && xmlTextReaderDepth(r) == glebokosc) {
                glebokosc = -1;
                // ret is still 1 from the last successful read; 0 marks a deliberate stop, since
                // the test after the loop takes any other value for a parse error.
                ret = 0;
                break;
            } else if (typ == XML_READER_TYPE_TEXT || typ == XML_READER_TYPE_CDATA || typ == XML_READER_TYPE_SIGNIFICANT_WHITESPACE) {
                // The text may come in several nodes, for instance around a CDATA section, so it
                // is appended.
                if (const xmlChar *t = xmlTextReaderConstValue(r))
                    formCode += reinterpret_cast<const char *>(t);
            }
        }
    }
    xmlFreeTextReader(r);
    if (ret != 0)
        return 1;
    if (!znaleziony || !maWersje)
        return 2;
    if (!maKod)
        return 3;
    if (formCode.empty())
        return 4;
    return 0;
}

// Lists the names in document order. A text that does not parse, or has no InitUpload, gives an
// empty vector, so the caller cannot tell these cases apart by the result.
std::vector<std::string> plikiCzesciKoperty(const std::string &tresc)
{
    std::vector<std::string> w;
    xmlDocPtr doc = xmlReadMemory(tresc.data(), static_cast<int>(tresc.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return w;
    // Compares the namespace as well as the local name, so an element of the same name from the
    // signature or another schema does not match. The ns pointer is null for an element without a
    // namespace.
    auto jest = [](xmlNodePtr n, const char *nazwa) {
        return n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST nazwa) && n->ns
            && xmlStrEqual(n->ns->href, BAD_CAST NS_UPLOAD);
    };
    // A signed envelope holds InitUpload inside the signature's ds:Object.
    std::function<xmlNodePtr(xmlNodePtr)> szukaj = [&](xmlNodePtr n) -> xmlNodePtr {
        // Depth first over siblings and then children; the first InitUpload found wins.
        for (; n; n = n->next) {
            if (jest(n, "InitUpload"))
                return n;
            if (n->type == XML_ELEMENT_NODE)
                if (xmlNodePtr w = szukaj(n->children))
                    return w;
        }
        return nullptr;
    };
    xmlNodePtr korzen = szukaj(xmlDocGetRootElement(doc));
    // A null korzen makes the loop end before it starts. Each level below looks only at direct
    // children, so a FileName of the Document itself, which names the unencrypted file, is not
    // picked up.
    for (xmlNodePtr lista = korzen ? korzen->children : nullptr; lista; lista = lista->next) {
        if (!jest(lista, "DocumentList"))
            continue;
        for (xmlNodePtr dok = lista->children; dok; dok = dok->next) {
            if (!jest(dok, "Document"))
                continue;
            for (xmlNodePtr fsl = dok->children; fsl; fsl = fsl->next) {
                if (!jest(fsl, "FileSignatureList"))
                    continue;
                for (xmlNodePtr fs = fsl->children; fs; fs = fs->next) {
                    if (!jest(fs, "FileSignature"))
                        continue;
                    for (xmlNodePtr fn = fs->children; fn; fn = fn->next)
                        if (jest(fn, "FileName"))
                            w.push_back(tekstWezla(fn));
                }
            }
        }
    }
    xmlFreeDoc(doc);
    return w;
}

namespace {
// Returns 1 for an input or file-processing failure or a missing signing procedure, 2 for an
// exception, 3 when the key or the authorising data cannot be encrypted, and otherwise what the
// signing procedure returned. Names go into zapisane before the files are created, so that partly
// written ones are known to the caller too.
int przygotuj(const std::string &APlikWej, const OpcjeJpk &o, std::vector<std::string> &zapisane)
{
    GMDebugLn("jpkPodpisz - wywolanie APlikWej: \"" + APlikWej + "\", ACertyfikat: " + std::to_string(o.certyfikat)
        + ", ATestowa: " + GMBoolToStr(o.testowa ? 1 : 0));
    int wynik = 0;
    try {
        const auto sciezki = podzielListe(APlikWej);
        if (sciezki.empty()) {
            GMDebugLn("jpkPodpisz - wyjscie: 1 - Pusta lista plikow do przetworzenia");
            ustawBlad("Pusta lista plików do przetworzenia.");
            return 1;
        }
        // One key for the whole package, as the envelope has a single EncryptionKey element; each
        // file gets its own vector in the loop.
        const TKluczAES256 klucz = GenerujKluczAES();
        std::vector<TPlikJPK> pliki;
        for (size_t i = 0; i < sciezki.size(); ++i) {
            TPlikJPK p;
            p.Plik = sciezki[i];
            p.PlikRozmiar = rozmiarPliku(p.Plik);
            p.SHA256 = ObliczSHA256(p.Plik);
            if (p.SHA256.empty()) {
                GMDebugLn("jpkPodpisz - blad - ObliczSHA256");
                ustawBlad("Nie udalo sie wyliczyc skrutu pliku");
                return 1;
            }
            // The index keeps the names apart when one path is listed twice: "a.xml;a.xml" gives
            // "a.xml.00.zip" and "a.xml.01.zip".
            p.PlikZip = p.Plik + "." + hex2(i) + ".zip";
            zapisane.push_back(p.PlikZip);
            if (!KompresujPlik(p.Plik, p.PlikZip)) {
                GMDebugLn("jpkPodpisz - blad - kompresja ZIP, plik wej: \"" + p.Plik + "\", plik wyj: \"" + p.PlikZip + "\"");
                ustawBlad("Nie udalo sie skompresowac pliku");
                return 1;
            }
            p.AesVI = TworzAESVI();
            p.PlikEnc = p.PlikZip + ".aes";
            zapisane.push_back(p.PlikEnc);
            const int kod = szyfrujAesPlikStrumieniowo(p.PlikZip, p.PlikEnc, klucz, p.AesVI, p.PlikEncMD5);
            if (kod != 0) {
                GMDebugLn("jpkPodpisz - blad - szyfrowanie plikow: " + std::to_string(kod) + ", plik: " + p.Plik);
                ustawBlad("Nie udalo sie zaszyfrowac plikow");
                return 1;
            }
            // Can be measured only now, when the encrypted file stands complete under its final
            // name.
            p.PlikEncRozmiar = rozmiarPliku(p.PlikEnc);
            const int kodForm = JPKWczytajKodForm(p.Plik, p.JpkSysCode, p.JpkShemaVer, p.JpkFormCode);
            if (kodForm != 0) {
                GMDebugLn("jpkPodpisz - blad - JPKWczytajKodForm: " + std::to_string(kodForm) + ", plik: " + p.Plik);
                ustawBlad("Nie udalo sie wczytac kodu formularza");
                return 1;
            }
            pliki.push_back(std::move(p));
        }

        std::string zawiniety;
        // Clears the old error text, so that what ostatniBlad() gives after a failure belongs to
        // the key encryption and not to an earlier call.
        ustawBlad("");
        try {
            // The option chooses the name of the public key, test or production. An exception is
            // caught right here, so it ends as result 3 like an empty answer and not as 2.
            zawiniety = CryptoAPI_Encrypt_RSA(std::string_view(reinterpret_cast<const char *>(klucz.data()), klucz.size()),
                                              o.testowa ? "JPKTESTPEM" : "JPKPRODPEM");
            if (zawiniety.empty())
                GMDebugLn("jpkPodpisz - blad - CryptoAPI_Encrypt_RSA");
        } catch (const std::exception &e) {
            GMDebugLn(std::string("jpkPodpisz - blad - CryptoAPI_Encrypt_RSA: ") + e.what());
        }
        if (zawiniety.empty()) {
            const std::string powod = ostatniBlad();
            ustawBlad(powod.empty() ? std::string("Nie udalo sie zaszyfrowac klucza")
                                    : "Nie udalo sie zaszyfrowac klucza: " + powod);
            return 3;
        }

        std::string dokumenty;
        for (const auto &p : pliki)
            dokumenty += blokDokumentu(p);

        std::string authData;
        if (o.daneAut) {
            if (SzyfrujAES265Dane(dokumentAutoryzacji(*o.daneAut), authData, klucz, pliki.front().AesVI) != 0) {
                const std::string tekst = ostatniBlad();
                GMDebugLn("jpkPodpisz - blad - szyfrowanie danych autoryzujaczych: " + tekst);
                ustawBlad("Nie udalo sie zaszyfrowac danych autoryzujacych: " + tekst);
                return 3;
            }
        }
        const std::string tresc = koperta(JPK_RODZAJ[o.dorazne ? 1 : 0], zawiniety, dokumenty, authData);
        // The envelope is named after the first file, whatever the number of files: "a.xml" gives
        // "a.xml.env.xml" and "a.xml.env.sig". front() is valid because an empty list was turned
        // away above.
        const std::string &pierwszy = pliki.front().Plik;
        if (o.daneAut) {
            // With authorising data there is nothing to sign, so the envelope gets the final
            // ".env.sig" name at once.
            if (!QuickSave(pierwszy + ".env.sig", tresc))
                throw std::runtime_error(ostatniBlad());
            wynik = 0;
        } else {
            zapisane.push_back(pierwszy + ".env.xml");
            if (!QuickSave(pierwszy + ".env.xml", tresc))
                throw std::runtime_error(ostatniBlad());
            if (!o.podpisz) {
                ustawBlad("Brak procedury podpisu");
                wynik = 1;
            } else {
                // The procedure reads the first path and is to leave the signed envelope under the
                // second; its result becomes ours.
                wynik = o.podpisz(pierwszy + ".env.xml", pierwszy + ".env.sig");
            }
        }
        GMDebugLn("jpkPodpis - edekPodpisz: " + std::to_string(wynik));
    } catch (const std::exception &e) {
        GMDebugLn(std::string("jpkPodpisz - wyjatek: ") + e.what());
        ustawBlad(e.what());
        wynik = 2;
    }
    GMDebugLn("jpkPodpisz - wyjscie: " + std::to_string(wynik));
    return wynik;
}

} // namespace

int JpkPodpiszWew(const std::string &APlikWej, const OpcjeJpk &o)
{
    // What this call wrote; a failed preparation leaves none of it behind
    // (a half-made package must not be taken for the upload of the file).
    std::vector<std::string> zapisane;
    const int wynik = przygotuj(APlikWej, o, zapisane);
    // Any non-zero result counts, including one from the signing procedure. Some names may belong
    // to files that were never created, so the outcome of remove is ignored.
    if (wynik != 0) {
        for (const std::string &plik : zapisane)
            std::remove(plik.c_str());
    }
    return wynik;
}

} // namespace fw
