/*
 * Runs one fuzz input as the whole content of the ray, spot and reemit files in a scratch home. It
 * then dumps the rays under all four switch combinations, picks a few points, and reads the spot
 * and reemit files to their end. Engine state is reset before and after, and the run aborts if the
 * global wavelength index ever lands outside 0 to kWavelengthCount − 1.
 */
#include "tests/engine/fuzz/ray_files_fuzz.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "command/messages/messages.h"
#include "engine/files/ray_dump.h"
#include "engine/files/ray_files.h"
#include "engine/model/engine_state.h"

namespace {
// An empty first byte means the scratch directory has not been made yet.
char scratchPath[4096];

void removeScratch() {
    std::error_code ec;
    std::filesystem::remove_all(scratchPath, ec);
}

// A scratch home for the whole run, removed at exit; the screen text and log go nowhere.
const char* scratchHome() {
    if (!scratchPath[0]) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "meridyn-fuzz-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place; a path too long for the buffer, or a failed
        // mkdtemp, aborts the run.
        if (pattern.size() >= sizeof scratchPath || !mkdtemp(pattern.data())) std::abort();
        std::memcpy(scratchPath, pattern.c_str(), pattern.size() + 1);
        // Registered only once, since later calls find the path already set.
        std::atexit(removeScratch);
    }
    return scratchPath;
}

void prepare() {
    resetEngineState();
    setProgramHome(scratchHome());
    auto& m = messageState();
    m.raysPath = programHome + "/rays.dat";
    m.spotsPath = programHome + "/spots.dat";
    // The log and the screen text are thrown away.
    m.logPath = "/dev/null";
    m.screenOutPath = "/dev/null";
}

void putFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    // A zero-size input leaves an empty file.
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

void readAllSpots(int (*read)(Vec3&, double&, int&, int&, Vec3&)) {
    Vec3 p, d;
    double e;
    int object, surface;
    // Reads stop at the first call that returns 0 or less.
    while (read(p, e, object, surface, d) > 0) {
    }
}
} // namespace

int fuzzRayFilesOneInput(const std::uint8_t* data, std::size_t size) {
    prepare();
    putFile(rayFilePath(), data, size);
    putFile(spotFilePath(), data, size);
    putFile(reemitFilePath(), data, size);

    // Opened once for the process and reused by every input.
    static std::FILE* sink = std::fopen("/dev/null", "w");
    for (int switches = 0; switches < 4; ++switches) {
        openRayFile();
        // switches & 2 passes 0 or 2, and any nonzero value switches directions on.
        printRayData(sink, switches & 1, switches & 2);
        closeRayFile();
    }
    // Picks at a few places the input chooses, including past its end.
    int ray = size ? data[0] % 5 : 1;
    int point = size > 1 ? data[1] % 7 : 1;
    Vec3 out;
    findRayPoint(ray, point, out, 1);
    findRayPoint(1, 1, out, 1);
    // A ray number far past any input, with printing off.
    findRayPoint(1000000, 3, out, 0);

    openSpotFileForReading();
    readAllSpots(readSpotRecord);
    openReemitFile();
    // A lambda without captures converts to the plain function pointer that readAllSpots takes.
    readAllSpots([](Vec3& p, double& e, int& o, int& s, Vec3& d) {
        return readReemitRecord(p, e, o, s, d);
    });
    if (wavelengthIndex < 0 || wavelengthIndex >= kWavelengthCount) std::abort();
    resetEngineState();
    return 0;
}
