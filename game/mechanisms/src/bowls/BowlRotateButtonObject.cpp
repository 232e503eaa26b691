/*
 * Turns a bowl half a revolution about its vertical axis on each press, and back again on the
 * next. bToTap remembers which side is due, while m_turn holds the running tween. Press pauses
 * camera movement, so a Release must follow; Activate does both in one call.
 */
#include "game/mechanisms/bowls/BowlRotateButtonObject.h"

#include "game/core/GameplayEvents.h"
#include "game/core/MapEvents.h"
#include "game/core/SoundModule.h"
#include "game/mechanisms/bowls/BowlObject.h"

#include "eng/app/TransformTweens.h"
#include "eng/scene/SceneObject.h"

#include <glm/gtc/quaternion.hpp>

namespace Game::Map {

void BowlRotateButtonObject::Describe(eng::TypeBuilder<BowlRotateButtonObject>& t)
{
    t.Ref("BowlRoot", &BowlRotateButtonObject::BowlRoot);
    t.RefList("renderers", &BowlRotateButtonObject::renderers);
    t.Ref("touchCollider", &BowlRotateButtonObject::touchCollider);
    t.Field("RotateTime", &BowlRotateButtonObject::RotateTime, 1.0f).Range(0, 1000);
    t.Field("bToTap", &BowlRotateButtonObject::bToTap, false);
}

void BowlRotateButtonObject::Press()
{
    Events::GameplayEvents::GameplayEvents::SendOnPlayerInput();
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayBowlRotateSound(0.35f);
    }
    Events::MapEvents::MapEvents::SendPauseCameraMoveEvent(true);
    // Taken before the flip: with bToTap false the target is 180 degrees, and the next press finds
    // it true and targets 0.
    const bool wasAtZero = !bToTap;
    bToTap = !bToTap;
    if (eng::SceneObject* root = BowlRoot.Get()) {
        // A press during a turn stops that turn first, or two tweens would write the same
        // rotation.
        m_turn.Kill();
        const glm::quat to = glm::quat(glm::radians(glm::vec3(0.0f, wasAtZero ? 180.0f : 0.0f, 0.0f)));
        eng::Transform* t = &root->transform();
        m_turn = eng::TweenManager::Main()
                     .To([t] { return t->localRotation(); }, [t](glm::quat q) { t->SetLocalRotation(q); }, to,
                         RotateTime)
                     .SetLink(root->Id());
    }
}

void BowlRotateButtonObject::Release()
{
    Events::MapEvents::MapEvents::SendPauseCameraMoveEvent(false);
}

void BowlRotateButtonObject::Activate()
{
    Press();
    Events::MapEvents::MapEvents::SendPauseCameraMoveEvent(false);
}

void BowlRotateButtonObject::Init()
{
    GreyForButtonControl(*this, touchCollider.Get(), renderers);
}

}  // namespace Game::Map
