// The play field: sea, surface scenes, sea bed layers and the heads-up pieces.
#include <cmath>
#include <tuple>

#include "tools/art/Painters.h"

namespace Zant::Art {

namespace {

// Light rays from the surface: soft additive wedges.
void LightRays(cairo_t* cr, double w, double h, int seed, double strength, cairo_operator_t op = CAIRO_OPERATOR_ADD)
{
    // Seeded with the caller's number, so each seed gives its own fixed set of seven rays. The
    // operator is put back to OVER at the end so later drawing composites normally.
    Rand r(seed);
    cairo_set_operator(cr, op);
    for (int i = 0; i < 7; ++i) {
        // x may start up to 60 px left of the tile, so rays that lean right still cover its left
        // edge.
        double x = r.Range(-60, w), spread = r.Range(20, 60), slant = r.Range(40, 120);
        // The gradient runs from y 0 to h, so each ray is brightest at the top and fades to
        // nothing at the bottom.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
        double a = strength * r.Range(0.5, 1);
        cairo_pattern_add_color_stop_rgba(p, 0, 0.7, 0.95, 1, a);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.7, 0.95, 1, 0);
        cairo_set_source(cr, p);
        // A quadrilateral spread × 0.4 wide at the top and spread wide at the bottom, shifted
        // right by slant so it leans.
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + spread * 0.4, 0);
        cairo_line_to(cr, x + slant + spread, h);
        cairo_line_to(cr, x + slant, h);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void Particles(cairo_t* cr, double w, double h, int seed, int count, bool wrapY)
{
    // Each mote takes a position, a radius of 0.6 to 1.8 and an opacity of 0.15 to 0.5 from the
    // seeded stream.
    Rand r(seed);
    for (int i = 0; i < count; ++i) {
        double x = r.Range(0, w), y = r.Range(0, h), rad = r.Range(0.6, 1.8), a = r.Range(0.15, 0.5);
        // With wrapY each mote is also drawn one tile height above and below. A mote cut by one
        // edge then shows its other part at the opposite edge, and the tile repeats vertically.
        for (int k = wrapY ? -1 : 0; k <= (wrapY ? 1 : 0); ++k) {
            Ellipse(cr, x, y + k * h, rad, rad);
            SetColor(cr, Hex(0xCFF4FF, a));
            cairo_fill(cr);
        }
    }
}

// The sea tile: mid-water with slanted rays and motes that wrap top to bottom.
void PaintWater(Canvas& c)
{
    cairo_t* cr = c.Cr();
    double w = c.Width(), h = c.Height();
    // Colour changes only with x and with a period of h in y, so the tile repeats.
    cairo_surface_flush(c.Surface());
    Rgb a = Hex(0x1A5F82), b = Hex(0x123E66);
    uint8_t* data = cairo_image_surface_get_data(c.Surface());
    int stride = cairo_image_surface_get_stride(c.Surface());
    for (int y = 0; y < int(h); ++y)
        for (int x = 0; x < int(w); ++x) {
            // n samples noise at y 0 on row 0, and n2 samples noise at y 0 on row h (6 − 6).
            // Blending from n to n2 down the tile makes the last row match the first.
            double n = ValueNoise(x / 90.0, (y / h) * 6.0, 3);
            double n2 = ValueNoise(x / 90.0, (y / h) * 6.0 - 6.0, 3);
            double wy = y / h;
            double v = n * (1 - wy) + n2 * wy; // blend so row 0 meets row h
            // Two full periods of the sine per tile height, so the band also meets itself at the
            // seam.
            double band = 0.5 + 0.5 * std::sin(2 * Pi * (y / h) * 2 + x * 0.01);
            Rgb col = Mix(a, b, 0.35 + 0.4 * v + 0.1 * band);
            // Channels in 0..1 are scaled to bytes and packed as one opaque 32-bit word, alpha in
            // the top byte, the way cairo's 32-bit image formats hold a pixel in native byte
            // order.
            uint32_t px = 0xFF000000u | (uint32_t(col.r * 255) << 16) | (uint32_t(col.g * 255) << 8) | uint32_t(col.b * 255);
            *reinterpret_cast<uint32_t*>(data + y * stride + x * 4) = px;
        }
    cairo_surface_mark_dirty(c.Surface());
    // Caustic streaks that bow sideways but leave the bottom edge where they entered
    // the top, so a streak runs on into the tile below without a step at the seam.
    Rand r(12);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    const int steps = 24;
    for (int i = 0; i < 9; ++i) {
        double x = r.Range(0, w), width = r.Range(18, 50), alpha = r.Range(0.03, 0.07);
        // sin(Pi × step / steps) is 0 at step 0 and at step 24, so a streak bows up to 40 px right
        // at mid-height but leaves the bottom at the x where it entered the top.
        auto edge = [&](int step) { return x + 40 * std::sin(Pi * step / steps); };
        cairo_move_to(cr, edge(0), 0);
        for (int k = 1; k <= steps; ++k)
            cairo_line_to(cr, edge(k), h * k / steps);
        // Back up the right side, width further right, closing the streak into a band.
        for (int k = steps; k >= 0; --k)
            cairo_line_to(cr, edge(k) + width, h * k / steps);
        cairo_close_path(cr);
        SetColor(cr, Hex(0x8FE0F0, alpha));
        cairo_fill(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // The motes wrap top to bottom like the rest of the tile.
    Particles(cr, w, h, 7, 120, true);
    // The abyss's depth marks run down the left edge: the water deepens there, so
    // that their white reads also under the dimming of a paused board.
    cairo_pattern_t* edge = cairo_pattern_create_linear(0, 0, 90, 0);
    // Full 0.6 darkness from x 0 to 40.5 (45% of 90 px), then a fade to clear at x 90.
    cairo_pattern_add_color_stop_rgba(edge, 0, 0.01, 0.04, 0.08, 0.6);
    cairo_pattern_add_color_stop_rgba(edge, 0.45, 0.01, 0.04, 0.08, 0.6);
    cairo_pattern_add_color_stop_rgba(edge, 1, 0.01, 0.04, 0.08, 0);
    cairo_set_source(cr, edge);
    cairo_rectangle(cr, 0, 0, 90, h);
    cairo_fill(cr);
    cairo_pattern_destroy(edge);
}

// ----------------------------------------------------------- surface scenes --

const double kWaterline = 118;
// Rows of surface water under the waterline, above the first row of the field's texts.
const double kWashDepth = 10;

void Sky(cairo_t* cr, double w, Rgb top, Rgb bottom)
{
    // The sky reaches 2 px under the waterline, as far as the surface line's 2 px waves dip.
    cairo_rectangle(cr, 0, 0, w, kWaterline + 2);
    VerticalGradient(cr, 0, top, kWaterline, bottom);
    cairo_fill(cr);
}

void Cloud(cairo_t* cr, double x, double y, double s, Rgb c)
{
    // Five puffs spaced 12 × s apart around x; the odd ones are raised 6 × s for a lumpy top.
    for (int i = 0; i < 5; ++i) {
        Ellipse(cr, x + (i - 2) * 12 * s, y - (i % 2) * 6 * s, 14 * s, 10 * s);
        SetColor(cr, c);
        cairo_fill(cr);
    }
}

// Under the waterline: lit water fading to nothing, so the sea tile shows.
void SurfaceWater(cairo_t* cr, double w, double h, Rgb tint)
{
    // The scene is drawn over the field, where the opening hint and the creatures'
    // words stand as the level begins and its first wave swims in: the water fades
    // out just under the surface band, leaving the sea below to the sea picture.
    cairo_rectangle(cr, 0, kWaterline, w, kWashDepth);
    // The wash covers only kWashDepth rows under the waterline. It fades from 0.95 to clear and
    // darkens the tint as it goes.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, kWaterline, 0, kWaterline + kWashDepth);
    cairo_pattern_add_color_stop_rgba(p, 0, tint.r, tint.g, tint.b, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 0.5, tint.r * 0.8, tint.g * 0.9, tint.b * 0.95, 0.5);
    cairo_pattern_add_color_stop_rgba(p, 1, tint.r * 0.6, tint.g * 0.75, tint.b * 0.85, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Wavy surface line with foam.
    cairo_move_to(cr, 0, kWaterline);
    // The upper edge waves 2 px about the waterline; the lower edge waves about 6 px below it,
    // phase-shifted by 1, so the foam band's thickness varies along it.
    for (int x = 0; x <= int(w); x += 4)
        cairo_line_to(cr, x, kWaterline + 2 * std::sin(x * 0.06));
    cairo_line_to(cr, w, kWaterline + 8);
    for (int x = int(w); x >= 0; x -= 4)
        cairo_line_to(cr, x, kWaterline + 6 + 2 * std::sin(x * 0.06 + 1));
    cairo_close_path(cr);
    SetColor(cr, Hex(0xE8FBFF, 0.55));
    cairo_fill(cr);
    // The clip stops the rays at the waterline so none reach the sky. ATOP draws them only over
    // pixels already painted there.
    cairo_save(cr);
    cairo_rectangle(cr, 0, kWaterline, w, h - kWaterline);
    cairo_clip(cr);
    LightRays(cr, w, h, 5, 0.16, CAIRO_OPERATOR_ATOP); // only where there is water
    cairo_restore(cr);
}

// The dive boat the diver went down from, at the left.
void DiveBoat(cairo_t* cr)
{
    // The hull spans x 0 to 120, from 14 px above to 10 px below the waterline, so the boat sits
    // in the water.
    cairo_move_to(cr, 0, kWaterline - 14);
    cairo_line_to(cr, 120, kWaterline - 14);
    cairo_curve_to(cr, 112, kWaterline + 4, 96, kWaterline + 10, 70, kWaterline + 10);
    cairo_line_to(cr, 0, kWaterline + 10);
    cairo_close_path(cr);
    VerticalGradient(cr, kWaterline - 14, Hex(0xF4F0E6), kWaterline + 10, Hex(0xC0B8A8));
    cairo_fill_preserve(cr);
    StrokeOutline(cr, 2);
    cairo_new_path(cr);
    // A red stripe along the hull, 6 px under its deck line.
    cairo_rectangle(cr, 0, kWaterline - 8, 118, 4);
    SetColor(cr, Hex(0xD64545));
    cairo_fill(cr);
    cairo_rectangle(cr, 16, kWaterline - 36, 44, 22);
    FillOutlined(cr, Hex(0xE6E0D2), 2);
    cairo_new_path(cr);
    cairo_rectangle(cr, 22, kWaterline - 31, 12, 9);
    cairo_rectangle(cr, 40, kWaterline - 31, 12, 9);
    SetColor(cr, Hex(0x5AA8C8));
    cairo_fill(cr);
    // Davit the hose hangs from.
    cairo_move_to(cr, 70, kWaterline - 14);
    cairo_line_to(cr, 70, kWaterline - 44);
    cairo_line_to(cr, 44, kWaterline - 44);
    SetColor(cr, Hex(0x5A5F6B));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

enum class Scene { Plain, Iceberg, Lighthouse, Shipwreck, Storm, Volcano };

void PaintSurface(Canvas& c, Scene scene)
{
    cairo_t* cr = c.Cr();
    double w = c.Width(), h = c.Height();
    bool storm = scene == Scene::Storm;
    // Storm takes a dark grey sky, Volcano an orange-to-yellow one, and every other scene a blue
    // one.
    Sky(cr, w, storm ? Hex(0x2A3040) : scene == Scene::Volcano ? Hex(0xE07A4A) : Hex(0x4599D4),
        storm ? Hex(0x6A7484) : scene == Scene::Volcano ? Hex(0xFFD08A) : Hex(0xBFE8F8));
    // Fair skies get clouds and a sun glow. Volcano leaves out the second cloud, which sits near
    // where its smoke plume is drawn.
    if (!storm) {
        Cloud(cr, 200, 34, 1.2, Hex(0xFFFFFF, 0.85));
        if (scene != Scene::Volcano)
            Cloud(cr, 470, 22, 0.9, Hex(0xFFFFFF, 0.75));
        SoftSpot(cr, 580, 30, 40, Hex(0xFFF6C0, 0.8));
    } else {
        for (int i = 0; i < 5; ++i)
            Cloud(cr, 60 + i * 140, 20 + (i % 2) * 12, 1.8, Hex(0x1E2430, 0.85));
    }
    // Distant horizon land.
    cairo_move_to(cr, 140, kWaterline);
    cairo_curve_to(cr, 220, kWaterline - 18, 300, kWaterline - 10, 360, kWaterline);
    cairo_close_path(cr);
    SetColor(cr, storm ? Hex(0x3A4250) : Hex(0x6A9AA8));
    cairo_fill(cr);
    // The water tint SurfaceWater takes, darker under a storm; Volcano passes its own instead.
    Rgb sea = storm ? Hex(0x2E5A70) : Hex(0x3FA0C0);
    switch (scene) {
    // Order matters here: the berg above the water, then the wash over its foot, then the
    // translucent mass below, which fades to clear at y 236.
    case Scene::Iceberg: {
        // Above the water a bright berg, below a bigger blue mass.
        cairo_move_to(cr, 380, kWaterline);
        cairo_line_to(cr, 410, 60);
        cairo_line_to(cr, 440, 72);
        cairo_line_to(cr, 470, 30);
        cairo_line_to(cr, 505, 66);
        cairo_line_to(cr, 540, 52);
        cairo_line_to(cr, 590, kWaterline);
        cairo_close_path(cr);
        VerticalGradient(cr, 30, Hex(0xFFFFFF), kWaterline, Hex(0xBFE6F5));
        cairo_fill_preserve(cr);
        StrokeOutline(cr, 2);
        cairo_new_path(cr);
        cairo_move_to(cr, 470, 30);
        cairo_line_to(cr, 480, 80);
        cairo_line_to(cr, 505, 66);
        cairo_close_path(cr);
        SetColor(cr, Hex(0x9FD3EA, 0.8));
        cairo_fill(cr);
        SurfaceWater(cr, w, h, sea);
        cairo_move_to(cr, 360, kWaterline + 4);
        cairo_curve_to(cr, 350, 170, 400, 230, 480, 236);
        cairo_curve_to(cr, 560, 230, 620, 180, 610, kWaterline + 4);
        cairo_close_path(cr);
        // The underwater mass goes from 0.8 opacity at the waterline to none at its lowest point,
        // so it melts into the sea tile.
        VerticalGradient(cr, kWaterline, Hex(0xA8E0F2, 0.8), 236, Hex(0x5FB0D0, 0.0));
        cairo_fill(cr);
        break;
    }
    // The island rock, then the tower with its bands clipped to it, the lamp room with its glow
    // and roof, and last the water and a dark shape under the rock.
    case Scene::Lighthouse: {
        cairo_move_to(cr, 400, kWaterline + 2);
        cairo_curve_to(cr, 420, 86, 520, 80, 600, kWaterline + 2);
        cairo_close_path(cr);
        VerticalGradient(cr, 80, Hex(0x7A7468), kWaterline, Hex(0x4A463E));
        cairo_fill_preserve(cr);
        StrokeOutline(cr, 2);
        cairo_new_path(cr);
        cairo_move_to(cr, 482, 90);
        cairo_line_to(cr, 490, 24);
        cairo_line_to(cr, 514, 24);
        cairo_line_to(cr, 522, 90);
        cairo_close_path(cr);
        SetColor(cr, Hex(0xF4F0E6));
        cairo_fill_preserve(cr);
        // fill_preserve left the tower's outline as the path; clipping to it cuts the three 60 px
        // bands to the tower's tapering sides.
        cairo_save(cr);
        cairo_clip(cr);
        for (int i = 0; i < 3; ++i) {
            cairo_rectangle(cr, 470, 34 + i * 20, 60, 9);
            SetColor(cr, Hex(0xD64545));
            cairo_fill(cr);
        }
        cairo_restore(cr);
        StrokeOutline(cr, 2);
        cairo_new_path(cr);
        cairo_rectangle(cr, 488, 10, 28, 14);
        FillOutlined(cr, Hex(0xFFE27A), 2);
        cairo_new_path(cr);
        // The lamp's glow is centred on the 28 × 14 lamp room at x 488, y 10.
        SoftSpot(cr, 502, 17, 36, Hex(0xFFF2B0, 0.6));
        cairo_move_to(cr, 484, 8);
        cairo_line_to(cr, 502, -2);
        cairo_line_to(cr, 520, 8);
        cairo_close_path(cr);
        FillOutlined(cr, Hex(0x2F3640), 1.6);
        cairo_new_path(cr);
        SurfaceWater(cr, w, h, sea);
        // The rock's bulk under the surface, fading from 0.7 at the waterline to clear at y 200.
        cairo_move_to(cr, 400, kWaterline + 2);
        cairo_curve_to(cr, 400, 180, 600, 190, 600, kWaterline + 2);
        VerticalGradient(cr, kWaterline, Hex(0x3A3A34, 0.7), 200, Hex(0x3A3A34, 0));
        cairo_fill(cr);
        break;
    }
    // Here the water goes down first, so the translucent hull drawn over it reads as lying beneath
    // the surface.
    case Scene::Shipwreck: {
        SurfaceWater(cr, w, h, sea);
        // A tilted wreck, mostly under water, one mast breaking the surface.
        cairo_save(cr);
        // The hull is built around (470, 170) and turned 0.25 rad anticlockwise, so its planks,
        // portholes and hole tilt with it.
        cairo_translate(cr, 470, 170);
        cairo_rotate(cr, -0.25);
        cairo_move_to(cr, -120, -20);
        cairo_line_to(cr, 110, -30);
        cairo_curve_to(cr, 100, 20, 60, 40, -60, 40);
        cairo_curve_to(cr, -100, 30, -115, 0, -120, -20);
        cairo_close_path(cr);
        // Opacity falls from 0.9 at the deck to 0.35 at the keel, so the deeper part fades into
        // the water.
        VerticalGradient(cr, -30, Hex(0x7A6048, 0.9), 40, Hex(0x3A2A20, 0.35));
        cairo_fill_preserve(cr);
        // The inner save holds the clip to the hull and the outer one the rotation; each restore
        // undoes one of them.
        cairo_save(cr);
        cairo_clip(cr);
        // Planks, a row of dark portholes and a broken hole in the side.
        SetColor(cr, Hex(0x2A1E16, 0.45));
        cairo_set_line_width(cr, 1.2);
        for (int i = 0; i < 6; ++i) {
            cairo_move_to(cr, -130, -16 + i * 9);
            cairo_line_to(cr, 120, -26 + i * 9);
            cairo_stroke(cr);
        }
        for (int i = 0; i < 5; ++i) {
            Ellipse(cr, -70 + i * 34, -6 - i * 1.3, 4.5, 4.5);
            SetColor(cr, Hex(0x1A120C, 0.8));
            cairo_fill(cr);
        }
        cairo_move_to(cr, 20, 4);
        cairo_line_to(cr, 36, -4);
        cairo_line_to(cr, 44, 10);
        cairo_line_to(cr, 32, 22);
        cairo_line_to(cr, 18, 16);
        cairo_close_path(cr);
        SetColor(cr, Hex(0x140E0A, 0.85));
        cairo_fill(cr);
        cairo_move_to(cr, -120, -18);
        cairo_line_to(cr, 110, -28);
        SetColor(cr, Hex(0xC8A878, 0.6));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_restore(cr);
        StrokeOutline(cr, 2, 0.6);
        // The second restore drops the rotation, so the mast and sail are placed in plain tile
        // coordinates.
        cairo_restore(cr);
        cairo_new_path(cr);
        // The mast climbs from the sunken hull to y 30, well above the waterline at 118, breaking
        // the surface.
        cairo_move_to(cr, 452, 140);
        cairo_line_to(cr, 430, 30);
        SetColor(cr, Hex(0x4A3A2A));
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        // A yard across the mast near its top.
        cairo_move_to(cr, 420, 50);
        cairo_line_to(cr, 470, 40);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        // A torn sail hanging from the yard.
        cairo_move_to(cr, 436, 52);
        cairo_line_to(cr, 462, 46);
        cairo_line_to(cr, 458, 80);
        cairo_line_to(cr, 440, 86);
        cairo_close_path(cr);
        SetColor(cr, Hex(0xE8DCC0, 0.85));
        cairo_fill(cr);
        break;
    }
    case Scene::Storm: {
        // The lightning bolt is drawn before the water so it ends at the surface.
        SetColor(cr, Hex(0xFFFFFF, 0.9));
        cairo_set_line_width(cr, 2.5);
        cairo_move_to(cr, 470, 20);
        cairo_line_to(cr, 450, 60);
        cairo_line_to(cr, 466, 62);
        cairo_line_to(cr, 440, kWaterline - 2);
        cairo_stroke(cr);
        SetColor(cr, Hex(0xA8B8D0, 0.5));
        cairo_set_line_width(cr, 1);
        // A fixed seed puts the 90 rain streaks in the same place each time. Each streak slants 4
        // px left over 12 px down.
        Rand r(4);
        for (int i = 0; i < 90; ++i) {
            double x = r.Range(0, w), y = r.Range(0, kWaterline);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x - 4, y + 12);
            cairo_stroke(cr);
        }
        SurfaceWater(cr, w, h, sea);
        // Six crests 100 px apart from x 120. Each is a curled hump up to 26 px above the
        // waterline, drawn over the water, whose gradient darkens to the sea's tint at its foot.
        for (int i = 0; i < 6; ++i) {
            double x = 120 + i * 100;
            cairo_move_to(cr, x - 50, kWaterline + 6);
            cairo_curve_to(cr, x - 20, kWaterline - 22, x + 20, kWaterline - 26, x + 30, kWaterline - 12);
            cairo_curve_to(cr, x + 10, kWaterline - 14, x + 6, kWaterline - 4, x + 40, kWaterline + 6);
            cairo_close_path(cr);
            VerticalGradient(cr, kWaterline - 26, Hex(0xE0F0F4), kWaterline + 6, Hex(0x2E5A70));
            cairo_fill(cr);
        }
        break;
    }
    case Scene::Volcano: {
        // Smoke plume drifting right.
        for (int i = 0; i < 7; ++i) {
            // Each puff steps 14 right and 5 up, grows 3 and fades 0.06: the seventh sits at x
            // 576, y 4, with radius 30 and opacity 0.39.
            double x = 492 + i * 14, y = 34 - i * 5, r = 12 + i * 3;
            Ellipse(cr, x, y, r, r * 0.8);
            SetColor(cr, WithAlpha(Mix(Hex(0x5A4A4A), Hex(0x8A7A78), i / 7.0), 0.75 - i * 0.06));
            cairo_fill(cr);
        }
        // The outline is built twice: once to fill and clip to, and again after the restore to
        // stroke, because clipping uses up the path.
        auto cone = [&] {
            cairo_move_to(cr, 370, kWaterline + 2);
            cairo_curve_to(cr, 420, 90, 450, 60, 472, 42);
            cairo_line_to(cr, 518, 42);
            cairo_curve_to(cr, 540, 60, 570, 90, 620, kWaterline + 2);
            cairo_close_path(cr);
        };
        cone();
        VerticalGradient(cr, 40, Hex(0x5A4A44), kWaterline, Hex(0x2E2622));
        cairo_fill_preserve(cr);
        cairo_save(cr);
        cairo_clip(cr);
        // Lit left flank, shadowed right flank, rock ribs.
        cairo_move_to(cr, 370, kWaterline + 2);
        cairo_curve_to(cr, 420, 90, 450, 60, 472, 42);
        cairo_line_to(cr, 488, 42);
        cairo_curve_to(cr, 470, 70, 452, 100, 440, kWaterline + 2);
        cairo_close_path(cr);
        SetColor(cr, Hex(0xB08A70, 0.35));
        cairo_fill(cr);
        // A dark veil over the right flank. The clip keeps this 100 px square inside the cone.
        cairo_rectangle(cr, 530, 30, 100, 100);
        SetColor(cr, Hex(0x000000, 0.18));
        cairo_fill(cr);
        SetColor(cr, Hex(0x1E1814, 0.5));
        cairo_set_line_width(cr, 1.2);
        for (int i = 0; i < 6; ++i) {
            double x = 480 + i * 8;
            cairo_move_to(cr, x, 46);
            cairo_curve_to(cr, x - 10 + i * 4, 70, x - 30 + i * 12, 100, x - 50 + i * 20, kWaterline);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
        // The cone is stroked after the restore so its outline is not cut in half by the clip.
        cone();
        StrokeOutline(cr, 2);
        cairo_new_path(cr);
        // Lava running down, glowing.
        for (auto [x0, x1, x2] : {std::tuple{480.0, 470.0, 466.0}, std::tuple{508.0, 522.0, 534.0}}) {
            // Each tuple shapes one flow from the crater down to the waterline. A wide translucent
            // orange glow is stroked first, then a narrow bright core over the same path.
            cairo_move_to(cr, x0, 44);
            cairo_curve_to(cr, x0 + 4, 70, x1, 90, x2, kWaterline);
            SetColor(cr, Hex(0xFF7A2A, 0.45));
            cairo_set_line_width(cr, 9);
            cairo_stroke_preserve(cr);
            SetColor(cr, Hex(0xFFB347));
            cairo_set_line_width(cr, 3.5);
            cairo_stroke(cr);
        }
        // The crater's glow sits between the two flows' heads.
        SoftSpot(cr, 495, 40, 26, Hex(0xFFB347, 0.9));
        // Steam where the lava meets the sea.
        for (double x : {466.0, 534.0})
            SoftSpot(cr, x, kWaterline - 6, 16, Hex(0xFFFFFF, 0.55));
        // Volcano's own water tint, different from the shared sea colour.
        SurfaceWater(cr, w, h, Hex(0x3A90A8));
        break;
    }
    case Scene::Plain:
        SurfaceWater(cr, w, h, sea);
        break;
    }
    // The boat comes last so it stands over every scene's water.
    DiveBoat(cr);
}

// ------------------------------------------------------------ sea bed layers --

// A rock layer behind the sea bed. At the end of a dive the layers rest with
// their tops at about y 143 (far), 259 (middle) and 375 (near), the sea bed at
// 275, so each ridge sits near the top of its image and the rock below it
// reaches down behind the next layer.
struct RockStyle {
    // Feeds the ridge noise and every Rand stream of the layer, so each layer keeps its own shape.
    int seed;
    Rgb top, bottom, rim;  // lit ridge, hazy foot, rim light on the edge
    double ridge, depth;   // highest and lowest line of the ridge
    int spires;            // tall pinnacles standing out of the ridge
    double outline;        // opacity of the dark edge: far layers fade into the water
    bool fans;             // sea fans on the ridge
};

double RidgeAt(const RockStyle& st, double x, double w)
{
    // Three octaves weighted 0.55, 0.3 and 0.15 (summing to 1), from broad swells to fine jags.
    double n = 0.55 * ValueNoise(x / 95.0, 0.5, st.seed) + 0.3 * ValueNoise(x / 31.0, 3.5, st.seed) +
               0.15 * ValueNoise(x / 11.0, 7.5, st.seed);
    // High noise lifts the line: n = 1 puts it at ridge and n = 0 at ridge + depth. Far layer: 40
    // to 100.
    double y = st.ridge + st.depth * (1 - n);
    // A fresh Rand from the same seed on every call, so each x tests the same spires.
    Rand r(st.seed * 7 + 1);
    for (int i = 0; i < st.spires; ++i) {
        // A spire stands 16 to 34 px either side of its centre; its top is above ridge by up to
        // 60% of ridge. For ridge 40, the top is between y 16 and 40.
        double sx = r.Range(30, w - 30), hw = r.Range(16, 34), top = st.ridge - r.Range(0, st.ridge * 0.6);
        // d is the distance from the spire's centre in half-widths; outside one half-width the
        // spire has no effect.
        double d = std::abs(x - sx) / hw;
        if (d < 1)
            y = std::min(y, top + std::pow(d, 1.6) * (st.ridge + st.depth * 0.7 - top));
    }
    return y;
}

void RockLayer(Canvas& c, const RockStyle& st)
{
    cairo_t* cr = c.Cr();
    const double w = c.Width(), h = c.Height();
    // The ridge runs from x −2 to w + 2 in 2 px steps, past both edges, so no gap shows at the
    // image's sides. dy shifts the whole line down.
    auto ridge = [&](double dy) {
        cairo_move_to(cr, -2, RidgeAt(st, 0, w) + dy);
        for (int x = 2; x <= int(w) + 2; x += 2)
            cairo_line_to(cr, x, RidgeAt(st, x, w) + dy);
    };
    ridge(0);
    cairo_line_to(cr, w + 2, h);
    cairo_line_to(cr, -2, h);
    cairo_close_path(cr);
    // Three stops: lit top at the ridge, a 60% blend 40 px below the deepest ridge point, and the
    // hazy foot at the bottom.
    VerticalGradient3(cr, st.ridge, st.top, st.ridge + st.depth + 40, Mix(st.top, st.bottom, 0.6), h, st.bottom);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // Strata and boulders: darker bands and lighter lumps lit from the upper left.
    Rand r(st.seed);
    for (int i = 0; i < 26; ++i) {
        double x = r.Range(0, w), y = r.Range(st.ridge + 10, h);
        SoftSpot(cr, x, y, r.Range(14, 40), WithAlpha(Lighter(st.top, 0.25), 0.16));
        SoftSpot(cr, x + 10, y + 12, r.Range(14, 36), WithAlpha(Darker(st.bottom, 0.4), 0.22));
    }
    // Strata darken with the layer's outline strength: 0.35 × 0.18 + 0.15 ≈ 0.21 for the far
    // layer, and 0.5 for the near one.
    SetColor(cr, WithAlpha(Darker(st.bottom, 0.35), 0.35 * st.outline + 0.15));
    cairo_set_line_width(cr, 1.3);
    for (int i = 0; i < 16; ++i) {
        // Each stratum starts 12 to 80 px below the ridge at its own x, so it follows the ridge's
        // shape.
        double x = r.Range(0, w), y = RidgeAt(st, x, w) + r.Range(12, 80);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + 8, y + r.Range(-4, 4), x + 16, y + r.Range(4, 12), x + r.Range(20, 40), y + r.Range(6, 20));
        cairo_stroke(cr);
    }
    // Rim light along the ridge.
    ridge(2);
    // The ridge is shifted 2 px down while the clip to the rock still holds, so only the part of
    // the 3 px line inside the rock shows, as light on its edge.
    SetColor(cr, WithAlpha(st.rim, 0.55));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_restore(cr);
    // Traced again after the restore, because the clip used up the path; the outline's opacity is
    // the layer's outline value.
    ridge(0);
    StrokeOutline(cr, 2, st.outline);
    cairo_new_path(cr);
    // Fans root 3 px into the rock. Seven branches fan out from each root, the middle tallest:
    // 0.93 × size against 0.75 × size for the outer ones.
    if (st.fans) {
        // Sea fans and sponges standing on the ridge, in the layer's dark tone.
        Rand f(st.seed + 5);
        for (int i = 0; i < 6; ++i) {
            double x = f.Range(20, w - 20), base = RidgeAt(st, x, w) + 3, size = f.Range(12, 22);
            // The branches share one path and are stroked together once all seven are laid down.
            for (int b = -3; b <= 3; ++b) {
                cairo_move_to(cr, x, base);
                cairo_curve_to(cr, x + b * 1.5, base - size * 0.5, x + b * size * 0.22, base - size * 0.8,
                               x + b * size * 0.28, base - size * (0.75 + 0.06 * (3 - std::abs(b))));
            }
            SetColor(cr, WithAlpha(Darker(st.bottom, 0.15), 0.9));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
    }
}

void Kelp(cairo_t* cr, double x, double bottom, double height, int seed)
{
    // The stem sways 5 px with height, its phase offset by seed, so neighbouring stems do not sway
    // in step.
    cairo_move_to(cr, x, bottom);
    for (double y = bottom; y > bottom - height; y -= 5)
        cairo_line_to(cr, x + 5 * std::sin(y * 0.07 + seed), y);
    SetColor(cr, Hex(Pal::Outline, 0.7));
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    SetColor(cr, Hex(Pal::Kelp));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Leaves every 16 px, from 14 px above the foot to 6 px short of the tip, set on the stem's
    // sway.
    for (double y = bottom - 14; y > bottom - height + 6; y -= 16) {
        double xx = x + 5 * std::sin(y * 0.07 + seed);
        Ellipse(cr, xx + 6, y, 6, 2.5);
        SetColor(cr, Hex(0x4FA852));
        cairo_fill(cr);
    }
}

void Coral(cairo_t* cr, double x, double bottom, double size, Rgb colour)
{
    // Five branches; the middle one reaches size × 1.0 and the outer ones size × 0.8. Each is
    // stroked dark 7 px wide, then 5 px in colour, for an outline.
    for (int b = -2; b <= 2; ++b) {
        cairo_move_to(cr, x, bottom);
        cairo_curve_to(cr, x + b * size * 0.1, bottom - size * 0.4, x + b * size * 0.3, bottom - size * 0.6,
                       x + b * size * 0.35, bottom - size * (0.8 + 0.1 * (2 - std::abs(b))));
        SetColor(cr, Hex(Pal::Outline, 0.7));
        cairo_set_line_width(cr, 7);
        cairo_stroke_preserve(cr);
        SetColor(cr, colour);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
    }
}

void SeaBed(Canvas& c, double top, int seed, bool decorate)
{
    cairo_t* cr = c.Cr();
    double w = c.Width(), h = c.Height();
    Rgb sand = Mix(Hex(Pal::Sand), Hex(Pal::Teal), 0.25);
    Rand r(seed);
    // Kelp and coral are drawn before the sand, rooted 16 to 18 px below its top, so the sand
    // covers their feet.
    if (decorate) {
        // Kelp and coral grow out of the sand, mostly towards the sides so
        // that the middle, where creatures swim, stays calm.
        const double kelpX[] = {18, 46, 74, 262, 548, 590, 622};
        for (size_t i = 0; i < std::size(kelpX); ++i)
            Kelp(cr, kelpX[i], top + 18, r.Range(50, top - 4), int(i));
        Coral(cr, 150, top + 16, 52, Hex(Pal::Coral));
        Coral(cr, 178, top + 18, 34, Hex(Pal::CoralGold));
        Coral(cr, 470, top + 16, 58, Hex(Pal::CoralGold));
        Coral(cr, 500, top + 18, 36, Hex(0xE86BC4));
    }
    // The sand's top varies by up to 12 px of noise plus a 6 px sine around top.
    cairo_move_to(cr, 0, h);
    for (int x = 0; x <= int(w); x += 4)
        cairo_line_to(cr, x, top + 12 * ValueNoise(x / 60.0, 1, seed) + 6 * std::sin(x * 0.02));
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    VerticalGradient(cr, top, Lighter(sand, 0.15), h, Darker(sand, 0.35));
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // 400 grains, half darker and half lighter, kept inside the sand by the clip.
    for (int i = 0; i < 400; ++i) {
        double x = r.Range(0, w), y = r.Range(top, h);
        Ellipse(cr, x, y, 1, 0.7);
        SetColor(cr, WithAlpha(r.Unit() < 0.5 ? Darker(sand, 0.3) : Lighter(sand, 0.3), 0.5));
        cairo_fill(cr);
    }
    // Ripples.
    SetColor(cr, WithAlpha(Darker(sand, 0.25), 0.5));
    cairo_set_line_width(cr, 1.2);
    for (int i = 0; i < 16; ++i) {
        double x = r.Range(0, w), y = r.Range(top + 20, h);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + 10, y - 4, x + 20, y - 4, x + 30, y);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    StrokeOutline(cr, 2, 0.6);
    cairo_new_path(cr);
    if (decorate) {
        // Stones and starfish go on after the sand, so they lie on it.
        for (int i = 0; i < 6; ++i) {
            double x = r.Range(20, w - 20), y = r.Range(top + 16, h - 10);
            Ellipse(cr, x, y, r.Range(10, 22), r.Range(6, 11));
            VerticalGradient(cr, y - 10, Lighter(Hex(Pal::Rock), 0.25), y + 10, Darker(Hex(Pal::Rock), 0.3));
            cairo_fill_preserve(cr);
            StrokeOutline(cr, 2);
            cairo_new_path(cr);
        }
        for (int i = 0; i < 5; ++i) {
            double x = r.Range(20, w - 20), y = r.Range(top + 20, h - 8);
            // Starfish.
            for (int a = 0; a < 10; ++a) {
                // Ten points at 36° steps starting straight up, alternating radius 7 (tips) and
                // 2.6 (notches), make a five-armed star.
                double ang = a * Pi / 5 - Pi / 2, rr = a % 2 ? 2.6 : 7;
                if (a == 0)
                    cairo_move_to(cr, x + std::cos(ang) * rr, y + std::sin(ang) * rr);
                else
                    cairo_line_to(cr, x + std::cos(ang) * rr, y + std::sin(ang) * rr);
            }
            cairo_close_path(cr);
            // Colours alternate from one starfish to the next.
            FillOutlined(cr, i % 2 ? Hex(Pal::Coral) : Hex(Pal::CoralGold), 1.2);
            cairo_new_path(cr);
        }
    }
}

// ----------------------------------------------------------------- HUD bits --

void Banner(Canvas& c, const std::string& text, double size, Rgb top, Rgb bottom)
{
    cairo_t* cr = c.Cr();
    SetFont(cr, "DejaVuSans-Bold", size);
    double w = c.Width(), h = c.Height();
    // Measured at the asked size first; text wider than the canvas minus 8 px a side is shrunk in
    // proportion. 300 px of text on a 200 px canvas at size 30 becomes 30 × 184 / 300 = 18.4.
    double tw = TextWidth(cr, text);
    if (tw > w - 16)
        SetFont(cr, "DejaVuSans-Bold", size * (w - 16) / tw);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    // The baseline is placed so the span from descent to ascent sits centred in the canvas height.
    double base = h / 2 + (fe.ascent - fe.descent) / 2;
    DrawTextGradient(cr, text, w / 2, base, Align::Center, top, bottom, 3, Hex(Pal::Outline, 0.9));
}

void Gem(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb colour)
{
    // A cut gem: crown facets above the girdle, pavilion below.
    double gy = cy - ry * 0.25;
    // The girdle line gy is a quarter of ry above the centre. The table spans 0.55 × rx either
    // side at the top, and the pavilion's point is at cy + ry.
    cairo_move_to(cr, cx - rx, gy);
    cairo_line_to(cr, cx - rx * 0.55, cy - ry);
    cairo_line_to(cr, cx + rx * 0.55, cy - ry);
    cairo_line_to(cr, cx + rx, gy);
    cairo_line_to(cr, cx, cy + ry);
    cairo_close_path(cr);
    VerticalGradient(cr, cy - ry, Lighter(colour, 0.45), cy + ry, Darker(colour, 0.35));
    cairo_fill_preserve(cr);
    StrokeOutline(cr, 2);
    cairo_new_path(cr);
    SetColor(cr, WithAlpha(Lighter(colour, 0.6), 0.8));
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, cx - rx, gy);
    cairo_line_to(cr, cx + rx, gy);
    // Facet lines run from the table down through the girdle to the pavilion point, all in one
    // stroke.
    for (double f : {-0.55, -0.2, 0.2, 0.55}) {
        cairo_move_to(cr, cx + rx * f, cy - ry);
        cairo_line_to(cr, cx + rx * f * 1.4, gy);
        cairo_line_to(cr, cx, cy + ry);
    }
    cairo_stroke(cr);
    // A white glint on the table's left side.
    cairo_move_to(cr, cx - rx * 0.45, cy - ry + 1);
    cairo_line_to(cr, cx - rx * 0.1, cy - ry + 1);
    cairo_line_to(cr, cx - rx * 0.3, gy);
    cairo_close_path(cr);
    SetColor(cr, Hex(0xFFFFFF, 0.75));
    cairo_fill(cr);
}

void Medal(Canvas& c, Rgb metal, const std::string& mark)
{
    cairo_t* cr = c.Cr();
    double w = c.Width();
    // Ribbon.
    cairo_move_to(cr, w / 2 - 14, 0);
    // Two ribbon tails cross under the disc, blue falling left to right and red right to left.
    cairo_line_to(cr, w / 2 - 4, 0);
    cairo_line_to(cr, w / 2 + 4, 24);
    cairo_line_to(cr, w / 2 - 6, 24);
    cairo_close_path(cr);
    FillOutlined(cr, Hex(0x2A7FA8), 1.4);
    cairo_new_path(cr);
    cairo_move_to(cr, w / 2 + 14, 0);
    cairo_line_to(cr, w / 2 + 4, 0);
    cairo_line_to(cr, w / 2 - 4, 24);
    cairo_line_to(cr, w / 2 + 6, 24);
    cairo_close_path(cr);
    FillOutlined(cr, Hex(0xD64545), 1.4);
    cairo_new_path(cr);
    // A disc of radius 18 centred 40 px down, below the 24 px ribbons.
    double cy = 40, r = 18;
    Ellipse(cr, w / 2, cy, r, r);
    // The radial highlight starts 6 px up and left of the centre, so the disc looks lit from the
    // upper left.
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2 - 6, cy - 6, 2, w / 2, cy, r);
    // Each channel is lifted by 0.35 and capped at 1; the rim gets 60% of the metal.
    cairo_pattern_add_color_stop_rgb(p, 0, std::min(1.0, metal.r + 0.35), std::min(1.0, metal.g + 0.35),
                                     std::min(1.0, metal.b + 0.35));
    cairo_pattern_add_color_stop_rgb(p, 1, metal.r * 0.6, metal.g * 0.6, metal.b * 0.6);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    StrokeOutline(cr, 2);
    cairo_new_path(cr);
    // An inner ring 5 px inside the rim.
    Ellipse(cr, w / 2, cy, r - 5, r - 5);
    SetColor(cr, WithAlpha(Darker(metal, 0.4), 0.8));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    SetFont(cr, "DejaVuSans-Bold", 13);
    DrawText(cr, mark, w / 2, cy + 5, Align::Center, Lighter(metal, 0.5), 1, Darker(metal, 0.5));
}

void SonarQuadrant(Canvas& c, int frame, bool upper)
{
    // Centre of the sonar at the bottom-left (upper) or top-left (lower) corner.
    cairo_t* cr = c.Cr();
    // The canvas is treated as square: its width is the sweep's radius.
    double s = c.Width();
    // The upper quadrant centres at the bottom-left corner and sweeps up to right (−π/2 to 0); the
    // lower one centres at the top-left and sweeps 0 to π/2.
    double cy = upper ? s : 0;
    Rgb green = Hex(0x5CFF8A);
    // A faint ring grid at rest, brighter while the beam passes.
    for (int ring = 1; ring <= 3; ++ring) {
        // Rings at s/3.2, 2s/3.2 and 3s/3.2, all inside the quadrant; they are brighter on
        // sweeping frames than at rest.
        cairo_arc(cr, 0, cy, s * ring / 3.2, upper ? -Pi / 2 : 0, upper ? 0 : Pi / 2);
        SetColor(cr, WithAlpha(green, frame == 0 ? 0.25 : 0.4));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    // Frame 0 is the sonar at rest: rings only.
    if (frame == 0)
        return;
    // Beam angle: clockwise through the quadrant over frames 1-4.
    double start = upper ? -Pi / 2 : 0;
    // Frames 1 to 4 reach a quarter, half, three quarters and all of the quadrant.
    double end = start + (Pi / 2) * frame / 4.0;
    // Twelve 0.06 rad wedges trail behind the beam, fading from 0.45 to 0.0375.
    for (int i = 0; i < 12; ++i) {
        double a0 = end - 0.06 * (i + 1), a1 = end - 0.06 * i;
        // The trail stops at the quadrant's start edge; max clips the last wedge to it.
        if (a1 < start)
            break;
        cairo_move_to(cr, 0, cy);
        cairo_arc(cr, 0, cy, s, std::max(a0, start), a1);
        cairo_close_path(cr);
        SetColor(cr, WithAlpha(green, 0.45 * (1 - i / 12.0)));
        cairo_fill(cr);
    }
    cairo_move_to(cr, 0, cy);
    cairo_line_to(cr, std::cos(end) * s, cy + std::sin(end) * s);
    SetColor(cr, Hex(0xD8FFE4, 0.95));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Blips found by the sweep.
    Rand r(frame * 7 + (upper ? 1 : 2));
    // Seeded by frame and half, so each frame's blips differ. They fall within the angle swept so
    // far, 0.3 to 0.9 of the radius out.
    for (int i = 0; i < 3; ++i) {
        double a = r.Range(start, end), d = r.Range(0.3, 0.9) * s;
        SoftSpot(cr, std::cos(a) * d, cy + std::sin(a) * d, 5, WithAlpha(green, 0.9));
    }
}

void LetterStrip(Canvas& c, bool mirrored, Rgb colour)
{
    cairo_t* cr = c.Cr();
    SetFont(cr, "DejaVuSans-Bold", 15);
    for (int i = 0; i < 26; ++i) {
        // Letters A to Z, each in a 10 px cell centred at i × 10 + 5 with its baseline at 16.
        std::string s(1, char('A' + i));
        cairo_save(cr);
        // The three transforms map x to 2 × i × 10 + 10 − x, which mirrors the letter about its
        // own cell centre (i × 10 + 5) without moving it.
        if (mirrored) {
            cairo_translate(cr, i * 10 + 10, 0);
            cairo_scale(cr, -1, 1);
            cairo_translate(cr, -(i * 10), 0);
        }
        SetFont(cr, "DejaVuSans-Bold", 12);
        DrawText(cr, s, i * 10 + 5, 16, Align::Center, colour, 1);
        cairo_restore(cr);
    }
}

void SecretItem(cairo_t* cr, const std::string& item, double s)
{
    // Items are designed in a 48-unit square and scaled to the size asked for.
    cairo_scale(cr, s / 48.0, s / 48.0);
    Rgb gold = Hex(0xF2C230);
    // Names other than crown, figurine and necklace draw a rod with an orb; RegisterBoard passes
    // "scepter" for it.
    if (item == "crown") {
        cairo_move_to(cr, 6, 38);
        cairo_line_to(cr, 4, 14);
        cairo_line_to(cr, 15, 24);
        cairo_line_to(cr, 24, 8);
        cairo_line_to(cr, 33, 24);
        cairo_line_to(cr, 44, 14);
        cairo_line_to(cr, 42, 38);
        cairo_close_path(cr);
        VerticalGradient(cr, 8, Lighter(gold, 0.4), 38, Darker(gold, 0.35));
        cairo_fill_preserve(cr);
        StrokeOutline(cr, 2);
        cairo_new_path(cr);
        for (int i = 0; i < 3; ++i) {
            Ellipse(cr, 13 + i * 11, 32, 3, 3);
            SetColor(cr, i == 1 ? Hex(0xD64545) : Hex(0x2A7FA8));
            cairo_fill(cr);
        }
    } else if (item == "figurine") {
        Ellipse(cr, 24, 11, 7, 7);
        cairo_move_to(cr, 16, 44);
        cairo_curve_to(cr, 14, 30, 18, 20, 24, 19);
        cairo_curve_to(cr, 30, 20, 34, 30, 32, 44);
        cairo_close_path(cr);
        VerticalGradient(cr, 4, Hex(0x7FE0C0), 44, Hex(0x2E7A5E));
        cairo_fill_preserve(cr);
        StrokeOutline(cr, 2);
        cairo_new_path(cr);
        RoundedRect(cr, 12, 40, 24, 6, 2);
        FillOutlined(cr, gold, 1.6);
    } else if (item == "necklace") {
        cairo_arc(cr, 24, 14, 16, 0.2, Pi - 0.2);
        SetColor(cr, Hex(Pal::Outline, 0.85));
        cairo_set_line_width(cr, 4);
        cairo_stroke_preserve(cr);
        SetColor(cr, gold);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        for (int i = 0; i < 7; ++i) {
            double a = 0.35 + i * (Pi - 0.7) / 6;
            Ellipse(cr, 24 + std::cos(a) * 16, 14 + std::sin(a) * 16, 3, 3);
            FillOutlined(cr, Hex(0xF4F1EA), 1);
            cairo_new_path(cr);
        }
        Gem(cr, 24, 38, 7, 7, Hex(0xD64545));
    } else {
        // The rod runs from the lower left to just under the orb at (36, 11); it is stroked dark
        // first, then gold, for an outline.
        cairo_move_to(cr, 10, 44);
        cairo_line_to(cr, 34, 14);
        SetColor(cr, Hex(Pal::Outline, 0.85));
        cairo_set_line_width(cr, 7);
        cairo_stroke_preserve(cr);
        SetColor(cr, gold);
        cairo_set_line_width(cr, 4.5);
        cairo_stroke(cr);
        Ellipse(cr, 36, 11, 7, 7);
        FillOutlined(cr, Hex(0xB05CFF), 2);
        cairo_new_path(cr);
        SoftSpot(cr, 34, 9, 3, Hex(0xFFFFFF, 0.9));
    }
}

} // namespace

void RegisterBoard(Registry& reg)
{
    // Each entry pairs an image name with a painter for the given canvas. Painters that use the
    // ImageSpec read its width and height; the rest take the canvas size.
    reg.Add("water1", [](Canvas& c, const ImageSpec&) { PaintWater(c); });
    reg.Add("topbackground", [](Canvas& c, const ImageSpec&) { PaintSurface(c, Scene::Plain); });
    reg.Add("topbackground_iceberg", [](Canvas& c, const ImageSpec&) { PaintSurface(c, Scene::Iceberg); });
    reg.Add("topbackground_lighthouse", [](Canvas& c, const ImageSpec&) { PaintSurface(c, Scene::Lighthouse); });
    reg.Add("topbackground_shipwreck", [](Canvas& c, const ImageSpec&) { PaintSurface(c, Scene::Shipwreck); });
    reg.Add("topbackground_storm", [](Canvas& c, const ImageSpec&) { PaintSurface(c, Scene::Storm); });
    reg.Add("topbackground_volcano", [](Canvas& c, const ImageSpec&) { PaintSurface(c, Scene::Volcano); });
    // Far pinnacles fading into the water, a rugged middle ridge, and near
    // boulders dark, sharply outlined and crowned with sea fans: the foreground.
    reg.Add("mountain3", [](Canvas& c, const ImageSpec&) {
        // Fields in order: seed, top, bottom, rim, ridge 40, depth 60, three spires, outline 0.18,
        // no fans. The near layers have lower ridges, stronger outlines and fans.
        RockLayer(c, {31, Hex(0x3D7F9C), Hex(0x1B5478), Hex(0x8FD0E4), 40, 60, 3, 0.18, false});
    });
    reg.Add("mountain2", [](Canvas& c, const ImageSpec&) {
        RockLayer(c, {32, Hex(0x3A6680), Hex(0x163650), Hex(0x7FC0D8), 14, 44, 1, 0.45, true});
    });
    reg.Add("mountain1", [](Canvas& c, const ImageSpec&) {
        RockLayer(c, {33, Hex(0x2C3C4A), Hex(0x0C141C), Hex(0xA8DCEC), 8, 36, 2, 1.0, true});
    });
    // The sea bed has its top at 100, with kelp, coral, stones and starfish; the sand has its top
    // at 70 and is plain, and each has its own seed.
    reg.Add("oceanfloor", [](Canvas& c, const ImageSpec&) { SeaBed(c, 100, 41, true); });
    reg.Add("sand", [](Canvas& c, const ImageSpec&) { SeaBed(c, 70, 42, false); });
    reg.Add("coralshelf", [](Canvas& c, const ImageSpec& s) {
        cairo_t* cr = c.Cr();
        Rand r(6);
        // Nine corals 44 px apart from x 20, rooted 12 px above the bottom, sized 40 to 80 and
        // alternating colour.
        for (int i = 0; i < 9; ++i)
            Coral(cr, 20 + i * 44, s.height - 12, r.Range(40, 80), i % 2 ? Hex(Pal::Coral) : Hex(Pal::CoralGold));
        cairo_move_to(cr, 0, s.height);
        cairo_curve_to(cr, 40, s.height - 30, 340, s.height - 30, s.width, s.height);
        cairo_close_path(cr);
        FillOutlined(cr, Mix(Hex(Pal::Rock), Hex(Pal::Sand), 0.4), 2);
    });
    reg.Add("textovers", [](Canvas& c, const ImageSpec&) { Banner(c, "GET READY TO DIVE!", 30, Hex(0xFFFFFF), Hex(0xC8D8E0)); });
    reg.Add("shipwreckbonus", [](Canvas& c, const ImageSpec&) {
        Banner(c, "SHIPWRECK BONUS!", 34, Hex(0xFFF0A0), Hex(0xE8A030));
    });
    reg.Add("airgauge", [](Canvas& c, const ImageSpec& s) {
        cairo_t* cr = c.Cr();
        RoundedRect(cr, 1, 1, s.width - 2, s.height - 2, 13);
        VerticalGradient(cr, 0, Hex(0xE8EEF2), s.height, Hex(0x7D8A96));
        cairo_fill_preserve(cr);
        StrokeOutline(cr, 2);
        cairo_new_path(cr);
        // The slot holds the air bar at its fullest, 240 px.
        RoundedRect(cr, 17, 5, 244, 19, 4);
        SetColor(cr, Hex(0x14202C));
        cairo_fill(cr);
        // The bar's dark bed sits 2 px inside the 244 px slot: x 19 to 259, 240 px.
        cairo_rectangle(cr, 19, 7, 240, 15);
        SetColor(cr, Hex(0x0A1420));
        cairo_fill(cr);
        RoundedRect(cr, s.width - 16, 8, 12, 14, 3);
        FillOutlined(cr, Hex(Pal::Brass), 1.4);
    });
    reg.Add("boss_meter", [](Canvas& c, const ImageSpec& s) {
        cairo_t* cr = c.Cr();
        RoundedRect(cr, 1, 1, s.width - 2, s.height - 2, 8);
        VerticalGradient(cr, 0, Hex(0x9AA6B0), s.height, Hex(0x3A4450));
        cairo_fill_preserve(cr);
        StrokeOutline(cr, 2);
        cairo_new_path(cr);
        // Window for the fill, left open.
        cairo_rectangle(cr, 36, 10, 294, 20);
        // CLEAR erases the painted steel to transparent pixels, leaving the window for the fill.
        // OVER is restored at once so the frame and badge draw normally.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        // A frame 1 px outside the cleared window on each side.
        cairo_rectangle(cr, 35, 9, 296, 22);
        SetColor(cr, Hex(Pal::Outline));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // Skull badge at the left.
        Ellipse(cr, 18, 19, 10, 9);
        FillOutlined(cr, Hex(0xE8EEF2), 1.6);
        cairo_new_path(cr);
        Ellipse(cr, 14.5, 18, 2.6, 3);
        Ellipse(cr, 21.5, 18, 2.6, 3);
        SetColor(cr, Hex(0xD64545));
        cairo_fill(cr);
        // The word stands on a dark glass inset of its own: on the steel's middle
        // tone its cream would not read.
        RoundedRect(cr, 333, 11, 36, 18, 3);
        VerticalGradient(cr, 11, Hex(0x1A2A3A), 29, Hex(0x0A1420));
        cairo_fill(cr);
        SetFont(cr, "DejaVuSans-Bold", 9);
        // Centred at x 351, the middle of the 36 px inset at 333.
        DrawText(cr, "BOSS", 351, 24, Align::Center, Hex(0xFFE9A8), 1);
    });
    reg.Add("boss_meter_fill", [](Canvas& c, const ImageSpec& s) {
        cairo_t* cr = c.Cr();
        // A bright band 6 px down, red, then dark red at the bottom; dark 1 px ticks every 14 px
        // divide it into segments.
        cairo_rectangle(cr, 0, 0, s.width, s.height);
        VerticalGradient3(cr, 0, Hex(0xFF9A8A), 6, Hex(0xD64545), s.height, Hex(0x7A1818));
        cairo_fill(cr);
        for (int x = 0; x < s.width; x += 14) {
            cairo_rectangle(cr, x, 0, 1, s.height);
            SetColor(cr, Hex(0x000000, 0.25));
            cairo_fill(cr);
        }
    });
    reg.Add("sonar_bg", [](Canvas& c, const ImageSpec& s) {
        cairo_t* cr = c.Cr();
        // The dial is centred at (182, 182) with radius 172, inside the brass plate's 26 px
        // rounded corners.
        double cx = 182, cy = 182, rad = 172;
        RoundedRect(cr, 2, 2, s.width - 4, s.height - 4, 26);
        VerticalGradient(cr, 0, Hex(0xD8A850), s.height, Hex(0x7A5420));
        cairo_fill_preserve(cr);
        StrokeOutline(cr, 2.5);
        cairo_new_path(cr);
        Ellipse(cr, cx, cy, rad, rad);
        cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 10, cx, cy, rad);
        // Deep enough at its middle for the sea-green bonus line written there.
        cairo_pattern_add_color_stop_rgb(p, 0, 0.02, 0.12, 0.08);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.01, 0.07, 0.05);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        StrokeOutline(cr, 3);
        cairo_new_path(cr);
        SetColor(cr, Hex(0x5CFF8A, 0.18));
        cairo_set_line_width(cr, 1);
        for (int ring = 1; ring <= 3; ++ring) {
            // Rings at 155 / 3.2 steps, with a cross through the centre stroked in the same colour
            // below.
            cairo_arc(cr, cx, cy, 155.0 * ring / 3.2, 0, 2 * Pi);
            cairo_stroke(cr);
        }
        cairo_move_to(cr, cx - rad, cy);
        cairo_line_to(cr, cx + rad, cy);
        cairo_move_to(cr, cx, cy - rad);
        cairo_line_to(cr, cx, cy + rad);
        cairo_stroke(cr);
        for (int i = 0; i < 4; ++i) {
            double a = Pi / 4 + i * Pi / 2;
            // Four bolts on the diagonals, 166 px out, between the rings and the dial's edge.
            Ellipse(cr, cx + std::cos(a) * 166, cy + std::sin(a) * 166, 4, 4);
            FillOutlined(cr, Hex(0xE8D8A0), 1.2);
            cairo_new_path(cr);
        }
    });
    for (int i = 0; i < 5; ++i) {
        // Frames 0 to 4 match SonarQuadrant: 0 at rest, 1 to 4 sweeping. i is captured by value so
        // each painter keeps its own frame.
        reg.Add("sonar_sweep_" + std::to_string(i), [i](Canvas& c, const ImageSpec&) { SonarQuadrant(c, i, true); });
        reg.Add("sonar_sweep2_" + std::to_string(i), [i](Canvas& c, const ImageSpec&) { SonarQuadrant(c, i, false); });
    }
    reg.Add("sparkle_large", [](Canvas& c, const ImageSpec& s) {
        PaintCels(c, s, [](cairo_t* cr, int, int, double t, double w, double h) {
            // g pulses once per cel cycle in t, scaling both the glow and the arm length: arms run
            // from 6 to 18 px.
            double g = 0.5 + 0.5 * std::sin(2 * Pi * t);
            double len = 6 + 12 * g;
            cairo_translate(cr, w / 2, h / 2);
            // The star turns a quarter turn over t from 0 to 1; with four arms, the end looks like
            // the start.
            cairo_rotate(cr, t * Pi / 2);
            SoftSpot(cr, 0, 0, 6 + 6 * g, Hex(0xFFF6C8, 0.9));
            for (int arm = 0; arm < 4; ++arm) {
                cairo_rotate(cr, Pi / 2);
                cairo_move_to(cr, 0, -2);
                cairo_line_to(cr, len, 0);
                cairo_line_to(cr, 0, 2);
                cairo_close_path(cr);
                SetColor(cr, Hex(0xFFFFFF, 0.95));
                cairo_fill(cr);
            }
        });
        cairo_t* cr = c.Cr();
        // DEST_OVER paints black only behind what is already drawn, so every transparent pixel of
        // the cels becomes opaque black.
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
        SetColor(cr, Hex(0));
        cairo_paint(cr);
    });
    struct G {
        const char* name;
        uint32_t colour;
    };
    for (G g : {G{"gem_green", 0x2ECC71}, G{"gem_orange", 0xFF8A2A}, G{"gem_purple", 0xA05CE8}, G{"gem_red", 0xE83A4A},
                G{"gem_white", 0xE8F4FF}, G{"gem_yellow", 0xFFD83A}}) {
        // The colour is copied into the lambda, which outlives the loop's g.
        uint32_t colour = g.colour;
        reg.Add(g.name, [colour](Canvas& c, const ImageSpec& s) {
            // Centred 2 px low, with radii 4 and 5 px short of the half-size, leaving room for the
            // outline.
            Gem(c.Cr(), s.width / 2.0, s.height / 2.0 + 2, s.width / 2.0 - 4, s.height / 2.0 - 5, Hex(colour));
        });
    }
    reg.Add("gemglow", [](Canvas& c, const ImageSpec& s) {
        SoftSpot(c.Cr(), s.width / 2.0, s.height / 2.0, s.width / 2.0 - 1.5, Hex(0xFFF6C8, 0.8));
    });
    reg.Add("medal_gold", [](Canvas& c, const ImageSpec&) { Medal(c, Hex(0xF2C230), "1"); });
    reg.Add("medal_silver", [](Canvas& c, const ImageSpec&) { Medal(c, Hex(0xC8D0D8), "2"); });
    reg.Add("medal_bronze", [](Canvas& c, const ImageSpec&) { Medal(c, Hex(0xC8803A), "3"); });
    for (std::string item : {"crown", "figurine", "necklace", "scepter"}) {
        // item is a copy per iteration and is captured by value, so each painter keeps its own
        // name.
        reg.Add("secret_" + item, [item](Canvas& c, const ImageSpec& s) { SecretItem(c.Cr(), item, s.width); });
        reg.Add("secret_" + item + "_lrg", [item](Canvas& c, const ImageSpec& s) {
            // The large version adds a pale glow behind the same item.
            SoftSpot(c.Cr(), s.width / 2.0, s.height / 2.0, s.width / 2.0 - 1.5, Hex(0xFFF6C8, 0.5));
            SecretItem(c.Cr(), item, s.width);
        });
    }
    reg.Add("sharkfont1", [](Canvas& c, const ImageSpec&) { LetterStrip(c, false, Hex(0xFFFFFF)); });
    reg.Add("sharkfont1reversed", [](Canvas& c, const ImageSpec&) { LetterStrip(c, true, Hex(0xFFFFFF)); });
    // The same strip as the first, in cream instead of white.
    reg.Add("mapfont1", [](Canvas& c, const ImageSpec&) { LetterStrip(c, false, Hex(0xFFE9A8)); });
}

} // namespace Zant::Art
