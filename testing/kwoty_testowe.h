#pragma once

// Amounts in tests are written as the program reads them: "1234.56".

#include <money.h>

inline vimo::Money zl(const char *tekst)
{
    return *vimo::Money::parse(tekst);
}
