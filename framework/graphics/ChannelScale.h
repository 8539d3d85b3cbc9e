#pragma once
// A pixel scaled channel by channel by a colour: by /256 when every component is below
// 256 (so white keeps a trace of the scale), else by /255 and capped. Each channel's
// 256 results are worked out once, already in place in the word, so a pixel costs
// four look-ups. Tinted copies and the views that stand in for them share it, so
// both give the same pixels.
#include <algorithm>
#include <cstdint>

#include "framework/graphics/Color.h"

namespace Zant {

struct ChannelScale {
    uint32_t table[4][256]; // alpha, red, green, blue
    // Every component below 256 (and none negative): a channel is (v * factor) >> 8,
    // which a row can work out four pixels at a time.
    bool byShift = false;
    uint16_t factor[4] = {}; // alpha, red, green, blue, when byShift

    explicit ChannelScale(const Color& color)
    {
        const int c[4] = {color.alpha, color.red, color.green, color.blue};
        bool wide = false;
        for (int i = 0; i < 4; ++i)
            wide |= c[i] >= 256;
        byShift = !wide;
        for (int i = 0; i < 4; ++i)
            factor[i] = uint16_t(std::clamp(c[i], 0, 255));
        for (int i = 0; i < 4; ++i) {
            const uint64_t factor = uint64_t(std::max(c[i], 0));
            const int shift = 24 - 8 * i;
            for (uint64_t v = 0; v < 256; ++v) {
                const uint64_t scaled = wide ? std::min<uint64_t>(v * factor / 255, 255) : v * factor / 256;
                table[i][v] = uint32_t(scaled) << shift;
            }
        }
    }
    uint32_t Apply(uint32_t p) const
    {
        return table[0][p >> 24] | table[1][(p >> 16) & 0xFF] | table[2][(p >> 8) & 0xFF] | table[3][p & 0xFF];
    }
};

} // namespace Zant
