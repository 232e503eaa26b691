/*
 * Describes a rectangle of a texture to be drawn as a sprite, with its pivot and its scale in
 * pixels per unit. The constructor forces the rectangle inside the texture and the scale above
 * zero, and uvScaleOffset later turns the rectangle into texture coordinates. A sprite without a
 * texture is allowed and is treated as covering the full 0..1 range.
 */
#include "eng/render/Sprite.h"

#include "eng/core/Log.h"
#include "eng/render/Texture.h"

#include <algorithm>

namespace eng {

Sprite::Sprite(std::shared_ptr<Texture> texture, const Rect& rect, const glm::vec2& pivot,
               float pixelsPerUnit)
    : m_texture(std::move(texture)), m_rect(rect), m_pivot(pivot), m_pixelsPerUnit(pixelsPerUnit)
{
    if (m_pixelsPerUnit <= 0.0f) {
        LogWarning("render", Str("sprite pixels per unit ", m_pixelsPerUnit, " is not positive; using 100"));
        m_pixelsPerUnit = 100.0f;
    }
    if (m_texture != nullptr) {
        auto w = static_cast<float>(m_texture->width());
        auto h = static_cast<float>(m_texture->height());
        float x0 = std::clamp(m_rect.x, 0.0f, w);
        float y0 = std::clamp(m_rect.y, 0.0f, h);
        // The lower bound x0 keeps the width from going negative. On a 64 pixel wide texture, x 50
        // and width 30 give x0 50 and x1 64, so the width becomes 14.
        float x1 = std::clamp(m_rect.x + m_rect.width, x0, w);
        float y1 = std::clamp(m_rect.y + m_rect.height, y0, h);
        Rect clamped{x0, y0, x1 - x0, y1 - y0};
        if (!(clamped == m_rect)) {
            LogWarning("render", Str("sprite rectangle outside its ", m_texture->width(), "x",
                                     m_texture->height(), " texture; clamped"));
            m_rect = clamped;
        }
    }
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float pixelsPerUnit)
{
    // With no texture the rectangle is 1x1. It is worked out before the pointer is moved away
    // below.
    Rect r{0, 0, texture ? static_cast<float>(texture->width()) : 1.0f,
           texture ? static_cast<float>(texture->height()) : 1.0f};
    return std::make_shared<Sprite>(std::move(texture), r, glm::vec2(0.5f), pixelsPerUnit);
}

glm::vec4 Sprite::uvScaleOffset() const
{
    if (m_texture == nullptr) {
        return {1, 1, 0, 0};
    }
    auto w = static_cast<float>(m_texture->width());
    auto h = static_cast<float>(m_texture->height());
    // Scale in xy, offset in zw: a 128x64 rectangle at (64, 32) in a 256x128 texture gives (0.5,
    // 0.5, 0.25, 0.25).
    return {m_rect.width / w, m_rect.height / h, m_rect.x / w, m_rect.y / h};
}

}  // namespace eng
