/*
 * Drives the plot program's small dialogs one at a time, each built on local data the way a caller
 * would hand it over: a bitmap to size, a list of curve names, a list of activity flags, a
 * printer's page. The tests press buttons, type keys and move focus, then check both the widgets
 * and what the dialog wrote back into the caller's data. Dialogs that report errors get a message
 * handler that collects the text, so nothing waits on a box. The page setup runs modally, so its
 * answer is queued on a zero-delay timer before Execute and fires inside the dialog's own event
 * loop.
 */
#include "ActiveWindow.h"
#include "ChangeActiveLines.h"
#include "ChangeLineNames.h"
#include "DataEdit.h"
#include "PageSet.h"
#include "PlotPainter.h"
#include "PlotWindow.h"
#include "SaveAttb.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class PlotDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // The untouched fields are 4 inches high, 6 wide and 72 pixels per inch, so OK sizes the
    // bitmap to 6 × 72 = 432 by 4 × 72 = 288; QSize takes the width first.
    void saveAttributesDefaultsGiveSixByFourInchesAtSeventyTwo()
    {
        QImage bitmap;
        TdlgFormat dialog(&bitmap);
        dialog.show();
        dialog.btnOK->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(bitmap.size(), QSize(432, 288));
    }

    // The dialog opens with its first field entered: its value is selected,
    // so that what is typed replaces it.
    void saveAttributesOpensWithTheHeightSelected()
    {
        QImage bitmap;
        TdlgFormat dialog(&bitmap);
        // Focus and selection only hold once the dialog is the active window, so it is shown and
        // activated first.
        QVERIFY(ShowActive(&dialog));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.deHeight));
        QCOMPARE(dialog.deHeight->selectedText(), QString("4"));
        // Because the whole "4" is selected, one typed key replaces it; without the selection the
        // text would read "48".
        QTest::keyClicks(dialog.deHeight, "8");
        QCOMPARE(dialog.deHeight->text(), QString("8"));
    }

    void saveAttributesChecksEveryFieldOnOk()
    {
        struct Row {
            const char* what;
            const char* height;
            const char* width;
            const char* ppi;
            const char* message;
        };
        // Each row breaks one rule: a height of 1 under the minimum of 2; a fractional
        // pixels-per-inch; a width of 200 inches at 72 ppi, that is 14400 pixels, over the 10000
        // limit.
        const Row rows[] = {
            {"height typed below 2 and never left", "1", "6", "72", "2"},
            {"pixels per inch not an integer", "4", "6", "72.5", ""},
            {"more than 10000 pixels wide", "4", "200", "72", "10000"},
        };
        for (const Row& r : rows) {
            QImage bitmap;
            TdlgFormat dialog(&bitmap);
            QStringList messages;
            // Messages go to the list instead of a box, so the count of one per refused OK can be
            // checked.
            dialog.SetMessageHandler([&messages](const QString& m) { messages << m; });
            dialog.show();
            dialog.deHeight->setText(r.height);
            dialog.deWidth->setText(r.width);
            dialog.dePPI->setText(r.ppi);
            dialog.btnOK->click();
            // A refused OK leaves the dialog open and the bitmap null.
            QVERIFY2(dialog.isVisible(), r.what);
            QVERIFY2(bitmap.isNull(), r.what);
            QVERIFY2(messages.size() == 1, r.what);
            QVERIFY2(messages[0].contains(r.message), qPrintable(messages[0]));
        }
    }

    void legendRefusesAnEmptyNameAndStoresANewOne()
    {
        QStringList names{"Curve #1", "Curve #2", "Curve #3"};
        // Only the first and third curves are flagged, and the colour checks below count position
        // among flagged curves, so the third curve is the second one listed.
        TfrmLineNames dialog(names, {true, false, true});
        QStringList messages;
        dialog.SetMessageHandler([&messages](const QString& m) { messages << m; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(ShowActive(&dialog)); // the focus steps below need the active window
        QCOMPARE(dialog.edLine->text(), QString("Curve #1"));
        dialog.edLine->setFocus();
        dialog.edLine->clear();
        // Return with an empty name reports once and puts the old name back rather than storing an
        // empty one.
        QTest::keyClick(dialog.edLine, Qt::Key_Return);
        QCOMPARE(messages, QStringList{"The line must have a name!"});
        QCOMPARE(dialog.edLine->text(), QString("Curve #1"));
        QVERIFY(dialog.isVisible()); // Enter does not close the dialog

        dialog.lbLines->setCurrentRow(2);
        dialog.edLine->setFocus();
        dialog.edLine->setText("Pile 3");
        dialog.lbLines->setFocus(Qt::TabFocusReason); // leaving the text box stores it
        QCOMPARE(dialog.lbLines->item(2)->text(), QString("Pile 3"));
        // Colours as in the plot: by position among the listed curves.
        QCOMPARE(dialog.NameColor(0), QColor(0, 0, 0));
        // Curve 2 is not listed, so its name takes the dialog's plain text colour; curve 3 is the
        // second listed and takes LineColor(1), and so does the edit box while it holds that name.
        QCOMPARE(dialog.NameColor(1), dialog.palette().color(QPalette::WindowText));
        QCOMPARE(dialog.NameColor(2), LineColor(1));
        QCOMPARE(dialog.edLine->palette().color(QPalette::Text), LineColor(1));
        // Cancel still writes the list back; the window ignores it then.
        dialog.btnCancel->click();
        QCOMPARE(names[2], QString("Pile 3"));
    }

    void activePlotsTogglesFlags()
    {
        const QStringList names{"A", "B", "C"};
        QStringList flags{" yes : ", " no  : ", " yes : "};
        TfrmActiveLines dialog(names, flags);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.lbLines->item(0)->text(), QString(" yes :    A"));
        // SetKodeLines(1) toggles row 1, so two calls bring " no  : " back; each flag string is
        // seven characters and the list shows it followed by three spaces and the name.
        dialog.SetKodeLines(1);
        dialog.SetKodeLines(1);
        QCOMPARE(flags[1], QString(" no  : "));
        // A double click toggles the focused item.
        const QPoint at = dialog.lbLines->visualItemRect(dialog.lbLines->item(1)).center();
        // The single click first makes row 1 current, so the double click toggles that row once,
        // from no to yes.
        QTest::mouseClick(dialog.lbLines->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(dialog.lbLines->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(dialog.lbLines->currentRow(), 1);
        QCOMPARE(flags[1], QString(" yes : "));
        QCOMPARE(dialog.lbLines->item(1)->text(), QString(" yes :    B"));
        // Several selected: each is toggled.
        dialog.lbLines->clearSelection();
        dialog.lbLines->item(0)->setSelected(true);
        dialog.lbLines->item(2)->setSelected(true);
        // With rows 0 and 2 selected, the toggle button flips each of them and leaves row 1 as it
        // was.
        dialog.ActivateDesactivateButton->click();
        QCOMPARE(flags, (QStringList{" no  : ", " yes : ", " no  : "}));
        // Rows 0 and 2 are set back to yes; row 1 already was.
        dialog.ActivateButton->click();
        QCOMPARE(flags, (QStringList{" yes : ", " yes : ", " yes : "}));
        dialog.DesactivateButton->click();
        QCOMPARE(dialog.lbLines->item(2)->text(), QString(" no  :    C"));
    }

    void pageSetupKeepsMarginsAndPaperAfterOk()
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        TPageSetupDialog setup;
        // Margins are in thousandths of an inch here: 1000 is one inch, 750 three quarters.
        setup.SetOptions({poDefaultMinMargins, poThousandthsOfInches});
        setup.SetMarginLeft(1000);
        setup.SetMarginTop(750);
        setup.SetMarginRight(1000);
        setup.SetMarginBottom(500);
        // Without a printer the page goes to PDF, and page setup works on that.
        QTimer::singleShot(0, [] {
            QDialog* d = nullptr;
            // QTRY_VERIFY polls until the modal page dialog is up; its spin boxes show inches, so
            // the top margin of 750 reads 0.75 and a left of 1.25 comes back as 1250.
            QTRY_VERIFY((d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) != nullptr);
            const auto spins = d->findChildren<QDoubleSpinBox*>();
            QCOMPARE(spins.size(), 4);
            QCOMPARE(spins[1]->value(), 0.75);
            spins[0]->setValue(1.25); // left
            d->accept();
        });
        QVERIFY(setup.Execute(printer));
        // Letter paper is 8.5 by 11 inches, 8500 by 11000 in thousandths.
        QCOMPARE(setup.PaperWidth(), 8500);
        QCOMPARE(setup.PaperLength(), 11000);
        QCOMPARE(setup.MarginLeft(), 1250);
        QCOMPARE(setup.MarginTop(), 750);
        QCOMPARE(setup.MarginBottom(), 500);
        // Cancel keeps nothing.
        QTimer::singleShot(0, [] {
            QDialog* d = nullptr;
            QTRY_VERIFY((d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) != nullptr);
            d->reject();
        });
        // On a rejected dialog Execute returns false and the margin set just before it, 900,
        // stays.
        setup.SetMarginTop(900);
        QVERIFY(!setup.Execute(printer));
        QCOMPARE(setup.MarginTop(), 900);
    }
};

// QTEST_MAIN makes the QApplication the widgets need and runs every private slot; the moc include
// is needed because the Q_OBJECT class lives in this source file.
QTEST_MAIN(PlotDialogsTest)
#include "PlotDialogsTest.moc"
