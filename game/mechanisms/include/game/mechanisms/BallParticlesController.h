#pragma once

#include <cstdint>
#include <functional>

namespace eng {
class SceneObject;
}

namespace Game::Mechanisms {

class BallObject;

// The bursts of a ball's activation (three times in ten) and of its death
// (always), at the ball, z = -3, in the ball's colour. Spawn draws them
// (none set: only counted, headless).
class BallParticlesController {
public:
    static constexpr float kActivationChance = 0.3f;

    // (ball object, death burst?) for each burst shown.
    std::function<void(eng::SceneObject&, bool)> spawn;

    // True when the draw gave a burst.
    bool CreateActivationParticles(BallObject& ball);
    void CreateDeactivationParticles(eng::SceneObject& ball);

    std::int64_t activationBursts = 0;
    std::int64_t deathBursts = 0;
};

}  // namespace Game::Mechanisms
