/*
 * Turns files into sound for the music libraries. LoadPcmFile decodes WAV, Ogg or a
 * caller-supplied format into a shared PcmSound; PcmPlayer steps through it at any output rate,
 * with or without a loop; ModulePlayer loads and renders modules through libopenmpt and reports
 * damaged or unplayable files on stderr. Both players add stereo int32 frames into a caller's
 * accumulator and return false once their source ends. HeardGains glides the gains a sound is
 * heard at from one block to the next, StopTails adds the fading remains of stopped sounds, and
 * PanGains turns a volume and pan into gains for each side.
 */
#include "tools/musiclib/Players.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/FileBytes.h"

namespace MusicLib {

namespace {

// The largest file FileBytes::Open is asked to read: 256 << 20 bytes.
constexpr size_t kMaxFileBytes = 256u << 20;

// Reads the file whole. A file that cannot be had is said on stderr, as the game's
// debug lines are.
bool ReadFile(const char* path, Platform::FileBytes& file)
{
    if (!path)
        return false;
    if (file.Open(path, kMaxFileBytes))
        return true;
    std::fprintf(stderr, "%s\n", file.Error().c_str());
    return false;
}

// Mono data gives the same sample for both values of ch. 8-bit unsigned data is centred and scaled
// to the 16-bit range: 0x80 gives 0, 0xFF gives 32512 and 0 gives -32768. memcpy reads the 16-bit
// value whatever its alignment.
inline int SampleAt(const Zant::DecodedSound& s, uint32_t frame, int ch)
{
    size_t index = static_cast<size_t>(frame) * s.channels + (s.channels == 2 ? ch : 0);
    if (s.bits == 16) {
        int16_t v;
        std::memcpy(&v, s.pcm.data() + index * 2, 2);
        return v;
    }
    return (static_cast<int>(s.pcm[index]) - 128) * 256;
}

uint32_t Le16At(const uint8_t* data, size_t at) { return data[at] | (data[at + 1] << 8); }

// Little-endian: the bytes 01 02 03 04 read as 0x04030201.
uint32_t Le32At(const uint8_t* data, size_t at) { return Le16At(data, at) | (Le16At(data, at + 2) << 16); }

// What an Impulse Tracker file (the game's own module format) lacks when it was cut
// short: libopenmpt plays such a file with silence where the rest was and says
// nothing, so the file's own tables are checked against its length. Empty when whole.
std::string ImpulseTrackerDamage(const uint8_t* data, size_t size)
{
    // The header must be present before its counts can be read.
    constexpr size_t kHeader = 0xC0, kInstrument = 554, kSampleHeader = 0x50, kPatternHeader = 8;
    if (size < kHeader)
        return "header runs past the end of the file";
    const size_t orders = Le16At(data, 0x20), instruments = Le16At(data, 0x22), samples = Le16At(data, 0x24),
                 patterns = Le16At(data, 0x26);
    // After the header comes the order list, one byte per order, then four-byte pointers to
    // instruments, samples and patterns in that order. For example, 10 orders, 2 instruments, 3
    // samples and 4 patterns need 0xC0 + 10 + 36 = 238 bytes.
    const size_t tables = kHeader + orders;
    if (tables + 4 * (instruments + samples + patterns) > size)
        return "header runs past the end of the file";
    // Indexes run across all three pointer tables, so sample j is pointer(instruments + j).
    const auto pointer = [&](size_t index) { return static_cast<size_t>(Le32At(data, tables + 4 * index)); };
    for (size_t i = 0; i < instruments; ++i)
        if (pointer(i) + kInstrument > size)
            return "instrument runs past the end of the file";
    for (size_t i = 0; i < samples; ++i) {
        const size_t at = pointer(instruments + i);
        if (at + kSampleHeader > size)
            return "sample header runs past the end of the file";
        const uint8_t flags = data[at + 0x12];
        const uint64_t frames = Le32At(data, at + 0x30), start = Le32At(data, at + 0x48);
        // The data size is frames doubled once for each of flag bits 0x02 and 0x04, or 1 when bit
        // 0x08 is set. It is checked only when bit 0x01 is set and frames is above zero.
        const uint64_t bytes = (flags & 0x08) ? 1 : frames * ((flags & 0x02) ? 2 : 1) * ((flags & 0x04) ? 2 : 1);
        if ((flags & 0x01) && frames > 0 && start + bytes > size)
            return "sample data runs past the end of the file";
    }
    for (size_t i = 0; i < patterns; ++i) {
        const size_t at = pointer(instruments + samples + i);
        // A zero pointer is skipped. Otherwise the pattern's 8-byte header and the length held in
        // its first two bytes must both fit in the file.
        if (at != 0 && (at + kPatternHeader > size || at + kPatternHeader + Le16At(data, at) > size))
            return "pattern data runs past the end of the file";
    }
    return {};
}

// What the file lacks, or what libopenmpt warned of while reading it; empty when neither.
std::string ModuleDamage(openmpt_module* module, const uint8_t* data, size_t size)
{
    // Only files starting with IMPM get the table check, and damage found there is reported
    // instead of libopenmpt's warnings.
    if (size >= 4 && std::memcmp(data, "IMPM", 4) == 0) {
        std::string damage = ImpulseTrackerDamage(data, size);
        if (!damage.empty())
            return damage;
    }
    // The copied text is freed through openmpt_free_string, and only its first line is kept. With
    // no newline, find gives npos and the whole text is kept.
    const char* warnings = openmpt_module_get_metadata(module, "warnings");
    std::string first = warnings ? warnings : "";
    openmpt_free_string(warnings);
    return first.substr(0, first.find('\n'));
}

} // namespace

// The format is chosen by the first four bytes, so a file under 4 bytes is refused before memcmp.
// extra handles anything else, and its result must still be a valid format. A sound with no frames
// is refused.
std::shared_ptr<PcmSound> LoadPcmFile(const char* path, ExtraDecoder extra)
{
    Platform::FileBytes file;
    if (!ReadFile(path, file) || file.Size() < 4)
        return nullptr;
    auto pcm = std::make_shared<PcmSound>();
    const uint8_t* data = file.Data();
    std::string error;
    bool ok = false;
    if (std::memcmp(data, "RIFF", 4) == 0)
        ok = Zant::ParseWav(data, file.Size(), pcm->sound, nullptr, error);
    else if (std::memcmp(data, "OggS", 4) == 0)
        ok = Zant::DecodeOgg(data, file.Size(), pcm->sound, error);
    else if (extra)
        ok = extra(path, pcm->sound) && Zant::IsValidSoundFormat(pcm->sound.channels, pcm->sound.rate, pcm->sound.bits);
    if (!ok || pcm->Frames() == 0)
        return nullptr;
    // Loops cover the whole sound by default, last frame inclusive.
    pcm->loopStart = 0;
    pcm->loopEnd = pcm->Frames() - 1;
    return pcm;
}

// Only the sound and the cursor change; loop and frequency keep what the caller set.
void PcmPlayer::Start(std::shared_ptr<PcmSound> sound)
{
    mSound = std::move(sound);
    mCursor = 0;
}

// The cursor counts source frames in 32.32 fixed point. Each output frame blends frame i with the
// next by the fraction, then adds the result to acc scaled by each side's gain.
bool PcmPlayer::MixInto(int32_t* acc, int frames, uint32_t outRate, float leftGain, float rightGain)
{
    if (!mSound || mSound->Frames() == 0)
        return false;
    const Zant::DecodedSound& s = mSound->sound;
    const uint32_t total = mSound->Frames();
    const uint32_t rate = frequency ? frequency : s.rate;
    // For example, a 22050 Hz sound played at 44100 steps half a frame, so each source frame is
    // used twice, at fractions 0 and 0.5. An outRate of 0 is treated as 1.
    const uint64_t step = (static_cast<uint64_t>(rate) << 32) / std::max<uint32_t>(outRate, 1);
    // The loop points are clamped into the sound on every call, so a loopEnd past the end plays to
    // the last frame.
    uint32_t loopStart = std::min(mSound->loopStart, total - 1);
    uint32_t loopEnd = std::clamp(mSound->loopEnd, loopStart, total - 1);
    const uint64_t loopEndPos = static_cast<uint64_t>(loopEnd + 1) << 32;
    const uint64_t loopLen = static_cast<uint64_t>(loopEnd + 1 - loopStart) << 32;
    const uint64_t endPos = static_cast<uint64_t>(total) << 32;

    for (int k = 0; k < frames; ++k) {
        // Wraps by the overshoot modulo the loop length, so even a large step lands inside the
        // loop. With a loop of 100..199, a cursor at 203.5 moves to 103.5.
        if (loop && mCursor >= loopEndPos)
            mCursor = (static_cast<uint64_t>(loopStart) << 32) + (mCursor - loopEndPos) % loopLen;
        // Output frames after the end are left in acc as they were.
        if (!loop && mCursor >= endPos)
            return false;
        uint32_t i = static_cast<uint32_t>(mCursor >> 32);
        uint32_t next = i + 1;
        // In a loop the last frame blends toward the loop start; otherwise the final frame blends
        // with itself.
        if (loop && next > loopEnd)
            next = loopStart;
        else if (next >= total)
            next = i;
        float f = static_cast<float>(mCursor & 0xFFFFFFFFu) / 4294967296.0f;
        for (int ch = 0; ch < 2; ++ch) {
            float a = static_cast<float>(SampleAt(s, i, ch)), b = static_cast<float>(SampleAt(s, next, ch));
            acc[2 * k + ch] += static_cast<int32_t>((a + (b - a) * f) * (ch == 0 ? leftGain : rightGain));
        }
        mCursor += step;
    }
    // A looping sound never ends; any other ends once the cursor passes the last frame, even on
    // this block's final step.
    return loop || mCursor < endPos;
}

ModulePlayer::~ModulePlayer()
{
    if (mModule)
        openmpt_module_destroy(mModule);
}

namespace {
// The file's bytes as libopenmpt reads them: it reads as it parses, a few kilobytes
// at a time, so a load told to stop ends within one read.
struct StoppableRead {
    // Held by reference, so the file must outlive the openmpt_module_create2 call.
    const Platform::FileBytes& file;
    size_t pos = 0;
    bool (*stopped)(void*);
    void* context;
    // Latched: once stopped returns true, every later read returns 0.
    bool stop = false;

    static size_t Read(void* stream, void* dst, size_t bytes)
    {
        auto& r = *static_cast<StoppableRead*>(stream);
        if (r.stopped != nullptr && !r.stop && r.stopped(r.context))
            r.stop = true;
        if (r.stop)
            return 0;
        // pos never passes Size(), because Seek refuses targets beyond it and reads are cut to
        // what remains.
        const size_t n = std::min(bytes, r.file.Size() - r.pos);
        if (n > 0)
            std::memcpy(dst, r.file.Data() + r.pos, n);
        r.pos += n;
        return n;
    }
    static int Seek(void* stream, int64_t offset, int whence)
    {
        auto& r = *static_cast<StoppableRead*>(stream);
        // Any whence other than set or current counts from the end of the file.
        const int64_t base = whence == OPENMPT_STREAM_SEEK_SET   ? 0
                             : whence == OPENMPT_STREAM_SEEK_CUR ? static_cast<int64_t>(r.pos)
                                                                 : static_cast<int64_t>(r.file.Size());
        const int64_t to = base + offset;
        // A target outside the file fails with -1 and leaves pos unchanged.
        if (to < 0 || to > static_cast<int64_t>(r.file.Size()))
            return -1;
        r.pos = static_cast<size_t>(to);
        return 0;
    }
    static int64_t Tell(void* stream) { return static_cast<int64_t>(static_cast<StoppableRead*>(stream)->pos); }
};
} // namespace

bool ModulePlayer::LoadFile(const char* path, bool (*stopped)(void* context), void* context)
{
    Platform::FileBytes file;
    if (!ReadFile(path, file))
        return false;
    // libopenmpt copies what it keeps: the file's bytes go once the module is made.
    StoppableRead read{file, 0, stopped, context};
    const openmpt_stream_callbacks callbacks{&StoppableRead::Read, &StoppableRead::Seek, &StoppableRead::Tell};
    int error = 0;
    // The log and error callbacks discard libopenmpt's own messages; failures are reported below
    // instead.
    mModule = openmpt_module_create2(callbacks, &read, openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
                                     nullptr, &error, nullptr, nullptr);
    // A load told to stop keeps nothing of what it read, and says nothing.
    if (read.stop) {
        if (mModule != nullptr)
            openmpt_module_destroy(mModule);
        mModule = nullptr;
        return false;
    }
    // The game goes on without music; the reason is said, as for a file not there.
    if (mModule == nullptr) {
        // The error code is not read, so these two messages cover every failure.
        std::fprintf(stderr, "%s: %s\n", path,
                     file.Size() == 0 ? "empty, no module" : "not a module that can be played");
        return false;
    }
    // A damaged module still plays what it has, and the damage is named, as a damaged
    // sound file is.
    const std::string damage = ModuleDamage(mModule, file.Data(), file.Size());
    if (!damage.empty())
        std::fprintf(stderr, "%s: %s\n", path, damage.c_str());
    return true;
}

// 0 when nothing is loaded, so SetOrder then refuses every order.
int ModulePlayer::Orders() const { return mModule ? openmpt_module_get_num_orders(mModule) : 0; }

bool ModulePlayer::SetOrder(int order)
{
    if (!mModule || order < 0 || order >= Orders())
        return false;
    // Jumps to row 0 of that order.
    openmpt_module_set_position_order_row(mModule, order, 0);
    return true;
}

void ModulePlayer::SetLoop(bool forever)
{
    // For libopenmpt's repeat count, -1 repeats forever and 0 plays once.
    if (mModule)
        openmpt_module_set_repeat_count(mModule, forever ? -1 : 0);
}

// -1 when nothing is loaded.
int ModulePlayer::CurrentOrder() const { return mModule ? openmpt_module_get_current_order(mModule) : -1; }

bool ModulePlayer::MixInto(int32_t* acc, int frames, uint32_t outRate, float leftGain, float rightGain)
{
    if (!mModule)
        return false;
    // Resized on each call to hold one block of interleaved left-right pairs.
    mScratch.resize(static_cast<size_t>(frames) * 2);
    size_t got = openmpt_module_read_interleaved_stereo(mModule, static_cast<int32_t>(outRate),
                                                        static_cast<size_t>(frames), mScratch.data());
    for (size_t k = 0; k < got; ++k) {
        acc[2 * k] += static_cast<int32_t>(mScratch[2 * k] * leftGain);
        acc[2 * k + 1] += static_cast<int32_t>(mScratch[2 * k + 1] * rightGain);
    }
    // A short read means the module ended during this block; frames past got are left untouched in
    // acc.
    return got == static_cast<size_t>(frames);
}

// Frame k is scaled by (frames - k) / frames. For 4 frames the gains are 1, 0.75, 0.5 and 0.25.
void StopTails::Fall(std::vector<int32_t>& samples)
{
    // From the gain the sound had down to one step above silence.
    const size_t frames = samples.size() / 2;
    for (size_t k = 0; k < frames; ++k) {
        const double gain = static_cast<double>(frames - k) / static_cast<double>(frames);
        samples[2 * k] = static_cast<int32_t>(std::lrint(samples[2 * k] * gain));
        samples[2 * k + 1] = static_cast<int32_t>(std::lrint(samples[2 * k + 1] * gain));
    }
}

void StopTails::MixInto(int32_t* acc, int frames)
{
    // Each tail adds up to one block of interleaved samples and advances at. A finished tail is
    // erased without advancing t, so the tail that moves into its index is still mixed in this
    // block.
    for (size_t t = 0; t < mTails.size();) {
        Tail& tail = mTails[t];
        const size_t n = std::min(tail.samples.size() - tail.at, 2 * static_cast<size_t>(frames));
        for (size_t k = 0; k < n; ++k)
            acc[k] += tail.samples[tail.at + k];
        tail.at += n;
        if (tail.at == tail.samples.size())
            mTails.erase(mTails.begin() + static_cast<long>(t));
        else
            ++t;
    }
}

// Marked known, so Apply glides up from these zero gains rather than jumping to its targets. The
// rise lasts kRiseSeconds' worth of frames, rounded, and at least one frame.
void HeardGains::Rise(uint32_t rate)
{
    mKnown = true;
    mLeft = mRight = 0.0f;
    mRiseLeft = std::max(1, static_cast<int>(kRiseSeconds * rate + 0.5));
}

void HeardGains::Apply(int32_t* acc, int frames, float left, float right)
{
    // With no earlier gains known, the first mix starts at the targets and does not glide.
    if (!mKnown) {
        mKnown = true;
        mLeft = left;
        mRight = right;
    }
    // A rise reaches its gains after its own frames; any other change at the end of
    // this block.
    const int over = mRiseLeft > 0 ? mRiseLeft : frames;
    const float fromLeft = mLeft, fromRight = mRight;
    for (int k = 0; k < frames; ++k) {
        const float t = k + 1 >= over ? 1.0f : static_cast<float>(k + 1) / static_cast<float>(over);
        const float gl = fromLeft + (left - fromLeft) * t;
        const float gr = fromRight + (right - fromRight) * t;
        // mScratch holds the source's unscaled frames for this block; only the scaled result
        // reaches acc.
        acc[2 * k] += static_cast<int32_t>(mScratch[2 * static_cast<size_t>(k)] * gl);
        acc[2 * k + 1] += static_cast<int32_t>(mScratch[2 * static_cast<size_t>(k) + 1] * gr);
    }
    // A block of no frames leaves the gains and the rise untouched.
    if (frames <= 0)
        return;
    const float t = frames >= over ? 1.0f : static_cast<float>(frames) / static_cast<float>(over);
    mLeft = fromLeft + (left - fromLeft) * t;
    mRight = fromRight + (right - fromRight) * t;
    mRiseLeft = std::max(0, mRiseLeft - frames);
}

// pan runs -100..100 after clamping. Only the side away from the pan falls, linearly, while the
// near side stays at volume: pan 50 gives left 0.5 × volume and right volume, and pan 0 gives
// volume on both sides.
void PanGains(float volume, int pan, float& left, float& right)
{
    pan = std::clamp(pan, -100, 100);
    left = volume * (pan > 0 ? (100 - pan) / 100.0f : 1.0f);
    right = volume * (pan < 0 ? (100 + pan) / 100.0f : 1.0f);
}

} // namespace MusicLib
