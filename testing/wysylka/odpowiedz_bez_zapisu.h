#pragma once
// The program's data folder of a whole-filing test in which posto cannot
// write the gateway's answer once the gateway has taken the document: the
// gateway's stand-in strikes it the moment it takes the document, before it
// answers (its "on_take"). As root the folder lies on a small file system of
// its own, which the stand-in fills: root ignores file modes. As a user, who
// cannot mount one, the stand-in takes the write permission of its folders.
// Header-only.

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace vimo::testing {

class OdpowiedzBezZapisu
{
public:
    // zapas: a folder of the test's own, for a user's run.
    explicit OdpowiedzBezZapisu(const QString &zapas)
    {
        if (geteuid() == 0) {
            m_dysk = std::make_unique<db::testing::SmallFilesystem>(8);
            if (!m_dysk->mounted()) {
                m_powod = m_dysk->reason();
                return;
            }
            m_folder = QString::fromStdString(m_dysk->folder()) + QStringLiteral("/program");
            m_skutek = {"fill", m_dysk->folder() + "/.filler"};
        } else {
            m_folder = zapas + QStringLiteral("/program");
            m_skutek = {"readonly", m_folder.toStdString()};
        }
        QDir().mkpath(m_folder);
    }
    ~OdpowiedzBezZapisu() { zwolnij(); }
    OdpowiedzBezZapisu(const OdpowiedzBezZapisu &) = delete;
    OdpowiedzBezZapisu &operator=(const OdpowiedzBezZapisu &) = delete;

    // Empty when the folder can be struck; else why not.
    const std::string &powod() const { return m_powod; }
    // The program's data folder: the working folders go under it.
    const QString &folder() const { return m_folder; }
    // The stand-in's "on_take" (its key and the path it strikes).
    const std::pair<std::string, std::string> &poPrzyjeciu() const { return m_skutek; }
    // The system's words for the write refused so, as posto started in this
    // test's locale says them.
    QString powodSystemu() const { return QString::fromLocal8Bit(std::strerror(m_dysk ? ENOSPC : EACCES)); }

    // The folder writable again, as the bookkeeper frees the disk.
    void zwolnij()
    {
        if (m_dysk) {
            m_dysk->freeUp();
            return;
        }
        if (m_folder.isEmpty())
            return;
        const auto wlasne = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        QFile::setPermissions(m_folder, wlasne);
        for (QDirIterator i(m_folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
             i.hasNext();)
            QFile::setPermissions(i.next(), wlasne);
    }

private:
    std::unique_ptr<db::testing::SmallFilesystem> m_dysk;
    std::string m_powod;
    QString m_folder;
    std::pair<std::string, std::string> m_skutek;
};

// A row's filing as another station reads it: its status, the gateway's
// reference, and who claims it in what state since when.
struct ZajecieWiersza
{
    int status = 0;
    QString ref;
    int stan = 0;   // wysyla_stan
    int komp = 0;   // wysyla_komp
    QString kiedy;  // wysyla_zywy as the bookkeeper is told it
};

inline ZajecieWiersza zajecieWiersza(db::Connection &f, const std::string &tabela, int id)
{
    const db::QueryResult r = f.query(
        "SELECT status, edek_ref, wysyla_stan, wysyla_komp, wysyla_zywy FROM " + tabela + " WHERE id = ?",
        {db::Value(id)});
    ZajecieWiersza z;
    if (r.empty())
        return z;
    const auto &w = r.rows[0];
    z.status = w[0].isNull() ? 0 : w[0].toInt();
    z.ref = w[1].isNull() ? QString() : QString::fromStdString(w[1].toString()).trimmed();
    z.stan = w[2].isNull() ? 0 : w[2].toInt();
    z.komp = w[3].isNull() ? 0 : w[3].toInt();
    if (!w[4].isNull()) {
        const db::Timestamp t = w[4].toTimestamp();
        z.kiedy = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t.date.year, t.date.month, t.date.day, t.time.hour,
                                    t.time.minute, t.time.second);
    }
    return z;
}

// What F6 says of a filing whose answer posto could not write: `stanowisko`
// as the lists name the station ("KSIEGOWA-1 (ID=3)"), the working folder.
inline QString opisBezNumeru(const QString &stanowisko, const ZajecieWiersza &z, const QString &folder)
{
    return QStringLiteral("Program posto na stanowisku ") + stanowisko + QStringLiteral(" (") + z.kiedy
           + QStringLiteral(") nie zapisał odpowiedzi bramki: dokument mógł zostać wysłany, jego numer referencyjny "
                            "jest nieznany. Folder roboczy wysyłki: ")
           + folder + u'.';
}

} // namespace vimo::testing
