// What the board writes on its frame: the header, the pause overlay, the message
// line and the level-complete panel, read through a font that records its texts.
#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>

#include "framework/graphics/FontHost.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/PixelBlend.h"
#include "framework/widgets/HyperlinkWidget.h"

#include "game/creatures/BossShot.h"
#include "game/creatures/Clam.h"
#include "game/creatures/ProjectileBoss.h"
#include "game/creatures/Piranha.h"
#include "game/creatures/Shark.h"
#include "game/common/BTTimer.h"
#include "game/common/Config.h"
#include "game/assets/GameAssets.h"
#include "game/play/BoardRecords.h"
#include "game/play/BonusText.h"
#include "game/play/Bubble.h"
#include "game/play/GlassPlate.h"
#include "game/play/Player.h"
#include "game/play/Shutter.h"
#include "tests/board/BoardFixture.h"
#include "tests/support/Contrast.h"
#include "tests/support/TestSupport.h"

using namespace Zant;
using namespace BoardTests;
using namespace LevelFiles;

namespace {

class BoardDraw : public BoardFixture {
protected:
    BoardDraw()
    {
        StartLevel(OneWaveLevel());
        // Every board font records what it draws.
        for (Font** font : {&app->mFontSwiss24, &app->mFontMyriad28Bold, &app->mFontUnsteady22})
            *font = new CreatureTests::RecordingFont(10, &draws);
        board->mFadeAlpha = 0;
        board->mIntroAlpha = 0;
    }

    // An abyss level under way at 400 feet, its ruler's labels drawn in the game's font
    // that records each draw; the font, or null when it cannot be read.
    Font* StartAbyssWithItsRulerMeasured();
    // The depth ruler's marks one draw of the board shows, drawn in `font`.
    std::vector<CreatureTests::DrawCall> RulerMarksDrawn(const Font* font)
    {
        draws.clear();
        board->Draw(&graphics);
        std::vector<CreatureTests::DrawCall> shown;
        for (const CreatureTests::DrawCall& call : draws)
            if (call.font == font && !call.text.empty() && call.text[0] == '-')
                shown.push_back(call);
        return shown;
    }

    // The wave's badge drawn in the game's message font, recording its draws, with its
    // medals coded images; false when the font cannot be read.
    bool MeasureTheBadge();

    // The points won drawn in their own font, recording their draws; false when the
    // font cannot be read.
    bool MeasureThePoints();

    // The sea as white as the surface's sky, the worst ground for light letters; false
    // when the level has no water picture.
    bool PaintTheSeaWhite()
    {
        Image* sea = app->GetImage(IMAGE_WATER1);
        if (sea == nullptr)
            return false;
        const std::vector<uint32_t> white(size_t(sea->GetWidth()) * size_t(sea->GetHeight()), 0xFFFFFFFFu);
        auto* whiteSea = new MemoryImage();
        whiteSea->SetBits(white.data(), sea->GetWidth(), sea->GetHeight());
        app->SetImage(IMAGE_WATER1, whiteSea);
        return true;
    }

    std::vector<std::string> Texts()
    {
        draws.clear();
        board->Draw(&graphics);
        std::vector<std::string> texts;
        for (const CreatureTests::DrawCall& call : draws)
            texts.push_back(call.text);
        return texts;
    }
    void Blank()
    {
        graphics.SetColor(Color(0, 0, 0));
        graphics.FillRect(0, 0, 640, 480);
    }
    // Pixels of the frame drawn from one image of the table.
    int PixelsOf(int index)
    {
        int count = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                count += CreatureTests::PixelImage(ScreenPixel(x, y)) == index;
        return count;
    }
    // The rows a font's letter c inks (past half strength), drawn white on black:
    // its x-height for 'x', its cap height for 'H'.
    int LetterHeight(Font* font, char c)
    {
        Blank();
        font->DrawString(&graphics, 100, 100, std::string(1, c), Color(255, 255, 255), Rect(0, 0, 640, 480));
        int rows = 0;
        for (int y = 50; y < 150; ++y) {
            bool inked = false;
            for (int x = 50; x < 150 && !inked; ++x)
                inked = (ScreenPixel(x, y) & 0xFFu) > 127;
            rows += inked;
        }
        return rows;
    }
    // The columns a font's text inks, from its pen: {first, last}; {0, -1} for none.
    std::pair<int, int> InkColumns(Font* font, const std::string& text)
    {
        Blank();
        font->DrawString(&graphics, 100, 100, text, Color(255, 255, 255), Rect(0, 0, 640, 480));
        int first = 640, last = -1;
        // Round the pen: a line's letters reach no further.
        for (int y = 50; y < 150; ++y)
            for (int x = 50; x < 640; ++x)
                if ((ScreenPixel(x, y) & 0xFFFFFFu) != 0) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return last < 0 ? std::make_pair(0, -1) : std::make_pair(first - 100, last - 100);
    }
    bool Shows(const std::string& text)
    {
        const std::vector<std::string> texts = Texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

// One of the game's own fonts, measuring as it does, that records what it is asked
// to draw instead of drawing it.
class MeasuringFont : public Font {
public:
    MeasuringFont(const std::string& file, std::vector<CreatureTests::DrawCall>* log)
        : mReal(std::make_shared<ImageFont>(&mHost, TestSupport::GameDir() + "/data/" + file)), mLog(log)
    {
        mAscent = mReal->GetAscent();
        mHeight = mReal->GetHeight();
    }
    bool IsLoaded() const { return mReal->IsLoaded(); }
    int StringWidth(const std::string& text) override { return mReal->StringWidth(text); }
    int CharWidth(char c) override { return mReal->CharWidth(c); }
    void DrawString(Graphics*, int x, int y, const std::string& text, const Color& color, const Rect& clip) override
    {
        mLog->push_back({text, x, y, color, this, clip});
    }
    Font* Duplicate() override { return new MeasuringFont(*this); }
    // The font that measures; it draws for real.
    Font* Real() { return mReal.get(); }

private:
    SoftwareFontHost mHost;
    std::shared_ptr<ImageFont> mReal;
    std::vector<CreatureTests::DrawCall>* mLog;
};

} // namespace

bool BoardDraw::MeasureTheBadge()
{
    auto* message = new MeasuringFont("MyriadCondensedWeb14Bold.txt", &draws);
    if (!message->IsLoaded()) {
        delete message;
        return false;
    }
    delete app->mFontMyriad14Bold;
    app->mFontMyriad14Bold = message;
    board->mHeader->mFont = message;
    for (int i = 0; i < GameAssets::NUM_IMAGES; ++i)
        for (const char* name : {"medal_gold", "medal_silver", "medal_bronze"})
            if (std::string(GameAssets::IMAGE_NAMES[i]) == name)
                app->SetImage(i, CreatureTests::MakeCodedImage(i));
    return true;
}

bool BoardDraw::MeasureThePoints()
{
    auto* points = new MeasuringFont("UnsteadyOversteer22.txt", &draws);
    if (!points->IsLoaded()) {
        delete points;
        return false;
    }
    delete app->mFontUnsteady22;
    app->mFontUnsteady22 = points;
    app->FreeOutlinedFonts();
    return true;
}

Font* BoardDraw::StartAbyssWithItsRulerMeasured()
{
    StartLevel(AbyssFile(Level(Sharks())), -1);
    auto* font = new MeasuringFont("MyriadCondensedWeb12Bold.txt", &draws);
    if (!font->IsLoaded()) {
        delete font;
        return nullptr;
    }
    delete app->mFontMyriad12Bold;
    app->mFontMyriad12Bold = font;
    board->SetAbyssDepth(400);
    DiverInPlace();
    board->mIntroDone = true;
    return font;
}

TEST_F(BoardDraw, HeaderShowsLivesOrGameOver)
{
    board->mPlayer->mLives = 3;
    EXPECT_TRUE(Shows("Lives left: 3"));
    board->mPlayer->mLives = -1;
    EXPECT_TRUE(Shows("Game Over!"));
}

TEST_F(BoardDraw, PauseOverlayTextUnlessGameOver)
{
    board->mPlayer->SetState(Player::PLAYING);
    board->Pause(true);
    EXPECT_TRUE(Shows("PAUSED"));
    EXPECT_TRUE(Shows("Click the pause button to continue"));
    board->mSpacePauses = true;
    EXPECT_TRUE(Shows("Press space or click the pause button to continue"));
    board->mPlayer->mState = Player::GAME_OVER;
    EXPECT_FALSE(Shows("PAUSED"));
}

TEST_F(BoardDraw, LevelCompletePanel)
{
    struct Case {
        int hits;
        int misses;
        int typingTime;
        int score;
        const char* wpm;
        const char* accuracy;
        const char* accuracyLine;
        const char* rankLine;
    };
    const Case cases[] = {
        {94, 6, 60000, 0, "12", "94%", "Get over 94% accuracy for bonus", "Next rank at 150000 points"},
        {95, 5, 60000, 10850000, "13", "95%", "Accuracy Bonus +", "Top rank achieved!!!"},
        {10, 90, 60000, 5000, "N/A", "10%", "Get over 94% accuracy for bonus", "Next rank at 150000 points"},
        // A level whose every letter was a piranha's (they are not measured) has no
        // figures: "0" and "0%" would tell a faultless typist he typed nothing right.
        {0, 0, 0, 0, "N/A", "N/A", "Get over 94% accuracy for bonus", "Next rank at 150000 points"},
    };
    for (const Case& c : cases) {
        board->mPlayer->mState = Player::LEVEL_COMPLETE;
        board->mAccuracyHits = c.hits;
        board->mAccuracyMisses = c.misses;
        board->mTypingTime = c.typingTime;
        board->mPlayer->mScore = c.score;
        board->mAccurateLevels = 1;
        const std::vector<std::string> texts = Texts();
        auto has = [&](const std::string& prefix) {
            return std::any_of(texts.begin(), texts.end(),
                               [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
        };
        EXPECT_TRUE(has("Level Complete!"));
        // The values follow their labels, in the order of the lines.
        const auto label = std::find(texts.begin(), texts.end(), "Adjusted WPM:");
        ASSERT_GE(texts.end() - label, 4) << c.hits;
        EXPECT_EQ(label[1], c.wpm) << c.hits;
        EXPECT_EQ(label[2], "Accuracy:") << c.hits;
        EXPECT_EQ(label[3], c.accuracy) << c.hits;
        EXPECT_TRUE(has(c.accuracyLine)) << c.hits;
        EXPECT_TRUE(has(c.rankLine)) << c.score;
        EXPECT_FALSE(has("95% or higher accuracy")); // a streak of one shows no count
    }
}

// The longest lines the level-complete panel writes, measured in the game's fonts,
// stand inside the sonar panel.
TEST_F(BoardDraw, LevelCompleteTextsFitThePanel)
{
    // The panel's sonar disc: radius 172 about (320, 205), the panel picture being
    // centred on the screen 23 pixels down.
    const int discX = 320, discY = 205, radius = 172;
    auto* panelFont = new MeasuringFont("MyriadCondensedWeb28Bold.txt", &draws);
    auto* bonusFont = new MeasuringFont("MyriadCondensedWeb12Bold.txt", &draws);
    ASSERT_TRUE(panelFont->IsLoaded());
    ASSERT_TRUE(bonusFont->IsLoaded());
    delete app->mFontMyriad28Bold;
    app->mFontMyriad28Bold = panelFont;
    delete app->mFontMyriad12Bold;
    app->mFontMyriad12Bold = bonusFont;
    auto* messageFont = new MeasuringFont("MyriadCondensedWeb14Bold.txt", &draws);
    ASSERT_TRUE(messageFont->IsLoaded());
    delete app->mFontMyriad14Bold;
    app->mFontMyriad14Bold = messageFont;
    board->mHeader->mFont = messageFont;
    app->FreeOutlinedFonts();
    struct Case {
        const char* what;
        int score;
        int hits;
        int accurateLevels;
    };
    const Case cases[] = {
        {"next rank eight digits", 10849999, 90, 1},
        {"next rank six digits", 5849999, 90, 1},
        {"longest rank title", 4950000, 95, 6},
        {"largest accuracy bonus and its streak", 0, 100, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        board->mPlayer->mState = Player::LEVEL_COMPLETE;
        board->mAccuracyHits = c.hits;
        board->mAccuracyMisses = 100 - c.hits;
        board->mTypingTime = 60000;
        board->mPlayer->mScore = c.score;
        board->mPlayer->mLevelIndex = 30;
        board->mAccurateLevels = c.accurateLevels;
        Texts();
        // The panel's lines: from its heading on, below it; the header is not the panel's.
        const auto heading = std::find_if(draws.begin(), draws.end(), [](const CreatureTests::DrawCall& call) {
            return call.text == "Level Complete!";
        });
        ASSERT_NE(heading, draws.end());
        EXPECT_GE(draws.end() - heading, 5);
        for (auto call = heading; call != draws.end(); ++call) {
            if (call->y < heading->y)
                continue;
            auto* font = const_cast<Font*>(call->font);
            const int width = font->StringWidth(call->text);
            // The disc's width halfway up the line's letters.
            const int reach = std::abs(call->y - font->GetAscent() / 2 - discY);
            ASSERT_LT(reach, radius) << call->text;
            const int half = static_cast<int>(std::sqrt(double(radius * radius - reach * reach)));
            EXPECT_GE(call->x, discX - half) << call->text;
            EXPECT_LE(call->x + width, discX + half) << call->text << " is " << width << " wide at " << call->y;
        }
    }
}

// The lines under a found treasure, measured in the game's panel font, stand a
// whole line apart: no line's letters reach into the next one's.
TEST_F(BoardDraw, TheTreasureLinesStandClearOfEachOther)
{
    auto* panelFont = new MeasuringFont("MyriadCondensedWeb28Bold.txt", &draws);
    ASSERT_TRUE(panelFont->IsLoaded());
    app->FreeOutlinedFonts();
    delete app->mFontMyriad28Bold;
    app->mFontMyriad28Bold = panelFont;
    struct Case {
        const char* what;
        int phase;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"after the treasure words", Player::TALLY, {"You found", "+", "Bonus words: 12", "Bonus points: 8400"}},
        {"after a boss", Player::BOSS_TALLY, {"You found", "+", "Bonus points: "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        board->mPlayer->mState = c.phase;
        board->mTallyCountdown = 255;
        board->mTreasureWordsDone = 12;
        board->mTreasurePoints = 8400;
        Texts();
        std::vector<CreatureTests::DrawCall> rows;
        for (const CreatureTests::DrawCall& call : draws)
            if (call.font != nullptr && call.y > Board::HEADER_HEIGHT + 10)
                rows.push_back(call);
        std::sort(rows.begin(), rows.end(), [](const auto& l, const auto& r) { return l.y < r.y; });
        for (const std::string& line : c.lines) {
            const auto starts = [&](const CreatureTests::DrawCall& r) { return r.text.rfind(line, 0) == 0; };
            EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), starts)) << line;
        }
        ASSERT_GE(rows.size(), c.lines.size() + 1) << "the treasure's name among them";
        for (size_t i = 1; i < rows.size(); ++i) {
            auto* above = const_cast<Font*>(rows[i - 1].font);
            auto* below = const_cast<Font*>(rows[i].font);
            EXPECT_GE(rows[i].y - below->GetAscent(), rows[i - 1].y + above->GetDescent())
                << "\"" << rows[i].text << "\" into \"" << rows[i - 1].text << "\"";
        }
    }
}

// The continue link of a finished level stands under the sonar panel, not across
// its lower edge, and above the status bar.
TEST_F(BoardDraw, TheContinueLinkStandsUnderTheLevelCompletePanel)
{
    for (int index = 0; index < GameAssets::NUM_IMAGES; ++index)
        if (std::string(GameAssets::IMAGE_NAMES[index]) == "sonar_bg")
            app->SetImage(index, CreatureTests::MakeCodedImage(index));
    board->mPlayer->SetState(Player::PLAYING);
    board->ShowLevelComplete();
    ASSERT_NE(board->mLevelDonePanel, nullptr);
    const Widget& link = *board->mLevelDonePanel;
    ASSERT_TRUE(link.mVisible);
    const int panelBottom = Board::LEVEL_DONE_PANEL_Y + CreatureTests::ManifestSize("sonar_bg").height;
    EXPECT_GE(link.mY, panelBottom);
    EXPECT_LE(link.mY + link.mHeight, board->mPlayAreaBottom);
}

// The sweep's bright beam turns under the level-complete panel's lines: each of
// them, big or small, stands in a dark outline that keeps its letters off it.
TEST_F(BoardDraw, TheLevelCompleteLinesAreOutlinedAgainstTheSweep)
{
    for (const int hits : {90, 98}) {
        SCOPED_TRACE(hits);
        board->mPlayer->mState = Player::LEVEL_COMPLETE;
        board->mAccuracyHits = hits;
        board->mAccuracyMisses = 100 - hits;
        board->mAccurateLevels = 3;
        Texts();
        const auto heading = std::find_if(draws.begin(), draws.end(), [](const CreatureTests::DrawCall& call) {
            return call.text == "Level Complete!";
        });
        ASSERT_NE(heading, draws.end());
        const Font* outlined[] = {app->OutlinedFont(app->mFontMyriad28Bold), app->OutlinedFont(app->mFontMyriad14Bold)};
        for (auto call = heading; call != draws.end(); ++call) {
            if (call->y > Board::HEADER_HEIGHT) {
                EXPECT_TRUE(call->font == outlined[0] || call->font == outlined[1]) << call->text;
            }
        }
    }
}

TEST_F(BoardDraw, MessageLineFadesWithItsAlpha)
{
    board->ShowMessage("Not enough power to use dozav odaziz");
    EXPECT_TRUE(Shows("Not enough power to use dozav odaziz"));
    board->mMessageAlpha = 0;
    EXPECT_FALSE(Shows("Not enough power to use dozav odaziz"));
}

// The treasure word and its value stand still from their first frame: the
// dark-rimmed word font is measured once its layers, the rim among them, are ready.
TEST_F(BoardDraw, TheTreasureWordStandsStillFromItsFirstFrame)
{
    static SoftwareFontHost host;
    auto* typed = new ImageFont(&host, TestSupport::GameDir() + "/data/MyriadCondensedWeb15.txt");
    ASSERT_TRUE(typed->IsLoaded());
    typed->AddTag("DarkRim"); // as the application rims it after loading
    delete app->mFontMyriad15b;
    app->mFontMyriad15b = typed;
    board->mPlayer->mState = Player::TREASURE_WORD;
    board->mTreasureWord = "PEARL";
    board->mTreasureTyped = 2;
    const auto frame = [&] {
        Blank();
        board->Draw(&graphics);
        return std::vector<uint32_t>(screen.GetBits(), screen.GetBits() + 640 * 480);
    };
    const std::vector<uint32_t> first = frame();
    EXPECT_TRUE(first == frame());
}

// A recording font with a real font's ascent, so that a line's extent is known.
class AscendingFont : public CreatureTests::RecordingFont {
public:
    AscendingFont(std::vector<CreatureTests::DrawCall>* log) : RecordingFont(8, log) { mAscent = 15; }
};

// On a clam level the air tank and its bar stand clear of every clam, while the tank
// fills and while the clams are played; the tank's "FILLING UP AIR TANK!" line stands
// below the tank with room to spare, and above the clams.
TEST_F(BoardDraw, TheAirTankStandsClearOfTheClams)
{
    const int tankIndex = 30; // airgauge
    app->SetImage(tankIndex, CreatureTests::MakeCodedImage(tankIndex));
    delete app->mFontMyriad14Bold;
    app->mFontMyriad14Bold = new AscendingFont(&draws);
    StartLevel(File(Level(Value("BonusLevel", "1"))));
    board->mFadeAlpha = 0;
    board->mIntroAlpha = 0;
    for (int i = 0; i < 20000 && board->mPlayer->mState != Player::FLOOR_REACHED; ++i)
        Run(1);
    ASSERT_EQ(board->mPlayer->mState, Player::FLOOR_REACHED);
    ASSERT_EQ(board->mClams.size(), 22u);
    for (int phase : {Player::FLOOR_REACHED, Player::TREASURE_WORD}) {
        SCOPED_TRACE(phase);
        board->mPlayer->mState = phase;
        board->mEndTimer = 120.0;
        board->mAccuracyBadge->mActive = false;
        Blank();
        draws.clear();
        board->Draw(&graphics);
        EXPECT_GT(PixelsOf(tankIndex), 0) << "the tank is drawn";
        int tankBottom = -1;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (CreatureTests::PixelImage(ScreenPixel(x, y)) == tankIndex)
                    tankBottom = y;
        int clamTop = 480;
        for (const Clam* clam : board->mClams)
            clamTop = std::min(clamTop, int(clam->mY));
        for (const CreatureTests::DrawCall& call : draws) {
            if (call.text != "FILLING UP AIR TANK!")
                continue;
            EXPECT_EQ(phase, Player::FLOOR_REACHED);
            Font* font = app->mFontMyriad14Bold;
            EXPECT_GE(call.y - font->GetAscent(), tankBottom + 3) << "the line touches the tank";
            EXPECT_LE(call.y + font->GetDescent(), clamTop) << "the line runs into the clams";
        }
        for (const Clam* clam : board->mClams) {
            const int x0 = int(clam->mX), y0 = int(clam->mY);
            int covered = 0;
            for (int y = std::max(0, y0); y < std::min(480, y0 + clam->mHeight); ++y)
                for (int x = std::max(0, x0); x < std::min(640, x0 + clam->mWidth); ++x)
                    covered += CreatureTests::PixelImage(ScreenPixel(x, y)) == tankIndex;
            EXPECT_EQ(covered, 0) << "clam at " << x0 << "," << y0;
        }
    }
}

// The sea is drawn while the far rock layer is above the line where the scenery hides
// it, and always on a clam level.
TEST_F(BoardDraw, TheSeaIsDrawnOnlyWhileTheSceneryLeavesItInView)
{
    const int water = 31; // water1
    const struct {
        bool special;
        double farLayer;
        bool sea;
    } cases[] = {{false, 200.0, true}, {false, -60.0, true}, {false, -70.0, false}, {false, -80.0, false},
                 {true, -80.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.special) + " " + std::to_string(c.farLayer));
        StartLevel(c.special ? File(Level(Value("BonusLevel", "1"))) : OneWaveLevel());
        board->mFadeAlpha = 0;
        board->mIntroAlpha = 0;
        board->mLayerY[2] = c.farLayer;
        Blank();
        board->Draw(&graphics);
        EXPECT_EQ(PixelsOf(water) > 0, c.sea);
    }
}

// The treasure found is drawn plain, and colourised at the screen's alpha while it glows.
TEST_F(BoardDraw, TheTreasureIsColourisedOnlyWhileItGlows)
{
    const int gem = 10; // gem_green
    const int alpha = 100;
    // The sparkles over the treasure would mix with it: this frame shows the treasure alone.
    for (int index = 0; index < GameAssets::NUM_IMAGES; ++index)
        if (std::string(GameAssets::IMAGE_NAMES[index]) == "sparkle_large")
            app->SetImage(index, nullptr);
    app->mTreasureImage = gem;
    board->mPlayer->mState = Player::TALLY;
    board->mTallyCountdown = alpha;
    // What lies beneath is drawn with a clear treasure of the same size: the lines
    // under the treasure, and the glass they stand on, keep their places.
    const CreatureTests::ManifestEntry gemSize = CreatureTests::ManifestSize("gem_green");
    const std::vector<uint32_t> clear(size_t(gemSize.width) * size_t(gemSize.height), 0);
    auto frame = [&](bool glow, bool withTreasure) {
        MemoryImage* image = CreatureTests::MakeCodedImage(gem);
        if (!withTreasure)
            image->SetBits(clear.data(), gemSize.width, gemSize.height);
        app->SetImage(gem, image);
        board->mTreasureGlow = glow;
        Blank();
        board->Draw(&graphics);
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                pixels.push_back(ScreenPixel(x, y));
        return pixels;
    };
    const std::vector<uint32_t> plain = frame(false, true);
    const std::vector<uint32_t> under = frame(true, false);
    const std::vector<uint32_t> glowing = frame(true, true);

    // Plain: the treasure's own pixels. Glowing: each of them at the screen's alpha
    // over what lies beneath, so none of them plain.
    const PixelBlend::Tint tint = PixelBlend::MakeBlendTint(Color(255, 255, 255, alpha));
    int treasurePixels = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        if (CreatureTests::PixelImage(plain[i]) != gem)
            continue;
        ++treasurePixels;
        ASSERT_EQ(glowing[i], PixelBlend::BlendTintedOpaqueDest(under[i], plain[i], tint)) << "pixel " << i;
        ASSERT_NE(glowing[i], plain[i]) << "pixel " << i;
    }
    EXPECT_GT(treasurePixels, 0) << "drawn as it is";
    const CreatureTests::ManifestEntry size = CreatureTests::ManifestSize("gem_green");
    EXPECT_EQ(treasurePixels, size.width * size.height);
}

// A pause freezes every fade: a text of the field caught half faded would stay
// under the pause's veil, unreadable, for as long as the pause lasts, and the
// pause's own box would stand over it. It is left out while paused, as the words
// on the creatures are, and back with play.
TEST_F(BoardDraw, TextsCaughtInTheirFadeAreLeftOutWhilePaused)
{
    struct Case {
        const char* name;
        std::function<void(Board&)> show;
        const char* text;
    };
    const Case cases[] = {
        {"the level's opening hint",
         [](Board& b) {
             b.mPlayer->SetState(Player::PLAYING);
             b.mHintAlpha = 120;
         },
         "Type the words on the sharks before they eat you!"},
        {"a typo's message",
         [](Board& b) {
             b.ShowMessage("TYPO! \"Q\" doesn't match!");
             b.mMessageAlpha = 120;
         },
         "TYPO! \"Q\" doesn't match!"},
        {"the wave's accuracy badge",
         [this](Board& b) {
             ShowAccuracyBadge();
             b.mAccuracyBadge->mAlpha = 120;
         },
         "Accuracy: 98%"},
        {"a score pop-up", [this](Board& b) { b.AddBonusText("+75 PTS", 420, 300, app->mFontMyriad14Bold); },
         "+75 PTS"},
        {"the treasure found",
         [](Board& b) {
             b.mPlayer->mState = Player::TALLY;
             b.mTallyCountdown = 200;
             b.mTreasureWordsDone = 12;
         },
         "Bonus words: 12"},
        {"the header's extra life, mid pulse",
         [](Board& b) {
             b.mPlayer->mExtraLifeEarned = true;
             b.mHeader->mAlpha = 43;
         },
         "EXTRA LIFE!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartLevel(OneWaveLevel());
        board->mFadeAlpha = 0;
        board->mIntroAlpha = 0;
        c.show(*board);
        EXPECT_TRUE(Shows(c.text)) << "in play";
        board->Pause(true);
        EXPECT_FALSE(Shows(c.text)) << "paused half faded";
        board->Pause(false);
        EXPECT_TRUE(Shows(c.text)) << "in play again";
    }
}

// The medal hangs under the whole "Accuracy: N%" line: its ribbon does not take the
// line's descent (the tail of its "y").
TEST_F(BoardDraw, TheBadgeLineStandsClearOfTheMedal)
{
    ASSERT_TRUE(MeasureTheBadge());
    Font* message = app->mFontMyriad14Bold;
    ShowAccuracyBadge();
    ASSERT_NE(board->mAccuracyBadge->mImage, nullptr);
    board->mAccuracyBadge->mAlpha = 255;
    Blank();
    Texts();
    const auto line = std::find_if(draws.begin(), draws.end(),
                                   [](const CreatureTests::DrawCall& call) { return call.text == "Accuracy: 98%"; });
    ASSERT_NE(line, draws.end());
    const auto bonus = std::find_if(draws.begin(), draws.end(), [](const CreatureTests::DrawCall& call) {
        return call.text.rfind("Accuracy Bonus: ", 0) == 0;
    });
    ASSERT_NE(bonus, draws.end());
    int medal = -1;
    for (int index = 0; index < GameAssets::NUM_IMAGES; ++index)
        if (app->GetImage(index) == board->mAccuracyBadge->mImage)
            medal = index;
    ASSERT_GE(medal, 0);
    int medalTop = -1, medalBottom = -1;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (ScreenPixel(x, y) != CreatureTests::BACKGROUND && CreatureTests::PixelImage(ScreenPixel(x, y)) == medal) {
                medalTop = medalTop < 0 ? y : medalTop;
                medalBottom = y;
            }
    ASSERT_GE(medalTop, 0) << "no medal drawn";
    EXPECT_LE(line->y + message->GetDescent(), medalTop) << "the line's descent reaches the medal";
    EXPECT_GT(bonus->y, medalBottom) << "the bonus line stands under the medal";
}

// The header is one band across the field, the same whatever it carries (no plate
// that grows and shrinks with the score), and every text of it reads at 9:1 or more
// on it, over the white sky at the surface as over the dark sea.
TEST_F(BoardDraw, TheHeaderIsOneBandWhateverItCarries)
{
    auto* font = new MeasuringFont("MyriadCondensedWeb14Bold.txt", &draws);
    ASSERT_TRUE(font->IsLoaded());
    delete app->mFontMyriad14Bold;
    app->mFontMyriad14Bold = font;
    board->mHeader->mFont = font;
    struct Case {
        const char* what;
        int lives;
        int score;
    };
    const Case cases[] = {{"three lives, no points", 3, 0}, {"a long score", 2, 123456789}, {"game over", -1, 5000}};
    for (const uint32_t sky : {0xFFFFFFFFu, 0xFF000000u}) {
        std::vector<uint32_t> firstBand;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (sky == 0xFFFFFFFFu ? " over white" : " over black"));
            std::fill_n(screen.GetBits(), 640 * 480, sky);
            screen.BitsChanged();
            board->mPlayer->mLives = c.lives;
            board->mPlayer->mScore = c.score;
            draws.clear();
            board->mHeader->Draw(&graphics);
            std::vector<uint32_t> band;
            for (int y = 0; y < Board::HEADER_HEIGHT; ++y)
                for (int x = 0; x < 640; ++x)
                    band.push_back(ScreenPixel(x, y));
            if (firstBand.empty())
                firstBand = band;
            EXPECT_TRUE(band == firstBand) << "the band changes with what it carries";
            ASSERT_FALSE(draws.empty());
            // The level's line and the lives stand as far in from either edge.
            int left = 640, right = 0;
            for (const CreatureTests::DrawCall& call : draws) {
                if (call.color.alpha != 255 || call.text.empty())
                    continue;
                left = std::min(left, call.x);
                right = std::max(right, call.x + font->StringWidth(call.text));
            }
            EXPECT_EQ(left, 640 - right) << "one margin at both ends";
            for (const CreatureTests::DrawCall& call : draws) {
                if (call.color.alpha != 255 || call.text.empty())
                    continue;
                const int width = font->StringWidth(call.text);
                const int top = call.y - font->GetAscent();
                const int bottom = call.y + font->GetDescent();
                EXPECT_GE(top, 0) << call.text;
                EXPECT_LE(bottom, Board::HEADER_HEIGHT) << call.text;
                double worst = 100.0;
                const uint32_t ink = 0xFF000000u | uint32_t(call.color.red) << 16 | uint32_t(call.color.green) << 8 |
                                     uint32_t(call.color.blue);
                for (int y = std::max(0, top); y < std::min(bottom, Board::HEADER_HEIGHT); ++y)
                    for (int x = std::max(0, call.x); x < std::min(640, call.x + width); ++x)
                        worst = std::min(worst, TestSupport::ContrastRatio(ink, ScreenPixel(x, y)));
                EXPECT_GE(worst, 9.0) << "\"" << call.text << "\" on the band";
            }
        }
    }
}

// An update that leaves the board clean leaves its picture as it was: the screen is
// not drawn again, so a full draw must still give the frame the player sees. Over
// the frozen field of a level's end the sea keeps its wave.
TEST_F(BoardDraw, AnUpdateThatLeavesTheBoardCleanLeavesItsPictureAsItWas)
{
    struct Case {
        const char* what;
        std::function<void(Board&)> show;
    };
    const Case cases[] = {
        {"the level's end", [](Board& b) { b.ShowLevelComplete(); }},
        {"the level's end with the sweep done",
         [](Board& b) {
             b.ShowLevelComplete();
             b.mDoneStep = 17;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartLevel(OneWaveLevel());
        board->mFadeAlpha = 0;
        board->mIntroAlpha = 0;
        board->SetWaterEffect(true);
        c.show(*board);
        const auto frame = [&] {
            Blank();
            board->Draw(&graphics);
            return std::vector<uint32_t>(screen.GetBits(), screen.GetBits() + 640 * 480);
        };
        std::vector<uint32_t> shown = frame();
        board->mDirty = false;
        int stale = 0;
        for (int i = 0; i < 40; ++i) {
            Run(1);
            if (board->mDirty) {
                shown = frame();
                board->mDirty = false;
            } else {
                stale += frame() != shown;
            }
        }
        EXPECT_EQ(stale, 0) << "updates after which the board drew otherwise without being marked dirty";
    }
}

// The level's end freezes the field under its panel: the points still rising and
// the wave's accuracy badge go with it, rather than stand on under the panel.
TEST_F(BoardDraw, NothingStandsOnUnderTheLevelEndPanel)
{
    board->mPlayer->SetState(Player::PLAYING);
    ShowAccuracyBadge();
    board->AddBonusText("+75 PTS", 420, 60, app->mFontMyriad14Bold);
    ASSERT_TRUE(Shows("+75 PTS"));
    ASSERT_TRUE(Shows("Accuracy: 98%"));
    board->ShowLevelComplete();
    Run(30);
    const std::vector<std::string> texts = Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Level Complete!"), texts.end());
    for (const char* gone : {"+75 PTS", "Accuracy: 98%"})
        EXPECT_EQ(std::find(texts.begin(), texts.end(), gone), texts.end()) << gone;
}

namespace {

// A recording font that also paints each text's box in one colour, so that whatever
// the board draws over a text afterwards shows on the frame.
class PaintingFont : public CreatureTests::RecordingFont {
public:
    static constexpr uint32_t PAINT = 0xFFFF00FFu;
    explicit PaintingFont(std::vector<CreatureTests::DrawCall>* log) : RecordingFont(8, log) { mAscent = 15; }
    void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip) override
    {
        RecordingFont::DrawString(g, x, y, text, color, clip);
        const Color was = g->GetColor();
        g->SetColor(Color(255, 0, 255));
        g->FillRect(x, y - mAscent, StringWidth(text), mHeight);
        g->SetColor(was);
    }
};

// The one text drawn by a painting font must still show whole in its paint: nothing
// drawn after it lies over any of its pixels.
void ExpectPaintedWhole(const std::string& text, PaintingFont& font,
                        const std::vector<CreatureTests::DrawCall>& draws,
                        const std::function<uint32_t(int, int)>& pixel)
{
    int words = 0;
    for (const CreatureTests::DrawCall& call : draws) {
        if (call.text != text)
            continue;
        ++words;
        int covered = 0;
        for (int y = call.y - font.GetAscent(); y < call.y - font.GetAscent() + font.GetHeight(); ++y)
            for (int x = call.x; x < call.x + font.StringWidth(call.text); ++x)
                covered += pixel(x, y) != PaintingFont::PAINT;
        EXPECT_EQ(covered, 0) << "the word \"" << text << "\" drawn over";
    }
    EXPECT_EQ(words, 1);
}

} // namespace

// The opening hint of a level reads whole over the surface scene, whose water below
// the surface line lies over the field as the level begins and while it scrolls away.
TEST_F(BoardDraw, TheOpeningHintStandsOverTheSurfaceScene)
{
    delete app->mFontMyriad14Bold;
    auto* font = new PaintingFont(&draws);
    app->mFontMyriad14Bold = font;
    board->mHeader->mFont = font;
    board->mIntroDone = true;
    board->mPlayer->SetState(Player::PLAYING);
    board->mHintAlpha = 255;
    for (double scroll : {0.0, 40.0, 120.0}) {
        SCOPED_TRACE("scrolled " + std::to_string(scroll));
        board->mScrollDistance = scroll;
        Blank();
        Texts();
        int hints = 0;
        for (const CreatureTests::DrawCall& call : draws) {
            if (call.text.rfind("Type the words", 0) != 0 && call.text.rfind("You have to finish", 0) != 0)
                continue;
            ++hints;
            int covered = 0;
            for (int y = call.y - 15; y < call.y + 5; ++y)
                for (int x = call.x; x < call.x + font->StringWidth(call.text); ++x)
                    covered += ScreenPixel(x, y) != PaintingFont::PAINT;
            EXPECT_EQ(covered, 0) << "\"" << call.text << "\" drawn over";
        }
        EXPECT_EQ(hints, 2);
    }
}

// As a level begins the surface scenery lies over the top of the field, and a
// creature fleeing the lost diver rises into it with its word still to be typed:
// the scenery veils its body only, and the word reads whole over it, however far
// the scenery has scrolled away.
TEST_F(BoardDraw, AWordRisingIntoTheSurfaceSceneryReadsOverIt)
{
    struct Case {
        const char* what;
        double scroll;
        int aboveSceneryBottom; // the word's top this far above the scenery's bottom edge
    };
    const Case cases[] = {
        {"as the level begins, deep in the scenery", 0.0, 120},
        {"as the level begins, at the scenery's bottom", 0.0, 12},
        {"while the scenery scrolls away", 60.0, 40},
    };
    const int sceneryHeight = CreatureTests::ManifestSize("topbackground").height;
    board->mPlayer->SetState(Player::PLAYING);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        board->mScrollDistance = c.scroll;
        auto* font = new PaintingFont(&draws);
        for (const bool shark : {false, true}) {
            SCOPED_TRACE(shark ? "a shark" : "a piranha");
            Zant::Enemy* creature = shark ? static_cast<Zant::Enemy*>(Add(board->mSharks, new Shark(app.get()), "J", 300, 200))
                                    : Add(board->mPiranhas, new Piranha(app.get(), board->mPlayer), "J", 300, 200);
            creature->SetVelX(0.0);
            creature->mWordFont = font;
            creature->mY += sceneryHeight - int(c.scroll) - c.aboveSceneryBottom - creature->WordBox().y;
            ASSERT_GT(creature->WordBox().y, Board::HEADER_HEIGHT);
            Blank();
            Texts();
            ASSERT_GT(PixelsOf(IMAGE_TOPBACKGROUND), 0) << "no scenery drawn";
            ExpectPaintedWhole("J", *font, draws, [this](int x, int y) { return ScreenPixel(x, y); });
            creature->mWordFont = nullptr;
            for (Shark* s : board->mSharks)
                delete s;
            board->mSharks.clear();
            for (Piranha* p : board->mPiranhas)
                delete p;
            board->mPiranhas.clear();
        }
        delete font;
    }
}

// The opening hint and the creatures' words share the field: a word swimming
// through the hint's band or bobbing on its edge is never drawn over by the hint,
// nor the hint by it; the hint waits while the words are there, does not blink on
// and off as one bobs, and comes back to be read once they have gone.
TEST_F(BoardDraw, TheOpeningHintAndTheCreaturesWordsNeverHideEachOther)
{
    struct Case {
        const char* what;
        int updates;
        // The top of the word at update t, by the rows the hint's lines take and
        // the word's height.
        std::function<int(int t, int linesTop, int linesBottom, int height)> wordTop;
    };
    // In and out of the hint's band, which reaches past its lines.
    constexpr int IN = 2, OUT = BAND_PAD_Y + 6;
    const Case cases[] = {
        {"a word swimming up through the band", 90,
         [](int t, int top, int bottom, int h) { return bottom + OUT - t * (bottom - top + 2 * OUT + h) / 90; }},
        {"a word bobbing on the band's bottom edge", 90,
         [](int t, int, int bottom, int) { return t % 2 == 0 ? bottom - IN : bottom + OUT; }},
        {"a word bobbing on the band's top edge", 90,
         [](int t, int top, int, int h) { return t % 3 == 0 ? top + IN - h : top - OUT - h; }},
    };
    delete app->mFontMyriad14Bold;
    auto* hintFont = new PaintingFont(&draws);
    app->mFontMyriad14Bold = hintFont;
    board->mHeader->mFont = hintFont;
    auto* wordFont = new PaintingFont(&draws);
    const auto isHint = [](const CreatureTests::DrawCall& call) {
        return call.text.rfind("Type the words", 0) == 0 || call.text.rfind("You have to finish", 0) == 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartLevel(OneWaveLevel());
        app->mFontMyriad14Bold = hintFont;
        board->mHeader->mFont = hintFont;
        board->mFadeAlpha = 0;
        board->mIntroAlpha = 0;
        board->mIntroDone = true;
        DiverInPlace();
        board->mWaveCleared = false;
        board->mScrollDistance = board->mLeadInHeight + 1;
        board->mHintAlpha = 255;
        board->mHintTimer->SetDisabled(false);
        board->mHintTimer->Reset();
        // Where the hint's lines stand with nothing near them.
        Blank();
        Texts();
        int bandTop = INT_MAX, bandBottom = INT_MIN;
        for (const CreatureTests::DrawCall& call : draws)
            if (isHint(call)) {
                bandTop = std::min(bandTop, call.y - hintFont->GetAscent());
                bandBottom = std::max(bandBottom, call.y - hintFont->GetAscent() + hintFont->GetHeight());
            }
        ASSERT_LT(bandTop, bandBottom) << "no hint shown";
        Piranha* piranha = Add(board->mPiranhas, new Piranha(app.get(), board->mPlayer), "J", 300, 200);
        piranha->mWordFont = wordFont;
        const auto place = [&](int top) {
            piranha->SetX(300);
            piranha->SetVelX(0.0);
            piranha->mY += top - piranha->WordBox().y;
        };
        std::vector<bool> shown;
        const int height = piranha->WordBox().height;
        for (int t = 0; t < c.updates + 150; ++t) {
            Run(1);
            place(t < c.updates ? c.wordTop(t, bandTop, bandBottom, height) : bandBottom + 80);
            Blank();
            Texts();
            bool hint = false;
            for (const CreatureTests::DrawCall& call : draws) {
                hint = hint || isHint(call);
                if (!isHint(call) && call.text != "J")
                    continue;
                int covered = 0;
                for (int y = call.y - hintFont->GetAscent(); y < call.y - hintFont->GetAscent() + hintFont->GetHeight(); ++y)
                    for (int x = call.x; x < call.x + hintFont->StringWidth(call.text); ++x)
                        covered += ScreenPixel(x, y) != PaintingFont::PAINT;
                EXPECT_EQ(covered, 0) << "\"" << call.text << "\" drawn over at update " << t;
            }
            shown.push_back(hint);
        }
        // Hidden while the word comes and goes, shown again once it has gone.
        int comebacks = 0;
        for (size_t t = 1; t < shown.size(); ++t)
            comebacks += shown[t] && !shown[t - 1];
        EXPECT_LE(comebacks, 1) << "the hint blinks on and off";
        EXPECT_TRUE(shown.back()) << "the hint never comes back";
        piranha->mWordFont = nullptr;
    }
    delete wordFont;
}

// A wave cleared while the level's banner still shows (the opening words typed
// fast): the banner gives way to the wave's badge, whose lines it would cross.
TEST_F(BoardDraw, TheLevelsBannerGivesWayToTheWavesBadge)
{
    delete app->mFontMyriad14Bold;
    auto* font = new PaintingFont(&draws);
    app->mFontMyriad14Bold = font;
    board->mHeader->mFont = font;
    for (int i = 0; i < GameAssets::NUM_IMAGES; ++i)
        for (const char* name : {"textovers", "medal_gold", "medal_silver", "medal_bronze"})
            if (std::string(GameAssets::IMAGE_NAMES[i]) == name)
                app->SetImage(i, CreatureTests::MakeCodedImage(i));
    board->mPlayer->SetState(Player::PLAYING);
    board->mIntroAlpha = 255;
    ShowAccuracyBadge();
    ASSERT_NE(board->mAccuracyBadge->mImage, nullptr);
    Blank();
    Texts();
    int lines = 0;
    for (const CreatureTests::DrawCall& call : draws) {
        if (call.text.rfind("Accuracy", 0) != 0)
            continue;
        ++lines;
        int covered = 0;
        for (int y = call.y - 15; y < call.y + 5; ++y)
            for (int x = call.x; x < call.x + font->StringWidth(call.text); ++x)
                covered += ScreenPixel(x, y) != PaintingFont::PAINT;
        EXPECT_EQ(covered, 0) << "\"" << call.text << "\" drawn over";
    }
    EXPECT_EQ(lines, 2);
}

// The depth ruler rolls up past the diver but never under the header band or the
// status bar, where its labels would be drawn over: a mark shows only whole in the
// field between them. It fades in as it comes up and out before the band, and one
// the stopped ruler leaves anywhere near either edge ends up shown fully or not at
// all, never standing half faded.
TEST_F(BoardDraw, TheDepthMarksShowOnlyWholeInTheField)
{
    Font* font = StartAbyssWithItsRulerMeasured();
    ASSERT_NE(font, nullptr);
    board->mWaveCleared = false;
    board->mFadeAlpha = 0;
    board->mIntroAlpha = 0;
    board->mHintAlpha = 0;
    const auto marks = [&] { return RulerMarksDrawn(font); };
    // Whole between the header and the status bar, and clear of the window's edges:
    // a mark whose soft first column lies on the edge reads as cut by it.
    std::map<std::string, std::pair<int, int>> inks;
    const auto inField = [&](const CreatureTests::DrawCall& mark) {
        auto ink = inks.find(mark.text);
        if (ink == inks.end())
            ink = inks.emplace(mark.text, InkColumns(static_cast<MeasuringFont*>(font)->Real(), mark.text)).first;
        return mark.y - font->GetAscent() >= Board::HEADER_HEIGHT &&
               mark.y + font->GetDescent() <= board->mPlayAreaBottom && mark.x + ink->second.first >= 2 &&
               mark.x + ink->second.second <= 640 - 3;
    };
    // Rolling at two paces, one of them faster than any level's.
    for (const double pace : {0.35, 1.0}) {
        SCOPED_TRACE("rolling at " + std::to_string(pace));
        board->mScrollSpeed = pace;
        int labelled = 0;
        for (int update = 0; update < 600; ++update) {
            Run(1);
            for (const CreatureTests::DrawCall& mark : marks()) {
                EXPECT_TRUE(inField(mark))
                    << "\"" << mark.text << "\" at " << mark.x << ", " << mark.y << " after " << update;
                labelled += mark.text.size() > 1 && mark.color.alpha == 255;
            }
        }
        EXPECT_GT(labelled, 600) << "the ruler hardly shows";
    }
    // Stopped with a mark at each row of the 40 between two: a while later every
    // mark shows fully or not at all.
    for (int row = 0; row < 40; ++row) {
        SCOPED_TRACE("stopped after " + std::to_string(row) + " more rows");
        board->mScrollSpeed = 1.0;
        Run(1);
        board->mScrollSpeed = 0.0;
        Run(12);
        for (const CreatureTests::DrawCall& mark : marks()) {
            EXPECT_TRUE(inField(mark)) << "\"" << mark.text << "\" at " << mark.x << ", " << mark.y;
            EXPECT_EQ(mark.color.alpha, 255) << "\"" << mark.text << "\" at " << mark.y << " stands half faded";
        }
    }
}

// The ruler lies behind the play at the field's left edge, where the diver sinks,
// the creatures reach him, his cloud boils when he is eaten, he rises again and
// the points won may show: whatever the board draws there after the ruler, a mark
// it comes over steps back rather than being drawn over. Each case puts one such
// thing over the ruler; every mark still drawn must show exactly as it does
// without that thing.
TEST_F(BoardDraw, NothingTheBoardDrawsLaterLiesOverAShownDepthMark)
{
    Font* font = StartAbyssWithItsRulerMeasured();
    ASSERT_NE(font, nullptr);
    board->mFadeAlpha = 0;
    board->mIntroAlpha = 0;
    board->mHintAlpha = 0;
    Player* diver = board->mPlayer;
    struct Case {
        const char* what;
        std::function<void()> put, clear;
    };
    Piranha* piranha = nullptr;
    const std::vector<Case> cases = {
        {"the diver eaten, in his cloud",
         [&] { diver->SetState(Player::EATEN); diver->mX = 0.0; diver->mY = 120.0; },
         [&] { diver->mActive = false; }},
        {"the diver rising",
         [&] { diver->SetState(Player::RISING); diver->mX = 0.0; diver->mY = 150.0; },
         [&] { diver->mActive = false; }},
        {"a piranha at the diver",
         [&] { piranha = Add(board->mPiranhas, new Piranha(app.get(), diver), "J", 0.0, 160.0); },
         [&] { board->mPiranhas.clear(); delete piranha; }},
        {"the points won at the edge",
         [&] {
             board->AddBonusText("+30 PTS", 0, 200, nullptr);
             BonusText* text = board->mBonusTexts.back();
             const Rect box = text->DrawnBox();
             text->SetX(text->mX - box.x);
             text->SetY(text->mY + 180 - box.y);
         },
         [&] {
             for (BonusText* text : board->mBonusTexts)
                 delete text;
             board->mBonusTexts.clear();
         }},
        {"the zapper's beam",
         [&] { diver->mZapperFiring = true; diver->mBeamX = 0.0; },
         [&] { diver->mZapperFiring = false; }},
    };
    const auto marks = [&] { return RulerMarksDrawn(font); };
    const auto box = [&](const CreatureTests::DrawCall& mark) {
        return Rect(mark.x, mark.y - font->GetAscent(), font->StringWidth(mark.text), font->GetHeight());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DiverInPlace();
        diver->mActive = true;
        c.put();
        Blank();
        const std::vector<CreatureTests::DrawCall> withIt = marks();
        std::vector<uint32_t> frameWithIt(640 * 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                frameWithIt[size_t(y) * 640 + size_t(x)] = ScreenPixel(x, y);
        c.clear();
        Blank();
        const std::vector<CreatureTests::DrawCall> without = marks();
        // Pixels of a mark's place that the thing changed.
        const auto changed = [&](const CreatureTests::DrawCall& mark) {
            const Rect r = box(mark);
            int n = 0;
            for (int y = std::max(0, r.y); y < std::min(480, r.y + r.height); ++y)
                for (int x = std::max(0, r.x); x < std::min(640, r.x + r.width); ++x)
                    n += frameWithIt[size_t(y) * 640 + size_t(x)] != ScreenPixel(x, y);
            return n;
        };
        EXPECT_TRUE(std::any_of(without.begin(), without.end(), [&](const auto& mark) { return changed(mark) > 0; }))
            << "nothing was put over the ruler";
        for (const CreatureTests::DrawCall& mark : withIt)
            EXPECT_EQ(changed(mark), 0) << "\"" << mark.text << "\" at " << mark.y << " drawn over";
    }
}

// The header band lies over the field's top edge. What swims or rises up there (a
// creature fleeing the eaten diver, its word, the points won) is cut at the band's
// edge, as a word swimming in is cut at the window's, rather than drawn on and then
// drawn over by the band and its texts.
TEST_F(BoardDraw, WhatRisesUnderTheHeaderBandIsCutAtItsEdge)
{
    StartLevel(AbyssFile(Level(Sharks())), -1);
    DiverInPlace();
    board->mIntroDone = true;
    board->mHintAlpha = 0;
    for (const double y : {-44.0, -40.0, -32.0, -25.0}) {
        SCOPED_TRACE("a shark at " + std::to_string(y));
        Shark* shark = Add(board->mSharks, new Shark(app.get()), "TWIG", 300.0, y);
        draws.clear();
        board->Draw(&graphics);
        int reaching = 0;
        for (const CreatureTests::DrawCall& call : draws) {
            Font* font = const_cast<Font*>(call.font);
            const bool headerLine = call.font == app->mFontMyriad14Bold && call.y < Board::HEADER_HEIGHT;
            if (headerLine || call.y - font->GetAscent() >= Board::HEADER_HEIGHT || call.y + font->GetDescent() <= 0)
                continue;
            ++reaching;
            EXPECT_GE(call.clip.y, Board::HEADER_HEIGHT) << "\"" << call.text << "\" at " << call.x << "," << call.y;
        }
        EXPECT_GT(reaching, 0) << "no word reaches under the band";
        board->mSharks.clear();
        delete shark;
    }
}

// A creature killed rises through the others as it dies: it passes under the words
// still to be typed, whichever kind carries them, and hides none of their letters.
TEST_F(BoardDraw, ADyingCreaturePassesUnderTheWordsStillToBeTyped)
{
    auto* font = new PaintingFont(&draws);
    board->mPlayer->SetState(Player::PLAYING);
    board->mScrollDistance = board->mLeadInHeight + 1;
    Piranha* piranha = Add(board->mPiranhas, new Piranha(app.get(), board->mPlayer), "J", 300, 200);
    piranha->SetVelX(0.0);
    piranha->mWordFont = font;
    Shark* shark = Add(board->mSharks, new Shark(app.get()), "DEAD", 280, 170);
    shark->SetState(Shark::DYING);
    Blank();
    Texts();
    ExpectPaintedWhole("J", *font, draws, [this](int x, int y) { return ScreenPixel(x, y); });
    delete piranha->mWordFont;
    piranha->mWordFont = nullptr;
}

// Creatures pass in front of one another (a group piles up at the right edge as it
// comes in, a fast one overtakes a slow one) and the diver's bubbles rise through
// them: whatever is drawn over a creature, its word is read whole.
TEST_F(BoardDraw, NothingSwimmingPastHidesAWord)
{
    struct Case {
        const char* what;
        std::function<void(double x, double y)> lay; // puts it over the spot given
    };
    const Case cases[] = {
        {"a piranha after it", [&](double x, double y) { Add(board->mPiranhas, new Piranha(app.get(), board->mPlayer), "K", x, y)->SetVelX(0.0); }},
        {"a shark", [&](double x, double y) { Add(board->mSharks, new Shark(app.get()), "SHARK", x - 40, y - 20); }},
        {"a bubble", [&](double x, double y) {
             auto* bubble = new Bubble(app.get());
             bubble->mX = x + 10;
             bubble->mY = y + 15;
             board->mBubbles.push_back(bubble);
         }},
    };
    board->mPlayer->SetState(Player::PLAYING);
    board->mScrollDistance = board->mLeadInHeight + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* font = new PaintingFont(&draws);
        Piranha* piranha = Add(board->mPiranhas, new Piranha(app.get(), board->mPlayer), "J", 300, 200);
        piranha->SetVelX(0.0);
        piranha->mWordFont = font;
        c.lay(300, 200);
        Blank();
        Texts();
        ExpectPaintedWhole("J", *font, draws, [this](int x, int y) { return ScreenPixel(x, y); });
        for (Piranha* p : board->mPiranhas)
            delete p;
        board->mPiranhas.clear();
        for (Shark* s : board->mSharks)
            delete s;
        board->mSharks.clear();
        for (Bubble* b : board->mBubbles)
            delete b;
        board->mBubbles.clear();
        delete font;
    }
}

// The message line is one of the header's texts: it stands in the header band's free
// middle, in its font, clear of the level's line, the "EXTRA LIFE!" pulse and the
// lives, whatever the mode, the numbers and the message. Nothing of it reaches the
// field, where a word the player must type may swim (here one low over the sand,
// where the line would stand on its own band).
TEST_F(BoardDraw, TheMessageLineStandsInTheHeaderBandClearOfItsTexts)
{
    struct Case {
        const char* what;
        bool abyss;
        bool extraLife;
        int lives;
        int score;
        int depth;
    };
    const Case cases[] = {
        {"a level's start", false, false, 3, 0, 0},
        {"a long score and the extra life's pulse", false, true, 12, 123456789, 0},
        {"game over", false, false, -1, 5000, 0},
        {"the abyss deep down with a long score", true, false, 0, 123456789, 12345},
    };
    const std::string messages[] = {"TYPO! \"@\" doesn't match any enemies",      "TYPO! \"W\" doesn't match!",
                                    "Not enough power to use dozav odaziz",         "Can't use dozav odaziz on a boss!",
                                    "Dozav odaziz used, no bonus points awarded",  "SIMULATOR AUTO-TRIGGERED EMP BLAST"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* font = new MeasuringFont("MyriadCondensedWeb14Bold.txt", &draws);
        ASSERT_TRUE(font->IsLoaded());
        delete app->mFontMyriad14Bold;
        app->mFontMyriad14Bold = font;
        if (c.abyss)
            StartLevel(AbyssFile(Level(Sharks())), -1);
        board->mHeader->mFont = font;
        board->mFadeAlpha = 0;
        board->mIntroAlpha = 0;
        board->mHintAlpha = 0;
        DiverInPlace();
        if (c.abyss)
            board->SetAbyssDepth(c.depth);
        board->mPlayer->mLives = c.lives;
        board->mPlayer->mScore = c.score;
        board->mPlayer->mExtraLifeEarned = c.extraLife;
        board->mHeader->mAlpha = 255;
        auto* wordFont = new PaintingFont(&draws);
        // Put up in the field first, where its word shows whole, then lowered.
        Piranha* piranha = Add(board->mPiranhas, new Piranha(app.get(), board->mPlayer), "J", 316,
                               board->mPlayAreaBottom - font->GetHeight() - 60);
        piranha->SetVelX(0.0);
        piranha->mWordFont = wordFont;
        board->mMessageText.clear();
        Blank();
        Texts();
        // Its word's baseline on the line's old one.
        const auto word = std::find_if(draws.begin(), draws.end(),
                                       [](const CreatureTests::DrawCall& call) { return call.text == "J"; });
        ASSERT_NE(word, draws.end());
        piranha->mY += board->mPlayAreaBottom - font->GetHeight() - word->y;
        Blank();
        Texts();
        const std::vector<uint32_t> without(screen.GetBits(), screen.GetBits() + 640 * 480);
        for (const std::string& message : messages) {
            SCOPED_TRACE(message);
            board->ShowMessage(message);
            Blank();
            Texts();
            ExpectPaintedWhole("J", *wordFont, draws, [this](int x, int y) { return ScreenPixel(x, y); });
            int below = 0;
            for (int y = Board::HEADER_HEIGHT; y < 480; ++y)
                for (int x = 0; x < 640; ++x)
                    below += screen.GetBits()[y * 640 + x] != without[size_t(y) * 640 + size_t(x)];
            EXPECT_EQ(below, 0) << "pixels of the field changed by the message";
            const auto line = std::find_if(draws.begin(), draws.end(),
                                           [&](const CreatureTests::DrawCall& call) { return call.text == message; });
            ASSERT_NE(line, draws.end());
            EXPECT_EQ(line->font, font);
            const Rect box(line->x, line->y - font->GetAscent(), font->StringWidth(message), font->GetHeight());
            // Its letters on the glass, above the band's brass rule.
            EXPECT_GE(box.x, 0);
            EXPECT_LE(box.x + box.width, 640);
            EXPECT_GE(box.y, 0);
            EXPECT_LE(box.y + box.height, Board::HEADER_HEIGHT - 3);
            for (const CreatureTests::DrawCall& other : draws) {
                if (other.font != font || other.text == message || other.text.empty() ||
                    other.y >= Board::HEADER_HEIGHT)
                    continue;
                const Rect theirs(other.x, other.y - font->GetAscent(), font->StringWidth(other.text),
                                  font->GetHeight());
                EXPECT_FALSE(box.Intersects(theirs)) << "over \"" << other.text << "\"";
            }
        }
        board->mPiranhas.clear();
        delete piranha;
        delete wordFont;
    }
}

// The wave's result stands over the open water and the creatures swimming in: its
// lines stand on a band of the field's design, which the medal hangs in, and read
// by themselves over the white of the surface as over anything.
TEST_F(BoardDraw, TheBadgeStandsOnABandOfTheField)
{
    ASSERT_TRUE(MeasureTheBadge());
    Font* message = app->mFontMyriad14Bold;
    ASSERT_TRUE(PaintTheSeaWhite());
    // The level's scenery scrolled away.
    board->mScrollDistance = board->mLeadInHeight + 1;
    ShowAccuracyBadge();
    ASSERT_NE(board->mAccuracyBadge->mImage, nullptr);
    board->mAccuracyBadge->mAlpha = 255;
    Texts();
    int lines = 0;
    for (const CreatureTests::DrawCall& call : draws) {
        if (call.font != message || call.y <= Board::HEADER_HEIGHT)
            continue;
        ++lines;
        double worst = 100.0;
        const int width = message->StringWidth(call.text);
        for (int y = call.y - message->GetAscent(); y < call.y + message->GetDescent(); ++y)
            for (int x = call.x; x < call.x + width; ++x)
                worst = std::min(worst, TestSupport::ContrastRatio(0xFFFFFFFFu, ScreenPixel(x, y)));
        EXPECT_GE(worst, 7.0) << "\"" << call.text << "\" on what lies under it";
    }
    EXPECT_EQ(lines, 2);
}

namespace {

// The parts of a band of the field as they show over white water.
bool IsBrass(uint32_t pixel)
{
    const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
    return r > 100 && r > g && g > b && r - b > 60;
}
bool IsDarkGlass(uint32_t pixel)
{
    return (pixel >> 16 & 0xFF) < 70 && (pixel >> 8 & 0xFF) < 70 && (pixel & 0xFF) < 70;
}

} // namespace

// The field's own texts over its art (the wave's badge, the air tank's line, the
// treasure word and its value, the opening hint, the pause, the treasure found) stand
// on its one band design, framed as heavily as the status bar's: walking out from
// each text, clear glass, then at least three pixels of brass, then the dark edge.
// A text with no band, a plain plate or a band whose frame crowds its letters fails.
TEST_F(BoardDraw, TheFieldsTextsStandOnItsFramedBands)
{
    std::vector<MeasuringFont*> fonts;
    for (const auto& [field, file] : std::vector<std::pair<Font**, const char*>>{
             {&app->mFontMyriad14Bold, "MyriadCondensedWeb14Bold.txt"},
             {&app->mFontMyriad28Bold, "MyriadCondensedWeb28Bold.txt"},
             {&app->mFontSwiss24, "SwissCheesed24.txt"},
             {&app->mFontMyriad15b, "MyriadCondensedWeb15.txt"}}) {
        auto* font = new MeasuringFont(file, &draws);
        ASSERT_TRUE(font->IsLoaded()) << file;
        delete *field;
        *field = font;
        fonts.push_back(font);
    }
    board->mHeader->mFont = app->mFontMyriad14Bold;
    app->FreeOutlinedFonts();
    // The pictures the bands stand by: the wreck's banner, the tank, the medals and
    // the treasure found.
    app->mTreasureImage = IMAGE_GEM_GREEN;
    for (int i = 0; i < GameAssets::NUM_IMAGES; ++i)
        for (const char* name : {"shipwreckbonus", "airgauge", "medal_gold", "medal_silver", "medal_bronze", "gem_green"})
            if (std::string(GameAssets::IMAGE_NAMES[i]) == name)
                app->SetImage(i, CreatureTests::MakeCodedImage(i));
    ASSERT_TRUE(PaintTheSeaWhite());
    board->mScrollDistance = board->mLeadInHeight + 1;
    board->mEffectsOn = false;

    const auto fillTheTank = [](Board& b) {
        b.mPlayer->mState = Player::FLOOR_REACHED;
        b.mEndTimer = 60.0;
    };
    struct Case {
        const char* what;
        std::function<void(Board&)> show;
        // The lines of one band by their starts, top to bottom.
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"the wave's badge", [this](Board& b) { ShowAccuracyBadge(); b.mAccuracyBadge->mAlpha = 255; },
         {"Accuracy: 98%", "Accuracy Bonus: "}},
        {"the air tank filling", fillTheTank, {"FILLING UP AIR TANK!"}},
        {"the wreck's line over the filling tank", fillTheTank, {"Type as many words"}},
        {"the treasure word",
         [](Board& b) {
             b.mPlayer->mState = Player::TREASURE_WORD;
             b.mTreasureWord = "BARNACLE";
             b.mTreasureTyped = 3;
         },
         {"Word value: ", "NACLE"}},
        {"the opening hint",
         [](Board& b) {
             b.mPlayer->SetState(Player::PLAYING);
             b.mHintAlpha = 255;
         },
         {"Type the words on the sharks", "You have to finish"}},
        {"the pause",
         [](Board& b) {
             b.mPlayer->SetState(Player::PLAYING);
             b.Pause(true);
         },
         {"PAUSED", "Click the pause button"}},
        {"the treasure found",
         [](Board& b) {
             b.mPlayer->mState = Player::TALLY;
             b.mTallyCountdown = 255;
             b.mTreasureWordsDone = 12;
             b.mTreasurePoints = 8400;
         },
         {"You found", "the ", "+", "Bonus words: ", "Bonus points: "}},
        {"a boss beaten",
         [](Board& b) {
             b.mPlayer->mState = Player::BOSS_TALLY;
             b.mTallyCountdown = 255;
         },
         {"You found", "the ", "+", "Bonus points: "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartLevel(OneWaveLevel());
        board->mHeader->mFont = app->mFontMyriad14Bold;
        board->mFadeAlpha = 0;
        board->mIntroAlpha = 0;
        board->mScrollDistance = board->mLeadInHeight + 1;
        board->mEffectsOn = false;
        c.show(*board);
        Blank();
        Texts();
        // Walks from a text's edge out, one step at a time, and says what is wrong
        // with what it crosses; empty when it crosses glass, the frame and the edge.
        const auto walk = [&](int x, int y, int dx, int dy) -> std::string {
            const auto inside = [&] { return x >= 0 && x < 640 && y >= 0 && y < 480; };
            int glass = 0, brass = 0;
            for (; inside() && IsDarkGlass(ScreenPixel(x, y)); x += dx, y += dy)
                ++glass;
            for (; inside() && IsBrass(ScreenPixel(x, y)); x += dx, y += dy)
                ++brass;
            if (glass < 2)
                return "no clear glass round the letters (" + std::to_string(glass) + " px)";
            if (brass < 3)
                return "a frame of " + std::to_string(brass) + " px of brass";
            if (!inside() || !IsDarkGlass(ScreenPixel(x, y)))
                return "no dark edge round the frame";
            return "";
        };
        std::vector<CreatureTests::DrawCall> shown;
        for (const std::string& start : c.lines) {
            const auto call = std::find_if(draws.begin(), draws.end(), [&](const CreatureTests::DrawCall& d) {
                return d.text.rfind(start, 0) == 0 && d.y > Board::HEADER_HEIGHT;
            });
            ASSERT_NE(call, draws.end()) << "\"" << start << "\" not drawn";
            shown.push_back(*call);
        }
        for (size_t i = 0; i < shown.size(); ++i) {
            const CreatureTests::DrawCall& line = shown[i];
            auto* font = const_cast<Font*>(line.font);
            const Rect box(line.x, line.y - font->GetAscent(), font->StringWidth(line.text), font->GetHeight());
            const int middleY = box.y + box.height / 2;
            const int middleX = box.x + box.width / 2;
            EXPECT_EQ(walk(box.x - 1, middleY, -1, 0), "") << "left of \"" << line.text << "\"";
            EXPECT_EQ(walk(int(box.Right()), middleY, 1, 0), "") << "right of \"" << line.text << "\"";
            if (i == 0) {
                EXPECT_EQ(walk(middleX, box.y - 1, 0, -1), "") << "above \"" << line.text << "\"";
            }
            if (i + 1 == shown.size()) {
                EXPECT_EQ(walk(middleX, int(box.Bottom()), 0, 1), "") << "below \"" << line.text << "\"";
            }
        }
    }
}

// Every line of the level's end reads at least at the size of the field's message
// lines: its small lines (the accuracy bonus, the streak, the advice) too, which in
// the ruler's face stood 6 pixels high to their x.
TEST_F(BoardDraw, TheLevelCompleteLinesAreNoSmallerThanTheMessageLines)
{
    for (const auto& [field, file] : std::vector<std::pair<Font**, const char*>>{
             {&app->mFontMyriad28Bold, "MyriadCondensedWeb28Bold.txt"},
             {&app->mFontMyriad14Bold, "MyriadCondensedWeb14Bold.txt"},
             {&app->mFontMyriad12Bold, "MyriadCondensedWeb12Bold.txt"}}) {
        auto* font = new MeasuringFont(file, &draws);
        ASSERT_TRUE(font->IsLoaded()) << file;
        delete *field;
        *field = font;
    }
    board->mHeader->mFont = app->mFontMyriad14Bold;
    app->FreeOutlinedFonts();
    Font* message = static_cast<MeasuringFont*>(app->mFontMyriad14Bold)->Real();
    const int xHeight = LetterHeight(message, 'x');
    const int capHeight = LetterHeight(message, 'H');
    ASSERT_GT(xHeight, 0);
    struct Case {
        const char* what;
        int hits;
        int accurateLevels;
    };
    const Case cases[] = {{"below 95 %", 90, 1}, {"a bonus and its streak", 98, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        board->mPlayer->mState = Player::LEVEL_COMPLETE;
        board->mAccuracyHits = c.hits;
        board->mAccuracyMisses = 100 - c.hits;
        board->mAccurateLevels = c.accurateLevels;
        Texts();
        const std::vector<CreatureTests::DrawCall> lines = draws;
        int panelLines = 0;
        for (const CreatureTests::DrawCall& line : lines) {
            if (line.y <= Board::HEADER_HEIGHT)
                continue;
            ++panelLines;
            auto* font = dynamic_cast<MeasuringFont*>(const_cast<Font*>(line.font));
            ASSERT_NE(font, nullptr) << line.text;
            EXPECT_GE(LetterHeight(font->Real(), 'x'), xHeight) << "\"" << line.text << "\"";
            EXPECT_GE(LetterHeight(font->Real(), 'H'), capHeight) << "\"" << line.text << "\"";
        }
        EXPECT_GE(panelLines, 6);
    }
}

// The opening hint comes back with a lost diver and the wave's badge shows as a wave
// is cleared, both over the middle of the field. Whatever their order and the time
// between them, as the game's own updates bring them, neither is drawn over the
// other, and the hint is still shown whole once the badge has gone.
TEST_F(BoardDraw, TheOpeningHintAndTheWavesBadgeNeverStandOverEachOther)
{
    ASSERT_TRUE(MeasureTheBadge());
    Font* message = app->mFontMyriad14Bold;
    struct Case {
        const char* what;
        int badgeAt; // updates from the start
        int diverLostAt;
    };
    const Case cases[] = {
        {"a diver lost as the badge shows", 0, 0},
        {"a diver lost while the badge stands", 0, 60},
        {"a diver lost as the badge fades", 0, 200},
        {"the badge as the lost diver comes back", 40, 0},
        {"the badge while the hint stands", 150, 0},
        {"the badge as the hint fades", 260, 0},
    };
    const auto lineBox = [&](const CreatureTests::DrawCall& call) {
        return Rect(call.x, call.y - message->GetAscent(), message->StringWidth(call.text), message->GetHeight());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartLevel(OneWaveLevel());
        ASSERT_TRUE(MeasureTheBadge());
        message = app->mFontMyriad14Bold;
        board->mFadeAlpha = 0;
        board->mIntroAlpha = 0;
        board->mHintAlpha = 0;
        DiverInPlace();
        board->mPlayer->mLives = 5;
        int hintAfterBadge = 0;
        for (int t = 0; t < 700; ++t) {
            if (t == c.badgeAt)
                ShowAccuracyBadge();
            if (t == c.diverLostAt) {
                board->HandlePlayerDeath();
                ASSERT_EQ(board->mHintAlpha, 255);
            }
            Run(1);
            Texts();
            std::vector<Rect> hint, badge;
            for (const CreatureTests::DrawCall& call : draws) {
                if (call.text.rfind("Type the words", 0) == 0 || call.text.rfind("You have to finish", 0) == 0)
                    hint.push_back(lineBox(call));
                if (call.text.rfind("Accuracy", 0) == 0 || call.text.rfind("Less than", 0) == 0)
                    badge.push_back(lineBox(call));
            }
            for (const Rect& h : hint)
                for (const Rect& b : badge)
                    EXPECT_FALSE(h.Intersects(b)) << "at update " << t;
            if (!board->mAccuracyBadge->mActive && t > c.badgeAt && hint.size() == 2)
                ++hintAfterBadge;
            if (::testing::Test::HasFailure())
                return;
        }
        EXPECT_GT(hintAfterBadge, 0) << "the hint never shown once the badge had gone";
    }
}

// A text of the field closes as it fades out: at every step of the fade each of its
// lines is drawn whole (its font's rows all inside what the drawing lets show) or
// not at all, never cut to a strip a player cannot read.
TEST_F(BoardDraw, AClosingTextShowsWholeOrNotAtAll)
{
    ASSERT_TRUE(MeasureTheBadge());
    ASSERT_TRUE(MeasureThePoints());
    DiverInPlace();
    struct Case {
        const char* what;
        std::function<void(int alpha)> lay;
        std::function<bool(const std::string&)> isLine;
    };
    const auto startsWith = [](const char* head) {
        return [head](const std::string& text) { return text.rfind(head, 0) == 0; };
    };
    const Case cases[] = {
        {"the points won",
         [&](int alpha) {
             if (board->mBonusTexts.empty())
                 board->AddBonusText("+150 PTS", 300, 300, nullptr);
             board->mBonusTexts.back()->mAlpha = alpha;
         },
         startsWith("+150")},
        {"the opening hint", [&](int alpha) { board->mHintAlpha = alpha; },
         [](const std::string& text) { return text.rfind("Type the", 0) == 0 || text.rfind("You have", 0) == 0; }},
        {"the wave's badge",
         [&](int alpha) {
             if (!board->mAccuracyBadge->mActive)
                 ShowAccuracyBadge();
             board->mAccuracyBadge->mAlpha = alpha;
         },
         [](const std::string& text) { return text.rfind("Accuracy", 0) == 0 || text.rfind("Less than", 0) == 0; }},
        {"the header's message line",
         [&](int alpha) {
             board->mMessageText = "TYPO! \"Q\" doesn't match any enemies";
             board->mMessageAlpha = alpha;
         },
         startsWith("TYPO!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        board->mHintAlpha = 0;
        board->mMessageText.clear();
        board->mAccuracyBadge->mActive = false;
        int drawn = 0;
        for (int alpha = 255; alpha > 0; --alpha) {
            c.lay(alpha);
            Texts();
            for (const CreatureTests::DrawCall& call : draws) {
                if (!c.isLine(call.text))
                    continue;
                auto* font = const_cast<Font*>(call.font);
                const Rect rows(call.x, call.y - font->GetAscent(), font->StringWidth(call.text), font->GetHeight());
                const Rect shown = call.clip.Intersection(rows);
                if (shown.width <= 0 || shown.height <= 0)
                    continue;
                EXPECT_TRUE(call.clip.y <= rows.y && rows.Bottom() <= call.clip.Bottom())
                    << "\"" << call.text << "\" at alpha " << alpha << ": rows " << rows.y << "-" << rows.Bottom()
                    << " cut to " << shown.y << "-" << shown.Bottom();
                ++drawn;
            }
            if (::testing::Test::HasFailure())
                return;
        }
        EXPECT_GE(drawn, 255 - SHUTTER_ALPHA) << "not shown while it stands";
    }
}

// A band that closes stays a band: at every step of its closing it is drawn whole in
// its frame (brass under its dark edge, top and bottom), never a bare strip of glass
// with the frame cut away. What it holds (its lines, the badge's medal) stands inside
// its frame, whole, while the band stands at its full height, and goes with the
// band's first step down, all of it at once: a line or a medal is never cut by the
// closing frame nor left behind by it. Over every step of each overlay that closes
// on a band of its own.
namespace {

// Whether a text drawn is a line of the treasure-found or boss-beaten panel.
bool IsTallyLine(const std::string& text)
{
    for (const char* head : {"You found", "the ", "+", "Bonus "})
        if (text.rfind(head, 0) == 0)
            return true;
    return false;
}

} // namespace

TEST_F(BoardDraw, AClosingBandKeepsItsFrameAtEveryStep)
{
    ASSERT_TRUE(MeasureTheBadge());
    ASSERT_TRUE(MeasureThePoints());
    ASSERT_TRUE(PaintTheSeaWhite());
    DiverInPlace();
    struct Case {
        const char* what;
        int frame;
        std::function<void(int alpha)> lay;
        std::function<bool(const std::string&)> isLine;
    };
    const auto tally = [&](int phase) {
        return [&, phase](int alpha) {
            board->mPlayer->mState = phase;
            board->mTallyCountdown = alpha;
            board->mTreasureWordsDone = 12;
            board->mTreasurePoints = 8400;
        };
    };
    const Case cases[] = {
        {"the points won", PLATE_FRAME,
         [&](int alpha) {
             if (board->mBonusTexts.empty())
                 board->AddBonusText("+150 PTS", 300, 300, nullptr);
             board->mBonusTexts.back()->mAlpha = alpha;
         },
         [](const std::string& text) { return text.rfind("+150", 0) == 0; }},
        {"the opening hint", BAND_FRAME, [&](int alpha) { board->mHintAlpha = alpha; },
         [](const std::string& text) { return text.rfind("Type the", 0) == 0 || text.rfind("You have", 0) == 0; }},
        {"the wave's badge", BAND_FRAME,
         [&](int alpha) {
             if (!board->mAccuracyBadge->mActive)
                 ShowAccuracyBadge();
             board->mAccuracyBadge->mAlpha = alpha;
         },
         [](const std::string& text) { return text.rfind("Accuracy", 0) == 0 || text.rfind("Less than", 0) == 0; }},
        {"the treasure found", BAND_FRAME, tally(Player::TALLY), IsTallyLine},
        {"a boss beaten", BAND_FRAME, tally(Player::BOSS_TALLY), IsTallyLine},
    };
    const auto brass = [](uint32_t p) {
        const int r = int(p >> 16 & 0xFF), b = int(p & 0xFF);
        return r >= 150 && r - b >= 80;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        board->mHintAlpha = 0;
        board->mMessageText.clear();
        board->mAccuracyBadge->mActive = false;
        board->mPlayer->SetState(Player::PLAYING);
        for (BonusText* text : board->mBonusTexts)
            delete text;
        board->mBonusTexts.clear();
        board->mRisingOrder.clear();
        // The frame at a step of the closing, all of it or one column.
        const auto frame = [&](int alpha, int column = -1) {
            c.lay(alpha);
            Blank();
            Texts();
            std::vector<uint32_t> pixels;
            for (int y = 0; y < 480; ++y)
                for (int x = column < 0 ? 0 : column; x < (column < 0 ? 640 : column + 1); ++x)
                    pixels.push_back(ScreenPixel(x, y));
            return pixels;
        };
        // The pixels of the badge's medal on the whole frame (or of nothing, for the
        // others): some band pixel may by chance read as a medal's.
        const auto medalPixels = [&] {
            int count = 0;
            const Image* medal = board->mAccuracyBadge->mActive ? board->mAccuracyBadge->mImage : nullptr;
            for (int i = 0; i < GameAssets::NUM_IMAGES && medal != nullptr; ++i)
                if (app->GetImage(i) == medal)
                    count = PixelsOf(i);
            return count;
        };
        const std::vector<uint32_t> gone = frame(0);
        const int noMedal = medalPixels();
        // The band's middle column, from the band fully shown.
        const std::vector<uint32_t> open = frame(255);
        const int wholeMedal = medalPixels();
        // The medal's rows and columns on the band fully shown.
        Rect medalBox;
        if (const Image* medal = board->mAccuracyBadge->mActive ? board->mAccuracyBadge->mImage : nullptr) {
            int index = -1;
            for (int i = 0; i < GameAssets::NUM_IMAGES; ++i)
                index = app->GetImage(i) == medal ? i : index;
            int x0 = 640, y0 = 480, x1 = -1, y1 = -1;
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x)
                    if (CreatureTests::PixelImage(open[size_t(y) * 640 + size_t(x)]) == index &&
                        CreatureTests::PixelImage(gone[size_t(y) * 640 + size_t(x)]) != index) {
                        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                    }
            ASSERT_GE(x1, x0) << "no medal drawn";
            medalBox = Rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
        }
        int left = 640, right = -1;
        for (size_t i = 0; i < open.size(); ++i)
            if (open[i] != gone[i])
                left = std::min(left, int(i % 640)), right = std::max(right, int(i % 640));
        ASSERT_GE(right, left) << "no band drawn";
        const int column = (left + right) / 2;
        std::vector<uint32_t> closed;
        for (int y = 0; y < 480; ++y)
            closed.push_back(gone[size_t(y) * 640 + size_t(column)]);
        // The rows each line takes, fully shown.
        std::map<std::string, std::pair<int, int>> lineRows;
        for (const CreatureTests::DrawCall& call : draws)
            if (c.isLine(call.text)) {
                auto* font = const_cast<Font*>(call.font);
                lineRows[call.text] = {call.y - font->GetAscent(), call.y - font->GetAscent() + font->GetHeight()};
            }
        ASSERT_FALSE(lineRows.empty()) << "no line drawn";
        // The rows of the band fully shown, on its middle column.
        int openTop = -1, openBottom = -1;
        for (int y = 0; y < 480; ++y)
            if (open[size_t(y) * 640 + size_t(column)] != closed[size_t(y)]) {
                openTop = openTop < 0 ? y : openTop;
                openBottom = y;
            }
        if (medalBox.width > 0) {
            EXPECT_TRUE(openTop + c.frame <= medalBox.y && medalBox.Bottom() <= openBottom + 1 - c.frame &&
                        left + c.frame <= medalBox.x && medalBox.Right() <= right + 1 - c.frame)
                << "the medal (" << medalBox.x << "," << medalBox.y << " " << medalBox.width << "x" << medalBox.height
                << ") stands outside its band's glass (rows " << openTop << "-" << openBottom << ", columns " << left
                << "-" << right << ")";
        }
        int framed = 0;
        for (int alpha = 255; alpha > 0; --alpha) {
            const std::vector<uint32_t> shown = frame(alpha, column);
            const std::vector<CreatureTests::DrawCall> calls = draws;
            const int medal = wholeMedal == noMedal ? noMedal : medalPixels();
            int top = -1, bottom = -1;
            for (int y = 0; y < 480; ++y)
                if (shown[size_t(y)] != closed[size_t(y)]) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
            std::set<std::string> drawnLines;
            for (const CreatureTests::DrawCall& call : calls)
                if (lineRows.count(call.text))
                    drawnLines.insert(call.text);
            bool fault = false;
            if (top < 0) {
                fault = !drawnLines.empty() || medal != noMedal;
                EXPECT_FALSE(fault) << "at alpha " << alpha << " a line or the medal stands without its band";
            } else {
                ++framed;
                const auto at = [&](int y) { return shown[size_t(y)]; };
                const bool framedBand = bottom - top >= 3 && !brass(at(top)) && brass(at(top + 1)) &&
                                        !brass(at(bottom)) && brass(at(bottom - 1));
                fault = !framedBand;
                EXPECT_TRUE(framedBand) << "at alpha " << alpha << " the band (rows " << top << "-" << bottom
                                        << ") has lost its frame";
                const bool full = top == openTop && bottom == openBottom;
                for (const auto& [text, rows] : lineRows) {
                    const bool fits = top + c.frame <= rows.first && rows.second <= bottom + 1 - c.frame;
                    const bool drawn = drawnLines.count(text) == 1;
                    fault = fault || drawn != full || (drawn && !fits);
                    EXPECT_EQ(drawn, full) << "\"" << text << "\" at alpha " << alpha
                                           << (full ? ": left out while its band stands whole"
                                                    : ": drawn on a band closing")
                                           << " (band rows " << top << "-" << bottom << ")";
                    EXPECT_TRUE(!drawn || fits) << "\"" << text << "\" at alpha " << alpha << ", rows " << rows.first
                                                << "-" << rows.second << ": drawn beyond its band's glass (band rows "
                                                << top << "-" << bottom << ")";
                }
                // The medal: whole on the band standing whole, else not at all.
                const int expected = full ? wholeMedal : noMedal;
                fault = fault || medal != expected;
                EXPECT_EQ(medal, expected) << "at alpha " << alpha << " the medal shows " << medal - noMedal << " of its "
                                           << wholeMedal - noMedal << " pixels (band rows " << top << "-" << bottom
                                           << (full ? ", whole)" : ", closing)");
            }
            if (fault)
                break; // the first fault of each overlay tells
        }
        EXPECT_GT(framed, 255 - SHUTTER_ALPHA) << "the band never showed";
    }
}

// Counted in the frames a player sees, the board driven by its own updates from a
// moment before the band starts to close: every band stands whole with all its lines
// until it closes, then is gone within a few frames, whatever the speed of its fade
// (the points lose 2 of their alpha each update, the hint 3, the badge and the tally
// 1, the secret title 2 every second update). A band that shrank slowly, or one that
// dropped its lines and stood on, would show a framed plate with nothing to read.
TEST_F(BoardDraw, AClosingBandIsGoneWithinAFewFrames)
{
    // The most frames a band may stand lower than whole, or without all its lines.
    constexpr int FEW_FRAMES = 5;
    ASSERT_TRUE(MeasureTheBadge());
    ASSERT_TRUE(MeasureThePoints());
    ASSERT_TRUE(PaintTheSeaWhite());
    int none = 0;
    struct Case {
        const char* what;
        // Shows the text at full strength, its fade under way but its band still
        // whole for some frames.
        std::function<void()> lay;
        // The alpha of its fade, as the board keeps it.
        std::function<int&()> alpha;
        std::function<bool(const std::string&)> isLine;
    };
    const auto tally = [&](int phase) {
        return [&, phase] {
            DiverInPlace();
            board->mPlayer->mState = phase;
            board->mTreasureWordsDone = 12;
            board->mTreasurePoints = 8400;
            board->mTallyDone = true;
            board->mTallyTimer->SetDisabled(true);
            board->mTallyCountdown = 80;
            // The find shown: a gem of its own.
            app->mTreasureImage = IMAGE_GEM_GREEN;
            app->SetImage(IMAGE_GEM_GREEN, CreatureTests::MakeCodedImage(IMAGE_GEM_GREEN));
        };
    };
    const Case cases[] = {
        {"the points won",
         [&] {
             DiverInPlace();
             board->AddBonusText("+150 PTS", 300, 300, nullptr);
             BonusText* text = board->mBonusTexts.back();
             text->mBlue = 0;
             text->mGreen = 100;
             text->mAlpha = 80;
         },
         [&]() -> int& { return board->mBonusTexts.empty() ? none : board->mBonusTexts.back()->mAlpha; },
         [](const std::string& text) { return text.rfind("+150", 0) == 0; }},
        {"the opening hint",
         [&] {
             DiverInPlace();
             board->mHintAlpha = 255;
             board->mHintTimer->SetDisabled(false);
             board->mHintTimer->Reset();
             // Read for its while, then fading: the last stretch of it.
             for (int i = 0; i < 1000 && board->mHintAlpha > 90; ++i)
                 Run(1);
         },
         [&]() -> int& { return board->mHintAlpha; },
         [](const std::string& text) { return text.rfind("Type the", 0) == 0 || text.rfind("You have", 0) == 0; }},
        {"the wave's badge",
         [&] {
             DiverInPlace();
             ShowAccuracyBadge();
             board->mAccuracyBadge->mAlpha = 80;
         },
         [&]() -> int& { return board->mAccuracyBadge->mAlpha; },
         [](const std::string& text) { return text.rfind("Accuracy", 0) == 0 || text.rfind("Less than", 0) == 0; }},
        {"the treasure found", tally(Player::TALLY), [&]() -> int& { return board->mTallyCountdown; }, IsTallyLine},
        {"a boss beaten", tally(Player::BOSS_TALLY), [&]() -> int& { return board->mTallyCountdown; }, IsTallyLine},
        {"the secret title",
         [&] {
             StartLevel(File(Level(Value("BonusLevel", "1"))));
             ASSERT_TRUE(config->IsSpecialLevel());
             board->mFadeAlpha = 0;
             board->mIntroAlpha = 81;
         },
         [&]() -> int& { return board->mIntroAlpha; },
         [](const std::string& text) { return text == "SECRET BONUS LEVEL!"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.lay();
        if (HasFatalFailure())
            return;
        // A frame as the player sees it, and the lines of the text drawn on it.
        std::set<std::string> drawnLines;
        const auto drawFrame = [&] {
            Blank();
            drawnLines.clear();
            for (const std::string& text : Texts())
                if (c.isLine(text))
                    drawnLines.insert(text);
            std::vector<uint32_t> pixels(size_t(640) * 480);
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x)
                    pixels[size_t(y) * 640 + size_t(x)] = ScreenPixel(x, y);
            return pixels;
        };
        // The same frame with the text gone: what the band changes is its own.
        const auto bareFrame = [&] {
            int& alpha = c.alpha();
            const int kept = alpha;
            alpha = 0;
            std::set<std::string> lines = drawnLines;
            std::vector<uint32_t> pixels = drawFrame();
            drawnLines = lines;
            alpha = kept;
            return pixels;
        };
        // The band's rows on a column: {top, bottom}, {-1, -1} when it is gone.
        const auto bandRows = [](const std::vector<uint32_t>& shown, const std::vector<uint32_t>& bare, int column) {
            int top = -1, bottom = -1;
            for (int y = 0; y < 480; ++y)
                if (shown[size_t(y) * 640 + size_t(column)] != bare[size_t(y) * 640 + size_t(column)]) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
            return std::make_pair(top, bottom);
        };
        // The first frame as the board's updates draw it, the band whole.
        Run(1);
        const std::vector<uint32_t> first = drawFrame();
        const std::set<std::string> lines = drawnLines;
        ASSERT_FALSE(lines.empty()) << "no line drawn";
        const std::vector<uint32_t> firstBare = bareFrame();
        int left = 640, right = -1;
        for (size_t i = 0; i < first.size(); ++i)
            if (first[i] != firstBare[i])
                left = std::min(left, int(i % 640)), right = std::max(right, int(i % 640));
        ASSERT_GE(right, left) << "no band drawn";
        const int column = (left + right) / 2;
        const auto [fullTop, fullBottom] = bandRows(first, firstBare, column);
        const int fullHeight = fullBottom - fullTop + 1;
        int whole = 1, short_ = 0, frames = 1;
        for (; frames < 400; ++frames) {
            Run(1);
            const std::vector<uint32_t> shown = drawFrame();
            const std::vector<uint32_t> bare = bareFrame();
            const auto [top, bottom] = bandRows(shown, bare, column);
            if (top < 0) {
                EXPECT_TRUE(drawnLines.empty()) << "a line stands without its band, frame " << frames;
                break;
            }
            const bool full = bottom - top + 1 == fullHeight;
            const bool allLines = drawnLines == lines;
            EXPECT_TRUE(allLines || drawnLines.empty())
                << "frame " << frames << ": " << drawnLines.size() << " of its " << lines.size() << " lines";
            EXPECT_TRUE(full || drawnLines.empty())
                << "frame " << frames << ": lines on a band closing (" << bottom - top + 1 << " of " << fullHeight
                << " rows)";
            if (full && allLines)
                ++whole;
            else
                ++short_;
        }
        EXPECT_LT(frames, 400) << "never closed";
        EXPECT_GT(whole, 1) << "closing from its first frame";
        EXPECT_LE(short_, FEW_FRAMES) << "the band stood " << short_
                                      << " frames lower than whole or without its lines, after " << whole
                                      << " frames whole";
    }
}

namespace {

// The boss's flying shots, as the boss keeps them.
struct OpenBoss : ProjectileBoss {
    using ProjectileBoss::mShots;
};

} // namespace

// A boss's shots carry words as the creatures do, and fly past one another and the
// diver's bubbles: a shot flying over another (or fired after it) and a bubble rising
// through it leave its word whole, as over a creature's.
TEST_F(BoardDraw, NothingFlyingPastHidesAShotsWord)
{
    struct Case {
        const char* what;
        bool shotAfter; // a second shot, fired after it, over its word
        bool bubble;
    };
    const Case cases[] = {{"a shot fired after it", true, false}, {"a bubble", false, true}};
    board->mPlayer->SetState(Player::PLAYING);
    board->mScrollDistance = board->mLeadInHeight + 1;
    std::vector<Projectile*> ProjectileBoss::*shots = &OpenBoss::mShots;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectileBoss* boss = board->CreateBoss(ENEMY_TORPEDO);
        ASSERT_NE(boss, nullptr);
        board->mBoss = boss;
        boss->mX = 20.0;
        boss->mY = 300.0;
        auto* font = new PaintingFont(&draws);
        auto* torpedo = static_cast<TorpedoBoss*>(boss);
        Projectile* first = torpedo->CreateShot();
        first->SetWord("J");
        first->mX = 300.0;
        first->mY = 200.0;
        first->mShotFont = font;
        (boss->*shots).push_back(first);
        if (c.shotAfter) {
            Projectile* second = torpedo->CreateShot();
            second->SetWord("K");
            second->mX = first->mX - 20.0;
            second->mY = first->mY - 5.0;
            (boss->*shots).push_back(second);
        }
        if (c.bubble) {
            auto* bubble = new Bubble(app.get());
            bubble->mX = first->mX + first->GetWidth() / 2 - 5;
            bubble->mY = first->mY + first->GetHeight() / 2 - 10;
            board->mBubbles.push_back(bubble);
        }
        Blank();
        Texts();
        ExpectPaintedWhole("J", *font, draws, [this](int x, int y) { return ScreenPixel(x, y); });
        board->mBoss = nullptr;
        delete boss;
        for (Bubble* b : board->mBubbles)
            delete b;
        board->mBubbles.clear();
        delete font;
    }
}
