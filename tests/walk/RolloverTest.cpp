// The walk's rollover never leaves a key down past the next press: a key left down
// for good would hold every box that waits for the keys to be let go shut.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/walk/Rollover.h"

namespace {

struct Press {
    int vk, ch;
    bool hold;
};

} // namespace

TEST(Rollover, EveryKeyHeldComesUpWithTheNextPress)
{
    struct Case {
        const char* what;
        std::vector<Press> presses;
    } cases[] = {
        {"a letter let go", {{'A', 'a', false}, {'B', 'b', false}}},
        {"a letter held", {{'A', 'a', true}, {'B', 'b', false}}},
        {"a letter held over the same letter", {{'A', 'a', true}, {'A', 'a', false}}},
        {"a key without a key code held", {{0, '\'', true}, {'B', 'b', false}}},
        {"held keys one after another", {{'A', 'a', true}, {0, '-', true}, {'C', 'c', true}, {' ', ' ', false}}},
    };
    for (const Case& c : cases) {
        Walk::Rollover hands;
        std::map<int64_t, int> down; // downs less ups of each key
        for (const Press& p : c.presses)
            for (const Walk::Rollover::Message& m : hands.Press(p.vk, p.ch, p.hold)) {
                if (m.message == Platform::Msg::KeyDown)
                    ++down[m.key];
                else if (m.message == Platform::Msg::KeyUp)
                    --down[m.key];
            }
        for (const auto& [key, count] : down)
            EXPECT_EQ(count, 0) << c.what << ": key " << key << " left down";
    }
}
