/*
 * Reads dBase III and Clipper tables together with their memo files. Opening checks the header
 * against the file's size and builds the field list; navigation then loads one record at a time
 * into a shared buffer, and the value getters slice their field out of that buffer and convert it.
 * The current record number ties the two together: 0 means no current record, and the getters then
 * return blank values. Text is decoded to UTF-8 on the way out, while a separate scan tallies the
 * raw high bytes to show which code page suits them. Damage noticed along the way is thrown as
 * DbfError.
 */
#include "tabela_dbf.h"

#include <codepage.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

namespace vimo::dbf {

namespace {

// The fixed part of the file header and each field description that follows it have this same
// size, so the one constant serves both.
constexpr uint32_t kDeskryptor = 32;
// The block size unless a dBase IV memo header gives another.
constexpr uint32_t kBlokMemo = 512;
// A memo longer than this is taken for a damaged pointer, not read.
constexpr uint64_t kNajdluzszeMemo = 16u * 1024 * 1024;

// Numbers in the file are little-endian. Building them byte by byte works on any host byte order
// and alignment: bytes 0x41 0x01 give 0x0141, that is 321.
uint32_t le16(const unsigned char *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t le32(const unsigned char *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Folds names for comparison; the field index and its lookups both go through here, so their keys
// agree. The cast matters because toupper is undefined for a negative char.
std::string wielkie(std::string_view s)
{
    std::string w(s);
    for (char &c : w)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return w;
}

// Strips NULs as well as spaces, from both ends. The result is a view into the caller's bytes and
// must not outlive them.
std::string_view przytnij(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\0'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.remove_suffix(1);
    return s;
}

// The code pages of the header's language byte that we can read.
bool stronaZNaglowka(unsigned char bajt, Kodowanie &kodowanie, bool &ansi)
{
    // An unknown byte leaves both outputs untouched, so the encoding the caller put in them
    // stands.
    switch (bajt) {
    case 0x64: // Eastern European MS-DOS
        kodowanie = Kodowanie::Cp852;
        ansi = false;
        return true;
    case 0xC8: // Eastern European Windows
        kodowanie = Kodowanie::Brak;
        ansi = true;
        return true;
    default:
        return false;
    }
}

} // namespace

struct TabelaDbf::Memo
{
    // Kept apart from the table's own path so that memo errors can name the memo file.
    std::string sciezka;
    std::ifstream plik;
    // Measured once at opening; memoBajty checks block positions against it.
    uint64_t rozmiar = 0;
    uint32_t blok = kBlokMemo;
};

// Both are defined here, where Memo is a complete type; unique_ptr<Memo> could not destroy it from
// the header.
TabelaDbf::TabelaDbf() = default;
TabelaDbf::~TabelaDbf() = default;

void TabelaDbf::blad(const std::string &opis) const
{
    throw DbfError("Plik " + m_sciezka + ": " + opis);
}

// Leaves m_sciezka and the encoding settings as they were. otworz relies on the path surviving,
// since its error texts still name the file after closing.
void TabelaDbf::zamknij()
{
    if (m_plik.is_open())
        m_plik.close();
    m_plik.clear();
    m_memo.reset();
    m_pola.clear();
    m_indeksy.clear();
    m_liczba = m_naglowek = m_dlugoscRekordu = 0;
    m_recno = 0;
    m_rozmiar = 0;
    m_rekord.clear();
    m_nastepnaPozycja = UINT64_MAX;
}

void TabelaDbf::otworz(const std::string &sciezka, Kodowanie kodowanie)
{
    // The path is not cleared by closing, so a table can be reopened with the reference its own
    // sciezka() returns.
    zamknij();
    m_sciezka = sciezka;
    std::error_code ec;
    // Tested before opening because on some systems a stream opens a directory without complaint
    // and fails only when read.
    if (!std::filesystem::is_regular_file(sciezka, ec))
        blad("nie można otworzyć pliku (brak pliku)");
    m_nastepnaPozycja = UINT64_MAX;
    m_plik.open(sciezka, std::ios::binary);
    if (!m_plik)
        blad("nie można otworzyć pliku");
    m_rozmiar = std::filesystem::file_size(sciezka, ec);
    if (ec) {
        zamknij();
        blad("nie można odczytać rozmiaru pliku");
    }
    // From here on a failure must undo a half-filled table, which the handler at the end does.
    try {
        unsigned char h[kDeskryptor];
        // One byte more than the fixed part is the least possible, for the mark that ends the
        // field descriptions.
        if (m_rozmiar < kDeskryptor + 1 || !m_plik.read(reinterpret_cast<char *>(h), kDeskryptor))
            blad("plik jest za krótki na nagłówek tabeli DBF");
        const unsigned char wersja = h[0];
        // Just the low three bits count, the others being flags: 0x03 and 0x83 (with memo) pass,
        // as does 0x8B, while 0x30 gives 0 and is refused.
        if ((wersja & 0x07) != 0x03)
            blad("to nie jest tabela dBase III (bajt wersji " + std::to_string(wersja) + ")");
        m_liczba = le32(h + 4);
        m_naglowek = le16(h + 8);
        m_dlugoscRekordu = le16(h + 10);
        // Both bounds also protect later subtractions: m_naglowek - kDeskryptor and m_rozmiar -
        // m_naglowek would wrap round if the header were shorter or longer.
        if (m_naglowek < kDeskryptor + 1 || m_naglowek > m_rozmiar)
            blad("długość nagłówka " + std::to_string(m_naglowek) + " nie mieści się w pliku");
        // The deletion flag takes one byte and a field at least one more.
        if (m_dlugoscRekordu < 2)
            blad("nieprawidłowa długość rekordu " + std::to_string(m_dlugoscRekordu));

        // The caller's choice goes in first and the language byte may then replace it.
        // m_kodowanieNaglowka stays empty unless that byte was recognised.
        m_kodowanieTekstu = kodowanie;
        m_ansi = kodowanie == Kodowanie::Brak;
        m_kodowanieNaglowka.reset();
        if (stronaZNaglowka(h[29], m_kodowanieTekstu, m_ansi))
            m_kodowanieNaglowka = m_kodowanieTekstu;

        std::vector<unsigned char> opisy(m_naglowek - kDeskryptor);
        if (!m_plik.read(reinterpret_cast<char *>(opisy.data()), std::streamsize(opisy.size())))
            blad("nagłówek urwany");
        // Byte 0 of a record is its deletion flag, so the first field starts at 1.
        uint32_t offset = 1;
        bool memo = false;
        // Ends at the 0x0D mark or by a throw. With a 97-byte header, opisy holds 65 bytes:
        // descriptions at 0 and 32, the mark at 64.
        for (size_t p = 0;; p += kDeskryptor) {
            if (p >= opisy.size())
                blad("brak znacznika końca opisu pól w nagłówku");
            if (opisy[p] == 0x0D) {
                // What follows the terminator is padding. A record's deletion
                // flag there means the header's length runs into the records
                // (they would come in shifted, text losing its first letter).
                for (size_t z = p + 1; z < opisy.size(); ++z)
                    if (opisy[z] != 0x00)
                        blad("długość nagłówka " + std::to_string(m_naglowek) +
                             " nie zgadza się z opisem pól (za znacznikiem końca bajt " + std::to_string(opisy[z]) +
                             ")");
                break;
            }
            if (p + kDeskryptor > opisy.size())
                blad("opis pola urwany w nagłówku");
            const unsigned char *d = opisy.data() + p;
            PoleDbf pole;
            const char *nazwa = reinterpret_cast<const char *>(d);
            // The name has 11 bytes and need not end in a NUL, hence the bounded length.
            pole.nazwa.assign(nazwa, strnlen(nazwa, 11));
            // The trimmed view points into the string being assigned, so it is copied to a new
            // string first.
            pole.nazwa = std::string(przytnij(pole.nazwa));
            pole.typ = char(std::toupper(d[11]));
            pole.dlugosc = d[16];
            pole.dziesietne = d[17];
            // For example, length byte 44 with decimals byte 1 gives 44 | 256 = 300 characters.
            if (pole.typ == 'C') {
                // Clipper keeps the high byte of a long text field's length
                // in the decimals byte.
                pole.dlugosc |= pole.dziesietne << 8;
                pole.dziesietne = 0;
            }
            if (pole.nazwa.empty())
                blad("pole bez nazwy w nagłówku");
            if (std::string_view("CNFDLM").find(pole.typ) == std::string_view::npos)
                blad("pole " + pole.nazwa + " nieobsługiwanego typu '" + std::string(1, pole.typ) + "'");
            if (pole.dlugosc < 1)
                blad("pole " + pole.nazwa + " o zerowej długości");
            pole.offset = int(offset);
            offset += uint32_t(pole.dlugosc);
            // offset is now one past the field's end, so equality is allowed: the field ends
            // exactly with the record. surowe slices the buffer without a further check because of
            // this test.
            if (offset > m_dlugoscRekordu)
                blad("pole " + pole.nazwa + " wychodzi poza rekord o długości " +
                     std::to_string(m_dlugoscRekordu));
            memo = memo || pole.typ == 'M';
            // emplace keeps the first of two equal names; a later duplicate can be reached by
            // index but not by name.
            m_indeksy.emplace(wielkie(pole.nazwa), int(m_pola.size()));
            m_pola.push_back(std::move(pole));
        }
        if (m_pola.empty())
            blad("tabela nie ma żadnego pola");

        // Division drops a trailing partial record or end-of-file byte. A 598-byte file with a
        // 97-byte header and 50-byte records has 501 bytes of data and room for 10 records.
        const uint64_t dane = m_rozmiar - m_naglowek;
        const uint64_t mieszczone = dane / m_dlugoscRekordu;
        if (uint64_t(m_liczba) > mieszczone)
            blad("nagłówek podaje " + std::to_string(m_liczba) + " rekordów, a plik mieści " +
                 std::to_string(mieszczone) + " (plik uszkodzony lub obcięty)");

        // The memo file is required just when some field is of type M, so memoBajty can count on
        // m_memo for such fields.
        if (memo) {
            const std::filesystem::path p(sciezka);
            const std::string nazwaMemo = p.stem().string() + ".dbt";
            const std::string znaleziony = znajdzPlik(p.parent_path().string(), nazwaMemo);
            m_memo = std::make_unique<Memo>();
            m_memo->sciezka = znaleziony.empty() ? (p.parent_path() / nazwaMemo).string() : znaleziony;
            if (znaleziony.empty())
                blad("brak pliku pól memo " + nazwaMemo);
            m_memo->plik.open(znaleziony, std::ios::binary);
            m_memo->rozmiar = std::filesystem::file_size(znaleziony, ec);
            if (!m_memo->plik || ec)
                blad("nie można otworzyć pliku pól memo " + znaleziony);
            // Version 0x8B has this bit and 0x83 has not. A block size below 64 is ignored and the
            // default stays.
            if ((wersja & 0x08) != 0 && m_memo->rozmiar >= 22) {
                // dBase IV keeps its block size in the memo file's header.
                unsigned char mh[22];
                m_memo->plik.read(reinterpret_cast<char *>(mh), sizeof mh);
                const uint32_t blok = le16(mh + 20);
                if (m_memo->plik && blok >= 64)
                    m_memo->blok = blok;
                m_memo->plik.clear();
            }
        }
        // czytajRekord reads straight into this buffer and does not resize it.
        m_rekord.assign(m_dlugoscRekordu, ' ');
    } catch (...) {
        // Closing makes otwarta() false after a failed opening; the original exception then goes
        // on to the caller.
        const std::string s = m_sciezka;
        zamknij();
        m_sciezka = s;
        throw;
    }
}

bool TabelaDbf::mapole(std::string_view nazwa) const
{
    return m_indeksy.count(wielkie(nazwa)) != 0;
}

void TabelaDbf::czytajRekord(uint32_t recno)
{
    // recno must be within 1..m_liczba, which the callers ensure. With a 97-byte header and
    // 50-byte records, record 3 starts at 97 + 2 * 50 = 197. The product is taken in 64 bits, as
    // large files exceed 32.
    const uint64_t poz = uint64_t(m_naglowek) + uint64_t(recno - 1) * m_dlugoscRekordu;
    if (poz != m_nastepnaPozycja) {
        m_plik.clear();
        m_plik.seekg(std::streamoff(poz));
    }
    // Forgotten before the read, so that after a failed one the next call seeks instead of
    // trusting the stream's position.
    m_nastepnaPozycja = UINT64_MAX;
    if (!m_plik.read(m_rekord.data(), std::streamsize(m_dlugoscRekordu)))
        blad("błąd odczytu rekordu " + std::to_string(recno));
    m_nastepnaPozycja = poz + m_dlugoscRekordu;
    // Every record starts with its deletion flag; anything else means the
    // header's lengths do not fit the records and every value would be
    // shifted.
    if (m_rekord[0] != ' ' && m_rekord[0] != '*')
        blad("rekord " + std::to_string(recno) +
             " nie zaczyna się znacznikiem usunięcia (długość nagłówka lub rekordu nie zgadza się z plikiem)");
    m_recno = recno;
}

bool TabelaDbf::pierwszy()
{
    m_recno = 0;
    for (uint32_t r = 1; r <= m_liczba; ++r) {
        // This also sets m_recno, which skasowany needs before it will look at the flag.
        czytajRekord(r);
        if (!skasowany())
            return true;
    }
    m_recno = 0;
    return false;
}

bool TabelaDbf::nastepny()
{
    // Without this test, stepping on from the end would start again at record 1.
    if (m_recno == 0)
        return false;
    for (uint32_t r = m_recno + 1; r <= m_liczba; ++r) {
        czytajRekord(r);
        if (!skasowany())
            return true;
    }
    m_recno = 0;
    return false;
}

// Looking for the first live record overwrites the buffer, so the former record is read again
// afterwards and the caller's position is kept.
bool TabelaDbf::pusta()
{
    const uint32_t byl = m_recno;
    const bool jest = pierwszy();
    if (byl != 0)
        czytajRekord(byl);
    else
        m_recno = 0;
    return !jest;
}

bool TabelaDbf::idz_do(uint32_t recno)
{
    // A closed table has m_liczba 0, so its record numbers are out of range as well.
    if (!otwarta() || recno < 1 || recno > m_liczba) {
        m_recno = 0;
        return false;
    }
    czytajRekord(recno);
    return true;
}

// Scans from the first record, comparing decoded text with letter case significant. The field is
// looked up before the scan, so a missing one throws even for an empty table. A match leaves the
// table on that record, no match at its end.
bool TabelaDbf::znajdz(std::string_view pole, std::string_view wartosc, bool prefiks)
{
    const int i = indeks(pole);
    const std::string szukana(przytnij(wartosc));
    for (bool jest = pierwszy(); jest; jest = nastepny()) {
        const std::string t(przytnij(tekst(i)));
        // A text shorter than the prefix does not match; an empty prefix matches the first live
        // record.
        if (prefiks ? t.compare(0, szukana.size(), szukana) == 0 : t == szukana)
            return true;
    }
    return false;
}

bool TabelaDbf::skasowany() const
{
    return m_recno != 0 && m_rekord[0] == '*';
}

int TabelaDbf::indeks(std::string_view pole) const
{
    const auto it = m_indeksy.find(wielkie(pole));
    if (it == m_indeksy.end())
        blad("brak pola " + std::string(pole));
    return it->second;
}

// The view points into m_rekord and holds until the next record is read. The index is checked
// before the end-of-table case, so a bad one throws there too, and callers may use m_pola[i]
// afterwards.
std::string_view TabelaDbf::surowe(int i) const
{
    if (i < 0 || size_t(i) >= m_pola.size())
        blad("brak pola nr " + std::to_string(i));
    if (m_recno == 0)
        return {};
    const PoleDbf &p = m_pola[size_t(i)];
    return std::string_view(m_rekord.data() + p.offset, size_t(p.dlugosc));
}

// m_ansi is kept in step with Kodowanie::Brak wherever either is set, so the second return chooses
// between the two OEM pages.
std::string TabelaDbf::dekoduj(std::string_view bajty) const
{
    if (m_ansi)
        return codePageToUtf8(bajty, CodePage::Cp1250);
    return codePageToUtf8(bajty, m_kodowanieTekstu == Kodowanie::Mazovia ? CodePage::Mazovia : CodePage::Cp852);
}

// Decoded text is not cached, so the change shows at the next tekst call, current record included.
// What the header named is kept.
void TabelaDbf::ustawKodowanie(Kodowanie k)
{
    m_kodowanieTekstu = k;
    m_ansi = k == Kodowanie::Brak;
}

// Counts add up, while samples already held win over those of z, so the order in which tables are
// added decides which samples remain.
void ZnakiKodowania::dodaj(const ZnakiKodowania &z)
{
    for (size_t i = 0; i < 3; ++i) {
        polskie[i] += z.polskie[i];
        obce[i] += z.obce[i];
        symbole[i] += z.symbole[i];
        if (przeciw[i].bajty.empty())
            przeciw[i] = z.przeciw[i];
    }
    wysokie += z.wysokie;
    if (probka.empty())
        probka = z.probka;
    for (const ProbkaDbf &p : z.probki)
        if (probki.size() < kProbek)
            probki.push_back(p);
}

uint64_t ZnakiKodowania::inneLitery(size_t k) const
{
    // symbole is already contained in obce and must not be subtracted again: 10 high bytes, 6
    // Polish and 3 that are no letter leave 1.
    return wysokie - polskie[k] - obce[k];
}

int64_t ZnakiKodowania::wynik(size_t k) const
{
    // Converted before subtracting because the score can be negative. With 6 Polish letters, 2
    // symbols and 1 other letter it is 7.
    return int64_t(polskie[k] + symbole[k]) - int64_t(inneLitery(k));
}

ZnakiKodowania TabelaDbf::znakiKodowania()
{
    // What each byte is in each candidate: 1 a Polish letter, 2 a symbol
    // the old data held beside its letters, 0 another letter, -1 any other
    // sign.
    static const auto rodzaje = [] {
        // Built once, on first use. The order of pages must match the Kodowanie values, by which
        // the counts are indexed.
        std::array<std::array<signed char, 128>, 3> r{};
        const CodePage strony[3] = {CodePage::Cp852, CodePage::Mazovia, CodePage::Cp1250};
        const std::u32string polskie = U"ąćęłńóśźżĄĆĘŁŃÓŚŹŻ";
        const std::u32string symbole = U"°§½¼±×÷µ²·\u00A0";
        for (size_t k = 0; k < 3; ++k)
            for (int b = 0x80; b <= 0xFF; ++b) {
                const char32_t c = codePageChar(static_cast<unsigned char>(b), strony[k]);
                // The Latin letter range, less the multiplication and division signs that lie
                // inside it, and the Greek block.
                const bool litera = (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x3FF);
                const bool symbol = symbole.find(c) != std::u32string::npos || (c >= 0x2500 && c <= 0x257F);
                // The Polish test comes first because those characters also satisfy litera.
                r[k][size_t(b - 0x80)] = polskie.find(c) != std::u32string::npos ? 1 : symbol ? 2 : litera ? 0 : -1;
            }
        return r;
    }();
    ZnakiKodowania z;
    const auto licz = [&](std::string_view s, const PoleDbf &p) {
        bool wysoki = false;
        // What each page makes of this text, as ZnakiKodowania::wynik counts.
        std::array<int64_t, 3> wynik{};
        for (size_t i = 0; i < s.size(); ++i) {
            // Most text is ASCII: eight bytes of it passed at once.
            if (uint64_t slowo; i % 8 == 0 && s.size() - i >= 8) {
                // memcpy avoids an unaligned access, and the mask is the same in either byte
                // order. With the loop's own increment, i += 7 moves on by eight. A word holding a
                // high byte is walked singly up to the next multiple of 8.
                std::memcpy(&slowo, s.data() + i, 8);
                if ((slowo & 0x8080808080808080ULL) == 0) {
                    i += 7;
                    continue;
                }
            }
            const auto b = static_cast<unsigned char>(s[i]);
            if (b < 0x80)
                continue;
            wysoki = true;
            ++z.wysokie;
            for (size_t k = 0; k < 3; ++k) {
                const signed char r = rodzaje[k][size_t(b - 0x80)];
                // A symbol (2) is added to both symbole and obce; inneLitery depends on that
                // overlap.
                z.polskie[k] += r == 1;
                z.symbole[k] += r == 2;
                z.obce[k] += r == -1 || r == 2;
                wynik[k] += r == 1 || r == 2 ? 1 : r == 0 ? -1 : 0;
            }
        }
        if (!wysoki)
            return;
        const auto probka = [&] { return ProbkaDbf{std::string(przytnij(s)), m_recno, p.nazwa}; };
        if (z.probka.empty())
            z.probka = std::string(przytnij(s));
        if (z.probki.size() < ZnakiKodowania::kProbek)
            z.probki.push_back(probka());
        // Pages that tie for the best get no counter-example: scores of 3, 1 and 3 record this
        // text against the middle page alone.
        const int64_t najlepszy = *std::max_element(wynik.begin(), wynik.end());
        for (size_t k = 0; k < 3; ++k)
            if (wynik[k] < najlepszy && z.przeciw[k].bajty.empty())
                z.przeciw[k] = probka();
    };
    for (bool jest = pierwszy(); jest; jest = nastepny())
        for (const PoleDbf &p : m_pola) {
            // The raw bytes are taken, since decoding would already presume a page. The slice
            // needs no check: opening verified the offsets, and the loop stands on a record.
            if (p.typ == 'C')
                licz(std::string_view(m_rekord.data() + p.offset, size_t(p.dlugosc)), p);
            else if (p.typ == 'M' && m_memo)
                licz(memoBajty(std::string_view(m_rekord.data() + p.offset, size_t(p.dlugosc))), p);
        }
    return z;
}

std::string TabelaDbf::memo(std::string_view wskaznik) const
{
    const std::string b = memoBajty(wskaznik);
    return b.empty() ? std::string() : dekoduj(b);
}

// The pointer is a block number written as decimal digits: "12" with 512-byte blocks starts at
// byte 6144. A blank pointer means no memo.
std::string TabelaDbf::memoBajty(std::string_view wskaznik) const
{
    const std::string_view s = przytnij(wskaznik);
    if (s.empty())
        return {};
    uint64_t blok = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            blad("nieprawidłowy numer bloku memo w rekordzie " + std::to_string(m_recno));
        blok = blok * 10 + uint64_t(c - '0');
        // Stopping here keeps a long run of digits from overflowing, and the product with the
        // block size still fits 64 bits.
        if (blok > (uint64_t(1) << 32))
            break;
    }
    // Block 0 is the memo file's own header, so it cannot hold a text.
    if (blok == 0)
        return {};
    // Although the method is const, it moves the memo stream, so concurrent readers of one table
    // would disturb each other.
    Memo &m = *m_memo;
    const uint64_t poczatek = blok * m.blok;
    if (poczatek >= m.rozmiar)
        throw DbfError("Plik " + m.sciezka + ": blok memo " + std::to_string(blok) + " rekordu " +
                       std::to_string(m_recno) + " poza końcem pliku");
    // The text's length is not known yet, so everything up to the file's end is fetched, capped at
    // kNajdluzszeMemo. The check above guarantees at least one byte.
    const uint64_t dostepne = std::min<uint64_t>(m.rozmiar - poczatek, kNajdluzszeMemo);
    std::string bufor(size_t(dostepne), '\0');
    m.plik.clear();
    m.plik.seekg(std::streamoff(poczatek));
    if (!m.plik.read(bufor.data(), std::streamsize(bufor.size())))
        throw DbfError("Plik " + m.sciezka + ": błąd odczytu bloku memo " + std::to_string(blok));
    if (bufor.size() >= 8 && static_cast<unsigned char>(bufor[0]) == 0xFF &&
        static_cast<unsigned char>(bufor[1]) == 0xFF && bufor[2] == 0x08 && bufor[3] == 0x00) {
        // dBase IV: the block starts with a marker and the length, the marker included.
        const uint32_t dl = le32(reinterpret_cast<const unsigned char *>(bufor.data()) + 4);
        // A length under 8 could not cover the marker and length themselves, which are cut off
        // below.
        if (dl < 8 || dl > bufor.size())
            throw DbfError("Plik " + m.sciezka + ": blok memo " + std::to_string(blok) +
                           " podaje długość poza końcem pliku");
        // Shortened first, because dl counts from the block's start: a length of 20 leaves 12
        // bytes of text.
        bufor.resize(dl);
        bufor.erase(0, 8);
        return bufor;
    }
    // dBase III: the text runs to its end mark (or to the end of the file).
    const size_t koniec = bufor.find('\x1A');
    if (koniec != std::string::npos)
        bufor.resize(koniec);
    return bufor;
}

std::string TabelaDbf::tekst(int i) const
{
    const std::string_view s = surowe(i);
    // The end of the table is handled here, before memo; surowe has already vetted the index.
    if (m_pola[size_t(i)].typ == 'M')
        return m_recno == 0 ? std::string() : memo(s);
    return dekoduj(s);
}

// A blank field, or one filled with asterisks, gives 0; "-12.50" gives -12.
int64_t TabelaDbf::liczba(int i) const
{
    std::string_view s = przytnij(surowe(i));
    bool minus = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        minus = s.front() == '-';
        s.remove_prefix(1);
    }
    int64_t w = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            break; // the fraction of a number read as a whole one is dropped
        // Tested before multiplying, so w * 10 + 9 still fits. The price is that the eight largest
        // int64_t values are refused too.
        if (w > (INT64_MAX - 9) / 10)
            blad("liczba poza zakresem w polu " + m_pola[size_t(i)].nazwa + " rekordu " + std::to_string(m_recno));
        w = w * 10 + (c - '0');
    }
    return minus ? -w : w;
}

// Works in integers throughout, so no binary rounding creeps in. "-12.5" gives calosc 12 and
// ulamek 5, padded to 5000, and a raw value of -(12 * kScale + 5000).
Money TabelaDbf::kwota(int i) const
{
    std::string_view s = przytnij(surowe(i));
    // dBase fills a numeric field with asterisks when the number does not fit; a field of nothing
    // else yields a default Money.
    while (!s.empty() && s.front() == '*')
        s.remove_prefix(1);
    if (s.empty())
        return Money();
    bool minus = false;
    if (s.front() == '-' || s.front() == '+') {
        minus = s.front() == '-';
        s.remove_prefix(1);
    }
    int64_t calosc = 0;
    int64_t ulamek = 0;
    int miejsca = 0;
    bool poPrzecinku = false;
    for (char c : s) {
        // Either sign may separate the fraction; a second one ends the number.
        if (c == '.' || c == ',') {
            if (poPrzecinku)
                break;
            poPrzecinku = true;
            continue;
        }
        if (c < '0' || c > '9')
            break;
        if (!poPrzecinku) {
            // Keeps calosc, after the next digit, within INT64_MAX / kScale, so the multiplication
            // at the end cannot overflow.
            if (calosc > (INT64_MAX / Money::kScale - 9) / 10)
                blad("kwota poza zakresem w polu " + m_pola[size_t(i)].nazwa + " rekordu " + std::to_string(m_recno));
            calosc = calosc * 10 + (c - '0');
        } else if (miejsca < 4) {
            // Further decimals are dropped, not rounded: .23456 gives 2345.
            ulamek = ulamek * 10 + (c - '0');
            ++miejsca;
        }
    }
    // Pads to ten-thousandths; without it .5 would count as 5 instead of 5000.
    while (miejsca < 4) {
        ulamek *= 10;
        ++miejsca;
    }
    const int64_t raw = calosc * Money::kScale + ulamek;
    return Money::fromRaw(minus ? -raw : raw);
}

// Expects eight digits, year first: "20240229" gives 2024, 2, 29. Anything that is no real date
// yields the empty DataDbf instead of a throw, and so does the end of the table, where the view is
// empty.
DataDbf TabelaDbf::data(int i) const
{
    const std::string_view s = surowe(i);
    if (s.size() < 8)
        return {};
    int cz[3] = {0, 0, 0};
    const int dl[3] = {4, 2, 2};
    size_t p = 0;
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < dl[k]; ++j, ++p) {
            const char c = s[p];
            if (c < '0' || c > '9')
                return {};
            cz[k] = cz[k] * 10 + (c - '0');
        }
    static constexpr int dni[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month's range is tested before it indexes dni. February is allowed 29 days here and the
    // leap year is settled next: 2000 is one, 1900 is not.
    if (cz[0] < 1 || cz[1] < 1 || cz[1] > 12 || cz[2] < 1 || cz[2] > dni[cz[1] - 1])
        return {};
    const bool przestepny = (cz[0] % 4 == 0 && cz[0] % 100 != 0) || cz[0] % 400 == 0;
    if (cz[1] == 2 && cz[2] == 29 && !przestepny)
        return {};
    return {cz[0], cz[1], cz[2]};
}

bool TabelaDbf::logiczna(int i) const
{
    const std::string_view s = surowe(i);
    // Other characters, a blank or "?" among them, read as false.
    return !s.empty() && std::string_view("TtYy").find(s.front()) != std::string_view::npos;
}

// Each call by name folds the name and searches the index again; a loop over records can call
// indeks once and use the number.
std::string TabelaDbf::tekst(std::string_view pole) const { return tekst(indeks(pole)); }
int64_t TabelaDbf::liczba(std::string_view pole) const { return liczba(indeks(pole)); }
Money TabelaDbf::kwota(std::string_view pole) const { return kwota(indeks(pole)); }
DataDbf TabelaDbf::data(std::string_view pole) const { return data(indeks(pole)); }
bool TabelaDbf::logiczna(std::string_view pole) const { return logiczna(indeks(pole)); }

std::string znajdzPlik(const std::string &folder, std::string_view nazwa)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path dokladna = fs::path(folder) / std::string(nazwa);
    // Tried first, so an exact match wins over names differing just in case, and the folder need
    // not be listed.
    if (fs::is_regular_file(dokladna, ec))
        return dokladna.string();
    const std::string szukana = wielkie(nazwa);
    fs::directory_iterator it(folder, ec);
    // A folder that cannot be opened counts as holding no such file.
    if (ec)
        return {};
    for (const fs::directory_entry &e : it) {
        // Names are compared first, so the file type is asked for matches alone; a directory of
        // that name is passed over.
        if (wielkie(e.path().filename().string()) == szukana && e.is_regular_file(ec))
            return e.path().string();
    }
    return {};
}

} // namespace vimo::dbf
