/*
 * Drives a Slider, a ScrollbarWidget and a DialogScrollbar through the test widget manager with
 * mouse moves, presses, drags and frame updates, then checks stored values, geometry, listener
 * reports and drawn pixels. Each fixture adds its widget to the manager in its constructor and
 * removes it in its destructor, so every test starts with a fresh widget and an empty Recorder
 * log. Reports land in the log as text such as "slider 2 0" or "scroll 1 7": the kind, then the id
 * given at construction, then the value. Mouse coordinates are absolute screen positions, while
 * thumb positions and ThumbCompare use offsets into the track.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/widgets/ScrollbarWidget.h"
#include "framework/widgets/ScrollbuttonWidget.h"
#include "framework/widgets/Slider.h"
#include "game/shell/DialogScrollbar.h"
#include "tests/controls/ControlsTestSupport.h"

using namespace ControlsTest;
using Zant::ScrollbarWidget;
using Zant::Slider;

namespace {

// A vertical bar at (300, 100): arrows 20x20 above and below, track 100 high.
struct BarFixture : AppFixture {
    // Id 1 is the one every "scroll 1 ..." report carries; the 140 height minus two 20-high arrows
    // leaves the 100 px track on rows 120 to 219.
    BarFixture() : bar(1, &listener)
    {
        Manager().AddWidget(&bar);
        bar.ResizeScrollbar(300, 100, 20, 140);
    }
    ~BarFixture() { Manager().RemoveWidget(&bar); }
    Recorder listener;
    ScrollbarWidget bar;
};

// A 100-wide slider at (50, 50) with a 10-wide thumb.
struct SliderFixture : AppFixture {
    SliderFixture() : track(SolidImage(30, 8, 0xFF404040)), thumb(SolidImage(10, 16, 0xFFFFFFFF)),
                      slider(track.get(), thumb.get(), 2, &listener)
    {
        // Thumb travel is 100 - 10 = 90 px, so a value v puts the thumb's left edge 90 * v pixels
        // right of x 50.
        slider.Resize(50, 50, 100, 32);
        Manager().AddWidget(&slider);
    }
    ~SliderFixture() { Manager().RemoveWidget(&slider); }
    Recorder listener;
    // Declared before slider, so both images are built before it and destroyed after it; the
    // slider only receives raw pointers from get().
    std::unique_ptr<Zant::MemoryImage> track, thumb;
    Slider slider;
};

} // namespace

TEST(Slider, DraggingPastEitherEndReportsTheEndsAndReleaseReportsAgain)
{
    SliderFixture f;
    // The thumb's left edge is at 90 * 0.5 = 45, so it covers screen x 95 to 104, and the press at
    // 100 lands on it.
    f.slider.SetValue(0.5); // thumb at x 45 (relative)
    f.Manager().MouseMove(100, 60);
    f.Manager().MouseDown(100, 60, 1); // grabbed 5 px into the thumb
    // A drag far left of the slider clamps the value to 0 and reports once; the next drag clamps
    // to 0 again, and because the value did not change nothing is added.
    f.Manager().MouseDrag(-400, 60);
    f.Manager().MouseDrag(-500, 60); // no change, no report
    f.Manager().MouseDrag(900, 60);
    // The drag to 900 clamped to 1 and reported; the release reports the current value once more,
    // which gives the third log entry.
    f.Manager().MouseUp(900, 60, 1);
    EXPECT_EQ(f.listener.log, (std::vector<std::string>{"slider 2 0", "slider 2 1", "slider 2 1"}));
    EXPECT_FALSE(f.slider.mDragging);
}

TEST(Slider, OnlyTheThumbStartsADragAndTheCursorFollows)
{
    SliderFixture f;
    f.slider.SetValue(0.5);
    // x 60 is on the slider but left of the thumb at 95 to 104, so the cursor stays a pointer; x
    // 97 is over the thumb.
    f.Manager().MouseMove(60, 60);
    EXPECT_EQ(f.app->mCursorNum, Zant::CURSOR_POINTER);
    f.Manager().MouseMove(97, 60);
    EXPECT_EQ(f.app->mCursorNum, Zant::CURSOR_DRAGGING);
    f.Manager().MouseMove(60, 60);
    // A press off the thumb starts no drag, so the drag to 140 leaves mVal at 0.5, yet the release
    // still reports it.
    f.Manager().MouseDown(60, 60, 1);
    f.Manager().MouseDrag(140, 60);
    EXPECT_EQ(f.slider.mVal, 0.5);
    f.Manager().MouseUp(140, 60, 1);
    EXPECT_EQ(f.listener.log, (std::vector<std::string>{"slider 2 0.5"})) << "a release always reports";
}

TEST(Slider, SetValueClampsAndTheThumbPositionTruncates)
{
    struct Case {
        double value;
        double stored;
        int thumbX;
    };
    // Thumb x is the 90 px travel times the clamped value, truncated: 0.999 gives 89.91 and so 89;
    // 1.7 clamps to 1 and gives 90; -3 and NaN both store 0.
    const Case cases[] = {{0.5, 0.5, 45}, {0.999, 0.999, 89}, {1.7, 1.0, 90}, {-3, 0.0, 0}, {NAN, 0.0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        SliderFixture f;
        f.slider.SetValue(c.value);
        EXPECT_EQ(f.slider.mVal, c.stored);
        EXPECT_EQ(f.slider.GetThumbX(), c.thumbX);
    }
}

TEST(Slider, ThumbAsWideAsTheSliderCannotMakeTheValueInvalid)
{
    SliderFixture f;
    // With the slider as wide as the thumb the travel is 0 px; the drag must leave the value at
    // 0.0, and it must stay a number.
    f.slider.Resize(50, 50, 10, 32);
    f.Manager().MouseMove(55, 60);
    f.Manager().MouseDown(55, 60, 1);
    f.Manager().MouseDrag(80, 60);
    f.Manager().MouseUp(80, 60, 1);
    EXPECT_EQ(f.slider.mVal, 0.0);
    EXPECT_FALSE(std::isnan(f.slider.mVal));
}

TEST(Slider, DrawsCapsTiledMiddleAndThumbCentred)
{
    // Track columns: red cap, green middle, blue cap.
    std::vector<uint32_t> bits(9 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x)
            bits[y * 9 + x] = x < 3 ? 0xFFFF0000 : x < 6 ? 0xFF00FF00 : 0xFF0000FF;
    Zant::MemoryImage track;
    track.SetBits(bits.data(), 9, 4);
    auto thumb = SolidImage(4, 8, 0xFFFFFFFF);
    Slider slider(&track, thumb.get(), 0, nullptr);
    slider.Resize(0, 0, 40, 20);
    slider.SetValue(0.5); // thumb at (40 - 4) / 2 = 18
    auto target = SolidImage(40, 20, 0xFF000000);
    Zant::Graphics g(target.get());
    slider.Draw(&g);
    // Track rows 8 to 11, thumb rows 6 to 13.
    EXPECT_EQ(Pixel(*target, 1, 8), 0xFFFF0000u);
    EXPECT_EQ(Pixel(*target, 10, 9), 0xFF00FF00u);
    EXPECT_EQ(Pixel(*target, 36, 11), 0xFF00FF00u) << "the middle tiles up to the right cap";
    EXPECT_EQ(Pixel(*target, 37, 9), 0xFF0000FFu);
    // Row 7 is above the track and x 10 is outside the thumb at 18 to 21, so the black target
    // shows through.
    EXPECT_EQ(Pixel(*target, 10, 7), 0xFF000000u);
    EXPECT_EQ(Pixel(*target, 18, 6), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(*target, 21, 13), 0xFFFFFFFFu);
    // x 22 is just past the 4-wide thumb, so the track's middle shows again.
    EXPECT_EQ(Pixel(*target, 22, 9), 0xFF00FF00u);
}

TEST(ScrollbarWidget, ValueIsClampedAndTheBarEnabledOnlyWhenItCanScroll)
{
    struct Case {
        double max, page, set, reported;
        bool enabled;
    };
    // With max 10 and page 3 the value stays within 0 to 7 (max minus page), and NaN becomes 0.
    // When page is at least max nothing scrolls: the value reports 0, and the bar and both arrows
    // are disabled.
    const Case cases[] = {
        {10, 3, 20, 7, true}, {10, 3, -5, 0, true}, {10, 3, NAN, 0, true}, {10, 3, 4.5, 4.5, true},
        {5, 5, 3, 0, false},  {2, 5, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.max << " " << c.page << " " << c.set);
        BarFixture f;
        f.bar.SetMaxValue(c.max);
        f.bar.SetPageSize(c.page);
        // Clearing the log after setup leaves only what SetValue itself reported, which the
        // assertion below requires to be present.
        f.listener.log.clear();
        f.bar.SetValue(c.set);
        ASSERT_FALSE(f.listener.log.empty());
        EXPECT_EQ(f.listener.log.back(), "scroll 1 " + Recorder::Num(c.reported));
        EXPECT_EQ(f.bar.mDisabled, !c.enabled);
        EXPECT_EQ(f.bar.mUpButton->mDisabled, !c.enabled);
        EXPECT_EQ(f.bar.mDownButton->mDisabled, !c.enabled);
        if (!c.enabled) {
            EXPECT_EQ(f.bar.GetThumbSize(), 0);
            EXPECT_EQ(f.bar.GetThumbPosition(), 0);
        }
    }
}

TEST(ScrollbarWidget, HidesItselfAndItsArrowsWhenNothingScrolls)
{
    BarFixture f;
    f.bar.SetMaxValue(10);
    f.bar.SetPageSize(3);
    // With the flag set, page 4 of max 10 still scrolls and the bar stays shown; page 10 equals
    // max, so the bar and both arrows hide.
    f.bar.SetInvisIfNoScroll(true);
    f.bar.SetPageSize(4);
    EXPECT_TRUE(f.bar.mVisible);
    EXPECT_TRUE(f.bar.mUpButton->mVisible);
    f.bar.SetPageSize(10);
    EXPECT_FALSE(f.bar.mVisible);
    EXPECT_FALSE(f.bar.mUpButton->mVisible);
    EXPECT_FALSE(f.bar.mDownButton->mVisible);
}

TEST(ScrollbarWidget, ThumbGeometry)
{
    BarFixture f; // track 100
    f.bar.SetMaxValue(10);
    f.bar.SetPageSize(5);
    f.bar.SetValue(2.5);
    EXPECT_EQ(f.bar.GetTrackSize(), 100);
    // Thumb size is track * page / max = 100 * 5 / 10 = 50; its position is value / (max - page) *
    // (track - thumb) = 2.5 / 5 * 50 = 25.
    EXPECT_EQ(f.bar.GetThumbSize(), 50);
    EXPECT_EQ(f.bar.GetThumbPosition(), 25);
    // The second argument is a track offset: the result is -1 before the thumb's first row 25, 0
    // on rows 25 to 74, and 1 from row 75 on.
    EXPECT_EQ(f.bar.ThumbCompare(0, 24), -1);
    EXPECT_EQ(f.bar.ThumbCompare(0, 25), 0);
    EXPECT_EQ(f.bar.ThumbCompare(0, 74), 0);
    EXPECT_EQ(f.bar.ThumbCompare(0, 75), 1);

    f.bar.SetMaxValue(1000);
    f.bar.SetPageSize(1);
    // 100 * 1 / 1000 would give 0.1 px; the thumb is held at a minimum of 8 px.
    EXPECT_EQ(f.bar.GetThumbSize(), 8);
}

TEST(ScrollbarWidget, ArrowsAndTrackArePlacedAroundTheBar)
{
    BarFixture f;
    EXPECT_EQ(f.bar.GetRect(), Zant::Rect(300, 120, 20, 100));
    EXPECT_EQ(f.bar.mUpButton->GetRect(), Zant::Rect(300, 100, 20, 20));
    EXPECT_EQ(f.bar.mDownButton->GetRect(), Zant::Rect(300, 220, 20, 20));

    f.bar.SetHorizontal(true);
    f.bar.ResizeScrollbar(10, 10, 200, 16);
    // Laid out horizontally, the bar's 16 px thickness becomes the arrow size: the track starts at
    // 10 + 16 = 26 and is 200 - 32 = 168 wide, and the down arrow sits at 10 + 200 - 16 = 194.
    EXPECT_EQ(f.bar.GetRect(), Zant::Rect(26, 10, 168, 16));
    EXPECT_EQ(f.bar.mDownButton->GetRect(), Zant::Rect(194, 10, 16, 16));
    EXPECT_TRUE(f.bar.mUpButton->mHorizontal);
}

TEST(ScrollbarWidget, HeldTrackPagesAtOnceThenAfter25UpdatesThenEvery5UntilTheThumbReachesTheMouse)
{
    BarFixture f;
    f.bar.SetMaxValue(100);
    f.bar.SetPageSize(5); // thumb 8 px at the top
    f.Manager().MouseMove(310, 219);
    // y 219 is track offset 99, below the 8 px thumb, so the press pages down at once by the page
    // size 5.
    f.Manager().MouseDown(310, 219, 1); // near the track's bottom
    std::vector<int> changes = {0};
    double last = f.bar.mValue;
    EXPECT_EQ(last, 5);
    // The 200-update cap only ends the loop if paging never stops; otherwise the loop ends when
    // mUpdateMode drops to 0.
    for (int update = 1; update <= 200 && f.bar.mUpdateMode != 0; ++update) {
        f.Manager().UpdateFrame();
        if (f.bar.mValue != last) {
            changes.push_back(update);
            last = f.bar.mValue;
        }
    }
    ASSERT_GE(changes.size(), 5u);
    // The press pages at update 0, the first repeat waits 25 updates, and later repeats come every
    // 5.
    EXPECT_EQ(std::vector<int>(changes.begin(), changes.begin() + 5), (std::vector<int>{0, 25, 30, 35, 40}));
    EXPECT_EQ(f.bar.mUpdateMode, 0) << "stopped once the thumb reached the mouse";
    // A result other than 1 means track row 99 no longer lies past the thumb's end.
    EXPECT_NE(f.bar.ThumbCompare(10, 99), 1);
    f.Manager().MouseUp(310, 219, 1);
}

TEST(ScrollbarWidget, HeldArrowStepsAtOnceThenEveryUpdateAfter25)
{
    BarFixture f;
    f.bar.SetMaxValue(100);
    f.bar.SetPageSize(5);
    f.Manager().MouseMove(310, 230);
    // y 230 lies in the down arrow's rows 220 to 239, and the press steps the value by 1 at once.
    f.Manager().MouseDown(310, 230, 1); // down arrow
    std::vector<int> changes = {0};
    double last = f.bar.mValue;
    EXPECT_EQ(last, 1);
    for (int update = 1; update <= 28; ++update) {
        f.Manager().UpdateFrame();
        if (f.bar.mValue != last) {
            changes.push_back(update);
            last = f.bar.mValue;
        }
    }
    // After the 25-update wait the arrow steps on every update, so four repeats bring the value to
    // 5; the up-arrow click then takes it back to 4.
    EXPECT_EQ(changes, (std::vector<int>{0, 25, 26, 27, 28}));
    f.Manager().MouseUp(310, 230, 1);
    f.Click(310, 110); // up arrow
    EXPECT_EQ(f.bar.mValue, 4);
}

TEST(ScrollbarWidget, DraggingTheThumbFollowsTheMouse)
{
    BarFixture f;
    f.bar.SetMaxValue(10);
    f.bar.SetPageSize(5); // thumb 50 px, travel 50
    // At value 0 the thumb covers rows 120 to 169; the press at 130 grabs it 10 px in.
    f.Manager().MouseMove(310, 130);
    f.Manager().MouseDown(310, 130, 1);
    f.Manager().MouseDrag(310, 155);
    // 25 px of the 50 px travel is half of max minus page, so 0.5 * 5 = 2.5.
    EXPECT_DOUBLE_EQ(f.bar.mValue, 2.5);
    f.Manager().MouseDrag(310, 400);
    // A drag far below the bar clamps the value to max minus page, 5, which is what AtBottom
    // reports.
    EXPECT_DOUBLE_EQ(f.bar.mValue, 5);
    f.Manager().MouseUp(310, 400, 1);
    EXPECT_TRUE(f.bar.AtBottom());
}

TEST(ScrollbarWidget, DrawsTrackThumbAndArrows)
{
    BarFixture f;
    f.bar.SetMaxValue(10);
    f.bar.SetPageSize(5);
    // Value 5 is the largest, so the 50 px thumb fills rows 170 to 219 and leaves rows 120 to 169
    // as bare track.
    f.bar.SetValue(5);
    // mUpdateMode is set directly so the track draws its paging look without a held press.
    f.bar.mUpdateMode = 1;
    f.Manager().DrawScreen();
    EXPECT_EQ(Pixel(f.screen, 310, 125), 0xFF303030u) << "paging side of the track";
    EXPECT_EQ(Pixel(f.screen, 310, 190), 0xFFD4D4D4u) << "thumb face";
    EXPECT_EQ(Pixel(f.screen, 319, 190), 0xFF000000u) << "thumb's dark edge";
    // Up arrow in a 20x20 button: rows from (20 - 4) / 2 = 8, tip at x 10.
    EXPECT_EQ(Pixel(f.screen, 310, 108), 0xFF000000u);
    EXPECT_EQ(Pixel(f.screen, 309, 108), 0xFFD4D4D4u);
    // Each arrow row widens by one pixel on each side: row 111 is the fourth row and reaches x
    // 307, three pixels left of the tip.
    EXPECT_EQ(Pixel(f.screen, 307, 111), 0xFF000000u);
    // Down arrow: tip three rows lower.
    EXPECT_EQ(Pixel(f.screen, 310, 231), 0xFF000000u);
    EXPECT_EQ(Pixel(f.screen, 309, 231), 0xFFD4D4D4u);
}

namespace {

// The abyss start list's bar at (300, 100): arrows 20x20 above and below, a track
// 100 high with a thumb a third of it.
struct ListBarFixture : AppFixture {
    ListBarFixture() : bar(1, &listener)
    {
        Manager().AddWidget(&bar);
        bar.ResizeScrollbar(300, 100, 20, 140);
        // Max 30 with page 10 makes the thumb about a third of the 100 px track, starting at row
        // 120.
        bar.SetMaxValue(30);
        bar.SetPageSize(10);
        // The first draw puts every part on screen in its rest look, which the tests read back as
        // their baseline.
        Manager().DrawScreen();
    }
    ~ListBarFixture() { Manager().RemoveWidget(&bar); }
    // Reads the fixture screen as row-major rows 640 pixels wide.
    uint32_t Pixel(int x, int y) { return screen.GetBits()[y * 640 + x]; }
    Recorder listener;
    Zant::DialogScrollbar bar;
};

struct LitPart {
    const char* name;
    int x, y; // a pixel of the part's face, on the screen
};

} // namespace

// Whatever part of the bar the mouse comes over lights at once, and goes back to
// its rest look as the mouse leaves it, with no press in between: the screen is
// drawn as the widget manager draws it, dirty widgets only.
TEST(DialogScrollbar, EachPartLightsUnderTheMouseAndGoesOutAsItLeaves)
{
    // Each point is one pixel inside a part's face: the thumb near the top of the track, and the
    // arrows at rows 103 and 237 of their 20 px buttons.
    const LitPart parts[] = {{"thumb", 312, 130}, {"up arrow", 304, 103}, {"down arrow", 304, 237}};
    for (const LitPart& part : parts) {
        SCOPED_TRACE(part.name);
        ListBarFixture f;
        // Each part gets a fresh fixture, so each rest colour is read from an untouched bar.
        const uint32_t rest = f.Pixel(part.x, part.y);
        f.Manager().MouseMove(part.x, part.y);
        f.Manager().DrawScreen();
        const uint32_t lit = f.Pixel(part.x, part.y);
        EXPECT_NE(lit, rest) << "not lit under the mouse";
        // (600, 400) is away from every part of the bar; the redraw must restore the rest colour
        // even though no press happened.
        f.Manager().MouseMove(600, 400);
        f.Manager().DrawScreen();
        EXPECT_EQ(f.Pixel(part.x, part.y), rest) << "still lit after the mouse left";
    }
}

// The thumb lights only with the mouse over it: over the empty track beside it
// (above or below), it keeps its rest look.
TEST(DialogScrollbar, TheThumbLightsOnlyUnderTheMouse)
{
    ListBarFixture f;
    const int thumbX = 312, thumbY = 130;
    const uint32_t rest = f.Pixel(thumbX, thumbY);
    // Both points lie below the thumb, so the thumb must keep its rest colour while the mouse is
    // at either one.
    for (const int trackY : {200, 225}) {
        f.Manager().MouseMove(thumbX, trackY);
        f.Manager().DrawScreen();
        EXPECT_EQ(f.Pixel(thumbX, thumbY), rest) << "lit with the mouse on the track at y " << trackY;
    }
    f.Manager().MouseMove(thumbX, thumbY);
    f.Manager().DrawScreen();
    EXPECT_NE(f.Pixel(thumbX, thumbY), rest) << "not lit under the mouse";
    // Moving straight from the thumb onto the track at y 210 must also restore the rest colour.
    f.Manager().MouseMove(thumbX, 210);
    f.Manager().DrawScreen();
    EXPECT_EQ(f.Pixel(thumbX, thumbY), rest) << "still lit after the mouse moved on to the track";
}
