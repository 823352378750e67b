// The main of every test program: the tests run in a scratch directory of the program's own,
// removed with all they wrote when they are done.
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ScratchDirectory scratch(std::filesystem::path(argv[0]).filename().string());
    scratch.enter();
    return RUN_ALL_TESTS();
}
