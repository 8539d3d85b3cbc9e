/*
 * Keeps a table of 256 sound slots, each a loaded PCM buffer with a base volume, pan, purpose and
 * first take, and 32 playback channels, each owning a DSoundInstance. Loading tries a cached WAV
 * copy, then a WAV, then MP3, Ogg or AU decoding. A decoded sound is stored in its slot and then
 * written back as a cached WAV that records its source's write time. CreateChannel duplicates a
 * slot's buffer into a free channel, copying the slot's settings under mSoundLock, which guards
 * the slot arrays against the loading thread; the channel arrays are not guarded by it. Without a
 * device, slots keep their PCM and channels carry no buffer.
 */
#include "framework/sound/DSoundManager.h"

#include <cmath>
#include <cstring>
#include <numeric>

#include "framework/sound/DSoundInstance.h"
#include "framework/sound/MusicLibraries.h"
#include "platform/Log.h"
#include "platform/FileBytes.h"
#include "platform/Paths.h"
#include "platform/audio/FileTime.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/VolumeLaw.h"

namespace Zant {

DSoundManager::DSoundManager(void* window, bool useFMod) : mUseFMod(useFMod)
{
    // Every slot starts at full base volume with purpose Hit, and iota makes each its own first
    // take, so slot 5's take is 5.
    mBaseVolumes.fill(1.0);
    mPurposes.fill(SoundPurpose::Hit);
    std::iota(mFirstTakes.begin(), mFirstTakes.end(), 0u);
    // A null window leaves mDevice null and skips the second library too: sounds still load, but
    // nothing plays and MP3 cannot be decoded.
    if (!window)
        return;
    // A failed create is only logged; mDevice is checked again before the cooperative level is
    // set.
    Platform::AudioResult r = Platform::DirectSoundCreate(mDevice);
    if (r != Platform::AUDIO_OK)
        Platform::DebugOutput(std::string("Sound effects are silent: ") + Platform::AudioResultName(r) + "\n");
    // The second library gets the window, a 200 ms buffer and a 44100 Hz mix rate with 64
    // channels, so DecodeMp3 can load samples through it.
    if (mUseFMod) {
        mFMod = AcquireFModLibrary();
        mFMod->api.FSOUND_SetHWND(window);
        mFMod->api.FSOUND_SetBufferSize(200);
        mFMod->api.FSOUND_Init(44100, 64, 2);
    }
    if (mDevice)
        mDevice->SetCooperativeLevel(window, 1);
}

// Uses the device as given and skips the window steps: no window for the second library and no
// cooperative level.
DSoundManager::DSoundManager(std::unique_ptr<Platform::AudioDevice> device, bool useFMod)
    : mDevice(std::move(device)), mUseFMod(useFMod)
{
    mBaseVolumes.fill(1.0);
    mPurposes.fill(SoundPurpose::Hit);
    std::iota(mFirstTakes.begin(), mFirstTakes.end(), 0u);
    if (mUseFMod) {
        mFMod = AcquireFModLibrary();
        mFMod->api.FSOUND_SetBufferSize(200);
        mFMod->api.FSOUND_Init(44100, 64, 2);
    }
}

// Channels are released before the slots they were duplicated from. The second library is closed
// before this user's hold on the shared instance is dropped, which unloads it when no other user
// remains.
DSoundManager::~DSoundManager()
{
    ReleaseChannels();
    ReleaseSounds();
    if (mFMod) {
        mFMod->api.FSOUND_Close();
        ReleaseFModLibrary();
    }
}

// True only with a device; a silent manager still loads sounds.
bool DSoundManager::Initialized() { return mDevice != nullptr; }

int DSoundManager::LinearToDSoundVolume(double volume)
{
    return static_cast<int>(Platform::VolumeToAttenuation(volume));
}

bool DSoundManager::IsSoundLoaded(unsigned int id)
{
    std::lock_guard<std::mutex> guard(mSoundLock);
    return id < MAX_SOURCE_SOUNDS && mSourceSounds[id] != nullptr;
}

// The shared pointer keeps the PCM alive for the caller even if the slot is later replaced or
// released.
std::shared_ptr<const Platform::PcmData> DSoundManager::GetSoundData(unsigned int id)
{
    std::lock_guard<std::mutex> guard(mSoundLock);
    if (id >= MAX_SOURCE_SOUNDS || !mSourceSounds[id])
        return nullptr;
    return mSourceSounds[id]->Data();
}

// Builds the buffer before taking mSoundLock, so building does not hold up the slot table. Any
// failure returns false and leaves the slot as it was; on success a buffer already in the slot is
// replaced. Callers pass an id below MAX_SOURCE_SOUNDS.
bool DSoundManager::StoreSound(unsigned int id, const PcmSpan& sound)
{
    // Empty sounds and sounds larger than one buffer can hold are refused.
    if (sound.size == 0 || sound.size > Platform::kMaxBufferBytes)
        return false;
    Platform::WaveFormat format = Platform::MakePcmFormat(sound.channels, sound.rate, sound.bits);
    const auto size = static_cast<uint32_t>(sound.size);
    std::unique_ptr<Platform::SoundBuffer> buffer;
    if (mDevice) {
        if (mDevice->CreateSoundBuffer(format, size, buffer) != Platform::AUDIO_OK)
            return false;
        void* dest = nullptr;
        uint32_t destSize = 0;
        // The device buffer is filled between Lock and Unlock, with exactly size bytes copied in.
        if (buffer->Lock(&dest, &destSize) != Platform::AUDIO_OK)
            return false;
        std::memcpy(dest, sound.pcm, size);
        if (buffer->Unlock() != Platform::AUDIO_OK)
            return false;
    } else {
        // No device: keep the PCM anyway, so a silent machine still loads its sounds.
        auto data = std::make_shared<Platform::PcmData>();
        data->format = format;
        data->bytes.assign(sound.pcm, sound.pcm + size);
        buffer = std::make_unique<Platform::SoundBuffer>(nullptr, std::move(data));
    }
    // The slot and its recorded size change together under the lock.
    std::lock_guard<std::mutex> guard(mSoundLock);
    mSourceSounds[id] = std::move(buffer);
    mSourceDataSizes[id] = size;
    return true;
}

namespace {

// Reads a sound file whole: a WAV's samples go from there straight into their buffer.
// A missing file is no error here (another kind may exist), one that is there but
// cannot be read is.
bool ReadSoundFile(const std::string& fileName, Platform::FileBytes& file, std::string& error)
{
    if (file.Open(fileName, kMaxSoundFileBytes))
        return true;
    if (Platform::FileWriteTime(fileName) != 0)
        error = fileName + ": cannot be read (or is larger than a sound can be)";
    return false;
}

} // namespace

// Parses the samples in place inside the bytes read and stores them. A stale cached copy returns
// false with error untouched, so the caller moves on to the source files.
bool DSoundManager::ReadWavFile(unsigned int id, const std::string& fileName, std::string& error)
{
    Platform::FileBytes file;
    if (!ReadSoundFile(fileName, file, error))
        return false;
    PcmSpan sound;
    SoundDependency dep;
    std::string reason;
    if (!ParseWavInPlace(file.Data(), file.Size(), sound, &dep, reason)) {
        error = fileName + ": " + reason;
        return false;
    }
    // A copy whose source changed (or is gone) is stale.
    if (dep.present && dep.fileTime != Platform::FileWriteTime(dep.name))
        return false;
    return StoreSound(id, sound);
}

// The decoder is chosen by name alone: a name ending in .ogg is decoded as Ogg Vorbis, any other
// as AU. A failure is both logged and returned in error.
bool DSoundManager::DecodeFile(const std::string& fileName, DecodedSound& sound, std::string& error)
{
    Platform::FileBytes file;
    if (!ReadSoundFile(fileName, file, error))
        return false;
    std::string reason;
    bool ok = fileName.ends_with(".ogg") ? DecodeOgg(file.Data(), file.Size(), sound, reason)
                                         : ParseAu(file.Data(), file.Size(), sound, reason);
    if (!ok) {
        Platform::DebugOutput("Cannot decode " + fileName + ": " + reason + "\n");
        error = fileName + ": " + reason;
    }
    return ok;
}

// Without the second library, or when the file has no write time, answers false with no error to
// report; this method never reports an MP3 as damaged.
bool DSoundManager::DecodeMp3(const std::string& fileName, DecodedSound& sound)
{
    if (!mFMod || Platform::FileWriteTime(fileName) == 0) // no such file
        return false;
    const FModApi& api = mFMod->api;
    uint32_t sample = api.FSOUND_Sample_Load(FSOUND_FREE, Platform::ToNativePath(fileName).c_str(), 0, 0);
    if (sample == 0)
        return false;
    uint32_t mode = api.FSOUND_Sample_GetMode(sample);
    sound.channels = (mode & FSOUND_MONO) ? 1 : 2;
    sound.bits = (mode & FSOUND_8BITS) ? 8 : 16;
    int rate = 0, volume = 0, pan = 0, priority = 0;
    api.FSOUND_Sample_GetDefaults(sample, &rate, &volume, &pan, &priority);
    sound.rate = static_cast<uint32_t>(rate);
    // The length is in samples; multiplied by the block size it gives bytes, widened to 64 bits so
    // a large length cannot overflow before the kMaxDecodedBytes check.
    uint64_t bytes = static_cast<uint64_t>(api.FSOUND_Sample_GetLength(sample)) * sound.BlockAlign();
    bool ok = false;
    if (IsValidSoundFormat(sound.channels, sound.rate, sound.bits) && bytes > 0 && bytes <= kMaxDecodedBytes) {
        void *p1 = nullptr, *p2 = nullptr;
        uint32_t l1 = 0, l2 = 0;
        // Only the first locked region is copied, capped at bytes; an empty copy counts as
        // failure.
        if (api.FSOUND_Sample_Lock(sample, 0, static_cast<int>(bytes), &p1, &p2, &l1, &l2) && p1) {
            const auto* src = static_cast<const uint8_t*>(p1);
            sound.pcm.assign(src, src + std::min<uint64_t>(l1, bytes));
            api.FSOUND_Sample_Unlock(sample, p1, p2, l1, l2);
            ok = !sound.pcm.empty();
        }
    }
    // Once loaded, the sample is freed on every path.
    api.FSOUND_Sample_Free(sample);
    return ok;
}

// Copies the slot's format and PCM under the lock, then builds and writes the file outside it. The
// recorded source name and write time are what ReadWavFile later compares to judge the copy stale.
void DSoundManager::WriteCachedWav(unsigned int id, const std::string& cachedName, const std::string& sourceName)
{
    DecodedSound sound;
    {
        std::lock_guard<std::mutex> guard(mSoundLock);
        Platform::SoundBuffer* buffer = mSourceSounds[id].get();
        if (!buffer)
            return;
        Platform::WaveFormat format;
        buffer->GetFormat(&format);
        sound.channels = format.channels;
        sound.rate = format.samplesPerSec;
        sound.bits = format.bitsPerSample;
        const Platform::PcmBytes& kept = buffer->Data()->bytes;
        sound.pcm.assign(kept.begin(), kept.end());
    }
    SoundDependency dep;
    dep.present = true;
    dep.name = sourceName;
    dep.fileTime = Platform::FileWriteTime(sourceName);
    std::string file = BuildCachedWav(sound, &dep);
    // Written whole or not at all, so a crash cannot leave a short copy behind.
    if (!Platform::WriteFileAtomic(Platform::ToNativePath(cachedName), file))
        Platform::DebugOutput("Cannot write " + cachedName + "\n");
}

// The part after the last slash or backslash names the slot's data: "sounds\eerie1" gives
// "eerie1", and a name with no separator is used whole. The slot is named only when it holds a
// buffer.
bool DSoundManager::LoadSoundFile(unsigned int id, const std::string& name, std::string& error)
{
    if (!LoadSoundData(id, name, error))
        return false;
    // Its own name, for the mixer's log: the part after the folder.
    const size_t slash = name.find_last_of("\\/");
    std::lock_guard<std::mutex> guard(mSoundLock);
    if (mSourceSounds[id])
        mSourceSounds[id]->Data()->name = name.substr(slash == std::string::npos ? 0 : slash + 1);
    return true;
}

// Tries the sources in order: the cached copy, name.wav, then name.mp3 (only with the second
// library), name.ogg and name.au. The first that loads wins.
bool DSoundManager::LoadSoundData(unsigned int id, const std::string& name, std::string& error)
{
    error.clear();
    if (id >= MAX_SOURCE_SOUNDS) {
        error = name + ": sound number " + std::to_string(id) + " out of range";
        return false;
    }
    // The cached copy is only a shortcut: its faults are not the sound's.
    const std::string cachedName = CachedSoundName(name);
    std::string cacheError;
    // Faults in the cached copy go to cacheError, which is never passed back to the caller.
    if (ReadWavFile(id, cachedName, cacheError))
        return true;
    if (ReadWavFile(id, name + ".wav", error))
        return true;

    DecodedSound sound;
    std::string decoded;
    // The first damaged file found is the one to name.
    std::string* firstError = error.empty() ? &error : &cacheError;
    if (mUseFMod && DecodeMp3(name + ".mp3", sound))
        decoded = name + ".mp3";
    else if (DecodeFile(name + ".ogg", sound, *firstError))
        decoded = name + ".ogg";
    else if (DecodeFile(name + ".au", sound, error.empty() ? error : cacheError))
        decoded = name + ".au";
    // The fallback message is used only when no file was found damaged.
    if (decoded.empty()) {
        if (error.empty())
            error = name + ": no sound file (.wav, .ogg or .au) found";
        return false;
    }
    // A source that decoded clears any message left by damaged files tried before it.
    error.clear();
    if (!StoreSound(id, SpanOf(sound))) {
        error = decoded + ": a sound format that cannot be played";
        return false;
    }
    // The cached copy is written only once the slot holds the sound; a failed write is only
    // logged, and the load still succeeds.
    WriteCachedWav(id, cachedName, decoded);
    return true;
}

// Read by CreateChannel when a channel starts; channels already playing keep the value they were
// given.
bool DSoundManager::SetBaseVolume(unsigned int id, double volume)
{
    if (id >= MAX_SOURCE_SOUNDS)
        return false;
    std::lock_guard<std::mutex> guard(mSoundLock);
    mBaseVolumes[id] = volume;
    return true;
}

bool DSoundManager::SetBasePan(unsigned int id, int pan)
{
    if (id >= MAX_SOURCE_SOUNDS)
        return false;
    std::lock_guard<std::mutex> guard(mSoundLock);
    mBasePans[id] = pan;
    return true;
}

// Each live channel is told to recompute its volume against the new master volume.
void DSoundManager::SetVolume(double volume)
{
    mMasterVolume = volume;
    for (auto& channel : mPlayingSounds)
        if (channel)
            channel->RehupVolume();
}

// Returns the first empty channel, or the first whose instance is released, destroying that
// instance. Returns -1 when all 32 hold unreleased instances.
int DSoundManager::FindFreeChannel()
{
    for (int i = 0; i < MAX_CHANNELS; ++i) {
        if (!mPlayingSounds[i])
            return i;
        if (mPlayingSounds[i]->IsReleased()) {
            mPlayingSounds[i].reset(); // its buffer leaves the mixer under the mixer's lock
            return i;
        }
    }
    return -1;
}

SoundInstance* DSoundManager::CreateChannel(unsigned int id)
{
    if (id >= MAX_SOURCE_SOUNDS)
        return nullptr;
    int channel = FindFreeChannel();
    if (channel < 0)
        return nullptr;

    std::unique_ptr<Platform::SoundBuffer> duplicate;
    double baseVolume;
    int basePan;
    SoundPurpose purpose;
    {
        std::lock_guard<std::mutex> guard(mSoundLock);
        // With a device, the slot must be loaded and its buffer is duplicated. Without one, the
        // instance gets no buffer, and an empty slot still yields a channel.
        if (mDevice) {
            Platform::SoundBuffer* source = mSourceSounds[id].get();
            if (!source)
                return nullptr;
            Platform::AudioResult r = mDevice->DuplicateSoundBuffer(*source, duplicate);
            if (r != Platform::AUDIO_OK) {
                // A sound that cannot be duplicated just does not play this time.
                Platform::DebugOutput(std::string("Hey: ") + Platform::AudioResultName(r) + "\n");
                return nullptr;
            }
        }
        // The slot settings are copied while locked, so the loading thread cannot change them
        // mid-read.
        baseVolume = mBaseVolumes[id];
        basePan = mBasePans[id];
        purpose = mPurposes[id];
    }
    if (duplicate)
        duplicate->SetPurpose(purpose);
    auto instance = std::make_unique<DSoundInstance>(this, std::move(duplicate));
    DSoundInstance* result = instance.get();
    mPlayingSounds[channel] = std::move(instance);
    // The channel remembers the sound's first take, so IsWaitingToBeHeard matches any take of the
    // same sound.
    mChannelSounds[channel] = mFirstTakes[id];
    result->SetBasePan(basePan);
    result->SetBaseVolume(baseVolume);
    return result;
}

// Copies first's own take rather than first itself, so chains resolve to one root: if 5's take is
// 3, SetTakeOf(7, 5) makes 7's take 3. Out-of-range ids are ignored.
void DSoundManager::SetTakeOf(unsigned int id, unsigned int first)
{
    if (id < MAX_SOURCE_SOUNDS && first < MAX_SOURCE_SOUNDS)
        mFirstTakes[id] = mFirstTakes[first];
}

void DSoundManager::SetPurpose(unsigned int id, SoundPurpose purpose)
{
    if (id >= MAX_SOURCE_SOUNDS)
        return;
    std::lock_guard<std::mutex> guard(mSoundLock);
    mPurposes[id] = purpose;
}

// True when some playing channel of the same take is still at position 0, started but not yet
// advanced. Channels without a buffer never count.
bool DSoundManager::IsWaitingToBeHeard(unsigned int id)
{
    if (id >= MAX_SOURCE_SOUNDS)
        return false;
    for (int i = 0; i < MAX_CHANNELS; ++i) {
        DSoundInstance* sound = mPlayingSounds[i].get();
        if (!sound || mChannelSounds[i] != mFirstTakes[id] || !sound->GetBuffer() || !sound->IsPlaying())
            continue;
        uint32_t position = 0;
        if (sound->GetBuffer()->GetCurrentPosition(&position) == Platform::AUDIO_OK && position == 0)
            return true;
    }
    return false;
}

// Empties every slot and zeroes its size; base volumes, pans, purposes and takes stay as set.
void DSoundManager::ReleaseSounds()
{
    std::lock_guard<std::mutex> guard(mSoundLock);
    for (unsigned int i = 0; i < MAX_SOURCE_SOUNDS; ++i) {
        mSourceSounds[i].reset();
        mSourceDataSizes[i] = 0;
    }
}

void DSoundManager::ReleaseChannels()
{
    for (auto& channel : mPlayingSounds)
        channel.reset();
}

double DSoundManager::ReadMixerVolume() { return Platform::GetWaveOutVolume(); }

void DSoundManager::WriteMixerVolume(double volume) { Platform::SetWaveOutVolume(volume); }

void DSoundManager::SetCooperativeWindow(void* window, bool isWindowed)
{
    if (mDevice)
        mDevice->SetCooperativeLevel(window, 1);
}

} // namespace Zant
