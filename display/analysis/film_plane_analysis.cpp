/*
 * Analyses the spot records that a trace leaves on a ray trace detector, and draws them.
 * filmPlaneCommand reads the command's values and checks them with analysedFilmObject.
 * filmPlaneGrid then clears and allocates the cells in FilmPlaneState and opens the spot file.
 * Then filmPlaneReport bins hits into an x or y profile, or encircledEnergy bins them into rings.
 * Both walk the hits through nextDetectorHit, which reads analysedDetector and sets walkStopped
 * and badSpots in the same shared state. A stopped or overflowing analysis frees its grid by
 * calling filmPlaneGrid again with freeOnly set, and prints no table.
 */
#include "display/analysis/film_plane_analysis.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "command/messages/escape_poll.h"
#include "command/settings/settings.h"
#include "display/plot/plot_primitives.h"
#include "display/views/annotations.h"
#include "display/views/view_modes.h"
#include "engine/commands/command_values.h"
#include "engine/model/object_table.h"
#include "parts/trace/trace_totals.h"
#include "platform/safe_file.h"

namespace {

// Value 0 is the object number (numericGiven[0]) and value 1 is the bin count (valueOr(1, ...)).
const char* const kLinearValues[] = {"object", "nbins", " "};
const char* const kEncircledValues[] = {"object", "radiusmax", "nbuckets", " "};

// More cells than this are refused as a grid that does not fit.
constexpr double kMaxCells = 50000000.0;
// Used only for the disc areas of the encircled energy table.
constexpr double kPi = 3.141592654;

// Where a report goes: the named file (written whole at the end) or the output channel.
class ReportOutput {
  public:
    // False after "Unable to open file: %s for output." when the file cannot be made.
    bool open(const std::string& path) {
        // An empty path sends the report to the output channel, so opening succeeds without a
        // file.
        if (path.empty()) return true;
        if (file_.open(path)) return true;
        errorText(outputChannel, "Unable to open file: %s for output.\n", path.c_str());
        return false;
    }
    OutputChannel channel() const {
        // While a file is open, every report line goes to it instead of the output channel.
        return file_.stream() ? OutputChannel(file_.stream()) : outputChannel;
    }
    // Puts the file in place; a file that could not be written is said once, and any old one
    // stays as it was.
    void finish(const std::string& path) {
        // Only a file that open made is committed, so a report to the output channel finishes
        // silently.
        if (file_.stream() && !file_.commit())
            errorText(outputChannel, "Unable to write %s\n", path.c_str());
    }

  private:
    platform::ReplacementFile file_;
};

// The detector n (object number) with a first surface: its record, or nullptr after the
// command's message.
const ObjectRecord* filmObject(int n) {
    // Command object numbers count from 1, while getObject takes the index n - 1.
    const ObjectRecord* object = getObject(n - 1);
    if (!object || !object->firstSurface) {
        errorText(outputChannel, "Film plane object not found.\n");
        return nullptr;
    }
    if (object->typeCode != kTypeRaytraceDetector) {
        errorText(outputChannel, "Object is not a film plane.\n");
        return nullptr;
    }
    return object;
}

// The bin of `offset` in bins of `width` among `count`: -1 outside (also for a zero or not
// finite width). A hit exactly on the upper edge goes to the last bin.
long binOf(double offset, double width, long count, bool onUpperEdge) {
    // Worked example: offset 2.5, width 1, count 4 gives f = 2.5 and bin 2. Offset 4 gives f = 4
    // >= count and -1. A negative offset or NaN fails f >= 0 and also gives -1.
    if (!(width > 0.0) || !std::isfinite(width) || !std::isfinite(offset)) return -1;
    // The edge is tested before dividing, so rounding in offset / width cannot push an exact edge
    // hit to bin count and out of the grid.
    if (onUpperEdge) return count - 1;
    const double f = offset / width;
    if (!(f >= 0.0) || f >= static_cast<double>(count)) return -1;
    return static_cast<long>(f);
}

void writeTallies(OutputChannel out) {
    const TraceTotals& t = traceTotals();
    outText(out, "Ray decendants/energy to deep space, %ld,%lg\n", t.noHitCount, t.noHitEnergy);
    outText(out, "Ray decendants/energy below minimum transmittance or max ghosts, %ld,%lg\n",
            t.thresholdCount, t.thresholdEnergy);
    outText(out, "Ray decendants/energy trucated at depth limit, %ld,%lg\n", t.depthLimitCount,
            t.depthLimitEnergy);
}

// A normalisation of 0 (nothing reached the film, or nothing was traced) is taken as 1.
double normalisation(double filmEnergy) {
    // Percent mode with no film energy and no normalisation to the trace gives norm 1, so the
    // percentages become energy * 100.
    const double n = normaliseToTrace() ? traceTotals().totalSourceEnergy : filmEnergy;
    return n != 0.0 && std::isfinite(n) ? n : 1.0;
}

// A cell's energy as the tables print it: in percent mode, a percentage of the normalisation.
double shownEnergy(const FilmCell& cell, double norm) {
    // Example: cell energy 0.25 and norm 2 show as 12.5 in percent mode, else as 0.25.
    return percentMode() ? cell.energy / norm * 100.0 : cell.energy;
}

// The trace's own totals, which every report prints.
bool totalsFinite() {
    const TraceTotals& t = traceTotals();
    return std::isfinite(t.totalSourceEnergy) && std::isfinite(t.noHitEnergy) &&
           std::isfinite(t.thresholdEnergy) && std::isfinite(t.depthLimitEnergy);
}

// A report whose sums are beyond the range of a double is not written: "inf" is no result.
bool refuseOverflow() {
    // Returns false so a report function can return this directly.
    closeSpotFile();
    errorText(outputChannel, "Energy sums overflow: the analysis is not reported.\n");
    return false;
}

// Escape during a report: nothing of it is kept.
bool stopReport() {
    closeSpotFile();
    outText(outputChannel, "Energy analysis stopped.\n");
    return false;
}

void drawBoxOutline(double x1, double x2, double y1, double y2) {
    moveAbs(x1, y1);
    lineAbs(x2, y1);
    lineAbs(x2, y2);
    lineAbs(x1, y2);
    lineAbs(x1, y1);
}

// The ellipse inscribed in the box, traced as 32 chords starting from its rightmost point.
void drawRing(double x1, double x2, double y1, double y2) {
    const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
    const double a = (x2 - x1) / 2.0, b = (y2 - y1) / 2.0;
    moveAbs(cx + a, cy);
    for (int k = 1; k <= 32; ++k) {
        const double t = 2.0 * M_PI * k / 32.0;
        lineAbs(cx + a * std::cos(t), cy + b * std::sin(t));
    }
}

// Steps 1-4 of the spot diagram: checks, window, outline and dimension box. The window is the
// film zoom (centre x, centre y, half width, half height) when one is given with both half
// sizes nonzero, else the detector's extent with a margin. The detector's first surface, or
// nullptr after the message.
const SurfaceRecord* detectorFrame(int n, const double* zoom = nullptr) {
    // A failed state check returns nullptr here without a further message of its own.
    if (!checkObjectState(n - 1, 1, 1, 1)) return nullptr;
    const ObjectRecord* object = getObject(n - 1);
    if (!object) return nullptr;
    if (object->typeCode != kTypeRaytraceDetector) {
        errorText(outputChannel, " Object number %d is not a ray trace detector.\n", n);
        return nullptr;
    }
    const SurfaceRecord* s = object->firstSurface;
    if (!s) return nullptr;
    const double x1 = s->extent[0], x2 = s->extent[1], y1 = s->extent[2], y2 = s->extent[3];
    // The default window adds 10% of the extent on the left, right and top, and 20% below.
    const double mx = 0.1 * (x2 - x1), my = 0.1 * (y2 - y1);
    // The zoom is used only when both half sizes are nonzero and all four values are finite; a
    // negative half size counts by its magnitude.
    if (zoom && zoom[2] != 0.0 && zoom[3] != 0.0 && std::isfinite(zoom[0]) &&
        std::isfinite(zoom[1]) && std::isfinite(zoom[2]) && std::isfinite(zoom[3])) {
        const double hw = std::fabs(zoom[2]), hh = std::fabs(zoom[3]);
        setSpotWindow(zoom[0] - hw, zoom[0] + hw, zoom[1] - hh, zoom[1] + hh);
    } else {
        setSpotWindow(x1 - mx, x2 + mx, y1 - 2.0 * my, y2 + my);
    }
    setPenColor(15);
    // The tick is 4% of x2, drawn diagonally out from the upper right corner.
    const double tick = 0.04 * x2;
    moveAbs(x2, y2);
    lineAbs(x2 + tick, y2 + tick);
    // edgeType 1 draws an elliptical edge; any other value draws a rectangle.
    if (s->edgeType == 1)
        drawRing(x1, x2, y1, y2);
    else
        drawBoxOutline(x1, x2, y1, y2);
    if (s->hasHole) {
        const double* h = s->holeLimits;
        if (s->holeShape == 1)
            drawRing(h[0], h[1], h[2], h[3]);
        else
            drawBoxOutline(h[0], h[1], h[2], h[3]);
    }
    drawDimensionBox(x1, x2, y1, y2);
    return s;
}

// The checks both analyses make after their count, in order: an object given, a film plane,
// and `cells` that fit in memory. False after the failed check's message; `n` is the object.
bool analysedFilmObject(double cells, const std::string& outputPath, int& n) {
    // The object is value 0 of the command, whether linear or encircled.
    if (!numericGiven[0]) {
        errorText(outputChannel, "No object given. Command ignored.\n");
        return false;
    }
    n = commandNumberValue(numericValues[0]);
    if (!filmObject(n)) return false;
    // `cells` is the bin count for a profile and the bucket count for encircled energy. The
    // existing grid is freed before the refusal, so no earlier grid survives it.
    if (cells > kMaxCells) {
        filmPlaneGrid(0, 0, n, outputPath, 1, 1);
        errorText(outputChannel, "No room for in memory for grid of this size.\n");
        return false;
    }
    return true;
}

// Opens spots.dat for reading; false after " Error opening spot data file." on `out`.
bool openSpotsForListing(OutputChannel out, bool inBox) {
    // inBox shows the failure in an error box instead of writing it to `out`.
    if (openSpotFileForReading() >= 0) return true;
    if (inBox)
        errorBox(" Error opening spot data file.\n");
    else
        outText(out, " Error opening spot data file.\n");
    return false;
}

} // namespace

// The single state shared by both analyses, the spot diagram and the hit walk.
FilmPlaneState& filmPlaneState() {
    static FilmPlaneState s;
    return s;
}

void setSpotColourByEnergy(int on) {
    filmPlaneState().spotColourByEnergy = on;
}

// The spot file is closed before the state is replaced, so no walk continues with a reset detector
// or poll.
void resetFilmPlaneState() {
    closeSpotFile();
    filmPlaneState() = FilmPlaneState{};
}

int percentMode() {
    return energyPercentage;
}
int storeNormalised() {
    return energyDensity;
}
int normaliseToTrace() {
    return energyAbsolute;
}

// Returns the next record of analysedDetector. It skips other objects, and it counts records whose
// point or energy is not finite in badSpots. It returns false at the end of the file or on escape,
// and walkStopped tells these apart. The caller must open the spot file and set analysedDetector
// first.
bool nextDetectorHit(SpotRecord& r, double& x, double& y) {
    FilmPlaneState& s = filmPlaneState();
    const int detector = s.analysedDetector;
    // Cleared on every call, so an earlier stop does not mark a later complete walk.
    s.walkStopped = false;
    while (readSpotRecord(r.point, r.energy, r.objectNumber, r.surfaceNumber, r.direction) > 0) {
        // Polled for every record read, including skipped ones, so a long run of other objects can
        // still be stopped.
        if (s.walkPoll.stop()) {
            closeSpotFile();
            s.walkStopped = true;
            return false;
        }
        // The current wavelength index is copied into each record; drawSpotDiagram colours spots
        // by it.
        r.wavelengthIndex = wavelengthIndex;
        if (r.objectNumber != detector) continue;
        if (!std::isfinite(r.point.x) || !std::isfinite(r.point.y) || !std::isfinite(r.point.z) ||
            !std::isfinite(r.energy)) {
            ++filmPlaneState().badSpots;
            continue;
        }
        x = r.point.x;
        y = r.point.y;
        return true;
    }
    return false;
}

// Prints the count once and zeroes it, so the next walk starts from 0.
void reportBadSpots() {
    long& bad = filmPlaneState().badSpots;
    if (bad != 0) errorText(outputChannel, "%ld Bad points are found in spot data.\n", bad);
    bad = 0;
}

int filmPlaneCommand(const char* word, const std::string& outputPath) {
    // A null word reads as empty and falls through to return 0.
    const std::string w = word ? word : "";
    FilmPlaneState& s = filmPlaneState();
    if (w == "xlinear" || w == "ylinear") {
        readCommandValues(kLinearValues, 2);
        const double bins = valueOr(1, 20.0);
        // The negated test also refuses NaN. A fractional count such as 2.7 passes and becomes 2
        // bins below.
        if (!(bins >= 1.0)) {
            errorText(outputChannel, "At least nbins must be 1 or greater. Read the manual.\n");
            return 0;
        }
        int n = 0;
        if (!analysedFilmObject(bins, outputPath, n)) return 0;
        const int count = static_cast<int>(bins);
        // Set before the grid is built, because filmPlaneGrid and filmPlaneReport read it to
        // choose the profile axis.
        s.filmAxisTitle = w == "xlinear" ? kFilmAxisX : kFilmAxisY;
        // An x profile is count by 1 cells; a y profile is 1 by count.
        return w == "xlinear" ? filmPlaneGrid(count, 1, n, outputPath, 0, 0)
                              : filmPlaneGrid(1, count, n, outputPath, 0, 0);
    }
    if (w == "encircled") {
        readCommandValues(kEncircledValues, 3);
        // A radius of 0 (the default) lets encircledEnergy take the half diagonal of the detector.
        const double radius = valueOr(1, 0.0);
        const double buckets = valueOr(2, 5.0);
        if (!(buckets >= 1.0)) {
            errorText(outputChannel, "Number of buckets must be greater than 1.\n");
            return 0;
        }
        int n = 0;
        if (!analysedFilmObject(buckets, outputPath, n)) return 0;
        s.filmAxisTitle = kFilmAxisRadial;
        return encircledEnergy(n, radius, static_cast<int>(buckets), outputPath);
    }
    return 0;
}

int filmPlaneGrid(int nx, int ny, int detector, const std::string& outputPath, int freeOnly,
                  int noReport) {
    FilmPlaneState& s = filmPlaneState();
    // shrink_to_fit gives the memory back, so a free-only call leaves no allocation behind.
    s.cells.clear();
    s.cells.shrink_to_fit();
    s.nx = s.ny = 0;
    if (freeOnly) return 1;
    const ObjectRecord* object = getObject(detector - 1);
    if (!object || !object->firstSurface) return 0;
    if (openSpotFileForReading() < 0) {
        errorText(outputChannel, " Error opening spot data file.\n");
        return 0;
    }
    s.analysedDetector = detector;
    s.badSpots = 0;
    ReportOutput out;
    // With noReport set (as encircledEnergy calls it), no file is opened here and no table is
    // printed.
    if (!noReport && !out.open(outputPath)) {
        closeSpotFile();
        return 0;
    }
    // nx * ny is computed in size_t; a failed allocation closes the spot file and leaves nx and ny
    // at 0.
    try {
        s.cells.assign(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny), FilmCell{});
    } catch (const std::bad_alloc&) {
        closeSpotFile();
        errorText(outputChannel, "No room for in memory for grid of this size.\n");
        return 0;
    }
    s.nx = nx;
    s.ny = ny;
    const double* e = object->firstSurface->extent;
    // For a y profile, xLow and xHigh hold the y extent, so this pair always spans the profile
    // axis. Example: extent {-1, 1, -2, 2} gives a y profile xLow = -2 and xHigh = 2.
    const bool alongY = s.filmAxisTitle == kFilmAxisY;
    s.xLow = alongY ? e[2] : e[0];
    s.xHigh = alongY ? e[3] : e[1];
    s.yLow = alongY ? e[0] : e[2];
    s.yHigh = alongY ? e[1] : e[3];
    if (!noReport) {
        const double cx = (e[0] + e[1]) / 2.0, cy = (e[2] + e[3]) / 2.0;
        const double hx = (e[1] - e[0]) / 2.0, hy = (e[3] - e[2]) / 2.0;
        // A report that overflows or is stopped leaves no grid and no file; an old file stays.
        if (!filmPlaneReport(out.channel(), nx, ny, cx, cy, hx, hy)) {
            closeSpotFile();
            // Calling itself with freeOnly drops the partly filled cells.
            filmPlaneGrid(0, 0, detector, outputPath, 1, 1);
            return 0;
        }
        out.finish(outputPath);
    }
    return 1;
}

bool filmPlaneReport(OutputChannel output, int nx, int ny, double cx, double cy, double hx,
                     double hy) {
    FilmPlaneState& s = filmPlaneState();
    // Example: hx = 5 and nx = 10 give incX = 1, and area is the detector's area divided by the
    // cell count.
    const double incX = 2.0 * hx / nx, incY = 2.0 * hy / ny;
    double area = 4.0 * hx * hy / (static_cast<double>(nx) * ny);
    // A grid of no area uses area 1, so densities stay finite.
    if (area == 0.0 || !std::isfinite(area)) area = 1.0;
    int filmHits = 0, outside = 0;
    double filmEnergy = 0.0;
    SpotRecord r;
    double x = 0.0, y = 0.0;
    while (nextDetectorHit(r, x, y)) {
        // Offsets are taken from the grid's lower left corner; a hit exactly on the right or top
        // edge goes to the last cell.
        const long i = binOf(x - (cx - hx), incX, nx, x == cx + hx);
        const long j = binOf(y - (cy - hy), incY, ny, y == cy + hy);
        if (i < 0 || j < 0) {
            ++outside;
            continue;
        }
        FilmCell& cell = s.cells[static_cast<std::size_t>(i + j)];
        ++cell.hits;
        cell.energy += r.energy;
        ++filmHits;
        filmEnergy += r.energy;
    }
    // A stopped walk prints no table and reports no bad spots.
    if (s.walkStopped) return stopReport();
    reportBadSpots();
    const double norm = normalisation(filmEnergy);
    // The profile runs along x for an x profile, along y otherwise; positions are cell centres.
    const bool alongX = ny == 1 && s.filmAxisTitle != kFilmAxisY;
    const double inc = alongX ? incX : incY, half = alongX ? hx : hy, centre = alongX ? cx : cy;
    const int count = nx * ny;
    auto densityOf = [&](const FilmCell& cell) { return cell.energy / area / norm; };
    // Every value is checked before any line is printed, so a refused report writes nothing to
    // `output`.
    bool finite = totalsFinite() && std::isfinite(filmEnergy / area);
    for (int k = 0; k < count && finite; ++k) {
        const FilmCell& cell = s.cells[static_cast<std::size_t>(k)];
        finite = std::isfinite(shownEnergy(cell, norm)) && std::isfinite(densityOf(cell));
    }
    if (!finite) return refuseOverflow();
    const TraceTotals& t = traceTotals();
    outText(output, "Film Plane Analysis:\nTotal Rays=,%d, Energy Sum=%lg.\n",
            static_cast<int>(t.raysTraced), t.totalSourceEnergy);
    outText(output, "x and y half widths ,%lg, %lg, and x and y increments ,%lg, %lg\n", hx, hy,
            incX, incY);
    outText(output, "   A total of ,%d, rays struck the film, total energy =, %f \n", filmHits,
            filmEnergy);
    outText(output, "Energy normalization factor, %lg\n", norm);
    outText(output, "Average density = ,%lg, per square unit area.\n", filmEnergy / area);
    outText(output, percentMode() ? "   Position,   N_hits, PercentEnergy,   PercentEnergy/Area \n"
                                  : "   Cell   N_hits  Energy   Energy/Area \n");
    EscapePoll poll;
    for (int k = 0; k < count; ++k) {
        if (poll.stop()) return stopReport();
        FilmCell& cell = s.cells[static_cast<std::size_t>(k)];
        // Example: centre 0, half 5 and inc 1 give -4.5 for cell 0 and 4.5 for cell 9.
        const double position = centre - half + (k + 0.5) * inc;
        const double density = densityOf(cell);
        outText(output, "    %lg, %5d,    %f,   %lg\n", position, cell.hits,
                shownEnergy(cell, norm), density);
        // Printed first and then stored: with storeNormalised, later users of the cells see
        // density instead of energy.
        if (storeNormalised()) cell.energy = density;
    }
    if (outside) outText(output, "\nNOTE: %d film plane rays fell outside the grid.\n", outside);
    writeTallies(output);
    return true;
}

int encircledEnergy(int detector, double radius, int buckets, const std::string& outputPath) {
    const ObjectRecord* object = getObject(detector - 1);
    if (!object || !object->firstSurface) return 0;
    // A radius of 0 or NaN becomes half the detector's diagonal. Example: extent ±3 by ±4 gives
    // radius 5.
    if (!(radius > 0.0)) {
        const double* e = object->firstSurface->extent;
        const double hx = (e[1] - e[0]) / 2.0, hy = (e[3] - e[2]) / 2.0;
        radius = std::sqrt(hx * hx + hy * hy);
        outText(outputChannel, "Radius for this film plane is %f.\n", radius);
        if (!(radius > 0.0)) {
            filmPlaneGrid(0, 0, detector, outputPath, 1, 1);
            errorText(outputChannel, "Plane too small. Energy calculation aborted.\n");
            return 0;
        }
    }
    // Builds a buckets by 1 grid without a report; this opens the spot file and sets
    // analysedDetector for the walk.
    if (!filmPlaneGrid(buckets, 1, detector, outputPath, 0, 1)) return 0;
    FilmPlaneState& s = filmPlaneState();
    // Example: radius 5 and 5 buckets make rings 1 unit wide.
    const double width = radius / buckets;
    int filmHits = 0;
    double filmEnergy = 0.0;
    SpotRecord r;
    double x = 0.0, y = 0.0;
    // A stopped or refused table frees its grid (the message is said already).
    auto drop = [&](bool) {
        filmPlaneGrid(0, 0, detector, outputPath, 1, 1);
        return 0;
    };
    while (nextDetectorHit(r, x, y)) {
        // Every hit counts towards the film totals, including hits beyond the radius that fall in
        // no bucket.
        ++filmHits;
        filmEnergy += r.energy;
        // The radius is measured from the film's coordinate origin, not from the centre of its
        // extent.
        const long k = binOf(std::sqrt(x * x + y * y), width, buckets, false);
        if (k < 0) continue;
        FilmCell& cell = s.cells[static_cast<std::size_t>(k)];
        ++cell.hits;
        cell.energy += r.energy;
    }
    if (s.walkStopped) return drop(stopReport());
    reportBadSpots();
    // The radial range replaces the x range that filmPlaneGrid stored.
    s.xLow = 0.0;
    s.xHigh = radius;
    const double norm = normalisation(filmEnergy);
    auto circleOf = [&](int k) {
        const double outer = (k + 1) * width;
        // The area of the whole disc out to the ring's outer edge, since the table divides the
        // running sum by it. Example: k = 0 and width 1 give pi.
        const double circle = kPi * outer * outer;
        return !(circle > 0.0) || !std::isfinite(circle) ? 1.0 : circle; // as the cell area
    };
    // The running sums as the table prints them: every one must be a number.
    bool finite = totalsFinite() && std::isfinite(filmEnergy);
    double sum = 0.0;
    for (int k = 0; k < buckets && finite; ++k) {
        sum += shownEnergy(s.cells[static_cast<std::size_t>(k)], norm);
        finite = std::isfinite(sum) && std::isfinite(sum / circleOf(k));
    }
    if (!finite) return drop(refuseOverflow());
    ReportOutput out;
    // The file is opened only after the overflow check, so a refused table leaves any old file
    // untouched.
    if (!out.open(outputPath)) return drop(false);
    const OutputChannel o = out.channel();
    const TraceTotals& t = traceTotals();
    outText(o, "Film Plane Analysis (Encircled Energy):\n\n");
    outText(o, "Total rays, %d, Energy Sum=%lg.\n", static_cast<int>(t.raysTraced),
            t.totalSourceEnergy);
    outText(o, "   A total of, %d, rays struck the film, total film plane energy =, %f\n", filmHits,
            filmEnergy);
    outText(o, "   Radius,    N_hits,    Energy,   EncircledEnergy, Energy/Area\n");
    EscapePoll poll;
    sum = 0.0;
    for (int k = 0; k < buckets; ++k) {
        if (poll.stop()) return drop(stopReport());
        FilmCell& cell = s.cells[static_cast<std::size_t>(k)];
        const double energy = shownEnergy(cell, norm);
        sum += energy;
        outText(o, "    %7f, %5d,    %9f,  %lg,         %lg\n", (k + 1) * width, cell.hits, energy,
                sum, sum / circleOf(k));
        // With storeNormalised, each cell keeps the running sum up to its ring instead of its own
        // energy.
        if (storeNormalised()) cell.energy = sum;
    }
    writeTallies(o);
    out.finish(outputPath);
    return 1;
}

void setSpotWindow(double x1, double x2, double y1, double y2) {
    // Each edge moves outward by 0.1% of its magnitude, so outlines drawn on the extent stay
    // inside the window.
    x1 -= 0.001 * std::fabs(x1);
    x2 += 0.001 * std::fabs(x2);
    y1 -= 0.001 * std::fabs(y1);
    y2 += 0.001 * std::fabs(y2);
    // A box without width or height still gets a window of some size.
    if (!(x2 > x1)) {
        x1 -= 1.0;
        x2 += 1.0;
    }
    if (!(y2 > y1)) {
        y1 -= 1.0;
        y2 += 1.0;
    }
    const PlotRange sr = plotState().screenRange;
    const double sw = sr.x2 - sr.x1, sh = sr.y2 - sr.y1;
    // One scale for both axes keeps the aspect ratio, and the viewport is centred in the screen
    // range. Example: a 800 by 600 screen and a 10 by 10 window give scale 60 and a 600 by 600
    // viewport offset 100 in x.
    const double scale = std::min(sw / (x2 - x1), sh / (y2 - y1));
    const double vw = (x2 - x1) * scale, vh = (y2 - y1) * scale;
    const double vx = sr.x1 + (sw - vw) / 2.0, vy = sr.y1 + (sh - vh) / 2.0;
    setViewport(vx, vx + vw, vy, vy + vh);
    setWindow(x1, x2, y1, y2);
}

int drawSpotDiagram(int n) {
    if (!detectorFrame(n, filmWindow)) return 0;
    // The film view's mouse maps through the z pane: film x and y to pixels.
    const PlotState& plot = plotState();
    // Pane 2 takes the film plot's scale and bias, so mouse positions in the film view map to film
    // coordinates.
    setPaneScale(2, PaneScale{plot.scale.x, plot.scale.y, plot.bias.x, plot.bias.y});
    setPenColor(14);
    // Without a spot file, the frame stays drawn and the call still returns 1.
    if (openSpotFileForReading() < 0) return 1;
    filmPlaneState().analysedDetector = n;
    filmPlaneState().badSpots = 0;
    SpotRecord r;
    double x = 0.0, y = 0.0;
    const bool byEnergy = filmPlaneState().spotColourByEnergy != 0;
    while (nextDetectorHit(r, x, y)) {
        // Colours stay in the sixteen-entry table whatever the record holds.
        double c = byEnergy ? std::trunc(r.energy * 7.99999 + 8.0) : r.wavelengthIndex + 1.0;
        // The negated test also turns NaN into colour 0.
        if (!(c >= 0.0)) c = 0.0;
        if (c > 15.0) c = 15.0;
        setPenColor(static_cast<int>(c));
        drawCross(x, y);
    }
    reportBadSpots();
    return 1;
}

int drawDetectorOutline(int n) {
    // Draws the same window, outline and dimension box as the spot diagram, but no spots.
    return detectorFrame(n) ? 1 : 0;
}

namespace {

// One listing line of a spot's direction cosines, transmittance, object and surface.
void writeSpotDirection(OutputChannel stream, const SpotRecord& r) {
    outText(stream, "%15.9lg,  %15.9lg,  %15.9lg,  %7.5f,  %3d,  %3d\n", r.direction.x,
            r.direction.y, r.direction.z, r.energy, r.objectNumber, r.surfaceNumber);
}

// Escape during a listing of the spot file: it ends after its last whole line.
bool listingStopped(EscapePoll& poll, OutputChannel stream) {
    // Checked before each record, so the listing ends after its last whole line.
    if (!poll.stop()) return false;
    closeSpotFile();
    outText(stream, "Spot data listing stopped.\n");
    return true;
}

} // namespace

// Lists every record in the spot file, whatever object it belongs to.
void listSpotData(OutputChannel stream) {
    if (!openSpotsForListing(stream, false)) return;
    outText(stream, "Locations:    X                Y                Z\n");
    outText(stream, "Dir. Cosines: X                Y                Z");
    outText(stream, "  Transm.   Obj# Surf# \n");
    SpotRecord r;
    EscapePoll poll;
    while (readSpotRecord(r.point, r.energy, r.objectNumber, r.surfaceNumber, r.direction) > 0) {
        if (listingStopped(poll, stream)) return;
        outText(stream, "%15.9lg,  %15.9lg,  %15.9lg \n", r.point.x, r.point.y, r.point.z);
        writeSpotDirection(stream, r);
    }
    outText(stream, "\n");
}

void listSpotDirections(OutputChannel stream) {
    // An open failure is shown in an error box instead of on `stream`.
    if (!openSpotsForListing(stream, true)) return;
    outText(outputChannel, "Ray Intercept Angles\n");
    outText(outputChannel, "Dir. Cosines: X                Y                Z");
    outText(outputChannel, "  Transm.   Obj# Surf# \n");
    SpotRecord r;
    EscapePoll poll;
    while (readSpotRecord(r.point, r.energy, r.objectNumber, r.surfaceNumber, r.direction) > 0) {
        if (listingStopped(poll, stream)) return;
        writeSpotDirection(stream, r);
    }
    outText(stream, "\n");
}

// Like listSpotData, but with a heading and the direction line written here directly.
void listSpotLocationsAndDirections(OutputChannel stream) {
    if (!openSpotsForListing(stream, false)) return;
    outText(stream, "\nRay Location and Intercept Angle\n");
    outText(stream, "Locations:    X                Y                Z      \n");
    outText(stream, "Dir. Cos.:    X                Y                Z      Transm.   Obj# Surf# \n");
    SpotRecord r;
    EscapePoll poll;
    while (readSpotRecord(r.point, r.energy, r.objectNumber, r.surfaceNumber, r.direction) > 0) {
        if (listingStopped(poll, stream)) return;
        outText(stream, "%15.9lg,  %15.9lg,  %15.9lg,  \n", r.point.x, r.point.y, r.point.z);
        outText(stream, "%15.9lg,  %15.9lg,  %15.9lg,       %7.5f,  %3d,  %3d\n", r.direction.x,
                r.direction.y, r.direction.z, r.energy, r.objectNumber, r.surfaceNumber);
    }
}
