#pragma once

// The private folder of one run under the temporary folder ("keldor-run-"
// and a random part). It is held open from its making, and all the front end
// does in it (the file list, the program's outputs read and removed) goes
// through that handle: whatever is put under its path during the run, nothing
// outside the run's own folder is written or removed. Its run holds a lock on
// it while it goes on (not passed on to the analysis program), so that a later
// run can tell the folders of runs that no longer go on and remove them.

#include "HeldDescriptor.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>

class RunFolder {
public:
    RunFolder() = default;
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    // Removes what the folder holds through its handle, then the folder by
    // its name while that still names it; a kept folder stays.
    ~RunFolder();

    // Where run folders are made: QDir::tempPath(), or TMPDIR as given when
    // Qt finds no folder there (never the current directory).
    static QString TemporaryFolder();
    // Makes, opens and locks a new folder under TemporaryFolder(); false with
    // the reason in `error` (a file system without locks is refused: a run
    // could not tell its folder from a leftover). `made`, when given, is
    // called with each new folder before it is locked (where another run's
    // removal of leftovers may take it).
    bool Make(QString& error, const std::function<void(const QString&)>& made = {});
    // The path the folder was made at.
    QString Path() const { return m_path; }
    // The open folder, for *at calls.
    int Handle() const { return m_fd.get(); }
    // True when the folder the run made was removed (it has no name left).
    bool WasRemoved() const;
    // True when the folder holds a regular file `name` (a link is not
    // followed); that file is then the one OpenWritten opens, and it is held
    // from now on.
    bool CheckWritten(const QString& name);
    // What OpenWritten found under a name that CheckWritten took.
    enum class Written {
        Opened,     // the file CheckWritten found
        Removed,    // nothing is there now
        Replaced,   // another entry is there now (a link, a FIFO, another file)
        Unreadable, // `error` says why
    };
    // Opens for reading, without waiting, the file `name` as CheckWritten
    // found it.
    Written OpenWritten(const QString& name, kd::HeldDescriptor& fd, int& error) const;
    // Keeps the folder and what it holds under a new name that no run
    // removes ("keldor-kept-" and a random part) and returns its path; empty
    // when it could not be renamed: it then stays, at Path() unless it was
    // moved, until a later run removes it.
    QString Keep();

    // Removes the folders under `temp` of runs that no longer go on: those of
    // this user named as a run names its folder, that no run holds locked and
    // in which no analysis program still holds its lock. A folder whose lock
    // cannot be told is left. Their contents go through the handle that was
    // checked, the folder itself by name (which fails for a link). `checked`,
    // when given, is called with each folder's path once it is checked and
    // before anything is removed.
    static void RemoveLeftovers(const QString& temp, const std::function<void(const QString&)>& checked = {});

private:
    kd::HeldDescriptor m_parent; // the temporary folder
    kd::HeldDescriptor m_fd;     // the run's folder, locked
    QByteArray m_name;
    QString m_path;
    bool m_kept = false;
    // What CheckWritten found, held (O_PATH) so that no other file can take
    // its identity while the run goes on.
    std::map<QByteArray, kd::HeldDescriptor> m_written;
};
