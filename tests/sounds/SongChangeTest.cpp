// The music's changes as the player hears them, through each of the program folder's
// music libraries into the game's mixer: songs that follow each other quickly at a
// level's end (the level-end tune, the title's at the level-done panel and the map's
// within two seconds; the application stops a song at once when a third one starts
// while two still sound), the music paused and resumed as the window loses and gets
// back the focus, and the quick switches to the danger and near-the-diver tunes, whose
// fades turn the playing tune down by large steps from one update to the next. None
// is heard as a tick: no step from one sample to the next, wherever it falls, stands
// out from what the music itself does around it. (On this bright music a volume step
// hides among the music's own turns; the library's test hears it on a steady tone.)
// Nor is a change of the effects' volume while a kill rings: the window losing the
// focus and getting it back (every effect muted and back, as the window does it), and
// a step of the effects slider; there only the moments of the changes are judged, since
// a kill's own strike is no tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "framework/sound/BassMusicInterface.h"
#include "framework/sound/FModMusicInterface.h"
#include "framework/sound/DSoundInstance.h"
#include "framework/sound/DSoundManager.h"
#include "framework/sound/GameVolumes.h"
#include "framework/sound/MusicLibraries.h"
#include "platform/audio/AudioDevice.h"
#include "game/assets/GameAssets.h"
#include "tests/creatures/CreatureTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/sound/SoundChain.h"

using namespace Zant;

namespace {

constexpr int kSongFramesPerUpdate = 441; // 100 updates a second at 44.1 kHz
constexpr int kDanger = 37;
constexpr int kNearDiver = 43;

double TurnAt(const Dsp::Signal& x, size_t i)
{
    return std::fabs(x[i] - 3.0 * x[i - 1] + 3.0 * x[i - 2] - x[i - 3]);
}

// The second library, as a game set up for it plays its songs: opened from the
// program folder, started, with its output added to the mixer.
class SecondLibrary {
public:
    bool Open(Platform::Mixer& mixer, std::string& error)
    {
        if (!mLibrary.Open(TestSupport::GameDir() + "/" + kFModLibraryName)) {
            error = mLibrary.Error();
            return false;
        }
        FModApi api{};
        std::string missing;
        auto render = reinterpret_cast<MusicRenderFn>(mLibrary.Symbol(kMusicRenderEntry));
        if (!LookupFModEntryPoints(mLibrary, api, missing) || !render) {
            error = "an entry point is missing from " + std::string(kFModLibraryName);
            return false;
        }
        api.FSOUND_Init(44100, 64, 0);
        mMusic = std::make_unique<FModMusicInterface>(api);
        mMusic->SetVolume(kDefaultMusicVolume);
        const std::string module = TestSupport::GameDir() + "/music/Brinetun.mo3";
        if (!mMusic->LoadMusic(0, module) || !mMusic->LoadMusic(1, module)) {
            error = "the second library cannot load " + module;
            return false;
        }
        mMixer = &mixer;
        mSource = mixer.AddSource([](int16_t* out, int frames, void* fn) {
            return reinterpret_cast<MusicRenderFn>(fn)(out, frames);
        }, reinterpret_cast<void*>(render));
        return true;
    }
    ~SecondLibrary()
    {
        if (mMixer)
            mMixer->RemoveSource(mSource);
        mMusic.reset();
    }
    MusicInterface* Music() { return mMusic.get(); }

private:
    Platform::SharedLibrary mLibrary;
    std::unique_ptr<FModMusicInterface> mMusic;
    Platform::Mixer* mMixer = nullptr;
    int mSource = 0;
};

class SongChange;

struct Change {
    const char* name;
    bool secondLibrary;
    // What the application does, from a settled tune on.
    void (*play)(SongChange& test);
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

class SongChange : public CreatureTests::CreatureFixture, public testing::WithParamInterface<Change> {
protected:
    SongChange()
    {
        std::string error;
        opened = GetParam().secondLibrary ? second.Open(*chain.Device().GetMixer(), error)
                                          : chain.OpenMusic(TestSupport::GameDir(), error);
        EXPECT_TRUE(opened) << error;
        app->mMusicInterface = GetParam().secondLibrary ? second.Music() : chain.Music();
        app->SetMusicVolume(app->GetMusicVolume());
        // The game's effects, played through the chain as the game plays them.
        for (int id = 0; id < GameAssets::NUM_SOUNDS; ++id)
            EXPECT_TRUE(chain.Sounds().LoadSoundFile(id, TestSupport::GameDir() + "/sounds/" + GameAssets::SOUND_NAMES[id]))
                << GameAssets::SOUND_NAMES[id];
        DeclareSounds(&chain.Sounds());
        app->mSoundManager = &chain.Sounds();
        app->SetSfxVolume(app->GetSfxVolume());
        app->playThrough = true;
    }
    ~SongChange() override
    {
        app->playThrough = false;
        app->mSoundManager = nullptr;
        app->mMusicInterface = nullptr;
    }

public:
    CreatureTests::TestApp& App() { return *app; }
    // Updates of the application's music fades, with the output rendered in the audio
    // device's blocks in step with them.
    void Play(int updates)
    {
        for (int u = 0; u < updates; ++u) {
            app->mMusicInterface->Update();
            for (owed += kSongFramesPerUpdate; owed >= static_cast<long>(GameSoundChain::kDeviceBlock);
                 owed -= GameSoundChain::kDeviceBlock) {
                Dsp::Signal l, r;
                chain.Record(GameSoundChain::kDeviceBlock, l, r);
                left.insert(left.end(), l.begin(), l.end());
                right.insert(right.end(), r.begin(), r.end());
            }
        }
    }
    // From here on every step is judged.
    void Mark()
    {
        if (from == 0)
            from = left.size();
    }
    // From here on only the moments of changes are judged, each from now until it has
    // reached the output: the next block, the limiter's delay and the glide.
    void Change()
    {
        Mark();
        changes.push_back(left.size());
    }

    GameSoundChain chain;
    SecondLibrary second;
    bool opened = false;
    long owed = 0;
    size_t from = 0;
    std::vector<size_t> changes;
    Dsp::Signal left, right;
};

void LevelEnd(SongChange& t)
{
    t.Mark();
    t.App().PlaySong(34); // the level-end tune
    t.Play(80);
    EXPECT_TRUE(t.App().mMusicInterface->IsPlaying(0) && t.App().mMusicInterface->IsPlaying(1));
    t.App().PlaySong(17); // the title's, under the level-done panel: the level-end tune stops at once
    t.Play(120);
    t.App().PlaySong(20); // the map's
    t.Play(150);
}

// The window loses the focus and gets it back, a few times at odd moments.
void FocusLostAndBack(SongChange& t)
{
    t.Mark();
    for (int gap : {23, 37, 51, 64, 79, 97, 113}) {
        t.App().LostFocus();
        t.Play(gap);
        t.App().GotFocus();
        t.Play(gap + 11);
    }
}

// The window loses the focus and gets it back while a kill rings, as the window does it:
// the effects and the music muted, and back.
void FocusLostAndBackOverAKill(SongChange& t)
{
    for (int gap : {23, 37, 51, 64}) {
        t.App().PlaySound(SOUND_SHARKDIES);
        t.Play(5);
        t.Change();
        t.App().Mute(true);
        t.App().LostFocus();
        t.Play(gap);
        t.App().PlaySound(SOUND_PIRANHADIES1); // asked for while muted: silent until the focus is back
        t.Play(3);
        t.Change();
        t.App().Unmute(true);
        t.App().GotFocus();
        t.Play(gap + 11);
    }
}

// A kill asked for at the very moment the focus comes back: in the update that gives it
// back, just before the window unmutes (still muted when asked for) and just after (the
// music still gliding in from silence). It starts from its first sample at its level,
// its own attack and no step on top of it.
void FocusBackWithAKill(SongChange& t)
{
    for (int gap : {23, 37, 51, 64}) {
        t.Play(7);
        t.Change();
        t.App().Mute(true);
        t.App().LostFocus();
        t.Play(gap);
        t.Change();
        const bool before = gap % 2 != 0;
        if (before)
            t.App().PlaySound(SOUND_SHARKDIES);
        t.App().Unmute(true);
        t.App().GotFocus();
        if (!before)
            t.App().PlaySound(SOUND_PIRANHADIES1);
        t.Play(gap + 11);
    }
}

// The window loses the focus for a moment while the treasure's chime rings, and gets it
// back while the chime still has time to run: the mute is a volume, so the chime plays on
// unheard and glides back in from where it now stands, neither cut off nor restarted.
void FocusLostAndBackOverTheChime(SongChange& t)
{
    for (int gap : {17, 29, 41}) {
        auto* chime = static_cast<DSoundInstance*>(t.chain.Sounds().CreateChannel(SOUND_TREASURE)); // two seconds
        ASSERT_NE(chime, nullptr);
        chime->Play(false, false);
        const long level = chime->GetBuffer()->GetVolume();
        t.Play(20);
        uint32_t lost = 0;
        chime->GetBuffer()->GetCurrentPosition(&lost);
        t.Change();
        t.App().Mute(true);
        t.App().LostFocus();
        t.Play(gap);
        uint32_t muted = 0;
        chime->GetBuffer()->GetCurrentPosition(&muted);
        t.Change();
        t.App().Unmute(true);
        t.App().GotFocus();
        t.Play(10);
        uint32_t back = 0;
        chime->GetBuffer()->GetCurrentPosition(&back);
        EXPECT_TRUE(chime->IsPlaying()) << "the chime is not heard again when the focus is back";
        EXPECT_EQ(chime->GetBuffer()->GetVolume(), level);
        EXPECT_GT(muted, lost) << "the chime stood still while the window had no focus";
        EXPECT_GT(back, muted) << "the chime stood still or started over";
        t.Play(200);
        chime->Release();
    }
}

// The effects slider moves a step, and down to nothing and back, while a kill rings.
void SliderStepsOverAKill(SongChange& t)
{
    for (double volume : {0.6, 0.85, 0.0, 1.0, 0.85}) {
        t.App().PlaySound(SOUND_SHARKDIES);
        t.Play(6);
        t.Change();
        t.App().SetSfxVolume(volume);
        t.Play(40);
    }
}

// A shark comes close, and then one near the diver, back and forth.
void DangerSwitches(SongChange& t)
{
    t.Mark();
    for (int i = 0; i < 4; ++i) {
        t.App().PlaySong(kDanger);
        t.Play(60 + 17 * i);
        t.App().PlaySong(kNearDiver);
        t.Play(45 + 13 * i);
    }
}

// The player stops the tune at once, as a third song does, several times over.
void StopsAtOnce(SongChange& t)
{
    t.Mark();
    for (int gap : {31, 47, 66}) {
        t.App().mMusicInterface->StopMusic(t.App().mCurrentSongSlot);
        t.Play(gap);
        t.App().mCurrentSong = -1;
        t.App().PlaySong(0);
        t.Play(300);
    }
}

// Nothing changes: the music's own sharpest moments, for comparison.
void Settled(SongChange& t)
{
    t.Mark();
    t.Play(700);
}

const Change kChanges[] = {
    {"Settled", false, Settled},
    {"LevelEnd", false, LevelEnd},
    {"LevelEndSecondLibrary", true, LevelEnd},
    {"StopsAtOnce", false, StopsAtOnce},
    {"StopsAtOnceSecondLibrary", true, StopsAtOnce},
    {"FocusLostAndBack", false, FocusLostAndBack},
    {"FocusLostAndBackSecondLibrary", true, FocusLostAndBack},
    {"DangerSwitches", false, DangerSwitches},
    {"DangerSwitchesSecondLibrary", true, DangerSwitches},
    {"FocusLostAndBackOverAKill", false, FocusLostAndBackOverAKill},
    {"FocusLostAndBackOverTheChime", false, FocusLostAndBackOverTheChime},
    {"FocusBackWithAKill", false, FocusBackWithAKill},
    {"SliderStepsOverAKill", false, SliderStepsOverAKill},
};

} // namespace

TEST_P(SongChange, IsHeardWithoutATick)
{
    ASSERT_TRUE(opened);
    // The level's tune has settled.
    app->mCurrentSong = -1;
    app->PlaySong(0);
    Play(400);
    GetParam().play(*this);
    ASSERT_GT(from, 0u);

    // At every sample, how sharply the sound turns there (its third difference, which
    // a smooth wave keeps small and a step makes as large as the step) against the
    // sharpest turn the music makes itself within 2 ms on either side. A sound cut or
    // turned down from one sample to the next turns far beyond that; the music's own
    // sharpest moments (drum hits, note starts) reach a little over 2.5 times.
    const size_t around = 88;
    const size_t spread = 4; // a step turns the sound over four samples
    constexpr double kTick = 3.5;
    std::vector<double> turn(left.size(), 0.0);
    for (size_t i = 3; i < left.size(); ++i)
        turn[i] = std::max(TurnAt(left, i), TurnAt(right, i));
    const size_t reach = GameSoundChain::kDeviceBlock + chain.Device().GetMixer()->Latency() +
                         chain.Device().GetMixer()->GlideFrames() + around;
    const auto judged = [&](size_t b) {
        return changes.empty() ||
               std::any_of(changes.begin(), changes.end(), [&](size_t c) { return b >= c && b < c + reach; });
    };
    double worstRatio = 0.0;
    size_t worstFrame = 0;
    for (size_t b = from; b + around < left.size(); ++b) {
        if (!judged(b))
            continue;
        double own = 0.0;
        for (size_t i = b - around; i <= b + around; ++i)
            if (i + spread < b || i > b + spread)
                own = std::max(own, turn[i]);
        const double ratio = turn[b] / std::max(own, 1e-6);
        if (ratio > worstRatio) {
            worstRatio = ratio;
            worstFrame = b;
        }
    }
    const double at = static_cast<double>(worstFrame - from) / 44100.0;
    std::printf("%s: the sharpest turn is %.2f times the music's own around it, %.3f s in\n", GetParam().name,
                worstRatio, at);
    EXPECT_LT(worstRatio, kTick) << "a tick " << at << " s in";
    RecordProperty("sharpestTurnRatio", std::to_string(worstRatio));
}

INSTANTIATE_TEST_SUITE_P(Music, SongChange, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });
