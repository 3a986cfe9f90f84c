#pragma once

// One run of the analysis program: checks, a private run folder with the
// file list, the process, its console lines as progress, and an outcome that
// counts as success only after the exit status, the report and the plot data
// file were checked. The program writes its outputs in the run folder, named
// relative to it; the files beside the project are replaced only once it has
// ended, other than by Cancel or because its run folder failed it (removed
// during the run, or a file of its own there that could not be opened, read,
// written or locked, that is missing, or that was removed or replaced before
// its copy was made).

#include "ProjectFolder.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <deque>
#include <memory>

class RunFolder;

namespace kd {
struct OutputKind;
}

class AnalysisRun : public QObject {
    Q_OBJECT

public:
    enum class RunOutcome {
        None,       // not started yet, or still running
        NotStarted, // a check or the start failed; nothing ran
        Succeeded,
        Crashed,
        ExitStatus, // ended with a status other than 0
        NoPlotData,
        NotPlaced,  // a complete run whose results could not all be put beside the project
        RunFolderFailed, // the run folder was removed during the run, the program could
                         // not open, read, write or lock a file of its own there, a
                         // complete run's report is missing there, or a file of the run
                         // was removed or replaced there before its copy was made; the
                         // files beside the project are as they were
        Cancelled,
    };

    // The analysis program beside the front end's own executable.
    static QString DefaultProgramPath();

    explicit AnalysisRun(const QString& programPath, QObject* parent = nullptr);
    ~AnalysisRun() override;

    // Writes the file list into a new private run folder and starts
    // the program there. False when nothing was started; Message() then says
    // why. The project's files are as they were until the program has ended.
    bool Start(const QString& projectPath);
    // Ends the program; the run counts as failed, and the files beside the
    // project stay as they were before it.
    void Cancel();
    bool IsRunning() const;
    // Runs a local event loop until the run has ended; true on success.
    bool WaitForEnd();

    RunOutcome Outcome() const { return m_outcome; }
    // What to show the user when the run did not succeed: Reason() and,
    // after a CR, OutputTail().
    QString Message() const;
    // Why the run failed, naming the project file when the program failed
    // on its own.
    QString Reason() const { return m_message; }
    // The last non-empty lines the program printed, each cut to a bounded length.
    QString OutputTail() const;
    // What the program printed, up to its last kMaxConsoleChars characters.
    QString ConsoleText() const { return m_console; }

    // Console output is taken in pieces of this size per event, so that a
    // program printing megabytes never blocks the window for long.
    static constexpr qint64 kReadChunk = 64 * 1024;
    // A console line beyond this many bytes is cut (" ..." marks the cut).
    static constexpr qsizetype kMaxLineBytes = 1024;
    static constexpr qsizetype kMaxConsoleChars = 1 << 20;
    static constexpr int kShownConsoleLines = 30;
    // How long a run waits for another one that puts its results in the
    // same folder before it gives up.
    static constexpr std::chrono::milliseconds kPlacingWait{10000};
    void SetPlacingWait(std::chrono::milliseconds wait) { m_placingWait = wait; }
    // True once the run changed a file beside the project (see
    // resultFileChanged); a run that did not left the earlier results as
    // they were.
    bool ChangedResults() const { return m_changedResults; }
    // The project's plot data file, where a complete run puts its plot data.
    QString PlotDataPath() const { return m_plotDataPath; }
    // The run folder of the run in progress (removed at its end; kept
    // under another name, which the failure message gives, when the results
    // could not be put in place).
    QString RunFolderPath() const;

signals:
    // One console line of the program.
    void progress(const QString& line);
    // A line that reports one frequency of a stage; count is how many so far.
    void frequencyDone(int count);
    void finished(bool succeeded);
    // A file beside the project was replaced by a result of the run, or an
    // earlier result was removed (the plot data file, the run notes, or a
    // report the run did not write anew), while the results are put in place.
    void resultFileChanged(const QString& path);

private:
    // Takes one piece of the program's output; schedules the next piece, or
    // ends the run once the program has exited and all is taken.
    void readOutput();
    void scheduleRead();
    void takeBytes(const char* data, qsizetype size);
    void endLine();
    void processFinished(int exitCode, QProcess::ExitStatus status);
    // The steps of a run's end, in this order.
    void finish();
    void judgeExit();
    QString runFolderFault();
    void putResultsInPlace();

    struct Placing {
        QString problem;    // why a file could not be put in place, and what is beside the project; empty: all went
        QStringList placed; // the results of this run now beside the project
        QString runFolderFault; // a file of the run that was not there as it was judged: nothing was changed
    };
    // Puts the results the run wrote (the plot data file only of a complete
    // run) beside the project and removes the earlier ones: all copies
    // first, then the steps of kPlacingSteps, after each of which the files
    // beside the project are of one run.
    Placing placeResults(const QStringList& results);
    // The result of a kind beside the project.
    QString resultPath(const kd::OutputKind& kind) const;
    // True when the program wrote the result (a path beside the project) in
    // its run folder; its copy is then made of the file found now.
    bool runWrote(const QString& result);
    // A fault of the run folder: `what` befell the file `name` there.
    QString runFileFault(const QString& name, const QString& what) const;
    // The failure heading with the project, and `what` after it.
    QString detail(const QString& what) const;
    void fail(RunOutcome outcome, const QString& detail);
    // Notes and signals a change of the file `path` beside the project.
    void resultChanged(const QString& path);
    void cleanUp();

    QString m_programPath;
    QString m_plotDataPath;
    std::unique_ptr<RunFolder> m_runFolder;
    ProjectFolder m_projectFolder;
    QProcess* m_process = nullptr;
    QByteArray m_line;
    bool m_lineCut = false;
    QString m_console;
    std::deque<QString> m_tail;
    bool m_readScheduled = false;
    bool m_reading = false;
    bool m_exited = false;
    int m_exitCode = 0;
    QProcess::ExitStatus m_exitStatus = QProcess::NormalExit;
    QString m_projectPath;
    int m_frequencyLines = 0;
    bool m_cancelled = false;
    bool m_changedResults = false;
    RunOutcome m_outcome = RunOutcome::None;
    QString m_message;
    std::chrono::milliseconds m_placingWait = kPlacingWait;
};

// The heading of every failed run, and of a plot data file that cannot be read.
QString RunFailedMessage();
// The heading when the analysis program cannot be started.
QString StartFailedMessage();
// What a cancelled run says.
QString CancelledMessage();
