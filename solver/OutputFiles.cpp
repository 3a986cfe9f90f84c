#include "OutputFiles.h"

#include "FileFailureLine.h"
#include "FileToWrite.h"
#include "HeldDescriptor.h"
#include "RecordError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kd {

namespace {

struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const Identity&) const = default;
};

// A file the run holds open until it ends: while the descriptor is open the
// file system cannot give its identity to another file, so comparing it with
// a file open now tells whether they are the same file.
struct KnownFile {
    std::string path;
    Identity id;
    HeldDescriptor held;  // not open only for an output that failed the run as it was opened
};

std::vector<KnownFile>& protectedInputs()
{
    static std::vector<KnownFile> files;
    return files;
}

std::vector<KnownFile>& openedOutputs()
{
    static std::vector<KnownFile> files;
    return files;
}

Identity identityOf(const struct stat& st) { return Identity{st.st_dev, st.st_ino}; }

const KnownFile* findIdentity(const std::vector<KnownFile>& files, Identity id)
{
    for (const auto& f : files)
        if (f.id == id)
            return &f;
    return nullptr;
}

// An error of a name that no longer leads to a file, or leads to a link that
// is not followed.
bool isGone(int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP; }

// Why the name `path`, not followed if it is a symbolic link, does not give
// the file `id`; empty when it does.
std::string whyNotUnderItsName(const std::string& path, Identity id)
{
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0)
        return isGone(errno) ? kRemovedOrReplacedReason : std::strerror(errno);
    return S_ISREG(named.st_mode) && identityOf(named) == id ? std::string() : kRemovedOrReplacedReason;
}

} // namespace

void protectInputFile(const std::string& path)
{
    // O_PATH opens no content: a FIFO or a device does not block or change.
    HeldDescriptor held(::open(path.c_str(), O_PATH | O_CLOEXEC));
    struct stat st {};
    if (held.isOpen() && ::fstat(held.get(), &st) == 0)
        protectedInputs().push_back(KnownFile{path, identityOf(st), std::move(held)});
}

std::optional<std::string> checkOutputNames(const std::vector<std::string>& outputs)
{
    // The line of a file failure, as openOutputFile would throw it.
    const auto refused = [](const std::string& name, const std::string& why) {
        std::string line(" ");
        line += cannotOpenForWritingText(name, why);
        return line;
    };
    std::vector<std::pair<const std::string*, Identity>> existing;
    std::vector<HeldDescriptor> held;  // the existing names' files, open while they are compared
    for (const auto& name : outputs) {
        // With O_NOFOLLOW, O_PATH opens a symbolic link itself.
        const int fd = ::open(name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;  // not there yet: it will be created
        held.emplace_back(fd);
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            continue;
        if (S_ISLNK(st.st_mode))
            return refused(name, kSymbolicLinkReason);
        if (!S_ISREG(st.st_mode))
            return refused(name, kNotRegularReason);
        const Identity id = identityOf(st);
        if (const KnownFile* in = findIdentity(protectedInputs(), id))
            return refused(name, kSameFileReasonPrefix + in->path);
        for (const auto& [earlier, earlierId] : existing)
            if (earlierId == id)
                return refused(name, kSameFileReasonPrefix + *earlier);
        existing.emplace_back(&name, id);
    }
    return std::nullopt;
}

int openOutputFile(const std::string& path)
{
    const FileToWrite file = openFileToWrite(path, [&](const struct stat& st) -> std::string {
        const Identity id = identityOf(st);
        if (const KnownFile* in = findIdentity(protectedInputs(), id))
            return kSameFileReasonPrefix + in->path;
        if (const KnownFile* out = findIdentity(openedOutputs(), id); out && out->path != path)
            return kSameFileReasonPrefix + out->path;
        return {};
    });
    std::string why;
    switch (file.problem) {
    case FileToWrite::Problem::None:
        break;
    case FileToWrite::Problem::SymbolicLink:
        why = kSymbolicLinkReason;
        break;
    case FileToWrite::Problem::NotRegular:
        why = kNotRegularReason;
        break;
    case FileToWrite::Problem::Refused:
        why = file.refusal;
        break;
    case FileToWrite::Problem::System:
        why = std::strerror(file.error);
        break;
    }
    if (!why.empty())
        throw RecordError(cannotOpenForWritingText(path, why));
    const Identity id{file.dev, file.ino};
    if (!findIdentity(openedOutputs(), id)) {
        const int held = ::fcntl(file.fd, F_DUPFD_CLOEXEC, 0);
        const int error = errno;
        // Recorded either way: the clean-up of the failed run removes it.
        openedOutputs().push_back(KnownFile{path, id, HeldDescriptor(held)});
        if (held < 0) {
            ::close(file.fd);
            throw RecordError(cannotOpenForWritingText(path, std::strerror(error)));
        }
    }
    return file.fd;
}

void checkOutputsOfThisRun()
{
    for (const auto& f : openedOutputs()) {
        struct stat held {};
        const bool linked = f.held.isOpen() && ::fstat(f.held.get(), &held) == 0 && held.st_nlink > 0;
        const std::string why = linked ? whyNotUnderItsName(f.path, f.id) : kRemovedOrReplacedReason;
        if (!why.empty())
            throw RecordError(cannotWriteText(f.path, why));
    }
}

HeldDescriptor openOutputForReading(const std::string& path)
{
    const auto known = std::find_if(openedOutputs().begin(), openedOutputs().end(),
                                    [&path](const KnownFile& f) { return f.path == path; });
    if (known == openedOutputs().end())
        throw RecordError(cannotOpenForReadingText(path, kNotWrittenByThisRunReason));
    // Looked at before it is opened: another kind of file under the name (a
    // FIFO, a device) is not opened at all.
    if (const std::string why = whyNotUnderItsName(path, known->id); !why.empty())
        throw RecordError(cannotOpenForReadingText(path, why));
    // Compared again once open: the name may have changed in between.
    HeldDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (!file.isOpen() || ::fstat(file.get(), &opened) != 0) {
        const int error = errno;
        throw RecordError(
            cannotOpenForReadingText(path, isGone(error) ? kRemovedOrReplacedReason : std::strerror(error)));
    }
    if (identityOf(opened) != known->id)
        throw RecordError(cannotOpenForReadingText(path, kRemovedOrReplacedReason));
    return file;
}

int removeRegularFile(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) != 0 && errno != ENOENT)
        return errno;
    return 0;
}

void removeOutputsOfThisRun(const std::vector<std::string>& keep)
{
    for (const auto& f : openedOutputs()) {
        if (std::find(keep.begin(), keep.end(), f.path) != keep.end())
            continue;
        struct stat st {};
        if (::lstat(f.path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && identityOf(st) == f.id)
            ::unlink(f.path.c_str());
    }
    openedOutputs().clear();
}

void forgetRunFiles()
{
    protectedInputs().clear();
    openedOutputs().clear();
}

} // namespace kd
