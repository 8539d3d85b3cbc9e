// The mirrored, tinted and see-through pictures the creatures use are drawn from their
// sources' pixels: each must draw exactly what the copy the application would make
// (TransformImagePixels, DuplicateImage, the mirror and the flip, then palettised) gives,
// through every copy the game's drawing reaches.
#include "tests/creatures/CreatureTestSupport.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageView.h"
#include "game/assets/GameAssets.h"
#include "platform/display/RecordingRenderDevice.h"
#include "tests/display/DisplayTestSupport.h"
#include "tests/support/FakeScreenDisplay.h"
#include "tests/support/TestSupport.h"

using namespace Zant;
using namespace CreatureTests;

namespace {

// How one derived picture is made from its source.
struct Derived {
    // Label put in front of every failure message for this picture.
    std::string name;
    // The picture under test, taken from the application after BuildDerivedImages; the test
    // requires it to be an ImageView rather than a pixel copy.
    Image* view;
    // Index of the source picture in the application's image table. CopyOf rebuilds the reference
    // copy from it.
    int source;
    bool mirrored;
    bool flipped;
    // When set, the reference copy comes from TransformImagePixels with this colour. When empty,
    // it comes from DuplicateImage, so the pixels are unchanged before any mirror or flip.
    std::optional<Color> scale;
};

// Lists every derived picture with the recipe for its reference copy: 6 fish, 7 darkened mirrors,
// 20 shark and piranha variants and 10 sonar sweeps. That makes 43, which the first test asserts.
std::vector<Derived> EveryDerivedImage(WinBTApp& app)
{
    // seeThrough keeps the colour channels at 255 and sets alpha to 128. The other two colours are
    // fully opaque.
    const Color seeThrough(255, 255, 255, 128), red(200, 0, 0), darker(200, 200, 200);
    const Color fishTints[] = {Color(50, 50, 255), Color(130, 130, 200), Color(185, 185, 155)};
    std::vector<Derived> out;
    // Kind 0 comes from IMAGE_SMALLCARN and kind 1 from IMAGE_SMALLGOLDFISH. The tint index picks
    // the matching fishTints entry, so fish 1/2 is the goldfish scaled by (185, 185, 155).
    for (int kind = 0; kind < 2; ++kind)
        for (int tint = 0; tint < 3; ++tint)
            out.push_back({"fish " + std::to_string(kind) + "/" + std::to_string(tint), app.GetFishImage(kind, tint),
                           kind == 0 ? IMAGE_SMALLCARN : IMAGE_SMALLGOLDFISH, false, false, fishTints[tint]});
    const std::pair<Image*, int> darkened[] = {
        {app.mRotorTorpedoMirror, IMAGE_ROTOR_TORPEDO},     {app.mCannonballMirror, IMAGE_CANNONBALL},
        {app.mTorpedoSwimMirror, IMAGE_TORPEDO_SWIM},       {app.mToxicSwimMirror, IMAGE_TOXIC_BASIC_SWIM},
        {app.mToxicGlowMirror, IMAGE_TOXIC_GLOW_SWIM},      {app.mGhostSwimMirror, IMAGE_SHARK_GHOST_SWIM},
        {app.mGhostGlowMirror, IMAGE_SHARK_GHOST_GLOW_SWIM}};
    // Each of these is mirrored horizontally, not flipped, and scaled by darker.
    for (const auto& [view, source] : darkened)
        out.push_back({std::string("darkened mirror of ") + WinBTApp::IMAGE_NAMES[source], view, source, true, false,
                       darker});
    // Type and slot are passed unchanged to GetSharkImage or GetPiranhaImage, chosen by the shark
    // flag.
    const struct {
        bool shark;
        int type, slot, source;
    } maps[] = {
        {true, 2, VARIANT_MIRRORED, IMAGE_SHARK_RED_SWIM},     {true, 2, VARIANT_RED, IMAGE_SHARK_RED_SWIM},
        {true, 9, VARIANT_SWIM, IMAGE_SHARK_RED_SWIM},         {true, 9, VARIANT_DEATH, IMAGE_SHARK_RED_DEATH},
        {true, 0, VARIANT_MIRRORED, IMAGE_SHARK_BASIC_SWIM},   {true, 0, VARIANT_RED, IMAGE_SHARK_BASIC_SWIM},
        {true, 3, VARIANT_SWIM, IMAGE_SHARK_BASIC_SWIM},       {true, 3, VARIANT_DEATH, IMAGE_SHARK_BASIC_DEATH},
        {true, 1, VARIANT_MIRRORED, IMAGE_SHARK_BLACK_SWIM},   {true, 1, VARIANT_RED, IMAGE_SHARK_BLACK_SWIM},
        {true, 10, VARIANT_SWIM, IMAGE_SHARK_BLACK_SWIM},      {true, 10, VARIANT_DEATH, IMAGE_SHARK_BLACK_DEATH},
        {true, 4, VARIANT_RED, IMAGE_TOXIC_BASIC_SWIM},        {false, 0, VARIANT_MIRRORED, IMAGE_PIRANHA_BASIC_SWIM},
        {false, 3, VARIANT_SWIM, IMAGE_PIRANHA_BASIC_SWIM},    {false, 3, VARIANT_DEATH, IMAGE_PIRANHA_BASIC_DEATH},
        {false, 6, VARIANT_MIRRORED, IMAGE_PIRANHA_WHITE_SWIM}, {false, 2, VARIANT_MIRRORED, IMAGE_GUMBO_SWIM},
        {false, 7, VARIANT_SWIM, IMAGE_PIRANHA_WHITE_SWIM},    {false, 7, VARIANT_DEATH, IMAGE_PIRANHA_WHITE_DEATH},
    };
    for (const auto& m : maps) {
        std::optional<Color> scale;
        // The slot chooses the scale. VARIANT_RED gets red, VARIANT_MIRRORED gets none (a plain
        // mirrored duplicate), and every other slot gets seeThrough. So {true, 9, VARIANT_DEATH,
        // IMAGE_SHARK_RED_DEATH} is see-through and not mirrored.
        if (m.slot == VARIANT_RED)
            scale = red;
        else if (m.slot != VARIANT_MIRRORED)
            scale = seeThrough;
        out.push_back({std::string(m.shark ? "shark " : "piranha ") + std::to_string(m.type) + "/" +
                           std::to_string(m.slot),
                       m.shark ? app.GetSharkImage(m.type, m.slot) : app.GetPiranhaImage(m.type, m.slot), m.source,
                       m.slot == VARIANT_MIRRORED, false, scale});
    }
    // Each sweep is both mirrored and flipped with no scale. The sources are found by offsetting
    // from the first ID, so sweeps 0 to 4 must have consecutive image IDs.
    for (int i = 0; i < 5; ++i) {
        out.push_back({"sonar sweep " + std::to_string(i), app.mSonarSweeps[i], IMAGE_SONAR_SWEEP_0 + i, true, true,
                       std::nullopt});
        out.push_back({"sonar sweep2 " + std::to_string(i), app.mSonarSweeps2[i], IMAGE_SONAR_SWEEP2_0 + i, true, true,
                       std::nullopt});
    }
    return out;
}

// The copy the application makes, as the game kept it before.
std::unique_ptr<Image> CopyOf(WinBTApp& app, const Derived& d)
{
    // The steps run in a fixed order: scale or duplicate, then mirror, then flip, then palettise.
    // The view must reproduce the result of that whole sequence.
    Image* source = app.GetImage(d.source);
    Image* copy = d.scale ? app.TransformImagePixels(source, *d.scale) : app.DuplicateImage(source);
    if (d.mirrored)
        app.MirrorImageHorizontally(copy);
    if (d.flipped)
        app.FlipImageVertically(copy);
    // Only a copy that MemoryImageOf recognises as a memory image is palettised.
    if (MemoryImage* memory = MemoryImageOf(copy))
        memory->Palletize();
    // The returned pointer takes ownership of the copy that TransformImagePixels or DuplicateImage
    // handed back.
    return std::unique_ptr<Image>(copy);
}

// What the game asks of a picture: a whole draw, one cel-sized part reaching the
// middle, and a draw cut by the target's edge; plain, faded, coloured and added.
struct Draws {
    Color tint;
    int mode;
    const char* name;
};
// Only "plain" also goes through the 3D comparison. The test sends only normal-mode draws with a
// white tint there.
const Draws DRAWS[] = {{Color::White, DRAWMODE_NORMAL, "plain"},
                       {Color(255, 255, 255, 90), DRAWMODE_NORMAL, "faded"},
                       {Color(255, 160, 60), DRAWMODE_NORMAL, "coloured"},
                       {Color::White, DRAWMODE_ADDITIVE, "added"}};

void DrawAll(Image* target, Image* picture, const Draws& how)
{
    Graphics g(target);
    g.SetDrawMode(how.mode);
    g.SetColor(how.tint);
    // Colourising is turned on whenever the tint differs from Color::White. In "added" it stays
    // off, so only the blend mode changes.
    g.SetColorizeImages(how.tint != Color::White);
    const int w = picture->GetWidth(), h = picture->GetHeight();
    g.DrawImage(picture, 3, 2);
    // Draws a part starting a third across and a quarter down, at least 1×1 even for tiny
    // pictures. For w=90 and h=40 the part is Rect(30, 10, 45, 20).
    g.DrawImage(picture, 11, 7, Rect(w / 3, h / 4, std::max(1, w / 2), std::max(1, h / 2)));
    // Starts half the width left of the target and half the height above its bottom. The target's
    // left and bottom edges clip this draw.
    g.DrawImage(picture, -w / 2, target->GetHeight() - h / 2);
}

// A background of every alpha (the general copy) or wholly opaque (the copy onto
// opaque images with its run tables).
std::unique_ptr<MemoryImage> Background(int w, int h, bool opaque)
{
    // Builds each pixel from its index with distinct multipliers so that neighbouring pixels
    // differ. For i=1 on the translucent background this gives alpha 7, red 13, green 29 and blue
    // 3. Alpha is 255 everywhere when opaque.
    std::vector<uint32_t> pixels(size_t(w) * h);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint32_t a = opaque ? 255 : uint32_t(i * 7 % 256);
        pixels[i] = a << 24 | uint32_t(i * 13 % 256) << 16 | uint32_t(i * 29 % 256) << 8 | uint32_t(i * 3 % 256);
    }
    auto image = std::make_unique<MemoryImage>();
    image->SetBits(pixels.data(), w, h);
    return image;
}

std::vector<uint32_t> SoftwarePixels(Image* picture, const Draws& how, bool opaque)
{
    // The target is 24 wider and 16 taller than the picture, so the draws at (3, 2) and (11, 7)
    // fit inside it and only the third draw is clipped.
    auto target = Background(picture->GetWidth() + 24, picture->GetHeight() + 16, opaque);
    DrawAll(target.get(), picture, how);
    const uint32_t* bits = target->GetBits();
    return std::vector<uint32_t>(bits, bits + size_t(target->GetWidth()) * target->GetHeight());
}

std::vector<uint32_t> SurfacePixels(Platform::DDSurface& surface)
{
    Platform::DDSurfaceDesc desc;
    // Every Lock here is paired with the Unlock below, once the rows have been copied.
    surface.Lock(desc, Platform::DDLOCK_READONLY);
    std::vector<uint32_t> out;
    // Each pixel's bitCount/8 bytes are copied into a zeroed word, so a 16-bit pixel leaves the
    // remaining bytes zero.
    const int bytes = desc.pixelFormat.bitCount / 8;
    for (int y = 0; y < desc.height; ++y) {
        // Rows are stepped by the pitch, not by width times bytes, because a surface row may be
        // longer than its pixels.
        const uint8_t* row = static_cast<const uint8_t*>(desc.surface) + size_t(y) * desc.pitch;
        for (int x = 0; x < desc.width; ++x) {
            uint32_t v = 0;
            std::memcpy(&v, row + x * bytes, bytes);
            out.push_back(v);
        }
    }
    surface.Unlock();
    return out;
}

// Onto the screen of a display at 32 (windowed) or 16 bits.
std::vector<uint32_t> ScreenPixels(DisplayTest::FakeDisplay& d, Image* picture, const Draws& how, bool windowed)
{
    DDImage* screen = d.dd->GetScreenImage();
    // The screen is refilled before every draw, so the copy and the view start from identical
    // pixels.
    DisplayTest::Fill(*screen->GetSurface(), 0x3A6B5C);
    DrawAll(screen, picture, how);
    std::vector<uint32_t> pixels = SurfacePixels(*screen->GetSurface());
    // The fourth byte of a 32-bit screen is not shown.
    if (windowed)
        for (uint32_t& p : pixels)
            p &= 0xFFFFFF;
    return pixels;
}

// A 3D device that samples each textured quad at the pixels it covers (a quad sits
// half a pixel before its pixels, so pixel x lies at a texel's centre), with
// its colour and blend, as it is drawn (a texture of one draw is gone after it).
struct SamplingDevice : Platform::RecordingRenderDevice {
    static constexpr int W = 640, H = 480;
    // Holds three words per screen pixel: the sampled texel, the quad's first vertex colour and
    // the blend kind.
    std::vector<uint32_t> seen = std::vector<uint32_t>(size_t(W) * H * 3, 0);

    bool Draw(Platform::Primitive primitive, Platform::TextureId texture, const Platform::RenderVertex* vertices,
              int count, Platform::BlendKind blend, bool linear) override
    {
        // The base class records the draw first, and a refused draw is passed on as refused.
        if (!RecordingRenderDevice::Draw(primitive, texture, vertices, count, blend, linear))
            return false;
        // Untextured draws and draws that are not four-vertex quads are recorded but not sampled.
        if (texture == 0 || count != 4)
            return true;
        const auto& t = textures.at(texture);
        const auto& a = vertices[0];
        // Vertex 0 and vertex 3 are taken as the quad's top-left and bottom-right corners.
        const auto& b = vertices[3];
        // The ceiling picks the first whole pixel at or past each edge, clamped to the 640×480
        // grid. With a.x = 2.5 and b.x = 12.5, pixels 3 to 12 are sampled.
        for (int y = std::max(0, int(std::ceil(a.y))); y < std::min(H, int(std::ceil(b.y))); ++y)
            for (int x = std::max(0, int(std::ceil(a.x))); x < std::min(W, int(std::ceil(b.x))); ++x) {
                // Interpolates the texture coordinate linearly. With a.u = 0, b.u = 1 and the
                // corners above, pixel 3 gives u = 0.05, which is texel 0 of a 10-wide texture.
                const float u = a.u + (x - a.x) / (b.x - a.x) * (b.u - a.u);
                const float v = a.v + (y - a.y) / (b.y - a.y) * (b.v - a.v);
                // The clamp keeps u = 1.0 at the right edge on the last texel instead of one past
                // it.
                const int tx = std::clamp(int(u * t.width), 0, t.width - 1);
                const int ty = std::clamp(int(v * t.height), 0, t.height - 1);
                uint32_t texel = 0;
                std::memcpy(&texel, t.texels.data() + (size_t(ty) * t.width + tx) * 4, 4);
                const size_t at = (size_t(y) * W + x) * 3;
                seen[at] = texel;
                // Only vertex 0's colour is stored, so a gradient across the quad would not show
                // here.
                seen[at + 1] = a.color;
                seen[at + 2] = uint32_t(blend);
            }
        return true;
    }
};

struct Display3D {
    // The device is declared before the display, so it is already constructed when the display
    // receives its address.
    SamplingDevice device;
    TestSupport::FakeScreenDisplay display{&device};
    Display3D()
    {
        // The 3D flag is set before Init, so the display is initialised with 3D enabled.
        display.dd->mIs3D = true;
        EXPECT_EQ(display.dd->Init(nullptr, true), DDInterface::RESULT_OK);
    }
    std::vector<uint32_t> Pixels(Image* picture, const Draws& how)
    {
        // Clearing both the samples and the recorded draws makes each call report only its own
        // drawing.
        std::fill(device.seen.begin(), device.seen.end(), 0u);
        device.draws.clear();
        DrawAll(display.dd->GetScreenImage(), picture, how);
        // Without this check, a picture that drew nothing would give all-zero samples that match
        // trivially.
        EXPECT_FALSE(device.draws.empty());
        return device.seen;
    }
};

void ExpectSame(const std::vector<uint32_t>& copy, const std::vector<uint32_t>& view, const std::string& what)
{
    // ASSERT_EQ returns only from this helper; the calling test continues with the next case.
    ASSERT_EQ(copy.size(), view.size()) << what;
    for (size_t i = 0; i < copy.size(); ++i)
        if (copy[i] != view[i]) {
            // Only the first differing word is reported, with its index and both values in hex.
            ADD_FAILURE() << what << ": word " << i << " copy " << std::hex << copy[i] << " view " << view[i];
            return;
        }
}

} // namespace

TEST(DerivedImages, ViewsDrawWhatTheCopiesDrewThroughEveryCopy)
{
    const std::string folder = TestSupport::GameDir();
    // The test is skipped rather than failed when the built art is absent from the game folder.
    if (!std::filesystem::exists(folder + "/images/diver_idle.png"))
        GTEST_SKIP() << "the art is not built in " << folder;
    TestSupport::WorkingFolder inFolder(folder);
    TestApp app;
    ASSERT_TRUE(app.LoadImageOrDie());
    // The derived pictures must be built before EveryDerivedImage reads their pointers from the
    // application.
    app.BuildDerivedImages();
    const std::vector<Derived> derived = EveryDerivedImage(app);
    // The copies outlive the displays, whose 3D renderer keeps textures of them.
    std::vector<std::unique_ptr<Image>> copies;
    // The true argument makes the windowed 32-bit display and false makes the 16-bit one. Both are
    // reused for every picture.
    DisplayTest::FakeDisplay screen32(true), screen16(false);
    ASSERT_EQ(screen32.result, 0);
    ASSERT_EQ(screen16.result, 0);
    Display3D rendered;
    ASSERT_EQ(derived.size(), 43u);
    for (const Derived& d : derived) {
        ASSERT_NE(d.view, nullptr) << d.name;
        // A derived picture that is a full copy instead of an ImageView fails here.
        ASSERT_NE(dynamic_cast<ImageView*>(d.view), nullptr) << d.name << " keeps a copy of its own";
        // emplace_back returns a reference to the stored pointer, and copies keeps the copy alive
        // for the rest of the test.
        const std::unique_ptr<Image>& copy = copies.emplace_back(CopyOf(app, d));
        ASSERT_EQ(copy->GetWidth(), d.view->GetWidth()) << d.name;
        ASSERT_EQ(copy->GetHeight(), d.view->GetHeight()) << d.name;
        for (const Draws& how : DRAWS) {
            const std::string what = d.name + ", " + how.name;
            // Opaque targets and translucent ones are both compared, since they take different
            // copy routines.
            for (bool opaque : {true, false})
                ExpectSame(SoftwarePixels(copy.get(), how, opaque), SoftwarePixels(d.view, how, opaque),
                           what + (opaque ? ", onto an opaque image" : ", onto a translucent image"));
            for (bool windowed : {true, false}) {
                DisplayTest::FakeDisplay& display = windowed ? screen32 : screen16;
                ExpectSame(ScreenPixels(display, copy.get(), how, windowed),
                           ScreenPixels(display, d.view, how, windowed),
                           what + (windowed ? ", 32-bit screen" : ", 16-bit screen"));
            }
            // The 3D renderer reads the same texels whatever the colour and mode.
            if (how.mode == DRAWMODE_NORMAL && how.tint == Color::White)
                ExpectSame(rendered.Pixels(copy.get(), how), rendered.Pixels(d.view, how), what + ", 3D renderer");
        }
    }
}

TEST(DerivedImages, StretchedViewsDrawWhatTheCopiesDrew)
{
    // Not drawn stretched by the game, but a stretch reads round its source: the
    // view gives the whole picture.
    const uint32_t pixels[] = {0xFF102030, 0x80FFFFFF, 0x00000000, 0xFFC08040, 0x40A0B0C0, 0xFF000000};
    TestApp app;
    auto* source = new MemoryImage(&app);
    // A 3×2 source whose alphas are full, 0x80, zero and 0x40, so the scale's half alpha acts on
    // each kind of pixel.
    source->SetBits(pixels, 3, 2);
    const Color scale(255, 255, 255, 128);
    // The reference is scaled by the same colour, mirrored and flipped, matching the two true
    // arguments and the scale passed here.
    ImageView view(source, true, true, &scale);
    std::unique_ptr<Image> copy(app.TransformImagePixels(source, scale));
    app.MirrorImageHorizontally(copy.get());
    app.FlipImageVertically(copy.get());
    // Both nearest-pixel and filtered stretching are compared.
    for (bool fast : {true, false}) {
        std::vector<uint32_t> seen[2];
        Image* pictures[] = {copy.get(), &view};
        for (int k = 0; k < 2; ++k) {
            auto target = Background(20, 14, false);
            Graphics g(target.get());
            g.SetFastStretch(fast);
            // The 2×2 part at (1, 0) of the 3×2 picture is stretched to 17×11 at (1, 1). A
            // filtered stretch reads past the part's edge, so the view has to give the right
            // neighbouring pixels.
            g.DrawImage(pictures[k], Rect(1, 1, 17, 11), Rect(1, 0, 2, 2));
            // Takes all 20×14 pixels of the target.
            seen[k].assign(target->GetBits(), target->GetBits() + 20 * 14);
        }
        ExpectSame(seen[0], seen[1], fast ? "nearest" : "filtered");
    }
    delete source;
}
