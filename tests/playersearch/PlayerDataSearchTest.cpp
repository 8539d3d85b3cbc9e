// A seeded search over the players' data: random sequences of what players do (start
// the program, make, delete and choose players, play and save, quit) mixed with damage
// between the runs (the settings store cut, zero-filled, a byte flipped, a line gone,
// a player's number changed, grown to near its size bound; data files deleted,
// zero-filled, cut, swapped or
// copied; a start ended at a step of its store's writes) drive the real application.
// After every step the rules for player data are checked:
//   - nothing is deleted but a deleted player's files; a file set aside stays byte for
//     byte; a player's data file changes only by the save of the player it belongs to,
//     and only a file that does not read whole is ever set aside;
//   - listed players hold distinct numbers, none naming another listed player's file;
//   - a settings.txt stands;
//   - a player whose store lines and data file are as he saved them keeps his figures;
//   - every settings file and every file in users/ kept aside is named in a message
//     until the player closes it.
// A failure prints the seed and the steps; PLINDOR_SEARCH_SEED=<seed> replays one
// sequence. PLINDOR_SEARCH_SECONDS runs new seeds for that long (make search-players).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/util/Buffer.h"
#include "framework/util/StringUtil.h"
#include "framework/widgets/EditWidget.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/shell/DeleteUserDialog.h"
#include "game/shell/NewUserDialog.h"
#include "game/shell/SelectUserDialog.h"
#include "platform/Paths.h"
#include "tests/flow/FlowFixture.h"
#include "tests/support/TestSupport.h"

using namespace Zant;

namespace FlowTests {

namespace {

const char* const PROGRAM_KEY = "SOFTWARE\\Vorlix\\Plindor";

using Files = std::map<std::string, std::string>;

std::string UsersFolder() { return Platform::UserDataFolder() + "/users"; }
std::string StorePath() { return Platform::UserDataFolder() + "/settings.txt"; }
std::string DataFileName(int number) { return "user" + std::to_string(number) + ".dat"; }

bool IsDataFile(const std::string& name)
{
    return name.size() > 8 && name.compare(0, 4, "user") == 0 && name.compare(name.size() - 4, 4, ".dat") == 0 &&
           name.find_first_not_of("0123456789", 4) == name.size() - 4;
}
bool IsKeptFile(const std::string& name) { return name.find(".bad") != std::string::npos; }

// The players' files and the settings files kept aside, with their bytes.
Files DataOnDisk()
{
    Files files;
    for (const auto& entry : std::filesystem::directory_iterator(UsersFolder()))
        if (!entry.is_directory())
            files["users/" + entry.path().filename().string()] = TestSupport::ReadFile(entry.path().string());
    for (const auto& entry : std::filesystem::directory_iterator(Platform::UserDataFolder())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("settings.txt.bad", 0) == 0)
            files[name] = TestSupport::ReadFile(entry.path().string());
    }
    return files;
}

// What the harness knows of a player it made: the figures of his last save, and
// whether damage may have touched his store lines or his data file since.
struct PlayerModel {
    int sharks = 0; // in the store
    int score = 0;  // in his data file
    bool storeAsSaved = true;
    bool fileAsSaved = true;
    std::string file; // his data file at that save
};

} // namespace

class PlayerDataSearch : public FlowFixture {
protected:
    ~PlayerDataSearch() override
    {
        CloseMessages();
        Platform::SetSettingsStore(&store);
    }

    // ---- The program.

    void CloseMessages()
    {
        NoteKeptPlayerFiles();
        for (int n = 0; n < 6 && Message() != nullptr; ++n) {
            NoteKeptPlayerFiles();
            // The player reads what is kept before he closes it.
            const std::string lines = Message()->mDialogLines;
            for (auto it = mUntold.begin(); it != mUntold.end();)
                it = lines.find(*it + "\n") != std::string::npos ? mUntold.erase(it) : std::next(it);
            Answer(true);
        }
    }
    // Files in users/ set aside since the last look: the player must be told of them.
    void NoteKeptPlayerFiles()
    {
        for (const auto& [name, bytes] : DataOnDisk())
            if (name.rfind("users/", 0) == 0 && IsKeptFile(name) && mSeenKept.insert(name).second)
                mUntold.insert(name);
    }
    // Once the player has closed every message, each kept file was named in one.
    void CheckKeptPlayerFilesNamed()
    {
        CloseMessages();
        for (const std::string& name : mUntold)
            if (name.rfind("users/", 0) == 0)
                return Fail(name + " is kept but was named in no message");
    }
    void DropDialogs()
    {
        for (int id : {500, NewUserDialog::DIALOG_ID, SelectUserDialog::DIALOG_ID, DeleteUserDialog::DIALOG_ID})
            if (app->FindDialog(id) != nullptr)
                app->RemoveDialog(id);
        app->mMessageDialog = nullptr;
        app->mSettingsRefusalOpen = false;
        app->mKeptFilesOpen = 0;
        app->FlushWidgetDeletions();
    }
    // A start of the program on the disk as it stands. stopAfter >= 0 ends it at that
    // step of the store's keeping write, writesLeft >= 0 after that many writes.
    void Start(int stopAfter = -1, int writesLeft = -1)
    {
        DropDialogs();
        Platform::SetSettingsStore(&store);
        mFileStore = std::make_unique<Platform::SettingsStore>(StorePath());
        if (stopAfter >= 0)
            mFileStore->SetStopAfter(Platform::SettingsStore::KeepStep(stopAfter));
        if (writesLeft >= 0)
            mFileStore->SetWritesLeft(writesLeft);
        Platform::SetSettingsStore(mFileStore.get());
        app->LoadSettings();
        const bool writable = app->CheckAdminAccess();
        if (stopAfter >= 0 || writesLeft >= 0) {
            // Ended there: what it held in memory goes with it.
            mRunning = false;
            return;
        }
        if (!writable)
            Fail("the store could not be written at a start");
        app->KillScreen();
        app->FlushWidgetDeletions();
        app->mCurProfile = nullptr;
        StartProfiles();
        // The default player's lost file is made anew by the start, as by his save.
        mSaver = app->mProfileMgr->GetDefaultUserName();
        app->LeaveTitleScreen();
        mRunning = true;
        // Kept settings files that nobody has been told of must be named now.
        for (const auto& [name, bytes] : DataOnDisk())
            if (name.rfind("settings.txt.bad", 0) == 0 && mSeenKept.insert(name).second) {
                mUntold.insert(name);
                // A store kept aside took the players' values with it.
                for (auto& [player, m] : mPlayers)
                    m.storeAsSaved = false;
            }
        if (!mUntold.empty()) {
            const std::string lines = Message() != nullptr ? Message()->mDialogLines : "";
            for (const std::string& name : mUntold)
                if (lines.find(name + "\n") == std::string::npos)
                    Fail(name + " is kept but not named; the box says: " + lines);
        }
        CloseMessages();
        NoteClaims();
        CheckFigures();
        // A first start, or the roster lost: the game asks for a name.
        if (app->FindDialog(NewUserDialog::DIALOG_ID) != nullptr)
            NewPlayer();
    }
    std::vector<UserProfile*> Listed() { return app->mProfileMgr->GetProfiles(); }
    void NewPlayer()
    {
        if (!mRunning || Listed().size() >= SelectUserDialog::MAX_PLAYERS)
            return;
        CloseMessages();
        // Nobody left: the game asks for a name of its own accord.
        if (Listed().empty() && app->FindDialog(NewUserDialog::DIALOG_ID) == nullptr)
            app->ShowNewUserDialog(WinBTApp::NEW_USER_PROMPT);
        if (app->FindDialog(NewUserDialog::DIALOG_ID) == nullptr) {
            Press(105);
            auto* select = dynamic_cast<SelectUserDialog*>(app->FindDialog(SelectUserDialog::DIALOG_ID));
            if (select == nullptr)
                return Fail("no player list");
            const int row = select->mList->GetLineIdx(SelectUserDialog::CREATE_ROW);
            if (row < 0)
                return Fail("no row to make a player");
            select->ListClicked(0, row, 1);
        }
        auto* entry = dynamic_cast<NewUserDialog*>(app->FindDialog(NewUserDialog::DIALOG_ID));
        if (entry == nullptr)
            return Fail("no name entry");
        std::string name = "P" + std::to_string(++mMade);
        while (app->mProfileMgr->FindUserProfile(name) != nullptr)
            name = "P" + std::to_string(++mMade);
        app->mWidgetManager->SetFocus(entry->mEditWidget);
        const size_t told = boxes.shown.size();
        CreatePlayer(name);
        if (MessageHeader() != "ASSESS WPM?")
            return Fail("no new player " + name + ": " + MessageHeader());
        Answer(false);
        app->RemoveDialog(SelectUserDialog::DIALOG_ID);
        UserProfile* made = app->mCurProfile;
        if (made == nullptr || made->mName != name)
            return Fail("the new player is not current");
        // A save that failed (and was told) leaves nothing to hold him to.
        if (boxes.shown.size() == told)
            mPlayers[name] = PlayerModel{made->mNumSharksKilled, made->mModes[1].mBestScore, true, true,
                                         DataFileName(made->mUserNumber)};
        mOwner["users/" + DataFileName(made->mUserNumber)] = name;
    }
    void DeletePlayer(std::mt19937& random)
    {
        if (!mRunning || Listed().empty())
            return;
        CloseMessages();
        std::vector<std::string> names;
        for (UserProfile* p : Listed())
            names.push_back(p->mName);
        const std::string name = names[random() % names.size()];
        app->ShowDeleteUserDialog(names);
        auto* dialog = dynamic_cast<DeleteUserDialog*>(app->FindDialog(DeleteUserDialog::DIALOG_ID));
        if (dialog == nullptr)
            return Fail("no delete dialog");
        dialog->mList->mSelectIdx = dialog->mList->GetLineIdx(name);
        const UserProfile* gone = app->mProfileMgr->FindUserProfile(name);
        const std::string file = "users/" + DataFileName(gone->mUserNumber);
        dialog->DeleteSelectedUser();
        app->RemoveDialog(DeleteUserDialog::DIALOG_ID);
        mDeleted = name;
        if (mOwner.count(file) && mOwner[file] == name)
            mOwner.erase(file);
        mPlayers.erase(name);
    }
    void PlayAndSave(std::mt19937& random)
    {
        if (!mRunning || app->mCurProfile == nullptr)
            return;
        CloseMessages();
        UserProfile* p = app->mCurProfile;
        p->mNumSharksKilled += 1 + int(random() % 9);
        const int score = std::max(p->mModes[1].mBestScore, 0) + 100 + int(random() % 900);
        p->SetCurrentMode(1, score, 3);
        mSaver = p->mName;
        const size_t told = boxes.shown.size();
        app->mProfileMgr->WriteUserProfileToRegistry(p, random() % 2 == 0, false);
        if (boxes.shown.size() == told && mPlayers.count(p->mName)) {
            PlayerModel& m = mPlayers[p->mName];
            m = PlayerModel{p->mNumSharksKilled, p->mModes[1].mBestScore, true, true, DataFileName(p->mUserNumber)};
            mOwner["users/" + DataFileName(p->mUserNumber)] = p->mName;
        }
    }
    void ChangePlayer(std::mt19937& random)
    {
        if (!mRunning || Listed().empty())
            return;
        CloseMessages();
        Press(105);
        auto* select = dynamic_cast<SelectUserDialog*>(app->FindDialog(SelectUserDialog::DIALOG_ID));
        if (select == nullptr)
            return Fail("no player list");
        const std::string name = Listed()[random() % Listed().size()]->mName;
        select->ListClicked(0, select->mList->GetLineIdx(name), 1);
        select->ButtonDepress(SelectUserDialog::DIALOG_ID + Dialog::ID_YES);
        mSaver = name; // a lost file is made anew by its player
        const bool toldLost = MessageHeader() == "Error";
        CloseMessages();
        NoteClaims();
        if (app->mCurProfile == nullptr || app->mCurProfile->mName != name)
            return Fail("chose " + name + " but the current player is another");
        if (mPlayers.count(name)) {
            PlayerModel& m = mPlayers[name];
            if (toldLost && m.storeAsSaved && m.fileAsSaved)
                Fail(name + " was told his data was lost, though nothing of his was damaged");
            if (toldLost) {
                m.score = app->mCurProfile->mModes[1].mBestScore;
                m.fileAsSaved = true;
                m.file = DataFileName(app->mCurProfile->mUserNumber);
            }
            mOwner["users/" + DataFileName(app->mCurProfile->mUserNumber)] = name;
        }
        CheckFigures();
    }
    void Quit()
    {
        if (!mRunning)
            return;
        CloseMessages();
        app->SaveSettings();
        mRunning = false;
    }

    // ---- Damage.

    void DamageStore(std::mt19937& random, std::string& what)
    {
        std::string text = TestSupport::ReadFile(StorePath());
        // Growing the store is the rarest: every later write of it is a large one.
        const int roll = int(random() % 12);
        const int kind = roll == 11 ? 5 : roll % 5;
        if (kind < 4)
            for (auto& [name, m] : mPlayers)
                m.storeAsSaved = false;
        switch (kind) {
        case 0: {
            const size_t at = text.empty() ? 0 : random() % text.size();
            what = "store cut at " + std::to_string(at);
            text.resize(at);
            break;
        }
        case 1:
            what = "store zero-filled";
            text.assign(text.size(), '\0');
            break;
        case 2: {
            if (text.empty())
                break;
            const size_t at = random() % text.size();
            const int bit = int(random() % 8);
            what = "store byte " + std::to_string(at) + " bit " + std::to_string(bit) + " flipped";
            text[at] = char(text[at] ^ (1 << bit));
            break;
        }
        case 3: {
            std::vector<size_t> starts{0};
            for (size_t i = 0; i + 1 < text.size(); ++i)
                if (text[i] == '\n')
                    starts.push_back(i + 1);
            const size_t line = random() % starts.size();
            const size_t end = text.find('\n', starts[line]);
            what = "store line " + std::to_string(line) + " deleted";
            text.erase(starts[line], end == std::string::npos ? std::string::npos : end - starts[line] + 1);
            break;
        }
        case 4:
            ChangeNumber(random, text, what);
            break;
        default: {
            // Grown by keys nobody asked for to a little under the size bound.
            const size_t size = Platform::SettingsStore::MAX_FILE_BYTES - 20 - random() % 4000;
            const size_t headerEnd = text.find('\n') + 1;
            if (headerEnd == 0 || size < text.size() + 200)
                break;
            std::string padding;
            for (int n = 0; text.size() + padding.size() < size; ++n) {
                std::string line = "SOFTWARE\\Junk\\k" + std::to_string(n) + "\tv\tsz\t";
                const size_t left = size - text.size() - padding.size() - line.size() - 1;
                padding += line + std::string(std::min<size_t>(left, 4000), 'j') + "\n";
            }
            what = "store grown to " + std::to_string(size) + " bytes";
            text.insert(headerEnd, padding);
            break;
        }
        }
        TestSupport::WriteFile(StorePath(), text);
    }
    // A player's number changed to one that names no file of his: another player's
    // (one listed before him: files carry no name, so a number changed to that of a
    // player listed after him is his as far as anything can tell), one past the
    // roster, a negative one, one with no file.
    void ChangeNumber(std::mt19937& random, std::string& text, std::string& what)
    {
        // The players as the next start lists them (key order), with their numbers.
        const std::string marker = "\tUserNumber\tsz\t";
        std::vector<std::pair<std::string, size_t>> numbers; // name, where the number starts
        for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
            const size_t users = text.rfind("\\Users\\", at);
            const size_t lineStart = text.rfind('\n', at);
            if (users == std::string::npos || (lineStart != std::string::npos && users < lineStart))
                continue;
            numbers.emplace_back(text.substr(users + 7, at - users - 7), at + marker.size());
        }
        if (numbers.empty()) {
            what = "no number to change";
            return;
        }
        const size_t who = random() % numbers.size();
        auto valueAt = [&](size_t start) { return text.substr(start, text.find('\n', start) - start); };
        std::string number;
        switch (random() % 4) {
        case 0:
            number = who > 0 ? valueAt(numbers[random() % who].second) : "-1";
            break;
        case 1:
            number = random() % 2 && !std::filesystem::exists(UsersFolder() + "/" + DataFileName(7)) ? "7" : "99999";
            break;
        case 2:
            number = "-1";
            break;
        default: {
            // Past every file and every stored number.
            int past = 0;
            for (const auto& entry : std::filesystem::directory_iterator(UsersFolder()))
                if (IsDataFile(entry.path().filename().string()))
                    past = std::max(past, std::atoi(entry.path().filename().string().c_str() + 4) + 1);
            for (const auto& [other, at] : numbers)
                past = std::max(past, std::atoi(valueAt(at).c_str()) + 1);
            number = std::to_string(std::min(past + 2, 4000));
            break;
        }
        }
        const auto& [name, start] = numbers[who];
        what = name + "'s number changed to " + number + " (stored:";
        for (const auto& [other, at] : numbers)
            what += " " + other + "=" + valueAt(at);
        what += ")";
        if (mPlayers.count(name))
            mPlayers[name].storeAsSaved = false;
        text.replace(start, text.find('\n', start) - start, number);
    }
    void DamageFiles(std::mt19937& random, std::string& what)
    {
        std::vector<std::string> files;
        for (const auto& [name, bytes] : DataOnDisk())
            if (IsDataFile(name.substr(6)) && name.rfind("users/", 0) == 0)
                files.push_back(name);
        if (files.empty()) {
            what = "no data file to damage";
            return;
        }
        const std::string pick = files[random() % files.size()];
        const std::string path = Platform::UserDataFolder() + "/" + pick;
        std::string bytes = TestSupport::ReadFile(path);
        auto touched = [&](const std::string& file) {
            if (mOwner.count(file) && mPlayers.count(mOwner[file]))
                mPlayers[mOwner[file]].fileAsSaved = false;
            mDamaged.insert(file);
        };
        switch (random() % 5) {
        case 0:
            what = pick + " deleted";
            std::filesystem::remove(path);
            touched(pick);
            break;
        case 1:
            what = pick + " zero-filled";
            TestSupport::WriteFile(path, std::string(bytes.size(), '\0'));
            touched(pick);
            break;
        case 2: {
            const size_t at = bytes.empty() ? 0 : random() % bytes.size();
            what = pick + " cut at " + std::to_string(at);
            TestSupport::WriteFile(path, bytes.substr(0, at));
            touched(pick);
            break;
        }
        case 3: {
            const std::string other = files[random() % files.size()];
            what = pick + " swapped with " + other;
            const std::string otherBytes = TestSupport::ReadFile(Platform::UserDataFolder() + "/" + other);
            TestSupport::WriteFile(path, otherBytes);
            TestSupport::WriteFile(Platform::UserDataFolder() + "/" + other, bytes);
            if (other != pick) {
                touched(pick);
                touched(other);
            }
            break;
        }
        default: {
            int free = 0;
            while (std::filesystem::exists(UsersFolder() + "/" + DataFileName(free)))
                ++free;
            const std::string copy = "users/" + DataFileName(free);
            what = pick + " copied to " + copy;
            TestSupport::WriteFile(Platform::UserDataFolder() + "/" + copy, bytes);
            mOwner.erase(copy);
            mDamaged.insert(copy);
            break;
        }
        }
    }

    // ---- The rules.

    void Fail(const std::string& why)
    {
        if (!mFailure.empty())
            return;
        // The state found, for whoever reads the failure.
        mFailure = why + "\nlisted:";
        if (mRunning && app->mProfileMgr != nullptr)
            for (UserProfile* p : Listed())
                mFailure += " " + p->mName + "=" + std::to_string(p->mUserNumber);
        mFailure += "\nfiles:";
        for (const auto& [name, owner] : mOwner)
            mFailure += " " + name + "(" + owner + ")";
        for (const auto& [name, bytes] : DataOnDisk())
            mFailure += " " + name + "[" + std::to_string(bytes.size()) + "]";
    }
    // A listed player whose number names a file: that file is his from now on, unless
    // it is another listed player's.
    // Listed players hold distinct numbers, and none takes the file another listed
    // player held; the files held are noted for the next step.
    void NoteClaims()
    {
        std::set<int> numbers;
        std::map<std::string, std::string> held;
        for (UserProfile* p : Listed()) {
            const int n = p->mUserNumber;
            if (n < 0)
                Fail(p->mName + " holds no number");
            if (!numbers.insert(n).second)
                Fail("number " + std::to_string(n) + " held twice");
            const std::string file = "users/" + DataFileName(n);
            held[file] = p->mName;
            // A player the damage made up (a name changed by a flipped byte) is damage
            // itself: what he holds is not asked of him.
            auto before = mOwner.find(file);
            if (before != mOwner.end() && before->second != p->mName && mPlayers.count(p->mName) != 0 &&
                app->mProfileMgr->FindUserProfile(before->second) != nullptr)
                Fail(p->mName + "'s number " + std::to_string(n) + " names " + before->second + "'s file");
        }
        mOwner = held;
    }
    // A player whose store lines and file are as he saved them keeps his figures.
    void CheckFigures()
    {
        for (UserProfile* p : Listed()) {
            auto it = mPlayers.find(p->mName);
            if (it == mPlayers.end() || !it->second.storeAsSaved)
                continue;
            if (p->mNumSharksKilled != it->second.sharks)
                Fail(p->mName + "'s shark count " + std::to_string(p->mNumSharksKilled) + ", saved " +
                     std::to_string(it->second.sharks));
            if (!it->second.fileAsSaved || it->second.file != DataFileName(p->mUserNumber))
                continue;
            Buffer buffer;
            buffer.SetData(TestSupport::ReadFile(UsersFolder() + "/" + DataFileName(p->mUserNumber)));
            UserProfile reread(app.get());
            if (reread.ReadData(buffer) != StoredFileState::Read)
                Fail(p->mName + "'s file " + DataFileName(p->mUserNumber) + " does not read whole");
            else if (reread.mModes[1].mBestScore != it->second.score)
                Fail(p->mName + "'s file holds score " + std::to_string(reread.mModes[1].mBestScore) + ", saved " +
                     std::to_string(it->second.score));
        }
    }
    bool ReadsWhole(const std::string& bytes)
    {
        Buffer buffer;
        buffer.SetData(bytes);
        UserProfile reread(app.get());
        const StoredFileState state = reread.ReadData(buffer);
        return state == StoredFileState::Read || state == StoredFileState::Old;
    }
    // Nothing deleted but a deleted player's file; kept files unchanged; a data file
    // changed only by its own player (the one saving, or whose lost file was made
    // anew), and set aside only when it did not read whole.
    void CheckFiles(const Files& before, const Files& now)
    {
        if (!Platform::PathTaken(StorePath()))
            Fail("no settings.txt stands");
        for (const auto& [name, bytes] : before) {
            auto it = now.find(name);
            if (it != now.end() && it->second == bytes)
                continue;
            if (IsKeptFile(name)) {
                Fail(name + ", kept aside, changed or gone");
                continue;
            }
            const std::string owner = mOwnerBefore.count(name) ? mOwnerBefore.at(name) : "";
            if (mDamaged.count(name))
                continue;
            if (it == now.end()) {
                bool setAside = false;
                for (const auto& [other, otherBytes] : now)
                    if (IsKeptFile(other) && !before.count(other) && otherBytes == bytes)
                        setAside = true;
                if (setAside && ReadsWhole(bytes))
                    Fail(name + ", which reads whole, was set aside");
                else if (!setAside && owner != mDeleted)
                    Fail(name + " was deleted (its player: " + (owner.empty() ? "none" : owner) + ")");
                continue;
            }
            if (owner != mSaver) {
                // A file set aside and written anew by its player's save.
                bool setAside = false;
                for (const auto& [other, otherBytes] : now)
                    if (IsKeptFile(other) && !before.count(other) && otherBytes == bytes)
                        setAside = true;
                UserProfile* holder = nullptr;
                for (UserProfile* p : mRunning ? Listed() : std::vector<UserProfile*>{})
                    if ("users/" + DataFileName(p->mUserNumber) == name)
                        holder = p;
                const bool claimed = holder != nullptr && holder->mName == mSaver &&
                                     (owner.empty() || !app->mProfileMgr->FindUserProfile(owner));
                if (!claimed && !(setAside && !ReadsWhole(bytes) && holder != nullptr && holder->mName == mSaver))
                    Fail(name + " (" + (owner.empty() ? "nobody's" : owner + "'s") + ") changed by " +
                         (mSaver.empty() ? "no save" : mSaver + "'s save"));
            }
        }
    }

    // ---- The search.

    // One sequence of the seed; false (with the seed and steps printed) on a failure.
    bool RunSequence(uint32_t seed, int steps)
    {
        ResetDisk();
        std::mt19937 random(seed);
        std::vector<std::string> done;
        Start();
        for (int step = 0; step < steps && mFailure.empty(); ++step) {
            const Files before = DataOnDisk();
            mOwnerBefore = mOwner;
            mSaver.clear();
            mDeleted.clear();
            mDamaged.clear();
            std::string what;
            const int roll = int(random() % 100);
            if (roll < 14) {
                what = "start";
                Start();
            } else if (roll < 26) {
                what = "new player";
                NewPlayer();
            } else if (roll < 31) {
                what = "delete a player";
                DeletePlayer(random);
            } else if (roll < 51) {
                what = "play and save";
                PlayAndSave(random);
            } else if (roll < 63) {
                what = "change player";
                ChangePlayer(random);
            } else if (roll < 70) {
                what = "quit";
                Quit();
            } else if (roll < 82) {
                // Damage comes between two runs of the program.
                Quit();
                DamageStore(random, what);
                Start();
            } else if (roll < 94) {
                Quit();
                DamageFiles(random, what);
                Start();
            } else {
                Quit();
                const bool keepStep = random() % 2 == 0;
                const int at = keepStep ? int(random() % 3) : int(random() % 4);
                what = keepStep ? "a start ended at keeping step " + std::to_string(at)
                                : "a start ended after " + std::to_string(at) + " store writes";
                Start(keepStep ? at : -1, keepStep ? -1 : at);
                Start();
            }
            done.push_back(what);
            if (mFailure.empty())
                CheckFiles(before, DataOnDisk());
            if (mFailure.empty())
                CheckKeptPlayerFilesNamed();
            if (mRunning && mFailure.empty())
                NoteClaims();
            ++mSteps;
        }
        if (mFailure.empty())
            return true;
        std::ostringstream out;
        out << "seed " << seed << ": " << mFailure << "\nsteps:";
        for (size_t i = 0; i < done.size(); ++i)
            out << "\n  " << i + 1 << ". " << done[i];
        out << "\nreplay: PLINDOR_SEARCH_SEED=" << seed << " test_playersearch";
        ADD_FAILURE() << out.str();
        return false;
    }
    void ResetDisk()
    {
        DropDialogs();
        Platform::SetSettingsStore(&store);
        mFileStore.reset();
        for (const auto& entry : std::filesystem::directory_iterator(Platform::UserDataFolder())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("settings.txt", 0) == 0)
                std::filesystem::remove_all(entry.path());
        }
        std::filesystem::remove_all(UsersFolder());
        std::filesystem::create_directories(UsersFolder());
        mPlayers.clear();
        mOwner.clear();
        mUntold.clear();
        mSeenKept.clear();
        mFailure.clear();
        mRunning = false;
        mMade = 0;
    }

    std::unique_ptr<Platform::SettingsStore> mFileStore;
    std::map<std::string, PlayerModel> mPlayers;
    std::map<std::string, std::string> mOwner; // data file -> the player whose file it is
    std::map<std::string, std::string> mOwnerBefore;
    std::set<std::string> mUntold;   // kept files nobody has been told of
    std::set<std::string> mSeenKept; // kept files seen so far
    std::set<std::string> mDamaged;  // files the step damaged
    std::string mSaver;              // the player who saved in this step
    std::string mDeleted;            // the player deleted in this step
    std::string mFailure;
    bool mRunning = false;
    int mMade = 0;

public:
    long mSteps = 0;
};

TEST_F(PlayerDataSearch, SeededSequencesKeepEveryPlayersData)
{
    constexpr int STEPS = 30;
    constexpr uint32_t FIXED_SEEDS = 16;
    if (const char* seed = std::getenv("PLINDOR_SEARCH_SEED")) {
        EXPECT_TRUE(RunSequence(uint32_t(std::strtoul(seed, nullptr, 10)), STEPS));
        return;
    }
    const char* seconds = std::getenv("PLINDOR_SEARCH_SECONDS");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds ? std::atoi(seconds) : 0);
    long sequences = 0;
    int failures = 0;
    // Fixed seeds first, then (for a long run) new ones until the time is up.
    for (uint32_t seed = 1; failures < 3; ++seed) {
        if (seed > FIXED_SEEDS && std::chrono::steady_clock::now() >= until)
            break;
        failures += RunSequence(seed, STEPS) ? 0 : 1;
        ++sequences;
    }
    std::printf("[  SEARCH  ] %ld sequences, %ld steps\n", sequences, mSteps);
}

} // namespace FlowTests
