/*
 * Traces one source ray, and the tree of reflected and transmitted branches it spawns, through the
 * model, writing path records and detector spots. traceStep handles one surface crossing: it finds
 * the nearest intercept, applies the medium's attenuation and glow, and picks from the reflection
 * and transmission factors which branch to follow and which to store. It fills the shared
 * reflection and transmission branches. followRayTree loops over traceStep, going one level deeper
 * for each followed branch and, when a branch ends, popping the next stored one until none remain;
 * the user can stop it. traceSingleRay opens and closes the output files around one ray started in
 * a source object's frame.
 */
#include "engine/trace/one_ray_trace.h"

#include <cmath>

#include "command/messages/escape_poll.h"
#include "command/messages/messages.h"
#include "command/settings/settings.h"
#include "engine/commands/placement_commands.h"
#include "engine/files/ray_files.h"
#include "engine/optics/optics.h"
#include "engine/surfaces/alt_surfaces.h"
#include "engine/surfaces/surface_geometry.h"
#include "engine/surfaces/surface_hits.h"
#include "engine/surfaces/surface_media.h"

namespace {

// Length handed to writeRayExit for a ray that leaves the system: this factor times the work box's
// half-size in z.
constexpr double kExitDistanceFactor = 25.0;

void reportRayWriteError() {
    errorText(outputChannel, "Error writing ray data -- possibly out of disk space.\n");
}

void reportSpotWriteError() {
    errorText(outputChannel, "Error writing intercept data -- possibly out of disk space.\n");
}

// Branch directions leave as unit vectors in global coordinates.
void toGlobalUnit(const Vec3& local, Vec3& out, const SurfaceRecord* surface) {
    toGlobalDirection(local, out, surface);
    normalize3(out);
}

} // namespace

void traceStep(TraceStepResult& result) {
    // Every field starts at zero, so each early return reports only what it sets.
    result = TraceStepResult{};
    RayTreeState& tree = ray_tree_detail::state;
    RayBranch& refl = tree.reflection;
    RayBranch& trans = tree.transmission;
    refl.state = trans.state = kBranchNone;
    CurrentRay& ray = tree.ray;

    // The ray stops at the depth limit or when its energy has fallen to the minimum; neither case
    // produces an intercept.
    const bool deep = atDepthLimit(ray.depth, rayDepthLimit());
    if (deep || ray.energy <= minRayEnergy) {
        result.ended = 1;
        result.interceptProduced = 0;
        // Said once for the whole source ray, when it is done.
        if (deep) ++tree.depthStops;
        return;
    }

    // Only the surface the ray is leaving can be a self-hit.
    setSelfHitSurface(ray.depth == 0 ? traceStartSurface : rayTreeLevels[ray.depth - 1].surface);
    SurfaceRecord* surface = nullptr;
    double distance = 0;
    int noHit = 0;
    findNearestIntercept(ray.position, ray.direction, surface, result.point, distance, noHit);
    if (noHit || !surface) {
        result.leftSystem = 1;
        result.ended = 1;
        result.interceptProduced = 0;
        return;
    }
    result.surface = surface;
    // The auxiliary surface records are reloaded for the surface just hit before any of its optics
    // are computed.
    clearAltSurfaces();
    loadAltSurfaces(surface);
    refl.origin = trans.origin = result.point;

    // Exponential absorption over the path. Absorptivity 0.1 over distance 5 leaves exp(-0.5) ≈
    // 0.607.
    const double attenuation = std::exp(-ray.absorptivity * distance);
    result.attenuation = attenuation;
    if (surface->luminance > 0 || ray.luminance != 0) {
        // The medium's glow integrated along the path is luminance (1 - attenuation) /
        // absorptivity, which tends to luminance times distance as absorptivity goes to 0, hence
        // the separate case. Example: luminance 2, absorptivity 0.1, distance 5 gives ≈ 7.87,
        // against 10 with no absorption.
        const double medium = ray.absorptivity != 0
                                  ? ray.luminance * (1 - attenuation) / ray.absorptivity
                                  : ray.luminance * distance;
        result.collected = surface->luminance * attenuation + medium;
        result.hasCollected = 1;
    }

    const int type = surface->owner ? surface->owner->typeCode : 0;
    // In ray mode a detector ends the branch here, before any refraction; followRayTree writes its
    // spot.
    if (type == kTypeRaytraceDetector && traceMode == kTraceModeRays) {
        result.onDetector = 1;
        return;
    }

    Vec3 localPoint, localDirection;
    toLocalPoint(result.point, localPoint, surface);
    toLocalDirection(ray.direction, localDirection, surface);
    normalize3(localDirection);
    // Both directions are made unit: the local one for the optics below, the global one kept in
    // the ray for its records.
    normalize3(ray.direction);
    // The ray ends at a surface that absorbs everything, or at a hit from inside on an object type
    // for which closedFromInside holds.
    if (surface->absorbtion >= 1 ||
        (closedFromInside(type) && rayInsideSurface(localPoint, localDirection, surface))) {
        result.ended = 1;
        return;
    }

    const double n1 = ray.index;
    double n2 = 1.0, absorptivity2 = 0, luminance2 = 0;
    // Unless surfaceMedia sets them, the far side has index 1 and no absorption or glow.
    surfaceMedia(surface, localPoint, localDirection, n2, absorptivity2, luminance2);
    applyProximityGlue(n2, surface);

    // The part model knows the surface's coating, when there is a part model.
    setCurrentCoating(surfaceCoatingHook ? surfaceCoatingHook(surface) : nullptr);
    Vec3 transmitted = localDirection;
    int totalInternal = 0;
    double R = 0;
    // refractRay gives the transmitted direction, flags total internal reflection and yields the
    // reflectance R that branchFactors splits.
    refractRay(surface, localPoint, localDirection, n1, n2, transmitted, totalInternal, R);

    const BranchFactors split = branchFactors(surface->absorbtion, R, totalInternal);
    // Total internal reflection follows only the reflection. Otherwise the larger share is
    // followed and the smaller, if non-zero, is stored: reflected 0.04 and transmitted 0.96 follow
    // transmission and store reflection.
    if (totalInternal) {
        refl.state = kBranchFollow;
    } else if (split.reflected < split.transmitted) {
        trans.state = kBranchFollow;
        if (split.reflected > 0) refl.state = kBranchStore;
    } else { // a tie follows the reflection
        refl.state = kBranchFollow;
        if (split.transmitted > 0) trans.state = kBranchStore;
    }

    if (refl.state != kBranchNone) {
        Vec3 reflected;
        // The reflection is taken from the unrefined incoming direction. It stays in the first
        // medium, so refinement uses n1 and the branch keeps the ray's index, absorptivity and
        // luminance.
        reflectRay(surface, localPoint, localDirection, reflected);
        applyDirectionRefinement(surface, localPoint, reflected, n1);
        toGlobalUnit(reflected, refl.direction, surface);
        // Branch factors carry the attenuation of the path just travelled.
        refl.factor = split.reflected * attenuation;
        refl.index = ray.index;
        refl.absorptivity = ray.absorptivity;
        refl.luminance = ray.luminance;
    }
    if (trans.state != kBranchNone) {
        // The transmitted branch is refined with n2 and takes the new medium's index, absorptivity
        // and luminance.
        applyDirectionRefinement(surface, localPoint, transmitted, n2);
        toGlobalUnit(transmitted, trans.direction, surface);
        trans.factor = split.transmitted * attenuation;
        trans.index = n2;
        trans.absorptivity = absorptivity2;
        trans.luminance = luminance2;
    }
}

void writeExitPoint(const Vec3& position, const Vec3& direction, int& errorFlag) {
    writeRayExit(kRayFlagNext, position, direction, kExitDistanceFactor * workbox.halfSize[2],
                 errorFlag);
}

namespace {

void followRayTree(const Vec3& start, const Vec3& direction, const ObjectRecord* sourceObject,
                   int& errorFlag);

} // namespace

void traceOneRay(const Vec3& start, const Vec3& direction, const ObjectRecord* sourceObject,
                 int& errorFlag) {
    // The depth-stop count is cleared once per source ray, so the report covers all its branches.
    ray_tree_detail::state.depthStops = 0;
    followRayTree(start, direction, sourceObject, errorFlag);
    // However the ray ended (done, a failed write, the user's stop).
    reportDepthLimit(maxRayDepth, ray_tree_detail::state.depthStops);
}

namespace {

void followRayTree(const Vec3& start, const Vec3& direction, const ObjectRecord* sourceObject,
                   int& errorFlag) {
    errorFlag = 0;
    resetRayTree(0, rayDepthLimit() - 1);
    startRayMedium(sourceObject);
    // The ray leaves its source's first surface: only that surface can be a self-hit at once.
    setTraceStartSurface(sourceObject ? sourceObject->firstSurface : nullptr);
    const bool output = rayOutputOn != 0;
    if (output) {
        // Each path begins with a path-start record, and a failed write stops the ray at once.
        writeRayRecord(kRayFlagPathStart, start, errorFlag);
        if (errorFlag) {
            reportRayWriteError();
            return;
        }
    }
    RayTreeState& tree = ray_tree_detail::state;
    CurrentRay& ray = tree.ray;
    ray.depth = 0;
    ray.position = start;
    ray.direction = direction;
    normalize3(ray.direction);

    TraceStepResult step;
    int done = 0;
    // A tree of ghosts may have more branches than anyone can wait for: the user may stop it.
    EscapePoll escape;
    while (!done) {
        // Polled once per step. A stop returns without writing anything more.
        if (escape.stop()) return;
        traceStep(step);
        if (output) {
            // A ray that left the system is written as an exit from its last position; otherwise
            // the intercept is written when traceStep reports one.
            if (step.leftSystem)
                writeExitPoint(ray.position, ray.direction, errorFlag);
            else if (step.interceptProduced)
                writeRayRecord(kRayFlagNext, step.point, errorFlag);
            if (errorFlag) {
                reportRayWriteError();
                return;
            }
        }
        // The branch goes on: its level records the surface, the other branch is stored if there
        // is one, and the followed branch is taken one level deeper.
        if (!rayBranchEnds(step.ended, step.onDetector)) {
            const int level = ray.depth;
            touchRayLevel(level);
            RayTreeLevel& L = tree.levels[level];
            L.fresh = 0;
            const bool split =
                reflectedBranch.state == kBranchStore || transmittedBranch.state == kBranchStore;
            // Once the ghost count reaches maxGhosts no further branch is stored, and the level
            // keeps only its surface with nothing pending.
            if (split && ray.ghostCount < maxGhosts) {
                storeRayBranch(level, step.surface);
            } else {
                L.surface = step.surface;
                L.pending = 0;
            }
            takeRayBranch(step.surface, step.hasCollected, step.collected);
            ++ray.depth;
            continue;
        }
        // Collected light is weighted by the energy the branch carries when it ends.
        if (step.hasCollected) ray.accumulated += step.collected * ray.energy;
        if (traceMode == kTraceModeRays && step.onDetector) {
            Vec3 localDirection;
            localRayDirection(step.surface, step.point, ray.direction, localDirection);
            // What reaches the detector: the medium on the way took its share.
            writeSpotRecord(step.point, ray.energy * step.attenuation, step.surface, errorFlag,
                            localDirection);
            if (errorFlag) {
                reportSpotWriteError();
                return;
            }
        }
        // popRayBranch resumes the next stored branch or sets done. Each resumed branch starts a
        // new path record at its position.
        popRayBranch(done);
        if (!done && output) {
            writeRayRecord(kRayFlagPathStart, ray.position, errorFlag);
            if (errorFlag) {
                reportRayWriteError();
                return;
            }
        }
    }
}

} // namespace

int traceSingleRay(const Vec3& direction, const ObjectRecord* sourceObject) {
    // The source object's first surface gives the frame. Without it, or with a non-finite or zero
    // direction, nothing is traced and 0 is returned.
    SurfaceRecord* frame = sourceObject ? sourceObject->firstSurface : nullptr;
    if (!frame) return 0;
    if (!(std::isfinite(direction.x) && std::isfinite(direction.y) && std::isfinite(direction.z)) ||
        (direction.x == 0 && direction.y == 0 && direction.z == 0))
        return 0;
    openRayOutput(addRays);
    const bool spots = traceMode == kTraceModeRays;
    if (spots) openSpotOutput(0);

    Vec3 start, globalDirection;
    // The ray starts at the frame's local origin, with the direction carried from that frame.
    toGlobalPoint(Vec3{}, start, frame);
    toGlobalDirection(direction, globalDirection, frame);
    showVector("orign", start);
    showVector("dir", globalDirection);

    int errorFlag = 0;
    traceOneRay(start, globalDirection, sourceObject, errorFlag);
    // Records are buffered: a full disk may only show when the files are closed.
    const bool spotsClosed = !spots || closeSpotFile();
    const bool raysClosed = closeRayFile();
    // Close failures are reported only when the trace itself had no write error, so a failure
    // already reported is not reported again.
    if (!errorFlag) {
        if (!raysClosed) reportRayWriteError();
        if (!spotsClosed) reportSpotWriteError();
    }
    // 1 once a ray has been traced, whether it finished, hit a write error or was stopped.
    return 1;
}
