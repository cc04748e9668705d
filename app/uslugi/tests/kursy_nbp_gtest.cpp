// Rates of the bank's table A against a loopback stand-in of its file service.

#include "kursy_nbp.h"
#include "pki_uslug.h"
#include "standin_uslug.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <pliki_nie_zwykle.h>
#include <w_terminie.h>
#include <utf7_testowe.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string_view>

using namespace vimo;
using namespace vimo::uslugi;
using uslugitest::Standin;

namespace {

// One week of 2024 as the bank lists it (with its byte-order mark, CR LF),
// tables of other kinds between.
const char kLista2024[] = "\xEF\xBB\xBF" "a001z240102\r\nb001z240103\r\nc001z240102\r\na002z240103\r\n"
                          "a003z240104\r\nh001z240104\r\na004z240105\r\na005z240108\r\n";
// The last entry is of kind c and shares its day with a251, so a look-up that took the last line
// instead of the last "a" line would ask for a table of the wrong kind. Nothing here is earlier
// than 28 December, which leaves a day in March 2023 without a table.
const char kLista2023[] = "a250z231228\r\na251z231229\r\nc252z231229\r\n";

// The three texts go in through one arg() call, so a "%1" inside a value would not be filled in by
// a later one. They are inserted as they are, without XML escaping, which lets pozycje be ready
// markup.
QString tabela(const QString &numer, const QString &data, const QString &pozycje)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tabela_kursow typ=\"A\" uid=\"x\">"
                          "<numer_tabeli>%1</numer_tabeli><data_publikacji>%2</data_publikacji>%3</tabela_kursow>\n")
        .arg(numer, data, pozycje);
}

// The count fills %1 first; the second arg() then takes the lowest places left, %2 for the code
// and %3 for the rate. The rate is text, with the comma the table uses, so a test can also pass
// one that is no number.
QString pozycja(const QString &kod, int przelicznik, const QString &kurs)
{
    return QStringLiteral("<pozycja><nazwa_waluty>w</nazwa_waluty><przelicznik>%1</przelicznik>"
                          "<kod_waluty>%2</kod_waluty><kurs_sredni>%3</kurs_sredni></pozycja>")
        .arg(przelicznik).arg(kod, kurs);
}

QJsonObject tekst(const QString &t, int status = 200)
{
    return QJsonObject{{QStringLiteral("status"), status}, {QStringLiteral("text"), t}};
}

// Both dir.txt and dir2024.txt carry the same list, so a test can tell which was asked for only
// from the server's log. The gaps matter too: a002z240103 is listed but has no route, and there is
// no dir2022.txt, which gives the failure tests their missing files.
QJsonObject trasyBanku()
{
    QJsonObject t;
    t[QStringLiteral("GET /kursy/dir.txt")] = tekst(QString::fromUtf8(kLista2024));
    t[QStringLiteral("GET /kursy/dir2024.txt")] = tekst(QString::fromUtf8(kLista2024));
    t[QStringLiteral("GET /kursy/dir2023.txt")] = tekst(QString::fromUtf8(kLista2023));
    // The spaces around the table's number are there to be trimmed: the tests expect
    // "004/A/NBP/2024". EUR stands twice, with 9,9999 second, so a look-up that kept the last
    // match would show it.
    t[QStringLiteral("GET /kursy/a004z240105.xml")] = tekst(tabela(QStringLiteral(" 004/A/NBP/2024 "), QStringLiteral("2024-01-05"),
        pozycja(QStringLiteral("USD"), 1, QStringLiteral("3,9850")) + pozycja(QStringLiteral("EUR"), 1, QStringLiteral("4,3565"))
        + pozycja(QStringLiteral("EUR"), 1, QStringLiteral("9,9999")) + pozycja(QStringLiteral("HUF"), 100, QStringLiteral("1,1346"))));
    t[QStringLiteral("GET /kursy/a005z240108.xml")] = tekst(tabela(QStringLiteral("005/A/NBP/2024"), QStringLiteral("2024-01-08"),
        pozycja(QStringLiteral("EUR"), 1, QStringLiteral("4,3550"))));
    // "brak" is no date, so this table cannot say which day it is from. XXX has a count of 0 and a
    // rate of "abc", for the look-up that must fail while reading an entry.
    t[QStringLiteral("GET /kursy/a251z231229.xml")] = tekst(tabela(QStringLiteral("251/A/NBP/2023"), QStringLiteral("brak"),
        pozycja(QStringLiteral("EUR"), 1, QStringLiteral("4,3480")) + pozycja(QStringLiteral("XXX"), 0, QStringLiteral("abc"))));
    return t;
}

// Each test gets its own server, request log and empty folder, so counts of requests start from
// nothing.
struct NbpTest : ::testing::Test {
    Standin bank{trasyBanku()};
    QTemporaryDir katalog;
    // Makes a new client on each call, but over the same server and folder: local copies written
    // by one call are there for the next with the same station. The test CA has to be named,
    // because verification is always on and the system's store does not know it.
    KursyNbp kursy(int stacja = 1) const
    {
        return KursyNbp(bank.adres() + QStringLiteral("/kursy/"), katalog.path(), stacja,
                        UstawieniaSieci{uslugitest::pki().caCert, 10});
    }
    // These keep the two dates of get_kurs apart: the day of the rate is a TDate, and today, which
    // helps choose the list, is a QDate.
    static QDate d(int y, int m, int dd) { return QDate(y, m, dd); }
    static TDate t(int y, int m, int dd) { return TDate::fromYmd(y, m, dd); }
};

} // namespace

TEST_F(NbpTest, ZlotyIsOneWithoutTraffic)
{
    // The day is a Sunday and still comes back unchanged as zdnia, since no table is searched for.
    // The spaces around the code must not hide it.
    const auto w = kursy().get_kurs(QStringLiteral(" PLN "), t(2024, 1, 7), d(2024, 6, 1));
    EXPECT_TRUE(w.ok);
    EXPECT_EQ(w.kurs, Money::fromUnits(1));
    EXPECT_EQ(w.przelicznik, 1);
    EXPECT_EQ(w.zdnia, t(2024, 1, 7));
    EXPECT_TRUE(w.tabela.isEmpty());
    EXPECT_TRUE(w.blad.isEmpty());
    EXPECT_TRUE(bank.dziennik().isEmpty());
}

TEST_F(NbpTest, SundayTakesFridaysTableFromThatYearsList)
{
    // The list has "a" tables of 5 and 8 January around the 7th; the later one is not yet
    // published on that day, so the one of the 5th is taken. With today in 2025 the list has to be
    // the one named after 2024.
    const auto w = kursy().get_kurs(QStringLiteral("EUR"), t(2024, 1, 7), d(2025, 3, 1));
    ASSERT_TRUE(w.ok) << w.blad.toStdString();
    // The first entry of the code wins.
    EXPECT_EQ(w.kurs, *Money::parse("4.3565"));
    EXPECT_EQ(w.przelicznik, 1);
    EXPECT_EQ(w.tabela, QStringLiteral("004/A/NBP/2024"));
    EXPECT_EQ(w.zdnia, t(2024, 1, 5));
    // The order is fixed by the data: the table's file name is known only once the list has been
    // read.
    const auto log = bank.dziennik();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].toObject()[QStringLiteral("path")].toString(), QStringLiteral("/kursy/dir2024.txt"));
    EXPECT_EQ(log[1].toObject()[QStringLiteral("path")].toString(), QStringLiteral("/kursy/a004z240105.xml"));
    // The agent was not set by the test, so this is the default of UstawieniaSieci reaching the
    // wire.
    EXPECT_EQ(log[0].toObject()[QStringLiteral("agent")].toString(), QStringLiteral("VIMO"));
}

TEST_F(NbpTest, MissingProgramFolderIsMadeForTheLocalCopies)
{
    // Two levels are missing, so making only the last folder would not be enough.
    const QString folder = katalog.filePath(QStringLiteral("nowy/program"));
    const KursyNbp k(bank.adres() + QStringLiteral("/kursy/"), folder, 3, UstawieniaSieci{uslugitest::pki().caCert, 10});
    const auto w = k.get_kurs(QStringLiteral("EUR"), t(2024, 1, 7), d(2025, 3, 1));
    ASSERT_TRUE(w.ok) << w.blad.toStdString();
    EXPECT_EQ(w.kurs, *Money::parse("4.3565"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/nbp_3.txt")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/nbp_3.xml")));
}

TEST_F(NbpTest, PublicationDayItselfAndCurrentYearList)
{
    // A table counts from its own day on: asked for the 8th, the look-up takes a005z240108, not
    // the one before it.
    const auto w = kursy().get_kurs(QStringLiteral("EUR"), t(2024, 1, 8), d(2024, 1, 9));
    ASSERT_TRUE(w.ok) << w.blad.toStdString();
    EXPECT_EQ(w.tabela, QStringLiteral("005/A/NBP/2024"));
    EXPECT_EQ(bank.dziennik()[0].toObject()[QStringLiteral("path")].toString(), QStringLiteral("/kursy/dir.txt"));
}

TEST_F(NbpTest, FirstOfJanuaryUsesThePreviousYearsLastTable)
{
    // The day and today are both in 2024, yet no table of 2024 can be on or before 1 January, so
    // the list of 2023 is needed. Its newest "a" entry is a251z231229.
    const auto w = kursy().get_kurs(QStringLiteral("EUR"), t(2024, 1, 1), d(2024, 1, 1));
    ASSERT_TRUE(w.ok) << w.blad.toStdString();
    EXPECT_EQ(w.tabela, QStringLiteral("251/A/NBP/2023"));
    EXPECT_EQ(w.kurs, *Money::parse("4,3480"));
    // An unreadable publication date leaves the day asked for.
    EXPECT_EQ(w.zdnia, t(2024, 1, 1));
    EXPECT_EQ(bank.dziennik()[0].toObject()[QStringLiteral("path")].toString(), QStringLiteral("/kursy/dir2023.txt"));
}

TEST(NbpListy, ListFileByDay)
{
    // The year alone does not decide. Up to the first working day after New Year the previous
    // year's list is expected: 2 January 2021, a Saturday, gives dir2020.txt, while 3 January
    // 2022, a Monday, gives dir.txt. Later days use dir.txt when their year is today's, and
    // otherwise the list named after their own year.
    struct { QDate data, dzis; const char *plik; } przypadki[] = {
        {QDate(2024, 1, 1), QDate(2024, 1, 1), "dir2023.txt"},
        {QDate(2021, 1, 2), QDate(2021, 1, 2), "dir2020.txt"},   // a Saturday
        {QDate(2022, 1, 2), QDate(2022, 1, 2), "dir2021.txt"},   // a Sunday
        {QDate(2022, 1, 3), QDate(2022, 1, 3), "dir.txt"},       // a Monday
        {QDate(2021, 1, 3), QDate(2021, 1, 3), "dir2020.txt"},   // a Sunday
        {QDate(2024, 1, 2), QDate(2024, 1, 2), "dir.txt"},       // a Tuesday
        {QDate(2022, 6, 30), QDate(2024, 5, 5), "dir2022.txt"},
        {QDate(2024, 5, 5), QDate(2024, 5, 6), "dir.txt"},
    };
    for (const auto &p : przypadki)
        EXPECT_EQ(KursyNbp::plik_listy(p.data, p.dzis), QString::fromLatin1(p.plik)) << p.data.toString().toStdString();
}

TEST_F(NbpTest, UnitCountOfAHundred)
{
    const auto w = kursy().get_kurs(QStringLiteral("HUF"), t(2024, 1, 5), d(2024, 2, 1));
    ASSERT_TRUE(w.ok);
    // The rate stays as quoted for the whole count and is not divided: 100 HUF cost 1.1346, so 250
    // HUF come to 250 * 1.1346 / 100 = 2.8365.
    EXPECT_EQ(w.przelicznik, 100);
    EXPECT_EQ(w.kurs, *Money::parse("1,1346"));
}

TEST_F(NbpTest, FailuresCarryThePartsTexts)
{
    // A currency not in the table.
    auto w = kursy().get_kurs(QStringLiteral("JPY"), t(2024, 1, 5), d(2024, 2, 1));
    // List and table both arrive here; only the entry is missing, so the text names no file. The
    // result still carries the code that was asked for.
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.blad, QStringLiteral("Kursu nie pobrano"));
    EXPECT_EQ(w.waluta, QStringLiteral("JPY"));
    // Codes are compared exactly.
    EXPECT_FALSE(kursy().get_kurs(QStringLiteral("eur"), t(2024, 1, 5), d(2024, 2, 1)).ok);
    // No table on or before the day in that year's list.
    w = kursy().get_kurs(QStringLiteral("EUR"), t(2023, 3, 1), d(2024, 2, 1));
    // dir2023.txt arrives, but its first "a" entry is of 28 December, so this is a fault of the
    // list's content and not of its download.
    EXPECT_EQ(w.blad, QStringLiteral("Błąd odczytu listy tabel"));
    // No list of that year on the server.
    w = kursy().get_kurs(QStringLiteral("EUR"), t(2022, 3, 1), d(2024, 2, 1));
    EXPECT_EQ(w.blad, QStringLiteral("Błąd pliku TXT"));
    // The table of the list is missing on the server.
    w = kursy().get_kurs(QStringLiteral("EUR"), t(2024, 1, 3), d(2024, 2, 1));
    EXPECT_FALSE(w.ok);
    // The newest "a" entry for 3 January is a002z240103. The look-up does not fall back to the
    // table of the 2nd, which would be a wrong rate given without a word.
    EXPECT_EQ(w.blad, QStringLiteral("Błąd pliku XML"));
    // A malformed unit count is caught and named.
    w = kursy().get_kurs(QStringLiteral("XXX"), t(2023, 12, 31), d(2024, 2, 1));
    // 31 December 2023 leads to a251z231229 and its XXX entry. Only the start of the text is
    // checked, as the part in brackets carries the detail of the error.
    EXPECT_FALSE(w.ok);
    EXPECT_TRUE(w.blad.startsWith(QStringLiteral("Kursu nie pobrano ["))) << w.blad.toStdString();
}

TEST_F(NbpTest, NoAnswerOrUntrustedServerIsAFailedListDownload)
{
    // The port was free when asked for, so nothing is expected to answer there and the connection
    // itself fails.
    KursyNbp nikt(QStringLiteral("https://127.0.0.1:%1/").arg(uslugitest::wolnyPort()), katalog.path(), 1,
                  UstawieniaSieci{uslugitest::pki().caCert, 5});
    auto w = nikt.get_kurs(QStringLiteral("EUR"), t(2024, 1, 5), d(2024, 2, 1));
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.blad, QStringLiteral("Błąd pliku TXT"));

    Standin obcy{trasyBanku(), uslugitest::pki().certObcy};
    KursyNbp k(obcy.adres() + QStringLiteral("/kursy"), katalog.path(), 1, UstawieniaSieci{uslugitest::pki().caCert, 5});
    w = k.get_kurs(QStringLiteral("EUR"), t(2024, 1, 5), d(2024, 2, 1));
    EXPECT_EQ(w.blad, QStringLiteral("Błąd pliku TXT"));
    // The empty log shows that the certificate is refused during the handshake, before any request
    // is sent.
    EXPECT_TRUE(obcy.dziennik().isEmpty());
}

// A list or table past the look-up's bounds is a failed download, and the
// local copies of the last good look-up stay as they were. A flood has all
// the time it could want: the size bound alone must keep it out of the copies.
TEST_F(NbpTest, AnAnswerPastItsBoundLeavesTheLocalCopies)
{
    // This good look-up fills the copies that the cases below must leave alone.
    ASSERT_TRUE(kursy().get_kurs(QStringLiteral("EUR"), t(2024, 1, 5), d(2024, 2, 1)).ok);
    // An unreadable file gives an empty array, the same as an empty file. The two ASSERT_FALSE
    // checks below are therefore needed: without them two missing copies would compare as equal.
    auto czytaj = [](const QString &plik) {
        QFile f(plik);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray lista = czytaj(kursy().lokalnaLista()), tabela = czytaj(kursy().lokalnaTabela());
    ASSERT_FALSE(lista.isEmpty());
    ASSERT_FALSE(tabela.isEmpty());
    // 17 MB is just over the look-up's bound of 16 MB, so the flood has to be cut off and cannot
    // end as a complete answer.
    const QJsonObject zalew{{QStringLiteral("flood"), 17.0 * 1024 * 1024}}, kapanie{{QStringLiteral("drip"), 0.2}};
    const int nieosiagalne = uslugitest::kSekundPozaZasiegiem;
    struct
    {
        const char *opis, *trasa;
        QJsonObject odpowiedz;
        int sekundy;
        const char *blad;
    } const przypadki[] = {
        {"list flooding", "GET /kursy/dir.txt", zalew, nieosiagalne, "Błąd pliku TXT"},
        {"list dripping", "GET /kursy/dir.txt", kapanie, 2, "Błąd pliku TXT"},
        {"table flooding", "GET /kursy/a004z240105.xml", zalew, nieosiagalne, "Błąd pliku XML"},
        {"table dripping", "GET /kursy/a004z240105.xml", kapanie, 2, "Błąd pliku XML"},
    };
    for (const auto &p : przypadki) {
        QJsonObject trasy = trasyBanku();
        // Only one route is spoiled in each case. When it is the table's, the list still arrives
        // whole, so the error text shows which of the two downloads failed.
        trasy[QString::fromLatin1(p.trasa)] = p.odpowiedz;
        Standin s{trasy};
        // Same folder and same station as the first look-up, so this client's copies are the very
        // files read into lista and tabela.
        const KursyNbp k(s.adres() + QStringLiteral("/kursy/"), katalog.path(), 1, UstawieniaSieci{uslugitest::pki().caCert, p.sekundy});
        const auto w = k.get_kurs(QStringLiteral("EUR"), t(2024, 1, 5), d(2024, 2, 1));
        EXPECT_FALSE(w.ok) << p.opis;
        EXPECT_EQ(w.blad, QString::fromUtf8(p.blad)) << p.opis;
        // In the table cases the list is downloaded again with the same text, so its copy matches
        // whether or not it was rewritten.
        EXPECT_EQ(czytaj(k.lokalnaLista()), lista) << p.opis;
        EXPECT_EQ(czytaj(k.lokalnaTabela()), tabela) << p.opis;
    }
}

// What stands at a local copy's name: a fifo or a link is replaced by the
// download, never read from or written through; a folder cannot be, and
// the failure names the copy and why. With the name free the look-up works.
TEST_F(NbpTest, ALocalCopyThatIsNoFileIsReplacedOrNamed)
{
    for (const bool lista : {true, false}) {
        const QString plik = lista ? kursy().lokalnaLista() : kursy().lokalnaTabela();
        // The helpers take a file name in the system's own bytes, hence encodeName and not UTF-8
        // text.
        const std::string nazwa = QFile::encodeName(plik).toStdString();
        for (const vimo::testing::PlikNieZwykly &n : vimo::testing::plikiNieZwykle()) {
            SCOPED_TRACE(std::string(lista ? "the list, " : "the table, ") + n.rodzaj);
            // the copies of the last look-up gone
            QFile::remove(kursy().lokalnaLista());
            QFile::remove(kursy().lokalnaTabela());
            ASSERT_TRUE(n.utworz(nazwa.c_str()));
            // Set up before the look-up, because opening a fifo with nobody at its other end can
            // block for good. If koniec() is true afterwards, the look-up was held up by the copy.
            vimo::testing::ZwalnianieKolejki zwalnianie(nazwa, std::chrono::seconds(10));
            const auto w = kursy().get_kurs(QStringLiteral("EUR"), t(2024, 1, 5), d(2024, 2, 1));
            EXPECT_FALSE(zwalnianie.koniec()) << "the copy was waited on";
            if (std::string_view(n.rodzaj) == "folder") {
                EXPECT_FALSE(w.ok);
                // The prefix tells which copy was in the way, and the reason is the system's own
                // text for EISDIR, so the check does not depend on the machine's language.
                EXPECT_EQ(w.blad, (lista ? QStringLiteral("Błąd pliku TXT: ") : QStringLiteral("Błąd pliku XML: "))
                                      + QStringLiteral("Nie można zapisać pliku ") + plik + QStringLiteral(": ")
                                      + QString::fromLocal8Bit(std::strerror(EISDIR)));
                // QFile::remove does not take away a folder, so without this the name would still
                // be occupied when the next kind is made or the last look-up runs.
                vimo::testing::usunNieZwykly(nazwa.c_str());
            } else {
                EXPECT_TRUE(w.ok) << w.blad.toStdString();
                // isFile() follows links and would accept a link to a file, so the link has to be
                // ruled out separately.
                EXPECT_TRUE(QFileInfo(plik).isFile() && !QFileInfo(plik).isSymLink());
            }
        }
    }
    EXPECT_TRUE(kursy().get_kurs(QStringLiteral("EUR"), t(2024, 1, 5), d(2024, 2, 1)).ok);
}

TEST_F(NbpTest, EachStationKeepsItsOwnFiles)
{
    // Station 4 runs second and fetches a different table. With a shared file the copy of station
    // 3 would now hold 005/A/NBP/2024.
    ASSERT_TRUE(kursy(3).get_kurs(QStringLiteral("EUR"), t(2024, 1, 5), d(2024, 2, 1)).ok);
    ASSERT_TRUE(kursy(4).get_kurs(QStringLiteral("EUR"), t(2024, 1, 8), d(2024, 2, 1)).ok);
    QFile t3(katalog.filePath(QStringLiteral("nbp_3.xml"))), t4(katalog.filePath(QStringLiteral("nbp_4.xml")));
    ASSERT_TRUE(t3.open(QIODevice::ReadOnly));
    ASSERT_TRUE(t4.open(QIODevice::ReadOnly));
    EXPECT_TRUE(t3.readAll().contains("004/A/NBP/2024"));
    EXPECT_TRUE(t4.readAll().contains("005/A/NBP/2024"));
    EXPECT_TRUE(QFile::exists(katalog.filePath(QStringLiteral("nbp_3.txt"))));
    EXPECT_TRUE(QFile::exists(katalog.filePath(QStringLiteral("nbp_4.txt"))));
}

// A table nested or attributed past any real one is refused with the reason
// at once, never read for minutes; one that is no XML at all is refused in
// Polish too, with its line, never in the parser's English.
TEST(Nbp, ATablePastTheBoundsIsRefusedAtOnce)
{
    QString atrybuty;
    // Each attribute gets its own name, a0 to a99999, since a repeated name would make the
    // document malformed and it could be refused for that instead of for the count.
    for (int i = 0; i < 100000; ++i)
        atrybuty += QStringLiteral(" a%1=\"x\"").arg(i);
    // As many closing tags as opening ones: the markup is well formed, and only its depth is at
    // fault.
    const QString glebokie = QStringLiteral("<a>").repeated(100000) + QStringLiteral("</a>").repeated(100000);
    const QString kurs = pozycja(QStringLiteral("EUR"), 1, QStringLiteral("4,3565"));
    const QString kodowanie = QStringLiteral(
        "Błąd pliku XML: tabela kursów ma niedozwolone kodowanie znaków (dozwolone: UTF-8, UTF-16, ISO-8859-2, windows-1250)");
    const struct
    {
        const char *opis;
        QString tabela;
        QString blad;
    } przypadki[] = {
        {"100 000 attributes", tabela(QStringLiteral("004/A/NBP/2024"), QStringLiteral("2024-01-05"), kurs)
                                   .replace(QStringLiteral("uid=\"x\""), QStringLiteral("uid=\"x\"") + atrybuty),
         QStringLiteral("Błąd pliku XML: tabela kursów ma element z więcej niż 64 atrybutami")},
        {"100 000 nested elements", tabela(QStringLiteral("004/A/NBP/2024"), QStringLiteral("2024-01-05"), kurs + glebokie),
         QStringLiteral("Błąd pliku XML: tabela kursów ma elementy zagnieżdżone głębiej niż 64 poziomy")},
        // in UTF-7 no '<' byte is left for a scan of bytes to see
        {"UTF-7, 100 000 attributes",
         QString::fromStdString(vimo::testing::dokumentUtf7(
             tabela(QStringLiteral("004/A/NBP/2024"), QStringLiteral("2024-01-05"), kurs)
                 .replace(QStringLiteral("uid=\"x\""), QStringLiteral("uid=\"x\"") + atrybuty)
                 .toStdString())),
         kodowanie},
        {"UTF-7, 100 000 nested elements",
         QString::fromStdString(vimo::testing::dokumentUtf7(
             tabela(QStringLiteral("004/A/NBP/2024"), QStringLiteral("2024-01-05"), kurs + glebokie).toStdString())),
         kodowanie},
        {"not well formed", QStringLiteral("<?xml version=\"1.0\"?>\n<tabela_kursow>\n<pozycja>\n</tabela_kursow>"),
         QStringLiteral("Błąd pliku XML: tabela kursów nie jest poprawnym dokumentem XML (wiersz 4)")},
    };
    for (const auto &p : przypadki) {
        QJsonObject trasy = trasyBanku();
        trasy[QStringLiteral("GET /kursy/a004z240105.xml")] = tekst(p.tabela);
        // Server and folder are held by shared pointers and captured by value, so the work keeps
        // both alive even if it outlasts this round of the loop.
        auto bank = std::make_shared<Standin>(trasy);
        auto katalog = std::make_shared<QTemporaryDir>();
        const QString blad = p.blad;
        vimo::testing::wTerminie(p.opis, std::chrono::seconds(60), [bank, katalog, blad] {
            const KursyNbp k(bank->adres() + QStringLiteral("/kursy/"), katalog->path(), 1,
                             UstawieniaSieci{uslugitest::pki().caCert, 10});
            // The 7th is a Sunday, so the look-up goes through dir2024.txt to a004z240105, the one
            // route replaced above.
            const auto w = k.get_kurs(QStringLiteral("EUR"), TDate::fromYmd(2024, 1, 7), QDate(2025, 3, 1));
            EXPECT_FALSE(w.ok);
            // Compared as std::string so that a mismatch is printed as readable text.
            EXPECT_EQ(w.blad.toStdString(), blad.toStdString());
        });
    }
}
