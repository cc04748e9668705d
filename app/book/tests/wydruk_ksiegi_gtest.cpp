#include "baza_firmy.h"
#include "wydruk_ksiegi.h"
#include "dochod_roczny.h"

#include <moje_drukowanie.h>
#include <surface.h>

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "kwoty_testowe.h"
#include "tusz_strony.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

using namespace vimo;
using namespace vimo::ksiega;
using vimo::testy::BazaFirmyTest;

namespace {

// The PDF back end draws text, which needs a GUI application.
void aplikacja()
{
    static int argc = 1;
    static char nazwa[] = "book_gtest";
    static char *argv[] = {nazwa, nullptr};
    if (!QCoreApplication::instance())
        new QGuiApplication(argc, argv);
}

WierszDruku wiersz(int lp, const char *dowod, const char *sprzedaz, const char *zakup = "0")
{
    WierszDruku w;
    w.lp_kpr = lp;
    w.dzien = 1 + lp % 28;
    w.dowod = QString::fromUtf8(dowod);
    w.firma = QStringLiteral("Kontrahent");
    w.opis = QStringLiteral("Sprzedaż towarów");
    w.sprzedaz = zl(sprzedaz);
    w.zakup = zl(zakup);
    return w;
}

TEST(UkladKsiegiTest, LinesHaveTheLegalWidths)
{
    // 12 is the legal layout; 17 holds a ten-digit total and its sign.
    for (int kw : {12, 17})
    for (bool bir : {false, true}) {
        SCOPED_TRACE(bir ? "R&D layout" : "classic layout");
        SCOPED_TRACE(kw);
        const int kolumn = bir ? 10 : 9;
        const int szer = (bir ? 289 : 265) + kolumn * (kw - 12);
        for (const QString &l : naglowekKsiegi(bir, kw))
            EXPECT_EQ(l.size(), szer) << l.toStdString();
        EXPECT_EQ(pustyWierszKsiegi(bir, kw).size(), szer);
        EXPECT_EQ(podkreslenieKsiegi(bir, kw).size(), szer);
        EXPECT_EQ(podkreslenieSum(bir, kw).size(), (bir ? 267 : 265) + kolumn * (kw - 12));
        WierszDruku w = wiersz(1234, "FV 1/2024", "1234567.89");
        w.opis_bir = QStringLiteral("badania");
        w.ulga_bir = zl("10.00");
        for (const QString &l : linieWiersza(w, bir, kw))
            EXPECT_EQ(l.size(), szer);
        w.dowod = QStringLiteral("Dokument o bardzo długim numerze");
        const QStringList dwie = linieWiersza(w, bir, kw);
        ASSERT_EQ(dwie.size(), 2);
        EXPECT_EQ(dwie[1].size(), szer);
        // Every bar of a row and of a sums line stands under a bar of the
        // header's column titles.
        const QString h5 = naglowekKsiegi(bir, kw)[2];
        const QString s = liniaSum(110, QStringLiteral("Suma strony     |"), SumyKsiegi{}, bir, kw);
        for (const QString &l : dwie + QStringList{pustyWierszKsiegi(bir, kw), s})
            for (qsizetype i = 0; i < l.size(); ++i) {
                if (l[i] == u'|') {
                    EXPECT_EQ(h5[i], u'|') << "column " << i;
                }
            }
        EXPECT_EQ(s.indexOf(u'|'), 126);
        EXPECT_EQ(s.size(), (bir ? 268 : 244) + kolumn * (kw - 12));
        EXPECT_TRUE(s.contains(QStringLiteral("0,00|")));
    }
}

// The columns are 12 wide until a figure of the print needs more: the
// widest row figure, the widest sum a page or the carried total can reach
// (the rows' sizes added up, each sign on its own) and the year's totals.
TEST(UkladKsiegiTest, AmountColumnsAreAsWideAsTheWidestFigure)
{
    struct Przypadek
    {
        std::vector<const char *> zakupy;
        const char *rok;
        int kw;
    };
    const Przypadek tabela[] = {
        {{"1000.00", "999999.99"}, "0", 12},
        {{"79999999.00"}, "0", 13},
        {{"79999999.00", "79999999.00"}, "0", 14},      // 159 999 998,00 on the sheet
        {{"79999999.00", "-79999999.00"}, "0", 14},     // -79 999 999,00 in a row
        {{"1.00"}, "8024690700.00", 16},                // the year's total
        {{"-79999999.00", "-79999999.00"}, "0", 15},    // -159 999 998,00 carried
    };
    for (const Przypadek &c : tabela) {
        std::vector<WierszDruku> w;
        for (const char *z : c.zakupy)
            w.push_back(wiersz(int(w.size()) + 1, "FV", "0", z));
        SumyKsiegi rok;
        rok.sprzedaz = zl(c.rok);
        EXPECT_EQ(szerokoscKwotKsiegi(w, rok, false), c.kw) << c.zakupy.front() << " " << c.rok;
    }
}

TEST(UkladKsiegiTest, AmountsAtOrBelowNineTenthsOfAGroszAreBlankInRows)
{
    WierszDruku w = wiersz(1, "A", "0.009");
    w.przychod = zl("-0.01");
    const QString l = linieWiersza(w, false).front();
    EXPECT_EQ(l.mid(127, 13), QString(12, u' ') + u'|');
    EXPECT_EQ(l.mid(140, 13), QStringLiteral("       -0,01|"));
}

TEST(UkladKsiegiTest, LongTextsSplitIntoTwoLines)
{
    struct Przypadek { const char *tekst; int w; const char *pierwsza, *druga; const char *why; };
    const Przypadek tabela[] = {
        {"  FV 1  ", 20, "FV 1", "", "fits, trimmed"},
        {"Faktura nr 123/2024/ABCDE", 20, "Faktura nr ", "123/2024/ABCDE ", "space at 12 kept on the first line"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHI", 20, "ABCDEFGHIJKLMNOPQRSTUV",
         "WXYZ0123456789ABCDEFGHI ", "45 without space: split in the middle"},
    };
    for (const auto &c : tabela) {
        SCOPED_TRACE(c.why);
        const PodzialTekstu p = podzielTekst(QString::fromUtf8(c.tekst), c.w);
        EXPECT_EQ(p.pierwsza, QString::fromUtf8(c.pierwsza));
        EXPECT_EQ(p.druga, QString::fromUtf8(c.druga));
    }
    // Each half is cut to the column, the second part right-aligned.
    WierszDruku w = wiersz(1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHI", "0");
    const QStringList l = linieWiersza(w, false);
    EXPECT_EQ(l[0].mid(13, 21), QStringLiteral("ABCDEFGHIJKLMNOPQRST|"));
    EXPECT_TRUE(l[1].mid(13, 21).startsWith(QStringLiteral("WXYZ")));
    EXPECT_EQ(l[1][33], u'|');
}

TEST(UkladKsiegiTest, SheetCountFollowsRowsAndTwoLineRows)
{
    std::vector<WierszDruku> w;
    EXPECT_EQ(arkuszeKsiegi(w, false).size(), 1u);
    for (int i = 0; i < 34; ++i)
        w.push_back(wiersz(i + 1, "A", "1.00"));
    EXPECT_EQ(arkuszeKsiegi(w, false), std::vector<bool>{false});
    w.push_back(wiersz(35, "A", "1.00"));
    EXPECT_EQ(arkuszeKsiegi(w, false).size(), 2u);
    // A two-line row starting on line 34 keeps its sheet at 35 lines.
    w.resize(33);
    w.push_back(wiersz(34, "Dokument o numerze dłuższym niż dwadzieścia", "1.00"));
    EXPECT_EQ(arkuszeKsiegi(w, false), std::vector<bool>{true});
    w.push_back(wiersz(35, "A", "1.00"));
    EXPECT_EQ(arkuszeKsiegi(w, false), (std::vector<bool>{true, false}));
    // opis_bir only splits in the R&D layout.
    std::vector<WierszDruku> b{wiersz(1, "A", "1.00")};
    b[0].opis_bir = QStringLiteral("długi opis kosztu");
    EXPECT_FALSE(wierszDwuliniowy(b[0], false));
    EXPECT_TRUE(wierszDwuliniowy(b[0], true));
}

// The year's income printout: ten-digit figures and a loss whole with their
// groups, each after its caption, within a line of the upright page.
TEST(UkladKsiegiTest, YearsIncomePrintsTenDigitFiguresWhole)
{
    WydrukDochodu w;
    w.rok = 2024;
    w.mc = 12;
    w.przych = zl("8024690700.00");
    w.zakup = zl("79999999.00");
    w.koszty = zl("9999999999.99");
    w.dochod = zl("-1975309299.99");
    w.zapasy = {{QStringLiteral("Księga"), zl("79999999.00")}};
    const QStringList l = linieDochodu(w);
    struct Przypadek
    {
        const char *opis, *kwota;
    };
    const Przypadek tabela[] = {{"Przychód wg księgi:", "8 024 690 700,00"},
                                {"Zakup towarów", "79 999 999,00"},
                                {"Koszty uzyskania przychodu", "9 999 999 999,99"},
                                {"Dochód", "-1 975 309 299,99"},
                                {"  Księga", "79 999 999,00"}};
    for (const Przypadek &c : tabela) {
        QString wiersz;
        for (const QString &x : l)
            if (x.startsWith(QString::fromUtf8(c.opis) + u' '))
                wiersz = x;
        EXPECT_TRUE(wiersz.endsWith(u' ' + QString::fromUtf8(c.kwota))) << c.opis << ": " << wiersz.toStdString();
        EXPECT_LE(wiersz.size(), 78) << wiersz.toStdString();
    }
}

// The printout on the recording surface and into a PDF file.
class WydrukKsiegiTest : public BazaFirmyTest
{
protected:
    WydrukKsiegiTest()
    {
        aplikacja();
        okres = {2024, 3};
        dm.firma.dane_listy.nazwa = QStringLiteral("Firma testowa");
        dm.firma.dane_listy.nip = QStringLiteral("1234563218");
        dm.firma.kod_p = QStringLiteral("00-001");
        dm.firma.miasto = QStringLiteral("Warszawa");
        dm.firma.ulica = QStringLiteral("Prosta");
        dm.firma.nr_d = QStringLiteral("1");
    }
    ~WydrukKsiegiTest() override { printing::moje_drukowanie::fabryka() = {}; }

    void dopisz(TDate d, int lp, int coto, const char *sprzedaz, const char *zakup)
    {
        f.execute("INSERT INTO kpr (id, nr_kpr, data_kpr, lp_kpr, coto, dowod, sprzedaz, zakup, skasowany)"
                  " VALUES (GEN_ID(KPR_ID_GEN, 1), ?, ?, ?, ?, ?, ?, ?, 'N')",
                  db::Params{ksiega.id_ks, db::Date::fromDayNumber(d.dayNumber()), lp, coto, "FV 'x'", zl(sprzedaz),
                             zl(zakup)});
    }

    // The pages of the next job, kept after the engine lets its surface go.
    struct Zapis
    {
        std::vector<QStringList> strony;
    };
    std::shared_ptr<Zapis> nagrywaj()
    {
        struct Zbierz : print::SurfaceZapisu
        {
            using SurfaceZapisu::SurfaceZapisu;
            std::shared_ptr<Zapis> cel;
            bool zakoncz() override
            {
                for (int i = 0; i < strony(); ++i)
                    cel->strony.push_back(tekstStrony(i));
                return SurfaceZapisu::zakoncz();
            }
        };
        auto z = std::make_shared<Zapis>();
        printing::moje_drukowanie::fabryka() = [z](QWidget *, const print::UstawieniaDrukarki &u, bool) {
            EXPECT_TRUE(u.poziomo);
            auto *s = new Zbierz(true);
            s->cel = z;
            return std::unique_ptr<print::Surface>(s);
        };
        return z;
    }
};

TEST_F(WydrukKsiegiTest, EmptyMonthPrintsOneSheetWithEmptyRowsAndYearTotals)
{
    dopisz(d(2024, 1, 10), 1, 1, "100.00", "0");
    dopisz(d(2024, 2, 10), 2, 2, "0", "40.00");
    dopisz(d(2024, 3, 31), 3, 99, "0", "999.00"); // a stock-taking counts in no total
    dopisz(d(2024, 4, 1), 4, 1, "7.00", "0");     // after the work month
    auto s = nagrywaj();
    printing::moje_drukowanie e;
    ASSERT_TRUE(drukujKsiege(e, dm, ksiega, {}, ZakresArkuszy{}, true, false));
    // The recording surface's lines are taller than the PDF's: the sheet is
    // counted over its pages here and on one page in the PDF below.
    QStringList l;
    for (const QStringList &x : s->strony)
        l << x;
    EXPECT_EQ(l.count(pustyWierszKsiegi(true)), 34);
    EXPECT_TRUE(l.join(u'\n').contains(QStringLiteral("Miesiąc: Marzec 2024r.    Arkusz 1/1")));
    EXPECT_TRUE(l.join(u'\n').contains(QStringLiteral("\"Firma testowa\", NIP: 1234563218, (Księga: Księga) ")));
    QString rok;
    for (const QString &x : l)
        if (x.contains(QStringLiteral("Razem od początku roku")))
            rok = x;
    EXPECT_EQ(rok, liniaSum(99, QStringLiteral("Razem od początku roku     |"),
                            SumyKsiegi{zl("100.00"), {}, zl("40.00"), {}, {}, {}, {}, {}}, true));
    // Up to 2016 the sheet has no R&D columns.
    okres = {2016, 3};
    s = nagrywaj();
    printing::moje_drukowanie e2;
    ASSERT_TRUE(drukujKsiege(e2, dm, ksiega, {}, ZakresArkuszy{}, true, false));
    ASSERT_FALSE(s->strony.empty());
    EXPECT_EQ(s->strony[0].count(pustyWierszKsiegi(false)), 34);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("pusta.pdf");
    printing::moje_drukowanie::fabryka() = [&](QWidget *, const print::UstawieniaDrukarki &u, bool) {
        return print::powierzchniaPdf(pdf, u.poziomo);
    };
    printing::moje_drukowanie e3;
    ASSERT_TRUE(drukujKsiege(e3, dm, ksiega, {}, ZakresArkuszy{}, true, false));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString t = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(t.count(u'\f'), 1) << "one page";
    EXPECT_TRUE(t.contains(QStringLiteral("Razem od początku roku")));
}

TEST_F(WydrukKsiegiTest, SheetThreeOfFiveCarriesTheTotalsOfSheetsOneAndTwo)
{
    std::vector<WierszDruku> w;
    for (int i = 0; i < 34 * 4 + 10; ++i)
        w.push_back(wiersz(i + 1, "FV", "1.00", "0.50"));
    w[5].coto = 99; // printed, not summed
    w[5].sprzedaz = zl("1000.00");
    ASSERT_EQ(arkuszeKsiegi(w, false).size(), 5u);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("ksiega.pdf");
    printing::moje_drukowanie::fabryka() = [&](QWidget *, const print::UstawieniaDrukarki &u, bool) {
        return print::powierzchniaPdf(pdf, u.poziomo);
    };
    printing::moje_drukowanie e;
    ASSERT_TRUE(drukujKsiege(e, dm, ksiega, w, ZakresArkuszy{3, 3, 25}, true, false));

    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString t = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(t.count(u'\f'), 1) << "one page";
    EXPECT_TRUE(t.contains(QStringLiteral("Arkusz 3/5")));
    EXPECT_FALSE(t.contains(QStringLiteral("Wydruk z "))) << "no footer before the last sheet";
    auto linia = [&](const QString &etykieta) {
        for (const QString &x : t.split(u'\n'))
            if (x.contains(etykieta))
                return x.simplified();
        return QString();
    };
    // Sheets 1 and 2 carry 67 sales of 1,00 (the stock-taking not among them).
    EXPECT_EQ(linia(QStringLiteral("Przeniesienie z poprz. strony")),
              QStringLiteral("Przeniesienie z poprz. strony | 67,00| 0,00| 67,00| 33,50| 0,00| 0,00| 0,00| 0,00| 0,00| 0,00|"));
    EXPECT_EQ(linia(QStringLiteral("Suma strony")),
              QStringLiteral("Suma strony | 34,00| 0,00| 34,00| 17,00| 0,00| 0,00| 0,00| 0,00| 0,00| 0,00|"));
    // The sums underline is drawn over the "Razem" line, so its figures
    // come apart in the text; they are read from the drawn lines instead.
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("101,00\\| +0,00\\| +101,00\\| +50,50\\|"))));
    EXPECT_TRUE(linia(QStringLiteral("Razem od początku roku")).isEmpty());

    // Sheets 3 to 5 end with the year's totals and the footer.
    printing::moje_drukowanie e2;
    ASSERT_TRUE(drukujKsiege(e2, dm, ksiega, w, ZakresArkuszy{3, 5, 25}, true, false));
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString t2 = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(t2.count(u'\f'), 3);
    EXPECT_TRUE(t2.contains(QStringLiteral("Arkusz 5/5")));
    EXPECT_TRUE(t2.contains(QStringLiteral("Wydruk z ")));
    EXPECT_TRUE(t2.contains(QStringLiteral("Razem od początku roku")));
}

// The R&D sheet (289 characters) at the 25 characters an inch chosen
// is wider than landscape A4 less its margins: it is printed at the pitch
// that holds it, so that no column and no rule lies where a printer clips,
// and every sheet, the one with the footer too, keeps the margins.
TEST_F(WydrukKsiegiTest, TheSheetAtThePitchChosenKeepsThePageMargins)
{
    std::vector<WierszDruku> w;
    for (int i = 0; i < 40; ++i)
        w.push_back(wiersz(i + 1, "FV", "1234567.89", "0.50"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("marginesy.pdf");
    printing::moje_drukowanie::fabryka() = [&](QWidget *, const print::UstawieniaDrukarki &u, bool) {
        return print::powierzchniaPdf(pdf, u.poziomo);
    };
    printing::moje_drukowanie e;
    ASSERT_TRUE(drukujKsiege(e, dm, ksiega, w, ZakresArkuszy{1, 2, 25}, true, false));
    const QString blad = vimo::testing::tuszBlizejKrawedzi(pdf, 4.5);
    EXPECT_TRUE(blad.isEmpty()) << blad.toStdString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString t = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(t.count(u'\f'), 2);
    // the last column's title and the footer are on the page
    EXPECT_TRUE(t.contains(QStringLiteral("Uwagi"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Wydruk z ")));
}

// The largest net a field takes in column 10, the sheet's sums of two such
// rows and a ten-digit year's total: every figure whole with its groups on
// the paper, none marked as cut, and the sheet still inside the margins.
TEST_F(WydrukKsiegiTest, EightAndTenDigitFiguresPrintWholeInsideTheMargins)
{
    dopisz(d(2024, 1, 10), 1, 1, "8024690700.00", "0");
    std::vector<WierszDruku> w{wiersz(1, "FV 1", "0", "79999999.00"), wiersz(2, "FV 2", "0", "79999999.00")};
    w[1].sprzedaz = zl("80000099.00");
    for (int rok : {2024, 2016}) {
        SCOPED_TRACE(rok);
        okres = {rok, 3};
        QTemporaryDir dir;
        const QString pdf = dir.filePath("duze.pdf");
        printing::moje_drukowanie::fabryka() = [&](QWidget *, const print::UstawieniaDrukarki &u, bool) {
            return print::powierzchniaPdf(pdf, u.poziomo);
        };
        printing::moje_drukowanie e;
        ASSERT_TRUE(drukujKsiege(e, dm, ksiega, w, ZakresArkuszy{}, true, false));
        const QString blad = vimo::testing::tuszBlizejKrawedzi(pdf, 4.5);
        EXPECT_TRUE(blad.isEmpty()) << blad.toStdString();

        // the texts drawn, read whole (the sums' rule crosses them in a PDF's text)
        auto s = nagrywaj();
        printing::moje_drukowanie e2;
        ASSERT_TRUE(drukujKsiege(e2, dm, ksiega, w, ZakresArkuszy{}, true, false));
        QStringList l;
        for (const QStringList &x : s->strony)
            l << x;
        const QString t = l.join(u'\n');
        EXPECT_FALSE(t.contains(u'*')) << t.toStdString();
        auto linia = [&](const QString &etykieta) {
            for (const QString &x : l)
                if (x.contains(etykieta))
                    return x;
            return QString();
        };
        const auto cala = [](const char *kwota) {
            return QRegularExpression(QStringLiteral("\\| *") + QString::fromUtf8(kwota) + QStringLiteral("\\|"));
        };
        EXPECT_TRUE(linia(QStringLiteral("FV 1")).contains(cala("79 999 999,00"))) << t.toStdString();
        const QString strona = linia(QStringLiteral("Suma strony"));
        EXPECT_TRUE(strona.contains(cala("80 000 099,00"))) << strona.toStdString();
        EXPECT_TRUE(strona.contains(cala("159 999 998,00"))) << strona.toStdString();
        if (rok == 2024) {
            const QString r = linia(QStringLiteral("Razem od początku roku"));
            EXPECT_EQ(r.count(cala("8 024 690 700,00")), 2) << r.toStdString();
        }
    }
}

} // namespace
