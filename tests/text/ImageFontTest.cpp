/*
 * Checks the image font end to end. Each fixture writes a descriptor script to a temporary
 * directory and hands its glyph strip to a fake host. The loaded font is then measured and drawn,
 * either onto a spy image that logs each glyph copy or onto a memory image whose pixels are
 * compared. The tests cover advances and kerning, draw-order buckets and layer tints, a text watch
 * that filters layers, point sizes and tags, failed loads, the render-command limit, and the caret
 * colour markup parser. Fixtures share nothing; the only shared state is the watch set through
 * SetTextWatch, which LayerPicker puts back when it is destroyed.
 */
#include "framework/graphics/ImageFont.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/graphics/FontData.h"
#include "framework/graphics/FontMarkup.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/TextWatch.h"
#include "tests/support/TestSupport.h"
#include "tests/text/FakeFontHost.h"

using namespace Zant;

namespace {

// Records every glyph copy a drawing makes, in order.
class SpyImage : public Image {
public:
    // One Blt as received: src, rect and mode tell which layer and glyph cell was copied, and x, y
    // tell where it landed on this image.
    struct Call {
        Image* src;
        int x, y;
        Rect rect;
        Color tint;
        int mode;
    };
    SpyImage()
    {
        mWidth = 200;
        mHeight = 100;
    }
    // Nothing is drawn; each glyph the font puts down becomes one entry, which is how the tests
    // count glyphs and read their order, tint, mode and place.
    void Blt(Image* src, int x, int y, const Rect& rect, const Color& tint, int mode) override
    {
        calls.push_back({src, x, y, rect, tint, mode});
    }
    std::vector<Call> calls;
};

// A 6 x 3 strip of opaque white holding A, B and V, two pixels each.
const char* const FIXTURE = "CreateLayer Main; LayerSetImage Main 'fix.png'; LayerSetAscent Main 3;\n"
                            "Define Chars ('A', 'B', 'V');\n"
                            "LayerSetImageMap Main Chars ((0,0,2,3), (2,0,2,3), (4,0,2,3));\n"
                            "LayerSetCharWidths Main Chars (3, 3, 4);\n"
                            "LayerSetKerningPairs Main ('AV') (-2);\n";

// Builds one font from a script. The font is declared last, so it is built after the host and
// strip it refers to and destroyed before them.
class FontFixture {
public:
    explicit FontFixture(const std::string& script)
    {
        // The 18 pixels below fill the 6 x 3 cells; 0xFFFFFFFF is opaque white, so a copied glyph
        // reads as W in the pixel test.
        strip.Create(6, 3);
        uint32_t* bits = strip.GetBits();
        for (int i = 0; i < 18; ++i)
            bits[i] = 0xFFFFFFFF;
        // The raw bits were written directly, so the image is told they changed before the font
        // uses it.
        strip.BitsChanged();
        // The host answers the descriptor's 'fix.png' with this strip, keyed by its path beside
        // the descriptor, so no image file is read.
        host.images[dir.File("fix.png")] = &strip;
        TestSupport::WriteFile(dir.File("f.txt"), script);
        // Loading happens in the constructor; a failed load still leaves a font object, which
        // IsLoaded reports on.
        font = std::make_unique<ImageFont>(&host, dir.File("f.txt"));
    }
    TestSupport::TempDir dir;
    MemoryImage strip;
    FakeFontHost host;
    std::unique_ptr<ImageFont> font;
};

} // namespace

TEST(ImageFont, WidthsFollowAdvancesAndKerning)
{
    FontFixture f(FIXTURE);
    // On failure this prints the host's first error, if there is one.
    ASSERT_TRUE(f.font->IsLoaded()) << (f.host.errors.empty() ? "" : f.host.errors[0]);
    EXPECT_EQ(f.font->StringWidth(""), 0);
    // A (3) and V (4) with the AV pair's -2 give 5; VA has no pair, so it is 7.
    EXPECT_EQ(f.font->StringWidth("AV"), 3 + 4 - 2);
    EXPECT_EQ(f.font->StringWidth("VA"), 4 + 3);
    EXPECT_EQ(f.font->CharWidth('B'), 3);
    // V's advance 4 plus the AV pair's -2 gives 2, so the second argument is the letter before.
    EXPECT_EQ(f.font->CharWidthKern('V', 'A'), 2);
    EXPECT_EQ(f.font->GetAscent(), 3);
    EXPECT_EQ(f.font->GetHeight(), 3);
    // Bytes above 127 index the tables as unsigned and simply have no glyph.
    EXPECT_EQ(f.font->StringWidth("A\xe9\xff"), 3);
    SpyImage spy;
    Graphics g(&spy);
    g.SetFont(f.font.get());
    // Nothing is asserted here: drawing bytes with no glyph on either side of A must simply
    // complete.
    g.DrawString("\xe9" "A\x80", 0, 10);
}

TEST(ImageFont, MeasuredWidthEqualsDrawnWidth)
{
    // Adds spacing, an offset copy of Main, and a Halo layer on the same strip with only B's width
    // set, so measuring and drawing are compared across several layers.
    FontFixture f(std::string(FIXTURE) +
                  "LayerSetSpacing Main 1; CreateLayerFrom Shadow Main; LayerSetOffset Shadow (1, 1);"
                  "CreateLayer Halo; LayerSetImage Halo 'fix.png'; LayerSetCharWidths Halo ('B') (9);");
    ASSERT_TRUE(f.font->IsLoaded());
    SpyImage spy;
    Graphics g(&spy);
    for (const char* text : {"", "A", "AV", "VAV", "ABBA", "B", "AVB\xe9V"}) {
        // -1 cannot be a width, so a call that never writes it fails the check.
        int drawn = -1;
        f.font->DrawStringEx(&g, 5, 20, text, Color::White, nullptr, nullptr, &drawn);
        EXPECT_EQ(drawn, f.font->StringWidth(text)) << text;
    }
}

TEST(ImageFont, BucketsDrawLowOrdersFirstAndTintEachLayer)
{
    // Back copies Main; its A gets an order far below every other and Main's A one far above, so
    // the two A glyphs land in the lowest and highest buckets.
    FontFixture f(std::string(FIXTURE) +
                  "CreateLayerFrom Back Main; LayerSetCharOrders Back ('A') (-300); LayerSetDrawMode Back 1;"
                  "LayerSetCharOrders Main ('A') (200);"
                  "LayerSetColorMult Main (1, 1, 1, 1); LayerSetColorAdd Main (0.4, 0, 0, 0);"
                  "LayerSetColorMult Back (0, 0, 0, 0.5);");
    ASSERT_TRUE(f.font->IsLoaded()) << (f.host.errors.empty() ? "" : f.host.errors[0]);
    SpyImage spy;
    Graphics g(&spy);
    g.SetDrawMode(0);
    g.SetColor(Color(1, 2, 3, 4));
    f.font->DrawString(&g, 10, 20, "AB", Color(200, 10, 10, 255), g.GetClipRect());
    // Back's A (bucket 0), Main's B and Back's B (bucket 128, in layer order), Main's A (bucket 255).
    ASSERT_EQ(spy.calls.size(), 4u);
    EXPECT_EQ(spy.calls[0].rect, Rect(0, 0, 2, 3));
    EXPECT_EQ(spy.calls[0].mode, 1);
    // Back multiplies by (0, 0, 0, 0.5): the colour channels go to 0, and alpha 255 x 0.5 = 127.5
    // is cut to 127.
    EXPECT_EQ(spy.calls[0].tint, Color(0, 0, 0, 127));
    EXPECT_EQ(spy.calls[1].rect, Rect(2, 0, 2, 3));
    EXPECT_EQ(spy.calls[1].mode, 0); // -1 follows the context
    EXPECT_EQ(spy.calls[2].rect, Rect(2, 0, 2, 3));
    EXPECT_EQ(spy.calls[2].mode, 1);
    EXPECT_EQ(spy.calls[3].rect, Rect(0, 0, 2, 3));
    // Main's red: 200 x 1 plus 0.4 of 255 (102) is 302, clamped to 255; green and blue stay at 10.
    EXPECT_EQ(spy.calls[3].tint, Color(255, 10, 10, 255));
    EXPECT_EQ(spy.calls[3].x, 10);
    // Baseline 20 less ascent 3 puts the cell's top at 17.
    EXPECT_EQ(spy.calls[3].y, 17);
    // Back has no offset, so its B starts after A's advance: 10 + 3 = 13.
    EXPECT_EQ(spy.calls[2].x, 13);
    // The context is left as it was.
    EXPECT_EQ(g.GetColor(), Color(1, 2, 3, 4));
    EXPECT_FALSE(g.GetColorizeImages());
    EXPECT_EQ(g.GetDrawMode(), 0);

    g.SetDrawMode(1);
    spy.calls.clear();
    // Both B glyphs share bucket 128 and Main comes first; its unset mode now follows the
    // context's 1.
    f.font->DrawString(&g, 0, 20, "B", Color::White, g.GetClipRect());
    ASSERT_EQ(spy.calls.size(), 2u);
    EXPECT_EQ(spy.calls[0].mode, 1);
}

// A watch that keeps one layer and recolours it, and notes what it is told.
class LayerPicker : public TextWatch {
public:
    // Installs itself as the watch and keeps the one it replaced. Pickers must therefore be
    // destroyed in the reverse order of their creation for the earlier watch to come back.
    explicit LayerPicker(std::string keep) : mKeep(std::move(keep)), mWas(SetTextWatch(this)) {}
    ~LayerPicker() override { SetTextWatch(mWas); }
    // Every layer name is recorded and its colour overwritten. Only a name equal to mKeep is
    // drawn; names arrive upper-case, hence "RIM".
    bool DrawsLayer(const std::string& layer, Color& color) override
    {
        asked.push_back(layer);
        color = Color(1, 2, 3, 255);
        return layer == mKeep;
    }
    void TextDrawn(const Image* target, const Font*, const std::string& text, const Color& color,
                   const std::vector<WatchedGlyph>& glyphs) override
    {
        seen.push_back({target, text, color, glyphs});
    }
    struct Seen {
        const Image* target;
        std::string text;
        Color color;
        std::vector<WatchedGlyph> glyphs;
    };
    std::vector<std::string> asked;
    std::vector<Seen> seen;

private:
    std::string mKeep;
    TextWatch* mWas;
};

TEST(ImageFont, AWatchSeesEveryGlyphAndPicksTheLayersDrawn)
{
    FontFixture f(std::string(FIXTURE) + "CreateLayerFrom Rim Main; LayerSetOffset Rim (1, 1);"
                                         "LayerSetBaseOrder Rim -1;");
    ASSERT_TRUE(f.font->IsLoaded());
    SpyImage spy;
    Graphics g(&spy);
    // The translation shows that the watch's glyph rects are given in the target's coordinates.
    g.Translate(100, 50);
    {
        LayerPicker picker("RIM");
        int width = 0;
        f.font->DrawStringEx(&g, 10, 20, "AV", Color(9, 9, 9, 255), nullptr, nullptr, &width);
        // The layers the watch left out take their room all the same.
        EXPECT_EQ(width, f.font->StringWidth("AV"));
        // The watch is asked once per layer for each letter, letter by letter.
        EXPECT_EQ(picker.asked, (std::vector<std::string>{"MAIN", "RIM", "MAIN", "RIM"}));
        // Only the rim is drawn, in the watch's colour.
        ASSERT_EQ(spy.calls.size(), 2u);
        for (const SpyImage::Call& call : spy.calls)
            EXPECT_EQ(call.tint, Color(1, 2, 3, 255));
        // Told of the whole text, every layer's glyphs in the target's place.
        ASSERT_EQ(picker.seen.size(), 1u);
        const LayerPicker::Seen& text = picker.seen[0];
        EXPECT_EQ(text.target, &spy);
        EXPECT_EQ(text.text, "AV");
        EXPECT_EQ(text.color, Color(9, 9, 9, 255));
        ASSERT_EQ(text.glyphs.size(), 4u);
        // The list runs letter by letter, MAIN before RIM, even though Rim's base order is lower.
        EXPECT_EQ(text.glyphs[0].layer, "MAIN");
        // x is 100 + 10; y is 50 + 20 - ascent 3 = 67.
        EXPECT_EQ(text.glyphs[0].rect, Rect(110, 67, 2, 3));
        EXPECT_EQ(text.glyphs[1].layer, "RIM");
        // Shifted by Rim's (1, 1) offset.
        EXPECT_EQ(text.glyphs[1].rect, Rect(111, 68, 2, 3));
        // 110 + A's 3 - 2 = 111.
        EXPECT_EQ(text.glyphs[2].rect, Rect(111, 67, 2, 3)) << "V after A's advance and the pair's kerning";
    }
    // Without a watch every layer is drawn in the text's colour again.
    spy.calls.clear();
    // The picker's destructor has put back the earlier watch.
    f.font->DrawString(&g, 10, 20, "A", Color(9, 9, 9, 255), g.GetClipRect());
    // Main and Rim each draw A.
    ASSERT_EQ(spy.calls.size(), 2u);
    EXPECT_EQ(spy.calls[1].tint, Color(9, 9, 9, 255));
}

TEST(ImageFont, PointSizesAndTagsChooseLayers)
{
    FontFixture f(std::string(FIXTURE) +
                  "SetDefaultPointSize 10; LayerSetPointSize Main 10;"
                  "CreateLayerFrom Bold Main; LayerRequireTags Bold ('bold'); LayerSetCharWidths Bold ('A') (8);");
    ASSERT_TRUE(f.font->IsLoaded());
    EXPECT_EQ(f.font->GetPointSize(), 10);
    // A layer at the font's own point size uses its own image, so no new image is made.
    EXPECT_EQ(f.host.newImages, 0); // equal point size: the layer's own image
    EXPECT_EQ(f.font->CharWidth('A'), 3);

    f.font->AddTag("bold");
    // The tag is held upper-case. HasTag does not fold its argument, while the RemoveTag below
    // does.
    EXPECT_FALSE(f.font->HasTag("bold"));
    EXPECT_TRUE(f.font->HasTag("BOLD"));
    // The tag activates Bold, whose A advance is 8.
    EXPECT_EQ(f.font->CharWidth('A'), 8);
    f.font->RemoveTag("Bold");
    EXPECT_EQ(f.font->CharWidth('A'), 3);
    // A tag set twice, in any case, is held once: one removal takes it away.
    for (const char* again : {"bold", "Bold", "BOLD"}) {
        SCOPED_TRACE(again);
        f.font->AddTag("bold");
        f.font->AddTag(again);
        EXPECT_EQ(f.font->CharWidth('A'), 8);
        f.font->RemoveTag("bold");
        EXPECT_FALSE(f.font->HasTag("BOLD"));
        EXPECT_EQ(f.font->CharWidth('A'), 3);
    }

    f.font->SetPointSize(20);
    // Doubling the size doubles advances and ascent: 3 becomes 6.
    EXPECT_EQ(f.font->CharWidth('A'), 6);
    EXPECT_EQ(f.font->GetAscent(), 6);
    // One scaled image is made, for Main; Bold is inactive without its tag.
    EXPECT_EQ(f.host.newImages, 1);
    ASSERT_EQ(f.font->mActiveLayerList.size(), 1u);
    const ActiveFontLayer& active = f.font->mActiveLayerList.front();
    EXPECT_TRUE(active.mOwnsImage);
    // B's cell (2, 0, 2, 3) scaled by 2.
    EXPECT_EQ(active.mScaledCharImageRects[uint8_t('B')], Rect(4, 0, 4, 6));

    // Absurd sizes neither overflow nor allocate wildly.
    f.font->SetPointSize(2000000000);
    // Only completion is checked for the huge size.
    f.font->CharWidth('A');
    f.font->SetPointSize(-5);
    // A negative size measures 0.
    EXPECT_EQ(f.font->CharWidth('A'), 0);

    std::unique_ptr<Font> copy(f.font->Duplicate());
    // The copy keeps the -5 size, so it also measures 0.
    EXPECT_EQ(copy->CharWidth('A'), 0);
    // The quotes around the letters are gone in the returned text; an unknown name gives an empty
    // string.
    EXPECT_EQ(f.font->GetDefine("Chars"), "(A, B, V)");
    EXPECT_EQ(f.font->GetDefine("nothing"), "");
}

TEST(ImageFont, FailedDescriptorMeasuresZeroAndDrawsNothing)
{
    // Bogus is not a command, so loading fails with one reported error.
    FontFixture f("CreateLayer Main; Bogus;");
    EXPECT_FALSE(f.font->IsLoaded());
    EXPECT_EQ(f.host.errors.size(), 1u);
    EXPECT_EQ(f.font->StringWidth("AB"), 0);
    SpyImage spy;
    Graphics g(&spy);
    // Width and rects start non-empty, so the test shows the failed font clears them.
    int width = 5;
    std::vector<Rect> rects{Rect(1, 1, 1, 1)};
    f.font->DrawStringEx(&g, 0, 0, "AB", Color::White, nullptr, &rects, &width);
    EXPECT_EQ(width, 0);
    EXPECT_TRUE(rects.empty());
    EXPECT_TRUE(spy.calls.empty());
}

// The loader's reason names the file: the error shown for a bad line, and for a
// missing descriptor (which shows nothing) that it cannot be opened.
TEST(ImageFont, ADescriptorThatFailsSaysWhy)
{
    FontFixture bad("CreateLayer Main; Bogus;");
    ASSERT_EQ(bad.host.errors.size(), 1u);
    EXPECT_EQ(bad.font->LoadError(), bad.host.errors[0]);
    // The message contains the descriptor's path.
    EXPECT_NE(bad.font->LoadError().find(bad.dir.File("f.txt")), std::string::npos) << bad.font->LoadError();

    FakeFontHost host;
    TestSupport::TempDir dir;
    ImageFont missing(&host, dir.File("none.txt"));
    EXPECT_FALSE(missing.IsLoaded());
    // A missing descriptor reports nothing to the host; the reason is kept only in LoadError.
    EXPECT_TRUE(host.errors.empty());
    EXPECT_EQ(missing.LoadError(), "Font descriptor " + dir.File("none.txt") +
                                       " cannot be opened: No such file or directory");

    FontFixture good(FIXTURE);
    ASSERT_TRUE(good.font->IsLoaded());
    EXPECT_EQ(good.font->LoadError(), "");
}

TEST(ImageFont, PoolLimitStopsTheTextWhereItRunsOut)
{
    FontFixture f(FIXTURE);
    SpyImage spy;
    Graphics g(&spy);
    // Ten more copies of B than MAX_RENDER_COMMANDS.
    std::string text(ImageFont::MAX_RENDER_COMMANDS + 10, 'B');
    int width = 0;
    std::vector<Rect> placed;
    f.font->DrawStringEx(&g, 0, 20, text, Color::White, nullptr, &placed, &width);
    // Only the first MAX_RENDER_COMMANDS letters are placed, and the width counts only those, at
    // B's advance of 3.
    EXPECT_EQ(placed.size(), size_t(ImageFont::MAX_RENDER_COMMANDS));
    EXPECT_EQ(width, 3 * ImageFont::MAX_RENDER_COMMANDS);
}

// Golden pixels: white A, then B in the colour its code switches to, on black.
TEST(ImageFont, MarkupStringPixels)
{
    FontFixture f(FIXTURE);
    MemoryImage target;
    // 12 x 4 opaque black, 48 pixels.
    target.Create(12, 4);
    uint32_t* bits = target.GetBits();
    for (int i = 0; i < 48; ++i)
        bits[i] = 0xFF000000;
    target.BitsChanged();
    Graphics g(&target);
    g.SetFont(f.font.get());
    g.SetColor(Color::White);
    // Drawn at x 1 on baseline 3. A covers x 1-2, and B covers x 4-5 after A's advance. Both fill
    // rows 0-2, since baseline 3 less ascent 3 is 0. The trailing ^^ is a literal caret, which has
    // no glyph.
    int width = WriteMarkupString(g, "A^ff0000^B^^", 1, 3, true, true);
    EXPECT_EQ(width, 3 + 3); // the caret has no glyph
    const char* expected[] = {
        ".WW.RR......",
        ".WW.RR......",
        ".WW.RR......",
        "............",
    };
    bits = target.GetBits();
    for (int y = 0; y < 4; ++y) {
        std::string row;
        for (int x = 0; x < 12; ++x) {
            uint32_t p = bits[y * 12 + x];
            // R means green and blue are zero and red is at least 250, which allows for rounding
            // of the tint; alpha is not checked.
            row += p == 0xFF000000 ? '.' : p == 0xFFFFFFFF ? 'W' : (p & 0xFFFF) == 0 && ((p >> 16) & 255) >= 250 ? 'R' : '?';
        }
        EXPECT_EQ(row, expected[y]) << y;
    }
    // Unlike DrawString, the markup writer leaves the context in the last code's colour.
    EXPECT_EQ(g.GetColor(), Color(255, 0, 0, 255));
}

TEST(ColorMarkup, StepsAndStrayCarets)
{
    struct Case {
        const char* text;
        const char* visible; // what is drawn: codes removed, carets resolved
    } cases[] = {
        {"plain", "plain"},
        {"^FF0000^red", "red"},
        {"a^^b", "a^b"},
        {"score 5^", "score 5^"},         // stray caret at the end
        {"a^12345", "a^12345"},           // too short for a code
        {"tail^^", "tail^"},              // escaped caret at the end
        {"x^00FF00^", "x"},               // a code ending at the end
        // A tag with anything but hex digits is no code: it is drawn as written.
        {"^zzzzzz^q", "^zzzzzz^q"},
        {"^GGxxxx^q", "^GGxxxx^q"},
        {"^G00000^q", "^G00000^q"},
        {"^0G0000^q", "^0G0000^q"},
        {"^00G000^q", "^00G000^q"},
        {"^000G00^q", "^000G00^q"},
        {"^0000G0^q", "^0000G0^q"},
        {"^00000G^q", "^00000G^q"},
        {"^ 00000^q", "^ 00000^q"},
        {"^-10000^q", "^-10000^q"},
        {"^0x1234^q", "^0x1234^q"},
        {"^abcdeF^q", "q"},               // either case is a digit
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        std::string visible;
        size_t pos = 0;
        while (true) {
            // Every step but End must have a positive length, or this loop would never stop.
            MarkupStep step = NextMarkupStep(text, pos, text.size(), true);
            if (step.kind == MarkupKind::End)
                break;
            if (step.kind == MarkupKind::Text)
                visible += text.substr(step.start, step.length);
            else if (step.kind == MarkupKind::Caret)
                visible += '^';
            // A Color step adds no text but still moves pos past its eight characters: caret, six
            // digits, caret.
            pos += step.length;
        }
        EXPECT_EQ(visible, c.visible) << c.text;
    }
    MarkupStep code = NextMarkupStep("^1a2B3c^", 0, 8, true);
    EXPECT_EQ(code.kind, MarkupKind::Color);
    // The hex pairs give red, green and blue in order, with alpha 255.
    EXPECT_EQ(code.color, Color(0x1A, 0x2B, 0x3C, 255));
    // With markup off, carets are plain text and the whole string is one step of length 3.
    MarkupStep off = NextMarkupStep("^^x", 0, 3, false);
    EXPECT_EQ(off.kind, MarkupKind::Text);
    EXPECT_EQ(off.length, 3u);
}
