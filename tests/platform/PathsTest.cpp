#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/DataFolderSources.h"
#include "platform/FakeDataFolderSources.h"
#include "platform/Paths.h"
#include "tests/support/TestSupport.h"

TEST(Paths, AtomicWriteReplacesWholeFileAndLeavesNoTemporary)
{
    TestSupport::TempDir dir;
    std::string file = dir.File("user.dat");
    ASSERT_TRUE(Platform::WriteFileAtomic(file, std::string("first version")));
    ASSERT_TRUE(Platform::WriteFileAtomic(file, std::string("second")));
    EXPECT_EQ(TestSupport::ReadFile(file), "second");
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.Path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(Paths, AtomicWriteIntoMissingFolderFailsAndReportsIt)
{
    TestSupport::TempDir dir;
    EXPECT_FALSE(Platform::WriteFileAtomic(dir.File("missing/user.dat"), std::string("x")));
}

TEST(Paths, UserDataFolderFollowsEnvironmentOverride)
{
    TestSupport::TempDir dir;
    std::string old = getenv("PLINDOR_HOME") ? getenv("PLINDOR_HOME") : "";
    setenv("PLINDOR_HOME", (dir.Path() + "/a/b").c_str(), 1);
    EXPECT_EQ(Platform::UserDataFolder(), dir.Path() + "/a/b");
    struct stat st{};
    EXPECT_EQ(stat((dir.Path() + "/a/b").c_str(), &st), 0);
    setenv("PLINDOR_HOME", old.c_str(), 1);
}

namespace {
// Sets (or with none, unsets) an environment variable for the life of the object.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, std::optional<std::string> value) : mName(name)
    {
        if (const char* old = getenv(name))
            mOld = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvironmentValue()
    {
        if (mOld)
            setenv(mName, mOld->c_str(), 1);
        else
            unsetenv(mName);
    }

private:
    const char* mName;
    std::optional<std::string> mOld;
};
} // namespace

// Without PLINDOR_HOME the folder follows the XDG rules (a relative XDG_DATA_HOME is
// ignored) and then the home; with HOME unset or relative the account's home from the password
// database, not a folder that goes with the next restart.
TEST(Paths, UserDataFolderFollowsTheXdgRulesAndTheAccountsHome)
{
    TestSupport::TempDir dir;
    const passwd* account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    const std::string accountHome = account->pw_dir;
    struct stat st{};
    const bool accountFolderStood = stat((accountHome + "/.local/share/plindor").c_str(), &st) == 0;
    struct Case {
        const char* what;
        std::optional<std::string> xdg, home;
        std::string folder;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME", dir.Path() + "/xdg", dir.Path() + "/home", dir.Path() + "/xdg/plindor"},
        {"a relative XDG_DATA_HOME", std::string("xdg"), dir.Path() + "/home",
         dir.Path() + "/home/.local/share/plindor"},
        {"HOME", std::nullopt, dir.Path() + "/home", dir.Path() + "/home/.local/share/plindor"},
        {"HOME empty", std::nullopt, std::string(), accountHome + "/.local/share/plindor"},
        {"a relative HOME", std::nullopt, std::string("home"), accountHome + "/.local/share/plindor"},
        {"HOME unset", std::nullopt, std::nullopt, accountHome + "/.local/share/plindor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnvironmentValue plindor("PLINDOR_HOME", std::nullopt);
        EnvironmentValue xdg("XDG_DATA_HOME", c.xdg);
        EnvironmentValue home("HOME", c.home);
        EXPECT_EQ(Platform::UserDataFolder(), c.folder);
        std::string temporary;
        EXPECT_FALSE(Platform::TakeTemporaryDataFolder(temporary)) << temporary;
    }
    // The account's folder made only for this check goes again.
    if (!accountFolderStood)
        rmdir((accountHome + "/.local/share/plindor").c_str());
}

// Each source of the data folder is taken in turn; only when the last fails too is
// there none, and the start is then told why.
TEST(Paths, EachSourceOfTheDataFolderIsTakenInTurn)
{
    TestSupport::TempDir dir;
    TestSupport::WriteFile(dir.Path() + "/file", "x");
    std::filesystem::create_directory(dir.Path() + "/tmp");
    std::filesystem::create_directory(dir.Path() + "/account");
    const std::string privateFolder = dir.Path() + "/tmp/plindor-" + std::to_string(getuid());
    struct Case {
        const char* what;
        std::map<std::string, std::string> variables;
        std::string accountHome, base;
        std::string folder; // empty: none
        bool temporary;     // the player is told his data lasts only until a restart
    };
    const Case cases[] = {
        {"PLINDOR_HOME", {{"PLINDOR_HOME", dir.Path() + "/p"}, {"HOME", dir.Path()}}, "", "", dir.Path() + "/p", false},
        {"XDG_DATA_HOME", {{"XDG_DATA_HOME", dir.Path() + "/x"}}, "", "", dir.Path() + "/x/plindor", false},
        {"HOME", {{"XDG_DATA_HOME", "x"}, {"HOME", dir.Path() + "/h"}}, "", "", dir.Path() + "/h/.local/share/plindor",
         false},
        {"the account's home", {{"HOME", "h"}}, dir.Path() + "/account", "",
         dir.Path() + "/account/.local/share/plindor", false},
        {"a private temporary folder", {}, "", dir.Path() + "/tmp", privateFolder, true},
        {"none: a file where the temporary folder goes", {}, "", dir.Path() + "/file", "", false},
        {"none: no temporary folder", {}, "", dir.Path() + "/gone", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Platform::FakeDataFolderSources sources;
        sources.variables = c.variables;
        sources.accountHome = c.accountHome;
        sources.temporaryBase = c.base;
        sources.account = getuid();
        Platform::SetDataFolderSources(&sources);
        EXPECT_EQ(Platform::UserDataFolder(), c.folder);
        std::string temporary;
        EXPECT_EQ(Platform::TakeTemporaryDataFolder(temporary), c.temporary) << temporary;
        if (c.folder.empty()) {
            EXPECT_EQ(Platform::NoDataFolderCause(), "your account has no home folder, and none could be made in " +
                                                         c.base + " because " + Platform::FolderFault(c.base) + ".");
        }
        Platform::SetDataFolderSources(nullptr);
    }
}

// The fallback for an account without any home: a folder of this user alone. One of
// the usual name that someone else made, that others may enter, or that is a link or
// a file, is never used.
// The start names why the data folder cannot be used: the part of its path in the
// way, not a guess at the disk.
TEST(Paths, TheFolderFaultNamesThePartInTheWay)
{
    TestSupport::TempDir dir;
    TestSupport::WriteFile(dir.Path() + "/file", "x");
    std::filesystem::create_directory(dir.Path() + "/closed");
    chmod((dir.Path() + "/closed").c_str(), 0500);
    struct Case {
        const char* what;
        std::string folder, fault;
        bool asRootToo;
    };
    const Case cases[] = {
        {"a usable folder", dir.Path(), "", true},
        {"under a file", dir.Path() + "/file/plindor", dir.Path() + "/file is not a folder", true},
        {"a file itself", dir.Path() + "/file", dir.Path() + "/file is not a folder", true},
        {"missing", dir.Path() + "/gone/plindor", dir.Path() + "/gone is missing and could not be made", true},
        {"not writable", dir.Path() + "/closed",
         dir.Path() + "/closed cannot be written by your account (permission denied)", false},
        {"relative", "plindor", "no folder could be found or made for it", true},
        {"none", "", "no folder could be found or made for it", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.asRootToo && geteuid() == 0)
            continue;
        EXPECT_EQ(Platform::FolderFault(c.folder), c.fault);
    }
    chmod((dir.Path() + "/closed").c_str(), 0700);
}

TEST(Paths, ThePrivateFallbackFolderIsThisUsersAlone)
{
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make; // puts something in the usual place
        bool usual;                                  // the usual name is used
    };
    TestSupport::TempDir elsewhere;
    const Case cases[] = {
        {"nothing there", [](const std::string&) {}, true},
        {"made earlier by this user", [](const std::string& p) { mkdir(p.c_str(), 0700); }, true},
        {"open to others", [](const std::string& p) { mkdir(p.c_str(), 0777); chmod(p.c_str(), 0777); }, false},
        {"a link to a folder",
         [&](const std::string& p) { ASSERT_EQ(symlink(elsewhere.Path().c_str(), p.c_str()), 0); }, false},
        {"a file", [](const std::string& p) { TestSupport::WriteFile(p, "x"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::TempDir base;
        const std::string usual = base.Path() + "/plindor-" + std::to_string(getuid());
        c.make(usual);
        const std::string folder = Platform::PrivateTemporaryFolder(base.Path(), getuid());
        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(folder == usual, c.usual) << folder;
        struct stat st{};
        ASSERT_EQ(lstat(folder.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_uid, getuid());
        EXPECT_EQ(st.st_mode & 077, 0u);
    }
    // Someone else's folder (only root can make one to show it).
    if (geteuid() == 0) {
        TestSupport::TempDir base;
        const std::string usual = base.Path() + "/plindor-0";
        ASSERT_EQ(mkdir(usual.c_str(), 0700), 0);
        ASSERT_EQ(chown(usual.c_str(), 12345, 12345), 0);
        EXPECT_NE(Platform::PrivateTemporaryFolder(base.Path(), 0), usual);
    }
}

TEST(Paths, GamePathsBecomeSlashes)
{
    EXPECT_EQ(Platform::ToNativePath("images\\dialog.png"), "images/dialog.png");
}
