// Preloaded (LD_PRELOAD) into a test's child process: makes the file system
// refuse what some file systems refuse, or changes an entry at a set point,
// as another program of the same user could.
// - KELDOR_TEST_NO_LOCKS_IN=FOLDER (a canonical path): flock fails with
//   ENOLCK on that folder and on everything in it, as on a network folder
//   without a lock service.
// - KELDOR_TEST_NO_RENAME_NOREPLACE (set): renameat2 with RENAME_NOREPLACE
//   fails with EINVAL, as on a file system without that flag.
// - KELDOR_TEST_NO_RENAME (set): renameat2 and renameat fail with EACCES.
// - KELDOR_TEST_SWAP_STAGED_FOR=FILE: a staged copy's name (".keldor-...")
//   is given to another entry that leads to FILE: just before renameat
//   renames the copy, or, with KELDOR_TEST_SWAP_STAGED_WHEN=staged, as soon
//   as the copy is whole on disk (after its fsync). With
//   KELDOR_TEST_SWAP_STAGED_HOW=hardlink the copy is moved beside FILE and
//   the name becomes a second name of FILE; else a symbolic link to it.
// - KELDOR_TEST_RENAME_OVER_RESULT=FILE: FILE is renamed over the name a
//   staged copy was just renamed to, once, as an editor saving a file of
//   that name at that moment would.
// - KELDOR_TEST_MAKE_AFTER_RENAME=NAME: once a staged copy was renamed into
//   place, a file NAME is made beside it (its text "made by another
//   program"), as another program could while the results are put in place.
// - KELDOR_TEST_STALE_WHEN_REMOVED (set): fstat of a folder that has no name
//   left fails with ESTALE, as on a FUSE mount with hard_remove.
// - KELDOR_TEST_REMOVE_AT_LOCK=FOLDER (a canonical path): the folder is
//   removed with all it holds just before flock locks it.
// - KELDOR_TEST_RUN_FOLDER_HOLDS=NAME:KIND: as the file list is made in a
//   run folder, the entry NAME is made there beside it, before the analysis
//   program starts: KIND link (a symbolic link to /dev/null), fifo, folder,
//   or locked (a file this process holds locked, as another run would).
// - KELDOR_TEST_RUN_FILE=NAME: the entry NAME of a run folder
//   ("keldor-run-..."), with KELDOR_TEST_RUN_FILE_DO=fifo, becomes a FIFO
//   just before openat opens it for its content; with other, another
//   regular file, and with link, a symbolic link to /dev/null, then; with
//   eio, that openat fails with EIO; with remove, it goes once openat has
//   held it with O_PATH (the check of what the run wrote).

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/file.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

template <typename Function>
Function real(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

bool isSet(const char* name, const char* value)
{
    const char* set = std::getenv(name);
    return set && std::strcmp(set, value) == 0;
}

// The path of an open file or folder; empty when it cannot be told.
std::string pathOf(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, std::size_t(n)) : std::string();
}

bool inRefusedFolder(int fd)
{
    const char* folder = std::getenv("KELDOR_TEST_NO_LOCKS_IN");
    if (!folder || !*folder)
        return false;
    const std::string target = pathOf(fd);
    const std::size_t length = std::strlen(folder);
    return target.compare(0, length, folder) == 0 && (target.size() == length || target[length] == '/');
}

// Gives the staged copy `name` of the folder `folder` to another entry that
// leads to the file KELDOR_TEST_SWAP_STAGED_FOR.
void swapStaged(int folder, const char* name)
{
    const char* file = std::getenv("KELDOR_TEST_SWAP_STAGED_FOR");
    if (!file || !*file || std::strncmp(name, ".keldor-", 8) != 0)
        return;
    if (isSet("KELDOR_TEST_SWAP_STAGED_HOW", "hardlink")) {
        static std::atomic<int> moved{0};
        const std::string aside = std::string(file) + ".aside-" + std::to_string(++moved);
        // Not through this library's own renameat, which would swap again.
        static const auto rename = real<int (*)(int, const char*, int, const char*)>("renameat");
        rename(folder, name, AT_FDCWD, aside.c_str());
        ::linkat(AT_FDCWD, file, folder, name, 0);
    } else {
        ::unlinkat(folder, name, 0);
        ::symlinkat(file, folder, name);
    }
}

// True when the folder is a run folder ("keldor-run-...").
bool isRunFolder(int folder)
{
    const std::string path = pathOf(folder);
    const std::size_t slash = path.rfind('/');
    return slash != std::string::npos && path.compare(slash + 1, 11, "keldor-run-") == 0;
}

// Makes the entry KELDOR_TEST_RUN_FOLDER_HOLDS asks for in the run folder.
void makeRunFolderEntry(int folder)
{
    const char* holds = std::getenv("KELDOR_TEST_RUN_FOLDER_HOLDS");
    const char* colon = holds ? std::strchr(holds, ':') : nullptr;
    if (!colon)
        return;
    const std::string name(holds, colon);
    const std::string kind(colon + 1);
    if (kind == "link") {
        ::symlinkat("/dev/null", folder, name.c_str());
    } else if (kind == "fifo") {
        ::mkfifoat(folder, name.c_str(), 0600);
    } else if (kind == "folder") {
        ::mkdirat(folder, name.c_str(), 0700);
    } else if (kind == "locked") {
        static const auto open = real<int (*)(int, const char*, int, ...)>("openat");
        const int fd = open(folder, name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ::flock(fd, LOCK_EX); // held until this process ends
    }
}

// True for the entry KELDOR_TEST_RUN_FILE of a run folder, when
// KELDOR_TEST_RUN_FILE_DO is `what`.
bool isRunFile(int folder, const char* name, const char* what)
{
    const char* file = std::getenv("KELDOR_TEST_RUN_FILE");
    if (!file || std::strcmp(name, file) != 0 || !isSet("KELDOR_TEST_RUN_FILE_DO", what))
        return false;
    return isRunFolder(folder);
}

} // namespace

extern "C" int flock(int fd, int operation)
{
    if (const char* folder = std::getenv("KELDOR_TEST_REMOVE_AT_LOCK"); folder && *folder && pathOf(fd) == folder)
        ::nftw(
            folder, [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }, 16,
            FTW_DEPTH | FTW_PHYS);
    if (inRefusedFolder(fd)) {
        errno = ENOLCK;
        return -1;
    }
    static const auto next = real<int (*)(int, int)>("flock");
    return next(fd, operation);
}

extern "C" int renameat(int oldFolder, const char* oldName, int newFolder, const char* newName)
{
    if (std::getenv("KELDOR_TEST_NO_RENAME")) {
        errno = EACCES;
        return -1;
    }
    if (!isSet("KELDOR_TEST_SWAP_STAGED_WHEN", "staged"))
        swapStaged(oldFolder, oldName);
    static const auto next = real<int (*)(int, const char*, int, const char*)>("renameat");
    const bool staged = std::strncmp(oldName, ".keldor-", 8) == 0;
    const int result = next(oldFolder, oldName, newFolder, newName);
    static std::atomic<bool> renamedOver{false};
    if (const char* file = std::getenv("KELDOR_TEST_RENAME_OVER_RESULT");
        result == 0 && staged && file && *file && !renamedOver.exchange(true))
        next(AT_FDCWD, file, newFolder, newName);
    static std::atomic<bool> made{false};
    if (const char* name = std::getenv("KELDOR_TEST_MAKE_AFTER_RENAME");
        result == 0 && staged && name && *name && !made.exchange(true)) {
        static const auto open = real<int (*)(int, const char*, int, ...)>("openat");
        const int fd = open(newFolder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        static constexpr char kText[] = "made by another program\n";
        if (fd >= 0 && ::write(fd, kText, sizeof kText - 1) == ssize_t(sizeof kText - 1))
            ::close(fd);
    }
    return result;
}

extern "C" int renameat2(int oldFolder, const char* oldName, int newFolder, const char* newName, unsigned int flags)
{
    if (std::getenv("KELDOR_TEST_NO_RENAME")) {
        errno = EACCES;
        return -1;
    }
    if ((flags & RENAME_NOREPLACE) != 0 && std::getenv("KELDOR_TEST_NO_RENAME_NOREPLACE")) {
        errno = EINVAL;
        return -1;
    }
    static const auto next = real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    return next(oldFolder, oldName, newFolder, newName, flags);
}

extern "C" int fsync(int fd)
{
    static const auto next = real<int (*)(int)>("fsync");
    const int result = next(fd);
    if (result == 0 && isSet("KELDOR_TEST_SWAP_STAGED_WHEN", "staged")) {
        const std::string path = pathOf(fd);
        const std::size_t slash = path.rfind('/');
        if (slash != std::string::npos) {
            const int folder = ::open(path.substr(0, slash + 1).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            swapStaged(folder, path.c_str() + slash + 1);
            ::close(folder);
        }
    }
    return result;
}

// A folder removed under a handle that the file system no longer answers for.
template <typename Stat>
int staleWhenRemoved(int result, const Stat* st)
{
    if (result == 0 && std::getenv("KELDOR_TEST_STALE_WHEN_REMOVED") && S_ISDIR(st->st_mode) && st->st_nlink == 0) {
        errno = ESTALE;
        return -1;
    }
    return result;
}

extern "C" int fstat(int fd, struct stat* st)
{
    static const auto next = real<int (*)(int, struct stat*)>("fstat");
    return staleWhenRemoved(next(fd, st), st);
}

extern "C" int fstat64(int fd, struct stat64* st)
{
    static const auto next = real<int (*)(int, struct stat64*)>("fstat64");
    return staleWhenRemoved(next(fd, st), st);
}

extern "C" int openat(int folder, const char* name, int flags, ...)
{
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    if ((flags & O_CREAT) != 0 && std::strcmp(name, "names.dat") == 0 && isRunFolder(folder))
        makeRunFolderEntry(folder);
    static const auto next = real<int (*)(int, const char*, int, ...)>("openat");
    if ((flags & O_PATH) != 0) {
        const int fd = next(folder, name, flags, mode);
        static std::atomic<bool> removed{false};
        if (fd >= 0 && isRunFile(folder, name, "remove") && !removed.exchange(true))
            ::unlinkat(folder, name, 0);
        return fd;
    }
    if (isRunFile(folder, name, "fifo")) {
        ::unlinkat(folder, name, 0);
        ::mkfifoat(folder, name, 0600);
    }
    if (isRunFile(folder, name, "other")) {
        ::unlinkat(folder, name, 0);
        const int fd = next(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 && ::write(fd, "OTHER\n", 6) == 6)
            ::close(fd);
    }
    if (isRunFile(folder, name, "link")) {
        ::unlinkat(folder, name, 0);
        ::symlinkat("/dev/null", folder, name);
    }
    if (isRunFile(folder, name, "eio")) {
        errno = EIO;
        return -1;
    }
    return next(folder, name, flags, mode);
}
