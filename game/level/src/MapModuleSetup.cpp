// The level's set-up once its decor, holder and colour scheme are in, in
// named steps: the attempt, the balls, the finish, the look, the camera,
// the referee, the trigger and the announcement.

#include "game/level/MapModule.h"

#include "MapModuleSteps.h"

#include "game/level/BackgroundLoaderModule.h"
#include "game/level/CameraModule.h"
#include "game/level/ColorSchemeSwitcher.h"
#include "game/level/CompletePointView.h"
#include "game/level/LevelBackground.h"
#include "game/level/LevelComponents.h"
#include "game/level/LevelState.h"
#include "game/level/PictureMarker.h"
#include "game/level/StartPinChooser.h"
#include "game/level/TemplateController.h"
#include "game/mechanisms/BallAmountModificator.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/BigBall.h"
#include "game/mechanisms/bombs/Bombs.h"
#include "game/mechanisms/bonus/BallsPot.h"
#include "game/mechanisms/bumpers/PinballBumper.h"
#include "game/mechanisms/gates/MathGates.h"
#include "game/mechanisms/ice/Ice.h"
#include "game/mechanisms/liquids/Liquids.h"
#include "game/mechanisms/pins/PinObject.h"

#include "game/analytics/AnalyticsModule.h"
#include "game/analytics/FirstLevelsFunnel.h"
#include "game/analytics/FirstSessionFunnel.h"
#include "game/core/LumenoConfig.h"
#include "game/core/PlayerData.h"
#include "game/core/ScreenFadeLayout.h"
#include "game/core/VibrationModule.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/render/Camera.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/ui/Text.h"

namespace Game::Map {

using MapModuleSteps::kChannel;
using MapModuleSteps::Profile;
using Mechanisms::BallObject;

void MapModule::FinishSetup()
{
    eng::SceneObject* root = m_levelRoot.Get();
    Data::PlayerData* profile = Profile();
    CountAttempt(profile);
    if (root != nullptr) {
        PrepareBalls(*root);
    }
    CompleteTriggerListener* trigger = FindFinish();
    m_level.timeLevelStarted = static_cast<float>(eng::Time::time);
    ApplyLevelLook();
    CreateLevelCamera();
    SetupCompletion();
    ConnectTrigger(trigger);
    ShowLevel();
    AnnounceLevel(profile);
}

void MapModule::CountAttempt(Data::PlayerData* profile)
{
    if (profile == nullptr) {
        return;
    }
    if (m_levelType == LevelType::DailyChallenge) {
        profile->IncreaseLastChallengeLevelAttempts();
    } else {
        profile->IncreaseLastLevelAttempts();
    }
}

void MapModule::PrepareBalls(eng::SceneObject& root)
{
    // The counters, timers and labels of the level and its screens draw
    // digits and signs they have not drawn yet; their glyphs go into the
    // font atlas now rather than in the middle of play.
    for (eng::Text* text : root.world().FindObjectsOfType<eng::Text>(true)) {
        text->WarmGlyphs("0123456789+-%/x:.,");
    }
    // The first vibration of a run reads the stored switch (storing its
    // default and writing the settings out when there is none): read now,
    // not at the first pin pulled.
    Core::Vibration::VibrationModule::IsOn();
    m_level.FindBalls(root.transform());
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

CompleteTriggerListener* MapModule::FindFinish()
{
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
    return trigger;
}

void MapModule::ApplyLevelLook()
{
    eng::SceneObject* root = m_levelRoot.Get();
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
}

void MapModule::SetupCompletion()
{
    const eng::SceneObject* root = m_levelRoot.Get();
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
    setup.balls = MapModuleSteps::BallsView(m_level);
    setup.bonusPot = MapModuleSteps::CoinPotView();
    m_completion.CreateLevelCompleteListener(setup);
    if (LevelComplete::CompletePointView* pot = m_pot.Get()) {
        pot->SetBonus(m_levelType == LevelType::Bonus);
        pot->SetCounter(0);
    }
    m_level.completed = false;
    m_level.skipped = false;
    m_level.starsAmount = 0;
}

void MapModule::ConnectTrigger(CompleteTriggerListener* trigger)
{
    m_trigger = eng::Handle<eng::Component>(trigger);
    if (trigger != nullptr) {
        m_triggerSubscription =
            trigger->ballEntered.Connect([this](eng::SceneObject& ball) { OnBallEntered(ball); });
    } else {
        eng::LogError(kChannel, "The level decor has no CompleteTrigger: no ball can be counted");
    }
}

void MapModule::ShowLevel()
{
    if (auto* water = dynamic_cast<IWaterController*>(m_water.Get())) {
        water->CheckWater(false);
    }
    if (PictureController::PictureMarker* marker = m_picture.Get()) {
        if (m_ballsController) {
            m_ballsController->ApplyBallsColorsFromPicture(*marker);
        }
        marker->gameObject().SetActive(false);
    }
}

void MapModule::AnnounceLevel(Data::PlayerData* profile)
{
    if (profile != nullptr) {
        Analytics::AnalyticsModule::LogLevelStarted(*profile);
        Analytics::FirstLevelsFunnel::TrackLevelStart(*profile);
    }
    if (eng::SceneObject* root = m_levelRoot.Get()) {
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

}  // namespace Game::Map
