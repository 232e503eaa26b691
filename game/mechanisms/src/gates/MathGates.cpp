/*
 * Gates that change how many balls are in play: one streams copies after the first active ball
 * touches it, one owes copies to balls that cross it downward, and one consumes balls until its
 * count runs out. Trigger callbacks only record state or remove a ball; copies are made later, in
 * FixedUpdate or Update, through the shared NewBallAt, which sets up and registers the new ball.
 * An accepted ball also reveals a hidden label and notifies the side mover. Listener lists, impact
 * sounds, rate-limited vibration and the plate shown behind a hidden label support the gates.
 */
#include "game/mechanisms/gates/MathGates.h"

#include "game/core/LumenoConfig.h"
#include "game/core/SoundModule.h"
#include "game/core/VibrationModule.h"
#include "game/level/MapTools.h"
#include "game/mechanisms/BallFabricModule.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/BallsController.h"
#include "game/mechanisms/movers/Movers.h"

#include "eng/audio/AudioSource.h"
#include "eng/core/Log.h"
#include "eng/core/Random.h"
#include "eng/core/Time.h"
#include "eng/physics/Collider2D.h"
#include "eng/physics/Collision2D.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/ParticleSystem.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/TextRenderer.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace Game::Mechanisms {

namespace {

// A source that is still sounding is left to finish, so a burst of balls does not restart the clip
// on every hit.
void PlayIfIdle(const eng::Handle<eng::AudioSource>& source)
{
    if (eng::AudioSource* s = source.Get();
        s != nullptr && Game::Sound::SoundModule::IsOn() && !s->isPlaying()) {
        s->Play();
    }
}

// Gives a random point within 0.3 of p in x and y, keeping z. A positive yOffset lowers the
// result: with p.y = 5 and yOffset = 1, y lands between 3.7 and 4.3.
glm::vec3 Jitter(const glm::vec3& p, float yOffset = 0.0f)
{
    const glm::vec2 j = eng::Random::insideUnitCircle() * 0.3f;
    return {p.x + j.x, p.y + j.y - yOffset, p.z};
}

}  // namespace

// --- CollisionDetector ----------------------------------------------------------------

void CollisionDetector::SetTriggerListeners(ColliderListener enter, ColliderListener exit)
{
    // Enter listeners accumulate, while the exit listener is replaced. A second call therefore
    // keeps both enter listeners but only its own exit, and passing an empty exit clears the
    // earlier one.
    if (enter) {
        _onTriggerEnter.push_back(std::move(enter));
    }
    _onTriggerExit = std::move(exit);
}

void CollisionDetector::SetCollisionListeners(ContactListener enter, ContactListener exit)
{
    if (enter) {
        _onCollisionEnter.push_back(std::move(enter));
    }
    _onCollisionExit = std::move(exit);
}

void CollisionDetector::OnTriggerEnter2D(const eng::Collision2D& collision)
{
    // The collider is looked up again through the handle before each listener, because an earlier
    // listener may have destroyed it. The remaining ones are then skipped.
    const eng::Handle<eng::Collider2D> other(collision.otherCollider);
    for (std::size_t i = 0; i < _onTriggerEnter.size(); ++i) {
        if (eng::Collider2D* c = other.Get()) {
            _onTriggerEnter[i](*c);
        }
    }
}

void CollisionDetector::OnTriggerExit2D(const eng::Collision2D& collision)
{
    if (_onTriggerExit && collision.otherCollider != nullptr) {
        _onTriggerExit(*collision.otherCollider);
    }
}

void CollisionDetector::OnCollisionEnter2D(const eng::Collision2D& collision)
{
    for (std::size_t i = 0; i < _onCollisionEnter.size(); ++i) {
        _onCollisionEnter[i](collision);
    }
}

void CollisionDetector::OnCollisionExit2D(const eng::Collision2D& collision)
{
    if (_onCollisionExit) {
        _onCollisionExit(collision);
    }
}

// --- helpers ------------------------------------------------------------------------------

BallObject* MathObjectsUtil::TryGetActiveBall(eng::SceneObject& object)
{
    // Null covers both an object without a BallObject and a ball in any state other than ACTIVE,
    // so the gates can ignore the two cases with one test.
    BallObject* ball = object.GetComponent<BallObject>();
    return ball != nullptr && ball->ballType == BallObject::BallState::ACTIVE ? ball : nullptr;
}

// A pop that is still running is handed back untouched, so rapid hits neither restart it nor stack
// up. Otherwise the scale is first reset to 1, then goes up to ScaleTarget and back in two legs of
// 0.06.
eng::Tween MathObjectsUtil::RestartLabelScale(const eng::Tween& previous, eng::Transform& label)
{
    if (previous.IsActive() && previous.IsPlaying()) {
        return previous;
    }
    // The getter and setter keep this raw pointer for the whole sequence, which is why the
    // sequence is linked to the label's object by id below.
    eng::Transform* t = &label;
    t->SetLocalScale(glm::vec3(1.0f));
    eng::TweenManager& tweens = eng::TweenManager::Main();
    auto get = [t] { return t->localScale(); };
    auto set = [t](const glm::vec3& v) { t->SetLocalScale(v); };
    return tweens.CreateSequence()
        .Append(tweens.To(get, set, glm::vec3(ScaleTarget, ScaleTarget, 1.0f), 0.06f))
        .Append(tweens.To(get, set, glm::vec3(1.0f), 0.06f))
        .SetLink(label.gameObject().Id());
}

void MathObjectVibration::Vibrate()
{
    // The last time is shared by all callers, so several gates spawning at once stay under one
    // common rate. A call that comes too early is dropped, not postponed.
    if (eng::Time::time - lastVibratedTime >= vibrateMinInterval) {
        Core::Vibration::VibrationModule::VibratePeek();
        lastVibratedTime = eng::Time::time;
    }
}

void MultiplierEffectController::Describe(eng::TypeBuilder<MultiplierEffectController>& t)
{
    t.RefList("particleSystems", &MultiplierEffectController::particleSystems);
}

void MultiplierEffectController::PlayEffect()
{
    for (const auto& h : particleSystems) {
        if (eng::ParticleSystem* ps = h.Get()) {
            ps->Play();
        }
    }
}

void CollisionSoundPlayer::Describe(eng::TypeBuilder<CollisionSoundPlayer>& t)
{
    t.Ref("CollisionLow", &CollisionSoundPlayer::CollisionLow);
    t.Ref("CollisionMed", &CollisionSoundPlayer::CollisionMed);
    t.Ref("CollisionHigh", &CollisionSoundPlayer::CollisionHigh);
}

eng::AudioSource* CollisionSoundPlayer::SourceFor(float speed) const
{
    // The lower bound of each band is inclusive: 2.9 gives the low source, 3.0 the medium one and
    // 5.0 the high one. The result is null when that source is not set.
    return speed < 3.0f ? CollisionLow.Get() : (speed < 5.0f ? CollisionMed.Get() : CollisionHigh.Get());
}

void CollisionSoundPlayer::OnCollisionEnter2D(const eng::Collision2D& collision)
{
    // Only the chosen source is tested for being busy, so a soft and a hard hit can overlap while
    // two hits of the same band cannot. The pitch varies by up to a tenth so that repeated hits do
    // not sound identical.
    if (eng::AudioSource* s = SourceFor(glm::length(collision.relativeVelocity));
        s != nullptr && !s->isPlaying()) {
        s->SetPitch(eng::Random::Range(0.9f, 1.1f));
        s->Play();
    }
}

// --- MathGateBase ---------------------------------------------------------------------------

void MathGateBase::RefreshLabel()
{
    if (eng::TextRenderer* text = label.Get()) {
        // While the gate is hidden the text stays "?" whatever the count does, so callers may
        // refresh after any change without giving the value away.
        text->text = isHidden ? std::string("?") : LabelText();
    }
}

void MathGateBase::UnhideCheck()
{
    if (!isHidden) {
        return;
    }
    // The flag must drop before the refresh, since RefreshLabel reads it and would write "?"
    // again. It also makes later calls return early, so the callback fires once per hiding.
    isHidden = false;
    RefreshLabel();
    if (m_onUnhide) {
        m_onUnhide();
    }
}

// Despite the name, the multiplier and subtraction gates call this for every ball they accept. The
// reveal then happens only the first time, but the mover is told on each call.
void MathGateBase::FirstBall()
{
    UnhideCheck();
    if (MathObjectSideMover* mover = sideMover.Get()) {
        mover->OnComponentCollision();
    }
}

void MathGateBase::PopLabel()
{
    if (eng::TextRenderer* text = label.Get()) {
        // The returned tween is stored so that the next call can tell whether the pop is still
        // running.
        _labelTween = MathObjectsUtil::RestartLabelScale(_labelTween, text->transform());
    }
}

// Takes a ball from the pool when pooling is on and a pool exists, in which case like is not used.
// Otherwise it clones like, so without a pool a null like yields null. Callers must be ready for
// null.
BallObject* MathGateBase::NewBallAt(BallObject* like, const glm::vec3& position, eng::Transform* parent)
{
    BallObject* made = nullptr;
    BallFabricModule* pool = BallFabricModule::Instance();
    if (Game::Config::LumenoConfig::Current().ballPooling && pool != nullptr) {
        made = pool->GetBall(position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), parent);
    } else if (like != nullptr) {
        eng::SceneObject& copy = gameObject().world().Instantiate(like->gameObject(), parent);
        copy.transform().SetPosition(position);
        made = copy.GetComponent<BallObject>();
    }
    if (made == nullptr) {
        return nullptr;
    }
    made->ActivateFromStart();
    // Without a controller the ball keeps the look it came with, but it is still activated and
    // registered with the map.
    if (ballController != nullptr) {
        ballController->ballColorsController().ColorizeBall(*made);
        ballController->ballScaleController().SetupScale(*made);
        ballController->ballModelController().SetupModel(*made);
    }
    Game::Map::MapTools::AddBall(eng::Handle<BallObject>(made));
    return made;
}

// --- ComponentAddition ------------------------------------------------------------------------

void ComponentAddition::Describe(eng::TypeBuilder<ComponentAddition>& t)
{
    t.Field("value", &ComponentAddition::value, 2).Range(0, 1000);
    t.Ref("collisionDetector", &ComponentAddition::collisionDetector);
    t.Ref("label", &ComponentAddition::label);
    t.Ref("sideMover", &ComponentAddition::sideMover);
    t.Ref("SpawnSound", &ComponentAddition::SpawnSound);
    t.Field("isHidden", &ComponentAddition::isHidden, false);
}

std::string ComponentAddition::LabelText() const
{
    return "+" + std::to_string(value);
}

void ComponentAddition::Awake()
{
    AwakeGate(*this, &ComponentAddition::OnEnter);
}

// Only the first active ball opens the gate. Nothing is spawned here: the ball's parent, scale and
// position are stored, so that FixedUpdate can go on after the ball itself is gone.
void ComponentAddition::OnEnter(eng::Collider2D& collider)
{
    if (_activated) {
        return;
    }
    BallObject* opener = MathObjectsUtil::TryGetActiveBall(collider.gameObject());
    if (opener == nullptr) {
        return;
    }
    ball = eng::Handle<BallObject>(opener);
    FirstBall();
    _activated = true;
    eng::Transform* parent = opener->transform().parent();
    _spawnRoot = parent != nullptr ? eng::Handle<eng::SceneObject>(&parent->gameObject())
                                   : eng::Handle<eng::SceneObject>();
    _spawnerScale = opener->transform().localScale().x;
    // Zero makes the first copy appear on the next fixed step instead of one Cooldown later.
    _timeTillNextSpawn = 0.0f;
    m_lastBallPosition = opener->transform().position();
}

// Makes at most one copy per Cooldown. With value 3 and a working spawn, copies come on the first
// step after opening and then after each of two waits; the third brings value to 0 and switches
// the gate off.
void ComponentAddition::FixedUpdate()
{
    if (!_activated) {
        return;
    }
    BallObject* opener = ball.Get();
    // The opening ball may be gone (a full pool destroys returned balls):
    // the copies keep streaming from where it was last seen.
    if (opener != nullptr) {
        m_lastBallPosition = opener->transform().position();
    }
    _timeTillNextSpawn -= eng::Time::fixedDeltaTime;
    if (_timeTillNextSpawn > 0.0f) {
        return;
    }
    eng::SceneObject* root = _spawnRoot.Get();
    BallObject* copy = NewBallAt(opener, m_lastBallPosition, root != nullptr ? &root->transform() : nullptr);
    if (copy != nullptr) {
        copy->transform().SetPosition(Jitter(copy->transform().position()));
        // Replaces whatever scale NewBallAt left, using the opener's scale as the base. An opener
        // at 0.5 gives copies between 0.425 and 0.575.
        copy->transform().SetLocalScale(glm::vec3(_spawnerScale * eng::Random::Range(0.85f, 1.15f)));
    }
    // The count drops even if no copy could be made, so a failing spawn cannot keep the gate open
    // for ever.
    --value;
    RefreshLabel();
    PopLabel();
    _timeTillNextSpawn = Cooldown;
    MathObjectVibration::Vibrate();
    PlayIfIdle(SpawnSound);
    if (value <= 0) {
        gameObject().SetActive(false);
    }
}

// --- ComponentMultiplier ------------------------------------------------------------------------

void ComponentMultiplier::Describe(eng::TypeBuilder<ComponentMultiplier>& t)
{
    t.Field("multiplier", &ComponentMultiplier::multiplier, 2).Range(0, 1000);
    t.Ref("collisionDetector", &ComponentMultiplier::collisionDetector);
    t.Ref("label", &ComponentMultiplier::label);
    t.Ref("sideMover", &ComponentMultiplier::sideMover);
    t.Field("affectBallOnlyOnce", &ComponentMultiplier::affectBallOnlyOnce, true);
    t.Ref("multiplierEffectController", &ComponentMultiplier::multiplierEffectController);
    t.Ref("MultiplySound", &ComponentMultiplier::MultiplySound);
    t.Field("isHidden", &ComponentMultiplier::isHidden, false);
    t.Field("yOffset", &ComponentMultiplier::yOffset, 0.0f);
    t.Field("spawnLimit", &ComponentMultiplier::spawnLimit, 5).Range(1, 1000);
}

std::string ComponentMultiplier::LabelText() const
{
    return "x" + std::to_string(multiplier);
}

void ComponentMultiplier::Awake()
{
    AwakeGate(*this, &ComponentMultiplier::OnEnter, &ComponentMultiplier::OnExit);
}

// The list holds balls already counted as well as copies this gate made, and a ball on it is
// ignored on both entry and exit. The const_cast serves only to build a handle to compare with.
bool ComponentMultiplier::IsProtected(const BallObject& b) const
{
    const eng::Handle<BallObject> key(const_cast<BallObject*>(&b));
    return std::any_of(_ballsInCooldown.begin(), _ballsInCooldown.end(),
                       [&](const BallCooldown& c) { return c.Ball == key; });
}

// Entering only records where the ball came in. Whether it earns copies is decided in OnExit,
// which needs this position to know the direction of travel.
void ComponentMultiplier::OnEnter(eng::Collider2D& collider)
{
    if (!collider.gameObject().activeInHierarchy()) {
        return;
    }
    BallObject* b = MathObjectsUtil::TryGetActiveBall(collider.gameObject());
    if (b == nullptr || IsProtected(*b)) {
        return;
    }
    FirstBall();
    // A pooled ball switched off inside the gate comes back with its old
    // record: the new entry replaces it.
    const eng::Handle<BallObject> key(b);
    const glm::vec3 at = b->transform().position();
    auto it = std::find_if(_ballsInCollision.begin(), _ballsInCollision.end(),
                           [&](const auto& e) { return e.first == key; });
    if (it != _ballsInCollision.end()) {
        it->second = at;
    } else {
        _ballsInCollision.emplace_back(key, at);
    }
    PlayIfIdle(MultiplySound);
}

void ComponentMultiplier::OnExit(eng::Collider2D& collider)
{
    if (!collider.gameObject().activeInHierarchy()) {
        return;
    }
    BallObject* b = MathObjectsUtil::TryGetActiveBall(collider.gameObject());
    if (b == nullptr || IsProtected(*b)) {
        return;
    }
    const eng::Handle<BallObject> key(b);
    auto it = std::find_if(_ballsInCollision.begin(), _ballsInCollision.end(),
                           [&](const auto& e) { return e.first == key; });
    if (it == _ballsInCollision.end()) {
        eng::LogError("game", "Invalid exit event");
        return;
    }
    // Copied out before the erase, which invalidates the iterator.
    const float entryY = it->second.y;
    _ballsInCollision.erase(it);
    // Only a ball that leaves lower than it entered counts. In at y = 4 and out at 3 earns copies;
    // out at 4.5 merely drops the record, and the ball may try again.
    if (entryY > b->transform().position().y) {
        AddBallToCooldown(*b);
        if (std::none_of(ballsInQueue.begin(), ballsInQueue.end(),
                         [&](const auto& q) { return q.first == key; })) {
            // The ball itself is one of the total, so an x3 gate owes 2 copies and an x1 gate owes
            // 0. The check above keeps a ball that is still waiting from being queued twice.
            ballsInQueue.emplace_back(key, multiplier - 1);
        }
        PopLabel();
    }
}

void ComponentMultiplier::AddBallToCooldown(BallObject& b)
{
    _ballsInCooldown.push_back({eng::Handle<BallObject>(&b), Cooldown});
}

void ComponentMultiplier::FixedUpdate()
{
    // With this flag on, cooldown entries never expire, which is what turns a short protection
    // into "once per ball".
    if (affectBallOnlyOnce) {
        return;
    }
    // Walks backwards so that an erase shifts only entries already handled and none is skipped.
    for (std::size_t i = _ballsInCooldown.size(); i-- > 0;) {
        _ballsInCooldown[i].TimeLeft -= eng::Time::fixedDeltaTime;
        if (_ballsInCooldown[i].TimeLeft <= 0.0f) {
            _ballsInCooldown.erase(_ballsInCooldown.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void ComponentMultiplier::Update()
{
    if (!ballsInQueue.empty()) {
        AddBalls(0);
    }
}

// Makes at most limit copies per call, and 0 or less means spawnLimit. With a limit of 5 and two
// balls owed 4 each, one frame makes 4 for the first and 1 for the second, and the next frame
// makes the other 3. This spreads a large crowd over several frames.
void ComponentMultiplier::AddBalls(int limit)
{
    if (MultiplierEffectController* effect = multiplierEffectController.Get()) {
        effect->PlayEffect();
    }
    if (limit <= 0) {
        limit = spawnLimit;
    }
    while (limit > 0 && !ballsInQueue.empty()) {
        // Both names refer into the front element of the queue, so neither may be read after that
        // element is erased.
        auto& [key, owed] = ballsInQueue.front();
        BallObject* source = key.Get();
        // An entry with nothing owed, as from an x1 gate, leaves the same way and uses up none of
        // the limit.
        if (source == nullptr || owed <= 0) {
            // The source ball was destroyed while queued: nothing to copy.
            ballsInQueue.erase(ballsInQueue.begin());
            continue;
        }
        const int n = std::min(owed, limit);
        eng::Transform* parent = source->transform().parent();
        for (int i = 0; i < n; ++i) {
            const glm::vec3 from = source->transform().position();
            BallObject* copy = NewBallAt(source, Jitter(from, yOffset), parent);
            if (copy == nullptr) {
                continue;
            }
            // Copies start inside or near the gate, so they are protected at once. Otherwise they
            // would fall out of it and be multiplied in turn.
            AddBallToCooldown(*copy);
            const glm::vec3 fresh = Jitter(from, yOffset);
            // Only x and y are scattered again; z stays as the ball's setup left it.
            copy->transform().SetPosition({fresh.x, fresh.y, copy->transform().position().z});
            MathObjectVibration::Vibrate();
        }
        // Charged in full even when some copies came back null, so the loop is sure to end.
        owed -= n;
        limit -= n;
        if (owed <= 0) {
            ballsInQueue.erase(ballsInQueue.begin());
        }
    }
}

// --- ComponentSubtraction -----------------------------------------------------------------------

void ComponentSubtraction::Describe(eng::TypeBuilder<ComponentSubtraction>& t)
{
    t.Field("value", &ComponentSubtraction::value, 2).Range(-1000, 1000);
    t.Ref("collisionDetector", &ComponentSubtraction::collisionDetector);
    t.Ref("label", &ComponentSubtraction::label);
    t.Ref("sideMover", &ComponentSubtraction::sideMover);
    t.Field("isHidden", &ComponentSubtraction::isHidden, false);
}

std::string ComponentSubtraction::LabelText() const
{
    return "-" + std::to_string(value);
}

void ComponentSubtraction::Awake()
{
    AwakeGate(*this, &ComponentSubtraction::OnEnter);
}

void ComponentSubtraction::Start()
{
    // A gate that starts with nothing to take is removed before play. OnEnter tests the same
    // condition, so a late contact cannot push the count lower.
    if (value <= 0) {
        gameObject().SetActive(false);
    }
}

// Each active ball costs one unit and is deactivated. With value 3, the third ball is still
// consumed and then the gate switches itself off.
void ComponentSubtraction::OnEnter(eng::Collider2D& collider)
{
    BallObject* b = MathObjectsUtil::TryGetActiveBall(collider.gameObject());
    if (b == nullptr || value <= 0) {
        return;
    }
    FirstBall();
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayBallBallDestroySound();
    }
    b->DeactivateBall();
    --value;
    RefreshLabel();
    PopLabel();
    if (value <= 0) {
        gameObject().SetActive(false);
    }
}

// --- HideLabelChanger ----------------------------------------------------------------

void HideLabelChanger::Describe(eng::TypeBuilder<HideLabelChanger>& t)
{
    t.Ref("label", &HideLabelChanger::label);
}

void HideLabelChanger::UpdateLabel()
{
    if (eng::MeshRenderer* plate = label.Get(); plate != nullptr && activeMaterial) {
        plate->SetSharedMaterial(activeMaterial);
    }
}

void HideLabelChanger::Start()
{
    // With no plate assigned, the first renderer found on a child named "Plane" is used. If there
    // is none, the material changes are skipped but the callback is still chained.
    if (!label) {
        for (eng::MeshRenderer* r : gameObject().GetComponentsInChildren<eng::MeshRenderer>(true)) {
            if (r->gameObject().name() == "Plane") {
                label = eng::Handle<eng::MeshRenderer>(r);
                break;
            }
        }
    }
    eng::MeshRenderer* plate = label.Get();
    // Must be read before the hidden material goes on below; otherwise the reveal would put the
    // hidden look back.
    if (plate != nullptr && !activeMaterial) {
        activeMaterial = plate->sharedMaterial();
    }
    IHideable* gate = gameObject().GetComponent<IHideable>();
    if (gate == nullptr || !gate->IsHidden()) {
        return;
    }
    if (plate != nullptr && hiddenMaterial) {
        plate->SetSharedMaterial(hiddenMaterial);
    }
    // Chained after what was set before; a changer destroyed meanwhile does nothing.
    std::function<void()>& onUnhide = gate->OnUnhide();
    // The lambda is built before the assignment takes place, so the old callback has already been
    // moved into it when onUnhide is overwritten.
    onUnhide = [self = eng::Handle<HideLabelChanger>(this), previous = std::move(onUnhide)] {
        if (previous) {
            previous();
        }
        if (HideLabelChanger* changer = self.Get()) {
            changer->UpdateLabel();
        }
    };
}

}  // namespace Game::Mechanisms
