#include "GameBootScenario.h"

#include "eng/render/RenderSystem.h"

#include "GameRegistration.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/scene/ComponentRegistry.h"

#include "platform/analytics/DependencyStatus.h"
#include "platform/analytics/RecordingAnalyticsSdk.h"

#include "game/core/DateTime.h"
#include "game/core/PlayerPrefsDatetimeValue.h"

#include "eng/app/AppPaths.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/core/MainThreadQueue.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"

#include <chrono>
#include <utility>

namespace pbtest {

GameBootScenario::GameBootScenario(Options options) : m_options(std::move(options)) {}

GameBootScenario::~GameBootScenario()
{
    Stop();
}

bool GameBootScenario::Start()
{
    // The path is process-wide: it has to stand before the application starts, and Stop clears it
    // again, also after a failed start.
    eng::AppPaths::SetReadOnlyDataPath(PINBLOOM_ASSETS_DIR);
    eng::ApplicationOptions options;
    options.headless = true;
    options.dataDir = m_options.dataFolder.string();
    options.seed = m_options.seed;
    m_app = std::make_unique<eng::Application>(options);
    if (!m_app->Start()) {
        return false;
    }
    m_app->AttachScreen(m_options.screen);
    if (m_options.screen != nullptr && m_app->renderSystem() != nullptr) {
        // The frame's picture stays readable until the next frame draws.
        m_app->renderSystem()->SetPresent(false);
    }
    // As the program does: the data-file types, checked against the catalogue.
    if (eng::ComponentRegistry::Main().Find("MeshRenderer") == nullptr) {
        // The registry outlives a scenario. A second scenario in the same process finds
        // MeshRenderer there and does not register the types twice.
        RegisterGameComponentTypes(eng::ComponentRegistry::Main());
    }
    eng::ComponentRegistry::Main().SetAssetCatalogue(&eng::AssetCatalogue::Main());

    if (m_options.riddleIntroSeen) {
        // Written ahead of the hook, so a beforeBoot that stores its own value for this key wins.
        eng::SettingsStore::Main().SetInt("RiddleIntoShown", 1);
    }
    if (m_options.beforeBoot) {
        m_options.beforeBoot();
    }
    m_platforms = Pinbloom::RecordingPlatforms::Make(eng::MainThreadQueue::Main(), m_options.consent);
    Pinbloom::BootOptions boot;
    boot.dataFolder = m_options.dataFolder;
    boot.packagedConfigFolder = m_options.packagedConfigFolder.empty()
                                    ? std::filesystem::path(PINBLOOM_ASSETS_DIR) / "config"
                                    : m_options.packagedConfigFolder;
    boot.window = m_options.window;
    boot.debugToolsSwitch = m_options.debugToolsSwitch;
    // Only the set is moved out; m_platforms keeps its analytics pointer, which RunFrames uses
    // after each frame.
    m_game = std::make_unique<Pinbloom::GameComposition>(boot, std::move(m_platforms.set));
    m_game->Boot(eng::World::Main());
    return true;
}

void GameBootScenario::RunFrames(int frames)
{
    for (int frame = 0; frame < frames; ++frame) {
        // File reads run on the asset worker; waiting for them makes each
        // frame see the same completions however busy the machine is.
        eng::AssetCatalogue::Main().WaitForReads(std::chrono::seconds(10));
        if (m_options.beforeFrame) {
            m_options.beforeFrame();
        }
        m_app->engine().RunFrame(1.0 / 60.0);
        m_platforms.analytics->CompleteDependencyCheck(Platform::DependencyStatus::Available);
    }
}

void GameBootScenario::Stop()
{
    if (m_stopped) {
        return;
    }
    // Makes a second call harmless: the destructor calls Stop again after an explicit one.
    m_stopped = true;
    if (m_game != nullptr) {
        m_game->Detach();
    }
    if (m_app != nullptr) {
        m_app->Shutdown();
    }
    // The composition goes before the application it was booted on.
    m_game.reset();
    m_app.reset();
    eng::AppPaths::SetReadOnlyDataPath({});
}

void StoreDailyBonusClaimed(const Core::DateTime& claimedAt, int days)
{
    Core::Save::PlayerPrefsDatetimeValue::PlayerPrefsSave("DailyBonusClaimed", claimedAt);
    eng::SettingsStore::Main().SetInt("DailyBonusDays", days);
}

void StoreTodaysDailyBonusTaken()
{
    StoreDailyBonusClaimed(Core::DateTime::UtcNow(), 1);
}

}  // namespace pbtest
