// The second music library: samples in memory (WAV, Ogg Vorbis, MP3 through
// libmpg123) played on numbered channels, whole-file streams, and modules as songs
// (libopenmpt). Its output is pulled through PLINDOR_MusicRender like the first
// library's. 8-bit sample data is unsigned, as in WAV files.
#include <mpg123.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "framework/sound/MusicLibraryApi.h"
#include "tools/musiclib/Engine.h"
#include "tools/musiclib/Export.h"
#include "tools/musiclib/Players.h"

namespace {

using namespace MusicLib;
using namespace Zant;

// One entry per handle from FSOUND_Sample_Load, FSOUND_Sample_Alloc or FSOUND_Stream_OpenFile.
// Every voice started from it shares the decoded sound, so a voice keeps its sound alive after the
// handle is freed. Loop points set on the handle also reach voices that are already playing it.
struct Sample {
    std::shared_ptr<PcmSound> pcm;
    // Format and loop flags built by ModeOf. StartVoice takes the loop flag from here, and
    // FSOUND_Sample_GetMode reports the whole value.
    uint32_t mode = 0;
    // Defaults that StartVoice copies into a voice: volume and pan run 0..255, with 128 as centre
    // as in Voice. Priority is only reported back.
    int volume = 255;
    int pan = 128;
    int priority = 0;
};

// One numbered channel, whose index in Engine::voices is the channel number that FSOUND_PlaySound
// returns.
struct Voice {
    PcmPlayer player;
    // Set by StartVoice. Cleared by a stop, by a stream close or by the sound's end during render.
    // A paused voice stays active, so FSOUND_FREE never takes it.
    bool active = false;
    bool paused = false;
    int volume = 255; // 0..255
    int pan = 128;    // 0 left .. 255 right
    // The gains this voice was last mixed at, so a volume or pan change glides across a block
    // instead of stepping.
    HeardGains heard;
};

// A loaded module with its own pause and loop state. It stops playing on FMUSIC_StopSong or when
// the module runs out during render.
struct Song {
    ModulePlayer module;
    bool playing = false;
    bool paused = false;
    // Kept so that FMUSIC_PlaySong can apply it to the module again on every restart.
    bool loop = true;
    // MixSong divides by 256, so 256 plays the module at the level libopenmpt renders it.
    int volume = 256; // 0..256
    HeardGains heard;
};

// All engine state sits behind one mutex. FSOUND_Init fills rate, limiter and voices; FSOUND_Close
// empties voices, samples and songs.
struct Engine {
    std::mutex lock;
    bool initialized = false;
    // Output frames per second. Every PcmPlayer and module is rendered at this rate.
    uint32_t rate = 44100;
    std::vector<Voice> voices;
    std::map<uint32_t, Sample> samples; // samples and streams alike
    std::map<uint32_t, std::unique_ptr<Song>> songs;
    // One counter serves samples, streams and songs alike.
    uint32_t nextHandle = 1;
    // Accumulator that render mixes into; MixVoice and MixSong add to it rather than overwrite it.
    std::vector<int32_t> acc;
    StopTails tails;
    Platform::PeakLimiter limiter;
};

using Host = EngineHost<Engine>;

Engine& E() { return *Host::Get(); }

// Runs when the library is unloaded or the process exits, releasing the engine through Host.
__attribute__((destructor)) void FreeEngine() { Host::Free(); }

// Advances the shared counter, so it must be called with the lock held.
uint32_t NextHandle() { return TakeHandle(E().nextHandle); }

// Adds a voice's or song's next frames into acc at its volume, glided to from the
// gains it was last heard at; false once it ended.
bool MixVoice(Engine& e, Voice& v, int32_t* acc, int frames)
{
    float left, right;
    // Maps pan 0..255 onto -100..100: 0 gives -100, 128 gives 0 and 255 gives 100. For example,
    // pan 192 gives 6400/127 = 50, so PanGains halves the left side and keeps the right at full.
    PanGains(v.volume / 255.0f, (v.pan - 128) * 100 / 127, left, right);
    // The player mixes at unity gain into heard's scratch buffer, and heard then applies the pan
    // gains, gliding from the gains it last used.
    return v.heard.MixInto(acc, frames, left, right, [&](int32_t* scratch, int n) {
        return v.player.MixInto(scratch, n, e.rate, 1.0f, 1.0f);
    });
}

bool MixSong(Engine& e, Song& s, int32_t* acc, int frames)
{
    // Songs have no pan, so both sides get volume/256.
    const float gain = s.volume / 256.0f;
    return s.heard.MixInto(acc, frames, gain, gain, [&](int32_t* scratch, int n) {
        return s.module.MixInto(scratch, n, e.rate, 1.0f, 1.0f);
    });
}

// A voice or song paused while it sounds falls to silence over a few milliseconds,
// as one stopped at once does; one that goes on after a pause rises from silence.
template <typename Sound, typename Mix>
void SetPaused(Engine& e, Sound& sound, bool sounding, bool& paused, bool pause, const Mix& mix)
{
    // A tail is added only for a sound that is audible right now. Pausing something already paused
    // or not playing changes only the flag.
    if (sounding && !paused && pause && e.initialized)
        e.tails.Add(e.rate, [&](int32_t* acc, int frames) { mix(e, sound, acc, frames); });
    else if (sounding && paused && !pause)
        sound.heard.Rise(e.rate);
    // Set even when nothing sounds; StartVoice and FMUSIC_PlaySong clear it again.
    paused = pause;
}

// Callers hold e.lock. The returned pointer lasts until that map entry is erased.
Sample* FindSample(uint32_t handle)
{
    auto it = E().samples.find(handle);
    return it == E().samples.end() ? nullptr : &it->second;
}

Song* FindSong(uint32_t handle)
{
    auto it = E().songs.find(handle);
    return it == E().songs.end() ? nullptr : it->second.get();
}

// Before FSOUND_Init or after FSOUND_Close the voices vector is empty, so every channel gives
// nullptr and the channel calls fail.
Voice* FindVoice(int channel)
{
    if (channel < 0 || static_cast<size_t>(channel) >= E().voices.size())
        return nullptr;
    return &E().voices[static_cast<size_t>(channel)];
}

// Only the loop flag comes from the caller; width and channel count always follow the decoded
// data. An 8-bit mono WAV therefore reports FSOUND_8BITS | FSOUND_MONO whatever mode asked for.
uint32_t ModeOf(const DecodedSound& s, bool loop)
{
    return (s.bits == 8 ? FSOUND_8BITS : FSOUND_16BITS) | (s.channels == 1 ? FSOUND_MONO : FSOUND_STEREO) |
           (loop ? FSOUND_LOOP_NORMAL : FSOUND_LOOP_OFF);
}

// Handed to LoadPcmFile as the decoder for files that start with neither RIFF nor OggS. A false
// return can leave out partly filled, and LoadPcmFile then discards it.
bool DecodeMp3(const char* path, DecodedSound& out)
{
    mpg123_handle* mh = mpg123_new(nullptr, nullptr);
    if (!mh)
        return false;
    bool ok = false;
    long rate = 0;
    int channels = 0, encoding = 0;
    // MPG123_QUIET keeps libmpg123 from printing messages of its own.
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    if (mpg123_open(mh, path) == MPG123_OK && mpg123_getformat(mh, &rate, &channels, &encoding) == MPG123_OK &&
        (channels == 1 || channels == 2)) {
        // Clearing every accepted format and then allowing only signed 16-bit at the file's rate
        // and channels makes all output that shape, which matches bits = 16.
        mpg123_format_none(mh);
        mpg123_format(mh, rate, channels, MPG123_ENC_SIGNED_16);
        out.channels = static_cast<uint16_t>(channels);
        out.rate = static_cast<uint32_t>(rate);
        out.bits = 16;
        unsigned char chunk[16384];
        size_t done = 0;
        int r;
        // MPG123_NEW_FORMAT is treated like MPG123_OK: its bytes are kept and reading goes on. Any
        // other code ends the loop.
        while ((r = mpg123_read(mh, chunk, sizeof chunk, &done)) == MPG123_OK || r == MPG123_NEW_FORMAT) {
            out.pcm.insert(out.pcm.end(), chunk, chunk + done);
            // Stops early once the output passes the cap. r is then MPG123_OK, so ok below comes
            // out false.
            if (out.pcm.size() > kMaxDecodedBytes)
                break;
        }
        // The read that returns MPG123_DONE can still hand back bytes, and the loop did not append
        // them.
        out.pcm.insert(out.pcm.end(), chunk, chunk + (r == MPG123_DONE ? done : 0));
        // Success needs the stream read to its end, some output, and the cap kept. An error
        // partway through fails the whole load.
        ok = r == MPG123_DONE && !out.pcm.empty() && out.pcm.size() <= kMaxDecodedBytes;
        mpg123_close(mh);
    }
    mpg123_delete(mh);
    return ok;
}

// Restarts the voice at frame 0 of s with s's defaults, whether or not it was already sounding. No
// tail is made for what it cut off.
void StartVoice(Voice& v, const Sample& s)
{
    v.player.Start(s.pcm);
    v.player.loop = s.mode & FSOUND_LOOP_NORMAL;
    // A frequency of 0 makes PcmPlayer step at the sound's own rate.
    v.player.frequency = 0;
    v.active = true;
    v.paused = false;
    v.volume = s.volume;
    v.pan = s.pan;
    v.heard.Start();
}

} // namespace

// No buffer is kept; the call only accepts any positive size.
PLINDOR_EXPORT int FSOUND_SetBufferSize(int ms) { return ms > 0; }

// The window is unused and the call always reports success.
PLINDOR_EXPORT int FSOUND_SetHWND(void* window) { return 1; }

// A second call while initialized changes nothing, so rate and channel count stay fixed until
// FSOUND_Close. The flags are ignored.
PLINDOR_EXPORT int FSOUND_Init(int mixRate, int maxChannels, uint32_t flags)
{
    std::lock_guard<std::mutex> guard(E().lock);
    if (E().initialized)
        return 1;
    // Zero or a negative rate falls back to 44100.
    E().rate = mixRate > 0 ? static_cast<uint32_t>(mixRate) : 44100;
    E().limiter = Platform::PeakLimiter(E().rate);
    // The channel count is clamped to 1..1024: a request of 0 still gives one voice, and 4096
    // gives 1024.
    E().voices.assign(static_cast<size_t>(std::clamp(maxChannels, 1, 1024)), Voice{});
    E().initialized = true;
    return 1;
}

PLINDOR_EXPORT void FSOUND_Close()
{
    // The containers are swapped out under the lock and destroyed after it. The guard, declared
    // last, is released first, so freeing sounds and modules does not hold up other callers.
    std::map<uint32_t, Sample> samples;
    std::map<uint32_t, std::unique_ptr<Song>> songs;
    std::vector<Voice> voices;
    std::lock_guard<std::mutex> guard(E().lock);
    samples.swap(E().samples);
    songs.swap(E().songs);
    voices.swap(E().voices);
    E().initialized = false;
}

// index and offset are ignored and a fresh handle is drawn. The file is decoded before the lock is
// taken, so other calls wait only for the insert. Volume 255, pan 128 and priority 0 are Sample's
// defaults.
PLINDOR_EXPORT uint32_t FSOUND_Sample_Load(int index, const char* name, uint32_t mode, int offset)
{
    auto pcm = LoadPcmFile(name, DecodeMp3);
    if (!pcm)
        return 0;
    Sample s;
    s.mode = ModeOf(pcm->sound, mode & FSOUND_LOOP_NORMAL);
    s.pcm = std::move(pcm);
    std::lock_guard<std::mutex> guard(E().lock);
    uint32_t h = NextHandle();
    E().samples[h] = std::move(s);
    return h;
}

// Makes length frames of silence, to be filled through FSOUND_Sample_Lock. freq is the rate the
// sound plays at, and the format comes from the stereo and 8-bit mode flags.
PLINDOR_EXPORT uint32_t FSOUND_Sample_Alloc(int index, int length, uint32_t mode, int freq, int volume, int pan,
                                            int priority)
{
    auto pcm = std::make_shared<PcmSound>();
    pcm->sound.channels = (mode & FSOUND_STEREO) ? 2 : 1;
    pcm->sound.bits = (mode & FSOUND_8BITS) ? 8 : 16;
    pcm->sound.rate = static_cast<uint32_t>(freq);
    // The byte count is computed in 64 bits, so a huge length cannot wrap under the cap. For
    // example, length 1000 in 16-bit stereo needs 4000 bytes.
    if (length <= 0 || !IsValidSoundFormat(pcm->sound.channels, pcm->sound.rate, pcm->sound.bits) ||
        static_cast<uint64_t>(length) * pcm->sound.BlockAlign() > kMaxDecodedBytes)
        return 0;
    // Silence is 0x80 for unsigned 8-bit data and 0 for 16-bit.
    pcm->sound.pcm.assign(static_cast<size_t>(length) * pcm->sound.BlockAlign(), pcm->sound.bits == 8 ? 0x80 : 0);
    // loopEnd is the last frame, inclusive, until FSOUND_Sample_SetLoopPoints says otherwise.
    pcm->loopEnd = static_cast<uint32_t>(length - 1);
    Sample s;
    s.mode = ModeOf(pcm->sound, mode & FSOUND_LOOP_NORMAL);
    s.pcm = std::move(pcm);
    s.volume = std::clamp(volume, 0, 255);
    s.pan = std::clamp(pan, 0, 255);
    s.priority = priority;
    std::lock_guard<std::mutex> guard(E().lock);
    uint32_t h = NextHandle();
    E().samples[h] = std::move(s);
    return h;
}

PLINDOR_EXPORT void FSOUND_Sample_Free(uint32_t sample)
{
    // Declared before the guard, so that if this is the last reference it is dropped after the
    // lock is released.
    std::shared_ptr<PcmSound> doomed; // voices still playing it keep their own reference
    std::lock_guard<std::mutex> guard(E().lock);
    auto it = E().samples.find(sample);
    if (it == E().samples.end())
        return;
    doomed = it->second.pcm;
    E().samples.erase(it);
}

// offset and length are in bytes, and the pointer goes straight into the sample's data, so writes
// need no copy back. A request past the end is cut short: with 4000 bytes, offset 3000 and length
// 2000 give len1 = 1000. The second region is always empty.
PLINDOR_EXPORT int FSOUND_Sample_Lock(uint32_t sample, int offset, int length, void** ptr1, void** ptr2,
                                      uint32_t* len1, uint32_t* len2)
{
    std::lock_guard<std::mutex> guard(E().lock);
    Sample* s = FindSample(sample);
    if (!s || !ptr1 || !len1 || offset < 0 || length <= 0)
        return 0;
    auto& bytes = s->pcm->sound.pcm;
    if (static_cast<size_t>(offset) >= bytes.size())
        return 0;
    *ptr1 = bytes.data() + offset;
    *len1 = static_cast<uint32_t>(std::min<size_t>(static_cast<size_t>(length), bytes.size() - offset));
    if (ptr2)
        *ptr2 = nullptr;
    if (len2)
        *len2 = 0;
    return 1;
}

// Writes were made in place through FSOUND_Sample_Lock, so unlocking only checks that the handle
// exists.
PLINDOR_EXPORT int FSOUND_Sample_Unlock(uint32_t sample, void* ptr1, void* ptr2, uint32_t len1, uint32_t len2)
{
    std::lock_guard<std::mutex> guard(E().lock);
    return FindSample(sample) != nullptr;
}

// Points are in frames, loopEnd is inclusive and must be below the frame count. Voices share the
// sample's sound, so voices already playing it use the new points on their next mix.
PLINDOR_EXPORT int FSOUND_Sample_SetLoopPoints(uint32_t sample, int loopStart, int loopEnd)
{
    std::lock_guard<std::mutex> guard(E().lock);
    Sample* s = FindSample(sample);
    if (!s || loopStart < 0 || loopEnd < loopStart || static_cast<uint32_t>(loopEnd) >= s->pcm->Frames())
        return 0;
    s->pcm->loopStart = static_cast<uint32_t>(loopStart);
    s->pcm->loopEnd = static_cast<uint32_t>(loopEnd);
    return 1;
}

// Counted in frames, not bytes; 0 for an unknown handle.
PLINDOR_EXPORT uint32_t FSOUND_Sample_GetLength(uint32_t sample)
{
    std::lock_guard<std::mutex> guard(E().lock);
    Sample* s = FindSample(sample);
    return s ? s->pcm->Frames() : 0;
}

// Null outputs are skipped. freq reports the sound's own rate.
PLINDOR_EXPORT int FSOUND_Sample_GetDefaults(uint32_t sample, int* freq, int* volume, int* pan, int* priority)
{
    std::lock_guard<std::mutex> guard(E().lock);
    Sample* s = FindSample(sample);
    if (!s)
        return 0;
    if (freq)
        *freq = static_cast<int>(s->pcm->sound.rate);
    if (volume)
        *volume = s->volume;
    if (pan)
        *pan = s->pan;
    if (priority)
        *priority = s->priority;
    return 1;
}

PLINDOR_EXPORT uint32_t FSOUND_Sample_GetMode(uint32_t sample)
{
    std::lock_guard<std::mutex> guard(E().lock);
    Sample* s = FindSample(sample);
    return s ? s->mode : 0;
}

// Returns the channel used, or -1 for an unknown sample, for no free voice, or for a channel out
// of range.
PLINDOR_EXPORT int FSOUND_PlaySound(int channel, uint32_t sample)
{
    std::lock_guard<std::mutex> guard(E().lock);
    Sample* s = FindSample(sample);
    if (!s)
        return -1;
    // FSOUND_FREE takes the lowest-numbered inactive voice; paused voices count as busy.
    if (channel == FSOUND_FREE) {
        auto it = std::find_if(E().voices.begin(), E().voices.end(), [](const Voice& v) { return !v.active; });
        if (it == E().voices.end())
            return -1;
        channel = static_cast<int>(it - E().voices.begin());
    }
    // An explicit channel is used whether busy or not, cutting off what it was playing.
    Voice* v = FindVoice(channel);
    if (!v)
        return -1;
    StartVoice(*v, *s);
    return channel;
}

PLINDOR_EXPORT int FSOUND_StopSound(int channel)
{
    std::lock_guard<std::mutex> guard(E().lock);
    Engine& e = E();
    Voice* v = FindVoice(channel);
    if (!v)
        return 0;
    // Stopped at once, but what it was playing falls to silence over a few milliseconds.
    if (v->active && !v->paused && e.initialized)
        e.tails.Add(e.rate, [&](int32_t* acc, int frames) { MixVoice(e, *v, acc, frames); });
    v->active = false;
    return 1;
}

PLINDOR_EXPORT int FSOUND_SetVolume(int channel, int volume)
{
    std::lock_guard<std::mutex> guard(E().lock);
    Voice* v = FindVoice(channel);
    if (!v)
        return 0;
    // Takes effect at the next mix, glided across that block. It is overwritten by the sample's
    // default when the channel next starts.
    v->volume = std::clamp(volume, 0, 255);
    return 1;
}

PLINDOR_EXPORT int FSOUND_SetPaused(int channel, int paused)
{
    std::lock_guard<std::mutex> guard(E().lock);
    Voice* v = FindVoice(channel);
    if (!v)
        return 0;
    // A voice that is not active only has its flag set, and StartVoice clears it later.
    SetPaused(E(), *v, v->active, v->paused, paused != 0, MixVoice);
    return 1;
}

PLINDOR_EXPORT int FSOUND_SetLoopMode(int channel, uint32_t mode)
{
    std::lock_guard<std::mutex> guard(E().lock);
    Voice* v = FindVoice(channel);
    if (!v)
        return 0;
    // Changes only this voice's player. The sample's mode and other voices keep their setting, and
    // StartVoice sets the flag from the sample again.
    v->player.loop = mode & FSOUND_LOOP_NORMAL;
    return 1;
}

PLINDOR_EXPORT int FSOUND_IsPlaying(int channel)
{
    std::lock_guard<std::mutex> guard(E().lock);
    Voice* v = FindVoice(channel);
    // A paused voice reads as not playing.
    return v && v->active && !v->paused;
}

// The whole file is decoded into memory, so a stream is an ordinary sample handle. length is
// ignored.
PLINDOR_EXPORT uint32_t FSOUND_Stream_OpenFile(const char* file, uint32_t mode, int length)
{
    return FSOUND_Sample_Load(FSOUND_FREE, file, mode, 0);
}

// Unlike FSOUND_Sample_Free, this cuts off at once every voice playing this sound, with no tail,
// before the handle goes.
PLINDOR_EXPORT int FSOUND_Stream_Close(uint32_t stream)
{
    std::shared_ptr<PcmSound> doomed;
    std::lock_guard<std::mutex> guard(E().lock);
    auto it = E().samples.find(stream);
    if (it == E().samples.end())
        return 0;
    // Held so that the sound is released after the lock, as in FSOUND_Sample_Free, and used to
    // find the voices playing it.
    doomed = it->second.pcm;
    for (Voice& v : E().voices)
        if (v.player.Sound() == doomed)
            v.active = false;
    E().samples.erase(it);
    return 1;
}

// Streams are samples, so any voice can play them.
PLINDOR_EXPORT int FSOUND_Stream_Play(int channel, uint32_t stream) { return FSOUND_PlaySound(channel, stream); }

// The module loads before the lock is taken. A failed load has already been reported on stderr and
// returns 0.
PLINDOR_EXPORT uint32_t FMUSIC_LoadSong(const char* name)
{
    auto song = std::make_unique<Song>();
    if (!song->module.LoadFile(name))
        return 0;
    std::lock_guard<std::mutex> guard(E().lock);
    uint32_t h = NextHandle();
    E().songs[h] = std::move(song);
    return h;
}

PLINDOR_EXPORT int FMUSIC_PlaySong(uint32_t song)
{
    std::lock_guard<std::mutex> guard(E().lock);
    Song* s = FindSong(song);
    if (!s)
        return 0;
    // Started again from the top: what it was playing falls to silence beside it.
    if (s->playing && !s->paused && E().initialized)
        E().tails.Add(E().rate, [&](int32_t* acc, int frames) { MixSong(E(), *s, acc, frames); });
    // Every play restarts from order 0, so playing a paused song again starts it over rather than
    // resuming it.
    s->module.SetOrder(0);
    // Applied again from the stored flag on every play, as FMUSIC_SetLooping last set it.
    s->module.SetLoop(s->loop);
    s->heard.Start();
    s->playing = true;
    s->paused = false;
    return 1;
}

PLINDOR_EXPORT int FMUSIC_StopSong(uint32_t song)
{
    std::lock_guard<std::mutex> guard(E().lock);
    Engine& e = E();
    Song* s = FindSong(song);
    if (!s)
        return 0;
    if (s->playing && !s->paused && e.initialized)
        e.tails.Add(e.rate, [&](int32_t* acc, int frames) { MixSong(e, *s, acc, frames); });
    // The position is kept, but FMUSIC_PlaySong rewinds in any case.
    s->playing = false;
    return 1;
}

PLINDOR_EXPORT int FMUSIC_SetLooping(uint32_t song, int loop)
{
    std::lock_guard<std::mutex> guard(E().lock);
    Song* s = FindSong(song);
    if (!s)
        return 0;
    // Stored for FMUSIC_PlaySong and applied to the module now, so a song that is already playing
    // changes at once.
    s->loop = loop != 0;
    s->module.SetLoop(s->loop);
    return 1;
}

PLINDOR_EXPORT int FMUSIC_SetOrder(uint32_t song, int order)
{
    std::lock_guard<std::mutex> guard(E().lock);
    Song* s = FindSong(song);
    if (!s)
        return 0;
    // A jump while it sounds: what it was playing falls to silence beside the new place.
    if (s->playing && !s->paused && s->heard.Sounded() && E().initialized)
        E().tails.Add(E().rate, [&](int32_t* acc, int frames) { MixSong(E(), *s, acc, frames); });
    // Returns false for an order outside 0..Orders()-1, and the position is then left as it was.
    return s->module.SetOrder(order);
}

PLINDOR_EXPORT int FMUSIC_SetPaused(uint32_t song, int paused)
{
    std::lock_guard<std::mutex> guard(E().lock);
    Song* s = FindSong(song);
    if (!s)
        return 0;
    // Same flow as for voices: a tail when pausing an audible song, a rise when resuming it.
    SetPaused(E(), *s, s->playing, s->paused, paused != 0, MixSong);
    return 1;
}

PLINDOR_EXPORT int FMUSIC_SetMasterVolume(uint32_t song, int volume)
{
    std::lock_guard<std::mutex> guard(E().lock);
    Song* s = FindSong(song);
    if (!s)
        return 0;
    // The range is 0..256, with 256 as unity gain in MixSong.
    s->volume = std::clamp(volume, 0, 256);
    return 1;
}

PLINDOR_EXPORT int FMUSIC_IsPlaying(uint32_t song)
{
    std::lock_guard<std::mutex> guard(E().lock);
    Song* s = FindSong(song);
    // A paused song reads as not playing.
    return s && s->playing && !s->paused;
}

// RenderMix runs this callback to add voices and songs into e.acc. A voice or song whose source
// ran out is switched off here, so the IsPlaying calls report it finished after this block.
PLINDOR_EXPORT int PLINDOR_MusicRender(int16_t* out, int frames)
{
    return RenderMix(Host::Get(), out, frames, [frames](Engine& e) {
        // Before FSOUND_Init or after FSOUND_Close, no voice or song is mixed.
        if (e.initialized) {
            for (Voice& v : e.voices) {
                if (!v.active || v.paused)
                    continue;
                if (!MixVoice(e, v, e.acc.data(), frames))
                    v.active = false;
            }
            // Songs mix in handle order, after all voices.
            for (auto& [handle, s] : e.songs) {
                if (!s->playing || s->paused)
                    continue;
                if (!MixSong(e, *s, e.acc.data(), frames))
                    s->playing = false;
            }
        }
    });
}

// Each check fails the build if an export's type differs from the matching function pointer type
// in Zant::FModApi.
#define PLINDOR_CHECK(name) static_assert(std::is_same_v<decltype(&name), decltype(Zant::FModApi::name)>, #name)
PLINDOR_CHECK(FSOUND_SetBufferSize);
PLINDOR_CHECK(FSOUND_SetHWND);
PLINDOR_CHECK(FSOUND_Init);
PLINDOR_CHECK(FSOUND_Close);
PLINDOR_CHECK(FSOUND_Sample_Load);
PLINDOR_CHECK(FSOUND_Sample_Alloc);
PLINDOR_CHECK(FSOUND_Sample_Free);
PLINDOR_CHECK(FSOUND_Sample_Lock);
PLINDOR_CHECK(FSOUND_Sample_Unlock);
PLINDOR_CHECK(FSOUND_Sample_SetLoopPoints);
PLINDOR_CHECK(FSOUND_Sample_GetLength);
PLINDOR_CHECK(FSOUND_Sample_GetDefaults);
PLINDOR_CHECK(FSOUND_Sample_GetMode);
PLINDOR_CHECK(FSOUND_PlaySound);
PLINDOR_CHECK(FSOUND_StopSound);
PLINDOR_CHECK(FSOUND_SetVolume);
PLINDOR_CHECK(FSOUND_SetPaused);
PLINDOR_CHECK(FSOUND_SetLoopMode);
PLINDOR_CHECK(FSOUND_IsPlaying);
PLINDOR_CHECK(FSOUND_Stream_OpenFile);
PLINDOR_CHECK(FSOUND_Stream_Close);
PLINDOR_CHECK(FSOUND_Stream_Play);
PLINDOR_CHECK(FMUSIC_LoadSong);
PLINDOR_CHECK(FMUSIC_PlaySong);
PLINDOR_CHECK(FMUSIC_StopSong);
PLINDOR_CHECK(FMUSIC_SetLooping);
PLINDOR_CHECK(FMUSIC_SetOrder);
PLINDOR_CHECK(FMUSIC_SetPaused);
PLINDOR_CHECK(FMUSIC_SetMasterVolume);
PLINDOR_CHECK(FMUSIC_IsPlaying);
static_assert(std::is_same_v<decltype(&PLINDOR_MusicRender), Zant::MusicRenderFn>);
