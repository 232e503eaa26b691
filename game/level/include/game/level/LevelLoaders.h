#pragma once

#include "game/level/ChunkedLevelDefinition.h"
#include "game/level/LoadedLevelInfo.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class AssetCatalogue;
class ComponentRegistry;
class World;
}  // namespace eng

namespace Game::LevelModule::Loaders {

using Data::LoadedLevelInfo;
// nullopt: no level could be loaded at all.
using LevelCallback = std::function<void(std::optional<LoadedLevelInfo>)>;

// Where level assets come from: the catalogue (keys looked up in its index
// only), the world that keeps the parsed templates and the component
// registry their files are read with.
struct LevelAssetSource {
    eng::AssetCatalogue* catalogue = nullptr;
    eng::World* world = nullptr;
    const eng::ComponentRegistry* registry = nullptr;
    // Reports a replacement level (replaced key, replacement name, hard fallback).
    std::function<void(const std::string&, const std::string&, bool)> onFallbackLevel;
    // When set, loads finishing after it expired are dropped (the loaders' owner is gone).
    std::weak_ptr<bool> owner;
    bool hasOwner = false;
    bool OwnerGone() const { return hasOwner && owner.expired(); }

    // The catalogue, world and registry of the running game.
    static LevelAssetSource Main();
};

// Loads one catalogue entry of type "prefab" and parses it. A refused name,
// a missing entry, an unreadable file and a file the prefab reader refuses
// are all failures; a failure holds no reference.
class LevelAssetLoad {
public:
    using Done = std::function<void(std::shared_ptr<const eng::Prefab> asset)>;
    static void Load(const LevelAssetSource& source, const std::string& key, Done done);
    // The key names a prefab entry of the catalogue (and passes the name rule).
    static bool AssetExists(const LevelAssetSource& source, const std::string& key);
};

// Tries the fallback levels from a start given by the failed key's hash,
// then every asset labelled "levelLabel" in catalogue order.
class ReplacementLevelLoader {
public:
    ReplacementLevelLoader(LevelAssetSource source, std::vector<std::string> replacementLevels);
    void LoadLevel(const std::string& levelId, LevelCallback onLoaded);
    void LoadAnyLevel(const std::string& levelId, LevelCallback onLoaded);
    // The first fallback tried for levelId; -1 without fallbacks.
    int StartIndex(const std::string& levelId) const;
    // FNV-1a over the bytes, as a signed 32-bit number.
    static std::int32_t StableHash(const std::string& text);

private:
    void TryFallback(std::string levelId, int start, int tried, LevelCallback onLoaded);
    void TryLabelled(std::string levelId, std::vector<std::string> keys, std::size_t next,
                     LevelCallback onLoaded);

    LevelAssetSource m_source;
    std::vector<std::string> m_replacementLevels;
};

class SingleLevelLoader {
public:
    SingleLevelLoader(LevelAssetSource source, std::vector<std::string> replacementLevels);
    void LoadLevel(const std::string& levelId, LevelCallback onLoaded);
    ReplacementLevelLoader& replacementLevelLoader() { return *m_replacement; }

private:
    LevelAssetSource m_source;
    std::shared_ptr<ReplacementLevelLoader> m_replacement;
};

// Loads the chunks one after the other; the first that fails releases the
// ones loaded and hands the level's name to the replacement loader.
class ChunkLevelLoader {
public:
    ChunkLevelLoader(LevelAssetSource source, std::vector<std::string> replacementLevels);
    void LoadLevel(const Data::ChunkedLevelDefinition& definition, LevelCallback onLoaded);

private:
    void LoadNext(std::shared_ptr<LoadedLevelInfo> info, Data::ChunkedLevelDefinition definition,
                  std::size_t index, LevelCallback onLoaded);

    LevelAssetSource m_source;
    std::shared_ptr<ReplacementLevelLoader> m_replacement;
};

// Loads a named asset with no replacement (bonus and riddle levels): a
// failure calls back with nullopt.
class NamedLevelLoader {
public:
    explicit NamedLevelLoader(LevelAssetSource source) : m_source(std::move(source)) {}
    void LoadLevel(const std::string& levelName, LevelCallback onLoaded);

private:
    LevelAssetSource m_source;
};

}  // namespace Game::LevelModule::Loaders
