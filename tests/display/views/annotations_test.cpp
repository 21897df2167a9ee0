/*
 * Tests the annotation drawing routines: grid ticks on a workbox face, the grid increment reset,
 * the grid label, the workbox outline, the corner axis triad, the dimension box and the plot
 * frame. Each fixture test binds drawing to a headless 800 by 600 host and a recording surface,
 * looks along angles 0, 0 at the origin and sets a window of -200..200 by -150..150. Results are
 * read as captured segments, as text calls on the surface, or as records in a display file. Grid
 * drawing and the grid label need annotationState().gridOn set to 1 before they draw anything.
 */
#include <algorithm>

#include "display/views/annotations.h"
#include "display/plot/plot_files.h"
#include "tests/display/view_fixture.h"

namespace {

using displaytest::near;
using displaytest::Segment;
using displaytest::ViewTest;
using Lines = std::vector<std::string>;

class AnnotationTest : public ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        beginViewDraw(host, surface);
        setViewFromAngles(0, 0, {0, 0, 0});
        setWindow(-200, 200, -150, 150);
    }
    // True when any recorded call is a text call whose last word is the given text, because the
    // match needs a space before it: a call ending " X" matches "X", but one ending "XY" does not.
    bool drewText(const std::string& text) {
        auto d = surface.drawing();
        return std::any_of(d.begin(), d.end(), [&](const std::string& c) {
            return c.starts_with("text ") && c.ends_with(" " + text);
        });
    }
    HeadlessViewHost host{800, 600};
};

TEST_F(AnnotationTest, GridTicksRunAlongTheWorkboxEdgesOfThePlane) {
    EXPECT_TRUE(capture([] { drawGrid(2); }).empty()); // grids off
    annotationState().gridOn = 1;
    // The fixture workbox runs -75..75 in x and -50..50 in y, so with an increment of 10 plane 2
    // gets 15 x positions and 11 y positions, and each position gets one tick from each opposite
    // edge.
    auto s = capture([] { drawGrid(2); });
    // x: -70..70 (15 positions), y: -50..50 (11), two ticks each.
    ASSERT_EQ(s.size(), 2u * (15 + 11));
    for (const Segment& t : s) {
        EXPECT_EQ(t.colour, 6);
        EXPECT_EQ(t.p.z, -100); // on the lower z face
    }
    // The first x tick starts on the lower y edge and runs 3 units inward; the second is its twin,
    // running from the upper edge at 50 to 47.
    EXPECT_TRUE(near(s[0].p, {-70, -50, -100}) && near(s[0].q, {-70, -47, -100}));
    EXPECT_TRUE(near(s[1].p, {-70, 50, -100}) && near(s[1].q, {-70, 47, -100}));
    // The tick on the axis itself is longer.
    EXPECT_TRUE(near(s[14].p, {0, -50, -100}) && near(s[14].q, {0, -46, -100}));
    // The 2 × 15 = 30 x ticks come first, so index 30 is the first y tick, which starts on the
    // lower x edge at -75.
    EXPECT_TRUE(near(s[30].p, {-75, -50, -100}) && near(s[30].q, {-72, -50, -100}));
    EXPECT_EQ(plotState().currentColour, 15);
}

TEST_F(AnnotationTest, GridPlanesAndUnusableIncrements) {
    annotationState().gridOn = 1;
    auto s = capture([] { drawGrid(0); }); // y and z, on the lower x face
    EXPECT_EQ(s.size(), 2u * (11 + 21));
    EXPECT_EQ(s[0].p.x, -75);
    // A zero y increment leaves plane 0 with no ticks at all, not merely without its y ticks.
    setGridIncrement(1, 0);
    EXPECT_TRUE(capture([] { drawGrid(0); }).empty());
    setGridIncrement(1, 10);
    setGridIncrement(2, 0.001); // 200,001 positions on z: that axis is left out
    s = capture([] { drawGrid(0); });
    // Only the two ticks at each of the 11 y positions remain.
    EXPECT_EQ(s.size(), 2u * 11);
    // There is no plane 3, so nothing is drawn.
    EXPECT_TRUE(capture([] { drawGrid(3); }).empty());
}

TEST_F(AnnotationTest, ResetGridIncrementBringsItIntoRange) {
    WorkboxRecord box = workbox;
    box.halfSize[2] = 10;
    setWorkbox(box);
    for (int axis = 0; axis < 3; ++axis)
        setGridIncrement(axis, 0.01);
    // With a z half size of 10, an increment of 0.01 gives 10 / 0.01 = 1000, outside 5..50, so the
    // x and y increments are set to 1 cm and a message reports it.
    resetGridIncrement();
    EXPECT_DOUBLE_EQ(gridIncrements[0], 1.0);
    EXPECT_DOUBLE_EQ(gridIncrements[1], 1.0);
    EXPECT_NE(screen().find("Grid increment has been reset to 1.000000 cm."), std::string::npos);
    const std::string before = screen();
    resetGridIncrement(); // 10 / 1 lies in 5..50: no change, no message
    EXPECT_EQ(screen(), before);
    setGridIncrement(0, 1000);
    // An increment of 1000 gives 10 / 1000 = 0.01, below 5, so it is reset to 1 as well.
    resetGridIncrement();
    EXPECT_NEAR(gridIncrements[0], 1.0, 1e-9);
    for (double bad : {0.0, -2.0}) {
        setGridIncrement(0, bad);
        resetGridIncrement(); // must come back, and leave it alone
        EXPECT_EQ(gridIncrements[0], bad);
    }
    setGridIncrement(0, 1);
    // With a z half size of 0 the increment of 1 is left as it is.
    box.halfSize[2] = 0;
    setWorkbox(box);
    resetGridIncrement();
    EXPECT_EQ(gridIncrements[0], 1);
}

// When every digit after the point is zero, one zero is kept after the point, so "2.000000"
// becomes "2.0". A string with no point, such as "100", is returned whole.
TEST(TrimTrailingZeros, KeepsOneCharacterAfterTheLastNonZero) {
    EXPECT_EQ(trimTrailingZeros("1.500000"), "1.50");
    EXPECT_EQ(trimTrailingZeros("2.000000"), "2.0");
    EXPECT_EQ(trimTrailingZeros("10.000000"), "10.0");
    EXPECT_EQ(trimTrailingZeros("0.000000"), "0.0");
    EXPECT_EQ(trimTrailingZeros("1.234567"), "1.234567");
    EXPECT_EQ(trimTrailingZeros("100"), "100");
}

TEST_F(AnnotationTest, GridLabelNamesIncrementAndUnit) {
    drawGridLabel(2.5);
    // With grids off no label is drawn.
    EXPECT_FALSE(drewText("GRID = 2.50 cm."));
    annotationState().gridOn = 1;
    // Unit 1 makes the label read mm instead of cm.
    setCurrentUnit(1);
    drawGridLabel(2.5);
    EXPECT_TRUE(drewText("GRID = 2.50 mm."));
    EXPECT_EQ(plotState().textHeightDivisor, 300);
    EXPECT_EQ(plotState().currentColour, 6);
}

TEST_F(AnnotationTest, WorkboxOutlineHasTwelveEdgesAndRestoresTheColour) {
    setPenColor(5);
    // The first argument is the centre and the second acts as half sizes, as the total length
    // below shows.
    auto s = capture([] { drawWorkboxOutline({1, 2, 3}, {10, 20, 30}); });
    ASSERT_EQ(s.size(), 12u);
    double total = 0;
    for (const Segment& e : s) {
        EXPECT_EQ(e.colour, 1);
        total += displaytest::length(e);
    }
    // Four edges run along each axis, each twice its half size: 4 × (2·10 + 2·20 + 2·30) = 480.
    EXPECT_DOUBLE_EQ(total, 4 * (20 + 40 + 60));
    // The outline draws in colour 1, yet the pen colour index set before it is 5 again afterwards.
    EXPECT_EQ(plotState().currentColourIndex, 5);
}

TEST_F(AnnotationTest, AxisTriadDrawsInTheCornerAndRestoresTheState) {
    setEyeDistance(500);
    plotState().textHeightDivisor = 280;
    const PlotRange viewport = plotState().viewport;
    PlotRange during;
    // The last three arguments are per-axis flags. All three strokes are drawn, but only the axes
    // flagged 1 are labelled: X and Z here, and not Y.
    auto s = capture([&] { drawAxisTriad(10, 1, 0, 1); });
    ASSERT_EQ(s.size(), 3u);
    EXPECT_TRUE(near(s[0].q - s[0].p, {10, 0, 0}));
    EXPECT_TRUE(near(s[2].q - s[2].p, {0, 0, 10}));
    EXPECT_TRUE(drewText("X"));
    EXPECT_FALSE(drewText("Y"));
    EXPECT_TRUE(drewText("Z"));
    // The eye distance and text height divisor changed for the triad are back at their earlier
    // values.
    EXPECT_EQ(eyeDistance, 500);
    EXPECT_EQ(plotState().textHeightDivisor, 280);
    during = plotState().viewport;
    EXPECT_EQ(during.x2, viewport.x2);
    EXPECT_EQ(during.y2, viewport.y2);
    // Every stroke lies in the lower-left fifth of the picture.
    for (const auto& call : surface.drawing()) {
        if (!call.starts_with("line")) continue;
        int x = 0, y = 0;
        std::sscanf(call.c_str(), "line %d %d", &x, &y);
        // With an 800 by 600 picture, x must stay at most 0.2 × 799 + 1 ≈ 160.8 and y at least 599
        // − 0.2 × 599 − 1 ≈ 478.2, because pixel y grows downward.
        EXPECT_LE(x, 0.2 * 799 + 1) << call;
        EXPECT_GE(y, 599 - 0.2 * 599 - 1) << call;
    }
}

TEST_F(AnnotationTest, DimensionBoxWritesBothSizes) {
    openPlotFile("dim.dsp");
    drawDimensionBox(0, 50, 0, 20);
    Lines d = fileLines(plotState().displayFile, "dim.dsp");
    // Colour, two dimension lines and four arrow heads of four strokes each, then the strokes
    // of the two texts.
    EXPECT_EQ(d[0], "c 11");
    // The horizontal dimension line spans the box's full width of 0..50 at y 22, two units above
    // its top edge at 20.
    EXPECT_EQ(d[1], "ma 0 22");
    EXPECT_EQ(d[2], "la 50 22");
    EXPECT_EQ(plotState().textHeightDivisor, 250);
    closePlotFile();
    // With the file closed the recorded calls are cleared, so the texts of the second drawing are
    // checked on the surface alone.
    surface.calls.clear();
    drawDimensionBox(0, 50, 0, 20);
    EXPECT_TRUE(drewText("20.0 cm."));
    EXPECT_TRUE(drewText("50.0 cm."));
}

TEST_F(AnnotationTest, PlotFrameFollowsTheFrameSetting) {
    openPlotFile("frame.dsp");
    setViewFrame(0);
    // A frame setting of 0 writes no record, not even the window.
    drawPlotFrame();
    EXPECT_TRUE(fileLines(plotState().displayFile, "frame.dsp").empty());
    setViewFrame(1);
    setWindow(0, 100000, 0, 100000);
    drawPlotFrame();
    // Frame 1 writes the window, the viewport and colour 15, then a closed rectangle inset by one
    // unit from each window edge.
    EXPECT_EQ(fileLines(plotState().displayFile, "frame.dsp"),
              (Lines{"w 0 100000 0 100000", "v 0 799 0 599", "c 15", "ma 1 1", "la 99999 1",
                     "la 99999 99999", "la 1 99999", "la 1 1"}));
}

} // namespace
