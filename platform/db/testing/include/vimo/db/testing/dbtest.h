#pragma once

#include <vimo/db/testing/tempdatabase.h>

#include <vimo/db/db.h>

#include <gtest/gtest.h>

namespace vimo::db::testing {

// A GoogleTest fixture with a fresh database and an open UTF8 connection.
class DatabaseTest : public ::testing::Test
{
protected:
    TempDatabase db;
    Connection conn = db.connect();
};

} // namespace vimo::db::testing
