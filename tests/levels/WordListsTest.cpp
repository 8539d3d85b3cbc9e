// The word lists: file format rules, limits and messages, and the pickers' rules
// with their bounded searches.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/util/MersenneTwister.h"
#include "game/play/WordLists.h"
#include "tests/support/TestSupport.h"

using Zant::MersenneTwister;
using Zant::WordListHost;
using Zant::WordLists;

namespace {

// A seeded host, so draws repeat from run to run; it keeps messages and debug lines apart and
// counts loaded sections.
class FakeWordHost : public WordListHost {
public:
    MersenneTwister& GetGameRandom() override { return random; }
    void ShowWordListMessage(const std::string& text) override { messages.push_back(text); }
    void WordListSectionLoaded() override { ++sections; }
    void WordListDebugLine(const std::string& text) override { debugLines.push_back(text); }

    MersenneTwister random{1234};
    std::vector<std::string> messages;
    std::vector<std::string> debugLines;
    int sections = 0;
};

class WordListsTest : public ::testing::Test {
protected:
    FakeWordHost host;
    WordLists lists{host};
};

// Five words of each length 3..7, every one with a different first letter.
const char* kWaves = "#LENGTH-3\nABE\nBOA\nCAT\nDOG\nEEL\n#END\n"
                     "#LENGTH-4\nFISH\nGULL\nHAKE\nIBIS\nJUNK\n#END\n"
                     "#LENGTH-5\nKELPS\nLIMPS\nMOIST\nNORTH\nOCEAN\n#END\n"
                     "#LENGTH-6\nPLANKS\nQUARTZ\nRIPPLE\nSHOALS\nTIDALS\n#END\n"
                     "#LENGTH-7\nUNDERTO\nVESSELS\nWHALERS\nXYLOSEA\nYELLOWS\n#END\n";

} // namespace

// Five sections give five section callbacks, and a length with no section, such as 8, gives an
// empty list rather than a failure.
TEST_F(WordListsTest, LengthListsFollowTheirSections)
{
    ASSERT_TRUE(lists.ParseWordLengthLists(kWaves));
    EXPECT_EQ(lists.GetLengthList(3), (std::vector<std::string>{"ABE", "BOA", "CAT", "DOG", "EEL"}));
    EXPECT_EQ(lists.GetLengthList(7).size(), 5u);
    EXPECT_TRUE(lists.GetLengthList(8).empty());
    EXPECT_EQ(host.sections, 5);
    EXPECT_TRUE(host.messages.empty());
}

// A #LENGTH-8 section reports each of its words with the same message and stores none; the parse
// still succeeds because the length-3 section gave a word.
TEST_F(WordListsTest, LengthOutsideTheListsReportsEveryWordAndStoresNone)
{
    ASSERT_TRUE(lists.ParseWordLengthLists("#LENGTH-3\nSEA\n#END\n#LENGTH-8\nSEAHORSE\nSEAFLOOR\n#END\n"));
    EXPECT_EQ(host.messages, (std::vector<std::string>{
                                 "wordLen = 8, str = SEAHORSE, temp = 8. Please post this error message!",
                                 "wordLen = 8, str = SEAFLOOR, temp = 8. Please post this error message!"}));
    for (int length = 4; length <= 7; ++length)
        EXPECT_TRUE(lists.GetLengthList(length).empty()) << length;
    EXPECT_EQ(lists.GetLengthList(3), std::vector<std::string>{"SEA"});
}

// Text before the first section and "REEF" between sections are ignored; the blank line and the
// over-long line are skipped, giving one debug line; the last section keeps "OCEAN" without #END
// or a final line feed.
TEST_F(WordListsTest, LineRulesAreTheSameForEveryList)
{
    // CRLF ends, blank lines, over-long lines and a last line without a line feed.
    ASSERT_TRUE(lists.ParseWordLengthLists("junk before\r\n#LENGTH-4\r\nFISH\r\n\r\nTHISLINEISFARTOOLONGFORALIST\r\nGULL\r\n"
                                           "#END\r\nREEF\n#LENGTH-5\nOCEAN"));
    EXPECT_EQ(lists.GetLengthList(4), (std::vector<std::string>{"FISH", "GULL"}));
    EXPECT_EQ(lists.GetLengthList(5), std::vector<std::string>{"OCEAN"});
    EXPECT_EQ(host.debugLines.size(), 1u);

    // Difficulty words are upper-cased but keep digits and hyphens: "ab1-x" is stored as "AB1-X".
    ASSERT_TRUE(lists.ParseDifficultyWords("#DIFF-7\r\nab1-x\r\nreef\r\n\r\n#END\r\n#DIFF-12\nLighthouse\n#END\n"));
    const auto& diffs = lists.GetDifficultyLists();
    ASSERT_EQ(diffs.count(7), 1u);
    EXPECT_EQ(diffs.at(7), (std::vector<std::string>{"AB1-X", "REEF"}));
    EXPECT_EQ(diffs.at(12), std::vector<std::string>{"LIGHTHOUSE"});
}

// A parse that stores no word returns false; the gem names "ABC" and "XY" are both too short to
// count as names.
TEST_F(WordListsTest, ListsWithoutAnyWordAreRefused)
{
    EXPECT_FALSE(lists.ParseWordLengthLists("#LENGTH-3\n#END\n"));
    EXPECT_FALSE(lists.ParseDifficultyWords("nothing here\n"));
    EXPECT_FALSE(lists.ParseGemNames("ABC\n\nXY\n"));
    EXPECT_FALSE(lists.ParseShipNames(""));
}

// Text before the first #THEME is ignored, words are trimmed and upper-cased, the whitespace-only
// line is skipped, "#end" closes a theme in lowercase, and the eight-letter "STARFISH" is not
// kept; theme names keep their case and spaces.
TEST_F(WordListsTest, ThemesAreTrimmedUpperCasedAndKeptShort)
{
    ASSERT_TRUE(lists.ParseThemes("a comment line\n#THEME Sea life\n  abcde  \n\t\ncoral\r\nstarfish\n#end\n"
                                  "#THEME Weather\nrain\n#END\n"));
    ASSERT_EQ(lists.GetThemes().size(), 2u);
    EXPECT_EQ(lists.GetThemes()[0], (std::vector<std::string>{"ABCDE", "CORAL"}));
    EXPECT_EQ(lists.GetThemeNames()[0], "Sea life");
    EXPECT_EQ(lists.GetThemes()[1], std::vector<std::string>{"RAIN"});
    EXPECT_EQ(host.sections, 2);
}

// Each case gets its own host and lists so messages cannot mix; each error gives false and exactly
// one message, and one theme remains afterwards in both cases.
TEST_F(WordListsTest, ThemeFormatErrorsStopWithTheirMessage)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"#THEME Sea\nreef\n", "#THEME found without matching #END in themes.txt"},
        {"#THEME Sea\nreef\n#END\n# note\n#THEME Sky\nrain\n#END\n", "Illegal statement found in themes.txt: # note"},
    };
    for (const Case& c : cases) {
        FakeWordHost caseHost;
        WordLists caseLists(caseHost);
        EXPECT_FALSE(caseLists.ParseThemes(c.text)) << c.text;
        EXPECT_EQ(caseHost.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(caseLists.GetThemes().size(), 1u) << "themes read so far stay";
    }
}

TEST_F(WordListsTest, NamesNeedMoreThanThreeCharacters)
{
    // Names of three characters are dropped, also with a CR end; case and spaces are kept.
    ASSERT_TRUE(lists.ParseGemNames("ABCD\nABC\nABC\r\nSea Star\n"));
    EXPECT_EQ(lists.GetGemNames(), (std::vector<std::string>{"ABCD", "Sea Star"}));
}

// The folder is read when a load runs, not when it is set, so files written after SetDataFolder
// are still found. A missing file and an empty file get different messages, a theme format error
// passes its own message, and a later load that succeeds clears LoadError back to "".
TEST_F(WordListsTest, LoadersReadTheDataFolderAndReportMissingFiles)
{
    TestSupport::TempDir dir;
    std::filesystem::create_directories(dir.File("data"));
    TestSupport::WriteFile(dir.File("data/waves.txt"), kWaves);
    TestSupport::WriteFile(dir.File("data/gemnames.txt"), "Blue Moon\n");
    lists.SetDataFolder(dir.Path());
    TestSupport::WriteFile(dir.File("data/twords.txt"), "");
    TestSupport::WriteFile(dir.File("data/themes.txt"), "#THEME Sea\nCORAL\n");
    EXPECT_TRUE(lists.LoadWordLengthLists());
    EXPECT_EQ(lists.LoadError(), "");
    EXPECT_TRUE(lists.LoadGemNames());
    // Each failure names the file and the problem, for the loading procedure to show.
    EXPECT_FALSE(lists.LoadShipNames());
    EXPECT_EQ(lists.LoadError(), "data\\shipnames.txt: cannot be read");
    EXPECT_FALSE(lists.LoadDifficultyWords());
    EXPECT_EQ(lists.LoadError(), "data\\twords.txt: holds no usable words");
    EXPECT_FALSE(lists.LoadThemes());
    EXPECT_EQ(lists.LoadError(), "#THEME found without matching #END in themes.txt");
    EXPECT_TRUE(lists.LoadGemNames());
    EXPECT_EQ(lists.LoadError(), "");
}

// ---- Treasure words

TEST_F(WordListsTest, DifficultyWordDrawsFromTheRangeWithoutItsMaximum)
{
    // Builds 30 words for every difficulty 3 to 21, named "D<d>W<i>", so a word's prefix before
    // 'W' shows which list it came from.
    std::string text;
    for (int d = 3; d <= 21; ++d) {
        text += "#DIFF-" + std::to_string(d) + "\n";
        for (int i = 0; i < 30; ++i)
            text += "D" + std::to_string(d) + "W" + std::to_string(i) + "\n";
        text += "#END\n";
    }
    ASSERT_TRUE(lists.ParseDifficultyWords(text));

    struct Case {
        int minDiff, maxDiff, low, high;
    };
    // Traced results: {4, 4} gives only 4; {-1, 30} and {-1, -1} give 3 to 20, so 21 is never
    // drawn; the reversed {9, 6} gives 6 to 8. Equal bounds give that value, otherwise the upper
    // bound is excluded.
    const Case cases[] = {{4, 4, 4, 4}, {-1, 30, 3, 20}, {-1, -1, 3, 20}, {9, 6, 6, 8}};
    for (const Case& c : cases) {
        // Clears the memory of treasure words already given, so one case does not use up words for
        // the next.
        lists.ClearTreasureWords();
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) {
            const std::string word = lists.GetDifficultyWord(c.minDiff, c.maxDiff);
            ASSERT_FALSE(word.empty());
            const int d = lists.GetLastTreasureDiff();
            EXPECT_EQ(word.substr(0, word.find('W')), "D" + std::to_string(d));
            seen.insert(d);
        }
        EXPECT_EQ(*seen.begin(), c.low) << c.minDiff << ".." << c.maxDiff;
        EXPECT_EQ(*seen.rbegin(), c.high) << c.minDiff << ".." << c.maxDiff;
    }
}

// The three difficulty-5 words each come once in the first three draws; the fourth draw still
// returns one of them.
TEST_F(WordListsTest, DifficultyWordNeverRepeatsUntilTheRangeIsUsedUp)
{
    ASSERT_TRUE(lists.ParseDifficultyWords("#DIFF-5\nONE\nTWO\nTHREE\n#END\n#DIFF-9\nFAR\n#END\n"));
    std::set<std::string> first;
    for (int i = 0; i < 3; ++i)
        first.insert(lists.GetDifficultyWord(5, 5));
    EXPECT_EQ(first, (std::set<std::string>{"ONE", "TWO", "THREE"}));
    // Used up: the table starts afresh instead of searching forever.
    EXPECT_EQ(first.count(lists.GetDifficultyWord(5, 5)), 1u);
    // A range without any list falls back to the lists there are.
    EXPECT_FALSE(lists.GetDifficultyWord(14, 16).empty());
}

TEST_F(WordListsTest, DifficultyWordWithoutAnyListGivesNothing)
{
    // With no difficulty list loaded, the picker returns an empty string.
    EXPECT_EQ(lists.GetDifficultyWord(3, 21), "");
}

// ---- Unique words

TEST_F(WordListsTest, UniqueWordKeepsFirstLettersApartAndMaximumExclusive)
{
    // Cases trace the length bounds: {3, 7} gives 3 to 6 because 7 is excluded, {5, 5} and {7, 7}
    // give that length, {-1, -1} acts as 3 to 7, and {0, 2} gives only 3. Each round clears the
    // used letters and draws three words, each adding its first letter.
    ASSERT_TRUE(lists.ParseWordLengthLists(kWaves));
    struct Case {
        int minLen, maxLen, shortest, longest;
    };
    const Case cases[] = {{3, 7, 3, 6}, {5, 5, 5, 5}, {-1, -1, 3, 6}, {7, 7, 7, 7}, {0, 2, 3, 3}};
    for (const Case& c : cases) {
        std::set<size_t> lengths;
        for (int round = 0; round < 20; ++round) {
            lists.UsedLetters().clear();
            std::set<char> firsts;
            for (int i = 0; i < 3; ++i) {
                const std::string word = lists.GetUniqueWord(c.minLen, c.maxLen);
                ASSERT_FALSE(word.empty());
                EXPECT_TRUE(firsts.insert(word[0]).second) << word;
                lengths.insert(word.size());
            }
            EXPECT_EQ(lists.UsedLetters().size(), 3u);
        }
        EXPECT_EQ(*lengths.begin(), static_cast<size_t>(c.shortest)) << c.minLen << ".." << c.maxLen;
        EXPECT_EQ(*lengths.rbegin(), static_cast<size_t>(c.longest)) << c.minLen << ".." << c.maxLen;
    }
}

TEST_F(WordListsTest, UniqueWordLooksFurtherWhenTheListRunsOutOfLetters)
{
    ASSERT_TRUE(lists.ParseWordLengthLists(kWaves));
    // In kWaves every first letter from A to Y is used by exactly one word, so "ABCDE" blocks all
    // five three-letter words and the picker must take a word from another length.
    lists.UsedLetters() = "ABCDE"; // every three-letter word is blocked
    const std::string word = lists.GetUniqueWord(3, 3);
    ASSERT_FALSE(word.empty());
    EXPECT_EQ(std::string("ABCDE").find(word[0]), std::string::npos) << word;

    // Every word of every list blocked, fewer than 26 letters in use: a word anyway.
    lists.UsedLetters() = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    EXPECT_FALSE(lists.GetUniqueWord(3, 7).empty());
}

TEST_F(WordListsTest, UniqueWordWithEveryLetterInUseReportsTheProblem)
{
    ASSERT_TRUE(lists.ParseWordLengthLists(kWaves));
    // With all 26 letters used, the picker returns the string "7283" and posts a message carrying
    // the same code.
    lists.UsedLetters() = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    EXPECT_EQ(lists.GetUniqueWord(3, 7), "7283");
    EXPECT_EQ(host.messages, std::vector<std::string>{"The game has encountered a problem (GWW 7283), please shut the "
                                                      "game down ASAP and upload your tuning file"});
}

// ---- Theme words

TEST_F(WordListsTest, ThemeWordAvoidsLettersOnScreenThenFallsBack)
{
    // With "C" in use, only KELP and REEF are allowed, and two draws give both. The third finds no
    // theme word left and falls back to a length-list word: lengths 3 to 4 exclude 4, so it has 3
    // letters. The used letters are then C, K, R and the fallback's first letter.
    ASSERT_TRUE(lists.ParseWordLengthLists(kWaves));
    ASSERT_TRUE(lists.ParseThemes("#THEME Reef\nCORAL\nCLAM\nKELP\nREEF\n#END\n"));
    lists.UsedLetters() = "C";
    std::set<std::string> themed;
    for (int i = 0; i < 2; ++i)
        themed.insert(lists.GetThemeWord(3, 4, -1, -1));
    EXPECT_EQ(themed, (std::set<std::string>{"KELP", "REEF"}));
    // The theme has no usable word left: a word of the asked lengths instead.
    const std::string fallback = lists.GetThemeWord(3, 4, -1, -1);
    EXPECT_EQ(fallback.size(), 3u) << fallback;
    EXPECT_EQ(lists.UsedLetters().size(), 4u);
}

TEST_F(WordListsTest, ThemeWordWithEveryLetterInUseGivesNothingAtOnce)
{
    // All letters used: the picker returns "" at once. A generator seeded like the host's shows
    // that no number was drawn.
    ASSERT_TRUE(lists.ParseThemes("#THEME Reef\nCORAL\n#END\n"));
    lists.UsedLetters() = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    MersenneTwister twin(1234);
    EXPECT_EQ(lists.GetThemeWord(3, 7, 0, 1), "");
    EXPECT_EQ(host.random.Next(), twin.Next()) << "no number drawn";
}

// Themes A and B have indices 0 and 1. Traced results: {1, 9} and {5, 9} give only 1, {0, 2} gives
// both, {1, 0} gives 1, {-1, -1} gives both, {-7, 1} gives only 0. Theme state, letters and recent
// words are cleared before every draw, so each draw picks a theme afresh.
TEST_F(WordListsTest, ThemeRangesBeyondTheThemesStayWithinThem)
{
    ASSERT_TRUE(lists.ParseWordLengthLists(kWaves));
    ASSERT_TRUE(lists.ParseThemes("#THEME A\nAPE\n#END\n#THEME B\nBEE\n#END\n"));
    struct Case {
        int themeMin, themeMax;
        std::set<int> themes;
    };
    const Case cases[] = {{1, 9, {1}}, {5, 9, {1}}, {0, 2, {0, 1}}, {1, 0, {1}}, {-1, -1, {0, 1}}, {-7, 1, {0}}};
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 30; ++i) {
            lists.ClearThemeState();
            lists.UsedLetters().clear();
            lists.ClearRecentWords();
            EXPECT_FALSE(lists.GetThemeWord(3, 7, c.themeMin, c.themeMax).empty());
            seen.insert(lists.GetCurrentTheme());
        }
        EXPECT_EQ(seen, c.themes) << c.themeMin << ".." << c.themeMax;
    }
}

// ---- Gem and ship names

TEST_F(WordListsTest, NamesComeRoundOnlyWhenAllWereGiven)
{
    // The name drawn is kept until ClearCurrentNames; the next draw then skips the name already
    // given, so with two names it gets the other one.
    ASSERT_TRUE(lists.ParseGemNames("Pearl Moon\nSea Glass\n"));
    const std::string first = lists.GetRandomGemName();
    EXPECT_EQ(lists.GetRandomGemName(), first) << "kept until cleared";
    lists.ClearCurrentNames();
    const std::string second = lists.GetRandomGemName();
    EXPECT_NE(second, first);

    // Repeated names in the file still let the used set reset.
    ASSERT_TRUE(lists.ParseShipNames("Gull Wing\nGull Wing\nSalt Maiden\n"));
    std::set<std::string> ships;
    for (int i = 0; i < 10; ++i) {
        lists.ClearCurrentNames();
        ships.insert(lists.GetRandomShipName());
    }
    EXPECT_EQ(ships, (std::set<std::string>{"Gull Wing", "Salt Maiden"}));
}

// ---- Theme picks against the picker as it first was

namespace {

// The theme picker as it was first written: it copies the theme and erases each
// refused candidate. Demos and simulations replay its draws, so the picker must
// give the same word for the same draws. With no length lists loaded, the fallback
// draws one number and finds no word.
class CopyAndErasePicker {
public:
    // A reference picker with its own generator, seeded like the host's, so the same seed gives
    // the same draws.
    CopyAndErasePicker(std::vector<std::string> theme, uint32_t seed) : mTheme(std::move(theme)), mRandom(seed) {}

    std::string Pick()
    {
        // Returns before any draw when all 26 letters are used, like the real picker.
        if (mUsedLetters.size() >= 26)
            return "";
        // The first pick draws once to choose among the themes; there is only one here.
        if (!mThemeChosen) {
            mRandom.Next(); // the one theme there is
            mThemeChosen = true;
        }
        // Copies the whole theme on each pick and erases each refused word, so refusing all n
        // words moves about n * n / 2 words.
        std::vector<std::string> candidates = mTheme;
        while (!candidates.empty()) {
            // The draw is taken modulo the words still left, so each refusal narrows the next draw
            // by one.
            const size_t pick = mRandom.Next() % candidates.size();
            const std::string word = candidates[pick];
            // A word passes only if it is not recent and its first letter is free; operator[]
            // inserts false for a word not seen before.
            if (!mRecentWords[word] && mUsedLetters.find(word[0]) == std::string::npos) {
                mRecentWords[word] = true;
                mUsedLetters += word[0];
                return word;
            }
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
        }
        // When every word is refused, one more draw stands for the fallback, which finds no
        // length-list word.
        mRandom.Next();
        return "";
    }

    // The fields are public so the test can free letters and forget recent words in step with the
    // real lists.
    std::vector<std::string> mTheme;
    MersenneTwister mRandom;
    std::map<std::string, bool> mRecentWords;
    std::string mUsedLetters;
    bool mThemeChosen = false;
};

// A theme of words over a few letters, with repeats, so that refusals are common.
std::vector<std::string> RandomTheme(MersenneTwister& random, size_t size)
{
    std::vector<std::string> theme;
    for (size_t i = 0; i < size; ++i) {
        std::string word(1 + random.Next() % 7, 'A');
        for (char& c : word)
            c = static_cast<char>('A' + random.Next() % 6);
        theme.push_back(word);
    }
    return theme;
}

std::string ThemeFile(const std::vector<std::string>& theme)
{
    // Wraps the words in one theme named "Damaged", closed by #END.
    std::string text = "#THEME Damaged\n";
    for (const std::string& word : theme)
        text += word + "\n";
    return text + "#END\n";
}

} // namespace

TEST(WordListsThemePicks, SameWordsForTheSameDrawsAsCopyAndErase)
{
    // Only this generator chooses the themes; the picker draws come from each seed.
    MersenneTwister lists(77);
    for (uint32_t seed = 1; seed <= 120; ++seed) {
        const std::vector<std::string> theme = RandomTheme(lists, 1 + lists.Next() % 70);
        FakeWordHost host;
        // The host and the reference share the seed, so both pickers see the same sequence of
        // numbers.
        host.random = MersenneTwister(seed);
        WordLists words(host);
        ASSERT_TRUE(words.ParseThemes(ThemeFile(theme)));
        ASSERT_EQ(words.GetThemes().front(), theme);
        CopyAndErasePicker reference(theme, seed);
        // A third generator drives the events, so the events never take numbers from either
        // picker.
        MersenneTwister play(seed + 1000);
        for (int step = 0; step < 60; ++step) {
            const std::string expected = reference.Pick();
            ASSERT_EQ(words.GetThemeWord(3, 7, -1, -1), expected) << "seed " << seed << " step " << step;
            ASSERT_EQ(words.UsedLetters(), reference.mUsedLetters) << "seed " << seed << " step " << step;
            // Creatures leave the screen and letters come free; now and then the
            // used words are forgotten, as a new level does.
            const uint32_t event = play.Next() % 10;
            if (event < 4 && !reference.mUsedLetters.empty()) {
                const size_t at = play.Next() % reference.mUsedLetters.size();
                reference.mUsedLetters.erase(at, 1);
                words.UsedLetters().erase(at, 1);
            } else if (event == 4) {
                reference.mRecentWords.clear();
                words.ClearRecentWords();
            }
        }
        // Equal next draws show that both pickers used the same number of draws over all 60 steps.
        EXPECT_EQ(host.random.Next(), reference.mRandom.Next()) << "seed " << seed << ": as many draws";
    }
}

// A damaged themes.txt: one theme of tens of thousands of words that are all the
// same, so after the first pick every candidate is refused (the input fuzz_wordlists
// found, made here at its size rather than kept as a file).
TEST(WordListsThemePicks, RefusingEveryWordOfALongThemeIsNotQuadratic)
{
    // The first pick takes "SEAWEED"; after that every copy is recent, so each later pick refuses
    // all words and returns "". The lambda returns the ThemePickSteps counted by those later
    // picks.
    auto stepsForPicks = [](size_t size, int picks) {
        FakeWordHost host;
        WordLists words(host);
        EXPECT_TRUE(words.ParseThemes(ThemeFile(std::vector<std::string>(size, "SEAWEED"))));
        EXPECT_EQ(words.GetThemeWord(3, 7, -1, -1), "SEAWEED");
        const uint64_t before = words.ThemePickSteps();
        for (int i = 0; i < picks; ++i) {
            words.UsedLetters().clear();
            EXPECT_EQ(words.GetThemeWord(3, 7, -1, -1), "") << "no length lists to fall back on";
        }
        return words.ThemePickSteps() - before;
    };
    // 310 KB of eight-byte lines, 30 picks: n log n steps each, where copying and
    // erasing moved n * n / 2 words.
    const size_t damaged = 310 * 1024 / 8;
    const uint64_t steps = stepsForPicks(damaged, 30);
    EXPECT_LE(steps, 30u * damaged * 3 * 16) << "about 3 log2(n) steps a refused word";
    // Eight times the words: a little more than eight times the work, not 64 times.
    const uint64_t small = stepsForPicks(4096, 10), large = stepsForPicks(8 * 4096, 10);
    EXPECT_LT(large, 12 * small) << small << " steps against " << large;
}
