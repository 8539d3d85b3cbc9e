/*
 * Checks how FontData reads descriptor text, through a fake host that records the error messages
 * it is shown and the images it loads. Each Loaded gives the host the sizes of two sheets (a.png
 * at 20x10, b.png at 8x8) and loads the script as if read from data\f.txt, so image names resolve
 * to data/ paths. The cases cover loads refused for having no drawable glyph, the wording of
 * errors and the line they quote, where a load stops, and which settings reach which layer.
 */
#include "framework/graphics/FontData.h"

#include <gtest/gtest.h>

#include "framework/graphics/FontHost.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "tests/support/TestSupport.h"
#include "tests/text/FakeFontHost.h"

using namespace Zant;

namespace {

// Owns the FontData it loads and deletes it when it goes; the host stays a member, so its errors
// and loads can be read after the constructor.
struct Loaded {
    FontData* data = new FontData();
    FakeFontHost host;
    ~Loaded() { delete data; }
    // The descriptor path uses backslashes, yet the host is asked for "data/a.png", as the loads
    // check further down expects.
    Loaded(const std::string& text, const std::string& path = "data\\f.txt")
    {
        host.sizes["data/a.png"] = {20, 10};
        host.sizes["data/b.png"] = {8, 8};
        data->LoadDescriptorText(&host, path, text);
    }
    // Layer names are kept in upper case, so tests look up "MAIN" for a layer created as "Main";
    // at() throws when no layer has that name.
    FontLayer& Layer(const std::string& name) { return *data->mFontLayerMap.at(name); }
};

// Every error message starts with this line, naming the descriptor path exactly as it was given.
const std::string HEADER = "Font Descriptor Error in data\\f.txt\r\n";
// One drawable glyph, appended where a test is about something else: a descriptor
// without any is refused.
const std::string GLYPH = "\nCreateLayer Glyph; LayerSetImage Glyph 'b.png';"
                          " LayerSetImageMap Glyph ('a') ((0, 0, 1, 1)); LayerSetCharWidths Glyph ('a') (1);";

} // namespace

// Each case fails only the checks made after the whole script has run, and with exactly one error.
// Read in order, the cases show which check speaks first: no image, then no characters, then no
// widths.
TEST(FontDescriptor, DescriptorsWithoutAGlyphAreRefused)
{
    // An empty or cut file runs no failing command, yet would draw every text as nothing.
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"", "No Layer Image Set"},
        {"# a comment\n\n   # indented comment ; with semicolon\r\n\t\n", "No Layer Image Set"},
        {"CreateLayer M; LayerSetAscent M 3;", "No Layer Image Set"},
        {"CreateLayer M; LayerSetImage M 'a.png';", "No Characters Defined"},
        {"CreateLayer M; LayerSetImage M 'a.png'; LayerSetImageMap M ('A') ((0, 0, 0, 5));", "No Characters Defined"},
        {"CreateLayer M; LayerSetImage M 'a.png'; LayerSetCharWidths M ('A') (5);", "No Characters Defined"},
        // Cut after the image map, before the widths: every word would be one glyph.
        {"CreateLayer M; LayerSetImage M 'a.png'; LayerSetImageMap M ('A', 'B') ((0, 0, 2, 5), (2, 0, 2, 5));",
         "No Character Widths Defined"},
        {"CreateLayer M; LayerSetImage M 'a.png'; LayerSetImageMap M ('A') ((0, 0, 2, 5));"
         "CreateLayerFrom Rim M; LayerSetCharWidths Rim ('A') (0);",
         "No Character Widths Defined"},
    };
    for (const Case& c : cases) {
        Loaded f(c.script);
        EXPECT_FALSE(f.data->mInitialized) << c.script;
        ASSERT_EQ(f.host.errors.size(), 1u) << c.script;
        EXPECT_EQ(f.host.errors[0], HEADER + c.error) << c.script;
        EXPECT_EQ(f.data->mLoadError, HEADER + c.error) << c.script;
    }
    // Comments and blank lines around a real glyph do not stop a load.
    Loaded comments("# a comment\n\n" + GLYPH + "\n# trailing\n");
    EXPECT_TRUE(comments.data->mInitialized);
    EXPECT_TRUE(comments.host.errors.empty());
}

TEST(FontDescriptor, ErrorsNameTheirTextAndTheLineOfTheSemicolon)
{
    struct Case {
        const char* script;
        std::vector<std::string> errors; // the texts between header and " on "
        const char* line;                // the current line part of the last error
    } cases[] = {
        {"Bogus 1;", {"Unknown Command"}, "Line 1:\r\n\r\nBogus 1"},
        {"(a) b;", {"Missing Command"}, "Line 1:\r\n\r\n(a) b"},
        {"CreateLayer;", {"Invalid Number of Parameters"}, "Line 1:\r\n\r\nCreateLayer"},
        {"CreateLayer A;\ncreatelayer a;", {"Layer Already Exists"}, "Line 2:\r\n\r\ncreatelayer a"},
        {"LayerSetAscent\nNope\n3;", {"Undefined Layer", "Invalid Paramater Type"},
         "Line 3:\r\n\r\nLayerSetAscent\nNope\n3"},
        {"SetCharMap ('a','b') ('c');", {"List Size Mismatch"}, "Line 1:\r\n\r\nSetCharMap ('a','b') ('c')"},
        {"SetCharMap ('ab','b') ('c');", {"Invalid Paramater Type"}, nullptr},
        {"CreateLayer M; LayerSetImage M 'missing.png';", {"Failed to Load Image"}, nullptr},
        {"CreateLayer M; LayerSetImageMap M ('a') ((0,0,1,1));", {"Layer image not set"}, nullptr},
        {"CreateLayer M; LayerSetDrawMode M 2;", {"Invalid Paramater Type"}, nullptr},
        {"CreateLayer M; LayerSetAscent M +5;", {"Invalid Paramater Type"}, nullptr},
        {"CreateLayer M; LayerSetAscent M (1);", {"Invalid Paramater Type"}, nullptr},
        {"CreateLayer M; LayerSetOffset M (1 2 3);", {"Invalid Paramater Type"}, nullptr},
        {"CreateLayer M; LayerSetColorMult M (1 1 1);", {"Invalid Paramater Type"}, nullptr},
        {"CreateLayer M; LayerSetKerningPairs M ('AVX') (1);", {"Invalid Paramater Type"}, nullptr},
        {"Define 5x (1);", {"Invalid Paramater Type"}, nullptr},
        {"Define x (1 y);", {"Unable to Dereference \"Y\""}, nullptr},
        {"CreateLayer 'unterminated;", {"Unterminated Single Quotes"}, nullptr},
    };
    for (const Case& c : cases) {
        Loaded f(c.script);
        EXPECT_FALSE(f.data->mInitialized) << c.script;
        ASSERT_EQ(f.host.errors.size(), c.errors.size()) << c.script;
        for (size_t i = 0; i < c.errors.size(); ++i) {
            const std::string& shown = f.host.errors[i];
            EXPECT_EQ(shown.substr(0, HEADER.size() + c.errors[i].size()), HEADER + c.errors[i]) << c.script;
            // A case with no line checks only the start of each message.
            if (c.line) {
                EXPECT_EQ(shown, HEADER + c.errors[i] + " on " + c.line) << c.script;
            }
        }
    }
}

// Quoted text is cut to its first 100 characters, then followed by its full length. "Bogus " is 6
// characters, so 94 x's fill the 100, and 6 + 1048576 = 1048582. In the Define case, the
// dereferenced name is shown upper-cased, and "Define a (1 " (12) plus the word plus ")" gives
// 1048589.
TEST(FontDescriptor, AHugeLineIsQuotedByItsStartOnly)
{
    const std::string word(1 << 20, 'x');
    struct Case {
        std::string script;
        std::string shown; // the whole message
    } cases[] = {
        {"Bogus " + word + ";", HEADER + "Unknown Command on Line 1:\r\n\r\nBogus " + std::string(94, 'x') +
                                    "... (1048582 characters)"},
        {"Define a (1 " + word + ");", HEADER + "Unable to Dereference \"" + std::string(100, 'X') +
                                           "... (1048576 characters)\" on Line 1:\r\n\r\nDefine a (1 " +
                                           std::string(88, 'x') + "... (1048589 characters)"},
    };
    for (const Case& c : cases) {
        Loaded f(c.script);
        EXPECT_FALSE(f.data->mInitialized);
        ASSERT_EQ(f.host.errors.size(), 1u);
        EXPECT_EQ(f.host.errors[0], c.shown);
    }
}

// Layer A, made before the bad command, survives; B, after it, is never made.
TEST(FontDescriptor, TheFirstErrorStopsTheLoad)
{
    Loaded f("CreateLayer A; Bogus; CreateLayer B;");
    EXPECT_FALSE(f.data->mInitialized);
    EXPECT_EQ(f.host.errors.size(), 1u);
    EXPECT_EQ(f.data->mFontLayerMap.count("A"), 1u);
    EXPECT_EQ(f.data->mFontLayerMap.count("B"), 0u);
}

// A semicolon inside quotes does not end the command; backslash escapes and a single quote inside
// double quotes stay in the value. Define names are found regardless of case, and Z takes X's
// value. DataToString keeps a lone string's quotes but shows list elements bare.
TEST(FontDescriptor, QuotedSemicolonsAndEscapesStayInTheValue)
{
    Loaded f("Define X ';';\nDefine Y ('\\\\' \"'\" '\\'' ';' ' ');\nDefine Z X;" + GLYPH);
    ASSERT_TRUE(f.data->mInitialized) << (f.host.errors.empty() ? "" : f.host.errors[0]);
    EXPECT_EQ(f.data->DataToString(f.data->FindDefine("x")), "';'");
    EXPECT_EQ(f.data->DataToString(f.data->FindDefine("Y")), "(\\, ', ', ;,  )");
    EXPECT_EQ(f.data->DataToString(f.data->FindDefine("z")), "';'");
}

// Tags are stored upper-cased. Colours are scaled by 255 and cut to the byte range: 0.5 gives 127,
// 2 gives 255 and 0.1 gives 25. Kerning keeps a signed byte: 200 becomes 200 - 256 = -56 and -300
// becomes -300 + 256 = -44. CreateLayerFrom copies widths, kerning and tags, and the list holds
// Main, Copy and Glyph.
TEST(FontDescriptor, NamesIgnoreCaseAndSettingsApply)
{
    Loaded f("createlayer Main;\n"
             "LayerSetAscent main 3; LAYERSETASCENTPADDING MAIN -1; LayerSetLineSpacingOffset Main 2;\n"
             "LayerSetOffset Main (1, -2); LayerSetSpacing Main 1; LayerSetBaseOrder Main -1;\n"
             "LayerSetColorMult Main (0.5, 1, 0, 2); LayerSetColorAdd Main (0.1, 0, 0, 0);\n"
             "LayerPointRange Main 8 20; LayerSetPointSize Main 12; LayerSetDrawMode Main 1;\n"
             "LayerRequireTags Main ('bold'); LayerExcludeTags Main ('Small');\n"
             "SetDefaultPointSize 13; SetCharMap ('a') ('b');\n"
             "LayerSetCharWidths Main ('A', 'V') (7, 6); LayerSetCharOrders Main ('A') (3);\n"
             "LayerSetKerningPairs Main ('AV', 'VA', 'xy') (-2, 200, -300);\n"
             "CreateLayerFrom Copy Main;" +
             GLYPH);
    ASSERT_TRUE(f.data->mInitialized) << (f.host.errors.empty() ? "" : f.host.errors[0]);
    FontLayer& m = f.Layer("MAIN");
    EXPECT_EQ(m.mAscent, 3);
    EXPECT_EQ(m.mAscentPadding, -1);
    EXPECT_EQ(m.mLineSpacingOffset, 2);
    EXPECT_EQ(m.mOffsetX, 1);
    EXPECT_EQ(m.mOffsetY, -2);
    EXPECT_EQ(m.mSpacing, 1);
    EXPECT_EQ(m.mBaseOrder, -1);
    EXPECT_EQ(m.mColorMult, Color(127, 255, 0, 255));
    EXPECT_EQ(m.mColorAdd, Color(25, 0, 0, 0));
    EXPECT_EQ(m.mMinPointSize, 8);
    EXPECT_EQ(m.mMaxPointSize, 20);
    EXPECT_EQ(m.mPointSize, 12);
    EXPECT_EQ(m.mDrawMode, 1);
    EXPECT_EQ(m.mRequiredTags, std::vector<std::string>{"BOLD"});
    EXPECT_EQ(m.mExcludedTags, std::vector<std::string>{"SMALL"});
    EXPECT_EQ(f.data->mDefaultPointSize, 13);
    EXPECT_EQ(f.data->mCharMap[uint8_t('a')], 'b');
    EXPECT_EQ(m.mCharData[uint8_t('A')].mWidth, 7);
    EXPECT_EQ(m.mCharData[uint8_t('V')].mWidth, 6);
    EXPECT_EQ(m.mCharData[uint8_t('A')].mOrder, 3);
    EXPECT_EQ(m.mKerning.Get('A', 'V'), -2);
    EXPECT_EQ(m.mKerning.Get('V', 'A'), -56); // kept as a signed byte
    EXPECT_EQ(m.mKerning.Get('x', 'y'), -44);
    // Pairs not named, also those that start or end a named one, add nothing.
    for (const auto& [first, next] : {std::pair{'A', 'A'}, {'V', 'V'}, {'y', 'x'}, {'A', 'x'}, {'B', 'V'}})
        EXPECT_EQ(m.mKerning.Get(uint8_t(first), uint8_t(next)), 0) << first << next;
    FontLayer& copy = f.Layer("COPY");
    EXPECT_EQ(copy.mKerning.Get('A', 'V'), -2);
    EXPECT_EQ(copy.mKerning.Get('x', 'y'), -44);
    EXPECT_EQ(copy.mCharData[uint8_t('A')].mWidth, 7);
    EXPECT_EQ(copy.mRequiredTags, m.mRequiredTags);
    EXPECT_EQ(f.data->mFontLayerList.size(), 3u);
}

// The span list starts at x 2, y 1, height 9, and lays widths 4, 5 and 6 side by side, giving x 2,
// 6 and 11. The defined name Chars serves as the character list.
TEST(FontDescriptor, ImageMapFromSpanListAndDefaultHeight)
{
    Loaded f("CreateLayer M; LayerSetImage M 'a.png';\n"
             "Define Chars ('A', 'B', 'C');\n"
             "CreateHorzSpanRectList Rects (2, 1, 0, 9) (4, 5, 6);\n"
             "LayerSetCharOffsets M ('B') ((0, 1));\n"
             "LayerSetImageMap M Chars Rects;\n"
             "LayerSetCharWidths M Chars (4, 5, 6);");
    ASSERT_TRUE(f.data->mInitialized) << (f.host.errors.empty() ? "" : f.host.errors[0]);
    FontLayer& m = f.Layer("M");
    EXPECT_EQ(m.mCharData[uint8_t('A')].mImageRect, Rect(2, 1, 4, 9));
    EXPECT_EQ(m.mCharData[uint8_t('B')].mImageRect, Rect(6, 1, 5, 9));
    EXPECT_EQ(m.mCharData[uint8_t('C')].mImageRect, Rect(11, 1, 6, 9));
    EXPECT_EQ(m.mDefaultHeight, 10);
}

// a.png is 20 wide, so B's rectangle from 15 with width 6 ends at 21, past the edge. Loading stops
// there: A keeps its rectangle, and B and C stay empty.
TEST(FontDescriptor, OutOfBoundsRectangleStopsButKeepsEarlierOnes)
{
    Loaded f("CreateLayer M; LayerSetImage M 'a.png';\n"
             "LayerSetImageMap M ('A', 'B', 'C') ((0, 0, 5, 10), (15, 0, 6, 10), (0, 0, 1, 1));");
    EXPECT_FALSE(f.data->mInitialized);
    ASSERT_EQ(f.host.errors.size(), 1u);
    EXPECT_EQ(f.host.errors[0].substr(HEADER.size(), 29), "Image rectangle out of bounds");
    FontLayer& m = f.Layer("M");
    EXPECT_EQ(m.mCharData[uint8_t('A')].mImageRect, Rect(0, 0, 5, 10));
    EXPECT_EQ(m.mCharData[uint8_t('B')].mImageRect, Rect());
    EXPECT_EQ(m.mCharData[uint8_t('C')].mImageRect, Rect());
}

// These cover a width that would overflow when added to x, a negative width and a negative y.
TEST(FontDescriptor, HugeOrNegativeRectanglesAreOutOfBounds)
{
    for (const char* rect : {"(2147483647, 0, 2147483647, 1)", "(5, 0, -3, 1)", "(0, -1, 1, 1)"}) {
        Loaded f(std::string("CreateLayer M; LayerSetImage M 'a.png'; LayerSetImageMap M ('A') (") + rect + ");");
        EXPECT_FALSE(f.data->mInitialized) << rect;
        ASSERT_EQ(f.host.errors.size(), 1u) << rect;
        EXPECT_NE(f.host.errors[0].find("Image rectangle out of bounds"), std::string::npos) << rect;
    }
}

// 'BB' is not one character, so it is a type error, yet A and C still get their widths. The
// surplus fourth width adds no size-mismatch error of its own.
TEST(FontDescriptor, TypeErrorWinsButValidElementsApply)
{
    Loaded f("CreateLayer M; LayerSetCharWidths M ('A', 'BB', 'C') (1, 2, 3, 4);");
    ASSERT_EQ(f.host.errors.size(), 1u);
    EXPECT_NE(f.host.errors[0].find("Invalid Paramater Type"), std::string::npos);
    FontLayer& m = f.Layer("M");
    EXPECT_EQ(m.mCharData[uint8_t('A')].mWidth, 1);
    EXPECT_EQ(m.mCharData[uint8_t('C')].mWidth, 3);
}

// Single quotes, double quotes and a bare name all name a file; the host is asked for a.png only
// once, and both layers share the result.
TEST(FontDescriptor, LayersNamingOneFileShareOneImage)
{
    Loaded f("CreateLayer A; CreateLayer B; LayerSetImage A 'a.png'; LayerSetImage B \"a.png\";"
             "CreateLayer C; LayerSetImage C b.png;" +
             GLYPH);
    ASSERT_TRUE(f.data->mInitialized);
    EXPECT_EQ(f.Layer("A").mImage, f.Layer("B").mImage);
    EXPECT_NE(f.Layer("A").mImage, f.Layer("C").mImage);
    EXPECT_EQ(f.host.loads, (std::vector<std::string>{"data/a.png", "data/b.png"}));
    // Glyph images are kept in palette form.
    EXPECT_TRUE(static_cast<MemoryImage*>(f.Layer("A").mImage)->IsPalettized());
}

// The pointers to the drawing bits and row spans are the same after a draw as before it, so
// drawing built neither afresh.
TEST(FontDescriptor, GlyphSheetsAreReadyToDrawOnceLoaded)
{
    // A text drawn in play builds nothing: the sheet's drawing form comes with the load.
    Loaded f(GLYPH);
    ASSERT_TRUE(f.data->mInitialized);
    auto* sheet = static_cast<MemoryImage*>(f.Layer("GLYPH").mImage);
    ASSERT_TRUE(sheet->IsPalettized());
    EXPECT_TRUE(sheet->HasExpandedBits());
    ASSERT_TRUE(sheet->HasRowSpans());
    const uint32_t* drawn = sheet->GetDrawBits();
    const RowSpans* spans = sheet->GetRowSpans();
    MemoryImage screen;
    const std::vector<uint32_t> black(64 * 16, 0xFF000000u);
    screen.SetBits(black.data(), 64, 16);
    Graphics g(&screen);
    g.DrawImage(sheet, 1, 1);
    EXPECT_EQ(sheet->GetDrawBits(), drawn);
    EXPECT_EQ(sheet->GetRowSpans(), spans);
}

// A file that cannot be opened leaves the font uninitialized without showing any error. A real
// file is read from the path as given, so b.png's size is keyed by its path in the temporary
// folder.
TEST(FontDescriptor, FilesAreReadAndUnopenableOnesStaySilent)
{
    TestSupport::TempDir tmp;
    FakeFontHost host;
    FontData missing;
    missing.LoadDescriptor(&host, tmp.File("none.txt"));
    EXPECT_FALSE(missing.mInitialized);
    EXPECT_TRUE(host.errors.empty());

    TestSupport::WriteFile(tmp.File("f.txt"), "CreateLayer Main;\r\nLayerSetAscent Main 4;\r\n" + GLYPH);
    host.sizes[tmp.File("b.png")] = {8, 8};
    FontData data;
    data.LoadDescriptor(&host, tmp.File("f.txt"));
    EXPECT_TRUE(data.mInitialized);
    EXPECT_EQ(data.mFontLayerMap.at("MAIN")->mAscent, 4);
}

// Even one byte per pair, over 65,536 pairs, would be 64 KiB, four times the 16 KiB allowed here.
TEST(FontDescriptor, ALayerWithoutKerningPairsStaysSmall)
{
    // Every font makes a layer for each rim and glow, and a start reads fourteen fonts:
    // a layer must not carry a table of all 65,536 pairs whether it names pairs or not.
    EXPECT_LT(sizeof(FontLayer), 16u * 1024u);
}
