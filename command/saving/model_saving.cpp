/*
 * Saves the model as a command file that can be run to rebuild it, and implements the SAVE
 * command. saveModelFile opens the command log and a replacement target. It then writes one of two
 * forms. The compressed form holds the current settings and catalogs, the log's polygon nets, the
 * parts hook's output and then the compressed log. The complete form holds the settings noted by
 * noteLogStart, then the whole filtered log. One static SaveState holds the hooks, those noted
 * settings and the faithful flag, so noteLogStart must run as the log begins for the complete form
 * to start from them.
 */
#include "command/saving/model_saving.h"

#include <filesystem>

#include "command/document/document.h"
#include "command/general/file_names.h"
#include "command/interpreter/command_table.h"
#include "command/interpreter/parsed_command.h"
#include "command/interpreter/reader.h"
#include "command/messages/messages.h"
#include "command/saving/log_filters.h"
#include "command/text/number_text.h"
#include "platform/safe_file.h"

namespace fs = std::filesystem;

namespace {

// Names shorter than this get the "already exists" message worded with "Command Ignored."; longer
// names get the shorter wording.
constexpr std::size_t kShortSaveName = 40;

// Each table ends with a single-space entry that marks its end.
const char* const kSaveNameWords[] = {"name", " "};
const char* const kOverwriteWords[] = {"overwrite", " "};

// A closer for the files of one save.
struct FileCloser {
    std::FILE* f = nullptr;
    ~FileCloser() {
        if (f) std::fclose(f);
    }
};

// Shared by every save through saveState(); resetSaveState replaces it whole, dropping the hooks
// along with the noted settings.
struct SaveState {
    SaveHooks hooks;
    bool logStartNoted = false;
    std::string logStartSettings; // savedSettingsText() as the log began
    int logStartNonFinite = 0;    // how many values of those settings were no number
    bool faithful = true;         // the last save carried every part faithfully
};

SaveState& saveState() {
    static SaveState s;
    return s;
}

// Writes how a saved model begins; false after its message when a line of it would be cut when
// the file is run.
bool writeSettingsText(const std::string& text, std::FILE* target) {
    // Callers zero this counter before building `text`, or restore the count noted with it, so a
    // positive count means the text holds a value that is no number.
    if (numberTextNonFinite() > 0) {
        errorText(outputChannel,
                  " The settings cannot be saved: a value of them is not a number.\n");
        return false;
    }
    std::size_t start = 0;
    // Every line is checked before anything is written, so on refusal none of the text reaches the
    // target.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string_view line(text.data() + start, end - start);
        if (!linesFitReader(line)) {
            const std::string_view catalog = "set/matcatalog/name=\"";
            if (line.substr(0, catalog.size()) == catalog) {
                // The name lies between the prefix and the last quote: for
                // set/matcatalog/name="glass.agf" it is glass.agf.
                const std::string name(line.substr(catalog.size(), line.rfind('"') - catalog.size()));
                errorText(outputChannel,
                          " The catalog %s cannot be saved: its line would be longer than a "
                          "command line.\n",
                          name.c_str());
            } else {
                errorText(outputChannel,
                          " The settings cannot be saved: a line would be longer than a command "
                          "line.\n");
            }
            return false;
        }
        start = end;
    }
    std::fputs(text.c_str(), target);
    return true;
}

bool writeCompressedForm(std::FILE* log, std::FILE* target) {
    // Zeroed before savedSettingsText() runs as the argument below, so the check inside
    // writeSettingsText counts only this text's values.
    numberTextNonFinite() = 0;
    if (!writeSettingsText(savedSettingsText(), target)) return false;
    saveLogPolynets(log, target);
    // saveLogPolynets has been given the log first; rewinding lets saveLogCompressed read it again
    // from its beginning.
    std::rewind(log);
    // With no parts hook the parts section is left out; a false from the hook stops the save
    // before the log's commands are written.
    if (auto& parts = saveHooks().writeParts)
        if (!parts(target)) return false;
    saveLogCompressed(log, target);
    return true;
}

bool writeCompleteForm(std::FILE* log, std::FILE* target) {
    const SaveState& s = saveState();
    numberTextNonFinite() = 0;
    // Without a noted start, the settings in force now are written instead, counted from the zero
    // set just above.
    const std::string settings = s.logStartNoted ? s.logStartSettings : savedSettingsText();
    // The count noted with those settings replaces the zero, so a non-finite value at log start
    // still refuses the save.
    if (s.logStartNoted) numberTextNonFinite() = s.logStartNonFinite;
    if (!writeSettingsText(settings, target)) return false;
    saveLogComplete(log, target);
    return true;
}

} // namespace

std::string unableToWriteText(const std::string& path) {
    return formatCText("Unable to write %s", path.c_str());
}

void noteSaveNotFaithful() {
    saveState().faithful = false;
}

bool lastSaveFaithful() {
    return saveState().faithful;
}

// Trailing spaces are not counted, so a line of kLineSignificant characters followed by spaces
// fits; an empty text fits.
bool linesFitReader(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::size_t n = end - start;
        while (n > 0 && text[start + n - 1] == ' ')
            --n;
        if (n > static_cast<std::size_t>(kLineSignificant)) return false;
        start = end + 1;
    }
    return true;
}

SaveHooks& saveHooks() {
    return saveState().hooks;
}

void resetSaveState() {
    saveState() = SaveState{};
}

namespace {

// A catalog inside the home, or below it, by its path from the home (which set/matcatalog joins
// to the home again), so that a model folder copied elsewhere with its catalogs loads them
// there; any other catalog by its full path.
std::string catalogSaveName(const std::string& path) {
    if (programHome.empty()) return path;
    const std::string home = programHome.back() == '/' ? programHome : programHome + "/";
    // A path equal to the home, or outside it, is kept whole; so is every path when there is no
    // home.
    if (path.size() <= home.size() || path.compare(0, home.size(), home) != 0) return path;
    const std::string inside = path.substr(home.size());
    const std::string walked = "/" + inside + "/";
    // Example, home /opt/app: /opt/app/cat/glass.agf saves as cat/glass.agf, while /opt/app//x.agf
    // and /opt/app/../x.agf keep their full paths. Wrapping inside in slashes catches a ".." at
    // either end too.
    if (inside[0] == '/' || walked.find("/../") != std::string::npos) return path;
    return inside;
}

} // namespace

std::string savedSettingsText() {
    std::string text = settingsBlockText();
    if (auto& catalogs = saveHooks().loadedCatalogs) {
        for (const std::string& name : catalogs())
            text += "set/matcatalog/name=\"" + catalogSaveName(name) + "\"\n";
    }
    return text;
}

void noteLogStart() {
    // Zeroed first, so the count stored beside the text is that text's own; writeCompleteForm
    // restores it.
    numberTextNonFinite() = 0;
    saveState().logStartSettings = savedSettingsText();
    saveState().logStartNonFinite = numberTextNonFinite();
    saveState().logStartNoted = true;
}

bool isCompressedSaveName(const std::string& path) {
    if (path.size() < 3) return false;
    // Only these two cases match: "lens.Opt" does not, and "lensopt" does, since no dot is
    // required.
    const std::string end = path.substr(path.size() - 3);
    return end == "opt" || end == "OPT";
}

SaveResult saveModelFile(CQelDoc&, const std::string& path, bool compressed) {
    flushOutputFiles();
    FileCloser log{messageState().logPath.empty()
                       ? nullptr
                       : platform::openRegularForRead(messageState().logPath)};
    // An empty log path counts as an unreadable log.
    if (!log.f) return SaveResult::LogUnreadable;

    // A link is followed to the file it names; a device, FIFO or directory is never written,
    // nor one of the program's own files.
    if (isOwnFile(path)) return SaveResult::TargetUnwritable;
    platform::ReplacementFile out;
    if (!out.open(path)) return SaveResult::TargetUnwritable;
    // The rounding count and the faithful flag belong to this save, so both are cleared before
    // writing.
    numberTextMisses() = 0;
    saveState().faithful = true;
    const bool whole = compressed ? writeCompressedForm(log.f, out.stream())
                                  : writeCompleteForm(log.f, out.stream());
    const int misses = numberTextMisses();
    if (!whole) return SaveResult::LineTooLong;
    // A read error on the log fails the save even when every line was produced.
    if (std::ferror(log.f)) return SaveResult::LogUnreadable;
    if (!out.commit(true)) return SaveResult::WriteFailed;
    // Rounded numbers do not fail the save; they are reported only once the file has been
    // committed.
    if (misses > 0)
        warningText(outputChannel,
                    "%d numbers of the model need more than %zu characters; they were saved "
                    "rounded.\n",
                    misses, kNumberTextLimit);
    return SaveResult::Saved;
}

int saveCommand(CQelDoc& doc) {
    int found = 0, several = 0, index = 0;
    getModifier(kSaveNameWords, &found, &several, &index, "file name");
    if (several) return 0;
    // A missing name modifier, a name with no value, and an empty quoted value are all refused.
    if (!found || !modifierHasValue[index] || quotedStrings[index][0] == '\0') {
        errorText(outputChannel, " No file name given, command ignored.\n");
        return 0;
    }
    const std::string name = quotedStrings[index];
    int overwrite = 0, overwriteSeveral = 1, overwriteIndex = 0;
    getModifier(kOverwriteWords, &overwrite, &overwriteSeveral, &overwriteIndex, " ");
    if (!outputNameUsable(name)) return 0;
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as an existing file; an
    // error from the status check lets the save go ahead.
    if (!overwrite && fs::symlink_status(name, ec).type() != fs::file_type::not_found && !ec) {
        if (name.size() < kShortSaveName)
            errorText(outputChannel, " File %s already exists.  Command Ignored.\n", name.c_str());
        else
            errorText(outputChannel, " File %s already exists, command ignored\n", name.c_str());
        return 0;
    }
    // SAVE always writes the compressed form, whatever the name ends in.
    switch (saveModelFile(doc, name, true)) {
    case SaveResult::Saved:
        return 1;
    case SaveResult::LineTooLong:
        return 0;
    case SaveResult::LogUnreadable:
        errorText(outputChannel, "%s\n", kLogFileError);
        return 0;
    case SaveResult::WriteFailed:
        errorText(outputChannel, "%s\n", unableToWriteText(name).c_str());
        return 0;
    // An unwritable target falls through to the general save-file message below.
    case SaveResult::TargetUnwritable:
        break;
    }
    errorText(outputChannel, "%s\n", kSaveFileError);
    return 0;
}

void registerSaveCommand() {
    addCommandHandler("save", [](CQelDoc& doc) { return saveCommand(doc); });
}
