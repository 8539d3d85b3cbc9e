#pragma once
// Where things live: the program's folder (read-only data beside the executable)
// and the per-user data folder (settings store, users folder, instance lock).
#include <cstdint>
#include <cstdio>
#include <string>

namespace Platform {

// Folder of the running executable, from /proc/self/exe at full length.
// Returns false (and leaves folder empty) when it cannot be read.
bool ProgramFolder(std::string& folder);

// $PLINDOR_HOME, else $XDG_DATA_HOME/plindor (an absolute one only), else
// <home>/.local/share/plindor with the home from $HOME (an absolute one only) or else
// the account's entry in the password database. Only an account without any home gets
// a private folder under the temporary folder (made by this user alone, mode 0700,
// never a link), kept only until the computer restarts. Created on first use. Empty
// when even that cannot be made: the start cannot go on.
std::string UserDataFolder();
// Why files cannot be made in folder: a part of its path missing or no folder, no
// permission, a read-only or a full disk; empty when none of these is found.
std::string FolderFault(const std::string& folder);
// The folder UserDataFolder gives holds the player's data only for now (no home was
// found): true once, for the player to be told.
bool TakeTemporaryDataFolder(std::string& folder);
// The private fallback folder for uid under base ("/tmp"): base/plindor-<uid> when
// this user made it (a real folder, owned by uid, open to nobody else), else a new
// one of its own name; empty when none can be made.
std::string PrivateTemporaryFolder(const std::string& base, unsigned uid);

// Makes every missing folder of path; true when it exists afterwards.
bool MakeFolders(const std::string& path);

// Game paths use backslashes; the file system uses slashes.
std::string ToNativePath(const std::string& gamePath);

// Reads a whole file (a game path: backslashes allowed) of at most maxBytes; false,
// with out empty, when it is missing, not a regular file, unreadable or larger.
bool ReadWholeFile(const std::string& gamePath, std::string& out, size_t maxBytes = SIZE_MAX);

// Opens a file for reading in binary mode when it is a regular file, without waiting
// on a FIFO or a device standing in its place; null otherwise (errno says why: EINVAL
// for what is not a regular file).
std::FILE* OpenRegularFile(const std::string& gamePath);
// The same as a descriptor (close-on-exec), with the file's size when size is given;
// -1 otherwise.
int OpenRegularFileDescriptor(const std::string& gamePath, uint64_t* size = nullptr);
// Writes all length bytes to fd, again after a signal cuts a write short; false when a
// write fails. Safe in a signal handler (it only calls write).
bool WriteAll(int fd, const char* text, size_t length);

// True when path is a folder itself, not a symbolic link to one.
bool IsRealFolder(const std::string& path);
// True when anything stands at path, a dangling symbolic link included.
bool PathTaken(const std::string& path);
// Creates path, or empties the file there, for writing ("wb"); null when it fails or
// when path is a symbolic link, which is never followed.
std::FILE* CreateFileNoFollow(const std::string& path);

// The two halves of WriteFileAtomic, for a caller with a step of its own between
// them: data written and flushed under path's temporary name (given in temp), and
// that file renamed over path (removed when it cannot be).
bool WriteTemporaryFile(const std::string& path, const void* data, size_t size, std::string& temp);
bool PutTemporaryFileInPlace(const std::string& temp, const std::string& path);

// Writes data to path atomically: a temporary file in the same folder
// ("<path>.tmp-<pid>", made afresh: whatever stood there, a link included, is removed
// first and never written through), flushed, renamed over the old one, and the folder synced so
// that the rename itself survives a power cut. On failure the old file is left whole.
bool WriteFileAtomic(const std::string& path, const void* data, size_t size);
inline bool WriteFileAtomic(const std::string& path, const std::string& data)
{
    return WriteFileAtomic(path, data.data(), data.size());
}

// Removes the temporary files of WriteFileAtomic for path that a process killed
// during a write left behind; those of processes still running are kept, as they
// may be writing now. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path);
// The same for every file of a folder.
int RemoveStaleTemporariesIn(const std::string& folder);

// Moves a file aside under the first free name of path + suffix, path + suffix + "2",
// "3", ..., never replacing a file, and gives that name. False when path is missing
// or cannot be moved.
bool SetFileAside(const std::string& path, const std::string& suffix, std::string& asidePath);

// The name SetFileAside would choose, except that a name already holding the very
// file at path (a second link left by a process stopped part way) is taken again,
// with alreadyKept set. False when every name is taken.
bool ChooseAsideName(const std::string& path, const std::string& suffix, std::string& asidePath, bool& alreadyKept);
// Keeps the thing at path under asidePath too, by a second link, so that path still
// stands; what cannot be linked (a folder, a file system without links, another
// account's file) is moved instead, with moved set. Never replaces what stands at
// asidePath (false, errno EEXIST).
bool KeepUnderName(const std::string& path, const std::string& asidePath, bool& moved);

} // namespace Platform
