#pragma once
// A typist's rollover: a key may stay down until the next has gone down, as fast
// hands leave it. Every key held comes up with the next press.
#include <cstdint>
#include <vector>

#include "platform/Window.h"

namespace Walk {

class Rollover {
public:
    struct Message {
        Platform::Msg message;
        int64_t key;
    };
    // The messages of one press of the key vk (0 for a character no key code names)
    // typing ch (0: none); hold leaves it down until the next press.
    std::vector<Message> Press(int vk, int ch, bool hold)
    {
        std::vector<Message> messages{{Platform::Msg::KeyDown, vk}};
        if (ch != 0)
            messages.push_back({Platform::Msg::Char, ch});
        // Key code 0 is a key too: held, it must come up as any other.
        if (mHolding)
            messages.push_back({Platform::Msg::KeyUp, mHeldKey});
        mHolding = hold;
        mHeldKey = vk;
        if (!hold)
            messages.push_back({Platform::Msg::KeyUp, vk});
        return messages;
    }

private:
    bool mHolding = false;
    int mHeldKey = 0;
};

} // namespace Walk
