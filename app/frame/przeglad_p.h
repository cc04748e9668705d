#pragma once

// The label the overviews across firms share.

#include <QLabel>

namespace vimo::rama {

inline QLabel *napis(const QString &t, QWidget *rodzic)
{
    auto *l = new QLabel(t, rodzic);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace vimo::rama
