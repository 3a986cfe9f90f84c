// What an output may be, and what the clean-up of a failed run removes.

#include "OutputFiles.h"
#include "RecordError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace kd;
namespace fs = std::filesystem;

namespace {

// A run folder for one test; the run's record of files starts empty.
struct Folder {
    std::string path;
    Folder()
    {
        forgetRunFiles();
        std::string templ = (fs::temp_directory_path() / "kdoutputsXXXXXX").string();
        path = ::mkdtemp(templ.data());
    }
    ~Folder() { fs::remove_all(path); }
    std::string file(const std::string& name, const char* content = nullptr) const
    {
        const std::string p = path + "/" + name;
        if (content)
            std::ofstream(p) << content;
        return p;
    }
};

std::string content(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(OutputFiles, OpeningRefusesWhatMustNotBeWritten)
{
    Folder d;
    const std::string input = d.file("input.txt", "input\n");
    protectInputFile(input);
    fs::create_symlink(input, d.file("link"));
    fs::create_hard_link(input, d.file("hard"));
    fs::create_directory(d.file("dir"));
    ::mkfifo(d.file("fifo").c_str(), 0600);
    const struct {
        const char* name;
        const char* why;
    } cases[] = {{"link", "IT IS A SYMBOLIC LINK"},
                 {"hard", "IT IS THE SAME FILE AS "},
                 {"dir", ""},
                 {"fifo", ""}};  // no reader: refused at once, never waits
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ::close(openOutputFile(d.file(c.name)));
            ADD_FAILURE() << "opened";
        } catch (const RecordError& e) {
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(content(input), "input\n");

    // Two names of one file as two outputs are refused before anything is
    // written, as the later one's file failure; opened anyway, the first name
    // gets a new file and the second keeps the old content.
    const std::string first = d.file("first", "old\n");
    fs::create_hard_link(first, d.file("second"));
    EXPECT_EQ(checkOutputNames({first, d.file("second")}),
              " CANNOT OPEN FILE " + d.file("second") + " FOR WRITING: IT IS THE SAME FILE AS " + first);
    ::close(openOutputFile(first));
    EXPECT_EQ(fs::hard_link_count(first), 1u);
    EXPECT_EQ(content(d.file("second")), "old\n");
    removeOutputsOfThisRun({});
}

TEST(OutputFiles, CleanUpRemovesOnlyTheFilesTheRunOpened)
{
    Folder d;
    const std::string kept = d.file("report", "old report\n");
    const std::string written = d.file("scratch", "old scratch\n");
    const std::string replaced = d.file("replaced");
    const std::string untouched = d.file("untouched", "not opened\n");
    for (const auto& p : {kept, written, replaced})
        ::close(openOutputFile(p));
    EXPECT_EQ(content(written), "");
    // Another file now stands under one of the names: it is not the run's.
    fs::rename(d.file("other", "someone else's\n"), replaced);

    removeOutputsOfThisRun({kept});
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_FALSE(fs::exists(written));
    EXPECT_EQ(content(replaced), "someone else's\n");
    EXPECT_EQ(content(untouched), "not opened\n");
}

TEST(OutputFiles, AFileThatWentLendsNoIdentityToALaterOutput)
{
    // An editor saves the project by renaming a new file of the same text over
    // it; another program removes an output the run has closed. The file
    // system may give the number of the file that went to the next file
    // created, here an output: that output is still written, many times over
    // so that the number is given again on the file systems that reuse it.
    struct Case {
        const char* name;
        void (*before)(const Folder&);
        void (*between)(const Folder&, int);
    };
    const Case cases[] = {
        {"input saved again", [](const Folder& d) { protectInputFile(d.file("s.kld", "project\n")); },
         [](const Folder& d, int) { fs::rename(d.file("s.kld.new", "project\n"), d.file("s.kld")); }},
        {"output removed by another program", [](const Folder&) {},
         [](const Folder& d, int i) {
             const std::string earlier = d.file("earlier" + std::to_string(i));
             ::close(openOutputFile(earlier));
             fs::remove(earlier);
         }},
    };
    const auto openDescriptors = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto descriptorsBefore = openDescriptors();
        {
            Folder d;
            c.before(d);
            for (int i = 0; i < 50; ++i) {
                c.between(d, i);
                const std::string out = d.file("out" + std::to_string(i));
                try {
                    ::close(openOutputFile(out));
                } catch (const RecordError& e) {
                    ADD_FAILURE() << "round " << i << ": " << e.what();
                }
            }
            forgetRunFiles();
        }
        // What the run held for its files is let go with them.
        EXPECT_EQ(openDescriptors(), descriptorsBefore);
    }
}

TEST(OutputFiles, AnOutputRemovedOrReplacedIsNoLongerTheRuns)
{
    // The output is written and closed; then its name changes. The run's
    // last check and a read-back of the file both see whether the name still
    // gives the file the run wrote, never following a link (not even one to
    // that very file) and never opening a FIFO that stands there now.
    struct Case {
        const char* name;
        void (*change)(const std::string& out, const Folder& d);
        bool stillTheRuns;
    };
    const Case cases[] = {
        {"unchanged", [](const std::string&, const Folder&) {}, true},
        {"a second name added", [](const std::string& out, const Folder& d) { fs::create_hard_link(out, d.file("b")); },
         true},
        {"removed", [](const std::string& out, const Folder&) { fs::remove(out); }, false},
        {"a file renamed over it",
         [](const std::string& out, const Folder& d) { fs::rename(d.file("new", "1 2 3\n"), out); }, false},
        {"a symbolic link to the very file",
         [](const std::string& out, const Folder& d) {
             fs::rename(out, d.file("moved"));
             fs::create_symlink(d.file("moved"), out);
         },
         false},
        {"a FIFO",
         [](const std::string& out, const Folder&) {
             fs::remove(out);
             ::mkfifo(out.c_str(), 0600);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder d;
        const std::string out = d.file("out");
        const int fd = openOutputFile(out);
        ASSERT_EQ(::write(fd, "1 2 3\n", 6), 6);
        ::close(fd);
        c.change(out, d);
        if (c.stillTheRuns) {
            EXPECT_NO_THROW(checkOutputsOfThisRun());
            EXPECT_TRUE(openOutputForReading(out).isOpen());
        } else {
            const std::string why = ": IT WAS REMOVED OR REPLACED DURING THE RUN";
            try {
                checkOutputsOfThisRun();
                ADD_FAILURE() << "taken as the run's";
            } catch (const RecordError& e) {
                EXPECT_EQ(std::string(e.what()), "CANNOT WRITE FILE " + out + why);
            }
            try {
                openOutputForReading(out);
                ADD_FAILURE() << "opened";
            } catch (const RecordError& e) {
                EXPECT_EQ(std::string(e.what()), "CANNOT OPEN FILE " + out + why);
            }
        }
        removeOutputsOfThisRun({});
    }
}
