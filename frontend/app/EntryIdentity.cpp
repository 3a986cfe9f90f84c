/*
 * Compares device and inode numbers to tell whether an open handle is still the file under a name,
 * and link counts to tell whether the handle has lost every name.
 */
#include "EntryIdentity.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool EntryWasRemoved(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return errno == ENOENT || errno == ESTALE;
    // Any other fstat failure answers false, as does a file that still has a link.
    return st.st_nlink == 0;
}

bool IsStillNamed(int folder, const char* name, int fd)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && opened.st_nlink > 0
           && ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(opened, named);
}
