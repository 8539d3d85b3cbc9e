#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/DataFolderSources.h"
#include "platform/FakeDataFolderSources.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/TestSupport.h"

TEST(Lifecycle, SmallDesktopsForceFullScreen)
{
    struct Case {
        int w, h;
        bool forced;
    } cases[] = {{640, 480, true}, {800, 600, false}, {1024, 480, true}, {640, 1024, true}, {0, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Zant::ZantApp::MustRunFullScreen(640, 480, {c.w, c.h}), c.forced) << c.w << "x" << c.h;
}

// The window opens on the desktop whole: where the usual spot near the top left
// corner would put part of it past the desktop's far edge (and so cut the right
// or bottom of the field), it moves in, never nearer that edge than the near one.
TEST(Lifecycle, TheWindowOpensWholeOnTheDesktop)
{
    struct Case {
        int w, h;
        int x, y;
    } cases[] = {
        {1920, 1080, 64, 64}, // room to spare: the usual spot
        {800, 600, 64, 60},   // wide enough, a little short
        {680, 560, 20, 40},   // barely holds the window: centred
        {641, 1024, 0, 64},   // one column to spare
        {0, 0, 64, 64},       // desktop unknown: the usual spot
    };
    for (const Case& c : cases) {
        FakeAppFixture f;
        f.windows.usable = {c.w, c.h};
        f.app->CreateMainWindow();
        ASSERT_EQ(f.windows.created, 1) << c.w << "x" << c.h;
        EXPECT_FALSE(f.windows.fullScreen) << c.w << "x" << c.h;
        EXPECT_EQ(f.windows.posX, c.x) << c.w << "x" << c.h;
        EXPECT_EQ(f.windows.posY, c.y) << c.w << "x" << c.h;
    }
}

namespace {
// Counts the work Shutdown does.
class CountingApp : public Zant::ZantApp {
public:
    void SaveSettings() override { ++saves; }
    int saves = 0;
};
} // namespace

TEST(Lifecycle, ShutdownDoesItsWorkOnce)
{
    Platform::FakeClock clock;
    Platform::SetClock(&clock);
    {
        Platform::FakeWindowSystem windows;
        CountingApp app;
        app.SetWindowSystem(&windows);
        windows.shown = true;
        app.mLoadedSettings = true;
        app.Shutdown();
        app.Shutdown();
        EXPECT_TRUE(app.mShutdown);
        EXPECT_EQ(app.saves, 1);
        EXPECT_FALSE(windows.shown);
        // The main loop does nothing once quit is set: no threads, no statistics.
        app.RunMainLoop();
        EXPECT_FALSE(app.mLoadingThreadStarted);
        EXPECT_FALSE(app.mCursorThreadRunning);
    }
    Platform::SetClock(nullptr);
}

TEST(Lifecycle, ShutdownWaitsForTheCursorThread)
{
    Platform::FakeWindowSystem windows;
    Zant::ZantApp app;
    app.SetWindowSystem(&windows);
    app.StartCursorThread();
    EXPECT_TRUE(app.mCursorThreadRunning);
    app.Shutdown();
    EXPECT_FALSE(app.mCursorThreadRunning);
}

TEST(Lifecycle, LoadingProgress)
{
    Zant::ZantApp app;
    EXPECT_EQ(app.GetLoadingProgress(), 0.0);
    app.mLoadingThreadStarted = true;
    app.mNumLoadingThreadTasks = 4;
    app.mCompletedLoadingThreadTasks = 1;
    EXPECT_EQ(app.GetLoadingProgress(), 0.25);
    app.mCompletedLoadingThreadTasks = 9;
    EXPECT_EQ(app.GetLoadingProgress(), 1.0);
    app.mLoadingThreadStarted = false;
    app.mLoadingThreadCompleted = true;
    EXPECT_EQ(app.GetLoadingProgress(), 1.0);
}

namespace {
// A box during which a later start of the program tries to take the player folder's
// lock; keep: that start goes on running (it keeps the lock).
class LaterStartBoxes : public Platform::MessageBoxService {
public:
    LaterStartBoxes(std::string folder, bool keep) : mFolder(std::move(folder)), mKeep(keep) {}
    Platform::BoxAnswer Show(const Platform::MessageBoxRequest& request) override
    {
        shown.push_back(request.text);
        laterStartRan = later.Acquire("PlindorLockTest", mFolder);
        if (!mKeep)
            later.Release();
        return request.defaultAnswer;
    }
    std::vector<std::string> shown;
    bool laterStartRan = false;
    Platform::SingleInstance later;

private:
    std::string mFolder;
    bool mKeep;
};
} // namespace

// A fatal box left open before the window is up (a failed signature check) must not
// hold the player folder's lock: a later start would take this copy for a running
// game and end without a word. With the window up, the window is what a later start
// brings forward, and the lock stays.
TEST(Lifecycle, ABoxBeforeTheWindowLetsTheFolderLockGo)
{
    struct Case {
        const char* what;
        bool window;
        bool laterStartRuns;
    };
    const Case cases[] = {{"before the window", false, true}, {"with the window up", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::TempDir dir;
        TestSupport::AppFixture<> fixture;
        LaterStartBoxes boxes(dir.Path(), false);
        Platform::SetMessageBoxes(&boxes);
        fixture.app->mInstanceLock = new Platform::SingleInstance();
        ASSERT_TRUE(fixture.app->mInstanceLock->Acquire("PlindorLockTest", dir.Path()));
        fixture.app->mHasMainWindow = c.window;
        fixture.app->ShowMessage("Signature check failed on 'properties\\partner.xml'");
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.laterStartRan, c.laterStartRuns);
        // Once the box is closed this copy holds the folder again.
        EXPECT_TRUE(fixture.app->mInstanceLock->Held());
        Platform::SingleInstance another;
        EXPECT_FALSE(another.Acquire("PlindorLockTest", dir.Path()));
        fixture.app->mHasMainWindow = false;
        Platform::SetMessageBoxes(&fixture.boxes);
    }
}

// A later start that took the folder while the box stood keeps it: this copy ends as a
// second copy does, quietly and with the normal exit code.
TEST(LifecycleDeathTest, ACopyWhoseFolderWasTakenDuringItsBoxEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestSupport::TempDir dir;
    EXPECT_EXIT(
        {
            TestSupport::AppFixture<> fixture;
            LaterStartBoxes boxes(dir.Path(), true);
            Platform::SetMessageBoxes(&boxes);
            fixture.app->mInstanceLock = new Platform::SingleInstance();
            if (!fixture.app->mInstanceLock->Acquire("PlindorLockTest", dir.Path()))
                std::exit(3);
            fixture.app->ShowMessage("Signature check failed on 'properties\\partner.xml'");
            std::exit(4);
        },
        testing::ExitedWithCode(0), "");
}

namespace {
// Boxes written to stderr, where a death test can read them.
class PrintedBoxes : public Platform::MessageBoxService {
public:
    Platform::BoxAnswer Show(const Platform::MessageBoxRequest& request) override
    {
        std::fprintf(stderr, "[%s] %s\n", request.title.c_str(), request.text.c_str());
        return Platform::BoxAnswer::Ok;
    }
};

// A pattern matching the text itself.
std::string Literally(const std::string& text)
{
    std::string pattern;
    for (char c : text) {
        if (std::string(".[]()*+?{}|^$\\").find(c) != std::string::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}
} // namespace

// Every source of the data folder failing (no home anywhere, and nothing can be made
// where the private folder goes), the start ends with the fatal box naming why, before
// anything is made on a path built on none.
TEST(LifecycleDeathTest, NoDataFolderEndsTheStartWithTheFatalBoxNamingTheCause)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        bool file;         // a file stands where the temporary folder should be; else nothing
        const char* fault; // what the box says of it
    };
    const Case cases[] = {
        {"a file where the temporary folder should be", true, " is not a folder."},
        {"no temporary folder", false, " is missing and could not be made."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                TestSupport::TempDir dir;
                const std::string base = dir.Path() + "/tmp";
                if (c.file)
                    TestSupport::WriteFile(base, "x");
                Platform::FakeDataFolderSources sources;
                sources.variables["HOME"] = "relative";
                sources.temporaryBase = base;
                Platform::SetDataFolderSources(&sources);
                TestSupport::AppFixture<> fixture;
                PrintedBoxes boxes;
                Platform::SetMessageBoxes(&boxes);
                fixture.app->Init();
                std::exit(4);
            },
            testing::ExitedWithCode(1),
            Literally("[FATAL ERROR] No folder could be found or made for your settings and players' data: your "
                      "account has no home folder, and none could be made in ") +
                "[^ ]*/tmp because [^ ]*/tmp" + Literally(c.fault));
        EXPECT_FALSE(Platform::PathTaken("/users"));
        EXPECT_FALSE(Platform::PathTaken("/settings.txt"));
    }
}
