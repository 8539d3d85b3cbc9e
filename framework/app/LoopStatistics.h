#pragma once
// The main loop's figures, written to the log when it ends.
#include <cstdint>
#include <string>
#include <vector>

namespace Zant {

class ZantApp;

// One line each, for a loop that ran elapsedMs milliseconds.
std::vector<std::string> LoopStatistics(const ZantApp& app, uint32_t elapsedMs);

} // namespace Zant
