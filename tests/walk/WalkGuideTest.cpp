// The ways the long walk's player knows through the game: each place he must see
// has a step a player can click from the menu, and the players' dialog leads to a
// new player or a deleted one by the rows the roster shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/widgets/DialogButton.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/profile/UserProfile.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "game/shell/MenuScreen.h"
#include "game/shell/SelectUserDialog.h"
#include "game/shell/UserProfileMgr.h"
#include "tests/support/WalkGame.h"
#include "tests/walk/WalkGuide.h"
#include "tests/walk/WalkReach.h"

namespace {

// A target spanning the widget's whole rectangle, unnamed, with row -1 as the control itself.
Walk::WalkTarget Whole(Zant::Widget* w) { return {w, w->mX, w->mY, w->mWidth, w->mHeight, "", -1}; }

// The names of the targets the guide takes toward wanted.
std::vector<std::string> Ways(const Walk::WalkGuide& guide, const std::string& wanted,
                              const std::vector<std::pair<std::string, Walk::WalkTarget>>& targets)
{
    // Keeps the order of targets; since the tests expect exactly one name, two targets leading
    // toward the same place would fail them.
    std::vector<std::string> ways;
    for (const auto& [name, target] : targets)
        if (guide.Toward(wanted, target))
            ways.push_back(name);
    return ways;
}

} // namespace

// Runs the game to the bare menu, then checks that for each sought place but the title and the
// menu, exactly one of the menu's buttons and two links is named a step.
TEST(WalkGuide, EveryPlaceButTheStartHasOneWayFromTheMenu)
{
    const std::string skipped = Walk::RunWalkGame(
        [](TestSupport::ScreenSession& session, Walk::WalkApp& app, TestSupport::FrameChecker&) {
            const Walk::WalkGuide guide(app);
            // Stops as soon as the menu shows with nothing over it; 500 updates of 10 ms give the
            // start five seconds of the fake clock.
            for (int update = 0; update < 500 && !guide.AtMenu(); ++update) {
                session.clock.Advance(10);
                app.UpdateOnce();
                app.FlushWidgetDeletions();
            }
            // The places shown go into the failure message, so a start that never reaches the menu
            // tells where it stopped.
            std::string shown;
            for (const std::string& place : TestSupport::PlacesShown(app))
                shown += " [" + place + "]";
            ASSERT_TRUE(guide.AtMenu()) << shown;
            Zant::MenuScreen& menu = *app.mMenuScreen;
            std::vector<std::pair<std::string, Walk::WalkTarget>> targets;
            // Buttons are named by their command ids, as the cases below spell them ("button
            // 107").
            for (int i = 0; i < Zant::MenuScreen::NUM_BUTTONS; ++i)
                targets.push_back({"button " + std::to_string(Zant::MenuScreen::BUTTONS[i].id),
                                   Whole(menu.mButtons[size_t(i)])});
            targets.push_back({"change user", Whole(menu.mChangeUserLink)});
            targets.push_back({"statistics", Whole(menu.mStatsLink)});
            // Ann has never dived: the abyss's list needs a player who has.
            const struct {
                const char* place;
                const char* way;
            } cases[] = {
                {"options from the menu", "button 107"},
                {"the Hall of Fame", "button 103"},
                {"the players", "change user"},
                {"a new player", "change user"},
                {"a player deleted", "change user"},
                {"statistics: adventure", "statistics"},
                {"statistics: abyss", "statistics"},
                {"statistics: tutor", "statistics"},
                {"the tutor's lesson", "button 102"},
                {"the typing test", "button 102"},
                {"the typing test's result", "button 102"},
                {"options from the tutor", "button 102"},
                {"the adventure", "button 100"},
                {"a shipwreck", "button 100"},
                {"a boss", "button 100"},
                {"a level's end", "button 100"},
                {"the chart", "button 100"},
                {"game over", "button 100"},
                {"the abyss's list", "change user"},
                {"the abyss", "button 101"},
            };
            // Every place the walk seeks, but where it starts.
            size_t sought = 0;
            // Every sought place must have a case, or the test stops there.
            for (const Walk::SoughtPlace& place : Walk::SOUGHT_PLACES) {
                if (std::string(place.name) == "the title" || std::string(place.name) == "the menu")
                    continue;
                ++sought;
                const auto c = std::find_if(std::begin(cases), std::end(cases),
                                            [&](const auto& c) { return place.name == std::string(c.place); });
                ASSERT_NE(c, std::end(cases)) << place.name << " has no case";
                EXPECT_EQ(Ways(guide, place.name, targets), std::vector<std::string>{c->way}) << place.name;
            }
            // With each sought place found among the cases, equal counts leave no case naming a
            // place the walk does not seek, as long as no two places share a name.
            EXPECT_EQ(sought, std::size(cases));
            // One who has dived goes to the abyss's list at once.
            app.mCurProfile->mBestDepth = 400;
            EXPECT_EQ(Ways(guide, "the abyss's list", targets), std::vector<std::string>{"button 101"});
        });
    // A non-empty answer from RunWalkGame is a reason the game could not run; the test then skips
    // rather than fails.
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
}

// Grows the roster case by case and checks which single row of the players' dialog the guide takes
// for each wanted place.
TEST(WalkGuide, TheRosterLeadsToANewPlayerOrADeletedOne)
{
    const std::string skipped = Walk::RunWalkGame(
        [](TestSupport::ScreenSession&, Walk::WalkApp& app, TestSupport::FrameChecker&) {
            const Walk::WalkGuide guide(app);
            const struct {
                int others; // players beside Ann
                const char* wanted;
                const char* row;
            } cases[] = {
                // The roster only grows from case to case.
                {0, "a new player", Zant::SelectUserDialog::CREATE_ROW},
                {0, "a player deleted", Zant::SelectUserDialog::CREATE_ROW},
                // Deleting needs a full roster, which a new player fills first.
                {3, "a new player", Zant::SelectUserDialog::CREATE_ROW},
                {3, "a player deleted", Zant::SelectUserDialog::CREATE_ROW},
                {4, "a player deleted", Zant::SelectUserDialog::DELETE_ROW},
                // A full roster makes room first.
                {4, "a new player", Zant::SelectUserDialog::DELETE_ROW},
            };
            // Counts players added over all cases, so every new name differs from the last.
            int made = 0;
            for (const auto& c : cases) {
                const auto& profiles = app.mProfileMgr->GetProfiles();
                // The roster's size less one is the players beside the current one; players are
                // added until the case's count is reached.
                while (int(profiles.size()) - 1 < c.others) {
                    auto* player = new Zant::UserProfile(&app);
                    player->mName = "Player" + std::to_string(++made);
                    app.mProfileMgr->AddUserProfile(player);
                }
                // The dialog is shown afresh in each case, so its rows follow the roster just
                // grown.
                app.ShowSelectUserDialog();
                auto* select = dynamic_cast<Zant::SelectUserDialog*>(app.FindDialog(Zant::SelectUserDialog::DIALOG_ID));
                ASSERT_NE(select, nullptr);
                std::vector<std::pair<std::string, Walk::WalkTarget>> targets;
                for (int row = 0; row < select->mList->GetLineCount(); ++row)
                    targets.push_back({select->mList->GetStringAt(row), {select->mList, 0, 0, 1, 1, "", row}});
                targets.push_back({"OK", Whole(select->mYesButton)});
                targets.push_back({"CANCEL", Whole(select->mNoButton)});
                EXPECT_EQ(Ways(guide, c.wanted, targets), std::vector<std::string>{c.row})
                    << c.wanted << " with " << c.others + 1 << " players";
                // Removed and flushed, so the next case's FindDialog finds the dialog shown then
                // and not this one.
                app.RemoveDialog(Zant::SelectUserDialog::DIALOG_ID);
                app.FlushWidgetDeletions();
            }
        });
    // Skipped for the same reason as above when the game could not run.
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
}
