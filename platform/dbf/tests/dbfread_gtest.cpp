// The fixtures read the same in an outside reader (python3-dbfread).
#include "katalog_testowy.h"

#include <pisarz_dbf.h>
#include <tabela_dbf.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace vimo;
using namespace vimo::dbf;
using vimo::dbf::testing::PisarzDbf;

// Passed to posix_spawn, so that the interpreter runs with the environment of the test.
extern char **environ;

namespace {

// Debian's own interpreter, whose packages hold dbfread.
constexpr const char *kPython = "/usr/bin/python3";

// Every value is brought to a form that compares as text: amounts with four decimals, whole
// numbers as plain digits, dates as yyyymmdd. Blank values stay null, and the test maps those to
// what TabelaDbf returns for a blank. Strict decoding makes a byte that CP852 cannot read an error
// instead of a replaced character.
constexpr const char *kSkrypt = R"PY(
import json, sys
from dbfread import DBF
t = DBF(sys.argv[1], encoding='cp852', char_decode_errors='strict')
def wartosc(pole, v):
    if v is None:
        return None
    if pole.type in 'NF':
        return format(v, '.4f') if pole.decimal_count else str(int(v))
    if pole.type == 'D':
        return v.strftime('%Y%m%d')
    if pole.type == 'C':
        return v
    return v
wynik = {'pola': [[p.name, p.type, p.length] for p in t.fields],
         'rekordy': [], 'skasowane': len(list(t.deleted))}
for r in t:
    wynik['rekordy'].append({p.name: wartosc(p, r[p.name]) for p in t.fields})
json.dump(wynik, sys.stdout, ensure_ascii=False)
)PY";

// Runs the script on `dbf` and parses what it printed.
nlohmann::json czytajDbfread(const KatalogTestowy &k, const std::string &dbf)
{
    const std::string skrypt = k.plik("czytaj.py");
    const std::string wyjscie = k.plik("wynik.json");
    // The stream is a temporary, so the script is flushed and closed before the interpreter
    // starts.
    std::ofstream(skrypt) << kSkrypt;
    posix_spawn_file_actions_t akcje;
    posix_spawn_file_actions_init(&akcje);
    // Descriptor 1 of the child goes to a file, so there is no pipe to drain while waiting for it.
    posix_spawn_file_actions_addopen(&akcje, 1, wyjscie.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // argv takes pointers to writable characters, hence the copies; they must outlive the spawn
    // call.
    std::string a0 = kPython;
    std::string a1 = skrypt;
    std::string a2 = dbf;
    char *argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, kPython, &akcje, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&akcje);
    // posix_spawn returns the error number itself and does not report through errno.
    if (rc != 0)
        throw std::runtime_error("cannot start " + std::string(kPython));
    int status = 0;
    waitpid(pid, &status, 0);
    // Also catches a child ended by a signal, which has no exit status to read.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("dbfread failed on " + dbf + " (is python3-dbfread installed?)");
    std::ifstream in(wyjscie);
    return nlohmann::json::parse(in);
}

// dbfread drops the padding of character fields while tekst() keeps the full width, so our side is
// trimmed before the two are compared.
std::string rtrim(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

} // namespace

TEST(Dbfread, FixturesReadTheSameInAnOutsideReader)
{
    KatalogTestowy k;
    std::string dlugi;
    // Six of the 300 steps add "ż", which makes 306 bytes. The cut to 300 leaves 294 characters,
    // so in CP852 the field ends with six blanks of padding.
    for (int i = 0; i < 300; ++i)
        dlugi += i % 50 == 0 ? "ż" : std::string(1, char('A' + i % 26));
    dlugi.resize(300); // bytes: the ż are two each in UTF-8, one in CP852
    PisarzDbf p({{"NAZWA", 'C', 30},
                 {"OPIS", 'C', 300},
                 {"LP", 'N', 6},
                 {"KWOTA", 'N', 14, 2},
                 {"STAWKA", 'F', 10, 4},
                 {"DATA", 'D', 8},
                 {"AKTYWNY", 'L', 1},
                 {"UWAGI", 'M', 10}});
    p.jezyk(0x64);
    p.dodaj({{"NAZWA", "Zakład Łódź-Śródmieście"}, {"OPIS", "krótki"}, {"LP", "1"}, {"KWOTA", "1234.56"},
             {"STAWKA", "0.0850"}, {"DATA", "20150312"}, {"AKTYWNY", "T"}, {"UWAGI", "Notatka źdźbło"}});
    // Deleted, so neither reader may list it; the script only counts it.
    p.dodaj({{"NAZWA", "Skasowany"}, {"LP", "2"}}, true);
    // The memo has 607 bytes and so takes two blocks, which makes both readers go past a block's
    // end.
    p.dodaj({{"NAZWA", "ĄĆĘŁŃÓŚŹŻ ąćęłńóśźż"}, {"OPIS", dlugi}, {"LP", "-3"}, {"KWOTA", "-0.05"},
             {"STAWKA", "12.5000"}, {"DATA", "19991231"}, {"AKTYWNY", "F"},
             {"UWAGI", std::string(600, 'm') + " koniec"}});
    // The date and the memo are left out and the logical value is unknown, which covers the null
    // branches for those types below.
    p.dodaj({{"NAZWA", ""}, {"LP", "4"}, {"KWOTA", "0.00"}, {"STAWKA", "0.0000"}, {"AKTYWNY", "?"}});
    const std::string plik = k.plik("KPR_TEST.DBF");
    p.zapisz(plik);

    const nlohmann::json oni = czytajDbfread(k, plik);
    TabelaDbf t;
    t.otworz(plik);

    ASSERT_EQ(oni["pola"].size(), t.pola().size());
    for (size_t i = 0; i < t.pola().size(); ++i) {
        EXPECT_EQ(oni["pola"][i][0].get<std::string>(), t.pola()[i].nazwa);
        EXPECT_EQ(oni["pola"][i][1].get<std::string>(), std::string(1, t.pola()[i].typ));
        EXPECT_EQ(oni["pola"][i][2].get<int>(), t.pola()[i].dlugosc);
    }

    size_t nr = 0;
    for (bool jest = t.pierwszy(); jest; jest = t.nastepny(), ++nr) {
        // Stops before the index leaves the array, since reading a constant JSON array out of
        // range is undefined.
        ASSERT_LT(nr, oni["rekordy"].size());
        const nlohmann::json &r = oni["rekordy"][nr];
        for (const PoleDbf &pole : t.pola()) {
            const nlohmann::json &v = r[pole.nazwa];
            const std::string kontekst = "record " + std::to_string(t.recno()) + " field " + pole.nazwa;
            switch (pole.typ) {
            case 'C':
                EXPECT_EQ(v.get<std::string>(), rtrim(t.tekst(pole.nazwa))) << kontekst;
                break;
            case 'M':
                EXPECT_EQ(v.is_null() ? std::string() : v.get<std::string>(), t.tekst(pole.nazwa)) << kontekst;
                break;
            case 'N':
            case 'F':
                // Both sides use four places whatever the field declares: 1234.56 is compared as
                // "1234.5600".
                if (pole.dziesietne > 0)
                    EXPECT_EQ(v.is_null() ? std::string("0.0000") : v.get<std::string>(),
                              t.kwota(pole.nazwa).toString(4)) << kontekst;
                else
                    EXPECT_EQ(v.is_null() ? std::string("0") : v.get<std::string>(),
                              std::to_string(t.liczba(pole.nazwa))) << kontekst;
                break;
            case 'D': {
                const DataDbf d = t.data(pole.nazwa);
                char b[16];
                std::snprintf(b, sizeof b, "%04d%02d%02d", d.rok, d.mc, d.dzien);
                EXPECT_EQ(v.is_null() ? std::string() : v.get<std::string>(), d.pusta() ? std::string() : b)
                    << kontekst;
                break;
            }
            case 'L':
                EXPECT_EQ(v.is_null() ? false : v.get<bool>(), t.logiczna(pole.nazwa)) << kontekst;
                break;
            }
        }
    }
    // The loop follows our reader, so records only the other one sees show up here.
    EXPECT_EQ(nr, oni["rekordy"].size());
    EXPECT_EQ(oni["skasowane"].get<int>(), 1);
    // Four were added and one is deleted; the fixed number catches both readers missing the same
    // record.
    EXPECT_EQ(nr, 3u);
}
