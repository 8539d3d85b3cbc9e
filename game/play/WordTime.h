#pragma once
// The typing time a word typed to its end adds to the speed figures.
#include <algorithm>
#include <cmath>

namespace Zant {

// elapsedMs: the word's clock, started at its first letter and read at its end;
// letters: the letters typed on it. The clock spans one gap between keys fewer than
// the word has letters, all of which count in the speed: the first letter is given
// the mean gap of the others, so that time and letters cover the same keys. The
// wait before the word is no typing.
inline int TypedWordTime(int elapsedMs, int letters)
{
    const int elapsed = std::max(elapsedMs, 0);
    if (letters < 2)
        return elapsed;
    return static_cast<int>(std::lround(double(elapsed) * letters / (letters - 1)));
}

} // namespace Zant
