/*
 * Tests ImageLib's PNG, JPEG and GIF readers and writers against files written directly through
 * libpng, libjpeg and a GIF builder, so each test fixes the exact layout the reader meets. Decoded
 * pictures come back as ARGB words in Image::mBits, row by row. The lookup tests cover
 * LoadImageFile: which extensions are tried, which reader wins when several files share a name,
 * and how a separate alpha picture, named with a leading or trailing underscore, is folded into
 * the colour picture. The last test drives DecodeStop, a scoped callback each reader asks once a
 * row, which makes the load fail once it answers true.
 */
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <png.h>

#include "framework/graphics/ImageLib.h"
#include "tests/imagelib/GifWriter.h"
#include "tests/support/TestSupport.h"

using ImageLib::Image;
using TestSupport::TempDir;

namespace {

// ---- Fixture writers that go straight to the libraries, so each test controls the
// exact layout of the file the reader meets.

struct PngSpec {
    // Fields map onto the IHDR, PLTE and tRNS chunks; rows must hold height entries, each already
    // packed at bitDepth for colorType.
    int width = 0, height = 0;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<png_color> palette;
    // May be shorter than the palette; palette entries past its end have no alpha entry in the
    // file.
    std::vector<uint8_t> trnsAlpha; // palette alphas
    bool trnsGray = false;
    // The grey sample that is made transparent, used only when trnsGray is set.
    int trnsGrayValue = 0;
    std::vector<std::vector<uint8_t>> rows; // packed as the file stores them
};

void WriteRawPng(const std::string& path, const PngSpec& s)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // ASSERT_TRUE in a void function only returns from it, so the test goes on and the reader
    // later finds no file.
    ASSERT_TRUE(f);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colorType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // PLTE and each kind of tRNS are written only when the spec asks for them.
    if (!s.palette.empty())
        png_set_PLTE(png, info, s.palette.data(), static_cast<int>(s.palette.size()));
    if (!s.trnsAlpha.empty())
        png_set_tRNS(png, info, s.trnsAlpha.data(), static_cast<int>(s.trnsAlpha.size()), nullptr);
    png_color_16 grey{};
    grey.gray = static_cast<png_uint_16>(s.trnsGrayValue);
    if (s.trnsGray)
        png_set_tRNS(png, info, nullptr, 0, &grey);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (const auto& r : s.rows)
        rows.push_back(const_cast<png_bytep>(r.data()));
    // png_write_image handles interlacing itself, writing all seven Adam7 passes from the full
    // rows.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

void WriteRawJpeg(const std::string& path, int w, int h, J_COLOR_SPACE space, int components,
                  const std::vector<uint8_t>& samples)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // With libjpeg's standard error manager, a fatal error while writing ends the process.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = w;
    c.image_height = h;
    c.input_components = components;
    c.in_color_space = space;
    // jpeg_set_defaults reads in_color_space, so it has to follow that assignment; the quality is
    // set afterwards so the defaults do not replace it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    for (int y = 0; y < h; ++y) {
        // samples must hold w * h * components bytes; each scanline starts at y * w * components.
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + y * w * components);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
}

Image Pattern(int w, int h, bool withAlpha)
{
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The & 0xFF masks make channels wrap: red x * 8 and green y * 8 every 32 steps, blue
            // (x + y) * 4 every 64. With alpha, pixel (1,1) gets 37 + 11 = 48, so it is
            // 0x30080808.
            const uint32_t a = withAlpha ? uint32_t((x * 37 + y * 11) & 0xFF) : 0xFF;
            img.mBits[y * w + x] = (a << 24) | (uint32_t(x * 8 & 0xFF) << 16) | (uint32_t(y * 8 & 0xFF) << 8) |
                                   uint32_t((x + y) * 4 & 0xFF);
        }
    return img;
}

// ---- PNG

TEST(Png, WriteThenReadIsExact)
{
    TempDir dir;
    const Image img = Pattern(33, 17, true);
    ASSERT_TRUE(ImageLib::WritePng(dir.File("a.png"), img));
    auto back = ImageLib::ReadPng(dir.File("a.png"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->mWidth, 33);
    EXPECT_EQ(back->mHeight, 17);
    // The whole pixel vector must come back bit for bit, alpha included.
    EXPECT_EQ(back->mBits, img.mBits);
}

TEST(Png, LayoutsDecodeToArgb)
{
    TempDir dir;
    struct Case {
        const char* name;
        PngSpec entry;
        std::vector<uint32_t> expect;
    };
    std::vector<Case> cases;

    { // 16 bits per channel: the high byte of each sample is kept.
        PngSpec s;
        s.width = 2, s.height = 1, s.bitDepth = 16;
        // Only the high byte counts, with no rounding: 0x34FF gives 0x34, not 0x35, and 0x0001
        // gives 0x00.
        s.rows = {{0x12, 0x00, 0x34, 0xFF, 0x56, 0x80, 0xFF, 0xFF, 0x00, 0x01, 0x80, 0x00}};
        cases.push_back({"rgb16", s, {0xFF123456u, 0xFFFF0080u}});
    }
    { // 16-bit RGBA
        PngSpec s;
        s.width = 1, s.height = 1, s.bitDepth = 16, s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        s.rows = {{0xAA, 0, 0xBB, 0, 0xCC, 0, 0x40, 0}};
        cases.push_back({"rgba16", s, {0x40AABBCCu}});
    }
    { // palette with tRNS: entry 1 half transparent, entry 2 has no alpha entry
        PngSpec s;
        s.width = 3, s.height = 1, s.colorType = PNG_COLOR_TYPE_PALETTE;
        s.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
        // Two tRNS entries for three colours: entry 1 gets alpha 128 (0x80), and entry 2 comes out
        // opaque.
        s.trnsAlpha = {255, 128};
        s.rows = {{0, 1, 2}};
        cases.push_back({"palette+trns", s, {0xFF0A141Eu, 0x8028323Cu, 0xFF46505Au}});
    }
    { // 2-bit palette without tRNS
        PngSpec s;
        s.width = 4, s.height = 1, s.colorType = PNG_COLOR_TYPE_PALETTE, s.bitDepth = 2;
        s.palette = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}};
        // Four 2-bit indices are packed from the high bits: 00, 01, 10 and 11 read as indices 0 to
        // 3.
        s.rows = {{0b00011011}};
        cases.push_back({"palette2", s, {0xFF010101u, 0xFF020202u, 0xFF030303u, 0xFF040404u}});
    }
    { // grey + alpha
        PngSpec s;
        s.width = 2, s.height = 1, s.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
        // Each grey sample fills all three colour bytes and the byte after it sets alpha, so 0xE0
        // with 0x10 gives 0x10E0E0E0.
        s.rows = {{0x20, 0xFF, 0xE0, 0x10}};
        cases.push_back({"grey+alpha", s, {0xFF202020u, 0x10E0E0E0u}});
    }
    { // 1-bit grey: expanded to 0 and 255
        PngSpec s;
        s.width = 3, s.height = 1, s.colorType = PNG_COLOR_TYPE_GRAY, s.bitDepth = 1;
        // Bits 1, 0 and 1 are read from the high end of the byte; the five low bits are padding.
        s.rows = {{0b10100000}};
        cases.push_back({"grey1", s, {0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu}});
    }
    { // grey with a transparent grey value
        PngSpec s;
        s.width = 2, s.height = 1, s.colorType = PNG_COLOR_TYPE_GRAY;
        s.trnsGray = true, s.trnsGrayValue = 7;
        // Only the sample equal to 7 gets alpha 0, keeping its grey; 8 stays opaque.
        s.rows = {{7, 8}};
        cases.push_back({"grey+trns", s, {0x00070707u, 0xFF080808u}});
    }
    { // interlaced RGBA: every pass must land
        PngSpec s;
        // Each pixel differs in both x and y, so any pass put in the wrong rows or columns changes
        // the expected vector.
        s.width = 9, s.height = 10, s.colorType = PNG_COLOR_TYPE_RGB_ALPHA, s.interlaced = true;
        std::vector<uint32_t> expect;
        for (int y = 0; y < 10; ++y) {
            std::vector<uint8_t> row;
            for (int x = 0; x < 9; ++x) {
                const uint8_t r = uint8_t(x * 20), g = uint8_t(y * 20), b = uint8_t(x + y), a = uint8_t(255 - x - y);
                row.insert(row.end(), {r, g, b, a});
                expect.push_back((uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b);
            }
            s.rows.push_back(row);
        }
        cases.push_back({"interlaced", s, expect});
    }

    for (const Case& c : cases) {
        const std::string path = dir.File(std::string(c.name) + ".png");
        WriteRawPng(path, c.entry);
        auto img = ImageLib::ReadPng(path);
        ASSERT_TRUE(img) << c.name;
        EXPECT_EQ(img->mWidth, c.entry.width) << c.name;
        EXPECT_EQ(img->mHeight, c.entry.height) << c.name;
        EXPECT_EQ(img->mBits, c.expect) << c.name;
    }
}

TEST(Png, BrokenFilesGiveNone)
{
    TempDir dir;
    const Image img = Pattern(20, 20, true);
    ASSERT_TRUE(ImageLib::WritePng(dir.File("ok.png"), img));
    const std::string good = TestSupport::ReadFile(dir.File("ok.png"));
    std::string badCrc = good;
    badCrc[30] ^= 0x55; // inside the header chunk
    // Cuts at 8 bytes (the signature alone), at 40 bytes and at half the file, a corrupted header
    // and plain text must all give no image rather than a partial one.
    for (const std::string& data : {good.substr(0, 8), good.substr(0, 40), good.substr(0, good.size() / 2), badCrc,
                                    std::string("not a png at all")}) {
        TestSupport::WriteFile(dir.File("bad.png"), data);
        EXPECT_FALSE(ImageLib::ReadPng(dir.File("bad.png"))) << data.size();
    }
    EXPECT_FALSE(ImageLib::ReadPng(dir.File("missing.png")));
}

TEST(Png, WriteFailsWhereNoFileCanBeMade)
{
    // Writing fails both where the folder does not exist and for an empty image.
    EXPECT_FALSE(ImageLib::WritePng("/nonexistent-folder/x.png", Pattern(2, 2, false)));
    Image empty;
    TempDir dir;
    EXPECT_FALSE(ImageLib::WritePng(dir.File("e.png"), empty));
}

// ---- JPEG

TEST(Jpeg, WriteThenReadIsCloseAndOpaque)
{
    TempDir dir;
    Image img(32, 24);
    for (int i = 0; i < 32 * 24; ++i)
        img.mBits[i] = 0x00000000u | (i % 32 < 16 ? 0xC04020u : 0x2080E0u); // alpha is dropped
    ASSERT_TRUE(ImageLib::WriteJpeg(dir.File("a.jpg"), img));
    auto back = ImageLib::ReadJpeg(dir.File("a.jpg"));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->mWidth, 32);
    ASSERT_EQ(back->mHeight, 24);
    // Only columns 2 and 29 are compared, away from the colour change at x = 16, allowing 12 per
    // channel for lossy coding; alpha must read back as 0xFF.
    for (int y = 0; y < 24; ++y)
        for (int x : {2, 29}) {
            const uint32_t got = back->Pixel(x, y), want = img.Pixel(x, y);
            EXPECT_EQ(got >> 24, 0xFFu);
            for (int shift : {16, 8, 0})
                EXPECT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), 12) << x << "," << y;
        }
}

TEST(Jpeg, GreyBecomesRgbAndCmykIsRefused)
{
    TempDir dir;
    std::vector<uint8_t> grey(16 * 8);
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = static_cast<uint8_t>(i % 16 * 16);
    WriteRawJpeg(dir.File("g.jpg"), 16, 8, JCS_GRAYSCALE, 1, grey);
    auto img = ImageLib::ReadJpeg(dir.File("g.jpg"));
    ASSERT_TRUE(img);
    ASSERT_EQ(img->mWidth, 16);
    // A greyscale JPEG must come back opaque, with red, green and blue equal and each within 8 of
    // the grey written.
    for (int i = 0; i < 16 * 8; ++i) {
        const uint32_t p = img->mBits[i];
        EXPECT_EQ(p >> 24, 0xFFu);
        EXPECT_EQ((p >> 16) & 0xFF, p & 0xFF);
        EXPECT_EQ((p >> 8) & 0xFF, p & 0xFF);
        EXPECT_NEAR(int(p & 0xFF), grey[i], 8);
    }

    // A CMYK file gives no image at all.
    WriteRawJpeg(dir.File("c.jpg"), 8, 8, JCS_CMYK, 4, std::vector<uint8_t>(8 * 8 * 4, 100));
    EXPECT_FALSE(ImageLib::ReadJpeg(dir.File("c.jpg")));
}

TEST(Jpeg, BrokenFilesGiveNoneAndTheProcessGoesOn)
{
    TempDir dir;
    ASSERT_TRUE(ImageLib::WriteJpeg(dir.File("ok.jpg"), Pattern(40, 40, false)));
    const std::string good = TestSupport::ReadFile(dir.File("ok.jpg"));
    // A two-byte cut, the first 100 bytes, a lone four-byte marker string and a GIF signature must
    // all give none, and the test process must keep running afterwards.
    for (const std::string& data : {good.substr(0, 2), good.substr(0, 100), std::string("\xFF\xD8\xFF\xD9", 4),
                                    std::string("GIF89a")}) {
        TestSupport::WriteFile(dir.File("bad.jpg"), data);
        EXPECT_FALSE(ImageLib::ReadJpeg(dir.File("bad.jpg"))) << data.size();
    }
    // Cut inside the scan data: the library fills the rest; either way no fault.
    TestSupport::WriteFile(dir.File("cut.jpg"), good.substr(0, good.size() - 200));
    auto cut = ImageLib::ReadJpeg(dir.File("cut.jpg"));
    // Width is checked only if the reader returned an image; getting through the call is what
    // matters here.
    if (cut) {
        EXPECT_EQ(cut->mWidth, 40);
    }
}

// ---- Finding files and alpha pictures

class ImageLookup : public testing::Test {
protected:
    // Solid-colour PNG of the given size, written into the fixture's temporary folder.
    void Png(const std::string& name, uint32_t colour, int w = 2, int h = 2)
    {
        Image img(w, h);
        std::fill(img.mBits.begin(), img.mBits.end(), colour);
        ASSERT_TRUE(ImageLib::WritePng(mDir.File(name), img));
    }
    // Solid 8 by 8 JPEG; its colour comes back only approximately.
    void Jpg(const std::string& name, uint32_t colour)
    {
        Image img(8, 8);
        std::fill(img.mBits.begin(), img.mBits.end(), colour);
        ASSERT_TRUE(ImageLib::WriteJpeg(mDir.File(name), img));
    }
    // 2 by 2 GIF whose global table holds the colour twice and whose pixels all use index 0.
    void Gif(const std::string& name, GifWriter::Rgb colour)
    {
        GifWriter::Options opt;
        opt.globalTable = {colour, colour};
        TestSupport::WriteFile(mDir.File(name), GifWriter::Build(2, 2, {0, 0, 0, 0}, opt));
    }
    uint32_t Load(const std::string& name, bool alpha = true)
    {
        auto img = ImageLib::LoadImageFile(mDir.File(name), alpha);
        // 0xDEAD has a zero top byte, so no opaque pixel written by these tests can be mistaken
        // for it.
        return img ? img->mBits[0] : 0xDEADu;
    }
    TempDir mDir;
};

TEST_F(ImageLookup, ReaderOrderAndExtensions)
{
    // With only ship.png present, the bare name, .png and .PNG all find it, while naming another
    // format's extension (.gif or .bmp) finds nothing.
    Png("ship.png", 0xFF112233u);
    EXPECT_EQ(Load("ship"), 0xFF112233u);
    EXPECT_EQ(Load("ship.png"), 0xFF112233u);
    EXPECT_EQ(Load("ship.PNG"), 0xFF112233u); // the reader's own extension is opened
    EXPECT_EQ(Load("ship.gif"), 0xDEADu);     // only the GIF reader is tried
    EXPECT_EQ(Load("ship.bmp"), 0xDEADu);

    Jpg("ship.jpg", 0xFFF0F0F0u);
    // Once ship.jpg sits beside ship.png, the bare name loads the JPEG. Its light grey shows as
    // red and blue of at least 0xE0, which the PNG's 0x11 and 0x33 could not give.
    const uint32_t first = Load("ship"); // the JPEG comes first
    EXPECT_GE((first >> 16) & 0xFF, 0xE0u);
    EXPECT_GE(first & 0xFF, 0xE0u);
    Gif("boat.gif", {1, 2, 3});
    // A GIF is found by its bare name too; a name with no file in any format fails.
    EXPECT_EQ(Load("boat"), 0xFF010203u);
    EXPECT_EQ(Load("nothing"), 0xDEADu);
}

TEST_F(ImageLookup, AlphaPictures)
{
    Png("ship.png", 0xFF112233u);
    Png("_ship.png", 0xFF000080u); // blue 0x80 is the alpha
    // The alpha picture's blue replaces the colour picture's alpha, so 0x80 over 0xFF112233 gives
    // 0x80112233; with alpha off, the underscore file is ignored.
    EXPECT_EQ(Load("ship"), 0x80112233u);
    EXPECT_EQ(Load("ship.png"), 0x80112233u);
    EXPECT_EQ(Load("ship", false), 0xFF112233u);

    Png("boat.png", 0xFF445566u);
    Gif("boat_.gif", {0, 0, 0x40}); // suffix form, any reader
    EXPECT_EQ(Load("boat"), 0x40445566u);

    Png("ghost_.png", 0xFF0000C0u); // alpha alone: white with that alpha
    EXPECT_EQ(Load("ghost"), 0xC0FFFFFFu);

    Png("odd.png", 0xFF010101u);
    Png("_odd.png", 0xFF000010u, 3, 2); // another size: colour picture unchanged
    EXPECT_EQ(Load("odd"), 0xFF010101u);

    // The prefix form is looked for first.
    Png("both.png", 0xFF020202u);
    Png("_both.png", 0xFF000011u);
    Png("both_.png", 0xFF000022u);
    // With both forms present, _both.png's blue 0x11 becomes the alpha, not both_.png's 0x22.
    EXPECT_EQ(Load("both"), 0x11020202u);
}

TEST_F(ImageLookup, AlphaBesideAFolder)
{
    ASSERT_EQ(std::system(("mkdir -p " + mDir.File("images")).c_str()), 0);
    Png("images/ship.png", 0xFF112233u);
    // The underscore goes on the file name inside the folder, images/_ship.png, not on the folder.
    Png("images/_ship.png", 0xFF000033u);
    EXPECT_EQ(Load("images/ship"), 0x33112233u);
}

} // namespace

// ---- A decode told to stop

// A loading that is told to end must not finish the picture it is in: each reader
// asks before every row (before every row of every pass when interlaced) and ends,
// as a failure, at the first answer that says stop.
TEST(DecodeStop, EachReaderStopsWithinARowOfBeingTold)
{
    TempDir dir;
    const Image picture = Pattern(40, 30, true);
    ASSERT_TRUE(ImageLib::WritePng(dir.File("a.png"), picture));
    ASSERT_TRUE(ImageLib::WriteJpeg(dir.File("a.jpg"), picture));
    PngSpec interlaced;
    interlaced.width = 9, interlaced.height = 10, interlaced.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    interlaced.interlaced = true;
    interlaced.rows.assign(10, std::vector<uint8_t>(9 * 4, 0x80));
    WriteRawPng(dir.File("i.png"), interlaced);
    const struct {
        const char* file;
        int rowsAsked; // a whole decode
    } cases[] = {{"a.png", 30}, {"a.jpg", 30}, {"i.png", 7 * 10}};
    for (const auto& c : cases) {
        int asked = 0;
        {
            // This callback only counts: ++asked < 0 stays false, so the load completes and asked
            // ends at the full row count.
            const ImageLib::DecodeStop never([&asked] { return ++asked < 0; });
            ASSERT_TRUE(ImageLib::LoadImageFile(dir.File(c.file), false)) << c.file;
        }
        EXPECT_EQ(asked, c.rowsAsked) << c.file << ": asked once a row";
        // Stops at the first ask, the second, midway and the very last must each fail the load.
        // asked must equal stopAt exactly, so the reader asks no more once told.
        for (int stopAt : {1, 2, c.rowsAsked / 2, c.rowsAsked}) {
            asked = 0;
            const ImageLib::DecodeStop stop([&asked, stopAt] { return ++asked >= stopAt; });
            EXPECT_FALSE(ImageLib::LoadImageFile(dir.File(c.file), false)) << c.file << " stopped at " << stopAt;
            EXPECT_EQ(asked, stopAt) << c.file << ": not asked again once told";
        }
    }
    // Outside a stop's life nothing is asked, and scopes nest.
    EXPECT_FALSE(ImageLib::DecodeStop::Requested());
    bool outer = false;
    const ImageLib::DecodeStop outerStop([&outer] { return outer; });
    {
        // The inner stop always says no, yet Requested reports true while the outer one says yes,
        // so every live stop is consulted; once the inner one ends, the outer alone decides.
        const ImageLib::DecodeStop innerStop([] { return false; });
        outer = true;
        EXPECT_TRUE(ImageLib::DecodeStop::Requested()) << "an enclosing stop still counts";
    }
    EXPECT_TRUE(ImageLib::DecodeStop::Requested());
    outer = false;
    EXPECT_FALSE(ImageLib::DecodeStop::Requested());
}
