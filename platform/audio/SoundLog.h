#pragma once
// A maintainer's record of what the mixer starts, for reading heard levels off a
// recording of the output: when PLINDOR_SOUND_LOG names a file, lines are appended
// to it, one per one-shot start,
//   start <frame> <name> <purpose> <volume> <pile> <left> <right>
// (the output frame, counted from the first the mixer rendered, at which the start is
// heard, the limiter's delay included; the sound's name; click, hit, reward or alarm;
// its volume as a linear gain; the gain the pile-up gave it; its pan's gain on each
// speaker), and one for each block the limiter turns down by half a dB or more,
//   limiter <frame> <gain>
// (the block's first output frame, and the limiter's lowest gain in it).
// The audio thread only queues a line's numbers; a thread of the log writes them.
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/AudioTypes.h"

namespace Platform {

class SoundLog {
public:
    static constexpr const char* ENV_FILE = "PLINDOR_SOUND_LOG";
    static constexpr size_t kNameLength = 24;

    // The log PLINDOR_SOUND_LOG asks for; null when it is unset or its file cannot be
    // opened (said on stderr).
    static std::unique_ptr<SoundLog> FromEnvironment();
    // Appends to the file; null when it cannot be opened.
    static std::unique_ptr<SoundLog> Open(const char* path);
    ~SoundLog(); // writes what is queued
    SoundLog(const SoundLog&) = delete;
    SoundLog& operator=(const SoundLog&) = delete;

    struct Start {
        uint64_t frame;
        char name[kNameLength];
        SoundPurpose purpose;
        float volume, pile, left, right;
    };
    // Both cheap enough for the audio thread: they take the queue's lock only to add.
    void AddStart(const Start& start);
    void AddLimiter(uint64_t frame, float gain);

    // Writes what is queued now (the log's thread does so every 100 ms).
    void Flush();

private:
    explicit SoundLog(std::FILE* file);
    struct Line {
        bool limiter;
        Start start;
        float gain;
    };
    void Add(const Line& line);
    void Write(const std::vector<Line>& lines);

    std::FILE* mFile;
    std::mutex mLock; // the queue and the stop flag
    std::condition_variable mWake;
    bool mStop = false;
    std::vector<Line> mQueue;
    std::mutex mWriteLock; // the file, between the log's thread and Flush
    std::vector<Line> mWriting;
    std::thread mWriter;
};

// The name a line gives a purpose.
const char* PurposeName(SoundPurpose purpose);

} // namespace Platform
