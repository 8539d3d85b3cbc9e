/*
 * Keeps the top-level widgets in one list ordered bottom to top and drives them through it: input
 * calls find the topmost widget under the mouse and track the hovered, pressed and focused
 * widgets, while UpdateFrame and DrawScreen walk the list once per step. MarkDirty and
 * MarkDirtyFull spread repaint flags to overlapping neighbours so DrawScreen redraws only what
 * changed. The modal base cuts off hit-testing below it. Removal goes through Unlink so an update
 * pass in progress survives widgets leaving the list from their own Update.
 */
#include "framework/widgets/WidgetManager.h"

#include <algorithm>

#include "framework/app/ZantApp.h"
#include "framework/app/AppServices.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/CursorWidget.h"
#include "framework/widgets/Widget.h"
#include "platform/Clock.h"

namespace Zant {

WidgetManager::WidgetManager(ZantApp* app) : mApp(app)
{
    // The list's end() never matches a live element, so Unlink leaves the update iterator alone
    // outside an update pass.
    mUpdateIterator = mWidgets.end();
    mCursorWidget = new CursorWidget();
}

WidgetManager::~WidgetManager()
{
    // Only the cursor widget and the back buffer are freed here; widgets added with AddWidget are
    // not deleted.
    delete mCursorWidget;
    DeleteBackBuffer();
}

std::list<Widget*>::iterator WidgetManager::Find(const Widget* w)
{
    return std::find(mWidgets.begin(), mWidgets.end(), w);
}

std::list<Widget*>::const_iterator WidgetManager::Find(const Widget* w) const
{
    return std::find(mWidgets.begin(), mWidgets.end(), w);
}

bool WidgetManager::HasWidget(const Widget* w) const { return w && Find(w) != mWidgets.end(); }

void WidgetManager::Unlink(std::list<Widget*>::iterator it)
{
    // Stepping past the erased element keeps the pass valid; the flag tells UpdateFrame not to
    // step again, or it would skip the widget after the removed one.
    if (it == mUpdateIterator) {
        ++mUpdateIterator;
        mUpdateIteratorModified = true;
    }
    mWidgets.erase(it);
}

void WidgetManager::AddWidget(Widget* w)
{
    if (!w)
        return;
    // Adding a widget already present changes nothing in the list, but the cursor is still raised
    // and the hover recomputed.
    if (!HasWidget(w)) {
        mWidgets.push_back(w);
        w->AddedToManager(this);
        MarkDirty(w);
    }
    // Keeps the cursor widget on top of anything newly added.
    if (mShowCursorWidget && w != mCursorWidget)
        BringToFront(mCursorWidget);
    RehupMouse();
}

void WidgetManager::RemoveWidget(Widget* w)
{
    auto it = Find(w);
    if (it == mWidgets.end())
        return;
    // Runs before Unlink because the repaint spread needs w's place in the list to find the
    // widgets under and over it.
    MarkDirtyFull(w);
    Unlink(it);
    ForgetWidget(w);
    w->RemovedFromManager(this);
}

void WidgetManager::RemovePopupWidget()
{
    if (mPopupWidget) {
        RemoveWidget(mPopupWidget);
        mPopupWidget = nullptr;
    }
}

void WidgetManager::BringToFront(Widget* w)
{
    auto it = Find(w);
    if (it == mWidgets.end())
        return;
    Unlink(it);
    mWidgets.push_back(w);
    w->OrderInManagerChanged();
    if (mShowCursorWidget && w != mCursorWidget)
        BringToFront(mCursorWidget);
}

void WidgetManager::BringToBack(Widget* w)
{
    auto it = Find(w);
    if (it == mWidgets.end())
        return;
    Unlink(it);
    mWidgets.push_front(w);
    w->OrderInManagerChanged();
}

void WidgetManager::PutBehind(Widget* w, Widget* ref)
{
    auto it = Find(w);
    if (it == mWidgets.end())
        return;
    Unlink(it);
    auto at = Find(ref);
    // Unlinking first means a ref equal to w is no longer found, so w goes on top.
    mWidgets.insert(at, w); // end() when ref is absent: on top
    w->OrderInManagerChanged();
}

bool WidgetManager::IsBelow(const Widget* w, const Widget* ref) const
{
    // Scans bottom to top, so w counts as below when met first; with a null ref it is true
    // whenever w is in the list.
    for (const Widget* v : mWidgets) {
        if (v == w)
            return true;
        if (ref && v == ref)
            return false;
    }
    return false;
}

void WidgetManager::SetFocus(Widget* w)
{
    // The old widget loses focus even when w is the same one; it then gets GotFocus again, but
    // only while the application itself has focus.
    if (mFocusWidget)
        mFocusWidget->LostFocus();
    if (HasWidget(w)) {
        mFocusWidget = w;
        if (mHasFocus)
            w->GotFocus();
    } else {
        mFocusWidget = nullptr;
    }
}

void WidgetManager::SetBaseModal(Widget* w)
{
    mBaseModalWidget = w;
    // Each member is cleared before its callback runs, so a callback that reads the manager
    // already sees the widget released.
    if (mOverWidget && IsBelow(mOverWidget, w)) {
        Widget* over = mOverWidget;
        mOverWidget = nullptr;
        over->MouseLeave();
    }
    if (mLastDownWidget && IsBelow(mLastDownWidget, w)) {
        Widget* down = mLastDownWidget;
        mLastDownWidget = nullptr;
        // The button code stored at MouseDown is passed as the click count.
        down->MouseUp(mLastMouseX - down->mX, mLastMouseY - down->mY, mLastDownButton);
    }
    if (mFocusWidget && IsBelow(mFocusWidget, w)) {
        Widget* focus = mFocusWidget;
        mFocusWidget = nullptr;
        focus->LostFocus();
    }
}

void WidgetManager::ForgetWidget(Widget* w)
{
    if (!w)
        return;
    if (mOverWidget == w) {
        mOverWidget = nullptr;
        w->MouseLeave();
    }
    if (mLastDownWidget == w) {
        mLastDownWidget = nullptr;
        w->MouseUp(mLastMouseX - w->mX, mLastMouseY - w->mY, mLastDownButton);
    }
    if (mFocusWidget == w) {
        mFocusWidget = nullptr;
        w->LostFocus();
    }
    if (mBaseModalWidget == w)
        mBaseModalWidget = nullptr;
}

void WidgetManager::AppGotFocus()
{
    if (mHasFocus)
        return;
    mHasFocus = true;
    if (mFocusWidget)
        mFocusWidget->GotFocus();
}

void WidgetManager::AppLostFocus()
{
    if (!mHasFocus)
        return;
    mHasFocus = false;
    if (mFocusWidget)
        mFocusWidget->LostFocus();
}

void WidgetManager::KeyDown(int key)
{
    // Keys outside 0..254 skip the table but still reach the focus widget.
    if (key >= 0 && key < 255) {
        // Counts only the up-to-down change: down, repeated down, up, down gives a count of 2.
        if (!mKeyDown[key])
            ++mKeyPresses[key];
        mKeyDown[key] = true;
    }
    if (mFocusWidget)
        mFocusWidget->KeyDown(key);
}

void WidgetManager::KeyUp(int key)
{
    if (key >= 0 && key < 255)
        mKeyDown[key] = false;
    // While key 17 is held, key 9 goes to the default tab widget through KeyChar, so its release
    // is kept from the focus widget too.
    if (key == 9 && mKeyDown[17])
        return;
    if (mFocusWidget)
        mFocusWidget->KeyUp(key);
}

void WidgetManager::KeyChar(char c)
{
    if (c == 9 && mKeyDown[17]) {
        if (mDefaultTab)
            mDefaultTab->KeyChar(c);
        return;
    }
    if (mFocusWidget)
        mFocusWidget->KeyChar(c);
}

Widget* WidgetManager::GetWidgetAt(int x, int y)
{
    // Walks from the top widget down, so the first hit is the one drawn over the others.
    for (auto it = mWidgets.rbegin(); it != mWidgets.rend(); ++it) {
        Widget* w = *it;
        if (w->mVisible && w->mMouseVisible) {
            Rect r = w->GetInsetRect();
            // The hit test uses the inset rectangle in screen coordinates; AcceptsPoint then gets
            // widget-local coordinates.
            if (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height) {
                if (w->mDisabled)
                    return nullptr; // a disabled widget swallows the click
                if (w->AcceptsPoint(x - w->mX, y - w->mY))
                    return w;
            }
        }
        // Tested after the widget itself, so the modal base can still be hit but nothing beneath
        // it can.
        if (w == mBaseModalWidget)
            return nullptr;
    }
    return nullptr;
}

void WidgetManager::MousePosition(int x, int y)
{
    int oldX = mLastMouseX, oldY = mLastMouseY;
    mLastMouseX = x;
    mLastMouseY = y;
    Widget* w = GetWidgetAt(x, y);
    if (w != mOverWidget) {
        Widget* old = mOverWidget;
        // Cleared before MouseLeave so a reentrant call does not see the leaving widget as
        // hovered.
        mOverWidget = nullptr;
        if (old)
            old->MouseLeave();
        mOverWidget = w;
        if (w) {
            w->MouseEnter();
            w->MouseMove(x - w->mX, y - w->mY);
        }
    } else if (w && (x != oldX || y != oldY)) {
        w->MouseMove(x - w->mX, y - w->mY);
    }
    if (mShowCursorWidget && (x != oldX || y != oldY))
        mCursorWidget->MoveHotspotTo(x, y);
}

void WidgetManager::MouseMove(int x, int y)
{
    mMouseIn = true;
    MousePosition(x, y);
}

void WidgetManager::MouseDrag(int x, int y)
{
    mMouseIn = true;
    mLastMouseX = x;
    mLastMouseY = y;
    if (mOverWidget && mOverWidget != mLastDownWidget) {
        Widget* over = mOverWidget;
        mOverWidget = nullptr;
        over->MouseLeave();
    }
    if (mLastDownWidget) {
        Widget* down = mLastDownWidget;
        down->MouseDrag(x - down->mX, y - down->mY);
        // The drag handler may have released or removed the widget; the hover is only adjusted
        // while it still holds the capture.
        if (mLastDownWidget == down) {
            // During a drag only the pressed widget can be hovered, and only while the pointer is
            // inside it.
            if (!down->Contains(x, y)) {
                if (mOverWidget) {
                    Widget* over = mOverWidget;
                    mOverWidget = nullptr;
                    over->MouseLeave();
                }
            } else if (!mOverWidget) {
                mOverWidget = down;
                down->MouseEnter();
            }
        }
    }
    if (mShowCursorWidget)
        mCursorWidget->MoveHotspotTo(x, y);
}

void WidgetManager::MouseDown(int x, int y, int clickCount)
{
    mLastDownTick = Platform::TickCount();
    MousePosition(x, y);
    // Removed before the hit test so a click outside a popup reaches what lies under it.
    if (mPopupWidget && !mPopupWidget->Contains(x, y))
        RemovePopupWidget();
    Widget* w = GetWidgetAt(x, y);
    // A new press elsewhere first releases the widget still holding the previous one.
    if (mLastDownWidget && mLastDownWidget != w) {
        Widget* prev = mLastDownWidget;
        mLastDownWidget = nullptr;
        prev->MouseUp(x - prev->mX, y - prev->mY, mLastDownButton);
    }
    mLastDownWidget = w;
    // Stores -1 for a negative click count and 1 otherwise.
    mLastDownButton = clickCount < 0 ? -1 : 1;
    if (w) {
        if (w->WantsFocus())
            SetFocus(w);
        w->MouseDown(x - w->mX, y - w->mY, clickCount);
    }
}

void WidgetManager::MouseUp(int x, int y, int clickCount)
{
    if (mLastDownWidget) {
        Widget* w = mLastDownWidget;
        mLastDownWidget = nullptr;
        // The release goes to the pressed widget even if the pointer is now elsewhere;
        // MousePosition then moves the hover to what lies under the pointer.
        w->MouseUp(x - w->mX, y - w->mY, clickCount);
    }
    MousePosition(x, y);
}

void WidgetManager::MouseLeftWindow()
{
    mMouseIn = false;
    if (mOverWidget) {
        Widget* over = mOverWidget;
        mOverWidget = nullptr;
        over->MouseLeave();
    }
}

void WidgetManager::RehupMouse()
{
    if (mMouseIn)
        MousePosition(mLastMouseX, mLastMouseY);
}

bool WidgetManager::UpdateFrame()
{
    mDirtyDuringUpdate = false;
    ++mUpdatePass;
    // The iterator is a member so Unlink can move it when a widget's Update removes or reorders
    // widgets.
    mUpdateIterator = mWidgets.begin();
    while (mUpdateIterator != mWidgets.end()) {
        Widget* w = *mUpdateIterator;
        mUpdateIteratorModified = false;
        // A widget raised with BringToFront during the pass is met again at the end of the list;
        // the pass number keeps it from updating twice.
        if (w->mLastUpdatePass != mUpdatePass) {
            w->mLastUpdatePass = mUpdatePass;
            w->Update();
        }
        if (!mUpdateIteratorModified)
            ++mUpdateIterator;
    }
    mUpdateIterator = mWidgets.end();
    return mDirtyDuringUpdate;
}

void WidgetManager::MarkDirty(Widget* w)
{
    mDirtyDuringUpdate = true;
    // Returning when already dirty ends the recursion, so widgets overlapping one another do not
    // loop.
    if (w->mDirty)
        return;
    w->mDirty = true;
    if (w->mIsOverlay)
        return;
    // A widget with alpha blends with what is under it, so the widgets below must be repainted
    // too.
    if (w->mHasAlpha) {
        MarkDirtyFull(w);
        return;
    }
    auto it = Find(w);
    if (it == mWidgets.end())
        return;
    // Only widgets above w are marked, since they are drawn over it.
    for (++it; it != mWidgets.end(); ++it) {
        Widget* v = *it;
        if (v->mVisible && v->Intersects(w))
            MarkDirty(v);
    }
}

void WidgetManager::MarkDirtyFull(Widget* w)
{
    mDirtyDuringUpdate = true;
    w->mDirty = true;
    if (w->mIsOverlay)
        return;
    auto pos = Find(w);
    if (pos == mWidgets.end())
        return;
    // Downward: repaint what shows through, stopping at an opaque widget covering all of w.
    for (auto it = std::make_reverse_iterator(pos); it != mWidgets.rend(); ++it) {
        Widget* v = *it;
        if (!v->mVisible)
            continue;
        // Both corners inside v means v covers all of w: with w at (10,10) sized 20 by 20, v must
        // contain (10,10) and (29,29).
        if (!v->mHasTransparencies && !v->mHasAlpha && v->Contains(w->mX, w->mY) &&
            v->Contains(w->mX + w->mWidth - 1, w->mY + w->mHeight - 1)) {
            MarkDirty(v);
            break;
        }
        if (v->Intersects(w))
            MarkDirty(v);
    }
    // Upward: everything over it.
    for (auto it = std::next(pos); it != mWidgets.end(); ++it) {
        Widget* v = *it;
        if (v->mVisible && v->Intersects(w))
            MarkDirty(v);
    }
}

void WidgetManager::MarkAllWidgetsDirty()
{
    // Sets the flags only, without the dirty-during-update flag the Mark methods set.
    for (Widget* w : mWidgets)
        w->mDirty = true;
}

void WidgetManager::SetScreenSize(int width, int height)
{
    if (width == mWidth && height == mHeight)
        return;
    mWidth = width;
    mHeight = height;
    // Dropped so the next overlay pass creates a back buffer of the new size.
    DeleteBackBuffer();
}

void WidgetManager::DeleteBackBuffer()
{
    delete mBackBuffer;
    mBackBuffer = nullptr;
}

namespace {
WidgetDrawWatch* gDrawWatch = nullptr;
} // namespace

WidgetDrawWatch* SetWidgetDrawWatch(WidgetDrawWatch* watch)
{
    WidgetDrawWatch* was = gDrawWatch;
    gDrawWatch = watch;
    return was;
}

void WidgetManager::DrawWidget(Graphics& g, Widget* w)
{
    // Works on a copy so the clip and translation do not carry over to the next widget.
    Graphics wg(g);
    // Clipping comes before the translation, so the clip rectangle is given in screen coordinates.
    if (w->mClip)
        wg.ClipRect(w->mX, w->mY, w->mWidth, w->mHeight);
    wg.Translate(w->mX, w->mY);
    if (gDrawWatch != nullptr)
        gDrawWatch->WidgetDrawing(w);
    w->Draw(&wg);
    if (gDrawWatch != nullptr)
        gDrawWatch->WidgetDrawn(w);
    w->mDirty = false;
}

bool WidgetManager::DrawScreen()
{
    int dirty = 0;
    bool hasOverlay = false;
    for (Widget* w : mWidgets) {
        if (w->mDirty)
            ++dirty;
        if (w->mIsOverlay)
            hasOverlay = true;
    }
    // Without a screen image nothing is drawn and the overlay state of the last frame is kept.
    if (!mImage)
        return false;

    Graphics screen(mImage);
    // The screen surface stays locked for the whole pass, which keeps the cursor
    // thread away from it.
    bool locked = mApp && AppServices::LockScreenImage(mApp, mImage);
    bool drewAny = false;
    // Turning the overlay on or off changes where the lower layer is drawn, so every widget below
    // it is redrawn that frame.
    bool overlayChanged = hasOverlay != mLastHadOverlay;

    if (dirty > 0 || overlayChanged) {
        Graphics* pass = &screen;
        Graphics backGraphics(nullptr);
        // With an overlay the widgets below it go to the back buffer, which the overlay pass then
        // copies to the screen; without a back buffer they go straight to the screen.
        if (hasOverlay) {
            if (!mBackBuffer && mApp)
                mBackBuffer = AppServices::CreateBackBuffer(mApp, mWidth, mHeight);
            if (mBackBuffer) {
                backGraphics = Graphics(mBackBuffer);
                pass = &backGraphics;
            }
        }
        for (Widget* w : mWidgets) {
            // The first overlay widget ends the lower layer; it and everything above it are drawn
            // by the overlay pass.
            if (w->mIsOverlay)
                break;
            if (!w->mDirty && !overlayChanged)
                continue;
            if (w->mVisible) {
                DrawWidget(*pass, w);
                drewAny = true;
            }
        }
    }

    // The overlay layer is redrawn every frame unless nothing is dirty and an overlay was already
    // drawn last frame.
    if (hasOverlay && !(dirty == 0 && mLastHadOverlay)) {
        if (mBackBuffer)
            screen.DrawImage(mBackBuffer, 0, 0);
        bool inOverlay = false;
        for (Widget* w : mWidgets) {
            // Once the first visible overlay widget is met, every visible widget after it is
            // drawn, overlay or not.
            if (!inOverlay && w->mIsOverlay && w->mVisible)
                inOverlay = true;
            if (inOverlay && w->mVisible) {
                DrawWidget(screen, w);
                drewAny = true;
            }
        }
    }

    mLastHadOverlay = hasOverlay;
    if (locked)
        AppServices::UnlockScreenImage(mApp, mImage);
    return drewAny;
}

} // namespace Zant
