// The profile manager: store values, the default user, lookups by name, deletion, and
// the round trip across a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/profiles/ProfileFixture.h"
#include "tests/support/TestSupport.h"

using Zant::UserProfile;
using Zant::UserProfileMgr;

namespace ProfileTests {

// Adds nothing to ProfileFixture; the tests below use its app, store, StoreText, StoredText and
// StoreUser.
class ProfileMgrTest : public ProfileFixture {};

TEST_F(ProfileMgrTest, StoreValuesRoundTripThroughANewManager)
{
    // Every field below gets a value unlike its load-time default, so a field the writer skipped
    // or misread would fail its own check after the reload.
    UserProfile p(app.get());
    p.mName = "Ann";
    p.mUserNumber = 2;
    p.mSeed = 777;
    p.mBestDepth = 1600;
    p.mNumSharksKilled = 11;
    p.mNumPiranhasKilled = 12;
    p.mNumBossesKilled = 3;
    p.mLastLesson = 6;
    p.mNumAbyssSharksKilled = 13;
    p.mNumAbyssPiranhasKilled = 14;
    p.mLastLevel = 4;
    p.mSpacePauses = true;
    p.mPiranhaKillsRun = 15;
    p.mSharkKillsRun = 16;
    p.mWpm = {31, 32, 33, 0, 0, 0, 0, 0, 0, 0};
    p.mLastWpmIndex = 3;
    p.mAbyssBoss = 2;
    p.mExpeditions = 5;
    p.mExpeditionOpen = false;
    p.mTreasures = {1, 0, 2, 0, 3, 0};
    p.mSecretItems = {0, 4, 0, 5};
    // Flags 0 and 35 are set together so that both an early flag and a later one have to survive
    // the round trip.
    p.mSiteFlags[0] = p.mSiteFlags[35] = true;
    p.mLastDifficulty = 3;
    p.mMapHintShown = true;
    {
        // With her data file: a number that names no file of hers is given up.
        UserProfileMgr writer(app.get());
        writer.WriteUserProfileToRegistry(&p, false, false);
    }
    // Values are stored as text under the player's own key and can be read back without a manager.
    EXPECT_EQ(StoredText("Ann", "NBTL"), "4");
    // The version text is written even though the test never set one on p.
    EXPECT_EQ(StoredText("Ann", "Version"), "1.01");

    // A second manager, built after the writer's scope has closed, sees only what reached the
    // store and the data file.
    UserProfileMgr mgr(app.get());
    ASSERT_EQ(mgr.GetProfiles().size(), 1u);
    const UserProfile& r = *mgr.GetProfiles()[0];
    EXPECT_EQ(r.mName, "Ann");
    EXPECT_EQ(r.mUserNumber, 2);
    EXPECT_EQ(r.mSeed, 777);
    EXPECT_EQ(r.mBestDepth, 1600);
    EXPECT_EQ(r.mNumSharksKilled, 11);
    EXPECT_EQ(r.mNumPiranhasKilled, 12);
    EXPECT_EQ(r.mNumBossesKilled, 3);
    EXPECT_EQ(r.mLastLesson, 6);
    EXPECT_EQ(r.mNumAbyssSharksKilled, 13);
    EXPECT_EQ(r.mNumAbyssPiranhasKilled, 14);
    EXPECT_EQ(r.mLastLevel, 4);
    EXPECT_TRUE(r.mSpacePauses);
    EXPECT_EQ(r.mPiranhaKillsRun, 15);
    EXPECT_EQ(r.mSharkKillsRun, 16);
    EXPECT_EQ(r.mWpm, p.mWpm);
    EXPECT_EQ(r.mLastWpmIndex, 3);
    EXPECT_EQ(r.mAbyssBoss, 2);
    EXPECT_EQ(r.mExpeditions, 5);
    EXPECT_FALSE(r.mExpeditionOpen);
    EXPECT_EQ(r.mTreasures, p.mTreasures);
    EXPECT_EQ(r.mSecretItems, p.mSecretItems);
    EXPECT_EQ(r.mSiteFlags, p.mSiteFlags);
    EXPECT_EQ(r.mLastDifficulty, 3);
    EXPECT_TRUE(r.mMapHintShown);
    // mSeenTutorial was never set on p but still reads back true.
    EXPECT_TRUE(r.mSeenTutorial);
    // Ann is reported as the default user although RegisterDefaultUserName was never called.
    EXPECT_EQ(mgr.GetDefaultUserName(), "Ann");
}

TEST_F(ProfileMgrTest, MissingAndHostileValuesTakeTheirDefaults)
{
    // Only UserNumber is sane. The other values are an explicit false, a negative count, a number
    // too large for an int and an index the loader refuses, and each must fall back to a default.
    StoreText("Bo", "UserNumber", "1");
    StoreText("Bo", "SeenTutorial", "0");
    StoreText("Bo", "NumBossesKilled", "-5");
    StoreText("Bo", "AnnoDomini", "99999999999");
    StoreText("Bo", "LastWPMIndex", "12");
    UserProfileMgr mgr(app.get());
    ASSERT_EQ(mgr.GetProfiles().size(), 1u);
    const UserProfile& r = *mgr.GetProfiles()[0];
    // The stored "0" is not taken as false.
    EXPECT_TRUE(r.mSeenTutorial);
    // The stored -5 is clamped to 0.
    EXPECT_EQ(r.mNumBossesKilled, 0);
    EXPECT_EQ(r.mAbyssBoss, -1);
    EXPECT_TRUE(r.mExpeditionOpen);
    // A best depth that was never stored reads as the largest 32-bit int.
    EXPECT_EQ(r.mBestDepth, 2147483647);
    // An index of 12 is refused and becomes 0.
    EXPECT_EQ(r.mLastWpmIndex, 0);
    // A profile with no stored seed still gets a nonzero one.
    EXPECT_NE(r.mSeed, 0);
    // Reading a profile writes its space-bar setting back.
    EXPECT_EQ(StoredText("Bo", "SpacePauses"), std::string("\0\0\0\0", 4));
}

TEST_F(ProfileMgrTest, NamesMatchWithoutLetterCaseExceptForTheDefaultUser)
{
    StoreUser("Bob", 0);
    StoreUser("Ann", 1);
    UserProfileMgr mgr(app.get());
    // Both lookups ignore letter case and return the same object.
    EXPECT_EQ(mgr.FindUserProfile("bob"), mgr.GetUserProfile("BOB"));
    ASSERT_NE(mgr.FindUserProfile("bob"), nullptr);
    EXPECT_EQ(mgr.FindUserProfile("bob")->mName, "Bob");
    EXPECT_EQ(mgr.FindUserProfile("Carl"), nullptr);
    // Registering the default user needs the name's exact case, so "bob" is refused even though a
    // lookup for it succeeds.
    EXPECT_FALSE(mgr.RegisterDefaultUserName("bob"));
    EXPECT_TRUE(mgr.RegisterDefaultUserName("Ann"));
    EXPECT_EQ(mgr.GetDefaultUserName(), "Ann");
    // The default number is the registered player's own number, 1, and not a position in the list.
    EXPECT_EQ(mgr.GetDefaultUserNumber(), 1);
}

TEST_F(ProfileMgrTest, FreeUserNumberIsTheLowestUnused)
{
    // The numbers are stored out of order to show that the lowest gap is chosen, not the next
    // number after the last one stored.
    StoreUser("C", 3);
    StoreUser("A", 0);
    StoreUser("B", 1);
    UserProfileMgr mgr(app.get());
    // Of 3, 0 and 1 in use, the lowest unused number is 2.
    EXPECT_EQ(mgr.GetFreeUserNumber(), 2);
}

// A data file that no listed player holds belongs to a player the roster lost: a new
// player's number passes over it, and the number given names a file of its own.
TEST_F(ProfileMgrTest, TheFreeNumberPassesOverDataFilesNobodyHolds)
{
    // Each case lists the players on the roster and the data files that no roster entry claims.
    struct Case {
        const char* what;
        std::vector<int> listed;
        std::vector<int> files; // data files beside those of the listed players
        bool folder;            // the first of them a folder rather than a file
        int expected;
    };
    // Take "a gap between files": 0 is a stray file, 1 is listed and 2 is a stray file, so the
    // first free number is 3. A folder at a number's path blocks that number just as a file does.
    const Case cases[] = {
        {"files of the listed only", {0, 1}, {}, false, 2},
        {"a file nobody holds", {}, {0}, false, 1},
        {"a gap between files", {1}, {0, 2}, false, 3},
        {"five files nobody holds", {}, {0, 1, 2, 3, 4}, false, 5},
        {"a folder", {}, {0}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The data folder and every user key are cleared first, so nothing from the previous case
        // is left behind.
        std::filesystem::remove_all(Platform::UserDataFolder() + "/users");
        std::vector<std::string> users;
        store.ListSubKeys(std::string(PROGRAM_KEY) + "\\Users", users);
        for (const std::string& user : users)
            store.DeleteKey(std::string(PROGRAM_KEY) + "\\Users\\" + user);
        for (int number : c.listed)
            StoreUser("P" + std::to_string(number), number);
        std::filesystem::create_directories(Platform::UserDataFolder() + "/users");
        for (int number : c.files) {
            const std::string path = Zant::UserDataFilePath(number);
            // Only the first stray number is made a folder, and only in the folder case.
            if (c.folder && number == c.files.front())
                std::filesystem::create_directory(path);
            else
                TestSupport::WriteFile(path, "kept");
        }
        UserProfileMgr mgr(app.get());
        ASSERT_EQ(mgr.GetProfiles().size(), c.listed.size());
        const int number = mgr.GetFreeUserNumber();
        EXPECT_EQ(number, c.expected);
        // The number names a file of its own: the new player's saves are written.
        auto* p = new UserProfile(app.get());
        p->mName = "New";
        p->mUserNumber = number;
        mgr.AddUserProfile(p);
        // The number given must be usable by the new player, meaning no stray file or folder
        // already sits at its path.
        EXPECT_TRUE(mgr.HasUsableNumber(p));
        // Giving out a number must leave the stray files untouched. Folders are skipped because
        // they cannot be read as text.
        for (int n : c.files) {
            if (!(c.folder && n == c.files.front())) {
                EXPECT_EQ(TestSupport::ReadFile(Zant::UserDataFilePath(n)), "kept");
            }
        }
    }
}

// The default user's number as the list holds it: a lost number is not the first player's.
TEST_F(ProfileMgrTest, TheDefaultUserNumberOfAPlayerWhoseNumberWasLostIsHisOwn)
{
    StoreUser("Ann", 0);
    StoreUser("Bob", 1);
    // Bob keeps his key but loses his stored UserNumber.
    store.DeleteValue(std::string(PROGRAM_KEY) + "\\Users\\Bob", "UserNumber");
    UserProfileMgr mgr(app.get());
    ASSERT_TRUE(mgr.RegisterDefaultUserName("Bob"));
    EXPECT_EQ(mgr.GetDefaultUserNumber(), 1);
    ASSERT_NE(mgr.FindUserProfile("Bob"), nullptr);
    // After the manager loads, Bob's number is 1. Registering him as default does not fall back to
    // the first player's 0.
    EXPECT_EQ(mgr.FindUserProfile("Bob")->mUserNumber, 1);
}

TEST_F(ProfileMgrTest, UnacceptableNamesAreNeverStored)
{
    // Blank, empty, and names containing a caret, a backslash or a slash are refused. A space
    // inside a name is allowed.
    const std::pair<const char*, bool> cases[] = {{"Ann", true},    {"  ", false},   {"", false},
                                                  {"a^b", false},  {"a\\b", false}, {"a/b", false},
                                                  {"Mary Lou", true}};
    for (const auto& [name, ok] : cases)
        EXPECT_EQ(UserProfileMgr::IsAcceptableUserName(name), ok) << name;

    UserProfile p(app.get());
    // A backslash would otherwise split the name into a nested key, "x" with "y" below it.
    p.mName = "x\\y";
    UserProfileMgr mgr(app.get());
    mgr.WriteUserProfileToRegistry(&p, false, false);
    // Neither the key that the backslash would have made nor a data file for number 0 exists
    // afterwards.
    EXPECT_FALSE(store.KeyExists(std::string(PROGRAM_KEY) + "\\Users\\x"));
    EXPECT_FALSE(std::filesystem::exists(Zant::UserDataFilePath(0)));
}

TEST_F(ProfileMgrTest, DeletingTheCurrentUserClearsItAndItsFiles)
{
    StoreUser("Ann", 0);
    StoreUser("Bob", 1);
    UserProfileMgr mgr(app.get());
    // Making Ann the current profile is what lets the deletion show that the application's pointer
    // is cleared.
    app->mCurProfile = mgr.GetUserProfile("Ann");
    ASSERT_NE(app->mCurProfile, nullptr);
    // StoreUser gave Ann a data file, so its removal can be checked below.
    ASSERT_TRUE(std::filesystem::exists(Zant::UserDataFilePath(0)));

    mgr.DeregisterUserProfile("Ann");
    EXPECT_EQ(app->mCurProfile, nullptr);
    EXPECT_EQ(mgr.FindUserProfile("Ann"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(Zant::UserDataFilePath(0)));
    EXPECT_FALSE(store.KeyExists(std::string(PROGRAM_KEY) + "\\Users\\Ann"));
    // Deleting Ann leaves Bob in place.
    EXPECT_NE(mgr.GetUserProfile("Bob"), nullptr);
}

TEST_F(ProfileMgrTest, AUserWhoseKeyCannotBeDeletedStays)
{
    StoreUser("Ann", 0);
    UserProfileMgr mgr(app.get());
    // Store writes fail while the player is deregistered, so the key cannot be deleted.
    store.SetFailWrites(true);
    mgr.DeregisterUserProfile("Ann");
    // Writes are allowed again before the checks.
    store.SetFailWrites(false);
    EXPECT_NE(mgr.FindUserProfile("Ann"), nullptr);
    // When the key stays, the data file stays too: the player is neither half-removed nor left
    // without saves.
    EXPECT_TRUE(std::filesystem::exists(Zant::UserDataFilePath(0)));
}

TEST_F(ProfileMgrTest, ReplacingAListedProfileMovesTheCurrentPointer)
{
    UserProfileMgr mgr(app.get());
    auto* first = new UserProfile(app.get());
    first->mName = "Ann";
    mgr.AddUserProfile(first);
    app->mCurProfile = first;
    auto* second = new UserProfile(app.get());
    second->mName = "Ann";
    // Adding a second profile with a name already listed replaces the first one rather than adding
    // a duplicate.
    mgr.AddUserProfile(second);
    EXPECT_EQ(mgr.GetProfiles().size(), 1u);
    // The application's current pointer moves to the replacement.
    EXPECT_EQ(app->mCurProfile, second);
}

TEST_F(ProfileMgrTest, ADamagedDataFileIsRefusedAndOtherPlayersStayUsable)
{
    StoreUser("Ann", 0);
    StoreUser("Bob", 1);
    const std::string path = Zant::UserDataFilePath(0);
    const std::string good = TestSupport::ReadFile(path);
    // There are three damaged forms: the good file with its last byte cut off, a short six-byte
    // text, and an empty file.
    const std::string damaged[] = {good.substr(0, good.size() - 1), std::string("\xff\xff" "1.01", 6), ""};
    for (const std::string& bytes : damaged) {
        TestSupport::WriteFile(path, bytes);
        // Each damaged form is loaded by a manager of its own.
        UserProfileMgr mgr(app.get());
        EXPECT_EQ(mgr.GetUserProfile("Ann"), nullptr) << bytes.size() << " bytes";
        // The damaged file is left for the player to rescue, not overwritten.
        EXPECT_EQ(TestSupport::ReadFile(path), bytes);
        UserProfile* bob = mgr.GetUserProfile("Bob");
        ASSERT_NE(bob, nullptr);
        // Bob's file is untouched and loads with the "1.01" version.
        EXPECT_EQ(bob->mVersion, "1.01");
    }
}

TEST_F(ProfileMgrTest, AProfileSurvivesAProgramRestart)
{
    {
        UserProfileMgr mgr(app.get());
        auto* p = new UserProfile(app.get());
        p->mName = "Ann";
        // Ann takes the free number, so her data file is her own.
        p->mUserNumber = mgr.GetFreeUserNumber();
        p->SetCurrentMode(1, 3400, 6);
        p->AddModeStat3(1, 5, 42);
        p->AddLessonStat2(97, 3);
        p->mLessonResult[3] = 1;
        p->AddWpm(38);
        // Of these arguments, the third (3400), fourth (0.3) and sixth (1) come back below as the
        // saved score, charge and difficulty.
        p->SetSavedGame(true, 2, 3400, 0.3, 5, 1, 6);
        p->mSavedSites = {{0, 4}};
        mgr.AddUserProfile(p);
        mgr.WriteUserProfileToRegistry(p, false, false);
        // The default name is registered after the write, so the restart has to find both the
        // profile and the default.
        ASSERT_TRUE(mgr.RegisterDefaultUserName("Ann"));
    }
    // A new application object and manager, as after a restart.
    app = std::make_unique<Zant::WinBTApp>();
    UserProfileMgr mgr(app.get());
    EXPECT_EQ(mgr.GetDefaultUserName(), "Ann");
    // Ann is looked up through the default name, as a program start would do it.
    UserProfile* r = mgr.GetUserProfile(mgr.GetDefaultUserName());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mModes[1].mBestScore, 3400);
    // Mode 1, level 5, last-three entry: the single stat that was added comes back unchanged.
    EXPECT_EQ(r->mModes[1].mLevels[5].Last(3), 42);
    // With a single lesson result, the average is that result, 97.
    EXPECT_EQ(r->GetLessonAverage2(3), 97);
    EXPECT_EQ(r->mLessonResult[3], 1);
    // One WPM entry of 38 averages to 38.
    EXPECT_EQ(r->GetAverageWpm(), 38);
    EXPECT_EQ(r->mSavedScore, 3400);
    EXPECT_EQ(r->mSavedDifficulty, 1);
    EXPECT_DOUBLE_EQ(r->mSavedCharge, 0.3);
    EXPECT_EQ(r->mSavedSites, (std::vector<std::pair<int, int>>{{0, 4}}));
}

} // namespace ProfileTests
