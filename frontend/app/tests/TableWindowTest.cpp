// The main window's table windows, headless: Data menu to project file.

#include "ActiveWindow.h"
#include "AppTestSupport.h"
#include "Main.h"
#include "TableForm.h"

#include "Table.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Stands in for the form's dialogs: it counts the save questions, collects every message and hands
// back savePath for a save dialog, so the tests run without a modal box and can check what the
// user would have been shown.
class RecordingDialogs : public UserDialogs {
public:
    // Every question is counted and answered No; onlyAnEditMarksTheProject expects exactly one
    // question when the project holds an edit and none otherwise.
    Reply AskSaveChanges(QWidget*) override
    {
        ++questions;
        return Reply::No;
    }
    void Inform(QWidget*, const QString& message) override { messages << message; }
    QString ChooseOpenFile(QWidget*, int&) override { return QString(); }
    // savePath stays empty unless a test sets it; typedValuesReachTheProjectFile sets it so that
    // saving a new project writes to its temporary folder.
    QString ChooseSaveFile(QWidget*, const QString&, const QString&) override { return savePath; }

    int questions = 0;
    QStringList messages;
    QString savePath;
};

// Matches the full action text, the ampersand of the mnemonic included, as in "Soil &Layer Data";
// gives nullptr when no Data menu action matches.
QAction* dataAction(TMainForm& form, const QString& text)
{
    for (QAction* a : form.DataMenu()->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// A file that cannot be opened reads as empty, so the comparison that follows fails instead of
// reading anything.
QByteArray fileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A Data menu command as the user gives it: the menu opens (which commits
// the active window), then the command runs.
void choose(TMainForm& form, QAction* action)
{
    emit form.DataMenu()->aboutToShow();
    QVERIFY(action);
    action->trigger();
    // Lets the events posted by the command be handled before the caller checks the window it
    // opened or changed.
    QCoreApplication::processEvents();
}

// SI, two layers and twelve piles: more rows than a pile window shows.
QByteArray twelvePiles()
{
    QByteArray text = "Twelve piles\r\n2 \r\n2\r\n4 6 150 0.4 1.8 0.05\r\n5 10 250 0.35 1.9 0.03\r\n"
                      "30000000 0.0063617251 0.28274334 0.25 0.3 2.5 0.01\r\n12\r\n12\r\n";
    // Lays the twelve piles on a 4 by 3 grid, 1.5 apart: i = 5 gives x = 1.5 * (5 % 4) = 1.5 and y
    // = 1.5 * (5 / 4) = 1.5, the line "1.5 1.5 ".
    for (int i = 0; i < 12; ++i)
        text += QByteArray::number(1.5 * (i % 4)) + " " + QByteArray::number(1.5 * (i / 4)) + " \r\n";
    return text + "200 500 200000 0.05\r\n11 0 2\r\n";
}

// The table window in front, and the editor of its current cell.
TTableForm* frontTable(TMainForm& form)
{
    // currentSubWindow still names the last active child window while the application is not the
    // active one, where activeSubWindow gives none.
    return TTableForm::FromSubWindow(form.MdiArea()->currentSubWindow());
}

QWidget* cellEditor(TTableForm& table)
{
    // The form counts columns from 1 and its first data row is HeaderRows(), so Row() =
    // HeaderRows() and Col() = 1 map to model index (0, 0).
    return table.Grid()->indexWidget(table.Grid()->model()->index(table.Row() - table.HeaderRows(), table.Col() - 1));
}

} // namespace

class TableWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    // Runs before each test function and each data row: the settings kept in INI format for the
    // user go to a fresh folder, so no test sees what an earlier one stored.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir->path());
    }

    void typedValuesReachTheProjectFile()
    {
        TMainForm form;
        auto dialogs = std::make_unique<RecordingDialogs>();
        RecordingDialogs* d = dialogs.get();
        d->savePath = m_dir->filePath("typed.kld");
        form.SetDialogs(std::move(dialogs));
        QVERIFY(ShowActive(&form)); // the active child window follows the main window's activation

        dataAction(form, "Soil &Layer Data")->trigger();
        TTableForm* soil = TTableForm::FromTable(form.Tables().D());
        QVERIFY(soil);
        QCOMPARE(TTableForm::FromSubWindow(form.MdiArea()->activeSubWindow()), soil);
        QCOMPARE(soil->Frame()->windowTitle(), QString("Soil Properties "));
        // Typed into the current cell, it is checked and stored only when SelectCell moves to
        // another cell.
        soil->SetEditText("12.5");
        QVERIFY(soil->SelectCell(2, soil->HeaderRows()));
        soil->SetEditText("2.5"); // sublayers: refused, shown once
        QVERIFY(!soil->SelectCell(3, soil->HeaderRows()));
        // The refused entry is reported once, and the next SelectCell succeeds only after the
        // value is replaced by an integer.
        QCOMPARE(d->messages, QStringList({"Entry must be an integer."}));
        soil->SetEditText("8");
        QVERIFY(soil->SelectCell(3, soil->HeaderRows()));

        dataAction(form, "Pile Group Arrangement")->trigger();
        TTableForm* piles = TTableForm::FromTable(form.Tables().PileCoord());
        QVERIFY(piles);
        QCOMPARE(TTableForm::FromSubWindow(form.MdiArea()->activeSubWindow()), piles);
        piles->BtnAdd()->click();
        QVERIFY(piles->SelectCell(1, piles->HeaderRows() + 1));
        piles->SetEditText("-3.25");
        QVERIFY(form.IsModified());

        // Save commits the active window through its StoreEdits slot.
        QVERIFY(form.FileSaveClick());
        QFile file(d->savePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Lines are split on '\n' alone, so each keeps its '\r'; trimmed() drops it. value() gives
        // an empty array for a missing line, so a short file fails the comparison.
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.value(3).trimmed(), QByteArray("8 12.5 0 0 0 0"));
        QCOMPARE(lines.value(6).trimmed(), QByteArray("2"));
        QCOMPARE(lines.value(8).trimmed(), QByteArray("-3.25 0"));
        // Saving added no message to the one from the refused sublayers.
        QCOMPARE(d->messages.size(), 1);

        // A change of units reopens the open windows in the new units.
        form.UnitsClick(2);
        soil = TTableForm::FromTable(form.Tables().D());
        QVERIFY(soil);
        QCOMPARE(soil->Cells(1, 1), QString("thickness (m)  "));
        // The 12.5 typed in inches, converted: 12.5 * 0.0254 = 0.3175 m.
        QCOMPARE(soil->Cells(1, soil->HeaderRows()), QString("0.3175"));
    }

    // What the user does with the table windows of a project just opened,
    // then the command that discards it: it asks exactly when the project
    // holds something the file does not.
    void onlyAnEditMarksTheProject_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("modified");
        // Each word of actions is one step of the loop in onlyAnEditMarksTheProject, taken in
        // order.
        const auto row = [](const char* name, const char* actions, const char* command, bool modified) {
            QTest::newRow(name) << QString::fromLatin1(actions).split(u' ') << QString::fromLatin1(command)
                                << modified;
        };
        row("soil layers opened", "soil", "new", false);
        row("pile group opened", "piles", "new", false);
        row("cells walked with the keys", "soil walk", "new", false);
        row("scrolled", "piles scroll", "new", false);
        row("an edge dragged", "piles drag", "new", false);
        row("maximised and restored", "piles maximise", "new", false);
        row("the other window activated and back", "soil piles soil", "exit", false);
        row("closed", "soil close", "new", false);
        row("the shown text typed again", "soil retype", "new", false);
        row("a new value", "piles edit", "new", true);
        row("a new value, window closed", "piles edit close", "exit", true);
        // Every value converted: the project is no longer the file's.
        row("units changed", "soil units", "new", true);
        // Saving clears the mark, so closing afterwards asks nothing, even with the edited window
        // still active.
        row("saved, closed with the window active", "piles edit save", "exit", false);
        row("saved, cells walked", "soil edit save walk", "new", false);
    }
    void onlyAnEditMarksTheProject()
    {
        QFETCH(QStringList, actions);
        QFETCH(QString, command);
        QFETCH(bool, modified);
        const QString path = m_dir->filePath("twelve.kld");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(twelvePiles());
        file.close();
        TMainForm form;
        auto dialogs = std::make_unique<RecordingDialogs>();
        RecordingDialogs* d = dialogs.get();
        form.SetDialogs(std::move(dialogs));
        QVERIFY(ShowActive(&form)); // the shortcuts go to the active window
        form.OpenFileName(path, true);
        // Opening a file must leave the project unmarked, or every row would count a question.
        QVERIFY(!form.IsModified());

        for (const QString& action : actions) {
            if (action == "soil" || action == "piles") {
                // Opened through choose, so the Data menu's aboutToShow commits the front window
                // as a user's menu click would.
                choose(form, dataAction(form, action == "soil" ? "Soil &Layer Data" : "Pile Group Arrangement"));
                continue;
            }
            TTableForm* table = frontTable(form);
            QVERIFY2(table, qPrintable(action));
            QWidget* frame = table->Frame();
            if (action == "walk") {
                for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Return, Qt::Key_Up, Qt::Key_PageDown})
                    QTest::keyClick(cellEditor(*table), key);
                // Right must have moved the current cell off the first column, or the walk did not
                // reach the cells.
                QVERIFY(table->Col() > 1);
            } else if (action == "scroll") {
                QScrollBar* bar = table->Grid()->verticalScrollBar();
                // Twelve piles are more rows than the window shows, so the bar has somewhere to
                // go; TopRowIndex follows it one row per step.
                QVERIFY(bar->maximum() > 0);
                bar->setValue(bar->maximum());
                QCOMPARE(table->TopRowIndex(), bar->maximum());
            } else if (action == "drag") {
                // The bottom edge dragged up by three rows.
                QRect r = frame->geometry();
                r.setHeight(r.height() - 3 * table->Grid()->verticalHeader()->defaultSectionSize());
                // The proposed rectangle goes to WMSizing before the frame takes it, as a window
                // system's sizing would, and ArrangeControls then lays out the smaller window.
                table->WMSizing(SizingEdge::Bottom, r);
                frame->setGeometry(r);
                table->ArrangeControls();
                QVERIFY(table->VisibleRows() < 10);
            } else if (action == "maximise") {
                frame->showMaximized();
                // The window state changes once the window system has acted, so the test waits for
                // it both ways.
                QTRY_VERIFY(frame->isMaximized());
                QCoreApplication::processEvents();
                frame->showNormal();
                QTRY_VERIFY(!frame->isMaximized());
            } else if (action == "close") {
                QVERIFY(frame->close());
            } else if (action == "retype" || action == "edit") {
                // retype puts back the cell's own shown text, which must not mark the project;
                // edit types 7, which must. Down leaves the cell and so commits it.
                table->SetEditText(action == "edit" ? "7" : table->Cells(table->Col(), table->Row()));
                QTest::keyClick(cellEditor(*table), Qt::Key_Down);
            } else if (action == "units") {
                // The file is in units 2; switching to 1 converts every value, which marks the
                // project.
                choose(form, form.UnitsAction(1));
                QCOMPARE(form.ProgramData().Units, 1);
            } else if (action == "save") {
                // Ctrl+S reaches the form's shortcut only because its window is active.
                QTest::keyClick(cellEditor(*table), Qt::Key_S, Qt::ControlModifier);
                QVERIFY(!form.IsModified());
            } else {
                // A misspelt step in a data row fails here instead of being skipped.
                QFAIL(qPrintable("unknown action " + action));
            }
        }
        QCOMPARE(form.IsModified(), modified);

        // File New from its menu, or the main window closed (Alt+F4, File Exit).
        if (command == "new") {
            emit form.FileMenu()->aboutToShow();
            form.FileNewClick();
            // The title shows that the opened project was discarded and replaced.
            QCOMPARE(form.ProgramData().Title, QString("New Pile"));
        } else {
            // close() is true when the close was accepted: with a modified project, only after
            // RecordingDialogs answered No.
            QVERIFY(form.close());
        }
        QCOMPARE(d->questions, modified ? 1 : 0);
        QVERIFY2(d->messages.isEmpty(), qPrintable(d->messages.join(" | ")));
    }

    // English and back to SI with both table windows open: every value of
    // the saved file is the example's, to the last bit.
    void aUnitsRoundTripKeepsEveryValue()
    {
        const QString path = m_dir->filePath("group.kld");
        // The copy is opened and saved over, so the example itself stays untouched for the
        // comparison.
        QVERIFY(QFile::copy(QStringLiteral(EXAMPLE_PROJECT), path));
        TMainForm form;
        auto dialogs = std::make_unique<RecordingDialogs>();
        RecordingDialogs* d = dialogs.get();
        form.SetDialogs(std::move(dialogs));
        QVERIFY(ShowActive(&form)); // switching child windows commits
        form.OpenFileName(path, true);
        QCOMPARE(form.ProgramData().Units, 2);

        choose(form, dataAction(form, "Pile Group Arrangement"));
        choose(form, dataAction(form, "Soil &Layer Data"));
        QVERIFY(TTableForm::FromTable(form.Tables().PileCoord()));
        TTableForm* soil = TTableForm::FromTable(form.Tables().D());
        QVERIFY(soil);
        choose(form, form.UnitsAction(1));
        soil = TTableForm::FromTable(form.Tables().D());
        QVERIFY(soil);
        // The first layer's value in inches, about 6 m: 236.22047 * 0.0254 = 6.0000.
        QCOMPARE(soil->Cells(1, soil->HeaderRows()), QString("236.22047"));
        // The other window active and back: each deactivation commits.
        choose(form, dataAction(form, "Pile Group Arrangement"));
        choose(form, dataAction(form, "Soil &Layer Data"));
        // Back to the example's units: any value not committed and converted both ways would
        // differ from the example's below.
        choose(form, form.UnitsAction(2));
        QVERIFY(form.FileSaveClick());
        QVERIFY2(d->messages.isEmpty(), qPrintable(d->messages.join(" | ")));

        const ProjectRecords saved = ReadProjectRecords(fileText(path));
        const ProjectRecords example = ReadProjectRecords(fileText(QStringLiteral(EXAMPLE_PROJECT)));
        QCOMPARE(saved.Lines.size(), example.Lines.size());
        for (std::size_t i = 0; i < example.Lines.size(); ++i) {
            QCOMPARE(saved.Lines[i].size(), example.Lines[i].size());
            for (std::size_t k = 0; k < example.Lines[i].size(); ++k)
                QVERIFY2(saved.Lines[i][k] == example.Lines[i][k],
                         qPrintable(QString("record %1 value %2: %3 instead of %4")
                                        .arg(i + 2)
                                        .arg(k + 1)
                                        .arg(double(saved.Lines[i][k]), 0, 'g', 17)
                                        .arg(double(example.Lines[i][k]), 0, 'g', 17)));
        }
    }
};

QTEST_MAIN(TableWindowTest)
#include "TableWindowTest.moc"
