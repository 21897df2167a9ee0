// The optics at a hit surface, on surfaces built in the object table.
#include <cmath>

#include "command/settings/settings.h"
#include "engine/optics/optics.h"
#include "engine/files/ray_files.h"
#include "tests/engine/engine_fixture.h"

namespace {

// A flat surface z = 0 whose normal hook gives +z.
void upNormal(SurfaceRecord*, const Vec3&, Vec3& normal) {
    // The surface and the point are ignored, so the normal is +z at every point.
    normal = {0, 0, 1};
}

// Each test gets one lens object with one surface whose normal hook is upNormal, so refraction and
// reflection see a flat face at z = 0.
class SurfaceOpticsTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        object = makeObject(kTypeLens, 1);
        surface = object->firstSurface;
        surface->normal = upNormal;
    }
    struct Result {
        Vec3 out;
        int totalInternal;
        double R;
    };
    // out starts as {7, 7, 7}, and the flag and R start at -1, so a test can tell which outputs
    // refractRay wrote. The hit point is the origin.
    Result refract(const Vec3& d, double n1, double n2, Vec3 out = {7, 7, 7}) {
        Result r{out, -1, -1};
        refractRay(surface, Vec3{}, d, n1, n2, r.out, r.totalInternal, r.R);
        return r;
    }

    ObjectRecord* object = nullptr;
    SurfaceRecord* surface = nullptr;
};

// Heads down onto the +z normal, tilted into x: 0 degrees gives (0, 0, -1).
Vec3 downAt(double degrees) {
    double a = degrees * M_PI / 180.0;
    return {std::sin(a), 0.0, -std::cos(a)};
}

// Exact equality, used to prove that a direction was left untouched.
bool same(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

// (0.6, 0, -0.8) divided by its 0.8 normal part is (0.75, 0, -1), and mirroring flips z to +1.
TEST_F(SurfaceOpticsTest, ReflectionMirrorsAndKeepsTangentRays) {
    Vec3 out;
    reflectRay(surface, Vec3{}, Vec3{0.6, 0, -0.8}, out);
    // Scaled to a unit normal component, not normalised.
    EXPECT_NEAR(out.x, 0.75, 1e-15);
    EXPECT_EQ(out.y, 0.0);
    EXPECT_NEAR(out.z, 1.0, 1e-15);
    // Approached from below, the faced normal still mirrors it back down.
    reflectRay(surface, Vec3{}, Vec3{0.6, 0, 0.8}, out);
    EXPECT_LT(out.z, 0.0);
    // A ray along the face has no normal component and comes back as it went in.
    reflectRay(surface, Vec3{}, Vec3{1, 0, 0}, out);
    EXPECT_TRUE(same(out, Vec3{1, 0, 0}));
}

TEST_F(SurfaceOpticsTest, FixedReflectanceWithoutFresnelOrCoating) {
    surface->reflectance = 0.1;
    Result r = refract(downAt(30), 1.0, 1.5);
    EXPECT_EQ(r.totalInternal, 0);
    EXPECT_EQ(r.R, 0.1);
    // Snell's law: sin 30 = 0.5 must equal 1.5 times the tangential length of the refracted
    // direction.
    EXPECT_NEAR(std::sin(30 * M_PI / 180), 1.5 * std::hypot(r.out.x, r.out.y), 1e-12);
    EXPECT_LT(r.out.z, 0.0);
    // -1 in both split globals shows that no coating split was reported.
    EXPECT_EQ(coatingTransmitted, -1.0);
    EXPECT_EQ(coatingAbsorbed, -1.0);
}

// The order of precedence is a coating model first, then a fixed surface reflectance, then the
// Fresnel flag.
TEST_F(SurfaceOpticsTest, FresnelFlagAppliesOnlyToSurfacesWithoutFixedReflectance) {
    setFresnelOn(1);
    EXPECT_NEAR(refract(downAt(0), 1.0, 1.5).R, 0.04, 1e-15);
    surface->reflectance = 0.1;
    EXPECT_EQ(refract(downAt(0), 1.0, 1.5).R, 0.1);
    // A coating model still applies to a surface with a fixed value.
    CoatingRecord fresnel{kCoatingFresnel, {}};
    opticsState().currentCoating = &fresnel;
    EXPECT_NEAR(refract(downAt(0), 1.0, 1.5).R, 0.04, 1e-15);
    setFresnelOn(0);
    // From 1.5 into 1.0 at normal incidence the result is the same 0.04, because only the squared
    // ratio of the difference to the sum counts.
    EXPECT_NEAR(refract(downAt(0), 1.5, 1.0).R, 0.04, 1e-15);
    // The reflectance uses the unit direction even when the caller's is longer.
    EXPECT_NEAR(refract(Vec3{0, 0, -5}, 1.0, 1.5).R, 0.04, 1e-15);
}

TEST_F(SurfaceOpticsTest, CoatingModelsReportTheirSplit) {
    CoatingRecord metal{kCoatingMetal, {0.5, 1, 1, 0, 1.2, 7}};
    opticsState().currentCoating = &metal;
    Result r = refract(downAt(0), 1.0, 1.5);
    // (1.2 - 1)^2 + 7^2 = 49.04 over (1.2 + 1)^2 + 7^2 = 53.84. With the absorb flag at 1 the rest
    // is absorbed.
    const double expected = (0.04 + 49) / (4.84 + 49);
    EXPECT_NEAR(r.R, expected, 1e-12);
    EXPECT_NEAR(coatingAbsorbed, 1 - expected, 1e-12);
    EXPECT_EQ(coatingTransmitted, 0.0);

    CoatingRecord lwir{kCoatingLwirMetal, {0.5, 0, 1, 1, 0, 0}};
    opticsState().currentCoating = &lwir;
    r = refract(downAt(0), 1.0, 1.5);
    EXPECT_NEAR(r.R, 0.2, 1e-15);
    EXPECT_NEAR(coatingTransmitted, 0.8, 1e-15);

    // The split of an earlier hit does not survive the next refraction.
    CoatingRecord other{7, {}};
    opticsState().currentCoating = &other;
    surface->reflectance = 0.3;
    r = refract(downAt(0), 1.0, 1.5);
    // The fixed 0.3 is used, and both split globals are back at -1 rather than left over from the
    // LWIR hit above.
    EXPECT_EQ(r.R, 0.3);
    EXPECT_EQ(coatingTransmitted, -1.0);
    EXPECT_EQ(coatingAbsorbed, -1.0);
}

TEST_F(SurfaceOpticsTest, TotalInternalReflectionKeepsTheFixedValueAndTheDirection) {
    surface->reflectance = 0.05;
    setFresnelOn(1);
    // asin(1 / 1.5) is about 41.8 degrees. Going 0.01 degree to either side decides between
    // reflection and transmission.
    const double critical = std::asin(1.0 / 1.5) * 180 / M_PI;
    Result r = refract(downAt(critical + 0.01), 1.5, 1.0);
    EXPECT_EQ(r.totalInternal, 1);
    EXPECT_EQ(r.R, 0.05);
    // Under total internal reflection the direction stays at its sentinel, and R keeps the fixed
    // 0.05 despite the Fresnel flag.
    EXPECT_TRUE(same(r.out, Vec3{7, 7, 7}));
    r = refract(downAt(critical - 0.01), 1.5, 1.0);
    EXPECT_EQ(r.totalInternal, 0);
}

TEST_F(SurfaceOpticsTest, TangentRayPassesAndClearsTheFlag) {
    surface->reflectance = 0.2;
    Vec3 out{7, 7, 7};
    int totalInternal = 1;
    double R = -1;
    // A ray along the face, with a normal component of 0, passes straight on, and the flag that
    // was set to 1 beforehand is cleared.
    refractRay(surface, Vec3{}, Vec3{0, 1, 0}, 1.5, 1.0, out, totalInternal, R);
    EXPECT_EQ(totalInternal, 0);
    EXPECT_EQ(R, 0.2);
    EXPECT_TRUE(same(out, Vec3{0, 1, 0}));
}

TEST_F(SurfaceOpticsTest, GratingOnASurfaceDiffractsAtTheTraceWavelength) {
    const double params[3] = {500, 0, 1};
    setWavelength(1, 1.0);
    setWavelengthIndex(1);
    Vec3 d{0, 0, -1};
    // 500 lines per mm at 1.0 micrometre gives f lambda = 0.5, which is the x cosine of the first
    // order at normal incidence. z stays negative, so the ray goes on through.
    ASSERT_EQ(gratingInteraction(surface, Vec3{}, d, 1.0, params), 1);
    EXPECT_NEAR(std::fabs(d.x), 0.5, 1e-12);
    EXPECT_LT(d.z, 0.0);
    // Twice the wavelength: f lambda = 1, nothing propagates and the direction stays.
    setWavelength(1, 2.0);
    Vec3 e{0.1, 0, -0.99};
    const Vec3 before = e;
    // The refusal returns 0 and leaves e exactly as it was.
    EXPECT_EQ(gratingInteraction(surface, Vec3{}, e, 1.0, params), 0);
    EXPECT_TRUE(same(e, before));
}
