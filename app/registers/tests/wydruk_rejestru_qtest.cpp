/*
 * Prints VAT registers from a temporary database and checks the paper, either as text pulled back
 * out of a PDF or as text kept by a recording surface. initTestCase writes the rows once and the
 * slots share them, so a slot that adds rows must use another month and delete them again. The
 * data runs from the rej table through wczytaj_rejestr into a grid, from the grid into
 * accumulators, and from those into the layout that decides the columns and the width. The PDF
 * slots need the pdftotext and pdftoppm tools on the path.
 */
#include "vimo_qtest.h"
#include "wydruk_rejestru.h"

#include "client_dataset.h"
#include "dbgrid.h"
#include "moje_drukowanie.h"
#include <bazy_testowe.h>
#include "tdm.h"

#include <surface.h>
#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "tusz_strony.h"

using namespace vimo;
using namespace vimo::registers;

namespace {

// Returns the text of a PDF with its columns kept side by side, which the "-layout" switch does;
// the search for the total lines depends on that. The last "-" sends the text to standard output.
// If the tool cannot start, the result is an empty string and the checks for expected text fail.
QString pdfTekst(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The amounts of a total line after its common part (label, blank firm,
// gross value): the cells between "|".
QStringList komorki(const QString &linia)
{
    // Empty cells are kept, so "|a| |b|" gives five entries: an empty one at each end, "a", a
    // blank one and "b".
    QStringList k = linia.split(u'|');
    for (QString &s : k)
        s = s.trimmed();
    return k;
}

// Hands the engine a surface whose recording outlives the job.
class Posrednik : public print::Surface
{
public:
    // The engine owns this object and destroys it with the job, while the recording is shared with
    // the test and can still be read afterwards. Each drawing and measuring call is passed on
    // unchanged, so the layout measures exactly what gets recorded.
    explicit Posrednik(std::shared_ptr<print::SurfaceZapisu> z) : m_z(std::move(z)) {}
    QSizeF rozmiarStrony() const override { return m_z->rozmiarStrony(); }
    using Surface::ustawCzcionke;
    void ustawCzcionke(const print::Czcionka &c) override { m_z->ustawCzcionke(c); }
    print::Czcionka czcionkaBiezaca() const override { return m_z->czcionkaBiezaca(); }
    double wysokoscLinii() const override { return m_z->wysokoscLinii(); }
    double wysokoscTekstu() const override { return m_z->wysokoscTekstu(); }
    double szerokoscTekstu(const QString &t) const override { return m_z->szerokoscTekstu(t); }
    void tekst(double x, double y, const QString &t) override { m_z->tekst(x, y, t); }
    void ramka(const QRectF &r, double g) override { m_z->ramka(r, g); }
    void wypelnij(const QRectF &r, const QColor &k) override { m_z->wypelnij(r, k); }
    void linia(double a, double b, double c, double d, double g) override { m_z->linia(a, b, c, d, g); }
    void obrazek(const QRectF &r, const QImage &o) override { m_z->obrazek(r, o); }
    void nowaStrona() override { m_z->nowaStrona(); }
    bool zakoncz() override { return m_z->zakoncz(); }

private:
    std::shared_ptr<print::SurfaceZapisu> m_z;
};

} // namespace

// Covers the PDF output, the layouts of several register types, the table print's list of excluded
// columns and the layout's own consistency check. The database, connection and data module are
// members because all the slots use the same ones.
class WydrukRejestruTest : public QObject
{
    Q_OBJECT

    db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy()};
    // Members are destroyed in reverse order, so the connection closes before the temporary
    // database above it goes away.
    db::Connection f;
    Tdm dm;
    QTemporaryDir tmp;

    // Inserts one register row with whichever amount columns the caller names. The column names
    // become part of the SQL text and must be literals from this test; the amounts are bound. With
    // data2 left empty the second date is stored as NULL, and fp = 1 marks a row that the totals
    // leave out.
    void rej(int id, const QString &typ, const QString &data, int lp, const QString &dowod,
             const std::vector<std::pair<std::string, Money>> &kwoty, int fp = 0, const QString &data2 = {})
    {
        std::string kolumny = "id, typ_rej, war_rej, lp_rej, data_rej, data_rej_2, dowod, firma, adres, nip, fp, "
                              "skasowany";
        std::string znaki = "?, ?, 0, ?, ?, ?, ?, 'Kupiec Sp. z o.o.', 'Łódź, Piotrkowska 1', '725-000-00-00', ?, 'N'";
        // The order must follow the question marks above: id, type, position, date, second date,
        // document, fp. The literals between them take no parameter, and the amounts are appended
        // after these seven.
        db::Params p{id, typ.toStdString(), lp, data.toStdString(),
                     data2.isEmpty() ? db::Value(db::Null{}) : db::Value(data2.toStdString()), dowod.toStdString(),
                     fp};
        // Column, placeholder and value are added together, so the three lists stay the same
        // length.
        for (const auto &[k, v] : kwoty) {
            kolumny += ", " + k;
            znaki += ", ?";
            p.add(v);
        }
        db::Statement st(f, "INSERT INTO rej (" + kolumny + ") VALUES (" + znaki + ")");
        st.bind(p);
        st.execute();
    }

private slots:
    void initTestCase()
    {
        f = baza.connect();
        // The data module only borrows the connection; cleanupTestCase takes the pointer back
        // before the members are destroyed.
        dm.FBCONNf = &f;
        dm.firma.id = 1;
        dm.firma.nazwa = QStringLiteral("Firma Testowa");
        dm.firma.nazwaf_1_2 = QStringLiteral("Firma Testowa Jan Kowalski");
        dm.firma.dane_listy.nip = QStringLiteral("5260000000");
        // The working period is global state. It is set to March 2024, the month most of the rows
        // belong to.
        okres.rok = 2024;
        okres.mc = 3;
        data_robocza = TDate::fromYmd(2024, 3, 31);
        const auto zl = [](const char *t) { return Money::parse(t).value(); };
        // March: two rows at rate A, one exempt, one FP row; February is outside.
        rej(1, QStringLiteral("S"), QStringLiteral("2024-03-05"), 1, QStringLiteral("FV/1/2024"),
            {{"netto_a", zl("1000.00")}, {"vat_a", zl("230.00")}, {"wart_br", zl("1230.00")}});
        // The long document number is meant to overflow its column, and the negative amounts make
        // the expected net 900.00 instead of 1000.00.
        rej(2, QStringLiteral("S"), QStringLiteral("2024-03-10"), 2,
            QStringLiteral("FAKTURA-KORYGUJACA/2024/03/0000012345"),
            {{"netto_a", zl("-100.00")}, {"vat_a", zl("-23.00")}, {"wart_br", zl("-123.00")}});
        rej(3, QStringLiteral("S"), QStringLiteral("2024-03-12"), 3, QStringLiteral("FV/3/2024"),
            {{"netto_vzw", zl("500.00")}, {"wart_br", zl("500.00")}});
        rej(4, QStringLiteral("S"), QStringLiteral("2024-03-20"), 4, QStringLiteral("PAR/4"),
            {{"netto_a", zl("50.00")}, {"vat_a", zl("11.50")}, {"wart_br", zl("61.50")}}, 1);
        rej(5, QStringLiteral("S"), QStringLiteral("2024-02-20"), 1, QStringLiteral("FV/LUTY"),
            {{"netto_a", zl("999.00")}, {"vat_a", zl("229.77")}, {"wart_br", zl("1228.77")}});
        // Costs: one row per turnover code, and one whose values cancel out.
        rej(11, QStringLiteral("K"), QStringLiteral("2024-03-01"), 1, QStringLiteral("K/1"),
            {{"netto_koszt", zl("100.00")}, {"vat_koszt", zl("23.00")}, {"odl_vat", Money()}, {"wart_br", zl("123.00")}});
        // The helper binds only money values, so the turnover code is set by a separate UPDATE.
        // The closing summary of the cost register groups by it.
        f.execute("UPDATE rej SET odl_vat=1 WHERE id=11");
        rej(12, QStringLiteral("K"), QStringLiteral("2024-03-02"), 2, QStringLiteral("K/2"),
            {{"netto_koszt", zl("40.00")}, {"vat_koszt", zl("9.20")}, {"wart_br", zl("49.20")}});
        f.execute("UPDATE rej SET odl_vat=2 WHERE id=12");
        // Other transactions: a due date of its own in the same month.
        rej(21, QStringLiteral("T"), QStringLiteral("2024-03-15"), 1, QStringLiteral("WNT/1"),
            {{"netto_a", zl("200.00")}, {"vat_a", zl("46.00")}}, 0, QStringLiteral("2024-03-20"));
        // Both dates are equal here, while in the row before they are the 15th and the 20th. Only
        // that earlier row may get a due-date line.
        rej(22, QStringLiteral("T"), QStringLiteral("2024-03-18"), 2, QStringLiteral("WNT/2"),
            {{"netto_a", zl("10.00")}, {"vat_a", zl("2.30")}}, 0, QStringLiteral("2024-03-18"));
        // A column whose values cancel out.
        rej(31, QStringLiteral("Z"), QStringLiteral("2024-03-03"), 1, QStringLiteral("Z/1"),
            {{"netto_b", zl("80.00")}, {"vat_b", zl("6.40")}, {"wart_br", zl("86.40")}});
        // The exact opposite of the row before: both sums come to zero although the column holds
        // values. A column must not be dropped because its total is zero.
        rej(32, QStringLiteral("Z"), QStringLiteral("2024-03-04"), 2, QStringLiteral("Z/2"),
            {{"netto_b", zl("-80.00")}, {"vat_b", zl("-6.40")}, {"wart_br", zl("-86.40")}});
    }
    void cleanupTestCase() { dm.FBCONNf = nullptr; }

    void salesMonthToPdfShowsTheLayoutsColumnsAndTheRegistersSums()
    {
        ZakresWydruku z;
        z.typ_rej = QStringLiteral("S");
        z.rok = 2024;
        z.mm1 = z.mm2 = 3;
        const QString pdf = tmp.filePath(QStringLiteral("rejestr_s.pdf"));
        const refekt r = drukuj_rejestr_firmy(nullptr, f, z, UkladWydruku::Rejestr, OpcjeRejestru{}, pdf);
        QVERIFY2(r.ok, qPrintable(r.text));
        // Setting this variable to a path keeps a copy of the PDF to look at, since the temporary
        // folder is deleted after the run. QFile::copy does not overwrite an existing file.
        if (qEnvironmentVariableIsSet("VIMO_WYDRUK_DO"))
            QFile::copy(pdf, qEnvironmentVariable("VIMO_WYDRUK_DO"));
        const QString t = pdfTekst(pdf);
        QVERIFY2(t.contains(QStringLiteral("Rejestr VAT sprzedaży: Marzec 2024r.")), qPrintable(t));
        QVERIFY(!t.contains(QStringLiteral("FV/LUTY")));
        // Rate A as a pair, the exempt column as a single; nothing else.
        QVERIFY(t.contains(QStringLiteral("Zwolniona")));
        QVERIFY(!t.contains(QStringLiteral("Export")));
        QVERIFY(!t.contains(QStringLiteral("A.100")));
        QVERIFY(t.contains(QStringLiteral("FP ")));
        // The correction's number continues from the end of the first line.
        QVERIFY(t.contains(QStringLiteral("FAKTU")));
        QVERIFY(t.contains(QStringLiteral("RYGUJACA/2024/03/0000012345")));

        // Totals: the register's sums without the FP row.
        const db::QueryResult s = f.query(
            "SELECT SUM(netto_a) AS a, SUM(vat_a) AS b, SUM(netto_vzw) AS c, SUM(wart_br) AS d FROM rej WHERE typ_rej='S' AND fp=0 AND"
            " EXTRACT(MONTH FROM data_rej)=3");
        // Formats a sum with the printing engine's own routine, so separators match the paper. The
        // padding to width 12 is trimmed because the cells are trimmed too.
        auto txt = [&](int c) {
            const char *k[] = {"A", "B", "C", "D"};
            return printing::moje_drukowanie::dodsp(s.at(0, k[c]).toMoney(), 12, 2, false).trimmed();
        };
        QStringList linie = t.split(u'\n');
        int suma = -1;
        // The loop runs on after a match, so the last "Suma" line counts. The bar has to be the
        // first character of the line, because mid(1) works on the untrimmed text.
        for (int i = 0; i < linie.size(); ++i)
            if (linie[i].trimmed().startsWith(u'|') && linie[i].mid(1).trimmed().startsWith(QStringLiteral("Suma")))
                suma = i;
        QVERIFY(suma >= 0);
        // A total takes two lines: the net and exempt sums stand on the first, the VAT and gross
        // sums on the line below it.
        const QStringList l1 = komorki(linie[suma]);
        const QStringList l2 = komorki(linie[suma + 1]);
        QVERIFY2(l1.contains(txt(0)), qPrintable(linie[suma]));
        QVERIFY2(l1.contains(txt(2)), qPrintable(linie[suma]));
        QVERIFY2(l2.contains(txt(1)), qPrintable(linie[suma + 1]));
        QVERIFY2(l2.contains(txt(3)), qPrintable(linie[suma + 1]));
        // Fixes the reference itself: 1000.00 - 100.00 = 900.00. With the FP row it would be
        // 950.00, and with February 1899.00.
        QCOMPARE(txt(0), QStringLiteral("900,00"));
        QVERIFY(t.contains(QStringLiteral("KONIEC WYDRUKU")));

        QProcess png;
        png.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf,
                                               tmp.filePath(QStringLiteral("strona"))});
        // True only if the renderer started and ended within 30 seconds.
        QVERIFY(png.waitForFinished(30000));
    }

    // The largest net a field takes, its VAT and gross, and a ten-digit
    // month: every figure whole with its groups, in every column the sales
    // register can show, and the sheet inside the paper's margins.
    void eightAndTenDigitFiguresPrintWhole()
    {
        const auto zl = [](const char *t) { return Money::parse(t).value(); };
        rej(41, QStringLiteral("S"), QStringLiteral("2024-05-05"), 1, QStringLiteral("FV/1/05"),
            {{"netto_a", zl("79999999.00")}, {"vat_a", zl("18399999.77")}, {"wart_br", zl("98399998.77")},
             {"netto_b", zl("79999999.00")}, {"vat_b", zl("6399999.92")}, {"netto_c", zl("79999999.00")},
             {"vat_c", zl("3999999.95")}, {"netto_v0", zl("79999999.00")}, {"netto_vzw", zl("79999999.00")},
             {"netto_vexp", zl("79999999.00")}, {"netto_vwue", zl("79999999.00")}});
        // Chosen so that the sums end in round figures: 79999999.00 + 7944690701.00 =
        // 8024690700.00, and the VAT 18399999.77 + 1827278861.23 = 1845678861.00. A lost grosz or
        // digit would show.
        rej(42, QStringLiteral("S"), QStringLiteral("2024-05-06"), 2, QStringLiteral("FV/2/05"),
            {{"netto_a", zl("7944690701.00")}, {"vat_a", zl("1827278861.23")}, {"wart_br", zl("9771969562.23")}});
        ZakresWydruku z;
        z.typ_rej = QStringLiteral("S");
        z.rok = 2024;
        z.mm1 = z.mm2 = 5;
        const QString pdf = tmp.filePath(QStringLiteral("rejestr_duze.pdf"));
        const refekt r = drukuj_rejestr_firmy(nullptr, f, z, UkladWydruku::Rejestr, OpcjeRejestru{}, pdf);
        // The rows go before the first check, because a failed QVERIFY leaves the slot at once and
        // would leave them behind for the others.
        f.execute("DELETE FROM rej WHERE id IN (41, 42)");
        QVERIFY2(r.ok, qPrintable(r.text));
        const QString blad = vimo::testing::tuszBlizejKrawedzi(pdf, 4.5);
        QVERIFY2(blad.isEmpty(), qPrintable(blad));
        const QString t = pdfTekst(pdf);
        QVERIFY2(!t.contains(u'*'), qPrintable(t));
        for (const char *k : {"79 999 999,00", "18 399 999,77", "98 399 998,77", "6 399 999,92", "3 999 999,95",
                              "8 024 690 700,00", "1 845 678 861,00", "9 870 369 561,00"}) {
            // A figure must follow a bar or a blank and have nothing but blanks before the next
            // bar. One that runs into its neighbour or loses its last digit does not match.
            const QRegularExpression cala(QStringLiteral("[| ]") + QString::fromLatin1(k) + QStringLiteral(" *\\|"));
            QVERIFY2(t.contains(cala), qPrintable(QString::fromLatin1(k) + u'\n' + t));
        }
    }

    void layoutsOfTheRegistersOnTheRecordingSurface()
    {
        QTemporaryDir d;
        // The surface factory is shared by the whole process, so the old one is kept and put back
        // at the end.
        auto stara = printing::moje_drukowanie::fabryka();
        std::shared_ptr<print::SurfaceZapisu> zapis;
        // Called by the engine when it needs a surface. Each job gets a new recording, and zapis
        // keeps hold of the latest one for the test to read.
        printing::moje_drukowanie::fabryka() = [&](QWidget *, const print::UstawieniaDrukarki &u, bool) {
            zapis = std::make_shared<print::SurfaceZapisu>(u.poziomo);
            return std::unique_ptr<print::Surface>(std::make_unique<Posrednik>(zapis));
        };
        // Loads March of the given register, prints it and returns the layout's width with the
        // text of all pages. The layout u is built only to ask for its width; the print goes
        // through drukuj_rejestr with the same accumulators.
        auto drukuj = [&](const char *typ, int war = 0) {
            dane::ClientDataSet ds;
            grids::TJvDBGrid grid;
            grid.setDataSet(&ds);
            ZakresWydruku z;
            z.typ_rej = QString::fromLatin1(typ);
            z.war_rej = war;
            z.rok = 2024;
            z.mm1 = z.mm2 = 3;
            const refekt r = wczytaj_rejestr(grid, f, z);
            std::vector<rrubr_num> a = akumulatory(grid);
            printing::moje_drukowanie e;
            UkladRejestru u(z.typ_rej, war, a);
            drukuj_rejestr(e, grid, z.typ_rej, war, a, teksty_firmy(tytul_rejestru(z)), OpcjeRejestru{});
            // The data set is detached while both objects still exist.
            grid.setDataSet(nullptr);
            QStringList all;
            for (int s = 0; zapis && s < zapis->strony(); ++s)
                all << zapis->tekstStrony(s);
            return std::make_pair(u.szerokosc(), all.join(u'\n'));
        };
        // Costs: always the cost block (152 wide) and the closing summary by turnover code.
        auto [wk, k] = drukuj("K");
        QCOMPARE(wk, 152);
        QVERIFY(k.contains(QStringLiteral("Podsumowanie:")));
        // The " +" parts allow any number of blanks, so the check holds if the columns move. The
        // line covers code 1 alone, while RAZEM adds both: 100.00 + 40.00 = 140.00 and 23.00 +
        // 9.20 = 32.20.
        QVERIFY2(k.contains(QRegularExpression(QStringLiteral("Dot\\. wyłącznie sprzedaży opodatkowanej +100,00 +23,00"))),
                 qPrintable(k));
        QVERIFY(k.contains(QRegularExpression(QStringLiteral("RAZEM +140,00 +32,20"))));
        // Other transactions: the due-date line only where the two dates differ.
        auto [wt, t] = drukuj("T");
        Q_UNUSED(wt);
        QCOMPARE(t.count(QStringLiteral("- należny")), 1);
        QVERIFY(t.contains(QRegularExpression(QStringLiteral("20\\.03\\.2024 +- należny"))));
        // Purchases whose rate B values cancel out still show rate B.
        auto [wz, zz] = drukuj("Z");
        // The common part is 99 wide, as the auxiliary register in the last slot confirms, and
        // rate B adds 13.
        QCOMPARE(wz, 99 + 13);
        QVERIFY(zz.contains(QStringLiteral("VAT")));
        // The waiting variant blanks number and date.
        auto [wo, o] = drukuj("S", 4);
        Q_UNUSED(wo);
        QVERIFY(!o.contains(QStringLiteral("Lp.    Data")));
        printing::moje_drukowanie::fabryka() = stara;
    }

    void tablePrintDropsOnlyColumnsThatHoldNothing()
    {
        dane::ClientDataSet ds;
        grids::TJvDBGrid grid;
        grid.setDataSet(&ds);
        ZakresWydruku z;
        z.typ_rej = QStringLiteral("Z");
        z.rok = 2024;
        z.mm1 = z.mm2 = 3;
        QVERIFY(wczytaj_rejestr(grid, f, z).ok);
        const std::vector<rrubr_num> a = akumulatory(grid);
        // The list encloses each name in "#", so a search for one column cannot match part of a
        // longer name.
        const QString w = wykluczenia_tabeli(a);
        // Net and VAT at rate B sum to 80.00 - 80.00 and 6.40 - 6.40, yet neither may be listed;
        // rate A has no values and must be.
        QVERIFY(!w.contains(QStringLiteral("#NETTO_B#"), Qt::CaseInsensitive));
        QVERIFY(!w.contains(QStringLiteral("#VAT_B#"), Qt::CaseInsensitive));
        QVERIFY(w.contains(QStringLiteral("#NETTO_A#"), Qt::CaseInsensitive));
        QVERIFY(w.contains(QStringLiteral("#WART_BR#")));
        grid.setDataSet(nullptr);
    }

    void aLayoutColumnTheListLacksStopsBeforeTheJob()
    {
        // Only NETTO_A is supplied, which is not enough for the sales layout. The constructor
        // throws, so a mismatch between layout and list is found before any page is started.
        std::vector<rrubr_num> a(1);
        a[0].nazwa = QStringLiteral("NETTO_A");
        bool rzucil = false;
        try {
            UkladRejestru u(QStringLiteral("S"), 0, a);
        } catch (const BladUkladu &) {
            rzucil = true;
        }
        QVERIFY(rzucil);
        // The auxiliary register has nothing beyond the common part.
        std::vector<rrubr_num> b;
        // An empty list is accepted here, because this layout asks for no column of its own.
        UkladRejestru p(QStringLiteral("P"), 0, b);
        QCOMPARE(p.szerokosc(), 99);
    }
};

VIMO_QTEST(WydrukRejestruTest)
#include "wydruk_rejestru_qtest.moc"
