/*
 * Reads the ray file record by record: each record is a flag and a global point, and a flag above
 * 0 starts a path. printRayData lists every point with its level and the direction cosines of each
 * segment within a path; findRayPoint returns one point picked by its 1-based path and point
 * numbers. Both stop at Escape and close the file.
 */
#include "engine/files/ray_dump.h"

#include "command/messages/escape_poll.h"
#include "engine/files/ray_files.h"

namespace {
// The unit direction from a to b; a zero-length segment has none and gives zeros.
Vec3 segmentDirection(const Vec3& a, const Vec3& b) {
    Vec3 d = b - a;
    normalize3(d);
    return d;
}
} // namespace

void printRayData(OutputChannel channel, int showLocations, int showDirections) {
    if (!showLocations && !showDirections) return;
    int flag = 0;
    Vec3 previous;
    // The first record is read ahead; each loop pass prints the point before the one just read,
    // and the last point is printed after the loop.
    if (!readRayRecord(flag, previous)) {
        outText(channel, "No ray data found.\n");
        return;
    }
    outText(channel, "\nRay Data Output (in global coordinates)\n\n");
    outText(channel, "                   X               Y               Z     Level   "
                     "WavelengthIndex\n");
    int previousLevel = 0;
    Vec3 point;
    EscapePoll poll;
    while (readRayRecord(flag, point)) {
        // A listing of a large file stops at Escape after its last whole line.
        if (poll.stop()) {
            closeRayFile();
            outText(channel, "Ray data listing stopped.\n");
            return;
        }
        // Any flag above 0 starts a path: the tracers mark starts with the wavelength index + 1.
        int level = flag > 0 ? 0 : previousLevel + 1;
        if (showLocations)
            outText(channel, "Loc  %16.11le, %16.11le, %16.11le, %9d, %9d\n", previous.x,
                    previous.y, previous.z, previousLevel, flag);
        // Direction cosines are printed only for a segment inside a path, from the point printed
        // to the one just read.
        if (level > 0 && showDirections) {
            Vec3 u = segmentDirection(previous, point);
            outText(channel, "DCos %16.11le, %16.11le, %16.11le", u.x, u.y, u.z);
            if (showLocations)
                outText(channel, "\n");
            else
                outText(channel, "%9d\n", previousLevel);
        }
        previous = point;
        previousLevel = level;
    }
    if (showLocations)
        outText(channel, "Loc  %16.11le, %16.11le, %16.11le, %9d\n\n", previous.x, previous.y,
                previous.z, previousLevel);
}

int findRayPoint(int rayNumber, int pointNumber, Vec3& out, int printSwitch) {
    if (openRayFile() < 0) return 0;
    int rayCount = 0, pointCount = 0, flag = 0;
    Vec3 point, previous;
    EscapePoll poll;
    while (readRayRecord(flag, point)) {
        if (poll.stop()) {
            closeRayFile();
            return 0;
        }
        // A path start sets the point count to 1, so rayNumber 2 with pointNumber 3 is the third
        // record of the second path.
        bool pathStart = flag > 0;
        if (pathStart) {
            ++rayCount;
            pointCount = 1;
        } else {
            ++pointCount;
        }
        if (rayCount == rayNumber && pointCount == pointNumber) {
            out = point;
            if (printSwitch) {
                // The first point of a path has no incoming segment and shows a zero direction.
                Vec3 u = pathStart ? Vec3{} : segmentDirection(previous, point);
                outText(outputChannel, "%lg %lg %lg  %lg %lg %lg\n", point.x, point.y, point.z, u.x,
                        u.y, u.z);
            }
            closeRayFile();
            return 1;
        }
        previous = point;
    }
    // Reaching the end of the file without a match gives 0.
    return 0;
}
