// The tracer's file outputs: rays.dat and spots.dat records, the radiometer of the part hit, the
// chosen-ray pair and the optical-path file.
#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "command/messages/messages.h"
#include "command/settings/settings.h"
#include "engine/optics/optics.h"
#include "engine/files/ray_files.h"
#include "engine/surfaces/surface_geometry.h"
#include "engine/surfaces/surface_hits.h"
#include "engine/trace/ray_tree.h"
#include "parts/output/ray_output_state.h"
#include "parts/part.h"
#include "parts/radiometers/radiometer.h"
#include "parts/trace/ray_tracer.h"
#include "platform/safe_file.h"

namespace {

// WriteRayEndPoint scales the energy by this before writeRayExit: an energy of 0.25 is passed as
// 250000.
constexpr double kFarPointScale = 1000000.0;

void reportOutOfSpace() {
    errorText(outputChannel, "Out of space for ray data.\n");
}

// printf into the end of `out`, through a buffer on the stack: no allocation once `out` has
// grown to its size.
__attribute__((format(printf, 2, 3))) void appendFormatted(std::string& out, const char* format,
                                                           ...) {
    char text[512];
    std::va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // vsnprintf returns the length the whole text needed, so 0 or an error appends nothing, and a
    // 600-character text is cut to the 511 characters the buffer held before its terminator.
    if (n > 0)
        out.append(text, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof text - 1));
}

} // namespace

int CRayTracer::WriteRayPoint(int flag, const Vec3& p) {
    int error = 0;
    writeRayRecord(flag, p, error);
    if (error) {
        // Only the first failure of any writer prints, since writeFailed is shared by all of them;
        // later failures return 0 without a message.
        if (!writeFailed) reportOutOfSpace();
        writeFailed = 1;
        return 0;
    }
    return 1;
}

int CRayTracer::WriteRayEndPoint(const Vec3& p, const Vec3& d, double e) {
    int error = 0;
    writeRayExit(kRayFlagFarPoint, p, d, e * kFarPointScale, error);
    if (error) {
        if (!writeFailed) reportOutOfSpace();
        writeFailed = 1;
        return 0;
    }
    return 1;
}

int CRayTracer::WriteSpotRecord(const Vec3& hitPoint, double e, SurfaceRecord* s, int) {
    Vec3 localDirection;
    // The local direction comes from the tracer's direction member, so the spot record reflects
    // the ray as it is when this is called, not a direction passed in.
    localRayDirection(s, hitPoint, direction, localDirection);
    int error = 0;
    writeSpotRecord(hitPoint, e, s, error, localDirection);
    if (error) {
        if (!writeFailed) errorText(outputChannel, "Unable to write %s\n", spotFilePath().c_str());
        writeFailed = 1;
        return 0;
    }
    return 1;
}

void CRayTracer::RecordDetectorHit(const SegmentResult& r) {
    // Only rays mode records hits, and a segment without a part, such as a miss, records nothing.
    if (!r.part || mode != kTraceModeRays) return;
    // What reaches the surface: the medium on the way took its share.
    const double reaching = energy * r.pathTransmission;
    // A detector hit goes to spots.dat unless spots are off, and to the part's radiometer with its
    // point; any other surface counts only on a polynet radiometer, by energy alone.
    if (r.detectorHit) {
        if (!spotsOff) WriteSpotRecord(r.hitPoint, reaching, r.surface, 0);
        if (r.part->radiometer) r.part->radiometer->AddHitAt(r.hitPoint, reaching, r.surface);
    } else if (r.part->radiometer && r.part->kindName == "polynet") {
        r.part->radiometer->AddPolynetHit(reaching);
    }
}

int CRayTracer::WriteDetectorOutputs(const SegmentResult& r, const Vec3& hitPoint) {
    // The chosen-ray entry needs the hit in the surface's local frame; a failure here returns
    // before the optical-path entry is written.
    if (chosenRayFileOpen()) {
        Vec3 local;
        toLocalPoint(hitPoint, local, r.surface);
        if (!WriteRaysCsv(hitPoint, local)) return 0;
    }
    if (rayOutputState().oplMode != kOplOff && !WriteRaysOpl(hitPoint)) return 0;
    return 1;
}

int CRayTracer::WriteRaysCsv(const Vec3& detectorPoint, const Vec3& detectorLocal) {
    RayOutputState& s = rayOutputState();
    // recordIndex is the number of stored vertices before the detector, so rays.dat gets the start
    // point, count vertices, then the detector point: with count 2, four records.
    const int count = recordIndex;
    if (rayOutputOn && !spotsOff) {
        if (!WriteRayPoint(wavelengthIndex + 1, segmentStart)) return 0;
        for (int i = 0; i < count; ++i)
            if (!WriteRayPoint(kRayFlagNext, records[static_cast<std::size_t>(i)].point)) return 0;
        if (!WriteRayPoint(kRayFlagNext, detectorPoint)) return 0;
    }
    const bool full = s.chosenMode == kChosenFull;
    if (s.chosenBinary) {
        // The index holds 4-byte offsets: a ray whose trailer they could not address ends the
        // chosen rays, before a wrapped offset is written.
        const long long bytes =
            (full ? static_cast<long long>(count) * kChosenSegmentBytes : 0) + kChosenTrailerBytes;
        if (s.recordOffset + bytes > INT32_MAX) {
            errorText(outputChannel,
                      "Chosen-ray file %s is full: its index cannot address more than 2 GB.\n",
                      s.chosenName.c_str());
            closeChosenRayFiles();
            writeFailed = 1;
            return 0;
        }
    }
    std::string& out = s.chosenPending;
    // Reserved once at twice the flush size, the pending text can usually take a ray's entries
    // without growing before it reaches the flush size.
    if (out.capacity() < kChosenFlushBytes) out.reserve(2 * kChosenFlushBytes);
    // The box starts at the detector point and widens over the recorded vertices; segmentStart is
    // not in it.
    Vec3 lo = detectorPoint, hi = detectorPoint;
    double cumulative = 0;
    for (int i = 0; i < count; ++i) {
        const CRayRecord& r = records[static_cast<std::size_t>(i)];
        // cumulative is the OPL summed through record i and is the text line's last column; binary
        // records end at i and leave it out.
        cumulative += r.segmentOpl;
        lo = {std::min(lo.x, r.point.x), std::min(lo.y, r.point.y), std::min(lo.z, r.point.z)};
        hi = {std::max(hi.x, r.point.x), std::max(hi.y, r.point.y), std::max(hi.z, r.point.z)};
        if (!full) continue;
        if (s.chosenBinary) {
            for (double v : {r.point.x, r.point.y, r.point.z, r.segmentEnergy, double(i)})
                appendLittleEndianDouble(out, v);
            // recordOffset counts every byte appended to the binary file, so it stays the offset
            // of the next record.
            s.recordOffset += kChosenSegmentBytes;
        } else {
            // From the second segment on a newline goes first, so the segment lines are joined
            // without a trailing newline and the trailer's leading newline ends the last one.
            appendFormatted(out, "%s%g,%g,%g,%g,%d,%g", i ? "\n" : "", r.point.x, r.point.y,
                            r.point.z, r.segmentEnergy, i, cumulative);
        }
    }
    if (s.chosenBinary) {
        // The index entry is the offset of this ray's trailer: it is taken after the segments were
        // counted and before the trailer's bytes are added.
        appendLittleEndianInt32(s.indexPending, s.recordOffset);
        const double trailer[] = {detectorPoint.x,
                                  detectorPoint.y,
                                  detectorPoint.z,
                                  energy,
                                  static_cast<double>(count),
                                  lo.x,
                                  lo.y,
                                  lo.z,
                                  hi.x,
                                  hi.y,
                                  hi.z,
                                  detectorLocal.x,
                                  detectorLocal.y,
                                  detectorLocal.z};
        for (double v : trailer)
            appendLittleEndianDouble(out, v);
        s.recordOffset += kChosenTrailerBytes;
    } else {
        appendFormatted(out, "\n%g,%g,%g,%g,%d", detectorPoint.x, detectorPoint.y, detectorPoint.z,
                        energy, count);
        appendFormatted(out, ",%g,%g,%g, ", lo.x, lo.y, lo.z);
        appendFormatted(out, "%g,%g,%g,       %g,%g,%g\n", hi.x, hi.y, hi.z, detectorLocal.x,
                        detectorLocal.y, detectorLocal.z);
    }
    // The pending text is flushed only once it reaches kChosenFlushBytes; a failed flush ends the
    // trace through writeFailed.
    if (out.size() >= kChosenFlushBytes && !flushChosenRays()) {
        writeFailed = 1;
        return 0;
    }
    return 1;
}

int CRayTracer::WriteRaysOpl(const Vec3& p) {
    RayOutputState& s = rayOutputState();
    std::string& out = s.oplPending;
    // The buffer is cleared, not freed: each ray rebuilds its entry in the same buffer, and the
    // file is opened and closed around every ray.
    out.clear();
    double total = 0, inAir = 0, inMedia = 0;
    const int count = recordIndex + 1; // the segments up to and including the detector's
    if (s.oplMode == kOplFull)
        out += "Cumulative OPL,                     OPL,       physical distance\n";
    for (int i = 0; i < count; ++i) {
        const CRayRecord& r = records[static_cast<std::size_t>(i)];
        total += r.segmentOpl;
        // A segment whose OPL equals its length exactly (index 1) counts as in air and any other
        // as in media: OPL 1.5 over length 1.0 goes to inMedia.
        if (r.segmentOpl == r.segmentLength)
            inAir += r.segmentOpl;
        else
            inMedia += r.segmentOpl;
        if (s.oplMode == kOplFull)
            appendFormatted(out, "> %20.8lf %20.8lf %20.8lf\n", total, r.segmentOpl,
                            r.segmentLength);
    }
    if (s.oplMode == kOplFull) {
        // The detector segment's row is repeated after the table with the final total, then a
        // blank line ends the ray's block.
        const CRayRecord& last = records[static_cast<std::size_t>(count - 1)];
        appendFormatted(out, "> %20.8lf %20.8lf %20.8lf\n\n", total, last.segmentOpl,
                        last.segmentLength);
    }
    const double wl = traceWavelength();
    // Each summary line goes to the file buffer and is echoed to the output channel with the same
    // format.
    if (s.oplMode == kOplPreWavefront) {
        const char* fmt = "%20.8lf %20.8lf  %20.8lf %20.8lf %20.8lf  %20.8lf %20.8lf %20.8lf \n";
        appendFormatted(out, fmt, wl, total, p.x, p.y, p.z, direction.x, direction.y, direction.z);
        outText(outputChannel, fmt, wl, total, p.x, p.y, p.z, direction.x, direction.y,
                direction.z);
    } else {
        const char* fmt = "%20.8lf %20.8lf %20.8lf %20.8lf\n";
        appendFormatted(out, fmt, wl, total, inAir, inMedia);
        outText(outputChannel, fmt, wl, total, inAir, inMedia);
    }
    // One ray at a time, whole: a ray the disk cannot take is cut off again and ends the trace.
    const int fd = openOplFileForAppend();
    bool ok = fd >= 0 && platform::appendWholeRecords(fd, out.data(), out.size());
    // close can report a write the disk did not take, so its failure counts as a failed write too.
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (!ok) {
        if (!writeFailed)
            errorText(outputChannel, fd < 0 ? "Unable to open %s\n" : "Unable to write %s\n",
                      s.oplFileName.c_str());
        writeFailed = 1;
        return 0;
    }
    return 1;
}
