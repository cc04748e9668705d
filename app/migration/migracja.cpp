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
    if (dynamic_cast<const BladMigracji *>(&e))
        return QStringLiteral("migracja");
    if (dynamic_cast<const dbf::DbfError *>(&e))
        return QStringLiteral("dbf");
    if (dynamic_cast<const db::DbError *>(&e))
        return QStringLiteral("db");
    return QStringLiteral("std");
}

} // namespace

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
                return std::nullopt;
            }
            if (i + dl > s.size())
                return std::nullopt;
            for (size_t k = 1; k < dl; ++k) {
                const auto d = static_cast<unsigned char>(s[i + k]);
                if ((d & 0xC0) != 0x80)
                    return std::nullopt;
                kod = (kod << 6) | (d & 0x3F);
            }
            if ((dl == 2 && kod < 0x80) || (dl == 3 && (kod < 0x800 || (kod >= 0xD800 && kod <= 0xDFFF))))
                return std::nullopt;
        }
        if (!przytnij || !QChar::isSpace(kod)) {
            if (pierwszy == std::string_view::npos)
                pierwszy = i;
            koniec = i + dl;
        }
        i += dl;
    }
    if (!przytnij)
        return std::string(s.substr(0, i));
    if (pierwszy == std::string_view::npos)
        return std::string();
    return std::string(s.substr(pierwszy, koniec - pierwszy));
}

// ---- helpers of the steps ----

namespace migracja_p {

Zapis::Zapis(db::Transaction &t, std::string tabela, QString kiedy, bool audyt)
    : m_t(t), m_tabela(std::move(tabela)), m_audyt(audyt)
{
    if (!m_audyt)
        return;
    if (!Tdm::jestLiteralem(kiedy))
        throw BladMigracji(QStringLiteral("Nieprawidłowy czas serwera: ") + kiedy);
    // The engine's own reading of the literal, as it would read it in the row.
    m_kiedy = m_t.queryValue("SELECT CAST(" + kiedy.toStdString() + " AS TIMESTAMP) FROM RDB$DATABASE");
}

void Zapis::aktualizuj(int id, const Wiersz &w)
{
    if (!m_update) {
        std::string sql = "UPDATE " + m_tabela + " SET ";
        for (size_t i = 0; i < w.size(); ++i)
            sql += (i ? ", " : "") + w[i].first + "=:x_" + w[i].first;
        if (m_audyt)
            sql += ", skasowany='N', kto='Migr.', kiedy=:x_kiedy";
        sql += " WHERE id=:x_id";
        m_update.emplace(m_t, sql);
    }
    size_t i = 0;
    for (; i < w.size(); ++i)
        m_update->bind(i, w[i].second);
    if (m_audyt)
        m_update->bind(i++, m_kiedy);
    m_update->bind(i, id);
    m_update->execute(m_t);
}

void Zapis::wstaw(int id, int lp_migr, const Wiersz &w)
{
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
        m_insert->bind(i + 2, w[i].second);
    if (m_audyt)
        m_insert->bind(w.size() + 2, m_kiedy);
    m_insert->execute(m_t);
}

namespace {

thread_local Uciecia *t_uciecia = nullptr;

// A text longer than its column in bytes may still fit it in characters;
// one that loses more than blanks is told.
void sprawdzUciecie(const dbf::TabelaDbf &t, int pole, const std::string &s, int n)
{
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
        qsizetype znakow = 0;
        for (const char c : b) {
            const auto u = static_cast<unsigned char>(c);
            znakow += (u & 0xC0) != 0x80;
            znakow += u >= 0xF0;
        }
        if (znakow <= n)
            return;
    }
    QString q = QString::fromStdString(s);
    while (!q.isEmpty() && q.back().isSpace())
        q.chop(1);
    if (q.size() > n)
        Uciecia::zglos(t, QString::fromStdString(t.pola()[size_t(pole)].nazwa), q.size(), n);
}

} // namespace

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
    return std::exchange(m_linie, {});
}

void Uciecia::zglos(const dbf::TabelaDbf &t, const QString &pole, qsizetype znakow, int n)
{
    if (!t_uciecia)
        return;
    // A text that goes into two columns (the book's and the register's) is told once.
    const QString gdzie = nazwaTabeli(t) + q(", rekord ") + QString::number(t.recno()) + q(", pole ") + pole.toUpper();
    if (t_uciecia->m_byly.contains(gdzie))
        return;
    t_uciecia->m_byly.insert(gdzie);
    t_uciecia->m_linie.push_back(q("Tekst ucięty do kolumny: %1 – %2 znaków, zapisano %3").arg(gdzie).arg(znakow).arg(n));
}

QString nazwaTabeli(const dbf::TabelaDbf &t)
{
    return QFileInfo(QString::fromStdString(t.sciezka())).fileName().toUpper();
}

StanDaty stanDaty(const dbf::TabelaDbf &t, int pole)
{
    const std::string s = t.tekst(pole);
    if (s.find_first_not_of(" 0") == std::string::npos)
        return StanDaty::Brak;
    const dbf::DataDbf d = t.data(pole);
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
    if (s.size() > n)
        Uciecia::zglos(t, QString::fromLatin1(pole), s.size(), n);
    return s.left(n);
}

db::Value tekst(const QString &s) { return db::Value(s.toStdString()); }

db::Value tekst(const dbf::TabelaDbf &t, int pole, int n)
{
    const std::string s = t.tekst(pole);
    sprawdzUciecie(t, pole, s, n);
    if (std::optional<std::string> u = utnijUtf8(s, n, true))
        return db::Value(std::move(*u));
    return tekst(QString::fromStdString(s).left(n).trimmed());
}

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
    if (d.dayNumber() < 1)
        return db::Value(db::Null{});
    return db::Value(db::Date::fromDayNumber(d.dayNumber()));
}

db::Value data(const dbf::DataDbf &d) { return data(naDate(d)); }

db::Value kwota(Money m) { return db::Value(Tdm::myround(m, 2)); }

db::Value flaga(bool b) { return db::Value(b ? "T" : "N"); }

} // namespace migracja_p

QString folderStarejFirmy(const QString &podstawa, int nr)
{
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
    QByteArray tresc;
    for (const QString &l : m_log)
        tresc += l.toUtf8() + '\n';
    if (pliki::zapiszPlik(plikLogu(), tresc).isEmpty())
        m_plikLogu = pliki::otworzDoDopisania(QFile::encodeName(plikLogu()).constData());
}

void Migracja::zakonczPlikLogu()
{
    if (m_plikLogu >= 0)
        ::close(m_plikLogu);
    m_plikLogu = -1;
}

int Migracja::kluczRoku(int rok, uint32_t recno)
{
    if (recno >= uint32_t(kRekordowNaRok))
        throw BladMigracji(QStringLiteral("Zbyt wiele rekordów w pliku roku %1 (rekord %2)").arg(rok).arg(recno));
    return rok * kRekordowNaRok + int(recno);
}

QString Migracja::plikFirmy(const QString &nazwa) const
{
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
    if (m_kodowanie)
        t.ustawKodowanie(dbf::Kodowanie(*m_kodowanie));
}

namespace {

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

std::optional<QString> Migracja::rozpoznajKodowanie(const QStringList &pliki)
{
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
        } catch (const dbf::DbfError &) {
            continue;
        }
        razem.dodaj(tabele.back().z);
    }
    // Text of ASCII alone reads alike in every page.
    if (razem.wysokie == 0)
        return std::nullopt;
    // The page that reads every letter as one and most of them as Polish.
    int najlepsza = -1;
    bool remis = false;
    for (int k = 0; k < 3; ++k) {
        if (razem.obce[size_t(k)] > 0 || razem.polskie[size_t(k)] == 0)
            continue;
        if (najlepsza < 0 || razem.polskie[size_t(k)] > razem.polskie[size_t(najlepsza)]) {
            najlepsza = k;
            remis = false;
        } else if (razem.polskie[size_t(k)] == razem.polskie[size_t(najlepsza)]) {
            remis = true;
        }
    }
    if (najlepsza >= 0 && remis) {
        // Two pages read the letters alike: the one the headers name, if any.
        std::optional<int> zNaglowka;
        for (const Tabela &t : tabele)
            if (t.naglowek && t.z.wysokie > 0)
                zNaglowka = int(*t.naglowek);
        if (zNaglowka && razem.obce[size_t(*zNaglowka)] == 0
            && razem.polskie[size_t(*zNaglowka)] == razem.polskie[size_t(najlepsza)])
            najlepsza = *zNaglowka;
        else
            return q("Nie można rozpoznać strony kodowej danych starej wersji (próbka: %1)")
                .arg(probkaWStronach(razem.probka));
    }
    if (najlepsza < 0) {
        // The page the other tables read best in, and the first table whose
        // letters it does not take.
        int strona = -1;
        uint64_t najwiecej = 0;
        for (int k = 0; k < 3; ++k) {
            uint64_t polskie = 0;
            for (const Tabela &t : tabele)
                if (t.z.obce[size_t(k)] == 0)
                    polskie += t.z.polskie[size_t(k)];
            if (polskie > najwiecej) {
                najwiecej = polskie;
                strona = k;
            }
        }
        if (strona >= 0)
            for (const Tabela &t : tabele)
                if (t.z.obce[size_t(strona)] > 0)
                    return q("Tabela %1: litery nie odczytują się w stronie kodowej pozostałych tabel (%2) – próbka: %3")
                        .arg(t.nazwa, QString::fromLatin1(kNazwyStron[strona]), probkaWStronach(t.z.probka));
        return q("Litery danych starej wersji nie odczytują się w żadnej stronie kodowej (CP852, Mazovia, CP1250) – "
                 "próbka: %1")
            .arg(probkaWStronach(razem.probka));
    }
    m_kodowanie = najlepsza;
    dopisz(q("Strona kodowa danych: ") + QString::fromLatin1(kNazwyStron[najlepsza]));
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
    dopisz(tekst);
    return false;
}

bool Migracja::sprawdz(const QString &folder, PropozycjaMigracji *propozycja)
{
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
        if (!frm.znajdz("id", std::to_string(nrf), false))
            return niepowodzenie(q("Brak firmy o numerze %1 na liście firm").arg(nrf));
        nazwa_frm = qtekst(frm, "nazwa").trimmed();
        rycz = frm.liczba("rycz") > 0;
        const QString rez2 = qtekst(frm, "rez2");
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
        const bool ksiegi = jest(QStringLiteral("kpr_ksi.dbf"));
        if (rycz) {
            pr.ksiegaDostepna = false;
            pr.zaznaczone.ryczalt = ksiegi;
        } else {
            pr.ryczaltDostepny = false;
            pr.zaznaczone.ksiega = ksiegi;
        }
        pr.zaznaczone.kontrahenci = jest(QStringLiteral("kpr_kont.dbf"));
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
    return QStringLiteral("kpr_st%1.dbf").arg(m_rok % 100, 2, 10, QChar(u'0'));
}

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
    s.ostrzezenia = true;
}

WynikMigracji Migracja::migruj(const OpcjeMigracji &opcje)
{
    Stan s;
    const Uciecia uciecia;
    WynikMigracji wynik = WynikMigracji::Sukces;
    db::Connection *c = migr1firmy ? m_dm.FBCONNf : m_dm.FBCONNm;
    try {
        if (!migracja_mozliwa)
            throw BladMigracji(q("Migracja niemożliwa: najpierw sprawdź folder"));
        if (!c)
            throw BladMigracji(q("Brak połączenia z bazą danych"));
        dopisz(q("======= ROZPOCZYNAM MIGRACJĘ ======="));
        if (migr1firmy)
            zacznijPlikLogu();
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
        if (c && c->inTransaction())
            c->activeTransaction()->rollback();
        m_widok->postepKoniec();
        wynik = WynikMigracji::Blad;
        dopisz(q("_______ BŁĄD: _______"));
        QString linia = tekstBledu(e) + u':' + modulBledu(e) + (migr1firmy ? s.pozycja : QString());
        linia.replace(u'\r', u' ').replace(u'\n', u' ');
        dopisz(linia);
    }
    dopisz(q("============= KONIEC ============="));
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
    s.pozycja.clear();
    m_widok->odswiez();
    const bool ksiega = o.ksiega;
    if (!o.ksiega && !o.ryczalt) {
        dopisz(rycz ? q("Ewidencja przychodów i rej. - pomijam") : q("Księga przych.-rozch. i rej. - pomijam"));
    } else if (brakTabeli(QStringLiteral("kpr_ksi.dbf"),
                          rycz ? q("Ewidencja przychodów i rej.") : q("Księga przych.-rozch. i rej."))) {
        // without the list of books no entry has a book to go to
    } else {
        krokKsiegi(s);
        dopisz(q("Lista ksiąg - OK"));
        if (o.ryczalt && !ksiega)
            krokStawkiRycz(s);
        dbf::TabelaDbf qx0;
        otworzFirmy(qx0, QStringLiteral("qx0_%1.dbf").arg(m_rok));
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
    db::Transaction &t = *m_dm.FBCONNm->activeTransaction();
    db::Statement ins(t, "INSERT INTO firmy_qx (id, nazwa, numer, nip, ukryta, skasowana, komp, operator, zywy)"
                         " VALUES (:x_id, :x_nazwa, :x_numer, ' ', :x_ukryta, 'N', :x_komp, 'Mirg.', :x_zywy)");
    const db::ConnectParams glowna = Tdm::parametry_bazy(dane_bazy, "NONE");
    for (bool jest = frm.pierwszy(); jest; jest = frm.nastepny()) {
        QString nazwa = qtekst(frm, "nazwa").leftJustified(10, u' ', true);
        const bool nieaktywna = nazwa.at(9) == u'*';
        if (nieaktywna)
            nazwa[9] = u' ';
        const int id = Tdm::get_id(QStringLiteral("firmy_qx"), t);
        dopisz(nazwa + (nieaktywna ? q(" - Nieaktywna") : QString()));
        ins.bind("x_id", id)
            .bind("x_nazwa", nazwa.toStdString())
            .bind("x_numer", int(frm.liczba("id")))
            .bind("x_ukryta", nieaktywna ? "T" : "N")
            .bind("x_komp", nr_stacji)
            .bind("x_zywy", db::Timestamp::fromDays(TDateTime::fromQDateTime(QDateTime::currentDateTime()).toDays()));
        ins.execute(t);
        Tdm::utworz_baze_firmy(glowna, id);
    }
    m_dm.konfiguracja_pisz(q("migracja"), q("source_m"), main_folder);
}

} // namespace vimo::migracja
