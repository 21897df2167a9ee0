// Picking the object nearest to a point.
#include <gtest/gtest.h>

#include "engine/model/current_objects.h"
#include "engine/model/object_table.h"
#include "ui/core/object_pick.h"

namespace {

// Makes one placed object whose position is written into row 3 of an otherwise identity
// localToGlobal matrix. The tests expect objects to be numbered in allocation order, so the first
// call in a test gives object 1 and the second gives object 2.
ObjectRecord* placedAt(double x, double y, double z, double radius) {
    ObjectRecord* o = allocObjectSlot();
    identity4(o->localToGlobal);
    o->localToGlobal[3][0] = x;
    o->localToGlobal[3][1] = y;
    o->localToGlobal[3][2] = z;
    o->placed = 1;
    o->boundingRadius = radius;
    return o;
}

class PickTest : public ::testing::Test {
  protected:
    // Both tables are reset before and after each test, so numbering restarts at 1 and no
    // selection carries over from one test to the next.
    void SetUp() override {
        resetObjectTable();
        resetCurrentObjects();
    }
    void TearDown() override {
        resetObjectTable();
        resetCurrentObjects();
    }
    const Vec3 halfSizes{75, 50, 100}; // fallback radius 0.05 x 75 = 3.75
};

} // namespace

// The point is (2,0,0). Object 1 is 2 away, beyond its radius of 0.5; object 2 is 3 away, within
// its radius of 10, so the farther object 2 is picked.
TEST_F(PickTest, AnObjectWhoseRadiusHoldsThePointWinsOverANearerOne) {
    placedAt(0, 0, 0, 0.5);   // 1: 2 away, radius 0.5 -> outside
    placedAt(5, 0, 0, 10);    // 2: 3 away, radius 10 -> inside
    EXPECT_EQ(PickNearestObject(2, 0, 0, halfSizes), -1);
    EXPECT_EQ(viewObject, 2);
}

// A zero radius uses the fallback of 3.75. At x=3 both objects hold the point (distances 3 and
// 0.5), so the nearer object 2 wins. At x=-100 neither does (distances 100 and 102.5), so object 1
// wins.
TEST_F(PickTest, AmongEqualsTheNearerWinsAndTheFallbackRadiusServes) {
    placedAt(0, 0, 0, 0);     // fallback 3.75: 3 away -> inside
    placedAt(2.5, 0, 0, 0);   // 0.5 away -> inside, nearer
    PickNearestObject(3, 0, 0, halfSizes);
    EXPECT_EQ(viewObject, 2);
    PickNearestObject(-100, 0, 0, halfSizes); // both outside: the nearer
    EXPECT_EQ(viewObject, 1);
}

// With no objects the earlier selection 7 stays. Object 1 is then unplaced, so it is skipped even
// though its radius holds the point, and object 2, 50 away, is picked.
TEST_F(PickTest, UnplacedAndDeletedObjectsAreNotPickedAndNoObjectKeepsTheSelection) {
    setViewObject(7);
    PickNearestObject(0, 0, 0, halfSizes);
    EXPECT_EQ(viewObject, 7);
    ObjectRecord* a = placedAt(0, 0, 0, 1);
    a->placed = 0;
    placedAt(50, 0, 0, 1);
    PickNearestObject(0, 0, 0, halfSizes);
    EXPECT_EQ(viewObject, 2);
}

// Object 2 does not exist, so the call returns 0 and leaves out untouched. For object 1 at (1,2,3)
// seen from (4,4,4), the result is point minus position, (3,2,1).
TEST_F(PickTest, VectorToCurrentObject) {
    placedAt(1, 2, 3, 0);
    Vec3 out{9, 9, 9};
    setViewObject(2);
    EXPECT_EQ(VectorToCurrentObject(0, 0, 0, out), 0);
    EXPECT_DOUBLE_EQ(out.x, 9);
    setViewObject(1);
    EXPECT_EQ(VectorToCurrentObject(4, 4, 4, out), 1);
    EXPECT_DOUBLE_EQ(out.x, 3);
    EXPECT_DOUBLE_EQ(out.y, 2);
    EXPECT_DOUBLE_EQ(out.z, 1);
}
