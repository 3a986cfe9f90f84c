#include "AnalysisRun.h"

#include "DataUnit.h"
#include "FileFailureLine.h"
#include "FileListLayout.h"
#include "FileToWrite.h"
#include "HeldDescriptor.h"
#include "OutputNames.h"
#include "PathText.h"
#include "ProgressLine.h"
#include "RunFolder.h"
#include "ShownPath.h"
#include "SystemError.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

bool isPlotData(const kd::OutputKind& kind)
{
    return std::string_view(kind.extension) == kd::kPlotDataExtension;
}

bool isReport(const kd::OutputKind& kind)
{
    return std::string_view(kind.extension) == kd::kReportExtension;
}

// What a step of placing does with the result of one kind.
enum class PlacingAction {
    RemoveEarlier, // the earlier result goes
    Replace,       // the run's copy is renamed over the result's name, or the
                   // earlier result goes when the run wrote none
    Put,           // the run's copy, if it wrote one, is renamed into place
};

struct PlacingStep {
    PlacingAction action;
    const char* extension;
};

// The steps of putting a run's results beside the project, once all its
// copies are made. After each one the files there are of one run: the
// earlier run's, fewer of them as they go, or this run's. The plot data
// file, which marks a whole set, goes first and comes last; the report is
// replaced at once, by a rename.
constexpr PlacingStep kPlacingSteps[] = {
    {PlacingAction::RemoveEarlier, kd::kPlotDataExtension},
    {PlacingAction::RemoveEarlier, kd::kRunNotesExtension},
    {PlacingAction::Replace, kd::kReportExtension},
    {PlacingAction::Put, kd::kRunNotesExtension},
    {PlacingAction::Put, kd::kPlotDataExtension},
};

// The result with the extension.
const kd::OutputKind& kindOf(const char* extension)
{
    return *std::find_if(std::begin(kd::kOutputKinds), std::end(kd::kOutputKinds), [extension](const kd::OutputKind& kind) {
        return std::string_view(kind.extension) == extension;
    });
}

// What every fault of the run folder ends with.
QString leftAsTheyWere()
{
    return QStringLiteral("The results beside the project were left as they were.");
}

// Why the program at `path` cannot be started: it is missing, not a file, or
// may not be run by this user (the system's reason). Empty when it may.
QString programProblem(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return errno == ENOENT ? QStringLiteral("was not found")
                               : QStringLiteral("cannot be started: ") + SystemError(errno);
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("cannot be started: it is not a file");
    if (::access(native.constData(), X_OK) != 0)
        return QStringLiteral("cannot be started: ") + SystemError(errno);
    return QString();
}

// A file of the run as the program names it ("./run.klo"), as a message
// names it in the run folder ("run.klo").
QString inRunFolder(QString name)
{
    if (name.startsWith(QStringLiteral("./")))
        name.remove(0, 2);
    return name;
}

// What befell a file of the run, from the reason of the program's line that
// names it: its own words for its own files, else the system's text.
QString whatBefell(const kd::FileFailure& failure, bool lockFile)
{
    const std::string_view reason = failure.reason;
    const std::string_view sameFile = kd::kSameFileReasonPrefix;
    if (reason == kd::kRemovedOrReplacedReason || reason == kd::kNotWrittenByThisRunReason)
        return QStringLiteral("was removed or replaced during the run");
    if (reason == kd::kSymbolicLinkReason)
        return QStringLiteral("is a symbolic link");
    if (reason == kd::kNotRegularReason)
        return QStringLiteral("is not a regular file");
    if (reason == kd::kDirectoryReason)
        return QStringLiteral("is a folder");
    if (reason == kd::kLockBusyReason)
        return QStringLiteral("is held by another run of the analysis program");
    if (reason.substr(0, sameFile.size()) == sameFile) {
        const QString other = QFile::decodeName(std::string(reason.substr(sameFile.size())).c_str());
        return QStringLiteral("is the same file as ") + ShownPath(inRunFolder(other));
    }
    const QString why = reason.empty() ? QString()
                                       : QStringLiteral(": ")
                                             + QString::fromLocal8Bit(reason.data(), qsizetype(reason.size()));
    if (lockFile)
        return QStringLiteral("could not be locked") + why;
    return (failure.writing ? QStringLiteral("could not be written") : QStringLiteral("could not be read")) + why;
}

// "a", "a and b", "a, b and c".
QString listed(const QStringList& items)
{
    return items.size() < 2 ? items.join(QString())
                            : items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ")
                                  + items.last();
}

} // namespace


QString RunFailedMessage()
{
    return QStringLiteral("An error occured in running the main program.");
}

QString StartFailedMessage()
{
    return QStringLiteral("An error occurred in running the program");
}

QString CancelledMessage()
{
    return QStringLiteral("The analysis was cancelled.");
}

QString AnalysisRun::DefaultProgramPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kdcalc"));
}

AnalysisRun::AnalysisRun(const QString& programPath, QObject* parent) : QObject(parent), m_programPath(programPath) {}

AnalysisRun::~AnalysisRun()
{
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(-1);
    }
    cleanUp();
}

QString AnalysisRun::RunFolderPath() const
{
    return m_runFolder ? m_runFolder->Path() : QString();
}

bool AnalysisRun::IsRunning() const
{
    return m_process != nullptr;
}

void AnalysisRun::resultChanged(const QString& path)
{
    m_changedResults = true;
    emit resultFileChanged(path);
}

void AnalysisRun::fail(RunOutcome outcome, const QString& detail)
{
    m_outcome = outcome;
    m_message = detail;
}

bool AnalysisRun::Start(const QString& projectPath)
{
    if (m_process)
        return false;
    m_outcome = RunOutcome::None;
    m_message.clear();
    m_console.clear();
    m_line.clear();
    m_lineCut = false;
    m_tail.clear();
    m_exited = false;
    m_frequencyLines = 0;
    m_cancelled = false;
    m_changedResults = false;

    if (const QString problem = programProblem(m_programPath); !problem.isEmpty()) {
        fail(RunOutcome::NotStarted, StartFailedMessage()
                                         + QStringLiteral("\rThe analysis program %1 %2.")
                                               .arg(ShownPath(m_programPath), problem));
        return false;
    }

    const QString project = QFileInfo(projectPath).absoluteFilePath();
    if (HoldsNameNotText(project)) {
        fail(RunOutcome::NotStarted, QStringLiteral("The analysis is not started for the project file %1: %2.")
                                         .arg(ShownPath(project), NameNotTextReason()));
        return false;
    }
    m_projectPath = project;
    m_plotDataPath = ChangeFileExt(project, QLatin1String(kd::kPlotDataExtension));
    if (const auto problem = kd::fileListProblem(QFile::encodeName(project).toStdString())) {
        fail(RunOutcome::NotStarted, QFile::decodeName(problem->c_str()));
        return false;
    }
    // A project named like one of its own results would be removed or
    // overwritten by the run.
    for (const kd::OutputKind& kind : kd::kOutputKinds)
        if (resultPath(kind) == project) {
            fail(RunOutcome::NotStarted,
                 QStringLiteral("The project file %1 would be overwritten by the results of its run: save it under a "
                                "name with the extension .kld.")
                     .arg(ShownPath(project)));
            return false;
        }
    // The results go to this folder, held from now on: a folder moved during
    // the run takes them along, and another one put under its path gets none.
    const QString folder = QFileInfo(project).absolutePath();
    const auto folderRefused = [&](const QString& why) {
        cleanUp();
        fail(RunOutcome::NotStarted,
             QStringLiteral("The analysis is not started: the results cannot be written in the folder %1: %2.")
                 .arg(ShownPath(folder), why));
        return false;
    };
    if (const QString error = m_projectFolder.Open(folder); !error.isEmpty())
        return folderRefused(error);
    // What would stop the results from being put in place is refused now,
    // not after a run that may take hours.
    if (const QString problem = m_projectFolder.WriteProblem(); !problem.isEmpty())
        return folderRefused(problem);
    for (const kd::OutputKind& kind : kd::kOutputKinds) {
        const QString result = resultPath(kind);
        const QString problem = m_projectFolder.ResultProblem(fileName(result), project);
        if (!problem.isEmpty()) {
            cleanUp();
            fail(RunOutcome::NotStarted, QStringLiteral("The analysis is not started: the result file %1 %2.")
                                           .arg(ShownPath(result), problem));
            return false;
        }
    }
    // What runs that no longer go on left behind: their staged copies beside
    // this project and their folders under the temporary folder.
    const QString tempFolder = RunFolder::TemporaryFolder();
    m_projectFolder.RemoveLeftovers();
    RunFolder::RemoveLeftovers(tempFolder);

    m_runFolder = std::make_unique<RunFolder>();
    if (QString error; !m_runFolder->Make(error)) {
        cleanUp();
        fail(RunOutcome::NotStarted,
             QStringLiteral("The analysis is not started: no run folder could be made in the temporary folder %1: %2.")
                 .arg(ShownPath(tempFolder), error));
        return false;
    }
    // The program writes its outputs in its current directory, the run
    // folder, named relative to it: whatever is put under the folder's
    // path, they go into the folder the run made. They are put beside the
    // project once it has ended, other than by Cancel.
    QByteArray text;
    try {
        text = FileListText(project, QStringLiteral("."));
    } catch (const kd::FileListRefused& e) {
        cleanUp();
        fail(RunOutcome::NotStarted, QFile::decodeName(e.what()));
        return false;
    }

    // Unbuffered, every write and the close checked: a buffered writer can
    // lose its flush on a full file system and still report success, and the
    // program would then read an empty list.
    int listError = 0;
    kd::HeldDescriptor list(
        ::openat(m_runFolder->Handle(), kd::kFileListName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!list.isOpen()) {
        listError = errno;
    } else {
        listError = kd::writeWhole(list.get(), text.constData(), static_cast<std::size_t>(text.size()));
        if (const int closeError = list.close(); listError == 0)
            listError = closeError;
    }
    if (listError != 0) {
        cleanUp();
        fail(RunOutcome::NotStarted,
             QStringLiteral("The analysis is not started: the file list %1 could not be written in the temporary "
                            "folder %2: %3.")
                 .arg(QLatin1String(kd::kFileListName), ShownPath(tempFolder), SystemError(listError)));
        return false;
    }

    m_process = new QProcess(this);
    m_process->setProgram(m_programPath);
    m_process->setArguments({});
    // Started in the folder the run made, through its handle: never in
    // another one put under its path.
    const int runFolder = m_runFolder->Handle();
    m_process->setChildProcessModifier([runFolder] {
        if (::fchdir(runFolder) != 0)
            ::_exit(127);
    });
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setStandardInputFile(QProcess::nullDevice());
    connect(m_process, &QProcess::readyReadStandardOutput, this, &AnalysisRun::readOutput);
    connect(m_process, &QProcess::finished, this, &AnalysisRun::processFinished);
    m_process->start();
    if (!m_process->waitForStarted(-1)) {
        const QString error = m_process->errorString();
        m_process->disconnect(this);
        delete m_process;
        m_process = nullptr;
        cleanUp();
        fail(RunOutcome::NotStarted,
             StartFailedMessage() + u'\r' + ShownPath(m_programPath) + QStringLiteral(": ") + error);
        return false;
    }
    return true;
}

QString AnalysisRun::resultPath(const kd::OutputKind& kind) const
{
    return ChangeFileExt(m_projectPath, QString::fromLatin1(kind.extension));
}

bool AnalysisRun::runWrote(const QString& result)
{
    return m_runFolder->CheckWritten(fileName(result));
}

QString AnalysisRun::runFileFault(const QString& name, const QString& what) const
{
    // The message names the temporary folder: the run folder goes, and that
    // is the folder the user can act on.
    return QStringLiteral("In the folder of the run in the temporary folder %1, the file %2 %3. %4")
        .arg(ShownPath(QFileInfo(m_runFolder->Path()).absolutePath()), ShownPath(name), what, leftAsTheyWere());
}

QString AnalysisRun::detail(const QString& what) const
{
    return RunFailedMessage() + QStringLiteral("\rProject file: ") + ShownPath(m_projectPath) + u'\r' + what;
}

AnalysisRun::Placing AnalysisRun::placeResults(const QStringList& results)
{
    Placing out;
    QStringList removed; // the earlier results that went, as the message names them
    // Names the file that could not be put in place or removed, and what is
    // beside the project now.
    const auto stop = [&](const QString& result, const char* what, const QString& error) {
        out.problem = QStringLiteral("The result file %1 could not be %2: %3.\r")
                          .arg(ShownPath(result), QLatin1String(what), error);
        // A rename that went changed a name even where nothing was placed
        // or removed.
        if (!m_changedResults) {
            out.problem += QStringLiteral("The files beside the project are as they were.");
            return out;
        }
        QStringList names;
        for (const QString& path : out.placed)
            names << ShownPath(path);
        out.problem += names.isEmpty() ? QStringLiteral("No file beside the project is of this run")
                                       : QStringLiteral("Of this run beside the project: %1").arg(names.join(", "));
        out.problem += removed.isEmpty() ? QStringLiteral(".")
                                         : QStringLiteral("; the earlier %1 %2 removed.")
                                               .arg(listed(removed), removed.size() == 1 ? "was" : "were");
        return out;
    };
    ProjectFolder::PlacingLock lock;
    if (const QString why = m_projectFolder.LockPlacing(m_placingWait, lock); !why.isEmpty()) {
        out.problem = QStringLiteral("The results could not be put in the folder %1: %2.\rThe files beside the project "
                                     "are as they were.")
                          .arg(ShownPath(m_projectFolder.Path()), why);
        return out;
    }
    // Every copy is made before any name is replaced: a copy that fails
    // leaves the files beside the project as they were. Each is made of the
    // file the run was judged by: one removed or replaced in the run folder
    // since is a fault of that folder.
    std::vector<ProjectFolder::StagedCopy> staged(static_cast<std::size_t>(results.size()));
    for (qsizetype i = 0; i < results.size(); ++i) {
        const QString name = fileName(results[i]);
        kd::HeldDescriptor from;
        int error = 0;
        switch (m_runFolder->OpenWritten(name, from, error)) {
        case RunFolder::Written::Opened:
            break;
        case RunFolder::Written::Removed:
            out.runFolderFault = runFileFault(name, QStringLiteral("was removed after the analysis program ended"));
            return out;
        case RunFolder::Written::Replaced:
            out.runFolderFault =
                runFileFault(name, QStringLiteral("was replaced by another entry after the analysis program ended"));
            return out;
        case RunFolder::Written::Unreadable:
            out.runFolderFault = runFileFault(name, QStringLiteral("could not be read: ") + SystemError(error));
            return out;
        }
        if (const QString problem = m_projectFolder.Stage(from.get(), name, staged[std::size_t(i)]); !problem.isEmpty())
            return stop(results[i], "written", problem);
    }
    for (const PlacingStep& step : kPlacingSteps) {
        const kd::OutputKind& kind = kindOf(step.extension);
        const QString result = resultPath(kind);
        const QString name = fileName(result);
        const qsizetype i = step.action == PlacingAction::RemoveEarlier ? -1 : results.indexOf(result);
        if (i < 0 && step.action == PlacingAction::Put)
            continue;
        if (i < 0) {
            bool gone = false;
            if (const QString error = m_projectFolder.Remove(name, gone); !error.isEmpty())
                return stop(result, "removed", error);
            if (gone) {
                removed << QString::fromLatin1(kind.description);
                resultChanged(result);
            }
            continue;
        }
        // A rename replaces the name at once: never a partial file under it,
        // and a link there is replaced, not written through.
        const bool earlier = m_projectFolder.Holds(name);
        bool renamed = false;
        const QString error = m_projectFolder.Replace(staged[std::size_t(i)], name, renamed);
        if (!error.isEmpty()) {
            // A rename that went took the earlier result with it.
            if (renamed) {
                if (earlier)
                    removed << QString::fromLatin1(kind.description);
                resultChanged(result);
            }
            return stop(result, "written", error);
        }
        out.placed << result;
        resultChanged(result);
    }
    return out;
}

void AnalysisRun::Cancel()
{
    if (!m_process)
        return;
    m_cancelled = true;
    m_process->kill();
}

bool AnalysisRun::WaitForEnd()
{
    if (m_process) {
        QEventLoop loop;
        connect(this, &AnalysisRun::finished, &loop, &QEventLoop::quit);
        if (m_process)
            loop.exec();
    }
    return m_outcome == RunOutcome::Succeeded;
}

QString AnalysisRun::Message() const
{
    const QString tail = OutputTail();
    return m_message.isEmpty() || tail.isEmpty() ? m_message : m_message + u'\r' + tail;
}

QString AnalysisRun::OutputTail() const
{
    QStringList lines;
    for (const QString& line : m_tail)
        lines << line;
    return lines.join(u'\r');
}

void AnalysisRun::scheduleRead()
{
    if (m_readScheduled)
        return;
    m_readScheduled = true;
    QMetaObject::invokeMethod(this, &AnalysisRun::readOutput, Qt::QueuedConnection);
}

void AnalysisRun::readOutput()
{
    m_readScheduled = false;
    if (!m_process)
        return;
    // A progress handler may run the event loop (a modal progress dialog
    // does): a call from there waits for its turn, so that lines keep their order.
    if (m_reading) {
        scheduleRead();
        return;
    }
    m_reading = true;
    const QByteArray piece = m_process->read(kReadChunk);
    takeBytes(piece.constData(), piece.size());
    m_reading = false;
    if (m_process->bytesAvailable() > 0)
        scheduleRead();
    else if (m_exited)
        finish();
}

void AnalysisRun::takeBytes(const char* data, qsizetype size)
{
    qsizetype pos = 0;
    while (pos < size) {
        const auto* found =
            static_cast<const char*>(std::memchr(data + pos, '\n', static_cast<std::size_t>(size - pos)));
        const qsizetype end = found ? found - data : size;
        // Only the first kMaxLineBytes of a line are kept; the rest is passed over.
        const qsizetype room = kMaxLineBytes - m_line.size();
        const qsizetype take = std::min(end - pos, std::max<qsizetype>(room, 0));
        m_line.append(data + pos, take);
        if (take < end - pos)
            m_lineCut = true;
        if (!found)
            break;
        endLine();
        pos = end + 1;
    }
}

void AnalysisRun::endLine()
{
    QString line = QString::fromLocal8Bit(m_line);
    m_line.clear();
    if (line.endsWith(u'\r'))
        line.chop(1);
    if (m_lineCut)
        line += QStringLiteral(" ...");
    m_lineCut = false;

    m_console += line + u'\n';
    // The console text keeps its end: a runaway program's last lines are what tell.
    if (m_console.size() > kMaxConsoleChars)
        m_console.remove(0, m_console.size() - kMaxConsoleChars / 2);
    if (!line.trimmed().isEmpty()) {
        m_tail.push_back(line.trimmed());
        if (m_tail.size() > static_cast<std::size_t>(kShownConsoleLines))
            m_tail.pop_front();
    }
    emit progress(line);
    if (kd::isFrequencyProgressLine(line.toStdString()))
        emit frequencyDone(++m_frequencyLines);
}

void AnalysisRun::processFinished(int exitCode, QProcess::ExitStatus status)
{
    m_exited = true;
    m_exitCode = exitCode;
    m_exitStatus = status;
    // The output still buffered is taken piece by piece before the run ends.
    if (!m_readScheduled)
        readOutput();
}

void AnalysisRun::finish()
{
    if (!m_line.isEmpty() || m_lineCut)
        endLine();
    m_process->deleteLater();
    m_process = nullptr;

    if (m_cancelled) {
        // Nothing of the run reaches the project's folder.
        fail(RunOutcome::Cancelled, CancelledMessage());
    } else {
        judgeExit();
        // Nothing of a run whose run folder failed it is placed or
        // removed beside the project.
        if (const QString fault = runFolderFault(); !fault.isEmpty())
            fail(RunOutcome::RunFolderFailed, detail(fault));
        else
            putResultsInPlace();
    }
    cleanUp();
    emit finished(m_outcome == RunOutcome::Succeeded);
}

void AnalysisRun::judgeExit()
{
    if (m_exitStatus != QProcess::NormalExit)
        fail(RunOutcome::Crashed, detail(QStringLiteral("The analysis program stopped abnormally.")));
    else if (m_exitCode != 0)
        fail(RunOutcome::ExitStatus,
             detail(QStringLiteral("The analysis program ended with exit status %1.").arg(m_exitCode)));
    else if (!runWrote(m_plotDataPath))
        fail(RunOutcome::NoPlotData, detail(QStringLiteral("The analysis program wrote no plot data file.")));
    else
        m_outcome = RunOutcome::Succeeded;
}

QString AnalysisRun::runFolderFault()
{
    // The message names the temporary folder: the run folder goes, and that
    // is the folder the user can act on.
    const QString tempFolder = ShownPath(QFileInfo(m_runFolder->Path()).absolutePath());
    const QString left = leftAsTheyWere();
    // Whatever the program said then, nothing of the run is left to place.
    if (m_runFolder->WasRemoved())
        return QStringLiteral("The folder of the run in the temporary folder %1 was removed during the run. %2")
            .arg(tempFolder, left);
    // The program writes its report whenever it completes: a complete run
    // without one lost it in its folder, and is no complete run.
    if (m_outcome == RunOutcome::Succeeded)
        return runWrote(ChangeFileExt(m_projectPath, QLatin1String(kd::kReportExtension)))
                   ? QString()
                   : QStringLiteral("The report of the run was not found in its folder in the temporary folder %1. %2")
                         .arg(tempFolder, left);
    // The program's own files are named relative to its run folder:
    // a last line naming one it could not open, read or write (or its lock
    // file) tells a fault of that folder, not of the project.
    const auto failure = m_outcome == RunOutcome::ExitStatus && !m_tail.empty()
                             ? kd::parseFileFailureLine(m_tail.back().toStdString())
                             : std::nullopt;
    QString file = failure ? QFile::decodeName(failure->file.c_str()) : QString();
    if (file.startsWith(m_runFolder->Path() + u'/'))
        file.remove(0, m_runFolder->Path().size() + 1);
    else if (file.isEmpty() || !QDir::isRelativePath(file))
        return QString();
    const std::string& reason = failure->reason;
    if (failure->writing && kd::isNoRoomReason(reason))
        return QStringLiteral("The temporary folder %1 has no room for the files of the run (%2). The results beside "
                              "the project were left as they were; make room there, or name another folder in TMPDIR.")
            .arg(tempFolder, QString::fromLocal8Bit(reason.c_str()));
    file = inRunFolder(file);
    return runFileFault(file, whatBefell(*failure, file == QLatin1String(kd::kRunLockName)));
}

void AnalysisRun::putResultsInPlace()
{
    // A complete run gives all its results; a failed one its report and run
    // notes, which say why.
    const bool complete = m_outcome == RunOutcome::Succeeded;
    // Nothing the program wrote is lost when its results cannot be placed:
    // its folder stays, and the message says where.
    const auto keepRunFolder = [this] {
        const QString keptAt = m_runFolder->Keep();
        return keptAt.isEmpty() ? QStringLiteral("The files of the run are in %1 until the next run.")
                                      .arg(ShownPath(m_runFolder->Path()))
                                : QStringLiteral("The files of the run were kept in %1.").arg(ShownPath(keptAt));
    };
    const QString folderRemoved = QStringLiteral("The folder of the project was removed during the run.");
    QStringList notes;
    if (m_projectFolder.WasRemoved()) {
        notes << folderRemoved << keepRunFolder();
    } else {
        // A complete run's report and plot data file were checked: they are
        // placed whatever befalls them now (a copy of one that went fails).
        QStringList results;
        for (const kd::OutputKind& kind : kd::kOutputKinds)
            if (complete ? isReport(kind) || isPlotData(kind) || runWrote(resultPath(kind))
                         : !isPlotData(kind) && runWrote(resultPath(kind)))
                results << resultPath(kind);
        const Placing placing = placeResults(results);
        if (!placing.runFolderFault.isEmpty()) {
            // Nothing was changed beside the project, and the run folder goes.
            if (complete)
                fail(RunOutcome::RunFolderFailed, detail(placing.runFolderFault));
            else
                m_message += u'\r' + placing.runFolderFault;
            return;
        }
        if (!placing.problem.isEmpty())
            notes << placing.problem + u'\r' + keepRunFolder();
        // The folder removed or moved meanwhile: the project's path names
        // another folder now, or none. Its results are not where the project
        // is looked for, and the plots must not read another folder's plot
        // data file under that path.
        if (m_projectFolder.WasRemoved()) {
            notes << folderRemoved;
        } else if (!m_projectFolder.IsAtPath()) {
            const QString now = m_projectFolder.CurrentPath();
            QString moved = QStringLiteral("The folder of the project was moved during the run");
            if (now.isEmpty())
                moved += u'.';
            else if (placing.placed.isEmpty())
                moved += QStringLiteral(": it is now %1.").arg(ShownPath(now));
            else
                moved += QStringLiteral(": the files of the run are in %1.").arg(ShownPath(now));
            notes << moved;
        }
    }
    if (notes.isEmpty())
        return;
    if (complete)
        fail(RunOutcome::NotPlaced, detail(notes.join(u'\r')));
    else
        m_message += u'\r' + notes.join(u'\r');
}

void AnalysisRun::cleanUp()
{
    m_runFolder.reset();
    m_projectFolder.Close();
}
