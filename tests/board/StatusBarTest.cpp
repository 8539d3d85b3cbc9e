// The status bar: the charge bar and its prompts, the tooltip, and its three buttons
// in front of the board, where a click reaches the application's dispatcher.
#include <algorithm>
#include <functional>

#include "game/play/FadeButton.h"
#include "game/play/TooltipWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/common/BTTimer.h"
#include "game/play/BoardRecords.h"
#include "game/play/Player.h"
#include "game/play/StatusBar.h"
#include "tests/board/BoardFixture.h"

using namespace Zant;
using namespace BoardTests;
using namespace LevelFiles;

namespace {


// Each test gets a one-wave level and a StatusBar laid over the strip from y 415 to 480 of the
// 640-wide screen. It is registered with the app and the widget manager, so widget-manager mouse
// events can reach its buttons.
class StatusBarTest : public BoardFixture {
protected:
    StatusBarTest()
    {
        StartLevel(OneWaveLevel());
        bar = new StatusBar(app.get());
        bar->Resize(0, 415, 640, 65);
        app->mStatusBar = bar;
        app->mWidgetManager->AddWidget(bar);
    }
    ~StatusBarTest() override
    {
        // Teardown runs in reverse: the bar leaves the widget manager and the app pointer is
        // cleared before the delete, so neither keeps a pointer to freed memory.
        app->mWidgetManager->RemoveWidget(bar);
        app->mStatusBar = nullptr;
        delete bar;
    }

    // The texts the bar draws.
    std::vector<std::string> DrawnTexts()
    {
        // Clearing first keeps only this Draw's calls; the texts come from the RecordingFont each
        // test installs as mFont12pt, which appends to draws.
        draws.clear();
        bar->Draw(&graphics);
        std::vector<std::string> texts;
        for (const CreatureTests::DrawCall& call : draws)
            texts.push_back(call.text);
        return texts;
    }

    StatusBar* bar = nullptr;
};

} // namespace

TEST_F(StatusBarTest, ChargeFillsTheBarAndIsCapped)
{
    // The width is linear in charge up to 228 pixels: 0.5 gives 114 and 1.0 gives 228. 1.3 is
    // capped at 228 and -0.1 is clamped to 0.
    EXPECT_EQ(StatusBar::ChargeWidth(0.5), 114);
    EXPECT_EQ(StatusBar::ChargeWidth(1.0), 228);
    EXPECT_EQ(StatusBar::ChargeWidth(1.3), 228);
    EXPECT_EQ(StatusBar::ChargeWidth(-0.1), 0);
}

TEST_F(StatusBarTest, PromptsByChargeAndPhase)
{
    app->mFont12pt = new CreatureTests::RecordingFont(8, &draws);
    board->mPlayer->mCharge = 0.5;
    EXPECT_EQ(DrawnTexts(), (std::vector<std::string>{"CHARGING"}));

    board->mPlayer->mCharge = 1.0;
    EXPECT_EQ(DrawnTexts(), (std::vector<std::string>{"READY!"}));
    // Setting the counter one short of UPDATES_PER_PROMPT makes the next Update land on a turn, so
    // a full bar switches from READY! to the call to fire; one short of twice that switches it
    // back.
    bar->mUpdateCnt = StatusBar::UPDATES_PER_PROMPT - 1;
    bar->Update();
    EXPECT_EQ(DrawnTexts(), (std::vector<std::string>{"PRESS ENTER TO FIRE!"}));
    bar->mUpdateCnt = 2 * StatusBar::UPDATES_PER_PROMPT - 1;
    bar->Update();
    EXPECT_EQ(bar->mReadyText, "READY!");

    // In these phases a turn leaves READY! in place, so the call to fire appears only in ordinary
    // play.
    for (int phase : {int(Player::BOSS_FIGHT), int(Player::TREASURE_WORD), int(Player::TALLY),
                      int(Player::LEVEL_COMPLETE), int(Player::BOSS_TALLY)}) {
        board->mPlayer->mState = phase;
        bar->mUpdateCnt = StatusBar::UPDATES_PER_PROMPT - 1;
        bar->Update();
        EXPECT_EQ(bar->mReadyText, "READY!") << phase;
    }

    // With the zapper timer disabled the bar draws no prompt at all, whatever the charge.
    board->mZapperTimer->SetDisabled(true); // the level has ended
    EXPECT_TRUE(DrawnTexts().empty());
}

// A diver who can no longer fire is not called to: under GAME OVER the bar
// takes the call back at once, not at its next turn.
TEST_F(StatusBarTest, GameOverTakesTheCallToFireBack)
{
    app->mFont12pt = new CreatureTests::RecordingFont(8, &draws);
    board->mPlayer->mCharge = 1.0;
    bar->mUpdateCnt = StatusBar::UPDATES_PER_PROMPT - 1;
    bar->Update();
    ASSERT_EQ(bar->mReadyText, "PRESS ENTER TO FIRE!");
    board->mPlayer->mState = Player::GAME_OVER;
    // This Update is not set to land on a turn, yet the drawn text is already READY!.
    bar->Update();
    EXPECT_EQ(DrawnTexts(), (std::vector<std::string>{"READY!"}));
    // A later turn under GAME OVER does not bring the call back.
    bar->mUpdateCnt = 2 * StatusBar::UPDATES_PER_PROMPT - 1;
    bar->Update();
    EXPECT_EQ(bar->mReadyText, "READY!");
}

// What the bar shows changes only with a redraw asked for: the call to fire turns
// over while the board is paused, or at the level's end, too, and a bar that did
// not mark itself would leave the old call on the screen until something else did.
TEST_F(StatusBarTest, ATurnOfTheCallToFireIsRedrawn)
{
    app->mFont12pt = new CreatureTests::RecordingFont(8, &draws);
    board->mPlayer->mCharge = 1.0;
    struct Case {
        const char* what;
        std::function<void()> set;
    };
    // The cases run a turn in play, while paused, and under GAME OVER, where the text is pulled
    // back off-turn.
    const std::vector<Case> cases = {
        {"in play", [&] { board->mPaused = false; }},
        {"paused", [&] { board->mPaused = true; }},
        {"game over", [&] { board->mPaused = false; board->mPlayer->mState = Player::GAME_OVER; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from PLAYING and READY! so the earlier case's text and phase do not
        // carry over.
        board->mPlayer->mState = Player::PLAYING;
        bar->mReadyText = "READY!";
        c.set();
        for (int turn = 1; turn <= 2; ++turn) {
            const std::vector<std::string> shown = DrawnTexts();
            // The dirty flag is cleared before each Update, so only a mark made by that Update is
            // seen.
            bar->mDirty = false;
            bar->mUpdateCnt = turn * StatusBar::UPDATES_PER_PROMPT - 1;
            bar->Update();
            // The mark is required only when the drawn texts changed; an Update that leaves the
            // screen as it was may stay unmarked.
            if (DrawnTexts() != shown) {
                EXPECT_TRUE(bar->mDirty) << "turned to " << bar->mReadyText << " unmarked";
            }
        }
    }
}

TEST_F(StatusBarTest, TooltipStaysHiddenWhilePaused)
{
    board->mPlayer->SetState(Player::PLAYING);
    // y 450 lies inside the bar's strip and arms the tooltip; y 200 is above it and disarms it.
    board->MouseMove(100, 450);
    EXPECT_TRUE(bar->mTooltip->mArmed);
    board->MouseMove(100, 200);
    EXPECT_FALSE(bar->mTooltip->mArmed);
    // While paused, neither a board mouse move over the bar nor a direct MouseEnter arms the
    // tooltip.
    board->Pause(true);
    board->MouseMove(100, 450);
    EXPECT_FALSE(bar->mTooltip->mArmed);
    bar->MouseEnter();
    EXPECT_FALSE(bar->mTooltip->mArmed);
    // The board is unpaused again so the test ends as it began.
    board->Pause(false);
}

TEST_F(StatusBarTest, ButtonsLieOverTheBoardAndReachTheDispatcher)
{
    // The recorder collects button ids in click order, so the test also checks that each click
    // arrives once and in sequence.
    struct Recorder : ButtonListener {
        void ButtonDepress(int id) override { ids.push_back(id); }
        std::vector<int> ids;
    } recorder;
    ASSERT_EQ(bar->mButtons.size(), 3u);
    const int expected[] = {StatusBar::BUTTON_QUIT, StatusBar::BUTTON_OPTIONS, StatusBar::BUTTON_PAUSE};
    // The buttons are stored right to left: quit at x 553, options at 467, pause at 380. All three
    // sit at y 419, four pixels below the bar's top.
    const int xs[] = {553, 467, 380};
    for (size_t i = 0; i < 3; ++i) {
        FadeButton* button = bar->mButtons[i];
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->mId, expected[i]);
        EXPECT_EQ(button->mX, xs[i]);
        EXPECT_EQ(button->mY, 419);
        EXPECT_NE(button->mButtonImage, nullptr);
        EXPECT_TRUE(button->mVisible);
        button->mButtonListener = &recorder;
        // A click in the middle of the button, through the widget manager.
        const int x = button->mX + button->mWidth / 2;
        const int y = button->mY + button->mHeight / 2;
        // Move, down and up are sent through the widget manager as a real click would be, so the
        // button must win the hit test over the board beneath it.
        app->mWidgetManager->MouseMove(x, y);
        app->mWidgetManager->MouseDown(x, y, 1);
        app->mWidgetManager->MouseUp(x, y, 1);
    }
    EXPECT_EQ(recorder.ids, (std::vector<int>{StatusBar::BUTTON_QUIT, StatusBar::BUTTON_OPTIONS,
                                                StatusBar::BUTTON_PAUSE}));
}

TEST_F(StatusBarTest, ButtonsShowTheirOwnOverAndDownPictures)
{
    const struct {
        int id;
        const char* over;
        const char* down;
    } cases[] = {
        {StatusBar::BUTTON_QUIT, "statusbarX_quit_over", "statusbarX_quit_down"},
        {StatusBar::BUTTON_OPTIONS, "statusbarX_options_over", "statusbarX_options_down"},
        {StatusBar::BUTTON_PAUSE, "statusbarX_pause_over", "statusbarX_pause_down"},
    };
    // Every picture a button might take, each its own.
    for (int i = 44; i <= 53; ++i)
        app->SetImage(i, CreatureTests::MakeCodedImage(i));
    // The lookup maps an image name to its index through IMAGE_NAMES and returns null when no name
    // matches.
    const auto image = [this](const std::string& name) {
        for (int i = 0; i < WinBTApp::NUM_IMAGES; ++i)
            if (name == WinBTApp::IMAGE_NAMES[i])
                return app->GetImage(i);
        return static_cast<Image*>(nullptr);
    };
    // A fresh bar is built after the images are set, because the fixture's bar was created before
    // them.
    StatusBar fresh(app.get());
    fresh.Resize(0, 415, 640, 65);
    app->mWidgetManager->AddWidget(&fresh);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.over);
        // Buttons are found by id, not by position, so this check does not depend on their order.
        auto it = std::find_if(fresh.mButtons.begin(), fresh.mButtons.end(),
                               [&](FadeButton* b) { return b != nullptr && b->mId == c.id; });
        ASSERT_NE(it, fresh.mButtons.end());
        // The name must resolve to an image; otherwise two null pointers would compare equal and
        // pass.
        ASSERT_NE(image(c.over), nullptr);
        EXPECT_EQ((*it)->mOverImage, image(c.over));
        EXPECT_EQ((*it)->mDownImage, image(c.down));
    }
    // The bar is removed before it goes out of scope, so the widget manager keeps no pointer to
    // the destroyed stack object.
    app->mWidgetManager->RemoveWidget(&fresh);
}

// When the treasure word and the level-complete screen begin, the buttons are put
// back in step with the bar.
TEST_F(StatusBarTest, ButtonsFollowTheBarWhenTheLevelEndPhasesBegin)
{
    // Each setup leaves the board one Run step before the named phase begins; the assertion on
    // mState confirms the step did reach it.
    const struct {
        const char* name;
        std::function<void(Board&)> setUp;
        int phase;
    } cases[] = {
        {"treasure word",
         [](Board& b) {
             b.mPlayer->SetState(Player::FLOOR_REACHED);
             b.mWaveCleared = true;
             b.mAccuracyBadge->mAlpha = 0;
             b.mEndTimer = 239.5;
         },
         Player::TREASURE_WORD},
        {"level complete",
         [](Board& b) {
             b.mPlayer->SetState(Player::TALLY);
             b.mTallyDone = true;
             b.mTallyCountdown = 1;
         },
         Player::LEVEL_COMPLETE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Index 2 is the pause button, matching the quit, options, pause order checked above.
        FadeButton* pause = bar->mButtons[2];
        // Hiding and disabling the button beforehand shows that the phase change itself restores
        // it.
        pause->SetVisible(false);
        pause->SetDisabled(true);
        c.setUp(*board);
        Run(1);
        ASSERT_EQ(board->mPlayer->mState, c.phase);
        EXPECT_TRUE(pause->mVisible);
        EXPECT_FALSE(pause->mDisabled);
    }
}
