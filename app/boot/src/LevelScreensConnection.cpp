/*
 * Lets the menus and the level code reach each other through shared tables of hooks. Register
 * builds the gameplay scene in two halves, and Install fills the tables with small functions that
 * look up the module they need at each call. When a map has loaded, one hook refreshes the screens
 * and starts a new rewarded queue, which the menus then reach through another hook. Two hooks
 * capture this object, so the tables must be emptied before it is gone; the destructor does that.
 */
#include "LevelScreensConnection.h"

#include "game/analytics/AnalyticsModule.h"
#include "game/analytics/FirstLevelsFunnel.h"
#include "game/core/CoreLoopModule.h"
#include "game/core/CoreScenes.h"
#include "game/core/DataModule.h"
#include "game/core/DebugVariables.h"
#include "game/core/FeatureRecords.h"
#include "game/core/GameAreas.h"
#include "game/core/GlobalManager.h"
#include "game/core/LayoutNames.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/core/RewardedAdsGate.h"
#include "game/level/BackgroundLoaderModule.h"
#include "game/level/CompletePointView.h"
#include "game/level/FinishPresentation.h"
#include "game/level/GameProcessModule.h"
#include "game/level/LevelArea.h"
#include "game/level/LevelCompleteController.h"
#include "game/level/LevelTools.h"
#include "game/level/MapModule.h"
#include "game/menus/GameplayScreens.h"
#include "game/menus/LevelFlowHooks.h"
#include "game/menus/LevelGuides.h"
#include "game/menus/MenusArea.h"
#include "game/menus/RewardedLayoutsQueue.h"

namespace Pinbloom {

namespace {

// The plant holder on the running level's pot, or null.
const Game::Map::FinishPlantHolder* PotPlantHolder()
{
    const Game::Map::MapModule* map = Game::Map::MapModule::Instance();
    // Either link can be missing, no map or a map without a pot, and both cases end as null for
    // the caller.
    const Game::LevelComplete::CompletePointView* pot = map != nullptr ? map->CompletePot() : nullptr;
    return pot != nullptr ? pot->PlantHolder() : nullptr;
}

using Game::GameProcess::GameProcessModule;
using Game::GameProcess::RewardedLayoutsQueue;
using Game::MainMenu::MainMenuModule;

// Null while there is no data module. The profile belongs to that module, so callers fetch it
// again each time and do not keep the pointer.
Game::Data::PlayerData* Profile()
{
    Game::Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? &data->PlayerData() : nullptr;
}

MainMenuModule* ScreensModule()
{
    using Core::GlobalManager::GlobalManager;
    // HasModule is asked first, so GetModule is called only for a module that is registered.
    return GlobalManager::HasModule<MainMenuModule>() ? GlobalManager::GetModule<MainMenuModule>() : nullptr;
}

}  // namespace

LevelScreensConnection::LevelScreensConnection() = default;

LevelScreensConnection::~LevelScreensConnection()
{
    // The mapLoaded and rewardedLayoutsQueue hooks hold this object's address. Members are
    // destroyed after this body, so the hooks are gone before the queue they use. Assigning {}
    // resets a whole table, including a hook set from elsewhere.
    Game::MainMenu::LevelFlowHooks::Current() = {};
    RewardedLayoutsQueue::CurrentTests() = {};
    Core::Ads::RewardedAdsGate::SetDisableAdsSwitch({});
    GameProcessModule::CurrentHooks() = {};
}

void LevelScreensConnection::Register(Core::Startup::GameAreas& areas)
{
    // The screens first: the level's scene then finds its "MainMenu" built.
    areas.SetSceneBuilder(Core::CoreScenes::GameplaySceneName, [](eng::World& world, eng::Scene&) {
        MainMenuModule::BuildScreens(world);
        Game::Level::LevelArea::BuildGameplayScene(world);
    });
}

// Only stores functions and runs none of them, so it needs no module to exist yet. A hook that
// finds its module absent does nothing or returns a default.
void LevelScreensConnection::Install()
{
    GameProcessModule::Hooks& process = GameProcessModule::CurrentHooks();
    process.videoModeEnabled = [] {
        using Core::GlobalManager::GlobalManager;
        const auto* settings = GlobalManager::HasModule<Game::MainMenu::SettingsModule>()
                                   ? GlobalManager::GetModule<Game::MainMenu::SettingsModule>()
                                   : nullptr;
        // Without a settings module video mode counts as off.
        return settings != nullptr && settings->videoModeEnabled;
    };
    process.createScreensModule = [] {
        return Core::GlobalManager::GlobalManager::CreateModule<MainMenuModule>(false, true);
    };
    process.mapLoaded = [this](Game::Map::MapModule&) {
        if (MainMenuModule* screens = ScreensModule()) {
            // The cast gives null both for an absent layout and for one of another type; the level
            // text is then left alone.
            if (auto* top = dynamic_cast<Game::MainMenu::MainMenuLayout*>(
                    screens->GetLayout(Core::Menu::LayoutNames::MAIN_MENU_LAYOUT))) {
                top->UpdateLevelText();
            }
            if (Game::MainMenu::GameActiveHudLayout* hud = screens->GetActiveHudLayout()) {
                hud->OnMapLoaded();
            }
        }
        // The reset is needed although the next line assigns: make_unique alone would build the
        // new queue while the old one still lived.
        m_rewardedQueue.reset();
        m_rewardedQueue = std::make_unique<RewardedLayoutsQueue>();
        // Runs once the member holds the new queue, so code that asks the flow hook for the queue
        // during this check gets this one.
        m_rewardedQueue->CheckRewardedLayoutsOnLevelStart();
    };

    // The screens after a completed level: the economy, events and rooms
    // areas answer the tests once they exist; until then none is due.
    RewardedLayoutsQueue::Tests& tests = RewardedLayoutsQueue::CurrentTests();
    tests.isDisableOffers = [] { return Core::Debug::DebugVariables::IsDisableOffers; };
    tests.runMapAnimations = [] {
        if (Game::Map::MapModule* map = Game::Map::MapModule::Instance()) {
            map->RunMapAnimations();
        }
    };
    tests.firstLevelCompleted = [] { Game::CoreLoop::CoreLoopModule::FirstLevelCompleted(); };

    auto& flow = Game::MainMenu::LevelFlowHooks::Current();
    flow.currentLevelType = [] {
        const Game::Map::MapModule* map = Game::Map::MapModule::Instance();
        // The type crosses between two separate enums as a number, so both must number their
        // values alike: a map type of 2 becomes the menus' type 2. With no map the result is the
        // value 0. A change to one enum must be made in the other.
        const int type = map != nullptr ? static_cast<int>(map->CurrentLevelType()) : 0;
        return static_cast<Game::MainMenu::LevelType>(type);
    };
    flow.ballsCollected = [] {
        Game::Map::MapModule* map = Game::Map::MapModule::Instance();
        // Zero stands both for no map and for a map with nothing counted yet.
        return map != nullptr ? map->LevelCompleteController().CompleteCounter() : 0;
    };
    flow.mapModuleAlive = [] { return Game::Map::MapModule::Instance() != nullptr; };
    // The end screens show the pot's plant through the plant holder's cameras.
    flow.plantTextureCamera = [] {
        const Game::Map::FinishPlantHolder* holder = PotPlantHolder();
        // Null when the map, the pot or the holder is missing, so the end screens must expect to
        // get no camera.
        return holder != nullptr ? holder->PlantCamera() : nullptr;
    };
    flow.backTextureCamera = [] {
        const Game::Map::FinishPlantHolder* holder = PotPlantHolder();
        return holder != nullptr ? holder->BackCamera() : nullptr;
    };
    // The failed screen's cat is the pot's plant holder's.
    flow.catAppearanceAnimation = [](std::function<void()> done) {
        const Game::Map::MapModule* map = Game::Map::MapModule::Instance();
        Game::LevelComplete::CompletePointView* pot = map != nullptr ? map->CompletePot() : nullptr;
        if (pot == nullptr) {
            // With no pot there is no animation to wait for, so done runs at once, before this
            // hook returns, and the caller's next step still happens. It must hold a function,
            // since calling an empty std::function throws.
            done();
            return;
        }
        pot->CatAppearanceAnimation(std::move(done));
    };
    flow.plantUnlocking = [] {
        return Game::Data::FeatureRecords::PlantsFromGameplayData().IsUnlockingPlantAfterThisLevel();
    };
    flow.incrementCurrentAndUserLevel = [](bool noAnalytics) {
        Game::Levels::LevelTools::IncrementCurrentAndUserLevel(noAnalytics);
    };
    flow.trackLevelCompleted = [] {
        // Both reports read the same profile; without a data module neither is sent.
        if (const Game::Data::PlayerData* profile = Profile()) {
            Game::Analytics::AnalyticsModule::LogLevelCompleted(*profile);
            Game::Analytics::FirstLevelsFunnel::TrackLevelCompleted(*profile);
        }
    };
    flow.trackLevelToHome = [] { Game::Analytics::AnalyticsModule::TrackLevelToHomeTransition(); };
    flow.forceLevelCompleted = [] {
        if (Game::Map::MapModule* map = Game::Map::MapModule::Instance()) {
            map->LevelCompleteController().ForceLevelCompleted();
        }
    };
    flow.clearEventLevels = [] {
        if (Game::BackgroundLoader::BackgroundLoaderModule* loader =
                Core::Modules::BackgroundLoaderModule()) {
            loader->ClearEventLevels();
        }
    };
    // Null until the first map has loaded. The pointer dies at the next map load, when the queue
    // is replaced, so it should be fetched for each use and not kept.
    flow.rewardedLayoutsQueue = [this] { return m_rewardedQueue.get(); };
    flow.isDisableAds = [] { return Core::Debug::DebugVariables::IsDisableAds; };
    // The gate gets its own function reading the same variable as the flow hook above. Both read
    // it at each call, so a change during play shows at the next question.
    Core::Ads::RewardedAdsGate::SetDisableAdsSwitch([] { return Core::Debug::DebugVariables::IsDisableAds; });
}

}  // namespace Pinbloom
