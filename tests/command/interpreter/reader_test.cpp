/*
 * Tests the command reader from console text to parsed command: each test types text through the
 * fixture, lets readCommandLine split, join, expand and normalise it, and compares the result as
 * describeParsedCommand writes it, word/modifiers words [numbers]. Some tests set reader, alias or
 * macro state directly before reading, so they rely on the fixture resetting reader state in
 * SetUp. Messages are checked through screen(), where the expected text also holds the " MD: "
 * prompts printed around each read, and through the log file.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/command/interpreter_fixture.h"

namespace {

using Strings = std::vector<std::string>;
using testsupport::InterpreterTest;

// Adds nothing to the fixture; it only gives the reader tests their own name.
class ReaderTest : public InterpreterTest {};

// --- splitting ---------------------------------------------------------------------------

TEST_F(ReaderTest, SemicolonsSplitAndEmptyCommandsAreSkipped) {
    EXPECT_EQ(readAll("set/fresnel/on; view\n"), (Strings{"set/fresnel/on", "view"}));
    // Empty pieces between semicolons, a trailing semicolon and blank or all-space lines give no
    // command, so this input yields only a, b, c and d.
    EXPECT_EQ(readAll("a;;b\n;c;\n\n   \nd\n"), (Strings{"a", "b", "c", "d"}));
}

TEST_F(ReaderTest, AmpersandJoinsPhysicalLines) {
    // After & the rest of the physical line is dropped and the next line is joined with one blank.
    EXPECT_EQ(readAll("define/lens & ignored text\nname=l1\n"), (Strings{"define/lens name=l1"}));
    // A continuation on the last line hands out what was collected, then the end.
    EXPECT_EQ(readAll("define/lens &"), (Strings{"define/lens"}));
}

TEST_F(ReaderTest, OnlyTwoHundredFiftyCharactersOfALineCount) {
    // Only 250 characters of a physical line are read: 248 a's plus ";b" end exactly at 250, so
    // both commands survive; with 250 a's the ";b" falls past the limit and only the a-word is
    // left.
    EXPECT_EQ(readAll(std::string(248, 'a') + ";b\n").size(), 2u);
    auto cut = readAll(std::string(250, 'a') + ";b\n");
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0], std::string(20, 'a')); // the command word keeps 20 characters
}

TEST_F(ReaderTest, ALogicalCommandHoldsTwoHundredFiftyOneCharacters) {
    // "m /v=" and 194 x's make 199 characters before the &, so a logical command of 251 characters
    // takes only the first 52 of the 100 y's.
    std::string first = "m /v=" + std::string(194, 'x') + "&";
    std::string second(100, 'y');
    typeOnConsole(first + "\n" + second + "\n");
    std::string command;
    int end = 0, error = 0;
    readCommand(command, &end, &error);
    EXPECT_EQ(command, "m /v=" + std::string(194, 'x') + std::string(52, 'y'));
    // Normalisation then works on its first 250 characters.
    parseOne(first + "\n" + second);
    // Within the first 250 characters, the value after "m /v=" has 245 characters: 194 x's and 51
    // y's.
    EXPECT_EQ(std::string(quotedStrings[0]), std::string(194, 'x') + std::string(51, 'y'));
}

TEST_F(ReaderTest, LongLinesAreLoggedWholeUpToTheStoredLimit) {
    readAll(std::string(300, 'q') + "\nnext\n");
    std::string log = this->log();
    // The log holds at most 255 characters of the 300-character line.
    EXPECT_NE(log.find(std::string(255, 'q') + "\n"), std::string::npos);
    EXPECT_EQ(log.find(std::string(256, 'q')), std::string::npos);
    // A short console line is logged padded with blanks to 20 characters: "next" plus 16 blanks.
    EXPECT_NE(log.find("next                \n"), std::string::npos);
}

// --- quotes ------------------------------------------------------------------------------

TEST_F(ReaderTest, QuotedTextKeepsSeparatorsAndCase) {
    // Inside quotes ;, & and # neither split, join nor start a comment, and the quotes stay on a
    // parameter word.
    EXPECT_EQ(readOne("noop \"a;b\" \"c&d\" \"e#f\""), "noop \"a;b\" \"c&d\" \"e#f\"");
    // A quoted modifier value loses its quotes but keeps its blank, semicolon and case.
    EXPECT_EQ(readOne("show/name=\"My File; x\""), "show/name=My File; x");
    // A doubled quote stays as written, while a blank inside the quotes becomes |.
    EXPECT_EQ(readOne("noop \"a\"\"b c\""), "noop \"a\"\"b|c\"");
}

TEST_F(ReaderTest, UnclosedQuoteIsClosedWithAWarning) {
    EXPECT_EQ(readOne("show/name=\"abc"), "show/name=abc");
    // The warning appears between the prompt of the read and the one that meets the end of the
    // input.
    EXPECT_EQ(screen(), " MD: Warning, quoted string extends past end of line\n MD: ");
}

// --- comments ----------------------------------------------------------------------------

TEST_F(ReaderTest, CommentEndsTheRestOfItsLine) {
    // The comment also swallows the ";" and the command after it on the same line.
    EXPECT_EQ(readAll("echo/on # comment; set/fresnel/on\nview\n"), (Strings{"echo/on", "view"}));
    // A line holding only a comment still gives a command, whose empty word is shown as a single
    // blank.
    EXPECT_EQ(readAll("# only a comment\n"), (Strings{" "}));
}

// --- variables ---------------------------------------------------------------------------

TEST_F(ReaderTest, IllegalVariableReferencesAreDropped) {
    // Each of the three references is dropped with its own message, which leaves only "x" of "x%".
    EXPECT_EQ(readOne("noop %r51 %x1 x%"), "noop x");
    std::string message = "Illegal variable syntax, variable value ignored\n";
    EXPECT_EQ(screen(), " MD: " + message + message + message + " MD: ");
}

TEST_F(ReaderTest, VariableValuesOfEveryKind) {
    auto& r = readerState();
    r.realVariables[1] = 2.5;
    r.intVariables[2] = 7;
    r.complexVariables[3][0] = 1;
    r.complexVariables[3][1] = -2;
    std::strcpy(r.stringVariables[4], "Lens A  ");
    EXPECT_EQ(readOne("noop /a=%r1 /b=%I2 /c=%cr3 /d=%ci3 %c3 /e=%sq4 /f=%sq5 %s5 \"%i2\""),
              "noop/a=2.5/b=7/c=1/d=-2/e=Lens A/f= \"%i2\" [1,-2]");
    // Without q the string arrives in lower case and without its trailing blanks.
    EXPECT_EQ(readOne("noop x%s4"), "noop xlens a");
}

TEST_F(ReaderTest, ExpansionBeyondTheLineLengthIgnoresTheCommand) {
    std::strcpy(readerState().stringVariables[1], std::string(80, 'z').c_str());
    // Four copies of the 80-character value, 320 characters, pass the line limit, so the whole
    // command becomes noop with one message.
    EXPECT_EQ(readOne("show %s1 %s1 %s1 %s1"), "noop");
    EXPECT_EQ(screen(),
              " MD:  Line length exceeded due to variable expansion, command ignored.\n MD: ");
}

TEST_F(ReaderTest, SelfReferringVariableEnds) {
    std::strcpy(readerState().stringVariables[1], "%s1");
    // Expanding a variable that names itself does not go on for ever; the command becomes noop.
    EXPECT_EQ(readOne("show %s1"), "noop");
}

TEST_F(ReaderTest, PercentInACommentIsNotAVariable) {
    EXPECT_EQ(readOne("noop # 50% done, see %x1"), "noop");
    // Only the two prompts are printed: a % after # is not checked as a variable.
    EXPECT_EQ(screen(), " MD:  MD: ");
}

// --- normalisation -----------------------------------------------------------------------

TEST_F(ReaderTest, BlanksCommasTabsAndAssignments) {
    // Leading blanks go, a comma or a tab acts as a blank, and blanks around = are removed.
    EXPECT_EQ(readOne("  place , object = 3\tx= 1"), "place object=3 x=1");
    // Command and modifier words are lower-cased, while the quoted value keeps its case.
    EXPECT_EQ(readOne("DEFINE/LENS/Name=\"Big One\""), "define/lens/name=Big One");
    // A quoted parameter word keeps its quotes and turns its blank into |.
    EXPECT_EQ(readOne("set name = \"a b\""), "set name=\"a|b\"");
    EXPECT_EQ(readOne("a/b/c"), "a/b/c");
}

// --- block IF ----------------------------------------------------------------------------

TEST_F(ReaderTest, BlockIfWordsAreMarked) {
    // The operator becomes the word and numeric operands go to the numbers.
    EXPECT_EQ(readOne("if 1 < 2 then"), "IFTHEN < [1,2]");
    EXPECT_EQ(readOne("IF 1 <= 2 THEN"), "IFTHEN <= [1,2]");
    // Words may be compared with =, and "else if ... then" becomes LSEIF without the then.
    EXPECT_EQ(readOne("else if a = b then"), "LSEIF a = b");
    EXPECT_EQ(readOne("if \"x y\" <> \"x z\" then"), "IFTHEN \"x|y\" <> \"x|z\"");
    EXPECT_EQ(readOne("else"), "ELSE");
    EXPECT_EQ(readOne("end if"), "ENDIF");
    EXPECT_EQ(readOne("endif"), "ENDIF");
    // None of these block-IF forms reports an illegal expression.
    EXPECT_EQ(screen().find("Illegal"), std::string::npos);
}

TEST_F(ReaderTest, IfWithoutThenStaysAnUnknownWord) {
    EXPECT_EQ(readOne("if 1 < 2"), "if < [1,2]");
}

TEST_F(ReaderTest, IllegalConditionsBecomeNoop) {
    // Unlike =, < between two words is refused.
    EXPECT_EQ(readOne("if a < b then"), "noop");
    EXPECT_EQ(readOne("if 1 = a then"), "noop");
    EXPECT_EQ(readOne("if 1 x 2 then"), "noop");
    EXPECT_EQ(readOne("if 1 ="), "noop");
    // An else if without then has its own message, unlike an if without then.
    EXPECT_EQ(readOne("elseif 1 = 1"), "noop");
    EXPECT_EQ(readOne("if 1 = 1 then go"), "noop");
    std::string illegal = " MD:  Illegal logical expression.  Please re-enter.\n MD: ";
    // One message per refused line, in order: four illegal expressions, the else if, then the text
    // after THEN.
    EXPECT_EQ(screen(),
              illegal + illegal + illegal + illegal +
                  " MD:  Illegal syntax in else if statement.\n MD: " +
                  " MD:  Illegal characters after THEN keyword.  Please re-enter.\n MD: ");
}

// --- numbers -----------------------------------------------------------------------------

TEST_F(ReaderTest, NumbersLeaveTheWordsAndTwentyAreKept) {
    // 12abc, 1.2.3 and 5- are not numbers and stay as words; 1e3 and -.5 become 1000 and -0.5.
    EXPECT_EQ(readOne("noop 12abc 1.2.3 5- 1e3 -.5"), "noop 12abc 1.2.3 5- [1000,-0.5]");
    std::string line = "noop";
    for (int i = 1; i <= 22; ++i)
        line += " " + std::to_string(i);
    parseOne(line);
    // Of the 22 numbers, slots 0 to 19 keep 1 to 20, so slot 19 holds 20; the two extra ones give
    // one error.
    EXPECT_EQ(numericGiven[19], 1);
    EXPECT_DOUBLE_EQ(numericValues[19], 20);
    EXPECT_EQ(screen(), " MD:  MD:  MD: ERROR:  Too many numeric parameters.  Excess numerics "
                        "ignored.\n");
}

TEST_F(ReaderTest, NumbersBeyondADoubleRefuseTheCommand) {
    // A number beyond a double, alone, assigned or as a modifier value, refuses the command.
    for (const char* word : {"1e400", "r1=-1d999", "/radius=2e308"}) {
        // Each of the three forms, a lone number, a number assigned to r1 and a modifier value,
        // refuses the command and names the number as typed.
        EXPECT_EQ(readOne(std::string("place 1 ") + word), "noop");
        EXPECT_NE(screen().find(std::string("ERROR:  Number ") + word +
                                " is out of range, command ignored.\n"),
                  std::string::npos);
    }
    // A number too small for a double is not refused, and numbers in quotes are not checked; the
    // description lists the modifier before the words.
    EXPECT_EQ(readOne("place 1 r1=1e-400 \"1e400\" /name=\"2e308\""),
              "place/name=2e308 r1=1e-400 \"1e400\" [1]");
}

// --- aliases -----------------------------------------------------------------------------

TEST_F(ReaderTest, AliasesExpandWithSurfaceSuffix) {
    aliasAdd("lens1", "7");
    // lens1.2 becomes 7.2 and Lens1 matches in any case, giving 7, while lens12 is another word
    // and stays.
    EXPECT_EQ(readOne("modify lens1.2 Lens1 lens12"), "modify lens12 [7.2,7]");
    readerState().verboseOn = 1;
    readOne("modify Lens1.2");
    // With verbose on the command is shown after " =>", then the word and what it became.
    EXPECT_NE(screen().find(" =>modify Lens1.2\nLens1.2 <- 7.2\n"), std::string::npos);
}

TEST_F(ReaderTest, AliasExpandedFlagLastsForTheWholeCommand) {
    aliasAdd("lens1", "7");
    // Both numbers follow the alias, yet the flag stays 1 for the command.
    parseOne("modify lens1 5 6"); // numbers after the alias must not clear the flag
    EXPECT_EQ(readerState().aliasExpanded, 1);
    parseOne("modify 5 6");
    EXPECT_EQ(readerState().aliasExpanded, 0);
}

TEST_F(ReaderTest, PendingAliasNameIsTheLastNameWord) {
    parseOne("define/lens first second x=1");
    // Of the name words after define, the last one is kept.
    EXPECT_EQ(aliasState().pendingAliasName, "second");
    parseOne("noop");
    EXPECT_EQ(aliasState().pendingAliasName, "");
    parseOne("define/lens mylens query");
    EXPECT_EQ(aliasState().pendingAliasName, "mylens");
    // "query" is never taken as a name.
    parseOne("define/lens query");
    EXPECT_EQ(aliasState().pendingAliasName, "");
}

TEST_F(ReaderTest, BadAliasNamesAreReported) {
    aliasAdd("foo", "bar");
    aliasAdd("bar", "5");
    // 19 characters is the longest name accepted.
    parseOne("define/lens abcdefghijklmnopqrs"); // 19 characters: fine
    EXPECT_EQ(aliasState().pendingAliasName, "abcdefghijklmnopqrs");
    parseOne("define/lens abcdefghijklmnopqrst");
    // foo is already an alias; the message names bar.
    parseOne("define/lens foo");
    parseOne("define/lens my.lens");
    // The long name, the alias and the dotted name are each refused, leaving no pending name.
    EXPECT_EQ(aliasState().pendingAliasName, "");
    EXPECT_EQ(screen(),
              " MD:  MD: ERROR: Name abcdefghijklmnopqrst is too many characters.  Limit is "
              "19.\n MD: ERROR: Alias is already in use: bar.  Use object number.\n MD: "
              "WARNING: The decimal character . is not allowed in an alias.\n");
}

TEST_F(ReaderTest, AssignmentsAndQuotedWordsAreNoAliasNames) {
    // Neither the long assignment nor the long quoted path counts as a name, so no length error is
    // raised.
    parseOne("set tolerance=0.0000010000000000001 \"/some/very/long/file/name.opt\"");
    EXPECT_EQ(errorOccurred, 0);
    EXPECT_EQ(aliasState().pendingAliasName, "");
}

// --- word splitting ----------------------------------------------------------------------

TEST_F(ReaderTest, CommandWordAndIllegalSlash) {
    // A line starting with / gives an empty command and a message.
    EXPECT_EQ(readOne("/lens"), " ");
    EXPECT_EQ(screen(), " MD:  Error in input line, illegal use of /.\n MD: ");
    // The command word keeps only its first 20 characters.
    EXPECT_EQ(readOne("abcdefghijklmnopqrstuvwxyz/on"), "abcdefghijklmnopqrst/on");
    setParsedCommandText("macro /exit /all");
    // Blanks before each / are dropped, so the words become modifiers.
    EXPECT_EQ(testsupport::describeParsedCommand(), "macro/exit/all");
}

// --- sources, logging and echo -----------------------------------------------------------

TEST_F(ReaderTest, ConsoleLinesAreLoggedPaddedAndPrompted) {
    readAll("a\r\n" + std::string(25, 'b') + "\n");
    // The carriage return is dropped and "a" is padded to 20 characters in the log, while the
    // 25-character line is logged as it is.
    EXPECT_EQ(log(), "\na                   \n" + std::string(25, 'b') + "\n");
    EXPECT_EQ(screen(), " MD:  MD:  MD: ");
}

TEST_F(ReaderTest, UserInterfaceTextIsLoggedAndEchoed) {
    // Pending user-interface text is read in place of the console; afterwards the flag and the
    // buffer are cleared.
    readerState().commandBuffer = "set/fresnel/on";
    readerState().commandPending = 1;
    int error = 0;
    readCommandLine(&error);
    EXPECT_EQ(testsupport::describeParsedCommand(), "set/fresnel/on");
    EXPECT_EQ(commandPending, 0);
    EXPECT_TRUE(commandBuffer.empty());
    // In redefine mode the log line is marked "# > REDEFINED:".
    readerState().redefineMode = 1;
    readerState().commandBuffer = "define/lens";
    readerState().commandPending = 1;
    readCommandLine(&error);
    EXPECT_EQ(log(), "\nset/fresnel/on\n# > REDEFINED: define/lens\n");
    // User-interface text is echoed on the screen without a prompt.
    EXPECT_EQ(screen(), "set/fresnel/on\ndefine/lens\n");
}

TEST_F(ReaderTest, OpenLogLineIsEndedBeforeTheNextCommand) {
    logText("# > ERROR:  Macro file x");
    readAll("noop\n");
    // The open error line is ended before "noop" is logged.
    EXPECT_EQ(log(), "\n# > ERROR:  Macro file x\nnoop                \n");
}

TEST_F(ReaderTest, EchoOfCommandsAndLines) {
    readerState().echoOn = 1;
    readAll("noop, x # c\n#\n");
    // The end made at the end of the input is echoed like any command.
    EXPECT_EQ(screen(), " MD:  ==>noop x\n MD:  ==>\n MD:  ==>end\n");
}

TEST_F(ReaderTest, EndOfInputGivesEndOrMacroEnd) {
    // An empty console gives "end" and marks the input exhausted.
    typeOnConsole("");
    int error = 0;
    readCommandLine(&error);
    EXPECT_EQ(readerState().inputExhausted, 1);
    EXPECT_STREQ(commandWord, "end");
    // With a macro level open and its input at an end, the reader gives "macro/end" instead of
    // "end".
    macroState().macroTop = 1; // a macro level (its stream is not read here)
    readerState().lineConsumed = 1;
    readerState().inputAtEnd = 1;
    readCommandLine(&error);
    EXPECT_EQ(testsupport::describeParsedCommand(), "macro/end");
    macroState().macroTop = 0;
}

} // namespace
