#pragma once

#include <QString>
#include <QStringList>

namespace vimo::dialogi {

// Text rules of the common dialogs, kept apart from the forms so that they
// can be checked without a window.

// A message-box line made single-line: line feeds become blanks, carriage
// returns ", ", then trimmed and stripped of a leading and a trailing comma.
QString jednaLinia(const QString &linia);

// The hot key of a choice caption: the upper-case character after the first
// "&", or -1 without one.
int klawiszSkrotu(const QString &caption);

// The caption as rich text with its hot letter underlined.
QString podkreslSkrot(const QString &caption);

// A prompt split into the two lines of the text input dialog: at its first
// carriage return when that stands at position 2 or later (the second part
// at most 200 characters), else the whole prompt trimmed and nothing.
struct DwieLinie
{
    QString pierwsza;
    QString druga;
};
DwieLinie podzielPrompt(const QString &prompt);

// The lines of a text shown in the viewer: split at every line break,
// leading blanks and blank lines dropped, a part in single or double quotes
// never split.
QStringList liniePokazTekstu(const QString &tekst);

// The print layout for the longest line of a text: pitch in characters per
// inch and whether it needs landscape.
struct UkladWydruku
{
    int cpi = 10;
    bool poziomo = false;
};
UkladWydruku ukladDlaLinii(const QStringList &linie);

// The text with each character replaced by "?" when masked.
QString zamaskuj(const QString &tekst, bool maska);

} // namespace vimo::dialogi
