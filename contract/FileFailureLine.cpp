/*
 * Builds the console messages for a file that cannot be opened, written or locked, and reads such
 * a line back into a FileFailure. The builders and parseFileFailureLine use the same prefix
 * constants, so a change of wording reaches both sides at once. Parsing tries the open prefix,
 * then the write prefix, then the lock prefix, and finds where the file's name ends from the
 * markers the builders put there. isNoRoomReason compares a reason with the C locale's texts for
 * two system errors.
 */
#include "FileFailureLine.h"

#include "OutputNames.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <locale.h>

namespace kd {

namespace {

constexpr std::string_view kOpenPrefix = "CANNOT OPEN FILE ";
constexpr std::string_view kForWriting = " FOR WRITING: ";
constexpr std::string_view kWritePrefix = "CANNOT WRITE FILE ";
constexpr std::string_view kLockPrefix = "CANNOT LOCK THE FOLDER WITH ";

// A prefix longer than text gives a shorter substring, which then compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Built on each call because kRunLockName is a plain const char*; a line naming another lock file
// does not match.
std::string lockPrefix() { return std::string(kLockPrefix) + kRunLockName + ": "; }

// The C locale's text for a system error, whatever locale this process set.
std::string cLocaleError(int error)
{
    // Created once, on the first call; a failed newlocale leaves it null for every later call too.
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c ? ::strerror_l(error, c) : std::strerror(error);
}

} // namespace

std::string cannotOpenForWritingText(const std::string& path, const std::string& why)
{
    return std::string(kOpenPrefix) + path + std::string(kForWriting) + why;
}

std::string cannotOpenForReadingText(const std::string& path, const std::string& why)
{
    return std::string(kOpenPrefix) + path + ": " + why;
}

std::string cannotWriteText(const std::string& path, const std::string& why)
{
    return std::string(kWritePrefix) + path + (why.empty() ? std::string() : ": " + why);
}

std::string cannotLockText(const std::string& why) { return lockPrefix() + why; }

std::optional<FileFailure> parseFileFailureLine(std::string_view line)
{
    // find_first_not_of gives npos for an empty or all-blank line, and min clamps that, so such a
    // line is emptied rather than overrun.
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    // The system's texts hold no ": ": without another marker the file's name
    // ends at the last one.
    const auto fileAndReason = [](std::string_view rest, bool writing) -> std::optional<FileFailure> {
        // A folder may hold ": ", as in "/tmp/a: b/run.klo: Input/output error", so the last
        // marker gives file "/tmp/a: b/run.klo".
        const auto colon = rest.rfind(": ");
        if (colon == std::string_view::npos)
            return FileFailure{std::string(rest), std::string(), writing};
        return FileFailure{std::string(rest.substr(0, colon)), std::string(rest.substr(colon + 2)), writing};
    };
    if (startsWith(line, kOpenPrefix)) {
        // A reason may name a file too: the file's name ends at the first marker.
        line.remove_prefix(kOpenPrefix.size());
        // The first " FOR WRITING: " is taken, because a reason such as "IT IS THE SAME FILE AS
        // /w/a: b/p.kld" may hold ": " itself.
        const auto marker = line.find(kForWriting);
        if (marker != std::string_view::npos)
            return FileFailure{std::string(line.substr(0, marker)), std::string(line.substr(marker + kForWriting.size())),
                               true};
        // A reading message always has ": " after the name, so "CANNOT OPEN FILE x" is not one of
        // these messages.
        if (line.find(": ") == std::string_view::npos)
            return std::nullopt;
        return fileAndReason(line, false);
    }
    if (startsWith(line, kWritePrefix))
        return fileAndReason(line.substr(kWritePrefix.size()), true);
    if (const std::string lock = lockPrefix(); startsWith(line, lock))
        return FileFailure{kRunLockName, std::string(line.substr(lock.size())), true};
    return std::nullopt;
}

bool isNoRoomReason(std::string_view reason)
{
    // Exact equality: "No space left on device." with a period does not match, and neither does an
    // empty reason.
    return reason == cLocaleError(ENOSPC) || reason == cLocaleError(EDQUOT);
}

} // namespace kd
