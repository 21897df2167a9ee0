#include "platform/run_control.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/console_hooks.h"

namespace platform {

namespace {
volatile std::sig_atomic_t receivedTermination = 0;

void onTermination(int signal) {
    // A second request while the first is still unheeded (a loop that never polls Escape) ends
    // the program the default way.
    if (receivedTermination != 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    receivedTermination = signal;
    requestConsoleEscape();
}

// True when `path`, a link there not followed, still names the file `file` describes.
bool namesFile(const std::string& path, const struct stat& file) {
    struct stat named {};
    return ::lstat(path.c_str(), &named) == 0 && named.st_dev == file.st_dev &&
           named.st_ino == file.st_ino;
}
} // namespace

void ensureStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number is taken, which is this one.
        int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

void installTerminationHandlers() {
    struct sigaction sa {};
    sa.sa_handler = onTermination;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0; // no SA_RESTART: a blocked console read returns so the driver can end
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

int terminationSignal() {
    return receivedTermination;
}

void resetTerminationSignal() {
    receivedTermination = 0;
}

FileLock::~FileLock() {
    release();
}

FileLock::Result FileLock::acquire(const std::string& lockPath, bool wait, std::string* why) {
    release();
    auto failed = [why](const std::string& text) {
        if (why) *why = text;
        return Result::Failed;
    };
    constexpr int kAttempts = 8;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        int fd;
        do {
            // Writable by its owner alone: what it holds is acted on (see the temporary journal).
            fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                        0644);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            if (errno == ELOOP) return failed("is a symbolic link");
            if (errno == EISDIR) return failed("is a folder");
            return failed(std::string("cannot be opened (") + std::strerror(errno) + ")");
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return failed("is not a regular file");
        }
        const Result r = lockDescriptor(fd, wait);
        if (r != Result::Locked)
            return r == Result::Busy ? r
                                     : failed(std::string("cannot be locked (") +
                                              std::strerror(errno) + ")");
        // A lock on a file that no longer has the name locks nothing another program can see.
        if (namesFile(lockPath, opened)) return Result::Locked;
        release();
    }
    return failed("keeps being replaced");
}

FileLock::Result FileLock::acquireDirectory(const std::string& directory) {
    release();
    int fd;
    do {
        fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return lockDescriptor(fd, true);
}

FileLock::Result FileLock::lockDescriptor(int fd, bool wait) {
    if (fd < 0) return Result::Failed;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return error == EWOULDBLOCK ? Result::Busy : Result::Failed;
    }
    fd_ = fd;
    return Result::Locked;
}

void FileLock::releaseAndRemove(const std::string& lockPath) {
    if (fd_ < 0) return;
    struct stat locked {};
    if (::fstat(fd_, &locked) == 0 && namesFile(lockPath, locked)) ::unlink(lockPath.c_str());
    release();
}

void FileLock::release() {
    if (fd_ < 0) return;
    ::close(fd_); // closing the only descriptor drops the lock
    fd_ = -1;
}

} // namespace platform
