// The game with its 3D test's helper stuck in a driver call, where a killed copy
// stays until the call returns (14 s and 75 s on a loaded machine): a frame that
// finds the helper's time up, and the quit while it runs, go on at once; the copies
// are reaped by a later pass once they have ended.
#include <gtest/gtest.h>

#include <csignal>

#include "framework/app/ZantApp.h"
#include "framework/graphics/D3DTestProcess.h"
#include "framework/graphics/DDInterface.h"
#include "platform/FakeChildProcesses.h"
#include "platform/HelperProcess.h"
#include "platform/display/FakeScreen.h"
#include "platform/display/RecordingRenderDevice.h"
#include "tests/render3d/NoCacheHost.h"
#include "tests/support/AppFixture.h"
#include "tests/support/FakeHelper.h"

using namespace Zant;

namespace {

// An application whose display runs the 3D test in a helper that never dies of a kill.
struct StuckHelperGame {
    explicit StuckHelperGame(Platform::FakeChildProcesses& children) : children(children)
    {
        ZantApp& app = *f.app;
        auto screen = std::make_unique<Platform::FakeScreen>();
        screen->device = &device;
        screen->adapter = "video x11";
        app.mDDInterface = new DDInterface(&app, std::move(screen));
        app.mDDInterface->mTestDrawing = std::make_unique<D3DTestProcess>(D3DTestProcess::Arguments(), TIME_LIMIT_MS);
        app.mDDInterface->mTestHost = std::make_unique<RenderTest::NoCacheHost>();
        app.mAutoEnable3D = true;
        app.CreateMainWindow();
        app.mFirstFrameShown = true;
        app.mLoadingThreadCompleted = true;
    }
    // The helper starts on the first pass of the loop after the title is up.
    int StartHelper()
    {
        const size_t before = children.copies.size();
        f.app->Take3DTestVerdict(false);
        EXPECT_EQ(children.copies.size(), before + 1);
        return children.copies.rbegin()->first;
    }

    static constexpr uint32_t TIME_LIMIT_MS = 300;
    Platform::FakeChildProcesses& children;
    Platform::RecordingRenderDevice device; // outlives the application's display
    TestSupport::AppFixture<> f;
};

} // namespace

TEST(StuckHelper, NeitherAFrameNorTheQuitWaitsForIt)
{
    ASSERT_TRUE(TestSupport::ReapEarlierHelpers());
    Platform::FakeChildProcesses children;
    children.startStuck = true;
    Platform::SetChildProcesses(&children);
    int timedOut = -1, runningAtQuit = -1;
    {
        StuckHelperGame game(children);
        ZantApp& app = *game.f.app;
        timedOut = game.StartHelper();
        app.Take3DTestVerdict(false);
        EXPECT_TRUE(app.mDDInterface->HardwareTestPending()) << "within its time";

        // The pass that finds the time up kills the helper, takes the verdict and goes on.
        game.f.clock.Advance(StuckHelperGame::TIME_LIMIT_MS);
        const uint32_t now = game.f.clock.TickCount();
        children.reaps = 0;
        app.Take3DTestVerdict(false);
        EXPECT_TRUE(children.copies.at(timedOut).killed);
        EXPECT_LE(children.reaps, 3) << "the helper was looked at, not waited for";
        EXPECT_EQ(game.f.clock.TickCount(), now) << "no sleep in the frame";
        EXPECT_FALSE(app.mDDInterface->HardwareTestPending());
        EXPECT_EQ(app.mDDInterface->mD3DTester->mFailureReason, "3D test timed out.");
        EXPECT_FALSE(app.Is3D());
        EXPECT_EQ(Platform::KilledHelpersLeft(), 1u);

        // Later passes reap it once its driver call has returned.
        app.Take3DTestVerdict(false);
        EXPECT_EQ(Platform::KilledHelpersLeft(), 1u);
        children.End(timedOut, Platform::FakeChildProcesses::SignalStatus(SIGKILL));
        app.Take3DTestVerdict(false);
        EXPECT_TRUE(children.copies.at(timedOut).reaped);
        EXPECT_EQ(Platform::KilledHelpersLeft(), 0u);
    }
    {
        // The player quits while the helper draws.
        StuckHelperGame game(children);
        runningAtQuit = game.StartHelper();
        children.reaps = 0;
        game.f.app->Shutdown();
    } // the application goes, its display and the helper with it
    EXPECT_TRUE(children.copies.at(runningAtQuit).killed);
    EXPECT_FALSE(children.copies.at(runningAtQuit).ended);
    EXPECT_LE(children.reaps, 3) << "the quit looked at the helper, and did not wait";
    EXPECT_EQ(Platform::KilledHelpersLeft(), 1u);
    children.End(runningAtQuit, Platform::FakeChildProcesses::SignalStatus(SIGKILL));
    EXPECT_EQ(Platform::ReapKilledHelpers(), 0u);
    Platform::SetChildProcesses(nullptr);
}
