#pragma once

#include "bazy_testowe.h"

#include <vimo/db/connection.h>

#include <gtest/gtest.h>

namespace vimo::testing {

// A GoogleTest fixture with a main database made by the structure check and
// an open UTF8 connection to it.
class BazaGlownaTest : public ::testing::Test
{
protected:
    db::testing::TempDatabase db{opcjeBazyGlownej()};
    db::Connection conn = db.connect();
};

} // namespace vimo::testing
