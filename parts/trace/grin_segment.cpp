/*
 * Advances a ray through a gradient-index part and reads that part's index at a point. GrinSegment
 * takes one material-sized step when the surface ahead is at least maxdist away. Otherwise it
 * alternates steps with straight nearest-hit searches until the stepped point sits on the
 * intercept. grinIndexAt evaluates the profile in the part's local frame at the trace wavelength.
 */
#include "parts/trace/grin_segment.h"

#include <cmath>

#include "command/messages/messages.h"
#include "command/settings/settings.h"
#include "engine/optics/optics.h"
#include "parts/materials/grin_step.h"
#include "parts/materials/material.h"
#include "parts/part.h"
#include "parts/trace/ray_tracer.h"

namespace {

// The stepped point has reached the surface when its squared gap to the hit is below this.
constexpr double kGrinReached = 1e-12;
// After this many step-and-search passes the branch is ended as not converged.
constexpr int kGrinMaxPasses = 20;

} // namespace

void reportGrinRange() {
    errorText(outputChannel, "Ray point outside valid GRIN material range");
}

// A failed evaluation and a non-finite index both return 0, so callers test n > 0.
double grinIndexAt(CPart* part, const Vec3& global) {
    Vec3 local;
    transformPoint(global, local, part->geometry->globalToLocal);
    double n = 0, gx = 0, gy = 0, gz = 0;
    if (EvalGrinPoint(part->material->entry, part->material->record, n, gx, gy, gz, local.x,
                      local.y, local.z, traceWavelength()) != 0)
        return 0;
    return std::isfinite(n) ? n : 0;
}

// Steps the ray through the gradient-index medium it is in; the result holds the hit reached
// (writePoint) or the stepped point. 0 when the branch ended.
int CRayTracer::GrinSegment(SegmentResult& r, double straight) {
    CMaterial& m = *mediumPart->material;
    SurfaceRecord* frame = mediumPart->geometry->firstSurface;
    // With length 0 the material picks the step; p and d are written back only on a nonzero
    // result, so a failed step leaves them unchanged.
    auto step = [&](Vec3& p, Vec3& d, double length) {
        Vec3 lp, ld;
        transformPoint(p, lp, mediumPart->geometry->globalToLocal);
        RotateIntoObjectFrame(d, ld, frame);
        const double done = length > 0 ? m.GrinStep(lp, ld, length) : m.GrinIndex(lp, ld);
        if (done == 0.0) return false;
        transformPoint(lp, p, mediumPart->geometry->localToGlobal);
        RotateOutOfObjectFrame(ld, d, frame);
        normalize3(d);
        return true;
    };
    if (!(m.maxdist > straight)) {
        // The surface lies beyond one full step: the ray advances one step and goes on.
        Vec3 p = point, d = direction;
        if (!step(p, d, 0)) {
            reportGrinRange();
            r.branchDone = 1;
            return 0;
        }
        // Example: absorptivity 0.1 and maxdist 2 give a transmitted factor of exp(-0.2), about
        // 0.82.
        const double t = m.maxdist;
        r.hitPoint = p;
        r.surface = nullptr;
        r.writePoint = 1;
        // With no surface set, the caller keeps the surface the ray last left and stays in this
        // medium.
        reflected.flag = 0;
        transmitted = TracerBranch{
            1, d, std::exp(-absorptivity * t), mediumIndex, absorptivity, luminance, mediumPart};
        CRayRecord& rec = records[static_cast<std::size_t>(recordIndex)];
        rec.segmentLength = t;
        rec.segmentOpl = mediumIndex * t;
        return 2;
    }
    Vec3 p = point, d = direction;
    double length = straight / 10, travelled = 0;
    for (int pass = 1;; ++pass) {
        if (pass > kGrinMaxPasses) {
            errorText(outputChannel, "GRIN - surface intercept did not converge.");
            r.branchDone = 1;
            return 0;
        }
        outText(outputChannel, "%15.9lg,%15.9lg,%15.9lg,Origin\n", p.x, p.y, p.z);
        outText(outputChannel, "%15.9lg,%15.9lg,%15.9lg,Direc dist %15.9lg\n", d.x, d.y, d.z,
                length);
        if (!step(p, d, length)) {
            reportGrinRange();
            r.branchDone = 1;
            return 0;
        }
        travelled += length;
        outText(outputChannel, "%15.9lg,%15.9lg,%15.9lg,GRIN\n", p.x, p.y, p.z);
        outText(outputChannel, "%15.9lg,%15.9lg,%15.9lg,Dt\n", d.x, d.y, d.z);
        SurfaceRecord* hit = nullptr;
        Vec3 hp;
        double dist = 0;
        int miss = 0;
        FindNearestHit(p, d, hit, hp, dist, miss);
        if (miss) {
            point = p;
            direction = d;
            r.miss = 1;
            r.branchDone = 1;
            return 0;
        }
        const Vec3 gap = hp - p;
        const double gap2 = dot3(gap, gap);
        outText(outputChannel, "%15.9lg,%15.9lg,%15.9lg,Linear\n", hp.x, hp.y, hp.z);
        outText(outputChannel, "dist %lg, distx %lg missdist %lg\n", travelled, dist, gap2);
        // The gap is then under 1e-6; point keeps the last stepped position while hitPoint is the
        // straight intercept.
        if (gap2 < kGrinReached) {
            direction = d;
            point = p;
            r.hitPoint = hp;
            r.surface = hit;
            return 1;
        }
        // Stepping 0.9 of the remaining distance keeps each step short of the surface: straight 10
        // gives a first step of 1, and a hit then 9 away gives a step of 8.1.
        length = 0.9 * dist;
    }
}
