#pragma once

#include <pisarz_dbf.h>

#include <string>

namespace vimo::migracja::testy {

// An old version's program folder with one firm folder FIRMA<nr>, its
// tables written by the test itself. Every table starts with the fields the
// migration reads and no records, except the firm list (the firm) and the
// user table (its owner); the test adds records and calls zapisz().
class StareDane
{
public:
    // Texts in `strona`, the code page of the installation.
    StareDane(const std::string &folderGlowny, int nrf, int rok, CodePage strona = CodePage::Cp852);

    std::string folderGlowny() const { return m_glowny; }
    std::string folderFirmy() const { return m_firmy; }

    // Writes every table.
    void zapisz() const;

    // One yearly-file record of the book and a purchase register row.
    static std::map<std::string, std::string> zapis(int nr_qx, int lp, const std::string &data, int rejestr,
                                                    const std::string &data2x);

    dbf::testing::PisarzDbf frm, us, rycz, user, wsp, kont, ksi, qx0, rkv, st, wypo;

private:
    std::string m_glowny;
    std::string m_firmy;
    int m_rok;
};

} // namespace vimo::migracja::testy
