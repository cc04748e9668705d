#include "folder_danych.h"

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char **argv)
{
    // The user's locale, as the program's application object takes it
    // (QCoreApplication calls setlocale(LC_ALL, "")). LC_NUMERIC stays the
    // user's too: a number our code writes or reads through the C library's
    // locale then shows its decimal comma in a test.
    std::setlocale(LC_ALL, "");
    vimo::testing::FolderDanychTestow dane;
    vimo::testing::konczZUruchamiajacym();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
