/*
 * Drives the main window (TMainForm) through its public click handlers, with every question and
 * message going to ScriptedDialogs instead of a real box. makeForm builds each form and installs a
 * fresh ScriptedDialogs. The test loads that object's fields with answers and file paths
 * beforehand, then reads back the counts, titles and messages. init runs before each test: it
 * gives every test new data and settings folders and clears KELDOR_FAKE_MODE. Tests write project
 * text from project() or gridProject() into the data folder and open it through the Open dialog, a
 * drop, a recent item or a start-up argument. They then check window titles, the recent list in
 * the INI file, files on disk, plot curves and the child windows in the MDI area. The run tests
 * start the programs at KDCALC_PATH or FAKE_KDCALC_PATH and cancel them from a timer that watches
 * the progress dialog.
 */
#include "ActiveWindow.h"
#include "AppTestSupport.h"
#include "Main.h"
#include "PlotWindow.h"

#include "AnalysisRun.h"
#include "HelpWindow.h"
#include "InputLimits.h"
#include "RunFiles.h"
#include "RunWait.h"
#include "Table.h"
#include "TextFileWindow.h"
#include "WordRead.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QDesktopServices>

#include <array>
#include <deque>

namespace {

// Answers the main window's questions from a script and keeps its messages.
class ScriptedDialogs : public UserDialogs {
public:
    // Counts every question so a test can check how often the main window asked. It returns the
    // scripted answer, which is Cancel unless the test set another.
    Reply AskSaveChanges(QWidget*) override
    {
        ++questions;
        return answer;
    }
    // Messages are collected, not shown. Tests compare the whole list, so every call must add
    // exactly one entry.
    void Inform(QWidget*, const QString& message) override { messages << message; }
    // Records the filter index the form passes in, then writes back openFilter as if the user had
    // picked that entry. A test opening with an empty path uses lastFilterIn to see which filter
    // the form remembered.
    QString ChooseOpenFile(QWidget*, int& filterIndex) override
    {
        lastFilterIn = filterIndex;
        filterIndex = openFilter;
        return openPath;
    }
    // Every call records its title and preset, even one that returns nothing. Queued paths are
    // used first in, first out, one per call. An empty queue returns an empty string, which the
    // tests treat as a cancelled Save As.
    QString ChooseSaveFile(QWidget*, const QString& title, const QString& preset) override
    {
        saveTitles << title;
        savePresets << preset;
        if (savePaths.empty())
            return QString();
        const QString p = savePaths.front();
        savePaths.pop_front();
        return p;
    }

    // The scripted reply to AskSaveChanges; Cancel by default, so an unscripted question leaves
    // the project untouched.
    Reply answer = Reply::Cancel;
    int questions = 0;
    QStringList messages;
    QString openPath;
    // Filter 1 reads the current layout; tests pass 2 to read the older grid layout.
    int openFilter = 1;
    int lastFilterIn = 0;
    // A queue, so that several Save As prompts in one test get their paths in order.
    std::deque<QString> savePaths;
    QStringList saveTitles;
    QStringList savePresets;
};

// A child window that counts what the main window asks of it.
class CountingChild : public QWidget, public ChildWindow {
public:
    // The counters belong to the test, so their values can still be read after the form has
    // deleted this child.
    CountingChild(int& stored, int& reloaded) : m_stored(stored), m_reloaded(reloaded) {}
    // Always reports success, so only the count differs between tests.
    bool StoreEdits() override
    {
        ++m_stored;
        return true;
    }
    // A change of units reloads open children; the units test expects this to run once.
    void Reload() override { ++m_reloaded; }

private:
    // Both are references into the test's locals; the child owns neither counter.
    int& m_stored;
    int& m_reloaded;
};

// Two layers 16 m deep, SI; piles along x only, so that the rocking stiffness
// formed with the x coordinates differs from the one formed with y.
QByteArray project(const char* pileLength = "12", const char* title = "Along x")
{
    // Lines end in CRLF. pileLength and title are spliced into their places, so project("100")
    // gives a pile too long for the soil column, as the failing-run test expects. The two
    // coordinate rows put both piles at y = 0, at x = -1.5 and 1.5. Cutting the text at "200 500"
    // leaves a file without its last two lines.
    return QByteArray(title) + "\r\n2 \r\n2\r\n4 6 150 0.4 1.8 0.05\r\n5 10 250 0.35 1.9 0.03\r\n"
           + "30000000 0.0063617251 0.28274334 0.25 0.3 2.5 0.01\r\n" + pileLength
           + "\r\n2\r\n-1.5 0 \r\n1.5 0 \r\n200 500 200000 0.05\r\n4 1 3\r\n";
}

// The old layout: a grid of 2 x 1 piles 3 apart.
QByteArray gridProject()
{
    // This text is read only through Open filter 2. Saving it writes the current layout, whose
    // coordinate rows come out as "0 0" and "3 0".
    return "Grid\r\n2 \r\n1\r\n20 16 150 0.4 1.8 0.05\r\n30000000 0.0063617251 0.28274334 0.25 0.3 2.5 0.01\r\n"
           "12\r\n2 3 1 0\r\n200 500 200000 0.05\r\n4 1 3\r\n";
}

// Takes the URLs the program hands to the desktop.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Must be invokable by name, because QDesktopServices::setUrlHandler calls the method named
    // "open" through Qt's meta-object system. Every URL handed over is kept.
    Q_INVOKABLE void open(const QUrl& url) { urls << url; }
    QList<QUrl> urls;
};

// A child window of the component library's kind: it offers a slot.
class SlotChild : public QWidget {
    Q_OBJECT
public:
    // This class has no ChildWindow base. StoreEdits can be reached only as an invokable method
    // through the meta-object system, which is how CommitActiveChild is expected to find it.
    explicit SlotChild(int& stored) : m_stored(stored) {}
    Q_INVOKABLE void StoreEdits() { ++m_stored; }

private:
    int& m_stored;
};

// A window whose entry is invalid: it refuses to close.
class RefusingChild : public QWidget {
protected:
    // Ignoring the event keeps the widget open when asked to close. The test expects FileNewClick
    // to remove it anyway.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one. Checks against non-empty text still catch a missing file.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Calls GraphicsMenuClick first so the form refreshes the items' enabled state, as it would when
// the menu opens. Separators are skipped. The result is true only when at least one item exists
// and every item is enabled, so a menu holding only separators counts as disabled.
bool graphicsEnabled(TMainForm& form)
{
    form.GraphicsMenuClick();
    bool all = true;
    bool any = false;
    for (QAction* a : form.GraphicsMenu()->actions()) {
        if (a->isSeparator())
            continue;
        all = all && a->isEnabled();
        any = any || a->isEnabled();
    }
    return all && any;
}

} // namespace

// Each private slot is one test, and init runs before each of them. m_dir and m_settingsDir are
// replaced per test, so no file or setting carries over.
class MainFormTest : public QObject {
    Q_OBJECT

private:
    // The name may contain subfolders, such as "sub/b.kld". Tests rely on the returned absolute
    // path, both to compare with the form's file name and to open the file.
    QString write(const QByteArray& text, const QString& name) { return WriteTestFile(*m_dir, text, name); }

    // Dialogs are installed, and BoundRunWaits applied, before SetArguments, so a project loaded
    // from an argument already meets the scripted dialogs. m_dialogs is a non-owning pointer into
    // this form. A second makeForm repoints it, and it dangles once the form is destroyed.
    std::unique_ptr<TMainForm> makeForm(const QStringList& arguments = {})
    {
        auto form = std::make_unique<TMainForm>();
        auto dialogs = std::make_unique<ScriptedDialogs>();
        m_dialogs = dialogs.get();
        form->SetDialogs(std::move(dialogs));
        BoundRunWaits(form->Document());
        form->SetArguments(arguments);
        form->show();
        return form;
    }

    // Opens path through the Open dialog with the given filter entry.
    void openThroughDialog(TMainForm& form, const QString& path, int filter = 1)
    {
        m_dialogs->openPath = path;
        m_dialogs->openFilter = filter;
        // FileOpenClick takes the file and filter from ChooseOpenFile, so the fields above must be
        // set first.
        form.FileOpenClick();
    }

    // Cancels the run once its progress dialog shows the first frequency:
    // by the Cancel button ("button") or by Escape ("escape").
    void cancelOnceStarted(TMainForm& form, QTimer& timer, const QString& by, bool& sawDialog)
    {
        // Runs every 20 ms while CompRunClick waits, so the run has to keep the event loop
        // turning. It acts only once, guarded by sawDialog, and only when the progress dialog is
        // visible with "AT FREQUENCY" in its label. The cancel therefore arrives after the
        // analysis is under way, not before it starts. Any value of by other than "escape" clicks
        // the first push button found in the dialog.
        connect(&timer, &QTimer::timeout, &form, [&form, by, &sawDialog] {
            auto* dialog = form.findChild<QProgressDialog*>();
            if (sawDialog || !dialog || !dialog->isVisible() || !dialog->labelText().contains("AT FREQUENCY"))
                return;
            sawDialog = true;
            if (by == "escape")
                QTest::keyClick(dialog, Qt::Key_Escape);
            else if (auto* button = dialog->findChild<QPushButton*>())
                button->click();
        });
        timer.start(20);
    }

    // A new QSettings on each call reads what the form has written to the INI file in the per-test
    // settings folder.
    QSettings storedSettings() const
    {
        return QSettings(m_settingsDir->filePath("Varnoth/KELDOR.ini"), QSettings::IniFormat);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_settingsDir;
    // Not owned; the form holds the ScriptedDialogs given to it in makeForm.
    ScriptedDialogs* m_dialogs = nullptr;

private slots:
    // The fake mode is cleared here because fakeFailures sets it, and no test should start with a
    // mode an earlier one left.
    void init()
    {
        UseFreshFolders(m_dir, m_settingsDir);
        qunsetenv("KELDOR_FAKE_MODE");
    }

    // Checks the state of a fresh window: the default name and title, not modified, no word
    // processor set, no visible recent items, Graphics disabled, and the order of the menu bar.
    // The Graphics menu's 16 actions include its separators. Before any run, the Edit Input and
    // Edit Output items are disabled while Run is enabled.
    void aNewWindowShowsANewProject()
    {
        auto form = makeForm();
        QCOMPARE(form->windowTitle(), "KELDOR 2.0 - NewPile");
        QCOMPARE(form->ProgramData().FileName, "NewPile.kld");
        QVERIFY(!form->IsModified());
        QVERIFY(form->WordProcessor().isEmpty());
        // The recent items' visibility is updated when the File menu opens, so the click must come
        // before the check.
        form->FileMenuClick();
        for (QAction* a : form->RecentFileActions())
            QVERIFY(!a->isVisible());
        QVERIFY(!form->RecentSeparator()->isVisible());
        QVERIFY(!graphicsEnabled(*form));
        const QStringList menus = [&] {
            QStringList titles;
            for (QAction* a : form->menuBar()->actions())
                titles << a->text();
            return titles;
        }();
        QCOMPARE(menus, QStringList({"&File", "&Data", "&Computation", "&Graphics", "View Geometry", "&Window", "&Help"}));
        QCOMPARE(form->GraphicsMenu()->actions().size(), 16);
        form->ComputationMenuClick();
        QVERIFY(!form->EditInputAction()->isEnabled());
        QVERIFY(!form->EditOutputAction()->isEnabled());
        QVERIFY(form->RunAction()->isEnabled());
    }

    // The rows show how DisplayName works. A trailing .kld in any case is dropped along with
    // everything from the first dot, and the first letter is capitalised ("a.b.kld" gives "A").
    // Another extension is kept ("x.txt" gives "X.txt"). A name with no dot is left as it is
    // ("/p/q" gives "q"). Backslash and slash paths are both cut to their last part.
    void displayNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("full path") << "C:\\work\\pile.kld" << "Pile";
        QTest::newRow("unix path") << "/home/u/pile.KLD" << "Pile";
        QTest::newRow("default") << "NewPile.kld" << "NewPile";
        QTest::newRow("two dots") << "a.b.kld" << "A";
        QTest::newRow("other extension") << "x.txt" << "X.txt";
        QTest::newRow("one letter") << "q.kld" << "Q";
        QTest::newRow("a name of one letter") << "/p/q" << "q";
    }
    void displayNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(TMainForm::DisplayName(path), name);
    }

    // modified and named set up the project; answer is the scripted reply; nameGiven queues a Save
    // As path. result is what CheckSave should return, and written says whether the file should
    // then exist.
    void checkSave_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("named");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("nameGiven");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("written");
        using A = UserDialogs::Reply;
        QTest::newRow("unmodified") << false << false << int(A::Cancel) << false << true << false;
        QTest::newRow("cancel") << true << true << int(A::Cancel) << false << false << false;
        QTest::newRow("no") << true << true << int(A::No) << false << true << false;
        QTest::newRow("yes, named") << true << true << int(A::Yes) << false << true << true;
        QTest::newRow("yes, new, name given") << true << false << int(A::Yes) << true << true << true;
        QTest::newRow("yes, new, Save As cancelled") << true << false << int(A::Yes) << false << false << false;
    }
    // Takes the "yes, new, Save As cancelled" row: the project is modified and unnamed, and the
    // reply is Yes. With an empty queue ChooseSaveFile returns nothing, so CheckSave returns
    // false, no file appears and the project stays modified. The question is asked only when the
    // project is modified.
    void checkSave()
    {
        QFETCH(bool, modified);
        QFETCH(bool, named);
        QFETCH(int, answer);
        QFETCH(bool, nameGiven);
        QFETCH(bool, result);
        QFETCH(bool, written);
        auto form = makeForm();
        const QString path = m_dir->filePath("asked.kld");
        if (named)
            form->ProgramData().FileName = path;
        if (nameGiven)
            m_dialogs->savePaths.push_back(path);
        form->SetModified(modified);
        m_dialogs->answer = UserDialogs::Reply(answer);
        QCOMPARE(form->CheckSave(), result);
        QCOMPARE(m_dialogs->questions, modified ? 1 : 0);
        QCOMPARE(QFile::exists(path), written);
        QCOMPARE(form->IsModified(), modified && !written);
    }

    // A table's own modified flag counts towards the project's. SetModified(false) must clear it
    // too, or IsModified would stay true.
    void aTableEditCountsAsModified()
    {
        auto form = makeForm();
        form->Tables().PileCoord().SetModified(true);
        QVERIFY(form->IsModified());
        form->SetModified(false);
        QVERIFY(!form->IsModified());
    }

    // A new project's Save goes through Save As. The title shows the display name "NewPile", and
    // the preset is the default file name. Once the project has a name, a second Save writes
    // without asking, so only one title is recorded.
    void savingANewProjectAsksForANameOnce()
    {
        auto form = makeForm();
        const QString path = m_dir->filePath("first.kld");
        m_dialogs->savePaths.push_back(path);
        QVERIFY(form->FileSaveClick());
        QCOMPARE(m_dialogs->saveTitles, QStringList({"Save NewPile As"}));
        QCOMPARE(m_dialogs->savePresets, QStringList({"NewPile.kld"}));
        QCOMPARE(form->ProgramData().FileName, path);
        QCOMPARE(form->windowTitle(), "KELDOR 2.0 - First");
        QVERIFY(readAll(path).startsWith("New Pile\r\n1 \r\n"));
        form->SetModified(true);
        QVERIFY(form->FileSaveClick());
        QCOMPARE(m_dialogs->saveTitles.size(), 1);
        QVERIFY(!form->IsModified());
        // Save As does not enter the recent list.
        QCOMPARE(form->RecentFiles().Count(), 0);
    }

    // The target folder does not exist, so the write fails. There is one message, and the project
    // stays modified. CheckSave answered Yes then fails too, because the save inside it fails.
    void aFailedSaveKeepsTheProjectModified()
    {
        auto form = makeForm();
        m_dialogs->savePaths.push_back(m_dir->filePath("no/such/folder/p.kld"));
        form->SetModified(true);
        QVERIFY(!form->FileSaveClick());
        QVERIFY(form->IsModified());
        QCOMPARE(m_dialogs->messages.size(), 1);
        // A failing save inside the question ends the operation that asked.
        m_dialogs->answer = UserDialogs::Reply::Yes;
        QVERIFY(!form->CheckSave());
    }

    // Opening b after a puts b first in the INI file. The captions show that b, which is in the
    // new current folder, is listed by file name alone, while a, which lies elsewhere, is listed
    // with its full path.
    void recentFilesKeepTheirOrderAndCaptions()
    {
        auto form = makeForm();
        const QString a = write(project("12", "A"), "a.kld");
        const QString b = write(project("12", "B"), "sub/b.kld");
        openThroughDialog(*form, a);
        openThroughDialog(*form, b);
        QCOMPARE(form->ProgramData().Title, "B");
        QCOMPARE(form->windowTitle(), "KELDOR 2.0 - B");
        QCOMPARE(QDir::currentPath(), QFileInfo(b).absolutePath());
        QCOMPARE(storedSettings().value("2.0/File1").toString(), b);
        QCOMPARE(storedSettings().value("2.0/File2").toString(), a);

        form->FileMenuClick();
        QVERIFY(form->RecentFileActions()[0]->isVisible());
        QCOMPARE(form->RecentFileActions()[0]->text(), "1 b.kld");
        QCOMPARE(form->RecentFileActions()[1]->text(), "2 " + a);
        QVERIFY(!form->RecentFileActions()[2]->isVisible());
        QVERIFY(form->RecentSeparator()->isVisible());

        // The same file again changes nothing and writes nothing.
        QFile::remove(m_settingsDir->filePath("Varnoth/KELDOR.ini"));
        // The INI file was just deleted and is not written again. Reopening the top entry
        // therefore leaves the recent list and the settings untouched.
        openThroughDialog(*form, b);
        QVERIFY(!QFile::exists(m_settingsDir->filePath("Varnoth/KELDOR.ini")));
        QCOMPARE(form->RecentFiles().Entry(0), b);
        QCOMPARE(form->RecentFiles().Count(), 2);

        // A recent item opens its file.
        form->MyFilePopupHandler(1);
        QCOMPARE(form->ProgramData().Title, "A");
        QCOMPARE(form->RecentFiles().Entry(0), a);
    }

    // Closing the first form writes the recent list. The second form reads that list at start-up,
    // and makeForm repoints m_dialogs to it.
    void theRecentListSurvivesARestart()
    {
        const QString a = write(project(), "a.kld");
        {
            auto form = makeForm();
            openThroughDialog(*form, a);
            form->close();
        }
        auto form = makeForm();
        QCOMPARE(form->RecentFiles().Entry(0), a);
        QCOMPARE(form->RecentFiles().Count(), 1);
    }

    // Filter 2 reads the grid layout without a message, and one coordinate cell holds the spacing
    // 3. A file read in the old layout stays off the recent list until it is saved in the new one.
    void anOldLayoutFileIsListedOnlyOnceSaved()
    {
        auto form = makeForm();
        const QString grid = write(gridProject(), "grid.kld");
        openThroughDialog(*form, grid, 2);
        QVERIFY(m_dialogs->messages.isEmpty());
        QCOMPARE(form->Tables().PileCoord().RowCount(), 2);
        QCOMPARE(form->Tables().PileCoord().Cells(0, 1)->GetFloat(), 3.0L);
        QCOMPARE(form->RecentFiles().Count(), 0);

        // The Open dialog remembers the layout it was left with.
        openThroughDialog(*form, QString(), 2);
        QCOMPARE(m_dialogs->lastFilterIn, 2);

        QVERIFY(form->FileSaveClick()); // writes the 2.0 layout over it
        QCOMPARE(form->RecentFiles().Entry(0), grid);
        QVERIFY(readAll(grid).contains("\r\n12\r\n2\r\n0 0 \r\n3 0 \r\n"));

        // The recent entry reads the file in the 2.0 layout, whatever the Open dialog was left with.
        form->FileNewClick();
        form->MyFilePopupHandler(0);
        QVERIFY(m_dialogs->messages.isEmpty());
        QCOMPARE(form->ProgramData().Title, "Grid");
        QCOMPARE(form->Tables().PileCoord().RowCount(), 2);
        QCOMPARE(form->ProgramData().FrequencyCount, 4);
    }

    // The cut file loads as far as it goes: the file name and two pile rows, but zero frequencies.
    // One message is shown, and SaveAsRequired is set without marking the project modified.
    void anIncompleteFileIsNeverOverwritten()
    {
        auto form = makeForm();
        QByteArray text = project();
        text.truncate(text.indexOf("200 500"));
        const QString damaged = write(text, "damaged.kld");
        openThroughDialog(*form, damaged);
        QCOMPARE(m_dialogs->messages, QStringList({"This file either invalid or incomplete."}));
        QCOMPARE(form->ProgramData().FileName, damaged);
        QCOMPARE(form->Tables().PileCoord().RowCount(), 2);
        QCOMPARE(form->ProgramData().FrequencyCount, 0);
        QVERIFY(form->SaveAsRequired());
        QVERIFY(!form->IsModified());

        // Save and Run ask for a name; cancelled, nothing is written or run.
        QVERIFY(!form->FileSaveClick());
        form->CompRunClick();
        QCOMPARE(m_dialogs->saveTitles, QStringList({"Save Damaged As", "Save Damaged As"}));
        QCOMPARE(m_dialogs->savePresets.first(), damaged);
        QCOMPARE(readAll(damaged), text);
        QVERIFY(!QFile::exists(m_dir->filePath("damaged.klo")));

        // Saved under another name, the project saves normally again.
        const QString repaired = m_dir->filePath("repaired.kld");
        m_dialogs->savePaths.push_back(repaired);
        QVERIFY(form->FileSaveClick());
        QVERIFY(!form->SaveAsRequired());
        QVERIFY(QFile::exists(repaired));
        QVERIFY(form->FileSaveClick());
        QCOMPARE(m_dialogs->saveTitles.size(), 3);
        QCOMPARE(readAll(damaged), text);
    }

    // The drop carries two files, and only the first is used. The project is modified, so the
    // first drop asks; Cancel leaves the new project. A drop adds nothing to the recent list, and
    // the unreadable .klp beside a.kld loads no plot data and shows no message.
    void aDroppedFileOpensTheFirstOnly()
    {
        auto form = makeForm();
        const QString a = write(project("12", "Dropped"), "drop/a.kld");
        const QString b = write(project("12", "Second"), "b.kld");
        write("1 1\r\n", "drop/a.klp"); // unreadable plot data: no message on a drop
        form->SetModified(true);
        m_dialogs->answer = UserDialogs::Reply::Cancel;

        // The enter event is sent and must be accepted before the drop, as a real drag would be. A
        // fresh QMimeData is built for each call.
        auto drop = [&] {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(form.get(), &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(form.get(), &event);
            QVERIFY(event.isAccepted());
        };
        drop();
        QCOMPARE(m_dialogs->questions, 1);
        QCOMPARE(form->ProgramData().Title, "New Pile");

        m_dialogs->answer = UserDialogs::Reply::No;
        drop();
        QCOMPARE(form->ProgramData().Title, "Dropped");
        QCOMPARE(form->ProgramData().FileName, a);
        QCOMPARE(form->windowTitle(), "KELDOR 2.0 - A");
        QCOMPARE(QDir::currentPath(), QFileInfo(a).absolutePath());
        QVERIFY(!form->IsModified());
        QCOMPARE(form->RecentFiles().Count(), 0);
        QVERIFY(m_dialogs->messages.isEmpty());
        QVERIFY(!form->PlotDataLoaded());
    }

    // The rows show the rule. A copy is taken whenever the source offers one, whatever keys are
    // held. Otherwise a link is taken if offered. A move alone is refused. For example,
    // move-or-link with Shift held gives LinkAction.
    void aDropIsACopyElseALink_data()
    {
        QTest::addColumn<int>("offered");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("taken"); // the action the source is told; 0: refused
        // Shift held over a source that offers copy and move proposes a move.
        QTest::newRow("copy or move, Shift held")
            << int(Qt::CopyAction | Qt::MoveAction) << int(Qt::ShiftModifier) << int(Qt::CopyAction);
        QTest::newRow("copy or move") << int(Qt::CopyAction | Qt::MoveAction) << int(Qt::NoModifier)
                                      << int(Qt::CopyAction);
        QTest::newRow("copy or link, Ctrl+Shift held") << int(Qt::CopyAction | Qt::LinkAction)
                                                       << int(Qt::ControlModifier | Qt::ShiftModifier)
                                                       << int(Qt::CopyAction);
        // A file manager with Ctrl+Shift held offers a link only; a link
        // never deletes the source's file.
        QTest::newRow("a link only") << int(Qt::LinkAction) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                     << int(Qt::LinkAction);
        QTest::newRow("a move or a link") << int(Qt::MoveAction | Qt::LinkAction) << int(Qt::ShiftModifier)
                                          << int(Qt::LinkAction);
        // Neither: the drop is refused rather than taken as a move.
        QTest::newRow("a move only") << int(Qt::MoveAction) << int(Qt::NoModifier) << 0;
    }
    // Enter, move and drop are each sent in turn and must agree on acceptance and action. The
    // project loads only when the drop was taken, and the dropped file must still exist
    // afterwards.
    void aDropIsACopyElseALink()
    {
        QFETCH(int, offered);
        QFETCH(int, modifiers);
        QFETCH(int, taken);
        auto form = makeForm();
        const QString path = write(project("12", "Dropped"), "drop/m.kld");
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const auto actions = Qt::DropActions(offered);
        const auto keys = Qt::KeyboardModifiers(modifiers);
        QDragEnterEvent enter(QPoint(5, 5), actions, &data, Qt::LeftButton, keys);
        QDragMoveEvent move(QPoint(6, 6), actions, &data, Qt::LeftButton, keys);
        QDropEvent drop(QPointF(6, 6), actions, &data, Qt::LeftButton, keys);
        // The casts give the initializer list one element type; each event class derives from
        // QDropEvent.
        for (QDropEvent* event : {static_cast<QDropEvent*>(&enter), static_cast<QDropEvent*>(&move), &drop}) {
            QApplication::sendEvent(form.get(), event);
            QCOMPARE(event->isAccepted(), taken != 0);
            // The source is told that the file was copied or linked: it keeps it.
            if (taken)
                QCOMPARE(int(event->dropAction()), taken);
        }
        QCOMPARE(form->ProgramData().Title, taken ? "Dropped" : "New Pile");
        QVERIFY(QFile::exists(path));
    }

    // Switching to units 2 divides lengths by 39.37007874, so 39.37007874 becomes 1 and
    // 78.74015748 in a table cell becomes 2. Converting back multiplies again, and the tolerance
    // is wider because of rounding on the round trip. OptionsUnitsClick refreshes which units item
    // is checked.
    void unitsConvertAndCountAsAnEdit()
    {
        auto form = makeForm();
        form->ProgramData().PileLength = 39.37007874L;
        form->Tables().D().Cells(0, 0)->SetFloat(78.74015748L);
        form->UnitsClick(2);
        QCOMPARE(form->ProgramData().Units, 2);
        QVERIFY(qAbs(double(form->ProgramData().PileLength) - 1.0) < 1e-15);
        QVERIFY(qAbs(double(form->Tables().D().Cells(0, 0)->GetFloat()) - 2.0) < 1e-15);
        QVERIFY(form->IsModified());
        QVERIFY(form->UnitsAction(2)->isChecked());
        form->SetModified(false);
        form->UnitsClick(2); // the units in force: nothing changes
        QVERIFY(!form->IsModified());
        form->UnitsClick(1);
        QVERIFY(qAbs(double(form->ProgramData().PileLength) - 39.37007874) < 1e-13);
        form->OptionsUnitsClick();
        QVERIFY(form->UnitsAction(1)->isChecked());
        QVERIFY(!form->UnitsAction(2)->isChecked());
    }

    // The factory runs once per kind of window; showing the same kind again reuses it, and the
    // window list takes its caption from the title. A change of units reloads the open child.
    // Before the Ctrl+N question, the child's edits are stored. QTRY_VERIFY waits for the new
    // project to delete it, since the deletion may happen later in the event loop. The new project
    // is back in units 1.
    void childWindowsStoreTheirEditsBeforeAProjectIsDropped()
    {
        auto form = makeForm();
        QPointer<CountingChild> child;
        int made = 0;
        int stored = 0;
        int reloaded = 0;
        form->SetChildFactory(ChildKind::ProjectTitle, [&](TMainForm&) {
            ++made;
            child = new CountingChild(stored, reloaded);
            child->setWindowTitle("Project Title");
            return child.data();
        });
        form->ShowChild(ChildKind::ProjectTitle);
        form->ShowChild(ChildKind::ProjectTitle); // single instance: brought to the front
        QCOMPARE(made, 1);
        QVERIFY(child);
        form->ArrangeMenuClick();
        QVERIFY(form->WindowListActions()[0]->isVisible());
        QCOMPARE(form->WindowListActions()[0]->text(), "Project Title");
        QVERIFY(!form->WindowListActions()[1]->isVisible());

        form->UnitsClick(2);
        QCOMPARE(reloaded, 1);

        // Ctrl+N commits the child, asks, and the new project closes it.
        form->SetModified(true);
        m_dialogs->answer = UserDialogs::Reply::No;
        // The window must be active for the Ctrl+N key click to reach its shortcut.
        QVERIFY(ShowActive(form.get()));
        QCOMPARE(stored, 0);
        QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(stored, 1);
        QCOMPARE(m_dialogs->questions, 1);
        QTRY_VERIFY(!child);
        QCOMPARE(form->ProgramData().Units, 1);
        QVERIFY(form->MdiArea()->subWindowList().isEmpty());

        // A window that offers a StoreEdits slot is committed as well.
        int slotStored = 0;
        // CommitActiveChild stores edits in the active child whether it offers them through
        // ChildWindow or through an invokable method.
        form->SetChildFactory(ChildKind::ControlOptions, [&](TMainForm&) { return new SlotChild(slotStored); });
        form->ShowChild(ChildKind::ControlOptions);
        form->CommitActiveChild();
        QCOMPARE(slotStored, 1);
        form->CloseAllChildren();
        QVERIFY(form->MdiArea()->subWindowList().isEmpty());

        // A window that refuses to close is removed without storing anything.
        QPointer<QWidget> refusing;
        // CloseAllChildren through FileNewClick must remove this child even though its closeEvent
        // ignores the close.
        form->SetChildFactory(ChildKind::FrequencyData, [&](TMainForm&) {
            refusing = new RefusingChild;
            return refusing.data();
        });
        form->ShowChild(ChildKind::FrequencyData);
        QVERIFY(refusing);
        form->FileNewClick();
        QVERIFY(!refusing);
        QVERIFY(form->MdiArea()->subWindowList().isEmpty());

        // Later windows find the main window through the plots and tables.
        QCOMPARE(form->Plots().pltVfactor.parent(), form.get());
        QVERIFY(form->Tables().D().FormFactory());
        QVERIFY(form->Tables().PileCoord().FormFactory());

        // Menu items whose windows come later lead nowhere harmful.
        form->SetChildFactory(ChildKind::SideView, nullptr);
        // A kind with a null factory opens nothing, and a plot shown before any run adds no window
        // either. The single-shot timer is queued before HelpAboutClick and fires inside the modal
        // box's own event loop, where it closes the box.
        form->ShowChild(ChildKind::SideView);
        form->Plots().pltSkin.Show();
        // The About box is modal: it is closed as soon as it shows.
        QTimer::singleShot(0, form.get(), [] {
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
        });
        form->HelpAboutClick();
        QVERIFY(form->MdiArea()->subWindowList().isEmpty());
    }

    // The inner scope destroys the QSettings, writing the value to disk before the form reads it
    // at start-up. With an editor set, a failure is reported as one message whose parts are joined
    // by \r. Neither the text window nor the desktop opener is used in that case.
    void editorAndHelpFailuresAreReported()
    {
        {
            QDir().mkpath(m_settingsDir->filePath("Varnoth"));
            QSettings raw(m_settingsDir->filePath("Varnoth/KELDOR.ini"), QSettings::IniFormat);
            raw.setValue("2.0/Word Processor", "/no/such/editor");
        }
        auto form = makeForm();
        QCOMPARE(form->WordProcessor(), "/no/such/editor");
        // The desktop's opener and the text window are for an empty setting
        // only (stand-ins here, so that no program starts).
        FakeOpener desktop(0);
        form->SetDesktopOpener(desktop.Program);
        UrlRecorder opener;
        // The handler is process-wide, so it is removed right after Help. It catches any file URL
        // the form would pass to QDesktopServices.
        QDesktopServices::setUrlHandler("file", &opener, "open");
        const QString report = write("report\n", "p.klo");
        form->ProgramData().FileName = m_dir->filePath("p.kld");
        form->CompOutputClick();
        QCOMPARE(m_dialogs->messages,
                 QStringList({"An error occurred in running the Word Processor\rThe text editor \"/no/such/editor\" "
                              "could not be started on "
                              + report
                              + ": No such file or directory.\rChoose the text editor in Data \u203a Control Options, "
                                "or leave the field empty to use the desktop's opener."}));
        QVERIFY(form->MdiArea()->subWindowList().isEmpty());
        // Help opens the page beside the program in the program's own window.
        form->HelpContentsClick();
        QDesktopServices::unsetUrlHandler("file");
        QVERIFY(opener.urls.isEmpty());
        QVERIFY(desktop.Opened().isEmpty());
        QCOMPARE(m_dialogs->messages.size(), 1);
        // Help opens the page beside the program in a HelpWindow child, not through the desktop,
        // and adds no message.
        const QString page = QDir(QCoreApplication::applicationDirPath()).filePath("KELDORHELP.html");
        QVERIFY(form->MdiArea()->currentSubWindow());
        auto* help = qobject_cast<HelpWindow*>(form->MdiArea()->currentSubWindow()->widget());
        QVERIFY(help);
        QCOMPARE(help->Browser->source(), QUrl::fromLocalFile(page));
    }

    // With no editor set, the desktop opener is started with the project's path. The test waits
    // until it has finished, then processes events so the form handles its end. A successful
    // opener leaves no text window and no message.
    void withoutAnEditorTheDesktopsOpenerComesFirst()
    {
        auto form = makeForm();
        QVERIFY(form->WordProcessor().isEmpty());
        QCOMPARE(form->DesktopOpener(), "xdg-open");
        // One that finds a program for the file: nothing more to do.
        FakeOpener opener(0);
        form->SetDesktopOpener(opener.Program);
        form->ProgramData().FileName = write(project(), "e.kld");
        form->CompInputClick();
        QTRY_VERIFY(opener.Gone());
        QCoreApplication::processEvents();
        QCOMPARE(opener.Opened(), QStringList({m_dir->filePath("e.kld")}));
        QVERIFY(form->MdiArea()->subWindowList().isEmpty());
        QVERIFY(m_dialogs->messages.isEmpty());
    }

    void theWindowMenuRestoresAMinimisedChild_data()
    {
        QTest::addColumn<bool>("fromTheList");
        QTest::newRow("its item in the Window menu's list") << true;
        QTest::newRow("its Data menu command again") << false;
    }
    // Each case makes two children and minimises the first while the second stays active.
    // Restoring it, from the list or by showing its kind again, must un-minimise it and make it
    // current.
    void theWindowMenuRestoresAMinimisedChild()
    {
        QFETCH(bool, fromTheList);
        auto form = makeForm();
        int stored = 0;
        int reloaded = 0;
        for (const auto& [kind, title] : {std::pair(ChildKind::ProjectTitle, "Project Title"),
                                          std::pair(ChildKind::FrequencyData, "Frequency Data")})
            form->SetChildFactory(kind, [&, title = QString(title)](TMainForm&) {
                auto* child = new CountingChild(stored, reloaded);
                child->setWindowTitle(title);
                return child;
            });
        form->ShowChild(ChildKind::ProjectTitle);
        QMdiSubWindow* minimised = form->MdiArea()->currentSubWindow();
        QVERIFY(minimised);
        form->ShowChild(ChildKind::FrequencyData);
        QMdiSubWindow* other = form->MdiArea()->currentSubWindow();
        minimised->showMinimized();
        form->MdiArea()->setActiveSubWindow(other);
        QVERIFY(minimised->isMinimized());
        QCOMPARE(form->MdiArea()->currentSubWindow(), other);
        if (fromTheList) {
            form->ArrangeMenuClick();
            // The window list's actions are expected to follow the MDI area's subwindow order, so
            // the subwindow's index picks its item.
            const auto at = form->MdiArea()->subWindowList().indexOf(minimised);
            QAction* item = form->WindowListActions()[size_t(at)];
            QVERIFY(item->isVisible());
            QCOMPARE(item->text(), "Project Title");
            item->trigger();
        } else {
            form->ShowChild(ChildKind::ProjectTitle);
        }
        QVERIFY(!minimised->isMinimized());
        QVERIFY(minimised->isVisible());
        QCOMPARE(form->MdiArea()->currentSubWindow(), minimised);
    }

    // Uses the standard dialogs, not the scripted ones. Each answer is queued as a zero-time timer
    // that fires inside the modal box's loop, reads its text and buttons, and clicks the chosen
    // one. A \r in a message is shown as a line break.
    void theStandardBoxesShowTheTexts()
    {
        auto dialogs = MakeStandardDialogs();
        QWidget parent;
        QString shown;
        QStringList buttons;
        auto answerWith = [&](QMessageBox::StandardButton which) {
            // which is captured by value because answerWith returns before the timer fires. shown
            // and buttons are test locals that outlive the box.
            QTimer::singleShot(0, [&, which] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box)
                    return;
                shown = box->text();
                buttons.clear();
                for (QAbstractButton* b : box->buttons())
                    buttons << b->text();
                box->button(which)->click();
            });
        };
        answerWith(QMessageBox::Ok);
        dialogs->Inform(&parent, "An error occured in running the main program.\rDetail line");
        QCOMPARE(shown, "An error occured in running the main program.\nDetail line");

        answerWith(QMessageBox::No);
        QCOMPARE(dialogs->AskSaveChanges(&parent), UserDialogs::Reply::No);
        QCOMPARE(shown, "Do you want to save any changes?");
        QCOMPARE(buttons.size(), 3);
        answerWith(QMessageBox::Cancel);
        QCOMPARE(dialogs->AskSaveChanges(&parent), UserDialogs::Reply::Cancel);
        answerWith(QMessageBox::Yes);
        QCOMPARE(dialogs->AskSaveChanges(&parent), UserDialogs::Reply::Yes);
    }

    // Closing a modified project asks first: Cancel keeps the window open, and No lets it close.
    // Closing writes the settings, including the key for the tenth recent slot, even though no
    // file was opened.
    void closingAsksFirst()
    {
        auto form = makeForm();
        form->SetModified(true);
        m_dialogs->answer = UserDialogs::Reply::Cancel;
        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
        m_dialogs->answer = UserDialogs::Reply::No;
        QVERIFY(form->close());
        QCOMPARE(m_dialogs->questions, 2);
        QVERIFY(storedSettings().contains("2.0/Word Processor"));
        QVERIFY(storedSettings().contains("2.0/File10"));
    }

    // The argument "proj", with no extension, is taken as proj.kld in the current folder and
    // stored as a full path. A project opened from an argument stays off the recent list. An
    // argument naming no file leaves the new project.
    void aStartUpArgumentIsTakenInFull()
    {
        const QString path = write(project("12", "Started"), "start/proj.kld");
        QDir::setCurrent(QFileInfo(path).absolutePath());
        auto form = makeForm({"proj"});
        QCOMPARE(form->ProgramData().Title, "Started");
        QCOMPARE(form->ProgramData().FileName, path);
        QCOMPARE(form->windowTitle(), "KELDOR 2.0 - Proj");
        QCOMPARE(form->RecentFiles().Count(), 0);
        QVERIFY(!form->IsModified());

        auto missing = makeForm({"nothing.dat"});
        QCOMPARE(missing->ProgramData().FileName, "NewPile.kld");
    }

    // Runs the program at KDCALC_PATH on a two-pile project. Afterwards the current folder is the
    // program's folder, and no names.dat is left there. The edit items are enabled. With no editor
    // and an opener that does not exist, the report opens in a text window and must match the file
    // byte for byte.
    void aRunFillsTheFourteenPlots()
    {
        QCOMPARE(AnalysisRun::DefaultProgramPath(), QStringLiteral(KDCALC_PATH));
        const QString path = write(project(), "run/group.kld");
        auto form = makeForm({path});
        QVERIFY(ShowActive(form.get())); // the active child window follows the main window's activation
        form->SetModified(true);
        form->CompRunClick();
        QVERIFY2(m_dialogs->messages.isEmpty(), qPrintable(m_dialogs->messages.join(" | ")));
        QVERIFY(form->PlotDataLoaded());
        QVERIFY(graphicsEnabled(*form));
        QVERIFY(!form->IsModified());
        QCOMPARE(QDir::currentPath(), QCoreApplication::applicationDirPath());
        QVERIFY(!QFile::exists(QDir(QCoreApplication::applicationDirPath()).filePath("names.dat")));
        form->ComputationMenuClick();
        QVERIFY(form->EditInputAction()->isEnabled());
        QVERIFY(form->EditNotesAction()->isEnabled());
        QVERIFY(form->EditOutputAction()->isEnabled());
        // No editor and no opener: the report in the text window, byte for byte.
        form->SetDesktopOpener(m_dir->filePath("no-such-opener"));
        form->EditOutputAction()->trigger();
        QVERIFY(form->MdiArea()->currentSubWindow());
        auto* shown = qobject_cast<TextFileWindow*>(form->MdiArea()->currentSubWindow()->widget());
        QVERIFY(shown);
        QCOMPARE(form->MdiArea()->currentSubWindow()->windowTitle(), "group.klo");
        const QByteArray report = readAll(m_dir->filePath("run/group.klo"));
        QVERIFY(report.size() > 1000);
        QCOMPARE(shown->Text->toPlainText().toUtf8(), report);
        form->CloseAllChildren();

        // The plot data file, read token by token: 4 frequencies, SI.
        TWordReader reader(m_dir->filePath("run/group.klp"));
        QCOMPARE(reader.ReadInteger(), 4);
        QCOMPARE(reader.ReadInteger(), 2);
        std::vector<std::array<Extended, 4>> records;
        while (!reader.AtEnd()) {
            try {
                records.push_back({reader.ReadFloat(), reader.ReadFloat(), reader.ReadFloat(), reader.ReadFloat()});
            } catch (const EInOutError&) {
                break;
            }
        }
        QCOMPARE(records.size(), size_t(36));
        // Block by block, each block holds per[block] records for each frequency. For example,
        // block 2, frequency 1, record 3: start = 4·2 + 4·1 = 12, so the index is 12 + 1·4 + 3 =
        // 19.
        const auto record = [&](int block, int j, int r) -> const std::array<Extended, 4>& {
            // Blocks of 2, 1, 4 and 2 records per frequency, each block over all 4 frequencies.
            const int per[] = {2, 1, 4, 2};
            int start = 0;
            for (int b = 0; b < block; ++b)
                start += 4 * per[b];
            return records[size_t(start + j * per[block] + r)];
        };
        // Each row names a plot, its block and record, and the column that gives its y values (2
        // or 3). Column 0 gives the x value, which the 10 Hz check shows is the frequency.
        ResultPlots& plots = form->Plots();
        const struct {
            TGraphPlot* plot;
            int block, r, part;
        } rows[] = {
            {&plots.pltHorizs, 0, 0, 2},       {&plots.pltHorizsIMG, 0, 0, 3},      {&plots.pltSkin, 0, 1, 2},
            {&plots.pltHortGroupImg, 0, 1, 3}, {&plots.pltTip, 1, 0, 2},            {&plots.pltCombine, 2, 0, 2},
            {&plots.pltVertStiffSigImg, 2, 0, 3}, {&plots.pltTotal, 2, 1, 2},       {&plots.pltVertGroupIMG, 2, 1, 3},
            {&plots.pltLoad, 2, 2, 2},         {&plots.pltMomYIMG, 2, 2, 3},        {&plots.pltAxial, 2, 3, 2},
            {&plots.pltMomXImg, 2, 3, 3},      {&plots.pltVfactor, 3, 1, 2},
        };
        for (const auto& row : rows) {
            // Each plot holds one curve with a point per frequency, in the run's units 2.
            QCOMPARE(row.plot->LineCount(), 1);
            QCOMPARE(row.plot->PointCount(), 4);
            QCOMPARE(row.plot->Units(), 2);
            for (int j = 0; j < 4; ++j) {
                QCOMPARE(row.plot->Point(0, j).X, record(row.block, j, row.r)[0]);
                QCOMPARE(row.plot->Point(0, j).Y, record(row.block, j, row.r)[size_t(row.part)]);
            }
        }
        // Frequencies 1, 4, 7, 10 Hz.
        QCOMPARE(plots.pltSkin.Point(0, 3).X, 10.0L);
        // Piles along x: rotation about y (from the x coordinates) is the stiffer one.
        QVERIFY(plots.pltLoad.Point(0, 0).Y > 2 * plots.pltAxial.Point(0, 0).Y);
        QCOMPARE(plots.pltLoad.YAxisCaption(), "Rocking Stiffness (Y-Dir., Real Part) (kN-m/Radian)");
        QCOMPARE(plots.pltSkin.YAxisCaption(), "Horizontal Stiffness (Real Part) (kN/m)");
        // Group of two: the group stiffness lies between one and two single piles.
        QVERIFY(plots.pltSkin.Point(0, 0).Y > plots.pltHorizs.Point(0, 0).Y);
        QVERIFY(plots.pltSkin.Point(0, 0).Y < 2 * plots.pltHorizs.Point(0, 0).Y);

        // A Graphics item opens its plot window as a child; while it is active
        // its Plot menu stands in the menu bar, before the Window menu.
        QAction* first = nullptr;
        // Triggers the first Graphics item that is not a separator. The plot window's own menu
        // must sit just before the Window menu while it is active, and must go when the window
        // closes, moving the Window menu back to that place.
        for (QAction* a : form->GraphicsMenu()->actions())
            if (!a->isSeparator() && !first)
                first = a;
        QVERIFY(first);
        first->trigger();
        QCoreApplication::processEvents();
        QMdiSubWindow* sub = form->MdiArea()->activeSubWindow();
        QVERIFY(sub);
        QVERIFY(TPlotForm::FromSubWindow(sub));
        const QList<QAction*> bar = form->menuBar()->actions();
        const int plotAt = bar.indexOf(TPlotForm::FromSubWindow(sub)->PlotMenu()->menuAction());
        QVERIFY(plotAt >= 0);
        QCOMPARE(bar.indexOf(form->WindowMenu()->menuAction()), plotAt + 1);
        sub->close();
        QCoreApplication::processEvents();
        QCOMPARE(form->menuBar()->actions().indexOf(form->WindowMenu()->menuAction()), plotAt);

        // Reopened, the project loads its plot data silently.
        form->FileNewClick();
        openThroughDialog(*form, path);
        QVERIFY(form->PlotDataLoaded());
        QVERIFY(graphicsEnabled(*form));
    }

    // A failed run of the same project closes the open plot window and disables Graphics. A pile
    // longer than the soil column gives one message: the generic prefix followed by the program's
    // own text. The plot objects keep their earlier points, so PlotDataLoaded is false even though
    // before still matches.
    void aFailingRunLeavesGraphicsDisabled()
    {
        const QString good = write(project(), "good.kld");
        auto form = makeForm({good});
        form->CompRunClick();
        QVERIFY(form->PlotDataLoaded());
        const Extended before = form->Plots().pltSkin.Point(0, 0).Y;
        // A plot window open on the good run's curves is closed by a failed
        // run of the same project: no old curves stay on screen.
        form->Plots().pltSkin.Show();
        QCoreApplication::processEvents();
        QCOMPARE(form->MdiArea()->subWindowList().size(), 1);
        form->ProgramData().PileLength = 100.0L;
        form->SetModified(true);
        form->CompRunClick();
        QCoreApplication::processEvents();
        QVERIFY(form->MdiArea()->subWindowList().isEmpty());
        QVERIFY(!graphicsEnabled(*form));
        m_dialogs->messages.clear();

        const QString tooLong = write(project("100"), "toolong.kld");
        openThroughDialog(*form, tooLong);
        form->CompRunClick();
        QCOMPARE(m_dialogs->messages.size(), 1);
        QVERIFY(m_dialogs->messages[0].startsWith("An error occured in running the main program.\r"));
        QVERIFY(m_dialogs->messages[0].contains("THE PILE IS LONGER THAN THE SOIL COLUMN"));
        QVERIFY(!form->PlotDataLoaded());
        QVERIFY(!graphicsEnabled(*form));
        QCOMPARE(form->Plots().pltSkin.Point(0, 0).Y, before);
    }

    // A switch of units converts the project, not the plots: they show their
    // run's values in their run's units until the next run.
    void thePlotsKeepTheUnitsOfTheirRunUntilTheNextRun()
    {
        const QString path = write(project(), "units.kld");
        auto form = makeForm({path});
        form->CompRunClick();
        QVERIFY(form->PlotDataLoaded());
        TGraphPlot& plot = form->Plots().pltSkin;
        QCOMPARE(plot.Units(), 2);
        const QString caption = plot.YAxisCaption();
        const Extended value = plot.Point(0, 0).Y;
        // The switch converts only the project. The plot keeps units 2, its caption and its value
        // until the next run redraws it in units 1.
        form->UnitsClick(1);
        QCOMPARE(form->ProgramData().Units, 1);
        QCOMPARE(plot.Units(), 2);
        QCOMPARE(plot.YAxisCaption(), caption);
        QCOMPARE(plot.Point(0, 0).Y, value);
        form->CompRunClick();
        QVERIFY2(m_dialogs->messages.isEmpty(), qPrintable(m_dialogs->messages.join(" | ")));
        QCOMPARE(plot.Units(), 1);
        QVERIFY(plot.YAxisCaption() != caption);
    }

    // A run whose program cannot be started shows its message and changes
    // nothing else: the results on disk, the plots and their windows stay.
    void aProgramThatCannotStartLeavesTheResultsAsTheyWere_data()
    {
        // An empty value means the file is removed, so the program path does not exist. The other
        // row writes twelve bytes and marks them executable for the owner.
        QTest::addColumn<QByteArray>("program"); // the file's content; empty: no file
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("broken binary") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\0\0", 12);
    }
    void aProgramThatCannotStartLeavesTheResultsAsTheyWere()
    {
        QFETCH(QByteArray, program);
        const QString path = write(project(), "good.kld");
        auto form = makeForm({path});
        form->CompRunClick();
        QVERIFY(form->PlotDataLoaded());
        const QString plotData = m_dir->filePath("good.klp");
        const QByteArray results = readAll(plotData);
        const Extended before = form->Plots().pltSkin.Point(0, 0).Y;
        form->Plots().pltSkin.Show();
        QCoreApplication::processEvents();
        QCOMPARE(form->MdiArea()->subWindowList().size(), 1);

        // The program lies in bin/kdcalc inside the data folder and replaces the real one only
        // through SetAnalysisProgram. The message must start with StartFailedMessage() and \r; the
        // plot file, its window and the curves stay as they were.
        const QString broken = write(program, "bin/kdcalc");
        if (program.isEmpty())
            QFile::remove(broken);
        else
            QFile::setPermissions(broken, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        form->SetAnalysisProgram(broken);
        form->CompRunClick();
        QCoreApplication::processEvents();
        QCOMPARE(m_dialogs->messages.size(), 1);
        QVERIFY2(m_dialogs->messages[0].startsWith(StartFailedMessage() + u'\r'), qPrintable(m_dialogs->messages[0]));
        QCOMPARE(readAll(plotData), results);
        QCOMPARE(form->MdiArea()->subWindowList().size(), 1);
        QVERIFY(form->PlotDataLoaded());
        QVERIFY(graphicsEnabled(*form));
        QCOMPARE(form->Plots().pltSkin.Point(0, 0).Y, before);
    }

    // For a failure, message must appear within the text after the generic prefix. The "unreadable
    // plot data" row leaves it empty, so only the prefix is checked. For a cancel, message must be
    // the whole text.
    void fakeFailures_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QString>("cancelBy");
        QTest::addColumn<QString>("message"); // what the message holds; for a cancel, the whole of it
        QTest::newRow("crash") << QByteArray("crash") << "" << "The analysis program stopped abnormally.";
        QTest::newRow("no output") << QByteArray("silent") << "" << "The analysis program wrote no plot data file.";
        QTest::newRow("unreadable plot data") << QByteArray("badplot") << "" << "";
        QTest::newRow("cancel") << QByteArray("hang") << "button" << "The analysis was cancelled.";
        QTest::newRow("escape") << QByteArray("hang") << "escape" << "The analysis was cancelled.";
    }
    void fakeFailures()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QString, cancelBy);
        QFETCH(QString, message);
        const bool cancelled = !cancelBy.isEmpty();
        const QString path = write(project(), "fake.kld");
        // An earlier run's plot data: loaded at start-up, its curves shown.
        QByteArray earlier = "1 1\r\n";
        for (int r = 1; r <= 9; ++r)
            earlier += " 1.0 1.0 " + QByteArray::number(r) + " 0\r\n";
        write(earlier, "fake.klp");
        auto form = makeForm({path});
        QVERIFY(form->PlotDataLoaded());
        form->Plots().pltSkin.Show();
        QCoreApplication::processEvents();
        QCOMPARE(form->MdiArea()->subWindowList().size(), 1);
        // The mode is put into the environment before the run starts; init clears it for the next
        // test.
        form->SetAnalysisProgram(QStringLiteral(FAKE_KDCALC_PATH));
        qputenv("KELDOR_FAKE_MODE", mode);
        bool sawDialog = false;
        QTimer cancel;
        if (cancelled)
            cancelOnceStarted(*form, cancel, cancelBy, sawDialog);
        form->CompRunClick();
        QCoreApplication::processEvents();
        QCOMPARE(m_dialogs->messages.size(), 1);
        QCOMPARE(sawDialog, cancelled);
        // A cancel must keep the earlier .klp byte for byte and its window open, and must leave no
        // .klo from the cut-short run.
        if (cancelled) {
            QCOMPARE(m_dialogs->messages[0], message);
            // The earlier results stay, on disk and on screen; the part of a
            // report the program had written is not left.
            QCOMPARE(readAll(m_dir->filePath("fake.klp")), earlier);
            QVERIFY(!QFile::exists(m_dir->filePath("fake.klo")));
            QVERIFY(form->PlotDataLoaded());
            QVERIFY(graphicsEnabled(*form));
            QCOMPARE(form->MdiArea()->subWindowList().size(), 1);
            return;
        }
        // A failure closes every plot window and disables Graphics. The .klp is left only in
        // badplot mode, where the program ended but its file cannot be read.
        QVERIFY(m_dialogs->messages[0].startsWith("An error occured in running the main program."));
        QVERIFY(m_dialogs->messages[0].contains(message));
        QVERIFY(!form->PlotDataLoaded());
        QVERIFY(!graphicsEnabled(*form));
        // With the Graphics menu disabled no window shows the earlier curves.
        QVERIFY(form->MdiArea()->subWindowList().isEmpty());
        // No plot data is left that could pass for a result, except the
        // unreadable file of a run that ended well.
        QCOMPARE(QFile::exists(m_dir->filePath("fake.klp")), mode == "badplot");
    }

    // The real analysis program on a long project, cancelled in its
    // horizontal stage: the results of the earlier run stay byte for byte,
    // and so do their plots.
    void aCancelledRunKeepsTheEarlierResults()
    {
        // The first run must succeed and leave exactly these four files. names.mid(1) skips the
        // project file, so results holds the other three in the same order as names[1] to
        // names[3].
        const QString path = write(QByteArray::fromStdString(kdtest::slowProjectText(3)), "slow/group.kld");
        auto form = makeForm({path});
        form->CompRunClick();
        QVERIFY2(m_dialogs->messages.isEmpty(), qPrintable(m_dialogs->messages.join(" | ")));
        QVERIFY(form->PlotDataLoaded());
        const QDir folder(m_dir->filePath("slow"));
        const QStringList names = folder.entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(names, QStringList({"group.kld", "group.klo", "group.klp", "group.klr"}));
        QByteArrayList results;
        for (const QString& name : names.mid(1))
            results << readAll(folder.filePath(name));
        form->Plots().pltSkin.Show();
        QCoreApplication::processEvents();
        const Extended before = form->Plots().pltSkin.Point(0, 2).Y;

        // The maximum frequency count makes the second run long enough to cancel. The project is
        // saved with that count before the run starts, as the file check shows.
        form->ProgramData().FrequencyCount = kd::kMaxFrequencies;
        form->SetModified(true);
        bool sawDialog = false;
        QTimer cancel;
        cancelOnceStarted(*form, cancel, QStringLiteral("button"), sawDialog);
        form->CompRunClick();
        QCoreApplication::processEvents();
        QVERIFY(sawDialog);
        QCOMPARE(m_dialogs->messages, QStringList({"The analysis was cancelled."}));
        QVERIFY(readAll(path).contains(QByteArray::number(kd::kMaxFrequencies) + " 0 1\r\n")); // saved before the run
        // After the cancel, the folder lists exactly the same files as before, and each result
        // file matches byte for byte. The open plot still shows the first run's three points.
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), names);
        for (qsizetype i = 0; i < results.size(); ++i)
            QCOMPARE(readAll(folder.filePath(names[i + 1])), results[i]);
        QCOMPARE(form->MdiArea()->subWindowList().size(), 1);
        QVERIFY(form->PlotDataLoaded());
        QVERIFY(graphicsEnabled(*form));
        QCOMPARE(form->Plots().pltSkin.PointCount(), 3);
        QCOMPARE(form->Plots().pltSkin.Point(0, 2).Y, before);
    }
};

// QTEST_MAIN creates the QApplication that the widgets and modal boxes need, then runs every
// private slot in turn.
QTEST_MAIN(MainFormTest)
#include "MainFormTest.moc"
