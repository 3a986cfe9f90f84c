/*
 * Tests how output file names come from a project path: only the extension after the file name's
 * last dot is replaced, or one is added. The report, plot data and run notes go beside the project
 * or in another given folder.
 */
#include "OutputNames.h"

#include <gtest/gtest.h>

using namespace kd;

// Example: "/w/a.b/pile" has no dot after its last separator, so ".klo" is appended rather than
// cutting the name at "a.b".
TEST(OutputNames, ExtensionOfTheFileNameOnlyIsReplaced)
{
    const struct {
        const char* path;
        const char* ext;
        const char* expected;
    } cases[] = {
        {"/w/a.b/pile.kld", ".klp", "/w/a.b/pile.klp"},
        {"/w/a.b/pile", ".klo", "/w/a.b/pile.klo"},  // a dot in a folder name only
        {"pile.x.kld", ".klr", "pile.x.klr"},        // the last dot counts
        {"C:\\w.1\\pile", ".klo", "C:\\w.1\\pile.klo"},
        {"/w/.kld", ".klo", "/w/.klo"},
        {"pile", ".klp", "pile.klp"},
        {"", ".klp", ".klp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(changeFileExtension(c.path, c.ext), c.expected);
    }
}

TEST(OutputNames, ReportPlotDataAndRunNotesBesideTheProject)
{
    const OutputNames n = outputNamesFor("/home/u/my projects/p.kld");
    EXPECT_EQ(n.report, "/home/u/my projects/p.klo");
    EXPECT_EQ(n.plotData, "/home/u/my projects/p.klp");
    EXPECT_EQ(n.runNotes, "/home/u/my projects/p.klr");
    // Checks that no output kind shares the project's extension, so no result name can equal the
    // project file's name.
    for (const OutputKind& kind : kOutputKinds)
        EXPECT_NE(std::string(kind.extension), kProjectExtension);
}

TEST(OutputNames, TheSameFileNamesInAnotherFolder)
{
    const struct {
        const char* folder;
        const char* project;
        const char* report;  // the others follow it
    } cases[] = {
        {"/run", "/home/u/my projects/p.kld", "/run/p.klo"},
        {"/run", "/w/a.b/pile", "/run/pile.klo"},
        {"/run", "/w/a\\b.x.kld", "/run/a\\b.x.klo"},  // a backslash is part of a file name here
        {"/run", "p.kld", "/run/p.klo"},
        // Relative to the current directory, whatever the file name begins with.
        {".", "/home/u/ p.kld", "./ p.klo"},
        {".", "/w/-p.kld", "./-p.klo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.project);
        const OutputNames n = outputNamesIn(c.folder, c.project);
        EXPECT_EQ(n.report, c.report);
        // The plot data and run notes names are derived from the report's name, so each case needs
        // only one expected name.
        EXPECT_EQ(n.plotData, changeFileExtension(c.report, kPlotDataExtension));
        EXPECT_EQ(n.runNotes, changeFileExtension(c.report, kRunNotesExtension));
    }
}
