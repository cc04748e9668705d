#pragma once

class QLineEdit;

namespace vimo::dialogi {

// A text field whose width is set by its screen keeps that width; when the
// text is longer than the field shows, the whole text becomes the field's
// tooltip, kept true as the text and the width change. A text that fits
// carries no tooltip of its own.
void podpowiedzCalegoTekstu(QLineEdit *pole);

// Whether the field shows its text whole at its present width.
bool tekstMiesciSie(const QLineEdit *pole);

} // namespace vimo::dialogi
