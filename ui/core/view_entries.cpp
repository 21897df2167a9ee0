/*
 * Describes the view window's menu rows, its context menu "#105" and its toolbar buttons as data.
 * Each ViewEntry pairs an id and a path with a click handler and with enabled and checked tests.
 * ViewMenus appends rows menu by menu and hands out automatic ids in call order. Its handlers
 * capture the view pointer, and some capture the shared view state by reference, so the entries
 * must not outlive the view or that state. The tests are judged against a ViewSnapshot that
 * takeViewSnapshot copies from the globals, and every enabled test includes the idle check.
 * runTour replays a range of command keywords through the command loop and records each command
 * line it reaches in tour.txt.
 */
#include "ui/core/view_entries.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "command/document/document.h"
#include "command/interpreter/aliases.h"
#include "command/interpreter/command_table.h"
#include "command/interpreter/parsed_command.h"
#include "command/interpreter/reader.h"
#include "command/settings/settings.h"
#include "display/plot/plot_files.h"
#include "display/analysis/film_plane_analysis.h"
#include "display/plot/plot_primitives.h"
#include "display/raster/bitmap_holder.h"
#include "display/views/annotations.h"
#include "display/views/view_modes.h"
#include "engine/files/ray_files.h"
#include "engine/model/current_objects.h"
#include "engine/model/model_version.h"
#include "engine/model/object_table.h"
#include "parts/part_list.h"
#include "parts/templates/define_params.h"
#include "platform/temp_file.h"
#include "ui/core/dib.h"
#include "ui/core/selected_radiometer.h"
#include "ui/core/shell_state.h"
#include "ui/core/view_controller.h"
#include "ui/core/selected_source.h"
#include "ui/core/view_state.h"

namespace {

using Pred = std::function<bool(const ViewSnapshot&)>;

// This is the default enabled test of every row: an entry can be clicked only while no command is
// running. when() puts this same test in front of any extra condition.
bool idle(const ViewSnapshot& s) {
    return !s.commandRunning;
}

// The part named like viewObject carries a radiometer.
bool viewObjectRadiometer() {
    // The radiometer lookup is optional. It maps an object's label to an optional value, and only
    // whether a value is present matters here.
    const auto& source = bitmapState().radiometer;
    // viewObject is 1-based, so object n is at table index n - 1. A missing lookup, no selection
    // or an empty slot each give false before any label is looked up.
    if (!source || viewObject < 1 || !getObject(viewObject - 1)) return false;
    return source(objectLabel(viewObject)).has_value();
}

void removeDataFile(const std::string& path) {
    // The error_code overload keeps a missing or locked file from throwing. The result is ignored,
    // so removing a file that never existed does nothing.
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

} // namespace

// Copies every global and shared flag the row tests read into one value, so all of a menu's
// enabled and checked states are judged against the same moment. The caller says whether a command
// is running.
ViewSnapshot takeViewSnapshot(bool commandRunning) {
    const QelViewState& v = qelViewState();
    ViewSnapshot s;
    s.commandRunning = commandRunning;
    s.objectCount = objectCount;
    s.viewType = viewType;
    s.systemMode = systemMode;
    s.orthogonalMode = orthogonalMode;
    s.filmMode = filmMode;
    s.energyMode = energyMode;
    s.solidMode = solidMode;
    s.memsplit = memsplit != 0;
    s.hasRenderedImage = !imageDib.empty();
    // A negative handle means no spot file is open; the Energy view type is enabled only when this
    // is true.
    s.spotFileOpen = spotFileHandle >= 0;
    s.currentDetector = currentDetector;
    s.selectorMode = v.selectorMode;
    s.resolution = wireframeDetail;
    s.unit = currentUnit;
    s.gridSnap = v.gridSnap;
    s.energyAbsolute = energyAbsolute;
    s.energyDensity = energyDensity;
    s.energyPercentage = energyPercentage;
    s.viewRays = viewRays;
    s.viewBox = viewBox;
    s.viewFrame = viewFrame;
    s.viewGrid = viewGrid;
    s.facetNormals = viewModeState().facetNormals;
    s.autoRedraw = autoRedraw;
    s.autoRetrace = autoRetrace;
    s.stereo = stereoMode;
    s.autoFletch = v.autoFletch;
    s.spotColourByEnergy = filmPlaneState().spotColourByEnergy;
    s.fresnel = fresnelOn;
    s.advancedTrace = v.advancedTrace;
    s.saveRays = saveRays;
    s.spotsOff = spotsOff;
    s.dataOutputOn = v.dataOutputOn;
    s.verifyTrace = v.verifyTrace;
    s.autoScan = v.autoScan;
    s.monochrome = monochrome;
    s.rayRainbow = rayRainbow;
    s.sphLensVertex = sphLensVertex;
    s.quickRayHighlight = v.quickRayHighlight;
    s.quickSurfaceHighlight = v.quickSurfaceHighlight;
    // Unlike the plain copies around it, this looks up a label each time a snapshot is taken.
    s.viewObjectHasRadiometer = viewObjectRadiometer();
    s.selectedPolynetRadiometer = IsSelectedPolynetRadiometer() != 0;
    // Only a selected, existing object whose type code is not 14 enables the numeric-definition
    // button. With viewObject 0 the pointer stays null and the flag false.
    const ObjectRecord* o = viewObject > 0 ? getObject(viewObject - 1) : nullptr;
    s.viewObjectDefinable = o && o->typeCode != 14;
    return s;
}

// Walks the command keywords from "photometry" up to, but not including, "raytrace". Each one is
// replayed through the command loop until the tour state shows no untried choice, with one line
// written per replay.
void runTour(CQelView& view) {
    CQelDoc* doc = view.ui().document();
    // Without a document nothing runs and no file is touched.
    if (!doc) return;
    // Written beside its place and renamed at the end, so a tour cut short leaves the last one.
    namespace fs = std::filesystem;
    const fs::path path = fs::path(programHome.empty() ? "." : programHome) / "tour.txt";
    const fs::path tmp = platform::makeTempFile(".tour.txt.XXXXXX", path.parent_path());
    std::ofstream out(tmp, std::ios::trunc);
    // A failed temp-file name or an unopenable stream ends here, before tour.on is raised, so the
    // command loop never sees tour mode.
    if (tmp.empty() || !out) {
        view.ui().errorBox("Unable to open tour.txt for output.");
        return;
    }
    TourState& tour = tourState();
    // tour.on is checked by both loops below, so clearing it during runCommandLoop stops the walk
    // after the current run.
    tour.on = 1;
    // If either keyword is missing, its index stays -1 and the outer loop runs zero times, which
    // still replaces tour.txt with an empty file.
    int first = -1, last = -1;
    for (int i = 0; i < kCommandKeywordCount; ++i) {
        if (std::string_view(commandKeywords[i]) == "photometry") first = i;
        if (std::string_view(commandKeywords[i]) == "raytrace") last = i;
    }
    for (int i = first; first >= 0 && i < last && tour.on; ++i) {
        const char* word = commandKeywords[i];
        // A keyword beginning with a space ends the walk, even before "raytrace" is reached.
        if (word[0] == ' ') break;
        // The nine index/count slots form an odometer that the command loop advances; zeroing them
        // starts each keyword at its first choice on every level.
        for (int j = 0; j < 9; ++j)
            tour.index[j] = tour.count[j] = 0;
        // Each command has finitely many paths; the bound only guards against an odometer that
        // never runs out.
        for (int run = 0; run < 10000 && tour.on; ++run) {
            // Each run feeds the bare keyword as pending input at level 0; the loop extends
            // tour.line with the choices it takes.
            setCommandPending(1);
            setCommandBuffer(word);
            tour.line = word;
            tour.level = 0;
            view.ui().runCommandLoop();
            // The line is written before the info box shows it, so it is already in the file when
            // the box appears.
            out << tour.line << '\n';
            view.ui().infoBox(tour.line);
            bool more = false;
            // Another run is needed while any slot's index is below its count. For example, index
            // 1 against count 2 in slot 0 leaves one choice still to try.
            for (int j = 0; j < 9; ++j)
                if (tour.index[j] < tour.count[j]) more = true;
            if (!more) break;
        }
    }
    // Cleared on every way out of the loops, including the breaks, so later command runs are not
    // treated as tour steps.
    tour.on = 0;
    out.close();
    std::error_code ec;
    // The permissions result is not checked separately: the rename below reuses ec and clears it
    // on success.
    fs::permissions(tmp, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::others_read, ec);
    // The rename replaces any existing tour.txt in one step. On failure the temp file is removed
    // and the user is told, so no stray file is left beside it.
    fs::rename(tmp, path, ec);
    if (ec) {
        fs::remove(tmp, ec);
        view.ui().errorBox("Unable to open tour.txt for output.");
    }
}

namespace {

// The view's rows, built one top-level menu at a time (the context menu "#105" and the view's
// toolbar count as menus of their own). Each menu keeps its rows in the order the window shows
// them; the helpers below are what the rows are made of.
class ViewMenus {
  public:
    // Handlers made here keep this view pointer, and some keep a reference to the shared view
    // state; the returned entries must not outlive either.
    explicit ViewMenus(CQelView& view) : view_(&view), state_(qelViewState()) {}
    // Hands over the rows in insertion order; call it once, after every menu has been built.
    std::vector<ViewEntry> take() { return std::move(e); }

    void designMenu();
    void modifyMenu();
    void editMenu();
    void analyzeMenu();
    void optionsMenu();
    void windowMenu();
    void viewMenu();
    void fileMenu();
    void contextMenu();
    void toolbarButtons();

  private:
    // Appends one row. Id 0 takes the next automatic id, an empty enabled test becomes idle, and
    // an empty checked test is stored as given.
    void add(int id, std::string path, std::function<void()> handler, Pred enabled = {},
             Pred checked = {}, std::string prompt = {}, std::string shortcut = {});
    // A button is a row under the "#toolbar>" path whose path tail and prompt are both the prompt
    // text.
    void toolbar(const std::string& prompt, std::function<void()> handler, Pred enabled = {},
                 Pred checked = {});
    // Adds idle in front of a condition; for example, haveObjects is false while a command runs
    // even when there are ten objects.
    static Pred when(Pred p) {
        return Pred([p](const ViewSnapshot& s) { return idle(s) && p(s); });
    }
    // Keeps the callable exactly as it is, with no idle check, so check marks still show while a
    // command runs.
    template <class Get> static Pred check(Get get) { return Pred(get); }

    // Entries that run the parameter dialogs of a command path.
    enum After { kNone = 0, kFinish = 1, kRedraw = 2 };
    // after is a bit set: kFinish | kRedraw (3) runs both steps, finish first, once the dialog
    // returns.
    std::function<void()> dialog(int mode, std::string path, int after = kNone) const;
    void dialogs(const std::string& menu, int mode,
                 std::initializer_list<std::pair<const char*, const char*>> rows,
                 int after = kNone, Pred enabled = {});
    // Trace entries.
    enum Preset { kCollimated, kCone, kCosLamp };
    // nosave and yessave are command paths; saveRays picks between them when the row is clicked,
    // not when it is built.
    std::function<void()> trace(std::string nosave, std::string yessave, Preset preset) const;
    // Entries that issue a fixed command.
    std::function<void()> issue(std::string text) const;
    std::function<void()> objectCommand(const char* verb) const;
    // Toggles and view settings.
    void toggle(std::string path, int& flag, int after, std::function<void()> also = {},
                int id = 0);
    // A shared setting the window switches straight: read through its alias, written through
    // its setter.
    void toggle(std::string path, const int& flag, std::function<void(int)> set, int after,
                std::function<void()> also = {}, int id = 0);
    // Radio rows: each one writes its own mode into the shared state and is checked only while the
    // snapshot shows that mode.
    void selectorMode(const char* path, int mode, int id);
    std::function<void()> type(int t) const;
    // Static because its handler needs neither the view nor the shared state.
    static std::function<void()> tool(std::string name);

    // Rows in insertion order; within each menu, that order is the order the window shows them.
    std::vector<ViewEntry> e;
    CQelView* const view_;
    QelViewState& state_;
    // Rows without a fixed id take 34000, 34001 and so on in add() call order. Inserting or moving
    // a call renumbers every later automatic row, toolbar buttons included.
    int nextId = 34000; // identifiers of entries without one of their own
    // Both shared enabled tests already include the idle check through when().
    const Pred haveObjects = when([](const ViewSnapshot& s) { return s.objectCount > 0; });
    const Pred haveDetector = when([](const ViewSnapshot& s) { return s.currentDetector > 0; });
};

void ViewMenus::add(int id, std::string path, std::function<void()> handler, Pred enabled,
                    Pred checked, std::string prompt, std::string shortcut) {
    // The row is filled positionally as id, path, shortcut, prompt, handler, enabled, checked, so
    // shortcut and prompt trade places against the parameter order.
    e.push_back({id ? id : nextId++, std::move(path), std::move(shortcut), std::move(prompt),
                 std::move(handler), enabled ? enabled : Pred(idle), std::move(checked)});
}

void ViewMenus::toolbar(const std::string& prompt, std::function<void()> handler, Pred enabled,
                        Pred checked) {
    add(0, "#toolbar>" + prompt, std::move(handler), std::move(enabled), std::move(checked), prompt);
}

std::function<void()> ViewMenus::dialog(int mode, std::string path, int after) const {
    CQelView* v = view_;
    // The handler copies path, mode and after, so the arguments need not outlive this call.
    return [v, mode, path, after] {
        v->RunCommandDialog(mode, path);
        if (after & kFinish) v->FinishViewCommand();
        if (after & kRedraw) v->RedrawIfAutoRedraw();
    };
}

void ViewMenus::dialogs(const std::string& menu, int mode,
                        std::initializer_list<std::pair<const char*, const char*>> rows, int after,
                        Pred enabled) {
    // One dialog row per pair, with path menu + name and a shared mode, after step and enabled
    // test. For example, "&Design>" + "Axis..." runs define/axis in mode 1.
    for (const auto& [name, path] : rows)
        add(0, menu + name, dialog(mode, path, after), enabled);
}

// Trace entries: the light source (never a selected detector or lens) becomes the selection
// and the current light source; the stored trace settings of that source preset the template
// values; the path says whether the rays are kept.
std::function<void()> ViewMenus::trace(std::string nosave, std::string yessave,
                                       Preset preset) const {
    CQelView* v = view_;
    QelViewState& st = state_;
    return [v, &st, nosave, yessave, preset] {
        // Read at click time, so toggling Options>SaveRays changes which path an existing row
        // runs.
        const std::string path = saveRays ? yessave : nosave;
        const int source = traceSourceObject();
        if (source < 1) {
            // No light source: the dialog says there is no object, the selection stays.
            const int selected = viewObject;
            setViewObject(0);
            v->RunCommandDialog(-1, path);
            setViewObject(selected);
            return;
        }
        // Set before the preset check below, which compares the stored source against
        // currentLightSource.
        setCurrentLightSource(source);
        if (viewObject != source) {
            setViewObject(source);
            // The document hook is told only when the selection actually changed.
            if (CQelDoc* doc = v->ui().document()) doc->hooks().selectViewObjectItem();
        }
        // Stored values apply only when they were recorded for this same source; otherwise the
        // dialog opens with whatever parameters the template already holds.
        if (st.sourcePreset && st.sourceObject == currentLightSource) {
            CDefineParams& p = defineParams;
            // Every preset sets parameter 0 to the source and parameter 1 to the first count;
            // cosine-lamp rows set nothing more.
            p.SetParam(0, currentLightSource);
            p.SetParam(1, st.sourceCounts[0]);
            switch (preset) {
            case kCollimated:
                p.SetParam(2, st.sourceCounts[1]);
                p.SetParam(3, st.sourceSizes[0]);
                p.SetParam(4, st.sourceSizes[1]);
                break;
            case kCone:
                p.SetParam(2, st.sourceCounts[1]);
                // Stored cone angles are multiplied by 180/π (about 57.2958), so a stored 0.5
                // reaches the template as about 28.65.
                p.SetParam(3, st.sourceAngles[0] * 57.29577950560105);
                p.SetParam(4, st.sourceAngles[1] * 57.29577950560105);
                break;
            case kCosLamp:
                break;
            }
        }
        v->RunCommandDialog(-1, path);
    };
}

std::function<void()> ViewMenus::issue(std::string text) const {
    CQelView* v = view_;
    // The text is passed as the %s argument, not as the format, so a % inside a command path is
    // sent as written.
    return [v, text] { v->IssueCommand("%s", text.c_str()); };
}

std::function<void()> ViewMenus::objectCommand(const char* verb) const {
    CQelView* v = view_;
    QelViewState& st = state_;
    return [v, &st, verb] {
        // With Verify on, Deactivate first shows an "on menu" info box.
        if (std::string(verb) == "deactivate" && st.verifyTrace) v->ui().infoBox("on menu");
        // The command is the verb, a space and the selected object's label; FinishViewCommand runs
        // only when ExecuteText reports success.
        if (v->ExecuteText(std::string(verb) + " " + objectLabel(viewObject))) v->FinishViewCommand();
    };
}

void ViewMenus::toggle(std::string path, int& flag, int after, std::function<void()> also,
                       int id) {
    // The handler writes through a pointer, so flag must live as long as the entries, as a global
    // or a member of the shared state does.
    int* f = &flag;
    toggle(std::move(path), flag, [f](int on) { *f = on; }, after, std::move(also), id);
}

void ViewMenus::toggle(std::string path, const int& flag, std::function<void(int)> set, int after,
                       std::function<void()> also, int id) {
    CQelView* v = view_;
    const int* f = &flag;
    // Each click flips the value read at that moment, runs also, then finishes and/or redraws per
    // after; the check mark reads the flag itself, not the snapshot.
    add(id, std::move(path), [v, f, set, after, also] {
        set(!*f);
        if (also) also();
        if (after & kFinish) v->FinishViewCommand();
        if (after & kRedraw) v->RedrawIfAutoRedraw();
    }, {}, check([f](const ViewSnapshot&) { return *f != 0; }));
}

void ViewMenus::selectorMode(const char* path, int mode, int id) {
    QelViewState& st = state_;
    const int m = mode;
    // m is copied into both lambdas, while the shared state is held by reference, so the row
    // writes the live selector mode.
    add(id, path, [&st, m] { st.selectorMode = m; }, {},
        check([m](const ViewSnapshot& s) { return s.selectorMode == m; }));
}

// View types.
std::function<void()> ViewMenus::type(int t) const {
    CQelView* v = view_;
    return [v, t] { v->SetViewType(t); };
}

// Tool dialogs.
std::function<void()> ViewMenus::tool(std::string name) {
    return [name] {
        // A set toolDialog seam gets the row's name and nothing else happens. Without it, the row
        // clears the redefinition mark if that seam is set, then sets redefine mode 0.
        if (viewSeams().toolDialog) {
            viewSeams().toolDialog(name);
            return;
        }
        if (viewSeams().clearRedefinitionMark) viewSeams().clearRedefinitionMark();
        setRedefineMode(0);
    };
}

void ViewMenus::designMenu() {
    // Dialog modes by group: 1 for the light source, axis, lenses, films, apertures and rod, 2 for
    // cavities, 4 for flat mirrors and 3 for the other mirrors.
    dialogs("&Design>", 1,
            {{"Lightsource", "define/lightsource"}, {"Axis...", "define/axis"}});
    dialogs("&Design>Lens>", 1, {{"Spherical...", "define/lens/spherical"}});
    dialogs("&Design>Lens>Cylindrical>", 1,
            {{"x-powered...", "define/lens/cylindrical/x_powered"},
             {"y-powered...", "define/lens/cylindrical/y_powered"}});
    dialogs("&Design>Film>", 1, {{"Rectangular...", "define/film/rect"}, {"Oval...", "define/film/oval"}});
    dialogs("&Design>Aperture>Rectangle>", 1,
            {{"HoleRectang", "define/aperture/rectangle/hrectangle"},
             {"HoleOval", "define/aperture/rectangle/hoval"}});
    dialogs("&Design>Aperture>Oval>", 1,
            {{"Hoval...", "define/aperture/oval/hoval"}, {"Hrectang...", "define/aperture/oval/hrectangle"}});
    dialogs("&Design>", 1, {{"Rod...", "define/rod"}});
    dialogs("&Design>Cavity>", 2,
            {{"Ellipsoid...", "define/cavity/ellipsoid"}, {"Cone...", "define/cavity/cone"},
             {"Cylinder...", "define/cavity/cylinder"}, {"Eltrough...", "define/cavity/eltrough"}});
    dialogs("&Design>Mirror...>Flat>", 4,
            {{"Oval...", "define/mirror/flat/oval"}, {"Rectangle...", "define/mirror/flat/rectang"}});
    dialogs("&Design>Mirror...>Parabolic>", 3,
            {{"Oval...", "define/mirror/parabolic/oval"},
             {"Rectangle...", "define/mirror/parabolic/rectangle"}});
    dialogs("&Design>Mirror...>Spherical>", 3,
            {{"Oval...", "define/mirror/spherical/oval"},
             {"Rectangle...", "define/mirror/spherical/rectangle"}});
    dialogs("&Design>Mirror...>", 3, {{"Trough...", "define/mirror/trough"}});
    // A single row with no after step or enabled test, so it is added directly.
    add(0, "&Design>Mirror...>CPC...", dialog(3, "define/mirror/cpc"));
    add(0, "&Design>Replicate...", tool("Replicate..."), haveObjects);
}

void ViewMenus::modifyMenu() {
    // There is no object test here, so it can be clicked whenever the view is idle, even with no
    // objects.
    add(0, "&Modify>Polynet...", dialog(-1, "polynet/noconfirm/modify", kFinish));
}

void ViewMenus::editMenu() {
    // Delete finishes the view command after its dialog. Delete, Activate, Deactivate and Place
    // need an object; Remove, Rotate and Translate need only an idle view.
    dialogs("&Edit>", -1, {{"Delete", "delete"}}, kFinish, haveObjects);
    add(0, "&Edit>Activate", objectCommand("activate"), haveObjects);
    add(0, "&Edit>Deactivate", objectCommand("deactivate"), haveObjects);
    add(0, "&Edit>Remove...", objectCommand("remove"));
    add(0, "&Edit>Place...", tool("Place..."), haveObjects);
    add(0, "&Edit>Rotate...", tool("Rotate..."));
    add(0, "&Edit>Translate...", tool("Translate..."));

    // The clipboard.
    CQelView* v = view_;
    // The id 57634 and Ctrl+C are fixed; CopyMetafile takes an automatic id.
    add(57634, "&Edit>CopyBitmap", [v] { v->ui().copyBitmap(); }, {}, {}, {}, "Ctrl+C");
    add(0, "&Edit>CopyMetafile", [v] { v->ui().copyMetafile(); });
}

void ViewMenus::analyzeMenu() {
    CQelView* v = view_;
    QelViewState& st = state_;
    // Energy dialogs use mode -2 and display dialogs mode -3. Radiometer rows use mode -1, finish
    // afterwards and need a current detector above 0.
    dialogs("&Analyze>&Energy>", -2,
            {{"Encircled...", "energy/encircled"}, {"X Linear...", "energy/xlinear"},
             {"Y Linear...", "energy/ylinear"}});
    dialogs("&Analyze>&Display>", -3,
            {{"Object...", "display/object"}, {"AltSurfaces...", "display/altsurface"},
             {"Extents...", "display/extent"}, {"Surface...", "display/surface"}});
    dialogs("&Analyze>Radiometer>", -1,
            {{"Attach...", "radiometer/attach"}, {"Clear...", "radiometer/reset"},
             {"Remove...", "radiometer/remove"}, {"Textout...", "radiometer/textout"}},
            kFinish, haveDetector);

    // The kind picks the label and paths: "eqsolid" gives "Eqsolid..." with
    // raytrace/new/cone/eqsolid/nosave and .../yessave.
    for (const char* kind : {"eqang", "eqsolid", "fullangle"}) {
        const std::string base = std::string("raytrace/new/cone/") + kind;
        const char* name = std::string(kind) == "eqang" ? "Eqangle..." : std::string(kind) == "eqsolid" ? "Eqsolid..." : "Fullangle...";
        add(0, std::string("&Analyze>&Raytrace>Cone>") + name, trace(base + "/nosave", base + "/yessave", kCone));
    }
    add(0, "&Analyze>&Raytrace>Collimated>Oval...",
        trace("raytrace/new/collimated/oval/nosave", "raytrace/new/collimated/oval/yessave", kCollimated));
    add(0, "&Analyze>&Raytrace>Collimated>Rectangle...",
        trace("raytrace/new/collimated/rectangle/nosave", "raytrace/new/collimated/rectangle/yessave",
              kCollimated));
    // Extended rows run the custom paths with the cone preset, so stored angles fill parameters 3
    // and 4.
    add(0, "&Analyze>&Raytrace>Extended>Oval...",
        trace("raytrace/new/custom/nosave/oval", "raytrace/new/custom/yessave/oval", kCone));
    add(0, "&Analyze>&Raytrace>Extended>Rectangle...",
        trace("raytrace/new/custom/nosave/rect", "raytrace/new/custom/yessave/rect", kCone));

    add(0, "&Analyze>&Display>Rays", issue("display/ray"));
    add(0, "&Analyze>&Display>Geometry", issue("display/geometry"));
    // Does nothing without a document or before any energy command has been recorded; otherwise
    // the text is copied and issued like a typed command.
    add(32981, "&Analyze>&Energy>RepeatLast", [v] {
        CQelDoc* doc = v->ui().document();
        if (!doc || doc->LastEnergyCommand().empty()) return;
        const std::string text = doc->LastEnergyCommand();
        v->IssueCommand("%s", text.c_str());
    });

    // Density and Percentage are independent toggles, read through their aliases and written
    // through their setters, with no after step.
    toggle("&Analyze>&Energy>Preferences>Density", energyDensity, setEnergyDensity, kNone);
    toggle("&Analyze>&Energy>Preferences>Percentage", energyPercentage, setEnergyPercentage,
           kNone);
    // Absolute and Relative form a radio pair on energyAbsolute: 1 checks Absolute and 0 checks
    // Relative.
    add(0, "&Analyze>&Energy>Preferences>Absolute", [] { setEnergyAbsolute(1); }, {},
        check([](const ViewSnapshot& s) { return s.energyAbsolute == 1; }));
    add(0, "&Analyze>&Energy>Preferences>Relative", [] { setEnergyAbsolute(0); }, {},
        check([](const ViewSnapshot& s) { return s.energyAbsolute == 0; }));
    // While output is on, a click stops it and forgets the file name. While it is off, a click
    // asks for a name and turns output on only if a name comes back.
    add(0, "&Analyze>&Energy>EnergyFile", [&st] {
        if (st.dataOutputOn) {
            st.dataOutputOn = 0;
            st.dataOutputFile.clear();
            return;
        }
        const auto& ask = viewSeams().dataOutputDialog;
        // With no dialog seam, or a cancelled dialog, the optional stays empty and output stays
        // off.
        if (auto name = ask ? ask() : std::nullopt) {
            st.dataOutputOn = 1;
            st.dataOutputFile = *name;
        }
    }, {}, check([](const ViewSnapshot& s) { return s.dataOutputOn != 0; }));
}

void ViewMenus::optionsMenu() {
    CQelView* v = view_;
    dialogs("&Options>", 0,
            {{"Iteration...", "set/iteration"}, {"ProximityGlue...", "set/proximity"},
             {"RayTraceLimits...", "set/raylimit"}},
            kFinish);
    // The live flag picks the command, so each click asks for the opposite of the current state.
    add(0, "&Options>SphLensVertex",
        [v] { v->IssueCommand(sphLensVertex ? "set/sphlensvertex/off" : "set/sphlensvertex/on"); }, {},
        check([](const ViewSnapshot& s) { return s.sphLensVertex != 0; }));
    // Retraces before updating all views.
    add(32930, "&Options>UpdateAll", [v] {
        v->RepeatLastTrace();
        v->ui().updateAllViews();
    });

    // These have the fixed ids 32784 and 32783. AutoRetrace also finishes the view command before
    // redrawing.
    toggle("&Options>AutoRedraw", autoRedraw, setAutoRedraw, kRedraw, {}, 32784);
    toggle("&Options>AutoRetrace", autoRetrace, setAutoRetrace, kFinish | kRedraw, {}, 32783);
    toggle("&Options>FresnelReflect", fresnelOn, setFresnelOn, kFinish);
    // Switching SaveRays off closes and deletes the ray file; switching it on touches no file.
    toggle("&Options>SaveRays", saveRays, setSaveRays, kNone, [] {
        if (!saveRays) {
            closeRayFile();
            removeDataFile(rayFilePath());
        }
    });
    // The check mark is the inverse of spotsOff. Switching saving off closes both files and
    // deletes both.
    add(0, "&Options>SaveSpots", [] {
        setSpotsOff(!spotsOff);
        if (spotsOff) {
            closeRayFile();
            closeSpotFile();
            removeDataFile(rayFilePath());
            removeDataFile(spotFilePath());
        }
    }, {}, check([](const ViewSnapshot& s) { return s.spotsOff == 0; }));
    // Selector modes 1, 2 and 4 with fixed ids 32869, 32868 and 32867; mode 3 is the context
    // menu's Normal row.
    const std::tuple<const char*, int, int> modes[] = {{"&Options>SelectorMode>AzEl", 1, 32869},
                                                       {"&Options>SelectorMode>SizeBox", 2, 32868},
                                                       {"&Options>SelectorMode>Point", 4, 32867}};
    for (const auto& [path, mode, id] : modes)
        selectorMode(path, mode, id);

    add(0, "&Options>Wavelength...", tool("Wavelength..."));
}

void ViewMenus::windowMenu() {
    CQelView* v = view_;
    QelViewState& st = state_;
    dialogs("&Window>SunPosition>", 0,
            {{"Relative...", "set/sun/relative"}, {"Absolute...", "set/sun/absolute"}});

    // Each level maps to a command word, 3 → hi, 2 → med and 1 → low. High issues
    // set/resolution/hi and is checked when the snapshot's resolution is 3.
    const std::pair<const char*, int> resolutions[] = {{"High", 3}, {"Medium", 2}, {"Low", 1}};
    for (const auto& [name, level] : resolutions) {
        const std::string word = level == 3 ? "hi" : level == 2 ? "med" : "low";
        const int want = level;
        add(0, std::string("&Window>LineWorkResolution>") + name, issue("set/resolution/" + word), {},
            check([want](const ViewSnapshot& s) { return s.resolution == want; }));
    }
    // Units are checked by number: inches 2, cm 0, meters 3, and feet 4 on the toolbar. Meters
    // goes through IssueCommandDirect and the others through IssueCommand.
    add(0, "&Window>SetUnits>inches", issue("set/units/inch"), {},
        check([](const ViewSnapshot& s) { return s.unit == 2; }));
    add(0, "&Window>SetUnits>cm", issue("set/units/cm"), {},
        check([](const ViewSnapshot& s) { return s.unit == 0; }));
    add(0, "&Window>SetUnits>meters", [v] { v->IssueCommandDirect("set/units/met"); }, {},
        check([](const ViewSnapshot& s) { return s.unit == 3; }));
    add(32865, "&Window>SnugWorkbox", [v, &st] {
        v->IssueCommand("set/workbox/snug");
        const double* h = workbox.halfSize;
        // Read after the snug command is issued: half sizes 3, 6 and 9 give 0.333 × 18 = 5.994,
        // from which the grid increment is then reset.
        st.gridExtent = 0.333 * (h[0] + h[1] + h[2]);
        resetGridIncrement();
    });
    // The live flag decides whether off or on is sent.
    add(0, "&Window>RayRainbow",
        [v] { v->IssueCommand(rayRainbow ? "set/rayrainbow/off" : "set/rayrainbow/on"); }, {},
        check([](const ViewSnapshot& s) { return s.rayRainbow != 0; }));
    add(0, "&Window>FletchRays>Off", [v] {
        v->IssueCommandDirect("set/fletch/off");
        v->RedrawIfAutoRedraw();
    });
    // Presets 0.5 and 5% of the grid extent, so an extent of 5.994 gives 0.2997, before running
    // the dialog in mode 0 and redrawing.
    add(0, "&Window>FletchRays>On...", [v, &st] {
        defineParams.SetParam(0, 0.5);
        defineParams.SetParam(1, 0.05 * st.gridExtent);
        v->RunCommandDialog(0, "set/fletch/on");
        v->RedrawIfAutoRedraw();
    });

    // The check reads stereoMode live, not the snapshot's stereo copy.
    add(0, "&Window>Stereo3D(red/blue)", [v] {
        setStereoMode(!stereoMode);
        v->RedrawIfAutoRedraw();
    }, {}, check([](const ViewSnapshot&) { return stereoMode != 0; }));
    // SnapOn and SnapOff write gridSnap directly with no command and form a radio pair.
    add(0, "&Window>GridSnap>SnapOn...", [&st] { st.gridSnap = 1; }, {},
        check([](const ViewSnapshot& s) { return s.gridSnap != 0; }));
    add(0, "&Window>GridSnap>SnapOff..", [&st] { st.gridSnap = 0; }, {},
        check([](const ViewSnapshot& s) { return s.gridSnap == 0; }));
    // AutoFletch flips the shared flag directly, and ColorSpotsByEnergy goes through its setter;
    // neither finishes nor redraws.
    toggle("&Window>FletchRays>AutoFletch", st.autoFletch, kNone);
    toggle("&Window>ColorSpotsByEnergy", filmPlaneState().spotColourByEnergy, setSpotColourByEnergy,
           kNone);

    add(0, "&Window>SetWorkbox...", tool("SetWorkbox..."));
    add(0, "&Window>Perspective...", tool("Perspective..."));
    add(0, "&Window>PlotScaling...", tool("PlotScaling..."));
}

void ViewMenus::viewMenu() {
    CQelView* v = view_;
    QelViewState& st = state_;
    add(0, "&View>Monochrome", [v] {
        const int was = monochrome;
        setMonochrome(!monochrome);
        // The value from before the flip picks the command: monochrome turning off issues
        // set/color/mapped, and turning on issues set/color/mono.
        v->IssueCommandDirect(was ? "set/color/mapped" : "set/color/mono");
        v->RedrawIfAutoRedraw();
    }, {}, check([](const ViewSnapshot& s) { return s.monochrome != 0; }));
    // Turning the grid on mirrors the value into setGridOn and opens the grid dialog with
    // gridIncrements[2] as parameter 0; turning it off only redraws.
    add(0, "&View>Grid", [v] {
        setViewGrid(!viewGrid);
        setGridOn(viewGrid ? 1 : 0);
        if (viewGrid) {
            defineParams.SetParam(0, gridIncrements[2]);
            v->RunCommandDialog(0, "set/grid");
        } else {
            v->RedrawIfAutoRedraw();
        }
    }, {}, check([](const ViewSnapshot& s) { return s.viewGrid != 0; }));
    // Turning either quick highlight on turns the other off, so after any click at most one is on.
    // Turning one off sends zeros, and both rows then force a selector mode.
    add(0, "&View>HighLight>QuickRaySeg", [v, &st] {
        const int was = st.quickRayHighlight;
        st.quickRayHighlight = !was;
        if (was) {
            v->IssueCommand("echo/on/rayhilite 0 0 0");
        } else {
            st.quickSurfaceHighlight = 0;
            v->IssueCommand("echo/on/rayhilite 1 1 %d", kQuickRayColour);
        }
        st.selectorMode = kSelectPoint;
    }, {}, check([](const ViewSnapshot& s) { return s.quickRayHighlight != 0; }));
    add(0, "&View>HighLight>QuickFacet/Surface", [v, &st] {
        const int was = st.quickSurfaceHighlight;
        st.quickSurfaceHighlight = !was;
        if (was) {
            v->IssueCommand("echo/on/surfacehilite 0 0 0");
        } else {
            st.quickRayHighlight = 0;
            v->IssueCommand("echo/on/surfacehilite 1 1 %d", kQuickSurfaceColour);
        }
        st.selectorMode = kSelectNormal;
    }, {}, check([](const ViewSnapshot& s) { return s.quickSurfaceHighlight != 0; }));
    add(0, "&View>ReDraw", [v] { v->ui().updateAllViews(); });

    toggle("&View>Rays", viewRays, setViewRays, kRedraw);
    toggle("&View>Box", viewBox, setViewBox, kRedraw);
    toggle("&View>Frame", viewFrame, setViewFrame, kRedraw);
    add(0, "&View>PolyNormals", [v] {
        setFacetNormals(!viewModeState().facetNormals);
        v->RedrawIfAutoRedraw();
    }, {}, check([](const ViewSnapshot&) { return viewModeState().facetNormals != 0; }));
    // The solid views show the image view/image rendered, as the console's picture does.
    const Pred solidEnabled = when([](const ViewSnapshot& s) { return s.memsplit && s.hasRenderedImage; });
    // SolidModel gives 1 only from 0, so from the overlay (2) it goes to 0. SolidOverlay gives 2
    // from 0 or 1, and 0 from 2.
    add(0, "&View>Type>SolidModel", [v] {
        setSolidMode(solidMode == 0 ? 1 : 0);
        v->RedrawIfAutoRedraw();
    }, solidEnabled, check([](const ViewSnapshot& s) { return s.solidMode == 1; }));
    add(0, "&View>Type>SolidOverlay", [v] {
        setSolidMode(solidMode == 2 ? 0 : 2);
        v->RedrawIfAutoRedraw();
    }, solidEnabled, check([](const ViewSnapshot& s) { return s.solidMode == 2; }));

    // Perspective and Orthographic are checked by their own mode flags, not by viewType.
    add(32768, "&View>Type>Perspective (System)", type(0), {},
        check([](const ViewSnapshot& s) { return s.systemMode != 0; }));
    add(32769, "&View>Type>Orthographic", type(1), {},
        check([](const ViewSnapshot& s) { return s.orthogonalMode != 0; }));
    const std::pair<const char*, int> axes[] = {{"X", 4}, {"Y", 5}, {"Z", 6}};
    // X, Y and Z take the ids 32770, 32771 and 32772 for view types 4, 5 and 6.
    int axisId = 32770;
    for (const auto& [name, t] : axes) {
        const int want = t;
        add(axisId++, std::string("&View>Type>") + name, type(t), {},
            check([want](const ViewSnapshot& s) { return s.viewType == want; }));
    }
    // Film needs a current detector. Intensity needs the selection not to be a polynet radiometer
    // and PolarRadiometer needs it to be one, so the two are never enabled together.
    add(32773, "&View>Type>Film", type(2), haveDetector,
        check([](const ViewSnapshot& s) { return s.filmMode != 0; }));
    // Intensity goes through OnIntensityView instead of SetViewType and is checked at view type 7.
    add(32962, "&View>Type>Intensity (radiometer)", [v] { v->OnIntensityView(); },
        when([](const ViewSnapshot& s) { return s.viewObjectHasRadiometer && !s.selectedPolynetRadiometer; }),
        check([](const ViewSnapshot& s) { return s.viewType == 7; }));
    add(32774, "&View>Type>Energy", type(3), when([](const ViewSnapshot& s) { return s.spotFileOpen; }),
        check([](const ViewSnapshot& s) { return s.energyMode != 0; }));
    add(33012, "&View>Type>PolarRadiometer", type(12),
        when([](const ViewSnapshot& s) { return s.selectedPolynetRadiometer; }),
        check([](const ViewSnapshot& s) { return s.viewType == 12; }));

    add(0, "&View>Solid...", tool("Solid..."));
    add(0, "&View>IGES export...", tool("IGES export..."));
}

// Printing.
void ViewMenus::fileMenu() {
    CQelView* v = view_;
    // Print and Print Preview share one call told apart by the preview flag.
    add(57607, "&File>&Print...", [v] { v->ui().print(false); }, {}, {}, {}, "Ctrl+P");
    add(57609, "&File>Print Pre&view", [v] { v->ui().print(true); });
    add(0, "&File>PrintMetaFile...", [v] {
        auto path = v->ui().chooseSaveFile("PrintMetaFile", "Windows Extended MetaFile (*.emf)");
        // A cancelled dialog gives no path, and nothing is written.
        if (!path) return;
        std::string file = *path;
        // ".emf" is added only when there is no extension: "chart" becomes "chart.emf", while
        // "chart.wmf" is kept as typed.
        if (std::filesystem::path(file).extension().empty()) file += ".emf";
        v->ui().writeMetafile(file);
    });
}

// The view's context menu.
void ViewMenus::contextMenu() {
    CQelView* v = view_;
    QelViewState& st = state_;
    // Mirror rows of the context menu run in mode 3.
    dialogs("#105>Conic>", 3,
            {{"Rectangle...", "define/mirror/conic/rectang"}, {"Round...", "define/mirror/conic/round"}});
    dialogs("#105>Pledge>", 3,
            {{"Xhw...", "define/mirror/parabolic/pledge/xhw"},
             {"Yhw...", "define/mirror/parabolic/pledge/yhw"},
             {"Zdepth...", "define/mirror/parabolic/pledge/zdepth"}});
    dialogs("#105>", 3, {{"Pledge...", "define/mirror/spherical/pledge"}});
    // Start runs in mode 1, the shape rows in mode 0 and Normalize in mode -1, none with an after
    // step.
    dialogs("#105>Polynet>", 1, {{"Start...", "polynet/noconfirm/start"}});
    dialogs("#105>Polynet>", 0,
            {{"Locus...", "polynet/noconfirm/locus"}, {"Point...", "polynet/noconfirm/point"},
             {"Polygon...", "polynet/noconfirm/polygon"}, {"Thick...", "polynet/noconfirm/thick"},
             {"Vertex...", "polynet/noconfirm/vertex"}});
    dialogs("#105>Polynet>", -1, {{"Normalize", "polynet/noconfirm/normalize"}});
    for (const char* word : {"Chain", "Close", "Finish", "Output"}) {
        // Finish → polynet/finish, Output → polynet/output, Chain and Close →
        // polynet/noconfirm/chain and .../close; all are issued with no dialog.
        const std::string text = std::string(word) == "Finish"   ? "polynet/finish"
                                 : std::string(word) == "Output" ? "polynet/output"
                                 : "polynet/noconfirm/" + std::string(word == std::string("Chain") ? "chain" : "close");
        add(0, std::string("#105>Polynet>") + word, [v, text] { v->IssueCommand("%s", text.c_str()); });
    }
    // These modify rows finish after their dialogs; the alternate-surface and Fresnel rows also
    // redraw.
    dialogs("#105>", -1, {{"Center...", "modify/center"}, {"Extents...", "modify/extent"}}, kFinish);
    dialogs("#105>", -1, {{"SurfaceAttrib...", "modify/surface/attrib"}}, kFinish);
    dialogs("#105>SurfaceHole...>", -1,
            {{"Delete...", "modify/surface/hole/delete"}, {"Oval...", "modify/surface/hole/oval"},
             {"Rectangular...", "modify/surface/hole/rectangular"}},
            kFinish);
    dialogs("#105>Object>", -1,
            {{"Index...", "modify/object/index"}, {"Absorbtivity...", "modify/object/absorbtivity"}},
            kFinish, haveObjects);
    dialogs("#105>AltSurfaces>", -1,
            {{"Aspheric...", "modify/altsurfaces/aspheric/radial"},
             {"Grating...", "modify/altsurfaces/grating/x_cylindrical"},
             {"Toric...", "modify/altsurfaces/toric"}},
            kFinish | kRedraw);
    dialogs("#105>SurfaceFresnel>", -1,
            {{"Fresnel...", "modify/surface/fresnel/on"}, {"LWIR Metal...", "modify/surface/lwirmetal/on"},
             {"Metal...", "modify/surface/metal/on"}, {"Off (Normal)...", "modify/surface/fresnel/off"}},
            kFinish | kRedraw);
    dialogs("#105>Scatterer>", -1,
            {{"Gaussian...", "modify/scatterer/gaussian"}, {"Lambertian...", "modify/scatterer/lambertian"},
             {"None...", "modify/scatterer/none"}, {"PowerLaw...", "modify/scatterer/powerlaw"},
             {"X-Y Exponential...", "modify/scatterer/xy_exponential"}},
            kFinish);
    // Show has no after step, unlike the other scatterer rows.
    dialogs("#105>Scatterer>", -1, {{"Show...", "modify/scatterer/show"}});
    dialogs("#105>", 0, {{"Polar...", "energy/polar"}}, kFinish | kRedraw);
    dialogs("#105>", -3, {{"Parameters...", "display/parameter"}});
    add(0, "#105>CosineLamp...",
        trace("raytrace/new/coslamp/nosave", "raytrace/new/coslamp/yessave", kCosLamp));

    // Of these three shared-state toggles, only AdvancedTraceEngine finishes the view command.
    toggle("#105>AdvancedTraceEngine", st.advancedTrace, kFinish);
    selectorMode("#105>SelectorMode>Normal", 3, 0);
    toggle("#105>Verify", st.verifyTrace, kNone);
    toggle("#105>ScanRays>AutoScan", st.autoScan, kNone);
    // The angular analysis over 180 degrees in 18 buckets: the polar energy command's defaults.
    add(0, "#105>ScanRays>ScanNow", [v] { v->IssueCommand("energy/polar"); });
    // runTour is called inside this click, so the whole walk happens before the handler returns.
    add(0, "#105>Tour", [v] { runTour(*v); });

    // Polar view types are X 11, Y 8, Z 9 and XY 10, each checked when viewType matches.
    const std::pair<const char*, int> polars[] = {{"X", 11}, {"Y", 8}, {"Z", 9}, {"XY", 10}};
    for (const auto& [name, t] : polars) {
        const int want = t;
        add(0, std::string("#105>Polar>") + name, type(t), {},
            check([want](const ViewSnapshot& s) { return s.viewType == want; }));
    }

    add(0, "#105>AltSurfaces>Fresnel...", tool("AltSurfaces>Fresnel..."));
}

// The view's toolbar: buttons named by their prompts.
void ViewMenus::toolbarButtons() {
    CQelView* v = view_;
    // Buttons take automatic ids after every menu row, so adding a menu row shifts every button's
    // id.
    toolbar("Define a rectangular lens with a cylindrical front and back surface.",
            dialog(1, "define/lens/cylindrical"));
    toolbar("Modify volume absorbtion component of an object medium.",
            dialog(-1, "modify/object/absor", kFinish));
    toolbar("Add a hole to a single surface mirror.", dialog(-1, "modify/surface/hole", kFinish));
    toolbar("Highlight a particular surface or facet of an object in a users selectable color.",
            dialog(0, "echo/on/surfacehilite"));
    toolbar("Display a ray segment highlighted in a user selectable color.", dialog(0, "echo/on/rayhilite"));
    toolbar("Display numerical text showing object location geometry - placement and rotation",
            dialog(-3, "display/geometry"));
    // Resizing the radiometer needs a current detector.
    toolbar("Resets the number of bins in x and y in the radiometer attached to the selected part.",
            dialog(-1, "radiometer/resize", kFinish), haveDetector);
    toolbar("Traces a collimated  (parallel)  bundle of rays from the lightsource.",
            trace("raytrace/new/collimated/nosave", "raytrace/new/collimated/yessave", kCollimated));
    toolbar("Trace rays from a custom source.",
            trace("raytrace/new/custom/nosave", "raytrace/new/custom/yessave", kCone));
    toolbar("Set units to feet.", issue("set/units/feet"), {},
            check([](const ViewSnapshot& s) { return s.unit == 4; }));
    toolbar("Retrace the last raytrace command issued.", [v] { v->RepeatLastTrace(); });
    toolbar("Save the current plot as an MERIDYN plot file.", [v] {
        setSaveRequested(1);
        // The file name is read after openPlotFile, and the views update either way. The history
        // line is added only when a file was opened and a document exists.
        const bool opened = openPlotFile(" ") != nullptr;
        const std::string name = plotState().displayFileName;
        v->ui().updateAllViews();
        if (opened && v->ui().document())
            v->ui().document()->hooks().addHistoryLine("Creating plot file " + name + ".");
    });
    toolbar("View and optionally change the object definition numerically.", [v] {
        // Without a metamorph seam, or with any result other than 1, the button does nothing.
        const auto& metamorph = viewSeams().metamorph;
        std::string path;
        // A polygon net (-1) has no definition to change.
        if (!metamorph || metamorph(path) != 1) return;
        // The dialog shows the stored values; OK redefines the object in place, and its sheet
        // opens as after a define. Cancel changes nothing.
        const auto before = modelVersion();
        v->RunCommandDialog(1, path);
        // Comparing the model version before and after shows whether OK changed the model; a
        // change made with an error still counts as no redefinition.
        const bool redefined = modelVersion() != before && errorOccurred == 0;
        // Runs whether or not anything changed.
        v->FinishViewCommand();
        if (redefined && shellState().showPropertyFrame) shellState().showPropertyFrame();
    }, when([](const ViewSnapshot& s) { return s.viewObjectDefinable; }));
}

} // namespace

// Builds new entries on each call; because the menus are always added in this order, the automatic
// ids come out the same every time.
std::vector<ViewEntry> viewEntries(CQelView& view) {
    // The menus in the order the menu bar shows them first; within a menu the rows keep theirs.
    ViewMenus menus(view);
    menus.designMenu();
    menus.modifyMenu();
    menus.editMenu();
    menus.analyzeMenu();
    menus.optionsMenu();
    menus.windowMenu();
    menus.viewMenu();
    menus.fileMenu();
    menus.contextMenu();
    menus.toolbarButtons();
    return menus.take();
}
