// The command loop and the dispatcher: every command, typed, from a menu or from a macro, is
// read, checked for Escape and abort requests, matched against the keyword table and handed to
// its handler here.
#include <cstring>
#include <new>
#include <stdexcept>

#include "command/interpreter/command_table.h"
#include "command/document/document.h"
#include "command/interpreter/macros.h"
#include "command/messages/messages.h"
#include "command/interpreter/parsed_command.h"
#include "command/interpreter/reader.h"
#include "platform/platform_hooks.h"

namespace {

constexpr std::size_t kPauseNoteChars = 80;
constexpr std::size_t kMacroNameInOneMessage = 40;

// The reader's position in its text; a nested run keeps the enclosing run's position intact.
struct LineState {
    std::string inputLine;
    int linePos, lineLength, lineConsumed, inputAtEnd, inputExhausted, runBaseLevel;
};

LineState saveLineState() {
    const auto& r = readerState();
    return {r.inputLine,  r.linePos,        r.lineLength,  r.lineConsumed,
            r.inputAtEnd, r.inputExhausted, r.runBaseLevel};
}

void restoreLineState(const LineState& s) {
    auto& r = readerState();
    r.inputLine = s.inputLine;
    r.linePos = s.linePos;
    r.lineLength = s.lineLength;
    r.lineConsumed = s.lineConsumed;
    r.inputAtEnd = s.inputAtEnd;
    r.inputExhausted = s.inputExhausted;
    r.runBaseLevel = s.runBaseLevel;
}

void reportMacroReadError() {
    const std::string& name = macroState().levels[macroTop].name;
    if (name.size() > kMacroNameInOneMessage) {
        errorText(outputChannel, " Io error in macro file \n");
        errorText(outputChannel, " %s macro exited.\n", name.c_str());
    } else {
        errorText(outputChannel, " Io error in macro file %s macro exited\n", name.c_str());
    }
}

// The last guard of every command: memory that cannot be had refuses the command, never the
// program. Handlers allocate before they change anything, so the model stays as it was.
template <typename Handler> void runGuarded(Handler&& handler) {
    const std::string word = commandWord;
    try {
        handler();
    } catch (const std::bad_alloc&) {
        errorText(outputChannel, "Not enough memory for %s, command ignored.\n", word.c_str());
    } catch (const std::length_error&) {
        errorText(outputChannel, "Not enough memory for %s, command ignored.\n", word.c_str());
    }
}

} // namespace

int CQelDoc::RunCommandLoop() {
    const CommandRunScope running;
    LineState saved = saveLineState();
    auto& r = readerState();
    r.runBaseLevel = macroTop;
    r.lineConsumed = 1;
    r.inputAtEnd = 0;
    r.inputExhausted = 0;
    const int base = macroTop;
    int result = 0;
    bool typedStop = false;
    ++runDepth_;
    do {
        int readError = 0;
        // A macro's line is logged as it is read. When the macros are to end before it (Escape,
        // an abort request), it is not read at all: the log holds only lines that ran.
        const bool macroLineNext = macroTop > base && r.lineConsumed && !r.commandPending;
        const bool escapeFirst = macroLineNext && escapePressed();
        const bool endMacros = escapeFirst || (macroLineNext && abortRequest);
        if (!endMacros) readCommandLine(&readError);
        // A macro paused from the user interface waits here, before its next command.
        if (!endMacros && paused_ && macroTop > 0) hooks_->waitWhilePaused();
        // The "end" made at the end of the input is no stop word of the text.
        bool madeAtEnd = !endMacros && r.inputExhausted != 0;
        if (readError) {
            if (macroTop > base) {
                reportMacroReadError();
                setParsedCommandText("macro /exit /current");
            } else {
                // The same read would fail again: this run's input ends here.
                setParsedCommandText("noop");
                r.inputAtEnd = 1;
            }
        }
        // Escape is asked once a command: before a macro line, else after the read.
        if (escapeFirst || (!macroLineNext && escapePressed())) {
            setParsedCommandText("macro /exit /all");
            setAbortRequest(2);
        } else if (abortRequest) {
            setParsedCommandText("macro /exit /all");
        }
        if (!matchKeyword(parsedCommand().commandWord, commandKeywords, "command"))
            setParsedCommandText("noop");
        if (isStopWord(commandWord)) {
            if (!madeAtEnd) {
                result = 1;
                if (macroTop == base) typedStop = true;
            }
            continue;
        }
        platform::beginWaitCursor();
        runGuarded([this] {
            if (std::strcmp(commandWord, "macro") == 0)
                macroCommand();
            else
                DispatchCommand();
        });
        platform::endWaitCursor();
    } while (r.inputExhausted == 0 || macroTop > base);
    // The pause belongs to the macros of this run.
    if (--runDepth_ == 0) paused_ = false;
    restoreLineState(saved);
    stopWordTyped_ = typedStop;
    return result;
}

void CQelDoc::runPause() {
    static const char* const noteTable[] = {"note", " "};
    int found = 0, several = 1, index = 0;
    getModifier(noteTable, &found, &several, &index, "note");
    std::string note;
    if (several)
        outText(outputChannel, "Multiple define modifiers not permitted.\n");
    else if (found && modifierHasValue[index])
        note = std::string(quotedStrings[index]).substr(0, kPauseNoteChars);
    paused_ = true;
    hooks_->updateAllViews();
    while (!hooks_->showPauseDialog(note)) {
    }
    paused_ = false;
}

void CQelDoc::DispatchCommand() {
    const std::string word = commandWord;
    if (word == "clear") {
        OnNewDocument();
    } else if (word == "pause") {
        runPause();
    } else if (word == "redefine") {
        readerState().redefineMode = 1;
        runCommandHandlers(word, *this);
        readerState().redefineMode = 0;
    } else if (word == "energy") {
        runCommandHandlers(word, *this);
        lastEnergyCommand_ = BuildCommandText();
    } else if (word == "material") {
        if (runCommandHandlers(word, *this) == 0) outText(outputChannel, "Material not found.\n");
    } else if (word == "radiometer") {
        if (!hasCommandHandler(word)) return;
        if (runCommandHandlers(word, *this) == 0) outText(outputChannel, "Radiometer not found.\n");
        hooks_->addHistoryLine("\n");
        readerState().commandBuffer.clear();
        ExecuteCommand();
    } else {
        runCommandHandlers(word, *this);
    }
}
