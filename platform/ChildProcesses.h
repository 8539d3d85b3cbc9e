#pragma once
// What a starter does to the helper copies it starts: starts one, kills it, and sees
// whether it has ended, never waiting for it. A killed copy in the middle of a
// driver call ends only when the call returns, which may take long: tests put in
// copies that do not end when killed, and the process-wide instance is injectable
// as the clock is.
#include <string>
#include <vector>

namespace Platform {

enum class ChildState {
    Running, // not ended yet
    Ended,   // ended, and reaped by this call
    Gone,    // no child of ours (never was, or reaped elsewhere)
};

class ChildProcesses {
public:
    virtual ~ChildProcesses() = default;
    // A fresh copy of this program with the arguments after its name (StartOwnCopy);
    // its process id, or -1 when it could not start.
    virtual int Start(const std::vector<std::string>& arguments, int channelFd) = 0;
    // SIGKILL; the copy ends when the system gets round to it.
    virtual void Kill(int pid) = 0;
    // Never waits. On Ended, status is the wait status (as waitpid gives it).
    virtual ChildState Reap(int pid, int& status) = 0;
};

class SystemChildProcesses : public ChildProcesses {
public:
    int Start(const std::vector<std::string>& arguments, int channelFd) override;
    void Kill(int pid) override;
    ChildState Reap(int pid, int& status) override;
};

// The process-wide instance: the system's unless a test installs another.
ChildProcesses& GetChildProcesses();
void SetChildProcesses(ChildProcesses* processes); // null restores the system's

} // namespace Platform
