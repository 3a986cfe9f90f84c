// Preloaded (LD_PRELOAD) into a test's child process: makes the file system
// refuse what some file systems refuse.
// - KELDOR_TEST_NO_LOCKS_IN=FOLDER (a canonical path): flock fails with
//   ENOLCK on that folder and on everything in it, as on a network folder
//   without a lock service.
// - KELDOR_TEST_NO_RENAME_NOREPLACE (set): renameat2 with RENAME_NOREPLACE
//   fails with EINVAL, as on a file system without that flag.
// - KELDOR_TEST_NO_RENAME (set): renameat2 and renameat fail with EACCES.
// - KELDOR_TEST_SWAP_STAGED_FOR=FILE: just before renameat renames a staged
//   copy (".keldor-..."), the copy's name is given to a symbolic link to
//   FILE, as another program of the user's could do meanwhile.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace {

bool inRefusedFolder(int fd)
{
    const char* folder = std::getenv("KELDOR_TEST_NO_LOCKS_IN");
    if (!folder || !*folder)
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    target[n] = '\0';
    const std::size_t length = std::strlen(folder);
    return std::strncmp(target, folder, length) == 0 && (target[length] == '\0' || target[length] == '/');
}

} // namespace

extern "C" int flock(int fd, int operation)
{
    if (inRefusedFolder(fd)) {
        errno = ENOLCK;
        return -1;
    }
    using Flock = int (*)(int, int);
    static const auto real = reinterpret_cast<Flock>(::dlsym(RTLD_NEXT, "flock"));
    return real(fd, operation);
}

extern "C" int renameat(int oldFolder, const char* oldName, int newFolder, const char* newName)
{
    if (std::getenv("KELDOR_TEST_NO_RENAME")) {
        errno = EACCES;
        return -1;
    }
    const char* swapFor = std::getenv("KELDOR_TEST_SWAP_STAGED_FOR");
    if (swapFor && *swapFor && std::strncmp(oldName, ".keldor-", 8) == 0) {
        ::unlinkat(oldFolder, oldName, 0);
        ::symlinkat(swapFor, oldFolder, oldName);
    }
    using Renameat = int (*)(int, const char*, int, const char*);
    static const auto real = reinterpret_cast<Renameat>(::dlsym(RTLD_NEXT, "renameat"));
    return real(oldFolder, oldName, newFolder, newName);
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
    using Renameat2 = int (*)(int, const char*, int, const char*, unsigned int);
    static const auto real = reinterpret_cast<Renameat2>(::dlsym(RTLD_NEXT, "renameat2"));
    return real(oldFolder, oldName, newFolder, newName, flags);
}
