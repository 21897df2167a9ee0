/*
 * Collects ray energy into a radiometer's grid of bins and writes it out. Hits arrive as a global
 * point on a surface (mapped into the surface's frame and cut into a cell) or as a 1-based facet
 * number laid out row by row. Every hit path ends in AddToBin, which clamps the cell, adds to the
 * energy sum and widens the minimum and maximum. The text reports read the bins together with the
 * shared trace totals, and FillPolarTable writes into the shared polar tables. A process-wide
 * RadiometerState counts the radiometers that hold bins and their bins together; the constructor
 * raises it and the destructor lowers it.
 */
#include "parts/radiometers/radiometer.h"

#include <algorithm>
#include <cmath>

#include "command/messages/escape_poll.h"
#include "engine/polynet/polynet_intercept.h"
#include "engine/polynet/polynet_records.h"
#include "engine/surfaces/surface_geometry.h"
#include "parts/radiometers/polar_tables.h"
#include "command/text/number_text.h"
#include "parts/trace/trace_totals.h"

RadiometerState& radiometerState() {
    static RadiometerState state;
    return state;
}

void resetRadiometerState() {
    radiometerState() = RadiometerState{};
}

CRadiometer::CRadiometer(int nx_, int ny_) {
    if (nx_ <= 0 || ny_ <= 0) return;
    // A grid too large to index is refused as a grid of no bins.
    if (static_cast<long long>(nx_) * ny_ > 100000000LL) return;
    // Below the 100000000 limit nx * ny fits an int, so size and every c + r * nx index below
    // cannot overflow.
    nx = nx_;
    ny = ny_;
    size = nx * ny;
    bins.assign(static_cast<std::size_t>(size), 0.0);
    // Reset writes each bin through SetBin, so every 0 passes through follow and the minimum and
    // maximum end at 0 along with the bins.
    Reset();
    ++radiometerState().liveCount;
    radiometerState().liveBins += size;
}

CRadiometer::~CRadiometer() {
    // Only a grid the constructor counted is uncounted, which keeps liveCount and liveBins
    // balanced for refused grids.
    if (size <= 0) return;
    --radiometerState().liveCount;
    radiometerState().liveBins -= size;
}

void CRadiometer::Reset() {
    maximum = 0;
    minimum = 0;
    secondTotal = 0;
    energySum = 0;
    for (int r = 0; r < ny; ++r)
        for (int c = 0; c < nx; ++c) SetBin(c, r, 0.0);
}

// Needs nx and ny above 0; callers check size first. Example with nx 4, ny 3: column -2, row 5
// becomes column 0, row 2, index 8.
int CRadiometer::clampedIndex(int column, int row) const {
    column = std::clamp(column, 0, nx - 1);
    row = std::clamp(row, 0, ny - 1);
    return column + row * nx;
}

// The minimum and maximum only ever widen: they track every value a bin has held since the last
// Reset, not the current bins, so lowering a bin with SetBin leaves the old maximum in place.
void CRadiometer::follow(double bin) {
    if (bin < minimum) minimum = bin;
    if (bin > maximum) maximum = bin;
}

double CRadiometer::Value(int column, int row) const {
    if (column < 0 || row < 0 || column >= nx || row >= ny) return -1.0;
    return bins[static_cast<std::size_t>(column + row * nx)];
}

double CRadiometer::ScaledValue(int column, int row) const {
    // The maximum is tested before the bounds, so while it is 0 even a cell outside the grid gives
    // 0.0.
    if (maximum == 0.0) return 0.0;
    if (column < 0 || row < 0 || column >= nx || row >= ny) return -1.0;
    return bins[static_cast<std::size_t>(column + row * nx)] / maximum * 255.99999;
}

void CRadiometer::SetBin(int column, int row, double value) {
    if (size <= 0) return;
    double& bin = bins[static_cast<std::size_t>(clampedIndex(column, row))];
    bin = value;
    follow(bin);
}

void CRadiometer::AddToBin(int column, int row, double energy) {
    if (size <= 0) return;
    double& bin = bins[static_cast<std::size_t>(clampedIndex(column, row))];
    bin += energy;
    energySum += energy;
    follow(bin);
}

namespace {

// truncate((v - low) / (high - low) * 0.999999 * n), 0 for a zero width or a value that is not
// finite, and kept within int range for the clamp that follows.
int cellOf(double v, double low, double high, int n) {
    double width = high - low;
    if (width == 0.0) return 0;
    // Example with low -1, high 1, n 4: v 0.5 gives 0.75 * 0.999999 * 4 = 2.999997, cell 2; v 1
    // gives 3.999996, cell 3, so the upper edge stays in the last cell instead of reaching n.
    double cell = (v - low) / width * 0.999999 * n;
    if (!std::isfinite(cell)) return 0;
    // Far-out values are held at -1 or n before the int cast; AddToBin's clamp then moves them to
    // the edge cells. A value between -1 and 0 truncates to cell 0.
    if (cell < -1.0) return -1;
    if (cell > static_cast<double>(n)) return n;
    return static_cast<int>(cell);
}

} // namespace

void CRadiometer::AddHitAt(const Vec3& point, double energy, const SurfaceRecord* surface) {
    if (size <= 0 || !surface) return;
    Vec3 local;
    // The cell is taken in the surface's own frame, against the extents stored in that frame.
    toLocalPoint(point, local, surface);
    int column = cellOf(local.x, surface->extent[0], surface->extent[1], nx);
    int row = cellOf(local.y, surface->extent[2], surface->extent[3], ny);
    AddToBin(column, row, energy);
}

void CRadiometer::AddFacetHit(int facet, double energy) {
    if (size <= 0 || facet < 1) return;
    // Example with nx 4: facet 6 goes to column 1, row 1. Facets past the last row are clamped
    // into it by AddToBin.
    AddToBin((facet - 1) % nx, (facet - 1) / nx, energy);
}

void CRadiometer::AddPolynetHit(double energy) {
    if (polynetLastHitFacet == -1) return;
    AddFacetHit(polynetLastHitFacet, energy);
}

void CRadiometer::writeHeader(OutputChannel output) const {
    // The first numbers come from the shared trace totals; the maximum, minimum and energy sum are
    // this radiometer's own.
    const TraceTotals& t = traceTotals();
    outText(output, "%s",
            "Total # rays traced, total system energy, Maximum # rays in a bin, minimum, energy "
            "sum\n");
    outText(output, "%s",
            formatCText("%ld,%lg,%lg,%lg,%lg\n", t.raysTraced,
                        t.totalSourceEnergy, maximum, minimum, energySum)
                .c_str());
}

namespace {

// Escape between the rows of a report: it ends on its last whole row.
bool reportStopped(EscapePoll& poll) {
    // The stop notice goes to the program's output channel, not to the report's output.
    if (!poll.stop()) return false;
    outText(outputChannel, "Radiometer report stopped.\n");
    return true;
}

} // namespace

bool CRadiometer::WriteText(OutputChannel output) const {
    writeHeader(output);
    // The poll is checked before each row, so a stopped report holds only whole rows.
    EscapePoll poll;
    for (int r = 0; r < ny; ++r) {
        if (reportStopped(poll)) return false;
        std::string line;
        for (int c = 0; c < nx; ++c) {
            if (c > 0) line += ",";
            line += formatCText(" %lg", bins[static_cast<std::size_t>(c + r * nx)]);
        }
        line += "\n";
        outText(output, "%s", line.c_str());
    }
    return true;
}

namespace {

// bin / area of facet `cell`, 0 when the facet is missing or has no positive area.
double perArea(double bin, const PolynetRecord* net, int cell) {
    double area = polynetPolygonArea(net, cell);
    // Written as !(area > 0.0) so that a NaN area also gives 0.
    if (!(area > 0.0)) return 0.0;
    return bin / area;
}

} // namespace

bool CRadiometer::ReportFinite(const PolynetRecord* net) const {
    const TraceTotals& t = traceTotals();
    // The bins lie between the minimum and the maximum, so those two stand for them.
    if (!std::isfinite(t.totalSourceEnergy) || !std::isfinite(maximum) || !std::isfinite(minimum) ||
        !std::isfinite(energySum))
        return false;
    // Facet k pairs with bin k - 1, for k from 1 to size; without a net only the totals are
    // checked.
    for (int cell = 1; net && cell <= size; ++cell)
        if (!std::isfinite(perArea(bins[static_cast<std::size_t>(cell - 1)], net, cell)))
            return false;
    return true;
}

bool CRadiometer::WriteTextPerArea(OutputChannel output, const PolynetRecord* net) const {
    writeHeader(output);
    outText(outputChannel, "Energy divided by area\n");
    EscapePoll poll;
    for (int r = 0; r < ny; ++r) {
        if (reportStopped(poll)) return false;
        std::string line;
        for (int c = 0; c < nx; ++c) {
            if (c > 0) line += ",";
            // The 1-based facet number of the bin: with nx 3, column 1 of row 2 is facet 8, bin 7.
            int cell = c + r * nx + 1;
            line += formatCText("%lg", perArea(bins[static_cast<std::size_t>(cell - 1)], net, cell));
        }
        line += "\n";
        outText(output, "%s", line.c_str());
    }
    return true;
}

int CRadiometer::FillPolarTable(const PolynetRecord* net) const {
    // Writes into the shared polar tables, at the current row clamped into the table.
    if (!net || !net->firstPolygon || net->polygonCount <= 0) return 0;
    PolarTables& tables = polarTables();
    const int row = std::clamp(tables.currentRow, 0, kPolarTableRows - 1);
    double* entries = tables.rows[row];
    const double r = polynetFirstVertexDistance(net);
    const double total = traceTotals().totalSourceEnergy;
    const int cells = std::min(size, kPolarTableCells);
    // Cells beyond kPolarTableCells are left out; bins with a zero total or a facet without
    // positive area store 0.
    for (int k = 1; k <= cells; ++k) {
        double value = 0.0;
        if (total != 0.0) {
            double area = polynetPolygonArea(net, k);
            if (area > 0.0) value = r * r * (bins[static_cast<std::size_t>(k - 1)] / total) / area;
        }
        if (!std::isfinite(value)) value = 0.0;
        entries[k - 1] = value;
        // Cell 1 sets the row maximum outright, so the maximum is of this fill only, not of
        // earlier fills of the row.
        if (k == 1 || value > tables.rowMaxima[row]) tables.rowMaxima[row] = value;
    }
    tables.cellWidth = 360.0 / net->polygonCount * 0.017453292519943295;
    return cells;
}
