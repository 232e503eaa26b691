/*
 * Draws a sprite as one instance of the shared quad mesh. SpriteMatrix stretches and shifts that
 * quad to the sprite's size and pivot, and both drawing and bounds use it, so they agree on where
 * the sprite is.
 */
#include "eng/render/SpriteRenderer.h"

#include "eng/render/DrawList.h"
#include "eng/render/Material.h"
#include "eng/render/Mesh.h"
#include "eng/render/PrimitiveMeshes.h"
#include "eng/render/Sprite.h"
#include "eng/scene/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

namespace eng {

SpriteRenderer::SpriteRenderer()
{
    // One default material serves every sprite renderer until material() or materials() clones it
    // for one of them.
    SetSharedMaterial(DefaultMaterial());
}

const std::shared_ptr<Material>& SpriteRenderer::DefaultMaterial()
{
    static const std::shared_ptr<Material> material = Material::Create("Sprite", "Sprite Default");
    return material;
}

glm::mat4 SpriteRenderer::SpriteMatrix() const
{
    // Needs a sprite; both callers check for one first.
    glm::vec2 size = m_sprite->size();
    // The quad spans -0.5..0.5: move it so the pivot sits at the origin.
    glm::vec2 offset = (glm::vec2(0.5f) - m_sprite->pivot()) * size;
    // A flip negates scale and shift together, so the image mirrors about the pivot. With size 2x1
    // and pivot (0, 0) the quad spans x 0..2, and with flipX it spans -2..0.
    glm::vec3 scale(size.x * (flipX ? -1.0f : 1.0f), size.y * (flipY ? -1.0f : 1.0f), 1.0f);
    glm::vec3 shift(offset.x * (flipX ? -1.0f : 1.0f), offset.y * (flipY ? -1.0f : 1.0f), 0.0f);
    return transform().localToWorldMatrix() * glm::translate(glm::mat4(1.0f), shift) *
           glm::scale(glm::mat4(1.0f), scale);
}

void SpriteRenderer::Submit(DrawList& list)
{
    const std::shared_ptr<Material> m = sharedMaterial();
    if (m_sprite == nullptr || m == nullptr) {
        return;
    }
    InstanceData d = DrawList::MakeInstance(SpriteMatrix(), *m, propertyBlock());
    // The renderer's tint multiplies the instance colour, while the sprite's rectangle replaces
    // the texture scale and offset outright.
    d.color *= color.ToVec4();
    d.texST = m_sprite->uvScaleOffset();
    list.AddInstances(*PrimitiveMeshes::Quad(), *m, &d, 1, propertyBlock(), m_sprite->texture().get());
}

Bounds SpriteRenderer::ComputeWorldBounds() const
{
    if (m_sprite == nullptr) {
        return {};
    }
    // The box matches the flat unit quad, hence no depth.
    return Bounds(glm::vec3(0.0f), glm::vec3(1.0f, 1.0f, 0.0f)).Transformed(SpriteMatrix());
}

}  // namespace eng
