// The players' folder damaged between two starts of the game: the data file or the
// high-score file cut, padded, zeroed or gone, a hostile saved game, a hostile user
// number, an overlong settings line, and a save cut short; each start driven through
// the application as the program's own start does it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "framework/util/Buffer.h"
#include "framework/widgets/ListWidget.h"
#include "game/shell/DifficultyDialog.h"
#include "game/shell/NewUserDialog.h"
#include "game/shell/SelectUserDialog.h"
#include "game/shell/HighScoreTables.h"
#include "platform/Paths.h"
#include "game/common/KeyGate.h"
#include "tests/flow/FlowFixture.h"
#include "tests/support/TestSupport.h"

using namespace Zant;

namespace FlowTests {

namespace {

const char* const PLAYER_DATA_PROGRAM_KEY = "SOFTWARE\\Vorlix\\Plindor";
const char* const PLAYER_DATA_LOST_TEXT = "Your saved data was either\nnot found or is corrupted. \nA new one will be created.\n";
const char* const OLDER_DATA_TEXT =
    "Your saved data was from an older version of this game and is not compatible. A new file will be created.\n\n\n";

// The strings of a stored file, and a file of strings.
std::vector<std::string> Strings(const std::string& bytes)
{
    Buffer buffer;
    buffer.SetData(bytes);
    std::vector<std::string> strings;
    while (!buffer.AtEnd())
        strings.push_back(buffer.ReadString());
    return strings;
}

std::string FileOf(const std::vector<std::string>& strings)
{
    Buffer buffer;
    for (const std::string& s : strings)
        buffer.WriteString(s);
    return buffer.ToString();
}

// The files beside path whose names begin with its own and go on.
std::vector<std::string> CopiesBeside(const std::string& path)
{
    std::vector<std::string> copies;
    const std::string name = std::filesystem::path(path).filename().string();
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
        const std::string other = entry.path().filename().string();
        if (other.size() > name.size() && other.compare(0, name.size(), name) == 0)
            copies.push_back(other);
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

bool Exists(const std::string& path)
{
    struct stat st{};
    return lstat(path.c_str(), &st) == 0;
}

} // namespace

class PlayerDataTest : public FlowFixture {
protected:
    // A first start: the title left, Ann made (the test declined) with figures in both
    // the store and her data file.
    void MakeAnn()
    {
        NewPlayerAtMenu("Ann");
        UserProfile* ann = app->mCurProfile;
        ASSERT_NE(ann, nullptr);
        ann->mNumSharksKilled = 12;
        ann->mBestDepth = 800;
        ann->AddWpm(40);
        ann->SetCurrentMode(1, 3400, 6); // lives in the data file
        app->mProfileMgr->WriteUserProfileToRegistry(ann, false, false);
    }
    // The program started again: profiles read afresh, the title left.
    void Restart()
    {
        if (Message() != nullptr)
            Answer(true);
        app->FlushWidgetDeletions();
        app->mCurProfile = nullptr;
        StartProfiles();
        app->LeaveTitleScreen();
    }
    std::string StoreText(const std::string& user, const std::string& value)
    {
        int type = 0;
        std::string data;
        if (!Platform::GetSettingsStore().GetValue(std::string(PLAYER_DATA_PROGRAM_KEY) + "\\Users\\" + user, value, type, data))
            return "<missing>";
        return data;
    }
    void SetStoreText(const std::string& user, const std::string& value, const std::string& text)
    {
        Platform::GetSettingsStore().SetString(std::string(PLAYER_DATA_PROGRAM_KEY) + "\\Users\\" + user, value, text);
    }
    static std::string DataFile(int number) { return UserDataFilePath(number); }
    // The open message closed: the next one names each file set aside (pairs of its
    // name in the player's folder and the name it is kept under), and closing that one
    // leaves no message. With nothing kept, no message follows.
    void ExpectKeptNamedNext(const std::vector<std::pair<std::string, std::string>>& kept)
    {
        Answer(true);
        if (kept.empty()) {
            EXPECT_EQ(Message(), nullptr) << Message()->mDialogLines;
            return;
        }
        ASSERT_EQ(MessageHeader(), "Kept File");
        std::string lines;
        for (const auto& [file, keptAs] : kept)
            lines += (lines.empty() ? "" : "\n") + std::string("The file\n") + file +
                     "\ncould not be used. It is kept as\n" + keptAs + "\n";
        EXPECT_EQ(Message()->mDialogLines, lines);
        Answer(true);
        EXPECT_EQ(Message(), nullptr);
    }
    // Ann as the store and a fresh read of her file give her: the store's figures kept.
    void ExpectAnnsStoreFiguresKept()
    {
        UserProfile* ann = app->mCurProfile;
        ASSERT_NE(ann, nullptr);
        EXPECT_EQ(ann->mName, "Ann");
        EXPECT_EQ(ann->mNumSharksKilled, 12);
        EXPECT_EQ(ann->mBestDepth, 800);
        EXPECT_EQ(ann->GetAverageWpm(), 40);
        EXPECT_EQ(StoreText("Ann", "NumSharksKilled"), "12");
    }
};

TEST_F(PlayerDataTest, ALostDataFileKeepsTheStoresFiguresAndIsSetAside)
{
    MakeAnn();
    const std::string path = DataFile(0);
    const std::string whole = TestSupport::ReadFile(path);
    ASSERT_FALSE(whole.empty());
    struct Case {
        const char* what;
        std::string bytes; // empty: the file is gone
        const char* keptAs;
    };
    const Case cases[] = {
        {"cut by a byte", whole.substr(0, whole.size() - 1), ".bad"},
        {"three bytes too many", whole + "abc", ".bad2"},
        {"gone", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bytes.empty())
            std::filesystem::remove(path);
        else
            TestSupport::WriteFile(path, c.bytes);
        Restart();
        ASSERT_EQ(MessageHeader(), "Error");
        EXPECT_EQ(Message()->mDialogLines, PLAYER_DATA_LOST_TEXT);
        ExpectAnnsStoreFiguresKept();
        EXPECT_EQ(app->mCurProfile->mUserNumber, 0);
        // What lived in the file starts afresh, in a new file that reads back.
        EXPECT_EQ(app->mCurProfile->mModes[1].mBestScore, 0);
        Buffer buffer;
        buffer.SetData(TestSupport::ReadFile(path));
        EXPECT_EQ(app->mCurProfile->ReadData(buffer), StoredFileState::Read);
        if (c.keptAs != nullptr) {
            EXPECT_EQ(TestSupport::ReadFile(path + c.keptAs), c.bytes);
            ExpectKeptNamedNext({{"users/user0.dat", "users/user0.dat" + std::string(c.keptAs)}});
        } else {
            ExpectKeptNamedNext({});
        }
    }
    // The earlier copy was not replaced by the later one.
    EXPECT_EQ(TestSupport::ReadFile(path + ".bad"), whole.substr(0, whole.size() - 1));
    EXPECT_FALSE(Exists(path + ".bad3"));

    // The next start reads the new file without a word.
    Restart();
    EXPECT_EQ(Message(), nullptr);
    ExpectAnnsStoreFiguresKept();
}

// A power cut on a file system that allocates late leaves a file of zeros; other
// damage leaves a file cut short or text where the version stands. Each is the
// player's only copy of that data: it is kept byte for byte beside the new file, the
// player is told once, and what the store holds stays.
TEST_F(PlayerDataTest, ARefusedDataFileIsKeptAsBadAndToldOnce)
{
    MakeAnn();
    const std::string path = DataFile(0);
    const std::string whole = TestSupport::ReadFile(path);
    const std::vector<std::string> strings = Strings(whole);
    ASSERT_EQ(strings[0], "1.01");
    auto withVersion = [&](const char* version) {
        std::vector<std::string> file = strings;
        file[0] = version;
        return FileOf(file);
    };
    auto firstStrings = [&](size_t n) { return FileOf(std::vector<std::string>(strings.begin(), strings.begin() + long(n))); };
    // Cut inside the second mode's best score, "3400": its length and "34" are left.
    constexpr size_t NORMAL_BEST_SCORE = 1 + 424 + 1;
    ASSERT_EQ(strings[NORMAL_BEST_SCORE], "3400");
    const std::string insideAValue =
        whole.substr(0, FileOf(std::vector<std::string>(strings.begin(), strings.begin() + NORMAL_BEST_SCORE)).size() + 4);

    struct Case {
        const char* what;
        std::string bytes;
        const char* told;
    };
    const Case cases[] = {
        {"zeros, even length", std::string(whole.size() & ~size_t(1), '\0'), PLAYER_DATA_LOST_TEXT},
        {"zeros, odd length", std::string(whole.size() | 1, '\0'), PLAYER_DATA_LOST_TEXT},
        {"a few zeros", std::string(4, '\0'), PLAYER_DATA_LOST_TEXT},
        {"version junk", withVersion("junk"), PLAYER_DATA_LOST_TEXT},
        {"version 0.10", withVersion("0.10"), OLDER_DATA_TEXT},
        {"cut between two values", firstStrings(strings.size() - 4), PLAYER_DATA_LOST_TEXT},
        {"cut after the mode records", firstStrings(1 + 6 * 424), PLAYER_DATA_LOST_TEXT},
        {"cut inside a value", insideAValue, PLAYER_DATA_LOST_TEXT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& copy : CopiesBeside(path))
            std::filesystem::remove(std::filesystem::path(path).parent_path() / copy);
        TestSupport::WriteFile(path, c.bytes);
        const size_t boxesBefore = boxes.shown.size();
        Restart();

        // Told once, in one box.
        ASSERT_EQ(MessageHeader(), "Error");
        EXPECT_EQ(Message()->mDialogLines, c.told);
        EXPECT_EQ(boxes.shown.size(), boxesBefore);
        ExpectAnnsStoreFiguresKept();
        EXPECT_EQ(app->mCurProfile->mUserNumber, 0);
        // The damaged input kept byte for byte, once; a new file that reads back.
        EXPECT_EQ(CopiesBeside(path), std::vector<std::string>{"user0.dat.bad"});
        EXPECT_EQ(TestSupport::ReadFile(path + ".bad"), c.bytes);
        Buffer buffer;
        buffer.SetData(TestSupport::ReadFile(path));
        UserProfile reread(app.get());
        EXPECT_EQ(reread.ReadData(buffer), StoredFileState::Read);
        // Where it is kept is said in a message of its own, once.
        ExpectKeptNamedNext({{"users/user0.dat", "users/user0.dat.bad"}});

        // The next start reads the new file without a word and keeps the copy.
        Restart();
        EXPECT_EQ(Message(), nullptr) << Message()->mDialogLines;
        ExpectAnnsStoreFiguresKept();
        EXPECT_EQ(TestSupport::ReadFile(path + ".bad"), c.bytes);
    }
}

// What stands under the player's own number and cannot be read as a file at all is
// his too: it goes aside, is named, and a fresh file takes its place.
TEST_F(PlayerDataTest, WhatStandsInThePlayersFilesPlaceIsKeptAsideAndAFreshFileSaved)
{
    MakeAnn();
    const std::string path = DataFile(0);
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"an empty folder", [&] { std::filesystem::create_directory(path); }},
        {"a folder holding a file",
         [&] {
             std::filesystem::create_directory(path);
             TestSupport::WriteFile(path + "/inside", "kept");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(path);
        for (const std::string& copy : CopiesBeside(path))
            std::filesystem::remove_all(std::filesystem::path(path).parent_path() / copy);
        c.make();
        Restart();
        ASSERT_EQ(MessageHeader(), "Error");
        EXPECT_EQ(Message()->mDialogLines, PLAYER_DATA_LOST_TEXT);
        ExpectAnnsStoreFiguresKept();
        EXPECT_EQ(app->mCurProfile->mUserNumber, 0);
        EXPECT_TRUE(std::filesystem::is_directory(path + ".bad"));
        ExpectKeptNamedNext({{"users/user0.dat", "users/user0.dat.bad"}});
        // Saved in the fresh file, and read back by the next start without a word.
        app->mCurProfile->mNumSharksKilled = 13;
        app->mCurProfile->SetCurrentMode(2, 777, 3);
        app->mProfileMgr->WriteUserProfileToRegistry(app->mCurProfile, false, false);
        EXPECT_TRUE(boxes.shown.empty());
        Restart();
        EXPECT_EQ(Message(), nullptr) << Message()->mDialogLines;
        ASSERT_NE(app->mCurProfile, nullptr);
        EXPECT_EQ(app->mCurProfile->mModes[2].mBestScore, 777);
        app->mCurProfile->mNumSharksKilled = 12;
        app->mProfileMgr->WriteUserProfileToRegistry(app->mCurProfile, false, false);
    }
}

// A data file that cannot be moved aside (a copy under every name it could take) is
// not written over either: the saves fail and say so, and the file stays.
TEST_F(PlayerDataTest, ARefusedDataFileThatCannotBeMovedIsNotWrittenOver)
{
    MakeAnn();
    const std::string path = DataFile(0);
    const std::string zeros(64, '\0');
    TestSupport::WriteFile(path, zeros);
    TestSupport::WriteFile(path + ".bad", "older damage");
    for (int n = 2; n <= 1000; ++n)
        TestSupport::WriteFile(path + ".bad" + std::to_string(n), "");
    Restart();
    ASSERT_EQ(MessageHeader(), "Error");
    EXPECT_EQ(Message()->mDialogLines, PLAYER_DATA_LOST_TEXT);
    EXPECT_EQ(TestSupport::ReadFile(path), zeros);
    EXPECT_EQ(TestSupport::ReadFile(path + ".bad"), "older damage");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, UserProfileMgr::PROFILE_NOT_SAVED_TEXT);

    // Once room is made, the next save moves it aside and writes.
    std::filesystem::remove(path + ".bad1000");
    app->mProfileMgr->WriteUserProfileToRegistry(app->mCurProfile, false, false);
    EXPECT_EQ(TestSupport::ReadFile(path + ".bad1000"), zeros);
    Buffer buffer;
    buffer.SetData(TestSupport::ReadFile(path));
    UserProfile reread(app.get());
    EXPECT_EQ(reread.ReadData(buffer), StoredFileState::Read);
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// A full disk: a save the store cannot take leaves the data file as it was, so that
// the two still agree; the player is told once, and the next save writes both.
TEST_F(PlayerDataTest, AFailedSaveIsToldOnceAndTheNextSaveWritesStoreAndFile)
{
    MakeAnn();
    const std::string path = DataFile(0);
    const std::string before = TestSupport::ReadFile(path);
    UserProfile* ann = app->mCurProfile;
    UserProfileMgr* mgr = app->mProfileMgr;
    auto fileSays = [&](int mode) {
        Buffer buffer;
        buffer.SetData(TestSupport::ReadFile(path));
        UserProfile reread(app.get());
        EXPECT_EQ(reread.ReadData(buffer), StoredFileState::Read);
        return reread.mModes[size_t(mode)].mBestScore;
    };

    store.SetFailWrites(true);
    ann->mNumSharksKilled = 13;
    ann->SetCurrentMode(1, 5000, 7);
    // A game start saves (and enters the last result), and so does every level start.
    Press(100);
    Press(601);
    ASSERT_NE(app->mBoard, nullptr);
    mgr->WriteUserProfileToRegistry(ann, false, false);
    mgr->WriteUserProfileToRegistry(ann, false, true);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, UserProfileMgr::PROFILE_NOT_SAVED_TEXT);
    EXPECT_EQ(StoreText("Ann", "NumSharksKilled"), "12");
    EXPECT_EQ(TestSupport::ReadFile(path), before);

    // Room again: the next save, even one for the store only, writes both.
    store.SetFailWrites(false);
    mgr->WriteUserProfileToRegistry(ann, false, true);
    EXPECT_EQ(StoreText("Ann", "NumSharksKilled"), "13");
    EXPECT_EQ(fileSays(1), 5000);
    EXPECT_EQ(boxes.shown.size(), 1u);

    // A later failure is a new one: told again.
    store.SetFailWrites(true);
    ann->mNumSharksKilled = 14;
    mgr->WriteUserProfileToRegistry(ann, false, false);
    store.SetFailWrites(false);
    EXPECT_EQ(boxes.shown.size(), 2u);
}

// The data file's own write failing (something the writer cannot replace stands
// there) is told too, and the file catches up at the next save.
TEST_F(PlayerDataTest, AFailedDataFileWriteIsToldOnceAndCaughtUpLater)
{
    MakeAnn();
    const std::string path = DataFile(0);
    UserProfile* ann = app->mCurProfile;
    UserProfileMgr* mgr = app->mProfileMgr;
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    ann->SetCurrentMode(1, 6000, 8);
    mgr->WriteUserProfileToRegistry(ann, false, false);
    mgr->WriteUserProfileToRegistry(ann, false, false);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, UserProfileMgr::PROFILE_NOT_SAVED_TEXT);

    std::filesystem::remove(path);
    mgr->WriteUserProfileToRegistry(ann, false, true);
    Buffer buffer;
    buffer.SetData(TestSupport::ReadFile(path));
    UserProfile reread(app.get());
    ASSERT_EQ(reread.ReadData(buffer), StoredFileState::Read);
    EXPECT_EQ(reread.mModes[1].mBestScore, 6000);
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(PlayerDataTest, ADamagedHighScoreFileIsToldOnceAndSetAside)
{
    MakeAnn();
    const std::string path = UserProfileMgr::HighScoreFilePath();
    HighScoreTables tables;
    tables.SetDefaults();
    tables.Enter(true, {5000, -1, "Ann", -1});
    Buffer file;
    tables.Write(file, "1.01", 100);
    const std::string whole = file.ToString();
    std::string random(whole.size(), '\0');
    uint32_t state = 12345;
    for (char& c : random) {
        state = state * 214013 + 2531011;
        c = static_cast<char>(state >> 16);
    }
    struct Case {
        const char* what;
        std::string bytes; // empty: the file is gone
    };
    const Case cases[] = {
        {"cut", whole.substr(0, whole.size() / 2)},
        {"zeroed", std::string(whole.size(), '\0')},
        {"random", random},
        {"removed", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path + ".bad");
        if (c.bytes.empty())
            std::filesystem::remove(path);
        else
            TestSupport::WriteFile(path, c.bytes);
        Restart();
        ASSERT_EQ(MessageHeader(), "Error");
        EXPECT_EQ(Message()->mDialogLines, WinBTApp::HIGH_SCORES_LOST_TEXT);
        EXPECT_EQ(app->mProfileMgr->GetHighScore(true, 0), HighScoreTables::DefaultAbyss()[0]);
        if (c.bytes.empty()) {
            EXPECT_FALSE(Exists(path + ".bad"));
            ExpectKeptNamedNext({});
        } else {
            EXPECT_EQ(TestSupport::ReadFile(path + ".bad"), c.bytes);
            ExpectKeptNamedNext({{"users/user.idx", "users/user.idx.bad"}});
        }
        ExpectAnnsStoreFiguresKept();

        // Once: the next start finds the new tables.
        Restart();
        EXPECT_EQ(Message(), nullptr);
    }

    // With the player's own file lost as well, one box says both.
    std::filesystem::remove(path);
    std::filesystem::remove(DataFile(0));
    Restart();
    ASSERT_EQ(MessageHeader(), "Error");
    EXPECT_EQ(Message()->mDialogLines, std::string(PLAYER_DATA_LOST_TEXT) + "\n" + WinBTApp::HIGH_SCORES_LOST_TEXT);

    // Both damaged: one message after it names both kept files.
    TestSupport::WriteFile(path, whole.substr(0, 7));
    TestSupport::WriteFile(DataFile(0), std::string(9, '\0'));
    std::filesystem::remove(path + ".bad");
    Restart();
    EXPECT_EQ(Message()->mDialogLines, std::string(PLAYER_DATA_LOST_TEXT) + "\n" + WinBTApp::HIGH_SCORES_LOST_TEXT);
    ExpectKeptNamedNext({{"users/user.idx", "users/user.idx.bad"}, {"users/user0.dat", "users/user0.dat.bad"}});
}

TEST_F(PlayerDataTest, AHostileSavedGameIsDroppedAndTheRestOfTheFileKept)
{
    MakeAnn();
    struct Case {
        int difficulty;
        int levelIndex;
    };
    const Case cases[] = {{999999999, 6}, {-5, 6}, {-1, 6}, {5, 6}, {2, 36}, {2, 99}, {2, -5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << ", level index " << c.levelIndex);
        UserProfile* ann = app->mCurProfile;
        ASSERT_NE(ann, nullptr);
        ann->SetSavedGame(true, 3, 4321, 0.5, 6, 2, 5);
        ann->mSavedDifficulty = c.difficulty;
        ann->mSavedLevelIndex = c.levelIndex;
        ann->mSavedSiteNumbers = {0, 1, 6};
        app->mProfileMgr->WriteUserProfileToRegistry(ann, false, false);

        Restart();
        ann = app->mCurProfile;
        ASSERT_NE(ann, nullptr);
        EXPECT_EQ(ann->mSavedDifficulty, -1);
        EXPECT_EQ(ann->mSavedLevelIndex, -1);
        EXPECT_TRUE(ann->mSavedSiteNumbers.empty());
        EXPECT_EQ(ann->mModes[1].mBestScore, 3400);
        ExpectAnnsStoreFiguresKept();
        // Adventure asks for a difficulty instead of offering the saved game.
        Press(100);
        EXPECT_EQ(Message(), nullptr) << MessageHeader();
        EXPECT_NE(app->FindDialog(DifficultyDialog::DIALOG_ID), nullptr);
        Press(DifficultyDialog::DIALOG_ID + Dialog::ID_YES); // its cancel button
        EXPECT_EQ(app->mExitCode, EXIT_NORMAL);
    }
    // A saved game the game itself makes is still offered.
    app->mCurProfile->SetSavedGame(true, 3, 4321, 0.5, 6, 2, 5);
    app->mProfileMgr->WriteUserProfileToRegistry(app->mCurProfile, false, false);
    Restart();
    Press(100);
    EXPECT_EQ(MessageHeader(), "CONTINUE?");
}

TEST_F(PlayerDataTest, ALevelFileThatCannotBeLoadedEndsWithTheFatalExitCode)
{
    MakeAnn();
    std::filesystem::remove(dataFolder + "/data/normal-cfg.xml");
    Press(100);
    Press(DifficultyDialog::FIRST_BUTTON_ID + 1);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().text, "There was an error loading the configuration file.");
    EXPECT_EQ(app->mExitCode, EXIT_FATAL);
}

// A stored number that names no file of hers is as good as lost: the one file no
// listed player holds is hers again, read whole, and nothing is set aside.
TEST_F(PlayerDataTest, AUserNumberOutsideTheRosterFindsHerOwnFileAgain)
{
    MakeAnn();
    const std::string annsFile = TestSupport::ReadFile(DataFile(0));
    for (const char* number : {"-5", "2147483647", "5"}) {
        SCOPED_TRACE(number);
        SetStoreText("Ann", "UserNumber", number);
        Restart();
        EXPECT_EQ(Message(), nullptr) << Message()->mDialogLines;
        ExpectAnnsStoreFiguresKept();
        EXPECT_EQ(app->mCurProfile->mUserNumber, 0);
        EXPECT_EQ(app->mCurProfile->mModes[1].mBestScore, 3400);
        EXPECT_FALSE(Exists(DataFile(ParseStoredInt(number))));
        EXPECT_FALSE(Exists(DataFile(0) + ".bad"));
        EXPECT_TRUE(TestSupport::ReadFile(DataFile(0)) == annsFile) << "her file changed";
        app->mProfileMgr->WriteUserProfileToRegistry(app->mCurProfile, false, false);
        EXPECT_EQ(StoreText("Ann", "UserNumber"), "0");
    }
    for (const auto& entry : std::filesystem::directory_iterator(Platform::UserDataFolder() + "/users"))
        EXPECT_EQ(entry.path().filename().string().rfind("user-", 0), std::string::npos) << entry.path();
}

TEST_F(PlayerDataTest, TwoPlayersOfOneNumberEndWithAFileEach)
{
    MakeAnn();
    // Bob made by hand beside Ann under her number: Ann, listed first, keeps it.
    SetStoreText("Bob", "UserNumber", "0");
    SetStoreText("Bob", "NumSharksKilled", "3");
    Restart();
    // Bob is refused Ann's file, which stays hers: the start names it.
    ASSERT_EQ(MessageHeader(), "Kept File");
    EXPECT_EQ(Message()->mDialogLines,
              "The file\nusers/user0.dat\nholds Ann's saved data, not Bob's.\nIt is kept as it is for Ann.\n");
    Answer(true);
    EXPECT_EQ(Message(), nullptr);
    // Choosing Bob tells of his lost data and gives him a number of his own.
    Press(105);
    auto* select = dynamic_cast<SelectUserDialog*>(app->FindDialog(SelectUserDialog::DIALOG_ID));
    ASSERT_NE(select, nullptr);
    select->ListClicked(0, select->mList->GetLineIdx("Bob"), 1);
    select->ButtonDepress(SelectUserDialog::DIALOG_ID + Dialog::ID_YES);
    ASSERT_EQ(MessageHeader(), "Error");
    EXPECT_EQ(Message()->mDialogLines, PLAYER_DATA_LOST_TEXT);
    ASSERT_NE(app->mCurProfile, nullptr);
    EXPECT_EQ(app->mCurProfile->mName, "Bob");
    EXPECT_EQ(app->mCurProfile->mNumSharksKilled, 3);
    EXPECT_EQ(app->mCurProfile->mUserNumber, 1);
    ASSERT_NE(app->mProfileMgr->GetUserProfile("Ann"), nullptr);
    EXPECT_EQ(app->mProfileMgr->GetUserProfile("Ann")->mModes[1].mBestScore, 3400);
    // Nothing was set aside: nothing more is named.
    ExpectKeptNamedNext({});
}

// A player chosen from the list whose file is damaged: the lost-data box, then the
// name his file is kept under, in a box of its own.
TEST_F(PlayerDataTest, AChosenPlayersDamagedFileIsNamedAfterTheLostDataBox)
{
    MakeAnn();
    Press(105);
    auto* list = dynamic_cast<SelectUserDialog*>(app->FindDialog(SelectUserDialog::DIALOG_ID));
    ASSERT_NE(list, nullptr);
    list->ListClicked(0, list->mList->GetLineIdx(SelectUserDialog::CREATE_ROW), 1);
    CreatePlayer("Bob");
    Answer(false);
    app->RemoveDialog(SelectUserDialog::DIALOG_ID);
    ASSERT_EQ(app->mCurProfile->mName, "Bob");
    const std::string zeros(40, '\0');
    TestSupport::WriteFile(DataFile(0), zeros);

    Press(105);
    auto* select = dynamic_cast<SelectUserDialog*>(app->FindDialog(SelectUserDialog::DIALOG_ID));
    ASSERT_NE(select, nullptr);
    select->ListClicked(0, select->mList->GetLineIdx("Ann"), 1);
    select->ButtonDepress(SelectUserDialog::DIALOG_ID + Dialog::ID_YES);
    ASSERT_EQ(MessageHeader(), "Error");
    EXPECT_EQ(Message()->mDialogLines, PLAYER_DATA_LOST_TEXT);
    EXPECT_EQ(TestSupport::ReadFile(DataFile(0) + ".bad"), zeros);
    // The program ended with that message still open: the next start names it again.
    Answer(true);
    ASSERT_EQ(MessageHeader(), "Kept File");
    app->RemoveDialog(Zant::WinBTApp::MESSAGE_DIALOG_ID);
    app->mMessageDialog = nullptr;
    app->mKeptFilesOpen = 0;
    Restart();
    ASSERT_EQ(MessageHeader(), "Kept File");
    EXPECT_EQ(Message()->mDialogLines, "The file\nusers/user0.dat\ncould not be used. It is kept as\nusers/user0.dat.bad\n");
    Answer(true);
    EXPECT_EQ(Message(), nullptr);
    // Told: the next start says nothing of it.
    Restart();
    EXPECT_EQ(Message(), nullptr);
}

// Files kept at earlier starts and never told, under a data folder of any length: all
// are named in one message, once, whichever key closes it, and the list goes with it.
TEST_F(PlayerDataTest, EveryKeptFileIsNamedOnceHoweverLongItsPath)
{
    MakeAnn();
    const std::string inFolder = std::string(100, 'k');
    const std::string folder = Platform::UserDataFolder() + "/" + inFolder;
    std::filesystem::create_directories(folder);
    struct Case {
        const char* how;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"Enter", [&] { Answer(true); }},
        {"Escape", [&] { Type("\x1b"); }},
        {"the second answer", [&] { Answer(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        std::string list, lines;
        for (int n = 1; n <= 4; ++n) {
            const std::string path = folder + "/user" + std::to_string(n) + ".dat";
            TestSupport::WriteFile(path + ".bad", "kept");
            list += path + "\t" + path + ".bad\n";
            const std::string shown = inFolder + "/user" + std::to_string(n) + ".dat";
            lines += (lines.empty() ? "" : "\n") + std::string("The file\n") + shown +
                     "\ncould not be used. It is kept as\n" + shown + ".bad\n";
        }
        ASSERT_GT(list.size(), 400u);
        ASSERT_TRUE(app->WriteRegistryString("KeptUntold", list));
        Restart();
        ASSERT_EQ(MessageHeader(), "Kept File");
        EXPECT_EQ(Message()->mDialogLines, lines);
        Run(Zant::KeyGate::READING_UPDATES + 1); // read before a key answers it
        c.close();
        EXPECT_EQ(Message(), nullptr) << Message()->mDialogLines;
        std::string left;
        EXPECT_FALSE(app->ReadRegistryString("KeptUntold", left)) << left;
        // Told: the next start says nothing of them.
        Restart();
        EXPECT_EQ(Message(), nullptr) << Message()->mDialogLines;
    }
}

// The store in its file, as the program keeps it, rather than in memory.
class StoreFileTest : public PlayerDataTest {
protected:
    StoreFileTest() : storePath(Platform::UserDataFolder() + "/settings.txt")
    {
        std::filesystem::remove(storePath);
        fileStore = std::make_unique<Platform::SettingsStore>(storePath);
        fileStore->CreateKey(PLAYER_DATA_PROGRAM_KEY);
        Platform::SetSettingsStore(fileStore.get());
    }
    ~StoreFileTest() override { Platform::SetSettingsStore(&store); }
    // The file as a new start of the program reads it.
    std::string InFile(const std::string& user, const std::string& value)
    {
        Platform::SettingsStore reread(storePath);
        int type = 0;
        std::string data;
        if (!reread.GetValue(std::string(PLAYER_DATA_PROGRAM_KEY) + "\\Users\\" + user, value, type, data))
            return "<missing>";
        return data;
    }

    // The program started again on the store's file: read as a start reads it, its
    // first writes made (the settings loaded, the write check), the profiles read and
    // the title left.
    void StartFromFile()
    {
        if (Message() != nullptr)
            Answer(true);
        Platform::SetSettingsStore(&store);
        fileStore = std::make_unique<Platform::SettingsStore>(storePath);
        Platform::SetSettingsStore(fileStore.get());
        app->LoadSettings();
        ASSERT_TRUE(app->CheckAdminAccess());
        Restart();
    }

    std::string storePath;
    std::unique_ptr<Platform::SettingsStore> fileStore;
};

TEST_F(StoreFileTest, AProfileSaveCutShortLeavesItWholeOldOrWholeNew)
{
    MakeAnn();
    // A process killed after this many writes of the store's file.
    for (int writes : {0, 1, 5, 40}) {
        SCOPED_TRACE(writes);
        UserProfile* ann = app->mCurProfile;
        const std::string oldSharks = InFile("Ann", "NumSharksKilled");
        const std::string oldDifficulty = InFile("Ann", "vd");
        ann->mNumSharksKilled += 1;
        ann->mLastDifficulty += 1; // among the last values written
        fileStore->SetWritesLeft(writes);
        app->mProfileMgr->WriteUserProfileToRegistry(ann, false, true);
        fileStore->SetWritesLeft(-1);
        const bool sharksNew = InFile("Ann", "NumSharksKilled") != oldSharks;
        const bool difficultyNew = InFile("Ann", "vd") != oldDifficulty;
        EXPECT_EQ(sharksNew, difficultyNew);
        EXPECT_EQ(sharksNew, writes > 0);
    }
}

TEST_F(StoreFileTest, AnOverlongSettingsLineIsPassedOver)
{
    MakeAnn();
    Platform::SetSettingsStore(&store);
    fileStore.reset();
    {
        std::ofstream out(storePath, std::ios::app | std::ios::binary);
        out << std::string(2 * Platform::SettingsStore::MAX_LINE_BYTES, 'x') << "\n";
        out << PLAYER_DATA_PROGRAM_KEY << "\\Users\\Ann\tNGC\tsz\t" << std::string(Platform::SettingsStore::MAX_DATA_BYTES + 1, '7')
            << "\n";
    }
    testing::internal::CaptureStderr();
    fileStore = std::make_unique<Platform::SettingsStore>(storePath);
    const std::string log = testing::internal::GetCapturedStderr();
    Platform::SetSettingsStore(fileStore.get());
    EXPECT_EQ(log, "SettingsStore: 2 unreadable line(s) in " + storePath + " passed over\n");
    Restart();
    ExpectAnnsStoreFiguresKept();
    app->mProfileMgr->WriteUserProfileToRegistry(app->mCurProfile, false, false);
    EXPECT_LT(std::filesystem::file_size(storePath), 64u * 1024u);
}

namespace {

// What stands at path, for comparing a thing before and after it was moved: a file's
// bytes (read whatever its mode, which is put back), a FIFO, a folder's names, a
// link's target.
std::string Describe(const std::string& path)
{
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0)
        return "<nothing>";
    if (S_ISREG(st.st_mode)) {
        chmod(path.c_str(), 0600);
        const std::string bytes = TestSupport::ReadFile(path);
        chmod(path.c_str(), st.st_mode & 07777);
        return "file " + bytes;
    }
    if (S_ISFIFO(st.st_mode))
        return "fifo";
    if (S_ISLNK(st.st_mode))
        return "link " + std::filesystem::read_symlink(path).string();
    std::string names = "folder";
    for (const auto& entry : std::filesystem::directory_iterator(path))
        names += " " + entry.path().filename().string();
    return names;
}

// Every file of a folder by name, with its bytes.
std::map<std::string, std::string> FolderFiles(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = TestSupport::ReadFile(entry.path().string());
    return files;
}

} // namespace

// The store's file damaged, or made unreadable, between two starts. The start keeps
// what stood there as settings.txt.bad before its first write and never writes over
// it, tells the player once in one box naming the file, goes on with the lines it
// could read, and leaves the players' own files alone; the next start says nothing.
TEST_F(StoreFileTest, ARefusedStoreIsKeptAsBadAndToldOnce)
{
    MakeAnn();
    const std::string whole = TestSupport::ReadFile(storePath);
    const std::string users = Platform::UserDataFolder() + "/users";
    const std::map<std::string, std::string> usersBefore = FolderFiles(users);
    ASSERT_FALSE(usersBefore.empty());
    // The value of Ann's shark count: the lines before it are hers and the roster's.
    const size_t counter = whole.find("\\Users\\Ann\tNumSharksKilled\tsz\t");
    ASSERT_NE(counter, std::string::npos);
    const size_t value = whole.find("sz\t", counter) + 3;
    const size_t lineStart = whole.rfind('\n', counter) + 1;
    // Well-formed lines of keys nobody asked for, past any store the game makes.
    std::string junk;
    for (int n = 0; junk.size() <= (17u << 20); ++n)
        junk += "SOFTWARE\\Junk\\k" + std::to_string(n) + "\tv\tdword\t1\n";
    // The same store padded with such lines to one byte over the size the store reads.
    const size_t headerEnd = whole.find('\n') + 1;
    const size_t overBound = Platform::SettingsStore::MAX_FILE_BYTES + 1;
    std::string padding;
    for (int n = 0;; ++n) {
        const std::string line = "SOFTWARE\\Junk\\k" + std::to_string(n) + "\tv\tdword\t1\n";
        if (whole.size() + padding.size() + line.size() > overBound)
            break;
        padding += line;
    }
    padding.resize(overBound - whole.size(), '\n'); // blank lines fill the last bytes
    const std::string justOver = whole.substr(0, headerEnd) + padding + whole.substr(headerEnd);
    // A store of the older format, without the header and end lines: every line of it
    // ended with a line break.
    const std::string older = whole.substr(headerEnd, whole.rfind(Platform::SettingsStore::END_LINE) - headerEnd);
    const std::string headerLine = Platform::SettingsStore::HEADER_LINE;

    struct Case {
        const char* what;
        std::function<void(const std::string&)> make; // puts the store in place
        bool annKept;                                // her lines were read
        bool needsNonRoot = false;                   // root would read it all the same
    };
    const Case cases[] = {
        {"no permission", [&](const std::string& p) { TestSupport::WriteFile(p, whole); chmod(p.c_str(), 0); },
         false, true},
        // Reading this file fails (EIO) for anyone.
        {"read error", [](const std::string& p) { ASSERT_EQ(symlink("/proc/self/mem", p.c_str()), 0); }, false},
        {"fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, false},
        {"folder",
         [](const std::string& p) {
             std::filesystem::create_directory(p);
             TestSupport::WriteFile(p + "/inside", "x");
         },
         false},
        {"zero-filled", [&](const std::string& p) { TestSupport::WriteFile(p, std::string(whole.size(), '\0')); },
         false},
        {"cut inside a line", [&](const std::string& p) { TestSupport::WriteFile(p, whole.substr(0, value + 1)); },
         true},
        {"cut between lines", [&](const std::string& p) { TestSupport::WriteFile(p, whole.substr(0, lineStart)); },
         true},
        {"over-size", [&](const std::string& p) { TestSupport::WriteFile(p, whole + junk); }, false},
        {"just over the size", [&](const std::string& p) { TestSupport::WriteFile(p, justOver); }, false},
        {"empty", [](const std::string& p) { TestSupport::WriteFile(p, ""); }, false},
        {"cut inside the header",
         [&](const std::string& p) { TestSupport::WriteFile(p, headerLine.substr(0, headerLine.size() / 2)); },
         false},
        {"cut at the header's line break", [&](const std::string& p) { TestSupport::WriteFile(p, headerLine); },
         false},
        {"older format cut inside its last value",
         [&](const std::string& p) { TestSupport::WriteFile(p, older.substr(0, value + 1 - headerEnd)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsNonRoot && geteuid() == 0) {
            std::printf("[   NOTE   ] the row \"%s\" needs a user other than root\n", c.what);
            continue;
        }
        for (const std::string& name : CopiesBeside(storePath))
            std::filesystem::remove_all(Platform::UserDataFolder() + "/" + name);
        std::filesystem::remove_all(storePath);
        c.make(storePath);
        const std::string before = Describe(storePath);
        boxes.shown.clear();

        StartFromFile();
        EXPECT_EQ(MessageHeader(), "Error");
        const std::string told = Message() != nullptr ? Message()->mDialogLines : "";
        EXPECT_NE(told.find(storePath), std::string::npos) << told;
        EXPECT_NE(told.find("settings.txt.bad"), std::string::npos) << told;
        // What the player is told follows what could be read.
        const std::string outcome = c.annKept ? "\nand what could be read is used.\n"
                                              : "\nand new settings have been created.\n";
        EXPECT_EQ(told.substr(told.size() - std::min(told.size(), outcome.size())), outcome) << told;
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
        EXPECT_TRUE(Describe(storePath + ".bad") == before) << "settings.txt.bad is not what stood there";
        EXPECT_EQ(CopiesBeside(storePath), std::vector<std::string>{"settings.txt.bad"});
        EXPECT_EQ(app->mProfileMgr->FindUserProfile("Ann") != nullptr, c.annKept);
        if (c.annKept) {
            // Her lines before the cut are kept; the cut count is gone, not misread.
            EXPECT_EQ(app->mProfileMgr->FindUserProfile("Ann")->mBestDepth, 800);
            EXPECT_EQ(app->mProfileMgr->FindUserProfile("Ann")->mNumSharksKilled, 0);
        }
        EXPECT_TRUE(FolderFiles(users) == usersBefore) << "the players' files were touched";

        // Once: the store written at that start is read whole at the next.
        StartFromFile();
        EXPECT_EQ(Message(), nullptr) << Message()->mDialogLines;
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(CopiesBeside(storePath), std::vector<std::string>{"settings.txt.bad"});
        EXPECT_TRUE(Describe(storePath + ".bad") == before);
        EXPECT_TRUE(FolderFiles(users) == usersBefore);
    }
}

// A start that finds the store damaged and ends before the player has closed the
// message telling of it (killed, crashed, the power cut, or quit at the title), at
// each step from keeping the file aside to the open message. A settings.txt stands
// at every step, and the next start finds the store or its .bad and tells, once.
TEST_F(StoreFileTest, AStartEndedBeforeTheTellingIsFollowedByOneThatTells)
{
    using Step = Platform::SettingsStore::KeepStep;
    MakeAnn();
    const std::string whole = TestSupport::ReadFile(storePath);
    const size_t value = whole.find("sz\t", whole.find("\\Users\\Ann\tNumSharksKilled\tsz\t")) + 3;
    struct Damage {
        const char* what;
        std::string bytes;
        bool annKept;
    };
    const Damage damages[] = {
        {"zero-filled", std::string(whole.size(), '\0'), false},
        {"cut inside a line", whole.substr(0, value + 1), true},
    };
    struct Case {
        const char* where;
        int stopAfter; // a step of the keeping write, or -1: the start gets further
        bool titleLeft;
    };
    const Case cases[] = {
        {"the new store written under its temporary name", int(Step::NewFileWritten), false},
        {"the damaged store linked as .bad", int(Step::RefusedFileLinked), false},
        {"the new store in place", int(Step::NewFileInPlace), false},
        {"at the title", -1, false},
        {"with the message open", -1, true},
    };
    for (const Damage& d : damages) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(d.what) + ", ended " + c.where);
            for (const std::string& name : CopiesBeside(storePath))
                std::filesystem::remove_all(Platform::UserDataFolder() + "/" + name);
            TestSupport::WriteFile(storePath, d.bytes);

            // The start, as far as it gets.
            Platform::SetSettingsStore(&store);
            fileStore = std::make_unique<Platform::SettingsStore>(storePath);
            if (c.stopAfter >= 0)
                fileStore->SetStopAfter(Step(c.stopAfter));
            Platform::SetSettingsStore(fileStore.get());
            app->LoadSettings();
            if (c.stopAfter < 0) {
                ASSERT_TRUE(app->CheckAdminAccess());
                app->FlushWidgetDeletions();
                app->mCurProfile = nullptr;
                StartProfiles();
                if (c.titleLeft) {
                    app->LeaveTitleScreen();
                    ASSERT_EQ(MessageHeader(), "Error");
                }
            }
            // It ends there: what it held in memory goes with it, the message unread.
            {
                ASSERT_TRUE(Exists(storePath)) << "no settings.txt stood";
                const std::string standing = TestSupport::ReadFile(storePath);
                Platform::SettingsStore reread(storePath);
                EXPECT_TRUE(standing == d.bytes || reread.GetFileState() == Platform::SettingsStore::FileState::Read)
                    << "no whole settings.txt stood";
            }
            if (Message() != nullptr)
                app->RemoveDialog(Zant::WinBTApp::MESSAGE_DIALOG_ID);
            app->mMessageDialog = nullptr;
            app->mSettingsRefusalOpen = false;

            // The next start tells, naming the file kept as it stood.
            StartFromFile();
            EXPECT_EQ(MessageHeader(), "Error");
            const std::string told = Message() != nullptr ? Message()->mDialogLines : "";
            EXPECT_NE(told.find(storePath), std::string::npos) << told;
            EXPECT_NE(told.find("settings.txt.bad\n"), std::string::npos) << told;
            EXPECT_EQ(told.find("read is used") != std::string::npos, d.annKept) << told;
            EXPECT_EQ(TestSupport::ReadFile(storePath + ".bad"), d.bytes);
            EXPECT_EQ(CopiesBeside(storePath), std::vector<std::string>{"settings.txt.bad"});
            EXPECT_EQ(app->mProfileMgr->FindUserProfile("Ann") != nullptr, d.annKept);

            // Closed, it is not told again.
            StartFromFile();
            EXPECT_EQ(Message(), nullptr) << Message()->mDialogLines;
            EXPECT_EQ(CopiesBeside(storePath), std::vector<std::string>{"settings.txt.bad"});
            EXPECT_EQ(TestSupport::ReadFile(storePath + ".bad"), d.bytes);
        }
    }
}

// Two damages before the first was told (the start that kept the first ended before
// the player read of it): both kept files stand as they were and the box names both,
// whether the second damage left the mark of the first readable or not.
TEST_F(StoreFileTest, EveryKeptStoreNobodyWasToldOfIsNamed)
{
    MakeAnn();
    const std::string whole = TestSupport::ReadFile(storePath);
    struct Case {
        const char* what;
        std::function<std::string(const std::string&)> second; // the second damage, from the store then
    };
    const Case cases[] = {
        {"zero-filled", [](const std::string& text) { return std::string(text.size(), '\0'); }},
        {"cut in its last line", [](const std::string& text) { return text.substr(0, text.size() - 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : CopiesBeside(storePath))
            std::filesystem::remove_all(Platform::UserDataFolder() + "/" + name);
        const std::string first(whole.size(), '\0');
        TestSupport::WriteFile(storePath, first);
        // The start keeps it and ends with the message unread.
        StartFromFile();
        ASSERT_EQ(MessageHeader(), "Error");
        app->RemoveDialog(Zant::WinBTApp::MESSAGE_DIALOG_ID);
        app->mMessageDialog = nullptr;
        app->mSettingsRefusalOpen = false;
        const std::string second = c.second(TestSupport::ReadFile(storePath));
        TestSupport::WriteFile(storePath, second);

        StartFromFile();
        ASSERT_EQ(MessageHeader(), "Error");
        const std::string told = Message()->mDialogLines;
        EXPECT_NE(told.find("settings.txt.bad\n"), std::string::npos) << told;
        EXPECT_NE(told.find("settings.txt.bad2\n"), std::string::npos) << told;
        EXPECT_EQ(TestSupport::ReadFile(storePath + ".bad"), first);
        EXPECT_EQ(TestSupport::ReadFile(storePath + ".bad2"), second);
        EXPECT_EQ(CopiesBeside(storePath), (std::vector<std::string>{"settings.txt.bad", "settings.txt.bad2"}));

        // Closed, neither is told again.
        StartFromFile();
        EXPECT_EQ(Message(), nullptr) << Message()->mDialogLines;
    }
}

// Many kept stores beside a store damaged past reading: the box names the newest few
// and counts the rest with their folder, its length the same whatever their number.
TEST_F(StoreFileTest, TheSettingsBoxStaysInsideTheWindowWhateverTheKeptCount)
{
    MakeAnn();
    const std::string whole = TestSupport::ReadFile(storePath);
    const std::string folder = Platform::UserDataFolder();
    std::map<size_t, long> boxLines;
    for (size_t kept : {size_t(0), size_t(2), size_t(3), size_t(4), size_t(15)}) {
        SCOPED_TRACE(kept);
        for (const std::string& name : CopiesBeside(storePath))
            std::filesystem::remove_all(folder + "/" + name);
        for (size_t n = 1; n <= kept; ++n)
            TestSupport::WriteFile(storePath + ".bad" + (n == 1 ? "" : std::to_string(n)), "earlier");
        TestSupport::WriteFile(storePath, std::string(whole.size(), '\0'));
        StartFromFile();
        ASSERT_EQ(MessageHeader(), "Error");
        KeyDialog* box = Message();
        const std::string told = box->mDialogLines;
        const std::string keptNow = "settings.txt.bad" + (kept == 0 ? std::string() : std::to_string(kept + 1));
        EXPECT_NE(told.find("It has been kept as\n" + keptNow + "\n"), std::string::npos) << told;
        size_t named = 0;
        for (size_t at = told.find("and an earlier one as\n"); at != std::string::npos;
             at = told.find("and an earlier one as\n", at + 1))
            ++named;
        EXPECT_EQ(named, std::min<size_t>(kept, 3)) << told;
        if (kept > 3) {
            EXPECT_NE(told.find("and " + std::to_string(kept - 3) + " more kept earlier in\n" + folder + "\n"),
                      std::string::npos)
                << told;
        }
        if (kept > 0) {
            EXPECT_NE(told.find("settings.txt.bad" + (kept == 1 ? std::string() : std::to_string(kept)) + "\n"),
                      std::string::npos)
                << told;
        }
        boxLines[kept] = std::count(told.begin(), told.end(), '\n');
        Answer(true);
        // Ann's key is gone with the unreadable store: a newcomer's name is asked.
        app->RemoveDialog(NewUserDialog::DIALOG_ID);
    }
    EXPECT_EQ(boxLines[15], boxLines[4]);
    EXPECT_EQ(boxLines[4], boxLines[3] + 2);
}

// A store a little under the size bound is read. When the start's own writes would
// take it past the bound it is kept as it stood and told (its size named, no word of
// a full disk), and the start goes on with a fresh store that keeps the players; with
// room enough it is simply written back, at the start and at a player's save.
TEST_F(StoreFileTest, AStoreNearTheSizeBoundIsKeptOrWrittenBack)
{
    MakeAnn();
    const std::string whole = TestSupport::ReadFile(storePath);
    const size_t headerEnd = whole.find('\n') + 1;
    const std::string users = Platform::UserDataFolder() + "/users";
    const std::map<std::string, std::string> usersBefore = FolderFiles(users);
    struct Case {
        size_t under;
        bool keptAside;
    };
    for (const Case& c : {Case{20, true}, Case{4096, false}}) {
        SCOPED_TRACE(c.under);
        // Ann's store with well-formed lines of keys nobody asked for up to the size.
        const size_t size = Platform::SettingsStore::MAX_FILE_BYTES - c.under;
        std::string padding;
        for (int n = 0; whole.size() + padding.size() < size; ++n) {
            std::string line = "SOFTWARE\\Junk\\k" + std::to_string(n) + "\tv\tsz\t";
            // The last one's value fills the store to the byte: no blank line to drop.
            const size_t left = size - whole.size() - padding.size() - line.size() - 1;
            line += std::string(std::min<size_t>(left, 4000), 'j') + "\n";
            padding += line;
        }
        const std::string text = whole.substr(0, headerEnd) + padding + whole.substr(headerEnd);
        ASSERT_EQ(text.size(), size);
        Platform::SetSettingsStore(&store);
        fileStore.reset();
        for (const std::string& name : CopiesBeside(storePath))
            std::filesystem::remove_all(Platform::UserDataFolder() + "/" + name);
        TestSupport::WriteFile(storePath, text);
        boxes.shown.clear();

        StartFromFile();
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
        EXPECT_TRUE(FolderFiles(users) == usersBefore) << "the players' files were touched";
        if (c.keptAside) {
            ASSERT_EQ(MessageHeader(), "Error");
            const std::string told = Message()->mDialogLines;
            EXPECT_NE(told.find("had grown to the most the game can keep"), std::string::npos) << told;
            EXPECT_EQ(told.find("was larger"), std::string::npos) << told;
            EXPECT_NE(told.find("settings.txt.bad\n"), std::string::npos) << told;
            EXPECT_EQ(told.find("disk"), std::string::npos) << told;
            // The roster went over into the fresh store: Ann is still the player.
            ExpectAnnsStoreFiguresKept();
            EXPECT_EQ(InFile("Ann", "NumSharksKilled"), "12");
            // Kept as the start found it: a whole store holding Ann.
            Platform::SettingsStore kept(storePath + ".bad");
            EXPECT_EQ(kept.GetFileState(), Platform::SettingsStore::FileState::Read);
            int type = 0;
            std::string sharks;
            EXPECT_TRUE(kept.GetValue(std::string(PLAYER_DATA_PROGRAM_KEY) + "\\Users\\Ann", "NumSharksKilled", type, sharks));
            EXPECT_EQ(sharks, "12");
            EXPECT_LT(TestSupport::ReadFile(storePath).size(), 65536u);
            continue;
        }
        EXPECT_EQ(fileStore->GetFileState(), Platform::SettingsStore::FileState::Read);
        EXPECT_EQ(Message(), nullptr) << Message()->mDialogLines;
        ASSERT_NE(app->mCurProfile, nullptr);
        app->mCurProfile->mNumSharksKilled = 99;
        app->mProfileMgr->WriteUserProfileToRegistry(app->mCurProfile, false, false);
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
        EXPECT_EQ(InFile("Ann", "NumSharksKilled"), "99");
        EXPECT_FALSE(Exists(storePath + ".bad"));
    }
}

// The message about a damaged store closes over the name entry of a first start: the
// newcomer's typing goes into the name at once, whichever key closed the message.
TEST_F(StoreFileTest, TheNameEntryHasTheKeysOnceTheMessageCloses)
{
    struct Case {
        const char* how;
        const char* key; // the key that closes the message
    };
    const Case cases[] = {{"space", " "}, {"escape", "\x1b"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        for (const std::string& name : CopiesBeside(storePath))
            std::filesystem::remove_all(Platform::UserDataFolder() + "/" + name);
        TestSupport::WriteFile(storePath, std::string(4000, '\0'));
        StartFromFile();
        ASSERT_EQ(MessageHeader(), "Error");
        ASSERT_NE(app->FindDialog(NewUserDialog::DIALOG_ID), nullptr);
        Run(Zant::KeyGate::READING_UPDATES);
        Type(c.key);
        ASSERT_EQ(Message(), nullptr);
        Type("Eve");
        auto* entry = dynamic_cast<NewUserDialog*>(app->FindDialog(NewUserDialog::DIALOG_ID));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetName(), "Eve");
        // Back to the title for the next way of closing.
        app->RemoveDialog(NewUserDialog::DIALOG_ID);
        app->KillScreen();
    }
}

TEST_F(PlayerDataTest, LeftoverTemporaryFilesOfDeadWritersAreSwept)
{
    MakeAnn();
    const int dead = TestSupport::DeadProcessId();
    const std::string users = Platform::UserDataFolder() + "/users/";
    const std::string deadOnes[] = {users + "user0.dat.tmp-" + std::to_string(dead),
                                    users + "user.idx.tmp-" + std::to_string(dead)};
    const std::string kept[] = {users + "user1.dat.tmp-" + std::to_string(getppid()), users + "notes.tmp-12x"};
    for (const std::string& p : deadOnes)
        TestSupport::WriteFile(p, "partial");
    for (const std::string& p : kept)
        TestSupport::WriteFile(p, "partial");
    Restart();
    for (const std::string& p : deadOnes)
        EXPECT_FALSE(Exists(p)) << p;
    for (const std::string& p : kept)
        EXPECT_TRUE(Exists(p)) << p;
}

} // namespace FlowTests
