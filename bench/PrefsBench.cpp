// Costs of the preferences store on a real file: opening it (which also checks the file is a
// sound database of ours) with one committed write, and one committed write on an open store,
// which is what every progress update pays.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/prefs/PrefsStore.h"

namespace {

// A temporary folder holding a store with as many keys as a player's progress has.
class BenchStore {
public:
    explicit BenchStore(const char* name)
        : _dir(std::filesystem::temp_directory_path() /
               ("cubetamer-bench-" + std::to_string(::getpid()) + "-" + name)) {
        std::filesystem::remove_all(_dir);
        engine::PrefsStore store(file());
        for (int i = 0; i < 60; ++i) store.SetInt("LEVEL" + std::to_string(i), i);
        store.SetString("MONSTERS1", "[12,-1,-1,-1,-1]");
    }
    ~BenchStore() { std::filesystem::remove_all(_dir); }
    std::filesystem::path file() const { return _dir / "prefs.sqlite3"; }

private:
    std::filesystem::path _dir;
};

void BM_PrefsOpenAndWriteOnce(benchmark::State& state) {
    const BenchStore bench("open");
    int i = 0;
    for (auto _ : state) {
        engine::PrefsStore store(bench.file());
        store.SetInt("LEVEL1", ++i);
    }
}
BENCHMARK(BM_PrefsOpenAndWriteOnce);

void BM_PrefsCommittedWrite(benchmark::State& state) {
    const BenchStore bench("write");
    engine::PrefsStore store(bench.file());
    int i = 0;
    for (auto _ : state) store.SetInt("LEVEL1", ++i);
}
BENCHMARK(BM_PrefsCommittedWrite);

void BM_PrefsRead(benchmark::State& state) {
    const BenchStore bench("read");
    engine::PrefsStore store(bench.file());
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("LEVEL1"));
}
BENCHMARK(BM_PrefsRead);

}  // namespace
