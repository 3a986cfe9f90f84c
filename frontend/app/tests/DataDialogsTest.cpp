/*
 * Drives the main window through its data dialogs with Qt Test. It checks what each dialog shows,
 * when typed entries are evaluated and stored in the project data, how refused entries are
 * reported, and how the title memo, the options dialog, the help page and the about box behave.
 * Before each test slot, init gives it a fresh temporary folder and a fresh settings folder. Each
 * slot builds a shown main window through a scripted user that records messages and supplies
 * answers, and writes project files into the temporary folder to open. FormStep lambdas compose
 * the ways a pile field can be reached, so one data-driven test can replay each route before
 * typing.
 */
#include "ActiveWindow.h"
#include "AppTestSupport.h"
#include "DialogTestSupport.h"
#include "LineEditView.h"

#include "About.h"
#include "DataUnit.h"
#include "EditorCommand.h"
#include "Evaluator.h"
#include "NumberText.h"
#include "Options.h"
#include "Table.h"
#include "SoilParams.h"
#include "Title.h"
#include "cPileProperties.h"
#include "ncPileProperties.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QAbstractProxyModel>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QMenuBar>
#include <QActionGroup>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <vector>

namespace {

// A project in SI units with the given pile record and pile length.
const char* const kPileRecord = "30000000 0.0063617251 0.28274334 0.25 0.3 2.5 0.01";

// Builds project file text with CRLF line ends. The title is the first record, then fixed records,
// the given pile record and length each on their own line, and a last record of 4 1 3. The tests
// read that last record as the frequency count, the value DataEdit2 sets and the value after it.
// With the defaults, the radius, area and density fields that the cases below expect hold 0.3,
// 0.28274334 and 2.5, and the length is 12.
QByteArray project(const char* pileRecord = kPileRecord,
                   const char* length = "12", const char* title = "Two layers")
{
    // Each argument is spliced in raw, with no cleaning. A title with a tab or a control byte
    // therefore reaches the file exactly as given, which the unedited-title test relies on.
    return QByteArray(title) + "\r\n2 \r\n2\r\n4 6 150 0.4 1.8 0.05\r\n5 10 250 0.35 1.9 0.03\r\n" + pileRecord
           + "\r\n" + length + "\r\n1\r\n0 0 \r\n200 500 200000 0.05\r\n4 1 3\r\n";
}

// Menu item texts as passed to ChooseDataItem, with their mnemonic ampersands. The superstructure
// item is written without one.
const QString kPileProperties = QStringLiteral("&Pile Properties");
const QString kFrequencyData = QStringLiteral("&Frequency Data");
const QString kSuperstructure = QStringLiteral("Superstructure Properties");
const QString kTitle = QStringLiteral("&Title");
const QString kOptions = QStringLiteral("Control &Options...");

// Ways of reaching a field of a data window, each from a new main window.
using FormStep = std::function<void(TMainForm&)>;

// Composes two steps into one that runs a and then b on the same main window. Nesting then builds
// longer routes, such as three Tabs after opening.
FormStep then(FormStep a, FormStep b)
{
    return [a, b](TMainForm& f) {
        a(f);
        b(f);
    };
}

// The item text is captured by value, so the step stays valid after the caller's string is gone.
FormStep openItem(const QString& item)
{
    return [item](TMainForm& f) { ChooseDataItem(f, item); };
}

// A key to the widget with the focus.
FormStep pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The focus widget is looked up when the step runs, not when it is built, so the key goes to
    // whatever field the earlier steps left focused. processEvents lets a focus change or window
    // switch settle before the next step.
    return [key, modifiers](TMainForm&) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QCoreApplication::processEvents();
    };
}

FormStep typeKeys(const QString& text)
{
    // Unlike pressKey, this sends the characters without processing pending events afterwards. The
    // step that follows sees the state straight after the clicks.
    return [text](TMainForm&) { QTest::keyClicks(QApplication::focusWidget(), text); };
}

FormStep closeActive()
{
    return [](TMainForm& f) {
        // Closing only schedules deletion of the subwindow. Flushing the DeferredDelete events
        // removes it at once, so a following openItem must create a new window rather than find
        // the old one.
        f.MdiArea()->currentSubWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
}

FormStep clickTitleBarOf(const QString& caption)
{
    return [caption](TMainForm& f) {
        // Clicks every subwindow whose caption matches, at its horizontal middle and 8 pixels
        // down, which is within the title bar.
        for (QMdiSubWindow* w : f.MdiArea()->subWindowList())
            if (w->windowTitle() == caption)
                QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, 8));
        // Lets the activation caused by the click finish before the next step runs.
        QCoreApplication::processEvents();
    };
}

// A field reached, what is typed into it, and what the project holds once
// its window is left.
struct EnteredField {
    // Row name in the data-driven test.
    const char* What;
    // Route from a fresh main window to the field. It is run before anything is typed.
    FormStep Enter;
    // Index into the active NumberDialog's Fields().
    int Field; // of the active window, the one with the focus
    // Sent with keyClicks to whatever widget has the focus once Enter has run.
    const char* Typed;
    // Project value the case checks, read as form->ProgramData().*Member after the window is left.
    Extended TProgramData::*Member;
    // Passed to Evaluate to get the expected value. An appended operator is written as the loaded
    // value joined with it, so 0.3*2 expects 0.6 and 0.3-0.01 expects 0.29.
    const char* Stored; // evaluated
    // Number of messages the scripted user should have collected. Only the refused-entry row
    // expects one.
    int Messages;
};

const std::vector<EnteredField>& enteredFields()
{
    // Built once, on the first call, by an immediately invoked lambda and kept for the program's
    // life. The _data slot and the test slot therefore index the same vector.
    static const std::vector<EnteredField> cases = [] {
        const FormStep pile = openItem(kPileProperties);
        // Opening the frequency window after the pile window leaves the pile window open but
        // behind it. The Ctrl+F6, title-bar and reopen routes start from there.
        const FormStep behind = then(pile, openItem(kFrequencyData)); // the pile window behind another
        const FormStep tab = pressKey(Qt::Key_Tab);
        const auto radius = &TProgramData::PileRadius;
        // A plain number replaces the loaded value: 5 over radius 0.3 stores 5. A leading operator
        // or minus sign is appended instead: -0.01 over density 2.5 stores 2.49. In the last row,
        // abc followed by Tab is refused with one message and the focus stays in the radius, so
        // the 5 typed next replaces the entry.
        return std::vector<EnteredField>{
            {"opened", pile, 0, "7", radius, "7", 0},
            {"opened, an operator", pile, 0, "*2", radius, "0.3*2", 0},
            {"opened, a negative operand", pile, 0, "-0.01", radius, "0.3-0.01", 0},
            {"the superstructure opened", openItem(kSuperstructure), 0, "7", &TProgramData::BasematMass, "7", 0},
            {"opened again while it is the active window", then(pile, pile), 0, "5", radius, "5", 0},
            {"opened again after a value was typed", then(then(pile, typeKeys("7")), pile), 0, "5", radius, "5", 0},
            {"opened again from behind another window", then(behind, pile), 0, "5", radius, "5", 0},
            {"opened again after it was closed", then(then(pile, closeActive()), pile), 0, "5", radius, "5", 0},
            {"brought forward with Ctrl+F6", then(behind, pressKey(Qt::Key_F6, Qt::ControlModifier)), 0, "5", radius,
             "5", 0},
            {"brought forward by a click on its title bar", then(behind, clickTitleBarOf("Pile Properties")), 0, "5",
             radius, "5", 0},
            {"Tab to the next field", then(pile, tab), 1, "0.5", &TProgramData::PileArea, "0.5", 0},
            {"Tab to the mass density, a negative operand", then(then(then(pile, tab), tab), tab), 3, "-0.01",
             &TProgramData::PileDensity, "2.5-0.01", 0},
            {"Tab to the next field, an operator", then(pile, tab), 1, "*2", &TProgramData::PileArea, "0.28274334*2",
             0},
            {"Shift+Tab to the field before", then(then(pile, tab), pressKey(Qt::Key_Backtab, Qt::ShiftModifier)), 0,
             "5", radius, "5", 0},
            {"given back after a refused entry", then(then(pile, typeKeys("abc")), tab), 0, "5", radius, "5", 1},
        };
    }();
    return cases;
}

} // namespace

// Qt Test class whose private slots run as test functions, with init run before each one. A slot
// ending in _data supplies the rows for the slot of the same name without the suffix.
class DataDialogsTest : public QObject {
    Q_OBJECT

private:
    // Writes text into the temporary folder under name. It returns the full path whether or not
    // the file could be opened, so a failed write only shows later, as a missing or empty project.
    QString write(const QByteArray& text, const QString& name)
    {
        const QString path = m_dir->filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
        return path;
    }

    // The main window, active; a test that types or moves the focus
    // verifies that it is (ShowActive).
    std::unique_ptr<TMainForm> makeForm(const QStringList& arguments = {})
    {
        // arguments act as the command line. The tests pass a project path here to have it opened
        // at start, and ProgramData().FileName then equals that path.
        return MakeShownForm(m_user, arguments);
    }

    // Folder for project files and for the browser test's program and text file. It is renewed by
    // init before each test.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Folder that holds the settings file the main window reads at start. Being fresh for each
    // test, it keeps a text editor path set in one test from reaching the next.
    std::unique_ptr<QTemporaryDir> m_settingsDir;
    // Collects the messages the program shows in Messages. It also gives the answer (Answer) and
    // the open path (OpenPath) that the tests set before an action asks for them.
    ScriptedUser* m_user = nullptr;

private slots:
    void init()
    {
        // Both folders are replaced, so every test starts from no project files and no stored
        // settings.
        UseFreshFolders(m_dir, m_settingsDir);
        // Removes any browse hook a test installed. The options test installs lambdas that capture
        // its local variables, and those must not outlive that test.
        TDlgOptions::SetBrowser(nullptr);
    }

    void everyDataItemOpensItsWindowOnce_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("labels");
        // A new project shows inch and pound units in its labels, while the SI project in the
        // loading test shows metres. Labels are compared as an ordered list, so each row lists
        // them in the dialog's child order.
        QTest::newRow("pile") << kPileProperties << "Pile Properties"
                              << QStringList{"&Radius of the pile   (in)", "&Cross section area of pile  (in²)",
                                             "Moment of inertia of the pile (in^4)",
                                             "Mass density of the pile (lb-sec2/in/in^3)", "Poisson's ratio of the pile",
                                             "Damping ratio of the pile", "&Elastic modulus of the pile  (lbs/in²)",
                                             "Pile Length (in)"};
        QTest::newRow("superstructure") << kSuperstructure << "Superstructure Properties"
                                        << QStringList{"Mass of basemat (lb-sec2/in)",
                                                       "Mass of superstructure (lb-sec2/in)",
                                                       "Horizontal spring value (lbs/in)", "Daming ratio of the structure"};
        QTest::newRow("frequencies") << kFrequencyData << "Frequency Data"
                                     << QStringList{"Number of frequencies", "Initial frequencies of analysis (Hz)",
                                                    "Increment frequencies of analysis (Hz)"};
        QTest::newRow("title") << kTitle << "Project Title" << QStringList{"Enter text line for project description:"};
        QTest::newRow("options") << kOptions << "Control Options" << QStringList{"&Text Editor:"};
    }
    // On a new project every number field shows 0, and opening a window
    // leaves the project unmodified.
    void everyDataItemOpensItsWindowOnce()
    {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        QFETCH(QStringList, labels);
        auto form = makeForm();
        // The second choice of the same item must bring the open window forward, not add a second
        // one.
        ChooseDataItem(*form, item);
        ChooseDataItem(*form, item);
        QCOMPARE(form->MdiArea()->subWindowList().size(), 1);
        QMdiSubWindow* sub = form->MdiArea()->currentSubWindow();
        QVERIFY(sub);
        QCOMPARE(sub->windowTitle(), caption);
        // Minimise is allowed and maximise is not. Equal minimum and maximum sizes fix the frame's
        // size.
        QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(sub->minimumSize(), sub->maximumSize()); // not resizable
        QStringList shown;
        // Collects every label's text, mnemonic ampersands included, for an exact comparison with
        // the row.
        for (QLabel* l : sub->widget()->findChildren<QLabel*>())
            shown << l->text();
        QCOMPARE(shown, labels);
        // The title and options dialogs have no TDataEdit children, so for those rows this loop
        // checks nothing.
        for (TDataEdit* f : sub->widget()->findChildren<TDataEdit*>())
            QCOMPARE(f->text(), "0");
        // Showing the zeros of a new project must not count as an edit.
        QVERIFY(!form->IsModified());
        sub->close();
        // The close only schedules deletion. Flushing it empties the subwindow list at once.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(form->MdiArea()->subWindowList().isEmpty());
        ChooseDataItem(*form, item); // the open flag was cleared: a new window
        QCOMPARE(form->MdiArea()->subWindowList().size(), 1);
        // A whole open, reopen and close cycle must show no message.
        QVERIFY(m_user->Messages.isEmpty());
    }

    // Loading a value that differs from the field's first text is an edit.
    void loadingADifferentValueMarksTheProjectModified()
    {
        // The record's radius of 0.5 differs from the field's first text of 0. Filling the dialog
        // with it therefore counts as an edit, even though the file itself was not changed.
        auto form = makeForm({write(project("30000000 0.0063617251 0.28274334 0.25 0.5 2.5 0.01"), "r.kld")});
        QVERIFY(!form->IsModified());
        ChooseDataItem(*form, kPileProperties);
        auto* dialog = ActiveChild<TfrmCPileProperties>(*form);
        QVERIFY(dialog);
        // DataEdit1 is the radius and DataEdit8 the length. Both show the file's numbers as read.
        QCOMPARE(dialog->DataEdit1->text(), "0.5");
        QCOMPARE(dialog->DataEdit8->text(), "12");
        // The project in the file is in SI units, so the radius label shows metres where a new
        // project shows inches.
        QCOMPARE(dialog->DataEdit1->EditLabel()->text(), "&Radius of the pile   (m)");
        // Modified only because loading replaced the field's initial 0 with 0.5.
        QVERIFY(form->IsModified());
    }

    // Switching to another child window stores the evaluated expression.
    void switchingWindowsStoresTheEntry()
    {
        auto form = makeForm();
        QVERIFY(ShowActive(form.get()));
        ChooseDataItem(*form, kPileProperties);
        auto* pile = ActiveChild<TfrmCPileProperties>(*form);
        QVERIFY(pile);
        // Typing marks the project modified at once, but the expression is evaluated and stored
        // only when the window is left.
        TypeInto(pile->DataEdit8, "12*2");
        QVERIFY(form->IsModified());
        QCOMPARE(form->ProgramData().PileLength, 0.0L); // not before the window is left
        // Opening another window leaves the pile window. 12*2 is then evaluated to 24, stored, and
        // written back into the field.
        ChooseDataItem(*form, kFrequencyData);
        QCOMPARE(form->ProgramData().PileLength, 24.0L);
        QCOMPARE(pile->DataEdit8->text(), "24");

        // Back and forth by the mouse: the frequency step goes in the same way.
        auto* frequencies = ActiveChild<TfrmSoilParams>(*form);
        QVERIFY(frequencies);
        // 1/4 waits in the frequency field until the click below leaves that window.
        TypeInto(frequencies->DataEdit3, "1/4");
        QMdiSubWindow* pileFrame = qobject_cast<QMdiSubWindow*>(pile->parentWidget());
        // A click on a field of the pile window, which is behind, both activates the pile frame
        // and commits the frequency window, storing 0.25.
        QTest::mouseClick(pile->DataEdit1, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(form->MdiArea()->currentSubWindow(), pileFrame);
        QCOMPARE(form->ProgramData().FrequencyIncrement, 0.25L);
        QVERIFY(m_user->Messages.isEmpty());
    }

    void typingOverAnEnteredFieldReplacesItsValue_data()
    {
        QTest::addColumn<int>("index");
        // One row per enteredFields case, named by its What text. The row carries only the index
        // into that vector.
        for (size_t i = 0; i < enteredFields().size(); ++i)
            QTest::newRow(enteredFields()[i].What) << int(i);
    }
    // A field entered other than by a click has its value selected, however
    // its window was reached: what is typed replaces the value (7 over a
    // radius of 0.3 is 7, not 70.3) and an operator is appended to it.
    void typingOverAnEnteredFieldReplacesItsValue()
    {
        QFETCH(int, index);
        const EnteredField& c = enteredFields()[size_t(index)];
        // Opens the default project, so the radius is 0.3, the area 0.28274334 and the density 2.5
        // when the window is reached.
        auto form = makeForm({write(project(), "enter.kld")});
        QVERIFY(ShowActive(form.get()));
        c.Enter(*form);
        auto* dialog = ActiveChild<NumberDialog>(*form);
        QVERIFY(dialog);
        // Whatever route was taken, the focus must already be in the expected field before
        // anything is typed.
        QCOMPARE(QApplication::focusWidget(), dialog->Fields().at(size_t(c.Field)));
        QTest::keyClicks(QApplication::focusWidget(), c.Typed);
        ChooseDataItem(*form, kTitle); // leaves the window
        QVERIFY(ActiveChild<TdlgTitle>(*form));
        // .* selects the case's member, and Evaluate turns Stored into the expected number, so
        // "0.3*2" is compared as 0.6.
        QCOMPARE(form->ProgramData().*c.Member, Evaluate(c.Stored));
        QCOMPARE(m_user->Messages.size(), c.Messages);
    }

    void refusedEntries_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // For the length, a value beyond the 32-bit integer range is replaced in the field by the
        // nearest bound, so shown differs from entry. In every other row the refused text stays as
        // typed.
        QTest::newRow("length above the maximum") << kPileProperties << 7 << "3e9"
                                                  << "Entry must be less than or equal to 2147483647" << "2147483647";
        QTest::newRow("length below the minimum") << kPileProperties << 7 << "-2147483649"
                                                  << "Entry must be greater than or equal to -2147483648"
                                                  << "-2147483648";
        QTest::newRow("count not an integer") << kFrequencyData << 0 << "2.5" << "Entry must be an integer." << "2.5";
        QTest::newRow("count not a number") << kFrequencyData << 0 << "abc" << "Entry must be a valid integer." << "abc";
        // An empty message means the row checks only that one message came, not its wording.
        QTest::newRow("radius not a number") << kPileProperties << 0 << "1+" << "" << "1+";
        QTest::newRow("density divided by zero") << kPileProperties << 3 << "1/0" << "" << "1/0";
        QTest::newRow("mass not a number") << kSuperstructure << 1 << "two" << "" << "two";
    }
    // A refused entry keeps the dialog in front, stores nothing, and its
    // message is shown once for each way the dialog was left.
    void refusedEntries()
    {
        QFETCH(QString, item);
        QFETCH(int, field);
        QFETCH(QString, entry);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        auto form = makeForm();
        QVERIFY(ShowActive(form.get()));
        // The title window is opened first to have another window to switch to. Its frame is kept
        // as the switch target.
        ChooseDataItem(*form, kTitle);
        QMdiSubWindow* other = form->MdiArea()->currentSubWindow();
        ChooseDataItem(*form, item);
        auto* dialog = ActiveChild<NumberDialog>(*form);
        QVERIFY(dialog);
        QMdiSubWindow* frame = form->MdiArea()->currentSubWindow();
        TDataEdit* edit = dialog->Fields().at(size_t(field));
        TypeInto(edit, entry);
        // The whole project as file text. Any value stored anywhere by the refusal would make the
        // later comparisons fail.
        const QByteArray before = form->ProgramData().FileText(form->Tables());

        // Leaving for another window (as the Window menu does).
        form->MdiArea()->setActiveSubWindow(other);
        // Polls with the event loop running, because the refusal sends the activation back to the
        // dialog's frame only after the switch is processed.
        QTRY_COMPARE(form->MdiArea()->currentSubWindow(), frame);
        QCOMPARE(m_user->Messages.size(), 1);
        if (!message.isEmpty())
            QCOMPARE(m_user->Messages.first(), message);
        QCOMPARE(edit->text(), shown);
        QCOMPARE(dialog->focusWidget(), edit);
        QCOMPARE(form->ProgramData().FileText(form->Tables()), before);

        // Closing it (a later action): refused while the entry stands, with
        // the message once more; a bound put in its place is accepted now.
        QCoreApplication::processEvents();
        frame->close();
        QCoreApplication::processEvents();
        // In clamped rows the field already holds a valid bound after the first refusal, so the
        // close succeeds with no new message: one message in all. The other rows refuse the close
        // with a second, identical message and then accept 7.
        const qsizetype messages = shown == entry ? 2 : 1;
        if (shown == entry) {
            QVERIFY(frame->isVisible());
            QCOMPARE(m_user->Messages.size(), 2);
            QCOMPARE(m_user->Messages.last(), m_user->Messages.first());
            QCOMPARE(form->ProgramData().FileText(form->Tables()), before);
            TypeInto(edit, "7");
            frame->close();
            QCoreApplication::processEvents();
        }
        // Only the number dialog has closed.
        QVERIFY(form->MdiArea()->subWindowList().size() == 1); // the title window is left
        QCOMPARE(m_user->Messages.size(), messages);
        // Clamped rows store their bound, so 3e9 stores 2147483647 and -2147483649 stores
        // -2147483648. The rest store the 7 typed before the second close.
        const Extended stored = shown == entry ? 7.0L : Evaluate(shown);
        // Checks the member that belongs to the row's item and field. The frequency rows compare
        // the integer count with 7.
        if (item == kPileProperties && field == 7)
            QCOMPARE(form->ProgramData().PileLength, stored);
        else if (item == kFrequencyData)
            QCOMPARE(form->ProgramData().FrequencyCount, 7);
        else if (item == kPileProperties && field == 0)
            QCOMPARE(form->ProgramData().PileRadius, 7.0L);
        else if (item == kPileProperties && field == 3)
            QCOMPARE(form->ProgramData().PileDensity, 7.0L);
        else
            QCOMPARE(form->ProgramData().SuperstructureMass, 7.0L);
    }

    void aKeyThatMovesTheFocusChecksTheEntry_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        const int none = Qt::NoModifier;
        const QString maximum = "Entry must be less than or equal to 2147483647";
        // evaluationMessage builds the full expected text, so only the evaluator's reason is
        // written here.
        const QString invalid = evaluationMessage("invalid character(s) in expression");
        const QString zero = evaluationMessage("division by zero");
        const int tab = Qt::Key_Tab;
        const int backtab = Qt::Key_Backtab;
        const int shift = Qt::ShiftModifier;
        // Rows cover Tab from the last field, Shift+Tab from the first, both keys in the middle of
        // the chain, and Alt+R. Alt+R is the mnemonic of the &Radius label, which moves the focus
        // to field 0.
        QTest::newRow("Tab from the last field, not a number") << 7 << tab << none << "abc" << invalid << "abc";
        QTest::newRow("Tab from the last field, above the maximum")
            << 7 << tab << none << "1e10" << maximum << "2147483647";
        QTest::newRow("Tab from the last field, divided by zero") << 7 << tab << none << "1/0" << zero << "1/0";
        QTest::newRow("Shift+Tab from the first field") << 0 << backtab << shift << "abc" << invalid << "abc";
        QTest::newRow("Tab within the fields") << 3 << tab << none << "1/0" << zero << "1/0";
        QTest::newRow("Shift+Tab within the fields") << 7 << backtab << shift << "abc" << invalid << "abc";
        QTest::newRow("the key of another field's label")
            << 7 << int(Qt::Key_R) << int(Qt::AltModifier) << "abc" << invalid << "abc";
    }
    // A focus move by a key checks the entry as a click on another field
    // does: one message, the focus stays in the field, nothing stored.
    void aKeyThatMovesTheFocusChecksTheEntry()
    {
        QFETCH(int, field);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, entry);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // The default project is used, so the radius label carries the &R mnemonic and every field
        // starts with a value.
        auto form = makeForm({write(project(), "keys.kld")});
        QVERIFY(ShowActive(form.get()));
        ChooseDataItem(*form, kPileProperties);
        auto* dialog = ActiveChild<NumberDialog>(*form);
        QVERIFY(dialog);
        QMdiSubWindow* frame = form->MdiArea()->currentSubWindow();
        TDataEdit* edit = dialog->Fields().at(size_t(field));
        TypeInto(edit, entry);
        // A full copy taken before the key, so the stored length and radius can be checked
        // afterwards.
        const TProgramData before = form->ProgramData();
        QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCoreApplication::processEvents();
        // Exactly one message, equal to the row's. The key must not lead to a second check of the
        // same entry.
        QCOMPARE(m_user->Messages, QStringList{message});
        QCOMPARE(form->MdiArea()->currentSubWindow(), frame);
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(edit->text(), shown);
        // The refused entry must not be stored. Since the same key moves on once the entry is
        // corrected, this is not a test of the focus chain alone.
        QCOMPARE(form->ProgramData().PileLength, before.PileLength);
        QCOMPARE(form->ProgramData().PileRadius, before.PileRadius);

        // Corrected, the same key moves on.
        TypeInto(edit, "7");
        // With a valid entry, the same key leaves the field without any new message.
        QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(m_user->Messages.size(), 1);
        QVERIFY(QApplication::focusWidget() != edit);
        // The focus moved to another field of the same dialog, not out of it.
        QVERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
    }

    // The main window commits the active dialog before a menu, Save, Run and
    // New: an invalid entry is refused there too, and a valid one is saved.
    void theMainWindowCommitsTheActiveDialog()
    {
        const QString path = write(project(), "p.kld");
        auto form = makeForm({path});
        QVERIFY(ShowActive(form.get()));
        ChooseDataItem(*form, kFrequencyData);
        auto* dialog = ActiveChild<TfrmSoilParams>(*form);
        QVERIFY(dialog);
        TypeInto(dialog->DataEdit1, "2.5");
        // Ctrl+S, sent while the focus is in the field, first commits the dialog. 2.5 is refused,
        // so the count stays 4 and the file still ends with the original record.
        QTest::keyClick(dialog->DataEdit1, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(m_user->Messages, QStringList{"Entry must be an integer."});
        QCOMPARE(form->ProgramData().FrequencyCount, 4);
        QVERIFY(ReadFile(path).endsWith("4 1 3\r\n"));

        // Enter checks the field without a line break or a default button;
        // Ctrl+S then saves what the field shows.
        TypeInto(dialog->DataEdit1, "2*3");
        // Return evaluates 2*3 and shows 6 in the field, but stores nothing: the count is still 4
        // until the save commits it.
        QTest::keyClick(dialog->DataEdit1, Qt::Key_Return);
        QCOMPARE(dialog->DataEdit1->text(), "6");
        QCOMPARE(form->ProgramData().FrequencyCount, 4);
        QTest::keyClick(dialog->DataEdit1, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(form->ProgramData().FrequencyCount, 6);
        QVERIFY(ReadFile(path).endsWith("6 1 3\r\n"));
        // A save that commits and writes the project leaves it unmodified.
        QVERIFY(!form->IsModified());

        // File New after an edit: the edit is committed before the question.
        TypeInto(dialog->DataEdit2, "2");
        // Answers yes to the save question that New asks about the unsaved edit.
        m_user->Answer = UserDialogs::Reply::Yes;
        QTest::keyClick(dialog->DataEdit2, Qt::Key_N, Qt::ControlModifier);
        // The initial frequency of 2 was committed before the question, so the save wrote it.
        QVERIFY(ReadFile(path).endsWith("6 2 3\r\n"));
        // After New the project has the default file name and no data windows are open.
        QCOMPARE(form->ProgramData().FileName, DefaultProjectFileName());
        QVERIFY(form->MdiArea()->subWindowList().isEmpty());
        // Still only the message from the refused 2.5. New itself added none.
        QCOMPARE(m_user->Messages.size(), 1);
    }

    // A refused length is not saved, and not as the bound the field put in
    // its place either: the key that commits it (Ctrl+S, Ctrl+N) stops, so
    // nothing is saved and the project is not discarded. Leaving the window
    // in a later action takes the bound.
    void aRefusedEntryIsNotSavedByTheSameKey()
    {
        const QString path = write(project(), "bound.kld");
        auto form = makeForm({path});
        QVERIFY(ShowActive(form.get()));
        ChooseDataItem(*form, kPileProperties);
        auto* pile = ActiveChild<TfrmCPileProperties>(*form);
        QVERIFY(pile);
        TypeInto(pile->DataEdit8, "3e9");
        // The commit that Ctrl+S starts refuses 3e9. The field takes the bound, but the save
        // stops, so the length stays 12 in memory and on disk.
        QTest::keyClick(pile->DataEdit8, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(m_user->Messages, QStringList{"Entry must be less than or equal to 2147483647"});
        QCOMPARE(pile->DataEdit8->text(), "2147483647");
        QCOMPARE(form->ProgramData().PileLength, 12.0L);
        QVERIFY(ReadFile(path).contains("\r\n12\r\n"));
        // Lets the refusal's deferred work finish before the next action.
        QCoreApplication::processEvents();
        // Leaving the window in a later action commits the bound already in the field, without a
        // new message.
        ChooseDataItem(*form, kFrequencyData);
        QCOMPARE(form->ProgramData().PileLength, 2147483647.0L);
        QCOMPARE(m_user->Messages.size(), 1);

        ChooseDataItem(*form, kPileProperties);
        // -3e9 with Ctrl+N is refused and shows the lower bound. New must then stop before its
        // save question, even though the answer is primed to yes.
        TypeInto(pile->DataEdit8, "-3e9");
        m_user->Answer = UserDialogs::Reply::Yes;
        QTest::keyClick(pile->DataEdit8, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(m_user->Messages.size(), 2);
        QCOMPARE(m_user->Messages.last(), "Entry must be greater than or equal to -2147483648");
        // New stopped: nothing saved, nothing discarded, the entry still shown.
        QVERIFY(ReadFile(path).contains("\r\n12\r\n"));
        // The value stored by the earlier leave is kept. The lower bound now in the field was not
        // committed.
        QCOMPARE(form->ProgramData().PileLength, 2147483647.0L);
        QCOMPARE(form->ProgramData().FileName, path);
        QCOMPARE(ActiveChild<TfrmCPileProperties>(*form), pile);
        QCOMPARE(pile->DataEdit8->text(), "-2147483648");
    }

    // A value beyond a field's limit in the file shows clamped and goes back
    // clamped when the dialog is left.
    void aClampedValueFromAFileIsStoredBack()
    {
        // The file's length of 5e9 is above what the field allows.
        auto form = makeForm({write(project(kPileRecord, "5e9"), "long.kld")});
        // The model keeps the value read from the file unclamped. Only the dialog clamps it.
        QCOMPARE(form->ProgramData().PileLength, 5e9L);
        ChooseDataItem(*form, kPileProperties);
        auto* dialog = ActiveChild<TfrmCPileProperties>(*form);
        QVERIFY(dialog);
        QCOMPARE(dialog->DataEdit8->text(), "2147483647");
        // Committing the clamped text stores the bound, and it does so without a message because
        // the bound is a valid entry.
        form->CommitActiveChild();
        QCOMPARE(form->ProgramData().PileLength, 2147483647.0L);
        QVERIFY(m_user->Messages.isEmpty());
    }

    // Every field of every number dialog marks the project modified when
    // its text changes.
    void everyEditMarksTheProjectModified()
    {
        auto form = makeForm();
        for (const QString& item : {kPileProperties, kSuperstructure, kFrequencyData}) {
            ChooseDataItem(*form, item);
            auto* dialog = ActiveChild<NumberDialog>(*form);
            QVERIFY(dialog);
            int i = 0;
            for (TDataEdit* field : dialog->Fields()) {
                // The flag is cleared before each field, so each single key press is judged on its
                // own.
                form->SetModified(false);
                QTest::keyClick(field, Qt::Key_1);
                // On failure the message names the item and the field's index.
                QVERIFY2(form->IsModified(), qPrintable(item + QString::number(i++)));
            }
        }
    }

    void theTitleIsOneLine()
    {
        const QString path = write(project(), "t.kld");
        auto form = makeForm({path});
        QVERIFY(ShowActive(form.get()));
        ChooseDataItem(*form, kTitle);
        auto* dialog = ActiveChild<TdlgTitle>(*form);
        QVERIFY(dialog);
        SingleLineMemo* memo = dialog->TitleMemo;
        QCOMPARE(memo->toPlainText(), "Two layers");

        // The same title is no edit.
        form->CommitActiveChild();
        QVERIFY(!form->IsModified());

        // Enter adds no line; typing stops at 80 characters.
        memo->setFocus();
        memo->moveCursor(QTextCursor::End);
        // Neither Return nor Shift+Enter may insert a line break.
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClick(memo, Qt::Key_Enter, Qt::ShiftModifier);
        QCOMPARE(memo->toPlainText(), "Two layers");
        // 75 characters are typed, but only 70 fit: the 10 of "Two layers" plus 70 makes the limit
        // of 80.
        QTest::keyClicks(memo, QString(75, u'x'));
        QCOMPARE(memo->toPlainText(), "Two layers" + QString(70, u'x'));
        form->CommitActiveChild();
        QVERIFY(form->IsModified());
        QCOMPARE(form->ProgramData().Title, "Two layers" + QString(70, u'x'));

        // A pasted text with line breaks and a tab: blanks, cut at the room left.
        memo->selectAll();
        // The pasted text's CRLF becomes two blanks, and its tab and LF become one blank each,
        // giving a 29-character line.
        QApplication::clipboard()->setText("First line\r\nsecond\tline\nthird");
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(memo->toPlainText(), "First line  second line third");
        memo->moveCursor(QTextCursor::End);
        QApplication::clipboard()->setText(QString(60, u'y') + "\n" + QString(10, u'z'));
        // Room left is 80 - 29 = 51. The paste is made one line and cut to 51 characters, so the
        // y's fill the room and the z's after the break are dropped.
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(memo->toPlainText(), "First line  second line third" + QString(51, u'y'));
        // A letter outside the basic plane counts once and is never halved.
        memo->selectAll();
        // 79 characters plus two characters outside the basic plane, each two UTF-16 code units.
        // The single free place takes the first whole character, and the second is dropped rather
        // than split.
        QApplication::clipboard()->setText(QString(79, u'a') + QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80"));
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(memo->toPlainText(), QString(79, u'a') + QString::fromUtf8("\xF0\x9F\x98\x80"));

        // Whatever gets past the keys (an input method, a drop) is made one line.
        memo->selectAll();
        // insertPlainText bypasses the key handling, and the memo still makes the text one line.
        memo->insertPlainText("one\ntwo");
        QCOMPARE(memo->toPlainText(), "one two");

        // Saved, the title is the first record and the rest reads back.
        memo->selectAll();
        QApplication::clipboard()->setText("Pasted\ntitle");
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        // The save commits the memo and writes the file. It returns true on success.
        QVERIFY(form->FileSaveClick());
        const QList<QByteArray> lines = ReadFile(path).split('\n');
        // Split on LF, so the record keeps its CR. The pasted break was written as a blank.
        QCOMPARE(lines.first(), "Pasted title\r");
        // A fresh copy of the same project has the same number of records, so the title added no
        // line.
        QCOMPARE(lines.size(), ReadFile(write(project(), "fresh.kld")).split('\n').size());
        form->FileNewClick();
        // The scripted user gives this path when the open action asks for a file.
        m_user->OpenPath = path;
        form->FileOpenClick();
        QCOMPARE(form->ProgramData().Title, "Pasted title");
        QCOMPARE(form->ProgramData().FrequencyCount, 4);
        QVERIFY(m_user->Messages.isEmpty());
    }

    void aTitleLeftUneditedStaysAsRead_data()
    {
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QString>("shown");
        // The file title is raw bytes, and shown is what the memo displays. A tab or a control
        // byte appears as a blank.
        QTest::newRow("tab") << QByteArray("Two\tlayers") << "Two layers";
        QTest::newRow("control character") << QByteArray("Two\x01layers") << "Two layers";
        QTest::newRow("tab at the end") << QByteArray("Two layers\t") << "Two layers ";
    }
    // A title with a character the memo shows as a blank is no edit when
    // the dialog is left or closed unedited; an edit stores the blanks.
    void aTitleLeftUneditedStaysAsRead()
    {
        QFETCH(QByteArray, title);
        QFETCH(QString, shown);
        auto form = makeForm({write(project(kPileRecord, "12", title.constData()), "tab.kld")});
        QVERIFY(ShowActive(form.get()));
        QVERIFY(!form->IsModified());
        ChooseDataItem(*form, kTitle);
        auto* dialog = ActiveChild<TdlgTitle>(*form);
        QVERIFY(dialog);
        QCOMPARE(dialog->TitleMemo->toPlainText(), shown);
        // Leaving the title window commits it. As the displayed text is unedited, the raw title
        // must survive.
        ChooseDataItem(*form, kOptions); // leaves the title window
        ChooseDataItem(*form, kTitle);
        QCOMPARE(ActiveChild<TdlgTitle>(*form), dialog);
        form->CommitActiveChild();
        form->MdiArea()->currentSubWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The raw bytes, tab or control byte included, are still the stored title after a commit
        // and a close.
        QCOMPARE(form->ProgramData().Title, QString::fromLatin1(title));
        QVERIFY(!form->IsModified());

        ChooseDataItem(*form, kTitle);
        dialog = ActiveChild<TdlgTitle>(*form);
        QVERIFY(dialog);
        dialog->TitleMemo->setFocus();
        dialog->TitleMemo->moveCursor(QTextCursor::End);
        // Appending one character is an edit, so the memo's text, with blanks in place of the tab
        // or control byte, is stored.
        QTest::keyClicks(dialog->TitleMemo, "!");
        form->CommitActiveChild();
        QCOMPARE(form->ProgramData().Title, shown + "!");
        QVERIFY(form->IsModified());
        QVERIFY(m_user->Messages.isEmpty());
    }

    // A longer title read from a file is shown whole and never cut by the
    // dialog; it takes no more characters, and opening it is no edit.
    void aLongTitleFromAFileStaysWhole()
    {
        // 90 characters, above the 80 the memo allows for typing.
        const QByteArray longTitle(90, 'L');
        auto form = makeForm({write(project(kPileRecord, "12", longTitle.constData()), "long.kld")});
        QVERIFY(ShowActive(form.get()));
        ChooseDataItem(*form, kTitle);
        auto* dialog = ActiveChild<TdlgTitle>(*form);
        QVERIFY(dialog);
        SingleLineMemo* memo = dialog->TitleMemo;
        QCOMPARE(memo->toPlainText(), QString(longTitle));
        memo->setFocus();
        memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo, "xy");
        QApplication::clipboard()->setText("pasted");
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        // Neither typed nor pasted characters are taken while the text is over the limit, and the
        // text is never shortened to it.
        QCOMPARE(memo->toPlainText(), QString(longTitle));
        form->CommitActiveChild();
        QVERIFY(!form->IsModified());
        // It can be shortened; typing takes characters again below 80.
        QTest::keyClick(memo, Qt::Key_Backspace);
        QTest::keyClicks(memo, "z");
        // The backspace leaves 89 characters, still over 80, so the z is refused as well.
        QCOMPARE(memo->toPlainText(), QString(longTitle.left(89)));
        memo->selectAll();
        QTest::keyClicks(memo, "short");
        QCOMPARE(memo->toPlainText(), "short");
    }

    // A title set in the model with a line break (any way other than the
    // dialog) still writes one record.
    void theProjectFileTitleIsOneRecord()
    {
        const struct {
            const char* title;
            const char* line;
        } cases[] = {
            {"plain", "plain"},
            {"a\r\nb", "a  b"},
            {"a\rb\nc\td", "a b c d"},
            {"par\xE2\x80\xA9sep\xE2\x80\xA8" "end\xC2\x85!", "par sep end !"},
        };
        for (const auto& c : cases) {
            // CRLF becomes two blanks, and CR, LF and tab one blank each. Each escaped sequence in
            // the last row is expected as a single blank.
            QCOMPARE(SingleLineTitle(QString::fromUtf8(c.title)), QString::fromUtf8(c.line));
        }
        ProjectTables tables;
        // A project model with no window. The title set below never passes through the dialog.
        auto data = TProgramData::Create(tables);
        data->Title = "one\ntwo";
        // The title's line break became a blank, so the title is still the first record and the
        // next record follows directly.
        QVERIFY(data->FileText(tables).startsWith("one two\r\n1 \r\n"));
    }

    // A units change with dialogs open reloads them: new unit names, converted numbers.
    void aUnitsChangeReloadsTheOpenDialogs()
    {
        auto form = makeForm({write(project(), "u.kld")});
        QVERIFY(ShowActive(form.get()));
        ChooseDataItem(*form, kSuperstructure);
        auto* structure = ActiveChild<TfrmNCPileProperties>(*form);
        ChooseDataItem(*form, kPileProperties);
        auto* pile = ActiveChild<TfrmCPileProperties>(*form);
        QVERIFY(pile && structure);
        TypeInto(pile->DataEdit8, "10"); // committed when the Data menu opens
        // Emitting aboutToShow stands for opening the Data menu, which commits the active dialog
        // before the units change.
        emit form->DataMenu()->aboutToShow();
        // Units 1 is the English system, as the inch and pound labels checked below show.
        form->UnitsAction(1)->trigger();
        QCOMPARE(form->ProgramData().Units, 1);
        QCOMPARE(pile->DataEdit8->EditLabel()->text(), "Pile Length (in)");
        QCOMPARE(pile->DataEdit4->EditLabel()->text(), "Mass density of the pile (lb-sec2/in/in^3)");
        QCOMPARE(structure->DataEdit3->EditLabel()->text(), "Horizontal spring value (lbs/in)");
        const TProgramData& d = form->ProgramData();
        QVERIFY(qAbs(double(d.PileLength) - 393.7007874) < 1e-9); // 10 m at 39.37007874 in/m
        // Each field must show the converted model value formatted the way the field formats
        // numbers, so field text and data agree after the reload.
        for (const auto& [field, value] : {std::pair{pile->DataEdit8, d.PileLength}, {pile->DataEdit7, d.PileModulus},
                                           {structure->DataEdit1, d.BasematMass}, {structure->DataEdit3, d.HorizontalSpring}})
            QCOMPARE(field->text(), DataEditModel::FormatNumber(false, value));
        // A damping ratio has no unit, so it keeps its value through the conversion.
        QCOMPARE(structure->DataEdit4->text(), "0.05");
        QVERIFY(m_user->Messages.isEmpty());
    }

    // In English units the pile's mass density is 0.000233931414106785177
    // lb-sec2/in/in^3, longer than its field: the field shows its start, so
    // that the "0." is in view, and so does every other field, as opened and
    // as reloaded in other units.
    void everyFieldShowsItsValueFromTheStart()
    {
        auto form = makeForm({write(project(), "d.kld")});
        ChooseDataItem(*form, kPileProperties);
        auto* pile = ActiveChild<TfrmCPileProperties>(*form);
        QVERIFY(pile);
        const auto fromTheStart = [&](const char* when) {
            // FirstShownPosition is 0 when a field's text is scrolled to its start. The message
            // names the field and the moment checked.
            for (TDataEdit* field : pile->Fields())
                QVERIFY2(FirstShownPosition(field) == 0, qPrintable(field->EditLabel()->text() + " " + when));
        };
        fromTheStart("in SI units");
        emit form->DataMenu()->aboutToShow();
        form->UnitsAction(1)->trigger();
        QCOMPARE(pile->DataEdit4->text(), "0.000233931414106785177");
        // The density's text is longer than its field, so showing the start is a real condition
        // here, not an automatic one.
        QVERIFY(Overflows(pile->DataEdit4));
        fromTheStart("reloaded in English units");

        // The pile window is closed and deleted, so the next choice opens a new dialog, now in
        // English units.
        QVERIFY(pile->parentWidget()->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ChooseDataItem(*form, kPileProperties);
        pile = ActiveChild<TfrmCPileProperties>(*form);
        QVERIFY(pile);
        fromTheStart("opened in English units");
        QVERIFY(m_user->Messages.isEmpty());
    }

    void controlOptionsEditTheTextEditor()
    {
        QString presetSeen;
        // The hook records the current path it is given and returns a chosen program. It captures
        // presetSeen by reference, which is why init resets it.
        TDlgOptions::SetBrowser([&](QWidget*, const QString& current) {
            presetSeen = current;
            return QStringLiteral("/opt/editor/bin/edit");
        });
        {
            // The settings file is written before the form is made, so the form reads the editor
            // path at start. The inner scope destroys the QSettings object, which writes the file
            // before that.
            QDir().mkpath(m_settingsDir->filePath("Varnoth"));
            QSettings raw(m_settingsDir->filePath("Varnoth/KELDOR.ini"), QSettings::IniFormat);
            raw.setValue("2.0/Word Processor", "/usr/bin/vi");
        }
        auto form = makeForm();
        ChooseDataItem(*form, kOptions);
        auto* options = ActiveChild<TDlgOptions>(*form);
        QVERIFY(options);
        QCOMPARE(options->EdtWord->text(), "/usr/bin/vi");
        QTest::mouseClick(options->BrowseButton, Qt::LeftButton);
        // Browse hands the field's current text to the hook, and the returned path replaces it.
        QCOMPARE(presetSeen, "/usr/bin/vi");
        QCOMPARE(options->EdtWord->text(), "/opt/editor/bin/edit");
        // An empty return means the browse was cancelled, and the field keeps its text.
        TDlgOptions::SetBrowser([](QWidget*, const QString&) { return QString(); }); // cancelled
        QTest::mouseClick(options->BrowseButton, Qt::LeftButton);
        QCOMPARE(options->EdtWord->text(), "/opt/editor/bin/edit");
        // Leaving the options window stores the editor path. It is a setting, not project data, so
        // the project stays unmodified.
        ChooseDataItem(*form, kTitle);
        QCOMPARE(form->WordProcessor(), "/opt/editor/bin/edit");
        QVERIFY(!form->IsModified());

        // Emptied, stored unchecked; the next start takes the desktop's opener.
        ChooseDataItem(*form, kOptions);
        options->EdtWord->clear();
        // The emptied path is committed as the main window closes. The next form reads it back
        // from the same settings folder.
        form->close();
        QVERIFY(!form->isVisible());
        form.reset();
        auto next = makeForm();
        QCOMPARE(next->WordProcessor(), QString());
        // With no editor set, the command for an output file falls back to the desktop's opener
        // program.
        QCOMPARE(EditorCommandFor(next->WordProcessor(), "a.klo").Program, "xdg-open");
    }

    void theBrowserListsPrograms()
    {
        const QString program = write("#!/bin/sh\n", "tool");
        // Owner execute permission is what makes the script a program for IsProgram. The text file
        // lacks it.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString text = write("text", "notes.txt");
        QVERIFY(TDlgOptions::IsProgram(QFileInfo(program)));
        QVERIFY(!TDlgOptions::IsProgram(QFileInfo(text)));
        // A folder is not a program, even though the browser lists folders.
        QVERIFY(!TDlgOptions::IsProgram(QFileInfo(m_dir->path())));
        QDir().mkpath(m_dir->filePath("folder"));

        // The real file dialog: preset with the current path, Programs lists
        // folders and executable files only, All Files everything.
        QStringList programs, all, filters;
        QString chosen;
        // A zero timer fires once BrowseForProgram's modal file dialog runs its event loop. The
        // lambda inspects and drives that dialog from inside it.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            filters = dialog->nameFilters();
            QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
            QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(m_dir->path()).canonicalPath());
            const auto listed = [dialog] {
                QStringList names;
                // Rows are read through the proxy model, because that is where the name filter
                // hides entries. The directory's index is mapped from the file system model into
                // the proxy.
                QAbstractItemModel* model = dialog->proxyModel();
                auto* files = qobject_cast<QFileSystemModel*>(dialog->proxyModel()->sourceModel());
                const QModelIndex root = dialog->proxyModel()->mapFromSource(files->index(dialog->directory().path()));
                for (int r = 0; r < model->rowCount(root); ++r)
                    names << model->index(r, 0, root).data().toString();
                names.sort();
                return names;
            };
            // The file system model fills in the background, so the listing is polled until it
            // settles.
            QTRY_COMPARE(listed(), QStringList({"folder", "tool"}));
            programs = listed();
            dialog->selectNameFilter(filters.value(1));
            // The signal is emitted as a user's choice of filter would emit it, and the listing
            // then grows to all three entries.
            emit dialog->filterSelected(filters.value(1));
            QTRY_COMPARE(listed().size(), 3);
            all = listed();
            dialog->selectFile("tool");
            // Accepting with tool selected makes BrowseForProgram return that file.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        // Presetting with the program's own path makes the dialog open in the temporary folder,
        // which the lambda checks.
        chosen = TDlgOptions::BrowseForProgram(nullptr, program);
        QCOMPARE(filters, QStringList({"Programs (*)", "All Files (*)"}));
        QCOMPARE(programs, QStringList({"folder", "tool"}));
        QCOMPARE(all, QStringList({"folder", "notes.txt", "tool"}));
        // Canonical paths are compared because the temporary folder's path may go through symbolic
        // links.
        QCOMPARE(QFileInfo(chosen).canonicalFilePath(), QFileInfo(program).canonicalFilePath());
    }

    // The help page beside the program names every menu item, every field
    // of the dialogs and every table column as the program shows them.
    void theHelpPageCoversTheProgram()
    {
        // The page is looked up in the folder of the running executable.
        const QString path = QDir(QCoreApplication::applicationDirPath()).filePath("KELDORHELP.html");
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
        QString page = QString::fromUtf8(ReadFile(path));
        // Runs of whitespace, line breaks included, are collapsed so that a wrapped phrase in the
        // HTML still matches.
        page.replace(QRegularExpression("\\s+"), " ");
        // Removes mnemonic ampersands and collapses inner blanks, so texts are searched as the
        // user reads them.
        const auto plain = [](QString text) { return text.remove(u'&').simplified(); };

        auto form = makeForm();
        QStringList wanted;
        // Every visible, non-separator item of every top-level menu.
        for (QAction* menu : form->menuBar()->actions())
            for (QAction* item : menu->menu()->actions())
                if (!item->isSeparator() && item->isVisible() && !item->text().isEmpty())
                    wanted << plain(item->text());
        // All actions in the units group are named, not only the visible ones.
        for (QAction* units : form->UnitsAction(1)->actionGroup()->actions())
            wanted << plain(units->text());
        for (const QString& item : {kPileProperties, kSuperstructure, kFrequencyData}) {
            ChooseDataItem(*form, item);
            // Field captions are gathered from each number dialog once it is open.
            for (TDataEdit* field : ActiveChild<NumberDialog>(*form)->Fields())
                wanted << plain(field->Model().Caption());
        }
        for (TGridTable* table : form->Tables().All()) {
            wanted << table->Caption;
            for (int c = 0; c < table->ColumnCount(); ++c)
                wanted << plain(table->Columns(c)->Captions().join(QString()));
        }
        wanted << ".klo" << ".klr" << ".klp" << "Text Editor" << "Browse...";
        // Duplicates are removed, so a missing text is reported once.
        wanted.removeDuplicates();
        QStringList missing;
        for (const QString& w : wanted)
            if (!page.contains(w.toHtmlEscaped().replace("'", "'")))
                missing << w;
        // On failure, every missing text is listed, separated by bars.
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(" | ")));
    }

    void theAboutBoxShowsTheProgram()
    {
        auto form = makeForm();
        QStringList texts;
        bool centred = false;
        // The zero timer runs inside HelpAboutClick's modal loop. Tying it to the form keeps it
        // from firing once the form is gone.
        QTimer::singleShot(0, form.get(), [&] {
            auto* box = qobject_cast<TAboutBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            texts << box->windowTitle() << box->ProductName->text() << box->Version->text() << box->Comments->text();
            QVERIFY(box->ProductName->font().bold());
            QVERIFY(box->OKButton->isDefault());
            QVERIFY(!box->ProgramIcon->pixmap().isNull());
            const QPoint middle = box->frameGeometry().center();
            // Within the window frame's few pixels, unknown before the first show.
            centred = (middle - QGuiApplication::primaryScreen()->availableGeometry().center()).manhattanLength() <= 10;
            // Return triggers the default OK button, which closes the box and lets HelpAboutClick
            // return.
            QTest::keyClick(box, Qt::Key_Return); // the default button
        });
        form->HelpAboutClick();
        QCOMPARE(texts, QStringList({"About KELDOR", "KELDOR", "Version 2.0",
                                     "A program for the Analysis of a pile or drilled shaft under dynamic loading."}));
        QVERIFY(centred);
        // No modal dialog is left once the box has closed.
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(DataDialogsTest)
#include "DataDialogsTest.moc"
