#include "AnalysisRun.h"

#include "AppTestSupport.h"
#include "DataUnit.h"
#include "FileFailureLine.h"
#include "InputLimits.h"
#include "ProgressLine.h"
#include "RunFiles.h"
#include "RunFolder.h"
#include "RunWait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Two layers 16 m deep, a pile of 12 m, two piles along x, three frequencies.
QByteArray project(const char* pileLength = "12", const char* frequencies = "3 0.5 2")
{
    return QByteArray("Run test\r\n2 \r\n2\r\n4 6 150 0.4 1.8 0.05\r\n5 10 250 0.35 1.9 0.03\r\n"
                      "30000000 0.0063617251 0.28274334 0.25 0.3 2.5 0.01\r\n")
           + pileLength + "\r\n2\r\n-0.9 0 \r\n0.9 0 \r\n200 500 200000 0.05\r\n" + frequencies + "\r\n";
}

void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every entry of a folder with its content: equal states mean nothing there
// was created, removed or changed.
QStringList folderState(const QString& dir)
{
    QStringList state;
    for (const std::string& entry : kdtest::snapshot(QFile::encodeName(dir).toStdString()))
        state << QString::fromStdString(entry);
    return state;
}

// Every entry of a folder by name, hidden ones too.
QStringList allEntries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A project that keeps kdcalc busy long after its first frequency.
QByteArray slowProject()
{
    return QByteArray::fromStdString(kdtest::slowProjectText(kd::kMaxFrequencies));
}

// Which run each result beside run.kld is of ("new": the fake program's,
// "earlier": writeEarlierResults', "none": not there), and whether those
// there are all of one run.
struct ResultSet {
    QString text;
    bool ofOneRun = true;
};

ResultSet resultSetIn(const QString& dir)
{
    const struct {
        const char* name;
        const char* label;
        QByteArray newStart;
    } kinds[] = {{"run.klo", "report", " FAKE"},
                 {"run.klr", "run notes", " FAKE RUN NOTES"},
                 {"run.klp", "plot data", "           1           1\n"}};
    ResultSet set;
    QStringList parts;
    QString run;
    for (const auto& kind : kinds) {
        const QString file = QDir(dir).filePath(kind.name);
        const QString of = !QFile::exists(file) ? "none" : readAll(file).startsWith(kind.newStart) ? "new" : "earlier";
        parts << QStringLiteral("%1 %2").arg(kind.label, of);
        if (of != "none") {
            set.ofOneRun = set.ofOneRun && (run.isEmpty() || run == of);
            run = of;
        }
    }
    set.text = parts.join(", ");
    return set;
}

// No run holds the lock of the folder: the program that ran there has ended
// (or the folder is gone: a later run removed it).
bool runFolderFree(const QString& dir)
{
    const int fd = ::open(QFile::encodeName(QDir(dir).filePath("kdcalc.lock")).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return !QFileInfo::exists(dir);
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// TMPDIR names `path` while this lives, and is then as it was.
class TmpDirSetting {
public:
    explicit TmpDirSetting(const QString& path) : m_had(qEnvironmentVariableIsSet("TMPDIR")), m_old(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~TmpDirSetting()
    {
        if (m_had)
            qputenv("TMPDIR", m_old);
        else
            qunsetenv("TMPDIR");
    }
    TmpDirSetting(const TmpDirSetting&) = delete;
    TmpDirSetting& operator=(const TmpDirSetting&) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

// A tmpfs of the given size mounted on a folder of its own, which is the
// temporary folder (TMPDIR) of the runs while it lasts. Unmounted, and TMPDIR
// as it was, when it goes.
class SmallTempFolder {
public:
    explicit SmallTempFolder(const QByteArray& size)
    {
        if (!m_point.isValid()) {
            m_problem = m_point.errorString();
            return;
        }
        if (::mount("tmpfs", QFile::encodeName(path()).constData(), "tmpfs", 0, ("size=" + size).constData()) != 0) {
            m_problem = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        m_mounted = true;
        m_setting.emplace(path());
    }
    ~SmallTempFolder()
    {
        if (!m_mounted)
            return;
        m_setting.reset();
        ::umount2(QFile::encodeName(path()).constData(), MNT_DETACH);
    }
    SmallTempFolder(const SmallTempFolder&) = delete;
    SmallTempFolder& operator=(const SmallTempFolder&) = delete;

    bool mounted() const { return m_mounted; }
    // Why no tmpfs could be mounted.
    QString problem() const { return m_problem; }
    QString path() const { return m_point.path(); }
    // What the folder holds.
    QStringList entries() const
    {
        return allEntries(path());
    }
    // Fills the file system to its last byte; true when it is full.
    bool fill() const
    {
        const int fd = ::open(QFile::encodeName(QDir(path()).filePath("fill")).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'x');
        int error = 0;
        for (qsizetype left = 1; left > 0;) {
            const ssize_t n = ::write(fd, block.constData(), block.size());
            error = n < 0 ? errno : 0;
            left = n;
        }
        ::close(fd);
        return error == ENOSPC;
    }

private:
    QTemporaryDir m_point;
    QString m_problem;
    bool m_mounted = false;
    std::optional<TmpDirSetting> m_setting;
};

// Runs a host program to its end with the library preloaded that makes the
// file system refuse what `variables` say (FsRefusalsPreload.cpp); false
// when it did not end in time.
bool runWithRefusals(QProcess& host, const QString& program, const QStringList& arguments,
                     const std::vector<std::pair<QString, QString>>& variables)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FS_REFUSALS_PRELOAD_PATH));
    for (const auto& [name, value] : variables)
        env.insert(name, value);
    host.setProcessEnvironment(env);
    host.start(program, arguments);
    return host.waitForFinished(kRunBoundMs);
}

// How a RunHost's run ended, from what it printed: its outcome and reason.
struct RunHostEnd {
    int outcome = -1;
    QString reason;
    QString printed; // all of it

    static RunHostEnd read(const QString& printed)
    {
        RunHostEnd end;
        end.printed = printed;
        const qsizetype at = printed.lastIndexOf(QStringLiteral("outcome "));
        if (at < 0)
            return end;
        const qsizetype lineEnd = printed.indexOf(u'\n', at);
        end.outcome = printed.mid(at + 8, lineEnd - at - 8).toInt();
        const QString rest = printed.mid(lineEnd + 1);
        if (rest.startsWith(QStringLiteral("reason ")))
            end.reason = rest.mid(7).chopped(rest.endsWith(u'\n') ? 1 : 0);
        return end;
    }
};

// The analysis programs started while this holds (they inherit the
// environment) stop after the first console line that holds `text` and wait
// until Release() (tests/support/PauseAfterLine.cpp): a test acts at a known
// point of the real program's run, not in a race with it.
class KdcalcPause {
public:
    explicit KdcalcPause(kd::AnalysisStage stage)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        m_wait = kd::HeldDescriptor(fds[0]);
        m_release = kd::HeldDescriptor(fds[1]);
        // The program inherits the end it waits on, never the one that releases it.
        ::fcntl(m_wait.get(), F_SETFD, 0);
        for (const auto& [name, value] :
             {std::pair<const char*, QByteArray>{"LD_PRELOAD", KDTEST_PAUSE_LIBRARY},
              {"KDTEST_PAUSE_AFTER", QByteArray::fromStdString(kd::frequencyProgressLine(stage, ""))},
              {"KDTEST_PAUSE_FD", QByteArray::number(m_wait.get())}}) {
            m_before.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
            qputenv(name, value);
        }
    }
    ~KdcalcPause()
    {
        Release();
        StopHolding();
    }
    KdcalcPause(const KdcalcPause&) = delete;
    KdcalcPause& operator=(const KdcalcPause&) = delete;

    // False when no pipe could be made: nothing is held.
    bool IsReady() const { return m_release.isOpen(); }
    // Programs started from now on are not held (the environment is as it
    // was); one that is held stays so.
    void StopHolding()
    {
        for (const auto& [name, value] : m_before) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
        m_before.clear();
    }
    // Lets the held programs go on.
    void Release() { m_release.close(); }

private:
    kd::HeldDescriptor m_wait;
    kd::HeldDescriptor m_release;
    std::vector<std::pair<const char*, std::optional<QByteArray>>> m_before; // the variables as they were
};

// Runs `program` on `project` as the front end does, in a RunHost, with the
// file system refusals of `variables` preloaded; how the run ended, or
// nothing when the host did not end in time.
std::optional<RunHostEnd> runInHostWithRefusals(const QString& program, const QString& project,
                                                const std::vector<std::pair<QString, QString>>& variables)
{
    QProcess host;
    if (!runWithRefusals(host, QStringLiteral(RUN_HOST_PATH), {program, project}, variables))
        return std::nullopt;
    return RunHostEnd::read(QString::fromLocal8Bit(host.readAllStandardOutput()));
}

// The temporary folder (TMPDIR) is a new one of its own while this lives.
class OwnTemporaryFolder {
public:
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    TmpDirSetting m_setting{m_dir.path()};
};

} // namespace

class AnalysisRunTest : public QObject {
    Q_OBJECT

private:
    // Results of an earlier run beside run.kld.
    void writeEarlierResults()
    {
        writeProject("earlier report\r\n", QStringLiteral("run.klo"));
        writeProject(" 1 1\r\n earlier plot data\r\n", QStringLiteral("run.klp"));
        writeProject("earlier run notes\r\n", QStringLiteral("run.klr"));
    }

    QString writeProject(const QByteArray& text, const QString& name = QStringLiteral("run.kld"))
    {
        const QString path = m_dir->filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write(text);
        return path;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_log;

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_log = std::make_unique<QTemporaryDir>();
        qputenv("KELDOR_FAKE_LOG", m_log->path().toLocal8Bit());
        qunsetenv("KELDOR_FAKE_MODE");
        qunsetenv("KELDOR_FAKE_THEN");
        qunsetenv("KELDOR_FAKE_LINE");
    }

    void theAnalysisProgramRunsInAPrivateDirectory()
    {
        const QString path = writeProject(project());
        AnalysisRun run(QStringLiteral(KDCALC_PATH));
        QSignalSpy lines(&run, &AnalysisRun::progress);
        QSignalSpy frequencies(&run, &AnalysisRun::frequencyDone);
        QVERIFY(run.Start(path));
        const QString runFolder = run.RunFolderPath();
        QVERIFY(!runFolder.isEmpty());
        QVERIFY(WaitForRunEnd(run));
        QCOMPARE(run.Outcome(), AnalysisRun::RunOutcome::Succeeded);
        QCOMPARE(run.PlotDataPath(), m_dir->filePath("run.klp"));
        QVERIFY(QFile::exists(m_dir->filePath("run.klp")));
        QVERIFY(QFile::exists(m_dir->filePath("run.klo")));
        QVERIFY(QFile::exists(m_dir->filePath("run.klr")));
        // One line per frequency of each stage, the last one first of all counted.
        QCOMPARE(frequencies.count(), 6);
        QCOMPARE(frequencies.last().at(0).toInt(), 6);
        QVERIFY(run.ConsoleText().contains("COMPUTATION COMPLETED."));
        QVERIFY(lines.count() > 6);
        // The scratch files and the file list stayed in the run folder, which is gone.
        QVERIFY(!QDir(runFolder).exists());
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files),
                 QStringList({"run.kld", "run.klo", "run.klp", "run.klr"}));
    }

    void aPileLongerThanTheSoilFails()
    {
        const QString path = writeProject(project("100"));
        AnalysisRun run(QStringLiteral(KDCALC_PATH));
        QVERIFY(run.Start(path));
        QVERIFY(!WaitForRunEnd(run));
        QCOMPARE(run.Outcome(), AnalysisRun::RunOutcome::ExitStatus);
        QVERIFY(run.Message().startsWith("An error occured in running the main program.\r"));
        QVERIFY(run.Message().contains("THE PILE IS LONGER THAN THE SOIL COLUMN"));
        QVERIFY(!QFile::exists(m_dir->filePath("run.klp")));
        // The report beside the project says why.
        QVERIFY(readAll(m_dir->filePath("run.klo")).contains("WARNING - PILE LENGTH IS OVER THE BOTTOM OF THE LAST LAYER."));
    }

    void theFileListNamesTheProjectFilesInFull()
    {
        const QString path = writeProject(project(), QStringLiteral("with blank.kld"));
        QDir::setCurrent(m_dir->path());
        AnalysisRun run(QStringLiteral(FAKE_KDCALC_PATH));
        QVERIFY(run.Start(QStringLiteral("with blank.kld"))); // relative: taken in full
        const QString runFolder = run.RunFolderPath();
        QVERIFY(WaitForRunEnd(run));
        // The outputs are written in the run folder.
        // Named relative to the program's current directory, the run folder.
        QCOMPARE(readAll(m_log->filePath("names.dat")), FileListText(path, "."));
        const QString cwd = QString::fromLocal8Bit(readAll(m_log->filePath("cwd.txt")));
        QVERIFY(!cwd.isEmpty());
        QVERIFY(cwd != m_dir->path());
        QVERIFY(!QDir(cwd).exists());
        QVERIFY(!QFile::exists(m_dir->filePath("names.dat")));
    }

    void failuresOfTheProgram_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QStringList>("left"); // the files beside the project afterwards
        QTest::newRow("crash") << QByteArray("crash") << int(AnalysisRun::RunOutcome::Crashed)
                               << "The analysis program stopped abnormally.\rHORIZONTAL BEHAVIOR"
                               << QStringList{"run.kld"};
        QTest::newRow("status") << QByteArray("status") << int(AnalysisRun::RunOutcome::ExitStatus)
                                << "ended with exit status 2.\rHORIZONTAL BEHAVIOR, AT FREQUENCY =       1.00\rFAKE: "
                                   "THE RUN IS REFUSED"
                                << QStringList{"run.kld", "run.klo", "run.klr"};
        QTest::newRow("no output") << QByteArray("silent") << int(AnalysisRun::RunOutcome::NoPlotData)
                                   << "The analysis program wrote no plot data file." << QStringList{"run.kld"};
    }

    void failuresOfTheProgram()
    {
        QFETCH(QByteArray, mode);
        QFETCH(int, outcome);
        QFETCH(QString, detail);
        QFETCH(QStringList, left);
        const QString path = writeProject(project());
        // An old plot data file must not survive as the result of this run.
        QFile old(m_dir->filePath("run.klp"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("1 1\n");
        old.close();

        qputenv("KELDOR_FAKE_MODE", mode);
        AnalysisRun run(QStringLiteral(FAKE_KDCALC_PATH));
        QSignalSpy finished(&run, &AnalysisRun::finished);
        QVERIFY(run.Start(path));
        QVERIFY(!WaitForRunEnd(run));
        QCOMPARE(int(run.Outcome()), outcome);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().at(0).toBool(), false);
        QVERIFY2(run.Message().startsWith("An error occured in running the main program.\r"), qPrintable(run.Message()));
        QVERIFY2(run.Message().contains(detail), qPrintable(run.Message()));
        QVERIFY2(run.Reason().contains("\rProject file: " + path + "\r"), qPrintable(run.Reason()));
        QVERIFY(!QFile::exists(m_dir->filePath("run.klp")));
        // A report that says why the run failed is put beside the project.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), left);
        if (left.contains("run.klo"))
            QCOMPARE(readAll(m_dir->filePath("run.klo")), QByteArray(" FAKE: THE RUN IS REFUSED\n"));
    }

    void aFloodOfOutputIsTakenInBoundedLines()
    {
        qputenv("KELDOR_FAKE_MODE", "flood");
        AnalysisRun run(QStringLiteral(FAKE_KDCALC_PATH));
        QSignalSpy lines(&run, &AnalysisRun::progress);
        QVERIFY(run.Start(writeProject(project())));
        QVERIFY(!WaitForRunEnd(run));
        QCOMPARE(run.Outcome(), AnalysisRun::RunOutcome::ExitStatus);
        // The frequency line, the 8 MB line cut to its first kilobyte, the last line.
        QCOMPARE(lines.count(), 3);
        const QString cut = lines.at(1).at(0).toString();
        QCOMPARE(cut, QString(AnalysisRun::kMaxLineBytes, u'x') + " ...");
        QCOMPARE(lines.at(2).at(0).toString(), " FAKE: FLOODED");
        // What the failure box shows ends with the program's last line.
        const QStringList tail = run.OutputTail().split(u'\r');
        QCOMPARE(tail.size(), 3);
        QCOMPARE(tail.last(), "FAKE: FLOODED");
        QVERIFY(run.ConsoleText().size() <= AnalysisRun::kMaxConsoleChars);
        QVERIFY(run.Message().endsWith(run.OutputTail()));
    }

    void theShownOutputKeepsTheLastLines()
    {
        // More lines than are shown: the first ones go.
        QTemporaryDir dir;
        const QString script = dir.filePath("many.sh");
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\ni=0\nwhile [ $i -lt 100 ]; do echo \" LINE $i\"; i=$((i+1)); done\nexit 1\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        AnalysisRun run(script);
        QVERIFY(run.Start(writeProject(project())));
        QVERIFY(!WaitForRunEnd(run));
        const QStringList tail = run.OutputTail().split(u'\r');
        QCOMPARE(tail.size(), AnalysisRun::kShownConsoleLines);
        QCOMPARE(tail.first(), "LINE 70");
        QCOMPARE(tail.last(), "LINE 99");
    }

    void aPlotDataFileMakesTheRunASuccess()
    {
        qputenv("KELDOR_FAKE_MODE", "ok");
        AnalysisRun run(QStringLiteral(FAKE_KDCALC_PATH));
        QVERIFY(run.Start(writeProject(project())));
        QVERIFY(WaitForRunEnd(run));
        QVERIFY(run.Message().isEmpty());
    }

    void cancelEndsTheProgramAndFails()
    {
        qputenv("KELDOR_FAKE_MODE", "hang");
        AnalysisRun run(QStringLiteral(FAKE_KDCALC_PATH));
        connect(&run, &AnalysisRun::frequencyDone, &run, &AnalysisRun::Cancel);
        QVERIFY(run.Start(writeProject(project())));
        QVERIFY(run.IsRunning());
        QVERIFY(!WaitForRunEnd(run));
        QVERIFY(!run.IsRunning());
        QCOMPARE(run.Outcome(), AnalysisRun::RunOutcome::Cancelled);
        QVERIFY(run.Message().contains("The analysis was cancelled."));
        QVERIFY(run.Message().contains("HORIZONTAL BEHAVIOR"));
        // The part of a report the program had written is not left beside the project.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"run.kld"});
    }

    // The real program on a long project, cancelled once its horizontal
    // stage has begun: beside the project nothing changes, during the run or
    // after it.
    void cancelKeepsTheEarlierResults_data()
    {
        QTest::addColumn<bool>("earlier");
        QTest::newRow("earlier results") << true;
        QTest::newRow("none") << false;
    }
    void cancelKeepsTheEarlierResults()
    {
        QFETCH(bool, earlier);
        const QString path = writeProject(slowProject());
        if (earlier)
            writeEarlierResults();
        const QStringList before = folderState(m_dir->path());
        // Cancelled while it waits at its first frequency: surely in the middle of the run.
        KdcalcPause pause(kd::AnalysisStage::Horizontal);
        QVERIFY(pause.IsReady());
        AnalysisRun run(QStringLiteral(KDCALC_PATH));
        QStringList whileRunning;
        connect(&run, &AnalysisRun::frequencyDone, &run, [&](int count) {
            if (count != 1)
                return;
            whileRunning = folderState(m_dir->path());
            run.Cancel();
        });
        QVERIFY(run.Start(path));
        const QString runFolder = run.RunFolderPath();
        QVERIFY(!WaitForRunEnd(run));
        QCOMPARE(run.Outcome(), AnalysisRun::RunOutcome::Cancelled);
        QCOMPARE(whileRunning, before);
        QCOMPARE(folderState(m_dir->path()), before);
        QVERIFY(!QDir(runFolder).exists());
    }

    // The front end killed in the middle of a run: whatever becomes of the
    // program, the earlier results beside the project stay whole.
    void theEarlierResultsOutliveAKilledFrontEnd()
    {
        // A temporary folder of its own: no run of another test removes the
        // killed run's folder while this one looks at it.
        const OwnTemporaryFolder temp;
        const QString path = writeProject(slowProject());
        writeEarlierResults();
        const QStringList before = folderState(m_dir->path());
        // The program waits at its first frequency until the front end is killed.
        KdcalcPause pause(kd::AnalysisStage::Horizontal);
        QVERIFY(pause.IsReady());
        QProcess host;
        host.start(QStringLiteral(RUN_HOST_PATH), {QStringLiteral(KDCALC_PATH), path});
        pause.StopHolding();
        QVERIFY(host.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(host.canReadLine() || host.state() == QProcess::NotRunning, kRunBoundMs);
        const QString runFolder = QString::fromLocal8Bit(host.readLine().trimmed());
        QVERIFY2(!runFolder.isEmpty(), host.readAll().constData());
        // Nobody is left to remove the run's folder.
        const auto removeRunFolder = qScopeGuard([&] { QDir(runFolder).removeRecursively(); });
        host.kill();
        QVERIFY(host.waitForFinished());
        QCOMPARE(folderState(m_dir->path()), before);
        pause.Release();
        QTRY_VERIFY_WITH_TIMEOUT(runFolderFree(runFolder), kRunBoundMs);
        QCOMPARE(folderState(m_dir->path()), before);
    }

    // A run removes what runs that no longer go on left behind: their folders
    // under the temporary folder and their staged copies beside the project;
    // never what a run still going uses, another user's, or through a link.
    void leftoversOfEndedRunsAreRemoved_data()
    {
        QTest::addColumn<QString>("where"); // "temp" or "project"
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");  // folder, locked folder, busy folder, file, locked file, link, foreign
        QTest::addColumn<bool>("removed");
        QTest::newRow("folder of an ended run") << "temp" << "keldor-run-a1B2c3D4e5F6" << "folder" << true;
        QTest::newRow("folder of a run going on") << "temp" << "keldor-run-d4e5f6G7h8I9" << "locked folder" << false;
        QTest::newRow("folder the program still runs in") << "temp" << "keldor-run-g7h8i9J1k2L3" << "busy folder" << false;
        QTest::newRow("kept folder") << "temp" << "keldor-kept-j1k2l3M4n5O6" << "folder" << false;
        QTest::newRow("link to a folder") << "temp" << "keldor-run-m4n5o6P7q8R9" << "link" << false;
        QTest::newRow("another user's folder") << "temp" << "keldor-run-p7q8r9S1t2U3" << "foreign folder" << false;
        QTest::newRow("other folder") << "temp" << "keldor-a1b2c3" << "folder" << false;
        QTest::newRow("copy of an ended run") << "project" << ".keldor-1a2b3c4d5e6f.klo" << "file" << true;
        QTest::newRow("copy of a run going on") << "project" << ".keldor-5e6f7a8b9c0d.klp" << "locked file" << false;
        QTest::newRow("link named like a copy") << "project" << ".keldor-9c0d1e2f3a4b.klr" << "link" << false;
        QTest::newRow("another user's copy") << "project" << ".keldor-3a4b5c6d7e8f.klo" << "foreign file" << false;
        QTest::newRow("other hidden file") << "project" << ".keldorrc" << "file" << false;
        // A user's own entries that look like a run's: only the exact forms
        // a run makes are its own.
        QTest::newRow("user's notes") << "project" << ".keldor-notes.txt" << "file" << false;
        QTest::newRow("user's settings") << "project" << ".keldor-settings" << "file" << false;
        QTest::newRow("copy form, other extension") << "project" << ".keldor-1a2b3c4d5e6f.txt" << "file" << false;
        QTest::newRow("copy form, random part too short") << "project" << ".keldor-1a2b3c4d.klo" << "file" << false;
        QTest::newRow("copy form, random part too long") << "project" << ".keldor-1a2b3c4d5e6f7.klo" << "file" << false;
        QTest::newRow("copy form, not letters or digits") << "project" << ".keldor-1a2b3c-d5e6f.klp" << "file" << false;
        QTest::newRow("user's backup folder") << "temp" << "keldor-run-mybackup" << "folder" << false;
        QTest::newRow("run folder form, random part too short") << "temp" << "keldor-run-a1b2c3" << "folder" << false;
        QTest::newRow("run folder form, something after it") << "temp" << "keldor-run-a1B2c3D4e5F6.old" << "folder"
                                                               << false;
    }
    void leftoversOfEndedRunsAreRemoved()
    {
        QFETCH(QString, where);
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, removed);
        if (kind.startsWith("foreign") && geteuid() != 0)
            QSKIP("only the superuser can give an entry to another user");
        const OwnTemporaryFolder temp;
        const QString folder = where == "temp" ? temp.path() : m_dir->path();
        const QString entry = QDir(folder).filePath(name);
        const QByteArray entryName = QFile::encodeName(entry);
        // What a link names, outside both folders.
        QTemporaryDir outside;
        writeFile(outside.filePath("outside.txt"), "outside\n");
        int lock = -1;
        const auto unlock = qScopeGuard([&] {
            if (lock >= 0)
                ::close(lock);
        });
        if (kind.endsWith("folder")) {
            QVERIFY(QDir(folder).mkpath(name + "/scratch"));
            writeFile(entry + "/scratch/STG.CBM", "scratch\n");
        } else if (kind.endsWith("file")) {
            writeFile(entry, "staged\n");
        } else {
            QVERIFY(::symlink(QFile::encodeName(outside.path()).constData(), entryName.constData()) == 0);
        }
        if (kind.startsWith("locked")) {
            lock = ::open(entryName.constData(), O_RDONLY | O_CLOEXEC);
            QVERIFY(lock >= 0 && ::flock(lock, LOCK_EX) == 0);
        } else if (kind == "busy folder") {
            lock = ::open(QFile::encodeName(entry + "/kdcalc.lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            QVERIFY(lock >= 0 && ::flock(lock, LOCK_EX) == 0);
        } else if (kind.startsWith("foreign")) {
            QVERIFY(::lchown(entryName.constData(), 65534, 65534) == 0);
        }
        const QString outsideState = folderState(outside.path()).join(u'\n');

        qputenv("KELDOR_FAKE_MODE", "ok");
        AnalysisRun run(QStringLiteral(FAKE_KDCALC_PATH));
        QVERIFY(run.Start(writeProject(project())));
        QVERIFY(WaitForRunEnd(run));
        struct stat st {};
        QCOMPARE(::lstat(entryName.constData(), &st) != 0, removed);
        QCOMPARE(folderState(outside.path()).join(u'\n'), outsideState);
    }

    // Two runs side by side: the second leaves the folder of the first,
    // which goes on in another front end, and the run after the first has
    // ended removes it.
    void aRunLeavesTheFolderOfARunInAnotherFrontEnd()
    {
        const OwnTemporaryFolder temp;
        // The other front end's program waits at its first frequency until it is killed.
        KdcalcPause pause(kd::AnalysisStage::Horizontal);
        QVERIFY(pause.IsReady());
        QProcess host;
        host.start(QStringLiteral(RUN_HOST_PATH), {QStringLiteral(KDCALC_PATH), writeProject(slowProject(), "slow.kld")});
        pause.StopHolding();
        const auto killHost = qScopeGuard([&] {
            host.kill();
            host.waitForFinished();
        });
        QVERIFY(host.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(host.canReadLine() || host.state() == QProcess::NotRunning, kRunBoundMs);
        const QString other = QString::fromLocal8Bit(host.readLine().trimmed());
        QVERIFY2(other.startsWith(temp.path() + "/keldor-run-"), qPrintable(other));

        qputenv("KELDOR_FAKE_MODE", "ok");
        const QString path = writeProject(project());
        {
            AnalysisRun run(QStringLiteral(FAKE_KDCALC_PATH));
            QVERIFY(run.Start(path));
            QVERIFY(WaitForRunEnd(run));
        }
        QVERIFY(QFileInfo(QDir(other).filePath("names.dat")).isFile());
        QCOMPARE(host.state(), QProcess::Running);

        host.kill();
        QVERIFY(host.waitForFinished());
        // The analysis program ends at its next console line.
        pause.Release();
        QTRY_VERIFY_WITH_TIMEOUT(runFolderFree(other), kRunBoundMs);
        AnalysisRun run(QStringLiteral(FAKE_KDCALC_PATH));
        QVERIFY(run.Start(path));
        QVERIFY(WaitForRunEnd(run));
        QVERIFY(!QFileInfo::exists(other));
        QCOMPARE(allEntries(temp.path()), QStringList());
    }

    // What would stop the results from being put in place is refused before
    // the program runs, and nothing is changed.
    void resultsThatCannotBeReplacedAreRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("result");  // the file that is refused
        QTest::addColumn<QString>("problem");
        QTest::newRow("link") << "run.klo" << "is a symbolic link";
        QTest::newRow("dangling link") << "run.klp" << "is a symbolic link";
        QTest::newRow("folder") << "run.klr" << "is not a regular file";
        QTest::newRow("the project") << "run.klo" << "is the same file as the project file";
        // Made read-only by its user: the run would replace it by a new file.
        QTest::newRow("read-only report") << "run.klo" << "is read-only";
        QTest::newRow("read-only plot data") << "run.klp" << "is read-only";
        // Neither renamed over nor removed, whoever runs (chattr +i, +a).
        QTest::newRow("immutable report") << "run.klo" << "is marked immutable";
        QTest::newRow("append-only plot data") << "run.klp" << "is marked append-only";
    }
    void resultsThatCannotBeReplacedAreRefusedAtOnce()
    {
        QFETCH(QString, result);
        QFETCH(QString, problem);
        QString path = writeProject(project());
        writeEarlierResults();
        const QString at = m_dir->filePath(result);
        QFile::remove(at);
        const QByteArray name = QFile::encodeName(at);
        if (QTest::currentDataTag() == QByteArray("link"))
            QVERIFY(::symlink("run.kld", name.constData()) == 0);
        else if (QTest::currentDataTag() == QByteArray("dangling link"))
            QVERIFY(::symlink("missing", name.constData()) == 0);
        else if (QTest::currentDataTag() == QByteArray("folder"))
            QVERIFY(QDir(m_dir->path()).mkdir(result));
        else if (QByteArray(QTest::currentDataTag()).startsWith("read-only")) {
            writeProject("earlier result\r\n", result);
            QVERIFY(::chmod(name.constData(), 0444) == 0);
        } else if (problem.startsWith("is marked")) {
            writeProject("earlier result\r\n", result);
            if (!CanSetFileAttributes(at))
                QSKIP("file attributes cannot be set here (superuser and a file system that has them)");
            QVERIFY(SetFileAttribute(at, problem.endsWith("immutable") ? FS_IMMUTABLE_FL : FS_APPEND_FL, true));
        } else {
            // The project is a link to its own report.
            QVERIFY(QFile::rename(path, at));
            path = m_dir->filePath("run.kld");
            QVERIFY(::symlink("run.klo", QFile::encodeName(path).constData()) == 0);
        }
        const auto clearAttributes = qScopeGuard([&] {
            if (problem.startsWith("is marked"))
                SetFileAttribute(at, FS_IMMUTABLE_FL | FS_APPEND_FL, false);
        });
        const QStringList before = folderState(m_dir->path());
        AnalysisRun run(QStringLiteral(FAKE_KDCALC_PATH));
        QVERIFY(!run.Start(path));
        QCOMPARE(run.Outcome(), AnalysisRun::RunOutcome::NotStarted);
        QCOMPARE(run.Message(), "The analysis is not started: the result file " + at + " " + problem + ".");
        QVERIFY(!QFile::exists(m_log->filePath("names.dat")));
        QCOMPARE(folderState(m_dir->path()), before);
    }

    // A folder whose entries cannot be renamed over or removed is refused
    // before the run, and nothing is left in it: no probe, no copy.
    void aMarkedFolderIsRefusedAtOnce_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("problem");
        QTest::newRow("immutable") << int(FS_IMMUTABLE_FL) << "it is marked immutable";
        QTest::newRow("append-only") << int(FS_APPEND_FL) << "it is marked append-only";
    }
    void aMarkedFolderIsRefusedAtOnce()
    {
        QFETCH(int, flag);
        QFETCH(QString, problem);
        const QString folder = m_dir->filePath("marked");
        QVERIFY(QDir(m_dir->path()).mkdir("marked"));
        const QString path = writeProject(project(), "marked/run.kld");
        writeProject("earlier report\r\n", "marked/run.klo");
        if (!CanSetFileAttributes(folder))
            QSKIP("file attributes cannot be set here (superuser and a file system that has them)");
        QVERIFY(SetFileAttribute(folder, flag, true));
        const auto clear = qScopeGuard([&] { SetFileAttribute(folder, flag, false); });
        const QStringList before = folderState(folder);
        AnalysisRun run(QStringLiteral(FAKE_KDCALC_PATH));
        QVERIFY(!run.Start(path));
        QCOMPARE(run.Outcome(), AnalysisRun::RunOutcome::NotStarted);
        QCOMPARE(run.Message(), "The analysis is not started: the results cannot be written in the folder " + folder
                                    + ": " + problem + ".");
        QCOMPARE(folderState(folder), before);
    }

    void aReadOnlyFolderIsRefusedAtOnce_data()
    {
        QTest::addColumn<bool>("earlier");
        QTest::newRow("earlier results") << true;
        QTest::newRow("none") << false;
    }
    void aReadOnlyFolderIsRefusedAtOnce()
    {
        QFETCH(bool, earlier);
        const QString folder = m_dir->filePath("readonly");
        QVERIFY(QDir(m_dir->path()).mkdir("readonly"));
        const QString path = writeProject(project(), "readonly/run.kld");
        if (earlier)
            writeProject("earlier report\r\n", "readonly/run.klo");
        ::chmod(QFile::encodeName(m_dir->path()).constData(), 0755);
        ::chmod(QFile::encodeName(folder).constData(), 0555);
        const QStringList before = folderState(folder);
        QString message;
        const bool refused = AsOrdinaryUser([&] {
            AnalysisRun run(QStringLiteral(FAKE_KDCALC_PATH));
            return !run.Start(path) && run.Outcome() == AnalysisRun::RunOutcome::NotStarted
                   && run.Message() == "The analysis is not started: the results cannot be written in the folder "
                                           + folder + ": Permission denied.";
        });
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        QVERIFY(refused);
        QCOMPARE(folderState(folder), before);
    }

    // A result of another user's that this one may not write is refused
    // like one its user made read-only.
    void aResultTheUserMayNotWriteIsRefused_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<int>("reportMode");
        QTest::addColumn<QString>("problem");
        QTest::newRow("may not write it") << 0777 << 0644 << "may not be written by this user";
        // It may write the file, but not replace it: a rename over it fails.
        QTest::newRow("shared folder") << 01777 << 0666 << "belongs to another user in a shared folder";
    }
    void aResultTheUserMayNotWriteIsRefused()
    {
        QFETCH(int, folderMode);
        QFETCH(int, reportMode);
        QFETCH(QString, problem);
        if (geteuid() != 0)
            QSKIP("the test runs the check as an ordinary user beside the superuser's report");
        const QString folder = m_dir->filePath("shared");
        QVERIFY(QDir(m_dir->path()).mkdir("shared"));
        const QString path = writeProject(project(), "shared/run.kld");
        const QString report = writeProject("another user's report\r\n", "shared/run.klo");
        ::chmod(QFile::encodeName(m_dir->path()).constData(), 0755);
        ::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode));
        ::chmod(QFile::encodeName(path).constData(), 0644);
        ::chmod(QFile::encodeName(report).constData(), mode_t(reportMode));
        const auto restore = qScopeGuard([&] { ::chmod(QFile::encodeName(folder).constData(), 0755); });
        const QStringList before = folderState(folder);
        const bool refused = AsOrdinaryUser([&] {
            AnalysisRun run(QStringLiteral(FAKE_KDCALC_PATH));
            return !run.Start(path) && run.Outcome() == AnalysisRun::RunOutcome::NotStarted
                   && run.Message() == "The analysis is not started: the result file " + report + " " + problem + ".";
        });
        QVERIFY(refused);
        QCOMPARE(folderState(folder), before);
    }

    // A result that cannot be put in place (here its name became a folder
    // during the run) is named, and so are the files of this run beside the
    // project; the program's files are kept where the message says, and a
    // plot data file beside the project is of the run of the report there.
    void aResultThatCannotBePutInPlaceIsNamed_data()
    {
        QTest::addColumn<QString>("blocked"); // the result that cannot be replaced or removed
        QTest::addColumn<QString>("how");     // "folder": its name became one; "immutable": marked so
        QTest::addColumn<QString>("failure"); // what the message says of it
        QTest::addColumn<QString>("state");   // what the message says of the files beside the project
        QTest::addColumn<QByteArray>("report");   // beside the project after the run, unless blocked
        QTest::addColumn<QByteArray>("runNotes"); // likewise; empty: none
        QTest::newRow("plot data") << "run.klp" << "folder" << "could not be removed: Is a directory."
                                   << "The files beside the project are as they were."
                                   << QByteArray("earlier report\r\n") << QByteArray("earlier run notes\r\n");
        QTest::newRow("report") << "run.klo" << "folder" << "could not be written: Is a directory."
                                << "No file beside the project is of this run; the earlier plot data file and run "
                                   "notes were removed."
                                << QByteArray() << QByteArray();
        QTest::newRow("run notes") << "run.klr" << "folder" << "could not be removed: Is a directory."
                                   << "No file beside the project is of this run; the earlier plot data file was "
                                      "removed."
                                   << QByteArray("earlier report\r\n") << QByteArray();
        QTest::newRow("plot data made immutable during the run")
            << "run.klp" << "immutable" << "could not be removed: Operation not permitted."
            << "The files beside the project are as they were." << QByteArray("earlier report\r\n")
            << QByteArray("earlier run notes\r\n");
    }
    void aResultThatCannotBePutInPlaceIsNamed()
    {
        QFETCH(QString, blocked);
        QFETCH(QString, how);
        QFETCH(QString, failure);
        QFETCH(QString, state);
        QFETCH(QByteArray, report);
        QFETCH(QByteArray, runNotes);
        const QString path = writeProject(project());
        writeEarlierResults();
        const QString blockedPath = m_dir->filePath(blocked);
        if (how == "immutable" && !CanSetFileAttributes(blockedPath))
            QSKIP("file attributes cannot be set here (superuser and a file system that has them)");
        const auto clearAttribute = qScopeGuard([&] { SetFileAttribute(blockedPath, FS_IMMUTABLE_FL, false); });
        AnalysisRun run(QStringLiteral(FAKE_KDCALC_PATH));
        connect(&run, &AnalysisRun::frequencyDone, &run, [&](int count) {
            if (count != 1)
                return;
            if (how == "immutable") {
                QVERIFY(SetFileAttribute(blockedPath, FS_IMMUTABLE_FL, true));
                return;
            }
            QFile::remove(blockedPath);
            QDir(m_dir->path()).mkpath(blocked + "/inside");
        });
        QVERIFY(run.Start(path));
        QVERIFY(!WaitForRunEnd(run));
        QCOMPARE(run.Outcome(), AnalysisRun::RunOutcome::NotPlaced);
        const QString keptIn = QStringLiteral("\rThe files of the run were kept in ");
        const QString reason = run.Reason();
        const qsizetype at = reason.lastIndexOf(keptIn);
        QVERIFY2(at > 0 && reason.endsWith(u'.'), qPrintable(reason));
        const QString kept = reason.mid(at + keptIn.size()).chopped(1);
        QVERIFY2(kept.startsWith(QDir::tempPath() + "/keldor-kept-"), qPrintable(kept));
        const auto removeKept = qScopeGuard([&] { QDir(kept).removeRecursively(); });
        QCOMPARE(reason.left(at), RunFailedMessage() + "\rProject file: " + path + "\rThe result file " + blockedPath
                                      + " " + failure + "\r" + QString(state).replace("%1", m_dir->path()));
        QVERIFY(readAll(QDir(kept).filePath("run.klp")).startsWith("           1           1\n"));
        // No later run takes the kept folder for a leftover.
        AnalysisRun next(QStringLiteral(FAKE_KDCALC_PATH));
        QVERIFY(next.Start(writeProject(project(), "next.kld")));
        QVERIFY(WaitForRunEnd(next));
        QVERIFY(QFile::exists(QDir(kept).filePath("run.klp")));
        if (blocked != "run.klo")
            QCOMPARE(readAll(m_dir->filePath("run.klo")), report);
        if (blocked != "run.klr")
            QCOMPARE(readAll(m_dir->filePath("run.klr")), runNotes);
        const bool plotDataKept = blocked == "run.klp";
        QCOMPARE(QFileInfo(m_dir->filePath("run.klp")).isDir(), plotDataKept && how == "folder");
        if (how == "immutable")
            QCOMPARE(readAll(blockedPath), QByteArray(" 1 1\r\n earlier plot data\r\n"));
        QStringList entries{"next.kld", "next.klo", "next.klp", "next.klr", "run.kld", "run.klo"};
        if (plotDataKept)
            entries << "run.klp";
        if (!runNotes.isEmpty() || blocked == "run.klr")
            entries << "run.klr";
        entries.sort();
        QCOMPARE(allEntries(m_dir->path()), entries);
    }

    // Whenever the placing of results stops (a kill between two of its
    // steps), the report, run notes and plot data file beside the project
    // are of one run.
    void everyStepOfPlacingLeavesFilesOfOneRun_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("steps"); // the changes beside the project, in order
        QTest::newRow("complete run")
            << QByteArray("ok") << int(AnalysisRun::RunOutcome::Succeeded)
            << QStringList{"run.klp: report earlier, run notes earlier, plot data none",
                           "run.klr: report earlier, run notes none, plot data none",
                           "run.klo: report new, run notes none, plot data none",
                           "run.klr: report new, run notes new, plot data none",
                           "run.klp: report new, run notes new, plot data new"};
        QTest::newRow("failed run")
            << QByteArray("status") << int(AnalysisRun::RunOutcome::ExitStatus)
            << QStringList{"run.klp: report earlier, run notes earlier, plot data none",
                           "run.klr: report earlier, run notes none, plot data none",
                           "run.klo: report new, run notes none, plot data none",
                           "run.klr: report new, run notes new, plot data none"};
        // A complete run writes its report: without one the run folder lost
        // it, and the earlier results stay as they were.
        QTest::newRow("complete run without report")
            << QByteArray("plotonly") << int(AnalysisRun::RunOutcome::RunFolderFailed) << QStringList();
    }
    void everyStepOfPlacingLeavesFilesOfOneRun()
    {
        QFETCH(QByteArray, mode);
        QFETCH(int, outcome);
        QFETCH(QStringList, steps);
        const QString path = writeProject(project());
        writeEarlierResults();
        const QStringList earlier = folderState(m_dir->path());
        qputenv("KELDOR_FAKE_MODE", mode);
        AnalysisRun run(QStringLiteral(FAKE_KDCALC_PATH));
        QStringList seen;
        connect(&run, &AnalysisRun::resultFileChanged, &run, [&](const QString& changed) {
            const ResultSet set = resultSetIn(m_dir->path());
            seen << QFileInfo(changed).fileName() + ": " + set.text;
            if (!set.ofOneRun)
                seen << "MIXED";
            // No other run puts results in the folder meanwhile.
            const int folder = ::open(QFile::encodeName(m_dir->path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (::flock(folder, LOCK_EX | LOCK_NB) == 0)
                seen << "UNLOCKED";
            ::close(folder);
        });
        QVERIFY(run.Start(path));
        WaitForRunEnd(run);
        QVERIFY2(seen == steps, qPrintable(seen.join(u'\n')));
        QCOMPARE(int(run.Outcome()), outcome);
        if (steps.isEmpty()) {
            QCOMPARE(folderState(m_dir->path()), earlier);
            QCOMPARE(run.Reason(), RunFailedMessage() + "\rProject file: " + path
                                       + "\rThe report of the run was not found in its folder in the temporary folder "
                                       + QDir::tempPath() + ". The results beside the project were left as they were.");
        }
    }

    // The front end killed while it puts the results in place: the set
    // beside the project is of one run, and the next run removes the staged
    // copies and the run folder it left.
    void aKillWhilePlacingLeavesOneRunsSet_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<int>("killAt"); // the change beside the project at which it is killed
        QTest::addColumn<QString>("set"); // the results beside the project then
        QTest::addColumn<bool>("staged"); // copies not yet renamed are left
        const QString earlier = "report earlier, run notes earlier, plot data none";
        const QString reportOnly = "report earlier, run notes none, plot data none";
        const QString newReport = "report new, run notes none, plot data none";
        const QString newSet = "report new, run notes new, plot data none";
        QTest::newRow("complete, earlier plot data removed") << QByteArray("ok") << 1 << earlier << true;
        QTest::newRow("complete, earlier run notes removed") << QByteArray("ok") << 2 << reportOnly << true;
        QTest::newRow("complete, report placed") << QByteArray("ok") << 3 << newReport << true;
        QTest::newRow("complete, run notes placed") << QByteArray("ok") << 4 << newSet << true;
        QTest::newRow("complete, plot data placed")
            << QByteArray("ok") << 5 << "report new, run notes new, plot data new" << false;
        QTest::newRow("failed, earlier plot data removed") << QByteArray("status") << 1 << earlier << true;
        QTest::newRow("failed, earlier run notes removed") << QByteArray("status") << 2 << reportOnly << true;
        QTest::newRow("failed, report placed") << QByteArray("status") << 3 << newReport << true;
        QTest::newRow("failed, run notes placed") << QByteArray("status") << 4 << newSet << false;
    }
    void aKillWhilePlacingLeavesOneRunsSet()
    {
        QFETCH(QByteArray, mode);
        QFETCH(int, killAt);
        QFETCH(QString, set);
        QFETCH(bool, staged);
        const OwnTemporaryFolder temp;
        const QString path = writeProject(project());
        writeEarlierResults();
        qputenv("KELDOR_FAKE_MODE", mode);
        QProcess host;
        host.start(QStringLiteral(RUN_HOST_PATH), {QStringLiteral(FAKE_KDCALC_PATH), path, QString::number(killAt)});
        QVERIFY(host.waitForStarted());
        QVERIFY(host.waitForFinished(kRunBoundMs));
        QCOMPARE(host.exitStatus(), QProcess::CrashExit);
        const ResultSet beside = resultSetIn(m_dir->path());
        QVERIFY2(beside.ofOneRun, qPrintable(beside.text));
        QCOMPARE(beside.text, set);
        QCOMPARE(QDir(m_dir->path()).entryList({".keldor-*"}, QDir::Files | QDir::Hidden).isEmpty(), !staged);
        QCOMPARE(QDir(temp.path()).entryList({"keldor-run-*"}, QDir::Dirs).size(), 1);

        qputenv("KELDOR_FAKE_MODE", "ok");
        AnalysisRun next(QStringLiteral(FAKE_KDCALC_PATH));
        QVERIFY(next.Start(path));
        QVERIFY(WaitForRunEnd(next));
        QCOMPARE(allEntries(m_dir->path()),
                 QStringList({"run.kld", "run.klo", "run.klp", "run.klr"}));
        QCOMPARE(allEntries(temp.path()), QStringList());
    }

    // The results go to the folder that was checked at the start: moved
    // during the run, it takes them along, and another folder put under its
    // path is left as it was.
    void theResultsGoToTheFolderCheckedAtTheStart_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("moved"); // the end of the message
        QTest::newRow("complete run") << QByteArray("ok") << int(AnalysisRun::RunOutcome::NotPlaced)
                                      << "the files of the run are in %1.";
        QTest::newRow("failed run") << QByteArray("status") << int(AnalysisRun::RunOutcome::ExitStatus)
                                    << "the files of the run are in %1.";
        // Nothing of it is placed, and the earlier results are gone all the same.
        QTest::newRow("failed run without report") << QByteArray("crash") << int(AnalysisRun::RunOutcome::Crashed)
                                                   << "it is now %1.";
    }
    void theResultsGoToTheFolderCheckedAtTheStart()
    {
        QFETCH(QByteArray, mode);
        QFETCH(int, outcome);
        QFETCH(QString, moved);
        QDir base(m_dir->path());
        QVERIFY(base.mkdir("project") && base.mkdir("other"));
        const QString path = writeProject(project(), "project/run.kld");
        writeProject("earlier report\r\n", "project/run.klo");
        writeProject("other report\r\n", "other/run.klo");
        writeProject(" 1 1\r\n other plot data\r\n", "other/run.klp");
        const QStringList other = folderState(base.filePath("other"));
        qputenv("KELDOR_FAKE_MODE", mode);
        AnalysisRun run(QStringLiteral(FAKE_KDCALC_PATH));
        connect(&run, &AnalysisRun::frequencyDone, &run, [&](int count) {
            if (count != 1)
                return;
            QVERIFY(base.rename("project", "moved"));
            QVERIFY(::symlink("other", QFile::encodeName(base.filePath("project")).constData()) == 0);
        });
        QVERIFY(run.Start(path));
        QVERIFY(!WaitForRunEnd(run));
        QCOMPARE(folderState(base.filePath("other")), other);
        if (mode == "crash")
            QVERIFY(!QFile::exists(base.filePath("moved/run.klo")));
        else
            QVERIFY(readAll(base.filePath("moved/run.klo")).startsWith(" FAKE"));
        QCOMPARE(QFile::exists(base.filePath("moved/run.klp")), mode == "ok");
        // Even a complete run fails: the plots would read the other folder's
        // plot data file under the project's path.
        QCOMPARE(int(run.Outcome()), outcome);
        QVERIFY2(run.Reason().endsWith("\rThe folder of the project was moved during the run: "
                                       + moved.arg(base.filePath("moved"))),
                 qPrintable(run.Reason()));
    }

    // The project's folder removed during the run: the message says so,
    // and the files of the run are kept where it says.
    void aProjectFolderRemovedDuringTheRunIsNamedSo_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<int>("outcome");
        QTest::newRow("complete run") << QByteArray("ok") << int(AnalysisRun::RunOutcome::NotPlaced);
        QTest::newRow("failed run") << QByteArray("status") << int(AnalysisRun::RunOutcome::ExitStatus);
    }
    void aProjectFolderRemovedDuringTheRunIsNamedSo()
    {
        QFETCH(QByteArray, mode);
        QFETCH(int, outcome);
        const OwnTemporaryFolder temp;
        QDir base(m_dir->path());
        QVERIFY(base.mkdir("project"));
        const QString path = writeProject(project(), "project/run.kld");
        writeProject("earlier report\r\n", "project/run.klo");
        qputenv("KELDOR_FAKE_MODE", mode);
        AnalysisRun run(QStringLiteral(FAKE_KDCALC_PATH));
        connect(&run, &AnalysisRun::frequencyDone, &run, [&](int count) {
            if (count == 1)
                QVERIFY(QDir(base.filePath("project")).removeRecursively());
        });
        QVERIFY(run.Start(path));
        QVERIFY(!WaitForRunEnd(run));
        QCOMPARE(int(run.Outcome()), outcome);
        const QString reason = run.Reason();
        const QString keptIn = "\rThe folder of the project was removed during the run.\rThe files of the run were "
                               "kept in ";
        const qsizetype at = reason.indexOf(keptIn);
        QVERIFY2(at > 0 && !reason.contains("(deleted)") && reason.endsWith(u'.'), qPrintable(reason));
        const QString kept = reason.mid(at + keptIn.size()).chopped(1);
        QVERIFY2(kept.startsWith(temp.path() + "/keldor-kept-"), qPrintable(kept));
        QVERIFY(readAll(QDir(kept).filePath("run.klo")).startsWith(" FAKE"));
        QVERIFY(!QFileInfo::exists(base.filePath("project")));
    }

    // The project's folder removed as the results are about to be put in
    // place (a preloaded library removes it as its lock is taken): the
    // message says that it was removed, not moved; also where the file
    // system no longer answers for the held folder (ESTALE, as a FUSE mount
    // with hard_remove does).
    void aProjectFolderRemovedAsTheResultsArePlacedIsNamedSo_data()
    {
        QTest::addColumn<bool>("stale");
        QTest::newRow("no link left") << false;
        QTest::newRow("stale handle") << true;
    }
    void aProjectFolderRemovedAsTheResultsArePlacedIsNamedSo()
    {
        QFETCH(bool, stale);
        const OwnTemporaryFolder temp;
        QDir base(m_dir->path());
        QVERIFY(base.mkdir("project"));
        const QString path = writeProject(project(), "project/run.kld");
        const QString folder = QFileInfo(base.filePath("project")).canonicalFilePath();
        std::vector<std::pair<QString, QString>> refusals{{"KELDOR_TEST_REMOVE_AT_LOCK", folder}};
        if (stale)
            refusals.emplace_back("KELDOR_TEST_STALE_WHEN_REMOVED", "1");
        const auto end = runInHostWithRefusals(QStringLiteral(FAKE_KDCALC_PATH), path, refusals);
        QVERIFY(end);
        QVERIFY2(end->outcome == int(AnalysisRun::RunOutcome::NotPlaced), qPrintable(end->printed));
        QVERIFY2(end->reason.endsWith("\rThe folder of the project was removed during the run."),
                 qPrintable(end->reason));
        QVERIFY(!QFileInfo::exists(base.filePath("project")));
    }

    // After a failed run the report and run notes beside the project are
    // this run's or none: never an earlier run's beside a project that now
    // holds other input.
    void aFailedRunLeavesNoEarlierReport_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("crash, no report") << QByteArray("crash") << QStringList{"run.kld"};
        QTest::newRow("no plot data, no report") << QByteArray("silent") << QStringList{"run.kld"};
        QTest::newRow("refused, with its report") << QByteArray("status")
                                                  << QStringList{"run.kld", "run.klo", "run.klr"};
    }
    void aFailedRunLeavesNoEarlierReport()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QStringList, left);
        const QString path = writeProject(project());
        writeEarlierResults();
        qputenv("KELDOR_FAKE_MODE", mode);
        AnalysisRun run(QStringLiteral(FAKE_KDCALC_PATH));
        QVERIFY(run.Start(path));
        QVERIFY(!WaitForRunEnd(run));
        QCOMPARE(allEntries(m_dir->path()), left);
        if (left.contains("run.klo"))
            QCOMPARE(readAll(m_dir->filePath("run.klo")), QByteArray(" FAKE: THE RUN IS REFUSED\n"));
    }

    // The real program refuses the input before it writes anything (two
    // piles closer than one diameter): the results of the complete run
    // before it go, and the failure names the refusal.
    void aRefusedInputAfterACompleteRunLeavesNoResults()
    {
        const QString path = writeProject(project());
        {
            AnalysisRun run(QStringLiteral(KDCALC_PATH));
            QVERIFY(run.Start(path));
            QVERIFY(WaitForRunEnd(run));
        }
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList({"run.kld", "run.klo", "run.klp", "run.klr"}));
        writeProject(QByteArray(project()).replace("-0.9 0 \r\n0.9 0 ", "-0.2 0 \r\n0.2 0 "));
        AnalysisRun run(QStringLiteral(KDCALC_PATH));
        QVERIFY(run.Start(path));
        QVERIFY(!WaitForRunEnd(run));
        QCOMPARE(run.Outcome(), AnalysisRun::RunOutcome::ExitStatus);
        QVERIFY2(run.OutputTail().contains("CENTRE DISTANCE"), qPrintable(run.OutputTail()));
        QCOMPARE(allEntries(m_dir->path()),
                 QStringList{"run.kld"});
    }

    // The run folder moved aside during the run and a link to another folder
    // put under its name: the program writes in the folder it was started
    // in, its files are read and removed there, and the other folder is left
    // as it was.
    void aLinkPutUnderTheRunFolderNameGetsNothing_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::newRow("complete run") << QByteArray("ok");
        QTest::newRow("failed run") << QByteArray("status");
    }
    void aLinkPutUnderTheRunFolderNameGetsNothing()
    {
        QFETCH(QByteArray, mode);
        const OwnTemporaryFolder temp;
        const QString path = writeProject(project());
        writeEarlierResults();
        QTemporaryDir other;
        writeFile(other.filePath("run.klo"), "other report\n");
        writeFile(other.filePath("run.klp"), " 1 1\n other plot data\n");
        writeFile(other.filePath("names.dat"), "other list\n");
        const QStringList otherBefore = folderState(other.path());
        qputenv("KELDOR_FAKE_MODE", "pause");
        qputenv("KELDOR_FAKE_THEN", mode);
        AnalysisRun run(QStringLiteral(FAKE_KDCALC_PATH));
        QString aside;
        connect(&run, &AnalysisRun::frequencyDone, &run, [&](int count) {
            if (count != 1)
                return;
            const QByteArray runFolder = QFile::encodeName(run.RunFolderPath());
            aside = run.RunFolderPath() + "-aside";
            QVERIFY(::rename(runFolder.constData(), QFile::encodeName(aside).constData()) == 0);
            QVERIFY(::symlink(QFile::encodeName(other.path()).constData(), runFolder.constData()) == 0);
            writeFile(m_log->filePath("go"), "");
        });
        QVERIFY(run.Start(path));
        const QString runFolder = run.RunFolderPath();
        WaitForRunEnd(run);
        QCOMPARE(run.Outcome(), mode == "ok" ? AnalysisRun::RunOutcome::Succeeded : AnalysisRun::RunOutcome::ExitStatus);
        QCOMPARE(folderState(other.path()), otherBefore);
        QVERIFY(readAll(m_dir->filePath("run.klo")).startsWith(" FAKE"));
        QCOMPARE(readAll(m_dir->filePath("run.klp")).startsWith("           1           1\n"), mode == "ok");
        // The run's own folder was emptied where it was put; the link is not
        // the run's and stays.
        QCOMPARE(allEntries(aside), QStringList());
        QVERIFY(QFileInfo(runFolder).isSymLink());
    }

    // The run folder removed during the run (a cleaner of the temporary
    // folder): whatever the program says then, the results beside the
    // project stay as they were, and the message names the temporary folder.
    void aRunFolderRemovedDuringTheRunKeepsTheEarlierResults_data()
    {
        QTest::addColumn<QByteArray>("then");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("a line the front end does not know") << QByteArray("line") << QByteArray(" FAKE: LOST ITS FILES");
        QTest::newRow("a read failure of a scratch file")
            << QByteArray("line")
            << QByteArray::fromStdString(" " + kd::cannotOpenForReadingText("TRNPLSSW.CBM", "No such file or directory"));
        QTest::newRow("ends without a word") << QByteArray("ok") << QByteArray();
    }
    void aRunFolderRemovedDuringTheRunKeepsTheEarlierResults()
    {
        QFETCH(QByteArray, then);
        QFETCH(QByteArray, line);
        const OwnTemporaryFolder temp;
        const QString path = writeProject(project());
        writeEarlierResults();
        const QStringList before = folderState(m_dir->path());
        qputenv("KELDOR_FAKE_MODE", "pause");
        qputenv("KELDOR_FAKE_THEN", then);
        qputenv("KELDOR_FAKE_LINE", line);
        AnalysisRun run(QStringLiteral(FAKE_KDCALC_PATH));
        connect(&run, &AnalysisRun::frequencyDone, &run, [&](int count) {
            if (count != 1)
                return;
            QVERIFY(QDir(run.RunFolderPath()).removeRecursively());
            writeFile(m_log->filePath("go"), "");
        });
        QVERIFY(run.Start(path));
        QVERIFY(!WaitForRunEnd(run));
        QCOMPARE(run.Outcome(), AnalysisRun::RunOutcome::RunFolderFailed);
        QCOMPARE(run.Reason(), RunFailedMessage() + "\rProject file: " + path + "\rThe folder of the run in the "
                                   "temporary folder " + temp.path() + " was removed during the run. The results "
                                   "beside the project were left as they were.");
        QCOMPARE(folderState(m_dir->path()), before);
        QCOMPARE(allEntries(temp.path()), QStringList());
    }

    // The real program with a file of its run removed from the run folder,
    // or swapped for a link to a file outside, while it runs: the run fails
    // as a fault of the temporary folder, the results beside the project stay
    // as they were, and the file outside is never read or written.
    void aRunFileRemovedOrSwappedInTheRunFolderKeepsTheEarlierResults_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("link");      // swapped for a link to a file outside, else removed
        QTest::addColumn<bool>("vertical");  // at the first frequency of the vertical stage, else of the run
        QTest::newRow("report removed") << "run.klo" << false << false;
        QTest::newRow("run notes swapped for a link") << "run.klr" << true << false;
        QTest::newRow("plot data removed in the vertical stage") << "run.klp" << false << true;
        QTest::newRow("scratch file swapped for a link") << "pldata1" << true << false;
    }
    void aRunFileRemovedOrSwappedInTheRunFolderKeepsTheEarlierResults()
    {
        QFETCH(QString, file);
        QFETCH(bool, link);
        QFETCH(bool, vertical);
        constexpr int kFrequencies = 2;
        const OwnTemporaryFolder temp;
        const QString path = writeProject(QByteArray::fromStdString(kdtest::slowProjectText(kFrequencies)));
        writeEarlierResults();
        const QStringList before = folderState(m_dir->path());
        const QString outside = m_log->filePath("outside.txt");
        writeFile(outside, "OUTSIDE 1 2 3\n");
        // The program waits at its first line of the stage while the file is changed.
        KdcalcPause pause(vertical ? kd::AnalysisStage::VerticalRocking : kd::AnalysisStage::Horizontal);
        QVERIFY(pause.IsReady());
        AnalysisRun run(QStringLiteral(KDCALC_PATH));
        bool changed = false;
        connect(&run, &AnalysisRun::frequencyDone, &run, [&](int count) {
            if (count != (vertical ? kFrequencies + 1 : 1))
                return;
            const QString name = QDir(run.RunFolderPath()).filePath(file);
            QVERIFY(QFile::remove(name));
            if (link)
                QVERIFY(QFile::link(outside, name));
            changed = true;
            pause.Release();
        });
        QVERIFY(run.Start(path));
        QVERIFY(!WaitForRunEnd(run));
        QVERIFY(changed);
        QCOMPARE(run.Outcome(), AnalysisRun::RunOutcome::RunFolderFailed);
        QCOMPARE(run.Reason(), RunFailedMessage() + "\rProject file: " + path
                                   + "\rIn the folder of the run in the temporary folder " + temp.path() + ", the file "
                                   + file + " was removed or replaced during the run. The results beside the project "
                                   "were left as they were.");
        QVERIFY2(!run.ConsoleText().contains("OUTSIDE"), qPrintable(run.ConsoleText()));
        QCOMPARE(readAll(outside), QByteArray("OUTSIDE 1 2 3\n"));
        QCOMPARE(folderState(m_dir->path()), before);
        QCOMPARE(allEntries(temp.path()), QStringList());
    }

    // The real program refuses to start on a file of its own that is already
    // in its run folder as something else (a preloaded library puts it there
    // beside the file list): a fault of that folder, named so, and the
    // earlier results stay.
    void aRunFolderHoldingOneOfTheProgramsFilesKeepsTheEarlierResults_data()
    {
        QTest::addColumn<QString>("holds"); // NAME:KIND, as FsRefusalsPreload.cpp makes it
        QTest::addColumn<QString>("what");  // what the message says of it
        QTest::newRow("scratch file a link") << "pldata1:link" << "pldata1 is a symbolic link";
        QTest::newRow("report a link") << "run.klo:link" << "run.klo is a symbolic link";
        QTest::newRow("plot data a FIFO") << "run.klp:fifo" << "run.klp is not a regular file";
        QTest::newRow("scratch file a folder") << "STGRPKVV.CBM:folder" << "STGRPKVV.CBM is not a regular file";
        QTest::newRow("lock held") << "kdcalc.lock:locked"
                                   << "kdcalc.lock is held by another run of the analysis program";
    }
    void aRunFolderHoldingOneOfTheProgramsFilesKeepsTheEarlierResults()
    {
        QFETCH(QString, holds);
        QFETCH(QString, what);
        const OwnTemporaryFolder temp;
        const QString path = writeProject(project());
        writeEarlierResults();
        const QStringList before = folderState(m_dir->path());
        const auto end = runInHostWithRefusals(QStringLiteral(KDCALC_PATH), path,
                                               {{"KELDOR_TEST_RUN_FOLDER_HOLDS", holds}});
        QVERIFY(end);
        QVERIFY2(end->outcome == int(AnalysisRun::RunOutcome::RunFolderFailed), qPrintable(end->printed));
        QCOMPARE(end->reason, RunFailedMessage() + "\rProject file: " + path
                                 + "\rIn the folder of the run in the temporary folder " + temp.path() + ", the file "
                                 + what + ". The results beside the project were left as they were.");
        QCOMPARE(folderState(m_dir->path()), before);
        QCOMPARE(allEntries(temp.path()), QStringList());
    }

    // A dead run folder exchanged for another entry after it was checked:
    // its own files go, through the handle that was checked; what took its
    // name is left as it was.
    void aLeftoverExchangedAfterItsCheckLosesOnlyItsOwnFiles_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("a link to another folder") << true;
        QTest::newRow("another folder") << false;
    }
    void aLeftoverExchangedAfterItsCheckLosesOnlyItsOwnFiles()
    {
        QFETCH(bool, link);
        const OwnTemporaryFolder temp;
        const QString dead = QDir(temp.path()).filePath("keldor-run-a1B2c3D4e5F6");
        QVERIFY(QDir(temp.path()).mkpath(dead + "/sub"));
        writeFile(dead + "/STGRPKVV.CBM", "scratch\n");
        writeFile(dead + "/sub/more", "more\n");
        QTemporaryDir outside;
        writeFile(outside.filePath("keep.txt"), "keep\n");
        const QString swap = QDir(temp.path()).filePath("swap");
        if (link) {
            QVERIFY(::symlink(QFile::encodeName(outside.path()).constData(), QFile::encodeName(swap).constData()) == 0);
        } else {
            QVERIFY(QDir(temp.path()).mkdir("swap"));
            writeFile(swap + "/keep.txt", "keep\n");
        }
        const QStringList outsideBefore = folderState(outside.path());
        QStringList checked;
        RunFolder::RemoveLeftovers(temp.path(), [&](const QString& folder) {
            checked << folder;
            QVERIFY(::renameat2(AT_FDCWD, QFile::encodeName(folder).constData(), AT_FDCWD,
                                QFile::encodeName(swap).constData(), RENAME_EXCHANGE) == 0);
        });
        QCOMPARE(checked, QStringList{dead});
        QCOMPARE(folderState(outside.path()), outsideBefore);
        if (link)
            QVERIFY(QFileInfo(dead).isSymLink());
        else
            QCOMPARE(readAll(dead + "/keep.txt"), QByteArray("keep\n"));
        // The dead folder itself, under the other name now, was emptied.
        QCOMPARE(allEntries(swap), QStringList());
    }

    // A project folder or a temporary folder whose file system gives no
    // locks (a preloaded library makes flock fail there): a run on such a
    // project works all the same and leaves nothing behind, a copy named as
    // a run names them whose lock cannot be told is never removed, and a
    // temporary folder without locks is refused before the run.
    void aFolderWithoutLocks_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<int>("outcome");
        QTest::newRow("project folder, complete run") << "project" << QByteArray("ok")
                                                      << int(AnalysisRun::RunOutcome::Succeeded);
        QTest::newRow("project folder, failed run") << "project" << QByteArray("status")
                                                    << int(AnalysisRun::RunOutcome::ExitStatus);
        QTest::newRow("temporary folder") << "temp" << QByteArray("ok") << int(AnalysisRun::RunOutcome::NotStarted);
    }
    void aFolderWithoutLocks()
    {
        QFETCH(QString, where);
        QFETCH(QByteArray, mode);
        QFETCH(int, outcome);
        const OwnTemporaryFolder temp;
        const QString path = writeProject(project());
        writeEarlierResults();
        // Named as a run names its copies, in the folder without locks.
        const QString unknownCopy = QStringLiteral(".keldor-Q1w2E3r4T5y6.klo");
        if (where == "project")
            writeProject("a copy of unknown state\n", unknownCopy);
        const QStringList before = folderState(m_dir->path());
        const QString noLocksIn = QFileInfo(where == "temp" ? temp.path() : m_dir->path()).canonicalFilePath();
        const auto end = runInHostWithRefusals(QStringLiteral(FAKE_KDCALC_PATH), path,
                                               {{"KELDOR_TEST_NO_LOCKS_IN", noLocksIn},
                                                {"KELDOR_FAKE_MODE", QString::fromLatin1(mode)}});
        QVERIFY(end);
        QVERIFY2(end->outcome == outcome, qPrintable(end->printed));
        QStringList entries = allEntries(m_dir->path());
        if (where == "temp") {
            QCOMPARE(end->reason, "The analysis is not started: no run folder could be made in the temporary folder "
                                     + temp.path() + ": its file system gives no file locks (No locks available).");
            QCOMPARE(folderState(m_dir->path()), before);
        } else {
            QStringList expected{"run.kld", "run.klo", "run.klr", unknownCopy};
            if (mode == "ok")
                expected << "run.klp";
            expected.sort();
            QCOMPARE(entries, expected);
            QVERIFY(readAll(m_dir->filePath("run.klo")).startsWith(" FAKE"));
        }
        QCOMPARE(allEntries(temp.path()), QStringList());
    }

    // A staged copy whose hidden name is given to another entry that leads
    // to a file outside (a preloaded library does it) never becomes a result:
    // the run fails naming the result, the entry goes if the rename put it
    // under the result's name (the file it leads to stays as it was), and the
    // files of the run are kept. Given away before its rename is checked, the
    // copy is not renamed, and the earlier report stays.
    void aStagedCopyGivenToAnotherFileIsNoResult_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QString>("how");  // a symbolic link to the file outside, or a second name of it
        QTest::addColumn<QString>("when"); // just before its rename, or once it is whole on disk
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("failure"); // what the message says of the report
        QTest::addColumn<QString>("state"); // what the message says of the files beside the project
        QTest::addColumn<QStringList>("left"); // the entries left beside the project, hidden ones aside
        QTest::addColumn<QByteArray>("report"); // what run.klo reads then, if it is there
        QTest::addColumn<bool>("earlier");      // earlier results lie beside the project
        const int notPlaced = int(AnalysisRun::RunOutcome::NotPlaced);
        const QString all =
            "No file beside the project is of this run; the earlier plot data file, run notes and report were removed.";
        const QString twoRemoved =
            "No file beside the project is of this run; the earlier plot data file and run notes were removed.";
        // Seen after the rename, the entry that took the copy's place is not
        // the run's to remove: it stays under the report's name.
        const QString asPut = "another file took its place as it was put in place, and was left as it is";
        const QString before = "another file took the place of its copy before it was put in place";
        const QStringList withReport{"run.kld", "run.klo"};
        QTest::newRow("complete run, link, at its rename")
            << QByteArray("ok") << "link" << "renaming" << notPlaced << asPut << all << withReport
            << QByteArray("outside\n") << true;
        QTest::newRow("complete run, second name, at its rename")
            << QByteArray("ok") << "hardlink" << "renaming" << notPlaced << asPut << all << withReport
            << QByteArray("outside\n") << true;
        QTest::newRow("failed run, link, at its rename")
            << QByteArray("status") << "link" << "renaming" << int(AnalysisRun::RunOutcome::ExitStatus) << asPut << all
            << withReport << QByteArray("outside\n") << true;
        // Nothing earlier went, but the rename put an entry under the name.
        QTest::newRow("complete run, link, at its rename, no earlier results")
            << QByteArray("ok") << "link" << "renaming" << notPlaced << asPut
            << "No file beside the project is of this run." << withReport << QByteArray("outside\n") << false;
        QTest::newRow("complete run, link, once staged")
            << QByteArray("ok") << "link" << "staged" << notPlaced << before << twoRemoved << withReport
            << QByteArray("earlier report\r\n") << true;
        QTest::newRow("complete run, second name, once staged")
            << QByteArray("ok") << "hardlink" << "staged" << notPlaced << before << twoRemoved << withReport
            << QByteArray("earlier report\r\n") << true;
    }
    void aStagedCopyGivenToAnotherFileIsNoResult()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QString, how);
        QFETCH(QString, when);
        QFETCH(int, outcome);
        QFETCH(QString, failure);
        QFETCH(QString, state);
        QFETCH(QStringList, left);
        QFETCH(QByteArray, report);
        QFETCH(bool, earlier);
        const OwnTemporaryFolder temp;
        const QString path = writeProject(project());
        if (earlier)
            writeEarlierResults();
        const QString outside = m_log->filePath("outside.txt");
        writeFile(outside, "outside\n");
        const auto end = runInHostWithRefusals(QStringLiteral(FAKE_KDCALC_PATH), path,
                                               {{"KELDOR_TEST_SWAP_STAGED_FOR", outside},
                                                {"KELDOR_TEST_SWAP_STAGED_HOW", how},
                                                {"KELDOR_TEST_SWAP_STAGED_WHEN", when},
                                                {"KELDOR_FAKE_MODE", QString::fromLatin1(mode)}});
        QVERIFY(end);
        QVERIFY2(end->outcome == outcome, qPrintable(end->printed));
        QVERIFY2(end->reason.contains("\rThe result file " + m_dir->filePath("run.klo") + " could not be written: "
                                     + failure + ".\r" + state + "\rThe files of the run were kept in " + temp.path()
                                     + "/keldor-kept-"),
                 qPrintable(end->reason));
        QStringList entries;
        for (const QString& entry : allEntries(m_dir->path()))
            if (!entry.startsWith(".keldor-"))
                entries << entry;
        QCOMPARE(entries, left);
        if (left.contains("run.klo"))
            QCOMPARE(readAll(m_dir->filePath("run.klo")), report);
        QCOMPARE(readAll(outside), QByteArray("outside\n"));
        struct stat st {};
        QVERIFY(::lstat(QFile::encodeName(outside).constData(), &st) == 0);
        // Once staged, each of the three copies' names became a name of the
        // file outside; at its rename, the report's name became one.
        QCOMPARE(int(st.st_nlink), how != "hardlink" ? 1 : when == "staged" ? 4 : 2);
    }

    // A file that another program makes under the plot data file's name
    // after the earlier one went, while a failed run puts its report and run
    // notes in place, is not the run's: it stays.
    void aFileMadeBesideTheResultsWhileTheyArePlacedStays()
    {
        const OwnTemporaryFolder temp;
        const QString path = writeProject(project());
        writeEarlierResults();
        const auto end = runInHostWithRefusals(QStringLiteral(FAKE_KDCALC_PATH), path,
                                               {{"KELDOR_TEST_MAKE_AFTER_RENAME", "run.klp"},
                                                {"KELDOR_FAKE_MODE", "status"}});
        QVERIFY(end);
        QVERIFY2(end->outcome == int(AnalysisRun::RunOutcome::ExitStatus), qPrintable(end->printed));
        QCOMPARE(readAll(m_dir->filePath("run.klp")), QByteArray("made by another program\n"));
        QCOMPARE(readAll(m_dir->filePath("run.klo")), QByteArray(" FAKE: THE RUN IS REFUSED\n"));
        QCOMPARE(readAll(m_dir->filePath("run.klr")), QByteArray(" FAKE RUN NOTES\n"));
    }

    // A file put under the report's name just after the run's rename (an
    // editor that saves the report then, say; a preloaded library renames it
    // there) is not the run's to remove: it stays with its text.
    void aFileSavedOverTheResultAsItIsPlacedStays_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<int>("outcome");
        QTest::newRow("complete run") << QByteArray("ok") << int(AnalysisRun::RunOutcome::NotPlaced);
        QTest::newRow("failed run") << QByteArray("status") << int(AnalysisRun::RunOutcome::ExitStatus);
    }
    void aFileSavedOverTheResultAsItIsPlacedStays()
    {
        QFETCH(QByteArray, mode);
        QFETCH(int, outcome);
        const OwnTemporaryFolder temp;
        const QString path = writeProject(project());
        writeEarlierResults();
        const QString saved = writeProject("the user's own report\n", QStringLiteral("saved.txt"));
        const auto end = runInHostWithRefusals(QStringLiteral(FAKE_KDCALC_PATH), path,
                                               {{"KELDOR_TEST_RENAME_OVER_RESULT", saved},
                                                {"KELDOR_FAKE_MODE", QString::fromLatin1(mode)}});
        QVERIFY(end);
        QVERIFY2(end->outcome == outcome, qPrintable(end->printed));
        QVERIFY2(end->reason.contains("\rThe result file " + m_dir->filePath("run.klo")
                                     + " could not be written: another file took its place as it was put in place, "
                                       "and was left as it is.\rNo file beside the project is of this run; the "
                                       "earlier plot data file, run notes and report were removed.\r"),
                 qPrintable(end->reason));
        QCOMPARE(readAll(m_dir->filePath("run.klo")), QByteArray("the user's own report\n"));
        QCOMPARE(allEntries(m_dir->path()), QStringList({"run.kld", "run.klo"}));
    }

    // The report in the run folder changed after the run was judged (a
    // preloaded library does it, as another program could while the run
    // waits to put its results in place): a fault of the run folder, named
    // so; no result is placed, the earlier ones stay, and placing never
    // waits on a FIFO.
    void aReportChangedAfterItWasCheckedIsNoResult_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("failure");
        const int folderFailed = int(AnalysisRun::RunOutcome::RunFolderFailed);
        const QString replaced = "was replaced by another entry after the analysis program ended";
        const QString removed = "was removed after the analysis program ended";
        QTest::newRow("complete run, made a FIFO") << QByteArray("ok") << "fifo" << folderFailed << replaced;
        QTest::newRow("complete run, another file") << QByteArray("ok") << "other" << folderFailed << replaced;
        QTest::newRow("complete run, made a link") << QByteArray("ok") << "link" << folderFailed << replaced;
        QTest::newRow("complete run, removed") << QByteArray("ok") << "remove" << folderFailed << removed;
        QTest::newRow("complete run, unreadable")
            << QByteArray("ok") << "eio" << folderFailed << "could not be read: Input/output error";
        QTest::newRow("failed run, removed")
            << QByteArray("status") << "remove" << int(AnalysisRun::RunOutcome::ExitStatus) << removed;
    }
    void aReportChangedAfterItWasCheckedIsNoResult()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QString, change);
        QFETCH(int, outcome);
        QFETCH(QString, failure);
        const OwnTemporaryFolder temp;
        const QString path = writeProject(project());
        writeEarlierResults();
        const QStringList before = folderState(m_dir->path());
        const auto end = runInHostWithRefusals(QStringLiteral(FAKE_KDCALC_PATH), path,
                                               {{"KELDOR_TEST_RUN_FILE", "run.klo"},
                                                {"KELDOR_TEST_RUN_FILE_DO", change},
                                                {"KELDOR_FAKE_MODE", QString::fromLatin1(mode)}});
        QVERIFY(end);
        QVERIFY2(end->outcome == outcome, qPrintable(end->printed));
        QVERIFY2(end->reason.endsWith("\rIn the folder of the run in the temporary folder " + temp.path()
                                     + ", the file run.klo " + failure
                                     + ". The results beside the project were left as they were."),
                 qPrintable(end->reason));
        QCOMPARE(folderState(m_dir->path()), before);
        QCOMPARE(allEntries(temp.path()), QStringList());
    }

    // A folder kept on a file system that refuses the rename flag that keeps
    // a name from being replaced is kept all the same, not left for the next
    // run to remove; one that cannot be renamed at all stays where it is,
    // with what the program wrote. (A preloaded library makes the renames
    // fail.)
    void aKeptFolderKeepsWhatTheProgramWrote_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("renamed");
        QTest::newRow("rename flag refused") << "KELDOR_TEST_NO_RENAME_NOREPLACE" << true;
        QTest::newRow("rename refused") << "KELDOR_TEST_NO_RENAME" << false;
    }
    void aKeptFolderKeepsWhatTheProgramWrote()
    {
        QFETCH(QString, refusal);
        QFETCH(bool, renamed);
        const OwnTemporaryFolder temp;
        QProcess host;
        QVERIFY(runWithRefusals(host, QStringLiteral(KEEP_HOST_PATH), {}, {{refusal, "1"}}));
        QCOMPARE(host.exitCode(), 0);
        const QString kept = QString::fromLocal8Bit(host.readAllStandardOutput()).trimmed();
        const QStringList entries =
            allEntries(temp.path());
        QCOMPARE(entries.size(), 1);
        const QString folder = QDir(temp.path()).filePath(entries[0]);
        if (renamed)
            QCOMPARE(folder, kept);
        else
            QVERIFY2(kept.isEmpty() && entries[0].startsWith("keldor-run-"), qPrintable(entries[0]));
        QCOMPARE(readAll(QDir(folder).filePath("run.klp")), QByteArray(" 1 1\n"));
    }

    // Another program that holds a lock on the project's folder is waited
    // for a bounded time; then the run fails naming the folder, and its files
    // are kept.
    void aLockHeldOnTheFolderIsWaitedForABoundedTime()
    {
        const QString path = writeProject(project());
        writeEarlierResults();
        const QStringList before = folderState(m_dir->path());
        const int folder = ::open(QFile::encodeName(m_dir->path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(folder >= 0 && ::flock(folder, LOCK_EX) == 0);
        const auto unlock = qScopeGuard([&] { ::close(folder); });
        AnalysisRun run(QStringLiteral(FAKE_KDCALC_PATH));
        run.SetPlacingWait(std::chrono::milliseconds(300));
        QVERIFY(run.Start(path));
        QVERIFY(!WaitForRunEnd(run));
        QCOMPARE(run.Outcome(), AnalysisRun::RunOutcome::NotPlaced);
        const QString keptIn = QStringLiteral("\rThe files of the run were kept in ");
        const QString reason = run.Reason();
        const qsizetype at = reason.lastIndexOf(keptIn);
        QVERIFY2(at > 0, qPrintable(reason));
        const auto removeKept = qScopeGuard([&] { QDir(reason.mid(at + keptIn.size()).chopped(1)).removeRecursively(); });
        QCOMPARE(reason.left(at), RunFailedMessage() + "\rProject file: " + path + "\rThe results could not be put in "
                                      "the folder " + m_dir->path() + ": another program has held a lock on it for "
                                      "0.3 s.\rThe files beside the project are as they were.");
        QCOMPARE(folderState(m_dir->path()), before);
    }

    // A folder kept after a failed placing is renamed, which needs no room:
    // with no inode left in the temporary folder it is still kept, and no
    // later run removes it.
    void aKeptFolderNeedsNoRoom()
    {
        SmallTempFolder small("64k,nr_inodes=8");
        if (!small.mounted())
            QSKIP(qPrintable("No tmpfs can be mounted here: " + small.problem()));
        QString kept;
        {
            RunFolder dir;
            QString error;
            QVERIFY2(dir.Make(error), qPrintable(error));
            writeFile(QDir(dir.Path()).filePath("run.klp"), " 1 1\n");
            for (int i = 0; QFile(QDir(small.path()).filePath(QString::number(i))).open(QIODevice::WriteOnly); ++i) {
            }
            kept = dir.Keep();
        }
        QVERIFY2(kept.startsWith(small.path() + "/keldor-kept-"), qPrintable(kept));
        RunFolder::RemoveLeftovers(small.path());
        QCOMPARE(readAll(QDir(kept).filePath("run.klp")), QByteArray(" 1 1\n"));
    }

    // Another run's removal of leftovers may take a new run folder before
    // its run locks it: a new folder is made.
    void aRunFolderRemovedBeforeItIsLockedIsMadeAgain()
    {
        const OwnTemporaryFolder temp;
        RunFolder dir;
        QString error;
        QStringList made;
        QVERIFY2(dir.Make(error,
                          [&](const QString& path) {
                              made << path;
                              if (made.size() == 1)
                                  RunFolder::RemoveLeftovers(temp.path());
                          }),
                 qPrintable(error));
        QCOMPARE(made.size(), 2);
        QCOMPARE(dir.Path(), made[1]);
        QVERIFY(!QFileInfo::exists(made[0]));
        // Locked now: no removal takes it.
        RunFolder::RemoveLeftovers(temp.path());
        QVERIFY(QFileInfo(dir.Path()).isDir());
    }

    // A temporary folder that cannot take a run folder with its file list:
    // the run is not started, the message names the folder and the system's
    // reason, and nothing beside the project or in that folder changes.
    void aTemporaryFolderThatCannotTakeTheRunIsNamed_data()
    {
        QTest::addColumn<QString>("state"); // "full", or the name of a temporary folder that does not exist
        QTest::addColumn<bool>("earlier");
        QTest::addColumn<QString>("missing"); // the name of the missing temporary folder, as the message shows it
        QTest::newRow("full, earlier results") << "full" << true << QString();
        QTest::newRow("full, none") << "full" << false << QString();
        QTest::newRow("missing") << "missing" << true << "missing";
        // An escape sequence and a C1 control in its name are shown, not sent.
        QTest::newRow("missing, named with controls") << QString::fromUtf16(u"m\x1b[2Ji\x9bss\u00e9") << true
                                                      << QString::fromUtf16(u"m\\x1B[2Ji\\xC2\\x9Bss\u00e9");
    }
    void aTemporaryFolderThatCannotTakeTheRunIsNamed()
    {
        QFETCH(QString, state);
        QFETCH(bool, earlier);
        QFETCH(QString, missing);
        const QString path = writeProject(project());
        if (earlier)
            writeEarlierResults();
        const QStringList before = folderState(m_dir->path());
        std::unique_ptr<SmallTempFolder> full;
        QString tempFolder;
        QString expected;
        const bool hadTmpDir = qEnvironmentVariableIsSet("TMPDIR");
        const QByteArray tmpDir = qgetenv("TMPDIR");
        const auto restoreTmpDir = qScopeGuard([&] {
            if (hadTmpDir)
                qputenv("TMPDIR", tmpDir);
            else
                qunsetenv("TMPDIR");
        });
        if (missing.isEmpty()) {
            full = std::make_unique<SmallTempFolder>("64k");
            if (!full->mounted())
                QSKIP(qPrintable("No tmpfs can be mounted here: " + full->problem()));
            QVERIFY(full->fill());
            tempFolder = full->path();
            expected = "The analysis is not started: the file list names.dat could not be written in the temporary "
                       "folder " + tempFolder + ": No space left on device.";
        } else {
            tempFolder = m_dir->filePath(state);
            qputenv("TMPDIR", QFile::encodeName(tempFolder));
            expected = "The analysis is not started: no run folder could be made in the temporary folder "
                       + m_dir->filePath(missing) + ": No such file or directory.";
        }
        AnalysisRun run(QStringLiteral(KDCALC_PATH));
        QSignalSpy finished(&run, &AnalysisRun::finished);
        QVERIFY(!run.Start(path));
        QCOMPARE(run.Outcome(), AnalysisRun::RunOutcome::NotStarted);
        QCOMPARE(run.Message(), expected);
        QVERIFY(!run.IsRunning());
        QCOMPARE(finished.count(), 0);
        QCOMPARE(folderState(m_dir->path()), before);
        if (full)
            QCOMPARE(full->entries(), QStringList{"fill"});
    }

    // The real program on the example project in a temporary folder too small
    // for its files: it ends for want of room, and the results beside the
    // project stay as they were (or absent); nothing of the run is kept.
    void aRunFolderWithoutRoomKeepsTheEarlierResults_data()
    {
        QTest::addColumn<bool>("earlier");
        QTest::newRow("earlier results") << true;
        QTest::newRow("none") << false;
    }
    void aRunFolderWithoutRoomKeepsTheEarlierResults()
    {
        QFETCH(bool, earlier);
        QFile example(QStringLiteral(EXAMPLE_PROJECT));
        QVERIFY(example.open(QIODevice::ReadOnly));
        const QString path = writeProject(example.readAll());
        if (earlier)
            writeEarlierResults();
        const QStringList before = folderState(m_dir->path());
        SmallTempFolder small("64k");
        if (!small.mounted())
            QSKIP(qPrintable("No tmpfs can be mounted here: " + small.problem()));
        AnalysisRun run(QStringLiteral(KDCALC_PATH));
        QSignalSpy finished(&run, &AnalysisRun::finished);
        QVERIFY(run.Start(path));
        QVERIFY(!WaitForRunEnd(run));
        QCOMPARE(run.Outcome(), AnalysisRun::RunOutcome::RunFolderFailed);
        QCOMPARE(finished.count(), 1);
        // The program ran to the end of its computation and stopped on a full file system.
        QVERIFY2(run.ConsoleText().contains(" COMPUTATION COMPLETED.\n"), qPrintable(run.ConsoleText()));
        QVERIFY2(run.OutputTail().endsWith(": No space left on device"), qPrintable(run.OutputTail()));
        QCOMPARE(run.Reason(), RunFailedMessage() + "\rProject file: " + path + "\rThe temporary folder " + small.path()
                                   + " has no room for the files of the run (No space left on device). The results "
                                     "beside the project were left as they were; make room there, or name another "
                                     "folder in TMPDIR.");
        QCOMPARE(folderState(m_dir->path()), before);
        QCOMPARE(small.entries(), QStringList());
    }

    // A line of the program that says it could not write a file of its own
    // in its run folder is a failure of that folder whatever the
    // reason; the same line naming a file elsewhere is the project's failure.
    void aFileTheRunCannotWriteInItsFolderKeepsTheEarlierResults_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("detail");
        const int folderFailed = int(AnalysisRun::RunOutcome::RunFolderFailed);
        // The message names the file and says what befell it.
        const auto inFolder = [](const QString& what) {
            return "In the folder of the run in the temporary folder " + QDir::tempPath() + ", the file " + what
                   + ". The results beside the project were left as they were.";
        };
        const auto line = [](const std::string& text) { return QByteArray::fromStdString(" " + text); };
        QTest::newRow("scratch file, I/O error")
            << line(kd::cannotWriteText("STGRPKVV.CBM", "Input/output error")) << folderFailed
            << inFolder("STGRPKVV.CBM could not be written: Input/output error");
        QTest::newRow("report, no reason") << line(kd::cannotWriteText("{report}", "")) << folderFailed
                                           << inFolder("run.klo could not be written");
        QTest::newRow("lock file, quota") << line(kd::cannotLockText("Disk quota exceeded")) << folderFailed
                                          << "The temporary folder " + QDir::tempPath()
                                                 + " has no room for the files of the run (Disk quota exceeded).";
        QTest::newRow("scratch file, unreadable")
            << line(kd::cannotOpenForReadingText("TRNPLSSW.CBM", "Input/output error")) << folderFailed
            << inFolder("TRNPLSSW.CBM could not be read: Input/output error");
        // What kdcalc says of its own files in the run folder: at its start,
        // and when one was removed or replaced during the run.
        QTest::newRow("report removed or replaced")
            << line(kd::cannotWriteText("{report}", kd::kRemovedOrReplacedReason)) << folderFailed
            << inFolder("run.klo was removed or replaced during the run");
        QTest::newRow("scratch file read back, not of this run")
            << line(kd::cannotOpenForReadingText("pldata1", kd::kNotWrittenByThisRunReason)) << folderFailed
            << inFolder("pldata1 was removed or replaced during the run");
        QTest::newRow("scratch file a link at the start")
            << line(kd::cannotOpenForWritingText("pldata1", kd::kSymbolicLinkReason)) << folderFailed
            << inFolder("pldata1 is a symbolic link");
        QTest::newRow("plot data a FIFO at the start")
            << line(kd::cannotOpenForWritingText("./run.klp", kd::kNotRegularReason)) << folderFailed
            << inFolder("run.klp is not a regular file");
        QTest::newRow("run notes the report's second name")
            << line(kd::cannotOpenForWritingText("./run.klr", std::string(kd::kSameFileReasonPrefix) + "./run.klo"))
            << folderFailed << inFolder("run.klr is the same file as run.klo");
        QTest::newRow("file list a folder")
            << line(kd::cannotOpenForReadingText("names.dat", kd::kDirectoryReason)) << folderFailed
            << inFolder("names.dat is a folder");
        QTest::newRow("file list missing")
            << line(kd::cannotOpenForReadingText("names.dat", "No such file or directory")) << folderFailed
            << inFolder("names.dat could not be read: No such file or directory");
        QTest::newRow("lock held by another run")
            << line(kd::cannotLockText(kd::kLockBusyReason)) << folderFailed
            << inFolder("kdcalc.lock is held by another run of the analysis program");
        QTest::newRow("lock file, I/O error") << line(kd::cannotLockText("Input/output error")) << folderFailed
                                              << inFolder("kdcalc.lock could not be locked: Input/output error");
        QTest::newRow("the project, unreadable")
            << line(kd::cannotOpenForReadingText("/elsewhere/run.kld", "Permission denied"))
            << int(AnalysisRun::RunOutcome::ExitStatus) << "The analysis program ended with exit status 1.";
        QTest::newRow("a file elsewhere")
            << line(kd::cannotOpenForWritingText("/elsewhere/run.klo", "No space left on device"))
            << int(AnalysisRun::RunOutcome::ExitStatus) << "The analysis program ended with exit status 1.";
    }
    void aFileTheRunCannotWriteInItsFolderKeepsTheEarlierResults()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, outcome);
        QFETCH(QString, detail);
        const QString path = writeProject(project());
        writeEarlierResults();
        const QStringList before = folderState(m_dir->path());
        qputenv("KELDOR_FAKE_MODE", "line");
        qputenv("KELDOR_FAKE_LINE", line);
        AnalysisRun run(QStringLiteral(FAKE_KDCALC_PATH));
        QVERIFY(run.Start(path));
        const QString runFolder = run.RunFolderPath();
        QVERIFY(!WaitForRunEnd(run));
        QCOMPARE(int(run.Outcome()), outcome);
        QVERIFY2(run.Reason().startsWith(RunFailedMessage() + "\rProject file: " + path + "\r" + detail),
                 qPrintable(run.Reason()));
        QVERIFY(run.Message().endsWith(QString::fromLocal8Bit(line.trimmed()).replace("{report}", "./run.klo")));
        QVERIFY(!QDir(runFolder).exists());
        if (outcome == int(AnalysisRun::RunOutcome::RunFolderFailed)) {
            QCOMPARE(folderState(m_dir->path()), before);
        } else {
            // As after any failure of the project: the report says why, no plot data.
            QCOMPARE(readAll(m_dir->filePath("run.klo")), QByteArray(" FAKE: THE RUN IS REFUSED\n"));
            QVERIFY(!QFile::exists(m_dir->filePath("run.klp")));
        }
    }

    // A program that is there but cannot be started is not called missing:
    // the message gives the reason.
    void aProgramThatIsNotThereOrMayNotRunIsNamedSo_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("why");
        QTest::newRow("missing") << "missing" << "was not found";
        QTest::newRow("without its run permission") << "no run bit" << "cannot be started: Permission denied";
        QTest::newRow("a folder") << "folder" << "cannot be started: it is not a file";
    }
    void aProgramThatIsNotThereOrMayNotRunIsNamedSo()
    {
        QFETCH(QString, state);
        QFETCH(QString, why);
        const QString program = m_dir->filePath("kdcalc");
        if (state == "no run bit") {
            writeFile(program, "#!/bin/sh\n");
            // Not even the superuser may run a file without any run bit.
            QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        } else if (state == "folder") {
            QVERIFY(QDir(m_dir->path()).mkdir("kdcalc"));
        }
        AnalysisRun run(program);
        QVERIFY(!run.Start(writeProject(project())));
        QCOMPARE(run.Outcome(), AnalysisRun::RunOutcome::NotStarted);
        QCOMPARE(run.Message(),
                 "An error occurred in running the program\rThe analysis program " + program + " " + why + ".");
        QVERIFY(!run.IsRunning());
        QVERIFY(!run.WaitForEnd());
    }

    void aProgramThatCannotBeStartedChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("program"); // the file's content; empty: no file
        QTest::addColumn<bool>("executable");
        QTest::newRow("missing") << QByteArray() << true;
        QTest::newRow("not executable") << QByteArray("#!/bin/sh\n") << false;
        // The process start refuses it: an executable file of no known format.
        QTest::newRow("broken binary") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\0\0", 12) << true;
    }

    void aProgramThatCannotBeStartedChangesNothing()
    {
        QFETCH(QByteArray, program);
        QFETCH(bool, executable);
        QTemporaryDir bin;
        const QString programPath = bin.filePath("kdcalc");
        if (!program.isEmpty()) {
            QFile f(programPath);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(program);
            f.close();
            QFile::setPermissions(programPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                   | (executable ? QFileDevice::ExeOwner : QFileDevice::Permissions()));
        }
        const QString path = writeProject(project());
        // The results of an earlier run.
        writeProject("1 1\n", QStringLiteral("run.klp"));
        writeProject("report\n", QStringLiteral("run.klo"));
        writeProject("notes\n", QStringLiteral("run.klr"));
        const QStringList before = allEntries(m_dir->path());

        AnalysisRun run(programPath);
        QSignalSpy finished(&run, &AnalysisRun::finished);
        QVERIFY(!run.Start(path));
        QCOMPARE(run.Outcome(), AnalysisRun::RunOutcome::NotStarted);
        QVERIFY2(run.Message().startsWith(StartFailedMessage() + u'\r'), qPrintable(run.Message()));
        QVERIFY(!run.IsRunning());
        QCOMPARE(finished.count(), 0);
        QCOMPARE(allEntries(m_dir->path()), before);
        QCOMPARE(readAll(m_dir->filePath("run.klp")), QByteArray("1 1\n"));
        QCOMPARE(readAll(m_dir->filePath("run.klo")), QByteArray("report\n"));
        QCOMPARE(readAll(m_dir->filePath("run.klr")), QByteArray("notes\n"));
    }

    void aProjectNamedLikeItsResultsIsNotRun()
    {
        for (const char* name : {"p.klp", "p.klo", "p.klr"}) {
            const QString path = writeProject(project(), QString::fromLatin1(name));
            AnalysisRun run(QStringLiteral(FAKE_KDCALC_PATH));
            QVERIFY(!run.Start(path));
            QCOMPARE(run.Outcome(), AnalysisRun::RunOutcome::NotStarted);
            QVERIFY(run.Message().contains("would be overwritten"));
            QCOMPARE(readAll(path), project());
        }
    }

    // A project in a folder whose name is not UTF-8 text: its path as keldor
    // holds it names nothing, and the run says so instead of blaming the folder.
    void aProjectPathThatIsNotTextIsNotRun()
    {
        const QByteArray folder = QFile::encodeName(m_dir->path()) + "/caf\xE9";
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        // Qt cannot remove a name that is not text: the test does.
        const auto removeFolder = qScopeGuard([&] { ::rmdir(folder.constData()); });
        const QString path = QFile::decodeName(folder + "/run.kld");
        AnalysisRun run(QStringLiteral(FAKE_KDCALC_PATH));
        QVERIFY(!run.Start(path));
        QCOMPARE(run.Outcome(), AnalysisRun::RunOutcome::NotStarted);
        QCOMPARE(run.Message(), "The analysis is not started for the project file " + path
                                    + ": a name on its path is not UTF-8 text and cannot be used.");
        QVERIFY(!QFile::exists(m_log->filePath("names.dat"))); // the program never ran
    }

    void aNameTheFileListCannotCarryIsNotRun_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("why");
        QTest::newRow("trailing blank") << "run.kld " << "run.kld " << "it ends with a blank";
        QTest::newRow("line break") << "run\n.kld" << "run\\x0A.kld" << "it holds a line break";
        QTest::newRow("tab") << "run\t.kld" << "run\\x09.kld" << "it holds a control character";
        // A C1 control in the folder's name is shown as kdcalc shows it.
        QTest::newRow("C1 control in the folder") << QString::fromUtf16(u"c\x9b" "d/run.kld ")
                                                  << "c\\xC2\\x9Bd/run.kld " << "it ends with a blank";
    }

    void aNameTheFileListCannotCarryIsNotRun()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QFETCH(QString, why);
        // Beside it another project whose results share the refused name's.
        writeProject(project(), QStringLiteral("run.kld"));
        const QString otherPlot = writeProject("plot data of run.kld\n", QStringLiteral("run.klp"));
        QVERIFY(QDir(m_dir->path()).mkpath(QFileInfo(m_dir->filePath(name)).path()));
        const QString path = writeProject(project(), name);
        AnalysisRun run(QStringLiteral(FAKE_KDCALC_PATH));
        QVERIFY(!run.Start(path));
        QCOMPARE(run.Outcome(), AnalysisRun::RunOutcome::NotStarted);
        QCOMPARE(run.Message(), "The project file name " + m_dir->filePath(shown)
                                    + " cannot be passed to the analysis program: " + why + ".");
        QVERIFY(!run.IsRunning());
        QVERIFY(!QFile::exists(m_log->filePath("names.dat"))); // the program never ran
        QCOMPARE(readAll(otherPlot), QByteArray("plot data of run.kld\n"));
    }

    void theDefaultProgramLiesBesideThisOne()
    {
        QCOMPARE(AnalysisRun::DefaultProgramPath(), QCoreApplication::applicationDirPath() + "/kdcalc");
    }
};

QTEST_GUILESS_MAIN(AnalysisRunTest)
#include "AnalysisRunTest.moc"
