#pragma once

#include "eng/render/Color.h"
#include "eng/render/Renderer.h"

#include <memory>
#include <string>

namespace eng {

class Sprite;

// Draws a sprite in its object's xy plane, tinted by color. Sprites of one
// texture with one material share a draw call. Without a material set it
// uses a shared material of the "Sprite" shader.
class SpriteRenderer : public Renderer {
public:
    ENG_COMPONENT(SpriteRenderer)
    static void Describe(TypeBuilder<SpriteRenderer>& t);  // RenderTypes.cpp

    SpriteRenderer();
    SpriteRenderer(const SpriteRenderer& other) = default;

    const std::shared_ptr<Sprite>& sprite() const { return m_sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { m_sprite = std::move(sprite); }
    // The catalogue key of the sprite a data file named ("" when set by code).
    std::string spriteKey;

    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;

    void Submit(DrawList& list) override;

    // The shared default material of sprite renderers.
    static const std::shared_ptr<Material>& DefaultMaterial();

protected:
    Bounds ComputeWorldBounds() const override;

private:
    glm::mat4 SpriteMatrix() const;
    std::shared_ptr<Sprite> m_sprite;
};

}  // namespace eng
