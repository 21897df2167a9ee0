/*
 * Tests the console view: parsing of a WIDTHxHEIGHT size, writing the picture as a PNG only when
 * it changes, HPGL export and its error box, and releasing the view window when the console is
 * destroyed. afterCommand reports whether the file was written or left unchanged. The tests rely
 * on this to tell whether a command changed the picture.
 */
#include <filesystem>

#include "display/views/console_view.h"
#include "tests/display/png_decoder.h"
#include "tests/display/view_fixture.h"

namespace {

using displaytest::ViewTest;
namespace fs = std::filesystem;

TEST(ParseViewSize, AcceptsWidthByHeightWithinLimits) {
    int w = 0, h = 0;
    EXPECT_TRUE(parseViewSize("640x480", w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // Each side may be from 2 to 8192 pixels, so this is the smallest width and the largest
    // height.
    EXPECT_TRUE(parseViewSize("2x8192", w, h));
    // A side of one pixel has nothing to draw on.
    for (const char* bad : {"0x10", "1x1", "8192x1", "10x8193", "640", "x480", "640x", "64 0x480",
                            "-1x5", "640x480x2", "99999999999x1"}) {
        EXPECT_FALSE(parseViewSize(bad, w, h)) << bad;
        // A refused string leaves w and h at the last accepted values of 2 and 8192.
        EXPECT_EQ(w, 2) << bad;
        EXPECT_EQ(h, 8192) << bad;
    }
}

class ConsoleViewTest : public ViewTest {};

TEST_F(ConsoleViewTest, PictureIsWrittenOnlyWhenItChanges) {
    const fs::path png = dir.path() / "pic.png";
    ConsoleView view(160, 120, png);
    EXPECT_EQ(viewModeState().viewWindow, &view.view());
    EXPECT_EQ(view.afterCommand(), PictureFile::Result::Written);
    auto first = fs::last_write_time(png);
    // With nothing new to draw the file is not touched, as its unchanged write time shows.
    EXPECT_EQ(view.afterCommand(), PictureFile::Result::Unchanged);
    EXPECT_EQ(fs::last_write_time(png), first);
    auto decoded = decodePngFile(png.string());
    ASSERT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.width, 160);
    EXPECT_EQ(decoded.height, 120);
    // The PNG holds exactly the raster's pixel bytes.
    EXPECT_EQ(decoded.rgb, std::vector<std::uint8_t>(view.view().raster().pixels().begin(),
                                                     view.view().raster().pixels().end()));
    // A new object changes the picture.
    makeObject(kWireAxes)->firstSurface->axisLength = 30;
    EXPECT_EQ(view.afterCommand(), PictureFile::Result::Written);
}

TEST_F(ConsoleViewTest, WithoutAutoRedrawOnlyRequestedRepaintsShow) {
    ConsoleView view(160, 120, dir.path() / "pic.png");
    view.afterCommand();
    setAutoRedraw(0);
    makeObject(kWireAxes)->firstSurface->axisLength = 30;
    // With auto redraw off, the new object leaves the picture unchanged.
    EXPECT_EQ(view.afterCommand(), PictureFile::Result::Unchanged);
    requestRedraw(); // a view command repaints whatever the setting
    EXPECT_EQ(view.afterCommand(), PictureFile::Result::Written);
}

TEST_F(ConsoleViewTest, HpglExportAndItsFailure) {
    ConsoleView view(320, 200);
    EXPECT_TRUE(view.exportHpgl(dir.file("out.hgl")));
    auto lines = displaytest::readLines(dir.file("out.hgl"));
    ASSERT_GE(lines.size(), 3u);
    // The scale line uses the last pixel index on each side: 319 by 199 for a 320 by 200 view.
    EXPECT_EQ(lines[1], "SC 0 319 0 199;");
    const std::string bad = dir.file("missing/out.hgl");
    EXPECT_FALSE(view.exportHpgl(bad));
    // The failure is reported in one message box.
    ASSERT_EQ(hooks.boxes.size(), 1u);
    EXPECT_EQ(hooks.boxes[0].text, "Unable to open hpgl file " + bad + " for output.");
}

TEST_F(ConsoleViewTest, TheViewIsReleasedWithTheConsole) {
    {
        ConsoleView view;
        // A default console view is 800 pixels wide.
        EXPECT_EQ(view.view().clientWidth(), 800);
    }
    // Destroying the console clears the global view window.
    EXPECT_EQ(viewModeState().viewWindow, nullptr);
    requestRedraw(); // nothing to paint, nothing breaks
}

} // namespace
