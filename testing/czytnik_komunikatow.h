#pragma once

// Reads each message box of the program (the real TForm_info) as the
// bookkeeper does, for as long as it lives: notes "title/line 1/line 2",
// whether both lines are in view whole, and closes the box.

#include "tekst_widoczny.h"

#include <tform_info.h>

#include <QApplication>
#include <QStringList>
#include <QTimer>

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

} // namespace vimo::testing
