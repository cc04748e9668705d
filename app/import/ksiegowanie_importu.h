#pragma once

#include "plan_importu.h"

#include <functional>

namespace vimo { class Tdm; }
namespace vimo::db { class Connection; }

namespace vimo::import {

struct WynikKsiegowania
{
    bool ok = false;
    int dokumenty = 0;      // documents written
    BladImportu blad;       // on failure: the step reached and the text
};

// Writes the plan in one transaction of the posting service on the firm
// connection: every book and register row, the renumbering of the book from
// the plan's earliest date and of every register month that received rows
// from its earliest date; commits, or leaves nothing. `postep` is told of
// each document written (done, all), inside the transaction.
WynikKsiegowania ksiegujPlan(Tdm &dm, db::Connection &f, const PlanImportu &plan,
                             const std::function<void(int, int)> &postep = {});

} // namespace vimo::import
