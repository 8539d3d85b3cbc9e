// Full screens: the title, the menu, the dive-site chart and the high scores.
#include <cmath>

#include "tools/art/Painters.h"

namespace Zant::Art {

namespace {

// Paints a 640 x 480 style sea in layers: the three-stop water gradient, eight light rays, two
// silhouette layers with kelp, then 90 specks of drifting matter. One Rand drives the rays, kelp
// and specks in that order. The same seed always gives the same picture. Adding or removing any
// random draw shifts every position after it.
void Backdrop(cairo_t* cr, double w, double h, int seed)
{
    cairo_rectangle(cr, 0, 0, w, h);
    // Pale water at the top, teal at 35% of the height, navy at the bottom. For h = 480 the teal
    // stop falls at y 168.
    VerticalGradient3(cr, 0, Hex(0x5FC0DA), h * 0.35, Hex(Pal::Teal), h, Hex(Pal::Navy));
    cairo_fill(cr);
    // Seeded once, so the rays, kelp stems and specks below all come from one reproducible
    // sequence.
    Rand r(seed);
    // With ADD, overlapping rays brighten each other instead of covering. The operator must go
    // back to OVER before the silhouettes, or their dark fills could only lighten the water.
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    for (int i = 0; i < 8; ++i) {
        // x starts at -80 so rays can come in from beyond the left edge. wd is the ray's width at
        // its foot, 30 to 80 px.
        double x = r.Range(-80, w), wd = r.Range(30, 80);
        // A new pattern is made for each ray because each has its own top alpha (0.08 to 0.16). It
        // fades to nothing at 80% of the height and is destroyed after its fill.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h * 0.8);
        cairo_pattern_add_color_stop_rgba(p, 0, 0.75, 0.95, 1, r.Range(0.08, 0.16));
        cairo_pattern_add_color_stop_rgba(p, 1, 0.75, 0.95, 1, 0);
        cairo_set_source(cr, p);
        // The top edge is 0.4 wd wide, and the foot is wd wide and 120 px to the right, so rays
        // slant and spread. For x = 100, wd = 50, h = 480 the top runs 100..120 and the foot runs
        // 220..270 at y 384.
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + wd * 0.4, 0);
        cairo_line_to(cr, x + wd + 120, h * 0.8);
        cairo_line_to(cr, x + 120, h * 0.8);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    // Back to normal compositing for everything that follows.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // Far silhouettes: two layers of rock and kelp.
    for (int layer = 0; layer < 2; ++layer) {
        // Layer 0 is the farther, paler and more transparent one. Layer 1 is darker and drawn over
        // it.
        Rgb c = layer == 0 ? Hex(0x1A4A66, 0.7) : Hex(0x0E2A40, 0.85);
        // For h = 480 the ridges sit about 390 and 430 down, so the nearer layer is lower.
        double base = h - 90 + layer * 40;
        cairo_move_to(cr, 0, h);
        // Samples the ridge every 6 px up to and including int(w). The noise frequency is x/80 for
        // the far layer and x/60 for the near one, so the near ridge is bumpier. The layer index
        // is the noise y, so the two ridges differ.
        for (int x = 0; x <= int(w); x += 6)
            cairo_line_to(cr, x, base - 50 * ValueNoise(x / (80.0 - layer * 20), layer, seed));
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        SetColor(cr, c);
        cairo_fill(cr);
        // Six kelp stems per layer rise from the bottom to 60..140 px above that layer's ridge
        // base. They are stroked in the layer's colour so they read as part of the silhouette.
        for (int k = 0; k < 6; ++k) {
            double x = r.Range(0, w), top = base - r.Range(60, 140);
            cairo_move_to(cr, x, h);
            // Steps up 6 px at a time. It sways ±6 px on a sine whose phase k differs per stem, so
            // neighbouring stems do not move in step.
            for (double y = h; y > top; y -= 6)
                cairo_line_to(cr, x + 6 * std::sin(y * 0.05 + k), y);
            SetColor(cr, c);
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
        }
    }
    // Ninety specks, each an ellipse 0.6 to 1.6 px in radius with its own alpha of 0.15 to 0.45.
    for (int i = 0; i < 90; ++i) {
        Ellipse(cr, r.Range(0, w), r.Range(0, h), r.Range(0.6, 1.6), r.Range(0.6, 1.6));
        SetColor(cr, Hex(0xCFF4FF, r.Range(0.15, 0.45)));
        cairo_fill(cr);
    }
}

// Draws the two-line game logo centred on cx. y is the baseline of the first line, and the second
// line sits 44 * scale below it. scale multiplies the font sizes, the shadow offset and the
// outline widths alike; the menu uses 0.62 of the title's size.
void Logo(cairo_t* cr, double cx, double y, double scale)
{
    // The font is set before cairo_save, so it survives the restore and both passes use it.
    SetFont(cr, "DejaVuSerif-Bold", 64 * scale);
    // The save and restore confine the shadow's offset, so the gradient letters land exactly at
    // (cx, y).
    cairo_save(cr);
    // Soft shadow, then brass letters with a dark outline.
    cairo_translate(cr, 3 * scale, 4 * scale);
    // An outline width of 0 gives the shadow no rim, just a 35% black copy 3 by 4 units down and
    // right.
    DrawText(cr, "PLINDOR", cx, y, Align::Center, Hex(0x000000, 0.35), 0);
    cairo_restore(cr);
    // The second line's font is set after this, so it applies only to the subtitle.
    DrawTextGradient(cr, "PLINDOR", cx, y, Align::Center, Hex(0xFFF0B0), Hex(0xB8893B), 4 * scale, Hex(Pal::Outline, 0.95));
    SetFont(cr, "DejaVuSans-Bold", 34 * scale);
    DrawTextGradient(cr, "O M B R E X", cx, y + 44 * scale, Align::Center, Hex(0xE8FBFF), Hex(0x7FD3E6), 3 * scale,
                     Hex(Pal::Outline, 0.95));
}

// Translates before scaling, so the painter's own origin lands at (x, y) and its units are
// multiplied by s. For example, a 170 x 76 shark at s = 1.45 covers about 246 x 110 px from there.
// The save and restore drop the transform and any state the painter leaves.
void ScaledAt(cairo_t* cr, double x, double y, double s, const std::function<void(cairo_t*)>& paint)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    paint(cr);
    cairo_restore(cr);
}

// Scatters count bubbles of radius 2 to 6 inside x0..x1 by y0..y1. It has its own Rand, so its
// positions do not depend on the backdrop's draws.
void Bubbles(cairo_t* cr, int seed, double x0, double x1, double y0, double y1, int count)
{
    Rand r(seed);
    for (int i = 0; i < count; ++i)
        PaintBubble(cr, r.Range(x0, x1), r.Range(y0, y1), r.Range(2, 6));
}

// Paints the title screen at fixed 640 x 480 coordinates. The order sets the stacking: backdrop,
// creatures, then the hose over the diver, bubbles, the logo over all of them, and last the floor
// shading that darkens whatever lies beneath it.
void PaintTitle(Canvas& c)
{
    cairo_t* cr = c.Cr();
    // Seed 17 is the title's own; the menu and high scores use other seeds so each screen's
    // backdrop differs.
    Backdrop(cr, 640, 480, 17);
    // The large shark is scaled 1.45 and its cel origin is placed at (360, 190).
    ScaledAt(cr, 360, 190, 1.45, [](cairo_t* g) { PaintShark(g, "basic", 0.15); });
    // Everything below y 350 lies under the loading bar and the continue button.
    ScaledAt(cr, 444, 296, 0.7, [](cairo_t* g) { PaintShark(g, "red", 0.6); });
    ScaledAt(cr, 520, 60, 0.9, [](cairo_t* g) { PaintJelly(g, 0.3); });
    ScaledAt(cr, 300, 300, 0.9, [](cairo_t* g) { PaintPiranha(g, "basic", 0.2); });
    ScaledAt(cr, 236, 290, 0.7, [](cairo_t* g) { PaintPiranha(g, "red", 0.7); });
    ScaledAt(cr, 80, 150, 2.2, [](cairo_t* g) { PaintDiver(g, 0.1); });
    // The hose from the diver up to the surface.
    cairo_move_to(cr, 112, 150);
    cairo_curve_to(cr, 110, 110, 130, 60, 120, 0);
    // The hose is stroked twice on one path: a 9 px dark stroke kept by stroke_preserve, then a 6
    // px grey core. This leaves a 1.5 px rim on each side.
    SetColor(cr, Hex(Pal::Outline, 0.85));
    cairo_set_line_width(cr, 9);
    cairo_stroke_preserve(cr);
    SetColor(cr, Hex(0x2B2B2B));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // Fourteen bubbles rise in the strip just right of the hose.
    Bubbles(cr, 4, 150, 210, 30, 150, 14);
    // The logo is drawn after the creatures so no fin or tentacle covers the letters.
    Logo(cr, 330, 92, 1.0);
    // Darker floor under the loading bar.
    cairo_rectangle(cr, 0, 340, 640, 140);
    // Runs from transparent at y 340 to 45% black at the bottom edge 480.
    VerticalGradient(cr, 340, Hex(0x000000, 0), 480, Hex(0x000000, 0.45));
    cairo_fill(cr);
}

// ---------------------------------------------------------------- menu --

struct MenuButton {
    // The button's rectangle in menu pixels. x and y also pick the corner that PaintMenuCut copies
    // from.
    double x, y, w, h;
    const char* label;
    const char* sub;
    double size;
};

// The six menu buttons in the order of the looks array and of the button names in RegisterScreens.
// Three tall buttons carry a subtitle. Two small ones stack at y 362 and 404, and QUIT sits beside
// them, spanning both rows (y 362 to 445).
const MenuButton kMenu[6] = {
    {303, 32, 310, 101, "ADVENTURE", "Explore the dive sites", 26},
    {303, 136, 310, 101, "ABYSS", "How deep can you go?", 26},
    {303, 240, 310, 101, "TYPING TUTOR", "Lessons and a typing test", 24},
    {307, 362, 204, 41, "HIGH SCORES", "", 15},
    {307, 404, 204, 41, "OPTIONS", "", 15},
    {511, 362, 98, 83, "QUIT", "", 18},
};

// Draws the icon for the tall button at index which, centred on (x, y). 0 is a box with an arched
// lid and a gold clasp, 1 is a round dial with ticks and a red needle, and any other value is a
// small keyboard.
void MenuIcon(cairo_t* cr, int which, double x, double y)
{
    // A small picture on the left of each big button.
    if (which == 0) {
        // The box body is 44 x 26, from 6 above the centre to 20 below, with the lid built on its
        // top edge.
        RoundedRect(cr, x - 22, y - 6, 44, 26, 4);
        VerticalGradient(cr, y - 6, Hex(0xA0703A), y + 20, Hex(0x5A3A1A));
        cairo_fill_preserve(cr);
        StrokeOutline(cr, 2);
        // Clears the kept path so the lid that follows is not filled together with the body.
        cairo_new_path(cr);
        cairo_move_to(cr, x - 22, y - 6);
        cairo_curve_to(cr, x - 20, y - 24, x + 20, y - 24, x + 22, y - 6);
        cairo_close_path(cr);
        VerticalGradient(cr, y - 22, Hex(0xB8803A), y - 6, Hex(0x7A4A1A));
        cairo_fill_preserve(cr);
        StrokeOutline(cr, 2);
        cairo_new_path(cr);
        cairo_rectangle(cr, x - 4, y - 10, 8, 10);
        FillOutlined(cr, Hex(0xF2C230), 1.4);
    } else if (which == 1) {
        // Outer brass rim of radius 24, then a cream face of radius 18 over it.
        Ellipse(cr, x, y, 24, 24);
        VerticalGradient(cr, y - 24, Hex(0xF0D080), y + 24, Hex(0x7A5420));
        cairo_fill_preserve(cr);
        StrokeOutline(cr, 2);
        cairo_new_path(cr);
        Ellipse(cr, x, y, 18, 18);
        SetColor(cr, Hex(0xF4F0E6));
        cairo_fill(cr);
        // Twelve ticks every 30 degrees, from radius 14 to 17. They pile up in one path and are
        // stroked together below.
        for (int i = 0; i < 12; ++i) {
            double a = i * Pi / 6;
            cairo_move_to(cr, x + std::cos(a) * 14, y + std::sin(a) * 14);
            cairo_line_to(cr, x + std::cos(a) * 17, y + std::sin(a) * 17);
        }
        SetColor(cr, Hex(0x0A1420));
        cairo_set_line_width(cr, 1.4);
        // One stroke draws all twelve ticks, since nothing cleared the path between them.
        cairo_stroke(cr);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 10, y + 8);
        SetColor(cr, Hex(0xD64545));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    } else {
        // The keyboard body is 52 x 30; the keys are laid over it in 3 rows of 6.
        RoundedRect(cr, x - 26, y - 14, 52, 30, 4);
        FillOutlined(cr, Hex(0x3A4450), 2);
        cairo_new_path(cr);
        // Each row shifts 2 px right, so the keys stagger like a real keyboard.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 6; ++col) {
                // Each key is filled at once because its colour depends on its row and column.
                // Only row 1, column 3 is yellow.
                RoundedRect(cr, x - 23 + col * 8 + row * 2, y - 11 + row * 8, 6, 6, 1.5);
                SetColor(cr, row == 1 && col == 3 ? Hex(0xFFE27A) : Hex(0xE8EEF2));
                cairo_fill(cr);
            }
    }
}

// Paints the whole menu. looks gives each of the six buttons its look: 0 at rest, 1 lit, 2
// pressed. The glass is drawn without text (empty label, size 0), and the icons and captions are
// drawn here so they can be placed by hand.
void PaintMenu(cairo_t* cr, const int looks[6])
{
    Backdrop(cr, 640, 480, 23);
    // Welcome plate: dark glass for the two white welcome lines (baselines 55
    // and about 75), sand for the two brown links (baselines about 97 and 122).
    RoundedRect(cr, 26, 34, 268, 102, 12);
    // The outer plate is sand, 268 x 102 from (26, 34). A dark band (y 40 to 82) and a cream band
    // (y 83 to 130) are inset over it.
    VerticalGradient(cr, 34, Hex(0xE8C070), 136, Hex(0x8A6226));
    cairo_fill_preserve(cr);
    StrokeOutline(cr, 2);
    cairo_new_path(cr);
    RoundedRect(cr, 32, 40, 256, 42, 8);
    VerticalGradient(cr, 40, Hex(0x1F5F80), 82, Hex(0x0C2A40));
    cairo_fill(cr);
    RoundedRect(cr, 32, 83, 256, 47, 8);
    VerticalGradient(cr, 83, Hex(0xF6EBD0), 130, Hex(0xE8D8B0));
    cairo_fill(cr);
    // A 0.62 scale logo sits under the plate, with its first baseline at y 200.
    Logo(cr, 160, 200, 0.62);
    ScaledAt(cr, 95, 262, 1.9, [](cairo_t* g) { PaintDiver(g, 0.3); });
    ScaledAt(cr, 170, 330, 0.8, [](cairo_t* g) { PaintPiranha(g, "basic", 0.4); });
    ScaledAt(cr, 20, 390, 0.55, [](cairo_t* g) { PaintShark(g, "basic", 0.8); });
    Bubbles(cr, 9, 150, 200, 230, 300, 8);
    // Draws each button's glass first and then its caption, so text lies on the glass.
    for (int i = 0; i < 6; ++i) {
        const MenuButton& b = kMenu[i];
        // A pressed button's icon and captions drop 1 px to follow the glass. The glass itself
        // gets the unshifted b.y, because PaintGlassButton moves a pressed button by itself.
        double y = b.y + (looks[i] == 2 ? 1 : 0);
        // The tall buttons use corner radius 14 and the small ones use 9.
        PaintGlassButton(cr, b.x, b.y, b.w, b.h, "", 0, looks[i], i < 3 ? 14 : 9);
        // Sets the label font for both kinds of button. Tall buttons change it to 12 for their
        // subtitle, and the next pass sets it back.
        SetFont(cr, "DejaVuSans-Bold", b.size);
        if (i < 3) {
            // The icon is centred 48 px from the button's left edge, halfway down it.
            MenuIcon(cr, i, b.x + 48, y + b.h / 2);
            // The label's baseline is 50 px below the top, centred 182 px from the left edge, so
            // text sits right of the icon. The subtitle's baseline follows 24 px lower.
            DrawButtonCaption(cr, b.label, b.x + 182, y + 50, looks[i], 2, Hex(Pal::PanelText));
            SetFont(cr, "DejaVuSans-Bold", 12);
            DrawButtonCaption(cr, b.sub, b.x + 182, y + 74, looks[i], 1.4, Hex(0xD8F4FF));
        } else {
            // The small buttons centre their single line vertically from the font's extents.
            cairo_font_extents_t fe;
            cairo_font_extents(cr, &fe);
            // The baseline is placed (ascent - descent)/2 below the button's middle, which centres
            // the ascent-over-descent span on it. For ascent 14 and descent 4 the baseline falls 5
            // px below the middle.
            DrawButtonCaption(cr, b.label, b.x + b.w / 2, y + b.h / 2 + (fe.ascent - fe.descent) / 2, looks[i], 1.8,
                              Hex(Pal::PanelText));
        }
    }
}

// Makes one button's lit or pressed image. It paints the full menu offscreen with only that button
// changed, then copies the part of it from the button's top-left corner onto c. The canvas size
// sets how much is copied. Because of this the cut matches the menu pixel for pixel, including the
// water behind the rounded corners.
void PaintMenuCut(Canvas& c, int which, int look)
{
    // A temporary full-size canvas, released when the function returns.
    Canvas full(640, 480);
    // Every other button stays at rest, so no other button's look can bleed into the copied
    // rectangle.
    int looks[6] = {0, 0, 0, 0, 0, 0};
    looks[which] = look;
    PaintMenu(full.Cr(), looks);
    // The coordinates are cut to whole pixels, so the copy starts on the button's pixel grid.
    CopyRegion(c, full.Surface(), int(kMenu[which].x), int(kMenu[which].y));
}

// ------------------------------------------------------------------ map --

struct Site {
    // The site's centre in chart pixels. secret only controls whether a mark is drawn; the site
    // still counts for clearance.
    int x, y;
    bool secret;
};
// The dive sites where the chart screen puts them; secret sites get no mark.
const Site kSites[36] = {
    {115, 42, false},  {178, 82, false},  {277, 81, false},  {336, 86, false},  {464, 64, false},  {574, 81, true},
    {91, 158, false},  {259, 164, false}, {401, 139, false}, {67, 246, false},  {168, 215, false}, {248, 227, false},
    {297, 209, false}, {383, 180, false}, {471, 180, false}, {230, 263, false}, {286, 278, false}, {399, 244, false},
    {444, 252, true},  {529, 238, false}, {46, 365, true},   {86, 340, false},  {196, 328, true},  {249, 320, false},
    {363, 308, false}, {542, 284, false}, {168, 381, false}, {236, 406, false}, {294, 342, false}, {387, 347, false},
    {526, 338, false}, {303, 375, false}, {292, 425, false}, {350, 420, false}, {448, 372, false}, {496, 425, false}};

// Returns the distance from (x, y) to the nearest of all 36 sites, secret ones included. Islands
// and soundings use it to stay off the sites.
double SiteClearance(double x, double y)
{
    // Starts far above any real distance, so the first site always becomes the nearest.
    double best = 1e9;
    for (const Site& s : kSites)
        best = std::min(best, std::hypot(x - s.x, y - s.y));
    return best;
}

// An island outline (noisy ellipse) as the current path.
void IslandPath(cairo_t* cr, double cx, double cy, double r, int seed, double grow)
{
    // Discards any current path, so the island path is built from nothing.
    cairo_new_path(cr);
    // Uses 49 points, i = 0 to 48. The last one lies at angle 2 pi, the same point as the first,
    // so the outline closes without a step.
    for (int i = 0; i <= 48; ++i) {
        double a = i * 2 * Pi / 48;
        // The noise is sampled on a circle of radius 2 around (5, 5) in noise space. This keeps
        // the wobble continuous all the way round. The radius varies by the noise times 0.35 r on
        // top of 0.75 r, and grow adds a uniform margin for the shallows and beach rings.
        double rr = r * (0.75 + 0.35 * ValueNoise(std::cos(a) * 2 + 5, std::sin(a) * 2 + 5, seed)) + grow;
        double x = cx + std::cos(a) * rr, y = cy + std::sin(a) * rr * 0.8;
        // Moves to the first point and adds a line to every later one. The height is squashed to
        // 0.8 of the width.
        i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// Builds an island in layers from the outside in: a pale shallows fill, two contour lines, sand,
// green land, a highlight, then a volcano or two palms. Every layer uses the same seed, so the
// rings follow the same shore shape.
void Island(cairo_t* cr, double cx, double cy, double r, int seed, bool volcano)
{
    // Shallows: pale water and depth contours round the shore.
    IslandPath(cr, cx, cy, r, seed, 9);
    // The shallows fill reaches 9 px beyond the shore.
    SetColor(cr, Hex(0xBFF0F0, 0.35));
    cairo_fill(cr);
    // Contour lines at 14 and 22 px out. The nearer one is brighter (alpha 0.3 against 0.18).
    for (double grow : {14.0, 22.0}) {
        IslandPath(cr, cx, cy, r, seed, grow);
        SetColor(cr, Hex(0xFFFFFF, grow < 20 ? 0.3 : 0.18));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    // A beach 3 px wide shows around the land drawn next.
    IslandPath(cr, cx, cy, r, seed, 3);
    SetColor(cr, Hex(0xF2E6C0));
    cairo_fill(cr);
    // The land itself, at the noisy outline with no margin.
    IslandPath(cr, cx, cy, r, seed, 0);
    VerticalGradient(cr, cy - r, Hex(0x7FB45A), cy + r, Hex(0x4E8A3A));
    cairo_fill_preserve(cr);
    StrokeOutline(cr, 1.4, 0.7);
    cairo_new_path(cr);
    SoftSpot(cr, cx - r * 0.3, cy - r * 0.3, r * 0.6, Hex(0xFFFFFF, 0.25));
    // The cone is a trapezoid from a 1.1 r wide base at cy + 0.25 r to a 0.24 r wide top at cy -
    // 0.6 r. An orange glow sits at the crater and a lava stroke runs down.
    if (volcano) {
        cairo_move_to(cr, cx - r * 0.55, cy + r * 0.25);
        cairo_line_to(cr, cx - r * 0.12, cy - r * 0.6);
        cairo_line_to(cr, cx + r * 0.12, cy - r * 0.6);
        cairo_line_to(cr, cx + r * 0.55, cy + r * 0.25);
        cairo_close_path(cr);
        VerticalGradient(cr, cy - r * 0.6, Hex(0x7A6A60), cy + r * 0.25, Hex(0x3E3430));
        cairo_fill_preserve(cr);
        StrokeOutline(cr, 1.4);
        cairo_new_path(cr);
        SoftSpot(cr, cx, cy - r * 0.6, r * 0.35, Hex(0xFF7A2A, 0.9));
        cairo_move_to(cr, cx - 1, cy - r * 0.58);
        cairo_curve_to(cr, cx - 3, cy - r * 0.2, cx + 2, cy, cx, cy + r * 0.2);
        SetColor(cr, Hex(0xFF8A2A));
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    } else {
        // Two palms, 0.35 r apart, each with a 12 px trunk leaning 1 px right at the top.
        for (int t = 0; t < 2; ++t) {
            double tx = cx - r * 0.2 + t * r * 0.35, ty = cy - r * 0.1;
            cairo_move_to(cr, tx, ty + 6);
            cairo_line_to(cr, tx + 1, ty - 6);
            SetColor(cr, Hex(0x6A4A2A));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            for (int l = 0; l < 4; ++l) {
                // Four leaves fan about straight up. (l - 1.5) * 0.7 gives -1.05, -0.35, 0.35 and
                // 1.05 rad from vertical.
                double a = -Pi / 2 + (l - 1.5) * 0.7;
                Ellipse(cr, tx + 1 + std::cos(a) * 4, ty - 6 + std::sin(a) * 3, 4, 1.6);
                SetColor(cr, Hex(0x2E6E31));
                cairo_fill(cr);
            }
        }
    }
}

// A dive site: a ring with a dive flag, clear enough to read at a glance
// but small enough that the chest, sign or ship drawn over it covers it.
void SiteMark(cairo_t* cr, double x, double y)
{
    // A ring of radius 10 with a faint dark fill, kept for the two strokes that follow.
    Ellipse(cr, x, y, 10, 10);
    SetColor(cr, Hex(0x0B2A40, 0.35));
    cairo_fill_preserve(cr);
    // The 3.4 px dark stroke lies under a 1.8 px cream stroke, leaving a 0.8 px dark edge on each
    // side of the cream ring.
    SetColor(cr, Hex(Pal::Outline, 0.7));
    cairo_set_line_width(cr, 3.4);
    cairo_stroke_preserve(cr);
    // The cream ring is drawn over the dark stroke, on the same kept path.
    SetColor(cr, Hex(0xF6EBD0, 0.95));
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    Ellipse(cr, x, y, 2.6, 2.6);
    SetColor(cr, Hex(0xF6EBD0));
    cairo_fill(cr);
    // Red dive flag with its white diagonal on a short pole, inside the
    // 36 x 34 chest that covers an offered site.
    cairo_move_to(cr, x + 6.5, y - 6);
    // The pole runs from 6 to 16 px above the centre, at x + 6.5, so the flag stays within about
    // 16 px of the site.
    cairo_line_to(cr, x + 6.5, y - 16);
    SetColor(cr, Hex(Pal::Outline));
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    // The flag is 9 x 6.5 px at the top of the pole, and its white diagonal runs corner to corner
    // inside it.
    cairo_rectangle(cr, x + 7, y - 16, 9, 6.5);
    FillOutlined(cr, Hex(0xD64545), 1);
    cairo_new_path(cr);
    cairo_move_to(cr, x + 7.5, y - 15.5);
    cairo_line_to(cr, x + 15.5, y - 10);
    SetColor(cr, Hex(0xFFFFFF));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// Draws a compass rose of radius size centred on (cx, cy): a faint ring, eight points, and an N
// above.
void CompassRose(cairo_t* cr, double cx, double cy, double size)
{
    Ellipse(cr, cx, cy, size * 0.62, size * 0.62);
    SetColor(cr, Hex(0xFFFFFF, 0.35));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Points every 45 degrees starting at -pi/2, which is straight up because y grows downward.
    // Odd points are half length.
    for (int i = 0; i < 8; ++i) {
        double a = i * Pi / 4 - Pi / 2, len = i % 2 ? size * 0.5 : size;
        for (int half = 0; half < 2; ++half) {
            cairo_move_to(cr, cx, cy);
            // Each point is two triangles sharing the spoke. Their inner corners sit at 0.22 size,
            // 0.28 rad to either side.
            cairo_line_to(cr, cx + std::cos(a + (half ? 0.28 : -0.28)) * size * 0.22,
                          cy + std::sin(a + (half ? 0.28 : -0.28)) * size * 0.22);
            cairo_line_to(cr, cx + std::cos(a) * len, cy + std::sin(a) * len);
            cairo_close_path(cr);
            Rgb c = i == 0 ? Hex(0xD64545) : Hex(0xF4F0E6);
            // One half is darkened 25% for a bevel. Point 0, the top one, is red.
            FillOutlined(cr, half ? Darker(c, 0.25) : c, 0.9);
            cairo_new_path(cr);
        }
    }
    // The letter is 0.42 of the rose's size.
    SetFont(cr, "DejaVuSerif-Bold", size * 0.42);
    // The N's baseline sits 3 px above the top point's tip.
    DrawText(cr, "N", cx, cy - size - 3, Align::Center, Hex(0xFFFFFF), 1.2);
}

// Paints the chart. The sea, mottling and far corner use the canvas's own w and h. The coast,
// islands, sites, grid and names use fixed coordinates in the 640 x 480 charted area. The site
// marks come last so they lie over everything.
void PaintMap(Canvas& c)
{
    cairo_t* cr = c.Cr();
    // w and h can exceed 640 x 480; the uncharted corner is placed from them.
    double w = c.Width(), h = c.Height();
    // Chart sea: bright shallows in the charted corner, deepening to the dark
    // uncharted waters at the far corner.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, h);
    // A diagonal gradient from top-left to bottom-right across the whole canvas. It is pale at 0,
    // blue at 0.32, dark at 0.58 and nearly black at 1.
    cairo_pattern_add_color_stop_rgb(p, 0, 0.45, 0.8, 0.88);
    cairo_pattern_add_color_stop_rgb(p, 0.32, 0.22, 0.58, 0.74);
    cairo_pattern_add_color_stop_rgb(p, 0.58, 0.07, 0.22, 0.36);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.02, 0.06, 0.13);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    // This Rand feeds the mottling and then the soundings. Changing the number of mottles moves
    // every sounding.
    Rand r(40);
    // 260 soft spots, about half white and half black, each at 5% alpha, break up the flat
    // gradient.
    for (int i = 0; i < 260; ++i) {
        double x = r.Range(0, w), y = r.Range(0, h);
        SoftSpot(cr, x, y, r.Range(20, 60), Hex(r.Unit() < 0.5 ? 0xFFFFFF : 0x000000, 0.05));
    }
    // Chart grid with a darker border line, fading out past the charted area.
    for (int x = 0; x <= 640; x += 64) {
        // The vertical grid lines every 64 px start at y 30, and the horizontal ones run from y 64
        // to 480. The 0.5 offset centres each 1 px line on a pixel row or column so it stays
        // sharp.
        cairo_move_to(cr, x + 0.5, 30);
        cairo_line_to(cr, x + 0.5, 480);
    }
    // Horizontal grid lines every 64 px from y 64 down to 480.
    for (int y = 64; y <= 480; y += 64) {
        cairo_move_to(cr, 0, y + 0.5);
        cairo_line_to(cr, 640, y + 0.5);
    }
    // One stroke draws the whole grid, since all the lines were gathered into a single path.
    SetColor(cr, Hex(0xFFFFFF, 0.13));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The home coast with its port, and the bay in the west.
    auto coast = [&](const std::function<void()>& path) {
        // Builds the path, then strokes it 18 px pale and 6 px sand, keeping it each time, and
        // then fills the land over them. The fill covers the inner half of each stroke. What shows
        // is a 3 px beach with 6 px of pale shallows beyond it, followed by the outline.
        path();
        SetColor(cr, Hex(0xBFF0F0, 0.3));
        cairo_set_line_width(cr, 18);
        cairo_stroke_preserve(cr);
        SetColor(cr, Hex(0xF2E6C0));
        cairo_set_line_width(cr, 6);
        cairo_stroke_preserve(cr);
        // The land gradient is fixed from y 0 to 480, so both coasts share one shading.
        VerticalGradient(cr, 0, Hex(0x7FB45A), 480, Hex(0x4E8A3A));
        cairo_fill_preserve(cr);
        StrokeOutline(cr, 1.6, 0.7);
        cairo_new_path(cr);
    };
    // The home coast along the top-left edge, closed through the canvas corner.
    coast([&] {
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 250, 0);
        cairo_curve_to(cr, 210, 22, 160, 16, 128, 24);
        cairo_curve_to(cr, 88, 34, 40, 22, 0, 62);
        cairo_close_path(cr);
    });
    // The western shore, closed along the left edge.
    coast([&] {
        cairo_move_to(cr, 0, 296);
        cairo_curve_to(cr, 30, 316, 14, 350, 24, 382);
        cairo_curve_to(cr, 32, 412, 20, 442, 0, 472);
        cairo_close_path(cr);
    });
    // Harbour buildings at the port.
    for (int i = 0; i < 4; ++i) {
        // Four houses 16 px apart; every other one sits 4 px lower, and each has a triangular
        // roof.
        double x = 40 + i * 16, y = 14 + (i % 2) * 4;
        cairo_rectangle(cr, x, y, 11, 8);
        FillOutlined(cr, i % 2 ? Hex(0xF4F0E6) : Hex(0xE8D8B0), 1);
        cairo_new_path(cr);
        cairo_move_to(cr, x - 1, y);
        cairo_line_to(cr, x + 5.5, y - 5);
        cairo_line_to(cr, x + 12, y);
        cairo_close_path(cr);
        FillOutlined(cr, Hex(0xC0503A), 1);
        cairo_new_path(cr);
    }
    // Each island's centre, radius and kind, in chart pixels.
    struct Isle {
        double x, y, r;
        bool volcano;
    };
    // An island is skipped when any site lies within r + 12 px of its centre, so no island covers
    // a site. The centre's x serves as its noise seed.
    for (Isle isle : {Isle{212, 128, 20, false}, Isle{492, 210, 15, true}, Isle{600, 200, 20, false},
                      Isle{130, 282, 18, false}, Isle{340, 252, 13, false}, Isle{600, 400, 18, false},
                      Isle{412, 30, 12, false}, Isle{196, 446, 14, false}})
        if (SiteClearance(isle.x, isle.y) > isle.r + 12)
            Island(cr, isle.x, isle.y, isle.r, int(isle.x), isle.volcano);
    // Sewage haze by the polluted sites, lava glow by the volcano.
    SoftSpot(cr, 530, 74, 56, Hex(0x7CFC3A, 0.2));
    // A faint glow centred just below the volcano island at (492, 210).
    SoftSpot(cr, 492, 220, 40, Hex(0xFF7A2A, 0.18));
    // Rocks by the secret site among the rocks.
    for (int i = 0; i < 6; ++i) {
        // Six rocks in a zigzag, every other one 6 px lower, 8 px apart from x 172.
        Ellipse(cr, 172 + i * 8, 344 + (i % 2) * 6, 4.5, 3.2);
        FillOutlined(cr, Hex(Pal::Rock), 1);
        cairo_new_path(cr);
    }
    // Soundings: depths in fathoms scattered between the sites.
    SetFont(cr, "DejaVuSans", 8);
    // Seventy candidate soundings. Any within 26 px of a site or in the region x > 440, y > 335 is
    // skipped, so fewer may be drawn.
    for (int i = 0; i < 70; ++i) {
        double x = r.Range(20, 620), y = r.Range(40, 470);
        if (SiteClearance(x, y) < 26 || (x > 440 && y > 335))
            continue;
        // The depth grows toward the bottom-right. For (300, 200): 4 + 500/30 is about 20.7, plus
        // 0 to 6, shown as 20 to 26.
        DrawText(cr, std::to_string(int(4 + (x + y) / 30 + r.Range(0, 6))), x, y, Align::Center, Hex(0xFFFFFF, 0.4));
    }
    // Names of the waters: opaque cream letters in a dark outline, which they
    // read against at 7:1 and more over the pale shallows as over deep water.
    SetFont(cr, "DejaVuSerif-Bold", 11);
    // A water name and the centre of its baseline.
    struct Name {
        const char* text;
        double x, y;
    };
    // Five names, each centred on its x with a 1.8 px dark outline under cream letters.
    for (Name n : {Name{"THE SHALLOWS", 138, 124}, Name{"SEWAGE REACH", 548, 132}, Name{"LAVA RIFT", 488, 268},
                   Name{"KELP MAZE", 118, 318}, Name{"VICTORY BAY", 405, 402}})
        DrawText(cr, n.text, n.x, n.y, Align::Center, Hex(0xFFF6D8), 1.8, Hex(0x0B2A40, 0.9));
    // The rose has radius 20 at (606, 326).
    CompassRose(cr, 606, 326, 20);
    // Uncharted waters: the whirlpool beyond the last site, and a warning, in the
    // far corner the map scrolls to (its left and top edges clear of the charted
    // waters, so that no name, site or island is cut there).
    const double farX = w - 640, farY = h - 480;
    // farX and farY are the canvas's size beyond 640 x 480, so the whirlpool and warning sit the
    // same way inside the far 640 x 480 corner. On a canvas of exactly 640 x 480 both offsets are
    // 0 and these are drawn over the charted area.
    double wx = farX + 240, wy = farY + 400;
    // Four spiral arms 90 degrees apart. Each has 120 points turning twice (4 pi) while the radius
    // grows from 8 to 128, flattened to 0.6 vertically.
    for (int arm = 0; arm < 4; ++arm) {
        cairo_new_path(cr);
        for (int i = 0; i < 120; ++i) {
            double t = i / 120.0, a = arm * Pi / 2 + t * 4 * Pi, rr = 8 + t * 120;
            double x = wx + std::cos(a) * rr, y = wy + std::sin(a) * rr * 0.6;
            i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
        }
        SetColor(cr, Hex(0x7FD3E6, 0.35));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    // A dark spot at the whirlpool's centre gives it depth.
    SoftSpot(cr, wx, wy, 40, Hex(0x000000, 0.6));
    SetFont(cr, "DejaVuSerif-Bold", 22);
    DrawText(cr, "UNCHARTED WATERS", farX + 320, farY + 296, Align::Center, Hex(0xFFE9A8, 0.6), 0);
    SetFont(cr, "DejaVuSerif-Bold", 14);
    DrawText(cr, "here be hungry fish", farX + 320, farY + 316, Align::Center, Hex(0xFFE9A8, 0.7), 0);
    // The marks are drawn last, so the names, soundings and islands never cover them. Secret sites
    // get none.
    for (const Site& s : kSites)
        if (!s.secret)
            SiteMark(cr, s.x, s.y);
}

// Paints a chest whose lid opens, with letter on a brass plate, fitted to the canvas. The width
// sets the lid and body, and the body reaches to 2 px above the bottom. The plate sits at y 24 and
// the letter's baseline at 28.5.
void Chest(Canvas& c, char letter, bool open)
{
    cairo_t* cr = c.Cr();
    double w = c.Width(), h = c.Height();
    // Open: a yellow glow, a trapezoid lid raised behind, and a gold ellipse of treasure at y 15.
    // Closed: a domed lid from y 2 to 14.
    if (open) {
        SoftSpot(cr, w / 2, 13, 11.5, Hex(0xFFE27A, 0.8));
        cairo_move_to(cr, 4, 14);
        cairo_line_to(cr, 8, 2);
        cairo_line_to(cr, w - 8, 2);
        cairo_line_to(cr, w - 4, 14);
        cairo_close_path(cr);
        FillOutlined(cr, Hex(0x6A4018), 1.6);
        cairo_new_path(cr);
        Ellipse(cr, w / 2, 15, 12, 4);
        SetColor(cr, Hex(0xF2C230));
        cairo_fill(cr);
    } else {
        // The closed lid's curve spans the width less 3 px on each side, matching the body below.
        cairo_move_to(cr, 3, 14);
        cairo_curve_to(cr, 4, 2, w - 4, 2, w - 3, 14);
        cairo_close_path(cr);
        VerticalGradient(cr, 2, Hex(0xC08040), 14, Hex(0x7A4A1A));
        cairo_fill_preserve(cr);
        StrokeOutline(cr, 1.6);
        cairo_new_path(cr);
    }
    // The body starts where the lid ends, at y 14, and leaves 2 px clear at the bottom.
    RoundedRect(cr, 3, 14, w - 6, h - 16, 3);
    VerticalGradient(cr, 14, Hex(0xA86A30), h, Hex(0x5A3412));
    cairo_fill_preserve(cr);
    StrokeOutline(cr, 1.6);
    cairo_new_path(cr);
    // A brass band 3 px high across the body at y 19.
    cairo_rectangle(cr, 3, 19, w - 6, 3);
    SetColor(cr, Hex(0xB8893B));
    cairo_fill(cr);
    // The site's key letter on a brass plate.
    Ellipse(cr, w / 2, 24, 8.5, 8);
    // The plate is an 8.5 x 8 ellipse centred on the width, under the letter.
    FillOutlined(cr, Hex(0xF6E2A0), 1.4);
    cairo_new_path(cr);
    SetFont(cr, "DejaVuSans-Bold", 12);
    // Draws the single character as a one-letter string, centred on the plate.
    DrawText(cr, std::string(1, letter), w / 2, 28.5, Align::Center, Hex(0x3A1A08));
}

// Paints the high score screen: a backdrop, a heading, two framed panels with column headings and
// rules, and two creatures. The rows themselves are not painted here.
void PaintHighScores(Canvas& c)
{
    cairo_t* cr = c.Cr();
    Backdrop(cr, 640, 480, 31);
    SetFont(cr, "DejaVuSerif-Bold", 40);
    DrawTextGradient(cr, "HALL OF FAME", 320, 66, Align::Center, Hex(0xFFF0B0), Hex(0xB8893B), 3.5, Hex(Pal::Outline, 0.95));
    // A sand frame with a 6 px cream inset. The inset's gradient uses the frame's y range, so both
    // panels share one shading.
    auto panel = [&](double x, double y, double w, double h) {
        RoundedRect(cr, x, y, w, h, 12);
        VerticalGradient(cr, y, Hex(0xE8C070), y + h, Hex(0x8A6226));
        cairo_fill_preserve(cr);
        StrokeOutline(cr, 2);
        cairo_new_path(cr);
        RoundedRect(cr, x + 6, y + 6, w - 12, h - 12, 8);
        VerticalGradient(cr, y, Hex(0xFBF4E2), y + h, Hex(0xECDDB8));
        cairo_fill(cr);
    };
    panel(26, 96, 312, 260);
    panel(362, 96, 252, 260);
    SetFont(cr, "DejaVuSans-Bold", 17);
    DrawText(cr, "ADVENTURE", 182, 124, Align::Center, Hex(0x1F5F80));
    DrawText(cr, "ABYSS", 488, 124, Align::Center, Hex(0x1F5F80));
    SetFont(cr, "DejaVuSans-Bold", 11);
    Rgb head = Hex(0x6A4A1E);
    // The left table's NAME column is left-aligned at 49 and SCORE is right-aligned at 264.
    DrawText(cr, "NAME", 49, 146, Align::Left, head);
    DrawText(cr, "SCORE", 264, 146, Align::Right, head);
    // The adventure table's last column is the difficulty played, centred over its
    // abbreviations (Easy, Norm, Hard, Exp, Xtr) between the scores and the rule's
    // end: a short word in the headings' own face fits there, "DIFFICULTY" would
    // have to be squeezed and still run past the rule.
    DrawText(cr, "SKILL", 300, 146, Align::Center, head);
    // The right table's headings, NAME at 389 and DEPTH (FT) right-aligned at 581, match the rule
    // drawn under them.
    DrawText(cr, "NAME", 389, 146, Align::Left, head);
    DrawText(cr, "DEPTH (FT)", 581, 146, Align::Right, head);
    // Rules under the headings, 1.5 px high at y 150.
    for (double x : {40.0, 376.0}) {
        // x below 100 picks the left rule, 284 px wide. The right one is 224 px.
        cairo_rectangle(cr, x, 150, x < 100 ? 284 : 224, 1.5);
        SetColor(cr, Hex(0xB8893B));
        cairo_fill(cr);
    }
    // The creatures go last, at the bottom corners, over the backdrop and below the panels.
    ScaledAt(cr, 30, 370, 0.6, [](cairo_t* g) { PaintShark(g, "basic", 0.3); });
    ScaledAt(cr, 520, 380, 0.8, [](cairo_t* g) { PaintPiranha(g, "white", 0.5); });
}

// Paints a cream panel with a brass and dark frame holding six gems in two columns and three rows.
void PaintTreasurePanel(Canvas& c)
{
    cairo_t* cr = c.Cr();
    double w = c.Width(), h = c.Height();
    // The panel is inset 2 px so the 4 px brass stroke stays inside the canvas.
    RoundedRect(cr, 2, 2, w - 4, h - 4, 12);
    VerticalGradient(cr, 0, Hex(0xFBF4E2), h, Hex(0xE4D2A8));
    cairo_fill_preserve(cr);
    // A 4 px brass stroke, then a 1.4 px dark outline on the same kept path down its middle.
    SetColor(cr, Hex(Pal::Brass));
    cairo_set_line_width(cr, 4);
    cairo_stroke_preserve(cr);
    StrokeOutline(cr, 1.4);
    cairo_new_path(cr);
    uint32_t colours[6] = {0x2ECC71, 0xFF8A2A, 0xA05CE8, 0xE83A4A, 0xE8F4FF, 0xFFD83A};
    for (int i = 0; i < 6; ++i) {
        // Even indices go in the left column (x 46), odd in the right (146). Rows are 52.5 px
        // apart from y 57, so gem 5 sits at (146, 162).
        double cx = i % 2 ? 146 : 46, cy = 57 + (i / 2) * 52.5;
        Ellipse(cr, cx, cy, 22, 20);
        SetColor(cr, Hex(0x1F5F80, 0.15));
        cairo_fill(cr);
        Rgb col = Hex(colours[i]);
        double rx = 15, ry = 14;
        // The gem is a pentagon: shoulders 0.25 ry above the centre, a flat top 1.1 rx wide, and a
        // point at the bottom.
        double gy = cy - ry * 0.25;
        cairo_move_to(cr, cx - rx, gy);
        cairo_line_to(cr, cx - rx * 0.55, cy - ry);
        cairo_line_to(cr, cx + rx * 0.55, cy - ry);
        cairo_line_to(cr, cx + rx, gy);
        cairo_line_to(cr, cx, cy + ry);
        cairo_close_path(cr);
        VerticalGradient(cr, cy - ry, Lighter(col, 0.45), cy + ry, Darker(col, 0.35));
        cairo_fill_preserve(cr);
        StrokeOutline(cr, 1.6);
        cairo_new_path(cr);
        // A small white glint on each gem's upper left.
        SoftSpot(cr, cx - 5, cy - 8, 4, Hex(0xFFFFFF, 0.9));
    }
}

} // namespace

// Adds the screen painters to the registry by image name. Add assigns into a map, so a later Add
// with the same name replaces the earlier one.
void RegisterScreens(Registry& reg)
{
    reg.Add("title", [](Canvas& c, const ImageSpec&) { PaintTitle(c); });
    // The loading panel fills its image less a 2 px margin, with corner radius 16.
    reg.Add("title_bar", [](Canvas& c, const ImageSpec& s) {
        cairo_t* cr = c.Cr();
        // The panel size comes from the manifest entry rather than fixed numbers.
        RoundedRect(cr, 2, 2, s.width - 4, s.height - 4, 16);
        VerticalGradient(cr, 0, Hex(0xE8C070), s.height, Hex(0x8A6226));
        cairo_fill_preserve(cr);
        StrokeOutline(cr, 2);
        cairo_new_path(cr);
        // Trough the gold bar fills: (23, 15), 434 x 18.
        RoundedRect(cr, 20, 12, 440, 24, 5);
        // A dark rounded rectangle at (20, 12), 440 x 24, then a 434 x 18 inner rectangle at (23,
        // 15). This leaves a 3 px dark rim around the trough.
        SetColor(cr, Hex(Pal::Outline, 0.95));
        cairo_fill(cr);
        // The trough's inner rectangle starts at (23, 15), where the gold bar starts filling.
        cairo_rectangle(cr, 23, 15, 434, 18);
        VerticalGradient(cr, 15, Hex(0x05101C), 33, Hex(0x1A3A50));
        cairo_fill(cr);
        SetFont(cr, "DejaVuSans-Bold", 13);
        DrawText(cr, "LOADING THE DEEP...", s.width / 2.0, 56, Align::Center, Hex(0xFFE9A8), 1.4);
    });
    // The gold bar fills its whole image. Its stripes slant 8 px across the height and repeat
    // every 18 px.
    reg.Add("title_goldbar", [](Canvas& c, const ImageSpec& s) {
        cairo_t* cr = c.Cr();
        cairo_rectangle(cr, 0, 0, s.width, s.height);
        // A pale highlight at the top, full gold 5 px down, and dark gold at the bottom edge.
        VerticalGradient3(cr, 0, Hex(0xFFF4C0), 5, Hex(0xF2C230), s.height, Hex(0x8A5A10));
        cairo_fill(cr);
        for (int x = 0; x < s.width; x += 18) {
            cairo_move_to(cr, x, s.height);
            cairo_line_to(cr, x + 8, 0);
            SetColor(cr, Hex(0xFFFFFF, 0.18));
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
        }
    });
    // The three continue-button images differ only in look, 0, 1 and 2, so the glass and label
    // line up across states.
    reg.Add("title_continue", [](Canvas& c, const ImageSpec& s) {
        PaintGlassButton(c.Cr(), 0, 0, s.width, s.height, "CLICK HERE TO CONTINUE", 13, 0, 8);
    });
    reg.Add("title_continue_over", [](Canvas& c, const ImageSpec& s) {
        PaintGlassButton(c.Cr(), 0, 0, s.width, s.height, "CLICK HERE TO CONTINUE", 13, 1, 8);
    });
    reg.Add("title_continue_down", [](Canvas& c, const ImageSpec& s) {
        PaintGlassButton(c.Cr(), 0, 0, s.width, s.height, "CLICK HERE TO CONTINUE", 13, 2, 8);
    });
    // The menu at rest, every button at look 0.
    reg.Add("gameselector", [](Canvas& c, const ImageSpec&) {
        int looks[6] = {0, 0, 0, 0, 0, 0};
        PaintMenu(c.Cr(), looks);
    });
    // The names follow kMenu's order, so index i paints the matching button.
    const char* names[6] = {"adventure", "abyss", "tutor", "hall", "options", "quit"};
    for (int i = 0; i < 6; ++i) {
        // i is captured by value, so each painter keeps its own index after the loop ends.
        reg.Add(std::string("button_") + names[i] + "_over", [i](Canvas& c, const ImageSpec&) { PaintMenuCut(c, i, 1); });
        reg.Add(std::string("button_") + names[i] + "_down", [i](Canvas& c, const ImageSpec&) { PaintMenuCut(c, i, 2); });
    }
    // The chart, at whatever size the manifest gives.
    reg.Add("mapbg", [](Canvas& c, const ImageSpec&) { PaintMap(c); });
    // A small flag on a pole, for a map ship drawn small.
    reg.Add("mapship", [](Canvas& c, const ImageSpec&) {
        cairo_t* cr = c.Cr();
        cairo_move_to(cr, 6, 17);
        cairo_line_to(cr, 6, 2);
        SetColor(cr, Hex(0x3A2A1A));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_move_to(cr, 7, 2);
        cairo_line_to(cr, 18, 6);
        cairo_line_to(cr, 7, 10);
        cairo_close_path(cr);
        FillOutlined(cr, Hex(0xD64545), 1.2);
        cairo_new_path(cr);
        Ellipse(cr, 6, 17, 4, 1.5);
        SetColor(cr, Hex(0x3A2A1A));
        cairo_fill(cr);
    });
    // Course dots with a clear pixel round them, so their outline is not cut.
    reg.Add("point", [](Canvas& c, const ImageSpec&) {
        // The dot sits at (4, 4), radius 2.4, with a 0.8 px outline.
        Ellipse(c.Cr(), 4, 4, 2.4, 2.4);
        FillOutlined(c.Cr(), Hex(0xFFFFFF), 0.8);
    });
    // The same dot in green.
    reg.Add("point_green", [](Canvas& c, const ImageSpec&) {
        Ellipse(c.Cr(), 4, 4, 2.4, 2.4);
        FillOutlined(c.Cr(), Hex(0x5CFF8A), 0.8);
    });
    // An animated ship in cels. Its bob (1.2 px) and roll (0.06 rad) are sines of 2 pi t, so the
    // last cel leads back into the first.
    reg.Add("mapshipcolor", [](Canvas& c, const ImageSpec& s) {
        PaintCels(c, s, [](cairo_t* cr, int, int, double t, double w, double) {
            // th runs once round the circle over the strip, since t goes from 0 toward 1.
            double th = 2 * Pi * t;
            // The hull's deck line is centred 30 px down the cel, plus the bob.
            cairo_translate(cr, w / 2, 30 + 1.2 * std::sin(th));
            // The roll is 0.8 rad out of phase with the bob, so the ship tips before it rises.
            cairo_rotate(cr, 0.06 * std::sin(th + 0.8));
            cairo_move_to(cr, -20, 0);
            cairo_line_to(cr, 20, 0);
            cairo_line_to(cr, 14, 9);
            cairo_line_to(cr, -15, 9);
            cairo_close_path(cr);
            VerticalGradient(cr, 0, Hex(0xA86A30), 9, Hex(0x5A3412));
            cairo_fill_preserve(cr);
            StrokeOutline(cr, 1.6);
            cairo_new_path(cr);
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, 0, -26);
            SetColor(cr, Hex(0x3A2A1A));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            cairo_move_to(cr, 1, -25);
            // The mainsail's belly swings 2 px with the same phase, so the sail breathes with the
            // swell.
            cairo_curve_to(cr, 14 + 2 * std::sin(th), -18, 14 + 2 * std::sin(th), -8, 1, -3);
            cairo_close_path(cr);
            FillOutlined(cr, Hex(0xF4F0E6), 1.4);
            cairo_new_path(cr);
            cairo_move_to(cr, -1, -22);
            cairo_curve_to(cr, -10, -16, -10, -8, -1, -5);
            cairo_close_path(cr);
            FillOutlined(cr, Hex(0xE8E0D0), 1.4);
            cairo_new_path(cr);
            cairo_move_to(cr, 0, -26);
            cairo_line_to(cr, 8, -28);
            cairo_line_to(cr, 0, -30);
            SetColor(cr, Hex(0xD64545));
            cairo_fill(cr);
            // Wake.
            cairo_move_to(cr, -22, 8);
            // The wake's two control points move in opposite directions, so it ripples as the hull
            // bobs.
            cairo_curve_to(cr, -16, 4 + std::sin(th) * 2, 16, 4 - std::sin(th) * 2, 22, 8);
            SetColor(cr, Hex(0xFFFFFF, 0.7));
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        });
    });
    // Paints a rope frame and a brass compass in the image's lower-right.
    reg.Add("mapscreen_arch", [](Canvas& c, const ImageSpec& s) {
        // A rope frame round the chart's bottom-right corner with a brass
        // compass in the corner; sites 34 and 35 and the ship on them lie
        // inside the frame's open part (x < 110, y < 110 here).
        cairo_t* cr = c.Cr();
        // Every position below is measured from the image's right and bottom edges.
        const double w = s.width, h = s.height;
        // Three strokes on one kept path: 7 px dark, 5 px tan, then thin dashed brown strands.
        auto rope = [&](const std::function<void()>& path) {
            path();
            SetColor(cr, Hex(Pal::Outline, 0.8));
            cairo_set_line_width(cr, 7);
            cairo_stroke_preserve(cr);
            SetColor(cr, Hex(0xC8A870));
            cairo_set_line_width(cr, 5);
            cairo_stroke_preserve(cr);
            SetColor(cr, Hex(0x8A6A3A));
            cairo_set_line_width(cr, 1.2);
            // The 2.5 on, 3.5 off dash pattern draws the rope's twist.
            const double dashes[] = {2.5, 3.5};
            cairo_set_dash(cr, dashes, 2, 0);
            cairo_stroke(cr);
            // Turns dashing off again, or every later stroke on this context would be dashed too.
            cairo_set_dash(cr, nullptr, 0, 0);
        };
        // One rope comes down the right side, and one runs along the bottom to meet the compass.
        rope([&] {
            cairo_move_to(cr, w - 8, 0);
            cairo_curve_to(cr, w - 2, h * 0.35, w - 14, h * 0.5, w - 30, h * 0.62);
        });
        rope([&] {
            cairo_move_to(cr, 0, h - 6);
            cairo_curve_to(cr, w * 0.3, h - 14, w * 0.55, h - 2, w - 62, h - 26);
        });
        // The compass sits 38 px from the right edge and 44 px from the bottom.
        const double cx = w - 38, cy = h - 44;
        // A brass bezel of radius 30, then a cream face of radius 23 over it.
        Ellipse(cr, cx, cy, 30, 30);
        VerticalGradient(cr, cy - 30, Hex(0xF0D080), cy + 30, Hex(0x8A6226));
        cairo_fill_preserve(cr);
        StrokeOutline(cr, 2);
        cairo_new_path(cr);
        Ellipse(cr, cx, cy, 23, 23);
        SetColor(cr, Hex(0xF6EBD0));
        cairo_fill_preserve(cr);
        StrokeOutline(cr, 1.2);
        cairo_new_path(cr);
        // Eight needles every 45 degrees from straight up. Even needles are 20 long and odd ones
        // 11. Each is a single triangle whose base is 0.35 rad to one side.
        for (int i = 0; i < 8; ++i) {
            double a = i * Pi / 4 - Pi / 2, len = i % 2 ? 11 : 20;
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + std::cos(a - 0.35) * 5, cy + std::sin(a - 0.35) * 5);
            cairo_line_to(cr, cx + std::cos(a) * len, cy + std::sin(a) * len);
            cairo_close_path(cr);
            FillOutlined(cr, i == 0 ? Hex(0xD64545) : i % 2 ? Hex(0xB8893B) : Hex(0x1F5F80), 0.8);
            cairo_new_path(cr);
        }
        // A glint on the bezel's upper left.
        SoftSpot(cr, cx - 10, cy - 12, 10, Hex(0xFFFFFF, 0.5));
    });
    // Registers a closed and an open chest for each letter.
    for (char l : {'a', 'b', 'c'}) {
        // l - 32 turns the lowercase letter into its uppercase ASCII letter for the plate.
        reg.Add(std::string("mapchest_") + l, [l](Canvas& c, const ImageSpec&) { Chest(c, char(l - 32), false); });
        reg.Add(std::string("mapchest_") + l + "_open", [l](Canvas& c, const ImageSpec&) { Chest(c, char(l - 32), true); });
    }
    reg.Add("high_score_bg", [](Canvas& c, const ImageSpec&) { PaintHighScores(c); });
    reg.Add("tab_panel_treasure", [](Canvas& c, const ImageSpec&) { PaintTreasurePanel(c); });
    // Four boss portraits on a 2 x 2 grid of 136 x 128 frames, at x 2 or 150 and y 2 or 164.
    reg.Add("abyss_boss", [](Canvas& c, const ImageSpec&) {
        cairo_t* cr = c.Cr();
        struct Q {
            double x, y, scale, ox, oy;
        };
        // Torpedo boss, ghost ship, mechanical shark, mechanical squid.
        Q q[4] = {{2, 2, 0.5, 6, 22}, {150, 2, 0.36, 34, 2}, {2, 164, 0.5, 8, 8}, {150, 164, 0.42, 4, 30}};
        // The portrait kinds, in frame order.
        int kinds[4] = {0, 1, 2, 3};
        for (int i = 0; i < 4; ++i) {
            // Each frame is a dark gradient panel with a 3 px brass rim and a thin dark outline on
            // top of it.
            RoundedRect(cr, q[i].x, q[i].y, 136, 128, 10);
            VerticalGradient(cr, q[i].y, Hex(0x1F5F80), q[i].y + 128, Hex(0x0B1E3A));
            cairo_fill_preserve(cr);
            SetColor(cr, Hex(Pal::Brass));
            cairo_set_line_width(cr, 3);
            cairo_stroke_preserve(cr);
            StrokeOutline(cr, 1);
            cairo_new_path(cr);
            // The save and restore undo this frame's clip and transform before the next.
            cairo_save(cr);
            // The clip is the frame's inside, 2 px in, so a portrait that runs past it is cut off
            // under the rim.
            RoundedRect(cr, q[i].x + 2, q[i].y + 2, 132, 124, 9);
            cairo_clip(cr);
            // Each boss gets its own offset inside the frame before its own scale, so the offsets
            // are in frame pixels.
            cairo_translate(cr, q[i].x + q[i].ox, q[i].y + q[i].oy);
            cairo_scale(cr, q[i].scale, q[i].scale);
            PaintBossPortrait(cr, kinds[i]);
            cairo_restore(cr);
        }
    });
}

} // namespace Zant::Art
