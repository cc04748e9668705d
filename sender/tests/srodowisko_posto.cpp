/*
 * Gives a posto test its fixed documents and receipts, small file helpers, and a throwaway data
 * folder that the process is pointed at through its environment and current directory. The
 * constructor makes the folder and switches the process over, then uslugi() and folder() fill it
 * with settings, certificates and a job, and the destructor deletes it all. Environment and
 * current directory belong to the whole process, so only one such folder can be in use at a time.
 * Files are written and read as raw bytes, so a test can compare them exactly.
 */
#include "srodowisko_posto.h"

#include "uslugi_standin.h"
#include "uslugi_testpki.h"

#include <inifile.h>

#include <QDate>
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace postotest {

// Begins with a UTF-8 byte order mark, which DEKLARACJA lacks. Its NIP, 1234563218, is the one
// UPO_TESTOWE repeats, so change them together.
const char *const JPK_V7M2 =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<JPK xmlns=\"http://crd.gov.pl/wzor/2021/12/27/11148/\" "
    "xmlns:etd=\"http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2021/06/08/eD/DefinicjeTypy/\">"
    "<Naglowek><KodFormularza kodSystemowy=\"JPK_V7M (2)\" wersjaSchemy=\"1-0E\">JPK_VAT</KodFormularza>"
    "<WariantFormularza>2</WariantFormularza><Rok>2021</Rok><Miesiac>2</Miesiac></Naglowek>"
    "<Podmiot1 rola=\"Podatnik\"><OsobaFizyczna><etd:NIP>1234563218</etd:NIP><etd:ImiePierwsze>Jan</etd:ImiePierwsze>"
    "<etd:Nazwisko>Kowalski</etd:Nazwisko><etd:DataUrodzenia>1970-01-01</etd:DataUrodzenia></OsobaFizyczna></Podmiot1>"
    "<Ewidencja><SprzedazCtrl><LiczbaWierszySprzedazy>0</LiczbaWierszySprzedazy></SprzedazCtrl></Ewidencja></JPK>\n";

const char *const DEKLARACJA =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Deklaracja xmlns=\"http://crd.gov.pl/wzor/2016/08/05/3412/\" "
    "xmlns:etd=\"http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2011/06/21/eD/DefinicjeTypy/\">"
    "<Naglowek><KodFormularza kodSystemowy=\"VAT-7 (17)\">VAT-7</KodFormularza><Rok>2021</Rok><Miesiac>4</Miesiac></Naglowek>"
    "<Podmiot1><etd:OsobaNiefizyczna><etd:NIP>5260250274</etd:NIP><etd:PelnaNazwa>Firma Testowa Sp. z o.o.</etd:PelnaNazwa>"
    "</etd:OsobaNiefizyczna></Podmiot1><PozycjeSzczegolowe><P_10>100</P_10></PozycjeSzczegolowe></Deklaracja>\n";

// Taken once at program start. It must stay above the two receipts: they are built from it, and
// initialisation within one source file follows the order of definition.
const std::string DZIS = QDate::currentDate().toString("yyyy-MM-dd").toStdString();

// REF-0001 is also the ReferenceNumber that the window-closing test writes into dokument.ini.
const std::string UPO_TESTOWE =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<Potwierdzenie xmlns=\"http://e-deklaracje.mf.gov.pl/Repozytorium/Definicje/Potwierdzenie/\" "
    "xmlns:xades=\"http://uri.etsi.org/01903/v1.3.2#\">"
    "<NazwaPodmiotuPrzyjmujacego>Ministerstwo Finansów - TEST</NazwaPodmiotuPrzyjmujacego>"
    "<NumerReferencyjny>REF-0001</NumerReferencyjny><SkrotDokumentu>SKROT-DOK</SkrotDokumentu>"
    "<SkrotZlozonejStruktury>SKROT-ZLOZ</SkrotZlozonejStruktury>"
    "<NazwaStrukturyLogicznej>JPK_V7M(2)_v1-0E.xsd</NazwaStrukturyLogicznej>"
    "<DataWplyniecia>" + DZIS + "T10:15:07</DataWplyniecia><StempelCzasu>2021-04-20T10:15:09</StempelCzasu>"
    "<NIP1>1234563218</NIP1><KodUrzedu>1471</KodUrzedu><KodFormularza>JPK_V7M</KodFormularza>"
    "<Przyjeto>true</Przyjeto><xades:SigningTime>2021-04-20T10:16:00</xades:SigningTime></Potwierdzenie>";

const std::string UPO_EDEK =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<Potwierdzenie xmlns=\"http://e-deklaracje.mf.gov.pl/Repozytorium/Definicje/Potwierdzenie/\">"
    "<NazwaPodmiotuPrzyjmujacego>Ministerstwo Finansów - TEST</NazwaPodmiotuPrzyjmujacego>"
    "<NumerReferencyjny>{NumerReferencyjny}</NumerReferencyjny><SkrotDokumentu>SKROT-DOK</SkrotDokumentu>"
    "<SkrotZlozonejStruktury>SKROT-ZLOZ</SkrotZlozonejStruktury>"
    "<NazwaStrukturyLogicznej>VAT-7(17)_v1-0E.xsd</NazwaStrukturyLogicznej>"
    "<DataWplyniecia>" + DZIS + "T10:15:07</DataWplyniecia><StempelCzasu>2021-05-20T10:15:09</StempelCzasu>"
    "<NIP1>5260250274</NIP1><KodUrzedu>1471</KodUrzedu><KodFormularza>VAT-7 (17)</KodFormularza>"
    "<Przyjeto>true</Przyjeto></Potwierdzenie>";

// Binary mode keeps CRLF line ends and a byte order mark as they are. A file that can't be opened
// reads as an empty string.
std::string wczytaj(const QString &plik)
{
    std::ifstream f(QFile::encodeName(plik).toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Replaces the whole file. The folder must already exist, since a failed open or write is not
// reported.
void zapisz(const QString &plik, const std::string &tresc)
{
    std::ofstream f(QFile::encodeName(plik).toStdString(), std::ios::binary);
    f << tresc;
}

// Opens the file anew on each call, so it sees what posto has just saved. A missing key gives
// "<brak>", which tells it from a key present but empty.
std::string ini(const QString &plik, const std::string &sekcja, const std::string &klucz)
{
    return vimo::IniFile(QFile::encodeName(plik).toStdString(), vimo::IniEncoding::Ansi).readString(sekcja, klucz,
                                                                                                    "<brak>");
}

Srodowisko::Srodowisko()
{
    // In the run's temporary folder ($TMPDIR), which the run removes even
    // when it is stopped.
    std::string wzor = QDir::tempPath().toStdString() + "/posto-test-XXXXXX";
    // mkdtemp writes the unique name over the X's in the string's own buffer, so wzor holds the
    // real path afterwards.
    if (!mkdtemp(wzor.data()))
        throw std::runtime_error("mkdtemp");
    katalog = wzor;
    setenv("VIMO_HOME", katalog.c_str(), 1);
    setenv("VIMO_PROTECT_KEY", (katalog + "/protect.key").c_str(), 1);
    std::filesystem::create_directories(katalog + "/certs");
    std::filesystem::create_directories(katalog + "/posto");
    if (chdir(katalog.c_str()) != 0)
        throw std::runtime_error("chdir");
    // Ends in a slash, so file names are appended directly. The folder itself is made only by
    // folder().
    praca = QString::fromStdString(katalog) + "/praca/";
}

Srodowisko::~Srodowisko()
{
    // Leaves the folder before removing it; the result is checked only to be ignored.
    if (chdir("/") == 0) {
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(katalog, ec);
}

void Srodowisko::uslugi(const uslugitest::Standin &s)
{
    const auto &pki = uslugitest::testPki();
    zapisz(QString::fromStdString(katalog + "/fiskwire.dll.ini"),
           "[Uslugi]\r\nPlikCA=" + pki.caCert + "\r\nJpkTest=" + s.origin() + "\r\nBramkaTest=" + s.origin()
               + "\r\n[CertyfikatyMF]\r\nJPKTESTPEM=" + pki.certSzyfrowania + "\r\n");
    // Certificate first, then its private key, joined in one PEM file.
    zapisz(QString::fromStdString(katalog + "/certs/jan.pem"),
           wczytaj(QString::fromStdString(pki.certPodpisu)) + wczytaj(QString::fromStdString(pki.kluczPodpisu)));
}

// Pass "JPK.XML" or "DEKLARACJA.XML": the request names one of these two whatever plik is.
// "JPK.XML" gives WRamachKontroli=1, the other 0. A second call reuses the same folder, and with
// zadanie false a dokument.ini already there stays.
QString Srodowisko::folder(const std::string &plik, const std::string &tresc, bool zadanie)
{
    QDir().mkpath(praca);
    zapisz(praca + QString::fromStdString(plik), tresc);
    zapisz(praca + "posto.ini", "; Plik kontrolny - NIE KASUJ\r\n");
    if (zadanie) {
        const bool jpk = plik == "JPK.XML";
        zapisz(praca + "dokument.ini",
               std::string("; Dodatkowe informacje dotyczace dokumentu\r\n[WysloJPKPliki]\r\nPlikXMLNazwa=")
                   + (jpk ? "JPK.XML" : "DEKLARACJA.XML") + "\r\n[WysloJPKOpcje]\r\nWRamachKontroli="
                   + (jpk ? "1" : "0")
                   + "\r\n[WysloJPK]\r\n[WysloJPKTest]\r\n[OpisZlozonegoPodpisu]\r\n[WydrukDrukarka]\r\n[WydrukAcrobat]\r\n");
    }
    return praca;
}

} // namespace postotest
