// The game's widgets and first screens driven update by update: tooltip timing, the
// fade button's fade, the title's gold bar and continue button, the menu's welcome.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/common/BTTimer.h"
#include "game/play/FadeButton.h"
#include "game/shell/MenuScreen.h"
#include "game/shell/TitleScreen.h"
#include "game/play/TooltipWidget.h"
#include "game/profile/UserProfile.h"
#include "game/shell/UserProfileMgr.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "platform/SettingsStore.h"
#include "game/shell/WinBTApp.h"
#include "tests/support/Contrast.h"
#include "tests/support/TestSupport.h"

namespace {

class TextFont : public Zant::Font {
public:
    explicit TextFont(std::vector<std::string>* drawn, std::vector<int>* lefts = nullptr)
        : mDrawn(drawn), mLefts(lefts)
    {
        mHeight = 16;
        mAscent = 12;
    }
    int StringWidth(const std::string& text) override { return 6 * static_cast<int>(text.size()); }
    void DrawString(Zant::Graphics*, int x, int, const std::string& text, const Zant::Color&,
                    const Zant::Rect&) override
    {
        mDrawn->push_back(text);
        if (mLefts != nullptr)
            mLefts->push_back(x);
    }
    // The copy keeps both list pointers, so a duplicated font records into the same lists as the
    // one it came from.
    Zant::Font* Duplicate() override { return new TextFont(*this); }
    std::vector<std::string>* mDrawn;
    std::vector<int>* mLefts;
};

// One update as the widget manager gives it: the tip's timer, then the tip.
void Tick(Zant::TooltipWidget& tip)
{
    tip.mTimer->Update();
    tip.Update();
}

} // namespace

TEST(TooltipWidget, ShowsAfterItsDelayAndHidesAfterItsDisplayTime)
{
    std::vector<std::string> drawn;
    TextFont font(&drawn);
    Zant::TooltipWidget tip;
    tip.SetText("Quit the game", &font);
    // "Quit the game" is 13 characters at 6 pixels, 78, plus 8; the height is the font's ascent of
    // 12 plus 6.
    EXPECT_EQ(tip.mWidth, 6 * 13 + 8);
    EXPECT_EQ(tip.mHeight, 12 + 6);

    tip.SetShown(true);
    int shownAt = -1, hiddenAt = -1;
    // Notes the first update on which the tip shows and the first one after it on which it no
    // longer does.
    for (int update = 1; update <= 400; ++update) {
        Tick(tip);
        if (tip.mShowing && shownAt < 0)
            shownAt = update;
        if (!tip.mShowing && shownAt >= 0 && hiddenAt < 0)
            hiddenAt = update;
    }
    // The tip comes up on update 100 and stays 200 updates, gone on update 300.
    EXPECT_EQ(shownAt, 100);
    EXPECT_EQ(hiddenAt, 300);
}

// As its display time ends the tip draws nothing more: what lay under it is
// repainted then, or the tip stays on the screen.
TEST(TooltipWidget, WhatLiesUnderItIsRepaintedAsItGoes)
{
    std::vector<std::string> drawn;
    TextFont font(&drawn);
    Zant::WidgetManager manager(nullptr);
    Zant::Widget below;
    below.Resize(0, 400, 640, 80);
    Zant::TooltipWidget tip;
    tip.SetText("Quit the game", &font);
    // The tip lies inside the widget below, so its going uncovers part of that widget.
    tip.Resize(15, 415, tip.mWidth, tip.mHeight);
    manager.AddWidget(&below);
    manager.AddWidget(&tip);
    tip.SetShown(true);
    bool repainted = false;
    // Stops at the update on which the tip stops showing, or after 400 updates if it never does.
    for (int update = 1; update <= 400 && !repainted; ++update) {
        // Cleared before each update, so mDirty tells only whether that one update marked it.
        below.mDirty = false;
        const bool wasShowing = tip.mShowing;
        manager.UpdateFrame();
        if (wasShowing && !tip.mShowing)
            repainted = below.mDirty;
        else
            EXPECT_FALSE(below.mDirty) << "update " << update;
    }
    EXPECT_TRUE(repainted);
    manager.RemoveWidget(&tip);
    manager.RemoveWidget(&below);
}

// The status bar shows its tip as the mouse enters and hides it as the mouse
// leaves; the tip comes up under the mouse. Taking the mouse, the tip made the bar
// lose it, which hid the tip, which gave the bar the mouse again, without end.
TEST(TooltipWidget, ShownUnderTheMouseLeavesTheMouseToItsOwner)
{
    struct Owner : Zant::Widget {
        Zant::TooltipWidget* tip = nullptr;
        int enters = 0, leaves = 0;
        void MouseEnter() override
        {
            Widget::MouseEnter();
            // Bounded, so that a tip taking the mouse fails the test, not the program.
            if (++enters < 10)
                tip->SetShown(true);
        }
        void MouseLeave() override
        {
            Widget::MouseLeave();
            ++leaves;
            tip->SetShown(false);
        }
    };
    Zant::WidgetManager manager(nullptr);
    Zant::TooltipWidget tip;
    Owner owner;
    owner.tip = &tip;
    owner.Resize(0, 400, 640, 80);
    // Both the tip and its owner cover the point the mouse moves to.
    tip.Resize(10, 410, 100, 20);
    manager.AddWidget(&owner);
    manager.AddWidget(&tip);
    // Starts hidden, so that entering the owner is what shows it.
    tip.SetShown(false);

    // One move must give exactly one enter and no leave: with the tip shown on top, the manager
    // still keeps the owner as the widget under the mouse.
    manager.MouseMove(20, 415);
    EXPECT_EQ(owner.enters, 1);
    EXPECT_EQ(owner.leaves, 0);
    EXPECT_TRUE(tip.mVisible);
    EXPECT_EQ(manager.mOverWidget, &owner);
    EXPECT_EQ(manager.GetWidgetAt(20, 415), &owner);
    manager.RemoveWidget(&tip);
    manager.RemoveWidget(&owner);
}

TEST(TooltipWidget, EmptyTextNeverDraws)
{
    Zant::MemoryImage screen;
    screen.Create(100, 40);
    Zant::Graphics g(&screen);
    Zant::TooltipWidget tip;
    tip.Resize(0, 0, 50, 20);
    tip.SetShown(true);
    // Showing is set directly, skipping the delay, so only the missing text can keep the tip from
    // drawing.
    tip.mShowing = true;
    tip.Draw(&g);
    // The screen starts at zero, so a first pixel still at zero means nothing was drawn there.
    EXPECT_EQ(screen.GetBits()[0], 0u);
}

TEST(FadeButton, FadeRisesByItsStepAndDisablingHidesTheTooltip)
{
    std::vector<std::string> drawn;
    TextFont font(&drawn);
    Zant::FadeButton button(100, nullptr);
    button.mFadeOnEnter = true;
    button.mTooltip->SetText("Adventure", &font);
    // Entering sets the fade to 0 and arms the tip without showing it yet.
    button.MouseEnter();
    EXPECT_EQ(button.mFadeAlpha, 0);
    EXPECT_TRUE(button.mTooltip->mArmed);
    std::vector<int> alphas;
    for (int i = 0; i < 10; ++i) {
        button.Update();
        alphas.push_back(button.mFadeAlpha);
    }
    // The fade rises by 27 each update; the tenth step would reach 270 and is held at 255.
    EXPECT_EQ(alphas, (std::vector<int>{27, 54, 81, 108, 135, 162, 189, 216, 243, 255}));

    // Disabling the button disarms its tip and hides it.
    button.SetDisabled(true);
    EXPECT_FALSE(button.mTooltip->mArmed);
    EXPECT_FALSE(button.mTooltip->mVisible);

    // Without fade flags nothing fades.
    Zant::FadeButton plain(101, nullptr);
    plain.MouseEnter();
    plain.MouseLeave();
    plain.Update();
    EXPECT_EQ(plain.mFadeAlpha, 255);
}

TEST(TitleScreen, GoldBarFollowsTheProgressAndTheButtonWaitsForTheEnd)
{
    Zant::WinBTApp app;
    app.mWidgetManager = new Zant::WidgetManager(&app);
    Zant::TitleScreen title(&app);
    auto* bar = new Zant::MemoryImage();
    bar->Create(434, 18);
    title.mGoldBarImage = bar;
    // The width is the given share of the bar's 434 pixels: half gives 217, and 307/311 gives
    // about 428.4, kept as 428.
    EXPECT_EQ(title.GoldBarWidth(0.0), 0);
    EXPECT_EQ(title.GoldBarWidth(0.5), 217);
    EXPECT_EQ(title.GoldBarWidth(1.0), 434);
    EXPECT_EQ(title.GoldBarWidth(307.0 / 311.0), 428);

    app.mWidgetManager->AddWidget(&title);
    // Once added to the manager, the continue button starts hidden and disabled, at 200, 432.
    EXPECT_FALSE(title.mContinueButton->mVisible);
    EXPECT_TRUE(title.mContinueButton->mDisabled);
    EXPECT_EQ(title.mContinueButton->mX, 200);
    EXPECT_EQ(title.mContinueButton->mY, 432);
    app.mWidgetManager->RemoveWidget(&title);
    delete Zant::gGameRandom;
    Zant::gGameRandom = nullptr;
}

// Held down, the title's continue button goes down and darker, as every button of
// the game does: not merely its lit look moved by a pixel.
TEST(TitleScreen, TheContinueButtonHasAPressedLook)
{
    // Keeps the working folder so it can be put back at the end.
    const std::filesystem::path before = std::filesystem::current_path();
    if (!std::filesystem::exists(TestSupport::GameDir() + "/images/title_continue.png"))
        GTEST_SKIP() << "no program folder";
    // Loads the images from inside the game folder, where the check above found the continue
    // picture.
    std::filesystem::current_path(TestSupport::GameDir());
    {
        Zant::WinBTApp app;
        app.mWidgetManager = new Zant::WidgetManager(&app);
        Zant::TitleScreen title(&app);
        ASSERT_TRUE(title.LoadImages());
        Zant::ButtonWidget& button = *title.mContinueButton;
        button.Resize(0, 0, 235, 28);
        // Paints the image black, draws the button under the mouse, pressed or not, and returns
        // the mean relative luminance of all 235 by 28 pixels.
        const auto meanLuminance = [&](bool down) {
            Zant::MemoryImage image;
            image.Create(235, 28);
            Zant::Graphics g(&image);
            g.SetColor(Zant::Color(0, 0, 0));
            g.FillRect(0, 0, 235, 28);
            button.mIsOver = true;
            button.mIsDown = down;
            button.Draw(&g);
            double sum = 0;
            for (int i = 0; i < 235 * 28; ++i)
                sum += TestSupport::RelativeLuminance(image.GetBits()[i]);
            return sum / (235 * 28);
        };
        const double over = meanLuminance(false);
        const double down = meanLuminance(true);
        // The pressed look must be more than a tenth darker than the look under the mouse.
        EXPECT_LT(down, over * 0.9) << "pressed, no darker than under the mouse";
        button.mIsDown = false;
    }
    std::filesystem::current_path(before);
    delete Zant::gGameRandom;
    Zant::gGameRandom = nullptr;
}

TEST(MenuScreen, WelcomeWithoutAUserNameIsOneLine)
{
    std::vector<std::string> drawn;
    Zant::WinBTApp app;
    app.mFontRockwell13 = new TextFont(&drawn);
    Zant::MenuScreen menu(&app);
    Zant::MemoryImage screen;
    screen.Create(640, 480);
    Zant::Graphics g(&screen);
    menu.Draw(&g);
    // With no profile set up, only the one-line welcome is drawn.
    EXPECT_EQ(drawn, (std::vector<std::string>{"Welcome to Plindor!"}));
    delete Zant::gGameRandom;
    Zant::gGameRandom = nullptr;
}

// The welcome plate of the menu picture spans x 26 to 294 (its centre at 160); the
// adventure button starts at x 303.
TEST(MenuScreen, WelcomeLinesStayOnTheirPlateAndTheLinksAreCentredUnderThem)
{
    // The bounds lie 6 pixels inside the plate's 26 and 294 on each side; the centre is the
    // plate's own.
    constexpr int PLATE_LEFT = 32, PLATE_RIGHT = 288, PLATE_CENTRE = 160;
    Platform::SettingsStore store;
    // Installs the settings store and creates the key before any profile is made or registered.
    Platform::SetSettingsStore(&store);
    store.CreateKey("SOFTWARE\\Vorlix\\Plindor");
    std::vector<std::string> drawn;
    std::vector<int> lefts;
    Zant::WinBTApp app;
    app.mWidgetManager = new Zant::WidgetManager(&app);
    app.mFontRockwell13 = new TextFont(&drawn, &lefts);
    app.mFontMyriad12Bold = new TextFont(&drawn);
    app.mProfileMgr = new Zant::UserProfileMgr(&app);
    auto* profile = new Zant::UserProfile(&app);
    // As wide as 24 W's in the game's font, the most the name entry takes.
    profile->mName = std::string(50, 'W');
    profile->mUserNumber = 1;
    app.mProfileMgr->AddUserProfile(profile);
    ASSERT_TRUE(app.mProfileMgr->RegisterDefaultUserName(profile->mName));
    Zant::MenuScreen menu(&app);
    app.mWidgetManager->AddWidget(&menu);

    Zant::MemoryImage screen;
    screen.Create(640, 480);
    Zant::Graphics g(&screen);
    menu.Draw(&g);
    // Both fonts record into one list, so its two entries are all the text the menu drew; left
    // edges come only from the first font.
    ASSERT_EQ(drawn.size(), 2u);
    for (size_t i = 0; i < drawn.size(); ++i) {
        // The right edge is worked out as the font's StringWidth gives it: 6 pixels for each
        // character.
        const int right = lefts[i] + 6 * static_cast<int>(drawn[i].size());
        EXPECT_GE(lefts[i], PLATE_LEFT) << drawn[i];
        EXPECT_LE(right, PLATE_RIGHT) << drawn[i];
        // Each line must also end before the first menu button begins.
        EXPECT_LT(right, Zant::MenuScreen::BUTTONS[0].x) << drawn[i];
    }
    EXPECT_EQ(drawn[1].substr(drawn[1].size() - 3), "...") << "a name too long for the plate is cut short";

    // Each link's centre must lie within one pixel of the plate's centre at 160.
    for (const Zant::HyperlinkWidget* link : {menu.mChangeUserLink, menu.mStatsLink})
        EXPECT_NEAR(link->mX + link->mWidth / 2.0, PLATE_CENTRE, 1.0) << link->mLabel;

    app.mWidgetManager->RemoveWidget(&menu);
    delete Zant::gGameRandom;
    Zant::gGameRandom = nullptr;
    // Clears the global store pointer, since the store is local to this test and goes with it.
    Platform::SetSettingsStore(nullptr);
}
