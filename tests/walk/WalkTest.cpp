// A seeded random player walks the whole game, every frame it draws checked (see
// RandomPlayer.h and FrameChecks.h). A few short walks of fixed seeds run here; the
// long walk (make walk) runs as long as PLINDOR_WALK_MINUTES says, for the
// difficulty PLINDOR_WALK_DIFFICULTY, from seed PLINDOR_WALK_SEED on.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "game/profile/UserProfile.h"
#include "game/shell/UserProfileMgr.h"
#include "platform/Process.h"
#include "tests/support/XServer.h"

#include "tests/walk/RandomPlayer.h"
#include "tests/support/WalkGame.h"

namespace {

int EnvInt(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

// The title screen as a player meets it at every start, while the game loads: its
// frames checked as the walk's are, long enough for its still texts to be judged.
// Only the long walk looks (the short ones keep their time).
void AtTitle(TestSupport::ScreenSession& session, Walk::WalkApp& app, TestSupport::FrameChecker& checker,
             Walk::WalkReach& reach)
{
    constexpr int TITLE_UPDATES = 300;
    constexpr int CHECK_EVERY = 20;
    // An installation shared for a while: its list of players is one short of full, so
    // that the walk meets the dialog that makes one and, once made, the one that
    // deletes one. Each has dived in the abyss before, which offers them its list of
    // depths to start from.
    struct Known {
        const char* name;
        int bestDepth;
    };
    // Each is stored as the game stores a player it made, so that choosing one reads
    // his own file (one held in memory alone would be told as lost and made afresh).
    for (const Known& known : {Known{"Ben", 800}, Known{"Cy", 2000}, Known{"Dot", 400}}) {
        auto* player = new Zant::UserProfile(&app);
        player->mName = known.name;
        player->mBestDepth = known.bestDepth;
        player->SetUserNumber(app.mProfileMgr->GetFreeUserNumber());
        app.mProfileMgr->WriteUserProfileToRegistry(player, false, false);
        app.mProfileMgr->AddUserProfile(player);
    }
    if (app.mCurProfile != nullptr)
        app.mCurProfile->mBestDepth = 1300;
    for (int update = 0; update < TITLE_UPDATES; ++update) {
        session.clock.Advance(10);
        app.UpdateOnce();
        checker.DrawDirty();
        if (update % CHECK_EVERY == CHECK_EVERY - 1) {
            for (const std::string& fault : checker.Check())
                ADD_FAILURE() << fault << " [on the title screen while loading]";
            reach.Note(TestSupport::PlacesShown(app), CHECK_EVERY);
        }
    }
}

// A walk this long (game-minutes) shows every screen and dialog of the game.
constexpr int MINUTES_TO_REACH_ALL = 30;

void Walked(const Walk::WalkPlan& plan)
{
    Walk::WalkReach reach;
    Walk::WalkScenario atTitle;
    if (plan.reachFar)
        atTitle = [&](TestSupport::ScreenSession& session, Walk::WalkApp& app, TestSupport::FrameChecker& checker) {
            AtTitle(session, app, checker, reach);
        };
    const std::string skipped = Walk::RunWalkGame([&](TestSupport::ScreenSession& session, Walk::WalkApp& app,
                                                      TestSupport::FrameChecker& checker) {
        Walk::RandomPlayer player(app, session.clock, checker, plan, reach);
        const Walk::WalkResult result = player.Run();
        printf("walk seed %u, difficulty %d: %d updates (%.1f game-minutes), %d frames checked, %d levels, "
               "%d visits to the menu, %d keys, %d clicks\n",
               plan.seed, plan.difficulty, result.updates, result.updates / 6000.0, result.checkedFrames,
               result.levelsPlayed, result.menuVisits, result.keys, result.clicks);
        printf("%s\n", checker.ReachReport().c_str());
        if (plan.reachFar) {
            printf("%s\n", reach.Report().c_str());
            const std::vector<std::string> missed = reach.Missed();
            std::string list;
            for (const std::string& place : missed)
                list += (list.empty() ? "" : ", ") + place;
            if (!missed.empty())
                printf("not reached, their texts unjudged: %s\n", list.c_str());
            else
                printf("every screen and dialog reached\n");
            if (!missed.empty() && result.updates >= MINUTES_TO_REACH_ALL * 6000)
                ADD_FAILURE() << "in " << result.updates / 6000 << " game-minutes the walk did not reach: " << list;
        }
        if (!result.kinds.empty()) {
            printf("faults by kind (times met):\n");
            for (const auto& [kind, times] : result.kinds)
                printf("  %d x %s\n", times, kind.c_str());
        }
        fflush(stdout);
        for (const std::string& fault : result.faults)
            ADD_FAILURE() << fault;
    }, atTitle);
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
}

} // namespace

namespace {

// Whether the process is gone (a zombie nobody reaps counts as gone).
bool Gone(pid_t pid)
{
    if (kill(pid, 0) != 0)
        return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidField, name, state;
    stat >> pidField >> name >> state;
    return state == "Z" || state == "X";
}

} // namespace

// The game child takes SIGTERM as a request to quit that only the main loop answers:
// a walk killed (by make, by the terminal) must not leave it walking on.
TEST(RandomWalk, KilledWalkEndsItsGame)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t walk = fork();
    ASSERT_GE(walk, 0);
    if (walk == 0) {
        close(fds[0]);
        TestSupport::RunInChild([&] {
            Platform::InstallTerminationHandlers();
            const pid_t game = getpid();
            (void)!write(fds[1], &game, sizeof game);
            for (;;)
                pause();
        });
        _exit(0);
    }
    close(fds[1]);
    pid_t game = 0;
    ASSERT_EQ(read(fds[0], &game, sizeof game), ssize_t(sizeof game));
    close(fds[0]);
    kill(walk, SIGTERM);
    int status = 0;
    waitpid(walk, &status, 0);
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i) {
        gone = Gone(game);
        if (!gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!gone)
        kill(game, SIGKILL);
    EXPECT_TRUE(gone) << "the game child " << game << " outlived its killed walk";
}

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
    plan.reachFar = true;
    Walked(plan);
}
