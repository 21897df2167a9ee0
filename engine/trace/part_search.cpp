#include "engine/trace/part_search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "command/settings/settings.h"
#include "engine/model/model_version.h"
#include "engine/surfaces/aspheric_surfaces.h"
#include "engine/surfaces/quadric_intercept.h"
#include "engine/surfaces/surface_geometry.h"
#include "engine/surfaces/surface_hits.h"
#include "engine/surfaces/toric_surfaces.h"
#include "engine/trace/search_mode.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Every part's tests cost far more than a box: at most two parts a leaf.
constexpr BoundingHierarchy<double>::Shape kPartLeaves{2, 2};

// The part's own pre-tests, in the order the plain loop makes them.
inline bool partMayBeHit(const ObjectRecord* o, const Vec3& start, const Vec3& d,
                         bool skipUnnumbered) {
    if (skipUnnumbered && o->number <= 0) return false;
    if (!o->activated || !o->traceable) return false;
    return raySphereTest(start, d, o->globalReferencePoint, o->boundingRadius);
}

// One surface's exact test with the running nearest distance.
// known: the surface's shape as the search worked it out, or null.
[[gnu::always_inline]] inline int interceptSurface(SurfaceRecord* s, InterceptHook routine,
                                                  const Vec3& start, Vec3& d, double& nearest,
                                                  bool glue,
                                                  const quadric_detail::QuadricShape* known) {
    if (routine) return routine(s, start, d, nearest);
    if (!s || !s->intercept) return 0;
    // The default hook's code without the call; d is unit already, as the hook would make it.
    if (s->intercept == &interceptQuadricSurface)
        return quadricIntercept(s, start, d, d, nearest, glue, false, known);
    return s->intercept(s, start, d, nearest);
}

// The hooks that read the direction without making it unit again in the caller's copy.
bool keepsDirection(InterceptHook hook) {
    return hook == &interceptQuadricSurface || hook == &asphericIntercept ||
           hook == &toricIntercept;
}

// How far beyond the nearest hit so far a box may begin and still hold a hit at that distance
// (the rounding of the distances and of the frame changes, with room to spare).
inline double reachOf(double nearest) {
    return nearest > 0 ? nearest * (1 + 1e-9) + 1e-9 : kInfinity;
}

} // namespace

void PartSearch::clear() {
    parts_.clear();
    surfaces_.clear();
    leafParts_.clear();
    tree_.clear();
    always_.clear();
    drifting_.clear();
    finished_ = false;
    hierarchy_ = false;
}

void PartSearch::addPart(ObjectRecord* object, void* owner) {
    finished_ = false;
    parts_.push_back(
        Part{object, owner, static_cast<int>(surfaces_.size()), 0, Kind::Bounded, false, Bounds{}});
}

void PartSearch::addSurface(SurfaceRecord* surface, InterceptHook routine, void* tag) {
    surfaces_.push_back(SearchSurface{surface, routine, tag, {}}); // the shape comes with finish
    ++parts_.back().count;
}

// A part is bounded when every surface is a quadric solved by the default intercept, whose roots
// all lie within the surface's extents (to their tolerance): the box of those extents, carried
// into global coordinates. A routine that makes the direction unit again in the caller's copy
// makes the part a drifting one; any other routine leaves the part without bounds.
void PartSearch::boundPart(Part& p) {
    p.kind = Kind::Bounded;
    p.box = Bounds{};
    for (int i = 0; i < p.count; ++i) {
        const SearchSurface& ss = surfaces_[static_cast<std::size_t>(p.first + i)];
        const SurfaceRecord* s = ss.surface;
        if (!s) continue; // tested, never hit
        const InterceptHook hook = ss.routine ? ss.routine : s->intercept;
        if (!hook) continue;
        if (!keepsDirection(hook)) {
            p.kind = Kind::Drifting;
            return;
        }
        if (hook != &interceptQuadricSurface || p.kind == Kind::Always) {
            p.kind = Kind::Always;
            continue;
        }
        // Every extent test (the oval's squared half-widths among them) reads a pair of limits
        // as the span between them, whichever was given first: the box holds that span, grown
        // outward by the tolerance.
        const double* e = s->extent;
        const double tol = kExtentTolerance;
        double lo[3], hi[3];
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(e[2 * a], e[2 * a + 1]) - tol;
            hi[a] = std::max(e[2 * a], e[2 * a + 1]) + tol;
        }
        for (int c = 0; c < 8; ++c) {
            const Vec3 local{(c & 1) ? hi[0] : lo[0], (c & 2) ? hi[1] : lo[1],
                             (c & 4) ? hi[2] : lo[2]};
            Vec3 g;
            transformPoint(local, g, s->surfaceToGlobal);
            const double v[3] = {g.x, g.y, g.z};
            if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) {
                p.kind = Kind::Always;
                break;
            }
            p.box.grow(v);
        }
    }
    if (p.kind != Kind::Bounded) return;
    // Room for the rounding of the frame changes and of the distances along the ray.
    for (int a = 0; a < 3; ++a) {
        if (p.box.lo[a] > p.box.hi[a]) continue; // no surface can be hit: an empty box
        const double pad =
            1e-7 * (1 + std::max(std::fabs(p.box.lo[a]), std::fabs(p.box.hi[a])));
        p.box.lo[a] -= pad;
        p.box.hi[a] += pad;
    }
}

// A surface placed along its part's axis has its part's rotation (its matrix differs only where
// the origin goes): a part whose surfaces are all default quadrics with one rotation turns the
// ray's direction once.
bool PartSearch::turnShared(const Part& p) const {
    if (p.count < 2) return false;
    const SurfaceRecord* frame = surfaces_[static_cast<std::size_t>(p.first)].surface;
    for (int i = 0; i < p.count; ++i) {
        const SearchSurface& ss = surfaces_[static_cast<std::size_t>(p.first + i)];
        if (ss.routine || !ss.surface || ss.surface->intercept != &interceptQuadricSurface)
            return false;
        for (int r = 0; r < 3; ++r)
            if (std::memcmp(ss.surface->globalToSurface.m[r], frame->globalToSurface.m[r],
                            3 * sizeof(double)) != 0)
                return false;
    }
    return true;
}

// Every surface of the part with the running nearest distance; the index of the last that
// improved it, or -1. Inline in both searches: a call for each part costs more than most of
// the parts' tests.
[[gnu::always_inline]] inline int PartSearch::testSurfaces(const Part& p, const Vec3& start,
                                                          Vec3& d, double& nearest, bool glue) {
    const SearchSurface* ss = surfaces_.data() + p.first;
    int found = -1;
    if (p.sharedTurn) {
        TurnedRay turn;
        turnRay(start, d, ss[0].surface, turn);
        for (int i = 0; i < p.count; ++i)
            if (quadricInterceptTurned(ss[i].surface, start, d, turn, nearest, glue,
                                       ss[i].shape))
                found = i;
        return found;
    }
    for (int i = 0; i < p.count; ++i)
        if (interceptSurface(ss[i].surface, ss[i].routine, start, d, nearest, glue,
                             &ss[i].shape))
            found = i;
    return found;
}

void PartSearch::finish(std::uint64_t version, bool skipUnnumbered) {
    leafParts_.clear();
    tree_.clear();
    always_.clear();
    drifting_.clear();
    boxes_.clear();
    std::vector<int> bounded;
    for (SearchSurface& ss : surfaces_)
        if (ss.surface) ss.shape = quadric_detail::quadricShape(ss.surface);
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        Part& p = parts_[i];
        boundPart(p);
        p.sharedTurn = turnShared(p);
        const int index = static_cast<int>(i);
        if (p.kind == Kind::Drifting) {
            drifting_.push_back(index);
        } else if (p.kind == Kind::Always) {
            always_.push_back(index);
        } else if (!p.box.empty()) {
            bounded.push_back(index);
            boxes_.push_back(p.box);
        }
    }
    if (static_cast<int>(parts_.size()) >= kHierarchyMinParts) {
        tree_.build(boxes_, kPartLeaves, order_);
        for (std::int32_t k : order_)
            leafParts_.push_back(bounded[static_cast<std::size_t>(k)]);
    } else {
        // The plain loop serves a short list.
        always_.clear();
        drifting_.clear();
    }
    hierarchy_ = !tree_.empty() || !always_.empty() || !drifting_.empty();
    version_ = version;
    skipUnnumbered_ = skipUnnumbered;
    finished_ = true;
}

// Only a hit fills `hit`: a caller reads it only when the search returns true.
// The hit of part `part`'s surface `index` at `distance`; false when no part was hit.
inline bool PartSearch::fillHit(int part, int index, double distance, SearchHit& hit) const {
    if (part < 0) return false;
    const SearchSurface& ss = surface(part, index);
    hit.part = part;
    hit.surface = index;
    hit.record = ss.surface;
    hit.tag = ss.tag;
    hit.distance = distance;
    return true;
}

bool PartSearch::plainFind(const Vec3& start, Vec3& d, SearchHit& hit, bool glue) {
    double nearest = -1.0;
    int hitPart = -1, hitSurface = -1;
    // The list's storage read once: the tests store pointers (the hit bookkeeping), which could
    // otherwise be the vector's own, and the compiler would read it again for every part.
    const Part* const parts = parts_.data();
    const std::size_t count = parts_.size();
    for (std::size_t j = 0; j < count; ++j) {
        const Part& p = parts[j];
        if (!partMayBeHit(p.object, start, d, skipUnnumbered_)) continue;
        const int found = testSurfaces(p, start, d, nearest, glue);
        if (found >= 0) {
            hitPart = static_cast<int>(j);
            hitSurface = found;
        }
    }
    return fillHit(hitPart, hitSurface, nearest, hit);
}

// The parts in any order, each with the nearest distance so far; a part earlier in the list than
// the nearest one is given the next larger distance, so that a hit at exactly the nearest
// distance is strictly nearer for it and it wins the tie as in the plain loop.
//
// The routines that make the direction unit again (the drifting parts) change it for every part
// after them in the list, and write what they hit into their surfaces only when it is nearer
// than every part before them. So the list is searched in stretches, each up to the next
// drifting part: that part is then tested, in its place, with the nearest hit of every part
// before it, and the parts after it with the direction it leaves.
bool PartSearch::hierarchyFind(const Vec3& start, Vec3& d, SearchHit& hit) {
    double best = -1.0, reach = kInfinity;
    int bestPart = -1, bestSurface = -1;
    // The lists' storage read once, as in the plain loop.
    const Part* const parts = parts_.data();
    const int* const leafParts = leafParts_.data();
    auto test = [&](int j) {
        const Part& p = parts[j];
        if (!partMayBeHit(p.object, start, d, skipUnnumbered_)) return;
        double nearest = best;
        if (best > 0 && j < bestPart) nearest = std::nextafter(best, kInfinity);
        const int found = testSurfaces(p, start, d, nearest, false);
        if (found < 0) return;
        best = nearest;
        reach = reachOf(best);
        bestPart = j;
        bestSurface = found;
    };

    std::size_t always = 0;
    const int stretches = static_cast<int>(drifting_.size());
    for (int k = 0; k <= stretches; ++k) {
        const int end = k < stretches ? drifting_[static_cast<std::size_t>(k)]
                                      : std::numeric_limits<int>::max();
        const int begin = k > 0 ? drifting_[static_cast<std::size_t>(k - 1)] : -1;
        for (; always < always_.size() && always_[always] < end; ++always)
            test(always_[always]);
        if (!tree_.empty()) {
            const SlabRay ray(start, d, 0);
            tree_.traverse(
                ray, reach,
                [&](std::int32_t first, std::int32_t count) {
                    // Every part of a leaf the ray met: a leaf holds at most two, and a part
                    // whose own box the ray misses within the reach has no root the exact tests
                    // would take, so testing its box first only costs (its bounding sphere is
                    // still the first of its own tests).
                    for (std::int32_t i = first; i < first + count; ++i) {
                        const int j = leafParts[i];
                        if (j <= begin || j >= end) continue; // another stretch's
                        test(j);
                    }
                },
                [](std::int32_t, std::int32_t) {});
        }
        if (k < stretches) test(end);
    }
    return fillHit(bestPart, bestSurface, best, hit);
}

PartSearch& modelSearch() {
    static PartSearch search;
    return search;
}

void resetModelSearch() {
    modelSearch().clear();
}

// The object table's slots in order, each object with its surfaces' own hooks. A short table is
// searched by the plain loop straight from the slots, with nothing kept.
void findNearestIntercept(const Vec3& point, const Vec3& direction, SurfaceRecord*& surface,
                          Vec3& hitPoint, double& distance, int& noHit) {
    noHit = 0;
    surface = nullptr;
    Vec3 d = direction;
    normalize3(d);
    const auto& table = objectTableState().objectTable;
    const int last = highestObjectIndex < kMaxObjects ? highestObjectIndex : kMaxObjects - 1;
    const bool glue = proximityGlueDistance > 0;
    double nearest = -1.0;
    if (last + 1 < kHierarchyMinParts || glue ||
        nearestHitSearch() == NearestHitSearch::PlainLoop) {
        resetHitBookkeeping();
        for (int i = 0; i <= last; ++i) {
            const ObjectRecord* o = table[static_cast<std::size_t>(i)];
            if (!o || !partMayBeHit(o, point, d, false)) continue;
            for (SurfaceRecord* s = o->firstSurface; s; s = s->next)
                if (interceptSurface(s, nullptr, point, d, nearest, glue, nullptr)) surface = s;
        }
    } else {
        PartSearch& search = modelSearch();
        if (!search.builtAt(modelVersion())) {
            search.clear();
            for (int i = 0; i <= last; ++i) {
                ObjectRecord* o = table[static_cast<std::size_t>(i)];
                if (!o) continue;
                search.addPart(o, nullptr);
                for (SurfaceRecord* s = o->firstSurface; s; s = s->next)
                    search.addSurface(s, nullptr, nullptr);
            }
            search.finish(modelVersion(), false);
        }
        SearchHit hit;
        if (search.find(point, d, hit)) {
            surface = hit.record;
            nearest = hit.distance;
        }
    }
    if (surface) {
        distance = nearest;
        rayPoint(hitPoint, point, d, nearest);
    } else {
        noHit = 1;
    }
}
