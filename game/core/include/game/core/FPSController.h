#pragma once

#include "eng/scene/Component.h"

namespace Core::FPS {

// Caps the frame rate at 60 frames per second when it is created.
class FPSController : public eng::Component {
public:
    ENG_COMPONENT(FPSController)

    static constexpr int kTargetFrameRate = 60;

    void Awake() override;
};

}  // namespace Core::FPS
