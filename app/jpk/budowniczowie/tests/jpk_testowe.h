#pragma once

// What the builders' tests share: register, book and lump-sum rows inserted
// as their screens store them, the test firm, the schema check and the
// completion of a JPK_V7 register part into a whole file.

#include "rama_jpk.h"

#include <bazy_testowe.h>
#include <globalne_testowe.h>
#include <schemacheck.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vimo::jpk::testy {

using Kolumny = std::vector<std::pair<std::string, db::Value>>;

inline db::Date dzienDb(int r, int m, int d) { return db::Date{r, m, d}; }

// One row of `tabela` with the given columns, in a transaction of its own.
inline void wstaw(db::Connection &f, const std::string &tabela, const Kolumny &k)
{
    std::string sql = "INSERT INTO " + tabela + " (";
    std::string wart;
    for (size_t i = 0; i < k.size(); ++i) {
        sql += (i ? ", " : "") + k[i].first;
        wart += (i ? ", :p" : ":p") + std::to_string(i);
    }
    sql += ") VALUES (" + wart + ")";
    db::Transaction t(f);
    db::Statement st(t, sql);
    for (size_t i = 0; i < k.size(); ++i)
        st.bind("p" + std::to_string(i), k[i].second);
    st.execute(t);
    t.commit();
}

// A register row as the register browser keeps it: not deleted, basic
// register, the given letter and register date; `k` adds or overrides.
// The columns `w` with those of `k` added or overriding.
inline Kolumny polacz(Kolumny w, const Kolumny &k)
{
    for (auto &p : k) {
        bool jest = false;
        for (auto &q : w)
            if (q.first == p.first) {
                q.second = p.second;
                jest = true;
            }
        if (!jest)
            w.push_back(p);
    }
    return w;
}

inline void wstawRej(db::Connection &f, int id, const char *typ, db::Date data, Kolumny k = {})
{
    wstaw(f, "rej", polacz({{"id", id}, {"typ_rej", typ}, {"war_rej", 0}, {"skasowany", "N"}, {"data_rej", data},
                            {"lp_rej", id}},
                           k));
}

inline rdanefirmy firmaTestowa()
{
    rdanefirmy f;
    f.id = 1;
    f.rodzaj = 1;
    f.nazwa = QStringLiteral("Przykład  Spółka z o.o.  ");
    f.dane_listy.nip = QStringLiteral("526-025-02-74");
    f.regon = QStringLiteral("012100784");
    f.id_us = 271;
    f.wojewodztwo = QStringLiteral("mazowieckie");
    f.powiat = QStringLiteral("Warszawa");
    f.gmina = QStringLiteral("Warszawa");
    f.ulica = QStringLiteral("Prosta");
    f.nr_d = QStringLiteral("1");
    f.miejscowosc = QStringLiteral("Warszawa");
    f.kod_p = QStringLiteral("00-001");
    f.poczta = QStringLiteral("Warszawa");
    f.email = QStringLiteral("biuro@example.com");
    return f;
}

// Empty when the text is valid against the schema; GTEST_SKIP in the caller
// when the schema is not in the folder (see schemaPominiety).
inline std::string bladSchematu(const std::string &xml, const char *schemat)
{
    return xb::validateAgainstSchema(xml, xb::schemaDir(), schemat);
}

// What the file is waiting for when its schema is missing; empty otherwise.
inline std::string schematNiedostepny(const char *schemat)
{
    if (std::string(schemat) == "none")
        return "the published schema of this form is not in the schema folder";
    return xb::schemaUnavailable(xb::schemaDir(), schemat);
}

// The register part completed as the sending step completes it: the office
// code after the purpose of filing and the subject before `Ewidencja`.
inline std::string calyPlikV7(std::string xml)
{
    const std::string cel = "</CelZlozenia>";
    size_t p = xml.find(cel);
    if (p == std::string::npos)
        return xml;
    p = xml.find('\n', p) + 1;
    xml.insert(p, "<KodUrzedu>0271</KodUrzedu>\r\n");
    const size_t e = xml.find("<Ewidencja>");
    if (e == std::string::npos)
        return xml;
    const size_t linia = xml.rfind('\n', e) + 1;
    xml.insert(linia, "<Podmiot1 rola=\"Podatnik\"><OsobaNiefizyczna><NIP>5260250274</NIP>"
                      "<PelnaNazwa>Przykład</PelnaNazwa><Email>biuro@example.com</Email></OsobaNiefizyczna>"
                      "</Podmiot1>\r\n");
    return xml;
}

// `<n>w</n>`, as a builder writes an element.
inline std::string znacznik(const std::string &n, const std::string &w)
{
    return "<" + n + ">" + w + "</" + n + ">";
}

// A firm database with the test firm. A test whose file's schema is not in
// the schema folder is skipped at its end, saying what the file waits for.
class BazaJpk : public ::testing::Test
{
protected:
    BazaJpk() : f(baza.connect()) { vimo::testing::ustawGlobalneLogowania(baza); }

    void TearDown() override
    {
        if (!pominiete.empty())
            GTEST_SKIP() << pominiete;
    }

    // False, and the test to be skipped, when `schemat` is missing.
    bool schematJest(const char *schemat)
    {
        pominiete = schematNiedostepny(schemat);
        return pominiete.empty();
    }

    // The file as the bindings read it, with nothing added on reading.
    static std::unique_ptr<xb::XmlDocument> wczytaj(const std::string &xml)
    {
        xb::DocOptions o;
        o.nodeAutoCreate = false;
        return xb::XmlDocument::loadText(xml, o);
    }

    db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy()};
    db::Connection f;
    rdanefirmy firma = firmaTestowa();
    std::string pominiete;
};

inline Money kwota(const std::string &t)
{
    auto m = Money::parse(t);
    EXPECT_TRUE(m.has_value()) << t;
    return m.value_or(Money());
}

} // namespace vimo::jpk::testy
