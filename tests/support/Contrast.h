#pragma once
// How well text reads on its background, by the contrast ratio of the web's
// accessibility guidelines: (L1 + 0.05) / (L2 + 0.05) of the relative luminances,
// from 1 (no contrast) to 21 (black on white); 4.5 is the least for body text.
#include <cstdint>

#include "framework/graphics/ImageLib.h"

namespace TestSupport {

// The relative luminance of an opaque pixel 0xAARRGGBB (its alpha is not looked at).
double RelativeLuminance(uint32_t pixel);
double ContrastRatio(uint32_t a, uint32_t b);
// How far apart two colours look: their CIEDE2000 difference (D65 white), about
// 1 for a step barely seen side by side and 100 from black to white. Unlike the
// plain distance of the L*a*b* values it does not overstate steps between dark
// blues, which the eye hardly tells apart.
double ColourDifference(uint32_t a, uint32_t b);

// Text drawn on a plain field inside a rectangle of a picture: the field is the
// rectangle's most frequent colour; the result is the highest contrast any pixel
// has against it (the fully covered pixels of the letters), and fieldOut gets the
// field's colour. 1 for a rectangle of one colour.
double ContrastOnField(const ImageLib::Image& picture, int x, int y, int width, int height,
                    uint32_t* fieldOut = nullptr);

// A caption as the player sees it in a box of the frame (painted into a menu
// plate or a status bar button, or written on a button's face). It is painted in
// one of the box's two inks, its darkest colour and its lightest (the pixels near
// each): the one lying inside the other (a rim, or a face's light band or glow
// round it), or else the one standing further out of the box's middle tone. The
// face is the pixels a little beyond the letters on the rows they span, read row
// by row as a face shades down itself. The letters' tone is judged against the
// face's lightest band for light letters, its darkest for dark ones: they must
// read there by their own colour, whatever rim they have.
struct PaintedCaption {
    int letterPixels = 0;
    uint32_t letterColour = 0;
    double ratio = 1.0;
};
PaintedCaption MeasurePaintedCaption(const ImageLib::Image& picture, int x, int y, int width, int height);

} // namespace TestSupport
