#include "game/level/LevelArea.h"

#include "game/level/BackgroundLoaderModule.h"
#include "game/level/BonusLevels.h"
#include "game/level/CompletePointView.h"
#include "game/level/GameProcessModule.h"
#include "game/level/LevelComponents.h"
#include "game/level/MapModule.h"

#include "game/core/CoreScenes.h"
#include "game/core/CoreModules.h"
#include "game/core/DataModule.h"
#include "game/core/StartupHooks.h"
#include "game/core/GlobalManager.h"
#include "game/core/LayoutNames.h"
#include "game/core/LumenoConfig.h"

#include "eng/render/Camera.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/RectTransform.h"

namespace Game::Level {

void RegisterLevelTypes(eng::ComponentRegistry& registry)
{
    registry.Add<Map::Level>("Level");
    registry.Add<Map::LevelBonus>("LevelBonus");
    registry.Add<Map::Chunk>("Chunk");
    registry.Add<Map::LevelCameraSettings>("LevelCameraSettings");
    registry.Add<Map::LevelTapOnSwitcher>("LevelTapOnSwitcher");
    registry.Add<Map::LevelDecor>("LevelDecor");
    registry.Add<Map::CompleteTriggerListener>("CompleteTriggerListener");
    registry.Add<LevelComplete::CompletePointView>("CompletePointView");
}

void LevelArea::BuildGameplayScene(eng::World& world)
{
    eng::SceneObject& menu = eng::CreateUiObject(world, std::string(Core::Menu::LayoutNames::MAIN_MENU_CONTAINER));
    menu.AddComponent<eng::Canvas>();
    eng::SceneObject& cameraObject = world.CreateObject("Main Camera");
    auto& camera = cameraObject.AddComponent<eng::Camera>();
    camera.fieldOfView = 40.0f;
    cameraObject.transform().SetPosition(glm::vec3(0.0f, 0.0f, Config::LumenoConfig::Current().cameraZDistance));
    world.CreateObject("MapModule").AddComponent<Map::MapModule>();
}

void LevelArea::Install(eng::World& world, Core::Startup::StartupHooks& hooks)
{
    world.RegisterScene(std::string(Core::CoreScenes::GameplaySceneName),
                        [](eng::World& w, eng::Scene&) { BuildGameplayScene(w); });
    Data::DataModule::SetRecordFactory(Data::DataModule::Record::BonusLevelsData,
                                       [](const Data::DataModule&) { return std::make_unique<Data::BonusLevelsData>(); });
    hooks.createBackgroundLoaderModule = [] {
        using Core::GlobalManager::GlobalManager;
        if (!GlobalManager::HasModule<BackgroundLoader::BackgroundLoaderModule>()) {
            GlobalManager::CreateModule<BackgroundLoader::BackgroundLoaderModule>(false, true);
        }
        if (!GlobalManager::HasModule<GameProcess::GameProcessModule>()) {
            Core::CoreModules::SetGameProcessModule(GlobalManager::CreateModule<GameProcess::GameProcessModule>(false, false));
        }
    };
}

void LevelArea::Uninstall()
{
    Data::DataModule::SetRecordFactory(Data::DataModule::Record::BonusLevelsData, {});
}

}  // namespace Game::Level
