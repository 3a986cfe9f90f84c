// A file of the run removed or replaced in the run's folder while kdcalc
// runs, as the front end runs it (outputs named relative to the folder). The
// run fails: exit status 1, its last console line a file failure naming the
// file as the run named it, so that the front end takes it as a fault of the
// run's folder. It never reads or writes another file through a name that
// went over to it.

#include "FileFailureLine.h"
#include "FileListLayout.h"
#include "KdcalcProcess.h"
#include "OutputNames.h"
#include "RunFiles.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace kdtest;
namespace fs = std::filesystem;

TEST(RunFilesReplaced, FailTheRunAsAFaultOfItsFolder)
{
    const std::string horizontal = " HORIZONTAL BEHAVIOR, AT FREQUENCY =";
    const std::string vertical = " VERTICAL/ROCKING BEHAVIOR, AT FREQUENCY =";
    // Another file, outside the run's folder, that a name of the run is made
    // to lead to: its word must never reach the console.
    const std::string otherText = "SECRETWORD 1 2 3\nSECRETWORD 4 5 6\n";
    const auto swapForLink = [](const std::string& run, const std::string& name, const std::string& other) {
        fs::remove(run + "/" + name);
        fs::create_symlink(other, run + "/" + name);
    };
    struct Case {
        const char* name;
        const std::string& pauseAfter;  // the change comes when this line is out
        std::function<void(const std::string& run, const std::string& other)> change;
        const char* file;  // as the last line names it
        bool writing;      // false: the file could not be read back
        bool replaced;     // another file stands under the name now (not removed)
    };
    const Case cases[] = {
        {"report removed", horizontal, [](const std::string& run, const std::string&) { fs::remove(run + "/p.klo"); },
         "./p.klo", true, false},
        {"run notes removed", horizontal,
         [](const std::string& run, const std::string&) { fs::remove(run + "/p.klr"); }, "./p.klr", true, false},
        {"report swapped for a symbolic link", horizontal,
         [&](const std::string& run, const std::string& other) { swapForLink(run, "p.klo", other); }, "./p.klo", true,
         true},
        {"plot data file removed in the vertical stage", vertical,
         [](const std::string& run, const std::string&) { fs::remove(run + "/p.klp"); }, "./p.klp", true, false},
        {"scratch file swapped for a symbolic link", horizontal,
         [&](const std::string& run, const std::string& other) { swapForLink(run, "pldata1", other); }, "pldata1",
         false, true},
        {"scratch file replaced by a file renamed over it", horizontal,
         [&](const std::string& run, const std::string& other) {
             fs::copy_file(other, run + "/pldata1.new");
             fs::rename(run + "/pldata1.new", run + "/pldata1");
         },
         "pldata1", false, true},
        {"result file swapped for a symbolic link", horizontal,
         [&](const std::string& run, const std::string& other) { swapForLink(run, "STSNGKHH.CBM", other); },
         "STSNGKHH.CBM", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string folder = dir.file("project"), run = dir.file("run"), outside = dir.file("outside");
        const std::string project = folder + "/p.kld", other = outside + "/other.txt";
        for (const auto& d : {folder, run, outside})
            fs::create_directory(d);
        writeFile(project, slowProjectText(2));
        writeFile(other, otherText);
        writeFile(run + "/names.dat", kd::fileListText(project, kd::outputNamesIn(".", project)));

        KdcalcProcess process(run, {}, c.pauseAfter);
        ASSERT_TRUE(process.waitForText(c.pauseAfter)) << process.console();
        c.change(run, other);
        process.resume();
        EXPECT_EQ(process.finish(), 1) << process.console();

        const auto failure = kd::parseFileFailureLine(lastConsoleLine(process.console()));
        EXPECT_TRUE(failure.has_value()) << process.console();
        if (failure) {
            EXPECT_EQ(failure->file, c.file);
            EXPECT_EQ(failure->reason, "IT WAS REMOVED OR REPLACED DURING THE RUN");
            EXPECT_EQ(failure->writing, c.writing);
        }
        EXPECT_EQ(process.console().find("SECRETWORD"), std::string::npos) << process.console();
        EXPECT_EQ(readFile(other), otherText);
        // What the run made is gone but for its report and run notes; the
        // file that went over to a name of the run stays as it was.
        const std::string replaced = c.replaced ? fs::path(c.file).filename().string() : std::string();
        if (c.replaced)
            EXPECT_TRUE(fs::is_symlink(run + "/" + replaced) ? fs::read_symlink(run + "/" + replaced) == other
                                                              : readFile(run + "/" + replaced) == otherText);
        std::vector<std::string> removed = scratchFileNames();
        removed.push_back("p.klp");
        for (const auto& name : removed)
            if (name != replaced)
                EXPECT_FALSE(fs::exists(fs::symlink_status(run + "/" + name))) << name;
    }
}
