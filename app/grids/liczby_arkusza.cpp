/*
 * Puts exact decimals into a finished workbook in place of the digits its library wrote. The
 * amounts are collected with their cell positions while the sheet is being written; once the
 * workbook is closed, wpisz opens it as a zip archive, copies the sheet's XML with the number
 * texts swapped, and replaces that entry. The search runs forward only, so the amounts must be
 * kept in the order of the cells. A separate guard holds the thread's numeric locale at "C" while
 * the library writes.
 */
#include "liczby_arkusza.h"

#include <QFile>

#include <xlsxwriter.h>
#include <zip.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vimo::grids {

namespace {

constexpr const char *kArkusz = "xl/worksheets/sheet1.xml";

// Discards the archive on each early return, which leaves the file on disk unchanged. After a
// successful zip_close the handle no longer exists, so z must then be null.
struct Archiwum
{
    zip_t *z = nullptr;
    ~Archiwum()
    {
        if (z)
            zip_discard(z);
    }
};

QString bladZip(zip_t *z)
{
    return QStringLiteral("Błąd archiwum skoroszytu: ") + QString::fromUtf8(zip_strerror(z));
}

} // namespace

std::string tekstLiczby(Money m)
{
    // Zeros go first, then a bare point: "85.1800" gives "85.18", "12.0000" gives "12." and then
    // "12".
    std::string t = m.toString(4);
    while (!t.empty() && t.back() == '0')
        t.pop_back();
    if (!t.empty() && t.back() == '.')
        t.pop_back();
    return t == "-0" ? std::string("0") : t;
}

std::string tekstLiczby(double d)
{
    char b[64];
    const auto r = std::to_chars(b, b + sizeof b, d);
    return std::string(b, r.ptr);
}

double liczbaZTekstu(const std::string &tekst)
{
    double d = 0;
    // from_chars ignores the locale; text that is no number leaves d at 0.
    std::from_chars(tekst.data(), tekst.data() + tekst.size(), d);
    return d;
}

LiczbyZKropka::LiczbyZKropka()
{
    // The other categories stay the process's (the texts are UTF-8).
    if (locale_t baza = duplocale(LC_GLOBAL_LOCALE)) {
        // On success newlocale takes baza over, so it is freed here only when the call fails.
        m_c = newlocale(LC_NUMERIC_MASK, "C", baza);
        if (!m_c)
            freelocale(baza);
    }
    if (m_c)
        m_poprzednia = uselocale(m_c);
}

LiczbyZKropka::~LiczbyZKropka()
{
    if (!m_c)
        return;
    // The thread must stop using m_c before it is freed.
    uselocale(m_poprzednia);
    freelocale(m_c);
}

void DokladneLiczby::dodaj(uint32_t wiersz, uint16_t kolumna, std::string tekst)
{
    m_liczby.push_back({wiersz, kolumna, std::move(tekst)});
}

QString DokladneLiczby::wpisz(const QString &plik) const
{
    if (m_liczby.empty())
        return {};
    int e = 0;
    Archiwum a;
    a.z = zip_open(QFile::encodeName(plik).constData(), 0, &e);
    if (!a.z) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, e);
        const QString t = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return QStringLiteral("Błąd archiwum skoroszytu: ") + t;
    }
    const zip_int64_t idx = zip_name_locate(a.z, kArkusz, 0);
    zip_stat_t st;
    if (idx < 0 || zip_stat_index(a.z, zip_uint64_t(idx), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return bladZip(a.z);
    std::string xml(size_t(st.size), '\0');
    {
        zip_file_t *f = zip_fopen_index(a.z, zip_uint64_t(idx), 0);
        if (!f)
            return bladZip(a.z);
        const zip_int64_t n = zip_fread(f, xml.data(), st.size);
        zip_fclose(f);
        if (n < 0 || zip_uint64_t(n) != st.size)
            return bladZip(a.z);
    }
    // The library writes a number cell as <c r="C3" s="2"><v>...</v></c>,
    // the cells in the order they were given.
    std::string wynik;
    wynik.reserve(xml.size());
    size_t poz = 0;
    char ref[LXW_MAX_CELL_NAME_LENGTH];
    for (const Liczba &l : m_liczby) {
        lxw_rowcol_to_cell(ref, l.wiersz, l.kolumna);
        // The closing quote keeps "A1" from matching "A10".
        const std::string szukane = std::string("<c r=\"") + ref + '"';
        const size_t c = xml.find(szukane, poz);
        const size_t koniec = c == std::string::npos ? c : xml.find("</c>", c);
        const size_t v = c == std::string::npos ? c : xml.find("<v>", c);
        const size_t vk = v == std::string::npos ? v : xml.find("</v>", v);
        // A "</v>" beyond this cell's "</c>" belongs to a later cell, so the cell is reported as
        // missing.
        if (c == std::string::npos || v == std::string::npos || vk == std::string::npos || vk > koniec)
            return QStringLiteral("Brak komórki ") + QString::fromLatin1(ref) + QStringLiteral(" w arkuszu");
        // Copies up to and including "<v>" (three characters); poz then moves to "</v>", which
        // skips the library's digits.
        wynik.append(xml, poz, v + 3 - poz);
        wynik += l.tekst;
        poz = vk;
    }
    wynik.append(xml, poz, std::string::npos);
    // libzip keeps the buffer until the archive is written
    void *bufor = std::malloc(wynik.size());
    if (!bufor)
        return QStringLiteral("Brak pamięci");
    std::memcpy(bufor, wynik.data(), wynik.size());
    // The last argument makes libzip release the buffer with free(), hence malloc above. Until
    // this call succeeds the buffer is still ours.
    zip_source_t *zrodlo = zip_source_buffer(a.z, bufor, wynik.size(), 1);
    if (!zrodlo) {
        std::free(bufor);
        return bladZip(a.z);
    }
    if (zip_file_replace(a.z, zip_uint64_t(idx), zrodlo, 0) != 0) {
        // A refused source stays ours; freeing it frees the buffer too.
        zip_source_free(zrodlo);
        return bladZip(a.z);
    }
    // The new sheet is written to disk here; when that fails the handle stays open and Archiwum
    // discards it.
    if (zip_close(a.z) != 0)
        return bladZip(a.z);
    a.z = nullptr;
    return {};
}

} // namespace vimo::grids
