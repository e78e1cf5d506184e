// Costs of the preferences store: opening it, and one committed write.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "engine/prefs/PrefsStore.h"

namespace {

std::filesystem::path BenchFile() {
    auto dir =
        std::filesystem::temp_directory_path() / ("cubetamer-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir / "prefs.sqlite3";
}

void BM_OpenStoreAndWriteOnce(benchmark::State& state) {
    const auto file = BenchFile();
    int i = 0;
    for (auto _ : state) {
        engine::PrefsStore store(file);
        store.SetInt("LEVEL1", ++i);
    }
    std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_OpenStoreAndWriteOnce);

void BM_CommittedWrite(benchmark::State& state) {
    const auto file = BenchFile();
    engine::PrefsStore store(file);
    int i = 0;
    for (auto _ : state) store.SetInt("LEVEL1", ++i);
    std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_CommittedWrite);

}  // namespace
