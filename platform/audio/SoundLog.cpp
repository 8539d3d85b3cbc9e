/*
 * Copies mixer starts and limiter dips into a queue under mLock, which is all the audio thread
 * does. A writer thread started in the constructor wakes every 100 ms, and Flush swaps the queue
 * out and formats it under mWriteLock, so file work never holds the lock the audio thread waits
 * on.
 */
#include "platform/audio/SoundLog.h"

#include <chrono>
#include <cstdlib>

namespace Platform {

const char* PurposeName(SoundPurpose purpose)
{
    switch (purpose) {
    case SoundPurpose::Click: return "click";
    case SoundPurpose::Hit: return "hit";
    case SoundPurpose::Reward: return "reward";
    case SoundPurpose::Alarm: return "alarm";
    }
    // Values outside the four named purposes fall through to here, so Write always has a string
    // for %s.
    return "unknown";
}

std::unique_ptr<SoundLog> SoundLog::FromEnvironment()
{
    const char* path = std::getenv(ENV_FILE);
    // An empty variable counts as unset: no log is opened and nothing is printed.
    if (path == nullptr || *path == '\0')
        return nullptr;
    std::unique_ptr<SoundLog> log = Open(path);
    if (!log)
        std::fprintf(stderr, "%s: cannot open %s\n", ENV_FILE, path);
    return log;
}

std::unique_ptr<SoundLog> SoundLog::Open(const char* path)
{
    std::FILE* file = std::fopen(path, "a");
    if (file == nullptr)
        return nullptr;
    return std::unique_ptr<SoundLog>(new SoundLog(file));
}

SoundLog::SoundLog(std::FILE* file) : mFile(file)
{
    // Room for a few seconds of busy play, so the audio thread rarely allocates.
    mQueue.reserve(1024);
    mWriting.reserve(1024);
    mWriter = std::thread([this] {
        std::unique_lock<std::mutex> lock(mLock);
        while (!mStop) {
            mWake.wait_for(lock, std::chrono::milliseconds(100), [this] { return mStop; });
            // The lock is dropped around Flush so lines can keep being queued while the file is
            // written.
            lock.unlock();
            Flush();
            lock.lock();
        }
    });
}

SoundLog::~SoundLog()
{
    {
        std::lock_guard<std::mutex> guard(mLock);
        mStop = true;
    }
    mWake.notify_one();
    mWriter.join();
    // Writes lines queued after the writer's last pass, before the file closes.
    Flush();
    std::fclose(mFile);
}

void SoundLog::Add(const Line& line)
{
    std::lock_guard<std::mutex> guard(mLock);
    mQueue.push_back(line);
}

void SoundLog::AddStart(const Start& start) { Add({false, start, 0.0f}); }

void SoundLog::AddLimiter(uint64_t frame, float gain)
{
    // A limiter line carries its frame in start.frame; the rest of start stays zeroed and is not
    // printed.
    Line line{true, {}, gain};
    line.start.frame = frame;
    Add(line);
}

void SoundLog::Flush()
{
    std::lock_guard<std::mutex> writing(mWriteLock);
    {
        std::lock_guard<std::mutex> guard(mLock);
        // Swapping trades buffers rather than copying, so both vectors keep their reserved room
        // across passes; mWriteLock, taken first, keeps two flushes from interleaving batches in
        // the file.
        mWriting.swap(mQueue);
    }
    Write(mWriting);
    mWriting.clear();
}

void SoundLog::Write(const std::vector<Line>& lines)
{
    if (lines.empty())
        return;
    for (const Line& line : lines) {
        const Start& s = line.start;
        if (line.limiter)
            std::fprintf(mFile, "limiter %llu %.5f\n", static_cast<unsigned long long>(s.frame), line.gain);
        else
            std::fprintf(mFile, "start %llu %s %s %.5f %.5f %.5f %.5f\n", static_cast<unsigned long long>(s.frame),
                         s.name[0] != '\0' ? s.name : "-", PurposeName(s.purpose), s.volume, s.pile, s.left,
                         s.right);
    }
    // Each batch reaches the file within about one writer pass of being queued.
    std::fflush(mFile);
}

} // namespace Platform
