// The main window as the desktop sees it, in a real X window (a private Xvfb
// server): the icon a window manager reads from the window for its title bar,
// task bar and Alt+Tab list is the program's own picture, also after a switch of
// screen mode makes a new window; and under a real window manager (openbox) the
// window stays where it was when the accelerated renderer makes a new one.
#include <gtest/gtest.h>

#include <functional>

#include <chrono>
#include <csignal>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "framework/app/ZantApp.h"
#include "framework/graphics/ImageLib.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/Paths.h"
#include "platform/display/SdlScreen.h"
#include "tests/support/GameScreens.h"
#include "tests/support/Program.h"
#include "tests/support/TestSupport.h"

// Last: Xlib's macros (None, Status, ...) would clash with the names above.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace Zant;

namespace {

struct XWindowOf {
    Display* display = nullptr;
    Window window = 0;
};

XWindowOf XWindow(Platform::WindowSystem& windows)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (windows.NativeWindow() == nullptr || !SDL_GetWindowWMInfo(windows.NativeWindow(), &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return {};
    return {info.info.x11.display, info.info.x11.window};
}

// The window's _NET_WM_ICON: width, height, then ARGB pixels, one a long.
std::vector<unsigned long> IconProperty(const XWindowOf& x)
{
    std::vector<unsigned long> words;
    const Atom icon = XInternAtom(x.display, "_NET_WM_ICON", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x.display, x.window, icon, 0, 1 << 20, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && format == 32) {
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        words.assign(longs, longs + count);
    }
    if (data != nullptr)
        XFree(data);
    return words;
}

// Where the window's own (client) area stands on the screen.
struct Place {
    int x = 0, y = 0;
};
Place ClientPlace(const XWindowOf& x)
{
    Place place;
    Window child = 0;
    XTranslateCoordinates(x.display, x.window, DefaultRootWindow(x.display), 0, 0, &place.x, &place.y, &child);
    return place;
}

// openbox on the session's display, until the scope ends.
class WindowManager {
public:
    bool Start(Display* display)
    {
        char name[] = "openbox";
        char* argv[] = {name, nullptr};
        if (posix_spawnp(&mPid, "openbox", nullptr, nullptr, argv, environ) != 0) {
            mPid = -1;
            return false;
        }
        // It has taken over once the root window names its check window.
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        for (int i = 0; i < 500; ++i) {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            const bool up = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                               &type, &format, &count, &after, &data) == Success &&
                            count == 1;
            if (data != nullptr)
                XFree(data);
            if (up)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    ~WindowManager() { Stop(); }
    void Stop()
    {
        if (mPid <= 0)
            return;
        kill(mPid, SIGTERM);
        if (TestSupport::WaitExit(mPid, 5000) == -1)
            TestSupport::KillProcess(mPid);
        mPid = -1;
    }

private:
    pid_t mPid = -1;
};

void ExpectTheProgramsIcon(Platform::WindowSystem& windows, const ImageLib::Image& picture, const char* when)
{
    const XWindowOf x = XWindow(windows);
    ASSERT_NE(x.display, nullptr) << when;
    const std::vector<unsigned long> words = IconProperty(x);
    ASSERT_GE(words.size(), 2u) << when << ": the window has no icon";
    ASSERT_EQ(words[0], static_cast<unsigned long>(picture.GetWidth())) << when;
    ASSERT_EQ(words[1], static_cast<unsigned long>(picture.GetHeight())) << when;
    const size_t pixels = size_t(picture.GetWidth()) * picture.GetHeight();
    ASSERT_GE(words.size(), 2 + pixels) << when;
    int differ = 0;
    for (size_t i = 0; i < pixels; ++i)
        differ += (words[2 + i] & 0xFFFFFFFFu) != picture.GetBits()[i];
    EXPECT_EQ(differ, 0) << when << ": pixels unlike images/icon.png";
}

void IconScenario(TestSupport::ScreenSession& session)
{
    const std::unique_ptr<ImageLib::Image> picture =
        ImageLib::LoadImageFile(Platform::ToNativePath("images\\icon"), false);
    ASSERT_NE(picture, nullptr) << "the program folder has no images/icon.png";
    ASSERT_GT(picture->GetWidth(), 0);

    auto app = std::make_unique<ZantApp>();
    ASSERT_NE(session.ShowLoadedApp(*app), nullptr);
    session.Settle();
    ExpectTheProgramsIcon(session.Windows(), *picture, "at start");

    // Full screen and back: each switch makes a new window.
    app->SwitchScreenMode(false);
    session.Settle();
    ExpectTheProgramsIcon(session.Windows(), *picture, "full screen");
    app->SwitchScreenMode(true);
    session.Settle();
    ExpectTheProgramsIcon(session.Windows(), *picture, "windowed again");
    app->SetWindowSystem(nullptr);
}

// The window manager is a client of its own: what it does to the window shows after
// a round trip only once it has got round to it. Waits up to five seconds.
void WaitUntil(TestSupport::ScreenSession& session, const std::function<bool()>& done)
{
    for (int waited = 0; waited < 5000; waited += 10) {
        session.Settle();
        if (done())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void PlaceScenario(TestSupport::ScreenSession& session)
{
    auto app = std::make_unique<ZantApp>();
    Platform::SdlScreen* screen = session.ShowLoadedApp(*app);
    ASSERT_NE(screen, nullptr);
    XWindowOf x = XWindow(session.Windows());
    ASSERT_NE(x.display, nullptr);
    WindowManager manager;
    if (!manager.Start(x.display)) {
        // No window manager here (openbox is not installed): nothing to measure.
        manager.Stop();
        _exit(TestSupport::CHILD_SKIPPED);
    }
    // The frame the manager puts round the window (its title bar above the client)
    // comes in its own time, after the manager has taken over.
    int top = 0;
    WaitUntil(session, [&] {
        SDL_GetWindowBordersSize(session.Windows().NativeWindow(), &top, nullptr, nullptr, nullptr);
        return top > 0;
    });
    ASSERT_GT(top, 0) << "the window manager framed the window";
    const Place before = ClientPlace(XWindow(session.Windows()));

    // The first accelerated frame of the run: the renderer needs a window of its own.
    ASSERT_NE(screen->Device(), nullptr);
    // Where the window stands once the manager has done what was asked of it.
    Place after;
    WaitUntil(session, [&] {
        x = XWindow(session.Windows());
        after = x.display != nullptr ? ClientPlace(x) : Place{};
        return x.display != nullptr && after.x == before.x && after.y == before.y;
    });
    ASSERT_NE(x.display, nullptr);
    EXPECT_EQ(after.x, before.x) << "the window moved sideways";
    EXPECT_EQ(after.y, before.y) << "the window moved down (its title bar is " << top << " px)";
    app->SetWindowSystem(nullptr);
}

} // namespace

TEST(WindowOnTheDesktop, TheMainWindowCarriesTheProgramsIcon)
{
    const std::string skipped = TestSupport::RunScreenTest(IconScenario);
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
}

TEST(WindowOnTheDesktop, TheWindowStaysInPlaceWhenTheAcceleratedRendererMakesANewOne)
{
    const std::string skipped = TestSupport::RunScreenTest(PlaceScenario);
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
}
