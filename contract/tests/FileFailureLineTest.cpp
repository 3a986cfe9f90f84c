/*
 * Checks that each message builder prints the text kdcalc is expected to print, and that
 * parseFileFailureLine recovers the file, the reason and the direction from it. Lines that only
 * resemble these messages must give nothing, and isNoRoomReason must accept exactly the two system
 * texts for a full file system or an exhausted quota. Each table row is traced by name, so a
 * failure names the form that broke.
 */
#include "FileFailureLine.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kd;

namespace {

// One message form: a label for the trace, the call that builds it, the text expected from it, and
// the fields parsing must give back.
struct FormRow {
    const char* name;
    std::function<std::string()> build;
    const char* text;  // what kdcalc prints after its blank
    const char* file;
    const char* reason;
    bool writing;
};

} // namespace

// Each message as kdcalc prints it, and what the front end reads back from it.
TEST(FileFailureLine, EachFormReadsBackItsFileAndReason)
{
    // The rows cover the hard cases for the parser: folders holding ": ", reasons that name
    // another file, empty reasons, and each fixed reason from the header, in both the writing and
    // the reading form.
    const FormRow rows[] = {
        {"open", [] { return cannotOpenForWritingText("/tmp/keldor-run-a/run.klo", "Permission denied"); },
         "CANNOT OPEN FILE /tmp/keldor-run-a/run.klo FOR WRITING: Permission denied", "/tmp/keldor-run-a/run.klo",
         "Permission denied", true},
        {"open, a reason naming a file",
         [] { return cannotOpenForWritingText("a b.klr", "IT IS THE SAME FILE AS x.klo"); },
         "CANNOT OPEN FILE a b.klr FOR WRITING: IT IS THE SAME FILE AS x.klo", "a b.klr",
         "IT IS THE SAME FILE AS x.klo", true},
        {"open, no reason", [] { return cannotOpenForWritingText("pldata1", ""); },
         "CANNOT OPEN FILE pldata1 FOR WRITING: ", "pldata1", "", true},
        {"write", [] { return cannotWriteText("STGRPKVV.CBM", "No space left on device"); },
         "CANNOT WRITE FILE STGRPKVV.CBM: No space left on device", "STGRPKVV.CBM", "No space left on device", true},
        {"write, a folder with a colon", [] { return cannotWriteText("/tmp/a: b/run.klo", "Input/output error"); },
         "CANNOT WRITE FILE /tmp/a: b/run.klo: Input/output error", "/tmp/a: b/run.klo", "Input/output error", true},
        {"write, no reason", [] { return cannotWriteText("run.klp", ""); }, "CANNOT WRITE FILE run.klp", "run.klp", "", true},
        {"lock", [] { return cannotLockText("No space left on device"); },
         "CANNOT LOCK THE FOLDER WITH kdcalc.lock: No space left on device", "kdcalc.lock", "No space left on device", true},
        {"open for reading", [] { return cannotOpenForReadingText("TRNPLSSW.CBM", "No such file or directory"); },
         "CANNOT OPEN FILE TRNPLSSW.CBM: No such file or directory", "TRNPLSSW.CBM", "No such file or directory",
         false},
        {"open for reading, a folder with a colon", [] { return cannotOpenForReadingText("/r: s/pldata1", "IT IS NOT A REGULAR FILE"); },
         "CANNOT OPEN FILE /r: s/pldata1: IT IS NOT A REGULAR FILE", "/r: s/pldata1", "IT IS NOT A REGULAR FILE", false},
        {"lock, no reason", [] { return cannotLockText(""); }, "CANNOT LOCK THE FOLDER WITH kdcalc.lock: ",
         "kdcalc.lock", "", true},
        // kdcalc's refusals of its own files at its start.
        {"output a symbolic link", [] { return cannotOpenForWritingText("pldata1", kSymbolicLinkReason); },
         "CANNOT OPEN FILE pldata1 FOR WRITING: IT IS A SYMBOLIC LINK", "pldata1", "IT IS A SYMBOLIC LINK", true},
        {"output the same file as the project, in a folder with a colon",
         [] { return cannotOpenForWritingText("./p.klo", kSameFileReasonPrefix + std::string("/w/a: b/p.kld")); },
         "CANNOT OPEN FILE ./p.klo FOR WRITING: IT IS THE SAME FILE AS /w/a: b/p.kld", "./p.klo",
         "IT IS THE SAME FILE AS /w/a: b/p.kld", true},
        {"file list missing", [] { return cannotOpenForReadingText("names.dat", "No such file or directory"); },
         "CANNOT OPEN FILE names.dat: No such file or directory", "names.dat", "No such file or directory", false},
        {"file list a directory", [] { return cannotOpenForReadingText("names.dat", kDirectoryReason); },
         "CANNOT OPEN FILE names.dat: IT IS A DIRECTORY", "names.dat", "IT IS A DIRECTORY", false},
        {"file list not a regular file", [] { return cannotOpenForReadingText("names.dat", kNotRegularReason); },
         "CANNOT OPEN FILE names.dat: IT IS NOT A REGULAR FILE", "names.dat", "IT IS NOT A REGULAR FILE", false},
        {"lock held by another run", [] { return cannotLockText(kLockBusyReason); },
         "CANNOT LOCK THE FOLDER WITH kdcalc.lock: ANOTHER RUN IS USING THE FOLDER", "kdcalc.lock",
         "ANOTHER RUN IS USING THE FOLDER", true},
        {"scratch file removed", [] { return cannotOpenForReadingText("pldata1", kRemovedOrReplacedReason); },
         "CANNOT OPEN FILE pldata1: IT WAS REMOVED OR REPLACED DURING THE RUN", "pldata1",
         "IT WAS REMOVED OR REPLACED DURING THE RUN", false},
        {"scratch file not written", [] { return cannotOpenForReadingText("pldata1", kNotWrittenByThisRunReason); },
         "CANNOT OPEN FILE pldata1: IT WAS NOT WRITTEN BY THIS RUN", "pldata1", "IT WAS NOT WRITTEN BY THIS RUN",
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The built text must equal the literal exactly; the parse below only proves that the
        // round trip is consistent, not that the wording is right.
        EXPECT_EQ(row.build(), row.text);
        // Each text is parsed twice, once after the blank kdcalc prints before it and once without
        // it, since leading blanks are skipped.
        for (const std::string& line : {" " + std::string(row.text), std::string(row.text)}) {
            const auto failure = parseFileFailureLine(line);
            // ASSERT leaves the whole test on failure, so failure is never dereferenced when it is
            // empty.
            ASSERT_TRUE(failure.has_value());
            EXPECT_EQ(failure->file, row.file);
            EXPECT_EQ(failure->reason, row.reason);
            EXPECT_EQ(failure->writing, row.writing);
        }
    }
}

// Failures of the project, the file list or the run are not failures of a
// file the message names by itself.
TEST(FileFailureLine, OtherLinesAreNotRecognised)
{
    // Each line is near a real message: "CANNOT OPEN FILE x" lacks ": ", the project and file-list
    // messages use other prefixes, "other.lock" is not kRunLockName, and a prefix in the middle of
    // a line does not count.
    const char* others[] = {
        "",
        " COMPUTATION COMPLETED.",
        " CANNOT OPEN FILE x",
        " CANNOT OPEN THE PROJECT FILE /p/run.kld: Permission denied",
        " CANNOT READ RECORD 1 OF FILE STGRPKVV.CBM: END OF FILE",
        " CANNOT READ THE FILE LIST names.dat: Is a directory",
        " CANNOT REMOVE THE PLOT DATA FILE run.klp OF AN EARLIER RUN: Permission denied",
        " CANNOT LOCK THE FOLDER WITH other.lock: Permission denied",
        " THE RUN IS STOPPED: CANNOT WRITE FILE x",
        " ANOTHER RUN IS USING THE FOLDER /tmp/r: THIS RUN IS REFUSED.",
    };
    for (const char* line : others) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(parseFileFailureLine(line).has_value());
    }
}

// The expected texts are those cLocaleError gives in the C locale, whatever locale the test
// process runs in.
TEST(FileFailureLine, NoRoomIsAFullFileSystemOrQuota)
{
    const struct {
        const char* reason;
        bool noRoom;
    } rows[] = {
        {"No space left on device", true},
        {"Disk quota exceeded", true},
        {"Input/output error", false},
        {"Permission denied", false},
        {"No space left on device.", false},
        {"", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reason);
        EXPECT_EQ(isNoRoomReason(row.reason), row.noRoom);
    }
}
