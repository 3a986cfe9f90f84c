#pragma once

// One run at a time in a folder: the scratch files have fixed names, so a
// second run would mix its results into the first run's files or remove them.
// The run holds an exclusive lock (flock) on the lock file in its current
// directory for its whole life; the lock goes with the process. The lock file
// itself stays: removing it would let a later run lock a new file while an
// earlier one still holds the old.

#include "HeldDescriptor.h"
#include "OutputNames.h"

#include <string>

namespace kd {

class RunFolderLock {
public:
    enum class Outcome { Taken, Busy, Failed };

    RunFolderLock() = default;
    RunFolderLock(const RunFolderLock&) = delete;
    RunFolderLock& operator=(const RunFolderLock&) = delete;

    // Takes the lock without waiting. Busy: another run holds it (the lock
    // file is closed again). Failed: the lock file cannot be opened or locked
    // (or is not a regular file); problem() says why.
    Outcome acquire();
    const std::string& problem() const { return m_problem; }

private:
    HeldDescriptor m_lock;  // the lock file, open while the lock is held
    std::string m_problem;
};

} // namespace kd
