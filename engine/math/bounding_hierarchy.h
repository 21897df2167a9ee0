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
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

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
};

// A ray made ready for the slab test: every box is met as if moved out by `margin` on each side
// (the origin moved the other way). A direction component of 0 gives infinite inverses; an
// origin on a moved plane then gives NaN distances, which the test passes over (no bound on that
// axis), so the test never refuses a box the ray touches.
struct SlabRay {
    double inv[3], fromNear[3], fromFar[3];
    int nearSide[3]; // 1 where the ray enters a box through its high side

    SlabRay(const Vec3& origin, const Vec3& direction, double margin) {
        const double o[3] = {origin.x, origin.y, origin.z};
        const double d[3] = {direction.x, direction.y, direction.z};
        for (int a = 0; a < 3; ++a) {
            inv[a] = 1.0 / d[a];
            const bool back = std::signbit(d[a]);
            nearSide[a] = back ? 1 : 0;
            fromNear[a] = back ? o[a] - margin : o[a] + margin;
            fromFar[a] = back ? o[a] + margin : o[a] - margin;
        }
    }

    // Whether the ray meets the box within [0, farthest]; `entry` where it enters.
    bool enters(const Bounds& box, double farthest, double& entry) const {
        double t0 = 0, t1 = farthest;
        for (int a = 0; a < 3; ++a) {
            const double lo = box.lo[a], hi = box.hi[a];
            const double tn = ((nearSide[a] ? hi : lo) - fromNear[a]) * inv[a];
            const double tf = ((nearSide[a] ? lo : hi) - fromFar[a]) * inv[a];
            t0 = tn > t0 ? tn : t0;
            t1 = tf < t1 ? tf : t1;
        }
        entry = t0;
        return t0 <= t1;
    }
};

// Real: the precision of the nodes' boxes. Single precision, rounded outward, halves a large
// tree's memory and cache lines, and its boxes are tested in single precision, four to a
// register, with the ray moved out by more than that test's rounding; a small tree keeps double
// precision.
template <class Real>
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

    // The children's boxes side by side, axis by axis, so that the four are tested together
    // (rounded outward when Real is single precision: a box only grows).
    struct alignas(64) Node {
        Real lo[3][kWidth];         // axis, child
        Real hi[3][kWidth];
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

    // The leaves the ray meets within `farthest` (which `visit` may lower), nearest box first
    // (in single precision by the entries as its test rounds them, none later than the exact
    // one); at equal entries the earlier child first. visit(first, count): places in leaf order.
    // ahead(first, count) is told of each leaf as it is put on the stack, for fetching its items
    // ahead (a node's own lines are fetched here).
    template <class Visit, class Ahead>
    void traverse(const SlabRay& ray, const double& farthest, Visit&& visit, Ahead&& ahead) const;

  private:
    // The slab test of a node's four children, as SlabRay::enters makes it for each: where the
    // ray enters each box, and a bit for each it meets within `farthest`.
    static void childrenEntered(const Node& n, const SlabRay& ray, double farthest,
                                double (&entry)[kWidth], int& entered);
#if defined(__SSE2__)
    // The same test of boxes held in single precision, made in single precision: four boxes a
    // register, none widened to double. Its rounding is covered by moving the ray's near and
    // far points out by a further `delta` on each axis (see singleRay), so that it meets every
    // box the test in double precision meets and never puts an entry later than that test does.
    struct SingleRay {
        __m128 fromNear[3], fromFar[3], inv[3];
        int nearSide[3];
    };
    bool singleRay(const SlabRay& ray, SingleRay& out) const;
    static void childrenEntered(const Node& n, const SingleRay& ray, double farthest,
                                double (&entry)[kWidth], int& entered);
#endif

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

template <class Real>
inline void BoundingHierarchy<Real>::childrenEntered(const Node& n, const SlabRay& ray,
                                                     double farthest, double (&entry)[kWidth],
                                                     int& entered) {
#if defined(__SSE2__)
    static_assert(kWidth == 4);
    // Two children a register; max(tn, t0) and min(tf, t1) keep t0 and t1 where a distance is
    // NaN, as the scalar test does.
    __m128d t0a = _mm_setzero_pd(), t0b = t0a;
    __m128d t1a = _mm_set1_pd(farthest), t1b = t1a;
    for (int a = 0; a < 3; ++a) {
        const Real* nearPlane = ray.nearSide[a] ? n.hi[a] : n.lo[a];
        const Real* farPlane = ray.nearSide[a] ? n.lo[a] : n.hi[a];
        const __m128d fromNear = _mm_set1_pd(ray.fromNear[a]);
        const __m128d fromFar = _mm_set1_pd(ray.fromFar[a]);
        const __m128d inv = _mm_set1_pd(ray.inv[a]);
        __m128d nearA, nearB, farA, farB;
        if constexpr (std::is_same_v<Real, float>) {
            const __m128 nearFour = _mm_load_ps(nearPlane), farFour = _mm_load_ps(farPlane);
            nearA = _mm_cvtps_pd(nearFour);
            nearB = _mm_cvtps_pd(_mm_movehl_ps(nearFour, nearFour));
            farA = _mm_cvtps_pd(farFour);
            farB = _mm_cvtps_pd(_mm_movehl_ps(farFour, farFour));
        } else {
            nearA = _mm_load_pd(nearPlane);
            nearB = _mm_load_pd(nearPlane + 2);
            farA = _mm_load_pd(farPlane);
            farB = _mm_load_pd(farPlane + 2);
        }
        t0a = _mm_max_pd(_mm_mul_pd(_mm_sub_pd(nearA, fromNear), inv), t0a);
        t0b = _mm_max_pd(_mm_mul_pd(_mm_sub_pd(nearB, fromNear), inv), t0b);
        t1a = _mm_min_pd(_mm_mul_pd(_mm_sub_pd(farA, fromFar), inv), t1a);
        t1b = _mm_min_pd(_mm_mul_pd(_mm_sub_pd(farB, fromFar), inv), t1b);
    }
    _mm_store_pd(entry, t0a);
    _mm_store_pd(entry + 2, t0b);
    entered = _mm_movemask_pd(_mm_cmple_pd(t0a, t1a)) |
              (_mm_movemask_pd(_mm_cmple_pd(t0b, t1b)) << 2);
#else
    double t1[kWidth];
    for (int s = 0; s < kWidth; ++s) {
        entry[s] = 0;
        t1[s] = farthest;
    }
    for (int a = 0; a < 3; ++a) {
        const Real* nearPlane = ray.nearSide[a] ? n.hi[a] : n.lo[a];
        const Real* farPlane = ray.nearSide[a] ? n.lo[a] : n.hi[a];
        for (int s = 0; s < kWidth; ++s) {
            const double tn = (double(nearPlane[s]) - ray.fromNear[a]) * ray.inv[a];
            const double tf = (double(farPlane[s]) - ray.fromFar[a]) * ray.inv[a];
            entry[s] = tn > entry[s] ? tn : entry[s];
            t1[s] = tf < t1[s] ? tf : t1[s];
        }
    }
    entered = 0;
    for (int s = 0; s < kWidth; ++s)
        if (entry[s] <= t1[s]) entered |= 1 << s;
#endif
}

#if defined(__SSE2__)
// Each distance the single-precision test makes, ((plane - from) * inv) with from and inv
// rounded to single precision, is within 3.01 u of the exact one (u = 2^-24: three roundings)
// relative to |plane - from| |inv|. Moving `from` out by delta >= 3.02 u (|plane| + |from|) on
// that axis moves the exact distance by at least that much, outward: the rounded near distance
// stays at or before the double test's, the far one at or after it. |plane| is bounded by the
// root box (every node's box lies within it, rounded outward by one float step), so
// delta = 10 u (reach + |fromNear| + |fromFar|) on each axis covers it and the rounding of the
// moved points to single precision (u |from| at most); the small absolute term covers results
// that fall below the normal range. Rays or trees too large for single precision keep the double
// test.
template <class Real>
bool BoundingHierarchy<Real>::singleRay(const SlabRay& ray, SingleRay& out) const {
    if constexpr (!std::is_same_v<Real, float>) {
        return false;
    } else {
        constexpr double kLargest = 1e30;
        constexpr double kUnit = 0x1p-24;
        for (int a = 0; a < 3; ++a) {
            const double inv = ray.inv[a], n = ray.fromNear[a], f = ray.fromFar[a];
            const double reach = std::max(std::fabs(root_.lo[a]), std::fabs(root_.hi[a]));
            if (!(std::fabs(inv) <= kLargest || std::isinf(inv)) || !(reach <= kLargest) ||
                !(std::fabs(n) <= kLargest) || !(std::fabs(f) <= kLargest))
                return false;
            const double delta = 10 * kUnit * (reach + std::fabs(n) + std::fabs(f)) + 1e-30;
            // Entering through the high side: the near point moves down, the far one up.
            const bool back = ray.nearSide[a] != 0;
            const auto nearF = static_cast<float>(back ? n - delta : n + delta);
            const auto farF = static_cast<float>(back ? f + delta : f - delta);
            out.fromNear[a] = _mm_set1_ps(nearF);
            out.fromFar[a] = _mm_set1_ps(farF);
            out.inv[a] = _mm_set1_ps(static_cast<float>(inv));
            out.nearSide[a] = ray.nearSide[a];
        }
        return true;
    }
}

template <class Real>
inline void BoundingHierarchy<Real>::childrenEntered(const Node& n, const SingleRay& ray,
                                                     double farthest, double (&entry)[kWidth],
                                                     int& entered) {
    if constexpr (std::is_same_v<Real, float>) {
        // The farthest distance made larger by more than its rounding: no box it reaches is
        // refused.
        const auto reach = static_cast<float>(farthest + std::fabs(farthest) * 0x1p-22);
        __m128 t0 = _mm_setzero_ps(), t1 = _mm_set1_ps(reach);
        for (int a = 0; a < 3; ++a) {
            const __m128 nearFour = _mm_load_ps(ray.nearSide[a] ? n.hi[a] : n.lo[a]);
            const __m128 farFour = _mm_load_ps(ray.nearSide[a] ? n.lo[a] : n.hi[a]);
            // max(tn, t0) and min(tf, t1) keep t0 and t1 where a distance is NaN.
            t0 = _mm_max_ps(_mm_mul_ps(_mm_sub_ps(nearFour, ray.fromNear[a]), ray.inv[a]), t0);
            t1 = _mm_min_ps(_mm_mul_ps(_mm_sub_ps(farFour, ray.fromFar[a]), ray.inv[a]), t1);
        }
        _mm_store_pd(entry, _mm_cvtps_pd(t0));
        _mm_store_pd(entry + 2, _mm_cvtps_pd(_mm_movehl_ps(t0, t0)));
        entered = _mm_movemask_ps(_mm_cmple_ps(t0, t1));
    } else {
        (void)n, (void)ray, (void)farthest, (void)entry;
        entered = 0;
    }
}
#endif

template <class Real>
template <class Visit, class Ahead>
void BoundingHierarchy<Real>::traverse(const SlabRay& ray, const double& farthest, Visit&& visit,
                                       Ahead&& ahead) const {
    if (items_ == 0) return;
    // What waits, kept field by field: each is read back as it was written, a whole value at a
    // time (a record written by parts and read whole stalls the read).
    std::int32_t waitIndex[kStackSize], waitCount[kStackSize];
    double waitEntry[kStackSize];
    int top = 0;
    // A root that is a node needs no test of its own: its children's boxes are tested.
    double entry = 0;
    if (rootCount_ > 0 && !ray.enters(root_, farthest, entry)) return;
#if defined(__SSE2__)
    SingleRay single;
    const bool inSingle = singleRay(ray, single);
#endif
    // The nearest child met is taken next without a trip through the stack.
    std::int32_t index = 0, count = rootCount_;
    for (;;) {
        if (entry <= farthest) {
            if (count > 0) {
                visit(index, count);
            } else {
                const Node& n = nodes_[static_cast<std::size_t>(index)];
                // The slab test of every child at once (an empty slot's box is empty).
                alignas(16) double t0[kWidth];
                int entered = 0; // a bit a child
#if defined(__SSE2__)
                if (inSingle)
                    childrenEntered(n, single, farthest, t0, entered);
                else
#endif
                    childrenEntered(n, ray, farthest, t0, entered);
                // The children met, farthest first; at equal entries the earlier child later.
                double metEntry[kWidth];
                int metSlot[kWidth];
                int met = 0;
                for (int s = 0; s < kWidth; ++s) {
                    if (n.count[s] < 0 || !(entered & (1 << s))) continue;
                    const double e = t0[s];
                    int k = met++;
                    while (k > 0 && metEntry[k - 1] <= e) {
                        metEntry[k] = metEntry[k - 1];
                        metSlot[k] = metSlot[k - 1];
                        --k;
                    }
                    metEntry[k] = e;
                    metSlot[k] = s;
                }
                assert(top + met <= stackBound());
                for (int k = 0; k < met; ++k) {
                    const int s = metSlot[k];
                    if (n.count[s] == 0) {
                        const char* line = reinterpret_cast<const char*>(
                            &nodes_[static_cast<std::size_t>(n.index[s])]);
                        for (std::size_t b = 0; b < sizeof(Node); b += 64)
                            __builtin_prefetch(line + b);
                    } else {
                        ahead(n.index[s], n.count[s]);
                    }
                    if (k + 1 < met) {
                        waitIndex[top] = n.index[s];
                        waitCount[top] = n.count[s];
                        waitEntry[top] = metEntry[k];
                        ++top;
                    }
                }
                if (met > 0) {
                    const int s = metSlot[met - 1];
                    index = n.index[s];
                    count = n.count[s];
                    entry = metEntry[met - 1];
                    continue;
                }
            }
        }
        if (top == 0) return;
        --top;
        index = waitIndex[top];
        count = waitCount[top];
        entry = waitEntry[top];
    }
}
