/*
 * Exercises MemoryImage's pixel store: the word past the last pixel, blending fills and clears
 * with clipping, the transparency and alpha flags read from the pixels, the run-length and
 * premultiplied caches that a write drops, palettising to at most 256 colours, copying with
 * registry membership, and mirroring and flipping. Pixels go in through SetBits via Load. They
 * come back through Pixels, GetBits or the cache getters. GetBitsChangedCount is the counter the
 * tests watch to tell whether a call counted as a write. Some tests call CommitBits after their
 * writes before reading the flags.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "framework/graphics/ImageRegistry.h"
#include "framework/graphics/MemoryImage.h"
#include "tests/graphics/ImageMaking.h"

using namespace Zant;
using GraphicsTest::Pixels;

namespace {

// Hands the vector's pixels to SetBits as a width by height image, so the vector must hold width *
// height entries, row after row.
void Load(MemoryImage& image, int width, int height, const std::vector<uint32_t>& pixels)
{
    image.SetBits(pixels.data(), width, height);
}

// Registry that only records which images are registered, so the copy test can count them; adding
// an image already in the set leaves it unchanged.
class SetRegistry : public ImageRegistry {
public:
    void AddImage(MemoryImage* image) override { images.insert(image); }
    void ForgetImage(MemoryImage* image) override { images.erase(image); }
    std::set<MemoryImage*> images;
};

} // namespace

TEST(MemoryImageTest, PixelArrayEndsInTheGuardWord)
{
    // Even with no pixels, GetBits hands back an array whose first word is the guard word, so one
    // word past the (zero) pixels can always be read.
    MemoryImage empty;
    EXPECT_FALSE(empty.HasBits());
    EXPECT_EQ(empty.GetBits()[0], MemoryImage::GUARD_WORD);

    MemoryImage image;
    // A 4 by 3 image has 12 zeroed pixels; the word at index 12, just past them, is checked
    // against a fixed literal.
    image.Create(4, 3);
    const uint32_t* bits = image.GetBits();
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(bits[i], 0u);
    EXPECT_EQ(bits[12], 0x4BEEFADEu);
}

TEST(MemoryImageTest, FillBlendsWithTheExactRoundings)
{
    struct Case {
        uint32_t dest;
        Color color;
        uint32_t expected;
    };
    // Each case fills one pixel and fixes the exact result bits. Over opaque blue, half-alpha red
    // leaves red and blue both at 0x7F and alpha at 0xFF. Over opaque white, black at alpha 1
    // still takes each channel down one step to 0xFE.
    const Case cases[] = {
        {0x00000000, Color(255, 0, 0, 128), 0x80FE0000}, // w = 255: red (255 * 255) >> 8
        {0xFF0000FF, Color(255, 0, 0, 128), 0xFF7F007F},
        {0x40204060, Color(10, 200, 30, 100), 0x8A10A130}, // A 138, w 184
        {0x12345678, Color(1, 2, 3, 255), 0xFF010203},     // opaque: stored as it is
        {0xFFFFFFFF, Color(0, 0, 0, 1), 0xFFFEFEFE},
    };
    for (const Case& c : cases) {
        MemoryImage image;
        Load(image, 1, 1, {c.dest});
        image.FillRect(Rect(0, 0, 1, 1), c.color, 0);
        EXPECT_EQ(image.GetBits()[0], c.expected) << std::hex << c.dest;
    }
}

TEST(MemoryImageTest, FillStaysInsideTheImageAndTransparentFillIsANoOp)
{
    MemoryImage image;
    image.Create(3, 2);
    // The rect starts 5 left of the image and runs far past its edges; only row 1 lies inside, so
    // exactly its three pixels become opaque 0xFF010203 and the guard word after pixel 5 stays
    // intact.
    image.FillRect(Rect(-5, 1, 100, 100), Color(1, 2, 3), 0);
    EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{0, 0, 0, 0xFF010203, 0xFF010203, 0xFF010203}));
    EXPECT_EQ(image.GetBits()[6], MemoryImage::GUARD_WORD);

    // A fill at alpha 0 must not count as a write: both the change counter and the pixels stay as
    // they were.
    const int changes = image.GetBitsChangedCount();
    image.FillRect(Rect(0, 0, 3, 2), Color(9, 9, 9, 0), 0);
    EXPECT_EQ(image.GetBitsChangedCount(), changes);
    EXPECT_EQ(image.GetBits()[0], 0u);

    // ClearRect clips too and sets pixels to 0: of the rect from (1,1), only (1,1) and (2,1) lie
    // in the image.
    image.ClearRect(Rect(1, 1, 5, 5));
    EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{0, 0, 0, 0xFF010203, 0, 0}));
}

namespace {

// count opaque white pixels with some set to other values.
std::vector<uint32_t> Row(size_t count, std::initializer_list<std::pair<size_t, uint32_t>> set)
{
    // Starts all opaque white, then overwrites the listed positions; each position must be below
    // count, as operator[] checks no bounds.
    std::vector<uint32_t> pixels(count, 0xFFFFFFFF);
    for (const auto& [at, value] : set)
        pixels[at] = value;
    return pixels;
}

} // namespace

TEST(MemoryImageTest, CommitBitsDerivesTheTransparencyFlags)
{
    struct Case {
        std::vector<uint32_t> pixels;
        bool hasTrans, hasAlpha;
    };
    // HasTransparency is expected when any pixel has alpha 0, and HasAlpha when any alpha lies
    // strictly between 0 and 255, so 0xFE and 0x01 already count as partial. The flags are read
    // right after loading, with no explicit CommitBits.
    const Case cases[] = {
        {{0xFF000000, 0xFFFFFFFF}, false, false},
        {{0xFF000000, 0x00FFFFFF}, true, false},
        {{0xFF000000, 0x80FFFFFF}, false, true},
        {{0x01000000, 0x00FFFFFF}, true, true},
        {{0xFE000000, 0xFF000000}, false, true},
        // Long rows: the kinds met far apart, or only at the very end.
        {Row(700, {{3, 0x00000000}, {650, 0x7F000000}}), true, true},
        {Row(700, {{699, 0x00000000}}), true, false},
        {Row(700, {{699, 0x01000000}}), false, true},
        {Row(700, {}), false, false},
    };
    for (const Case& c : cases) {
        MemoryImage image;
        Load(image, int(c.pixels.size()), 1, c.pixels);
        EXPECT_EQ(image.HasTransparency(), c.hasTrans);
        EXPECT_EQ(image.HasAlpha(), c.hasAlpha);
    }
}

TEST(MemoryImageTest, ForcedModeSurvivesLaterWrites)
{
    MemoryImage image;
    Load(image, 2, 1, {0x00000000, 0x80000000});
    // SetImageMode pins both flags: a later clear followed by CommitBits does not bring
    // transparency back.
    image.SetImageMode(false, false);
    image.ClearRect(Rect(0, 0, 2, 1));
    image.CommitBits();
    EXPECT_FALSE(image.HasTransparency());
    EXPECT_FALSE(image.HasAlpha());
    EXPECT_TRUE(image.IsForcedMode());
}

TEST(MemoryImageTest, FlagsFollowWritesOntoAnOpaqueImage)
{
    // Blends keep an opaque image opaque; a clear must still be noticed.
    MemoryImage image;
    image.Create(4, 1);
    image.FillRect(Rect(0, 0, 4, 1), Color(10, 20, 30), 0);
    // Blending at alpha 7 over opaque pixels keeps every alpha at 0xFF, so both flags stay off.
    // Clearing a single pixel to 0 must turn transparency on at the next commit.
    image.CommitBits();
    EXPECT_FALSE(image.HasTransparency());
    image.FillRect(Rect(0, 0, 2, 1), Color(10, 20, 30, 7), 0);
    image.CommitBits();
    EXPECT_FALSE(image.HasTransparency());
    EXPECT_FALSE(image.HasAlpha());
    image.ClearRect(Rect(3, 0, 1, 1));
    image.CommitBits();
    EXPECT_TRUE(image.HasTransparency());
}

TEST(MemoryImageTest, RunLengthBytesCountToTheEndOfEachRun)
{
    MemoryImage image;
    // Row 0: opaque, opaque, transparent, partial x3; row 1 starts a new run.
    Load(image, 6, 2,
         {0xFF000000, 0xFF123456, 0x00000000, 0x80000000, 0x01FFFFFF, 0xFE000000, 0xFF000000, 0xFF000000,
          0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000});
    // Each byte counts the pixels from that one to the end of its run. A run is a stretch of one
    // kind (opaque, alpha 0 or partial) within one row. Row 0 gives 2,1 for the two opaque pixels,
    // 1 for the clear one and 3,2,1 for the partials; row 1 restarts at 6.
    const uint8_t* runs = image.GetRLAlphaData();
    EXPECT_EQ(std::vector<uint8_t>(runs, runs + 12), (std::vector<uint8_t>{2, 1, 1, 3, 2, 1, 6, 5, 4, 3, 2, 1}));

    // The palettised form gives the same bytes.
    ASSERT_TRUE(image.Palletize());
    const uint8_t* again = image.GetRLAlphaData();
    EXPECT_EQ(std::vector<uint8_t>(again, again + 12), std::vector<uint8_t>(runs, runs + 12));

    MemoryImage wide;
    // Counts saturate at 255: where 300 - i would exceed 255 the byte is 255, and from index 46 on
    // it is 300 - i, 254 at 46 down to 1 at 299.
    Load(wide, 300, 1, std::vector<uint32_t>(300, 0xFFFFFFFF));
    const uint8_t* long_run = wide.GetRLAlphaData();
    for (int i = 0; i < 46; ++i)
        EXPECT_EQ(long_run[i], 255) << i;
    for (int i = 46; i < 300; ++i)
        EXPECT_EQ(long_run[i], 300 - i) << i;

    MemoryImage column;
    // In a one-pixel-wide image each row ends its own run, so every byte is 1.
    Load(column, 1, 3, {0, 0xFF000000, 0x80000000});
    const uint8_t* single = column.GetRLAlphaData();
    EXPECT_EQ(std::vector<uint8_t>(single, single + 3), (std::vector<uint8_t>{1, 1, 1}));
}

TEST(MemoryImageTest, CachesAreDroppedByEveryWrite)
{
    MemoryImage image;
    Load(image, 2, 1, {0xFF000000, 0x00000000});
    // Both caches are built first so the test can see one write drop them: the fill raises the
    // counter by exactly one and both Has...Data checks turn false. Rebuilt, the run data sees two
    // opaque pixels, so byte 0 is 2.
    image.GetRLAlphaData();
    image.GetNativeAlphaData(32, 0xFF0000, 0xFF00, 0xFF);
    EXPECT_TRUE(image.HasRLAlphaData());
    EXPECT_TRUE(image.HasNativeAlphaData());
    const int before = image.GetBitsChangedCount();
    image.FillRect(Rect(1, 0, 1, 1), Color(1, 1, 1), 0);
    EXPECT_EQ(image.GetBitsChangedCount(), before + 1);
    EXPECT_FALSE(image.HasRLAlphaData());
    EXPECT_FALSE(image.HasNativeAlphaData());
    EXPECT_EQ(image.GetRLAlphaData()[0], 2);
}

TEST(MemoryImageTest, NativeDataPremultipliesIntoTheDisplayFormat)
{
    MemoryImage image;
    Load(image, 3, 1, {0x80FF8040, 0x00FFFFFF, 0xFF000001});
    // With 32-bit masks the colour is premultiplied and alpha kept in the top byte: at half alpha,
    // 0xFF, 0x80 and 0x40 become 0x7E, 0x3F and 0x1F, and an alpha-0 pixel becomes 0.
    const uint32_t* native32 = image.GetNativeAlphaData(32, 0xFF0000, 0xFF00, 0xFF);
    EXPECT_EQ(native32[0], 0x807E3F1Fu);
    EXPECT_EQ(native32[1], 0x00000000u);
    EXPECT_EQ(native32[2], 0xFF000000u); // blue 1 * 255 >> 8 rounds away

    // With 5-6-5 masks the same premultiplied channels are cut to 5, 6 and 5 bits: 0x7E >> 3 = 15,
    // 0x3F >> 2 = 15 and 0x1F >> 3 = 3, so 15 << 11 | 15 << 5 | 3 = 0x79E3, beside alpha 0x80 in
    // the top byte.
    const uint32_t* native16 = image.GetNativeAlphaData(16, 0xF800, 0x7E0, 0x1F);
    EXPECT_EQ(native16[0], 0x800079E3u);

    // Additive classes come from the native pixels: a transparent colour counts as black.
    const uint8_t* additive = image.GetRLAdditiveData(32, 0xFF0000, 0xFF00, 0xFF);
    // Pixel 0 keeps colour and forms a run of 1. Pixels 1 and 2 are both black once premultiplied,
    // so they share a run and read 2, 1.
    EXPECT_EQ(std::vector<uint8_t>(additive, additive + 3), (std::vector<uint8_t>{1, 2, 1}));
}

TEST(MemoryImageTest, PalletizeKeepsAtMost256ColoursInOrderOfAppearance)
{
    // i * 7919 stays below 2^24 for i < 256, so the 256 colours are distinct. Stepping by 3, which
    // shares no factor with 256, over 512 pixels uses each colour exactly twice.
    std::vector<uint32_t> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | uint32_t((i * 7919) & 0xFFFFFF);
    std::vector<uint32_t> pixels;
    for (int i = 0; i < 512; ++i)
        pixels.push_back(colours[(i * 3) % 256]);

    MemoryImage fits;
    Load(fits, 32, 16, pixels);
    // The palette follows first appearance, so entries 0 and 1 are the first two pixels and pixel
    // 2 gets index 2; the 32-bit pixels are let go.
    ASSERT_TRUE(fits.Palletize());
    EXPECT_FALSE(fits.HasBits());
    EXPECT_EQ(fits.GetColorTable()[0], pixels[0]);
    EXPECT_EQ(fits.GetColorTable()[1], pixels[1]);
    EXPECT_EQ(fits.GetColorIndices()[2], 2);
    // A second call on a palettised image still succeeds. Reading Pixels back restores the 32-bit
    // form, and the image is then no longer palettised.
    EXPECT_TRUE(fits.Palletize()); // already
    EXPECT_EQ(Pixels(fits), pixels);
    EXPECT_FALSE(fits.IsPalettized());

    // Pixel 100's old colour still appears at pixel 356, so the new value makes 257 distinct
    // colours. Palletize then fails and keeps the 32-bit pixels untouched.
    pixels[100] = 0xFE000000; // a 257th value (alpha counts)
    MemoryImage tooMany;
    Load(tooMany, 32, 16, pixels);
    EXPECT_FALSE(tooMany.Palletize());
    EXPECT_TRUE(tooMany.HasBits());
    EXPECT_FALSE(tooMany.IsPalettized());
    EXPECT_EQ(Pixels(tooMany), pixels);

    MemoryImage none;
    EXPECT_FALSE(none.Palletize());
}

TEST(MemoryImageTest, PalettisedOpaqueImageStaysOpaque)
{
    MemoryImage image;
    Load(image, 2, 2, {0xFF102030, 0xFF102030, 0xFFFFFFFF, 0xFF102030});
    ASSERT_TRUE(image.Palletize());
    image.BitsChanged(); // the rescan reads all 256 palette entries
    image.CommitBits();
    EXPECT_FALSE(image.HasTransparency());
    EXPECT_FALSE(image.HasAlpha());

    // Drawing from a palettised image expands it once; taking its pixels back reuses
    // that expansion.
    const uint32_t* drawn = image.GetDrawBits();
    EXPECT_EQ(drawn[2], 0xFFFFFFFFu);
    EXPECT_EQ(drawn[4], MemoryImage::GUARD_WORD);
    EXPECT_TRUE(image.HasExpandedBits());
    EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{0xFF102030, 0xFF102030, 0xFFFFFFFF, 0xFF102030}));
    EXPECT_EQ(image.GetBits()[4], MemoryImage::GUARD_WORD);
    EXPECT_FALSE(image.HasExpandedBits());

    // A new size drops the palette along with the pixels.
    image.Create(3, 1);
    EXPECT_FALSE(image.IsPalettized());
    EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{0, 0, 0}));
}

TEST(MemoryImageTest, CopiesOwnTheirPixelsAndJoinTheRegistry)
{
    SetRegistry registry;
    {
        // An image built with the registry registers itself. The copy constructor registers the
        // copy with the same registry, so two are counted.
        MemoryImage original(&registry);
        Load(original, 2, 1, {0xFF000001, 0x80000002});
        original.GetRLAlphaData();
        MemoryImage copy(original);
        EXPECT_EQ(registry.images.size(), 2u);
        // The copy carries the run-length cache and the flags but has its own pixels: filling the
        // copy leaves the original's pixel 0 as it was.
        EXPECT_EQ(Pixels(copy), Pixels(original));
        EXPECT_TRUE(copy.HasRLAlphaData());
        EXPECT_TRUE(copy.HasAlpha());
        copy.FillRect(Rect(0, 0, 1, 1), Color(9, 9, 9), 0);
        EXPECT_EQ(original.GetBits()[0], 0xFF000001u);

        ASSERT_TRUE(original.Palletize());
        // A copy of a palettised image stays palettised, and its bits expand to the original
        // 32-bit values.
        MemoryImage fromPalette(original);
        EXPECT_TRUE(fromPalette.IsPalettized());
        EXPECT_EQ(fromPalette.GetBits()[1], 0x80000002u);

        MemoryImage blank;
        blank.Create(2, 2);
        MemoryImage blankCopy(blank);
        EXPECT_TRUE(blankCopy.HasBits());
        EXPECT_FALSE(blank.HasBits());
        EXPECT_EQ(registry.images.size(), 3u); // blank and blankCopy have no registry
    }
    // Leaving the scope destroys every registered image, and each must be forgotten, so the set
    // ends empty.
    EXPECT_TRUE(registry.images.empty());
}

namespace {

// 5 by 3, every pixel different, a few of them see-through.
std::vector<uint32_t> Numbered()
{
    std::vector<uint32_t> pixels;
    for (uint32_t i = 0; i < 15; ++i)
        pixels.push_back((i % 4 == 0 ? 0x80000000u : 0xFF000000u) | i * 0x010203u);
    return pixels;
}

} // namespace

// The same turns on 32-bit pixels and on palette indices; a palettised image keeps
// its palette, and a palette copy is its own.
TEST(MemoryImageTest, MirrorAndFlipWorkInEitherForm)
{
    const std::vector<uint32_t> source = Numbered();
    std::vector<uint32_t> mirrored, flipped;
    // Mirroring takes column 4 - x of the same row; flipping takes row 2 - y of the same column.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            mirrored.push_back(source[size_t(y) * 5 + 4 - x]);
            flipped.push_back(source[size_t(2 - y) * 5 + x]);
        }
    struct Case {
        const char* name;
        bool palettised;
        void (MemoryImage::*turn)();
        const std::vector<uint32_t>& expected;
    };
    const Case cases[] = {
        {"mirror pixels", false, &MemoryImage::MirrorHorizontally, mirrored},
        {"mirror palette", true, &MemoryImage::MirrorHorizontally, mirrored},
        {"flip pixels", false, &MemoryImage::FlipVertically, flipped},
        {"flip palette", true, &MemoryImage::FlipVertically, flipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryImage original;
        Load(original, 5, 3, source);
        MemoryImage image;
        // The palettised image gets its content only through CopyPalette, so the turn works on
        // indices; the original must still read as source afterwards.
        if (c.palettised) {
            ASSERT_TRUE(original.Palletize());
            ASSERT_TRUE(image.CopyPalette(original));
        } else {
            Load(image, 5, 3, source);
        }
        const int changes = image.GetBitsChangedCount();
        (image.*c.turn)();
        EXPECT_EQ(image.IsPalettized(), c.palettised);
        // Every turn must count as a write.
        EXPECT_GT(image.GetBitsChangedCount(), changes);
        EXPECT_EQ(Pixels(image), c.expected);
        EXPECT_EQ(Pixels(original), source);
    }

    // Without a palette to copy the image stays as it was.
    MemoryImage plain, target;
    Load(plain, 5, 3, source);
    Load(target, 1, 1, {7});
    // CopyPalette fails when the source has no palette, and it leaves the target's single pixel as
    // it was.
    EXPECT_FALSE(target.CopyPalette(plain));
    EXPECT_EQ(Pixels(target), std::vector<uint32_t>{7});
}
