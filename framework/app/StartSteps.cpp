/*
 * Gives each start step a name and checks each step before it begins. The constructor matches the
 * end-at variable against the name table once; Begin then refuses any step after an end is
 * requested, and when a step is named it announces each step and raises SIGTERM at that one. The
 * table must list names in the enum's order.
 */
#include "framework/app/StartSteps.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Log.h"
#include "platform/Process.h"

namespace Zant {

namespace {
const char* const STEP_NAMES[] = {
    "video",         "properties",    "settings", "window",      "sound",    "music",  "store check",
    "title images",  "profiles",      "images",   "fonts",       "simulation", "threads", "first frame",
    "songs",         "loading fonts", "word lists", "level files", "pictures", "sounds",
};
// Only the lengths are checked; a name placed out of order goes unnoticed.
static_assert(sizeof STEP_NAMES / sizeof STEP_NAMES[0] == static_cast<size_t>(StartStep::COUNT));
} // namespace

const char* StartStepName(StartStep step)
{
    const int index = static_cast<int>(step);
    // A value outside the enum, COUNT included, gets "?".
    return index >= 0 && index < static_cast<int>(StartStep::COUNT) ? STEP_NAMES[index] : "?";
}

StartSteps::StartSteps()
{
    const char* endAt = std::getenv(ENV_END_AT);
    if (endAt == nullptr)
        return;
    // "fonts" sets mEndAt to 10. An unknown name leaves -1, so no step is announced.
    for (int i = 0; i < static_cast<int>(StartStep::COUNT); ++i)
        if (std::strcmp(endAt, STEP_NAMES[i]) == 0)
            mEndAt = i;
    if (mEndAt < 0)
        Platform::DebugOutput(std::string(ENV_END_AT) + " names no step of the start: " + endAt + "\n");
}

bool StartSteps::EndRequested() { return Platform::TerminationRequested(); }

bool StartSteps::Begin(StartStep step)
{
    if (EndRequested())
        return false;
    const int index = static_cast<int>(step);
    if (mEndAt >= 0) {
        Platform::DebugOutput(std::string("Start step: ") + StartStepName(step) + "\n");
        // After the signal the step still returns true.
        if (index == mEndAt)
            raise(SIGTERM);
    }
    return true;
}

} // namespace Zant
