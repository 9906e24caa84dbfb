// test_main.cpp - main() of every test executable.
//
// Gives the settings a test of the suite expects, unless the caller's
// environment already has them: the message catalogues of the source tree,
// the installation folder (data/), and the source and build folders that
// tests use to find fixtures and the programs they run. The tests share one
// installation key in the build folder, made by the first test run.
#include <gtest/gtest.h>

#include "core/keyfile.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
    const std::string src = VPDM_TEST_SOURCE_DIR;
    setenv("VPDM_MESSAGES", (src + "/data/messages").c_str(), 0);
    setenv("VPDM_DIR", (src + "/data").c_str(), 0);
    setenv("VPDM_SOURCE_DIR", src.c_str(), 0);
    setenv("VPDM_BINARY_DIR", VPDM_TEST_BINARY_DIR, 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("VPDM_KEY_FILE", (std::string(VPDM_TEST_BINARY_DIR) + "/test-scramble.key").c_str(), 0);
    if (keyfile_create() == RC_FAILED) // 2: the key is there already
        std::fprintf(stderr, "the installation key of the tests could not be made\n");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
