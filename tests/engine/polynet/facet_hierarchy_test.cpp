// The facet hierarchy gives what the facet loop gives, to the last bit, on nets of every shape.
#include "engine/polynet/facet_hierarchy.h"

#include <cmath>
#include <cstring>

#include "engine/commands/placement_commands.h"
#include "engine/model/placement.h"
#include "engine/surfaces/surface_geometry.h"
#include "engine/trace/search_mode.h"
#include "platform/rand15.h"
#include "tests/engine/polynet_support.h"

namespace {

// Tests switch setNearestHitSearch, and restoring Hierarchy here keeps that choice from leaking
// into the next test.
class FacetHierarchyTest : public PolynetTest {
  protected:
    void TearDown() override {
        setNearestHitSearch(NearestHitSearch::Hierarchy);
        PolynetTest::TearDown();
    }

    // A ball cut into 2 x sectors x (rings - 1) triangles on shared corners.
    static PolynetRecord* ball(int rings, int sectors, double r) {
        // Builds rings + 1 rings of sectors corners each. The first and last rings lie at the
        // poles, so their corners are separate records at a single point.
        PolynetRecord* net = allocPolynet();
        std::vector<PolyPoint*> corners;
        for (int i = 0; i <= rings; ++i)
            for (int j = 0; j < sectors; ++j) {
                corners.push_back(allocPolyPoint());
                double theta = M_PI * i / rings, phi = 2 * M_PI * j / sectors;
                *corners.back() = {r * std::sin(theta) * std::cos(phi),
                                   r * std::sin(theta) * std::sin(phi), r * std::cos(theta)};
            }
        // j % sectors wraps j + 1 at the last sector back to the first column, which closes the
        // ball.
        auto at = [&](int i, int j) { return corners[i * sectors + j % sectors]; };
        for (int i = 0; i < rings; ++i)
            for (int j = 0; j < sectors; ++j) {
                // The first triangle is skipped on the last band and the second on the first, so
                // each pole band has one triangle per sector. For example, ball(9, 14, 3) has 8 x
                // 14 + 8 x 14 = 224 facets.
                if (i + 1 < rings) addFacetOn(net, {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
                if (i > 0) addFacetOn(net, {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
            }
        return net;
    }

    // Hexagons of six triangles about their centres: one at z = 1, then two on the same corners
    // at z = 0.
    static PolynetRecord* fans() {
        // Each hexagon gets fresh centre and rim records, so the two at z = 0 coincide in position
        // without sharing records, giving 18 facets in all.
        PolynetRecord* net = allocPolynet();
        for (double z : {1.0, 0.0, 0.0}) {
            PolyPoint* centre = allocPolyPoint();
            *centre = {0, 0, z};
            std::vector<PolyPoint*> rim;
            for (int k = 0; k < 6; ++k) {
                rim.push_back(allocPolyPoint());
                *rim.back() = {std::cos(k * M_PI / 3), std::sin(k * M_PI / 3), z};
            }
            for (int k = 0; k < 6; ++k)
                addFacetOn(net, {centre, rim[k], rim[(k + 1) % 6]});
        }
        return net;
    }

    // A square facet with a square hole, and one facet filling the hole.
    static PolynetRecord* frame() {
        PolynetRecord* net = allocPolynet();
        // The outer square gets the inner square as a second contour, and the facet at z = 0.5
        // covers that opening from above.
        PolygonRecord* p = addFacet(net, {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}});
        addContour(p, {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
        addFacet(net, {{-1, -1, 0.5}, {1, -1, 0.5}, {1, 1, 0.5}, {-1, 1, 0.5}});
        return net;
    }

    // Collects every vertex of every contour of every facet in list order, repeated wherever
    // facets meet; rays are then aimed through these points.
    static std::vector<Vec3> cornersOf(const PolynetRecord* net) {
        std::vector<Vec3> out;
        for (const PolygonRecord* p = net->firstPolygon; p; p = p->nextPolygon)
            for (const ContourNode* c = p->firstContour; c; c = c->nextContour)
                for (const VertexNode* v = c->firstVertex; v; v = v->next)
                    out.push_back(*v->point);
        return out;
    }

    // Holds the outputs that must agree between the two searches; quadric holds the three entries
    // copied from s->quadric[9] onward.
    struct Outcome {
        int found = 0, facet = -1;
        double nearest = -1, quadric[3] = {}, reflectance = 0, absorbtion = 0;
        long ties = 0;
    };

    // Clears the last facet and the tie tally, and sets reflectance and absorbtion to -1. Any
    // output the search does not write then shows that starting value rather than the previous
    // shot's.
    static Outcome shoot(SurfaceRecord* s, NearestHitSearch search, const Vec3& from, Vec3 d) {
        setNearestHitSearch(search);
        polynetTraceState().lastHitFacet = -1;
        polynetTraceState().equalDistanceHits = 0;
        s->reflectance = s->absorbtion = -1;
        Outcome o;
        o.found = polynetIntercept(s, from, d, o.nearest);
        o.facet = polynetLastHitFacet;
        std::memcpy(o.quadric, &s->quadric[9], sizeof o.quadric);
        o.reflectance = s->reflectance;
        o.absorbtion = s->absorbtion;
        o.ties = polynetEqualDistanceHits;
        return o;
    }

    // Both searches give the same bits; the hierarchy's tally is the number of further facets at
    // exactly the nearest distance. Returns the hierarchy's outcome.
    static Outcome expectSame(SurfaceRecord* s, const Vec3& from, const Vec3& d) {
        // Each shoot resets the shared state itself, so running the loop first cannot leak into
        // the hierarchy's result.
        Outcome plain = shoot(s, NearestHitSearch::PlainLoop, from, d);
        Outcome tree = shoot(s, NearestHitSearch::Hierarchy, from, d);
        EXPECT_EQ(tree.found, plain.found);
        // memcmp compares the bits, so even the sign of a zero distance must match.
        EXPECT_EQ(std::memcmp(&tree.nearest, &plain.nearest, sizeof(double)), 0)
            << tree.nearest << " " << plain.nearest;
        EXPECT_EQ(tree.facet, plain.facet);
        EXPECT_EQ(std::memcmp(tree.quadric, plain.quadric, sizeof tree.quadric), 0);
        EXPECT_EQ(tree.reflectance, plain.reflectance);
        EXPECT_EQ(tree.absorbtion, plain.absorbtion);
        // With no hit there is no nearest distance at which to tally ties.
        if (!tree.found) return tree;
        // facetRayDistance is given the ray in the surface's own frame, with a unit direction.
        Vec3 local, origin;
        toLocalDirection(d, local, s);
        normalize3(local);
        toLocalPoint(from, origin, s);
        // Starts at -1 so that the hit facet itself is not counted; for example, three facets at
        // the nearest distance give 2.
        long atNearest = -1;
        const auto* net = static_cast<const PolynetRecord*>(s->typeData);
        for (const PolygonRecord* p = net->firstPolygon; p; p = p->nextPolygon)
            atNearest += facetRayDistance(p, origin, local) == tree.nearest;
        EXPECT_EQ(tree.ties, atNearest);
        // The loop's tally can only be larger, because it also keeps ties that a nearer facet
        // later beats.
        EXPECT_LE(tree.ties, plain.ties);
        return tree;
    }
};

// Captureless lambdas convert to this plain function pointer.
struct NetCase {
    const char* name;
    PolynetRecord* (*make)();
};

TEST_F(FacetHierarchyTest, FindsWhatTheFacetLoopFinds) {
    const NetCase cases[] = {
        {"ball", [] { return ball(9, 14, 3); }},
        {"cube", [] { return cube(1.5); }},
        {"fans", fans},
        {"frame", frame},
        {"one facet",
         [] {
             PolynetRecord* n = allocPolynet();
             addFacet(n, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
             return n;
         }},
        {"no facet", [] { return allocPolynet(); }},
        {"300 facets on the same corners",
         [] {
             PolynetRecord* n = allocPolynet();
             for (int i = 0; i < 300; ++i)
                 addFacet(n, {{-1, -1, 0.5}, {1, -1, 0.5}, {0, 1, 0.5}});
             return n;
         }},
    };
    // A fixed seed makes the 400 and 100 random rays the same on every run.
    platform::Rand15 rng(7);
    auto random = [&] { return Vec3{2 * rng.unit() - 1, 2 * rng.unit() - 1, 2 * rng.unit() - 1}; };
    for (const NetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from reset engine state before building its net.
        resetEngineState();
        PolynetRecord* net = c.make();
        // Builds the hierarchy that the next lines inspect.
        polynetFacetsChanged(net);
        ASSERT_NE(facetHierarchyOf(net), nullptr);
        EXPECT_LE(facetHierarchyOf(net)->tree().stackBound(), BoundingHierarchy<float>::kStackSize);
        // Even 300 facets with identical boxes must fit within 8 levels.
        EXPECT_LE(facetHierarchyOf(net)->tree().levels(), 8); // identical boxes make no chain
        ObjectRecord* o = netObject(net);
        SurfaceRecord* s = o->firstSurface;
        const std::vector<Vec3> corners = cornersOf(net);
        // Through every shared corner and edge middle from three sides, and along every edge.
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const Vec3& a = corners[i];
            // The last corner pairs with the first.
            const Vec3& b = corners[i + 1 < corners.size() ? i + 1 : 0];
            for (const Vec3& from : {Vec3{5, 0.3, 7}, Vec3{-6, 2, -0.5}, Vec3{0, 0, -9}}) {
                expectSame(s, from, a - from);
                expectSame(s, from, 0.5 * (a + b) - from);
            }
            // Starts two edge lengths behind a, on the line through a and b, and runs along it;
            // the next shot starts on a itself.
            expectSame(s, a + 2.0 * (a - b), b - a);
            expectSame(s, a, b - a);
            // Shoots along each axis from 4 units out, through the corner.
            for (const Vec3& d : {Vec3{0, 0, 1}, Vec3{0, -1, 0}, Vec3{1, 0, 0}})
                expectSame(s, a - 4.0 * d, d);
        }
        for (int i = 0; i < 400; ++i) {
            // Odd draws are scaled by 6 and even ones by 1, so many rays start among the facets.
            Vec3 from = (i % 2 ? 6.0 : 1.0) * random(); // many from inside the net
            expectSame(s, from, 1.5 * random() - from);
        }
        // Moving the object by (10, -3, 2) and turning it 30 degrees about z tests the local-frame
        // conversion of both searches.
        translatePlacement(10, -3, 2, o->globalToLocal, o->localToGlobal);
        rotatePlacementZ(30, o->globalToLocal, o->localToGlobal);
        o->placed = 1;
        setobj(o);
        for (int i = 0; i < 100; ++i) {
            // Rays start near the moved centre and aim back at it with a random offset.
            Vec3 from = Vec3{10, -3, 2} + 6.0 * random();
            expectSame(s, from, Vec3{10, -3, 2} - from + random());
        }
    }
}

TEST_F(FacetHierarchyTest, TheTallyCountsOnlyTiesAtTheNearestDistance) {
    // Facets 1 and 2 at z = 2, 3 at z = 1, 4 and 5 at z = 3: the loop also counts a tie that a
    // nearer facet beats later.
    PolynetRecord* net = allocPolynet();
    // Facets are numbered from 1 in the order added: 1 and 2 at z = 2, 3 at z = 1, and 4 and 5 at
    // z = 3.
    for (double z : {2.0, 2.0, 1.0, 3.0, 3.0})
        addFacet(net, {{0, 0, z}, {2, 0, z}, {2, 2, z}, {0, 2, z}});
    polynetFacetsChanged(net);
    SurfaceRecord* s = netObject(net)->firstSurface;
    const struct {
        Vec3 from, d;
        int facet;
        long plainTies, treeTies;
    } rows[] = {{{1, 1, 0}, {0, 0, 1}, 3, 1, 0}, {{1, 1, 4}, {0, 0, -1}, 4, 2, 1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.facet);
        Outcome plain = shoot(s, NearestHitSearch::PlainLoop, r.from, r.d);
        Outcome tree = shoot(s, NearestHitSearch::Hierarchy, r.from, r.d);
        EXPECT_EQ(plain.facet, r.facet);
        EXPECT_EQ(tree.facet, r.facet);
        EXPECT_EQ(plain.ties, r.plainTies);
        EXPECT_EQ(tree.ties, r.treeTies);
    }
}

TEST_F(FacetHierarchyTest, ANetEditedAfterATraceIsSearchedAsEdited) {
    // A cube built by the command, its bottom (facet 1) listed with its normal inward.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    // Corner k takes x from bit 0, y from bit 1 and z from bit 2, each -1 or +1. The first face,
    // corners 0 1 3 2, is the bottom at z = -1.
    std::vector<std::string> lines = {"polynet/start cube"};
    for (const auto& f : faces) {
        lines.insert(lines.end(), {"polynet/polygon", "polynet/chain"});
        for (int k : f)
            lines.push_back("polynet/point " + std::to_string(k & 1 ? 1.0 : -1.0) + " " +
                            std::to_string(k & 2 ? 1.0 : -1.0) + " " +
                            std::to_string(k & 4 ? 1.0 : -1.0));
        lines.push_back("polynet/close");
    }
    lines.push_back("polynet/finish");
    // Each line goes through run and must succeed before the next one runs.
    for (const auto& l : lines)
        ASSERT_TRUE(run(l)) << l;
    PolynetRecord* net = objectPolynet(1);
    ASSERT_NE(facetHierarchyOf(net), nullptr);
    SurfaceRecord* s = getObject(0)->firstSurface;
    // Shooting straight up from z = -5, the first face met is the bottom one.
    auto up = [s] { return expectSame(s, {0.2, 0.1, -5}, {0, 0, 1}); };
    // The third quadric entry flips from 1 to -1 once the net is normalized, and both searches
    // must see the same value.
    EXPECT_EQ(up().quadric[2], 1);
    ASSERT_TRUE(run("polynet/normalize 1"));
    EXPECT_EQ(up().quadric[2], -1);
    // The reflect and absorbtion values set on facet 1 must come back from the hit.
    ASSERT_TRUE(run("polynet/modify 1 1 reflect=0.25 absorbtion=0.5"));
    const Outcome o = up();
    EXPECT_EQ(o.reflectance, 0.25);
    EXPECT_EQ(o.absorbtion, 0.5);
    // A facet added without a new hierarchy is searched facet by facet until one is built.
    addFacet(net, {{-2, -2, -3}, {2, -2, -3}, {2, 2, -3}, {-2, 2, -3}});
    EXPECT_EQ(facetHierarchyOf(net), nullptr);
    EXPECT_EQ(up().facet, 7);
    // Rebuilding the hierarchy must not change the answer.
    polynetFacetsChanged(net);
    ASSERT_NE(facetHierarchyOf(net), nullptr);
    EXPECT_EQ(up().facet, 7);
    // Deleted and its records handed out again: the new net has no hierarchy of the old one's.
    ASSERT_TRUE(deleteObject("object", 1));
    ASSERT_TRUE(run("polynet/belt nfacets=8"));
    const int belt = takePolynetPartRequest().objectNumber;
    EXPECT_NE(facetHierarchyOf(objectPolynet(belt)), nullptr);
    expectSame(getObject(belt - 1)->firstSurface, {0, 0, 0.01}, {1, 0.2, 0});
}

// Runs polynetCheckNormals once under each search mode on identically built nets. It requires the
// same printed text and, bit for bit, the same normals afterwards.
TEST_F(FacetHierarchyTest, TheNormalCheckJudgesAsTheLoopDoes) {
    const NetCase cases[] = {
        {"ball, facets turned",
         [] {
             PolynetRecord* n = ball(7, 10, 2);
             int i = 0;
             for (PolygonRecord* p = n->firstPolygon; p; p = p->nextPolygon)
                 if (++i % 5 == 0) {
                     // Normal and plane constant are negated together, so the facet's plane stays
                     // where it was and only its orientation turns.
                     p->normal = -1.0 * p->normal;
                     p->planeConstant = -p->planeConstant;
                 }
             return n;
         }},
        {"cube, one facet turned", [] { return cube(1, 3); }},
        {"cube and a facet inside it",
         [] {
             PolynetRecord* n = cube(1);
             addFacet(n, {{-0.5, -0.5, 0}, {0.5, -0.5, 0}, {0.5, 0.5, 0}, {-0.5, 0.5, 0}});
             return n;
         }},
    };
    for (const NetCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string said[2];
        std::vector<Vec3> normals[2];
        for (int mode = 0; mode < 2; ++mode) {
            // Both modes start from a reset engine and a freshly built net, so the second run does
            // not see the normals corrected by the first.
            resetEngineState();
            setNearestHitSearch(mode ? NearestHitSearch::Hierarchy : NearestHitSearch::PlainLoop);
            PolynetRecord* net = c.make();
            polynetFacetsChanged(net);
            // The check below is called on object 1.
            ASSERT_EQ(netObject(net)->number, 1);
            // Clears earlier output so that the next newScreen holds only what the check printed.
            newScreen();
            ASSERT_EQ(polynetCheckNormals(1), 1);
            said[mode] = newScreen();
            for (const PolygonRecord* p = net->firstPolygon; p; p = p->nextPolygon)
                normals[mode].push_back(p->normal);
            // The hierarchy follows the turned normals.
            expectSame(getObject(0)->firstSurface, {0.1, 0.2, -5}, {0.01, 0, 1});
        }
        EXPECT_EQ(said[1], said[0]);
        ASSERT_EQ(normals[1].size(), normals[0].size());
        for (std::size_t i = 0; i < normals[0].size(); ++i)
            EXPECT_EQ(std::memcmp(&normals[1][i], &normals[0][i], sizeof(Vec3)), 0) << i;
    }
}

} // namespace
