#include "game/common/KeyGate.h"

#include <cstddef>

#include "framework/widgets/WidgetManager.h"

namespace Zant {

void KeyGate::Open(const WidgetManager& manager)
{
    mOpen = true;
    mOpenedPass = manager.mUpdatePass;
    // Whoever was typing was typing as it opened.
    mLastKeyPass = mOpenedPass;
    for (int key = 0; key < KEYS; ++key) {
        mHeld[std::size_t(key)] = manager.IsKeyDown(key);
        mPresses[std::size_t(key)] = manager.KeyPresses(key);
    }
}

bool KeyGate::Lets(const WidgetManager& manager)
{
    if (!mOpen)
        return true;
    const int now = manager.mUpdatePass;
    const int quiet = now - mLastKeyPass;
    mLastKeyPass = now;
    if (now - mOpenedPass < READING_UPDATES || quiet < PAUSE_UPDATES)
        return false;
    // A key held since the box opened, auto-repeating or not, still belongs to what
    // was typed before it; once let go (up now, or pressed afresh) it no longer holds
    // the box shut.
    for (int key = 0; key < KEYS; ++key)
        if (mHeld[std::size_t(key)] && manager.IsKeyDown(key) && manager.KeyPresses(key) == mPresses[std::size_t(key)])
            return false;
    return true;
}

} // namespace Zant
