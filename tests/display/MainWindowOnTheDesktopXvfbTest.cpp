// The main window as the desktop sees it, in a real X window (a private Xvfb
// server): the icon a window manager reads from the window for its title bar,
// task bar and Alt+Tab list is the program's own picture, also after a switch of
// screen mode makes a new window; and under a real window manager (openbox) the
// window stays where it was when the accelerated renderer makes a new one, also under
// a manager that frames a new window a while after showing it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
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

// A window manager of the test's own that is slow to frame: it shows a new window at
// once, where the window asked to stand, and frames it (a title bar of kTitle pixels
// above it, announced in _NET_FRAME_EXTENTS) only frameAfter milliseconds later. Like
// openbox, it takes a position asked of a framed window as that of its frame.
class LateFramingManager {
public:
    static constexpr int kTitle = 20;

    bool Start(const char* displayName, int frameAfter)
    {
        mDisplay = XOpenDisplay(displayName);
        if (mDisplay == nullptr)
            return false;
        mFrameAfter = frameAfter;
        mFrameExtents = XInternAtom(mDisplay, "_NET_FRAME_EXTENTS", False);
        XSelectInput(mDisplay, DefaultRootWindow(mDisplay), SubstructureRedirectMask | SubstructureNotifyMask);
        XSync(mDisplay, False);
        mThread = std::thread([this] { Run(); });
        return true;
    }
    ~LateFramingManager()
    {
        mStop = true;
        if (mThread.joinable())
            mThread.join();
        if (mDisplay != nullptr)
            XCloseDisplay(mDisplay);
    }

private:
    struct Client {
        Window window;
        Window frame; // 0 until framed
        std::chrono::steady_clock::time_point shown;
    };

    void Run()
    {
        while (!mStop) {
            while (XPending(mDisplay) > 0) {
                XEvent event;
                XNextEvent(mDisplay, &event);
                Handle(event);
            }
            const auto now = std::chrono::steady_clock::now();
            for (Client& client : mClients)
                if (client.frame == 0 && now - client.shown >= std::chrono::milliseconds(mFrameAfter))
                    Frame(client);
            XFlush(mDisplay);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    Client* Find(Window window)
    {
        for (Client& client : mClients)
            if (client.window == window)
                return &client;
        return nullptr;
    }
    void Handle(const XEvent& event)
    {
        if (event.type == MapRequest) {
            if (Find(event.xmaprequest.window) == nullptr)
                mClients.push_back({event.xmaprequest.window, 0, std::chrono::steady_clock::now()});
            XMapWindow(mDisplay, event.xmaprequest.window);
        } else if (event.type == ConfigureRequest) {
            const XConfigureRequestEvent& request = event.xconfigurerequest;
            Client* client = Find(request.window);
            XWindowChanges changes{};
            changes.x = request.x;
            changes.y = request.y;
            changes.width = request.width;
            changes.height = request.height;
            if (client != nullptr && client->frame != 0) {
                // The frame goes where the window was asked to; the window keeps its
                // place in the frame, below the title bar.
                if (request.value_mask & (CWX | CWY))
                    XMoveWindow(mDisplay, client->frame, request.x, request.y);
                changes.x = 0;
                changes.y = kTitle;
                if (request.value_mask & (CWWidth | CWHeight))
                    XResizeWindow(mDisplay, client->frame, static_cast<unsigned>(request.width),
                                  static_cast<unsigned>(request.height + kTitle));
            }
            XConfigureWindow(mDisplay, request.window, static_cast<unsigned>(request.value_mask & (CWX | CWY | CWWidth | CWHeight)),
                             &changes);
            if (client != nullptr && client->frame != 0)
                TellWhere(*client);
        } else if (event.type == DestroyNotify) {
            for (size_t i = 0; i < mClients.size(); ++i)
                if (mClients[i].window == event.xdestroywindow.window) {
                    if (mClients[i].frame != 0)
                        XDestroyWindow(mDisplay, mClients[i].frame);
                    mClients.erase(mClients.begin() + static_cast<long>(i));
                    break;
                }
        }
    }
    // The frame stands where the window stood, so the window comes a title bar lower.
    void Frame(Client& client)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(mDisplay, client.window, &attributes) == 0)
            return;
        client.frame = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), attributes.x, attributes.y,
                                           static_cast<unsigned>(attributes.width),
                                           static_cast<unsigned>(attributes.height + kTitle), 0, 0, 0);
        // The window's own requests to move come to the manager, as they do from the root.
        XSelectInput(mDisplay, client.frame, SubstructureRedirectMask | SubstructureNotifyMask);
        XAddToSaveSet(mDisplay, client.window);
        XReparentWindow(mDisplay, client.window, client.frame, 0, kTitle);
        XMapWindow(mDisplay, client.frame);
        const long extents[4] = {0, 0, kTitle, 0}; // left, right, top, bottom
        XChangeProperty(mDisplay, client.window, mFrameExtents, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(extents), 4);
        TellWhere(client);
    }
    // A framed window is told where it stands on the screen, as managers do: it cannot
    // see its frame's moves.
    void TellWhere(const Client& client)
    {
        XWindowAttributes frame, window;
        if (XGetWindowAttributes(mDisplay, client.frame, &frame) == 0 ||
            XGetWindowAttributes(mDisplay, client.window, &window) == 0)
            return;
        XEvent notify{};
        notify.xconfigure.type = ConfigureNotify;
        notify.xconfigure.event = client.window;
        notify.xconfigure.window = client.window;
        notify.xconfigure.x = frame.x;
        notify.xconfigure.y = frame.y + kTitle;
        notify.xconfigure.width = window.width;
        notify.xconfigure.height = window.height;
        XSendEvent(mDisplay, client.window, False, StructureNotifyMask, &notify);
    }

    Display* mDisplay = nullptr;
    Atom mFrameExtents = 0;
    int mFrameAfter = 0;
    std::vector<Client> mClients;
    std::atomic<bool> mStop{false};
    std::thread mThread;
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

// The window is framed and shown by the manager, not a new window still waiting for
// it, and the program has heard where that put it.
bool Framed(TestSupport::ScreenSession& session, int& top)
{
    const XWindowOf x = XWindow(session.Windows());
    if (x.display == nullptr)
        return false;
    XWindowAttributes attributes;
    top = 0;
    SDL_Window* window = session.Windows().NativeWindow();
    SDL_GetWindowBordersSize(window, &top, nullptr, nullptr, nullptr);
    Place known;
    SDL_GetWindowPosition(window, &known.x, &known.y);
    const Place place = ClientPlace(x);
    return XGetWindowAttributes(x.display, x.window, &attributes) != 0 && attributes.map_state == IsViewable &&
           top > 0 && known.x == place.x && known.y == place.y;
}

// The accelerated renderer's first frame makes a new window; once the manager has
// framed that one, the window stands where it stood, and stays there. Under openbox
// (frameAfter 0), or under a manager that frames each new window frameAfter
// milliseconds after showing it.
void KeepsItsPlace(TestSupport::ScreenSession& session, int frameAfter)
{
    auto app = std::make_unique<ZantApp>();
    Platform::SdlScreen* screen = session.ShowLoadedApp(*app);
    ASSERT_NE(screen, nullptr);
    XWindowOf x = XWindow(session.Windows());
    ASSERT_NE(x.display, nullptr);
    WindowManager openbox;
    LateFramingManager late;
    if (frameAfter > 0) {
        ASSERT_TRUE(late.Start(DisplayString(x.display), frameAfter));
        // The window already shown is framed as it would be at its start.
        XUnmapWindow(x.display, x.window);
        XMapWindow(x.display, x.window);
        XSync(x.display, False);
    } else if (!openbox.Start(x.display)) {
        // No window manager here (openbox is not installed): nothing to measure.
        openbox.Stop();
        _exit(TestSupport::CHILD_SKIPPED);
    }
    // The frame the manager puts round the window (its title bar above the client)
    // comes in its own time, after the manager has taken over.
    int top = 0;
    WaitUntil(session, [&] { return Framed(session, top); });
    ASSERT_GT(top, 0) << "the window manager framed the window";
    const Place before = ClientPlace(XWindow(session.Windows()));

    // The first accelerated frame of the run: the renderer needs a window of its own.
    ASSERT_NE(screen->Device(), nullptr);
    // Judged once the manager has framed the new window, over a while after that: a
    // window not yet framed still stands where it was asked to, wherever the manager
    // puts it next.
    WaitUntil(session, [&] { return Framed(session, top); });
    ASSERT_GT(top, 0) << "the window manager framed the new window";
    Place after;
    for (int waited = 0; waited < 300; waited += 10) {
        session.Settle();
        x = XWindow(session.Windows());
        ASSERT_NE(x.display, nullptr);
        after = ClientPlace(x);
        if (after.x != before.x || after.y != before.y)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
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
    for (int frameAfter : {0, 200}) {
        SCOPED_TRACE(frameAfter > 0 ? "a manager that frames late" : "openbox");
        const std::string skipped = TestSupport::RunScreenTest(
            [frameAfter](TestSupport::ScreenSession& session) { KeepsItsPlace(session, frameAfter); });
        if (!skipped.empty())
            GTEST_SKIP() << skipped;
    }
}
