// The shared bounding hierarchy never passes over a box the ray meets, whatever the boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/bounding_hierarchy.h"
#include "platform/rand15.h"

namespace {

Bounds box(double x0, double y0, double z0, double x1, double y1, double z1) {
    Bounds b;
    b.lo[0] = x0, b.lo[1] = y0, b.lo[2] = z0;
    b.hi[0] = x1, b.hi[1] = y1, b.hi[2] = z1;
    return b;
}

// Both precisions of the nodes' boxes.
template <class Real> class BoundingHierarchyTest : public ::testing::Test {
  protected:
    using Tree = BoundingHierarchy<Real>;
    Tree tree;
    std::vector<std::int32_t> order;

    // Builds the tree and checks that its traversal's stack holds what the tree can wait on.
    void build(const std::vector<Bounds>& boxes, typename Tree::Shape shape = {2, 4}) {
        tree.build(boxes, shape, order);
        EXPECT_LE(tree.levels(), Tree::kMaxLevels);
        EXPECT_LE(tree.stackBound(), Tree::kStackSize);
    }
    // The items whose leaves the traversal visits, sorted.
    std::vector<std::int32_t> seen(const Vec3& from, const Vec3& d, double farthest = HUGE_VAL) {
        std::vector<std::int32_t> out;
        tree.traverse(
            SlabRay(from, d, 0), farthest,
            [&](std::int32_t first, std::int32_t count) {
                for (std::int32_t i = first; i < first + count; ++i)
                    out.push_back(order[static_cast<std::size_t>(i)]);
            },
            [](std::int32_t, std::int32_t) {});
        std::sort(out.begin(), out.end());
        return out;
    }
};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(BoundingHierarchyTest, Precisions);

TYPED_TEST(BoundingHierarchyTest, HundredsOfIdenticalBoxesMakeAShallowTreeAndAreAllVisited) {
    std::vector<std::int32_t> all(400);
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<std::int32_t>(i);
    using Shape = typename TestFixture::Tree::Shape;
    for (Shape shape : {Shape{2, 2}, {4, 8}}) {
        this->build(std::vector<Bounds>(all.size(), box(-1, -1, -1, 1, 1, 1)), shape);
        EXPECT_LE(this->tree.levels(), 6);
        EXPECT_EQ(this->seen({0, 0, -5}, {0, 0, 1}), all);
        EXPECT_TRUE(this->seen({0, 3, -5}, {0, 0, 1}).empty());
    }
}

// Boxes nested one in the next (each twice the last) must not make a chain deeper than the
// traversal's stack.
TYPED_TEST(BoundingHierarchyTest, NestedBoxesStayWithinTheStackBound) {
    std::vector<Bounds> boxes;
    for (int i = 0; i < 600; ++i) {
        const double s = std::ldexp(1.0, i % 300 - 150);
        boxes.push_back(box(0, 0, 0, s, s, s));
    }
    this->build(boxes);
    EXPECT_EQ(this->seen({-1, 1e-50, 1e-50}, {1, 0, 0}).size(), boxes.size());
}

// Against every box tested alone (in double precision, whatever the nodes hold and test in): rays
// from random points in random directions, along the axes (zero components), and grazing faces
// whose planes single precision cannot hold.
TYPED_TEST(BoundingHierarchyTest, VisitsEveryBoxTheRayMeets) {
    platform::Rand15 rng(11);
    auto unit = [&] { return 2 * rng.unit() - 1; };
    std::vector<Bounds> boxes;
    for (int i = 0; i < 300; ++i) {
        const double x = 10 * unit() + 0.1, y = 10 * unit() + 1e-9, z = 10 * unit();
        boxes.push_back(box(x, y, z, x + rng.unit(), y + 0.3 * rng.unit(), z + 0.1));
    }
    boxes.push_back(box(0.1, 0.1, 0.1, 0.1, 0.1, 0.1)); // a point
    this->build(boxes);
    std::vector<std::pair<Vec3, Vec3>> rays;
    for (int i = 0; i < 300; ++i)
        rays.push_back({{12 * unit(), 12 * unit(), 12 * unit()}, {unit(), unit(), unit()}});
    for (const Bounds& b : boxes) { // along each axis through a corner and over a face
        rays.push_back({{b.lo[0], b.lo[1], -20}, {0, 0, 1}});
        rays.push_back({{-20, b.hi[1], b.hi[2]}, {1, 0, 0}});
        rays.push_back({{b.hi[0], -20, 0.5 * (b.lo[2] + b.hi[2])}, {0, 1, -0.0}});
    }
    for (const auto& [from, d] : rays) {
        // Also with the reach cut exactly at the nearest box's entry, which is still met.
        const SlabRay ray(from, d, 0);
        double nearest = HUGE_VAL, entry = 0;
        for (const Bounds& b : boxes)
            if (ray.enters(b, HUGE_VAL, entry)) nearest = std::min(nearest, entry);
        for (double farthest : {HUGE_VAL, 5.0, nearest}) {
            const std::vector<std::int32_t> seen = this->seen(from, d, farthest);
            for (std::int32_t i = 0; i < static_cast<std::int32_t>(boxes.size()); ++i)
                EXPECT_TRUE(!ray.enters(boxes[static_cast<std::size_t>(i)], farthest, entry) ||
                            std::binary_search(seen.begin(), seen.end(), i))
                    << i;
        }
    }
}

TYPED_TEST(BoundingHierarchyTest, NoBoxesAndOneBox) {
    this->build({});
    EXPECT_TRUE(this->tree.empty());
    EXPECT_TRUE(this->seen({0, 0, 0}, {0, 0, 1}).empty());
    this->build({box(0, 0, 1, 1, 1, 2)});
    EXPECT_EQ(this->tree.levels(), 0);
    EXPECT_EQ(this->seen({0.5, 0.5, 0}, {0, 0, 1}).size(), 1u);
    EXPECT_TRUE(this->seen({0.5, 0.5, 0}, {0, 0, -1}).empty());
    EXPECT_TRUE(this->seen({0.5, 0.5, 0}, {0, 0, 1}, 0.5).empty());
}

} // namespace
