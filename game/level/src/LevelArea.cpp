#include "game/level/LevelArea.h"
#include "game/level/ColorSchemeSwitcher.h"

#include "game/level/BackgroundLoaderModule.h"
#include "game/level/BonusLevels.h"
#include "game/level/CompletePointView.h"
#include "game/level/GameProcessModule.h"
#include "game/level/LevelComponents.h"
#include "game/level/LevelList.h"
#include "game/level/MapModule.h"
#include "game/level/StartPinChooser.h"
#include "game/level/WaterController.h"

#include "game/core/CoreScenes.h"
#include "game/core/DataModule.h"
#include "game/core/GameAreas.h"
#include "game/core/GlobalManager.h"
#include "game/core/LayoutNames.h"
#include "game/core/LumenoConfig.h"
#include "game/core/SoundModuleBuilder.h"

#include "eng/assets/AssetCatalogue.h"
#include "eng/render/Camera.h"
#include "eng/render/Light.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/RectTransform.h"

namespace Game::Level {

void LevelArea::BuildGameplayScene(eng::World& world)
{
    // The screens' container, unless the screens were built into the scene first.
    if (world.Find(Core::Menu::LayoutNames::MAIN_MENU_CONTAINER) == nullptr) {
        eng::SceneObject& menu =
            eng::CreateUiObject(world, std::string(Core::Menu::LayoutNames::MAIN_MENU_CONTAINER));
        menu.AddComponent<eng::Canvas>();
    }
    eng::SceneObject& cameraObject = world.CreateObject("Main Camera");
    // The camera module finds the level's camera by this tag.
    cameraObject.SetTag("MainCamera");
    auto& camera = cameraObject.AddComponent<eng::Camera>();
    camera.fieldOfView = 40.0f;
    cameraObject.transform().SetPosition(
        glm::vec3(0.0f, 0.0f, Config::LumenoConfig::Current().cameraZDistance));
    // The start pin's camera rides on it, off until the tap-to-start overlay opens.
    Map::CameraStartPin::Create(camera);
    // The level's lit materials need a sun; without one they draw black.
    eng::SceneObject& sun = world.CreateObject("Directional Light");
    sun.transform().SetRotation(glm::quat(glm::radians(glm::vec3(40.0f, 30.0f, 0.0f))));
    sun.AddComponent<eng::Light>();
    // The level's liquid, found and driven by the map module.
    world.CreateObject("WaterController").AddComponent<Map::WaterController>();
    world.CreateObject("MapModule").AddComponent<Map::MapModule>();
    // The scene's sounds: the gameplay module registers this module; its
    // clips come from the catalogue (at once after the first level).
    Sound::SoundModuleBuilder::Build(world.CreateObject("SoundModule"), eng::AssetCatalogue::Main());
}

void LevelArea::Register(Core::Startup::GameAreas& areas)
{
    using Core::Startup::SceneModuleSlot;
    // A new game starts the colour scheme switcher afresh (its catalogue is the new game's).
    Map::ColorSchemeSwitcher::Shared().Reset();
    // And reads its sounds afresh.
    Sound::SoundModuleBuilder::ForgetClips();
    areas.SetSceneModule<GameProcess::GameProcessModule>(SceneModuleSlot::GameProcess, false);
    areas.SetSceneBuilder(Core::CoreScenes::GameplaySceneName,
                          [](eng::World& world, eng::Scene&) { BuildGameplayScene(world); });
    areas.SetRecord(Data::DataModule::Record::BonusLevelsData,
                    [](const Data::DataModule&) { return std::make_unique<Data::BonusLevelsData>(); });
    areas.SetLevelList([] {
        return std::make_shared<const Data::LevelList>(
            Data::LevelsDataBuilder::BuildLevelsData(Config::LumenoConfig::Current()));
    });
    areas.startup.createBackgroundLoaderModule = [] {
        using Core::GlobalManager::GlobalManager;
        if (!GlobalManager::HasModule<BackgroundLoader::BackgroundLoaderModule>()) {
            GlobalManager::CreateModule<BackgroundLoader::BackgroundLoaderModule>(false, true);
        }
    };
}

}  // namespace Game::Level
