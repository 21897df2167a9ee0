/*
 * Holds the view-mode state and turns the parsed view command into it. Modifier words pick the
 * save export, the view type and the rays, numeric values set angles, image size and object, and
 * requestRedraw repaints the registered view window. setViewType maps a type code onto the system,
 * film, energy and orthogonal flags and the viewType field, falling back to the system view for
 * film and energy without a current detector. viewCommand runs parseViewModifiers before its
 * per-word branches, so the type and the plot file are settled before angles are read or a repaint
 * is asked for.
 */
#include "display/views/view_modes.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "command/interpreter/parsed_command.h"
#include "display/analysis/solid_image.h"
#include "display/plot/plot_files.h"
#include "display/raster/bitmap_holder.h"
#include "display/plot/plot_primitives.h"
#include "display/views/view_host.h"
#include "engine/model/object_table.h"

namespace {

const char* const kExportWords[] = {"save", "iges", " "};
const char* const kViewTypeWords[] = {"system", "orthogonal", "energy", "film",  "x", "y",
                                      "z",      "intensity",  "polar",  "image", " "};
// Codes follow the position of each word in kViewTypeWords: "energy", entry 2, gives code 3,
// "film" gives 2, and "image" gives the system code 0, so both tables must keep the same order and
// length.
const int kViewTypeCodes[] = {0, 1, 3, 2, 4, 5, 6, 7, 12, 0};
const char* const kRaysWords[] = {"rays", " "};
const char* const kAngleValues[] = {"azimuth", "elevation", "distance", " "};
const char* const kImageValues[] = {"nx", "ny", "azimuth", "elevation", "distance", " "};
const char* const kImageNameWords[] = {"name", " "};
const char* const kNoShowWords[] = {"noshow", " "};
const char* const kObjectValues[] = {"object", " "};

constexpr double kMaxImageSide = 640.0;

// Which entry of a table the command's modifiers name, -1 when none; with several, the first.
int modifierChoice(KeywordTable table, const char* label) {
    int found = 0, several = 0, index = 0;
    getModifier(table, &found, &several, &index, label);
    if (!found) return -1;
    // Maps the matched word back to its table position by comparing text up to the " " end marker;
    // a word not in the table gives -1.
    for (int i = 0; std::strcmp(table[i], " ") != 0; ++i)
        if (std::strcmp(table[i], modifierWords[index]) == 0) return i;
    return -1;
}

void readValues(KeywordTable names, int count) {
    getNumericValues(names, count);
}

void readViewAngles() {
    readValues(kAngleValues, 3);
    ViewModeState& s = viewModeState();
    // Each value changes only when given, so "azimuth=30" alone keeps the elevation and the eye
    // distance.
    if (numericGiven[0]) s.viewAzimuth = numericValues[0];
    if (numericGiven[1]) s.viewElevation = numericValues[1];
    if (numericGiven[2]) setEyeDistance(numericValues[2]);
}

bool usableObject(int number) {
    const ObjectRecord* object = getObject(number - 1);
    // number counts from 1 while getObject takes an index from 0; a missing object or any unset
    // flag makes it unusable.
    return object && object->placed && object->defined && object->activated;
}

} // namespace

ViewModeState& viewModeState() {
    static ViewModeState s;
    return s;
}

void resetViewModeState() {
    viewModeState() = ViewModeState{};
}

void setViewWindow(ViewHost* view) {
    viewModeState().viewWindow = view;
}

void setViewAngles(double azimuth, double elevation) {
    ViewModeState& s = viewModeState();
    s.viewAzimuth = azimuth;
    s.viewElevation = elevation;
}

void setViewModes(int system, int film, int energy, int type) {
    ViewModeState& s = viewModeState();
    s.systemMode = system;
    s.filmMode = film;
    s.energyMode = energy;
    s.viewType = type;
}

void setStereoMode(int on) {
    viewModeState().stereoMode = on;
}

void setFacetNormals(int on) {
    viewModeState().facetNormals = on;
}

void setFilmWindow(double centreX, double centreY, double halfWidth, double halfHeight) {
    double* f = viewModeState().filmWindow;
    f[0] = centreX;
    f[1] = centreY;
    f[2] = halfWidth;
    f[3] = halfHeight;
}

void setPaneScale(int pane, const PaneScale& scale) {
    viewModeState().paneScale[pane] = scale;
}

void setSaveRequested(int on) {
    viewModeState().saveRequested = on;
}

void installDisplaySettingsHooks() {
    SettingsHooks& hooks = settingsHooks();
    hooks.setViewAngles = [](double azimuth, double elevation) {
        setViewAngles(azimuth, elevation);
    };
    hooks.displayFileName = []() -> std::optional<std::string> {
        const PlotState& s = plotState();
        if (!s.displayFileOpen) return std::nullopt;
        return s.displayFileName;
    };
}

void setViewType(int type) {
    ViewModeState& s = viewModeState();
    // All modes and the orthogonal flag are cleared first, so a code that no case matches leaves
    // every one of them off.
    s.systemMode = s.energyMode = s.filmMode = s.viewType = 0;
    setOrthogonalMode(0);
    switch (type) {
    case 0:
        s.systemMode = 1;
        break;
    case 1:
        setOrthogonalMode(1);
        break;
    case 2:
        (currentDetector > 0 ? s.filmMode : s.systemMode) = 1;
        break;
    case 3:
        (currentDetector > 0 ? s.energyMode : s.systemMode) = 1;
        break;
    case kViewAxisX:
    case kViewAxisY:
    case kViewAxisZ:
    case kViewPolarRadiometer:
        s.viewType = type;
        break;
    case kViewIntensity:
        s.viewType = type;
        // The intensity type stays set even without a detector, with the system flag turned on
        // beside it.
        if (currentDetector <= 0) s.systemMode = 1;
        break;
    default:
        break;
    }
}

void parseViewModifiers() {
    // Only "save", entry 0 of the table, acts here: it marks the save request and opens the plot
    // file.
    if (modifierChoice(kExportWords, "export modifiers.") == 0) {
        viewModeState().saveRequested = 1;
        openPlotFile(" ");
    }
    const int type = modifierChoice(kViewTypeWords, "viewtypes.");
    if (type >= 0) setViewType(kViewTypeCodes[type]);
    viewModeState().zeroBasedScaling = 1;
}

int viewCommand(const char* word) {
    // A null, empty or " " word stands for "system".
    const std::string w = word && *word && std::strcmp(word, " ") != 0 ? word : "system";
    const int rays = modifierChoice(kRaysWords, " ") >= 0 ? 1 : 0;
    // Asked for the view again, the repaint says again what it found.
    viewModeState().repaintMessages.last.clear();
    parseViewModifiers();
    // Any other view leaves a rendered image behind.
    if (w != "image") setSolidMode(0);
    if (w == "system" || w == "orthogonal") {
        setViewRays(rays);
        readViewAngles();
        requestRedraw();
    } else if (w == "image") {
        readValues(kImageValues, 5);
        // Defaults are 32 by 20; the range test is written so that a NaN fails it too, since every
        // comparison with NaN is false.
        const double nx = numericGiven[0] ? numericValues[0] : 32.0;
        const double ny = numericGiven[1] ? numericValues[1] : 20.0;
        if (!(nx >= 1.0 && nx <= kMaxImageSide && ny >= 1.0 && ny <= kMaxImageSide)) {
            errorText(outputChannel, "Nx and ny must be greater than 0, less than 641.\n");
            errorText(outputChannel, "Try again.\n");
            return 0;
        }
        ViewModeState& s = viewModeState();
        if (numericGiven[2]) s.viewAzimuth = numericValues[2];
        if (numericGiven[3]) s.viewElevation = numericValues[3];
        // Without a distance value the image is rendered from a distance of 1000000.
        const double distance = numericGiven[4] ? numericValues[4] : 1000000.0;
        // The name only switches the file: "null" or an empty name write no TEMP.SOL.
        std::string name = "nul";
        int found = 0, several = 0, index = 0;
        getModifier(kImageNameWords, &found, &several, &index, " ");
        if (found) name = modifierHasValue[index] ? quotedStrings[index] : "";
        // With noshow the image is rendered but no repaint is requested.
        const int show = modifierChoice(kNoShowWords, " ") < 0 ? 1 : 0;
        renderShadedImage(name, static_cast<int>(nx), static_cast<int>(ny), viewAzimuth,
                          viewElevation, 0, show, distance);
        if (show) requestRedraw();
    } else if (w == "x" || w == "y" || w == "z") {
        setViewRays(rays);
        requestRedraw();
    } else if (w == "film" || w == "energy") {
        requestRedraw();
    } else if (w == "polar" || w == "intensity") {
        readValues(kObjectValues, 1);
        // Adding 0.001 before truncation lets 2.9996 select object 3; non-finite or huge values
        // become 0 before the cast, which keeps the cast to int in range.
        const double value = numericValues[0] + 0.001;
        const int number =
            std::isfinite(value) && std::fabs(value) < 1e9 ? static_cast<int>(value) : 0;
        if (!usableObject(number)) {
            // A number that names no usable object switches back to the system view.
            setViewType(0);
        } else {
            setViewObject(number);
            refreshCurrentObjects(1);
        }
    } else if (w == "from_object") {
        setViewRays(rays);
    }
    return 1;
}

void requestRedraw() {
    refreshCurrentObjects(1);
    // The flag is set before the window is told to update, so a paint run from invalidateAndUpdate
    // sees it; without a view window only the flag is set.
    viewModeState().repaintRequested = 1;
    if (ViewHost* view = viewModeState().viewWindow) view->invalidateAndUpdate();
}
