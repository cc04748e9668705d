/*
 * Builds .dbf tables, and .dbt files for memo fields, out of text values. Each added record is
 * encoded at once into a fixed-width row and kept, while memo texts go into one shared buffer and
 * the row holds only their block number. Writing the file puts a header before the rows and an end
 * mark after them, and leaves the writer unchanged, so one table can be written several times with
 * different damage. The code page must be set before records are added, because encoding happens
 * then; the language byte is read only when writing.
 */
#include "pisarz_dbf.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace vimo::dbf::testing {

namespace {

std::string wielkie(std::string s)
{
    // The cast keeps bytes from 0x80 up from turning negative, for which toupper is undefined.
    for (char &c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

void le16(std::string &s, size_t p, uint32_t v)
{
    s[p] = char(v & 0xFF);
    s[p + 1] = char(v >> 8 & 0xFF);
}

void le32(std::string &s, size_t p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[p + size_t(i)] = char(v >> (8 * i) & 0xFF);
}

} // namespace

PisarzDbf::PisarzDbf(std::vector<PoleZapisu> pola) : m_pola(std::move(pola)) {}

std::string PisarzDbf::rekord(const std::map<std::string, std::string> &wartosci, bool surowe, bool skasowany,
                              std::string &memo)
{
    // Of two keys that differ only in letter case, the later in map order wins.
    std::map<std::string, std::string> w;
    for (const auto &[k, v] : wartosci)
        w[wielkie(k)] = v;
    // The deletion flag is the row's first byte; zapisz() counts it in the record length.
    std::string r(1, skasowany ? '*' : ' ');
    for (const PoleZapisu &p : m_pola) {
        const auto it = w.find(wielkie(p.nazwa));
        std::string v = it == w.end() ? std::string() : it->second;
        const size_t dl = size_t(p.dlugosc);
        switch (p.typ) {
        case 'C': {
            std::string b = surowe ? v : utf8ToCodePage(v, m_strona);
            // Cut after the conversion, so the width counts code page bytes: "ż" takes one here,
            // not two.
            b.resize(std::min(b.size(), dl));
            b.append(dl - b.size(), ' ');
            r += b;
            break;
        }
        case 'N':
        case 'F':
            // A number that does not fit is refused, where a text is cut: a cut number would be
            // another number.
            if (v.size() > dl)
                throw std::invalid_argument("value too long for " + p.nazwa);
            r += std::string(dl - v.size(), ' ') + v;
            break;
        case 'M': {
            std::string ref;
            if (!v.empty()) {
                // Block 0 is the header zapisz() puts in front, so the first text gets block 1.
                // The buffer is a whole number of blocks here, thanks to the padding below.
                const size_t blok = 1 + memo.size() / 512;
                memo += utf8ToCodePage(v, m_strona);
                memo += "\x1A\x1A";
                // Rounds up to full blocks: 703 bytes become 1024.
                memo.resize((memo.size() + 511) / 512 * 512, '\0');
                ref = std::to_string(blok);
            }
            r += std::string(dl - ref.size(), ' ') + ref;
            break;
        }
        default: // D, L
            v.resize(dl, ' ');
            r += v;
            break;
        }
    }
    return r;
}

void PisarzDbf::dodaj(const std::map<std::string, std::string> &wartosci, bool skasowany)
{
    m_rekordy.push_back(rekord(wartosci, false, skasowany, m_memo));
}

void PisarzDbf::dodajSurowy(const std::map<std::string, std::string> &bajty, bool skasowany)
{
    m_rekordy.push_back(rekord(bajty, true, skasowany, m_memo));
}

void PisarzDbf::zapisz(const std::string &sciezka, std::optional<uint32_t> liczbaWNaglowku, size_t obetnij) const
{
    const bool memo = std::any_of(m_pola.begin(), m_pola.end(), [](const PoleZapisu &p) { return p.typ == 'M'; });
    const uint32_t naglowek = uint32_t(32 + 32 * m_pola.size() + 1);
    uint32_t dlugosc = 1;
    for (const PoleZapisu &p : m_pola)
        dlugosc += uint32_t(p.dlugosc);
    std::string h(naglowek, '\0');
    h[0] = char(memo ? 0x83 : 0x03);
    h[1] = char(124); // 2024
    h[2] = 1;
    h[3] = 1;
    le32(h, 4, liczbaWNaglowku.value_or(uint32_t(m_rekordy.size())));
    le16(h, 8, naglowek);
    le16(h, 10, dlugosc);
    h[29] = char(m_jezyk);
    size_t p = 32;
    for (const PoleZapisu &f : m_pola) {
        // Ten bytes at most, so the eleventh stays zero and ends the name.
        std::memcpy(h.data() + p, f.nazwa.data(), std::min<size_t>(f.nazwa.size(), 10));
        h[p + 11] = f.typ;
        if (f.typ == 'C') {
            // The decimals byte serves as the high byte of a text length: 300 is stored as 0x2C,
            // 0x01.
            h[p + 16] = char(f.dlugosc & 0xFF);
            h[p + 17] = char(f.dlugosc >> 8);
        } else {
            h[p + 16] = char(f.dlugosc);
            h[p + 17] = char(f.dziesietne);
        }
        p += 32;
    }
    h[p] = 0x0D;
    std::string plik = h;
    for (const std::string &r : m_rekordy)
        plik += r;
    plik += '\x1A';
    plik.resize(plik.size() - std::min(obetnij, plik.size()));
    std::ofstream o(sciezka, std::ios::binary | std::ios::trunc);
    o.write(plik.data(), std::streamsize(plik.size()));
    if (!o)
        throw std::runtime_error("cannot write " + sciezka);
    if (memo) {
        std::string dbt(512, '\0');
        // The number of the next free block: 2 after a single one-block text.
        le32(dbt, 0, uint32_t(1 + m_memo.size() / 512));
        dbt += m_memo;
        const std::filesystem::path d = std::filesystem::path(sciezka).replace_extension(".dbt");
        std::ofstream m(d, std::ios::binary | std::ios::trunc);
        m.write(dbt.data(), std::streamsize(dbt.size()));
    }
}

} // namespace vimo::dbf::testing
