// A board built without the game's application: a small fake host stands in for the
// game flow, the assets are the program's own (images, fonts and words from the
// program folder), and the board runs headless with keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/app/ZantApp.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/FontHost.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/util/MersenneTwister.h"
#include "framework/widgets/WidgetManager.h"
#include "game/assets/GameAssets.h"
#include "game/creatures/Shark.h"
#include "game/play/Board.h"
#include "game/play/BoardHost.h"
#include "game/play/Player.h"
#include "game/play/WordLists.h"
#include "tests/support/AppFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextContrast.h"

using namespace Zant;

namespace {

// The game flow as the board sees it, with nothing behind it but a generator, the
// word lists and a record of what the board asked for.
class FakeHost : public BoardHost, public WordListHost {
public:
    // The word lists get this host as their WordListHost, so their messages, section notices and
    // debug lines come back to the three overrides at the end of the class.
    FakeHost(ZantApp* framework, GameAssets& assets) : words(*this), mFramework(framework), mAssets(assets) {}

    GameAssets& Assets() override { return mAssets; }
    // One generator with a fixed seed serves all the board's game randomness, so each run draws
    // the same sequence.
    MersenneTwister& GetGameRandom() override { return random; }
    // Depth 0 and difficulty 0 match the difficulty that LoadEasyLevels loads and resets the waves
    // for.
    int GetBoardAbyssDepth() override { return 0; }
    int ScreenWidth() const override { return 640; }
    int ScreenHeight() const override { return 480; }
    int Difficulty() const override { return 0; }
    WidgetManager* Widgets() override { return mFramework->mWidgetManager; }
    // Shot words come from the same WordLists object as GetUniqueWord below.
    std::string GetShotWord(int minLen, int maxLen) override { return words.GetUniqueWord(minLen, maxLen); }
    bool IsDiverInBossFight(const Player* diver) const override { return diver->mState == Player::BOSS_FIGHT; }
    double DiverX(const Player* diver) const override { return diver->mX; }
    double DiverY(const Player* diver) const override { return diver->mY; }
    // Null until StartBoard sets it, and again once a test clears it before deleting the board;
    // GetPlayer checks for that.
    CreatureBoard* GetCreatureBoard() const override { return board; }

    ZantApp* Framework() override { return mFramework; }
    Board* GetBoard() const override { return board; }
    Player* GetPlayer() const override { return board ? board->mPlayer : nullptr; }
    // The board is given no status bar, ambience loop, profile or game-over dialog here; each is
    // returned as null.
    StatusBar* GetStatusBar() const override { return nullptr; }
    Config* GetConfig() const override { return config; }
    bool EffectsOn() const override { return false; }
    int OpenDialogCount() const override { return 0; }
    void SelectGameCursor(int) override {}
    void DemoSync(const std::string&) override {}
    bool PlaySong(int position) override
    {
        // Every song request is kept in order for the tests, and the last one becomes the current
        // song.
        songs.push_back(position);
        mSong = position;
        return true;
    }
    int CurrentSong() const override { return mSong; }
    SoundInstance* AmbienceLoop() const override { return nullptr; }
    int GetTreasureIndex() override { return IMAGE_GEM_GREEN; }
    int TreasureImage() const override { return IMAGE_GEM_GREEN; }
    std::string GetTreasureName() override { return "Pearl"; }
    std::string GemName() const override { return "Green"; }
    int RunTypingTime() const override { return 0; }
    int RunHits() const override { return 0; }
    int RunMisses() const override { return 0; }
    int RunPlayTime() const override { return 0; }
    std::string GetUniqueWord(int minLen, int maxLen) override { return words.GetUniqueWord(minLen, maxLen); }
    std::string GetThemeWord(int minLen, int maxLen, int themeMin, int themeMax) override
    {
        return words.GetThemeWord(minLen, maxLen, themeMin, themeMax);
    }
    std::string GetDifficultyWord(int minDiff, int maxDiff) override { return words.GetDifficultyWord(minDiff, maxDiff); }
    void ResetUsedLetters() override { words.UsedLetters().clear(); }
    void ForgetUsedLetters() override { words.UsedLetters().clear(); }
    // Random letters are always the single letter Q.
    std::string MakeRandomLetters(bool) override { return "Q"; }
    void FindCharInTypedText(char) override {}
    UserProfile* CurrentProfile() const override { return nullptr; }
    bool GetProfileFlag() const override { return false; }
    void SetProfileFlag(bool) override {}
    void WriteProfile(UserProfile*, bool, bool) override {}
    // Saves, map screens and pressed commands are only counted or recorded, never acted on.
    void SaveGameProgress(bool, bool) override { ++saves; }
    void ShowMapScreen() override { ++mapScreens; }
    void ShowLevelHint() override {}
    void ShowHintDialog(const std::string&, const std::string&) override {}
    void PressCommand(int id) override { commands.push_back(id); }
    GameOverDialog* OpenGameOverDialog(Player*, const GameOverFigures&, int) override { return nullptr; }
    void CloseGameOverDialog(Player*) override {}

    // Any message from the word lists fails the test but lets it go on.
    void ShowWordListMessage(const std::string& text) override { ADD_FAILURE() << text; }
    void WordListSectionLoaded() override {}
    void WordListDebugLine(const std::string&) override {}

    MersenneTwister random{2026};
    WordLists words;
    Board* board = nullptr;
    Config* config = nullptr;
    std::vector<int> songs;
    std::vector<int> commands;
    int saves = 0;
    int mapScreens = 0;

private:
    ZantApp* mFramework;
    GameAssets& mAssets;
    int mSong = -1;
};

// The program's images and fonts in a GameAssets, as the application loads them.
class ProgramAssets {
public:
    // Every image is loaded by its program name from the images folder, relative to the working
    // folder that the tests set to the game folder.
    explicit ProgramAssets(ZantApp* app) : assets(app)
    {
        for (int i = 0; i < GameAssets::NUM_IMAGES; ++i)
            assets.SetImage(i, app->LoadImageFile(std::string("images\\") + GameAssets::IMAGE_NAMES[i]));
        // Each font slot is paired with its data file; the two Myriad 15 slots load the same file
        // into separate objects.
        const std::pair<Font**, const char*> fonts[] = {
            {&assets.mFontGillSans10Bold, "data\\GillSansMT10Bold.txt"},
            {&assets.mFontCourier15Bold, "data\\CourierFinalDraft15Bold.txt"},
            {&assets.mFontMyriad12Bold, "data\\MyriadCondensedWeb12Bold.txt"},
            {&assets.mFontMyriad14Bold, "data\\MyriadCondensedWeb14Bold.txt"},
            {&assets.mFontMyriad15, "data\\MyriadCondensedWeb15.txt"},
            {&assets.mFontMyriad15b, "data\\MyriadCondensedWeb15.txt"},
            {&assets.mFontMyriad28Bold, "data\\MyriadCondensedWeb28Bold.txt"},
            {&assets.mFontSwiss24, "data\\SwissCheesed24.txt"},
        };
        for (const auto& [field, path] : fonts) {
            auto* font = new ImageFont(app, path);
            // A font that fails to load is reported but still stored, so construction goes on.
            EXPECT_TRUE(font->IsLoaded()) << path;
            font->Prepare();
            *field = font;
            mFonts.push_back(font);
        }
    }
    ~ProgramAssets()
    {
        for (Font* font : mFonts)
            delete font;
    }

    GameAssets assets;

private:
    std::vector<Font*> mFonts;
};

std::string ReadProgramFile(const std::string& path)
{
    // Binary mode leaves the bytes as they are; a file that cannot be opened gives an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program's word lists and Easy levels in the host, its first level chosen.
::testing::AssertionResult LoadEasyLevels(FakeHost& host, Config& config)
{
    // A failure in either step comes back as an assertion result that names it, so callers can
    // ASSERT_TRUE on the whole.
    if (!host.words.LoadWordLengthLists())
        return ::testing::AssertionFailure() << "the word lists did not load";
    if (config.LoadText(ReadProgramFile("data/easy-cfg.xml"), 0, "easy-cfg.xml") != Config::LOAD_OK)
        return ::testing::AssertionFailure() << config.GetErrorText();
    config.ResetWaves(0);
    // The host hands out the configuration only once it has loaded.
    host.config = &config;
    return ::testing::AssertionSuccess();
}

// A board of the screen's size started on the configuration's level, among the widgets.
void StartBoard(ZantApp* app, FakeHost& host, Config& config, Board& board)
{
    // The host is given the board before StartLevel, so GetBoard and GetPlayer answer while the
    // level starts.
    host.board = &board;
    board.Resize(0, 0, 640, 480);
    board.StartLevel(&config);
    // Registered last, so the widget manager's UpdateFrame drives a board that has already
    // started.
    app->mWidgetManager->AddWidget(&board);
}

} // namespace

TEST(FakeHostBoard, ABoardRunsWithAFakeHostAndTheProgramsAssets)
{
    // The test runs only where the game's art has been built.
    if (!std::filesystem::exists(TestSupport::GameDir() + "/images/diver_idle.png"))
        GTEST_SKIP() << "the art is not built in " << TestSupport::GameDir();
    // Kept for the whole test, so the relative image, font and data paths are read from the game
    // folder.
    TestSupport::WorkingFolder folder(TestSupport::GameDir());
    TestSupport::AppFixture<ZantApp> fixture;
    ZantApp* app = fixture.app.get();
    ProgramAssets program(app);
    ASSERT_NE(program.assets.GetImage(IMAGE_SHARK_BASIC_SWIM), nullptr);
    FakeHost host(app, program.assets);
    Config config(&host);
    ASSERT_TRUE(LoadEasyLevels(host, config));
    // The board lives on the heap; it is unregistered and unhooked from the host before it is
    // deleted at the end.
    auto* board = new Board(&host);
    StartBoard(app, host, config, *board);

    // The diver goes down and the first wave comes; then its first shark's word is typed.
    Shark* target = nullptr;
    // Runs up to 6000 frames until a shark qualifies; the break leaves only the inner loop, and
    // the outer condition then ends the search.
    for (int update = 0; update < 6000 && target == nullptr; ++update) {
        app->mWidgetManager->UpdateFrame();
        for (Shark* shark : board->mSharks)
            if (shark->mActive && !shark->GetWord().empty() && shark->mX > 0 && shark->mX < 600) {
                target = shark;
                break;
            }
    }
    ASSERT_NE(target, nullptr) << "no shark came within a minute";
    // The word is copied first, since typing it out may change what the shark carries.
    const std::string word = target->GetWord();
    for (char c : word)
        board->HandleKeyChar(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    EXPECT_EQ(board->mLettersHit, static_cast<int>(word.size()));
    // Ten more frames let the kill reach the score before the score and the songs the host
    // recorded are checked.
    for (int update = 0; update < 10; ++update)
        app->mWidgetManager->UpdateFrame();
    EXPECT_GT(board->mPlayer->mScore, 0);
    EXPECT_FALSE(host.songs.empty());

    // Unregistered and unhooked from the host before deletion, so neither the manager nor the host
    // holds a dangling board.
    app->mWidgetManager->RemoveWidget(board);
    host.board = nullptr;
    delete board;
}

// The level-complete panel over the program's own sonar art: at every angle of the
// sweep's four quarters, whatever the beam's bright wedge lies behind, every line
// of the panel, its orange values among them, reads on what is round its letters.
TEST(FakeHostBoard, EveryLineOfTheLevelCompletePanelReadsAtEveryAngleOfTheSweep)
{
    if (!std::filesystem::exists(TestSupport::GameDir() + "/images/sonar_sweep_4.png"))
        GTEST_SKIP() << "the art is not built in " << TestSupport::GameDir();
    TestSupport::WorkingFolder folder(TestSupport::GameDir());
    TestSupport::AppFixture<ZantApp> fixture;
    ZantApp* app = fixture.app.get();
    ProgramAssets program(app);
    // The derived images include the sonar sweeps, which the test then expects to number five.
    program.assets.BuildDerivedImages();
    // The fonts drawn in software, so that their letters land on the frame read back.
    static SoftwareFontHost fontHost;
    // These fonts replace the slots that ProgramAssets filled; the replaced fonts stay in
    // ProgramAssets' own list, which frees them.
    std::vector<std::unique_ptr<Font>> fonts;
    const std::pair<Font**, const char*> faces[] = {
        {&program.assets.mFontGillSans10Bold, "GillSansMT10Bold.txt"},
        {&program.assets.mFontMyriad12Bold, "MyriadCondensedWeb12Bold.txt"},
        {&program.assets.mFontMyriad14Bold, "MyriadCondensedWeb14Bold.txt"},
        {&program.assets.mFontMyriad15, "MyriadCondensedWeb15.txt"},
        {&program.assets.mFontMyriad28Bold, "MyriadCondensedWeb28Bold.txt"},
    };
    for (const auto& [slot, file] : faces) {
        auto* font = new ImageFont(&fontHost, TestSupport::GameDir() + "/data/" + file);
        ASSERT_TRUE(font->IsLoaded()) << file;
        fonts.emplace_back(font);
        *slot = font;
    }
    ASSERT_EQ(program.assets.mSonarSweeps.size(), 5u);
    FakeHost host(app, program.assets);
    Config config(&host);
    ASSERT_TRUE(LoadEasyLevels(host, config));
    Board board(&host);
    StartBoard(app, host, config, board);

    // The panel's lines as a slow, unsteady level leaves them (a narrow "1" of the
    // adjusted speed of "1", no bonus) and as a quick, accurate one does (the bonus lines).
    const struct {
        const char* name;
        int typingTime, hits, misses;
    } levels[] = {{"slow", 60000, 12, 1}, {"quick", 20000, 198, 2}};
    MemoryImage screen;
    screen.Create(640, 480);
    Graphics graphics(&screen);
    for (const auto& level : levels) {
        board.mTypingTime = level.typingTime;
        board.mAccuracyHits = level.hits;
        board.mAccuracyMisses = level.misses;
        board.mAccurateLevels = 3;
        // The panel is opened first, so the alphas set after it override any value it gave them.
        board.ShowLevelComplete();
        // The level's opening fade and banner are long over by its end.
        board.mFadeAlpha = 0;
        board.mIntroAlpha = 0;
        board.mDoneAlpha = 255;
        // Four quarters of four frames each give 16 panels per level, 32 in all.
        for (int sequence = 0; sequence < 4; ++sequence) {
            for (int frame = 1; frame <= 4; ++frame) {
                SCOPED_TRACE(std::string(level.name) + ", quarter " + std::to_string(sequence) + ", frame " +
                             std::to_string(frame));
                for (int i = 0; i < 4; ++i)
                    board.mDoneImages[i] = board.SonarFrame(i, i == sequence ? frame : 0);
                TestSupport::TextRecorder recorder(640, 480);
                // Each call clears the screen to black and draws the board anew, so no earlier
                // frame's pixels remain; the string argument is ignored.
                const auto draw = [&](const std::string&) {
                    graphics.SetColor(Color(0, 0, 0));
                    graphics.FillRect(0, 0, 640, 480);
                    board.Draw(&graphics);
                    ImageLib::Image copy(640, 480);
                    std::copy(screen.GetBits(), screen.GetBits() + 640 * 480, copy.mBits.begin());
                    for (uint32_t& pixel : copy.mBits)
                        pixel |= 0xFF000000u;
                    return copy;
                };
                const TestSupport::TextFrames frames = TestSupport::DrawTextFrames(recorder, draw);
                const auto measures = TestSupport::MeasureTexts(frames, recorder.Texts());
                bool valueSeen = false;
                for (const TestSupport::TextContrast& text : measures) {
                    // Finding the Accuracy label shows the panel was drawn, so the legibility
                    // checks cannot pass on an empty list.
                    valueSeen = valueSeen || text.text == "Accuracy:";
                    EXPECT_TRUE(text.Legible()) << "\"" << text.text << "\" at (" << text.x << ", " << text.y
                                                << ") reads at " << text.ratio << ":1 of " << text.needed;
                }
                EXPECT_TRUE(valueSeen);
            }
        }
    }
    app->mWidgetManager->RemoveWidget(&board);
    // The host's pointer is cleared before the board leaves scope; the board is already off the
    // manager.
    host.board = nullptr;
}
