/*
 * Moves data from an old DBF folder into the current database in two phases: sprawdz validates the
 * folder, reads the firm's flags and settles the code page of the texts, and migruj then runs the
 * chosen steps in one transaction, committed at the end or rolled back on an exception. With a
 * firm open, that firm's tables are moved; otherwise the list of firms is. Tables opened through
 * otworz use the page the check chose. Zapis writes the rows through prepared statements, while
 * Uciecia gathers notes on cut or replaced texts, which dopisz puts into the log ahead of its next
 * line.
 */
#include "migracja.h"

#include <zapis_pliku_qt.h>
#include "migracja_p.h"

#include <bledy_bazy.h>
#include <codepage.h>
#include <sciezki.h>
#include <tdm.h>

#include <QByteArrayView>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <unistd.h>
#include <optional>
#include <string_view>
#include <utility>
#include "migracja_p.h"

namespace vimo::migracja {

using namespace migracja_p;

namespace {

// The module an error's type comes from, as the error line names it.
QString modulBledu(const std::exception &e)
{
    // The casts look at the dynamic type, so migruj can catch std::exception by reference and
    // still tell the modules apart. What matches none of the three is named "std".
    if (dynamic_cast<const BladMigracji *>(&e))
        return QStringLiteral("migracja");
    if (dynamic_cast<const dbf::DbfError *>(&e))
        return QStringLiteral("dbf");
    if (dynamic_cast<const db::DbError *>(&e))
        return QStringLiteral("db");
    return QStringLiteral("std");
}

} // namespace

// Returns the first n characters of s, or all of them for a negative n; nullopt tells the caller
// to decode through QString instead. With przytnij the blanks at both ends go after the cut, so
// leading blanks still use up n: two blanks and "abc" with n = 3 give "a".
std::optional<std::string> utnijUtf8(std::string_view s, int n, bool przytnij)
{
    // Characters are counted as QString counts them; a text with a character
    // outside the basic plane (two QString units) or with a broken sequence
    // takes the QString way, so that the result never differs from it.
    size_t i = 0, pierwszy = std::string_view::npos, koniec = 0;
    for (int znaki = 0; i < s.size() && (n < 0 || znaki < n); ++znaki) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t dl = 1;
        char32_t kod = c;
        if (c >= 0x80) {
            if ((c & 0xE0) == 0xC0) {
                dl = 2;
                kod = c & 0x1F;
            } else if ((c & 0xF0) == 0xE0) {
                dl = 3;
                kod = c & 0x0F;
            } else {
                // Reached by a stray continuation byte (0x80 to 0xBF) and by any lead byte from
                // 0xF0 up.
                return std::nullopt;
            }
            // A sequence cut off by the end of the text is refused here, before the loop below
            // would read past it.
            if (i + dl > s.size())
                return std::nullopt;
            for (size_t k = 1; k < dl; ++k) {
                const auto d = static_cast<unsigned char>(s[i + k]);
                if ((d & 0xC0) != 0x80)
                    return std::nullopt;
                // Each continuation byte adds six bits: Ą, the bytes C4 84, starts as 4 and
                // becomes 4 * 64 + 4 = 0x104.
                kod = (kod << 6) | (d & 0x3F);
            }
            // Refuses overlong forms and surrogates, which the bit patterns alone let through: C0
            // AF would otherwise decode to 0x2F, a plain slash.
            if ((dl == 2 && kod < 0x80) || (dl == 3 && (kod < 0x800 || (kod >= 0xD800 && kod <= 0xDFFF))))
                return std::nullopt;
        }
        if (!przytnij || !QChar::isSpace(kod)) {
            if (pierwszy == std::string_view::npos)
                pierwszy = i;
            // The end moves only on a non-blank character, so trailing blanks stay outside the
            // result while blanks between words stay in.
            koniec = i + dl;
        }
        i += dl;
    }
    if (!przytnij)
        return std::string(s.substr(0, i));
    // A text of blanks alone is a valid empty result, not a reason to fall back to QString.
    if (pierwszy == std::string_view::npos)
        return std::string();
    return std::string(s.substr(pierwszy, koniec - pierwszy));
}

// ---- helpers of the steps ----

namespace migracja_p {

// The time is read once, so all rows written through this object carry the same kiedy. Without
// audyt it stays unset, and the statements leave the audit columns out.
Zapis::Zapis(db::Transaction &t, std::string tabela, QString kiedy, bool audyt)
    : m_t(t), m_tabela(std::move(tabela)), m_audyt(audyt)
{
    if (!m_audyt)
        return;
    // The text is joined into the SQL below rather than bound, so it must first pass as a literal.
    if (!Tdm::jestLiteralem(kiedy))
        throw BladMigracji(QStringLiteral("Nieprawidłowy czas serwera: ") + kiedy);
    // The engine's own reading of the literal, as it would read it in the row.
    m_kiedy = m_t.queryValue("SELECT CAST(" + kiedy.toStdString() + " AS TIMESTAMP) FROM RDB$DATABASE");
}

void Zapis::poznajKolumny(const Wiersz &w)
{
    // The size of m_1250 marks the columns as already known. One Zapis must therefore be given
    // rows with the same columns in the same order: flags, lengths and statement parameters are
    // all matched by position.
    if (m_1250.size() == w.size())
        return;
    // The character set of each column, as the database holds it: 51 is WIN1250.
    std::unordered_map<std::string, std::pair<int, int>> zestawy;
    // The system tables hold unquoted names in upper case and padded with blanks, hence the TRIM
    // and the upper-casing of both the table name and the column names.
    const db::QueryResult r = m_t.query(
        "SELECT TRIM(rf.RDB$FIELD_NAME), COALESCE(f.RDB$CHARACTER_SET_ID, 0), COALESCE(f.RDB$CHARACTER_LENGTH, 0) "
        "FROM RDB$RELATION_FIELDS rf "
        "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME = :x_t",
        db::Params{{"x_t", QString::fromStdString(m_tabela).toUpper().toStdString()}});
    for (const auto &x : r.rows)
        zestawy[QString::fromStdString(x[0].toTrimmed()).toUpper().toStdString()] = {int(x[1].toInt()), int(x[2].toInt())};
    m_1250.assign(w.size(), false);
    m_dlugosci.assign(w.size(), 0);
    m_nazwy.clear();
    for (size_t i = 0; i < w.size(); ++i) {
        m_nazwy.push_back(w[i].first);
        const auto it = zestawy.find(QString::fromStdString(w[i].first).toUpper().toStdString());
        // A column the query did not return counts as not WIN1250, and its values then pass
        // through wKolumnie unchanged.
        m_1250[i] = it != zestawy.end() && it->second.first == 51;
        if (m_1250[i])
            m_dlugosci[i] = it->second.second;
    }
}

namespace {

// The nearest of a character the WIN1250 set lacks: a line for a line, a
// cross for a corner, a fraction written out.
QString zamiennik1250(char32_t c)
{
    // The single characters must be tried before the ranges below: U+2500, the plain horizontal
    // line, also lies in the first range and would come out as "+" instead of "-".
    switch (c) {
    case U'─': case U'━': case U'═': case U'┄': case U'┅': case U'┈': case U'┉': case U'╌': case U'╍': return q("-");
    case U'│': case U'┃': case U'║': case U'┆': case U'┇': case U'┊': case U'┋': case U'╎': case U'╏': return q("|");
    case U'½': return q("1/2");
    case U'¼': return q("1/4");
    case U'¾': return q("3/4");
    case U'²': return q("2");
    case U'³': return q("3");
    default: break;
    }
    if (c >= 0x2500 && c <= 0x257F)
        return q("+");
    if (c >= 0x2580 && c <= 0x25A0)
        return q("#");
    return q("?");
}

} // namespace

// Gives the value to bind for column i. Only a text with non-ASCII characters bound for a WIN1250
// column is rebuilt; the rest is returned as it came. ktory and nr serve the note alone, naming
// the row by its id or its lp_migr.
db::Value Zapis::wKolumnie(size_t i, const db::Value &v, const char *ktory, int nr)
{
    // NULLs and numbers leave here too, since their kind is not Text.
    if (i >= m_1250.size() || !m_1250[i] || v.kind() != db::Value::Kind::Text)
        return v;
    const std::string_view b = v.textView();
    if (std::all_of(b.begin(), b.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return v;
    const QString s = QString::fromUtf8(b.data(), qsizetype(b.size()));
    QString w;
    QStringList zmiany;
    for (const char32_t c : s.toUcs4()) {
        // A zero from codePageByte is taken as "no such character in the page", which is why ASCII
        // is tested separately first.
        if (c < 0x80 || codePageByte(c, CodePage::Cp1250) != 0) {
            w += QString::fromUcs4(&c, 1);
            continue;
        }
        const QString z = zamiennik1250(c);
        w += z;
        zmiany << q("„") + QString::fromUcs4(&c, 1) + q("” zapisano jako „") + z + q("”");
    }
    // A text with nothing replaced goes back untouched, even when it is longer than the column.
    // Only a replacement can lengthen it here: 9 characters with one ½ become 11, and a column of
    // 10 then loses the last.
    if (zmiany.isEmpty())
        return v;
    // A character written out longer stays within the column.
    if (m_dlugosci[i] > 0 && w.size() > m_dlugosci[i])
        w.truncate(m_dlugosci[i]);
    const QString kolumna = QString::fromStdString(m_tabela + "." + m_nazwy[i]).toUpper();
    // A character that occurs many times in the text is named once in the note.
    zmiany.removeDuplicates();
    // The key joins column, row and original text, so binding the same value again adds no second
    // line.
    Uciecia::zglosLinie(kolumna + u'|' + QLatin1String(ktory) + QString::number(nr) + u'|' + s,
                        q("Znak spoza kolumny %1 (%2 %3): %4 – tekst „%5”")
                            .arg(kolumna, QLatin1String(ktory), QString::number(nr), zmiany.join(q(", ")), w.trimmed()));
    return db::Value(w.toStdString());
}

// The UPDATE is built from the first row and reused for the later ones. Column names go into the
// SQL as they stand, so they must come from the code, while the values are bound.
void Zapis::aktualizuj(int id, const Wiersz &w)
{
    poznajKolumny(w);
    if (!m_update) {
        std::string sql = "UPDATE " + m_tabela + " SET ";
        for (size_t i = 0; i < w.size(); ++i)
            sql += (i ? ", " : "") + w[i].first + "=:x_" + w[i].first;
        if (m_audyt)
            sql += ", skasowany='N', kto='Migr.', kiedy=:x_kiedy";
        sql += " WHERE id=:x_id";
        m_update.emplace(m_t, sql);
    }
    // The index runs on past the row's columns: kiedy, if audited, and then id take the next
    // positions, in the order the SQL text names them.
    size_t i = 0;
    for (; i < w.size(); ++i)
        m_update->bind(i, wKolumnie(i, w[i].second, "id", id));
    if (m_audyt)
        m_update->bind(i++, m_kiedy);
    m_update->bind(i, id);
    m_update->execute(m_t);
}

// Works like aktualizuj, but with id and lp_migr as the first two parameters. For a row of three
// columns these take positions 2 to 4, and kiedy, when audited, takes 5.
void Zapis::wstaw(int id, int lp_migr, const Wiersz &w)
{
    poznajKolumny(w);
    if (!m_insert) {
        std::string kolumny = "id, lp_migr";
        std::string wartosci = ":x_id, :x_lp_migr";
        for (const auto &[k, v] : w) {
            kolumny += ", " + k;
            wartosci += ", :x_" + k;
        }
        if (m_audyt) {
            kolumny += ", skasowany, kto, kiedy";
            wartosci += ", 'N', 'Migr.', :x_kiedy";
        }
        m_insert.emplace(m_t, "INSERT INTO " + m_tabela + " (" + kolumny + ") VALUES (" + wartosci + ")");
    }
    m_insert->bind(size_t(0), id);
    m_insert->bind(size_t(1), lp_migr);
    for (size_t i = 0; i < w.size(); ++i)
        m_insert->bind(i + 2, wKolumnie(i, w[i].second, "lp_migr", lp_migr));
    if (m_audyt)
        m_insert->bind(w.size() + 2, m_kiedy);
    m_insert->execute(m_t);
}

namespace {

// The innermost collector of this thread; while it is null, cuts and replacements are made without
// a note.
thread_local Uciecia *t_uciecia = nullptr;

// A text longer than its column in bytes may still fit it in characters;
// one that loses more than blanks is told.
void sprawdzUciecie(const dbf::TabelaDbf &t, int pole, const std::string &s, int n)
{
    // A text of at most n bytes cannot have more than n characters, so short texts leave at once.
    // A negative n, meaning no limit, turns into a huge size_t and leaves here too.
    if (!t_uciecia || s.size() <= size_t(n))
        return;
    // Most such texts are a field's padding, and a valid UTF-8 text is as
    // long in UTF-16 as its lead bytes count (a four-byte one twice): one
    // that fits by that count without its trailing blanks fits, and only
    // the rest is decoded to be measured.
    size_t bajty = s.size();
    while (bajty > 0 && s[bajty - 1] == ' ')
        --bajty;
    if (bajty <= size_t(n))
        return;
    if (const QByteArrayView b(s.data(), qsizetype(bajty)); b.isValidUtf8()) {
        // "Żółw" takes 7 bytes but has 4 lead bytes, so it fits n = 4. A four-byte character
        // counts once as a lead and once more for being 0xF0 or above, the two units QString gives
        // it.
        qsizetype znakow = 0;
        for (const char c : b) {
            const auto u = static_cast<unsigned char>(c);
            znakow += (u & 0xC0) != 0x80;
            znakow += u >= 0xF0;
        }
        if (znakow <= n)
            return;
    }
    // Here every blank QChar knows is dropped from the end, not just the space, so a text may
    // still turn out to fit.
    QString q = QString::fromStdString(s);
    while (!q.isEmpty() && q.back().isSpace())
        q.chop(1);
    if (q.size() > n)
        Uciecia::zglos(t, QString::fromStdString(t.pola()[size_t(pole)].nazwa), q.size(), n);
}

} // namespace

// Collectors nest: the new one takes over and its destructor brings the previous one back. They
// must therefore end in reverse order and on the thread that created them.
Uciecia::Uciecia() : m_poprzednie(t_uciecia)
{
    t_uciecia = this;
}

Uciecia::~Uciecia()
{
    t_uciecia = m_poprzednie;
}

std::vector<QString> Uciecia::wez()
{
    // Leaves the list empty but keeps m_byly, so a text already told is not told again after its
    // line has been taken.
    return std::exchange(m_linie, {});
}

void Uciecia::zglos(const dbf::TabelaDbf &t, const QString &pole, qsizetype znakow, int n)
{
    if (!t_uciecia)
        return;
    // A text that goes into two columns (the book's and the register's) is told once.
    const QString gdzie = nazwaTabeli(t) + q(", rekord ") + QString::number(t.recno()) + q(", pole ") + pole.toUpper();
    // The key leaves out n: when one field goes into columns of different widths, the first width
    // reported is the one that stays in the log.
    if (t_uciecia->m_byly.contains(gdzie))
        return;
    t_uciecia->m_byly.insert(gdzie);
    t_uciecia->m_linie.push_back(q("Tekst ucięty do kolumny: %1 – %2 znaków, zapisano %3").arg(gdzie).arg(znakow).arg(n));
}

void Uciecia::zglosLinie(const QString &klucz, const QString &linia)
{
    // Shares m_byly with zglos, so a key built for this method must not look like that one's
    // "table, record, field" text.
    if (!t_uciecia || t_uciecia->m_byly.contains(klucz))
        return;
    t_uciecia->m_byly.insert(klucz);
    t_uciecia->m_linie.push_back(linia);
}

QString nazwaTabeli(const dbf::TabelaDbf &t)
{
    return QFileInfo(QString::fromStdString(t.sciezka())).fileName().toUpper();
}

StanDaty stanDaty(const dbf::TabelaDbf &t, int pole)
{
    // The raw text is looked at first, because an empty DataDbf alone would not tell a field left
    // blank or zeroed from one with an unreadable date.
    const std::string s = t.tekst(pole);
    if (s.find_first_not_of(" 0") == std::string::npos)
        return StanDaty::Brak;
    const dbf::DataDbf d = t.data(pole);
    // The year limit counts 1900 itself as bad: a day in 1900 is Zla, one in 1901 is Dzien.
    return d.pusta() || d.rok <= 1900 ? StanDaty::Zla : StanDaty::Dzien;
}

QString opisDaty(const dbf::TabelaDbf &t, int pole)
{
    return nazwaTabeli(t) + q(", rekord ") + QString::number(t.recno()) + q(", pole ")
           + QString::fromStdString(t.pola()[size_t(pole)].nazwa).toUpper() + q(": '")
           + QString::fromStdString(t.tekst(pole)) + u'\'';
}

QString utnij(const dbf::TabelaDbf &t, const char *pole, const QString &s, int n)
{
    // For texts already in a QString. Unlike sprawdzUciecie, it counts trailing blanks too, so a
    // text whose surplus is only blanks is reported as well.
    if (s.size() > n)
        Uciecia::zglos(t, QString::fromLatin1(pole), s.size(), n);
    return s.left(n);
}

db::Value tekst(const QString &s) { return db::Value(s.toStdString()); }

// Reads a field for a column of n characters: the cut comes first and the trimming second, on both
// the fast path and the QString one, so the two agree.
db::Value tekst(const dbf::TabelaDbf &t, int pole, int n)
{
    const std::string s = t.tekst(pole);
    sprawdzUciecie(t, pole, s, n);
    if (std::optional<std::string> u = utnijUtf8(s, n, true))
        return db::Value(std::move(*u));
    return tekst(QString::fromStdString(s).left(n).trimmed());
}

// The same cut without the trimming, for a caller that needs the blanks and with them the
// positions of the characters in the field.
db::Value tekstCiety(const dbf::TabelaDbf &t, int pole, int n)
{
    const std::string s = t.tekst(pole);
    sprawdzUciecie(t, pole, s, n);
    if (std::optional<std::string> u = utnijUtf8(s, n, false))
        return db::Value(std::move(*u));
    return tekst(QString::fromStdString(s).left(n));
}

QString qtekst(const dbf::TabelaDbf &t, std::string_view pole)
{
    return QString::fromStdString(t.tekst(pole));
}

TDate naDate(const dbf::DataDbf &d)
{
    return d.pusta() ? TDate() : TDate::fromYmd(d.rok, d.mc, d.dzien);
}

db::Value data(TDate d)
{
    // A day number below 1 stands for no date and is stored as NULL. Dates from DBF fields come
    // this way too, through naDate.
    if (d.dayNumber() < 1)
        return db::Value(db::Null{});
    return db::Value(db::Date::fromDayNumber(d.dayNumber()));
}

db::Value data(const dbf::DataDbf &d) { return data(naDate(d)); }

db::Value kwota(Money m) { return db::Value(Tdm::myround(m, 2)); }

db::Value flaga(bool b) { return db::Value(b ? "T" : "N"); }

} // namespace migracja_p

// For nr 7 looks for FIRMA7 and then FIRMA07, ignoring case, and returns the name as the disk
// spells it, which matters where file names are case-sensitive. When neither is there it still
// returns the short form, so the result need not exist.
QString folderStarejFirmy(const QString &podstawa, int nr)
{
    // The path keeps the separator its base already uses.
    const QChar sep = podstawa.contains(u'\\') ? QChar(u'\\') : QChar(u'/');
    const QString krotka = QStringLiteral("FIRMA") + QString::number(nr);
    const QString dluga = QStringLiteral("FIRMA%1").arg(nr, 2, 10, QChar(u'0'));
    const QStringList folderyPodstawy = QDir(podstawa).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &szukana : {krotka, dluga})
        for (const QString &f : folderyPodstawy)
            if (f.toUpper() == szukana)
                return podstawa + sep + f;
    return podstawa + sep + krotka;
}

// ---- the run state ----

Migracja::Migracja(Tdm &dm, int rok, WidokMigracji *widok)
    : m_dm(dm), m_rok(rok), m_widok(widok ? widok : &m_bezWidoku)
{
    // Chooses between the two kinds of run: with a firm open, sprawdz and migruj work on that
    // firm's folder, otherwise on the list of firms.
    migr1firmy = dm.firma.id > 0;
}

Migracja::~Migracja()
{
    zakonczPlikLogu();
}

void Migracja::dopisz(const QString &linia)
{
    // The texts cut so far on this thread, before the line that follows them.
    if (t_uciecia)
        for (const QString &u : t_uciecia->wez())
            dopisz(u);
    // The recursive calls above go no deeper, as wez has just emptied the collector. The lines are
    // also kept in memory because the log file is written from them at the start and again at the
    // end of a run.
    m_log << linia;
    m_widok->linia(linia);
    if (m_plikLogu >= 0) {
        const QByteArray b = linia.toUtf8() + '\n';
        // A log that cannot be written is let go, as the whole one at the end is.
        if (::write(m_plikLogu, b.constData(), size_t(b.size())) != b.size())
            zakonczPlikLogu();
    }
}

QString Migracja::plikLogu() const
{
    return plikWKataloguProgramu(QStringLiteral("Migr.%1.log").arg(nrf));
}

void Migracja::zacznijPlikLogu()
{
    // The lines of the check come first, then the file is opened for appending, so during the run
    // each line reaches it as it is logged.
    QByteArray tresc;
    for (const QString &l : m_log)
        tresc += l.toUtf8() + '\n';
    // An empty result of zapiszPlik is taken as success. Otherwise m_plikLogu stays as it was and
    // the run goes on without a file to append to.
    if (pliki::zapiszPlik(plikLogu(), tresc).isEmpty())
        m_plikLogu = pliki::otworzDoDopisania(QFile::encodeName(plikLogu()).constData());
}

void Migracja::zakonczPlikLogu()
{
    if (m_plikLogu >= 0)
        ::close(m_plikLogu);
    // The reset makes a second call harmless: a failed write, the end of migruj and the destructor
    // all come here.
    m_plikLogu = -1;
}

int Migracja::kluczRoku(int rok, uint32_t recno)
{
    // The limit keeps the keys of one year out of the next one's range: record 5 of 2020 gets 2020
    // * kRekordowNaRok + 5, and recno must stay below the factor.
    if (recno >= uint32_t(kRekordowNaRok))
        throw BladMigracji(QStringLiteral("Zbyt wiele rekordów w pliku roku %1 (rekord %2)").arg(rok).arg(recno));
    return rok * kRekordowNaRok + int(recno);
}

QString Migracja::plikFirmy(const QString &nazwa) const
{
    // Callers take an empty result as "no such table", which is how optional tables are detected
    // throughout.
    return QString::fromStdString(dbf::znajdzPlik(firma.toStdString(), nazwa.toStdString()));
}

QString Migracja::plikGlowny(const QString &nazwa) const
{
    return QString::fromStdString(dbf::znajdzPlik(main_folder.toStdString(), nazwa.toStdString()));
}

void Migracja::otworz(dbf::TabelaDbf &t, const QString &plik, const QString &nazwa, const QString &folder) const
{
    if (plik.isEmpty())
        throw BladMigracji(QStringLiteral("Brak pliku tabeli w folderze ") + folder + QStringLiteral(": ")
                           + nazwa.toUpper());
    t.otworz(plik.toStdString(), dbf::Kodowanie::Cp852);
    // With no page chosen, as when the data is all ASCII, the CP852 given at opening stays in
    // force.
    if (m_kodowanie)
        t.ustawKodowanie(dbf::Kodowanie(*m_kodowanie));
}

namespace {

// The position in this list is the page's number everywhere: in wynik, in the vote counts, in the
// local arrays of CodePage and in the cast to dbf::Kodowanie. All of them must keep the same
// order.
const char *const kNazwyStron[] = {"CP852", "Mazovia", "CP1250"};

// The raw text as each page reads it, for the bookkeeper to see which is right.
QString probkaWStronach(const std::string &probka)
{
    const CodePage strony[] = {CodePage::Cp852, CodePage::Mazovia, CodePage::Cp1250};
    QStringList w;
    for (size_t k = 0; k < 3; ++k)
        w << QString::fromLatin1(kNazwyStron[k]) + q(": „") +
                 QString::fromStdString(codePageToUtf8(probka, strony[k])).left(40) + q("”");
    return w.join(q(", "));
}

} // namespace

namespace {

// The page that reads a table's bytes best, when one does alone: its
// letters (and the symbols the old data held) are read as such, and fewer
// of them as letters no Polish text has.
std::optional<size_t> stronaTabeli(const dbf::ZnakiKodowania &z)
{
    std::optional<size_t> najlepsza;
    bool remis = false;
    for (size_t k = 0; k < 3; ++k) {
        // A strictly better score clears an earlier tie: scores 5, 5, 7 choose the third page,
        // while 5, 5, 3 end as a tie.
        if (!najlepsza || z.wynik(k) > z.wynik(*najlepsza)) {
            najlepsza = k;
            remis = false;
        } else if (z.wynik(k) == z.wynik(*najlepsza)) {
            remis = true;
        }
    }
    // A tie or a best score of zero or less is no evidence, and the table then speaks for no page.
    if (remis || z.wynik(*najlepsza) <= 0)
        return std::nullopt;
    return najlepsza;
}

} // namespace

// Returns nullopt when the check may go on and the text of the refusal when it may not. The
// evidence is weighed in turn: votes of single tables, the score over all tables, the page named
// in headers, and last the user's answer.
std::optional<QString> Migracja::rozpoznajKodowanie(const QStringList &pliki)
{
    // A page found for an earlier folder must not carry over; after a refusal or with all-ASCII
    // data none is set.
    m_kodowanie.reset();
    struct Tabela
    {
        QString nazwa;
        dbf::ZnakiKodowania z;
        std::optional<dbf::Kodowanie> naglowek;
    };
    std::vector<Tabela> tabele;
    dbf::ZnakiKodowania razem;
    for (const QString &plik : pliki) {
        if (plik.isEmpty())
            continue;
        // A table that cannot be read is its step's to refuse, naming it.
        try {
            dbf::TabelaDbf t;
            t.otworz(plik.toStdString());
            tabele.push_back({QFileInfo(plik).fileName().toUpper(), t.znakiKodowania(), t.kodowanieNaglowka()});
            // The samples get their table's name before razem takes them in, because the refusal
            // at the end names the table from razem.probki.
            for (dbf::ProbkaDbf &p : tabele.back().z.probki)
                p.tabela = tabele.back().nazwa.toStdString();
        } catch (const dbf::DbfError &) {
            continue;
        }
        razem.dodaj(tabele.back().z);
    }
    // Text of ASCII alone reads alike in every page.
    if (razem.wysokie == 0)
        return std::nullopt;
    // A table whose bytes one page reads best speaks against the others.
    // Each table counts once, whatever its size: one large table in another
    // page outvotes no other.
    const auto przeciw = [](const Tabela &t, size_t k) {
        // A table with no clear best page is against none of them.
        const auto s = stronaTabeli(t.z);
        return s && *s != k;
    };
    // With two tables best in CP852 and one in CP1250 the counts are 1, 3 and 2. The lowest is 1,
    // so CP852 alone is a candidate, but since the count is not zero the CP1250 table is named in
    // a refusal.
    std::array<int, 3> przeciwne{};
    for (size_t k = 0; k < 3; ++k)
        for (const Tabela &t : tabele)
            przeciwne[k] += przeciw(t, k);
    const int najmniej = *std::min_element(przeciwne.begin(), przeciwne.end());
    std::vector<size_t> kandydaci;
    for (size_t k = 0; k < 3; ++k)
        if (przeciwne[k] == najmniej)
            kandydaci.push_back(k);
    // Of the pages no table speaks against (or the fewest do), the one that
    // reads the bytes of all the tables best.
    std::stable_sort(kandydaci.begin(), kandydaci.end(),
                     [&](size_t a, size_t b) { return razem.wynik(a) > razem.wynik(b); });
    // The candidates are sorted best first, so the front holds the top score and this list keeps
    // the pages that share it.
    std::vector<size_t> rowne;
    for (size_t k : kandydaci)
        if (razem.wynik(k) == razem.wynik(kandydaci.front()))
            rowne.push_back(k);
    if (najmniej > 0) {
        // Every page leaves some table's letters unread: the old data is
        // in more than one page. The tables the best of them leaves.
        const size_t strona = kandydaci.front();
        QStringList linie;
        for (const Tabela &t : tabele)
            if (przeciw(t, strona)) {
                // Quotes a sample recorded against this very page if there is one, otherwise the
                // table's first sample.
                const dbf::ProbkaDbf &p = !t.z.przeciw[strona].bajty.empty() ? t.z.przeciw[strona] : t.z.probki.front();
                linie << q("Tabela %1, rekord %2, pole %3: litery nie odczytują się w stronie kodowej pozostałych "
                           "tabel (%4) – próbka: %5")
                             .arg(t.nazwa)
                             .arg(p.rekord)
                             .arg(QString::fromStdString(p.pole).toUpper(), QString::fromLatin1(kNazwyStron[strona]),
                                  probkaWStronach(p.bajty));
            }
        return linie.join(u'\n');
    }
    std::optional<size_t> wybrana;
    // A single leader still needs a positive total. Failing that, a header counts only if its
    // table has non-ASCII bytes and it names one of the leading pages with a positive total.
    if (rowne.size() == 1 && razem.wynik(rowne.front()) > 0) {
        wybrana = rowne.front();
    } else {
        // The letters read alike in two pages: the one the headers name, if any.
        for (const Tabela &t : tabele)
            if (t.naglowek && t.z.wysokie > 0 && std::find(rowne.begin(), rowne.end(), size_t(*t.naglowek)) != rowne.end()
                && razem.wynik(size_t(*t.naglowek)) > 0)
                wybrana = size_t(*t.naglowek);
    }
    if (!wybrana) {
        // The bookkeeper knows which page his old program wrote: the texts
        // in each page the evidence leaves.
        QStringList strony, probki;
        for (size_t k : rowne)
            strony << QString::fromLatin1(kNazwyStron[k]);
        const CodePage kody[] = {CodePage::Cp852, CodePage::Mazovia, CodePage::Cp1250};
        for (size_t k : rowne) {
            QStringList teksty;
            for (const dbf::ProbkaDbf &p : razem.probki)
                teksty << q("„") + QString::fromStdString(codePageToUtf8(p.bajty, kody[k])).trimmed().left(60) + q("”");
            probki << QString::fromLatin1(kNazwyStron[k]) + q(": ") + teksty.join(q(", "));
        }
        const QString pytanie = q("Litery danych starej wersji nie rozstrzygają jej strony kodowej. Wybierz stronę, w "
                                  "której teksty czytają się poprawnie:\n")
                                + probki.join(u'\n');
        // The answer is an index into strony, which was filled in the order of rowne, so it can be
        // used on rowne directly. No answer or one out of range ends in the refusal below.
        const std::optional<int> odp = m_widok->wybierzStrone(pytanie, strony);
        if (!odp || *odp < 0 || *odp >= int(rowne.size()))
        {
            const dbf::ProbkaDbf &p = razem.probki.front();
            return q("Nie można rozpoznać strony kodowej danych starej wersji (tabela %1, rekord %2, pole %3 – próbka: %4)")
                .arg(QString::fromStdString(p.tabela))
                .arg(p.rekord)
                .arg(QString::fromStdString(p.pole).toUpper(), probkaWStronach(p.bajty));
        }
        wybrana = rowne[size_t(*odp)];
        m_kodowanie = int(*wybrana);
        dopisz(q("Strona kodowa danych: ") + QString::fromLatin1(kNazwyStron[*wybrana]) + q(" (wybrana przez użytkownika)"));
        return std::nullopt;
    }
    m_kodowanie = int(*wybrana);
    dopisz(q("Strona kodowa danych: ") + QString::fromLatin1(kNazwyStron[*wybrana]));
    return std::nullopt;
}

void Migracja::otworzFirmy(dbf::TabelaDbf &t, const QString &nazwa) const
{
    otworz(t, plikFirmy(nazwa), nazwa, firma);
}

void Migracja::otworzGlowny(dbf::TabelaDbf &t, const QString &nazwa) const
{
    otworz(t, plikGlowny(nazwa), nazwa, main_folder);
}

// ---- dates in texts ----

TDate Migracja::data_terminu(const QString &tekst)
{
    // The date is looked for in the ten characters after the mark: with "T=" at position 4 they
    // start at 6. A text without the mark gives an empty date.
    const int p = tekst.indexOf(QStringLiteral("T="));
    if (p < 0)
        return {};
    const QString s = Tdm::stringdaty(tekst.mid(p + 2, 10));
    if (s == QStringLiteral("1.1.1"))
        return {};
    return TDate::fromQDate(QDate::fromString(s, QStringLiteral("dd.MM.yyyy")));
}

TDate Migracja::data_zdnia(const QString &tekst)
{
    // The first two characters are skipped whatever they are. Eleven are then taken and trimmed,
    // which leaves room for one blank beside a date of ten characters.
    const QString s = Tdm::stringdaty(tekst.mid(2, 11).trimmed());
    if (s == QStringLiteral("1.1.1"))
        return {};
    return TDate::fromQDate(QDate::fromString(s, QStringLiteral("dd.MM.yyyy")));
}

TDate Migracja::data_urodzenia(const QString &nazwa_peln)
{
    const QString s = Tdm::getdateur(nazwa_peln);
    if (s.isEmpty())
        return {};
    const auto liczba = [](const QString &t) { return Tdm::stringint(t).toInt(); };
    const int pierwsza = liczba(s);
    int r = 0, m = 0, d = 0;
    // The leading number decides the layout. Between 100 and 2020 it is the year, with the month
    // at 5 and the day at 8, as in 1975-04-12; otherwise the day is at 0, the month at 3 and the
    // year at 6, as in 12.04.1975.
    if (pierwsza > 100 && pierwsza < 2020) {
        r = pierwsza;
        m = liczba(s.mid(5, 2));
        d = liczba(s.mid(8, 2));
    } else {
        d = liczba(s.mid(0, 2));
        m = liczba(s.mid(3, 2));
        r = liczba(s.mid(6, 4));
    }
    return TDate::fromYmd(r, m, d);
}

// ---- the check ----

bool Migracja::niepowodzenie(const QString &tekst)
{
    // Logs the reason and returns false, so that a check can refuse in a single return statement.
    dopisz(tekst);
    return false;
}

bool Migracja::sprawdz(const QString &folder, PropozycjaMigracji *propozycja)
{
    // Withdrawn before anything is checked: after a failed check migruj refuses to run, even if an
    // earlier check had passed.
    migracja_mozliwa = false;
    m_log.clear();
    const bool ok = migr1firmy ? sprawdzFirme(folder, propozycja) : sprawdzListe(folder);
    if (ok) {
        migracja_mozliwa = true;
        dopisz(QStringLiteral("."));
        dopisz(QStringLiteral("."));
        // the old program's folder is proposed from here next time
        if (!main_folder.isEmpty() && m_dm.FBCONNm)
            m_dm.konfiguracja_pisz(q("migracja"), q("source_m"), main_folder);
    }
    return ok;
}

bool Migracja::sprawdzListe(const QString &folder)
{
    main_folder = folder.trimmed();
    if (main_folder.isEmpty() || !QDir(main_folder).exists())
        return niepowodzenie(q("Podany folder nie istnieje"));
    if (plikGlowny(QStringLiteral("kpr_frm.dbf")).isEmpty())
        return niepowodzenie(q("Folder nie zawiera pliku z listą firm (KPR_FRM.DBF)"));
    if (const auto odmowa = rozpoznajKodowanie({plikGlowny(QStringLiteral("kpr_frm.dbf"))}))
        return niepowodzenie(*odmowa);
    dopisz(q("Lista firm gotowa do migracji"));
    return true;
}

bool Migracja::sprawdzFirme(const QString &folder, PropozycjaMigracji *propozycja)
{
    firma = folder.trimmed();
    // The last occurrence is taken, so a parent folder with FIRMA in its name does no harm. For
    // /dane/FIRMA07 p is 6, main_folder becomes /dane without the separator, and nrf is read from
    // "07" as 7.
    const int p = firma.toUpper().lastIndexOf(QStringLiteral("FIRMA"));
    if (p < 0)
        return niepowodzenie(q("Nieprawidłowa nazwa foldera (musi zawierać \"FIRMAnn\")"));
    main_folder = p > 0 ? firma.left(p - 1) : QString();
    nrf = Tdm::stringint(Tdm::stringcyfrowy(firma.mid(p + 5, 4))).toInt();
    if (!QDir(firma).exists())
        return niepowodzenie(q("Podany folder nie istnieje"));
    if (nrf <= 0)
        return niepowodzenie(q("Błąd numeru firmy"));
    if (plikGlowny(QStringLiteral("kpr_frm.dbf")).isEmpty())
        return niepowodzenie(q("Brak pliku z listą firm"));
    if (plikFirmy(QStringLiteral("qx0_%1.dbf").arg(m_rok)).isEmpty())
        return niepowodzenie(q("Podany folder nie zawiera danych dot. %1r.").arg(m_rok));
    if (plikFirmy(QStringLiteral("user.dbf")).isEmpty())
        return niepowodzenie(q("Podany folder nie zawiera danych użytkownika"));

    {
        // The page has to be settled before the tables below are read, as the firm's name is
        // decoded with it. Tables that are absent come in as empty paths and are skipped.
        QStringList tabele;
        for (const char *t : {"kpr_frm.dbf", "kpr_us.dbf", "kpr_rycz.dbf"})
            tabele << plikGlowny(QLatin1String(t));
        for (const QString &t : {QStringLiteral("user.dbf"), QStringLiteral("kpr_wsp.dbf"), QStringLiteral("kpr_kont.dbf"),
                                 QStringLiteral("kpr_ksi.dbf"), QStringLiteral("qx0_%1.dbf").arg(m_rok),
                                 QStringLiteral("kpr_rkv.dbf"), plikSrodkow(), QStringLiteral("kpr_wypo.dbf")})
            tabele << plikFirmy(t);
        if (const auto odmowa = rozpoznajKodowanie(tabele))
            return niepowodzenie(*odmowa);
    }
    {
        dbf::TabelaDbf frm;
        otworzGlowny(frm, QStringLiteral("kpr_frm.dbf"));
        // The search leaves the table on the found record, and the reads that follow depend on
        // that.
        if (!frm.znajdz("id", std::to_string(nrf), false))
            return niepowodzenie(q("Brak firmy o numerze %1 na liście firm").arg(nrf));
        nazwa_frm = qtekst(frm, "nazwa").trimmed();
        rycz = frm.liczba("rycz") > 0;
        const QString rez2 = qtekst(frm, "rez2");
        // The flags sit at fixed places in rez2, the first and the third character; the size tests
        // keep at() within a shorter text.
        mp = rez2.size() >= 1 && rez2.at(0) == u'*';
        v3 = rez2.size() >= 3 && rez2.at(2) == u'*';
    }

    if (propozycja) {
        // What the old folder holds decides: a step is proposed when its
        // table is there (an old lump-sum firm often has no partners'
        // table), whatever the new firm already holds, since a repeated
        // step updates the rows it wrote before.
        const auto jest = [&](const QString &tabela) { return !plikFirmy(tabela).isEmpty(); };
        PropozycjaMigracji &pr = *propozycja;
        pr = PropozycjaMigracji();
        // One table serves both kinds of firm. rycz decides which step it is proposed for, and the
        // other step is made unavailable.
        const bool ksiegi = jest(QStringLiteral("kpr_ksi.dbf"));
        if (rycz) {
            pr.ksiegaDostepna = false;
            pr.zaznaczone.ryczalt = ksiegi;
        } else {
            pr.ryczaltDostepny = false;
            pr.zaznaczone.ksiega = ksiegi;
        }
        pr.zaznaczone.kontrahenci = jest(QStringLiteral("kpr_kont.dbf"));
        // Needs no test, since the check above has already refused a folder without USER.DBF.
        pr.zaznaczone.firma = true;
        pr.zaznaczone.wspolnicy = jest(QStringLiteral("kpr_wsp.dbf"));
        pr.zaznaczone.st = jest(plikSrodkow());
        pr.zaznaczone.wyposazenie = jest(QStringLiteral("kpr_wypo.dbf"));
    }

    // A damaged table of the user is the check's answer, not an error of
    // the screen.
    try {
        daneUzytkownika();
    } catch (const std::exception &e) {
        return niepowodzenie(q("Nie można odczytać danych użytkownika (USER.DBF): ") + tekstBledu(e));
    }
    return true;
}

void Migracja::daneUzytkownika()
{
    dbf::TabelaDbf user;
    otworzFirmy(user, QStringLiteral("user.dbf"));
    user.pierwszy();
    // Everything is read before the log is written: a damaged table leaves
    // no half of the firm's data in it.
    const QString miasto = qtekst(user, "miasto").trimmed(), pelna = qtekst(user, "nazwa_peln").trimmed();
    nip = qtekst(user, "nip").trimmed();
    uzytkownik = qtekst(user, "uzytkownik").trimmed();
    dopisz(q("Dane firmy:"));
    dopisz(q("NIP: ") + nip);
    dopisz(q("Użytkownik: ") + uzytkownik);
    dopisz(q("Nazwa: ") + nazwa_frm);
    if (rycz)
        dopisz(q("Firma ryczałtowa"));
    dopisz(q("Miasto: ") + miasto);
    dopisz(q("Nazwa pełna: ") + pelna);
}

QString Migracja::plikSrodkow() const
{
    // The name carries the last two digits of the year, padded with a zero: 2021 gives
    // kpr_st21.dbf and 2005 gives kpr_st05.dbf.
    return QStringLiteral("kpr_st%1.dbf").arg(m_rok % 100, 2, 10, QChar(u'0'));
}

// A chosen step whose table is absent is skipped with a line in the log, not treated as an error.
// Because a true result writes that line, callers ask only after testing that the step was chosen.
bool Migracja::brakTabeli(const QString &tabela, const QString &krok)
{
    if (!plikFirmy(tabela).isEmpty())
        return false;
    dopisz(krok + q(" - pomijam (brak pliku ") + tabela.toUpper() + u')');
    return true;
}

// ---- the run ----

void Migracja::ostrzezenie(Stan &s, const QString &tekst)
{
    dopisz(q("OSTRZEŻENIE ___________________"));
    dopisz(q(" - ") + tekst);
    dopisz(q("-------------------------------"));
    // The flag does not stop the run: the data is still committed, and migruj answers Ostrzezenia
    // instead of Sukces.
    s.ostrzezenia = true;
}

WynikMigracji Migracja::migruj(const OpcjeMigracji &opcje)
{
    Stan s;
    // Declared outside the try so that it outlives a failure: the notes gathered up to then reach
    // the log with the first line of the error block.
    const Uciecia uciecia;
    WynikMigracji wynik = WynikMigracji::Sukces;
    db::Connection *c = migr1firmy ? m_dm.FBCONNf : m_dm.FBCONNm;
    try {
        if (!migracja_mozliwa)
            throw BladMigracji(q("Migracja niemożliwa: najpierw sprawdź folder"));
        if (!c)
            throw BladMigracji(q("Brak połączenia z bazą danych"));
        dopisz(q("======= ROZPOCZYNAM MIGRACJĘ ======="));
        // Only a run for one firm has a log file, as its name is built from nrf. Started after the
        // opening line, it takes in the lines of the check as well.
        if (migr1firmy)
            zacznijPlikLogu();
        // The steps write through s.t, which is available only once the transaction has been
        // started.
        c->startTransaction();
        s.f = c;
        s.t = c->activeTransaction();
        if (migr1firmy)
            migrujFirme(s, opcje);
        else
            migrujListe();
        s.t->commit();
        wynik = s.ostrzezenia ? WynikMigracji::Ostrzezenia : WynikMigracji::Sukces;
        if (migr1firmy)
            m_dm.konfiguracja_pisz(q("migracja"), q("source_f"), Tdm::usun_koncowe_cyfry(firma));
    } catch (const std::exception &e) {
        // The error may have come before there was a connection or a transaction, or after the
        // commit; rollback is called only where a transaction is still open.
        if (c && c->inTransaction())
            c->activeTransaction()->rollback();
        m_widok->postepKoniec();
        wynik = WynikMigracji::Blad;
        dopisz(q("_______ BŁĄD: _______"));
        QString linia = tekstBledu(e) + u':' + modulBledu(e) + (migr1firmy ? s.pozycja : QString());
        // Line breaks in the message are turned into blanks, so the error, its module and its
        // position stay on one line of the log.
        linia.replace(u'\r', u' ').replace(u'\n', u' ');
        dopisz(linia);
    }
    dopisz(q("============= KONIEC ============="));
    // Appending ends before the file is written anew from memory. The final write therefore also
    // restores lines missed when appending was given up midway.
    zakonczPlikLogu();
    if (migr1firmy) {
        QByteArray tresc;
        for (const QString &l : m_log)
            tresc += l.toUtf8() + '\n';
        (void)pliki::zapiszPlik(plikLogu(), tresc);
    }
    migracja_mozliwa = false; // a further run needs the screen opened again
    return wynik;
}

// The steps share s and run in this fixed order inside migruj's transaction. An exception from one
// of them skips the rest and undoes what the earlier ones wrote through that transaction.
void Migracja::migrujFirme(Stan &s, const OpcjeMigracji &o)
{
    if (o.firma) {
        krokFirma(s);
        dopisz(q("Dane firmy - OK"));
    } else {
        dopisz(q("Dane firmy - pomijam"));
    }
    m_widok->odswiez();
    if (o.wspolnicy && brakTabeli(QStringLiteral("kpr_wsp.dbf"), q("Lista wspólników"))) {
        // named in the log
    } else if (o.wspolnicy) {
        krokWspolnicy(s);
        dopisz(q("Lista wspólników - OK"));
    } else {
        dopisz(q("Lista wspólników - pomijam"));
    }
    m_widok->odswiez();
    if (o.kontrahenci && brakTabeli(QStringLiteral("kpr_kont.dbf"), q("Lista kontrahentów"))) {
        // named in the log
    } else if (o.kontrahenci) {
        krokKontrahenci(s);
        dopisz(q("Lista kontrahentów - OK"));
    } else {
        dopisz(q("Lista kontrahentów - pomijam"));
    }
    // An error in a later step would otherwise be logged with a position left over from the steps
    // above.
    s.pozycja.clear();
    m_widok->odswiez();
    // With both options set the book prevails: the lump-sum rates are moved only when ryczalt
    // stands alone.
    const bool ksiega = o.ksiega;
    if (!o.ksiega && !o.ryczalt) {
        dopisz(rycz ? q("Ewidencja przychodów i rej. - pomijam") : q("Księga przych.-rozch. i rej. - pomijam"));
    } else if (brakTabeli(QStringLiteral("kpr_ksi.dbf"),
                          rycz ? q("Ewidencja przychodów i rej.") : q("Księga przych.-rozch. i rej."))) {
        // without the list of books no entry has a book to go to
    } else {
        // The books go first because the entries moved below need a book to belong to.
        krokKsiegi(s);
        dopisz(q("Lista ksiąg - OK"));
        if (o.ryczalt && !ksiega)
            krokStawkiRycz(s);
        dbf::TabelaDbf qx0;
        otworzFirmy(qx0, QStringLiteral("qx0_%1.dbf").arg(m_rok));
        // The table is opened only to see whether the year has entries and is closed before the
        // steps run. Without entries, corrections and numbering are skipped too, while
        // krokUsunKsiegi still runs.
        const bool saZapisy = !qx0.pusta();
        qx0.zamknij();
        if (saZapisy) {
            krokZapisy(s, o);
            krokKorekty(s, o);
            krokNumeracja(s, ksiega);
        }
        krokUsunKsiegi(s, ksiega);
        dopisz(ksiega ? q("Księga przych.-rozch. i rej. - OK") : q("Ewidencja przychodów i rej. - OK"));
    }
    m_widok->odswiez();
    // Here the missing file is tested directly, and the reason is added to the "pomijam" line only
    // if the step had been asked for.
    if (o.st && !plikFirmy(plikSrodkow()).isEmpty()) {
        krokSrodki(s);
        dopisz(q("Lista śr. trwałych - OK"));
    } else {
        dopisz(q("Lista śr. trwałych - pomijam") + (o.st ? q(" (Brak pliku zaw. dane)") : QString()));
    }
    m_widok->odswiez();
    if (o.wyposazenie && !plikFirmy(QStringLiteral("kpr_wypo.dbf")).isEmpty()) {
        krokWyposazenie(s);
        dopisz(q("Wyposażenie - OK"));
    } else {
        dopisz(q("Wyposażenie - pomijam") + (o.wyposazenie ? q(" (Brak pliku zaw. dane)") : QString()));
    }
}

void Migracja::migrujListe()
{
    dbf::TabelaDbf frm;
    otworzGlowny(frm, QStringLiteral("kpr_frm.dbf"));
    // This is the transaction migruj has started, so the rows are committed or rolled back there
    // and not here.
    db::Transaction &t = *m_dm.FBCONNm->activeTransaction();
    db::Statement ins(t, "INSERT INTO firmy_qx (id, nazwa, numer, nip, ukryta, skasowana, komp, operator, zywy)"
                         " VALUES (:x_id, :x_nazwa, :x_numer, ' ', :x_ukryta, 'N', :x_komp, 'Mirg.', :x_zywy)");
    const db::ConnectParams glowna = Tdm::parametry_bazy(dane_bazy, "NONE");
    for (bool jest = frm.pierwszy(); jest; jest = frm.nastepny()) {
        // Padded or cut to exactly 10 characters, so position 9 can always be read. "ALFA", five
        // blanks and "*" make a hidden firm, whose name is stored with a blank in place of the
        // star.
        QString nazwa = qtekst(frm, "nazwa").leftJustified(10, u' ', true);
        const bool nieaktywna = nazwa.at(9) == u'*';
        if (nieaktywna)
            nazwa[9] = u' ';
        // The id is a new one from the database; the number the firm had in the old list is kept
        // in numer.
        const int id = Tdm::get_id(QStringLiteral("firmy_qx"), t);
        dopisz(nazwa + (nieaktywna ? q(" - Nieaktywna") : QString()));
        ins.bind("x_id", id)
            .bind("x_nazwa", nazwa.toStdString())
            .bind("x_numer", int(frm.liczba("id")))
            .bind("x_ukryta", nieaktywna ? "T" : "N")
            .bind("x_komp", nr_stacji)
            .bind("x_zywy", db::Timestamp::fromDays(TDateTime::fromQDateTime(QDateTime::currentDateTime()).toDays()));
        ins.execute(t);
        // The firm's database is made under the same id as the row just inserted, which is what
        // ties the two together.
        Tdm::utworz_baze_firmy(glowna, id);
    }
    m_dm.konfiguracja_pisz(q("migracja"), q("source_m"), main_folder);
}

} // namespace vimo::migracja
