#pragma once

#include <tdm_types.h>
#include <wynik.h>

#include <QString>

#include <exception>

class QObject;

namespace vimo::dialogi {

// Shows a failure as the program does: the box "BŁĄD" with `tekst` and the
// cause in square brackets under it, on the red panel; `kolorTytulu` is the
// title's colour where the screen's message had another.
void pokazBlad(QObject *owner, const QString &tekst, const QString &przyczyna, TColor kolorTytulu = clBlack);
void pokazBlad(QObject *owner, const QString &tekst, const std::exception &e, TColor kolorTytulu = clBlack);
// The same, also written to the error log under the place tag `skad`.
void pokazBladLog(QObject *owner, const QString &tekst, const QString &przyczyna, const QString &skad,
                  TColor kolorTytulu = clBlack);

// From now on every settings file refused (a fifo, a folder or a device at
// its name, one past its size bound) is shown as a failure, the file named,
// once the loop runs; each version of a file once.
void pokazujOdmowyUstawien();

// A result of feature code: shows its failure and returns false; true
// (showing nothing) when it went well.
template <class T>
bool pokazBlad(QObject *owner, const QString &tekst, const Wynik<T> &w, TColor kolorTytulu = clBlack)
{
    if (w.ok())
        return true;
    pokazBlad(owner, tekst, w.blad(), kolorTytulu);
    return false;
}

} // namespace vimo::dialogi
