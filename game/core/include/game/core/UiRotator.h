#pragma once

#include "eng/scene/Component.h"

namespace Core::UI {

// Turns its object about its own z axis at Speed degrees per second of real
// time, so it keeps turning while the game is slowed or paused.
class UiRotator : public eng::Component {
public:
    ENG_COMPONENT(UiRotator)

    void Update() override;

    float Speed = 100.0f;
};

}  // namespace Core::UI
