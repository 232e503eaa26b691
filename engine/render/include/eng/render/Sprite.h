#pragma once

#include "eng/render/Rect.h"

#include <glm/glm.hpp>

#include <memory>

namespace eng {

class Texture;

// A rectangle of a texture shown as a flat picture. The rectangle is in
// texture pixels from the lower-left corner, the pivot 0..1 across it, and
// pixelsPerUnit sets the world size (a 100-pixel-wide sprite at 100 pixels
// per unit is 1 unit wide). Immutable; shared through std::shared_ptr.
class Sprite {
public:
    // A rectangle outside the texture is clamped to it; pixelsPerUnit
    // below or at 0 becomes 100 (logged).
    Sprite(std::shared_ptr<Texture> texture, const Rect& rect, const glm::vec2& pivot = {0.5f, 0.5f},
           float pixelsPerUnit = 100.0f);
    // The whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100.0f);

    const std::shared_ptr<Texture>& texture() const { return m_texture; }
    const Rect& rect() const { return m_rect; }
    const glm::vec2& pivot() const { return m_pivot; }
    float pixelsPerUnit() const { return m_pixelsPerUnit; }
    // World units.
    glm::vec2 size() const { return {m_rect.width / m_pixelsPerUnit, m_rect.height / m_pixelsPerUnit}; }
    // Texture scale and offset of the rectangle ("_MainTex_ST" layout).
    glm::vec4 uvScaleOffset() const;

private:
    std::shared_ptr<Texture> m_texture;
    Rect m_rect;
    glm::vec2 m_pivot;
    float m_pixelsPerUnit;
};

}  // namespace eng
