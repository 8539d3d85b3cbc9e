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

ImageLib::Image Copy(Zant::MemoryImage& frame)
{
    ImageLib::Image copy(frame.GetWidth(), frame.GetHeight());
    std::memcpy(copy.GetBits(), frame.GetBits(), copy.mBits.size() * sizeof(uint32_t));
    for (size_t i = 0; i < copy.mBits.size(); ++i)
        copy.GetBits()[i] |= 0xFF000000u;
    return copy;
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

// One string a font drew on the frame in the full drawing, and what became of it.
struct LedgerText {
    std::string text;
    Zant::Color color;
    const Zant::Font* font = nullptr;
    int widget = -1; // its place in the drawing order of the widgets
    std::vector<Rect> letters;
    std::vector<Rect> glyphs; // every layer's, rims and shadows too
    bool outlined = false;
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

bool LeavesWindow(const LedgerText& t)
{
    for (size_t k = 0; k < t.letters.size(); ++k) {
        if (t.letters.size() == t.text.size() && std::isspace(static_cast<unsigned char>(t.text[k])))
            continue;
        const Rect& r = t.letters[k];
        if (r.width > 0 && r.height > 0 && !Holds(Rect(0, 0, WIDTH, HEIGHT), r))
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
    mLastRedraw = Copy(mFrame);
    const auto draw = [&]() {
        // Each drawing starts from the frame the player saw.
        std::memcpy(mFrame.GetBits(), mLastRedraw.GetBits(), mLastRedraw.mBits.size() * sizeof(uint32_t));
        mFrame.BitsChanged();
        manager.MarkAllWidgetsDirty();
        manager.DrawScreen();
        return Copy(mFrame);
    };

    TextRecorder recorder(WIDTH, HEIGHT);
    TextFrames frames;
    std::vector<LedgerText> ledger;
    std::vector<DrawnWidget> order;
    bool mismatch = false;
    {
        Ledger watch(recorder, mFrame);
        watch.Pass(TextRecorder::Drawing::FULL);
        frames.full = draw();
        if (texts) {
            watch.Pass(TextRecorder::Drawing::LETTERS);
            frames.letters = draw();
            mismatch = watch.Mismatch();
            watch.Pass(TextRecorder::Drawing::BARE);
            frames.bare = draw();
            watch.Pass(TextRecorder::Drawing::OUTLINES);
            frames.outlines = draw();
        }
        recorder.Finish();
        ledger = std::move(watch.Texts());
        order = watch.Widgets();
    }
    mLastFull = frames.full;
    // The frame goes back to what the dirty drawing left, so that the next frame
    // is drawn over it as the player's would be.
    std::memcpy(mFrame.GetBits(), mLastRedraw.GetBits(), mLastRedraw.mBits.size() * sizeof(uint32_t));
    mFrame.BitsChanged();

    // Check 1: the redraw equals a full draw. Each differing pixel is put down to
    // the widget on top there.
    struct Difference {
        Rect where;
        int pixels = 0;
        int step = 0;
        int x = 0, y = 0; // where the step is largest
    };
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
    std::vector<DrawnText> judged;
    std::vector<size_t> judgedFrom;
    std::map<FadeStep, int> fadeSteps;
    for (size_t k = 0; k < ledger.size(); ++k) {
        const LedgerText& t = ledger[k];
        if (t.letterPixels.empty())
            continue;
        // The next run of the same line (a word's typed part and its rest, a colour
        // tag's runs) may lay the rim of its first letter on the last letter's edge.
        std::vector<Rect> nextRuns;
        for (size_t j = k + 1; j < ledger.size(); ++j) {
            const LedgerText& n = ledger[j];
            if (n.widget == t.widget && std::abs(n.box.y - t.box.y) <= RUN_SLACK && n.box.x > t.box.x &&
                n.box.x <= t.box.x + t.box.width + RUN_SLACK)
                nextRuns.insert(nextRuns.end(), n.glyphs.begin(), n.glyphs.end());
        }
        Rect changed;
        int changes = 0;
        for (size_t p : t.letterPixels) {
            const int x = int(p % WIDTH), y = int(p / WIDTH);
            if (std::any_of(nextRuns.begin(), nextRuns.end(), [&](const Rect& r) {
                    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
                }))
                continue;
            const size_t local = size_t(y - t.box.y) * size_t(t.box.width) + size_t(x - t.box.x);
            if (frames.full.GetBits()[p] != (t.fullAfter[local] | 0xFF000000u)) {
                changed = Join(changed, Rect(x, y, 1, 1));
                ++changes;
            }
        }
        const double share = double(changes) / double(t.letterPixels.size());
        // Laid whole over it (a screen, a dialog, a veil) it is rightly hidden, and
        // so it is where a dialog covers part of it; anything else drawn over part
        // of it leaves a text the player cannot read whole.
        if (share >= HIDDEN_SHARE || LaidOver(t, frames.full))
            continue;
        const Zant::Widget* partly = nullptr;
        bool underDialog = false;
        for (size_t w = size_t(t.widget + 1); w < order.size() && changes > 0; ++w) {
            const Rect over = order[w].rect.Intersection(changed);
            if (over.width <= 0 || over.height <= 0)
                continue;
            partly = order[w].widget;
            underDialog = underDialog || dynamic_cast<const Zant::Dialog*>(partly) != nullptr;
        }
        if (underDialog)
            continue;
        // A text cut by the window's edge or by a later widget over part of it may
        // be on its way in or out (a creature's word, a depth mark rising from under
        // the status bar), and a see-through one is a step of a fade: each is judged
        // once it stands still, in the same place and step for some checks in a row.
        // What its own widget draws over it is a fault at once.
        const bool overdrawn = changes >= OVERDRAWN_PIXELS && share >= OVERDRAWN_SHARE;
        if (overdrawn && partly == nullptr) {
            std::ostringstream s;
            s << Describe(t, order) << ": " << changes << " of its " << t.letterPixels.size()
              << " letter pixels drawn over in " << Box(changed) << " by what its own widget drew after it";
            faults.push_back(s.str());
            continue;
        }
        const bool cut = LeavesWindow(t);
        if (overdrawn || cut || t.color.alpha < 255) {
            const FadeStep step{t.text, t.box.x, t.box.y, t.color.alpha};
            const auto before = mFadeSteps.find(step);
            const int seen = fadeSteps[step] = before != mFadeSteps.end() ? before->second + 1 : 1;
            if (mStillChecks <= 0 || seen <= mStillChecks)
                continue;
            if (overdrawn) {
                std::ostringstream s;
                s << Describe(t, order) << ": " << changes << " of its " << t.letterPixels.size()
                  << " letter pixels drawn over in " << Box(changed) << " by a later " << WidgetName(partly)
                  << " covering it in part, standing still there";
                faults.push_back(s.str());
                continue;
            }
            if (cut) {
                faults.push_back(Describe(t, order) + ": reaches past the window's edge, standing still there");
                continue;
            }
        }
        // Word by word: a line reading well at its ends may be lost in its middle,
        // over a bright patch of the picture.
        for (const DrawnText& word : Words(t)) {
            judged.push_back(word);
            judgedFrom.push_back(k);
        }
    }
    mFadeSteps = std::move(fadeSteps);
    for (const TextContrast& c : MeasureTexts(frames, judged)) {
        if (c.ratio >= c.needed)
            continue;
        std::ostringstream s;
        s << std::fixed << std::setprecision(2);
        s << Describe(ledger[judgedFrom[c.index]], order);
        if (judged[c.index].text != ledger[judgedFrom[c.index]].text)
            s << ", its word \"" << judged[c.index].text << "\" at " << c.x << "," << c.y;
        s << ": " << c.ratio << ":1, under " << c.needed << ":1 "
          << (c.ratio == c.outline  ? "to its outline"
              : c.ratio == c.beyond ? "to the face beyond its outline"
                                    : "to what is right round it");
        faults.push_back(s.str());
    }
    return faults;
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
