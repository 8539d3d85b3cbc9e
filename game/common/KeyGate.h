#pragma once
// The keys of a box that opens under a typist's hands (a lesson's result, a hint, a
// finished level): the keys typed in the moment it opens were meant for what was
// being typed, not for the box. A key answers it only once the box has stood long
// enough to be read, every key held when it opened has been let go, and the typing
// has paused: a typist who carries on past the moment it opened is still typing for
// what went before, however long he carries on.
#include <array>

namespace Zant {

class WidgetManager;

class KeyGate {
public:
    // Updates a box stands before a key answers it: about a second.
    static constexpr int READING_UPDATES = 100;
    // Updates without a key before the one that answers: half a second, longer than
    // the gap between two keys of anyone typing at 30 wpm or more (0.4 s), short
    // enough that a player who stops to read is answered by his first press.
    static constexpr int PAUSE_UPDATES = 50;

    // The box opens now: notes the moment and the keys held down.
    void Open(const WidgetManager& manager);
    void Close() { mOpen = false; }
    bool IsOpen() const { return mOpen; }
    // True when the key typed now may answer the box. Every key the box is given goes
    // through here, answering or not: one that comes within the pause starts it anew.
    bool Lets(const WidgetManager& manager);

private:
    static constexpr int KEYS = 255;
    bool mOpen = false;
    int mOpenedPass = 0;
    int mLastKeyPass = 0;
    std::array<bool, KEYS> mHeld{};
    std::array<int, KEYS> mPresses{};
};

} // namespace Zant
