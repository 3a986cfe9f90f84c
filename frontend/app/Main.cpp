/*
 * Builds the main window: a workspace of child windows, the menus, and the dialogs that the rest
 * of the program uses for questions and messages. Most menu commands first ask the active child to
 * store its edits and go on only when it agrees. The project's own work (opening, saving, units,
 * runs) is handed to the project document, whose signals close, reload or retitle this window's
 * parts. Children are made by factories registered per kind and kept one per kind, so choosing an
 * entry again brings the existing window forward. A run is waited for under an application-modal
 * progress dialog that can cancel it.
 */
#include "Main.h"

#include "DataDialog.h"
#include "DataEdit.h"
#include "PlotWindow.h"
#include "TableForm.h"
#include "Workspace.h"

#include "AnalysisRun.h"
#include "GeometryView.h"
#include "EditorCommand.h"
#include "HelpWindow.h"
#include "TextFileWindow.h"
#include "Misc.h"
#include "OutputNames.h"
#include "Table.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Number of Window menu entries made up front; children beyond this count get no entry.
constexpr int kWindowListSize = 50;
const QString kSaveQuestion = QStringLiteral("Do you want to save any changes?");
// Heading of the message for a text editor that cannot be started; screenText turns the CR after
// it into a line break.
const QString kEditorFailed = QStringLiteral("An error occurred in running the Word Processor");

// A dropped project is only read: the drop is a copy when the source offers
// one, else a link, whatever the source proposed, so that a source offering
// a move never deletes its file. A source that offers neither is refused.
// False then.
bool acceptAsCopyOrLink(QDropEvent* event)
{
    const Qt::DropActions offered = event->possibleActions();
    // A drag without URLs, or one that offers only a move, is ignored and so shows as refused.
    if (!event->mimeData()->hasUrls() || !(offered & (Qt::CopyAction | Qt::LinkAction))) {
        event->ignore();
        return false;
    }
    // Copy wins when both are offered; a link is taken only when copy is not.
    event->setDropAction(offered & Qt::CopyAction ? Qt::CopyAction : Qt::LinkAction);
    event->accept();
    return true;
}

// A CR between a heading and its detail is a line break on screen.
QString screenText(const QString& message)
{
    QString text = message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // CR LF goes first, so a pair becomes one line break and not two.
    text.replace(u'\r', u'\n');
    return text;
}

// The size of a box whose text shows the longest line of output whole and
// its lines up to kOutputHeight high, within the screen (less the frame the
// window manager draws around the parent's window); beyond that it scrolls.
constexpr int kOutputHeight = 480;

QSize fittedBoxSize(QDialog& box, const QPlainTextEdit& output, const QWidget* parent)
{
    // Measured in the output's own font, which is set to the system fixed font before this is
    // called.
    const QFontMetrics metrics(output.font());
    const QStringList lines = output.toPlainText().split(u'\n');
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // documentMargin is fractional; rounding up keeps the sum from falling short of the text.
    const int margin = static_cast<int>(std::ceil(output.document()->documentMargin()));
    const int edges = 2 * (output.frameWidth() + margin) + output.cursorWidth();
    const int bar = output.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &output);
    // A vertical bar is needed only when all lines exceed kOutputHeight, and its width is then
    // added so the widest line still shows whole. E.g. 40 lines of 15 px with 10 px of edges give
    // 610, above 480: the height becomes 480 and the width gains the bar.
    const int fullHeight = static_cast<int>(lines.size()) * metrics.lineSpacing() + edges;
    QSize text(widest + edges + (fullHeight > kOutputHeight ? bar : 0), std::min(fullHeight, kOutputHeight));
    text = text.expandedTo(output.minimumSize());

    // The box as laid out, with the text at this size instead of its own.
    box.layout()->activate();
    // The layout was activated just above, so the box's hint already counts the heading, buttons
    // and margins; only the text's share is swapped.
    QSize size = box.sizeHint() - output.sizeHint().expandedTo(output.minimumSize()) + text;

    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, the box may take its whole wanted size.
    QSize room = screen ? screen->availableGeometry().size() : size;
    if (parent) {
        const QWidget* window = parent->window();
        // Less the window manager's frame: e.g. a 1920x1080 area and a frame 4 px wider and 30 px
        // taller than the window leave 1916x1050.
        room -= window->frameGeometry().size() - window->geometry().size();
    }
    if (size.width() > room.width())
        size.rheight() += bar; // the lines scroll sideways
    // The room bounds the wanted size, and the box's own minimum wins over both.
    return size.boundedTo(room).expandedTo(box.minimumSizeHint());
}

QString exceptionText(const std::exception& e)
{
    // Exception carries its own message; any other std::exception gives its what() text in the
    // local 8-bit encoding.
    if (const auto* known = dynamic_cast<const Exception*>(&e))
        return known->Message();
    return QString::fromLocal8Bit(e.what());
}

// The dialogs shown with the standard Qt boxes; SetDialogs can replace them with another
// UserDialogs.
class StandardDialogs : public UserDialogs {
public:
    Reply AskSaveChanges(QWidget* parent) override
    {
        const auto answer = QMessageBox::question(parent, QStringLiteral("Confirm"), kSaveQuestion,
                                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Yes)
            return Reply::Yes;
        if (answer == QMessageBox::No)
            return Reply::No;
        // Any other answer, closing the box included, is Cancel.
        return Reply::Cancel;
    }

    void Inform(QWidget* parent, const QString& message) override
    {
        QMessageBox::information(parent, QCoreApplication::applicationName(), screenText(message), QMessageBox::Ok);
    }

    QString ChooseOpenFile(QWidget* parent, int& filterIndex) override
    {
        const QStringList filters = {QStringLiteral("Keldor 2.0(*.kld)"), QStringLiteral("Keldor 1.0(*.kld)"),
                                     QStringLiteral("All Files(*)")};
        QFileDialog dialog(parent, QStringLiteral("Open"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(filters);
        // filterIndex is 1-based and clamped to the three filters: 0 selects the first, 5 the
        // last.
        dialog.selectNameFilter(filters.value(std::clamp(filterIndex, 1, 3) - 1));
        dialog.setDefaultSuffix(QStringLiteral("kld"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        // indexOf gives -1 for a filter not in the list, which becomes 0 and then 1.
        filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
        if (filterIndex < 1)
            filterIndex = 1;
        return dialog.selectedFiles().first();
    }

    void InformWithText(QWidget* parent, const QString& message, const QString& text) override
    {
        if (text.isEmpty()) {
            Inform(parent, message);
            return;
        }
        // The text may be long and its lines wide: it scrolls inside a box
        // of bounded size instead of stretching the box beyond the screen.
        QDialog box(parent);
        box.setWindowTitle(QCoreApplication::applicationName());
        auto* layout = new QVBoxLayout(&box);
        auto* heading = new QLabel(screenText(message), &box);
        heading->setWordWrap(true);
        layout->addWidget(heading);
        auto* output = new QPlainTextEdit(&box);
        output->setObjectName(QStringLiteral("OutputText"));
        output->setReadOnly(true);
        // Long lines are not wrapped; they scroll sideways instead.
        output->setLineWrapMode(QPlainTextEdit::NoWrap);
        output->setPlainText(screenText(text));
        output->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        // fittedBoxSize never makes the text smaller than this.
        output->setMinimumSize(360, 120);
        // The last lines in view, from their start: the cursor at the end
        // of the last line would scroll the box to that line's right end.
        output->moveCursor(QTextCursor::End);
        output->moveCursor(QTextCursor::StartOfLine);
        // The text takes whatever the box gains.
        layout->addWidget(output, 1);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
        layout->addWidget(buttons);
        // Sized after every widget is added, so the layout that fittedBoxSize activates holds them
        // all.
        box.resize(fittedBoxSize(box, *output, parent));
        box.exec();
    }

    QString ChooseSaveFile(QWidget* parent, const QString& title, const QString& preset) override
    {
        QFileDialog dialog(parent, title);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("Keldor 2.0(*.kld)"));
        dialog.setDefaultSuffix(QStringLiteral("kld"));
        dialog.selectFile(preset);
        // Only a file in an existing folder is accepted.
        for (;;) {
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
                return QString();
            const QString path = dialog.selectedFiles().first();
            const QFileInfo info(path);
            // A name in a folder that does not exist is refused with a message, and the dialog is
            // shown again.
            if (info.absoluteDir().exists())
                return path;
            Inform(parent,
                   QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(info.absolutePath())));
        }
    }
};

} // namespace

// The dialogs a main window starts with.
std::unique_ptr<UserDialogs> MakeStandardDialogs()
{
    return std::make_unique<StandardDialogs>();
}

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent), m_plots(this), m_dialogs(MakeStandardDialogs()),
      m_document(std::make_unique<ProjectDocument>(m_tables, m_plots)), m_desktopOpener(DefaultDesktopOpener())
{
    // The document gets the dialogs and the run waiter before anything can use them. Its signals
    // tie project events to this window: closing a project closes the children, a change of units
    // reloads the open dialogs, and a failed run closes the plot windows.
    m_document->SetDialogs(m_dialogs.get(), this);
    m_document->SetRunWaiter([this](AnalysisRun& run, int steps) { return waitForRun(run, steps); });
    connect(m_document.get(), &ProjectDocument::closingProject, this, &TMainForm::CloseAllChildren);
    connect(m_document.get(), &ProjectDocument::captionChanged, this, &QWidget::setWindowTitle);
    connect(m_document.get(), &ProjectDocument::unitsChanged, this, &TMainForm::RefreshOpenDialogs);
    connect(m_document.get(), &ProjectDocument::runFailed, this, &TMainForm::closePlotWindows);
    setObjectName(QStringLiteral("MainForm"));
    m_mdi = new QMdiArea(this);
    // The table editor windows open in this window's area; their messages
    // go through its dialogs.
    for (TGridTable* t : m_tables.All())
        t->SetFormFactory(TTableForm::Factory(
            m_mdi, [this](QWidget* parent, const QString& message) { m_dialogs->Inform(parent, message); }));
    m_mdi->setBackground(Qt::white);
    // Every child can be reached: scroll bars when one lies beyond the edge.
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    InstallChildWindowKeys(*m_mdi);
    setCentralWidget(m_mdi);
    setAcceptDrops(true);
    // After the workspace exists, since the Window menu's Cascade is connected to it, and before
    // the plot menu switching, which places the Plot menu by the Window menu's action.
    createMenus();
    // The fourteen plots open their windows here, and the active plot window's
    // Plot menu stands before the Window menu.
    m_plots.SetFormFactory(TPlotForm::FormFactory(m_mdi));
    TPlotForm::InstallMenuSwitching(m_mdi, menuBar(), m_windowMenu->menuAction());
    // Registers the Top and Side View factories that ShowChild uses.
    InstallGeometryViews(*this);
    // The Data menu's dialogs, Control Options and the About box.
    InstallDataDialogs(*this);
    // The first title; captionChanged keeps it current afterwards.
    setWindowTitle(m_document->Caption());
}

TMainForm::~TMainForm()
{
    // Child windows go first: they may still refer to the tables and plots.
    for (TGridTable* t : m_tables.All())
        t->CloseForm();
    m_mdi->closeAllSubWindows();
    // Windows that refused closeAllSubWindows are deleted outright.
    for (QMdiSubWindow* w : m_mdi->subWindowList())
        delete w;
}

void TMainForm::SetDialogs(std::unique_ptr<UserDialogs> dialogs)
{
    // The document is handed the new pointer at once, as this assignment destroys the old dialogs
    // it was given.
    m_dialogs = std::move(dialogs);
    m_document->SetDialogs(m_dialogs.get(), this);
}

void TMainForm::SetChildFactory(ChildKind kind, ChildFactory factory)
{
    // Replaces any factory set before for the kind; an open window of that kind stays until it is
    // destroyed.
    m_childFactories[kind] = std::move(factory);
}

QAction* TMainForm::UnitsAction(int units) const
{
    // 2 picks SI; any other value, 1 included, picks English.
    return units == 2 ? m_siAction : m_englishAction;
}

void TMainForm::createMenus()
{
    QMenuBar* bar = menuBar();

    m_fileMenu = bar->addMenu(QStringLiteral("&File"));
    // Opening the File menu stores the active child's edits and refreshes the recent-file entries.
    connect(m_fileMenu, &QMenu::aboutToShow, this, &TMainForm::FileMenuClick);
    QAction* newAction = m_fileMenu->addAction(QStringLiteral("&New"), this, &TMainForm::FileNewClick);
    newAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    QAction* openAction = m_fileMenu->addAction(QStringLiteral("&Open..."), this, &TMainForm::FileOpenClick);
    openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    QAction* saveAction = m_fileMenu->addAction(QStringLiteral("&Save"), this, [this] { FileSaveClick(); });
    saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_fileMenu->addAction(QStringLiteral("Save &As..."), this, [this] { FileSaveAsClick(); });
    m_fileMenu->addSeparator();
    // A fixed set of hidden actions, shown and captioned by FileMenuClick as the recent list
    // fills.
    for (int i = 0; i < RecentFileList::Size; ++i) {
        QAction* a = m_fileMenu->addAction(QString(), this, [this, i] { MyFilePopupHandler(i); });
        a->setVisible(false);
        m_recentActions.push_back(a);
    }
    m_recentSeparator = m_fileMenu->addSeparator();
    m_recentSeparator->setVisible(false);
    m_fileMenu->addAction(QStringLiteral("E&xit"), this, &TMainForm::FileExitClick);

    m_dataMenu = bar->addMenu(QStringLiteral("&Data"));
    // The Data and Help menus store the active child's edits as they open.
    connect(m_dataMenu, &QMenu::aboutToShow, this, &TMainForm::CommitActiveChild);
    m_dataMenu->addAction(QStringLiteral("&Title"), this, [this] { ShowChild(ChildKind::ProjectTitle); });
    m_unitsMenu = m_dataMenu->addMenu(QStringLiteral("&Units"));
    // The check mark follows the project's units each time the submenu opens.
    connect(m_unitsMenu, &QMenu::aboutToShow, this, &TMainForm::OptionsUnitsClick);
    m_unitsGroup = new QActionGroup(this);
    m_unitsGroup->setExclusive(true);
    m_englishAction = m_unitsMenu->addAction(QStringLiteral("&English Units (lbs, lb-sec2/in, in)"), this,
                                             [this] { UnitsClick(1); });
    m_siAction = m_unitsMenu->addAction(QStringLiteral("&SI Units (kN, Mg, m)"), this, [this] { UnitsClick(2); });
    for (QAction* a : {m_englishAction, m_siAction}) {
        a->setCheckable(true);
        m_unitsGroup->addAction(a);
    }
    m_dataMenu->addAction(QStringLiteral("&Pile Properties"), this, [this] { ShowChild(ChildKind::PileProperties); });
    m_dataMenu->addAction(QStringLiteral("Pile Group Arrangement"), this, [this] { m_tables.PileCoord().ShowForm(); });
    m_dataMenu->addAction(QStringLiteral("Soil &Layer Data"), this, [this] { m_tables.D().ShowForm(); });
    m_dataMenu->addAction(QStringLiteral("&Frequency Data"), this, [this] { ShowChild(ChildKind::FrequencyData); });
    m_dataMenu->addAction(QStringLiteral("Superstructure Properties"), this,
                          [this] { ShowChild(ChildKind::SuperstructureProperties); });
    m_dataMenu->addSeparator();
    m_dataMenu->addAction(QStringLiteral("Control &Options..."), this, [this] { ShowChild(ChildKind::ControlOptions); });

    m_computationMenu = bar->addMenu(QStringLiteral("&Computation"));
    connect(m_computationMenu, &QMenu::aboutToShow, this, &TMainForm::ComputationMenuClick);
    m_runAction = m_computationMenu->addAction(QStringLiteral("&Run Analysis"), this, &TMainForm::CompRunClick);
    m_computationMenu->addSeparator();
    m_editInputAction = m_computationMenu->addAction(QStringLiteral("Edit I&nput Text"), this, &TMainForm::CompInputClick);
    m_editNotesAction =
        m_computationMenu->addAction(QStringLiteral("Edit &Processor-Run Notes"), this, &TMainForm::CompKernelClick);
    m_editOutputAction =
        m_computationMenu->addAction(QStringLiteral("Edit &Output Text"), this, &TMainForm::CompOutputClick);

    m_graphicsMenu = bar->addMenu(QStringLiteral("&Graphics"));
    connect(m_graphicsMenu, &QMenu::aboutToShow, this, &TMainForm::GraphicsMenuClick);
    // An entry without a plot stands for a separator.
    for (const ResultPlots::MenuEntry& entry : m_plots.MenuEntries()) {
        if (!entry.Plot) {
            m_graphicsMenu->addSeparator();
            continue;
        }
        TGraphPlot* plot = entry.Plot;
        m_graphicsMenu->addAction(entry.Caption, this, [plot] { plot->Show(); });
    }
    // Run once here so the entries start in the state the plot data give them, before the menu is
    // first opened.
    GraphicsMenuClick();

    QMenu* view = bar->addMenu(QStringLiteral("View Geometry"));
    view->addAction(QStringLiteral("Top View"), this, [this] { ShowChild(ChildKind::TopView); });
    view->addAction(QStringLiteral("Side View"), this, [this] { ShowChild(ChildKind::SideView); });

    m_windowMenu = bar->addMenu(QStringLiteral("&Window"));
    connect(m_windowMenu, &QMenu::aboutToShow, this, &TMainForm::ArrangeMenuClick);
    m_windowMenu->addAction(QStringLiteral("&Cascade"), m_mdi, &QMdiArea::cascadeSubWindows);
    m_windowMenu->addAction(QStringLiteral("&Arrange Icons"), this, &TMainForm::arrangeIcons);
    m_windowSeparator = m_windowMenu->addSeparator();
    m_windowSeparator->setVisible(false);
    // A fixed set of hidden actions, one for each child up to kWindowListSize, captioned by
    // ArrangeMenuClick.
    for (int i = 0; i < kWindowListSize; ++i) {
        QAction* a = m_windowMenu->addAction(QString(), this, [this, i] { ActivateMenuClick(i); });
        a->setVisible(false);
        m_windowActions.push_back(a);
    }

    m_helpMenu = bar->addMenu(QStringLiteral("&Help"));
    connect(m_helpMenu, &QMenu::aboutToShow, this, &TMainForm::CommitActiveChild);
    m_helpMenu->addAction(QStringLiteral("&Contents"), this, &TMainForm::HelpContentsClick);
    m_helpMenu->addSeparator();
    m_helpMenu->addAction(QStringLiteral("&About..."), this, &TMainForm::HelpAboutClick);
}

// ------------------------------------------------------------------- state

void TMainForm::SetModified(bool flag)
{
    m_document->SetModified(flag);
}

bool TMainForm::IsModified() const
{
    return m_document->IsModified();
}

QString TMainForm::DisplayName(const QString& path)
{
    return ProjectDocument::DisplayName(path);
}

// ---------------------------------------------------------------- start-up

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Start-up runs only on the first show; a window hidden and shown again does not start up a
    // second time.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TMainForm::FormShow()
{
    m_document->StartUp(m_arguments);
}

// -------------------------------------------------------------- file menu

void TMainForm::FileMenuClick()
{
    // The edits are stored as the menu opens; a refusal does not keep the menu from showing.
    CommitActiveChild();
    const RecentFileList& recent = m_document->RecentFiles();
    const int count = recent.Count();
    const QString current = QDir::currentPath();
    for (int i = 0; i < RecentFileList::Size; ++i) {
        QAction* a = m_recentActions[static_cast<std::size_t>(i)];
        // Entries past the list's count are hidden, and the separator with them when the list is
        // empty.
        a->setVisible(i < count);
        if (i < count)
            a->setText(recent.MenuCaption(i, current));
    }
    m_recentSeparator->setVisible(count > 0);
}

void TMainForm::FileNewClick()
{
    // The command runs only when the active child stored its edits or there is none; the same
    // holds for the commands below.
    if (CommitActiveChild())
        m_document->FileNew();
}

void TMainForm::FileOpenClick()
{
    if (CommitActiveChild())
        m_document->FileOpen();
}

void TMainForm::OpenFileName(const QString& path, bool layout20)
{
    m_document->OpenFileName(path, layout20);
}

void TMainForm::MyFilePopupHandler(int index)
{
    if (CommitActiveChild())
        m_document->OpenRecentFile(index);
}

void TMainForm::DropFiles(const QStringList& paths)
{
    // A drop with no local files does nothing, not even store edits.
    if (paths.isEmpty())
        return;
    if (CommitActiveChild())
        m_document->DropFiles(paths);
}

bool TMainForm::FileSaveClick()
{
    // False when the child refused its edits or the save did not happen; && keeps the save from
    // running after a refusal.
    return CommitActiveChild() && m_document->FileSave();
}

bool TMainForm::FileSaveAsClick()
{
    return CommitActiveChild() && m_document->FileSaveAs();
}

void TMainForm::FileExitClick()
{
    // Goes through closeEvent, so the same commit and close query apply as for the window's own
    // close button.
    close();
}

bool TMainForm::CheckSave()
{
    return m_document->CheckSave();
}

void TMainForm::UpdatePrevFile(const QString& path)
{
    m_document->UpdatePrevFile(path);
}

void TMainForm::UpdateRegistry()
{
    m_document->UpdateRegistry();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // The close is refused when the active child will not store its edits or the document's close
    // query declines.
    if (!CommitActiveChild() || !m_document->CloseQuery()) {
        event->ignore();
        return;
    }
    // The children are closed before the main window accepts its own close.
    CloseAllChildren();
    event->accept();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    acceptAsCopyOrLink(event);
}

void TMainForm::dragMoveEvent(QDragMoveEvent* event)
{
    // Each move is answered the same way as the entry, so a drop is never accepted as a move.
    acceptAsCopyOrLink(event);
}

void TMainForm::dropEvent(QDropEvent* event)
{
    if (!acceptAsCopyOrLink(event))
        return;
    QStringList paths;
    // Only local files are kept; URLs of any other scheme are dropped without a message.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    DropFiles(paths);
}

// -------------------------------------------------------------- data menu

void TMainForm::OptionsUnitsClick()
{
    // Units is 1 for English and 2 for SI, as UnitsAction reads it.
    UnitsAction(ProgramData().Units)->setChecked(true);
}

void TMainForm::UnitsClick(int units)
{
    // A change reloads the open views (unitsChanged).
    m_document->SetUnits(units);
    // The check mark is set again from the project's units, not from the entry chosen.
    OptionsUnitsClick();
}

void TMainForm::ShowChild(ChildKind kind)
{
    // operator[] makes an empty entry for a new kind; QPointer reads null once the window is
    // destroyed, so a destroyed child is made anew.
    QPointer<QMdiSubWindow>& window = m_children[kind];
    if (!window) {
        const auto factory = m_childFactories.find(kind);
        // No factory for the kind: nothing is shown.
        if (factory == m_childFactories.end() || !factory->second)
            return;
        QWidget* widget = nullptr;
        // A factory that throws shows its message and leaves no window; one that returns null
        // leaves none without a message.
        try {
            widget = factory->second(*this);
        } catch (const std::exception& e) {
            m_dialogs->Inform(this, exceptionText(e));
        }
        if (!widget)
            return;
        // The dialogs keep the size of their fields; the views are sizable.
        const bool view = kind == ChildKind::SideView || kind == ChildKind::TopView;
        window = AddChildWindow(*m_mdi, widget, view ? ChildFrame::Sizable : ChildFrame::FixedSize);
    }
    bringToFront(window);
}

void TMainForm::bringToFront(QMdiSubWindow* window)
{
    // Read before the window is shown and activated, since the activation below would make it the
    // active one.
    const bool active = m_mdi->activeSubWindow() == window;
    // A minimised window is restored; any other is only shown.
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    m_mdi->setActiveSubWindow(window);
    // Chosen again while it is the active child, the window keeps its focus
    // (the menu gives it back as it was): a number field with the focus is
    // entered anew as when its window comes forward, its value selected.
    auto* field = qobject_cast<TDataEdit*>(QApplication::focusWidget());
    if (active && field && window->isAncestorOf(field))
        field->selectValue();
}

bool TMainForm::CommitActiveChild()
{
    // currentSubWindow, not activeSubWindow: it still names the last active child while a menu has
    // the focus and the workspace is not active.
    QMdiSubWindow* active = m_mdi->currentSubWindow();
    if (!active)
        return true;
    QWidget* widget = active->widget();
    // Called from menus and event handlers: no exception may leave it. An
    // edit that could not be stored stops the command as a refusal does.
    try {
        // A ChildWindow is asked directly; any other widget is asked through a slot named
        // StoreEdits(), found by its signature.
        if (auto* child = dynamic_cast<ChildWindow*>(widget))
            return child->StoreEdits();
        // -1 when there is no widget or it has no such slot.
        const int index = widget ? widget->metaObject()->indexOfMethod("StoreEdits()") : -1;
        if (index >= 0) {
            // A slot that returns nothing cannot refuse.
            const QMetaMethod slot = widget->metaObject()->method(index);
            bool stored = true;
            if (slot.returnType() == QMetaType::Bool)
                slot.invoke(widget, Qt::DirectConnection, Q_RETURN_ARG(bool, stored));
            else
                slot.invoke(widget, Qt::DirectConnection);
            return stored;
        }
    } catch (const std::exception& e) {
        m_dialogs->Inform(this, exceptionText(e));
        return false;
    }
    // A widget with neither has nothing to store, and the command goes on.
    return true;
}

void TMainForm::CloseAllChildren()
{
    // Table editor forms close through their tables first, then the remaining children.
    for (TGridTable* t : m_tables.All())
        t->CloseForm();
    m_mdi->closeAllSubWindows();
    // A window that refused to close is removed without storing, so that it
    // never writes values of this project into the next one.
    for (QMdiSubWindow* w : m_mdi->subWindowList())
        delete w;
}

void TMainForm::RefreshOpenDialogs()
{
    // Only the dialog kinds are reloaded; the geometry views rebuild themselves as they are
    // activated.
    for (ChildKind kind : {ChildKind::SuperstructureProperties, ChildKind::PileProperties,
                            ChildKind::FrequencyData, ChildKind::ControlOptions, ChildKind::ProjectTitle}) {
        const auto it = m_children.find(kind);
        if (it == m_children.end() || !it->second)
            continue;
        // A failure in one dialog is shown and the rest are still reloaded.
        try {
            if (auto* child = dynamic_cast<ChildWindow*>(it->second->widget()))
                child->Reload();
        } catch (const std::exception& e) {
            m_dialogs->Inform(this, exceptionText(e));
        }
    }
    for (TGridTable* t : m_tables.All()) {
        try {
            // Each table's form is reopened the same way; one failure does not stop the others.
            t->ReopenForm();
        } catch (const std::exception& e) {
            m_dialogs->Inform(this, exceptionText(e));
        }
    }
}

// ------------------------------------------------- computation and graphics

void TMainForm::ComputationMenuClick()
{
    // The editing entries are enabled by whether the project file, and its run-notes and report
    // files beside it, exist.
    CommitActiveChild();
    const QString project = ProgramData().FileName;
    m_editInputAction->setEnabled(QFileInfo::exists(project));
    m_editNotesAction->setEnabled(QFileInfo::exists(ChangeFileExt(project, QLatin1String(kd::kRunNotesExtension))));
    m_editOutputAction->setEnabled(QFileInfo::exists(ChangeFileExt(project, QLatin1String(kd::kReportExtension))));
    // Run stays enabled; a run already going on is turned away in CompRunClick.
    m_runAction->setEnabled(true);
}

void TMainForm::GraphicsMenuClick()
{
    // The plots need plot data loaded and the plot data file still on disk.
    const bool enabled = m_document->PlotDataLoaded()
                         && QFileInfo::exists(ChangeFileExt(ProgramData().FileName, QLatin1String(kd::kPlotDataExtension)));
    for (QAction* a : m_graphicsMenu->actions())
        if (!a->isSeparator())
            a->setEnabled(enabled);
}

void TMainForm::ArrangeMenuClick()
{
    const auto windows = m_mdi->subWindowList();
    for (int i = 0; i < kWindowListSize; ++i) {
        QAction* a = m_windowActions[static_cast<std::size_t>(i)];
        // Entries up to the count of children show their titles; the rest hide.
        a->setVisible(i < windows.size());
        if (i < windows.size())
            a->setText(windows.at(i)->windowTitle());
    }
    m_windowSeparator->setVisible(!windows.isEmpty());
}

void TMainForm::ActivateMenuClick(int index)
{
    const auto windows = m_mdi->subWindowList();
    // The children may have changed since the menu was built, so the index is checked again.
    if (index >= 0 && index < windows.size())
        bringToFront(windows.at(index));
}

void TMainForm::arrangeIcons()
{
    ArrangeIcons(*m_mdi);
}

bool TMainForm::LoadPlotData(const QString& path, bool showMessage)
{
    return m_document->LoadPlotData(path, showMessage);
}

void TMainForm::CompRunClick()
{
    // While a run goes on, Run does nothing, not even store edits.
    if (m_document->IsRunning())
        return;
    if (CommitActiveChild())
        m_document->RunAnalysis();
}

bool TMainForm::waitForRun(AnalysisRun& run, int steps)
{
    // The main window takes no input while the analysis runs, but keeps painting.
    QProgressDialog progress(QStringLiteral("Starting the analysis..."), QStringLiteral("Cancel"), 0, 0, this);
    progress.setWindowTitle(QCoreApplication::applicationName());
    progress.setWindowModality(Qt::ApplicationModal);
    // Shown at once, not after QProgressDialog's usual delay.
    progress.setMinimumDuration(0);
    // Neither closed nor reset when the value reaches the maximum: the dialog stays up until the
    // run ends.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // With steps 0 or less the range stays 0 to 0, a busy indicator; else the bar counts finished
    // frequencies, capped at steps.
    if (steps > 0)
        progress.setMaximum(steps);
    // The connections use the dialog as their context, so they end when it is destroyed on return,
    // as the references they capture do.
    connect(&run, &AnalysisRun::progress, &progress, [&progress](const QString& line) {
        const QString text = line.trimmed();
        // A console line is at most a few hundred characters wide on screen.
        if (!text.isEmpty())
            progress.setLabelText(progress.fontMetrics().elidedText(text, Qt::ElideRight, 600));
    });
    connect(&run, &AnalysisRun::frequencyDone, &progress, [&progress, steps](int count) {
        if (steps > 0)
            progress.setValue(std::min(count, steps));
    });
    // Cancel, closing the dialog and Escape all end the run.
    connect(&progress, &QProgressDialog::canceled, &run, &AnalysisRun::Cancel);
    connect(&progress, &QDialog::rejected, &run, &AnalysisRun::Cancel);
    progress.show();
    // Returns once the run ends, whether it finished, failed or was cancelled.
    const bool succeeded = run.WaitForEnd();
    progress.hide();
    return succeeded;
}

void TMainForm::closePlotWindows()
{
    // No curve of an earlier run stays on screen after a failed one.
    for (QMdiSubWindow* w : m_mdi->subWindowList())
        if (TPlotForm::FromSubWindow(w))
            w->close();
}

void TMainForm::startEditor(const QString& file)
{
    const QString editor = m_document->WordProcessor();
    // An editor of only blank characters counts as none.
    if (editor.trimmed().isEmpty()) {
        // No editor set: the desktop's program for the file, else our own window.
        OpenWithDesktop(m_desktopOpener, file, this, [this, file] { showTextFile(file); });
        return;
    }
    QString reason;
    // reason is filled by StartEditor when it fails and quoted in the message; the CRs part
    // heading, detail and hint, shown as line breaks by screenText.
    if (!StartEditor(editor, file, &reason))
        m_dialogs->Inform(this, kEditorFailed + u'\r'
                                    + QStringLiteral("The text editor \"%1\" could not be started on %2: %3.")
                                          .arg(editor, QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()),
                                               reason)
                                    + u'\r'
                                    + QStringLiteral("Choose the text editor in Data \u203a Control Options, or leave "
                                                     "the field empty to use the desktop's opener."));
}

void TMainForm::showTextFile(const QString& file)
{
    // The absolute path finds the window already showing the file even when it is named another
    // way.
    const QString path = QFileInfo(file).absoluteFilePath();
    for (QMdiSubWindow* w : m_mdi->subWindowList()) {
        auto* shown = qobject_cast<TextFileWindow*>(w->widget());
        if (shown && shown->FilePath() == path) {
            // An existing window reads the file again, as it may have changed since it was shown.
            shown->Reload();
            bringToFront(w);
            return;
        }
    }
    auto* window = new TextFileWindow(path, [this](const QString& message) { m_dialogs->Inform(this, message); });
    // A file that cannot be read leaves no window; it is deleted here since no workspace owns it
    // yet.
    if (!window->Reload()) {
        delete window;
        return;
    }
    bringToFront(AddChildWindow(*m_mdi, window, ChildFrame::Sizable));
}

void TMainForm::CompInputClick()
{
    // The input text is the project file itself.
    startEditor(ProgramData().FileName);
}

void TMainForm::CompKernelClick()
{
    // Run notes and report share the project's name with their own extensions.
    startEditor(ChangeFileExt(ProgramData().FileName, QLatin1String(kd::kRunNotesExtension)));
}

void TMainForm::CompOutputClick()
{
    startEditor(ChangeFileExt(ProgramData().FileName, QLatin1String(kd::kReportExtension)));
}

// -------------------------------------------------------------- help menu

void TMainForm::HelpContentsClick()
{
    // An open help window is brought forward instead of a second one being made.
    if (m_helpWindow) {
        bringToFront(m_helpWindow);
        return;
    }
    // Locations set on the window are used in place of those derived from the program's folder.
    const QStringList candidates = m_helpPageLocations.isEmpty()
                                       ? HelpWindow::PageLocations(QCoreApplication::applicationDirPath())
                                       : m_helpPageLocations;
    // The first candidate that is a regular file is shown.
    for (const QString& file : candidates) {
        if (!QFileInfo(file).isFile())
            continue;
        m_helpWindow = AddChildWindow(*m_mdi, new HelpWindow(file), ChildFrame::Sizable);
        bringToFront(m_helpWindow);
        return;
    }
    // None found: each looked-for path is listed on its own line with native separators.
    QStringList places;
    for (const QString& file : candidates)
        places << QDir::toNativeSeparators(file);
    m_dialogs->Inform(this, QStringLiteral("The help page %1 was not found. It was looked for as:\r%2")
                                .arg(HelpWindow::PageName, places.join(u'\r')));
}

void TMainForm::HelpAboutClick()
{
    // With no About box set, the entry does nothing.
    if (m_aboutBox)
        m_aboutBox(*this);
}
