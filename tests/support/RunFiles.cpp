/*
 * Helpers for tests that check what kdcalc leaves in its run folder: the fixed list of scratch
 * file names, a check that no result file exists, a sorted snapshot of a folder tree for
 * before/after comparison, the last non-blank console line, and a project text sized for a long
 * run.
 */
#include "RunFiles.h"

#include "ProjectText.h"
#include "TempDir.h"

#include <algorithm>
#include <filesystem>

namespace kdtest {

const std::vector<std::string>& scratchFileNames()
{
    static const std::vector<std::string> names{
        "pldata1",      "TRNPLSSW.CBM", "TRNSTSSW.CBM", "RTGRPKHH.CBM", "STSNGKHH.CBM", "RTSNGKHH.CBM", "TRNFDSSW.CBM",
        "STGRPKHH.CBM", "TRNPLGSW.CBM", "TRNSTGSW.CBM", "TRNFDGSW.CBM", "STGRPKVV.CBM", "STGRPKRX.CBM", "STGRPKRY.CBM",
        "RTGRPKVV.CBM", "RTGRPKRX.CBM", "STSNGKVV.CBM", "RTSNGKVV.CBM", "RTGRPKRY.CBM"};
    return names;
}

bool noResultFiles(const std::string& dir, const std::string& base)
{
    // Errors are kept in `ec` rather than thrown, so a missing entry reads as not regular. Only a
    // regular file counts, while the ".klp" check uses exists, which follows links.
    std::error_code ec;
    for (const auto& name : scratchFileNames())
        if (std::filesystem::symlink_status(dir + "/" + name, ec).type() == std::filesystem::file_type::regular)
            return false;
    return !std::filesystem::exists(dir + "/" + base + ".klp");
}

std::vector<std::string> snapshot(const std::string& dir)
{
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string path = e.path().string();
        if (e.is_symlink())
            out.push_back(path + " ->" + fs::read_symlink(e.path()).string());
        else if (e.is_directory())
            out.push_back(path + " <dir>");
        else if (e.is_regular_file())
            out.push_back(path + " " + readFile(path));
        else
            out.push_back(path + " <special>");
    }
    // Sorting makes the result independent of directory iteration order, so two snapshots compare
    // equal whenever the contents match.
    std::sort(out.begin(), out.end());
    return out;
}

std::string lastConsoleLine(const std::string& console)
{
    std::string last;
    std::size_t start = 0;
    while (start < console.size()) {
        std::size_t end = console.find('\n', start);
        if (end == std::string::npos)
            end = console.size();
        const std::string line = console.substr(start, end - start);
        // Lines of spaces only are skipped: "a\n  \n" gives "a".
        if (line.find_first_not_of(' ') != std::string::npos)
            last = line;
        start = end + 1;
    }
    return last;
}

std::string slowProjectText(int nfreq)
{
    ProjectText p;
    p.layers = {{20, 10.0, 150.0, 0.4, 1.8, 0.05}, {20, 10.0, 250.0, 0.35, 1.9, 0.03}};
    p.length = 12.0;
    // The four piles stand at the corners of a 2 by 2 square.
    p.piles = {{0.0, 0.0}, {2.0, 0.0}, {0.0, 2.0}, {2.0, 2.0}};
    p.nfreq = nfreq;
    p.freq0 = 0.0;
    p.dfreq = 1.0;
    return p.text();
}

} // namespace kdtest
