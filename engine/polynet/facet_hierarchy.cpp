#include "engine/polynet/facet_hierarchy.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/model/model_blocks.h"
#include "engine/polynet/polynet_facets.h"

namespace {

// The margin every box is widened by along a ray: wider than the facet test's own tolerances
// (1e-9 along an edge) plus the rounding of a hit point, of the crossing distance and of the
// box distances, all of which grow with the coordinates' size.
constexpr double kMarginAbsolute = 1e-8;
constexpr double kMarginRelative = 1e-9;

enum class BoxKind { Never, Bounded, Unbounded };

// The box of every point where `facetRayDistance` can accept the facet. Such a point lies within
// the limits on the two dominant axes and within the facet's outline there, widened by the edge
// tolerance; on the third axis it lies on the facet's plane, whose height over that outline is
// bounded by its heights over the vertices (even when the corners are not all on the plane).
BoxKind facetBox(const PolygonRecord* p, Bounds& box) {
    const Vec3& n = p->normal;
    if (!(dot3(n, n) > 0)) return BoxKind::Never; // no plane: the facet test refuses every ray
    const int a0 = p->dominantAxes[0], a1 = p->dominantAxes[1], k = 3 - a0 - a1;
    const double nu = axisValue(n, a0), nv = axisValue(n, a1), nk = axisValue(n, k);
    Bounds outline;
    bool any = false, finite = true;
    for (const ContourNode* c = p->firstContour; c; c = c->nextContour)
        for (const VertexNode* v = c->firstVertex; v; v = v->next) {
            const Vec3& q = *v->point;
            double u = axisValue(q, a0), w = axisValue(q, a1);
            double corner[3];
            corner[a0] = u;
            corner[a1] = w;
            corner[k] = (p->planeConstant - nu * u - nv * w) / nk;
            for (double c3 : corner)
                finite = finite && std::isfinite(c3);
            outline.grow(corner);
            any = true;
        }
    if (!any) return BoxKind::Never; // no contour: never inside
    for (double l : p->limits)
        finite = finite && std::isfinite(l);
    if (!finite) return BoxKind::Unbounded;
    box = outline;
    box.lo[a0] = std::max(box.lo[a0], p->limits[0]);
    box.lo[a1] = std::max(box.lo[a1], p->limits[1]);
    box.hi[a0] = std::min(box.hi[a0], p->limits[2]);
    box.hi[a1] = std::min(box.hi[a1], p->limits[3]);
    // Limits and outline may miss each other by no more than the margin without the facet
    // ceasing to be reachable: keep the box, at least as a slab of no width.
    for (int a : {a0, a1})
        if (box.lo[a] > box.hi[a]) box.lo[a] = box.hi[a] = 0.5 * (box.lo[a] + box.hi[a]);
    return BoxKind::Bounded;
}

// Up to four facets are always one leaf, and the area cost may keep up to eight.
constexpr BoundingHierarchy<float>::Shape kFacetLeaves{4, 8};

} // namespace

// The working space of a build: the bounded facets' boxes, the leaf order, and the facets
// without a box of their own.
struct FacetHierarchyScratch {
    std::vector<Bounds> boxes;
    std::vector<std::int32_t> order;
    std::vector<std::int32_t> skipped; // positions of the facets not in a leaf, ascending
    std::vector<const PolygonRecord*> unbounded;
    std::vector<std::int32_t> unboundedPositions;
};

namespace {

FacetHierarchy::FacetPlane planeOf(const PolygonRecord* p, std::int32_t position,
                                   FacetHierarchy::Corners& corners) {
    FacetHierarchy::FacetPlane plane;
    plane.normal = p->normal;
    plane.planeConstant = p->planeConstant;
    for (int i = 0; i < 4; ++i)
        plane.limits[i] = p->limits[i];
    plane.dominantAxes[0] = static_cast<unsigned char>(p->dominantAxes[0]);
    plane.dominantAxes[1] = static_cast<unsigned char>(p->dominantAxes[1]);
    plane.position = position;
    // A triangle's corners as the even-odd rule reads them from the record.
    const ContourNode* c = p->firstContour;
    const VertexNode* v = c ? c->firstVertex : nullptr;
    plane.triangle = v && !c->nextContour && v->next && v->next->next && !v->next->next->next;
    for (int k = 0; k < 3; ++k, v = plane.triangle ? v->next : v) {
        corners.uv[k][0] = plane.triangle ? axisValue(*v->point, p->dominantAxes[0]) : 0;
        corners.uv[k][1] = plane.triangle ? axisValue(*v->point, p->dominantAxes[1]) : 0;
    }
    return plane;
}

// `polynetPointInPolygon` of a triangle over the copy of its corners: the same edges in the
// same order.
int pointInTriangle(const FacetHierarchy::Corners& f, double u, double v) {
    int crossings = 0;
    for (int k = 0; k < 3; ++k) {
        const double* a = f.uv[k];
        const double* b = f.uv[k < 2 ? k + 1 : 0];
        if (evenOddEdge(u, v, a[0], a[1], b[0], b[1], crossings)) return 1;
    }
    return crossings;
}

} // namespace

// The facets' boxes, then the tree over them; the boxes are handed back before the copies of
// the planes are made, each straight into its place in leaf order: a large net's build never
// holds more than one of them beside the tree.
void FacetHierarchy::build(const PolynetRecord* net, FacetHierarchyScratch& work) {
    net_ = net;
    first_ = net->firstPolygon;
    last_ = net->lastPolygon;
    facetCount_ = net->polygonCount;
    generation_ = modelBlockGeneration();
    scale_ = 0;
    std::size_t facets = 0;
    for (const PolygonRecord* p = net->firstPolygon; p; p = p->nextPolygon)
        ++facets;
    work.boxes.reserve(facets);
    std::int32_t position = 0;
    for (const PolygonRecord* p = net->firstPolygon; p; p = p->nextPolygon) {
        ++position;
        Bounds box;
        switch (facetBox(p, box)) {
        case BoxKind::Never:
            work.skipped.push_back(position);
            continue;
        case BoxKind::Unbounded:
            work.skipped.push_back(position);
            work.unbounded.push_back(p);
            work.unboundedPositions.push_back(position);
            continue;
        case BoxKind::Bounded:
            break;
        }
        for (int a = 0; a < 3; ++a)
            scale_ = std::max({scale_, std::fabs(box.lo[a]), std::fabs(box.hi[a])});
        work.boxes.push_back(box);
    }
    tree_.build(work.boxes, kFacetLeaves, work.order);
    work.boxes = {};
    tree_.shrinkToFit();
    bounded_ = work.order.size();
    // The leaf place of each bounded facet, in list order.
    std::vector<std::int32_t> place(bounded_);
    for (std::size_t k = 0; k < bounded_; ++k)
        place[static_cast<std::size_t>(work.order[k])] = static_cast<std::int32_t>(k);
    work.order = {};
    const std::size_t kept = bounded_ + work.unbounded.size();
    planes_.resize(kept);
    polygons_.resize(kept);
    corners_.resize(kept);
    std::size_t item = 0, skip = 0;
    position = 0;
    for (const PolygonRecord* p = net->firstPolygon; p; p = p->nextPolygon) {
        ++position;
        if (skip < work.skipped.size() && work.skipped[skip] == position) {
            ++skip;
            continue;
        }
        const auto at = static_cast<std::size_t>(place[item++]);
        planes_[at] = planeOf(p, position, corners_[at]);
        polygons_[at] = p;
    }
    for (std::size_t i = 0; i < work.unbounded.size(); ++i) {
        planes_[bounded_ + i] =
            planeOf(work.unbounded[i], work.unboundedPositions[i], corners_[bounded_ + i]);
        polygons_[bounded_ + i] = work.unbounded[i];
    }
    work = FacetHierarchyScratch{};
}

std::size_t FacetHierarchy::memoryBytes() const {
    return tree_.memoryBytes() + planes_.capacity() * sizeof(FacetPlane) +
           polygons_.capacity() * sizeof(const PolygonRecord*) +
           corners_.capacity() * sizeof(Corners);
}

bool FacetHierarchy::builtFor(const PolynetRecord* net) const {
    return net == net_ && generation_ == modelBlockGeneration();
}

bool FacetHierarchy::describes(const PolynetRecord* net) const {
    return builtFor(net) && net->firstPolygon == first_ && net->lastPolygon == last_ &&
           net->polygonCount == facetCount_;
}

template <class Visit>
void FacetHierarchy::traverse(const Vec3& origin, const Vec3& direction, const double& farthest,
                              Visit&& visit) const {
    for (std::size_t i = bounded_; i < planes_.size(); ++i)
        visit(i);
    if (bounded_ == 0) return;
    const double margin =
        kMarginAbsolute +
        kMarginRelative *
            (scale_ + std::max({std::fabs(origin.x), std::fabs(origin.y), std::fabs(origin.z)}));
    const SlabRay ray(origin, direction, margin);
    tree_.traverse(
        ray, farthest,
        [&](std::int32_t first, std::int32_t count) {
            for (std::int32_t i = first; i < first + count; ++i)
                visit(static_cast<std::size_t>(i));
        },
        [&](std::int32_t index, std::int32_t count) {
            // A leaf's planes (a facet's may straddle two lines), and its records' addresses.
            // Stepping from the line the first begins on reaches the line the last ends on.
            const FacetPlane* plane = &planes_[static_cast<std::size_t>(index)];
            const auto first = reinterpret_cast<std::uintptr_t>(plane) & ~std::uintptr_t{63};
            const auto end = reinterpret_cast<std::uintptr_t>(plane + count);
            for (std::uintptr_t at = first; at < end; at += 64)
                __builtin_prefetch(reinterpret_cast<const void*>(at));
            __builtin_prefetch(&polygons_[static_cast<std::size_t>(index)]);
        });
}

inline double FacetHierarchy::crossing(std::size_t i, const Vec3& origin, const Vec3& direction,
                                       double farthest) const {
    double u, v;
    const double t = facetPlaneCrossing(planes_[i], origin, direction, farthest, u, v);
    if (t == 0) return 0;
    const FacetPlane& f = planes_[i];
    const int inside =
        f.triangle ? pointInTriangle(corners_[i], u, v) : polynetPointInPolygon(polygons_[i], u, v);
    return inside ? t : 0;
}

FacetHit FacetHierarchy::nearest(const Vec3& origin, const Vec3& direction) const {
    FacetHit hit;
    // The record is fetched once, for the facet that keeps the hit.
    std::size_t hitIndex = 0;
    bool found = false;
    double farthest = HUGE_VAL;
    traverse(origin, direction, farthest, [&](std::size_t i) {
        const double t = crossing(i, origin, direction, farthest);
        if (t <= 0) return;
        const int position = planes_[i].position;
        if (!found || t < hit.distance) {
            found = true;
            hit.distance = t;
            hit.position = position;
            hit.ties = 0;
            hitIndex = i;
            farthest = t;
            __builtin_prefetch(polygons_[i]); // its attributes are read at the end
        } else { // at exactly the nearest distance: the earlier facet keeps it
            ++hit.ties;
            if (position < hit.position) {
                hit.position = position;
                hitIndex = i;
            }
        }
    });
    if (found) {
        hit.polygon = polygons_[hitIndex];
        hit.normal = hit.polygon->normal;
        hit.reflectance = hit.polygon->reflectance;
        hit.absorbtion = hit.polygon->absorbtion;
    }
    return hit;
}

void FacetHierarchy::crossings(const Vec3& origin, const Vec3& direction,
                               std::vector<FacetCrossing>& out) const {
    out.clear();
    const double farthest = HUGE_VAL;
    traverse(origin, direction, farthest, [&](std::size_t i) {
        const double t = crossing(i, origin, direction, HUGE_VAL);
        if (t > 0) out.push_back({planes_[i].position, t, polygons_[i]});
    });
    std::sort(out.begin(), out.end(), [](const FacetCrossing& a, const FacetCrossing& b) {
        return a.position < b.position;
    });
}

FacetHierarchyState& facetHierarchyState() {
    static FacetHierarchyState s;
    return s;
}

void resetFacetHierarchies() {
    facetHierarchyState() = FacetHierarchyState{};
}

namespace {
// The slot of `net`'s hierarchy, or nullptr when the net names none that is its own.
std::unique_ptr<FacetHierarchy>* ownSlot(const PolynetRecord* net) {
    auto& slots = facetHierarchyState().slots;
    if (!net || net->hierarchySlot < 1 ||
        static_cast<std::size_t>(net->hierarchySlot) > slots.size())
        return nullptr;
    return &slots[static_cast<std::size_t>(net->hierarchySlot - 1)];
}

// Dropped hierarchies keep their memory for the next nets built, up to this many.
constexpr std::size_t kSpareHierarchies = 2;

void keepSpare(std::unique_ptr<FacetHierarchy> hierarchy) {
    auto& spares = facetHierarchyState().spares;
    if (hierarchy && spares.size() < kSpareHierarchies) spares.push_back(std::move(hierarchy));
}
} // namespace

void polynetFacetsChanged(PolynetRecord* net) {
    if (!net) return;
    auto& st = facetHierarchyState();
    // The build hands its working space back empty: nothing of it is worth keeping.
    FacetHierarchyScratch work;
    std::unique_ptr<FacetHierarchy>* slot = ownSlot(net);
    // A slot the net names but another net's hierarchy holds (the net's record was handed out
    // again) is not the net's to overwrite.
    if (slot && *slot && !(*slot)->builtFor(net)) slot = nullptr;
    if (slot && *slot) {
        // Built again in place: the build reads only the net's records, and a second copy
        // beside the first would double the memory of a large net.
        (*slot)->build(net, work);
        return;
    }
    std::unique_ptr<FacetHierarchy> hierarchy;
    if (!st.spares.empty()) {
        hierarchy = std::move(st.spares.back());
        st.spares.pop_back();
    } else {
        hierarchy = std::make_unique<FacetHierarchy>();
    }
    hierarchy->build(net, work);
    if (!slot) {
        auto free = std::find(st.slots.begin(), st.slots.end(), nullptr);
        if (free == st.slots.end()) free = st.slots.insert(st.slots.end(), nullptr);
        slot = &*free;
        net->hierarchySlot = static_cast<int>(free - st.slots.begin()) + 1;
    }
    *slot = std::move(hierarchy);
}

void dropFacetHierarchy(PolynetRecord* net) {
    if (std::unique_ptr<FacetHierarchy>* slot = ownSlot(net))
        if (*slot && (*slot)->builtFor(net)) keepSpare(std::move(*slot));
    if (net) net->hierarchySlot = 0;
}

const FacetHierarchy* facetHierarchyOf(const PolynetRecord* net) {
    std::unique_ptr<FacetHierarchy>* slot = ownSlot(net);
    if (!slot || !*slot || !(*slot)->describes(net)) return nullptr;
    return slot->get();
}
