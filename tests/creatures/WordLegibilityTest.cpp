// Creature words lie on bodies of every colour: their own creature's and those of the
// creatures they swim past. Each kind's word, drawn as the game draws it with the
// game's own fonts, reads on each of them: 4.5:1 to what is right round its letters
// and, where it has a rim for busy art, 7:1 to that rim.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iomanip>
#include <memory>
#include <sstream>
#include <tuple>

#include "framework/graphics/FontHost.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/creatures/BonusCreature.h"
#include "game/creatures/GlowSharks.h"
#include "game/creatures/Piranha.h"
#include "game/creatures/Shark.h"
#include "game/play/Board.h"
#include "game/play/Player.h"
#include "tests/creatures/CreatureTestSupport.h"
#include "tests/support/Contrast.h"
#include "tests/support/ReferencePicture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextContrast.h"

using namespace Zant;
using namespace CreatureTests;

namespace {

class WordLegibility : public CreatureFixture {
protected:
    WordLegibility()
    {
        static SoftwareFontHost host;
        const std::pair<Font**, const char*> fonts[] = {
            {&app->mFontMyriad14Bold, "MyriadCondensedWeb14Bold.txt"},
            {&app->mFontMyriad12Bold, "MyriadCondensedWeb12Bold.txt"},
            {&app->mFontMyriad15, "MyriadCondensedWeb15.txt"},
            {&app->mFontMyriad15b, "MyriadCondensedWeb15.txt"},
        };
        for (const auto& [slot, file] : fonts) {
            delete *slot;
            auto* font = new ImageFont(&host, TestSupport::GameDir() + "/data/" + file);
            EXPECT_TRUE(font->IsLoaded()) << file;
            *slot = font;
        }
        wordFont = typedFont = nullptr;
        app->RimWordFonts();
    }

    // The creature's word alone over a patch of body art, as the game draws it:
    // the four drawings the contrast measure needs, and its verdict. A flat patch is
    // art of one tone right round the word (a puff of the diver's fight cloud).
    std::vector<TestSupport::TextContrast> Measure(Enemy& creature, uint32_t body, bool flat = false)
    {
        constexpr int W = 160, H = 60;
        MemoryImage patch;
        patch.Create(W, H);
        Graphics g(&patch);
        const Rect word = creature.WordBox();
        g.Translate(W / 2 - (word.x + word.width / 2), H / 2 - (word.y + word.height / 2));
        // Creature art is busy: the body's tone and a shade of it in small blocks.
        const uint32_t shade = flat ? (body | 0xFF000000u)
                                    : 0xFF000000u | (((body >> 16 & 0xFF) * 7 / 10) << 16) |
                                          (((body >> 8 & 0xFF) * 7 / 10) << 8) | ((body & 0xFF) * 7 / 10);
        const auto paint = [&] {
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    patch.GetBits()[size_t(y) * W + size_t(x)] = (x / 2 + y / 2) % 2 ? shade : (body | 0xFF000000u);
            patch.BitsChanged();
        };
        TestSupport::TextRecorder recorder(W, H);
        const auto draw = [&](const std::string&) {
            // The body takes its place for the frame; its pixels are painted over,
            // so that the word lies on the patch of art alone.
            creature.DrawBody(&g);
            paint();
            creature.DrawWord(&g);
            ImageLib::Image copy(W, H);
            std::memcpy(copy.GetBits(), patch.GetBits(), copy.mBits.size() * sizeof(uint32_t));
            for (uint32_t& p : copy.mBits)
                p |= 0xFF000000u;
            return copy;
        };
        const TestSupport::TextFrames frames = TestSupport::DrawTextFrames(recorder, draw);
        // Every text here is the creature's word, judged as on the field: the art
        // round it is never a face, however flat.
        std::vector<TestSupport::DrawnText> texts = recorder.Texts();
        for (TestSupport::DrawnText& text : texts)
            text.onCreature = true;
        return TestSupport::MeasureTexts(frames, texts);
    }
};

// Bodies from the palette of ART.md that a word may lie on: its own creature's and
// those of every creature swimming past it.
const std::pair<const char*, uint32_t> BODIES[] = {
    {"piranha olive", 0x8A9A5B}, {"piranha belly", 0xC8102E}, {"white piranha", 0xE8EEF2},
    {"red piranha", 0xD2382C},   {"shark slate", 0x6B7F95},   {"shark belly", 0xD8E2EA},
    {"charcoal shark", 0x2F3640}, {"crimson shark", 0xA8414A},
    {"jellyfish", 0xE86BC4},     {"toxic green", 0x7CFC3A},   {"diver's suit", 0xF2C230},
};

// What a word crosses whole, one tone right round its letters, where its creature
// swims over the diver's fight as it eats him: the cloud's pale puffs, their
// shading, its dark lines and its stars; a bubble is as pale as the puffs.
const std::pair<const char*, uint32_t> FLAT_GROUNDS[] = {
    {"fight cloud's puff", 0xE4F4F7}, {"fight cloud's shading", 0xB7C7D7}, {"fight cloud's line", 0x142637},
    {"fight cloud's star", 0xF2D23A}, {"white", 0xFFFFFF},                  {"black", 0x000000},
};

} // namespace

namespace {

// Words whose letters stand close, typed at every split, by sharks with either
// colour of typed letters: a narrow letter at the split ("BEG|IN", "TYP|ING") is
// where the two parts' rims meet.
const char* const CLOSE_WORDS[] = {"BEGIN", "TYPING", "GEESE", "POES", "IGLOO", "MAIL",
                                   "CILIA", "FILL",   "OCEAN", "WAVY", "RABBIT"};

std::unique_ptr<Shark> TypedShark(CreatureHost* app, bool toxic, const std::string& word, int typed)
{
    std::unique_ptr<Shark> shark(toxic ? static_cast<Shark*>(new ToxicShark(app)) : new Shark(app));
    shark->SetWord(word);
    for (int i = 0; i < typed; ++i)
        shark->TypeLetter();
    shark->SetX(300);
    shark->SetY(200);
    shark->SetReleased(true);
    shark->mDrawX = shark->mX; // where its last frame drew it
    shark->mDrawY = shark->mY;
    return shark;
}

// A typed shark, its word's runs, and the shift that centres its word on a w by h
// picture of water.
struct CentredShark {
    std::unique_ptr<Shark> shark;
    WordRuns runs;
    int dx = 0, dy = 0;
};

CentredShark TypedSharkCentred(CreatureHost* app, bool toxic, const std::string& word, int typed, int w, int h)
{
    CentredShark c;
    c.shark = TypedShark(app, toxic, word, typed);
    c.runs = c.shark->LayOutWord(c.shark->mX, c.shark->mY);
    const Rect box = c.shark->WordBox();
    c.dx = w / 2 - (box.x + box.width / 2);
    c.dy = h / 2 - (box.y + box.height / 2);
    return c;
}

} // namespace

// Where a shark's typed letters meet the rest, every letter keeps a rim of its own
// round it: no edge of a letter lies on the other part's rim, of its own tone (the
// black "I" of "BEG|IN" on the typed part's dark rim vanishes).
TEST_F(WordLegibility, EveryLetterKeepsItsOwnRimWhereTheTypedPartMeetsTheRest)
{
    constexpr int W = 160, H = 60;
    constexpr uint32_t WATER = 0xFF808080u; // a mid tone, neither rim's
    const auto paint = [](MemoryImage& image, uint32_t colour) {
        std::fill(image.GetBits(), image.GetBits() + size_t(W) * H, colour);
        image.BitsChanged();
    };
    for (const char* word : CLOSE_WORDS)
        for (int typed = 1; typed < int(std::strlen(word)); ++typed)
            for (const bool toxic : {false, true}) {
                SCOPED_TRACE(std::string(word) + " typed " + std::to_string(typed) + (toxic ? ", toxic" : ""));
                const CentredShark centred = TypedSharkCentred(app.get(), toxic, word, typed, W, H);
                Shark* shark = centred.shark.get();
                const WordRuns& runs = centred.runs;
                ASSERT_EQ(runs.count, 2);
                const int dx = centred.dx, dy = centred.dy;
                MemoryImage drawn;
                drawn.Create(W, H);
                paint(drawn, WATER);
                Graphics g(&drawn);
                g.Translate(dx, dy);
                shark->DrawWord(&g);
                for (int r = 0; r < runs.count; ++r) {
                    const WordRun& run = runs.run[r];
                    const Color& c = run.typed ? shark->mTypedColor : shark->mWordColor;
                    const uint32_t colour = 0xFF000000u | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | uint32_t(c.blue);
                    // The run's letters alone, without rims: white on black is their coverage.
                    MemoryImage face;
                    face.Create(W, H);
                    paint(face, 0xFF000000u);
                    Graphics f(&face);
                    f.Translate(dx, dy);
                    f.SetFont(app->Assets().PlainFont(run.font));
                    f.SetColor(Color(255, 255, 255));
                    f.DrawString(*run.text, run.x, run.baseline);
                    const auto inLetter = [&](int x, int y) {
                        return x >= 0 && y >= 0 && x < W && y < H && (face.GetBits()[size_t(y) * W + x] & 0xFF) >= 128;
                    };
                    int faults = 0, edges = 0;
                    std::ostringstream where;
                    for (int y = 0; y < H; ++y)
                        for (int x = 0; x < W; ++x) {
                            if (!inLetter(x, y))
                                continue;
                            for (const auto& [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
                                if (inLetter(nx, ny) || nx < 0 || ny < 0 || nx >= W || ny >= H)
                                    continue;
                                ++edges;
                                const uint32_t beside = drawn.GetBits()[size_t(ny) * W + nx] | 0xFF000000u;
                                if (TestSupport::ContrastRatio(beside, colour) < 3.0 && faults++ < 3)
                                    where << " " << nx - dx << "," << ny - dy;
                            }
                        }
                    ASSERT_GT(edges, 0) << "\"" << *run.text << "\" not drawn";
                    EXPECT_EQ(faults, 0) << "\"" << *run.text << "\" edges on a rim of its own tone at" << where.str();
                }
            }
}

// The typed part and the rest read as one word: where they meet, the letters stand
// no further apart than the word's own letters do and a column, or than the two
// rims need, one column of each (a gap wider than any other in the word reads as a
// space: "OC EAN").
TEST_F(WordLegibility, TheTypedPartAndTheRestReadAsOneWord)
{
    for (const char* word : CLOSE_WORDS) {
        Font* plain = app->Assets().PlainFont(app->Assets().GetWordFont());
        // The gaps between the letters' ink, the word set in one piece.
        int widest = -1000;
        const std::string whole(word);
        for (size_t k = 1; k < whole.size(); ++k) {
            const std::string before = whole.substr(0, k), after = whole.substr(k);
            widest = std::max(widest, plain->StringWidth(before) + plain->InkBox(after).x -
                                          int(plain->InkBox(before).Right()));
        }
        for (int typed = 1; typed < int(whole.size()); ++typed)
            for (const bool toxic : {false, true}) {
                SCOPED_TRACE(whole + " typed " + std::to_string(typed) + (toxic ? ", toxic" : ""));
                std::unique_ptr<Shark> shark = TypedShark(app.get(), toxic, whole, typed);
                const WordRuns runs = shark->LayOutWord(shark->mX, shark->mY);
                ASSERT_EQ(runs.count, 2);
                const WordRun& done = runs.run[0];
                const WordRun& rest = runs.run[1];
                const int gap = rest.x + app->Assets().PlainFont(rest.font)->InkBox(*rest.text).x -
                                (done.x + int(app->Assets().PlainFont(done.font)->InkBox(*done.text).Right()));
                EXPECT_LE(gap, std::max(widest + 1, 2)) << "\"" << *done.text << "\" and \"" << *rest.text << "\" stand " << gap
                                           << " px apart; the word's letters at most " << widest;
            }
    }
}

// Each kind's word on every body it may lie on, and over what it crosses where it
// swims over the diver's fight: a patch of one tone round the whole word, pale or
// dark, which only the word's own rim parts its letters from.
TEST_F(WordLegibility, EveryKindsWordReadsOnEveryBody)
{
    struct Kind {
        std::string name;
        std::function<std::unique_ptr<Enemy>()> make;
    };
    const auto piranha = [&](Piranha* p, const std::string& letter) {
        p->SetWord(letter);
        p->SetX(300);
        p->SetY(200);
        p->SetReleased(true);
        return std::unique_ptr<Enemy>(p);
    };
    const auto shark = [&](Shark* s, int typed, const char* word = "GROWTH") {
        s->SetWord(word);
        for (int i = 0; i < typed; ++i)
            s->TypeLetter();
        s->SetX(260);
        s->SetY(180);
        s->SetReleased(true);
        return std::unique_ptr<Enemy>(s);
    };
    std::vector<Kind> kinds = {
        {"shark, nothing typed", [&] { return shark(new Shark(app.get()), 0); }},
        {"shark, one letter typed", [&] { return shark(new Shark(app.get()), 1); }},
        {"shark, typed in part", [&] { return shark(new Shark(app.get()), 3); }},
        {"red shark, typed in part", [&] { return shark(new RedShark(app.get()), 3); }},
        // Where the typed part meets the rest, the letters' rims meet.
        {"shark, W typed of WAVY", [&] { return shark(new Shark(app.get()), 1, "WAVY"); }},
        {"shark, TA typed of TAIL", [&] { return shark(new Shark(app.get()), 2, "TAIL"); }},
        {"shark, M typed of MAIL", [&] { return shark(new Shark(app.get()), 1, "MAIL"); }},
        {"shark, PAPAY typed of PAPAYA", [&] { return shark(new Shark(app.get()), 5, "PAPAYA"); }},
        {"shark, CARG typed of CARGO", [&] { return shark(new Shark(app.get()), 4, "CARGO"); }},
        {"shark, I typed of IGLOO", [&] { return shark(new Shark(app.get()), 1, "IGLOO"); }},
        {"red shark, I typed of ILL", [&] { return shark(new RedShark(app.get()), 1, "ILL"); }},
        {"shark, RABBI typed of RABBIT", [&] { return shark(new Shark(app.get()), 5, "RABBIT"); }},
        // Mid-tone typed letters: no rim gives them 7:1, so they stand on a plate.
        {"ghost shark, typed in part", [&] { return shark(new GhostShark(app.get()), 3); }},
        {"jellyfish, nothing typed",
         [&] {
             auto* jelly = new BonusCreature(app.get());
             jelly->SetWord("PEARL");
             jelly->SetX(280);
             jelly->SetY(200);
             jelly->SetReleased(true);
             return std::unique_ptr<Enemy>(jelly);
         }},
        {"jellyfish, typed in part",
         [&] {
             auto* jelly = new BonusCreature(app.get());
             jelly->SetWord("PEARL");
             jelly->TypeLetter();
             jelly->TypeLetter();
             jelly->SetX(280);
             jelly->SetY(200);
             jelly->SetReleased(true);
             return std::unique_ptr<Enemy>(jelly);
         }},
    };
    // A piranha carries one letter: each reads on its rim, a narrow or open one
    // ("I", "U") with little of the rim round it as much as a broad one.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string l(1, letter);
        kinds.push_back({"piranha " + l, [&, l] { return piranha(new Piranha(app.get(), board->mPlayer), l); }});
        kinds.push_back({"red piranha " + l, [&, l] { return piranha(new RedPiranha(app.get(), board->mPlayer), l); }});
        kinds.push_back(
            {"white piranha " + l, [&, l] { return piranha(new WhitePiranha(app.get(), board->mPlayer), l); }});
    }
    for (const Kind& kind : kinds) {
        std::vector<std::tuple<std::string, uint32_t, bool>> grounds;
        for (const auto& [bodyName, body] : BODIES)
            grounds.emplace_back(bodyName, body, false);
        for (const auto& [groundName, ground] : FLAT_GROUNDS)
            grounds.emplace_back(std::string("flat ") + groundName, ground, true);
        for (const auto& [groundName, ground, flat] : grounds) {
            SCOPED_TRACE(kind.name + " on " + groundName);
            std::unique_ptr<Enemy> creature = kind.make();
            const std::vector<TestSupport::TextContrast> measured = Measure(*creature, ground, flat);
            EXPECT_FALSE(measured.empty()) << "no word measured";
            for (const TestSupport::TextContrast& t : measured) {
                std::ostringstream s;
                s << std::fixed << std::setprecision(2) << "\"" << t.text << "\": " << t.around
                  << ":1 to what is round it, " << t.outline << ":1 to its rim";
                EXPECT_TRUE(t.Legible()) << s.str();
            }
        }
    }
}

namespace {

// The columns and rows a text's pixels reach, drawn alone in a clear picture:
// left, top, right, bottom (inclusive); right < left when nothing was drawn.
struct Reach {
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
};

Reach InkOf(Font* font, const std::string& text, int x, int baseline)
{
    constexpr int W = 400, H = 400;
    MemoryImage picture;
    picture.Create(W, H);
    std::fill_n(picture.GetBits(), size_t(W) * H, 0u);
    picture.BitsChanged();
    Graphics g(&picture);
    g.Translate(W / 2 - x, H / 2 - baseline);
    g.SetFont(font);
    g.SetColor(Color(255, 255, 255));
    g.DrawString(text, x, baseline);
    Reach r;
    for (int y = 0; y < H; ++y)
        for (int px = 0; px < W; ++px)
            if ((picture.GetBits()[size_t(y) * W + px] >> 24) != 0) {
                r.left = std::min(r.left, px + x - W / 2), r.right = std::max(r.right, px + x - W / 2);
                r.top = std::min(r.top, y + baseline - H / 2), r.bottom = std::max(r.bottom, y + baseline - H / 2);
            }
    return r;
}

// Where the font puts the first glyph of each letter of a text drawn at x.
std::vector<int> GlyphsAt(Font* font, const std::string& text, int x)
{
    MemoryImage picture;
    picture.Create(8, 8);
    Graphics g(&picture);
    std::vector<Rect> rects;
    static_cast<ImageFont*>(font)->DrawStringEx(&g, x, 0, text, Color(255, 255, 255), nullptr, &rects, nullptr);
    std::vector<int> xs;
    for (const Rect& r : rects)
        xs.push_back(r.x);
    return xs;
}

// Words whose letters the font sets closer than their boxes (kerned pairs, letters
// that lean over each other: A|V, L|O, W|A), and words of upright letters.
const char* const KERNED_WORDS[] = {"WAVY", "AVOW", "LOW", "TOWAGE", "FLOAT", "YAWL", "BEGIN", "MAIL"};

} // namespace

// Where the typed part meets the rest, the rest stands where the font sets it in
// the whole word, moved right only as far as two rims need: two columns between the
// two parts' ink, one of each rim's tone. A word on a plate has no rims and keeps
// the font's spacing. Any more reads as a space ("WA VY").
TEST_F(WordLegibility, TheRestStandsWhereTheFontSetsItInTheWholeWord)
{
    for (const char* word : KERNED_WORDS)
        for (int typed = 1; typed < int(std::strlen(word)); ++typed)
            for (const char* kind : {"shark", "toxic shark", "jellyfish"}) {
                const std::string whole(word);
                SCOPED_TRACE(whole + " typed " + std::to_string(typed) + ", " + kind);
                std::unique_ptr<Enemy> creature;
                bool plated = false;
                if (std::strcmp(kind, "jellyfish") == 0) {
                    auto* jelly = new BonusCreature(app.get());
                    jelly->SetWord(whole);
                    for (int i = 0; i < typed; ++i)
                        jelly->TypeLetter();
                    jelly->SetX(280);
                    jelly->SetY(200);
                    jelly->SetReleased(true);
                    creature.reset(jelly);
                    plated = true;
                } else {
                    creature = TypedShark(app.get(), std::strcmp(kind, "toxic shark") == 0, whole, typed);
                }
                const WordRuns runs = creature->LayOutWord(creature->mX, creature->mY);
                ASSERT_EQ(runs.count, 2);
                const WordRun& done = runs.run[0];
                const WordRun& rest = runs.run[1];
                Font* donePlain = app->Assets().PlainFont(done.font);
                Font* restPlain = app->Assets().PlainFont(rest.font);
                // The whole word as the rest's font sets it, from the typed part's pen.
                const std::vector<int> wholeGlyphs = GlyphsAt(restPlain, whole, done.x);
                const std::vector<int> restGlyphs = GlyphsAt(restPlain, *rest.text, rest.x);
                ASSERT_EQ(wholeGlyphs.size(), whole.size());
                ASSERT_FALSE(restGlyphs.empty());
                const int moved = restGlyphs[0] - wholeGlyphs[size_t(typed)];
                const Reach doneInk = InkOf(donePlain, *done.text, done.x, done.baseline);
                const Reach restInk = InkOf(restPlain, *rest.text, rest.x - moved, rest.baseline);
                const int gapAsSet = restInk.left - doneInk.right - 1;
                const int wanted = plated ? 0 : std::max(0, 2 - gapAsSet);
                EXPECT_EQ(moved, wanted) << "\"" << *done.text << "\" and \"" << *rest.text << "\": the font leaves "
                                         << gapAsSet << " columns between their ink";
            }
}

// Words with letters that are narrow (I, J), hollow beside their stem (L, P, F, T)
// or lean (W, A, V, Y), typed at every split.
const char* const JOIN_WORDS[] = {"BEGIN", "TYPING", "WIN",  "LIT",   "FLOW",  "BLUE",  "LLAMA",
                                  "JAPE",  "PILOT",  "TAFFY", "VIVID", "YAWL",  "FJORD", "APTLY"};

// Where a shark's typed part meets the rest, the word reads as one in two colours:
// on every row both parts' letters reach, what lies between them is the typed
// letters' dark rim and then the rest's light one, edge to edge. No body shows
// between the parts (the hollow beside a typed "L" left it showing), and no
// mid-tone column stands there (a grey divider beside the stem of an "I" made the
// letter read as the edge of the typed part).
TEST_F(WordLegibility, TheTypedPartAndTheRestMeetRimToRim)
{
    constexpr int W = 200, H = 80;
    constexpr uint32_t WATER = 0xFF808080u; // a mid tone, neither rim's
    const auto channels = [](uint32_t p) {
        return std::array<int, 3>{int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
    };
    for (const char* word : JOIN_WORDS)
        for (int typed = 1; typed < int(std::strlen(word)); ++typed)
            for (const bool toxic : {false, true}) {
                SCOPED_TRACE(std::string(word) + " typed " + std::to_string(typed) + (toxic ? ", toxic" : ""));
                const CentredShark centred = TypedSharkCentred(app.get(), toxic, word, typed, W, H);
                Shark* shark = centred.shark.get();
                const WordRuns& runs = centred.runs;
                ASSERT_EQ(runs.count, 2);
                const int dx = centred.dx, dy = centred.dy;
                const auto picture = [&](const std::function<void(Graphics&)>& draw) {
                    auto image = std::make_unique<MemoryImage>();
                    image->Create(W, H);
                    std::fill_n(image->GetBits(), size_t(W) * H, WATER);
                    image->BitsChanged();
                    Graphics g(image.get());
                    g.Translate(dx, dy);
                    draw(g);
                    return image;
                };
                const auto drawn = picture([&](Graphics& g) { shark->DrawWord(&g); });
                // Each run's letters alone, without rims: any pixel they touch is ink.
                std::unique_ptr<MemoryImage> faces[2];
                for (int r = 0; r < 2; ++r)
                    faces[r] = picture([&](Graphics& g) {
                        g.SetFont(app->Assets().PlainFont(runs.run[r].font));
                        g.SetColor(Color(255, 255, 255));
                        g.DrawString(*runs.run[r].text, runs.run[r].x, runs.run[r].baseline);
                    });
                int rows = 0;
                for (int y = 0; y < H; ++y) {
                    int doneRight = -1, restLeft = W;
                    for (int x = 0; x < W; ++x) {
                        if (faces[0]->GetBits()[size_t(y) * W + x] != WATER)
                            doneRight = x;
                        if (faces[1]->GetBits()[size_t(y) * W + x] != WATER)
                            restLeft = std::min(restLeft, x);
                    }
                    if (doneRight < 0 || restLeft == W)
                        continue;
                    ++rows;
                    // Dark pixels, then light ones, at least one of each.
                    int dark = 0, light = 0;
                    std::string fault;
                    for (int x = doneRight + 1; x < restLeft && fault.empty(); ++x) {
                        const std::array<int, 3> c = channels(drawn->GetBits()[size_t(y) * W + x]);
                        const int hi = std::max({c[0], c[1], c[2]}), lo = std::min({c[0], c[1], c[2]});
                        if (hi <= 60 && light == 0)
                            ++dark;
                        else if (lo >= 200)
                            ++light;
                        else
                            fault = (hi <= 60 ? "dark after light" : "body or a mid tone (" + std::to_string(c[0]) +
                                                                          "," + std::to_string(c[1]) + "," +
                                                                          std::to_string(c[2]) + ")") +
                                    " at column " + std::to_string(x - doneRight) + " of " +
                                    std::to_string(restLeft - doneRight - 1);
                    }
                    if (fault.empty() && (dark == 0 || light == 0))
                        fault = std::to_string(dark) + " dark and " + std::to_string(light) + " light columns";
                    EXPECT_TRUE(fault.empty()) << "\"" << *runs.run[0].text << "|" << *runs.run[1].text << "\" row "
                                               << y - dy << ": " << fault;
                    if (!fault.empty())
                        break;
                }
                EXPECT_GT(rows, 0) << "no row where both parts have letters";
            }
}

// A jellyfish rises into the field from under the status bar. Its word comes in
// whole: cut at the bar, its letters would stand on the bar's frame with their plate
// or rim cut away under them. Typed in part (on a plate) or not (on a rim).
TEST_F(WordLegibility, AWordRisingFromUnderTheBarShowsOnlyWhole)
{
    const int bar = board->FieldBottom();
    ASSERT_GT(bar, 0);
    ASSERT_LT(bar, app->ScreenHeight());
    for (const int typed : {0, 2}) {
        SCOPED_TRACE("PEARL typed " + std::to_string(typed));
        BonusCreature jelly(app.get());
        jelly.SetWord("PEARL");
        for (int i = 0; i < typed; ++i)
            jelly.TypeLetter();
        jelly.SetX(280);
        jelly.SetReleased(true);
        int shown = 0;
        // The screen from well above the bar down: all a word near the bar reaches.
        const int W = app->ScreenWidth(), H = app->ScreenHeight(), from = bar - 160;
        MemoryImage picture;
        picture.Create(W, H);
        for (int y = bar + 40; y > bar - 80; --y) {
            jelly.SetY(y);
            jelly.mDrawX = jelly.mX;
            jelly.mDrawY = jelly.mY;
            std::fill(picture.GetBits() + size_t(from) * W, picture.GetBits() + size_t(H) * W, 0u);
            picture.BitsChanged();
            Graphics g(&picture);
            jelly.DrawWord(&g);
            int lowest = INT32_MIN;
            for (int py = from; py < H; ++py)
                for (int px = 0; px < W; ++px)
                    if (picture.GetBits()[size_t(py) * W + px] != 0u)
                        lowest = std::max(lowest, py);
            if (lowest == INT32_MIN)
                continue;
            ++shown;
            EXPECT_LT(lowest, bar) << "at y " << y << " the word reaches row " << lowest << ", the bar starts at " << bar;
            EXPECT_LE(int(jelly.WordBox().Bottom()), bar) << "at y " << y;
        }
        EXPECT_GT(shown, 0) << "the word never showed";
    }
}

// The jellyfish's red typed letters on their plate, every letter of the alphabet:
// small letters have few pixels wholly inside their strokes, and the red reaches
// 4.5:1 on white only where its strokes are solid.
TEST_F(WordLegibility, TheJellyfishsRedLettersReadOnTheirPlateEveryLetter)
{
    const char* const WORDS[] = {"ABCDEFG", "HIJKLMN", "OPQRSTU", "VWXYZAB", "MOVE", "WAXY", "SKY", "JIG"};
    for (const char* word : WORDS)
        for (int typed = 1; typed < int(std::strlen(word)); ++typed) {
            SCOPED_TRACE(std::string(word) + " typed " + std::to_string(typed));
            auto jelly = std::make_unique<BonusCreature>(app.get());
            jelly->SetWord(word);
            for (int i = 0; i < typed; ++i)
                jelly->TypeLetter();
            jelly->SetX(280);
            jelly->SetY(200);
            jelly->SetReleased(true);
            const std::vector<TestSupport::TextContrast> measured = Measure(*jelly, 0xE86BC4);
            EXPECT_FALSE(measured.empty()) << "no word measured";
            for (const TestSupport::TextContrast& t : measured) {
                std::ostringstream s;
                s << std::fixed << std::setprecision(2) << "\"" << t.text << "\": " << t.around
                  << ":1 to what is round it";
                EXPECT_TRUE(t.Legible()) << s.str();
            }
        }
}

// Not a check: a contact sheet of typed words at every split, each kind over its own
// body, three times life size, for a look (<build>/screenshots/creatures/). Run with
// --gtest_also_run_disabled_tests.
TEST_F(WordLegibility, DISABLED_ContactSheetOfTypedWords)
{
    constexpr int CELL_W = 110, CELL_H = 34, COLUMNS = 7, ZOOM = 3;
    struct Row {
        const char* kind;
        const char* word;
        uint32_t body;
    };
    const Row rows[] = {
        {"shark", "WAVY", 0x6B7F95},    {"shark", "AVOW", 0x6B7F95},  {"shark", "BEGIN", 0xD8E2EA},
        {"shark", "TYPING", 0x6B7F95},  {"toxic", "LOW", 0x7CFC3A},   {"toxic", "YAWL", 0x7CFC3A},
        {"jelly", "WAVY", 0xE86BC4},    {"jelly", "MOVE", 0xE86BC4},  {"jelly", "SKY", 0xE86BC4},
        // Narrow, hollow and leaning letters at the join, on light and dark bodies.
        {"shark", "FLOW", 0xD8E2EA},    {"shark", "BLUE", 0x2F3640},  {"shark", "LLAMA", 0x6B7F95},
        {"shark", "JAPE", 0xD8E2EA},    {"shark", "PILOT", 0x2F3640}, {"toxic", "TAFFY", 0x7CFC3A},
        {"shark", "VIVID", 0xA8414A},   {"toxic", "FJORD", 0x2F3640}, {"shark", "APTLY", 0xD8E2EA},
        {"shark", "WIN", 0x2F3640},     {"shark", "LIT", 0xD8E2EA},
    };
    const int sheetW = CELL_W * COLUMNS, sheetH = CELL_H * int(std::size(rows));
    std::vector<uint32_t> sheet(size_t(sheetW) * sheetH * ZOOM * ZOOM, 0xFF202020u);
    for (size_t r = 0; r < std::size(rows); ++r) {
        const std::string word(rows[r].word);
        for (int typed = 0; typed < int(word.size()) && typed < COLUMNS; ++typed) {
            std::unique_ptr<Enemy> creature;
            if (std::strcmp(rows[r].kind, "jelly") == 0) {
                auto* jelly = new BonusCreature(app.get());
                jelly->SetWord(word);
                for (int i = 0; i < typed; ++i)
                    jelly->TypeLetter();
                jelly->SetX(280);
                jelly->SetY(200);
                jelly->SetReleased(true);
                jelly->mDrawX = jelly->mX; // where its last frame drew it
                jelly->mDrawY = jelly->mY;
                creature.reset(jelly);
            } else {
                creature = TypedShark(app.get(), std::strcmp(rows[r].kind, "toxic") == 0, word, typed);
            }
            MemoryImage cell;
            cell.Create(CELL_W, CELL_H);
            std::fill_n(cell.GetBits(), size_t(CELL_W) * CELL_H, 0xFF000000u | rows[r].body);
            cell.BitsChanged();
            Graphics g(&cell);
            const Rect box = creature->WordBox();
            g.Translate(CELL_W / 2 - (box.x + box.width / 2), CELL_H / 2 - (box.y + box.height / 2));
            creature->DrawWord(&g);
            for (int y = 0; y < CELL_H * ZOOM; ++y)
                for (int x = 0; x < CELL_W * ZOOM; ++x)
                    sheet[size_t(int(r) * CELL_H * ZOOM + y) * sheetW * ZOOM + size_t(typed * CELL_W * ZOOM + x)] =
                        cell.GetBits()[size_t(y / ZOOM) * CELL_W + size_t(x / ZOOM)] | 0xFF000000u;
        }
    }
    std::printf("contact sheet: %s\n",
                TestSupport::SaveShot(TestSupport::Picture(sheet, sheetW * ZOOM, sheetH * ZOOM), "creatures",
                                      "typed-words.png")
                    .c_str());
}
