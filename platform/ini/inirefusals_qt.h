#pragma once

// setIniRefusalHandler for a Qt program (header only: the library itself has
// no Qt). A settings file may be read inside a paint, before the first
// window or on another thread: its refusal is shown from the application
// object's loop, never inside the read that met it.

#include "inivalues.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QString>

#include <functional>
#include <string>
#include <utility>

namespace vimo {

inline void showIniRefusals(std::function<void(const QString &refusal)> show)
{
    setIniRefusalHandler([show = std::move(show)](const std::string &refusal) {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app, [show, t = QString::fromStdString(refusal)] { show(t); }, Qt::QueuedConnection);
    });
}

} // namespace vimo
