// A key press that opens a dialog does not also answer it: the space that leaves the
// finished level opens the map with its one-time chest explanation, and the space
// that leaves the map starts a level with its hint. Held down, the key repeats; only
// a new press answers what it opened.
#include <gtest/gtest.h>

#include "framework/widgets/WidgetManager.h"
#include "game/common/KeyGate.h"
#include "game/play/Board.h"
#include "game/play/Player.h"
#include "game/shell/HintDialog.h"
#include "game/shell/MapScreen.h"
#include "tests/flow/FlowFixture.h"
#include "tests/support/TypingOn.h"

using namespace Zant;

namespace FlowTests {

namespace {
constexpr int SPACE = 32;
constexpr int ESCAPE = 27;
}

TEST_F(FlowFixture, AHeldKeyDoesNotAnswerTheDialogItOpened)
{
    StartProfiles();
    app->LeaveTitleScreen();
    CreatePlayer("Ann");
    Answer(false);
    app->mCurProfile->mSiteFlags[1] = true; // site 1 was reached in an earlier game
    Press(100);
    Press(600);
    ASSERT_NE(app->mBoard, nullptr);
    app->mBoard->Pause(false);
    app->mBoard->mPlayer->SetState(Player::LEVEL_COMPLETE);
    app->mWidgetManager->SetFocus(app->mBoard);
    WidgetManager& keys = *app->mWidgetManager;
    // The finished level stands long enough to be read (the board sees its end at
    // its next update).
    Run(KeyGate::READING_UPDATES + 1);

    struct Step {
        const char* opened;
        int dialog;
        const char* header;
    };
    const Step steps[] = {{"the map's chest explanation", 500, "INFO"}, {"the level hint", HintDialog::ID, "HINT"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.opened);
        // Space goes down: the level is left (the map shows), or the map is.
        keys.KeyDown(SPACE);
        keys.KeyChar(' ');
        for (int i = 0; i < 500 && app->FindDialog(step.dialog) == nullptr; ++i)
            Run(1);
        ASSERT_NE(app->FindDialog(step.dialog), nullptr);
        EXPECT_EQ(app->FindDialog(step.dialog)->mDialogHeader, step.header);
        // Still held: the key repeats, and the dialog stays to be read.
        keys.KeyDown(SPACE);
        keys.KeyChar(' ');
        Run(1);
        EXPECT_NE(app->FindDialog(step.dialog), nullptr);
        keys.KeyUp(SPACE);
        // Once it has stood to be read, a new press answers it.
        Run(KeyGate::READING_UPDATES);
        keys.KeyDown(SPACE);
        keys.KeyChar(' ');
        keys.KeyUp(SPACE);
        Run(1);
        EXPECT_EQ(app->FindDialog(step.dialog), nullptr);
        if (step.dialog == 500) {
            ASSERT_NE(app->mMapScreen, nullptr);
            EXPECT_TRUE(app->mMapScreen->mVisible) << "answering the explanation does not leave the map";
            Run(30);
        }
    }
    EXPECT_TRUE(app->mBoard->mVisible);
}

// The level ends under the typist's hands (the air runs out as he types a treasure
// word): the space he types then does not skip the level's end before he has read it.
TEST_F(FlowFixture, TheLevelEndTakesNoSpaceTypedAsItShows)
{
    StartProfiles();
    app->LeaveTitleScreen();
    CreatePlayer("Ann");
    Answer(false);
    Press(100);
    Press(600);
    ASSERT_NE(app->mBoard, nullptr);
    app->mBoard->Pause(false);
    // No level hint comes between.
    app->mBoard->mIntroAlpha = 0;
    app->mWidgetManager->SetFocus(app->mBoard);
    WidgetManager& keys = *app->mWidgetManager;
    // Typing the treasure word: "k" is down as the level completes.
    keys.KeyDown('K');
    keys.KeyChar('k');
    app->mBoard->mPlayer->SetState(Player::LEVEL_COMPLETE);
    Run(1);
    const auto space = [&] {
        keys.KeyDown(SPACE);
        keys.KeyChar(' ');
        keys.KeyUp(SPACE);
    };
    Run(40);
    space();
    Run(1);
    EXPECT_TRUE(Map() == nullptr || !Map()->mVisible) << "a space 0.4 s after the end left it";
    Run(KeyGate::READING_UPDATES);
    space();
    Run(1);
    EXPECT_TRUE(Map() == nullptr || !Map()->mVisible) << "a space with a key held since the end left it";
    keys.KeyUp('K');
    Run(KeyGate::PAUSE_UPDATES);
    space();
    Run(1);
    ASSERT_NE(Map(), nullptr);
    EXPECT_TRUE(Map()->mVisible) << "read, the keys let go and the typing paused, a space leaves the level";
}

// Every box that opens under a typist's hands, measured against the same typist who
// types on, holds a key or presses too soon: each stands through it, and the one
// press he makes after a pause answers it.
TEST_F(FlowFixture, EveryBoxStandsThroughTypingOnAndAnswersAPressAfterAPause)
{
    StartProfiles();
    app->LeaveTitleScreen();
    CreatePlayer("Ann");
    Answer(false);
    WidgetManager& keys = *app->mWidgetManager;
    Press(100);
    Press(600);
    // The board at play with the focus: the game's next level once one has ended.
    const auto play = [&] {
        if (Map() != nullptr && Map()->mVisible)
            app->NewBoard();
        ASSERT_NE(app->mBoard, nullptr);
        app->mBoard->mIntroAlpha = 0;
        app->RemoveDialog(HintDialog::ID);
        app->mBoard->Pause(false);
        app->mWidgetManager->SetFocus(app->mBoard);
    };
    struct Box {
        const char* name;
        int key;
        std::function<void()> open; // opens it with the typist's hands on the keys
        std::function<bool()> stands;
    };
    const auto dialogStands = [&](int id) { return [this, id] { return app->FindDialog(id) != nullptr; }; };
    const Box boxes[] = {
        {"the level's end", SPACE,
         [&] {
             play();
             app->mBoard->mPlayer->SetState(Player::LEVEL_COMPLETE);
             Run(1);
         },
         [&] { return Map() == nullptr || !Map()->mVisible; }},
        {"the level's hint", SPACE,
         [&] {
             play();
             app->ShowHintDialog("Beware the toxic shark, with letters that mutate!\n", "HINT");
         },
         dialogStands(HintDialog::ID)},
        {"a message box", SPACE, [&] { app->DoMessageDialog("Kept File", "A file was kept.\n", "", false); },
         dialogStands(Zant::WinBTApp::MESSAGE_DIALOG_ID)},
        {"a question", ESCAPE,
         [&] { app->DoMessageDialog2("QUIT?", "Are you sure?\n", "", true, "YES", "NO"); }, dialogStands(Zant::WinBTApp::MESSAGE_DIALOG_ID)},
    };
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.name);
        for (const TestSupport::TypingOn& c : TestSupport::TypingOnCases()) {
            // The last key before it opens: "k", still down when the case holds a key.
            keys.KeyDown('K');
            keys.KeyChar('k');
            if (c.holds == 0)
                keys.KeyUp('K');
            box.open();
            ASSERT_TRUE(box.stands()) << c.what;
            TestSupport::TypeOnThenPress(keys, c, box.key, char(box.key), 'K', [&](int n) { Run(n); }, box.stands);
            keys.KeyUp('K');
        }
    }
}

} // namespace FlowTests
