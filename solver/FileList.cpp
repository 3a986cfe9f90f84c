/*
 * Reads the run's file list and checks its names before any of them is opened. readRunFileList
 * opens the list through FreeFormatReader, so its regular-file and line-length rules apply, and
 * stores up to kFileListLines right-trimmed lines in names from index 1. checkFileList then tests
 * the names in a fixed order and returns the first failure's message.
 */
#include "FileList.h"

#include "FileFailureLine.h"
#include "FreeFormatReader.h"
#include "RecordError.h"
#include "RunChannels.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace kd {

namespace {

std::string canonicalName(const std::string& name)
{
    std::error_code ec;
    // Both calls share ec; when it holds an error afterwards, the name is compared as written.
    const auto path = std::filesystem::weakly_canonical(std::filesystem::absolute(name, ec), ec);
    return ec ? name : path.string();
}

const char* roleOf(int i)
{
    switch (i) {
    case 1: return "PROJECT FILE";
    case 2: return "REPORT";
    case 3: return "PLOT DATA FILE";
    case 4: return "RUN NOTES";
    default: return "UNUSED NAME";
    }
}

} // namespace

FileList readRunFileList(const std::string& path, std::string& unreadable)
{
    unreadable.clear();
    FileList list;
    FreeFormatReader reader;
    try {
        reader.open(path);
    } catch (const RecordError&) {
        // A list that cannot be read, a missing one included, is reported as
        // what it is.
        struct stat st {};
        // A directory is told apart with stat, so it gets kDirectoryReason rather than the reason
        // the reader recorded.
        unreadable = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? kDirectoryReason : reader.openProblem();
        return list;
    }
    std::string line;
    int count = 0;
    // Line i goes to names[i] with trailing blanks and tabs cut: "a.prj \t" is kept as "a.prj",
    // and an all-blank line becomes an empty name. Lines past kFileListLines are never read.
    while (count < kFileListLines && reader.nextLine(line)) {
        const auto end = line.find_last_not_of(" \t");
        ++count;
        list.names[static_cast<std::size_t>(count)] = end == std::string::npos ? std::string() : line.substr(0, end + 1);
    }
    list.complete = count == kFileListLines;
    return list;
}

std::optional<std::string> checkFileList(const FileList& list)
{
    // The line end itself is gone by now: what is left is part of the name.
    for (int i = 1; i <= kFileListLines; ++i) {
        const std::string& name = list.names[static_cast<std::size_t>(i)];
        const auto control = std::find_if(name.begin(), name.end(), isFileListControl);
        if (control != name.end())
            return std::string(" FILE LIST ") + kFileListName + ": THE " + roleOf(i) + " (LINE " + std::to_string(i) +
                   ") HOLDS A CONTROL CHARACTER (CODE " + std::to_string(static_cast<unsigned char>(*control)) +
                   "): THE RUN IS REFUSED.";
    }
    // Only the first four names are required.
    for (int i = 1; i <= 4; ++i)
        if (list.names[static_cast<std::size_t>(i)].empty())
            return std::string(" FILE LIST ") + kFileListName + " NAMES NO " + roleOf(i) + " (LINE " +
                   std::to_string(i) + ")";

    std::array<std::string, 5> canonical{};
    for (int i = 1; i <= 4; ++i)
        canonical[static_cast<std::size_t>(i)] = canonicalName(list.names[static_cast<std::size_t>(i)]);
    // Names are compared after canonicalization, so "out.txt" and "./out.txt" in the same
    // directory count as one file; each pair is tested once.
    for (int i = 1; i <= 4; ++i) {
        for (int j = i + 1; j <= 4; ++j)
            if (canonical[static_cast<std::size_t>(i)] == canonical[static_cast<std::size_t>(j)])
                return std::string(" FILE LIST ") + kFileListName + ": THE " + roleOf(i) + " AND THE " + roleOf(j) +
                       " ARE THE SAME FILE " + list.names[static_cast<std::size_t>(i)];
        // Scratch names resolve against the current directory.
        for (const char* scratch : scratchFileNames())
            if (canonical[static_cast<std::size_t>(i)] == canonicalName(scratch))
                return std::string(" FILE LIST ") + kFileListName + ": THE " + roleOf(i) +
                       " WOULD BE OVERWRITTEN BY THE SCRATCH FILE " + scratch;
    }
    return std::nullopt;
}

} // namespace kd
