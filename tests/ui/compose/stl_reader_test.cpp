// The STL reader and the import loop on generated files, with the commands recorded.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <limits>

#include "tests/command/test_support.h"
#include "tests/ui/compose/stl_files.h"
#include "ui/compose/stl_import.h"

namespace {

using stltest::Triangle;

// Fixture that records everything the reader's sinks receive (commands, log text, message boxes),
// so each test judges the reader only by what it sent out.
class StlReaderTest : public ::testing::Test {
  protected:
    // The file is opened in binary mode so CR/LF pairs and raw record bytes reach the disk exactly
    // as given; the returned path lies inside the scratch directory.
    std::string write(const std::string& name, const std::string& content) {
        const std::string path = dir.file(name);
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // The command sink returns true to report that command as failed, and only for the command
    // whose 0-based index in commands equals failAt. With the default -1 nothing fails. Since the
    // index comes from commands.size(), clearing commands restarts the count.
    StlSinks sinks() {
        return {[this](const std::string& c) {
                    commands.push_back(c);
                    return failAt >= 0 && static_cast<int>(commands.size()) - 1 == failAt;
                },
                [this](const std::string& t) { logged += t; },
                [this](const std::string& caption, const std::string& text) {
                    // Caption and text are joined by '|' so one string comparison checks both; the
                    // refusal tests show the caption is the file path.
                    boxes.push_back(caption + "|" + text);
                }};
    }
    // Reads the whole file as the import loop does, without polling.
    StlReader& readAll(const std::string& path, bool binary) {
        // A new reader on every call keeps counters from leaking between reads. commands, logged
        // and boxes are not reset here, so callers clear them when they read twice.
        reader = std::make_unique<StlReader>(sinks());
        reader->logPath = dir.file("mshwklog.txt");
        reader->startCommand = "polynet/start net refl=1 abs=0 index=1";
        // Reading runs only when the open step returns nonzero. A refused binary file therefore
        // sends no command at all, as the header cases below check.
        if (binary ? reader->OpenBinary(path) : reader->OpenAscii(path)) {
            int guard = 0;
            // Each step returns false once input is exhausted or reading must stop. The guard caps
            // the loop at a million passes so a reader that never reports the end cannot hang the
            // test.
            while ((binary ? reader->ReadBinary() : reader->ParseAscii()) && ++guard < 1000000) {
            }
            // The tests show what Finish leaves: polynet/fin after at least one facet, and the
            // start command as the last command when no facet was written.
            reader->Finish();
        }
        return *reader;
    }
    int count(const std::string& command) const {
        // The comparison converts to 0 or 1, so the sum is the number of exact matches.
        int n = 0;
        for (const auto& c : commands)
            n += c == command;
        return n;
    }

    testsupport::ScratchDir dir;
    std::vector<std::string> commands;
    std::string logged;
    std::vector<std::string> boxes;
    // Index of the command to fail, counted from 0; -1 disables failing.
    int failAt = -1;
    // Kept as a member so the reference returned by readAll stays valid until the next readAll.
    std::unique_ptr<StlReader> reader;
};

// SniffFormat returns 1 for ASCII, 2 for binary and 0 for anything unreadable.
TEST_F(StlReaderTest, SniffingTellsAsciiFromBinary) {
    const auto cube = stltest::cubeTriangles();
    EXPECT_EQ(StlReader::SniffFormat(write("a.stl", stltest::asciiSolid(cube)), sinks()), 1);
    EXPECT_EQ(StlReader::SniffFormat(write("b.stl", stltest::binaryStl(cube)), sinks()), 2);
    // A blank second line: taken for binary.
    EXPECT_EQ(StlReader::SniffFormat(write("c.stl", "solid x\n\n  facet normal 0 0 1\n"), sinks()), 2);
    // Capitals are still ASCII.
    EXPECT_EQ(StlReader::SniffFormat(write("d.stl", "SOLID X\nFACET NORMAL 0 0 1\n"), sinks()), 1);
    EXPECT_EQ(StlReader::SniffFormat(write("e.stl", ""), sinks()), 0);
    // A first line of more than a megabyte is read no further: no second line, binary.
    EXPECT_EQ(
        StlReader::SniffFormat(write("f.stl", std::string(1 << 20, 's') + "\nfacet\n"), sinks()),
        2);
    EXPECT_TRUE(boxes.empty());
    // The missing file, the directory and the FIFO are the three cases that each raise exactly one
    // box.
    EXPECT_EQ(StlReader::SniffFormat(dir.file("missing.stl"), sinks()), 0);
    EXPECT_EQ(StlReader::SniffFormat(dir.path().string(), sinks()), 0); // a directory
    // A FIFO nobody writes to is refused at once, never waited on.
    mkfifo(dir.file("pipe.stl").c_str(), 0600);
    EXPECT_EQ(StlReader::SniffFormat(dir.file("pipe.stl"), sinks()), 0);
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], dir.file("missing.stl") + "|Unable to open file.");
}

// Each of the 12 triangles yields polygon, chain, three poi and close. With the start and fin
// commands that makes 2 + 72 = 74. The file has the solid line, seven lines per facet and
// endsolid, which gives the 86 lines in the log.
TEST_F(StlReaderTest, AsciiCubeWritesSixCommandsAFacet) {
    const auto cube = stltest::cubeTriangles();
    auto& r = readAll(write("a.stl", stltest::asciiSolid(cube)), false);
    EXPECT_EQ(r.facetCount, 12);
    EXPECT_EQ(r.warningCount, 0);
    ASSERT_EQ(commands.size(), 2u + 12 * 6);
    EXPECT_EQ(commands.front(), "polynet/start net refl=1 abs=0 index=1");
    EXPECT_EQ(commands[1], "polynet/polygon");
    EXPECT_EQ(commands[2], "poly/chain");
    EXPECT_EQ(commands[3], "poly/poi 0 0 0");
    EXPECT_EQ(commands[4], "poly/poi 1 1 0");
    EXPECT_EQ(commands[6], "polynet/close");
    EXPECT_EQ(commands.back(), "polynet/fin");
    EXPECT_EQ(logged, "Meshwick has commenced processing file.\nEnd of file reached, " +
                          std::to_string(2 + 12 * 7) +
                          " lines, with 0 warning(s).\nProcessed 1 solid(s) - 12 facets "
                          "successfully.\n");
    // The log file receives exactly the text sent to the log sink.
    EXPECT_EQ(testsupport::readFile(dir.file("mshwklog.txt")), logged);
    EXPECT_EQ(r.bytesProcessed, r.fileLength);
    EXPECT_EQ(r.state, 1);
}

// Sniffing accepts capitals, but parsing matches keywords case-sensitively. Each of the three
// lines gives one warning and no facet is built.
TEST_F(StlReaderTest, CapitalsGiveAWarningALineAndNoFacet) {
    auto& r = readAll(write("d.stl", "SOLID X\nFACET NORMAL 0 0 1\nENDSOLID X\n"), false);
    EXPECT_EQ(r.facetCount, 0);
    EXPECT_EQ(r.warningCount, 3);
    // The warning names the line number and quotes the offending line after '>'.
    EXPECT_NE(logged.find("Expected solid keyword at line 2:\n>FACET NORMAL 0 0 1\n"),
              std::string::npos);
    // Only the start: a net without a facet is left for the import to delete.
    EXPECT_EQ(commands.size(), 1u);
    EXPECT_TRUE(r.netVoid);
}

TEST_F(StlReaderTest, AFourthVertexIsWarnedAndTheFacetKeepsThreeVertices) {
    const auto cube = stltest::cubeTriangles();
    std::string text = "solid x\n" + stltest::asciiFacet(cube[0], "      vertex 9 9 9\n") +
                       "endsolid x\n";
    auto& r = readAll(write("f.stl", text), false);
    EXPECT_EQ(r.facetCount, 1);
    EXPECT_EQ(r.warningCount, 1);
    EXPECT_NE(logged.find("Expected endloop keyword at line 7:"), std::string::npos);
    EXPECT_EQ(count("poly/poi 9 9 9"), 0);
    // The facet still sends its six commands, plus start and fin.
    EXPECT_EQ(commands.size(), 2u + 6);
}

// Both solids feed one net: start and fin are each sent once, while solidCount and facetCount
// accumulate.
TEST_F(StlReaderTest, TwoSolidsLandInOneNet) {
    const auto cube = stltest::cubeTriangles();
    auto& r = readAll(write("t.stl", stltest::asciiSolid(cube, "a") + stltest::asciiSolid(cube, "b")),
                      false);
    EXPECT_EQ(r.solidCount, 2);
    EXPECT_EQ(r.facetCount, 24);
    EXPECT_EQ(count("polynet/start net refl=1 abs=0 index=1"), 1);
    EXPECT_EQ(count("polynet/fin"), 1);
}

// A facet with a two-coordinate vertex and one with inf and nan coordinates are both dropped. The
// second has two bad vertices yet gives a single warning, so warnings are counted per facet.
TEST_F(StlReaderTest, BrokenVerticesSkipTheirFacet) {
    const auto cube = stltest::cubeTriangles();
    std::string text = "solid x\n" + stltest::asciiFacet(cube[0]) +
                       "facet normal 0 0 1\nouter loop\nvertex 1 2\nvertex 0 0 0\nvertex 1 1 1\n"
                       "endloop\nendfacet\n" +
                       "facet normal 0 0 1\nouter loop\nvertex 1 2 inf\nvertex 0 0 0\nvertex nan 1 "
                       "1\nendloop\nendfacet\n" +
                       stltest::asciiFacet(cube[1]) + "endsolid x\n";
    auto& r = readAll(write("v.stl", text), false);
    EXPECT_EQ(r.facetCount, 2);
    EXPECT_EQ(r.warningCount, 2); // one a facet
    EXPECT_EQ(count("polynet/polygon"), 2);
}

// A 5000-character name line ending in CRLF counts as one line. Nine lines are solid, seven facet
// lines and endsolid, and bytesProcessed includes the CRs.
TEST_F(StlReaderTest, LongLinesAreReadWholeAndCountedOnce) {
    const auto cube = stltest::cubeTriangles();
    std::string text = "solid " + std::string(5000, 'n') + "\r\n" + stltest::asciiFacet(cube[0]) +
                       "endsolid\r\n";
    auto& r = readAll(write("l.stl", text), false);
    EXPECT_EQ(r.lineNumber, 9);
    EXPECT_EQ(r.warningCount, 0);
    EXPECT_EQ(r.facetCount, 1);
    EXPECT_EQ(r.bytesProcessed, static_cast<std::int64_t>(text.size()));
}

// bytesProcessed advances by 48 per record here, 576 for the cube, while the file itself is 684
// bytes (84 bytes of header and count plus 50 per record).
TEST_F(StlReaderTest, BinaryCubeWritesTwelveFacetsAnd48BytesEach) {
    auto& r = readAll(write("b.stl", stltest::binaryStl(stltest::cubeTriangles())), true);
    EXPECT_EQ(r.facetCount, 12);
    EXPECT_EQ(r.bytesProcessed, 48 * 12);
    EXPECT_EQ(count("polynet/close"), 12);
    EXPECT_EQ(commands[3], "poly/poi 0 0 0");
}

// Coordinates are printed with the fewest digits that give back the same float, so 1.0f/3 prints
// as 0.33333334 and not as the double's digits.
TEST_F(StlReaderTest, BinaryFloatsKeepTheirDigits) {
    Triangle t{{{0.1f, 1.0f / 3, 1234.5677f}, {1, 0, 0}, {0, 1, 0}}};
    readAll(write("f.stl", stltest::binaryStl({t})), true);
    EXPECT_EQ(commands[3], "poly/poi 0.1 0.33333334 1234.5677");
}

// The count is checked against the 684-byte file. 4000000000, 0 and 14 are refused. 13, one record
// too many, is read as the 12 present with a warning. 11 reads 11 and ignores the extra record. A
// header with count 0 reads no facet. Data too short for a header is refused, and so is ASCII text
// without a second line.
TEST_F(StlReaderTest, BinaryHeadersThatDisagreeWithTheSizeAreRefusedBeforeTheStart) {
    const auto cube = stltest::cubeTriangles();
    // The file, then what is read: -1 refused with a box and no command.
    const struct {
        std::string content;
        long facets;
        long warnings;
    } cases[] = {
        {stltest::binaryStl(cube, 4000000000L), -1, 0},
        {stltest::binaryStl(cube, 0), -1, 0},
        {stltest::binaryStl(cube, 14), -1, 0},
        {stltest::binaryStl(cube, 13), 12, 1}, // one record short: cut, with a warning
        {stltest::binaryStl(cube, 11), 11, 0}, // one record more: the count holds
        {stltest::binaryStl({}, 0), 0, 0},     // the header alone: no facet, net left void
        {"short", -1, 0},
        {"solid x\n\n" + stltest::asciiSolid(cube), -1, 0}, // ASCII taken for binary
    };
    // Numbering the files gives each case its own path, which the box text must contain.
    int i = 0;
    for (const auto& c : cases) {
        commands.clear();
        boxes.clear();
        const std::string path = write("c" + std::to_string(i++) + ".stl", c.content);
        auto& r = readAll(path, true);
        if (c.facets < 0) {
            EXPECT_TRUE(commands.empty()) << path;
            ASSERT_EQ(boxes.size(), 1u) << path;
            // The box caption is the path and its text begins with the path followed by " is ".
            EXPECT_EQ(boxes[0].rfind(path + "|" + path + " is ", 0), 0u) << boxes[0];
            EXPECT_EQ(r.state, 1);
            continue;
        }
        EXPECT_TRUE(boxes.empty()) << path;
        EXPECT_EQ(r.facetCount, c.facets) << path;
        EXPECT_EQ(r.warningCount, c.warnings) << path;
        // netVoid is set exactly when no facet reached the net.
        EXPECT_EQ(r.netVoid, c.facets == 0) << path;
        // Without a facet no fin follows, so the start command remains last.
        EXPECT_EQ(commands.back(), c.facets ? "polynet/fin" : reader->startCommand) << path;
    }
    EXPECT_NE(logged.find("counts 4000000000 triangles, but its 684 bytes hold 12."),
              std::string::npos);
}

// The count is raised to 20 after opening while the file holds 12 records. The read of record 13
// comes up short, logs one warning and returns false, ending the loop; the 100 cap only guards
// against a loop that never ends.
TEST_F(StlReaderTest, AShortRecordEndsReading) {
    const std::string path = write("r.stl", stltest::binaryStl(stltest::cubeTriangles()));
    StlReader r(sinks());
    r.logPath = dir.file("mshwklog.txt");
    ASSERT_EQ(r.OpenBinary(path), 1);
    ASSERT_EQ(r.triangleCount, 12u);
    r.triangleCount = 20; // as if the file had shrunk since it was opened
    int records = 0;
    while (r.ReadBinary() && records < 100)
        ++records;
    EXPECT_EQ(r.facetCount, 12);
    EXPECT_EQ(r.warningCount, 1);
    EXPECT_NE(logged.find("record 13 is incomplete"), std::string::npos);
    r.Finish();
    EXPECT_EQ(commands.back(), "polynet/fin");
}

// One infinite and one NaN coordinate each drop their facet with one warning, leaving 10 of 12.
TEST_F(StlReaderTest, NonFiniteBinaryFacetsAreSkipped) {
    auto cube = stltest::cubeTriangles();
    cube[3][1][2] = std::numeric_limits<float>::infinity();
    cube[4][0][0] = std::numeric_limits<float>::quiet_NaN();
    auto& r = readAll(write("n.stl", stltest::binaryStl(cube)), true);
    EXPECT_EQ(r.facetCount, 10);
    EXPECT_EQ(r.warningCount, 2);
    EXPECT_EQ(count("polynet/polygon"), 10);
}

// With failAt 0 the start command is refused, and nothing else is sent. On the second read, index
// 8 is the second facet's chain (start 0, first facet 1–6, polygon 7). Reading stops there and fin
// closes the net with the one facet already sent.
TEST_F(StlReaderTest, ARefusedStartSendsNothingMoreAndALaterErrorFinishesTheNet) {
    const std::string path = write("a.stl", stltest::asciiSolid(stltest::cubeTriangles()));
    failAt = 0;
    auto& r = readAll(path, false);
    EXPECT_TRUE(r.startRefused);
    EXPECT_EQ(commands.size(), 1u);
    commands.clear();
    failAt = 8; // the second facet's "poly/chain"
    readAll(path, false);
    ASSERT_EQ(commands.size(), 10u);
    EXPECT_EQ(commands[8], "poly/chain");
    EXPECT_EQ(commands[9], "polynet/fin");
}

// Connects importStl's UI callbacks to recorders. chooseFile returns the file member, which is
// unset until a test assigns it. askParameters records the preset it was shown and returns answer.
class StlImportTest : public StlReaderTest {
  protected:
    StlImportUi ui() {
        StlImportUi u;
        u.chooseFile = [this] { return file; };
        u.askParameters = [this](const StlParameters& preset) {
            asked.push_back(preset);
            return answer;
        };
        auto s = sinks();
        u.runCommand = s.command;
        u.messageBox = s.messageBox;
        u.logLine = s.logLine;
        u.openProgress = [this](StlReader& r) {
            events.push_back(std::string("open ") + (r.binary ? "Binary" : "ASCII"));
        };
        u.refreshProgress = [this](StlReader& r) {
            events.push_back("refresh " + std::to_string(r.facetCount));
        };
        u.closeProgress = [this] { events.push_back("close"); };
        // Pre-decrement means escapeAfter 2 answers yes on the second poll. Starting from -1 the
        // value only falls further, so no escape is reported.
        u.escapePending = [this] { return --escapeAfter == 0; };
        return u;
    }
    std::optional<std::string> file;
    // Parameters the dialog returns; resetting it simulates a cancelled dialog.
    std::optional<StlParameters> answer = StlParameters{"cube", 0.5, 0.25, 1.5};
    std::vector<StlParameters> asked;
    std::vector<std::string> events;
    int escapeAfter = -1;
};

// With no file chosen and then a cancelled parameter dialog, both runs end Cancelled. The preset
// shown carries an empty name, reflectance 1, absorption 0 and index 1.
TEST_F(StlImportTest, CancelledChoicesSendNothing) {
    auto u = ui();
    EXPECT_EQ(importStl(u, dir.file("mshwklog.txt")).end, StlImportEnd::Cancelled);
    file = write("a.stl", stltest::asciiSolid(stltest::cubeTriangles()));
    answer.reset();
    EXPECT_EQ(importStl(u, dir.file("mshwklog.txt")).end, StlImportEnd::Cancelled);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].name, "");
    EXPECT_EQ(asked[0].reflectance, 1.0);
    EXPECT_EQ(asked[0].absorption, 0.0);
    EXPECT_EQ(asked[0].index, 1.0);
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(events.empty());
}

TEST_F(StlImportTest, AnUnreadableFileIsRefusedBeforeTheParameters) {
    file = write("e.stl", "");
    auto u = ui();
    EXPECT_EQ(importStl(u, dir.file("mshwklog.txt")).end, StlImportEnd::Unreadable);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(boxes, (std::vector<std::string>{*file + "|Unable to read file."}));
}

// The binary cube finishes in fewer than 20 passes, so only open and close are recorded. The start
// command carries the dialog's answer.
TEST_F(StlImportTest, TheWholeImportRefreshesEveryTwentyPassesAndClosesTheDialog) {
    file = write("b.stl", stltest::binaryStl(stltest::cubeTriangles()));
    auto u = ui();
    auto result = importStl(u, dir.file("mshwklog.txt"));
    EXPECT_EQ(result.end, StlImportEnd::Finished);
    EXPECT_EQ(result.facets, 12);
    EXPECT_EQ(commands.front(), "polynet/start cube refl=0.5 abs=0.25 index=1.5");
    EXPECT_EQ(events, (std::vector<std::string>{"open Binary", "close"}));

    // 86 ASCII lines: polls at passes 20, 40, 60, 80.
    commands.clear();
    events.clear();
    file = write("a.stl", stltest::asciiSolid(stltest::cubeTriangles()));
    result = importStl(u, dir.file("mshwklog.txt"));
    EXPECT_EQ(result.end, StlImportEnd::Finished);
    EXPECT_EQ(events.size(), 6u);
    EXPECT_EQ(events.front(), "open ASCII");
    EXPECT_EQ(events.back(), "close");
}

// The second poll comes at pass 40. Forty lines hold the solid line and five whole seven-line
// facets (36 lines), so 5 facets are kept and the net is still finished.
TEST_F(StlImportTest, EscapeFinishesTheNetWithWhatWasRead) {
    file = write("a.stl", stltest::asciiSolid(stltest::cubeTriangles()));
    escapeAfter = 2; // the second poll, at pass 40
    auto u = ui();
    auto result = importStl(u, dir.file("mshwklog.txt"));
    EXPECT_EQ(result.end, StlImportEnd::Escaped);
    EXPECT_EQ(result.facets, 5); // 40 lines read: the solid line and five facets of seven
    EXPECT_EQ(commands.back(), "polynet/fin");
    EXPECT_EQ(events.back(), "close");
}

// A refused start sends nothing after the start command and still closes the progress dialog.
TEST_F(StlImportTest, ARefusedStartEndsWithTheDialogClosed) {
    file = write("a.stl", stltest::asciiSolid(stltest::cubeTriangles()));
    failAt = 0;
    auto u = ui();
    EXPECT_EQ(importStl(u, dir.file("mshwklog.txt")).end, StlImportEnd::Refused);
    EXPECT_EQ(commands.size(), 1u);
    EXPECT_EQ(events.back(), "close");
}

} // namespace
