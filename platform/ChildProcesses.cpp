/*
 * Starts, kills and polls helper copies of this program through POSIX calls, and holds the
 * process-wide instance a test may replace.
 */
#include "platform/ChildProcesses.h"

#include <cerrno>
#include <csignal>
#include <sys/wait.h>

#include "platform/HelperProcess.h"

namespace Platform {

int SystemChildProcesses::Start(const std::vector<std::string>& arguments, int channelFd)
{
    return StartOwnCopy(arguments, channelFd);
}

void SystemChildProcesses::Kill(int pid)
{
    if (pid > 0)
        kill(pid, SIGKILL);
}

ChildState SystemChildProcesses::Reap(int pid, int& status)
{
    if (pid <= 0)
        return ChildState::Gone;
    // WNOHANG gives 0 while the child runs; an interrupted call is retried, and any other failure,
    // such as a pid that is not our child, counts as Gone.
    pid_t done = waitpid(pid, &status, WNOHANG);
    while (done < 0 && errno == EINTR)
        done = waitpid(pid, &status, WNOHANG);
    if (done == pid)
        return ChildState::Ended;
    return done == 0 ? ChildState::Running : ChildState::Gone;
}

namespace {
SystemChildProcesses gSystemChildren;
ChildProcesses* gChildren = &gSystemChildren;
} // namespace

ChildProcesses& GetChildProcesses() { return *gChildren; }

void SetChildProcesses(ChildProcesses* processes) { gChildren = processes ? processes : &gSystemChildren; }

} // namespace Platform
