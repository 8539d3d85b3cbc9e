#include "tests/support/TextContrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <iomanip>
#include <sstream>

#include "framework/graphics/Image.h"

namespace TestSupport {

namespace {

// How much of the marking colour a pixel took on over the bare frame: 0 (none) to
// 1 (a glyph covers it whole); -1 where the bare pixel is too near the marking
// colour to tell.
double Coverage(uint32_t marked, uint32_t bare)
{
    int moved = 0, room = 0;
    for (int shift : {0, 8, 16}) {
        const int b = int((bare >> shift) & 0xFF), m = int((marked >> shift) & 0xFF),
                  mark = int((MARKING >> shift) & 0xFF);
        if (std::abs(mark - b) > room) {
            room = std::abs(mark - b);
            moved = (m - b) * (mark > b ? 1 : -1);
        }
    }
    if (room < 64)
        return -1;
    return std::clamp(double(moved) / room, 0.0, 1.0);
}

double Tone(uint32_t pixel)
{
    return std::log(RelativeLuminance(pixel) + 0.05);
}

double Median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// A pixel at least this much covered belongs to the glyph; the solid part of a
// stroke or rim is covered at least SOLID as much as its most covered pixel.
constexpr double TOUCHED = 0.1;
constexpr double SOLID = 0.9;
// How far round the letters the pixels "right round" them reach: an outline of one
// pixel and as much again of what lies beyond it.
constexpr int REACH = 2;
// How far from the letters an outline of theirs may reach.
constexpr int RIM_REACH = 3;
// How far from the letters the surround beyond an outline is looked at.
constexpr int BEYOND_REACH = RIM_REACH + 2;
// A surround is a face when nearly all of it lies within this contrast of the
// median tone of its own row: a panel, a plate or a button face, flat or gently
// shaded in bands and gradients down it, not water or a creature.
constexpr double FLAT_SPREAD = 1.2;
constexpr double FLAT_SHARE = 0.9;
// A face shades gently: its lightest band lies within this contrast of its
// darkest. A creature's back and belly round a word differ far more.
constexpr double FACE_SHADING = 2.0;
// A row of the surround needs this many pixels to count as one of the face's
// bands (a row cut short by the frame, or a corner, says little).
constexpr int BAND_PIXELS = 4;
// The least letter pixels a text needs to be read at all (a full stop has fewer).
constexpr int FEWEST_PIXELS = 6;

struct Masks {
    int w = 0, h = 0;
    std::vector<double> letters, outlines; // coverage of every text's letters and outlines
    size_t At(int x, int y) const { return size_t(y) * size_t(w) + size_t(x); }
};

// The masks are two frames of doubles: kept from call to call, since a fresh block
// that large is mapped and faulted in anew every time.
void FindGlyphs(const TextFrames& frames, Masks& m)
{
    m.w = frames.full.GetWidth();
    m.h = frames.full.GetHeight();
    m.letters.assign(size_t(m.w) * m.h, 0);
    m.outlines.assign(size_t(m.w) * m.h, 0);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            const uint32_t bare = frames.bare.Pixel(x, y);
            m.letters[m.At(x, y)] = std::max(0.0, Coverage(frames.letters.Pixel(x, y), bare));
            m.outlines[m.At(x, y)] = std::max(0.0, Coverage(frames.outlines.Pixel(x, y), bare));
        }
}

// The pixels within reach of the marked ones (whose box is x0..x1, y0..y1) that
// pass the test.
template <typename Test>
std::vector<size_t> Near(const Masks& m, const std::vector<char>& marked, int x0, int y0, int x1, int y1, int reach,
                         const Test& test)
{
    std::vector<size_t> found;
    for (int y = std::max(0, y0 - reach); y <= std::min(m.h - 1, y1 + reach); ++y)
        for (int x = std::max(0, x0 - reach); x <= std::min(m.w - 1, x1 + reach); ++x) {
            const size_t i = m.At(x, y);
            if (marked[i] || !test(i))
                continue;
            bool near = false;
            for (int ny = std::max(0, y - reach); ny <= std::min(m.h - 1, y + reach) && !near; ++ny)
                for (int nx = std::max(0, x - reach); nx <= std::min(m.w - 1, x + reach) && !near; ++nx)
                    near = marked[m.At(nx, ny)];
            if (near)
                found.push_back(i);
        }
    return found;
}

// How many steps (counting diagonal ones as one) the pixel lies from the nearest
// marked one, up to reach.
int Distance(const Masks& m, const std::vector<char>& marked, size_t i, int reach)
{
    const int x = int(i % size_t(m.w)), y = int(i / size_t(m.w));
    for (int d = 1; d < reach; ++d)
        for (int ny = std::max(0, y - d); ny <= std::min(m.h - 1, y + d); ++ny)
            for (int nx = std::max(0, x - d); nx <= std::min(m.w - 1, x + d); ++nx)
                if (marked[m.At(nx, ny)])
                    return d;
    return reach;
}

// Whether another text's letters lie as near the pixel as this one's, `own` steps:
// a rim pixel as near both is not this text's own.
bool NearerOthers(const Masks& m, const std::vector<char>& mine, size_t i, int own)
{
    const int x = int(i % size_t(m.w)), y = int(i / size_t(m.w));
    const int d = own;
    for (int ny = std::max(0, y - d); ny <= std::min(m.h - 1, y + d); ++ny)
        for (int nx = std::max(0, x - d); nx <= std::min(m.w - 1, x + d); ++nx) {
            const size_t j = m.At(nx, ny);
            if (!mine[j] && m.letters[j] >= TOUCHED)
                return true;
        }
    return false;
}

// Whether some of the text's glyphs (a space aside) show no letter at all on the
// frame while others do: a dialog or panel drawn later cuts the text, which is no
// longer there to be read, like a text hidden whole.
bool CutUnderOthers(const Masks& m, const Zant::Rect& frame, const DrawnText& text)
{
    bool shown = false, hidden = false;
    for (size_t k = 0; k < text.letters.size(); ++k) {
        if (text.letters.size() == text.text.size() && std::isspace(static_cast<unsigned char>(text.text[k])))
            continue;
        const Zant::Rect r = text.letters[k].Intersection(frame);
        if (r.width <= 0 || r.height <= 0)
            continue;
        bool marked = false;
        for (int y = r.y; y < r.y + r.height && !marked; ++y)
            for (int x = r.x; x < r.x + r.width && !marked; ++x)
                marked = m.letters[m.At(x, y)] >= TOUCHED;
        (marked ? shown : hidden) = true;
    }
    return shown && hidden;
}

// Whether a glyph of the text (a space aside) reaches past the frame: the reader
// sees the text cut by the window's edge.
bool LeavesFrame(const Zant::Rect& frame, const DrawnText& text)
{
    for (size_t k = 0; k < text.letters.size(); ++k) {
        if (text.letters.size() == text.text.size() && std::isspace(static_cast<unsigned char>(text.text[k])))
            continue;
        const Zant::Rect& r = text.letters[k];
        if (r.width <= 0 || r.height <= 0)
            continue;
        if (r.x < frame.x || r.y < frame.y || r.x + r.width > frame.x + frame.width ||
            r.y + r.height > frame.y + frame.height)
            return true;
    }
    return false;
}

// The face beyond a text's outline, read in rows: a face shades down itself in
// bands and gradients, each row of it nearly one tone. Light letters must read on
// its lightest band, dark ones on its darkest.
struct Face {
    bool found = false;
    double lightest = 0, darkest = 0, median = 0; // log tones
};

Face FindFace(const Masks& m, const std::vector<size_t>& surround, const std::function<double(size_t)>& tone,
              int top, int bottom)
{
    Face face;
    if (surround.empty())
        return face;
    std::map<int, std::vector<double>> rows;
    std::vector<double> all;
    for (size_t i : surround) {
        rows[int(i / size_t(m.w))].push_back(tone(i));
        all.push_back(tone(i));
    }
    size_t within = 0;
    bool any = false;
    double lightestRow = 0, darkestRow = 0;
    bool anyRow = false;
    for (const auto& [y, row] : rows) {
        if (int(row.size()) < BAND_PIXELS)
            continue;
        const double band = Median(row);
        lightestRow = anyRow ? std::max(lightestRow, band) : band;
        darkestRow = anyRow ? std::min(darkestRow, band) : band;
        anyRow = true;
        const size_t level = size_t(std::count_if(row.begin(), row.end(), [&](double t) {
            return std::abs(t - band) <= std::log(FLAT_SPREAD);
        }));
        within += level;
        // The bands the letters stand on are those beside them, on the rows they
        // span; only a row of one tone is a band of the face: a row a cloud or a
        // creature reaches into is the art beyond it.
        if (y < top || y > bottom || double(level) < FLAT_SHARE * double(row.size()))
            continue;
        face.lightest = any ? std::max(face.lightest, band) : band;
        face.darkest = any ? std::min(face.darkest, band) : band;
        any = true;
    }
    face.found = any && double(within) >= FLAT_SHARE * double(all.size()) &&
                 lightestRow - darkestRow <= std::log(FACE_SHADING);
    face.median = Median(all);
    return face;
}

// The least contrast of the letters (tone ink) to a band of the pixels right round
// them: each row and each column of the ring, by its median, a short one (a corner,
// a row cut by the frame) aside; none at all leaves nothing to fall short.
double WorstBand(const Masks& m, const std::vector<size_t>& ring, const std::function<double(size_t)>& tone,
                 double ink)
{
    std::map<int, std::vector<double>> rows, columns;
    for (size_t i : ring) {
        rows[int(i / size_t(m.w))].push_back(tone(i));
        columns[int(i % size_t(m.w))].push_back(tone(i));
    }
    double worst = 0;
    bool any = false;
    for (const std::map<int, std::vector<double>>* bands : {&rows, &columns})
        for (const auto& [at, band] : *bands) {
            if (int(band.size()) < BAND_PIXELS)
                continue;
            const double contrast = std::exp(std::abs(ink - Median(band)));
            worst = any ? std::min(worst, contrast) : contrast;
            any = true;
        }
    return any ? worst : HUGE_VAL;
}

} // namespace

std::vector<TextContrast> MeasureTexts(const TextFrames& frames, const std::vector<DrawnText>& texts)
{
    std::vector<TextContrast> measured;
    thread_local Masks masks;
    thread_local std::vector<char> mine;
    FindGlyphs(frames, masks);
    const Masks& m = masks;
    const Zant::Rect frame(0, 0, m.w, m.h);
    const auto tone = [&](size_t i) { return Tone(frames.full.GetBits()[i]); };
    mine.assign(size_t(m.w) * m.h, 0);
    for (size_t index = 0; index < texts.size(); ++index) {
        const DrawnText& text = texts[index];
        if (CutUnderOthers(m, frame, text))
            continue;
        const bool leaves = LeavesFrame(frame, text);
        // The text's letters: the marked pixels inside its glyphs.
        std::vector<size_t> letters;
        int x0 = m.w, y0 = m.h, x1 = -1, y1 = -1;
        double most = 0;
        for (const Zant::Rect& glyph : text.letters) {
            const Zant::Rect r = glyph.Intersection(frame);
            for (int y = r.y; y < r.y + r.height; ++y)
                for (int x = r.x; x < r.x + r.width; ++x) {
                    const size_t i = m.At(x, y);
                    if (m.letters[i] < TOUCHED || mine[i])
                        continue;
                    mine[i] = 1;
                    letters.push_back(i);
                    most = std::max(most, m.letters[i]);
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
        }
        // The letters' tone: that of their full strokes, not of their blended
        // edges, which a thin letter has more of than strokes.
        std::vector<double> strokes;
        for (size_t i : letters)
            if (m.letters[i] >= SOLID * most)
                strokes.push_back(tone(i));
        // What lies right round them: their outline, shadow or glow and the
        // picture, each pixel as seen, other texts' letters aside. Contrast being
        // a ratio, their tone is the mean of the pixels' log luminances, each
        // pixel counted by its nearness (1 beside the letters, 1/2 a step out).
        const std::vector<size_t> ring =
            Near(m, mine, x0, y0, x1, y1, REACH, [&](size_t i) { return m.letters[i] == 0; });
        if (int(letters.size()) >= FEWEST_PIXELS && !ring.empty()) {
            TextContrast t;
            t.text = text.text;
            t.index = index;
            t.x = x0, t.y = y0, t.w = x1 - x0 + 1, t.h = y1 - y0 + 1;
            t.leavesFrame = leaves;
            const double ink = Median(strokes);
            double round = 0, weights = 0;
            for (size_t i : ring) {
                const double weight = 1.0 / Distance(m, mine, i, REACH);
                round += weight * tone(i);
                weights += weight;
            }
            t.around = std::exp(std::abs(ink - round / weights));
            t.ratio = t.around;
            t.needed = LEGIBLE_CONTRAST;
            // A creature's word with no rim of its own stands on a plate of its
            // creature's art, and reads by its own colour on every part of it: a
            // letter's tail reaching past the plate onto a rim of the letters' tone
            // is lost ("Q" reads "O"), however well the rest of the plate parts
            // them. Each band round the letters, row by row and column by column,
            // must do.
            if (text.onCreature && !text.outlined) {
                t.band = WorstBand(m, ring, tone, ink);
                t.ratio = std::min(t.around, t.band);
            }
            // An outline of its own, read by its solid part like the strokes. A rim
            // pixel lying as near another text's letters (the rest of a word drawn in
            // a second run beside it) is not this one's own.
            if (text.outlined) {
                const std::vector<size_t> outline = Near(m, mine, x0, y0, x1, y1, RIM_REACH, [&](size_t i) {
                    return m.outlines[i] >= TOUCHED && m.letters[i] == 0 &&
                           !NearerOthers(m, mine, i, Distance(m, mine, i, RIM_REACH + 1));
                });
                double rimMost = 0;
                for (size_t i : outline)
                    rimMost = std::max(rimMost, m.outlines[i]);
                std::vector<double> solid;
                for (size_t i : outline)
                    if (m.outlines[i] >= SOLID * rimMost)
                        solid.push_back(tone(i));
                if (!solid.empty()) {
                    t.outlined = true;
                    t.outline = std::exp(std::abs(ink - Median(solid)));
                    if (t.outline / OUTLINE_CONTRAST < t.around / LEGIBLE_CONTRAST)
                        t.ratio = t.outline, t.needed = OUTLINE_CONTRAST;
                    // What lies beyond the outline, every text's letters and
                    // outlines aside: where it is flat, it is what the letters
                    // stand on.
                    const Face face = FindFace(
                        m,
                        Near(m, mine, x0, y0, x1, y1, BEYOND_REACH,
                             [&](size_t i) {
                                 const int x = int(i % size_t(m.w)), y = int(i / size_t(m.w));
                                 return m.letters[i] == 0 && m.outlines[i] == 0 &&
                                        std::none_of(text.laidBeside.begin(), text.laidBeside.end(),
                                                     [&](const Zant::Rect& r) { return r.Intersects(Zant::Rect(x, y, 1, 1)); });
                             }),
                        tone, y0, y1);
                    t.flatBeyond = face.found && !text.onCreature;
                    if (t.flatBeyond) {
                        const double band = ink > face.median ? face.lightest : face.darkest;
                        t.beyond = std::exp(std::abs(ink - band));
                        // On a face (a plate, a panel) the letters read by themselves;
                        // the rim is for busy art, and only there must they reach
                        // 7:1 against it.
                        t.ratio = std::min(t.around, t.beyond), t.needed = LEGIBLE_CONTRAST;
                    }
                }
            }
            measured.push_back(t);
        }
        for (size_t i : letters)
            mine[i] = 0;
    }
    return measured;
}

TextRecorder::TextRecorder(int frameWidth, int frameHeight)
    : mWidth(frameWidth), mHeight(frameHeight), mWas(Zant::SetTextWatch(this))
{
}

TextRecorder::~TextRecorder()
{
    Zant::SetTextWatch(mWas);
}

void TextRecorder::Draw(Drawing drawing)
{
    mDrawing = drawing;
    mRecording = drawing == Drawing::FULL;
    if (mRecording)
        mTexts.clear();
}

void TextRecorder::Finish()
{
    mDrawing = Drawing::FULL;
    mRecording = false;
}

bool IsLetters(const std::string& layer)
{
    return layer.empty() || layer == "MAIN";
}

bool IsOutline(const std::string& layer)
{
    return layer.size() >= 3 && layer.compare(layer.size() - 3, 3, "RIM") == 0;
}

bool TextRecorder::DrawsLayer(const std::string& layer, Zant::Color& color)
{
    switch (mDrawing) {
    case Drawing::FULL:
        return true;
    case Drawing::BARE:
        return false;
    case Drawing::LETTERS:
    case Drawing::OUTLINES:
        if (mDrawing == Drawing::LETTERS ? !IsLetters(layer) : !IsOutline(layer))
            return false;
        color = Zant::Color(int((MARKING >> 16) & 0xFF), int((MARKING >> 8) & 0xFF), int(MARKING & 0xFF), 255);
        return true;
    }
    return true;
}

void TextRecorder::TextDrawn(const Zant::Image* target, const Zant::Font*, const std::string& text,
                             const Zant::Color&, const std::vector<Zant::WatchedGlyph>& glyphs)
{
    if (!mRecording || target == nullptr || target->GetWidth() != mWidth ||
        target->GetHeight() != mHeight)
        return;
    DrawnText drawn;
    drawn.text = text;
    for (const Zant::WatchedGlyph& glyph : glyphs) {
        if (IsLetters(glyph.layer))
            drawn.letters.push_back(glyph.rect);
        else if (IsOutline(glyph.layer))
            drawn.outlined = true;
    }
    mTexts.push_back(std::move(drawn));
}

void ListIllegibleTexts(const TextFrames& frames, const std::vector<DrawnText>& texts, const std::string& folder,
                        const std::string& name, const std::string& listing)
{
    std::ostringstream all;
    all << std::fixed << std::setprecision(2);
    all << "# text, box, its measure: letters to what is right round them, rim included, to their outline and to\n"
           "# a flat face beyond it\n";
    for (const TextContrast& t : MeasureTexts(frames, texts)) {
        std::ostringstream line;
        line << std::fixed << std::setprecision(2);
        line << "\"" << t.text << "\" at " << t.x << "," << t.y << " (" << t.w << "x" << t.h << "): " << t.ratio
             << ":1";
        const char* against = t.ratio == t.outline   ? " to its outline"
                              : t.ratio == t.beyond ? " to the face beyond its outline"
                                                    : " to what is right round it";
        if (t.leavesFrame)
            line << ", cut by the frame's edge";
        if (t.leavesFrame)
            ADD_FAILURE() << folder << "/" << name << ": " << line.str();
        else if (!t.Legible())
            ADD_FAILURE() << folder << "/" << name << ": " << line.str() << ", under " << t.needed << ":1"
                          << against;
        all << (t.Legible() ? "  " : "! ") << line.str() << "  [round " << t.around;
        if (t.outlined)
            all << ", outline " << t.outline;
        if (t.flatBeyond)
            all << ", beyond " << t.beyond;
        all << "]\n";
    }
    std::ofstream(listing) << all.str();
}

} // namespace TestSupport
