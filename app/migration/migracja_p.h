#pragma once

#include "migracja.h"

#include <tabela_dbf.h>

#include <vimo/db/db.h>

#include <QSet>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vimo::migracja::migracja_p {

// One row's columns in a fixed order, the same for every row of a step.
using Wiersz = std::vector<std::pair<std::string, db::Value>>;

// Writes the rows of one step through an update and an insert prepared once
// (on the first row): the values are bound, never part of the text. The
// server time of the step, a literal read from the server, is made a
// timestamp once and bound too: as a literal in the statement the engine
// would read the text again for every row.
class Zapis
{
public:
    // `audyt`: the table has skasowany, kto and kiedy.
    Zapis(db::Transaction &t, std::string tabela, QString kiedy, bool audyt = true);
    void aktualizuj(int id, const Wiersz &w);
    // `id` 0 or below lets the table's trigger take the generator's value.
    void wstaw(int id, int lp_migr, const Wiersz &w);

private:
    // A text for a column of the WIN1250 set (the database's default), whose
    // characters that set lacks (a box-drawing line, "½") are written as the
    // nearest it holds, each told; the value itself otherwise.
    db::Value wKolumnie(size_t i, const db::Value &v, const char *ktory, int nr);
    void poznajKolumny(const Wiersz &w);
    std::vector<bool> m_1250;
    std::vector<std::string> m_nazwy;
    std::vector<int> m_dlugosci; // of the WIN1250 columns, in characters
    db::Transaction &m_t;
    std::string m_tabela;
    db::Value m_kiedy;
    bool m_audyt;
    std::optional<db::Statement> m_update;
    std::optional<db::Statement> m_insert;
};

// The texts cut to their columns, told in the log: a collector of the
// lines for the thread it is made on, while it lives (the steps' values are
// made on the reading thread too). Without one nothing is told.
class Uciecia
{
public:
    Uciecia();
    ~Uciecia();
    Uciecia(const Uciecia &) = delete;
    Uciecia &operator=(const Uciecia &) = delete;
    // The lines told since the last call.
    std::vector<QString> wez();
    // The text of `pole` of the table's record, `znakow` characters without
    // its trailing blanks, cut to the column's `n`.
    static void zglos(const dbf::TabelaDbf &t, const QString &pole, qsizetype znakow, int n);
    // A line of the log told once under its key.
    static void zglosLinie(const QString &klucz, const QString &linia);

private:
    Uciecia *m_poprzednie;
    std::vector<QString> m_linie;
    QSet<QString> m_byly;
};

// The table's file name as the log names it ("QX0_2024.DBF").
QString nazwaTabeli(const dbf::TabelaDbf &t);

// A date field of the current record as the old program left it: a day;
// none (blank or zeros); or a text that makes no day, or a day of 1900 or
// before, which the old program wrote for none and no entry can have.
enum class StanDaty { Dzien, Brak, Zla };
StanDaty stanDaty(const dbf::TabelaDbf &t, int pole);
// The table, the record, the field and its text, for the log.
QString opisDaty(const dbf::TabelaDbf &t, int pole);

// `s` (a text of `pole` of the table's record) cut to `n` characters, the
// cut told.
QString utnij(const dbf::TabelaDbf &t, const char *pole, const QString &s, int n);

// Values as the steps write them.
db::Value tekst(const dbf::TabelaDbf &t, int pole, int n);      // cut to n characters, then trimmed
db::Value tekstCiety(const dbf::TabelaDbf &t, int pole, int n); // cut only
db::Value tekst(const QString &s);
db::Value data(TDate d);                                        // empty: NULL
db::Value data(const dbf::DataDbf &d);
db::Value kwota(Money m);                                       // rounded to two places
db::Value flaga(bool b);
TDate naDate(const dbf::DataDbf &d);
QString qtekst(const dbf::TabelaDbf &t, std::string_view pole);

// The progress of a pass over a table: every record passed counts, the
// deleted ones too, so that the bar reaches the record count it was set to.
class PostepTabeli
{
public:
    PostepTabeli(WidokMigracji &w, const dbf::TabelaDbf &t) : m_w(w), m_t(t)
    {
        m_w.postepStart(int(t.liczbaRekordow()));
    }
    // At each record the pass stands on.
    void krok() { dojdz(m_t.recno()); }
    void koniec()
    {
        dojdz(m_t.liczbaRekordow());
        m_w.postepKoniec();
    }

private:
    void dojdz(uint32_t n)
    {
        for (; m_byl < n; ++m_byl)
            m_w.postepKrok();
    }
    WidokMigracji &m_w;
    const dbf::TabelaDbf &m_t;
    uint32_t m_byl = 0;
};

// The rows written before: lp_migr (and the variant) to id.
using Wyszukiwarka = std::unordered_map<int64_t, int>;
inline int64_t kluczRej(int64_t lp_migr, int war_rej) { return lp_migr * 8 + war_rej; }

} // namespace vimo::migracja::migracja_p

namespace vimo::migracja {

// The sources are UTF-8: their Polish literals become QStrings through this.
inline QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

struct Migracja::Stan
{
    db::Connection *f = nullptr;
    db::Transaction *t = nullptr;
    bool ostrzezenia = false;
    QString pozycja;
    struct Mapa
    {
        int old_nr = 0;
        int new_id = 0;
    };
    std::vector<Mapa> mapa;
    std::array<Money, 5> stawki{};
    // The register rows of the year's run (and its corrections): kluczRej to id.
    migracja_p::Wyszukiwarka rejestr;
    bool rejestrWczytany = false;
    // The year's book and register (basic and correcting variants) held no
    // live row before this run: the rows written carry the numbers that the
    // renumbering would give them.
    bool numeryGotowe = false;
};

} // namespace vimo::migracja
