#pragma once

#include "eng/render/Color.h"
#include "eng/render/Rect.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace eng {

class Texture;

// A corner of a screen overlay triangle: screen pixels from the lower-left
// corner, a texture coordinate and a straight-alpha colour multiplied with
// the texture.
struct OverlayVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
    Color color;
};

// Consecutive indices of an overlay drawn with one texture (null: white)
// and, when clipped, only inside clipRect (screen pixels). One draw call.
struct OverlayRun {
    const Texture* texture = nullptr;
    bool clipped = false;
    Rect clipRect;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

}  // namespace eng
