/*
 * Formats, length-checks and runs command text through a ViewUi, and decides after each command
 * whether to retrace, using stamps taken by noteCommandStart. A paint is bracketed by BeginPaint
 * and EndPaint, which pass printing flags through qelViewState. The mouse handlers share the
 * anchor, drag and picked points kept there: a press starts a drag, moves update it and the
 * release acts according to the selector mode. Arrow keys step the view angles, the film window or
 * the highlighted surface, object or ray point.
 */
#include "ui/core/view_controller.h"

#include "parts/raytrace_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>

#include "command/document/document.h"
#include "command/general/highlighting.h"
#include "command/interpreter/aliases.h"
#include "command/interpreter/reader.h"
#include "command/settings/color_tables.h"
#include "command/settings/settings.h"
#include "command/text/number_text.h"
#include "display/plot/plot_primitives.h"
#include "display/raster/bitmap_holder.h"
#include "display/raster/draw_surface.h"
#include "display/views/annotations.h"
#include "display/views/repaint.h"
#include "display/views/segment_3d.h"
#include "display/views/view_modes.h"
#include "engine/files/ray_dump.h"
#include "engine/files/ray_files.h"
#include "engine/model/current_objects.h"
#include "engine/model/object_table.h"
#include "platform/platform_hooks.h"
#include "ui/core/dib.h"
#include "ui/core/object_pick.h"
#include "ui/core/selected_radiometer.h"
#include "ui/core/shell_state.h"
#include "ui/core/view_geometry.h"
#include "ui/core/view_state.h"

// A function-local static gives one seams object, made on first use. resetViewSeams assigns an
// empty one, so every hook is unset again.
ViewSeams& viewSeams() {
    static ViewSeams seams;
    return seams;
}

void resetViewSeams() {
    viewSeams() = ViewSeams{};
}

namespace {

void copyPaneMap(CScreenMapping& map, const PaneScale& pane) {
    map.xScale = pane.scaleX;
    map.yScale = pane.scaleY;
    map.xOffset = pane.biasX;
    map.yOffset = pane.biasY;
}

// A model point of a client point, starting from the picked point: an axis the view does not
// map keeps the picked point's value.
void pointFromPicked(const int p[2], double out[3]) {
    const double* picked = qelViewState().pickedPoint;
    for (int i = 0; i < 3; ++i)
        out[i] = picked[i];
    ClientToModel(p[0], p[1], out);
}

} // namespace

CQelView::CQelView(ViewUi& ui) : ui_(ui) {}

void CQelView::runText(const std::string& text, bool direct) {
    setCommandBuffer(text);
    if (direct)
        ui_.executeLine();
    else
        ui_.executeCommand();
}

bool CQelView::ExecuteText(const std::string& text) {
    // The limit is on byte length. An over-long text shows its first 40 characters in an error
    // box, is not run, and gives false.
    if (text.size() > static_cast<std::size_t>(kLineSignificant)) {
        ui_.errorBox("Error: command too long: " + text.substr(0, 40) + "...");
        return false;
    }
    runText(text, false);
    return true;
}

namespace {

// The formatted command, or an error box and nothing when it would not fit a command line (the
// reader would cut it silently).
std::optional<std::string> formattedCommand(ViewUi& ui, const char* format, va_list args) {
    // vsnprintf returns the full length even when the buffer cuts the text, so an over-long
    // command is caught here instead of being truncated. A negative result (formatting failure) is
    // refused too.
    char text[kLineSignificant + 2] = {};
    const int n = std::vsnprintf(text, sizeof text, format, args);
    if (n < 0 || n > kLineSignificant) {
        // strnlen caps the quoted start at 40 characters, since the buffer may hold more.
        ui.errorBox(std::string("Error: command too long: ") + std::string(text, strnlen(text, 40)) +
                    "...");
        return std::nullopt;
    }
    return std::string(text);
}

} // namespace

void CQelView::IssueCommand(const char* format, ...) {
    // The argument list is used once, by formattedCommand, and ended before anything runs. The
    // redraw happens only when the text was run.
    va_list args;
    va_start(args, format);
    const auto text = formattedCommand(ui_, format, args);
    va_end(args);
    if (!text) return;
    runText(*text, false);
    RedrawIfAutoRedraw();
}

void CQelView::IssueCommandDirect(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const auto text = formattedCommand(ui_, format, args);
    va_end(args);
    if (text) runText(*text, true);
}

void CQelView::RunCommandDialog(int mode, const std::string& path) {
    // With no dialog hung on the seam, the redefinition state is undone as a cancelled dialog
    // would undo it.
    if (viewSeams().commandDialog) {
        viewSeams().commandDialog(mode, path);
        return;
    }
    // No dialog yet: as if cancelled.
    if (viewSeams().clearRedefinitionMark) viewSeams().clearRedefinitionMark();
    setRedefineMode(0);
}

void CQelView::RedrawIfAutoRedraw() {
    if (autoRedraw) ui_.updateAllViews();
}

namespace {

// The stored trace again: through the shell's hook when a test or host set one, else through the
// document's raytrace manager.
void repeatStoredTrace(CQelDoc* doc) {
    if (!doc) return;
    // A hook set in shellState takes precedence over the global raytrace manager; with neither,
    // nothing is traced.
    if (shellState().repeatLastTrace)
        shellState().repeatLastTrace(*doc);
    else if (theRaytraceManager)
        theRaytraceManager->RepeatLastTrace();
}

} // namespace

void noteCommandStart(const CQelDoc* doc) {
    QelViewState& v = qelViewState();
    // FinishViewCommand compares against these two stamps to tell whether this command traced or
    // was stopped.
    v.traceStamp = rayFileState().outputGeneration;
    v.abortStamp = doc ? doc->AbortedRuns() : 0;
}

void CQelView::retrace() {
    CQelDoc* doc = ui_.document();
    if (!doc) return;
    // The trace runs inside the UI's command bracket, with input guarded, Escape polled and
    // progress shown.
    ui_.runAsCommand([doc] {
        platform::beginWaitCursor();
        repeatStoredTrace(doc);
        platform::endWaitCursor();
    });
    // An Escape seen during the trace is reported in the history and cleared, so it does not stop
    // the next command.
    if (abortRequest) {
        doc->hooks().addHistoryLine("Operation aborted via escape.");
        setAbortRequest(0);
    }
}

void CQelView::RepeatLastTrace() {
    retrace();
    // The intensity image is built from the rays, so it is made again after they change.
    if (viewType == kViewIntensity) OnIntensityView();
}

void CQelView::FinishViewCommand() {
    // A command that traced left the rays of the model already; one that Escape stopped wants
    // nothing more done. Either way the next finish starts afresh.
    CQelDoc* doc = ui_.document();
    QelViewState& v = qelViewState();
    // For example, a trace stamp of 4 and a current generation of 5 mean this command wrote rays,
    // so no retrace follows.
    const bool traced = rayFileState().outputGeneration != v.traceStamp;
    const bool stopped = doc && doc->AbortedRuns() != v.abortStamp;
    if (autoRetrace && !traced && !stopped) retrace();
    // Re-stamping here lets the next finish measure only what happens after it.
    noteCommandStart(doc);
    if (viewType == kViewIntensity) OnIntensityView();
    RedrawIfAutoRedraw();
}

void CQelView::SetViewType(int type) {
    int system = 0, film = 0, energy = 0, code = 0, orthogonal = 0;
    // Type 0 is the system view, 1 orthogonal, 2 film and 3 energy. Any other value goes to
    // setViewModes as the code with all three mode flags off, e.g. 7 gives code 7.
    switch (type) {
    case 0: system = 1; break;
    case 1: orthogonal = 1; break;
    case 2: film = 1; break;
    case 3: energy = 1; break;
    default: code = type; break;
    }
    setOrthogonalMode(orthogonal);
    setViewModes(system, film, energy, code);
    ui_.updateAllViews();
}

void CQelView::OnIntensityView() {
    SetViewType(0);
    if (!HasSelectedRadiometer()) return;
    // Any palette other than grey is switched to the spectrum one.
    if (bitmapState().paletteIndex != kPaletteGrey) bitmapState().paletteIndex = kPaletteSpectrum;
    // A viewObject of 0 makes no image. intensityReady records the result for BeginPaint, which
    // draws the intensity image only when it is set.
    const int made = viewObject > 0 ? MakeObjectDib(objectLabel(viewObject)) : 0;
    qelViewState().intensityReady = made;
    if (!made) SetViewType(0);
    SetViewType(kViewIntensity);
}

void CQelView::ShowProgress(double fraction) {
    const std::string text = progressText(fraction);
    if (text == qelViewState().progressText) return;
    qelViewState().progressText = text;
    ui_.drawOverlayText(1, 5, text);
}

CQelView::PaintPlan CQelView::BeginPaint(DrawSurface& surface, bool monochromePage) {
    QelViewState& v = qelViewState();
    // Without the selected radiometer its views fall back to type 1.
    const auto fallBack = [] { setViewModes(systemMode, filmMode, energyMode, 1); };
    if (viewType == kViewIntensity && !HasSelectedRadiometer()) fallBack();
    // Clearing the flag in every other view stops an old intensity image being drawn on a later
    // return to the intensity view.
    if (viewType != kViewIntensity) v.intensityReady = 0;
    if (viewType == kViewPolarRadiometer) {
        if (!PrepareSelectedPolarRadiometer()) fallBack();
    }
    if (v.autoFletch && fletchOn) {
        const double* h = workbox.halfSize;
        // The arrow head is 5% of the workbox half-diagonal: half sizes 3, 4, 0 give 0.05 × 5 =
        // 0.25.
        setArrowHeadSize(0.05 * std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]));
    }
    if (viewGrid) setGridOn(1);
    v.clientSize[0] = surface.width();
    v.clientSize[1] = surface.height();
    v.metafileOutput = surface.metafileOutput() ? 1 : 0;
    // A monochrome printer page swaps in the black-on-white table, which EndPaint swaps back. A
    // screen paint records its aspect ratio, skipping a zero height to avoid dividing by zero;
    // metafile output leaves the stored aspect unchanged.
    if (surface.printingNow()) {
        v.printingNow = 1;
        if (monochromePage) selectColorTable(kBlackOnWhite);
    } else {
        v.printingNow = 0;
        if (!surface.metafileOutput() && surface.height() > 0)
            v.printAspect = static_cast<double>(surface.width()) / surface.height();
    }
    // The solid views show the console's rendered image; without one the wireframe stands.
    PaintPlan plan;
    if (showsRenderedImage())
        plan.solidImage = true;
    else if (viewType == kViewIntensity && v.intensityReady)
        plan.intensityImage = true;
    // The wireframe is left out over a solid image in solidMode 1, and in the intensity view even
    // when no intensity image is ready.
    plan.wireframe = !((plan.solidImage && solidMode == 1) || viewType == kViewIntensity);
    return plan;
}

void CQelView::EndPaint(bool monochromePage) {
    QelViewState& v = qelViewState();
    // The three panes' scales and biases from the paint just done are stored in the view state.
    copyPaneMap(v.xPaneMap, paneScale[0]);
    copyPaneMap(v.yPaneMap, paneScale[1]);
    copyPaneMap(v.zPaneMap, paneScale[2]);
    setLineExportOn(0);
    if (v.printingNow && monochromePage) selectColorTable(kColorMapped);
    v.printingNow = 0;
    v.metafileOutput = 0;
}

void CQelView::OnLButtonDown(int x, int y) {
    QelViewState& v = qelViewState();
    // The dragging flag lets the move and release handlers act only after a press in this view.
    v.anchorPoint[0] = v.dragPoint[0] = x;
    v.anchorPoint[1] = v.dragPoint[1] = y;
    v.dragging = true;
    switch (v.selectorMode) {
    case kSelectAzEl: ui_.showViewAngles(viewAzimuth, viewElevation); break;
    case kSelectNormal:
        ClientToModel(x, y, v.pickedPoint);
        ui_.showPaneValues(v.pickedPoint[0], v.pickedPoint[1], v.pickedPoint[2]);
        // The press point chooses the view object; the pick's return value is not used.
        PickNearestObject(v.pickedPoint[0], v.pickedPoint[1], v.pickedPoint[2], workboxHalfSizes());
        break;
    case kSelectPoint:
        ClientToModel(x, y, v.pickedPoint);
        ui_.showPaneValues(v.pickedPoint[0], v.pickedPoint[1], v.pickedPoint[2]);
        // With no usable increment (zero, negative or NaN all fail the test), one is derived from
        // two thirds of the summed half sizes, e.g. 1, 1, 1 give 2. It is then passed through
        // firstGridIncrement and set on all three axes.
        if (!(gridIncrements[0] > 0.0)) {
            const double* h = workbox.halfSize;
            const double g = firstGridIncrement((h[0] + h[1] + h[2]) * 0.6666666666666666);
            for (int axis = 0; axis < 3; ++axis)
                setGridIncrement(axis, g);
        }
        break;
    default: break;
    }
}

void CQelView::OnMouseMove(int x, int y) {
    QelViewState& v = qelViewState();
    if (!v.dragging) return;
    switch (v.selectorMode) {
    case kSelectAzEl: ui_.showViewAngles(viewAzimuth, viewElevation); break;
    // A size box only follows the pointer here; it is applied on release.
    case kSelectSizeBox:
        v.dragPoint[0] = x;
        v.dragPoint[1] = y;
        break;
    case kSelectPoint: {
        ClientToModel(x, y, v.pickedPoint);
        const std::string text = formatCText("%9.9lg %9.9lg %9.9lg", v.pickedPoint[0],
                                             v.pickedPoint[1], v.pickedPoint[2]);
        ui_.drawOverlayText(5, 5, text);
        break;
    }
    default: break;
    }
}

void CQelView::OnLButtonUp(int x, int y) {
    QelViewState& v = qelViewState();
    if (!v.dragging) return;
    v.dragging = false;
    v.dragPoint[0] = x;
    v.dragPoint[1] = y;
    switch (v.selectorMode) {
    case kSelectAzEl: {
        // The pixel drag is turned into angles by applyAzElDrag against the client size, and the
        // angles change only when it reports a change.
        const int dx = x - v.anchorPoint[0], dy = y - v.anchorPoint[1];
        double az = viewAzimuth, el = viewElevation;
        if (applyAzElDrag(az, el, dx, dy, ui_.clientWidth(), ui_.clientHeight())) {
            setViewAngles(az, el);
            ui_.showViewAngles(viewAzimuth, viewElevation);
        }
        break;
    }
    case kSelectSizeBox:
        if (filmMode) {
            double a[3], b[3];
            pointFromPicked(v.anchorPoint, a);
            pointFromPicked(v.dragPoint, b);
            // Film mode sets the window to the dragged rectangle's centre and half sizes: corners
            // with x at 1 and 3 and y at 2 and 6 give centre (2, 4), half width 1 and half height
            // 2. A flat or non-finite rectangle gives an all-zero window.
            const double hw = std::fabs(b[0] - a[0]) * 0.5, hh = std::fabs(b[1] - a[1]) * 0.5;
            if (hw == 0.0 || hh == 0.0 || !std::isfinite(hw) || !std::isfinite(hh))
                setFilmWindow(0.0, 0.0, 0.0, 0.0);
            else
                setFilmWindow((a[0] + b[0]) * 0.5, (a[1] + b[1]) * 0.5, hw, hh);
            ui_.showPaneValues(filmWindow[0], filmWindow[1], 0.0);
        } else {
            SetWorkboxFromBox(v.anchorPoint, v.dragPoint);
        }
        break;
    case kSelectNormal: {
        double p[3];
        pointFromPicked(v.dragPoint, p);
        // The drag vector from the press point to the release point moves the selected object. The
        // move happens only when its squared length exceeds 1e-15 and is finite, and only when the
        // command text fits.
        const double d[3] = {p[0] - v.pickedPoint[0], p[1] - v.pickedPoint[1], p[2] - v.pickedPoint[2]};
        const double length2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        if (length2 > 1e-15 && std::isfinite(length2) && getObject(viewObject - 1)) {
            if (auto text = boundedCommandText("translate/global %s %lg %lg %lg",
                                               objectLabel(viewObject), d[0], d[1], d[2])) {
                runText(*text, false);
                // The move is a model command, so it gets the same retrace and redraw step as any
                // other.
                FinishViewCommand();
            }
        }
        break;
    }
    case kSelectPoint:
        ClientToModel(x, y, v.pickedPoint);
        // With snapping on, each coordinate is snapped to its own axis's increment.
        if (v.gridSnap)
            for (int i = 0; i < 3; ++i)
                v.pickedPoint[i] = snapCoordinate(v.pickedPoint[i], gridIncrements[i]);
        ui_.showPaneValues(v.pickedPoint[0], v.pickedPoint[1], v.pickedPoint[2]);
        break;
    default: break;
    }
    RedrawIfAutoRedraw();
}

void CQelView::NormalizeAzEl() {
    double az = viewAzimuth, el = viewElevation;
    normalizeAngles(az, el);
    setViewAngles(az, el);
    ui_.showViewAngles(viewAzimuth, viewElevation);
    RedrawIfAutoRedraw();
}

void CQelView::SetWorkboxFromBox(const int a[2], const int b[2]) {
    double ma[3], mb[3];
    pointFromPicked(a, ma);
    pointFromPicked(b, mb);
    // Each workbox command runs directly, without a redraw. The grid increment is then reset and
    // gridExtent set to a third of the new summed half sizes.
    for (const auto& text : workboxTexts(ma, mb))
        runText(text, true);
    resetGridIncrement();
    const double* h = workbox.halfSize;
    qelViewState().gridExtent = 0.333 * (h[0] + h[1] + h[2]);
}

void CQelView::OnArrowKey(Arrow key) {
    QelViewState& v = qelViewState();
    switch (v.selectorMode) {
    case kSelectAzEl:
        switch (key) {
        // Steps are 5 degrees; NormalizeAzEl brings the angles back into range, updates the panes
        // and redraws.
        case Arrow::Left: setViewAngles(viewAzimuth - 5, viewElevation); break;
        case Arrow::Up: setViewAngles(viewAzimuth, viewElevation + 5); break;
        case Arrow::Right: setViewAngles(viewAzimuth + 5, viewElevation); break;
        case Arrow::Down: setViewAngles(viewAzimuth, viewElevation - 5); break;
        }
        NormalizeAzEl();
        return;
    case kSelectSizeBox: {
        if (!filmMode) return;
        // f points into filmWindow itself, so the centre is copied before setFilmWindow. Each key
        // moves the window by a quarter of its half width or height and keeps its size.
        const double* f = filmWindow;
        double x = f[0], y = f[1];
        switch (key) {
        case Arrow::Left: x -= 0.25 * f[2]; break;
        case Arrow::Up: y += 0.25 * f[3]; break;
        case Arrow::Right: x += 0.25 * f[2]; break;
        case Arrow::Down: y -= 0.25 * f[3]; break;
        }
        setFilmWindow(x, y, f[2], f[3]);
        ui_.showPaneValues(f[0], f[1], 0.0);
        RedrawIfAutoRedraw();
        return;
    }
    case kSelectNormal: {
        char text[32];
        if (key == Arrow::Left || key == Arrow::Right) {
            // The surface number never drops below 1 and has no upper bound here.
            v.highlightSurface += key == Arrow::Left ? -1 : 1;
            if (v.highlightSurface < 1) v.highlightSurface = 1;
            std::snprintf(text, sizeof text, "%d", v.highlightSurface);
            ui_.showPaneLabels("Surface", text);
        } else {
            int next = viewObject;
            if (key == Arrow::Up) {
                next += 1;
                // Up wraps from past objectCount back to object 1.
                if (next > objectCount) next = 1;
            } else {
                next -= 1;
                if (next < 0) next = 1;
            }
            setViewObject(next);
            v.highlightObject = viewObject;
            ui_.refreshObjectTree();
        }
        // The view draws what the keys chose, in the highlight colour already set or the quick
        // highlight's.
        if (v.highlightObject < 1) v.highlightObject = viewObject;
        const int surfaceColour = highlightState().surfaceColour;
        setSurfaceHighlight(v.highlightObject, v.highlightSurface,
                            surfaceColour > 0 ? surfaceColour : kQuickSurfaceColour);
        RedrawIfAutoRedraw();
        return;
    }
    case kSelectPoint: {
        switch (key) {
        // Ray and point numbers never drop below 1; Up and Right raise them without limit.
        case Arrow::Left: v.highlightPoint = std::max(1, v.highlightPoint - 1); break;
        case Arrow::Up: v.highlightRay += 1; break;
        case Arrow::Right: v.highlightPoint += 1; break;
        case Arrow::Down: v.highlightRay = std::max(1, v.highlightRay - 1); break;
        }
        char text[48];
        std::snprintf(text, sizeof text, "%d-%d", v.highlightRay, v.highlightPoint);
        ui_.showPaneLabels("Ray", text);
        Vec3 point;
        // The panes show the point only when findRayPoint returns 1; otherwise they keep their old
        // values.
        if (findRayPoint(v.highlightRay, v.highlightPoint, point, 0) == 1)
            ui_.showPaneValues(point.x, point.y, point.z);
        const int rayColour = highlightState().rayColour;
        setRayHighlight(v.highlightRay, v.highlightPoint, rayColour > 0 ? rayColour : kQuickRayColour);
        RedrawIfAutoRedraw();
        return;
    }
    default: return;
    }
}
