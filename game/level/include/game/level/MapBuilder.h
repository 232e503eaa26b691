#pragma once

#include "game/level/LoadedLevelInfo.h"

#include "eng/core/Object.h"
#include "eng/core/Signal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class AssetCatalogue;
class Prefab;
class SceneObject;
class Transform;
class World;
}  // namespace eng

namespace eng {
class RandomGenerator;
}
namespace Game::BackgroundLoader {
class BackgroundLoaderModule;
}

namespace Game::Map::Builders {

// Turns the head of the preload queue into a scene object under the map's
// holder: a single level is instantiated; a chunked level's chunks are
// stacked top-down in an object "Chunked Level" with ChunkOffset between them.
class MapBuilder {
public:
    static constexpr float ChunkOffset = 1.0f;

    struct LoadedLevelEntity {
        eng::Handle<eng::SceneObject> Level;
        LevelModule::Data::LoadedLevelInfo Info;
    };
    using LoadCompleted = std::function<void(const LoadedLevelEntity&)>;

    MapBuilder(BackgroundLoader::BackgroundLoaderModule& loader, LoadCompleted onLoaded);
    ~MapBuilder();
    MapBuilder(const MapBuilder&) = delete;
    MapBuilder& operator=(const MapBuilder&) = delete;

    // Builds the queue's head now, or the first level that joins the queue;
    // asks the queue to top itself up either way.
    void BuildMap(eng::Transform& mapHolder);
    // For level testing, past the queue: builds the named level through a
    // fresh single-level loader ("Load level: <name>"), or the given chunks,
    // stacked, through a fresh chunk loader ("Load chunked level"). The
    // completion runs as for BuildMap once the assets have loaded; a name
    // the catalogue lacks is replaced as in play, and when nothing loads the
    // completion has no level object.
    void BuildMapDebugLevel(eng::Transform& mapHolder, const std::string& levelName);
    void BuildMapChunksDebug(eng::Transform& mapHolder, const std::vector<std::string>& chunkNames);

    // The centres of stacked chunks (sizes and centre offsets from Chunk::GetChunkSize):
    // each chunk keeps ChunkOffset below the previous one's box, whatever its paddings.
    static std::vector<float> StackPositions(const std::vector<float>& sizes,
                                             const std::vector<float>& offsets);

    // Whether this level offers a chest key: the player's level is above the
    // last key's, it is a target of chestKeyFirstLevels, keys are enabled
    // and the player holds fewer than 3.
    static bool IsChestKeyOffered(int userLevel);
    // Every chest key under the level (switched-off ones too): when offered,
    // one drawn at random is switched on and the others off; otherwise all off.
    static void LeaveOneChestKey(eng::SceneObject& levelRoot, bool offered, eng::RandomGenerator& random);
    // Switches every chest key off and puts a copy of the piece in the place
    // of one drawn at random (unrotated, under its parent); a level without
    // keys gets no piece (null).
    static eng::SceneObject* SpawnPuzzlePieceInsteadOfChestKeys(eng::SceneObject& levelRoot,
                                                                const eng::SceneObject& pieceTemplate,
                                                                eng::RandomGenerator& random);

    // What the builder makes of loaded assets, also used by the headless
    // level checks: a level instantiated under the holder with its look
    // resolved, and chunks instantiated and stacked under a new "Chunked
    // Level" object (each chunk a child of it, in order from the top).
    // Null when the level could not be instantiated.
    static eng::SceneObject* InstantiateLevel(const eng::Prefab& asset, eng::Transform* holder,
                                              const eng::AssetCatalogue* catalogue);
    static eng::SceneObject* StackChunks(eng::World& world, eng::Transform* holder,
                                         const std::vector<std::shared_ptr<const eng::Prefab>>& chunks,
                                         const eng::AssetCatalogue* catalogue);

private:
    void OnLevelLoaded(const LevelModule::Data::LoadedLevelInfo& levelInfo);
    eng::SceneObject* ConstructChunkLevel(const LevelModule::Data::LoadedLevelInfo& levelInfo);

    BackgroundLoader::BackgroundLoaderModule& m_loader;
    LoadCompleted m_onLoaded;
    eng::Handle<eng::SceneObject> m_mapHolder;
    eng::Subscription m_subscription;
    // Read by the loads of the debug builds, which may finish after this builder is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Game::Map::Builders
