/*
 * Offers the starting depths of an abyss dive as a list: a line to start from the surface, then
 * one line per DEPTH_STEP up to the profile's best depth rounded down, with at most
 * MAX_DEPTH_LINES depth lines. The dialog owns the list and its scrollbar, adds them to and
 * removes them from the widget manager along with itself, and lays them out just above its Yes
 * button. The chosen depth ends up in mChosenDepth: list clicks set it, and Yes sets it last from
 * whatever line is selected.
 */
#include "game/shell/AbyssModeDialog.h"

#include <algorithm>
#include <cstdlib>

#include "framework/graphics/Color.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/ScrollbarWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/profile/UserProfile.h"
#include "game/shell/DialogList.h"
#include "game/shell/DialogScrollbar.h"
#include "game/shell/WinBTApp.h"

namespace Zant {

namespace {
const char* const START_LINE = "(Start from beginning)";
constexpr int SCROLLBAR_ID = 9619;
constexpr int VISIBLE_LINES = 5;
} // namespace

void PlaceListDialogButtons(Dialog* dialog)
{
    if (dialog->mYesButton == nullptr || dialog->mNoButton == nullptr)
        return;
    const Insets& in = dialog->mContentInsets;
    // Two equal buttons share the inner width less 48 pixels: with a width of 352 and insets of 20
    // on each side, each is (352 - 40 - 48) / 2 = 132 wide, with 16 pixels between them.
    const int width = (dialog->mWidth - in.mLeft - in.mRight - 48) / 2;
    const int height = dialog->mButtonImage != nullptr ? dialog->mButtonImage->GetHeight() : 0;
    const int y = dialog->mY + dialog->mHeight - in.mBottom - height;
    dialog->mYesButton->Resize(dialog->mX + in.mLeft + 16, y, width, height);
    dialog->mNoButton->Resize(dialog->mX + in.mLeft + 32 + width, y, width, height);
}

bool PickDialogListLine(WinBTApp* app, ListWidget* list, int id, int index)
{
    if (id != list->mId || index < 0 || index >= list->GetLineCount())
        return false;
    if (index != list->mSelectIdx) {
        app->PlaySound(SOUND_BUTTONCLICK);
        list->SetSelect(index);
    }
    return true;
}

AbyssModeDialog::AbyssModeDialog(WinBTApp* app, UserProfile* profile)
    : MoneyDialog(app, app->GetImage(IMAGE_DIALOG), app->GetImage(IMAGE_DBUTTON), DIALOG_ID, true, "CONTINUE?", "",
                  "", BUTTONS_OK_CANCEL),
      mList(new DialogList(app->mFontRockwell13, this)), mScrollbar(new DialogScrollbar(SCROLLBAR_ID, mList)),
      mProfile(profile)
{
    mList->mScrollbar = mScrollbar;
    // A short list has nothing to scroll: no bare strip beside it.
    mScrollbar->SetInvisIfNoScroll(true);
    FillDepthList();
}

AbyssModeDialog::~AbyssModeDialog()
{
    delete mList;
    delete mScrollbar;
}

// atoi reads the leading number, so "1200 feet" gives 1200 and the start line, which begins with
// no digit, gives 0.
int AbyssModeDialog::LineDepth(const std::string& line) { return std::atoi(line.c_str()); }

void AbyssModeDialog::FillDepthList()
{
    mList->RemoveAll();
    mList->AddLine(START_LINE, false);
    MarkDirty();
    // Best depth rounds down to a whole step: a best of three and a half steps yields depth lines
    // at one, two and three steps, while no profile yields only the start line.
    const int best = mProfile != nullptr ? mProfile->mBestDepth / DEPTH_STEP * DEPTH_STEP : 0;
    const int last = std::min(best, MAX_DEPTH_LINES * DEPTH_STEP);
    int lines = 0;
    for (int depth = DEPTH_STEP; depth <= last; depth += DEPTH_STEP) {
        mList->AddLine(std::to_string(depth) + " feet", false);
        ++lines;
    }
    mScrollbar->SetMaxValue(lines);
}

void AbyssModeDialog::ListClicked(int id, int index, int clickCount)
{
    if (!PickDialogListLine(mApp, mList, id, index))
        return;
    const std::string line = mList->GetStringAt(index);
    // The start line takes effect on one click, but a depth line needs a double click; Yes still
    // takes whichever line is selected.
    if (line == START_LINE)
        mChosenDepth = 0;
    else if (clickCount == 2)
        mChosenDepth = LineDepth(line);
}

void AbyssModeDialog::ButtonPress(int id)
{
    MoneyDialog::ButtonPress(id);
    if (!IsOwnAnswer(id))
        mApp->PlaySound(SOUND_BUTTONCLICK);
}

void AbyssModeDialog::ButtonDepress(int id)
{
    // Set before the base class handles the release, so anything that release reaches already sees
    // the final depth.
    if (id == mId + ID_YES && mList->mSelectIdx >= 0 && mList->mSelectIdx < mList->GetLineCount())
        mChosenDepth = LineDepth(mList->GetStringAt(mList->mSelectIdx));
    MoneyDialog::ButtonDepress(id);
}

int AbyssModeDialog::GetPreferredHeight(int width)
{
    Font* font = mApp->mFontRockwell13;
    // Adds five lines of font height plus 16, which covers the five lines of height plus 2 used in
    // Resize: with a 14-pixel font it adds 86 for an 80-pixel list.
    return MoneyDialog::GetPreferredHeight(width) + VISIBLE_LINES * (font != nullptr ? font->GetHeight() : 0) + 16;
}

void AbyssModeDialog::Resize(int x, int y, int width, int height)
{
    MoneyDialog::Resize(x, y, width, height);
    // The buttons go first because the list's bottom is the Yes button's top.
    PlaceListDialogButtons(this);
    Font* font = mApp->mFontRockwell13;
    const int listHeight = VISIBLE_LINES * ((font != nullptr ? font->GetHeight() : 0) + 2);
    const int bottom = mYesButton->mY;
    mList->Resize(mX + 40, bottom - listHeight, mWidth - 80, listHeight);
    mScrollbar->Resize(mX + mWidth - 40, bottom - listHeight, 25, listHeight);
}

void AbyssModeDialog::AddedToManager(WidgetManager* manager)
{
    MoneyDialog::AddedToManager(manager);
    manager->AddWidget(mList);
    manager->AddWidget(mScrollbar);
    // The start line begins selected, so Yes with no click dives from the surface.
    mList->SetSelect(0);
}

void AbyssModeDialog::RemovedFromManager(WidgetManager* manager)
{
    MoneyDialog::RemovedFromManager(manager);
    manager->RemoveWidget(mList);
    manager->RemoveWidget(mScrollbar);
}

} // namespace Zant
