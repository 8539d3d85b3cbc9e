// A seeded search over the players' data: random sequences of what players do (start
// the program, make, delete and choose players, play and save, play a game and end
// it, continue it, quit) mixed with damage (the settings store cut, zero-filled, a
// byte flipped, a line gone, a player's number moved onto another's, grown to near
// its size bound; data files, users/user.idx and kept files deleted, zero-filled,
// cut, swapped, copied, a folder or a FIFO put in a file's place, also while the
// program runs) and with the program killed part way: during any write of play (a
// player's save, the high-score tables, the store at quit, a start renumbering
// players, a delete) before, between and after its steps, at a step of the store's
// keeping write, and with its boxes still open. Some sequences keep the data under
// a long folder path.
//
// Every save of the harness marks the player's data file with who he is and which
// save it was, so a file is known for its owner's by what it holds, wherever it
// stands. After every step the rules for player data are checked:
//   - no player's file is lost: what a file held stays on disk (in place or kept
//     aside) until its own player's later save replaces it or he is deleted; a
//     file's content is another player's only when he saved it there;
//   - nothing written is torn: a data file or users/user.idx reads whole; a kill of
//     our own never leaves a settings store refused;
//   - a file set aside stays byte for byte;
//   - listed players hold distinct numbers, none naming another listed player's file,
//     and none loads a file that holds another player's data;
//   - a settings.txt stands;
//   - a player whose store lines and data file are as he saved them keeps every
//     value of both, and his file changes only by his own saves;
//   - every settings file and every file in users/ kept aside is named in a message
//     until the player closes it, and a message closed does not come straight back.
// A failure prints the seed and the steps; PLINDOR_SEARCH_SEED=<seed> replays one
// sequence. PLINDOR_SEARCH_SECONDS runs new seeds for that long (make search-players).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/util/Buffer.h"
#include "framework/util/StringUtil.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/EditWidget.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/shell/DeleteUserDialog.h"
#include "game/shell/DifficultyDialog.h"
#include "game/shell/HighScoreTables.h"
#include "game/shell/NewUserDialog.h"
#include "game/shell/SelectUserDialog.h"
#include "platform/Paths.h"
#include "game/common/KeyGate.h"
#include "tests/flow/FlowFixture.h"
#include "tests/playersearch/ProcessKill.h"
#include "tests/support/TestSupport.h"

using namespace Zant;

namespace FlowTests {

namespace {

using Files = std::map<std::string, std::string>;
// A player's values by name, as the store or his data file keeps them.
using Fields = std::map<std::string, std::string>;

std::string UsersFolder() { return Platform::UserDataFolder() + "/users"; }
std::string StorePath() { return Platform::UserDataFolder() + "/settings.txt"; }
std::string DataFileName(int number) { return "user" + std::to_string(number) + ".dat"; }
const char* const HIGH_SCORES = "users/user.idx";

bool IsDataFile(const std::string& name)
{
    return name.size() > 8 && name.compare(0, 4, "user") == 0 && name.compare(name.size() - 4, 4, ".dat") == 0 &&
           name.find_first_not_of("0123456789", 4) == name.size() - 4;
}
bool IsKeptFile(const std::string& name) { return name.find(".bad") != std::string::npos; }

// The players' files, user.idx and the files kept aside, with their bytes (regular
// files only: a folder or a FIFO put in a file's place is no file).
Files DataOnDisk()
{
    Files files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(UsersFolder(), error))
        if (entry.is_regular_file() && entry.path().filename().string().find(".tmp-") == std::string::npos)
            files["users/" + entry.path().filename().string()] = TestSupport::ReadFile(entry.path().string());
    for (const auto& entry : std::filesystem::directory_iterator(Platform::UserDataFolder(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("settings.txt.bad", 0) == 0 && entry.is_regular_file())
            files[name] = TestSupport::ReadFile(entry.path().string());
    }
    return files;
}

// Every save of the harness writes who the player is and which save it was into a
// value of his data file that nothing else in these sequences touches.
constexpr size_t MARK_LESSON = UserProfile::NUM_LESSONS - 1;
constexpr size_t MARK_SAVE = 10;
constexpr size_t MARK_PLAYER = 11;
struct Mark {
    int player = 0;
    int save = 0;
};
Mark MarkOf(const UserProfile& p)
{
    const StatRecord& record = p.mLessonStats[MARK_LESSON];
    return Mark{record.mValues[MARK_PLAYER], record.mValues[MARK_SAVE]};
}

// The values a player keeps in the store (his seed is drawn anew at every load, and
// a profile read always has seen the tutorial).
Fields StoreFields(const UserProfile& p)
{
    Fields f;
    auto put = [&](const std::string& name, long v) { f[name] = std::to_string(v); };
    auto putEach = [&](const std::string& name, const auto& values) {
        for (size_t i = 0; i < values.size(); ++i)
            put(name + std::to_string(i), values[i]);
    };
    put("AnnoDomini", p.mBestDepth);
    put("NumSharksKilled", p.mNumSharksKilled);
    put("NumPiranhasKilled", p.mNumPiranhasKilled);
    put("NumBossesKilled", p.mNumBossesKilled);
    put("LastLesson", p.mLastLesson);
    put("NumAbyssSharksKilled", p.mNumAbyssSharksKilled);
    put("NumAbyssPiranhasKilled", p.mNumAbyssPiranhasKilled);
    put("NBTL", p.mLastLevel);
    put("SpacePauses", p.mSpacePauses);
    put("PKTR", p.mPiranhaKillsRun);
    put("SKTR", p.mSharkKillsRun);
    putEach("WPM", p.mWpm);
    put("LastWPMIndex", p.mLastWpmIndex);
    put("AbyssBoss", p.mAbyssBoss);
    put("NGC", p.mExpeditions);
    put("RNGC", p.mExpeditionOpen);
    putEach("GTT", p.mTreasures);
    putEach("SGTT", p.mSecretItems);
    putEach("vl", p.mSiteFlags);
    put("vd", p.mLastDifficulty);
    put("svm", p.mMapHintShown);
    return f;
}

// The values a player keeps in his data file, as a read of it gives them.
Fields FileFields(const UserProfile& p)
{
    Fields f;
    auto put = [&](const std::string& name, long v) { f[name] = std::to_string(v); };
    auto putEach = [&](const std::string& name, const auto& values) {
        for (size_t i = 0; i < values.size(); ++i)
            put(name + std::to_string(i), values[i]);
    };
    for (size_t m = 0; m < p.mModes.size(); ++m) {
        const ModeRecord& mode = p.mModes[m];
        const std::string at = "mode" + std::to_string(m);
        put(at + ".bestLevel", mode.mBestLevel);
        put(at + ".bestScore", mode.mBestScore);
        put(at + ".lastLevel", mode.mLastLevel);
        put(at + ".lastScore", mode.mLastScore);
        for (size_t l = 0; l < mode.mLevels.size(); ++l)
            for (size_t v = 0; v < StatRecord::NUM_VALUES; ++v)
                put(at + ".level" + std::to_string(l) + "." + std::to_string(v), mode.mLevels[l].mValues[v]);
    }
    putEach("lessonResult", p.mLessonResult);
    for (size_t l = 0; l < p.mLessonStats.size(); ++l)
        for (size_t v = 0; v < StatRecord::NUM_VALUES; ++v)
            put("lesson" + std::to_string(l) + "." + std::to_string(v), p.mLessonStats[l].mValues[v]);
    put("bestTreasurePoints", p.mBestTreasurePoints);
    put("bestTreasureStreak", p.mBestTreasureStreak);
    putEach("gameTreasures", p.mGameTreasures);
    putEach("gameSecretItems", p.mGameSecretItems);
    put("savedLives", p.mSavedLives);
    put("savedScore", p.mSavedScore);
    put("savedCharge", long(p.mSavedCharge * 100.0 + (p.mSavedCharge < 0 ? -0.5 : 0.5)));
    put("savedLevelIndex", p.mSavedLevelIndex);
    put("savedDifficulty", p.mSavedDifficulty);
    put("savedLevel", p.mSavedLevel);
    putEach("savedTotals", p.mSavedTotals);
    put("savedSites", long(p.mSavedSites.size()));
    for (size_t i = 0; i < p.mSavedSites.size(); ++i)
        f["savedSite" + std::to_string(i)] =
            std::to_string(p.mSavedSites[i].first) + "," + std::to_string(p.mSavedSites[i].second);
    put("savedSiteNumbers", long(p.mSavedSiteNumbers.size()));
    putEach("savedSiteNumber", p.mSavedSiteNumbers);
    put("savedTotal2", p.mSavedTotal2);
    putEach("bossKills", p.mBossKills);
    return f;
}

// The first values that differ, for the failure's text; empty when none does.
std::string Differences(const Fields& expected, const Fields& found)
{
    std::string out;
    int shown = 0;
    for (const auto& [name, value] : expected) {
        auto it = found.find(name);
        const std::string now = it == found.end() ? "<none>" : it->second;
        if (now != value && shown++ < 4)
            out += " " + name + "=" + now + " (saved " + value + ")";
    }
    return out;
}

// What the harness knows of a player it made: who he is, his last save (every value
// of it), and whether damage or a kill may have touched his store lines or his data
// file since.
struct PlayerModel {
    int id = 0;
    int save = 0; // the last save marked for him
    bool storeAsSaved = true;
    bool fileAsSaved = true;
    Fields store;         // his store values at that save
    std::string file;     // his data file's bytes at that save
    std::string fileName; // and where it stood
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
            const std::string header = Message()->mDialogHeader;
            const std::string lines = Message()->mDialogLines;
            for (auto it = mUntold.begin(); it != mUntold.end();)
                it = lines.find(*it + "\n") != std::string::npos ? mUntold.erase(it) : std::next(it);
            // Escape or a click on its button, as the player likes: the ways a player
            // closes a message.
            const bool escape = mRandom != nullptr && (*mRandom)() % 2 == 0;
            if (escape)
                TypeKey(27);
            else
                ClickYes();
            if (Message() != nullptr && Message()->mDialogHeader == header && Message()->mDialogLines == lines)
                return Fail("the message \"" + header + "\" came straight back after " +
                            (escape ? "Escape" : "a click on its button") + ": " + lines);
        }
    }
    // A key typed at the keyboard, once the box it answers has stood long enough to be read.
    void TypeKey(char key)
    {
        Run(Zant::KeyGate::READING_UPDATES + 1);
        app->mWidgetManager->KeyDown(key);
        app->mWidgetManager->KeyChar(key);
        app->mWidgetManager->KeyUp(key);
    }
    // A click on the message's first button: what its button tells the application.
    // (The fixture loads no pictures, so a box is not laid out where a click could
    // find its button.)
    void ClickYes()
    {
        if (Message()->mYesButton == nullptr)
            return Fail("the message \"" + Message()->mDialogHeader + "\" has no button");
        Message()->mYesButton->mButtonListener->ButtonDepress(Message()->mYesButton->mId);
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
        const Files now = DataOnDisk();
        for (const std::string& name : mUntold)
            if (name.rfind("users/", 0) == 0 && now.count(name) != 0)
                return Fail(name + " is kept but was named in no message");
    }
    void DropDialogs()
    {
        for (int id : {500, NewUserDialog::DIALOG_ID, SelectUserDialog::DIALOG_ID, DeleteUserDialog::DIALOG_ID,
                       DifficultyDialog::DIALOG_ID})
            if (app->FindDialog(id) != nullptr)
                app->RemoveDialog(id);
        app->mMessageDialog = nullptr;
        app->mSettingsRefusalOpen = false;
        app->mKeptFilesOpen = 0;
        app->mContinuePending = app->mEndGamePending = app->mDeleteUserPending = app->mQuitPending = false;
        app->mOpenDialogCount = 0;
        if (app->mBoard != nullptr) {
            app->mWidgetManager->RemoveWidget(app->mBoard);
            app->QueueWidgetDeletion(app->mBoard);
            app->mBoard = nullptr;
        }
        app->FlushWidgetDeletions();
    }
    // The start of a program as far as the player sees it, nothing checked: what a
    // killed start runs.
    bool StartProgram(int stopAfter = -1, int writesLeft = -1)
    {
        DropDialogs();
        app->KillScreen();
        app->FlushWidgetDeletions();
        Platform::SetSettingsStore(&store);
        mFileStore = std::make_unique<Platform::SettingsStore>(StorePath());
        if (stopAfter >= 0)
            mFileStore->SetStopAfter(Platform::SettingsStore::KeepStep(stopAfter));
        if (writesLeft >= 0)
            mFileStore->SetWritesLeft(writesLeft);
        Platform::SetSettingsStore(mFileStore.get());
        app->LoadSettings();
        const bool writable = app->CheckAdminAccess();
        if (stopAfter >= 0 || writesLeft >= 0)
            return writable;
        app->mCurProfile = nullptr;
        StartProfiles();
        app->LeaveTitleScreen();
        return writable;
    }
    // A start of the program on the disk as it stands. stopAfter >= 0 ends it at that
    // step of the store's keeping write, writesLeft >= 0 after that many writes;
    // closeBoxes false ends it with its messages open.
    void Start(int stopAfter = -1, int writesLeft = -1, bool closeBoxes = true)
    {
        const bool writable = StartProgram(stopAfter, writesLeft);
        if (stopAfter >= 0 || writesLeft >= 0) {
            // Ended there: what it held in memory goes with it.
            mRunning = false;
            return;
        }
        if (!writable)
            Fail("the store could not be written at a start");
        mRunning = true;
        // The default player's lost file is made anew by the start, as by his save.
        mSavers.insert(app->mProfileMgr->GetDefaultUserName());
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
                if (name.rfind("settings.txt", 0) == 0 && lines.find(name + "\n") == std::string::npos)
                    Fail(name + " is kept but not named; the box says: " + lines);
        }
        if (!closeBoxes) {
            // Killed with its messages open: nobody read them.
            DropDialogs();
            mRunning = false;
            return;
        }
        CloseMessages();
        NoteClaims();
        if (app->mCurProfile != nullptr)
            CheckLoaded(app->mCurProfile, false);
        CheckStoreValues();
        // A first start, or the roster lost: the game asks for a name.
        if (app->FindDialog(NewUserDialog::DIALOG_ID) != nullptr)
            NewPlayer();
    }
    std::vector<UserProfile*> Listed() { return app->mProfileMgr->GetProfiles(); }
    PlayerModel* ModelOf(const std::string& name)
    {
        auto it = mPlayers.find(name);
        return it == mPlayers.end() ? nullptr : &it->second;
    }
    std::string NameOfId(int id) const
    {
        for (const auto& [name, m] : mPlayers)
            if (m.id == id)
                return name;
        return "";
    }
    // The player's save went through: what he holds now is what he saved.
    void NoteSaved(UserProfile* p)
    {
        PlayerModel* m = ModelOf(p->mName);
        if (m == nullptr)
            return;
        const std::string fileName = DataFileName(p->mUserNumber);
        const std::string bytes = TestSupport::ReadFile(UsersFolder() + "/" + fileName);
        Buffer buffer;
        buffer.SetData(bytes);
        UserProfile reread(app.get());
        if (reread.ReadData(buffer) != StoredFileState::Read || MarkOf(reread).player != m->id ||
            MarkOf(reread).save != m->save)
            return Fail(p->mName + "'s save went through, but his file " + fileName + " holds save " +
                        std::to_string(MarkOf(reread).save) + " of player " + std::to_string(MarkOf(reread).player) +
                        " (his: " + std::to_string(m->save) + " of " + std::to_string(m->id) + ")");
        m->store = StoreFields(*p);
        m->file = bytes;
        m->fileName = fileName;
        m->storeAsSaved = m->fileAsSaved = true;
    }
    // Marks the player's data with who he is and a new save; random values of every
    // kind change with it.
    void Mark(UserProfile* p, std::mt19937& random)
    {
        mSavers.insert(p->mName);
        PlayerModel* m = ModelOf(p->mName);
        if (m == nullptr)
            return;
        StatRecord& mark = p->mLessonStats[MARK_LESSON];
        mark.mValues[MARK_PLAYER] = m->id;
        mark.mValues[MARK_SAVE] = ++m->save;
        mSavers.insert(p->mName);
        mMarked.insert(p->mName);
        const int v = 1 + int(random() % 900);
        switch (random() % 6) {
        case 0:
            p->mBossKills[random() % p->mBossKills.size()] += 1;
            p->mNumBossesKilled += 1;
            p->mBestDepth = std::max(p->mBestDepth, v * 10);
            break;
        case 1:
            p->AddWpm(v % 120);
            p->mLessonResult[random() % MARK_LESSON] = int(random() % 3) - 1;
            p->AddLessonStat1(v, int(random() % MARK_LESSON));
            break;
        case 2:
            p->mTreasures[random() % p->mTreasures.size()] += 1;
            p->mGameTreasures[random() % p->mGameTreasures.size()] += 1;
            p->mSiteFlags[random() % p->mSiteFlags.size()] = true;
            p->mBestTreasurePoints = std::max(p->mBestTreasurePoints, v);
            break;
        case 3:
            p->SetSavedGame(true, 1 + v % 3, v * 7, (v % 100) / 100.0, v % 30, v % 5, 1 + v % 30);
            p->mSavedSites = {{v % 36, 1}, {(v + 7) % 36, 0}};
            p->mSavedSiteNumbers = {v % 36};
            break;
        case 4:
            p->AddModeStat2(int(random() % 6), int(random() % ModeRecord::NUM_LEVELS), v % 100);
            p->mNumAbyssSharksKilled += v % 9;
            p->mExpeditions += 1;
            break;
        default:
            p->mNumPiranhasKilled += v % 13;
            p->mLastLesson = v % 19;
            p->mSecretItems[random() % p->mSecretItems.size()] += 1;
            p->mGameSecretItems[random() % p->mGameSecretItems.size()] += 1;
            break;
        }
    }
    // A write of the program, or the program killed part way through it. The kill is
    // placed before any of the write's changes to the disk, between two, or after the
    // last: true when the write ran to its end in this process.
    bool Write(const std::function<void()>& write, std::string& what)
    {
        if (!std::exchange(mKill, false)) {
            write();
            return true;
        }
        // A write makes some 5 changes for each file it writes: the kill lands before,
        // between or after them.
        const int at = int((*mRandom)() % 24);
        const ProcessKill::Outcome outcome = ProcessKill::Run(write, at);
        if (outcome.crashed)
            Fail("the program crashed during " + what);
        what += outcome.killed ? ", killed before change " + std::to_string(at + 1)
                               : ", killed after its " + std::to_string(outcome.changes) + " changes";
        mRunning = false;
        mKilled = true;
        return false;
    }
    void NewPlayer(std::mt19937* random = nullptr)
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
        // Its NO button declines.
        Message()->mNoButton->mButtonListener->ButtonDepress(Message()->mNoButton->mId);
        if (Message() != nullptr)
            return Fail("NO did not decline the test: " + MessageHeader());
        app->RemoveDialog(SelectUserDialog::DIALOG_ID);
        UserProfile* made = app->mCurProfile;
        if (made == nullptr || made->mName != name)
            return Fail("the new player is not current");
        mOwner["users/" + DataFileName(made->mUserNumber)] = name;
        // A save that failed (and was told) leaves nothing to hold him to.
        if (boxes.shown.size() != told)
            return;
        mPlayers[name].id = ++mIds;
        // His first save marks his file as his.
        std::mt19937 own{uint32_t(mIds)};
        Mark(made, random != nullptr ? *random : own);
        app->mProfileMgr->WriteUserProfileToRegistry(made, false, false);
        if (boxes.shown.size() == told)
            NoteSaved(made);
        else
            mPlayers.erase(name);
    }
    void DeletePlayer(std::mt19937& random, std::string& what)
    {
        if (!mRunning || Listed().empty())
            return;
        CloseMessages();
        std::vector<std::string> names;
        for (UserProfile* p : Listed())
            names.push_back(p->mName);
        const std::string name = names[random() % names.size()];
        what += " " + name;
        app->ShowDeleteUserDialog(names);
        auto* dialog = dynamic_cast<DeleteUserDialog*>(app->FindDialog(DeleteUserDialog::DIALOG_ID));
        if (dialog == nullptr)
            return Fail("no delete dialog");
        dialog->mList->mSelectIdx = dialog->mList->GetLineIdx(name);
        const UserProfile* gone = app->mProfileMgr->FindUserProfile(name);
        const std::string file = "users/" + DataFileName(gone->mUserNumber);
        mDeleted = name;
        if (!Write([&] { dialog->DeleteSelectedUser(); }, what)) {
            // Killed: he is gone or still there, as the next start finds him.
            mDeletePending = true;
            return;
        }
        app->RemoveDialog(DeleteUserDialog::DIALOG_ID);
        if (mOwner.count(file) && mOwner[file] == name)
            mOwner.erase(file);
        mPlayers.erase(name);
    }
    void PlayAndSave(std::mt19937& random, std::string& what)
    {
        if (!mRunning || app->mCurProfile == nullptr)
            return;
        CloseMessages();
        UserProfile* p = app->mCurProfile;
        what += " " + p->mName;
        p->mNumSharksKilled += 1 + int(random() % 9);
        const int score = std::max(p->mModes[1].mBestScore, 0) + 100 + int(random() % 900);
        p->SetCurrentMode(1, score, 3);
        Mark(p, random);
        const bool hallOfFame = random() % 2 == 0;
        if (hallOfFame)
            what += " (a game's end, for the high scores)";
        const size_t told = boxes.shown.size();
        if (!Write([&] { app->mProfileMgr->WriteUserProfileToRegistry(p, hallOfFame, false); }, what)) {
            if (PlayerModel* m = ModelOf(p->mName))
                m->storeAsSaved = m->fileAsSaved = false;
            return;
        }
        if (boxes.shown.size() == told)
            NoteSaved(p);
        else if (PlayerModel* m = ModelOf(p->mName))
            m->storeAsSaved = m->fileAsSaved = false;
    }
    // A game played: an adventure started (or the saved one continued), its start
    // saved, then ended with the save, as the menu's end game does.
    void PlayGame(std::mt19937& random, std::string& what)
    {
        if (!mRunning || app->mCurProfile == nullptr || app->mMenuScreen == nullptr)
            return;
        CloseMessages();
        UserProfile* p = app->mCurProfile;
        Mark(p, random);
        const size_t told = boxes.shown.size();
        Press(100);
        if (MessageHeader() == "CONTINUE?") {
            what += " (the saved game continued)";
            Answer(true);
        } else if (app->FindDialog(DifficultyDialog::DIALOG_ID) != nullptr) {
            Press(DifficultyDialog::FIRST_BUTTON_ID + int(random() % 5));
        }
        CloseMessages();
        if (app->mBoard == nullptr) {
            what += " (no game began)";
            DropDialogs();
            return;
        }
        Run(3);
        p->mNumSharksKilled += 1 + int(random() % 5);
        Press(201);
        if (MessageHeader() != "CONFIRM")
            return Fail("no question at the game's end: " + MessageHeader());
        Answer(true);
        CloseMessages();
        if (app->mCurProfile != p)
            return Fail("the player changed during his game");
        if (boxes.shown.size() == told)
            NoteSaved(p);
        else if (PlayerModel* m = ModelOf(p->mName))
            m->storeAsSaved = m->fileAsSaved = false;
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
        mSavers.insert(name); // a lost file is made anew by its player
        const bool toldLost = MessageHeader() == "Error";
        CloseMessages();
        NoteClaims();
        if (app->mCurProfile == nullptr || app->mCurProfile->mName != name)
            return Fail("chose " + name + " but the current player is another");
        CheckLoaded(app->mCurProfile, toldLost);
        if (PlayerModel* m = ModelOf(name)) {
            if (toldLost && m->storeAsSaved && m->fileAsSaved)
                Fail(name + " was told his data was lost, though nothing of his was damaged");
            mOwner["users/" + DataFileName(app->mCurProfile->mUserNumber)] = name;
        }
    }
    void Quit(std::string* what = nullptr)
    {
        if (!mRunning)
            return;
        CloseMessages();
        if (what != nullptr) {
            Write([&] { app->SaveSettings(); }, *what);
            return;
        }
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
    // (listed before him or after him), one past the roster, a negative one, one with
    // no file.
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
        case 0: {
            // Another player's, listed before him or after him.
            const size_t other = random() % numbers.size();
            number = other != who ? valueAt(numbers[other].second) : "-1";
            break;
        }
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
    // The harness's knowledge of a file the damage touched: its player's file is no
    // longer as he saved it.
    void Touched(const std::string& file, const std::string& bytes)
    {
        mDamaged.insert(file);
        if (mOwner.count(file) && mPlayers.count(mOwner[file]))
            mPlayers[mOwner[file]].fileAsSaved = false;
        if (const std::optional<struct Mark> mark = MarkIn(bytes))
            if (PlayerModel* m = ModelOf(NameOfId(mark->player)))
                if (m->fileName == file.substr(6))
                    m->fileAsSaved = false;
    }
    // A data file, users/user.idx or a kept file damaged.
    void DamageFiles(std::mt19937& random, std::string& what)
    {
        std::vector<std::string> files;
        for (const auto& [name, bytes] : DataOnDisk())
            files.push_back(name);
        if (files.empty()) {
            what = "no file to damage";
            return;
        }
        const std::string pick = files[random() % files.size()];
        const std::string path = Platform::UserDataFolder() + "/" + pick;
        const std::string bytes = TestSupport::ReadFile(path);
        const bool dataFile = pick.rfind("users/", 0) == 0 && IsDataFile(pick.substr(6));
        const bool kept = IsKeptFile(pick);
        // Kept files are only ever removed or cut by hand; any file may go missing, be
        // emptied or cut, or have a folder or a FIFO put in its place.
        const int kind = int(random() % (kept ? 2 : dataFile ? 8 : 5));
        if (kind != 6)
            Touched(pick, bytes);
        // What the damage makes of a file is nobody's save.
        struct Forge {
            std::set<std::string>& forged;
            const std::string& path;
            ~Forge()
            {
                if (std::filesystem::is_regular_file(path))
                    forged.insert(TestSupport::ReadFile(path));
            }
        } forge{mForged, path};
        switch (kind) {
        case 0:
            what = pick + " deleted";
            std::filesystem::remove(path);
            // A kept file removed before the telling is not named.
            mUntold.erase(pick);
            break;
        case 1: {
            const size_t at = bytes.empty() ? 0 : random() % bytes.size();
            what = pick + " cut at " + std::to_string(at);
            TestSupport::WriteFile(path, bytes.substr(0, at));
            break;
        }
        case 2:
            what = pick + " zero-filled";
            TestSupport::WriteFile(path, std::string(bytes.size(), '\0'));
            break;
        case 3:
            what = "a folder in the place of " + pick;
            std::filesystem::remove(path);
            std::filesystem::create_directories(path);
            break;
        case 4:
            what = "a FIFO in the place of " + pick;
            std::filesystem::remove(path);
            mkfifo(path.c_str(), 0600);
            break;
        case 5: {
            std::vector<std::string> others;
            for (const std::string& name : files)
                if (name != pick && name.rfind("users/", 0) == 0 && IsDataFile(name.substr(6)))
                    others.push_back(name);
            if (others.empty()) {
                what = pick + " left as it is";
                break;
            }
            const std::string other = others[random() % others.size()];
            what = pick + " swapped with " + other;
            const std::string otherPath = Platform::UserDataFolder() + "/" + other;
            const std::string otherBytes = TestSupport::ReadFile(otherPath);
            Touched(other, otherBytes);
            TestSupport::WriteFile(path, otherBytes);
            TestSupport::WriteFile(otherPath, bytes);
            break;
        }
        case 6: {
            int free = 0;
            while (std::filesystem::exists(UsersFolder() + "/" + DataFileName(free)) ||
                   std::filesystem::is_symlink(UsersFolder() + "/" + DataFileName(free)))
                ++free;
            const std::string copy = "users/" + DataFileName(free);
            what = pick + " copied to " + copy;
            TestSupport::WriteFile(Platform::UserDataFolder() + "/" + copy, bytes);
            mOwner.erase(copy);
            mDamaged.insert(copy);
            break;
        }
        default: {
            const size_t at = bytes.empty() ? 0 : random() % bytes.size();
            const int bit = int(random() % 8);
            std::string flipped = bytes;
            if (!flipped.empty())
                flipped[at] = char(flipped[at] ^ (1 << bit));
            what = pick + " byte " + std::to_string(at) + " bit " + std::to_string(bit) + " flipped";
            TestSupport::WriteFile(path, flipped);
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
    // The mark of a file that reads whole.
    std::optional<struct Mark> MarkIn(const std::string& bytes)
    {
        Buffer buffer;
        buffer.SetData(bytes);
        UserProfile reread(app.get());
        if (reread.ReadData(buffer) != StoredFileState::Read || MarkOf(reread).player == 0)
            return std::nullopt;
        return MarkOf(reread);
    }
    bool ReadsWhole(const std::string& bytes)
    {
        Buffer buffer;
        buffer.SetData(bytes);
        UserProfile reread(app.get());
        const StoredFileState state = reread.ReadData(buffer);
        return state == StoredFileState::Read || state == StoredFileState::Old;
    }
    // A player's profile as the program loaded it: his own data, never another's, and
    // every value as he saved it where nothing of his was damaged.
    void CheckLoaded(UserProfile* p, bool toldLost)
    {
        PlayerModel* m = ModelOf(p->mName);
        if (m == nullptr)
            return;
        const struct Mark mark = MarkOf(*p);
        if (mark.player != 0 && mark.player != m->id)
            return Fail(p->mName + " was given the data of " +
                        (NameOfId(mark.player).empty() ? "a player gone" : NameOfId(mark.player)) + " (save " +
                        std::to_string(mark.save) + ") from " + DataFileName(p->mUserNumber));
        if (m->storeAsSaved) {
            const std::string diff = Differences(m->store, StoreFields(*p));
            if (!diff.empty())
                return Fail(p->mName + "'s stored values are not those he saved:" + diff);
        }
        if (m->storeAsSaved && m->fileAsSaved && !toldLost) {
            Buffer buffer;
            buffer.SetData(m->file);
            UserProfile saved(app.get());
            saved.ReadData(buffer);
            const std::string diff = Differences(FileFields(saved), FileFields(*p));
            if (!diff.empty())
                return Fail(p->mName + "'s data as loaded is not that he saved:" + diff);
        }
    }
    // Every listed player whose store lines are as he saved them keeps their values.
    void CheckStoreValues()
    {
        for (UserProfile* p : Listed())
            if (PlayerModel* m = ModelOf(p->mName); m != nullptr && m->storeAsSaved) {
                const std::string diff = Differences(m->store, StoreFields(*p));
                if (!diff.empty())
                    return Fail(p->mName + "'s stored values are not those he saved:" + diff);
            }
    }
    // Whether these bytes stand in some file now.
    static bool Stands(const Files& files, const std::string& bytes)
    {
        return std::any_of(files.begin(), files.end(), [&](const auto& file) { return file.second == bytes; });
    }
    // Whether a file kept aside in this step holds these bytes.
    static bool SetAside(const Files& before, const Files& now, const std::string& bytes)
    {
        return std::any_of(now.begin(), now.end(), [&](const auto& file) {
            return IsKeptFile(file.first) && before.count(file.first) == 0 && file.second == bytes;
        });
    }
    // What a file held is not lost and not another player's save: the file of a
    // player, wherever it stands and whether or not he is listed, stays (in place or
    // kept aside) until his own save replaces it, he is deleted or damage takes it.
    void CheckOwnership(const Files& before, const Files& now)
    {
        for (const auto& [name, bytes] : before) {
            auto it = now.find(name);
            if ((it != now.end() && it->second == bytes) || mDamaged.count(name) || mForged.count(bytes))
                continue;
            const std::optional<struct Mark> mark = MarkIn(bytes);
            if (!mark)
                continue;
            const std::string owner = NameOfId(mark->player);
            if (owner.empty() || owner == mDeleted || Stands(now, bytes))
                continue;
            std::optional<struct Mark> replaced;
            if (it != now.end())
                replaced = MarkIn(it->second);
            if (replaced && replaced->player == mark->player && replaced->save >= mark->save && mSavers.count(owner))
                continue;
            const std::string by =
                it == now.end() ? "gone"
                : replaced      ? "written over by save " + std::to_string(replaced->save) + " of " +
                                 (NameOfId(replaced->player).empty() ? "a player gone" : NameOfId(replaced->player))
                                : "written over by what is nobody's save";
            Fail(name + ", " + owner + "'s save " + std::to_string(mark->save) + ", is lost: " + by);
        }
        for (const auto& [name, bytes] : now) {
            auto it = before.find(name);
            if ((it != before.end() && it->second == bytes) || mDamaged.count(name) || Stands(before, bytes))
                continue;
            if (name == HIGH_SCORES) {
                Buffer buffer;
                buffer.SetData(bytes);
                HighScoreTables tables;
                if (tables.Read(buffer) != StoredFileState::Read)
                    Fail(std::string(HIGH_SCORES) + " was written torn (" + std::to_string(bytes.size()) + " bytes)");
                continue;
            }
            if (name.rfind("users/", 0) != 0 || !IsDataFile(name.substr(6)))
                continue;
            if (!ReadsWhole(bytes)) {
                Fail(name + " was written torn (" + std::to_string(bytes.size()) + " bytes)");
                continue;
            }
            const std::optional<struct Mark> mark = MarkIn(bytes);
            if (!mark)
                continue;
            const std::string owner = NameOfId(mark->player);
            if (!owner.empty() && (mSavers.count(owner) == 0 || mark->save > mPlayers[owner].save))
                Fail(name + " holds " + owner + "'s save " + std::to_string(mark->save) + ", which he did not make");
        }
    }
    // A player whose store lines and file are as he saved them finds his file as he
    // left it: only his own saves change it, and nothing else may change a value of it.
    void CheckSavedFiles()
    {
        for (auto& [name, m] : mPlayers) {
            if (!m.storeAsSaved || !m.fileAsSaved || m.fileName.empty() || mMarked.count(name))
                continue;
            const std::string path = UsersFolder() + "/" + m.fileName;
            const std::string bytes = std::filesystem::is_regular_file(path) ? TestSupport::ReadFile(path) : "";
            if (bytes == m.file)
                continue;
            Buffer buffer;
            buffer.SetData(bytes);
            UserProfile now(app.get());
            Buffer savedBuffer;
            savedBuffer.SetData(m.file);
            UserProfile saved(app.get());
            saved.ReadData(savedBuffer);
            if (now.ReadData(buffer) != StoredFileState::Read) {
                Fail(name + "'s file " + m.fileName + ", as he saved it, is gone or unreadable");
                continue;
            }
            const std::string diff = Differences(FileFields(saved), FileFields(now));
            if (!diff.empty())
                Fail(name + "'s file " + m.fileName + " was changed by no save of his:" + diff);
            m.file = bytes;
        }
    }
    // Nothing deleted but a deleted player's file; kept files unchanged but by damage;
    // a file nobody's save marked changed only by its own player (the one saving, or
    // whose lost file was made anew), and set aside only when it did not read whole.
    void CheckFiles(const Files& before, const Files& now)
    {
        if (!Platform::PathTaken(StorePath()))
            Fail("no settings.txt stands");
        CheckOwnership(before, now);
        for (const auto& [name, bytes] : before) {
            auto it = now.find(name);
            if (it != now.end() && it->second == bytes)
                continue;
            if (mDamaged.count(name))
                continue;
            if (IsKeptFile(name)) {
                Fail(name + ", kept aside, changed or gone");
                continue;
            }
            if (name == HIGH_SCORES || MarkIn(bytes))
                continue;
            const std::string owner = mOwnerBefore.count(name) ? mOwnerBefore.at(name) : "";
            if (it == now.end()) {
                const bool setAside = SetAside(before, now, bytes);
                if (setAside && ReadsWhole(bytes) && !mForged.count(bytes))
                    Fail(name + ", which reads whole, was set aside");
                else if (!setAside && owner != mDeleted)
                    Fail(name + " was deleted (its player: " + (owner.empty() ? "none" : owner) + ")");
                continue;
            }
            if (!mSavers.count(owner)) {
                // A file set aside and written anew by its player's save.
                const bool setAside = SetAside(before, now, bytes);
                UserProfile* holder = nullptr;
                for (UserProfile* p : mRunning ? Listed() : std::vector<UserProfile*>{})
                    if ("users/" + DataFileName(p->mUserNumber) == name)
                        holder = p;
                const bool claimed = holder != nullptr && mSavers.count(holder->mName) &&
                                     (owner.empty() || !app->mProfileMgr->FindUserProfile(owner));
                if (!claimed && !(setAside && !ReadsWhole(bytes) && holder != nullptr && mSavers.count(holder->mName)))
                    Fail(name + " (" + (owner.empty() ? "nobody's" : owner + "'s") + ") changed " +
                         (mSavers.empty() ? "by no save" : "though its player did not save"));
            }
        }
        // A kill of our own never tears the store: it is not refused afterwards.
        if (mKilled)
            for (const auto& [name, bytes] : now)
                if (name.rfind("settings.txt.bad", 0) == 0 && before.count(name) == 0 && !mStoreDamaged)
                    Fail("the store was kept aside as " + name + " after a kill during a write of it");
    }

    // ---- The search.

    // One sequence of the seed; false (with the seed and steps printed) on a failure.
    bool RunSequence(uint32_t seed, int steps)
    {
        std::mt19937 random(seed);
        mRandom = &random;
        // The sequence's data lives in memory where it can: its many synced writes
        // would wait on a disk. Some players keep it under a long folder path.
        const std::string home = std::getenv("PLINDOR_HOME");
        const std::string base = access("/dev/shm", W_OK) == 0
                                     ? "/dev/shm/plindor-search-" + std::to_string(getpid())
                                     : home + "/search";
        const bool longPath = random() % 4 == 0;
        const std::string folder =
            base + (longPath ? "/" + std::string(60, 'd') + "/data folder of a player with a long name " +
                                   std::to_string(seed)
                             : "/data");
        setenv("PLINDOR_HOME", folder.c_str(), 1);
        ResetDisk();
        std::vector<std::string> done;
        if (longPath)
            done.push_back("data under " + Platform::UserDataFolder());
        Start();
        for (int step = 0; step < steps && mFailure.empty(); ++step) {
            const Files before = DataOnDisk();
            mOwnerBefore = mOwner;
            mSavers.clear();
            mMarked.clear();
            mDeleted.clear();
            mDamaged.clear();
            mKilled = false;
            mDeletePending = false;
            std::error_code error;
            mStoreDamaged = std::filesystem::file_size(StorePath(), error) > Platform::SettingsStore::MAX_FILE_BYTES / 2;
            std::string what;
            const int roll = int(random() % 100);
            if (roll < 10) {
                what = "start";
                Start();
            } else if (roll < 19) {
                what = "new player";
                NewPlayer(&random);
            } else if (roll < 23) {
                what = "delete a player";
                DeletePlayer(random, what);
            } else if (roll < 36) {
                what = "play and save";
                PlayAndSave(random, what);
            } else if (roll < 44) {
                what = "change player";
                ChangePlayer(random);
            } else if (roll < 49) {
                what = "quit";
                Quit();
            } else if (roll < 58) {
                // Damage comes between two runs of the program.
                Quit();
                mStoreDamaged = true;
                DamageStore(random, what);
                Start();
            } else if (roll < 66) {
                Quit();
                DamageFiles(random, what);
                Start();
            } else if (roll < 70) {
                // Or while it runs.
                DamageFiles(random, what);
                what += " while the program runs";
            } else if (roll < 74) {
                Quit();
                const bool keepStep = random() % 2 == 0;
                const int at = keepStep ? int(random() % 3) : int(random() % 4);
                what = keepStep ? "a start ended at keeping step " + std::to_string(at)
                                : "a start ended after " + std::to_string(at) + " store writes";
                Start(keepStep ? at : -1, keepStep ? -1 : at);
                Start();
            } else if (roll < 88) {
                // The program killed during a write of play.
                mKill = true;
                switch (random() % 5) {
                case 0:
                case 1:
                    what = "play and save";
                    PlayAndSave(random, what);
                    break;
                case 2:
                    what = "quit";
                    Quit(&what);
                    break;
                case 3:
                    what = "delete a player";
                    DeletePlayer(random, what);
                    break;
                default: {
                    Quit();
                    std::string text = TestSupport::ReadFile(StorePath());
                    ChangeNumber(random, text, what);
                    TestSupport::WriteFile(StorePath(), text);
                    what += "; a start";
                    mKill = true;
                    mRunning = true;
                    Write([&] { StartProgram(); }, what);
                    break;
                }
                }
                mKill = false;
                // A delete cut short may leave the player gone, whole, or listed anew
                // without his values (his key gone, his name still the default one).
                if (mDeletePending)
                    mPlayers.erase(mDeleted);
                if (!mRunning)
                    Start();
            } else if (roll < 92) {
                // Damage told at a start that is killed before the player closes its
                // messages: the next start tells it again.
                Quit();
                if (random() % 2 == 0)
                    DamageFiles(random, what);
                else
                    DamageStore(random, what);
                what += "; a start ended with its messages open";
                Start(-1, -1, false);
                Start();
            } else {
                what = "play a game";
                PlayGame(random, what);
            }
            done.push_back(what);
            if (mFailure.empty())
                CheckFiles(before, DataOnDisk());
            if (mFailure.empty())
                CheckSavedFiles();
            if (mFailure.empty())
                CheckKeptPlayerFilesNamed();
            if (mRunning && mFailure.empty())
                NoteClaims();
            ++mSteps;
        }
        mRandom = nullptr;
        DropDialogs();
        Platform::SetSettingsStore(&store);
        mFileStore.reset();
        std::filesystem::remove_all(base);
        setenv("PLINDOR_HOME", home.c_str(), 1);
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
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(Platform::UserDataFolder(), error)) {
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
        mForged.clear();
        mFailure.clear();
        mRunning = false;
        mMade = 0;
        mIds = 0;
    }

    std::unique_ptr<Platform::SettingsStore> mFileStore;
    std::map<std::string, PlayerModel> mPlayers;
    std::map<std::string, std::string> mOwner; // data file -> the player who holds its number
    std::map<std::string, std::string> mOwnerBefore;
    std::set<std::string> mUntold;   // kept files nobody has been told of
    std::set<std::string> mSeenKept; // kept files seen so far
    std::set<std::string> mDamaged;  // files the step damaged
    std::set<std::string> mForged;   // contents the damage made
    std::set<std::string> mSavers;   // players whose file this step may write (a lost one made anew)
    std::set<std::string> mMarked;   // players whose saves this step made (or may have, when killed)
    std::string mDeleted;            // the player deleted in this step
    std::string mFailure;
    std::mt19937* mRandom = nullptr; // the sequence's
    bool mRunning = false;
    bool mKill = false;          // the next write is killed part way
    bool mKilled = false;        // a write of this step was
    bool mDeletePending = false; // a delete was killed: the next start tells whether it went through
    bool mStoreDamaged = false;  // the step damaged the store, or it stands near its size bound
    int mMade = 0;
    int mIds = 0;

public:
    long mSteps = 0;
};

TEST_F(PlayerDataSearch, SeededSequencesKeepEveryPlayersData)
{
    constexpr int STEPS = 30;
    // 1-16, and every seed that ever found a fault.
    const std::vector<uint32_t> fixedSeeds{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 19,
                                           20, 27, 32, 33, 37, 39, 43, 45, 50, 52, 55, 62};
    if (const char* seed = std::getenv("PLINDOR_SEARCH_SEED")) {
        EXPECT_TRUE(RunSequence(uint32_t(std::strtoul(seed, nullptr, 10)), STEPS));
        return;
    }
    const char* seconds = std::getenv("PLINDOR_SEARCH_SECONDS");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds ? std::atoi(seconds) : 0);
    long sequences = 0;
    std::vector<uint32_t> failed;
    for (uint32_t seed : fixedSeeds) {
        if (!RunSequence(seed, STEPS))
            failed.push_back(seed);
        ++sequences;
    }
    // A long run goes on with new seeds until the time is up.
    for (uint32_t seed = 17; seconds != nullptr && std::chrono::steady_clock::now() < until; ++seed) {
        if (std::find(fixedSeeds.begin(), fixedSeeds.end(), seed) != fixedSeeds.end())
            continue;
        if (!RunSequence(seed, STEPS))
            failed.push_back(seed);
        ++sequences;
    }
    std::string seeds;
    for (uint32_t seed : failed)
        seeds += " " + std::to_string(seed);
    std::printf("[  SEARCH  ] %ld sequences, %ld steps, %zu failed%s\n", sequences, mSteps, failed.size(),
                seeds.empty() ? "" : (":" + seeds).c_str());
}

} // namespace FlowTests
