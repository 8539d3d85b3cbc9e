// A view's pixels, read for any part, are its source's pixel at the mirrored and
// flipped place, scaled channel by channel: for a source with its own pixels and for
// a palettised one, whatever loop reads them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "framework/graphics/ChannelScale.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageView.h"
#include "tests/graphics/ImageMaking.h"

using namespace Zant;

// For both source kinds and eight view kinds, four parts are read and compared: the whole image,
// an inner block, the last single pixel and a one-pixel column down the left. The expected pixel
// uses the same ChannelScale, so this checks that the view applies its scale, not what the scale
// computes.
TEST(ImageView, EveryKindReadsItsSourcesPixelAtTheTurnedPlace)
{
    constexpr int W = 37, H = 9;
    // Few colours, so the palettised source keeps them all; alpha from clear to opaque.
    std::vector<uint32_t> pixels(size_t(W) * H);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // i%5 cycles alpha through 0, 255, 80, 120 and 160. The colour part takes only seven
        // values, so there are few distinct pixels for the palette to hold.
        const uint32_t alpha = i % 5 == 0 ? 0 : i % 5 == 1 ? 255 : uint32_t(40 * (i % 5));
        pixels[i] = alpha << 24 | uint32_t((i * 37) % 7) * 0x231D07u;
    }
    const struct {
        bool mirrored, flipped;
        std::optional<Color> scale;
    } kinds[] = {{false, false, std::nullopt},          {true, false, std::nullopt},
                 {false, true, std::nullopt},           {true, true, std::nullopt},
                 {false, false, Color(200, 0, 0)},      {true, false, Color(200, 200, 200)},
                 {true, true, Color(255, 255, 255, 128)}, {false, true, Color(300, 90, 255, 255)}};
    const Rect parts[] = {Rect(0, 0, W, H), Rect(5, 2, 20, 3), Rect(W - 1, H - 1, 1, 1), Rect(0, 4, 1, 5)};
    for (const bool palettised : {false, true}) {
        const std::unique_ptr<MemoryImage> source = GraphicsTest::Make(W, H, pixels);
        if (palettised) {
            ASSERT_TRUE(source->Palletize());
        }
        for (const auto& kind : kinds) {
            // A view with no scale gets nullptr; otherwise it gets a pointer into the optional's
            // stored Color, which lives as long as kinds.
            const ImageView view(source.get(), kind.mirrored, kind.flipped, kind.scale ? &*kind.scale : nullptr);
            const std::optional<ChannelScale> scale =
                kind.scale ? std::optional<ChannelScale>(ChannelScale(*kind.scale)) : std::nullopt;
            for (const Rect& part : parts) {
                std::vector<uint32_t> read(size_t(part.width) * part.height);
                view.ReadPixels(part, read.data());
                const std::string what = std::string(palettised ? "palettised" : "own pixels") +
                                         (kind.mirrored ? ", mirrored" : "") + (kind.flipped ? ", flipped" : "") +
                                         (kind.scale ? ", scaled" : "") + ", part at " + std::to_string(part.x) +
                                         "," + std::to_string(part.y);
                for (int y = 0; y < part.height; ++y)
                    for (int x = 0; x < part.width; ++x) {
                        // Worked case: with W=37, mirrored, part.x 5 and x 0 read source column
                        // 37-1-5=31.
                        const int sx = kind.mirrored ? W - 1 - (part.x + x) : part.x + x;
                        const int sy = kind.flipped ? H - 1 - (part.y + y) : part.y + y;
                        const uint32_t p = pixels[size_t(sy) * W + size_t(sx)];
                        // ASSERT stops the whole test at the first wrong pixel, and the message
                        // names the kind and part.
                        ASSERT_EQ(read[size_t(y) * part.width + size_t(x)], scale ? scale->Apply(p) : p)
                            << what << ": pixel " << x << "," << y;
                    }
            }
        }
    }
}

// Drawn onto an opaque picture (the screen's case, which reads the source straight),
// a view leaves the pixels its own copy leaves: whole, in parts (a cel of a strip)
// and cut by the target's edges.
TEST(ImageView, DrawsWhatACopyOfItsPixelsDraws)
{
    constexpr int W = 40, H = 12;
    std::vector<uint32_t> pixels(size_t(W) * H);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Clear, opaque and soft runs of a few pixels, as a sprite's edges have.
        const uint32_t alpha = (i / 3) % 4 == 0 ? 0 : (i / 3) % 4 == 1 ? 255 : uint32_t(60 * ((i / 3) % 4));
        pixels[i] = alpha << 24 | uint32_t((i * 53) % 11) * 0x150B13u;
    }
    const Color red(200, 0, 0), seeThrough(255, 255, 255, 128);
    const struct {
        bool mirrored, flipped;
        const Color* scale;
    } kinds[] = {{true, false, nullptr}, {true, true, nullptr}, {false, false, &red}, {true, false, &seeThrough}};
    const struct {
        int x, y;
        Rect part;
    } draws[] = {{3, 2, Rect(0, 0, W, H)}, {10, 5, Rect(10, 0, 10, H)}, {-7, -3, Rect(0, 0, W, H)},
                 {30, 20, Rect(5, 3, 30, 9)}};
    for (const bool palettised : {false, true}) {
        const std::unique_ptr<MemoryImage> source = GraphicsTest::Make(W, H, pixels);
        if (palettised) {
            ASSERT_TRUE(source->Palletize());
        }
        for (const auto& kind : kinds) {
            ImageView view(source.get(), kind.mirrored, kind.flipped, kind.scale);
            std::vector<uint32_t> own(pixels.size());
            // The copy is the view's own read pixels, so both draws should differ only if drawing
            // takes another route than ReadPixels.
            view.ReadPixels(Rect(0, 0, W, H), own.data());
            const std::unique_ptr<MemoryImage> copy = GraphicsTest::Make(W, H, own);
            for (const auto& draw : draws) {
                // Both targets start as the same opaque colour, so any pixel that differs comes
                // from the draw alone.
                const std::unique_ptr<MemoryImage> viaView = GraphicsTest::Uniform(50, 30, 0xFF204060u);
                const std::unique_ptr<MemoryImage> viaCopy = GraphicsTest::Uniform(50, 30, 0xFF204060u);
                Graphics(viaView.get()).DrawImage(&view, draw.x, draw.y, draw.part);
                Graphics(viaCopy.get()).DrawImage(copy.get(), draw.x, draw.y, draw.part);
                const uint32_t* a = viaView->GetBits();
                const uint32_t* b = viaCopy->GetBits();
                for (int i = 0; i < 50 * 30; ++i)
                    ASSERT_EQ(a[i], b[i]) << (palettised ? "palettised" : "own pixels") << ", mirrored "
                                          << kind.mirrored << ", flipped " << kind.flipped << ", scaled "
                                          << (kind.scale != nullptr) << ", drawn at " << draw.x << "," << draw.y
                                          << ": pixel " << i % 50 << "," << i / 50;
            }
        }
    }
}

// A source changed after a view of it was drawn (clear where it was opaque, and the
// other way round) is drawn as it now is.
TEST(ImageView, AChangedSourceIsDrawnAsItNowIs)
{
    constexpr int W = 24, H = 6;
    std::vector<uint32_t> pixels(size_t(W) * H, 0xFF806040u);
    for (size_t i = 0; i < pixels.size(); i += 2)
        pixels[i] = 0;
    const Color red(200, 0, 0);
    for (const bool palettised : {false, true}) {
        const std::unique_ptr<MemoryImage> source = GraphicsTest::Make(W, H, pixels);
        if (palettised) {
            ASSERT_TRUE(source->Palletize());
        }
        ImageView view(source.get(), true, false, &red);
        const std::unique_ptr<MemoryImage> screen = GraphicsTest::Uniform(W, H, 0xFF000000u);
        // This first draw is not checked; it makes the view be drawn once before its source
        // changes.
        Graphics(screen.get()).DrawImage(&view, 0, 0);

        std::vector<uint32_t> changed(pixels.size());
        for (size_t i = 0; i < changed.size(); ++i)
            changed[i] = pixels[i] == 0 ? 0xFF2080C0u : 0u;
        source->SetBits(changed.data(), W, H);
        // SetBits replaces the pixels, so the palettised source is palettised again to keep its
        // kind for the second draw.
        if (palettised) {
            ASSERT_TRUE(source->Palletize());
        }
        std::vector<uint32_t> own(changed.size());
        // Read after the change, so the copy holds the new pixels, mirrored and scaled by red like
        // the view.
        view.ReadPixels(Rect(0, 0, W, H), own.data());
        const std::unique_ptr<MemoryImage> copy = GraphicsTest::Make(W, H, own);
        const std::unique_ptr<MemoryImage> viaView = GraphicsTest::Uniform(W, H, 0xFF000000u);
        const std::unique_ptr<MemoryImage> viaCopy = GraphicsTest::Uniform(W, H, 0xFF000000u);
        Graphics(viaView.get()).DrawImage(&view, 0, 0);
        Graphics(viaCopy.get()).DrawImage(copy.get(), 0, 0);
        for (int i = 0; i < W * H; ++i)
            ASSERT_EQ(viaView->GetBits()[i], viaCopy->GetBits()[i])
                << (palettised ? "palettised" : "own pixels") << ": pixel " << i % W << "," << i / W;
    }
}
