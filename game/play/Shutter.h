#pragma once
// How a text of the field fades and yet reads to its end. Dimmed, letters sink into
// what lies beneath (white on the dark glass passes under 4.5:1 below half strength,
// the points' red as soon as it dims at all), so a fading text never dims: its letters
// and its band keep their full strength, and at the end of its fade they close like a
// shutter. A bare line (the message, a depth mark) closes to its middle row over the
// last stretch of its fade (the first, fading in), whole until the window would cut
// into it, then gone; a band closes fast, at once emptied (see ShutterBand). Letters
// cut to a strip of their middle rows cannot be read, and a text is readable in every
// frame it shows or is not shown. The fade's own alpha still counts the steps, so it
// takes as long as before. (A pulse that comes back is no exit: it dims, but only as
// far as its letters keep 4.5:1.)
#include <algorithm>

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

// A text standing on a band of its own closes with it, and quickly: while the band
// stands at its full height it holds all it carries (lines, pictures) whole; over
// the last SHUTTER_FRAMES updates of its fade the band alone narrows round its
// middle row, drawn whole in its frame at every step, and is gone. A band that
// shrank slowly would stand empty for long, a framed plate with nothing to read,
// and one that let its lines go one by one would be read half. The fade's speed
// (step: the alpha it loses per update) sets how much of its alpha those frames
// take, so that every band closes in the same few frames however fast it fades.
constexpr int SHUTTER_FRAMES = 4;

// The stretch of a fade's alpha over which a band at step closes.
inline int ShutterBandStretch(int step) { return SHUTTER_FRAMES * std::max(1, step); }

// Whether a band at this step of its fade stands at its full height, and so
// shows what it holds.
inline bool ShutterBandOpen(int alpha, int step) { return alpha >= ShutterBandStretch(step); }

// The band drawn at this step of its fade: whole while open, then a lower band round
// its middle row, nothing at 0.
inline Rect ShutterBand(const Rect& band, int alpha, int step)
{
    if (ShutterBandOpen(alpha, step))
        return band;
    const int stretch = ShutterBandStretch(step);
    const int open = alpha <= 0 ? 0 : (band.height * alpha + stretch - 1) / stretch;
    return Rect(band.x, band.y + (band.height - open) / 2, band.width, open);
}

} // namespace Zant
