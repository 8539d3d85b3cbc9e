// The frame checks (FrameChecks.h) over tours that, between them and the others of
// this folder, show every screen and dialog of the game long enough for a still
// text to be judged: the menu's dialogs, the players' dialogs and the Hall of Fame;
// the tutor with the test, its result, a lesson and its options; a game typed at
// machine pace through a shipwreck, a boss, a level's end, its panel and the chart
// to game over; the abyss from its list. Each tour tells the places it reached, and
// fails when one it is meant to show was not.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/graphics/Font.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "framework/widgets/ListWidget.h"
#include "game/play/Board.h"
#include "game/play/Player.h"
#include "game/play/SimulationTypist.h"
#include "game/shell/AbyssModeDialog.h"
#include "game/shell/DeleteUserDialog.h"
#include "game/shell/DifficultyDialog.h"
#include "game/shell/HintDialog.h"
#include "game/shell/MapScreen.h"
#include "game/shell/MenuScreen.h"
#include "game/shell/NewUserDialog.h"
#include "game/shell/OptionsDialog.h"
#include "game/shell/SelectUserDialog.h"
#include "game/shell/TypingTutor.h"
#include "tests/framechecks/Tour.h"
#include "tests/levels/LevelFileBuilder.h"

using namespace Zant;
using FrameTours::RunTour;
using FrameTours::Tour;

namespace {

// Indexes into the menu screen's mButtons array, which the tours use to pick the button to click.
enum MenuButton { ADVENTURE = 0, ABYSS = 1, TUTOR = 2, QUIT = 3, HALL_OF_FAME = 4, OPTIONS = 5 };
// The message box's id (questions, results).
constexpr int MESSAGE_ID = 500;

// Each place the tour is meant to show (a dialog by its kind, whatever its
// header), in enough checked frames for its still texts to be judged.
void ExpectReached(const TestSupport::FrameChecker& checker, const std::vector<std::string>& places)
{
    // For each place, takes the largest count among the checker's reached entries, not their sum:
    // entries 'dialog X "A"' with 3 frames and 'dialog X "B"' with 4 give 4, so two short showings
    // never add up to one long enough.
    for (const std::string& place : places) {
        int frames = 0;
        // rfind with position 0 is a starts-with test: a place matches an entry named exactly the
        // same, or one that starts with the place followed by a space and a quote, so a dialog's
        // kind matches it under any header.
        for (const auto& [shown, count] : checker.Reached())
            if (shown == place || shown.rfind(place + " \"", 0) == 0)
                frames = std::max(frames, count);
        // Fails when the best showing has fewer than Tour::LOOKED_AT checked frames, or when the
        // place never showed at all and frames stays 0.
        EXPECT_GE(frames, Tour::LOOKED_AT) << "the tour showed " << place << " in " << frames << " checked frames";
    }
}

// The first start's offer of the typing test, answered.
void AnswerTheTestOffer(Tour& tour, WinBTApp& app, bool take)
{
    // Runs LOOK frames first so the first start's offer has time to come up; if no message box is
    // up, nothing is clicked and the tour goes on.
    tour.Run(Tour::LOOK);
    if (Dialog* offer = app.FindDialog(MESSAGE_ID))
        tour.Click(take ? "the test taken" : "the test declined", take ? offer->mYesButton : offer->mNoButton);
}

// The diver's next key as a machine types it, one every update; the board's own
// hints answered as they come.
void TypeAtMachinePace(Tour& tour, WinBTApp& app, int updates, const std::function<bool()>& until)
{
    SimulationHarness quiet;
    // until() is checked before each update, so a condition that already holds sends no key and
    // runs no frame.
    for (int i = 0; i < updates && !until(); ++i) {
        // A hint is answered in place of typing: continue skips this update's key and its Run(1),
        // but the loop counter still advances, so each hint uses up one of the updates.
        if (auto* hint = app.FindDialog(HintDialog::ID); hint != nullptr && hint->mYesButton != nullptr) {
            tour.Click("a hint answered", hint->mYesButton);
            continue;
        }
        // Keys are sent only when a board is up and no dialog is open, so they never land in a
        // dialog.
        if (app.mBoard != nullptr && app.CountDialogs() == 0) {
            // AimedKey's key is folded to lower case and passed as the key code in upper case with
            // the character in lower case: 'M' becomes Key('M', 'm'); anything other than a letter
            // sends nothing, yet the update still runs.
            char key = SimulationTypist::AimedKey(*app.mBoard, quiet);
            if (key >= 'A' && key <= 'Z')
                key = char(key - 'A' + 'a');
            if (key >= 'a' && key <= 'z')
                tour.Key(key - 'a' + 'A', key);
        }
        // One frame per iteration, so at most one key reaches the board per update.
        tour.Run(1);
    }
}

// The diver lost for the last time.
void LoseTheGame(Tour& tour, WinBTApp& app)
{
    ASSERT_NE(app.mBoard, nullptr);
    Player* player = app.mBoard->mPlayer;
    // With no lives left and the diver rising, mY of minus its height minus 1 places its whole
    // body just above the top edge.
    player->mLives = 0;
    player->SetState(Player::RISING);
    player->mY = -player->GetHeight() - 1.0;
    tour.Where("the game lost");
    // The game over dialog must come within 500 frames; then LOOK more frames are run so its still
    // texts get judged.
    ASSERT_TRUE(tour.RunUntil([&] { return app.FindDialog(Board::GAME_OVER_DIALOG) != nullptr; }, 500));
    tour.Run(Tour::LOOK);
}

} // namespace

// The tour lives in an inner block, so it is destroyed before ExpectReached reads what the checker
// recorded.
TEST(FrameCheckTour, MenuPlayersAndHallOfFame)
{
    RunTour([](TestSupport::ScreenSession& session, Walk::WalkApp& app, TestSupport::FrameChecker& checker) {
        {
            Tour tour(session, app, checker, "menu");
            AnswerTheTestOffer(tour, app, false);
            MenuScreen* menu = app.mMenuScreen;
            tour.Click("options from the menu", menu->mButtons[OPTIONS]);
            auto* options = dynamic_cast<OptionsDialog*>(app.FindDialog(OptionsDialog::ID));
            ASSERT_NE(options, nullptr);
            tour.Click("the credits", options->mCreditsButton);
            // The credits dialog is closed only if it came up; without it the tour goes straight
            // on to closing the options.
            if (Dialog* credits = app.FindDialog(OptionsDialog::CREDITS_ID))
                tour.Click("the credits closed", credits->mYesButton);
            tour.Click("options done", options->mYesButton);
            tour.Click("the Hall of Fame", menu->mButtons[HALL_OF_FAME]);
            tour.Run(Tour::LOOK);
            tour.Click("the Hall of Fame closed", app.mHighScoreCloseButton);
            ASSERT_NE(app.mMenuScreen, nullptr);
            tour.Click("the player link", app.mMenuScreen->mChangeUserLink);
            auto* select = dynamic_cast<SelectUserDialog*>(app.FindDialog(SelectUserDialog::DIALOG_ID));
            ASSERT_NE(select, nullptr);
            tour.Click("players kept", select->mNoButton);
            // The new player dialog is opened by a direct call rather than through a click.
            app.ShowNewUserDialog(WinBTApp::NEW_USER_PROMPT);
            tour.Where("a new player named");
            tour.Run(Tour::LOOK);
            // Types the name "Bo", each character passed as both the key code and the character.
            for (char c : std::string("Bo"))
                tour.Key(c, c);
            tour.Run(Tour::LOOK);
            Dialog* newUser = app.FindDialog(NewUserDialog::DIALOG_ID);
            ASSERT_NE(newUser, nullptr);
            tour.Click("the new player made", newUser->mYesButton);
            // Opens the delete dialog with two names; it is then declined, so nobody is removed.
            app.ShowDeleteUserDialog({"Ann", "Bo"});
            auto* remove = dynamic_cast<DeleteUserDialog*>(app.FindDialog(DeleteUserDialog::DIALOG_ID));
            ASSERT_NE(remove, nullptr);
            tour.Where("the players to delete");
            tour.Run(Tour::LOOK);
            tour.Click("nobody deleted", remove->mNoButton);
            ASSERT_NE(app.mMenuScreen, nullptr);
            tour.Click("quit asked", app.mMenuScreen->mButtons[QUIT]);
            // The quit question, if asked, is answered no so that the app stays up for the rest of
            // the run.
            if (Dialog* question = app.FindDialog(MESSAGE_ID))
                tour.Click("not quitting", question->mNoButton);
        }
        ExpectReached(checker, {"menu", "hall of fame", "dialog Zant::OptionsDialog \"OPTIONS\"",
                                "dialog Zant::SelectUserDialog", "dialog Zant::NewUserDialog",
                                "dialog Zant::DeleteUserDialog"});
    });
}

TEST(FrameCheckTour, TutorTestLessonAndOptions)
{
    RunTour([](TestSupport::ScreenSession& session, Walk::WalkApp& app, TestSupport::FrameChecker& checker) {
        {
            Tour tour(session, app, checker, "tutor");
            AnswerTheTestOffer(tour, app, true);
            // Taking the test may already open the tutor; the menu's tutor button is clicked only
            // when it did not.
            if (app.mTypingTutor == nullptr)
                tour.Click("the tutor", app.mMenuScreen->mButtons[TUTOR]);
            TypingTutor* tutor = app.mTypingTutor;
            ASSERT_NE(tutor, nullptr);
            tour.Where("the test typed");
            // A step of 7 is coprime with 26, so the first 26 letters are all different: a, h, o,
            // v, c, and on; 8 frames follow each key.
            for (int i = 0; i < 40; ++i) {
                const char c = char('a' + (i * 7) % 26);
                tour.Key(c - 'a' + 'A', c);
                tour.Run(8);
            }
            tour.Click("options from the tutor", tutor->mOptionsButton);
            if (Dialog* options = app.FindDialog(OptionsDialog::ID))
                tour.Click("options done", options->mYesButton);
            // The minute nearly out: the result comes.
            tutor->mTimeLeft = std::min(tutor->mTimeLeft, 2);
            tour.Where("the test's end");
            ASSERT_TRUE(tour.RunUntil([&] { return app.FindDialog(MESSAGE_ID) != nullptr; }, 600));
            // Twice LOOK frames, so the result box stays up long enough for its still texts to be
            // judged.
            tour.Run(Tour::LOOK * 2);
            Dialog* result = app.FindDialog(MESSAGE_ID);
            ASSERT_NE(result, nullptr);
            tour.Click("the result read", result->mYesButton);
            ASSERT_NE(app.mMenuScreen, nullptr);
            tour.Click("the tutor again", app.mMenuScreen->mButtons[TUTOR]);
            tutor = app.mTypingTutor;
            ASSERT_NE(tutor, nullptr);
            tour.Click("the next lesson", tutor->mNextButton);
            tour.Where("a lesson typed");
            // A step of 5 is also coprime with 26 (a, f, k, p, u, z, e…), with 6 frames after each
            // key.
            for (int i = 0; i < 40; ++i) {
                const char c = char('a' + (i * 5) % 26);
                tour.Key(c - 'a' + 'A', c);
                tour.Run(6);
            }
            tour.Click("back to the menu", tutor->mMenuButton);
        }
        ExpectReached(checker, {"tutor: test", "tutor: test, results", "tutor: lesson",
                                "dialog Zant::OptionsDialog \"OPTIONS\"", "dialog Zant::KeyDialog \"Test Completed!\""});
    });
}

TEST(FrameCheckTour, AdventureAtMachinePace)
{
    RunTour([](TestSupport::ScreenSession& session, Walk::WalkApp& app, TestSupport::FrameChecker& checker) {
        {
            Tour tour(session, app, checker, "adventure");
            AnswerTheTestOffer(tour, app, false);
            app.mHintsOn = false;
            tour.Click("the adventure", app.mMenuScreen->mButtons[ADVENTURE]);
            auto* difficulty = dynamic_cast<DifficultyDialog*>(app.FindDialog(DifficultyDialog::DIALOG_ID));
            ASSERT_NE(difficulty, nullptr);
            // Button(1) is the choice clicked here as "normal".
            tour.Click("normal", difficulty->Button(1));
            ASSERT_NE(app.mBoard, nullptr);
            app.mBoard->SetZapperHintDue(false);
            tour.Where("the first level typed at machine pace", 10);
            // Typing stops early once the board or its player is gone or the level is complete;
            // otherwise it runs for 1500 updates.
            TypeAtMachinePace(tour, app, 1500, [&] {
                return app.mBoard == nullptr || app.mBoard->mPlayer == nullptr ||
                       app.mBoard->mPlayer->mState == Player::LEVEL_COMPLETE;
            });
            ASSERT_NE(app.mBoard, nullptr);
            // The level's end as the board shows it when the wave is won, its panel
            // and the link on to the chart.
            if (app.mBoard->mPlayer->mState != Player::LEVEL_COMPLETE)
                app.mBoard->ShowLevelComplete();
            tour.Where("the level's end");
            tour.Run(Tour::LOOK * 3);
            // The chart is shown by a direct call, then left through its continue link, which must
            // bring up a new board.
            app.ShowMapScreen();
            ASSERT_NE(app.mMapScreen, nullptr);
            tour.Where("the chart");
            tour.Run(Tour::LOOK * 2);
            tour.Click("the chart's continue", app.mMapScreen->mContinueLink);
            ASSERT_NE(app.mBoard, nullptr);
            app.mBoard->SetZapperHintDue(false);
            tour.Where("the second level", 10);
            // The condition never holds, so all 600 updates run before the game is lost on
            // purpose.
            TypeAtMachinePace(tour, app, 600, [] { return false; });
            LoseTheGame(tour, app);
            Dialog* over = app.FindDialog(Board::GAME_OVER_DIALOG);
            ASSERT_NE(over, nullptr);
            tour.Click("back to the menu", over->mNoButton);
        }
        ExpectReached(checker, {"board: adventure", "board: level end", "chart", "board: game over",
                                "dialog Zant::GameOverDialog"});
    });
}

TEST(FrameCheckTour, ShipwreckAndBossAtMachinePace)
{
    RunTour([](TestSupport::ScreenSession& session, Walk::WalkApp& app, TestSupport::FrameChecker& checker) {
        {
            Tour tour(session, app, checker, "shipwreck-and-boss");
            AnswerTheTestOffer(tour, app, false);
            app.mHintsOn = false;
            app.GetTreasureIndex();
            app.mGemName = app.GetRandomGemName();
            app.mCurProfile->mSeenTutorial = true;
            using namespace LevelFiles;
            // Level 8 with sharks and a boss, its OceanDepth default set to 60.
            Board* board = TestSupport::ShowBoard(
                app, File(Level(Sharks() + Boss(), 8), Defaults(Value("OceanDepth", "60"))));
            ASSERT_NE(board, nullptr);
            board->SetZapperHintDue(false);
            app.mWidgetManager->SetFocus(board);
            tour.Where("a boss level typed at machine pace", 20);
            // Capped at 20000 updates; it also stops on game over, so the level's end is looked at
            // whether the boss was beaten or not.
            TypeAtMachinePace(tour, app, 20000, [&] {
                return app.mBoard == nullptr || app.mBoard->mPlayer == nullptr ||
                       app.mBoard->mPlayer->mState == Player::LEVEL_COMPLETE ||
                       app.mBoard->mPlayer->mState == Player::GAME_OVER;
            });
            tour.Where("the boss level's end");
            tour.Run(Tour::LOOK * 2);
        }
        ExpectReached(checker, {"board: shipwreck", "board: boss", "board: boss fight", "board: level end"});
    });
}

TEST(FrameCheckTour, AbyssFromItsList)
{
    RunTour([](TestSupport::ScreenSession& session, Walk::WalkApp& app, TestSupport::FrameChecker& checker) {
        {
            Tour tour(session, app, checker, "abyss");
            AnswerTheTestOffer(tour, app, false);
            app.mHintsOn = false;
            app.mCurProfile->mBestDepth = 2400; // a list long enough to scroll
            tour.Click("the abyss", app.mMenuScreen->mButtons[ABYSS]);
            auto* abyss = dynamic_cast<AbyssModeDialog*>(app.FindDialog(AbyssModeDialog::DIALOG_ID));
            ASSERT_NE(abyss, nullptr);
            // Row height comes from the list's font, or 16 if it has none; 4 + row + row/2 aims at
            // the middle of the second row, 28 for a row of 16.
            const int row = abyss->mList->mFont != nullptr ? abyss->mList->mFont->GetHeight() : 16;
            tour.Click("a starting depth", abyss->mList, -1, 4 + row + row / 2);
            tour.Click("the abyss started", abyss->mYesButton);
            ASSERT_NE(app.mBoard, nullptr);
            app.mBoard->SetZapperHintDue(false);
            tour.Where("the abyss typed at machine pace", 10);
            TypeAtMachinePace(tour, app, 3000, [] { return false; });
            LoseTheGame(tour, app);
        }
        // The abyss's own list, its board and the game over must each have been shown for enough
        // checked frames.
        ExpectReached(checker, {"dialog Zant::AbyssModeDialog", "board: abyss", "board: game over"});
    });
}
