/*
 * Builds the game's sound path offline and records what it produces. The constructor makes an
 * offline device and hands it to a sound manager. OpenMusic then loads the music library and its
 * render function, loads the module, and only then registers Pull as a mixer source. Pull hands
 * the library's stereo output to the mixer, through an optional delay queue. Record renders the
 * device block by block into float signals, and HearEffect and HearTune play one sound each before
 * recording it.
 */
#include "tools/sound/SoundChain.h"

#include <algorithm>
#include <vector>

#include "framework/sound/BassMusicInterface.h"
#include "framework/sound/DSoundManager.h"
#include "framework/sound/GameVolumes.h"
#include "framework/sound/MusicLibraries.h"
#include "framework/sound/SoundInstance.h"
#include "platform/audio/AudioDevice.h"

namespace Zant {

GameSoundChain::GameSoundChain()
{
    auto device = std::make_unique<Platform::OfflineAudioDevice>(Platform::kOutputRate);
    // The raw pointer is taken before the move, because the unique_ptr is empty after it; it stays
    // valid for as long as mSounds lives.
    mDevice = device.get();
    mSounds = std::make_unique<DSoundManager>(std::move(device));
    mSounds->SetVolume(kDefaultSfxVolume);
}

// The music interface goes first (it frees the library's songs), then the mixer
// that pulls the library, then the library.
GameSoundChain::~GameSoundChain()
{
    mMusic.reset();
    mSounds.reset();
}

bool GameSoundChain::OpenMusic(const std::string& programFolder, std::string& error)
{
    if (!mLibrary.Open(programFolder + "/" + kBassLibraryName)) {
        error = mLibrary.Error();
        return false;
    }
    BassApi api{};
    std::string missing;
    if (!LookupBassEntryPoints(mLibrary, api, missing)) {
        error = missing + " is missing from " + kBassLibraryName;
        return false;
    }
    mRender = reinterpret_cast<MusicRenderFn>(mLibrary.Symbol(kMusicRenderEntry));
    if (!mRender) {
        error = std::string(kMusicRenderEntry) + " is missing from " + kBassLibraryName;
        return false;
    }
    mMusic = std::make_unique<BassMusicInterface>(api);
    mMusic->SetVolume(kDefaultMusicVolume);
    // The game loads its module twice, as two songs that cross-fade.
    const std::string module = programFolder + "/music/Brinetun.mo3";
    if (!mMusic->LoadMusic(0, module) || !mMusic->LoadMusic(1, module)) {
        error = "the music library cannot load " + module;
        return false;
    }
    // Pull is registered last, after mRender was checked non-null, so a failed open never leaves
    // the mixer calling a null render.
    mDevice->GetMixer()->AddSource(&Pull, this);
    return true;
}

int GameSoundChain::Pull(int16_t* out, int frames, void* chain)
{
    GameSoundChain& self = *static_cast<GameSoundChain*>(chain);
    if (self.mMusicDelay.empty())
        return self.mRender(out, frames);
    const size_t samples = 2 * static_cast<size_t>(std::max(frames, 0));
    std::vector<int16_t> now(samples, 0);
    // The library's count is clamped to 0..frames; any frames it did not write stay silent.
    const int got = std::clamp(self.mRender(now.data(), frames), 0, frames);
    std::fill(now.begin() + 2 * got, now.end(), 0);
    // The new block goes to the back and the oldest block leaves from the front, so the queue
    // stays at its delay length: with 100 frames of delay (200 samples) and 1024 frames, it grows
    // to 2248 samples and 2048 leave.
    self.mMusicDelay.insert(self.mMusicDelay.end(), now.begin(), now.end());
    std::copy_n(self.mMusicDelay.begin(), samples, out);
    self.mMusicDelay.erase(self.mMusicDelay.begin(), self.mMusicDelay.begin() + static_cast<long>(samples));
    return frames;
}

void GameSoundChain::Record(size_t frames, Dsp::Signal& left, Dsp::Signal& right)
{
    left.clear();
    right.clear();
    for (size_t done = 0; done < frames;) {
        // Blocks are at most kDeviceBlock frames, so 2500 frames render as 1024, 1024 and 452.
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(kDeviceBlock, frames - done));
        const std::vector<int16_t> out = mDevice->Render(n);
        for (uint32_t i = 0; i < n; ++i) {
            left.push_back(out[2 * i] / 32768.0f);
            right.push_back(out[2 * i + 1] / 32768.0f);
        }
        done += n;
    }
}

bool GameSoundChain::HearEffect(const std::string& name, bool loop, size_t frames, Dsp::Signal& left,
                                Dsp::Signal& right, std::string& error)
{
    // Channels are released before the last slot is reloaded.
    constexpr unsigned kSlot = DSoundManager::MAX_SOURCE_SOUNDS - 1;
    mSounds->ReleaseChannels();
    if (!mSounds->LoadSoundFile(kSlot, name, error)) {
        if (error.empty()) error = name + ".wav cannot be read";
        return false;
    }
    SoundInstance* sound = mSounds->CreateChannel(kSlot);
    if (!sound || !sound->Play(loop, true)) {
        error = "the sound manager cannot play " + name;
        return false;
    }
    Record(frames, left, right);
    mSounds->ReleaseChannels();
    return true;
}

void GameSoundChain::HearTune(int order, bool once, size_t frames, Dsp::Signal& left, Dsp::Signal& right)
{
    if (!mMusic) {
        // Without music, the signals are still filled with the requested length of silence.
        left.assign(frames, 0.0f);
        right.assign(frames, 0.0f);
        return;
    }
    mMusic->PlayMusic(0, order, once);
    Record(frames, left, right);
    mMusic->StopMusic(0);
}

} // namespace Zant
