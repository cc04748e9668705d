#pragma once
// The program's data folder of a whole-filing test in which posto cannot
// write the gateway's answer once the gateway has taken the document: the
// gateway's stand-in strikes it the moment it takes the document, before it
// answers (its "on_take"). As root the folder lies on a small file system of
// its own, which the stand-in fills: root ignores file modes. As a user, who
// cannot mount one, the stand-in takes the write permission of its folders.
// Header-only.

#include <vimo/db/testing/tempdatabase.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <unistd.h>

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

} // namespace vimo::testing
