// The headers most of the GoogleTest programs' batches read, compiled once
// for all of them (cmake/VimoHelpers.cmake, "Precompiled headers"). No
// source includes this file: a batch gets it before its own includes, so a
// file must still include what it uses. The programs without Qt get the
// same file without it (vimo_pch_gtest_bez_qt).
#pragma once

#if __has_include(<QString>)
#include "qt.h"
#endif

#include <bitset>
#include <chrono>
#include <compare>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <span>
#include <thread>

#if __has_include(<QString>)
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#endif

#include <gtest/gtest.h>
