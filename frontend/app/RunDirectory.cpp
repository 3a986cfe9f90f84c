#include "RunDirectory.h"

#include "EntryIdentity.h"
#include "FileLock.h"
#include "FolderContents.h"
#include "RandomName.h"
#include "SystemError.h"

#include "OutputNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kRunPrefix = "keldor-run-";
constexpr std::string_view kKeptPrefix = "keldor-kept-";

QByteArray newName(std::string_view prefix)
{
    return QByteArray(prefix.data(), qsizetype(prefix.size())) + RandomName();
}

// True unless the analysis program has surely ended in the folder `fd`: it
// holds its lock file there until it ends. A lock that cannot be told counts
// as held.
bool programMayHoldLock(int fd)
{
    const int lock = ::openat(fd, kd::kRunLockName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (lock < 0)
        return errno != ENOENT;
    const bool free = ::flock(lock, LOCK_SH | LOCK_NB) == 0;
    ::close(lock);
    return !free;
}

// Removes the entry `name` of `parent` when it is an empty folder and still
// the open folder `fd`.
void removeFolderName(int parent, const char* name, int fd)
{
    if (IsStillNamed(parent, name, fd))
        ::unlinkat(parent, name, AT_REMOVEDIR);
}

} // namespace

RunDirectory::~RunDirectory()
{
    // Emptied and removed while still locked, then let go.
    if (m_fd >= 0) {
        if (!m_kept) {
            RemoveContents(m_fd);
            removeFolderName(m_parent, m_name.constData(), m_fd);
        }
        ::close(m_fd);
    }
    if (m_parent >= 0)
        ::close(m_parent);
}

QString RunDirectory::TemporaryFolder()
{
    // Qt gives no temporary folder for a TMPDIR that does not resolve: the
    // run folder is then tried there, and the message names it.
    const QString temp = QDir::tempPath();
    return temp.isEmpty() ? QDir::cleanPath(qEnvironmentVariable("TMPDIR")) : temp;
}

bool RunDirectory::Make(QString& error, const std::function<void(const QString&)>& made)
{
    const QString temp = TemporaryFolder();
    m_parent = ::open(QFile::encodeName(temp).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_parent < 0) {
        error = SystemError(errno);
        return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = newName(kRunPrefix);
        if (::mkdirat(m_parent, name.constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            error = SystemError(errno);
            return false;
        }
        const QString path = QDir(temp).filePath(QFile::decodeName(name));
        if (made)
            made(path);
        // Another run's leftover-removal may take the new folder, empty and
        // not yet locked, and remove it: a new one is made then.
        const int fd = ::openat(m_parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT)
            continue;
        if (fd < 0) {
            error = SystemError(errno);
            return false;
        }
        const int lockError = LockExclusive(fd, true) == LockState::Taken ? 0 : errno;
        if (lockError != 0) {
            removeFolderName(m_parent, name.constData(), fd);
            ::close(fd);
            error = IsNoLocksError(lockError)
                        ? QStringLiteral("its file system gives no file locks (%1)").arg(SystemError(lockError))
                        : SystemError(lockError);
            return false;
        }
        if (!IsStillNamed(m_parent, name.constData(), fd)) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        m_name = name;
        m_path = path;
        return true;
    }
    error = QStringLiteral("it was removed as soon as it was made");
    return false;
}

bool RunDirectory::WasRemoved() const
{
    struct stat st {};
    return m_fd >= 0 && ::fstat(m_fd, &st) == 0 && st.st_nlink == 0;
}

QString RunDirectory::Keep()
{
    if (m_fd < 0)
        return QString();
    // What the program wrote stays, whether or not the folder gets a new name.
    m_kept = true;
    // Only the run's own folder is renamed, not what took its name.
    if (!IsStillNamed(m_parent, m_name.constData(), m_fd))
        return QString();
    const QString parent = QFileInfo(m_path).path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray kept = newName(kKeptPrefix);
        // A rename to a new name needs no room, where making a folder may not
        // find any: the folder is kept whatever else has run out.
        if (::renameat2(m_parent, m_name.constData(), m_parent, kept.constData(), RENAME_NOREPLACE) == 0)
            return QDir(parent).filePath(QFile::decodeName(kept));
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return QString();
        // A file system that refuses the flag: the new name is made first as
        // an empty folder of this run's, which a rename may replace.
        if (::mkdirat(m_parent, kept.constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            return QString();
        }
        if (::renameat(m_parent, m_name.constData(), m_parent, kept.constData()) == 0)
            return QDir(parent).filePath(QFile::decodeName(kept));
        ::unlinkat(m_parent, kept.constData(), AT_REMOVEDIR);
        return QString();
    }
    return QString();
}

void RunDirectory::RemoveLeftovers(const QString& temp, const std::function<void(const QString&)>& checked)
{
    const int parent = ::open(QFile::encodeName(temp).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return;
    const int listed = ::openat(parent, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        ::close(parent);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsRandomName(entry->d_name, kRunPrefix))
            continue;
        const int fd = ::openat(parent, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && LockExclusive(fd, false) == LockState::Taken
            && !programMayHoldLock(fd) && IsStillNamed(parent, entry->d_name, fd)) {
            if (checked)
                checked(QDir(temp).filePath(QFile::decodeName(entry->d_name)));
            // What the name holds by now may be anything: the contents go
            // through the handle that was checked, and the name is removed
            // only as an empty folder.
            if (RemoveContents(fd) == 0)
                ::unlinkat(parent, entry->d_name, AT_REMOVEDIR);
        }
        ::close(fd);
    }
    ::closedir(dir);
    ::close(parent);
}
