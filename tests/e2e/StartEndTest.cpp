// The program told to end (SIGTERM) at each step of its start in turn: the start
// begins nothing after that step, and the program ends as a quit does, with exit
// code 0 and no settings of its own making.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/Program.h"
#include "tests/support/TestSupport.h"

namespace {

// The steps in the order a start goes through them; the program sends itself SIGTERM
// as the named one begins (PLINDOR_TEST_END_AT).
const char* const STEPS[] = {
    "video",  "properties", "settings",   "window",      "sound",         "music",      "store check",
    "title images", "profiles",   "images",     "fonts",       "simulation",    "threads",    "first frame",
    "songs",        "loading fonts", "word lists", "level files", "pictures",   "sounds",
};
constexpr int NUM_STEPS = sizeof STEPS / sizeof STEPS[0];
// Steps on the loading thread, which says it stopped.
constexpr int FIRST_LOADING_STEP = 14;
// The settings are read in the step "settings": before it nothing may be written.
constexpr int SETTINGS_STEP = 2;

// The steps the program said it began, each once, in order.
std::vector<std::string> StepsBegun(const std::string& err)
{
    std::vector<std::string> steps;
    const std::string key = "Start step: ";
    for (size_t at = err.find(key); at != std::string::npos; at = err.find(key, at + 1)) {
        const size_t from = at + key.size();
        const std::string name = err.substr(from, err.find('\n', from) - from);
        if (steps.empty() || steps.back() != name)
            steps.push_back(name);
    }
    return steps;
}

struct StartRun {
    std::unique_ptr<TestSupport::TempDir> home;
    pid_t pid = -1;
};

} // namespace

TEST(StartEnd, AStartToldToEndBeginsNoLaterStepAndEndsNormally)
{
    // A few at a time: each is a whole sanitised program.
    constexpr int BATCH = 10;
    for (int first = 0; first < NUM_STEPS; first += BATCH) {
        std::vector<StartRun> runs;
        for (int i = first; i < std::min(NUM_STEPS, first + BATCH); ++i) {
            StartRun run;
            run.home = std::make_unique<TestSupport::TempDir>("plindor-startend");
            TestSupport::ProgramOptions options;
            options.env = {std::string("PLINDOR_TEST_END_AT=") + STEPS[i]};
            run.pid = TestSupport::StartProgram({}, run.home->Path(), run.home->File("err"), options);
            runs.push_back(std::move(run));
        }
        for (size_t k = 0; k < runs.size(); ++k) {
            const int step = first + static_cast<int>(k);
            const StartRun& run = runs[k];
            ASSERT_GT(run.pid, 0) << STEPS[step];
            const int code = TestSupport::WaitOrKill(run.pid, 60000);
            const std::string err = TestSupport::ReadFile(run.home->File("err"));
            EXPECT_EQ(code, 0) << STEPS[step] << "\n" << err;

            const std::vector<std::string> expected(STEPS, STEPS + step + 1);
            EXPECT_EQ(StepsBegun(err), expected) << STEPS[step] << "\n" << err;
            if (step >= FIRST_LOADING_STEP) {
                EXPECT_NE(err.find("Resource loading stopped"), std::string::npos) << STEPS[step] << "\n" << err;
            }
            EXPECT_EQ(err.find("FATAL"), std::string::npos) << STEPS[step] << "\n" << err;

            const std::string settings = run.home->File("settings.txt");
            if (step < SETTINGS_STEP) {
                EXPECT_FALSE(std::filesystem::exists(settings)) << STEPS[step];
            }
            EXPECT_FALSE(std::filesystem::exists(settings + ".bad")) << STEPS[step];
        }
    }
}
