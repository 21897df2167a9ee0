// The floating "Object and Surface Properties" window: a tool window owned by the main window
// whose tabbed sheet shows the selected object and surface on nine pages (ui/qt/pages, one class
// a page). Each page's apply composes its command texts (ui/props) and issues them through the
// main window, like typed commands; every issue reloads the sheet. Closing the window only hides
// it.
#pragma once

#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "ui/props/page_commands.h"
#include "ui/props/property_snapshot.h"

class MainWindow;
class PropertyPage;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The tab order of the sheet.
enum PropertyTab : int {
    kTabDefinition = 0,
    kTabPlacement,
    kTabAttributes,
    kTabAltSurfs,
    kTabScattering,
    kTabFresnel,
    kTabExtent,
    kTabMedia,
    kTabSources,
    kPropertyTabCount
};

class PropertyFrame : public QWidget {
    Q_OBJECT
  public:
    explicit PropertyFrame(MainWindow& main);

    // Loads the pages from the part named `label` and its surface (the sheet's
    // LoadObjectProperties). "Face not found" is shown only while the window is visible.
    void SetObjectNames(const std::string& label, int surface);
    QTabWidget* sheet() const { return sheet_; }
    const PropertySnapshot& snapshot() const { return snap_; }
    // The apply button of a tab.
    QPushButton* applyButton(int tab) const { return applies_[static_cast<std::size_t>(tab)]; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // Adds the page as the next tab.
    void addPage(PropertyPage* page);
    // Shows the snapshot in the widgets.
    void showSnapshot(const PropertySnapshot& s);

    MainWindow& main_;
    QTabWidget* sheet_ = nullptr;
    PropertySnapshot snap_;
    std::string label_;
    int surface_ = 1;
    bool loading_ = false;
    std::array<QPushButton*, kPropertyTabCount> applies_{};
    std::vector<QLineEdit*> names_;
    std::vector<PropertyPage*> pages_; // in tab order
};

// The main window's property frame: made on first show, kept (hidden when closed) until the
// window goes. Installs the shell's showPropertyFrame and refreshObjectProperties seams and the
// SET command's refreshProperties hook; they are cleared again with the host.
class PropertyFrameHost : public QObject {
    Q_OBJECT
  public:
    explicit PropertyFrameHost(MainWindow& main);
    ~PropertyFrameHost() override;
    // CMainFrame::ShowPropertyFrame.
    void ShowPropertyFrame();
    // CMainFrame::RefreshObjectProperties: loads the selection when the frame exists.
    void RefreshObjectProperties();
    PropertyFrame* frame() const { return frame_; }

  private:
    MainWindow& main_;
    PropertyFrame* frame_ = nullptr;
};
