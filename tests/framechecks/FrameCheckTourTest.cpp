// The frame checks (FrameChecks.h) on every frame of a few set tours of the game,
// as a player makes them: the statistics screen's tutor page browsed through its
// graphs, and a shipwreck bonus typed at a burst, the treasure words' points
// rising past the air gauge. Nothing is looked for in one place: every frame is
// checked whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/assets/GameAssets.h"
#include "game/common/BTTimer.h"
#include "game/common/Config.h"
#include "game/creatures/BossKinds.h"
#include "game/creatures/BossShot.h"
#include "game/creatures/Piranha.h"
#include "game/creatures/Shark.h"
#include "game/creatures/StealthShark.h"
#include "game/play/Board.h"
#include "game/play/BonusText.h"
#include "game/play/Player.h"
#include "game/shell/MenuScreen.h"
#include "game/shell/StatsScreen.h"
#include "game/shell/TabbedWidget.h"
#include "game/shell/TutorStatsPanel.h"
#include "platform/Window.h"
#include "tests/levels/LevelFileBuilder.h"
#include "tests/framechecks/Tour.h"
#include "tests/support/WalkGame.h"

using namespace Zant;
using Platform::Msg;

using FrameTours::RunTour;
using FrameTours::Tour;

// A control whose picture blends but that is not marked so is redrawn alone, over its
// own last pixels, whenever it alone changes; the checks find it wherever it stands,
// on a screen that stands still and with nobody hovering it, and let the same control
// marked as its picture says pass.
TEST(FrameCheckTour, ABlendingControlMarkedOpaqueIsFoundWhereverItStands)
{
    RunTour([](TestSupport::ScreenSession& session, Walk::WalkApp& app, TestSupport::FrameChecker& checker) {
        Tour tour(session, app, checker, "blending-control");
        tour.Run(20);
        auto* button = new DialogButton(app.GetImage(IMAGE_DBUTTON), 4242, &app);
        button->mLabel = "Nobody Named Me";
        button->Resize(40, 420, 193, 27);
        ASSERT_TRUE(button->mHasAlpha) << "the picture was meant to blend";
        app.mWidgetManager->AddWidget(button);
        const auto reported = [&] {
            checker.DrawDirty();
            for (const std::string& fault : checker.Check(false))
                if (fault.find("Zant::DialogButton (40,420 193x27) is not marked as blending") == 0)
                    return true;
            return false;
        };
        EXPECT_FALSE(reported()) << "marked as its picture says";
        button->mHasAlpha = false;
        EXPECT_TRUE(reported()) << "marked opaque";
        app.mWidgetManager->RemoveWidget(button);
        delete button;
    });
}

TEST(FrameCheckTour, StatisticsTutorPageBrowsed)
{
    RunTour([](TestSupport::ScreenSession& session, Walk::WalkApp& app, TestSupport::FrameChecker& checker) {
        Tour tour(session, app, checker, "statistics");
        tour.Where("the menu", 2);
        tour.Run(20);
        tour.Click("the menu's statistics link", app.mMenuScreen->mStatsLink);
        ASSERT_NE(app.mStatsScreen, nullptr);
        TabbedWidget* tabs = app.mStatsScreen->mTabs;
        tour.Click("the tutor's tab", tabs, tabs->mTabRects[StatsScreen::TAB_TUTOR].x + 10,
                   tabs->mTabRects[StatsScreen::TAB_TUTOR].y + 5);
        TutorialPanel* tutor = app.mStatsScreen->mTutorialPanel;
        tour.Click("Accuracy", tutor->mAccuracyRadio);
        tour.Click("Adjusted WPM", tutor->mAdjustedRadio);
        tour.Click("Next Lesson", tutor->mNextButton);
        tour.Click("Next Lesson again", tutor->mNextButton);
        tour.Click("Previous Lesson", tutor->mPrevButton);
        tour.Click("Words Per Minute", tutor->mWpmRadio);
        tour.Click("the abyss's tab", tabs, tabs->mTabRects[StatsScreen::TAB_ABYSS].x + 10,
                   tabs->mTabRects[StatsScreen::TAB_ABYSS].y + 5);
        tour.Click("the adventure's tab", tabs, tabs->mTabRects[StatsScreen::TAB_ADVENTURE].x + 10,
                   tabs->mTabRects[StatsScreen::TAB_ADVENTURE].y + 5);
        tour.Click("Close", app.mStatsCloseButton);
        EXPECT_EQ(app.mStatsScreen, nullptr);
    });
}

TEST(FrameCheckTour, ShipwreckBonusTypedInABurst)
{
    RunTour([](TestSupport::ScreenSession& session, Walk::WalkApp& app, TestSupport::FrameChecker& checker) {
        Tour tour(session, app, checker, "shipwreck");
        app.mHintsOn = false;
        app.GetTreasureIndex();
        app.mGemName = app.GetRandomGemName();
        // Level 8 lies by the wreck: the floor comes up soon.
        using namespace LevelFiles;
        Board* board =
            TestSupport::ShowBoard(app, File(Level(Sharks(), 8), Defaults(Value("OceanDepth", "60"))));
        ASSERT_NE(board, nullptr);
        TestSupport::PutDiverInPlay(*board, Player::PLAYING, 48210, 0.6);
        board->mIntroDone = true;
        app.mCurProfile->mSeenTutorial = true;
        board->mIntroAlpha = 0;
        board->mHintAlpha = 0;
        board->mPlayer->SetReadyForWave(true);
        board->mScrollSpeed = 2.0;
        for (int i = 0; i < 5000 && board->mPlayer->mState == Player::PLAYING; ++i)
            board->UpdateDescent();
        ASSERT_EQ(board->mPlayer->mState, Player::FLOOR_REACHED);
        board->mWaveCleared = true;
        board->mAccuracyBadge->mAlpha = 0;
        app.mWidgetManager->SetFocus(board);
        tour.Where("the air tank filling", 10);
        for (int i = 0; i < 2000 && board->mPlayer->mState == Player::FLOOR_REACHED; ++i)
            tour.Run(1);
        ASSERT_EQ(board->mPlayer->mState, Player::TREASURE_WORD);
        // Words typed in a burst, a letter every 40 ms, their points rising.
        tour.Where("treasure words typed in a burst", 1);
        for (int words = 0; words < 6 && board->mPlayer->mState == Player::TREASURE_WORD; ++words) {
            for (int i = 0; i < 20 && board->mTreasureWord.empty(); ++i)
                tour.Run(1);
            const std::string word = board->mTreasureWord;
            for (char c : word) {
                app.HandleWindowMessage(Msg::Char, c, 0);
                tour.Run(4);
            }
        }
        // A typo: the board says so in its header.
        tour.Where("a typo told", 1);
        for (int i = 0; i < 20 && board->mTreasureWord.empty(); ++i)
            tour.Run(1);
        char wrong = 'Q';
        while (!board->mTreasureWord.empty() && (board->mTreasureWord[0] == wrong || board->mTreasureWord[0] == wrong + 32))
            ++wrong;
        app.HandleWindowMessage(Msg::Char, wrong, 0);
        tour.Run(30);
        tour.Where("the bonus running out", 25);
        tour.Run(500);
    });
}

// A sharks' level in full play: intro, hint and fade over, the field scrolled in,
// the board holding the keys; null if the level did not come up.
static Board* ShowSharkLevelInPlay(Walk::WalkApp& app)
{
    app.mHintsOn = false;
    using namespace LevelFiles;
    Board* board = TestSupport::ShowBoard(app, File(Level(Sharks(), 2)));
    if (board == nullptr)
        return nullptr;
    TestSupport::PutDiverInPlay(*board, Player::PLAYING, 1200, 0.2);
    board->mIntroDone = true;
    app.mCurProfile->mSeenTutorial = true;
    board->mIntroAlpha = 0;
    board->mHintAlpha = 0;
    board->mFadeAlpha = 0;
    board->mScrollDistance = board->mLeadInHeight + 1;
    app.mWidgetManager->SetFocus(board);
    return board;
}

// The ghost ship's and the mechanical squid's cannon balls each carry one letter on
// the ball: every letter of the alphabet, tails and all ("Q", "J"), reads whole on
// it as the balls fly at the diver in rows.
TEST(FrameCheckTour, EveryLetterOnACannonBallReads)
{
    RunTour([](TestSupport::ScreenSession& session, Walk::WalkApp& app, TestSupport::FrameChecker& checker) {
        Tour tour(session, app, checker, "cannon balls");
        Board* board = ShowSharkLevelInPlay(app);
        ASSERT_NE(board, nullptr);
        board->mWaveCleared = false;
        const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        constexpr int PER_VOLLEY = 6;
        for (const int type : {int(ENEMY_GHOST_SHIP), int(ENEMY_MECHA_SQUID)}) {
            ProjectileBoss* boss = board->CreateBoss(type);
            board->mBoss = boss;
            boss->mX = boss->mMinX;
            boss->mY = (boss->mMinY + boss->mMaxY) / 2;
            boss->mFireTimer->SetDisabled(true);
            boss->mBobSpeed = 0.0;
            boss->mStrafeSpeed = 0.0;
            boss->SetState(ProjectileBoss::FIGHTING);
            for (size_t first = 0; first < letters.size(); first += PER_VOLLEY) {
                for (size_t k = first; k < std::min(letters.size(), first + PER_VOLLEY); ++k) {
                    Projectile* shot = type == ENEMY_GHOST_SHIP ? new CannonBall(&app, boss, board->mPlayer)
                                                                : new SquidCannonBall(&app, boss, board->mPlayer);
                    shot->SetWord(std::string(1, letters[k]));
                    shot->SetX(180.0 + 60.0 * double(k - first));
                    shot->SetY(90.0 + 55.0 * double(k - first));
                    shot->SetVelX(-0.5);
                    shot->SetReleased(true);
                    boss->mShots.push_back(shot);
                }
                tour.Where(std::string(type == ENEMY_GHOST_SHIP ? "the ghost ship's" : "the squid's") +
                               " balls from " + letters[first],
                           1);
                tour.Run(12);
                board->ClearLock();
                for (Projectile* shot : boss->mShots)
                    delete shot;
                boss->mShots.clear();
            }
            delete board->mBoss;
            board->mBoss = nullptr;
        }
    });
}

// Sharks come in at the right edge typed in part, a group of piranhas piled over
// one of them, a piranha swimming under another and one under the header: every word reads whole over the bodies
// swimming past it, also the rest of a word still beyond the edge but for its rim,
// and a word going under the header is cut by the field's edge, not drawn over.
TEST(FrameCheckTour, SharksComingInTypedInPart)
{
    RunTour([](TestSupport::ScreenSession& session, Walk::WalkApp& app, TestSupport::FrameChecker& checker) {
        Tour tour(session, app, checker, "sharks coming in");
        Board* board = ShowSharkLevelInPlay(app);
        ASSERT_NE(board, nullptr);
        const struct {
            const char* word;
            int typed;
            double x, y;
        } sharks[] = {{"CLOUDY", 4, 560, 60}, {"WINDOW", 3, 575, 170}, {"PAPAYA", 5, 300, 280}};
        for (const auto& s : sharks) {
            auto* shark = new Shark(&app);
            shark->SetWord(s.word);
            for (int i = 0; i < s.typed; ++i)
                shark->TypeLetter();
            shark->SetX(s.x);
            shark->SetY(s.y);
            shark->SetReleased(true);
            shark->SetVelX(0.6);
            board->mSharks.push_back(shark);
        }
        // Drawn before the sharks, under the last one's belly.
        auto* piranha = new Piranha(&app, board->mPlayer);
        piranha->SetWord("B");
        piranha->SetX(330);
        piranha->SetY(305);
        piranha->SetReleased(true);
        piranha->SetVelX(0.6);
        board->mPiranhas.push_back(piranha);
        // A group coming in piled at the edge, over the first shark's word.
        const char* letters = "BWCNLQ";
        for (int i = 0; i < 6; ++i) {
            auto* piled = new Piranha(&app, board->mPlayer);
            piled->SetWord(std::string(1, letters[i]));
            piled->SetX(560 + 9 * i);
            piled->SetY(75 + 30 * (i % 3) + 4 * i);
            piled->SetReleased(true);
            piled->SetVelX(0.5 + 0.1 * i);
            board->mPiranhas.push_back(piled);
        }
        // One swimming up under the header, its letter halfway into the strip.
        auto* high = new Piranha(&app, board->mPlayer);
        high->SetWord("K");
        high->SetX(200);
        high->SetY(-8);
        high->SetReleased(true);
        high->SetVelX(0.6);
        board->mPiranhas.push_back(high);
        tour.Where("the sharks at the right edge", 1);
        tour.Run(25);
    });
}

// The creatures' words swim past one another, and under the wave's result while it
// fades: the checks let a word pass under another creature's word and under the
// badge (its band, lines and medal), and nothing else: a plate laid over a word, also
// where another word crosses it or under the badge, is found, and so is any other
// text under the badge.
TEST(FrameCheckTour, OnlyWordsAndTheWavesResultLieOverAWord)
{
    RunTour([](TestSupport::ScreenSession& session, Walk::WalkApp& app, TestSupport::FrameChecker& checker) {
        Tour tour(session, app, checker, "words under words and plates");
        Board* board = ShowSharkLevelInPlay(app);
        ASSERT_NE(board, nullptr);
        tour.Run(5);
        for (Shark* shark : board->mSharks)
            delete shark;
        board->mSharks.clear();
        // A creature standing still with its word's middle at a point of the field.
        const auto swimmer = [&](const std::string& word, int x, int y) {
            auto* shark = new Shark(&app);
            shark->SetWord(word);
            shark->SetReleased(true);
            shark->SetVelX(0.0);
            shark->mX = 300;
            shark->mY = 200;
            board->mSharks.push_back(shark);
            const Rect box = shark->WordBox();
            shark->mX += x - (box.x + box.width / 2);
            shark->mY += y - (box.y + box.height / 2);
            return shark;
        };
        // Points won standing with their plate's middle on a point.
        const auto popUp = [&](int x, int y) {
            auto* text = new BonusText("+50 PTS", app.mFontMyriad14Bold);
            board->mBonusTexts.push_back(text);
            const Rect plate = text->PlateBox();
            text->mX += x - (plate.x + plate.width / 2);
            text->mY += y - (plate.y + plate.height / 2);
        };
        const auto badge = [&] {
            AccuracyBadge& b = *board->mAccuracyBadge;
            b.mActive = true;
            for (int i = 0; i < GameAssets::NUM_IMAGES; ++i)
                if (std::string(GameAssets::IMAGE_NAMES[i]) == "medal_gold")
                    b.mImage = app.GetImage(i);
            b.mAccuracy = 98;
            b.mBonus = 120;
            b.mAlpha = 255;
        };
        // Under the badge's first line, under its medal, and away from it.
        // A piranha standing still with its letter's middle at a point.
        const auto piranhaAt = [&](const char* letter, int x, int y) {
            auto* piranha = new Piranha(&app, board->mPlayer);
            piranha->SetWord(letter);
            piranha->SetReleased(true);
            piranha->SetVelX(0.0);
            board->mPiranhas.push_back(piranha);
            const Rect box = piranha->WordBox();
            piranha->mX += x - (box.x + box.width / 2);
            piranha->mY += y - (box.y + box.height / 2);
        };
        // A piranha's letter with a shark's typed part over it, the part's middle on
        // the letter (as both rush off while the diver is eaten).
        const auto letterUnderTypedPart = [&](int x, int y) {
            piranhaAt("K", x, y);
            Shark* shark = swimmer("MOUNT", x, y);
            for (int i = 0; i < 4; ++i)
                shark->TypeLetter();
            const Rect word = shark->WordBox();
            shark->mX += word.width / 2 - app.GetWordFont()->StringWidth("MOUN") / 2;
        };
        const int lineY = Board::BADGE_Y - 5, medalY = Board::BADGE_Y + 30, awayY = 300;
        struct Case {
            const char* what;
            int y; // the word's middle
            std::function<void()> lay;
            const char* found; // the text a fault is told of, or null for none
        };
        const Case cases[] = {
            {"a word alone", awayY, [] {}, nullptr},
            {"another creature's word over it", awayY, [&] { swimmer("WINDOW", 335, awayY + 10); }, nullptr},
            {"another creature's typed part over a letter", awayY, [&] { letterUnderTypedPart(320, 120); }, nullptr},
            {"letters piled one a pixel off the other", awayY,
             [&] {
                 piranhaAt("B", 320, 120);
                 piranhaAt("D", 321, 121);
             },
             nullptr},
            {"another creature's word and a plate over it", awayY,
             [&] {
                 swimmer("WINDOW", 335, awayY + 10);
                 popUp(300, awayY);
             },
             "CLOUDY"},
            {"a plate over it", awayY, [&] { popUp(320, awayY); }, "CLOUDY"},
            {"the wave's first line over it", lineY, [&] { badge(); }, nullptr},
            {"the wave's medal over it", medalY, [&] { badge(); }, nullptr},
            {"the wave's medal and a plate over it", medalY,
             [&] {
                 badge();
                 popUp(320, medalY);
             },
             "CLOUDY"},
            {"points won under the wave's result", awayY,
             [&] {
                 badge();
                 popUp(320, medalY);
             },
             "+50 PTS"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            swimmer("CLOUDY", 320, c.y);
            c.lay();
            board->MarkDirty();
            checker.DrawDirty();
            std::string told;
            for (const std::string& fault : checker.Check())
                if (fault.find("text \"CLOUDY\"") == 0 || fault.find("text \"+50 PTS\"") == 0 ||
                    fault.find("text \"K\"") == 0 || fault.find("text \"B\"") == 0)
                    told += fault + "\n";
            if (c.found == nullptr)
                EXPECT_EQ(told, "");
            else
                EXPECT_EQ(told.find(std::string("text \"") + c.found + "\""), 0u) << told;
            for (Shark* shark : board->mSharks)
                delete shark;
            board->mSharks.clear();
            for (Piranha* piranha : board->mPiranhas)
                delete piranha;
            board->mPiranhas.clear();
            for (BonusText* text : board->mBonusTexts)
                delete text;
            board->mBonusTexts.clear();
            board->mAccuracyBadge->mActive = false;
        }
    });
}

// A line of a test's own, on a dark plate, drawn see-through as a fade would leave it.
class FadedLine : public Widget {
public:
    FadedLine(Font* font, int alpha) : mFont(font), mAlpha(alpha) {}
    void Draw(Graphics* g) override
    {
        g->SetColor(Color(4, 16, 30));
        g->FillRect(0, 0, mWidth, mHeight);
        g->SetFont(mFont);
        g->SetColor(Color(255, 255, 255, mAlpha));
        g->DrawString("Faded Away", 10, mFont->GetAscent() + 6);
    }

private:
    Font* mFont;
    int mAlpha;
};

// A line its own clip closes to a strip of its middle rows, as a shutter would.
class ClosedLine : public Widget {
public:
    ClosedLine(Font* font, int open) : mFont(font), mOpen(open) {}
    void Draw(Graphics* g) override
    {
        g->SetColor(Color(4, 16, 30));
        g->FillRect(0, 0, mWidth, mHeight);
        const int baseline = mFont->GetAscent() + 6;
        const int middle = baseline - mFont->GetAscent() / 2;
        Graphics shut(*g);
        shut.ClipRect(0, middle - mOpen / 2, mWidth, mOpen);
        shut.SetFont(mFont);
        shut.SetColor(Color(255, 255, 255));
        shut.DrawString("Closing In", 10, baseline);
    }

private:
    Font* mFont;
    int mOpen;
};

// Every text the board fades (the points won, the wave's badge, the message line, the
// opening hint, the extra life's pulse) is judged in the frame it shows in, at any
// step of its fade and moving or not, by the rule still texts are: each reads at every
// step. A line faded past reading is found the first time it shows.
TEST(FrameCheckTour, EveryFadingTextReadsAtEveryStep)
{
    RunTour([](TestSupport::ScreenSession& session, Walk::WalkApp& app, TestSupport::FrameChecker& checker) {
        Tour tour(session, app, checker, "fading texts");
        Board* board = ShowSharkLevelInPlay(app);
        ASSERT_NE(board, nullptr);
        tour.Run(5);
        const auto clearField = [&] {
            for (Shark* shark : board->mSharks)
                delete shark;
            board->mSharks.clear();
            for (Piranha* piranha : board->mPiranhas)
                delete piranha;
            board->mPiranhas.clear();
            for (Piranha* piranha : board->mPiranhas)
                delete piranha;
            board->mPiranhas.clear();
            for (BonusText* text : board->mBonusTexts)
                delete text;
            board->mBonusTexts.clear();
            board->mAccuracyBadge->mActive = false;
            board->mMessageText.clear();
            board->mMessageAlpha = 0;
            board->mHintAlpha = 0;
            board->mPlayer->mExtraLifeEarned = false;
        };
        // Points won in the colours they turn through, at one step of their fade.
        const auto points = [&](int red, int green, int blue, int alpha) {
            return [=] {
                board->AddBonusText("+950 PTS", 300, 300, nullptr);
                BonusText* text = board->mBonusTexts.back();
                text->mRed = red, text->mGreen = green, text->mBlue = blue, text->mAlpha = alpha;
            };
        };
        const auto badge = [&](int alpha) {
            return [=, &app] {
                AccuracyBadge& b = *board->mAccuracyBadge;
                b.mActive = true;
                for (int i = 0; i < GameAssets::NUM_IMAGES; ++i)
                    if (std::string(GameAssets::IMAGE_NAMES[i]) == "medal_gold")
                        b.mImage = app.GetImage(i);
                b.mAccuracy = 98;
                b.mBonus = 120;
                b.mAlpha = alpha;
            };
        };
        // The message line and the extra life's pulse at one step of their fade.
        const auto message = [&](int alpha) {
            return [=] {
                board->mMessageText = "TYPO!";
                board->mMessageAlpha = alpha;
            };
        };
        const auto pulse = [&](int alpha) {
            return [=] {
                board->mPlayer->mExtraLifeEarned = true;
                board->mHeader->mAlpha = alpha;
            };
        };
        // A shark standing in the open sea, its word drawn faint or as it draws it.
        const auto shark = [&](Shark* s, bool faint) {
            s->SetWord("WINDOW");
            s->SetReleased(true);
            s->SetVelX(0.0);
            s->mX = 300;
            s->mY = 220;
            if (faint)
                s->mWordColor.alpha = 50;
            board->mSharks.push_back(s);
        };
        FadedLine* faded = nullptr;
        ClosedLine* closed = nullptr;
        struct Case {
            const char* what;
            std::function<void()> lay;
            const char* found; // the text a fault is told of, or null for none
        };
        const Case cases[] = {
            {"points won, orange as they come", points(255, 180, 60, 255), nullptr},
            {"points won, turned red", points(255, 100, 0, 255), nullptr},
            {"points won, red as their fade starts", points(255, 0, 0, 253), nullptr},
            {"points won, red halfway out", points(255, 0, 0, 128), nullptr},
            {"points won, nearly gone", points(255, 0, 0, 24), nullptr},
            {"the wave's badge as it comes", badge(255), nullptr},
            {"the wave's badge halfway out", badge(128), nullptr},
            {"the wave's badge nearly gone", badge(30), nullptr},
            {"the message line halfway out", message(128), nullptr},
            {"the message line nearly gone", message(30), nullptr},
            {"the opening hint halfway out", [&] { board->mHintAlpha = 120; }, nullptr},
            {"the extra life's pulse, dim", pulse(60), nullptr},
            {"the extra life's pulse at its darkest", pulse(0), nullptr},
            {"a stealth shark's word while it hides", [&] { shark(new StealthShark(&app), false); }, nullptr},
            {"a shark's word drawn faint, not hiding", [&] { shark(new Shark(&app), true); }, "WINDOW"},
            {"points won, at their last steps", points(255, 0, 0, 6), nullptr},
            {"the wave's badge at its last steps", badge(8), nullptr},
            {"the message line at its last steps", message(10), nullptr},
            {"the opening hint at its last steps", [&] { board->mHintAlpha = 12; }, nullptr},
            {"a line closed to a strip by its own clip",
             [&] {
                 closed = new ClosedLine(app.mFontMyriad14Bold, 5);
                 closed->Resize(200, 380, 200, 30);
                 app.mWidgetManager->AddWidget(closed);
             },
             "Closing In"},
            {"a line faded to 3:1",
             [&] {
                 faded = new FadedLine(app.mFontMyriad14Bold, 96);
                 faded->Resize(200, 380, 200, 30);
                 app.mWidgetManager->AddWidget(faded);
             },
             "Faded Away"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            clearField();
            c.lay();
            board->MarkDirty();
            checker.DrawDirty();
            std::string told;
            for (const std::string& fault : checker.Check())
                if (fault.find("text \"") == 0)
                    told += fault + "\n";
            if (c.found == nullptr)
                EXPECT_EQ(told, "");
            else
                EXPECT_EQ(told.find(std::string("text \"") + c.found + "\""), 0u) << told;
            if (faded != nullptr) {
                app.mWidgetManager->RemoveWidget(faded);
                delete faded;
                faded = nullptr;
            }
            if (closed != nullptr) {
                app.mWidgetManager->RemoveWidget(closed);
                delete closed;
                closed = nullptr;
            }
        }
        clearField();
    });
}
