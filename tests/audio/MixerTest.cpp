// The software mixer behind sound buffers, rendered offline into memory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"
#include "tests/audio/AudioFixtures.h"
#include "tests/support/TestSupport.h"

using namespace Platform;

namespace {

std::unique_ptr<SoundBuffer> MakeBuffer(AudioDevice& device, uint16_t channels, uint32_t rate, uint16_t bits,
                                        const std::string& pcm)
{
    std::unique_ptr<SoundBuffer> buffer;
    EXPECT_EQ(device.CreateSoundBuffer(MakePcmFormat(channels, rate, bits), static_cast<uint32_t>(pcm.size()), buffer),
              AUDIO_OK);
    void* data = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(buffer->Lock(&data, &size), AUDIO_OK);
    std::memcpy(data, pcm.data(), size);
    EXPECT_EQ(buffer->Unlock(), AUDIO_OK);
    return buffer;
}

std::string Constant16(uint32_t frames, int16_t value) { return AudioFixtures::Le16Bytes(std::vector<int16_t>(frames, value)); }

// A level reached over `rise` frames: a jump would ring between the samples, and the
// limiter would hold a sum near its ceiling lower.
std::string Rising16(uint32_t frames, int16_t value, uint32_t rise)
{
    std::vector<int16_t> samples(frames, value);
    for (uint32_t i = 0; i < rise && i < frames; ++i)
        samples[i] = static_cast<int16_t>(value * static_cast<double>(i) / rise);
    return AudioFixtures::Le16Bytes(samples);
}

// The next `frames` frames of the mix as they reach the output: the limiter's delay
// line first sends out what it held.
std::vector<int16_t> Heard(OfflineAudioDevice& device, uint32_t frames)
{
    const uint32_t latency = device.GetMixer()->Latency();
    auto out = device.Render(latency + frames);
    return std::vector<int16_t>(out.begin() + 2 * latency, out.end());
}

// Index of the last frame whose left or right sample is not zero, or -1.
long LastSound(const std::vector<int16_t>& out)
{
    for (long i = static_cast<long>(out.size() / 2) - 1; i >= 0; --i)
        if (out[2 * i] != 0 || out[2 * i + 1] != 0)
            return i;
    return -1;
}

} // namespace

struct GainCase {
    long volume;
    long pan;
    int left;
    int right;
};

class MixerGainTest : public testing::TestWithParam<GainCase> {};

// Volume in hundredths of a dB (gain 10^(v/2000)); pan attenuates the far side.
TEST_P(MixerGainTest, AppliesVolumeAndPanToAConstantSignal)
{
    const GainCase& c = GetParam();
    OfflineAudioDevice device;
    auto buffer = MakeBuffer(device, 1, 44100, 16, Constant16(2000, 10000));
    buffer->SetVolume(c.volume);
    buffer->SetPan(c.pan);
    ASSERT_EQ(buffer->Play(false), AUDIO_OK);
    auto out = Heard(device, 1000);
    for (size_t i = 0; i < 1000; i += 97) {
        EXPECT_NEAR(out[2 * i], c.left, 1) << "frame " << i;
        EXPECT_NEAR(out[2 * i + 1], c.right, 1) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MixerGainTest,
                         testing::Values(GainCase{0, 0, 10000, 10000}, GainCase{-2000, 0, 1000, 1000},
                                         GainCase{-600, 0, 5012, 5012}, GainCase{-10000, 0, 0, 0},
                                         GainCase{0, 10000, 0, 10000}, GainCase{0, -10000, 10000, 0},
                                         GainCase{0, 2000, 1000, 10000}, GainCase{-2000, -2000, 1000, 100},
                                         // out of range values are held at the limits
                                         GainCase{500, 0, 10000, 10000}, GainCase{-20000, 0, 0, 0},
                                         GainCase{0, 30000, 0, 10000}));

TEST(MixerTest, EightBitDataIsUnsignedWithSilenceAt128)
{
    OfflineAudioDevice device;
    auto silent = MakeBuffer(device, 1, 44100, 8, std::string(500, '\x80'));
    auto loud = MakeBuffer(device, 2, 44100, 8, std::string("\xC0\x40", 2) + std::string("\xC0\x40", 2));
    silent->Play(true);
    auto out = device.Render(400);
    EXPECT_EQ(AudioFixtures::PeakOf(out.data(), 400), 0);
    silent->Stop();
    loud->Play(true);
    out = Heard(device, 4);
    EXPECT_EQ(out[0], 64 * 256);
    EXPECT_EQ(out[1], -64 * 256);
}

TEST(MixerTest, HalfTheOutputRatePlaysTwiceAsLongAndThenStops)
{
    OfflineAudioDevice device(44100);
    auto buffer = MakeBuffer(device, 1, 22050, 16, Constant16(1000, 8000));
    ASSERT_EQ(buffer->Play(false), AUDIO_OK);
    auto out = Heard(device, 3000);
    EXPECT_NEAR(LastSound(out), 2000, 2);
    uint32_t status = 99;
    buffer->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(device.GetMixer()->PlayingVoices(), 0u);
}

TEST(MixerTest, FrequencyChangeResamplesAndOriginalRestoresTheDataRate)
{
    OfflineAudioDevice device(44100);
    auto buffer = MakeBuffer(device, 1, 44100, 16, Constant16(1000, 8000));
    buffer->SetFrequency(88200);
    uint32_t hz = 0;
    buffer->GetFrequency(&hz);
    EXPECT_EQ(hz, 88200u);
    buffer->Play(false);
    auto out = Heard(device, 2000);
    EXPECT_NEAR(LastSound(out), 500, 2);
    buffer->SetFrequency(kFrequencyOriginal);
    buffer->GetFrequency(&hz);
    EXPECT_EQ(hz, 44100u);
    buffer->SetFrequency(5);
    buffer->GetFrequency(&hz);
    EXPECT_EQ(hz, kFrequencyMin);
}

// A looping sound of whole sine periods, played at a rate that needs interpolation:
// the step between neighbouring output samples never exceeds the sine's own steepest
// step, so the join at the wrap makes no click.
TEST(MixerTest, LoopingBufferWrapsWithoutAClick)
{
    OfflineAudioDevice device(44100);
    const uint32_t frames = 400; // 4 periods of 100 frames
    auto buffer = MakeBuffer(device, 1, 32000, 16, AudioFixtures::Sine16(frames, 100, 1.0, 20000));
    buffer->Play(true);
    auto out = device.Render(5000);
    const double steepest = 20000 * 2 * M_PI / 100 * 32000.0 / 44100.0;
    int worst = 0;
    for (size_t i = 1; i < 5000; ++i)
        worst = std::max(worst, std::abs(out[2 * i] - out[2 * (i - 1)]));
    EXPECT_LE(worst, steepest + 2);
    EXPECT_GT(worst, steepest * 0.9); // and the signal really is there
    uint32_t status = 0;
    buffer->GetStatus(&status);
    EXPECT_EQ(status, kStatusPlaying | kStatusLooping);
}

TEST(MixerTest, StopKeepsTheCursorAndPlayContinuesFromIt)
{
    OfflineAudioDevice device;
    std::vector<int16_t> ramp(2000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<int16_t>(i);
    auto buffer = MakeBuffer(device, 1, 44100, 16, AudioFixtures::Le16Bytes(ramp));
    buffer->Play(false);
    device.Render(300);
    buffer->Stop();
    uint32_t cursor = 0;
    buffer->GetCurrentPosition(&cursor);
    EXPECT_EQ(cursor, 600u);
    buffer->Play(false);
    auto out = Heard(device, 1);
    EXPECT_EQ(out[0], 300);
    EXPECT_EQ(buffer->SetCurrentPosition(100000), DSERR_INVALIDPARAM);
}

// A buffer with a fade (here 441 frames) rises from silence, glides to a new
// volume, and stopped stops at once while what it played falls to silence in the
// mixer; started again at once, or destroyed, the same.
TEST(MixerTest, AFadedBufferRisesGlidesAndFallsWithoutAStep)
{
    OfflineAudioDevice device;
    const uint32_t latency = device.GetMixer()->Latency();
    auto buffer = MakeBuffer(device, 1, 44100, 16, Constant16(1000, 16000));
    ASSERT_EQ(buffer->SetFade(441), AUDIO_OK);
    EXPECT_EQ(buffer->GetFade(), 441u);
    std::vector<int16_t> all;
    const auto play = [&](uint32_t frames) {
        auto out = device.Render(frames);
        all.insert(all.end(), out.begin(), out.end());
    };
    buffer->Play(true);
    play(1000);
    buffer->SetVolume(kVolumeMin);
    play(1000);
    buffer->SetVolume(0);
    play(1000);
    buffer->Stop();
    uint32_t status = 99;
    buffer->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(device.GetMixer()->PlayingVoices(), 0u);
    play(1000);
    buffer->Play(true);
    play(1000);
    buffer->Stop();
    buffer->Play(true); // the fall and the rise cross
    play(1000);
    buffer.reset();
    play(1000 + latency);

    const auto at = [&](uint32_t frame) { return all[2 * (frame + latency)]; };
    const int heard[][2] = {{0, 16000 / 441}, {500, 16000}, {1500, 0}, {2500, 16000}, {3500, 0},
                            {4500, 16000}, {5000, 16000}, {5500, 16000}, {6500, 0}};
    for (const auto& [frame, level] : heard)
        EXPECT_NEAR(at(static_cast<uint32_t>(frame)), level, 1) << "frame " << frame;
    int worst = 0;
    for (size_t i = 2; i < all.size(); i += 2)
        worst = std::max(worst, std::abs(all[i] - all[i - 2]));
    EXPECT_LE(worst, 16000 / 441 + 2);
}

TEST(MixerTest, DuplicatesShareDataButPlayIndependently)
{
    OfflineAudioDevice device;
    auto source = MakeBuffer(device, 1, 44100, 16, Constant16(1000, 4000));
    source->SetVolume(-2000);
    std::unique_ptr<SoundBuffer> a, b;
    ASSERT_EQ(device.DuplicateSoundBuffer(*source, a), AUDIO_OK);
    ASSERT_EQ(device.DuplicateSoundBuffer(*source, b), AUDIO_OK);
    EXPECT_EQ(a->Data(), source->Data());
    EXPECT_EQ(a->GetVolume(), -2000);
    a->SetVolume(-4000);
    a->Play(false);
    device.Render(600);
    b->Play(false); // starts later, at the volume of its own (-2000)
    auto out = Heard(device, 600);
    EXPECT_NEAR(out[0], 40 + 400, 1);       // both playing
    EXPECT_NEAR(out[2 * 500], 400, 1);      // a ended at frame 1000, b plays on
    source.reset();                          // the data outlives the buffer it came from
    out = Heard(device, 1000);
    EXPECT_NEAR(out[0], 400, 1);
}

// A playing buffer's volume and pan changes glide over the mixer's few milliseconds
// (muted as the window loses the focus, and back), so the output never steps; a
// sound that starts keeps its attack.
TEST(MixerTest, VolumeAndPanChangesOfAPlayingSoundGlide)
{
    OfflineAudioDevice device;
    const uint32_t glide = device.GetMixer()->GlideFrames();
    ASSERT_GT(glide, 100u); // a few milliseconds
    ASSERT_LT(glide, 441u);
    auto buffer = MakeBuffer(device, 1, 44100, 16, Constant16(20000, 16000));
    std::vector<int16_t> all;
    const auto play = [&](uint32_t frames) {
        auto out = Heard(device, frames);
        all.insert(all.end(), out.begin(), out.end());
    };
    buffer->Play(true);
    play(1000);
    buffer->SetVolume(kVolumeMin); // muted
    play(1000);
    buffer->SetVolume(0);
    play(1000);
    buffer->SetVolume(-600); // a slider step
    play(1000);
    buffer->SetPan(10000);
    play(1000);
    const auto left = [&](uint32_t frame) { return all[2 * frame]; };
    const auto right = [&](uint32_t frame) { return all[2 * frame + 1]; };
    EXPECT_EQ(left(0), 16000) << "a sound starts at its level";
    const struct {
        uint32_t frame;
        int left, right;
    } heard[] = {{999, 16000, 16000}, {1000 + glide, 0, 0}, {2000 + glide, 16000, 16000},
                 {3000 + glide, 8019, 8019}, {4000 + glide, 0, 8019}};
    for (const auto& h : heard) {
        EXPECT_NEAR(left(h.frame), h.left, 2) << "frame " << h.frame;
        EXPECT_NEAR(right(h.frame), h.right, 2) << "frame " << h.frame;
    }
    int worst = 0;
    for (size_t i = 2; i < all.size(); ++i)
        worst = std::max(worst, std::abs(all[i] - all[i - 2]));
    EXPECT_LE(worst, 16000 / static_cast<int>(glide) + 2) << "a step";
}

// Pile-ups: one-shots started in one block, or over one that still plays. A sound
// gives way only when the sum it joins (the music included) would reach
// the limiter's ceiling, then by the least whole dB that keeps it under (6 dB at most;
// none where giving way spares the limiter little), and only to a sound that ranks
// higher: a hit to a reward or an alarm; of two hits, the one that strikes less hard.
// Rewards and alarms rank alike and never give way to a hit or a click started with
// them; sounding on past their onset (50 ms), they make room by just what the ceiling
// needs for a newcomer that cannot give way (a click, a reward, an alarm); what the sum
// still needs, the newcomers of their rank give way together. Otherwise what already
// plays ducks only for a newcomer that outranks it. A click never gives way: a hit makes
// room for it instead. Where a reward or an alarm joins and the rest has made what room
// it can, the music ducks by what the ceiling needs, 3 dB at most; never for a hit or a
// click. The room lasts while the sum would reach the ceiling without it.
struct Shot {
    SoundPurpose purpose;
    int16_t level;
    uint32_t before; // frames it started before the pile, 0 with it
    double keptDb;   // what it plays at once the pile settled, against its own level
    uint32_t rise = 400; // frames to its level: a typing click strikes within a millisecond
    uint32_t frames = 30000; // its length
};

struct PileCase {
    const char* what;
    int16_t music; // a steady bed under the effects, 0 for none
    std::vector<Shot> shots;
    double musicKeptDb = 0.0; // what the music plays at once the pile settled
};

void PrintTo(const PileCase& pile, std::ostream* os) { *os << pile.what; }

class MixerPileTest : public testing::TestWithParam<PileCase> {};

TEST_P(MixerPileTest, GiveWayByPurposeAndOnlyWhenTheSumNeedsIt)
{
    const PileCase& pile = GetParam();
    OfflineAudioDevice device;
    Mixer& mixer = *device.GetMixer();
    static int16_t bed;
    bed = pile.music;
    const auto music = [](int16_t* out, int frames, void*) {
        std::fill(out, out + 2 * frames, bed);
        return frames;
    };
    if (pile.music != 0) {
        mixer.AddSource(music, nullptr);
        device.Render(mixer.PileFrames());
    }
    std::vector<std::unique_ptr<SoundBuffer>> buffers;
    uint32_t before = 0;
    for (const Shot& shot : pile.shots) {
        // A shot that ends while the pile is heard falls as it rose, 400 frames.
        std::string pcm = Rising16(shot.frames, shot.level, shot.rise);
        for (uint32_t i = 0; i < 400 && i < shot.frames; ++i) {
            const auto fallen = static_cast<int16_t>(shot.level * static_cast<double>(i) / 400);
            std::memcpy(&pcm[2 * (shot.frames - 1 - i)], &fallen, 2);
        }
        buffers.push_back(MakeBuffer(device, 1, 44100, 16, pcm));
        buffers.back()->SetPurpose(shot.purpose);
        before = std::max(before, shot.before);
    }
    for (size_t i = 0; i < pile.shots.size(); ++i)
        if (pile.shots[i].before > 0)
            buffers[i]->Play(false);
    device.Render(before);
    for (size_t i = 0; i < pile.shots.size(); ++i)
        if (pile.shots[i].before == 0)
            buffers[i]->Play(false);
    // Heard once the newcomers have risen and a duck has glided down.
    const uint32_t settled = 400 + 2 * mixer.GlideFrames();
    auto out = Heard(device, settled + 1);
    const double musicGain = std::pow(10.0, pile.musicKeptDb / 20.0);
    double sum = pile.music * musicGain;
    float lowest[kSoundPurposes] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (const Shot& shot : pile.shots) {
        const double gain = std::pow(10.0, shot.keptDb / 20.0);
        sum += shot.level * (shot.keptDb == -6 ? 0.501 : gain);
        float& low = lowest[static_cast<int>(shot.purpose)];
        low = std::min(low, static_cast<float>(gain));
    }
    if (sum < PeakLimiter::kCeiling) {
        EXPECT_NEAR(out[2 * settled], sum, 4);
        // The room was made before anything struck into it.
        EXPECT_EQ(mixer.GetLimiterActivity().lowestGain, 1.0f) << "the limiter cut the pile";
    }
    const Mixer::PileActivity activity = mixer.GetPileActivity();
    for (int p = 0; p < kSoundPurposes; ++p)
        EXPECT_NEAR(activity.purposes[p].lowestGain, lowest[p] < 0.51f && lowest[p] > 0.5f ? 0.501f : lowest[p], 0.002)
            << "purpose " << p;
    EXPECT_NEAR(activity.musicLowestGain, musicGain, 0.002) << "the music";

    // The room lasts a moment, and on while the sum needs it; then everything glides back
    // to its level.
    out = Heard(device, mixer.PileFrames() + mixer.GlideFrames());
    if (sum < PeakLimiter::kCeiling) {
        EXPECT_EQ(mixer.GetLimiterActivity().lowestGain, 1.0f) << "the room ended while the sum still needed it";
    }
    int worst = 0;
    for (size_t i = 2; i < out.size(); ++i)
        worst = std::max(worst, std::abs(out[i] - out[i - 2]));
    EXPECT_LE(worst, 32768 / static_cast<int>(mixer.GlideFrames()) + 2) << "a step";
    double whole = pile.music;
    for (const Shot& shot : pile.shots)
        whole += shot.level;
    if (whole < PeakLimiter::kCeiling) {
        EXPECT_NEAR(out[out.size() - 2], whole, 4);
    }
}

constexpr SoundPurpose kClick = SoundPurpose::Click, kHit = SoundPurpose::Hit, kReward = SoundPurpose::Reward,
                       kAlarm = SoundPurpose::Alarm;

INSTANTIATE_TEST_SUITE_P(
    Piles, MixerPileTest,
    testing::Values(
        PileCase{"a hit and a reward that fit under the ceiling keep their levels", 0,
                 {{kReward, 9000, 0, 0}, {kHit, 12000, 0, 0}}},
        PileCase{"a hit striking harder than the reward it starts with makes room for it", 0,
                 {{kReward, 12000, 0, 0}, {kHit, 20000, 0, -2}}},
        PileCase{"a kill makes room for a click that starts with it", 0, {{kHit, 22000, 0, -1}, {kClick, 9000, 0, 0}}},
        PileCase{"an alarm and a reward started together give way together by just what the ceiling needs", 0,
                 {{kReward, 14000, 0, -0.915}, {kAlarm, 18000, 0, -0.915}}},
        PileCase{"of two kills the one striking less hard gives way", 0, {{kHit, 14000, 0, -3}, {kHit, 18000, 0, 0}}},
        PileCase{"the music counts in the sum", 12000, {{kReward, 10000, 0, 0}, {kHit, 9000, 0, -3}}},
        PileCase{"no sound gives way by more than 6 dB", 0, {{kReward, 26000, 0, 0}, {kHit, 20000, 0, -6}}},
        PileCase{"a kill that would spare the limiter less than half a dB keeps its level", 0,
                 {{kHit, 28000, 0, 0}, {kClick, 1500, 0, 0}}},
        PileCase{"a reward over a playing hit: the hit ducks", 0, {{kHit, 20000, 3000, -4}, {kReward, 15000, 0, 0}}},
        PileCase{"a click over a playing hit keeps its level: the hit ducks", 0,
                 {{kHit, 22000, 3000, -1}, {kClick, 9000, 0, 0}}},
        PileCase{"a click over a reward in its onset keeps its level, and so does the reward", 0,
                 {{kReward, 22000, 1000, 0}, {kClick, 9000, 0, 0}}},
        PileCase{"a hit over a playing reward gives way, the reward plays on", 0,
                 {{kReward, 20000, 3000, 0}, {kHit, 15000, 0, -5}}},
        PileCase{"a hit on a harder hit's strike keeps its level where they fit", 0,
                 {{kHit, 12000, 500, 0}, {kHit, 9000, 0, 0}}},
        PileCase{"the second click of a rollover keeps its level", 0, {{kClick, 9500, 1024, 0}, {kClick, 9000, 0, 0}}},
        PileCase{"a click striking at once over a playing hit: the hit has ducked before it strikes", 0,
                 {{kHit, 22000, 3000, -1}, {kClick, 9000, 0, 0, 20}}},
        PileCase{"a reward striking at once over a playing hit: the hit has ducked before it strikes", 0,
                 {{kHit, 20000, 3000, -4}, {kReward, 15000, 0, 0, 20}}},
        PileCase{"a reward over an alarm in its onset gives way by just what the ceiling needs, the alarm plays on", 0,
                 {{kAlarm, 18000, 1000, 0}, {kReward, 14000, 0, -2.252}}},
        // 6000 frames: the room's stretch holds all of it, so it gives way 1.3 dB at most;
        // the limiter takes what the sum still needs.
        PileCase{"a short reward over an alarm in its onset gives way no further than it is heard within 1.3 dB of "
                 "itself alone",
                 0, {{kAlarm, 18000, 1000, 0}, {kReward, 14000, 0, -1.303, 400, 6000}}},
        PileCase{"a reward and a hit over a playing alarm: the hit gives way first", 0,
                 {{kAlarm, 18000, 3000, 0}, {kReward, 9000, 0, 0}, {kHit, 3000, 0, -5}}},
        PileCase{"a click over a reward past its onset keeps its level: the reward makes room by what the ceiling needs", 0,
                 {{kReward, 22000, 3000, -0.913}, {kClick, 9000, 0, 0}}},
        PileCase{"a reward over an alarm past its onset keeps its level: the alarm makes room by what the ceiling needs",
                 0, {{kAlarm, 18000, 3000, -1.698}, {kReward, 14000, 0, 0}}},
        PileCase{"a reward over a hit already at its floor: the music ducks by what the ceiling needs", 8000,
                 {{kHit, 16000, 3000, -6}, {kReward, 15000, 0, 0}}, -2.813},
        PileCase{"under a reward the music ducks 3 dB at most, and the hit gives way on past its floor", 12000,
                 {{kHit, 16000, 3000, -9.584}, {kReward, 15000, 0, 0}}, -3.0},
        PileCase{"the music never ducks for a click or a hit", 12000, {{kHit, 20000, 3000, -6}, {kClick, 9000, 0, 0}}}),
    [](const testing::TestParamInfo<PileCase>& info) { return std::to_string(info.index); });

// A reward sounding on in its tail makes room for newer ones again and again, as the
// count tones of quick treasure words come: over its whole length it is still heard
// within 1.3 dB of itself alone, whichever rooms it made before, and the limiter takes
// what the sum still needs.
TEST(MixerTest, ARewardMakingRoomAgainAndAgainIsStillHeardAtItsLevel)
{
    OfflineAudioDevice device;
    Mixer& mixer = *device.GetMixer();
    constexpr uint32_t kBlock = 1024;
    auto chime = MakeBuffer(device, 1, 44100, 16, Rising16(20000, 20000, 400));
    chime->SetPurpose(SoundPurpose::Reward);
    std::vector<std::unique_ptr<SoundBuffer>> tones;
    for (int i = 0; i < 3; ++i) {
        tones.push_back(MakeBuffer(device, 1, 44100, 16, Rising16(4000, 18000, 400)));
        tones.back()->SetPurpose(SoundPurpose::Reward);
    }
    chime->Play(false);
    double alone = 0.0, heard = 0.0;
    uint32_t from = 0;
    for (uint32_t block = 0; block < 30; ++block) {
        if (block == 3 || block == 8 || block == 13)
            tones[block == 3 ? 0 : block == 8 ? 1 : 2]->Play(false);
        device.Render(kBlock);
        uint32_t status = 0, at = 0;
        chime->GetStatus(&status);
        chime->GetCurrentPosition(&at);
        const uint32_t to = (status & kStatusPlaying) ? at / 2 : 20000;
        double played = 0.0; // its energy over the block, from its samples
        for (uint32_t i = from; i < to; ++i) {
            const double level = i < 400 ? i / 400.0 : 1.0;
            played += level * level;
        }
        const double gain = mixer.PileGainOf(*chime);
        alone += played;
        heard += played * gain * gain;
        from = to;
        if (!(status & kStatusPlaying))
            break;
    }
    EXPECT_LT(mixer.GetPileActivity().Of(SoundPurpose::Reward).lowestGain, 0.95f) << "the chime made no room";
    EXPECT_GE(10.0 * std::log10(heard / alone), -1.35) << "the chime is heard under its level";
}

// The music ducks under a reward and comes back once the reward has gone as a playing
// effect does: gliding, without a step either way, and all the way back to its level.
TEST(MixerTest, TheMusicDucksUnderARewardAndComesBackWithoutAStep)
{
    OfflineAudioDevice device;
    Mixer& mixer = *device.GetMixer();
    static constexpr int16_t kBed = 8000;
    const auto music = [](int16_t* out, int frames, void*) {
        std::fill(out, out + 2 * frames, kBed);
        return frames;
    };
    mixer.AddSource(music, nullptr);
    device.Render(mixer.PileFrames());
    auto hit = MakeBuffer(device, 1, 44100, 16, Rising16(60000, 16000, 400));
    std::vector<int16_t> bell(12000, 15000); // rises and falls over 400 frames
    for (size_t i = 0; i < 400; ++i)
        bell[i] = bell[bell.size() - 1 - i] = static_cast<int16_t>(15000 * i / 400);
    auto reward = MakeBuffer(device, 1, 44100, 16, AudioFixtures::Le16Bytes(bell));
    hit->SetPurpose(SoundPurpose::Hit);
    reward->SetPurpose(SoundPurpose::Reward);
    hit->Play(false);
    device.Render(3000);
    reward->Play(false);
    const auto out = Heard(device, 12000 + 2 * mixer.PileFrames());
    EXPECT_LT(mixer.GetPileActivity().musicLowestGain, 0.8f) << "the music made no room";
    int worst = 0;
    for (size_t i = 2; i < out.size(); ++i)
        worst = std::max(worst, std::abs(out[i] - out[i - 2]));
    EXPECT_LE(worst, 32768 / static_cast<int>(mixer.GlideFrames()) + 2) << "a step";
    EXPECT_EQ(mixer.MusicPileGain(), 1.0f);
    EXPECT_NEAR(out[out.size() - 2], kBed + 16000, 4) << "the music and the hit did not come back";
}

// Where a click and a kill strike, the pile weighs them against the music they will
// really meet, not its last 200 ms laid sample by sample (a tone whose period does not
// divide them lies there in another phase) nor its loudest crest wherever it falls.
// Whatever that phase, a click and a kill that meet the music's crest make room enough
// to pass under the ceiling untouched by the limiter, and by no more than the crest
// needs; where they meet its trough the sum stays under the ceiling and nothing gives
// way.
struct PhaseCase {
    const char* what;
    uint32_t period; // frames of the music's tone
    uint32_t quarter; // where the bursts' middle meets the tone: 1 its crest, 3 its trough
    int keptDb;       // what the kill plays at
};
class MixerMusicPhaseTest : public testing::TestWithParam<PhaseCase> {};

TEST_P(MixerMusicPhaseTest, ThePileMakesRoomForTheMusicsCrestWhateverItsPhase)
{
    const PhaseCase& phase = GetParam();
    OfflineAudioDevice device;
    Mixer& mixer = *device.GetMixer();
    ASSERT_EQ(mixer.PileFrames(), 8820u) << "the periods are chosen against 200 ms at 44.1 kHz";
    constexpr double kMusic = 8000.0, kHit = 14000.0, kClick = 9000.0;
    constexpr double kTwoPi = 6.283185307179586;
    static uint64_t played;
    static uint32_t period;
    played = 0;
    period = phase.period;
    const auto tone = [](int16_t* out, int frames, void*) {
        for (int i = 0; i < frames; ++i, ++played)
            out[2 * i] = out[2 * i + 1] = static_cast<int16_t>(
                std::lround(kMusic * std::sin(kTwoPi * static_cast<double>(played % period) / period)));
        return frames;
    };
    mixer.AddSource(tone, nullptr);
    device.Render(2 * mixer.PileFrames());
    // Short bursts (a raised cosine of 100 frames) whose middle meets the tone's crest or
    // trough. The music heard now was pulled MusicLead() frames ago.
    ASSERT_GE(played, mixer.MusicLead());
    const uint64_t now = played - mixer.MusicLead();
    uint32_t lead = 0;
    while ((now + lead + 50) % period != phase.quarter * period / 4)
        ++lead;
    const auto burst = [lead](double level) {
        std::vector<int16_t> samples(lead + 101, 0);
        for (uint32_t i = 0; i <= 100; ++i)
            samples[lead + i] = static_cast<int16_t>(std::lround(level * 0.5 * (1.0 - std::cos(kTwoPi * i / 100.0))));
        return AudioFixtures::Le16Bytes(samples);
    };
    auto hit = MakeBuffer(device, 1, 44100, 16, burst(kHit));
    auto click = MakeBuffer(device, 1, 44100, 16, burst(kClick));
    hit->SetPurpose(SoundPurpose::Hit);
    click->SetPurpose(SoundPurpose::Click);
    hit->Play(false);
    click->Play(false);
    device.Render(1);
    // The least whole dB that takes the sum under the ceiling: 2 on the crest.
    EXPECT_NEAR(mixer.PileGainOf(*hit), std::pow(10.0, phase.keptDb / 20.0), 0.002);
    EXPECT_EQ(mixer.PileGainOf(*click), 1.0f);
    device.Render(lead + 200 + mixer.Latency() + 2048);
    EXPECT_GT(mixer.GetLimiterActivity().lowestGain, 0.999f) << "the limiter cut the click";
}

// 200 ms hold 35, 26.25, 31.5 and 15.75 periods of these tones: the music's last 200 ms
// lie against its next in phase, a quarter, half and three quarters of a turn off.
INSTANTIATE_TEST_SUITE_P(Phases, MixerMusicPhaseTest,
                         testing::Values(PhaseCase{"in phase", 252, 1, -2}, PhaseCase{"a quarter turn off", 336, 1, -2},
                                         PhaseCase{"opposite", 280, 1, -2}, PhaseCase{"three quarters off", 560, 1, -2},
                                         PhaseCase{"in phase, on the trough", 252, 3, 0},
                                         PhaseCase{"a quarter turn off, on the trough", 336, 3, 0},
                                         PhaseCase{"opposite, on the trough", 280, 3, 0},
                                         PhaseCase{"three quarters off, on the trough", 560, 3, 0}),
                         [](const testing::TestParamInfo<PhaseCase>& info) { return std::to_string(info.index); });

// The maintainer's log: a line for each one-shot start at the output frame where it
// is first heard, with the gain the pile-up gave it; none for a loop; and the blocks
// the limiter turns down.
TEST(MixerTest, LogsEachOneShotStartWhereItIsHeard)
{
    TestSupport::TempDir dir;
    const std::string path = dir.File("sounds.log");
    OfflineAudioDevice device;
    Mixer& mixer = *device.GetMixer();
    mixer.SetLog(SoundLog::Open(path.c_str()));
    auto loop = MakeBuffer(device, 1, 44100, 16, Constant16(100, 100));
    auto tone = MakeBuffer(device, 1, 44100, 16, Rising16(3000, 11000, 400));
    auto kill = MakeBuffer(device, 1, 44100, 16, Rising16(3000, 20000, 400));
    auto click = MakeBuffer(device, 1, 44100, 16, Constant16(300, 9000));
    tone->Data()->name = "tone4";
    kill->Data()->name = "sharkdies";
    click->Data()->name = "type2";
    tone->SetPurpose(SoundPurpose::Reward);
    click->SetPurpose(SoundPurpose::Click);
    click->SetPan(-600);
    click->SetVolume(-300);

    std::vector<int16_t> out = device.Render(1000);
    click->Play(false);
    std::vector<int16_t> more = device.Render(5000);
    out.insert(out.end(), more.begin(), more.end());
    loop->Play(true);
    tone->Play(false);
    kill->Play(false); // strikes harder than the reward it starts with: it gives way 2 dB
    more = device.Render(5000);
    out.insert(out.end(), more.begin(), more.end());
    mixer.SetLog(nullptr); // written out

    const std::string expected = "start " + std::to_string(1000 + mixer.Latency()) + " type2 click 0.70795 1.00000 1.00000 0.50119\n" +
                                 "start " + std::to_string(6000 + mixer.Latency()) + " tone4 reward 1.00000 1.00000 1.00000 1.00000\n" +
                                 "start " + std::to_string(6000 + mixer.Latency()) + " sharkdies hit 1.00000 0.79433 1.00000 1.00000\n";
    const std::string log = TestSupport::ReadFile(path);
    std::string starts, line;
    std::istringstream lines(log);
    while (std::getline(lines, line))
        if (line.rfind("start ", 0) == 0)
            starts += line + "\n";
    EXPECT_EQ(starts, expected);
    // The click is first heard at the frame its line names.
    const long first = [&] {
        for (size_t i = 0; i < out.size() / 2; ++i)
            if (out[2 * i] != 0)
                return static_cast<long>(i);
        return -1L;
    }();
    EXPECT_EQ(first, 1000 + static_cast<long>(mixer.Latency()));

    // A sum the limiter must take down by 6 dB: each of its blocks is written down.
    auto a = MakeBuffer(device, 1, 44100, 16, Constant16(100, 30000));
    auto b = MakeBuffer(device, 1, 44100, 16, Constant16(100, 30000));
    a->Play(true);
    b->Play(true);
    device.Render(20480); // the jumps ring out, and the limiter holds its level
    mixer.SetLog(SoundLog::Open(path.c_str()));
    device.Render(4096);
    mixer.SetLog(nullptr);
    const std::string after = TestSupport::ReadFile(path).substr(log.size());
    std::istringstream limited(after);
    int blocks = 0;
    for (std::string kind, frame, gain; limited >> kind >> frame >> gain; ++blocks) {
        EXPECT_EQ(kind, "limiter");
        EXPECT_EQ(std::stoul(frame), 31480u + 1024u * static_cast<unsigned>(blocks));
        EXPECT_NEAR(std::stod(gain), PeakLimiter::kCeiling / 60000.0, 0.03);
    }
    EXPECT_EQ(blocks, 4) << after;
}

// A click that a sounding kill ducks for waits while the duck glides down; its line
// names the frame where it is first heard, after the wait.
TEST(MixerTest, LogsAWaitingNewcomerWhereItIsHeard)
{
    TestSupport::TempDir dir;
    const std::string path = dir.File("sounds.log");
    OfflineAudioDevice device;
    Mixer& mixer = *device.GetMixer();
    mixer.SetLog(SoundLog::Open(path.c_str()));
    auto kill = MakeBuffer(device, 1, 44100, 16, Rising16(30000, 22000, 400));
    auto click = MakeBuffer(device, 1, 44100, 16, Rising16(3000, 9000, 20));
    kill->Data()->name = "sharkdies";
    click->Data()->name = "type";
    click->SetPurpose(SoundPurpose::Click);
    kill->Play(false);
    std::vector<int16_t> out = device.Render(3000);
    click->Play(false);
    std::vector<int16_t> more = device.Render(3000);
    out.insert(out.end(), more.begin(), more.end());
    mixer.SetLog(nullptr);

    const long heard = 3000 + static_cast<long>(mixer.Latency() + mixer.GlideFrames());
    const std::string log = TestSupport::ReadFile(path);
    EXPECT_NE(log.find("start " + std::to_string(heard) + " type click 1.00000 1.00000 1.00000 1.00000\n"),
              std::string::npos)
        << log;
    // The kill has ducked 1 dB before the frame; the click rises from there.
    const double ducked = 22000 * std::pow(10.0, -1.0 / 20.0);
    EXPECT_NEAR(out[2 * static_cast<size_t>(heard)], ducked, 4);
    EXPECT_NEAR(out[2 * static_cast<size_t>(heard + 20)], ducked + 9000, 4);
    EXPECT_EQ(mixer.GetLimiterActivity().lowestGain, 1.0f);
}

// Copies of one sound started in one block are one sound twice as loud: one start in
// the log, at their summed volume, counted once, and neither gives way to the other.
TEST(MixerTest, CopiesStartedInOneBlockAreOneSound)
{
    TestSupport::TempDir dir;
    const std::string path = dir.File("sounds.log");
    OfflineAudioDevice device;
    Mixer& mixer = *device.GetMixer();
    mixer.SetLog(SoundLog::Open(path.c_str()));
    auto kill = MakeBuffer(device, 1, 44100, 16, Rising16(3000, 14000, 400));
    kill->Data()->name = "sharkdies";
    kill->SetVolume(-600);
    std::unique_ptr<SoundBuffer> copy;
    ASSERT_EQ(device.DuplicateSoundBuffer(*kill, copy), AUDIO_OK);
    kill->Play(false);
    copy->Play(false);
    device.Render(1);
    EXPECT_EQ(mixer.PileGainOf(*kill), 1.0f);
    EXPECT_EQ(mixer.PileGainOf(*copy), 1.0f);
    device.Render(1000);
    mixer.SetLog(nullptr);
    EXPECT_EQ(mixer.GetPileActivity().Of(SoundPurpose::Hit).started, 1u);
    EXPECT_EQ(TestSupport::ReadFile(path), "start " + std::to_string(mixer.Latency()) +
                                               " sharkdies hit 1.00237 1.00000 1.00000 1.00000\n");
}

// The sum is limited to -1 dBFS instead of wrapping or clipping. (Just after the
// jumps the limiter holds it lower: the waveform rebuilt around a jump overshoots.)
TEST(MixerTest, SumsAreLimitedInsteadOfWrapping)
{
    OfflineAudioDevice device;
    auto a = MakeBuffer(device, 1, 44100, 16, Constant16(100, 30000));
    auto b = MakeBuffer(device, 1, 44100, 16, Constant16(100, 30000));
    auto c = MakeBuffer(device, 1, 44100, 16, Constant16(100, -30000));
    a->Play(true);
    b->Play(true);
    auto out = Heard(device, 44100);
    EXPECT_LE(AudioFixtures::PeakOf(out.data(), 44100), PeakLimiter::kCeiling);
    EXPECT_NEAR(out[2 * 44099], PeakLimiter::kCeiling, 1);
    a->Stop();
    b->Stop();
    c->Play(true);
    auto d = MakeBuffer(device, 1, 44100, 16, Constant16(100, -30000));
    d->Play(true);
    out = Heard(device, 44100);
    EXPECT_LE(AudioFixtures::PeakOf(out.data(), 44100), PeakLimiter::kCeiling);
    EXPECT_LT(out[0], 0);
    EXPECT_NEAR(out[2 * 44099], -PeakLimiter::kCeiling, 1);
}

// Blocks are counted as the device asks for them; a block counts when the limiter
// turns any of it down: in the fall before a peak, over it, or in the release after.
TEST(MixerTest, CountsTheBlocksTheLimiterTurnsDown)
{
    OfflineAudioDevice device;
    Mixer& mixer = *device.GetMixer();
    auto quiet = MakeBuffer(device, 1, 44100, 16, Constant16(100, 20000));
    auto loud = MakeBuffer(device, 1, 44100, 16, Constant16(1500, 20000));
    quiet->Play(true);
    for (int i = 0; i < 10; ++i)
        device.Render(1024);
    EXPECT_EQ(mixer.GetLimiterActivity().blocks, 10u);
    EXPECT_EQ(mixer.GetLimiterActivity().limited, 0u);
    EXPECT_EQ(mixer.GetLimiterActivity().lowestGain, 1.0f);

    loud->Play(false); // a 40000 sum over one block and a half
    for (int i = 0; i < 60; ++i)
        device.Render(1024);
    const uint64_t limited = mixer.GetLimiterActivity().limited;
    EXPECT_EQ(mixer.GetLimiterActivity().blocks, 70u);
    // The pile-up's blocks, and the hold and release after it (half a second at most).
    EXPECT_GE(limited, 3u);
    EXPECT_LE(limited, 2u + 22u);
    // As deep as the ceiling needs of a 40000 sum, with the overshoot of its jumps.
    EXPECT_LT(mixer.GetLimiterActivity().lowestGain, PeakLimiter::kCeiling / 40000.0f + 0.01f);
    EXPECT_GT(mixer.GetLimiterActivity().lowestGain, 0.6f);
    for (int i = 0; i < 10; ++i)
        device.Render(1024);
    EXPECT_EQ(mixer.GetLimiterActivity().limited, limited) << "the gain has come back to 1";

    // The same pile-up under a lower wave-out volume stays under the ceiling, with the
    // ringing of its steps between the samples.
    SetWaveOutVolume(0.6);
    loud->Play(false);
    for (int i = 0; i < 10; ++i)
        device.Render(1024);
    SetWaveOutVolume(1.0);
    EXPECT_EQ(mixer.GetLimiterActivity().limited, limited);
}

TEST(MixerTest, WaveOutVolumeIsTheLastGainAndKeepsSixteenBitResolution)
{
    OfflineAudioDevice device;
    auto buffer = MakeBuffer(device, 1, 44100, 16, Constant16(100, 10000));
    buffer->Play(true);
    SetWaveOutVolume(0.5);
    EXPECT_NEAR(GetWaveOutVolume(), 0.5, 1.0 / 65535);
    EXPECT_NEAR(Heard(device, 4)[0], 5000, 1);
    SetWaveOutVolume(1234.0 / 65535);
    EXPECT_DOUBLE_EQ(GetWaveOutVolume(), 1234.0 / 65535);
    SetWaveOutVolume(1.0);
    EXPECT_EQ(Heard(device, 4)[0], 10000);
}

TEST(MixerTest, SourcesAreMixedWithTheVoices)
{
    OfflineAudioDevice device;
    auto buffer = MakeBuffer(device, 1, 44100, 16, Constant16(100, 1000));
    buffer->Play(true);
    auto source = [](int16_t* out, int frames, void*) {
        for (int i = 0; i < 2 * frames; ++i)
            out[i] = 250;
        return frames;
    };
    Mixer& mixer = *device.GetMixer();
    int id = mixer.AddSource(source, nullptr);
    // A source is pulled a little ahead of the sum: heard that much later, and what it
    // gave before it left plays out.
    ASSERT_GT(mixer.MusicLead(), 0u);
    ASSERT_LE(mixer.MusicLead(), 44100u * 30 / 1000) << "nobody hears the music lag";
    auto out = Heard(device, mixer.MusicLead() + 2);
    EXPECT_EQ(out[2 * (mixer.MusicLead() - 1)], 1000);
    EXPECT_EQ(out[2 * mixer.MusicLead() + 1], 1250);
    mixer.RemoveSource(id);
    out = Heard(device, mixer.MusicLead() + 2);
    EXPECT_EQ(out[1], 1250);
    EXPECT_EQ(out[2 * mixer.MusicLead() + 1], 1000);
}

TEST(MixerTest, BufferCreationRejectsWhatCannotPlay)
{
    OfflineAudioDevice device;
    std::unique_ptr<SoundBuffer> buffer;
    WaveFormat bad = MakePcmFormat(3, 44100, 16);
    EXPECT_EQ(device.CreateSoundBuffer(bad, 100, buffer), DSERR_BADFORMAT);
    EXPECT_EQ(device.CreateSoundBuffer(MakePcmFormat(1, 44100, 24), 100, buffer), DSERR_BADFORMAT);
    EXPECT_EQ(device.CreateSoundBuffer(MakePcmFormat(1, 44100, 16), 0, buffer), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer, nullptr);
    ASSERT_EQ(device.CreateSoundBuffer(MakePcmFormat(1, 44100, 8), 10, buffer), AUDIO_OK);
    void* p;
    uint32_t n;
    EXPECT_EQ(buffer->Unlock(), DSERR_INVALIDCALL);
    EXPECT_EQ(buffer->Lock(&p, &n), AUDIO_OK);
    EXPECT_EQ(buffer->Lock(&p, &n), DSERR_INVALIDCALL);
    EXPECT_EQ(static_cast<uint8_t*>(p)[9], 0x80); // 8-bit buffers start silent
}
