#include "game/shell/DialogScrollbar.h"

#include "framework/graphics/Color.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/ScrollbuttonWidget.h"
#include "game/shell/DialogList.h"

namespace Zant {

namespace {

// The track in the list's glass, deeper on the page a held track jumps
// towards; the thumb's glass lit a little, and lit further while the mouse is
// over the thumb or holds it.
const Color TRACK_PAGING(10, 46, 68);
const Color THUMB(70, 150, 190);
const Color THUMB_LIT(120, 200, 230);
const Color THUMB_SHINE(160, 220, 240);
constexpr int FRAME = 2;

// The list's dark edge with its brass inside it.
void Frame(Graphics* g, int x, int y, int w, int h)
{
    g->SetColor(DIALOG_LIST_EDGE);
    g->DrawRect(x, y, w - 1, h - 1);
    g->SetColor(DIALOG_LIST_BRASS);
    g->DrawRect(x + 1, y + 1, w - 3, h - 3);
}

// An arrow of the bar, in the same glass and brass, its head in the lines' white.
class DialogScrollArrow : public ScrollbuttonWidget {
public:
    using ScrollbuttonWidget::ScrollbuttonWidget;

    // The glass lights under the mouse.
    bool LooksTheSameOver() override { return false; }

    void Draw(Graphics* g) override
    {
        const int shift = IsButtonDown() ? 1 : 0;
        g->SetColor(mIsOver && !mDisabled ? THUMB_LIT : THUMB);
        g->FillRect(0, 0, mWidth, mHeight);
        Frame(g, 0, 0, mWidth, mHeight);
        g->SetColor(mDisabled ? DIALOG_LIST_GLASS : Color(255, 255, 255));
        for (int i = 0; i < 4; ++i) {
            const int step = mId == 0 ? i : 3 - i;
            g->FillRect(mWidth / 2 - i + shift, (mHeight - 4) / 2 + step + shift, 2 * i + 1, 1);
        }
    }
};

} // namespace

DialogScrollbar::DialogScrollbar(int id, ScrollListener* listener) : ScrollbarWidget(id, listener)
{
    // The arrows too wear the list's skin.
    delete mUpButton;
    delete mDownButton;
    mUpButton = new DialogScrollArrow(0, this);
    mDownButton = new DialogScrollArrow(1, this);
    mUpButton->SetDisabled(mDisabled);
    mDownButton->SetDisabled(mDisabled);
}

void DialogScrollbar::Draw(Graphics* g)
{
    const int size = GetThumbSize();
    const int position = GetThumbPosition();
    g->SetColor(DIALOG_LIST_GLASS);
    g->FillRect(0, 0, mWidth, mHeight);
    // The page the held track jumps towards darkens, as the stock bar shows it.
    g->SetColor(TRACK_PAGING);
    if (mUpdateMode == 1)
        g->FillRect(0, 0, mWidth, position);
    else if (mUpdateMode == 2)
        g->FillRect(0, position + size, mWidth, mHeight - position - size);
    Frame(g, 0, 0, mWidth, mHeight);
    if (size > 0)
        DrawThumb(g, 0, position, mWidth, size);
}

void DialogScrollbar::DrawThumb(Graphics* g, int x, int y, int w, int h)
{
    g->SetColor((mOverThumb && !mDisabled) || mPressedOnThumb ? THUMB_LIT : THUMB);
    g->FillRect(x + 1, y + 1, w - 2, h - 2);
    g->SetColor(THUMB_SHINE);
    g->FillRect(x + FRAME + 1, y + FRAME + 1, w / 3, h - 2 * FRAME - 2);
    Frame(g, x, y, w, h);
}

void DialogScrollbar::MouseMove(int x, int y)
{
    ScrollbarWidget::MouseMove(x, y);
    SetOverThumb(GetThumbSize() > 0 && ThumbCompare(x, y) == 0);
}

void DialogScrollbar::MouseLeave()
{
    ScrollbarWidget::MouseLeave();
    SetOverThumb(false);
}

void DialogScrollbar::SetOverThumb(bool over)
{
    if (over == mOverThumb)
        return;
    mOverThumb = over;
    MarkDirty();
}

} // namespace Zant
