// JPK package preparation and its upload against the loopback stand-in.
#include "jpk_przygotowanie.h"
#include "jpk_wysylka.h"
#include "uslugi_standin.h"
#include "uslugi_testpki.h"
#include "w_terminie.h"
#include "crypto.h"
#include "frame.h"

#include <gtest/gtest.h>
#include <instalacja.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <openssl/evp.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include "pomocnicze.h"

using namespace uslugitest;
namespace fs = std::filesystem;

namespace {

void pisz(const std::string &p, const std::string &t)
{
    std::ofstream(p, std::ios::binary) << t;
}

// The variant text makes the files differ, so swapped contents or digests show up. The Polish
// letters take two bytes each in UTF-8, so a length counted in characters would not match the size
// in bytes.
std::string jpk(const std::string &wariant)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<JPK xmlns=\"http://jpk.mf.gov.pl/wzor/2020/05/08/9393/\">"
           "<Naglowek><KodFormularza kodSystemowy=\"JPK_V7M (1)\" wersjaSchemy=\"1-2E\">JPK_VAT</KodFormularza>"
           "<CelZlozenia>1</CelZlozenia></Naglowek><Pozycja>" + wariant + " zażółć</Pozycja></JPK>\n";
}

std::string base64Dekoduj(const std::string &b64)
{
    // Decoding yields three bytes for four characters, so a buffer as long as the input is large
    // enough. The input must be whole groups of four.
    std::string w(b64.size(), '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char *>(w.data()),
                                  reinterpret_cast<const unsigned char *>(b64.data()), static_cast<int>(b64.size()));
    // EVP_DecodeBlock counts padding as real zero bytes, so each trailing "=" takes one off:
    // "QUI=" gives n = 3, cut to the 2 bytes "AB".
    size_t dl = static_cast<size_t>(n);
    if (b64.size() >= 1 && b64.back() == '=') --dl;
    if (b64.size() >= 2 && b64[b64.size() - 2] == '=') --dl;
    w.resize(dl);
    return w;
}

std::string skrot(const std::string &dane, const EVP_MD *md)
{
    // The buffer fits the longest digest OpenSSL has; n receives the real length, 16 for MD5 and
    // 32 for SHA-256, and that many bytes are encoded.
    unsigned char s[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(dane.data(), dane.size(), s, &n, md, nullptr);
    return fw::Base64Encode(s, n);
}

std::string hex(const std::string &b)
{
    static const char h[] = "0123456789abcdef";
    std::string w;
    // The bytes are taken as unsigned, because a negative char would index before the table. Byte
    // 0xAF gives "af".
    for (unsigned char c : b) {
        w += h[c >> 4];
        w += h[c & 15];
    }
    return w;
}

// The texts of an XPath over the envelope (prefix "u" for its namespace).
std::vector<std::string> xpath(const std::string &xml, const char *wyrazenie)
{
    std::vector<std::string> w;
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
    // XPath 1.0 matches an unprefixed name against elements without a namespace, so the envelope's
    // default namespace needs a prefix of its own here.
    xmlXPathRegisterNs(ctx, BAD_CAST "u", BAD_CAST "http://e-dokumenty.mf.gov.pl");
    xmlXPathObjectPtr o = xmlXPathEvalExpression(BAD_CAST wyrazenie, ctx);
    // An expression that fails or finds nothing gives an empty list, so callers check the size
    // before they index the result.
    for (int i = 0; o && o->nodesetval && i < o->nodesetval->nodeNr; ++i) {
        xmlChar *t = xmlNodeGetContent(o->nodesetval->nodeTab[i]);
        // xmlNodeGetContent returns an allocated copy; it is copied into the vector first and then
        // freed.
        w.emplace_back(reinterpret_cast<char *>(t));
        xmlFree(t);
    }
    xmlXPathFreeObject(o);
    xmlXPathFreeContext(ctx);
    xmlFreeDoc(doc);
    return w;
}

// The test's own certificate signature of the envelope, made by xmlsec1 so
// that the stand-in checks a signature it did not produce itself.
int podpiszXmlsec(const std::string &we, const std::string &wy)
{
    const auto &pki = testPki();
    std::string xml = testfw::wczytaj(we);
    // The empty Reference URI covers the whole document, and the enveloped-signature transform
    // takes the signature itself out of the digest. DigestValue and SignatureValue stay empty for
    // xmlsec1 to fill in.
    const std::string szablon =
        "<ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"><ds:SignedInfo>"
        "<ds:CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
        "<ds:SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\"/>"
        "<ds:Reference URI=\"\"><ds:Transforms><ds:Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
        "</ds:Transforms><ds:DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/><ds:DigestValue/></ds:Reference>"
        "</ds:SignedInfo><ds:SignatureValue/><ds:KeyInfo><ds:X509Data/></ds:KeyInfo></ds:Signature>";
    // The last closing tag is searched for, so the signature becomes the final child of
    // InitUpload.
    xml.insert(xml.rfind("</InitUpload>"), szablon);
    pisz(wy + ".szablon", xml);
    // The certificate follows the key after a comma, which lets xmlsec1 place it in the empty
    // X509Data, where the receiver finds it.
    const int r = uruchom({"xmlsec1", "--sign", "--privkey-pem", pki.kluczPodpisu + "," + pki.certPodpisu,
                           "--output", wy, wy + ".szablon"});
    return r == 0 ? 0 : 1;
}

std::vector<std::string> linie(const std::string &tekst)
{
    std::vector<std::string> w;
    std::istringstream in(tekst);
    for (std::string l; std::getline(in, l);)
        w.push_back(l);
    return w;
}

void ustaw(const char *klucz, const std::string &wartosc)
{
    fw::ustawUstawienie("Uslugi", klucz, wartosc);
}

struct UslugiJpk : ::testing::Test {
    fs::path dir;
    std::string a, b;

    void SetUp() override
    {
        const auto &pki = testPki();
        dir = nowyKatalog("fiskwire-jpk-");
        a = (dir / "a.xml").string();
        b = (dir / "b.xml").string();
        pisz(a, jpk("pierwszy"));
        pisz(b, jpk("drugi"));
        fw::WczytajNCrypt();
        // The state is filled in directly instead of through the exported initialisation, and the
        // log goes into the test's own directory, where log() reads it back.
        fw::stan().zainicjowana = true;
        fw::stan().logowanie = true;
        fw::stan().plikLog = (dir / "fiskwire.log").string();
        // The test and production entries name the same certificate, so one private key opens
        // envelopes prepared for either.
        fw::ustawUstawienie("CertyfikatyMF", "JPKTESTPEM", pki.certSzyfrowania);
        fw::ustawUstawienie("CertyfikatyMF", "JPKPRODPEM", pki.certSzyfrowania);
        ustaw("PlikCA", pki.caCert);
        ustaw("CzasPolaczenia", "10");
        ustaw("CzasBezczynnosci", "10");
        // The last error outlives a test, so it is emptied before the first call.
        fw::ustawBlad("");
    }
    void TearDown() override
    {
        fs::remove_all(dir);
    }
    std::vector<std::string> log() const { return linie(testfw::wczytaj((dir / "fiskwire.log").string())); }

    fw::OpcjeJpk podpisane() const
    {
        // The options carry a signing callback and no authorisation data. The callback gets the
        // path of the envelope to sign and the path to write, and returns 0 on success; tests
        // change the returned copy to vary one setting.
        fw::OpcjeJpk o;
        o.testowa = true;
        o.podpisz = podpiszXmlsec;
        return o;
    }

    // Prepares a.xml and b.xml, signed, and points the test instance at the stand-in.
    std::string przygotuj(const Standin &s)
    {
        ustaw("JpkTest", s.origin());
        // Files are joined with ";" and the envelope takes the name of the first one, so the pair
        // yields a.xml.env.sig.
        EXPECT_EQ(fw::JpkPodpiszWew(a + ";" + b, podpisane()), 0) << fw::ostatniBlad();
        return a + ".env.sig";
    }
};

TEST_F(UslugiJpk, TwoFilesGiveTwoArchivesOneKeyAndTwoIvsThatDecryptToTheOriginals)
{
    const auto &pki = testPki();
    fw::OpcjeJpk o;
    o.testowa = true;
    // The ampersand and angle brackets are there to break the XML if the values were written
    // without escaping.
    o.daneAut = fw::DaneAutJpk{"1234563218", "Jan & Syn", "Kowalski <Nowak>", "1970-01-01", "1000.00"};
    ASSERT_EQ(fw::JpkPodpiszWew(a + ";" + b, o), 0) << fw::ostatniBlad();
    EXPECT_FALSE(fs::exists(a + ".env.xml"));
    const std::string env = testfw::wczytaj(a + ".env.sig");

    EXPECT_EQ(xpath(env, "/u:InitUpload/u:EncryptionKey").size(), 1u);
    const auto ivs = xpath(env, "//u:Document/u:FileSignatureList/u:Encryption/u:AES/u:IV");
    ASSERT_EQ(ivs.size(), 2u);
    // Both files share one key, so equal first blocks would encrypt alike under a repeated IV.
    EXPECT_NE(ivs[0], ivs[1]);
    EXPECT_EQ(xpath(env, "//u:Document/u:FileName"), (std::vector<std::string>{"a.xml", "b.xml"}));
    // The part name is the file name followed by a two-digit index that counts through the whole
    // list, not from zero for each document.
    EXPECT_EQ(xpath(env, "//u:FileSignature/u:FileName"), (std::vector<std::string>{"a.xml.00.zip.aes", "b.xml.01.zip.aes"}));
    EXPECT_EQ(xpath(env, "//u:FormCode"), (std::vector<std::string>{"JPK_VAT", "JPK_VAT"}));
    EXPECT_NE(env.find("<DocumentType>JPK</DocumentType>\r\n"), std::string::npos);
    EXPECT_NE(env.find("    </DocumentList>\r\n    <AuthData>"), std::string::npos);
    // The closing tag is 13 characters long, so this also shows that no line break follows it.
    EXPECT_EQ(env.substr(env.size() - 13), "</InitUpload>");

    // The key is unwrapped and the parts decrypted by the openssl tool, the
    // archive opened by python's zipfile: none of our code in the chain.
    const std::string klucz = (dir / "klucz.bin").string();
    pisz(klucz + ".rsa", base64Dekoduj(xpath(env, "/u:InitUpload/u:EncryptionKey")[0]));
    ASSERT_EQ(uruchom({"openssl", "pkeyutl", "-decrypt", "-inkey", pki.kluczSzyfrowania, "-pkeyopt",
                       "rsa_padding_mode:pkcs1", "-in", klucz + ".rsa", "-out", klucz}), 0);
    const std::string kluczHex = hex(testfw::wczytaj(klucz));
    // 64 hex digits are the 32 bytes of an AES-256 key. The check comes before decryption because
    // the openssl tool would take a shorter value and pad it.
    ASSERT_EQ(kluczHex.size(), 64u);

    const std::vector<std::string> pliki = {a, b};
    const auto md5 = xpath(env, "//u:FileSignature/u:HashValue");
    const auto sha = xpath(env, "//u:Document/u:HashValue");
    const auto dlugosci = xpath(env, "//u:Document/u:ContentLength");
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(pliki[i]);
        const std::string aes = pliki[i] + (i == 0 ? ".00.zip.aes" : ".01.zip.aes");
        ASSERT_TRUE(fs::exists(pliki[i] + (i == 0 ? ".00.zip" : ".01.zip")));
        const std::string zip = (dir / ("odszyfrowany" + std::to_string(i) + ".zip")).string();
        ASSERT_EQ(uruchom({"openssl", "enc", "-d", "-aes-256-cbc", "-K", kluczHex, "-iv", hex(base64Dekoduj(ivs[i])),
                           "-in", aes, "-out", zip}), 0);
        std::string wypakowany;
        // The script insists on exactly one entry bearing the bare file name, so a stored
        // directory path or an extra entry fails. It writes raw bytes to stdout, which keeps line
        // ends and Polish letters unchanged.
        ASSERT_EQ(uruchom({"python3", "-c",
                           "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nassert z.namelist() == [sys.argv[2]]\n"
                           "sys.stdout.buffer.write(z.read(sys.argv[2]))",
                           zip, fs::path(pliki[i]).filename().string()}, &wypakowany), 0);
        EXPECT_EQ(wypakowany, testfw::wczytaj(pliki[i]));
        // The two HashValue elements cover different data: the MD5 is taken over the encrypted
        // part as it is sent, the SHA-256 over the original file. ContentLength is also that of
        // the original.
        EXPECT_EQ(md5[i], skrot(testfw::wczytaj(aes), EVP_md5()));
        EXPECT_EQ(sha[i], skrot(testfw::wczytaj(pliki[i]), EVP_sha256()));
        EXPECT_EQ(dlugosci[i], std::to_string(testfw::wczytaj(pliki[i]).size()));
    }

    // The authorisation data: encrypted with the same key and the first IV, values escaped.
    const std::string auth = (dir / "auth").string();
    pisz(auth + ".enc", base64Dekoduj(xpath(env, "/u:InitUpload/u:AuthData")[0]));
    ASSERT_EQ(uruchom({"openssl", "enc", "-d", "-aes-256-cbc", "-K", kluczHex, "-iv", hex(base64Dekoduj(ivs[0])),
                       "-in", auth + ".enc", "-out", auth}), 0);
    const std::string daneAut = testfw::wczytaj(auth);
    EXPECT_NE(daneAut.find("  <ImiePierwsze>Jan &amp; Syn</ImiePierwsze>\r\n"), std::string::npos);
    EXPECT_NE(daneAut.find("<Nazwisko>Kowalski &lt;Nowak&gt;</Nazwisko>"), std::string::npos);
    // Searching from position 0 and expecting 0 is a test for a prefix; the root element must
    // follow the XML declaration with nothing between them.
    EXPECT_EQ(daneAut.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?><DaneAutoryzujace xmlns=", 0), 0u);

    // Nothing secret reaches the log.
    for (const auto &l : log()) {
        EXPECT_EQ(l.find("1234563218"), std::string::npos) << l;
        EXPECT_EQ(l.find("Kowalski"), std::string::npos) << l;
    }
}

// A link planted under each name the preparation writes (its archive, the
// encrypted part, the envelope and its temporary name, the log) is replaced
// by the file, or refused for the log: what the link points at is never
// written through.
TEST_F(UslugiJpk, PlantedLinksAreNeverWrittenThrough)
{
    // The links must be in place before the preparation starts, and each has a target of its own,
    // so a changed target tells which name was written through.
    const std::vector<std::string> nazwy = {a + ".00.zip", a + ".00.zip.aes", a + ".env.sig", a + ".env.sig.tmp-fw",
                                            (dir / "fiskwire.log").string()};
    std::vector<std::string> ofiary;
    for (size_t i = 0; i < nazwy.size(); ++i) {
        ofiary.push_back((dir / ("ofiara" + std::to_string(i))).string());
        pisz(ofiary.back(), "nietknięty");
        fs::create_symlink(ofiary.back(), nazwy[i]);
    }
    fw::OpcjeJpk o;
    o.testowa = true;
    o.daneAut = fw::DaneAutJpk{"1234563218", "Jan", "Kowalski", "1970-01-01", "1000.00"};
    ASSERT_EQ(fw::JpkPodpiszWew(a, o), 0) << fw::ostatniBlad();
    for (size_t i = 0; i < nazwy.size(); ++i) {
        SCOPED_TRACE(nazwy[i]);
        EXPECT_EQ(testfw::wczytaj(ofiary[i]), "nietknięty");
    }
    // The log is left out because its link may stay, and the temporary name because it is not a
    // result to keep.
    for (const std::string &cel : {a + ".00.zip", a + ".00.zip.aes", a + ".env.sig"}) {
        SCOPED_TRACE(cel);
        // symlink_status looks at the name itself and does not follow it, so a link still in place
        // would fail here even though its target is a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(cel)));
        EXPECT_GT(fs::file_size(cel), 0u);
    }
    EXPECT_NE(testfw::wczytaj(a + ".env.sig").find("</InitUpload>"), std::string::npos);
}

TEST_F(UslugiJpk, TheEnvelopeIsValidAgainstTheUploadSchema)
{
    fw::OpcjeJpk o = podpisane();
    // This signer only copies the envelope, so the schema is applied to the envelope just as the
    // preparation wrote it. copy_file returns true on success, which has to become 0.
    o.podpisz = [](const std::string &we, const std::string &wy) { return fs::copy_file(we, wy) ? 0 : 1; };
    ASSERT_EQ(fw::JpkPodpiszWew(a, o), 0) << fw::ostatniBlad();
    const std::string schematy = vimo::instalacja::katalogSchematow();
    // With --nonet the schema and whatever it includes must be found on the local disk.
    EXPECT_EQ(uruchom({"xmllint", "--noout", "--nonet", "--schema", schematy + "/upload/initupload.xsd", a + ".env.sig"}), 0);
}

TEST_F(UslugiJpk, PreparationFailuresTable)
{
    pisz((dir / "pusty.xml").string(), "");
    pisz((dir / "bezkodu.xml").string(), "<JPK><Naglowek/></JPK>");
    // An empty komunikat means that the text comes from the operating system, and only its
    // presence in the message is checked.
    struct Przypadek {
        std::string lista;
        bool bezCertyfikatu;
        int wynik;
        std::string komunikat;
        const char *dlaczego;
    };
    const Przypadek przypadki[] = {
        {"", false, 1, "Pusta lista plików do przetworzenia.", "empty list"},
        {";;", false, 1, "Pusta lista plików do przetworzenia.", "only empty items"},
        {(dir / "pusty.xml").string(), false, 1, "Nie udalo sie wyliczyc skrutu pliku", "nothing to digest"},
        {(dir / "bezkodu.xml").string(), false, 1, "Nie udalo sie wczytac kodu formularza", "no KodFormularza"},
        {(dir / "brak.xml").string(), false, 2, "", "missing file"},
        {a, true, 3, "Nie udalo sie zaszyfrowac klucza: Brak certyfikatu szyfrującego MF: nie ustawiono [CertyfikatyMF] JPKTESTPEM w fiskwire.dll.ini"
            " – wskaż plik certyfikatu w programie: Ustawienia / Konfiguracja, zakładka „Zaawansowana”, grupa „Certyfikat szyfrujący MF”", "no encryption certificate"},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.dlaczego);
        // Only the row about the certificate runs without one. The setting is put back at the end
        // of each pass, so rows can be reordered or added freely.
        if (p.bezCertyfikatu)
            fw::ustawUstawienie("CertyfikatyMF", "JPKTESTPEM", "");
        EXPECT_EQ(fw::JpkPodpiszWew(p.lista, podpisane()), p.wynik);
        if (!p.komunikat.empty()) {
            EXPECT_EQ(fw::ostatniBlad(), p.komunikat);
        } else {
            // The message must contain the system's own words for a missing file, fetched at run
            // time so that the test does not fix their wording.
            EXPECT_NE(fw::ostatniBlad().find(std::strerror(ENOENT)), std::string::npos) << fw::ostatniBlad();
        }
        fw::ustawUstawienie("CertyfikatyMF", "JPKTESTPEM", testPki().certSzyfrowania);
    }
    // A failed preparation leaves nothing of what it wrote.
    for (const char *plik : {"bezkodu.xml.00.zip", "bezkodu.xml.00.zip.aes", "bezkodu.xml.env.xml"})
        EXPECT_FALSE(fs::exists(dir / plik)) << plik;
    // The row without a certificate fails only when the key is to be encrypted, a late step, yet
    // neither the encrypted part nor the unsigned envelope may remain.
    EXPECT_FALSE(fs::exists(fs::path(a + ".00.zip.aes")));
    EXPECT_FALSE(fs::exists(fs::path(a + ".env.xml")));
}

TEST_F(UslugiJpk, EleventhFileIsNumbered0A)
{
    std::string lista;
    for (int i = 0; i < 11; ++i) {
        const auto p = (dir / ("f" + std::to_string(i) + ".xml")).string();
        pisz(p, jpk(std::to_string(i)));
        // The separator goes before each item but the first.
        lista += (i ? ";" : "") + p;
    }
    fw::OpcjeJpk o;
    // The authorisation data is present though its fields are blank. That is enough to choose this
    // way of signing, so no callback is needed.
    o.daneAut = fw::DaneAutJpk{};
    ASSERT_EQ(fw::JpkPodpiszWew(lista, o), 0) << fw::ostatniBlad();
    // The index is written as two uppercase hex digits: the eleventh file has index 10, hence 0A
    // and not 10.
    EXPECT_TRUE(fs::exists(dir / "f10.xml.0A.zip.aes"));
}

TEST_F(UslugiJpk, SignedUploadStoresBothPartsInOrderAndFinishesOnce)
{
    Standin s;
    const std::string env = przygotuj(s);
    std::string ref;
    // The second argument picks the test instance; the third becomes the value of
    // enableValidateQualifiedSignature in the query checked below.
    ASSERT_EQ(fw::jpkWyslij2(env, true, false, ref), 200) << fw::ostatniBlad();
    EXPECT_EQ(ref, "REF-0001");

    const auto init = s.zadania("POST", "/api/Storage/InitUploadSigned");
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0]["query"], "enableValidateQualifiedSignature=false");
    const auto puts = s.zadania("PUT", "/blob/");
    ASSERT_EQ(puts.size(), 2u);
    // The index at the end of the blob name ties each part to its place in the envelope; the
    // finishing request must list the blobs in the same order.
    EXPECT_EQ(puts[0]["blob"], "REF-0001-0");
    EXPECT_EQ(puts[1]["blob"], "REF-0001-1");
    const auto finish = s.zadania("POST", "/api/Storage/FinishUpload");
    ASSERT_EQ(finish.size(), 1u);
    EXPECT_EQ(finish[0]["json"]["AzureBlobNameList"], nlohmann::json({"REF-0001-0", "REF-0001-1"}));
    for (const auto &j : s.dziennik())
        EXPECT_FALSE(j.contains("check")) << j.dump();

    // The log holds statuses and lengths, never the storage token or bodies.
    for (const auto &l : log()) {
        EXPECT_EQ(l.find("TAJNY-TOKEN"), std::string::npos) << l;
        EXPECT_EQ(l.find("Content-MD5"), std::string::npos) << l;
        EXPECT_EQ(l.find("ReferenceNumber"), std::string::npos) << l;
    }

    // Receipt: first still processing, then ready.
    const std::string upo = (dir / "upo.xml").string();
    // The trailing spaces and line break are dropped before the number enters the address. The
    // count at the end proves it: both queries reached the same path.
    EXPECT_EQ(fw::jpkPobierzUPO(ref + "  \r\n", upo, true), 120);
    EXPECT_EQ(fw::ostatniBlad(), "Opis statusu 120");
    EXPECT_FALSE(fs::exists(upo));
    EXPECT_EQ(fw::jpkPobierzUPO(ref, upo, true), 200);
    EXPECT_EQ(testfw::wczytaj(upo), "<Potwierdzenie>zażółć gęślą jaźń</Potwierdzenie>");
    EXPECT_EQ(s.zadania("GET", "/api/Storage/Status/REF-0001").size(), 2u);
}

TEST_F(UslugiJpk, ProductionUploadSendsNoQuery)
{
    Standin s;
    przygotuj(s);
    ustaw("JpkProd", s.origin());
    std::string ref;
    // The test stand-in's certificate also stands for production here.
    fw::OpcjeJpk o = podpisane();
    o.testowa = false;
    // This replaces the test envelope that przygotuj left under the same name with one prepared
    // for production.
    ASSERT_EQ(fw::JpkPodpiszWew(a, o), 0);
    // The validation flag is true here and the query still stays empty, so the flag has an effect
    // on the test instance only.
    ASSERT_EQ(fw::jpkWyslij2(a + ".env.sig", false, true, ref), 200) << fw::ostatniBlad();
    EXPECT_EQ(s.zadania("POST", "/api/Storage/InitUploadSigned")[0]["query"], "");
}

TEST_F(UslugiJpk, RefusedInitUploadSendsNoPart)
{
    Standin s(nlohmann::json{{"init_status", 400}, {"init_body", "{\"Message\":\"Nieprawidłowy podpis\"}"}});
    const std::string env = przygotuj(s);
    // A marker value instead of an empty one shows that a refusal leaves the caller's variable
    // untouched.
    std::string ref = "bez zmian";
    EXPECT_EQ(fw::jpkWyslij2(env, true, true, ref), 400);
    EXPECT_EQ(fw::ostatniBlad(), "Nieprawidłowy podpis");
    EXPECT_EQ(ref, "bez zmian");
    EXPECT_EQ(s.zadania("POST", "/api/Storage/InitUploadSigned")[0]["query"], "enableValidateQualifiedSignature=true");
    // The refusal of the first request ends the upload: no part may leave the machine and nothing
    // is there to finish.
    EXPECT_TRUE(s.zadania("PUT", "/").empty());
    EXPECT_TRUE(s.zadania("POST", "/api/Storage/FinishUpload").empty());
}

// What a refusal of the upload says to the user: the service's words,
// never its body as it came.
TEST_F(UslugiJpk, RefusalTextsTable)
{
    // Message comes first with Details in brackets after it, and Details alone are enough. When
    // the body yields neither, whether it is JSON, HTML or empty, the text falls back to the name
    // of the step and the HTTP status.
    const struct { const char *cialo; const char *tekst; } t[] = {
        {"{\"Message\":\"Zły podpis\",\"Details\":[\"certyfikat unieważniony\"]}", "Zły podpis [certyfikat unieważniony]"},
        {"{\"Code\":400,\"Details\":{\"Pole\":\"NIP\"}}", "Pole: NIP"},
        {"{\"Code\":400}", "Usługa odrzuciła żądanie InitUploadSigned (HTTP 400)"},
        {"<html><body>Bad Request</body></html>", "Usługa odrzuciła żądanie InitUploadSigned (HTTP 400)"},
        {"", "Usługa odrzuciła żądanie InitUploadSigned (HTTP 400)"},
    };
    // one stand-in, each row's script given anew
    Standin s;
    for (const auto &p : t) {
        SCOPED_TRACE(p.cialo);
        // The answer is scripted before the envelope is made and sent, and the preparation itself
        // makes no use of it.
        s.skrypt(nlohmann::json{{"init_status", 400}, {"init_body", p.cialo}});
        const std::string env = przygotuj(s);
        std::string ref;
        EXPECT_EQ(fw::jpkWyslij2(env, true, true, ref), 400);
        EXPECT_EQ(fw::ostatniBlad(), p.tekst);
    }
}

TEST_F(UslugiJpk, AnswersThatMustNotPassForSuccessTable)
{
    // The puts field tells how far the upload went: 0 means it stopped before the storage, 1 that
    // the first part ended it, 2 that both parts were sent and the finishing request failed.
    struct Przypadek {
        nlohmann::json konfiguracja;
        int wynik;
        size_t puts;
        const char *poczatekKomunikatu;
        const char *dlaczego;
    };
    // A part answered with 200 needs a code of its own, because returning the status as it came
    // would look like success to the caller. Other refusals can be returned unchanged.
    const Przypadek przypadki[] = {
        {{{"part_status", 200}}, fw::JPK_CZESC_ODRZUCONA, 1, "Plik nie został przyjęty (HTTP 200)", "200 is not 201"},
        // the storage's refusal is its HTTP status, as at the other steps
        {{{"part_status", 302}}, 302, 1, "Plik nie został przyjęty (HTTP 302)", "a redirect at the part"},
        {{{"part_status", 403}}, 403, 1, "Plik nie został przyjęty (HTTP 403)", "a part refused"},
        {{{"no_list", true}}, fw::JPK_BRAK_LISTY_CZESCI, 0, "Usługa nie wskazała", "no part list"},
        {{{"file_name_override", "../b.xml"}}, fw::JPK_BLAD, 0, "Błąd podczas wysyłania: serwer wskazał plik spoza", "path in FileName"},
        {{{"file_name_override", "a.xml"}}, fw::JPK_BLAD, 0, "Błąd podczas wysyłania: serwer wskazał plik spoza", "not a part of the envelope"},
        {{{"url_scheme", "http"}}, fw::JPK_BLAD, 0, "Błąd podczas wysyłania: niedozwolony adres", "plain http storage"},
        // "not now" is a refused request as well: nothing reached the gateway
        {{{"init_status", 503}, {"init_body", ""}}, 503, 0, "Usługa chwilowo niedostępna (HTTP 503)", "transient 503"},
        {{{"part_status", 503}}, 503, 1, "Usługa chwilowo niedostępna (HTTP 503)", "transient 503 at the part"},
        {{{"finish_status", 503}}, 503, 2, "Usługa chwilowo niedostępna (HTTP 503)", "transient 503 at the end"},
    };
    Standin s;
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.dlaczego);
        s.skrypt(p.konfiguracja);
        const std::string env = przygotuj(s);
        std::string ref;
        EXPECT_EQ(fw::jpkWyslij2(env, true, false, ref), p.wynik);
        EXPECT_TRUE(ref.empty());
        EXPECT_EQ(fw::ostatniBlad().rfind(p.poczatekKomunikatu, 0), 0u) << fw::ostatniBlad();
        EXPECT_EQ(s.zadania("PUT", "/").size(), p.puts);
        // Only the row that fails at the end may have reached FinishUpload.
        if (!p.konfiguracja.contains("finish_status")) {
            EXPECT_TRUE(s.zadania("POST", "/api/Storage/FinishUpload").empty());
        }
    }
}

TEST_F(UslugiJpk, StatusQueryFailuresTable)
{
    struct Przypadek {
        nlohmann::json konfiguracja;
        int wynik;
        const char *poczatekKomunikatu;
        const char *dlaczego;
    };
    // Transport failures map to the JPK_UPO codes, so they are not mistaken for a code the service
    // reports inside its answer, such as 310 or 409, which is returned as it is.
    const Przypadek przypadki[] = {
        {{{"status_http", 500}}, fw::JPK_UPO_BLAD_HTTP, "Błąd zapytania o status: HTTP 500", "server error"},
        {{{"status_http", 404}}, fw::JPK_UPO_BLAD_HTTP, "Błąd zapytania o status: HTTP 404", "unknown number"},
        {{{"status_http", 503}}, fw::JPK_UPO_BRAK_ODPOWIEDZI, "Usługa chwilowo niedostępna", "transient"},
        {{{"status_script", {"garbage"}}}, fw::JPK_UPO_BLAD, "Nieprawidłowa odpowiedź usługi: ", "not JSON"},
        {{{"status_script", {310}}}, 310, "Opis statusu 310", "a service code is passed on"},
        // the reason of a refusal is kept with its description, never as JSON
        {{{"status_script", {409}}, {"status_details", "Błąd weryfikacji: element P_10"}}, 409,
         "Opis statusu 409 [Błąd weryfikacji: element P_10]", "Details as a text"},
        {{{"status_script", {415}}, {"status_details", {"Plik JPK.xml", "linia 3"}}}, 415,
         "Opis statusu 415 [Plik JPK.xml; linia 3]", "Details as a list"},
        {{{"status_script", {420}}, {"status_details", {{"Linia", 7}, {"Powod", "zły NIP"}}}}, 420,
         "Opis statusu 420 [Linia: 7; Powod: zły NIP]", "Details as named texts"},
        {{{"status_script", {409}}, {"status_details", nullptr}}, 409, "Opis statusu 409", "no Details"},
    };
    Standin s;
    // A status query needs no envelope, only the address and a reference number, so nothing is
    // prepared here.
    ustaw("JpkTest", s.origin());
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.dlaczego);
        s.skrypt(p.konfiguracja);
        const std::string upo = (dir / "upo.xml").string();
        EXPECT_EQ(fw::jpkPobierzUPO("REF-9", upo, true), p.wynik);
        EXPECT_EQ(fw::ostatniBlad().rfind(p.poczatekKomunikatu, 0), 0u) << fw::ostatniBlad();
        // A prefix match would miss text added at the end, so these rows compare the whole
        // message. With Details null, for instance, nothing may follow "Opis statusu 409".
        if (p.wynik >= 400) {
            EXPECT_EQ(fw::ostatniBlad(), p.poczatekKomunikatu);
        }
        EXPECT_FALSE(fs::exists(upo));
    }
}

// A hostile answer of the upload or of its status is refused in words
// naming why, within a bound: no part sent, no receipt written, no
// reference number given; the next status query is read as ever.
TEST_F(UslugiJpk, HostileAnswersAreRefusedInWords)
{
    // wysylka chooses the call under test: true sends an envelope, false asks for a status.
    struct Przypadek {
        nlohmann::json konfiguracja;
        bool wysylka;
        int wynik;
        std::string komunikat;
    };
    const Przypadek przypadki[] = {
        {{{"init_hostile", "deep"}}, true, fw::JPK_BLAD,
         "Błąd podczas wysyłania: elementy odpowiedzi są zagnieżdżone głębiej niż 64 poziomy"},
        {{{"init_hostile", "long"}}, true, fw::JPK_BLAD, "Błąd podczas wysyłania: pole ReferenceNumber dłuższe niż 64 KB"},
        {{{"status_script", {200}}, {"status_hostile", {"deep", ""}}}, false, fw::JPK_UPO_BLAD,
         "Nieprawidłowa odpowiedź usługi: elementy odpowiedzi są zagnieżdżone głębiej niż 64 poziomy"},
        {{{"status_script", {200}}, {"status_hostile", {"huge", "Upo"}}}, false, fw::JPK_UPO_BLAD,
         "Nieprawidłowa odpowiedź usługi: pole Upo dłuższe niż 4 MB"},
        {{{"status_script", {200}}, {"status_hostile", {"long", "Description"}}}, false, fw::JPK_UPO_BLAD,
         "Nieprawidłowa odpowiedź usługi: pole Description dłuższe niż 64 KB"},
        // a refusal's reason is bounded as well: its place says why
        {{{"status_script", {409}}, {"status_hostile", {"long", "Details"}}}, false, 409,
         "Opis statusu 409 [pole Details dłuższe niż 64 KB]"},
    };
    // (shared with a case's check, which a case past its bound leaves running:
    // the cases after it get a stand-in of their own)
    auto s = std::make_shared<Standin>();
    for (const auto &p : przypadki) {
        const std::string nazwa = p.konfiguracja.dump();
        s->skrypt(p.konfiguracja);
        const std::string env = p.wysylka ? przygotuj(*s) : std::string();
        ustaw("JpkTest", s->origin());
        const std::string upo = (dir / "upo.xml").string();
        const bool skonczony = vimo::testing::wTerminie(nazwa, std::chrono::seconds(60), [s, p, env, upo] {
            if (p.wysylka) {
                std::string ref = "bez zmian";
                EXPECT_EQ(fw::jpkWyslij2(env, true, false, ref), p.wynik);
                // The marker must survive: a reference number taken from a refused answer could be
                // used later as if the upload had succeeded.
                EXPECT_EQ(ref, "bez zmian");
                EXPECT_TRUE(s->zadania("PUT", "/").empty());
                EXPECT_TRUE(s->zadania("POST", "/api/Storage/FinishUpload").empty());
            } else {
                EXPECT_EQ(fw::jpkPobierzUPO("REF-9", upo, true), p.wynik);
            }
            EXPECT_EQ(fw::ostatniBlad(), p.komunikat);
            EXPECT_FALSE(fs::exists(upo));
        });
        if (!skonczony)
            s = std::make_shared<Standin>();
    }
    // After the hostile rows an ordinary answer must still give a receipt, which shows that no
    // refusal left the client in a broken state.
    s->skrypt(nlohmann::json{{"status_script", {200}}});
    ustaw("JpkTest", s->origin());
    const std::string upo = (dir / "upo.xml").string();
    EXPECT_EQ(fw::jpkPobierzUPO("REF-9", upo, true), 200);
    EXPECT_EQ(testfw::wczytaj(upo), "<Potwierdzenie>zażółć gęślą jaźń</Potwierdzenie>");
}

TEST_F(UslugiJpk, BadServerCertificatesGiveNoAnswer)
{
    const auto &pki = testPki();
    struct Przypadek {
        std::string cert;
        const char *przyczyna;
        const char *dlaczego;
    };
    const Przypadek przypadki[] = {
        {pki.certZlyHost, "certyfikat serwera wystawiono dla innej nazwy serwera", "wrong host name"},
        {pki.certObcy, "certyfikat serwera nie pochodzi od zaufanego wystawcy", "untrusted CA"},
        {pki.certWygasly, "certyfikat serwera wygasł", "expired"},
    };
    for (const auto &[cert, przyczyna, dlaczego] : przypadki) {
        SCOPED_TRACE(dlaczego);
        Standin s(nlohmann::json::object(), cert);
        const std::string env = przygotuj(s);
        std::string ref;
        // The error is emptied after the preparation, so the text checked below can only come from
        // the upload.
        fw::ustawBlad("");
        // The result 0 stands for no HTTP status at all, since the connection failed before any
        // answer.
        EXPECT_EQ(fw::jpkWyslij2(env, true, false, ref), 0);
        EXPECT_EQ(fw::ostatniBlad().rfind("Błąd połączenia HTTP: ", 0), 0u) << fw::ostatniBlad();
        EXPECT_NE(fw::ostatniBlad().find(przyczyna), std::string::npos) << fw::ostatniBlad();
        // The certificate is checked during the TLS handshake, before a request is sent, so the
        // envelope never reaches a server that failed the check.
        EXPECT_TRUE(s.zadania("POST", "/").empty());
    }
}

} // namespace
