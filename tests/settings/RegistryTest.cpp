/*
 * Checks how ZantApp's registry calls land in a SettingsStore installed through
 * Platform::SetSettingsStore, and how its settings load and save through that store. The fixture
 * installs an in-memory store, then makes a fresh app whose program key is "Vorlix\\Plindor".
 * Stored reads the raw bytes back from the store under kKey, the program key with "SOFTWARE\\" in
 * front, so each test sees exactly what the app wrote. The last two tests write RegistryDemoResult
 * records into a bit stream and read them back, including streams whose counts are too large.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <memory>

#include "framework/app/RegistryDemoResult.h"
#include "framework/app/ZantApp.h"
#include "framework/util/Buffer.h"
#include "platform/SettingsStore.h"
#include "tests/support/TestSupport.h"

using Platform::SettingsStore;
using Zant::Buffer;
using Zant::RegistryDemoResult;
using Zant::ZantApp;

namespace {

// The store path that the app's program key resolves to; the first test shows the app's writes
// landing under it.
const char* const kKey = "SOFTWARE\\Vorlix\\Plindor";

// An application on an installed store. The store outlives the application, whose
// shutdown may still save its settings.
class Registry : public testing::Test {
protected:
    // The default constructor gives a store with no file behind it.
    void SetUp() override { Use(std::make_unique<SettingsStore>()); }
    // The app goes first: its shutdown may still save into the store, so the store must stay
    // installed until then.
    void TearDown() override
    {
        app.reset();
        Platform::SetSettingsStore(nullptr);
    }
    // The old app is dropped before the old store is released, so its shutdown writes to a store
    // that still exists; the new app is then made against the new store.
    void Use(std::unique_ptr<SettingsStore> s)
    {
        app.reset();
        store = std::move(s);
        Platform::SetSettingsStore(store.get());
        NewApp();
    }
    // mRegKey is set after construction, and tests may change it later; dropping the previous app
    // first lets its shutdown run before the new one exists.
    void NewApp()
    {
        app.reset();
        app = std::make_unique<ZantApp>();
        app->mRegKey = "Vorlix\\Plindor";
    }
    // "<missing>" marks an absent value, and type is written only when the value is found.
    std::string Stored(const std::string& key, const std::string& name, int* type = nullptr)
    {
        int t = 0;
        std::string data;
        if (!store->GetValue(key, name, t, data))
            return "<missing>";
        if (type)
            *type = t;
        return data;
    }

    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<ZantApp> app;
};

TEST_F(Registry, ValueNamesOpenSubKeys)
{
    // Each backslash in the value name opens a sub-key under the program key. The integer is
    // stored as four little-endian bytes, so 5 becomes 05 00 00 00.
    ASSERT_TRUE(app->WriteRegistryInt("Users\\Bob\\Score", 5));
    EXPECT_TRUE(store->KeyExists(std::string(kKey) + "\\Users\\Bob"));
    EXPECT_EQ(Stored(std::string(kKey) + "\\Users\\Bob", "Score"), std::string("\x05\0\0\0", 4));
    int v = 0;
    // A lower-case spelling finds the same value: key and value names match without regard to
    // case.
    EXPECT_TRUE(app->ReadRegistryInt("users\\bob\\score", v));
    EXPECT_EQ(v, 5);

    // A trailing separator on the program's key is dropped.
    app->mRegKey = "Vorlix\\Plindor\\";
    // v is reset so a match proves this read set it.
    v = 0;
    EXPECT_TRUE(app->ReadRegistryInt("Users\\Bob\\Score", v));
    EXPECT_EQ(v, 5);
}

TEST_F(Registry, TypedReads)
{
    ASSERT_TRUE(app->WriteRegistryString("Name", "Bob"));
    ASSERT_TRUE(app->WriteRegistryBool("Flag", true));
    int type = 0;
    EXPECT_EQ(Stored(kKey, "Name", &type), "Bob"); // no terminating zero is stored
    EXPECT_EQ(type, Zant::REG_TYPE_SZ);

    // 77 is a sentinel: a read refused for the wrong type must leave the output as it was.
    int v = 77;
    EXPECT_FALSE(app->ReadRegistryInt("Name", v));
    EXPECT_EQ(v, 77);
    std::string s = "unchanged";
    EXPECT_FALSE(app->ReadRegistryString("Flag", s));
    EXPECT_FALSE(app->ReadRegistryString("Missing", s));
    EXPECT_EQ(s, "unchanged");
    bool b = false;
    EXPECT_TRUE(app->ReadRegistryBool("Flag", b));
    EXPECT_TRUE(b);

    // Every text the store keeps reads back whole, however long: lists of paths are
    // kept in single values.
    for (size_t length : {size_t(255), size_t(256), size_t(1000), SettingsStore::MAX_DATA_BYTES}) {
        SCOPED_TRACE(length);
        const std::string text(length, 'x');
        ASSERT_TRUE(app->WriteRegistryString("Long", text));
        s.clear();
        EXPECT_TRUE(app->ReadRegistryString("Long", s));
        EXPECT_EQ(s, text);
    }

    // A value written with its terminator reads back without it.
    ASSERT_TRUE(app->WriteRegistryValue("Terminated", Zant::REG_TYPE_SZ, reinterpret_cast<const uint8_t*>("hi"), 3));
    EXPECT_TRUE(app->ReadRegistryString("Terminated", s));
    EXPECT_EQ(s, "hi");

    // The caller's buffer size goes in through length. Two bytes cannot hold the three of "Bob",
    // so the read fails; with three it succeeds, and length comes back as 3 because no terminator
    // was stored.
    uint8_t small[2];
    int length = 2;
    EXPECT_FALSE(app->ReadRegistryValue("Name", type, small, length)); // does not fit
    length = 3;
    uint8_t fits[3];
    EXPECT_TRUE(app->ReadRegistryValue("Name", type, fits, length));
    EXPECT_EQ(length, 3);
}

TEST_F(Registry, KeysAndListing)
{
    // The names go in out of order and in mixed case; the listing returns them sorted without
    // regard to case.
    for (const char* user : {"zoe", "Adam", "bea"})
        ASSERT_TRUE(app->WriteRegistryInt(std::string("Users\\") + user + "\\UserNumber", 1));
    ASSERT_TRUE(app->WriteRegistryString("Users\\User", "Adam"));
    // The stale entry shows that a listing replaces the vector's contents.
    std::vector<std::string> keys = {"stale"};
    ASSERT_TRUE(app->ListRegistrySubKeys("Users", keys));
    EXPECT_EQ(keys, (std::vector<std::string>{"Adam", "bea", "zoe"}));
    // An empty name lists the program key's own sub-keys; "User" is a value, not a key, so it does
    // not appear.
    ASSERT_TRUE(app->ListRegistrySubKeys("", keys));
    EXPECT_EQ(keys, std::vector<std::string>{"Users"});
    // A failed listing still leaves the vector empty.
    EXPECT_FALSE(app->ListRegistrySubKeys("Nobody", keys));
    EXPECT_TRUE(keys.empty());

    EXPECT_FALSE(app->DeleteRegistryKey("Users")); // it has sub-keys
    EXPECT_TRUE(app->DeleteRegistryKey("Users\\bea"));
    ASSERT_TRUE(app->ListRegistrySubKeys("Users", keys));
    EXPECT_EQ(keys, (std::vector<std::string>{"Adam", "zoe"}));

    // A value name with a path deletes the value inside that sub-key.
    app->DeleteRegistryValue("Users\\User");
    std::string s;
    EXPECT_FALSE(app->ReadRegistryString("Users\\User", s));
}

TEST_F(Registry, FailedWritesAreReported)
{
    // SetFailWrites makes the store refuse writes, and both a flat and a nested name report the
    // failure.
    store->SetFailWrites(true);
    EXPECT_FALSE(app->WriteRegistryInt("X", 1));
    EXPECT_FALSE(app->WriteRegistryString("Users\\Bob\\Seed", "3"));
    store->SetFailWrites(false);
    EXPECT_TRUE(app->WriteRegistryInt("X", 1));
}

TEST_F(Registry, EmptyProgramKeyDoesNothing)
{
    // With an empty program key, loading still marks the settings loaded but reads nothing. Every
    // call then fails, and the store's text stays the same.
    app->mRegKey = "";
    app->mMusicVolume = 0.4;
    const std::string before = store->Serialize();
    app->LoadSettings();
    EXPECT_TRUE(app->mLoadedSettings);
    EXPECT_DOUBLE_EQ(app->mMusicVolume, 0.4);
    EXPECT_FALSE(app->WriteRegistryInt("X", 1));
    int v = 0;
    EXPECT_FALSE(app->ReadRegistryInt("X", v));
    std::vector<std::string> keys;
    EXPECT_FALSE(app->ListRegistrySubKeys("", keys));
    EXPECT_EQ(store->Serialize(), before);
}

TEST_F(Registry, PropertiesReplaceKeyAndReferId)
{
    // The RegistryKey property redirects the program key before loading. Loading reads ReferId
    // from the new key and writes InProgress = 1 there.
    store->SetString("SOFTWARE\\Other\\Game", "ReferId", "from-store");
    app->StoreStringProperty("RegistryKey", "Other\\Game");
    app->LoadSettings();
    EXPECT_EQ(app->mRegKey, "Other\\Game");
    EXPECT_EQ(app->mReferId, "from-store");
    EXPECT_EQ(Stored("SOFTWARE\\Other\\Game", "InProgress"), std::string("\x01\0\0\0", 4));

    // On a second app, a ReferId property wins over the value in the store.
    NewApp();
    app->StoreStringProperty("RegistryKey", "Other\\Game");
    app->StoreStringProperty("ReferId", "from-property");
    app->LoadSettings();
    EXPECT_EQ(app->mReferId, "from-property");
}

TEST_F(Registry, SaveWritesEveryValue)
{
    app->mMusicVolume = 0.29;
    app->mSfxVolume = 0.857;
    app->mMuteCount = 2;
    app->mAutoMuteCount = 1;
    app->mIsWindowed = false;
    app->mCustomCursorsEnabled = true;
    app->mITSuccess = true;
    app->mLastVerCheckQueryTime = 1234567;
    app->mWaitForVSync = true;
    app->SaveSettings();
    // Volumes are saved as whole percents, so 0.857 gives 85. Muted is 1 here, from a mute count
    // of 2 of which 1 is automatic. ScreenMode 1 stands for not windowed, and a save leaves
    // InProgress at 0.
    const struct {
        const char* name;
        uint32_t value;
    } expected[] = {{"MusicVolume", 29}, {"SfxVolume", 85}, {"Muted", 1},
                    {"ScreenMode", 1},   {"CustomCursors", 1}, {"ITSuccess", 1},
                    {"LastVerCheckQueryTime", 1234567}, {"InProgress", 0}, {"WaitForVSync", 1}};
    for (const auto& e : expected) {
        int type = 0;
        const std::string bytes = Stored(kKey, e.name, &type);
        ASSERT_EQ(bytes.size(), 4u) << e.name;
        EXPECT_EQ(type, Zant::REG_TYPE_DWORD) << e.name;
        uint32_t v = 0;
        memcpy(&v, bytes.data(), 4);
        EXPECT_EQ(v, e.value) << e.name;
    }
}

TEST_F(Registry, VolumesKeepTheirPercent)
{
    const struct {
        double volume;
        int percent;
    } cases[] = {{0.857, 85}, {0.85, 85}, {0.29, 29}, {0.58, 58}, {1.0, 100}, {0.0, 0}, {0.57, 57}};
    for (const auto& c : cases) {
        app->mMusicVolume = c.volume;
        app->SaveSettings();
        int v = -1;
        ASSERT_TRUE(app->ReadRegistryInt("MusicVolume", v));
        EXPECT_EQ(v, c.percent) << c.volume;
        // and a second round trip through loading keeps it
        app->mMusicVolume = 0;
        app->LoadSettings();
        app->SaveSettings();
        ASSERT_TRUE(app->ReadRegistryInt("MusicVolume", v));
        EXPECT_EQ(v, c.percent) << c.volume;
    }
}

TEST_F(Registry, LoadedValuesAreKeptInRange)
{
    // The stored values are out of range: loading holds the volumes to 0..1 and the mute count to
    // at least 0. A text value where a number is expected is passed over, so WaitForVSync keeps
    // its default.
    app->WriteRegistryInt("MusicVolume", 500);
    app->WriteRegistryInt("SfxVolume", -20);
    app->WriteRegistryInt("Muted", -3);
    app->WriteRegistryInt("ScreenMode", 1);
    app->WriteRegistryInt("DontUpdate", 1);
    app->WriteRegistryString("WaitForVSync", "1"); // wrong type: left alone
    app->LoadSettings();
    EXPECT_DOUBLE_EQ(app->mMusicVolume, 1.0);
    EXPECT_DOUBLE_EQ(app->mSfxVolume, 0.0);
    EXPECT_EQ(app->mMuteCount, 0);
    EXPECT_FALSE(app->mIsWindowed);
    EXPECT_TRUE(app->mDontUpdate);
    EXPECT_FALSE(app->mWaitForVSync);
}

TEST_F(Registry, MissingCheckTimeBecomesNow)
{
    // With no stored check time, loading uses the current time; the 60 seconds allow for a slow
    // run.
    const int before = static_cast<int>(std::time(nullptr));
    app->LoadSettings();
    EXPECT_GE(app->mLastVerCheckQueryTime, before);
    EXPECT_LE(app->mLastVerCheckQueryTime, before + 60);
}

TEST_F(Registry, CrashIsNoticedAtTheNextStart)
{
    app->LoadSettings();
    EXPECT_TRUE(app->mLastShutdownWasGraceful); // nothing stored yet
    // The run ends without saving (a crash): the next start sees InProgress = 1.
    app->mLoadedSettings = false;
    NewApp();
    app->LoadSettings();
    EXPECT_FALSE(app->mLastShutdownWasGraceful);
    // A real save writes InProgress = 0, so the start after it counts as graceful.
    app->SaveSettings();
    app->mLoadedSettings = false;
    NewApp();
    app->LoadSettings();
    EXPECT_TRUE(app->mLastShutdownWasGraceful);
}

TEST_F(Registry, SettingsSurviveAProcessRestart)
{
    // This store is backed by a file in a temporary folder, so a new store object must read
    // everything from disk.
    TestSupport::TempDir dir;
    const std::string path = dir.File("settings.txt");
    Use(std::make_unique<SettingsStore>(path));
    app->LoadSettings();
    app->mMusicVolume = 0.58;
    app->mSfxVolume = 0.29;
    app->mIsWindowed = false;
    app->mWaitForVSync = true;
    app->mLastVerCheckQueryTime = 99;
    app->SaveSettings();
    // Marking the settings unloaded keeps the old app from saving again when Use drops it, so the
    // new store reads exactly what SaveSettings wrote.
    app->mLoadedSettings = false;

    Use(std::make_unique<SettingsStore>(path)); // a new store object reads the file afresh
    app->LoadSettings();
    EXPECT_DOUBLE_EQ(app->mMusicVolume, 0.58);
    EXPECT_DOUBLE_EQ(app->mSfxVolume, 0.29);
    EXPECT_FALSE(app->mIsWindowed);
    EXPECT_TRUE(app->mWaitForVSync);
    EXPECT_EQ(app->mLastVerCheckQueryTime, 99);
    EXPECT_TRUE(app->mLastShutdownWasGraceful);
}

TEST_F(Registry, PlaybackLeavesTheStoreAlone)
{
    ASSERT_TRUE(app->WriteRegistryBool("Is3D", true));
    const std::string before = store->Serialize();
    Buffer demo;
    // While a demo buffer plays, deletes and writes must not reach the store; its serialized text
    // proves nothing changed.
    app->mDemoBuffer = &demo;
    app->mPlayingDemoBuffer = true;
    app->DeleteRegistryValue("Is3D");
    app->WriteRegistryInt("Is3D", 0);
    app->DeleteRegistryKey("Users");
    app->mPlayingDemoBuffer = false;
    app->mDemoBuffer = nullptr;
    EXPECT_EQ(store->Serialize(), before);
}

// ---- The demo records of registry results

TEST(RegistryDemoResult, RoundTripsAtAnyBitPosition)
{
    // Four kinds of record: a list with an empty name and a 300-byte name, a read whose data holds
    // a zero byte, a success, and failures left at their defaults.
    RegistryDemoResult list;
    list.mSuccess = true;
    list.mNames = {"Adam", "", std::string(300, 'n')};
    RegistryDemoResult read;
    read.mSuccess = true;
    read.mType = Zant::REG_TYPE_SZ;
    read.mData = std::string("Bob\0x", 5);
    RegistryDemoResult ok;
    ok.mSuccess = true;
    RegistryDemoResult failed;

    Buffer stream;
    // The 3-bit header starts each record off a byte boundary.
    stream.WriteNumBits(5, 3); // records follow a header of a few bits
    Zant::WriteRegistryDemoResult(stream, Zant::DEMO_REGISTRY_LIST, list);
    Zant::WriteRegistryDemoResult(stream, Zant::DEMO_REGISTRY_READ, read);
    Zant::WriteRegistryDemoResult(stream, Zant::DEMO_REGISTRY_WRITE, ok);
    Zant::WriteRegistryDemoResult(stream, Zant::DEMO_REGISTRY_DELETE_KEY, failed);
    Zant::WriteRegistryDemoResult(stream, Zant::DEMO_REGISTRY_READ, failed);

    stream.ReadNumBits(3, false);
    // One result object is reused, so each read must set every field its record kind carries.
    RegistryDemoResult r;
    ASSERT_TRUE(Zant::ReadRegistryDemoResult(stream, Zant::DEMO_REGISTRY_LIST, r));
    EXPECT_TRUE(r.mSuccess);
    EXPECT_EQ(r.mNames, list.mNames);
    ASSERT_TRUE(Zant::ReadRegistryDemoResult(stream, Zant::DEMO_REGISTRY_READ, r));
    EXPECT_EQ(r.mType, read.mType);
    EXPECT_EQ(r.mData, read.mData);
    ASSERT_TRUE(Zant::ReadRegistryDemoResult(stream, Zant::DEMO_REGISTRY_WRITE, r));
    EXPECT_TRUE(r.mSuccess);
    ASSERT_TRUE(Zant::ReadRegistryDemoResult(stream, Zant::DEMO_REGISTRY_DELETE_KEY, r));
    EXPECT_FALSE(r.mSuccess);
    ASSERT_TRUE(Zant::ReadRegistryDemoResult(stream, Zant::DEMO_REGISTRY_READ, r));
    EXPECT_FALSE(r.mSuccess);
}

TEST(RegistryDemoResult, CountsAndLengthsBeyondTheStreamAreRefused)
{
    // A success bit, then longs claiming a read of nearly 2 GB with no data behind it. The reader
    // must refuse a length that runs past the stream.
    Buffer stream;
    stream.WriteNumBits(1, 1);
    stream.WriteLong(1);
    stream.WriteLong(0x7FFFFFFF); // a read of 2 GB claimed
    stream.WriteLong(0);
    RegistryDemoResult r;
    EXPECT_FALSE(Zant::ReadRegistryDemoResult(stream, Zant::DEMO_REGISTRY_READ, r));

    Buffer names;
    names.WriteNumBits(1, 1);
    // Read as unsigned, -1 claims about four billion names; at most the single name present may be
    // kept.
    names.WriteLong(-1); // four billion names claimed
    names.WriteString("one");
    EXPECT_FALSE(Zant::ReadRegistryDemoResult(names, Zant::DEMO_REGISTRY_LIST, r));
    EXPECT_LE(r.mNames.size(), 1u);

    // An empty stream has no success bit to read, so even a write record fails.
    Buffer empty;
    EXPECT_FALSE(Zant::ReadRegistryDemoResult(empty, Zant::DEMO_REGISTRY_WRITE, r));
}

} // namespace
