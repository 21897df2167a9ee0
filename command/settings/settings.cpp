/*
 * Keeps one program-wide SettingsState and one SettingsHooks, each a function-local static built
 * on first call, so the header's reference aliases bind to the same objects whatever the order of
 * static initialisation. The setters store their argument unchecked. resetSettings writes a fixed
 * set of defaults and calls each optional hook only when it is set. It then reads the settings
 * file over those defaults, so a key present in the file wins; resetSettingsState instead restores
 * every member initialiser.
 */
#include "command/settings/settings.h"

#include "command/settings/color_tables.h"
#include "command/settings/settings_file.h"

SettingsState& settingsState() {
    static SettingsState s;
    return s;
}

void resetSettingsState() {
    // Assigns a fresh value into the same static object rather than replacing it, so every
    // reference taken from settingsState(), the header's aliases included, stays valid and sees
    // the reset values.
    settingsState() = SettingsState{};
}

SettingsHooks& settingsHooks() {
    static SettingsHooks h;
    return h;
}

void setSaveRays(int value) {
    settingsState().saveRays = value;
}

void setSpotsOff(int value) {
    settingsState().spotsOff = value;
}

void setAddRays(int value) {
    settingsState().addRays = value;
}

void setFresnelOn(int value) {
    settingsState().fresnelOn = value;
}

void setEnergyPercentage(int value) {
    settingsState().energyPercentage = value;
}

void setEnergyDensity(int value) {
    settingsState().energyDensity = value;
}

void setEnergyAbsolute(int value) {
    settingsState().energyAbsolute = value;
}

void setAutoplot(int value) {
    settingsState().autoPlot = value;
}

void setPlotmax(double value) {
    settingsState().plotMax = value;
}

void setAutoRetrace(int value) {
    settingsState().autoRetrace = value;
}

void setAutoRedraw(int value) {
    settingsState().autoRedraw = value;
}

void setViewFrame(int value) {
    settingsState().viewFrame = value;
}

void setViewBox(int value) {
    settingsState().viewBox = value;
}

void setViewGrid(int value) {
    settingsState().viewGrid = value;
}

void setMonochrome(int value) {
    settingsState().monochrome = value;
}

void setViewRays(int value) {
    settingsState().viewRays = value;
}

void setOrthogonalMode(int value) {
    settingsState().orthogonalMode = value;
}

void setMemsplit(int value) {
    settingsState().memsplit = value;
}

void setAspect(double value) {
    settingsState().aspect = value;
}

// axis indexes the three-element gridIncrements directly, so callers must pass 0, 1 or 2.
void setGridIncrement(int axis, double value) {
    settingsState().gridIncrements[axis] = value;
}

void setArrowHeadSize(double value) {
    settingsState().arrowHeadSize = value;
}

void setWorkbox(const WorkboxRecord& box) {
    settingsState().workbox = box;
}

void setWavelengthsChanged(int value) {
    settingsState().wavelengthsChanged = value;
}

// slot must lie in 0 to kWavelengthSlots - 1; nothing here checks it, and setWavelength below has
// the same rule.
void setWeight(int slot, double value) {
    settingsState().weightTable[slot] = value;
}

void setMaxRayDepth(int value) {
    settingsState().maxRayDepth = value;
}

void setMinRayEnergy(double value) {
    settingsState().minRayEnergy = value;
}

void setMaxGhosts(int value) {
    settingsState().maxGhosts = value;
}

void setRayRoulette(int value) {
    settingsState().rayRoulette = value;
}

void setProximityGlueDistance(double value) {
    settingsState().proximityGlueDistance = value;
}

void setIterationMaxCount(int value) {
    settingsState().iterationMaxCount = value;
}

void setIterationTolerance(double value) {
    settingsState().iterationTolerance = value;
}

void setSphLensVertex(int value) {
    settingsState().sphLensVertex = value;
}

void setWavelength(int slot, double value) {
    settingsState().wavelengthTable[slot] = value;
}

void setCurrentUnit(int value) {
    settingsState().unitIndex = value;
}

void setRayRainbow(int value) {
    settingsState().rayRainbow = value;
}

void setFletchOn(int value) {
    settingsState().fletchOn = value;
}

void setArrowPosition(double value) {
    settingsState().arrowPosition = value;
}

void setWireframeDetail(int value) {
    settingsState().wireframeDetail = value;
}

const char* currentUnitName() {
    int i = settingsState().unitIndex;
    // Any index outside 0 to 4, such as -1 or 7, falls back to entry 4, the blank name.
    return (i >= 0 && i < 5) ? unitNames[i] : unitNames[4];
}

// Members not written below, such as the wavelength and weight tables, rayRoulette or
// arrowPosition, keep their current values; iterationMaxCount and iterationTolerance get 20 and
// 1e-6 here, not the load-time 7 and 1e-12.
void resetSettings() {
    auto& s = settingsState();
    auto& hooks = settingsHooks();
    s.energyPercentage = 0;
    s.energyDensity = 0;
    s.savedEcho = 0;
    s.workbox = WorkboxRecord{};
    s.fletchOn = 0;
    resetColorMap();
    if (hooks.setSunPosition) hooks.setSunPosition(10.0, 20.0, 255.0, 1);
    s.viewFrame = 1;
    s.unitIndex = 0;
    for (double& g : s.gridIncrements)
        g = 10.0;
    s.fresnelOn = 0;
    s.addRays = 0;
    s.rayRainbow = 0;
    if (hooks.setViewAngles) hooks.setViewAngles(45.0, 20.0);
    s.memsplit = 0;
    s.proximityGlueDistance = 0.0;
    s.iterationMaxCount = 20;
    s.iterationTolerance = 1e-6;
    s.spotsOff = 0;
    s.maxRayDepth = 140;
    s.minRayEnergy = 0.01;
    s.maxGhosts = 2;
    s.autoRetrace = 1;
    s.autoRedraw = 1;
    s.energyAbsolute = 1;
    s.saveRays = 1;
    // Runs after the defaults so that keys present in the settings file, such as memsplit or
    // energyDensity, override them; a key missing from the file keeps the default just written.
    loadIniSettings();
    if (hooks.resetOpticalPathMode) hooks.resetOpticalPathMode();
}

void newDocumentSettingsStep() {
    settingsState().memsplit = 0;
}
