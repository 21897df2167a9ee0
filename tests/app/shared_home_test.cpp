// One program per home, and settings that two programs share: a second program on a held home
// is refused without touching the first one's files; two programs sharing a settings file each
// keep the settings they changed.
#include <gtest/gtest.h>

#include <functional>

#include "tests/app/batch_cli.h"

namespace {

using namespace batchtest;

TEST(SharedHome, ASecondProgramOnAHeldHomeIsRefused) {
    ScratchHome home;
    FeedPipe feed(home.path() / "feed");
    pid_t first = start({home.path(), {"--home", "."}, feed.path()});
    ASSERT_TRUE(feed.open());
    feed.send("noop from the first\n");
    ASSERT_TRUE(waitFor(home.path() / "meridyn.log", "noop from the first"));

    ScratchHome elsewhere;
    EXPECT_EQ(run({elsewhere.path(), {"--home", home.path().string()}}), 2);
    const std::string expected = "Another MERIDYN is using the home directory " +
                                 fs::canonical(home.path()).string() + ".\n";
    EXPECT_EQ(readFile(elsewhere.path() / "stderr.txt"), expected);

    // An attempt to replace the lock file is refused, and the home stays held.
    feed.send("save/name=meridyn.lock/overwrite\n");
    ASSERT_TRUE(waitFor(home.path() / "screen.out", "meridyn.lock is one of MERIDYN's own files"));
    EXPECT_EQ(run({elsewhere.path(), {"--home", home.path().string()}}), 2);
    feed.send("noop still the first\n");
    feed.close();
    EXPECT_EQ(finish(first), 1); // the refused save
    const std::string log = readFile(home.path() / "meridyn.log");
    EXPECT_TRUE(contains(log, "noop from the first"));
    EXPECT_TRUE(contains(log, "noop still the first"));

    // The lock dies with its holder, and its file with it: the home is free again.
    EXPECT_FALSE(fs::exists(home.path() / "meridyn.lock"));
    EXPECT_EQ(run({elsewhere.path(), {"--home", home.path().string()}}), 0);
    EXPECT_FALSE(fs::exists(home.path() / "meridyn.lock"));
}

TEST(SharedHome, AHomeWhoseLockCannotBeHeldIsRefused) {
    ScratchHome start;
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> locks = {
        {"a link",
         [](const fs::path& h) { fs::create_symlink("elsewhere.lock", h / "meridyn.lock"); }},
        {"a dangling link",
         [](const fs::path& h) { fs::create_symlink("/no/such", h / "meridyn.lock"); }},
        {"a folder", [](const fs::path& h) { fs::create_directory(h / "meridyn.lock"); }},
        {"a FIFO", [](const fs::path& h) { mkfifo((h / "meridyn.lock").c_str(), 0600); }},
    };
    for (const auto& [what, make] : locks) {
        const fs::path home = start.path() / what;
        fs::create_directory(home);
        make(home);
        EXPECT_EQ(run({start.path(), {"--home", home.string()}}), 2) << what;
        EXPECT_TRUE(contains(readFile(start.path() / "stderr.txt"), "cannot lock the home"))
            << what;
        EXPECT_FALSE(fs::exists(home / "meridyn.log")) << what;
        EXPECT_FALSE(fs::exists(home / "elsewhere.lock")) << what;
    }
}

using ReadOnlyHome = SmallTmpfs;

TEST_F(ReadOnlyHome, IsRefused) {
    write(dir() / "m.mac", "noop\n");
    ASSERT_EQ(mount(nullptr, dir().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    EXPECT_EQ(run({home.path(), {"--home", "tmpfs", "tmpfs/m.mac"}}), 2);
    EXPECT_TRUE(contains(readFile(at("stderr.txt")), "cannot lock the home"))
        << readFile(at("stderr.txt"));
}

TEST(SharedHome, TemporariesOfAKilledProgramAreRemovedByTheNext) {
    ScratchHome home;
    // A model big enough for its save to take a while.
    std::string model;
    for (int i = 0; i < 200; ++i)
        model += "define/lens r1=50 r2=-50 thickness=10 diameter=40 n=1.5\n";
    write(home.path() / "model.mac", model);
    // Not this program's: the same form of name, made by someone else.
    write(home.path() / ".user.opt.ABCDEF", "kept\n");
    FeedPipe feed(home.path() / "feed");
    pid_t pid = start({home.path(), {"--home", "."}, feed.path()});
    ASSERT_TRUE(feed.open());
    feed.send("macro/name=model.mac\n");
    std::string saves;
    for (int i = 0; i < 500; ++i)
        saves += "save/name=m.opt/overwrite\n";
    feed.send(saves);
    // Killed while a temporary of the save is there.
    auto temporaries = [&] {
        std::size_t n = 0;
        for (const auto& e : fs::directory_iterator(home.path()))
            n += e.path().filename().string().rfind(".m.opt.", 0) == 0;
        return n;
    };
    // The program is stopped before the temporary is counted again: a busy machine may otherwise
    // let the save finish between the look and the kill.
    for (int i = 0; i < 20000; ++i) {
        if (temporaries() > 0) {
            ::kill(pid, SIGSTOP);
            int status = 0;
            ::waitpid(pid, &status, WUNTRACED);
            if (temporaries() > 0) break;
            ::kill(pid, SIGCONT);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(pid, SIGKILL);
    finish(pid);
    ASSERT_GT(temporaries(), 0u) << "no save was caught at work";
    // A killed program leaves its lock file: it is the journal the next one reads.
    ASSERT_TRUE(fs::exists(home.path() / "meridyn.lock"));

    write(home.path() / "n.mac", "noop\n");
    EXPECT_EQ(run({home.path(), {"--home", ".", "n.mac"}}), 0);
    EXPECT_EQ(temporaries(), 0u);
    EXPECT_EQ(readFile(home.path() / ".user.opt.ABCDEF"), "kept\n");
    EXPECT_FALSE(fs::exists(home.path() / "meridyn.lock"));
}

TEST(SharedHome, TwoProgramsSharingSettingsKeepEachOthersChanges) {
    ScratchHome a, b, shared;
    const fs::path ini = shared.path() / "meridyn.ini";
    write(ini, "; shared by two\n[flags]\nredraw=1\nretrace=1\nsphlensvertex=0\n");
    FeedPipe feed(a.path() / "feed");
    pid_t first = start({a.path(), {"--home", "."}, feed.path(), ini});
    ASSERT_TRUE(feed.open());
    feed.send("set/autoredraw/off\n");
    ASSERT_TRUE(waitFor(a.path() / "meridyn.log", "set/autoredraw/off"));

    // The second starts after the first and ends before it, with a change of its own.
    write(b.path() / "m.mac", "set/autoretrace/off\n");
    ASSERT_EQ(run({b.path(), {"--home", ".", "m.mac"}, {}, ini}), 0);
    EXPECT_TRUE(contains(readFile(ini), "retrace=0"));

    feed.close();
    ASSERT_EQ(finish(first), 0);
    const std::string text = readFile(ini);
    EXPECT_TRUE(contains(text, "redraw=0")) << text;
    EXPECT_TRUE(contains(text, "retrace=0")) << text;
    EXPECT_TRUE(contains(text, "; shared by two")) << text;
    EXPECT_TRUE(contains(text, "sphlensvertex=0")) << text;
}

TEST(SharedHome, AKeyThisRunLeftAloneIsNotWrittenBack) {
    ScratchHome home;
    const fs::path ini = home.path() / "meridyn.ini";
    write(ini, "[flags]\nretrace=0\n");
    FeedPipe feed(home.path() / "feed");
    pid_t pid = start({home.path(), {"--home", "."}, feed.path(), ini});
    ASSERT_TRUE(feed.open());
    feed.send("noop\n");
    ASSERT_TRUE(waitFor(home.path() / "meridyn.log", "noop"));
    // Another program changes the key meanwhile; this run leaves it as loaded.
    write(ini, "[flags]\nretrace=1\n");
    feed.close();
    ASSERT_EQ(finish(pid), 0);
    const std::string text = readFile(ini);
    EXPECT_TRUE(contains(text, "retrace=1")) << text;
    // Keys the file lacked are filled in.
    EXPECT_TRUE(contains(text, "redraw=")) << text;
}

} // namespace
