// What keeping the floating points apart costs on a busy board: their boxes are
// measured once, when each is made, and stacking them every update takes no memory.
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "game/creatures/Shark.h"
#include "game/play/BonusText.h"
#include "game/play/Player.h"
#include "tests/board/BoardFixture.h"

namespace {

std::atomic<long> gAllocations{0};

} // namespace

namespace {

void* Counted(std::size_t size) noexcept
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}

void* CountedOrThrow(std::size_t size)
{
    if (void* p = Counted(size))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) { return CountedOrThrow(size); }
void* operator new[](std::size_t size) { return CountedOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace Zant;
using namespace BoardTests;
using namespace LevelFiles;

namespace {

// A font of plain metrics that counts how often a text is measured.
class CountingFont : public Font {
public:
    CountingFont()
    {
        mAscent = 18;
        mHeight = 24;
    }
    int StringWidth(const std::string& text) override
    {
        ++measured;
        return 11 * int(text.size());
    }
    Rect InkBox(const std::string& text) override
    {
        ++measured;
        return Rect(-1, -mAscent, 11 * int(text.size()) + 3, mHeight);
    }
    Font* Duplicate() override { return new CountingFont(*this); }

    int measured = 0;
};

class PlacementCost : public BoardFixture {
protected:
    void BusyField()
    {
        StartLevel(File(Level(Sharks())));
        DiverInPlace();
        board->mWaveCleared = false;
        board->mFadeAlpha = 0;
        board->mIntroAlpha = 0;
        board->mHintAlpha = 0;
        // The badge of the last wave over the middle, and a typo's line at the bottom.
        ShowAccuracyBadge();
        board->ShowMessage("TYPO! \"Q\" doesn't match!");
        for (int i = 0; i < 12; ++i)
            board->AddBonusText("+" + std::to_string(100 * (i + 1)) + " PTS", 40 + 47 * i, 120 + 23 * (i % 9), &font);
    }

    CountingFont font;
};

// Every text's box is measured when it is made: its rise and fade, stacked against
// the others and the panels every update, measure it no more.
TEST_F(PlacementCost, EachTextIsMeasuredOnceWhenItIsMade)
{
    StartLevel(File(Level(Sharks())));
    DiverInPlace();
    board->AddBonusText("+100 PTS", 300, 200, &font);
    const int once = font.measured;
    EXPECT_GT(once, 0);
    for (int i = 0; i < 3; ++i)
        board->AddBonusText("+100 PTS", 300, 200, &font);
    EXPECT_EQ(font.measured, 4 * once) << "each new text measures its own box alone";
    Run(100);
    ASSERT_EQ(board->mBonusTexts.size(), 4u);
    EXPECT_EQ(font.measured, 4 * once) << "measured again while floating";
}

// Once the texts float, the updates that stack them and keep them off the panels
// allocate nothing, in play, on the wreck and in the tally alike.
TEST_F(PlacementCost, StackingTheFloatingTextsAllocatesNothing)
{
    BusyField();
    ASSERT_EQ(board->mBonusTexts.size(), 12u);
    ASSERT_TRUE(board->mAccuracyBadge->mActive);
    for (int phase : {Player::PLAYING, Player::TREASURE_WORD, Player::TALLY}) {
        SCOPED_TRACE(phase);
        board->mPlayer->mState = phase;
        // The first pass may size what it keeps for the next ones.
        board->StackBonusTexts();
        const long before = gAllocations.load();
        for (int i = 0; i < 50; ++i) {
            board->StackBonusTexts();
            for (BonusText* text : board->mBonusTexts)
                text->Update();
        }
        EXPECT_EQ(gAllocations.load() - before, 0) << "allocations in 50 updates of 12 floating texts";
    }
}

} // namespace
