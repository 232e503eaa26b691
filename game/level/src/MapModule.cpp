#include "game/level/MapModule.h"

#include "game/level/BackgroundLoaderModule.h"
#include "game/level/CameraEffects.h"
#include "game/level/CameraModule.h"
#include "game/level/ColorSchemeSwitcher.h"
#include "game/level/CompletePointView.h"
#include "game/level/FinishPresentation.h"
#include "game/level/LevelBackground.h"
#include "game/level/LevelComponents.h"
#include "game/level/LevelHints.h"
#include "game/level/LevelKeys.h"
#include "game/level/LevelLoaders.h"
#include "game/level/LevelLook.h"
#include "game/level/LevelObjects.h"
#include "game/level/LevelState.h"
#include "game/level/PictureMarker.h"
#include "game/level/StartPinChooser.h"
#include "game/level/TemplateController.h"
#include "game/mechanisms/bombs/Bombs.h"
#include "game/mechanisms/bonus/BallsPot.h"
#include "game/mechanisms/bumpers/PinballBumper.h"
#include "game/mechanisms/gates/MathGates.h"
#include "game/mechanisms/ice/Ice.h"
#include "game/mechanisms/liquids/Liquids.h"
#include "game/mechanisms/pins/PinObject.h"
#include "game/mechanisms/ropes/Ropes.h"

#include "eng/app/DamagedInstall.h"
#include "eng/input/PointerSystem.h"
#include "game/analytics/AnalyticsModule.h"
#include "game/analytics/FirstLevelsFunnel.h"
#include "game/analytics/FirstSessionFunnel.h"
#include "game/core/DataModule.h"
#include "game/core/FeatureRecords.h"
#include "game/core/GameplayEvents.h"
#include "game/core/GlobalManager.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LayoutNames.h"
#include "game/core/LumenoConfig.h"
#include "game/core/MapEvents.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/core/ScreenFadeLayout.h"
#include "game/core/SoundModule.h"
#include "game/core/VibrationModule.h"
#include "game/core/WaiterModule.h"
#include "game/level/LevelCameraView.h"
#include "game/mechanisms/BallAmountModificator.h"
#include "game/mechanisms/BallEffectController.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/BallsController.h"
#include "game/mechanisms/BallsShakeController.h"
#include "game/mechanisms/BigBall.h"
#include "game/mechanisms/LayersController.h"
#include "game/mechanisms/SharedFriction.h"

#include "eng/app/Engine.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/core/Random.h"
#include "eng/core/Time.h"
#include "eng/physics/CameraView.h"
#include "eng/physics/Physics2D.h"
#include "eng/physics/Physics3D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/render/Camera.h"
#include "eng/render/Material.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/RenderSystem.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/Prefab.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/ui/Text.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Map {

using Events::GameplayEvents::GameplayEvents;
using Mechanisms::BallObject;

namespace {

constexpr const char* kChannel = "level";
constexpr std::string_view kBallColorMaterial = "MATERIAL_BALL_COLOR_";
constexpr const char* kInactiveBallMaterial = "MATERIAL_BALL_INACTIVE";
constexpr const char* kSimulatedBallMaterial = "MATERIAL_BALL_SIMULATED";
constexpr const char* kViewDatabases = "ViewDatabases";
constexpr const char* kTapToStartLayout = "TapToStartLayout";
constexpr float kBonusDecorLift = 1.3f;
constexpr float kSlideUpDelay = 0.6f;

eng::Handle<MapModule>& InstanceSlot()
{
    static eng::Handle<MapModule> instance;
    return instance;
}

// The level's frictions end with it.
void ClearSharedFrictions()
{
    Mechanisms::SharedFriction<BallObject>::Clear();
    Mechanisms::SharedFriction<Mechanisms::WaterDropObject>::Clear();
}

Data::PlayerData* Profile()
{
    Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? &data->PlayerData() : nullptr;
}

void AddPlayedTime(LevelState& level)
{
    if (Data::PlayerData* profile = Profile()) {
        profile->AddGameplayTime(static_cast<float>(eng::Time::time) - level.timeLevelStarted);
    }
    level.timeLevelStarted = static_cast<float>(eng::Time::time);
}

}  // namespace

MapModule::MapModule(const MapModule& other)
    : BaseModule(other),
      ITapToStartState(),
      levelDecorRef(other.levelDecorRef),
      plantHolderTemplate(other.plantHolderTemplate),
      plantHolderTemplateOld(other.plantHolderTemplateOld)
{
    // A copy sets its own level up.
}

MapModule::~MapModule()
{
    Unsubscribe();
    // A module destroyed with its world, without ModuleDestroy, leaves no pointer behind.
    if (TapToStartGate::Current() == this) {
        TapToStartGate::Install(nullptr);
    }
    if (InstanceSlot().Get() == this) {
        ClearSharedFrictions();
    }
    LevelState::Uninstall(m_level);
    if (InstanceSlot().Get() == this || InstanceSlot().Get() == nullptr) {
        Mechanisms::BallEffectController::EffectsAllowed() = nullptr;
        Mechanisms::BallEffectController::FindEffectTemplate() = nullptr;
    }
}

MapModule* MapModule::Instance()
{
    return InstanceSlot().Get();
}

LevelComplete::CompletePointView* MapModule::CompletePot() const
{
    return m_pot.Get();
}

void MapModule::ModuleInit()
{
    InstanceSlot() = eng::Handle<MapModule>(this);
    LevelState::Install(m_level);
    const Config::LumenoConfig& config = Config::LumenoConfig::Current();
    if (loader == nullptr) {
        loader = Core::Modules::BackgroundLoaderModule();
    }
    m_camera = Core::GlobalManager::GlobalManager::GetModule<Core::MainCamera::CameraModule>();
    if (m_camera != nullptr) {
        m_camera->SetMoveSpeed(1.5f, false);
    }
    Mechanisms::LayersController::InstallLayerNames(gameObject().world());
    RegisterTemplates();
    m_framing.yOffset = config.cameraYOffset;
    m_framing.zDistance = config.cameraZDistance;
    // The scene's liquid renderer, when the scene has one.
    if (auto* water = gameObject().world().FindObjectOfType<IWaterController>(true)) {
        m_water = eng::Handle<eng::Component>(dynamic_cast<eng::Component*>(water));
        water->ControllerInit();
    }
    m_physics.ControllerInit(gameObject().world());
    CreateHintManager();
    // The colour scheme switcher outlives the scene: its core load runs once per catalogue.
    if (eng::AssetCatalogue* catalogue = loader != nullptr ? loader->Assets().catalogue : nullptr) {
        ColorSchemeSwitcher::Shared().Attach(*catalogue);
    }
    // Per-level state of the balls and the sliders starts afresh.
    Mechanisms::BallEffectController::ResetSlots();
    LevelCameraView::ResetSliderLocks();
    LevelCameraView::ClearObjectsToFollow();
    // The ball skins of the shipped view databases; the selected skin comes
    // from the ball records.
    Game::Views::BallViewDatabase skins;
    Game::Views::PinViewDatabase pinSkins;
    Game::Views::BallEffectDatabase effectViews;
    if (const eng::AssetCatalogue* catalogue = loader != nullptr ? loader->Assets().catalogue : nullptr) {
        const eng::AssetEntry* entry = catalogue->Find(kViewDatabases);
        if (const auto text = entry != nullptr ? catalogue->ReadBuiltIn(entry->file) : std::nullopt) {
            const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
            if (doc.is_object() && doc.contains("balls")) {
                skins = Game::Views::BallViewDatabase::FromJson(doc["balls"]);
            } else {
                eng::LogError(kChannel, "The view databases hold no ball skins");
            }
            if (doc.is_object() && doc.contains("pins")) {
                pinSkins = Game::Views::PinViewDatabase::FromJson(doc["pins"]);
            }
            if (doc.is_object() && doc.contains("ballEffects")) {
                effectViews = Game::Views::BallEffectDatabase::FromJson(doc["ballEffects"]);
            }
        }
    }
    m_effectViews = std::move(effectViews);
    m_ballsController = std::make_unique<Mechanisms::BallsController>(std::move(skins));
    // The camera follows every listed ball; a ball the controller creates is
    // listed by it, so the hook has nothing to add.
    m_ballsController->followBall = [](BallObject&) {};
    m_ballsController->ballColorsController().ControllerInit(
        {TemplateController::GetTemplate(TemplateKeys::BALL_TEMPLATES),
         TemplateController::GetTemplate(TemplateKeys::BALL_INACTIVE),
         TemplateController::GetTemplate(TemplateKeys::BALL_SIMULATED)});
    m_ballsController->ballParticlesController().ControllerInit(
        TemplateController::GetTemplate(TemplateKeys::BALL_ACTIVATION_PARTICLES));
    m_ballsController->ballModelController().findTemplate = [this](const std::string& key) {
        return ModelTemplate(key);
    };
    // Ball effects show only while a level is loaded, and never in bonus levels.
    Mechanisms::BallEffectController::EffectsAllowed() = [] {
        const MapModule* map = Instance();
        return map != nullptr && map->LevelRoot() != nullptr && map->CurrentLevelType() != LevelType::Bonus;
    };
    Mechanisms::BallEffectController::FindEffectTemplate() =
        [](const std::string& key) -> const eng::SceneObject* {
        MapModule* map = Instance();
        return map != nullptr ? map->ModelTemplate(map->EffectTemplateKey(key)) : nullptr;
    };
    // The pins take the player's pin skin once the level is set up (SetupModels).
    m_pinsController = std::make_unique<PinsController>(std::move(pinSkins));
    m_pinsController->ControllerInit([this](const std::string& key) { return ModelTemplate(key); },
                                     [this] { return LevelRoot(); });
    m_shakeController = std::make_unique<Mechanisms::BallsShakeController>();
    m_shakeController->ControllerInit();
    // The balls roll, and the drops flow, on the configured frictions: every
    // ball and drop of the world now, and each one made later.
    Mechanisms::SharedFriction<BallObject>::Set(gameObject().world(), config.ballsFriction);
    Mechanisms::SharedFriction<Mechanisms::WaterDropObject>::Set(gameObject().world(), config.waterFriction);
    Subscribe();
    m_initialised = true;
    BaseModule::ModuleInit();
}

void MapModule::CreateHintManager()
{
    using MainMenu::TutorialLayout::TutorialView;
    using MainMenu::TutorialLayout::TutorialViewsManager;
    auto* manager = gameObject().GetComponent<TutorialViewsManager>();
    if (manager == nullptr) {
        manager = &gameObject().AddComponent<TutorialViewsManager>();
        manager->tutorialViewPrefab = &TutorialView::CreateTemplate(gameObject());
    }
    manager->Init();
    tutorialViewsManager = manager;
}

void MapModule::Subscribe()
{
    auto on = [this](eng::Signal<>& signal, std::function<void()> handler) {
        m_subscriptions.push_back(signal.Connect(std::move(handler)));
    };
    on(m_completion.firstBallCollected, [this] {
        m_firstBallCollected = true;
        if (m_camera != nullptr) {
            m_camera->SetMoveSpeed(1.5f, true);
        }
        GameplayEvents::SendFirstBallCollectedEvent();
    });
    on(m_completion.completed, [this] {
        AddPlayedTime(m_level);
        m_level.completed = true;
    });
    on(m_completion.frozen, [] {
        if (Sound::SoundModule* sound = Sound::SoundModule::Instance()) {
            sound->PlayCameroCloseUpSound(0.8f);
        }
    });
    on(m_completion.levelComplete, [this] {
        m_level.completed = true;
        if (TempFinishFlower* flower = m_finishFlower.Get()) {
            flower->FinishRotate();
        }
        GameplayEvents::SendLevelCompleteEvent();
    });
    on(m_completion.confetti, [this] {
        FinishConfetti* confetti = m_confetti.Get();
        if (confetti == nullptr) {
            return;
        }
        // The confetti rains in the level's ball colours.
        std::vector<eng::Color> colors;
        if (m_ballsController) {
            for (const auto& material : m_ballsController->ballColorsController().ballMaterials) {
                if (material) {
                    colors.push_back(material->color());
                }
            }
        }
        if (colors.empty()) {
            confetti->Show();
        } else {
            confetti->Show(colors);
        }
    });
    on(m_completion.levelFailed, [this] {
        AddPlayedTime(m_level);
        m_level.completed = false;
        GameplayEvents::SendLevelFailedEvent();
    });
    on(m_completion.notEnoughBalls, [this] {
        AddPlayedTime(m_level);
        m_notEnoughBalls = true;
        if (m_camera != nullptr) {
            if (const eng::SceneObject* trigger =
                    m_trigger.Get() != nullptr ? &m_trigger->gameObject() : nullptr) {
                // Back off from the pot along the view line so that it sits low on the screen.
                const glm::vec3 forward = LevelCameraMath::Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
                m_camera->SetPosition(
                    trigger->transform().position() + forward * (m_framing.zDistance * 0.8f), false);
            }
        }
        GameplayEvents::SendNotEnoughBallsEvent();
    });
    on(m_completion.closeUp, [this] {
        m_slideUpTime = 0.0f;
        m_slidingUp = true;
        // Old flow: the plant grows in the pot as the camera closes up, 1.7 s
        // later, with a light haptic 0.3 s after (the new level-complete
        // screen grows it itself).
        if (TempFinishFlower* flower = m_finishFlower.Get(); flower != nullptr && !m_completion.NewFlow()) {
            flower->GrowFlower(1.7f);
            flower->MakeOverUI();
            Core::Waiter::WaiterModule::WaitSeconds([] { Core::Vibration::VibrationModule::VibratePeek(); },
                                                    0.3f);
        }
        if (m_camera == nullptr) {
            return;
        }
        glm::vec3 target(0.0f);
        if (auto* pot = m_pot.Get()) {
            const eng::SceneObject* aim = pot->particlesTarget.Get();
            target = aim != nullptr ? aim->transform().position() : pot->transform().position();
        }
        // The new flow flies into the plant holder's plant camera.
        const eng::Camera* plantCamera = nullptr;
        if (auto* pot = m_pot.Get();
            pot != nullptr && m_completion.NewFlow() && pot->PlantHolder() != nullptr) {
            plantCamera = pot->PlantHolder()->PlantCamera();
        }
        m_camera->SetCloseUpMode(target, plantCamera);
    });
    on(m_completion.completeAnimationOver, [] { GameplayEvents::SendCompleteAnimationOverEvent(); });
    on(m_completion.offerOneMoreCoin, [] {
        Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(
            Core::Menu::LayoutNames::BONUS_ONE_MORE_COIN_LAYOUT, true);
    });
    m_changeAmountSubscription = m_completion.changeAmount.Connect([this](float fraction) {
        const int counter = LevelComplete::LevelCompleteController::CounterValue(fraction);
        if (auto* pot = m_pot.Get()) {
            pot->SetCounter(counter);
        }
        if (MovingPlatformsAnimator* platform = m_platform.Get()) {
            platform->SetCounter(std::min(counter, 100));
        }
        if (TempFinishFlower* flower = m_finishFlower.Get()) {
            flower->SetFillAmount(fraction);
        }
        for (const auto& handle : m_standpipes) {
            if (Mechanisms::StandpipeObject* standpipe = handle.Get()) {
                standpipe->LevelFinished(fraction);
            }
        }
    });
    on(GameplayEvents::OnPlayerInput(), [this] {
        if (m_tapToStartWaiting) {
            CompleteTapStart();
        }
    });
    m_deathSubscription = Events::MapEvents::MapEvents::OnBallDeactivate().Connect(
        [this](eng::SceneObject&) { m_completion.BallDeactivated(); });
    m_pauseSubscription = Events::MapEvents::MapEvents::OnPauseCameraMove().Connect(
        [this](bool paused) { m_cameraPaused = paused; });
    // A bomb's blast shakes the level camera for half a second.
    m_explosionSubscription = Mechanisms::Bomb::OnExplode().Connect([this](glm::vec3, float, float) {
        if (m_camera != nullptr) {
            m_camera->SetShakeTime(0.5f);
        }
    });
}

void MapModule::Unsubscribe()
{
    m_subscriptions.clear();
    m_changeAmountSubscription.Reset();
    m_deathSubscription.Reset();
    m_pauseSubscription.Reset();
    m_explosionSubscription.Reset();
    // The trigger may have died with its decor first: the subscription then does nothing.
    m_triggerSubscription.Reset();
}

void MapModule::ModuleDestroy()
{
    Unsubscribe();
    WireBallController(nullptr);
    if (auto* water = dynamic_cast<IWaterController*>(m_water.Get())) {
        water->ControllerDestroy();
    }
    m_water = eng::Handle<eng::Component>();
    m_physics.ControllerDestroy();
    Mechanisms::BallEffectController::EffectsAllowed() = nullptr;
    Mechanisms::BallEffectController::FindEffectTemplate() = nullptr;
    if (m_ballsController) {
        m_ballsController->ControllerDestroy();
        m_ballsController.reset();
    }
    if (m_pinsController) {
        m_pinsController->ControllerDestroy();
        m_pinsController.reset();
    }
    if (m_shakeController) {
        m_shakeController->ControllerDestroy();
        m_shakeController.reset();
    }
    LevelCameraView::Clear();
    LevelCameraView::ClearObjectsToFollow();
    // Leaving a level ends any slow motion it started.
    if (eng::Engine* engine = eng::Engine::Current(); engine != nullptr && m_initialised) {
        engine->SetTimeScale(1.0f);
    }
    m_alive = std::make_shared<bool>(true);
    m_builder.reset();
    m_models.clear();
    TemplateController::Clear();
    if (TapToStartGate::Current() == this) {
        TapToStartGate::Install(nullptr);
    }
    if (InstanceSlot().Get() == this) {
        InstanceSlot() = eng::Handle<MapModule>();
        ClearSharedFrictions();
    }
    LevelState::Uninstall(m_level);
    m_initialised = false;
    BaseModule::ModuleDestroy();
}

void MapModule::FixedUpdate()
{
    if (m_initialised) {
        eng::Physics3D::Main().Simulate(eng::Time::fixedDeltaTime);
    }
}

void MapModule::CreateLevel()
{
    m_level.ResetBallList();
    if (loader == nullptr) {
        eng::LogError(kChannel, "No background loader: the level cannot be built");
        return;
    }
    m_builder = std::make_unique<Builders::MapBuilder>(
        *loader, [this](const Builders::MapBuilder::LoadedLevelEntity& entity) { OnMapLoaded(entity); });
    m_builder->BuildMap(transform());
}

std::string MapModule::TryGetLoadedLevelName() const
{
    return m_info.LevelName;
}

std::string MapModule::TryGetLoadedLevelChunks() const
{
    std::string joined;
    for (const std::string& name : m_info.ChunkNames) {
        joined += (joined.empty() ? "" : ", ") + name;
    }
    return joined;
}

void MapModule::OnMapLoaded(const Builders::MapBuilder::LoadedLevelEntity& entity)
{
    m_info = entity.Info;
    // The parsed assets stay with the preload queue, which releases them.
    m_info.LevelChunks.clear();
    m_levelType = m_info.Type;
    m_levelRoot = entity.Level;
    if (eng::SceneObject* root = m_levelRoot.Get()) {
        SetupKeysAndPieces(*root);
    }
    LevelModule::Loaders::LevelAssetLoad::Load(
        OwnAssets(), levelDecorRef,
        [this](std::shared_ptr<const eng::Prefab> decor) { OnDecorLoaded(std::move(decor)); });
    LoadPlantHolder();
    RequestColorScheme();
}

void MapModule::RequestColorScheme()
{
    // The level's colour scheme loads beside the decor and the plant holder;
    // the set-up goes on once all three are in, so the balls take their look
    // before they may fall.
    m_schemeArrived = loader == nullptr || loader->Assets().catalogue == nullptr;
    if (m_schemeArrived) {
        return;
    }
    const Data::PlayerData* profile = Profile();
    ColorSchemeSwitcher::Request request;
    request.type = m_levelType;
    request.userLevel = profile != nullptr ? profile->UserLevel() : 0;
    const Data::IRiddleRecord& riddle = Data::FeatureRecords::RiddleSaveData();
    request.riddleNumber = riddle.CurrentLevelIndex() + riddle.PageIndex() * 9 + 1;
    request.rules = ColorSchemeRules::FromConfig(Config::LumenoConfig::Current());
    const std::weak_ptr<bool> alive = m_alive;
    ColorSchemeSwitcher::Shared().SetupColorScheme(std::move(request), [this, alive] {
        if (alive.expired()) {
            return;
        }
        m_schemeArrived = true;
        ContinueWhenDecorIsComplete();
    });
}

LevelModule::Loaders::LevelAssetSource MapModule::OwnAssets() const
{
    // Loads answered after this module is gone are dropped.
    LevelModule::Loaders::LevelAssetSource source =
        loader != nullptr ? loader->Assets() : LevelModule::Loaders::LevelAssetSource::Main();
    source.owner = m_alive;
    source.hasOwner = true;
    return source;
}

void MapModule::LoadPlantHolder()
{
    // The plant holder of the completion flow in force, loaded beside the decor.
    m_holderKey = Config::LumenoConfig::Current().levelCompleteFlow.newFlow ? plantHolderTemplate
                                                                            : plantHolderTemplateOld;
    m_holderArrived = m_holderKey.empty();
    if (m_holderArrived) {
        return;
    }
    LevelModule::Loaders::LevelAssetLoad::Load(OwnAssets(), m_holderKey,
                                               [this](std::shared_ptr<const eng::Prefab> prefab) {
                                                   m_holderPrefab = std::move(prefab);
                                                   m_holderArrived = true;
                                                   ContinueWhenDecorIsComplete();
                                               });
}

void MapModule::ContinueWhenDecorIsComplete()
{
    if (!m_decorArrived || !m_holderArrived || !m_schemeArrived || m_decorComplete) {
        return;
    }
    m_decorComplete = true;
    // The holder goes on the pot (under the decor).
    eng::SceneObject* decorObject = m_decorObject.Get();
    auto* pot = decorObject != nullptr
                    ? decorObject->GetComponentInChildren<LevelComplete::CompletePointView>(true)
                    : nullptr;
    if (!m_holderKey.empty()) {
        eng::SceneObject* holderObject = m_holderPrefab != nullptr && pot != nullptr
                                             ? m_holderPrefab->Instantiate(&decorObject->transform())
                                             : nullptr;
        if (holderObject == nullptr) {
            eng::LogError(kChannel,
                          "The plant holder " + m_holderKey + " could not be placed; the pot shows no plant");
        } else if (auto* holder = holderObject->GetComponent<FinishPlantHolder>()) {
            pot->SetPlantHolder(*holder);
        } else {
            eng::LogError(kChannel,
                          "The plant holder " + m_holderKey + " has no FinishPlantHolder on its root");
        }
        if (eng::AssetCatalogue* catalogue = loader != nullptr ? loader->Assets().catalogue : nullptr) {
            if (holderObject != nullptr) {
                LevelLook::Resolve(*holderObject, *catalogue);
            }
            if (m_holderPrefab != nullptr) {
                catalogue->Release(m_holderKey);
            }
        }
        m_holderPrefab.reset();
    }
    FinishSetup();
}

void MapModule::OnDecorLoaded(std::shared_ptr<const eng::Prefab> decor)
{
    eng::SceneObject* root = m_levelRoot.Get();
    if (decor == nullptr) {
        // Every level is built into the one decor: without it none can be won.
        eng::DamagedInstall::Report("the level decor " + levelDecorRef +
                                    " could not be loaded; no level has a pot");
    } else {
        eng::AssetCatalogue* catalogue = loader != nullptr ? loader->Assets().catalogue : nullptr;
        m_decorObject = eng::Handle<eng::SceneObject>(decor->Instantiate(&transform()));
        if (catalogue != nullptr) {
            if (m_decorObject.Get() != nullptr) {
                LevelLook::Resolve(*m_decorObject.Get(), *catalogue);
            }
            catalogue->Release(levelDecorRef);
        }
    }
    eng::SceneObject* decorObject = m_decorObject.Get();
    LevelDecor* levelDecor = decorObject != nullptr ? decorObject->GetComponent<LevelDecor>() : nullptr;
    m_decor = eng::Handle<LevelDecor>(levelDecor);
    if (levelDecor != nullptr && root != nullptr) {
        levelDecor->PositionObjects(*root);
        const auto* settings = root->GetComponent<LevelCameraSettings>();
        if (settings != nullptr && !settings->SideCollidersEnabled) {
            levelDecor->DisableSides();
        }
    }
    if (m_levelType == LevelType::Bonus) {
        if (decorObject != nullptr) {
            glm::vec3 p = decorObject->transform().position();
            p.y += kBonusDecorLift;
            decorObject->transform().SetPosition(p);
        }
        if (Data::PlayerData* profile = Profile()) {
            profile->OnBonusLevelStart();
        }
    }
    m_decorArrived = true;
    ContinueWhenDecorIsComplete();
}

void MapModule::FinishSetup()
{
    eng::SceneObject* root = m_levelRoot.Get();
    Data::PlayerData* profile = Profile();
    if (profile != nullptr) {
        if (m_levelType == LevelType::DailyChallenge) {
            profile->IncreaseLastChallengeLevelAttempts();
        } else {
            profile->IncreaseLastLevelAttempts();
        }
    }
    if (root != nullptr) {
        // The counters, timers and labels of the level and its screens draw
        // digits and signs they have not drawn yet; their glyphs go into the
        // font atlas now rather than in the middle of play.
        for (eng::Text* text : root->world().FindObjectsOfType<eng::Text>(true)) {
            text->WarmGlyphs("0123456789+-%/x:.,");
        }
        m_level.FindBalls(root->transform());
        // An active ball placed in the level is in play from the start.
        for (const auto& handle : m_level.Balls()) {
            if (BallObject* ball = handle.Get(); ball != nullptr &&
                                                 ball->ballType == BallObject::BallState::ACTIVE &&
                                                 ball->gameObject().activeInHierarchy()) {
                ball->ballIsActive = true;
                ball->alreadyActivated = true;
            }
        }
    }
    LevelComplete::CompletePointView* pot = nullptr;
    CompleteTriggerListener* trigger = nullptr;
    if (eng::SceneObject* decor = m_decorObject.Get()) {
        pot = decor->GetComponentInChildren<LevelComplete::CompletePointView>(true);
        trigger = decor->GetComponentInChildren<CompleteTriggerListener>(true);
    }
    m_pot = eng::Handle<LevelComplete::CompletePointView>(pot);
    m_level.completePoint = eng::Handle<eng::Component>(pot);
    if (eng::SceneObject* decor = m_decorObject.Get()) {
        SetupFinishPresentation(*decor);
    }
    m_level.timeLevelStarted = static_cast<float>(eng::Time::time);
    // A picture in the level gives the balls their colours (and keeps their sizes).
    auto* picture =
        root != nullptr ? root->GetComponentInChildren<PictureController::PictureMarker>() : nullptr;
    m_picture = eng::Handle<PictureController::PictureMarker>(picture);
    if (m_ballsController) {
        m_ballsController->ballModelController().bonusLevel = m_levelType == LevelType::Bonus;
    }
    WireBallController(m_ballsController.get());

    // The colour scheme was applied before the set-up went on (see
    // RequestColorScheme); its colours go again onto the role materials the
    // decor and the holder brought in.
    ColorSchemeSwitcher::Shared().ReapplyHeld();
    if (eng::Camera* camera = m_camera != nullptr ? m_camera->camera() : nullptr;
        camera != nullptr && loader != nullptr && loader->Assets().catalogue != nullptr) {
        // The backdrop's gradient fills the view; the clear colour is its top.
        LevelBackground::AttachTo(*camera);
        if (const auto background = ColorSchemeSwitcher::BackgroundColor()) {
            camera->backgroundColor = *background;
        }
    }
    SetupModels();
    CreateLevelCamera();

    // Completion.
    const Config::LumenoConfig& config = Config::LumenoConfig::Current();
    LevelComplete::LevelCompleteController::Setup setup;
    setup.levelType = m_levelType;
    setup.totalBallsOnLevelStart = m_level.BallsAmount();
    if (root != nullptr) {
        if (const auto* level = root->GetComponent<Level>()) {
            setup.maxBallCountOverride = level->OverrideMaxBallsCount;
        }
    }
    setup.starsPercent = config.levelCompleteStarsPercent;
    setup.newFlow = config.levelCompleteFlow.newFlow;
    setup.balls.activeBallCount = [this] {
        int count = 0;
        for (const auto& handle : m_level.Balls()) {
            const BallObject* ball = handle.Get();
            count += ball != nullptr && ball->ballIsActive ? 1 : 0;
        }
        return count;
    };
    setup.balls.activeBallsSettled = [this] {
        for (const auto& handle : m_level.Balls()) {
            BallObject* ball = handle.Get();
            eng::Rigidbody2D* body = ball != nullptr && ball->ballIsActive ? ball->BallRigidbody() : nullptr;
            if (body != nullptr) {
                const glm::vec2 v = body->velocity();
                if (v.x * v.x + v.y * v.y > LevelComplete::LevelCompleteController::kSettledSpeedSquared) {
                    return false;
                }
            }
        }
        return true;
    };
    setup.balls.freezeActiveBalls = [this] {
        for (const auto& handle : m_level.Balls()) {
            BallObject* ball = handle.Get();
            if (eng::Rigidbody2D* body =
                    ball != nullptr && ball->ballIsActive ? ball->BallRigidbody() : nullptr) {
                body->SetSimulated(false);
            }
        }
    };
    // A bonus level's coin pot decides when its level ends.
    setup.bonusPot.present = [] { return Mechanisms::BallsPot::CurrentPot() != nullptr; };
    setup.bonusPot.allBallsDetached = [] {
        const Mechanisms::BallsPot* coins = Mechanisms::BallsPot::CurrentPot();
        return coins == nullptr || coins->IsAllBallsDetached();
    };
    setup.bonusPot.oneMoreCoinSpawned = [] {
        const Mechanisms::BallsPot* coins = Mechanisms::BallsPot::CurrentPot();
        return coins != nullptr && coins->OneMoreCoinAlreadySpawned();
    };
    m_completion.CreateLevelCompleteListener(setup);
    if (pot != nullptr) {
        pot->SetBonus(m_levelType == LevelType::Bonus);
        pot->SetCounter(0);
    }
    m_level.completed = false;
    m_level.skipped = false;
    m_level.starsAmount = 0;
    m_trigger = eng::Handle<eng::Component>(trigger);
    if (trigger != nullptr) {
        m_triggerSubscription =
            trigger->ballEntered.Connect([this](eng::SceneObject& ball) { OnBallEntered(ball); });
    } else {
        eng::LogError(kChannel, "The level decor has no CompleteTrigger: no ball can be counted");
    }

    if (auto* water = dynamic_cast<IWaterController*>(m_water.Get())) {
        water->CheckWater(false);
    }
    if (PictureController::PictureMarker* marker = m_picture.Get()) {
        if (m_ballsController) {
            m_ballsController->ApplyBallsColorsFromPicture(*marker);
        }
        marker->gameObject().SetActive(false);
    }
    if (profile != nullptr) {
        Analytics::AnalyticsModule::LogLevelStarted(*profile);
        Analytics::FirstLevelsFunnel::TrackLevelStart(*profile);
    }
    if (root != nullptr) {
        Mechanisms::PinObject* pin = StartPinChooser::Choose(*root);
        m_startPin = eng::Handle<eng::SceneObject>(pin != nullptr ? &pin->gameObject() : nullptr);
        if (pin != nullptr) {
            StartPinChooser::Mark(*pin);
        }
    }
    TapToStartGate::Install(this);
    Analytics::FirstSessionFunnel::TrackMapInitialized();
    isMapLoaded = true;
    MapLoaded.Send();
    if (Game::MainMenu::ScreenFadeLayout* fade = Game::MainMenu::ScreenFadeLayout::Instance()) {
        fade->FadeOut(0.3f);
    }
}

void MapModule::RegisterTemplates()
{
    // The level scene's templates, inactive under the module: the colours of
    // active balls (the catalogue's MATERIAL_BALL_COLOR_0, _1, ..., which the
    // colour scheme recolours in place) and the two grey balls. The
    // particles keep their built-in burst.
    TemplateController::Clear();
    const eng::AssetCatalogue* catalogue = loader != nullptr ? loader->Assets().catalogue : nullptr;
    if (catalogue == nullptr) {
        return;
    }
    eng::World& world = gameObject().world();
    eng::SceneObject& holder = world.CreateObject("Templates");
    holder.transform().SetParent(&transform(), false);
    holder.SetActive(false);
    m_templates = eng::Handle<eng::SceneObject>(&holder);
    auto addTemplate = [&](const std::string& name, const std::string& material, eng::Transform& parent) {
        std::shared_ptr<eng::Material> shared = LevelLook::MaterialFor(material, *catalogue);
        if (shared == nullptr) {
            return static_cast<eng::SceneObject*>(nullptr);
        }
        eng::SceneObject& object = world.CreateObject(name);
        object.transform().SetParent(&parent, false);
        object.AddComponent<eng::MeshRenderer>().SetSharedMaterial(std::move(shared));
        return &object;
    };
    eng::SceneObject& colours = world.CreateObject("BallColors");
    colours.transform().SetParent(&holder.transform(), false);
    for (int i = 0;; ++i) {
        const std::string key = std::string(kBallColorMaterial) + std::to_string(i);
        if (!catalogue->CanLocate(key)) {
            break;
        }
        addTemplate(key, key, colours.transform());
    }
    if (colours.transform().childCount() > 0) {
        TemplateController::AddTemplate(TemplateKeys::BALL_TEMPLATES, &colours);
    }
    if (catalogue->CanLocate(kInactiveBallMaterial)) {
        TemplateController::AddTemplate(
            TemplateKeys::BALL_INACTIVE,
            addTemplate("NonActiveBall", kInactiveBallMaterial, holder.transform()));
    }
    if (catalogue->CanLocate(kSimulatedBallMaterial)) {
        TemplateController::AddTemplate(
            TemplateKeys::BALL_SIMULATED,
            addTemplate("SimulatedBall", kSimulatedBallMaterial, holder.transform()));
    }
}

const eng::SceneObject* MapModule::ModelTemplate(const std::string& key)
{
    if (const auto it = m_models.find(key); it != m_models.end()) {
        return it->second != nullptr ? it->second->root() : nullptr;
    }
    std::shared_ptr<const eng::Prefab>& slot = m_models[key];
    eng::AssetCatalogue* catalogue = loader != nullptr ? loader->Assets().catalogue : nullptr;
    const eng::ComponentRegistry* registry = loader != nullptr ? loader->Assets().registry : nullptr;
    const eng::AssetEntry* entry = catalogue != nullptr ? catalogue->Find(key) : nullptr;
    if (entry == nullptr || entry->type != "prefab" || registry == nullptr) {
        eng::LogError(kChannel, "No model template " + LevelModule::LevelKeys::ForLog(key));
        return nullptr;
    }
    const auto text = catalogue->ReadBuiltIn(entry->file);
    std::string error;
    std::unique_ptr<eng::Prefab> prefab =
        text ? eng::Prefab::Load(*text, entry->file, gameObject().world(), *registry, &error) : nullptr;
    if (prefab == nullptr || prefab->root() == nullptr) {
        eng::LogError(kChannel, "The model template " + LevelModule::LevelKeys::ForLog(key) +
                                    " is unreadable: " + error);
        return nullptr;
    }
    LevelLook::Resolve(*prefab->root(), *catalogue);
    slot = std::shared_ptr<const eng::Prefab>(std::move(prefab));
    return slot->root();
}

void MapModule::SetupKeysAndPieces(eng::SceneObject& root)
{
    const Data::PlayerData* profile = Profile();
    const int userLevel = profile != nullptr ? profile->UserLevel() : 0;
    if (m_levelType == LevelType::Normal &&
        Data::FeatureRecords::PuzzleCollectionData().ShouldGivePuzzlePieceOnLevel()) {
        if (const eng::SceneObject* piece = ModelTemplate(puzzlePieceLevelObject)) {
            Builders::MapBuilder::SpawnPuzzlePieceInsteadOfChestKeys(root, *piece, eng::Random::Shared());
        } else {
            Builders::MapBuilder::LeaveOneChestKey(root, false, eng::Random::Shared());
        }
        return;
    }
    Builders::MapBuilder::LeaveOneChestKey(root, Builders::MapBuilder::IsChestKeyOffered(userLevel),
                                           eng::Random::Shared());
}

void MapModule::SetupModels()
{
    if (m_ballsController) {
        m_ballsController->SetupBallColorAndScale(m_picture.Get() == nullptr);
    }
    if (m_pinsController) {
        m_pinsController->InitPinsModels();
    }
}

std::string MapModule::EffectTemplateKey(const std::string& effect) const
{
    for (const auto& view : m_effectViews.ballEffects) {
        if (view.effectName == effect) {
            return view.effectTemplate;
        }
    }
    return effect;
}

void MapModule::WireBallController(Mechanisms::BallsController* controller)
{
    m_standpipes.clear();
    eng::SceneObject* root = m_levelRoot.Get();
    if (root == nullptr) {
        return;
    }
    auto wire = [&](auto* sample) {
        using T = std::remove_pointer_t<decltype(sample)>;
        for (T* mechanism : root->GetComponentsInChildren<T>(true)) {
            mechanism->ballController = controller;
        }
    };
    wire(static_cast<Mechanisms::BombToBallsConverter*>(nullptr));
    wire(static_cast<Mechanisms::ConverterFromLiquid*>(nullptr));
    wire(static_cast<Mechanisms::Icicle*>(nullptr));
    wire(static_cast<Mechanisms::MathGateBase*>(nullptr));
    wire(static_cast<Mechanisms::PinballBumper*>(nullptr));
    wire(static_cast<Mechanisms::StandpipeObject*>(nullptr));
    // A bonus pot's queued balls take the level's ball look (the coin) as they are prepared.
    for (Mechanisms::BallsPot* pot : root->GetComponentsInChildren<Mechanisms::BallsPot>(true)) {
        pot->setupModel = nullptr;
        if (controller != nullptr) {
            pot->setupModel = [controller](BallObject& ball) {
                controller->ballModelController().SetupModel(ball);
            };
        }
    }
    if (controller != nullptr) {
        for (Mechanisms::StandpipeObject* standpipe :
             root->GetComponentsInChildren<Mechanisms::StandpipeObject>(true)) {
            m_standpipes.emplace_back(standpipe);
        }
    }
}

void MapModule::OnBallEntered(eng::SceneObject& object)
{
    BallObject* ball = object.GetComponent<BallObject>();
    if (ball == nullptr) {
        return;
    }
    if (ball->ballCoin == BallObject::BallCoin::Coin) {
        ball->DeactivateBall();
        return;
    }
    ball->DeactivateBallStilly();
    const int before = m_completion.CompleteCounter();
    m_completion.BallCounted();
    m_level.starsAmount = m_completion.StarsAmount();
    if (m_completion.CompleteCounter() > before) {
        Core::Vibration::VibrationModule::VibrateTime(50);
    }
    ThrowSunDrop(object);
}

std::function<std::optional<MapModule::FinishPlantChoice>()>& MapModule::FinishPlantHook()
{
    static std::function<std::optional<FinishPlantChoice>()> hook;
    return hook;
}

std::optional<MapModule::FinishPlantChoice> MapModule::ChooseFinishPlant(LevelType type)
{
    switch (type) {
        case LevelType::Bonus:
            return FinishPlantChoice{TempFinishFlower::kPlantBonusPig, 0};
        case LevelType::DailyChallenge:
        case LevelType::Riddle:
            return FinishPlantChoice{TempFinishFlower::kPlantBonusPot, 0};
        case LevelType::Normal:
            break;
    }
    const auto& hook = FinishPlantHook();
    return hook ? hook() : std::nullopt;
}

TempFinishFlower* MapModule::FinishFlower() const
{
    return m_finishFlower.Get();
}
MovingPlatformsAnimator* MapModule::FinishPlatform() const
{
    return m_platform.Get();
}

void MapModule::SetupFinishPresentation(eng::SceneObject& decor)
{
    TempFinishFlower* flower = nullptr;
    if (auto* holder = decor.GetComponentInChildren<FinishPlantHolder>(true)) {
        if (const std::optional<FinishPlantChoice> choice = ChooseFinishPlant(m_levelType)) {
            flower = holder->GetFlower(choice->plantType, choice->stage);
        }
    }
    m_finishFlower = eng::Handle<TempFinishFlower>(flower);
    if (auto* pot = decor.GetComponentInChildren<LevelComplete::CompletePointView>(true)) {
        pot->SetFinishFlower(flower);
    }
    auto* platform = decor.GetComponentInChildren<MovingPlatformsAnimator>(true);
    if (platform != nullptr) {
        platform->ControllerInit(m_levelType == LevelType::Bonus);
        platform->SetFinishFlower(flower);
    }
    m_platform = eng::Handle<MovingPlatformsAnimator>(platform);
    m_confetti = eng::Handle<FinishConfetti>(decor.GetComponentInChildren<FinishConfetti>(true));
    m_lastSunDrop = -1.0e9;
    m_sunDrops.clear();
    // The drops of a busy finish (one every 0.1 s, each flying about a
    // second) are made now and parked, so that play only reuses them. They
    // are copied from the template while it is switched off, so no drop
    // starts flying (or draws a random number) before a ball sends it.
    auto* pot = decor.GetComponentInChildren<LevelComplete::CompletePointView>(true);
    eng::SceneObject* source = pot != nullptr ? pot->sunDrop.Get() : nullptr;
    if (m_levelType != LevelType::Bonus && source != nullptr && source->GetComponent<SunDrop>() != nullptr) {
        const bool wasActive = source->activeSelf();
        source->SetActive(false);
        for (int i = 0; i < kParkedSunDrops; ++i) {
            eng::SceneObject& drop =
                decor.world().Instantiate(*source, source->transform().position(), glm::quat(1, 0, 0, 0));
            drop.GetComponent<SunDrop>()->recycle = true;
            m_sunDrops.emplace_back(&drop);
        }
        source->SetActive(wasActive);
    }
}

void MapModule::ThrowSunDrop(const eng::SceneObject& ball)
{
    // A drop flies at most every 0.1 s and never in bonus levels; the
    // platform's aim follows the counter only with a drop.
    if (m_levelType == LevelType::Bonus || eng::Time::time - m_lastSunDrop < kSunDropInterval) {
        return;
    }
    m_lastSunDrop = eng::Time::time;
    auto* pot = m_pot.Get();
    if (MovingPlatformsAnimator* platform = m_platform.Get()) {
        platform->Animate();
    }
    const eng::SceneObject* source = pot != nullptr ? pot->sunDrop.Get() : nullptr;
    if (source == nullptr) {
        return;
    }
    // An arrived drop of this level's is sent again as the template made it;
    // only when every drop is still flying is a new one made.
    const SunDrop* pattern = source->GetComponent<SunDrop>();
    eng::SceneObject* reused = nullptr;
    for (const auto& h : m_sunDrops) {
        if (eng::SceneObject* d = h.Get(); d != nullptr && !d->activeSelf() && pattern != nullptr) {
            reused = d;
            break;
        }
    }
    eng::SceneObject* drop = reused;
    if (drop != nullptr) {
        drop->transform().SetPosition(ball.transform().position());
        drop->transform().SetRotation(glm::quat(1, 0, 0, 0));
        drop->transform().SetLocalScale(source->transform().localScale());
    } else {
        drop = &ball.world().Instantiate(*source, ball.transform().position(), glm::quat(1, 0, 0, 0));
    }
    if (auto* sun = drop->GetComponent<SunDrop>()) {
        eng::SceneObject* aim = pot->particlesTarget.Get();
        sun->Destination = eng::Handle<eng::SceneObject>(aim != nullptr ? aim : &pot->gameObject());
        sun->AllowFly = true;
        if (pattern != nullptr) {
            sun->AllowFlyDelay = pattern->AllowFlyDelay;
        }
        if (reused == nullptr) {
            sun->recycle = true;
            m_sunDrops.emplace_back(drop);
        }
        if (drop->activeSelf()) {
            sun->Begin(eng::Random::Shared());  // enabled before its destination was set
        } else {
            drop->SetActive(true);
        }
    }
}

void MapModule::CreateLevelCamera()
{
    // The start pin's copies are drawn over the tap-to-start overlay only.
    if (eng::Camera* camera = m_camera != nullptr ? m_camera->camera() : nullptr) {
        camera->cullingMask &= ~(1u << Mechanisms::LayersController::StartPinLayer);
    }
    // The time lapse's motion blur draws in the window only.
    if (const eng::RenderSystem* render = eng::RenderSystem::Current();
        render != nullptr && !render->isHeadless()) {
        if (eng::Camera* camera = m_camera != nullptr ? m_camera->camera() : nullptr;
            camera != nullptr && camera->gameObject().GetComponent<CameraMotionBlur>() == nullptr) {
            camera->gameObject().AddComponent<CameraMotionBlur>();
        }
    }
    if (auto* pot = m_pot.Get()) {
        m_framing.minPositionY = pot->transform().position().y + LevelCameraMath::FinishCameraOffset;
    }
    if (eng::SceneObject* root = m_levelRoot.Get()) {
        if (auto* settings = root->GetComponentInChildren<LevelCameraSettings>()) {
            // The level settings' authored values are shifted once, as the levels were tuned with it.
            m_framing.distanceFactor = 1.0f / (settings->fov + 0.2f);
            m_framing.offsetZ = settings->offsetZ + 0.2f;
            m_framing.offsetXY = settings->offsetXY - glm::vec2(0.0f, 2.5f);
            m_locked = settings->isCameraLock;
            if (const eng::SceneObject* target = settings->target.Get()) {
                const glm::vec3 p = target->transform().position();
                m_framing.target = glm::vec2(p.x, p.y);
            }
        }
    }
    if (m_camera != nullptr) {
        m_camera->SetMoveSpeed(m_levelType == LevelType::Bonus ? 0.7f : 1.5f, false);
    }
    m_cameraReady = true;
    UpdateCameraPos(true);
}

void MapModule::UpdateCameraPos(bool force)
{
    if (m_notEnoughBalls || m_camera == nullptr) {
        return;
    }
    m_heights.clear();
    for (const auto& handle : m_level.Balls()) {
        const BallObject* ball = handle.Get();
        if (ball != nullptr && ball->gameObject().activeInHierarchy() &&
            ball->gameObject().layer() == Mechanisms::LayersController::ActiveBallLayer) {
            m_heights.push_back(ball->transform().position().y);
        }
    }
    for (const auto& handle : LevelCameraView::ObjectsToFollow()) {
        if (const eng::SceneObject* object = handle.Get(); object != nullptr && object->activeInHierarchy()) {
            m_heights.push_back(object->transform().position().y);
        }
    }
    const std::optional<float> framed = LevelCameraMath::FramedHeight(m_heights, m_group);
    if (const eng::SceneObject* pin = m_startPin.Get();
        m_tapToStartWaiting && pin != nullptr && !m_framing.target) {
        // While the overlay waits, the camera looks at the start pin.
        glm::vec3 position = m_camera->GetPosition();
        position.y = pin->transform().position().y + 4.5f + 4.5f;
        m_camera->SetPosition(position, true);
        return;
    }
    if (!framed && !m_framing.target) {
        return;
    }
    // A held slider pin keeps the camera at its height.
    const bool held = LevelCameraView::CountSliderPinsLock() > 0;
    if (framed && !held && !m_locked && !m_framing.target) {
        m_framing.lastPosY = *framed + m_framing.yOffset;
    }
    m_framing.parkAtPot = m_firstBallCollected && !m_locked;
    bool parked = false;
    const glm::vec3 position = LevelCameraMath::CameraPosition(m_framing, &parked);
    if (parked) {
        m_cameraPaused = true;
    }
    m_camera->SetPosition(position, force || m_tapToStartWaiting || m_locked);
}

void MapModule::ModuleUpdate()
{
    if (!m_initialised) {
        return;
    }
    if (m_cameraReady && !m_cameraPaused) {
        UpdateCameraPos(false);
    }
    // Stuck balls are shaken once the level has started (before, their
    // bodies rest switched off, waiting for the start).
    if (m_shakeController && m_tapStarted) {
        m_shakeController->ControllerUpdate();
    }
    // The mechanisms turn screen points into level points through this view.
    if (eng::Camera* camera = m_camera != nullptr ? m_camera->camera() : nullptr) {
        // The renderer's own matrices and viewport: a touch lands on what is drawn.
        LevelCameraView::SetFromCamera(*camera);
        // The pointer router picks the pins' and mechanisms' touch colliders
        // through the same view; without it a touch reaches only the screens.
        eng::PointerSystem::Main().SetCamera(*LevelCameraView::Current());
    }
    m_completion.Update(eng::Time::deltaTime);
    if (m_slidingUp) {
        // After 0.6 s the level rises by 20 t^3 while t runs to 1 in 0.25 s.
        m_slideUpTime += eng::Time::deltaTime;
        eng::SceneObject* root = m_levelRoot.Get();
        if (root != nullptr && m_slideUpTime >= kSlideUpDelay) {
            if (!m_slideStarted) {
                m_slideStarted = true;
                m_slideFrom = root->transform().localPosition();
                m_slideT = 0.0f;
            }
            if (m_slideT < 1.0f) {
                root->transform().SetLocalPosition(
                    m_slideFrom + glm::vec3(0.0f, 20.0f * m_slideT * m_slideT * m_slideT, 0.0f));
                m_slideT += eng::Time::deltaTime * 4.0f;
            } else {
                m_slidingUp = false;
            }
        }
    }
}

void MapModule::RunMapAnimations()
{
    const Data::PlayerData* profile = Profile();
    const int userLevel = profile != nullptr ? profile->UserLevel() : 0;
    const int disableLevel = Config::LumenoConfig::Current().tapToStartDisableLevel;
    // From that level on the overlay is only for a bowl on movable handles,
    // which the player must see before it starts to swing.
    const eng::SceneObject* root = m_levelRoot.Get();
    const bool handledBowl =
        root != nullptr && !root->GetComponentsInChildren<BowlMovingHandlesObject>(false).empty();
    if (m_levelType == LevelType::Bonus || (userLevel >= disableLevel && !handledBowl)) {
        CompleteTapStart();
        if (CameraStartPin* camera = CameraStartPin::Instance()) {
            camera->Disable();
        }
        return;
    }
    m_tapToStartWaiting = true;
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(kTapToStartLayout, true);
}

void MapModule::CompleteTapStart()
{
    if (m_tapStarted) {
        return;
    }
    m_tapStarted = true;
    for (const auto& handle : m_level.Balls()) {
        BallObject* ball = handle.Get();
        if (ball != nullptr && (ball->ballType == BallObject::BallState::ACTIVE ||
                                ball->ballType == BallObject::BallState::NON_ACTIVE_SIMULATED)) {
            ball->ActivateRigidbody();
        }
    }
    if (m_tapToStartWaiting) {
        m_tapToStartWaiting = false;
        Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(kTapToStartLayout, false);
    }
}

}  // namespace Game::Map
