#pragma once

#include "eng/core/Object.h"
#include "eng/physics/CollisionHandler2D.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <vector>

namespace eng {
class MaterialPropertyBlock;
class SceneObject;
}  // namespace eng

namespace Game::Mechanisms {

class BallObject;

// A ball of kind BigBall that holds switched-off inner balls and splits into
// them: on touching a collider on the layer "Big Ball Cutter", or when a
// ball hits it faster than BreakForce (relative speed, units per second)
// while it lies closer than kCutterDistance to its TargetCutter. It splits
// at most once: its own ball dies in the split.
class BigBall : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(BigBall)
    static void Describe(eng::TypeBuilder<BigBall>& t);

    static constexpr float kCutterDistance = 1.6f;

    float BreakForce = 8.0f;
    eng::Handle<eng::SceneObject> TargetCutter;

    void Split();
    // Every inner ball gets the big ball's mesh and this block.
    void SetSubBallProperties(const eng::MaterialPropertyBlock& properties);

    void Awake() override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;

private:
    eng::Handle<BallObject> _ball;
    std::vector<eng::Handle<BallObject>> _content;
};

}  // namespace Game::Mechanisms
