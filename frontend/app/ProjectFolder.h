#pragma once

// The project's folder, held open from the start of a run to its end: the
// checks of the result files, their staged copies, the renames and the
// removals all name entries of this one folder, wherever it is moved during
// the run and whatever later takes its path.
//
// A staged copy is a hidden file (".keldor-", a random part and the result's
// extension) that its run holds locked until it is renamed or removed, so
// that a later run can tell the copies that a killed front end left behind
// and remove them. On a file system without locks a copy is used unlocked,
// and no later run takes it for a leftover.
//
// Every operation that can fail returns why (the system's text, or what is
// wrong with the entry), empty when it did what it says.

#include "HeldDescriptor.h"

#include <QByteArray>
#include <QString>

#include <chrono>

class ProjectFolder {
public:
    // A copy of a result under a hidden name beside the project; removed
    // unless it was put in place.
    class StagedCopy {
    public:
        StagedCopy() = default;
        StagedCopy(StagedCopy&& other) noexcept = default;
        StagedCopy& operator=(StagedCopy&& other) noexcept;
        ~StagedCopy();
        bool IsValid() const { return m_fd.isOpen(); }

    private:
        friend class ProjectFolder;
        void release();
        int m_projectFolder = -1; // held by its ProjectFolder
        kd::HeldDescriptor m_fd;
        QByteArray m_name;
    };

    // Held while one run puts its results in place, so that two front ends
    // running the same project put their sets in place one after the other.
    class PlacingLock {
    private:
        friend class ProjectFolder;
        kd::HeldDescriptor m_fd;
    };

    ProjectFolder() = default;
    ProjectFolder(const ProjectFolder&) = delete;
    ProjectFolder& operator=(const ProjectFolder&) = delete;

    QString Open(const QString& path);
    void Close();
    QString Path() const { return m_path; }

    // Why a run must not replace the entry `name` (empty: it may, or it is
    // not there): it is a symbolic link, not a regular file, marked immutable
    // or append-only, read-only, not writable by this user, another user's in
    // a folder with the sticky bit, or the file at projectPath.
    QString ResultProblem(const QString& name, const QString& projectPath) const;
    // Why no result can be made, replaced or removed in the folder.
    QString WriteProblem() const;

    // Copies what is left to read of the open file `from` to a new hidden
    // name beside `name`, with the permissions of the regular file `name` is
    // to replace, or those of a new file, and whole on disk. On failure
    // nothing is left.
    QString Stage(int from, const QString& name, StagedCopy& copy) const;
    // Renames the copy to `name`, replacing what is there at once (a link is
    // replaced, not written through); `renamed` tells whether the rename
    // went. Fails without a rename when the copy's hidden name was given to
    // another entry; fails after it when `name` then holds another entry
    // than the copy, which is left as it is: the run removes only its own.
    QString Replace(StagedCopy& copy, const QString& name, bool& renamed) const;
    // True when the folder has an entry `name`.
    bool Holds(const QString& name) const;
    // Removes the entry `name` unless it is a folder; done when it was not
    // there. `removed` tells whether it was.
    QString Remove(const QString& name, bool& removed) const;

    // Waits until no other run puts results in this folder, at most `bound`,
    // and holds it so. On a file system without locks nothing is held.
    QString LockPlacing(std::chrono::milliseconds bound, PlacingLock& lock) const;
    // True when the folder was removed since it was opened (a handle the
    // file system no longer answers for counts as removed).
    bool WasRemoved() const;
    // Where the folder is now (it may have been moved since it was opened);
    // empty when that cannot be told or it was removed.
    QString CurrentPath() const;
    // True when Path() still names this folder.
    bool IsAtPath() const;

    // Removes the staged copies of runs that no longer go on: those of this
    // user, named as a run names them, that no run holds locked. A copy whose
    // lock cannot be told is left.
    void RemoveLeftovers() const;

private:
    kd::HeldDescriptor m_fd;
    QString m_path;
};
