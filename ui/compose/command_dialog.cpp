/*
 * Turns a command path and a mode into one command text. It loads the define template for the
 * path. Through the seam it then asks for an object name (define paths that do not redefine), the
 * parameter rows (other paths and redefinitions) and, for modes 2 to 4, a reflective side. It
 * joins the path, the name and the values into one text. Every exit that returns nothing goes
 * through clearRedefinition first. The template's rows are read from the shared defineParams
 * object after the load.
 */
#include "ui/compose/command_dialog.h"

#include <cstring>

#include "command/interpreter/reader.h"
#include "command/text/number_text.h"
#include "parts/templates/define_params.h"
#include "ui/compose/field_text.h"

namespace {

// Longest object name the name checks accept, passed with each refusal text.
constexpr std::size_t kObjectNameLength = 19;

// The mark hook may be unset; redefine mode is reset to 0 either way.
void clearRedefinition(const CommandDialogContext& context) {
    if (context.clearRedefinitionMark) context.clearRedefinitionMark();
    setRedefineMode(0);
}

bool isDefinePath(const std::string& path) {
    // Only a prefix test, so any path beginning with these six letters counts; a shorter path
    // compares unequal and is not a define path.
    return path.compare(0, 6, "define") == 0;
}

} // namespace

// Mode 2 gives inside/outside and mode 3 concave/convex; any other mode gives front/back, so mode
// 3 with Back yields "/convex".
std::string sideSuffix(int mode, ReflectiveSide side) {
    if (side == ReflectiveSide::Both) return "/both";
    const bool front = side == ReflectiveSide::Front;
    switch (mode) {
    case 2: return front ? "/inside" : "/outside";
    case 3: return front ? "/concave" : "/convex";
    default: return front ? "/front" : "/back";
    }
}

std::string parameterRefusal(const ParameterRequest& answer) {
    // Mode 0 has no name field; below 0 an empty name stands for an unnamed object.
    if (answer.mode != 0 && !answer.objectName.empty() &&
        !isObjectField(answer.objectName, kObjectNameLength))
        return commandNameRefusal("Object name", kObjectNameLength);
    return {};
}

std::optional<std::string> composeCommandDialog(int mode, const std::string& path,
                                                const CommandDialogContext& context,
                                                CommandDialogSeam& seam) {
    // 1. The template; presets made before survive the load.
    const bool found = path.size() >= 3 && path.size() <= 254 &&
                       defineParams.LoadTemplate(path.c_str()) != 0;
    // 2.
    if (context.verifyTrace) seam.infoBox("start to fill parambox");
    // 3. A define path asks for the new object's name first.
    std::string name;
    // Redefinition applies only when the context asks for it and the path is a define path;
    // otherwise the context flag is ignored.
    const bool redefining = context.redefining && isDefinePath(path);
    if (isDefinePath(path) && !redefining) {
        std::string refusal;
        for (;;) {
            auto answer = seam.askObjectName(refusal);
            if (!answer) {
                clearRedefinition(context);
                return std::nullopt;
            }
            // An empty answer is accepted as an unnamed object; any other answer must pass
            // isCommandName or the dialog is shown again with the refusal.
            if (answer->empty() || isCommandName(*answer, kObjectNameLength)) {
                name = *answer;
                break;
            }
            refusal = commandNameRefusal("Object name", kObjectNameLength);
        }
    }
    ParameterRequest request;
    request.mode = mode;
    // 4. The selected object.
    if (mode < 0) {
        // A view object below 1 means no object is selected.
        if (context.viewObject < 1) {
            seam.infoBox("Error: no object defined.");
            clearRedefinition(context);
            return std::nullopt;
        }
        request.values[0] = context.viewObject;
        name = context.viewObjectLabel;
        // A label starting with a digit counts as no name, so the object is passed by its number
        // in values[0].
        if (!name.empty() && name[0] >= '0' && name[0] <= '9') name.clear();
    }
    // 5.
    if (!found) {
        seam.infoBox("Error: Could not obtain parameters for " + path + "\n");
        clearRedefinition(context);
        return std::nullopt;
    }
    // 6. The template's values fill the fields.
    if (context.verifyTrace) seam.infoBox("commence filling box values");
    for (int i = 0; i < kParameterRows; ++i) {
        const char* text = defineParams.paramValues[i];
        // A row with empty template text keeps its earlier value, such as the object number placed
        // in values[0] above.
        if (text[0] == '\0') continue;
        if (auto v = parseNumberText(text))
            request.values[i] = *v;
        else
            request.values[i] = 0; // a value word that is no number reads as 0
    }
    if (context.verifyTrace) seam.infoBox("setting param names");
    // The template's count is clamped to the field rows: 12 becomes 10 and -1 becomes 0.
    request.count = defineParams.paramCount < 0             ? 0
                    : defineParams.paramCount > kParameterRows ? kParameterRows
                                                             : defineParams.paramCount;
    for (int i = 0; i < request.count; ++i)
        request.names[i] = defineParams.paramNames[i];
    request.title = path;
    request.objectName = redefining ? context.viewObjectLabel : name;
    if (context.verifyTrace) seam.infoBox("ready to do modal");
    // 7. The parameter dialog, except for a define path (unless it redefines an object).
    if (!isDefinePath(path) || redefining) {
        std::string refusal;
        for (;;) {
            if (!seam.askParameters(request, refusal)) {
                clearRedefinition(context);
                return std::nullopt;
            }
            refusal = parameterRefusal(request);
            // A redefined object must keep its current label; a rename is refused and the dialog
            // reopens.
            if (refusal.empty() && redefining && request.objectName != context.viewObjectLabel)
                refusal = "The object keeps its name " + context.viewObjectLabel +
                          "; rename it in the ObjectBox.";
            if (refusal.empty()) break;
        }
        // A redefinition is named by the object it replaces, not by the define line.
        name = redefining ? std::string() : request.objectName;
    }
    int count = request.count;
    auto values = request.values;
    // 8. A named object travels as its name, not its number.
    if (mode < 0 && !name.empty()) {
        // The object number in values[0] is dropped by shifting left: values {7, 1.5, 2} with
        // count 3 and name "lens" become {1.5, 2, 0, ...} with count 2.
        for (int i = 0; i + 1 < kParameterRows; ++i)
            values[i] = values[i + 1];
        values[kParameterRows - 1] = 0;
        count = count > 0 ? count - 1 : 0;
    }
    // 9.
    if (mode == -3 && request.doAll) count = -1;
    // 10.
    std::string text = path;
    // A count of -1 (mode -3 with Do All) leaves the path alone, with no name or values.
    if (count >= 0) {
        text += " " + name;
        for (int i = 0; i < count; ++i)
            text += " " + numberText(values[i]);
    }
    // Both suffix insertions go at the end of the path's first word, before the name and values.
    const std::size_t wordEnd = std::min(path.find(' '), path.size());
    // 11. The data-output file goes right after the path word.
    if (mode == -2 && context.dataOutputOn)
        text = text.substr(0, wordEnd) + "/filename=" + fileNameValue(context.dataOutputFile) +
               text.substr(wordEnd);
    // 12. Mirrors and cavities: the reflective side.
    if (mode >= 2 && mode <= 4) {
        auto side = seam.askSide(mode);
        if (!side) {
            clearRedefinition(context);
            return std::nullopt;
        }
        text = text.substr(0, wordEnd) + sideSuffix(mode, *side) + text.substr(wordEnd);
    }
    // The length is checked after every insertion, so the suffixes count toward the limit.
    if (text.size() > kComposedCommandLimit) {
        seam.errorBox("Error: command too long: " + text.substr(0, 40) + "...");
        clearRedefinition(context);
        return std::nullopt;
    }
    return text;
}
