/*
 * Decides which document menu entries are enabled and checked, and composes the texts those
 * entries run. A table maps each entry path to one rule, and documentMenuItemState applies the
 * rule of the row whose path matches exactly, using a state snapshot. documentMenuTexts lists the
 * same paths, built on the first call. The module state is one static instance that
 * resetDocumentMenuState replaces whole. Macro files are scanned for a clear command one line at a
 * time; the other helpers build the macro run command, the placement tool's log lines, the Copy
 * text tail and the editor's argument list.
 */
#include "ui/props/document_menu.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "command/interpreter/command_table.h"
#include "command/interpreter/macros.h"
#include "command/interpreter/reader.h"
#include "command/text/number_text.h"
#include "platform/safe_file.h"

namespace {

// Each rule names what decides an entry. The enabling rules set only `enabled`. The Check rules
// set `checkable` and `checked`. Always keeps the defaults (enabled, not checkable). Pause sets
// both `enabled` and `checked`.
enum class Rule {
    LightSource,
    SpotFile,
    Objects,
    Always,
    LastMacro,
    HeldBitmap,
    EnergyRepeat,
    Never,
    CheckAddRays,
    CheckErrorPopup,
    CheckAdvancedTrace,
    CheckUnitsMm,
    Pause
};

// One table entry: the path, compared exactly (case and spacing included) with the window's entry
// path, and the rule applied to it.
struct Row {
    const char* path;
    Rule rule;
};

// The table, by the paths of the window's entries: "&Menu>Item" for the menus, "#105>Item" for the
// view's context menu and "#toolbar>prompt" for a button named by its prompt.
const Row kRows[] = {
    {"#toolbar>Traces a collimated  (parallel)  bundle of rays from the lightsource.",
     Rule::LightSource},
    {"&Analyze>&Raytrace>Cone>Eqangle...", Rule::LightSource},
    {"&Analyze>&Raytrace>Cone>Eqsolid...", Rule::LightSource},
    {"&Analyze>&Raytrace>Cone>Fullangle...", Rule::LightSource},
    {"&Analyze>&Display>Rays", Rule::LightSource},
    {"#105>CosineLamp...", Rule::LightSource},
    {"&Analyze>&Raytrace>Collimated>Oval...", Rule::LightSource},
    {"&Analyze>&Raytrace>Collimated>Rectangle...", Rule::LightSource},
    {"&Analyze>&Energy>Encircled...", Rule::SpotFile},
    {"&Analyze>&Energy>X Linear...", Rule::SpotFile},
    {"&Analyze>&Energy>Y Linear...", Rule::SpotFile},
    {"&Analyze>&Display>AltSurfaces...", Rule::Objects},
    {"&Analyze>&Display>Extents...", Rule::Objects},
    {"#105>Parameters...", Rule::Objects},
    {"&Edit>Translate...", Rule::Objects},
    {"&Edit>Rotate...", Rule::Objects},
    {"#105>AltSurfaces>Aspheric...", Rule::Objects},
    {"#105>AltSurfaces>Fresnel...", Rule::Objects},
    {"#105>AltSurfaces>Grating...", Rule::Objects},
    {"#105>AltSurfaces>Toric...", Rule::Objects},
    {"#105>Center...", Rule::Objects},
    {"#105>Extents...", Rule::Objects},
    {"#toolbar>Modify volume absorbtion component of an object medium.", Rule::Objects},
    {"&Modify>Polynet...", Rule::Objects},
    {"#105>SurfaceAttrib...", Rule::Objects},
    {"#toolbar>Add a hole to a single surface mirror.", Rule::Objects},
    {"#toolbar>Display numerical text showing object location geometry - placement and rotation",
     Rule::Objects},
    {"&Analyze>&Display>Object...", Rule::Objects},
    {"&Edit>Remove...", Rule::Objects},
    {"&Analyze>&Display>Geometry", Rule::Objects},
    {"&Analyze>&Display>Surface...", Rule::Objects},
    {"#105>SurfaceHole...>Delete...", Rule::Objects},
    {"#105>SurfaceHole...>Oval...", Rule::Objects},
    {"#105>SurfaceHole...>Rectangular...", Rule::Objects},
    {"#toolbar>Display the objects placement and adjust it numerically.", Rule::Objects},
    {"#105>Scatterer>PowerLaw...", Rule::Objects},
    {"#105>Scatterer>X-Y Exponential...", Rule::Objects},
    {"#105>Scatterer>Gaussian...", Rule::Objects},
    {"#105>Scatterer>Lambertian...", Rule::Objects},
    {"#105>Scatterer>None...", Rule::Objects},
    {"#105>Scatterer>Show...", Rule::Objects},
    {"&File>&Open...", Rule::Always},
    {"&File>HPGL export...", Rule::Always},
    {"&File>ImportSTL...", Rule::Always},
    {"&File>ReRunLastMacro", Rule::LastMacro},
    {"&File>ClearReRunMacro", Rule::LastMacro},
    {"&File>EditLastMacro", Rule::LastMacro},
    {"#105>CopyBitmap", Rule::HeldBitmap},
    {"&Analyze>&Energy>RepeatLast", Rule::EnergyRepeat},
    {"&File>Import&IGES...", Rule::Never},
    {"&Options>AddRays", Rule::CheckAddRays},
    {"&Options>Preferences>PopUpOnError", Rule::CheckErrorPopup},
    {"#105>AdvancedTraceEngine", Rule::CheckAdvancedTrace},
    {"&Window>SetUnits>mm", Rule::CheckUnitsMm},
    {kPauseMacroPath, Rule::Pause},
};

} // namespace

std::optional<MenuItemState> documentMenuItemState(const std::string& path,
                                                   const DocumentMenuState& s) {
    // A linear scan where the first matching row wins, so a path listed twice would only ever get
    // its first rule.
    for (const Row& row : kRows) {
        if (path != row.path) continue;
        // Starts from the defaults, enabled and unchecked, so each case sets only what its rule
        // decides; Always returns the defaults untouched.
        MenuItemState m;
        switch (row.rule) {
        case Rule::LightSource:
            m.enabled = s.currentLightSource > 0;
            break;
        case Rule::SpotFile:
            m.enabled = s.spotFileAvailable;
            break;
        case Rule::Objects:
            m.enabled = s.objectCount > 0;
            break;
        case Rule::Always:
            break;
        case Rule::LastMacro:
            m.enabled = !s.lastMacroPath.empty();
            break;
        case Rule::HeldBitmap:
            m.enabled = s.heldBitmap;
            break;
        case Rule::EnergyRepeat:
            m.enabled = s.energyRepeat;
            break;
        case Rule::Never:
            m.enabled = false;
            break;
        case Rule::CheckAddRays:
            // The comma operator sets both fields in one statement; the entry keeps its default
            // enabled state.
            m.checkable = true, m.checked = s.addRays;
            break;
        case Rule::CheckErrorPopup:
            m.checkable = true, m.checked = s.errorPopup;
            break;
        case Rule::CheckAdvancedTrace:
            m.checkable = true, m.checked = s.advancedTrace;
            break;
        case Rule::CheckUnitsMm:
            // Only unitsIndex 1 checks the mm entry; every other index leaves it unchecked.
            m.checkable = true, m.checked = s.unitsIndex == 1;
            break;
        case Rule::Pause:
            // Checked while the flag is set; enabled then and while a macro runs, so that the
            // flag can be set at all.
            m.enabled = s.paused || s.macroRunning;
            m.checkable = true, m.checked = s.paused;
            break;
        }
        return m;
    }
    // No row matched, so the caller leaves the entry as it is.
    return std::nullopt;
}

const std::vector<std::string>& documentMenuTexts() {
    // Built once, on the first call, from kRows in table order, so the returned reference stays
    // valid and lists exactly the governed paths.
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        for (const Row& row : kRows)
            out.emplace_back(row.path);
        return out;
    }();
    return texts;
}

DocumentMenuModule& documentMenuModule() {
    static DocumentMenuModule module;
    return module;
}

void resetDocumentMenuState() {
    // Assigning a default-constructed module empties lastMacroPath and drops any placementDialog.
    documentMenuModule() = DocumentMenuModule{};
}

std::optional<std::string> runMacroCommandText(const std::string& path) {
    // A path the reader would not give back whole is refused before anything is composed.
    if (!macroNamePassesWhole(path)) return std::nullopt;
    std::string text = "macro/run/name=\"";
    // Each quote is doubled, so the path a"b becomes macro/run/name="a""b".
    for (char c : path) {
        text += c;
        if (c == '"') text += '"';
    }
    text += "\"";
    // Checked after quoting, because the doubled quotes, the prefix and the closing quote all
    // count toward the reader's limit.
    if (text.size() > static_cast<std::size_t>(kLineSignificant)) return std::nullopt;
    return text;
}

namespace {

// True when `word` (lower case) is the reader's unique abbreviation of the clear command.
bool isClearWord(const std::string& word) {
    // Counts the keywords that start with `word`; it is clear only when exactly one keyword
    // matches and that keyword is clear. So "cl" passes only if no other keyword starts with "cl",
    // and an empty word never matches.
    int matches = 0;
    const char* match = nullptr;
    for (int i = 0; i < kCommandKeywordCount; ++i)
        if (!word.empty() && std::strncmp(commandKeywords[i], word.c_str(), word.size()) == 0) {
            ++matches;
            match = commandKeywords[i];
        }
    return matches == 1 && std::strcmp(match, "clear") == 0;
}

// True when one of the commands of a macro line is clear: commands are split at ';' outside
// quoted strings; '&' ends what the line holds, and a '#' line is a comment.
bool lineClears(const std::string& line) {
    const std::size_t n = line.size();
    std::size_t i = 0;
    while (i < n) {
        // Skips leading blanks. The '\0' test is needed because strchr would find the terminator
        // of " \t\r" for a NUL byte and treat it as a blank.
        while (i < n && std::strchr(" \t\r", line[i]) && line[i] != '\0')
            ++i;
        if (i >= n || line[i] == '#' || line[i] == '&') return false;
        std::string word;
        // The word ends at a blank, '/', ';', '&' or a quote, and is lower-cased so "CLEAR/x"
        // counts too; a NUL also ends it, for the same strchr reason.
        for (; i < n && line[i] != '\0' && !std::strchr(" \t\r/;&\"", line[i]); ++i)
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(line[i])));
        if (isClearWord(word)) return true;
        // On to the next command of the line.
        bool quoted = false;
        // Skips the rest of this command, toggling on each quote so that a ';' or '&' inside a
        // quoted string does not end it. An unclosed quote runs to the end of the line.
        for (; i < n; ++i) {
            if (line[i] == '"') {
                quoted = !quoted;
            } else if (!quoted && line[i] == '&') {
                return false;
            } else if (!quoted && line[i] == ';') {
                ++i;
                break;
            }
        }
    }
    return false;
}

} // namespace

bool macroClearsModel(const std::string& path) {
    // A regular file only, opened without waiting: a FIFO or a device must not hold the menu up.
    std::FILE* f = platform::openRegularForRead(path);
    // A path that cannot be opened as a regular file counts as not clearing.
    if (!f) return false;
    // A line at a time, as much of it as the reader keeps: a macro of any size costs no memory.
    bool clears = false;
    std::string line;
    int c;
    // Reading stops as soon as one line clears.
    while (!clears && (c = std::getc(f)) != EOF) {
        if (c == '\n') {
            clears = lineClears(line);
            line.clear();
        } else if (line.size() < static_cast<std::size_t>(kLineStored)) {
            line += static_cast<char>(c);
        }
    }
    // The last line may lack a newline, so it is judged here; this runs only when no earlier line
    // cleared.
    if (!clears) clears = lineClears(line);
    std::fclose(f);
    return clears;
}

std::optional<std::vector<std::string>> placementToolTexts(const PlacementToolValues& v) {
    const double values[6] = {v.x, v.y, v.z, v.alpha, v.beta, v.gamma};
    std::string place = "place/rotations " + v.name;
    for (double value : values) {
        // A single NaN or infinity refuses the whole set.
        if (!std::isfinite(value)) return std::nullopt;
        // %.17lg prints enough significant digits to read the same double back, so the log replays
        // the exact value.
        place += formatCText(" %.17lg", value);
    }
    place += " " + v.reference;
    // Only the place line is length-checked; the other two lines are short apart from the name.
    if (place.size() > static_cast<std::size_t>(kLineSignificant)) return std::nullopt;
    std::vector<std::string> texts{"# > adjust placement"};
    if (v.placed) texts.push_back("remove " + v.name);
    texts.push_back(place);
    return texts;
}

CopiedText copyLastScreenLines(const std::string& screenText, int count) {
    CopiedText out;
    // A count of 0 or below becomes 100; the note differs between 0 and negative counts only by
    // its ending.
    if (count < 1) {
        out.note = count == 0 ? "Copying last 100 lines." : "Copying last 100 lines...";
        count = 100;
    }
    // Counted, not split: a text of millions of short lines costs no more than itself.
    const long long newlines = std::count(screenText.begin(), screenText.end(), '\n');
    // A text that does not end in a newline has one more, unterminated line: "a\nb" has 1 newline
    // and 2 lines.
    const bool open = !screenText.empty() && screenText.back() != '\n';
    const long long lines = newlines + (open ? 1 : 0);
    const int total = static_cast<int>(std::min<long long>(lines, INT_MAX));
    // For example, 250 lines with a count of 100 skip the first 150 lines.
    const long long first = lines > count ? lines - count : 0;
    std::size_t at = 0;
    // Each find lands on a newline, because first is at most lines - 1, which is at most newlines;
    // so `at` never passes the end of the text.
    for (long long i = 0; i < first; ++i)
        at = screenText.find('\n', at) + 1;
    out.text = screenText.substr(at);
    out.linesCopied = static_cast<int>(lines - first);
    out.linesTotal = total;
    const std::size_t block = out.text.size() + 16;
    // The report prints the count asked for (100 after the default), then the lines copied, the
    // total, and the copied length beside that length plus 16.
    out.report = formatCText(
        "%d (%d) lines in output, %d total. Stored %d chars in %d sized buffer.", count,
        out.linesCopied, total, static_cast<int>(out.text.size()), static_cast<int>(block));
    return out;
}

std::string screenTextTail(const std::string& path, long long most, long long& leftOut) {
    leftOut = 0;
    std::FILE* f = platform::openRegularForRead(path);
    if (!f) return {};
    std::string text;
    // If the seek to the end fails, the result is empty and leftOut stays 0.
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long long size = std::ftell(f);
        // For example, a 10000-byte file with most 4000 starts looking at byte 6000.
        long long from = size > most ? size - most : 0;
        if (from > 0 && std::fseek(f, static_cast<long>(from), SEEK_SET) == 0) {
            // From the first whole line of the tail.
            int c;
            // Skips the partial line. `from` ends just past the first newline, so leftOut counts
            // every byte skipped.
            while ((c = std::getc(f)) != EOF && c != '\n')
                ++from;
            ++from;
        } else {
            // A file no longer than `most`, or one whose seek fails, is read from its start.
            std::fseek(f, 0, SEEK_SET);
            from = 0;
        }
        leftOut = from;
        char block[1 << 16];
        std::size_t got;
        // Reads in 64 KiB blocks until the end of the file.
        while ((got = std::fread(block, 1, sizeof block, f)) > 0)
            text.append(block, got);
    }
    std::fclose(f);
    return text;
}

std::vector<std::string> editorCommandLine(const std::string& path, const char* visual,
                                           const char* editor) {
    std::vector<std::string> args;
    // $VISUAL is tried before $EDITOR; a null, empty or all-blank value is skipped.
    for (const char* program : {visual, editor}) {
        if (!program || !*program) continue;
        // The value is split on whitespace with no shell quoting, so "code --wait" gives two
        // arguments.
        std::istringstream words(program);
        for (std::string w; words >> w;)
            args.push_back(w);
        if (!args.empty()) break;
    }
    // Neither variable gave a word, so xdg-open opens the path.
    if (args.empty()) args.push_back("xdg-open");
    args.push_back(path);
    return args;
}
