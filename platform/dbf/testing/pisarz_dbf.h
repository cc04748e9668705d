#pragma once

#include <codepage.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vimo::dbf::testing {

struct PoleZapisu
{
    std::string nazwa;
    char typ = 'C';
    int dlugosc = 10; // C fields may pass 255 (Clipper)
    int dziesietne = 0;
};

// Writes dBase III tables the way the old program left them, so that tests
// build their own fixtures: text in a DOS code page, memo fields in a .dbt,
// records marked as deleted, and on request a damaged header.
class PisarzDbf
{
public:
    explicit PisarzDbf(std::vector<PoleZapisu> pola);

    // The header's language byte (0: none, 0x64: CP852).
    PisarzDbf &jezyk(unsigned char bajt) { m_jezyk = bajt; return *this; }
    // The page UTF-8 texts are written in.
    PisarzDbf &strona(CodePage strona) { m_strona = strona; return *this; }

    // One record: values as text by field name (any letter case); a missing
    // field stays blank. Numbers as "12.50", dates as "yyyymmdd", logical
    // values as "T"/"F". `surowe` texts go into C fields byte for byte.
    void dodaj(const std::map<std::string, std::string> &wartosci, bool skasowany = false);
    void dodajSurowy(const std::map<std::string, std::string> &bajty, bool skasowany = false);
    size_t ile() const { return m_rekordy.size(); }
    // No record (and no memo text) from now on.
    void wyczysc()
    {
        m_rekordy.clear();
        m_memo.clear();
    }

    // Writes the .dbf (and the .dbt beside it when a field is a memo).
    // `liczbaWNaglowku` overrides the record count the header claims;
    // `obetnij` drops that many bytes from the end of the file.
    void zapisz(const std::string &sciezka, std::optional<uint32_t> liczbaWNaglowku = std::nullopt,
                size_t obetnij = 0) const;

private:
    std::string rekord(const std::map<std::string, std::string> &wartosci, bool surowe, bool skasowany,
                       std::string &memo);

    std::vector<PoleZapisu> m_pola;
    unsigned char m_jezyk = 0;
    CodePage m_strona = CodePage::Cp852;
    std::vector<std::string> m_rekordy;
    std::string m_memo; // .dbt content after its header block
};

} // namespace vimo::dbf::testing
