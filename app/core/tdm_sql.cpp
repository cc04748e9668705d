// Tdm: the generic SQL writes and reads (insert, update, BLOBs, vat_zd).
//
// The program hands these routines SQL literals (asql). None of them goes
// into a statement's text: each is checked to be exactly one literal and
// bound as a parameter, and every table and column name must be a plain
// identifier. So no value, whoever built it, can change a statement.

#include "tdm.h"
#include "bledy_bazy.h"
#include "tdm_db_p.h"

#include "operatorzy.h"
#include "tdm_p.h"

#include <vimo/db/db.h>

#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <random>
#include <stdexcept>
#include <thread>

namespace vimo {

using tdm_p::doDb;
using tdm_p::zDb;
using tdm_p::tekst;

namespace {

constexpr int kProbyPolaczenia = 10;
constexpr TColor kPurpura = 0x800080; // RGB 128, 0, 128: messages to the person servicing the installation

QString tekst(const std::exception &e)
{
    return tekstBledu(e);
}

std::string nazwa(const QString &s)
{
    return tdm_p::trimmed(s).toStdString();
}

bool czyGlowna(const QString &baza)
{
    return baza.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0;
}

void losowaPrzerwa(int odMs, int doMs)
{
    thread_local std::minstd_rand los{std::random_device{}()};
    std::this_thread::sleep_for(std::chrono::milliseconds(odMs + static_cast<int>(los() % (doMs - odMs + 1))));
}

// Where a generic statement runs: the caller's transaction, or the
// connection (its own transaction when active, else one committed at once).
struct Cel
{
    db::Connection *polaczenie = nullptr;
    db::Transaction *transakcja = nullptr;

    int64_t execute(const std::string &sql, const db::Params &params) const
    {
        return transakcja ? transakcja->execute(sql, params) : polaczenie->execute(sql, params);
    }
    db::QueryResult query(const std::string &sql, const db::Params &params) const
    {
        return transakcja ? transakcja->query(sql, params) : polaczenie->query(sql, params);
    }
};

std::optional<Cel> celBazy(Tdm &dm, const QString &baza, refekt &wynik)
{
    db::Connection *c = czyGlowna(baza) ? dm.FBCONNm : dm.FBCONNf;
    if (!c || !c->isOpen()) {
        wynik.ok = false;
        wynik.text = czyGlowna(baza) ? QStringLiteral("Brak połączenia z bazą główną")
                                     : QStringLiteral("Brak połączenia z bazą firmy");
        return std::nullopt;
    }
    return Cel{c, nullptr};
}

refekt sukces()
{
    refekt r;
    r.ok = true;
    r.text = QStringLiteral("OK");
    return r;
}

refekt porazka(const QString &text)
{
    refekt r;
    r.ok = false;
    r.text = text;
    return r;
}

std::optional<db::Value> liczbaLiteralu(const QString &s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    const bool minus = i < n && s.at(i) == u'-';
    if (i < n && (s.at(i) == u'-' || s.at(i) == u'+'))
        ++i;
    int64_t calosc = 0;
    int cyfry = 0;
    int miejsca = 0;
    bool kropka = false;
    bool wykladnik = false;
    bool zaDuzo = false;
    for (; i < n; ++i) {
        const QChar c = s.at(i);
        if (tdm_p::isAsciiDigit(c)) {
            if (calosc > (INT64_MAX - 9) / 10)
                zaDuzo = true;
            else
                calosc = calosc * 10 + (c.unicode() - u'0');
            ++cyfry;
            if (kropka)
                ++miejsca;
        } else if (c == u'.' && !kropka) {
            kropka = true;
        } else if ((c == u'e' || c == u'E') && cyfry > 0) {
            wykladnik = true;
            break;
        } else {
            return std::nullopt;
        }
    }
    if (cyfry == 0)
        return std::nullopt;
    if (wykladnik) {
        // fts writes very small and very large numbers with an exponent.
        qsizetype j = i + 1;
        if (j < n && (s.at(j) == u'-' || s.at(j) == u'+'))
            ++j;
        if (j == n)
            return std::nullopt;
        for (; j < n; ++j) {
            if (!tdm_p::isAsciiDigit(s.at(j)))
                return std::nullopt;
        }
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok ? std::optional<db::Value>(db::Value(d)) : std::nullopt;
    }
    if (zaDuzo) {
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok ? std::optional<db::Value>(db::Value(d)) : std::nullopt;
    }
    const int64_t v = minus ? -calosc : calosc;
    if (miejsca == 0)
        return db::Value(v);
    return db::Value(db::ScaledInt{v, miejsca});
}

std::optional<db::Value> wartoscLiteralu(const QString &literal)
{
    const QString s = tdm_p::trimmed(literal);
    if (s.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return db::Value();
    if (s.startsWith(u'\'')) {
        QString t;
        for (qsizetype i = 1; i < s.size(); ++i) {
            if (s.at(i) != u'\'') {
                t += s.at(i);
            } else if (i + 1 < s.size() && s.at(i + 1) == u'\'') {
                t += u'\'';
                ++i;
            } else {
                // The closing quote must end the value: anything after it
                // would be SQL of its own.
                if (i != s.size() - 1)
                    return std::nullopt;
                return db::Value(t.toStdString());
            }
        }
        return std::nullopt;
    }
    return liczbaLiteralu(s);
}

// The value of a column that the pair list leaves out, by RDB$FIELD_TYPE.
db::Value wartoscNeutralna(int typ)
{
    switch (typ) {
    case 7:
    case 8:
    case 16:
        return db::Value(int64_t{0});
    case 4:
    case 10:
    case 27:
        return db::Value(db::ScaledInt{0, 2});
    case 14:
    case 37:
        return db::Value(std::string());
    case 35:
        return db::Value(db::Timestamp{db::Date{2000, 1, 1}, {}});
    default:
        return db::Value();
    }
}

struct Przypisanie
{
    std::string kolumna;
    db::Value wartosc;
};

// The pairs as bound values; a refusal message when a name or value is not
// what the routines accept.
std::optional<QString> przypisania(const asql &wsad, std::vector<Przypisanie> &wynik)
{
    for (const auto &[pole, wart] : wsad) {
        const std::string kolumna = nazwa(pole);
        if (!db::isPlainIdentifier(kolumna))
            return QStringLiteral("Niedozwolona nazwa pola ") + tdm_p::trimmed(pole);
        const auto v = wartoscLiteralu(wart);
        if (!v)
            return QStringLiteral("Wartość pola ") + tdm_p::upperAscii(tdm_p::trimmed(pole))
                   + QStringLiteral(" nie jest literałem SQL");
        wynik.push_back({tdm_p::upperAscii(QString::fromStdString(kolumna)).toStdString(), *v});
    }
    return std::nullopt;
}

// Typed values after the literals: a column named in both takes the typed one.
std::optional<QString> przypisania(const asql &wsad, const db::Params *wartosci, std::vector<Przypisanie> &wynik)
{
    if (const auto blad = przypisania(wsad, wynik))
        return blad;
    if (!wartosci)
        return std::nullopt;
    for (const db::Params::Item &p : wartosci->items()) {
        const QString pole = QString::fromStdString(p.name);
        const std::string kolumna = nazwa(pole);
        if (!db::isPlainIdentifier(kolumna))
            return QStringLiteral("Niedozwolona nazwa pola ") + tdm_p::trimmed(pole);
        const std::string duze = tdm_p::upperAscii(QString::fromStdString(kolumna)).toStdString();
        auto it = std::find_if(wynik.begin(), wynik.end(), [&](const Przypisanie &w) { return w.kolumna == duze; });
        if (it != wynik.end())
            it->wartosc = p.value;
        else
            wynik.push_back({duze, p.value});
    }
    return std::nullopt;
}

// The spare connection for table structures, open on the run's login to
// the main database ("M") or the firm's. On failure `wynik` says why.
db::Connection *polaczenieZapasowe(Tdm &dm, bool glowna, const QString &tabela, refekt &wynik)
{
    db::ConnectParams p = Tdm::parametry_bazy(dane_bazy, "NONE");
    if (!glowna)
        p.database = dane_bazy.bazafirmy.toStdString();
    if (dm.FB_conn_4IU && dm.FB_conn_4IU->isOpen() && dm.FB_conn_4IU->params() == p)
        return dm.FB_conn_4IU.get();
    if (!dm.FB_conn_4IU)
        dm.FB_conn_4IU = std::make_shared<db::Connection>();
    db::Connection &c = *dm.FB_conn_4IU;
    for (int proba = 1; proba <= kProbyPolaczenia; ++proba) {
        try {
            c.close();
            c.setParams(p);
            c.open();
            return &c;
        } catch (const std::exception &e) {
            try {
                c.close();
            } catch (const std::exception &) {
                // A connection that would not open has nothing left to close.
            }
            wynik = porazka(QStringLiteral("Brak dostępu do tabeli ") + tabela + QStringLiteral(" (")
                            + QString::number(proba) + QStringLiteral(" prób). [") + tekst(e) + u']');
            losowaPrzerwa(1, 50);
        }
    }
    return nullptr;
}

QString bladDopisywania(const QString &tabela, const QString &blad)
{
    return QStringLiteral("Błąd przy dopisywaniu do tabeli ") + tabela + QStringLiteral(". (") + blad + u')';
}

QString bladAktualizacji(const QString &tabela, const QString &blad)
{
    return QStringLiteral("Błąd przy aktualizacji tabeli ") + tabela + QStringLiteral(". (") + blad + u')';
}

const std::string &nazwaKolumny(const Przypisanie &p)
{
    return p.kolumna;
}

const std::string &nazwaKolumny(const db::TableColumn &k)
{
    return k.name;
}

std::optional<QString> zlaNazwaTabeli(const QString &tabela)
{
    if (db::isPlainIdentifier(nazwa(tabela)))
        return std::nullopt;
    return QStringLiteral("Niedozwolona nazwa tabeli ") + tabela;
}

template <class Kolumny>
std::string tekstWstawki(const QString &tabela, const Kolumny &wiersz)
{
    std::string sql = "INSERT INTO " + nazwa(tabela) + " (";
    std::string znaki;
    bool pierwsza = true;
    for (const auto &w : wiersz) {
        sql += (pierwsza ? "" : ", ") + nazwaKolumny(w);
        znaki += pierwsza ? "?" : ", ?";
        pierwsza = false;
    }
    return sql + ") VALUES (" + znaki + ")";
}

// The columns of every row of the table: the list's value or the neutral
// one, into the INSERT's text and its parameters. A list column that the
// table lacks is shown to the service person and refuses the whole insert.
std::optional<refekt> wierszWstawki(Tdm &dm, const std::vector<db::TableColumn> &kolumny, const QString &tabela,
                                    const asql &wsad, const db::Params *wartosci, std::string &sql,
                                    db::Params &params)
{
    std::vector<Przypisanie> dane;
    if (const auto blad = przypisania(wsad, wartosci, dane))
        return porazka(bladDopisywania(tabela, *blad));

    std::vector<Przypisanie> wiersz;
    if (kolumny.empty()) {
        // No such table: the engine's own error says so.
        wiersz = dane;
    } else {
        for (const auto &k : kolumny)
            wiersz.push_back({k.name, wartoscNeutralna(k.fieldType)});
        QStringList brakujace;
        for (const auto &d : dane) {
            auto it = std::find_if(wiersz.begin(), wiersz.end(),
                                   [&](const Przypisanie &w) { return w.kolumna == d.kolumna; });
            if (it != wiersz.end()) {
                it->wartosc = d.wartosc;
                continue;
            }
            const QString pole = QString::fromStdString(d.kolumna);
            dm.pokaz_info(nullptr, QStringLiteral("UWAGA SERVISOWA"), QStringLiteral("Brak pola ") + pole,
                          QStringLiteral("w tabeli ") + tabela, kPurpura, clBlack);
            brakujace << pole;
        }
        if (!brakujace.isEmpty()) {
            // A value the program meant to keep would be lost: better no row.
            return porazka(bladDopisywania(tabela, QStringLiteral("Brak pola ") + brakujace.join(QStringLiteral(", "))
                                                       + QStringLiteral(" w tabeli ") + tabela));
        }
    }

    sql = tekstWstawki(tabela, wiersz);
    for (const Przypisanie &w : wiersz)
        params.add(w.wartosc);
    return std::nullopt;
}

refekt wstaw(Tdm &dm, const Cel &cel, const std::vector<db::TableColumn> &kolumny, const QString &tabela,
             const asql &wsad, const db::Params *wartosci = nullptr)
{
    std::string sql;
    db::Params params;
    if (auto blad = wierszWstawki(dm, kolumny, tabela, wsad, wartosci, sql, params))
        return *blad;
    try {
        cel.execute(sql, params);
    } catch (const std::exception &e) {
        return porazka(bladDopisywania(tabela, tekst(e)));
    }
    return sukces();
}

refekt aktualizuj(const Cel &cel, int idtab, const QString &tabela, const asql &wsad,
                  const db::Params *wartosci = nullptr)
{
    if (const auto blad = zlaNazwaTabeli(tabela))
        return porazka(bladAktualizacji(tabela, *blad));
    std::vector<Przypisanie> dane;
    if (const auto blad = przypisania(wsad, wartosci, dane))
        return porazka(bladAktualizacji(tabela, *blad));
    std::string sql = "UPDATE " + nazwa(tabela) + " SET ";
    db::Params params;
    for (size_t i = 0; i < dane.size(); ++i) {
        sql += (i ? ", " : "") + dane[i].kolumna + "=?";
        params.add(dane[i].wartosc);
    }
    sql += " WHERE id=?";
    params.add(idtab);
    try {
        cel.execute(sql, params);
    } catch (const std::exception &e) {
        return porazka(bladAktualizacji(tabela, tekst(e)));
    }
    return sukces();
}

// TStrings.Text as the program assigned it: CR LF, LF and CR end a line, a
// final line break adds no empty line, and the text ends at a NUL.
QStringList linie(const QString &t)
{
    QStringList out;
    const qsizetype koniec = t.indexOf(QChar(u'\0')) < 0 ? t.size() : t.indexOf(QChar(u'\0'));
    qsizetype i = 0;
    while (i < koniec) {
        qsizetype j = i;
        while (j < koniec && t.at(j) != u'\r' && t.at(j) != u'\n')
            ++j;
        out << t.mid(i, j - i);
        if (j < koniec && t.at(j) == u'\r')
            ++j;
        if (j < koniec && t.at(j) == u'\n')
            ++j;
        i = j;
    }
    return out;
}

TDate zDbOd2000(const db::Value &v)
{
    const db::Date d = v.toDate();
    return d.year < 2000 ? TDate() : TDate(d.dayNumber());
}

} // namespace

bool Tdm::jestLiteralem(const QString &literal)
{
    return wartoscLiteralu(literal).has_value();
}

void Tdm::aadd(asql &tablica, const QString &pole, const QString &wart)
{
    tablica.emplace_back(tdm_p::trimmed(pole), tdm_p::trimmed(wart));
}

void Tdm::aadd(aostring &tablica, const QString &wart)
{
    tablica.push_back(tdm_p::trimmed(wart));
}

refekt Tdm::insert(const QString &baza, const QString &tabela, const asql &wsad)
{
    refekt wynik = sukces();
    if (const auto blad = zlaNazwaTabeli(tabela))
        return porazka(bladDopisywania(tabela, *blad));
    const auto cel = celBazy(*this, baza, wynik);
    if (!cel)
        return porazka(bladDopisywania(tabela, wynik.text));
    db::Connection *zapasowe = polaczenieZapasowe(*this, czyGlowna(baza), tabela, wynik);
    if (!zapasowe)
        return wynik;
    std::vector<db::TableColumn> kolumny;
    try {
        db::TransactionOptions odczyt;
        odczyt.readOnly = true;
        db::Transaction t(*zapasowe, odczyt);
        kolumny = db::tableColumns(t, nazwa(tabela));
        t.commit();
    } catch (const std::exception &e) {
        return porazka(QStringLiteral("Brak dostępu do struktury tabeli ") + tabela + QStringLiteral(". (") + tekst(e)
                       + u')');
    }
    return wstaw(*this, *cel, kolumny, tabela, wsad);
}

refekt Tdm::insert(db::Transaction &t, const QString &tabela, const asql &wsad)
{
    return insert(t, tabela, wsad, db::Params());
}

refekt Tdm::insert(db::Transaction &t, const QString &tabela, const asql &wsad, const db::Params &wartosci)
{
    if (const auto blad = zlaNazwaTabeli(tabela))
        return porazka(bladDopisywania(tabela, *blad));
    std::vector<db::TableColumn> kolumny;
    try {
        kolumny = db::tableColumns(t, nazwa(tabela));
    } catch (const std::exception &e) {
        return porazka(QStringLiteral("Brak dostępu do struktury tabeli ") + tabela + QStringLiteral(". (") + tekst(e)
                       + u')');
    }
    return wstaw(*this, Cel{nullptr, &t}, kolumny, tabela, wsad, &wartosci);
}

struct Tdm::PrzygotowanyInsert::Stan
{
    QString tabela;
    std::vector<db::TableColumn> kolumny;
    std::string sql;
    std::unique_ptr<db::Statement> st; // none when the table has no columns: the engine then says why
};

Tdm::PrzygotowanyInsert::PrzygotowanyInsert() = default;
Tdm::PrzygotowanyInsert::~PrzygotowanyInsert() = default;
Tdm::PrzygotowanyInsert::PrzygotowanyInsert(PrzygotowanyInsert &&) noexcept = default;
Tdm::PrzygotowanyInsert &Tdm::PrzygotowanyInsert::operator=(PrzygotowanyInsert &&) noexcept = default;

refekt Tdm::przygotuj_insert(db::Transaction &t, const QString &tabela, PrzygotowanyInsert &p)
{
    if (const auto blad = zlaNazwaTabeli(tabela))
        return porazka(bladDopisywania(tabela, *blad));
    auto s = std::make_unique<PrzygotowanyInsert::Stan>();
    s->tabela = tabela;
    try {
        s->kolumny = db::tableColumns(t, nazwa(tabela));
    } catch (const std::exception &e) {
        return porazka(QStringLiteral("Brak dostępu do struktury tabeli ") + tabela + QStringLiteral(". (") + tekst(e)
                       + u')');
    }
    if (!s->kolumny.empty()) {
        // Every row of the table names all its columns in their order: one
        // text whatever the row holds.
        s->sql = tekstWstawki(tabela, s->kolumny);
        try {
            s->st = std::make_unique<db::Statement>(t, s->sql);
        } catch (const std::exception &e) {
            return porazka(bladDopisywania(tabela, tekst(e)));
        }
    }
    p.d = std::move(s);
    return sukces();
}

refekt Tdm::insert(db::Transaction &t, PrzygotowanyInsert &p, const asql &wsad, const db::Params &wartosci)
{
    if (!p.d)
        throw std::logic_error("insert of an unprepared statement");
    const PrzygotowanyInsert::Stan &s = *p.d;
    std::string sql;
    db::Params params;
    if (auto blad = wierszWstawki(*this, s.kolumny, s.tabela, wsad, &wartosci, sql, params))
        return *blad;
    try {
        if (s.st && sql == s.sql) {
            s.st->clearBindings();
            s.st->bind(params);
            s.st->execute(t);
        } else {
            t.execute(sql, params);
        }
    } catch (const std::exception &e) {
        return porazka(bladDopisywania(s.tabela, tekst(e)));
    }
    return sukces();
}

refekt Tdm::update(int idtab, const QString &baza, const QString &tabela, const asql &wsad)
{
    refekt wynik = sukces();
    const auto cel = celBazy(*this, baza, wynik);
    if (!cel)
        return porazka(bladAktualizacji(tabela, wynik.text));
    return aktualizuj(*cel, idtab, tabela, wsad);
}

refekt Tdm::update(db::Transaction &t, int idtab, const QString &tabela, const asql &wsad)
{
    return aktualizuj(Cel{nullptr, &t}, idtab, tabela, wsad);
}

refekt Tdm::update(db::Transaction &t, int idtab, const QString &tabela, const asql &wsad,
                   const db::Params &wartosci)
{
    return aktualizuj(Cel{nullptr, &t}, idtab, tabela, wsad, &wartosci);
}

refekt Tdm::update_blob(int idtab, const QString &baza, const QString &tabela, const QString &pole,
                        const QByteArray &wsad)
{
    refekt wynik = sukces();
    const auto cel = celBazy(*this, baza, wynik);
    if (!cel)
        return porazka(bladAktualizacji(tabela, wynik.text));
    if (const auto blad = zlaNazwaTabeli(tabela))
        return porazka(bladAktualizacji(tabela, *blad));
    if (!db::isPlainIdentifier(nazwa(pole)))
        return porazka(bladAktualizacji(tabela, QStringLiteral("Niedozwolona nazwa pola ") + pole));
    // An empty content has always been stored as four zero bytes, not as an empty BLOB.
    const QByteArray tresc = wsad.isEmpty() ? QByteArray(4, '\0') : wsad;
    try {
        cel->execute("UPDATE " + nazwa(tabela) + " SET " + nazwa(pole) + "=:x_cont WHERE id=:x_id",
                     {{"x_cont", db::Bytes{tresc.toStdString()}}, {"x_id", idtab}});
    } catch (const std::exception &e) {
        return porazka(bladAktualizacji(tabela, tekst(e)));
    }
    return wynik;
}

refekt Tdm::read_blob(int idtab, const QString &baza, const QString &tabela, const QString &pole,
                      QList<QString> &tresc)
{
    refekt wynik = sukces();
    tresc.clear();
    auto bladOdczytu = [&](const QString &blad) {
        return porazka(QStringLiteral("Błąd odczytu z tabeli ") + tabela + QStringLiteral(". (") + blad + u')');
    };
    const auto cel = celBazy(*this, baza, wynik);
    if (!cel)
        return bladOdczytu(wynik.text);
    if (zlaNazwaTabeli(tabela) || !db::isPlainIdentifier(nazwa(pole)))
        return bladOdczytu(QStringLiteral("Niedozwolona nazwa tabeli lub pola"));
    try {
        const db::QueryResult r =
            cel->query("SELECT " + nazwa(pole) + " FROM " + nazwa(tabela) + " WHERE id=:x_id", {{"x_id", idtab}});
        if (!r.empty()) {
            // A text BLOB arrives as UTF-8 already; a binary one holds UTF-8 bytes.
            const std::string bajty = r.rows[0][0].toString();
            QString t = QString::fromUtf8(bajty.data(), qsizetype(bajty.size()));
            if (t.startsWith(QChar(0xFEFF)))
                t.remove(0, 1);
            tresc = linie(t);
        }
    } catch (const std::exception &e) {
        return bladOdczytu(tekst(e));
    }
    return wynik;
}

refekt Tdm::upd_vat_zd(int id_vat7, const std::vector<rvat_zd> &CDS)
{
    refekt wynik = sukces();
    auto blad = [](const QString &t) {
        return porazka(QStringLiteral("Błąd przy aktualizacji tabeli VAT-ZD. (") + t + u')');
    };
    const auto cel = celBazy(*this, QStringLiteral("F"), wynik);
    if (!cel)
        return blad(wynik.text);
    try {
        cel->execute("DELETE FROM vat_zd WHERE id_vat7=:x_id_vat7", {{"x_id_vat7", id_vat7}});
        int kolejny = 0;
        for (const rvat_zd &w : CDS) {
            // Negative ids: the table's trigger gives each row its generator id.
            cel->execute("INSERT INTO vat_zd (id, id_vat7, dluznik, nip, dokument, data, termin, kwota_netto, kwota_vat)"
                         " VALUES (:x_id, :x_id_vat7, :x_dluznik, :x_nip, :x_dokument, :x_data, :x_termin, :x_netto,"
                         " :x_vat)",
                         {{"x_id", --kolejny},
                          {"x_id_vat7", id_vat7},
                          {"x_dluznik", w.dluznik.toStdString()},
                          {"x_nip", w.nip.toStdString()},
                          {"x_dokument", w.dokument.toStdString()},
                          {"x_data", doDb(w.data)},
                          {"x_termin", doDb(w.termin)},
                          {"x_netto", w.kwota_netto},
                          {"x_vat", w.kwota_vat}});
        }
    } catch (const std::exception &e) {
        return blad(tekst(e));
    }
    return wynik;
}

void Tdm::sel_vat_zd(int id_vat7, std::vector<rvat_zd> &CDS)
{
    refekt wynik = sukces();
    const auto cel = celBazy(*this, QStringLiteral("F"), wynik);
    if (!cel) {
        qq(wynik.text);
        return;
    }
    try {
        const db::QueryResult r =
            cel->query("SELECT * FROM vat_zd WHERE id_vat7=:x_id_vat7 ORDER BY id", {{"x_id_vat7", id_vat7}});
        for (size_t i = 0; i < r.size(); ++i) {
            rvat_zd w;
            w.dluznik = QString::fromStdString(r.at(i, "dluznik").toTrimmed());
            w.nip = QString::fromStdString(r.at(i, "nip").toTrimmed());
            w.dokument = QString::fromStdString(r.at(i, "dokument").toTrimmed());
            w.kwota_netto = r.at(i, "kwota_netto").toMoney();
            w.kwota_vat = r.at(i, "kwota_vat").toMoney();
            w.data = zDbOd2000(r.at(i, "data"));
            w.termin = zDbOd2000(r.at(i, "termin"));
            CDS.push_back(std::move(w));
        }
    } catch (const std::exception &e) {
        qq(tekst(e));
    }
}

bool Tdm::sa_faktury()
{
    if (!FBCONNf || !FBCONNf->isOpen())
        return false;
    try {
        return !FBCONNf
                    ->query("SELECT FIRST 1 id FROM fv_lista WHERE EXTRACT(YEAR FROM data_fv)=:x_rok"
                            " AND EXTRACT(MONTH FROM data_fv)=:x_mc AND NOT skasowany='T'",
                            {{"x_rok", okres.rok}, {"x_mc", okres.mc}})
                    .empty();
    } catch (const db::DbError &) {
        // A firm database without the invoice table has no invoices either.
        return false;
    }
}

void Tdm::log_adm()
{
    try {
        if (!FBCONNm)
            throw db::DbError::usage("the main connection is not set");
        if (db::Transaction *t = FBCONNm->activeTransaction()) {
            Operatorzy::log_adm(*t);
            return;
        }
        db::Transaction t(*FBCONNm);
        Operatorzy::log_adm(t);
        t.commit();
    } catch (const std::exception &e) {
        error_log(QStringLiteral("Tdm.log_adm"), tekst(e));
    }
}

} // namespace vimo
