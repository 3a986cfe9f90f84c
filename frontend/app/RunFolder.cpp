#include "RunFolder.h"

#include "EntryIdentity.h"
#include "FileLock.h"
#include "FolderContents.h"
#include "Leftovers.h"
#include "RandomName.h"
#include "SystemError.h"

#include "OutputNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kRunPrefix = "keldor-run-";
constexpr std::string_view kKeptPrefix = "keldor-kept-";

// True unless the analysis program has surely ended in the folder `fd`: it
// holds its lock file there until it ends. A lock that cannot be told counts
// as held.
bool programMayHoldLock(int fd)
{
    const kd::HeldDescriptor lock(::openat(fd, kd::kRunLockName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!lock.isOpen())
        return errno != ENOENT;
    return LockShared(lock.get(), false) != LockState::Taken;
}

// Removes the entry `name` of `parent` when it is an empty folder and still
// the open folder `fd`.
void removeFolderName(int parent, const char* name, int fd)
{
    if (IsStillNamed(parent, name, fd))
        ::unlinkat(parent, name, AT_REMOVEDIR);
}

} // namespace

RunFolder::~RunFolder()
{
    // Emptied and removed while still locked, then let go.
    if (m_fd.isOpen() && !m_kept) {
        RemoveContents(m_fd.get());
        removeFolderName(m_parent.get(), m_name.constData(), m_fd.get());
    }
}

QString RunFolder::TemporaryFolder()
{
    // Qt gives no temporary folder for a TMPDIR that does not resolve: the
    // run folder is then tried there, and the message names it.
    const QString temp = QDir::tempPath();
    return temp.isEmpty() ? QDir::cleanPath(qEnvironmentVariable("TMPDIR")) : temp;
}

bool RunFolder::Make(QString& error, const std::function<void(const QString&)>& made)
{
    const QString temp = TemporaryFolder();
    m_parent = kd::HeldDescriptor(::open(QFile::encodeName(temp).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!m_parent.isOpen()) {
        error = SystemError(errno);
        return false;
    }
    const int parent = m_parent.get();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = RandomName(kRunPrefix);
        if (::mkdirat(parent, name.constData(), 0700) != 0) {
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
        kd::HeldDescriptor fd(::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.isOpen() && errno == ENOENT)
            continue;
        if (!fd.isOpen()) {
            error = SystemError(errno);
            return false;
        }
        const int lockError = LockExclusive(fd.get(), true) == LockState::Taken ? 0 : errno;
        if (lockError != 0) {
            removeFolderName(parent, name.constData(), fd.get());
            error = IsNoLocksError(lockError)
                        ? QStringLiteral("its file system gives no file locks (%1)").arg(SystemError(lockError))
                        : SystemError(lockError);
            return false;
        }
        if (!IsStillNamed(parent, name.constData(), fd.get()))
            continue;
        m_fd = std::move(fd);
        m_name = name;
        m_path = path;
        return true;
    }
    error = QStringLiteral("it was removed as soon as it was made");
    return false;
}

bool RunFolder::WasRemoved() const
{
    return m_fd.isOpen() && EntryWasRemoved(m_fd.get());
}

bool RunFolder::CheckWritten(const QString& name)
{
    const QByteArray entry = QFile::encodeName(name);
    // With O_NOFOLLOW, O_PATH holds a link itself, which is no file of the run.
    kd::HeldDescriptor held(::openat(m_fd.get(), entry.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!held.isOpen() || ::fstat(held.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    m_written[entry] = std::move(held);
    return true;
}

RunFolder::Written RunFolder::OpenWritten(const QString& name, kd::HeldDescriptor& fd, int& error) const
{
    const QByteArray entry = QFile::encodeName(name);
    const auto found = m_written.find(entry);
    struct stat checked {};
    const bool known = found != m_written.end() && ::fstat(found->second.get(), &checked) == 0;
    // Without waiting: a FIFO put under the name would block for ever.
    fd = kd::HeldDescriptor(::openat(m_fd.get(), entry.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    error = fd.isOpen() ? 0 : errno;
    if (error == ENOENT)
        return Written::Removed;
    // What stands under the name now: the open file, or, where it could not
    // be opened (a link, a socket, another user's file), the entry itself.
    struct stat st {};
    const bool seen = fd.isOpen() ? ::fstat(fd.get(), &st) == 0
                                  : ::fstatat(m_fd.get(), entry.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (seen && (!known || !SameFile(st, checked))) {
        fd.close();
        return Written::Replaced;
    }
    if (!seen || error != 0) {
        if (error == 0)
            error = errno;
        fd.close();
        return Written::Unreadable;
    }
    return Written::Opened;
}

QString RunFolder::Keep()
{
    if (!m_fd.isOpen())
        return QString();
    // What the program wrote stays, whether or not the folder gets a new name.
    m_kept = true;
    const int parent = m_parent.get();
    // Only the run's own folder is renamed, not what took its name.
    if (!IsStillNamed(parent, m_name.constData(), m_fd.get()))
        return QString();
    const QString parentPath = QFileInfo(m_path).path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray kept = RandomName(kKeptPrefix);
        // A rename to a new name needs no room, where making a folder may not
        // find any: the folder is kept whatever else has run out.
        if (::renameat2(parent, m_name.constData(), parent, kept.constData(), RENAME_NOREPLACE) == 0)
            return QDir(parentPath).filePath(QFile::decodeName(kept));
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return QString();
        // A file system that refuses the flag: the new name is made first as
        // an empty folder of this run's, which a rename may replace.
        if (::mkdirat(parent, kept.constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            return QString();
        }
        if (::renameat(parent, m_name.constData(), parent, kept.constData()) == 0)
            return QDir(parentPath).filePath(QFile::decodeName(kept));
        ::unlinkat(parent, kept.constData(), AT_REMOVEDIR);
        return QString();
    }
    return QString();
}

void RunFolder::RemoveLeftovers(const QString& temp, const std::function<void(const QString&)>& checked)
{
    const kd::HeldDescriptor parent(::open(QFile::encodeName(temp).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.isOpen())
        return;
    const LeftoverForm runFolders{[](const char* name) { return IsRandomName(name, kRunPrefix); },
                                  LeftoverKind::RunFolder,
                                  programMayHoldLock};
    ::RemoveLeftovers(parent.get(), runFolders, [&](const char* name) {
        if (checked)
            checked(QDir(temp).filePath(QFile::decodeName(name)));
    });
}
