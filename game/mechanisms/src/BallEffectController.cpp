/*
 * Shows the chosen effect model on a limited number of balls. A static list of slots, shared by
 * all controllers, decides which: Init claims a slot and spawns or re-shows the model, and
 * Deactivate or OnDestroy gives the slot back. After Start, a change of the chosen effect reaches
 * UpdateEffect, which acts only for a controller holding a slot.
 */
#include "game/mechanisms/BallEffectController.h"

#include "game/core/FeatureRecords.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"

#include <algorithm>

namespace Game::Mechanisms {

std::vector<eng::Handle<BallEffectController>>& BallEffectController::Slots()
{
    static std::vector<eng::Handle<BallEffectController>> slots = [] {
        std::vector<eng::Handle<BallEffectController>> v;
        v.reserve(kMaxSlots);
        return v;
    }();
    return slots;
}

// An empty function counts as permission; effects are held back only when one is set and returns
// false.
std::function<bool()>& BallEffectController::EffectsAllowed()
{
    static std::function<bool()> allowed;
    return allowed;
}

std::function<const eng::SceneObject*(const std::string&)>& BallEffectController::FindEffectTemplate()
{
    static std::function<const eng::SceneObject*(const std::string&)> find;
    return find;
}

// May be called repeatedly: a controller that already has a slot returns early and never takes a
// second.
void BallEffectController::Init()
{
    if (const auto& allowed = EffectsAllowed(); allowed && !allowed()) {
        return;
    }
    auto& slots = Slots();
    // Slots of destroyed controllers are dropped before the limit is checked, or they would keep
    // live balls from getting one.
    std::erase_if(slots, [](const eng::Handle<BallEffectController>& h) { return !h.IsAlive(); });
    if (m_effect.Get() == nullptr) {
        // Adopts an effect child already under the ball, so that SpawnEffect does not add a second
        // one.
        m_effect = eng::Handle<eng::SceneObject>(FindEffectChild());
    }
    if (HasSlot()) {
        return;
    }
    if (slots.size() >= kMaxSlots) {
        // A ball copied with its effect shows it only with a slot of its own.
        if (eng::SceneObject* effect = m_effect.Get()) {
            effect->SetActive(false);
        }
        return;
    }
    slots.emplace_back(this);
    SpawnEffect();
}

// Searches direct children only and returns the first with the effect's name, or null.
eng::SceneObject* BallEffectController::FindEffectChild() const
{
    const eng::Transform& t = transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        if (eng::Transform* child = t.GetChild(i);
            child != nullptr && child->gameObject().name() == kEffectObjectName) {
            return &child->gameObject();
        }
    }
    return nullptr;
}

void BallEffectController::Start()
{
    if (m_changeSubscription == 0) {
        // The callback holds a handle, not a raw pointer, so an event arriving after this
        // controller is gone does nothing. A subscription of 0 means none, which keeps Start from
        // subscribing twice.
        const eng::Handle<BallEffectController> self(this);
        m_changeSubscription = Game::Data::FeatureRecords::OnBallEffectChanged().Subscribe([self] {
            if (BallEffectController* controller = self.Get()) {
                controller->UpdateEffect();
            }
        });
    }
}

void BallEffectController::OnDestroy()
{
    FreeSlot();
    if (m_changeSubscription != 0) {
        Game::Data::FeatureRecords::OnBallEffectChanged().Unsubscribe(m_changeSubscription);
        m_changeSubscription = 0;
    }
}

void BallEffectController::UpdateEffect()
{
    if (const auto& allowed = EffectsAllowed(); (allowed && !allowed()) || !HasSlot()) {
        return;
    }
    const std::string effect = Game::Data::FeatureRecords::BallEffectsData().ActiveEffectTemplate();
    eng::SceneObject* model = m_effect.Get();
    // An empty name means no effect is chosen. The model is hidden but kept, so choosing the same
    // effect again only switches it back on.
    if (effect.empty()) {
        if (model != nullptr) {
            model->SetActive(false);
        }
        return;
    }
    if (model != nullptr && effect == m_effectKey) {
        model->SetActive(true);
        return;
    }
    if (model != nullptr) {
        // Renamed, so that a look for this ball's effect before the end of the frame passes it by.
        model->SetActive(false);
        model->SetName("BallEffectReplaced");
        model->world().Destroy(model);
        // Cleared at once because SpawnEffect re-shows whatever model the handle still finds, and
        // the old one may last until the end of the frame.
        m_effect = eng::Handle<eng::SceneObject>();
    }
    SpawnEffect();
}

void BallEffectController::SpawnEffect()
{
    if (m_effect.Get() != nullptr) {
        m_effect->SetActive(true);
        return;
    }
    const std::string effect = Game::Data::FeatureRecords::BallEffectsData().ActiveEffectTemplate();
    // Stored even if no template is found; m_effect then stays empty, so the next UpdateEffect
    // tries again.
    m_effectKey = effect;
    const auto& find = FindEffectTemplate();
    const eng::SceneObject* model = !effect.empty() && find ? find(effect) : nullptr;
    if (model != nullptr) {
        eng::SceneObject& copy = gameObject().world().Instantiate(*model, &transform());
        // FindEffectChild recognises the model by this name, including in a copy of the ball.
        copy.SetName(kEffectObjectName);
        copy.SetActive(true);
        m_effect = eng::Handle<eng::SceneObject>(&copy);
    }
}

// Hides the model without destroying it, so a later Init that gets a slot can show it again.
void BallEffectController::Deactivate()
{
    FreeSlot();
    if (eng::SceneObject* effect = m_effect.Get()) {
        effect->SetActive(false);
    }
}

// Does nothing when this controller holds no slot, so Deactivate and OnDestroy can both call it.
void BallEffectController::FreeSlot()
{
    auto& slots = Slots();
    const eng::Handle<BallEffectController> self(this);
    auto it = std::find(slots.begin(), slots.end(), self);
    if (it != slots.end()) {
        slots.erase(it);
    }
}

bool BallEffectController::HasSlot() const
{
    const auto& slots = Slots();
    const eng::HandleId id = Id();
    return std::any_of(slots.begin(), slots.end(), [id](const auto& h) { return h.Id() == id; });
}

// Removes dead entries before counting, so the call can shorten the shared list.
std::size_t BallEffectController::UsedSlots()
{
    auto& slots = Slots();
    std::erase_if(slots, [](const eng::Handle<BallEffectController>& h) { return !h.IsAlive(); });
    return slots.size();
}

// Only empties the list: models already showing stay on, and their controllers ignore effect
// changes until Init gives them a slot again.
void BallEffectController::ResetSlots()
{
    Slots().clear();
}

}  // namespace Game::Mechanisms
