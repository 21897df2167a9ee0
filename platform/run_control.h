// What a batch program needs of the process around it: the three standard descriptors always
// open, termination signals that end the run in order, a closed output pipe that ends nothing,
// and a lock that keeps a second program out of a home directory.
#pragma once

#include <string>

namespace platform {

// Opens /dev/null on each of standard input, output and error that is closed, so that files the
// program opens later never take those numbers.
void ensureStandardDescriptors();

// SIGTERM and SIGHUP: the running command finishes, every macro is left (as after Escape) and
// terminationSignal() tells the driver to end the run; a second one ends the program at once.
// SIGPIPE is ignored: a write to a closed
// pipe fails with EPIPE instead of ending the program.
void installTerminationHandlers();
// The termination signal received (0 for none).
int terminationSignal();
// Forgets a received termination signal (tests).
void resetTerminationSignal();

// An advisory lock on the file `lockPath`, held while the object lives and released by the
// kernel when the process dies however it ends.
class FileLock {
  public:
    enum class Result { Locked, Busy, Failed };
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock without waiting (exclusive) or, with `wait`, waits for it. The lock file is
    // created when missing and left in place; a symbolic link, a folder or any other file that
    // is not a regular one is no lock file (Failed, `why` says which, as does an open that
    // fails). A lock file replaced while it was being locked is locked again under its name.
    Result acquire(const std::string& lockPath, bool wait, std::string* why = nullptr);
    // Waits for the lock of a directory (the directory itself is locked, nothing is created).
    Result acquireDirectory(const std::string& directory);
    void release();
    // Ends a lock taken by acquire and removes its file, so that nothing stays behind: the name
    // goes first, while the lock is still held, and only when it still names the locked file.
    // A program that opened the file before is refused (Busy) or, waiting, gets the lock on a
    // file that lost its name, which acquire sees and locks a new file instead; so the name
    // never stands for a lock that two programs hold.
    void releaseAndRemove(const std::string& lockPath);
    bool held() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }

  private:
    Result lockDescriptor(int fd, bool wait);
    int fd_ = -1;
};

} // namespace platform
