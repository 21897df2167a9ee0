// The target of a replacement, the regular-only opens and the locks, case by case.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/run_control.h"
#include "platform/safe_file.h"
#include "tests/platform/scratch_files.h"

namespace {

namespace fs = std::filesystem;

// Same-folder regular and missing names come back as given; the cases after that are links, a
// folder, a device and a loop.
TEST(ReplacementTarget, RegularMissingAndLinkedFilesOnly) {
    testsupport::ScratchDir dir("meridyn-safe");
    const fs::path d = dir.path();
    std::ofstream(d / "file") << "x";
    EXPECT_EQ(platform::replacementTarget(d / "file"), d / "file");
    EXPECT_EQ(platform::replacementTarget(d / "missing"), d / "missing");
    // Links are followed to their end, relative ones from the link's folder; dangling ones name
    // the file to create.
    fs::create_directory(d / "sub");
    // The link's text is relative, so it resolves against sub, not against d.
    fs::create_symlink("../file", d / "sub" / "rel");
    fs::create_symlink(d / "sub" / "rel", d / "chain");
    // The result is not normalised: chain leads to sub/rel, whose "../file" is joined to sub, so
    // the expected path keeps the sub/.. step instead of d/file.
    EXPECT_EQ(platform::replacementTarget(d / "chain"), d / "sub" / ".." / "file");
    fs::create_symlink("nowhere", d / "dangling");
    // "nowhere" is relative, so it is joined to d, the folder of the dangling link.
    EXPECT_EQ(platform::replacementTarget(d / "dangling"), d / "nowhere");
    std::string why;
    // A folder is refused, and the optional string receives the reason.
    EXPECT_FALSE(platform::replacementTarget(d / "sub", &why));
    EXPECT_EQ(why, "not a regular file");
    // A device is refused by name and again when reached through a link.
    EXPECT_FALSE(platform::replacementTarget("/dev/null"));
    fs::create_symlink("/dev/null", d / "to-null");
    EXPECT_FALSE(platform::replacementTarget(d / "to-null"));
    // Two links that name each other have no end; the call must return false here, not follow them
    // forever.
    fs::create_symlink("loop2", d / "loop1");
    fs::create_symlink("loop1", d / "loop2");
    EXPECT_FALSE(platform::replacementTarget(d / "loop1", &why));
}

// The file gets mode 0604 before the swap, so the check below shows that the replaced file's bits,
// not the temporary's own mode, end up on the result.
TEST(ReplaceWithTemp, KeepsThePermissionBitsOfTheReplacedFile) {
    testsupport::ScratchDir dir("meridyn-safe");
    const fs::path target = dir.path() / "f";
    std::ofstream(target) << "old";
    chmod(target.c_str(), 0604);
    platform::TempFile t = platform::makeTempBeside(target);
    ASSERT_GE(t.fd, 0);
    ASSERT_EQ(write(t.fd, "new", 3), 3);
    // TempFile hands back a raw descriptor, and the caller closes it before replacing.
    close(t.fd);
    // The temporary sits in the target's own folder, so the final rename stays within one
    // filesystem.
    EXPECT_EQ(t.path.parent_path(), dir.path());
    ASSERT_TRUE(platform::replaceWithTemp(t.path, target));
    EXPECT_EQ(testsupport::readFile(target), "new");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0604));
    // The replacement uses up the temporary's name, so no leftover stays beside the target.
    EXPECT_FALSE(fs::exists(t.path));
}

TEST(RegularOpens, RefuseLinksFifosAndDevices) {
    testsupport::ScratchDir dir("meridyn-safe");
    const fs::path d = dir.path();
    std::ofstream(d / "victim") << "keep";
    fs::create_symlink("victim", d / "link");
    ASSERT_EQ(mkfifo((d / "fifo").c_str(), 0600), 0);
    for (const fs::path& p : {d / "link", d / "fifo", fs::path("/dev/null")}) {
        // errno is cleared on each pass, so a value left by an earlier call cannot satisfy the
        // check.
        errno = 0;
        EXPECT_EQ(platform::openRegularForAppend(p.string()), nullptr) << p;
        EXPECT_EQ(platform::openRegularForWrite(p.string()), nullptr) << p;
        // Any one of the three codes is accepted, because the link, the fifo and the device can
        // each fail in a different way.
        EXPECT_TRUE(errno == ELOOP || errno == EINVAL || errno == ENXIO) << p << " " << errno;
    }
    // Neither open went through the link, so the victim's content was not truncated or appended
    // to.
    EXPECT_EQ(testsupport::readFile(d / "victim"), "keep");
    // A name that does not exist is created, so the refusals above concern the file type, not the
    // path.
    std::FILE* f = platform::openRegularForAppend((d / "new").string());
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // Only regular files and links are removed.
    EXPECT_FALSE(platform::removeRegularOrLink((d / "fifo").string()));
    EXPECT_TRUE(fs::exists(d / "fifo"));
    // Removing the link deletes only the link; its target stays.
    EXPECT_TRUE(platform::removeRegularOrLink((d / "link").string()));
    EXPECT_TRUE(fs::exists(d / "victim"));
}

// The two FileLock objects live in one process and still exclude each other; false asks for an
// answer without waiting.
TEST(FileLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    testsupport::ScratchDir dir("meridyn-safe");
    const std::string path = (dir.path() / "lock").string();
    platform::FileLock first, second;
    EXPECT_EQ(first.acquire(path, false), platform::FileLock::Result::Locked);
    EXPECT_EQ(second.acquire(path, false), platform::FileLock::Result::Busy);
    first.release();
    EXPECT_EQ(second.acquire(path, false), platform::FileLock::Result::Locked);
    EXPECT_EQ(first.acquireDirectory(dir.path().string()), platform::FileLock::Result::Locked);
    // A lock file whose parent folder is missing gives Failed, which is kept apart from Busy.
    EXPECT_EQ(second.acquire((dir.path() / "no" / "lock").string(), false),
              platform::FileLock::Result::Failed);
}

TEST(FileLock, AnEndedLockTakesItsFileAlongButNeverAnotherHoldersLock) {
    testsupport::ScratchDir dir("meridyn-safe");
    const std::string path = (dir.path() / "lock").string();
    platform::FileLock first, second;
    ASSERT_EQ(first.acquire(path, false), platform::FileLock::Result::Locked);
    // A program already waiting on the file gets it once it has lost its name, and then locks a
    // new file under the name: never two holders of what the name stands for.
    std::thread waiter(
        [&] { EXPECT_EQ(second.acquire(path, true), platform::FileLock::Result::Locked); });
    // The pause lets the thread reach its waiting acquire before the release, so the test covers a
    // holder that is already waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    first.releaseAndRemove(path);
    waiter.join();
    // The file exists again because the waiter, once given the unlinked file, locked a new file
    // under the same name.
    ASSERT_TRUE(fs::exists(path));
    // Busy shows that second now holds the file the name points to.
    EXPECT_EQ(first.acquire(path, false), platform::FileLock::Result::Busy);
    second.releaseAndRemove(path);
    EXPECT_FALSE(fs::exists(path));
    // A name that no longer names the locked file is left alone.
    ASSERT_EQ(first.acquire(path, false), platform::FileLock::Result::Locked);
    // The rename swaps a different file in under the locked name.
    std::ofstream(path + ".new") << "someone else's";
    fs::rename(path + ".new", path);
    first.releaseAndRemove(path);
    // The lock is released even though the file was kept.
    EXPECT_FALSE(first.held());
    EXPECT_TRUE(fs::exists(path));
}

TEST(TemporaryJournal, RemovesOnlyTheTemporariesItNamesThatAreStillThere) {
    testsupport::ScratchDir dir("meridyn-safe");
    const fs::path d = dir.path();
    const int journal = ::open((d / "journal").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(journal, 0);
    // While a journal is set, each makeTempBeside records its temporary there; -1 stops the
    // recording.
    platform::setTemporaryJournal(journal);
    platform::TempFile left = platform::makeTempBeside(d / "m.opt");
    platform::TempFile gone = platform::makeTempBeside(d / "r.txt");
    platform::setTemporaryJournal(-1);
    platform::TempFile unrecorded = platform::makeTempBeside(d / "u.opt");
    for (int fd : {left.fd, gone.fd, unrecorded.fd})
        ::close(fd);
    // gone's line now names nothing, so it must not be counted.
    fs::remove(gone.path);
    // A line naming a file that is no temporary is never acted on.
    std::ofstream(d / "keep.txt") << "x";
    const std::string planted = (d / "keep.txt").string() + "\n";
    ASSERT_EQ(::write(journal, planted.data(), planted.size()),
              static_cast<ssize_t>(planted.size()));
    // Only left is removed and counted: gone is missing, keep.txt is no temporary, and unrecorded
    // was never journaled.
    EXPECT_EQ(platform::removeJournaledTemporaries(journal), 1);
    EXPECT_FALSE(fs::exists(left.path));
    EXPECT_TRUE(fs::exists(unrecorded.path));
    EXPECT_TRUE(fs::exists(d / "keep.txt"));
    // A second pass finds nothing left to remove.
    EXPECT_EQ(platform::removeJournaledTemporaries(journal), 0);
    // A journal others may write is no word of this program's.
    const std::string other = unrecorded.path.string() + "\n";
    ASSERT_EQ(::write(journal, other.data(), other.size()), static_cast<ssize_t>(other.size()));
    // Mode 0666 lets anyone write the journal, so its lines are ignored even though one names a
    // temporary that exists.
    ASSERT_EQ(::fchmod(journal, 0666), 0);
    EXPECT_EQ(platform::removeJournaledTemporaries(journal), 0);
    EXPECT_TRUE(fs::exists(unrecorded.path));
    ::close(journal);
}

} // namespace
