#pragma once
// Dark glass under a line that must read over bright art (coral, the air gauge's
// fill, the pale water by the wreck): light letters on it reach well past 4.5:1
// whatever lies beneath.
#include "framework/graphics/Color.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Rect.h"

namespace Zant {

// The glass at full strength; a fading text takes it down with its own alpha.
constexpr int GLASS_ALPHA = 220;
// Room round the letters on a glass plate.
constexpr int PLATE_PAD_X = 12;
constexpr int PLATE_PAD_Y = 5;

// A plate of dark glass with its corners cut, so it sits like a label and not a
// hole. alpha is that of the text it carries (255: fully shown); glass is the
// plate's own strength at full show.
inline void DrawGlassPlate(Graphics* g, const Rect& box, int alpha = 255, int glass = GLASS_ALPHA)
{
    g->SetColor(Color(4, 16, 30, glass * alpha / 255));
    g->FillRect(box.x + 2, box.y, box.width - 4, 1);
    g->FillRect(box.x + 1, box.y + 1, box.width - 2, 1);
    g->FillRect(box.x, box.y + 2, box.width, box.height - 4);
    g->FillRect(box.x + 1, box.y + box.height - 2, box.width - 2, 1);
    g->FillRect(box.x + 2, box.y + box.height - 1, box.width - 4, 1);
}

// The play field's own texts (the header, the lines and panels) stand on bands of its
// one design, the status bar's: dark glass in a brass frame with a dark edge.
// Nearly opaque: the grey of the header reads at 9:1 or more even where the sky
// at the surface is white behind it.
constexpr int BAND_GLASS_ALPHA = 248;
constexpr Color BAND_GLASS_TOP(8, 26, 44);
constexpr Color BAND_GLASS_BOTTOM(3, 13, 25);
constexpr Color BAND_BRASS(184, 137, 59);
constexpr Color BAND_BRASS_LIGHT(232, 192, 112);
constexpr Color BAND_EDGE(10, 20, 32);

inline Color WithAlpha(const Color& c, int alpha) { return Color(c.red, c.green, c.blue, alpha); }

// The glass of a band between two rows, shaded from the top down.
inline void DrawBandGlass(Graphics* g, int x, int top, int width, int bottom, int alpha,
                          int glass = BAND_GLASS_ALPHA)
{
    const int rows = bottom - top;
    for (int r = 0; r < rows; ++r) {
        const int t = rows > 1 ? 255 * r / (rows - 1) : 0;
        const auto mix = [t](int a, int b) { return a + (b - a) * t / 255; };
        g->SetColor(Color(mix(BAND_GLASS_TOP.red, BAND_GLASS_BOTTOM.red), mix(BAND_GLASS_TOP.green, BAND_GLASS_BOTTOM.green),
                          mix(BAND_GLASS_TOP.blue, BAND_GLASS_BOTTOM.blue), glass * alpha / 255));
        g->FillRect(x, top + r, width, 1);
    }
}

// The header band across the top of the field: glass, and under it a brass rule
// (a light line on a darker one) over a dark edge. Its rows run from box.y to
// box.Bottom() - 1; the rule takes the last three.
inline void DrawHeaderBand(Graphics* g, const Rect& box)
{
    const int bottom = int(box.Bottom());
    DrawBandGlass(g, box.x, box.y, box.width, bottom - 3, 255);
    g->SetColor(BAND_BRASS_LIGHT);
    g->FillRect(box.x, bottom - 3, box.width, 1);
    g->SetColor(BAND_BRASS);
    g->FillRect(box.x, bottom - 2, box.width, 1);
    g->SetColor(WithAlpha(BAND_EDGE, 220));
    g->FillRect(box.x, bottom - 1, box.width, 1);
}

// A band of the same design standing on the field (a line, a panel): glass in a
// brass frame with cut corners, a dark edge round it. alpha is its text's; glass
// the glass's own strength at full show.
inline void DrawFramedBand(Graphics* g, const Rect& box, int alpha = 255, int glass = BAND_GLASS_ALPHA)
{
    const int x = box.x, y = box.y, w = box.width, h = box.height;
    // The dark edge, then the brass frame inside it, then the glass.
    g->SetColor(WithAlpha(BAND_EDGE, 220 * alpha / 255));
    g->FillRect(x + 2, y, w - 4, 1);
    g->FillRect(x + 2, y + h - 1, w - 4, 1);
    g->FillRect(x, y + 2, 1, h - 4);
    g->FillRect(x + w - 1, y + 2, 1, h - 4);
    g->FillRect(x + 1, y + 1, 1, 1);
    g->FillRect(x + w - 2, y + 1, 1, 1);
    g->FillRect(x + 1, y + h - 2, 1, 1);
    g->FillRect(x + w - 2, y + h - 2, 1, 1);
    g->SetColor(WithAlpha(BAND_BRASS_LIGHT, alpha));
    g->FillRect(x + 2, y + 1, w - 4, 1);
    g->FillRect(x + 1, y + 2, 1, h - 4);
    g->SetColor(WithAlpha(BAND_BRASS, alpha));
    g->FillRect(x + 2, y + h - 2, w - 4, 1);
    g->FillRect(x + w - 2, y + 2, 1, h - 4);
    DrawBandGlass(g, x + 2, y + 2, w - 4, y + h - 2, alpha, glass);
}

} // namespace Zant
