// A seeded random player walks the whole game, every frame it draws checked (see
// RandomPlayer.h and FrameChecks.h). A few short walks of fixed seeds run here; the
// long walk (make walk) runs as long as PLINDOR_WALK_MINUTES says, for the
// difficulty PLINDOR_WALK_DIFFICULTY, from seed PLINDOR_WALK_SEED on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/walk/RandomPlayer.h"
#include "tests/support/WalkGame.h"

namespace {

int EnvInt(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

void Walked(const Walk::WalkPlan& plan)
{
    const std::string skipped = Walk::RunWalkGame([&](TestSupport::ScreenSession& session, Walk::WalkApp& app,
                                                      TestSupport::FrameChecker& checker) {
        Walk::RandomPlayer player(app, session.clock, checker, plan);
        const Walk::WalkResult result = player.Run();
        printf("walk seed %u, difficulty %d: %d updates (%.1f game-minutes), %d frames checked, %d levels, "
               "%d visits to the menu, %d keys, %d clicks\n",
               plan.seed, plan.difficulty, result.updates, result.updates / 6000.0, result.checkedFrames,
               result.levelsPlayed, result.menuVisits, result.keys, result.clicks);
        fflush(stdout);
        for (const std::string& fault : result.faults)
            ADD_FAILURE() << fault;
    });
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
}

} // namespace

// Short walks, every fifth frame checked: each difficulty once, from the menu.
TEST(RandomWalk, FixedSeeds)
{
    for (int difficulty = 0; difficulty < 5; ++difficulty) {
        Walk::WalkPlan plan;
        plan.seed = 2000 + uint32_t(difficulty);
        plan.difficulty = difficulty;
        plan.updates = EnvInt("PLINDOR_WALK_SHORT_UPDATES", 500);
        plan.checkEvery = 5;
        SCOPED_TRACE("difficulty " + std::to_string(difficulty));
        Walked(plan);
    }
}

// The long walk: make walk.
TEST(RandomWalk, Long)
{
    const int minutes = EnvInt("PLINDOR_WALK_MINUTES", 0);
    const int replay = EnvInt("PLINDOR_WALK_UPDATES", 0);
    if (minutes <= 0 && replay <= 0)
        GTEST_SKIP() << "the long walk runs by make walk (PLINDOR_WALK_MINUTES)";
    Walk::WalkPlan plan;
    plan.seed = uint32_t(EnvInt("PLINDOR_WALK_SEED", 1));
    plan.difficulty = EnvInt("PLINDOR_WALK_DIFFICULTY", 0);
    plan.updates = replay > 0 ? replay : minutes * 6000;
    plan.checkEvery = EnvInt("PLINDOR_WALK_CHECK_EVERY", 10);
    plan.keepGoing = EnvInt("PLINDOR_WALK_KEEP_GOING", 0) != 0;
    Walked(plan);
}
