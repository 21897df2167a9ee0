// Starting meridyn-cli the ways scripts and careless users do: from any directory, with its own
// settings file, with standard channels closed or piped, and waiting for it or signalling it.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "tests/e2e/cli_runner.h"

namespace batchtest {

namespace fs = std::filesystem;
using clitest::readFile;
using clitest::ScratchHome;

struct Launch {
    Launch(fs::path dir, std::vector<std::string> arguments, fs::path in = {}, fs::path ini = {})
        : workDir(std::move(dir)), args(std::move(arguments)), input(std::move(in)),
          settings(std::move(ini)) {}
    fs::path workDir;              // where the program is started
    std::vector<std::string> args; // after the program name
    fs::path input;                // standard input; empty: /dev/null
    fs::path settings;             // MERIDYN_INI; empty: meridyn.ini in workDir
    fs::path output;               // standard output; empty: stdout.txt in workDir
    int outputFd = -1;             // standard output onto this descriptor instead
    bool closeChannels = false;    // standard input, output and error closed
    long fileSizeLimit = -1;       // bytes any file may grow to (a full disk); -1: no limit
    long memoryLimit = -1;         // bytes of address space (ulimit -v); -1: no limit
};

inline pid_t start(const Launch& l) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    if (chdir(l.workDir.c_str()) != 0) _exit(126);
    const fs::path ini = l.settings.empty() ? l.workDir / "meridyn.ini" : l.settings;
    setenv("MERIDYN_INI", ini.c_str(), 1);
    if (l.closeChannels) {
        close(0);
        close(1);
        close(2);
    } else {
        int in = open(l.input.empty() ? "/dev/null" : l.input.c_str(), O_RDONLY);
        int out = l.outputFd >= 0 ? l.outputFd
                                  : open(l.output.empty() ? "stdout.txt" : l.output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
    }
    if (l.fileSizeLimit >= 0) {
        signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails with EFBIG
        rlimit limit{static_cast<rlim_t>(l.fileSizeLimit), static_cast<rlim_t>(l.fileSizeLimit)};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> argv{const_cast<char*>(MERIDYN_CLI)};
    for (const auto& a : l.args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (l.memoryLimit >= 0) {
        rlimit limit{static_cast<rlim_t>(l.memoryLimit), static_cast<rlim_t>(l.memoryLimit)};
        setrlimit(RLIMIT_AS, &limit);
    }
    execv(MERIDYN_CLI, argv.data());
    _exit(127);
}

// The exit status, or 1000 + the signal that ended the program.
inline int finish(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

inline int run(const Launch& l) {
    return finish(start(l));
}

// Waits up to five seconds for `file` to hold `text`.
inline bool waitFor(const fs::path& file, const std::string& text) {
    for (int i = 0; i < 500; ++i) {
        if (readFile(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

inline void write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A FIFO as standard input that the test feeds: the program waits at its prompt until the test
// writes or closes it.
class FeedPipe {
  public:
    explicit FeedPipe(const fs::path& path) : path_(path) { mkfifo(path.c_str(), 0600); }
    ~FeedPipe() { close(); }
    // Opens the writing end once the program has opened the reading end.
    bool open() {
        for (int i = 0; i < 500 && fd_ < 0; ++i) {
            fd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd_ < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return fd_ >= 0;
    }
    void send(const std::string& text) {
        if (fd_ >= 0 && ::write(fd_, text.data(), text.size()) < 0) return;
    }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
    int fd_ = -1;
};

// A scratch home and its files.
class HomeTest : public ::testing::Test {
  protected:
    ScratchHome home;
    fs::path at(const std::string& name) const { return home.path() / name; }
};

// As root: a tmpfs of 64 kB at dir() in the home, mounted in a namespace of this test process
// alone; skipped where that cannot be had.
class SmallTmpfs : public HomeTest {
  protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            GTEST_SKIP() << "no mount namespace here";
        fs::create_directory(dir());
        ASSERT_EQ(mount("tmpfs", dir().c_str(), "tmpfs", 0, "size=64k"), 0) << std::strerror(errno);
        mounted_ = true;
    }
    void TearDown() override {
        if (mounted_) umount2(dir().c_str(), MNT_DETACH);
    }
    fs::path dir() const { return at("tmpfs"); }
    bool mounted_ = false;
};

} // namespace batchtest
