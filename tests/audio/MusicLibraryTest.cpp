// Our music libraries, loaded as the game loads them and driven through their
// entry points, with their output pulled by hand.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "framework/sound/GameVolumes.h"
#include "framework/sound/MusicLibraries.h"
#include "framework/sound/SoundDecoders.h"
#include "platform/audio/PeakLimiter.h"
#include "platform/audio/VolumeLaw.h"
#include "tests/audio/AudioFixtures.h"
#include "tests/support/MusicLibraryHarness.h"
#include "tests/support/TestSupport.h"

using namespace Zant;
using AudioFixtures::kToneA;
using AudioFixtures::kToneB;
using AudioFixtures::kToneC;
using AudioFixtures::ToneLevel;

namespace {

constexpr uint32_t kRate = 44100;

// A library's next seconds of output, pulled in device-sized blocks as the audio
// thread pulls them.
std::vector<int16_t> Pull(MusicRenderFn render, double seconds)
{
    std::vector<int16_t> out(static_cast<size_t>(seconds * kRate) * 2);
    for (size_t done = 0; done < out.size() / 2; done += 1024) {
        int n = static_cast<int>(std::min<size_t>(1024, out.size() / 2 - done));
        EXPECT_EQ(render(out.data() + 2 * done, n), n);
    }
    return out;
}

// The largest move from one sample to the next, either channel.
int LargestStep(const std::vector<int16_t>& out)
{
    int largest = 0;
    for (size_t i = 2; i < out.size(); ++i)
        largest = std::max(largest, std::abs(out[i] - out[i - 2]));
    return largest;
}

class BassLibraryTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TestSupport::StartMusicLibrary(library, api, render, kRate));
        api.BASS_SetGlobalVolumes(100, 100, 100);
        TestSupport::WriteFile(dir.File("tune.xm"), AudioFixtures::MakeTestModule());
    }
    void TearDown() override { api.BASS_Free(); }

    uint32_t LoadTune(uint32_t flags = BASS_MUSIC_LOOP)
    {
        return api.BASS_MusicLoad(0, dir.File("tune.xm").c_str(), 0, 0, flags);
    }
    std::vector<int16_t> Render(double seconds) { return Pull(render, seconds); }
    static double Level(const std::vector<int16_t>& s, double hz) { return ToneLevel(s.data(), s.size() / 2, 0, hz); }

    TestSupport::TempDir dir;
    Platform::SharedLibrary library;
    BassApi api{};
    MusicRenderFn render = nullptr;
};

} // namespace

TEST_F(BassLibraryTest, OrderPositionsChooseTheSectionAndLoopingStaysInIt)
{
    uint32_t music = LoadTune();
    ASSERT_NE(music, 0u);
    EXPECT_EQ(api.BASS_ChannelIsActive(music), BASS_ACTIVE_STOPPED); // loaded stopped
    ASSERT_EQ(api.BASS_MusicPlayEx(music, 2, BASS_MUSIC_LOOP, 1), 1);
    Render(6.0); // a dozen passes through the two-pattern section
    auto tail = Render(0.5);
    EXPECT_EQ(api.BASS_ChannelIsActive(music), BASS_ACTIVE_PLAYING);
    EXPECT_GT(Level(tail, kToneB), 1000);
    EXPECT_LT(Level(tail, kToneA), Level(tail, kToneB) / 20);
    EXPECT_LT(Level(tail, kToneC), Level(tail, kToneB) / 20);
    EXPECT_EQ(api.BASS_MusicPlayEx(music, 6, 0, 1), 0); // past the order list
}

TEST_F(BassLibraryTest, PlayOnceEndsAtTheSectionsLoopBack)
{
    uint32_t music = LoadTune();
    ASSERT_EQ(api.BASS_MusicPlayEx(music, 4, 0, 1), 1);
    auto first = Render(0.5);
    EXPECT_GT(Level(first, kToneC), 1000);
    EXPECT_EQ(api.BASS_ChannelIsActive(music), BASS_ACTIVE_PLAYING);
    Render(1.0); // the section is 0.96 s long
    EXPECT_EQ(api.BASS_ChannelIsActive(music), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(AudioFixtures::PeakOf(Render(0.1).data(), 4410), 0);
    // Playing again from a position starts it afresh.
    ASSERT_EQ(api.BASS_MusicPlayEx(music, 0, 0, 1), 1);
    EXPECT_GT(Level(Render(0.3), kToneA), 1000);
}

TEST_F(BassLibraryTest, PauseResumeAndStopKeepThePosition)
{
    uint32_t music = LoadTune();
    ASSERT_EQ(api.BASS_MusicPlayEx(music, 2, BASS_MUSIC_LOOP, 1), 1);
    Render(0.2);
    EXPECT_EQ(api.BASS_ChannelResume(music), 0); // only a paused channel resumes
    ASSERT_EQ(api.BASS_ChannelPause(music), 1);
    EXPECT_EQ(api.BASS_ChannelIsActive(music), BASS_ACTIVE_PAUSED);
    // Silent once the pause's fall (5 ms) is over and the limiter's delay line has sent
    // out what it held.
    const size_t quiet = Platform::PeakLimiter(kRate).Latency() + kRate / 100;
    EXPECT_EQ(AudioFixtures::PeakOf(Render(0.2).data() + 2 * quiet, 8820 - quiet), 0);
    ASSERT_EQ(api.BASS_ChannelResume(music), 1);
    EXPECT_EQ(api.BASS_ChannelIsActive(music), BASS_ACTIVE_PLAYING);
    ASSERT_EQ(api.BASS_ChannelStop(music), 1);
    EXPECT_EQ(api.BASS_ChannelIsActive(music), BASS_ACTIVE_STOPPED);
    ASSERT_EQ(api.BASS_MusicPlay(music), 1); // resumes in section B, not from order 0
    EXPECT_GT(Level(Render(0.3), kToneB), 1000);

    uint32_t fresh = LoadTune();
    ASSERT_EQ(api.BASS_MusicPlay(fresh), 1); // never played: from the start
    api.BASS_ChannelStop(music);
    EXPECT_GT(Level(Render(0.3), kToneA), 1000);
}

TEST_F(BassLibraryTest, TwoHandlesOfOneFilePlayIndependently)
{
    uint32_t first = LoadTune(), second = LoadTune();
    ASSERT_NE(first, second);
    api.BASS_MusicPlayEx(first, 0, BASS_MUSIC_LOOP, 1);
    api.BASS_MusicPlayEx(second, 2, BASS_MUSIC_LOOP, 1);
    auto both = Render(0.4);
    EXPECT_GT(Level(both, kToneA), 1000);
    EXPECT_GT(Level(both, kToneB), 1000);
    api.BASS_ChannelSetAttributes(first, -1, 0, -101);
    Render(0.05); // the first falls to silence across a block
    auto one = Render(0.4);
    EXPECT_LT(Level(one, kToneA), 50);
    EXPECT_GT(Level(one, kToneB), 1000);
}

// A tune turned down or up between two blocks, as the game's quick fades to the danger
// tunes and its volume slider do, is never heard as a step: on a steady tone no
// sample moves further from the one before than the tone itself does.
TEST_F(BassLibraryTest, VolumeChangesBetweenBlocksGlideWithoutAStep)
{
    uint32_t music = LoadTune();
    ASSERT_EQ(api.BASS_MusicPlayEx(music, 2, BASS_MUSIC_LOOP, 1), 1);
    Render(0.3);
    const int own = LargestStep(Render(0.2));
    ASSERT_GT(own, 50);
    struct Case {
        const char* what;
        int global, channel; // set between one block and the next
    };
    const Case cases[] = {
        {"the danger fade turns the tune down", 100, 19},
        {"and the next step silences it", 100, 0},
        {"a fade-in's first step", 100, 80},
        {"back to full", 100, 100},
        {"the music slider pulled to a tenth", 4, 100},
        {"and pushed back up", 40, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        api.BASS_SetGlobalVolumes(c.global, c.global, c.global);
        api.BASS_ChannelSetAttributes(music, -1, c.channel, -101);
        EXPECT_LT(LargestStep(Render(0.05)), own * 1.2);
    }
}

// The game sends 40 x its music volume: 40 is full level, and below it the music
// follows the effect volume's law, so at the default volumes music and effects lose
// the same. The channel volume (the game's fades) stays linear.
TEST_F(BassLibraryTest, GlobalVolumesFollowTheEffectVolumeLawUpToTheGamesFullLevel)
{
    uint32_t music = LoadTune();
    const auto levelAt = [&](int global, int channel) {
        api.BASS_MusicPlayEx(music, 0, BASS_MUSIC_LOOP, 1);
        api.BASS_SetGlobalVolumes(global, global, global);
        api.BASS_ChannelSetAttributes(music, -1, channel, -101);
        Render(0.05);
        return Level(Render(0.4), kToneA);
    };
    const double full = levelAt(100, 100);
    ASSERT_GT(full, 1000);
    const auto effectGain = [](double volume) {
        return Platform::AttenuationToGain(Platform::VolumeToAttenuation(volume));
    };
    struct Case {
        int global, channel;
        double gain;
    };
    const Case cases[] = {
        {40, 100, 1.0},                                    // the game's full volume
        {static_cast<int>(kMusicVolumeScale * kDefaultMusicVolume), 100, effectGain(kDefaultMusicVolume)},
        {20, 100, effectGain(0.5)},
        {4, 100, effectGain(0.1)},
        {1, 100, 0.0},                                     // under the law's floor: silent
        {0, 100, 0.0},
        {40, 50, 0.5},
        {34, 50, 0.5 * effectGain(0.85)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "global " << c.global << ", channel " << c.channel);
        EXPECT_NEAR(levelAt(c.global, c.channel) / full, c.gain, 0.01);
    }
}

TEST_F(BassLibraryTest, StreamsPlayWavAndOggAtTheirOwnRate)
{
    TestSupport::WriteFile(dir.File("s.wav"), AudioFixtures::MakeWav(1, 22050, 16, AudioFixtures::Sine16(2205, 22050, 1000, 12000)));
    TestSupport::WriteFile(dir.File("t.ogg"), TestSupport::ReadFile(std::string(AUDIO_TEST_DATA) + "/tone.ogg"));
    uint32_t wav = api.BASS_StreamCreateFile(0, dir.File("s.wav").c_str(), 0, 0, 0);
    uint32_t ogg = api.BASS_StreamCreateFile(0, dir.File("t.ogg").c_str(), 0, 0, 0);
    ASSERT_NE(wav, 0u);
    ASSERT_NE(ogg, 0u);
    EXPECT_EQ(api.BASS_StreamCreateFile(0, dir.File("none.mp3").c_str(), 0, 0, 0), 0u);
    EXPECT_EQ(api.BASS_StreamCreateFile(0, dir.File("tune.xm").c_str(), 0, 0, 0), 0u);

    ASSERT_EQ(api.BASS_StreamPlay(wav, 1, 0), 1);
    auto out = Render(0.15);
    EXPECT_NEAR(ToneLevel(out.data(), 4000, 0, 1000), 12000, 600);
    EXPECT_EQ(api.BASS_ChannelIsActive(wav), BASS_ACTIVE_STOPPED); // 0.1 s long, played once
    ASSERT_EQ(api.BASS_StreamPlay(wav, 1, BASS_MUSIC_LOOP), 1);
    Render(0.5);
    EXPECT_EQ(api.BASS_ChannelIsActive(wav), BASS_ACTIVE_PLAYING);
    api.BASS_ChannelStop(wav);

    ASSERT_EQ(api.BASS_StreamPlay(ogg, 1, 0), 1);
    EXPECT_GT(Level(Render(0.2), 440), 10000);
    EXPECT_EQ(api.BASS_StreamFree(ogg), 1);
    EXPECT_EQ(api.BASS_ChannelIsActive(ogg), BASS_ACTIVE_STOPPED);
}

TEST_F(BassLibraryTest, WhatIsNoReadableFileLoadsNothingAndIsNotWaitedOn)
{
    TestSupport::WriteFile(dir.File("empty.xm"), "");
    std::filesystem::create_directory(dir.File("folder.xm"));
    ASSERT_EQ(mkfifo(dir.File("fifo.xm").c_str(), 0600), 0);
    for (const char* name : {"missing.xm", "empty.xm", "folder.xm", "fifo.xm"}) {
        const std::string path = dir.File(name);
        for (bool module : {true, false}) {
            SCOPED_TRACE(testing::Message() << name << (module ? " as a module" : " as a stream"));
            auto loading = std::async(std::launch::async, [&] {
                return module ? api.BASS_MusicLoad(0, path.c_str(), 0, 0, 0)
                              : api.BASS_StreamCreateFile(0, path.c_str(), 0, 0, 0);
            });
            if (loading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
                ADD_FAILURE() << "loading waits";
                close(open(path.c_str(), O_WRONLY)); // lets the blocked open go on
            }
            EXPECT_EQ(loading.get(), 0u);
        }
    }
    EXPECT_NE(LoadTune(), 0u); // and the library goes on loading what it can
}

// A module that is there but gives no music (empty, or damaged) leaves the game
// silent: the line on stderr names the file, so that silence has a reason.
TEST_F(BassLibraryTest, AModuleThatGivesNoMusicIsNamed)
{
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty.xm", ""},
        {"damaged.xm", std::string(600, '\x5a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        TestSupport::WriteFile(path, c.bytes);
        testing::internal::CaptureStderr();
        EXPECT_EQ(api.BASS_MusicLoad(0, path.c_str(), 0, 0, 0), 0u);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(path + ": "), std::string::npos) << said;
    }
}

// The game's module cut short (a broken download, a full disk) still loads and plays
// what it has, but the line on stderr names the file and what it lacks, as for a cut
// sound file; the whole module loads without a word.
TEST_F(BassLibraryTest, AModuleCutShortIsNamed)
{
    const std::string whole = TestSupport::ReadFile(TestSupport::GameDir() + "/music/Brinetun.mo3");
    ASSERT_GT(whole.size(), 100000u);
    const struct {
        const char* name;
        size_t keep; // bytes of the module kept
        const char* said;
    } cases[] = {
        {"whole.it", whole.size(), nullptr},
        {"half.it", whole.size() / 2, "sample data runs past the end of the file"},
        {"last-byte-gone.it", whole.size() - 1, "sample data runs past the end of the file"},
        {"headers-only.it", 4000, "past the end of the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        TestSupport::WriteFile(path, whole.substr(0, c.keep));
        testing::internal::CaptureStderr();
        const uint32_t music = api.BASS_MusicLoad(0, path.c_str(), 0, 0, 0);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(music, 0u);
        if (c.said == nullptr) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_NE(said.find(path + ": "), std::string::npos) << said;
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
        }
    }
}

TEST_F(BassLibraryTest, ModulesWithVorbisSamplesPlayBesideTheGamesOggDecoder)
{
    // The game decodes its own Ogg files in this process while libopenmpt decodes a
    // module's compressed samples: both must reach one and the same Vorbis library.
    const std::string ogg = TestSupport::ReadFile(std::string(AUDIO_TEST_DATA) + "/tone.ogg");
    auto decode = [&](DecodedSound& sound) {
        std::string error;
        EXPECT_TRUE(DecodeOgg(reinterpret_cast<const uint8_t*>(ogg.data()), ogg.size(), sound, error)) << error;
    };
    DecodedSound before, after;
    decode(before);
    TestSupport::WriteFile(dir.File("oggmod.xm"),
                           AudioFixtures::MakeOggSampleModule(ogg, static_cast<uint32_t>(before.pcm.size())));
    uint32_t music = api.BASS_MusicLoad(0, dir.File("oggmod.xm").c_str(), 0, 0, 0);
    ASSERT_NE(music, 0u);
    ASSERT_EQ(api.BASS_MusicPlayEx(music, 0, 0, 1), 1);
    auto out = Render(0.2);
    // C-4 plays the sample at 8363 Hz: the 440 Hz tone kept at 22050 Hz sounds lower.
    const double heard = 440.0 * 8363.0 / 22050.0;
    EXPECT_GT(Level(out, heard), 1000);
    EXPECT_LT(Level(out, 2.0 * heard), Level(out, heard) / 10);
    decode(after);
    EXPECT_EQ(after.pcm, before.pcm);
}

TEST_F(BassLibraryTest, StaleHandlesAndRepeatedSetUpAreHarmless)
{
    uint32_t music = LoadTune();
    EXPECT_EQ(api.BASS_Init(-1, kRate, 0, nullptr), 0); // already: the first set-up stays
    EXPECT_EQ(api.BASS_MusicPlayEx(music, 0, 0, 1), 1);
    ASSERT_EQ(api.BASS_Free(), 1);
    EXPECT_EQ(api.BASS_Free(), 0);
    EXPECT_EQ(api.BASS_Stop(), 0);
    EXPECT_EQ(api.BASS_MusicPlayEx(music, 0, 0, 1), 0);
    EXPECT_EQ(api.BASS_ChannelPause(music), 0);
    EXPECT_EQ(api.BASS_ChannelIsActive(music), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(api.BASS_ChannelSetAttributes(12345, -1, 10, -101), 0);
    EXPECT_EQ(LoadTune(), 0u); // nothing loads while the library is not set up
    ASSERT_EQ(api.BASS_Init(-1, kRate, 0, nullptr), 1);
    uint32_t again = LoadTune();
    EXPECT_GT(again, music); // handles are never reused
    TestSupport::WriteFile(dir.File("junk.xm"), "not a module");
    EXPECT_EQ(api.BASS_MusicLoad(0, dir.File("junk.xm").c_str(), 0, 0, 4), 0u);
}

namespace {

// The second library, opened from the program folder and driven through its entry
// points, its output pulled in device-sized blocks.
class FModLibraryTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(library.Open(TestSupport::GameDir() + "/" + kFModLibraryName)) << library.Error();
        std::string missing;
        ASSERT_TRUE(LookupFModEntryPoints(library, api, missing)) << missing;
        render = reinterpret_cast<MusicRenderFn>(library.Symbol(kMusicRenderEntry));
        ASSERT_NE(render, nullptr);
        ASSERT_TRUE(api.FSOUND_Init(static_cast<int>(kRate), 64, 0));
        TestSupport::WriteFile(dir.File("tune.xm"), AudioFixtures::MakeTestModule());
    }
    void TearDown() override
    {
        if (api.FSOUND_Close)
            api.FSOUND_Close();
    }
    std::vector<int16_t> Render(double seconds) { return Pull(render, seconds); }

    TestSupport::TempDir dir;
    Platform::SharedLibrary library;
    FModApi api{};
    MusicRenderFn render = nullptr;
};

} // namespace

// A stream turned down or up between two blocks, as the game's fades and its music
// slider do, glides: on a steady tone no sample moves further from the one before
// than the tone itself does.
TEST_F(FModLibraryTest, StreamVolumeChangesBetweenBlocksGlideWithoutAStep)
{
    TestSupport::WriteFile(dir.File("tone.wav"), AudioFixtures::MakeWav(1, kRate, 16, AudioFixtures::Sine16(kRate, kRate, 441.0, 12000)));
    const uint32_t stream = api.FSOUND_Stream_OpenFile(dir.File("tone.wav").c_str(), FSOUND_LOOP_NORMAL, 0);
    ASSERT_NE(stream, 0u);
    const int channel = api.FSOUND_Stream_Play(FSOUND_FREE, stream);
    ASSERT_GE(channel, 0);
    api.FSOUND_SetLoopMode(channel, FSOUND_LOOP_NORMAL);
    api.FSOUND_SetVolume(channel, 255);
    Render(0.1);
    const int own = LargestStep(Render(0.2));
    ASSERT_GT(own, 500);
    for (int volume : {48, 0, 200, 255, 25}) {
        SCOPED_TRACE("volume " + std::to_string(volume));
        api.FSOUND_SetVolume(channel, volume);
        EXPECT_LT(LargestStep(Render(0.05)), own * 1.2);
    }
}

// A song started again from the top while it plays, as a level's tune is when the
// next level begins, does not drop what it was playing between two samples: that
// falls to silence beside the new start. The two tones overlap for a moment, so a
// step is told by how sharply the sound turns (its third difference, which a step
// makes as large as itself, and a tone, or a note starting, keeps a small part of its
// height), not by its slope.
TEST_F(FModLibraryTest, ASongStartedAgainWhileItPlaysLeavesNoStep)
{
    const auto sharpestTurn = [](const std::vector<int16_t>& out) {
        int sharpest = 0;
        for (size_t i = 6; i < out.size(); ++i)
            sharpest = std::max(sharpest, std::abs(out[i] - 3 * out[i - 2] + 3 * out[i - 4] - out[i - 6]));
        return sharpest;
    };
    const uint32_t song = api.FMUSIC_LoadSong(dir.File("tune.xm").c_str());
    ASSERT_NE(song, 0u);
    ASSERT_TRUE(api.FMUSIC_PlaySong(song));
    api.FMUSIC_SetOrder(song, 2); // the higher tone, steady
    Render(0.3);
    const int height = AudioFixtures::PeakOf(Render(0.2).data(), static_cast<size_t>(0.2 * kRate));
    ASSERT_GT(height, 2000);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("restart " + std::to_string(i));
        ASSERT_TRUE(api.FMUSIC_PlaySong(song));
        api.FMUSIC_SetOrder(song, 2);
        EXPECT_LT(sharpestTurn(Render(0.05)), height / 8);
        Render(0.013 * (i + 1)); // the next restart at another point of the tone's cycle
    }
}

// A song's load told to stop (the program ending while it starts) ends at its next
// read of the file and keeps nothing; unasked, the same load gives the song.
TEST_F(BassLibraryTest, AModuleLoadToldToStopEndsAtItsNextRead)
{
    const std::string song = TestSupport::GameDir() + "/music/Brinetun.mo3";
    if (!std::filesystem::exists(song))
        GTEST_SKIP() << "the music is not built in " << TestSupport::GameDir();
    const auto setStop = reinterpret_cast<MusicLoadStopFn>(library.Symbol(kMusicLoadStopEntry));
    ASSERT_NE(setStop, nullptr);
    struct Asked {
        int stopAfter; // the question that answers yes; -1 never
        int count = 0;
    };
    const MusicLoadStopCheck check = [](void* context) {
        auto* asked = static_cast<Asked*>(context);
        return int(asked->stopAfter >= 0 && ++asked->count > asked->stopAfter);
    };
    Asked never{-1};
    setStop(check, &never);
    const uint32_t whole = api.BASS_MusicLoad(0, song.c_str(), 0, 0, 0);
    EXPECT_NE(whole, 0u);
    for (const int stopAfter : {0, 3, 200}) {
        Asked asked{stopAfter};
        setStop(check, &asked);
        EXPECT_EQ(api.BASS_MusicLoad(0, song.c_str(), 0, 0, 0), 0u) << "stopped after " << stopAfter;
        // Asked once more, when it says yes: nothing is read after that.
        EXPECT_EQ(asked.count, stopAfter + 1) << "stopped after " << stopAfter;
    }
    setStop(nullptr, nullptr);
    EXPECT_NE(api.BASS_MusicLoad(0, song.c_str(), 0, 0, 0), 0u);
}
