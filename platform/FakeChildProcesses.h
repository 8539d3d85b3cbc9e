#pragma once
// Helper copies for tests that exist only here. A copy runs until the test ends it;
// a kill ends it at once unless the copy is stuck (as one in a driver call is): then
// the test's End does, or the call returning after stuckPolls more looks at it, so
// that a starter that waits for it ends its wait and the test can see how long it
// looked. The channel stays open while a copy runs, as a
// running copy holds it, and the test may write the copy's answer into it.
#include <csignal>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/ChildProcesses.h"
#include "platform/Paths.h"

namespace Platform {

class FakeChildProcesses : public ChildProcesses {
public:
    struct Copy {
        std::vector<std::string> arguments;
        int channel = -1; // the copy's end of it
        bool stuck = false;
        bool killed = false;
        bool ended = false;
        bool reaped = false;
        int status = 0;
        int pollsWhileStuck = 0; // looks at it after the kill, before it ended
    };

    ~FakeChildProcesses() override
    {
        for (auto& [pid, copy] : copies)
            CloseChannel(copy);
    }

    int Start(const std::vector<std::string>& arguments, int channelFd) override
    {
        if (refuseStart)
            return -1;
        const int pid = mNextPid++;
        Copy& copy = copies[pid];
        copy.arguments = arguments;
        copy.channel = channelFd >= 0 ? dup(channelFd) : -1;
        copy.stuck = startStuck;
        return pid;
    }
    void Kill(int pid) override
    {
        ++kills;
        auto it = copies.find(pid);
        if (it == copies.end() || it->second.ended)
            return;
        it->second.killed = true;
        if (!it->second.stuck)
            End(pid, SignalStatus(SIGKILL));
    }
    ChildState Reap(int pid, int& status) override
    {
        ++reaps;
        auto it = copies.find(pid);
        if (it == copies.end() || it->second.reaped)
            return ChildState::Gone;
        if (!it->second.ended && it->second.killed && ++it->second.pollsWhileStuck >= stuckPolls)
            End(pid, SignalStatus(SIGKILL));
        if (!it->second.ended)
            return ChildState::Running;
        it->second.reaped = true;
        status = it->second.status;
        return ChildState::Ended;
    }

    // The copy ends with this wait status (ExitStatus, SignalStatus).
    void End(int pid, int status)
    {
        Copy& copy = copies.at(pid);
        copy.ended = true;
        copy.status = status;
        CloseChannel(copy);
    }
    bool Answer(int pid, const std::string& text)
    {
        const Copy& copy = copies.at(pid);
        return copy.channel >= 0 && WriteAll(copy.channel, text.data(), text.size());
    }
    static int ExitStatus(int code) { return (code & 0xff) << 8; }
    static int SignalStatus(int signal) { return signal & 0x7f; }

    std::map<int, Copy> copies;
    bool startStuck = false; // copies started from now on do not die of a kill
    int stuckPolls = 1000;
    bool refuseStart = false;
    int kills = 0;
    int reaps = 0;

private:
    static void CloseChannel(Copy& copy)
    {
        if (copy.channel >= 0)
            close(copy.channel);
        copy.channel = -1;
    }

    // Far above any real process id, so that a mix-up shows.
    int mNextPid = 1 << 30;
};

} // namespace Platform
