/*
 * Builds the floating property window's tabbed sheet and the host that creates it on demand and
 * feeds it the current selection. The constructor adds the nine pages in tab order, recording each
 * page's apply button, name field and pointer, then wires Enter in editable fields to that tab's
 * apply. SetObjectNames stores label and surface, reloads a snapshot and pushes it through
 * showSnapshot to every name field, apply button and page, with loading_ set so a tab change
 * during the push does not reload. PropertyFrameHost installs the shell and settings hooks that
 * reach ShowPropertyFrame or RefreshObjectProperties, and its destructor clears them.
 */
#include "ui/qt/property_frame.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "command/interpreter/aliases.h"
#include "command/settings/settings.h"
#include "engine/model/current_objects.h"
#include "platform/platform_hooks.h"
#include "ui/core/shell_state.h"
#include "ui/qt/main_window.h"
#include "ui/qt/object_tree.h"
#include "ui/qt/pages/alt_surface_page.h"
#include "ui/qt/pages/definition_page.h"
#include "ui/qt/pages/extent_page.h"
#include "ui/qt/pages/fresnel_surface_page.h"
#include "ui/qt/pages/media_page.h"
#include "ui/qt/pages/placement_page.h"
#include "ui/qt/pages/source_page.h"
#include "ui/qt/pages/surface_attributes_page.h"
#include "ui/qt/pages/surface_scattering_page.h"

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

// The Tool flag with the main window as parent makes a tool window tied to the main window; the
// hints give it a title bar and close button only.
PropertyFrame::PropertyFrame(MainWindow& main)
    : QWidget(&main, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), main_(main) {
    setObjectName("PropertyFrame");
    setWindowTitle("Object and Surface Properties");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    sheet_ = new QTabWidget(this);
    sheet_->setObjectName("ObjectPropertySheet");
    // All nine tabs in view: the frame is as wide as its tab row.
    sheet_->tabBar()->setUsesScrollButtons(false);
    layout->addWidget(sheet_);
    // All pages share one context over the frame's main window, snapshot and label; the order of
    // the addPage calls below fixes the tab indices that PropertyTab names, so reordering them
    // breaks that mapping.
    const PageContext context{main_, snap_, label_};
    addPage(new DefinitionPage(context));
    addPage(new PlacementPage(context));
    addPage(new SurfaceAttributesPage(context));
    addPage(new AltSurfacePage(context));
    addPage(new SurfaceScatteringPage(context));
    addPage(new FresnelSurfacePage(context));
    addPage(new ExtentPage(context));
    addPage(new MediaPage(context));
    addPage(new SourcePage(context));
    // Enter in a field a page lets the user type into is that page's OK: it applies, on every
    // page alike.
    for (int tab = 0; tab < kPropertyTabCount; ++tab)
        for (QLineEdit* e : sheet_->widget(tab)->findChildren<QLineEdit*>())
            if (!e->isReadOnly())
                connect(e, &QLineEdit::returnPressed, applies_[static_cast<std::size_t>(tab)],
                        &QPushButton::click);
    // Showing the Definition page brings the sheet up to date directly: nothing is run.
    connect(sheet_, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == kTabDefinition && !loading_) SetObjectNames(label_, surface_);
    });
    // Shows the default snapshot before any selection, so every widget starts from one state and
    // the title stays the generic one because label_ is empty.
    showSnapshot(snap_);
}

void PropertyFrame::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the widget alive, so the host's frame_ pointer stays valid and the
    // next ShowPropertyFrame reuses this window.
    hide();
    event->ignore();
}

void PropertyFrame::addPage(PropertyPage* page) {
    // addTab returns the new index, which slots the apply button into applies_; the nine pages
    // fill exactly kPropertyTabCount slots, so any further page would index past the array.
    const int tab = sheet_->addTab(page, page->objectName());
    applies_[static_cast<std::size_t>(tab)] = page->applyButton();
    names_.push_back(page->nameField());
    pages_.push_back(page);
}

// ---- loading ----

void PropertyFrame::SetObjectNames(const std::string& label, int surface) {
    label_ = label;
    surface_ = surface;
    snap_ = LoadPropertySnapshot(label, surface);
    // Silent while hidden: the host's first refresh runs before show, so a missing face gives no
    // box then.
    if (snap_.hasPart && !snap_.faceFound && isVisible())
        platform::hooks().messageBox("object property load", "Face not found",
                                     platform::BoxIcon::Information);
    showSnapshot(snap_);
}

void PropertyFrame::showSnapshot(const PropertySnapshot& p) {
    // Held true for the whole push so the currentChanged handler does not call SetObjectNames
    // again.
    loading_ = true;
    // Without a selection the frame names no object.
    setWindowTitle(label_.empty() ? QString("Object and Surface Properties")
                                  : q("Properties for " + p.title));
    for (QLineEdit* n : names_)
        n->setText(q(p.title));
    for (QPushButton* b : applies_)
        b->setEnabled(p.hasPart);
    for (PropertyPage* page : pages_)
        page->showValues(p);
    loading_ = false;
}

// ---- the host ----

PropertyFrameHost::PropertyFrameHost(MainWindow& main) : QObject(&main), main_(main) {
    // The lambdas capture this, which is why the destructor resets all three hooks to null.
    shellState().showPropertyFrame = [this] { ShowPropertyFrame(); };
    shellState().refreshObjectProperties = [this] { RefreshObjectProperties(); };
    settingsHooks().refreshProperties = [this] { RefreshObjectProperties(); };
}

PropertyFrameHost::~PropertyFrameHost() {
    shellState().showPropertyFrame = nullptr;
    shellState().refreshObjectProperties = nullptr;
    settingsHooks().refreshProperties = nullptr;
}

void PropertyFrameHost::ShowPropertyFrame() {
    if (!frame_) {
        frame_ = new PropertyFrame(main_);
        // Sizing first makes width() and height() the fitted size used for centring.
        frame_->adjustSize();
        // Centred on the main window.
        const QRect r = main_.geometry();
        // Example: main window centred at (800, 500), frame 400 by 300, so its top-left goes to
        // (600, 350).
        frame_->move(r.center() - QPoint(frame_->width() / 2, frame_->height() / 2));
    }
    RefreshObjectProperties();
    if (!frame_->isVisible()) frame_->show();
}

void PropertyFrameHost::RefreshObjectProperties() {
    // The hooks can fire before the first show; with no frame there is nothing to load.
    if (!frame_) return;
    const ObjectTree* tree = main_.tree();
    std::string label = tree ? tree->selectedLabel() : std::string();
    int surface = tree ? tree->selectedSurface() : 1;
    // Without a tree selection, the view's current object is used, always at surface 1.
    if (label.empty() && viewObject > 0) {
        // A selection made outside the tree (the command line).
        label = objectLabel(viewObject);
        surface = 1;
    }
    frame_->SetObjectNames(label, surface);
}
