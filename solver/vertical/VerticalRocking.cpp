/*
 * Runs the vertical and rocking stage. It moves the plot channel from "pldata1" to the plot data
 * file and copies the horizontal lines across. It then rereads the project through its open
 * descriptor and requires it to equal the horizontal input. For each frequency, VerticalAnalysis
 * gives the single-pile and group stiffnesses, which go to their files and the plot data. Factors
 * against the first frequency's static values are collected and written after the loop. The eight
 * result files are then closed, copied into the report, and the run's channels closed.
 */
#include "VerticalRocking.h"

#include "FortranFormat.h"
#include "FreeFormatReader.h"
#include "PlotDataFile.h"
#include "ProgressLine.h"
#include "ProjectInput.h"
#include "RecordError.h"
#include "RecordFile.h"
#include "ResultFileNames.h"
#include "ResultFileText.h"
#include "RunChannels.h"
#include "SharedStorage.h"
#include "VerticalAnalysis.h"

#include <cstring>
#include <vector>

namespace kd {

namespace {


// The eight result files of this stage. closeAll must run before copyResultFileToReport reads them
// back.
struct VerticalFiles {
    OutputChannel stGrpKvv;  // 4
    OutputChannel stGrpKrx;  // 5
    OutputChannel stGrpKry;  // 6
    OutputChannel rtGrpKvv;  // 7
    OutputChannel rtGrpKrx;  // 8
    OutputChannel stSngKvv;  // 9
    OutputChannel rtSngKvv;  // 10
    OutputChannel rtGrpKry;  // 12

    void closeAll()
    {
        for (OutputChannel* c : {&stGrpKvv, &stGrpKrx, &stGrpKry, &rtGrpKvv, &rtGrpKrx, &stSngKvv, &rtSngKvv, &rtGrpKry})
            c->close();
    }
};

void heading(OutputChannel& out, const char* title, const char* units)
{
    writeHeading(out, title, kRealImagHeading, units);
}

// Any units flag other than 1 or 2 gets no heading. rocking selects moment-per-radian units,
// otherwise force per length.
void stiffnessHeading(OutputChannel& out, const char* title, int iunits, bool rocking)
{
    if (iunits == 1)
        heading(out, title, rocking ? "   (HZ)         (LB-IN/RAD)  (LB-IN/RAD)             "
                                    : "   (HZ)           (LB/IN)      (LB/IN)             ");
    else if (iunits == 2)
        heading(out, title, rocking ? "   (HZ)         (kN-M/RAD)   (kN-M/RAD)              "
                                    : "   (HZ)           (kN/M)       (kN/M)              ");
}

// Frequency and the two parts, without the 1.0 column that plot lines carry.
void valueLine(OutputChannel& out, double f, Cx v) { out.line(resultLine(f, {v.re, v.im})); }

// A factor divides both parts by the real part of its static value. A static
// value of zero (every pile on the axis of the rocking) gives a factor of 0
// rather than 0/0.
Cx factor(Cx value, Cx staticValue)
{
    if (staticValue.re == 0.0)
        return Cx{};
    return Cx{value.re / staticValue.re, value.im / staticValue.re};
}

} // namespace

void VERTICAL_ROCKING(SharedStorage& st, RunChannels& ch, const ProjectInput& horizontalInput,
                      FreeFormatReader& project, const RunResources& resources)
{
    // The plot channel leaves "pldata1" (complete on disk once closed) for the
    // plot data file.
    ch.plotData.close();
    // The channel is reopened at once on the plot data file, so "pldata1" is no longer being
    // written when it is read back below.
    ch.plotData.open(st.fileNames[3]);
    VerticalFiles files;
    files.stGrpKvv.open(kStGrpKvv);
    files.stGrpKrx.open(kStGrpKrx);
    files.stGrpKry.open(kStGrpKry);
    files.rtGrpKvv.open(kRtGrpKvv);
    files.rtGrpKrx.open(kRtGrpKrx);
    files.stSngKvv.open(kStSngKvv);
    files.rtSngKvv.open(kRtSngKvv);
    files.rtGrpKry.open(kRtGrpKry);

    // This must follow the close above, because "pldata1" is read from disk. The horizontal lines
    // must also come first in the plot data file.
    const int plotFrequencies = transferHorizontalPlotLines(kPlotScratchName, st.iunits, ch.plotData);

    // The project is read again through the file the run opened at its start,
    // not by its name: a project saved anew under its name (a new file renamed
    // over it), removed, or moved with its folder leaves the run with the
    // input it started with; that file changed in place is a changed project.
    if (const int error = project.rewind())
        throw RecordError("THE PROJECT FILE " + st.fileNames[1] + " CANNOT BE READ AGAIN: " + std::strerror(error));
    // The reread input must compare equal to the input the horizontal stage used, field for field
    // through ProjectInput's operator==.
    const ProjectInput in = readProjectInput(project);
    if (!(in == horizontalInput))
        throw RecordError("THE PROJECT FILE " + st.fileNames[1] + " WAS CHANGED DURING THE RUN");
    // The count record copied from "pldata1" must match the number of frequencies this loop writes
    // to the same file.
    if (plotFrequencies != in.nfreq)
        throw RecordError(std::string("CANNOT READ RECORD 1 OF FILE ") + kPlotScratchName +
                          ": NUMBER OF FREQUENCIES = " + std::to_string(plotFrequencies) + " WHERE THE PROJECT HAS " +
                          std::to_string(in.nfreq));
    ch.report.emptyLine();

    VerticalAnalysis analysis(st, in, ch.report, ch.notes, resources);
    analysis.setUp();

    consoleLine(" ");
    consoleLine("");

    const int p = static_cast<int>(in.x.size());
    std::vector<double> freqs;
    std::vector<Cx> singleFactor, rockYFactor, rockXFactor, groupFactor;
    Cx sksvv, ns, sx, sy;
    for (int i = 1; i <= in.nfreq; ++i) {
        // The frequency starts at freq0 and steps by dfreq. For example, freq0 = 0.5 and dfreq =
        // 0.5 give 0.5, 1.0 and 1.5 for i = 1 to 3. runFrequency gets both f and omega squared.
        const double f = in.dfreq * static_cast<double>(i - 1) + in.freq0;
        const double omega = f * kTwoPiVertical;
        consoleLine(frequencyProgressLine(AnalysisStage::VerticalRocking, fmtF(f, 10, 2)));
        const VerticalResults r = analysis.runFrequency(f, omega * omega);

        // The static values come from the first frequency's single-pile stiffness. The vertical
        // group value is p times it, and the rocking sums weight it by x² or y². Two piles at x =
        // -1 and x = 1 give sx = 2 sksvv.
        if (i == 1) {
            stiffnessHeading(files.stSngKvv, "VERTICAL STIFFNESS OF SINGLE PILE BY CBM", st.iunits, false);
            // Static values of the run.
            sksvv = r.dksvv;
            ns = static_cast<double>(p) * sksvv;
            for (int a = 0; a < p; ++a) {
                const double x = in.x[static_cast<std::size_t>(a)];
                const double y = in.y[static_cast<std::size_t>(a)];
                // sx and sy start as Cx{} and are summed only on the first frequency, so they hold
                // the static values for every later factor.
                sx = sx + (x * x) * sksvv;
                sy = sy + (y * y) * sksvv;
            }
        }
        valueLine(files.stSngKvv, f, r.dksvv);
        writePlotResult(ch.plotData, f, r.dksvv);

        freqs.push_back(f);
        // Factors are kept until the loop ends because their blocks follow the stiffness blocks.
        // On the first frequency the single factor is dksvv / dksvv.re, which is 1 plus i times
        // Im/Re.
        groupFactor.push_back(factor(r.dkgvv, ns));
        rockXFactor.push_back(factor(r.dkgrx, sx));
        singleFactor.push_back(factor(r.dksvv, sksvv));
        rockYFactor.push_back(factor(r.dkgry, sy));

        // Group headings go out just before each file's first value line.
        if (i == 1) {
            stiffnessHeading(files.stGrpKvv, "VERTICAL STIFFNESS OF GROUP PILE BY CBM", st.iunits, false);
            stiffnessHeading(files.stGrpKrx, "ROCKING STIFFNESS OF GROUP PILES FOR X-DIR BY CBM", st.iunits, true);
            stiffnessHeading(files.stGrpKry, "ROCKING STIFFNESS OF GROUP PILES FOR Y-DIR BY CBM", st.iunits, true);
        }
        valueLine(files.stGrpKvv, f, r.dkgvv);
        valueLine(files.stGrpKrx, f, r.dkgrx);
        valueLine(files.stGrpKry, f, r.dkgry);
        // Per frequency the plot data gets four lines: single vertical, group vertical, rocking x,
        // then rocking y.
        writePlotResult(ch.plotData, f, r.dkgvv);
        writePlotResult(ch.plotData, f, r.dkgrx);
        writePlotResult(ch.plotData, f, r.dkgry);
    }

    heading(files.rtGrpKvv, "GROUP FACTOR DKGVV/(N*SKSVV) BY CBM", kFactorUnitsHeading);
    heading(files.rtGrpKrx, "GROUP FACTOR DKGRX/SUM(X*X*SKSVV) BY CBM", kFactorUnitsHeading);
    heading(files.rtGrpKry, "GROUP FACTOR DKGRY/SUM(Y*Y*SKSVV) BY CBM", kFactorUnitsHeading);
    heading(files.rtSngKvv, "SINGLE PILE FACTOR DKSVV/SKSVV BY CBM", kFactorUnitsHeading);
    // Only the rocking-x and group vertical factors go to the plot data, two lines per frequency
    // in that order. The single and rocking-y factors go only to their own files.
    for (std::size_t k = 0; k < freqs.size(); ++k) {
        const double f = freqs[k];
        valueLine(files.rtGrpKrx, f, rockXFactor[k]);
        writePlotResult(ch.plotData, f, rockXFactor[k]);
        valueLine(files.rtGrpKvv, f, groupFactor[k]);
        writePlotResult(ch.plotData, f, groupFactor[k]);
        valueLine(files.rtSngKvv, f, singleFactor[k]);
        valueLine(files.rtGrpKry, f, rockYFactor[k]);
    }

    consoleLine("");
    consoleLine(" COMPUTATION COMPLETED.");
    consoleLine("  CLOSE THE COMPUTATION SCREEN NOW!");
    consoleLine("");

    // Closing first leaves every result file complete on disk before it is copied into the report.
    files.closeAll();
    // Blocks are copied in this order, not the order the files were opened. Single-pile files get
    // the single-pile title, the others the group title.
    const struct {
        const char* name;
        bool single;
    } blocks[] = {{kStSngKvv, true},  {kRtSngKvv, true},  {kStGrpKvv, false}, {kStGrpKrx, false},
                  {kStGrpKry, false}, {kRtGrpKvv, false}, {kRtGrpKrx, false}, {kRtGrpKry, false}};
    for (const auto& b : blocks)
        copyResultFileToReport(ch.report, b.name,
                               b.single ? "VERTICAL AND ROCKING RESPONSE OF SINGLE PILE   "
                                        : "VERTICAL AND ROCKING RESPONSE OF PILE GROUP    ",
                               2, in.nfreq);

    // The report, the notes and the plot data file are closed last, once everything has been
    // written to them.
    ch.report.close();
    ch.notes.close();
    ch.plotData.close();
}

} // namespace kd
