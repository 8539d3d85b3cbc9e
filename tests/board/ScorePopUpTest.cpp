// The points a kill sends up, as the player sees them: words typed to kill real
// creatures on the board, the board's own frame drawn in the game's own floating
// font, and each pop-up found by the pixels it changes. The frame is drawn with a
// margin round the window, so that whatever a pop-up would put outside the window
// (and the window would cut) shows there.
#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "framework/graphics/FontHost.h"
#include "framework/graphics/ImageFont.h"
#include "game/assets/GameAssets.h"
#include "game/creatures/BonusCreature.h"
#include "game/creatures/Piranha.h"
#include "game/creatures/Shark.h"
#include "game/play/BonusText.h"
#include "game/play/Player.h"
#include "tests/board/BoardFixture.h"
#include "tests/support/Contrast.h"
#include "tests/support/TestSupport.h"

using namespace Zant;
using namespace BoardTests;
using namespace LevelFiles;

namespace {

constexpr int MARGIN = 48;
constexpr int FRAME_WIDTH = 640 + 2 * MARGIN;
constexpr int FRAME_HEIGHT = 480 + 2 * MARGIN;
// The pixels of its box a pop-up shown whole may leave as they were: the glass
// plate's cut corners (three at each), and a few of its letters' dark rim, nearly
// black on the deep glass, that can match the art beneath by chance (a column of
// black in it). Anything drawn over a pop-up hides far more.
constexpr int UNCHANGED_PIXELS = 4 * 3 + 8;

// Pixels of one pop-up on the frame, in the window's coordinates.
struct Footprint {
    std::string text;
    int left = 0, top = 0, right = -1, bottom = -1; // inclusive; right < left: none
    int pixels = 0;

    bool Empty() const { return right < left; }
    int Area() const { return Empty() ? 0 : (right - left + 1) * (bottom - top + 1); }
    bool Overlaps(const Footprint& other) const
    {
        return !Empty() && !other.Empty() && left <= other.right && other.left <= right && top <= other.bottom &&
               other.top <= bottom;
    }
};

// A kill: a shark with a word at x, y, typed out after some updates of the board.
struct Kill {
    int x;
    int y;
    int updatesBefore;
};

struct PopUpCase {
    const char* name;
    std::vector<Kill> kills;
    // Treasure words typed on the wreck's floor (each after some updates), in
    // place of kills.
    std::vector<int> treasureWords;
    // The wave's accuracy badge shown before the kill of this index (the number
    // of kills: once they all float); -1: none.
    int badgeAt = -1;
    // The wreck's air runs out after the treasure words: the tally comes over the
    // points still floating.
    bool airRunsOut = false;
    // The level's opening scenery still in view at the top.
    bool leadIn = false;
};

const PopUpCase CASES[] = {
    {"at the right edge", {{612, 200, 0}}, {}},
    {"at the left edge", {{-30, 300, 0}}, {}},
    {"just above the status bar", {{600, 405, 0}}, {}},
    {"under the header", {{300, 26, 0}}, {}},
    {"rising from high up into the header", {{200, 60, 0}, {420, 90, 0}}, {}},
    {"several at one spot in quick succession", {{610, 120, 0}, {610, 120, 6}, {610, 120, 6}, {610, 120, 6}},
     {}},
    {"a fast typist's nine kills at the right edge",
     {{600, 40, 0},
      {600, 80, 8},
      {600, 120, 8},
      {600, 160, 8},
      {600, 200, 8},
      {600, 240, 8},
      {600, 280, 8},
      {600, 320, 8},
      {600, 360, 8}},
     {}},
    {"treasure words on the wreck among the bubbles", {}, {0, 10, 10}},
    // A fast typist's burst: more points than the water over the air gauge holds.
    {"a burst of treasure words around the air gauge and the word panel", {}, {0, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
    {"the accuracy badge shown over floating points",
     {{250, 150, 0}, {330, 200, 0}, {300, 235, 0}, {420, 180, 0}},
     {},
     4},
    {"kills under the accuracy badge", {{310, 240, 0}, {300, 190, 20}, {260, 170, 20}}, {}, 0},
    {"points still floating when the air runs out", {}, {0, 4, 4, 4, 4}, -1, true},
    {"kills under the opening scenery", {{300, 90, 0}, {420, 150, 4}}, {}, -1, false, true},
};

void PrintTo(const PopUpCase& c, std::ostream* out) { *out << c.name; }

class ScorePopUps : public BoardFixture, public ::testing::WithParamInterface<PopUpCase> {
protected:
    ScorePopUps()
    {
        static SoftwareFontHost host;
        auto* font = new ImageFont(&host, TestSupport::GameDir() + "/data/UnsteadyOversteer22.txt");
        EXPECT_TRUE(font->IsLoaded()) << font->LoadError();
        delete app->mFontUnsteady22;
        app->mFontUnsteady22 = font;
        frame.Create(FRAME_WIDTH, FRAME_HEIGHT);
        bare.Create(FRAME_WIDTH, FRAME_HEIGHT);
        // What the board draws over the points: the wreck's banner, the air gauge,
        // the badge's medals, the boss's meter, the treasure found and the tally's
        // lines, all opaque here.
        app->mTreasureImage = IMAGE_GEM_GREEN;
        app->SetImage(IMAGE_GEM_GREEN, CreatureTests::MakeCodedImage(IMAGE_GEM_GREEN));
        app->mFontMyriad28Bold = new CreatureTests::RecordingFont(14, &draws);
        for (int i = 0; i < GameAssets::NUM_IMAGES; ++i)
            for (const char* name :
                 {"shipwreckbonus", "airgauge", "boss_meter", "medal_gold", "medal_silver", "medal_bronze"})
                if (std::string(GameAssets::IMAGE_NAMES[i]) == name)
                    app->SetImage(i, CreatureTests::MakeCodedImage(i));
    }

    void StartField(bool wreck)
    {
        // Level 8 lies by the wreck.
        StartLevel(File(Level(Sharks(), wreck ? 8 : 1)));
        QuietField();
    }

    // The level under way: no banner, hint or fade, and the scenery at the top
    // scrolled away, as it has once the waves come.
    void QuietField()
    {
        DiverInPlace();
        board->mWaveCleared = false;
        board->mFadeAlpha = 0;
        board->mIntroAlpha = 0;
        board->mHintAlpha = 0;
        board->mScrollDistance = board->mLeadInHeight + 1;
    }

    // By value: typing a treasure word out replaces the board's word as it ends.
    void TypeOut(std::string word)
    {
        for (char c : word)
            board->HandleKeyChar(c);
    }

    void KillAt(const Kill& kill, int index)
    {
        Run(kill.updatesBefore);
        const std::string word = std::string(1, char('A' + index)) + "QZ";
        Shark* shark = Add(board->mSharks, new Shark(app.get()), word, kill.x, kill.y);
        shark->SetVelX(0.0);
        TypeOut(word);
        Run(1);
    }

    void TreasureWord(int updatesBefore)
    {
        Run(updatesBefore);
        if (board->mPlayer->mState != Player::TREASURE_WORD) {
            board->mPlayer->mState = Player::TREASURE_WORD;
            // A full tank: the phase lasts the whole test.
            board->mEndTimer = 240.0;
        }
        if (board->mTreasureWord.empty())
            board->mTreasureWord = "SEA";
        TypeOut(board->mTreasureWord);
        Run(1);
    }

    void ShowBadge()
    {
        ShowAccuracyBadge();
        Run(1);
    }

    void DrawInto(MemoryImage& image, const std::vector<BonusText*>& shown)
    {
        std::fill_n(image.GetBits(), size_t(FRAME_WIDTH) * FRAME_HEIGHT, CreatureTests::BACKGROUND);
        image.BitsChanged();
        const std::vector<BonusText*> all = board->mBonusTexts;
        board->mBonusTexts = shown;
        // The badge as it first shows, opaque: fading, it would let a covered
        // pop-up change the pixels through it.
        const int badgeAlpha = board->mAccuracyBadge->mAlpha;
        board->mAccuracyBadge->mAlpha = 255;
        Graphics g(&image);
        g.Translate(MARGIN, MARGIN);
        board->Draw(&g);
        board->mBonusTexts = all;
        board->mAccuracyBadge->mAlpha = badgeAlpha;
    }

    // What each live pop-up changes on the frame: the frame drawn with all of them
    // against the frame drawn without that one.
    std::vector<Footprint> Footprints()
    {
        DrawInto(frame, board->mBonusTexts);
        std::vector<Footprint> prints;
        for (BonusText* text : board->mBonusTexts) {
            std::vector<BonusText*> others;
            for (BonusText* other : board->mBonusTexts)
                if (other != text)
                    others.push_back(other);
            DrawInto(bare, others);
            Footprint print{text->mText};
            const uint32_t* with = frame.GetBits();
            const uint32_t* without = bare.GetBits();
            for (int y = 0; y < FRAME_HEIGHT; ++y)
                for (int x = 0; x < FRAME_WIDTH; ++x) {
                    const size_t i = size_t(y) * FRAME_WIDTH + x;
                    if (with[i] == without[i])
                        continue;
                    const int wx = x - MARGIN, wy = y - MARGIN;
                    if (print.Empty()) {
                        print.left = print.right = wx;
                        print.top = print.bottom = wy;
                    }
                    print.left = std::min(print.left, wx);
                    print.right = std::max(print.right, wx);
                    print.top = std::min(print.top, wy);
                    print.bottom = std::max(print.bottom, wy);
                    ++print.pixels;
                }
            prints.push_back(print);
        }
        return prints;
    }

    MemoryImage frame;
    MemoryImage bare;
};

// Every pop-up, through its whole rise, lies within the window between the header
// and the status bar; while it is strong it shows whole (nothing drawn over any part
// of its plate); and no two of them overlap.
TEST_P(ScorePopUps, ShowWholeInTheFieldAndApart)
{
    const PopUpCase& c = GetParam();
    StartField(!c.treasureWords.empty());
    if (HasFatalFailure())
        return;
    if (c.leadIn)
        board->mScrollDistance = 1.0;
    // The level keeps its waves to itself while the test's creatures are killed.
    board->mWaveCleared = false;
    int index = 0;
    for (const Kill& kill : c.kills) {
        if (index == c.badgeAt)
            ShowBadge();
        KillAt(kill, index++);
    }
    if (index == c.badgeAt)
        ShowBadge();
    for (int updates : c.treasureWords)
        TreasureWord(updates);
    if (c.airRunsOut) {
        board->mEndTimer = 0.05;
        Run(1);
        ASSERT_EQ(board->mPlayer->mState, Player::TALLY);
    }
    EXPECT_EQ(board->mBonusTexts.size(), c.kills.size() + c.treasureWords.size()) << "points won and never shown";

    // Between the frames looked at closely, every frame: each pop-up's plate and all it
    // draws stand inside the field.
    const auto runInside = [&](int updates, int step) {
        for (int u = 1; u <= updates; ++u) {
            Run(1);
            for (const BonusText* text : board->mBonusTexts) {
                const Rect drawn = text->DrawnBox();
                const Rect plate = text->PlateBox();
                EXPECT_TRUE(drawn.x >= 0 && drawn.Right() <= 640 && drawn.y >= Board::HEADER_HEIGHT &&
                            drawn.Bottom() <= board->mPlayAreaBottom && plate.x >= drawn.x &&
                            plate.Right() <= drawn.Right())
                    << c.name << ", " << text->mText << " after " << step + u << " updates: drawn " << drawn.x << ","
                    << drawn.y << " " << drawn.width << "x" << drawn.height << ", plate " << plate.x << "," << plate.y
                    << " " << plate.width << "x" << plate.height;
            }
        }
    };
    int frames = 0;
    for (int step = 0; step < 400 && !board->mBonusTexts.empty(); runInside(10, step), step += 10) {
        const std::vector<Footprint> prints = Footprints();
        for (size_t i = 0; i < prints.size(); ++i) {
            const Footprint& print = prints[i];
            const BonusText* text = board->mBonusTexts[i];
            SCOPED_TRACE(c.name + std::string(", ") + print.text + " after " + std::to_string(step) + " updates");
            if (print.Empty()) {
                EXPECT_LT(text->mAlpha, 128) << "hidden whole";
                continue;
            }
            EXPECT_GE(print.left, 0);
            EXPECT_LT(print.right, 640);
            EXPECT_GE(print.top, Board::HEADER_HEIGHT);
            EXPECT_LT(print.bottom, board->mPlayAreaBottom);
            // The field's own clip would cut a plate placed past its edge to look
            // like one that ends there: the whole of what it draws lies inside.
            const Rect drawn = text->DrawnBox();
            EXPECT_GE(drawn.x, 0);
            EXPECT_LE(drawn.Right(), 640);
            EXPECT_GE(drawn.y, Board::HEADER_HEIGHT);
            EXPECT_LE(drawn.Bottom(), board->mPlayAreaBottom);
            EXPECT_TRUE(print.left >= drawn.x && print.right < drawn.Right() && print.top >= drawn.y &&
                        print.bottom < drawn.Bottom())
                << "drawn past its box " << drawn.x << "," << drawn.y << " " << drawn.width << "x" << drawn.height;
            if (text->mAlpha >= 128) {
                EXPECT_GE(print.pixels, print.Area() - UNCHANGED_PIXELS)
                    << "covered in part: " << print.pixels << " of " << print.Area() << " pixels show";
            }
            for (size_t j = i + 1; j < prints.size(); ++j)
                EXPECT_FALSE(print.Overlaps(prints[j])) << "overlaps " << prints[j].text;
        }
        ++frames;
    }
    EXPECT_GT(frames, 10);
    EXPECT_TRUE(board->mBonusTexts.empty());
}

INSTANTIATE_TEST_SUITE_P(Kills, ScorePopUps, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<PopUpCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

} // namespace

namespace {

// Treasure words typed through a long spell on the wreck's floor at a typist's pace:
// a word of three letters and its space take 4 keys.
struct TreasurePace {
    const char* name;
    int updatesPerWord;
    int words;
};

class TreasurePopUps : public ScorePopUps {};

} // namespace

// However fast the words come, no pop-up is drawn over another: each figure the
// player is shown, he can read (a fading one included, as long as it shows).
TEST_F(TreasurePopUps, TreasureWordsAtAnyPaceNeverCoverOneAnother)
{
    // 200 and 60 words a minute of four keys each, and a burst faster than the field
    // can hold the points of.
    const TreasurePace paces[] = {
        {"a machine's 200 wpm", 24, 60}, {"a typist's 60 wpm", 80, 25}, {"a burst of a word an update", 0, 40}};
    for (const TreasurePace& pace : paces) {
        SCOPED_TRACE(pace.name);
        StartField(true);
        if (HasFatalFailure())
            return;
        const int updatesPerWord = pace.updatesPerWord;
        int shown = 0;
        for (int word = 0; word < pace.words; ++word) {
            board->mEndTimer = 240.0;
            TreasureWord(0);
            for (int u = 0; u <= updatesPerWord; ++u) {
                const std::vector<BonusText*>& texts = board->mBonusTexts;
                for (size_t i = 0; i < texts.size(); ++i)
                    for (size_t j = i + 1; j < texts.size(); ++j) {
                        const BonusText* a = texts[i];
                        const BonusText* b = texts[j];
                        if (a->mState == BonusText::DONE || b->mState == BonusText::DONE || a->mAlpha == 0 ||
                            b->mAlpha == 0)
                            continue;
                        ASSERT_FALSE(a->DrawnBox().Intersects(b->DrawnBox()))
                            << a->mText << " and " << b->mText << " after word " << word << ", update " << u;
                    }
                shown = std::max(shown, int(texts.size()));
                if (u < updatesPerWord)
                    Run(1);
            }
        }
        EXPECT_GE(shown, 2) << "the points of one word gone before the next";
    }
}

namespace {

// A creature swimming through the place where points were just won.
struct WordCrossing {
    const char* name;
    bool abyss;
    Kill kill;
    enum Kind { SHARK, PIRANHA, JELLYFISH } kind;
    double x, y, speed;
};

const WordCrossing CROSSINGS[] = {
    {"a shark coming in where the last one died", false, {560, 200, 0}, WordCrossing::SHARK, 640, 120, 1.5},
    {"a shark coming in where the last one died, in the abyss", true, {560, 200, 0}, WordCrossing::SHARK, 640, 120,
     1.5},
    {"a slow shark meeting the rising points", false, {420, 260, 0}, WordCrossing::SHARK, 600, 140, 0.6},
    {"a piranha swimming through the points", false, {420, 200, 0}, WordCrossing::PIRANHA, 640, 125, 1.5},
    {"a jellyfish rising through the points", false, {300, 150, 0}, WordCrossing::JELLYFISH, 260, 250, 1.5},
};

class WordsUnderPoints : public ScorePopUps {
protected:
    Zant::Enemy* Cross(const WordCrossing& c)
    {
        const std::string word = "MOVER";
        switch (c.kind) {
        case WordCrossing::SHARK: {
            Shark* shark = Add(board->mSharks, new Shark(app.get()), word, c.x, c.y);
            shark->SetVelX(c.speed);
            return shark;
        }
        case WordCrossing::PIRANHA: {
            Piranha* piranha = Add(board->mPiranhas, new Piranha(app.get(), board->mPlayer), word, c.x, c.y);
            piranha->SetVelX(c.speed);
            return piranha;
        }
        case WordCrossing::JELLYFISH: {
            BonusCreature* jelly = Add(board->mBonusCreatures, new BonusCreature(app.get()), word, c.x, c.y);
            jelly->SetState(BonusCreature::RISING);
            jelly->SetVelY(c.speed);
            return jelly;
        }
        }
        return nullptr;
    }

    // The rectangle of the creature's word as the board's frame draws it, from its
    // font's own measures; none while it is not drawn.
    bool DrawnWord(const std::string& word, Rect& box)
    {
        draws.clear();
        board->Draw(&graphics);
        for (const CreatureTests::DrawCall& call : draws) {
            if (call.text != word)
                continue;
            auto* font = const_cast<Font*>(call.font);
            box = Rect(call.x, call.y - font->GetAscent(), font->StringWidth(word), font->GetHeight());
            return true;
        }
        return false;
    }
};

} // namespace

// The player reads every word he must type: the points floating up where he killed
// a creature never lie over the word of one that swims or rises through that place,
// in any frame, whatever the creature and the mode.
TEST_F(WordsUnderPoints, TheWordsToTypeShowThroughNoPoints)
{
    for (const WordCrossing& c : CROSSINGS) {
        SCOPED_TRACE(c.name);
        if (c.abyss) {
            StartLevel(BoardTests::AbyssFile(Level(Sharks())), -1);
            QuietField();
        } else {
            StartField(false);
        }
        if (HasFatalFailure())
            return;
        KillAt(c.kill, 0);
        ASSERT_EQ(board->mBonusTexts.size(), 1u);
        const Zant::Enemy* creature = Cross(c);
        int seen = 0;
        for (int update = 0; update < 300 && !board->mBonusTexts.empty(); ++update) {
            Run(1);
            ASSERT_TRUE(creature->mState == 0) << "the creature was lost";
            Rect word;
            if (!DrawnWord("MOVER", word))
                continue;
            ++seen;
            for (const BonusText* text : board->mBonusTexts) {
                if (text->mState == BonusText::DONE || text->mAlpha == 0)
                    continue;
                const Rect points = text->DrawnBox();
                EXPECT_FALSE(points.Intersects(word))
                    << "\"" << text->mText << "\" at " << points.x << "," << points.y << " " << points.width << "x"
                    << points.height << " over the word at " << word.x << "," << word.y << " after " << update
                    << " updates";
            }
        }
        EXPECT_GT(seen, 20) << "the word was hardly shown";
    }
}

// The points in each of their colours at full strength, down to the red of their
// fade: mid-tones that no dark rim lifts to 7:1, so they read by their plate, which
// must be a face of its own whatever art lies beneath (the foam at the surface, the
// pale water by the wreck, a creature), and dark enough for the letters to reach
// 4.5:1 on it, at its lightest row.
TEST(ScorePopUpPlate, EveryColourReadsOnAPlateTheArtDoesNotShowThrough)
{
    static SoftwareFontHost host;
    ImageFont font(&host, TestSupport::GameDir() + "/data/UnsteadyOversteer22.txt");
    ASSERT_TRUE(font.IsLoaded()) << font.LoadError();
    font.AddTag("DarkRim"); // as the board's points are drawn
    constexpr int W = 200, H = 60;
    const struct {
        const char* what;
        int green, blue, alpha;
    } colours[] = {
        {"orange as they come", 180, 60, 255},
        {"the last orange", 100, 0, 255},
        {"the red as it starts to fade", 0, 0, 253},
        {"the red halfway through its fade", 0, 0, 128},
    };
    for (const auto& c : colours) {
        SCOPED_TRACE(c.what);
        const auto draw = [&](uint32_t ground, MemoryImage& image) {
            image.Create(W, H);
            std::fill_n(image.GetBits(), size_t(W) * H, ground);
            image.BitsChanged();
            BonusText text("+60 PTS", &font);
            text.mX = 40;
            text.mY = 40;
            text.mGreen = c.green;
            text.mBlue = c.blue;
            text.mAlpha = c.alpha;
            Graphics g(&image);
            text.Draw(&g);
            return text.PlateBox();
        };
        MemoryImage light, dark;
        const Rect plate = draw(0xFFFFFFFFu, light);
        draw(0xFF0B1E3Au, dark);
        // The plate's own rows and columns, its cut corners aside.
        int seeThrough = 0;
        uint32_t face = 0, letters = 0;
        for (int y = plate.y + 2; y < int(plate.Bottom()) - 2; ++y)
            for (int x = plate.x + 2; x < int(plate.Right()) - 2; ++x) {
                const uint32_t a = light.GetBits()[size_t(y) * W + size_t(x)] | 0xFF000000u;
                const uint32_t b = dark.GetBits()[size_t(y) * W + size_t(x)] | 0xFF000000u;
                seeThrough += a != b;
                if (y == plate.y + 2 && x == plate.x + 2)
                    face = a;
                if (((a >> 16) & 0xFF) > ((letters >> 16) & 0xFF))
                    letters = a;
            }
        EXPECT_EQ(seeThrough, 0) << "pixels of the plate where the art beneath shows through";
        EXPECT_GE(TestSupport::ContrastRatio(letters, face), 4.5)
            << std::hex << "letters " << letters << " on the plate " << face;
    }
}
