#include "tests/support/FrameChecks.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <memory>
#include <sstream>

#include "framework/graphics/Font.h"
#include "framework/graphics/TextWatch.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/creatures/BonusCreature.h"
#include "game/creatures/BossShot.h"
#include "game/creatures/ProjectileBoss.h"
#include "game/creatures/Piranha.h"
#include "game/creatures/Shark.h"
#include "game/play/Board.h"
#include "game/play/Player.h"
#include "game/play/TooltipWidget.h"
#include "game/shell/HighScoreScreen.h"
#include "game/shell/MapScreen.h"
#include "game/shell/MenuScreen.h"
#include "game/shell/StatsScreen.h"
#include "game/shell/TabbedWidget.h"
#include "game/shell/TitleScreen.h"
#include "game/shell/TypingTutor.h"
#include "game/shell/WinBTApp.h"
#include "tests/support/ReferencePicture.h"
#include "tests/support/TextContrast.h"

namespace TestSupport {

namespace {

using Zant::Rect;

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
// A letter pixel moves this far (in its furthest channel) towards the marking
// colour when the letters alone are drawn over the picture.
constexpr int LETTER_STEP = 64;
// A text is drawn over when this many of its letter pixels, and this share of
// them, changed after it was drawn (the next part of a word drawn in another
// colour may touch a pixel column of the last letter); a widget laid whole over
// it changes nearly all.
constexpr int OVERDRAWN_PIXELS = 3;
constexpr double OVERDRAWN_SHARE = 0.08;
constexpr double HIDDEN_SHARE = 0.9;
// Rows and columns at a box's edge a veil may leave alike (pixels as dark as it).
constexpr int LAID_OVER_SLACK = 2;
// How far apart in pixels two runs of one line may start and end.
constexpr int RUN_SLACK = 3;
// Colour steps a redrawn pixel may be off by: a picture of the art drawn at an
// opacity just short of full keeps a trace of what lay under it.
constexpr int REDRAW_TOLERANCE = 2;

int ChannelDistance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift : {0, 8, 16})
        d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return d;
}

// A copy of the pixels into an image kept from check to check: a frame is over a
// megabyte, and a fresh block that large is mapped and faulted in anew every time.
void CopyInto(const uint32_t* bits, int width, int height, ImageLib::Image& into)
{
    if (into.GetWidth() != width || into.GetHeight() != height)
        into = ImageLib::Image(width, height);
    std::memcpy(into.GetBits(), bits, into.mBits.size() * sizeof(uint32_t));
}

// The frame as drawn, every pixel opaque.
void CopyOpaque(Zant::MemoryImage& frame, ImageLib::Image& into)
{
    CopyInto(frame.GetBits(), frame.GetWidth(), frame.GetHeight(), into);
    for (size_t i = 0; i < into.mBits.size(); ++i)
        into.GetBits()[i] |= 0xFF000000u;
}

std::string Box(const Rect& r)
{
    std::ostringstream s;
    s << r.x << "," << r.y << " " << r.width << "x" << r.height;
    return s.str();
}

Rect Join(const Rect& a, const Rect& b)
{
    if (a.width <= 0 || a.height <= 0)
        return b;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool Holds(const Rect& outer, const Rect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// Pixels of two drawings of one frame that differ.
struct Difference {
    Rect where;
    int pixels = 0;
    int step = 0;
    int x = 0, y = 0; // where the step is largest
};

// One string a font drew on the frame in the full drawing, and what became of it.
struct LedgerText {
    std::string text;
    Zant::Color color;
    const Zant::Font* font = nullptr;
    int widget = -1; // its place in the drawing order of the widgets
    std::vector<Rect> letters;
    std::vector<Rect> glyphs; // every layer's, rims and shadows too
    bool outlined = false;
    Rect shown = Rect(0, 0, WIDTH, HEIGHT); // what its widget's edge or clip and the window let show
    Rect box;                       // the letters' rectangles joined, inside the frame
    std::vector<uint32_t> fullAfter; // the box right after it was drawn, in the full drawing
    std::vector<uint32_t> lettersBefore;
    std::vector<size_t> letterPixels; // its own solid letter pixels (frame indices)
};

struct DrawnWidget {
    const Zant::Widget* widget;
    Rect rect;
};

// The ledger: while it lives every text the fonts draw on the frame is recorded
// in the full drawing with the widget drawing it, and its letter pixels are found
// in the drawing of the letters alone (the same texts in the same order).
class Ledger : public Zant::TextWatch, public Zant::WidgetDrawWatch {
public:
    Ledger(TextRecorder& recorder, Zant::MemoryImage& frame)
        : mRecorder(recorder), mFrame(frame), mWasText(Zant::SetTextWatch(this)),
          mWasDraw(Zant::SetWidgetDrawWatch(this))
    {
    }
    ~Ledger() override
    {
        Zant::SetTextWatch(mWasText);
        Zant::SetWidgetDrawWatch(mWasDraw);
    }
    Ledger(const Ledger&) = delete;
    Ledger& operator=(const Ledger&) = delete;

    void Pass(TextRecorder::Drawing drawing)
    {
        mDrawing = drawing;
        mRecorder.Draw(drawing);
        mNext = 0;
        mCurrent = -1;
        if (drawing == TextRecorder::Drawing::FULL) {
            mTexts.clear();
            mWidgets.clear();
        }
    }

    bool DrawsLayer(const std::string& layer, Zant::Color& color) override
    {
        return mRecorder.DrawsLayer(layer, color);
    }

    void TextStarting(const Zant::Image* target) override
    {
        if (mDrawing == TextRecorder::Drawing::LETTERS && target == &mFrame && mNext < mTexts.size())
            Read(mTexts[mNext].box, mTexts[mNext].lettersBefore);
    }

    void TextDrawn(const Zant::Image* target, const Zant::Font* font, const std::string& text,
                   const Zant::Color& color, const std::vector<Zant::WatchedGlyph>& glyphs) override
    {
        if (target != &mFrame)
            return;
        if (mDrawing == TextRecorder::Drawing::FULL) {
            LedgerText t;
            t.text = text;
            t.color = color;
            t.font = font;
            t.widget = mCurrent;
            for (const Zant::WatchedGlyph& glyph : glyphs) {
                t.glyphs.push_back(glyph.rect);
                if (IsLetters(glyph.layer)) {
                    t.shown = glyph.clip.Intersection(Rect(0, 0, WIDTH, HEIGHT));
                    t.letters.push_back(glyph.rect);
                    t.box = Join(t.box, glyph.rect);
                } else if (IsOutline(glyph.layer)) {
                    t.outlined = true;
                }
            }
            t.box = t.box.Intersection(Rect(0, 0, WIDTH, HEIGHT));
            Read(t.box, t.fullAfter);
            mTexts.push_back(std::move(t));
        } else if (mDrawing == TextRecorder::Drawing::LETTERS) {
            if (mNext >= mTexts.size() || mTexts[mNext].text != text) {
                mMismatch = true;
                return;
            }
            LedgerText& t = mTexts[mNext++];
            std::vector<uint32_t> after;
            Read(t.box, after);
            for (int y = 0; y < t.box.height; ++y)
                for (int x = 0; x < t.box.width; ++x) {
                    const size_t local = size_t(y) * size_t(t.box.width) + size_t(x);
                    if (local < t.lettersBefore.size() &&
                        ChannelDistance(after[local], t.lettersBefore[local]) >= LETTER_STEP)
                        t.letterPixels.push_back(size_t(t.box.y + y) * WIDTH + size_t(t.box.x + x));
                }
        }
    }

    void WidgetDrawing(const Zant::Widget* w) override
    {
        if (mDrawing != TextRecorder::Drawing::FULL)
            return;
        mWidgets.push_back({w, w->GetRect()});
        mCurrent = int(mWidgets.size()) - 1;
    }
    void WidgetDrawn(const Zant::Widget*) override { mCurrent = -1; }

    std::vector<LedgerText>& Texts() { return mTexts; }
    const std::vector<DrawnWidget>& Widgets() const { return mWidgets; }
    bool Mismatch() const { return mMismatch || (mDrawing == TextRecorder::Drawing::LETTERS && mNext != mTexts.size()); }
    size_t LettersSeen() const { return mNext; }

private:
    void Read(const Rect& box, std::vector<uint32_t>& out)
    {
        out.assign(size_t(std::max(0, box.width)) * size_t(std::max(0, box.height)), 0);
        if (out.empty())
            return;
        const uint32_t* bits = mFrame.GetBits();
        for (int y = 0; y < box.height; ++y)
            std::memcpy(out.data() + size_t(y) * size_t(box.width), bits + size_t(box.y + y) * WIDTH + box.x,
                        size_t(box.width) * sizeof(uint32_t));
    }

    TextRecorder& mRecorder;
    Zant::MemoryImage& mFrame;
    Zant::TextWatch* mWasText;
    Zant::WidgetDrawWatch* mWasDraw;
    TextRecorder::Drawing mDrawing = TextRecorder::Drawing::FULL;
    std::vector<LedgerText> mTexts;
    std::vector<DrawnWidget> mWidgets;
    size_t mNext = 0;
    int mCurrent = -1;
    bool mMismatch = false;
};

std::string Describe(const LedgerText& t, const std::vector<DrawnWidget>& widgets)
{
    std::ostringstream s;
    s << "text \"" << t.text << "\" (colour " << std::hex << std::setw(2) << std::setfill('0') << t.color.red
      << std::setw(2) << t.color.green << std::setw(2) << t.color.blue << std::dec << std::setfill(' ');
    if (t.color.alpha != 255)
        s << " at alpha " << t.color.alpha;
    if (t.font != nullptr)
        s << ", font of height " << const_cast<Zant::Font*>(t.font)->GetHeight();
    s << ") of " << (t.widget >= 0 ? WidgetName(widgets[size_t(t.widget)].widget) : "no widget") << " at "
      << Box(t.box);
    return s.str();
}

// How much of the text shows: its letters wholly inside what the window, its
// widget's edge and its clip let show, cut there, or hidden whole.
enum class Showing { WHOLE, CUT, HIDDEN };

// The boxes of the words the board's creatures carry now, rims included, one for
// each creature showing a word, on the frame; hidingOnly: only those of creatures
// hiding now (a stealth creature far from the diver).
// A creature's word where it stands: the box of its letters (with rims and plate)
// and the word its runs spell.
struct CreatureWord {
    Rect box;
    std::string word;
};

std::vector<CreatureWord> CreatureWordBoxes(Zant::WinBTApp& app, bool hidingOnly = false)
{
    std::vector<CreatureWord> words;
    Zant::Board* board = app.mBoard;
    if (board == nullptr || !board->mVisible)
        return words;
    const auto add = [&](Zant::Enemy* creature) {
        const Rect r = creature->WordBox();
        if ((!hidingOnly || creature->mStealthed) && r.width > 0 && r.height > 0) {
            const Zant::WordRuns runs = creature->LayOutWord(creature->mX, creature->mY);
            std::string word;
            for (int i = 0; i < runs.count; ++i)
                word += *runs.run[i].text;
            words.push_back({Rect(r.x + board->mX, r.y + board->mY, r.width, r.height), word});
        }
    };
    for (Zant::Enemy* creature : board->mPiranhas)
        add(creature);
    for (Zant::Enemy* creature : board->mSharks)
        add(creature);
    for (Zant::Enemy* creature : board->mBonusCreatures)
        add(creature);
    // A boss's shots carry words as the creatures do, drawn with theirs.
    if (board->mBoss != nullptr)
        for (Zant::Enemy* shot : board->mBoss->GetShots())
            add(shot);
    return words;
}

// Which creature's word a text of the board is, -1 for none: of the words whose box
// holds the middle of the text's letters, one whose runs spell the text, then one
// that holds the letters from end to end, then the one centred nearest. The letters
// are the glyphs' cells, which stand out past the word's ink and rims (a word box)
// above and below. Creatures piled at the edge lie nearly on one another, and a
// short word may lie wholly inside a longer one's typed part, whose middle is far
// from its own word's: the middle alone does not tell them apart.
int CreatureWordOf(const std::vector<CreatureWord>& words, const Rect& letters, const std::string& text)
{
    const int midX = letters.x + letters.width / 2, midY = letters.y + letters.height / 2;
    int best = -1;
    std::tuple<bool, bool, long> bestRank;
    for (size_t i = 0; i < words.size(); ++i) {
        const Rect& box = words[i].box;
        if (!Holds(box, Rect(midX, midY, 1, 1)))
            continue;
        const bool spells = !text.empty() && words[i].word.find(text) != std::string::npos;
        const bool spans = letters.x >= box.x - RUN_SLACK && letters.x + letters.width <= box.x + box.width + RUN_SLACK;
        const long dx = box.x + box.width / 2 - midX, dy = box.y + box.height / 2 - midY;
        const std::tuple<bool, bool, long> rank{!spells, !spans, dx * dx + dy * dy};
        if (best < 0 || rank < bestRank)
            best = int(i), bestRank = rank;
    }
    return best;
}

// Whether a text is a creature's word or a part of it.
bool SpellsPartOf(const CreatureWord& word, const std::string& text)
{
    return !text.empty() && word.word.find(text) != std::string::npos;
}

// The rectangles joined, wherever they lie.
Rect Joined(const std::vector<Rect>& rects)
{
    Rect all;
    for (const Rect& r : rects)
        if (r.width > 0 && r.height > 0)
            all = Join(all, r);
    return all;
}

Showing Shows(const LedgerText& t)
{
    bool cut = false, seen = false;
    for (size_t k = 0; k < t.letters.size(); ++k) {
        if (t.letters.size() == t.text.size() && std::isspace(static_cast<unsigned char>(t.text[k])))
            continue;
        const Rect& r = t.letters[k];
        if (r.width <= 0 || r.height <= 0)
            continue;
        const Rect inside = r.Intersection(t.shown);
        seen = seen || (inside.width > 0 && inside.height > 0);
        cut = cut || !Holds(t.shown, r);
    }
    return !seen ? Showing::HIDDEN : cut ? Showing::CUT : Showing::WHOLE;
}

bool Inside(const Rect& r, int x, int y) { return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height; }

// Whether a disabled control lies beside the text on its row (the text is its
// label) or under it (its caption).
bool LabelOfDisabledControl(const LedgerText& t, const std::vector<DrawnWidget>& widgets)
{
    constexpr int LABEL_GAP = 48;
    // A disabled control's grey: an inactive control's label is drawn in a mid grey.
    const Zant::Color& c = t.color;
    if (c.red != c.green || c.green != c.blue || c.red < 64 || c.red > 192)
        return false;
    for (const DrawnWidget& w : widgets) {
        if (!w.widget->mDisabled || w.widget->mWidth * w.widget->mHeight >= WIDTH * HEIGHT / 4)
            continue;
        const Rect& r = w.rect;
        const bool sameRow = r.y < t.box.y + t.box.height && t.box.y < r.y + r.height;
        const bool beside = t.box.x >= r.x + r.width - 1 && t.box.x <= r.x + r.width + LABEL_GAP;
        if (sameRow && (beside || Holds(r, t.box)))
            return true;
    }
    return false;
}

// Whether what was drawn after the text changed its whole box, edge to edge: a
// veil or a dialog laid over it (dark letters under a dark veil keep their colour,
// so their own pixels alone cannot tell).
bool LaidOver(const LedgerText& t, const ImageLib::Image& final)
{
    Rect changed;
    for (int y = 0; y < t.box.height; ++y)
        for (int x = 0; x < t.box.width; ++x) {
            const uint32_t after = t.fullAfter[size_t(y) * size_t(t.box.width) + size_t(x)] | 0xFF000000u;
            if (final.Pixel(t.box.x + x, t.box.y + y) != after)
                changed = Join(changed, Rect(t.box.x + x, t.box.y + y, 1, 1));
        }
    return changed.width >= t.box.width - LAID_OVER_SLACK && changed.height >= t.box.height - LAID_OVER_SLACK;
}

// Whether what was drawn over the text's whole box is a see-through veil of one
// colour: every pixel moved the same share of the way towards that colour, so the
// box keeps its picture, dimmed (a pause veil), rather than getting another one.
bool VeiledOver(const LedgerText& t, const ImageLib::Image& final, const std::vector<Rect>& later)
{
    constexpr double MIN_KEPT = 0.1, MAX_KEPT = 0.9, SAME_SHARE = 0.08;
    constexpr int FIT_SLACK = 4;
    // A dark band under the text stays as dark under a dark veil: what tells the
    // veil is that every pixel moved alike, not that every pixel moved.
    if (t.box.width <= 0 || t.box.height <= 0)
        return false;
    // The box's pixels no later text or widget drew on (the next letter of a line
    // drawn one by one lies partly in it, a dialog over a paused screen).
    std::vector<std::pair<uint32_t, uint32_t>> pairs; // after, final
    for (int y = 0; y < t.box.height; ++y)
        for (int x = 0; x < t.box.width; ++x) {
            const int fx = t.box.x + x, fy = t.box.y + y;
            if (std::any_of(later.begin(), later.end(), [&](const Rect& r) { return Inside(r, fx, fy); }))
                continue;
            pairs.emplace_back(t.fullAfter[size_t(y) * size_t(t.box.width) + size_t(x)], final.Pixel(fx, fy));
        }
    if (pairs.empty())
        return false;
    const double n = double(pairs.size());
    double kept[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c) {
        // final = kept * after + towards, fitted by least squares.
        const int shift = 16 - 8 * c;
        const auto channel = [&](uint32_t p) { return double((p >> shift) & 0xFF); };
        double sa = 0, sf = 0, saa = 0, saf = 0;
        for (const auto& [after, seen] : pairs) {
            const double a = channel(after), f = channel(seen);
            sa += a, sf += f, saa += a * a, saf += a * f;
        }
        const double spread = saa - sa * sa / n;
        if (spread < 1.0)
            continue; // one tone: any share fits it
        kept[c] = (saf - sa * sf / n) / spread;
        const double towards = (sf - kept[c] * sa) / n;
        for (const auto& [after, seen] : pairs)
            if (std::abs(kept[c] * channel(after) + towards - channel(seen)) > FIT_SLACK)
                return false;
    }
    const double share = std::max({kept[0], kept[1], kept[2]});
    for (double k : kept)
        if (k != 0 && std::abs(k - share) > SAME_SHARE)
            return false;
    return share >= MIN_KEPT && share <= MAX_KEPT;
}

// Whether what its board drew over the text is one colour laid over the whole
// screen (the fade from black, the zapper's white flash) and nothing else: every
// pixel of the box no later text or widget drew on is what lay there after the
// text, blended with exactly that colour (a grey level) at its present alpha.
bool UnderScreenFill(const LedgerText& t, const ImageLib::Image& final, const std::vector<Rect>& later, int alpha,
                     int grey)
{
    constexpr int FIT_SLACK = 4;
    if (alpha <= 0 || t.box.width <= 0 || t.box.height <= 0)
        return false;
    int pixels = 0;
    for (int y = 0; y < t.box.height; ++y)
        for (int x = 0; x < t.box.width; ++x) {
            const int fx = t.box.x + x, fy = t.box.y + y;
            if (std::any_of(later.begin(), later.end(), [&](const Rect& r) { return Inside(r, fx, fy); }))
                continue;
            const uint32_t after = t.fullAfter[size_t(y) * size_t(t.box.width) + size_t(x)];
            const uint32_t seen = final.Pixel(fx, fy);
            for (int shift = 0; shift <= 16; shift += 8) {
                const int expected = (int((after >> shift) & 0xFF) * (255 - alpha) + grey * alpha) / 255;
                if (std::abs(int((seen >> shift) & 0xFF) - expected) > FIT_SLACK)
                    return false;
            }
            ++pixels;
        }
    return pixels > 0;
}

// The text's words (its glyphs between spaces), each to be read on its own.
std::vector<DrawnText> Words(const LedgerText& t)
{
    if (t.letters.size() != t.text.size())
        return {DrawnText{t.text, t.letters, t.outlined}};
    std::vector<DrawnText> words;
    DrawnText word{"", {}, t.outlined};
    for (size_t k = 0; k <= t.text.size(); ++k) {
        if (k == t.text.size() || std::isspace(static_cast<unsigned char>(t.text[k]))) {
            if (!word.letters.empty())
                words.push_back(word);
            word = DrawnText{"", {}, t.outlined};
            continue;
        }
        word.text += t.text[k];
        word.letters.push_back(t.letters[k]);
    }
    return words;
}

} // namespace

// Each escape of the text check, with why a text it lets pass is no fault.
const AllowanceRule ALLOWANCES[NUM_ALLOWANCES] = {
    {"nothing shows", "none of its letters reaches the frame (scrolled off, clipped away whole): there is nothing "
                      "to read"},
    {"laid over", "a later screen, dialog or veil lies whole over it, or a dialog or the tooltip the mouse "
                  "called over part of it: the player is meant to read what lies on top"},
    {"on its way in or out", "cut on one side by the window's edge, its widget's or its clip while moving (a "
                             "creature's word swimming in, a line scrolling): judged once it stands still; a clip "
                             "closing over it from two sides, or too small to hold it, is a fault at once"},
    {"passing under", "a later widget covers part of it while it moves under it (a depth mark rising under the "
                      "status bar): judged once it stands still"},
    {"veiled", "its own widget laid a see-through veil of one colour over it whole (paused): the text is not "
               "there to be read until the veil lifts"},
    {"under the board's fade from black", "the board lays one black of its fade over the whole screen as a level "
                                          "starts: no text is drawn over, the screen comes up from black; only the "
                                          "pixels of the fade's own darkening of what lay there are let pass"},
    {"label of a disabled control", "ART.md exempts an inactive control's label in the grey, as WCAG does"},
    {"under the zapper's flash", "the board lays one white of its flash over the whole screen for a moment as the "
                                 "zapper fires, fading in a third of a second: the screen is meant to white out; "
                                 "only the pixels of the flash's own whitening of what lay there are let pass"},
    {"creatures passing", "a creature's word where another creature's word lies over it or against it: creatures "
                          "swim past one another at their own speeds and come in piled at the edge, as the game "
                          "has them; the word drawn last (the one being typed) reads whole and the other reads "
                          "again as they part. Only two creatures' words: a plate, a panel or any other text over a "
                          "creature's word is a fault"},
    {"the wave's result over swimming words",
     "a creature's word under the wave's accuracy badge (its band, its lines and its medal) while it shows: the "
     "board shows the wave's result over the middle of the field for its fade, and the next wave's creatures swim "
     "in under it and out again; moved elsewhere it would cover the diver or the header. Only the badge over a "
     "creature's word: any other text under it, a plate or another text over the word, is a fault"},
    {"a hiding creature's word",
     "the word of a stealth shark or piranha while it hides, drawn faint on purpose: the game hides the word until "
     "the creature comes close to the diver (\"Their words are hidden until they get close to you\"), and reading "
     "it late is the creature's whole threat; once it shows itself its word is judged like any other. Only a word "
     "drawn see-through inside the word box of a creature that is hiding now: any other faint text, a hiding "
     "creature's word drawn over, or its word once shown, is judged"},
};

std::vector<std::string> PlacesShown(Zant::WinBTApp& app)
{
    static const char* const PHASES[] = {"play",       "descent",  "rising",   "eaten",      "floor reached",
                                         "shipwreck",  "tally",    "level end", "game over", "boss fight",
                                         "hit by a shot", "boss beaten", "boss tally"};
    static const char* const TABS[] = {"adventure", "abyss", "tutor"};
    std::vector<std::string> places;
    const auto shows = [](const Zant::Widget* w) { return w != nullptr && w->mVisible; };
    if (shows(app.mTitleScreen))
        places.push_back("title");
    if (shows(app.mMenuScreen) && app.mBoard == nullptr && app.mTypingTutor == nullptr)
        places.push_back("menu");
    if (shows(app.mMapScreen))
        places.push_back("chart");
    if (shows(app.mHighScoreScreen))
        places.push_back("hall of fame");
    if (shows(app.mStatsScreen) && app.mStatsScreen->mTabs != nullptr) {
        const int tab = app.mStatsScreen->mTabs->mSelected;
        places.push_back(std::string("statistics: ") + (tab >= 0 && tab < 3 ? TABS[tab] : "?"));
    }
    if (shows(app.mTypingTutor)) {
        const Zant::TypingTutor& tutor = *app.mTypingTutor;
        const bool test = tutor.mLesson != nullptr && tutor.GetLessonIndex() == 0;
        places.push_back(tutor.mLesson == nullptr ? "tutor: no lesson"
                         : std::string("tutor: ") + (test ? "test" : "lesson") +
                               (tutor.mState == Zant::TypingTutor::STATE_RESULTS ? ", results" : ""));
    }
    if (shows(app.mBoard)) {
        const Zant::Board& board = *app.mBoard;
        places.push_back(board.IsAbyss() ? "board: abyss" : "board: adventure");
        if (board.mPlayer != nullptr && board.mPlayer->mState >= 0 && board.mPlayer->mState < int(std::size(PHASES)))
            places.push_back(std::string("board: ") + PHASES[board.mPlayer->mState]);
        if (board.mBoss != nullptr)
            places.push_back("board: boss");
    }
    for (const Zant::Widget* w : app.mWidgetManager->mWidgets)
        if (const auto* dialog = dynamic_cast<const Zant::Dialog*>(w); dialog != nullptr && w->mVisible)
            places.push_back("dialog " + WidgetName(w) +
                             (dialog->mDialogHeader.empty() ? "" : " \"" + dialog->mDialogHeader + "\""));
    return places;
}

std::string FrameChecker::ReachReport() const
{
    std::ostringstream s;
    s << "reached (checked frames):";
    for (const auto& [place, frames] : mReached)
        s << "\n  " << place << ": " << frames;
    s << "\nlet pass by rule (texts):";
    for (int a = 0; a < NUM_ALLOWANCES; ++a) {
        const auto it = mAllowed.find(Allowance(a));
        s << "\n  " << ALLOWANCES[a].name << ": " << (it != mAllowed.end() ? it->second : 0);
    }
    return s.str();
}

std::string WidgetName(const Zant::Widget* w)
{
    if (w == nullptr)
        return "null";
    const char* raw = typeid(*w).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : raw;
}

FrameChecker::FrameChecker(Zant::WinBTApp& app) : mApp(app)
{
    mFrame.Create(WIDTH, HEIGHT);
    Retarget();
}

void FrameChecker::Retarget()
{
    Zant::WidgetManager* manager = mApp.mWidgetManager;
    if (manager->mImage != &mFrame) {
        manager->mImage = &mFrame;
        manager->SetScreenSize(WIDTH, HEIGHT);
        manager->MarkAllWidgetsDirty();
    }
}

void FrameChecker::DrawDirty()
{
    Retarget();
    mApp.mWidgetManager->DrawScreen();
}

std::vector<std::string> FrameChecker::Check(bool texts)
{
    std::vector<std::string> faults;
    Zant::WidgetManager& manager = *mApp.mWidgetManager;
    Retarget();
    for (const std::string& place : PlacesShown(mApp))
        ++mReached[place];
    CopyOpaque(mFrame, mLastRedraw);
    const auto draw = [&](ImageLib::Image& into) {
        // Each drawing starts from the frame the player saw.
        std::memcpy(mFrame.GetBits(), mLastRedraw.GetBits(), mLastRedraw.mBits.size() * sizeof(uint32_t));
        mFrame.BitsChanged();
        manager.MarkAllWidgetsDirty();
        manager.DrawScreen();
        CopyOpaque(mFrame, into);
    };

    TextRecorder recorder(WIDTH, HEIGHT);
    TextFrames& frames = mFrames;
    std::vector<LedgerText> ledger;
    std::vector<DrawnWidget> order;
    bool mismatch = false;
    {
        Ledger watch(recorder, mFrame);
        watch.Pass(TextRecorder::Drawing::FULL);
        draw(frames.full);
        if (texts) {
            watch.Pass(TextRecorder::Drawing::LETTERS);
            draw(frames.letters);
            mismatch = watch.Mismatch();
            watch.Pass(TextRecorder::Drawing::BARE);
            draw(frames.bare);
            watch.Pass(TextRecorder::Drawing::OUTLINES);
            draw(frames.outlines);
        }
        recorder.Finish();
        ledger = std::move(watch.Texts());
        order = watch.Widgets();
    }
    CopyInto(frames.full.GetBits(), frames.full.GetWidth(), frames.full.GetHeight(), mLastFull);
    AloneRedrawFaults(frames.full, faults);
    // The frame goes back to what the dirty drawing left, so that the next frame
    // is drawn over it as the player's would be.
    std::memcpy(mFrame.GetBits(), mLastRedraw.GetBits(), mLastRedraw.mBits.size() * sizeof(uint32_t));
    mFrame.BitsChanged();

    // Check 1: the redraw equals a full draw. Each differing pixel is put down to
    // the widget on top there.
    std::map<const Zant::Widget*, Difference> differences;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            const size_t i = size_t(y) * WIDTH + size_t(x);
            const int step = ChannelDistance(mLastRedraw.GetBits()[i], frames.full.GetBits()[i]);
            if (step <= REDRAW_TOLERANCE)
                continue;
            const Zant::Widget* top = nullptr;
            for (auto it = manager.mWidgets.rbegin(); it != manager.mWidgets.rend() && top == nullptr; ++it)
                if ((*it)->mVisible && (*it)->Contains(x, y))
                    top = *it;
            Difference& d = differences[top];
            d.where = Join(d.where, Rect(x, y, 1, 1));
            ++d.pixels;
            if (step > d.step)
                d.step = step, d.x = x, d.y = y;
        }
    for (const auto& [widget, d] : differences) {
        std::ostringstream s;
        s << "the redraw differs from a full draw in " << WidgetName(widget);
        if (widget != nullptr)
            s << " (" << Box(widget->GetRect()) << ")";
        s << ": " << d.pixels << " pixels in " << Box(d.where) << ", by up to " << d.step << " steps (at " << d.x
          << "," << d.y << " redrawn " << std::hex << (mLastRedraw.Pixel(d.x, d.y) & 0xFFFFFFu) << ", drawn afresh "
          << (frames.full.Pixel(d.x, d.y) & 0xFFFFFFu) << std::dec << ")";
        faults.push_back(s.str());
    }
    if (!texts)
        return faults;
    if (mismatch) {
        faults.push_back("the texts of two full draws of one moment differ: a widget draws what it did not before");
        return faults;
    }

    // Check 2: every text of the frame.
    const std::vector<CreatureWord> creatureWords = CreatureWordBoxes(mApp);
    const std::vector<CreatureWord> hiddenWords = CreatureWordBoxes(mApp, true);
    // The wave's badge on the frame while it shows, and its two lines.
    Rect badgeBox;
    std::string badgeLines[2];
    if (Zant::Board* board = mApp.mBoard; board != nullptr && board->mVisible) {
        const Rect box = board->BadgeBox();
        if (box.width > 0 && box.height > 0)
            badgeBox = Rect(box.x + board->mX, box.y + board->mY, box.width, box.height);
        board->BadgeLines(badgeLines[0], badgeLines[1]);
    }
    std::vector<DrawnText> judged;
    std::vector<size_t> judgedFrom;
    std::map<FadeStep, int> fadeSteps;
    const auto fault = [&](const LedgerText& t, const std::string& what) {
        faults.push_back(Describe(t, order) + ": " + what);
    };
    for (size_t k = 0; k < ledger.size(); ++k) {
        const LedgerText& t = ledger[k];
        const Showing showing = Shows(t);
        if (showing == Showing::HIDDEN || t.letterPixels.empty()) {
            Allow(ALLOW_NOTHING_SHOWS);
            continue;
        }
        // The next run of the same line (a word's typed part and its rest, a colour
        // tag's runs) may lay the rim of its first letter on the last letter's edge.
        // Runs are told by their letters where they stand, also past the window's
        // edge: the rest of a word swimming in may lie beyond it but for its rim.
        std::vector<Rect> nextRuns;
        std::vector<size_t> laterTexts;
        const Rect line = Joined(t.letters);
        for (size_t j = k + 1; j < ledger.size(); ++j) {
            const LedgerText& n = ledger[j];
            const Rect next = Joined(n.letters);
            if (n.widget == t.widget && std::abs(next.y - line.y) <= RUN_SLACK && next.x > line.x &&
                next.x <= line.x + line.width + RUN_SLACK)
                nextRuns.insert(nextRuns.end(), n.glyphs.begin(), n.glyphs.end());
            else
                laterTexts.push_back(j);
        }
        // A creature's word may lie under another creature's word or the wave's badge:
        // what each later text is to it.
        const int mine = t.widget >= 0 && dynamic_cast<const Zant::Board*>(order[size_t(t.widget)].widget) != nullptr
                             ? CreatureWordOf(creatureWords, Joined(t.letters), t.text)
                             : -1;
        enum class Over { OTHER, WORD, BADGE };
        std::vector<Over> over(laterTexts.size(), Over::OTHER);
        for (size_t i = 0; i < laterTexts.size() && mine >= 0; ++i) {
            const LedgerText& n = ledger[laterTexts[i]];
            const Rect at = Joined(n.letters);
            // A creature draws its word once (its runs side by side, told apart
            // above): a word spelled over this one is another creature's, even
            // one with the same letters lying just where this one does.
            const int theirs = CreatureWordOf(creatureWords, at, n.text);
            if (theirs >= 0 && n.widget == t.widget && SpellsPartOf(creatureWords[size_t(theirs)], n.text))
                over[i] = Over::WORD;
            else if (n.widget == t.widget && (n.text == badgeLines[0] || n.text == badgeLines[1]) && Holds(badgeBox, at))
                over[i] = Over::BADGE;
        }
        // Each letter pixel changed after the text was drawn is put down to what
        // changed it: a later text's glyphs, a later widget laid over it, or what
        // its own widget drew.
        Rect changed, byOwn, byText;
        int changes = 0, ownChanges = 0, textChanges = 0;
        // Of those: by another creature's word, by the badge's lines or the rest of
        // it, by any other text, and by any other drawing of its own widget.
        int wordChanges = 0, badgeChanges = 0, otherTextChanges = 0, plateChanges = 0;
        const LedgerText* coveringText = nullptr;
        for (size_t p : t.letterPixels) {
            const int x = int(p % WIDTH), y = int(p / WIDTH);
            if (std::any_of(nextRuns.begin(), nextRuns.end(), [&](const Rect& r) { return Inside(r, x, y); }))
                continue;
            const size_t local = size_t(y - t.box.y) * size_t(t.box.width) + size_t(x - t.box.x);
            if (frames.full.GetBits()[p] == (t.fullAfter[local] | 0xFF000000u))
                continue;
            changed = Join(changed, Rect(x, y, 1, 1));
            ++changes;
            bool later = false;
            for (size_t w = size_t(t.widget + 1); w < order.size() && !later; ++w)
                later = Inside(order[w].rect, x, y);
            bool byAText = false;
            for (size_t i = 0; i < laterTexts.size(); ++i) {
                const LedgerText& n = ledger[laterTexts[i]];
                if (std::any_of(n.glyphs.begin(), n.glyphs.end(), [&](const Rect& r) { return Inside(r, x, y); })) {
                    if (over[i] == Over::OTHER || coveringText == nullptr)
                        coveringText = &n;
                    byText = Join(byText, Rect(x, y, 1, 1));
                    ++textChanges;
                    ++(over[i] == Over::WORD ? wordChanges : over[i] == Over::BADGE ? badgeChanges : otherTextChanges);
                    byAText = true;
                    break;
                }
            }
            if (!later) {
                byOwn = Join(byOwn, Rect(x, y, 1, 1));
                ++ownChanges;
                if (!byAText)
                    ++(mine >= 0 && Inside(badgeBox, x, y) ? badgeChanges : plateChanges);
            }
        }
        const size_t letters = t.letterPixels.size();
        const auto overdrawn = [&](int n) { return n >= OVERDRAWN_PIXELS && double(n) / double(letters) >= OVERDRAWN_SHARE; };
        // A later widget laid whole over it (a screen, a dialog, a veil), or a dialog
        // over part of it, hides it rightly; nothing else may draw over it.
        const Zant::Widget* partly = nullptr;
        bool underDialog = false;
        for (size_t w = size_t(t.widget + 1); w < order.size() && changes > ownChanges; ++w) {
            const Rect over = order[w].rect.Intersection(changed);
            if (over.width <= 0 || over.height <= 0)
                continue;
            partly = order[w].widget;
            underDialog = underDialog || dynamic_cast<const Zant::Dialog*>(partly) != nullptr ||
                          dynamic_cast<const Zant::TooltipWidget*>(partly) != nullptr;
        }
        const bool laidOver = partly != nullptr && (underDialog || double(changes) / double(letters) >= HIDDEN_SHARE ||
                                                    LaidOver(t, frames.full));
        // A creature's word with nothing but other creatures' words and the wave's
        // badge over it.
        const bool wordsAndResultOnly = mine >= 0 && !overdrawn(otherTextChanges) && !overdrawn(plateChanges);
        const auto allowWordsAndResult = [&] {
            if (wordChanges > 0)
                Allow(ALLOW_CREATURES_PASSING);
            if (badgeChanges > 0)
                Allow(ALLOW_RESULT_OVER_WORDS);
        };
        // A text or plate drawn over it, by its own widget or by another text: a
        // fault at once, moving or not, whatever the share.
        if (overdrawn(textChanges) && !laidOver && wordsAndResultOnly) {
            allowWordsAndResult();
            continue;
        }
        // (Other words over a creature's word and a plate of its widget besides: the
        // plate is told below.)
        if (overdrawn(textChanges) && !laidOver && (mine < 0 || overdrawn(otherTextChanges))) {
            std::ostringstream s;
            s << textChanges << " of its " << letters << " letter pixels drawn over in " << Box(byText)
              << " by the text \"" << coveringText->text << "\" of "
              << (coveringText->widget >= 0 ? WidgetName(order[size_t(coveringText->widget)].widget) : "no widget");
            fault(t, s.str());
            continue;
        }
        std::vector<Rect> later = nextRuns;
        for (size_t j : laterTexts)
            later.insert(later.end(), ledger[j].glyphs.begin(), ledger[j].glyphs.end());
        for (size_t w = size_t(t.widget + 1); w < order.size(); ++w)
            later.push_back(order[w].rect);
        if (overdrawn(ownChanges) && VeiledOver(t, frames.full, later)) {
            Allow(ALLOW_VEILED);
            continue;
        }
        if (overdrawn(ownChanges) && t.widget >= 0) {
            const auto* board = dynamic_cast<const Zant::Board*>(order[size_t(t.widget)].widget);
            if (board != nullptr && UnderScreenFill(t, frames.full, later, board->ScreenFadeAlpha(), 0)) {
                Allow(ALLOW_SCREEN_FADE);
                continue;
            }
            if (board != nullptr && board->ScreenFadeAlpha() <= 0 &&
                UnderScreenFill(t, frames.full, later, board->ZapperFlashAlpha(), 255)) {
                Allow(ALLOW_ZAPPER_FLASH);
                continue;
            }
        }
        if (overdrawn(ownChanges) && wordsAndResultOnly && badgeChanges > 0) {
            allowWordsAndResult();
            continue;
        }
        if (overdrawn(ownChanges)) {
            std::ostringstream s;
            s << ownChanges << " of its " << letters << " letter pixels drawn over in " << Box(byOwn)
              << " by what its own widget drew after it";
            if (const auto* board = dynamic_cast<const Zant::Board*>(order[size_t(t.widget)].widget);
                board != nullptr && board->ScreenFadeAlpha() > 0)
                s << " (the board's fade from black at " << board->ScreenFadeAlpha() << ")";
            fault(t, s.str());
            continue;
        }
        if (laidOver) {
            Allow(ALLOW_LAID_OVER);
            continue;
        }
        // A text cut by the window's edge, its widget's or its clip, or by a later
        // widget over part of it, may be on its way in or out (a creature's word, a
        // depth mark rising from under the status bar, a line closing as it goes):
        // each is judged once it stands still, in the same place and showing the same
        // part for some checks in a row. A see-through text is no such step: the
        // player reads it in every frame it shows, fading or not, and it is judged
        // there like any other.
        const bool covered = overdrawn(changes);
        const bool cut = showing == Showing::CUT;
        // An edge a text passes cuts it on one side, and what shows beyond the edge
        // can hold it whole once it has come in. A clip that cuts it from two sides
        // at once, or is too small to ever hold its letters, is no such edge: the
        // text is closed over where it stands (a strip of its middle rows), and the
        // player is shown letters he cannot read.
        if (cut) {
            const Rect all = Joined(t.letters);
            const Rect& s = t.shown;
            // (The window's own edges bound every clip: one that reaches them is an
            // edge on that side only.)
            const bool rows = s.y > all.y && s.y > 0 && s.Bottom() < all.Bottom() && s.Bottom() < HEIGHT;
            const bool columns = s.x > all.x && s.x > 0 && s.Right() < all.Right() && s.Right() < WIDTH;
            const bool small = (s.height < all.height && s.y > 0 && s.Bottom() < HEIGHT) ||
                               (s.width < all.width && s.x > 0 && s.Right() < WIDTH);
            if (rows || columns || small) {
                fault(t, "closed over by its clip " + Box(s) + ": only a strip of its letters shows");
                continue;
            }
        }
        if (covered || cut) {
            const Rect part = t.shown.Intersection(t.box);
            const FadeStep step{t.text, t.box.x, t.box.y, part.x, part.y, part.width, part.height};
            const auto before = mFadeSteps.find(step);
            const int seen = fadeSteps[step] = before != mFadeSteps.end() ? before->second + 1 : 1;
            if (mStillChecks <= 0 || seen <= mStillChecks) {
                Allow(cut ? ALLOW_ON_ITS_WAY : ALLOW_PASSING_UNDER);
                continue;
            }
            if (covered) {
                std::ostringstream s;
                s << changes << " of its " << letters << " letter pixels drawn over in " << Box(changed)
                  << " by a later " << WidgetName(partly) << " covering it in part, standing still there";
                fault(t, s.str());
                continue;
            }
            if (cut) {
                fault(t, std::string(Holds(t.shown, Rect(0, 0, WIDTH, HEIGHT)) ? "reaches past the window's edge"
                                                                               : "cut by " + Box(t.shown)) +
                             ", standing still there");
                continue;
            }
        }
        if (LabelOfDisabledControl(t, order)) {
            Allow(ALLOW_DISABLED_LABEL);
            continue;
        }
        // A hiding creature's word, drawn faint on purpose.
        if (t.color.alpha < 255 && t.widget >= 0 &&
            dynamic_cast<const Zant::Board*>(order[size_t(t.widget)].widget) != nullptr &&
            CreatureWordOf(hiddenWords, Joined(t.letters), t.text) >= 0) {
            Allow(ALLOW_STEALTH_WORD);
            continue;
        }
        // Word by word: a line reading well at its ends may be lost in its middle,
        // over a bright patch of the picture.
        std::vector<Rect> dialogsLater;
        for (size_t w = size_t(t.widget + 1); w < order.size(); ++w)
            if (dynamic_cast<const Zant::Dialog*>(order[w].widget) != nullptr)
                dialogsLater.push_back(order[w].rect);
        for (DrawnText& word : Words(t)) {
            word.onCreature = mine >= 0;
            word.laidBeside = dialogsLater;
            judged.push_back(word);
            judgedFrom.push_back(k);
        }
    }
    mFadeSteps = std::move(fadeSteps);
    for (const TextContrast& c : MeasureTexts(frames, judged)) {
        if (c.ratio >= c.needed)
            continue;
        // A creature's word whose rim another creature's word lies against.
        const LedgerText& from = ledger[judgedFrom[c.index]];
        const int mine = from.widget >= 0 && dynamic_cast<const Zant::Board*>(order[size_t(from.widget)].widget) != nullptr
                             ? CreatureWordOf(creatureWords, Joined(from.letters), from.text)
                             : -1;
        if (mine >= 0 && std::any_of(creatureWords.begin(), creatureWords.end(), [&](const CreatureWord& other) {
                return &other != &creatureWords[size_t(mine)] && other.box.Intersects(creatureWords[size_t(mine)].box);
            })) {
            Allow(ALLOW_CREATURES_PASSING);
            continue;
        }
        std::ostringstream s;
        s << std::fixed << std::setprecision(2);
        s << Describe(ledger[judgedFrom[c.index]], order);
        if (judged[c.index].text != ledger[judgedFrom[c.index]].text)
            s << ", its word \"" << judged[c.index].text << "\" at " << c.x << "," << c.y;
        s << ": " << c.ratio << ":1, under " << c.needed << ":1 "
          << (c.ratio == c.outline  ? "to its outline"
              : c.ratio == c.beyond ? "to the face beyond its outline"
              : c.ratio == c.band   ? "to a band of what is right round it"
                                    : "to what is right round it");
        faults.push_back(s.str());
    }
    return faults;
}

void FrameChecker::AloneRedrawFaults(const ImageLib::Image& full, std::vector<std::string>& faults)
{
    // A widget that does not say it blends is redrawn alone, with what lies over it,
    // whenever it alone changes (a hover, a press, a new caption): over its own last
    // pixels. That is right only when it gives what a full draw gives whatever lay
    // there before; so each is redrawn so over the full draw with its rectangle first
    // filled with a colour no picture shows (two, in turn): a blending or see-through
    // pixel lets the fill through or mixes with it. The frame's own redraw shows such
    // a fault only when what lies beneath changed meanwhile, which on most screens it
    // never does while the control is redrawn alone.
    constexpr uint32_t STALE[2] = {0xFFFF00FFu, 0xFF00FF00u};
    Zant::WidgetManager& manager = *mApp.mWidgetManager;
    const bool dirtyDuringUpdate = manager.mDirtyDuringUpdate;
    for (Zant::Widget* w : manager.mWidgets) {
        // One marked as blending is repainted from below whenever it is marked dirty.
        if (!w->mVisible || w->mIsOverlay || w->mHasAlpha || w->mWidth <= 0 || w->mHeight <= 0)
            continue;
        const Rect area = w->GetRect().Intersection(Rect(0, 0, WIDTH, HEIGHT));
        if (area.width <= 0 || area.height <= 0)
            continue;
        Difference d;
        for (uint32_t stale : STALE) {
            std::memcpy(mFrame.GetBits(), full.GetBits(), full.mBits.size() * sizeof(uint32_t));
            for (int y = area.y; y < area.y + area.height; ++y)
                std::fill_n(mFrame.GetBits() + size_t(y) * WIDTH + size_t(area.x), size_t(area.width), stale);
            mFrame.BitsChanged();
            for (Zant::Widget* v : manager.mWidgets)
                v->mDirty = false;
            // As the widget itself asks when it changes: one may know it is see-through.
            w->MarkDirty();
            manager.DrawScreen();
            for (int y = 0; y < HEIGHT; ++y)
                for (int x = 0; x < WIDTH; ++x) {
                    const size_t i = size_t(y) * WIDTH + size_t(x);
                    const int step = ChannelDistance(mFrame.GetBits()[i], full.GetBits()[i]);
                    if (step <= REDRAW_TOLERANCE)
                        continue;
                    d.where = Join(d.where, Rect(x, y, 1, 1));
                    ++d.pixels;
                    if (step > d.step)
                        d.step = step, d.x = x, d.y = y;
                }
        }
        if (d.pixels == 0)
            continue;
        std::ostringstream s;
        s << WidgetName(w) << " (" << Box(w->GetRect())
          << ") is not marked as blending, yet redrawn alone it leaves what lay there showing: "
          << d.pixels << " pixels in " << Box(d.where) << ", by up to " << d.step << " steps (at " << d.x << "," << d.y
          << ")";
        faults.push_back(s.str());
    }
    for (Zant::Widget* v : manager.mWidgets)
        v->mDirty = false;
    manager.mDirtyDuringUpdate = dirtyDuringUpdate;
}

void FrameChecker::SaveFrames(const std::string& folder, const std::string& name)
{
    if (mLastRedraw.GetWidth() > 0)
        SaveShot(mLastRedraw, folder, name + "-redraw.png");
    if (mLastFull.GetWidth() > 0)
        SaveShot(mLastFull, folder, name + "-full.png");
    if (mLastFull.GetWidth() > 0 && mLastRedraw.GetWidth() == mLastFull.GetWidth()) {
        ImageLib::Image diff = mLastFull;
        for (size_t i = 0; i < diff.mBits.size(); ++i)
            if (ChannelDistance(mLastRedraw.GetBits()[i], mLastFull.GetBits()[i]) > REDRAW_TOLERANCE)
                diff.GetBits()[i] = 0xFFFF00FFu;
        SaveShot(diff, folder, name + "-differences.png");
    }
}

} // namespace TestSupport
