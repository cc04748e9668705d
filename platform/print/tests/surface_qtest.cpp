#include "vimo_qtest.h"
#include "surface.h"
#include "tusz_strony.h"

#include <QFile>
#include <QFileDevice>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace vimo::print;

namespace {

// What others may do with a file, as under the umask most users have.
QFileDevice::Permissions innym(const QString &plik)
{
    return QFile::permissions(plik)
        & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
           | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

struct Umask022
{
    mode_t dotad = ::umask(022);
    ~Umask022() { ::umask(dotad); }
};

} // namespace

class SurfaceTest : public QObject
{
    Q_OBJECT
private slots:
    void courierMapsToLiberationMono()
    {
        QCOMPARE(czcionka(QStringLiteral("Courier New")), QStringLiteral("Liberation Mono"));
        QCOMPARE(czcionka(QStringLiteral("courier")), QStringLiteral("Liberation Mono"));
        QCOMPARE(czcionka(QStringLiteral("Tahoma")), QStringLiteral("Tahoma"));
    }

    void recordingHasFixedMetrics()
    {
        SurfaceZapisu s;
        s.ustawCzcionke(QStringLiteral("Courier New"), 12);
        QCOMPARE(s.szerokoscTekstu(QStringLiteral("abcde")), 36.0);
        QCOMPARE(s.wysokoscLinii(), 12 * 1.2);
        s.tekst(0, 0, QStringLiteral("x"));
        s.nowaStrona();
        s.tekst(0, 0, QStringLiteral("y"));
        QVERIFY(s.zakoncz());
        QCOMPARE(s.strony(), 2);
        QCOMPARE(s.napisy().at(1).strona, 1);
        QCOMPARE(s.napisy().at(0).rodzina, QStringLiteral("Liberation Mono"));
        QVERIFY(SurfaceZapisu(true).rozmiarStrony().width() > SurfaceZapisu(false).rozmiarStrony().width());
    }

    // a printout holds the taxpayer's data: the file is the owner's alone
    void pdfFileIsWritten()
    {
        const Umask022 umask;
        QTemporaryDir dir;
        const QString plik = dir.filePath(QStringLiteral("wydruk.pdf"));
        auto s = powierzchniaPdf(plik, true);
        QVERIFY(s);
        QVERIFY(s->rozmiarStrony().width() > s->rozmiarStrony().height());
        s->ustawCzcionke(QStringLiteral("Courier New"), 10);
        s->tekst(0, 0, QStringLiteral("Zażółć gęślą jaźń"));
        s->nowaStrona();
        s->tekst(0, 0, QStringLiteral("strona 2"));
        QVERIFY(s->zakoncz());
        QFile f(plik);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
        QCOMPARE(innym(plik), QFileDevice::Permissions());
    }

    // The printer back end, on a printer that writes its pages to a file (the
    // print dialog's output to a file): the owner's alone.
    void printerSurfaceWritesItsPages()
    {
        const Umask022 umask;
        QTemporaryDir dir;
        const QString plik = dir.filePath(QStringLiteral("drukarka.pdf"));
        QPrinter drukarka(QPrinter::HighResolution);
        drukarka.setOutputFormat(QPrinter::PdfFormat);
        drukarka.setOutputFileName(plik);
        auto s = powierzchniaDrukarki(&drukarka, true);
        QVERIFY(s);
        QVERIFY(s->rozmiarStrony().width() > s->rozmiarStrony().height());
        Czcionka c;
        c.punkty = 6;
        c.szerokoscZnaku = 72.0 / 20;
        s->ustawCzcionke(c);
        s->tekst(0, 0, QStringLiteral("Zażółć gęślą jaźń"));
        s->nowaStrona();
        s->tekst(0, 0, QStringLiteral("strona 2"));
        QVERIFY(s->zakoncz());
        QFile f(plik);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        QVERIFY(b.startsWith("%PDF-"));
        QCOMPARE(innym(plik), QFileDevice::Permissions());
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        if (pdfinfo.isEmpty())
            return;
        QProcess p;
        p.start(pdfinfo, {plik});
        QVERIFY(p.waitForFinished(30000));
        QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    }

    // A printer (here one printing to a file) that would let the page run
    // to the paper's edge gets the 5 mm margins every print is laid out for:
    // a frame over the whole page and a line to its right edge keep them.
    void printerSurfaceKeepsTheMarginsOfTheLayout()
    {
        for (const bool poziomo : {false, true}) {
            QTemporaryDir dir;
            const QString plik = dir.filePath(QStringLiteral("krawedz.pdf"));
            QPrinter drukarka(QPrinter::HighResolution);
            drukarka.setOutputFormat(QPrinter::PdfFormat);
            drukarka.setOutputFileName(plik);
            drukarka.setPageSize(QPageSize(QPageSize::A4));
            drukarka.setFullPage(true);
            drukarka.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
            auto s = powierzchniaDrukarki(&drukarka, poziomo);
            QVERIFY(s);
            const QSizeF r = s->rozmiarStrony();
            QCOMPARE(qRound(r.width()), qRound(SurfaceZapisu(poziomo).rozmiarStrony().width()));
            QCOMPARE(qRound(r.height()), qRound(SurfaceZapisu(poziomo).rozmiarStrony().height()));
            s->ramka(QRectF(QPointF(0, 0), r), 0.5);
            s->linia(0, r.height() / 2, r.width(), r.height() / 2, 0.5);
            QVERIFY(s->zakoncz());
            const QString blad = vimo::testing::tuszBlizejKrawedzi(plik, 4.5);
            QVERIFY2(blad.isEmpty(), qPrintable(blad));
        }
    }

    // Without the dialog nothing can be cancelled: a job that does not open
    // says why, on the default printer and on a named one alike.
    void printerThatCannotOpenSaysWhy()
    {
        if (!drukarki().isEmpty())
            QSKIP("this machine has a printer");
        const QString nazwy[] = {QString(), QStringLiteral("Nie ma takiej drukarki")};
        for (const QString &nazwa : nazwy) {
            UstawieniaDrukarki u;
            u.nazwaDrukarki = nazwa;
            QString blad = QStringLiteral("stary");
            QVERIFY(!powierzchniaDrukarki(nullptr, u, false, &blad));
            QCOMPARE(blad, QStringLiteral("Brak drukarki w systemie."));
        }
    }
};

VIMO_QTEST(SurfaceTest)
#include "surface_qtest.moc"
