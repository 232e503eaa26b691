/*
 * Runs two kinds of level object: a chest key that a ball collects, and a watcher that fails the
 * level when authored conditions hold. A key spins until a contact reaches OnEnter2D, which claims
 * it once, asks a collector for a screen slot and starts the flight that Update then advances
 * through Fly. The watcher tests its conditions on a timer, from Update through ConditionHolds and
 * ElementHolds, and sends OnLevelFailed at the first one that holds. Its elements refer to scene
 * objects by index into one shared Targets list.
 */
#include "game/level/LevelObjects.h"

#include "game/core/DataModule.h"
#include "game/core/Modules.h"
#include "game/core/SoundModule.h"
#include "game/mechanisms/LayersController.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/physics/Collider2D.h"
#include "eng/physics/Collision2D.h"
#include "eng/render/Camera.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"

#include <algorithm>

namespace eng {
// A new condition kind needs a name here and a case in ElementHolds, where a value without a case
// counts as not holding.
ENG_ENUM_NAMES(
    Game::Map::LevelFailedAdditionalConditions::ConditionElementType,
    {"ObjectDisabled", Game::Map::LevelFailedAdditionalConditions::ConditionElementType::ObjectDisabled},
    {"ObjectEnabled", Game::Map::LevelFailedAdditionalConditions::ConditionElementType::ObjectEnabled},
    {"ObjectDestroyed", Game::Map::LevelFailedAdditionalConditions::ConditionElementType::ObjectDestroyed},
    {"ObjectExists", Game::Map::LevelFailedAdditionalConditions::ConditionElementType::ObjectExists},
    {"TriggerHasObject", Game::Map::LevelFailedAdditionalConditions::ConditionElementType::TriggerHasObject},
    {"TriggerHasNoObject",
     Game::Map::LevelFailedAdditionalConditions::ConditionElementType::TriggerHasNoObject},
    {"AllChildrenObjectsDisabled",
     Game::Map::LevelFailedAdditionalConditions::ConditionElementType::AllChildrenObjectsDisabled},
    {"AtLeastOneChildrenEnabled",
     Game::Map::LevelFailedAdditionalConditions::ConditionElementType::AtLeastOneChildrenEnabled});
}  // namespace eng

namespace Game::Map {

void ChestKeyObject::DisableAll()
{
    // The effect is a separate object reached through a handle, so it is switched off on its own;
    // a key may have none.
    if (eng::SceneObject* effect = particles.Get()) {
        effect->SetActive(false);
    }
    gameObject().SetActive(false);
}

void ChestKeyObject::OnEnable()
{
    // Fly computes each size from this stored scale. Working from the current scale would compound
    // the shrink from frame to frame.
    m_scale = transform().localScale();
}

void ChestKeyObject::Update()
{
    const float dt = eng::Time::deltaTime;
    // A negative flight time marks a key that is not flying; zero or more is the time flown so
    // far.
    if (m_flightTime < 0.0f) {
        transform().Rotate({0.0f, kSpeedRotation * dt, 0.0f}, true);
        if (eng::SceneObject* effect = particles.Get()) {
            effect->transform().Rotate({0.0f, kSpeedRotation * 0.25f * dt, 0.0f}, true);
        }
        return;
    }
    // Fly runs before the end test, so the last frame puts the key exactly at the end of its path
    // before it goes inactive.
    Fly(m_flightTime);
    if (m_flightTime >= kFlightSeconds) {
        m_flightTime = -1.0f;
        gameObject().SetActive(false);
        return;
    }
    m_flightTime += dt;
}

void ChestKeyObject::Fly(float elapsed)
{
    // Clamping absorbs the overshoot of the last frame. A quarter of the way in time gives a =
    // 0.15625, half way gives 0.5.
    const float t = std::clamp(elapsed / kFlightSeconds, 0.0f, 1.0f);
    // Eased in and out: the key leaves gently and settles into its slot.
    const float a = t * t * (3.0f - 2.0f * t);
    const eng::Camera* camera = eng::Camera::main();
    // Without a camera or a target the key stays where it is and just shrinks until its time is
    // up.
    if (camera != nullptr && m_flightTarget) {
        // The depth of the slot follows the camera's z: with the camera at z = -10 the target lies
        // at depth 8.
        const glm::vec3 target{m_flightTarget->x, m_flightTarget->y,
                               camera->transform().position().z * -0.8f};
        // Both ends are kept as screen points and converted again each frame, so the path holds
        // its place on the screen while the camera moves.
        const glm::vec3 from = camera->ScreenToWorldPoint(m_flightStart);
        const glm::vec3 to = camera->ScreenToWorldPoint(target);
        transform().SetPosition(from + (to - from) * a);
    }
    // The key shrinks to 80% of its stored scale; at a = 0.5 it is at 90%.
    transform().SetLocalScale(m_scale + (m_scale * 0.8f - m_scale) * a);
}

void ChestKeyObject::OnTriggerEnter2D(const eng::Collision2D& collision)
{
    // Trigger and solid contacts both end in OnEnter2D, so the key reacts the same way to either.
    if (collision.otherCollider != nullptr) {
        OnEnter2D(collision.otherCollider->gameObject());
    }
}

void ChestKeyObject::OnCollisionEnter2D(const eng::Collision2D& collision)
{
    if (collision.otherCollider != nullptr) {
        OnEnter2D(collision.otherCollider->gameObject());
    }
}

void ChestKeyObject::OnEnter2D(const eng::SceneObject& other)
{
    // Several contacts can arrive for one key, but the first active ball sets usedUp and later
    // ones are ignored, so CollectKey runs once per key.
    if (usedUp || other.layer() != Mechanisms::LayersController::ActiveBallLayer) {
        return;
    }
    usedUp = true;
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayKeySound(0.7f);
    }
    // An assigned collector takes precedence. Otherwise the chest key record is used, provided it
    // implements the interface; the cast gives null if it does not.
    IChestKeyCollector* counter = collector;
    if (counter == nullptr) {
        const Data::DataModule* data = Core::Modules::DataModule();
        counter = data != nullptr
                      ? dynamic_cast<IChestKeyCollector*>(&data->Get(Data::DataModule::Record::ChestKeysData))
                      : nullptr;
    }
    // With no collector, or no slot returned, the flight still runs and ends in the key going
    // inactive.
    m_flightTarget = counter != nullptr ? counter->CollectKey() : std::nullopt;
    if (const eng::Camera* camera = eng::Camera::main()) {
        m_flightStart = camera->WorldToScreenPoint(transform().position());
    }
    // Leaving the negative range switches Update from spinning to flying.
    m_flightTime = 0.0f;
}

void LevelFailedAdditionalConditions::ConditionElement::Describe(eng::StructBuilder<ConditionElement>& s)
{
    s.Required("Type", &ConditionElement::Type);
    // -1 lies outside every Targets list, so Target resolves it to null.
    s.Field("TargetObject", &ConditionElement::TargetObject).Range(-1, 65535);
    s.Field("Layers", &ConditionElement::Layers);
}

void LevelFailedAdditionalConditions::Condition::Describe(eng::StructBuilder<Condition>& s)
{
    s.Field("Elements", &Condition::Elements);
}

void LevelFailedAdditionalConditions::Describe(eng::TypeBuilder<LevelFailedAdditionalConditions>& t)
{
    t.RefList("Targets", &LevelFailedAdditionalConditions::Targets);
    t.Field("Conditions", &LevelFailedAdditionalConditions::Conditions, std::vector<Condition>{});
    // This authored value is the delay before the first check; later checks use the interval set
    // in Update.
    t.Field("cooldown", &LevelFailedAdditionalConditions::cooldown, 1.0f).Range(0.0, 1e6);
}

void LevelFailedAdditionalConditions::Update()
{
    // Once failed, the watcher stops checking, so the signal goes out a single time.
    if (IsLevelFailed) {
        return;
    }
    cooldown -= eng::Time::deltaTime;
    if (cooldown > 0.0f) {
        return;
    }
    // The timer restarts at a full second and drops the overshoot. From 1.0 with frames of 0.4 s
    // it reads 0.6, 0.2, -0.2, then checks and returns to 1.0.
    cooldown = 1.0f;
    // Conditions are alternatives, so one is enough to fail the level, while the elements inside a
    // condition must hold together.
    for (const Condition& condition : Conditions) {
        if (ConditionHolds(condition)) {
            IsLevelFailed = true;
            OnLevelFailed.Send();
            return;
        }
    }
}

bool LevelFailedAdditionalConditions::ConditionHolds(const Condition& condition)
{
    // A condition without elements is an authoring slip; it never fails a level.
    if (condition.Elements.empty()) {
        return false;
    }
    for (const ConditionElement& element : condition.Elements) {
        if (!ElementHolds(element)) {
            return false;
        }
    }
    return true;
}

eng::SceneObject* LevelFailedAdditionalConditions::Target(const ConditionElement& element) const
{
    // Null means either an index outside the list or an object that is gone; callers cannot tell
    // the two apart.
    if (element.TargetObject < 0 || static_cast<std::size_t>(element.TargetObject) >= Targets.size()) {
        return nullptr;
    }
    return Targets[static_cast<std::size_t>(element.TargetObject)].Get();
}

eng::Collider2D* LevelFailedAdditionalConditions::TargetCollider(const ConditionElement& element)
{
    eng::SceneObject* target = Target(element);
    if (target == nullptr) {
        return nullptr;
    }
    // Target has already checked the index, so the cast and the access below stay within Targets.
    const auto index = static_cast<std::size_t>(element.TargetObject);
    if (m_colliders.size() < Targets.size()) {
        m_colliders.resize(Targets.size());
    }
    // The collider is looked up again whenever its handle is empty, which covers both the first
    // use and a collider that has since gone.
    if (m_colliders[index].Get() == nullptr) {
        m_colliders[index] = eng::Handle<eng::Collider2D>(target->GetComponent<eng::Collider2D>());
    }
    return m_colliders[index].Get();
}

bool LevelFailedAdditionalConditions::ElementHolds(const ConditionElement& element)
{
    eng::SceneObject* target = Target(element);
    switch (element.Type) {
        case ConditionElementType::ObjectDisabled:
            // A missing target counts as neither disabled nor enabled; only the ObjectDestroyed
            // test below holds for it.
            return target != nullptr && !target->activeSelf();
        case ConditionElementType::ObjectEnabled:
            return target != nullptr && target->activeSelf();
        case ConditionElementType::ObjectDestroyed:
            return target == nullptr;
        case ConditionElementType::ObjectExists:
            return target != nullptr;
        case ConditionElementType::TriggerHasObject:
        case ConditionElementType::TriggerHasNoObject: {
            bool found = false;
            if (eng::Collider2D* trigger = TargetCollider(element)) {
                m_candidates.clear();
                gameObject().world().FindObjectsOfType<eng::Collider2D>().swap(m_candidates);
                for (const eng::Collider2D* other : m_candidates) {
                    // Other triggers and the collider itself do not count as content, and a Layers
                    // mask of zero matches nothing.
                    if (other != trigger && !other->isTrigger() &&
                        (element.Layers & eng::LayerBit(other->gameObject().layer())) != 0 &&
                        trigger->IsTouching(*other)) {
                        found = true;
                        break;
                    }
                }
            } else if (target != nullptr) {
                eng::LogWarning("level",
                                "LevelFailedAdditionalConditions: " + target->name() + " has no 2D collider");
            }
            // With no target or no collider nothing is found, so TriggerHasNoObject holds and
            // TriggerHasObject does not.
            return element.Type == ConditionElementType::TriggerHasObject ? found : !found;
        }
        case ConditionElementType::AllChildrenObjectsDisabled:
        case ConditionElementType::AtLeastOneChildrenEnabled: {
            bool anyEnabled = false;
            if (target != nullptr) {
                const eng::Transform& t = target->transform();
                for (std::size_t i = 0; i < t.childCount() && !anyEnabled; ++i) {
                    const eng::Transform* child = t.GetChild(i);
                    anyEnabled = child != nullptr && child->gameObject().activeSelf();
                }
            }
            if (element.Type == ConditionElementType::AllChildrenObjectsDisabled) {
                // A target without children passes as all disabled, but a missing target does not.
                return target != nullptr && !anyEnabled;
            }
            return anyEnabled;
        }
    }
    return false;
}

}  // namespace Game::Map
