/*
 * Lets a test program stand in as a misbehaving helper: IsFakeHelper spots the switch in argv[1],
 * and RunFakeHelper plays the part named in argv[2] with argv[3] as its value and never returns.
 * FakeHelperArguments builds that argument list for a starter.
 */
#include "tests/support/FakeHelper.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/HelperProcess.h"

namespace TestSupport {

const char FAKE_HELPER_SWITCH[] = "--fake-helper";

bool IsFakeHelper(int argc, char** argv) { return argc > 1 && std::string(argv[1]) == FAKE_HELPER_SWITCH; }

namespace {

// Core dumps are turned off first so a crash leaves no core file. The handler is then reset to
// default so that raise ends the process by this signal. Exit code 126 is reached only if the
// process survives the raise.
[[noreturn]] void EndBy(int signal)
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    std::signal(signal, SIG_DFL);
    raise(signal);
    _exit(126);
}

} // namespace

void RunFakeHelper(int argc, char** argv)
{
    // A missing part falls to code 125. A missing value for "exit" gives atoi("") = 0.
    const std::string part = argc > 2 ? argv[2] : "";
    const std::string value = argc > 3 ? argv[3] : "";
    Platform::EndWithStarter();
    if (part == "answer")
        Platform::LeaveHelper(Platform::AnswerStarter(value) ? 0 : 1);
    if (part == "exit")
        Platform::LeaveHelper(std::atoi(value.c_str()));
    if (part == "crash")
        EndBy(SIGABRT);
    if (part == "terminated")
        EndBy(SIGTERM);
    if (part == "killed")
        EndBy(SIGKILL);
    if (part == "hang")
        for (;;)
            pause();
    Platform::LeaveHelper(125);
}

std::vector<std::string> FakeHelperArguments(const std::string& part, const std::string& value)
{
    return {FAKE_HELPER_SWITCH, part, value};
}

bool ReapEarlierHelpers()
{
    // Waits at most 2000 rounds of 5 ms, about ten seconds, stopping early once a reap finds none.
    for (int i = 0; i < 2000 && Platform::ReapKilledHelpers() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return Platform::KilledHelpersLeft() == 0;
}

} // namespace TestSupport
