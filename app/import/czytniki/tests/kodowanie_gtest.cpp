// The encodings of the files both readers read block by block: what each
// reads exactly, what each refuses and in which words, and the bounds of
// the constructs the parser would not take.
#include "czytnik_jpk.h"
#include "czytnik_xml.h"
#include "pliki_jpk_testowe.h"

#include <w_terminie.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

using namespace vimo;
using namespace vimo::import;
using namespace vimo::import::testy;

namespace {

UstawieniaJpk ustawieniaKodowania()
{
    UstawieniaJpk u;
    u.okres = rokres{2022, 3};
    u.od = 1;
    u.do_ = 31;
    u.wariant = 1;
    return u;
}

std::string zamiastK(std::string t, const std::string &z, const std::string &na)
{
    const size_t i = t.find(z);
    EXPECT_NE(i, std::string::npos) << z;
    return i == std::string::npos ? t : t.replace(i, z.size(), na);
}

// A JPK_V7M (2) of one sale, its contractor at line 16.
std::string jpkZ(const std::string &nabywca = "Nabywca", const std::string &numer = "FV/1")
{
    return zamiastK(v7m2(sprzedaz(1, numer, "2022-03-05", "<tns:K_19>100</tns:K_19><tns:K_20>23</tns:K_20>") +
                        kontrola(1, "23", 0, "0")),
                   ">Nabywca<", ">" + nabywca + "<");
}

// A transfer file of one invoice, its contractor at line 3.
std::string transferZ(const std::string &nabywca = "Nabywca", const std::string &numer = "FV/1")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<export><Naglowek><DataOd>2022-03-01</DataOd><DataDo>2022-03-31</DataDo></Naglowek><DokumentyFV>\n"
           "<DokumentFV><NaglowekFV><IdDok>1</IdDok><NumerDok>" + numer + "</NumerDok><DataDok>2022-03-05</DataDok>"
           "<Typ>S</Typ><Rodzaj>1</Rodzaj><Isfisk>0</Isfisk></NaglowekFV><Kontrahent><Nazwa>" + nabywca +
           "</Nazwa><Nip>5260250274</Nip></Kontrahent><VATYFV><VatFV><Netto>100</Netto><Vat>23</Vat><StVat>23</StVat></VatFV></VATYFV>"
           "</DokumentFV>\n</DokumentyFV></export>";
}

std::string deklarujac(const std::string &t, const std::string &kodowanie)
{
    return zamiastK(t, "encoding=\"UTF-8\"", "encoding=\"" + kodowanie + "\"");
}

// The readings of the program: a JPK file's kind found first, then the
// file read; the transfer file read. Each gives its first row's document
// and contractor, or its refusal.
enum class CzytnikKodowania { Jpk, Transfer };

Wynik<QString> czytajPlik(CzytnikKodowania c, const QString &plik, const PostepOdczytu &o = {})
{
    if (c == CzytnikKodowania::Jpk) {
        const Wynik<QString> rodzaj = rozpoznajPlikJpk(plik);
        if (!rodzaj)
            return rodzaj;
        const auto w = czytajPlikJpk(plik, *rodzaj, ustawieniaKodowania(), {}, o);
        if (!w)
            return w.porazka();
        if (w->wiersze().empty())
            return QStringLiteral("no row");
        return w->wiersze()[0].dokument + u'|' + w->wiersze()[0].kontrahent;
    }
    const auto w = czytajPlikTransferu(plik, ustawieniaKodowania(), {}, o);
    if (!w)
        return w.porazka();
    if (w->tabela.wiersze().empty())
        return QStringLiteral("no row");
    return w->tabela.wiersze()[0].dokument + u'|' + w->tabela.wiersze()[0].kontrahent;
}

const char *nazwaCzytnika(CzytnikKodowania c)
{
    return c == CzytnikKodowania::Jpk ? "JPK" : "transfer";
}

class Kodowania : public ::testing::Test
{
protected:
    QString zapisz(const std::string &tekst)
    {
        const QString p = katalog.filePath(QStringLiteral("plik%1.xml").arg(++m_n));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tekst.data(), qint64(tekst.size()));
        return p;
    }
    QTemporaryDir katalog;

private:
    int m_n = 0;
};

} // namespace

// A file in UTF-16 (either byte order, with its byte order mark or not),
// or in the one-byte encoding its declaration names, is read exactly as
// the same file in UTF-8 is, on both readers, its kind found first.
TEST_F(Kodowania, AFileInAnotherEncodingThatItDeclaresIsReadExactly)
{
    const std::string nabywca = "Zażółć gęślą jaźń ļľ", numer = "FV/ŻŁ/1";
    const std::string nabywca1250 = "Zażółć gęślą jaźń";
    const struct
    {
        const char *co;
        std::function<std::string(const std::string &)> zapis;
        bool tylkoPolskie;  // windows-1250 holds no 'ļ'
    } przypadki[] = {
        {"UTF-16LE with its byte order mark",
         [](const std::string &t) { return zakoduj(deklarujac(t, "UTF-16"), Kodowanie::Utf16LE, true); }, false},
        {"UTF-16BE with its byte order mark",
         [](const std::string &t) { return zakoduj(deklarujac(t, "UTF-16"), Kodowanie::Utf16BE, true); }, false},
        {"UTF-16LE without a byte order mark",
         [](const std::string &t) { return zakoduj(deklarujac(t, "UTF-16"), Kodowanie::Utf16LE); }, false},
        {"UTF-16BE declared UTF-16BE",
         [](const std::string &t) { return zakoduj(deklarujac(t, "UTF-16BE"), Kodowanie::Utf16BE); }, false},
        {"UTF-16LE with its byte order mark and no declaration",
         [](const std::string &t) {
             return zakoduj(zamiastK(t, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", ""), Kodowanie::Utf16LE, true);
         },
         false},
        {"windows-1250 declared", [](const std::string &t) { return zakoduj(deklarujac(t, "windows-1250"), Kodowanie::Cp1250); },
         true},
        {"UTF-8 with its byte order mark", [](const std::string &t) { return "\xEF\xBB\xBF" + t; }, false},
    };
    for (const auto &p : przypadki) {
        const std::string n = p.tylkoPolskie ? nabywca1250 : nabywca;
        for (const CzytnikKodowania c : {CzytnikKodowania::Jpk, CzytnikKodowania::Transfer}) {
            SCOPED_TRACE(std::string(p.co) + ", " + nazwaCzytnika(c));
            const std::string tekst = c == CzytnikKodowania::Jpk ? jpkZ(n, numer) : transferZ(n, numer);
            const auto w = czytajPlik(c, zapisz(p.zapis(tekst)));
            ASSERT_TRUE(w.ok()) << w.blad().toStdString();
            EXPECT_EQ(w->toStdString(), numer + "|" + n);
        }
    }
}

// A file whose characters are not those of the encoding it declares, or
// that declares one the program does not read, is told so on both readers,
// with the line, whichever block size it is read in; the kind of a JPK
// file is asked first, as the program asks it (its header may hold the
// fault). A value too long in a UTF-16 file is refused at the cap with its
// line and its element, as in UTF-8.
TEST_F(Kodowania, EveryEncodingRefusalBeginsWithItsPolishSentenceAndLine)
{
    const auto niezgodne = [](const std::string &kodowanie, int wiersz, const std::string &dalej) {
        return "Znaki pliku nie odpowiadają jego deklarowanemu kodowaniu " + kodowanie + " (wiersz " +
               std::to_string(wiersz) + ").\n" + dalej;
    };
    // Past the cap in UTF-8: 'ļ' (U+013C) and 'ľ' (U+013E), whose UTF-16 holds the bytes of "<" and ">".
    std::string dlugi;
    while (dlugi.size() <= kMaksDlugoscTekstu)
        dlugi += "ļľ";
    // The contractor at line 102.
    const std::string jpk102 = zamiastK(jpkZ(dlugi), "<tns:Ewidencja>", "<tns:Ewidencja>" + std::string(86, '\n'));
    const std::string transfer102 = zamiastK(transferZ(dlugi), "<DokumentFV>", std::string(99, '\n') + "<DokumentFV>");
    const std::string polskie = "Zażółć gęślą jaźń";
    // An unpaired surrogate in UTF-16LE, in the contractor's name.
    const auto bezPary = [](const std::string &t) {
        const std::string w = zakoduj(deklarujac(t, "UTF-16"), Kodowanie::Utf16LE, true);
        const std::string nabywca = zakoduj("Nabywca", Kodowanie::Utf16LE);
        return zamiastK(w, nabywca, std::string("N\0\x00\xD8y\0", 6));
    };
    // An ASCII text in UTF-32LE.
    const auto utf32 = [](const std::string &t) {
        std::string w;
        for (const char c : t)
            w += std::string(1, c) + std::string(3, '\0');
        return w;
    };
    const struct
    {
        const char *co;
        std::string jpk, transfer;
        std::string bladJpk, bladTransferu;
    } przypadki[] = {
        {"windows-1250 declared UTF-8", zakoduj(jpkZ(polskie), Kodowanie::Cp1250),
         zakoduj(transferZ(polskie), Kodowanie::Cp1250),
         niezgodne("UTF-8", 16, "Byte 0xBF is no character in UTF-8"),
         niezgodne("UTF-8", 3, "Byte 0xBF is no character in UTF-8")},
        {"windows-1250 declared UTF-8, in the header",
         zakoduj(zamiastK(jpkZ(), "<tns:NazwaSystemu>T<", "<tns:NazwaSystemu>Księgi<"), Kodowanie::Cp1250),
         zakoduj(zamiastK(transferZ(), "<DataOd>", "<DanePodmiotu><Nazwa>Księgarnia</Nazwa></DanePodmiotu><DataOd>"),
                 Kodowanie::Cp1250),
         niezgodne("UTF-8", 16, "Bytes 0xEA 0x67 are no character in UTF-8"),
         niezgodne("UTF-8", 2, "Bytes 0xEA 0x67 are no character in UTF-8")},
        {"windows-1250 without a declaration",
         zakoduj(zamiastK(jpkZ(polskie), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", ""), Kodowanie::Cp1250),
         zakoduj(zamiastK(transferZ(polskie), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", ""), Kodowanie::Cp1250),
         "Znaki pliku nie odpowiadają kodowaniu UTF-8, które obowiązuje plik bez deklaracji kodowania (wiersz 16).\n"
         "Byte 0xBF is no character in UTF-8",
         "Znaki pliku nie odpowiadają kodowaniu UTF-8, które obowiązuje plik bez deklaracji kodowania (wiersz 3).\n"
         "Byte 0xBF is no character in UTF-8"},
        {"UTF-16LE declared UTF-8", zakoduj(jpkZ(polskie), Kodowanie::Utf16LE, true),
         zakoduj(transferZ(polskie), Kodowanie::Utf16LE, true),
         niezgodne("UTF-8", 1, "Declared UTF-8, written in UTF-16LE"),
         niezgodne("UTF-8", 1, "Declared UTF-8, written in UTF-16LE")},
        {"UTF-16BE without a byte order mark declared UTF-8", zakoduj(jpkZ(polskie), Kodowanie::Utf16BE),
         zakoduj(transferZ(polskie), Kodowanie::Utf16BE),
         niezgodne("UTF-8", 1, "Declared UTF-8, written in UTF-16BE"),
         niezgodne("UTF-8", 1, "Declared UTF-8, written in UTF-16BE")},
        {"UTF-16LE declared windows-1250", zakoduj(deklarujac(jpkZ(polskie), "windows-1250"), Kodowanie::Utf16LE, true),
         zakoduj(deklarujac(transferZ(polskie), "windows-1250"), Kodowanie::Utf16LE, true),
         niezgodne("windows-1250", 1, "Declared windows-1250, written in UTF-16LE"),
         niezgodne("windows-1250", 1, "Declared windows-1250, written in UTF-16LE")},
        {"UTF-8 declared UTF-16", deklarujac(jpkZ(polskie), "UTF-16"), deklarujac(transferZ(polskie), "UTF-16"),
         niezgodne("UTF-16", 1, "Declared UTF-16, its declaration written one byte a character"),
         niezgodne("UTF-16", 1, "Declared UTF-16, its declaration written one byte a character")},
        // The parser read such a file as windows-1250: "Ä…" for "ą".
        {"UTF-8 with its byte order mark declared windows-1250", "\xEF\xBB\xBF" + deklarujac(jpkZ(polskie), "windows-1250"),
         "\xEF\xBB\xBF" + deklarujac(transferZ(polskie), "windows-1250"),
         niezgodne("windows-1250", 1, "Declared windows-1250, beginning with the byte order mark of UTF-8"),
         niezgodne("windows-1250", 1, "Declared windows-1250, beginning with the byte order mark of UTF-8")},
        {"a byte windows-1250 has no character for", deklarujac(jpkZ("Nab\x98ywca"), "windows-1250"),
         deklarujac(transferZ("Nab\x98ywca"), "windows-1250"),
         niezgodne("windows-1250", 16, "Byte 0x98 is no character in windows-1250"),
         niezgodne("windows-1250", 3, "Byte 0x98 is no character in windows-1250")},
        {"an unpaired surrogate in UTF-16", bezPary(jpkZ()), bezPary(transferZ()),
         niezgodne("UTF-16", 16, "Bytes 0x00 0xD8 are no character in UTF-16"),
         niezgodne("UTF-16", 3, "Bytes 0x00 0xD8 are no character in UTF-16")},
        {"a declared encoding its declaration is not written in", deklarujac(jpkZ(), "IBM037"),
         deklarujac(transferZ(), "IBM037"), niezgodne("IBM037", 1, "Declared IBM037, its declaration not written in it"),
         niezgodne("IBM037", 1, "Declared IBM037, its declaration not written in it")},
        {"UTF-32, which the parser does not read either", utf32(deklarujac(jpkZ(), "UTF-32")),
         utf32(deklarujac(transferZ(), "UTF-32")),
         "Plik jest zapisany w kodowaniu UCS-4, którego program nie obsługuje (wiersz 1).\nFour bytes a character",
         "Plik jest zapisany w kodowaniu UCS-4, którego program nie obsługuje (wiersz 1).\nFour bytes a character"},
        // The converter would drop the byte it has no character for.
        {"an encoding with a converter's option", deklarujac(jpkZ("Nab\x98ywca"), "windows-1250//IGNORE"),
         deklarujac(transferZ("Nab\x98ywca"), "windows-1250//IGNORE"),
         "Plik jest zapisany w kodowaniu windows-1250//IGNORE, którego program nie obsługuje (wiersz 1).\n"
         "Not the name of an encoding",
         "Plik jest zapisany w kodowaniu windows-1250//IGNORE, którego program nie obsługuje (wiersz 1).\n"
         "Not the name of an encoding"},
        {"an encoding the program does not know", deklarujac(jpkZ(), "XYZ-12"), deklarujac(transferZ(), "XYZ-12"),
         "Plik jest zapisany w kodowaniu XYZ-12, którego program nie obsługuje (wiersz 1).\nUnsupported encoding XYZ-12",
         "Plik jest zapisany w kodowaniu XYZ-12, którego program nie obsługuje (wiersz 1).\nUnsupported encoding XYZ-12"},
        {"a value past the cap in UTF-16LE", zakoduj(deklarujac(jpk102, "UTF-16"), Kodowanie::Utf16LE, true),
         zakoduj(deklarujac(transfer102, "UTF-16"), Kodowanie::Utf16LE, true),
         "Plik zawiera wartość dłuższą niż dopuszcza schemat pliku JPK (ponad 65536 bajtów, wiersz 102, element "
         "NazwaKontrahenta)",
         "Plik zawiera wartość dłuższą niż dopuszcza format pliku XML z dokumentami (ponad 65536 bajtów, wiersz 102, "
         "element Nazwa)"},
        {"a value past the cap in UTF-16BE", zakoduj(deklarujac(jpk102, "UTF-16"), Kodowanie::Utf16BE),
         zakoduj(deklarujac(transfer102, "UTF-16"), Kodowanie::Utf16BE),
         "Plik zawiera wartość dłuższą niż dopuszcza schemat pliku JPK (ponad 65536 bajtów, wiersz 102, element "
         "NazwaKontrahenta)",
         "Plik zawiera wartość dłuższą niż dopuszcza format pliku XML z dokumentami (ponad 65536 bajtów, wiersz 102, "
         "element Nazwa)"},
    };
    for (const auto &p : przypadki) {
        for (const CzytnikKodowania c : {CzytnikKodowania::Jpk, CzytnikKodowania::Transfer}) {
            const QString plik = zapisz(c == CzytnikKodowania::Jpk ? p.jpk : p.transfer);
            const std::string &blad = c == CzytnikKodowania::Jpk ? p.bladJpk : p.bladTransferu;
            for (const size_t blok : {kBlokOdczytu, size_t(7), size_t(1)}) {
                SCOPED_TRACE(std::string(p.co) + ", " + nazwaCzytnika(c) + ", blocks of " + std::to_string(blok));
                PostepOdczytu o;
                o.blok = blok;
                const auto w = czytajPlik(c, plik, o);
                ASSERT_FALSE(w.ok()) << w->toStdString();
                EXPECT_EQ(w.blad().toStdString(), blad);
            }
        }
    }
}

// A comment or an instruction longer than the parser holds (ten million
// bytes) in a file the schema accepts is told as what it is, with its line,
// on both readers and whatever block it crosses; one of the bound is read.
TEST_F(Kodowania, ACommentOrInstructionLongerThanTheParserHoldsIsToldAsSuch)
{
    const std::string jpkTekst = jpkZ(), transferTekst = transferZ();
    // Its own line, before the register's rows and before the invoice.
    const auto wJpk = [&](const std::string &co) {
        return zamiastK(jpkTekst, "<tns:Ewidencja>", "\n" + co + "\n<tns:Ewidencja>");
    };
    const auto wTransferze = [&](const std::string &co) {
        return zamiastK(transferTekst, "<DokumentFV>", co + "\n<DokumentFV>");
    };
    const std::string komentarz = "<!--" + std::string(kMaksDlugoscKomentarza + 1, 'k') + "-->";
    const std::string instrukcja = "<?pi " + std::string(kMaksDlugoscKomentarza, 'i') + "?>";
    const std::string wielki = "<!--" + std::string(10'500'000, 'k') + "-->";
    const struct
    {
        const char *co;
        std::string wstawka;
        const char *blad;  // or read
    } przypadki[] = {
        {"a comment one byte over the bound", komentarz,
         "Plik zawiera komentarz dłuższy niż dopuszcza program (ponad 8388608 bajtów, wiersz %1)"},
        {"a comment of 10.5 MB", wielki,
         "Plik zawiera komentarz dłuższy niż dopuszcza program (ponad 8388608 bajtów, wiersz %1)"},
        {"an instruction one byte over the bound", instrukcja,
         "Plik zawiera instrukcję przetwarzania dłuższą niż dopuszcza program (ponad 8388608 bajtów, wiersz %1)"},
        {"a comment of the bound", "<!--" + std::string(kMaksDlugoscKomentarza, 'k') + "-->", nullptr},
        {"an instruction of the bound", "<?pi " + std::string(kMaksDlugoscKomentarza - 3, 'i') + "?>", nullptr},
    };
    for (const auto &p : przypadki) {
        for (const CzytnikKodowania c : {CzytnikKodowania::Jpk, CzytnikKodowania::Transfer}) {
            const QString plik = zapisz(c == CzytnikKodowania::Jpk ? wJpk(p.wstawka) : wTransferze(p.wstawka));
            const int wiersz = c == CzytnikKodowania::Jpk ? 17 : 3;
            for (const size_t blok : {kBlokOdczytu, size_t(1) << 20}) {
                const std::string nazwaPrzypadku =
                    std::string(p.co) + ", " + nazwaCzytnika(c) + ", blocks of " + std::to_string(blok);
                PostepOdczytu o;
                o.blok = blok;
                const CzytnikKodowania cz = c;
                const std::string blad = p.blad ? QString::fromUtf8(p.blad).arg(wiersz).toStdString() : std::string();
                vimo::testing::wTerminie(nazwaPrzypadku, std::chrono::seconds(10), [=] {
                    const auto w = czytajPlik(cz, plik, o);
                    if (blad.empty()) {
                        ASSERT_TRUE(w.ok()) << nazwaPrzypadku << ": " << w.blad().toStdString();
                        EXPECT_EQ(w->toStdString(), "FV/1|Nabywca") << nazwaPrzypadku;
                    } else {
                        ASSERT_FALSE(w.ok()) << nazwaPrzypadku;
                        EXPECT_EQ(w.blad().toStdString(), blad) << nazwaPrzypadku;
                    }
                });
            }
        }
    }
}

// A file with nothing in it, or no text at all, is told as what it is, the
// same on both readers, whatever its encoding and the block it is read in:
// never as its first value, nor as a file of another kind. A declaration
// whose encoding is kilobytes of NULs and markup is quoted short and
// printable.
TEST_F(Kodowania, AnEmptyFileOrOneOfNoTextIsToldAsWhatItIsOnBothReaders)
{
    const std::string pusty = kPlikPusty.toStdString(), nieTekst = kNieTekstowy.toStdString();
    const std::string nule(1400, '\0');
    const std::string nieobslugiwane =
        "Plik jest zapisany w kodowaniu ????????????????????????????????????????…, którego program nie obsługuje "
        "(wiersz 1).\nNot the name of an encoding";
    const auto zDeklaracja = [&](const std::string &kodowanie) {
        return [=](const std::string &t) { return deklarujac(t, kodowanie); };
    };
    const auto staly = [](const std::string &t) { return [=](const std::string &) { return t; }; };
    // The reader's file in one line, a NUL in its contractor's name.
    const auto nulWJednymWierszu = [](std::string t) {
        std::replace(t.begin(), t.end(), '\n', ' ');
        return zamiastK(t, ">Nabywca<", std::string(">Naby\0wca<", 11));
    };
    const std::string zip("PK\x03\x04\x14\x00\x00\x00\x08\x00\xCC\x36\x5A\x55", 14);
    const struct
    {
        const char *co;
        std::function<std::string(const std::string &)> plik;  // of the reader's file
        std::string blad;
        std::string bladTransferu = {};  // when the transfer file's differs
    } przypadki[] = {
        {"an empty file", staly(""), pusty},
        {"the byte order mark of UTF-8", staly("\xEF\xBB\xBF"), pusty},
        {"the byte order mark of UTF-16LE", staly("\xFF\xFE"), pusty},
        {"the byte order mark of UTF-16BE", staly("\xFE\xFF"), pusty},
        {"blanks in UTF-16LE", staly(zakoduj(" \r\n\t", Kodowanie::Utf16LE, true)), pusty},
        {"1 KiB of NULs", staly(std::string(1024, '\0')), nieTekst},
        {"1 MiB of NULs", staly(std::string(1 << 20, '\0')), nieTekst},
        {"NULs after blanks", staly(" \r\n" + std::string(1024, '\0')), nieTekst},
        // (A byte order mark of UTF-16LE and two NULs are that of UTF-32LE.)
        {"NULs in UTF-16BE", staly("\xFE\xFF" + std::string(1024, '\0')), nieTekst},
        {"NULs after a blank in UTF-16LE", staly(zakoduj(" ", Kodowanie::Utf16LE, true) + std::string(1024, '\0')),
         nieTekst},
        {"NULs after the byte order mark of UTF-8", staly("\xEF\xBB\xBF" + std::string(1024, '\0')), nieTekst},
        {"other control characters", staly("\x01\x02\x03\x04 binary"), nieTekst},
        // An archive given as a text: told as no text, not as one in another encoding.
        {"a ZIP file", staly(zip + std::string(64, '\xCC')), nieTekst},
        {"a gzip file", staly(std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03\xCC\x36", 12)), nieTekst},
        {"a NUL inside one line", nulWJednymWierszu,
         "Plik zawiera znak NUL, którego nie może zawierać plik XML (wiersz 1, kolumna 2960).",
         "Plik zawiera znak NUL, którego nie może zawierać plik XML (wiersz 1, kolumna 315)."},
        {"an encoding of NULs and markup", zDeklaracja(nule + "<export><a>x</a></export>"), nieobslugiwane},
        {"an encoding of a letter, NULs and markup",
         zDeklaracja("X" + nule + "<export/>"),
         "Plik jest zapisany w kodowaniu X???????????????????????????????????????…, którego program nie obsługuje "
         "(wiersz 1).\nNot the name of an encoding"},
        {"an encoding of 1400 letters", zDeklaracja(std::string(1400, 'A')),
         "Plik jest zapisany w kodowaniu AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA…, którego program nie obsługuje "
         "(wiersz 1).\nNot the name of an encoding"},
    };
    for (const auto &p : przypadki) {
        for (const CzytnikKodowania c : {CzytnikKodowania::Jpk, CzytnikKodowania::Transfer}) {
            const QString plik = zapisz(p.plik(c == CzytnikKodowania::Jpk ? jpkZ() : transferZ()));
            for (const size_t blok : {kBlokOdczytu, size_t(1)}) {
                SCOPED_TRACE(std::string(p.co) + ", " + nazwaCzytnika(c) + ", blocks of " + std::to_string(blok));
                PostepOdczytu o;
                o.blok = blok;
                const auto w = czytajPlik(c, plik, o);
                ASSERT_FALSE(w.ok()) << w->toStdString();
                const std::string &blad =
                    c == CzytnikKodowania::Transfer && !p.bladTransferu.empty() ? p.bladTransferu : p.blad;
                EXPECT_EQ(w.blad().toStdString(), blad);
                // The JPK file read without its kind asked, as a caller may.
                if (c == CzytnikKodowania::Jpk) {
                    const auto bez = czytajPlikJpk(plik, QStringLiteral("JM2"), ustawieniaKodowania(), {}, o);
                    ASSERT_FALSE(bez.ok());
                    EXPECT_EQ(bez.blad().toStdString(), blad);
                }
            }
        }
    }
}
