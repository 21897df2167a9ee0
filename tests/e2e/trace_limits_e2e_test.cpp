// The tracer and the commands at the edges of their numbers, through meridyn-cli.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/e2e/trace_run.h"

namespace {

using namespace tracetest;

// True only when all three coordinates are neither infinite nor NaN, so one overflowed component
// fails the whole point.
bool finite(V v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Lamp at z = -50 and a 100 by 100 detector at z = 20, so rays from the lamp travel 70 along +z to
// the screen.
const std::string kScene = "define/lightsource lamp\ndefine/detector screen xsize=100 ysize=100\n"
                           "place/object lamp 0 0 -50\nplace/object screen 0 0 20\n";
// Binds a 4 by 4 radiometer to the screen, traces one 3 by 3 collimated bundle and writes the
// radiometer to before.enr; this is the state every refusal test must leave untouched.
const std::string kSetUp = kScene + "radiometer/attach screen nx=4 ny=4\n"
                                    "raytrace/collimated lamp nx=3 ny=3 hhwidth=5 vhwidth=5\n"
                                    "radiometer/fileout/name=before.enr screen\n";

// The line the log holds next after a command's (logged padded to 20 characters when short).
std::string lineAfter(const std::string& log, const std::string& command) {
    // Short commands are followed by padding, so a space marks where the command ends; a command
    // of 20 characters or more is followed directly by a newline. The leading newline keeps a
    // command from matching the tail of another line. Only the first match in the log is used.
    std::size_t at = log.find("\n" + command + (command.size() < 20 ? " " : "\n"));
    if (at == std::string::npos) return "command not logged";
    // Skips to the end of the command's own line; the +1 lands on the first character of the
    // following line.
    at = log.find('\n', at + 1) + 1;
    // The returned line keeps its trailing newline, which is why every expected message ends in
    // one.
    return log.substr(at, log.find('\n', at) + 1 - at);
}

// Each refused count or width must print one error and change nothing, so a later raytrace/last
// still repeats the 3 by 3 setup trace.
TEST(TraceLimits, RefusedValuesLeaveFilesRadiometersAndTheStoreAlone) {
    const struct {
        const char* command;
        const char* message;
    } refusals[] = {
        {"raytrace lamp nx=1e300", "Nx must be between 1 and 2147483647.\n"},
        {"raytrace/coslamp lamp nx=3e9", "Nx must be between 1 and 2147483647.\n"},
        {"raytrace/collimated lamp nx=3 ny=1e12", "Ny must be between 1 and 2147483647.\n"},
        {"raytrace/cone lamp nx=-3", "Nx must be between 1 and 2147483647.\n"},
        {"raytrace/cone lamp ny=0.5", "Ny must be between 1 and 2147483647.\n"},
        {"raytrace/reemit lamp nx=0", "Nx must be between 1 and 2147483647.\n"},
        {"raytrace/collimated lamp nx=3 ny=1 hhwidth=1e308",
         "Horizontal field half width is too large.\n"},
        {"raytrace/collimated lamp nx=1 ny=3 vhwidth=1e308",
         "Vertical field half width is too large.\n"},
        // A number beyond a double is refused where the command is read, before any range.
        {"raytrace/cone lamp hfov=1e999", " Number hfov=1e999 is out of range, command ignored.\n"},
        {"raytrace/cone lamp vfov=-1e999",
         " Number vfov=-1e999 is out of range, command ignored.\n"},
    };
    // All refusals run in one session after the setup trace, so any state they disturbed would
    // show in the files written afterwards.
    std::string macro = kSetUp;
    for (const auto& r : refusals)
        macro += std::string(r.command) + "\n";
    // after.enr is written after every refusal but before raytrace/last, so it shows the
    // radiometer exactly as the refusals left it.
    CliRun run(macro + "radiometer/fileout/name=after.enr screen\nraytrace/last\n");
    ASSERT_TRUE(run.go(1));
    // A second session that runs only the setup gives the reference rays.dat and spots.dat for a
    // single clean trace.
    CliRun once(kSetUp);
    ASSERT_TRUE(once.go());
    // Each refusal is the error line next after its command in the log.
    const std::string log = run.file("meridyn.log");
    // Upper bound 2147483647 is the largest int, so nx=3e9 is refused; 0, -3 and 0.5 fall below 1.
    // Overflow messages begin with a space, which gives two spaces after "ERROR:".
    for (const auto& r : refusals)
        EXPECT_EQ(lineAfter(log, r.command), std::string("# > ERROR: ") + r.message) << r.command;
    // "last" repeated the stored trace into files the refusals had left as they were.
    EXPECT_EQ(run.file("rays.dat"), once.file("rays.dat"));
    EXPECT_EQ(run.file("spots.dat"), once.file("spots.dat"));
    // Equal radiometer files show that no refused trace added energy to the screen's bins.
    EXPECT_EQ(run.file("after.enr"), run.file("before.enr"));

    // Values at the far end of what a trace can use give finite files.
    CliRun far("define/lightsource lamp\nplace/object lamp 0 0 -50\n"
               "set/weightwave 1e303\n"
               "raytrace/collimated lamp nx=2 ny=2 hhwidth=1e200 vhwidth=1\n");
    ASSERT_TRUE(far.go());
    // Each ray gives two points, a start and an end, so the 2 by 2 bundle gives 4 rays and 8
    // points.
    ASSERT_EQ(far.rays().size(), 8u);
    for (const RayPoint& r : far.rays())
        EXPECT_TRUE(finite(r.p)) << r.p.x << " " << r.p.y << " " << r.p.z;
    for (const Spot& s : far.spots())
        EXPECT_TRUE(finite(s.p) && std::isfinite(s.energy));
}

// Every command that takes numbers refuses one beyond a double with one error line naming the
// word, and nothing of the model changes: the listing and the saved model stay the same. The
// same commands take a good value.
TEST(TraceLimits, NumbersBeyondADoubleAreRefusedByEveryCommand) {
    const char* const commands[] = {
        "place/object l1 0 0 %s",
        "define/lens zz r1=%s",
        "define/lens zz %s -50 10 40 1.5",
        "set/wavelength %s",
        "set/weightwave %s",
        "set/workbox 0 0 0 %s 50 100",
        "set/fletch size=%s",
        "set/raylimits mintrans=%s",
        "set/grid %s",
        "modify/extent screen %s -1 -1 1 1 1",
        "translate l1 %s 0 0",
        "rotate l1 0 %s 0",
        "radiometer/attach screen nx=%s",
        "raytrace/single lamp u=%s v=0 w=1",
        "raytrace/collimated lamp nx=2 ny=2 hhwidth=%s vhwidth=1",
        "energy/xlinear screen nbins=%s",
        "macro/name=none.mac iterations=%s",
    };
    const std::string scene = kScene + "define/lens l1\nplace/object l1 0 0 0\n";
    const std::string listing = "display\ndisplay/object/geometry all\ndisplay/extents all\n"
                                "show\nradiometer/textout screen\n";
    // snprintf into 200 characters truncates anything longer, which every template here stays well
    // under once a number is put in.
    auto with = [](const char* command, const char* number) {
        char text[200];
        std::snprintf(text, sizeof text, command, number);
        return std::string(text);
    };
    // The first listing and before.opt are taken before any bad value is read; the same listing
    // and after.opt follow all of them, so the two can be compared.
    std::string bad =
        scene + "radiometer/attach screen nx=4 ny=4\n" + listing + "save/name=before.opt\n";
    // Starts from a traced scene so that the trace-dependent commands, such as energy/xlinear,
    // have data to act on.
    std::string good = scene + "raytrace/collimated lamp nx=3 ny=3 hhwidth=5 vhwidth=5\n";
    for (const char* c : commands) {
        // Both signs are sent because an overflow to either infinity must be caught where the
        // number is read.
        bad += with(c, "1e400") + "\n" + with(c, "-1e400") + "\n";
        good += with(c, "0.5") + "\n";
    }
    // The second listing and save come after all 34 refused commands.
    CliRun refused(bad + listing + "save/name=after.opt\n");
    ASSERT_TRUE(refused.go(1));
    const std::string out = refused.file("stdout.txt");
    // The first listing runs until the first error line; the second runs to the end of stdout, so
    // everything printed after the refusals must equal the listing printed before them.
    const std::size_t first = out.find("Object_#");
    const std::size_t second = out.find("Object_#", first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(out.substr(first, out.find("ERROR:", first) - first), out.substr(second));
    // The saved model is compared byte for byte, so a refused command cannot have changed any
    // stored value.
    EXPECT_EQ(refused.file("before.opt"), refused.file("after.opt"));
    const std::string log = refused.file("meridyn.log");
    for (const char* c : commands)
        for (const char* number : {"1e400", "-1e400"}) {
            const std::string command = with(c, number);
            // Cuts the command just after the number and keeps the last space-separated word, so
            // "define/lens zz r1=1e400" gives "r1=1e400" and "set/grid 1e400" gives "1e400".
            std::string word = command.substr(0, command.find(number) + std::strlen(number));
            word = word.substr(word.rfind(' ') + 1);
            EXPECT_EQ(lineAfter(log, command),
                      "# > ERROR:  Number " + word + " is out of range, command ignored.\n")
                << command;
        }
    CliRun taken(good);
    // The result of go is not checked, since 0.5 may fail a command's own range checks; the test
    // only requires that 0.5 never reads as out of range.
    taken.go();
    EXPECT_EQ(taken.file("meridyn.log").find("out of range"), std::string::npos);
}

// The lamp's slot is freed by delete and reused by other; neither raytrace/last after that, nor a
// new source at the same place, may trace again.
TEST(TraceLimits, LastForgetsASourceWhoseSlotAnotherObjectTook) {
    CliRun run("define/lightsource lamp\n"
               "place/object lamp 0 0 -50\nraytrace/coslamp lamp nx=3\ndelete lamp\n"
               "define/lens other\nplace/object other 0 0 0\nraytrace/last\n"
               "define/lightsource lamp2\nplace/object lamp2 0 0 -50\nraytrace/last\n");
    ASSERT_TRUE(run.go());
    const auto rays = run.rays();
    ASSERT_EQ(rays.size(), 6u); // the first trace's three rays, never traced again
    // Even entries are the ray starts, and every start must be at the first lamp's position.
    for (std::size_t i = 0; i < rays.size(); i += 2)
        expectNear(rays[i].p, {0, 0, -50});
}

// The lamp sits at z = 10 and the screen at z = 80 inside the same rod, so light crosses 70 of
// glass with alpha = 0.01 and arrives with exp(-0.01 * 70) = exp(-0.7), about 0.496585, of its
// energy.
TEST(TraceLimits, ADetectorInAnAbsorbingRodRecordsWhatReachesIt) {
    const std::string rod = "define/rod rod length=200 diameter=40 n=1.5\n"
                            "modify/object/absorbtivity rod alpha=0.01\ndefine/lightsource lamp\n"
                            "define/detector screen xsize=10 ysize=10\nplace/object rod 0 0 0\n"
                            "place/inside lamp rod 0 0 10\nplace/inside screen rod 0 0 80\n"
                            "radiometer/attach screen nx=4 ny=4\n";
    // Runs both a one-ray bundle and a single ray, because they are recorded through different
    // trace commands.
    for (bool bundle : {true, false}) {
        SCOPED_TRACE(bundle);
        CliRun run(rod +
                   (bundle ? "raytrace/collimated lamp nx=1 ny=1\n" : "raytrace/single lamp\n") +
                   "radiometer/fileout/name=r.enr screen\n");
        ASSERT_TRUE(run.go());
        ASSERT_EQ(run.spots().size(), 1u);
        EXPECT_NEAR(run.spots()[0].energy, std::exp(-0.7), 1e-12);
        // Only the bundle case checks the radiometer file: the single bin holding energy must
        // carry the same 0.496585 as the spot.
        EXPECT_TRUE(!bundle ||
                    run.file("r.enr").find("1,1,0.496585,0,0.496585\n") != std::string::npos);
    }
}

// With two wavelengths set, a re-emission record has to name an index within that list to be
// traced.
TEST(TraceLimits, ReemitRecordsWithoutTheirOwnWavelengthAreSkipped) {
    CliRun run(kScene + "set/wavelength 0.5 0.6\nset/weightwave 1 0.5\nraytrace/reemit lamp\n");
    // The three records differ only in wavelength index: 1 is within the list, 12 and -1 are not.
    run.put("reemit.dat", reemitRecord({1, 2, 0}, {0, 0, 1}, 1) +
                              reemitRecord({1, 2, 0}, {0, 0, 1}, 12) +
                              reemitRecord({1, 2, 0}, {0, 0, 1}, -1));
    ASSERT_TRUE(run.go(1));
    // Only the record with index 1 reaches the screen; the other two are counted in a single error
    // line rather than one line each.
    ASSERT_EQ(run.spots().size(), 1u);
    EXPECT_EQ(run.spots()[0].wavelength, 1);
    EXPECT_NE(run.file("screen.out")
                  .find("ERROR: 2 re-emission records with a wavelength index out of range were "
                        "skipped.\n"),
              std::string::npos);
}

} // namespace
