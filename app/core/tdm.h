#pragma once

namespace vimo {

// The data module: the one object every screen reaches. Its members are
// grouped by concern in tdm_<concern>.cpp.
class Tdm
{
public:
    Tdm();
};

} // namespace vimo
