#pragma once
// The whole game as it starts, headless, for the walk and the frame checks: SDL's
// dummy video driver, the program folder's pictures, fonts and levels, a settings
// store of its own with a player "Ann", loaded up to the menu, drawing into the
// frame checker's frame.
#include <functional>
#include <string>

#include "game/shell/WinBTApp.h"
#include "tests/support/FrameChecks.h"
#include "tests/support/GameScreens.h"

namespace Walk {

// The game without sounds or a browser: the walk looks, and opens no page.
class WalkApp : public Zant::WinBTApp {
public:
    void PlaySound(int) override {}
    int64_t EstimateCpuMHz() override { return 2000; }
    bool OpenWebPage(const std::string& url, bool) override
    {
        WebPageOpenFailed(url);
        return false;
    }
};

using WalkScenario =
    std::function<void(TestSupport::ScreenSession& session, WalkApp& app, TestSupport::FrameChecker& checker)>;
// Runs the scenario in a child process; why it was skipped, or "". atTitle, when
// given, runs first, on the title screen as the game starts, before it has loaded.
std::string RunWalkGame(const WalkScenario& scenario, const WalkScenario& atTitle = {});

} // namespace Walk
