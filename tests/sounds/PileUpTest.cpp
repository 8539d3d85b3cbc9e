// The pile-ups the game really makes, as a player hears them: the program folder's
// effects, with the purposes the game gives them, started through its sound manager in
// the audio blocks the game starts them in, over the level's tune, through the real
// mixer and its limiter. Each row says which sound ends up on top, and how loud each is
// heard against the same sound alone: a reward or an alarm is never the one turned down for the
// hit or click it starts with, a click never gives way (a hit makes room for it), two
// clicks of a rollover or of one word and the next come out within 1 dB of each other
// whichever take each plays, and the limiter stays within its depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/sound/BassMusicInterface.h"
#include "framework/sound/DSoundInstance.h"
#include "framework/sound/DSoundManager.h"
#include "framework/sound/GameVolumes.h"
#include "game/assets/GameAssets.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"
#include "tests/support/TestSupport.h"
#include "tools/sound/Effects.h"
#include "tools/sound/Loudness.h"
#include "tools/sound/SoundChain.h"

using namespace Zant;

namespace {

constexpr double kPileUpDefaultDeepestDb = 3.0; // the limiter's deepest reduction at the default volumes
constexpr double kPileUpFullDeepestDb = 6.0;    // with both sliders at the top
constexpr size_t kBlock = GameSoundChain::kDeviceBlock;
constexpr int kStrikeBlocks = 3; // a click's length: what the limiter takes there, the player hears

struct Start {
    int sound;
    int block; // the audio block it starts in, from the pile's first
};

// A heard level the row asserts: of the start at `index`, in dB against itself alone;
// with both sliders at the top, where a reward and the tune under it reach the ceiling
// by themselves, what the others of its rank still add after making room it gives way
// for: then at least `lowestAtFull`, where given.
struct Level {
    size_t index;
    double lowest, highest;
    double lowestAtFull = 0.0;
};

// A pile whose newest sounds reach the ceiling by themselves: what gives way is bounded
// by the levels alone.
constexpr size_t kNoTop = static_cast<size_t>(-1);

struct Pile {
    const char* name;
    std::vector<Start> starts;
    size_t top;                 // the start that keeps its level, or kNoTop
    std::vector<Level> levels;  // more bounds, besides the top's
    // Two starts heard within 1 dB of each other (the same one twice: none).
    size_t evenA = 0, evenB = 0;
    int tune = 0; // the order position of the tune under it
    // Where what gives way can keep the sum under the ceiling, the limiter's depth it
    // leaves at most (dB), at both sliders; 0 for the goal alone.
    double limiterDb = 0.0;
    bool ambience = false; // the play field's loop sounds under it, as in a level
    std::vector<double> placements = {}; // where in the tune's bars it lands, when not kPlacements
};

const Pile kPiles[] = {
    // The treasure word's last letter: its click, the count tone and the splash of
    // bubbles, in one update.
    {"TreasureWord", {{SOUND_TYPE, 0}, {SOUND_TONE1 + 3, 0}, {SOUND_DIVERENTERS, 0}}, 1, {{0, -0.05, 0.1}, {2, -6.5, 0.1}}},
    // A level's last word: its click and the kill, and the gem's chime a few blocks later.
    {"LastWordAndGem", {{SOUND_TYPE2, 0}, {SOUND_SHARKDIES, 0}, {SOUND_WINGEM, 4}}, 2, {{0, -0.05, 0.1}, {1, -6.5, 0.1}}},
    // A word's last letter and its kill, alone over the tune: the kill makes room for the
    // click's strike where the sum needs it, and is heard at its level over its length.
    {"KillWithTheLastClick", {{SOUND_TYPE3, 0}, {SOUND_SHARKDIES, 0}}, 0, {{1, -1.5, 0.1}}},
    // A wave's bonus and the kill that ended the wave.
    {"WaveBonusAndKill", {{SOUND_WAVE_BONUS2, 0}, {SOUND_PIRANHADIES1, 0}}, 0, {{1, -6.5, 0.1}}},
    // A bonus creature's tone and its death sound.
    {"BonusToneAndDeath", {{SOUND_TONE1 + 5, 0}, {SOUND_JELLYFISH, 0}, {SOUND_TYPE3, 0}}, 0, {{1, -6.5, 0.1}, {2, -0.05, 0.1}}},
    // A rollover: the second key lands in the next block, on the first one's strike,
    // in both orders of the recorded takes.
    {"RolloverTypeThenType2", {{SOUND_TYPE, 0}, {SOUND_TYPE2, 1}}, 0, {{1, -1.0, 0.1}}, 0, 1},
    {"RolloverType2ThenType", {{SOUND_TYPE2, 0}, {SOUND_TYPE, 1}}, 0, {{1, -1.0, 0.1}}, 0, 1},
    {"RolloverType3ThenType2", {{SOUND_TYPE3, 0}, {SOUND_TYPE2, 1}}, 0, {{1, -1.0, 0.1}}, 0, 1},
    // The next word's first click in a kill's loudest stretch: the clicks keep their
    // level, and the kill makes room for them where the sum needs it.
    {"ClickAfterAKill", {{SOUND_TYPE, 0}, {SOUND_SHARKDIES, 0}, {SOUND_TYPE2, 6}}, 2, {{0, -0.05, 0.1}, {1, -6.5, 0.1}}, 0, 2},
    // Two kills in one update: the harder-striking shark on top.
    {"TwoKills", {{SOUND_PIRANHADIES1, 0}, {SOUND_SHARKDIES, 0}}, 1, {{0, -6.5, 0.1}}},
    // The boss's torpedo and sonar ping and two explosions over its tune: alarms make
    // room among themselves, those sounding on past their onset by just what the
    // ceiling needs, the newest at its level.
    {"AlarmsOverTheBossTune",
     {{SOUND_TORPEDOLAUNCH, 0}, {SOUND_SONARPING1, 4}, {SOUND_EXPLOSION, 18}, {SOUND_EXPLOSION, 22}},
     kNoTop, {{0, -6.5, 0.1}, {1, -6.5, 0.1}, {2, -6.5, 0.1}, {3, -0.05, 0.1, -1.5}}, 0, 0, 48},
    // Started in one block with a click, they give way together by what the sum needs,
    // and the limiter is left no more than half a dB; the click keeps its level.
    {"TorpedoAndSonarInOneBlock", {{SOUND_TORPEDOLAUNCH, 0}, {SOUND_SONARPING1, 0}, {SOUND_TYPE, 0}}, 2,
     {{0, -6.5, 0.1}, {1, -6.5, 0.1}}, 0, 0, 48, 0.5},
    // Copies of one effect started in one block are one sound twice as loud: neither
    // is cut against the other, whatever else sounds; the torpedo, past its onset,
    // makes room for them.
    {"TwoExplosionsInOneBlock", {{SOUND_TORPEDOLAUNCH, 0}, {SOUND_EXPLOSION, 3}, {SOUND_EXPLOSION, 3}}, kNoTop,
     {{0, -6.5, 0.1}, {1, -6.5, 0.1}, {2, -6.5, 0.1}}, 1, 2, 48},
    {"TwoKillsOfOneShark", {{SOUND_SHARKDIES, 0}, {SOUND_SHARKDIES, 0}}, 0, {{1, -0.05, 0.1}}, 0, 1},
    // The treasure words at a typist's pace: the phase's chime, a word's last letter with
    // its count tone and splash, the next word's letters, and its last letter with the
    // next tone and splash 300 and 600 ms after the first, while the first tone and the
    // chime still sound. The newest tone is heard at its level: what sounds on in its
    // tail makes room for it, and where the splashes and tails at their floor leave too
    // little, the tune ducks under it for a moment.
    {"TreasureTonesOnTones",
     {{SOUND_TREASURE, 0}, {SOUND_TYPE, 6}, {SOUND_TONE1 + 2, 6}, {SOUND_DIVERENTERS, 6}, {SOUND_TYPE2, 10},
      {SOUND_TYPE3, 14}, {SOUND_TYPE, 19}, {SOUND_TONE1 + 3, 19}, {SOUND_DIVERENTERS, 19}},
     1, {{7, -1.5, 0.1, -3.0}, {6, -0.05, 0.1}}},
    {"TreasureTonesFarApart",
     {{SOUND_TREASURE, 0}, {SOUND_TYPE3, 6}, {SOUND_TONE1 + 4, 6}, {SOUND_DIVERENTERS, 6}, {SOUND_TYPE, 13},
      {SOUND_TYPE2, 20}, {SOUND_TYPE3, 26}, {SOUND_TYPE2, 32}, {SOUND_TONE1 + 5, 32}, {SOUND_DIVERENTERS, 32}},
     1, {{8, -1.5, 0.1, -3.0}, {7, -0.05, 0.1}}},
    // A treasure phase typed at 150 wpm, as the game starts its sounds (the blocks of an
    // Easy level's run): five short words' count tones, tone11, tone11, tone12, tone12 and
    // tone13, each with its splash and the last letter's click, 230 to 330 ms apart, the
    // words' letters between them, a wrong key, over the tune and the play field's loop.
    // Each tone is heard at its level when it comes: the splashes give way, the tune
    // ducks, and where that is not room enough, the splashes go deeper and the older
    // tones duck in their tails. With both sliders at the top the newest tone keeps
    // within 3.5 dB of its level.
    {"ThreeTonesInHalfASecond",
     {{SOUND_TYPE3, 0}, {SOUND_TONE1 + 10, 0}, {SOUND_DIVERENTERS, 0}, {SOUND_TYPE, 4}, {SOUND_TYPE2, 7},
      {SOUND_TYPE, 11}, {SOUND_TONE1 + 10, 11}, {SOUND_DIVERENTERS, 11}, {SOUND_TYPE, 14}, {SOUND_TYPE3, 18},
      {SOUND_WRONG, 21}, {SOUND_TYPE2, 25}, {SOUND_TONE1 + 11, 25}, {SOUND_DIVERENTERS, 25}, {SOUND_TYPE2, 28},
      {SOUND_TYPE, 31}, {SOUND_TYPE2, 35}, {SOUND_TONE1 + 11, 35}, {SOUND_DIVERENTERS, 35}, {SOUND_TYPE3, 38},
      {SOUND_TYPE, 42}, {SOUND_TYPE3, 45}, {SOUND_TONE1 + 12, 45}, {SOUND_DIVERENTERS, 45}},
     kNoTop,
     {{1, -1.5, 0.1, -3.0}, {6, -1.5, 0.1, -3.0}, {12, -1.5, 0.1, -3.0}, {17, -1.5, 0.1, -3.0}, {22, -1.5, 0.1, -3.5},
      {0, -0.05, 0.1}, {21, -0.05, 0.1}},
     0, 0, 0, 0.0, true},
    // A word's last letter with its count tone and splash, the clicks around it a
    // typist's beat apart, over the tune and the play field's loop: the next word's first
    // click, in the tone's tail, is heard as loud as the one before the tone.
    {"ClickInAToneTail",
     {{SOUND_TYPE, 0}, {SOUND_TYPE, 4}, {SOUND_TYPE3, 7}, {SOUND_TONE1 + 7, 7}, {SOUND_DIVERENTERS, 7}, {SOUND_TYPE, 11}},
     kNoTop, {{3, -1.5, 0.1, -3.0}}, 2, 5, 0, 0.0, true, {1.0, 1.0227, 1.0454, 1.0681, 1.0908, 1.1135}},
};

// Where in the tune's bars the pile lands.
const double kPlacements[] = {1.0, 1.37, 2.13};

struct PileAt {
    Pile pile;
    bool full;
};

void PrintTo(const PileAt& row, std::ostream* out) { *out << row.pile.name << (row.full ? " at full" : ""); }

class PileUp : public testing::TestWithParam<PileAt> {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(chain.OpenMusic(TestSupport::GameDir(), error)) << error;
        for (int id = 0; id < GameAssets::NUM_SOUNDS; ++id)
            ASSERT_TRUE(chain.Sounds().LoadSoundFile(id, TestSupport::GameDir() + "/sounds/" + GameAssets::SOUND_NAMES[id]))
                << GameAssets::SOUND_NAMES[id];
        DeclareSounds(&chain.Sounds());
        chain.Device().GetMixer()->SetLog(Platform::SoundLog::FromEnvironment());
        const double volume = GetParam().full ? 1.0 : kDefaultSfxVolume;
        chain.Sounds().SetVolume(volume);
        chain.Music()->SetVolume(GetParam().full ? 1.0 : kDefaultMusicVolume);
    }

    // The energy of each block of the sound alone, from the first block it plays in,
    // and its loudness as heard.
    std::vector<double> AloneEnergy(int sound, double& lufs)
    {
        SoundInstance* alone = chain.Sounds().CreateChannel(static_cast<unsigned>(sound));
        EXPECT_NE(alone, nullptr);
        if (alone == nullptr)
            return {};
        alone->Play(false, true);
        std::vector<double> energy;
        Dsp::Signal allLeft, allRight;
        while (alone->IsPlaying()) {
            Dsp::Signal left, right;
            chain.Record(kBlock, left, right);
            double sum = 0.0;
            for (size_t i = 0; i < left.size(); ++i)
                sum += left[i] * left[i] + right[i] * right[i];
            energy.push_back(sum);
            allLeft.insert(allLeft.end(), left.begin(), left.end());
            allRight.insert(allRight.end(), right.begin(), right.end());
        }
        chain.Sounds().ReleaseChannels();
        lufs = Dsp::IntegratedLoudness(allLeft, allRight);
        return energy;
    }

    GameSoundChain chain;
};

} // namespace

TEST_P(PileUp, RewardsStayOnTopAndNothingGivesWayThatNeedNot)
{
    const Pile& pile = GetParam().pile;
    Platform::Mixer& mixer = *chain.Device().GetMixer();
    // Each sound alone first, before the tune starts: the latency lines the blocks up.
    std::vector<std::vector<double>> alone;
    std::vector<double> aloneLufs(pile.starts.size());
    for (size_t i = 0; i < pile.starts.size(); ++i)
        alone.push_back(AloneEnergy(pile.starts[i].sound, aloneLufs[i]));

    chain.Music()->PlayMusic(0, pile.tune, false);
    double worstLimiterDb = 0.0;
    const std::vector<double> placements =
        pile.placements.empty() ? std::vector<double>(std::begin(kPlacements), std::end(kPlacements)) : pile.placements;
    for (double placement : placements) {
        if (pile.ambience) {
            SoundInstance* loop = chain.Sounds().CreateChannel(SOUND_UNDERWATERLOOP);
            ASSERT_NE(loop, nullptr);
            loop->SetFade(0.01);
            loop->Play(true, false);
        }
        Dsp::Signal left, right;
        chain.Record(static_cast<size_t>(placement * 44100), left, right);
        const float limiterBefore = mixer.GetLimiterActivity().lowestGain;
        std::vector<Platform::SoundBuffer*> buffers(pile.starts.size(), nullptr);
        // Per start, the sum of its alone energy and of that energy at the gain it was given.
        std::vector<double> weight(pile.starts.size(), 0.0), heard(pile.starts.size(), 0.0);
        // And at the gain the limiter left it too, over its first blocks, where a click is heard.
        std::vector<double> strikeWeight(pile.starts.size(), 0.0), strikeHeard(pile.starts.size(), 0.0);
        const int last = std::max_element(pile.starts.begin(), pile.starts.end(), [](const Start& a, const Start& b) {
                             return a.block < b.block;
                         })->block;
        for (int block = 0; block <= last + 60; ++block) {
            for (size_t i = 0; i < pile.starts.size(); ++i) {
                if (pile.starts[i].block != block)
                    continue;
                auto* sound = static_cast<DSoundInstance*>(chain.Sounds().CreateChannel(static_cast<unsigned>(pile.starts[i].sound)));
                ASSERT_NE(sound, nullptr);
                sound->Play(false, true);
                buffers[i] = sound->GetBuffer();
            }
            chain.Record(kBlock, left, right);
            for (size_t i = 0; i < pile.starts.size(); ++i) {
                const int played = block - pile.starts[i].block;
                if (played < 0 || played >= static_cast<int>(alone[i].size()))
                    continue;
                const double gain = mixer.PileGainOf(*buffers[i]);
                weight[i] += alone[i][static_cast<size_t>(played)];
                heard[i] += alone[i][static_cast<size_t>(played)] * gain * gain;
                if (played < kStrikeBlocks) {
                    const double limited = gain * mixer.GetLimiterActivity().lastBlockGain;
                    strikeWeight[i] += alone[i][static_cast<size_t>(played)];
                    strikeHeard[i] += alone[i][static_cast<size_t>(played)] * limited * limited;
                }
            }
        }
        chain.Sounds().ReleaseChannels();
        // The limiter's part in the pile: as deep as it reached while it sounded.
        const float limiter = std::min(limiterBefore, mixer.GetLimiterActivity().lowestGain);
        const double limiterDb = 20.0 * std::log10(limiter);
        worstLimiterDb = std::min(worstLimiterDb, limiterDb);

        std::vector<double> db(pile.starts.size());
        for (size_t i = 0; i < pile.starts.size(); ++i)
            db[i] = 10.0 * std::log10(heard[i] / std::max(weight[i], 1e-12));
        std::printf("%s%s at %.2f s:", pile.name, GetParam().full ? " at full" : "", placement);
        for (size_t i = 0; i < pile.starts.size(); ++i)
            std::printf(" %s %.2f dB", GameAssets::SOUND_NAMES[pile.starts[i].sound], db[i]);
        std::printf("; limiter %.2f dB\n", -limiterDb);
        const std::string where = std::string(" (") + std::to_string(placement) + " s into the tune)";
        if (pile.top != kNoTop) {
            EXPECT_GT(db[pile.top], -0.05) << GameAssets::SOUND_NAMES[pile.starts[pile.top].sound] << " is turned down"
                                           << where;
            for (size_t i = 0; i < pile.starts.size(); ++i)
                EXPECT_GE(db[pile.top], db[i] - 0.05) << "above the top: " << GameAssets::SOUND_NAMES[pile.starts[i].sound];
        }
        for (const Level& level : pile.levels) {
            const double lowest = GetParam().full && level.lowestAtFull < 0.0 ? level.lowestAtFull : level.lowest;
            EXPECT_GE(db[level.index], lowest) << GameAssets::SOUND_NAMES[pile.starts[level.index].sound] << where;
            EXPECT_LE(db[level.index], level.highest) << GameAssets::SOUND_NAMES[pile.starts[level.index].sound] << where;
        }
        if (pile.evenA != pile.evenB) {
            // Each click as heard: its take's own loudness alone, and what the pile and the
            // limiter left it over its strike.
            const auto level = [&](size_t i) {
                return aloneLufs[i] + 10.0 * std::log10(strikeHeard[i] / std::max(strikeWeight[i], 1e-12));
            };
            EXPECT_NEAR(level(pile.evenA), level(pile.evenB), 1.0) << "the rollover's clicks are uneven" << where;
        }
    }
    std::printf("%s%s: the music ducked %llu times, down to %.2f dB\n", pile.name, GetParam().full ? " at full" : "",
                static_cast<unsigned long long>(mixer.GetPileActivity().musicDucked),
                20.0 * std::log10(mixer.GetPileActivity().musicLowestGain));
    EXPECT_LE(-worstLimiterDb, GetParam().full ? kPileUpFullDeepestDb : kPileUpDefaultDeepestDb);
    if (pile.limiterDb > 0.0) {
        EXPECT_LE(-worstLimiterDb, pile.limiterDb) << "the limiter cut what giving way could have spared";
    }
}

namespace {

std::vector<PileAt> AllRows()
{
    std::vector<PileAt> rows;
    for (const Pile& pile : kPiles)
        for (bool full : {false, true})
            rows.push_back({pile, full});
    return rows;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Game, PileUp, testing::ValuesIn(AllRows()), [](const testing::TestParamInfo<PileAt>& info) {
    return std::string(info.param.pile.name) + (info.param.full ? "Full" : "");
});

// The purpose the game gives each sound is the kind its file is levelled as (the
// ambiences, never played once, rank lowest).
TEST(SoundPurposes, AreTheKindsTheEffectsAreLevelledAs)
{
    const auto& recipes = Effects::Table();
    ASSERT_EQ(recipes.size(), static_cast<size_t>(GameAssets::NUM_SOUNDS));
    for (int id = 0; id < GameAssets::NUM_SOUNDS; ++id) {
        const Effects::Recipe& recipe = recipes[static_cast<size_t>(id)];
        ASSERT_STREQ(recipe.name, GameAssets::SOUND_NAMES[id]);
        const SoundPurpose expected = recipe.kind == Effects::Kind::Click    ? SoundPurpose::Click
                                      : recipe.kind == Effects::Kind::Hit    ? SoundPurpose::Hit
                                      : recipe.kind == Effects::Kind::Reward ? SoundPurpose::Reward
                                      : recipe.kind == Effects::Kind::Alarm  ? SoundPurpose::Alarm
                                                                             : SoundPurpose::Click;
        EXPECT_EQ(GameAssets::SOUND_PURPOSES[id], expected) << recipe.name;
    }
}
