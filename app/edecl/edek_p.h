#pragma once

// What the writers of this folder share.

#include <QString>

#include <string>

namespace vimo::edecl::edp {

inline std::string u8(const QString &s)
{
    return s.toStdString();
}

} // namespace vimo::edecl::edp
