/*
 * Builds the game as it starts, with a profile "Ann" as its current player and the title screen
 * sized 640 by 480 as its first widget, and runs it through RunScreenTest with a settings store,
 * headless, in a temporary home folder. The optional atTitle scenario runs on the title screen
 * before FinishLoading; the main scenario runs after it, once the menu screen exists. A single
 * FrameChecker is shared by both, so the checks made at the title carry over to the walk.
 */
#include "tests/support/WalkGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "framework/graphics/DDImage.h"
#include "framework/widgets/WidgetManager.h"
#include "game/profile/UserProfile.h"
#include "game/shell/TitleScreen.h"
#include "game/shell/UserProfileMgr.h"

namespace Walk {

std::string RunWalkGame(const WalkScenario& scenario, const WalkScenario& atTitle)
{
    // Without the built pictures the run is skipped: the returned text says why, and nothing
    // fails.
    if (!std::filesystem::exists(TestSupport::GameDir() + "/images/diver_idle.png"))
        return "the art is not built in " + TestSupport::GameDir();
    TestSupport::ScreenOptions options;
    options.settingsStore = true;
    options.headless = true;
    // The home folder and PLINDOR_HOME last only for this call; EnvScope puts the variable back as
    // it was when the call returns.
    const TestSupport::TempDir home("plindor-walk");
    TestSupport::EnvScope env;
    env.Set("PLINDOR_HOME", home.Path());
    return TestSupport::RunScreenTest(
        [&](TestSupport::ScreenSession& session) {
            auto app = std::make_unique<WalkApp>();
            app->SetWindowSystem(&session.Windows());
            app->mWidgetManager = new Zant::WidgetManager(app.get());
            app->mProfileMgr = new Zant::UserProfileMgr(app.get());
            auto* ann = new Zant::UserProfile(app.get());
            ann->mName = "Ann";
            app->mProfileMgr->AddUserProfile(ann);
            app->mProfileMgr->RegisterDefaultUserName("Ann");
            app->mCurProfile = ann;
            app->mTitleScreen = new Zant::TitleScreen(app.get());
            app->mTitleScreen->Resize(0, 0, 640, 480);
            ASSERT_TRUE(app->mTitleScreen->LoadImages());
            app->mWidgetManager->AddWidget(app->mTitleScreen);
            // When no window can be shown, the lambda returns before either scenario runs.
            if (session.ShowWindow(*app) == nullptr)
                return;
            // Only the images from NUM_LOADED_IMAGES up to NUM_IMAGES are loaded here, each by its
            // IMAGE_NAMES entry under the images folder.
            for (int i = Zant::WinBTApp::NUM_LOADED_IMAGES; i < Zant::WinBTApp::NUM_IMAGES; ++i)
                app->SetImage(i, app->LoadImageFile(std::string("images\\") + Zant::WinBTApp::IMAGE_NAMES[i]));
            app->mUpdateCheckDue = false;
            std::optional<TestSupport::FrameChecker> checker;
            // The checker is made before atTitle so that it sees the title frames; a fatal failure
            // there ends the run before loading.
            if (atTitle) {
                checker.emplace(*app);
                atTitle(session, *app, *checker);
                if (testing::Test::HasFatalFailure())
                    return;
            }
            TestSupport::FinishLoading(*app);
            ASSERT_NE(app->mMenuScreen, nullptr);
            // Without atTitle, the checker is made only once loading is done.
            if (!checker)
                checker.emplace(*app);
            scenario(session, *app, *checker);
            app->mWidgetManager->mImage = nullptr;
        },
        options);
}

} // namespace Walk
