#include "game/shell/UserProfileMgr.h"

#include <algorithm>
#include <map>
#include <random>
#include <utility>

#include "framework/util/Buffer.h"
#include "framework/util/StringUtil.h"
#include "game/shell/SelectUserDialog.h"
#include "game/profile/UserProfile.h"
#include "game/shell/WinBTApp.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"

namespace Zant {

UserProfileMgr::UserProfileMgr(WinBTApp* app) : mApp(app)
{
    ProfileLog(mApp, "UserProfileMgr::UserProfileMgr");
    // A process killed while saving a player's file leaves its temporary file behind.
    if (!mApp->mPlayingDemoBuffer) {
        const std::string users = Platform::UserDataFolder() + "/users";
        if (const int stale = Platform::RemoveStaleTemporariesIn(users); stale > 0)
            Platform::DebugOutput("UserProfileMgr: removed " + std::to_string(stale) +
                                  " leftover temporary file(s) in " + users + "\n");
    }
    if (ExistsUserKey()) {
        std::vector<std::string> names;
        if (mApp->ListRegistrySubKeys("Users", names))
            for (const std::string& name : names) {
                bool numberLost = false;
                UserProfile* profile = ReadStoredProfile(name, numberLost, true);
                if (profile == nullptr)
                    continue;
                mProfiles.push_back(profile);
                // No number at all is not 0, which names the first player's file.
                if (numberLost)
                    mProfiles.back()->mUserNumber = -1;
            }
    }
    mDefaultUserName = LoadDefaultUserNameFromRegistry();
    // Before anything of this start is noted: the store then holds only earlier ones.
    LoadKeptUntold();
    NoteNumbersOnDisk();
    NumberAgain();
    LoadHighScores();
    mConstructed = true;
}

UserProfileMgr::~UserProfileMgr()
{
    for (UserProfile* profile : mProfiles)
        ReleaseProfile(profile, nullptr);
    mProfiles.clear();
    mDefaultUserName.clear();
}

void UserProfileMgr::ReleaseProfile(UserProfile* old, UserProfile* replacement)
{
    if (old == replacement)
        return;
    if (mApp->mCurProfile == old)
        mApp->mCurProfile = replacement;
    delete old;
}

bool UserProfileMgr::ExistsUserKey()
{
    ProfileLog(mApp, "UserProfileMgr::ExistsUserKey");
    std::vector<std::string> keys;
    if (!mApp->ListRegistrySubKeys("", keys)) {
        mApp->ShowMessage("There was an error reading from the registry.");
        return false;
    }
    return std::find(keys.begin(), keys.end(), "Users") != keys.end();
}

UserProfile* UserProfileMgr::LoadUserProfileFromRegistry(const std::string& name)
{
    bool numberLost = false;
    return ReadStoredProfile(name, numberLost);
}

UserProfile* UserProfileMgr::ReadStoredProfile(const std::string& name, bool& numberLost, bool listing)
{
    ProfileLog(mApp, "UserProfileMgr::LoadUserProfileFromRegistry: " + name);
    const std::string prefix = "Users\\" + name + "\\";
    int found = 0;
    auto number = [&](const char* value, int def) {
        std::string text;
        if (!mApp->ReadRegistryString(prefix + value, text))
            return def;
        ++found;
        return ParseStoredInt(text);
    };
    auto flag = [&](const std::string& value, bool def) {
        bool b = def;
        if (!mApp->ReadRegistryBool(prefix + value, b))
            return def;
        ++found;
        return b;
    };

    // A store cut inside this line leaves no number, or no digit of it: that is no
    // number at all, not 0 (which names the first player's file).
    std::string numberText;
    numberLost = !mApp->ReadRegistryString(prefix + "UserNumber", numberText) ||
                 numberText.find_first_of("0123456789") == std::string::npos;
    const int userNumber = numberLost ? 0 : ParseStoredInt(numberText);
    const int seed = number("Seed", 0);
    const int bestDepth = number("AnnoDomini", 0);
    const int sharks = number("NumSharksKilled", 0);
    const int piranhas = number("NumPiranhasKilled", 0);
    const int bosses = number("NumBossesKilled", 0);
    const int lastLesson = number("LastLesson", 0);
    const int abyssSharks = number("NumAbyssSharksKilled", 0);
    const int abyssPiranhas = number("NumAbyssPiranhasKilled", 0);
    const int lastLevel = number("NBTL", 0);
    const bool spacePauses = flag("SpacePauses", false);
    const int piranhasRun = number("PKTR", 0);
    const int sharksRun = number("SKTR", 0);
    const int expeditions = number("NGC", 0);
    const bool expeditionOpen = flag("RNGC", true);
    number("SeenTutorial", 0); // read for the demo's sake; reading a profile always sets the flag
    const int abyssBoss = number("AbyssBoss", -1);
    const int ownerTag = number("FileTag", 0);
    // A flipped byte in a key path puts one line under a key of its own: a key without
    // a number holding a handful of a player's values is damage, not a player. Its
    // lines stay; nothing is written under it.
    if (listing && numberLost && found < MIN_UNNUMBERED_VALUES) {
        ProfileLog(mApp, FormatString("Users\\%s holds %d values and no number: not a player", name.c_str(), found));
        return nullptr;
    }

    ProfileLog(mApp, "UserProfileMgr::WriteUserProfileToRegistry:new profile made for " + name);
    auto* profile = new UserProfile(mApp, name, userNumber, bestDepth, seed, sharks, piranhas, abyssSharks,
                                    abyssPiranhas);
    profile->SetAbyssBoss(abyssBoss);
    profile->mOwnerTag = ownerTag;
    profile->mLastLesson = lastLesson;
    profile->SetLastLevel(lastLevel);
    profile->SetSpaceToPause(spacePauses);
    profile->SetSharkKillsRun(sharksRun);
    profile->SetPiranhaKillsRun(piranhasRun);
    profile->mExpeditions = expeditions;
    profile->mExpeditionOpen = expeditionOpen;

    profile->mMapHintShown = flag("svm", false);
    for (int kind = 0; kind < UserProfile::NUM_TREASURE_KINDS; ++kind)
        profile->mTreasures[size_t(kind)] = number(FormatString("GTT%d", kind).c_str(), profile->mTreasures[size_t(kind)]);
    for (int kind = 0; kind < UserProfile::NUM_SECRET_KINDS; ++kind)
        profile->mSecretItems[size_t(kind)] =
            number(FormatString("SGTT%d", kind).c_str(), profile->mSecretItems[size_t(kind)]);
    for (int site = 0; site < UserProfile::NUM_SITES; ++site)
        profile->mSiteFlags[size_t(site)] = flag(FormatString("vl%d", site), false);
    if (bosses > 0)
        profile->mNumBossesKilled += bosses;
    profile->mLastDifficulty = number("vd", 0);
    profile->mSeenTutorial = true;
    for (int slot = 0; slot < UserProfile::NUM_WPM; ++slot)
        profile->mWpm[size_t(slot)] = number(FormatString("WPM%d", slot).c_str(), profile->mWpm[size_t(slot)]);
    // A damaged store must not put the ring's index outside the ring.
    const int index = number("LastWPMIndex", profile->mLastWpmIndex);
    if (index >= 0 && index < UserProfile::NUM_WPM)
        profile->mLastWpmIndex = index;
    return profile;
}

void UserProfileMgr::WriteUserProfileToRegistry(UserProfile* profile, bool enterScore, bool registryOnly)
{
    ProfileLog(mApp, FormatString("UserProfileMgr::WriteUserProfileToRegistry: %d, %d", enterScore ? 1 : 0,
                                  registryOnly ? 1 : 0));
    if (profile == nullptr || !IsAcceptableUserName(profile->mName))
        return;
    EnsureDefaultUserValue(mApp, profile->mName);

    bool stored = WriteProfileValues(profile);
    // A store over its size bound was kept aside and begun afresh, without this save:
    // the values go into the fresh one. Playback takes the recorded decision.
    bool afresh = !stored && !mApp->mPlayingDemoBuffer &&
                  Platform::GetSettingsStore().GetLastWriteFailure() == Platform::SettingsStore::WriteFailure::TooLarge;
    mApp->DemoSyncByte(afresh);
    if (afresh)
        stored = WriteProfileValues(profile);

    // A file that missed a save catches up at the next one, even one for the store only.
    bool saved = stored;
    if (!registryOnly || profile->mDataFileBehind) {
        saved = stored && WriteDataToDisk(profile, !enterScore);
        profile->mDataFileBehind = !saved;
    }
    if (!registryOnly && enterScore)
        EnterResult(profile);
    NoteSave(saved);
}

bool UserProfileMgr::WriteProfileValues(UserProfile* profile)
{
    // One write of the store for all of them: a process killed part way must not
    // leave a profile half old and half new.
    EnsureOwnerTag(profile);
    mApp->BeginRegistryBatch();
    const std::string prefix = profile->KeyPrefix();
    auto number = [&](const std::string& value, int n) { mApp->WriteRegistryString(prefix + value, std::to_string(n)); };
    auto flag = [&](const std::string& value, bool b) { mApp->WriteRegistryBool(prefix + value, b); };

    mApp->WriteRegistryString(prefix + "Version", mApp->mProductVersion);
    number("UserNumber", profile->mUserNumber);
    number("Seed", profile->mSeed);
    number("AnnoDomini", profile->mBestDepth);
    number("NumSharksKilled", profile->mNumSharksKilled);
    number("NumPiranhasKilled", profile->mNumPiranhasKilled);
    number("NumBossesKilled", profile->mNumBossesKilled);
    number("LastLesson", profile->mLastLesson);
    number("NumAbyssSharksKilled", profile->mNumAbyssSharksKilled);
    number("NumAbyssPiranhasKilled", profile->mNumAbyssPiranhasKilled);
    // The profile's own value, which the last save set: the level configuration in
    // use now may be none at all, or another game's.
    number("NBTL", profile->mLastLevel);
    flag("SpacePauses", profile->mSpacePauses);
    number("PKTR", profile->mPiranhaKillsRun);
    number("SKTR", profile->mSharkKillsRun);
    for (int slot = 0; slot < UserProfile::NUM_WPM; ++slot)
        number(FormatString("WPM%d", slot), profile->mWpm[size_t(slot)]);
    number("LastWPMIndex", profile->mLastWpmIndex);
    number("SeenTutorial", profile->mSeenTutorial ? 1 : 0);
    number("AbyssBoss", profile->mAbyssBoss);
    number("NGC", profile->mExpeditions);
    flag("RNGC", profile->mExpeditionOpen);
    for (int kind = 0; kind < UserProfile::NUM_TREASURE_KINDS; ++kind)
        number(FormatString("GTT%d", kind), profile->mTreasures[size_t(kind)]);
    for (int kind = 0; kind < UserProfile::NUM_SECRET_KINDS; ++kind)
        number(FormatString("SGTT%d", kind), profile->mSecretItems[size_t(kind)]);
    for (int site = 0; site < UserProfile::NUM_SITES; ++site)
        flag(FormatString("vl%d", site), profile->mSiteFlags[size_t(site)]);
    number("vd", profile->mLastDifficulty);
    flag("svm", profile->mMapHintShown);
    number("FileTag", profile->mOwnerTag);
    // A store that cannot write its file (a full disk) undoes the batch; the data
    // file then stays as it is too, so that the two still hold the same save. A demo
    // played back takes the outcome the recorded run met.
    bool stored = mApp->EndRegistryBatch();
    mApp->DemoSyncByte(stored);
    return stored;

}

bool UserProfileMgr::WriteDataToDisk(UserProfile* profile, bool running)
{
    ProfileLog(mApp, FormatString("UserProfileMgr::WriteDataToDisk: %d", running ? 1 : 0));
    // Such a number would name another player's file, or none of ours.
    if (!HasUsableNumber(profile))
        return true;
    // A file that names another player is his, whatever number the store gives.
    if (FileOwnedByOther(profile, profile->mUserNumber)) {
        ProfileLog(mApp, FormatString("User number %d of %s names another player's file", profile->mUserNumber,
                                      profile->mName.c_str()));
        return false;
    }
    EnsureOwnerTag(profile);
    Buffer buffer;
    profile->WriteData(buffer, running);
    const std::string path = UserDataFilePath(profile->mUserNumber);
    return ClearWayFor(path) && mApp->SaveBufferToFile(path, buffer);
}

void UserProfileMgr::EnsureOwnerTag(UserProfile* profile)
{
    if (profile->mOwnerTag != 0)
        return;
    // The store lost his tag (a damaged line, a start ended before it was stored): his
    // own file's is his, or a tag drawn anew would refuse him the file.
    std::string owner;
    int fileTag = 0;
    if (HasUsableNumber(profile) && FileOwner(profile->mUserNumber, owner, fileTag) && fileTag != 0 &&
        ToUpperCopy(owner) == ToUpperCopy(profile->mName)) {
        profile->mOwnerTag = fileTag;
        return;
    }
    // Not the game's generator: its draws are the game's own. A demo played back
    // takes the tag drawn when it was recorded.
    std::random_device device;
    int tag = 0;
    while (tag == 0)
        tag = static_cast<int>(device() & 0x7FFFFFFF);
    std::string text = std::to_string(tag);
    mApp->DemoSyncText(text);
    profile->mOwnerTag = ParseStoredInt(text);
}

bool UserProfileMgr::FileOwner(int number, std::string& name, int& tag) const
{
    Buffer buffer;
    return number >= 0 && mApp->LoadFileToBuffer(UserDataFilePath(number), buffer) &&
           UserProfile::ReadOwner(buffer, name, tag);
}

bool UserProfileMgr::IsOwner(const UserProfile* profile, const std::string& name, int tag)
{
    // A tag lost on either side leaves the name to say it.
    return ToUpperCopy(name) == ToUpperCopy(profile->mName) &&
           (profile->mOwnerTag == 0 || tag == 0 || tag == profile->mOwnerTag);
}

bool UserProfileMgr::FileOwnedByOther(const UserProfile* profile, int number) const
{
    std::string name;
    int tag = 0;
    return FileOwner(number, name, tag) && !IsOwner(profile, name, tag);
}

bool UserProfileMgr::FileNamesOwner(const UserProfile* profile, int number) const
{
    std::string name;
    int tag = 0;
    return FileOwner(number, name, tag) && IsOwner(profile, name, tag);
}

const char* const UserProfileMgr::PROFILE_NOT_SAVED_TEXT =
    "Your saved data could not be written.\nThe disk may be full or read-only.\nThe game will try again at "
    "its next save.";

void UserProfileMgr::NoteSave(bool saved)
{
    if (saved) {
        mSaveFailureTold = false;
        return;
    }
    Platform::DebugOutput("UserProfileMgr: the profile could not be saved\n");
    // Once while the saves keep failing: every level start would ask again.
    if (std::exchange(mSaveFailureTold, true) || mApp->mPlayingDemoBuffer)
        return;
    Platform::MessageBoxRequest box;
    box.title = "Error";
    box.text = PROFILE_NOT_SAVED_TEXT;
    box.icon = Platform::BoxIcon::Warning;
    Platform::ShowMessageBox(box);
    // The time the box stood open is not played through afterwards: a dive saves
    // every 400 ft while the creatures swim.
    mApp->ResetFrameClock();
}

UserProfile* UserProfileMgr::FindUserProfile(const std::string& name) const
{
    const std::string wanted = ToUpperCopy(name);
    for (UserProfile* profile : mProfiles)
        if (ToUpperCopy(profile->mName) == wanted)
            return profile;
    return nullptr;
}

UserProfile* UserProfileMgr::GetUserProfile(const std::string& name)
{
    UserProfile* profile = FindUserProfile(name);
    if (profile == nullptr)
        return nullptr;
    // Started afresh at this start, his own file not found: he is told once.
    if (mRenewedUntold.erase(profile->mName) != 0)
        return nullptr;
    if (!HasUsableNumber(profile)) {
        ProfileLog(mApp, FormatString("Refused user number %d of %s", profile->mUserNumber, profile->mName.c_str()));
        return nullptr;
    }
    // The file under his number names another player (it came there since the start):
    // he starts afresh under a number of his own, and the file stays its owner's.
    if (FileOwnedByOther(profile, profile->mUserNumber)) {
        ProfileLog(mApp, FormatString("User number %d of %s names another player's file", profile->mUserNumber,
                                      profile->mName.c_str()));
        NoteRefusedClaim(profile, profile->mUserNumber);
        profile->mUserNumber = -1;
        return nullptr;
    }
    const std::string path = UserDataFilePath(profile->mUserNumber);
    switch (profile->LoadDataFromDisk()) {
    case StoredFileState::Read:
        break;
    case StoredFileState::Missing:
        // Under this version the file should be there.
        if (mApp->mProductVersion == profile->mVersion)
            return nullptr;
        WriteUserProfileToRegistry(profile, false, false);
        break;
    case StoredFileState::Old:
        // Written afresh under this version; the old file is kept beside the new one.
        mRefusedFiles.insert(path);
        WriteUserProfileToRegistry(profile, false, false);
        break;
    case StoredFileState::Damaged:
        // The player's only copy: whatever writes this file next moves it aside first
        // (RenewLostProfile, when the player is told).
        mRefusedFiles.insert(path);
        return nullptr;
    }
    profile->mSeed = static_cast<int>(mApp->GetGameRandom().Next());
    return profile;
}

UserProfile* UserProfileMgr::RenewLostProfile(const std::string& name)
{
    UserProfile* listed = FindUserProfile(name);
    UserProfile* profile = nullptr;
    if (listed != nullptr) {
        profile = LoadUserProfileFromRegistry(listed->mName);
        // Only the player's own damaged file is set aside, by the write that replaces
        // it (its path is among the refused files). A number with no file gives way to
        // one under which nothing stands.
        // His own file: a damaged one (refused), or the fresh one a start wrote him.
        const bool ownFile = HasUsableNumber(listed) &&
                             (mRefusedFiles.count(UserDataFilePath(listed->mUserNumber)) != 0 ||
                              FileStandsFor(listed->mUserNumber)) &&
                             !FileOwnedByOther(listed, listed->mUserNumber);
        if (ownFile) {
            profile->mUserNumber = listed->mUserNumber;
            // Whatever stands under his own number and did not load (a folder, a file
            // his account cannot read) is his refused file: kept aside by the write
            // that replaces it, never written over.
            const std::string path = UserDataFilePath(profile->mUserNumber);
            if (FileStandsFor(profile->mUserNumber) && !FileLoads(profile->mUserNumber))
                mRefusedFiles.insert(path);
        } else {
            listed->mUserNumber = -1;
            profile->mUserNumber = GetFreeUserNumber();
        }
    } else {
        profile = new UserProfile(mApp);
        profile->mName = name;
        profile->mUserNumber = GetFreeUserNumber();
    }
    AddUserProfile(profile);
    WriteUserProfileToRegistry(profile, false, false);
    return profile;
}

int UserProfileMgr::NumberRange() const
{
    return static_cast<int>(std::max<size_t>(SelectUserDialog::MAX_PLAYERS, mProfiles.size() + 1));
}

bool UserProfileMgr::HasUsableNumber(const UserProfile* profile) const
{
    // Numbers are handed out lowest free first: n players never need one above n, and
    // the roster holds five; beyond that only when the files of players the roster
    // lost stood in the way, and then the number's own file is there.
    const int n = profile->mUserNumber;
    if (n < 0 || (n >= NumberRange() && mNumbersBeyondRange.count(n) == 0))
        return false;
    for (const UserProfile* listed : mProfiles) {
        if (listed == profile)
            return true;
        if (listed->mUserNumber == n)
            return false;
    }
    return true;
}

bool UserProfileMgr::SetFileAside(const std::string& path)
{
    // Every file moved aside passes here, so here it is noted for the telling. A demo
    // played back leaves the player's files as they are and takes the recorded
    // outcome, so that the same message comes up at the same moment.
    std::string aside;
    bool moved = !mApp->mPlayingDemoBuffer && Platform::SetFileAside(path, ".bad", aside);
    mApp->DemoSyncByte(moved);
    if (!moved)
        return false;
    mApp->DemoSyncText(aside);
    Platform::DebugOutput("UserProfileMgr: kept " + path + " as " + aside + "\n");
    NoteKept({path, aside, "", ""});
    return true;
}

void UserProfileMgr::NoteKept(const KeptFile& file)
{
    // A file refused to two players at one start is named once.
    for (const KeptFile& untold : mKeptUntold)
        if (untold.path == file.path && untold.keptAs == file.keptAs)
            return;
    mKeptUntold.push_back(file);
    StoreKeptUntold();
    if (mConstructed)
        mApp->TellKeptFiles();
}

namespace {
// A name read from a file, fit to be shown and kept on one line of the store.
std::string ShownName(std::string name)
{
    constexpr size_t MOST = 40;
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            c = '?';
    if (name.size() > MOST)
        name = name.substr(0, MOST) + "...";
    return name;
}
} // namespace

void UserProfileMgr::NoteRefusedClaim(const UserProfile* claimant, int number)
{
    std::string owner;
    int tag = 0;
    if (!FileOwner(number, owner, tag))
        return;
    const std::string path = UserDataFilePath(number);
    Platform::DebugOutput("UserProfileMgr: " + path + " holds " + owner + "'s data, refused to " + claimant->mName +
                          "\n");
    NoteKept({path, path, ShownName(owner), ShownName(claimant->mName)});
}

void UserProfileMgr::MarkKeptFilesTold(size_t count)
{
    mKeptUntold.erase(mKeptUntold.begin(), mKeptUntold.begin() + long(std::min(count, mKeptUntold.size())));
    StoreKeptUntold();
}

namespace {
const char* const KEPT_UNTOLD_VALUE = "KeptUntold";
} // namespace

void UserProfileMgr::LoadKeptUntold()
{
    std::string text;
    if (!mApp->ReadRegistryString(KEPT_UNTOLD_VALUE, text))
        return;
    // A line a file: where it stood, a tab, the name it is kept under. One no longer
    // there (the player removed it) is not named.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0 || tab + 1 == line.size())
            continue;
        // Where it stands, then, for a file refused to a player, its owner and him.
        std::vector<std::string> fields(1);
        for (char c : line.substr(tab + 1)) {
            if (c == '\t')
                fields.emplace_back();
            else
                fields.back() += c;
        }
        fields.resize(3);
        KeptFile file{line.substr(0, tab), fields[0], fields[1], fields[2]};
        if (file.keptAs.empty())
            continue;
        bool stands = !mApp->mPlayingDemoBuffer && Platform::PathTaken(file.keptAs);
        mApp->DemoSyncByte(stands);
        if (stands)
            mKeptUntold.push_back(file);
    }
}

void UserProfileMgr::StoreKeptUntold()
{
    if (mKeptUntold.empty()) {
        mApp->DeleteRegistryValue(KEPT_UNTOLD_VALUE);
        return;
    }
    std::string text;
    for (const KeptFile& file : mKeptUntold)
        text += file.path + "\t" + file.keptAs + (file.InPlace() ? "\t" + file.owner + "\t" + file.claimant : "") + "\n";
    mApp->WriteRegistryString(KEPT_UNTOLD_VALUE, text);
}

bool UserProfileMgr::ClearWayFor(const std::string& path)
{
    auto refused = mRefusedFiles.find(path);
    if (refused == mRefusedFiles.end())
        return true;
    // A refused file that cannot be moved is not written over: the save fails and the
    // next one tries again. Playback takes the recorded outcome.
    bool clear = SetFileAside(path) || (!mApp->mPlayingDemoBuffer && !Platform::PathTaken(path));
    mApp->DemoSyncByte(clear);
    if (clear)
        mRefusedFiles.erase(refused);
    return clear;
}

void UserProfileMgr::AddUserProfile(UserProfile* profile)
{
    if (profile == nullptr)
        return;
    for (UserProfile*& listed : mProfiles) {
        if (listed->mName == profile->mName) {
            ReleaseProfile(listed, profile);
            listed = profile;
            return;
        }
    }
    mProfiles.push_back(profile);
}

bool UserProfileMgr::RegisterDefaultUserName(const std::string& name)
{
    ProfileLog(mApp, "UserProfileMgr::RegisterDefaultUserName: " + name);
    for (UserProfile* profile : mProfiles) {
        if (profile->mName == name) {
            if (!mApp->WriteRegistryString(DEFAULT_USER_VALUE, name))
                return false;
            mDefaultUserName = name;
            return true;
        }
    }
    return false;
}

std::string UserProfileMgr::LoadDefaultUserNameFromRegistry()
{
    ProfileLog(mApp, "UserProfileMgr::LoadDefaultUserNameFromRegistry");
    std::string name;
    if (mApp->ReadRegistryString(DEFAULT_USER_VALUE, name) && !name.empty())
        return name;
    for (UserProfile* profile : mProfiles)
        if (RegisterDefaultUserName(profile->mName))
            return profile->mName;
    return "";
}

int UserProfileMgr::GetDefaultUserNumber()
{
    ProfileLog(mApp, "UserProfileMgr::GetDefaultUserNumber");
    int number = GetFreeUserNumber();
    if (!mDefaultUserName.empty()) {
        bool numberLost = false;
        UserProfile* temporary = ReadStoredProfile(mDefaultUserName, numberLost);
        number = temporary->mUserNumber;
        delete temporary;
        // The number the list gave him when his own was lost, never the 0 it reads as.
        const UserProfile* listed = FindUserProfile(mDefaultUserName);
        if (numberLost && listed != nullptr)
            number = listed->mUserNumber;
    }
    return number;
}

bool UserProfileMgr::IsClaimed(int number) const
{
    return std::any_of(mProfiles.begin(), mProfiles.end(),
                       [number](const UserProfile* p) { return p->mUserNumber == number; });
}

int UserProfileMgr::GetFreeUserNumber()
{
    // Every number a player is given comes from here. A file standing under a number no
    // listed player holds is a player's whom the roster lost (a damaged store), or
    // one set aside: whatever it is, it is never written over nor moved.
    int number = 0;
    while (IsClaimed(number) || FileStandsFor(number))
        ++number;
    if (number >= NumberRange())
        mNumbersBeyondRange.insert(number);
    return number;
}

bool UserProfileMgr::FileLoads(int number) const
{
    Buffer buffer;
    if (!mApp->LoadFileToBuffer(UserDataFilePath(number), buffer))
        return false;
    const StoredFileState state = UserProfile::CheckData(buffer, mApp->mProductVersion);
    return state == StoredFileState::Read || state == StoredFileState::Old;
}

bool UserProfileMgr::FileStandsFor(int number) const
{
    // Anything at all standing there counts: a file the writer could not replace would
    // be lost as surely. Playback takes the recorded answer.
    bool stands = !mApp->mPlayingDemoBuffer && Platform::PathTaken(UserDataFilePath(number));
    mApp->DemoSyncByte(stands);
    return stands;
}

void UserProfileMgr::NoteNumbersOnDisk()
{
    for (const UserProfile* profile : mProfiles) {
        const int n = profile->mUserNumber;
        if (n >= NumberRange() && FileStandsFor(n))
            mNumbersBeyondRange.insert(n);
    }
}

void UserProfileMgr::NumberAgain()
{
    // The first listed player whose stored number names each file.
    std::map<int, const UserProfile*> storedClaims;
    for (const UserProfile* profile : mProfiles)
        if (profile->mUserNumber >= 0)
            storedClaims.emplace(profile->mUserNumber, profile);
    // A file that names another player is not this one's, whoever is listed first:
    // a damaged number never hands one player's file to another. A player who then
    // starts afresh is told of the files refused to him.
    std::map<const UserProfile*, std::set<int>> refused;
    for (UserProfile* profile : mProfiles) {
        if (profile->mUserNumber < 0 || !FileOwnedByOther(profile, profile->mUserNumber))
            continue;
        ProfileLog(mApp, FormatString("User number %d of %s names another player's file", profile->mUserNumber,
                                      profile->mName.c_str()));
        refused[profile].insert(profile->mUserNumber);
        profile->mUserNumber = -1;
    }
    // Players whose number names no file of their own: none at all, a negative one,
    // one beyond the roster's range without its file, one an earlier listed player
    // holds, or one with no file standing under it. Each is handled as a number lost.
    std::vector<UserProfile*> unnumbered;
    for (UserProfile* profile : mProfiles)
        if (!HasUsableNumber(profile) || !FileStandsFor(profile->mUserNumber))
            unnumbered.push_back(profile);
    if (unnumbered.empty())
        return;
    // Meanwhile they hold no number, so that none of them passes for another player.
    for (UserProfile* profile : unnumbered) {
        ProfileLog(mApp, FormatString("User number %d of %s names no file of its own", profile->mUserNumber,
                                      profile->mName.c_str()));
        profile->mUserNumber = -1;
    }
    // The files no listed player holds; numbers were handed out lowest free first, so
    // each file found may push the last number one further.
    std::vector<int> unheld;
    for (int n = 0, end = NumberRange(); n < end && n < MAX_NUMBER_SEARCH; ++n) {
        if (IsClaimed(n) || !FileStandsFor(n))
            continue;
        ++end;
        unheld.push_back(n);
    }
    auto takeBack = [&](UserProfile* profile, int number) {
        profile->mUserNumber = number;
        if (number >= NumberRange())
            mNumbersBeyondRange.insert(number);
        ProfileLog(mApp, FormatString("User number %d found again for %s", number, profile->mName.c_str()));
        StoreNumber(profile);
        unheld.erase(std::find(unheld.begin(), unheld.end(), number));
    };
    // Each takes back the one file nobody holds that names him, unless another
    // player's stored number names it (files swapped on disk): no claim is confirmed
    // then, and both files stay as they are for their owners.
    for (auto it = unnumbered.begin(); it != unnumbered.end();) {
        std::vector<int> his;
        for (int n : unheld) {
            const auto claim = storedClaims.find(n);
            if ((claim == storedClaims.end() || claim->second == *it) && FileNamesOwner(*it, n))
                his.push_back(n);
        }
        if (his.size() != 1) {
            ++it;
            continue;
        }
        takeBack(*it, his[0]);
        it = unnumbered.erase(it);
    }
    // A file written before files named their owner is known to be his only when it
    // is the one file left for one player and reads as a player's file. A default user
    // the roster lost (his name kept, his key gone) may own it as well.
    const bool lostDefault = !mDefaultUserName.empty() && FindUserProfile(mDefaultUserName) == nullptr;
    std::string ownerName;
    int ownerTag = 0;
    if (unnumbered.size() == 1 && unheld.size() == 1 && !lostDefault && !FileOwner(unheld[0], ownerName, ownerTag) &&
        FileLoads(unheld[0])) {
        takeBack(unnumbered[0], unheld[0]);
        return;
    }
    // The one file left for the one player, which names another: his claim is refused.
    if (unnumbered.size() == 1 && unheld.size() == 1 && FileOwnedByOther(unnumbered[0], unheld[0]))
        refused[unnumbered[0]].insert(unheld[0]);
    // Otherwise nobody's file is taken for theirs: each starts afresh under a number
    // with no file, and the files stay as they are. His fresh file is written at once,
    // so that a later start finds the number his and leaves the other files alone; he
    // is told when he is chosen.
    for (UserProfile* profile : unnumbered) {
        profile->mUserNumber = GetFreeUserNumber();
        ProfileLog(mApp, FormatString("User number %d given to %s", profile->mUserNumber, profile->mName.c_str()));
        StoreNumber(profile);
        WriteDataToDisk(profile, false);
        mRenewedUntold.insert(profile->mName);
        for (int number : refused[profile])
            NoteRefusedClaim(profile, number);
    }
}

void UserProfileMgr::StoreNumber(const UserProfile* profile)
{
    // Kept at once: the old number left in the store would be read again at the next
    // start, beside the player the allocator may give it to meanwhile.
    mApp->WriteRegistryString(profile->KeyPrefix() + "UserNumber", std::to_string(profile->mUserNumber));
}

void UserProfileMgr::DeregisterUserProfile(const std::string& name)
{
    ProfileLog(mApp, "UserProfileMgr::DeregisterUserProfile: " + name);
    if (!ExistsUserKey())
        return;
    for (auto it = mProfiles.begin(); it != mProfiles.end();) {
        UserProfile* profile = *it;
        if (profile->mName != name || !mApp->DeleteRegistryKey("Users\\" + name)) {
            ++it;
            continue;
        }
        if (HasUsableNumber(profile) && !FileOwnedByOther(profile, profile->mUserNumber)) {
            mApp->DeleteFileUnlessReplaying(UserDataFilePath(profile->mUserNumber));
            mApp->DeleteFileUnlessReplaying(UserDataFilePath(profile->mUserNumber, ".idx"));
        }
        ReleaseProfile(profile, nullptr);
        it = mProfiles.erase(it);
    }
    // Nobody is left to be the default user: a name kept in the store would come back
    // at the next start as a lost profile, and the menu would greet it.
    if (mProfiles.empty() && !mDefaultUserName.empty()) {
        mApp->DeleteRegistryValue(DEFAULT_USER_VALUE);
        mDefaultUserName.clear();
    }
}

// ---- The high-score tables.

std::string UserProfileMgr::HighScoreFilePath() { return Platform::UserDataFolder() + "/users/user.idx"; }

void UserProfileMgr::LoadHighScores()
{
    const std::string path = HighScoreFilePath();
    Buffer buffer;
    StoredFileState state = StoredFileState::Missing;
    if (mApp->LoadFileToBuffer(path, buffer)) {
        ProfileLog(mApp, FormatString("HS buffer size = %d", buffer.GetDataLen()));
        state = mHighScoreTables.Read(buffer);
    }
    switch (state) {
    case StoredFileState::Read:
        return;
    case StoredFileState::Old:
        break;
    case StoredFileState::Missing:
        // Every start writes the tables, so players without them have lost them; an
        // unreadable file (a folder, say) goes aside so that the new one can be made.
        mHighScoresLost = !mProfiles.empty();
        SetFileAside(path);
        break;
    case StoredFileState::Damaged:
        // Rows of zeros and empty names would stand in the tables for good: the
        // defaults take their place. The profiles' files are not touched.
        ProfileLog(mApp, "Warning: the high-score file " + path + " is damaged; default tables restored");
        mHighScoresLost = true;
        SetFileAside(path);
        break;
    }
    ResetHighScores();
}

void UserProfileMgr::SaveHighScores()
{
    ProfileLog(mApp, "UserProfileMgr::SaveHighScores");
    // The draw comes before the write: later game randomness depends on it.
    const int filler = HighScoreTables::Filler(mApp->GetGameRandom().Next());
    Buffer buffer;
    mHighScoreTables.Write(buffer, mApp->mProductVersion, filler);
    mApp->SaveBufferToFile(HighScoreFilePath(), buffer);
}

void UserProfileMgr::ResetHighScores()
{
    mHighScoreTables.SetDefaults();
    SaveHighScores();
}

bool UserProfileMgr::TakeHighScoresLost() { return std::exchange(mHighScoresLost, false); }

int UserProfileMgr::EnterResult(UserProfile* profile)
{
    // The same game is offered again at every later game start: it counts once.
    if (profile == nullptr || profile->mResultEntered)
        return -1;
    profile->mResultEntered = true;
    const bool abyss = profile->mMode == -1;
    const HighScoreEntry entry = abyss ? HighScoreEntry{profile->mDepth, -1, profile->mName, -1}
                                       : HighScoreEntry{profile->mScore, profile->mMode, profile->mName, profile->mLevel};
    return EnterEntry(abyss, entry);
}

int UserProfileMgr::EnterEntry(bool abyss, const HighScoreEntry& entry)
{
    const int row = mHighScoreTables.Enter(abyss, entry);
    if (row >= 0)
        SaveHighScores();
    return row;
}

bool UserProfileMgr::IsAcceptableUserName(const std::string& name)
{
    return !TrimCopy(name).empty() && name.find_first_of("^\\/") == std::string::npos;
}

} // namespace Zant
