/*
 * Runs unattended simulated games from a plan file and writes their reports. A single process-wide
 * SimulationHarness, reached through Simulation(), reads the plan, a count followed by per-entry
 * typing settings, and commits it only once every value passes its check. It opens seven result
 * files in append mode and cycles through the entries one run after another. Each writer skips a
 * null file, so reports written while no files are open, or in discard mode, are lost without
 * error. The detailed level and wave text goes to the results file, while each game's progress and
 * outcome go to a parser file chosen by mode and difficulty.
 */
#include "game/common/Simulation.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "framework/util/StringUtil.h"
#include "platform/Paths.h"

namespace Zant {

namespace {

// The first five files are chosen by game difficulty in ParserFile; the other two are reached
// through ABYSS_FILE and RESULTS.
const char* const FILE_NAMES[SimulationHarness::NUM_FILES] = {
    "SIMULATION_RESULTS_PARSER_0.txt", "SIMULATION_RESULTS_PARSER_1.txt",     "SIMULATION_RESULTS_PARSER_2.txt",
    "SIMULATION_RESULTS_PARSER_3.txt", "SIMULATION_RESULTS_PARSER_4.txt",     "SIMULATION_RESULTS_PARSER_ABYSS.txt",
    "SIMULATION_RESULTS.txt"};

// Two slashes, 88 dashes and two more slashes, so each separator line is 92 characters long.
const std::string SEPARATOR = "//" + std::string(88, '-') + "//\n";

// Appended to every plan error, so each message says the game will run normally.
const char* const NOT_STARTED = "; the game starts without simulation";

// %f in the "C" locale, whatever the program's locale is.
std::string FixedSix(double value)
{
    // std::to_chars ignores the locale, so 1.5 always comes out as "1.500000", with a period.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

} // namespace

// Formats in two passes: the first measures the length on a va_list copy, because a va_list can
// only be consumed once. A negative length, which signals an encoding error, yields an empty
// string.
std::string SimFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return text;
}

// A function-local static: it is built on the first call, C++ makes that initialization
// thread-safe, and every caller shares the same instance.
SimulationHarness& Simulation()
{
    static SimulationHarness harness;
    return harness;
}

SimulationHarness::~SimulationHarness() { CloseResultFiles(); }

// A missing plan turns the harness off with an empty mError. A file that exists but cannot be read
// within MAX_CONFIG_BYTES is reported. The return value is ParseConfig's extra value, or 0.
int SimulationHarness::ReadSimulationConfig(bool readExtra)
{
    const std::string path = mFolder + "/" + CONFIG_FILE;
    std::string text;
    if (!Platform::ReadWholeFile(path, text, MAX_CONFIG_BYTES)) {
        mOn = false;
        mEntries.clear();
        // No plan is the normal game; a plan that cannot be read is said.
        std::error_code error;
        // The error_code overload of exists does not throw; if the check fails, it counts as no
        // file.
        mError = std::filesystem::exists(path, error)
                     ? path + ": not a readable file of at most " + std::to_string(MAX_CONFIG_BYTES) + " bytes" +
                           NOT_STARTED
                     : std::string();
        return 0;
    }
    return ParseConfig(text, path, readExtra);
}

int SimulationHarness::ParseConfig(const std::string& text, const std::string& fileName, bool readExtra)
{
    std::istringstream in(text);
    int lineNumber = 0;
    // A missing line reads as 0.
    auto next = [&](bool& present) {
        std::string line;
        present = static_cast<bool>(std::getline(in, line));
        ++lineNumber;
        return present ? LeadingInt(line) : 0;
    };
    auto refuse = [&](const std::string& why) {
        mOn = false;
        mEntries.clear();
        mError = fileName + ":" + std::to_string(lineNumber) + ": " + why + NOT_STARTED;
        return 0;
    };
    bool present = false;
    mError.clear();
    const int count = next(present);
    // A plan without entries would end every run before it began, and start the next.
    if (count < 1 || count > MAX_ENTRIES)
        return refuse("the number of entries " + std::to_string(count) + " is not between 1 and " +
                      std::to_string(MAX_ENTRIES));
    std::vector<SimulationEntry> entries;
    for (int i = 0; i < count; ++i) {
        SimulationEntry entry;
        entry.difficulty = next(present);
        const int wpm = next(present);
        if (wpm <= 0)
            return refuse("the typing speed " + std::to_string(wpm) + " must be above 0 words a minute");
        entry.accuracy = next(present);
        entry.burstChance = next(present);
        // Updates of 10 ms between letters for words of five letters.
        entry.keyDelay = std::max(1, static_cast<int>(100.0 / (wpm * 5.0 / 60.0)));
        // When every entry passes, this holds the last entry's speed.
        mTargetWpm = wpm;
        entries.push_back(entry);
    }
    // Any nonzero value selects adventure mode.
    const bool adventure = next(present) != 0;
    const int maxLevels = next(present);
    // A limit of 0 ends each game at its first level, over and over.
    if (maxLevels == 0 || maxLevels < -1)
        return refuse("the level limit " + std::to_string(maxLevels) + " is neither -1 (none) nor above 0");
    mEntries = std::move(entries);
    mAdventure = adventure;
    mMaxLevels = maxLevels;
    mOn = true;
    // If the stream has already failed after the level limit, there is no extra line and 0 is
    // returned.
    if (!readExtra || !in)
        return 0;
    const int extra = next(present);
    return present ? extra : 0;
}

// Closes first, so reopening does not leak. In discard mode no file is opened and every writer
// skips. Opening is all or nothing: the first failure records the path with the system error and
// closes the files already opened.
bool SimulationHarness::OpenResultFiles()
{
    CloseResultFiles();
    mError.clear();
    if (mDiscardResults)
        return true;
    for (int i = 0; i < NUM_FILES; ++i) {
        const std::string path = mFolder + "/" + FILE_NAMES[i];
        mFiles[i] = std::fopen(path.c_str(), "a");
        if (mFiles[i] == nullptr) {
            mError = path + ": " + std::strerror(errno);
            CloseResultFiles();
            return false;
        }
    }
    return true;
}

// Each handle is nulled, so a second call closes nothing twice and the writers treat the file as
// absent.
void SimulationHarness::CloseResultFiles()
{
    for (std::FILE*& file : mFiles) {
        if (file != nullptr)
            std::fclose(file);
        file = nullptr;
    }
}

// mEntryIndex returns to -1, so the next NextSimulationConfig picks entry 0. mMaxLevels -1 means
// no level limit.
void SimulationHarness::Reset()
{
    CloseResultFiles();
    mOn = false;
    mDiscardResults = false;
    mError.clear();
    mEntries.clear();
    mEntryIndex = -1;
    mCurrent = SimulationEntry();
    mTargetWpm = 0;
    mAdventure = true;
    mMaxLevels = -1;
    mLevelShown = mCurrentLevel = mScore = mLives = mGameDifficulty = mSeed = 0;
    mPath.clear();
    StartLevelRecord();
    mEndGame = nullptr;
    mGameResult = nullptr;
}

// Round robin: with three entries the index goes -1, 0, 1, 2, 0. With no entries the index stays 0
// and mCurrent keeps its value.
void SimulationHarness::NextSimulationConfig()
{
    ++mEntryIndex;
    if (mEntryIndex >= static_cast<int>(mEntries.size()))
        mEntryIndex = 0;
    if (mEntries.empty())
        return;
    mCurrent = mEntries[static_cast<size_t>(mEntryIndex)];
}

void SimulationHarness::Write(std::FILE* file, const std::string& text)
{
    if (file != nullptr)
        std::fwrite(text.data(), 1, text.size(), file);
}

// Flushes at once, so the line reaches the file instead of waiting in the stdio buffer.
void SimulationHarness::WriteSimulationAbyssDepth(int depth)
{
    Write(mFiles[RESULTS], SimFormat("\t\tABYSS DEPTH: %d\n", depth));
    if (mFiles[RESULTS])
        std::fflush(mFiles[RESULTS]);
}

void SimulationHarness::SimulationDumpString(const std::string& text)
{
    Write(mFiles[RESULTS], "\t\t\t\tDUMP STRING: " + text + "\n");
    if (mFiles[RESULTS])
        std::fflush(mFiles[RESULTS]);
}

// For example, an adventure game at difficulty 2 gets the third file; difficulty -1, or mAdventure
// false, gets ABYSS_FILE.
std::FILE* SimulationHarness::ParserFile()
{
    // An abyss run always reports to the abyss file, whatever difficulty the entry names.
    const bool adventureDifficulty = mGameDifficulty >= 0 && mGameDifficulty <= 4;
    return mFiles[mAdventure && adventureDifficulty ? mGameDifficulty : ABYSS_FILE];
}

// The block goes between two separators in the parser file. The mGameResult callback runs even
// when no file is open.
void SimulationHarness::WriteSimulationGameResult(int levelDiedOn, int levelsPassed, int points)
{
    std::FILE* file = ParserFile();
    Write(file, SEPARATOR);
    Write(file, SimFormat("// Level died on (-1 means didn't die, game went on too long):\n%d\n", levelDiedOn));
    Write(file, SimFormat("// Number of levels passed (includes level ended on):\n%d\n", levelsPassed));
    Write(file, SimFormat("// Points obtained:\n%d\n", points));
    Write(file, SEPARATOR);
    if (file)
        std::fflush(file);
    if (mGameResult)
        mGameResult(levelDiedOn, levelsPassed, points);
}

// The wave type numbers as they are recorded: 0 sharks, 1 piranhas, 2 bonus jellyfish, 3 boss; any
// other number is "Unknown".
const char* SimulationHarness::WaveTypeName(int type)
{
    switch (type) {
    case 0:
        return "Sharks";
    case 1:
        return "Piranhas";
    case 2:
        return "Bonus Jellyfish";
    case 3:
        return "Boss Monster";
    default:
        return "Unknown";
    }
}

// -1 is the abyss; numbers outside -1 .. 4 give an empty string.
const char* SimulationHarness::DifficultyName(int difficulty)
{
    static const char* const NAMES[] = {"Easy", "Normal", "Hard", "Expert", "X-Treme"};
    if (difficulty == -1)
        return "Abyss mode";
    return difficulty >= 0 && difficulty <= 4 ? NAMES[difficulty] : "";
}

// The heading form, framed in asterisks, is for a report of only the newest wave; full level dumps
// use the slash form. Each list starts with ", ", so speeds {1.5, 2} print as ", 1.500000,
// 2.000000".
void SimulationHarness::WriteWave(const SimWaveRecord& wave, bool heading)
{
    std::FILE* out = mFiles[RESULTS];
    const char* name = WaveTypeName(wave.waveType);
    Write(out, heading ? SimFormat("\n\t\t********** %d WAVE TYPE:\t%s **********\n", wave.waveNumber, name)
                       : SimFormat("\t\t////////// %d WAVE TYPE:\t%s //////////\n", wave.waveNumber, name));
    Write(out, SimFormat("\t\tTOTAL ENEMIES:\t%d\n", wave.enemyCount));
    if (wave.diedOn)
        Write(out, "\t\t@@@ USER DIED ON THIS WAVE @@@\n");
    if (wave.usedZapper)
        Write(out, "\t\t@@@ USER USED EMP BLASTER ON THIS WAVE @@@\n");
    std::string speeds;
    for (double speed : wave.speeds)
        speeds += ", " + FixedSix(speed);
    Write(out, "\t\tENEMY SPEEDS: " + speeds + "\n");
    std::string words;
    for (const std::string& word : wave.words)
        words += word.empty() ? std::string(", ERROR: WORD == \"\"") : ", " + word;
    Write(out, "\t\tENEMY WORDS: " + words + "\n");
}

// Does nothing when the harness is off. With lastWaveOnly, only the newest wave is written.
// Otherwise the level header goes to the results file, progress goes to the parser file, and then
// the results file gets the path, the treasure count and every wave.
void SimulationHarness::DumpSimulationLevelData(bool lastWaveOnly)
{
    if (!mOn)
        return;
    std::FILE* out = mFiles[RESULTS];
    // A missing results file turns the harness off unless results are being discarded.
    if (out == nullptr) {
        // A replayed run goes on without its files; otherwise they were lost.
        if (!mDiscardResults)
            mOn = false;
        return;
    }
    if (lastWaveOnly) {
        if (!mLevelRecord.waves.empty())
            WriteWave(mLevelRecord.waves.back(), true);
        std::fflush(out);
        return;
    }
    Write(out, SimFormat("*********** FOR LEVEL %d (%d) ************\n\n", mLevelShown, mCurrentLevel));
    Write(out, SimFormat("MAX LEVELS:\t%d\n", mMaxLevels));
    Write(out, SimFormat("SCORE:\t%d\n", mScore));
    Write(out, SimFormat("LIVES LEFT:\t%d\n", mLives));
    Write(out, SimFormat("TARGET WPM:\t%d\n", mTargetWpm));
    Write(out, SimFormat("TARGET ACCURACY:\t%d\n", mCurrent.accuracy));
    // This line gives the entry's difficulty number; the one written below gives the name of the
    // game's difficulty.
    Write(out, SimFormat("DIFFICULTY:\t%d\n", mCurrent.difficulty));

    std::FILE* parser = ParserFile();
    Write(parser, SimFormat("//Current level:\n%d\n", mCurrentLevel));
    Write(parser, SimFormat("//Points obtained so far:\n%d\n", mScore));
    Write(parser, SimFormat("//Lives left:\n%d\n", mLives));
    if (parser)
        std::fflush(parser);

    // mGameDifficulty, unlike mCurrent.difficulty, is what decides the parser file.
    Write(out, SimFormat("DIFFICULTY:\t%s\n", DifficultyName(mGameDifficulty)));
    if (!mPath.empty()) {
        std::string path;
        for (int level : mPath)
            path += SimFormat(", %d", level);
        Write(out, "PATH (config levels):\t" + path + "\n");
    }
    Write(out, "DUMPING LEVEL DATA:\n");
    Write(out, SimFormat("\tNUM TREASURE WORDS:\t%d\n", mLevelRecord.treasureWords));
    Write(out, "\tDUMPING WAVE DATA:\n\n");
    for (const SimWaveRecord& wave : mLevelRecord.waves)
        WriteWave(wave, false);
    Write(out, "\n");
    Write(out, "\n");
    std::fflush(out);
}

// Clears the path and the level record, so the new run's reports do not include the previous run's
// levels.
void SimulationHarness::StartRun(int seed)
{
    mSeed = seed;
    mPath.clear();
    StartLevelRecord();
    Write(mFiles[RESULTS], "\n\n------------------- NEW SIMULATION ----------------------\n\n");
    Write(mFiles[RESULTS], SimFormat("SEED VALUE USED: %d\n", seed));
    if (mFiles[RESULTS])
        std::fflush(mFiles[RESULTS]);
}

// Adds an empty wave when the level has none, so callers always get a record. The reference stays
// valid only until the waves vector grows again.
SimWaveRecord& SimulationHarness::CurrentWave()
{
    SimLevelRecord& level = CurrentLevel();
    if (level.waves.empty())
        level.waves.emplace_back();
    return level.waves.back();
}

} // namespace Zant
