#pragma once

#include "eng/scene/Component.h"

namespace Game::UI {

// Turns its object clockwise about its own z axis, at `speed` degrees per
// second of game time (shared by every spinner).
class Spinner : public eng::Component {
public:
    ENG_COMPONENT(Spinner)

    void Update() override;

    static inline float speed = 360.0f;
};

}  // namespace Game::UI
