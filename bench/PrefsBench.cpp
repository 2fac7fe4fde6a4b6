// The preference store's cost on the frame thread with SQLite behind it, and
// how many writes a second the writer thread gets to disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/SqlitePrefs.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/// A store in a folder of its own, removed afterwards.
class TempStore {
public:
    TempStore() {
        std::string pattern = (fs::temp_directory_path() / "prefs-bench-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        store_ = engine::OpenSqlitePrefs(file()).store;
    }
    ~TempStore() {
        store_.reset();
        fs::remove_all(dir_);
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    fs::path file() const { return dir_ / "prefs.sqlite3"; }
    engine::PrefsStore& store() { return *store_; }
    void Close() { store_.reset(); }

private:
    fs::path dir_;
    std::unique_ptr<engine::PrefsStore> store_;
};

std::vector<std::string> Keys(const std::string& prefix, int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back(prefix + std::to_string(i));
    return keys;
}

double Percentile(const std::vector<double>& sorted, double fraction) {
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

/// Times each set on its own so the tail is visible, not just the mean.
template <class SetOne>
void TimeEachSet(benchmark::State& state, SetOne setOne) {
    TempStore temp;
    std::vector<double> nanoseconds;
    std::size_t i = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        setOne(temp.store(), i);
        const auto end = Clock::now();
        const std::chrono::duration<double> took = end - start;
        state.SetIterationTime(took.count());
        nanoseconds.push_back(took.count() * 1e9);
        ++i;
    }
    std::sort(nanoseconds.begin(), nanoseconds.end());
    state.counters["p50_ns"] = Percentile(nanoseconds, 0.50);
    state.counters["p99_ns"] = Percentile(nanoseconds, 0.99);
    state.counters["p999_ns"] = Percentile(nanoseconds, 0.999);
    state.counters["max_ns"] = nanoseconds.back();
}

void BM_SetInt(benchmark::State& state) {
    const std::vector<std::string> keys = Keys("st_itm_desk", 1000);
    TimeEachSet(state, [&](engine::PrefsStore& store, std::size_t i) {
        store.SetInt(keys[i % keys.size()], static_cast<int>(i));
    });
}
BENCHMARK(BM_SetInt)->UseManualTime();

void BM_SetString(benchmark::State& state) {
    const std::vector<std::string> keys = Keys("currBuildValue_zone", 1000);
    const std::vector<std::string> values = Keys("-92233720368547", 1000);
    TimeEachSet(state, [&](engine::PrefsStore& store, std::size_t i) {
        store.SetString(keys[i % keys.size()], values[(i / keys.size()) % values.size()]);
    });
}
BENCHMARK(BM_SetString)->UseManualTime();

/// Distinct keys written as fast as the frame thread can for a second, then a
/// clean close; the rows found on reopening are the writes that reached disk.
void BM_SustainedWritesToDisk(benchmark::State& state) {
    constexpr int kMaxWrites = 2'000'000;
    for (auto _ : state) {
        TempStore temp;
        const fs::path file = temp.file();
        const auto start = Clock::now();
        int written = 0;
        while (written < kMaxWrites && Clock::now() - start < std::chrono::seconds(1)) {
            for (int burst = 0; burst < 256; ++burst, ++written) {
                temp.store().SetInt("key" + std::to_string(written), written);
            }
        }
        const std::chrono::duration<double> writing = Clock::now() - start;
        temp.Close();
        const std::chrono::duration<double> total = Clock::now() - start;
        const auto rows =
            static_cast<double>(engine::OpenSqlitePrefs(file).store->Entries().size());
        state.SetIterationTime(total.count());
        state.counters["sets_per_s"] = written / writing.count();
        state.counters["rows_on_disk"] = rows;
        state.counters["disk_writes_per_s"] = rows / total.count();
    }
}
BENCHMARK(BM_SustainedWritesToDisk)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
