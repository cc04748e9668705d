#include "wyrazenie_filtra.h"

namespace vimo::grids {

// Placeholder until the evaluator lands.
std::unique_ptr<WyrazenieFiltra> kompilujFiltr(const QString &, const std::vector<TFieldDef> &, TFilterOptions)
{
    throw DataSetError("Filter expressions are not available yet");
}

} // namespace vimo::grids
