// The shared bounding hierarchy never passes over a box the ray meets, whatever the boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/bounding_hierarchy.h"
#include "platform/rand15.h"

namespace {

// The items whose leaves the traversal visits, in visiting order.
template <class Tree>
std::vector<std::int32_t> visited(const Tree& tree,
                                  const std::vector<std::int32_t>& order, const SlabRay& ray,
                                  double farthest = HUGE_VAL) {
    std::vector<std::int32_t> out;
    tree.traverse(
        ray, farthest,
        [&](std::int32_t first, std::int32_t count) {
            for (std::int32_t i = first; i < first + count; ++i)
                out.push_back(order[static_cast<std::size_t>(i)]);
        },
        [](std::int32_t, std::int32_t) {});
    return out;
}

Bounds box(double x0, double y0, double z0, double x1, double y1, double z1) {
    Bounds b;
    b.lo[0] = x0, b.lo[1] = y0, b.lo[2] = z0;
    b.hi[0] = x1, b.hi[1] = y1, b.hi[2] = z1;
    return b;
}

// Both precisions of the nodes' boxes.
template <class Real>
class BoundingHierarchyTest : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(BoundingHierarchyTest, Precisions);

TYPED_TEST(BoundingHierarchyTest, HundredsOfIdenticalBoxesMakeAShallowTreeAndAreAllVisited) {
    using Tree = BoundingHierarchy<TypeParam>;
    for (typename Tree::Shape shape : {typename Tree::Shape{2, 2}, {4, 8}}) {
        const std::vector<Bounds> boxes(400, box(-1, -1, -1, 1, 1, 1));
        Tree tree;
        std::vector<std::int32_t> order;
        tree.build(boxes, shape, order);
        EXPECT_LE(tree.levels(), 6);
        EXPECT_LE(tree.stackBound(), BoundingHierarchy<TypeParam>::kStackSize);
        std::vector<std::int32_t> seen = visited(tree, order, SlabRay({0, 0, -5}, {0, 0, 1}, 0));
        std::sort(seen.begin(), seen.end());
        ASSERT_EQ(seen.size(), boxes.size());
        for (std::size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(seen[i], static_cast<std::int32_t>(i));
        EXPECT_TRUE(visited(tree, order, SlabRay({0, 3, -5}, {0, 0, 1}, 0)).empty());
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
    BoundingHierarchy<TypeParam> tree;
    std::vector<std::int32_t> order;
    tree.build(boxes, {2, 4}, order);
    EXPECT_LE(tree.levels(), BoundingHierarchy<TypeParam>::kMaxLevels);
    EXPECT_LE(tree.stackBound(), BoundingHierarchy<TypeParam>::kStackSize);
    EXPECT_EQ(visited(tree, order, SlabRay({-1, 1e-50, 1e-50}, {1, 0, 0}, 0)).size(),
              boxes.size());
}

// Against every box tested alone: rays from random points in random directions, along the axes
// (zero components), and grazing faces whose planes single precision cannot hold.
TYPED_TEST(BoundingHierarchyTest, VisitsEveryBoxTheRayMeets) {
    platform::Rand15 rng(11);
    auto unit = [&] { return 2 * rng.unit() - 1; };
    std::vector<Bounds> boxes;
    for (int i = 0; i < 300; ++i) {
        const double x = 10 * unit() + 0.1, y = 10 * unit() + 1e-9, z = 10 * unit();
        boxes.push_back(box(x, y, z, x + rng.unit(), y + 0.3 * rng.unit(), z + 0.1));
    }
    boxes.push_back(box(0.1, 0.1, 0.1, 0.1, 0.1, 0.1)); // a point
    BoundingHierarchy<TypeParam> tree;
    std::vector<std::int32_t> order;
    tree.build(boxes, {2, 4}, order);
    std::vector<std::pair<Vec3, Vec3>> rays;
    for (int i = 0; i < 300; ++i)
        rays.push_back({{12 * unit(), 12 * unit(), 12 * unit()}, {unit(), unit(), unit()}});
    for (const Bounds& b : boxes) { // along each axis through a corner and over a face
        rays.push_back({{b.lo[0], b.lo[1], -20}, {0, 0, 1}});
        rays.push_back({{-20, b.hi[1], b.hi[2]}, {1, 0, 0}});
        rays.push_back({{b.hi[0], -20, 0.5 * (b.lo[2] + b.hi[2])}, {0, 1, -0.0}});
    }
    for (const auto& [from, d] : rays)
        for (double farthest : {HUGE_VAL, 5.0}) {
            const SlabRay ray(from, d, 0);
            std::vector<std::int32_t> seen = visited(tree, order, ray, farthest);
            std::sort(seen.begin(), seen.end());
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                double entry = 0;
                if (!ray.enters(boxes[i], farthest, entry)) continue;
                EXPECT_TRUE(
                    std::binary_search(seen.begin(), seen.end(), static_cast<std::int32_t>(i)))
                    << i;
            }
        }
}

TYPED_TEST(BoundingHierarchyTest, NoBoxesAndOneBox) {
    BoundingHierarchy<TypeParam> tree;
    std::vector<std::int32_t> order;
    tree.build({}, {2, 4}, order);
    EXPECT_TRUE(tree.empty());
    EXPECT_TRUE(visited(tree, order, SlabRay({0, 0, 0}, {0, 0, 1}, 0)).empty());
    tree.build({box(0, 0, 1, 1, 1, 2)}, {2, 4}, order);
    EXPECT_EQ(tree.levels(), 0);
    EXPECT_EQ(visited(tree, order, SlabRay({0.5, 0.5, 0}, {0, 0, 1}, 0)).size(), 1u);
    EXPECT_TRUE(visited(tree, order, SlabRay({0.5, 0.5, 0}, {0, 0, -1}, 0)).empty());
    EXPECT_TRUE(visited(tree, order, SlabRay({0.5, 0.5, 0}, {0, 0, 1}, 0), 0.5).empty());
}

} // namespace
