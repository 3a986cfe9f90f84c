#include "ProjectFolder.h"

#include "EntryIdentity.h"
#include "FileAttributes.h"
#include "FileLock.h"
#include "Leftovers.h"
#include "RandomName.h"
#include "SystemError.h"

#include "FileToWrite.h"
#include "OutputNames.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The prefix of every staged copy's name, which a random part and the
// result's extension (".klo") follow: hidden, and short whatever the result's
// name, so that a folder that holds the result can hold it.
constexpr std::string_view kStagedPrefix = ".keldor-";

// True when `name` has the form of a staged copy of any result.
bool isStagedName(const char* name)
{
    for (const kd::OutputKind& kind : kd::kOutputKinds)
        if (IsRandomName(name, kStagedPrefix, kind.extension))
            return true;
    return false;
}

// Copies what is left to read of `in` to `out`; 0, or the errno.
int copyWhole(int in, int out)
{
    static constexpr std::size_t kPiece = 1 << 20;
    QByteArray piece(static_cast<qsizetype>(kPiece), Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(in, piece.data(), kPiece);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        if (const int error = kd::writeWhole(out, piece.constData(), static_cast<std::size_t>(got)))
            return error;
    }
}

} // namespace

ProjectFolder::StagedCopy& ProjectFolder::StagedCopy::operator=(StagedCopy&& other) noexcept
{
    if (this != &other) {
        release();
        m_projectFolder = other.m_projectFolder;
        m_fd = std::move(other.m_fd);
        m_name = std::move(other.m_name);
    }
    return *this;
}

ProjectFolder::StagedCopy::~StagedCopy()
{
    release();
}

void ProjectFolder::StagedCopy::release()
{
    if (!m_fd.isOpen())
        return;
    // Removed while still locked, and only while its name still holds it: no
    // other run takes it for a leftover, and a file of the same name made
    // meanwhile stays.
    if (IsStillNamed(m_projectFolder, m_name.constData(), m_fd.get()))
        ::unlinkat(m_projectFolder, m_name.constData(), 0);
    m_fd.close();
}

QString ProjectFolder::Open(const QString& path)
{
    Close();
    // A handle that only names the folder: it may be one its user may
    // write in but not list.
    m_fd = kd::HeldDescriptor(::open(QFile::encodeName(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!m_fd.isOpen())
        return SystemError(errno);
    m_path = path;
    return QString();
}

void ProjectFolder::Close()
{
    m_fd.close();
    m_path.clear();
}

bool ProjectFolder::WasRemoved() const
{
    return m_fd.isOpen() && EntryWasRemoved(m_fd.get());
}

QString ProjectFolder::CurrentPath() const
{
    // A removed folder's link names where it was, with " (deleted)" after it.
    if (!m_fd.isOpen() || WasRemoved())
        return QString();
    // Taken only while it names the held folder: a name read from the link
    // may be stale (a folder removed by another host of a network folder).
    const QString target = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(m_fd.get()));
    struct stat held {};
    struct stat named {};
    return target.startsWith(u'/') && ::fstat(m_fd.get(), &held) == 0
                   && ::stat(QFile::encodeName(target).constData(), &named) == 0 && SameFile(held, named)
               ? target
               : QString();
}

bool ProjectFolder::IsAtPath() const
{
    struct stat held {};
    struct stat named {};
    return m_fd.isOpen() && ::fstat(m_fd.get(), &held) == 0
           && ::stat(QFile::encodeName(m_path).constData(), &named) == 0 && SameFile(held, named);
}

QString ProjectFolder::ResultProblem(const QString& name, const QString& projectPath) const
{
    const QByteArray entry = QFile::encodeName(name);
    struct stat st {};
    if (::fstatat(m_fd.get(), entry.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return QString(); // not there: it will be created
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("is a symbolic link");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("is not a regular file");
    struct stat project {};
    if (::stat(QFile::encodeName(projectPath).constData(), &project) == 0 && SameFile(project, st))
        return QStringLiteral("is the same file as the project file");
    // Neither a rename over it nor its removal would succeed, the superuser's
    // neither. A file this user may not read cannot be asked: the rename
    // tells then.
    if (const kd::HeldDescriptor fd(
            ::openat(m_fd.get(), entry.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        fd.isOpen())
        if (const QString marked = AttributeProblem(fd.get()); !marked.isEmpty())
            return QStringLiteral("is ") + marked;
    // A file its user made read-only is kept so; the run would replace it.
    // No write bit at all counts for every user, the superuser too.
    if ((st.st_mode & 0222) == 0)
        return QStringLiteral("is read-only");
    // A system that cannot answer the question (EPERM from a filter, say)
    // refuses nothing.
    if (::faccessat(m_fd.get(), entry.constData(), W_OK, AT_EACCESS) != 0) {
        if (errno == EACCES)
            return QStringLiteral("may not be written by this user");
        if (errno == EROFS)
            return QStringLiteral("is read-only");
    }
    // In a folder with the sticky bit (a shared one) only the file's owner,
    // the folder's and the superuser may replace it.
    struct stat folder {};
    const uid_t user = ::geteuid();
    if (::fstat(m_fd.get(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 && user != 0 && st.st_uid != user
        && folder.st_uid != user)
        return QStringLiteral("belongs to another user in a shared folder");
    return QString();
}

QString ProjectFolder::WriteProblem() const
{
    // A folder marked append-only takes new files but lets none be renamed
    // over or removed: a probe would stay in it.
    if (const kd::HeldDescriptor fd(::openat(m_fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)); fd.isOpen())
        if (const QString marked = AttributeProblem(fd.get()); !marked.isEmpty())
            return QStringLiteral("it is ") + marked;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = RandomName(kStagedPrefix, kd::kReportExtension);
        kd::HeldDescriptor probe(::openat(m_fd.get(), name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (probe.isOpen()) {
            probe.close();
            ::unlinkat(m_fd.get(), name.constData(), 0);
            return QString();
        }
        if (errno != EEXIST)
            return SystemError(errno);
    }
    return SystemError(EEXIST);
}

QString ProjectFolder::Stage(int from, const QString& name, StagedCopy& copy) const
{
    copy = StagedCopy();
    const std::string extension = QFile::encodeName(u'.' + QFileInfo(name).suffix()).toStdString();
    const auto fail = [&](int error) {
        copy = StagedCopy(); // removes what was made
        return SystemError(error);
    };
    copy.m_projectFolder = m_fd.get();
    for (int attempt = 0; !copy.m_fd.isOpen() && attempt < 100; ++attempt) {
        const QByteArray staged = RandomName(kStagedPrefix, extension);
        kd::HeldDescriptor fd(::openat(m_fd.get(), staged.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!fd.isOpen() && errno == EEXIST)
            continue;
        if (!fd.isOpen())
            return fail(errno);
        // Locked before anything is written. Without locks it is used all
        // the same: no removal of leftovers takes a file it cannot lock.
        const LockState lock = LockExclusive(fd.get(), true);
        const int lockError = errno;
        // A leftover-removal of another run that took it between its making
        // and its locking removed it: a new one is made.
        if (!IsStillNamed(m_fd.get(), staged.constData(), fd.get()))
            continue;
        copy.m_fd = std::move(fd);
        copy.m_name = staged;
        if (lock != LockState::Taken && lock != LockState::Unsupported)
            return fail(lockError);
    }
    if (!copy.m_fd.isOpen())
        return fail(EEXIST);
    struct stat old {};
    if (::fstatat(m_fd.get(), QFile::encodeName(name).constData(), &old, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG(old.st_mode))
        ::fchmod(copy.m_fd.get(), old.st_mode & 0777);
    int failed = copyWhole(from, copy.m_fd.get());
    // Whole on disk before its name can stand for the result.
    if (failed == 0 && ::fsync(copy.m_fd.get()) != 0)
        failed = errno;
    return failed != 0 ? fail(failed) : QString();
}

QString ProjectFolder::Replace(StagedCopy& copy, const QString& name, bool& renamed) const
{
    renamed = false;
    const QByteArray result = QFile::encodeName(name);
    // The hidden name may have been given to another entry (a link, say)
    // after the copy was made: only the copy itself stands for the result.
    if (!IsStillNamed(m_fd.get(), copy.m_name.constData(), copy.m_fd.get()))
        return QStringLiteral("another file took the place of its copy before it was put in place");
    if (::renameat(m_fd.get(), copy.m_name.constData(), m_fd.get(), result.constData()) != 0)
        return SystemError(errno);
    renamed = true;
    // Checked again under the result's name. Another entry there now (a
    // file saved under that name meanwhile, or one that took the hidden name
    // just before the rename) is not the run's to remove: it stays.
    if (!IsStillNamed(m_fd.get(), result.constData(), copy.m_fd.get()))
        return QStringLiteral("another file took its place as it was put in place, and was left as it is");
    copy.m_fd.close();
    return QString();
}

bool ProjectFolder::Holds(const QString& name) const
{
    struct stat st {};
    return ::fstatat(m_fd.get(), QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

QString ProjectFolder::Remove(const QString& name, bool& removed) const
{
    removed = ::unlinkat(m_fd.get(), QFile::encodeName(name).constData(), 0) == 0;
    return removed || errno == ENOENT ? QString() : SystemError(errno);
}

QString ProjectFolder::LockPlacing(std::chrono::milliseconds bound, PlacingLock& lock) const
{
    // The held handle only names the folder; a lock needs one opened for reading.
    kd::HeldDescriptor fd(::openat(m_fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.isOpen())
        return QString(); // a folder this user may not list: nothing to hold
    switch (LockExclusiveWithin(fd.get(), bound)) {
    case LockState::Taken:
        lock.m_fd = std::move(fd);
        return QString();
    case LockState::Unsupported:
        return QString();
    case LockState::Busy:
        return QStringLiteral("another program has held a lock on it for %1 s").arg(bound.count() / 1000.0);
    case LockState::Failed:
        break;
    }
    return SystemError(errno);
}

void ProjectFolder::RemoveLeftovers() const
{
    ::RemoveLeftovers(m_fd.get(), LeftoverForm{isStagedName, LeftoverKind::StagedCopy, {}});
}
