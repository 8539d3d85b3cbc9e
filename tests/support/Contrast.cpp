/*
 * Measures how readable pixels are against each other in a rendered picture. Linear turns each
 * 8-bit sRGB channel into linear light, which feeds both the luminance-based contrast ratio and,
 * through Lab, the CIEDE2000 colour difference. ContrastOnField and MeasurePaintedCaption clip a
 * rectangle to the picture and judge text inside it. MeasurePaintedCaption works on natural-log
 * tones of luminance plus 0.05, so a difference of two tones is the log of their contrast ratio.
 */
#include "tests/support/Contrast.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace TestSupport {

namespace {

// Converts a 0..255 channel to linear light, with a straight segment for very dark values. For
// example, 255 gives 1.0 and 128 gives about 0.216.
double Linear(uint32_t channel)
{
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double RelativeLuminance(uint32_t pixel)
{
    // The masks keep only the low 24 bits, so alpha never counts. The weights sum to 1, so white
    // gives 1 and black gives 0.
    return 0.2126 * Linear((pixel >> 16) & 255) + 0.7152 * Linear((pixel >> 8) & 255) + 0.0722 * Linear(pixel & 255);
}

double ContrastRatio(uint32_t a, uint32_t b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    // The argument order does not matter. White against black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

// Linear RGB goes to XYZ, scaled by the D65 white so that white lands at 1, 1, 1, then through the
// cube-root L*a*b* curve. White gives L 100 with a and b both 0.
std::array<double, 3> Lab(uint32_t pixel)
{
    const double r = Linear((pixel >> 16) & 255), g = Linear((pixel >> 8) & 255), b = Linear(pixel & 255);
    const double xyz[3] = {(0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, 0.2126 * r + 0.7152 * g + 0.0722 * b,
                           (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883};
    double f[3];
    for (int i = 0; i < 3; ++i)
        f[i] = xyz[i] > 0.008856 ? std::cbrt(xyz[i]) : 7.787 * xyz[i] + 16.0 / 116.0;
    return {116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])};
}

} // namespace

double ColourDifference(uint32_t a, uint32_t b)
{
    constexpr double PI = 3.14159265358979323846;
    const auto rad = [](double degrees) { return degrees * PI / 180; };
    const std::array<double, 3> c1 = Lab(a), c2 = Lab(b);
    const double cBar = (std::hypot(c1[1], c1[2]) + std::hypot(c2[1], c2[2])) / 2;
    // Low-chroma pairs get a* stretched by up to 1.5 times; the factor fades to 1 as the mean
    // chroma grows well past 25.
    const double g = 0.5 * (1 - std::sqrt(std::pow(cBar, 7) / (std::pow(cBar, 7) + std::pow(25.0, 7))));
    const double a1 = (1 + g) * c1[1], a2 = (1 + g) * c2[1];
    const double k1 = std::hypot(a1, c1[2]), k2 = std::hypot(a2, c2[2]);
    const auto hue = [&](double ap, double bp) {
        const double h = std::atan2(bp, ap) * 180 / PI;
        return h < 0 ? h + 360 : h;
    };
    // A colour with no chroma gets hue 0, and then the hue difference stays 0.
    const double h1 = k1 > 0 ? hue(a1, c1[2]) : 0, h2 = k2 > 0 ? hue(a2, c2[2]) : 0;
    double dh = 0;
    if (k1 * k2 > 0) {
        dh = h2 - h1;
        // Wraps the hue difference into -180..180. For example, h1 350 and h2 10 give -340, which
        // becomes 20.
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    const double dL = c2[0] - c1[0], dC = k2 - k1, dH = 2 * std::sqrt(k1 * k2) * std::sin(rad(dh / 2));
    const double lBar = (c1[0] + c2[0]) / 2, kBar = (k1 + k2) / 2;
    double hBar = h1 + h2;
    if (k1 * k2 > 0)
        hBar = std::abs(h1 - h2) <= 180 ? (h1 + h2) / 2 : (h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2);
    const double t = 1 - 0.17 * std::cos(rad(hBar - 30)) + 0.24 * std::cos(rad(2 * hBar)) +
                     0.32 * std::cos(rad(3 * hBar + 6)) - 0.20 * std::cos(rad(4 * hBar - 63));
    // Peaks at 30 degrees when hBar is 275, the blue hues. Through rt it couples the chroma and
    // hue differences there.
    const double turn = 30 * std::exp(-std::pow((hBar - 275) / 25, 2));
    const double rc = 2 * std::sqrt(std::pow(kBar, 7) / (std::pow(kBar, 7) + std::pow(25.0, 7)));
    const double sl = 1 + 0.015 * (lBar - 50) * (lBar - 50) / std::sqrt(20 + (lBar - 50) * (lBar - 50));
    const double sc = 1 + 0.045 * kBar, sh = 1 + 0.015 * kBar * t;
    const double rt = -std::sin(rad(2 * turn)) * rc;
    return std::sqrt((dL / sl) * (dL / sl) + (dC / sc) * (dC / sc) + (dH / sh) * (dH / sh) +
                     rt * (dC / sc) * (dH / sh));
}

// Alpha is masked off before counting, so pixels differing only in alpha count as one colour. A
// rectangle wholly outside the picture returns 1.0 and leaves fieldOut untouched. Among equally
// frequent colours, max_element keeps the first, which is the lowest key.
double ContrastOnField(const ImageLib::Image& picture, int x, int y, int width, int height, uint32_t* fieldOut)
{
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(picture.GetWidth(), x + width), y1 = std::min(picture.GetHeight(), y + height);
    std::map<uint32_t, int> counts;
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px)
            ++counts[picture.Pixel(px, py) & 0xFFFFFFu];
    if (counts.empty())
        return 1.0;
    const uint32_t field =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    if (fieldOut != nullptr)
        *fieldOut = field;
    double best = 1.0;
    for (const auto& [colour, count] : counts)
        best = std::max(best, ContrastRatio(colour, field));
    return best;
}

namespace {

// Works on a copy and returns the upper of the two middle values for an even count, without
// averaging. Every caller here passes a non-empty vector.
double MedianOf(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

} // namespace

PaintedCaption MeasurePaintedCaption(const ImageLib::Image& picture, int x, int y, int width, int height)
{
    // An ink's pixels lie this near its colour (its blended edges aside); it has
    // at least this many of them.
    constexpr int CLOSENESS = 48;
    constexpr int FEWEST = 12;
    // The rim reaches this far from the letters, the face a little further.
    constexpr int RIM_REACH = 3, FACE_REACH = 5;
    constexpr int BAND_PIXELS = 4;
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(picture.GetWidth(), x + width), y1 = std::min(picture.GetHeight(), y + height);
    const int w = x1 - x0, h = y1 - y0;
    PaintedCaption caption;
    if (w <= 0 || h <= 0)
        return caption;
    // Each tone is the log of luminance plus 0.05, so exp of the gap between two tones is their
    // contrast ratio.
    std::vector<uint32_t> colours(size_t(w) * h);
    std::vector<double> tones(colours.size());
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            const size_t i = size_t(py) * w + px;
            colours[i] = picture.Pixel(x0 + px, y0 + py) & 0xFFFFFFu;
            tones[i] = std::log(RelativeLuminance(colours[i]) + 0.05);
        }
    // The two inks a caption can be painted in: the box's darkest colour and its
    // lightest, each with the pixels near it.
    struct Ink {
        uint32_t colour = 0;
        double tone = 0;
        std::vector<int> pixels;
        // Sentinel bounds, so the first pixel found sets the box.
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
        bool Inside(const Ink& other) const
        {
            return left >= other.left && top >= other.top && right <= other.right && bottom <= other.bottom;
        }
    };
    // The first pixel with the extreme tone is the ink's colour. A pixel joins the ink when none
    // of its channels is more than CLOSENESS away: 0x505050 joins 0x202020 at a gap of 48, while
    // 0x515151 does not.
    const auto extreme = [&](bool darkest) {
        size_t at = 0;
        for (size_t i = 1; i < tones.size(); ++i)
            if (darkest ? tones[i] < tones[at] : tones[i] > tones[at])
                at = i;
        Ink ink;
        ink.colour = colours[at];
        for (size_t i = 0; i < colours.size(); ++i) {
            int far = 0;
            for (int shift : {0, 8, 16})
                far = std::max(far, std::abs(int((colours[i] >> shift) & 255) - int((ink.colour >> shift) & 255)));
            if (far > CLOSENESS)
                continue;
            const int px = int(i % size_t(w)), py = int(i / size_t(w));
            ink.pixels.push_back(int(i));
            ink.left = std::min(ink.left, px), ink.top = std::min(ink.top, py);
            ink.right = std::max(ink.right, px), ink.bottom = std::max(ink.bottom, py);
        }
        std::vector<double> own;
        for (int i : ink.pixels)
            own.push_back(tones[size_t(i)]);
        // The ink's own pixel always qualifies, so the median input is never empty.
        ink.tone = MedianOf(own);
        return ink;
    };
    const Ink dark = extreme(true), light = extreme(false);
    // The letters: the ink lying inside the other (its rim, or a face's light
    // band or glow round it), or else the one standing further out of the box's
    // middle tone.
    const double middle = MedianOf(tones);
    const Ink* letters = std::abs(dark.tone - middle) >= std::abs(light.tone - middle) ? &dark : &light;
    // Containment decides only when exactly one ink's box lies inside the other's. Equal boxes, or
    // neither inside the other, keep the tone-based choice.
    if (dark.Inside(light) != light.Inside(dark))
        letters = dark.Inside(light) ? &dark : &light;
    // Too few letter pixels returns the default caption: zero pixels and ratio 1.
    if (int(letters->pixels.size()) < FEWEST)
        return caption;
    caption.letterPixels = int(letters->pixels.size());
    caption.letterColour = letters->colour;
    const double letterTone = letters->tone;
    // Holds the chessboard distance to the nearest letter pixel, capped at FACE_REACH + 1; letter
    // pixels themselves get 0.
    std::vector<int> distance(tones.size(), FACE_REACH + 1);
    int top = h, bottom = -1;
    for (int i : letters->pixels) {
        const int px = i % w, py = i / w;
        top = std::min(top, py), bottom = std::max(bottom, py);
        for (int dy = -FACE_REACH; dy <= FACE_REACH; ++dy)
            for (int dx = -FACE_REACH; dx <= FACE_REACH; ++dx) {
                const int nx = px + dx, ny = py + dy;
                if (nx >= 0 && ny >= 0 && nx < w && ny < h) {
                    int& d = distance[size_t(ny) * w + nx];
                    d = std::min(d, std::max(std::abs(dx), std::abs(dy)));
                }
            }
    }
    // The face's bands beside the letters: the median tone of each row of it
    // that the letters span.
    std::vector<double> bands, face;
    for (int py = top; py <= bottom; ++py) {
        std::vector<double> row;
        for (int px = 0; px < w; ++px) {
            const size_t i = size_t(py) * w + px;
            // Takes the ring 4 to 5 pixels out, past the rim's reach but still within the face.
            if (distance[i] > RIM_REACH && distance[i] <= FACE_REACH)
                row.push_back(tones[i]);
        }
        if (int(row.size()) < BAND_PIXELS)
            continue;
        bands.push_back(MedianOf(row));
        face.insert(face.end(), row.begin(), row.end());
    }
    if (bands.empty())
        return caption;
    // The worst case: light letters meet the lightest band and dark letters the darkest.
    const double band = letterTone > MedianOf(face) ? *std::max_element(bands.begin(), bands.end())
                                                    : *std::min_element(bands.begin(), bands.end());
    // White letters, tone ln 1.05, on a band of luminance 0.2, tone ln 0.25, give exp(ln 4.2) =
    // 4.2.
    caption.ratio = std::exp(std::abs(letterTone - band));
    return caption;
}

} // namespace TestSupport
