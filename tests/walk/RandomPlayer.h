#pragma once
// A seeded random player driving the whole game as a person at the keyboard and
// mouse would, through the window's own messages: typing words right and wrong at
// 30 to 200 words a minute with rollovers, the zapper, clicks on every control a
// screen has (found from the widgets), Escape, Enter, Space, Alt+Enter, the window
// losing the focus and getting it back. After every update the game draws its
// frame; the frame checks (FrameChecks.h) run on every few frames. The game must
// never get stuck (the menu is reached again) and leave no widget in the manager
// after its screen went. The first fault ends the walk, printed with the seed and
// the steps that replay it. A long walk's player goes for what he has not yet seen:
// he tries the controls he has seldom tried, reads a screen new to him before he
// acts, mostly takes the way he knows to the next place he has yet to see and
// leaves one he is done with (WalkGuide.h), loses a game, and plays for a boss
// until he has met one (WalkReach.h).
#include <cstdint>
#include <deque>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "framework/util/MersenneTwister.h"
#include "platform/Window.h"
#include "tests/walk/Rollover.h"
#include "tests/walk/WalkGuide.h"
#include "tests/walk/WalkReach.h"

namespace Zant {
class TypingTutor;
class WinBTApp;
class Widget;
} // namespace Zant
namespace Platform {
class FakeClock;
}
namespace TestSupport {
class FrameChecker;
}

namespace Walk {

struct WalkPlan {
    uint32_t seed = 1;
    int difficulty = 0;      // the adventure's difficulty the player mostly picks
    int updates = 6000;      // game updates of 10 ms
    int checkEvery = 1;      // frames between two checked frames
    int stuckUpdates = 90000; // longest time away from the menu
    std::string shots = "walk"; // folder of the frames saved on a fault
    bool keepGoing = false;      // a fault is noted (once of its kind) and the walk goes on
    // A long walk's player: one game in three from the menu, and every game until a
    // boss was met, played well and long (to the bosses); a screen or dialog not yet
    // read stays until its still texts could be judged.
    bool reachFar = false;
};

struct WalkResult {
    int updates = 0;
    int checkedFrames = 0;
    int menuVisits = 0;
    int levelsPlayed = 0;
    int keys = 0, clicks = 0;
    std::vector<std::string> faults;
    std::map<std::string, int> kinds; // every kind of fault met (numbers left out), with how often
};

class RandomPlayer {
public:
    // The places shown at each checked frame are noted in reach.
    RandomPlayer(Zant::WinBTApp& app, Platform::FakeClock& clock, TestSupport::FrameChecker& checker,
                 const WalkPlan& plan, WalkReach& reach);
    WalkResult Run();

private:
    void Step();
    void Act();
    void Type();
    void ActOnScreen();
    void TutorType(const Zant::TypingTutor& tutor);
    // On the chart, a game played far takes the course nearest a boss: true when it
    // chose or went on.
    bool HeadForBoss();
    void Click(bool controlsOnly);
    void Key(int vk, int ch);
    void Send(Platform::Msg message, int64_t p1, int64_t p2 = 0);
    void Log(const std::string& what);
    void Fail(const std::string& what);
    bool Playing() const;
    bool AtMenu() const;
    void CheckWidgetsAtMenu();
    std::vector<Zant::Widget*> Controls(bool controlsOnly) const;
    using Target = WalkTarget;
    std::vector<Target> Targets(bool controlsOnly) const;
    // The name a target's tries are counted under.
    static std::string Tried(const Target& t);
    void ClickOn(const Target& t);
    // The sought place the player heads for next ("" when he has seen them all).
    std::string Wanted() const;
    // Whether a place an adventure played far shows is still to be seen.
    bool FarMissed() const;
    // Whether the place wanted is one no game shows.
    bool WantedOutsideGames() const;
    // A place sought too long goes to the end of the order.
    void PutOffLongSought();
    // A click the guide chose: a step toward the place wanted, or one that leaves a
    // place done with. False when it knows none here.
    bool Guided();
    int Random(int n) { return int(mRandom.Next() % uint32_t(n)); }

    Zant::WinBTApp& mApp;
    Platform::FakeClock& mClock;
    TestSupport::FrameChecker& mChecker;
    WalkPlan mPlan;
    WalkReach& mReach;
    WalkGuide mGuide;
    std::vector<std::string> mOrder; // the sought places in the order the player heads for them
    int mShownSince = 0;             // the update since which the places shown are the same
    std::string mWanted;             // the place sought
    int mWantedSince = 0;            // since this update
    std::vector<std::string> mShown;        // the places shown at the last checked frame
    std::map<std::string, int> mClicked;    // clicks on each target, by its name
    bool mConfirmDue = false;               // a row was picked, not yet confirmed
    WalkResult mResult;
    Zant::MersenneTwister mRandom;
    Zant::MersenneTwister mFar;  // draws whether a game is played far, apart from mRandom
    bool mFarGame = false;
    bool mLosing = false;    // a game played badly, to its end
    int mLosingLevels = 0;   // levels begun so, in the whole walk
    bool mGameDrawn = false; // whether the game begun since the menu was drawn far or not
    int mUpdate = 0;
    int mNextAction = 0;
    int mFrames = 0;
    int mLastMenu = 0;
    int mWpm = 60;
    int mAccuracy = 90;
    Rollover mHands;
    int mFocusBackAt = -1; // the window gets the focus back at this update
    int mHomeAfter = 0;   // updates in a game before the player heads back to the menu
    bool mDone = false;
    const void* mLastBoard = nullptr; // the board of the level in play (compared only)
    std::vector<std::string> mSteps;
    std::ofstream mStepLog; // every step as it is taken, beside the frames of the faults
    std::map<bool, std::map<std::string, int>> mMenuWidgets; // the menu's widgets by kind, first visit of each look
    std::map<std::string, int> mKinds;       // faults noted, by their kind (their numbers left out)
};

} // namespace Walk
