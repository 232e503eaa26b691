// One changed setting made to survive a killed process: our store's SetInt +
// Flush against the same row written with raw SQLite (same file layout, same
// pragmas: WAL with normal sync), to show what the store's layer costs on top
// of SQLite.
//
// The two sides run in random interleaving: many short rounds, each timing a
// batch of writes of one side and then the other, the order of the two drawn
// at random, so that drift of the machine (other builds, the disk's own
// caching, checkpoints) falls on both alike. The figure is the ratio of the
// medians of the batch times. Each side changes keys drawn at random (the same
// draw for both) among the stored keys, with 1 and with 1,000 keys stored, on
// a RAM file system (/dev/shm) and on disk (the current folder, or
// PINBLOOM_BENCH_DISK_DIR). It also prints what a frame that changes and
// flushes twenty values costs the store (median and worst), against the
// per-frame budget of 2 ms, and one FlushDurable (which syncs the disk).
//
//   store_bench [--rounds=N]      (default 1000 rounds of 20 writes a side)

#include "eng/store/SettingsStore.h"

#include <sqlite3.h>

#include <sys/vfs.h>
#include <unistd.h>

#include <linux/magic.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kBatch = 20;  // writes per timed batch: a level end's worth

// A fresh folder under the given one, removed with its files.
class BenchFolder {
public:
    explicit BenchFolder(const fs::path& parent)
    {
        std::string pattern = (parent / "pinbloom-store-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
        }
    }
    ~BenchFolder()
    {
        std::error_code ec;
        if (!m_path.empty()) {
            fs::remove_all(m_path, ec);
        }
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    bool Ok() const { return !m_path.empty(); }
    fs::path File(const char* name) const { return m_path / name; }

private:
    fs::path m_path;
};

std::string KeyName(int i)
{
    return "progress.key." + std::to_string(i);
}

// The same transaction the store's flush runs, by hand.
class RawWriter {
public:
    bool Open(const fs::path& file, int keys)
    {
        bool ok =
            sqlite3_open(file.c_str(), &m_db) == SQLITE_OK &&
            sqlite3_exec(m_db,
                         "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; "
                         "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                         "value) WITHOUT ROWID",
                         nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(m_db, "BEGIN IMMEDIATE", -1, &m_begin, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO settings(key, kind, value) VALUES(?1, ?2, ?3)",
                               -1, &m_put, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(m_db, "COMMIT", -1, &m_commit, nullptr) == SQLITE_OK;
        for (int i = 0; ok && i < keys; ++i) {
            ok = Write(KeyName(i), 0);
        }
        return ok;
    }
    ~RawWriter()
    {
        sqlite3_finalize(m_begin);
        sqlite3_finalize(m_put);
        sqlite3_finalize(m_commit);
        sqlite3_close(m_db);
    }

    bool Write(const std::string& key, int value)
    {
        sqlite3_step(m_begin);
        sqlite3_reset(m_begin);
        sqlite3_bind_text(m_put, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int64(m_put, 2, 0);
        sqlite3_bind_int64(m_put, 3, value);
        const int putCode = sqlite3_step(m_put);
        sqlite3_reset(m_put);
        const int commitCode = sqlite3_step(m_commit);
        sqlite3_reset(m_commit);
        return putCode == SQLITE_DONE && commitCode == SQLITE_DONE;
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_put = nullptr;
    sqlite3_stmt* m_commit = nullptr;
};

double Percentile(std::vector<double> values, double at)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0
                          : values[static_cast<std::size_t>(static_cast<double>(values.size() - 1) * at)];
}

double Median(std::vector<double> values)
{
    return Percentile(std::move(values), 0.5);
}

struct Result {
    double ratio = 0.0;
    double storeUs = 0.0;  // per write
    double rawUs = 0.0;
    // Twenty changed writes, each flushed: median, 99th percentile and worst
    // batch of the store, and the same for raw SQLite (whose tail shows what
    // the machine itself adds: other processes, the disk's queue).
    double frameMedianMs = 0.0;
    double frameP99Ms = 0.0;
    double frameWorstMs = 0.0;
    double rawFrameP99Ms = 0.0;
    double rawFrameWorstMs = 0.0;
    double durableMs = 0.0;  // one FlushDurable
};

bool Measure(const fs::path& parent, int keys, int rounds, Result& result)
{
    BenchFolder folder(parent);
    eng::SettingsStore store;
    RawWriter raw;
    if (!folder.Ok() || !store.Open(folder.File("settings.db")) || !raw.Open(folder.File("raw.db"), keys)) {
        return false;
    }
    std::vector<std::string> names;
    for (int i = 0; i < keys; ++i) {
        names.push_back(KeyName(i));
        store.SetInt(names.back(), 0);
    }
    store.Flush();

    std::mt19937 random(20240611u + static_cast<unsigned>(keys));
    std::vector<int> picks(kBatch);
    std::vector<double> storeBatches;
    std::vector<double> rawBatches;
    int value = 0;
    bool ok = true;
    const auto runStore = [&] {
        const auto start = Clock::now();
        for (const int pick : picks) {
            store.SetInt(names[static_cast<std::size_t>(pick)], ++value);
            store.Flush();
        }
        storeBatches.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        ok = ok && !store.HasUnflushedChanges();
    };
    const auto runRaw = [&] {
        const auto start = Clock::now();
        for (const int pick : picks) {
            ok = raw.Write(names[static_cast<std::size_t>(pick)], ++value) && ok;
        }
        rawBatches.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    };
    // A few untimed rounds first: caches, the WAL's first pages.
    for (int round = -10; round < rounds && ok; ++round) {
        for (int& pick : picks) {
            pick = static_cast<int>(random() % static_cast<unsigned>(keys));
        }
        if (random() % 2 == 0) {
            runStore();
            runRaw();
        } else {
            runRaw();
            runStore();
        }
        if (round < 0) {
            storeBatches.clear();
            rawBatches.clear();
        }
    }
    if (!ok) {
        return false;
    }
    const double storeMedian = Median(storeBatches);
    const double rawMedian = Median(rawBatches);
    result.ratio = storeMedian / rawMedian;
    result.storeUs = storeMedian / kBatch * 1e6;
    result.rawUs = rawMedian / kBatch * 1e6;
    result.frameMedianMs = storeMedian * 1e3;
    result.frameWorstMs = *std::max_element(storeBatches.begin(), storeBatches.end()) * 1e3;
    result.frameP99Ms = Percentile(storeBatches, 0.99) * 1e3;
    result.rawFrameP99Ms = Percentile(rawBatches, 0.99) * 1e3;
    result.rawFrameWorstMs = *std::max_element(rawBatches.begin(), rawBatches.end()) * 1e3;

    std::vector<double> durable;
    for (int i = 0; i < 10; ++i) {
        store.SetInt(names[0], ++value);
        const auto start = Clock::now();
        store.FlushDurable();
        durable.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    result.durableMs = Median(durable) * 1e3;
    return !store.HasUnflushedChanges();
}

const char* FileSystemKind(const fs::path& folder)
{
    struct statfs info {};
    if (::statfs(folder.c_str(), &info) != 0) {
        return "unknown";
    }
    return info.f_type == TMPFS_MAGIC ? "tmpfs (RAM)" : "disk";
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = 1000;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0 && std::atoi(argv[i] + 9) > 0) {
            rounds = std::atoi(argv[i] + 9);
        } else {
            std::fprintf(stderr, "usage: store_bench [--rounds=N]\n");
            return 1;
        }
    }
    const char* diskDir = std::getenv("PINBLOOM_BENCH_DISK_DIR");
    struct Place {
        const char* name;
        fs::path folder;
    };
    std::vector<Place> places;
    std::error_code ec;
    if (fs::is_directory("/dev/shm", ec)) {
        places.push_back({"RAM", "/dev/shm"});
    }
    places.push_back(
        {"disk", diskDir != nullptr && *diskDir != '\0' ? fs::path(diskDir) : fs::current_path()});

    std::printf(
        "changed write + flush, store over raw SQLite (WAL, normal sync), %d interleaved rounds of %d "
        "writes\n",
        rounds, kBatch);
    std::printf("%-5s %-13s %5s %8s %8s %6s | %-27s | %-15s | %s\n", "", "", "", "per write", "", "",
                "store, 20 writes (ms)", "raw, 20 (ms)", "");
    std::printf("%-5s %-13s %5s %8s %8s %6s | %8s %8s %9s | %6s %8s | %s\n", "place", "file system", "keys",
                "store us", "raw us", "ratio", "median", "p99", "worst", "p99", "worst", "FlushDurable ms");
    double worstRatio = 0.0;
    bool all = true;
    for (const Place& place : places) {
        for (const int keys : {1, 1000}) {
            Result result;
            if (!Measure(place.folder, keys, rounds, result)) {
                std::printf("%-5s %-13s %5d  could not run (no folder, or a write failed)\n", place.name,
                            FileSystemKind(place.folder), keys);
                all = false;
                continue;
            }
            worstRatio = std::max(worstRatio, result.ratio);
            std::printf("%-5s %-13s %5d %8.1f %8.1f %6.3f | %8.3f %8.3f %9.3f | %6.3f %8.3f | %.3f\n",
                        place.name, FileSystemKind(place.folder), keys, result.storeUs, result.rawUs,
                        result.ratio, result.frameMedianMs, result.frameP99Ms, result.frameWorstMs,
                        result.rawFrameP99Ms, result.rawFrameWorstMs, result.durableMs);
        }
    }
    if (worstRatio > 0.0) {
        std::printf("store/raw time ratio: %.3f (the highest of the cases above)\n", worstRatio);
    }
    return all ? 0 : 1;
}
