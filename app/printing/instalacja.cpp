// Linked into the program itself: the printing subsystem is handed to the
// screens before main runs, so no screen has to know it.
#include "wydruki.h"

namespace {
const bool zainstalowane = [] {
    vimo::printing::zainstalujDrukowanie();
    return true;
}();
} // namespace
