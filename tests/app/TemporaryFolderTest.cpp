// A run of a test program leaves the temporary folder as it found it, however its
// cases and the copies of the program they start end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/Program.h"
#include "tests/support/TestSupport.h"

namespace {

std::string ThisProgram()
{
    // The test re-runs its own executable, found through the Linux /proc/self/exe link, so each
    // case runs in a separate copy of this program.
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    // Only direct children are listed, so any leftover file or folder shows up by name.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

} // namespace

TEST(TemporaryFolder, ARunLeavesItAsItFoundIt)
{
    struct Case {
        const char* what;
        const char* filter;
    };
    const Case cases[] = {
        {"cases that pass", "SessionReport.*"},
        {"a death test, whose copy of the program ends by exit()", "CommandLine.AnEmptyParameterIsRefusedWithExitCodeTwo"},
    };
    // The log folder is kept apart from the checked folder, so the run's own log is never counted
    // as a leftover.
    const TestSupport::TempDir logs("plindor-logs");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder per case keeps one case's leftovers from being blamed on another.
        const TestSupport::TempDir tmp("plindor-tmp");
        const std::vector<std::string> env =
            TestSupport::Environment({"TMPDIR", "PLINDOR_HOME", "GTEST_FILTER"}, {"TMPDIR=" + tmp.Path()});
        const pid_t run = TestSupport::SpawnProgram(ThisProgram(), {std::string("--gtest_filter=") + c.filter}, env,
                                                    logs.File("run.txt"));
        ASSERT_NE(run, -1);
        EXPECT_EQ(TestSupport::WaitOrKill(run, 120000), 0) << TestSupport::ReadFile(logs.File("run.txt"));
        // Comparing with an empty vector makes a failure print every leftover name.
        EXPECT_EQ(Entries(tmp.Path()), std::vector<std::string>{});
    }
}
