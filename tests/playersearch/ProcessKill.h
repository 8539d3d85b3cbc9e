#pragma once
// A process killed part way through its writes to disk. The file functions the
// program calls (open for writing, write, fsync, link, rename, unlink) are taken over
// in this test program: in a child process armed for it, each change to the disk is
// counted and the child dies (with no cleanup, as by SIGKILL) just before the
// change of the number asked for. The parent finds the disk as the kill left it.
#include <functional>

namespace ProcessKill {

struct Outcome {
    int changes = 0;     // changes to the disk the child made
    bool killed = false; // it died before the action ended
    bool crashed = false; // it ended some other way (a fault of its own)
};

// Runs action in a child process that dies before its change number `at` (0: before
// the first); one that ends first dies right after it. at < 0: it is never stopped,
// and the outcome counts the changes the action makes.
Outcome Run(const std::function<void()>& action, int at);

} // namespace ProcessKill
