/*
 * Turns level names into loaded prefabs and hands them to a callback as one LoadedLevelInfo, or
 * nothing when no level can be had. Assets come in through LevelAssetLoad::Load. When that fails,
 * the single and chunk loaders pass the request to the replacement loader, which walks its own
 * list and then the labelled catalogue entries, while the named loader just reports the failure.
 * UsedHandles names the catalogue loads still held. Callbacks that may go on to another asset hold
 * a bare `this`, so a loader must live until its answer has come or its source reports the owner
 * gone.
 */
#include "game/level/LevelLoaders.h"

#include "game/level/LevelKeys.h"

#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/Prefab.h"
#include "eng/scene/World.h"

#include <cstdlib>

namespace Game::LevelModule::Loaders {

namespace {
constexpr const char* kChannel = "level";
constexpr const char* kLevelLabel = "levelLabel";
constexpr const char* kPrefabType = "prefab";
}  // namespace

LevelAssetSource LevelAssetSource::Main()
{
    LevelAssetSource source;
    source.catalogue = &eng::AssetCatalogue::Main();
    source.world = &eng::World::Main();
    source.registry = &eng::ComponentRegistry::Main();
    return source;
}

// A key of another type counts as missing, so a mesh or material key is not loaded as a level.
bool LevelAssetLoad::AssetExists(const LevelAssetSource& source, const std::string& key)
{
    if (source.catalogue == nullptr || !LevelKeys::IsValidAssetName(key)) {
        return false;
    }
    const eng::AssetEntry* entry = source.catalogue->Find(key);
    return entry != nullptr && entry->type == kPrefabType;
}

// `done` gets null on failure, and then no catalogue load is left held; on success the load stays
// held and the key must be released later. Once the owner is gone `done` is not called at all.
void LevelAssetLoad::Load(const LevelAssetSource& source, const std::string& key, Done done)
{
    if (!AssetExists(source, key)) {
        if (!LevelKeys::IsValidAssetName(key)) {
            eng::LogError(kChannel, "refused level asset name \"" + LevelKeys::ForLog(key) + "\"");
        }
        // Never inside the requesting call, like a catalogue load.
        eng::MainThreadQueue::Main().Post([source, done = std::move(done)] {
            // Asked when the job runs, since the owner can go between the request and this point.
            if (!source.OwnerGone()) {
                done(nullptr);
            }
        });
        return;
    }
    eng::AssetCatalogue* catalogue = source.catalogue;
    eng::World* world = source.world;
    const eng::ComponentRegistry* registry = source.registry;
    catalogue->LoadAsync(key, [source, catalogue, world, registry, key,
                               done = std::move(done)](const eng::AssetLoadResult& result) {
        // The load succeeded but nobody is left to release it later, so the hold is given back
        // here. A failed load is not released.
        if (result.Ok() && source.OwnerGone()) {
            catalogue->Release(key);
            return;
        }
        if (source.OwnerGone()) {
            return;
        }
        if (!result.Ok()) {
            done(nullptr);
            return;
        }
        std::string error;
        const eng::AssetEntry* entry = catalogue->Find(key);
        std::unique_ptr<eng::Prefab> prefab =
            eng::Prefab::Load(*result.bytes, entry != nullptr ? entry->file : key, *world, *registry, &error);
        // The bytes arrived, so the catalogue load is held even though the prefab cannot be built;
        // releasing it keeps the rule that null means nothing is held.
        if (prefab == nullptr) {
            catalogue->Release(key);
            eng::LogError(kChannel, "level asset " + key + " is unreadable: " + error);
            done(nullptr);
            return;
        }
        done(std::shared_ptr<const eng::Prefab>(std::move(prefab)));
    });
}

// ---------------------------------------------------------------- replacement

ReplacementLevelLoader::ReplacementLevelLoader(LevelAssetSource source,
                                               std::vector<std::string> replacementLevels)
    : m_source(std::move(source)), m_replacementLevels(std::move(replacementLevels))
{
}

// 32-bit FNV-1a. Unsigned arithmetic wraps by definition and the bytes are taken as unsigned, so a
// name gives the same value in each run and on each platform, which std::hash does not promise. A
// change here would send levels to other replacements.
std::int32_t ReplacementLevelLoader::StableHash(const std::string& text)
{
    std::uint32_t hash = 2166136261U;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619U;
    }
    return static_cast<std::int32_t>(hash);
}

int ReplacementLevelLoader::StartIndex(const std::string& levelId) const
{
    // -1 tells LoadLevel to skip the list, and leaving here keeps the modulo below from dividing
    // by zero.
    if (m_replacementLevels.empty()) {
        return -1;
    }
    if (levelId.empty()) {
        return 0;
    }
    // The hash can be negative. Widening first matters for -2147483648, whose magnitude does not
    // fit in 32 bits. With 3 levels, a hash of -7 gives 7 % 3 = 1.
    const long long magnitude = std::llabs(static_cast<long long>(StableHash(levelId)));
    return static_cast<int>(magnitude % static_cast<long long>(m_replacementLevels.size()));
}

namespace {
// The one line that tells a maintainer which level a player got in place of the asked one.
void LogPlayedInstead(const std::string& asked, const std::string& played)
{
    eng::LogWarning(kChannel, "level " + LevelKeys::ForLog(asked) + " could not be loaded; " +
                                  LevelKeys::ForLog(played) + " is played instead");
}
}  // namespace

void ReplacementLevelLoader::LoadLevel(const std::string& levelId, LevelCallback onLoaded)
{
    const int start = StartIndex(levelId);
    if (start < 0) {
        LoadAnyLevel(levelId, std::move(onLoaded));
        return;
    }
    TryFallback(levelId, start, 0, std::move(onLoaded));
}

// Goes once round the list from `start`: with 3 levels and start 2 it tries 2, 0 and 1, then turns
// to the labelled levels. `tried` ends the round, as the wrapped index alone never would.
void ReplacementLevelLoader::TryFallback(std::string levelId, int start, int tried, LevelCallback onLoaded)
{
    const int count = static_cast<int>(m_replacementLevels.size());
    if (tried >= count) {
        LoadAnyLevel(levelId, std::move(onLoaded));
        return;
    }
    const std::string name = m_replacementLevels[static_cast<std::size_t>((start + tried) % count)];
    LevelAssetLoad::Load(
        m_source, name,
        [this, levelId, start, tried, name,
         onLoaded = std::move(onLoaded)](std::shared_ptr<const eng::Prefab> asset) mutable {
            if (asset == nullptr) {
                eng::LogError(kChannel, "Fallback Level " + LevelKeys::ForLog(name) + " can't be loaded");
                TryFallback(std::move(levelId), start, tried + 1, std::move(onLoaded));
                return;
            }
            LoadedLevelInfo info;
            info.LevelName = name;
            info.FallbackType = Data::FallbackLevelType::Fallback;
            info.ReplacedLevelName = levelId;
            info.LevelChunks.push_back(std::move(asset));
            info.UsedHandles.push_back(name);
            LogPlayedInstead(levelId, name);
            // The last argument tells the two stages apart: false for the configured list, true
            // for a labelled level.
            if (m_source.onFallbackLevel) {
                m_source.onFallbackLevel(levelId, name, false);
            }
            onLoaded(std::move(info));
        });
}

// The keys are copied out, so the tries that follow do not depend on the catalogue's entry
// pointers staying valid. Without a catalogue the list is empty and the request ends with no
// level.
void ReplacementLevelLoader::LoadAnyLevel(const std::string& levelId, LevelCallback onLoaded)
{
    std::vector<std::string> keys;
    if (m_source.catalogue != nullptr) {
        for (const eng::AssetEntry* entry : m_source.catalogue->FindByLabel(kLevelLabel)) {
            keys.push_back(entry->key);
        }
    }
    TryLabelled(levelId, std::move(keys), 0, std::move(onLoaded));
}

void ReplacementLevelLoader::TryLabelled(std::string levelId, std::vector<std::string> keys, std::size_t next,
                                         LevelCallback onLoaded)
{
    // The only place where the replacement chain gives up. With no replacement list and no
    // labelled entries it is reached inside the LoadLevel call itself, so the callback can run
    // before that call returns.
    if (next >= keys.size()) {
        eng::LogError(kChannel, "no replacement level loads for " + LevelKeys::ForLog(levelId));
        onLoaded(std::nullopt);
        return;
    }
    const std::string key = keys[next];
    LevelAssetLoad::Load(m_source, key,
                         [this, levelId = std::move(levelId), keys = std::move(keys), next, key,
                          onLoaded = std::move(onLoaded)](std::shared_ptr<const eng::Prefab> asset) mutable {
                             if (asset == nullptr) {
                                 TryLabelled(std::move(levelId), std::move(keys), next + 1,
                                             std::move(onLoaded));
                                 return;
                             }
                             LoadedLevelInfo info;
                             const eng::SceneObject* root = asset->root();
                             // The level goes by its root object's name, which can differ from the
                             // key; UsedHandles must keep the key, because that is what the
                             // catalogue releases by.
                             info.LevelName = root != nullptr ? root->name() : key;
                             info.FallbackType = Data::FallbackLevelType::HardFallback;
                             info.ReplacedLevelName = levelId;
                             info.LevelChunks.push_back(std::move(asset));
                             info.UsedHandles.push_back(key);
                             LogPlayedInstead(levelId, info.LevelName);
                             if (m_source.onFallbackLevel) {
                                 m_source.onFallbackLevel(levelId, info.LevelName, true);
                             }
                             onLoaded(std::move(info));
                         });
}

// --------------------------------------------------------------------- single

SingleLevelLoader::SingleLevelLoader(LevelAssetSource source, std::vector<std::string> replacementLevels)
    : m_source(source),
      m_replacement(std::make_shared<ReplacementLevelLoader>(source, std::move(replacementLevels)))
{
}

void SingleLevelLoader::LoadLevel(const std::string& levelId, LevelCallback onLoaded)
{
    LevelAssetLoad::Load(
        m_source, levelId,
        [this, levelId, onLoaded = std::move(onLoaded)](std::shared_ptr<const eng::Prefab> asset) {
            if (asset == nullptr) {
                eng::LogError(kChannel, "Level " + LevelKeys::ForLog(levelId) + " can't be loaded");
                m_replacement->LoadLevel(levelId, onLoaded);
                return;
            }
            LoadedLevelInfo info;
            info.LevelName = levelId;
            info.LevelChunks.push_back(std::move(asset));
            info.UsedHandles.push_back(levelId);
            onLoaded(std::move(info));
        });
}

// ---------------------------------------------------------------------- chunk

ChunkLevelLoader::ChunkLevelLoader(LevelAssetSource source, std::vector<std::string> replacementLevels)
    : m_source(source),
      m_replacement(std::make_shared<ReplacementLevelLoader>(source, std::move(replacementLevels)))
{
}

void ChunkLevelLoader::LoadLevel(const Data::ChunkedLevelDefinition& definition, LevelCallback onLoaded)
{
    auto info = std::make_shared<LoadedLevelInfo>();
    // The info carries just the prefix as its name, and the chunks are listed in ChunkNames. The
    // replacement loader is given the constructed level name instead.
    info->LevelName = std::string(Data::ChunkedLevelDefinition::Prefix);
    if (definition.GetChunkNames().empty()) {
        eng::LogError(kChannel, "Chunked level without chunks");
        m_replacement->LoadLevel(definition.ConstructLevelName(), std::move(onLoaded));
        return;
    }
    LoadNext(std::move(info), definition, 0, std::move(onLoaded));
}

// Loads one chunk at a time, which keeps LevelChunks, UsedHandles and ChunkNames in the
// definition's order and matched by index. The shared info is passed from step to step until the
// index runs past the last chunk.
void ChunkLevelLoader::LoadNext(std::shared_ptr<LoadedLevelInfo> info,
                                Data::ChunkedLevelDefinition definition, std::size_t index,
                                LevelCallback onLoaded)
{
    if (index >= definition.GetChunkNames().size()) {
        onLoaded(std::move(*info));
        return;
    }
    const std::string name = definition.GetChunkNames()[index];
    LevelAssetLoad::Load(
        m_source, name,
        [this, info = std::move(info), definition = std::move(definition), index, name,
         onLoaded = std::move(onLoaded)](std::shared_ptr<const eng::Prefab> asset) mutable {
            if (asset == nullptr) {
                eng::LogError(kChannel, "Chunk " + LevelKeys::ForLog(name) + " can't be loaded");
                // A level with a missing chunk is dropped as a whole. If a and b loaded and c
                // failed, a and b are released here; c needs nothing, as Load holds nothing after
                // a null.
                for (const std::string& key : info->UsedHandles) {
                    m_source.catalogue->Release(key);
                }
                m_replacement->LoadLevel(definition.ConstructLevelName(), std::move(onLoaded));
                return;
            }
            info->LevelChunks.push_back(std::move(asset));
            info->UsedHandles.push_back(name);
            info->ChunkNames.push_back(name);
            LoadNext(std::move(info), std::move(definition), index + 1, std::move(onLoaded));
        });
}

// ---------------------------------------------------------------------- named

void NamedLevelLoader::LoadLevel(const std::string& levelName, LevelCallback onLoaded)
{
    LevelAssetLoad::Load(
        m_source, levelName,
        [levelName, onLoaded = std::move(onLoaded)](std::shared_ptr<const eng::Prefab> asset) {
            // No replacement is tried here: the caller learns that this very level is not to be
            // had.
            if (asset == nullptr) {
                eng::LogError(kChannel, "Level " + LevelKeys::ForLog(levelName) + " can't be loaded");
                onLoaded(std::nullopt);
                return;
            }
            LoadedLevelInfo info;
            info.LevelName = levelName;
            info.LevelChunks.push_back(std::move(asset));
            info.UsedHandles.push_back(levelName);
            onLoaded(std::move(info));
        });
}

}  // namespace Game::LevelModule::Loaders
