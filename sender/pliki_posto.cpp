#include "pliki_posto.h"

#include <instalacja.h>
#include <inivalues.h>
#include <zapis_pliku_qt.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace posto {

bool przygotujXsd(const QString &folder, const QString &katalogSchematow)
{
    const QString xsd = folder + "xsd/";
    vimo::pliki::utworzFolder(xsd);
    const QString plik = xsd + "JPKVAT3.xsd";
    // a link under its name, dangling or not, is no schema of ours
    if (const QFileInfo jest(plik); jest.exists() && !jest.isSymLink())
        return true;
    QString katalog = katalogSchematow;
    if (katalog.isEmpty())
        katalog = QString::fromStdString(vimo::instalacja::katalogSchematow());
    const QString opublikowany = QDir(katalog).filePath("jpk_vat/Schemat_JPK_VAT(3)_v1-1.xsd");
    if (!QFileInfo::exists(opublikowany))
        return false;
    // The location is written as an encoded file URL, since a raw path may hold characters a URL
    // cannot: a space becomes %20.
    const QByteArray tresc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
                             "\t<xsd:import namespace=\"http://jpk.mf.gov.pl/wzor/2017/11/13/1113/\" schemaLocation=\""
                             + QUrl::fromLocalFile(QFileInfo(opublikowany).absoluteFilePath()).toEncoded()
                             + "\"/>\n</xsd:schema>\n";
    return vimo::pliki::zapiszPlik(plik, tresc, vimo::pliki::Dostep::jakDotad).isEmpty();
}

namespace {

QString folderDanych()
{
    // A variable set but empty counts as unset. VIMO_HOME is used as it is, while the other two
    // get vimo-qx below them: /a gives /a/posto/, but XDG_DATA_HOME=/b gives /b/vimo-qx/posto/.
    if (const char *h = std::getenv("VIMO_HOME"); h && *h)
        return QString::fromLocal8Bit(h);
    if (const char *x = std::getenv("XDG_DATA_HOME"); x && *x)
        return QString::fromLocal8Bit(x) + "/vimo-qx";
    return QDir::homePath() + "/.local/share/vimo-qx";
}

} // namespace

QString folderProgramu()
{
    // Ends with a slash because callers append file names directly; the certificate folder does
    // not.
    return folderDanych() + "/posto/";
}

QString folderCertyfikatow()
{
    return folderDanych() + "/certs";
}

QDate dataZero()
{
    return QDate(1899, 12, 30);
}

QString tekstDaty(const QDate &d)
{
    return (d.isValid() ? d : dataZero()).toString("yyyy-MM-dd");
}

QString tekstCzasu(const QTime &t)
{
    return (t.isValid() ? t : QTime(0, 0)).toString("HH:mm:ss");
}

QDate dataZTekstu(const QString &t)
{
    const QDate d = QDate::fromString(t.trimmed(), "yyyy-MM-dd");
    return d.isValid() ? d : dataZero();
}

QTime czasZTekstu(const QString &t)
{
    const QTime c = QTime::fromString(t.trimmed(), "HH:mm:ss");
    return c.isValid() ? c : QTime(0, 0);
}

QString krotkaData(const QDate &d)
{
    return d.toString("dd.MM.yyyy");
}

QString dlugiCzas(const QTime &t)
{
    return t.toString("HH:mm:ss");
}

QString tekstKwoty(vimo::Money m)
{
    QString t = QString::fromStdString(m.toString(4));
    // Four decimals are trimmed from the right: 12345.6000 becomes 12345.6, and 100.0000 stops at
    // "100.", so the zeros before the point survive.
    while (t.contains('.') && t.endsWith('0'))
        t.chop(1);
    if (t.endsWith('.'))
        t.chop(1);
    return t;
}

std::optional<vimo::Money> kwotaZTekstu(const QString &t)
{
    return vimo::Money::parse(t.trimmed().toStdString());
}

vimo::Money doGroszy(vimo::Money m)
{
    const int64_t r = m.raw();
    // Raw units are ten-thousandths, so 100 make one grosz. 1.2350 is 12350, plus 50 and divided
    // gives 124, so 1.24. Division cuts toward zero, so negatives are rounded by their size:
    // -1.2350 gives -1.24.
    const int64_t grosze = r >= 0 ? (r + 50) / 100 : -((-r + 50) / 100);
    return vimo::Money::fromRaw(grosze * 100);
}

QString tylkoCyfry(const QString &t)
{
    QString w;
    for (const QChar c : t)
        if (c >= '0' && c <= '9')
            w += c;
    return w;
}

QString plikBezWielkosciLiter(const QString &folder, const QString &nazwa)
{
    if (nazwa.isEmpty())
        return {};
    // An exact match wins over names differing only in case. The result is a bare name, and the
    // folder must end with a slash.
    if (QFileInfo::exists(folder + nazwa))
        return nazwa;
    const QStringList pliki = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &p : pliki)
        if (p.compare(nazwa, Qt::CaseInsensitive) == 0)
            return p;
    return {};
}

bool plikPrywatny(const QString &plik)
{
    const QByteArray sciezka = QFile::encodeName(plik);
    // a file of its own is narrowed where it lies; a link, or nothing, is
    // replaced by an empty file of the owner's, its target never touched
    const int fd = ::open(sciezka.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    // Checked on the open descriptor, so the file tested is the one changed. A second hard link
    // would have its mode changed too, so such a file is replaced instead. Opening without
    // truncation keeps the contents.
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1) {
        const bool ok = ::fchmod(fd, 0600) == 0;
        ::close(fd);
        return ok;
    }
    if (fd >= 0)
        ::close(fd);
    return vimo::pliki::zapiszPlik(plik, QByteArray()).isEmpty();
}

QString kopiaPrywatna(const QString &zrodlo, const QString &cel)
{
    // read as a settings file is: a fifo or a folder at its name is refused
    // at once, never waited on
    const vimo::IniBytes z = vimo::readIniBytes(QFile::encodeName(zrodlo).toStdString());
    // Both failures return before anything is written, so the target stays as it was.
    if (z.status == vimo::IniBytes::Status::Missing)
        return QString::fromLocal8Bit(std::strerror(ENOENT));
    if (z.status == vimo::IniBytes::Status::Refused)
        return QString::fromStdString(z.refusal);
    return vimo::pliki::zapiszPlik(cel, QByteArray::fromStdString(z.bytes));
}

} // namespace posto
