#pragma once
// The keys of a box that opens under a typist's hands (a lesson's result, a hint, a
// finished level): the keys typed in the moment it opens were meant for what was
// being typed, not for the box. A key answers it only once the box has stood long
// enough to be read and every key held when it opened has been let go.
#include <array>

namespace Zant {

class WidgetManager;

class KeyGate {
public:
    // Updates a box stands before a key answers it: about a second.
    static constexpr int READING_UPDATES = 100;

    // The box opens now: notes the moment and the keys held down.
    void Open(const WidgetManager& manager);
    void Close() { mOpen = false; }
    bool IsOpen() const { return mOpen; }
    // True when a typed key may answer the box.
    bool Lets(const WidgetManager& manager) const;

private:
    static constexpr int KEYS = 255;
    bool mOpen = false;
    int mOpenedPass = 0;
    std::array<bool, KEYS> mHeld{};
    std::array<int, KEYS> mPresses{};
};

} // namespace Zant
