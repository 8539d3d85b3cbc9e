// Pictures drawn from another's pixels (mirrored, tinted, see-through creatures) on
// the 3D screen: each kind of view keeps textures of its own, made and uploaded once
// and kept from frame to frame until its source's pixels change, as the copies it
// stands for had; a frame of them destroys no texture while it is drawn (the device
// would have to flush its batch for each) and they go with their source.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageView.h"
#include "platform/display/RecordingRenderDevice.h"
#include "tests/render3d/TextureRegistry.h"
#include "tests/support/FakeScreenDisplay.h"

using namespace Zant;

namespace {

constexpr int CEL = 32;
constexpr int CELS = 3;

struct ViewScreen : ::testing::Test {
    void SetUp() override
    {
        display.dd->mIs3D = true;
        ASSERT_EQ(display.dd->Init(nullptr, true), DDInterface::RESULT_OK);
        ASSERT_TRUE(display.dd->mD3DInterface->HasDevice());
        source = std::make_unique<MemoryImage>(&registry);
        // A strip of cels: a soft-edged body on transparent water.
        std::vector<uint32_t> pixels(size_t(CEL * CELS) * CEL);
        for (int y = 0; y < CEL; ++y)
            for (int x = 0; x < CEL * CELS; ++x)
                pixels[size_t(y) * CEL * CELS + x] =
                    (x % CEL) < 4 ? 0 : (x % CEL) < 8 ? 0x80206080u : 0xFF000000u | uint32_t(x * 2) << 16 | uint32_t(y * 7);
        source->SetBits(pixels.data(), CEL * CELS, CEL);
        const Color red(200, 0, 0), seeThrough(255, 255, 255, 128), fishTint(50, 50, 255);
        views.push_back(std::make_unique<ImageView>(source.get(), true, false, nullptr));
        views.push_back(std::make_unique<ImageView>(source.get(), false, false, &red));
        views.push_back(std::make_unique<ImageView>(source.get(), false, false, &seeThrough));
        views.push_back(std::make_unique<ImageView>(source.get(), true, true, nullptr));
        // Eight background fish of one tint: views alike show the same pixels.
        for (int i = 0; i < 8; ++i)
            views.push_back(std::make_unique<ImageView>(source.get(), false, false, &fishTint));
    }
    void TearDown() override
    {
        views.clear();
        source.reset();
    }

    // One frame: every view drawn cel by cel, some cut by the screen's edge, one
    // stretched, then presented.
    void DrawFrame(int frame)
    {
        Graphics g(display.dd->GetScreenImage());
        for (size_t i = 0; i < views.size(); ++i) {
            const int cel = int(i + size_t(frame)) % CELS;
            g.DrawImage(views[i].get(), int(i) * 50 - 10, 40 + int(i) * 20, Rect(cel * CEL, 0, CEL, CEL));
        }
        g.DrawImage(views[2].get(), 600, 300);
        g.DrawImage(views[0].get(), Rect(100, 400, 64, 48), Rect(0, 0, CEL, CEL));
    }

    int Uploads() const
    {
        int uploads = 0;
        for (const auto& [id, texture] : device.textures)
            uploads += texture.uploads;
        return uploads;
    }
    int Created() const { return int(device.nextId) - 1; }

    Platform::RecordingRenderDevice device;
    TestSupport::FakeScreenDisplay display{&device};
    RenderTest::TextureRegistry<DDInterface> registry{display.dd.get()};
    std::unique_ptr<MemoryImage> source;
    std::vector<std::unique_ptr<ImageView>> views;
};

} // namespace

TEST_F(ViewScreen, EachKindOfViewKeepsItsTexturesFromFrameToFrame)
{
    const int before = Created();
    DrawFrame(0);
    // Five kinds of view (the eight fish are one), a texture each: the strip fits one.
    EXPECT_EQ(Created() - before, 5);
    EXPECT_EQ(device.destroyed, 0) << "a texture was destroyed while the frame was drawn";
    ASSERT_FALSE(device.draws.empty());
    ASSERT_TRUE(display.dd->Present(nullptr)) << display.dd->mErrorString;
    const int uploads = Uploads();
    for (int frame = 1; frame < 4; ++frame) {
        DrawFrame(frame);
        ASSERT_TRUE(display.dd->Present(nullptr)) << display.dd->mErrorString;
    }
    EXPECT_EQ(Created() - before, 5) << "textures made again in later frames";
    EXPECT_EQ(device.destroyed, 0);
    EXPECT_EQ(Uploads(), uploads) << "unchanged views uploaded again";

    int64_t bytes = 0;
    int format = 0;
    ASSERT_TRUE(D3DInterface::TextureUse(source.get(), bytes, format));
    EXPECT_EQ(bytes, int64_t(5) * 128 * CEL * 4) << "the memory report counts the views' textures";
}

TEST_F(ViewScreen, ViewsAreUploadedAgainWhenTheirSourceChanges)
{
    DrawFrame(0);
    ASSERT_TRUE(display.dd->Present(nullptr));
    const int created = Created(), uploads = Uploads();
    source->GetBits()[CEL + 10] = 0xFFFFFFFF;
    source->BitsChanged();
    DrawFrame(1);
    EXPECT_EQ(Created(), created) << "the textures are kept, only their texels change";
    EXPECT_EQ(Uploads(), uploads + 5);
    // The mirrored view's texel of the changed pixel.
    const auto* set = static_cast<ImageTextureSet*>(source->mD3DData);
    ASSERT_NE(set, nullptr);
    const ImageTextureSet& mirrored = const_cast<ImageTextureSet*>(set)->ViewSet(views[0]->GetKind());
    const auto& texels = device.textures.at(mirrored.mPieces.at(0).texture).texels;
    uint32_t texel = 0;
    std::memcpy(&texel, texels.data() + size_t(CEL * CELS - 1 - (CEL + 10)) * 4, 4);
    EXPECT_EQ(texel, 0xFFFFFFFFu);
}

TEST_F(ViewScreen, ViewTexturesGoWithTheirSourceAndTheDisplay)
{
    DrawFrame(0);
    ASSERT_TRUE(display.dd->Present(nullptr));
    ASSERT_EQ(device.textures.size(), 6u); // the target and five views
    views.clear();
    source.reset();
    EXPECT_EQ(device.textures.size(), 1u) << "textures of the views outlived their source";

    // Made anew after the display is: nothing of the old device is used.
    SetUp();
    DrawFrame(0);
    ASSERT_TRUE(display.dd->Present(nullptr));
    ASSERT_EQ(device.textures.size(), 6u);
    ASSERT_EQ(display.dd->Init(nullptr, true), DDInterface::RESULT_OK);
    EXPECT_EQ(device.textures.size(), 1u) << "textures of the views outlived the display's device";
    DrawFrame(1);
    EXPECT_EQ(device.textures.size(), 6u);
}
