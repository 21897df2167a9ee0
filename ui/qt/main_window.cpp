/*
 * Builds the main window around the document: the view, the object tree dock, menus and toolbars,
 * the command line, a history combo and the status panes. Typed or issued command text goes into
 * the command buffer and runs in the document inside guarded(), which brackets every run with the
 * platform's command state and refreshes the actions. After runs, the history combo is brought in
 * step with the screen output file, and the tree is rebuilt from the object table. File New, Open,
 * Save and close all pass through SaveModified first. The constructor installs global hooks and
 * the destructor removes them before the document and the platform hooks are destroyed.
 */
#include "ui/qt/main_window.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <filesystem>
#include <optional>

#include "command/general/highlighting.h"
#include "command/interpreter/aliases.h"
#include "command/messages/messages.h"
#include "command/saving/model_saving.h"
#include "command/interpreter/reader.h"
#include "command/settings/settings.h"
#include "display/views/repaint.h"
#include "display/views/view_modes.h"
#include "engine/model/current_objects.h"
#include "parts/part_list.h"
#include "parts/templates/define_params.h"
#include "platform/temp_file.h"
#include "ui/core/dib.h"
#include "ui/core/selected_source.h"
#include "ui/core/shell_state.h"
#include "ui/core/shell_text.h"
#include "ui/core/view_controller.h"
#include "ui/core/view_state.h"
#include "ui/qt/command_line.h"
#include "ui/qt/dib_image.h"
#include "ui/qt/object_tree.h"
#include "ui/qt/qt_platform_hooks.h"
#include "ui/qt/qt_prompts.h"
#include "ui/qt/view_widget.h"
#include "ui/qt/qel_view.h"
#include "ui/qt/property_frame.h"

namespace {
// The Open and Save As dialogs share this filter; each extension is listed in both cases so that
// upper-case names also match on case-sensitive file systems.
constexpr const char* kModelFilter =
    "MERIDYN static models (*.opt *.OPT);;Macros (*.mac *.MAC);;Demos (*.wdm *.WDM);;All files (*)";
}

// A Prompts object passed in is used as given and is not owned here; only the QtPrompts made when
// none is given is held in ownPrompts_.
MainWindow::MainWindow(Prompts* prompts, QWidget* parent) : QMainWindow(parent) {
    if (!prompts) {
        ownPrompts_ = std::make_unique<QtPrompts>(this);
        prompts = ownPrompts_.get();
    }
    prompts_ = prompts;
    platform_ = std::make_unique<QtPlatformHooks>(prompts_);
    // Progress shows as a whole percentage in the first pane, for example 30 done of 120 gives "25
    // % Complete"; a total of zero or less leaves the pane as it was and avoids a division by
    // zero.
    platform_->setProgressSink([this](long done, long total) {
        if (total > 0)
            panes_[0]->setText(QString::asprintf("%2d %% Complete", static_cast<int>(100.0 * done / total)));
    });
    // From here the platform layer reaches this window's hooks; the destructor sets them back to
    // null last, once nothing else can call them.
    platform::setHooks(platform_.get());
    bitmapState().infoBox = [this](const std::string& text) { prompts_->message("", text, false); };

    view_ = new ViewWidget(this);
    view_->setAccessibleName("View");
    setCentralWidget(view_);
    // QelView is made after view_ because it is given that widget.
    qelView_ = std::make_unique<QelView>(*this, view_);

    tree_ = new ObjectTree;
    objectBox_ = new QDockWidget("ObjectBox", this);
    objectBox_->setObjectName("ObjectBox");
    objectBox_->setWidget(tree_);
    objectBox_->setAllowedAreas(Qt::LeftDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, objectBox_);
    tree_->onSelected = [this](const std::string& label, int surface) { onTreeSelected(label, surface); };
    // The object property frame, made on its first show.
    new PropertyFrameHost(*this);
    tree_->onDoubleClicked = [] {
        if (shellState().showPropertyFrame) shellState().showPropertyFrame();
    };
    tree_->onRename = [this](const std::string& before, const std::string& text) {
        onTreeRename(before, text);
    };

    buildEntries();
    buildMenus();
    buildToolBar();
    qelView_->buildMenus();
    buildStatusBar();

    // The command-line bar.
    auto* commandBar = new QToolBar("Command line", this);
    commandBar->setObjectName("CommandLineBar");
    commandLine_ = new CommandLine(commandBar);
    commandLine_->edit()->setAccessibleName("Command line");
    commandBar->addWidget(commandLine_);
    // The break puts the command bar on a toolbar row of its own, below any toolbars added
    // earlier.
    addToolBarBreak();
    addToolBar(Qt::TopToolBarArea, commandBar);
    // The view's tools beside the command line, so that both toolbars show every button.
    if (qelView_->toolBar()) addToolBar(Qt::TopToolBarArea, qelView_->toolBar());
    // Enter first copies the typed text into the combo, because OnOK reads the combo's current
    // text rather than the edit's.
    commandLine_->edit()->onEnter = [this](const QString& text) {
        commandLine_->setEditText(text);
        OnOK();
    };

    // The history bar.
    history_ = new QComboBox;
    history_->setObjectName("History");
    // Fixed pitch, as the command line, so that listings line up.
    history_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    history_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* histCopy = new QAction("Histcopy", history_);
    connect(histCopy, &QAction::triggered, this, [this] { OnHistCopy(); });
    history_->addAction(histCopy);
    historyBar_ = new QDockWidget("History", this);
    historyBar_->setObjectName("HistoryBar");
    historyBar_->setWidget(history_);
    // With no features, the history bar cannot be closed, moved or floated, so it stays at the
    // bottom.
    historyBar_->setFeatures(QDockWidget::NoDockWidgetFeatures);
    addDockWidget(Qt::BottomDockWidgetArea, historyBar_);

    // A resize during a command does not repaint; the view is left to the command's own redraw.
    connect(view_, &ViewWidget::resizedPicture, this, [this] {
        if (!platform_->commandRunning()) view_->invalidateAndUpdate();
    });
    // Clipboard changes refresh the actions, so entries whose state depends on the clipboard
    // follow it.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { updateActions(); });
    setStatusLineHook([this](const std::string& text) {
        // What a stopped trace reached stays until the next command.
        if (!platform_->progressStopped()) panes_[0]->setText(QString::fromStdString(text));
    });

    setAcceptDrops(true);
    setWindowTitle(QString::fromStdString(::windowTitle(title_)));
    resize(1024, 768);

    // The document is made after all widgets. The lambdas set above reach doc_ only when they are
    // called, and by then it exists.
    doc_ = std::make_unique<CQelDoc>(this);
    // The object-definition entry: the selected object's define path and values, for its dialog.
    viewSeams().metamorph = [this](std::string& path) {
        return doc_->Metamorph(viewObject, &defineParams, &path);
    };
    MakePaletteDib(256, 4);
    commandLine_->setFocus();
    updateActions();
}

// The hooks that call into doc_ or this window are cleared before those objects go, and the
// platform hooks are cleared last, so nothing is left pointing at a destroyed object.
MainWindow::~MainWindow() {
    viewSeams().metamorph = nullptr;
    qelView_.reset();
    setStatusLineHook({});
    bitmapState().infoBox = nullptr;
    doc_.reset();
    platform::setHooks(nullptr);
}

// A new document is always made first, so the window has a model even when no file is given or the
// open does not go ahead.
void MainWindow::start(const std::string& file) {
    guarded([this] { doc_->OnNewDocument(); });
    if (!file.empty()) openDocumentFile(file);
    updateTitle();
    ShowViewAngles(viewAzimuth, viewElevation);
}

void MainWindow::focusCommandLine() {
    activateWindow();
    commandLine_->setFocus();
}

// Only the outermost call starts the command notes and the progress count; a nested call, made
// while a command already runs, only adds its begin and end. updateActions before and after lets
// menus show the running state during run().
void MainWindow::guarded(const std::function<void()>& run) {
    if (!platform_->commandRunning()) {
        noteCommandStart(doc_.get());
        platform_->newCommandProgress();
    }
    platform_->beginCommand();
    updateActions();
    run();
    platform_->endCommand();
    updateActions();
}

// ---- execute operations ----

void MainWindow::OnOK() {
    const QString text = commandLine_->currentText();
    // TakeCommandLine: the object named by the line, the text, an empty combo.
    std::string name;
    // Only the first line of a multi-line text is checked for an object name; the whole text still
    // runs.
    const std::string first = text.section('\n', 0, 0).toStdString();
    if (auto n = parseCommandObjectName(first, name)) {
        setViewObject(*n);
        shellState().selectedObjectName = name;
        SelectCurrentObject();
    }
    commandLine_->clearSelection();
    commandLine_->resetContent();
    runTypedText(text);
}

// Each line runs as its own command. A line whose run types the stop word ends the loop and closes
// the window on the next event-loop turn, so closeEvent and SaveModified run after this handler
// has returned. A bare stop word restores the modified flag it found, so quitting alone never asks
// to save.
void MainWindow::runTypedText(const QString& text) {
    for (const auto& line : commandLinesOfTypedText(text.toStdString())) {
        const bool wasModified = doc_->IsModified();
        setCommandBuffer(line);
        guarded([this] { doc_->ExecuteCommand(); });
        FinishViewCommand();
        if (doc_->StopWordTyped()) {
            if (isBareStopWord(line)) doc_->SetModifiedFlag(wasModified);
            QTimer::singleShot(0, this, [this] { close(); });
            break;
        }
    }
}

// The full route for one command: run, the view's retrace and redraw step, an auto redraw and a
// refresh of the property sheet. ExecuteCommandText below runs a single line without the view step
// and marks the document changed instead.
void MainWindow::IssueCommandText(const std::string& text) {
    setCommandBuffer(text);
    guarded([this] { doc_->ExecuteCommand(); });
    FinishViewCommand();
    RedrawIfAutoRedraw();
    if (shellState().refreshObjectProperties) shellState().refreshObjectProperties();
}

void MainWindow::ExecuteCommandText(const std::string& text) {
    setCommandBuffer(text);
    guarded([this] { doc_->ExecuteLine(); });
    // A rename or a belt is work the user would lose at close.
    if (errorOccurred == 0) doc_->SetModifiedFlag(true);
    reloadHistory();
}

void MainWindow::FinishViewCommand() {
    // The view's step: retrace, the intensity image again in its view, redraw.
    qelView_->core().FinishViewCommand();
}

// The printer is made on first use and then kept, so its settings last between prints.
QPrinter& MainWindow::printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>();
    return *printer_;
}

void MainWindow::RedrawIfAutoRedraw() {
    if (autoRedraw) updateAllViews();
}

// Selection without a redraw. The part name is kept only when the part list finds the label; with
// no object (viewObject 0) the label is empty and the name is cleared.
void MainWindow::SelectCurrentObjectQuiet() {
    if (!doc_) return;
    setPendingSelection(1, viewObject);
    refreshCurrentObjects(0);
    const std::string label = viewObject > 0 ? objectLabel(viewObject) : "";
    shellState().selectedPartName =
        thePartList && thePartList->FindPart(label) ? label : std::string();
    scheduleUpdateActions();
}

void MainWindow::SelectCurrentObject() {
    SelectCurrentObjectQuiet();
    RedrawIfAutoRedraw();
    // A light source keeps its last trace: raytrace/last and the trace dialogs take it up.
    recallSelectedSourceTrace();
}

// ---- DocumentHooks ----

void MainWindow::updateAllViews() {
    // The repaint polls Escape while it replays many rays; outside a command that Escape stops
    // the repaint alone.
    const bool outside = !platform_->commandRunning();
    // The repaint is wrapped as a command only when none is running, and the abort request is
    // cleared afterwards, so an Escape pressed during the repaint does not stop the next command.
    if (outside) platform_->beginCommand();
    view_->invalidateAndUpdate();
    if (outside) {
        platform_->endCommand();
        setAbortRequest(0);
    }
    // The paint may have fallen back to another view type.
    scheduleUpdateActions();
}

void MainWindow::redrawIfAutoRedraw() {
    RedrawIfAutoRedraw();
}

void MainWindow::refreshObjectTree() {
    // An objectCount below one takes the empty-model branch, whatever the table still holds.
    if (objectCount < 1) {
        tree_->ResetTree();
        // An empty model (File > New, the last delete) leaves nothing selected: no dialog, key
        // or page may reach a freed object.
        if (viewObject != 0 || !shellState().selectedPartName.empty()) {
            setViewObject(0);
            shellState().selectedPartName.clear();
            qelViewState().highlightSurface = 1;
            shellState().treeSurfaceNumber = 1;
            if (shellState().refreshObjectProperties) shellState().refreshObjectProperties();
            scheduleUpdateActions();
        }
    } else {
        tree_->BeginFill();
        // Slots up to highestObjectIndex are read, but never past kMaxObjects. Empty slots and
        // records numbered zero or less are skipped, and the tree's type index is typeCode minus
        // one.
        for (int i = 0; i <= highestObjectIndex && i < kMaxObjects; ++i) {
            const ObjectRecord* o = objectTable[static_cast<std::size_t>(i)];
            if (!o || o->number <= 0) continue;
            tree_->Fill(objectLabel(o->number), objectKindName(o->typeCode), o->typeCode - 1,
                        o->surfaceCount);
        }
        tree_->FinishFill();
    }
    // Nor do the arrow keys or the trace presets keep an object that is gone.
    QelViewState& v = qelViewState();
    // Object numbers here are one-based, while getObject takes a zero-based index: object 3 is
    // checked as getObject(2).
    if (v.highlightObject > 0 && !getObject(v.highlightObject - 1)) v.highlightObject = 0;
    if (v.sourcePreset && (v.sourceObject < 1 || !getObject(v.sourceObject - 1))) v.sourcePreset = 0;
    // The view modes are first set with no view type, and intensity is set again only when the
    // selected object exists. With no object left, the window does not stay in an intensity view
    // without an image.
    if (viewType == kViewIntensity) {
        // The intensity view follows the selection to an object with geometry.
        if (!getObject(viewObject - 1)) viewObjectArg(0, 0.0);
        SelectCurrentObjectQuiet();
        setViewModes(systemMode, filmMode, energyMode, 0);
        if (getObject(viewObject - 1)) {
            setViewModes(systemMode, filmMode, energyMode, kViewIntensity);
            bitmapState().paletteIndex = kPaletteSpectrum;
            MakeObjectDib(objectLabel(viewObject));
            updateAllViews();
        }
    }
}

// The model is reloaded from the screen output file, then the combo is patched. For example,
// shownFirst_ 100 with 50 shown texts and a new firstPiece of 103 gives drop 3: rows 0 to 2 go, 47
// remain and are compared with the new entries. If 45 match, the last 2 rows are removed and
// entries from index 45 on are appended. A negative drop, a drop larger than what is shown, or an
// invalid cache rebuilds the combo whole. The signal blocker keeps the combo quiet during all of
// this.
void MainWindow::reloadHistory() {
    const auto& m = messageState();
    flushOutputFiles();
    int lineCount = m.screenLineCount;
    historyModel_.reload(m.screenOutPath, lineCount);
    setScreenLineCount(lineCount);
    const auto& entries = historyModel_.entries();
    const QSignalBlocker block(history_);
    // Usually the combo already holds most of the new list: lines scrolled off the front are
    // dropped, the matching middle stays and only what differs at the end is replaced.
    const long drop = historyModel_.firstPiece() - shownFirst_;
    if (!shownValid_ || drop < 0 || drop > static_cast<long>(shownTexts_.size())) {
        history_->clear();
        shownTexts_.clear();
        shownFirst_ = historyModel_.firstPiece();
    } else {
        // One removal of the rows that scrolled off, not one a row.
        if (drop > 0) history_->model()->removeRows(0, static_cast<int>(drop));
        shownTexts_.erase(shownTexts_.begin(), shownTexts_.begin() + drop);
        shownFirst_ += drop;
        std::size_t same = 0;
        while (same < shownTexts_.size() && same < entries.size() && shownTexts_[same] == entries[same])
            ++same;
        if (shownTexts_.size() > same) {
            history_->model()->removeRows(static_cast<int>(same),
                                          static_cast<int>(shownTexts_.size() - same));
            shownTexts_.resize(same);
        }
    }
    QStringList items;
    for (std::size_t i = shownTexts_.size(); i < entries.size(); ++i) {
        items.push_back(QString::fromStdString(entries[i]));
        shownTexts_.push_back(entries[i]);
    }
    history_->addItems(items);
    shownValid_ = true;
    history_->setCurrentIndex(history_->count() - 1);
}

// The combo row added here no longer matches the cached list, so shownValid_ is cleared and the
// next reloadHistory rebuilds the combo whole.
void MainWindow::addHistoryLine(const std::string& text) {
    historyModel_.addLine(text);
    shownValid_ = false;
    history_->addItem(QString::fromStdString(text));
    history_->setCurrentIndex(history_->count() - 1);
}

void MainWindow::selectViewObjectItem() {
    if (viewObject > 0)
        tree_->SelectTreeItem(objectLabel(viewObject), shellState().treeSurfaceNumber);
    // After every run the property sheet shows what the commands left.
    if (shellState().refreshObjectProperties) shellState().refreshObjectProperties();
}

void MainWindow::clearHeldBitmap() {
    bitmapState().dibHandle.clear();
    InitDibInfo();
}

bool MainWindow::showPauseDialog(const std::string& note) {
    return prompts_->pause(note);
}

void MainWindow::OnPauseMacro() {
    doc_->SetPaused(!doc_->Paused());
    updateActions();
}

// A local event loop keeps the window responsive during the pause and checks every 50 ms. It ends
// when the pause is switched off or an Escape is waiting, and the actions are refreshed on both
// sides of the wait.
void MainWindow::waitWhilePaused() {
    updateActions();
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
        if (!doc_->Paused() || platform_->escapeWaiting()) loop.quit();
    });
    poll.start(50);
    loop.exec();
    updateActions();
}

// ---- the tree ----

void MainWindow::onTreeSelected(const std::string& label, int surface) {
    shellState().treeSurfaceNumber = surface;
    setViewObject(objectNumberOfLabel(label));
    // The arrow keys of Normal mode go on from what the tree chose.
    qelViewState().highlightObject = viewObject;
    // A surface number below one is highlighted as surface 1.
    qelViewState().highlightSurface = surface < 1 ? 1 : surface;
    setSurfaceHighlight(viewObject, surface, highlightState().surfaceColour);
    SelectCurrentObject();
    if (shellState().refreshObjectProperties) shellState().refreshObjectProperties();
}

// Renames are ignored while a command runs. A refused name shows a box and runs nothing. No
// command without a refusal also runs nothing; otherwise the rename runs as a logged line, and the
// tree and selection are rebuilt afterwards.
void MainWindow::onTreeRename(const std::string& labelBefore, const std::string& newText) {
    if (platform_->commandRunning()) return;
    bool refused = false;
    auto command = renameCommandText(labelBefore, newText, &refused);
    if (refused) {
        prompts_->message("", "\"" + newText + "\" is not a name: a letter, then letters, digits "
                              "or _, at most 19 characters.", false);
        return;
    }
    if (!command) return;
    ExecuteCommandText(*command);
    refreshObjectTree();
    SelectCurrentObject();
    if (shellState().refreshObjectProperties) shellState().refreshObjectProperties();
}

// ---- files ----

void MainWindow::setPathName(const std::string& path) {
    // An empty path gives the untitled title and is not added to the recent list.
    pathName_ = path;
    title_ = path.empty() ? kUntitledName : titleOfPath(path);
    if (!path.empty()) {
        recent_.add(path);
        updateRecentMenu();
    }
    updateTitle();
}

void MainWindow::updateTitle() {
    setWindowTitle(QString::fromStdString(::windowTitle(title_)));
}

// True means the caller may go on. Yes goes on only if the save worked; Cancel, or any other
// answer, stops the caller.
bool MainWindow::SaveModified() {
    if (!doc_->IsModified()) return true;
    switch (prompts_->askYesNoCancel("MERIDYN", saveChangesQuestion(title_))) {
    case Answer::Yes: return OnFileSave();
    case Answer::No: return true;
    default: return false;
    }
}

void MainWindow::OnFileNew() {
    if (!SaveModified()) return;
    guarded([this] { doc_->OnNewDocument(); });
    setPathName("");
}

void MainWindow::OnFileOpen() {
    auto path = prompts_->chooseOpenFile("Open", kModelFilter);
    if (path) openDocumentFile(*path);
}

bool MainWindow::openDocumentFile(const std::string& path) {
    if (!SaveModified()) return false;
    openDocument(path);
    return true;
}

void MainWindow::openDocument(const std::string& path) {
    // Whether the file is a model is decided from its name before the open runs, so a macro never
    // becomes the document's path.
    const bool model = isModelFileName(path);
    guarded([this, &path] { doc_->OnOpenDocument(path); });
    // A macro leaves the document untitled without a path, so Save asks for a name (rather than
    // overwrite an "Untitled.opt" of the working directory unasked).
    if (!model) doc_->SetPathName("");
    setPathName(model ? path : "");
}

bool MainWindow::OnFileSave() {
    if (pathName_.empty()) return OnFileSaveAs();
    return saveTo(pathName_);
}

bool MainWindow::OnFileSaveAs() {
    const std::string proposed =
        pathName_.empty() ? platform::joinPath(programHome, title_) : pathName_;
    auto path = prompts_->chooseSaveFile("Save As", kModelFilter, proposed);
    if (!path) return false;
    return saveTo(withModelExtension(*path));
}

// Two routes save: the saveDocument hook when one is set, which gets a box here on failure, or
// else the document's own save inside guarded(). Only a save that worked clears the modified flag
// and takes the new path.
bool MainWindow::saveTo(const std::string& path) {
    bool ok = false;
    if (shellState().saveDocument) {
        ok = shellState().saveDocument(*doc_, path);
        if (!ok) prompts_->message("", kSaveFileError, false);
    } else {
        // The document writes the model and shows its own box when that fails; a save that
        // worked keeps its line in the history.
        guarded([this, &path, &ok] { ok = doc_->OnSaveDocument(path); });
        if (!ok) reloadHistory();
    }
    if (!ok) return false;
    doc_->SetModifiedFlag(false);
    setPathName(path);
    return true;
}

// ---- history, belts, help, bitmaps ----

void MainWindow::OnHistCopy() {
    // The last nine combo entries are copied, oldest first. With 5 entries, i runs from 9 down to
    // 1 and only i up to 5 pass, giving items 0 to 4.
    prompts_->message("", "Histcopy", false);
    const int count = history_->count();
    QStringList lines;
    for (int i = 9; i >= 1; --i)
        if (count - i >= 0) lines.push_back(history_->itemText(count - i));
    QApplication::clipboard()->setText(lines.join('\n'));
}

void MainWindow::OnPolarBelt(BeltPlane plane) {
    const Vec3 h = workboxHalfSizes();
    BeltRequest preset{36, 0.25, defaultBeltRadius(h.x, h.y, h.z)};
    std::string refusal;
    // A request refused by checkBeltRequest comes back to the dialog with its reason and its own
    // values as the preset. The dialog repeats until a valid request or a cancel, and the commands
    // stop at the first that sets errorOccurred.
    for (;;) {
        auto request = prompts_->beltDialog(preset, refusal);
        if (!request) return;
        if (auto why = checkBeltRequest(*request)) {
            refusal = *why;
            preset = *request;
            continue;
        }
        for (const auto& command : beltCommandTexts(plane, *request)) {
            ExecuteCommandText(command);
            if (errorOccurred) break;
        }
        RedrawIfAutoRedraw();
        return;
    }
}

void MainWindow::OnHelp() {
    // The help file opens only when it exists; the error_code form keeps exists from throwing on
    // an unreadable path.
    const auto file = std::filesystem::path(programHome) / "mdyn5.hlp";
    std::error_code ec;
    if (std::filesystem::exists(file, ec))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

void MainWindow::OnAppAbout() {
    prompts_->about();
}

void MainWindow::OnPasteBitmap() {
    // Only a paste that worked marks the document changed and repaints.
    if (!PasteBitmap()) return;
    doc_->SetModifiedFlag(true);
    updateAllViews();
}

void MainWindow::OnCopyBitmap() {
    CopyBitmap();
}

void MainWindow::OnBitmapToMask() {
    BitmapToMask();
}

// ---- status panes ----

void MainWindow::ShowViewAngles(double azimuth, double elevation) {
    panes_[4]->setText("Az/El");
    // The angles are cut to whole degrees toward zero: 45.9 shows as 45 and -12.7 as -12.
    panes_[5]->setText(QString::asprintf("%d , %d", static_cast<int>(azimuth), static_cast<int>(elevation)));
}

void MainWindow::ShowPaneLabels(const std::string& first, const std::string& second) {
    panes_[4]->setText(QString::fromStdString(first));
    panes_[5]->setText(QString::fromStdString(second));
}

void MainWindow::ShowPaneValues(double a, double b, double c) {
    panes_[1]->setText(QString::fromStdString(formatText("%g", a)));
    panes_[2]->setText(QString::fromStdString(formatText("%g", b)));
    panes_[3]->setText(QString::fromStdString(formatText("%g", c)));
}

// ---- window events ----

void MainWindow::closeEvent(QCloseEvent* event) {
    // The window stays open while a command runs or when the user cancels the save question.
    if (platform_->commandRunning() || !SaveModified()) {
        event->ignore();
        return;
    }
    event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls() && !platform_->commandRunning()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    // Only the first local file is opened; non-local URLs are skipped, and a drop holding none is
    // left unaccepted.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile()) continue;
        event->acceptProposedAction();
        const std::string path = url.toLocalFile().toStdString();
        // Opened after the drop has finished, as File > Open would.
        QTimer::singleShot(0, this, [this, path] { openDocumentFile(path); });
        return;
    }
}
