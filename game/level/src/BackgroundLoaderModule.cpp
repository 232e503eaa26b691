/*
 * Preloads upcoming levels into the queue _levels, whose front is the next one to play. LoadLevels
 * picks the next number and starts one load, either a bonus level or the normal one; LevelLoaded
 * appends the result and announces it, and CleanFirst drops the front, releases its assets and
 * fills up again. Challenge and riddle levels load separately and go in at the front. ModuleInit
 * must run before any load because it creates the loaders. Load callbacks pass through Guarded,
 * which ties them to the token m_alive, and a mark for each kind of load keeps a second one from
 * starting.
 */
#include "game/level/BackgroundLoaderModule.h"

#include "game/level/ChunkedLevelDefinition.h"
#include "game/level/LevelKeys.h"
#include "game/level/LevelList.h"
#include "game/level/RandomMapGenerator.h"

#include "game/analytics/AnalyticsModule.h"
#include "game/core/DataModule.h"
#include "game/core/FeatureRecords.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/core/WaiterModule.h"
#include "game/mechanisms/LayersController.h"

#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/core/Random.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Game::BackgroundLoader {

using LevelModule::LevelKeys;
using LevelModule::Data::ChunkedLevelDefinition;
using LevelModule::LevelBuilding::RandomMapGenerator;

namespace {

constexpr const char* kChannel = "level";

Data::PlayerData* ProfileOfDataModule()
{
    Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? &data->PlayerData() : nullptr;
}

std::string BonusNameOfDataModule(int userLevel)
{
    Data::DataModule* data = Core::Modules::DataModule();
    if (data == nullptr) {
        return {};
    }
    const auto* bonus = data->GetAs<Data::BonusLevelsData>(Data::DataModule::Record::BonusLevelsData);
    return bonus != nullptr ? bonus->GetBonusLevelForUserLevel(userLevel) : std::string();
}

// The riddle page's level names from the configuration's riddleConfig
// ("pages": [{"levels": [...]}, ...]); pages past the configured ones draw
// nine names from all pages with a generator seeded by the page.
std::string RiddleNameFromConfig(int pageIndex, int levelIndex)
{
    const auto& section = Config::LumenoConfig::Current().riddleConfig;
    std::vector<std::vector<std::string>> pages;
    if (section.HasValue() && section.value->is_object()) {
        const auto it = section.value->find("pages");
        if (it != section.value->end() && it->is_array()) {
            for (const nlohmann::json& page : *it) {
                std::vector<std::string> names;
                const auto levels = page.is_object() ? page.find("levels") : page.end();
                if (page.is_object() && levels != page.end() && levels->is_array()) {
                    for (const nlohmann::json& name : *levels) {
                        // An entry that is not a string keeps its place as an empty name, so the
                        // later levels of the page do not shift to other indexes.
                        names.push_back(name.is_string() ? name.get<std::string>() : std::string());
                    }
                }
                // A malformed page is added as an empty one for the same reason: page indexes must
                // match the configuration.
                pages.push_back(std::move(names));
            }
        }
    }
    // Within the configured pages a level index out of range gives an empty name; it does not fall
    // through to the draw below.
    if (pageIndex >= 0 && pageIndex < static_cast<int>(pages.size())) {
        const auto& page = pages[static_cast<std::size_t>(pageIndex)];
        return levelIndex >= 0 && levelIndex < static_cast<int>(page.size())
                   ? page[static_cast<std::size_t>(levelIndex)]
                   : std::string();
    }
    std::vector<std::string> all;
    for (const auto& page : pages) {
        for (const auto& name : page) {
            if (!name.empty()) {
                all.push_back(name);
            }
        }
    }
    if (all.empty() || levelIndex < 0 || levelIndex >= 9) {
        return {};
    }
    // Each call draws the whole set again and returns one entry. Seeding with the page makes the
    // nine calls for a page see the same nine names, so the draw must not depend on levelIndex.
    eng::RandomGenerator random(pageIndex);
    std::vector<std::string> drawn;
    int redraws = 0;
    while (drawn.size() < 9) {
        std::string name = all[static_cast<std::size_t>(random.Range(0, static_cast<int>(all.size())))];
        // Repeats are redrawn at most 30 times in total, which guarantees that the loop ends. With
        // only four distinct names configured, the budget runs out after the fourth and the other
        // five places are filled with repeats.
        if (std::find(drawn.begin(), drawn.end(), name) != drawn.end() && redraws < 30) {
            ++redraws;
            continue;
        }
        drawn.push_back(std::move(name));
    }
    return drawn[static_cast<std::size_t>(levelIndex)];
}

}  // namespace

BackgroundLoaderModule::BackgroundLoaderModule()
    : BaseNonMonoModule("Game.BackgroundLoader.BackgroundLoaderModule")
{
}

// Sources passed in here replace the lookups in the configuration and the profile that ModuleInit
// would otherwise set up.
BackgroundLoaderModule::BackgroundLoaderModule(Sources sources) : BackgroundLoaderModule()
{
    m_sources = std::move(sources);
    m_hasSources = true;
}

BackgroundLoaderModule::~BackgroundLoaderModule() = default;

void BackgroundLoaderModule::ModuleInit()
{
    BaseNonMonoModule::ModuleInit();
    _levels.clear();
    // m_hasSources stays false on this path, so another ModuleInit reads the configuration and the
    // profile afresh.
    if (!m_hasSources) {
        const Config::LumenoConfig& config = Config::LumenoConfig::Current();
        // The profile is looked up on every call instead of being captured, so a missing data
        // module gives a default: level 0 here, and -1 for the last bonus level, which equals no
        // level number from 0 up.
        m_sources.userLevel = [] {
            const Data::PlayerData* player = ProfileOfDataModule();
            return player != nullptr ? player->UserLevel() : 0;
        };
        m_sources.lastPlayedBonusLevel = [] {
            const Data::PlayerData* player = ProfileOfDataModule();
            return player != nullptr ? player->GetLastPlayedBonusLevelUserLevel() : -1;
        };
        m_sources.bonusLevelName = BonusNameOfDataModule;
        m_sources.riddleLevelName = [](int index) {
            return RiddleNameFromConfig(Data::FeatureRecords::RiddleSaveData().PageIndex(), index);
        };
        m_sources.assets = Loaders::LevelAssetSource::Main();
        // The list the profile built when it loaded, when it is the level flow's.
        const Data::PlayerData* profile = ProfileOfDataModule();
        // Without a profile, or when its levels data is of another type, the pointer is null and
        // the list is built from the configuration.
        const auto* list =
            profile != nullptr ? dynamic_cast<const Data::LevelList*>(&profile->GetLevelsData()) : nullptr;
        m_sources.levels = list != nullptr ? list->Data() : Data::LevelsDataBuilder::BuildLevelsData(config);
        m_sources.bonusRules = Data::BonusLevelRules::FromConfig(config);
        m_sources.bonusLevelsEnabled = config.bonusLevelsEnabled == 1;
    }
    // A handler that came with the sources is kept; only an empty one is replaced by the analytics
    // report.
    if (!m_sources.assets.onFallbackLevel) {
        m_sources.assets.onFallbackLevel = [](const std::string& replaced, const std::string& name,
                                              bool hard) {
            Analytics::AnalyticsModule::LogFallbackLevelStarted(
                hard ? Analytics::FallbackLevelType::HardFallback : Analytics::FallbackLevelType::Fallback,
                replaced, name);
        };
    }
    if (m_sources.assets.world != nullptr) {
        // Level files name their physics layers.
        Mechanisms::LayersController::InstallLayerNames(*m_sources.assets.world);
    }
    // The owner token and the fallback handler have to be in place before the loaders below are
    // constructed with these assets.
    m_sources.assets.owner = m_alive;
    m_sources.assets.hasOwner = true;
    _singleLevelLoader =
        std::make_unique<Loaders::SingleLevelLoader>(m_sources.assets, m_sources.levels.fallbackLevels);
    _chunkLevelLoader =
        std::make_unique<Loaders::ChunkLevelLoader>(m_sources.assets, m_sources.levels.fallbackLevels);
    _namedLevelLoader = std::make_unique<Loaders::NamedLevelLoader>(m_sources.assets);
    // Registered last, so that code which finds the module through Modules meets one whose loaders
    // exist.
    Core::Modules::SetBackgroundLoaderModule(this);
}

void BackgroundLoaderModule::ModuleDestroy()
{
    // Another instance may have registered itself since; its registration must stay.
    if (Core::Modules::BackgroundLoaderModule() == this) {
        Core::Modules::SetBackgroundLoaderModule(nullptr);
    }
    // Guarded callbacks and the retry hold weak pointers to the old token. Replacing it cuts them
    // off, so a load that finishes late does not add to a queue that has been shut down.
    m_alive = std::make_shared<bool>(true);
    for (const LoadedLevelInfo& level : _levels) {
        Release(level);
    }
    _levels.clear();
    // The callbacks that would have cleared these marks no longer act, so they are cleared here.
    // Otherwise LoadLevels would return at once after the next ModuleInit.
    _levelIsLoading = _challengeLevelIsLoading = _riddleLevelIsLoading = false;
    BaseNonMonoModule::ModuleDestroy();
}

int BackgroundLoaderModule::UserLevel() const
{
    return m_sources.userLevel ? m_sources.userLevel() : 0;
}

// Wraps a load callback so that it does nothing once the module is shut down or destroyed. The
// actions capture this, so they may run only while the token lives. Every load started by this
// module has to go through here.
Loaders::LevelCallback BackgroundLoaderModule::Guarded(
    std::function<void(std::optional<LoadedLevelInfo>)> action)
{
    std::weak_ptr<bool> alive = m_alive;
    return [alive, action = std::move(action)](std::optional<LoadedLevelInfo> info) {
        if (!alive.expired()) {
            action(std::move(info));
        }
    };
}

// Gives the number of the next level to queue. With user level 10 and a queue of normal, bonus,
// normal, the result is 12.
int BackgroundLoaderModule::NextLevelNumber() const
{
    // Only the normal levels queued move the number on: bonus levels do not
    // advance the player's level, and inserted event levels are played out
    // of turn.
    const auto normal = std::count_if(_levels.begin(), _levels.end(),
                                      [](const LoadedLevelInfo& l) { return l.Type == LevelType::Normal; });
    return UserLevel() + static_cast<int>(normal);
}

// Takes the name from the level list, and for a number without one builds a map name with the
// number as seed. A negative number uses the user level as seed instead.
std::string BackgroundLoaderModule::LevelNameForNumber(int levelNumber) const
{
    std::string name = m_sources.levels.TryGetLevelName(levelNumber);
    if (name.empty()) {
        const int seed = levelNumber < 0 ? UserLevel() : levelNumber;
        name = RandomMapGenerator::GenerateMap(m_sources.levels, seed).ConstructLevelName();
    }
    return name;
}

// Starts at most one load, and none while one is running or the queue is full; event levels count
// towards the capacity too. A bonus level is tried first, then the normal level of the same
// number. If 12 has a bonus level, that is queued first; the next call gets 12 again, since bonus
// levels do not count, finds it in _lastBonusLevelInQueueUserLevel and loads the normal level 12.
void BackgroundLoaderModule::LoadLevels()
{
    if (_levelIsLoading || static_cast<int>(_levels.size()) >= PreloadedLevelsCapacity) {
        return;
    }
    eng::LogInfo(kChannel, "_start _playerData.UserLevel= " + std::to_string(UserLevel()) +
                               " preloadedLevelOffset = " + std::to_string(_levels.size()));
    const int n = NextLevelNumber();
    const int lastPlayedBonus = m_sources.lastPlayedBonusLevel ? m_sources.lastPlayedBonusLevel() : -1;
    // The two comparisons keep the bonus level of one number from being queued twice in a row or
    // offered again after it was the last one played.
    if (m_sources.bonusLevelsEnabled && n != _lastBonusLevelInQueueUserLevel && n != lastPlayedBonus &&
        m_sources.bonusRules.NeedLoadBonusLevel(n)) {
        const std::string bonusName = m_sources.bonusLevelName ? m_sources.bonusLevelName(n) : std::string();
        // Set before the outcome is known. After a failed load or an empty name the number counts
        // as handled, so the call to LoadLevels in the callback goes on to the normal level
        // instead of trying the same bonus again.
        _lastBonusLevelInQueueUserLevel = n;
        if (!bonusName.empty()) {
            _levelIsLoading = true;
            _namedLevelLoader->LoadLevel(bonusName, Guarded([this](std::optional<LoadedLevelInfo> info) {
                                             if (!info) {
                                                 // The normal level of this number follows instead.
                                                 _levelIsLoading = false;
                                                 LoadLevels();
                                                 return;
                                             }
                                             // The type is set before LevelLoaded, which counts
                                             // bonus levels by it; NextLevelNumber later skips
                                             // them by it.
                                             info->Type = LevelType::Bonus;
                                             LevelLoaded(std::move(*info));
                                         }));
            return;
        }
        eng::LogWarning(kChannel,
                        "no bonus level name for level " + std::to_string(n) + "; a normal level is loaded");
    }
    StartQueueLoad(LevelNameForNumber(n), n);
}

// Chooses the loader by the form of the name. A chunked name that parses goes to the chunk loader,
// and one that does not parse is logged and goes to the replacement loader. Any other name goes to
// the single level loader.
void BackgroundLoaderModule::LoadByName(const std::string& name, Loaders::LevelCallback onLoaded)
{
    if (ChunkedLevelDefinition::IsChunkedLevel(name)) {
        if (auto definition = ChunkedLevelDefinition::TryCreateFromLevelName(name)) {
            _chunkLevelLoader->LoadLevel(*definition, std::move(onLoaded));
            return;
        }
        eng::LogError(kChannel, "refused chunked level name \"" + LevelKeys::ForLog(name) + "\"");
        _singleLevelLoader->replacementLevelLoader().LoadLevel(name, std::move(onLoaded));
        return;
    }
    _singleLevelLoader->LoadLevel(name, std::move(onLoaded));
}

void BackgroundLoaderModule::StartQueueLoad(const std::string& name, int levelNumber)
{
    // Marked before the load starts: if the callback ran inside the call, a mark set afterwards
    // would stay on and block the queue.
    _levelIsLoading = true;
    LoadByName(name, Guarded([this, levelNumber](std::optional<LoadedLevelInfo> info) {
                   if (!info) {
                       OnQueueLoadFailed(levelNumber);
                       return;
                   }
                   LevelLoaded(std::move(*info));
               }));
}

void BackgroundLoaderModule::OnQueueLoadFailed(int levelNumber)
{
    // Nothing loaded, not even a replacement: clear the mark so the queue
    // is not stuck, and try again a little later.
    _levelIsLoading = false;
    eng::LogError(kChannel, "no level could be loaded for level number " + std::to_string(levelNumber) +
                                "; retrying in " + std::to_string(static_cast<int>(m_retrySeconds)) + " s");
    // One pending retry is enough; a second would double the attempts.
    if (m_retryScheduled || Core::Waiter::WaiterModule::Instance() == nullptr) {
        return;  // without the waiter, the next LoadLevels (a level start, CleanFirst) tries again
    }
    m_retryScheduled = true;
    std::weak_ptr<bool> alive = m_alive;
    // The present wait is kept for this retry, because the member is changed to the next, longer
    // one before the timer is started. A wait of 10 s is followed by 20 s, until the limit is
    // reached.
    const float wait = m_retrySeconds;
    // Each failed retry waits twice as long (up to a minute).
    m_retrySeconds = std::min(m_retrySeconds * 2.0f, kMaxRetrySeconds);
    Core::Waiter::WaiterModule::WaitSeconds(
        [this, alive] {
            // The waiter can fire after the module is gone, so the token is tested before any
            // member is touched.
            if (alive.expired()) {
                return;
            }
            // Cleared before LoadLevels, so that a retry which fails as well can schedule the next
            // one.
            m_retryScheduled = false;
            LoadLevels();
        },
        wait);
}

// Common end of successful normal and bonus loads. It frees the queue for the next load before
// anything else, since the LoadLevels call further down would otherwise return at once.
void BackgroundLoaderModule::LevelLoaded(LoadedLevelInfo levelInfo)
{
    _levelIsLoading = false;
    // A success ends the run of growing waits; the next failure starts from the short one again.
    m_retrySeconds = kRetrySeconds;
    _levels.push_back(std::move(levelInfo));
    const LoadedLevelInfo& added = _levels.back();
    if (added.Type == LevelType::Bonus) {
        ++_bonusLevelsInPreloadedLevelsAmount;
        eng::LogError(kChannel, "BONUS LEVEL");
    }
    eng::LogInfo(kChannel, "Additional level preloaded. Levels count: " + std::to_string(_levels.size()));
    // LoadLevels and the listeners may change _levels, so the event carries a copy and not the
    // reference into the queue.
    const LoadedLevelInfo copy = added;
    // Loading continues by itself only while this is the sole level. From an empty queue the first
    // result starts a second load, and the second stops there; later calls, such as the one in
    // CleanFirst, add more. A load that finished inside this call would announce its level before
    // this one.
    if (_levels.size() <= 1) {
        LoadLevels();
    }
    m_assetSystemLoaded.Send(copy);
}

// Returns null for an empty queue. The pointer refers to the queue's own entry and is invalid once
// CleanFirst removes it.
const LoadedLevelInfo* BackgroundLoaderModule::TryGetFirstLevel() const
{
    return _levels.empty() ? nullptr : &_levels.front();
}

// Gives back each asset key the level holds. It must run once for a level that leaves the queue,
// as the entry holds the only list of these keys used here.
void BackgroundLoaderModule::Release(const LoadedLevelInfo& level)
{
    if (m_sources.assets.catalogue == nullptr) {
        return;
    }
    for (const std::string& key : level.UsedHandles) {
        m_sources.assets.catalogue->Release(key);
    }
}

// Removes the level at the front together with loaded challenge and riddle levels, then starts the
// next load. An empty queue is allowed and is simply filled.
void BackgroundLoaderModule::CleanFirst()
{
    std::vector<LoadedLevelInfo> dropped;
    if (!_levels.empty()) {
        // Keeps the count equal to the number of bonus levels in the queue; the type is read
        // before the entry is moved away.
        if (_levels.front().Type == LevelType::Bonus) {
            --_bonusLevelsInPreloadedLevelsAmount;
        }
        dropped.push_back(std::move(_levels.front()));
        _levels.pop_front();
    }
    for (auto it = _levels.begin(); it != _levels.end();) {
        // The front is already gone, so this finds event levels further back. If a riddle was put
        // in front of a challenge level, for example, one call removes both.
        const bool drop = (it->Type == LevelType::DailyChallenge && _challengeLevelLoaded) ||
                          (it->Type == LevelType::Riddle && _riddleLevelLoaded);
        if (drop) {
            dropped.push_back(std::move(*it));
            it = _levels.erase(it);
        } else {
            ++it;
        }
    }
    _challengeLevelLoaded = false;
    _riddleLevelLoaded = false;
    // The assets are released only after the queue and the flags are consistent again, and before
    // the next load asks for assets.
    for (const LoadedLevelInfo& level : dropped) {
        Release(level);
    }
    LoadLevels();
}

// Event levels are inserted at the front, so CleanFirst takes them out. Without the test a call
// with no event level loaded would throw away a normal level.
void BackgroundLoaderModule::ClearEventLevels()
{
    if (_challengeLevelLoaded || _riddleLevelLoaded) {
        CleanFirst();
    }
}

// Loads a level to be played before the queued ones. An empty name means a map generated from the
// seed. A call during a running challenge load is ignored, and onLoaded is not called for it, nor
// after a failure.
void BackgroundLoaderModule::SetChallengeLevel(const std::string& levelName,
                                               std::function<void(const LoadedLevelInfo&)> onLoaded, int seed)
{
    if (_challengeLevelIsLoading) {
        return;
    }
    const std::string name =
        levelName.empty() ? RandomMapGenerator::GenerateMap(m_sources.levels, seed).ConstructLevelName()
                          : levelName;
    _challengeLevelIsLoading = true;
    LoadByName(name, Guarded([this, onLoaded = std::move(onLoaded)](std::optional<LoadedLevelInfo> info) {
                   _challengeLevelIsLoading = false;
                   if (!info) {
                       eng::LogError(kChannel, "Challenge level could not be loaded");
                       return;
                   }
                   info->Type = LevelType::DailyChallenge;
                   // Placed in front, so TryGetFirstLevel returns it next. The queue may now
                   // exceed its capacity, and LoadLevels then adds nothing until it has shrunk.
                   _levels.push_front(std::move(*info));
                   _challengeLevelLoaded = true;
                   eng::LogInfo(kChannel,
                                "Challenge level preloaded. Levels count: " + std::to_string(_levels.size()));
                   if (onLoaded) {
                       // The reference points into the queue; a receiver that needs the level
                       // after CleanFirst has to copy it.
                       onLoaded(_levels.front());
                   }
               }));
}

// Works like SetChallengeLevel, but takes the name by index from the riddle source, goes straight
// to the named level loader and reports failure through onFailed. A call while a riddle is loading
// invokes neither callback.
void BackgroundLoaderModule::SetRiddleLevel(int index, std::function<void(const LoadedLevelInfo&)> onLoaded,
                                            std::function<void()> onFailed)
{
    if (_riddleLevelIsLoading) {
        return;
    }
    const std::string name = m_sources.riddleLevelName ? m_sources.riddleLevelName(index) : std::string();
    _riddleLevelIsLoading = true;
    _namedLevelLoader->LoadLevel(
        name, Guarded([this, onLoaded = std::move(onLoaded),
                       onFailed = std::move(onFailed)](std::optional<LoadedLevelInfo> info) {
            _riddleLevelIsLoading = false;
            if (!info) {
                eng::LogError(kChannel, "Riddle level could not be loaded");
                if (onFailed) {
                    onFailed();
                }
                return;
            }
            info->Type = LevelType::Riddle;
            _levels.push_front(std::move(*info));
            _riddleLevelLoaded = true;
            eng::LogInfo(kChannel, "Riddle level preloaded. Levels count: " + std::to_string(_levels.size()));
            if (onLoaded) {
                onLoaded(_levels.front());
            }
        }));
}

void BackgroundLoaderModule::ForceReloadLevelsDebug()
{
    for (const LoadedLevelInfo& level : _levels) {
        Release(level);
    }
    _levels.clear();
    // Clearing the queue bypasses the decrement in CleanFirst, so the count is reset by hand.
    _bonusLevelsInPreloadedLevelsAmount = 0;
    // A load already running is not cancelled: this call then returns at once, and the level under
    // way becomes the first of the new queue.
    LoadLevels();
}

bool BackgroundLoaderModule::AssetExists(const std::string& key) const
{
    return Loaders::LevelAssetLoad::AssetExists(m_sources.assets, key);
}

}  // namespace Game::BackgroundLoader
