#include "tdm.h"

namespace vimo {

Tdm::Tdm() = default;

} // namespace vimo
