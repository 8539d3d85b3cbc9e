#include "tests/playersearch/ProcessKill.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {

// Exit statuses of the child: killed, or the count of its changes below this.
constexpr int KILLED = 250;
constexpr int MAX_COUNTED = 240;

std::atomic<bool> gArmed{false};
std::atomic<int> gLeft{-1};
std::atomic<int> gChanges{0};

// A change to the disk is about to be made: the armed child dies here when its turn has come.
void BeforeChange()
{
    if (!gArmed.load())
        return;
    if (gLeft.load() == 0)
        _exit(KILLED);
    if (gLeft.load() > 0)
        gLeft.fetch_sub(1);
    gChanges.fetch_add(1);
}

template <typename F>
F Next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool Writes(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0; }

int OpenForChange(int (*real)(const char*, int, ...), const char* path, int flags, mode_t mode)
{
    if (Writes(flags))
        BeforeChange();
    return real(path, flags, mode);
}

} // namespace

extern "C" {

// The mode argument is there only when the flags ask for a file to be made.
#define PLINDOR_OPEN_MODE(flags, mode)                         \
    mode_t mode = 0;                                           \
    if (((flags) & (O_CREAT | O_TMPFILE)) != 0) {              \
        va_list args;                                          \
        va_start(args, flags);                                 \
        mode = static_cast<mode_t>(va_arg(args, int));         \
        va_end(args);                                          \
    }

int open(const char* path, int flags, ...)
{
    static auto real = Next<int (*)(const char*, int, ...)>("open");
    PLINDOR_OPEN_MODE(flags, mode)
    return OpenForChange(real, path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    static auto real = Next<int (*)(const char*, int, ...)>("open64");
    PLINDOR_OPEN_MODE(flags, mode)
    return OpenForChange(real, path, flags, mode);
}

ssize_t write(int fd, const void* data, size_t size)
{
    static auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
    // The test's own output is no change to the players' data.
    if (fd > 2)
        BeforeChange();
    return real(fd, data, size);
}

int fsync(int fd)
{
    static auto real = Next<int (*)(int)>("fsync");
    BeforeChange();
    return real(fd);
}

int rename(const char* from, const char* to) noexcept
{
    static auto real = Next<int (*)(const char*, const char*)>("rename");
    BeforeChange();
    return real(from, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) noexcept
{
    static auto real = Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    BeforeChange();
    return real(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to) noexcept
{
    static auto real = Next<int (*)(const char*, const char*)>("link");
    BeforeChange();
    return real(from, to);
}

int unlink(const char* path) noexcept
{
    static auto real = Next<int (*)(const char*)>("unlink");
    BeforeChange();
    return real(path);
}

} // extern "C"

namespace ProcessKill {

Outcome Run(const std::function<void()>& action, int at)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        gChanges = 0;
        gLeft = at;
        gArmed = true;
        action();
        gArmed = false;
        // Killed right after the action: nothing it would do later reaches the disk.
        _exit(gChanges.load() < MAX_COUNTED ? gChanges.load() : MAX_COUNTED);
    }
    Outcome outcome;
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        outcome.crashed = true;
        return outcome;
    }
    const int code = WEXITSTATUS(status);
    if (code == KILLED) {
        outcome.killed = true;
        outcome.changes = at;
    } else if (code <= MAX_COUNTED) {
        outcome.changes = code;
    } else {
        outcome.crashed = true;
    }
    return outcome;
}

} // namespace ProcessKill
