#include "struktura_upgrade.h"

#include "sciezki.h"
#include "struktura_p.h"

#include <vimo/db/db.h>
#include <zapis_pliku.h>

#include <QDir>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>

using vimo::db::DbError;
using vimo::db::Transaction;
using struktura::wielkimi;

namespace {

std::string obetnij(std::string_view s)
{
    const auto poczatek = s.find_first_not_of(" \t\r\n");
    if (poczatek == std::string_view::npos)
        return {};
    const auto koniec = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(poczatek, koniec - poczatek + 1));
}

bool jestTekstem(const std::string &typ)
{
    return typ == "CHAR" || typ == "VARCHAR";
}

bool jestDziesietny(const std::string &typ)
{
    return typ == "DECIMAL" || typ == "NUMERIC";
}

bool jestCalkowity(const std::string &typ)
{
    return typ == "INTEGER" || typ == "SMALLINT" || typ == "BIGINT";
}

// The upgrade log. Opened per operation and appended to; a log that cannot
// be opened or written simply stays incomplete.
class LogAktualizacji
{
public:
    explicit LogAktualizacji(std::string plik) : m_plik(std::move(plik)) {}

    // a link planted under the log's name is never written through
    void linia(const std::string &tekst) { (void)vimo::pliki::dopiszDoLogu(m_plik, tekst + '\n'); }

    void naglowek()
    {
        const std::time_t teraz = std::time(nullptr);
        std::tm czas{};
        localtime_r(&teraz, &czas);
        char data[16] = {};
        char godzina[16] = {};
        std::strftime(data, sizeof data, "%d.%m.%Y", &czas);
        std::strftime(godzina, sizeof godzina, "%H:%M:%S", &czas);
        linia(std::string("================= Data:") + data + ", Godz:" + godzina
              + " =================");
    }

    void koniec()
    {
        linia("================= KONIEC =========================================");
        linia("");
        linia("");
    }

private:
    std::string m_plik;
};

// What the check needs of one existing column.
struct Kolumna
{
    int dlugosc = 0;     // characters; 0 for a column that is not text
    int zestawId = 0;
    int collationId = 0; // the one that applies: the column's own, else its domain's
    int precyzja = 0;
    int skala = 0;       // as the catalogue keeps it: negative
    int typPola = 0;     // RDB$FIELD_TYPE
    int pozycja = 0;     // from 0
};

// FLOAT and DOUBLE PRECISION: a value that is only near the one typed.
bool jestPrzyblizony(const Kolumna &k)
{
    return k.typPola == 10 || k.typPola == 27;
}

// The engine's name of a stored column type, for the log and the message.
std::string nazwaTypu(int typ)
{
    switch (typ) {
    case 7: return "SMALLINT";
    case 8: return "INTEGER";
    case 16: return "BIGINT";
    case 26: return "INT128";
    case 10: return "FLOAT";
    case 27: return "DOUBLE PRECISION";
    case 12: return "DATE";
    case 13: return "TIME";
    case 35: return "TIMESTAMP";
    case 14: return "CHAR";
    case 37: return "VARCHAR";
    case 261: return "BLOB";
    case 23: return "BOOLEAN";
    default: return "typ " + std::to_string(typ);
    }
}

// Whether a stored column can hold what the definition's type writes. A
// text definition is left to the widening below (the engine turns numbers
// and dates into text, or refuses); for a number, a date or a blob nothing
// the pass does converts a column of another kind, which would fail the
// first posting with the engine's message instead.
bool zgodnyTyp(int typ, const std::string &TYP)
{
    const bool tekst = typ == 14 || typ == 37;
    const bool liczba = typ == 7 || typ == 8 || typ == 16 || typ == 26 || typ == 10 || typ == 27;
    const bool data = typ == 12 || typ == 35;
    if (jestTekstem(TYP))
        return true;
    if (jestCalkowity(TYP) || jestDziesietny(TYP) || TYP == "FLOAT" || TYP == "DOUBLE PRECISION")
        return liczba;
    if (TYP == "DATE" || TYP == "TIMESTAMP")
        return data;
    if (TYP == "BLOB")
        return typ == 261 || tekst;
    return true;
}

std::map<std::string, Kolumna> czytajKolumny(Transaction &t, const std::string &tabela)
{
    const auto wynik = t.query(
        "SELECT r.RDB$FIELD_NAME, f.RDB$CHARACTER_LENGTH, f.RDB$CHARACTER_SET_ID,"
        " COALESCE(r.RDB$COLLATION_ID, f.RDB$COLLATION_ID), f.RDB$FIELD_PRECISION,"
        " f.RDB$FIELD_SCALE, f.RDB$FIELD_TYPE, r.RDB$FIELD_POSITION"
        " FROM RDB$RELATION_FIELDS r, RDB$FIELDS f"
        " WHERE (r.RDB$RELATION_NAME = ?) AND (r.RDB$FIELD_SOURCE = f.RDB$FIELD_NAME)",
        {vimo::db::Value(tabela)});
    std::map<std::string, Kolumna> kolumny;
    for (const auto &w : wynik.rows) {
        Kolumna k;
        k.dlugosc = w[1].toInt();
        k.zestawId = w[2].toInt();
        k.collationId = w[3].toInt();
        k.precyzja = w[4].toInt();
        k.skala = w[5].toInt();
        k.typPola = w[6].isNull() ? 0 : w[6].toInt();
        k.pozycja = w[7].isNull() ? 0 : w[7].toInt();
        kolumny[w[0].toTrimmed()] = k;
    }
    return kolumny;
}

// Moves a character column to another character set, converting what it
// holds. Firebird neither lets the system tables be written nor changes the
// set on ALTER COLUMN TYPE, but it does convert stored text when a column
// is moved onto a domain; the column then goes back to a type of its own
// (keeping set and collation) and the helper domain is dropped. The column
// keeps its place, its name and its indexes.
//
// The engine converts stored rows only when they are read, so a value that
// has no form in the new set would make the row unreadable after commit.
// Every value is therefore converted once beforehand: such a value fails the
// change here, before anything was altered.
void zmienZestawZnakow(Transaction &t, const std::string &tabela, const std::string &kolumna,
                       const std::string &typ, int dlugosc, const ZestawZnakow &zz)
{
    const std::string typDocelowy = typ + "(" + std::to_string(dlugosc) + ") CHARACTER SET "
                                    + zz.nazwa;
    t.query("SELECT COUNT(CAST(" + kolumna + " AS " + typDocelowy + ")) FROM " + tabela);

    const std::string domena = "VIMO_ZMIANA_ZESTAWU";
    t.execute("CREATE DOMAIN " + domena + " AS " + typDocelowy + " COLLATE " + zz.collation);
    try {
        t.execute("ALTER TABLE " + tabela + " ALTER " + kolumna + " TYPE " + domena);
        t.execute("ALTER TABLE " + tabela + " ALTER " + kolumna + " TYPE " + typDocelowy);
        t.execute("DROP DOMAIN " + domena);
    } catch (const DbError &) {
        // Later columns of the same pass need the name again; the pass
        // fails and rolls back anyway, this only keeps its log readable.
        try {
            t.execute("DROP DOMAIN " + domena);
        } catch (const DbError &) {
            // The domain is still in use by the column: nothing more to undo here.
        }
        throw;
    }

    const auto kolumny = czytajKolumny(t, tabela);
    const auto it = kolumny.find(kolumna);
    if (it == kolumny.end() || it->second.zestawId != zz.id
        || it->second.collationId != zz.collationId || it->second.dlugosc < dlugosc) {
        throw DbError::usage("Kolumna " + kolumna + " nie ma po zmianie zestawu znakow "
                             + zz.nazwa + " z porzadkiem " + zz.collation);
    }
}

// A decimal column is only resized when every value it may hold still fits:
// Firebird itself accepts a smaller scale and silently cuts the stored
// digits.
bool rozmiarMiesciWartosci(int precyzjaTeraz, int skalaTeraz, int precyzja, int skala)
{
    return skala >= skalaTeraz && (precyzja - skala) >= (precyzjaTeraz - skalaTeraz);
}

} // namespace

std::string TForm_bazy_ok::domyslnyPlikLogu()
{
    // Written before anything else may have made the folder.
    vimo::utworzKatalogProgramu();
    return vimo::plikWKataloguProgramu(QStringLiteral("vimo_update.log")).toStdString();
}

TForm_bazy_ok::TForm_bazy_ok(Transaction &transakcja, std::string plikLogu)
    : m_t(transakcja), m_plikLogu(std::move(plikLogu))
{
}

int8_t TForm_bazy_ok::dodaj_tabele(const std::string &baza, const std::string &ident)
{
    const std::string T = wielkimi(obetnij(baza));
    const std::string ID = wielkimi(obetnij(ident));
    try {
        if (vimo::db::tableExists(m_t, T))
            return -1;
        m_t.execute("CREATE TABLE " + T + " (" + ID + " BIGINT NOT NULL);");
        m_t.execute("ALTER TABLE " + T + " ADD PRIMARY KEY (" + ID + ");");
        // A generator outlives a table dropped by hand; the table made again
        // must still get its trigger, and the key goes on from where it was.
        const std::string generator = nazwaGeneratora(T);
        if (!vimo::db::generatorExists(m_t, generator))
            m_t.execute("CREATE GENERATOR " + generator);
        m_t.execute("CREATE TRIGGER " + nazwaTriggera(T) + " FOR " + T
                    + " ACTIVE BEFORE INSERT POSITION 0 AS BEGIN IF ((NEW." + ID
                    + " IS NULL) OR (NEW." + ID + "<=0)) THEN  NEW." + ID + " = GEN_ID("
                    + generator + ", 1); END");
        return 1;
    } catch (const DbError &) {
        return -1;
    }
}

int8_t TForm_bazy_ok::sprawdz_pola(const std::string &tabela, std::span<const rectyp> defs)
{
    const std::string T = wielkimi(obetnij(tabela));
    LogAktualizacji log(m_plikLogu);
    log.naglowek();
    log.linia("[" + T + "]");

    int8_t wynik = 0;
    try {
        const auto kolumny = czytajKolumny(m_t, T);
        if (kolumny.empty())
            wynik = -2;
        for (const rectyp &def : defs) {
            if (wynik == -2)
                break;
            const std::string N = wielkimi(obetnij(def.nazwa));
            const std::string TYP = wielkimi(obetnij(def.typ));
            const ZestawZnakow *zz = def.decszer > 0 ? zestawZnakow(def.decszer) : nullptr;
            const auto it = kolumny.find(N);
            const std::optional<Kolumna> jest = it == kolumny.end()
                                                    ? std::nullopt
                                                    : std::optional<Kolumna>(it->second);

            std::string S, L;
            bool zmianaZestawu = false;
            if (jest && !zgodnyTyp(jest->typPola, TYP)) {
                // Nothing the pass may do mends it (it never drops a column
                // holding data): the pass fails and names the column.
                log.linia("(" + T + "/" + N + ") typ " + nazwaTypu(jest->typPola) + " niezgodny z " + TYP);
                niezgodne.push_back(T + "." + N + " (" + nazwaTypu(jest->typPola) + ", a powinno być " + TYP + ")");
                wynik = -1;
                continue;
            }
            if (jest && jestTekstem(TYP)) {
                if (jest->dlugosc < def.szer) {
                    S = "ALTER TABLE " + T + " ALTER COLUMN " + N + " TYPE " + TYP + "("
                        + std::to_string(def.szer) + ")";
                    L = N + " TYPE " + TYP + "(" + std::to_string(def.szer) + ")";
                }
                zmianaZestawu = zz && jest->zestawId != zz->id;
            } else if (jest && jestDziesietny(TYP) && jestPrzyblizony(*jest)) {
                // Firebird changes no FLOAT into a DECIMAL in place; the copy
                // before the pass does it (zamienPrzyblizone), and its log says
                // why it could not.
                log.linia(N + " TYPE " + TYP + " pominieto - kolumna przyblizona");
            } else if (jest && jestDziesietny(TYP)) {
                if (jest->precyzja != def.szer || jest->skala != -def.decszer) {
                    const std::string nowy = TYP + "(" + std::to_string(def.szer) + "."
                                             + std::to_string(def.decszer) + ")";
                    if (rozmiarMiesciWartosci(jest->precyzja, -jest->skala, def.szer, def.decszer)) {
                        S = "ALTER TABLE " + T + " ALTER COLUMN " + N + " TYPE " + TYP + "("
                            + std::to_string(def.szer) + "," + std::to_string(def.decszer) + ")";
                        L = N + " TYPE " + nowy;
                    } else {
                        // Stored amounts would lose digits: the column stays as it is,
                        // and the log says so.
                        log.linia(N + " TYPE " + nowy + " pominieto - kolumna (" + std::to_string(jest->precyzja)
                                  + "." + std::to_string(-jest->skala) + ") stracilaby cyfry");
                    }
                }
            } else if (!jest) {
                S = "ALTER TABLE " + T + " ADD " + N + " " + TYP;
                L = N + " ADD " + TYP;
                if (jestTekstem(TYP)) {
                    S += "(" + std::to_string(def.szer) + ")";
                    L += "(" + std::to_string(def.szer) + ")";
                    if (zz) {
                        S += std::string(" CHARACTER SET ") + zz->nazwa + " COLLATE "
                             + zz->collation;
                        L += std::string(" CHARSET ") + zz->nazwa + " COLLATE " + zz->collation;
                    }
                } else if (jestDziesietny(TYP)) {
                    const std::string rozmiar = "(" + std::to_string(def.szer) + ","
                                                + std::to_string(def.decszer) + ")";
                    S += rozmiar;
                    L += rozmiar;
                } else if (jestCalkowity(TYP) && def.decszer > 0) {
                    S += " DEFAULT " + std::to_string(def.szer);
                    L += " DEFAULT " + std::to_string(def.szer);
                } else if (TYP == "BLOB") {
                    S += " SUB_TYPE " + std::to_string(def.szer);
                    L += " SUB_TYPE " + std::to_string(def.szer);
                    if (zz) {
                        S += std::string(" CHARACTER SET ") + zz->nazwa;
                        L += std::string(" CHARSET ") + zz->nazwa;
                    }
                }
            }

            std::string bledy;
            bool poszerzona = false;
            if (!S.empty()) {
                log.linia(L);
                try {
                    m_t.execute(S);
                    poszerzona = true;
                    if (wynik >= 0)
                        wynik = 1;
                } catch (const DbError &e) {
                    bledy = "\n[[ " + obetnij(e.text()) + " ]]";
                    wynik = -1;
                }
            }
            if (zmianaZestawu) {
                log.linia(N + " CHARSET " + zz->nazwa);
                log.linia(N + " COLLATE " + zz->collation);
                // Never shorter than the column is now.
                const int dlugosc = poszerzona ? std::max(def.szer, jest->dlugosc) : jest->dlugosc;
                try {
                    zmienZestawZnakow(m_t, T, N, TYP, dlugosc, *zz);
                    if (wynik >= 0)
                        wynik = 1;
                } catch (const DbError &e) {
                    bledy += "\n[[ " + obetnij(e.text()) + " ]]";
                    wynik = -1;
                }
            }
            if (!obetnij(bledy).empty())
                log.linia("(" + T + "/" + N + ") " + bledy);
        }
    } catch (const std::exception &e) {
        log.linia("(" + T + ") \n[[ " + obetnij(e.what()) + " ]]");
        wynik = -2;
    }

    log.linia(std::string(66, '-'));
    switch (wynik) {
    case -2: log.linia("Blad fatalny :("); break;
    case -1: log.linia("Wystapily bledy :/"); break;
    case 0: log.linia("Brak zmian - ntd :|"); break;
    default: log.linia("Zmiany wykonano :)"); break;
    }
    log.koniec();
    return wynik;
}

int8_t TForm_bazy_ok::indeksy_tabeli(const std::string &tabela, std::vector<std::string> &lista)
{
    const std::string T = wielkimi(obetnij(tabela));
    try {
        const auto wynik = m_t.query(
            "SELECT i.rdb$index_name AS uname, i.rdb$unique_flag, i.rdb$relation_name AS btabl,"
            " s.rdb$field_name FROM\trdb$indices i, rdb$index_segments s"
            " WHERE i.rdb$index_name=s.rdb$index_name AND i.rdb$index_name NOT LIKE 'RDB$%'");
        for (const auto &w : wynik.rows) {
            if (obetnij(w[2].toString()) != T)
                continue;
            const std::string nazwa = obetnij(w[0].toString());
            if (std::find(lista.begin(), lista.end(), nazwa) == lista.end())
                lista.push_back(nazwa);
        }
        return 1;
    } catch (const DbError &) {
        return -1;
    }
}

int8_t TForm_bazy_ok::sprawdz_index(const std::string &tabela, std::span<const recidx> defs)
{
    const std::string T = wielkimi(obetnij(tabela));
    LogAktualizacji log(m_plikLogu);
    log.naglowek();
    log.linia("[" + T + " / " + std::to_string(defs.size()) + " INDEXY]");

    int8_t wynik = 1;
    try {
        std::vector<std::string> lista;
        indeksy_tabeli(T, lista);
        for (const std::string &nazwa : lista) {
            try {
                m_t.execute("DROP INDEX " + nazwa);
                log.linia("INDEX DROPPED: " + nazwa + " ");
            } catch (const DbError &e) {
                log.linia("Error while INDEX dropping: " + nazwa + " [" + obetnij(e.text()) + "]");
            }
        }
        for (const recidx &def : defs) {
            try {
                m_t.execute(std::string("CREATE INDEX ") + def.nazwa + " ON " + T + "(" + def.klucz
                            + ")");
                log.linia(std::string("INDEX CREATED: ") + def.nazwa + " ");
            } catch (const DbError &e) {
                log.linia(std::string("INDEX NOT CREATED: ") + def.nazwa + " !!! ["
                          + obetnij(e.text()) + "]");
            }
        }
        log.linia("OK");
    } catch (const std::exception &e) {
        log.linia("ERROR [" + obetnij(e.what()) + "]");
        wynik = -1;
    }
    log.koniec();
    return wynik;
}

namespace {

// A FLOAT or DOUBLE PRECISION column declared DECIMAL: Firebird refuses the
// type change in place, and a column added in a transaction cannot be
// written before its commit. So the values go through a column of the new
// type made first (committed), then in one transaction they are copied,
// rounded to the declared places as the program has always read them (the
// double times 10^places, a half away from zero), the old column is dropped
// and the new one takes its name and place. A copy column left by a pass
// that stopped half-way is simply filled again.
bool zamienPrzyblizone(vimo::db::Connection &polaczenie, const std::string &tabela, const rectyp &def,
                       const Kolumna &stara, const std::string &plikLogu)
{
    const std::string N = wielkimi(obetnij(def.nazwa));
    const std::string kopia = ("VIMO_DZ_" + N).substr(0, 31);
    const std::string typ = wielkimi(obetnij(def.typ)) + "(" + std::to_string(def.szer) + ","
                            + std::to_string(def.decszer) + ")";
    LogAktualizacji log(plikLogu);
    log.naglowek();
    log.linia("[" + tabela + "]");
    log.linia(N + " TYPE " + typ + " (kopia przez " + kopia + ")");
    try {
        {
            Transaction t(polaczenie, vimo::db::TransactionOptions::noWait());
            if (!czytajKolumny(t, tabela).contains(kopia)) {
                t.execute("ALTER TABLE " + tabela + " ADD " + kopia + " " + typ);
                t.commit();
            }
        }
        std::string mnoznik = "1", jednostka = "1";
        if (def.decszer > 0) {
            mnoznik = "1" + std::string(size_t(def.decszer), '0');
            jednostka = "0." + std::string(size_t(def.decszer - 1), '0') + "1";
        }
        Transaction t(polaczenie, vimo::db::TransactionOptions::noWait());
        t.execute("UPDATE " + tabela + " SET " + kopia + " = CAST(ROUND(CAST(" + N + " AS DOUBLE PRECISION) * "
                  + mnoznik + ") AS BIGINT) * " + jednostka);
        t.execute("ALTER TABLE " + tabela + " DROP " + N);
        t.execute("ALTER TABLE " + tabela + " ALTER " + kopia + " TO " + N);
        t.execute("ALTER TABLE " + tabela + " ALTER " + N + " POSITION " + std::to_string(stara.pozycja + 1));
        t.commit();
    } catch (const DbError &e) {
        log.linia("(" + tabela + "/" + N + ") \n[[ " + obetnij(e.text()) + " ]]");
        log.linia("Wystapily bledy :/");
        log.koniec();
        return false;
    }
    log.linia("Zmiany wykonano :)");
    log.koniec();
    return true;
}

// Every approximate column of an existing table that its definition
// declares DECIMAL, in a transaction or two of its own before the pass.
bool zamienPrzyblizoneKolumny(vimo::db::Connection &polaczenie, std::span<const TabelaDef> tabele,
                              const std::string &plikLogu)
{
    bool ok = true;
    for (const TabelaDef &tabela : tabele) {
        const std::string T = wielkimi(obetnij(tabela.nazwa));
        std::map<std::string, Kolumna> kolumny;
        {
            Transaction t(polaczenie, vimo::db::TransactionOptions::noWait());
            kolumny = czytajKolumny(t, T);
        }
        for (const rectyp &def : tabela.pola) {
            const auto it = kolumny.find(wielkimi(obetnij(def.nazwa)));
            if (it != kolumny.end() && jestDziesietny(wielkimi(obetnij(def.typ))) && jestPrzyblizony(it->second)
                && !zamienPrzyblizone(polaczenie, T, def, it->second, plikLogu))
                ok = false;
        }
    }
    return ok;
}

} // namespace

bool sprawdzStrukture(vimo::db::Connection &polaczenie, std::span<const TabelaDef> tabele,
                      const std::string &plikLogu, std::vector<std::string> *niezgodne)
{
    const bool zamienione = zamienPrzyblizoneKolumny(polaczenie, tabele, plikLogu);
    // No waiting: another station holding a table must not hang the start-up.
    Transaction t(polaczenie, vimo::db::TransactionOptions::noWait());
    for (const TabelaDef &tabela : tabele)
        TForm_bazy_ok(t, plikLogu).dodaj_tabele(tabela.nazwa, "ID");

    bool ok = true;
    for (const TabelaDef &tabela : tabele) {
        TForm_bazy_ok pola(t, plikLogu);
        if (pola.sprawdz_pola(tabela.nazwa, tabela.pola) < 0)
            ok = false;
        if (niezgodne)
            niezgodne->insert(niezgodne->end(), pola.niezgodne.begin(), pola.niezgodne.end());
        if (!tabela.indeksy.empty()
            && TForm_bazy_ok(t, plikLogu).sprawdz_index(tabela.nazwa, tabela.indeksy) < 0)
            ok = false;
    }
    if (ok)
        t.commit();
    else
        t.rollback();
    ok = ok && zamienione;
    if (ok) {
        // The rebuilt indexes were measured when built at the commit; a
        // primary key made on an empty table was not.
        odswiezStatystykiIndeksow(polaczenie, tabele);
    }
    return ok;
}

std::vector<std::string> odswiezStatystykiIndeksow(vimo::db::Connection &polaczenie,
                                                   std::span<const TabelaDef> tabele)
{
    std::vector<std::string> zmierzone;
    try {
        Transaction t(polaczenie, vimo::db::TransactionOptions::noWait());
        for (const TabelaDef &tabela : tabele) {
            if (tabela.indeksy.empty())
                continue;
            const std::string T = wielkimi(obetnij(tabela.nazwa));
            try {
                const auto indeksy = t.query(
                    "SELECT i.RDB$INDEX_NAME, i.RDB$STATISTICS, c.RDB$CONSTRAINT_TYPE"
                    " FROM RDB$INDICES i LEFT JOIN RDB$RELATION_CONSTRAINTS c"
                    " ON c.RDB$INDEX_NAME = i.RDB$INDEX_NAME AND c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"
                    " WHERE i.RDB$RELATION_NAME = ? AND i.RDB$INDEX_INACTIVE IS DISTINCT FROM 1",
                    {vimo::db::Value(T)});
                int64_t wtedy = -1;
                for (const auto &w : indeksy.rows) {
                    if (w[2].isNull())
                        continue;
                    const double selektywnosc = w[1].toDouble();
                    wtedy = selektywnosc > 0 ? std::llround(1.0 / selektywnosc) : 0;
                }
                if (wtedy < 0 || wtedy >= kWierszyZmierzonych)
                    continue;
                const int64_t prog = std::max(2 * wtedy, kWierszyDoPomiaru);
                const int64_t jest = t.queryValue("SELECT COUNT(*) FROM (SELECT FIRST (?) 1 AS j FROM " + T + ")",
                                                  {vimo::db::Value(prog)})
                                         .toInt64();
                if (jest < prog)
                    continue;
                for (const auto &w : indeksy.rows)
                    t.execute("SET STATISTICS INDEX " + obetnij(w[0].toString()));
                zmierzone.push_back(T);
            } catch (const DbError &) {
                // Another station holds the table: measured at a later opening.
            }
        }
        t.commit();
    } catch (const DbError &) {
        zmierzone.clear();
    }
    return zmierzone;
}
