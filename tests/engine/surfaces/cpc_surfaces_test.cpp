// CPC mirrors: the shape, the wall intercept against a brute-force search of the wall equation,
// the normal, two CPCs in one search, and the builder of DEFINE/MIRROR/CPC.

#include "engine/surfaces/alt_surfaces.h"
#include "engine/surfaces/cpc_surfaces.h"
#include "engine/model/model_blocks.h"
#include "tests/engine/special_surfaces_fixture.h"

namespace {

// Multiplies degrees into the radians that cpcShape and cpcSolveIntercept take, as in `c.in *
// kDeg`.
constexpr double kDeg = 0.017453292519943295;

// The wall equation |P - F| - (P - F).e - 2f at a local point (positive outside the wall).
double wallValue(const CpcShape& s, const Vec3& p) {
    // The focus lies on the far side of the axis at the exit radius, so u is the point's distance
    // from it across the axis and hypot(u, z) is |P - F| in the plane through the point and the
    // axis.
    const double u = std::hypot(p.x, p.y) + s.exitRadius;
    // With e = (-sinIn, cosIn) the dot product gives the middle terms. For a 90-degree output the
    // foot is (a, 0), so u = 2a and a zero there needs focalLength = a(1 + sinIn).
    return std::hypot(u, p.z) + u * s.sinIn - p.z * s.cosIn - 2 * s.focalLength;
}

// The first crossing of the wall between its foot and rim along the ray, beyond 1e-5, by sign
// changes over `steps` steps and bisection; -1 when there is none.
double bruteForceHit(const CpcShape& s, const Vec3& p, const Vec3& d, int steps) {
    // A span well past the wall's rim and radius plus the start's distance from the origin, so
    // that, for a unit direction, every crossing within the wall's height lies inside the search.
    const double reach = 3 * (s.wallTop + s.entranceRadius) + std::sqrt(dot3(p, p));
    // Two crossings inside one step leave the sign unchanged and are missed, which is why the
    // caller retries with a hundred times as many steps.
    const double step = reach / steps;
    auto g = [&](double t) { return wallValue(s, p + t * d); };
    double before = g(0);
    for (int k = 0; k < steps; ++k) {
        const double after = g((k + 1) * step);
        // A change of sign between the two ends of a step means the ray crossed the surface inside
        // that step.
        if ((before > 0) != (after > 0)) {
            // Bisection keeps lo on the same side as g(lo); 100 halvings shrink the bracket below
            // double precision.
            double lo = k * step, hi = (k + 1) * step;
            for (int i = 0; i < 100; ++i) {
                const double mid = 0.5 * (lo + hi);
                ((g(lo) > 0) == (g(mid) > 0) ? lo : hi) = mid;
            }
            // The surface of revolution continues past the foot and rim, so only crossings whose
            // height lies on the mirror count.
            const double z = p.z + lo * d.z;
            // The 1e-5 floor on lo skips the crossing a ray starting on the wall would find at t =
            // 0; the scan then goes on to later steps.
            if (lo > 1e-5 && z >= s.wallBottom - 1e-5 && z <= s.wallTop + 1e-5) return lo;
        }
        // Carrying the end value forward evaluates g once per step.
        before = after;
    }
    // -1 tells the caller that no crossing lies on the wall.
    return -1;
}

class CpcTest : public SpecialSurfaceTest {
  protected:
    // The parsed define command "define/mirror/cpc<modifiers>" with positional values.
    static void parseDefine(const char* modifiers, std::initializer_list<double> values) {
        // For example "/mirror/cpc" with {20, 90, 20} gives "define/mirror/cpc 20 90 20".
        std::string line = std::string("define") + modifiers;
        // %.17g prints each double with enough digits that the parsed value equals it exactly.
        for (double v : values)
            line += formatText(" %.17g", v);
        setParsedCommandText(line);
    }
    // A CPC object built by the define builder and placed.
    ObjectRecord* makeCpc(double inputAngle, double outputAngle, double exitRadius, Vec3 at = {},
                          double beta = 0) {
        ObjectRecord* o = makeObject(kTypeMirror);
        o->traceable = 1;
        parseDefine("/mirror/cpc", {inputAngle, outputAngle, exitRadius});
        // defineCpcMirror returns 0 on success and 1 on a refusal.
        EXPECT_EQ(defineCpcMirror(o, o->firstSurface), 0);
        place(o, at, beta);
        return o;
    }
};

TEST_F(CpcTest, ShapesOfSeveralAngleSets) {
    struct Case {
        double in, out, a;
    } cases[] = {{20, 90, 20}, {20, 60, 1}, {45, 89, 3}, {5, 30, 0.01}, {80, 90, 1000}};
    for (const Case& c : cases) {
        CpcShape s;
        ASSERT_TRUE(cpcShape(c.in * kDeg, c.out * kDeg, c.a, s));
        const double ti = c.in * kDeg, to = c.out * kDeg, a = c.a;
        // For 20, 90, 20: R = 20 / sin 20° ≈ 58.48, and wallTop = 78.48 / tan 20° ≈ 215.6.
        const double R = a * std::sin(to) / std::sin(ti);
        // Tolerances are relative because the exit radius ranges from 0.01 to 1000.
        EXPECT_NEAR(s.entranceRadius, R, 1e-12 * R);
        EXPECT_NEAR(s.wallTop, (R + a) / std::tan(ti), 1e-12 * R / std::tan(ti));
        // Only an output angle below 90 adds a terminal cone.
        if (c.out < 90) {
            // The cone's half angle phi gives its apex a / tan(phi) below z = 0, where its radius
            // is a, widening to bottomRadius at the wall's foot.
            const double phi = (to - ti) / 2;
            EXPECT_TRUE(s.cone);
            EXPECT_NEAR(s.coneApex, a / std::tan(phi), 1e-12 * s.coneApex);
            EXPECT_NEAR(s.wallBottom, 2 * a / (std::tan(to) - std::tan(phi)), 1e-12 * a);
            EXPECT_NEAR(s.bottomRadius, std::tan(phi) * s.wallBottom + a, 1e-12 * a);
        } else {
            // Without a cone the wall's foot sits at z = 0 with the exit radius.
            EXPECT_FALSE(s.cone);
            EXPECT_EQ(s.wallBottom, 0);
            EXPECT_EQ(s.bottomRadius, a);
        }
        // The wall's foot and rim are on it; the focal ray to the foot makes the output angle
        // with the axis; at the rim the wall runs parallel to the axis.
        EXPECT_NEAR(wallValue(s, {s.bottomRadius, 0, s.wallBottom}), 0, 1e-12 * a);
        // The rim is taken off the x axis to check that the wall equation is the same at every
        // azimuth.
        EXPECT_NEAR(wallValue(s, {0, R, s.wallTop}), 0, 1e-10 * a);
        // The line from the focus at (-a, 0) to the foot makes the output angle with the axis.
        EXPECT_NEAR(std::atan2(s.bottomRadius + a, s.wallBottom), to, 1e-12);
        Vec3 n;
        // At the rim the normal is horizontal and points to the axis.
        cpcWallNormal(s, {R, 0, s.wallTop}, n);
        EXPECT_NEAR(n.z, 0, 1e-9);
        EXPECT_NEAR(n.x, -1, 1e-9); // towards the axis
    }
    CpcShape s;
    EXPECT_FALSE(cpcShape(60 * kDeg, 60 * kDeg, 1, s)); // a cone needs input < output
    EXPECT_FALSE(cpcShape(20 * kDeg, 90 * kDeg, 0, s));
    EXPECT_FALSE(cpcShape(0, 90 * kDeg, 1, s));
    // tan of the rounded π/2 is finite (about 1.6e16), so wallTop = 2a / tan comes out near 1e-16
    // rather than exactly 0.
    EXPECT_TRUE(cpcShape(90 * kDeg, 90 * kDeg, 1, s)); // a wall of zero length
    EXPECT_NEAR(s.wallTop, 0, 1e-15);
}

TEST_F(CpcTest, RandomRaysAgainstABruteForceSearchOfTheWall) {
    struct Case {
        double in, out, a;
    } cases[] = {{20, 90, 20}, {25, 65, 1}, {70, 85, 0.003}, {3, 90, 500}};
    for (const Case& c : cases) {
        const double ti = c.in * kDeg, to = c.out * kDeg;
        CpcShape s;
        ASSERT_TRUE(cpcShape(ti, to, c.a, s));
        const double R = s.entranceRadius, lo = s.wallBottom, hi = s.wallTop;
        int hits = 0;
        for (int i = 0; i < 1000; ++i) {
            // Starts reach two entrance radii off the axis and 30% below the foot to 30% above the
            // rim, so many lie outside the mirror.
            Vec3 p{uniform(-2, 2) * R, uniform(-2, 2) * R, lo + uniform(-0.3, 1.3) * (hi - lo)};
            Vec3 d{uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
            const double sign = uniform(-1, 1) > 0 ? 1 : -1;
            const double azimuth = uniform(-M_PI, M_PI);
            // Every fifth ray keeps a random direction; the others test the hard cases.
            switch (i % 5) {
            case 1: // along the axis, or just off it
                // Every tenth ray starts exactly on the axis; the other case-1 rays start within
                // 1e-3 a of it.
                p.x = p.y = (i % 10 == 1) ? 0 : uniform(-1e-3, 1e-3) * c.a;
                d = {0, 0, sign};
                break;
            case 2: // meridional at exactly the input angle
                // The direction shares the start's azimuth, so the ray stays in the plane through
                // the axis; flipping x and y sends it across the axis instead of outward.
                d = {std::sin(ti) * std::cos(std::atan2(p.y, p.x)),
                     std::sin(ti) * std::sin(std::atan2(p.y, p.x)), sign * std::cos(ti)};
                if (uniform(-1, 1) > 0) d = {-d.x, -d.y, d.z};
                break;
            case 3: // skew at exactly the input angle
                d = {std::sin(ti) * std::cos(azimuth), std::sin(ti) * std::sin(azimuth),
                     sign * std::cos(ti)};
                break;
            case 4: // skew within a hair of it
                // Only the x sine is nudged, so after normalizing, the angle with the axis differs
                // from the input angle by about a millionth of a radian.
                d = {std::sin(ti + uniform(-1e-6, 1e-6)) * std::cos(azimuth),
                     std::sin(ti) * std::sin(azimuth), sign * std::cos(ti)};
                break;
            default:
                break;
            }
            normalize3(d);
            double t = -1;
            Vec3 hit;
            const int found = cpcSolveIntercept(ti, to, c.a, p, d, t, hit, nullptr);
            // A coarse search first; a disagreement over presence or distance repeats it with a
            // hundredfold finer step, as close roots may hide within one coarse step.
            double expected = bruteForceHit(s, p, d, 4000);
            if ((found != 0) != (expected > 0) || (found && std::fabs(t - expected) > 1e-7 * hi))
                expected = bruteForceHit(s, p, d, 400000); // roots closer than a step
            ASSERT_EQ(found != 0, expected > 0)
                << c.in << " " << c.out << " ray " << i << " t " << t << " expected " << expected;
            if (!found) continue;
            ++hits;
            // The tolerance scales with the CPC's size, as in the brute-force comparison above.
            EXPECT_NEAR(t, expected, 1e-7 * (hi + R)) << c.in << " ray " << i;
            EXPECT_GE(hit.z, lo - 1e-5);
            EXPECT_LE(hit.z, hi + 1e-5);
            EXPECT_NEAR(wallValue(s, hit), 0, 1e-8 * (hi + R));
            EXPECT_FALSE(std::isnan(t));
        }
        // Over 100 hits per case keeps the comparison from passing on misses alone.
        EXPECT_GT(hits, 100) << c.in;
    }
}

TEST_F(CpcTest, AxialRaysMissWithoutNaN) {
    // The axis stays inside the exit radius, so an axial ray never meets the wall; the outputs
    // stay untouched.
    for (double z : {-5.0, 0.0, 50.0, 500.0})
        for (double dz : {1.0, -1.0}) {
            double t = -3;
            Vec3 hit{-3, -3, -3};
            EXPECT_EQ(
                cpcSolveIntercept(20 * kDeg, 90 * kDeg, 20, {0, 0, z}, {0, 0, dz}, t, hit, nullptr),
                0);
            EXPECT_EQ(t, -3);
        }
    // A zero direction finds nothing.
    double t = -3;
    Vec3 hit;
    EXPECT_EQ(cpcSolveIntercept(20 * kDeg, 90 * kDeg, 20, {1, 0, 5}, {0, 0, 0}, t, hit, nullptr),
              0);
}

TEST_F(CpcTest, RadialRaysReproduceTheProfile) {
    const double ti = 25 * kDeg, to = 70 * kDeg, a = 4;
    CpcShape s;
    ASSERT_TRUE(cpcShape(ti, to, a, s));
    double previous = 0;
    for (int i = 0; i <= 20; ++i) {
        // Heights run from just above the foot to just below the rim, never exactly at either end.
        const double z = s.wallBottom + (s.wallTop - s.wallBottom) * (0.00001 + 0.99998 * i / 20);
        for (double azimuth : {0.0, 1.0, 4.0}) {
            double radius;
            Vec3 hit;
            // From the axis with a unit horizontal direction, the returned distance is the wall's
            // radius at that height.
            ASSERT_EQ(cpcSolveIntercept(ti, to, a, {0, 0, z},
                                        {std::cos(azimuth), std::sin(azimuth), 0}, radius, hit,
                                        nullptr),
                      1);
            EXPECT_NEAR(hit.z, z, 1e-12);
            // The wall is a surface of revolution, so the radius is checked at azimuth zero
            // whatever the ray's azimuth.
            EXPECT_NEAR(wallValue(s, {radius, 0, z}), 0, 1e-10);
            if (azimuth == 0) {
                EXPECT_GT(radius, previous); // widening all the way to the rim
                previous = radius;
            }
        }
    }
    // Near the rim the wall runs almost parallel to the axis, so the last sample lands close to
    // the entrance radius.
    EXPECT_NEAR(previous, s.entranceRadius, 1e-3);
}

TEST_F(CpcTest, BuilderMakesTheWallTheConeAndTheParameters) {
    ObjectRecord* o = makeObject(kTypeMirror);
    SurfaceRecord* wall = o->firstSurface;
    // /convex gives the wall side -1; the plain modifier gives 1 and /both gives 0.
    parseDefine("/mirror/cpc/convex", {30, 60, 5});
    ASSERT_EQ(defineCpcMirror(o, wall), 0);
    EXPECT_EQ(newText(), "A terminal cone will be added, as output angle is not 90 degrees.\n");
    CpcShape s;
    ASSERT_TRUE(cpcShape(30 * kDeg, 60 * kDeg, 5, s));
    EXPECT_EQ(o->typeCode, kTypeCpc);
    EXPECT_EQ(o->wireframeKind, kWireCpc);
    EXPECT_EQ(o->surfaceCount, 2);
    EXPECT_EQ(o->boundingRadius, 0);
    ASSERT_EQ(o->userParameters.count, 3);
    EXPECT_EQ(o->userParameters.names[0], "input_angle");
    EXPECT_EQ(o->userParameters.names[2], "radius_exit");
    EXPECT_EQ(o->userParameters.values[1], 60);

    EXPECT_EQ(wall->side, -1);
    EXPECT_EQ(wall->reflectance, 1.0);
    EXPECT_EQ(wall->intercept, cpc_intercept);
    EXPECT_EQ(wall->normal, cpc_normal);
    EXPECT_NEAR(wall->extent[1], s.entranceRadius, 1e-12);
    EXPECT_NEAR(wall->extent[4], s.wallBottom, 1e-12);
    EXPECT_NEAR(wall->extent[5], s.wallTop, 1e-12);
    // The normal record comes first in the chain, then the intercept record.
    ASSERT_NE(wall->altSurfaces, nullptr);
    EXPECT_STREQ(wall->altSurfaces->routineName, "cpc_normal");
    EXPECT_EQ(wall->altSurfaces->kind, kNormalAlternate);
    ASSERT_NE(wall->altSurfaces->next, nullptr);
    EXPECT_STREQ(wall->altSurfaces->next->routineName, "cpc_intercept");
    EXPECT_EQ(wall->altSurfaces->next->kind, kInterceptAlternate);
    EXPECT_EQ(wall->altSurfaces->next->routine.intercept, cpc_intercept);

    SurfaceRecord* cone = wall->next;
    ASSERT_NE(cone, nullptr);
    EXPECT_EQ(cone->owner, o);
    EXPECT_EQ(cone->number, 2);
    EXPECT_EQ(cone->shapeCode, kShapeCone);
    EXPECT_EQ(cone->side, 1);
    // The cone points back to the wall through its type data.
    EXPECT_EQ(cone->typeData, wall);
    // The cone's z runs from its apex, so the object's z = 0 sits at coneApex and the cone ends at
    // the foot.
    EXPECT_NEAR(cone->extent[4], s.coneApex, 1e-12);
    EXPECT_NEAR(cone->extent[5], s.coneApex + s.wallBottom, 1e-12);

    // Placed, a radial ray meets the cone at the exit radius at z = 0 and widens to rc at l.
    place(o, {0, 0, 100});
    for (double f : {0.01, 0.5, 0.99}) {
        const double z = f * s.wallBottom;
        // For 30, 60, 5: wallBottom ≈ 6.83 and bottomRadius ≈ 6.83, so at f = 0.5 (z ≈ 3.42) the
        // distance is ≈ 5 + 3.42 · 1.83 / 6.83 ≈ 5.92.
        const Hit h = trace({0, 0, 100 + z}, {0, 1, 0});
        ASSERT_EQ(h.surface, cone) << f;
        EXPECT_NEAR(h.distance, 5 + z * (s.bottomRadius - 5) / s.wallBottom, 1e-9);
    }
    // One unit above the cone's top, the radial ray meets the wall instead.
    const Hit above = trace({0, 0, 100 + s.wallBottom + 1}, {0, 1, 0});
    EXPECT_EQ(above.surface, wall);

    // CPC surfaces take no other function.
    EXPECT_EQ(modifyAlt("/altsurfaces/grating", {1.1}), 0);
    EXPECT_EQ(modifyAlt("/altsurfaces/none", {1.1}), 0);
    EXPECT_NE(wall->altSurfaces, nullptr);
}

TEST_F(CpcTest, BuilderRefusalsInOrderAndTheConeMessage) {
    struct Case {
        std::initializer_list<double> values;
        const char* text;
    } cases[] = {
        {{20, 90, 0}, "ERROR: Exit radius must be greater than 0.\n"},
        {{95, 90.00001, 0.5}, "ERROR: Output angle must be less than or equal to 90.\n"},
        {{95, 0, 0.5}, "ERROR: Input angle must be less than or equal to 90.\n"},
        {{-1, 0, 0.5}, "ERROR: Output angle must be greater than 0.\n"},
        {{0, 30, 0.5}, "ERROR: Input angle must be greater than 0.\n"},
        {{40, 30, 0.5}, "ERROR: Input angle must be less than output angle.\n"},
        {{30, 30, 0.5}, "ERROR: Input angle must be less than output angle.\n"},
    };
    for (const Case& c : cases) {
        ObjectRecord* o = makeObject(kTypeMirror);
        parseDefine("/mirror/cpc", c.values);
        // A refusal returns 1, prints one line and leaves the object a one-surface mirror.
        EXPECT_EQ(defineCpcMirror(o, o->firstSurface), 1);
        EXPECT_EQ(newText(), c.text);
        EXPECT_EQ(o->surfaceCount, 1);
        EXPECT_EQ(o->firstSurface->altSurfaces, nullptr);
        EXPECT_EQ(o->firstSurface->next, nullptr);
        EXPECT_EQ(o->typeCode, kTypeMirror);
    }
    // Defaults 20, 90, 20; 90 and 90 pass (no cone, a wall of zero length); "both" is side 0.
    ObjectRecord* o = makeObject(kTypeMirror);
    parseDefine("/mirror/cpc/both", {});
    ASSERT_EQ(defineCpcMirror(o, o->firstSurface), 0);
    EXPECT_EQ(newText(), "A terminal cone will not be added, as output angle is 90 degrees.\n");
    // The missing values were filled with their defaults.
    EXPECT_EQ(numericValues[0], 20);
    EXPECT_EQ(numericValues[1], 90);
    EXPECT_EQ(numericValues[2], 20);
    EXPECT_EQ(o->surfaceCount, 1);
    EXPECT_EQ(o->firstSurface->side, 0);
    ObjectRecord* flat = makeObject(kTypeMirror);
    parseDefine("/mirror/cpc", {90, 90, 2});
    ASSERT_EQ(defineCpcMirror(flat, flat->firstSurface), 0);
    EXPECT_EQ(flat->firstSurface->side, 1);

    // Without memory for its records or its cone nothing is attached.
    ObjectRecord* starved = makeObject(kTypeMirror);
    parseDefine("/mirror/cpc", {20, 60, 1});
    // The builder's next block allocation fails.
    failNextModelBlocks(1);
    EXPECT_EQ(defineCpcMirror(starved, starved->firstSurface), 1);
    // Other text, such as the cone message, may come before the error.
    EXPECT_NE(newText().find("ERROR: Out of memory - command ignored.\n"), std::string::npos);
    EXPECT_EQ(starved->firstSurface->altSurfaces, nullptr);
    EXPECT_EQ(starved->surfaceCount, 1);
}

TEST_F(CpcTest, TwoCpcsInOneSearchEachWithItsOwnNormal) {
    ObjectRecord* first = makeCpc(20, 90, 2, {0, 0, 0});
    ObjectRecord* second = makeCpc(30, 60, 3, {40, 0, 0}, 15);
    CpcShape s1, s2;
    ASSERT_TRUE(cpcShape(20 * kDeg, 90 * kDeg, 2, s1));
    ASSERT_TRUE(cpcShape(30 * kDeg, 60 * kDeg, 3, s2));
    int hitsFirst = 0, hitsSecond = 0;
    for (int i = 0; i < 400; ++i) {
        const Vec3 from{uniform(-10, 50), uniform(-10, 10), uniform(-5, 30)};
        const Vec3 d{uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
        const Hit h = trace(from, d);
        if (h.noHit) continue;
        SurfaceRecord* s = h.surface;
        const CpcShape& shape = s->owner == first ? s1 : s2;
        // Cone hits are skipped because wallValue describes only the wall.
        if (s->shapeCode == kShapeCone) continue;
        (s->owner == first ? hitsFirst : hitsSecond)++;
        Vec3 local, n, own;
        toLocalPoint(h.point, local, s);
        EXPECT_NEAR(wallValue(shape, local), 0, 1e-9);
        // Trace the other CPC last, then ask for the normal of the one that was hit.
        Vec3 dummy{0, 0, 1};
        double nearest = -1;
        // Tracing the other CPC last means any state left by the last intercept belongs to it; the
        // hit surface's normal must still be its own.
        cpc_intercept(s->owner == first ? second->firstSurface : first->firstSurface, {40, 0, 5},
                      dummy, nearest);
        cpc_normal(s, local, n);
        cpcWallNormal(shape, local, own);
        // A dot product of 1 between unit normals means they are the same vector.
        EXPECT_NEAR(dot3(n, own), 1, 1e-12);
        // The hook's distance agrees with the nearest search.
        Vec3 unit = d;
        normalize3(unit);
        // The reported distance runs along the unit direction, not the raw one.
        EXPECT_NEAR(dot3(h.point - from, unit), h.distance, 1e-9);
    }
    EXPECT_GT(hitsFirst, 20);
    EXPECT_GT(hitsSecond, 20);
}

TEST_F(CpcTest, MissingParametersMeanNoWall) {
    ObjectRecord* o = makeCpc(20, 90, 2);
    // Clearing the parameter list leaves the hooks without any CPC shape to use.
    o->userParameters = UserParameterList{};
    double nearest = -1;
    Vec3 d{1, 0, 0};
    EXPECT_EQ(cpc_intercept(o->firstSurface, {0, 0, 5}, d, nearest), 0);
    Vec3 n;
    // The normal falls back to a finite value instead of NaN.
    cpc_normal(o->firstSurface, {2, 0, 0}, n); // the quadric's answer, no crash
    EXPECT_FALSE(std::isnan(n.x));
}

} // namespace
