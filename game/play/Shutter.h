#pragma once
// How a text of the field fades and yet reads to its end. Dimmed, letters sink into
// what lies beneath (white on the dark glass passes under 4.5:1 below half strength,
// the points' red as soon as it dims at all), so a fading text never dims: its letters
// and its band keep their full strength, and over the last stretch of its fade (the
// first, fading in) they close to their middle row like a shutter, the band to a
// strip and the letters of each line whole until the strip would cut into them,
// then gone: letters cut to a strip of their middle rows cannot be read, and a
// text is readable in every frame it shows or is not shown. The fade's own
// alpha still counts the steps, so it takes as long as before. (A pulse that comes
// back is no exit: it dims, but only as far as its letters keep 4.5:1.)
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Rect.h"

namespace Zant {

// The stretch of a fade's alpha (255 shown, 0 gone) over which the text closes.
constexpr int SHUTTER_ALPHA = 64;

// What shows of a box at a step of its fade: all of it down to SHUTTER_ALPHA, then a
// band round its middle row that narrows to nothing at 0.
inline Rect ShutterWindow(const Rect& box, int alpha)
{
    if (alpha >= SHUTTER_ALPHA)
        return box;
    const int open = alpha <= 0 ? 0 : (box.height * alpha + SHUTTER_ALPHA - 1) / SHUTTER_ALPHA;
    return Rect(box.x, box.y + (box.height - open) / 2, box.width, open);
}

// A copy of g that draws only what shows of the box (in g's coordinates) at this step
// of its fade; fully open, g's own clip alone.
inline Graphics ShutterGraphics(const Graphics& g, const Rect& box, int alpha)
{
    Graphics shut(g);
    if (alpha < SHUTTER_ALPHA)
        shut.ClipRect(ShutterWindow(box, alpha));
    return shut;
}

// Whether a line of text with its baseline at y shows at this step of the box's
// fade: while the window holds its rows (the font's ascent above the baseline down
// to its height), whole; once the window would cut into them, not at all.
inline bool ShutterShowsLine(const Rect& box, int alpha, Font* font, int baseline)
{
    if (alpha >= SHUTTER_ALPHA)
        return true;
    if (font == nullptr)
        return false;
    const Rect open = ShutterWindow(box, alpha);
    const int top = baseline - font->GetAscent();
    return open.height > 0 && open.y <= top && top + font->GetHeight() <= open.y + open.height;
}

} // namespace Zant
