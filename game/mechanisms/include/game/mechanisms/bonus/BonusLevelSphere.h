#pragma once

#include "eng/core/Object.h"
#include "eng/physics/CollisionHandler2D.h"
#include "eng/routine/Routine.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/tween/AnimationCurve.h"

#include <glm/vec3.hpp>

namespace eng {
class SceneObject;
}

namespace Game::Mechanisms {

// A bouncy sphere of bonus levels: every contact restarts a one-second bounce
// of its visuals' scale (and of its glow) from the beginning.
class BonusLevelSphere : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(BonusLevelSphere)
    static void Describe(eng::TypeBuilder<BonusLevelSphere>& t);

    eng::Handle<eng::SceneObject> Visuals;
    eng::Handle<eng::SceneObject> Glow;
    eng::AnimationCurve ScaleAnimation = eng::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    eng::AnimationCurve GlowScaleAnimation = eng::AnimationCurve::Constant(0.0f, 1.0f, 0.0f);

    void Start() override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;

private:
    eng::Routine Animation();
    glm::vec3 initScale{1.0f};
};

}  // namespace Game::Mechanisms
