#include "FolderContents.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

int RemoveContents(int folder)
{
    // A listing of its own: the handle's offset is left alone.
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
        return errno;
    DIR* dir = ::fdopendir(listed);
    if (!dir) {
        const int error = errno;
        ::close(listed);
        return error;
    }
    int first = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (::unlinkat(folder, name, 0) == 0 || errno == ENOENT)
            continue;
        int error = errno;
        if (error == EISDIR) {
            const int sub = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) {
                error = errno;
            } else {
                error = RemoveContents(sub);
                ::close(sub);
                if (error == 0 && ::unlinkat(folder, name, AT_REMOVEDIR) != 0 && errno != ENOENT)
                    error = errno;
            }
        }
        if (first == 0)
            first = error;
    }
    ::closedir(dir);
    return first;
}
