/*
 * Adapts the shared view core (core_) to a Qt ViewWidget and the main window. The constructor
 * makes core_ the global theView, resets view state, adds a rubber band and a text overlay,
 * filters the widget's events, and routes the widget's painting and the platform's progress
 * reports into the core. The ViewUi methods forward commands, pane updates, message boxes and file
 * choice to the main window; printing, metafile and bitmap export draw through core_.OnDraw onto a
 * printer, an EMF surface or the clipboard. eventFilter turns left-button drags, arrow keys and
 * context-menu requests into core calls, flipping y so row 0 is the bottom. The destructor undoes
 * the global pointer, progress sink and paint routine.
 */
#include "ui/qt/qel_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRubberBand>
#include <QToolBar>
#include <ctime>
#include <map>

#include "command/document/document.h"
#include "command/general/file_names.h"
#include "command/settings/settings.h"
#include "display/raster/bitmap_holder.h"
#include "display/raster/emf_surface.h"
#include "ui/core/view_entries.h"
#include "ui/core/view_geometry.h"
#include "ui/core/view_state.h"
#include "ui/qt/main_window.h"
#include "ui/qt/qt_platform_hooks.h"
#include "ui/qt/qt_surface.h"
#include "ui/qt/view_widget.h"

QelView::QelView(MainWindow& window, ViewWidget* widget)
    : QObject(widget), window_(window), widget_(widget), core_(*this) {
    theView = &core_;
    resetQelViewState();
    band_ = new QRubberBand(QRubberBand::Rectangle, widget_);
    overlay_ = new QLabel(widget_);
    overlay_->setObjectName("ViewOverlay");
    overlay_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Transparent background lets the text sit over the drawing without hiding it.
    overlay_->setStyleSheet("QLabel { color: black; background: transparent; }");
    overlay_->hide();
    // Events reach eventFilter before the widget; returning true there consumes them.
    widget_->installEventFilter(this);
    widget_->setContextMenuPolicy(Qt::DefaultContextMenu);
    widget_->setPaintRoutine([this](ViewHost& host, DrawSurface& surface) {
        // Each repaint drops overlay and progress text from the previous draw; the core can bring
        // them back through drawOverlayText or ShowProgress.
        overlay_->hide();
        qelViewState().progressText.clear();
        core_.OnDraw(host, surface);
    });
    window_.platformHooks().setProgressSink([this](long done, long total) {
        // A count with no positive total is dropped, which also avoids dividing by zero. Example:
        // done 25, total 100 gives 0.25 to both pane and core; done -1 gives the core -1 while the
        // pane shows progressReached.
        if (done >= 0 && total <= 0) return;
        const double fraction = done < 0 ? -1.0 : static_cast<double>(done) / total;
        // A stopped trace: the view says so, the status bar keeps how far it got.
        const double reached = done < 0 ? window_.platformHooks().progressReached() : fraction;
        window_.pane(0)->setText(QString::fromStdString(progressText(reached)).trimmed());
        core_.ShowProgress(fraction);
    });
}

QelView::~QelView() {
    // Cleared only if it still points here, so a newer view's pointer is not wiped.
    if (theView == &core_) theView = nullptr;
    window_.platformHooks().setProgressSink({});
    // Hands painting back to the default paintView routine.
    widget_->setPaintRoutine(&paintView);
}

void QelView::buildMenus() {
    contextMenu_ = new QMenu(widget_);
    toolBar_ = new QToolBar("View tools", &window_);
    toolBar_->setObjectName("ViewToolBar");
    toolBar_->setIconSize(QSize(16, 16));
    std::map<QString, QMenu*> menus;
    // The window's entries of the context menu and the view's toolbar (the view's own and the
    // document's).
    for (const ShellEntry& e : window_.entries()) {
        QAction* a = window_.action(e.id);
        // Entries with no action are skipped.
        if (!a) continue;
        const QString path = QString::fromStdString(e.path);
        // Every segment but the last names a submenu. Example: "#105>Zoom>In" splits into Zoom and
        // In, creates submenu Zoom under key "Zoom>" and adds the action there.
        if (path.startsWith("#105>")) {
            const QStringList parts = path.mid(5).split('>');
            QMenu* menu = contextMenu_;
            // The key accumulates the whole prefix, so same-named submenus under different parents
            // stay distinct and are made once.
            QString key;
            for (int i = 0; i + 1 < parts.size(); ++i) {
                key += parts[i] + ">";
                auto it = menus.find(key);
                if (it == menus.end()) {
                    QMenu* sub = menu->addMenu(parts[i]);
                    // Refreshing actions as each submenu opens keeps enabled and checked states
                    // current.
                    connect(sub, &QMenu::aboutToShow, &window_, [this] { window_.updateActions(); });
                    it = menus.emplace(key, sub).first;
                }
                menu = it->second;
            }
            menu->addAction(a);
        } else if (path.startsWith("#toolbar>")) {
            toolBar_->addAction(a);
        }
    }
    connect(contextMenu_, &QMenu::aboutToShow, &window_, [this] { window_.updateActions(); });
    window_.addToolBar(Qt::TopToolBarArea, toolBar_);
}

// ---- ViewUi ----

CQelDoc* QelView::document() {
    return &window_.document();
}

void QelView::executeCommand() {
    // The document entry points and runAsCommand all go through the window's guarded wrapper
    // rather than calling the document directly.
    window_.guarded([this] { window_.document().ExecuteCommand(); });
}

void QelView::executeLine() {
    window_.guarded([this] { window_.document().ExecuteLine(); });
}

void QelView::runCommandLoop() {
    window_.guarded([this] { window_.document().RunCommandLoop(); });
}

void QelView::runAsCommand(const std::function<void()>& work) {
    window_.guarded(work);
}

bool QelView::commandRunning() const {
    return window_.platformHooks().commandRunning();
}

void QelView::updateAllViews() {
    window_.updateAllViews();
}

void QelView::refreshObjectTree() {
    window_.refreshObjectTree();
    // After rebuilding the tree, the view object's item is selected again.
    window_.selectViewObjectItem();
}

int QelView::clientWidth() const {
    return widget_->clientWidth();
}

int QelView::clientHeight() const {
    return widget_->clientHeight();
}

void QelView::showViewAngles(double azimuth, double elevation) {
    window_.ShowViewAngles(azimuth, elevation);
}

void QelView::showPaneLabels(const std::string& first, const std::string& second) {
    window_.ShowPaneLabels(first, second);
}

void QelView::showPaneValues(double a, double b, double c) {
    window_.ShowPaneValues(a, b, c);
}

void QelView::drawOverlayText(int x, int y, const std::string& text) {
    overlay_->setText(QString::fromStdString(text));
    // Fitting the label to its text before moving it to (x, y) in widget coordinates; raise keeps
    // it above sibling widgets.
    overlay_->adjustSize();
    overlay_->move(x, y);
    overlay_->show();
    overlay_->raise();
}

void QelView::infoBox(const std::string& text) {
    // The boolean picks an error box over an information box; the caption is empty for both.
    window_.prompts().message("", text, false);
}

void QelView::errorBox(const std::string& text) {
    window_.prompts().message("", text, true);
}

std::optional<std::string> QelView::chooseSaveFile(const std::string& caption,
                                                   const std::string& filter) {
    return window_.prompts().chooseSaveFile(caption, filter, "");
}

void QelView::printTo(QPrinter& printer) {
    QPainter painter;
    // If the printer cannot be opened, nothing is drawn.
    if (!painter.begin(&printer)) return;
    // Bitmaps go onto the page as they are (no lossy compression), so every bin keeps its colour.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    // The printable area in device pixels at the printer's resolution.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QelViewState& v = qelViewState();
    // The layout gives an offset and size inside the page; translating puts the core's origin at
    // that offset.
    const PageLayout layout = pageLayout(page.width(), page.height(), solidMode != 0, v.printAspect);
    painter.translate(layout.left, layout.top);
    QtPainterSurface surface(painter, layout.width, layout.height, SurfaceKind::Printer);
    // A grayscale printer counts as 2 colours, any other as 256, and together with the monochrome
    // setting this picks the colour table.
    const bool mono = useMonochromeTable(monochrome != 0,
                                         printer.colorMode() == QPrinter::GrayScale ? 2 : 256);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills a caller-owned tm, giving the print header the local time and document
    // title.
    localtime_r(&now, &local);
    core_.OnDraw(*widget_, surface, mono, printHeader(local, window_.documentTitle()));
    painter.end();
}

void QelView::print(bool preview) {
    // No printing while a command runs.
    if (commandRunning()) return;
    QPrinter& printer = window_.printer();
    auto paint = [this](QPrinter* p) { printTo(*p); };
    if (preview) {
        // When the previewDialog hook is set it gets the printer and paint callback in place of
        // the Qt preview dialog; printDialog below works the same way.
        if (previewDialog) {
            previewDialog(printer, paint);
            return;
        }
        QPrintPreviewDialog dialog(&printer, &window_);
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this, paint);
        dialog.exec();
        return;
    }
    const bool go = printDialog ? printDialog(printer)
                                : QPrintDialog(&printer, &window_).exec() == QDialog::Accepted;
    if (go) printTo(printer);
}

std::vector<std::uint8_t> QelView::metafileBytes() {
    // The EMF surface matches the client area, so it holds the same extent as the screen view.
    EmfSurface emf(clientWidth(), clientHeight());
    core_.OnDraw(*widget_, emf);
    return emf.bytes();
}

void QelView::writeMetafile(const std::string& path) {
    // The view's own files are refused before anything is written.
    if (isOwnFile(path))
        errorBox("The file " + path + " is one of MERIDYN's own files; choose another.");
    else if (!writeFileAtomically(path, metafileBytes()))
        errorBox("Unable to open metafile " + path + " for output.");
}

void QelView::copyMetafile() {
    const std::vector<std::uint8_t> bytes = metafileBytes();
    const QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    // The clipboard takes ownership of the QMimeData.
    auto* mime = new QMimeData;
    // The same bytes go under both EMF MIME names so readers of either find them.
    mime->setData("image/emf", data);
    mime->setData("image/x-emf", data);
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setMimeData(mime);
}

void QelView::copyBitmap() {
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setImage(widget_->picture());
}

// ---- mouse and keys ----

bool QelView::eventFilter(QObject* watched, QEvent* event) {
    // Events from any other object pass through untouched.
    if (watched != widget_) return false;
    QelViewState& v = qelViewState();
    // Core coordinates have y upward: with h 400, widget y 0 becomes 399 and y 399 becomes 0.
    const int h = widget_->height();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        // Other buttons, or a press during a command, go on to the widget.
        if (m->button() != Qt::LeftButton || commandRunning()) return false;
        const QPoint p = m->position().toPoint();
        core_.OnLButtonDown(p.x(), h - 1 - p.y());
        // In size-box mode the band starts at zero size at the press point.
        if (v.selectorMode == kSelectSizeBox) {
            band_->setGeometry(QRect(p, QSize()));
            band_->show();
        }
        return true;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(event);
        // Moves count only while the core has a drag in progress.
        if (!v.dragging) return false;
        const QPoint p = m->position().toPoint();
        core_.OnMouseMove(p.x(), h - 1 - p.y());
        if (v.selectorMode == kSelectSizeBox) {
            // The anchor is held in core coordinates and flipped back; normalized keeps the size
            // positive when dragging up or left.
            const QPoint anchor(v.anchorPoint[0], h - 1 - v.anchorPoint[1]);
            band_->setGeometry(QRect(anchor, p).normalized());
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() != Qt::LeftButton || !v.dragging) return false;
        band_->hide();
        const QPoint p = m->position().toPoint();
        // If a command started mid-drag, the drag ends without reaching the core, and the release
        // is still consumed.
        if (commandRunning()) {
            v.dragging = false;
            return true;
        }
        core_.OnLButtonUp(p.x(), h - 1 - p.y());
        // Actions are refreshed after the core has handled the release.
        window_.scheduleUpdateActions();
        return true;
    }
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        if (commandRunning()) return false;
        switch (k->key()) {
        case Qt::Key_Left: core_.OnArrowKey(CQelView::Arrow::Left); break;
        case Qt::Key_Up: core_.OnArrowKey(CQelView::Arrow::Up); break;
        case Qt::Key_Right: core_.OnArrowKey(CQelView::Arrow::Right); break;
        case Qt::Key_Down: core_.OnArrowKey(CQelView::Arrow::Down); break;
        // Keys other than the arrows go on to the widget.
        default: return false;
        }
        window_.scheduleUpdateActions();
        return true;
    }
    case QEvent::ContextMenu: {
        if (!contextMenu_ || commandRunning()) return false;
        // Action states are brought up to date before the menu opens at the event's screen
        // position.
        window_.updateActions();
        contextMenu_->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    default: return false;
    }
}
