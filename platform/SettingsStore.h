#pragma once
// The settings store: a tree of keys holding typed values, kept in one readable text
// file in the per-user data folder, standing where the game expects its registry.
//
// Key paths are key names joined by '\' ("SOFTWARE\Vorlix\Plindor\Users\Bob"; empty
// components are passed over). Key and value names compare without regard to ASCII
// letter case and keep the spelling they were made with. Values keep their type
// number and their bytes as given (strings have no terminating zero). Sub-keys are
// listed in case-insensitive sorted order. Names are data, never file names.
//
// Every change is written to the file at once (temporary file, flush, rename); a
// change whose write fails is undone in memory and reported as a failure, and the old
// file stays whole. Changes made inside a batch are written together when the batch
// ends, so that a process killed part way leaves either all of them or none. Without
// a file the store lives in memory only.
//
// File format, one entry a line, fields separated by tabs:
//   key path <TAB> value name <TAB> type <TAB> value
//   key path                         (a key without values)
// type is "sz" (value: the text), "dword" (value: unsigned decimal), "binary"
// (value: hex bytes) or "type<N>" (value: hex bytes). In key paths, names and text,
// bytes below 0x20, 0x7F and above, '%' and '#' are written as %XX. Lines starting
// with '#' and lines that cannot be read are passed over (the rest still loads); so
// are lines, names and values longer than any the program writes (the limits below),
// which the store also refuses to make. The file starts with HEADER_LINE and ends
// with END_LINE, so that a file cut short, even between two lines, is told from a
// whole one (a file without the header, made by hand or by an older program, needs
// no end line). Every line the store or an older program wrote ends with a line
// break: a last line without one was cut, and is passed over rather than read short.
//
// A file that is there but cannot be read (no permission, a read error, a FIFO, a
// folder) or is damaged (empty, a line passed over, a file cut short, one with no
// readable line, or one over MAX_FILE_BYTES, which is not read at all) is refused:
// the store goes on with the lines it read, and its first write keeps the file as it
// stands as "settings.txt.bad" (never over an earlier one). That write first makes
// the new file under its temporary name, then links the refused one under the .bad
// name, and only then renames the new one into place, so that a settings.txt stands
// at every instant (what cannot be linked, such as a folder, is moved instead).
//
// Until the player has been told, the new file carries a mark naming the kept file:
// the key REFUSAL_KEY at the root, beside "SOFTWARE" and so out of reach of the
// program's own keys and listings, which older stores and builds keep as any other
// key. A start that ends before the telling is followed by one that tells.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Platform {

enum SettingsType { SETTINGS_SZ = 1, SETTINGS_BINARY = 3, SETTINGS_DWORD = 4 };

class SettingsStore {
public:
    // Longest key name or value name, value data, key path, and file line.
    static constexpr size_t MAX_NAME_BYTES = 1024;
    static constexpr size_t MAX_DATA_BYTES = 65536;
    static constexpr size_t MAX_PATH_BYTES = 4096;
    static constexpr size_t MAX_LINE_BYTES = 3 * (MAX_PATH_BYTES + MAX_NAME_BYTES + MAX_DATA_BYTES) + 64;
    // Largest file read or written. A store of five players is some 25 kB; the
    // bound keeps a runaway file from being held and rewritten at every change. A
    // change that would take the file past it finds the store full: the file is kept
    // as it stands (as a refused one is) and the change goes into a fresh store, which
    // begins with the carried key (SetCarriedKey).
    static constexpr uint64_t MAX_FILE_BYTES = 1u << 20;
    static const char* const HEADER_LINE;
    static const char* const END_LINE;
    // The mark of a refused file the player has not yet been told of.
    static const char* const REFUSAL_KEY;

    // What the file was found to be when the store read it; Full: a change would
    // have taken it past MAX_FILE_BYTES, and a fresh store was begun.
    enum class FileState { Read, Unreadable, Damaged, TooLarge, Full };
    // Why the last write failed.
    enum class WriteFailure { None, TooLarge, CannotWrite };
    // A refused file once it has been kept aside, for the player to be told.
    struct RefusedFile {
        FileState state = FileState::Read;
        bool anythingRead = false; // some of its lines are in use
        std::string path;
        std::string asidePath;
        // Files kept at earlier refusals that the player was never told of.
        std::vector<std::string> alsoKept;
    };
    // The steps of the write that keeps a refused file, for SetStopAfter.
    enum class KeepStep { NewFileWritten, RefusedFileLinked, NewFileInPlace };

    // In memory only; writes succeed unless SetFailWrites says otherwise.
    SettingsStore();
    // Backed by filePath, read at once when it exists.
    explicit SettingsStore(const std::string& filePath);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    const std::string& FilePath() const { return mFilePath; }

    bool KeyExists(const std::string& keyPath);
    // Makes every missing key along the path. False when the change cannot be written.
    bool CreateKey(const std::string& keyPath);
    // Creates the key as needed and sets the value. False when it cannot be written.
    bool SetValue(const std::string& keyPath, const std::string& name, int type, const uint8_t* data,
                  size_t length);
    bool SetString(const std::string& keyPath, const std::string& name, const std::string& text);
    bool SetDword(const std::string& keyPath, const std::string& name, uint32_t value);
    // False when the key or the value is missing.
    bool GetValue(const std::string& keyPath, const std::string& name, int& type, std::string& data);
    // False when the key or the value is missing or the write fails.
    bool DeleteValue(const std::string& keyPath, const std::string& name);
    // False when the key is missing, has sub-keys, is the root, or the write fails.
    bool DeleteKey(const std::string& keyPath);
    // Names of the direct sub-keys; false when the key is missing.
    bool ListSubKeys(const std::string& keyPath, std::vector<std::string>& names);
    // Names of the values of a key in sorted order; false when the key is missing.
    bool ListValues(const std::string& keyPath, std::vector<std::string>& names);

    // Whether a change could be written now (rewrites the file as it stands).
    bool CanWrite();
    // Why the last write failed (None after one that succeeded).
    WriteFailure GetLastWriteFailure();

    // The key whose values, and as many of its sub-keys as fit in half the bound,
    // a fresh store begun at a full one starts with: what nobody may lose to junk
    // grown elsewhere.
    void SetCarriedKey(const std::string& keyPath);

    // Read when the file was missing or whole.
    FileState GetFileState() const { return mFileState; }
    // True once, after the first write has kept a refused file aside, or when the
    // file read carries the mark of one not yet told.
    bool TakeRefusedFile(RefusedFile& refused);
    // The player has read of the refused file: its mark goes from the file.
    bool MarkRefusedFileTold();

    // Changes up to the matching EndBatch are kept in memory and written once, by the
    // outermost EndBatch. When that write fails, every change of the batch is undone
    // and the result is false. Other threads' changes meanwhile join the batch.
    void BeginBatch();
    bool EndBatch();

    // Test hooks: every write fails as if the file could not be written; or the next
    // `writes` writes succeed and the later ones fail, as for a process killed part
    // way through (negative: no limit).
    void SetFailWrites(bool fail) { mFailWrites = fail; }
    void SetWritesLeft(int writes) { mWritesLeft = writes; }
    // Test hook: the write that keeps a refused file ends after the given step, as a
    // process killed there would: it and every later write fail, the disk left as
    // that step left it.
    void SetStopAfter(KeepStep step) { mStopAfter = static_cast<int>(step); }
    // Test hook: how many times the file's text has been made from the contents.
    int TextsMade() const { return mTextsMade; }

    // The file's text for the current contents, and the reverse. Parse replaces the
    // contents and returns how many lines could not be read.
    std::string Serialize();
    int Parse(const std::string& text);

private:
    // Splits text fed in pieces into lines and hands each to the store; lines longer
    // than MAX_LINE_BYTES are passed over as they stream, never held.
    class LineReader {
    public:
        explicit LineReader(SettingsStore& store) : mStore(store) {}
        void Feed(const char* data, size_t length);
        // Ends the last line when the text has no final line break; the count of
        // lines that could not be read.
        int Finish();
        // Finish gave no count of lines passed over, yet the text is not whole: it
        // was cut short or held nothing readable.
        bool Incomplete() const;

    private:
        // ended: the line had its line break.
        void EndLine(bool ended);
        SettingsStore& mStore;
        std::string mLine;
        bool mOverlong = false;
        int mBad = 0;
        int mLines = 0; // read and not blank, comments included
        bool mStarted = false;
        bool mHeader = false;
        bool mEnded = false;
        bool mAnyText = false;
    };

    void Clear();
    // Adds one line of the file (line end included or not); false when it is unreadable.
    bool ReadLine(std::string& line);

private:
    struct Value {
        std::string mName;
        int mType = 0;
        std::string mData;
    };
    struct Key {
        std::string mName;
        std::map<std::string, Value> mValues;              // by folded name
        std::map<std::string, std::unique_ptr<Key>> mKeys; // by folded name
    };

    Key* FindKey(const std::string& keyPath);
    Key* MakeKey(const std::vector<std::string>& components);
    void SerializeKey(const Key& key, const std::string& path, std::string& out) const;
    // Appends the file's text for the contents.
    void MakeText(std::string& out);
    // The file's text for the contents, made only when they changed since it was last
    // made: a change needs it twice, to go back to and to write.
    const std::string& Text();
    // The contents to go back to when the coming change cannot be written (none
    // inside a batch, which keeps its own from before its first change).
    const std::string& Snapshot();
    // Writes the contents; on failure restores the contents given by before, unless
    // the store was found over-size and started afresh. Inside a batch the write
    // waits for the batch's end.
    bool Commit(const std::string& before);
    // Applies a change and commits it; a change that finds the store over-size is
    // applied again to the fresh store.
    bool Change(const std::function<void()>& apply);
    // The store would pass MAX_FILE_BYTES: the file as it stands is to be kept as a
    // refused one, and the contents start empty.
    void StartAfresh();
    // Writes the contents to the file; false when it cannot.
    bool WriteFile();
    bool WriteWholeFile();
    // Whether the text may be written; notes the cause when not.
    bool FitsTheBound(const std::string& text);
    // The first write after a refusal: the refused file kept beside the new one.
    bool WriteKeepingRefusedFile();
    // Whether the test hook ends the write after this step.
    bool StopsAfter(KeepStep step);
    void Load();
    void Refuse(FileState state, const std::string& why);
    // The mark of an untold refusal, put into the contents or read from them.
    void PutRefusalMark(const std::string& asideName);
    // The mark in the contents; false when there is none (an unusable one is dropped).
    bool ReadRefusalMark(RefusedFile& mark);
    // The file stands refused or full: the next write keeps it aside, naming with it
    // the kept files the mark names, or every one beside the store when nothing of the
    // contents could be read.
    void AwaitKeeping(const RefusedFile& mark, bool nothingRead);
    // The names of the files kept beside the store at refusals (".bad", ".bad2", ...).
    std::vector<std::string> KeptFilesBeside() const;

    std::mutex mLock;
    std::string mFilePath;
    Key mRoot;
    bool mFailWrites = false;
    int mWritesLeft = -1;
    int mBatchDepth = 0;
    bool mBatchChanged = false;
    std::string mBatchBefore;
    // The file's text for the contents while mTextCurrent; every change to the
    // contents clears mTextCurrent.
    std::string mText;
    bool mTextCurrent = false;
    // What the change under way goes back to when its write fails.
    std::string mBefore;
    int mTextsMade = 0;
    int mStopAfter = -1;
    FileState mFileState = FileState::Read;
    bool mAnythingRead = false;
    // The keeping of a refused file, in the order its states come:
    //   None     the file was missing or read whole and carries no mark: nothing to tell.
    //   Marked   it was read whole and its mark names a kept file not yet told (mUntold).
    //   Pending  it was refused, or found full, and still stands in the store's place:
    //            the next write keeps it aside and marks the new file, naming with it
    //            the files kept earlier and never told (mEarlierUntold).
    //   Kept     kept aside by this process, the new file marked (mUntold).
    //   Taken    Marked or Kept handed over to be told (TakeRefusedFile), once; the
    //            mark goes from the file when it is told (MarkRefusedFileTold: None).
    // A store found full while Marked, Kept or Taken is Pending again, the untold
    // files of its mark named with the full one.
    enum class Keeping { None, Marked, Pending, Kept, Taken };
    Keeping mKeeping = Keeping::None;
    RefusedFile mUntold;
    std::vector<std::string> mEarlierUntold;
    WriteFailure mLastWriteFailure = WriteFailure::None;
    bool mStartedAfresh = false;
    std::string mCarriedKey;
    // Moves the carried key, cut to fit, from the contents into fresh.
    void CarryInto(Key& fresh);
};

// The store in the per-user data folder ("settings.txt"), made on first use, unless a
// test has installed another.
SettingsStore& GetSettingsStore();
void SetSettingsStore(SettingsStore* store); // null restores the per-user store

} // namespace Platform
