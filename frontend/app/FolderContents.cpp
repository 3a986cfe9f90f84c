/*
 * Lists and empties a folder through an open handle. The listing reopens the folder as "." so it
 * has its own descriptor and offset. Removal recurses into sub-folders through handles opened
 * without following links. Results are errno values, the listing's own failure ahead of any
 * entry's.
 */
#include "FolderContents.h"

#include "HeldDescriptor.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct ListingCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

int ForEachEntry(int folder, const std::function<void(const char* name)>& visit)
{
    kd::HeldDescriptor listed(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listed.isOpen())
        return errno;
    // The listing owns the descriptor once it is made.
    const std::unique_ptr<DIR, ListingCloser> dir(::fdopendir(listed.get()));
    if (!dir)
        return errno;
    // Released only once fdopendir succeeds: on failure the held descriptor still closes it, on
    // success closedir does.
    listed.release();
    while (const dirent* entry = ::readdir(dir.get()))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            visit(entry->d_name);
    return 0;
}

int RemoveContents(int folder)
{
    int first = 0;
    const int listing = ForEachEntry(folder, [&](const char* name) {
        // A name already gone counts as removed.
        if (::unlinkat(folder, name, 0) == 0 || errno == ENOENT)
            return;
        int error = errno;
        // unlinkat without AT_REMOVEDIR fails with EISDIR on a folder, which is then emptied and
        // removed as an empty folder.
        if (error == EISDIR) {
            const kd::HeldDescriptor sub(::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!sub.isOpen())
                error = errno;
            else if ((error = RemoveContents(sub.get())) == 0 && ::unlinkat(folder, name, AT_REMOVEDIR) != 0
                     && errno != ENOENT)
                error = errno;
        }
        if (first == 0)
            first = error;
    });
    return listing != 0 ? listing : first;
}
