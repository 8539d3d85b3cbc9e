// The roster of players lost or cut in the settings store while the players' data
// files stay: a new player never takes a number whose file stands in the users
// folder, and a player whose number was lost gets his own file back when it can be
// told, or else a number with no file; nobody's file is written over or set aside.
// Each start is driven through the application from the store's own file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/util/Buffer.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "framework/widgets/EditWidget.h"
#include "game/shell/NewUserDialog.h"
#include "game/shell/SelectUserDialog.h"
#include "platform/Paths.h"
#include "tests/flow/FlowFixture.h"
#include "tests/support/TestSupport.h"

using namespace Zant;

namespace FlowTests {

namespace {

const char* const PROGRAM_KEY = "SOFTWARE\\Vorlix\\Plindor";
const char* const LOST_DATA_TEXT = "Your saved data was either\nnot found or is corrupted. \nA new one will be created.\n";

using Files = std::map<std::string, std::string>;

std::string UsersFolder() { return Platform::UserDataFolder() + "/users"; }

// Every file of the users folder by name, with its bytes ("<folder>" for a folder).
Files UsersFiles()
{
    Files files;
    for (const auto& entry : std::filesystem::directory_iterator(UsersFolder()))
        files[entry.path().filename().string()] =
            entry.is_directory() ? "<folder>" : TestSupport::ReadFile(entry.path().string());
    return files;
}

void PutUsersFiles(const Files& files)
{
    std::filesystem::remove_all(UsersFolder());
    std::filesystem::create_directories(UsersFolder());
    for (const auto& [name, bytes] : files) {
        if (bytes == "<folder>")
            std::filesystem::create_directory(UsersFolder() + "/" + name);
        else
            TestSupport::WriteFile(UsersFolder() + "/" + name, bytes);
    }
}

// The names of before whose contents differ now, or that are gone.
std::vector<std::string> Changed(const Files& before, const Files& now)
{
    std::vector<std::string> changed;
    for (const auto& [name, bytes] : before) {
        auto it = now.find(name);
        if (it == now.end() || it->second != bytes)
            changed.push_back(name);
    }
    return changed;
}

std::string DataFileName(int number) { return "user" + std::to_string(number) + ".dat"; }

} // namespace

class LostRosterTest : public FlowFixture {
protected:
    LostRosterTest() : storePath(Platform::UserDataFolder() + "/settings.txt")
    {
        std::filesystem::remove(storePath);
        std::filesystem::remove(storePath + ".bad");
        fileStore = std::make_unique<Platform::SettingsStore>(storePath);
        fileStore->CreateKey(PROGRAM_KEY);
        Platform::SetSettingsStore(fileStore.get());
    }
    ~LostRosterTest() override
    {
        Platform::SetSettingsStore(&store);
        std::filesystem::remove(storePath);
        std::filesystem::remove(storePath + ".bad");
    }

    // Ann made through the menu at a first start: a saved game on level 7, statistics
    // and tutor progress in her data file, a shark count in the store.
    void MakeAnn()
    {
        NewPlayerAtMenu("Ann");
        UserProfile* ann = app->mCurProfile;
        ASSERT_NE(ann, nullptr);
        ann->mNumSharksKilled = 12;
        ann->SetCurrentMode(1, 3400, 7);
        ann->AddModeStat2(1, 6, 93);
        ann->SetSavedGame(true, 3, 3400, 0.5, 6, 1, 7);
        ann->mLessonResult[4] = 1;
        ann->AddLessonStat3(41, 4);
        app->mProfileMgr->WriteUserProfileToRegistry(ann, false, false);
    }
    // Bob beside Ann, the second player: his best abyss score and a level's accuracy
    // live in his data file, his shark count in the store.
    void AddBob()
    {
        UserProfileMgr* mgr = app->mProfileMgr;
        auto* bob = new UserProfile(app.get());
        bob->mName = "Bob";
        bob->SetUserNumber(mgr->GetFreeUserNumber());
        bob->mNumSharksKilled = 7;
        bob->SetCurrentMode(5, 180483, 3);
        bob->AddModeStat2(2, 4, 88);
        mgr->WriteUserProfileToRegistry(bob, false, false);
        mgr->AddUserProfile(bob);
        ASSERT_EQ(bob->mUserNumber, 1);
    }

    void CloseMessages()
    {
        for (int n = 0; n < 4 && Message() != nullptr; ++n)
            Answer(true);
    }
    // The program started again on the store's file: read as a start reads it, its
    // first writes made, the profiles read and the title left.
    void StartFromFile()
    {
        CloseMessages();
        Platform::SetSettingsStore(&store);
        fileStore = std::make_unique<Platform::SettingsStore>(storePath);
        Platform::SetSettingsStore(fileStore.get());
        app->LoadSettings();
        ASSERT_TRUE(app->CheckAdminAccess());
        // A new program has no menu yet: leaving the title makes it.
        app->KillScreen();
        app->FlushWidgetDeletions();
        app->mCurProfile = nullptr;
        StartProfiles();
        app->LeaveTitleScreen();
    }
    // The store's file as it stood, and a damaged one set aside by an earlier row gone.
    void PutStore(const std::string& text)
    {
        Platform::SetSettingsStore(&store);
        fileStore.reset();
        std::filesystem::remove(storePath + ".bad");
        TestSupport::WriteFile(storePath, text);
    }
    // Chooses a listed player in the player list, as a click on his name and OK do.
    void Choose(const std::string& name)
    {
        CloseMessages();
        Press(105);
        auto* select = dynamic_cast<SelectUserDialog*>(app->FindDialog(SelectUserDialog::DIALOG_ID));
        ASSERT_NE(select, nullptr);
        select->ListClicked(0, select->mList->GetLineIdx(name), 1);
        select->ButtonDepress(SelectUserDialog::DIALOG_ID + Dialog::ID_YES);
    }
    // The figures a fresh read of a player's data file gives.
    static int AbyssBestScore(const std::string& bytes, ZantApp* app)
    {
        Buffer buffer;
        buffer.SetData(bytes);
        UserProfile reread(app);
        EXPECT_EQ(reread.ReadData(buffer), StoredFileState::Read);
        return reread.mModes[5].mBestScore;
    }

    std::string storePath;
    std::unique_ptr<Platform::SettingsStore> fileStore;
};

// A power cut leaves the store zero-filled: the roster is gone, the players' files are
// not. The player made at the next start takes a number under which nothing stands.
TEST_F(LostRosterTest, ANewPlayerAfterTheRosterWasLostLeavesEveryFileAsItStood)
{
    MakeAnn();
    const Files annOnly = UsersFiles();
    const std::string annsFile = annOnly.at(DataFileName(0));
    const std::string zeros(TestSupport::ReadFile(storePath).size(), '\0');

    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> more; // further data files: number, bytes
        int newNumber;
    };
    const Case cases[] = {
        {"the first player's file", {}, 1},
        {"a gap in the numbers", {{2, annsFile}}, 1},
        {"five files", {{1, annsFile}, {2, annsFile}, {3, annsFile}, {4, annsFile}}, 5},
        {"a file of zeros", {{1, std::string(64, '\0')}}, 2},
        {"a folder", {{1, "<folder>"}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Files before = annOnly;
        for (const auto& [number, bytes] : c.more)
            before[DataFileName(number)] = bytes;
        PutUsersFiles(before);
        PutStore(zeros);

        StartFromFile();
        ASSERT_EQ(MessageHeader(), "Error");
        CloseMessages();
        EXPECT_TRUE(app->mProfileMgr->GetProfiles().empty());
        auto* entry = dynamic_cast<NewUserDialog*>(app->FindDialog(NewUserDialog::DIALOG_ID));
        ASSERT_NE(entry, nullptr);
        // The player clicks into the name field.
        app->mWidgetManager->SetFocus(entry->mEditWidget);
        CreatePlayer("Cy");
        ASSERT_EQ(MessageHeader(), "ASSESS WPM?");
        Answer(false);

        UserProfile* cy = app->mCurProfile;
        ASSERT_NE(cy, nullptr);
        EXPECT_EQ(cy->mName, "Cy");
        EXPECT_EQ(cy->mUserNumber, c.newNumber);
        EXPECT_EQ(Changed(before, UsersFiles()), std::vector<std::string>{});
        EXPECT_TRUE(TestSupport::ReadFile(UsersFolder() + "/" + DataFileName(0)) == annsFile) << "Ann's file changed";

        // Cy's game is his own at the next start.
        cy->mNumSharksKilled = 5;
        cy->SetCurrentMode(5, 777, 2);
        app->mProfileMgr->WriteUserProfileToRegistry(cy, false, false);
        const Files withCy = UsersFiles();
        StartFromFile();
        EXPECT_EQ(Message(), nullptr) << Message()->mDialogLines;
        ASSERT_NE(app->mCurProfile, nullptr);
        EXPECT_EQ(app->mCurProfile->mName, "Cy");
        EXPECT_EQ(app->mCurProfile->mUserNumber, c.newNumber);
        EXPECT_EQ(app->mCurProfile->mNumSharksKilled, 5);
        EXPECT_EQ(app->mCurProfile->mModes[5].mBestScore, 777);
        EXPECT_EQ(Changed(withCy, UsersFiles()), std::vector<std::string>{});

        // Cy's file goes missing (deleted, or never on disk before a power cut): he is
        // told and starts afresh under a number with no file; the lost roster's files
        // stay as they stood, none set aside: each names its owner, who is not Cy.
        Files withoutCy = withCy;
        withoutCy.erase(DataFileName(c.newNumber));
        PutUsersFiles(withoutCy);
        StartFromFile();
        ASSERT_EQ(MessageHeader(), "Error");
        EXPECT_EQ(Message()->mDialogLines, LOST_DATA_TEXT);
        ASSERT_NE(app->mCurProfile, nullptr);
        EXPECT_EQ(app->mCurProfile->mName, "Cy");
        EXPECT_EQ(app->mCurProfile->mNumSharksKilled, 5);
        EXPECT_EQ(app->mCurProfile->mUserNumber, c.newNumber);
        EXPECT_EQ(Changed(withoutCy, UsersFiles()), std::vector<std::string>{});
        for (const auto& [name, bytes] : UsersFiles())
            EXPECT_EQ(name.find(".bad"), std::string::npos) << name;
    }
}

// The store cut or damaged where a player's number stood: the number is gone, not 0.
// The one file no listed player holds that names him is his; when none does he
// starts afresh under a number with no file. Either way every file stays as it stood
// and Ann keeps hers.
TEST_F(LostRosterTest, APlayerWhoseNumberWasLostNeverTakesAnotherPlayersFile)
{
    MakeAnn();
    AddBob();
    const Files files = UsersFiles();
    const std::string bobsFile = files.at(DataFileName(1));
    ASSERT_EQ(AbyssBestScore(bobsFile, app.get()), 180483);
    const std::string whole = TestSupport::ReadFile(storePath);

    auto lineOf = [&](const std::string& user, const std::string& value) {
        const size_t at = whole.find("\\Users\\" + user + "\t" + value + "\tsz\t");
        EXPECT_NE(at, std::string::npos) << user << " " << value;
        const size_t start = whole.rfind('\n', at) + 1;
        return std::make_pair(start, whole.find('\n', at) + 1);
    };
    auto without = [&](const std::string& user, const std::string& value = "UserNumber") {
        const auto [start, end] = lineOf(user, value);
        return whole.substr(0, start) + whole.substr(end);
    };
    auto withNumberText = [&](const std::string& user, const std::string& text) {
        const auto [start, end] = lineOf(user, "UserNumber");
        const std::string line = whole.substr(start, end - start);
        const size_t value = line.find("sz\t") + 3;
        return whole.substr(0, start) + line.substr(0, value) + text + "\n" + whole.substr(end);
    };
    // Cut inside the value of Bob's number: his later lines and the file's end are gone.
    const std::string cutInBobsNumber = whole.substr(0, lineOf("Bob", "UserNumber").second - 2);
    // One flipped bit in the key path of one of Bob's lines: "Bob" read as "Bo`".
    const size_t siteFlag = whole.find("\\Users\\Bob\tvl16\t");
    ASSERT_NE(siteFlag, std::string::npos);
    const size_t siteFlagStart = whole.rfind('\n', siteFlag) + 1;
    std::string phantomLine = whole.substr(siteFlagStart, whole.find('\n', siteFlag) + 1 - siteFlagStart);
    phantomLine.replace(phantomLine.find("\\Bob\t"), 5, "\\Bo`\t");
    const std::string withPhantom = whole.substr(0, siteFlagStart) + phantomLine + whole.substr(siteFlagStart);
    auto withoutAnnsNumber = [&]() {
        const auto [start, end] = lineOf("Ann", "UserNumber");
        return whole.substr(0, start) + whole.substr(end);
    };

    struct Case {
        const char* what;
        std::string store;
        Files files;
        int bobsNumber;
        bool bobsFileIsHis; // his figures read back; otherwise he is told and starts afresh
        std::string named = ""; // the box the start names a file refused to him in, if any
    };
    Files twoOrphans = files;
    twoOrphans[DataFileName(3)] = bobsFile;
    Files bobsFileZeroed = files;
    bobsFileZeroed[DataFileName(1)] = std::string(bobsFile.size(), '\0');
    Files bobsFileGone = files;
    bobsFileGone.erase(DataFileName(1));
    // Bob's file gone and a copy of Ann's, whose roster line went, beside.
    Files bobsFileGoneAnOrphanBeside = bobsFileGone;
    bobsFileGoneAnOrphanBeside[DataFileName(3)] = files.at(DataFileName(0));
    auto refused = [](int number) {
        return "The file\nusers/" + DataFileName(number) +
               "\nholds Ann's saved data, not Bob's.\nIt is kept as it is for Ann.\n";
    };
    const Case cases[] = {
        {"cut inside Bob's number", cutInBobsNumber, files, 1, true},
        // A number damaged yet still digits is as good as lost: his file is found again.
        {"Bob's number Ann's", withNumberText("Bob", "0"), files, 1, true},
        {"Bob's number past the roster", withNumberText("Bob", "7"), files, 1, true},
        {"Bob's number negative", withNumberText("Bob", "-1"), files, 1, true},
        {"Bob's number far out", withNumberText("Bob", "99999"), files, 1, true},
        {"Bob's number with no file", withNumberText("Bob", "3"), files, 1, true},
        {"Ann's number negative", withNumberText("Ann", "-5"), files, 1, true},
        {"Bob's number line gone", without("Bob"), files, 1, true},
        {"Bob's number without a digit", withNumberText("Bob", "x"), files, 1, true},
        {"Ann's number line gone", without("Ann"), files, 1, true},
        {"two files nobody holds", without("Bob"), twoOrphans, 2, false},
        {"Bob's file zeroed", without("Bob"), bobsFileZeroed, 2, false},
        {"Bob's file gone", without("Bob"), bobsFileGone, 1, false},
        // Each file names its owner: a number moved onto another player's file, or
        // a file no listed player holds, is never handed to anyone else.
        {"Ann's number Bob's", withNumberText("Ann", "1"), files, 1, true},
        {"Ann's number line gone and Bob's file gone", withoutAnnsNumber(), bobsFileGone, 1, false},
        // Refused a file that names another player, he starts afresh and is told
        // where it stays.
        {"Bob's file gone, another's file beside", whole, bobsFileGoneAnOrphanBeside, 1, false, refused(3)},
        {"Bob's number Ann's and his file gone", withNumberText("Bob", "0"), bobsFileGone, 1, false, refused(0)},
        // The tag his saves write to both gone from the store: his fresh file is his.
        {"Bob's file tag line and file gone", without("Bob", "FileTag"), bobsFileGone, 1, false},
        // A key made by one flipped byte is no player.
        {"a flipped byte in a key path of Bob's", withPhantom, files, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutUsersFiles(c.files);
        PutStore(c.store);
        StartFromFile();
        EXPECT_EQ(MessageHeader() == "Kept File" ? Message()->mDialogLines : "", c.named);
        Choose("Bob");

        UserProfile* bob = app->mCurProfile;
        ASSERT_NE(bob, nullptr);
        EXPECT_EQ(app->mProfileMgr->GetProfiles().size(), 2u);
        EXPECT_EQ(bob->mName, "Bob");
        EXPECT_EQ(bob->mUserNumber, c.bobsNumber);
        if (c.bobsFileIsHis) {
            EXPECT_EQ(Message(), nullptr) << Message()->mDialogLines;
            EXPECT_EQ(bob->mModes[5].mBestScore, 180483);
            EXPECT_EQ(bob->mModes[2].mLevels[4].Sum(2), 88);
        } else {
            ASSERT_EQ(MessageHeader(), "Error");
            EXPECT_EQ(Message()->mDialogLines, LOST_DATA_TEXT);
        }
        // The save made for him as he starts afresh went through.
        for (const Platform::MessageBoxRequest& box : boxes.shown)
            EXPECT_NE(box.text, UserProfileMgr::PROFILE_NOT_SAVED_TEXT);
        boxes.shown.clear();
        // Nothing that stood was written over or moved aside.
        EXPECT_EQ(Changed(c.files, UsersFiles()), std::vector<std::string>{});
        EXPECT_FALSE(std::filesystem::exists(UsersFolder() + "/" + DataFileName(1) + ".bad"));
        EXPECT_FALSE(std::filesystem::exists(UsersFolder() + "/" + DataFileName(0) + ".bad"));

        // Ann still reads her own file.
        Choose("Ann");
        EXPECT_EQ(Message(), nullptr) << Message()->mDialogLines;
        ASSERT_NE(app->mCurProfile, nullptr);
        EXPECT_EQ(app->mCurProfile->mUserNumber, 0);
        EXPECT_EQ(app->mCurProfile->mModes[1].mBestScore, 3400);
        EXPECT_EQ(app->mCurProfile->mSavedLevel, 7);
        EXPECT_EQ(app->mCurProfile->mLessonResult[4], 1);
        EXPECT_EQ(Changed(c.files, UsersFiles()), std::vector<std::string>{});

        // What was told is not told again.
        StartFromFile();
        EXPECT_EQ(Message(), nullptr) << Message()->mDialogLines;
    }
}

// A player's file replaced while the game runs by a file of another player's: when he
// is chosen he is told and starts afresh, and the file stays for its owner, named once.
TEST_F(LostRosterTest, AFileThatCameToHoldAnothersDataIsRefusedAndNamed)
{
    MakeAnn();
    AddBob();
    StartFromFile();
    Files files = UsersFiles();
    files[DataFileName(1)] = files.at(DataFileName(0));
    PutUsersFiles(files);

    Choose("Bob");
    ASSERT_EQ(MessageHeader(), "Error");
    EXPECT_EQ(Message()->mDialogLines, LOST_DATA_TEXT);
    Answer(true);
    ASSERT_EQ(MessageHeader(), "Kept File");
    EXPECT_EQ(Message()->mDialogLines,
              "The file\nusers/user1.dat\nholds Ann's saved data, not Bob's.\nIt is kept as it is for Ann.\n");
    Answer(true);
    EXPECT_EQ(Message(), nullptr);
    ASSERT_NE(app->mCurProfile, nullptr);
    EXPECT_EQ(app->mCurProfile->mName, "Bob");
    EXPECT_EQ(app->mCurProfile->mUserNumber, 2);
    EXPECT_EQ(Changed(files, UsersFiles()), std::vector<std::string>{});

    StartFromFile();
    EXPECT_EQ(Message(), nullptr) << Message()->mDialogLines;
}

} // namespace FlowTests
