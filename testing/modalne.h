#pragma once

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// The test function and data row running now. A helper below acts only in
// the test that set it: one whose test failed before its window came (the
// routine returned early, a check before the call failed) would otherwise
// go on waiting into the next test and drive that test's window with the
// ended test's references.
inline QByteArray biezacyTestPomocnika()
{
    return QByteArray(QTest::currentTestFunction()) + '/' + QTest::currentDataTag();
}

// Runs `akcja` on the next modal dialog of type T once it is shown, so that
// a test can call a routine that blocks in its own modal loop.
//
// The dialog must also be the active window: a window becomes active a few
// events after it is shown, and until then setFocus() sends no focus events,
// so the fields' enter/leave logic (the line dialog's price arithmetic) never
// ran when a loaded machine let the timer in first. A dialog that is never
// activated gets the action after a second anyway.
//
// Returns the watcher, which stops once it has acted or given up (and then
// goes): a test whose watcher must not be left waiting for a window opened
// later in it waits for that, not for a time, or ends it (zakonczCzekanie)
// once the routine that could have opened the window has returned.
template<typename T>
QPointer<QTimer> naModalnym(std::function<void(T *)> akcja, int limitMs = 60000)
{
    auto *zegar = new QTimer;
    // (the watcher's clocks go with it, however it ends)
    const auto czas = std::make_shared<QElapsedTimer>();
    const auto widoczny = std::make_shared<QElapsedTimer>();
    const QByteArray test = biezacyTestPomocnika();
    czas->start();
    zegar->setInterval(5);
    QObject::connect(zegar, &QTimer::timeout, [=] {
        T *w = biezacyTestPomocnika() == test ? qobject_cast<T *>(QApplication::activeModalWidget()) : nullptr;
        if (w && w->isVisible() && !widoczny->isValid())
            widoczny->start();
        if (w && w->isVisible() && (w->isActiveWindow() || widoczny->elapsed() > 1000)) {
            zegar->stop();
            zegar->deleteLater();
            akcja(w);
        } else if (czas->elapsed() > limitMs || biezacyTestPomocnika() != test) {
            zegar->stop();
            zegar->deleteLater();
        }
    });
    zegar->start();
    return zegar;
}

// Ends a watcher of naModalnym that has not acted: its window can no longer
// come (the routine that would open it has returned).
inline void zakonczCzekanie(const QPointer<QTimer> &zegar)
{
    if (zegar) {
        zegar->stop();
        zegar->deleteLater();
    }
}

// Runs `akcja` once `znajdz` finds its widget shown, for a routine that opens
// a window of its own and waits in its loop (a docked editor, a browser): a
// fixed delay would miss a window a loaded machine shows later, and the
// routine would wait for good.
template<typename T>
void gdyWidoczny(std::function<T *()> znajdz, std::function<void(T *)> akcja, int limitMs = 120000)
{
    auto *zegar = new QTimer;
    auto *czas = new QElapsedTimer;
    const QByteArray test = biezacyTestPomocnika();
    czas->start();
    zegar->setInterval(20);
    QObject::connect(zegar, &QTimer::timeout, [=] {
        const bool tenTest = biezacyTestPomocnika() == test;
        T *w = tenTest ? znajdz() : nullptr;
        const bool widoczny = w && w->isVisible();
        if (!widoczny && tenTest && czas->elapsed() <= limitMs)
            return;
        zegar->stop();
        zegar->deleteLater();
        delete czas;
        if (widoczny)
            akcja(w);
    });
    zegar->start();
}
