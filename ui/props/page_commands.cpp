/*
 * Turns the property pages' edited values into command texts for the reader, or into a refusal
 * with no texts. Each compose function first checks its numbers with notFinite, then builds one or
 * more lines and passes them to finish, which refuses the whole set if any line is too long. The
 * choose functions reset a page's labels, defaults and file placeholders when its type changes.
 * quotePageFileName rejects those "<select" placeholders, so a file that was never chosen cannot
 * reach a command. readPageNumber and pageNumberText read page text into numbers and write numbers
 * back to it.
 */
#include "ui/props/page_commands.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "command/interpreter/parsed_command.h"
#include "command/interpreter/reader.h"
#include "parts/attach/source_paths.h"
#include "parts/part.h"
#include "command/text/number_text.h"

namespace {

// A refusal carries these texts and no commands, so none of a page's commands is composed when one
// part fails.
const char* const kNotNumber = "A value is not a number; nothing was applied.";
const char* const kTooLong =
    "The command would be longer than 250 characters; nothing was applied.";
const char* const kBadFile =
    "The file name cannot be passed to a command (empty, not chosen, or holding '|' or a control "
    "character); nothing was applied.";

// The refusal of the first value that is not finite, empty when all are: an infinity gets the
// message a command gives the same number, a NaN the pages' own.
std::string notFinite(const double* values, std::size_t count) {
    // Reports only the first non-finite value. A NaN gets kNotNumber; an infinity gets the
    // command's message for its printed form.
    for (std::size_t i = 0; i < count; ++i) {
        if (std::isfinite(values[i])) continue;
        if (std::isnan(values[i])) return kNotNumber;
        return nonFiniteNumberMessage(pageNumberText(values[i]));
    }
    return {};
}
std::string notFinite(std::initializer_list<double> values) {
    return notFinite(values.begin(), values.size());
}
// The same check for the pages' fixed-size value arrays.
template <std::size_t N> std::string notFinite(const std::array<double, N>& values) {
    return notFinite(values.data(), N);
}

// The result of the composed texts: refused when any is longer than the reader keeps.
ComposedCommands finish(std::vector<std::string> texts) {
    // Every text is checked before any is kept, so one long line refuses them all. An empty vector
    // passes, with no texts and no refusal.
    ComposedCommands c;
    for (const std::string& t : texts)
        if (t.size() > static_cast<std::size_t>(kLineSignificant)) {
            c.refusal = kTooLong;
            return c;
        }
    c.texts = std::move(texts);
    return c;
}

ComposedCommands refuse(std::string why) {
    ComposedCommands c;
    c.refusal = std::move(why);
    return c;
}

// Formats each value and joins the results; every format used here pads or starts with a space,
// which keeps the numbers apart.
std::string numbers(const char* format, const double* values, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += formatCText(format, values[i]);
    return out;
}

} // namespace

std::string pageNumberRefusal(const std::string& text) {
    // Judged as a command would read the word: 1e400 is a number out of range, not a non-number.
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    const std::string word = first == std::string::npos ? "" : text.substr(first, last - first + 1);
    double v = 0;
    // For example, " 1e400 " parses to infinity and gets the out-of-range message, while "abc"
    // gets the quoted not-a-number message.
    if (parseNumber(word.c_str(), &v) && !std::isfinite(v)) return nonFiniteNumberMessage(word);
    return "\"" + text + "\" is not a number; nothing was applied.";
}

bool readPageNumber(const std::string& text, double& value) {
    const char* p = text.c_str();
    double v = 0;
    // scanCDouble advances p past the number it reads.
    if (!scanCDouble(p, v)) return false;
    while (*p == ' ' || *p == '\t')
        ++p;
    // Trailing blanks are allowed, but any other leftover character or a non-finite value rejects
    // the text and leaves `value` untouched.
    if (*p || !std::isfinite(v)) return false;
    value = v;
    return true;
}

std::string pageNumberText(double value) {
    // %.12lg keeps at most 12 significant digits, so 0.1 shows as 0.1 and not as its longer binary
    // expansion.
    return formatCText("%.12lg", value);
}

bool quotePageFileName(const std::string& path, std::string& quoted) {
    // Refuses empty paths and the "<select" placeholders the choose functions set.
    if (path.empty() || path.compare(0, 7, "<select") == 0) return false;
    std::string out = "\"";
    for (unsigned char c : path) {
        // Refuses '|', control characters and DEL. Reading bytes as unsigned char lets bytes above
        // 0x7f pass, instead of being compared as negative values.
        if (c == '|' || c < 0x20 || c == 0x7f) return false;
        out += static_cast<char>(c);
        // A quote inside the name is doubled, as the reader expects.
        if (c == '"') out += '"';
    }
    quoted = out + "\"";
    return true;
}

ComposedCommands composeExtent(const ExtentPageValues& v) {
    // All ten numbers are checked even when the hole section is off, so a non-finite hole value
    // also refuses the extent.
    std::string why = notFinite({v.holeXCenter, v.holeYCenter, v.holeXHalf, v.holeYHalf, v.xMin,
                                 v.yMin, v.zMin, v.xMax, v.yMax, v.zMax});
    if (!why.empty()) return refuse(why);
    std::vector<std::string> texts;
    if (v.holeSection) {
        std::string t = "modify";
        // holeType 1 is rectangular and 2 is oval; any other value deletes the hole and sends no
        // numbers.
        if (v.holeType == 1)
            t += "/hole/rectang ";
        else if (v.holeType == 2)
            t += "/hole/oval ";
        else
            t += "/hole/delete ";
        t += v.name;
        if (v.holeType == 1 || v.holeType == 2) {
            const double hole[4] = {v.holeXCenter, v.holeYCenter, v.holeXHalf, v.holeYHalf};
            t += numbers(" %16.11lg", hole, 4);
        }
        texts.push_back(t);
    }
    const double extent[6] = {v.xMin, v.yMin, v.zMin, v.xMax, v.yMax, v.zMax};
    // The extent line always comes after any hole line, so the hole change runs first.
    texts.push_back("modify/extent " + v.name + numbers(" %16.11lg", extent, 6));
    return finish(std::move(texts));
}

ComposedCommands composeDefinition(const DefinitionPageValues& v) {
    if (std::string why = notFinite(v.values); !why.empty()) return refuse(why);
    std::string t = v.defineText;
    // A selection of 0, or one outside glassNames, adds no material qualifier.
    if (v.glassSelection > 0 && v.glassSelection < static_cast<int>(v.glassNames.size()))
        t += "/material=" + v.glassNames[static_cast<std::size_t>(v.glassSelection)];
    t += " ";
    // A valueCount outside 1..kValues sends no numbers at all.
    if (v.valueCount >= 1 && v.valueCount <= DefinitionPageValues::kValues)
        t += numbers(" %16.11lg", v.values.data(), v.valueCount);
    return finish({t});
}

ComposedCommands composePlacement(const PlacementPageValues& v) {
    if (std::string why = notFinite({v.x, v.y, v.z, v.alpha, v.beta, v.gamma}); !why.empty())
        return refuse(why);
    const double p[6] = {v.x, v.y, v.z, v.alpha, v.beta, v.gamma};
    // insideName follows a space, so an empty insideName leaves the line ending in a space.
    return finish({"plac/rota " + v.name + numbers(" %15.11lg", p, 6) + " " + v.insideName});
}

ComposedCommands composeActivated(const PlacementPageValues& v, bool activated) {
    return finish({(activated ? "activate " : "deactivate ") + v.name});
}

ComposedCommands composeInPlace(const PlacementPageValues& v, bool inPlace) {
    // Taking the object out of place is a remove; putting it back reuses the placement command
    // with the page's values.
    if (inPlace) return composePlacement(v);
    return finish({"remove " + v.name});
}

ComposedCommands composeAttributes(const AttributesPageValues& v) {
    if (std::string why = notFinite({v.refl, v.absor}); !why.empty()) return refuse(why);
    const double a[2] = {v.refl, v.absor};
    return finish({"modify/surface/attributes " + v.name + numbers(" %16.11lg", a, 2)});
}

ComposedCommands composeAltSurface(const AltSurfacePageValues& v) {
    if (std::string why = notFinite(v.values); !why.empty()) return refuse(why);
    std::string prefix;
    int count = 0;
    // The type fixes how many leading values are sent: none 0, toric 3, aspheric 6, fresnel 2,
    // grating 3. All values are checked first, even the ones not sent.
    switch (v.type) {
    case 0:
        prefix = "modify/altsurfaces/none ";
        break;
    case 1:
        prefix = "modify/altsurfaces/toric ";
        count = 3;
        break;
    case 2:
        prefix = "modify/altsurfaces/aspheric ";
        count = 6;
        break;
    case 3:
        // fresnelKind 0 is radial, 1 is x_c, and any other value is y_c.
        prefix = v.fresnelKind == 0   ? "modify/altsurfaces/fresnel/radial "
                 : v.fresnelKind == 1 ? "modify/altsurfaces/fresnel/x_c "
                                      : "modify/altsurfaces/fresnel/y_c  ";
        count = 2;
        break;
    case 4:
        prefix = "modify/altsurfaces/grating ";
        count = 3;
        break;
    case 5:
        // Type 5 sends "# " and the name with no values.
        prefix = "# ";
        break;
    default:
        return ComposedCommands{}; // no type chosen: nothing to issue
    }
    return finish({prefix + v.name + numbers(" %16.11lg", v.values.data(), count)});
}

ComposedCommands composeScattering(const ScatteringPageValues& v) {
    if (std::string why = notFinite(v.values); !why.empty()) return refuse(why);
    std::string t = "modify";
    int count = 0;
    // Counts: none 0, lambertian 1, gaussian 2, powerlaw 2, xy_exponential 3.
    switch (v.type) {
    case 0:
        t += "/scatterer/none ";
        break;
    case 1:
        t += "/scatterer/lambertian ";
        count = 1;
        break;
    case 2:
        t += "/scatterer/gaussian ";
        count = 2;
        break;
    case 3:
        t += "/scatterer/powerlaw ";
        count = 2;
        break;
    case 4:
        t += "/scatterer/xy_exponential ";
        count = 3;
        break;
    default:
        return ComposedCommands{};
    }
    return finish({t + v.name + numbers(" %16.11lg", v.values.data(), count)});
}

ComposedCommands composeFresnel(const FresnelPageValues& v) {
    if (std::string why = notFinite(v.cons); !why.empty()) return refuse(why);
    std::string t = "modify/surface";
    // Fresnel off and on take no constants; metal and lwirmetal send all six.
    switch (v.type) {
    case 0:
        return finish({t + "/fresnel/off " + v.name});
    case 1:
        return finish({t + "/fresnel/on " + v.name});
    case 2:
        t += "/metal/on ";
        break;
    case 3:
        t += "/lwirmetal/on ";
        break;
    default:
        return ComposedCommands{};
    }
    return finish({t + v.name + numbers(" %16.11lg", v.cons.data(), 6)});
}

ComposedCommands composeMedia(const MediaPageValues& v) {
    std::string why = notFinite(v.values);
    // The absorption is checked only after the values pass, so the refusal reported is a value's
    // first.
    if (why.empty()) why = notFinite({v.volumeAbsorption});
    if (!why.empty()) return refuse(why);
    std::vector<std::string> texts;
    // The absorption command is added only when the value differs from the loaded one, so an
    // unchanged page does not send it again.
    if (v.volumeAbsorption != v.absorptionLoaded)
        texts.push_back("modify/object/absor " + v.name + numberWords({v.volumeAbsorption}) + " ");
    // Bulk sends 3 values; grin sends the quoted plugin file and all 9. A bad file name refuses
    // everything, including the absorption line.
    switch (v.materialType) {
    case 0:
        texts.push_back("material/remove " + v.name);
        break;
    case 1:
        texts.push_back("material/bulk/attach " + v.name + numberWords(v.values.data(), 3));
        break;
    case 2: {
        std::string quoted;
        if (!quotePageFileName(v.pluginFile, quoted)) return refuse(kBadFile);
        texts.push_back("material/grin/name=" + quoted + " " + v.name +
                        numberWords(v.values.data(), 9));
        break;
    }
    default:
        break; // no type chosen: only the absorption
    }
    return finish(std::move(texts));
}

ComposedCommands composeSource(const SourcePageValues& v) {
    if (std::string why = notFinite(v.values); !why.empty()) return refuse(why);
    std::string t;
    // Points at the file field of v that the chosen type reads; v outlives this call.
    const std::string* file = nullptr;
    bool values = true;
    switch (v.type) {
    case 0:
        // Type 0 sends a bare modify/source with no file and no values.
        return finish({"modify/source " + v.name});
    case 1:
        t = "modify/source/custom/name=";
        file = &v.dllFile;
        break;
    case 2:
        t = "modify/source/iesna/name=";
        file = &v.tableFile;
        // The IESNA table sends its file and name without the nine values.
        values = false;
        break;
    case 3:
        t = "modify/source/standard/name=";
        file = &v.dllFile;
        break;
    case 4:
        t = "modify/source/gridsrc/name=";
        file = &v.tableFile;
        break;
    default:
        return ComposedCommands{}; // no source choice (a pixel source): nothing
    }
    std::string quoted;
    if (!quotePageFileName(*file, quoted)) return refuse(kBadFile);
    t += quoted + " " + v.name;
    if (values) t += numberWords(v.values.data(), 9);
    return finish({t});
}

void chooseAltSurfaceType(AltSurfacePageValues& v, int type) {
    // Each type sets all six labels and defaults at once; fresnelKind is 0 for the fresnel type
    // and -1 for the others.
    auto set = [&v](std::array<const char*, 6> labels, std::array<double, 6> values, int kind) {
        for (std::size_t i = 0; i < 6; ++i)
            v.labels[i] = labels[i];
        v.values = values;
        v.fresnelKind = kind;
    };
    const char* na = kNotApplicable;
    v.type = type;
    switch (type) {
    case 0:
        set({na, na, na, na, na, na}, {0, 0, 0, 0, 0, 0}, -1);
        break;
    case 1:
        set({"rx", "ry", "ccy", na, na, na}, {100, 200, 0, 0, 0, 0}, -1);
        break;
    case 2:
        set({"cv", "k", "a1", "a2", "a3", "a4"}, {0.2, -1.0, 0, 0, 0, 0}, -1);
        break;
    case 3:
        set({"s", "sp", na, na, na, na}, {50, 100, 0, 0, 0, 0}, 0);
        break;
    case 4:
        set({"frequency", "theta", "order", na, na, na}, {50, 0, 1.0, 0, 0, 0}, -1);
        break;
    default:
        // An unknown type keeps the old labels and values and only resets fresnelKind.
        v.fresnelKind = -1;
        break;
    }
}

// Only the labels change; the values keep what they held.
void chooseScatteringType(ScatteringPageValues& v, int type) {
    const char* na = kNotApplicable;
    v.type = type;
    switch (type) {
    case 1:
        v.labels = {"fraction", na, na};
        break;
    case 2:
        v.labels = {"fraction", "sigma", na};
        break;
    case 3:
        v.labels = {"fraction", "power", na};
        break;
    case 4:
        v.labels = {"fraction", "xsigma", "ysigma"};
        break;
    default:
        v.labels = {na, na, na};
        break;
    }
}

void chooseFresnelType(FresnelPageValues& v, int type) {
    v.type = type;
    // Metal and lwirmetal get their six default constants; any other type zeroes them.
    if (type == 2)
        v.cons = {0.5, 1.0, 1.0, 0.0, 1.5, 0.0};
    else if (type == 3)
        v.cons = {0.5, 1.0, 8.854e-12, 1.78e+14, 5.0e+5, 0.0};
    else
        v.cons = {0, 0, 0, 0, 0, 0};
}

void chooseMediaType(MediaPageValues& v, int type) {
    v.materialType = type;
    // The values are zeroed before the defaults are set, so unused slots hold 0.
    v.values = {};
    if (type == 1) {
        v.labels = {"scatter", "absorb", "anisotropy", "", "", "", "", "", ""};
        v.values[0] = 0.1;
        v.values[1] = 0.2;
        v.values[2] = 0.8;
        v.pluginFile.clear();
    } else if (type == 2) {
        v.labels = {"max step size", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8"};
        v.values[0] = 0.01;
        v.values[1] = 2.0;
        v.values[2] = -0.003085809;
        // quotePageFileName refuses this placeholder until a file is chosen.
        v.pluginFile = "<select dll>";
    } else {
        // An unknown type is treated as 0, no material.
        v.materialType = 0;
        v.labels = {"", "", "", "", "", "", "", "", ""};
        v.pluginFile.clear();
    }
}

void chooseSourceType(SourcePageValues& v, int type) {
    // Every choice clears the values and both file fields; only type 0 also clears the labels, and
    // the others keep theirs.
    v.type = type;
    v.values = {};
    v.dllFile.clear();
    v.tableFile.clear();
    switch (type) {
    case 0:
        for (auto& l : v.labels)
            l.clear();
        break;
    case 1:
        v.dllFile = "<select a source dll>";
        break;
    case 2:
        v.tableFile = "<select a IESNA table>";
        break;
    case 3:
        v.dllFile = "<select a standard DLL>";
        break;
    case 4:
        v.tableFile = "<select a source table>";
        break;
    default:
        break;
    }
}

std::vector<std::string> placementChoices(const std::vector<std::string>& names,
                                          const std::string& pageName) {
    const std::size_t dot = pageName.rfind('.');
    // The page name loses the text after its last dot to give the object's own name (for example
    // "box.3" gives "box"), and that name is not offered.
    const std::string own = dot == std::string::npos ? pageName : pageName.substr(0, dot);
    // kNoEntry always comes first; duplicate names keep their first position.
    std::vector<std::string> out{kNoEntry};
    for (const std::string& n : names) {
        if (n == own || n == kNoEntry) continue;
        if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    }
    return out;
}

std::string tableSourceModule(int sourceType, const std::string& tableFile) {
    // Type 2 maps to the IESNA module; every other type maps to gridsrc.
    return sourceModulePath(sourceType == 2 ? kSourceIesna : kSourceGridsrc, tableFile);
}
