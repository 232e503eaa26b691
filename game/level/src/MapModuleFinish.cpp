// The level's finish: the balls the pot counts, the plant it shows, the
// platform, the confetti and the sun drops a counted ball throws.

#include "game/level/MapModule.h"

#include "MapModuleSteps.h"

#include "game/level/CompletePointView.h"
#include "game/level/FinishPresentation.h"
#include "game/level/LevelState.h"
#include "game/mechanisms/BallObject.h"

#include "game/core/VibrationModule.h"

#include "eng/core/Random.h"
#include "eng/core/Time.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"

#include <optional>

namespace Game::Map {

using Mechanisms::BallObject;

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
    if (flower != nullptr) {
        flower->ParkSpawns();
    }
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

}  // namespace Game::Map
