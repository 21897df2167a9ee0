// The global settings of the model and of the display: the values SET changes and SHOW prints,
// the flags kept in the settings file, and the defaults of the settings reset. Every subsystem
// reads them from here; none keeps a copy.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "command/messages/messages.h"

inline constexpr int kWavelengthSlots = 12;
inline constexpr int kMaxTraceDepth = 150; // the ray tree's size

// Centre and half sizes of the model box that every view fits.
struct WorkboxRecord {
    double center[3] = {0.0, 0.0, 0.0};
    double halfSize[3] = {75.0, 50.0, 100.0};
};

// Every member starts at its value at program load (ResetSettings does not run at start-up).
struct SettingsState {
    // Optics and the tracers.
    int fresnelOn = 0;
    int maxRayDepth = 140;
    double minRayEnergy = 0.01;
    int maxGhosts = 2;
    int rayRoulette = 0;
    double proximityGlueDistance = 0.0;
    int iterationMaxCount = 7;
    double iterationTolerance = 1e-12;
    int sphLensVertex = 0;
    double wavelengthTable[kWavelengthSlots] = {0.5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    double weightTable[kWavelengthSlots] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int wavelengthsChanged = 0;

    // Ray and spot data files.
    int saveRays = 1;
    int spotsOff = 0;
    int addRays = 0;

    // Energy reports.
    int energyPercentage = 0;
    int energyDensity = 0;
    int energyAbsolute = 1;
    int autoPlot = 0;
    double plotMax = 100.0; // until the settings file is read

    // Model box, grid and units.
    WorkboxRecord workbox;
    int unitIndex = 0;                       // into unitNames
    double gridIncrements[3] = {10, 10, 10}; // grid spacing x, y, z

    // Drawing.
    int rayRainbow = 0;         // rays drawn in 15 colours, cyclicly
    int fletchOn = 0;           // arrow heads on ray segments
    double arrowPosition = 0.5; // fraction of the segment
    double arrowHeadSize = 5.0; // world units
    int viewFrame = 1;
    int viewRays = 0;
    int viewBox = 0;
    int viewGrid = 0;
    int orthogonalMode = 0;
    int monochrome = 0;
    int wireframeDetail = 2; // plot resolution: 1 low, 2 medium, 3 high
    double aspect = 1.5;     // width / height of the drawing surface until the first repaint
    int boardNumber = 0;
    int screenNumber = 0;

    // Interaction.
    int autoRetrace = 1;
    int autoRedraw = 1;
    int viewBeep = 0;
    int silentError = 0;
    int savedEcho = 0; // the echo line of a saved model's settings block

    // Kept in the settings file for the user interface.
    int memsplit = 0;
    int computerType = 0;
    int verifyCommands = 0;  // "verifycom": only kept and written back
    int xsnz = 0;            // "Xsnz": only kept and written back
    int commandLineMode = 0; // "comline": only kept and written back
    int cpu = 0;             // only kept and written back

    // A glass catalog asked for by set/matcatalog, loaded after the command.
    int catalogRequested = 0;
    std::string catalogFileName;

    // The settings-file keys as the last load left them ("key" and its value as written), so
    // that the end of a run writes back only what the run changed.
    std::vector<std::pair<std::string, std::string>> iniLoadedValues;
};

SettingsState& settingsState();
// Restores every setting to its load-time value (tests).
void resetSettingsState();

// The shared settings under their usual names.
inline const int& fresnelOn = settingsState().fresnelOn;
inline const int& maxRayDepth = settingsState().maxRayDepth;
inline const double& minRayEnergy = settingsState().minRayEnergy;
inline const int& maxGhosts = settingsState().maxGhosts;
inline const int& rayRoulette = settingsState().rayRoulette;
inline const double& proximityGlueDistance = settingsState().proximityGlueDistance;
inline const int& iterationMaxCount = settingsState().iterationMaxCount;
inline const double& iterationTolerance = settingsState().iterationTolerance;
inline const int& sphLensVertex = settingsState().sphLensVertex;
inline const auto& wavelengthTable = settingsState().wavelengthTable;
inline const auto& weightTable = settingsState().weightTable;
inline const int& wavelengthsChanged = settingsState().wavelengthsChanged;
inline const int& saveRays = settingsState().saveRays;
inline const int& spotsOff = settingsState().spotsOff;
inline const int& addRays = settingsState().addRays;
inline const int& energyPercentage = settingsState().energyPercentage;
inline const int& energyDensity = settingsState().energyDensity;
inline const int& energyAbsolute = settingsState().energyAbsolute;
inline const int& autoplot = settingsState().autoPlot;
inline const double& plotmax = settingsState().plotMax;
inline const WorkboxRecord& workbox = settingsState().workbox;
inline const int& currentUnit = settingsState().unitIndex;
inline const auto& gridIncrements = settingsState().gridIncrements;
inline const int& rayRainbow = settingsState().rayRainbow;
inline const int& cyclicRayColours = settingsState().rayRainbow;
inline const int& fletchOn = settingsState().fletchOn;
inline const int& rayArrows = settingsState().fletchOn;
inline const double& arrowPosition = settingsState().arrowPosition;
inline const double& arrowHeadSize = settingsState().arrowHeadSize;
inline const int& viewFrame = settingsState().viewFrame;
inline const int& viewRays = settingsState().viewRays;
inline const int& viewBox = settingsState().viewBox;
inline const int& viewGrid = settingsState().viewGrid;
inline const int& orthogonalMode = settingsState().orthogonalMode;
inline const int& monochrome = settingsState().monochrome;
inline const int& wireframeDetail = settingsState().wireframeDetail;
inline const double& aspect = settingsState().aspect;
inline const int& autoRetrace = settingsState().autoRetrace;
inline const int& autoRedraw = settingsState().autoRedraw;
inline const int& memsplit = settingsState().memsplit;
// `errorPopup` (key "errorpopup") belongs to the message layer (command/messages.h).

// Writers from outside the settings module (SET, the settings file and the reset write the
// state themselves). A setter stores the value as given: the commands keep validating.
// The window's direct switches (Options, View, Analyze > Energy > Preferences, Window >
// PlotScaling...) and test fixtures.
void setSaveRays(int value);
void setSpotsOff(int value);
void setAddRays(int value);
void setFresnelOn(int value);
void setEnergyPercentage(int value);
void setEnergyDensity(int value);
void setEnergyAbsolute(int value);
void setAutoplot(int value);
void setPlotmax(double value);
void setAutoRetrace(int value);
void setAutoRedraw(int value);
void setViewFrame(int value);
void setViewBox(int value);
void setViewGrid(int value);
void setMonochrome(int value);
// The view types: the VIEW command, the window's view types and its Solid... tool, and test
// fixtures.
void setViewRays(int value);
void setOrthogonalMode(int value);
void setMemsplit(int value);
// The drawing's own adjustments (the surface's proportion, a grid increment brought into range,
// the automatic arrow heads) and test fixtures.
void setAspect(double value);
void setGridIncrement(int axis, double value);
void setArrowHeadSize(double value);
// The workbox snug (engine/commands/) and test fixtures.
void setWorkbox(const WorkboxRecord& box);
// The part list once its indices follow new wavelengths, the pixel source that traces each ray
// at its own weight, and test fixtures.
void setWavelengthsChanged(int value);
void setWeight(int slot, double value);
// Test fixtures only, in place of the SET a test would otherwise issue.
void setMaxRayDepth(int value);
void setMinRayEnergy(double value);
void setMaxGhosts(int value);
void setRayRoulette(int value);
void setProximityGlueDistance(double value);
void setIterationMaxCount(int value);
void setIterationTolerance(double value);
void setSphLensVertex(int value);
void setWavelength(int slot, double value);
void setCurrentUnit(int value);
void setRayRainbow(int value);
void setFletchOn(int value);
void setArrowPosition(double value);
void setWireframeDetail(int value);

// Unit names by `currentUnit` (index 4 is the blank name).
inline constexpr const char* unitNames[5] = {"cm.", "mm.", "inches", "meters", " "};
const char* currentUnitName();

// Calls from the settings into later subsystems. Each is optional: an unset hook does nothing
// (or, where a result is needed, behaves as stated).
struct SunPosition {
    double azimuth = 0.0;
    double elevation = 0.0;
    double intensity = 255.0;
};
struct SettingsHooks {
    // After every SET: the part list's index refresh and the object-property refresh.
    std::function<int()> updateIndices;
    std::function<void()> refreshProperties;
    // Loads a glass catalog: 0 failure, 1 loaded, 2 already loaded, 3 refused as too large.
    // Unset: 0.
    std::function<int(const std::string&)> loadCatalog;
    // Fits the workbox around the active placed objects. Unset: the workbox stays.
    std::function<void()> snugWorkbox;
    // The sun of the solid renderer: stores and reports a new position; the stored one.
    std::function<void(double azimuth, double elevation, double intensity, int relative)>
        setSunPosition;
    std::function<SunPosition()> sunPosition; // unset: azimuth 0, elevation 0, intensity 255
    // Seeds the trace's random generator (set/shuffle).
    std::function<void(int seed)> seedRandom;
    // The name of the open display file; nothing when none is open. Unset: none is open.
    std::function<std::optional<std::string>()> displayFileName;
    // Closes open handles of rays.dat and spots.dat before SET deletes them.
    std::function<void()> closeRayFiles;
    // The settings reset's view angles and its optical-path output mode.
    std::function<void(double azimuth, double elevation)> setViewAngles;
    std::function<void()> resetOpticalPathMode;
};
SettingsHooks& settingsHooks();

// The settings reset of the document (its Options > ReSet): every setting to its default, in
// order, then the settings file over them, then the optical-path output mode off.
void resetSettings();
// The step of a new document that clears memsplit after the start-up macro.
void newDocumentSettingsStep();
