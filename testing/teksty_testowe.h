#pragma once

// Test sources are UTF-8: their Polish literals become QStrings through this.

#include <QString>

inline QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
