// The view's arithmetic: drags and keys to angles, snapping and the first increment, the pane of
// a point, client points to model points, workbox texts, progress, page layout, header, the
// monochrome rule and bounded command texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "command/settings/settings.h"
#include "display/plot/plot_primitives.h"
#include "display/views/view_modes.h"
#include "ui/core/view_geometry.h"
#include "ui/core/view_state.h"

// Worked numbers: a drag of -400 across 803 pixels adds 400/803 of 180 degrees, so 45 + 89.66 =
// 134.66. A drag of 100 over 500 pixels removes 100/500 of 90 degrees, so 20 - 18 = 2.
TEST(ViewAngles, AzElDragAndItsLimits) {
    double az = 45, el = 20;
    ASSERT_TRUE(applyAzElDrag(az, el, -400, 100, 803, 500));
    EXPECT_DOUBLE_EQ(az, 134.6637608966376);
    EXPECT_DOUBLE_EQ(el, 2.0);
    // The whole width to the left adds 180 degrees, brought back into range.
    az = 45;
    el = 20;
    // 45 + 180 = 225, which normalises to 225 - 360 = -135; the elevation stays 20 because the
    // vertical drag is zero.
    applyAzElDrag(az, el, -803, 0, 803, 500);
    EXPECT_DOUBLE_EQ(az, -135.0);
    // Dragged far down, the elevation stops at 90 exactly.
    applyAzElDrag(az, el, 0, -5000, 803, 500);
    EXPECT_EQ(el, 90.0);
    // A client without width or height changes nothing.
    az = 45;
    el = 20;
    // Returns false before any arithmetic, so a zero width or height neither divides by zero nor
    // touches the angles.
    EXPECT_FALSE(applyAzElDrag(az, el, 10, 10, 0, 500));
    EXPECT_FALSE(applyAzElDrag(az, el, 10, 10, 803, 0));
    EXPECT_EQ(az, 45.0);
    EXPECT_EQ(el, 20.0);
}

TEST(ViewAngles, NormalisingMatchesStepsOf360WithoutLooping) {
    // Reference result by repeated 360-degree steps; the comparisons are strict, so exactly 180
    // and -180 stay as they are.
    auto stepped = [](double a) {
        while (a > 180.0) a -= 360.0;
        while (a < -180.0) a += 360.0;
        return a;
    };
    for (double a : {180.0, -180.0, 181.0, -181.0, 540.0, 900.0, -900.0, 725.5, 1e6, -1e6 + 0.5}) {
        double az = a, el = 0;
        normalizeAngles(az, el);
        EXPECT_DOUBLE_EQ(az, stepped(a)) << a;
    }
    // At 1e300 a step of 360 no longer changes the value, so a stepping loop would never end; the
    // call must still bring the azimuth within ±180 and clamp the elevation to -90.
    double az = 1e300, el = -1e300;
    normalizeAngles(az, el); // returns (no endless loop), in range
    EXPECT_LE(std::fabs(az), 180.0);
    EXPECT_EQ(el, -90.0);
    double nan = std::nan(""), e2 = 95;
    // A NaN azimuth still lets the elevation be clamped, from 95 down to 90.
    normalizeAngles(nan, e2);
    EXPECT_EQ(e2, 90.0);
}

TEST(ViewGrid, SnappingRoundsHalvesAwayFromZero) {
    // 14.9 / 10 = 1.49 rounds to 1, giving 10; 15 / 10 = 1.5 rounds away from zero to 2, and -15
    // gives -2.
    EXPECT_EQ(snapCoordinate(14.9, 10), 10.0);
    EXPECT_EQ(snapCoordinate(15, 10), 20.0);
    EXPECT_EQ(snapCoordinate(-15, 10), -20.0);
    EXPECT_EQ(snapCoordinate(0, 10), 0.0);
    EXPECT_EQ(snapCoordinate(-4.9, 10), 0.0);
    // An increment not above 0 leaves the axis alone.
    EXPECT_EQ(snapCoordinate(14.9, 0), 14.9);
    EXPECT_EQ(snapCoordinate(14.9, -1), 14.9);
}

TEST(ViewGrid, FirstIncrementKeepsTheRatioBetween5And50) {
    // 150 with an increment of 100 gives a ratio of 1.5, below 5, so the smaller increment 10 is
    // taken, ratio 15; 600 with 100 gives 6, already inside the band.
    EXPECT_EQ(firstGridIncrement(150), 10.0); // 150 / 100 < 5
    EXPECT_EQ(firstGridIncrement(600), 100.0);
    EXPECT_EQ(firstGridIncrement(100), 10.0);
    // Zero, negative and infinite widths fall back to an increment of 1.
    EXPECT_EQ(firstGridIncrement(0), 1.0);
    EXPECT_EQ(firstGridIncrement(-3), 1.0);
    EXPECT_EQ(firstGridIncrement(INFINITY), 1.0);
    for (double w : {0.0012, 0.37, 1.0, 4.99, 5.0, 9.99, 10.0, 49.9, 50.0, 99.9, 150.0, 1234.5, 9.9e7}) {
        const double g = firstGridIncrement(w);
        EXPECT_GE(w / g, 5.0 - 1e-9) << w;
        EXPECT_LT(w / g, 50.0 + 1e-9) << w;
    }
}

TEST(ViewPanes, ThePaneOfAPoint) {
    // Arguments are the point, then the pane centre. Left-top is X, left-bottom Y, right-top Z,
    // right-bottom the 3-D pane. On the vertical divide the point belongs to the Y pane in both
    // rows; on the horizontal divide, right of centre, it belongs to Z.
    EXPECT_EQ(paneOfPoint(100, 100, 400, 300), Pane::X);
    EXPECT_EQ(paneOfPoint(100, 400, 400, 300), Pane::Y);
    EXPECT_EQ(paneOfPoint(400, 100, 400, 300), Pane::Y); // px = cx is the y pane
    EXPECT_EQ(paneOfPoint(400, 400, 400, 300), Pane::Y);
    EXPECT_EQ(paneOfPoint(500, 100, 400, 300), Pane::Z);
    EXPECT_EQ(paneOfPoint(500, 300, 400, 300), Pane::Z);
    EXPECT_EQ(paneOfPoint(500, 400, 400, 300), Pane::ThreeD);
}

class ClientToModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetQelViewState();
        resetViewModeState();
        resetSettingsState();
        resetPlotState();
        auto& v = qelViewState();
        // Worked through the x pane below: z = (30 - 10) / 2 = 10 and y = (60 - 20) / 4 = 10.
        v.xPaneMap = {10, 20, 2, 4};
        v.yPaneMap = {0, 0, 1, 1};
        v.zPaneMap = {100, 50, 10, 10};
    }
    // TearDown repeats the resets, so no mode or pane map carries over into later tests.
    void TearDown() override { SetUp(); }
};

TEST_F(ClientToModelTest, FourViewsMapThroughThePaneUnderThePoint) {
    setOrthogonalMode(1);
    double p[3] = {7, 7, 7};
    EXPECT_TRUE(ClientToModel(30, 60, p)); // x pane: z from x, y from y
    EXPECT_EQ(p[2], 10.0);
    EXPECT_EQ(p[1], 10.0);
    EXPECT_EQ(p[0], 7.0);
    double q[3] = {7, 7, 7};
    EXPECT_FALSE(ClientToModel(700, 500, q)); // the 3-D pane maps nothing
    EXPECT_EQ(q[0], 7.0);
    double r[3] = {7, 7, 7};
    // Through the z-pane map: x = (600 - 100) / 10 = 50 and y = (100 - 50) / 10 = 5; z keeps its
    // old value.
    EXPECT_TRUE(ClientToModel(600, 100, r)); // z pane: x and y
    EXPECT_EQ(r[0], 50.0);
    EXPECT_EQ(r[1], 5.0);
    EXPECT_EQ(r[2], 7.0);
}

TEST_F(ClientToModelTest, SingleViewsAndTheFilm) {
    double p[3] = {1, 2, 3};
    EXPECT_FALSE(ClientToModel(30, 60, p)); // the system view maps nothing
    EXPECT_EQ(p[0], 1.0);
    setViewModes(systemMode, filmMode, energyMode, kViewAxisY);
    // The y-pane map is the identity, so client x becomes z (30) and client y becomes x (60); y
    // keeps 2.
    EXPECT_TRUE(ClientToModel(30, 60, p)); // y pane: z and x
    EXPECT_EQ(p[2], 30.0);
    EXPECT_EQ(p[0], 60.0);
    EXPECT_EQ(p[1], 2.0);
    setViewModes(systemMode, 1, energyMode, 0);
    // In film mode the z-pane map applies: (200 - 100) / 10 = 10 and (150 - 50) / 10 = 10.
    EXPECT_TRUE(ClientToModel(200, 150, p));
    EXPECT_EQ(p[0], 10.0);
    EXPECT_EQ(p[1], 10.0);
}

TEST(ViewWorkbox, TextsSkipAFlatAxis) {
    const double a[3] = {-10, 5, 3}, b[3] = {30, 5, -1};
    // Each axis with a nonzero span gives one command with half size and centre. x spans -10..30,
    // so xs = 20 and xc = 10. y is flat at 5 and gives nothing. z spans 3..-1, so zs = 2 and zc =
    // 1, whatever the order of the corners.
    const auto texts = workboxTexts(a, b);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "set/workbox xs=            20 xc=            10");
    EXPECT_EQ(texts[1], "set/workbox zs=             2 zc=             1");
    const double c[3] = {0, 0, 0};
    EXPECT_TRUE(workboxTexts(c, c).empty());
    const double inf[3] = {INFINITY, 0, 0};
    // A non-finite corner gives no commands at all, not just a skipped axis.
    EXPECT_TRUE(workboxTexts(c, inf).empty());
}

TEST(ViewProgress, TextsOfTheFraction) {
    // The percentage sits in a two-character field followed by blanks; a negative fraction reports
    // an escape, and NaN shows as 0.
    EXPECT_EQ(progressText(0.5), "50 % Complete       ");
    EXPECT_EQ(progressText(0.05), " 5 % Complete       ");
    EXPECT_EQ(progressText(-1), "Escaped                    ");
    EXPECT_EQ(progressText(std::nan("")), " 0 % Complete       ");
}

TEST(ViewPrinting, PageLayoutHeaderAndMonochromeRule) {
    // Without a solid image each side keeps 95 percent of the page, truncated, whatever the ratio:
    // 9583 × 0.95 = 9103.85 gives 9103, and 13699 × 0.95 = 13014.05 gives 13014.
    const PageLayout p = pageLayout(9583, 13699, false, 1.6);
    EXPECT_EQ(p.width, 9103);
    EXPECT_EQ(p.height, 13014);
    EXPECT_EQ(p.left, 227);
    EXPECT_EQ(p.top, 325);
    // A solid image keeps the screen's proportions.
    const PageLayout s = pageLayout(13699, 9583, true, 803.0 / 500.0);
    EXPECT_EQ(s.width, 13014);
    EXPECT_EQ(s.height, static_cast<int>(13014 / (803.0 / 500.0)));
    EXPECT_NEAR(static_cast<double>(s.height) / s.width, 500.0 / 803.0, 1e-3);

    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 8;
    t.tm_hour = 23;
    t.tm_min = 5;
    t.tm_wday = 2;
    // Hour 23 prints as 11 with PM, the weekday name comes from tm_wday, and two blanks separate
    // the date from the file name.
    EXPECT_EQ(printHeader(t, "lens.opt"), "11:05PM Tue, Dec 08, 2026  lens.opt");

    // Of these cases, only a false first argument with 2 as the second picks the monochrome table.
    EXPECT_TRUE(useMonochromeTable(false, 2));
    EXPECT_FALSE(useMonochromeTable(true, 2));
    EXPECT_FALSE(useMonochromeTable(false, 8));
    EXPECT_FALSE(useMonochromeTable(false, 256));
}

TEST(ViewCommands, BoundedTextsRefuseWhatTheReaderWouldCut) {
    // printf-style formatting; %lg prints the shortest form, so -2.0 shows as -2 and 0.0 as 0.
    EXPECT_EQ(boundedCommandText("translate/global %s %lg %lg %lg", "lens1", 1.5, -2.0, 0.0),
              "translate/global lens1 1.5 -2 0");
    const std::string long250(250, 'a');
    // 250 characters is the longest text accepted; one more gives an empty optional, not a cut
    // text.
    EXPECT_TRUE(boundedCommandText("%s", long250.c_str()).has_value());
    const std::string long251(251, 'a');
    EXPECT_FALSE(boundedCommandText("%s", long251.c_str()).has_value());
}
