// The bounding-volume hierarchy that the nearest-hit searches share: axis-aligned boxes in double
// precision, a binned surface-area builder and a traversal over nodes of four children whose
// boxes are tested together, nearest first. It only chooses which items a ray may reach; what an
// item's box must hold, and in which order the items' exact tests must run so that the result is
// the plain loop's, are the callers' rules (the part search, the facet hierarchy).
#pragma once

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/math/vector_math.h"

// An axis-aligned box; empty (low above high) until something is added.
struct Bounds {
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};

    void grow(const Bounds& b) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], b.lo[a]);
            hi[a] = std::max(hi[a], b.hi[a]);
        }
    }
    void grow(const double p[3]) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    }
    // Half the surface area; 0 for a box without width on two axes or an empty one.
    double area() const {
        double d[3];
        for (int a = 0; a < 3; ++a)
            d[a] = std::max(0.0, hi[a] - lo[a]);
        return d[0] * d[1] + d[1] * d[2] + d[2] * d[0];
    }
    bool empty() const { return !(lo[0] <= hi[0] && lo[1] <= hi[1] && lo[2] <= hi[2]); }
    double centre(int axis) const { return 0.5 * (lo[axis] + hi[axis]); }
    // Low (0) or high (1) corner.
    const double* corner(int side) const { return side ? hi : lo; }
};

// A ray made ready for the slab test: every box is met as if moved out by `margin` on each side
// (the origin moved the other way). A direction component of 0 gives infinite inverses; an
// origin on a moved plane then gives NaN distances, which the test passes over (no bound on that
// axis), so the test never refuses a box the ray touches.
struct SlabRay {
    double inv[3], fromNear[3], fromFar[3];
    int nearSide[3];

    SlabRay(const Vec3& origin, const Vec3& direction, double margin) {
        const double o[3] = {origin.x, origin.y, origin.z};
        const double d[3] = {direction.x, direction.y, direction.z};
        for (int a = 0; a < 3; ++a) {
            inv[a] = 1.0 / d[a];
            nearSide[a] = std::signbit(d[a]) ? 1 : 0;
            fromNear[a] = nearSide[a] ? o[a] - margin : o[a] + margin;
            fromFar[a] = nearSide[a] ? o[a] + margin : o[a] - margin;
        }
    }

    // Whether the ray meets the box within [0, farthest]; `entry` where it enters.
    bool enters(const Bounds& box, double farthest, double& entry) const {
        double t0 = 0, t1 = farthest;
        for (int a = 0; a < 3; ++a) {
            const double tn = (box.corner(nearSide[a])[a] - fromNear[a]) * inv[a];
            const double tf = (box.corner(1 - nearSide[a])[a] - fromFar[a]) * inv[a];
            t0 = tn > t0 ? tn : t0;
            t1 = tf < t1 ? tf : t1;
        }
        entry = t0;
        return t0 <= t1;
    }
};

class BoundingHierarchy {
  public:
    static constexpr int kWidth = 4;
    // The deepest two-way split the builder makes; below it a range is one leaf. Each node of
    // four stands for two levels of it.
    static constexpr int kMaxSplitDepth = 90;
    static constexpr int kMaxLevels = kMaxSplitDepth / 2 + 1;
    // Depth first over nodes of four: taking a node off the stack puts back at most four, so a
    // tree of L levels of nodes never holds more than 3 L + 1 waiting.
    static constexpr int kStackSize = 3 * kMaxLevels + 1;

    struct alignas(64) Node {
        Bounds box[kWidth];
        std::int32_t index[kWidth]; // an inner child's node; a leaf child's first place in order
        std::int32_t count[kWidth]; // a leaf child's items; 0 for an inner child, -1 for none
    };

    // How the builder makes leaves: a range of at most `leafSize` items is always one, and the
    // area cost may keep one of up to `maxLeafSize`.
    struct Shape {
        int leafSize;
        int maxLeafSize;
    };

    // Over `boxes` (none empty), in place of what it held; `order` is cleared and then holds the
    // items' indices in leaf order. Scratch memory is the caller's: only `order` and the nodes
    // are kept.
    void build(const std::vector<Bounds>& boxes, Shape shape, std::vector<std::int32_t>& order);
    void clear();
    // Gives back the room the build's growth left over.
    void shrinkToFit() { nodes_.shrink_to_fit(); }

    bool empty() const { return items_ == 0; }
    const Bounds& rootBox() const { return root_; }
    // Levels of nodes of four (0 for a root that is a leaf) and the stack a traversal can need.
    int levels() const { return levels_; }
    int stackBound() const { return 3 * levels_ + 1; }
    std::size_t nodeCount() const { return nodes_.size(); }
    std::size_t memoryBytes() const { return nodes_.capacity() * sizeof(Node); }

    // The leaves the ray meets within `farthest` (which `visit` may lower), nearest box first;
    // at equal entries the earlier child first. visit(first, count): places in leaf order.
    // ahead(first, count) is told of each leaf as it is put on the stack, for fetching its items
    // ahead (a node's own lines are fetched here).
    template <class Visit, class Ahead>
    void traverse(const SlabRay& ray, const double& farthest, Visit&& visit, Ahead&& ahead) const;

  private:
    struct Range {
        std::size_t begin, end, middle; // middle == begin: a leaf
        int depth;
        Bounds box;
    };
    Range range(std::size_t begin, std::size_t end, int depth);
    std::size_t split(std::size_t begin, std::size_t end, const Bounds& box,
                      const Bounds& centres, int depth);
    std::size_t halves(std::size_t begin, std::size_t end, int axis);
    std::int32_t node(const Range& r, int level);

    std::vector<Node> nodes_; // the root first, each node's inner children after it
    Bounds root_;
    std::int32_t rootCount_ = 0; // items of a root that is a leaf, else 0
    std::size_t items_ = 0;
    int levels_ = 0;
    // The build's inputs, while it runs.
    const std::vector<Bounds>* boxes_ = nullptr;
    std::int32_t* order_ = nullptr;
    Shape shape_{2, 2};
};

template <class Visit, class Ahead>
void BoundingHierarchy::traverse(const SlabRay& ray, const double& farthest, Visit&& visit,
                                 Ahead&& ahead) const {
    if (items_ == 0) return;
    struct Pending {
        std::int32_t index, count;
        double entry;
    };
    Pending stack[kStackSize];
    int top = 0;
    double entry = 0;
    if (!ray.enters(root_, farthest, entry)) return;
    stack[top++] = {0, rootCount_, entry};
    while (top > 0) {
        const Pending p = stack[--top];
        if (p.entry > farthest) continue;
        if (p.count > 0) {
            visit(p.index, p.count);
            continue;
        }
        const Node& n = nodes_[static_cast<std::size_t>(p.index)];
        struct Entered {
            double entry;
            int slot;
        } hits[kWidth];
        int met = 0;
        for (int s = 0; s < kWidth && n.count[s] >= 0; ++s) {
            double e = 0;
            if (!ray.enters(n.box[s], farthest, e)) continue;
            int k = met++;
            while (k > 0 && hits[k - 1].entry <= e) {
                hits[k] = hits[k - 1];
                --k;
            }
            hits[k] = {e, s};
        }
        // Pushed farthest first, so the nearest is taken next.
        assert(top + met <= stackBound());
        for (int k = 0; k < met; ++k) {
            const int s = hits[k].slot;
            if (n.count[s] == 0) {
                const char* line =
                    reinterpret_cast<const char*>(&nodes_[static_cast<std::size_t>(n.index[s])]);
                for (std::size_t at = 0; at < sizeof(Node); at += 64)
                    __builtin_prefetch(line + at);
            } else {
                ahead(n.index[s], n.count[s]);
            }
            stack[top++] = {n.index[s], n.count[s], hits[k].entry};
        }
    }
}
