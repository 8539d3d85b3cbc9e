#pragma once
// How a text of the field fades and yet reads to its end. Dimmed, letters sink into
// what lies beneath (white on the dark glass passes under 4.5:1 below half strength,
// the points' red as soon as it dims at all), so a fading text never dims: its letters
// and its band keep their full strength, and over the last stretch of its fade (the
// first, fading in) they close to their middle row like a shutter, the band to a
// lower band in its whole frame and the letters of each line whole until the frame
// would cut into them, then gone: letters cut to a strip of their middle rows cannot be read, and a
// text is readable in every frame it shows or is not shown. The fade's own
// alpha still counts the steps, so it takes as long as before. (A pulse that comes
// back is no exit: it dims, but only as far as its letters keep 4.5:1.)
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

// A text standing on a band of its own closes with it: the band itself narrows
// round its middle row, drawn whole in its frame at every step, so that it never
// stands as a bare strip of glass with its frame cut away. What the band holds
// (lines, pictures) shows only inside that frame, and a line only while the glass
// holds its rows; once the band is too low for any glass it is gone.
inline Rect ShutterBand(const Rect& band, int alpha) { return ShutterWindow(band, alpha); }

// The glass inside the frame of the closing band at this step of its fade, across
// the columns of box (the room the band's contents may take); fully open, all of box.
inline Rect ShutterGlass(const Rect& band, int alpha, int frame, const Rect& box)
{
    if (alpha >= SHUTTER_ALPHA)
        return box;
    const Rect open = ShutterBand(band, alpha);
    return Rect(box.x, open.y + frame, box.width, std::max(0, open.height - 2 * frame));
}

// A copy of g that draws only inside the closing band's frame (see ShutterGlass).
inline Graphics ShutterGlassGraphics(const Graphics& g, const Rect& band, int alpha, int frame, const Rect& box)
{
    Graphics glass(g);
    if (alpha < SHUTTER_ALPHA)
        glass.ClipRect(ShutterGlass(band, alpha, frame, box));
    return glass;
}

// Whether a line with its baseline at y shows on its closing band: whole while the
// band's glass holds its rows, not at all once the frame would cut into them.
inline bool ShutterBandShowsLine(const Rect& band, int alpha, int frame, Font* font, int baseline)
{
    if (alpha >= SHUTTER_ALPHA)
        return true;
    if (font == nullptr)
        return false;
    const Rect glass = ShutterGlass(band, alpha, frame, band);
    const int top = baseline - font->GetAscent();
    return glass.height > 0 && glass.y <= top && top + font->GetHeight() <= glass.y + glass.height;
}

} // namespace Zant
