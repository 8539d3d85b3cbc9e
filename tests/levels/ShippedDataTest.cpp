// The level files and word lists the build puts in the program folder, read through
// the game's own loaders and held to the rules the board and the pickers rely on.
#include <gtest/gtest.h>

#include <set>

#include "framework/util/MersenneTwister.h"
#include "game/common/Config.h"
#include "game/play/Board.h"
#include "game/shell/WinBTApp.h"
#include "game/play/WordLists.h"
#include "tests/levels/LevelFileBuilder.h"
#include "tests/support/TestSupport.h"
#include "tools/words/StoneNames.h"
#include "tools/words/WordFilter.h"

using Zant::Config;
using Zant::ConfigLevel;
using Zant::ConfigWave;

namespace {

// A host that puts both user messages and debug lines into one vector, so a test can require that
// loading produced neither; section events are ignored, and the generator keeps its default
// construction.
class QuietHost : public Zant::WordListHost {
public:
    Zant::MersenneTwister& GetGameRandom() override { return random; }
    void ShowWordListMessage(const std::string& text) override { messages.push_back(text); }
    void WordListSectionLoaded() override {}
    void WordListDebugLine(const std::string& text) override { messages.push_back(text); }

    Zant::MersenneTwister random;
    std::vector<std::string> messages;
};

// True only for a non-empty word made solely of the letters A to Z, so lowercase letters, digits,
// hyphens and spaces all fail: "AB1-X" would be refused here.
bool IsUpperWord(const std::string& word)
{
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Counts the distinct first characters of a list, for example {"CAT", "COD", "EEL"} gives 2, which
// stands for how many creatures can be on screen at once with different first letters.
size_t FirstLetters(const std::vector<std::string>& words)
{
    std::set<char> letters;
    for (const std::string& w : words)
        letters.insert(w[0]);
    return letters.size();
}

// Holds each enemy of each wave to the limits the pickers need; ThemeMax must be below the theme
// count so that it names a theme that exists.
void CheckEnemies(const ConfigLevel& level, const std::string& where, int themeCount)
{
    for (const ConfigWave& wave : level.Waves) {
        for (const Zant::ConfigEnemy& enemy : wave.Enemies) {
            // Boss waves are not held to count limits, so only other waves need at least one enemy
            // and a maximum no smaller than the minimum.
            if (wave.Kind != Zant::WAVE_BOSS) {
                EXPECT_GE(enemy.MinNumber, 1) << where;
                EXPECT_GE(enemy.MaxNumber, enemy.MinNumber) << where;
            }
            EXPECT_LT(enemy.ThemeMax, themeCount) << where;
            if (wave.Kind == Zant::WAVE_SHARKS || wave.Kind == Zant::WAVE_BOSS) {
                // Word lengths for the length lists.
                EXPECT_GE(enemy.MinDiff, 3) << where;
                EXPECT_LE(enemy.MaxDiff, 7) << where;
                EXPECT_LE(enemy.MinDiff, enemy.MaxDiff) << where;
            }
        }
    }
}

// Loads the shipped themes before each test, because the level checks compare ThemeMax with the
// theme count; an ASSERT failing in SetUp ends that test.
class ShippedData : public ::testing::Test {
protected:
    void SetUp() override
    {
        lists.SetDataFolder(TestSupport::GameDir());
        ASSERT_TRUE(lists.LoadThemes());
    }

    QuietHost host;
    // Declared after host because members are built in declaration order, so the host already
    // exists when the lists take it.
    Zant::WordLists lists{host};
};

} // namespace

// Loads each of the five difficulties 0 to 4 through Config and requires 36 fixed levels and 6
// endless levels for each.
TEST_F(ShippedData, AdventureFilesHoldThirtySixPlayableLevels)
{
    const int themes = static_cast<int>(lists.GetThemes().size());
    for (int difficulty = 0; difficulty <= 4; ++difficulty) {
        LevelFiles::FakeConfigHost configHost;
        Config config(&configHost);
        config.SetDataFolder(TestSupport::GameDir());
        // Load returns 0 on success; on failure the error text goes into the test output.
        ASSERT_EQ(config.Load(difficulty), 0) << config.GetErrorText();
        EXPECT_FALSE(config.IsAbyssMode());
        const auto& levels = config.GetFixedLevels();
        ASSERT_EQ(levels.size(), 36u) << difficulty;
        EXPECT_EQ(config.GetEndlessLevels().size(), 6u);

        int clams = 0, bosses = 0, bonusWaves = 0;
        for (size_t i = 0; i < levels.size(); ++i) {
            const ConfigLevel& level = levels[i];
            const std::string where = "difficulty " + std::to_string(difficulty) + " level " + std::to_string(i + 1);
            EXPECT_GT(level.Settings.DiverSpeed, 0) << where;
            EXPECT_GT(level.Settings.OceanDepth, 0) << where;
            EXPECT_GE(level.Settings.NumForPenalty, 1) << where;
            EXPECT_GE(level.Settings.MinEndDiff, 3) << where;
            EXPECT_LE(level.Settings.MaxEndDiff, 21) << where;
            // A bonus level has no waves and must be among levels 1 to 30 (index below 30); it is
            // counted and skips the wave checks.
            if (level.BonusLevel) {
                ++clams;
                EXPECT_TRUE(level.Waves.empty()) << where;
                EXPECT_LT(i, 30u) << where << ": endless play repeats it";
                continue;
            }
            int ordinary = 0;
            for (size_t w = 0; w < level.Waves.size(); ++w) {
                const int kind = level.Waves[w].Kind;
                if (kind == Zant::WAVE_BOSS) {
                    // Wave indices start at 0, so w + 1 equals the wave count only for the last
                    // wave: a boss anywhere else fails.
                    EXPECT_EQ(w + 1, level.Waves.size()) << where << ": a boss wave comes last";
                    ++bosses;
                } else {
                    ++ordinary;
                }
                // The bool adds 1 for each bonus wave; the count runs over all levels of the
                // difficulty, not per level.
                bonusWaves += kind == Zant::WAVE_BONUS;
            }
            EXPECT_GE(ordinary, 3) << where;
            // FirstWave must index a non-boss wave: with 3 such waves it may be 0, 1 or 2.
            EXPECT_LT(level.FirstWave, ordinary) << where;
            CheckEnemies(level, where, themes);
        }
        // These totals are for the whole difficulty, taken over its 36 levels.
        EXPECT_GE(clams, 2) << difficulty;
        EXPECT_GE(bosses, 4) << difficulty;
        EXPECT_GE(bonusWaves, 10) << difficulty;

        // The difficulty's intended pace is written at the top.
        static const char* const files[] = {"easy-cfg.xml", "normal-cfg.xml", "hard-cfg.xml", "expert-cfg.xml",
                                            "xtreme-cfg.xml"};
        // The file names are listed in difficulty order, so files[difficulty] is the file just
        // loaded; its raw text is read to check the first 200 characters and line ends.
        const std::string text = TestSupport::ReadFile(TestSupport::GameDir() + "/data/" + files[difficulty]);
        EXPECT_NE(text.substr(0, 200).find("words per minute"), std::string::npos) << files[difficulty];
        EXPECT_EQ(text.find('\r'), std::string::npos);
    }
}

// Load(-1) selects abyss mode, whose stages have OceanDepth -1, no bonus levels, no boss waves and
// no endless list.
TEST_F(ShippedData, AbyssFileHasStagesWithoutFloorOrBosses)
{
    LevelFiles::FakeConfigHost configHost;
    Config config(&configHost);
    config.SetDataFolder(TestSupport::GameDir());
    ASSERT_EQ(config.Load(-1), 0) << config.GetErrorText();
    EXPECT_TRUE(config.IsAbyssMode());
    EXPECT_TRUE(config.GetEndlessLevels().empty());
    ASSERT_GE(config.GetFixedLevels().size(), 20u);
    for (const ConfigLevel& stage : config.GetFixedLevels()) {
        EXPECT_EQ(stage.Settings.OceanDepth, -1);
        EXPECT_FALSE(stage.BonusLevel);
        EXPECT_GE(stage.Waves.size(), 3u);
        for (const ConfigWave& wave : stage.Waves)
            EXPECT_NE(wave.Kind, Zant::WAVE_BOSS);
        CheckEnemies(stage, "abyss", static_cast<int>(lists.GetThemes().size()));
    }
}

// Loads every shipped list with the quiet host and the blocklist from the source tree, then checks
// each word's form, each list's size and each raw file's layout.
TEST_F(ShippedData, WordListsAreCleanAndVaried)
{
    ASSERT_TRUE(lists.LoadWordLengthLists());
    ASSERT_TRUE(lists.LoadDifficultyWords());
    ASSERT_TRUE(lists.LoadGemNames());
    ASSERT_TRUE(lists.LoadShipNames());
    // gtest evaluates the streamed text only when the check fails, so front() is read only when
    // the vector has a message.
    EXPECT_TRUE(host.messages.empty()) << host.messages.front();

    WordTools::WordFilter filter;
    // The blocklist comes from the source tree, not from the game folder the lists are read from.
    ASSERT_TRUE(filter.Load(TestSupport::SourceDir() + "/tools/words/blocklist.txt"));
    auto checkWord = [&](const std::string& word, const std::string& list) {
        EXPECT_FALSE(filter.IsBlocked(word)) << word << " in " << list;
    };

    // Each length 3 to 7 needs at least 100 words, at least 20 distinct first letters, and every
    // word exactly its section's length.
    for (int length = 3; length <= 7; ++length) {
        const auto& words = lists.GetLengthList(length);
        ASSERT_GE(words.size(), 100u) << length;
        // Creatures on screen need different first letters; bonus waves bring up to
        // fifteen jellyfish with three-letter words.
        EXPECT_GE(FirstLetters(words), 20u) << length;
        for (const std::string& word : words) {
            EXPECT_TRUE(IsUpperWord(word)) << word;
            EXPECT_EQ(word.size(), static_cast<size_t>(length)) << word;
            checkWord(word, "waves.txt");
        }
    }
    // The map needs exactly one list for every difficulty 3 to 21, each of at least 20 upper-case
    // words.
    for (int diff = 3; diff <= 21; ++diff) {
        ASSERT_EQ(lists.GetDifficultyLists().count(diff), 1u) << diff;
        const auto& words = lists.GetDifficultyLists().at(diff);
        EXPECT_GE(words.size(), 20u) << diff;
        for (const std::string& word : words) {
            EXPECT_TRUE(IsUpperWord(word)) << word;
            checkWord(word, "twords.txt");
        }
    }
    ASSERT_GE(lists.GetThemes().size(), 5u);
    for (size_t t = 0; t < lists.GetThemes().size(); ++t) {
        const auto& words = lists.GetThemes()[t];
        EXPECT_GE(FirstLetters(words), 8u) << lists.GetThemeNames()[t];
        for (const std::string& word : words) {
            EXPECT_TRUE(IsUpperWord(word)) << word;
            checkWord(word, "themes.txt");
        }
    }
    // Gem and ship names are checked together: at least 20 each, none holding '^', none blocked.
    for (const auto* names : {&lists.GetGemNames(), &lists.GetShipNames()}) {
        EXPECT_GE(names->size(), 20u);
        for (const std::string& name : *names) {
            EXPECT_EQ(name.find('^'), std::string::npos) << name;
            checkWord(name, "names");
        }
    }

    // Raw text checks the parsers would hide: no blank line, no carriage return and a final line
    // feed.
    for (const char* file : {"waves.txt", "twords.txt", "themes.txt", "gemnames.txt", "shipnames.txt"}) {
        const std::string text = TestSupport::ReadFile(TestSupport::GameDir() + "/data/" + file);
        EXPECT_EQ(text.find("\n\n"), std::string::npos) << file << " has a blank line";
        EXPECT_EQ(text.find('\r'), std::string::npos) << file;
        EXPECT_EQ(text.back(), '\n') << file;
    }
}

// Each treasure name must hold exactly one stone word by itself, and stay at one when any gem name
// is put before it in the found line.
TEST_F(ShippedData, EveryGemNameReadsRightBeforeEveryTreasure)
{
    ASSERT_TRUE(lists.LoadGemNames());
    ASSERT_FALSE(lists.GetGemNames().empty());
    for (const char* treasure : Zant::WinBTApp::TREASURE_NAMES)
        EXPECT_EQ(WordTools::StoneWords(treasure), 1) << treasure;
    // The line names one stone, the treasure's: no gem name adds a second.
    for (const std::string& gem : lists.GetGemNames())
        for (const char* treasure : Zant::WinBTApp::TREASURE_NAMES) {
            const std::string line = Zant::Board::TreasureFoundLine(gem, treasure);
            // The line's last character is dropped before the stone words are counted.
            EXPECT_EQ(WordTools::StoneWords(line.substr(0, line.size() - 1)), 1) << line;
        }
}

// "Sapphire Sapphire" counting 2 shows that each occurrence counts; "Gemini" counting 0 shows that
// only whole words match; "Moon-Pearl" counting 1 shows that a hyphen splits words; the empty name
// counts 0.
TEST(StoneNames, AStoneIsNamedByAnyWordOfAName)
{
    const struct {
        const char* name;
        int stones;
    } cases[] = {{"the Ebb Sapphire Sapphire", 2}, {"the Pale Tidestone Ruby", 2}, {"the Undertow Gem Gem", 2},
                 {"Moon-Pearl", 1}, {"the Ebb Tide Sapphire", 1}, {"Gemini Tide", 0}, {"Stone", 1}, {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(WordTools::StoneWords(c.name), c.stones) << c.name;
}

// Inflected and upper-case forms must be blocked, while words that merely contain a blocked word,
// such as "grape" or "skill", must pass.
TEST(WordFilter, BlocksWordsTheirFormsAndStemsButNotTheAllowed)
{
    WordTools::WordFilter filter;
    ASSERT_TRUE(filter.Load(TestSupport::SourceDir() + "/tools/words/blocklist.txt"));
    for (const char* word : {"rape", "RAPED", "killers", "bitchy", "shitload", "idiots", "BUTT", "butts"})
        EXPECT_TRUE(filter.IsBlocked(word)) << word;
    for (const char* word : {"shell", "wind", "assess", "butter", "scrap", "grape", "skill"})
        EXPECT_FALSE(filter.IsBlocked(word)) << word;
}
