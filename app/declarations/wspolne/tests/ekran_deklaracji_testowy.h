#pragma once
// What a declaration screen's Qt test holds: the firm database with its
// windows' messages recorded, and the screen once it is open. A test class
// derives from QObject first, then from this; zalozBaze() in its init(),
// zwolnijBaze() in its cleanup().
#include <baza_deklaracji.h>
#include <wybor_panelu.h>

#include "okna_testowe.h"

#include <QPointer>
#include <QString>
#include <QTest>
#include <QWidget>

#include <memory>

namespace vimo::testy {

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
