#include "platform/audio/Mixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/audio/SoundBuffer.h"

namespace Platform {

namespace {

std::atomic<uint32_t> gWaveOutVolume{65535};

// Q15 gains: 32768 is unity, so a full-volume voice adds its samples unchanged.
int32_t ToQ15(double gain) { return static_cast<int32_t>(std::lround(std::clamp(gain, 0.0, 1.0) * 32768.0)); }

template <int Bits, int Channels>
inline int Sample(const uint8_t* d, uint32_t frame, int ch)
{
    size_t index = static_cast<size_t>(frame) * Channels + ch;
    if constexpr (Bits == 16) {
        int16_t v;
        std::memcpy(&v, d + index * 2, 2);
        return v;
    } else {
        return (static_cast<int>(d[index]) - 128) * 256; // unsigned 8-bit, 128 is silence
    }
}

// Adds count output frames starting at cursor; every frame read and the one after
// it lie inside the data. Interp is off when the cursor steps whole frames.
template <int Bits, int Channels, bool Interp>
void MixSpan(const uint8_t* d, uint64_t cursor, uint64_t step, uint32_t count, int32_t* accum, int32_t gl, int32_t gr)
{
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t i = static_cast<uint32_t>(cursor >> 32);
        int l, r;
        if constexpr (Interp) {
            int64_t f = static_cast<int64_t>((cursor >> 16) & 0xFFFF);
            int l0 = Sample<Bits, Channels>(d, i, 0), l1 = Sample<Bits, Channels>(d, i + 1, 0);
            l = l0 + static_cast<int>(((l1 - l0) * f) >> 16);
            if constexpr (Channels == 2) {
                int r0 = Sample<Bits, Channels>(d, i, 1), r1 = Sample<Bits, Channels>(d, i + 1, 1);
                r = r0 + static_cast<int>(((r1 - r0) * f) >> 16);
            } else {
                r = l;
            }
        } else {
            l = Sample<Bits, Channels>(d, i, 0);
            r = Channels == 2 ? Sample<Bits, Channels>(d, i, 1) : l;
        }
        accum[2 * k] += (l * gl) >> 15;
        accum[2 * k + 1] += (r * gr) >> 15;
        cursor += step;
    }
}

template <int Bits, int Channels>
void MixSpanAny(const uint8_t* d, uint64_t cursor, uint64_t step, uint32_t count, int32_t* accum, int32_t gl, int32_t gr)
{
    if (step == (uint64_t{1} << 32) && (cursor & 0xFFFFFFFFu) == 0)
        MixSpan<Bits, Channels, false>(d, cursor, step, count, accum, gl, gr);
    else
        MixSpan<Bits, Channels, true>(d, cursor, step, count, accum, gl, gr);
}

using SpanFn = void (*)(const uint8_t*, uint64_t, uint64_t, uint32_t, int32_t*, int32_t, int32_t);

SpanFn PickSpan(int bits, int channels)
{
    if (bits == 16)
        return channels == 2 ? MixSpanAny<16, 2> : MixSpanAny<16, 1>;
    return channels == 2 ? MixSpanAny<8, 2> : MixSpanAny<8, 1>;
}

int SampleAt(const uint8_t* d, int bits, int channels, uint32_t frame, int ch)
{
    size_t index = static_cast<size_t>(frame) * channels + ch;
    if (bits == 16) {
        int16_t v;
        std::memcpy(&v, d + index * 2, 2);
        return v;
    }
    return (static_cast<int>(d[index]) - 128) * 256;
}

} // namespace

double GetWaveOutVolume() { return gWaveOutVolume.load() / 65535.0; }

void SetWaveOutVolume(double volume)
{
    gWaveOutVolume = static_cast<uint32_t>(std::clamp(volume, 0.0, 1.0) * 65535.0);
}

Mixer::Mixer(uint32_t rate)
    : mRate(rate ? rate : 44100), mGlideFrames(std::max<uint32_t>(1, mRate / 200)), // 5 ms
      mGlideMove(1.0f / static_cast<float>(mGlideFrames)), mPileFrames(std::max<uint32_t>(1, mRate / 5)), // 200 ms
      mOnsetFrames(std::max<uint32_t>(1, mRate / 20)), mLimiter(mRate), mMusicLead(std::max<uint32_t>(1, mRate / 50)), mMusicPulled(mMusicLead) // 20 ms
{
    mVoices.reserve(64);
    mSources.reserve(4);
    mGivingWay.reserve(64);
    mOneRank.reserve(64);
    mPastOnset.reserve(64);
    mEnding.reserve(64);
    mAccum.resize(kChunk * 2);
    mScratch.resize(kChunk * 2);
    mAheadKept.resize(2 * static_cast<size_t>(mPileFrames));
    mAheadGiving.resize(2 * static_cast<size_t>(mPileFrames));
    mAheadFrames = mPileFrames;
    mMusic.resize(2 * (static_cast<size_t>(mPileFrames) + mMusicLead + kChunk));
}

void Mixer::Attach(SoundBuffer* b, uint32_t status)
{
    std::lock_guard<std::mutex> guard(mLock);
    b->mStatus = status;
    if (!b->mAttached) {
        mVoices.push_back(b);
        b->mAttached = true;
        b->mHeardLeft = b->mHeardRight = 0.0f;
        b->mHeardKnown = false;
        b->mOnset = !(status & kStatusLooping);
        b->mPileGain = 1.0f;
        b->mPileHold = 0;
        b->mStartDelay = 0;
        b->mSpent = 0.0;
    }
}

void Mixer::Detach(SoundBuffer* b)
{
    std::lock_guard<std::mutex> guard(mLock);
    if (b->mAttached) {
        mVoices.erase(std::find(mVoices.begin(), mVoices.end(), b));
        b->mAttached = false;
        const uint32_t fade = b->mFade.load(), status = b->mStatus.load();
        if (fade > 0 && (status & kStatusPlaying) && (b->mHeardLeft > 0.0f || b->mHeardRight > 0.0f))
            mTails.push_back({b->mData, b->mCursor, StepOf(*b), (status & kStatusLooping) != 0, b->mHeardLeft,
                              b->mHeardRight, 1.0f / static_cast<float>(fade)});
    }
}

void Mixer::SetCursor(SoundBuffer* b, uint64_t cursor)
{
    std::lock_guard<std::mutex> guard(mLock);
    b->mCursor = cursor;
}

uint64_t Mixer::GetCursor(const SoundBuffer* b)
{
    std::lock_guard<std::mutex> guard(mLock);
    return b->mCursor;
}

int Mixer::AddSource(SourceFn fn, void* user)
{
    std::lock_guard<std::mutex> guard(mLock);
    int id = mNextSourceId++;
    mSources.push_back({id, fn, user});
    return id;
}

void Mixer::RemoveSource(int id)
{
    std::lock_guard<std::mutex> guard(mLock);
    mSources.erase(std::remove_if(mSources.begin(), mSources.end(), [id](const Source& s) { return s.id == id; }),
                   mSources.end());
}

size_t Mixer::PlayingVoices()
{
    std::lock_guard<std::mutex> guard(mLock);
    return mVoices.size();
}

void Mixer::Render(int16_t* out, uint32_t frames)
{
    std::lock_guard<std::mutex> guard(mLock);
    while (frames > 0) {
        uint32_t n = std::min(frames, kChunk);
        RenderChunk(out, n);
        out += 2 * n;
        frames -= n;
    }
}

double Mixer::HeardStrike(const SoundBuffer& voice)
{
    const double gain = AttenuationToGain(voice.mVolume.load()) * voice.mPileGain;
    return voice.mData->strike * gain * gain;
}

bool Mixer::IsOneShot(const SoundBuffer& voice) { return !(voice.mStatus.load() & kStatusLooping); }

void Mixer::TargetGains(const SoundBuffer& voice, bool withPile, float& left, float& right)
{
    const double gain = AttenuationToGain(voice.mVolume.load()) * (withPile ? voice.mPileGain : 1.0f);
    const long pan = voice.mPan.load();
    double l = gain, r = gain;
    if (pan > 0)
        l *= AttenuationToGain(-pan);
    else if (pan < 0)
        r *= AttenuationToGain(pan);
    left = static_cast<float>(l);
    right = static_cast<float>(r);
}

void Mixer::ChooseGivingWay()
{
    mGivingWay.clear();
    int top = -1, joiningTop = -1;
    bool clickJoins = false;
    for (const SoundBuffer* voice : mVoices) {
        if (!IsOneShot(*voice))
            continue;
        const int rank = RankOf(voice->GetPurpose());
        top = std::max(top, rank);
        if (voice->mOnset) {
            joiningTop = std::max(joiningTop, rank);
            clickJoins = clickJoins || voice->GetPurpose() == SoundPurpose::Click;
        }
    }
    // A click never gives way: neighbouring keys sound alike whichever take plays and
    // whatever else sounds; a hit makes room for it instead. Otherwise a newcomer
    // gives way to any sound that outranks it; one already playing only to a newcomer
    // that does.
    const int hit = RankOf(SoundPurpose::Hit);
    for (SoundBuffer* voice : mVoices) {
        if (!IsOneShot(*voice) || voice->GetPurpose() == SoundPurpose::Click)
            continue;
        const int rank = RankOf(voice->GetPurpose());
        if (rank < (voice->mOnset ? top : joiningTop) || (clickJoins && rank == hit))
            mGivingWay.push_back(voice);
    }
    // Rewards and alarms give way to nothing below them; among themselves they make
    // room by need alone (SettleOneRank).
    if (!mGivingWay.empty() || joiningTop >= kNeverBelow)
        return;
    // All of one rank: the hardest-striking sound stays on top, copies as one.
    const SoundBuffer* hardest = nullptr; // of those joining
    double hardestStrike = -1.0;
    double strikingNow = -1.0; // the hardest of those playing on before their loudest stretch ends
    for (SoundBuffer* voice : mVoices) {
        if (!IsOneShot(*voice) || voice->GetPurpose() == SoundPurpose::Click)
            continue;
        if (voice->mOnset) {
            const double strike = CopiesStrike(*voice);
            if (FirstCopy(*voice) == voice && strike > hardestStrike) {
                hardest = voice;
                hardestStrike = strike;
            }
        } else if ((voice->mCursor >> 32) < voice->mData->strikeEnd) {
            strikingNow = std::max(strikingNow, HeardStrike(*voice));
        }
    }
    for (SoundBuffer* voice : mVoices)
        if (voice->mOnset && voice->GetPurpose() != SoundPurpose::Click &&
            (FirstCopy(*voice) != hardest || strikingNow >= hardestStrike))
            mGivingWay.push_back(voice);
}

const SoundBuffer* Mixer::FirstCopy(const SoundBuffer& voice) const
{
    if (!voice.mOnset)
        return &voice;
    for (const SoundBuffer* other : mVoices)
        if (other->mOnset && other->mData == voice.mData)
            return other;
    return &voice;
}

double Mixer::CopiesStrike(const SoundBuffer& voice) const
{
    // Copies start on the same sample: their waves add, and so do their amplitudes.
    double amplitude = 0.0;
    for (const SoundBuffer* other : mVoices)
        if (other->mOnset && other->mData == voice.mData)
            amplitude += std::sqrt(HeardStrike(*other));
    return amplitude * amplitude;
}

bool Mixer::GatherOneRank()
{
    mOneRank.clear();
    size_t sounds = 0; // of the rank, copies as one
    for (SoundBuffer* voice : mVoices) {
        if (!IsOneShot(*voice) || RankOf(voice->GetPurpose()) < kNeverBelow)
            continue;
        if (!voice->mOnset || FirstCopy(*voice) == voice)
            ++sounds;
        if (voice->mOnset)
            mOneRank.push_back(voice);
    }
    if (sounds < 2)
        mOneRank.clear();
    return !mOneRank.empty();
}

bool Mixer::GatherPastOnset()
{
    mPastOnset.clear();
    const bool needsRoom = std::any_of(mVoices.begin(), mVoices.end(), [](const SoundBuffer* voice) {
        return voice->mOnset && (voice->GetPurpose() == SoundPurpose::Click || RankOf(voice->GetPurpose()) >= kNeverBelow);
    });
    if (!needsRoom)
        return false;
    for (SoundBuffer* voice : mVoices)
        if (!voice->mOnset && IsOneShot(*voice) && RankOf(voice->GetPurpose()) >= kNeverBelow &&
            (voice->mStatus.load() & kStatusPlaying) && (voice->mCursor >> 32) >= mOnsetFrames)
            mPastOnset.push_back(voice);
    return !mPastOnset.empty();
}

bool Mixer::SettlePastOnset()
{
    // They glide down over mGlideFrames; the newcomers start once they are down.
    const float room = RoomNeeded(mPastOnset, mGlideFrames, Room::AsFarAsNeeded);
    if (room >= 1.0f)
        return false;
    bool ducking = false;
    for (SoundBuffer* voice : mPastOnset) {
        voice->mPileHold = mPileFrames; // the room lasts while the newcomers strike
        const float gain =
            voice->GetPurpose() == SoundPurpose::Reward ? std::max(room, TailFloor(*voice, kLowestPileGain)) : room;
        if (gain >= voice->mPileGain)
            continue;
        ducking = true;
        voice->mPileGain = gain;
        PileActivity::Purpose& counts = mPileActivity.purposes[static_cast<int>(voice->GetPurpose())];
        ++counts.lowered;
        ++counts.loweredPastOnset;
        counts.lowestGain = std::min(counts.lowestGain, voice->mPileGain);
    }
    return ducking;
}

void Mixer::SettleHitsUnderAReward(uint32_t newcomersAt)
{
    mEnding.clear();
    for (SoundBuffer* voice : mGivingWay)
        if (RankOf(voice->GetPurpose()) < kNeverBelow)
            mEnding.push_back(voice);
    if (mEnding.empty())
        return;
    const float gain = RoomNeeded(mEnding, newcomersAt, Room::AsFarAsNeeded, kLowestTailGain);
    for (SoundBuffer* voice : mEnding) {
        if (gain >= voice->mPileGain)
            continue;
        voice->mPileGain = gain;
        PileActivity::Purpose& counts = mPileActivity.purposes[static_cast<int>(voice->GetPurpose())];
        counts.lowestGain = std::min(counts.lowestGain, voice->mPileGain);
    }
}

double Mixer::RestShare(const PcmData& data, uint64_t frame)
{
    const std::vector<float>& rest = data.restEnergy;
    if (rest.empty() || rest[0] <= 0.0f)
        return 0.0;
    const size_t at = static_cast<size_t>(frame / PcmData::kRestStep);
    if (at >= rest.size())
        return 0.0;
    const double next = at + 1 < rest.size() ? rest[at + 1] : 0.0;
    const double within = static_cast<double>(frame % PcmData::kRestStep) / PcmData::kRestStep;
    return std::max(0.0, rest[at] + (next - rest[at]) * within) / rest[0];
}

float Mixer::TailFloor(const SoundBuffer& voice, float lowest) const
{
    const std::vector<float>& rest = voice.mData->restEnergy;
    const uint64_t at = voice.mCursor >> 32;
    if (rest.empty() || rest[0] <= 0.0f || at / PcmData::kRestStep >= rest.size())
        return lowest;
    // What it gives way over is the room's stretch, r of its energy, the rest heard at
    // its level, and what it lost to rooms before spent already:
    // (1 - spent - r) + r g^2 >= kTailBudget.
    const double r = RestShare(*voice.mData, at) - RestShare(*voice.mData, at + mPileFrames);
    const double left = 1.0 - kTailBudget - voice.mSpent;
    if (left <= 0.0)
        return 1.0f;
    if (r <= left)
        return lowest;
    const double g2 = 1.0 - left / r;
    return std::clamp(static_cast<float>(std::sqrt(g2)), lowest, 1.0f);
}

void Mixer::KeepRewardsWithinTheirBudget()
{
    for (SoundBuffer* voice : mVoices)
        if (voice->mPileGain < 1.0f && IsOneShot(*voice) && voice->GetPurpose() == SoundPurpose::Reward)
            voice->mPileGain = TailFloor(*voice, voice->mPileGain);
}

void Mixer::SettleOlderRewards(uint32_t newcomersAt)
{
    mEnding.clear();
    for (SoundBuffer* voice : mPastOnset)
        if (voice->GetPurpose() == SoundPurpose::Reward)
            mEnding.push_back(voice);
    if (mEnding.empty())
        return;
    const float room = RoomNeeded(mEnding, newcomersAt, Room::AsFarAsNeeded, kLowestTailGain);
    for (SoundBuffer* voice : mEnding) {
        const float gain = std::max(room, TailFloor(*voice, kLowestTailGain));
        if (gain >= voice->mPileGain)
            continue;
        voice->mPileGain = gain;
        voice->mPileHold = std::max(voice->mPileHold, mPileFrames + newcomersAt);
        PileActivity::Purpose& counts = mPileActivity.purposes[static_cast<int>(voice->GetPurpose())];
        ++counts.lowered;
        ++counts.loweredPastOnset;
        counts.lowestGain = std::min(counts.lowestGain, voice->mPileGain);
    }
}

void Mixer::SettleOneRank(uint32_t newcomersAt)
{
    const float gain = RoomNeeded(mOneRank, newcomersAt, Room::JustEnough);
    if (gain >= 1.0f)
        return;
    for (SoundBuffer* voice : mOneRank) {
        // A reward gives way no further than it is heard within its budget; what the sum
        // needs past that, the limiter takes.
        const float floor = voice->GetPurpose() == SoundPurpose::Reward ? TailFloor(*voice, gain) : gain;
        voice->mPileGain = std::min(voice->mPileGain, floor);
        voice->mPileHold = mPileFrames;
        PileActivity::Purpose& counts = mPileActivity.purposes[static_cast<int>(voice->GetPurpose())];
        ++counts.lowered;
        ++counts.loweredAmongRank;
        counts.lowestGain = std::min(counts.lowestGain, voice->mPileGain);
    }
}

void Mixer::LayAhead(const std::vector<SoundBuffer*>& givingWay, uint32_t newcomersAt,
                     const std::vector<SoundBuffer*>* leftOut)
{
    std::fill(mAheadKept.begin(), mAheadKept.end(), 0);
    std::fill(mAheadGiving.begin(), mAheadGiving.end(), 0);
    for (SoundBuffer* voice : mVoices) {
        const uint32_t status = voice->mStatus.load();
        if (!(status & kStatusPlaying) ||
            (leftOut != nullptr && std::find(leftOut->begin(), leftOut->end(), voice) != leftOut->end()))
            continue;
        const bool giving = std::find(givingWay.begin(), givingWay.end(), voice) != givingWay.end();
        // What gives way is weighed at its own level; the rest as it will sound.
        float left, right;
        TargetGains(*voice, !giving, left, right);
        uint64_t cursor = voice->mCursor;
        const uint32_t at = voice->mOnset ? std::min(newcomersAt, mPileFrames) : 0;
        Walk({voice->mData.get(), cursor, StepOf(*voice), (status & kStatusLooping) != 0},
             (giving ? mAheadGiving : mAheadKept).data() + 2 * static_cast<size_t>(at), mPileFrames - at, ToQ15(left),
             ToQ15(right));
    }
}

double Mixer::AheadPeak(float gain, float music) const
{
    // The music is known where it has been pulled: over the first stretch, where clicks
    // and hits strike. Past it the effects have fallen from their strike, and the music
    // is laid as it sounded mPileFrames before (silence before it began).
    const size_t ring = mMusic.size() / 2;
    const size_t known = static_cast<size_t>(std::min<uint64_t>(mMusicPulled - mFramesRendered, mPileFrames));
    const size_t samples = std::min(mAheadKept.size(), 2 * mAheadFrames);
    const double scale = gWaveOutVolume.load() / 65535.0;
    const auto musicAt = [&](size_t i) -> int64_t {
        uint64_t frame = mFramesRendered + i / 2;
        if (i >= 2 * known) {
            if (frame < mPileFrames)
                return 0;
            frame -= mPileFrames;
        }
        return mMusic[2 * (frame % ring) + (i & 1)];
    };
    const int64_t g = ToQ15(gain), m = ToQ15(music);
    int64_t peak = 0;
    for (size_t i = 0; i < samples; ++i) {
        const int64_t sum = mAheadKept[i] + ((mAheadGiving[i] * g) >> 15) + ((musicAt(i) * m) >> 15);
        peak = std::max(peak, sum < 0 ? -sum : sum);
    }
    return static_cast<double>(peak) * scale;
}

float Mixer::RoomNeeded(const std::vector<SoundBuffer*>& givingWay, uint32_t newcomersAt, Room room, float lowest)
{
    LayAhead(givingWay, newcomersAt);
    const auto peakAt = [this](float gain) { return AheadPeak(gain); };
    // Giving way is worth it only where it spares the limiter more than half a dB. But
    // where newcomers of the rank on top can still give way after these, these give way
    // first, as far as the ceiling needs.
    const bool strict = room != Room::Whole;
    if (peakAt(1.0f) < PeakLimiter::kCeiling * (strict ? 1.0 : kWorthGivingWay))
        return 1.0f;
    // Where what stays reaches the ceiling by itself, the limiter turns the sum down
    // whatever gives way: then it gives way only so far as it would take the limiter
    // more than half a dB deeper (what stays is no given before the rank on top).
    const bool whatStaysIsGiven = room == Room::Whole || room == Room::JustEnough;
    const double ceiling =
        std::max<double>(PeakLimiter::kCeiling, whatStaysIsGiven ? peakAt(0.0f) * kWorthGivingWay : 0.0);
    if (room == Room::JustEnough || room == Room::AsFarAsNeeded) {
        float under = lowest, over = 1.0f;
        if (peakAt(under) >= ceiling)
            return under;
        for (int step = 0; step < 16; ++step) { // to within 0.0004 dB of a 6 dB range, 0.0005 of 18
            const float middle = std::sqrt(under * over);
            (peakAt(middle) < ceiling ? under : over) = middle;
        }
        return under;
    }
    float gain = 1.0f;
    for (int db = 0; db <= 6; ++db) {
        gain = db == 6 ? kLowestPileGain : static_cast<float>(std::pow(10.0, -db / 20.0));
        if (peakAt(gain) < ceiling)
            break;
    }
    return gain;
}

float Mixer::MusicGainUnder(float lowest, float highest, double ceiling) const
{
    if (AheadPeak(1.0f, highest) < ceiling)
        return highest;
    if (AheadPeak(1.0f, lowest) >= ceiling)
        return lowest;
    float under = lowest, over = highest;
    for (int step = 0; step < 14; ++step) { // to within 0.0002 dB
        const float middle = std::sqrt(under * over);
        (AheadPeak(1.0f, middle) < ceiling ? under : over) = middle;
    }
    return under;
}

bool Mixer::SettleMusic(uint32_t newcomersAt)
{
    static const std::vector<SoundBuffer*> kNone;
    LayAhead(kNone, newcomersAt);
    const double peak = AheadPeak(1.0f);
    if (peak < PeakLimiter::kCeiling)
        return false;
    mMusicHold = std::max(mMusicHold, mPileFrames + newcomersAt); // while the newcomers strike
    // Only as far as the ceiling needs, and only where the music is part of the peak.
    const float gain = MusicGainUnder(kLowestMusicGain, mMusicGain, PeakLimiter::kCeiling);
    if (gain >= mMusicGain || AheadPeak(1.0f, gain) >= peak)
        return false;
    mMusicGain = gain;
    ++mPileActivity.musicDucked;
    mPileActivity.musicLowestGain = std::min(mPileActivity.musicLowestGain, gain);
    return true;
}

void Mixer::EndMusicRoom()
{
    if (mMusicHold > 0 || mMusicGain >= 1.0f)
        return;
    // As the sounds that made room: back as far as the sum allows, looked at again next
    // block; where what stays reaches the ceiling by itself, the music is no help.
    static const std::vector<SoundBuffer*> kNone;
    LayAhead(kNone, 0);
    const double ceiling = std::max<double>(PeakLimiter::kCeiling, AheadPeak(1.0f, 0.0f) * kWorthGivingWay);
    mMusicGain = std::max(mMusicGain, MusicGainUnder(mMusicGain, 1.0f, ceiling));
}

void Mixer::EndRoom()
{
    mEnding.clear();
    for (SoundBuffer* voice : mVoices)
        if (voice->mPileHold == 0 && voice->mPileGain < 1.0f)
            mEnding.push_back(voice);
    if (mEnding.empty())
        return;
    // A sound whose loudest stretch outlasts the room made for it would meet the others
    // coming back: they come back as far as the sum leaves room, and look again next block.
    // Those that gave way deeper than a pile-up's floor come back from where they are.
    float lowest = kLowestPileGain;
    for (const SoundBuffer* voice : mEnding)
        lowest = std::min(lowest, voice->mPileGain);
    const float gain = RoomNeeded(mEnding, 0, Room::JustEnough, lowest);
    for (SoundBuffer* voice : mEnding) {
        if (gain >= 1.0f) {
            voice->mPileGain = 1.0f;
        } else {
            voice->mPileGain = std::max(voice->mPileGain, gain);
            voice->mPileHold = 1;
        }
    }
}

void Mixer::SettleAhead()
{
    // Past the music pulled ahead a newcomer's room was weighed against the music as it
    // sounded before; as the music is pulled, the sum is weighed again where it is known,
    // and the hits sounding under a click, a reward or an alarm make room where it would
    // reach the ceiling, before it does: else the limiter would take it from everything,
    // and its release from the next click too.
    mEnding.clear();
    bool above = false;
    for (SoundBuffer* voice : mVoices) {
        if (!IsOneShot(*voice) || !(voice->mStatus.load() & kStatusPlaying))
            continue;
        if (voice->GetPurpose() == SoundPurpose::Hit)
            mEnding.push_back(voice);
        else
            above = true;
    }
    if (!above || mEnding.empty())
        return;
    mAheadFrames = static_cast<size_t>(std::min<uint64_t>(mMusicPulled - mFramesRendered, mPileFrames));
    const float gain = RoomNeeded(mEnding, 0, Room::Whole);
    mAheadFrames = mPileFrames;
    for (SoundBuffer* voice : mEnding) {
        if (gain >= voice->mPileGain)
            continue;
        voice->mPileGain = gain;
        voice->mPileHold = mPileFrames;
        PileActivity::Purpose& counts = mPileActivity.purposes[static_cast<int>(voice->GetPurpose())];
        ++counts.lowered;
        counts.lowestGain = std::min(counts.lowestGain, voice->mPileGain);
    }
}

void Mixer::SettleOnsets()
{
    // Most blocks start nothing.
    if (std::none_of(mVoices.begin(), mVoices.end(), [](const SoundBuffer* voice) { return voice->mOnset; })) {
        SettleAhead();
        return;
    }
    ChooseGivingWay();
    const bool oneRank = GatherOneRank();
    const bool pastOnset = GatherPastOnset();
    // Under a newcomer reward or alarm the music may duck once the rest has made its room.
    const bool musicMayDuck =
        !mSources.empty() && std::any_of(mVoices.begin(), mVoices.end(), [](const SoundBuffer* voice) {
            return voice->mOnset && IsOneShot(*voice) && RankOf(voice->GetPurpose()) >= kNeverBelow;
        });
    const Room room = oneRank || pastOnset || musicMayDuck ? Room::BeforeOneRank : Room::Whole;
    // What sounds past its onset, and the music, duck where the sum would reach the
    // ceiling before the newcomers strike: then they wait for it, and every room is
    // weighed where they will start, so that what gives way first (the hits) is weighed
    // as the rest will be.
    uint32_t at = 0;
    if (pastOnset || musicMayDuck) {
        mEnding.clear();
        LayAhead(mEnding, 0);
        if (AheadPeak(1.0f) >= PeakLimiter::kCeiling)
            at = mGlideFrames;
    }
    float gain = mGivingWay.empty() ? 1.0f : RoomNeeded(mGivingWay, at, room);
    // A sounding effect that ducks glides down over mGlideFrames; a newcomer striking at
    // once would meet it on the way and the limiter would cut both: the newcomers wait,
    // and the room made covers them where they will start.
    const bool ducking = std::any_of(mGivingWay.begin(), mGivingWay.end(), [gain](const SoundBuffer* voice) {
        return !voice->mOnset && gain < voice->mPileGain;
    });
    if (ducking && at == 0)
        gain = std::min(gain, RoomNeeded(mGivingWay, mGlideFrames, room));
    if (gain < 1.0f) {
        // The highest rank of what keeps its level.
        int kept = -1;
        for (const SoundBuffer* voice : mVoices)
            if (IsOneShot(*voice) && std::find(mGivingWay.begin(), mGivingWay.end(), voice) == mGivingWay.end())
                kept = std::max(kept, RankOf(voice->GetPurpose()));
        if (ducking)
            for (SoundBuffer* voice : mVoices)
                if (voice->mOnset)
                    voice->mStartDelay = mGlideFrames;
        for (SoundBuffer* voice : mGivingWay) {
            voice->mPileGain = voice->mOnset ? gain : std::min(voice->mPileGain, gain);
            voice->mPileHold = mPileFrames;
            PileActivity::Purpose& counts = mPileActivity.purposes[static_cast<int>(voice->GetPurpose())];
            ++counts.lowered;
            if (kept < RankOf(voice->GetPurpose()))
                ++counts.loweredForLess;
            counts.lowestGain = std::min(counts.lowestGain, voice->mPileGain);
        }
    }
    const bool waiting = (ducking && gain < 1.0f) || at > 0;
    if (at > 0) {
        for (SoundBuffer* voice : mVoices)
            if (voice->mOnset)
                voice->mStartDelay = mGlideFrames;
        SettlePastOnset();
    }
    // What the sum still needs under a reward or an alarm, the music makes room for;
    // under a reward, what it still needs then the older rewards' tails make.
    if (musicMayDuck)
        SettleMusic(waiting ? mGlideFrames : 0);
    const bool rewardJoins = std::any_of(mVoices.begin(), mVoices.end(), [](const SoundBuffer* voice) {
        return voice->mOnset && IsOneShot(*voice) && voice->GetPurpose() == SoundPurpose::Reward;
    });
    if (at > 0 && rewardJoins) {
        SettleHitsUnderAReward(mGlideFrames);
        SettleOlderRewards(mGlideFrames);
    }
    if (oneRank)
        SettleOneRank(waiting ? mGlideFrames : 0);
    // The room made for a newcomer lasts as long from where it starts.
    for (SoundBuffer* voice : mVoices)
        if (voice->mOnset && voice->mPileHold > 0)
            voice->mPileHold = mPileFrames + voice->mStartDelay;
    // Room made for clicks alone lasts while they strike: past their loudest stretch the
    // hits come back as far as the sum leaves room (EndRoom), so that a kill started with
    // its word's last click is heard at its level over its length.
    if (const uint32_t strike = ClicksStrikeFrames(); strike > 0)
        for (SoundBuffer* voice : mGivingWay)
            voice->mPileHold = std::min(voice->mPileHold, strike);
    for (SoundBuffer* voice : mVoices) {
        if (voice->mOnset && FirstCopy(*voice) == voice) {
            ++mPileActivity.purposes[static_cast<int>(voice->GetPurpose())].started;
            if (mLog)
                LogStart(*voice);
        }
    }
    for (SoundBuffer* voice : mVoices)
        voice->mOnset = false;
}

uint32_t Mixer::ClicksStrikeFrames() const
{
    // Only where nothing sounding or joining outranks a hit does a hit make room for the
    // clicks alone.
    uint32_t longest = 0;
    for (const SoundBuffer* voice : mVoices) {
        if (!IsOneShot(*voice))
            continue;
        if (RankOf(voice->GetPurpose()) > RankOf(SoundPurpose::Hit))
            return 0;
        if (!voice->mOnset || voice->GetPurpose() != SoundPurpose::Click)
            continue;
        // Its loudest stretch, in output frames, from where it will start.
        const uint64_t step = std::max<uint64_t>(1, StepOf(*voice));
        const uint64_t frames = ((static_cast<uint64_t>(voice->mData->strikeEnd) << 32) + step - 1) / step;
        longest = std::max(longest, static_cast<uint32_t>(std::min<uint64_t>(frames, mPileFrames)) + voice->mStartDelay);
    }
    return longest;
}

void Mixer::LogStart(const SoundBuffer& voice)
{
    SoundLog::Start start{};
    start.frame = mFramesRendered + Latency() + voice.mStartDelay;
    const std::string& name = voice.mData->name;
    for (size_t i = 0; i < name.size() && i + 1 < SoundLog::kNameLength; ++i)
        start.name[i] = name[i] == ' ' ? '_' : name[i];
    start.purpose = voice.GetPurpose();
    start.pile = voice.mPileGain;
    // Copies are one sound: their volumes add, each speaker's share weighed by them.
    double volume = 0.0, left = 0.0, right = 0.0;
    for (const SoundBuffer* copy : mVoices) {
        if (!copy->mOnset || copy->mData != voice.mData)
            continue;
        const double gain = AttenuationToGain(copy->mVolume.load());
        const long pan = copy->mPan.load();
        volume += gain;
        left += gain * (pan > 0 ? AttenuationToGain(-pan) : 1.0);
        right += gain * (pan < 0 ? AttenuationToGain(pan) : 1.0);
    }
    start.volume = static_cast<float>(volume);
    start.left = static_cast<float>(volume > 0.0 ? left / volume : 1.0);
    start.right = static_cast<float>(volume > 0.0 ? right / volume : 1.0);
    mLog->AddStart(start);
}

void Mixer::SetLog(std::unique_ptr<SoundLog> log)
{
    std::unique_ptr<SoundLog> old;
    std::lock_guard<std::mutex> guard(mLock);
    old.swap(mLog);
    mLog = std::move(log);
}

void Mixer::RenderChunk(int16_t* out, uint32_t frames)
{
    int32_t* accum = mAccum.data();
    std::fill(accum, accum + 2 * frames, 0);

    PullSources(frames);
    EndRoom();
    EndMusicRoom();
    SettleOnsets();
    KeepRewardsWithinTheirBudget();
    for (size_t v = 0; v < mVoices.size();) {
        SoundBuffer* voice = mVoices[v];
        const uint64_t from = voice->mCursor >> 32;
        if (!MixVoice(*voice, accum, frames)) {
            voice->mStatus = 0;
            voice->mCursor = 0;
            voice->mAttached = false;
            mVoices.erase(mVoices.begin() + static_cast<long>(v));
            continue;
        }
        // What a reward played below its level is spent of its budget.
        if (voice->mPileGain < 1.0f && voice->GetPurpose() == SoundPurpose::Reward && IsOneShot(*voice))
            voice->mSpent += (RestShare(*voice->mData, from) - RestShare(*voice->mData, voice->mCursor >> 32)) *
                             (1.0 - static_cast<double>(voice->mPileGain) * voice->mPileGain);
        // The room made for a pile-up ends (EndRoom weighs whether it may).
        voice->mPileHold -= std::min(voice->mPileHold, frames);
        ++v;
    }

    for (size_t t = 0; t < mTails.size();) {
        Tail& tail = mTails[t];
        const float longest = std::ceil(std::max(tail.left, tail.right) / tail.fall);
        const uint32_t n = static_cast<uint32_t>(std::min(static_cast<float>(frames), longest));
        const bool more = Glide({tail.data.get(), tail.cursor, tail.step, tail.looping}, accum, n, tail.left, tail.right,
                                0.0f, 0.0f, tail.fall);
        if (!more || (tail.left == 0.0f && tail.right == 0.0f))
            mTails.erase(mTails.begin() + static_cast<long>(t));
        else
            ++t;
    }

    const size_t ring = mMusic.size() / 2;
    for (uint32_t i = 0; i < frames; ++i) {
        const size_t at = 2 * ((mFramesRendered + i) % ring);
        if (mMusicHeard != mMusicGain)
            mMusicHeard = mMusicHeard < mMusicGain ? std::min(mMusicGain, mMusicHeard + mGlideMove)
                                                   : std::max(mMusicGain, mMusicHeard - mGlideMove);
        if (mMusicHeard == 1.0f) {
            accum[2 * i] += mMusic[at];
            accum[2 * i + 1] += mMusic[at + 1];
        } else {
            const int64_t g = ToQ15(mMusicHeard);
            accum[2 * i] += static_cast<int32_t>((mMusic[at] * g) >> 15);
            accum[2 * i + 1] += static_cast<int32_t>((mMusic[at + 1] * g) >> 15);
        }
    }
    mMusicHold -= std::min(mMusicHold, frames);

    const uint32_t master = gWaveOutVolume.load(); // 0..65535
    const float scale = master == 65535 ? 1.0f : static_cast<float>(master / 65535.0);
    mLimiter.Process(accum, out, frames, scale);
    ++mLimiterActivity.blocks;
    if (mLimiter.LowestGain() < 1.0f)
        ++mLimiterActivity.limited;
    mLimiterActivity.lowestGain = std::min(mLimiterActivity.lowestGain, mLimiter.LowestGain());
    mLimiterActivity.lastBlockGain = mLimiter.LowestGain();
    if (mLog && mLimiter.LowestGain() < kLoggedDepth)
        mLog->AddLimiter(mFramesRendered, mLimiter.LowestGain());
    mFramesRendered += frames;
}

void Mixer::PullSources(uint32_t frames)
{
    const size_t ring = mMusic.size() / 2;
    for (uint32_t i = 0; i < frames; ++i) {
        const size_t at = 2 * ((mMusicPulled + i) % ring);
        mMusic[at] = mMusic[at + 1] = 0;
    }
    for (const Source& s : mSources) {
        int got = s.fn(mScratch.data(), static_cast<int>(frames), s.user);
        got = std::clamp(got, 0, static_cast<int>(frames));
        for (int i = 0; i < 2 * got; ++i)
            mMusic[2 * ((mMusicPulled + static_cast<uint64_t>(i / 2)) % ring) + static_cast<size_t>(i & 1)] +=
                mScratch[static_cast<size_t>(i)];
    }
    mMusicPulled += frames;
}

Mixer::LimiterActivity Mixer::GetLimiterActivity()
{
    std::lock_guard<std::mutex> guard(mLock);
    return mLimiterActivity;
}

float Mixer::PileGainOf(const SoundBuffer& buffer)
{
    std::lock_guard<std::mutex> guard(mLock);
    return buffer.mAttached ? buffer.mPileGain : 1.0f;
}

float Mixer::MusicPileGain()
{
    std::lock_guard<std::mutex> guard(mLock);
    return mMusicGain;
}

Mixer::PileActivity Mixer::GetPileActivity()
{
    std::lock_guard<std::mutex> guard(mLock);
    return mPileActivity;
}

uint64_t Mixer::StepOf(const SoundBuffer& voice) const
{
    return (static_cast<uint64_t>(voice.mFrequency.load()) << 32) / mRate;
}

bool Mixer::MixVoice(SoundBuffer& voice, int32_t* accum, uint32_t frames)
{
    uint32_t status = voice.mStatus.load();
    if (!(status & kStatusPlaying))
        return false;
    float left, right;
    TargetGains(voice, true, left, right);
    const Playhead head{voice.mData.get(), voice.mCursor, StepOf(voice), (status & kStatusLooping) != 0};
    const uint32_t fade = voice.mFade.load();
    // Without a fade a sound starts at its level: it has nothing before it to step from.
    if (fade == 0 && !voice.mHeardKnown) {
        voice.mHeardLeft = left;
        voice.mHeardRight = right;
    }
    voice.mHeardKnown = true;
    const uint32_t wait = std::min(voice.mStartDelay, frames);
    voice.mStartDelay -= wait;
    return wait == frames || Glide(head, accum + 2 * wait, frames - wait, voice.mHeardLeft, voice.mHeardRight, left,
                                   right, fade > 0 ? 1.0f / static_cast<float>(fade) : mGlideMove);
}

bool Mixer::Glide(Playhead head, int32_t* accum, uint32_t frames, float& left, float& right, float targetLeft,
                  float targetRight, float move)
{
    const auto toward = [move](float from, float to) {
        return from < to ? std::min(to, from + move) : std::max(to, from - move);
    };
    uint32_t done = 0;
    for (; done < frames && (left != targetLeft || right != targetRight); ++done) {
        left = toward(left, targetLeft);
        right = toward(right, targetRight);
        if (!Walk(head, accum + 2 * done, 1, ToQ15(left), ToQ15(right)))
            return false;
    }
    return done == frames || Walk(head, accum + 2 * done, frames - done, ToQ15(left), ToQ15(right));
}

bool Mixer::Walk(Playhead head, int32_t* accum, uint32_t frames, int32_t gl, int32_t gr)
{
    const PcmData& pcm = *head.data;
    const WaveFormat& fmt = pcm.format;
    const int bits = fmt.bitsPerSample, channels = fmt.channels;
    const uint32_t align = fmt.blockAlign;
    const uint32_t total = align ? static_cast<uint32_t>(pcm.bytes.size() / align) : 0;
    if (total == 0 || (bits != 8 && bits != 16) || (channels != 1 && channels != 2))
        return false;
    const bool looping = head.looping;
    const uint64_t step = head.step;
    const uint64_t end = static_cast<uint64_t>(total) << 32;
    const uint64_t lastSafe = static_cast<uint64_t>(total - 1) << 32; // below it, frame i+1 exists
    const uint8_t* d = pcm.bytes.data();
    SpanFn span = PickSpan(bits, channels);

    uint64_t cursor = head.cursor;
    uint32_t done = 0;
    while (done < frames) {
        if (cursor >= end) {
            if (!looping) {
                head.cursor = 0;
                return false;
            }
            cursor %= end;
        }
        if (cursor < lastSafe) {
            uint64_t fit = (lastSafe - cursor + step - 1) / step;
            uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(fit, frames - done));
            span(d, cursor, step, count, accum + 2 * done, gl, gr);
            cursor += step * count;
            done += count;
        } else {
            // The last frame: a looping voice interpolates towards its first frame,
            // so the wrap joins without a click.
            uint32_t i = static_cast<uint32_t>(cursor >> 32);
            uint32_t next = looping ? 0 : i;
            int64_t f = static_cast<int64_t>((cursor >> 16) & 0xFFFF);
            for (int ch = 0; ch < 2; ++ch) {
                int c = channels == 2 ? ch : 0;
                int s0 = SampleAt(d, bits, channels, i, c), s1 = SampleAt(d, bits, channels, next, c);
                int s = s0 + static_cast<int>(((s1 - s0) * f) >> 16);
                accum[2 * done + ch] += (s * (ch == 0 ? gl : gr)) >> 15;
            }
            cursor += step;
            ++done;
        }
    }
    if (cursor >= end && !looping) {
        head.cursor = 0;
        return false;
    }
    head.cursor = looping ? cursor % end : cursor;
    return true;
}

} // namespace Platform
