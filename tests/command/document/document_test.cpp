/*
 * Tests how the document object starts up. Constructing a CQelDoc makes it the global theDocument
 * and prints the banner once per program run. OnNewDocument clears the model, runs the document
 * steps registered in documentSteps() in order, and runs startup.opt from the home directory only
 * on the first new document. Start-up faults are reported either as message boxes (a home that is
 * missing) or as screen text (a start-up macro that is missing).
 */
#include <gtest/gtest.h>

#include "tests/command/interpreter_fixture.h"

namespace {

using Strings = std::vector<std::string>;

class DocumentStartTest : public testsupport::InterpreterTest {
  protected:
    // Collects the history lines and UI events the document sends; message boxes are read from the
    // fixture's own hooks instead.
    testsupport::RecordingHooks ui;
};

TEST_F(DocumentStartTest, ConstructorStartsTheInterpreterOnce) {
    {
        CQelDoc doc(&ui);
        EXPECT_EQ(theDocument, &doc);
        EXPECT_EQ(screen(), "\nMERIDYN Version 5.0132\n");
        EXPECT_EQ(log(), "\n");
    }
    // Destroying the document clears the global pointer, so a later document can take its place.
    EXPECT_EQ(theDocument, nullptr);
    CQelDoc again(&ui);
    EXPECT_EQ(screen(), ""); // the banner comes once per program run
}

TEST_F(DocumentStartTest, UnwritableHomeIsReported) {
    // A home that does not exist makes log setup fail: the first box is the logText error and the
    // last is the start-up warning.
    setProgramHome(dir.file("missing"));
    CQelDoc doc(&ui);
    Strings texts;
    for (const auto& box : hooks.boxes)
        texts.push_back(box.text);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Error in logText\n");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Error setting log file."), texts.end());
    EXPECT_EQ(texts.back(), "!Warning! Error starting MERIDYN under windows!");
}

TEST_F(DocumentStartTest, NewDocumentRunsTheStartupMacroOnce) {
    std::string home = dir.path().string();
    writeFile("startup.opt", "noop first\n");
    CQelDoc doc(&ui);
    Strings order;
    // Steps added after construction still run inside OnNewDocument, with the model clear before
    // the after-new-document step.
    documentSteps().clearModel.push_back([&](CQelDoc&) { order.push_back("clear model"); });
    documentSteps().afterNewDocument.push_back([&](CQelDoc&) { order.push_back("after"); });
    ASSERT_TRUE(doc.OnNewDocument());
    std::string call = "macro/name=\"" + home + "/startup.opt\"";
    EXPECT_EQ(screen(), "The MERIDYN Home Directory is " + home + "\n" + call + "\n");
    EXPECT_EQ(log(), "clear\n" + call + "\nnoop first          \n");
    EXPECT_EQ(ui.history, (Strings{"MERIDYN Cleared."}));
    EXPECT_EQ(ui.events, (Strings{"history", "tree", "redraw", "history", "select", "bitmap",
                                  "tree", "views"}));
    EXPECT_EQ(order, (Strings{"clear model", "after"}));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(documentState().startupDone, 1);

    // A second new document clears again but leaves the start-up macro unrun.
    doc.SetModifiedFlag(true);
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(screen(), "The MERIDYN Home Directory is " + home + "\n");
    EXPECT_EQ(log(), "clear\n");
    // The buffer still holds the start-up call from the first new document; the second neither
    // runs nor replaces it.
    EXPECT_EQ(commandBuffer, call);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocumentStartTest, MissingStartupMacroIsReported) {
    CQelDoc doc(&ui);
    doc.OnNewDocument();
    std::string home = dir.path().string();
    EXPECT_EQ(screen(), "The MERIDYN Home Directory is " + home + "\nmacro/name=\"" + home +
                            "/startup.opt\"\nERROR:  Macro file " + home +
                            "/startup.opt not found, command ignored.\n MD: ");
}

TEST_F(DocumentStartTest, ClearCommandStartsANewDocument) {
    CQelDoc doc(&ui);
    doc.OnNewDocument();
    // The clear in the middle of the line acts as a new document: the log shows only the clear,
    // and the history gains a second cleared line.
    setCommandBuffer("noop before; clear; noop after");
    doc.ExecuteCommand();
    std::string home = dir.path().string();
    EXPECT_EQ(screen(), "The MERIDYN Home Directory is " + home + "\n MD: ");
    EXPECT_EQ(log(), "clear\n");
    EXPECT_EQ(ui.history, (Strings{"MERIDYN Cleared.", "MERIDYN Cleared."}));
}

TEST_F(DocumentStartTest, BuildCommandTextFromTheParsedCommand) {
    CQelDoc doc(&ui);
    // Names come out lowercased, the quoted value and the bare word name are dropped, and 1e3 is
    // printed as 1000.
    parseOne("Energy/Polar/File=\"x\" name 1e3 -0.25");
    EXPECT_EQ(doc.BuildCommandText(), "energy/polar/file 1000 -0.25");
}

} // namespace
