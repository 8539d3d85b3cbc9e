// The 3D renderer keeps the textures it holds within a budget: at a frame's end the
// sets least recently drawn go until the bytes fit, never one the frame drew and
// never while the frame is drawn; a picture drawn again after its textures went is
// uploaded again and draws its own pixels. Sessions of many pictures and views run
// against the recording device, which is asked what it really holds.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/ImageView.h"
#include "framework/graphics/MemoryImage.h"
#include "platform/display/RecordingRenderDevice.h"
#include "tests/render3d/TextureRegistry.h"

using namespace Zant;
using Platform::RecordingRenderDevice;
using Platform::TextureId;

namespace {

constexpr int SIDE = 32; // a power of two: one piece, texels as the pixels
constexpr int64_t PICTURE_BYTES = int64_t(SIDE) * SIDE * 4;

class Budget : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(d3d.InitFromDevice(&device, 640, 480, true)); }

    // A picture of its own colours: every pixel tells the picture and the place.
    MemoryImage* Picture(uint32_t tag)
    {
        images.push_back(std::make_unique<MemoryImage>(&registry));
        std::vector<uint32_t> bits(size_t(SIDE) * SIDE);
        for (int i = 0; i < SIDE * SIDE; ++i)
            bits[size_t(i)] = 0xFF000000u | (tag & 0xFFFu) << 12 | uint32_t(i & 0xFFF);
        images.back()->SetBits(bits.data(), SIDE, SIDE);
        return images.back().get();
    }
    ImageView* Mirrored(MemoryImage* source)
    {
        views.push_back(std::make_unique<ImageView>(source, true, false, nullptr));
        return views.back().get();
    }

    // Draws a picture (an image or a view) and returns the texture its draw read.
    TextureId Draw(Image* picture, int x = 0, int y = 0)
    {
        const size_t before = device.draws.size();
        d3d.Blt(picture, float(x), float(y), Rect(0, 0, SIDE, SIDE), Color::White, 0, false);
        EXPECT_EQ(device.draws.size(), before + 1) << "one piece, one draw";
        return device.draws.size() > before ? device.draws.back().texture : 0;
    }

    // Bytes of the textures the device holds for pictures (the target not counted).
    int64_t DeviceBytes() const
    {
        int64_t bytes = 0;
        for (const auto& [id, t] : device.textures)
            if (!t.target)
                bytes += int64_t(t.width) * t.height * (t.format == Platform::TextureFormat::ARGB4444 ? 2 : 4);
        return bytes;
    }

    // The pixels a picture shows now.
    static std::vector<uint32_t> PixelsOf(Image* picture)
    {
        std::vector<uint32_t> pixels(size_t(SIDE) * SIDE);
        if (ImageView* view = picture->AsImageView())
            view->ReadPixels(Rect(0, 0, SIDE, SIDE), pixels.data());
        else
            std::memcpy(pixels.data(), static_cast<MemoryImage*>(picture)->GetBits(), pixels.size() * 4);
        return pixels;
    }

    // The texture is alive and holds the picture's pixels.
    ::testing::AssertionResult Holds(TextureId texture, Image* picture) const
    {
        auto it = device.textures.find(texture);
        if (it == device.textures.end())
            return ::testing::AssertionFailure() << "texture " << texture << " is gone";
        const std::vector<uint32_t> want = PixelsOf(picture);
        if (it->second.texels.size() != want.size() * 4 ||
            std::memcmp(it->second.texels.data(), want.data(), it->second.texels.size()) != 0)
            return ::testing::AssertionFailure() << "texture " << texture << " holds other pixels";
        return ::testing::AssertionSuccess();
    }

    RecordingRenderDevice device;
    D3DInterface d3d;
    RenderTest::TextureRegistry<D3DInterface> registry{&d3d};
    std::vector<std::unique_ptr<MemoryImage>> images;
    std::vector<std::unique_ptr<ImageView>> views;
};

} // namespace

// Seeded sessions: frames draw a few of many pictures and mirrored views, now and then
// more than the budget holds at once, and pictures change between frames. After every
// frame: the device holds no more than the budget or what that frame drew; every
// texture the frame drew from is alive and holds its picture's pixels; no texture was
// destroyed while the frame was drawn.
TEST_F(Budget, SessionsOfManyPicturesStayWithinTheBudget)
{
    struct Session {
        uint32_t seed;
        int pictures;     // distinct images, a mirrored view of every third
        int budgetPieces; // the budget in pictures
        int frames;
    };
    const Session sessions[] = {
        {1, 60, 10, 300},
        {2, 200, 24, 400},
        {3, 30, 4, 300}, // frames often draw past the budget
    };
    for (const Session& s : sessions) {
        images.clear();
        views.clear();
        d3d.ReleaseTextures();
        ASSERT_TRUE(d3d.InitFromDevice(&device, 640, 480, true));
        d3d.SetTextureBudget(s.budgetPieces * PICTURE_BYTES);
        std::vector<Image*> pictures;
        for (int i = 0; i < s.pictures; ++i) {
            MemoryImage* image = Picture(uint32_t(i + 1));
            pictures.push_back(image);
            if (i % 3 == 0)
                pictures.push_back(Mirrored(image));
        }
        std::mt19937 random(s.seed);
        uint64_t evictedBefore = d3d.EvictedSets();
        for (int frame = 0; frame < s.frames; ++frame) {
            std::ostringstream where;
            where << "seed " << s.seed << ", frame " << frame;
            // Now and then a picture changes between frames.
            if (random() % 5 == 0) {
                auto* image = images[random() % images.size()].get();
                image->GetBits()[random() % (SIDE * SIDE)] ^= 0x00FFFFFFu;
                image->BitsChanged();
            }
            const int count = random() % 8 == 0 ? s.budgetPieces + 3 : 1 + int(random() % 5);
            std::vector<std::pair<TextureId, Image*>> drawn;
            std::set<Image*> distinct;
            const int destroyedBefore = device.destroyed;
            for (int i = 0; i < count; ++i) {
                Image* picture = pictures[random() % pictures.size()];
                drawn.emplace_back(Draw(picture, i * 3, i * 2), picture);
                distinct.insert(picture);
            }
            ASSERT_EQ(device.destroyed, destroyedBefore) << where.str() << ": a texture went while drawing";
            d3d.EndScene();
            for (const auto& [texture, picture] : drawn)
                ASSERT_TRUE(Holds(texture, picture)) << where.str();
            const int64_t drewBytes = int64_t(distinct.size()) * PICTURE_BYTES;
            ASSERT_LE(DeviceBytes(), std::max(s.budgetPieces * PICTURE_BYTES, drewBytes)) << where.str();
            ASSERT_EQ(d3d.TextureBytes(), DeviceBytes()) << where.str() << ": the account and the device differ";
        }
        EXPECT_GT(d3d.EvictedSets(), evictedBefore) << "seed " << s.seed << ": nothing went";
    }
}

TEST_F(Budget, APictureDrawnAgainAfterItWentIsUploadedAgain)
{
    d3d.SetTextureBudget(2 * PICTURE_BYTES);
    MemoryImage* kept = Picture(1);
    ImageView* mirrored = Mirrored(kept);
    const TextureId first = Draw(mirrored);
    d3d.EndScene();
    // Newer pictures push the view out.
    for (uint32_t tag = 2; tag < 5; ++tag) {
        Draw(Picture(tag));
        d3d.EndScene();
    }
    ASSERT_EQ(device.textures.count(first), 0u) << "the view's texture was kept past the budget";
    const TextureId again = Draw(mirrored, 100, 50);
    EXPECT_NE(again, first);
    EXPECT_EQ(device.textures.at(again).uploads, 1);
    EXPECT_TRUE(Holds(again, mirrored));
    const auto& quad = device.draws.back().vertices;
    EXPECT_FLOAT_EQ(quad[0].x, 99.5f);
    EXPECT_FLOAT_EQ(quad[0].y, 49.5f);
    d3d.EndScene();
    EXPECT_TRUE(Holds(again, mirrored)) << "dropped at the end of the frame that drew it";
}

TEST_F(Budget, APictureDrawnEveryFrameKeepsItsTexture)
{
    d3d.SetTextureBudget(3 * PICTURE_BYTES);
    MemoryImage* board = Picture(1);
    const TextureId texture = Draw(board);
    d3d.EndScene();
    for (uint32_t tag = 2; tag < 100; ++tag) {
        EXPECT_EQ(Draw(board), texture);
        Draw(Picture(tag));
        d3d.EndScene();
    }
    EXPECT_EQ(device.textures.at(texture).uploads, 1) << "the picture drawn every frame was made again";
    EXPECT_LE(DeviceBytes(), 3 * PICTURE_BYTES);
}

// What one frame draws stays, even past the budget; it goes once frames no longer draw it.
TEST_F(Budget, AFrameLargerThanTheBudgetKeepsAllItDrew)
{
    d3d.SetTextureBudget(2 * PICTURE_BYTES);
    std::vector<TextureId> textures;
    for (uint32_t tag = 1; tag <= 6; ++tag)
        textures.push_back(Draw(Picture(tag)));
    d3d.EndScene();
    for (TextureId texture : textures)
        EXPECT_EQ(device.textures.count(texture), 1u);
    Draw(images[0].get());
    d3d.EndScene();
    EXPECT_EQ(DeviceBytes(), 2 * PICTURE_BYTES) << "the next frame's end brings the bytes back within the budget";
    EXPECT_EQ(device.textures.count(textures[0]), 1u);
}
