#pragma once
// A secondary sound buffer: PCM data with its own volume, pan, frequency, play
// cursor and status. Duplicates share the data (read-only from then on) and play
// independently. A buffer made without a mixer only holds its data: it cannot play.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Heap.h"
#include "platform/audio/AudioTypes.h"

namespace Platform {

class Mixer;

// A sound decoded while a loading is open keeps its samples in the loading's large
// pages, beside its pictures.
using PcmBytes = std::vector<uint8_t, LoadingAllocator<uint8_t>>;

struct PcmData {
    WaveFormat format;
    PcmBytes bytes;
    // How hard the sound strikes: the mean square of its loudest 50 ms, full scale 1;
    // and the frame its loudest stretch ends at, the last 50 ms within 3 dB of that.
    // Measured when its buffer is unlocked.
    float strike = 0.0f;
    uint32_t strikeEnd = 0;
    // The energy from every kRestStep-th frame to the end (full scale 1 a frame): how
    // much of the sound is still to come from there.
    static constexpr uint32_t kRestStep = 256;
    std::vector<float> restEnergy;
    // What the sound manager loaded it as ("sharkdies"), for the mixer's log.
    std::string name;
};

// Sets data.strike from its samples.
void MeasureStrike(PcmData& data);

class SoundBuffer {
public:
    SoundBuffer(Mixer* mixer, std::shared_ptr<PcmData> data);
    ~SoundBuffer(); // leaves the mixer first, so the audio thread never sees it half gone
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // The whole buffer for writing; only one lock at a time.
    AudioResult Lock(void** data, uint32_t* bytes);
    AudioResult Unlock(); // DSERR_INVALIDCALL when not locked
    AudioResult GetFormat(WaveFormat* format) const;
    uint32_t Size() const { return static_cast<uint32_t>(mData->bytes.size()); }

    // Out-of-range values are held at the nearest limit.
    AudioResult SetVolume(long hundredthsDb);
    long GetVolume() const { return mVolume.load(); }
    AudioResult SetPan(long pan);
    long GetPan() const { return mPan.load(); }
    AudioResult SetFrequency(uint32_t hz); // kFrequencyOriginal restores the data's rate
    AudioResult GetFrequency(uint32_t* hz) const;

    // Output frames over which Play rises from silence, Stop falls to it (the buffer
    // stops at once; what it was playing fades out in the mixer) and volume and pan
    // changes glide. 0, the default, starts and stops at once; its volume and pan
    // changes still glide, over the mixer's few milliseconds.
    AudioResult SetFade(uint32_t frames);
    uint32_t GetFade() const { return mFade.load(); }

    // Who gives way in a pile-up (a hit unless told); duplicates take it over.
    void SetPurpose(SoundPurpose purpose) { mPurpose = purpose; }
    SoundPurpose GetPurpose() const { return mPurpose.load(); }

    // Plays from the current cursor; a looping buffer wraps, another stops at its end.
    AudioResult Play(bool looping);
    AudioResult Stop(); // halts; the cursor stays where it is
    AudioResult SetCurrentPosition(uint32_t byteOffset);
    AudioResult GetCurrentPosition(uint32_t* byteOffset) const;
    AudioResult GetStatus(uint32_t* status) const; // kStatusPlaying | kStatusLooping

    Mixer* GetMixer() const { return mMixer; }
    const std::shared_ptr<PcmData>& Data() const { return mData; }

private:
    friend class Mixer;

    Mixer* mMixer;
    std::shared_ptr<PcmData> mData;
    std::atomic<bool> mLocked{false};
    std::atomic<long> mVolume{0};
    std::atomic<long> mPan{0};
    std::atomic<uint32_t> mFrequency;
    std::atomic<uint32_t> mStatus{0};
    std::atomic<uint32_t> mFade{0};
    std::atomic<SoundPurpose> mPurpose{SoundPurpose::Hit};
    // Play cursor in frames, 32.32 fixed point; only touched under the mixer's lock.
    uint64_t mCursor = 0;
    bool mAttached = false; // in the mixer's voice list; under the mixer's lock
    // The gains the mixer applied last, which glide to a new volume; unknown until
    // the first block it plays in. Under the mixer's lock.
    float mHeardLeft = 0.0f, mHeardRight = 0.0f;
    bool mHeardKnown = false;
    // A one-shot that joined since the last block; the gain a pile-up gives it, and the
    // output frames until that gain goes back to 1. Under the mixer's lock.
    bool mOnset = false;
    float mPileGain = 1.0f;
    uint32_t mPileHold = 0;
    // Output frames of silence before a newcomer's first frame, while what makes room
    // for it glides down. Under the mixer's lock.
    uint32_t mStartDelay = 0;
    // Of a reward: the share of its energy it has lost so far to the rooms it made (what
    // it played at a pile gain g lost 1 - g^2 of that stretch). Under the mixer's lock.
    double mSpent = 0.0;
};

} // namespace Platform
