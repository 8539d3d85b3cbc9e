// A font's ink box is the box of the pixels its text puts down: drawn through the
// real font into a clear picture (a pixel is touched when it is no longer clear: a
// glow added onto it lights it without alpha), no touched pixel lies outside the box the font
// gives for that text (its glyphs can reach past the advance: a slanted last
// letter, a rim round the letters), and each of the box's edges is touched (a
// glyph's cell is taller and often wider than its letter; what is measured by the
// box, a divider beside a letter or a plate round it, must fit the letters).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "framework/graphics/FontHost.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/MemoryImage.h"
#include "tests/support/TestSupport.h"

using namespace Zant;

namespace {

struct InkCase {
    const char* font;
    const char* tag; // "" for none
    const char* text;
    // Every edge of the box is lit. Not so for a glow added onto the picture: its
    // faintest pixels add less than a step of the text's colour.
    bool tight = true;
};

const InkCase CASES[] = {
    {"UnsteadyOversteer22.txt", "", "+105 PTS"},
    {"UnsteadyOversteer22.txt", "DarkRim", "+105 PTS"},
    {"UnsteadyOversteer22.txt", "DarkRim", "+12345 PTS"},
    {"UnsteadyOversteer22.txt", "DarkRim", "WAVY jig"},
    {"MyriadCondensedWeb28Bold.txt", "", "Level Complete!"},
    {"SwissCheesed24.txt", "", "AVOW fly"},
    {"12ptfontglow.txt", "", "Wq|", false},
    {"MyriadCondensedWeb15.txt", "", "BEGIN"},
    {"MyriadCondensedWeb15.txt", "", "I"},
    {"MyriadCondensedWeb12Bold.txt", "", "WAVY"},
    {"MyriadCondensedWeb14Bold.txt", "", "LO"},
};

} // namespace

TEST(InkBox, HoldsEveryPixelTheTextPutsDown)
{
    SoftwareFontHost host;
    constexpr int PEN_X = 60, BASELINE = 60;
    for (const InkCase& c : CASES) {
        SCOPED_TRACE(std::string(c.font) + " " + c.tag + " \"" + c.text + "\"");
        ImageFont font(&host, TestSupport::GameDir() + "/data/" + c.font);
        ASSERT_TRUE(font.IsLoaded()) << font.LoadError();
        if (*c.tag)
            font.AddTag(c.tag);
        MemoryImage picture;
        picture.Create(font.StringWidth(c.text) + 2 * PEN_X, font.GetHeight() + 2 * BASELINE);
        std::fill_n(picture.GetBits(), size_t(picture.GetWidth()) * picture.GetHeight(), 0u);
        picture.BitsChanged();
        Graphics g(&picture);
        font.DrawString(&g, PEN_X, BASELINE, c.text, Color(255, 255, 255),
                        Rect(0, 0, picture.GetWidth(), picture.GetHeight()));

        const Rect ink = font.InkBox(c.text);
        int touched = 0, outside = 0, left = INT32_MAX, right = INT32_MIN, top = INT32_MAX, bottom = INT32_MIN;
        const uint32_t* bits = picture.GetBits();
        for (int y = 0; y < picture.GetHeight(); ++y)
            for (int x = 0; x < picture.GetWidth(); ++x) {
                if (bits[size_t(y) * picture.GetWidth() + x] == 0u)
                    continue;
                ++touched;
                left = std::min(left, x - PEN_X);
                right = std::max(right, x - PEN_X);
                top = std::min(top, y - BASELINE);
                bottom = std::max(bottom, y - BASELINE);
                const int ix = x - PEN_X, iy = y - BASELINE;
                outside += ix < ink.x || ix >= ink.Right() || iy < ink.y || iy >= ink.Bottom();
            }
        EXPECT_GT(touched, 0);
        EXPECT_EQ(outside, 0) << "ink box " << ink.x << "," << ink.y << " " << ink.width << "x" << ink.height
                              << ", drawn up to x " << right << ", advance " << font.StringWidth(c.text);
        if (c.tight) {
            EXPECT_EQ(ink, Rect(left, top, right - left + 1, bottom - top + 1))
                << "ink box " << ink.x << "," << ink.y << " " << ink.width << "x" << ink.height << ", drawn " << left
                << "," << top << " to " << right << "," << bottom;
        }
    }
}
