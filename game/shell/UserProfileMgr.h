#pragma once
// Owns every player profile of the installation, knows the default user, and keeps
// the profiles in the settings store (under "Users") and in the players' data files.
#include <set>
#include <string>
#include <vector>

#include "game/shell/HighScoreTables.h"

namespace Zant {

class WinBTApp;
class UserProfile;

class UserProfileMgr {
public:
    explicit UserProfileMgr(WinBTApp* app);
    ~UserProfileMgr();
    UserProfileMgr(const UserProfileMgr&) = delete;
    UserProfileMgr& operator=(const UserProfileMgr&) = delete;

    // Whether the store's program key has a "Users" sub key.
    bool ExistsUserKey();
    // A new profile from the stored values of a user (the caller owns it).
    UserProfile* LoadUserProfileFromRegistry(const std::string& name);
    // Writes the profile's values, and unless registryOnly its data file. enterScore:
    // no game is in progress (a game ended or starts). A save that fails is told once
    // (PROFILE_NOT_SAVED_TEXT) and made whole by the next one; the data file is
    // written only when the store took the values.
    void WriteUserProfileToRegistry(UserProfile* profile, bool enterScore, bool registryOnly);
    // False when the file could not be written (or a refused file stood in its way).
    bool WriteDataToDisk(UserProfile* profile, bool running);
    // Told once while the player's saves fail.
    static const char* const PROFILE_NOT_SAVED_TEXT;

    // The listed profile of that name (any letter case) with its data file read;
    // none when it is missing, its file is missing or damaged, its user number
    // cannot name its file, or the file there names another player (he then holds no
    // number, and the file stays its owner's). A file of an older layout is kept aside and written
    // afresh. A file read and refused is never written over: it is moved aside (as
    // ".bad") by the write that replaces it.
    UserProfile* GetUserProfile(const std::string& name);
    // A user whose data file was lost (none from GetUserProfile) made anew and listed:
    // the store's values are kept and what lived in the file starts afresh. His own
    // damaged file is first set aside; a number that names no file of his gives way
    // to a free one (GetFreeUserNumber), so no other file is touched.
    UserProfile* RenewLostProfile(const std::string& name);
    // Whether the profile's number names a file of its own: inside the roster's range
    // (or beyond it where its own file stands, the files of players the roster lost
    // having pushed it there) and held by no profile listed before it.
    bool HasUsableNumber(const UserProfile* profile) const;
    // The listed profile of that name (any letter case), without reading or writing
    // anything: the check for a name already taken.
    UserProfile* FindUserProfile(const std::string& name) const;
    // Takes ownership; a listed profile of exactly that name is replaced and deleted.
    void AddUserProfile(UserProfile* profile);
    std::string GetDefaultUserName() const { return mDefaultUserName; }
    bool RegisterDefaultUserName(const std::string& name);
    std::string LoadDefaultUserNameFromRegistry();
    int GetDefaultUserNumber();
    // The lowest number that no listed player holds and no file in the users folder
    // stands under. Every number handed out (a new player, a lost or unusable number
    // renewed) comes from here.
    int GetFreeUserNumber();
    // Deletes the user's store key and files; a user whose key cannot be deleted stays.
    void DeregisterUserProfile(const std::string& name);

    // A name can become a store key and be drawn: not blank, no colour markup ('^'),
    // no key separators ('\', '/').
    static bool IsAcceptableUserName(const std::string& name);

    const std::vector<UserProfile*>& GetProfiles() const { return mProfiles; }

    // ---- The high-score tables.
    // The file holding them, in the per-user data folder.
    static std::string HighScoreFilePath();
    // A copy of a row (0..9) of the abyss or the adventure table.
    HighScoreEntry GetHighScore(bool abyss, int row) const { return mHighScoreTables.Get(abyss, row); }
    // Offers the profile's last recorded game to its table, once per game: a new
    // result takes its row with the rows below moving down, and the tables are saved.
    // The row taken, or -1 (below every row, or offered before). A game's end enters
    // its result through WriteUserProfileToRegistry with enterScore set.
    int EnterResult(UserProfile* profile);
    // Enters one result into the abyss or the adventure table and saves the tables
    // when it took a row. The row taken, or -1.
    int EnterEntry(bool abyss, const HighScoreEntry& entry);
    void SaveHighScores();
    // The default tables, saved.
    void ResetHighScores();
    // Whether the high-score file was found damaged or gone (the player is told once):
    // true the first time it is asked after that.
    bool TakeHighScoresLost();

    // A file of the players' data moved aside: where it stood and the name it is kept
    // under. A file refused to a player because it holds another's data stays where it
    // is for its owner (keptAs is its own path): owner and claimant name the two.
    struct KeptFile {
        std::string path;
        std::string keptAs;
        std::string owner;
        std::string claimant;
        bool InPlace() const { return keptAs == path; }
    };
    // The files set aside whose message the player has not closed yet, oldest first.
    const std::vector<KeptFile>& UntoldKeptFiles() const { return mKeptUntold; }
    // The player closed the message naming the first count of them.
    void MarkKeptFilesTold(size_t count);

private:
    // Numbers tried in search of the files of players whose numbers were lost.
    static constexpr int MAX_NUMBER_SEARCH = 10000;
    // As LoadUserProfileFromRegistry; numberLost: the store held no number for the user.
    // listing: the roster is being read, and a key that is no player's gives none.
    UserProfile* ReadStoredProfile(const std::string& name, bool& numberLost, bool listing = false);
    // Fewest of the values read before a profile is made (the counters and flags, of
    // 17) that a key without a number must hold to be a player's.
    static constexpr int MIN_UNNUMBERED_VALUES = 4;
    // Numbers below it need no file of their own to be usable.
    int NumberRange() const;
    bool IsClaimed(int number) const;
    // Whether something stands at the data file of that number (demo-aware).
    bool FileStandsFor(int number) const;
    // Whether the data file of that number reads as a player's file (demo-aware).
    bool FileLoads(int number) const;
    // The owner's figures of the data file of that number; false when it has none
    // (missing, damaged, or written before files named their owner).
    bool FileOwner(int number, std::string& name, int& tag) const;
    static bool IsOwner(const UserProfile* profile, const std::string& name, int tag);
    // The file of that number names another player than profile / names profile.
    bool FileOwnedByOther(const UserProfile* profile, int number) const;
    bool FileNamesOwner(const UserProfile* profile, int number) const;
    // Draws the profile's owner tag when it has none yet.
    void EnsureOwnerTag(UserProfile* profile);
    // Listed numbers beyond the range whose files are there stay usable.
    void NoteNumbersOnDisk();
    // Players whose number names no file of their own (lost, negative, out of range,
    // another's, or no file under it): the one file no listed player holds is taken
    // back when one player needs it and it reads; otherwise a number with no file.
    void NumberAgain();
    // The profile's values written into the store in one batch; false when the store
    // did not take them.
    bool WriteProfileValues(UserProfile* profile);
    // Writes the number a player was given into the store.
    void StoreNumber(const UserProfile* profile);
    // A profile leaves the list: the application must not keep pointing at it.
    void ReleaseProfile(UserProfile* old, UserProfile* replacement);
    // A damaged file of the players' data, kept under a new name beside it and noted
    // for the player to be told; false when it could not be moved (or is not there).
    bool SetFileAside(const std::string& path);
    // The file of that number refused to the player because it holds another's data:
    // it stays for its owner, and is named once for the player to be told.
    void NoteRefusedClaim(const UserProfile* claimant, int number);
    void NoteKept(const KeptFile& file);
    // Before a file is written: a refused file standing there is set aside. False when
    // it could not be.
    bool ClearWayFor(const std::string& path);
    // Tells the player of a failed save, once until a save succeeds again.
    void NoteSave(bool saved);

    WinBTApp* mApp;
    std::vector<UserProfile*> mProfiles;
    std::string mDefaultUserName;
    // Read at construction; a missing, older or damaged file gives the defaults.
    void LoadHighScores();
    HighScoreTables mHighScoreTables;
    bool mHighScoresLost = false;
    // Data files read and refused (damaged, or of an older layout): kept until moved aside.
    std::set<std::string> mRefusedFiles;
    bool mSaveFailureTold = false;
    // Players given a fresh number and file at this start, not yet told.
    std::set<std::string> mRenewedUntold;
    // Numbers at or beyond NumberRange() that name a player's own file.
    std::set<int> mNumbersBeyondRange;
    std::vector<KeptFile> mKeptUntold;
    // The untold files are kept in the store too: a start ended before the player
    // closed the message names them again at the next.
    void LoadKeptUntold();
    void StoreKeptUntold();
    // Set once constructed: the application tells of kept files only through a
    // manager it holds.
    bool mConstructed = false;
};

} // namespace Zant
