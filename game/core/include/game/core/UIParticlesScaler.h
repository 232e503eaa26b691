#pragma once

#include "eng/scene/Component.h"

namespace Core::UI {

// Scales particles placed on a screen to the canvas: when it starts, its
// local scale becomes the scale factor of the canvas it lies in (1 outside
// a canvas).
class UIParticlesScaler : public eng::Component {
public:
    ENG_COMPONENT(UIParticlesScaler)

    void Start() override;
};

}  // namespace Core::UI
