/*
 * Exercises a TGraphPlot and the window it opens, TPlotForm, through mouse drags, menu commands
 * and the dialogs those commands open. Each test gets a fresh plot in init, fills it and calls
 * open(), which installs a form factory that sizes the new window to 800 × 600 before Show shows
 * it, then waits until it is exposed at that size. Commands that open modal dialogs are preceded
 * by onNextDialog, which queues the answer so it runs inside the dialog's event loop. Messages the
 * window would show are collected by setMessages, and Qt's own settings go to a temporary folder
 * for the whole run.
 */
#include "ActiveWindow.h"
#include "Caption.h"
#include "ChangeActiveLines.h"
#include "ChangeLineNames.h"
#include "PlotPainter.h"
#include "PlotWindow.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Y from 12 to 47 over X from 0 to 100: bounds 0..100 x 0..50.
void fill(TGraphPlot& plot, int lines = 1)
{
    // The data change between BeginUpdate and EndUpdate; newDataReachesAnOpenWindow relies on
    // EndUpdate to bring them to a window already open.
    plot.BeginUpdate();
    plot.SetLineCount(lines);
    plot.SetPointCount(2);
    for (int i = 0; i < lines; ++i) {
        // Every line gets the same two points, so the bounds do not depend on how many lines there
        // are.
        plot.Point(i, 0) = {0, 12};
        plot.Point(i, 1) = {100, 47};
    }
    plot.EndUpdate();
}

// Runs `action` on the modal dialog of type D that the next call opens.
template <class D>
void onNextDialog(std::function<void(D*)> action)
{
    // The timer fires once the event loop turns, which is inside the modal dialog's exec, so this
    // must be called before the command that opens the dialog; action is copied into the lambda so
    // it outlives this call.
    QTimer::singleShot(0, [action] {
        D* dialog = nullptr;
        QTRY_VERIFY((dialog = qobject_cast<D*>(QApplication::activeModalWidget())) != nullptr);
        action(dialog);
    });
}

} // namespace

class PlotWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The file dialogs keep their last folder in Qt's own settings file:
        // this test's, not the user's nor another test's running beside it.
        m_qtSettings = std::make_unique<QTemporaryDir>();
        // The temporary folder is held in m_qtSettings for the whole run, so the path stays valid
        // for every test.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_qtSettings->path());
    }

    void init()
    {
        // A new plot for each test, so names, flags, folder and window of one test never reach the
        // next; the caption "Group" reappears in the window title checked later.
        m_plot = std::make_unique<TGraphPlot>();
        m_plot->Caption = "Group";
        m_plot->XOnTop = false;
        m_messages.clear();
    }
    void cleanup()
    {
        m_plot.reset(); // takes an open window with it
    }

    void zeroYRangeMakesNoWindow()
    {
        // The factory is set here instead of through open(), which would wait for a window that
        // never comes.
        m_plot->SetFormFactory([](TGraphPlot& p) { return TPlotForm::Create(p, nullptr); });
        m_plot->SetLineCount(1);
        m_plot->SetPointCount(3); // every point at (0, 0)
        m_plot->Show();
        // With all three points at (0, 0) the Y range is zero and Show makes no window at all.
        QVERIFY(!m_plot->FormCreated());
        QVERIFY(findForm() == nullptr);
    }

    void zeroXRangeOpensAWindowThatDraws()
    {
        m_plot->SetLineCount(1);
        m_plot->SetPointCount(3);
        m_plot->Point(0, 1) = {0, 5};
        m_plot->Point(0, 2) = {0, -2};
        TPlotForm* form = open();
        QVERIFY(form != nullptr);
        // The X values are all 0, so the X range is widened to 0..1, while Y keeps -2..5 from the
        // points; PlotBounds reads MinX, MaxX, MinY, MaxY.
        QCOMPARE(form->FullBounds(), (PlotBounds{0, 1, -2, 5}));
        QVERIFY(!form->grab().isNull());
    }

    void dragZoomsToTheRectangle()
    {
        TPlotForm* form = open();
        const Edges r = form->PlotRect();
        QCOMPARE(form->FullBounds(), (PlotBounds{0, 100, 0, 50}));
        // From a quarter to three quarters across, and the lower half.
        const QPoint start(r.Left + r.Width() / 4, r.Top + r.Height() / 2);
        const QPoint end(r.Left + 3 * r.Width() / 4, r.Bottom);
        // The expected bounds come from ZoomIn with the same rectangles and points, so the test
        // checks that the mouse path reaches that calculation rather than fixed numbers; the drag
        // covers about X 25..75 and the lower half, which keeps MinY at 0.
        const auto expected = ZoomIn(form->ViewBounds(), form->FullBounds(), r, false, start, end);
        QVERIFY(expected.has_value());
        QTest::mousePress(form, Qt::LeftButton, Qt::NoModifier, start);
        // A move in between, so the window sees a drag in progress before it ends.
        QTest::mouseMove(form, (start + end) / 2);
        QTest::mouseMove(form, end);
        QTest::mouseRelease(form, Qt::LeftButton, Qt::NoModifier, end);
        QCOMPARE(form->ViewBounds(), *expected);
        QVERIFY(form->ViewBounds().MaxX - form->ViewBounds().MinX < 60);
        QVERIFY(form->ViewBounds().MinY == 0);
        // The caption reads out the point under the mouse.
        QVERIFY(form->windowTitle().startsWith("Group X: "));
        // A right click far left shows the full X range again.
        QTest::mouseClick(form, Qt::RightButton, Qt::NoModifier, QPoint(r.Left + 1, r.Top + 1));
        // The bounds are long double, so the expected values are long double literals for
        // QCOMPARE.
        QCOMPARE(form->ViewBounds().MinX, 0.0L);
        QCOMPARE(form->ViewBounds().MaxX, 100.0L);
    }

    void zoomAndBackShowsTheFullRangeWithItsEndLabel()
    {
        // 0..20 Hz; a drag over 49 % of the plot's width and a right click
        // ended at 19.6 Hz, without the tick and label of 20.
        m_plot->BeginUpdate();
        m_plot->SetLineCount(1);
        m_plot->SetPointCount(100);
        // X runs 0.2, 0.4 … 20 and Y from 1.1e6 up by 1e4 per point, so FullBounds ends at X = 0.2
        // × 100 = 20.
        for (int j = 0; j < 100; ++j)
            m_plot->Point(0, j) = {0.2L * (j + 1), 1.1e6L + 1e4L * j};
        m_plot->EndUpdate();
        TPlotForm* form = open();
        setMessages(form);
        const Edges r = form->PlotRect();
        const QPoint start(r.Left, r.Top + 10);
        // 49 % of the width over 0..20 ends near 9.8, which the check below bounds at 10.
        const QPoint end(r.Left + r.Width() * 49 / 100, r.Bottom);
        QTest::mousePress(form, Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(form, end);
        QTest::mouseRelease(form, Qt::LeftButton, Qt::NoModifier, end);
        QVERIFY(form->ViewBounds().MaxX < 10);
        QTest::mouseClick(form, Qt::RightButton, Qt::NoModifier, QPoint(r.Left + 5, r.Bottom - 5));
        QCOMPARE(form->ViewBounds(), form->FullBounds());
        QCOMPARE(form->FullBounds().MaxX, 20.0L);

        // The window's picture ends with the label of 20.
        const PlotContent content = ContentOf(*m_plot, form->LegendEntries());
        ::PlotPage page;
        // The picture is redrawn with the window's own rectangles, dpi and view, and DrawPlot
        // records every text it draws into texts.
        page.PageRect = {0, 0, form->width(), form->height()};
        page.PlotRect = r;
        page.PixelsPerInchX = form->logicalDpiX();
        page.PixelsPerInchY = form->logicalDpiY();
        QImage window(form->size(), QImage::Format_RGB32);
        std::vector<DrawnText> texts;
        {
            QPainter p(&window);
            DrawPlot(p, page, form->ViewBounds(), content, &texts);
        }
        QString lastXLabel;
        // The last X label recorded is the rightmost, which must be the end label 20.
        for (const DrawnText& t : texts)
            if (t.What == DrawnText::Kind::XLabel)
                lastXLabel = t.Text;
        QCOMPARE(lastXLabel, QString("20"));

        // The saved bitmap is the picture of the full range.
        QTemporaryDir dir;
        QImage bitmap(432, 288, QImage::Format_RGB32);
        QVERIFY(form->SaveBitmap(dir.filePath("plot.bmp"), bitmap, 72));
        // For the bitmap the layout comes from BitmapLayout at 432 × 288, and the bitmap draws
        // horizontal Y labels and a legend box, which the reference must copy to match pixel for
        // pixel.
        const PlotLayout l = BitmapLayout(432, 288, page.PixelsPerInchX, page.PixelsPerInchY, false);
        page.PageRect = l.PageRect;
        page.PlotRect = l.PlotRect;
        page.HorizontalYLabels = true;
        page.WithLegendBox = true;
        QImage full(432, 288, QImage::Format_RGB32);
        {
            QPainter p(&full);
            DrawPlot(p, page, form->FullBounds(), content);
        }
        // The file read back need not be RGB32, so it is converted before the pixel comparison.
        QCOMPARE(QImage(dir.filePath("plot.bmp")).convertToFormat(QImage::Format_RGB32), full);
        QVERIFY(m_messages.isEmpty());
    }

    void dragWithoutWidthDoesNotZoom()
    {
        TPlotForm* form = open();
        const Edges r = form->PlotRect();
        // The release is straight below the press: no width, so the view keeps the full range.
        const QPoint start(r.Left + 50, r.Top + 50);
        QTest::mousePress(form, Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseRelease(form, Qt::LeftButton, Qt::NoModifier, start + QPoint(0, 80));
        QCOMPARE(form->ViewBounds(), form->FullBounds());
    }

    void newDataReachesAnOpenWindow()
    {
        TPlotForm* form = open();
        QCOMPARE(form->LegendEntries(), QStringList{"Curve #1"});
        m_plot->BeginUpdate();
        m_plot->SetLineCount(2);
        m_plot->SetPointCount(2);
        m_plot->Point(1, 1) = {400, 730};
        m_plot->EndUpdate();
        QCOMPARE(form->FullBounds(), (PlotBounds{0, 400, 0, 800}));
        QCOMPARE(form->ViewBounds(), form->FullBounds());
        QCOMPARE(form->LegendEntries(), (QStringList{"Curve #1", "Curve #2"}));
        // The menu holds nine fixed items, eight commands and a separator, then one item per
        // listed curve, so index 10 is the second curve.
        QCOMPARE(form->PlotMenu()->actions().size(), 9 + 2);
        QCOMPARE(form->PlotMenu()->actions().at(10)->text(), QString("Curve #2"));
        // Data without a Y range close the window; the next Show opens a new one.
        m_plot->SetPointCount(0);
        m_plot->Changed();
        QVERIFY(!m_plot->FormCreated());
        fill(*m_plot);
        m_plot->Show();
        QVERIFY(m_plot->FormCreated());
    }

    void moreThanTwentyCurvesListTheFirstTwenty()
    {
        fill(*m_plot, 25);
        TPlotForm* form = open();
        // Of 25 curves only the first 20 are listed, so Lines(20), the 21st, is not.
        QCOMPARE(form->LegendEntries().size(), 20);
        QVERIFY(!m_plot->Lines(20).Listed);
        // Active Graphs can list them all, or none.
        onNextDialog<TfrmActiveLines>([](TfrmActiveLines* d) {
            d->ActivateButton->click();
            d->btnOK->click();
        });
        form->ActiveGraphsClick();
        QCOMPARE(form->LegendEntries().size(), 25);
        onNextDialog<TfrmActiveLines>([](TfrmActiveLines* d) {
            d->DesactivateButton->click();
            d->btnOK->click();
        });
        form->ActiveGraphsClick();
        QVERIFY(form->LegendEntries().isEmpty());
        // With none listed the legend is empty and the menu keeps only its nine fixed items.
        QCOMPARE(form->Legend()->count(), 0);
        QCOMPARE(form->PlotMenu()->actions().size(), 9);
    }

    void legendStaysInsideTheClientAreaAfterActiveGraphs()
    {
        fill(*m_plot, 25);
        TPlotForm* form = open();
        QListWidget* legend = form->Legend();
        // One legend row is 16 pixels at 96 dpi, scaled to the window's dpi: 24 at 144 dpi.
        const int itemHeight = 16 * form->logicalDpiY() / 96;
        auto inside = [form, legend] {
            return QRect(QPoint(0, 0), form->size()).contains(legend->geometry());
        };
        // Builds the failure message from the legend's and window's geometry, as bytes for
        // QVERIFY2.
        auto where = [form, legend] {
            const QRect g = legend->geometry();
            return QString("legend %1,%2 %3x%4 in %5x%6")
                .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())
                .arg(form->width()).arg(form->height())
                .toUtf8();
        };
        auto listAll = [form] {
            onNextDialog<TfrmActiveLines>([](TfrmActiveLines* d) {
                d->ActivateButton->click();
                d->btnOK->click();
            });
            form->ActiveGraphsClick();
        };
        // The legend's lower right corner, one past its last pixel, sits on the plot area's Right
        // and Bottom.
        auto corner = [form, legend] {
            return QPoint(legend->x() + legend->width(), legend->y() + legend->height())
                == QPoint(form->PlotRect().Right, form->PlotRect().Bottom);
        };
        QVERIFY(corner());

        // Twenty entries grow to 25 from the plot area's lower right corner.
        listAll();
        // At 96 dpi, 25 rows give 25 × 16 + 3 = 403 pixels.
        QCOMPARE(legend->height(), 25 * itemHeight + 3);
        QVERIFY2(corner(), where().constData());
        // A window too small for it: the legend is cut to the client area and scrolls.
        form->resize(300, 200);
        QVERIFY2(inside(), where().constData());
        QCOMPARE(legend->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(legend->count(), 25);
        // One entry: it shrinks; a long name: it widens, within the window.
        onNextDialog<TfrmActiveLines>([](TfrmActiveLines* d) {
            // Every curve is made inactive, then row 0 alone toggled back, so one entry remains.
            d->DesactivateButton->click();
            d->lbLines->item(0)->setSelected(true);
            d->ActivateDesactivateButton->click();
            d->btnOK->click();
        });
        form->ActiveGraphsClick();
        QCOMPARE(legend->height(), itemHeight + 3);
        QVERIFY2(inside(), where().constData());
        // The long name only reaches the legend when it is refilled by the next Active Graphs.
        m_plot->Lines(0).Name = "A name far longer than the window is wide, for the first curve";
        listAll();
        QVERIFY2(inside(), where().constData());
        QCOMPARE(legend->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        // Room again: the whole legend shows, without scroll bars.
        form->resize(800, 600);
        QVERIFY2(inside(), where().constData());
        // At 800 × 600 all 403 pixels fit again, so both bars are switched off.
        QCOMPARE(legend->height(), 25 * itemHeight + 3);
        QVERIFY(legend->width() > 300);
        QCOMPARE(legend->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(legend->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    void editLegendRenamesOnOkOnly()
    {
        fill(*m_plot, 2);
        TPlotForm* form = open();
        // rename(ok) returns the dialog's answer: it edits row 1, stores it with Return, then ends
        // with OK or Cancel.
        auto rename = [](bool ok) {
            return [ok](TfrmLineNames* d) {
                d->lbLines->setCurrentRow(1);
                d->edLine->setText("Pile 2");
                QTest::keyClick(d->edLine, Qt::Key_Return);
                (ok ? d->btnOK : d->btnCancel)->click();
            };
        };
        onNextDialog<TfrmLineNames>(rename(false));
        form->mLineNameClick();
        // After Cancel the plot keeps an empty name and the legend shows the default "Curve #2"
        // for it.
        QVERIFY(m_plot->Lines(1).Name.isEmpty());
        QCOMPARE(form->LegendEntries().at(1), QString("Curve #2"));
        onNextDialog<TfrmLineNames>(rename(true));
        form->mLineNameClick();
        QCOMPARE(m_plot->Lines(1).Name, QString("Pile 2"));
        QCOMPARE(m_plot->Lines(0).Name, QString("Curve #1"));
        QCOMPARE(form->LegendEntries(), (QStringList{"Curve #1", "Pile 2"}));
        // The legend marks an active curve with " *" after its name, while the menu item shows the
        // bare name.
        QCOMPARE(form->Legend()->item(1)->text(), QString("Pile 2 *"));
        QCOMPARE(form->PlotMenu()->actions().at(10)->text(), QString("Pile 2"));
    }

    void graphTitleClosedByItsCloseBoxStillApplies()
    {
        TPlotForm* form = open();
        onNextDialog<TfrmGraphCaption>([](TfrmGraphCaption* d) {
            // The dialog starts with the bottom choice; closing it by its close box must still
            // apply the text and the top choice.
            QVERIFY(d->rbBottom->isChecked());
            d->edtCaption->setText("Pile group");
            d->rbTop->setChecked(true);
            d->close();
        });
        form->PlotCaptionClick();
        QCOMPARE(m_plot->Title, QString("Pile group"));
        QVERIFY(m_plot->TitleOnTop);
        // With the title on top the plot area starts 96 / 4 + 96 / 4 = 48 pixels down.
        QCOMPARE(form->PlotRect().Top, 96 / 4 + 96 / 4);
    }

    void legendDoubleClickTogglesTheCurve()
    {
        TPlotForm* form = open();
        QListWidget* legend = form->Legend();
        QVERIFY(legend->isVisible());
        QCOMPARE(legend->item(0)->text(), QString("Curve #1 *"));
        const QPoint at = legend->visualItemRect(legend->item(0)).center();
        // A double click on the legend item toggles its curve off, and the " *" goes from its
        // text.
        QTest::mouseDClick(legend->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QVERIFY(!m_plot->Lines(0).Active);
        QCOMPARE(legend->item(0)->text(), QString("Curve #1"));
    }

    void savedBitmapReloadsAtItsSize()
    {
        TPlotForm* form = open();
        setMessages(form);
        QTemporaryDir dir;
        const QString path = dir.filePath("plot.bmp");
        QImage bitmap(432, 288, QImage::Format_RGB32);
        QVERIFY(form->SaveBitmap(path, bitmap, 72));
        // QImageReader reads the format and size from the file's header, not from its suffix.
        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray("bmp"));
        QCOMPARE(reader.size(), QSize(432, 288));
        QVERIFY(m_messages.isEmpty());
        // A file that cannot be written says so.
        QImage again(432, 288, QImage::Format_RGB32);
        // The folder "missing" does not exist in the fresh temporary folder, so the write fails,
        // SaveBitmap returns false and one message is sent.
        QVERIFY(!form->SaveBitmap(dir.filePath("missing/plot.bmp"), again, 72));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].startsWith("The bitmap could not be written"));
    }

    void printingToAFileGivesAPdf()
    {
        TPlotForm* form = open();
        setMessages(form);
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("plot.pdf"));
        QVERIFY(form->PrintOn(printer));
        QFile pdf(dir.filePath("plot.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // A PDF file starts with the five bytes "%PDF-".
        QVERIFY(pdf.read(5) == "%PDF-");
        QVERIFY(m_messages.isEmpty());
        // A printer that cannot start is reported, and the window still draws.
        QPrinter broken(QPrinter::HighResolution);
        broken.setOutputFormat(QPrinter::PdfFormat);
        broken.setOutputFileName(dir.filePath("missing/plot.pdf"));
        // QPainter warns when it cannot begin on the printer; ignoreMessage expects that exact
        // warning, and the test fails if it does not come.
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        QVERIFY(!form->PrintOn(broken));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].startsWith("The graph could not be printed"));
        QVERIFY(!form->grab().isNull());
    }

    void fileDialogsStartInThePlotsFolder_data()
    {
        QTest::addColumn<bool>("print");
        QTest::addColumn<bool>("withFolder");
        // Four rows: Save To Disk and Print, each with and without a folder on the plot.
        for (bool print : {false, true})
            for (bool withFolder : {true, false})
                QTest::newRow(qPrintable(QString("%1, %2").arg(print ? "Print" : "Save To Disk",
                                                                 withFolder ? "plot's folder" : "no folder")))
                    << print << withFolder;
    }

    void fileDialogsStartInThePlotsFolder()
    {
        QFETCH(bool, print);
        QFETCH(bool, withFolder);
        if (print && !QPrinterInfo::availablePrinters().isEmpty())
            QSKIP("A printer is installed: Print opens the print dialog, not a file dialog.");
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        // Canonical paths resolve links in the temporary folders' paths, so the same folder
        // compares equal however it was reached.
        const auto canonical = [](const QString& path) { return QFileInfo(path).canonicalFilePath(); };
        m_plot->FileFolder = dir.path();
        TPlotForm* form = open();
        QVERIFY(form != nullptr);
        // Where the command's file dialog starts; the user may go to another
        // folder in it before cancelling.
        const auto start = [&](const QString& goTo) {
            QString started;
            // The lambda holds references into start's frame; the dialog opens and closes within
            // the click call below, so they are used while start still runs.
            onNextDialog<QFileDialog>([&started, &goTo, &canonical](QFileDialog* d) {
                started = canonical(d->directory().absolutePath());
                if (!goTo.isEmpty())
                    d->setDirectory(goTo);
                // Reject cancels, so nothing is saved or printed.
                d->reject();
            });
            if (print)
                form->PlotPrintClick();
            else
                form->PlotSaveClick();
            return started;
        };
        if (withFolder) {
            QCOMPARE(start(QString()), canonical(dir.path()));
            return;
        }
        // In the plot's folder the user goes elsewhere and cancels; then the
        // plot has no folder (a project never saved): the dialog starts where
        // the last file dialog was left, not in the plot's former folder.
        QCOMPARE(start(elsewhere.path()), canonical(dir.path()));
        m_plot->FileFolder.clear();
        QCOMPARE(start(QString()), canonical(elsewhere.path()));
    }

    void mdiWindowComesAndGoesWithThePlot()
    {
        QMdiArea area;
        area.resize(900, 700);
        area.show();
        // FormFactory(&area) puts the window in the area as a sub-window, which opens maximised.
        m_plot->SetFormFactory(TPlotForm::FormFactory(&area));
        fill(*m_plot);
        m_plot->Show();
        QVERIFY(m_plot->FormCreated());
        QCOMPARE(area.subWindowList().size(), 1);
        QMdiSubWindow* sub = area.subWindowList().constFirst();
        QVERIFY(sub->isMaximized());
        TPlotForm* form = TPlotForm::FromSubWindow(sub);
        QVERIFY(form != nullptr);
        QCOMPARE(form->PlotMenu()->title(), QString("&Plot"));
        // A second Show only shows the same window.
        m_plot->Show();
        QCOMPARE(area.subWindowList().size(), 1);
        // Closing the window lets the next Show make a fresh one.
        sub->close();
        // QTRY_COMPARE waits until the closed sub-window has left the area's list.
        QTRY_COMPARE(area.subWindowList().size(), 0);
        QVERIFY(!m_plot->FormCreated());
        m_plot->Show();
        QCOMPARE(area.subWindowList().size(), 1);
        // The plot takes its window with it.
        m_plot.reset();
        QTRY_COMPARE(area.subWindowList().size(), 0);
    }

    void plotMenuStandsInTheBarWhileItsWindowIsActive()
    {
        QMdiArea area;
        QMenuBar bar;
        QAction* help = bar.addMenu("&Help")->menuAction();
        // Menu switching puts the plot window's menu into the bar before Help while that window is
        // the active sub-window, as the titles below show.
        TPlotForm::InstallMenuSwitching(&area, &bar, help);
        m_plot->SetFormFactory(TPlotForm::FormFactory(&area));
        area.resize(900, 700);
        // Active, so that only a switch of child windows takes the menu out:
        // the area's active child window follows the area's activation.
        QVERIFY(ShowActive(&area));
        auto titles = [&bar] {
            QStringList t;
            for (QAction* a : bar.actions())
                t << a->text();
            return t;
        };
        fill(*m_plot);
        m_plot->Show();
        QTRY_COMPARE(titles(), (QStringList{"&Plot", "&Help"}));
        // Another window takes the menu out.
        QWidget* other = new QWidget;
        // addSubWindow wraps the plain widget so it can be made active in the plot window's place.
        area.addSubWindow(other)->show();
        area.setActiveSubWindow(area.subWindowList().constLast());
        QTRY_COMPARE(titles(), QStringList{"&Help"});
        m_plot->Show();
        QTRY_COMPARE(titles(), (QStringList{"&Plot", "&Help"}));
        m_plot.reset(); // the window and its menu go
        QTRY_COMPARE(titles(), QStringList{"&Help"});
    }

    void plotMenuHoldsItsItemsInOrder()
    {
        TPlotForm* form = open();
        QStringList texts;
        for (QAction* a : form->PlotMenu()->actions())
            texts << (a->isSeparator() ? QString("-") : a->text());
        QCOMPARE(texts, (QStringList{"Show &Legend", "Show &Markers", "&Print...", "P&age Setup", "&Save To Disk...",
                                     "&Graph Title", "&Edit Legend", "&Active Graphs", "-", "Curve #1"}));
        // Markers every 3 points checks its item; 0 checks "Never".
        m_plot->Markers = 3;
        // aboutToShow is emitted by hand so the submenu sets its checks from Markers, as it would
        // before opening; each item's data holds its point interval.
        emit form->PlotMarkers->aboutToShow();
        for (QAction* a : form->PlotMarkers->actions())
            if (!a->isSeparator())
                QCOMPARE(a->isChecked(), a->data().toInt() == 3);
        m_plot->Markers = 4;
        emit form->PlotMarkers->aboutToShow();
        // 4 matches no item's data, so none is checked, separators included.
        for (QAction* a : form->PlotMarkers->actions())
            QVERIFY(!a->isChecked());
    }

private:
    // The plot's window, 800 x 600, shown and exposed. It is sized before it
    // is shown: sized after, it can still get the window manager's late
    // answer to the size it was shown at once it is exposed and painted (and
    // its legend's place fixed), and be sized back to that for a moment.
    TPlotForm* open()
    {
        // An empty plot would have no Y range and Show would make no window, so it gets the
        // default data.
        if (m_plot->LineCount() == 0)
            fill(*m_plot);
        m_plot->SetFormFactory([](TGraphPlot& p) {
            auto window = TPlotForm::Create(p, nullptr);
            // findForm finds the new window among the top-level widgets, and it is sized there
            // before Show shows it.
            if (TPlotForm* form = findForm())
                form->resize(800, 600);
            return window;
        });
        m_plot->Show();
        TPlotForm* form = findForm();
        // Null if the window never appears or does not reach 800 × 600 within qWaitFor's time.
        if (!form || !QTest::qWaitForWindowExposed(form)
            || !QTest::qWaitFor([form] { return form->size() == QSize(800, 600); }))
            return nullptr;
        return form;
    }

    static TPlotForm* findForm()
    {
        // The first top-level TPlotForm that reports a plot; widgets of other kinds are passed
        // over.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TPlotForm*>(w); f && f->Plot())
                return f;
        return nullptr;
    }

    void setMessages(TPlotForm* form)
    {
        // The window's messages go to m_messages instead of a box, to be counted by the test.
        form->SetMessageHandler([this](const QString& m) { m_messages << m; });
    }

    std::unique_ptr<QTemporaryDir> m_qtSettings;
    // Reset in cleanup, so each test's plot and window go before the next init.
    std::unique_ptr<TGraphPlot> m_plot;
    QStringList m_messages;
};

QTEST_MAIN(PlotWindowTest)
#include "PlotWindowTest.moc"
