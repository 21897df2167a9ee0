/*
 * Decides whether a file name a command gives may be used. placeOf turns a name into an absolute
 * place with existing links followed, and sameFile compares by file identity first and then by
 * that place, so a file not made yet still matches. isOwnFile checks a name against the program's
 * fixed files (paths set in the message state, else default names in the program home, plus the
 * settings file), then against the names kept in the shared FileNameState. The usable checks print
 * their reason and return false for a refused name.
 */
#include "command/general/file_names.h"

#include <algorithm>
#include <filesystem>

#include "command/document/program_home.h"
#include "command/interpreter/parsed_command.h"
#include "command/interpreter/reader.h"
#include "command/messages/messages.h"
#include "command/settings/settings_file.h"
#include "platform/temp_file.h"

namespace fs = std::filesystem;

namespace {

// The place a name stands for: absolute, links followed as far as they exist.
fs::path placeOf(const std::string& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    // When the absolute form cannot be had, the name is only normalized lexically and may stay
    // relative.
    if (ec) return fs::path(path).lexically_normal();
    // weakly_canonical resolves the part of the path that exists; if that fails, the normalized
    // absolute path is used instead.
    fs::path place = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : place;
}

bool sameFile(const fs::path& place, const std::string& own) {
    if (own.empty()) return false;
    std::error_code ec;
    // equivalent is false with ec set when either file does not exist, so the place comparison
    // below covers names not made yet.
    if (fs::equivalent(place, own, ec)) return true;
    return place == placeOf(own);
}

std::string homeFile(const char* name) {
    return platform::joinPath(messageState().programHome, name);
}

} // namespace

FileNameState& fileNameState() {
    static FileNameState s;
    return s;
}

void resetFileNameState() {
    fileNameState() = FileNameState{};
}

void markFileInUse(const std::string& path) {
    fileNameState().inUse.push_back(path);
}

void releaseFileInUse(const std::string& path) {
    auto& files = fileNameState().inUse;
    // Only the first matching entry goes, so a path marked twice stays in use until it is released
    // twice.
    const auto at = std::find(files.begin(), files.end(), path);
    if (at != files.end()) files.erase(at);
}

bool isOwnFile(const std::string& path) {
    if (path.empty()) return false;
    const MessageState& m = messageState();
    const fs::path place = placeOf(path);
    // An empty path in the message state means the file sits in the program home under its default
    // name.
    const std::string own[] = {
        m.logPath.empty() ? homeFile("meridyn.log") : m.logPath,
        m.screenOutPath.empty() ? homeFile("screen.out") : m.screenOutPath,
        m.raysPath.empty() ? homeFile("rays.dat") : m.raysPath,
        m.spotsPath.empty() ? homeFile("spots.dat") : m.spotsPath,
        homeFile("reemit.dat"),
        homeFile(ProgramHome::kLockName),
        settingsFilePath().string(),
    };
    for (const std::string& file : own)
        if (sameFile(place, file)) return true;
    for (const std::string& file : fileNameState().inUse)
        if (sameFile(place, file)) return true;
    return false;
}

bool namesSameFile(const std::string& a, const std::string& b) {
    return !a.empty() && sameFile(placeOf(a), b);
}

bool fileNameCut(const std::string& name) {
    return readerState().commandCut != 0 ||
           name.size() >= static_cast<std::size_t>(kQuotedValueChars);
}

bool fileNameSplit(const std::string& name) {
    if (tourState().on) return false;
    const ParsedCommand& p = parsedCommand();
    // The loop stops one short of modifierCount because each step reads the modifier after i.
    for (int i = 0; i + 1 < p.modifierCount; ++i)
        if (p.modifierHasValue[i] && !p.modifierQuoted[i] && !p.modifierKnown[i + 1] &&
            name == p.quotedStrings[i])
            return true;
    return false;
}

bool inputNameUsable(const std::string& name) {
    if (fileNameSplit(name)) {
        errorText(outputChannel,
                  " File name %s is cut at a \"/\": put a path holding \"/\" in double quotes, "
                  "command ignored.\n",
                  name.c_str());
        return false;
    }
    if (!fileNameCut(name)) return true;
    errorText(outputChannel, " File name too long, command ignored.\n");
    return false;
}

bool ownFileRefused(const std::string& name) {
    if (!isOwnFile(name)) return false;
    errorText(outputChannel, " File %s is one of MERIDYN's own files, command ignored.\n",
              name.c_str());
    return true;
}

bool outputNameUsable(const std::string& name) {
    // Short-circuit order: a cut or split name gets only that message, and the own-file check
    // never runs for it.
    return inputNameUsable(name) && !ownFileRefused(name);
}
