// Captions painted into the glass buttons' pictures, measured as the player reads
// them: in every look, the rest look among them (what a player sees most), the
// letters read by their own colour against the face right round them, whatever
// rim they wear.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/art/ArtFixture.h"
#include "tests/support/TextContrast.h"

using namespace ArtTest;

namespace {

// A caption's box in a picture: a little of the face either side of its letters.
struct CaptionInPicture {
    const char* picture;
    int x, y, w, h;
};

// The menu's plates at rest lie in the menu picture itself; lit and pressed,
// each is a picture of its own. The big plates hold a title and a line under it
// right of their icon, the small ones a caption inside their frame.
const CaptionInPicture CAPTIONS[] = {
    // At rest: the menu, the status bar and the title's continue button.
    {"gameselector", 303 + 76, 32 + 24, 226, 34},
    {"gameselector", 303 + 76, 32 + 60, 226, 22},
    {"gameselector", 303 + 76, 136 + 24, 226, 34},
    {"gameselector", 303 + 76, 136 + 60, 226, 22},
    {"gameselector", 303 + 76, 240 + 24, 226, 34},
    {"gameselector", 303 + 76, 240 + 60, 226, 22},
    {"gameselector", 307 + 6, 362 + 6, 192, 29},
    {"gameselector", 307 + 6, 404 + 6, 192, 29},
    {"gameselector", 511 + 6, 362 + 6, 86, 71},
    {"statusbarX", 380 + 4, 4 + 4, 73, 22},
    {"statusbarX", 466 + 4, 4 + 4, 73, 22},
    {"statusbarX", 553 + 4, 4 + 4, 73, 22},
    {"title_continue", 4, 3, 227, 22},
    // The word painted into the boss's meter, right of its window.
    {"boss_meter", 333, 11, 36, 18},
    // Lit under the mouse.
    {"button_adventure_over", 76, 24, 226, 34},
    {"button_abyss_over", 76, 60, 226, 22},
    {"button_hall_over", 6, 6, 192, 29},
    {"button_quit_over", 6, 6, 86, 71},
    {"statusbarX_pause_over", 4, 4, 73, 22},
    {"title_continue_over", 4, 3, 227, 22},
    // Pressed.
    {"button_tutor_down", 76, 24, 226, 34},
    {"button_tutor_down", 76, 60, 226, 22},
    {"button_options_down", 6, 6, 192, 29},
    {"button_quit_down", 6, 6, 86, 71},
    {"statusbarX_options_down", 4, 4, 73, 22},
    {"statusbarX_quit_down", 4, 4, 73, 22},
    {"title_continue_down", 4, 3, 227, 22},
};

} // namespace

TEST_F(ArtImages, GlassButtonCaptionsReadByTheirOwnColourInEveryLook)
{
    for (const CaptionInPicture& c : CAPTIONS) {
        SCOPED_TRACE(std::string(c.picture) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        const ImageLib::Image& picture = Pic(c.picture);
        ASSERT_GE(picture.mWidth, c.x + c.w);
        ASSERT_GE(picture.mHeight, c.y + c.h);
        const TestSupport::PaintedCaption caption = TestSupport::MeasurePaintedCaption(picture, c.x, c.y, c.w, c.h);
        EXPECT_GE(caption.letterPixels, 12) << "no caption painted there";
        EXPECT_GE(caption.ratio, TestSupport::LEGIBLE_CONTRAST)
            << "letters " << std::hex << caption.letterColour << std::dec << " read " << caption.ratio
            << ":1 on the face's band";
    }
}

namespace {

// The ink of dark letters on the Hall of Fame's cream panel within a box: its
// extent, left < 0 when there is none.
struct Ink {
    int left = -1, right = -1, top = -1, bottom = -1;
};

Ink DarkInk(const ImageLib::Image& p, int x0, int y0, int x1, int y1)
{
    Ink ink;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t px = p.Pixel(x, y);
            if (TestSupport::RelativeLuminance(px) > 0.25)
                continue;
            if (ink.left < 0) {
                ink = {x, x, y, y};
                continue;
            }
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}

} // namespace

// The adventure table's column headings stand over their rule (x 40 to 324 under
// baseline 146) in one face: the last column's heading is not squeezed narrower
// and shorter than the others, nor does it run past the rule's end.
TEST_F(ArtImages, HallOfFameHeadingsStandOverTheirRuleInOneFace)
{
    const ImageLib::Image& p = Pic("high_score_bg");
    ASSERT_GE(p.mWidth, 640);
    constexpr int RULE_RIGHT = 324, TOP = 132, BASELINE = 147;
    // The score heading ends at x 264; the last column's starts past it.
    const Ink score = DarkInk(p, 200, TOP, 266, BASELINE + 3);
    const Ink last = DarkInk(p, 268, TOP, 336, BASELINE + 3);
    ASSERT_GE(score.left, 0);
    ASSERT_GE(last.left, 0) << "no heading over the last column";
    EXPECT_LE(last.right, RULE_RIGHT) << "the heading runs past the rule's end";
    EXPECT_EQ(last.bottom - last.top, score.bottom - score.top) << "letters of another height than SCORE's";
}
