/*
 * Reads what the app shows now (the topmost visible dialog, the bare menu, the tutor, the
 * statistics or Hall of Fame screen) and answers, for one target at a time, whether a click on it
 * is a step toward a sought place or leaves what is shown. A dialog on top decides on its own, so
 * the screens under it are judged only when no dialog shows. Leaves asks OnTheWay first, so a stop
 * on the way to the wanted place is never backed out of. Places are matched by their names as
 * strings, grouped by the helpers below, and nothing is kept between calls.
 */
#include "tests/walk/WalkGuide.h"

#include <algorithm>

#include "framework/widgets/Dialog.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/profile/UserProfile.h"
#include "game/shell/AbyssModeDialog.h"
#include "game/shell/DeleteUserDialog.h"
#include "game/shell/DifficultyDialog.h"
#include "game/shell/GameOverDialog.h"
#include "game/play/Board.h"
#include "game/shell/HighScoreScreen.h"
#include "game/shell/MapScreen.h"
#include "game/shell/MenuScreen.h"
#include "game/shell/NewUserDialog.h"
#include "game/shell/SelectUserDialog.h"
#include "game/shell/StatsScreen.h"
#include "game/shell/TabbedWidget.h"
#include "game/shell/TypingTutor.h"
#include "game/shell/UserProfileMgr.h"
#include "game/shell/WinBTApp.h"

namespace Walk {

namespace {

using Zant::Widget;

// The game's question box (the quit question, the typing test's offer, ...).
constexpr int MESSAGE_DIALOG = Zant::WinBTApp::MESSAGE_DIALOG_ID;

// The menu's commands, as its buttons answer them.
constexpr int CMD_ADVENTURE = 100;
constexpr int CMD_ABYSS = 101;
constexpr int CMD_TUTOR = 102;
constexpr int CMD_HIGH_SCORES = 103;
constexpr int CMD_OPTIONS = 107;

// True when wanted equals one of names, compared as whole strings; an empty list gives false.
bool Is(const std::string& wanted, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* name) { return wanted == name; });
}

bool WantsAPlayer(const std::string& wanted) { return Is(wanted, {"a new player", "a player deleted"}); }

bool WantsTheTest(const std::string& wanted) { return Is(wanted, {"the typing test", "the typing test's result"}); }

bool WantsTheTutor(const std::string& wanted)
{
    return Is(wanted, {"the tutor's lesson", "the typing test", "the typing test's result", "options from the tutor"});
}

bool WantsAnAdventure(const std::string& wanted)
{
    return Is(wanted, {"the adventure", "a shipwreck", "a boss", "a level's end", "the chart", "game over"});
}

// rfind from position 0 looks only at the start, so this is a prefix test: "statistics: abyss"
// matches, a name holding the words later does not.
bool WantsStatistics(const std::string& wanted) { return wanted.rfind("statistics: ", 0) == 0; }

// The statistics tab a sought place shows, in the order of the tabs.
int StatisticsTab(const std::string& wanted)
{
    static const char* const TABS[] = {"statistics: adventure", "statistics: abyss", "statistics: tutor"};
    for (int i = 0; i < 3; ++i)
        if (wanted == TABS[i])
            return i;
    return -1;
}

// Finds the button by comparing pointers with the menu's own buttons; links and any other widget
// give -1, so past this the menu's links never count as a step.
int MenuCommand(const Zant::MenuScreen& menu, const Widget* w)
{
    for (int i = 0; i < Zant::MenuScreen::NUM_BUTTONS; ++i)
        if (menu.mButtons[size_t(i)] == w)
            return Zant::MenuScreen::BUTTONS[i].id;
    return -1;
}

bool HasRow(Zant::ListWidget& list, const std::string& line)
{
    for (int i = 0; i < list.GetLineCount(); ++i)
        if (list.GetStringAt(i) == line)
            return true;
    return false;
}

} // namespace

// No current player (a null profile) counts as not deep; a best depth just equal to DEPTH_STEP
// counts as deep.
bool WalkGuide::Deep(const Zant::UserProfile* profile)
{
    return profile != nullptr && profile->mBestDepth >= Zant::AbyssModeDialog::DEPTH_STEP;
}

// Walks the manager's widgets from the back, so the visible dialog added last is the one taken as
// on top; hidden dialogs are passed over.
Zant::Dialog* WalkGuide::TopDialog() const
{
    const auto& widgets = mApp.mWidgetManager->mWidgets;
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
        if (auto* dialog = dynamic_cast<Zant::Dialog*>(*it); dialog != nullptr && dialog->mVisible)
            return dialog;
    return nullptr;
}

bool WalkGuide::AtMenu() const
{
    // A screen the app has not made (null) counts as not shown, so it never keeps AtMenu false.
    const auto shows = [](const Widget* w) { return w != nullptr && w->mVisible; };
    return shows(mApp.mMenuScreen) && TopDialog() == nullptr && !shows(mApp.mBoard) && !shows(mApp.mTypingTutor) &&
           !shows(mApp.mStatsScreen) && !shows(mApp.mHighScoreScreen) && !shows(mApp.mMapScreen);
}

bool WalkGuide::InTutor() const { return mApp.mTypingTutor != nullptr && mApp.mTypingTutor->mVisible; }

// Only for the test's result, only with nothing over the tutor, only in lesson 0 (the test, as
// Toward also reads it) and only while the results are not yet up.
bool WalkGuide::TypesTheTestThrough(const std::string& wanted) const
{
    if (wanted != "the typing test's result" || !InTutor() || TopDialog() != nullptr)
        return false;
    const Zant::TypingTutor& tutor = *mApp.mTypingTutor;
    return tutor.mLesson != nullptr && tutor.GetLessonIndex() == 0 && tutor.mState != Zant::TypingTutor::STATE_RESULTS;
}

// Checks in this order: a dialog on top, the bare menu, the statistics screen, the tutor; the
// first that shows decides.
bool WalkGuide::Toward(const std::string& wanted, const WalkTarget& t) const
{
    const Widget* w = t.widget;
    if (Zant::Dialog* top = TopDialog()) {
        if (auto* select = dynamic_cast<Zant::SelectUserDialog*>(top)) {
            Zant::ListWidget& list = *select->mList;
            if (WantsAPlayer(wanted)) {
                // Deleting needs a full roster, which only a new player fills; a new
                // player needs room, which only deleting one makes.
                const bool hasCreate = HasRow(list, Zant::SelectUserDialog::CREATE_ROW);
                const bool hasDelete = HasRow(list, Zant::SelectUserDialog::DELETE_ROW);
                // For a new player the create row wins when it shows; without it, the delete row
                // makes room. For a deleted player the delete row wins when it shows; without it,
                // the create row fills the roster first. With neither row, no target matches and
                // the answer is false.
                const bool create = wanted == "a new player" ? hasCreate || !hasDelete : !hasDelete;
                const char* row = create ? Zant::SelectUserDialog::CREATE_ROW : Zant::SelectUserDialog::DELETE_ROW;
                // Only a click on the list at that very row counts; OK and Cancel are never the
                // step for these places.
                return w == select->mList && t.row >= 0 && list.GetStringAt(t.row) == row;
            }
            // A player who has never dived reaches the abyss's list by switching to one who has: a
            // row naming a deep player, or OK once such a row is picked.
            if (wanted == "the abyss's list" && !Deep(mApp.mCurProfile)) {
                // Someone who has dived before takes over.
                const auto deep = [&](int row) {
                    // The bounds check covers mSelectIdx at -1 when nothing is picked; if the row
                    // names no profile and FindUserProfile gives null, Deep counts it as not deep.
                    return row >= 0 && row < list.GetLineCount() &&
                           Deep(mApp.mProfileMgr->FindUserProfile(list.GetStringAt(row)));
                };
                if (w == select->mList)
                    return deep(t.row);
                return w == top->mYesButton && deep(list.mSelectIdx);
            }
            return false;
        }
        if (auto* newUser = dynamic_cast<Zant::NewUserDialog*>(top))
            return WantsAPlayer(wanted) && w == top->mYesButton && !newUser->GetName().empty();
        // A full roster makes room for a new player.
        if (auto* remove = dynamic_cast<Zant::DeleteUserDialog*>(top)) {
            if (wanted != "a new player")
                return false;
            // Any real row is a step, and OK only after a row was picked.
            return (w == remove->mList && t.row >= 0) || (w == top->mYesButton && remove->mList->mSelectIdx >= 0);
        }
        // This question and the typing test's offer share one dialog id, so the app's pending
        // flags tell them apart; the deletion is asked first.
        if (top->mId == MESSAGE_DIALOG && mApp.mDeleteUserPending)
            return wanted == "a new player" && w == top->mYesButton;
        if (auto* abyss = dynamic_cast<Zant::AbyssModeDialog*>(top)) {
            if (wanted != "the abyss")
                return false;
            // Any real row of the abyss's list, or OK once one is picked.
            return (w == abyss->mList && t.row >= 0) || (w == top->mYesButton && abyss->mList->mSelectIdx >= 0);
        }
        // The typing test offered to a new player.
        if (top->mId == MESSAGE_DIALOG && mApp.mWpmTestPending)
            return WantsTheTest(wanted) && w == top->mYesButton;
        // Any other dialog offers no step here; Leaves may still close it.
        return false;
    }
    if (AtMenu()) {
        const Zant::MenuScreen& menu = *mApp.mMenuScreen;
        // All the players' places, and the abyss's list for a player not yet deep, go through the
        // change-user link rather than a button.
        if (Is(wanted, {"the players"}) || WantsAPlayer(wanted) ||
            (wanted == "the abyss's list" && !Deep(mApp.mCurProfile)))
            return w == menu.mChangeUserLink;
        if (WantsStatistics(wanted))
            return w == menu.mStatsLink;
        // The remaining places are reached only by the menu's buttons; each group maps to one
        // command.
        const int command = MenuCommand(menu, w);
        if (command < 0)
            return false;
        if (wanted == "options from the menu")
            return command == CMD_OPTIONS;
        if (wanted == "the Hall of Fame")
            return command == CMD_HIGH_SCORES;
        if (WantsTheTutor(wanted))
            return command == CMD_TUTOR;
        if (Is(wanted, {"the abyss's list", "the abyss"}))
            return command == CMD_ABYSS;
        if (WantsAnAdventure(wanted))
            return command == CMD_ADVENTURE;
        return false;
    }
    if (mApp.mStatsScreen != nullptr && mApp.mStatsScreen->mVisible && WantsStatistics(wanted))
        return w == mApp.mStatsScreen->mTabs && t.row == StatisticsTab(wanted);
    if (InTutor() && mApp.mTypingTutor->mLesson != nullptr) {
        const Zant::TypingTutor& tutor = *mApp.mTypingTutor;
        // Lesson 0 is the typing test: Next leaves it for a lesson, Prev goes from a lesson back
        // to it. The test's result counts as wanting the test, so from a lesson Prev is its step.
        const bool test = tutor.GetLessonIndex() == 0;
        if (wanted == "options from the tutor")
            return w == tutor.mOptionsButton;
        if (wanted == "the tutor's lesson")
            return test && w == tutor.mNextButton;
        if (WantsTheTest(wanted))
            return !test && w == tutor.mPrevButton;
    }
    return false;
}

// The difficulty dialog and the question of going on with a saved game count as stops for an
// adventure, though Toward names no step on them; so neither answer ever counts as a way through
// or a way out.
bool WalkGuide::OnTheWay(const std::string& wanted) const
{
    if (Zant::Dialog* top = TopDialog()) {
        if (dynamic_cast<Zant::SelectUserDialog*>(top) != nullptr)
            return WantsAPlayer(wanted) || (wanted == "the abyss's list" && !Deep(mApp.mCurProfile));
        if (dynamic_cast<Zant::NewUserDialog*>(top) != nullptr)
            return WantsAPlayer(wanted);
        if (dynamic_cast<Zant::DeleteUserDialog*>(top) != nullptr || (top->mId == MESSAGE_DIALOG && mApp.mDeleteUserPending))
            return wanted == "a new player";
        if (dynamic_cast<Zant::AbyssModeDialog*>(top) != nullptr)
            return wanted == "the abyss";
        if (top->mId == MESSAGE_DIALOG && mApp.mWpmTestPending)
            return WantsTheTest(wanted);
        // The difficulty, or whether to go on with a saved game, on the way to an adventure.
        if (dynamic_cast<Zant::DifficultyDialog*>(top) != nullptr || (top->mId == MESSAGE_DIALOG && mApp.mContinuePending))
            return WantsAnAdventure(wanted);
        return false;
    }
    // Every tutor place is a stop while the tutor shows, whichever lesson is up.
    if (InTutor())
        return WantsTheTutor(wanted);
    if (mApp.mStatsScreen != nullptr && mApp.mStatsScreen->mVisible)
        return WantsStatistics(wanted);
    return false;
}

// False wherever OnTheWay holds, so what is a stop for wanted is never closed; the menu and the
// board give false too.
bool WalkGuide::Leaves(const std::string& wanted, const WalkTarget& t) const
{
    if (OnTheWay(wanted))
        return false;
    const Widget* w = t.widget;
    if (Zant::Dialog* top = TopDialog()) {
        // Either answer closes a dialog; yes to the quit question would end the game.
        if (mApp.mQuitPending)
            return false;
        // After a game lost, back to the menu rather than at once into the same game.
        if (dynamic_cast<Zant::GameOverDialog*>(top) != nullptr)
            return w != nullptr && w == top->mNoButton;
        // Any other dialog is left by either answer; a dialog lacking a button has a null there,
        // and the null check keeps a target with no widget from matching it.
        return w != nullptr && (w == top->mYesButton || w == top->mNoButton);
    }
    // Each screen is left only by its own button back to the menu or its close button.
    if (InTutor())
        return w == mApp.mTypingTutor->mMenuButton;
    if (mApp.mStatsScreen != nullptr && mApp.mStatsScreen->mVisible)
        return w == mApp.mStatsCloseButton;
    if (mApp.mHighScoreScreen != nullptr && mApp.mHighScoreScreen->mVisible)
        return w == mApp.mHighScoreCloseButton;
    return false;
}

} // namespace Walk
