#include "tests/walk/RandomPlayer.h"

#include <algorithm>
#include <climits>
#include <queue>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/widgets/Dialog.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/EditWidget.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/play/Board.h"
#include "game/play/FadeButton.h"
#include "game/play/Player.h"
#include "game/play/SimulationTypist.h"
#include "game/shell/DifficultyDialog.h"
#include "game/common/Config.h"
#include "game/shell/MapScreen.h"
#include "game/shell/MenuScreen.h"
#include "game/shell/NewUserDialog.h"
#include "game/shell/XWidget.h"
#include "game/shell/TabbedWidget.h"
#include "game/shell/TypingTutor.h"
#include "game/shell/WinBTApp.h"
#include "platform/Clock.h"
#include "tests/support/FrameChecks.h"
#include "tests/support/ReferencePicture.h"

namespace Walk {

namespace {

using Platform::Msg;
using Zant::Widget;

constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_SPACE = 32;
constexpr int MESSAGE_ID = Zant::WinBTApp::MESSAGE_DIALOG_ID;
// A widget this big is a screen or a panel rather than a control: clicked less.
constexpr int SCREEN_AREA = 320 * 240;
// The steps printed with a fault (all of them go to a file beside its frames).
constexpr size_t STEPS_SHOWN = 40;
// Game time a text cut or in a fade must stand still before it is judged: long
// enough for a word swimming in at a creature's pace to move on.
constexpr int STILL_MS = 300;
// How long a dive in the abyss played far goes on before the player heads home.
constexpr int ABYSS_FAR_UPDATES = 30000;
// How long a game played badly goes on at most before the player gives up on it.
constexpr int LOSING_UPDATES = 30000;
// The sought places an adventure played far shows on its way to a boss.
const char* const FAR_PLACES[] = {"the adventure", "the chart", "a level's end", "a shipwreck", "a boss"};
// The sought place a game played badly to its end is for.
const char* const GAME_OVER = "game over";
// Share of a long walk's actions off the board in which the player takes the way
// he knows to a place not yet seen, or leaves one he is done with.
constexpr int GUIDED_SHARE = 70;
// Game time a screen or dialog may hold a player who has seen every place.
constexpr int PLACE_BUDGET = 2000;
// Game time a player heads for one place before he tries the others first: a place
// whose way is barred holds up no other.
constexpr int WANTED_BUDGET = 30000;

// A fault's kind: its line with the numbers left out (where, when, how many), so
// that the same fault met at another place or moment is the same kind, and any
// other text, widget or clause is a kind of its own.
std::string KindOf(const std::string& line)
{
    std::string kind;
    for (char c : line)
        if (c < '0' || c > '9')
            kind += c;
    return kind;
}

} // namespace

RandomPlayer::RandomPlayer(Zant::WinBTApp& app, Platform::FakeClock& clock, TestSupport::FrameChecker& checker,
                           const WalkPlan& plan, WalkReach& reach)
    : mApp(app), mClock(clock), mChecker(checker), mPlan(plan), mReach(reach), mGuide(app), mRandom(plan.seed),
      mFar(plan.seed ^ 0x5eedfa11u)
{
    // Places outside games first, each a few clicks away, in an order of the walk's
    // own; then a game lost, the abyss, and what an adventure played far shows, which
    // takes the longest.
    // (Drawn apart from the walk's other choices.)
    Zant::MersenneTwister order(plan.seed ^ 0x0bde5eedu);
    for (const SoughtPlace& place : SOUGHT_PLACES)
        if (!place.inGame)
            mOrder.insert(mOrder.begin() + order.Next() % (mOrder.size() + 1), place.name);
    mOrder.push_back(GAME_OVER);
    mOrder.push_back("the abyss");
    mOrder.insert(mOrder.end(), std::begin(FAR_PLACES), std::end(FAR_PLACES));
}

bool RandomPlayer::FarMissed() const
{
    return std::any_of(std::begin(FAR_PLACES), std::end(FAR_PLACES),
                       [&](const char* place) { return mReach.LongestVisit(place) < WalkReach::LONG_VISIT; });
}

bool RandomPlayer::WantedOutsideGames() const
{
    const std::string wanted = Wanted();
    return std::any_of(SOUGHT_PLACES.begin(), SOUGHT_PLACES.end(),
                       [&](const SoughtPlace& place) { return !place.inGame && wanted == place.name; });
}

void RandomPlayer::PutOffLongSought()
{
    const std::string wanted = Wanted();
    if (wanted != mWanted) {
        mWanted = wanted;
        mWantedSince = mUpdate;
    } else if (!wanted.empty() && mUpdate - mWantedSince > WANTED_BUDGET) {
        Log("puts off " + wanted);
        mOrder.erase(std::find(mOrder.begin(), mOrder.end(), wanted));
        mOrder.push_back(wanted);
        mWanted.clear();
    }
}

std::string RandomPlayer::Wanted() const
{
    if (!mPlan.reachFar)
        return "";
    for (const std::string& name : mOrder)
        if (mReach.LongestVisit(name) < WalkReach::LONG_VISIT)
            return name;
    return "";
}

WalkResult RandomPlayer::Run()
{
    mChecker.JudgeStillAfter(std::max(1, STILL_MS / 10 / std::max(1, mPlan.checkEvery)));
    mLastMenu = 0;
    CheckWidgetsAtMenu();
    while (!mDone && mUpdate < mPlan.updates)
        Step();
    mResult.updates = mUpdate;
    mResult.kinds = mKinds;
    return mResult;
}

void RandomPlayer::Log(const std::string& what)
{
    std::ostringstream s;
    s << "update " << mUpdate << ": " << what;
    mSteps.push_back(s.str());
    // Written as it is taken: a walk that crashes leaves the steps that led there.
    if (!mStepLog.is_open()) {
        const char* binary = std::getenv("PLINDOR_BINARY_DIR");
        const std::filesystem::path folder = std::filesystem::path(binary ? binary : "/tmp") / "screenshots" / mPlan.shots;
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        std::ostringstream name;
        name << "seed-" << mPlan.seed << "-difficulty-" << mPlan.difficulty << ".steps.txt";
        mStepLog.open(folder / name.str());
    }
    mStepLog << s.str() << '\n';
    mStepLog.flush();
}

void RandomPlayer::Fail(const std::string& what)
{
    if (mPlan.keepGoing) {
        // Once of a kind: the same fault met again at another place or moment is
        // counted, not told again; a frame with any new kind is told whole.
        bool fresh = false;
        std::istringstream lines(what);
        for (std::string line; std::getline(lines, line);)
            fresh = ++mKinds[KindOf(line)] == 1 || fresh;
        if (!fresh)
            return;
    }
    std::ostringstream name;
    name << "seed-" << mPlan.seed << "-difficulty-" << mPlan.difficulty << "-update-" << mUpdate;
    mChecker.SaveFrames(mPlan.shots, name.str());
    const std::string stepsFile = TestSupport::SaveShot(ImageLib::Image(1, 1), mPlan.shots, name.str() + ".png");
    std::ofstream steps(stepsFile + ".steps.txt");
    for (const std::string& step : mSteps)
        steps << step << "\n";
    std::ostringstream s;
    s << what << "\n  walk seed " << mPlan.seed << ", difficulty " << mPlan.difficulty << ", at update " << mUpdate
      << " (replay: PLINDOR_WALK_SEED=" << mPlan.seed << " PLINDOR_WALK_DIFFICULTY=" << mPlan.difficulty
      << " PLINDOR_WALK_UPDATES=" << mUpdate + 1 << " PLINDOR_WALK_CHECK_EVERY=" << mPlan.checkEvery
      << "); frames and all " << mSteps.size() << " steps beside " << stepsFile << "; the last steps:";
    for (size_t i = mSteps.size() > STEPS_SHOWN ? mSteps.size() - STEPS_SHOWN : 0; i < mSteps.size(); ++i)
        s << "\n    " << mSteps[i];
    mResult.faults.push_back(s.str());
    if (mPlan.keepGoing) {
        printf("%s\n", s.str().c_str());
        fflush(stdout);
    }
    mDone = !mPlan.keepGoing;
    if (mPlan.keepGoing)
        mLastMenu = mUpdate; // a stuck game is told once, then given time again
}

void RandomPlayer::Send(Msg message, int64_t p1, int64_t p2)
{
    mApp.HandleWindowMessage(message, p1, p2);
}

void RandomPlayer::Key(int vk, int ch)
{
    ++mResult.keys;
    const bool hold = Random(100) < 30;
    for (const Rollover::Message& m : mHands.Press(vk, ch, hold))
        Send(m.message, m.key);
}

bool RandomPlayer::Playing() const
{
    return mApp.mBoard != nullptr && mApp.mBoard->mVisible && mApp.CountDialogs() == 0;
}

bool RandomPlayer::AtMenu() const
{
    return mApp.mMenuScreen != nullptr && mApp.mMenuScreen->mVisible && mApp.CountDialogs() == 0 &&
           mApp.mBoard == nullptr && mApp.mTypingTutor == nullptr && mApp.mStatsScreen == nullptr &&
           mApp.mHighScoreScreen == nullptr && mApp.mMapScreen == nullptr;
}

void RandomPlayer::CheckWidgetsAtMenu()
{
    if (!AtMenu())
        return;
    if (mUpdate - mLastMenu > 1)
        ++mResult.menuVisits;
    mLastMenu = mUpdate;
    mFarGame = false;
    mLosing = false;
    mGameDrawn = false;
    // A screen's close button is kept hidden for its next showing: only what shows
    // (and so can take the mouse) counts.
    std::map<std::string, int> kinds;
    for (Widget* w : mApp.mWidgetManager->mWidgets)
        if (w->mVisible)
            ++kinds[TestSupport::WidgetName(w)];
    // The menu is built of fading buttons with effects on, of plain ones without:
    // each look is compared with its own first showing.
    const bool fading = dynamic_cast<const Zant::FadeButton*>(mApp.mMenuScreen->mButtons[0]) != nullptr;
    std::map<std::string, int>& first = mMenuWidgets[fading];
    if (first.empty()) {
        first = kinds;
        return;
    }
    if (kinds == first)
        return;
    std::ostringstream s;
    s << "back at the menu, the widget manager holds other widgets than at the first visit:";
    for (const auto& [kind, count] : kinds)
        if (first[kind] != count)
            s << " " << kind << " " << count << " (was " << first[kind] << ")";
    for (const auto& [kind, count] : first)
        if (kinds.count(kind) == 0)
            s << " " << kind << " 0 (was " << count << ")";
    Fail(s.str());
}

std::vector<Widget*> RandomPlayer::Controls(bool controlsOnly) const
{
    // What the mouse can reach: every widget that takes a click at some point of it,
    // above the modal base, not covered there.
    Zant::WidgetManager& manager = *mApp.mWidgetManager;
    std::vector<Widget*> found;
    for (Widget* w : manager.mWidgets) {
        if (!w->mVisible || !w->mMouseVisible || w->mDisabled || w->mWidth <= 0 || w->mHeight <= 0)
            continue;
        if (controlsOnly && w->mWidth * w->mHeight >= SCREEN_AREA)
            continue;
        const int cx = w->mX + w->mWidth / 2, cy = w->mY + w->mHeight / 2;
        if (cx < 0 || cy < 0 || cx >= 640 || cy >= 480 || manager.GetWidgetAt(cx, cy) != w)
            continue;
        found.push_back(w);
    }
    return found;
}

std::vector<RandomPlayer::Target> RandomPlayer::Targets(bool controlsOnly) const
{
    Zant::WidgetManager& manager = *mApp.mWidgetManager;
    std::vector<Target> targets;
    for (Widget* w : Controls(controlsOnly)) {
        auto* list = dynamic_cast<Zant::ListWidget*>(w);
        if (list == nullptr || list->GetLineCount() == 0) {
            targets.push_back({w, w->mX, w->mY, w->mWidth, w->mHeight, TestSupport::WidgetName(w)});
            continue;
        }
        // Each row in view, as the list draws it from its scroll position (4 pixels
        // under its top edge).
        constexpr int LIST_TOP = 4;
        const int rowHeight = list->GetItemHeight();
        const int first = std::max(0, int(list->mPosition));
        for (int row = first; row < list->GetLineCount(); ++row) {
            const int top = list->mY + LIST_TOP + int((row - list->mPosition) * rowHeight);
            // The part of a row the list shows (its last row may be cut by its edge).
            const int shown = std::min(rowHeight, list->mY + list->mHeight - top);
            if (shown < 4)
                break;
            targets.push_back({w, list->mX, top, list->mWidth, shown,
                               TestSupport::WidgetName(w) + " row \"" + list->GetStringAt(row) + "\"", row});
        }
    }
    // The tabs of a tabbed panel: its middle lies under its pages, so it is no
    // control by itself.
    for (Widget* w : manager.mWidgets) {
        auto* tabs = dynamic_cast<Zant::TabbedWidget*>(w);
        if (tabs == nullptr || !tabs->mVisible || tabs->mDisabled)
            continue;
        for (size_t i = 0; i < tabs->mTabRects.size() && i < tabs->mPanels.size(); ++i) {
            const Zant::Rect& r = tabs->mTabRects[i];
            const int x = tabs->mX + r.x + r.width / 2, y = tabs->mY + r.y + r.height / 2;
            if (manager.GetWidgetAt(x, y) == tabs)
                targets.push_back({tabs, tabs->mX + r.x, tabs->mY + r.y, r.width, r.height,
                                   TestSupport::WidgetName(tabs) + " tab \"" + tabs->mPanels[i]->mTitle + "\"",
                                   int(i)});
        }
    }
    return targets;
}

std::string RandomPlayer::Tried(const Target& t)
{
    // Controls of one kind (the menu's buttons) are told apart by where they stand.
    return t.name + " at " + std::to_string(t.x) + "," + std::to_string(t.y);
}

void RandomPlayer::Click(bool controlsOnly)
{
    std::vector<Target> targets = Targets(controlsOnly);
    // The question whether to quit is answered no, its one control the walk may
    // click: yes, or a click or key that answers it so, would end the walk.
    Zant::Dialog* question = mApp.mQuitPending ? mApp.FindDialog(MESSAGE_ID) : nullptr;
    const auto only = [](Widget* w) {
        return std::vector<Target>{{w, w->mX, w->mY, w->mWidth, w->mHeight, TestSupport::WidgetName(w)}};
    };
    if (question != nullptr && question->mNoButton != nullptr)
        targets = only(question->mNoButton);
    // The difficulty of the walk is the one mostly chosen.
    if (auto* difficulty = dynamic_cast<Zant::DifficultyDialog*>(mApp.FindDialog(Zant::DifficultyDialog::DIALOG_ID)))
        if (Random(100) < 85 && mPlan.difficulty >= 0 && mPlan.difficulty < Zant::DifficultyDialog::NUM_DIFFICULTIES)
            targets = only(difficulty->Button(mPlan.difficulty));
    if (targets.empty())
        return;
    // A row picked in a dialog is mostly confirmed next: the player chose it to go on.
    const bool confirm = mConfirmDue && question == nullptr && Random(3) != 0;
    mConfirmDue = false;
    if (confirm)
        for (Widget* w : mApp.mWidgetManager->mWidgets)
            if (auto* dialog = dynamic_cast<Zant::Dialog*>(w); dialog != nullptr && dialog->mVisible &&
                std::any_of(targets.begin(), targets.end(),
                            [&](const Target& t) { return t.widget == dialog->mYesButton; }))
                targets = only(dialog->mYesButton);
    // Controls are clicked more often than the screens they lie on, and one seldom
    // tried more often than one tried many times: a player finds out what a control
    // does, and so gets to every screen and dialog the game has.
    std::vector<int> weights;
    int total = 0;
    for (const Target& t : targets) {
        const int base = t.width * t.height >= SCREEN_AREA ? 8 : 48;
        const auto tried = mClicked.find(Tried(t));
        total += weights.emplace_back(std::max(1, base * 4 / (4 + (tried != mClicked.end() ? tried->second : 0))));
    }
    int pick = Random(total);
    size_t i = 0;
    while (pick >= weights[i])
        pick -= weights[i++];
    ClickOn(targets[i]);
}

void RandomPlayer::ClickOn(const Target& t)
{
    ++mClicked[Tried(t)];
    const int x = t.x + (t.width > 4 ? 2 + Random(t.width - 4) : 0);
    const int y = t.y + (t.height > 4 ? 2 + Random(t.height - 4) : 0);
    const int64_t at = Platform::PackMousePos(std::clamp(x, 0, 639), std::clamp(y, 0, 479));
    Log("click " + t.name + " at " + std::to_string(x) + "," + std::to_string(y));
    ++mResult.clicks;
    const int dialogs = mApp.CountDialogs();
    Send(Msg::MouseMove, 0, at);
    Send(Msg::LButtonDown, 0, at);
    Send(Msg::LButtonUp, 0, at);
    // A row that opened a dialog of its own has nothing left to confirm.
    mConfirmDue = dynamic_cast<Zant::ListWidget*>(t.widget) != nullptr && t.width * t.height < SCREEN_AREA &&
                  mApp.CountDialogs() == dialogs;
}

bool RandomPlayer::Guided()
{
    if (mApp.mQuitPending)
        return false;
    const std::string wanted = Wanted();
    std::vector<Target> toward, leave;
    for (const Target& t : Targets(false)) {
        if (!wanted.empty() && mGuide.Toward(wanted, t))
            toward.push_back(t);
        else if (mGuide.Leaves(wanted, t))
            leave.push_back(t);
    }
    if (!toward.empty()) {
        Log("heads for " + wanted);
        ClickOn(toward[size_t(Random(int(toward.size())))]);
        return true;
    }
    // A place read is left at once while another is sought, and once it has had its
    // time when none is.
    if (leave.empty() || (wanted.empty() && mUpdate - mShownSince < PLACE_BUDGET))
        return false;
    Log(wanted.empty() ? "leaves, done" : "leaves, for " + wanted);
    ClickOn(leave[size_t(Random(int(leave.size())))]);
    return true;
}

void RandomPlayer::Type()
{
    Zant::Board& board = *mApp.mBoard;
    Zant::SimulationHarness quiet;
    char aimed = Zant::SimulationTypist::AimedKey(board, quiet);
    if (aimed == Zant::SimulationTypist::DONE_KEY)
        aimed = 0;
    // At the level's end the typist stops and reads, now and then types on a little,
    // and then leaves it with a space: one who types on without a pause is not let
    // through (the box waits for a pause in the typing).
    if (board.WaitsForSpace()) {
        const int r = Random(40);
        if (r == 0) {
            Log("space after the level");
            Key(KEY_SPACE, ' ');
        }
        if (r != 1)
            return;
    }
    char key = aimed;
    if (key == 0 || Random(100) >= mAccuracy) {
        // A typo, now and then a burst of them.
        key = char('A' + Random(26));
    }
    if (key >= 'a' && key <= 'z')
        key = char(key - 'a' + 'A');
    if (key < 'A' || key > 'Z') {
        Log(std::string("key ") + key);
        Key(0, key);
        return;
    }
    Log(std::string("type ") + char(key - 'A' + 'a') + (key == aimed ? "" : " (a typo)"));
    Key(key, key - 'A' + 'a');
}

void RandomPlayer::ActOnScreen()
{
    const int r = Random(100);
    if (mApp.mQuitPending && mApp.FindDialog(MESSAGE_ID) != nullptr) {
        Click(true);
        return;
    }
    // A row picked is mostly followed by the click that confirms it.
    if (mConfirmDue) {
        Click(false);
        return;
    }
    // A new player's empty name field gets a name, and Enter.
    if (auto* newUser = dynamic_cast<Zant::NewUserDialog*>(mApp.FindDialog(Zant::NewUserDialog::DIALOG_ID));
        newUser != nullptr && mApp.mWidgetManager->mFocusWidget == static_cast<Widget*>(newUser->mEditWidget) &&
        newUser->GetName().empty() && Random(2) == 0) {
        std::string name;
        for (int i = 0, n = 3 + Random(5); i < n; ++i) {
            const char c = char('a' + Random(26));
            Key(c - 'a' + 'A', c);
            name += c;
        }
        Key(KEY_ENTER, KEY_ENTER);
        Log("type the name " + name + " and Enter");
        return;
    }
    if (mPlan.reachFar && Random(100) < GUIDED_SHARE && Guided())
        return;
    if (r < 55) {
        Click(false);
    } else if (r < 63) {
        Log("Enter");
        Key(KEY_ENTER, KEY_ENTER);
    } else if (r < 71) {
        Log("Escape");
        Key(KEY_ESCAPE, KEY_ESCAPE);
    } else if (r < 76) {
        Log("Space");
        Key(KEY_SPACE, ' ');
    } else if (r < 88) {
        // Letters for a name or a lesson, a Backspace now and then.
        const int n = 1 + Random(6);
        std::string typed;
        for (int i = 0; i < n; ++i) {
            if (Random(8) == 0) {
                Key(KEY_BACKSPACE, KEY_BACKSPACE);
                typed += "<bs>";
            } else {
                const char c = char('a' + Random(26));
                Key(c - 'a' + 'A', c);
                typed += c;
            }
        }
        Log("type " + typed);
    } else if (r < 92) {
        const int x = Random(640), y = Random(480);
        Log("mouse to " + std::to_string(x) + "," + std::to_string(y));
        Send(Msg::MouseMove, 0, Platform::PackMousePos(x, y));
    } else if (r < 95) {
        Log("Alt+Enter");
        Send(Msg::SysKeyDown, KEY_ENTER);
    } else if (r < 98 && mFocusBackAt < 0) {
        Log("focus lost");
        Send(Msg::ActivateApp, 0);
        mFocusBackAt = mUpdate + 20 + Random(300);
    } else {
        Log("Tab");
        Key(9, 9);
    }
}

void RandomPlayer::TutorType(const Zant::TypingTutor& tutor)
{
    char c = char('a' + Random(26));
    if (Random(100) < mAccuracy)
        c = tutor.mExpectedChar;
    Log(std::string("tutor type ") + (c == ' ' ? std::string("space") : std::string(1, c)));
    if (c >= 'a' && c <= 'z')
        Key(c - 'a' + 'A', c);
    else if (c >= 'A' && c <= 'Z')
        Key(c, c);
    else if (c == ' ')
        Key(KEY_SPACE, ' ');
    else
        Key(0, c);
}

bool RandomPlayer::HeadForBoss()
{
    Zant::MapScreen* chart = mApp.mMapScreen;
    if (!mFarGame || chart == nullptr || !chart->mVisible || chart->mDisabled || mApp.CountDialogs() != 0 ||
        mApp.mConfig == nullptr || chart->mLostAtSea || chart->mInputLocked)
        return false;
    if (chart->mSiteChosen) {
        Log("Space (on to the chosen site)");
        Key(KEY_SPACE, ' ');
        return true;
    }
    // Courses from each site to the nearest one whose level has a boss wave.
    const std::vector<Zant::ConfigLevel>& levels = mApp.mConfig->GetFixedLevels();
    const auto boss = [&](int site) {
        return site >= 0 && site < int(levels.size()) &&
               std::any_of(levels[size_t(site)].Waves.begin(), levels[size_t(site)].Waves.end(),
                           [](const Zant::ConfigWave& w) { return w.Kind == Zant::WAVE_BOSS; });
    };
    const auto legs = [&](int from) {
        std::vector<int> seen(Zant::MapScreen::NUM_SITES, INT_MAX);
        std::queue<int> open;
        seen[size_t(from)] = 0;
        open.push(from);
        while (!open.empty()) {
            const int at = open.front();
            open.pop();
            if (boss(at))
                return seen[size_t(at)];
            for (int next : chart->Site(at).mNext)
                if (next >= 0 && next < Zant::MapScreen::NUM_SITES && seen[size_t(next)] == INT_MAX) {
                    seen[size_t(next)] = seen[size_t(at)] + 1;
                    open.push(next);
                }
        }
        return INT_MAX;
    };
    const Zant::XWidget* best = nullptr;
    int nearest = INT_MAX;
    for (const Zant::XWidget* marker : chart->mMarkers)
        if (const int n = legs(marker->mSiteNumber); n < nearest)
            nearest = n, best = marker;
    if (best == nullptr)
        return false;
    Log(std::string("type ") + char(best->mLetter - 'A' + 'a') + " (the course nearest a boss)");
    Key(best->mLetter, best->mLetter - 'A' + 'a');
    return true;
}

void RandomPlayer::Act()
{
    if (mFocusBackAt >= 0 && mUpdate >= mFocusBackAt) {
        Log("focus back");
        Send(Msg::ActivateApp, 1);
        mFocusBackAt = -1;
    }
    if (mUpdate < mNextAction || mFocusBackAt >= 0)
        return;
    if (Playing() && mApp.mBoard->mPlayer != nullptr) {
        // A game played far has done its work once a boss and the adventure's other
        // places were met and the board has no boss left: the player heads home to see
        // the rest of the game.
        if (mFarGame && mApp.mBoard->mBoss == nullptr && !FarMissed()) {
            Log("home: a boss was met");
            mFarGame = false;
            mHomeAfter = 0;
        }
        // Typing at the pace of this stretch: 60 s of 100 updates over five letters a word.
        const int r = Random(1000);
        const bool homeward = mUpdate - mLastMenu > mHomeAfter;
        // A game played far keeps its hands off the buttons (quit among them) until
        // it heads home.
        if ((r < 4 && !mFarGame && !mLosing) || (homeward && r < 40)) {
            Click(true);
        } else if (mLosing) {
            // A beginner has no hand to spare for the zapper or the pause.
            Type();
        } else if (r < 12) {
            Log("Enter (the zapper)");
            Key(KEY_ENTER, KEY_ENTER);
        } else if (r < 15) {
            Log("Space");
            Key(KEY_SPACE, ' ');
        } else if (r < 17) {
            Log("Escape");
            Key(KEY_ESCAPE, KEY_ESCAPE);
        } else if (r < 18) {
            Log("Alt+Enter");
            Send(Msg::SysKeyDown, KEY_ENTER);
        } else if (r < 20 && mFocusBackAt < 0) {
            Log("focus lost");
            Send(Msg::ActivateApp, 0);
            mFocusBackAt = mUpdate + 20 + Random(300);
        } else {
            Type();
        }
        const int interval = std::max(1, 1200 / mWpm);
        mNextAction = mUpdate + std::max(1, interval / 2 + Random(interval + 1));
        // A new stretch now and then: another pace, another accuracy.
        if (Random(300) == 0 && !mFarGame && !mLosing) {
            mWpm = 30 + Random(171);
            mAccuracy = 70 + Random(31);
            Log("pace " + std::to_string(mWpm) + " wpm, " + std::to_string(mAccuracy) + " % right");
        }
        return;
    }
    if (mApp.mTypingTutor != nullptr && mApp.CountDialogs() == 0) {
        // One who has begun a lesson or the test mostly types it to its end, the
        // letters the tutor asks for at his pace and accuracy; before, he mostly looks
        // round the tutor's buttons (other lessons, options) and now and then begins.
        const Zant::TypingTutor& tutor = *mApp.mTypingTutor;
        const bool typing = tutor.mState == Zant::TypingTutor::STATE_TYPING;
        // One who came for the test's result types the test through.
        const bool through = mPlan.reachFar && mGuide.TypesTheTestThrough(Wanted());
        if (through || (typing ? Random(1000) != 0 : Random(3) == 0)) {
            TutorType(tutor);
            mNextAction = mUpdate + 1 + Random(std::max(1, 1200 / mWpm));
            return;
        }
    }
    // A screen or dialog not yet read is read first: it stays until a still text on
    // it has stood long enough to be judged. (A short walk rather sees much quickly.)
    // What shows now, not at the last checked frame: a box opened since then would
    // else be answered before the walk has seen it.
    if (mPlan.reachFar && mReach.Unread(TestSupport::PlacesShown(mApp)) && !mApp.mQuitPending) {
        mNextAction = mUpdate + 10 + Random(40);
        return;
    }
    if (!(mFarGame && HeadForBoss()))
        ActOnScreen();
    mNextAction = mUpdate + 10 + Random(70);
}

void RandomPlayer::Step()
{
    Act();
    mApp.ProcessDeferredMessages();
    mClock.Advance(10);
    mApp.UpdateOnce();
    mApp.FlushWidgetDeletions();
    ++mUpdate;
    if (mApp.mShutdown) {
        // Nothing more to walk: told whatever has been told before.
        mPlan.keepGoing = false;
        Fail("the game shut down");
        return;
    }
    const bool newBoard = mApp.mBoard != nullptr && mApp.mBoard != mLastBoard;
    mLastBoard = mApp.mBoard;
    if (newBoard) {
        ++mResult.levelsPlayed;
        mHomeAfter = 12000 + Random(30000);
        // While a place is still to be seen, a game played for its own sake is a
        // short one.
        if (mPlan.reachFar && !Wanted().empty())
            mHomeAfter = 3000 + Random(6000);
        mWpm = 30 + Random(171);
        mAccuracy = 70 + Random(31);
        // Now and then a game played well and long, so that a long walk gets past the
        // first levels to the bosses (drawn apart from the walk's other choices); one
        // who has yet to meet a boss plays every adventure so, once he has seen every
        // place outside games. One who has yet to see a game lost plays it badly.
        if (mPlan.reachFar && !mGameDrawn) {
            const bool outside = WantedOutsideGames();
            mLosing = !outside && Wanted() == GAME_OVER;
            mFarGame = !outside && !mLosing && (mFar.Next() % 3 == 0 || (!mApp.mBoard->IsAbyss() && FarMissed()));
        }
        mGameDrawn = true;
        // A game played again after it was lost is played as any other.
        mLosing = mLosing && Wanted() == GAME_OVER;
        if (mFarGame) {
            // An adventure takes its time to a boss; a dive in the abyss meets its
            // creatures from the start and leaves the rest of the walk its time.
            mHomeAfter = mApp.mBoard->IsAbyss() ? ABYSS_FAR_UPDATES : mPlan.stuckUpdates - 6000;
            mWpm = 150 + mFar.Next() % 61;
            mAccuracy = 97 + mFar.Next() % 4;
        }
        if (mLosing) {
            // A beginner, hunting for each key and often wrong, plays on until the
            // creatures have won. On the easiest difficulty even he may get through
            // level after level, and the walk never sees a game lost: each level he
            // begins so after the first he types at half the pace of the one before,
            // down to a letter now and then.
            mHomeAfter = LOSING_UPDATES;
            mWpm = std::max(1, (4 + Random(5)) >> std::min(8, mLosingLevels++));
            mAccuracy = 60 + Random(16);
        }
        Log("a level begins: " + std::to_string(mWpm) + " wpm, " + std::to_string(mAccuracy) + " % right" +
            (mFarGame ? " (a game played far)" : mLosing ? " (a game played to its loss)" : ""));
    }
    if (mPlan.reachFar)
        PutOffLongSought();
    mChecker.DrawDirty();
    if (++mFrames % mPlan.checkEvery == 0) {
        ++mResult.checkedFrames;
        std::vector<std::string> shown = TestSupport::PlacesShown(mApp);
        if (shown != mShown)
            mShownSince = mUpdate;
        mShown = std::move(shown);
        mReach.Note(mShown, mPlan.checkEvery);
        const std::vector<std::string> faults = mChecker.Check();
        if (!faults.empty()) {
            // Where it was met is part of its kind: the same text drawn over in the abyss
            // and in an adventure are told apart.
            std::string where;
            for (const std::string& place : TestSupport::PlacesShown(mApp))
                if (place.rfind("dialog ", 0) != 0)
                    where += (where.empty() ? " [on " : ", ") + place;
            where += where.empty() ? "" : "]";
            std::string all;
            for (const std::string& f : faults)
                all += (all.empty() ? "" : "\n") + f + where;
            Fail(all);
            return;
        }
    }
    CheckWidgetsAtMenu();
    if (mPlan.keepGoing && mUpdate % 6000 == 0) {
        printf("  %d game-minutes: %d frames checked, %d levels, %d visits to the menu, %zu faults told\n",
               mUpdate / 6000, mResult.checkedFrames, mResult.levelsPlayed, mResult.menuVisits,
               mResult.faults.size());
        fflush(stdout);
    }
    if (mUpdate - mLastMenu > mPlan.stuckUpdates)
        Fail("stuck: the menu not reached for " + std::to_string(mPlan.stuckUpdates / 6000) + " game-minutes");
}

} // namespace Walk
