// A view over the real interpreter without a window: the fake window records what the view
// asks of it and runs command texts through a real document.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/all_state.h"
#include "app/register_commands.h"
#include "command/document/document.h"
#include "command/interpreter/reader.h"
#include "command/messages/messages.h"
#include "tests/command/test_support.h"
#include "ui/core/dib.h"
#include "ui/core/shell_state.h"
#include "ui/core/view_controller.h"
#include "ui/core/view_entries.h"
#include "ui/core/view_state.h"

namespace viewtest {

// Runs view tests against a real document and command interpreter with no window. FakeUi stands in
// for the window: it counts or stores each request the view makes in a public field, records
// command requests and then passes them to the document, and answers the save chooser from a queue
// the test fills. ViewTest resets all shared state and moves the working directory into a scratch
// home. It then builds the document, the view on the fake UI and the global view pointer, in that
// order, and TearDown takes them down in reverse. Tests run commands as typed with run(), or fire
// menu entries by path with choose().
class FakeUi : public ViewUi {
  public:
    // Set by ViewTest::SetUp; the forwarding overrides dereference it, so it must point at a live
    // document before any command request.
    CQelDoc* doc = nullptr;
    std::vector<std::string> commands, lines, infos, errors, overlays;
    // Taken from the front, one per chooser call; an empty queue and an empty entry both answer as
    // a cancel.
    std::vector<std::string> files; // answers of the save chooser ("" cancels)
    int updates = 0, treeRefreshes = 0, prints = 0, previews = 0, bitmaps = 0, metafiles = 0;
    std::string metafilePath;
    // The client size the view reads; the geometry tests use the same 803 by 500 pixels.
    int width = 803, height = 500;
    std::string paneLabels[2];
    double paneValues[3] = {0, 0, 0};
    double angles[2] = {0, 0};

    CQelDoc* document() override { return doc; }
    void executeCommand() override {
        // Records the command buffer's text as it stands when the view asks, before the document
        // runs it.
        commands.push_back(commandBuffer);
        doc->ExecuteCommand();
    }
    void executeLine() override {
        lines.push_back(commandBuffer);
        doc->ExecuteLine();
    }
    void runCommandLoop() override { doc->RunCommandLoop(); }
    // Always idle, so the view never sees a command in progress.
    bool commandRunning() const override { return false; }
    void updateAllViews() override { ++updates; }
    void refreshObjectTree() override { ++treeRefreshes; }
    int clientWidth() const override { return width; }
    int clientHeight() const override { return height; }
    void showViewAngles(double az, double el) override {
        angles[0] = az;
        angles[1] = el;
    }
    void showPaneLabels(const std::string& a, const std::string& b) override {
        paneLabels[0] = a;
        paneLabels[1] = b;
    }
    void showPaneValues(double a, double b, double c) override {
        paneValues[0] = a;
        paneValues[1] = b;
        paneValues[2] = c;
    }
    void drawOverlayText(int, int, const std::string& text) override { overlays.push_back(text); }
    void infoBox(const std::string& text) override { infos.push_back(text); }
    void errorBox(const std::string& text) override { errors.push_back(text); }
    std::optional<std::string> chooseSaveFile(const std::string&, const std::string&) override {
        if (files.empty()) return std::nullopt;
        std::string f = files.front();
        files.erase(files.begin());
        if (f.empty()) return std::nullopt;
        return f;
    }
    // One counter per mode: a preview bumps previews, a real print bumps prints.
    void print(bool preview) override { ++(preview ? previews : prints); }
    void writeMetafile(const std::string& path) override {
        ++metafiles;
        metafilePath = path;
    }
    void copyMetafile() override { ++metafiles; }
    void copyBitmap() override { ++bitmaps; }
};

class ViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetAllState();
        resetShellState();
        resetBitmapState();
        setProgramHome(home.path().string());
        // Files an entry makes in the working directory (plot files) land in the scratch home.
        oldDir = std::filesystem::current_path();
        std::filesystem::current_path(home.path());
        // Points the ini lookup at a file inside the scratch home; the third argument 1 overwrites
        // any value already in the environment.
        setenv("MERIDYN_INI", home.file("meridyn.ini").c_str(), 1);
        // Handlers are registered before the document is made, so the new document can run every
        // command.
        registerCommandHandlers();
        doc = std::make_unique<CQelDoc>();
        ui.doc = doc.get();
        view = std::make_unique<CQelView>(ui);
        // The global view pointer is set only once the view exists, and TearDown clears it first.
        theView = view.get();
        setAutoRetrace(0);
    }
    void TearDown() override {
        // Reverse of SetUp: the global pointer goes before the view it points at, and the view
        // before the document its UI forwards to; the working directory comes back last.
        theView = nullptr;
        view.reset();
        doc.reset();
        resetShellState();
        resetBitmapState();
        resetAllState();
        std::filesystem::current_path(oldDir);
    }
    // Runs a command as typed.
    void run(const std::string& text) {
        setCommandBuffer(text);
        // Goes straight to the document and bypasses FakeUi, so commands run this way never show
        // in ui.commands or ui.lines.
        doc->ExecuteCommand();
    }
    std::string log() const { return testsupport::readFile(home.path() / "meridyn.log"); }
    // The entry of that menu path.
    const ViewEntry& entry(const std::string& path) {
        // The entry list is built once per test, on first use, from the live view.
        if (entries.empty()) entries = viewEntries(*view);
        for (const auto& e : entries)
            if (e.path == path) return e;
        // A missing path fails the test but still returns a reference: a static entry with empty
        // texts and a do-nothing handler, so choose() on an unknown path does not crash.
        ADD_FAILURE() << "no entry " << path;
        static ViewEntry none{0, "", "", "", [] {}, {}, {}};
        return none;
    }
    void choose(const std::string& path) { entry(path).handler(); }

    // Declared first, so it is destroyed last, after the view and document members.
    testsupport::ScratchDir home;
    std::filesystem::path oldDir;
    FakeUi ui;
    std::unique_ptr<CQelDoc> doc;
    std::unique_ptr<CQelView> view;
    std::vector<ViewEntry> entries;
};

} // namespace viewtest
