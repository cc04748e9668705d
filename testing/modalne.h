#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `akcja` on the next modal dialog of type T once it is shown, so that
// a test can call a routine that blocks in its own modal loop.
template<typename T>
void naModalnym(std::function<void(T *)> akcja, int limitMs = 60000)
{
    auto *zegar = new QTimer;
    auto *czas = new QElapsedTimer;
    czas->start();
    zegar->setInterval(5);
    QObject::connect(zegar, &QTimer::timeout, [=] {
        T *w = qobject_cast<T *>(QApplication::activeModalWidget());
        if (w && w->isVisible()) {
            zegar->stop();
            zegar->deleteLater();
            delete czas;
            akcja(w);
        } else if (czas->elapsed() > limitMs) {
            zegar->stop();
            zegar->deleteLater();
            delete czas;
        }
    });
    zegar->start();
}
