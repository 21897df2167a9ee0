// A bounding-volume hierarchy over the facets of a polygon net's first part, in the net's own
// frame and in double precision. It only chooses which facets get the exact facet test
// (`facetRayDistance`): each facet's box holds, with a margin wider than the test's tolerances
// and rounding, every point at which that test can accept the facet, so a facet it passes over
// is one the test would refuse, or one beyond a hit already found. Results therefore match the
// facet loop's to the last bit.
//
// It keeps a copy of every facet's plane (and a triangle's corners), side by side in leaf order,
// so it is built when a net is finished and again when its normals are turned
// (`polynetFacetsChanged`); other outlines and a facet's attributes are read from its record,
// as the facet loop reads them.
// It belongs to the module state below; a net is searched through it only while it still has
// the facets it was built over (a net still under construction is searched facet by facet).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/bounding_hierarchy.h"
#include "engine/polynet/polynet_records.h"

// The nearest facet a ray meets, as the facet loop finds it, with what the surface takes from
// it.
struct FacetHit {
    const PolygonRecord* polygon = nullptr; // nullptr: none
    double distance = 0;
    int position = 0; // 1-based place in the facet list
    long ties = 0;    // further facets at exactly `distance`
    Vec3 normal;
    double reflectance = 0, absorbtion = 0;
};

// A facet a ray crosses, with its place in the list.
struct FacetCrossing {
    int position = 0;
    double distance = 0;
    const PolygonRecord* polygon = nullptr;
};

struct FacetHierarchyScratch;

class FacetHierarchy {
  public:
    // Over every facet of the first part of `net`, in place of what it held (whose memory it
    // reuses), with `work` as its working space (handed back empty).
    void build(const PolynetRecord* net, FacetHierarchyScratch& work);

    // Whether it was built over `net` (the record, in the model's current blocks) and still
    // describes it: the same facets, in the same list.
    bool builtFor(const PolynetRecord* net) const;
    bool describes(const PolynetRecord* net) const;

    // The nearest facet that `facetRayDistance` accepts along the ray (unit direction, net
    // frame); ties at one distance go to the earlier facet in the list.
    FacetHit nearest(const Vec3& origin, const Vec3& direction) const;

    // Every facet that `facetRayDistance` accepts along the ray, in list order (`out` is
    // cleared first).
    void crossings(const Vec3& origin, const Vec3& direction,
                   std::vector<FacetCrossing>& out) const;

    const BoundingHierarchy<float>& tree() const { return tree_; }
    std::size_t memoryBytes() const;

    // A facet's plane, limits and axes as its record holds them, its place in the list and, for
    // a triangle, its corners on the two dominant axes: what the facet test reads, kept
    // together in leaf order. Other outlines and the attributes are read from the record.
    struct FacetPlane {
        Vec3 normal;
        double planeConstant;
        double limits[4];
        unsigned char dominantAxes[2];
        bool triangle;         // its corners are kept, beside
        std::int32_t position; // 1-based
    };
    // A triangle's corners on the two dominant axes, in the record's order: read only for a
    // crossing within the limits, so kept apart from the planes the leaves are scanned for.
    struct Corners {
        double uv[3][2];
    };

  private:
    // `facetRayDistance` of facet i, from the copy of its plane and its record's outline.
    double crossing(std::size_t i, const Vec3& origin, const Vec3& direction,
                    double farthest) const;
    template <class Visit>
    void traverse(const Vec3& origin, const Vec3& direction, const double& farthest,
                  Visit&& visit) const;

    BoundingHierarchy<float> tree_; // many facets: single precision
    std::vector<FacetPlane> planes_;              // the leaves' facets in leaf order, then those
    std::vector<const PolygonRecord*> polygons_;  // without a finite box, tested on every ray
    std::vector<Corners> corners_;
    std::size_t bounded_ = 0;                     // facets in leaves
    double scale_ = 0;                            // largest coordinate magnitude of any box
    const PolynetRecord* net_ = nullptr;
    const PolygonRecord* first_ = nullptr;
    const PolygonRecord* last_ = nullptr;
    int facetCount_ = 0;
    int generation_ = 0;
};

// Builds the hierarchy of `net` anew, after its facets were made or changed (a turned normal
// too: the hierarchy keeps copies of the planes).
void polynetFacetsChanged(PolynetRecord* net);
// Drops the hierarchy of a net whose records are about to be handed back.
void dropFacetHierarchy(PolynetRecord* net);
// The hierarchy that describes `net`, or nullptr.
const FacetHierarchy* facetHierarchyOf(const PolynetRecord* net);

// Every hierarchy, at the slot its net names (`PolynetRecord::hierarchySlot`, 1-based); a
// dropped one leaves its slot empty for the next and its memory to `spares`, so that a model
// cleared and built again reuses it instead of growing.
struct FacetHierarchyState {
    std::vector<std::unique_ptr<FacetHierarchy>> slots;
    std::vector<std::unique_ptr<FacetHierarchy>> spares;
};
FacetHierarchyState& facetHierarchyState();
void resetFacetHierarchies();
