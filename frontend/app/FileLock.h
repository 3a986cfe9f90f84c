#pragma once

// Advisory locks (flock) on an open file or folder, as a run uses
// them to tell what belongs to a run that still goes on. A file system may
// give no locks at all (a network folder without a lock service): that is
// told apart from a lock another process holds.

#include <chrono>

enum class LockState {
    Taken,
    Busy,        // another open file holds it
    Unsupported, // the file system gives no locks
    Failed,      // any other error
};

// Takes an exclusive lock on fd; waits for it when `wait`, else returns Busy.
LockState LockExclusive(int fd, bool wait);

// Takes a shared lock on fd, as LockExclusive: Busy while another open file
// holds an exclusive one.
LockState LockShared(int fd, bool wait);

// Takes an exclusive lock on fd, waiting at most `bound` for it.
LockState LockExclusiveWithin(int fd, std::chrono::milliseconds bound);

// True for the errors of a file system that gives no locks.
bool IsNoLocksError(int error);
