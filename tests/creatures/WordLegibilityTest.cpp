// Creature words lie on bodies of every colour: their own creature's and those of the
// creatures they swim past. Each kind's word, drawn as the game draws it with the
// game's own fonts, reads on each of them: 4.5:1 to what is right round its letters
// and, where it has a rim for busy art, 7:1 to that rim.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iomanip>
#include <memory>
#include <sstream>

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
    // the four drawings the contrast measure needs, and its verdict.
    std::vector<TestSupport::TextContrast> Measure(Enemy& creature, uint32_t body)
    {
        constexpr int W = 160, H = 60;
        MemoryImage patch;
        patch.Create(W, H);
        Graphics g(&patch);
        const Rect word = creature.WordBox();
        g.Translate(W / 2 - (word.x + word.width / 2), H / 2 - (word.y + word.height / 2));
        // Creature art is busy: the body's tone and a shade of it in small blocks.
        const uint32_t shade = 0xFF000000u | (((body >> 16 & 0xFF) * 7 / 10) << 16) |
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
        return TestSupport::MeasureTexts(frames, recorder.Texts());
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

} // namespace

// Where a shark's typed letters meet the rest, each keeps its whole rim: the first
// letter of the rest, however narrow, never lies on the typed part's dark rim.
TEST_F(WordLegibility, TheTypedPartAndTheRestKeepTheirRimsApart)
{
    const struct {
        const char* word;
        int typed;
    } cases[] = {{"BEGIN", 3}, {"TYPING", 3}, {"GEESE", 2}, {"POES", 2}, {"IGLOO", 1}, {"RABBIT", 5},
                 {"WAVY", 1},  {"MAIL", 1},   {"CILIA", 2}, {"FILL", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        for (Shark* shark : {static_cast<Shark*>(new Shark(app.get())), static_cast<Shark*>(new ToxicShark(app.get()))}) {
            std::unique_ptr<Shark> owner(shark);
            shark->SetWord(c.word);
            for (int i = 0; i < c.typed; ++i)
                shark->TypeLetter();
            shark->SetX(300);
            shark->SetY(200);
            shark->SetReleased(true);
            const WordRuns runs = shark->LayOutWord(shark->mX, shark->mY);
            ASSERT_EQ(runs.count, 2);
            const WordRun& typed = runs.run[0];
            const WordRun& rest = runs.run[1];
            // The letters' own ink, without their rims (two pixels each).
            const int typedRight = typed.x + int(app->Assets().PlainFont(typed.font)->InkBox(*typed.text).Right());
            const int restLeft = rest.x + app->Assets().PlainFont(rest.font)->InkBox(*rest.text).x;
            EXPECT_GE(restLeft - typedRight, 4) << "no room for both rims between \"" << *typed.text << "\" and \""
                                                << *rest.text << "\"";
        }
    }
}

TEST_F(WordLegibility, EveryKindsWordReadsOnEveryBody)
{
    struct Kind {
        const char* name;
        std::function<std::unique_ptr<Enemy>()> make;
    };
    const auto piranha = [&](Piranha* p) {
        p->SetWord("W");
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
    const Kind kinds[] = {
        {"piranha", [&] { return piranha(new Piranha(app.get(), board->mPlayer)); }},
        {"red piranha", [&] { return piranha(new RedPiranha(app.get(), board->mPlayer)); }},
        {"white piranha", [&] { return piranha(new WhitePiranha(app.get(), board->mPlayer)); }},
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
    for (const Kind& kind : kinds) {
        for (const auto& [bodyName, body] : BODIES) {
            SCOPED_TRACE(std::string(kind.name) + " on " + bodyName);
            std::unique_ptr<Enemy> creature = kind.make();
            const std::vector<TestSupport::TextContrast> measured = Measure(*creature, body);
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
