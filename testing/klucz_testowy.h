#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

// The protection key of a test lives in its own temporary folder, never in the user's home.
struct KluczTestowy
{
    QTemporaryDir dir;
    KluczTestowy() { qputenv("VIMO_PROTECT_KEY", dir.filePath(QStringLiteral("k.key")).toUtf8()); }
};
