#pragma once
// What a declaration screen's Qt test holds: the firm database with its
// windows' messages recorded, and the screen once it is open. A test class
// derives from QObject first, then from this; zalozBaze() in its init(),
// zwolnijBaze() in its cleanup().
#include <baza_deklaracji.h>
#include <wybor_panelu.h>

#include "okna_testowe.h"

#include <QHeaderView>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <QTest>
#include <QWidget>

#include <memory>

namespace vimo::testy {

// Empty when the columns headed `naglowki` lie whole within the table's
// view (not scrolled) and the status cell (`wiersz`, 1) reads its status
// whole with the whole text as its hint; else what is not so.
inline QString kolumnyWWidoku(const QTableWidget *g, const QStringList &naglowki, int wiersz,
                              const QString &status)
{
    const QTableWidgetItem *it = g->item(wiersz, 1);
    if (!it || it->toolTip() != it->text())
        return QStringLiteral("the status cell's hint is \"%1\"").arg(it ? it->toolTip() : QString());
    if (g->columnWidth(1) < g->fontMetrics().horizontalAdvance(status))
        return QStringLiteral("the status column is %1 wide for \"%2\"").arg(g->columnWidth(1)).arg(status);
    for (int c = 0; c < g->columnCount(); ++c) {
        const QString n = g->horizontalHeaderItem(c)->text();
        if (naglowki.contains(n) && g->columnViewportPosition(c) + g->columnWidth(c) > g->viewport()->width())
            return QStringLiteral("%1 at %2+%3 of %4")
                .arg(n)
                .arg(g->columnViewportPosition(c))
                .arg(g->columnWidth(c))
                .arg(g->viewport()->width());
    }
    return {};
}

template<class Ekran>
class EkranDeklaracji
{
protected:
    // The firm files the screen's declaration monthly (`miesiecznie`), the
    // program stands in period `o`.
    void zalozBaze(bool rdanefirmy::*miesiecznie, rokres o)
    {
        m_b = std::make_unique<BazaDeklaracji>();
        m_okna.boxy.clear();
        m_b->dm.ustawOkna(&m_okna);
        m_b->firma.*miesiecznie = true;
        m_b->dm.firma = m_b->firma;
        okres = o;
    }
    // The screen just opened, at a size that shows all its columns.
    void pokazEkran()
    {
        m_ekran->resize(1000, 700);
        QVERIFY(QTest::qWaitForWindowExposed(m_ekran));
    }
    void zwolnijBaze()
    {
        delete m_ekran.data();
        m_b->dm.ustawOkna(nullptr);
        m_b.reset();
    }
    void klawisz(QWidget *w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(w, k, m); }
    // F9 on the version's pages, "ZAPIS DEKLARACJI" answered with its first
    // panel: the version is saved and the screen back on the list.
    void zapiszF9(QWidget *strony)
    {
        QString tytul;
        wybierzPanel(1, &tytul);
        klawisz(strony, Qt::Key_F9);
        QCOMPARE(tytul, QStringLiteral("ZAPIS DEKLARACJI"));
        QVERIFY(!m_ekran->wWersji());
    }

    std::unique_ptr<BazaDeklaracji> m_b;
    testing::NagraneOkna m_okna;
    QPointer<Ekran> m_ekran;
};

} // namespace vimo::testy
