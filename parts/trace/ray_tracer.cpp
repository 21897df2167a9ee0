/*
 * Traces one source ray per weighted wavelength through the model as a tree of reflected and
 * transmitted branches. FollowTree calls Trace once per segment. Trace finds the nearest surface
 * through search_, which is rebuilt when the model version changes. It handles gradient-index and
 * bulk media, finds the media on both sides and splits the energy, flagging the branch followed
 * next 1 and a deferred one 2. records acts as a depth-indexed stack: a deferred branch is parked
 * in the current record, and NextBranch resumes the deepest pending one.
 */
#include "parts/trace/ray_tracer.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "command/messages/messages.h"
#include "command/settings/settings.h"
#include "engine/files/ray_files.h"
#include "engine/optics/optics.h"
#include "engine/model/model_version.h"
#include "engine/optics/random_sampling.h"
#include "engine/polynet/polynet_intercept.h"
#include "engine/surfaces/cpc_surfaces.h"
#include "engine/surfaces/alt_surfaces.h"
#include "engine/surfaces/quadric_intercept.h"
#include "engine/surfaces/surface_geometry.h"
#include "engine/surfaces/surface_hits.h"
#include "engine/surfaces/surface_media.h"
#include "engine/trace/ray_tree.h"
#include "parts/materials/material.h"
#include "parts/part.h"
#include "parts/part_list.h"
#include "parts/scatterers/scatterer.h"
#include "parts/trace/grin_segment.h"
#include "parts/trace/trace_totals.h"

namespace {

// The constructor makes this many records; AllocateRecords grows past it in multiples of
// kRecordGrowth.
constexpr int kInitialRecords = 200;
constexpr int kRecordGrowth = 100;
// The roulette lets one branch in ten survive below the threshold, with ten times its energy.
constexpr int kRouletteSurvival = 3278;
constexpr double kRouletteBoost = 10.0;

void reportMissingOuterObject() {
    errorText(outputChannel, "Error in tracer - missing outer object.\n");
}

// An out-of-range wavelengthIndex falls back to slot 0, keeping reads of weightTable and part
// indices inside kWavelengthSlots.
int currentSlot() {
    return wavelengthIndex >= 0 && wavelengthIndex < kWavelengthSlots ? wavelengthIndex : 0;
}

bool isGrin(const CPart* part) {
    return part && part->material && part->material->gradientIndex && part->material->entry;
}
bool isBulk(const CPart* part) {
    return part && part->material && part->material->bulk;
}

// The medium of a part's catalog glass at the current wavelength replaces the index.
void applyCatalogIndex(const CPart* part, double& index) {
    if (part && part->catalogGlass) index = part->indices[currentSlot()];
}

} // namespace

// Returns a pointer to one static record that each call overwrites, so it holds only until the
// next call; null when there is no surface, no handle, or the coating is off.
const CoatingRecord* coatingOfSurface(const SurfaceRecord* surface) {
    static CoatingRecord coating;
    const CSurfaceHandle* h = surface ? surface->surfaceHandle : nullptr;
    if (!h || h->coatingMode == kCoatingOff) return nullptr;
    coating.mode = h->coatingMode;
    std::copy(std::begin(h->cons), std::end(h->cons), coating.cons);
    return &coating;
}

CRayTracer::CRayTracer() {
    records.reserve(kInitialRecords);
    records.resize(kInitialRecords);
}

namespace {

// A handle of a class of its own that the search does not know: its own Intersect.
int handleIntersect(SurfaceRecord* surface, const Vec3& point, Vec3& direction, double& nearest) {
    return surface->surfaceHandle->Intersect(point, direction, nearest);
}

// The routine that stands for a handle's Intersect; null where the handle intersects through the
// surface's own hook.
InterceptHook handleRoutine(const CSurfaceHandle& h) {
    if (typeid(h) == typeid(CSurfaceHandle)) return nullptr;
    if (typeid(h) == typeid(CCpcSurfaceHandle)) return &cpc_intercept;
    if (typeid(h) == typeid(CPolynetSurfaceHandle)) return &polynetIntercept;
    return h.surface && h.surface->surfaceHandle == &h ? &handleIntersect : nullptr;
}

} // namespace

// Parts without geometry or handles are skipped. The list is kept so nearestHit can rebuild when
// the model version moves on, and altSlotsLoaded_ is set so the next hit clears any
// alternate-surface slots.
void CRayTracer::BuildSearchList(const CPartList* list) {
    search_.clear();
    searchList_ = list;
    altSlotsLoaded_ = 1;
    if (list) {
        for (int i = 0; i < list->partCount(); ++i) {
            CPart* p = list->part(i);
            if (!p || !p->geometry || p->handles.empty()) continue;
            search_.addPart(p->geometry, p);
            for (auto& h : p->handles)
                search_.addSurface(h->surface, handleRoutine(*h), h.get());
        }
    }
    search_.finish(modelVersion(), true);
}

// Example: with recordsInUse_ 5 and first 2, records 2 to 4 are reset and recordsInUse_ drops to
// 2; a first at or above recordsInUse_ changes nothing.
[[gnu::always_inline]] inline void CRayTracer::resetRecords(int first) {
    // Only records below recordsInUse_ hold other than their reset values.
    first = std::max(first, 0);
    CRayRecord* const r = records.data();
    for (int i = first; i < recordsInUse_; ++i)
        r[i].reset();
    if (recordsInUse_ > first) recordsInUse_ = first;
}

// Growth covers the shortfall in whole steps of 100: size 200 and count 201 give 200 + 1*100 =
// 300. Records from first upward are then reset.
void CRayTracer::AllocateRecords(int first, int count) {
    if (count > static_cast<int>(records.size())) {
        const int size = static_cast<int>(records.size());
        records.resize(static_cast<std::size_t>(
            size + ((count - size + kRecordGrowth - 1) / kRecordGrowth) * kRecordGrowth));
    }
    resetRecords(first);
}

void CRayTracer::StartTrace(ObjectRecord* object) {
    // The constructor makes the first records, so a source ray needs only their reset.
    if (records.empty())
        AllocateRecords(0, 1);
    else
        resetRecords(0);
    recordIndex = 0;
    ghostCount = 0;
    accumulated = 0;
    point = direction = Vec3{};
    energy = weightTable[currentSlot()];
    lastHandle = nullptr;
    lastPart = nullptr;
    // The starting medium is the one linked inside the object's first surface; without a link the
    // ray starts with index 1 and no absorption or luminance, and a catalog glass then replaces
    // the index.
    surface = object ? object->firstSurface : nullptr;
    SurfaceRecord* link = surface ? surface->inside : nullptr;
    surfaceOwnMedium(link, mediumIndex, absorptivity, luminance);
    if (!link) mediumIndex = 1.0, absorptivity = 0, luminance = 0;
    mediumPart = link && link->surfaceHandle ? link->surfaceHandle->part : nullptr;
    applyCatalogIndex(mediumPart, mediumIndex);
}

// Each slot with positive weight is traced in turn; wavelengthIndex is restored whether the loop
// completes or a trace fails, and the first failure returns 0.
int CRayTracer::TraceAllWavelengths(const Vec3& p, const Vec3& d, ObjectRecord* object, int extra) {
    // Also a source ray that no weight lets through is a place to stop.
    if (escapePoll.stop()) return 0;
    const int saved = wavelengthIndex;
    for (int i = 0; i < kWavelengthSlots; ++i) {
        if (!(weightTable[i] > 0)) continue;
        setWavelengthIndex(i);
        if (!TraceSourceRay(p, d, object, extra)) {
            setWavelengthIndex(saved);
            return 0;
        }
    }
    setWavelengthIndex(saved);
    return 1;
}

// Parks the deferred branch (flag 2) in the record; FollowTree has already stored the hit point
// there, which RestoreSegment later uses as the branch's start. Its energy is the current energy
// times the branch factor, one ghost deeper.
void CRayTracer::PushSegment(int index, SurfaceRecord* s) {
    const TracerBranch& b = reflected.flag == 2 ? reflected : transmitted;
    CRayRecord& r = records[static_cast<std::size_t>(index)];
    r.pendingDirection = b.direction;
    r.energy = energy * b.factor;
    r.index = b.index;
    r.absorptivity = b.absorptivity;
    r.luminance = b.luminance;
    r.mediumPart = b.mediumPart;
    r.surface = s;
    r.ghostCount = ghostCount + 1;
    r.pending = 1;
}

// Continues with the branch flagged 1, taking reflected when that flag is set and transmitted
// otherwise; the energy is scaled by the branch factor.
void CRayTracer::LoadSourceRay() {
    const TracerBranch& b = reflected.flag == 1 ? reflected : transmitted;
    direction = b.direction;
    energy *= b.factor;
    mediumIndex = b.index;
    absorptivity = b.absorptivity;
    luminance = b.luminance;
    mediumPart = b.mediumPart;
}

void CRayTracer::RestoreSegment(int index) {
    const CRayRecord& r = records[static_cast<std::size_t>(index)];
    point = r.point;
    direction = r.pendingDirection;
    energy = r.energy;
    mediumIndex = r.index;
    absorptivity = r.absorptivity;
    luminance = r.luminance;
    mediumPart = r.mediumPart;
    surface = r.surface;
    ghostCount = r.ghostCount;
}

// Walks back to the deepest pending record, resets the records above it and restores its state.
// recordIndex becomes one above it, so the branch's first segment fills the next record. In image
// mode each record passed, the pending one included, gains the finished branch's accumulated
// emission. Returns 0 when none is pending.
int CRayTracer::NextBranch() {
    for (int k = recordIndex - 1; k >= 0; --k) {
        CRayRecord& r = records[static_cast<std::size_t>(k)];
        if (mode == kTraceModeImage) r.accumulated += accumulated;
        if (!r.pending) continue;
        AllocateRecords(k + 1, k + 2);
        RestoreSegment(k);
        r.pending = 0;
        recordIndex = k + 1;
        return 1;
    }
    return 0;
}

// d may be renormalized in place. A miss sets distance to -1 and returns -1; a hit returns the
// search's surface value and leaves the hit handle and part in lastHandle and lastPart for Trace
// and GrinSegment.
[[gnu::always_inline]] inline int CRayTracer::nearestHit(const Vec3& start, Vec3& d,
                                                         SurfaceRecord*& hit, Vec3& hitPoint,
                                                         double& distance, int& miss) {
    hit = nullptr;
    lastHandle = nullptr;
    lastPart = nullptr;
    if (!search_.builtAt(modelVersion())) BuildSearchList(searchList_);
    normalizeNearUnit(d);
    SearchHit found;
    if (!search_.find(start, d, found)) {
        miss = 1;
        distance = -1;
        return -1;
    }
    hit = found.record;
    lastHandle = static_cast<CSurfaceHandle*>(found.tag);
    lastPart = static_cast<CPart*>(search_.owner(found.part));
    miss = 0;
    distance = found.distance;
    rayPoint(hitPoint, start, d, found.distance);
    return found.surface;
}

int CRayTracer::FindNearestHit(const Vec3& start, Vec3& d, SurfaceRecord*& hit, Vec3& hitPoint,
                               double& distance, int& miss) {
    return nearestHit(start, d, hit, hitPoint, distance, miss);
}

// Returns false only when the enclosing object's link lacks a handle or part, which makes Trace
// end the branch. part2 is that enclosing part when currentSurfaceObject is set, else the hit
// part; its catalog glass overrides n2.
bool CRayTracer::FarSide(SurfaceRecord* hit, CPart* hitPart, const Vec3& localPoint,
                         const Vec3& localDirection, const Vec3& normal, double& n2, double& a2,
                         double& l2, CPart*& part2) {
    n2 = 1.0, a2 = 0, l2 = 0;
    surfaceMedia(hit, localPoint, localDirection, n2, a2, l2, &normal);
    if (currentSurfaceObject) {
        // The ray enters the medium of the object this one sits in.
        SurfaceRecord* link = hit->inside;
        if (!link) {
            part2 = nullptr;
        } else if (!link->surfaceHandle || !link->surfaceHandle->part) {
            reportMissingOuterObject();
            return false;
        } else {
            part2 = link->surfaceHandle->part;
        }
    } else {
        part2 = hitPart;
    }
    applyCatalogIndex(part2, n2);
    return true;
}

void CRayTracer::Trace(SegmentResult& r) {
    r.clear();
    // Both flags start at 0, so any early return leaves no branch and FollowTree ends this one;
    // the record's length and path are zeroed for the same case.
    reflected.flag = transmitted.flag = 0;
    CRayRecord& rec = records[static_cast<std::size_t>(recordIndex)];
    rec.segmentOpl = 0;
    rec.segmentLength = 0;
    TraceTotals& totals = traceTotals();

    if (!(energy > threshold)) {
        if (rayRoulette && randomInt() < kRouletteSurvival) {
            energy *= kRouletteBoost;
        } else {
            ++totals.thresholdCount;
            totals.thresholdEnergy += energy;
            r.branchDone = r.cutOff = 1;
            return;
        }
    }
    if (atDepthLimit(recordIndex, maxDepth)) {
        ++totals.depthLimitCount;
        totals.depthLimitEnergy += energy;
        ++depthStops_; // said once for the source ray, when it is done
        r.branchDone = r.cutOff = 1;
        return;
    }

    // Only the surface the ray is leaving can be a self-hit.
    setSelfHitSurface(surface);
    SurfaceRecord* hit = nullptr;
    double distance = 0;
    int miss = 0;
    nearestHit(point, direction, hit, r.hitPoint, distance, miss);
    CSurfaceHandle* handle = lastHandle;
    CPart* hitPart = lastPart;

    // GrinSegment needs a straight hit to aim at. A 0 result ended the branch, counted as a miss
    // only when it missed; 2 is a step that stays inside the medium.
    if (!miss && isGrin(mediumPart)) {
        const int got = GrinSegment(r, distance);
        if (got == 0) {
            if (r.miss) {
                ++totals.noHitCount;
                totals.noHitEnergy += energy;
            }
            return;
        }
        if (got == 2) return; // a step inside the medium
        hit = r.surface;
        handle = lastHandle;
        hitPart = lastPart;
        // GrinSegment left point at its last step, so distance is the short straight gap to the
        // hit, and lastHandle and lastPart come from its last search.
        const Vec3 run = r.hitPoint - point;
        distance = std::sqrt(dot3(run, run));
        // The index the ray leaves is the medium's at the hit.
        const double n = grinIndexAt(mediumPart, r.hitPoint);
        if (!(n > 0)) {
            reportGrinRange();
            r.branchDone = 1;
            return;
        }
        mediumIndex = n;
    }
    if (miss) {
        ++totals.noHitCount;
        totals.noHitEnergy += energy;
        r.miss = r.branchDone = 1;
        return;
    }
    r.surface = hit;
    r.handle = handle;
    r.part = hitPart;
    r.writePoint = 1;

    // Example: absorptivity 0.5 over distance 2 gives exp(-1), about 0.37 of the energy left at
    // the hit.
    const double tPath = absorptivity != 0 ? std::exp(-absorptivity * distance) : 1.0;
    r.pathTransmission = tPath;
    if (hit->luminance > 0 || luminance != 0) {
        // Medium emission integrated over the path: luminance 2, absorptivity 0.5 and distance 2
        // give 2/0.5*(1-0.37), about 2.53; without absorption it is luminance times distance.
        const double medium =
            absorptivity != 0 ? luminance / absorptivity * (1 - tPath) : luminance * distance;
        r.emitted = 1;
        r.emittedAmount = hit->luminance * tPath + medium;
    }
    const int type = hit->owner ? hit->owner->typeCode : 0;
    r.detectorHit = type == kTypeRaytraceDetector && mode == kTraceModeRays;

    if (isBulk(mediumPart)) {
        double t = 0;
        // When the sampled free path t ends before the surface, the ray scatters there instead:
        // the hit becomes a point in the medium with no surface, and only the transmitted branch
        // goes on in the same medium, attenuated over t.
        if (mediumPart->material->SampleFreePath(distance, t)) {
            Vec3 d = direction;
            mediumPart->material->ScatterDirection(direction, d);
            rayPoint(r.hitPoint, point, direction, t);
            r.surface = nullptr;
            r.handle = nullptr;
            r.part = nullptr;
            r.detectorHit = 0;
            r.emitted = 0;
            transmitted = TracerBranch{
                1,         d,         std::exp(-absorptivity * t), mediumIndex, absorptivity,
                luminance, mediumPart};
            rec.segmentLength = t;
            rec.segmentOpl = mediumIndex * t;
            return;
        }
    }
    rec.segmentLength = distance;
    rec.segmentOpl = mediumIndex * distance;

    Vec3 localPoint, localDirection;
    toLocalPoint(r.hitPoint, localPoint, hit);
    toLocalDirection(direction, localDirection, hit);
    normalizeNearUnit(localDirection);
    // A fully absorbing surface, or a closed type hit from inside, ends the branch before any
    // media or optics work.
    if (hit->absorbtion >= 1 ||
        (closedFromInside(type) && rayInsideSurface(localPoint, localDirection, hit))) {
        r.branchDone = 1;
        return;
    }

    // The surface's own normal at the hit, worked out once for the media and the optics.
    Vec3 hookN;
    hookNormal(hit, localPoint, hookN);
    double n2 = 1.0, a2 = 0, l2 = 0;
    CPart* part2 = nullptr;
    if (!FarSide(hit, hitPart, localPoint, localDirection, hookN, n2, a2, l2, part2)) {
        r.branchDone = 1;
        return;
    }
    // A gradient-index part beyond the surface supplies its local index at the hit in place of the
    // media value.
    if (isGrin(part2)) {
        n2 = grinIndexAt(part2, r.hitPoint);
        if (!(n2 > 0)) {
            reportGrinRange();
            r.branchDone = 1;
            return;
        }
    }
    if (proximityGlueDistance > 0) applyProximityGlue(n2, hit); // no call without the glue

    // Slots loaded at an earlier hit must not refine this surface's normal.
    const bool hasAlternates = hit->altSurfaces != nullptr;
    // Slots are cleared only when this hit has its own or an earlier hit left some loaded.
    if (hasAlternates || altSlotsLoaded_) clearAltSurfaces();
    if (hasAlternates) loadAltSurfaces(hit);
    altSlotsLoaded_ = hasAlternates;
    // Most surfaces have no coating: no call for them.
    const CSurfaceHandle* coated = hit->surfaceHandle;
    setCurrentCoating(coated && coated->coatingMode != kCoatingOff ? coatingOfSurface(hit)
                                                                   : nullptr);
    const double n1 = mediumIndex;
    Vec3 refracted = localDirection;
    int totalInternal = 0;
    double R = 0;
    refractRay(hit, localPoint, localDirection, n1, n2, refracted, totalInternal, R, &hookN);

    BranchFactors split = branchFactors(hit->absorbtion, R, totalInternal);
    // A non-negative coatingTransmitted overrides the transmitted share, keeping R as reflected.
    if (!totalInternal && coatingTransmitted >= 0) split = {R, coatingTransmitted};
    // The stronger share is followed now (flag 1) and a positive weaker one deferred (flag 2);
    // ties go to reflection. Example: R 0.04 and transmitted 0.96 follow transmission and defer
    // reflection.
    if (totalInternal) {
        reflected.flag = 1;
    } else if (split.transmitted > split.reflected) {
        transmitted.flag = 1;
        if (split.reflected > 0) reflected.flag = 2;
    } else {
        reflected.flag = 1;
        if (split.transmitted > 0) transmitted.flag = 2;
    }

    CScatterer* scatterer = handle ? handle->child.get() : nullptr;
    Vec3 normal;
    if (scatterer) surfaceNormal(hit, localPoint, localDirection, normal, &hookN);
    if (reflected.flag) {
        Vec3 d;
        reflectRay(hit, localPoint, localDirection, d, &hookN);
        if (hasAlternates) applyDirectionRefinement(hit, localPoint, d, n1);
        normalize3(d);
        if (scatterer) {
            Vec3 faced = normal; // the side the reflected branch leaves into
            scatterer->Scatter(d, 1.0, faced);
        }
        toGlobalDirection(d, reflected.direction, hit);
        normalizeNearUnit(reflected.direction);
        // Total internal reflection keeps all the energy but the path loss.
        reflected.factor = totalInternal ? tPath : split.reflected * tPath;
        reflected.index = mediumIndex;
        reflected.absorptivity = absorptivity;
        reflected.luminance = luminance;
        reflected.mediumPart = mediumPart;
    }
    if (transmitted.flag) {
        Vec3 d = refracted;
        if (hasAlternates) applyDirectionRefinement(hit, localPoint, d, n2);
        normalizeNearUnit(d);
        if (scatterer) {
            // The transmitted branch leaves on the far side, so its scatterer gets the reversed
            // normal and the far index n2.
            Vec3 back{-normal.x, -normal.y, -normal.z};
            scatterer->Scatter(d, n2, back);
        }
        toGlobalDirection(d, transmitted.direction, hit);
        normalizeNearUnit(transmitted.direction);
        transmitted.factor = split.transmitted * tPath;
        transmitted.index = n2;
        transmitted.absorptivity = a2;
        transmitted.luminance = l2;
        transmitted.mediumPart = part2;
    }
}

int CRayTracer::TraceSourceRay(const Vec3& p, const Vec3& d, ObjectRecord* object, int extra) {
    // depthStops_ counts depth cut-offs across the whole tree so the limit is reported once per
    // source ray.
    depthStops_ = 0;
    const int traced = FollowTree(p, d, object, extra);
    // However the ray ended (done, a failed write, the user's stop).
    reportDepthLimit(maxDepth, depthStops_);
    return traced;
}

int CRayTracer::FollowTree(const Vec3& p, const Vec3& d, ObjectRecord* object, int) {
    StartTrace(object);
    const bool output = rayOutputOn && !spotsOff;
    // The start point is written with wavelengthIndex + 1 as its flag, as is the start of each
    // restored branch.
    if (output && !WriteRayPoint(wavelengthIndex + 1, p)) return 0;
    TraceTotals& totals = traceTotals();
    ++totals.raysTraced;
    totals.totalSourceEnergy += weightTable[currentSlot()];
    point = segmentStart = p;
    direction = d;
    normalize3(direction);

    SegmentResult& r = segment_;
    for (;;) {
        // A tree of ghosts may have more branches than anyone can wait for.
        if (escapePoll.stop()) return 0;
        if (recordIndex >= static_cast<int>(records.size()))
            AllocateRecords(recordIndex, recordIndex + 1);
        recordsInUse_ = std::max(recordsInUse_, recordIndex + 1);
        Trace(r);
        if (output) {
            if (r.miss) {
                if (!WriteRayEndPoint(point, direction, energy)) return 0;
            } else if (r.writePoint && !r.cutOff) {
                if (!WriteRayPoint(kRayFlagNext, r.hitPoint)) return 0;
            }
        }
        CRayRecord& rec = records[static_cast<std::size_t>(recordIndex)];
        rec.segmentEnergy = energy;
        rec.hitPoint = r.hitPoint;
        if (r.part && (r.detectorHit || r.part->radiometer)) RecordDetectorHit(r);
        if (writeFailed) return 0;
        // A segment ends when Trace marked it done or set no branch flag; the tree then resumes at
        // the deepest pending branch or returns 1 when none is left.
        const bool ends = r.branchDone || reflected.flag + transmitted.flag == 0;
        if (ends) {
            if (r.emitted) accumulated += energy * r.emittedAmount;
            if (r.detectorHit && !r.miss && !WriteDetectorOutputs(r, r.hitPoint)) return 0;
            if (!NextBranch()) return 1;
            if (output && !WriteRayPoint(wavelengthIndex + 1, point)) return 0;
            continue;
        }
        // The segment split or went on.
        rec.fresh = 0;
        rec.point = r.hitPoint;
        const bool later = reflected.flag == 2 || transmitted.flag == 2;
        // Past ghostLimit the deferred branch is dropped rather than parked.
        if (later && ghostCount < ghostLimit) {
            PushSegment(recordIndex, r.surface);
        } else {
            rec.pending = 0;
            rec.surface = r.surface;
        }
        if (r.emitted) accumulated += energy * r.emittedAmount;
        LoadSourceRay();
        point = r.hitPoint;
        // A step inside a material keeps the surface the ray last left.
        if (r.surface) surface = r.surface;
        // The continuing branch fills the next record, one level deeper; Trace passes recordIndex
        // to atDepthLimit.
        ++recordIndex;
    }
}
