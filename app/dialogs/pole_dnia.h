#pragma once

class QSpinBox;

namespace vimo::dialogi {

// The day of a month typed into a spin box: a digit that would make a day
// past the box's last one ("31" in November) is refused with a message
// instead of being dropped without a word, the box keeping the day it held
// before the typing and the focus; a day left below the box's first one is
// named before the box puts its value back.
void pilnujDnia(QSpinBox *dzien);

} // namespace vimo::dialogi
