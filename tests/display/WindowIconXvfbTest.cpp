// The main window as the desktop sees it, in a real X window (a private Xvfb
// server): the icon a window manager reads from the window for its title bar,
// task bar and Alt+Tab list is the program's own picture, also after a switch of
// screen mode makes a new window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app/ZantApp.h"
#include "framework/graphics/ImageLib.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/Paths.h"
#include "tests/support/GameScreens.h"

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

void Scenario(TestSupport::ScreenSession& session)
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

} // namespace

TEST(WindowOnTheDesktop, TheMainWindowCarriesTheProgramsIcon)
{
    const std::string skipped = TestSupport::RunScreenTest(Scenario);
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
}
