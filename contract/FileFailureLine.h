#pragma once

// The messages of the analysis program when it cannot open, read or write
// one of its files or make its lock file. kdcalc builds them here and prints
// each after a blank; the front end recognises them here. In a front end's
// run the program's own files are named relative to its current directory,
// the private run folder, so such a line naming a relative file tells a fault
// of that folder (no room, say) from a fault of the project.

#include <optional>
#include <string>
#include <string_view>

namespace kd {

// "CANNOT OPEN FILE <path> FOR WRITING: <why>"
std::string cannotOpenForWritingText(const std::string& path, const std::string& why);
// "CANNOT OPEN FILE <path>: <why>" (for reading)
std::string cannotOpenForReadingText(const std::string& path, const std::string& why);
// "CANNOT WRITE FILE <path>", then ": <why>" when why is not empty.
std::string cannotWriteText(const std::string& path, const std::string& why);
// "CANNOT LOCK THE FOLDER WITH kdcalc.lock: <why>"
std::string cannotLockText(const std::string& why);

// The reasons these messages give for kdcalc's own files (the system's texts
// aside), so that a reader can tell them without repeating the words.
inline constexpr const char* kSymbolicLinkReason = "IT IS A SYMBOLIC LINK";
inline constexpr const char* kNotRegularReason = "IT IS NOT A REGULAR FILE";
inline constexpr const char* kDirectoryReason = "IT IS A DIRECTORY";
// Followed by the name of the other file, as the run names it.
inline constexpr const char* kSameFileReasonPrefix = "IT IS THE SAME FILE AS ";
// A file of this run that is no longer the one it wrote.
inline constexpr const char* kRemovedOrReplacedReason = "IT WAS REMOVED OR REPLACED DURING THE RUN";
// An output to be read back that this run never opened.
inline constexpr const char* kNotWrittenByThisRunReason = "IT WAS NOT WRITTEN BY THIS RUN";
// The lock file is held by another run in the same folder.
inline constexpr const char* kLockBusyReason = "ANOTHER RUN IS USING THE FOLDER";

struct FileFailure {
    std::string file;    // as the message names it: the lock file by its name
    std::string reason;  // what follows the file's name; empty when the message gives none
    bool writing = true; // false for a file that could not be opened for reading
};

// The file and the reason of a console line (leading blanks passed over) that
// is one of the messages above; nothing for any other line.
std::optional<FileFailure> parseFileFailureLine(std::string_view line);

// Whether a reason is the system's text for a full file system or an
// exhausted quota, as kdcalc gives it (kdcalc sets no locale: the C locale's).
bool isNoRoomReason(std::string_view reason);

} // namespace kd
