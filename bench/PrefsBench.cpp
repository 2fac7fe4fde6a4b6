// The preference store's cost on the frame thread with SQLite behind it, how
// many writes a second the writer thread gets to disk, and what the full
// integrity check costs a start.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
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

/// How long a write takes to be committed: from the set on the frame thread
/// until another reader of the file sees it, which is what a kill at that
/// moment keeps. The game promises 100 ms. Each write changes a few keys, as
/// a frame does, so the WAL fills and checkpoints on the way.
void BM_WriteUntilCommitted(benchmark::State& state) {
    TempStore temp;
    const std::vector<std::string> keys = Keys("currBuildValue_zone", 8);
    sqlite3* reader = nullptr;
    sqlite3_open_v2(temp.file().c_str(), &reader, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(reader, "SELECT value FROM prefs WHERE key = 'frame'", -1, &read, nullptr);
    std::vector<double> milliseconds;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        const auto start = Clock::now();
        for (const std::string& key : keys)
            temp.store().SetString(key, std::to_string(frame));
        temp.store().SetInt("frame", frame);
        int seen = 0;
        while (seen != frame) {
            seen = sqlite3_step(read) == SQLITE_ROW ? sqlite3_column_int(read, 0) : 0;
            sqlite3_reset(read);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        const std::chrono::duration<double> took = Clock::now() - start;
        state.SetIterationTime(took.count());
        milliseconds.push_back(took.count() * 1e3);
    }
    sqlite3_finalize(read);
    sqlite3_close(reader);
    std::sort(milliseconds.begin(), milliseconds.end());
    state.counters["p50_ms"] = Percentile(milliseconds, 0.50);
    state.counters["p99_ms"] = Percentile(milliseconds, 0.99);
    state.counters["max_ms"] = milliseconds.back();
}
BENCHMARK(BM_WriteUntilCommitted)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

/// A store closed with `keys` keys of the game's kinds, as a start finds it.
void FillStore(TempStore& temp, int keys) {
    for (int i = 0; i < keys; ++i) {
        const std::string n = std::to_string(i);
        switch (i % 3) {
            case 0:
                temp.store().SetInt("st_itm_" + n, i);
                break;
            case 1:
                temp.store().SetFloat("posx_" + n, static_cast<float>(i) * 0.5f);
                break;
            default:
                temp.store().SetString("currBuildValue_" + n, "-" + n);
                break;
        }
    }
    temp.Close();
}

/// `PRAGMA integrity_check` (or `quick_check`, for comparison) alone on a
/// store of state.range(0) keys, through a fresh connection as at a start.
void CheckStore(benchmark::State& state, const char* pragma) {
    TempStore temp;
    FillStore(temp, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(temp.file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, pragma, -1, &statement, nullptr);
        if (sqlite3_step(statement) != SQLITE_ROW ||
            std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) !=
                "ok") {
            state.SkipWithError("the store fails its check");
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(temp.file()));
}
void BM_IntegrityCheck(benchmark::State& state) {
    CheckStore(state, "PRAGMA integrity_check");
}
void BM_QuickCheck(benchmark::State& state) {
    CheckStore(state, "PRAGMA quick_check");
}
// A played save holds a few hundred keys; a few thousand is far past it.
BENCHMARK(BM_IntegrityCheck)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuickCheck)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

/// A whole start on a store of state.range(0) keys: lock, check, load and
/// the backup's refresh, with its syncs, then a close with nothing to write.
void BM_StartOnAStore(benchmark::State& state) {
    TempStore temp;
    FillStore(temp, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        engine::SqlitePrefsOpen opened = engine::OpenSqlitePrefs(temp.file());
        if (!opened.store)
            state.SkipWithError(opened.error.c_str());
    }
}
BENCHMARK(BM_StartOnAStore)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
