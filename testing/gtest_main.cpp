#include "folder_danych.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    vimo::testing::FolderDanychTestow dane;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
