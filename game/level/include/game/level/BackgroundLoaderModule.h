#pragma once

#include "game/level/BonusLevels.h"
#include "game/level/LevelLoaders.h"
#include "game/level/LevelsData.h"
#include "game/level/LoadedLevelInfo.h"

#include "game/core/BaseNonMonoModule.h"

#include "eng/core/Signal.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace Game::BackgroundLoader {

using LevelModule::Data::LevelType;
using LevelModule::Data::LoadedLevelInfo;
namespace Loaders = LevelModule::Loaders;

// Keeps the next levels loaded ahead of play: a queue whose head is the level
// the gameplay scene builds next. It tops the queue up to two levels, one load
// at a time, queues bonus levels in place of a number when the configuration
// says so, inserts daily-challenge and riddle levels at the head on request,
// and drops the played level (releasing its assets) when the player moves on.
// Lives for the whole process. Main thread only.
class BackgroundLoaderModule : public BaseControllers::BaseNonMonoModule {
public:
    static constexpr int PreloadedLevelsCapacity = 2;
    // Seconds before a queue load that found no level at all is tried again
    // (doubling after each failed retry, up to kMaxRetrySeconds).
    static constexpr float kRetrySeconds = 2.0f;
    static constexpr float kMaxRetrySeconds = 60.0f;

    // Where the profile, the bonus names and the riddle pages come from; the
    // defaults read the data module and the configuration.
    struct Sources {
        // The player's level and the level at which a bonus level was last played (-1: none).
        std::function<int()> userLevel;
        std::function<int()> lastPlayedBonusLevel;
        std::function<std::string(int userLevel)> bonusLevelName;
        // The riddle level at that index of the current page ("" for none).
        std::function<std::string(int index)> riddleLevelName;
        Loaders::LevelAssetSource assets;
        Data::LevelsData levels;
        Data::BonusLevelRules bonusRules;
        bool bonusLevelsEnabled = true;
    };

    BackgroundLoaderModule();
    // A module over given sources (tests); ModuleInit keeps them.
    explicit BackgroundLoaderModule(Sources sources);
    ~BackgroundLoaderModule() override;

    void ModuleInit() override;
    void ModuleDestroy() override;

    void LoadLevels();
    // The head of the queue (it stays queued), or null.
    const LoadedLevelInfo* TryGetFirstLevel() const;
    void CleanFirst();
    void ClearEventLevels();
    void SetChallengeLevel(const std::string& levelName, std::function<void(const LoadedLevelInfo&)> onLoaded,
                           int seed);
    // Loads slot `index` of the riddle page and puts it at the head of the
    // queue, then onLoaded; a level that does not load calls onFailed
    // instead. Ignored (neither is called) while a riddle level loads.
    void SetRiddleLevel(int index, std::function<void(const LoadedLevelInfo&)> onLoaded,
                        std::function<void()> onFailed = {});
    void ForceReloadLevelsDebug();
    bool AssetExists(const std::string& key) const;

    // Raised when a queued load finished, with the level that joined the queue.
    eng::Signal<const LoadedLevelInfo&>& AssetSystemLoaded() { return m_assetSystemLoaded; }

    const std::deque<LoadedLevelInfo>& Levels() const { return _levels; }
    const Data::LevelsData& LevelsList() const { return m_sources.levels; }
    const Loaders::LevelAssetSource& Assets() const { return m_sources.assets; }
    bool IsLoading() const { return _levelIsLoading; }
    // The level number the next queue load would take.
    int NextLevelNumber() const;

    // The name of the level with that number: the list's entry, or a
    // generated chunked level ("Chunks:..."); a negative number means the
    // player's level.
    std::string LevelNameForNumber(int levelNumber) const;

private:
    int UserLevel() const;
    void StartQueueLoad(const std::string& name, int levelNumber);
    void LoadByName(const std::string& name, Loaders::LevelCallback onLoaded);
    void LevelLoaded(LoadedLevelInfo levelInfo);
    void OnQueueLoadFailed(int levelNumber);
    void Release(const LoadedLevelInfo& level);
    Loaders::LevelCallback Guarded(std::function<void(std::optional<LoadedLevelInfo>)> action);

    Sources m_sources;
    bool m_hasSources = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::unique_ptr<Loaders::SingleLevelLoader> _singleLevelLoader;
    std::unique_ptr<Loaders::ChunkLevelLoader> _chunkLevelLoader;
    std::unique_ptr<Loaders::NamedLevelLoader> _namedLevelLoader;
    std::deque<LoadedLevelInfo> _levels;
    eng::Signal<const LoadedLevelInfo&> m_assetSystemLoaded;
    bool _challengeLevelLoaded = false;
    bool _riddleLevelLoaded = false;
    int _bonusLevelsInPreloadedLevelsAmount = 0;
    int _lastBonusLevelInQueueUserLevel = -1;
    bool _levelIsLoading = false;
    bool _challengeLevelIsLoading = false;
    bool _riddleLevelIsLoading = false;
    bool m_retryScheduled = false;
    float m_retrySeconds = kRetrySeconds;
};

}  // namespace Game::BackgroundLoader
