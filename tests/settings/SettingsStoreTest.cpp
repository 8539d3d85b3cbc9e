#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/SettingsStore.h"
#include "tests/support/TestSupport.h"

using Platform::SettingsStore;
using TestSupport::TempDir;

namespace {

std::string Get(SettingsStore& store, const std::string& key, const std::string& name, int* type = nullptr)
{
    int t = 0;
    std::string data;
    if (!store.GetValue(key, name, t, data))
        return "<missing>";
    if (type)
        *type = t;
    return data;
}

std::vector<std::string> List(SettingsStore& store, const std::string& key)
{
    std::vector<std::string> names;
    if (!store.ListSubKeys(key, names))
        return {"<missing>"};
    return names;
}

TEST(SettingsStore, KeysAndValues)
{
    SettingsStore store;
    ASSERT_TRUE(store.SetString("SOFTWARE\\Vorlix\\Plindor\\Users\\Bob", "Score", "12"));
    EXPECT_TRUE(store.KeyExists("software\\VORLIX\\plindor\\users"));
    EXPECT_EQ(Get(store, "Software\\Vorlix\\Plindor\\USERS\\bob", "SCORE"), "12");
    EXPECT_TRUE(store.KeyExists("\\SOFTWARE\\\\Vorlix\\")); // empty components are passed over

    // A later write with another spelling overwrites; the key keeps its first spelling.
    ASSERT_TRUE(store.SetDword("SOFTWARE\\Vorlix\\Plindor\\users\\BOB", "score", 7));
    int type = 0;
    EXPECT_EQ(Get(store, "SOFTWARE\\Vorlix\\Plindor\\Users\\Bob", "Score", &type), std::string("\x07\0\0\0", 4));
    EXPECT_EQ(type, Platform::SETTINGS_DWORD);
    EXPECT_EQ(List(store, "SOFTWARE\\Vorlix\\Plindor\\Users"), std::vector<std::string>{"Bob"});

    EXPECT_EQ(Get(store, "SOFTWARE\\Vorlix\\Plindor\\Users\\Bob", "Missing"), "<missing>");
    EXPECT_EQ(Get(store, "SOFTWARE\\Nobody", "Score"), "<missing>");
    EXPECT_EQ(List(store, "SOFTWARE\\Nobody"), std::vector<std::string>{"<missing>"});
}

TEST(SettingsStore, SubKeysAreListedInCaseInsensitiveOrder)
{
    SettingsStore store;
    for (const char* name : {"zed", "Amy", "bob", "Carl", "_x", "amy2"})
        ASSERT_TRUE(store.CreateKey(std::string("Users\\") + name));
    EXPECT_EQ(List(store, "Users"), (std::vector<std::string>{"_x", "Amy", "amy2", "bob", "Carl", "zed"}));
    EXPECT_EQ(List(store, ""), std::vector<std::string>{"Users"});
}

TEST(SettingsStore, Deleting)
{
    SettingsStore store;
    ASSERT_TRUE(store.SetString("A\\B\\C", "v", "1"));
    ASSERT_TRUE(store.SetString("A\\B", "w", "2"));
    EXPECT_FALSE(store.DeleteKey("A\\B")); // it has a sub-key
    EXPECT_FALSE(store.DeleteKey(""));    // the root stays
    EXPECT_FALSE(store.DeleteKey("A\\Nope"));
    EXPECT_TRUE(store.DeleteKey("a\\b\\c")); // values go with their key
    EXPECT_FALSE(store.KeyExists("A\\B\\C"));
    EXPECT_TRUE(store.DeleteKey("A\\B"));

    ASSERT_TRUE(store.SetString("K", "One", "1"));
    EXPECT_TRUE(store.DeleteValue("K", "ONE"));
    EXPECT_FALSE(store.DeleteValue("K", "ONE"));
    EXPECT_TRUE(store.KeyExists("K"));
}

TEST(SettingsStore, SurvivesARestartWithEveryKindOfName)
{
    TempDir dir;
    const std::string path = dir.File("settings.txt");
    // Key names cannot hold the separator; value names and texts can.
    const std::string oddKey = "tab\there\nnew % # \xE9\x01";
    const std::string odd = oddKey + "\\";
    const std::string binary("\x00\xFF\t\n%#", 6);
    {
        SettingsStore store(path);
        ASSERT_TRUE(store.SetString("SOFTWARE\\Vorlix\\Plindor", "MusicVolume text", "85"));
        ASSERT_TRUE(store.SetDword("SOFTWARE\\Vorlix\\Plindor", "MusicVolume", 85));
        ASSERT_TRUE(store.SetDword("SOFTWARE\\Vorlix\\Plindor", "Negative", 0xFFFFFFFFu));
        ASSERT_TRUE(store.SetString("SOFTWARE\\Vorlix\\Plindor\\Users\\" + oddKey, odd, odd));
        ASSERT_TRUE(store.SetValue("SOFTWARE\\Vorlix\\Plindor\\Test3D", "DisplayGUID", Platform::SETTINGS_BINARY,
                                   reinterpret_cast<const uint8_t*>(binary.data()), binary.size()));
        ASSERT_TRUE(store.SetValue("T", "Odd type", 7, reinterpret_cast<const uint8_t*>("ab"), 2));
        ASSERT_TRUE(store.SetValue("T", "Short dword", Platform::SETTINGS_DWORD,
                                   reinterpret_cast<const uint8_t*>("ab"), 2));
        ASSERT_TRUE(store.SetString("T", "", "default value"));
        ASSERT_TRUE(store.CreateKey("SOFTWARE\\Vorlix\\Plindor\\Users\\Empty"));
        ASSERT_TRUE(store.SetString("", "AtRoot", "r"));
    }
    SettingsStore store(path);
    int type = 0;
    EXPECT_EQ(Get(store, "SOFTWARE\\Vorlix\\Plindor", "MusicVolume text", &type), "85");
    EXPECT_EQ(type, Platform::SETTINGS_SZ);
    EXPECT_EQ(Get(store, "SOFTWARE\\Vorlix\\Plindor", "MusicVolume"), std::string("\x55\0\0\0", 4));
    EXPECT_EQ(Get(store, "SOFTWARE\\Vorlix\\Plindor", "Negative"), std::string("\xFF\xFF\xFF\xFF", 4));
    EXPECT_EQ(Get(store, "SOFTWARE\\Vorlix\\Plindor\\Users\\" + oddKey, odd), odd);
    EXPECT_EQ(Get(store, "SOFTWARE\\Vorlix\\Plindor\\Test3D", "DisplayGUID", &type), binary);
    EXPECT_EQ(type, Platform::SETTINGS_BINARY);
    EXPECT_EQ(Get(store, "T", "Odd type", &type), "ab");
    EXPECT_EQ(type, 7);
    EXPECT_EQ(Get(store, "T", "Short dword", &type), "ab");
    EXPECT_EQ(type, Platform::SETTINGS_DWORD);
    EXPECT_EQ(Get(store, "T", ""), "default value");
    EXPECT_EQ(Get(store, "", "AtRoot"), "r");
    EXPECT_EQ(List(store, "SOFTWARE\\Vorlix\\Plindor\\Users"), (std::vector<std::string>{"Empty", oddKey}));

    // The file is text a person can read: one value a line.
    const std::string text = TestSupport::ReadFile(path);
    EXPECT_NE(text.find("SOFTWARE\\Vorlix\\Plindor\tMusicVolume\tdword\t85\n"), std::string::npos) << text;
    EXPECT_NE(text.find("SOFTWARE\\Vorlix\\Plindor\\Users\\Empty\n"), std::string::npos) << text;
}

// Runs check where the settings folder cannot be written. Root may write anywhere, so
// it runs in a child process that gives up root first.
bool RunWithoutWriteAccess(const std::string& folder, const std::function<bool()>& check)
{
    chmod(folder.c_str(), 0555);
    if (geteuid() != 0) {
        const bool ok = check();
        chmod(folder.c_str(), 0755);
        return ok;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        const bool dropped = setgid(65534) == 0 && setuid(65534) == 0;
        _exit(dropped && check() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    chmod(folder.c_str(), 0755);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(SettingsStore, FailedWriteKeepsTheOldFileAndContents)
{
    TempDir dir;
    const std::string folder = dir.File("home");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    chmod(dir.Path().c_str(), 0755); // the unprivileged child must reach the folder
    const std::string path = folder + "/settings.txt";
    {
        SettingsStore store(path);
        ASSERT_TRUE(store.SetDword("K", "Volume", 40));
    }
    const std::string before = TestSupport::ReadFile(path);

    const bool ok = RunWithoutWriteAccess(folder, [&] {
        SettingsStore store(path);
        // Reading needs no write access; every change reports failure and is not kept.
        const bool readable = Get(store, "K", "Volume") == std::string("\x28\0\0\0", 4);
        const bool writeFailed = !store.SetDword("K", "Volume", 99) && !store.CreateKey("New") &&
                                 !store.DeleteValue("K", "Volume") && !store.CanWrite();
        const bool unchanged = Get(store, "K", "Volume") == std::string("\x28\0\0\0", 4) && !store.KeyExists("New");
        return readable && writeFailed && unchanged;
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(TestSupport::ReadFile(path), before);
}

TEST(SettingsStore, FailingWritesInMemory)
{
    SettingsStore store;
    ASSERT_TRUE(store.SetString("K", "a", "old"));
    EXPECT_TRUE(store.CanWrite());
    store.SetFailWrites(true);
    EXPECT_FALSE(store.CanWrite());
    EXPECT_FALSE(store.SetString("K", "a", "new"));
    EXPECT_FALSE(store.DeleteKey("K"));
    EXPECT_EQ(Get(store, "K", "a"), "old");
}

// Lines, names and values longer than any the program writes are passed over with one
// log line, and the store does not make them either: kept, each would ride along in
// every later write of the file.
TEST(SettingsStore, OverlongLinesNamesAndValuesArePassedOver)
{
    const std::string longName(SettingsStore::MAX_NAME_BYTES + 1, 'n');
    const std::string longData(SettingsStore::MAX_DATA_BYTES + 1, '7');
    std::string longPath;
    while (longPath.size() <= SettingsStore::MAX_PATH_BYTES)
        longPath += "Key\\";
    struct Case {
        const char* what;
        std::string line;
    };
    const Case cases[] = {
        {"a line near the file's size bound", std::string(SettingsStore::MAX_FILE_BYTES - 100, 'x')},
        {"a long key name", "K\\" + longName},
        {"a long key path", longPath},
        {"a long value name", "K\t" + longName + "\tsz\tv"},
        {"a long value", "K\tName\tsz\t" + longData},
        {"a long binary value", "K\tName\tbinary\t" + std::string(2 * longData.size(), 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string file = dir.File("settings.txt");
        TestSupport::WriteFile(file, "Good\tA\tsz\tone\n" + c.line + "\nGood\tB\tsz\ttwo\n");
        testing::internal::CaptureStderr();
        SettingsStore store(file);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "SettingsStore: 1 unreadable line(s) in " + file + " passed over\n");
        EXPECT_EQ(Get(store, "Good", "A"), "one");
        EXPECT_EQ(Get(store, "Good", "B"), "two");
        std::vector<std::string> root;
        ASSERT_TRUE(store.ListSubKeys("", root));
        EXPECT_EQ(root, std::vector<std::string>{"Good"});
        ASSERT_TRUE(store.SetString("Good", "C", "three"));
        EXPECT_LT(TestSupport::ReadFile(file).size(), 1000u);
    }

    SettingsStore store;
    EXPECT_FALSE(store.CreateKey("K\\" + longName));
    EXPECT_FALSE(store.CreateKey(longPath));
    EXPECT_FALSE(store.SetString("K", longName, "v"));
    EXPECT_FALSE(store.SetString("K", "Name", longData));
    EXPECT_FALSE(store.KeyExists("K"));
    EXPECT_TRUE(store.SetString("K", std::string(SettingsStore::MAX_NAME_BYTES, 'n'),
                                std::string(SettingsStore::MAX_DATA_BYTES, '7')));
}

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's run-time calls these on every allocation and release.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                          void (*onFree)(const volatile void*));

namespace {
std::atomic<bool> gWatching{false};
std::atomic<size_t> gLargestBlock{0};
void NoteBlock(const volatile void*, size_t size)
{
    if (gWatching && size > gLargestBlock)
        gLargestBlock = size;
}
void NoteFree(const volatile void*) {}
} // namespace

// A store file grown large (a runaway writer, a damaged disk), yet under the size the
// store reads at all, is read a piece at a time: no block larger than a few lines is
// ever taken for it, lines that straddle the pieces are read whole, and the overlong
// ones are passed over.
TEST(SettingsStore, AHugeFileIsReadWithoutHoldingIt)
{
    TempDir dir;
    const std::string file = dir.File("settings.txt");
    std::string text;
    constexpr int OVERLONG = 3;
    for (int i = 0; i < 40; ++i) {
        text += "Key\tBefore" + std::to_string(i) + "\tsz\t" + std::string(1000 + i * 37, 'a') + "\n";
        if (i < OVERLONG)
            text += std::string(220u << 10, 'x') + "\n";
    }
    text += "Key\tLast\tdword\t7\n";
    ASSERT_LE(text.size(), SettingsStore::MAX_FILE_BYTES);
    TestSupport::WriteFile(file, text);

    static const bool installed = __sanitizer_install_malloc_and_free_hooks(NoteBlock, NoteFree) != 0;
    ASSERT_TRUE(installed);
    gLargestBlock = 0;
    gWatching = true;
    testing::internal::CaptureStderr();
    SettingsStore store(file);
    gWatching = false;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "SettingsStore: " + std::to_string(OVERLONG) + " unreadable line(s) in " + file + " passed over\n");
    EXPECT_LT(gLargestBlock.load(), text.size() / 2) << "a block of " << gLargestBlock << " bytes for a "
                                                     << text.size() << "-byte file";
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(Get(store, "Key", "Before" + std::to_string(i)), std::string(1000 + i * 37, 'a')) << i;
    EXPECT_EQ(Get(store, "Key", "Last"), std::string("\x07\0\0\0", 4));
}
#endif

// A batch's changes reach the file in one write at the outermost end; when that write
// fails every one of them is undone.
TEST(SettingsStore, ABatchIsWrittenOnceOrUndoneWhole)
{
    TempDir dir;
    const std::string file = dir.File("settings.txt");
    SettingsStore store(file);
    ASSERT_TRUE(store.SetString("K", "a", "old"));
    const std::string before = TestSupport::ReadFile(file);

    store.BeginBatch();
    store.BeginBatch();
    EXPECT_TRUE(store.SetString("K", "a", "new"));
    EXPECT_TRUE(store.SetString("K", "b", "added"));
    EXPECT_TRUE(store.EndBatch());
    EXPECT_TRUE(store.DeleteValue("K", "b"));
    EXPECT_TRUE(store.SetString("L", "c", "more"));
    EXPECT_EQ(Get(store, "K", "a"), "new");
    EXPECT_EQ(TestSupport::ReadFile(file), before) << "nothing is written before the outermost end";
    store.SetWritesLeft(1);
    EXPECT_TRUE(store.EndBatch());
    {
        SettingsStore reread(file);
        EXPECT_EQ(Get(reread, "L", "c"), "more");
        EXPECT_EQ(Get(reread, "K", "b"), "<missing>");
    }

    // The write fails: the contents go back to where the batch began.
    const std::string written = TestSupport::ReadFile(file);
    store.BeginBatch();
    EXPECT_TRUE(store.SetString("K", "a", "lost"));
    EXPECT_TRUE(store.CreateKey("M"));
    EXPECT_FALSE(store.EndBatch());
    EXPECT_EQ(Get(store, "K", "a"), "new");
    EXPECT_FALSE(store.KeyExists("M"));
    EXPECT_EQ(TestSupport::ReadFile(file), written);
}

// A change writes the whole file and must be able to go back when that fails; the
// text it goes back to is the one its last write made, not made again. A store
// near its size bound makes a megabyte of text at every making.
TEST(SettingsStore, AChangeMakesTheFileTextOnce)
{
    struct Case {
        const char* what;
        std::function<bool(SettingsStore&)> change;
        bool succeeds;
        int texts;
    };
    const std::vector<Case> cases{
        {"a value set", [](SettingsStore& s) { return s.SetString("K", "a", "new"); }, true, 1},
        {"a key made", [](SettingsStore& s) { return s.CreateKey("L\\M"); }, true, 1},
        {"a value deleted", [](SettingsStore& s) { return s.DeleteValue("K", "b"); }, true, 1},
        {"a key deleted", [](SettingsStore& s) { return s.DeleteKey("K\\Sub"); }, true, 1},
        {"a batch",
         [](SettingsStore& s) {
             s.BeginBatch();
             const bool changed = s.SetString("K", "a", "new") && s.SetDword("K", "c", 3) && s.DeleteValue("K", "b");
             return s.EndBatch() && changed;
         },
         true, 1},
        {"a batch that changes nothing",
         [](SettingsStore& s) {
             s.BeginBatch();
             const bool set = s.SetString("K", "a", "old");
             return s.EndBatch() && set;
         },
         true, 0},
        {"a write check", [](SettingsStore& s) { return s.CanWrite(); }, true, 0},
        {"a failed write",
         [](SettingsStore& s) {
             s.SetFailWrites(true);
             const bool set = s.SetString("K", "a", "lost");
             s.SetFailWrites(false);
             return set;
         },
         false, 0},
        {"a failed batch",
         [](SettingsStore& s) {
             s.BeginBatch();
             s.SetString("K", "a", "lost");
             s.CreateKey("N");
             s.SetFailWrites(true);
             const bool written = s.EndBatch();
             s.SetFailWrites(false);
             return written;
         },
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string file = dir.File("settings.txt");
        SettingsStore store(file);
        ASSERT_TRUE(store.SetString("K", "a", "old"));
        ASSERT_TRUE(store.SetString("K", "b", "x"));
        ASSERT_TRUE(store.CreateKey("K\\Sub"));
        const std::string before = store.Serialize();
        const int made = store.TextsMade();
        EXPECT_EQ(c.change(store), c.succeeds);
        EXPECT_EQ(store.TextsMade() - made, c.texts);
        if (!c.succeeds) {
            EXPECT_EQ(store.Serialize(), before) << "a change not written is undone";
        }
        // Whatever it took or kept, the store goes on writing what it holds.
        EXPECT_EQ(TestSupport::ReadFile(file), store.Serialize());
        ASSERT_TRUE(store.SetDword("K", "later", 1));
        EXPECT_EQ(TestSupport::ReadFile(file), store.Serialize());
        store.SetFailWrites(true);
        EXPECT_FALSE(store.SetDword("K", "later", 2));
        store.SetFailWrites(false);
        EXPECT_EQ(Get(store, "K", "later"), std::string("\x01\0\0\0", 4));
        EXPECT_TRUE(store.CanWrite());
        EXPECT_EQ(TestSupport::ReadFile(file), store.Serialize());
    }
}

TEST(SettingsStore, DamagedLinesArePassedOver)
{
    SettingsStore store;
    const std::string text = "# comment\r\n"
                             "Good\tA\tsz\tone\r\n"
                             "Good\tB\tdword\t4294967296\n" // too large
                             "Good\tC\tdword\t-1\n"
                             "Good\tD\tbinary\tabc\n"     // odd hex
                             "Good\tE\tsz\tbad%zzescape\n"
                             "Good\tF\tmystery\t00\n"
                             "Good\tG\tsz\n"              // three fields
                             "Good\tH\ttype9\t0aFF\n"
                             "Good\tI\tdword\t4294967295\n"
                             "Good\tJ\tsz\ttrailing%4\n"
                             "Other\\Whole\n"
                             "\n"
                             "Other\\Empty";              // no final line break: cut
    EXPECT_EQ(store.Parse(text), 8);
    std::vector<std::string> names;
    ASSERT_TRUE(store.ListValues("Good", names));
    EXPECT_EQ(names, (std::vector<std::string>{"A", "H", "I"}));
    EXPECT_EQ(Get(store, "Good", "A"), "one");
    int type = 0;
    EXPECT_EQ(Get(store, "Good", "H", &type), "\x0a\xff");
    EXPECT_EQ(type, 9);
    EXPECT_TRUE(store.KeyExists("Other\\Whole"));
    EXPECT_FALSE(store.KeyExists("Other\\Empty")) << "a cut key name is not read as a shorter one";
    EXPECT_FALSE(store.KeyExists("Other\\Empt"));
}

} // namespace

// A save killed half-way leaves "settings.txt.tmp-<pid>"; opening the store clears
// those of dead processes and keeps a live writer's file and unrelated names.
TEST(SettingsStore, OpeningRemovesTemporariesOfDeadProcessesOnly)
{
    TempDir dir;
    const std::string file = dir.File("settings.txt");
    TestSupport::WriteFile(file, "Software\tName\tsz\tkept\n");

    const int dead = TestSupport::DeadProcessId();

    const std::string deadTemp = file + ".tmp-" + std::to_string(dead);
    const std::string liveTemp = file + ".tmp-" + std::to_string(getppid());
    const std::string ownTemp = file + ".tmp-" + std::to_string(getpid());
    const std::string otherName = dir.File("settings.txt.tmp-12x");
    const std::string otherFile = dir.File("users.dat.tmp-" + std::to_string(dead));
    for (const std::string& p : {deadTemp, liveTemp, ownTemp, otherName, otherFile})
        TestSupport::WriteFile(p, "partial");

    SettingsStore store(file);
    EXPECT_EQ(Get(store, "Software", "Name"), "kept");
    struct stat st{};
    EXPECT_NE(stat(deadTemp.c_str(), &st), 0) << "a dead writer's temporary is removed";
    for (const std::string& p : {liveTemp, ownTemp, otherName, otherFile})
        EXPECT_EQ(stat(p.c_str(), &st), 0) << p << " is kept";
}

TEST(SettingsStore, TheTemporaryFileIsMadeAfreshNeverThroughALink)
{
    TempDir dir;
    const std::string path = dir.File("settings.txt");
    const std::string victim = dir.File("victim.txt");
    TestSupport::WriteFile(victim, "someone else's");
    // The name of this process's temporary file, taken by a link before the write.
    const std::string temp = path + ".tmp-" + std::to_string(getpid());
    ASSERT_EQ(symlink(victim.c_str(), temp.c_str()), 0);

    SettingsStore store(path);
    ASSERT_TRUE(store.SetString("K", "Name", "Ann"));
    EXPECT_EQ(TestSupport::ReadFile(victim), "someone else's");
    struct stat st{};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the store became a link";
    EXPECT_EQ(lstat(temp.c_str(), &st), -1);
    SettingsStore reread(path);
    EXPECT_EQ(Get(reread, "K", "Name"), "Ann");
}

// A refused file is moved aside by the first write; when that write fails all the
// same (a full disk), it goes back in its place, so that the next start finds it and
// the player hears of it, and the next write that succeeds moves it again.
TEST(SettingsStore, ARefusedFileGoesBackWhenTheWriteAfterItsMoveFails)
{
    TempDir dir;
    const std::string file = dir.File("settings.txt");
    const std::string zeros(600, '\0');
    TestSupport::WriteFile(file, zeros);
    SettingsStore store(file);
    EXPECT_EQ(store.GetFileState(), SettingsStore::FileState::Damaged);
    // The temporary file's name taken by a folder that holds something: the write
    // cannot be made.
    const std::string temp = file + ".tmp-" + std::to_string(getpid());
    ASSERT_EQ(mkdir(temp.c_str(), 0700), 0);
    TestSupport::WriteFile(temp + "/in", "x");
    EXPECT_FALSE(store.SetString("K", "a", "1"));
    EXPECT_EQ(TestSupport::ReadFile(file), zeros);
    struct stat st{};
    EXPECT_NE(lstat((file + ".bad").c_str(), &st), 0);
    SettingsStore::RefusedFile refused;
    EXPECT_FALSE(store.TakeRefusedFile(refused));

    std::filesystem::remove_all(temp);
    ASSERT_TRUE(store.SetString("K", "a", "1"));
    EXPECT_EQ(TestSupport::ReadFile(file + ".bad"), zeros);
    ASSERT_TRUE(store.TakeRefusedFile(refused));
    EXPECT_EQ(refused.path, file);
    EXPECT_EQ(refused.asidePath, file + ".bad");
    EXPECT_FALSE(store.TakeRefusedFile(refused)) << "told once";
    SettingsStore reread(file);
    EXPECT_EQ(reread.GetFileState(), SettingsStore::FileState::Read);
    EXPECT_EQ(Get(reread, "K", "a"), "1");
}

// A file without the store's header line (made by hand, or by a program before the
// end line) needs no end line: one cut between lines cannot be told and is read.
TEST(SettingsStore, AFileWithoutTheHeaderNeedsNoEndLine)
{
    TempDir dir;
    const std::string file = dir.File("settings.txt");
    TestSupport::WriteFile(file, "# Plindor settings: key path, value name, type, value (tab-separated)\n"
                                 "K\ta\tsz\tone\n"
                                 "K\tb\tdword\t2\n");
    SettingsStore store(file);
    EXPECT_EQ(store.GetFileState(), SettingsStore::FileState::Read);
    EXPECT_EQ(Get(store, "K", "b"), std::string("\x02\0\0\0", 4));
    ASSERT_TRUE(store.SetString("K", "c", "three"));
    struct stat st{};
    EXPECT_NE(lstat((file + ".bad").c_str(), &st), 0);
    const std::string written = TestSupport::ReadFile(file);
    EXPECT_EQ(written.substr(0, written.find('\n')), SettingsStore::HEADER_LINE);
    EXPECT_EQ(written.substr(written.size() - 6), std::string(SettingsStore::END_LINE) + "\n");
}

// The store reads a file up to MAX_FILE_BYTES and refuses one a byte longer as too
// large. It never writes a file the next start would refuse: a change that would
// take the file past the bound finds the store over-size, which is kept as it stood
// (and told) while the change goes into a fresh store.
TEST(SettingsStore, TheSizeBoundHoldsForReadingAndWriting)
{
    TempDir dir;
    const std::string file = dir.File("settings.txt");
    {
        SettingsStore writer(file);
        // The players' keys go over into the fresh store; one grown past half the
        // bound stays behind in the kept file.
        writer.SetCarriedKey("Soft\\Users");
        ASSERT_TRUE(writer.SetString("Soft\\Users", "User", "Ann"));
        ASSERT_TRUE(writer.SetString("Soft\\Users\\Ann", "Sharks", "12"));
        ASSERT_TRUE(writer.SetString("Soft\\Users\\Bob", "Sharks", "3"));
        const std::string big(SettingsStore::MAX_DATA_BYTES, 'v');
        for (int n = 0; n < 9; ++n)
            ASSERT_TRUE(writer.SetString("Soft\\Users\\Huge", "v" + std::to_string(n), big));
        // Values of the largest size the store makes, until one does not fit.
        std::string before;
        int made = 0;
        for (; made < 64 && !std::filesystem::exists(file + ".bad"); ++made) {
            before = std::filesystem::exists(file) ? TestSupport::ReadFile(file) : "";
            ASSERT_TRUE(writer.SetString("Big", "v" + std::to_string(made), big)) << made;
        }
        ASSERT_LT(made, 64);
        EXPECT_LE(before.size(), SettingsStore::MAX_FILE_BYTES);
        EXPECT_GT(before.size() + big.size(), SettingsStore::MAX_FILE_BYTES) << "set aside early";
        EXPECT_TRUE(TestSupport::ReadFile(file + ".bad") == before) << "not kept as it stood";
        EXPECT_EQ(Get(writer, "Big", "v0"), "<missing>");
        EXPECT_EQ(Get(writer, "Big", "v" + std::to_string(made - 1)), big);
        EXPECT_EQ(Get(writer, "Soft\\Users", "User"), "Ann");
        EXPECT_EQ(Get(writer, "Soft\\Users\\Ann", "Sharks"), "12");
        EXPECT_EQ(Get(writer, "Soft\\Users\\Bob", "Sharks"), "3");
        EXPECT_EQ(Get(writer, "Soft\\Users\\Huge", "v0"), "<missing>");
        SettingsStore::RefusedFile refused;
        ASSERT_TRUE(writer.TakeRefusedFile(refused));
        EXPECT_EQ(refused.state, SettingsStore::FileState::Full);
        EXPECT_EQ(refused.asidePath, file + ".bad");
    }
    {
        // The fresh store reads whole, and still names the kept one until told.
        SettingsStore reread(file);
        EXPECT_EQ(reread.GetFileState(), SettingsStore::FileState::Read);
        EXPECT_EQ(Get(reread, "Soft\\Users\\Ann", "Sharks"), "12");
        SettingsStore::RefusedFile refused;
        ASSERT_TRUE(reread.TakeRefusedFile(refused));
        EXPECT_EQ(refused.state, SettingsStore::FileState::Full);
    }

    struct Case {
        const char* what;
        size_t size;
        SettingsStore::FileState state;
    };
    const Case cases[] = {
        {"at the bound", SettingsStore::MAX_FILE_BYTES, SettingsStore::FileState::Read},
        {"a byte over", SettingsStore::MAX_FILE_BYTES + 1, SettingsStore::FileState::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A whole store, padded with blank lines to the size.
        std::string text = std::string(SettingsStore::HEADER_LINE) + "\nK\ta\tsz\tone\n";
        const std::string end = std::string(SettingsStore::END_LINE) + "\n";
        text += std::string(c.size - text.size() - end.size(), '\n') + end;
        ASSERT_EQ(text.size(), c.size);
        TestSupport::WriteFile(file, text);
        std::filesystem::remove(file + ".bad");
        SettingsStore store(file);
        EXPECT_EQ(store.GetFileState(), c.state);
        ASSERT_TRUE(store.SetString("K", "b", "two"));
        SettingsStore::RefusedFile refused;
        EXPECT_EQ(store.TakeRefusedFile(refused), c.state != SettingsStore::FileState::Read);
        if (c.state != SettingsStore::FileState::Read) {
            EXPECT_EQ(TestSupport::ReadFile(file + ".bad"), text);
        }
    }
}

// A refused file that someone takes away before the first write (the player moving
// it to look at it) leaves nothing to keep: the write makes the new file, and there
// is nothing to tell.
TEST(SettingsStore, ARefusedFileTakenAwayBeforeTheFirstWriteLeavesNothingToKeep)
{
    TempDir dir;
    const std::string file = dir.File("settings.txt");
    TestSupport::WriteFile(file, std::string(600, '\0'));
    SettingsStore store(file);
    ASSERT_EQ(store.GetFileState(), SettingsStore::FileState::Damaged);
    std::filesystem::rename(file, dir.File("looked-at.txt"));
    ASSERT_TRUE(store.SetString("K", "a", "1"));
    struct stat st{};
    EXPECT_NE(lstat((file + ".bad").c_str(), &st), 0);
    SettingsStore::RefusedFile refused;
    EXPECT_FALSE(store.TakeRefusedFile(refused));
    SettingsStore reread(file);
    EXPECT_EQ(reread.GetFileState(), SettingsStore::FileState::Read);
    EXPECT_EQ(Get(reread, "K", "a"), "1");
    EXPECT_FALSE(reread.TakeRefusedFile(refused)) << "no mark of a refusal in the new file";
}
