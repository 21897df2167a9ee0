// Readers that cannot be held up or flooded: a glass catalog beyond any sane size, one whose read
// fails part-way and a FIFO in place of a catalog or a macro are refused with their messages and
// the run goes on; the chosen rays of a trace are in their files, with their index, as soon as
// the trace ends; standard input is read in bounded lines that a signal can stop; memory that
// cannot be had refuses one command, not the program.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>

#include "tests/app/batch_cli.h"

namespace {

using namespace batchtest;

using BoundedReaders = HomeTest;

TEST_F(BoundedReaders, OversizedFailingAndWaitingInputsAreRefused) {
    {
        std::ofstream huge(at("huge.cat"), std::ios::binary);
        huge << "NM CROWN 2 0 1.5168 64.17\n";
    }
    fs::resize_file(at("huge.cat"), (64u << 20) + 1); // sparse: no disk is spent
    {
        // A megabyte of one-line glasses: more than one file may add.
        std::ofstream many(at("many.cat"), std::ios::binary);
        for (int i = 0; i <= 100000; ++i)
            many << "NM g" << i << " 2\n";
    }
    mkfifo(at("pipe.cat").c_str(), 0600);
    mkfifo(at("pipe.mac").c_str(), 0600);
    write(at("m.mac"), "set/matcatalog/name=\"huge.cat\"\nset/matcatalog/name=\"/proc/self/mem\"\n"
                       "set/matcatalog/name=\"many.cat\"\n"
                       "set/matcatalog/name=\"pipe.cat\"\nmacro/name=\"pipe.mac\"\n"
                       "noop still running\n");
    EXPECT_EQ(run({home.path(), {"--home", ".", "m.mac"}}), 1); // at once: nothing waits
    const std::string screen = readFile(at("screen.out"));
    EXPECT_TRUE(contains(screen, "ERROR: Catalog file " + fs::canonical(home.path()).string() +
                                     "/huge.cat is larger than 64 MB, not loaded."))
        << screen;
    EXPECT_TRUE(contains(screen, "ERROR: Unable to read catalog file:/proc/self/mem")) << screen;
    EXPECT_TRUE(contains(screen, "many.cat holds more than 100000 glasses, not loaded.")) << screen;
    EXPECT_TRUE(contains(screen, "pipe.cat")) << screen;
    EXPECT_FALSE(contains(screen, "Loaded catalog file")) << screen;
    EXPECT_TRUE(contains(screen, "Macro file pipe.mac not found")) << screen;
    EXPECT_TRUE(contains(readFile(at("meridyn.log")), "noop still running"));
}

// Address-space limits do not mix with the sanitizers' shadow memory.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLimitsWork = false;
#else
constexpr bool kLimitsWork = true;
#endif
constexpr long kMemoryLimit = 96L << 20;

TEST_F(BoundedReaders, StandardInputIsReadInBoundedLines) {
    if (!kLimitsWork) GTEST_SKIP() << "address-space limit under a sanitizer";
    // 200 MB without a newline (sparse: no disk is spent) under a 96 MB limit: the line is cut
    // to a command line, which runs (an unknown word) and fails the run.
    write(at("in.txt"), "xyz");
    fs::resize_file(at("in.txt"), 200u << 20);
    Launch endless{home.path(), {"--home", "."}, at("in.txt")};
    endless.memoryLimit = kMemoryLimit;
    EXPECT_EQ(run(endless), 1);
    EXPECT_TRUE(contains(readFile(at("screen.out")), "The command xyz is not known."));
    // An input that never ends stops at SIGTERM, within a second.
    fs::remove(at("screen.out"));
    const pid_t pid = start({home.path(), {"--home", "."}, "/dev/zero"});
    ASSERT_TRUE(waitFor(at("screen.out"), "MD: "));
    const auto sent = std::chrono::steady_clock::now();
    kill(pid, SIGTERM);
    EXPECT_EQ(finish(pid), 143);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(1));
}

TEST_F(BoundedReaders, MemoryThatCannotBeHadRefusesTheCommand) {
    if (!kLimitsWork) GTEST_SKIP() << "address-space limit under a sanitizer";
    // A grid of 134 MB under a 96 MB limit: refused, the old radiometer and the model stay.
    const std::string model = "define/detector screen xsize=10 ysize=10\nplace 1 0 0 0\n"
                              "radiometer/attach screen nx=4 ny=4\n";
    write(at("m.mac"), model + "radiometer/attach screen nx=4092 ny=4096\n"
                               "radiometer/textout screen\nsave/name=after.opt\n");
    Launch limited{home.path(), {"--home", ".", "m.mac"}};
    limited.memoryLimit = kMemoryLimit;
    EXPECT_EQ(run(limited), 1);
    const std::string screen = readFile(at("screen.out"));
    EXPECT_TRUE(contains(screen, "ERROR: Not enough memory for radiometer, command ignored."))
        << screen;
    EXPECT_TRUE(contains(screen, " 0, 0, 0, 0\n")) << screen; // the 4 x 4 grid
    const std::string after = readFile(at("after.opt"));
    write(at("m.mac"), model + "save/name=before.opt\n");
    EXPECT_EQ(run({home.path(), {"--home", ".", "m.mac"}}), 0);
    EXPECT_EQ(after, readFile(at("before.opt")));
}

TEST_F(BoundedReaders, ChosenRaysAreInTheirFilesWhenTheTraceEnds) {
    FeedPipe feed(at("feed"));
    const pid_t pid = start({home.path(), {"--home", "."}, feed.path()});
    ASSERT_TRUE(feed.open());
    feed.send("define/lens r1=50 r2=-50 thickness=10 diameter=40 n=1.5\ndefine/lightsource\n"
              "define/detector\nplace 1 0 0 0\nplace 2 0 0 -50\nplace 3 0 0 100\n"
              "echo/chosen/binary/name=c.bin\n"
              "raytrace/collimated object=2 nx=3 ny=3 hhwidth=10 vhwidth=10\nnoop traced\n");
    ASSERT_TRUE(waitFor(at("meridyn.log"), "noop traced"));
    // The program still runs, with the pair open: both files hold the nine rays.
    EXPECT_EQ(fs::file_size(at("c.ndx")), 9u * 4);
    const std::string data = readFile(at("c.bin")), index = readFile(at("c.ndx"));
    ASSERT_GT(data.size(), 8u + 9 * 112);
    EXPECT_EQ((data.size() - 8 - 9 * 112) % 40, 0u); // whole segments
    std::int32_t last = 0;
    std::memcpy(&last, index.data() + index.size() - 4, 4); // the host is little-endian
    EXPECT_EQ(static_cast<std::size_t>(last), data.size() - 112);
    feed.close();
    EXPECT_EQ(finish(pid), 0);
}

} // namespace
