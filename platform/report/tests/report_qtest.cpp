/*
 * Checks template parsing, lookup by name and drawing. Most drawing tests print onto a
 * SurfaceZapisu and then examine the texts it recorded, with their page and position, while the
 * last one writes real PDF files. The transfer form tests ask polePrzelewu where a parameter's box
 * lies and compare what was drawn there with the value passed in. One test points VIMO_SHARE at a
 * temporary folder and puts the variable back when it ends.
 */
#include "vimo_qtest.h"
#include "report.h"

#include <surface.h>

#include <pliki_nie_zwykle.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <functional>
#include <vector>

#include <unistd.h>

using namespace vimo;
using namespace vimo::report;

namespace {
// The characters drawn inside a rectangle of the first copy, left to right.
QString wPolu(const print::SurfaceZapisu &s, const QRectF &r)
{
    QList<print::SurfaceZapisu::Napis> w;
    // Only the starting point of a text is tested, not its extent. The half point of margin on
    // each side keeps rounding from losing a character that starts right on the edge.
    for (const auto &n : s.napisy())
        if (n.strona == 0 && r.adjusted(-0.5, -0.5, 0.5, 0.5).contains(QPointF(n.x, n.y)))
            w << n;
    // Boxes split into cells are drawn one character at a time, so the value has to be put
    // together again by position.
    std::sort(w.begin(), w.end(), [](const auto &a, const auto &b) { return a.x < b.x; });
    QString t;
    for (const auto &n : w)
        t += n.tekst;
    return t;
}
} // namespace

// Each private slot is run by Qt Test as a separate test. The class has no data members, so the
// slots share nothing through it.
class ReportTest : public QObject
{
    Q_OBJECT
private slots:
    void readsElementsAndRefusesBadTemplates()
    {
        QString blad;
        // One element of four different kinds; the "wyrownanie" of the second one is checked below
        // to show that optional keys are read as well.
        auto s = czytajSzablon(R"({"nazwa":"t","strony":[{"elementy":[
            {"typ":"tekst","x":1,"y":2,"w":30,"h":5,"tekst":"Stały"},
            {"typ":"pole","x":1,"y":10,"w":30,"h":5,"parametr":"a","wyrownanie":"prawo"},
            {"typ":"linia","x":0,"y":20,"w":50,"h":0},
            {"typ":"ramka","x":0,"y":0,"w":50,"h":30}]}]})", &blad);
        QVERIFY2(s, qPrintable(blad));
        QCOMPARE(s->strony.size(), 1);
        QCOMPARE(s->strony[0].elementy.size(), 4);
        QCOMPARE(s->strony[0].elementy[1].wyrownanie, Wyrownanie::Prawo);

        // Four ways to be refused: broken JSON, no pages, an unknown element type, and a box
        // without a parameter name. The error text for "koło" is checked before the next call can
        // overwrite it.
        QVERIFY(!czytajSzablon("{", &blad));
        QVERIFY(!czytajSzablon(R"({"strony":[]})", &blad));
        QVERIFY(!czytajSzablon(R"({"strony":[{"elementy":[{"typ":"koło"}]}]})", &blad));
        QVERIFY(blad.contains(QStringLiteral("koło")));
        QVERIFY(!czytajSzablon(R"({"strony":[{"elementy":[{"typ":"pole"}]}]})", &blad));
    }

    void boxesTakeTheirParameterAndFitTheirWidth()
    {
        // Courier New gives each character 0.6 of the font size, so at 10 points a character is 6
        // points wide and the expected cut and position can be worked out by hand.
        auto s = czytajSzablon(R"({"strony":[{"elementy":[
            {"typ":"pole","x":0,"y":0,"w":20,"h":5,"parametr":"a","czcionka":"Courier New","punkty":10},
            {"typ":"pole","x":0,"y":10,"w":60,"h":5,"parametr":"b","wyrownanie":"prawo","czcionka":"Courier New","punkty":10},
            {"typ":"pole","x":0,"y":20,"w":60,"h":5,"parametr":"brak"}]},
            {"elementy":[{"typ":"tekst","x":0,"y":0,"w":60,"h":5,"tekst":"druga"}]}]})");
        QVERIFY(s);
        print::SurfaceZapisu z;
        drukuj(*s, {{QStringLiteral("a"), QStringLiteral("abcdefghijkl")}, {QStringLiteral("b"), QStringLiteral("xyz")}}, z);
        // Two template pages must give exactly two: drukuj breaks between pages, not before the
        // first or after the last.
        QCOMPARE(z.strony(), 2);
        // 20 mm hold 9 characters of 6 points.
        QCOMPARE(z.napisy().at(0).tekst, QStringLiteral("abcdefghi"));
        // Three characters take 18 points, so right-aligned text in a 60 mm box must start at
        // about 170.08 - 18 = 152.08 points.
        QCOMPARE(z.napisy().at(1).x + 3 * 10 * 0.6, mm(60));
        QCOMPARE(z.napisy().size(), 3); // the missing parameter draws nothing
        // Texts are recorded in drawing order, so the third one is "druga", on the page with index
        // 1.
        QCOMPARE(z.napisy().at(2).strona, 1);
    }

    void unsafeTemplateNamesAreRefused()
    {
        QString blad;
        QVERIFY(!szablon(QStringLiteral("../etc/passwd"), &blad));
        QVERIFY(!szablon(QStringLiteral("a/b"), &blad));
        // This name passes the pattern, so it is refused only after both the folder and the
        // built-in copies have been tried.
        QVERIFY(!szablon(QStringLiteral("nie_ma_takiego"), &blad));
        QVERIFY(szablon(QStringLiteral("Przelew_dowolny")));
    }

    // A template in the data folder that is no regular file is refused at
    // once, naming the file, never waited on nor taken for the built-in copy;
    // a template of the user's own there is the one printed.
    void aTemplateThatIsNoRegularFileIsRefusedNamingIt()
    {
        QTemporaryDir dane;
        QVERIFY(QDir().mkpath(dane.filePath(QStringLiteral("raporty"))));
        // The old value is kept so that the guard can restore it. QVERIFY leaves the function as
        // soon as it fails, and the guard still runs then, so later tests do not inherit the
        // temporary folder.
        const QByteArray dotad = qgetenv("VIMO_SHARE");
        qputenv("VIMO_SHARE", QFile::encodeName(dane.path()));
        const auto przywroc = qScopeGuard([&dotad] {
            if (dotad.isEmpty())
                qunsetenv("VIMO_SHARE");
            else
                qputenv("VIMO_SHARE", dotad);
        });
        const QString plik = dane.filePath(QStringLiteral("raporty/Przelew_US.json"));
        const std::string nazwa = QFile::encodeName(plik).toStdString();
        // Nothing is ever created at this path, which is what makes the link to it dangle.
        const std::string nigdzie = QFile::encodeName(dane.filePath(QStringLiteral("nie_ma_mnie.json"))).toStdString();
        // One kind of obstacle: a label for failure messages and a function that puts it at the
        // given path and returns whether that worked.
        struct Przypadek
        {
            QString nazwa;
            std::function<bool(const char *)> poloz;
        };
        std::vector<Przypadek> przypadki;
        for (const testing::PlikNieZwykly &p : testing::plikiNieZwykle())
            przypadki.push_back({QString::fromUtf8(p.rodzaj), p.utworz});
        // The case that tells lstat from stat in szablon: the name exists although its target does
        // not. The lambda holds its own copy of the target path.
        przypadki.push_back({QStringLiteral("a dangling link"),
                             [nigdzie](const char *s) { return ::symlink(nigdzie.c_str(), s) == 0; }});
        for (const Przypadek &p : przypadki) {
            QVERIFY2(p.poloz(nazwa.c_str()), qPrintable(p.nazwa));
            QString blad;
            // Set up before the call so that it covers the whole of szablon; koniec() is asked
            // straight afterwards, and a true answer counts as the template having been waited on.
            testing::ZwalnianieKolejki zwalnianie(nazwa, std::chrono::seconds(10));
            const auto s = szablon(QStringLiteral("Przelew_US"), &blad);
            QVERIFY2(!zwalnianie.koniec(), qPrintable(p.nazwa + QStringLiteral(": the template was waited on")));
            QVERIFY2(!s, qPrintable(p.nazwa));
            // The message must begin with the full path, which shows that the refusal came from
            // the file in the folder and not from the final "brak szablonu" branch.
            QVERIFY2(blad.startsWith(QStringLiteral("Szablon wydruku ") + plik + QStringLiteral(" nie został odczytany: ")),
                     qPrintable(p.nazwa + QStringLiteral(": ") + blad));
            // All cases use the same path, so each one has to be cleared away before the next can
            // be put there.
            testing::usunNieZwykly(nazwa.c_str());
        }
        // one of the user's own, a regular file, is read and printed
        QFile wlasny(plik);
        QVERIFY(wlasny.open(QIODevice::WriteOnly));
        wlasny.write(R"({"nazwa": "Przelew_US", "strony": [{"elementy": [{"typ": "tekst", "x": 10, "y": 10, "w": 50,
                     "h": 5, "tekst": "szablon własny"}]}]})");
        // QFile buffers what is written, so the file must be closed before szablon reads it by
        // path.
        wlasny.close();
        QString blad;
        const auto s = szablon(QStringLiteral("Przelew_US"), &blad);
        QVERIFY2(s, qPrintable(blad));
        print::SurfaceZapisu z;
        drukuj(*s, {}, z);
        // The built-in copy goes by the same name, so this exact text, and nothing else on the
        // page, proves that the folder was preferred.
        QCOMPARE(z.tekstStrony(0), QStringList{QStringLiteral("szablon własny")});
    }

    void taxTransferShowsAccountAmountAndWordsInTheirBoxes()
    {
        auto s = szablon(QStringLiteral("Przelew_US"));
        QVERIFY(s);
        const Parametry p{{QStringLiteral("nazwa_odbiorcy"), QStringLiteral("URZĄD SKARBOWY W RADOMIU")},
                          {QStringLiteral("rachunek_odbiorcy"), QStringLiteral("11101000712222000000000000")},
                          {QStringLiteral("kwota"), QStringLiteral("1234,56")},
                          {QStringLiteral("waluta"), QStringLiteral("PLN")},
                          {QStringLiteral("kwota_slownie"), QStringLiteral("jeden tysiąc dwieście trzydzieści cztery zł 56/100")},
                          {QStringLiteral("symbol_formularza"), QStringLiteral("PIT5L")}};
        print::SurfaceZapisu z;
        drukuj(*s, p, z);
        // polePrzelewu returns the first matching box, so the comparisons read the first copy of
        // the form and leave the second out.
        QCOMPARE(wPolu(z, polePrzelewu(*s, QStringLiteral("rachunek_odbiorcy"))), p[QStringLiteral("rachunek_odbiorcy")]);
        QCOMPARE(wPolu(z, polePrzelewu(*s, QStringLiteral("kwota"))), p[QStringLiteral("kwota")]);
        QCOMPARE(wPolu(z, polePrzelewu(*s, QStringLiteral("kwota_slownie"))), p[QStringLiteral("kwota_slownie")]);
        QCOMPARE(wPolu(z, polePrzelewu(*s, QStringLiteral("symbol_formularza"))), QStringLiteral("PIT5L"));
        // The amount sits at the right end of its cells.
        const QRectF rk = polePrzelewu(*s, QStringLiteral("kwota"));
        double prawa = 0;
        for (const auto &n : z.napisy())
            if (rk.contains(QPointF(n.x, n.y)))
                prawa = qMax(prawa, n.x);
        // The last character must start within the final fourteenth of the box. If no text was
        // found there, prawa stays 0 and the check fails.
        QVERIFY(prawa > rk.right() - rk.width() / 14);
        // Both copies are printed.
        int rachunki = 0;
        // Each comparison adds 0 or 1, so the sum counts the texts that are exactly one of the two
        // copy labels.
        for (const auto &n : z.napisy())
            rachunki += n.tekst == QStringLiteral("oryginał") || n.tekst == QStringLiteral("kopia");
        QCOMPARE(rachunki, 2);
    }

    void transferFormRendersIntoPdf()
    {
        QTemporaryDir dir;
        const QString plik = dir.filePath(QStringLiteral("przelew.pdf"));
        // Both forms are written to the same path in turn, so each file has to be checked, and
        // copied if wanted, before the next round replaces it.
        for (const QString &n : {QStringLiteral("Przelew_US"), QStringLiteral("Przelew_dowolny")}) {
            auto s = szablon(n);
            QVERIFY(s);
            // The orientation is given when the surface is created, because drukuj does not look
            // at poziomo.
            auto pdf = print::powierzchniaPdf(plik, s->poziomo);
            QVERIFY(pdf);
            // One set of values serves both forms: drukuj looks up only the names its boxes ask
            // for, so a parameter a form does not use has no effect.
            drukuj(*s,
                   {{QStringLiteral("kwota"), QStringLiteral("1234,56")},
                    {QStringLiteral("waluta"), QStringLiteral("PLN")},
                    {QStringLiteral("nazwa_odbiorcy"), QStringLiteral("URZĄD SKARBOWY W RADOMIU")},
                    {QStringLiteral("rachunek_odbiorcy"), QStringLiteral("11101000712222000000000000")},
                    {QStringLiteral("kwota_slownie"), QStringLiteral("jeden tysiąc dwieście trzydzieści cztery zł 56/100")},
                    {QStringLiteral("symbol_formularza"), QStringLiteral("PIT5L")},
                    {QStringLiteral("okres"), QStringLiteral("24M12")},
                    {QStringLiteral("typ_identyfikatora"), QStringLiteral("N")},
                    {QStringLiteral("identyfikator"), QStringLiteral("1234563218")}},
                   *pdf);
            // drukuj leaves the surface open, so the job has to be ended here before the file is
            // read.
            QVERIFY(pdf->zakoncz());
            // The variable's value is put directly in front of the name: "out/" gives
            // "out/Przelew_US.pdf". QFile::copy does not overwrite, so a copy from an earlier run
            // stays as it is.
            if (!qEnvironmentVariableIsEmpty("VIMO_ZOSTAW_PDF"))
                QFile::copy(plik, qEnvironmentVariable("VIMO_ZOSTAW_PDF") + n + QStringLiteral(".pdf"));
            QFile f(plik);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // A PDF file starts with this signature, so the check shows that a PDF was written but
            // says nothing about its content.
            QVERIFY(f.read(5) == "%PDF-");
        }
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included here,
// after the class.
VIMO_QTEST(ReportTest)
#include "report_qtest.moc"
