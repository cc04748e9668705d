#include "vimo_qtest.h"
#include "surface.h"
#include "tusz_strony.h"

#include <QFile>
#include <QFileDevice>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// `krok` run with a bound on how long it may wait at the fifo `fifo`: past
// it, the fifo is read here (to its end) so that a writer stuck on it gets
// on and the test ends; true when the step came back within the bound.
bool bezCzekaniaNaFifo(const QString &fifo, const std::function<void()> &krok)
{
    std::mutex m;
    std::condition_variable cv;
    bool koniec = false;
    std::atomic<bool> utknal{false};
    std::thread straz([&] {
        std::unique_lock l(m);
        if (cv.wait_for(l, std::chrono::seconds(20), [&] { return koniec; }))
            return;
        utknal = true;
        l.unlock();
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return;
        ::fcntl(fd, F_SETFL, 0);
        char b[4096];
        while (::read(fd, b, sizeof b) > 0) {
        }
        ::close(fd);
    });
    krok();
    {
        std::lock_guard l(m);
        koniec = true;
    }
    cv.notify_one();
    straz.join();
    return !utknal;
}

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

    // A printout's name that holds anything but a regular file is refused
    // at once, naming the file, for both ways into a file; what stood there
    // (and what a link points at) is left as it was. Once the name is free
    // again the printout is written under a private name of the owner's
    // alone and takes the name only when whole.
    void printoutIntoAFileRefusesWhatIsNoRegularFile()
    {
        const Umask022 umask;
        enum class Co { Dowiazanie, Fifo, WiszaceDowiazanie, Folder };
        struct Przypadek
        {
            const char *nazwa;
            Co co;
        };
        const Przypadek przypadki[] = {{"a link to another file", Co::Dowiazanie},
                                       {"a fifo", Co::Fifo},
                                       {"a dangling link", Co::WiszaceDowiazanie},
                                       {"a folder", Co::Folder}};
        using Otworz = std::function<std::unique_ptr<Surface>(const QString &, QString *)>;
        QPrinter drukarka(QPrinter::HighResolution);
        const std::pair<const char *, Otworz> drogi[] = {
            {"powierzchniaPdf", [](const QString &plik, QString *blad) { return powierzchniaPdf(plik, false, {}, blad); }},
            {"a printer printing to a file",
             [&drukarka](const QString &plik, QString *blad) {
                 drukarka.setOutputFormat(QPrinter::PdfFormat);
                 drukarka.setOutputFileName(plik);
                 return powierzchniaDrukarki(&drukarka, false, blad);
             }},
        };
        for (const auto &[droga, otworz] : drogi)
            for (const Przypadek &p : przypadki) {
                const QByteArray opis = QByteArray(droga) + ", " + p.nazwa;
                QTemporaryDir dir;
                const QString ofiara = dir.filePath(QStringLiteral("ofiara.txt"));
                const QString plik = dir.filePath(QStringLiteral("wydruk.pdf"));
                const QString nigdzie = dir.filePath(QStringLiteral("nie_ma_mnie.pdf"));
                QFile o(ofiara);
                QVERIFY(o.open(QIODevice::WriteOnly) && o.write("cenne dane") == 10);
                o.close();
                QVERIFY(QFile::setPermissions(ofiara, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                          | QFileDevice::ReadOther));
                const QByteArray nazwa = QFile::encodeName(plik);
                switch (p.co) {
                case Co::Dowiazanie:
                    QVERIFY(QFile::link(ofiara, plik));
                    break;
                case Co::Fifo:
                    QCOMPARE(::mkfifo(nazwa.constData(), 0600), 0);
                    break;
                case Co::WiszaceDowiazanie:
                    QVERIFY(QFile::link(nigdzie, plik));
                    break;
                case Co::Folder:
                    QVERIFY(QDir().mkdir(plik));
                    break;
                }
                struct stat przed {};
                QCOMPARE(::lstat(nazwa.constData(), &przed), 0);

                QString blad;
                std::unique_ptr<Surface> s;
                const bool wrocil = bezCzekaniaNaFifo(plik, [&] {
                    s = otworz(plik, &blad);
                    // a writer that took the name gets as far as its end
                    if (s) {
                        s->tekst(0, 0, QStringLiteral("wydruk"));
                        s->zakoncz();
                    }
                });
                QVERIFY2(wrocil, opis + ": the print waited at the fifo");
                QVERIFY2(!s, opis);
                QVERIFY2(blad.contains(plik), qPrintable(opis + ": " + blad));
                QVERIFY2(blad.startsWith(QStringLiteral("Nie można zapisać wydruku do pliku ")), qPrintable(blad));
                struct stat po {};
                QCOMPARE(::lstat(nazwa.constData(), &po), 0);
                QVERIFY2((po.st_mode & S_IFMT) == (przed.st_mode & S_IFMT) && po.st_ino == przed.st_ino, opis);
                QVERIFY2(!QFileInfo::exists(nigdzie), opis);
                QFile f(ofiara);
                QVERIFY(f.open(QIODevice::ReadOnly));
                QCOMPARE(f.readAll(), QByteArrayLiteral("cenne dane"));
                QCOMPARE(innym(ofiara), QFileDevice::ReadGroup | QFileDevice::ReadOther);
                // nothing of the printout is left beside it
                QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(), 2);

                // the name freed, the printout is written: while it is drawn
                // it lies under a name of the owner's alone, the target
                // untouched; once ended, the target is the owner's PDF
                if (p.co == Co::Folder)
                    QVERIFY(QDir().rmdir(plik));
                else
                    QVERIFY(QFile::remove(plik));
                s = otworz(plik, &blad);
                QVERIFY2(s, qPrintable(opis + ": " + blad));
                s->tekst(0, 0, QStringLiteral("Zażółć gęślą jaźń"));
                QVERIFY2(!QFileInfo::exists(plik), opis);
                const QFileInfoList wPracy =
                    QDir(dir.path()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
                QCOMPARE(wPracy.size(), 2);
                for (const QFileInfo &i : wPracy)
                    if (i.fileName() != QLatin1String("ofiara.txt"))
                        QCOMPARE(i.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                QVERIFY2(s->zakoncz(), opis);
                QFile w(plik);
                QVERIFY(w.open(QIODevice::ReadOnly));
                QVERIFY(w.read(5) == "%PDF-");
                struct stat st {};
                QCOMPARE(::lstat(nazwa.constData(), &st), 0);
                QVERIFY2(S_ISREG(st.st_mode) && (st.st_mode & 07777) == 0600, opis);
                QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);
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
