#include "command/document/program_home.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "command/messages/messages.h"
#include "platform/safe_file.h"
#include "platform/temp_file.h"

namespace fs = std::filesystem;

bool ProgramHome::resolve(const std::string& given, std::string& error) {
    start_ = platform::currentDirectory();
    if (start_.empty() && (given.empty() || given.front() != '/')) {
        error = "the working directory cannot be read";
        return false;
    }
    std::error_code ec;
    if (!given.empty() && !fs::is_directory(fromStart(given), ec)) {
        error = given + " is not a directory";
        return false;
    }
    home_ = given.empty() ? start_ : fs::path(fromStart(given)).lexically_normal().string();
    while (home_.size() > 1 && home_.back() == '/')
        home_.pop_back();
    return true;
}

std::string ProgramHome::fromStart(const std::string& path) const {
    if (path.empty() || path.front() == '/' || start_.empty()) return path;
    return (fs::path(start_) / path).string();
}

bool ProgramHome::enter(std::string& error) {
    // Settings paths given relative are meant from where the user started.
    for (const char* name : {"MERIDYN_INI", "XDG_CONFIG_HOME", "HOME"}) {
        const char* value = std::getenv(name);
        if (value && *value && *value != '/') setenv(name, fromStart(value).c_str(), 1);
    }
    if (chdir(home_.c_str()) != 0) {
        error = "cannot work in " + home_ + ": " + std::strerror(errno);
        return false;
    }
    setProgramHome(home_);
    return true;
}

ProgramHome::~ProgramHome() {
    if (!lock_.held()) return;
    // The program ends: its temporaries are gone (the journal's names are passed over once more
    // in case one was left), so the journal has nothing left to keep, and the lock file goes with
    // the lock. A killed program never gets here: its lock file stays, journal and all, for the
    // next program in the home.
    platform::setTemporaryJournal(-1);
    platform::removeJournaledTemporaries(lock_.descriptor());
    lock_.releaseAndRemove(platform::joinPath(home_, kLockName));
}

platform::FileLock::Result ProgramHome::lock(std::string* why) {
    const platform::FileLock::Result result = lock_.acquire(kLockName, false, why);
    if (result == platform::FileLock::Result::Locked) {
        platform::removeJournaledTemporaries(lock_.descriptor());
        platform::setTemporaryJournal(lock_.descriptor());
    }
    return result;
}
