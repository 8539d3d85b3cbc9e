// The cursor the player sees over the menu's buttons and the status bar's buttons:
// the mouse moved through the window's own messages, the cursor read from what the
// window system was asked to show.
#include <gtest/gtest.h>

#include <vector>

#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/play/FadeButton.h"
#include "game/play/StatusBar.h"
#include "game/shell/MenuScreen.h"
#include "game/shell/TitleScreen.h"
#include "platform/Window.h"
#include "tests/flow/FlowFixture.h"

using namespace Zant;
using Platform::SystemCursor;

namespace FlowTests {

class HandCursorFlowTest : public FlowFixture {
protected:
    HandCursorFlowTest() { app->SetWindowSystem(&windows); }
    ~HandCursorFlowTest() override { app->SetWindowSystem(nullptr); }

    // The mouse moved to (x, y) in the window, as the window reports it.
    SystemCursor MoveTo(int x, int y)
    {
        windows.events.push_back({Platform::Msg::MouseMove, 0, Platform::PackMousePos(x, y)});
        app->PumpMessages();
        app->ProcessDeferredMessages();
        return windows.cursor;
    }
    // Over the middle of each widget the hand; back on the blank spot the arrow.
    void ExpectHandOverEach(const std::vector<const Widget*>& widgets, int blankX, int blankY)
    {
        for (size_t i = 0; i < widgets.size(); ++i) {
            SCOPED_TRACE("button " + std::to_string(i));
            const Widget& w = *widgets[i];
            EXPECT_EQ(MoveTo(blankX, blankY), SystemCursor::Arrow) << "before";
            EXPECT_EQ(MoveTo(w.mX + w.mWidth / 2, w.mY + w.mHeight / 2), SystemCursor::Hand) << "over";
            EXPECT_EQ(MoveTo(w.mX + 3, w.mY + 3), SystemCursor::Hand) << "near its corner";
            EXPECT_EQ(MoveTo(blankX, blankY), SystemCursor::Arrow) << "moved off";
        }
    }

    Platform::FakeWindowSystem windows;
};

TEST_F(HandCursorFlowTest, TheSixMenuButtonsShowTheHandUnderTheMouseAndTheArrowOffThem)
{
    NewPlayerAtMenu("Ann");
    // The menu opens again, from the Hall of Fame, with the mouse resting in the window
    // on none of its buttons: read before the mouse moves again, the cursor is the arrow.
    Press(103);
    ASSERT_EQ(app->mMenuScreen, nullptr);
    Run(2);
    EXPECT_EQ(MoveTo(4, 4), SystemCursor::Arrow);
    Press(3279);
    ASSERT_NE(app->mMenuScreen, nullptr);
    Run(2);
    EXPECT_EQ(windows.cursor, SystemCursor::Arrow) << "the menu just opened";
    std::vector<const Widget*> buttons(app->mMenuScreen->mButtons.begin(), app->mMenuScreen->mButtons.end());
    ASSERT_EQ(buttons.size(), 6u);
    ExpectHandOverEach(buttons, 4, 4);
}

TEST_F(HandCursorFlowTest, TheStatusBarButtonsShowTheHandUnderTheMouseAndTheArrowOffThem)
{
    NewPlayerAtMenu("Ann");
    EXPECT_EQ(MoveTo(4, 4), SystemCursor::Arrow);
    Press(100);
    Press(600);
    ASSERT_NE(app->mBoard, nullptr);
    ASSERT_NE(app->mStatusBar, nullptr);
    Run(2);
    // The mouse has not moved since the level opened, and rests on none of its buttons.
    EXPECT_EQ(windows.cursor, SystemCursor::Arrow) << "the level just opened";
    std::vector<const Widget*> buttons(app->mStatusBar->mButtons.begin(), app->mStatusBar->mButtons.end());
    ASSERT_EQ(buttons.size(), 3u);
    for (const Widget* button : buttons)
        ASSERT_NE(button, nullptr);
    // The empty strip of the status bar between the zapper's charge and PAUSE.
    ExpectHandOverEach(buttons, 367, buttons[0]->mY + 2);
}

// The title's button appears when loading ends with an update check due; until the
// mouse comes over it, the title shows the arrow.
TEST_F(HandCursorFlowTest, TheTitlesContinueButtonShowsTheHandOnlyUnderTheMouse)
{
    EXPECT_EQ(MoveTo(4, 4), SystemCursor::Arrow);
    auto* title = new TitleScreen(app.get());
    title->Resize(0, 0, app->mWidth, app->mHeight);
    app->mWidgetManager->AddWidget(title);
    app->mTitleScreen = title;
    EXPECT_EQ(MoveTo(5, 5), SystemCursor::Arrow) << "the title just shown";
    title->mContinueButton->SetDisabled(false);
    title->mContinueButton->SetVisible(true);
    ExpectHandOverEach({title->mContinueButton}, 4, 4);
    app->LeaveTitleScreen();
}

} // namespace FlowTests
