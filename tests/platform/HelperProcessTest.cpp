// Copies of the test program started as helpers (tests/support/FakeHelper.h plays
// their parts): how each way of ending is told, the answer read whole, and a copy
// that is still running when its object goes killed and reaped. Copies that exist
// only in a fake show that a killed copy which does not end (one in a driver call)
// is never waited for, and is reaped once it has ended.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <sys/wait.h>

#include "platform/FakeChildProcesses.h"
#include "platform/HelperProcess.h"
#include "tests/support/FakeHelper.h"

using Platform::HelperProcess;
using TestSupport::FakeHelperArguments;

TEST(HelperProcess, EachEndIsToldAndTheAnswerReadWhole)
{
    // What the starter blocks does not reach the copy: a blocked SIGTERM would keep
    // the "terminated" part alive.
    sigset_t term, old;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &term, &old);
    const std::string longAnswer(100000, 'v');
    const struct {
        const char* part;
        std::string value;
        int exitCode;
        int signal;
        std::string answer;
    } cases[] = {
        {"answer", "verdict\nline two\n", 0, 0, "verdict\nline two\n"},
        // An answer is cut off at 64 KB.
        {"answer", longAnswer, 0, 0, longAnswer.substr(0, 65536)},
        {"exit", "3", 3, 0, ""},
        {"crash", "", -1, SIGABRT, ""},
        {"terminated", "", -1, SIGTERM, ""},
    };
    for (const auto& c : cases) {
        HelperProcess helper;
        ASSERT_TRUE(helper.Start(FakeHelperArguments(c.part, c.value))) << c.part;
        EXPECT_TRUE(helper.Started());
        ASSERT_TRUE(helper.Poll(20000)) << c.part;
        EXPECT_TRUE(helper.Ended());
        EXPECT_EQ(helper.Pid(), -1);
        EXPECT_EQ(helper.ExitCode(), c.exitCode) << c.part;
        EXPECT_EQ(helper.EndSignal(), c.signal) << c.part;
        EXPECT_EQ(helper.Answer().size(), c.answer.size()) << c.part;
        EXPECT_TRUE(helper.Answer() == c.answer) << c.part;
        EXPECT_FALSE(helper.Start(FakeHelperArguments("exit", "0"))) << "one copy per object";
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

TEST(HelperProcess, ARunningCopyIsKilledAndReapedWhenItsObjectGoes)
{
    int pid = -1;
    {
        HelperProcess helper;
        ASSERT_TRUE(helper.Start(FakeHelperArguments("hang")));
        pid = helper.Pid();
        ASSERT_GT(pid, 0);
        EXPECT_FALSE(helper.Poll(0));
        EXPECT_FALSE(helper.Poll(50)) << "still running after a short wait";
        EXPECT_FALSE(helper.Ended());
    }
    // The kernel ends a killed copy in its own time; the reaping follows it.
    EXPECT_TRUE(TestSupport::ReapEarlierHelpers());
    errno = 0;
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1) << "reaped already";
    EXPECT_EQ(errno, ECHILD);

    HelperProcess killed;
    ASSERT_TRUE(killed.Start(FakeHelperArguments("hang")));
    killed.Kill();
    EXPECT_TRUE(killed.Ended());
    EXPECT_EQ(killed.EndSignal(), SIGKILL);
    EXPECT_TRUE(killed.Poll(0));
    EXPECT_TRUE(TestSupport::ReapEarlierHelpers());
}

namespace {
// Installs fake copies for one test.
struct FakeChildren {
    FakeChildren()
    {
        EXPECT_TRUE(TestSupport::ReapEarlierHelpers());
        Platform::SetChildProcesses(&children);
    }
    ~FakeChildren()
    {
        Platform::ReapKilledHelpers();
        Platform::SetChildProcesses(nullptr);
    }
    Platform::FakeChildProcesses children;
};
} // namespace

// A copy stuck in a driver call ends only when the call returns, which took 14 s and
// 75 s on a loaded machine: killing it, by its object going (the game's quit) or by
// Kill (its time limit, in a frame), looks at it once and goes on.
TEST(HelperProcess, AKilledCopyThatDoesNotEndIsNeverWaitedFor)
{
    FakeChildren fake;
    Platform::FakeChildProcesses& children = fake.children;
    children.startStuck = true;

    int gone = -1;
    {
        HelperProcess helper;
        ASSERT_TRUE(helper.Start(FakeHelperArguments("hang")));
        gone = helper.Pid();
        EXPECT_FALSE(helper.Poll(0));
        children.reaps = 0;
    }
    EXPECT_TRUE(children.copies.at(gone).killed);
    EXPECT_FALSE(children.copies.at(gone).ended) << "the copy is still in its call";
    EXPECT_LE(children.reaps, 1) << "the quit looked at the copy and did not wait";

    HelperProcess timedOut;
    ASSERT_TRUE(timedOut.Start(FakeHelperArguments("hang")));
    const int stuck = timedOut.Pid();
    children.reaps = 0;
    timedOut.Kill();
    EXPECT_LE(children.reaps, 1) << "the frame looked at the copy and did not wait";
    EXPECT_TRUE(timedOut.Ended()) << "the object is done with the copy";
    EXPECT_EQ(timedOut.EndSignal(), SIGKILL);
    EXPECT_EQ(timedOut.Pid(), -1);
    EXPECT_TRUE(timedOut.Poll(0));
    EXPECT_EQ(Platform::KilledHelpersLeft(), 2u);

    // Each pass of the main loop looks once; a copy is reaped once it has ended.
    children.reaps = 0;
    EXPECT_EQ(Platform::ReapKilledHelpers(), 2u);
    EXPECT_EQ(children.reaps, 2);
    children.End(stuck, Platform::FakeChildProcesses::SignalStatus(SIGKILL));
    EXPECT_EQ(Platform::ReapKilledHelpers(), 1u);
    EXPECT_TRUE(children.copies.at(stuck).reaped);
    children.End(gone, Platform::FakeChildProcesses::SignalStatus(SIGKILL));
    EXPECT_EQ(Platform::ReapKilledHelpers(), 0u);
    EXPECT_TRUE(children.copies.at(gone).reaped);
    children.reaps = 0;
    EXPECT_EQ(Platform::ReapKilledHelpers(), 0u);
    EXPECT_EQ(children.reaps, 0) << "with nothing to reap, a pass costs nothing";

    // A copy that dies of the kill at once is reaped at once.
    children.startStuck = false;
    HelperProcess quick;
    ASSERT_TRUE(quick.Start(FakeHelperArguments("hang")));
    const int quickPid = quick.Pid();
    quick.Kill();
    EXPECT_TRUE(children.copies.at(quickPid).reaped);
    EXPECT_EQ(Platform::KilledHelpersLeft(), 0u);
}
