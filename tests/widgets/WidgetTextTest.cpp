/*
 * Tests a widget's text drawing with a fake font whose characters are each 10 pixels wide. The
 * font records each string it is asked to draw, with its position and colour, instead of painting
 * pixels. Each case builds a fresh fixture, so recorded runs never carry over from one case to the
 * next. The tests compare returned widths and heights, and the recorded runs, with expected
 * values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/Widget.h"

namespace {

// Every character is 10 pixels wide; drawn runs are recorded with their colour.
class GridFont : public Zant::Font {
public:
    // These metrics (ascent 12, padding 2, height 16) are what the expected heights below are
    // built on.
    GridFont()
    {
        mAscent = 12;
        mAscentPadding = 2;
        mHeight = 16;
    }
    // Width depends only on the character count: "ab^FF0000^cd" draws four characters, so its
    // expected width is 40.
    int StringWidth(const std::string& text) override { return 10 * static_cast<int>(text.size()); }
    void DrawString(Zant::Graphics* g, int x, int y, const std::string& text, const Zant::Color& color,
                    const Zant::Rect& clip) override
    {
        // Records the run and ignores the clip, so tests see exactly what the widget asked to
        // draw.
        runs.push_back({text, x, y, color});
    }
    // The copy carries the runs recorded so far along with the metrics.
    Font* Duplicate() override { return new GridFont(*this); }

    struct Run {
        std::string text;
        int x, y;
        Zant::Color color;
    };
    std::vector<Run> runs;
};

struct TextFixture {
    TextFixture()
    {
        image.Create(100, 100);
        g.SetFont(&font);
        // A colour no markup case uses, so a run drawn in the default colour can be told from one
        // a colour code changed.
        g.SetColor(Zant::Color(1, 2, 3));
    }
    Zant::MemoryImage image;
    Zant::Graphics g{&image};
    GridFont font;
    Zant::Widget widget;
};

} // namespace

TEST(WidgetText, ColourMarkupSwitchesColourAndTakesNoRoom)
{
    struct Case {
        std::string text;
        int width;
        std::vector<std::string> runs;
    } cases[] = {
        {"ab^FF0000^cd", 40, {"ab", "cd"}},
        {"a^^b", 30, {"a^b"}},
        // A stray caret near the end is drawn, not a reason to cut the text.
        {"ab^c", 40, {"ab^c"}},
        // A code ending exactly at the end takes no room.
        {"abc^FF0000^", 30, {"abc"}},
        // Not six hexadecimal digits: no colour code, drawn as it stands.
        {"x^zz00gg^y", 100, {"x^zz00gg^y"}},
    };
    for (const Case& c : cases) {
        TextFixture f;
        // Text starts at x 5, so each run's x is 5 plus 10 per character drawn before it.
        int width = f.widget.WriteString(&f.g, c.text, 5, 20);
        EXPECT_EQ(width, c.width) << c.text;
        std::vector<std::string> drawn;
        for (auto& r : f.font.runs)
            drawn.push_back(r.text);
        EXPECT_EQ(drawn, c.runs) << c.text;
    }
    TextFixture f;
    f.widget.WriteString(&f.g, "ab^ff8000^cd", 5, 20);
    ASSERT_EQ(f.font.runs.size(), 2u);
    // The second run follows "ab": 5 + 2 × 10 = 25. Its colour comes from lowercase hex digits,
    // 255, 128, 0.
    EXPECT_EQ(f.font.runs[1].x, 25);
    EXPECT_EQ(f.font.runs[1].color, Zant::Color(255, 128, 0));
}

TEST(WidgetText, WrappedLinesKeepTheColourOfACodeAtTheBreak)
{
    TextFixture f;
    // 50 pixels hold five characters, so "aa bb" fits on a line and the code ^00FF00^ falls at a
    // break.
    f.widget.WriteWordWrapped(&f.g, Zant::Rect(0, 0, 50, 0), "aa bb ^00FF00^cc dd");
    ASSERT_GE(f.font.runs.size(), 2u);
    EXPECT_EQ(f.font.runs.back().color, Zant::Color(0, 255, 0));
}

TEST(WidgetText, JustificationMeasuresFirst)
{
    TextFixture f;
    // The last argument chooses justification. With 40 px of text in 100 px, the runs land at 30
    // for 0 and at 60 for 1.
    f.widget.WriteString(&f.g, "abcd", 0, 0, 100, 0);
    f.widget.WriteString(&f.g, "abcd", 0, 0, 100, 1);
    ASSERT_EQ(f.font.runs.size(), 2u);
    EXPECT_EQ(f.font.runs[0].x, 30);
    EXPECT_EQ(f.font.runs[1].x, 60);
}

TEST(WidgetText, WordWrapBreaksAtSpacesNewlinesAndInsideLongWords)
{
    struct Case {
        std::string text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"aa bb cc", 50, {"aa bb", "cc"}},
        {"aa\nbb", 100, {"aa", "bb"}},
        {"abcdefgh", 30, {"abc", "def", "gh"}},
        {"abcdefgh", 5, {"a", "b", "c", "d", "e", "f", "g", "h"}}, // at least one a line
    };
    for (const Case& c : cases) {
        TextFixture f;
        // A rectangle of height 0 leaves the line count to the width alone; for three lines the
        // expected height is 10 + 2 × 16 + 4 = 46.
        int height = f.widget.WriteWordWrapped(&f.g, Zant::Rect(0, 0, c.width, 0), c.text);
        std::vector<std::string> drawn;
        for (auto& r : f.font.runs)
            drawn.push_back(r.text);
        EXPECT_EQ(drawn, c.lines) << c.text;
        // y0 + (lines - 1) * spacing + descent
        EXPECT_EQ(height, 10 + static_cast<int>(c.lines.size() - 1) * 16 + 4) << c.text;
    }
}

TEST(WidgetText, WrappedHeightComesFromTheFontAndTheWidth)
{
    TextFixture f;
    EXPECT_EQ(f.widget.GetWordWrappedHeight(&f.g, 50, "aa bb cc"), 10 + 16 + 4);
    // The fourth argument replaces the font's line spacing of 16 with 20.
    EXPECT_EQ(f.widget.GetWordWrappedHeight(&f.g, 50, "aa bb cc", 20), 10 + 20 + 4);
}

TEST(WidgetText, CountDigits)
{
    Zant::Widget w;
    // Zero still counts as one digit.
    EXPECT_EQ(w.CountDigits(0), 1);
    EXPECT_EQ(w.CountDigits(9), 1);
    EXPECT_EQ(w.CountDigits(10), 2);
    EXPECT_EQ(w.CountDigits(123456), 6);
}
