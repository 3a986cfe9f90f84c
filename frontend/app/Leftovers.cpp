#include "Leftovers.h"

#include "EntryIdentity.h"
#include "FileLock.h"
#include "FolderContents.h"
#include "HeldDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void RemoveLeftovers(int parent, const LeftoverForm& form, const std::function<void(const char* name)>& checked)
{
    const bool isFolder = form.kind == LeftoverKind::RunFolder;
    const int openAs = isFolder ? O_DIRECTORY : O_NONBLOCK;
    ForEachEntry(parent, [&](const char* name) {
        if (!form.named(name))
            return;
        const kd::HeldDescriptor entry(::openat(parent, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | openAs));
        if (!entry.isOpen())
            return;
        struct stat st {};
        if (::fstat(entry.get(), &st) != 0 || (isFolder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
            || st.st_uid != ::geteuid() || LockExclusive(entry.get(), false) != LockState::Taken
            || (form.inUse && form.inUse(entry.get())) || !IsStillNamed(parent, name, entry.get()))
            return;
        if (checked)
            checked(name);
        // What the name holds by now may be anything: a folder's contents go
        // through the handle that was checked, and its name only as an empty
        // folder, which fails for anything else.
        if (!isFolder)
            ::unlinkat(parent, name, 0);
        else if (RemoveContents(entry.get()) == 0)
            ::unlinkat(parent, name, AT_REMOVEDIR);
    });
}
