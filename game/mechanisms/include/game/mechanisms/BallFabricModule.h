#pragma once

#include "eng/core/Object.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace eng {
class SceneObject;
class Transform;
}  // namespace eng

namespace Game::Mechanisms {

class BallObject;

// The process-wide pool of dead balls. The first pool created becomes the
// Instance and survives scene loads; later ones destroy themselves. With
// ball pooling on it pre-makes ballPoolingPreInstance balls and keeps at most
// ballPoolingMaxCapacity, both from the configuration, clamped to
// 0..kMaxCapacity with the pre-made count never above the capacity. Take and
// return work last in, first out. Pooled balls wait switched off under
// _parent on the "NonActiveBall" layer.
class BallFabricModule : public eng::Component {
public:
    ENG_COMPONENT(BallFabricModule)
    static void Describe(eng::TypeBuilder<BallFabricModule>& t);

    static constexpr std::int32_t kMaxCapacity = 500;

    // The live pool, or null.
    static BallFabricModule* Instance() { return s_instance.Get(); }

    eng::Handle<eng::SceneObject> _parent;
    eng::Handle<BallObject> _ballTemplate;

    // A ball ready to roll: from the pool (or a new one when it is empty),
    // placed, put under parent, activated without scale animation or
    // neighbour search, switched on. The caller gives it its look.
    BallObject* GetBall(const glm::vec3& position, const glm::quat& rotation, eng::Transform* parent);
    // Takes a dead ball back; a full pool destroys it, and big balls are
    // never kept. A ball already in the pool is not listed again.
    void ReturnBall(BallObject& ball);

    std::size_t PooledCount() const { return _pool.size(); }
    std::int32_t Capacity() const { return m_capacity; }
    // Balls this pool instantiated since it was made (pre-made ones included).
    std::int64_t InstantiatedCount() const { return m_instantiated; }

    // (pre-instance, capacity) from configured values, clamped.
    static std::pair<std::int32_t, std::int32_t> ClampSizes(std::int32_t preInstance, std::int32_t capacity);

    void Awake() override;
    void OnDestroy() override;

private:
    BallObject* NewBall();

    std::vector<eng::Handle<BallObject>> _pool;
    std::int32_t m_capacity = 0;
    std::int64_t m_instantiated = 0;
    static inline eng::Handle<BallFabricModule> s_instance;
};

}  // namespace Game::Mechanisms
