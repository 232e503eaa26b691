#pragma once

#include "eng/assets/AssetEntry.h"
#include "eng/assets/AssetLoadResult.h"
#include "eng/core/MainThreadQueue.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class AssetWorker;

// The game's asset-addressing system: an index of assets by key and label read
// from "<assetsRoot>/catalogue.json", and asynchronous, reference-counted
// loading of their bytes.
//
// Threading: every method is for the main thread. Files are read on a worker
// thread owned by the catalogue; every callback runs on the main thread from
// the injected MainThreadQueue's Drain (inside the frame loop), never inside
// the call that requested it. The queue must outlive the catalogue. Callbacks
// still queued when the catalogue is destroyed are dropped without running.
//
// Keys and labels are only looked up in the index, never joined into a path.
// A refused key or label, an unknown key and an unreadable file are logged as
// errors on channel "assets" and reported through the callback.
class AssetCatalogue {
public:
    using LoadCallback = std::function<void(const AssetLoadResult&)>;
    // One result per matching entry, in catalogue order, each with its own error.
    // Empty when the label is refused or no entry has it (both are logged).
    using LabelLoadCallback = std::function<void(const std::vector<AssetLoadResult>&)>;
    using InitCallback = std::function<void(bool ok)>;
    // What is wrong with each file checked, one text per file; empty when all are sound.
    using FileCheckCallback = std::function<void(const std::vector<std::string>& problems)>;

    static constexpr std::size_t kMaxKeyBytes = 200;

    explicit AssetCatalogue(MainThreadQueue& queue = MainThreadQueue::Main());
    ~AssetCatalogue();
    AssetCatalogue(const AssetCatalogue&) = delete;
    AssetCatalogue& operator=(const AssetCatalogue&) = delete;

    // Reads the index on the worker thread. IsReady turns true, and done(ok)
    // runs, on the main thread once the completion was drained. Loads
    // requested meanwhile wait for the index and then proceed (or fail when it
    // was refused). A later Initialize/InitializeAsync supersedes this one:
    // its done then gets false. Pointers from Find/FindByLabel/Entries become
    // invalid at this call.
    void InitializeAsync(const std::filesystem::path& assetsRoot, InitCallback done = {});
    // Reads the index on the calling thread, for tools and tests. False (and
    // not ready, with an empty index) when the index was refused.
    bool Initialize(const std::filesystem::path& assetsRoot);
    bool IsReady() const { return m_ready; }
    // Why the last index read was refused (as logged); empty while it is
    // being read and once it was read.
    const std::string& refusal() const { return m_refusal; }
    // A number no other catalogue of the process has had, for holders that
    // must tell a new catalogue from an old one at the same address.
    std::uint64_t instanceId() const { return m_instanceId; }
    // The root given to the last Initialize call, made absolute.
    const std::filesystem::path& Root() const { return m_root; }
    // Catalogue order, that is, the order of the index file.
    const std::vector<AssetEntry>& Entries() const { return m_entries; }

    // Non-empty, at most kMaxKeyBytes bytes, no '/', '\\', "..", NUL or other
    // control byte (below 0x20, and 0x7f). Labels follow the same rule.
    static bool IsValidKey(std::string_view key);

    // Pure queries: a refused or unknown key reads as absent, without logging.
    bool CanLocate(std::string_view key) const { return Find(key) != nullptr; }
    const AssetEntry* Find(std::string_view key) const;
    std::vector<const AssetEntry*> FindByLabel(std::string_view label) const;

    // Loads the entry's bytes, or shares them when the key is already loaded.
    // Every successful load holds one reference until Release(key).
    void LoadAsync(std::string_view key, LoadCallback done);
    // Load by location: the entry need not be in the index (its key names the
    // cache slot, its file is checked like an index entry's).
    void LoadAsync(const AssetEntry& location, LoadCallback done);
    void LoadByLabelAsync(std::string_view label, LabelLoadCallback done);

    // Looks at the file of every entry of the index on the worker thread,
    // without reading them whole (AssetRules::FileProblem: missing, not a
    // regular file, empty, too large, a sound file cut short); done gets the
    // problems on the main thread.
    void CheckFilesAsync(FileCheckCallback done);

    // Drops one reference taken by a successful load; the cached bytes go at
    // zero. A key that holds no reference is logged as a warning and ignored.
    void Release(std::string_view key);
    // Keys whose bytes are cached (held by at least one reference).
    std::size_t LoadedCount() const;
    // Blocks until the worker has finished every file read asked so far (their
    // completions are then queued for the main thread), or the time-out has
    // passed; true when it finished. For whole-game tests that must not depend
    // on how fast the worker thread is scheduled.
    bool WaitForReads(std::chrono::milliseconds timeout) const;

    // Reads "<root>/<relativePath>" synchronously, with the same path rules as
    // index entries. Nullopt (and an error log) when refused or unreadable.
    std::optional<std::string> ReadBuiltIn(std::string_view relativePath) const;

    // The game's catalogue, posting to MainThreadQueue::Main(). Never destroyed.
    static AssetCatalogue& Main();

private:
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <class T>
    using KeyMap = std::unordered_map<std::string, T, StringHash, std::equal_to<>>;

    struct CacheSlot {
        std::shared_ptr<const std::string> bytes;
        std::string type;
        std::size_t refs = 0;
        bool loading = false;
        std::vector<LoadCallback> waiters;
    };

    void BeginInitialize(const std::filesystem::path& assetsRoot);
    bool Install(std::optional<std::vector<AssetEntry>> entries, std::string refusal);
    void CompleteAsyncInitialize(std::uint64_t generation, std::optional<std::vector<AssetEntry>> entries,
                                 std::string refusal, const InitCallback& done);
    void Request(AssetEntry location, LoadCallback done);
    void FinishLoad(const std::string& key, std::shared_ptr<const std::string> bytes,
                    const std::string& error);
    void Fail(std::string_view key, std::string error, LoadCallback done);
    // Queues the action for the main thread; it is dropped if this catalogue
    // is gone by then.
    void PostToMain(std::function<void()> action);

    MainThreadQueue& m_queue;
    std::filesystem::path m_root;
    std::string m_refusal;
    std::vector<AssetEntry> m_entries;
    KeyMap<std::size_t> m_indexByKey;
    KeyMap<CacheSlot> m_cache;
    std::vector<std::function<void()>> m_deferred;
    std::uint64_t m_initGeneration = 0;
    std::uint64_t m_instanceId = 0;
    bool m_ready = false;
    bool m_initializing = false;
    // Expires in the destructor; queued completions check it on the main thread.
    std::shared_ptr<int> m_alive;
    std::unique_ptr<AssetWorker> m_worker;
};

}  // namespace eng
