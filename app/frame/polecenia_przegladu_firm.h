#pragma once

// The menu commands of the overviews across firms: the declarations' state
// and the posting counts of one firm or several.

class QWidget;

namespace vimo {

void Statusdeklaracji1Click(QWidget *owner);
void Liczbaksigowa1Click(QWidget *owner);

} // namespace vimo
