// Every test program runs with its own fresh per-user data folder, so tests never
// touch a player's real settings and can run side by side, and with the tests' own
// font configuration.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "framework/graphics/D3DTestProcess.h"
#include "tests/support/FakeHelper.h"
#include "tests/support/TestSupport.h"

namespace {

// A death test run in a fresh copy of the program (gtest's "threadsafe" style).
bool IsDeathTestChild(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // A display under test runs the 3D test's drawing in a copy of the running
    // program, as the game's does: the test program stands in for the game.
    if (Zant::IsD3DTestMode(argc, argv))
        Zant::RunD3DTestMode();
    if (TestSupport::IsFakeHelper(argc, argv))
        TestSupport::RunFakeHelper(argc, argv);
    // A death test's copy of the program runs one case as part of its parent's run:
    // it keeps the parent's folders, which the parent clears when it ends, since the
    // copy itself ends by exit() or a signal, past every clean-up of its own.
    const bool deathTestChild = IsDeathTestChild(argc, argv) && std::getenv("PLINDOR_HOME") != nullptr;
    testing::InitGoogleTest(&argc, argv);
    if (!deathTestChild)
        TestSupport::UseRunFolder();
    setenv("PLINDOR_HEADLESS", "1", 1);
    // System text in pictures must not depend on the machine's fonts; programs the
    // tests start inherit the setting.
    setenv("FONTCONFIG_FILE", PLINDOR_TEST_FONTCONFIG, 1);
    return RUN_ALL_TESTS();
}
