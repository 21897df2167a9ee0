/*
 * Tests the command loop of the document. It covers matching typed words against the command
 * table, handing words to the handlers registered for them, stop words, and how Escape and error
 * popups end nested macros. It also checks the busy phases around each handler and the events that
 * each way of running a line produces. The DocumentTest fixture supplies the document `doc`, the
 * scratch directory `dir`, the scripted `hooks` and `ui`, and `ran`, which the assertions read as
 * the commands that reached handlers. `execute` feeds one line, and the assertions then compare
 * the screen file, the log file and the recorded effects.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/command/interpreter_fixture.h"

namespace {

using Strings = std::vector<std::string>;

class CommandLoopTest : public testsupport::DocumentTest {
  protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // The output files are deleted after the base set-up, so `screen()` and `log()` hold only
        // what the test itself produced and can be compared whole.
        deleteOutputFiles();
    }
    // Wraps a scratch path in double quotes so that it stays one modifier value, as in
    // macro/name="<dir>/m.mac".
    std::string q(const std::string& name) { return "\"" + dir.file(name) + "\""; }
    // Runs text through the loop alone and returns its result.
    int runLoop(const std::string& text) {
        readerState().commandBuffer = text;
        // The pending flag is set alongside the buffer because the loop is entered directly here,
        // without `execute`.
        readerState().commandPending = 1;
        return doc->RunCommandLoop();
    }
};

// matchKeyword returns 1 and rewrites the word to the full table entry only when the typed text is
// a prefix of exactly one entry. "de" fits define and deactivate, so it gives 0, and "ifthen"
// misses because "IFTHEN" is matched with its case kept.
TEST(CommandKeywords, UniquePrefixesOfTheTable) {
    testsupport::ScratchDir dir;
    resetCommandState();
    // The program home and output files are pointed at the scratch directory so that the
    // screen.out read below is this test's own file.
    setProgramHome(dir.path().string());
    setOutputFiles();
    struct Case {
        const char* typed;
        const char* full;
    } cases[] = {{"def", "define"},  {"ray", "raytrace"}, {"act", "activate"}, {"de", nullptr},
                 {"r", nullptr},     {"re", nullptr},     {"user", nullptr},   {"user5", "user5"},
                 {"e", nullptr},     {"end", "end"},      {"ener", "energy"},  {"IFTHEN", "IFTHEN"},
                 {"ifthen", nullptr}};
    for (const auto& c : cases) {
        // A 21-byte buffer holds the longest rewritten entry of 20 characters plus its terminator.
        char word[21];
        std::snprintf(word, sizeof word, "%s", c.typed);
        // The label " " keeps misses silent, so only the count is checked in this loop.
        EXPECT_EQ(matchKeyword(word, commandKeywords, " "), c.full ? 1 : 0) << c.typed;
        if (c.full) {
            EXPECT_STREQ(word, c.full);
        }
    }
    char word[21] = "de";
    // With the label "command", an ambiguous word is reported on screen and names both candidates.
    matchKeyword(word, commandKeywords, "command");
    EXPECT_EQ(testsupport::readFile(dir.file("screen.out")),
              "ERROR:  de is ambiguous against define and deactivate\n");
    // keywordTableSize counts the entries before the " " that ends the table.
    EXPECT_EQ(keywordTableSize(commandKeywords), 47);
    resetCommandState();
}

// An unknown word is echoed, reported and followed by the " MD: " prompt. The log marks the error
// line with "# > ", and the document stays unmodified because an error was reported.
TEST_F(CommandLoopTest, UnknownWordsAreReportedAndDoNothing) {
    execute("xyz 1 2");
    EXPECT_EQ(screen(), "xyz 1 2\nERROR: The command xyz is not known.\n"
                        "Please check the manual for the correct syntax.\n MD: ");
    EXPECT_EQ(log(), "xyz 1 2\n# > ERROR: The command xyz is not known.\n");
    EXPECT_FALSE(doc->IsModified());
}

// Table words with no handler print nothing beyond the echo and prompt, yet still mark the
// document modified.
TEST_F(CommandLoopTest, WordsWithoutHandlersAreSilent) {
    execute("retrieve; write; dos; variable x; user1; noop; ray; photo; IFTHEN; endif");
    EXPECT_EQ(screen(), "retrieve; write; dos; variable x; user1; noop; ray; photo; IFTHEN; endif\n"
                        " MD: ");
    EXPECT_TRUE(doc->IsModified());
}

// "act" is expanded to activate and reaches its handler with the parameter 3. "re" is reported as
// ambiguous and skipped, while the later sh/on still runs.
TEST_F(CommandLoopTest, AbbreviationsReachTheirHandlers) {
    execute("act 3; re; sh/on");
    EXPECT_EQ(ran, (Strings{"activate [3]", "show/on"}));
    EXPECT_NE(screen().find("ERROR:  re is ambiguous against read and redefine\n"),
              std::string::npos);
}

// RunCommandLoop returns 1 once quit, bye or exit is typed, but the commands after the stop word
// in the same text still run, as set/c shows.
TEST_F(CommandLoopTest, StopWordsAreReportedNotRun) {
    EXPECT_EQ(runLoop("set/a"), 0); // the end made at the end of the text is no stop word
    EXPECT_FALSE(doc->StopWordTyped());
    EXPECT_EQ(runLoop("set/b; quit; set/c"), 1);
    EXPECT_TRUE(doc->StopWordTyped());
    EXPECT_EQ(runLoop("bye"), 1);
    EXPECT_EQ(runLoop("exit"), 1);
    EXPECT_EQ(ran, (Strings{"set/a", "set/b", "set/c"}));
}

// Each run reaches the first command of the buffer it is given, whatever ran before.
TEST_F(CommandLoopTest, EveryRunRunsItsFirstCommand) {
    execute("set/a");
    execute("set/b");
    readerState().commandBuffer = "set/c";
    doc->ExecuteLine();
    EXPECT_EQ(ran, (Strings{"set/a", "set/b", "set/c"}));
}

TEST_F(CommandLoopTest, EscapeLeavesEveryMacro) {
    writeFile("outer.mac", "set/o1\nmacro/name=" + q("inner.mac") + "\nset/o2\n");
    writeFile("inner.mac", "set/i1\nset/i2\nset/i3\n");
    // The scripted hooks report Escape on their fifth poll, which falls just before set/i2.
    hooks.escapeOnPoll = 5; // the poll before set/i2
    execute("macro/name=" + q("outer.mac"));
    EXPECT_EQ(ran, (Strings{"set/o1", "set/i1"}));
    // The log holds what ran: the line Escape turned into the macros' end is not in it.
    EXPECT_NE(log().find("set/i1"), std::string::npos);
    EXPECT_EQ(log().find("set/i2"), std::string::npos);
    // Escape pops every macro level at once and clears abortRequest, so the next line runs
    // normally.
    EXPECT_EQ(macroTop, 0);
    EXPECT_EQ(ui.history, (Strings{"Operation aborted via escape."}));
    EXPECT_EQ(abortRequest, 0);
    execute("set/later");
    EXPECT_EQ(ran.back(), "set/later");
}

// With error popups on and the scripted answer true, the unknown word "xyz" ends the macro before
// set/b, with the same message Escape gives.
TEST_F(CommandLoopTest, AbortAfterAnErrorPopupEndsTheMacros) {
    setErrorPopup(1);
    hooks.answers = {true};
    writeFile("m.mac", "set/a\nxyz\nset/b\n");
    execute("macro/name=" + q("m.mac"));
    EXPECT_EQ(ran, (Strings{"set/a"}));
    EXPECT_EQ(log().find("set/b"), std::string::npos);
    EXPECT_EQ(ui.history, (Strings{"Operation aborted via escape."}));
    setErrorPopup(0);
}

TEST_F(CommandLoopTest, EachHandlerRunsInABusyPhase) {
    execute("set/a; show/b");
    // Each handler switches the wait cursor on and then off, so two commands give on, off, on,
    // off, and the depth returns to zero.
    EXPECT_EQ(hooks.cursorChanges, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(platform::waitCursorDepth(), 0);
}

// setCommandHandler replaces a keyword's handlers, while addCommandHandler appends one, and they
// run in the order they were added.
TEST_F(CommandLoopTest, HandlersOfAKeywordRunInOrder) {
    setCommandHandler("modify", [this](CQelDoc&) {
        ran.push_back("geometry");
        return 1;
    });
    addCommandHandler("modify", [this](CQelDoc&) {
        ran.push_back("optics");
        return 1;
    });
    execute("modify/surface");
    EXPECT_EQ(ran, (Strings{"geometry", "optics"}));
    // addCommandHandler refuses each of these words, including "bogus", which is not in the table.
    for (const char* word : {"macro", "end", "quit", "clear", "pause", "noop", "IFTHEN", "bogus"})
        EXPECT_FALSE(addCommandHandler(word, [](CQelDoc&) { return 1; })) << word;
}

TEST_F(CommandLoopTest, MaterialAndRadiometerResults) {
    execute("material; radiometer"); // no handlers: nothing at all
    EXPECT_EQ(screen(), "material; radiometer\n MD: ");
    deleteOutputFiles();
    ui.history.clear();
    // Handlers that return 0 for material and radiometer make the loop print the "not found"
    // messages.
    setCommandHandler("material", [](CQelDoc&) { return 0; });
    setCommandHandler("radiometer", [](CQelDoc&) { return 0; });
    execute("material/x; radiometer/y");
    // The radiometer is followed by an empty command run through the document.
    EXPECT_EQ(screen(),
              "material/x; radiometer/y\nMaterial not found.\nRadiometer not found.\n\n MD:  MD: ");
    EXPECT_EQ(log(), "material/x; radiometer/y\n\n");
    EXPECT_EQ(ui.history, (Strings{"\n"}));
}

TEST_F(CommandLoopTest, RedefineAndEnergyFraming) {
    int modeSeen = -1;
    setCommandHandler("redefine", [&](CQelDoc&) {
        modeSeen = redefineMode;
        return 1;
    });
    execute("redefine 3");
    // redefineMode is 1 only while the redefine handler runs, and it is back to 0 afterwards.
    EXPECT_EQ(modeSeen, 1);
    EXPECT_EQ(redefineMode, 0);
    execute("energy/polar/file=\"a b\" mode 1 2.5");
    // The stored energy command keeps the word, its modifiers and the numeric parameters, but
    // drops the quoted value and the word "mode".
    EXPECT_EQ(doc->LastEnergyCommand(), "energy/polar/file 1 2.5");
}

TEST_F(CommandLoopTest, PauseShowsItsDialogUntilOk) {
    // Two answers other than OK make the pause dialog appear three times with the same note before
    // the pause ends.
    ui.pauseAnswersBeforeOk = 2;
    execute("pause/note=\"Look here\"");
    EXPECT_EQ(ui.pauseNotes, (Strings{"Look here", "Look here", "Look here"}));
    EXPECT_FALSE(doc->Paused());
    ui.pauseNotes.clear();
    // Two /note modifiers are refused with the multiple-modifier message, and the dialog gets an
    // empty note.
    execute("pause/note=a/note=b");
    EXPECT_EQ(ui.pauseNotes, (Strings{""}));
    EXPECT_NE(screen().find("Multiple define modifiers not permitted.\n"), std::string::npos);
}

// A nested ExecuteLine inside a handler runs only the text set for it, after which the outer line
// goes on. A macro started that way runs to its end before the outer macro's next line.
TEST_F(CommandLoopTest, NestedRunReadsOnlyItsOwnText) {
    setCommandHandler("show", [this](CQelDoc& d) {
        ran.push_back(testsupport::describeParsedCommand());
        if (std::string(parameterWords[0]) == "nested") {
            readerState().commandBuffer = "set/n1; set/n2";
            d.ExecuteLine();
        } else if (std::string(parameterWords[0]) == "macro") {
            readerState().commandBuffer = "macro/name=" + q("n.mac");
            d.ExecuteLine();
        }
        return 1;
    });
    writeFile("n.mac", "set/n3\n");
    writeFile("m.mac", "set/a; show nested; set/b\nshow macro\nset/c\n");
    execute("macro/name=" + q("m.mac"));
    EXPECT_EQ(ran, (Strings{"set/a", "show nested", "set/n1", "set/n2", "set/b", "show macro",
                            "set/n3", "set/c"}));
    EXPECT_EQ(macroTop, 0);
}

TEST_F(CommandLoopTest, ReplicatedCommandsRunOneByOne) {
    setCommandHandler("replicate", [](CQelDoc& d) {
        // The writer fills a stream whose lines are then run one at a time. The log shows each
        // line marked REDEFINED, and no file whose name starts with "op" is left in the scratch
        // directory.
        d.RunReplicatedCommands([](std::FILE* f) { std::fputs("set/r1\nset/r2 x=1\n", f); });
        return 1;
    });
    execute("replicate");
    EXPECT_EQ(ran, (Strings{"set/r1", "set/r2 x=1"}));
    EXPECT_EQ(redefineMode, 0);
    EXPECT_EQ(log(), "replicate\n# > REDEFINED: set/r1\n# > REDEFINED: set/r2 x=1\n");
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().filename().string().substr(0, 2), "op");
}

TEST_F(CommandLoopTest, IssueFormattedCommand) {
    // The command is formatted printf-style before it runs, so "set/%s %d" becomes set/x with the
    // parameter 5.
    IssueFormattedCommand(doc.get(), "set/%s %d", "x", 5);
    EXPECT_EQ(ran, (Strings{"set/x [5]"}));
}

// execute reports tree, history and select, ExecuteCommandAndRedraw adds a redraw after tree, and
// ExecuteLine reports only tree and select and leaves the modified flag alone. The afterRun step
// runs once for each of the three.
TEST_F(CommandLoopTest, ExecuteOperationsDifferInWhatFollows) {
    int after = 0;
    documentSteps().afterRun.push_back([&](CQelDoc&) { ++after; });
    execute("set/a");
    EXPECT_EQ(ui.events, (Strings{"tree", "history", "select"}));
    EXPECT_TRUE(doc->IsModified());
    ui.events.clear();
    doc->SetModifiedFlag(false);
    readerState().commandBuffer = "xyz";
    doc->ExecuteCommandAndRedraw();
    EXPECT_EQ(ui.events, (Strings{"tree", "redraw", "history", "select"}));
    EXPECT_FALSE(doc->IsModified()); // an error was reported
    ui.events.clear();
    readerState().commandBuffer = "set/b";
    doc->ExecuteLine();
    EXPECT_EQ(ui.events, (Strings{"tree", "select"}));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(after, 3);
}

} // namespace
