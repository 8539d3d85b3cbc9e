// The busiest mixes the game makes, rendered from the program folder's own sounds
// and music through the real mixer, its limiter and the music library: however
// the effects pile up over a tune, no sample reaches full scale. The pile-ups of real
// play, several effects started in one audio block while a bonus still sounds, take
// the limiter at most 3 dB deep at the starting volumes and 6 dB with both sliders at
// the top, wherever in the bonus's first half second they land: with it, on its
// loudest stretch, or after.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/sound/DSoundManager.h"
#include "framework/sound/MusicLibraries.h"
#include "framework/sound/SoundInstance.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/PeakLimiter.h"
#include "platform/audio/SharedLibrary.h"
#include "tests/support/MusicLibraryHarness.h"
#include "tests/support/TestSupport.h"

using namespace Zant;

namespace {

constexpr uint32_t kMixRate = 44100;
constexpr double kDefaultVolume = 0.85; // the game's default music and effect volumes
constexpr double kMixDefaultDeepestDb = 3.0; // the limiter's deepest reduction at the default volumes
constexpr double kMixFullDeepestDb = 6.0;    // with both sliders at the top

struct Cue {
    const char* sound;
    double at; // seconds after the mix starts
};

struct BusyMix {
    const char* what;
    int tune;           // order position in the module, -1 for none
    double volume;      // master volume of the effects and of the music
    std::vector<Cue> cues;
    // One met in real play: the limiter's depth is held too, with the cues after the
    // first landing anywhere in the first's opening half second.
    bool pileUp = false;
};

// Where the cues go: from `offset` into the tune's bars, those after the first
// `shift` later than written, each placement heard for `length`.
struct Placement {
    double offset;
    double shift;
    double length;
};

std::vector<Placement> PlacementsOf(const BusyMix& mix)
{
    if (!mix.pileUp)
        return {{0.0, 0.0, 3.0}, {0.37, 0.0, 3.0}, {1.13, 0.0, 3.0}, {2.71, 0.0, 3.0}};
    // Every audio block of the bonus's opening, each a little further into the tune,
    // heard until the pile's loudest stretch has passed.
    constexpr double kSweep = 0.5, kStep = 0.01, kPileHeard = 0.4;
    std::vector<Placement> sweep;
    for (int k = 0; k * kStep <= kSweep + 1e-9; ++k)
        sweep.push_back({0.0, k * kStep, k * kStep + kPileHeard});
    return sweep;
}

void PrintTo(const BusyMix& mix, std::ostream* os) { *os << mix.what; }

class BusyMixTest : public testing::TestWithParam<BusyMix> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TestSupport::StartMusicLibrary(library, api, render, kMixRate));
        auto device = std::make_unique<Platform::OfflineAudioDevice>(kMixRate);
        offline = device.get();
        manager = std::make_unique<DSoundManager>(std::move(device));
    }
    void TearDown() override
    {
        manager.reset();
        if (api.BASS_Free)
            api.BASS_Free();
    }

    Platform::SharedLibrary library;
    BassApi api{};
    MusicRenderFn render = nullptr;
    Platform::OfflineAudioDevice* offline = nullptr;
    std::unique_ptr<DSoundManager> manager;
};

int PullMusic(int16_t* out, int frames, void* user) { return reinterpret_cast<MusicRenderFn>(user)(out, frames); }

} // namespace

TEST_P(BusyMixTest, NoSampleReachesFullScale)
{
    const BusyMix& mix = GetParam();
    if (mix.tune >= 0) {
        const std::string module = TestSupport::GameDir() + "/music/Brinetun.mo3";
        uint32_t music = api.BASS_MusicLoad(0, module.c_str(), 0, 0, BASS_MUSIC_LOOP);
        ASSERT_NE(music, 0u) << module;
        // The game sends 40 x its master volume as the library's global volumes.
        const int global = static_cast<int>(40 * mix.volume);
        api.BASS_SetGlobalVolumes(global, global, global);
        ASSERT_EQ(api.BASS_MusicPlayEx(music, static_cast<uint32_t>(mix.tune), BASS_MUSIC_LOOP, 1), 1);
        offline->GetMixer()->AddSource(&PullMusic, reinterpret_cast<void*>(render));
    }
    for (size_t i = 0; i < mix.cues.size(); ++i)
        ASSERT_TRUE(manager->LoadSoundFile(static_cast<unsigned>(i), TestSupport::GameDir() + "/sounds/" + mix.cues[i].sound))
            << mix.cues[i].sound;
    manager->SetVolume(mix.volume);

    // Several placements of the same cues, each later in the tune's bars.
    int peak = 0;
    double time = 0.0;
    float lowest = 1.0f;
    double deepestShift = 0.0; // where the pile landed when the limiter reached deepest
    for (const Placement& place : PlacementsOf(mix)) {
        std::vector<bool> started(mix.cues.size(), false);
        const double start = time;
        while (time < start + place.length) {
            for (size_t i = 0; i < mix.cues.size(); ++i) {
                const double at = start + place.offset + mix.cues[i].at + (i > 0 ? place.shift : 0.0);
                if (!started[i] && time >= at) {
                    SoundInstance* sound = manager->CreateChannel(static_cast<unsigned>(i));
                    ASSERT_NE(sound, nullptr);
                    sound->Play(false, true);
                    started[i] = true;
                }
            }
            // The device pulls a few milliseconds at a time.
            auto out = offline->Render(441);
            for (int16_t s : out)
                peak = std::max(peak, std::abs(static_cast<int>(s)));
            time += 441.0 / kMixRate;
        }
        manager->ReleaseChannels();
        const float gain = offline->GetMixer()->GetLimiterActivity().lowestGain;
        if (gain < lowest) {
            lowest = gain;
            deepestShift = place.shift;
        }
    }
    EXPECT_LE(peak, Platform::PeakLimiter::kCeiling);
    EXPECT_GT(peak, 32768 / 4) << "the mix should be loud";
    if (mix.pileUp) {
        const double deepestDb = 20.0 * std::log10(1.0 / lowest);
        std::printf("%s at %.2f: limiter at most %.2f dB deep, the pile %.2f s into the %s\n", mix.what, mix.volume,
                    deepestDb, deepestShift, mix.cues[0].sound);
        EXPECT_LE(deepestDb, mix.volume < 1.0 ? kMixDefaultDeepestDb : kMixFullDeepestDb);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Mixes, BusyMixTest,
    testing::Values(
        BusyMix{"explosion, piranha death and a finished word over the boss tune", 48, kDefaultVolume,
                {{"explosion", 0.0}, {"piranhadies1", 0.01}, {"type", 0.02}, {"sharkdies", 0.02}}},
        BusyMix{"five effects at once at full volume over the boss tune", 48, 1.0,
                {{"explosion", 0.0}, {"playerdies", 0.0}, {"emp", 0.0}, {"torpedolaunch", 0.0}, {"sharkdies", 0.0}}},
        BusyMix{"the zapper over the danger tune", 37, kDefaultVolume, {{"emp", 0.0}, {"wrong", 0.05}}},
        // Pile-ups of real play: the effects of one update, and those of a rollover or a
        // typo burst landing with it, start in one block as a bonus starts or rings on.
        BusyMix{"a shark's kill, its click and a typo's buzz under a treasure", 0, kDefaultVolume,
                {{"treasure", 0.0}, {"type", 0.0}, {"sharkdies", 0.0}, {"wrong", 0.0}}, true},
        BusyMix{"a shark's kill, its click and a typo's buzz under a treasure", 0, 1.0,
                {{"treasure", 0.0}, {"type", 0.0}, {"sharkdies", 0.0}, {"wrong", 0.0}}, true},
        BusyMix{"a count tone, its click and a creature's entry under a treasure", 0, kDefaultVolume,
                {{"treasure", 0.0}, {"type2", 0.0}, {"tone1", 0.0}, {"diverenters", 0.0}}, true},
        BusyMix{"a count tone, its click and a creature's entry under a treasure", 0, 1.0,
                {{"treasure", 0.0}, {"type2", 0.0}, {"tone1", 0.0}, {"diverenters", 0.0}}, true},
        BusyMix{"a piranha's kill, its click and a buzz under a wave bonus", 0, kDefaultVolume,
                {{"wave_bonus", 0.0}, {"type3", 0.0}, {"piranhadies1", 0.0}, {"wrong", 0.0}}, true},
        BusyMix{"a piranha's kill, its click and a buzz under a wave bonus", 0, 1.0,
                {{"wave_bonus", 0.0}, {"type3", 0.0}, {"piranhadies1", 0.0}, {"wrong", 0.0}}, true},
        BusyMix{"a kill, its click and a creature's entry under a gem's chime", 0, kDefaultVolume,
                {{"wingem", 0.0}, {"type", 0.0}, {"sharkdies", 0.0}, {"diverenters", 0.0}}, true},
        BusyMix{"a kill, its click and a creature's entry under a gem's chime", 0, 1.0,
                {{"wingem", 0.0}, {"type", 0.0}, {"sharkdies", 0.0}, {"diverenters", 0.0}}, true}),
    [](const testing::TestParamInfo<BusyMix>& info) { return std::to_string(info.index); });
