#pragma once
// A typist who does not stop when a box opens under his hands: he types on at 60 wpm
// (a key every 20 updates, the box's own key among them as his word gap), or holds a
// key that repeats, then pauses and presses the box's key once. Every box that opens
// under a typist's hands is measured against the same table: it stands through all
// he typed on, and the one press he makes after the pause answers it; a press that
// comes too soon leaves it standing, and one more after a pause answers it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/widgets/WidgetManager.h"
#include "game/common/KeyGate.h"

namespace TestSupport {

struct TypingOn {
    const char* what;
    int typesOn = 0;  // updates he types on after the box opened
    int holds = 0;    // updates a key held since before it opened repeats after
    int pause = 0;    // updates from his last key (or the opening) to his press
    bool answers = true; // whether that first press answers
};

inline const std::vector<TypingOn>& TypingOnCases()
{
    static const std::vector<TypingOn> cases = {
        {"stops at once, presses after a second", 0, 0, Zant::KeyGate::READING_UPDATES, true},
        {"stops at once, presses 0.33 s after it opened", 0, 0, 33, false},
        {"stops at once, presses 0.9 s after it opened", 0, 0, 90, false},
        {"types on 0.5 s, presses 0.6 s after", 50, 0, 60, true},
        {"types on 1.5 s, presses after half a second", 150, 0, 50, true},
        {"types on 3 s, presses after half a second", 300, 0, 50, true},
        {"types on 1.5 s, presses 0.3 s after", 150, 0, 30, false},
        {"holds a key 2 s as it repeats, presses half a second after letting go", 0, 200, 50, true},
    };
    return cases;
}

// Runs one case on a box that has just opened with a letter typed the update before.
// run(n) runs n updates; stands() says whether the box still stands; key and ch are
// the box's answer key. heldKey is down since before the box opened when the case
// holds one.
inline void TypeOnThenPress(Zant::WidgetManager& keys, const TypingOn& c, int key, char ch, int heldKey,
                            const std::function<void(int)>& run, const std::function<bool()>& stands)
{
    SCOPED_TRACE(c.what);
    int elapsed = 0;
    const auto wait = [&](int updates) {
        run(updates);
        elapsed += updates;
    };
    const auto tap = [&](int vk, char typed) {
        keys.KeyDown(vk);
        keys.KeyChar(typed);
        keys.KeyUp(vk);
    };
    // Typing on: a word of four letters and its gap, a key every 20 updates.
    for (int n = 0; elapsed + 20 <= c.typesOn; ++n) {
        wait(20);
        if (n % 5 == 4)
            tap(key, ch);
        else
            tap('A' + n % 26, char('a' + n % 26));
        ASSERT_TRUE(stands()) << "answered by a key typed on " << elapsed << " updates after it opened";
    }
    // Holding: the key repeats every 3 updates; the box's key tapped meanwhile now and then.
    for (int held = 0; held + 3 <= c.holds; held += 3) {
        wait(3);
        keys.KeyDown(heldKey);
        keys.KeyChar(char(heldKey - 'A' + 'a'));
        if (held % 60 == 57)
            tap(key, ch);
        ASSERT_TRUE(stands()) << "answered with a key held since it opened, " << elapsed << " updates after";
    }
    if (c.holds > 0)
        keys.KeyUp(heldKey);
    wait(c.pause);
    tap(key, ch);
    run(1);
    if (c.answers) {
        EXPECT_FALSE(stands()) << "one press " << elapsed << " updates after it opened, after a pause of "
                               << c.pause << ", did not answer it";
        return;
    }
    EXPECT_TRUE(stands()) << "answered by a press " << elapsed << " updates after it opened, after a pause of "
                          << c.pause;
    // Too soon: one more press after a pause (and a second since it opened) answers it.
    const int more = std::max(Zant::KeyGate::PAUSE_UPDATES, Zant::KeyGate::READING_UPDATES - elapsed);
    wait(more);
    tap(key, ch);
    run(1);
    EXPECT_FALSE(stands()) << "a press after a pause of " << more << ", " << elapsed
                           << " updates after it opened, did not answer it";
}

} // namespace TestSupport
