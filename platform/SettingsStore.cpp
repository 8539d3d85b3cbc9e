/*
 * Holds a case-insensitive tree of keys and typed values in memory and mirrors it to one
 * tab-separated text file, rewritten whole after each change made outside a batch. Load feeds the
 * file through LineReader into ReadLine, and MakeText and SerializeKey write the same format back
 * between a header line and an end line. Each mutator takes a Snapshot, applies its change and
 * calls Commit, which parses the snapshot back if the write fails. The next write keeps a refused
 * file under a ".bad" name, and the new file carries a mark naming it until MarkRefusedFileTold
 * clears that mark.
 */
#include "platform/SettingsStore.h"

#include <atomic>
#include <utility>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "platform/HexDigit.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace Platform {

namespace {

// Folds ASCII capitals to lower case so that lookups ignore case. Any other byte, including
// non-ASCII ones, passes through unchanged. Maps are keyed by the folded name, while each node
// keeps the spelling it was given.
std::string Fold(const std::string& name)
{
    std::string out = name;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Splits on backslashes and drops empty pieces. A path of "a", two backslashes, "b" and a trailing
// backslash gives ["a", "b"]. An empty path gives no components, which FindKey treats as the root.
std::vector<std::string> SplitKeyPath(const std::string& keyPath)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // The test is <= so that the piece after the last backslash is still taken; start passes the
    // size only after that piece.
    while (start <= keyPath.size()) {
        size_t end = keyPath.find('\\', start);
        if (end == std::string::npos)
            end = keyPath.size();
        if (end > start)
            parts.push_back(keyPath.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Lowercase digits, shared by Escape and ToHex, so that written text uses one case.
const char kHex[] = "0123456789abcdef";

// Writes each byte below 0x20, each byte from 0x7F up, and every '%' and '#' as '%' plus two hex
// digits, so a tab becomes "%09". Escaping tab and newline keeps every field free of the
// separators that SplitTabs and LineReader cut on. Escaping '#' keeps a data line from starting
// like a comment line.
std::string Escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x20 || c >= 0x7F || c == '%' || c == '#') {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Reverses Escape. Each '%' must be followed by two hex digits, or the whole text is rejected and
// out holds only what was decoded so far. Every other byte is copied as it is.
bool Unescape(const std::string& text, std::string& out)
{
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Two more bytes are needed after the '%': for "%4" the index plus two equals the size, so
        // the text is refused.
        if (i + 2 >= text.size())
            return false;
        const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// Two hex digits per byte, high nibble first; used for binary values and values of unknown type.
std::string ToHex(const std::string& data)
{
    std::string out;
    out.reserve(data.size() * 2);
    for (unsigned char c : data) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

// Odd-length text, or any pair that is not two hex digits, fails, and out may then hold a partial
// decode.
bool FromHex(const std::string& text, std::string& out)
{
    if (text.size() % 2 != 0)
        return false;
    out.clear();
    out.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

// Decimal digits only, no sign, at most max.
bool ParseUnsigned(const std::string& text, uint64_t max, uint64_t& value)
{
    // Text of more than ten digits is refused before the loop, so value stays below 10^10 and
    // cannot overflow 64 bits. The check against max comes last: "4294967296" has ten digits and
    // parses, then fails against 0xFFFFFFFF.
    if (text.empty() || text.size() > 10)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value <= max;
}

// Whether a key path and its names are within the store's limits.
bool SaneKeyPath(const std::string& keyPath, const std::vector<std::string>& components)
{
    // ReadLine runs the same check, so a path accepted here is also accepted when the file is read
    // back.
    if (keyPath.size() > SettingsStore::MAX_PATH_BYTES)
        return false;
    for (const std::string& part : components)
        if (part.size() > SettingsStore::MAX_NAME_BYTES)
            return false;
    return true;
}

// Cuts at every tab and always yields at least one field. "a", tab, "b", tab gives three fields,
// the last of them empty.
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        if (tab == std::string::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

} // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() = default;

// Written as the first line. A file that opens with exactly this line must also reach END_LINE, or
// LineReader reports it as incomplete.
const char* const SettingsStore::HEADER_LINE =
    "# Plindor settings: key path, value name, type, value (tab-separated), closed by the line \"# end\"";
const char* const SettingsStore::END_LINE = "# end";
// Name of the root key that holds the refusal mark inside the new file.
const char* const SettingsStore::REFUSAL_KEY = "RefusedSettingsFile";

namespace {

// The values of the refusal mark, and the words of its state.
const char* const KEPT_AS_VALUE = "KeptAs";
// Followed by 1, 2 and so on, one per earlier kept file; ReadRefusalMark stops at the first
// missing number.
const std::string ALSO_KEPT_VALUE = "AlsoKept"; // a number follows
const char* const STATE_VALUE = "State";
const char* const UNREADABLE_WORD = "unreadable";
const char* const DAMAGED_WORD = "damaged";
// Marks a damaged file from which nothing was read. ReadRefusalMark maps it and DAMAGED_WORD to
// Damaged, and only DAMAGED_WORD sets anythingRead.
const char* const NOTHING_READ_WORD = "damaged, nothing read";
const char* const TOO_LARGE_WORD = "too large";
const char* const FULL_WORD = "full";

// The text after the last '/', or the whole path when it has none.
std::string FilePart(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Everything before the last '/'. A bare file name lies in ".", so kept names become "./name".
std::string FolderPart(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

} // namespace

// Load decides whether the file is refused. The refusal mark is then read from whatever contents
// Load kept in memory.
SettingsStore::SettingsStore(const std::string& filePath) : mFilePath(filePath)
{
    Load();
    // A file read whole may carry the mark of a refusal not yet told. A refused one's
    // mark names files kept earlier and never told: they are told with this one.
    RefusedFile mark;
    const bool marked = ReadRefusalMark(mark);
    // For a refused file, the kept files named in its mark are gathered, or every .bad file beside
    // it when nothing was read. The next write lists them in the new mark.
    if (mKeeping == Keeping::Pending) {
        AwaitKeeping(mark, !mAnythingRead);
    } else if (marked) {
        mUntold = mark;
        mKeeping = Keeping::Marked;
    }
}

// Records the names of kept files nobody has been told of yet and sets Pending, so that the next
// WriteFile keeps the current file aside. mUntold is emptied because it is filled again only once
// that keeping succeeds.
void SettingsStore::AwaitKeeping(const RefusedFile& mark, bool nothingRead)
{
    mEarlierUntold.clear();
    // Only file names are held here. PutRefusalMark writes them into the mark, and
    // WriteKeepingRefusedFile joins them to the store's folder again.
    if (!mark.asidePath.empty())
        mEarlierUntold.push_back(FilePart(mark.asidePath));
    for (const std::string& path : mark.alsoKept)
        mEarlierUntold.push_back(FilePart(path));
    // Nothing read, no mark: every kept file beside the store may be one nobody was
    // told of.
    if (nothingRead)
        mEarlierUntold = KeptFilesBeside();
    mUntold = RefusedFile();
    mKeeping = Keeping::Pending;
}

// Reads the file into memory or refuses it. A missing file leaves an empty store with nothing to
// keep. Every other failure goes through Refuse, which keeps whatever was read and has the next
// write keep the file aside.
void SettingsStore::Load()
{
    // A process killed while saving leaves its temporary file behind; left alone they
    // would pile up beside the store.
    if (const int stale = RemoveStaleTemporaries(mFilePath); stale > 0)
        DebugOutput("SettingsStore: removed " + std::to_string(stale) + " leftover temporary file(s) of " +
                    mFilePath + "\n");
    uint64_t size = 0;
    // On failure errno tells why: ENOENT means no store yet, and EINVAL is reported as something
    // other than a regular file.
    const int fd = OpenRegularFileDescriptor(mFilePath, &size);
    if (fd < 0) {
        // Only a missing file means no store yet: anything else standing there may
        // hold every player's figures and the roster.
        if (errno != ENOENT)
            Refuse(FileState::Unreadable, mFilePath + " cannot be read (" +
                                              (errno == EINVAL ? "not a regular file" : std::strerror(errno)) + ")");
        return;
    }
    if (size == 0) {
        close(fd);
        // The store never writes an empty file: this one was cut to nothing.
        Refuse(FileState::Damaged, mFilePath + " is empty");
        return;
    }
    // Every line kept would be held in memory and written again at every change, and
    // the first change could take it past what may be written.
    if (size > MAX_FILE_BYTES) {
        close(fd);
        Refuse(FileState::TooLarge, mFilePath + " is larger than " + std::to_string(MAX_FILE_BYTES) + " bytes");
        return;
    }
    // Read a chunk at a time so that only the line being read is held.
    Clear();
    LineReader reader(*this);
    // A 64 KiB buffer; LineReader joins lines that span two chunks.
    char chunk[65536];
    uint64_t total = 0;
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        // A read cut short by a signal is tried again rather than taken as an error.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            close(fd);
            // The lines read whole so far are kept; the one cut by the error is not.
            Refuse(FileState::Unreadable, mFilePath + " cannot be read (" + std::strerror(error) + ")");
            return;
        }
        if (n == 0)
            break;
        total += static_cast<uint64_t>(n);
        // The file can grow between the size check and the reads, so the bound is checked again on
        // the running total. What was read so far is dropped, so no part of an oversize file is
        // kept.
        if (total > MAX_FILE_BYTES) {
            close(fd);
            Clear();
            Refuse(FileState::TooLarge, mFilePath + " grew past " + std::to_string(MAX_FILE_BYTES) + " bytes");
            return;
        }
        reader.Feed(chunk, static_cast<size_t>(n));
    }
    close(fd);
    // Bad lines are reported first. Failing that, a file is taken as cut short if it had text but
    // no readable line, or if it opened with the header and never reached the end line.
    if (const int bad = reader.Finish(); bad > 0)
        Refuse(FileState::Damaged, std::to_string(bad) + " unreadable line(s) in " + mFilePath + " passed over");
    else if (reader.Incomplete())
        Refuse(FileState::Damaged, mFilePath + " is cut short or holds nothing readable");
}

// Records the state of the refused file. mAnythingRead comes from what Load left in memory, so a
// read error part way through keeps the lines already read and reports them. Setting Pending makes
// the next WriteFile keep the file aside instead of writing over it.
void SettingsStore::Refuse(FileState state, const std::string& why)
{
    DebugOutput("SettingsStore: " + why + "\n");
    mFileState = state;
    mAnythingRead = !mRoot.mKeys.empty() || !mRoot.mValues.empty();
    mKeeping = Keeping::Pending;
}

// Writes the mark into the contents themselves, as REFUSAL_KEY at the root, so it is saved with
// the new file. The key's old values are cleared first, so a retry under another name leaves no
// stale entries. The state word is tested in the order Unreadable, TooLarge, Full, then damaged
// with or without anything read.
void SettingsStore::PutRefusalMark(const std::string& asideName)
{
    mTextCurrent = false;
    const char* state = mFileState == FileState::Unreadable ? UNREADABLE_WORD
                        : mFileState == FileState::TooLarge ? TOO_LARGE_WORD
                        : mFileState == FileState::Full     ? FULL_WORD
                        : mAnythingRead                     ? DAMAGED_WORD
                                                            : NOTHING_READ_WORD;
    Key* key = MakeKey({REFUSAL_KEY});
    key->mValues.clear();
    auto put = [&](const std::string& name, const std::string& text) {
        Value& value = key->mValues[Fold(name)];
        value.mName = name;
        value.mType = SETTINGS_SZ;
        value.mData = text;
    };
    put(KEPT_AS_VALUE, asideName);
    put(STATE_VALUE, state);
    int n = 0;
    // Earlier files are numbered from AlsoKept1, and the file kept now is skipped so that no name
    // is listed twice. With earlier settings.txt.bad and settings.txt.bad2, and the file now kept
    // as settings.txt.bad2, the mark gets only AlsoKept1 = settings.txt.bad.
    for (const std::string& earlier : mEarlierUntold)
        if (earlier != asideName)
            put(ALSO_KEPT_VALUE + std::to_string(++n), earlier);
}

// Tries the store's name plus ".bad", then ".bad2" up to ".bad1000", and lists each name that is
// taken. Gaps do not stop the search, so every call makes a thousand lookups.
std::vector<std::string> SettingsStore::KeptFilesBeside() const
{
    std::vector<std::string> kept;
    for (int n = 1; n <= 1000; ++n) {
        const std::string name = FilePart(mFilePath) + ".bad" + (n == 1 ? "" : std::to_string(n));
        if (PathTaken(FolderPart(mFilePath) + "/" + name))
            kept.push_back(name);
    }
    return kept;
}

namespace {

// A name of the refusal mark: a file beside the store, never a path to follow.
bool UsableKeptName(const std::string& name)
{
    // Refuses an empty name, "." and "..", any slash or NUL, and names over 255 bytes. Joining an
    // accepted name to the store's folder therefore names an entry directly inside that folder.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos && name.size() <= 255;
}

} // namespace

// Reads a mark left by an earlier keeping. A mark without a usable KeptAs string is erased from
// memory and false is returned, so that mark is not written again. A state word it does not know
// falls back to Damaged.
bool SettingsStore::ReadRefusalMark(RefusedFile& mark)
{
    mark = RefusedFile();
    const auto it = mRoot.mKeys.find(Fold(REFUSAL_KEY));
    if (it == mRoot.mKeys.end())
        return false;
    const auto& values = it->second->mValues;
    const auto keptAs = values.find(Fold(KEPT_AS_VALUE));
    const auto state = values.find(Fold(STATE_VALUE));
    const std::string name = keptAs != values.end() ? keptAs->second.mData : std::string();
    if (keptAs == values.end() || keptAs->second.mType != SETTINGS_SZ || !UsableKeptName(name)) {
        DebugOutput("SettingsStore: an unusable refusal mark in " + mFilePath + " dropped\n");
        mRoot.mKeys.erase(it);
        mTextCurrent = false;
        return false;
    }
    const std::string word = state != values.end() ? state->second.mData : std::string();
    mark.state = word == UNREADABLE_WORD  ? FileState::Unreadable
                    : word == TOO_LARGE_WORD ? FileState::TooLarge
                    : word == FULL_WORD      ? FileState::Full
                                             : FileState::Damaged;
    // Only the plain "damaged" word means contents were read; "damaged, nothing read" and every
    // other state leave this false.
    mark.anythingRead = word == DAMAGED_WORD;
    mark.path = mFilePath;
    mark.asidePath = FolderPart(mFilePath) + "/" + name;
    // Numbers run from 1, capped at 1000, and the scan stops at the first gap. An unusable entry
    // is skipped without ending the scan.
    for (int n = 1; n <= 1000; ++n) {
        const auto also = values.find(Fold(ALSO_KEPT_VALUE + std::to_string(n)));
        if (also == values.end())
            break;
        if (also->second.mType == SETTINGS_SZ && UsableKeptName(also->second.mData))
            mark.alsoKept.push_back(FolderPart(mFilePath) + "/" + also->second.mData);
    }
    return true;
}

// Hands out the untold refused file once. From Marked or Kept the state moves to Taken, and
// further calls return false until another refusal is kept.
bool SettingsStore::TakeRefusedFile(RefusedFile& refused)
{
    std::lock_guard<std::mutex> guard(mLock);
    if (mKeeping != Keeping::Marked && mKeeping != Keeping::Kept)
        return false;
    mKeeping = Keeping::Taken;
    refused = mUntold;
    return true;
}

// Erases the mark and saves. With no mark there is nothing to save, and success is reported. If
// the save fails, Commit restores the mark from the snapshot and the state stays Taken.
bool SettingsStore::MarkRefusedFileTold()
{
    std::lock_guard<std::mutex> guard(mLock);
    const auto it = mRoot.mKeys.find(Fold(REFUSAL_KEY));
    if (it == mRoot.mKeys.end())
        return true;
    const std::string& before = Snapshot();
    mRoot.mKeys.erase(it);
    if (!Commit(before))
        return false;
    if (mKeeping == Keeping::Taken)
        mKeeping = Keeping::None;
    return true;
}

// Walks down by folded component. An empty path, or one made only of backslashes, gives the root.
SettingsStore::Key* SettingsStore::FindKey(const std::string& keyPath)
{
    Key* key = &mRoot;
    for (const std::string& part : SplitKeyPath(keyPath)) {
        auto it = key->mKeys.find(Fold(part));
        if (it == key->mKeys.end())
            return nullptr;
        key = it->second.get();
    }
    return key;
}

// Creates each missing component with the spelling given. An existing key keeps its first
// spelling, so a later path in other case never renames it.
SettingsStore::Key* SettingsStore::MakeKey(const std::vector<std::string>& components)
{
    Key* key = &mRoot;
    for (const std::string& part : components) {
        std::unique_ptr<Key>& child = key->mKeys[Fold(part)];
        if (!child) {
            child = std::make_unique<Key>();
            child->mName = part;
        }
        key = child.get();
    }
    return key;
}

bool SettingsStore::KeyExists(const std::string& keyPath)
{
    std::lock_guard<std::mutex> guard(mLock);
    return FindKey(keyPath) != nullptr;
}

// An existing key returns true without a write; only a new key is checked against the limits and
// saved.
bool SettingsStore::CreateKey(const std::string& keyPath)
{
    std::lock_guard<std::mutex> guard(mLock);
    if (FindKey(keyPath))
        return true;
    const std::vector<std::string> components = SplitKeyPath(keyPath);
    if (!SaneKeyPath(keyPath, components))
        return false;
    return Change([&] { MakeKey(components); });
}

bool SettingsStore::SetValue(const std::string& keyPath, const std::string& name, int type, const uint8_t* data,
                             size_t length)
{
    std::lock_guard<std::mutex> guard(mLock);
    // What the file could not give back is not kept either.
    const std::vector<std::string> components = SplitKeyPath(keyPath);
    // These are the limits ReadLine enforces, so every value set here can be read back from the
    // file.
    if (!SaneKeyPath(keyPath, components) || name.size() > MAX_NAME_BYTES || length > MAX_DATA_BYTES)
        return false;
    // Inside a batch a value set as it stands changes nothing and costs no write: the
    // settings saved at quitting are mostly the ones read.
    if (const Key* standing = mBatchDepth > 0 ? FindKey(keyPath) : nullptr) {
        // A match also needs the same spelling of the name, so a change of case is still written.
        const auto it = standing->mValues.find(Fold(name));
        if (it != standing->mValues.end() && it->second.mName == name && it->second.mType == type &&
            it->second.mData == std::string(reinterpret_cast<const char*>(data), length))
            return true;
    }
    // Goes through Change so that a write refused as too large is applied again on a fresh store.
    return Change([&] {
        Value& value = MakeKey(components)->mValues[Fold(name)];
        value.mName = name;
        value.mType = type;
        value.mData.assign(reinterpret_cast<const char*>(data), length);
    });
}

bool SettingsStore::SetString(const std::string& keyPath, const std::string& name, const std::string& text)
{
    return SetValue(keyPath, name, SETTINGS_SZ, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Stored little-endian: 0x01020304 becomes the bytes 04 03 02 01, the order that SerializeKey and
// ReadLine assume.
bool SettingsStore::SetDword(const std::string& keyPath, const std::string& name, uint32_t value)
{
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    return SetValue(keyPath, name, SETTINGS_DWORD, bytes, 4);
}

bool SettingsStore::GetValue(const std::string& keyPath, const std::string& name, int& type, std::string& data)
{
    std::lock_guard<std::mutex> guard(mLock);
    Key* key = FindKey(keyPath);
    if (!key)
        return false;
    // The name lookup ignores case, and the data is copied out as raw bytes whatever its type.
    auto it = key->mValues.find(Fold(name));
    if (it == key->mValues.end())
        return false;
    type = it->second.mType;
    data = it->second.mData;
    return true;
}

// A missing key or value fails without a write. Otherwise the erase is saved, and it is undone if
// the save fails.
bool SettingsStore::DeleteValue(const std::string& keyPath, const std::string& name)
{
    std::lock_guard<std::mutex> guard(mLock);
    Key* key = FindKey(keyPath);
    if (!key || key->mValues.count(Fold(name)) == 0)
        return false;
    const std::string& before = Snapshot();
    key->mValues.erase(Fold(name));
    return Commit(before);
}

// Only a key with no subkeys can be deleted, and its values go with it. The root, an empty path,
// cannot be deleted.
bool SettingsStore::DeleteKey(const std::string& keyPath)
{
    std::lock_guard<std::mutex> guard(mLock);
    std::vector<std::string> parts = SplitKeyPath(keyPath);
    if (parts.empty())
        return false;
    const std::string last = Fold(parts.back());
    parts.pop_back();
    Key* parent = &mRoot;
    for (const std::string& part : parts) {
        auto it = parent->mKeys.find(Fold(part));
        if (it == parent->mKeys.end())
            return false;
        parent = it->second.get();
    }
    auto it = parent->mKeys.find(last);
    if (it == parent->mKeys.end() || !it->second->mKeys.empty())
        return false;
    const std::string& before = Snapshot();
    parent->mKeys.erase(it);
    return Commit(before);
}

// Gives the spellings stored in the keys, not the folded map keys, in the map's iteration order.
bool SettingsStore::ListSubKeys(const std::string& keyPath, std::vector<std::string>& names)
{
    std::lock_guard<std::mutex> guard(mLock);
    names.clear();
    Key* key = FindKey(keyPath);
    if (!key)
        return false;
    for (const auto& [folded, child] : key->mKeys)
        names.push_back(child->mName);
    return true;
}

bool SettingsStore::ListValues(const std::string& keyPath, std::vector<std::string>& names)
{
    std::lock_guard<std::mutex> guard(mLock);
    names.clear();
    Key* key = FindKey(keyPath);
    if (!key)
        return false;
    for (const auto& [folded, value] : key->mValues)
        names.push_back(value.mName);
    return true;
}

// Performs a real write of the current contents, so it also carries out a pending keeping of a
// refused file.
bool SettingsStore::CanWrite()
{
    std::lock_guard<std::mutex> guard(mLock);
    return WriteFile();
}

// Calls nest. Only the outermost call resets the batch, and changes stay in memory until the
// matching EndBatch.
void SettingsStore::BeginBatch()
{
    std::lock_guard<std::mutex> guard(mLock);
    if (mBatchDepth++ == 0) {
        mBatchBefore.clear();
        mBatchChanged = false;
    }
}

// Only the outermost end saves, and only if something changed. A failed save reverts to
// mBatchBefore, the contents before the batch's first change. An EndBatch without a BeginBatch
// returns true.
bool SettingsStore::EndBatch()
{
    std::lock_guard<std::mutex> guard(mLock);
    if (mBatchDepth == 0 || --mBatchDepth > 0)
        return true;
    if (!mBatchChanged)
        return true;
    // An over-size store started afresh takes none of the batch: its caller writes
    // everything again at its next save.
    const bool written = Commit(mBatchBefore);
    // Clearing the flag stops a later Change that fails for another reason from retrying as if it
    // had started afresh.
    mStartedAfresh = false;
    return written;
}

// Captures the contents before a change, in the text form that Parse can restore. Outside a batch
// it fills mBefore and returns it. Inside a batch only the first change fills mBatchBefore and an
// empty string is returned, which Commit ignores while the batch is open.
const std::string& SettingsStore::Snapshot()
{
    static const std::string none;
    // A batch goes back to the contents before its first change, kept by the batch.
    if (mBatchDepth == 0 || !mBatchChanged) {
        std::string& before = mBatchDepth == 0 ? mBefore : mBatchBefore;
        // The text of the last write is the contents as they stand: taken, not made
        // again. The buffers change places, so that neither is made anew.
        if (mTextCurrent) {
            // The swap leaves old bytes in mText, which is one reason mTextCurrent is cleared
            // below.
            before.swap(mText);
        } else {
            before.clear();
            MakeText(before);
        }
    }
    // A change follows.
    mTextCurrent = false;
    return mBatchDepth == 0 ? mBefore : none;
}

// Rebuilds the text only when a change has marked it stale, so repeated writes of unchanged
// contents reuse it.
const std::string& SettingsStore::Text()
{
    if (!mTextCurrent) {
        mText.clear();
        MakeText(mText);
        mTextCurrent = true;
    }
    return mText;
}

// Inside a batch it only records that something changed. Otherwise it writes the file. A write
// over the bound starts a fresh store, and any other failure parses before back in, so memory
// again matches the file on disk.
bool SettingsStore::Commit(const std::string& before)
{
    if (mBatchDepth > 0) {
        mBatchChanged = true;
        return true;
    }
    if (WriteFile())
        return true;
    if (mLastWriteFailure == WriteFailure::TooLarge) {
        StartAfresh();
        return false;
    }
    // What could not be stored must not be seen either: back to the old contents.
    Parse(before);
    return false;
}

// Applies a change and saves it. When the save starts a fresh store, apply runs a second time on
// the fresh contents and that result is saved, keeping the old file aside. Each lambda therefore
// creates its own keys rather than relying on existing ones.
bool SettingsStore::Change(const std::function<void()>& apply)
{
    const std::string& before = Snapshot();
    apply();
    if (Commit(before))
        return true;
    if (!std::exchange(mStartedAfresh, false))
        return false;
    const std::string& fresh = Snapshot();
    apply();
    return Commit(fresh);
}

// Replaces the contents with only the carried key and sets Pending. The next write then keeps the
// current file aside, with the mark state "full". The mark of the contents being dropped is read
// first, so the untold files it names appear again in the new mark.
void SettingsStore::StartAfresh()
{
    DebugOutput("SettingsStore: " + mFilePath + " would grow past " + std::to_string(MAX_FILE_BYTES) +
                " bytes: it is kept as it stands and a fresh store begun\n");
    // Kept files the player has not been told of yet are named with this one.
    RefusedFile mark;
    ReadRefusalMark(mark);
    AwaitKeeping(mark, false);
    Key fresh;
    CarryInto(fresh);
    Clear();
    mTextCurrent = false;
    // Only subkeys of the root are carried; values stored on the root itself are dropped.
    mRoot.mKeys = std::move(fresh.mKeys);
    mFileState = FileState::Full;
    mAnythingRead = false;
    // Without a file there is nothing to keep.
    if (mFilePath.empty() || !PathTaken(mFilePath))
        mKeeping = Keeping::None;
    mStartedAfresh = true;
}

// Chooses which key survives a fresh start; an empty path carries nothing.
void SettingsStore::SetCarriedKey(const std::string& keyPath)
{
    std::lock_guard<std::mutex> guard(mLock);
    mCarriedKey = keyPath;
}

// Moves the carried key into fresh and rebuilds the path down to it with the spellings held in the
// contents. Its values are copied, and its subkeys are moved one at a time while their text, plus
// that of the values, stays within half of MAX_FILE_BYTES. With a bound of 1000, values of 100
// bytes and subkeys of 300, 250 and 50 bytes, the totals run 400 (kept), 650 (left behind), then
// 450 (kept).
void SettingsStore::CarryInto(Key& fresh)
{
    const std::vector<std::string> components = SplitKeyPath(mCarriedKey);
    Key* carried = components.empty() ? nullptr : FindKey(mCarriedKey);
    if (carried == nullptr)
        return;
    // The path down to it, spelled as the contents spell it.
    Key* from = &mRoot;
    Key* to = &fresh;
    std::string path;
    for (const std::string& part : components) {
        // at() cannot throw here, because FindKey has already found every component.
        from = from->mKeys.at(Fold(part)).get();
        std::unique_ptr<Key>& child = to->mKeys[Fold(part)];
        child = std::make_unique<Key>();
        child->mName = from->mName;
        to = child.get();
        path += (path.empty() ? "" : "\\") + from->mName;
    }
    to->mValues = carried->mValues;
    // Half the bound leaves room for the store to grow again before it is full.
    std::string text;
    SerializeKey(*to, path, text);
    size_t size = text.size();
    for (auto& [folded, child] : carried->mKeys) {
        text.clear();
        SerializeKey(*child, path + "\\" + child->mName, text);
        if (size + text.size() > MAX_FILE_BYTES / 2) {
            DebugOutput("SettingsStore: " + path + "\\" + child->mName + " left behind in the kept file\n");
            continue;
        }
        size += text.size();
        // The subkey is moved out of the old contents, which StartAfresh clears next.
        to->mKeys[folded] = std::move(child);
    }
}

SettingsStore::WriteFailure SettingsStore::GetLastWriteFailure()
{
    std::lock_guard<std::mutex> guard(mLock);
    return mLastWriteFailure;
}

// The failure is set to CannotWrite first and reset only on success; FitsTheBound may set TooLarge
// in between. mFailWrites blocks every write. mWritesLeft blocks at zero, counts down while
// positive and sets no limit when negative. An empty path means no file, and writes then succeed
// without touching the disk.
bool SettingsStore::WriteFile()
{
    mLastWriteFailure = WriteFailure::CannotWrite;
    if (mFailWrites || mWritesLeft == 0)
        return false;
    if (mWritesLeft > 0)
        --mWritesLeft;
    if (mFilePath.empty()) {
        mLastWriteFailure = WriteFailure::None;
        return true;
    }
    // A refused file someone has taken away meanwhile leaves nothing to keep.
    if (mKeeping == Keeping::Pending && !PathTaken(mFilePath))
        mKeeping = Keeping::None;
    // A pending refusal is carried out by this write: the old file is kept before the new one
    // takes its place.
    const bool written = mKeeping == Keeping::Pending ? WriteKeepingRefusedFile() : WriteWholeFile();
    if (written)
        mLastWriteFailure = WriteFailure::None;
    return written;
}

// Setting TooLarge lets Commit tell an oversize store from a failed write, so it starts afresh
// instead of reverting.
bool SettingsStore::FitsTheBound(const std::string& text)
{
    if (text.size() <= MAX_FILE_BYTES)
        return true;
    DebugOutput("SettingsStore: " + mFilePath + " would be larger than " + std::to_string(MAX_FILE_BYTES) +
                " bytes; not written\n");
    mLastWriteFailure = WriteFailure::TooLarge;
    return false;
}

bool SettingsStore::WriteWholeFile()
{
    const std::string& text = Text();
    if (!FitsTheBound(text))
        return false;
    if (!WriteFileAtomic(mFilePath, text)) {
        DebugOutput("SettingsStore: cannot write " + mFilePath + "\n");
        return false;
    }
    return true;
}

// Ends the keeping sequence after the chosen step and blocks every later write by setting
// mWritesLeft to zero.
bool SettingsStore::StopsAfter(KeepStep step)
{
    if (mStopAfter != static_cast<int>(step))
        return false;
    mWritesLeft = 0;
    return true;
}

// Writes the new file to a temporary, keeps the refused file under a .bad name, then moves the
// temporary into place. At every point the store's path therefore holds either the refused file or
// the new file that names it. Up to eight names are tried.
bool SettingsStore::WriteKeepingRefusedFile()
{
    // A name another process takes between the choice and the link is passed by.
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string aside;
        bool alreadyKept = false;
        // When alreadyKept is set, the keeping step is skipped and the aside file is never removed
        // on a later failure.
        if (!ChooseAsideName(mFilePath, ".bad", aside, alreadyKept)) {
            DebugOutput("SettingsStore: no free name to keep " + mFilePath + " under\n");
            return false;
        }
        // The new file names the kept one from its first byte on.
        PutRefusalMark(FilePart(aside));
        // The mark has just changed the contents, so Text builds the text again.
        const std::string& text = Text();
        std::string temp;
        if (!FitsTheBound(text))
            return false;
        if (!WriteTemporaryFile(mFilePath, text.data(), text.size(), temp)) {
            DebugOutput("SettingsStore: cannot write " + mFilePath + "\n");
            return false;
        }
        if (StopsAfter(KeepStep::NewFileWritten))
            return false;
        bool moved = false;
        if (!alreadyKept && !KeepUnderName(mFilePath, aside, moved)) {
            // errno is read before unlink can change it.
            const bool taken = errno == EEXIST;
            unlink(temp.c_str());
            // Another process took the name meanwhile, so the temporary is gone and the loop
            // chooses again.
            if (taken)
                continue;
            // Never written over: the write fails, and the next one tries again.
            DebugOutput("SettingsStore: cannot keep " + mFilePath + " aside\n");
            return false;
        }
        if (StopsAfter(KeepStep::RefusedFileLinked))
            return false;
        // If the new file cannot take the store's place, the keeping is undone. A moved file is
        // renamed back without replacing anything, and a new link is removed.
        if (!PutTemporaryFileInPlace(temp, mFilePath)) {
            DebugOutput("SettingsStore: cannot write " + mFilePath + "\n");
            // A full disk ends the start before the player hears of the refused file:
            // alone in its place again, it is found and told by the next start.
            if (moved)
                renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, mFilePath.c_str(), RENAME_NOREPLACE);
            else if (!alreadyKept)
                unlink(aside.c_str());
            return false;
        }
        DebugOutput("SettingsStore: kept " + mFilePath + " as " + aside + "\n");
        // Only now is the file recorded as kept for TakeRefusedFile. The earlier untold names
        // become paths beside the store, without the one just kept.
        mKeeping = Keeping::Kept;
        mUntold.state = mFileState;
        mUntold.anythingRead = mAnythingRead;
        mUntold.path = mFilePath;
        mUntold.asidePath = aside;
        mUntold.alsoKept.clear();
        for (const std::string& earlier : mEarlierUntold)
            if (earlier != FilePart(aside))
                mUntold.alsoKept.push_back(FolderPart(mFilePath) + "/" + earlier);
        // Reports failure when stopped after this step, even though the new file is in place.
        return !StopsAfter(KeepStep::NewFileInPlace);
    }
    return false;
}

// Writes one line per value: escaped path, escaped name, kind and data, separated by tabs. A key
// with neither values nor subkeys gets a line holding only its path, so it survives a reload. A
// key that has subkeys needs no line of its own, because their lines recreate it.
void SettingsStore::SerializeKey(const Key& key, const std::string& path, std::string& out) const
{
    const std::string escapedPath = Escape(path);
    for (const auto& [folded, value] : key.mValues) {
        out += escapedPath;
        out += '\t';
        out += Escape(value.mName);
        out += '\t';
        if (value.mType == SETTINGS_SZ) {
            out += "sz\t" + Escape(value.mData);
        } else if (value.mType == SETTINGS_DWORD && value.mData.size() == 4) {
            const auto* b = reinterpret_cast<const uint8_t*>(value.mData.data());
            // Little-endian, as SetDword stores it. b[3] is widened first so that shifting it by
            // 24 stays within an unsigned value.
            const uint32_t v = b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24);
            out += "dword\t" + std::to_string(v);
        } else if (value.mType == SETTINGS_BINARY) {
            out += "binary\t" + ToHex(value.mData);
        } else {
            // A dword that does not hold exactly four bytes also ends here. A value of type 7 with
            // bytes 01 ff is written as "type7" and "01ff".
            out += "type" + std::to_string(static_cast<uint32_t>(value.mType)) + "\t" + ToHex(value.mData);
        }
        out += '\n';
    }
    if (key.mValues.empty() && key.mKeys.empty() && !path.empty())
        out += escapedPath + "\n";
    for (const auto& [folded, child] : key.mKeys)
        SerializeKey(*child, path.empty() ? child->mName : path + "\\" + child->mName, out);
}

// Returns fresh text and leaves the cached mText and mTextCurrent as they are.
std::string SettingsStore::Serialize()
{
    std::string out;
    MakeText(out);
    return out;
}

// Appends to out rather than replacing it; mTextsMade counts every full serialization.
void SettingsStore::MakeText(std::string& out)
{
    ++mTextsMade;
    out += HEADER_LINE;
    out += '\n';
    SerializeKey(mRoot, "", out);
    out += END_LINE;
    out += '\n';
}

// The contents are emptied, so the cached text no longer matches them.
void SettingsStore::Clear()
{
    mTextCurrent = false;
    mRoot.mValues.clear();
    mRoot.mKeys.clear();
}

// Splits incoming bytes at newlines and carries a partial line over to the next call. Each
// complete line goes to EndLine. A line longer than MAX_LINE_BYTES is dropped as it arrives and
// counted bad when it ends.
void SettingsStore::LineReader::Feed(const char* data, size_t length)
{
    mAnyText = mAnyText || length > 0;
    while (length > 0) {
        const char* newline = static_cast<const char*>(std::memchr(data, '\n', length));
        const size_t take = newline ? static_cast<size_t>(newline - data) : length;
        // A line longer than any the store writes is not copied, let alone kept: every
        // later write would carry it.
        if (!mOverlong && mLine.size() + take > MAX_LINE_BYTES) {
            mOverlong = true;
            // Swapping with an empty string frees the buffer, where clear() would keep its
            // capacity.
            std::string().swap(mLine);
        }
        if (!mOverlong)
            mLine.append(data, take);
        if (!newline)
            return;
        EndLine(true);
        data = newline + 1;
        // Steps past the line and its newline byte.
        length -= take + 1;
    }
}

// Hands the line to ReadLine and counts it. A line that is overlong, has no newline or is rejected
// counts as bad. An accepted non-empty line is counted and checked for the header, which is
// recognized only as the very first line, and for the end line, which counts only after the
// header.
void SettingsStore::LineReader::EndLine(bool ended)
{
    const bool first = !mStarted;
    mStarted = true;
    // Every writer of the file ended each line with a line break: a last line
    // without one was cut short, and what is left may still read as a value with
    // the wrong figure.
    if (mOverlong || !ended || !mStore.ReadLine(mLine)) {
        ++mBad;
    } else if (!mLine.empty()) {
        ++mLines;
        // ReadLine has already removed a trailing carriage return, so a file with CRLF endings
        // still matches.
        if (first && mLine == HEADER_LINE)
            mHeader = true;
        else if (mHeader && mLine == END_LINE)
            mEnded = true;
    }
    // Resets the line state for the next line.
    mOverlong = false;
    mLine.clear();
}

// Bytes after the last newline form a line that was cut short, and they count as bad.
int SettingsStore::LineReader::Finish()
{
    if (mOverlong || !mLine.empty())
        EndLine(false);
    return mBad;
}

// True when text came in but no non-empty line was accepted, or when the header was seen without
// the end line. A file with no header at all needs no end line.
bool SettingsStore::LineReader::Incomplete() const { return (mAnyText && mLines == 0) || (mHeader && !mEnded); }

// Replaces the contents with those read from text and returns the count of bad lines; Commit uses
// it to restore a snapshot.
int SettingsStore::Parse(const std::string& text)
{
    Clear();
    LineReader reader(*this);
    reader.Feed(text.data(), text.size());
    return reader.Finish();
}

// Applies one line to the contents. A blank line or one starting with '#' is accepted and ignored,
// a single field creates a key, and four fields set a value. A malformed line returns false and
// adds nothing.
bool SettingsStore::ReadLine(std::string& line)
{
    mTextCurrent = false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.empty())
        return true;
    // The store writes every control byte but the field separator escaped: these are
    // from a damaged file (a power cut leaves zeros).
    for (unsigned char c : line)
        if (c < 0x20 && c != '\t')
            return false;
    if (line[0] == '#')
        return true;

    const std::vector<std::string> fields = SplitTabs(line);
    std::string keyPath;
    // A line needs exactly one or four fields: a value line with only a path, a name and "sz" is
    // refused.
    if ((fields.size() != 1 && fields.size() != 4) || !Unescape(fields[0], keyPath))
        return false;
    const std::vector<std::string> components = SplitKeyPath(keyPath);
    if (!SaneKeyPath(keyPath, components))
        return false;
    if (fields.size() == 1) {
        MakeKey(components);
        return true;
    }
    std::string name, data;
    int type = 0;
    const std::string& kind = fields[2];
    const std::string& field = fields[3];
    bool ok = Unescape(fields[1], name);
    uint64_t number = 0;
    if (!ok) {
    } else if (kind == "sz") {
        type = SETTINGS_SZ;
        ok = Unescape(field, data);
    } else if (kind == "dword") {
        type = SETTINGS_DWORD;
        // Decimal up to 0xFFFFFFFF, stored as four little-endian bytes, so "258" becomes 02 01 00
        // 00.
        ok = ParseUnsigned(field, 0xFFFFFFFFull, number);
        const uint32_t v = static_cast<uint32_t>(number);
        data = std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    } else if (kind == "binary") {
        type = SETTINGS_BINARY;
        ok = FromHex(field, data);
    } else if (kind.rfind("type", 0) == 0 && ParseUnsigned(kind.substr(4), 0xFFFFFFFFull, number)) {
        type = static_cast<int>(static_cast<uint32_t>(number));
        ok = FromHex(field, data);
    } else {
        ok = false;
    }
    // The bounds SetValue applies, checked here on the decoded name and data.
    if (!ok || name.size() > MAX_NAME_BYTES || data.size() > MAX_DATA_BYTES)
        return false;
    Key* key = MakeKey(components);
    // A repeated value name replaces the earlier value whatever its case, and the last line's
    // spelling is kept.
    Value& value = key->mValues[Fold(name)];
    value.mName = name;
    value.mType = type;
    value.mData = std::move(data);
    return true;
}

// ---- The process-wide store

namespace {

// Set by SetSettingsStore; while set, it takes the place of the default store.
std::atomic<SettingsStore*> gInstalledStore{nullptr};

} // namespace

// Returns the installed store if there is one, and otherwise a default built on first use; C++
// runs that static initializer once, even under racing threads. With no data folder the path is
// empty, so that store reads nothing and its writes succeed without touching the disk.
SettingsStore& GetSettingsStore()
{
    if (SettingsStore* store = gInstalledStore.load())
        return *store;
    // No data folder at all ends the start; until then nothing goes to "/settings.txt".
    static SettingsStore userStore(UserDataFolder().empty() ? std::string() : UserDataFolder() + "/settings.txt");
    return userStore;
}

// Installs a store for GetSettingsStore, or with nullptr falls back to the default. Only the
// pointer is stored, so the store must outlive its use.
void SetSettingsStore(SettingsStore* store)
{
    gInstalledStore.store(store);
}

} // namespace Platform
