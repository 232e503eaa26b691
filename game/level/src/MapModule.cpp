// The map module's life: start and end, the controllers it owns, its
// subscriptions, the per-frame update and the start of play.

#include "game/level/MapModule.h"

#include "MapModuleSteps.h"

#include "game/level/BackgroundLoaderModule.h"
#include "game/level/CameraModule.h"
#include "game/level/ColorSchemeSwitcher.h"
#include "game/level/CompletePointView.h"
#include "game/level/FinishPresentation.h"
#include "game/level/LevelCameraView.h"
#include "game/level/LevelHints.h"
#include "game/level/LevelState.h"
#include "game/level/PictureMarker.h"
#include "game/level/StartPinChooser.h"
#include "game/level/TemplateController.h"
#include "game/mechanisms/BallEffectController.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/LayersController.h"
#include "game/mechanisms/SharedFriction.h"
#include "game/mechanisms/bombs/Bombs.h"
#include "game/mechanisms/liquids/Liquids.h"
#include "game/mechanisms/ropes/Ropes.h"

#include "eng/input/PointerSystem.h"
#include "game/core/DataModule.h"
#include "game/core/GameplayEvents.h"
#include "game/core/GlobalManager.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LayoutNames.h"
#include "game/core/LumenoConfig.h"
#include "game/core/MapEvents.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/core/SoundModule.h"
#include "game/core/VibrationModule.h"
#include "game/core/WaiterModule.h"

#include "eng/app/Engine.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Time.h"
#include "eng/physics/Physics3D.h"
#include "eng/render/Camera.h"
#include "eng/render/Material.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"

#include <memory>
#include <string>
#include <vector>

namespace Game::Map {

using Events::GameplayEvents::GameplayEvents;
using MapModuleSteps::Profile;
using Mechanisms::BallObject;

namespace {

constexpr const char* kTapToStartLayout = "TapToStartLayout";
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

}  // namespace

Data::PlayerData* MapModuleSteps::Profile()
{
    Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? &data->PlayerData() : nullptr;
}

void MapModuleSteps::AddPlayedTime(LevelState& level)
{
    if (Data::PlayerData* profile = Profile()) {
        profile->AddGameplayTime(static_cast<float>(eng::Time::time) - level.timeLevelStarted);
    }
    level.timeLevelStarted = static_cast<float>(eng::Time::time);
}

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
    // Destroyed with its world, the module reads as gone from its own slot
    // already: an initialised module whose slot names no other live module
    // set the frictions last.
    const bool current = InstanceSlot().Get() == this || InstanceSlot().Get() == nullptr;
    if (m_initialised && current) {
        ClearSharedFrictions();
    }
    LevelState::Uninstall(m_level);
    if (current) {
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
    CreateControllers();
    // The balls roll, and the drops flow, on the configured frictions: every
    // ball and drop of the world now, and each one made later.
    Mechanisms::SharedFriction<BallObject>::Set(gameObject().world(), config.ballsFriction);
    Mechanisms::SharedFriction<Mechanisms::WaterDropObject>::Set(gameObject().world(), config.waterFriction);
    Subscribe();
    m_initialised = true;
    BaseModule::ModuleInit();
}

void MapModule::CreateControllers()
{
    // The ball skins of the shipped view databases; the selected skin comes
    // from the ball records.
    MapModuleSteps::ViewDatabases views =
        MapModuleSteps::ReadViewDatabases(loader != nullptr ? loader->Assets().catalogue : nullptr);
    m_effectViews = std::move(views.effects);
    m_ballsController = std::make_unique<Mechanisms::BallsController>(std::move(views.balls));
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
    m_pinsController = std::make_unique<PinsController>(std::move(views.pins));
    m_pinsController->ControllerInit([this](const std::string& key) { return ModelTemplate(key); },
                                     [this] { return LevelRoot(); });
    m_shakeController = std::make_unique<Mechanisms::BallsShakeController>();
    m_shakeController->ControllerInit();
}

void MapModule::Subscribe()
{
    SubscribeCompletion();
    SubscribeEvents();
}

void MapModule::SubscribeCompletion()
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
        MapModuleSteps::AddPlayedTime(m_level);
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
        MapModuleSteps::AddPlayedTime(m_level);
        m_level.completed = false;
        GameplayEvents::SendLevelFailedEvent();
    });
    on(m_completion.notEnoughBalls, [this] {
        MapModuleSteps::AddPlayedTime(m_level);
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
}

void MapModule::SubscribeEvents()
{
    m_subscriptions.push_back(GameplayEvents::OnPlayerInput().Connect([this] {
        if (m_tapToStartWaiting) {
            CompleteTapStart();
        }
    }));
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
