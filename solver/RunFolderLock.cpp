/*
 * Takes the run folder's lock without waiting. It opens the lock file without following links and
 * checks that it is a regular file. It then tries an exclusive flock and keeps the open descriptor
 * in m_lock.
 */
#include "RunFolderLock.h"

#include "FileFailureLine.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace kd {

RunFolderLock::Outcome RunFolderLock::acquire()
{
    // With O_NOFOLLOW a symbolic link fails with ELOOP. With O_NONBLOCK the open never waits on a
    // FIFO that stands under the name.
    HeldDescriptor file(::open(kRunLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!file.isOpen()) {
        m_problem = errno == ELOOP ? kSymbolicLinkReason : std::strerror(errno);
        return Outcome::Failed;
    }
    struct stat st {};
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        m_problem = kNotRegularReason;
        return Outcome::Failed;
    }
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return Outcome::Busy;
        m_problem = std::strerror(errno);
        return Outcome::Failed;
    }
    m_lock = std::move(file);
    return Outcome::Taken;
}

} // namespace kd
