// Speed of the data files (records per second each way) and of the current-object refresh on a
// full table.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "command/messages/messages.h"
#include "engine/model/current_objects.h"
#include "engine/model/object_table.h"
#include "engine/files/ray_files.h"
#include "engine/model/engine_state.h"

namespace {
// Times writing and reading 10,000,000 ray records, and the current-object refresh over a table
// filled to kMaxObjects. ScratchHome resets the engine state, points the program home and the ray
// and spot files at a fresh temporary folder, and removes that folder on exit. The read benchmark
// writes its file once, untimed, and then reads it back on each iteration.
constexpr long kRecords = 10'000'000;

struct ScratchHome {
    std::string path;
    ScratchHome() {
        resetEngineState();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "meridyn-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
        setProgramHome(path);
        messageState().raysPath = path + "/rays.dat";
        messageState().spotsPath = path + "/spots.dat";
    }
    ~ScratchHome() {
        resetEngineState();
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

void writeRays(long count) {
    openRayOutput(0);
    int err = 0;
    Vec3 p{1, 2, 3};
    for (long i = 0; i < count; ++i) {
        p.x += 0.5;
        // The first record and every eighth one after it are flagged 1, and the rest 0. x moves
        // 0.5 per record, so no two points are the same.
        writeRayRecord(i % 8 == 0 ? 1 : 0, p, err);
    }
    if (!closeRayFile() || err) std::abort();
}

void BM_WriteRayRecords(benchmark::State& state) {
    ScratchHome home;
    for (auto _ : state)
        writeRays(kRecords);
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_WriteRayRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadRayRecords(benchmark::State& state) {
    ScratchHome home;
    writeRays(kRecords);
    for (auto _ : state) {
        openRayFile();
        int flag;
        Vec3 p;
        long n = 0;
        while (readRayRecord(flag, p))
            ++n;
        // Aborts unless exactly the written count comes back, so a short read cannot pass as a
        // fast one.
        if (n != kRecords) std::abort();
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ReadRayRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RefreshFullTable(benchmark::State& state) {
    ScratchHome home;
    const int kinds[] = {kTypeLens, kTypeMirror, kTypeLightSource, kTypeRod, kTypePolynet};
    for (int i = 0; i < kMaxObjects; ++i) {
        ObjectRecord* o = allocObjectSlot();
        initObjectRecord(o);
        o->typeCode = kinds[i % 5];
        // Every third slot (i = 0, 3, 6, ...) stays unplaced and inactive, and the types cycle
        // through the five kinds.
        o->placed = o->activated = i % 3 != 0;
    }
    noteDefinedObject(kMaxObjects);
    for (auto _ : state)
        benchmark::DoNotOptimize(refreshCurrentObjects(0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RefreshFullTable);
} // namespace
