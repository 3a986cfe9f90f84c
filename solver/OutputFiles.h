#pragma once

// The files a run writes, and what they must never be. An output is opened
// without following a final symbolic link, only as a regular file, and never
// as a file the run reads (the project file, the file list, the folder's
// lock file) or as another output under a second name. The run keeps the
// identity (device and inode) of every output it opened, so that the clean-up
// of a failed run removes exactly those files and nothing else, and so that
// an output removed or replaced in its folder during the run fails the run
// instead of being taken for its result or read back as its scratch file.
//
// The run holds each protected input and each output it opened open until it
// ends: a file that went (saved again by renaming a new file over it, or
// removed by another program) cannot lend its identity to a file created
// later, so identities are only ever compared between files that exist
// together.
//
// The record of opened outputs belongs to the process: one process is one run.

#include "HeldDescriptor.h"

#include <optional>
#include <string>
#include <vector>

namespace kd {

// Remembers an existing file the run reads, and holds it open; no output may be
// the same file. A name that does not exist is ignored.
void protectInputFile(const std::string& path);

// Checks, before anything is written, every output name that already exists:
// not a symbolic link, a regular file, not the same file as a protected input
// or as an earlier output in the list. Returns the console line of the first
// problem, or nothing: the file failure (cannotOpenForWritingText) that
// opening the output would meet, naming it as the list does and, for two
// names of one file, the later one.
std::optional<std::string> checkOutputNames(const std::vector<std::string>& outputs);

// Opens `path` for writing, emptied, and returns its descriptor; throws
// RecordError when the name is a symbolic link, not a regular file, a
// protected input or another output of this run. A file with other names
// (hard links) is left to them: the name gets a new file.
int openOutputFile(const std::string& path);

// A run is complete only when each output it opened is still the file under
// its name: the file it holds still has a name, and the name, not followed
// if it is a symbolic link, gives that file. Throws RecordError
// (cannotWriteText, kRemovedOrReplacedReason) naming the first output that is
// not, as the run named it.
void checkOutputsOfThisRun();

// Opens an output this run wrote, to read it back: never through a symbolic
// link, and only the very file the run opened under that name. Throws
// RecordError (cannotOpenForReadingText, kRemovedOrReplacedReason when another
// file or none stands under the name) otherwise.
HeldDescriptor openOutputForReading(const std::string& path);

// Removes `path` when it is a regular file (a link or anything else stays).
// Returns the error (errno) of a removal that failed, 0 otherwise.
int removeRegularFile(const std::string& path);

// Failed-run clean-up: removes each output this run opened, except those named
// in `keep`, if the name still holds the very file the run opened.
void removeOutputsOfThisRun(const std::vector<std::string>& keep);

// Forgets the protected inputs and the opened outputs and closes what it held
// of them: a new run in the same process.
void forgetRunFiles();

} // namespace kd
