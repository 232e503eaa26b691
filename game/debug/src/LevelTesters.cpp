/*
 * Two components that load levels one after another, build each result once and count successes
 * and failures in a shared report. LevelsTester works through a list of names, while
 * ChunksLoaderTest generates levels from increasing seeds and also checks how their chunks stack.
 * Both wait for a start delay, then poll from Update: a load's callback fills a shared slot, a
 * later Update takes the result out, checks it and starts the next load. Start clears the shared
 * report, and its finished flag is set when nothing is left to load.
 */
#include "game/debug/LevelTesters.h"

#include "game/core/DataModule.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/level/BackgroundLoaderModule.h"
#include "game/level/BonusLevels.h"
#include "game/level/LevelComponents.h"
#include "game/level/LevelLoaders.h"
#include "game/level/MapBuilder.h"
#include "game/level/RandomMapGenerator.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/scene/Prefab.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"

#include <memory>
#include <optional>
#include <vector>

namespace Game::Debug {

namespace {

constexpr const char* kChannel = "debug";

using LevelModule::Data::LoadedLevelInfo;
namespace Loaders = LevelModule::Loaders;

// The list the level queue plays from (the configuration's or the built-in one).
Data::LevelsData CurrentLevels()
{
    if (const BackgroundLoader::BackgroundLoaderModule* loader = Core::Modules::BackgroundLoaderModule()) {
        return loader->LevelsList();
    }
    return Data::LevelsDataBuilder::BuildLevelsData(Config::LumenoConfig::Current());
}

// Gives an empty list when there is no data module or no bonus record, so the caller can append it
// without checking.
std::vector<std::string> BonusLevelNames()
{
    Data::DataModule* data = Core::Modules::DataModule();
    const auto* bonus = data != nullptr
                            ? data->GetAs<Data::BonusLevelsData>(Data::DataModule::Record::BonusLevelsData)
                            : nullptr;
    return bonus != nullptr ? bonus->GetLevels() : std::vector<std::string>{};
}

// The stacked chunks' drawn bounds, from the top: each must end above the next one's top.
bool ChunksOverlap(const eng::SceneObject& level, std::string& where)
{
    // Empty until a child with bounds has been seen, as the first one has nothing above it.
    std::optional<float> previousBottom;
    std::string previousName;
    for (const eng::Transform* child : level.transform().children()) {
        float bottom = 0.0f;
        float top = 0.0f;
        if (!Map::Chunk::LeafBounds(child->gameObject(), bottom, top)) {
            // A child without bounds is passed over and the previous bottom is kept, so the chunks
            // on either side of it are compared with each other.
            continue;
        }
        // The small tolerance lets chunks touch despite rounding. With a previous bottom at 4.0, a
        // top at 4.2 counts as an overlap of 0.2, while 4.0005 does not.
        if (previousBottom && top > *previousBottom + 1e-3f) {
            where = child->gameObject().name() + " reaches " + std::to_string(top - *previousBottom) +
                    " into " + previousName;
            return true;
        }
        previousBottom = bottom;
        previousName = child->gameObject().name();
    }
    return false;
}

// Builds a loaded level, chunk or decor as the map builder does, logs the
// outcome and destroys the copy again.
void BuildOnce(const std::string& name, const std::shared_ptr<const eng::Prefab>& asset,
               eng::Transform& holder, const eng::AssetCatalogue* catalogue, LevelCheckReport& report)
{
    eng::SceneObject* built =
        asset != nullptr ? Map::Builders::MapBuilder::InstantiateLevel(*asset, &holder, catalogue) : nullptr;
    // Covers both an asset that did not load and one that could not be instantiated; either counts
    // as one failure.
    if (built == nullptr) {
        eng::Log::Write(eng::LogKind::Exception, kChannel, "Can't load level!!!!!!! " + name);
        ++report.failures;
        return;
    }
    eng::LogInfo(kChannel, "Level load succesfully: " + name);
    built->world().Destroy(built);
    ++report.loaded;
}

}  // namespace

LevelCheckReport& LevelCheckReport::Current()
{
    static LevelCheckReport report;
    return report;
}

void LevelsTester::Start()
{
    // A repeated Start must not clear the report or restart the delay in the middle of a run.
    if (initialized) {
        return;
    }
    initialized = true;
    // The check spans many frames, so its object has to survive scene changes.
    gameObject().world().DontDestroyOnLoad(gameObject());
    LevelCheckReport::Current() = {};
    m_startAt = eng::Time::realtimeSinceStartup + kStartDelaySeconds;
    m_running = true;
}

void LevelsTester::Update()
{
    if (!m_running || eng::Time::realtimeSinceStartup < m_startAt) {
        return;
    }
    LevelCheckReport& report = LevelCheckReport::Current();
    // True only on the first pass after the delay. The list is never empty afterwards, since the
    // complete chunk and the decor are added whatever the level data holds.
    if (m_names.empty() && m_next == 0 && m_pending == nullptr) {
        const Data::LevelsData levels = CurrentLevels();
        for (const std::string& name : levels.levels) {
            // Names with this prefix are left out of the list; the start, mid and end chunks are
            // queued individually below.
            if (!name.starts_with("Chunks")) {
                m_names.push_back(name);
            }
        }
        m_names.insert(m_names.end(), levels.startChunks.begin(), levels.startChunks.end());
        m_names.insert(m_names.end(), levels.midChunks.begin(), levels.midChunks.end());
        m_names.insert(m_names.end(), levels.endChunks.begin(), levels.endChunks.end());
        m_names.emplace_back(kCompleteChunkName);
        const std::vector<std::string> bonus = BonusLevelNames();
        m_names.insert(m_names.end(), bonus.begin(), bonus.end());
        m_names.emplace_back(kDecorName);
        LoadNext();
        return;
    }
    // A filled slot means that the callback ran, even if it delivered a null asset; BuildOnce then
    // counts that as a failure.
    if (m_pending == nullptr || !m_pending->has_value()) {
        return;
    }
    const std::shared_ptr<const eng::Prefab> asset = **m_pending;
    m_pending.reset();
    // LoadNext has already advanced m_next past the name it requested, so the asset in hand
    // belongs to the entry before it.
    BuildOnce(m_names[m_next - 1], asset, transform(), Loaders::LevelAssetSource::Main().catalogue, report);
    LoadNext();
}

void LevelsTester::LoadNext()
{
    if (m_next >= m_names.size()) {
        m_running = false;
        LevelCheckReport::Current().finished = true;
        return;
    }
    // The callback shares ownership of the slot and does not capture this component, so a load
    // that ends after the component is destroyed still writes to live memory. The slot is stored
    // before the load begins, so a callback that runs immediately is picked up by the next Update.
    auto pending = std::make_shared<std::optional<std::shared_ptr<const eng::Prefab>>>();
    m_pending = pending;
    Loaders::LevelAssetLoad::Load(
        Loaders::LevelAssetSource::Main(), m_names[m_next++],
        [pending](std::shared_ptr<const eng::Prefab> asset) { *pending = std::move(asset); });
}

// State of one run. The level data and the loader are kept from the first level to the last, while
// seed, name and result are replaced for each level. In result, the outer optional says whether
// the callback ran and the inner one whether a level came back.
struct ChunksLoaderTest::Pending {
    Data::LevelsData levels;
    std::unique_ptr<Loaders::ChunkLevelLoader> loader;
    int seed = 0;
    std::string name;
    // Empty until the load's callback ran (it may run after this component is gone).
    std::shared_ptr<std::optional<std::optional<LoadedLevelInfo>>> result;
};

ChunksLoaderTest::~ChunksLoaderTest() = default;

void ChunksLoaderTest::Start()
{
    gameObject().world().DontDestroyOnLoad(gameObject());
    LevelCheckReport::Current() = {};
    m_startAt = eng::Time::time + kStartDelaySeconds;
    m_running = true;
}

void ChunksLoaderTest::Update()
{
    if (!m_running || eng::Time::time < m_startAt) {
        return;
    }
    if (m_pending == nullptr) {
        m_pending = std::make_shared<Pending>();
        m_pending->levels = CurrentLevels();
        m_pending->loader = std::make_unique<Loaders::ChunkLevelLoader>(Loaders::LevelAssetSource::Main(),
                                                                        m_pending->levels.fallbackLevels);
        LoadNext();
        return;
    }
    if (m_pending->result == nullptr || !m_pending->result->has_value()) {
        return;
    }
    // The result is moved out before the slot is released, because the report below and LoadNext
    // both come after that.
    const std::optional<LoadedLevelInfo> info = std::move(**m_pending->result);
    m_pending->result.reset();
    LevelCheckReport& report = LevelCheckReport::Current();
    const std::string seed = std::to_string(m_pending->seed);
    if (!info) {
        eng::LogInfo(kChannel, "Level was not loaded");
        eng::LogError(kChannel, "generated level " + seed + " (" + m_pending->name + ") did not load");
        // The log call is the initialiser of this condition, so it is written for both remaining
        // outcomes. A result that is not chunked means that another level was delivered in place
        // of the generated one, which counts as a failure.
        ++report.failures;
    } else if (eng::LogInfo(kChannel,
                            "Level loaded: " + (info->IsChunked() ? m_pending->name : info->LevelName));
               !info->IsChunked()) {
        eng::LogError(kChannel, "generated level " + seed + " (" + m_pending->name + ") was replaced by " +
                                    info->LevelName);
        ++report.failures;
    } else {
        const Loaders::LevelAssetSource source = Loaders::LevelAssetSource::Main();
        eng::SceneObject* built = Map::Builders::MapBuilder::StackChunks(gameObject().world(), &transform(),
                                                                         info->LevelChunks, source.catalogue);
        std::string where;
        // A child count below the number of chunks means one was not built. The overlap check is
        // then skipped and where stays empty, which selects the matching message.
        if (built->transform().childCount() != info->LevelChunks.size() || ChunksOverlap(*built, where)) {
            eng::LogError(kChannel,
                          "generated level " + seed + " (" + m_pending->name +
                              ") does not stack: " + (where.empty() ? "a chunk was not built" : where));
            ++report.failures;
        } else {
            ++report.loaded;
        }
        gameObject().world().Destroy(built);
        // The chunks' files stay loaded: the next levels use the same ones.
    }
    LoadNext();
}

void ChunksLoaderTest::LoadNext()
{
    ++_loadedLevelsCounter;
    // The counter is raised before the test and doubles as the seed, so kLastSeed itself is still
    // checked.
    if (_loadedLevelsCounter > kLastSeed) {
        m_running = false;
        // Update takes a null m_pending for the first pass, so m_running must be false whenever
        // the state is dropped here, or the run would start again.
        m_pending.reset();
        LevelCheckReport::Current().finished = true;
        return;
    }
    m_pending->seed = _loadedLevelsCounter;
    const LevelModule::Data::ChunkedLevelDefinition definition =
        LevelModule::LevelBuilding::RandomMapGenerator::GenerateMap(m_pending->levels, _loadedLevelsCounter);
    m_pending->name = definition.ConstructLevelName();
    // Each level gets a slot of its own, so a callback can only fill the result of the load it was
    // made for.
    auto result = std::make_shared<std::optional<std::optional<LoadedLevelInfo>>>();
    m_pending->result = result;
    m_pending->loader->LoadLevel(
        definition, [result](std::optional<LoadedLevelInfo> loaded) { *result = std::move(loaded); });
}

}  // namespace Game::Debug
