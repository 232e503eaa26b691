#pragma once

#include "eng/render/Color.h"

namespace eng {

// Scene-wide lighting values read by the lit shader every frame.
struct RenderSettings {
    static inline Color ambientLight{0.25f, 0.25f, 0.28f, 1.0f};
    // The quality switch for real-time shadows: when off no shadow map is
    // drawn, whatever the lights and renderers ask.
    static inline bool shadowsEnabled = true;
    // World units from the camera within which shadows are drawn.
    static inline float shadowDistance = 60.0f;
    // Pixels per side of the shadow map.
    static inline int shadowMapSize = 1024;
    // What the screen shows where no camera clears it (all of it when no
    // camera draws).
    static inline Color screenBackground = Color::Black();
};

}  // namespace eng
