#pragma once

// Where the ink of a PDF file's pages lies, as pdftoppm draws them: for
// printouts that must stay within their margins (a printer clips what lies
// outside its printable area).

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

namespace vimo::testing {

// The first page whose ink (a pixel darker than mid grey at 150 dpi) comes
// nearer than `mm` millimetres to an edge of the paper, named with its
// distances; empty when every page keeps the margin. A failure to draw the
// pages is named too.
inline QString tuszBlizejKrawedzi(const QString &pdf, double mm)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        return QStringLiteral("no pdftoppm");
    QTemporaryDir dir;
    QProcess p;
    p.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-gray"), pdf,
                       dir.filePath(QStringLiteral("s"))});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("pdftoppm failed on ") + pdf;
    const QStringList strony = QDir(dir.path()).entryList({QStringLiteral("s*.pgm")}, QDir::Files, QDir::Name);
    if (strony.isEmpty())
        return QStringLiteral("no pages in ") + pdf;
    constexpr double kMmNaPiksel = 25.4 / 150;
    for (const QString &s : strony) {
        QFile f(dir.filePath(s));
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot read ") + s;
        // P5, width height, 255, then the bytes
        QList<QByteArray> naglowek;
        while (naglowek.size() < 4) {
            const QByteArray l = f.readLine().trimmed();
            for (const QByteArray &c : l.split(' '))
                if (!c.isEmpty())
                    naglowek << c;
        }
        const int w = naglowek[1].toInt(), h = naglowek[2].toInt();
        const QByteArray px = f.read(qint64(w) * h);
        if (px.size() != qint64(w) * h)
            return QStringLiteral("short page ") + s;
        int lewo = w, prawo = -1, gora = h, dol = -1;
        for (int y = 0; y < h; ++y) {
            const uchar *r = reinterpret_cast<const uchar *>(px.constData()) + qint64(y) * w;
            for (int x = 0; x < w; ++x) {
                if (r[x] < 128) {
                    lewo = qMin(lewo, x);
                    prawo = qMax(prawo, x);
                    gora = qMin(gora, y);
                    dol = qMax(dol, y);
                }
            }
        }
        if (prawo < 0)
            continue;
        const double l = lewo * kMmNaPiksel, pr = (w - 1 - prawo) * kMmNaPiksel, g = gora * kMmNaPiksel,
                     d = (h - 1 - dol) * kMmNaPiksel;
        if (l < mm || pr < mm || g < mm || d < mm)
            return QStringLiteral("%1: ink %2 mm from the left, %3 from the right, %4 from the top, %5 from the bottom")
                .arg(s)
                .arg(l, 0, 'f', 1)
                .arg(pr, 0, 'f', 1)
                .arg(g, 0, 'f', 1)
                .arg(d, 0, 'f', 1);
    }
    return {};
}

} // namespace vimo::testing
