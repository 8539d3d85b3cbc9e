// The main window: its window procedure, the deferred input list, presenting and
// switching between windowed and full screen.
#include <algorithm>

#include "framework/app/AppServices.h"
#include "framework/app/ZantApp.h"
#include "framework/graphics/ImageLib.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Process.h"

namespace Zant {

using Platform::Msg;
using Platform::TickDiff;

namespace {
// Display initialisation results the window reacts to.
constexpr int kResultOk = 0;
// InitDisplay results handled by the window: an exclusive or display-change failure in full screen
// falls back to a window, an invalid colour depth in a window falls back to full screen, and a 3D
// failure turns 3D off and rebuilds.
constexpr int kResultExclusiveFail = 4;
constexpr int kResultDispChangeFail = 5;
constexpr int kResultInvalidColorDepth = 6;
constexpr int kResult3DFail = 7;

// Key codes as they arrive in param1: Enter and F4 come from system key messages, Ctrl and Alt are
// tested through the widget manager's key state, and D toggles the debug keys when both are down.
constexpr int kKeyEnter = 13;
constexpr int kKeyF4 = 115;
constexpr int kKeyCtrl = 17;
constexpr int kKeyAlt = 18;
constexpr int kKeyD = 68;

// The program's icon, painted by the build beside the other pictures. The window
// manager shows it in the title bar, the task bar and the Alt+Tab list.
const char* const kMainIconPath = "images\\icon";

// A button message: which button, pressed or released, and the click count widgets get.
struct ButtonMessage {
    Msg msg;
    bool right;
    bool down;
    // Positive for the left button, negative for the right, with magnitude two for double clicks;
    // widgets get it unchanged.
    int clickCount;
};
// Looked up linearly for each mouse message; a message not in the table, such as MouseMove,
// changes no button state and takes no capture.
constexpr ButtonMessage kButtonMessages[] = {
    {Msg::LButtonDown, false, true, 1},   {Msg::LButtonUp, false, false, 1}, {Msg::LButtonDblClk, false, true, 2},
    {Msg::RButtonDown, true, true, -1},   {Msg::RButtonUp, true, false, -1}, {Msg::RButtonDblClk, true, true, -2},
};
} // namespace

// Runs once per main loop pass; input is only queued here and is acted on afterwards by
// ProcessDeferredMessages.
void ZantApp::PumpMessages()
{
    if (!mWindows)
        return;
    // Any number of pending notifications from another copy becomes a single Notify message.
    if (mInstanceLock && mInstanceLock->PollNotifications() > 0)
        HandleWindowMessage(Msg::Notify, 0, 0);
    Platform::WindowEvent e;
    // Polling stops as soon as a handler sets mShutdown, leaving the remaining events unread.
    while (!mShutdown && mWindows->PollEvent(e))
        HandleWindowMessage(e.msg, e.param1, e.param2);
}

// The first switch acts at once on window-level messages; the second queues input and window state
// changes in mDeferredMessages, so they are handled, and recorded into a demo, at a fixed point of
// the pass.
bool ZantApp::HandleWindowMessage(Msg message, int64_t param1, int64_t param2)
{
    switch (message) {
    case Msg::SysKeyDown:
        if (param1 == kKeyEnter) {
            // Enter from a system key toggles windowed and full screen only when neither mode is
            // forced and loading has completed.
            if (!mFullScreenForced && !mWindowedForced && mLoadingThreadCompleted)
                SwitchScreenMode(!mIsWindowed);
        } else if (param1 == kKeyF4) {
            // F4 queues a Close instead of closing now, so the close goes through the deferred
            // list and the demo recording like any other.
            mDeferredMessages.push_back({Msg::Close, 0, 0});
        }
        return true;
    case Msg::SetCursor:
        if (!mCrashed)
            ApplyCursor();
        return false;
    case Msg::Paint:
        if (mInitialized && !mCrashed) {
            // Paint presents only inside the main loop; before initialisation or after a crash it
            // is reported as unhandled.
            if (mInMainLoop)
                Redraw(nullptr);
            return true;
        }
        return false;
    case Msg::EndSession:
        Shutdown();
        return false;
    case Msg::Notify:
        // A second copy was started: bring this one to the front.
        if (mWindows)
            mWindows->RestoreAndRaise();
        return true;
    case Msg::ActivateApp:
        // mActive changes at once, so Redraw sees it before the queued ActivateApp is processed;
        // the break lets the second switch queue it too.
        mActive = param1 != 0;
        break;
    default:
        break;
    }

    switch (message) {
    case Msg::Size:
    case Msg::Close:
    case Msg::ActivateApp:
    case Msg::KeyDown:
    case Msg::KeyUp:
    case Msg::Char:
    case Msg::Timer:
    case Msg::MouseMove:
    case Msg::LButtonDown:
    case Msg::LButtonUp:
    case Msg::LButtonDblClk:
    case Msg::RButtonDown:
    case Msg::RButtonUp:
    case Msg::RButtonDblClk:
        // While a demo plays, playback keys are consumed here, and key downs reach HandleDebugKey
        // at once whatever mDebugKeysEnabled holds, because the deferred pass drops live input
        // during playback.
        if (mPlayingDemoBuffer) {
            if (message == Msg::Char && HandleDemoPlaybackKey(static_cast<char>(param1)))
                return true;
            if (message == Msg::KeyDown)
                HandleDebugKey(static_cast<int>(param1));
        }
        mDeferredMessages.push_back({message, param1, param2});
        // Of the queued messages, only Close is reported as handled.
        return message == Msg::Close;
    default:
        return false;
    }
}

// Each queued message is recorded for a demo first, then filtered and dispatched to the widget
// manager or to the application's own state; the list is emptied only at the end.
void ZantApp::ProcessDeferredMessages()
{
    // Handlers may append (a close, for one); walk by index.
    for (size_t i = 0; i < mDeferredMessages.size(); ++i) {
        Platform::WindowEvent e = mDeferredMessages[i];
        // Recording happens before the playback and widget filters, so every queued message
        // reaches the recording unless the program is shutting down.
        if (mRecordingDemoBuffer && !mShutdown)
            DemoRecordInput(e);
        // During playback live input is dropped, except Close, and except while the marker list is
        // open so the viewer can choose a marker.
        if (mPlayingDemoBuffer && e.msg != Msg::Close && !DemoMarkerListOpen())
            continue;
        // Every case below except Close dereferences mWidgetManager.
        if (!mWidgetManager && e.msg != Msg::Close)
            continue;

        switch (e.msg) {
        case Msg::KeyDown: {
            // User input time is the last timer tick's time rather than a fresh clock read.
            mLastUserInputTick = mLastTimerTime;
            int key = static_cast<int>(e.param1);
            if (key == kKeyD && mWidgetManager->IsKeyDown(kKeyCtrl) && mWidgetManager->IsKeyDown(kKeyAlt))
                mDebugKeysEnabled = !mDebugKeysEnabled;
            // A key taken as a debug key is not passed on to the widgets.
            if (mDebugKeysEnabled && HandleDebugKey(key))
                break;
            mWidgetManager->KeyDown(key);
            break;
        }
        case Msg::KeyUp:
            mLastUserInputTick = mLastTimerTime;
            mWidgetManager->KeyUp(static_cast<int>(e.param1));
            break;
        case Msg::Char:
            mLastUserInputTick = mLastTimerTime;
            // Only the low byte of param1 is kept, as a signed char.
            mWidgetManager->KeyChar(static_cast<char>(static_cast<int8_t>(e.param1)));
            break;
        case Msg::Size: {
            bool minimized = e.param1 != 0;
            // Muting follows only a change of the minimized state and not during shutdown; focus
            // is recomputed either way.
            if (!mShutdown && minimized != mMinimized) {
                mMinimized = minimized;
                if (minimized)
                    Mute(true);
                else
                    Unmute(true);
            }
            ApplyActiveState();
            break;
        }
        case Msg::ActivateApp:
            if (!mCrashed && !mShutdown) {
                ApplyActiveState();
                // A full screen program regaining activation redraws every widget.
                if (mActive && !mIsWindowed)
                    mWidgetManager->MarkAllWidgetsDirty();
                // A pending web page counts as opened once the program loses activation.
                if (mWebPageOpenPending && !mActive)
                    WebPageOpened(mOpenedUrl);
            }
            break;
        case Msg::Timer:
            if (!mCrashed && mInMainLoop) {
                uint32_t t = Platform::TickCount();
                // A gap of over 500 ms between timer ticks marks a stall; the web page verdict
                // waits 5000 ms past the last one. Example: with no stall, a page opened 8001 ms
                // ago while inactive counts as opened, and one still active past 12000 ms counts
                // as failed.
                if (TickDiff(t, mLastTimerTime) > 500)
                    mLastBigDelayTime = t;
                mLastTimerTime = t;
                if (mWebPageOpenPending && TickDiff(t, mLastBigDelayTime) > 5000) {
                    int age = TickDiff(t, mOpenedUrlTime);
                    if (age >= 8001 && !mActive)
                        WebPageOpened(mOpenedUrl);
                    else if (age > 12000 && mActive)
                        WebPageOpenFailed(mOpenedUrl);
                }
                // Whether the cursor is inside the window is polled on each timer tick; leaving
                // tells the widgets, and either change is recorded and updates the cursor.
                bool inside = mWindows && mWindows->IsCursorInWindow();
                if (inside != mMouseIn) {
                    if (mRecordingDemoBuffer)
                        DemoRecordMouseInWindow(inside);
                    if (!inside) {
                        int x = 0, y = 0;
                        mWindows->GetCursorPos(x, y);
                        mWidgetManager->MouseLeftWindow();
                    }
                    mMouseIn = inside;
                    ApplyCursor();
                }
            }
            break;
        case Msg::MouseMove:
        case Msg::LButtonDown:
        case Msg::LButtonUp:
        case Msg::LButtonDblClk:
        case Msg::RButtonDown:
        case Msg::RButtonUp:
        case Msg::RButtonDblClk: {
            if (mCrashed)
                break;
            mLastUserInputTick = mLastTimerTime;
            int x = Platform::MouseX(e.param2), y = Platform::MouseY(e.param2);
            // Move or drag is chosen from the button state before this message's own change, so a
            // button down is first reported as a move, then as MouseDown.
            if (!mLButtonDown && !mRButtonDown)
                mWidgetManager->MouseMove(x, y);
            else
                mWidgetManager->MouseDrag(x, y);
            if (!mMouseIn) {
                if (mRecordingDemoBuffer)
                    DemoRecordMouseInWindow(true);
                mMouseIn = true;
                ApplyCursor();
            }
            // The mouse is captured while a button is down.
            for (const ButtonMessage& button : kButtonMessages) {
                if (button.msg != e.msg)
                    continue;
                (button.right ? mRButtonDown : mLButtonDown) = button.down;
                if (button.down)
                    mWidgetManager->MouseDown(x, y, button.clickCount);
                else
                    mWidgetManager->MouseUp(x, y, button.clickCount);
                mWindows->CaptureMouse(button.down);
                break;
            }
            break;
        }
        case Msg::Close:
            StopDemoPlayback();
            Shutdown();
            break;
        default:
            break;
        }
    }
    // Messages appended by handlers were reached by the index loop, since the size is read on
    // every pass; clearing here drops them all together.
    mDeferredMessages.clear();
}

// Focus means active and not minimized; work is done only when that value changes, so repeated
// calls mute or unmute once.
void ZantApp::ApplyActiveState()
{
    bool hasFocus = mActive && !mMinimized;
    if (hasFocus == mHasFocus)
        return;
    mHasFocus = hasFocus;
    if (hasFocus) {
        Unmute(true);
        if (mWidgetManager)
            mWidgetManager->AppGotFocus();
        GotFocus();
    } else {
        Mute(true);
        if (mWidgetManager)
            mWidgetManager->AppLostFocus();
        LostFocus();
    }
}

// Tears down any existing window and its display, makes a new window and icon, creates the display
// on first use with the stored 3D choice, then reacts to InitDisplay's result; the fallbacks
// through SwitchScreenMode or Set3DAcceleration may call this method again.
void ZantApp::CreateMainWindow()
{
    if (!mWindows)
        return;
    if (mHasMainWindow) {
        if (mWidgetManager)
            mWidgetManager->mImage = nullptr;
        // What the display made for the window (its renderer, the GL context and the
        // textures) goes before the window does: afterwards it can no longer be freed.
        AppServices::ReleaseDisplay(this);
        mWindows->DestroyMainWindow();
        mHasMainWindow = false;
    }
    // The window's usual spot is near the desktop's top left corner; on a desktop
    // that barely holds it, that spot would leave its right or bottom part (and all
    // the field shows there) past the edge, so it is never nearer the far edge than
    // the near one.
    const Platform::DisplayBounds usable = mWindows->UsableBounds();
    // Example: room 1024 for size 800 gives min(64, 112) = 64; room 840 gives 20; room 800 or less
    // gives 64, as the window cannot fit anyway.
    const auto place = [](int room, int size) {
        constexpr int USUAL = 64;
        return room > size ? std::min(USUAL, (room - size) / 2) : USUAL;
    };
    if (!mWindows->CreateMainWindow(mTitle, place(usable.width, mWidth), place(usable.height, mHeight), mWidth,
                                    mHeight, !mIsWindowed)) {
        ShowMessage("Failed to create the main window.");
        FatalExit(EXIT_FATAL);
    }
    mHasMainWindow = true;
    // Every new window needs it again: a switch of screen mode makes a new one. A
    // missing picture leaves the window manager's own glyph, as before.
    if (std::unique_ptr<ImageLib::Image> icon = ImageLib::LoadImageFile(Platform::ToNativePath(kMainIconPath), false))
        mWindows->SetIcon(icon->GetBits(), icon->GetWidth(), icon->GetHeight());

    if (!AppServices::HasDisplay(this)) {
        AppServices::CreateDisplay(this);
        bool is3D = false;
        // A stored choice turns a pending automatic enable into a test, and a stored 3D choice
        // also asks for the test.
        if (ReadRegistryBool("Is3D", is3D)) {
            if (mAutoEnable3D) {
                mAutoEnable3D = false;
                mTest3D = true;
            }
            if (is3D)
                mTest3D = true;
            AppServices::SetDisplay3D(this, is3D);
        }
    }

    DisplayResetHook();
    std::string error;
    int result = AppServices::InitDisplay(this, mIsWindowed, error);
    // When the 3D test ran anew, the stored choice is deleted so that the new verdict governs.
    if (AppServices::Display3DTestRanAnew(this))
        DeleteRegistryValue("Is3D");

    // A window at an unusable colour depth forces full screen, which is fatal if a window was
    // forced.
    if (mIsWindowed && result == kResultInvalidColorDepth) {
        if (mWindowedForced) {
            ShowMessage("Please set your desktop color depth to 16 bit.");
            FatalExit(EXIT_FATAL);
        }
        mFullScreenForced = true;
        SwitchScreenMode(false);
        return;
    }
    // Failing full screen forces a window; if full screen was also forced, there is no mode left.
    if (!mIsWindowed && (result == kResultExclusiveFail || result == kResultDispChangeFail)) {
        mWindowedForced = true;
        if (mFullScreenForced) {
            // Neither a window nor full screen can be had: going on would run
            // without a display.
            ShowMessage("Failed to initialize the SDL display: " + error);
            FatalExit(EXIT_FATAL);
        }
        SwitchScreenMode(true);
        return;
    }
    // Set3DAcceleration rebuilds the display in 2D, falling back again on its own if that fails.
    if (result == kResult3DFail) {
        Set3DAcceleration(false, true);
        return;
    }
    if (result != kResultOk) {
        // Any other failure is retried in 2D when 3D was on, and is fatal in 2D.
        if (Is3D()) {
            Set3DAcceleration(false, true);
            return;
        }
        ShowMessage("Failed to initialize the SDL display: " + error);
        FatalExit(EXIT_FATAL);
    }

    // A display made successfully ends any minimized state, with its muting and focus undone.
    if (mMinimized) {
        Unmute(true);
        mMinimized = false;
        ApplyActiveState();
    }
    if (mWidgetManager) {
        mWidgetManager->mImage = AppServices::ScreenImage(this);
        mWidgetManager->MarkAllWidgetsDirty();
    }
}

// A failed present while the program is active and visible rebuilds the display, caches and screen
// image in place; the present count grows on success, on a hidden failure and after a rebuild, but
// not when a rebuild fails.
void ZantApp::Redraw(const Rect* rect)
{
    if (mShutdown || mScreenSaverIdle)
        return;
    if (AppServices::Present(this, rect)) {
        AppServices::SetPresentFailed(false);
        ++mPresentCount;
        // exchange lets only the first successful present log the start-up time, even when several
        // threads present.
        if (!mFirstFrameShown.exchange(true, std::memory_order_acq_rel)) {
            // What start-up cost until the player saw something (bench/startup.sh reads it).
            const int ms = int(Platform::ProcessCpuSeconds() * 1000);
            Platform::DebugOutput("First frame shown after " + std::to_string(ms) + " ms of CPU\r\n");
        }
        return;
    }
    AppServices::SetPresentFailed(true);
    if (!mActive || mMinimized) {
        ++mPresentCount;
        return;
    }
    if (mWidgetManager)
        mWidgetManager->mImage = nullptr;
    DisplayResetHook();
    std::string error;
    int result = AppServices::InitDisplay(this, mIsWindowed, error);
    if (mIsWindowed && result == kResultInvalidColorDepth) {
        SwitchScreenMode(false);
        mFullScreenForced = true;
        return;
    }
    if (result == kResult3DFail) {
        Set3DAcceleration(false, true);
        return;
    }
    if (result != kResultOk)
        return;
    ClearImageCaches();
    if (mWidgetManager) {
        mWidgetManager->mImage = AppServices::ScreenImage(this);
        mWidgetManager->MarkAllWidgetsDirty();
    }
    // Restarting the logic clock keeps the main loop from catching up the time the rebuild took.
    mLastTime = Platform::TickCount();
    ++mPresentCount;
}

void ZantApp::SwitchScreenMode(bool windowed, bool is3D)
{
    // Forced full screen overrides any request for a window.
    bool wanted = mFullScreenForced ? false : windowed;
    if (wanted == mIsWindowed) {
        // With no change of window mode, only the 3D mode is applied, rebuilding the display.
        Set3DAcceleration(is3D, true);
        return;
    }
    // No rebuild here: CreateMainWindow below initialises the display in the new mode.
    Set3DAcceleration(is3D, false);
    if (mPlayingDemoBuffer)
        wanted = true; // demos play windowed
    mIsWindowed = wanted;
    CreateMainWindow();
    if (mWindows)
        mWindows->ShowMainWindow(!mWebPageOpenPending);
    AppServices::SoundWindowChanged(this);
    ClearImageCaches();
    // Resetting the logic clock keeps the main loop from catching up the time the switch took.
    mLastTime = Platform::TickCount();
}

// Keeps the current 3D mode.
void ZantApp::SwitchScreenMode(bool windowed) { SwitchScreenMode(windowed, Is3D()); }

void ZantApp::SetVideoOnlyDraw(bool videoOnly)
{
    if (videoOnly == mVideoOnlyDraw)
        return;
    mVideoOnlyDraw = videoOnly;
    // The display's screen image may change with the setting, so the widget manager takes the
    // current one and redraws everything.
    AppServices::SetDisplayVideoOnly(this, videoOnly);
    if (mWidgetManager) {
        mWidgetManager->mImage = AppServices::ScreenImage(this);
        mWidgetManager->MarkAllWidgetsDirty();
    }
}

} // namespace Zant
