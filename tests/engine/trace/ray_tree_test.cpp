// The ray tree on hand-made steps, and single interactions on one plane.
#include <cmath>

#include "tests/engine/trace_fixture.h"

namespace {

// Drives the ray tree by hand: each test fills the reflected and transmitted branches itself and
// calls interact, so storing, following and popping are checked without a surface search deciding
// the branches.
class RayTreeTest : public TraceTest {
  protected:
    // The branch is cleared first, so no field left by an earlier step carries into the next one.
    static void setBranch(RayBranch& b, int state, Vec3 origin, Vec3 direction, double factor,
                          double index) {
        b = RayBranch{};
        b.state = state;
        b.origin = origin;
        b.direction = direction;
        b.factor = factor;
        b.index = index;
    }
    // The interaction of traceOneRay's step c at the current depth.
    static void interact(SurfaceRecord* surface) {
        // The level is read before the depth is raised at the end, so each interaction records
        // into the level at which it happened.
        const int level = currentRay.depth;
        touchRayLevel(level);
        // Clearing fresh marks the level as in use; a reset above a restored level sets it back to
        // 1, as checked after the first pop below.
        rayTreeState().levels[level].fresh = 0;
        // A level stores a branch only when one branch is marked for storing and the ray's ghost
        // count is still below maxGhosts; otherwise it keeps just its surface with nothing
        // pending, so a later pop passes over it.
        const bool split =
            reflectedBranch.state == kBranchStore || transmittedBranch.state == kBranchStore;
        if (split && currentRay.ghostCount < maxGhosts) {
            storeRayBranch(level, surface);
        } else {
            rayTreeState().levels[level].surface = surface;
            rayTreeState().levels[level].pending = 0;
        }
        // Follows the branch marked for following with nothing collected; its factor multiplies
        // the ray's energy, e.g. 0.9 at level 0 then 0.9 x 0.8 = 0.72 at level 1.
        takeRayBranch(surface, 0, 0);
        ++rayTreeState().ray.depth;
    }
};

// Levels 0 and 1 each store a branch and level 2 stores none, so the pops must return level 1,
// then level 0, then report the ray done.
TEST_F(RayTreeTest, BranchesComeBackDeepestFirst) {
    SurfaceRecord* s1 = makePlaneObject({0, 0, 0})->firstSurface;
    SurfaceRecord* s2 = makePlaneObject({0, 0, 10})->firstSurface;
    SurfaceRecord* s3 = makePlaneObject({0, 0, 20})->firstSurface;
    // Resets every level up to the depth limit, so nothing left by the fixture or an earlier test
    // is taken for a stored branch.
    resetRayTree(0, rayDepthLimit() - 1);
    startRayMedium(nullptr);
    rayTreeState().ray.depth = 0;

    // Level 0: the reflection is stored, the transmission followed.
    setBranch(rayTreeState().reflection, kBranchStore, {0, 0, 0}, {0, 0, -1}, 0.1, 1.0);
    setBranch(rayTreeState().transmission, kBranchFollow, {0, 0, 0}, {0, 0, 1}, 0.9, 1.5);
    interact(s1);
    // The ray starts this test with energy 1, so its energy after the first interaction is just
    // the transmitted factor.
    EXPECT_EQ(currentRay.energy, 0.9);
    EXPECT_EQ(currentRay.index, 1.5);
    EXPECT_EQ(currentRay.surface, s1);
    // Level 1: the transmission is stored, the reflection followed.
    setBranch(rayTreeState().transmission, kBranchStore, {0, 0, 10}, {0, 0, 1}, 0.2, 1.0);
    setBranch(rayTreeState().reflection, kBranchFollow, {0, 0, 10}, {0, 0, -1}, 0.8, 1.5);
    interact(s2);
    EXPECT_NEAR(currentRay.energy, 0.72, 1e-15);
    // Level 2: one branch only.
    rayTreeState().reflection.state = kBranchNone;
    setBranch(rayTreeState().transmission, kBranchFollow, {0, 0, 20}, {0, 0, 1}, 1.0, 1.0);
    interact(s3);
    EXPECT_EQ(currentRay.depth, 3);

    const RayTreeLevel& L1 = rayTreeLevels[1];
    // 0.2 x 0.9 = 0.18: the stored transmission's factor times the 0.9 the ray carried on reaching
    // s2.
    EXPECT_NEAR(L1.weight, 0.18, 1e-15); // factor x the energy when it was stored
    EXPECT_EQ(L1.ghostCount, 1);
    EXPECT_EQ(L1.surface, s2);

    int done = 0;
    // In a ray trace the restore sets the sum back to 0, so the followed branch's sum does not
    // carry into the restored one.
    rayTreeState().ray.accumulated = 5; // dropped by the restore
    // Level 2 has nothing pending and is passed over; level 1 is restored, and the depth becomes
    // its level plus one.
    popRayBranch(done);
    ASSERT_EQ(done, 0);
    EXPECT_EQ(currentRay.depth, 2);
    EXPECT_NEAR(currentRay.energy, 0.18, 1e-15);
    EXPECT_EQ(currentRay.ghostCount, 1);
    EXPECT_EQ(currentRay.surface, s2);
    EXPECT_EQ(currentRay.position.z, 10);
    EXPECT_EQ(currentRay.direction.z, 1);
    EXPECT_EQ(currentRay.index, 1.0);
    EXPECT_EQ(currentRay.accumulated, 0);
    EXPECT_EQ(rayTreeLevels[1].pending, 0);
    EXPECT_EQ(rayTreeLevels[2].fresh, 1); // the levels above were reset
    EXPECT_EQ(rayTreeLevels[2].surface, nullptr);

    // Level 1 is no longer pending, so level 0's stored reflection comes back with energy 0.1 x 1
    // and its direction along -z.
    popRayBranch(done); // the restored branch ends at once
    ASSERT_EQ(done, 0);
    EXPECT_EQ(currentRay.depth, 1);
    EXPECT_EQ(currentRay.energy, 0.1);
    EXPECT_EQ(currentRay.direction.z, -1);
    EXPECT_EQ(currentRay.surface, s1);

    // With no level pending, the pop reports the ray done.
    popRayBranch(done);
    EXPECT_EQ(done, 1);
}

// In image mode each pop carries collected light down the levels it passes, into the level it
// restores.
TEST_F(RayTreeTest, ImageModeSumsCollectedLightDownTheTree) {
    rayTreeState().traceMode = kTraceModeImage;
    resetRayTree(0, rayDepthLimit() - 1);
    touchRayLevel(2);
    rayTreeState().levels[2].pending = 0;
    rayTreeState().levels[2].accumulated = 0.5;
    rayTreeState().levels[1].pending = 1;
    rayTreeState().levels[1].accumulated = 1.0;
    rayTreeState().levels[1].weight = 0.25;
    rayTreeState().ray.depth = 3;
    rayTreeState().ray.accumulated = 2.0;
    int done = 0;
    popRayBranch(done);
    ASSERT_EQ(done, 0);
    // The ray's 2.0 and level 2's 0.5 both go down into level 1, which is pending, and the
    // restored energy is that level's weight, 0.25.
    EXPECT_EQ(rayTreeLevels[1].accumulated, 3.5); // 1.0 + (0.5 + 2.0)
    EXPECT_EQ(currentRay.depth, 2);
    EXPECT_EQ(currentRay.energy, 0.25);
    EXPECT_EQ(rayTreeLevels[2].accumulated, 0); // reset above the restored level

    // The restored branch collects 1.5 and ends; level 0 gets the whole sum of its subtree.
    rayTreeState().ray.accumulated = 1.5;
    rayTreeState().levels[0].pending = 0;
    // The restored branch adds 1.5 to level 1 (3.5 + 1.5 = 5.0); with levels 1 and 0 both no
    // longer pending, the sum goes on to level 0 and the ray is done.
    popRayBranch(done);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(rayTreeLevels[1].accumulated, 5.0);
    EXPECT_EQ(rayTreeLevels[0].accumulated, 5.0);

    // At depth 0 the ray's own sum goes to level 0.
    resetRayTree(0, rayDepthLimit() - 1);
    rayTreeState().ray.depth = 0;
    rayTreeState().ray.accumulated = 0.7;
    popRayBranch(done);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(rayTreeLevels[0].accumulated, 0.7);
    // Popping from depth 0 leaves the depth at -1 once the ray's own sum is in level 0.
    EXPECT_EQ(currentRay.depth, -1);

    // A ray trace sums nothing.
    rayTreeState().traceMode = kTraceModeRays;
    resetRayTree(0, rayDepthLimit() - 1);
    rayTreeState().ray.depth = 0;
    popRayBranch(done);
    EXPECT_EQ(rayTreeLevels[0].accumulated, 0);
}

// Level 3 is never touched itself but lies below touched level 7; resets whose range leaves it out
// keep its weight, and only the full reset sets it back to 1.0.
TEST_F(RayTreeTest, ResetOnlyTouchesLevelsInUseButRestoresThemAll) {
    resetRayTree(0, kRayTreeLevels - 1);
    touchRayLevel(7);
    rayTreeState().levels[7].pending = 0;
    rayTreeState().levels[3].weight = 0.5;
    resetRayTree(5, kRayTreeLevels - 1);
    EXPECT_EQ(rayTreeLevels[7].pending, 1);
    EXPECT_EQ(rayTreeLevels[3].weight, 0.5);
    resetRayTree(0, 2); // a partial reset below keeps level 3
    EXPECT_EQ(rayTreeLevels[3].weight, 0.5);
    resetRayTree(0, kRayTreeLevels - 1);
    EXPECT_EQ(rayTreeLevels[3].weight, 1.0);
}

// Single interactions: a ray from z = -100 along +z onto a plane at the origin.
class StepTest : public TraceTest {
  protected:
    // The plane is 1000 across and the ray starts 100 in front of it, so one segment attenuates by
    // exp(-100 x absorptivity), e.g. exp(-1) at 0.01.
    void SetUp() override {
        TraceTest::SetUp();
        plane = makePlaneObject({0, 0, 0}, 1000)->firstSurface;
        resetRayTree(0, rayDepthLimit() - 1);
        startRayMedium(nullptr);
        rayTreeState().ray.position = {0, 0, -100};
        rayTreeState().ray.direction = {0, 0, 1};
    }
    // traceStep fills the result and also sets the shared reflected and transmitted branches that
    // the tests read afterwards.
    TraceStepResult step() {
        TraceStepResult r;
        traceStep(r);
        return r;
    }
    SurfaceRecord* plane = nullptr;
};

// The larger factor is followed and the other stored; equal factors (0.5 and 0.5) follow the
// reflection, and a zero factor gives no branch. The transmitted factor is 1 - R - absorption,
// e.g. 1 - 0.3 - 0.2 = 0.5, and 1 - 0.4 - 0.6 = 0.
TEST_F(StepTest, TheStrongerBranchIsFollowedAndATieFollowsTheReflection) {
    struct Case {
        double reflectance, absorption;
        int reflection, transmission;
        double reflected, transmitted;
    } cases[] = {
        {0.3, 0, kBranchStore, kBranchFollow, 0.3, 0.7},
        {0.5, 0, kBranchFollow, kBranchStore, 0.5, 0.5},
        {0.7, 0, kBranchFollow, kBranchStore, 0.7, 0.3},
        {1.0, 0, kBranchFollow, kBranchNone, 1.0, 0},
        {0.0, 0, kBranchNone, kBranchFollow, 0, 1.0},
        {0.3, 0.2, kBranchStore, kBranchFollow, 0.3, 0.5},
        {0.4, 0.6, kBranchFollow, kBranchNone, 0.4, 0},
    };
    for (const Case& c : cases) {
        plane->reflectance = c.reflectance;
        plane->absorbtion = c.absorption;
        TraceStepResult r = step();
        SCOPED_TRACE(c.reflectance);
        EXPECT_EQ(r.ended, 0);
        EXPECT_EQ(r.interceptProduced, 1);
        EXPECT_EQ(r.surface, plane);
        EXPECT_VEC_NEAR(r.point, (Vec3{0, 0, 0}), 1e-12);
        EXPECT_EQ(reflectedBranch.state, c.reflection);
        EXPECT_EQ(transmittedBranch.state, c.transmission);
        // Factor and direction are checked only for cases whose expected state is non-zero.
        if (c.reflection) {
            EXPECT_NEAR(reflectedBranch.factor, c.reflected, 1e-15);
            EXPECT_VEC_NEAR(reflectedBranch.direction, (Vec3{0, 0, -1}), 1e-15);
        }
        if (c.transmission) {
            EXPECT_NEAR(transmittedBranch.factor, c.transmitted, 1e-15);
            EXPECT_VEC_NEAR(transmittedBranch.direction, (Vec3{0, 0, 1}), 1e-15);
        }
    }
}

// 0.6 + 0.5 exceeds 1, so the reflection gets 1 - 0.5 = 0.5, times the segment's exp(-0.01 x 100).
TEST_F(StepTest, AbsorptionAndReflectanceAboveOneReflectWhatIsNotAbsorbed) {
    // absorption + R = 1.1: the surface takes 0.5, the reflection the other 0.5, nothing goes on.
    plane->reflectance = 0.6;
    plane->absorbtion = 0.5;
    rayTreeState().ray.absorptivity = 0.01;
    step();
    const double a = std::exp(-1.0);
    EXPECT_EQ(reflectedBranch.state, kBranchFollow);
    EXPECT_EQ(transmittedBranch.state, kBranchNone);
    EXPECT_NEAR(reflectedBranch.factor, 0.5 * a, 1e-15);
}

// Sweeps R from 0 to 1 and absorption from 0 to 0.99 in steps of 0.01; with the third argument 1
// the reflection takes everything whatever the two values are.
TEST(BranchFactors, NeverMoreThanArrived) {
    for (int i = 0; i <= 100; ++i) {
        for (int j = 0; j < 100; ++j) {
            const double R = i / 100.0, absorption = j / 100.0;
            const BranchFactors f = branchFactors(absorption, R, 0);
            EXPECT_GE(f.reflected, 0);
            EXPECT_GE(f.transmitted, 0);
            EXPECT_LE(f.reflected + f.transmitted + absorption, 1 + 1e-12);
            if (absorption + R <= 1) { // below the limit nothing changes
                EXPECT_EQ(f.reflected, R);
                EXPECT_EQ(f.transmitted, 1 - (absorption + R));
            } else {
                EXPECT_NEAR(f.reflected + absorption, 1, 1e-15);
            }
        }
    }
    const BranchFactors tir = branchFactors(0.3, 0.2, 1);
    EXPECT_EQ(tir.reflected, 1.0);
    EXPECT_EQ(tir.transmitted, 0.0);
}

// A fully absorbing surface ends the branch but still produces the intercept, so the path shows
// the point where the light stopped.
TEST_F(StepTest, FullAbsorptionEndsTheBranchWithItsPoint) {
    plane->reflectance = 0.5;
    plane->absorbtion = 1;
    TraceStepResult r = step();
    EXPECT_EQ(r.ended, 1);
    EXPECT_EQ(r.interceptProduced, 1);
    EXPECT_EQ(reflectedBranch.state, kBranchNone);
    EXPECT_EQ(transmittedBranch.state, kBranchNone);
}

// Starting at x = -100 tan 60 makes the ray meet the origin at 60 degrees, where 1.5 sin 60 is
// about 1.3. The path is 100 / cos 60 = 200 long, so the factor is exp(-0.2), and R = 0.25 plays
// no part.
TEST_F(StepTest, TotalInternalReflectionFollowsTheReflectionAlone) {
    const double a = 60 * kDegree;
    rayTreeState().ray.position = {-100 * std::tan(a), 0, -100};
    rayTreeState().ray.direction = {std::sin(a), 0, std::cos(a)};
    rayTreeState().ray.index = 1.5; // sin 60 x 1.5 > 1
    rayTreeState().ray.absorptivity = 0.001;
    plane->reflectance = 0.25;
    TraceStepResult r = step();
    EXPECT_EQ(reflectedBranch.state, kBranchFollow);
    EXPECT_EQ(transmittedBranch.state, kBranchNone);
    const double distance = 100 / std::cos(a);
    EXPECT_NEAR(reflectedBranch.factor, std::exp(-0.001 * distance), 1e-14); // not R x a
    EXPECT_VEC_NEAR(reflectedBranch.direction, (Vec3{std::sin(a), 0, -std::cos(a)}), 1e-14);
    EXPECT_EQ(reflectedBranch.index, 1.5);
    EXPECT_VEC_NEAR(r.point, (Vec3{0, 0, 0}), 1e-12);
}

TEST_F(StepTest, FactorsCarryTheAttenuationOfTheSegment) {
    plane->reflectance = 0.2;
    rayTreeState().ray.absorptivity = 0.01;
    rayTreeState().ray.index = 1.0;
    step();
    const double a = std::exp(-1.0);
    EXPECT_NEAR(reflectedBranch.factor, 0.2 * a, 1e-15);
    EXPECT_NEAR(transmittedBranch.factor, 0.8 * a, 1e-15);
}

// Collected light is the surface's luminance times the attenuation plus the medium's glow
// integrated over the segment, L (1 - a) / absorptivity; with absorptivity 0 that becomes L x
// length, 3 x 100.
TEST_F(StepTest, CollectedLuminanceOfSurfaceAndMedium) {
    plane->luminance = 2;
    rayTreeState().ray.luminance = 3;
    rayTreeState().ray.absorptivity = 0.01;
    TraceStepResult r = step();
    const double a = std::exp(-1.0);
    EXPECT_EQ(r.hasCollected, 1);
    EXPECT_NEAR(r.collected, 2 * a + 3 * (1 - a) / 0.01, 1e-12);

    rayTreeState().ray.absorptivity = 0; // a clear medium glows along its whole length
    r = step();
    EXPECT_NEAR(r.collected, 2 + 3 * 100, 1e-12);

    plane->luminance = 0;
    rayTreeState().ray.luminance = 0;
    r = step();
    EXPECT_EQ(r.hasCollected, 0);
    EXPECT_EQ(r.collected, 0);

    // What is collected goes into the ray's sum with its energy when a branch is taken.
    rayTreeState().ray.energy = 0.5;
    // The collected 4.0 is weighted by the ray's energy: 0.5 x 4.0 = 2.0 joins its sum.
    takeRayBranch(plane, 1, 4.0);
    EXPECT_EQ(currentRay.accumulated, 2.0);
}

// For a mirror, side 1 means the ray along +z arrives from the inside and ends; side -1 lets it
// reflect, and an aperture ignores the side.
TEST_F(StepTest, ClosedMirrorsEndRaysFromTheirInside) {
    plane->owner->typeCode = kTypeMirror;
    plane->reflectance = 1;
    plane->side = 1; // the gradient +z points inside: the ray along +z comes from inside
    EXPECT_EQ(step().ended, 1);
    plane->side = -1;
    EXPECT_EQ(step().ended, 0);
    plane->owner->typeCode = kTypeAperture; // other kinds do not care
    plane->side = 1;
    EXPECT_EQ(step().ended, 0);
}

// A ray going away from the plane leaves the system without a point; energy equal to minRayEnergy
// ends silently; depth equal to the maximum ends, is counted in depthStops, and is reported only
// when the source ray finishes, while depth one below still steps on.
TEST_F(StepTest, MissesAndLimitsProduceNoPoint) {
    rayTreeState().ray.direction = {0, 0, -1};
    TraceStepResult r = step();
    EXPECT_EQ(r.leftSystem, 1);
    EXPECT_EQ(r.ended, 1);
    EXPECT_EQ(r.interceptProduced, 0);

    rayTreeState().ray.direction = {0, 0, 1};
    rayTreeState().ray.energy = minRayEnergy; // not above the limit
    r = step();
    EXPECT_EQ(r.ended, 1);
    EXPECT_EQ(r.leftSystem, 0);
    EXPECT_EQ(r.interceptProduced, 0);
    EXPECT_EQ(screen(), ""); // silently

    rayTreeState().ray.energy = 1;
    setMaxRayDepth(4);
    rayTreeState().ray.depth = 4;
    r = step();
    EXPECT_EQ(r.ended, 1);
    EXPECT_EQ(r.interceptProduced, 0);
    EXPECT_EQ(screen(), ""); // counted, said when the source ray is done
    EXPECT_EQ(rayTreeState().depthStops, 1);
    rayTreeState().ray.depth = 3;
    EXPECT_EQ(step().ended, 0);
}

} // namespace
