#pragma once

#include "game/level/LevelCamera.h"
#include "game/level/LevelCompleteController.h"
#include "game/level/LevelLoaders.h"
#include "game/level/LevelState.h"
#include "game/level/LoadedLevelInfo.h"
#include "game/level/MapBuilder.h"
#include "game/level/PhysicsController.h"
#include "game/level/PinsController.h"

#include "game/core/BallEffectDatabase.h"
#include "game/core/BaseModule.h"
#include "game/level/TapToStartGate.h"
#include "game/mechanisms/BallsController.h"
#include "game/mechanisms/BallsShakeController.h"

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/scene/ComponentRegistry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Core::MainCamera {
class CameraModule;
}
namespace Game::BackgroundLoader {
class BackgroundLoaderModule;
}
namespace eng {
class Prefab;
}
namespace Game::Map::PictureController {
class PictureMarker;
}
namespace Game::Mechanisms {
class StandpipeObject;
}
namespace Game::MainMenu::TutorialLayout {
class TutorialViewsManager;
}
namespace Game::LevelComplete {
class CompletePointView;
}
namespace Game::Data {
class PlayerData;
}
namespace Game::Map {
class CompleteTriggerListener;
class LevelDecor;
class TempFinishFlower;
class MovingPlatformsAnimator;
class FinishConfetti;
}  // namespace Game::Map

namespace Game::Map {

using LevelModule::Data::LevelType;

// The module component of the gameplay scene that owns the running level:
// it builds the head of the preload queue, sets the level up (decor and pot,
// attempts, balls, camera, completion, tap-to-start) and raises MapLoaded.
// The gameplay scene is reloaded for every level, so one map module lives
// for exactly one level. Main thread.
class MapModule : public BaseControllers::BaseModule, public ITapToStartState {
public:
    ENG_COMPONENT(MapModule)
    static void Describe(eng::TypeBuilder<MapModule>& t)
    {
        t.Field("levelDecorRef", &MapModule::levelDecorRef, std::string("LevelDecor"));
        t.Field("puzzlePieceLevelObject", &MapModule::puzzlePieceLevelObject, std::string("PuzzlePiece"));
        t.Field("plantHolderTemplate", &MapModule::plantHolderTemplate, std::string("PlantHolder"));
        t.Field("plantHolderTemplateOld", &MapModule::plantHolderTemplateOld, std::string("PlantHolderOld"));
    }

    MapModule() : BaseModule("Game.Map.MapModule") {}
    MapModule(const MapModule& other);
    ~MapModule() override;

    // The live map module, or null.
    static MapModule* Instance();

    void ModuleInit() override;
    void ModuleUpdate() override;
    void ModuleDestroy() override;
    // Steps the 3D bodies of the level (popped push pins) with the physics tick.
    void FixedUpdate() override;

    // Empties the level's ball list and builds the queue's head (or the
    // first level to arrive).
    void CreateLevel();
    // The level-start step: the tap-to-start overlay, or the start at once.
    void RunMapAnimations();
    // Starts the level: switches on the bodies of the active and simulated
    // grey balls and closes the overlay. Runs at most once.
    void CompleteTapStart();

    bool IsMapLoaded() const { return isMapLoaded; }
    LevelType CurrentLevelType() const { return m_levelType; }
    std::string TryGetLoadedLevelName() const;
    std::string TryGetLoadedLevelChunks() const;
    eng::SceneObject* LevelRoot() const { return m_levelRoot.Get(); }
    LevelComplete::LevelCompleteController& LevelCompleteController() { return m_completion; }
    Core::MainCamera::CameraModule* Camera() const { return m_camera; }
    // The running level's lists and values; the current LevelState while
    // this module lives (MapTools forwards to it).
    LevelState& RunningLevel() { return m_level; }
    const LevelState& RunningLevel() const { return m_level; }
    // The finish pot of the loaded level, or null.
    LevelComplete::CompletePointView* CompletePot() const;

    // ITapToStartState
    bool IsActive() const override { return m_tapToStartWaiting; }
    bool IsStartPin(const eng::SceneObject& pin) const override { return m_startPin.Get() == &pin; }
    eng::SceneObject* StartPin() const { return m_startPin.Get(); }

    // Raised once the level is set up.
    eng::Signal<> MapLoaded;

    // The finish plant the pot shows: the piggy bank in bonus levels, the
    // bonus pot in daily-challenge and riddle levels; in normal levels the
    // next plant the levels unlock at its stage minus 1, which belongs to the
    // greenhouse and comes through this hook (unset or none: no plant).
    struct FinishPlantChoice {
        int plantType = 0;
        int stage = 0;
    };
    static std::function<std::optional<FinishPlantChoice>()>& FinishPlantHook();
    static std::optional<FinishPlantChoice> ChooseFinishPlant(LevelType type);
    // The plant shown in the pot, or null (the new level-complete screen grows it).
    TempFinishFlower* FinishFlower() const;
    MovingPlatformsAnimator* FinishPlatform() const;
    // A counted ball throws a sun drop at most this often.
    static constexpr float kSunDropInterval = 0.1f;
    // Sun drops made when the level is built and reused by the finish.
    static constexpr int kParkedSunDrops = 12;

    std::string levelDecorRef = "LevelDecor";
    // The catalogue key of the puzzle piece put in place of a chest key.
    std::string puzzlePieceLevelObject = "PuzzlePiece";

    // The colour-scheme callback: the balls' first look (sizes unless the
    // level has a picture, colours, skins).
    void SetupModels();
    // A model template of the catalogue (a skin, an effect, the puzzle
    // piece), read once per level and kept until the module goes; null when
    // it is missing or unreadable (logged).
    const eng::SceneObject* ModelTemplate(const std::string& key);
    Mechanisms::BallsController* BallsController() const { return m_ballsController.get(); }
    // Puts the pin skin on the level's pins (null before ModuleInit and after ModuleDestroy).
    Map::PinsController* Pins() const { return m_pinsController.get(); }
    // The model key of a ball effect: its view record's template, or the name itself.
    std::string EffectTemplateKey(const std::string& effect) const;
    // The plant holders of the new and the old completion flow (decor assets).
    std::string plantHolderTemplate = "PlantHolder";
    std::string plantHolderTemplateOld = "PlantHolderOld";
    // Where the queue comes from (the registered background loader unless a test sets one).
    BackgroundLoader::BackgroundLoaderModule* loader = nullptr;
    // The level's hint manager: made on this object and initialised in
    // ModuleInit, before any level object starts; its view template is the
    // hint's code-drawn look, kept switched off under this object.
    eng::Handle<MainMenu::TutorialLayout::TutorialViewsManager> tutorialViewsManager;

private:
    void OnMapLoaded(const Builders::MapBuilder::LoadedLevelEntity& entity);
    void RegisterTemplates();
    void CreateHintManager();
    void SetupKeysAndPieces(eng::SceneObject& root);
    // Hands the level's ball look to the mechanisms that make balls (null:
    // none) and keeps the level's standpipes to tell them the pot's fill.
    void WireBallController(Mechanisms::BallsController* controller);
    void OnDecorLoaded(std::shared_ptr<const eng::Prefab> decor);
    void LoadPlantHolder();
    void ContinueWhenDecorIsComplete();
    LevelModule::Loaders::LevelAssetSource OwnAssets() const;
    // The level's set-up once its decor, holder and colour scheme are in, step by step.
    void FinishSetup();
    void CountAttempt(Data::PlayerData* profile);
    void PrepareBalls(eng::SceneObject& root);
    // Finds the decor's pot and trigger and sets the finish presentation up; gives the trigger.
    CompleteTriggerListener* FindFinish();
    void ApplyLevelLook();
    void SetupCompletion();
    void ConnectTrigger(CompleteTriggerListener* trigger);
    void ShowLevel();
    void AnnounceLevel(Data::PlayerData* profile);
    void RequestColorScheme();
    void CreateLevelCamera();
    void UpdateCameraPos(bool force);
    void OnBallEntered(eng::SceneObject& ball);
    void CreateControllers();
    void Subscribe();
    void SubscribeCompletion();
    void SubscribeEvents();
    void Unsubscribe();

    bool isMapLoaded = false;
    bool m_initialised = false;
    LevelType m_levelType = LevelType::Normal;
    std::unique_ptr<Builders::MapBuilder> m_builder;
    LevelModule::Data::LoadedLevelInfo m_info;
    eng::Handle<eng::SceneObject> m_levelRoot;
    eng::Handle<eng::SceneObject> m_decorObject;
    eng::Handle<LevelDecor> m_decor;
    std::string m_holderKey;
    std::shared_ptr<const eng::Prefab> m_holderPrefab;
    bool m_decorArrived = false;
    bool m_holderArrived = false;
    bool m_schemeArrived = false;
    bool m_decorComplete = false;
    LevelComplete::LevelCompleteController m_completion;
    Core::MainCamera::CameraModule* m_camera = nullptr;
    std::unique_ptr<Mechanisms::BallsController> m_ballsController;
    std::unique_ptr<Mechanisms::BallsShakeController> m_shakeController;
    std::unique_ptr<PinsController> m_pinsController;
    // The effect views: an effect's name gives its model's key.
    Game::Views::BallEffectDatabase m_effectViews;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    eng::Handle<eng::SceneObject> m_templates;
    std::map<std::string, std::shared_ptr<const eng::Prefab>> m_models;
    eng::Handle<eng::Component> m_water;
    PhysicsController m_physics;
    eng::Handle<PictureController::PictureMarker> m_picture;

    // Framing.
    std::vector<float> m_heights;
    std::vector<float> m_group;
    LevelCameraMath::Framing m_framing;
    bool m_cameraReady = false;
    bool m_cameraPaused = false;
    bool m_firstBallCollected = false;
    bool m_notEnoughBalls = false;

    bool m_locked = false;
    bool m_slidingUp = false;
    bool m_slideStarted = false;
    float m_slideUpTime = 0.0f;
    float m_slideT = 0.0f;
    glm::vec3 m_slideFrom{0.0f};
    eng::Subscription m_changeAmountSubscription;

    bool m_tapToStartWaiting = false;
    bool m_tapStarted = false;
    std::vector<eng::Subscription> m_subscriptions;
    eng::Subscription m_pauseSubscription;
    eng::Subscription m_explosionSubscription;
    eng::Subscription m_deathSubscription;
    eng::Subscription m_triggerSubscription;
    eng::Handle<eng::Component> m_trigger;
    LevelState m_level;
    eng::Handle<LevelComplete::CompletePointView> m_pot;
    eng::Handle<eng::SceneObject> m_startPin;

    // The finish presentation of the decor.
    void SetupFinishPresentation(eng::SceneObject& decor);
    void ThrowSunDrop(const eng::SceneObject& ball);
    eng::Handle<TempFinishFlower> m_finishFlower;
    eng::Handle<MovingPlatformsAnimator> m_platform;
    // The level's standpipes: told the pot's fill so they stop pouring once it is full.
    std::vector<eng::Handle<Mechanisms::StandpipeObject>> m_standpipes;
    eng::Handle<FinishConfetti> m_confetti;
    double m_lastSunDrop = -1.0e9;
    // Drops thrown in this level; an arrived one is switched off and sent again.
    std::vector<eng::Handle<eng::SceneObject>> m_sunDrops;
};

}  // namespace Game::Map
