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

// How an overlay run uses the stencil buffer (cleared to 0 before the
// overlay draws), which clips by the real shape of masks, rotated or not:
//   Test: drawn only where the stencil holds stencilRef; with stencilRef 0
//         drawn everywhere, the stencil untouched.
//   Push: a mask's shape: where the stencil holds stencilRef - 1 and the
//         texel is not fully transparent it becomes stencilRef; the colour
//         is drawn only with colorWrite.
//   Pop:  the same shape put back from stencilRef to stencilRef - 1,
//         nothing drawn in colour.
//   TestOutside: drawn only where the stencil holds stencilRef - 1: outside
//         the shape pushed as stencilRef, inside the shapes pushed before
//         it; with stencilRef 0 drawn everywhere.
// Without stencil bits (logged once) runs draw as Test with stencilRef 0,
// Pop runs and Push runs without colorWrite draw nothing.
enum class OverlayStencilOp { Test, Push, Pop, TestOutside };

// Consecutive indices of an overlay drawn with one texture (null: white)
// and, when clipped, only inside clipRect (screen pixels). One draw call.
struct OverlayRun {
    const Texture* texture = nullptr;
    bool clipped = false;
    Rect clipRect;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    OverlayStencilOp stencilOp = OverlayStencilOp::Test;
    std::uint8_t stencilRef = 0;
    bool colorWrite = true;
};

}  // namespace eng
