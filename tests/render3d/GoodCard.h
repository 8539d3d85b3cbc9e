#pragma once
// The read-back of a card that blends as the renderer expects, for the fake 3D device.
#include <cstdint>

namespace RenderTest {

// Each blend test reads back its expected colour, and the clip test its stripes.
inline uint32_t GoodCard(int read, int x, int)
{
    static const uint32_t expected[] = {0x7F007F, 0x808080, 0x808080, 0x7F007F};
    return read <= 4 ? expected[read - 1] : (x % 2 ? 0xFFFFFF : 0x000000);
}

} // namespace RenderTest
