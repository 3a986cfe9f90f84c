/*
 * Wraps flock for exclusive and shared locks, retrying a call cut short by a signal and sorting
 * failures into busy, unsupported or any other. The bounded form polls the non-blocking lock every
 * 20 ms until its deadline passes.
 */
#include "FileLock.h"

#include <cerrno>
#include <thread>

#include <sys/file.h>

namespace {

LockState stateOf(int error)
{
    if (error == EWOULDBLOCK)
        return LockState::Busy;
    return IsNoLocksError(error) ? LockState::Unsupported : LockState::Failed;
}

LockState takeLock(int fd, int operation, bool wait)
{
    for (;;) {
        if (::flock(fd, wait ? operation : operation | LOCK_NB) == 0)
            return LockState::Taken;
        if (errno != EINTR)
            return stateOf(errno);
    }
}

} // namespace

bool IsNoLocksError(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

LockState LockExclusive(int fd, bool wait)
{
    return takeLock(fd, LOCK_EX, wait);
}

LockState LockShared(int fd, bool wait)
{
    return takeLock(fd, LOCK_SH, wait);
}

LockState LockExclusiveWithin(int fd, std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        const LockState state = LockExclusive(fd, false);
        // A lock that is still busy at the deadline returns Busy; Taken, Unsupported and Failed
        // return at once without waiting.
        if (state != LockState::Busy || std::chrono::steady_clock::now() >= deadline)
            return state;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
