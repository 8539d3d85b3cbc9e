/*
 * Finds the program's folder and the user's data folder, explains why a folder cannot be used, and
 * reads and writes files while refusing anything that is not a regular file. The data folder comes
 * from a fixed order of environment variables and the account's home. When none of those applies,
 * a private folder under the temporary base is made once per process; gTemporaryLock guards that
 * folder, its one-time notice and the swap of the sources. A write goes to a temporary named after
 * this process id, is synced, then is renamed over the target, and the folder is synced too. The
 * remaining functions clear temporaries left by dead writers and keep an old file under a suffixed
 * name, preferring hard links so that no existing name is replaced.
 */
#include "platform/Paths.h"

#include "platform/DataFolderSources.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <algorithm>
#include <mutex>
#include <vector>

namespace Platform {

// Reads /proc/self/exe and fails when the link cannot be read, fills the whole buffer (the path
// may have been cut), or holds no slash; an executable at /plindor gives "/" rather than an empty
// folder.
bool ProgramFolder(std::string& folder)
{
    folder.clear();
    std::vector<char> buf(PATH_MAX + 1);
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0 || static_cast<size_t>(n) >= buf.size() - 1)
        return false;
    std::string exe(buf.data(), static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos)
        return false;
    folder = slash == 0 ? "/" : exe.substr(0, slash);
    return true;
}

// Makes each prefix of path in turn and ignores mkdir's result, since most prefixes already exist;
// success is judged only by path being a folder at the end. For "/a/b" the prefixes are ""
// (skipped), "/a" and "/a/b".
bool MakeFolders(const std::string& path)
{
    if (path.empty())
        return false;
    std::string cur;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos)
            next = path.size();
        cur = path.substr(0, next);
        if (!cur.empty())
            mkdir(cur.c_str(), 0755);
        pos = next + 1;
    }
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string SystemDataFolderSources::Variable(const char* name) const
{
    const char* value = getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

unsigned SystemDataFolderSources::Account() const { return getuid(); }

std::string SystemDataFolderSources::AccountHome() const
{
    // getpwuid_r reports ERANGE when the buffer is too small, so the buffer is doubled until the
    // entry fits or the buffer reaches 1 MB; a sysconf answer of -1 starts it at 16 KB.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(static_cast<size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    while (getpwuid_r(getuid(), &entry, buf.data(), buf.size(), &found) == ERANGE && buf.size() < (1u << 20))
        buf.resize(buf.size() * 2);
    // A home that is missing, relative or not a folder gives an empty string, which UserDataFolder
    // takes as no home.
    if (found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/')
        return "";
    struct stat st{};
    return stat(found->pw_dir, &st) == 0 && S_ISDIR(st.st_mode) ? std::string(found->pw_dir) : std::string();
}

namespace {

// True only for a real folder owned by uid with no group or other permission bits; lstat means a
// symbolic link to a folder does not count.
bool PrivateFolderOf(const std::string& path, unsigned uid)
{
    struct stat st{};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & 077) == 0;
}

std::mutex gTemporaryLock;
std::string gTemporaryFolder; // made once per process
bool gTemporaryTold = false;

SystemDataFolderSources gSystemSources;
DataFolderSources* gSources = &gSystemSources;

} // namespace

DataFolderSources& GetDataFolderSources() { return *gSources; }

// Swapping the sources also forgets the temporary folder and its notice, so the next
// UserDataFolder makes a new one from the new sources; null restores the system sources.
void SetDataFolderSources(DataFolderSources* sources)
{
    std::lock_guard<std::mutex> guard(gTemporaryLock);
    gSources = sources != nullptr ? sources : &gSystemSources;
    gTemporaryFolder.clear();
    gTemporaryTold = false;
}

std::string PrivateTemporaryFolder(const std::string& base, unsigned uid)
{
    const std::string usual = base + "/plindor-" + std::to_string(uid);
    // Made now, or made earlier by this user for himself: a folder of that name
    // someone else made (or a link) is never used.
    if (mkdir(usual.c_str(), 0700) == 0 || (errno == EEXIST && PrivateFolderOf(usual, uid))) {
        // Checked after a fresh mkdir as well, so the name is used only once lstat shows it is
        // this user's private folder; otherwise mkdtemp makes a new name with a random suffix.
        if (PrivateFolderOf(usual, uid))
            return usual;
    }
    std::string pattern = usual + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return "";
    return pattern;
}

// PLINDOR_HOME is taken as given, while XDG_DATA_HOME and HOME count only when they start with
// '/', so a relative XDG_DATA_HOME such as "data" falls through to HOME. A chosen folder is
// returned even if making it failed, leaving FolderFault to say why. The temporary folder is made
// once and returned to every later call, and it may be empty.
std::string UserDataFolder()
{
    const DataFolderSources& sources = GetDataFolderSources();
    std::string folder;
    if (const std::string home = sources.Variable("PLINDOR_HOME"); !home.empty())
        folder = home;
    else if (const std::string xdg = sources.Variable("XDG_DATA_HOME"); xdg.rfind('/', 0) == 0)
        folder = xdg + "/plindor";
    else if (const std::string h = sources.Variable("HOME"); h.rfind('/', 0) == 0)
        folder = h + "/.local/share/plindor";
    else if (const std::string account = sources.AccountHome(); !account.empty())
        folder = account + "/.local/share/plindor";
    else {
        std::lock_guard<std::mutex> guard(gTemporaryLock);
        if (gTemporaryFolder.empty())
            gTemporaryFolder = PrivateTemporaryFolder(sources.TemporaryBase(), sources.Account());
        return gTemporaryFolder;
    }
    MakeFolders(folder);
    return folder;
}

// Empty when folder is usable; otherwise a phrase naming the first thing that stands in the way,
// for the caller to put into a sentence.
std::string FolderFault(const std::string& folder)
{
    if (folder.empty() || folder[0] != '/')
        return "no folder could be found or made for it";
    // The first part of the path that stands in the way.
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        struct stat st{};
        if (stat(part.c_str(), &st) != 0)
            return errno == EACCES ? part + " cannot be reached by your account (permission denied)"
                                   : part + " is missing and could not be made";
        if (!S_ISDIR(st.st_mode))
            return part + " is not a folder";
        if (end == std::string::npos)
            break;
    }
    // access checks the real user's write and search rights; a read-only disk is told apart by
    // errno here and by the mount's flags below.
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        if (errno == EROFS)
            return folder + " is on a read-only disk";
        return folder + " cannot be written by your account (permission denied)";
    }
    struct statvfs fs{};
    if (statvfs(folder.c_str(), &fs) == 0) {
        if ((fs.f_flag & ST_RDONLY) != 0)
            return folder + " is on a read-only disk";
        // No free blocks or no free inodes left for unprivileged users both count as a full disk.
        if (fs.f_bavail == 0 || fs.f_favail == 0)
            return "the disk holding " + folder + " is full";
    }
    return "";
}

std::string NoDataFolderCause()
{
    const std::string base = GetDataFolderSources().TemporaryBase();
    const std::string fault = FolderFault(base);
    return "your account has no home folder, and none could be made in " + base +
           (fault.empty() ? "." : " because " + fault + ".");
}

// Hands out the temporary folder once per folder made, so the caller can tell the user about it
// once; false before one exists. SetDataFolderSources resets this.
bool TakeTemporaryDataFolder(std::string& folder)
{
    std::lock_guard<std::mutex> guard(gTemporaryLock);
    if (gTemporaryFolder.empty() || gTemporaryTold)
        return false;
    gTemporaryTold = true;
    folder = gTemporaryFolder;
    return true;
}

// Only backslashes become slashes; nothing else in the path is checked or changed.
std::string ToNativePath(const std::string& gamePath)
{
    std::string out = gamePath;
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

namespace {

// Non-blocking, so that a FIFO or a device in the file's place is refused by the
// caller's check instead of waiting in open() for a writer; a regular file reads the
// same either way.
int OpenWithoutWaiting(const std::string& gamePath)
{
    return open(ToNativePath(gamePath).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

} // namespace

// The type is checked with fstat on the descriptor just opened, so it applies to what was opened
// and not to a name that could change in between. Anything but a regular file is closed and
// reported with errno set to EINVAL.
int OpenRegularFileDescriptor(const std::string& gamePath, uint64_t* size)
{
    const int fd = OpenWithoutWaiting(gamePath);
    if (fd < 0)
        return -1;
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    if (size != nullptr)
        *size = static_cast<uint64_t>(st.st_size);
    return fd;
}

std::FILE* OpenRegularFile(const std::string& gamePath)
{
    const int fd = OpenRegularFileDescriptor(gamePath);
    if (fd < 0)
        return nullptr;
    // When fdopen fails, no FILE owns the descriptor, so it is closed here.
    std::FILE* file = fdopen(fd, "rb");
    if (!file)
        close(fd);
    return file;
}

// Refuses files above maxBytes, both by their size at open and while reading; on any failure out
// is left empty.
bool ReadWholeFile(const std::string& gamePath, std::string& out, size_t maxBytes)
{
    out.clear();
    const int fd = OpenWithoutWaiting(gamePath);
    if (fd < 0)
        return false;
    struct stat st{};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= maxBytes;
    if (ok)
        out.reserve(static_cast<size_t>(st.st_size));
    // Read to the end rather than to the size found: a file may grow or shrink meanwhile.
    char chunk[65536];
    while (ok) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        // The cap is checked before appending: with maxBytes 10 and 8 bytes already read, a read
        // of 4 fails the whole file.
        if (n < 0 || out.size() + static_cast<size_t>(std::max<ssize_t>(n, 0)) > maxBytes)
            ok = false;
        else if (n == 0)
            break;
        else
            out.append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    if (!ok)
        out.clear();
    return ok;
}

namespace {

// Gives "." for a bare name and "/" for a name directly under the root.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A rename is durable only once the folder holding the name is on disk too.
void SyncFolderOf(const std::string& path)
{
    int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

} // namespace

bool IsRealFolder(const std::string& path)
{
    struct stat st{};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathTaken(const std::string& path)
{
    struct stat st{};
    return lstat(path.c_str(), &st) == 0;
}

// O_NOFOLLOW makes open fail when the last part of path is a symbolic link, so the link is not
// written through; an existing regular file is truncated.
std::FILE* CreateFileNoFollow(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return nullptr;
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr)
        close(fd);
    return file;
}

bool WriteTemporaryFile(const std::string& path, const void* data, size_t size, std::string& temp)
{
    temp = path + ".tmp-" + std::to_string(getpid());
    // The name is this process's own: what stands there is left from an earlier
    // process of the same number, or planted, and is never written through.
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = open(temp.c_str(), flags, 0644);
    // A leftover name is unlinked and the exclusive open is tried once more. O_EXCL with
    // O_NOFOLLOW fails on a link instead of following it.
    if (fd < 0 && errno == EEXIST && unlink(temp.c_str()) == 0)
        fd = open(temp.c_str(), flags, 0644);
    if (fd < 0)
        return false;
    // The data is synced before the rename, so the name is switched only to content already on
    // disk.
    const bool ok = WriteAll(fd, static_cast<const char*>(data), size) && fsync(fd) == 0;
    // A failed close can report a lost write, so it fails the write and the temporary is removed.
    if (close(fd) != 0 || !ok) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

bool PutTemporaryFileInPlace(const std::string& temp, const std::string& path)
{
    // On a failed rename the temporary is removed and path keeps its old content.
    if (rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    SyncFolderOf(path);
    return true;
}

bool WriteFileAtomic(const std::string& path, const void* data, size_t size)
{
    std::string temp;
    // Readers of path see either the old content or all of the new, since the rename replaces the
    // name in one step.
    return WriteTemporaryFile(path, data, size, temp) && PutTemporaryFileInPlace(temp, path);
}

namespace {

// Removes the files of folder named <prefix>.tmp-<pid> whose process has ended (an
// empty name prefix takes every such file).
int RemoveDeadWritersTemporaries(const std::string& folder, const std::string& namePrefix)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return 0;
    const std::string marker = ".tmp-";
    int removed = 0;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // With a prefix, the marker must follow it directly: for "save.dat" only
        // "save.dat.tmp-<digits>" matches. Without a prefix, the last ".tmp-" in the name is used,
        // and a name that starts with it is skipped.
        const size_t at = namePrefix.empty() ? name.rfind(marker) : namePrefix.size();
        if (at == std::string::npos || at == 0 || name.compare(0, namePrefix.size(), namePrefix) != 0 ||
            name.compare(at, marker.size(), marker) != 0)
            continue;
        const std::string digits = name.substr(at + marker.size());
        // At most nine plain digits keep stol in range and refuse signs or trailing text.
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        // EPERM means the process exists under another user: keep its file.
        if (pid <= 0 || pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        // Removed relative to the open folder, so the name is looked up where it was read.
        if (unlinkat(dirfd(dir), name.c_str(), 0) == 0)
            ++removed;
    }
    closedir(dir);
    return removed;
}

} // namespace

int RemoveStaleTemporaries(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // The file's folder is searched, with the file's own name as the prefix.
    return RemoveDeadWritersTemporaries(FolderOf(path), slash == std::string::npos ? path : path.substr(slash + 1));
}

int RemoveStaleTemporariesIn(const std::string& folder) { return RemoveDeadWritersTemporaries(folder, ""); }

bool SetFileAside(const std::string& path, const std::string& suffix, std::string& asidePath)
{
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0)
        return false;
    // Candidates run from path+suffix through path+suffix+"2" up to "1000"; false when all are
    // taken.
    for (int n = 1; n <= 1000; ++n) {
        const std::string candidate = path + suffix + (n == 1 ? "" : std::to_string(n));
        // A hard link cannot replace an existing name, so an earlier copy stays whole;
        // where the file system has no hard links, a rename after a look at the name.
        if (link(path.c_str(), candidate.c_str()) == 0) {
            // If the original name cannot be removed, the new link is undone so the file keeps its
            // one name.
            if (unlink(path.c_str()) != 0) {
                unlink(candidate.c_str());
                return false;
            }
        } else if (errno == EEXIST || lstat(candidate.c_str(), &st) == 0) {
            continue;
        } else if (rename(path.c_str(), candidate.c_str()) != 0) {
            return false;
        }
        SyncFolderOf(path);
        asidePath = candidate;
        return true;
    }
    return false;
}

// Moves nothing. It picks the first candidate that is free, or one that already is path's file
// (same device and inode); in that case alreadyKept is set and nothing is left to do.
bool ChooseAsideName(const std::string& path, const std::string& suffix, std::string& asidePath, bool& alreadyKept)
{
    struct stat original{};
    const bool exists = lstat(path.c_str(), &original) == 0;
    for (int n = 1; n <= 1000; ++n) {
        const std::string candidate = path + suffix + (n == 1 ? "" : std::to_string(n));
        struct stat st{};
        if (lstat(candidate.c_str(), &st) != 0) {
            asidePath = candidate;
            alreadyKept = false;
            return true;
        }
        if (exists && st.st_dev == original.st_dev && st.st_ino == original.st_ino) {
            asidePath = candidate;
            alreadyKept = true;
            return true;
        }
    }
    return false;
}

bool KeepUnderName(const std::string& path, const std::string& asidePath, bool& moved)
{
    moved = false;
    // A link leaves path in place and moved false. An existing asidePath or a missing path fails
    // at once; other link errors fall back to renameat2 with RENAME_NOREPLACE, which moves the
    // file but refuses to replace asidePath.
    if (link(path.c_str(), asidePath.c_str()) == 0) {
        SyncFolderOf(path);
        return true;
    }
    if (errno == EEXIST || errno == ENOENT)
        return false;
    if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, asidePath.c_str(), RENAME_NOREPLACE) != 0)
        return false;
    SyncFolderOf(path);
    moved = true;
    return true;
}

// Loops over partial writes, so after 100 of 300 bytes it continues with the last 200. EINTR
// retries; any other zero or negative result fails. AnswerStarter also uses it for the helper
// channel.
bool WriteAll(int fd, const char* text, size_t length)
{
    while (length > 0) {
        const ssize_t written = write(fd, text, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace Platform
