/*
 * Turns loaded level assets into scene objects under a map holder and hands the result to a
 * callback. Each build entry point stores the holder, and its load result reaches OnLevelLoaded,
 * which instantiates a single prefab or stacks chunks, then reports once. The static chest key
 * helpers work on a level that is already built: they decide whether a key is offered, keep one,
 * or put a puzzle piece in its place.
 */
#include "game/level/MapBuilder.h"

#include "game/level/BackgroundLoaderModule.h"
#include "game/level/ChunkedLevelDefinition.h"
#include "game/level/LevelComponents.h"
#include "game/level/LevelLoaders.h"
#include "game/level/LevelLook.h"
#include "game/level/LevelObjects.h"

#include "game/core/ConfigUtils.h"
#include "game/core/FeatureRecords.h"
#include "game/core/LumenoConfig.h"

#include "eng/assets/AssetCatalogue.h"

#include "eng/core/Log.h"
#include "eng/core/Random.h"
#include "eng/scene/Prefab.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"

namespace Game::Map::Builders {

MapBuilder::MapBuilder(BackgroundLoader::BackgroundLoaderModule& loader, LoadCompleted onLoaded)
    : m_loader(loader), m_onLoaded(std::move(onLoaded))
{
}

MapBuilder::~MapBuilder() = default;

bool MapBuilder::IsChestKeyOffered(int userLevel)
{
    const Config::LumenoConfig& config = Config::LumenoConfig::Current();
    const Data::IChestKeysRecord& keys = Data::FeatureRecords::ChestKeysData();
    // The comparison is strict, so a level that already gave a key does not offer another: with 7
    // stored, level 7 is refused and level 8 can pass. Holding three keys also ends the offer.
    return userLevel > keys.LastLevelChestKey() &&
           Config::ConfigUtils::IsTargetLevelIndexReachedForIntervalConfig(config.chestKeyFirstLevels,
                                                                           userLevel) &&
           config.KeysEnabled() && keys.ChestKeysCount() < 3;
}

void MapBuilder::LeaveOneChestKey(eng::SceneObject& levelRoot, bool offered, eng::RandomGenerator& random)
{
    const std::vector<ChestKeyObject*> keys = levelRoot.GetComponentsInChildren<ChestKeyObject>(true);
    if (keys.empty()) {
        return;
    }
    // The random generator is drawn from only when a key is offered, so a refused offer leaves its
    // sequence untouched.
    ChestKeyObject* kept =
        offered ? keys[static_cast<std::size_t>(random.Range(0, static_cast<int>(keys.size())))] : nullptr;
    for (ChestKeyObject* key : keys) {
        if (key != kept) {
            key->DisableAll();
        }
    }
    if (kept != nullptr) {
        // The chosen key may have been authored inactive, so it is switched on explicitly.
        kept->gameObject().SetActive(true);
    }
}

eng::SceneObject* MapBuilder::SpawnPuzzlePieceInsteadOfChestKeys(eng::SceneObject& levelRoot,
                                                                 const eng::SceneObject& pieceTemplate,
                                                                 eng::RandomGenerator& random)
{
    const std::vector<ChestKeyObject*> keys = levelRoot.GetComponentsInChildren<ChestKeyObject>(true);
    if (keys.empty()) {
        return nullptr;
    }
    // The keys are deactivated, not destroyed, so their transforms can still supply a position
    // below.
    for (ChestKeyObject* key : keys) {
        key->DisableAll();
    }
    const ChestKeyObject* spot =
        keys[static_cast<std::size_t>(random.Range(0, static_cast<int>(keys.size())))];
    // The piece takes the key's parent, so in a chunked level it stays attached to the chunk it
    // appears in. Its rotation is the identity, whatever the key's was.
    return &levelRoot.world().Instantiate(pieceTemplate, spot->transform().position(), glm::quat(1, 0, 0, 0),
                                          spot->transform().parent());
}

void MapBuilder::BuildMap(eng::Transform& mapHolder)
{
    m_mapHolder = eng::Handle<eng::SceneObject>(&mapHolder.gameObject());
    if (const LevelModule::Data::LoadedLevelInfo* head = m_loader.TryGetFirstLevel()) {
        // The copy keeps the info valid while the completion callback runs, even if the loader
        // changes its first entry meanwhile.
        const LevelModule::Data::LoadedLevelInfo copy = *head;
        OnLevelLoaded(copy);
    } else if (!m_subscription.Active()) {
        // Connecting before LoadLevels means a level that finishes at once is not missed, and the
        // Active test avoids a second connection when BuildMap is called again while waiting.
        m_subscription = m_loader.AssetSystemLoaded().Connect(
            [this](const LevelModule::Data::LoadedLevelInfo& info) { OnLevelLoaded(info); });
    }
    m_loader.LoadLevels();
}

void MapBuilder::BuildMapDebugLevel(eng::Transform& mapHolder, const std::string& levelName)
{
    eng::LogInfo("level", "Load level: " + levelName);
    m_mapHolder = eng::Handle<eng::SceneObject>(&mapHolder.gameObject());
    auto loader = std::make_shared<LevelModule::Loaders::SingleLevelLoader>(m_loader.Assets(),
                                                                            std::vector<std::string>{});
    // The load may finish after this builder is gone. The weak pointer lets the callback notice
    // that before it touches any member, while the captured loader keeps itself available until
    // then.
    std::weak_ptr<bool> alive = m_alive;
    loader->LoadLevel(
        levelName, [this, alive, loader, levelName](std::optional<LevelModule::Data::LoadedLevelInfo> info) {
            if (alive.expired()) {
                return;
            }
            // A failed load goes on with an info that holds just the name, so OnLevelLoaded still
            // runs and the error log can say which level it was.
            LevelModule::Data::LoadedLevelInfo built = info ? *info : LevelModule::Data::LoadedLevelInfo{};
            if (!info) {
                built.LevelName = levelName;
            }
            OnLevelLoaded(built);
        });
}

void MapBuilder::BuildMapChunksDebug(eng::Transform& mapHolder, const std::vector<std::string>& chunkNames)
{
    eng::LogInfo("level", "Load chunked level");
    m_mapHolder = eng::Handle<eng::SceneObject>(&mapHolder.gameObject());
    const LevelModule::Data::ChunkedLevelDefinition definition(chunkNames);
    auto loader = std::make_shared<LevelModule::Loaders::ChunkLevelLoader>(m_loader.Assets(),
                                                                           std::vector<std::string>{});
    std::weak_ptr<bool> alive = m_alive;
    // The name is worked out now and captured by value, so that a failed load can still be
    // reported under it.
    const std::string name = definition.ConstructLevelName();
    loader->LoadLevel(
        definition, [this, alive, loader, name](std::optional<LevelModule::Data::LoadedLevelInfo> info) {
            if (alive.expired()) {
                return;
            }
            LevelModule::Data::LoadedLevelInfo built = info ? *info : LevelModule::Data::LoadedLevelInfo{};
            if (!info) {
                built.LevelName = name;
            }
            OnLevelLoaded(built);
        });
}

// Places chunks downward from the origin and returns one y per chunk. Both lists must have the
// same length; empty lists give an empty result. With sizes 10 and 6, offsets 1 and 2 and a gap of
// C, the first y is -9 - C and the second -16 - 2C. The box centres are then -10 - C and -18 - 2C,
// which leaves exactly C between the two boxes.
std::vector<float> MapBuilder::StackPositions(const std::vector<float>& sizes,
                                              const std::vector<float>& offsets)
{
    std::vector<float> y(sizes.size(), 0.0f);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (i == 0) {
            y[0] = -sizes[0] + offsets[0] - ChunkOffset;
        } else {
            // The previous chunk's box centre is its position without its offset.
            y[i] = (y[i - 1] - offsets[i - 1]) - sizes[i - 1] * 0.5f - sizes[i] * 0.5f - ChunkOffset +
                   offsets[i];
        }
    }
    return y;
}

eng::SceneObject* MapBuilder::InstantiateLevel(const eng::Prefab& asset, eng::Transform* holder,
                                               const eng::AssetCatalogue* catalogue)
{
    eng::SceneObject* level = asset.Instantiate(holder);
    // Without a catalogue the level is still returned, just without its look resolved.
    if (level != nullptr && catalogue != nullptr) {
        LevelLook::Resolve(*level, *catalogue);
    }
    return level;
}

eng::SceneObject* MapBuilder::StackChunks(eng::World& world, eng::Transform* holder,
                                          const std::vector<std::shared_ptr<const eng::Prefab>>& assets,
                                          const eng::AssetCatalogue* catalogue)
{
    eng::SceneObject& level = world.CreateObject("Chunked Level", holder);
    std::vector<eng::SceneObject*> chunks;
    std::vector<float> sizes;
    std::vector<float> offsets;
    for (const auto& asset : assets) {
        eng::SceneObject* chunk =
            asset != nullptr ? InstantiateLevel(*asset, &level.transform(), catalogue) : nullptr;
        if (chunk == nullptr) {
            // A chunk that cannot be made is left out of all three lists, so their indices keep
            // matching and the next chunk closes up the space.
            continue;
        }
        float offset = 0.0f;
        sizes.push_back(Chunk::GetChunkSize(*chunk, offset));
        offsets.push_back(offset);
        chunks.push_back(chunk);
    }
    // Positions depend on the size of the chunk above as well, so they are computed after the
    // whole set has been measured.
    const std::vector<float> y = StackPositions(sizes, offsets);
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        chunks[i]->transform().SetPosition(glm::vec3(0.0f, y[i], 0.0f));
    }
    return &level;
}

eng::SceneObject* MapBuilder::ConstructChunkLevel(const LevelModule::Data::LoadedLevelInfo& levelInfo)
{
    eng::SceneObject* holderObject = m_mapHolder.Get();
    eng::Transform* holder = holderObject != nullptr ? &holderObject->transform() : nullptr;
    // The holder may have been destroyed while the level loaded; the chunks then go into the main
    // world without a parent.
    eng::World& world = holderObject != nullptr ? holderObject->world() : eng::World::Main();
    return StackChunks(world, holder, levelInfo.LevelChunks, m_loader.Assets().catalogue);
}

void MapBuilder::OnLevelLoaded(const LevelModule::Data::LoadedLevelInfo& levelInfo)
{
    // Dropping the subscription first keeps later loads from building another level into the same
    // holder.
    m_subscription.Reset();
    eng::SceneObject* level = nullptr;
    if (levelInfo.IsChunked()) {
        // A level that is not chunked uses just the first entry of its list.
        level = ConstructChunkLevel(levelInfo);
    } else if (!levelInfo.LevelChunks.empty() && levelInfo.LevelChunks.front() != nullptr) {
        eng::SceneObject* holder = m_mapHolder.Get();
        level =
            InstantiateLevel(*levelInfo.LevelChunks.front(),
                             holder != nullptr ? &holder->transform() : nullptr, m_loader.Assets().catalogue);
    }
    if (level == nullptr) {
        eng::LogError("level", "Level " + levelInfo.LevelName + " could not be built");
    }
    if (m_onLoaded) {
        // The callback is moved out and cleared before the call, because a moved-from callable may
        // still test as set. It therefore runs once per builder, and code inside it finds the
        // member already empty.
        LoadCompleted callback = std::move(m_onLoaded);
        m_onLoaded = nullptr;
        // A level that failed to build is reported too, with an empty handle, so the receiver has
        // to check it.
        callback(LoadedLevelEntity{eng::Handle<eng::SceneObject>(level), levelInfo});
    }
}

}  // namespace Game::Map::Builders
