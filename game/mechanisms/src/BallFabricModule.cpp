/*
 * Keeps one pool of switched-off balls and hands them out again instead of copying the template
 * each time. Awake claims the single instance and, with pooling on, sizes and fills the pool.
 * GetBall takes from the back of the list and makes a copy when nothing usable is left. ReturnBall
 * puts a ball into the resting state that GetBall and BallObject::Activate expect to find.
 */
#include "game/mechanisms/BallFabricModule.h"

#include "game/core/LumenoConfig.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/LayersController.h"

#include "eng/core/Log.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <algorithm>

namespace Game::Mechanisms {

void BallFabricModule::Describe(eng::TypeBuilder<BallFabricModule>& t)
{
    t.Ref("_parent", &BallFabricModule::_parent);
    t.Ref("_ballTemplate", &BallFabricModule::_ballTemplate, true);
}

std::pair<std::int32_t, std::int32_t> BallFabricModule::ClampSizes(std::int32_t preInstance,
                                                                   std::int32_t capacity)
{
    // The capacity is bounded first because it is the upper limit for the other number: with a
    // capacity of 20, a pre-instance of 50 becomes 20, and a negative capacity gives 0 for both.
    const std::int32_t cap = std::clamp(capacity, 0, kMaxCapacity);
    return {std::clamp(preInstance, 0, cap), cap};
}

void BallFabricModule::Awake()
{
    // A second module, for example from a reloaded scene, removes its own object and leaves the
    // live pool untouched.
    if (BallFabricModule* live = Instance(); live != nullptr && live != this) {
        gameObject().world().Destroy(&gameObject());
        return;
    }
    s_instance = eng::Handle<BallFabricModule>(this);
    gameObject().world().DontDestroyOnLoad(gameObject());
    const auto& config = Game::Config::LumenoConfig::Current();
    if (!config.ballPooling) {
        return;
    }
    const auto [preInstance, capacity] =
        ClampSizes(config.ballPoolingPreInstance, config.ballPoolingMaxCapacity);
    if (preInstance != config.ballPoolingPreInstance || capacity != config.ballPoolingMaxCapacity) {
        eng::LogWarning("Balls",
                        eng::Str("ball pool sizes ", config.ballPoolingPreInstance, "/",
                                 config.ballPoolingMaxCapacity, " clamped to ", preInstance, "/", capacity));
    }
    // Must be set before the loop below, since ReturnBall compares the pool size with it and
    // destroys what does not fit.
    m_capacity = capacity;
    _pool.clear();
    _pool.reserve(static_cast<std::size_t>(capacity));
    for (std::int32_t i = 0; i < preInstance; ++i) {
        if (BallObject* ball = NewBall()) {
            ReturnBall(*ball);
        }
    }
}

void BallFabricModule::OnDestroy()
{
    // A duplicate that Awake destroyed also gets here, and must not clear the handle of the live
    // module.
    if (s_instance.Get() == this) {
        s_instance.Reset();
    }
}

BallObject* BallFabricModule::NewBall()
{
    BallObject* prototype = _ballTemplate.Get();
    if (prototype == nullptr) {
        eng::LogError("Balls", "ball pool has no ball template");
        return nullptr;
    }
    eng::SceneObject& copy = gameObject().world().Instantiate(prototype->gameObject());
    ++m_instantiated;
    return copy.GetComponent<BallObject>();
}

void BallFabricModule::ReturnBall(BallObject& ball)
{
    eng::SceneObject& object = ball.gameObject();
    const eng::Handle<BallObject> handle(&ball);
    // Returning a ball twice must not list it twice, or GetBall would give the same ball to two
    // callers.
    if (std::find(_pool.begin(), _pool.end(), handle) != _pool.end()) {
        return;
    }
    if (static_cast<std::int32_t>(_pool.size()) >= m_capacity ||
        ball.ballKind == BallObject::BallKind::BigBall) {
        object.world().Destroy(&object);
        return;
    }
    // Activate returns at once for a ball on the active layer, so a pooled ball has to leave that
    // layer to be usable again.
    object.SetLayer(LayersController::NonActiveBallLayer);
    object.SetActive(false);
    eng::SceneObject* parent = _parent.Get();
    object.transform().SetParent(parent != nullptr ? &parent->transform() : &transform());
    _pool.push_back(handle);
}

BallObject* BallFabricModule::GetBall(const glm::vec3& position, const glm::quat& rotation,
                                      eng::Transform* parent)
{
    BallObject* ball = nullptr;
    // Pooled balls may have been destroyed meanwhile. Their handles give null and are dropped
    // until a live ball turns up or the pool is empty.
    while (ball == nullptr && !_pool.empty()) {
        ball = _pool.back().Get();
        _pool.pop_back();
    }
    if (ball == nullptr) {
        ball = NewBall();
        if (ball == nullptr) {
            return nullptr;
        }
    }
    eng::Transform& t = ball->transform();
    t.SetParent(parent, true);
    t.SetPositionAndRotation(position, rotation);
    ball->Activate(false, false);
    ball->gameObject().SetActive(true);
    return ball;
}

}  // namespace Game::Mechanisms
