/*
 * Maps world coordinates from a window onto a device viewport and draws lines and stroked text
 * through one shared PlotState, echoing each step as text records to an optional display file or,
 * when that is off, as HPGL commands to an optional plotter file. setScreenRange fixes the device
 * bounds and setViewport narrows them and derives scale and bias from the current window.
 * setWindow re-runs setViewport so the mapping follows a new window, and beginViewDraw sets all of
 * this up for a view or printed page before drawing starts. moveAbs and lineAbs keep both a world
 * current point and a device cursor, and lineAbs clips each segment to the viewport before it
 * reaches the drawing surface. Text is stroked as line segments when a file or metafile records
 * it, and otherwise drawn as surface text centred on the cursor.
 */
#include "display/plot/plot_primitives.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "command/settings/color_tables.h"
#include "command/messages/messages.h"
#include "command/settings/settings.h"
#include "command/text/number_text.h"
#include "display/views/view_host.h"

namespace {

// drawScreenText cuts longer text to this many characters before measuring or drawing it.
constexpr std::size_t kScreenTextLimit = 160;
// The window height divided by this gives the stroked text size when textHeightDivisor is not a
// positive finite number; a window of 0..800 gives about 2.86 world units.
constexpr double kDefaultTextDivisor = 280.0;
// Clipping settles within a few passes; a segment that has not settled by then (only possible
// with rounding at the very edge) is dropped rather than looped over.
constexpr int kMaxClipPasses = 16;

// As "%g".
void appendG(std::string& s, double v) {
    appendGeneralText(s, v);
}

void appendD(std::string& s, double v) {
    // Values go through truncateToInt, so 3.9 writes "3", -3.9 writes "-3" and NaN writes "0".
    s += std::to_string(truncateToInt(v));
}

void writeLine(std::FILE* f, std::string& line) {
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), f);
}

bool displayFileOn() {
    const PlotState& s = plotState();
    // The flag and the handle must both be set; a handle without the flag records nothing.
    return s.displayFileOpen && s.displayFile;
}

// The display-file record of a tag and numbers, each formatted by `append`.
void displayRecord(const char* tag, std::initializer_list<double> values,
                   void (*append)(std::string&, double)) {
    // Nothing is formatted while the display file is off, so callers can record unconditionally.
    if (!displayFileOn()) return;
    std::string line = tag;
    for (double v : values) {
        line += ' ';
        append(line, v);
    }
    writeLine(plotState().displayFile, line);
}

void hpglRecord(std::string line) {
    if (std::FILE* f = plotState().hpglFile) writeLine(f, line);
}

// The pen tag, then ";PA x y;" with both device coordinates in fixed notation.
std::string hpglMove(const char* pen, PlotPoint p) {
    std::string line = pen;
    line += ";PA ";
    appendFixedText(line, p.x);
    line += ' ';
    appendFixedText(line, p.y);
    line += ';';
    return line;
}

int lookUpPen(int index) {
    // A lookup installed in the state replaces colorLut. The index is clamped before the lookup
    // and the answer is clamped again, so any table result still yields a pen in range.
    int (*table)(int) = plotState().colourLookUp ? plotState().colourLookUp : &colorLut;
    return clampPen(table(clampPen(index)));
}

PlotPoint toDevice(double x, double y) {
    const PlotState& s = plotState();
    // device = world × scale + bias on each axis, as setViewport derives them; with scale 0.5 and
    // bias 10, world x 100 lands on device x 60.
    return {x * s.scale.x + s.bias.x, y * s.scale.y + s.bias.y};
}

bool finitePoint(PlotPoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

int outcode(PlotPoint p, const PlotRange& v) {
    // Bits 1 and 2 mark left or right of the x range, and 4 and 8 mark below or above the y range.
    // A point on an edge codes 0.
    int code = 0;
    if (p.x < v.x1) code |= 1;
    if (p.x > v.x2) code |= 2;
    if (p.y < v.y1) code |= 4;
    if (p.y > v.y2) code |= 8;
    return code;
}

// Moves a onto the edges named by its code, along the line towards b, in the order x low,
// x high, y low, y high, each on the point as already moved.
void moveOntoEdges(PlotPoint& a, PlotPoint b, int code, const PlotRange& v) {
    auto alongX = [&](double edge) {
        // A segment parallel to this axis cannot reach the edge and would divide by zero, so the
        // point stays and the next pass decides.
        if (a.x == b.x) return;
        // Interpolates along the line from b; with b = (0,0), a = (10,10) and edge 5, a becomes
        // (5,5).
        a.y = b.y + (edge - b.x) / (a.x - b.x) * (a.y - b.y);
        a.x = edge;
    };
    auto alongY = [&](double edge) {
        if (a.y == b.y) return;
        a.x = b.x + (edge - b.y) / (a.y - b.y) * (a.x - b.x);
        a.y = edge;
    };
    if (code & 1) alongX(v.x1);
    if (code & 2) alongX(v.x2);
    if (code & 4) alongY(v.y1);
    if (code & 8) alongY(v.y2);
}

} // namespace

PlotState& plotState() {
    static PlotState s;
    return s;
}

void resetPlotState() {
    plotState() = PlotState{};
}

int truncateToInt(double v) {
    // NaN gives 0 and values beyond int range clamp to INT_MAX or INT_MIN, where a plain cast
    // would be undefined. All other values truncate toward zero.
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

void setWindow(double x1, double x2, double y1, double y2) {
    displayRecord("w", {x1, x2, y1, y2}, appendG);
    PlotState& s = plotState();
    // The ends are sorted, so the window is ordered low to high whichever way the caller passes
    // them.
    const PlotRange exact{std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2)};
    // Widened a little for the mapping, so that a point on the window's edge still rounds into
    // the viewport.
    const double dx = 0.00001 * (exact.x2 - exact.x1), dy = 0.00001 * (exact.y2 - exact.y1);
    // A window of 0..1200 gives dx = 0.012, so the mapping uses -0.012..1200.012.
    s.window = {exact.x1 - dx, exact.x2 + dx, exact.y1 - dy, exact.y2 + dy};
    // setViewport derives scale and bias from s.window, so the widened window must be in place
    // while it runs. The exact window is put back afterwards for readers such as drawCross and
    // plotText.
    setViewport(s.viewport.x1, s.viewport.x2, s.viewport.y1, s.viewport.y2);
    s.window = exact;
}

void setScreenRange(double x1, double x2, double y1, double y2) {
    displayRecord("s", {x1, x2, y1, y2}, appendD);
    // Like the other HPGL records, the scaling command is written only while no display file is
    // open.
    if (!displayFileOn() && plotState().hpglFile) {
        std::string line = "SC";
        for (double v : {x1, x2, y1, y2}) {
            line += ' ';
            appendD(line, v);
        }
        hpglRecord(line + ";");
    }
    PlotState& s = plotState();
    s.screenRange = {std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2)};
    // A new screen range resets the viewport to the whole screen; a later setViewport narrows it
    // again.
    s.viewport = s.screenRange;
}

void setViewport(double x1, double x2, double y1, double y2) {
    displayRecord("v", {x1, x2, y1, y2}, appendD);
    PlotState& s = plotState();
    const PlotRange& sr = s.screenRange;
    // Intersects the request with the screen range; with a screen of 0..639, a request of -10..700
    // gives 0..639. A request wholly outside leaves x1 above x2, which clipToViewport treats as
    // empty.
    s.viewport = {std::max(x1, sr.x1), std::min(x2, sr.x2), std::max(y1, sr.y1),
                  std::min(y2, sr.y2)};
    if (sr.x2 - sr.x1 == 0.0 || sr.y2 - sr.y1 == 0.0) infoBox("View surface size error.\n");
    double w = s.viewport.x2 - s.viewport.x1, h = s.viewport.y2 - s.viewport.y1;
    // A zero-sized viewport counts as one device unit on that axis.
    if (w == 0.0) w = 1.0;
    if (h == 0.0) h = 1.0;
    const PlotRange& win = s.window;
    double ww = win.x2 - win.x1, wh = win.y2 - win.y1;
    if (ww == 0.0 || wh == 0.0) {
        errorText(outputChannel, "Window size error. x1=%g x2=%f y1=%f y2=%f\n", win.x1, win.x2,
                  win.y1, win.y2);
        // After the report, both extents are taken as 1 so the scale below never divides by zero.
        ww = wh = 1.0;
    }
    s.viewportHalf = {w / 2.0, h / 2.0};
    // With a viewport 639 units wide and a window 1200.024 wide, scale.x is about 0.5325.
    s.scale = {w / ww, h / wh};
    // Chosen so that window x1 and y1 map exactly onto viewport x1 and y1.
    s.bias = {s.viewport.x1 - win.x1 * s.scale.x, s.viewport.y1 - win.y1 * s.scale.y};
}

void setPenColor(int index) {
    PlotState& s = plotState();
    int pen = lookUpPen(index);
    if (displayFileOn()) {
        displayRecord("c", {static_cast<double>(pen)}, appendD);
    } else if (s.hpglFile) {
        // On a black-on-white table everything is plotted with the plotter's first pen.
        if (lookUpPen(1) == 15) pen = 1;
        hpglRecord("SP " + std::to_string(pen) + ";");
    }
    // The surface and currentColour receive the pen after any HPGL substitution above.
    if (s.drawingSurface) s.drawingSurface->selectPen(pen);
    s.currentColour = pen;
    // The requested index is kept, not the looked-up pen, so a caller can restore the colour by
    // passing it back to setPenColor.
    s.currentColourIndex = clampPen(index);
}

void beginPage() {
    displayRecord("p", {}, appendD);
}

void endPage() {
    displayRecord("a", {}, appendD);
}

void endPlot() {
    displayRecord("d", {}, appendD);
    // The closing pen and initialise commands go to the plotter file only when no display file is
    // open.
    if (!displayFileOn()) hpglRecord("SP 0; IN;");
}

void moveAbs(double x, double y) {
    PlotState& s = plotState();
    // A record is written only when the point changes. beginViewDraw makes currentPoint NaN, which
    // compares unequal to everything, so the first move after it is always recorded.
    if (x != s.currentPoint.x || y != s.currentPoint.y) displayRecord("ma", {x, y}, appendG);
    s.currentPoint = {x, y};
    s.screenCursor = toDevice(x, y);
}

void lineAbs(double x, double y) {
    PlotState& s = plotState();
    if (x != s.currentPoint.x || y != s.currentPoint.y) displayRecord("la", {x, y}, appendG);
    s.currentPoint = {x, y};
    PlotPoint p = s.screenCursor;
    const PlotPoint end = toDevice(x, y);
    PlotPoint q = end;
    // Only the copies p and q are clipped. The cursor then moves to the unclipped end, so the next
    // segment starts from the true position.
    if (clipToViewport(p, q)) {
        screenLine(p, q, s.currentColour);
        if (s.hpglFile) {
            // Each visible segment is sent as a pen-up move to its clipped start and a pen-down
            // move to its clipped end.
            hpglRecord(hpglMove("PU", p));
            hpglRecord(hpglMove("PD", q));
        }
    }
    s.screenCursor = end;
}

void drawCross(double x, double y) {
    const PlotRange& w = plotState().window;
    // Each arm reaches 1% of the window width from the centre, which is 12 units for a window of
    // 0..1200.
    double d = 0.01 * (w.x2 - w.x1);
    moveAbs(x - d, y);
    lineAbs(x + d, y);
    moveAbs(x, y - d);
    lineAbs(x, y + d);
}

void plotText(std::string_view text) {
    PlotState& s = plotState();
    double divisor = s.textHeightDivisor;
    if (!(divisor > 0.0) || !std::isfinite(divisor)) divisor = kDefaultTextDivisor;
    double size = (s.window.y2 - s.window.y1) / divisor;
    bool metafile = s.drawingSurface && s.drawingSurface->metafileOutput();
    // Recorded output needs strokes. The device cursor is turned back into world coordinates by
    // inverting toDevice.
    if (displayFileOn() || s.hpglFile || metafile) {
        double x = (s.screenCursor.x - s.bias.x) / s.scale.x;
        double y = (s.screenCursor.y - s.bias.y) / s.scale.y;
        strokeText(strokeFont, 4.0, size, text, x, y);
    } else {
        // Plot y grows upward and pixel y grows downward, so y is flipped against bottomPixel.
        drawScreenText(s.currentColour, text, s.screenCursor.x, s.bottomPixel - s.screenCursor.y);
    }
}

bool clipToViewport(PlotPoint& p, PlotPoint& q) {
    const PlotRange v = plotState().viewport;
    // An empty viewport shows nothing (and would send the points back and forth for ever).
    if (!(v.x1 <= v.x2 && v.y1 <= v.y2)) return false;
    for (int pass = 0; pass < kMaxClipPasses; ++pass) {
        // A non-finite end, for example from a NaN current point, cannot be clipped, so the
        // segment is dropped.
        if (!finitePoint(p) || !finitePoint(q)) return false;
        int cp = outcode(p, v), cq = outcode(q, v);
        // Both ends lie beyond the same edge, so no part of the segment is visible.
        if (cp & cq) return false;
        if (cp == 0 && cq == 0) return true;
        if (cp) moveOntoEdges(p, q, cp, v);
        // q moves toward p's already moved position.
        if (cq) moveOntoEdges(q, p, cq, v);
    }
    return false;
}

void screenLine(PlotPoint p, PlotPoint q, int pen) {
    PlotState& s = plotState();
    if (!s.drawingSurface) return;
    s.drawingSurface->selectPen(pen);
    s.drawingSurface->moveTo(truncateToInt(p.x), truncateToInt(s.bottomPixel - p.y));
    s.drawingSurface->lineTo(truncateToInt(q.x), truncateToInt(s.bottomPixel - q.y));
}

void drawScreenText(int pen, std::string_view text, double x, double y) {
    DrawSurface* surface = plotState().drawingSurface;
    text = text.substr(0, std::min(text.size(), kScreenTextLimit));
    // Empty text has no average character width to centre by.
    if (!surface || text.empty()) return;
    surface->setTextColor(Rgb{0, 0, 0});
    surface->setTransparentText(true);
    surface->selectPen(pen);
    TextExtent e = surface->textExtent(text);
    // Half the average character width; an extent of 50 over 5 characters shifts the text 5 pixels
    // left. Subtracting e.cy puts the bottom of the text at y.
    int half = (e.cx / static_cast<int>(text.size())) / 2;
    surface->textOut(truncateToInt(x - half), truncateToInt(y - e.cy), text);
}

int strokeGlyph(char c, double x, double y, const StrokeFont& font, double size) {
    // A character without a glyph draws nothing and advances by a blank's width.
    const StrokeGlyphEntry* g = findStrokeGlyph(font, static_cast<unsigned char>(c));
    if (!g) return 2 * font.blankHalfAdvance;
    const int w = g->halfWidth;
    // The full stop is drawn from the glyph origin through every word, so it shows as a short
    // stroke up to the base line.
    const bool everyWord = c == '.';
    double px = 0.0, py = 0.0;
    // Words run from firstWord to the one marked last. A pen-down word draws from the previous
    // point, and the first previous point is the glyph origin.
    for (int i = g->firstWord;; ++i) {
        StrokePoint sp = decodeStrokeWord(font.words[i]);
        // Glyph x is measured from halfWidth, so the glyph is centred on x.
        double gx = size * sp.x - w * size, gy = size * sp.y;
        if (sp.penDown || everyWord) {
            moveAbs(x + px, y + py);
            lineAbs(x + gx, y + gy);
        }
        px = gx;
        py = gy;
        if (sp.last) break;
    }
    // The advance is in font units; strokeText multiplies it by size.
    return 2 * w;
}

void strokeText(const StrokeFont& font, double spacing, double size, std::string_view text,
                double x, double y) {
    for (char c : text) {
        int advance = strokeGlyph(c, x, y, font, size);
        // With spacing 4, advance 10 and size 2, x moves on by 28.
        x += (spacing + advance) * size;
    }
}

void beginViewDraw(ViewHost& window, DrawSurface& surface) {
    PlotState& s = plotState();
    // Each draw starts with pen 15 and a NaN current point, so its first moveAbs is always
    // recorded.
    s.currentColour = 15;
    s.currentColourIndex = 15;
    s.drawingSurface = &surface;
    s.drawingWindow = &window;
    s.currentPoint = {std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::quiet_NaN()};
    s.textHeightDivisor = kDefaultTextDivisor;
    int width, height;
    // A printed page uses the surface size, and a window uses its client area less the status
    // line.
    if (surface.printingNow()) {
        width = surface.width();
        height = surface.height();
    } else {
        width = window.clientWidth();
        height = window.clientHeight() - window.statusLineHeight();
    }
    // A client area without height (a minimised window) has no proportion of its own.
    setAspect(width > 0 && height > 0 ? static_cast<double>(width) / height : 1.0);
    // The screen range is in pixels. bottomPixel = height - 1 later flips y so that pixel row
    // height - 1 is plot y 0.
    setScreenRange(0.0, width - 1.0, 0.0, height - 1.0);
    // Set after the screen range, since setWindow maps into the viewport that setScreenRange has
    // just reset.
    setWindow(0, 1200, 0, 800);
    s.bottomPixel = height - 1;
}
