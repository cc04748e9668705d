/*
 * Checks how TabelaDbf reads tables: code pages, field types, memos, moving between records,
 * searching and refusing damaged files. Each test writes its own table with PisarzDbf into a
 * temporary folder, opens it and compares what comes back. For damage the writer cannot produce
 * itself, a test patches the bytes of a finished file at their header offsets. Errors are expected
 * as DbfError, and most of those tests also look for the file's name in the message.
 */
#include "katalog_testowy.h"

#include <pisarz_dbf.h>
#include <tabela_dbf.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

using namespace vimo;
using namespace vimo::dbf;
using vimo::dbf::testing::PisarzDbf;

namespace {

// Returns the message of the DbfError that opening raises, or an empty text when the file opens.
// An exception of another type passes through and fails the test.
std::string bladOtwarcia(const std::string &sciezka)
{
    TabelaDbf t;
    try {
        t.otworz(sciezka);
    } catch (const DbfError &e) {
        return e.what();
    }
    return {};
}

// Three records, the second deleted; the third has a blank amount, an impossible date and an
// unknown logical value. Several tests depend on the sizes: the header takes 32 + 5 * 32 + 1 = 193
// bytes, a record 1 + 20 + 12 + 5 + 8 + 1 = 47, and the whole file 193 + 3 * 47 + 1 = 335.
PisarzDbf prostaTabela()
{
    PisarzDbf p({{"NAZWA", 'C', 20}, {"KWOTA", 'N', 12, 2}, {"LP", 'N', 5}, {"DATA", 'D', 8}, {"JEST", 'L', 1}});
    p.dodaj({{"nazwa", "Pierwszy"}, {"kwota", "12.50"}, {"lp", "1"}, {"data", "20150312"}, {"jest", "T"}});
    p.dodaj({{"nazwa", "Drugi"}, {"kwota", "-0.05"}, {"lp", "2"}, {"data", "        "}, {"jest", "F"}}, true);
    p.dodaj({{"nazwa", "Trzeci"}, {"kwota", ""}, {"lp", "-3"}, {"data", "20150230"}, {"jest", "?"}});
    return p;
}

} // namespace

TEST(TabelaDbf, Cp852BytesReadAsPolishLetters)
{
    KatalogTestowy k;
    PisarzDbf p({{"NAZWA", 'C', 12}});
    // Given as raw bytes, so the expected letters do not depend on the writer's own conversion.
    // Nine bytes in a field of twelve leave the three blanks expected below.
    p.dodajSurowy({{"NAZWA", "\xA5\x86\xA9\x88\xE4\xA2\x98\xAB\xBE"}});
    p.zapisz(k.plik("t.dbf"));
    TabelaDbf t;
    t.otworz(k.plik("t.dbf"));
    ASSERT_TRUE(t.pierwszy());
    EXPECT_EQ(t.tekst("nazwa"), "ąćęłńóśźż   ");
}

// The letters that decide the code page are counted wherever they stand in
// a field (its first, last, or any byte between), in every character field
// of every record not deleted, and in no other field.
TEST(TabelaDbf, ThePagesLettersAreCountedWhereverTheyStand)
{
    KatalogTestowy k;
    PisarzDbf p({{"KOD", 'C', 3}, {"NAZWA", 'C', 21}, {"LP", 'N', 5}});
    // Moves a single 0xA5 through all 21 positions of the field, one record for each, so a scan
    // that skips a position comes out short.
    for (int i = 0; i < 21; ++i) {
        std::string nazwa(21, 'a');
        nazwa[size_t(i)] = '\xA5';
        p.dodajSurowy({{"KOD", "x"}, {"NAZWA", nazwa}});
    }
    // The 22nd letter stands in another character field.
    p.dodajSurowy({{"KOD", "\x86"}});
    // Deleted, so its two letters must not raise the count to 24.
    p.dodajSurowy({{"NAZWA", "\xA5\xA5"}}, true);
    p.zapisz(k.plik("t.dbf"));
    TabelaDbf t;
    t.otworz(k.plik("t.dbf"));
    const ZnakiKodowania z = t.znakiKodowania();
    EXPECT_EQ(z.wysokie, 22u);
    EXPECT_EQ(z.polskie[0], 22u); // ą and ć in CP852
    EXPECT_EQ(z.obce[0], 0u);
    // The sample is the first record's text, where the letter stands at the front.
    EXPECT_EQ(z.probka, "\xA5" + std::string(20, 'a'));
}

// Memo texts count as the character fields do; a symbol the old data held
// beside its letters (a box-drawing line) is counted for each page that
// reads it so, and a page reading a byte as another letter is shown the text.
TEST(TabelaDbf, MemoTextsAndTheSymbolsOfThePagesAreCounted)
{
    KatalogTestowy k;
    PisarzDbf p({{"NAZWA", 'C', 10}, {"NOTA", 'M', 10}});
    p.dodaj({{"NAZWA", "a─b"}, {"NOTA", "ą"}});
    p.zapisz(k.plik("t.dbf"));
    TabelaDbf t;
    t.otworz(k.plik("t.dbf"));
    const ZnakiKodowania z = t.znakiKodowania();
    EXPECT_EQ(z.wysokie, 2u);
    // 0xC4 is "─" in CP852 and Mazovia, "Ä" in CP1250; 0xA5 is "ą", "Ń" and "Ą".
    EXPECT_EQ(z.polskie, (std::array<uint64_t, 3>{1, 1, 1}));
    EXPECT_EQ(z.symbole, (std::array<uint64_t, 3>{1, 1, 0}));
    EXPECT_EQ(z.inneLitery(2), 1u);
    // CP852 reads one Polish letter and one symbol here, CP1250 one Polish letter and one foreign
    // letter, so CP852 has to score higher.
    EXPECT_EQ(z.wynik(0), 2);
    EXPECT_EQ(z.wynik(2), 0);
    ASSERT_EQ(z.probki.size(), 2u);
    EXPECT_EQ(z.probki[1].pole, "NOTA");
    EXPECT_EQ(z.probki[1].bajty, "\xA5");
    // The literal is split because "b" is a hexadecimal digit and would otherwise become part of
    // the \xC4 escape.
    EXPECT_EQ(z.przeciw[2].bajty, "a\xC4" "b");
    EXPECT_EQ(z.przeciw[2].rekord, 1u);
    EXPECT_EQ(z.przeciw[2].pole, "NAZWA");
    // CP852 reads neither byte as a foreign letter, so there is no text to show against it.
    EXPECT_TRUE(z.przeciw[0].bajty.empty());
}

TEST(TabelaDbf, CodePageChosenUnlessTheHeaderNamesOne)
{
    KatalogTestowy k;
    // "ą" is 0x86 in Mazovia and 0xA5 in CP852; 0xA5 is "Ń" in Mazovia.
    PisarzDbf bez({{"T", 'C', 2}});
    // The header names no page, so the same two bytes can be opened below under three different
    // choices.
    bez.dodajSurowy({{"T", "\x86\xA5"}});
    bez.zapisz(k.plik("bez.dbf"));
    PisarzDbf z852({{"T", 'C', 2}});
    z852.jezyk(0x64).dodajSurowy({{"T", "\x86\xA5"}});
    z852.zapisz(k.plik("z852.dbf"));
    PisarzDbf z1250({{"T", 'C', 2}});
    // In CP1250 0xB9 is "ą" and 0xA5 is "Ą", so reading them as the CP852 asked for below would
    // give another text.
    z1250.jezyk(0xC8).dodajSurowy({{"T", "\xB9\xA5"}});
    z1250.zapisz(k.plik("z1250.dbf"));

    struct Przypadek { const char *plik; Kodowanie wybor; const char *oczekiwany; };
    const Przypadek przypadki[] = {
        {"bez.dbf", Kodowanie::Cp852, "ćą"},
        {"bez.dbf", Kodowanie::Mazovia, "ąŃ"},
        {"bez.dbf", Kodowanie::Brak, "†Ą"},        // CP1250 as the bytes stand
        {"z852.dbf", Kodowanie::Mazovia, "ćą"},    // the header wins
        {"z1250.dbf", Kodowanie::Cp852, "ąĄ"},
    };
    for (const auto &c : przypadki) {
        TabelaDbf t;
        t.otworz(k.plik(c.plik), c.wybor);
        ASSERT_TRUE(t.pierwszy());
        EXPECT_EQ(t.tekst("t"), c.oczekiwany) << c.plik << " " << int(c.wybor);
    }
}

TEST(TabelaDbf, DeletedRecordsAreSkippedAndKeepTheirPhysicalNumbers)
{
    KatalogTestowy k;
    prostaTabela().zapisz(k.plik("t.dbf"));
    TabelaDbf t;
    t.otworz(k.plik("t.dbf"));
    EXPECT_EQ(t.liczbaRekordow(), 3u);
    std::vector<uint32_t> numery;
    for (bool jest = t.pierwszy(); jest; jest = t.nastepny())
        numery.push_back(t.recno());
    // Record 3 keeps its number although record 2 is passed over.
    EXPECT_EQ(numery, (std::vector<uint32_t>{1, 3}));
    EXPECT_TRUE(t.eof());
    // Past the end a field reads as empty, without padding and without an error.
    EXPECT_EQ(t.tekst("NAZWA"), "");

    // Going to a record by number also reaches deleted ones, which pierwszy() and nastepny() skip.
    ASSERT_TRUE(t.idz_do(2));
    EXPECT_TRUE(t.skasowany());
    EXPECT_EQ(t.tekst("nazwa"), "Drugi               ");
    EXPECT_FALSE(t.idz_do(4));
    // Record numbers start at 1.
    EXPECT_FALSE(t.idz_do(0));
    EXPECT_FALSE(t.pusta());
}

TEST(TabelaDbf, RecordsReadInAnyOrderAndAgainFromTheFirst)
{
    KatalogTestowy k;
    prostaTabela().zapisz(k.plik("t.dbf"));
    TabelaDbf t;
    t.otworz(k.plik("t.dbf"));
    std::vector<std::string> nazwy;
    // Jumps back and forth and asks for record 2 twice running, so a reader that keeps data from
    // the previous position would return the wrong name.
    for (const uint32_t r : {3u, 1u, 2u, 2u, 3u, 1u}) {
        ASSERT_TRUE(t.idz_do(r));
        nazwy.push_back(t.tekst("nazwa"));
    }
    for (int przebieg = 0; przebieg < 2; ++przebieg)
        for (bool jest = t.pierwszy(); jest; jest = t.nastepny())
            nazwy.push_back(t.tekst("nazwa"));
    const auto pole = [](std::string n) { return n.append(20 - n.size(), ' '); };
    const std::string p = pole("Pierwszy"), d = pole("Drugi"), t3 = pole("Trzeci");
    // The six direct reads come first, then two passes that leave out the deleted record 2.
    EXPECT_EQ(nazwy, (std::vector<std::string>{t3, p, d, d, t3, p, p, t3, p, t3}));
}

TEST(TabelaDbf, ATableOfDeletedRecordsOnlyIsEmpty)
{
    KatalogTestowy k;
    PisarzDbf p({{"A", 'C', 3}});
    p.dodaj({{"A", "x"}}, true);
    p.zapisz(k.plik("t.dbf"));
    PisarzDbf zero({{"A", 'C', 3}});
    zero.zapisz(k.plik("zero.dbf"));
    // One file holds a single deleted record, the other none at all; both have to count as empty.
    for (const char *f : {"t.dbf", "zero.dbf"}) {
        TabelaDbf t;
        t.otworz(k.plik(f));
        EXPECT_TRUE(t.pusta()) << f;
        EXPECT_FALSE(t.pierwszy()) << f;
    }
}

TEST(TabelaDbf, FieldTypesAndBlankValues)
{
    KatalogTestowy k;
    prostaTabela().zapisz(k.plik("t.dbf"));
    TabelaDbf t;
    t.otworz(k.plik("t.dbf"));
    ASSERT_TRUE(t.pierwszy());
    // Raw amounts count ten-thousandths: 12.50 is 125000, and -0.05 below is -500.
    EXPECT_EQ(t.kwota("Kwota"), Money::fromRaw(125000));
    EXPECT_EQ(t.liczba("lp"), 1);
    EXPECT_EQ(t.data("data"), (DataDbf{2015, 3, 12}));
    EXPECT_TRUE(t.logiczna("jest"));
    // The record is deleted, yet its fields can still be read.
    ASSERT_TRUE(t.idz_do(2));
    EXPECT_EQ(t.kwota("kwota"), Money::fromRaw(-500));
    EXPECT_TRUE(t.data("data").pusta());
    EXPECT_FALSE(t.logiczna("jest"));
    ASSERT_TRUE(t.idz_do(3));
    EXPECT_EQ(t.kwota("kwota"), Money());
    EXPECT_EQ(t.liczba("lp"), -3);
    EXPECT_TRUE(t.data("data").pusta()) << "30 February is no date";
    EXPECT_FALSE(t.logiczna("jest"));
    // An amount of more than four places keeps four; a whole number read
    // from a decimal field drops the fraction.
    EXPECT_EQ(t.liczba("kwota"), 0);
}

TEST(TabelaDbf, ClipperLongTextFieldReadsWhole)
{
    KatalogTestowy k;
    std::string dlugi;
    for (int i = 0; i < 300; ++i)
        dlugi += char('a' + i % 26);
    PisarzDbf p({{"KROTKI", 'C', 4}, {"DLUGI", 'C', 300}, {"PO", 'N', 3}});
    p.dodaj({{"KROTKI", "abc"}, {"DLUGI", dlugi}, {"PO", "7"}});
    p.zapisz(k.plik("t.dbf"));
    TabelaDbf t;
    t.otworz(k.plik("t.dbf"));
    // The length is split over two header bytes, 0x2C and 0x01; the low one alone would give 44.
    EXPECT_EQ(t.pola().at(1).dlugosc, 300);
    ASSERT_TRUE(t.pierwszy());
    EXPECT_EQ(t.tekst("dlugi"), dlugi);
    // This field lies behind the long one, so it reads as 7 only if its offset counts all 300
    // bytes.
    EXPECT_EQ(t.liczba("po"), 7);
}

TEST(TabelaDbf, MemoFieldsComeFromTheDbtWhateverItsLetterCase)
{
    KatalogTestowy k;
    // In CP852 this is 701 bytes, more than a 512-byte block, so the reader has to continue into
    // the next one.
    const std::string dlugie = std::string(700, 'x') + "ż";
    PisarzDbf p({{"LP", 'N', 3}, {"NOTATKA", 'M', 10}});
    p.dodaj({{"LP", "1"}, {"NOTATKA", "Zażółć"}});
    // An empty memo takes no block and leaves the pointer in the record blank.
    p.dodaj({{"LP", "2"}, {"NOTATKA", ""}});
    p.dodaj({{"LP", "3"}, {"NOTATKA", dlugie}});
    p.zapisz(k.plik("NOTY.DBF")); // writes NOTY.dbt
    TabelaDbf t;
    t.otworz(k.plik("NOTY.DBF"));
    ASSERT_TRUE(t.pierwszy());
    EXPECT_EQ(t.tekst("notatka"), "Zażółć");
    ASSERT_TRUE(t.nastepny());
    EXPECT_EQ(t.tekst("notatka"), "");
    ASSERT_TRUE(t.nastepny());
    EXPECT_EQ(t.tekst("notatka"), dlugie);

    std::filesystem::remove(k.plik("NOTY.dbt"));
    // With the .dbt gone the table must fail on opening, not later when a memo is read.
    const std::string b = bladOtwarcia(k.plik("NOTY.DBF"));
    EXPECT_NE(b.find("NOTY.DBF"), std::string::npos) << b;
    EXPECT_NE(b.find("memo"), std::string::npos) << b;
}

TEST(TabelaDbf, MemoPointerPastTheDbtIsAnErrorNamingIt)
{
    KatalogTestowy k;
    PisarzDbf p({{"NOTATKA", 'M', 10}});
    p.dodaj({{"NOTATKA", "abc"}});
    p.zapisz(k.plik("m.dbf"));
    // Block 1 starts at byte 512, exactly where the file now ends. Opening still succeeds; the
    // error comes when the memo is read.
    std::filesystem::resize_file(k.plik("m.dbt"), 512); // the text's block is gone
    TabelaDbf t;
    t.otworz(k.plik("m.dbf"));
    ASSERT_TRUE(t.pierwszy());
    try {
        t.tekst("notatka");
        FAIL() << "no error";
    } catch (const DbfError &e) {
        EXPECT_NE(std::string(e.what()).find("m.dbt"), std::string::npos) << e.what();
    }
}

TEST(TabelaDbf, FieldAndFileNamesWhateverTheirLetterCase)
{
    KatalogTestowy k;
    prostaTabela().zapisz(k.plik("KPR_KONT.DBF"));
    // The result carries the name as it is spelled on disk, not as it was asked for.
    EXPECT_EQ(znajdzPlik(k.sciezka(), "kpr_kont.dbf"), k.plik("KPR_KONT.DBF"));
    EXPECT_EQ(znajdzPlik(k.sciezka(), "KPR_KONT.DBF"), k.plik("KPR_KONT.DBF"));
    EXPECT_EQ(znajdzPlik(k.sciezka(), "kpr_ksi.dbf"), "");
    // A missing folder gives an empty text, just like a missing file.
    EXPECT_EQ(znajdzPlik(k.sciezka() + "/brak", "kpr_kont.dbf"), "");
    TabelaDbf t;
    t.otworz(k.plik("KPR_KONT.DBF"));
    EXPECT_TRUE(t.mapole("Nazwa"));
    EXPECT_FALSE(t.mapole("adres"));
    ASSERT_TRUE(t.pierwszy());
    EXPECT_EQ(t.tekst("nAzWa"), t.tekst("NAZWA"));
    try {
        t.tekst("adres");
        FAIL() << "no error";
    } catch (const DbfError &e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("KPR_KONT.DBF"), std::string::npos) << m;
        EXPECT_NE(m.find("adres"), std::string::npos) << m;
    }
}

TEST(TabelaDbf, LocateExactOrByPrefixSkipsDeletedRecords)
{
    KatalogTestowy k;
    PisarzDbf p({{"ROK", 'C', 6}, {"ID", 'N', 3}});
    p.dodaj({{"ROK", "2014"}, {"ID", "1"}});
    p.dodaj({{"ROK", "2015"}, {"ID", "2"}}, true);
    p.dodaj({{"ROK", "2015a"}, {"ID", "3"}});
    p.dodaj({{"ROK", "2015"}, {"ID", "4"}});
    p.zapisz(k.plik("t.dbf"));
    TabelaDbf t;
    t.otworz(k.plik("t.dbf"));
    // With true a prefix is enough: record 2 matches but is deleted, so "2015a" in record 3 is the
    // first hit.
    ASSERT_TRUE(t.znajdz("rok", "2015", true));
    EXPECT_EQ(t.liczba("id"), 3);
    // With false the whole value must match apart from the padding, so "2015a" no longer counts.
    ASSERT_TRUE(t.znajdz("rok", "2015", false));
    EXPECT_EQ(t.liczba("id"), 4);
    // The number is stored right-aligned as "  4" and still matches "4". The table already stands
    // on this record, so the search cannot begin just after the current one.
    ASSERT_TRUE(t.znajdz("id", "4", false));
    EXPECT_EQ(t.recno(), 4u);
    EXPECT_FALSE(t.znajdz("rok", "2016", true));
    // A failed search leaves the table past its end, not on the record it had before.
    EXPECT_TRUE(t.eof());
}

TEST(TabelaDbf, AHeaderThatDoesNotFitTheFileIsAnErrorNamingIt)
{
    KatalogTestowy k;
    const PisarzDbf p = prostaTabela();
    // Forty records would need 193 + 40 * 47 = 2073 bytes, while the file has 335.
    p.zapisz(k.plik("wiecej.dbf"), 40u);
    // Takes the end mark and 19 bytes of the third record.
    p.zapisz(k.plik("obciety.dbf"), std::nullopt, 20);
    // More than the whole file; the writer limits the cut to the file's size, which leaves an
    // empty file.
    p.zapisz(k.plik("krotki.dbf"), std::nullopt, 400);

    {
        // The header's length runs past the file.
        p.zapisz(k.plik("naglowek.dbf"));
        // Opening for both reading and writing keeps the contents; for writing alone the file
        // would be emptied.
        std::fstream f(k.plik("naglowek.dbf"), std::ios::in | std::ios::out | std::ios::binary);
        // Bytes 8 and 9 hold the header length, low byte first, so FF 7F claims 32767.
        f.seekp(8);
        f.put(char(0xFF)).put(char(0x7F));
    }
    {
        // A field's length runs past the record.
        p.zapisz(k.plik("pole.dbf"));
        std::fstream f(k.plik("pole.dbf"), std::ios::in | std::ios::out | std::ios::binary);
        // The first field's descriptor follows the 32-byte header start and has its length at
        // offset 16. NAZWA grows from 20 to 200 bytes in a record of 47.
        f.seekp(32 + 16);
        f.put(char(200));
    }
    {
        std::ofstream f(k.plik("tekst.dbf"), std::ios::binary);
        f << "To nie jest tabela, tylko tekst, dość długi, by zmieścić nagłówek.";
    }

    struct Przypadek { const char *plik; const char *fragment; };
    const Przypadek przypadki[] = {
        {"wiecej.dbf", "40"},
        {"obciety.dbf", "obcięty"},
        {"krotki.dbf", "krótki"},
        {"naglowek.dbf", "nagłówka"},
        {"pole.dbf", "NAZWA"},
        {"tekst.dbf", "dBase"},
        {"brak.dbf", "brak pliku"},
    };
    for (const auto &c : przypadki) {
        const std::string b = bladOtwarcia(k.plik(c.plik));
        // Every message must give the full path as well as the reason.
        EXPECT_NE(b.find(k.plik(c.plik)), std::string::npos) << c.plik << ": " << b;
        EXPECT_NE(b.find(c.fragment), std::string::npos) << c.plik << ": " << b;
    }
}

// A header length off by one byte, whichever way, is refused at once or at
// the first record instead of reading shifted records; padding of zeros
// after the terminator is read as before.
TEST(TabelaDbf, AHeaderLengthOffByOneIsRefused)
{
    KatalogTestowy k;
    const PisarzDbf p = prostaTabela();
    const std::string wzor = k.plik("wzor.dbf");
    p.zapisz(wzor);
    std::string bajty;
    {
        std::ifstream f(wzor, std::ios::binary);
        bajty.assign(std::istreambuf_iterator<char>(f), {});
    }
    // The casts prevent sign extension: the low byte of 193 is 0xC1, negative where char is
    // signed.
    const uint16_t naglowek = uint16_t(uint8_t(bajty[8]) | (uint8_t(bajty[9]) << 8));
    // dlugosc: the header length the file claims; dopelnienie: zero bytes
    // inserted after the terminator.
    auto plik = [&](const char *nazwa, int dlugosc, int dopelnienie) {
        std::string b = bajty;
        // The header length is also the offset just behind the terminator, so the zeros land
        // between it and the first record.
        b.insert(naglowek, std::string(size_t(dopelnienie), '\0'));
        b[8] = char(dlugosc & 0xFF);
        b[9] = char(dlugosc >> 8);
        std::ofstream(k.plik(nazwa), std::ios::binary) << b;
        return k.plik(nazwa);
    };
    struct Przypadek
    {
        const char *plik;
        int dlugosc;
        int dopelnienie;
        const char *fragment; // empty: read as the original
    };
    // The true length is 193. Claiming 194 is right only when one zero was really inserted. If 193
    // is claimed despite the zero, that zero stands where the first record's deletion flag
    // belongs; if 192 is claimed, the header no longer ends with its terminator.
    const Przypadek przypadki[] = {
        {"plus.dbf", naglowek + 1, 0, "nie zgadza się"},
        {"minus.dbf", naglowek - 1, 0, "znacznika końca"},
        {"dopelniony.dbf", naglowek + 1, 1, ""},
        {"dopelniony_minus.dbf", naglowek, 1, "znacznikiem usunięcia"},
        {"dopelniony_plus.dbf", naglowek + 2, 1, "nie zgadza się"},
    };
    for (const auto &c : przypadki) {
        const std::string sciezka = plik(c.plik, c.dlugosc, c.dopelnienie);
        std::string b;
        std::vector<std::string> nazwy;
        // Opening and reading share one try block, because a wrong length may be noticed only at
        // the first record.
        try {
            TabelaDbf t;
            t.otworz(sciezka);
            for (bool jest = t.pierwszy(); jest; jest = t.nastepny())
                nazwy.push_back(t.tekst("NAZWA").substr(0, 8));
        } catch (const DbfError &e) {
            b = e.what();
        }
        if (*c.fragment == 0) {
            EXPECT_EQ(b, "") << c.plik;
            EXPECT_EQ(nazwy, (std::vector<std::string>{"Pierwszy", "Trzeci  "})) << c.plik;
            continue;
        }
        EXPECT_NE(b.find(sciezka), std::string::npos) << c.plik << ": " << b;
        EXPECT_NE(b.find(c.fragment), std::string::npos) << c.plik << ": " << b;
    }
}

TEST(TabelaDbf, ReopeningCleansTheStateOfTheTableBefore)
{
    KatalogTestowy k;
    prostaTabela().zapisz(k.plik("a.dbf"));
    PisarzDbf b({{"INNE", 'C', 3}});
    b.dodaj({{"INNE", "x"}});
    b.zapisz(k.plik("b.dbf"));
    TabelaDbf t;
    t.otworz(k.plik("a.dbf"));
    ASSERT_TRUE(t.pierwszy());
    // Opened again without closing, while the table stands on a record of the first file.
    t.otworz(k.plik("b.dbf"));
    EXPECT_FALSE(t.mapole("nazwa"));
    // The earlier position is gone, and no record is current until pierwszy() is called.
    EXPECT_TRUE(t.eof());
    EXPECT_THROW(t.otworz(k.plik("brak.dbf")), DbfError);
    // A failed opening leaves the table closed instead of going back to b.dbf, and pierwszy() then
    // returns false without throwing.
    EXPECT_FALSE(t.otwarta());
    EXPECT_FALSE(t.pierwszy());
}
