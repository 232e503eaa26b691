/*
 * Loads pass from the main thread to a worker and back: a request is checked, looked up in the
 * index and given a cache slot, the worker reads the file, and a queued completion on the main
 * thread fills the slot and calls the waiters. The index, cache and deferred requests are touched
 * on the main thread alone, so they need no lock. Jobs carry copies of what they read and a weak
 * pointer that tells whether the catalogue still exists. Requests made while the index is being
 * read are kept and replayed once it is installed.
 */
#include "eng/assets/AssetCatalogue.h"

#include "AssetIndexReader.h"
#include "AssetRules.h"
#include "AssetWorker.h"
#include "eng/core/Log.h"

#include <atomic>
#include <system_error>
#include <utility>

namespace eng {
namespace {

// Callers see the limit in the public header while the check uses the one in AssetRules, so the
// build stops if they drift apart.
static_assert(AssetCatalogue::kMaxKeyBytes == AssetRules::kMaxKeyBytes);

// Callable from any thread: the liveness check runs on the main thread, where
// the catalogue is also destroyed, so the two never overlap.
void PostGuarded(MainThreadQueue& queue, std::weak_ptr<int> alive, std::function<void()> action)
{
    // The action holds a weak pointer, as a shared one would keep the catalogue looking alive for
    // as long as anything was queued.
    queue.Post([alive = std::move(alive), action = std::move(action)] {
        if (!alive.expired()) {
            action();
        }
    });
}

}  // namespace

AssetCatalogue::AssetCatalogue(MainThreadQueue& queue)
    : m_queue(queue), m_alive(std::make_shared<int>(0)), m_worker(std::make_unique<AssetWorker>())
{
    static std::atomic<std::uint64_t> next{0};
    // The counter is raised before it is read, so the first catalogue gets 1. It is atomic because
    // catalogues may be made on different threads.
    m_instanceId = ++next;
}

AssetCatalogue::~AssetCatalogue()
{
    // The pointer goes first, so that a completion already queued, or posted while the worker is
    // being taken down, finds it expired and does nothing.
    m_alive.reset();
    m_worker.reset();
}

void AssetCatalogue::BeginInitialize(const std::filesystem::path& assetsRoot)
{
    // Every initialisation takes a new number, also the synchronous one, so an asynchronous read
    // still under way can be told to be out of date.
    ++m_initGeneration;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(assetsRoot, ec);
    // An absolute root keeps its meaning if the working directory changes later. Normalising works
    // on the text alone, and the path is kept as given when it cannot be made absolute.
    m_root = ec ? assetsRoot : absolute.lexically_normal();
    m_ready = false;
    m_refusal.clear();
    m_entries.clear();
    m_indexByKey.clear();
}

void AssetCatalogue::InitializeAsync(const std::filesystem::path& assetsRoot, InitCallback done)
{
    BeginInitialize(assetsRoot);
    m_initializing = true;
    std::weak_ptr<int> alive = m_alive;
    MainThreadQueue* queue = &m_queue;
    // The worker gets copies of the root and generation, because a later initialisation may change
    // the members while it reads. It carries self along but does not use it; only the guarded
    // action on the main thread does.
    m_worker->Run([alive, queue, self = this, root = m_root, generation = m_initGeneration,
                   done = std::move(done)] {
        std::string refusal;
        auto entries = AssetIndexReader::Read(root, &refusal);
        PostGuarded(
            *queue, alive,
            [self, generation, entries = std::move(entries), refusal = std::move(refusal), done]() mutable {
                self->CompleteAsyncInitialize(generation, std::move(entries), std::move(refusal), done);
            });
    });
}

bool AssetCatalogue::Initialize(const std::filesystem::path& assetsRoot)
{
    BeginInitialize(assetsRoot);
    std::string refusal;
    auto entries = AssetIndexReader::Read(m_root, &refusal);
    return Install(std::move(entries), std::move(refusal));
}

void AssetCatalogue::CompleteAsyncInitialize(std::uint64_t generation,
                                             std::optional<std::vector<AssetEntry>> entries,
                                             std::string refusal, const InitCallback& done)
{
    // If a second read starts before the first is delivered, the first arrives with generation 1
    // while the member holds 2. It must leave the state alone, m_initializing included, since the
    // second read still depends on it.
    if (generation != m_initGeneration) {
        LogWarning("assets",
                   "an asset catalogue read was superseded by a later initialisation; its result is dropped");
        if (done) {
            done(false);
        }
        return;
    }
    const bool ok = Install(std::move(entries), std::move(refusal));
    if (done) {
        // This comes last, after the index is in place and the deferred requests have been
        // started, and no member is touched after it.
        done(ok);
    }
}

// Shared end of both ways to initialise. BeginInitialize has already emptied the index, so a
// refused one leaves it empty and only the reason is stored.
bool AssetCatalogue::Install(std::optional<std::vector<AssetEntry>> entries, std::string refusal)
{
    m_initializing = false;
    m_ready = entries.has_value();
    m_refusal = m_ready ? std::string() : std::move(refusal);
    if (m_ready) {
        m_entries = std::move(*entries);
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            // The map stores positions in m_entries, so the two must change together. With
            // emplace, the first entry would win if a key came twice.
            m_indexByKey.emplace(m_entries[i].key, i);
        }
    }
    // Each request only posts or starts work, so none can reenter or destroy us.
    std::vector<std::function<void()>> deferred = std::move(m_deferred);
    m_deferred.clear();
    // m_initializing is false by now, so a replayed request either goes ahead or fails; it cannot
    // be deferred a second time.
    for (auto& request : deferred) {
        request();
    }
    return m_ready;
}

bool AssetCatalogue::IsValidKey(std::string_view key)
{
    return AssetRules::KeyProblem(key) == nullptr;
}

const AssetEntry* AssetCatalogue::Find(std::string_view key) const
{
    // The hash and comparison accept a string_view, so the lookup makes no temporary string.
    const auto it = m_indexByKey.find(key);
    return it == m_indexByKey.end() ? nullptr : &m_entries[it->second];
}

std::vector<const AssetEntry*> AssetCatalogue::FindByLabel(std::string_view label) const
{
    std::vector<const AssetEntry*> found;
    for (const AssetEntry& entry : m_entries) {
        if (entry.HasLabel(label)) {
            found.push_back(&entry);
        }
    }
    return found;
}

void AssetCatalogue::LoadAsync(std::string_view key, LoadCallback done)
{
    // The key is checked before readiness, so a malformed one is refused at once instead of
    // waiting for the index.
    if (const char* problem = AssetRules::KeyProblem(key)) {
        Fail(key, Str("refused asset key ", AssetRules::Quote(key), " (", problem, ")"), std::move(done));
        return;
    }
    if (!m_ready) {
        if (m_initializing) {
            // The key is copied into a string because the caller's view may be gone when the
            // request is replayed. The lambda is mutable so that the callback can be moved on; it
            // runs once.
            m_deferred.push_back([this, k = std::string(key), done = std::move(done)]() mutable {
                LoadAsync(k, std::move(done));
            });
        } else {
            Fail(
                key,
                Str("cannot load asset ", AssetRules::Quote(key), ": the asset catalogue is not initialised"),
                std::move(done));
        }
        return;
    }
    const AssetEntry* entry = Find(key);
    if (entry == nullptr) {
        Fail(key,
             Str("unknown asset key ", AssetRules::Quote(key), " (not in the catalogue of ", m_root, ")"),
             std::move(done));
        return;
    }
    Request(*entry, std::move(done));
}

void AssetCatalogue::LoadAsync(const AssetEntry& location, LoadCallback done)
{
    if (const char* problem = AssetRules::KeyProblem(location.key)) {
        Fail(location.key, Str("refused asset key ", AssetRules::Quote(location.key), " (", problem, ")"),
             std::move(done));
        return;
    }
    // This location comes from the caller and not from the index, so its path is checked here,
    // before a cache slot is made for it.
    if (const char* problem = AssetRules::PathProblem(location.file)) {
        Fail(location.key, Str("refused asset path ", AssetRules::Quote(location.file), " (", problem, ")"),
             std::move(done));
        return;
    }
    if (!m_ready) {
        if (m_initializing) {
            m_deferred.push_back(
                [this, location, done = std::move(done)]() mutable { LoadAsync(location, std::move(done)); });
        } else {
            Fail(location.key,
                 Str("cannot load asset ", AssetRules::Quote(location.key),
                     ": the asset catalogue is not initialised"),
                 std::move(done));
        }
        return;
    }
    Request(location, std::move(done));
}

void AssetCatalogue::LoadByLabelAsync(std::string_view label, LabelLoadCallback done)
{
    // It takes the callback by reference and moves it away, so it may run at most once and not
    // after done was moved elsewhere. Each branch below does one or the other and returns.
    auto deliverNothing = [this, &done] {
        PostToMain([done = std::move(done)] {
            if (done) {
                done({});
            }
        });
    };
    if (const char* problem = AssetRules::KeyProblem(label)) {
        LogError("assets", Str("refused asset label ", AssetRules::Quote(label), " (", problem, ")"));
        deliverNothing();
        return;
    }
    if (!m_ready) {
        if (m_initializing) {
            m_deferred.push_back([this, l = std::string(label), done = std::move(done)]() mutable {
                LoadByLabelAsync(l, std::move(done));
            });
        } else {
            LogError("assets", Str("cannot load assets labelled ", AssetRules::Quote(label),
                                   ": the asset catalogue is not initialised"));
            deliverNothing();
        }
        return;
    }
    const std::vector<const AssetEntry*> matches = FindByLabel(label);
    if (matches.empty()) {
        LogError("assets", Str("no asset has the label ", AssetRules::Quote(label)));
        deliverNothing();
        return;
    }
    // Shared by the callbacks of all matches and freed with the last of them. They all run on the
    // main thread, so a plain counter is enough.
    struct Gather {
        std::vector<AssetLoadResult> results;
        std::size_t remaining = 0;
        LabelLoadCallback done;
    };
    auto gather = std::make_shared<Gather>();
    gather->results.resize(matches.size());
    gather->remaining = matches.size();
    gather->done = std::move(done);
    for (std::size_t i = 0; i < matches.size(); ++i) {
        Request(*matches[i], [gather, i](const AssetLoadResult& result) {
            // The result goes to the position of its entry, so the order stays that of the
            // catalogue whichever file is read first. A failed load counts down too: with three
            // matches the counter goes 2, 1, 0 and done runs once, at 0.
            gather->results[i] = result;
            if (--gather->remaining == 0 && gather->done) {
                gather->done(gather->results);
            }
        });
    }
}

// A key has one of three states here: being read, where the callback joins the waiters; cached,
// where the bytes are shared; or absent, where a slot is made and one read is started for all who
// ask meanwhile.
void AssetCatalogue::Request(AssetEntry location, LoadCallback done)
{
    if (auto it = m_cache.find(location.key); it != m_cache.end()) {
        CacheSlot& slot = it->second;
        if (slot.loading) {
            // No reference is counted yet; FinishLoad adds one for each waiter if the read
            // succeeds.
            slot.waiters.push_back(std::move(done));
            return;
        }
        // The reference is taken now and not when the callback runs. If the only other holder
        // releases in between, the count goes from 2 to 1 and the slot stays.
        ++slot.refs;
        PostToMain(
            [result = AssetLoadResult{location.key, slot.type, slot.bytes, {}}, done = std::move(done)] {
                if (done) {
                    done(result);
                }
            });
        return;
    }
    // The slot exists before the job starts, so a second request for the key finds it loading and
    // starts no second read.
    CacheSlot& slot = m_cache[location.key];
    slot.type = location.type;
    slot.loading = true;
    slot.waiters.push_back(std::move(done));

    std::weak_ptr<int> alive = m_alive;
    MainThreadQueue* queue = &m_queue;
    m_worker->Run([alive, queue, self = this, root = m_root, key = std::move(location.key),
                   file = std::move(location.file)] {
        std::string error;
        std::shared_ptr<const std::string> bytes = AssetRules::ReadInside(root, file, error);
        PostGuarded(*queue, alive, [self, key, bytes = std::move(bytes), error = std::move(error)] {
            self->FinishLoad(key, bytes, error);
        });
    });
}

void AssetCatalogue::FinishLoad(const std::string& key, std::shared_ptr<const std::string> bytes,
                                const std::string& error)
{
    const auto it = m_cache.find(key);
    // Only a slot that is still waiting for its read may be completed.
    if (it == m_cache.end() || !it->second.loading) {
        return;
    }
    CacheSlot& slot = it->second;
    std::vector<LoadCallback> waiters = std::move(slot.waiters);
    slot.waiters.clear();
    slot.loading = false;
    AssetLoadResult result{key, slot.type, nullptr, {}};
    if (bytes) {
        result.bytes = bytes;
        slot.bytes = std::move(bytes);
        // Every waiter gets its own reference, even one with an empty callback: three requests
        // during one read leave three references to release.
        slot.refs += waiters.size();
    } else {
        result.error = Str("cannot load asset ", AssetRules::Quote(key), ": ", error);
        LogError("assets", result.error);
    }
    // This is the case of a failed read. The slot is removed, so the failure is not cached and the
    // next request reads the file again.
    if (slot.refs == 0) {
        m_cache.erase(it);
    }
    // A callback may release, load again or destroy the catalogue.
    const std::weak_ptr<int> alive = m_alive;
    // The callbacks run from a local list after the slot is settled, so one that loads the same
    // key again shares the cached bytes, or starts a new read after a failure.
    for (const LoadCallback& waiter : waiters) {
        if (alive.expired()) {
            return;
        }
        if (waiter) {
            waiter(result);
        }
    }
}

// The error is logged at once, but the callback is queued, so a caller sees the same order of
// events for a refused request as for a load: the call returns first, then the callback runs.
void AssetCatalogue::Fail(std::string_view key, std::string error, LoadCallback done)
{
    LogError("assets", error);
    PostToMain(
        [result = AssetLoadResult{std::string(key), {}, nullptr, std::move(error)}, done = std::move(done)] {
            if (done) {
                done(result);
            }
        });
}

void AssetCatalogue::PostToMain(std::function<void()> action)
{
    PostGuarded(m_queue, m_alive, std::move(action));
}

void AssetCatalogue::CheckFilesAsync(FileCheckCallback done)
{
    // The worker goes through its own copy, since an initialisation on the main thread may clear
    // m_entries while the files are being checked.
    std::vector<AssetEntry> entries = m_entries;
    std::weak_ptr<int> alive = m_alive;
    MainThreadQueue* queue = &m_queue;
    m_worker->Run([alive, queue, root = m_root, entries = std::move(entries), done = std::move(done)] {
        std::vector<std::string> problems;
        for (const AssetEntry& entry : entries) {
            std::string problem = AssetRules::FileProblem(root, entry.file, entry.type);
            if (!problem.empty()) {
                problems.push_back(Str("asset ", AssetRules::Quote(entry.key), ": ", problem));
            }
        }
        PostGuarded(*queue, alive, [done, problems = std::move(problems)] {
            if (done) {
                done(problems);
            }
        });
    });
}

bool AssetCatalogue::WaitForReads(std::chrono::milliseconds timeout) const
{
    return m_worker->WaitIdle(timeout);
}

void AssetCatalogue::Release(std::string_view key)
{
    const auto it = m_cache.find(key);
    // The count is also zero while the first read of a key is under way, so a release then is
    // ignored and the read carries on.
    if (it == m_cache.end() || it->second.refs == 0) {
        LogWarning("assets",
                   Str("release of asset key ", AssetRules::Quote(key), " that is not loaded; ignored"));
        return;
    }
    if (--it->second.refs == 0) {
        m_cache.erase(it);
    }
}

std::size_t AssetCatalogue::LoadedCount() const
{
    std::size_t count = 0;
    for (const auto& [key, slot] : m_cache) {
        // Slots without references are those still being read, and they do not count as loaded.
        count += slot.refs > 0 ? 1 : 0;
    }
    return count;
}

std::optional<std::string> AssetCatalogue::ReadBuiltIn(std::string_view relativePath) const
{
    // Only the root is needed, not the index, so this works while the index is still being read
    // and also after it was refused.
    if (m_root.empty()) {
        LogError("assets", Str("cannot read built-in resource ", AssetRules::Quote(relativePath),
                               ": no assets root yet (call Initialize first)"));
        return std::nullopt;
    }
    std::string error;
    const auto bytes = AssetRules::ReadInside(m_root, relativePath, error);
    if (!bytes) {
        LogError("assets", Str("built-in resource: ", error));
        return std::nullopt;
    }
    // The caller gets its own copy; nothing goes into the cache and there is nothing to release.
    return *bytes;
}

AssetCatalogue& AssetCatalogue::Main()
{
    static AssetCatalogue* catalogue =
        new AssetCatalogue(MainThreadQueue::Main());  // worker may still post at exit
    return *catalogue;
}

}  // namespace eng
