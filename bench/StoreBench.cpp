// One changed setting made durable: our store's SetInt + Flush against the
// same row written with raw SQLite (same file layout, same pragmas), to show
// what the store's layer costs on top of the disk sync. Prints the ratio of
// the two at the end.

#include "eng/store/SettingsStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr const char* kStoreName = "BM_StoreSetIntAndFlush";
constexpr const char* kRawName = "BM_RawSqliteReplaceAndCommit";

// A fresh folder under the system's temporary folder, removed with its files.
class BenchFolder {
public:
    BenchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "pinbloom-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
        }
    }
    ~BenchFolder()
    {
        std::error_code ec;
        if (!m_path.empty()) {
            std::filesystem::remove_all(m_path, ec);
        }
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    bool Ok() const { return !m_path.empty(); }
    std::filesystem::path File() const { return m_path / "settings.db"; }

private:
    std::filesystem::path m_path;
};

void BM_StoreSetIntAndFlush(benchmark::State& state)
{
    BenchFolder folder;
    eng::SettingsStore store;
    if (!folder.Ok() || !store.Open(folder.File())) {
        state.SkipWithError("could not open the store");
        return;
    }
    int value = 0;
    for (auto _ : state) {
        store.SetInt("score", ++value);
        store.Flush();
    }
    if (store.HasUnflushedChanges()) {
        state.SkipWithError("a flush failed");
    }
}

// The same transaction the store's flush runs, by hand.
void BM_RawSqliteReplaceAndCommit(benchmark::State& state)
{
    BenchFolder folder;
    sqlite3* db = nullptr;
    bool ok =
        folder.Ok() && sqlite3_open(folder.File().c_str(), &db) == SQLITE_OK &&
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; "
                     "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
                     "WITHOUT ROWID",
                     nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* commit = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings(key, kind, value) VALUES(?1, ?2, ?3)", -1,
                            &put, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr) == SQLITE_OK;
    if (!ok) {
        state.SkipWithError("could not set up the database");
    } else {
        int value = 0;
        for (auto _ : state) {
            sqlite3_step(begin);
            sqlite3_reset(begin);
            sqlite3_bind_text(put, 1, "score", -1, SQLITE_STATIC);
            sqlite3_bind_int64(put, 2, 0);
            sqlite3_bind_int64(put, 3, ++value);
            const int putCode = sqlite3_step(put);
            sqlite3_reset(put);
            const int commitCode = sqlite3_step(commit);
            sqlite3_reset(commit);
            if (putCode != SQLITE_DONE || commitCode != SQLITE_DONE) {
                state.SkipWithError("a write failed");
                break;
            }
        }
    }
    sqlite3_finalize(begin);
    sqlite3_finalize(put);
    sqlite3_finalize(commit);
    sqlite3_close(db);
}

BENCHMARK(BM_StoreSetIntAndFlush)->UseRealTime();
BENCHMARK(BM_RawSqliteReplaceAndCommit)->UseRealTime();

// The console output, plus the real seconds per iteration of each benchmark.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal: a reporter passed in does not follow --benchmark_color.
    RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
                Total& total = m_totals[run.run_name.function_name];
                total.seconds += run.real_accumulated_time;
                total.iterations += static_cast<double>(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Seconds per iteration, or a negative number when the benchmark did not run.
    double SecondsPerIteration(const std::string& name) const
    {
        const auto it = m_totals.find(name);
        return it == m_totals.end() ? -1.0 : it->second.seconds / it->second.iterations;
    }

private:
    struct Total {
        double seconds = 0.0;
        double iterations = 0.0;
    };
    std::map<std::string, Total> m_totals;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double store = reporter.SecondsPerIteration(kStoreName);
    const double raw = reporter.SecondsPerIteration(kRawName);
    if (store > 0.0 && raw > 0.0) {
        std::printf("store/raw time ratio: %.3f (store %.1f us, raw SQLite %.1f us per durable write)\n",
                    store / raw, store * 1e6, raw * 1e6);
    } else {
        std::printf("store/raw time ratio: not available (run both benchmarks)\n");
    }
    benchmark::Shutdown();
    return 0;
}
