#pragma once

#include "eng/core/Object.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace Game::Mechanisms {

class BallObject;

// One pending multiplication of a pinball bumper: copies of ball still to
// make at position. The ball may die meanwhile: read it through the handle.
struct BallQueueData {
    eng::Handle<BallObject> ball;
    glm::vec3 position{0.0f};
    std::int32_t count = 0;
};

}  // namespace Game::Mechanisms
