#pragma once

// Reads each message box of the program (the real TForm_info) as the
// bookkeeper does, for as long as it lives: notes "title/line 1/line 2",
// whether both lines are in view whole, and closes the box.
// `ZamykaczInnychOkien` closes every other window that comes, naming it.

#include "tekst_widoczny.h"

#include <tform_info.h>

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <optional>

namespace vimo::testing {

class CzytnikKomunikatow
{
public:
    CzytnikKomunikatow()
    {
        m_zegar.setInterval(5);
        QObject::connect(&m_zegar, &QTimer::timeout, &m_zegar, [this] {
            auto *i = qobject_cast<dialogi::TForm_info *>(QApplication::activeModalWidget());
            if (!i || !i->isVisible())
                return;
            widziane << i->Panel1->text() + u'/' + i->Label_info1->text() + u'/' + i->Label_info2->text();
            for (const QLabel *l : {i->Label_info1, i->Label_info2})
                if (const QString n = tekstNiewidoczny(l); !n.isEmpty())
                    niewidoczny = n;
            i->zamknij(0);
        });
        m_zegar.start();
    }

    QStringList widziane;
    // What was not in view of a line read, empty when all was.
    QString niewidoczny;

private:
    QTimer m_zegar;
};

// For as long as it lives, a dialog other than a message box that comes
// active is closed as the bookkeeper closes it (Esc) and named in `otwarte`:
// a window a step should not have opened.
class ZamykaczInnychOkien
{
public:
    ZamykaczInnychOkien()
    {
        m_zegar.setInterval(5);
        QObject::connect(&m_zegar, &QTimer::timeout, &m_zegar, [this] {
            auto *w = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (w && w->isVisible() && w->isActiveWindow() && !qobject_cast<dialogi::TForm_info *>(w)) {
                otwarte << QString::fromLatin1(w->metaObject()->className());
                QTest::keyClick(w, Qt::Key_Escape);
            }
        });
        m_zegar.start();
    }

    QStringList otwarte;

private:
    QTimer m_zegar;
};

// The application's loop run as the program runs it, until something ends
// it or `ms` have passed; its exit code, or nothing past the bound.
inline std::optional<int> petlaProgramu(int ms)
{
    bool poTerminie = false;
    QTimer termin;
    termin.setSingleShot(true);
    QObject::connect(&termin, &QTimer::timeout, &termin, [&] {
        poTerminie = true;
        QCoreApplication::exit(-1);
    });
    termin.start(ms);
    const int kod = QCoreApplication::exec();
    if (poTerminie)
        return std::nullopt;
    return kod;
}

} // namespace vimo::testing
