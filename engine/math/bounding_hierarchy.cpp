/*
 * Builds the node array that traverse walks. build numbers the items into `order`. range measures
 * a run of that order and asks split where to cut it. node turns each cut range into one node of
 * four by cutting both halves once more, then recurses into the inner children. split prefers a
 * binned surface-area cut and falls back to halves, a median cut by count, when the centres
 * coincide, depth reaches kBalancedDepth, the box has no area or the chosen cut leaves a side
 * empty. boxes_ and order_ are set only while build runs; every leaf ends as a contiguous run of
 * the reordered `order`.
 */
#include "engine/math/bounding_hierarchy.h"

#include <numeric>

namespace {

constexpr int kBins = 16;
// From this split depth on, ranges are halved by count: the depth stays bounded whatever the
// boxes.
constexpr int kBalancedDepth = 40;

// The nearest Real at or below (above) x: a box in that precision that holds the double one.
template <class Real>
Real below(double x) {
    // The cast rounds to nearest, so one step outward is taken when it passed x; for double Real
    // the cast is exact and x comes back unchanged.
    const auto r = static_cast<Real>(x);
    return static_cast<double>(r) > x ? std::nextafter(r, -static_cast<Real>(HUGE_VAL)) : r;
}
template <class Real>
Real above(double x) {
    const auto r = static_cast<Real>(x);
    return static_cast<double>(r) < x ? std::nextafter(r, static_cast<Real>(HUGE_VAL)) : r;
}

// With lo 0 and span 8, a centre of 4 gives bin 8 and one of 8 gives 16, clamped to 15 so the
// highest centre lands in the last bin.
int binOf(double c, double lo, double span) {
    const int b = static_cast<int>(kBins * ((c - lo) / span));
    return std::clamp(b, 0, kBins - 1);
}

} // namespace

template <class Real>
void BoundingHierarchy<Real>::clear() {
    nodes_.clear();
    root_ = Bounds{};
    rootCount_ = 0;
    items_ = 0;
    levels_ = 0;
}

template <class Real>
void BoundingHierarchy<Real>::build(const std::vector<Bounds>& boxes, Shape shape,
                                    std::vector<std::int32_t>& order) {
    clear();
    order.resize(boxes.size());
    std::iota(order.begin(), order.end(), 0);
    items_ = boxes.size();
    // No items leaves no nodes and rootCount_ 0, which traverse takes as an empty tree.
    if (items_ == 0) return;
    boxes_ = &boxes;
    order_ = order.data();
    shape_ = shape;
    const Range root = range(0, items_, 0);
    root_ = root.box;
    // An uncut root is a leaf of every item with no nodes at all; otherwise the root node is level
    // 1.
    if (root.middle == root.begin) {
        rootCount_ = static_cast<std::int32_t>(items_);
    } else {
        node(root, 1);
    }
    boxes_ = nullptr;
    order_ = nullptr;
    assert(levels_ <= kMaxLevels);
}

// The range's box, and where it is cut in two (its beginning when it is a leaf).
template <class Real>
typename BoundingHierarchy<Real>::Range BoundingHierarchy<Real>::range(std::size_t begin,
                                                                       std::size_t end, int depth) {
    Range r{begin, end, begin, depth, Bounds{}};
    Bounds centres;
    for (std::size_t i = begin; i < end; ++i) {
        const Bounds& b = (*boxes_)[static_cast<std::size_t>(order_[i])];
        r.box.grow(b);
        const double c[3] = {b.centre(0), b.centre(1), b.centre(2)};
        centres.grow(c);
    }
    const auto count = static_cast<int>(end - begin);
    // Only a range of more than leafSize items below kMaxSplitDepth is cut; anything else stays a
    // leaf with middle equal to begin.
    if (count > shape_.leafSize && depth < kMaxSplitDepth)
        r.middle = split(begin, end, r.box, centres, depth);
    return r;
}

template <class Real>
std::size_t BoundingHierarchy<Real>::split(std::size_t begin, std::size_t end, const Bounds& box,
                                           const Bounds& centres, int depth) {
    const std::size_t count = end - begin;
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (centres.hi[a] - centres.lo[a] > centres.hi[axis] - centres.lo[axis]) axis = a;
    const double extent = centres.hi[axis] - centres.lo[axis];
    // Boxes with one centre (identical ones among them) are halved by count: they must not make
    // a chain.
    if (!(extent > 0))
        return count <= static_cast<std::size_t>(shape_.maxLeafSize) ? begin
                                                                     : halves(begin, end, axis);
    // A box with no area gives every cost 0, and past kBalancedDepth halving by count keeps the
    // depth bounded, so both go straight to halves.
    if (depth >= kBalancedDepth || !(box.area() > 0)) return halves(begin, end, axis);

    // Binned surface-area cost on each axis the centres spread along.
    double bestCost = HUGE_VAL;
    int bestAxis = -1, bestBin = 0;
    for (int a = 0; a < 3; ++a) {
        const double lo = centres.lo[a], span = centres.hi[a] - lo;
        if (!(span > 0)) continue;
        Bounds binBox[kBins];
        std::size_t binCount[kBins] = {};
        for (std::size_t i = begin; i < end; ++i) {
            const Bounds& b = (*boxes_)[static_cast<std::size_t>(order_[i])];
            const int k = binOf(b.centre(a), lo, span);
            binBox[k].grow(b);
            ++binCount[k];
        }
        double rightArea[kBins];
        std::size_t rightCount[kBins];
        Bounds right;
        std::size_t n = 0;
        // Suffix sweep: rightArea[k] and rightCount[k] cover bins k to 15, so the cut after bin k
        // reads entry k + 1.
        for (int k = kBins - 1; k > 0; --k) {
            right.grow(binBox[k]);
            n += binCount[k];
            rightArea[k] = right.area();
            rightCount[k] = n;
        }
        Bounds left;
        n = 0;
        for (int k = 0; k < kBins - 1; ++k) {
            left.grow(binBox[k]);
            n += binCount[k];
            if (n == 0 || rightCount[k + 1] == 0) continue;
            const double cost = static_cast<double>(n) * left.area() +
                                static_cast<double>(rightCount[k + 1]) * rightArea[k + 1];
            if (cost < bestCost) {
                bestCost = cost;
                bestAxis = a;
                bestBin = k;
            }
        }
    }
    if (bestAxis < 0) return halves(begin, end, axis);
    // The cost relative to the parent's area, plus one for the node: with count 4, box area 10 and
    // two items of area 3 on each side, bestCost 12 gives 2.2, below 4, so the range is cut.
    const double splitCost = 1 + bestCost / box.area();
    if (splitCost >= static_cast<double>(count) &&
        count <= static_cast<std::size_t>(shape_.maxLeafSize))
        return begin;
    const double lo = centres.lo[bestAxis], span = centres.hi[bestAxis] - lo;
    std::int32_t* cut = std::partition(order_ + begin, order_ + end, [&](std::int32_t i) {
        return binOf((*boxes_)[static_cast<std::size_t>(i)].centre(bestAxis), lo, span) <=
               bestBin;
    });
    const auto middle = static_cast<std::size_t>(cut - order_);
    // A partition with an empty side would make no progress, so it falls back to halves.
    if (middle == begin || middle == end) return halves(begin, end, axis);
    return middle;
}

template <class Real>
std::size_t BoundingHierarchy<Real>::halves(std::size_t begin, std::size_t end, int axis) {
    // Five items from 0 give middle 2: two go left, three right. Equal centres are ordered by item
    // index, so the cut is the same on every build.
    const std::size_t middle = begin + (end - begin) / 2;
    std::nth_element(order_ + begin, order_ + middle, order_ + end,
                     [this, axis](std::int32_t x, std::int32_t y) {
                         const double cx = (*boxes_)[static_cast<std::size_t>(x)].centre(axis);
                         const double cy = (*boxes_)[static_cast<std::size_t>(y)].centre(axis);
                         return cx < cy || (cx == cy && x < y);
                     });
    return middle;
}

// The node of four standing for a range that is cut: its two halves, each cut once more unless
// it is a leaf. Appended to the nodes at `level`, its inner children after it.
template <class Real>
std::int32_t BoundingHierarchy<Real>::node(const Range& r, int level) {
    levels_ = std::max(levels_, level);
    const auto self = static_cast<std::int32_t>(nodes_.size());
    // The slot is taken now so that the node comes before its inner children; it is filled last
    // because the recursive calls push onto nodes_ and may move it.
    nodes_.push_back({});
    Range children[kWidth];
    int n = 0;
    // A half that is cut again gives its two parts, so a node holds two to four children, left to
    // right.
    for (const Range& half :
         {range(r.begin, r.middle, r.depth + 1), range(r.middle, r.end, r.depth + 1)}) {
        if (half.middle == half.begin) {
            children[n++] = half;
            continue;
        }
        children[n++] = range(half.begin, half.middle, half.depth + 1);
        children[n++] = range(half.middle, half.end, half.depth + 1);
    }
    Node out{};
    // An unused slot gets an inverted box, which no slab test enters, and count -1, which traverse
    // skips.
    for (int s = 0; s < kWidth; ++s) {
        for (int a = 0; a < 3; ++a) {
            out.lo[a][s] = static_cast<Real>(HUGE_VAL);
            out.hi[a][s] = -static_cast<Real>(HUGE_VAL);
        }
        out.count[s] = -1;
        out.index[s] = 0;
    }
    for (int s = 0; s < n; ++s) {
        for (int a = 0; a < 3; ++a) {
            out.lo[a][s] = below<Real>(children[s].box.lo[a]);
            out.hi[a][s] = above<Real>(children[s].box.hi[a]);
        }
        const bool leaf = children[s].middle == children[s].begin;
        out.index[s] = static_cast<std::int32_t>(children[s].begin);
        out.count[s] = leaf ? static_cast<std::int32_t>(children[s].end - children[s].begin) : 0;
    }
    for (int s = 0; s < n; ++s)
        if (out.count[s] == 0) out.index[s] = node(children[s], level + 1);
    nodes_[static_cast<std::size_t>(self)] = out;
    return self;
}

// Both precisions are instantiated here because these member definitions live only in this file.
template class BoundingHierarchy<float>;
template class BoundingHierarchy<double>;
