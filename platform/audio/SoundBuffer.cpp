/*
 * Builds and checks PCM formats, measures how hard PCM data strikes and how its energy is spread,
 * and gives a buffer its calls for locking, volume, pan, frequency, fade, play, stop and position.
 * A buffer shares its PcmData and hands playing, stopping and its cursor to its mixer, which reads
 * the strike, strikeEnd and restEnergy that MeasureStrike writes. Unlock measures them again, so
 * they follow whatever was written while the buffer was locked. Without a mixer, the buffer keeps
 * its cursor itself.
 */
#include "platform/audio/SoundBuffer.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/Mixer.h"

namespace Platform {

WaveFormat MakePcmFormat(uint16_t channels, uint32_t rate, uint16_t bits)
{
    WaveFormat f;
    f.formatTag = 1;
    f.channels = channels;
    f.samplesPerSec = rate;
    f.bitsPerSample = bits;
    // Bytes per frame: stereo 16-bit gives 4, so at 44100 Hz avgBytesPerSec is 176400.
    f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
    f.avgBytesPerSec = f.blockAlign * rate;
    return f;
}

bool IsPlayableFormat(const WaveFormat& f)
{
    return f.formatTag == 1 && (f.channels == 1 || f.channels == 2) && (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
           f.samplesPerSec >= 1 && f.samplesPerSec <= 1000000;
}

const char* AudioResultName(AudioResult r)
{
    switch (r) {
    case AUDIO_OK: return "AUDIO_OK";
    case DSERR_ALLOCATED: return "DSERR_ALLOCATED";
    case DSERR_OUTOFMEMORY: return "DSERR_OUTOFMEMORY";
    case DSERR_INVALIDPARAM: return "DSERR_INVALIDPARAM";
    case DSERR_INVALIDCALL: return "DSERR_INVALIDCALL";
    case DSERR_UNINITIALIZED: return "DSERR_UNINITIALIZED";
    case DSERR_BADFORMAT: return "DSERR_BADFORMAT";
    case DSERR_NODRIVER: return "DSERR_NODRIVER";
    default: return "unknown";
    }
}

void MeasureStrike(PcmData& data)
{
    const WaveFormat& f = data.format;
    const uint32_t align = f.blockAlign;
    data.restEnergy.clear();
    // Data with no frame size or an unknown sample width gets strike 0, strikeEnd 0 and an empty
    // restEnergy.
    if (align == 0 || f.channels == 0 || (f.bitsPerSample != 8 && f.bitsPerSample != 16)) {
        data.strike = 0.0f;
        data.strikeEnd = 0;
        return;
    }
    const size_t frames = data.bytes.size() / align;
    // The window is 50 ms: 2205 frames at 44100 Hz, and at least one frame at very low rates.
    const size_t window = std::max<size_t>(1, f.samplesPerSec / 20);
    const uint8_t* d = data.bytes.data();
    const auto power = [&](size_t frame) {
        double sum = 0.0;
        for (uint16_t c = 0; c < f.channels; ++c) {
            double v;
            if (f.bitsPerSample == 16) {
                int16_t s;
                std::memcpy(&s, d + frame * align + 2 * c, 2);
                v = s / 32768.0;
            } else {
                // 8-bit samples are unsigned, centred on 128.
                v = (d[frame * align + c] - 128) / 128.0;
            }
            sum += v * v;
        }
        // Power is averaged over the channels, so mono and stereo data of the same loudness weigh
        // alike.
        return sum / f.channels;
    };
    // A running sum over the window, each frame's window handed to `see` with the frame
    // it ends at; a sound shorter than the window counts over the window all the same.
    const auto slide = [&](auto see) {
        double sum = 0.0;
        for (size_t i = 0; i < frames; ++i) {
            sum += power(i);
            if (i >= window)
                sum -= power(i - window);
            // The clamp at 0 keeps rounding left over from the subtraction from turning the sum
            // negative.
            see(std::max(0.0, sum), i + 1);
        }
    };
    double loudest = 0.0;
    slide([&](double sum, size_t) { loudest = std::max(loudest, sum); });
    // The loudest stretch lasts while the sound stays within 3 dB of its strike.
    size_t end = 0;
    slide([&](double sum, size_t frame) {
        // end is the last frame whose window still holds half the loudest window's power; it stays
        // 0 for silent data.
        if (loudest > 0.0 && sum >= 0.5 * loudest)
            end = frame;
    });
    // strike is the mean power of the loudest window: a 1000-frame sound at a 2205-frame window is
    // still divided by 2205.
    data.strike = static_cast<float>(loudest / static_cast<double>(window));
    data.strikeEnd = static_cast<uint32_t>(end);
    // restEnergy[k] holds the power summed from frame k*kRestStep to the end, built backwards.
    // There is one slot more than whole steps, so the last slot stays 0 when frames is a multiple
    // of kRestStep.
    data.restEnergy.assign(frames / PcmData::kRestStep + 1, 0.0f);
    double rest = 0.0;
    for (size_t i = frames; i-- > 0;) {
        rest += power(i);
        if (i % PcmData::kRestStep == 0)
            data.restEnergy[i / PcmData::kRestStep] = static_cast<float>(rest);
    }
}

SoundBuffer::SoundBuffer(Mixer* mixer, std::shared_ptr<PcmData> data)
    : mMixer(mixer), mData(std::move(data)), mFrequency(mData->format.samplesPerSec)
{
}

SoundBuffer::~SoundBuffer()
{
    // Takes the buffer out of its mixer's voices before it is destroyed.
    if (mMixer)
        mMixer->Detach(this);
}

AudioResult SoundBuffer::Lock(void** data, uint32_t* bytes)
{
    if (!data || !bytes)
        return DSERR_INVALIDPARAM;
    bool expected = false;
    // Only one Lock at a time: a second Lock before Unlock fails with DSERR_INVALIDCALL, as does
    // an Unlock without a Lock.
    if (!mLocked.compare_exchange_strong(expected, true))
        return DSERR_INVALIDCALL;
    *data = mData->bytes.data();
    *bytes = Size();
    return AUDIO_OK;
}

AudioResult SoundBuffer::Unlock()
{
    bool expected = true;
    if (!mLocked.compare_exchange_strong(expected, false))
        return DSERR_INVALIDCALL;
    // The data may have been written while locked, so its strike and rest energy are measured
    // again.
    MeasureStrike(*mData);
    return AUDIO_OK;
}

AudioResult SoundBuffer::GetFormat(WaveFormat* format) const
{
    if (!format)
        return DSERR_INVALIDPARAM;
    *format = mData->format;
    return AUDIO_OK;
}

AudioResult SoundBuffer::SetVolume(long v)
{
    mVolume = std::clamp(v, kVolumeMin, kVolumeMax);
    return AUDIO_OK;
}

AudioResult SoundBuffer::SetPan(long p)
{
    mPan = std::clamp(p, kPanLeft, kPanRight);
    return AUDIO_OK;
}

AudioResult SoundBuffer::SetFrequency(uint32_t hz)
{
    // kFrequencyOriginal puts back the data's own rate; any other value is clamped.
    mFrequency = hz == kFrequencyOriginal ? mData->format.samplesPerSec : std::clamp(hz, kFrequencyMin, kFrequencyMax);
    return AUDIO_OK;
}

AudioResult SoundBuffer::GetFrequency(uint32_t* hz) const
{
    if (!hz)
        return DSERR_INVALIDPARAM;
    *hz = mFrequency;
    return AUDIO_OK;
}

AudioResult SoundBuffer::SetFade(uint32_t frames)
{
    mFade = frames;
    return AUDIO_OK;
}

AudioResult SoundBuffer::Play(bool looping)
{
    if (!mMixer)
        return DSERR_UNINITIALIZED;
    // Data shorter than one frame, or with no frame size, has nothing to play.
    if (mData->bytes.size() < mData->format.blockAlign || mData->format.blockAlign == 0)
        return DSERR_INVALIDCALL;
    mMixer->Attach(this, kStatusPlaying | (looping ? kStatusLooping : 0));
    return AUDIO_OK;
}

AudioResult SoundBuffer::Stop()
{
    if (mMixer)
        mMixer->Detach(this);
    mStatus = 0;
    return AUDIO_OK;
}

AudioResult SoundBuffer::SetCurrentPosition(uint32_t byteOffset)
{
    uint32_t align = std::max<uint32_t>(1, mData->format.blockAlign);
    if (byteOffset > Size())
        return DSERR_INVALIDPARAM;
    // Rounded down to a whole frame and put in the whole part of the 32.32 cursor: byte 10 with
    // 4-byte frames is frame 2, cursor 2<<32. An offset equal to Size(), the end, is allowed.
    uint64_t cursor = static_cast<uint64_t>(byteOffset / align) << 32;
    // With a mixer, the cursor it mixes from is set through it; otherwise the buffer keeps it.
    if (mMixer)
        mMixer->SetCursor(this, cursor);
    else
        mCursor = cursor;
    return AUDIO_OK;
}

AudioResult SoundBuffer::GetCurrentPosition(uint32_t* byteOffset) const
{
    if (!byteOffset)
        return DSERR_INVALIDPARAM;
    uint64_t cursor = mMixer ? mMixer->GetCursor(this) : mCursor;
    *byteOffset = static_cast<uint32_t>((cursor >> 32) * mData->format.blockAlign);
    return AUDIO_OK;
}

AudioResult SoundBuffer::GetStatus(uint32_t* status) const
{
    if (!status)
        return DSERR_INVALIDPARAM;
    *status = mStatus;
    return AUDIO_OK;
}

} // namespace Platform
