#pragma once
// Dark glass under a line that must read over bright art (coral, the air gauge's
// fill, the pale water by the wreck): light letters on it reach well past 4.5:1
// whatever lies beneath.
#include <algorithm>

#include "framework/graphics/Color.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Rect.h"

namespace Zant {

// Room round the letters of a floating text's plate, its light frame included.
constexpr int PLATE_PAD_X = 12;
constexpr int PLATE_PAD_Y = 5;
// Room round the letters of a line or panel of the field, its heavy frame included:
// three clear rows of glass above and below the letters, ten columns either side.
constexpr int BAND_PAD_X = 14;
constexpr int BAND_PAD_Y = 7;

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

// A band of the same design standing on the field: glass in a brass frame, a dark
// edge round it, its corners cut. Lit from the top left: the frame's light rim runs
// along the top and the left, its shade along the bottom and the right. The lines
// and panels of the field wear the frame as heavy as the status bar's (BAND_FRAME);
// the small plates of the floating points a light one (PLATE_FRAME) that leaves
// their letters room. alpha is the text's; glass the glass's own strength at full
// show. Every pixel is painted once, so a fading band stays even.
constexpr int BAND_FRAME = 4;
constexpr int PLATE_FRAME = 2;
constexpr int BAND_CORNER_CUT = 2;
constexpr Color BAND_BRASS_SHADE(122, 88, 34);

// The ring a pixel of a band of w x h lies in, counted from its outer edge (0: the
// dark edge, then the brass, then the glass); -1 outside the cut corners. lit: on
// the side the light falls on.
inline int BandRing(int x, int y, int w, int h, bool& lit)
{
    const int dx = std::min(x, w - 1 - x);
    const int dy = std::min(y, h - 1 - y);
    const int corner = dx + dy - BAND_CORNER_CUT;
    if (corner < 0)
        return -1;
    // A corner's pixel takes the side of the edge it is nearer to.
    lit = dy < dx ? y < h - 1 - y : x < w - 1 - x;
    return std::min({dx, dy, corner});
}

inline Color BandFrameColor(int ring, bool lit, int frame, int alpha)
{
    if (ring == 0)
        return WithAlpha(BAND_EDGE, 220 * alpha / 255);
    if (ring == 1)
        return WithAlpha(lit ? BAND_BRASS_LIGHT : BAND_BRASS, alpha);
    if (ring == frame - 1)
        return WithAlpha(lit ? BAND_BRASS : BAND_BRASS_SHADE, alpha);
    return WithAlpha(BAND_BRASS, alpha);
}

inline void DrawFramedBand(Graphics* g, const Rect& box, int alpha = 255, int glass = BAND_GLASS_ALPHA,
                           int frame = PLATE_FRAME)
{
    const int w = box.width, h = box.height;
    if (w <= 2 * frame || h <= 2 * frame)
        return;
    // The frame, row by row in runs of one colour; a middle row's glass is left to
    // the glass below.
    for (int y = 0; y < h; ++y) {
        const bool middle = y >= frame && y < h - frame;
        for (int side = 0; side < (middle ? 2 : 1); ++side) {
            const int from = side == 0 ? 0 : w - frame;
            const int to = middle && side == 0 ? frame : w;
            int runStart = from, runRing = -2;
            Color runColor;
            const auto flush = [&](int end) {
                if (runRing >= 0 && runRing < frame && end > runStart) {
                    g->SetColor(runColor);
                    g->FillRect(box.x + runStart, box.y + y, end - runStart, 1);
                }
            };
            for (int x = from; x < to; ++x) {
                bool lit = false;
                const int ring = std::min(BandRing(x, y, w, h, lit), frame);
                const Color color = ring >= 0 && ring < frame ? BandFrameColor(ring, lit, frame, alpha) : Color();
                if (ring != runRing || color != runColor) {
                    flush(x);
                    runStart = x;
                    runRing = ring;
                    runColor = color;
                }
            }
            flush(to);
        }
    }
    DrawBandGlass(g, box.x + frame, box.y + frame, w - 2 * frame, box.y + h - frame, alpha, glass);
}

// A line or a panel of the field on its band.
inline void DrawFieldBand(Graphics* g, const Rect& box, int alpha = 255)
{
    DrawFramedBand(g, box, alpha, BAND_GLASS_ALPHA, BAND_FRAME);
}

} // namespace Zant
