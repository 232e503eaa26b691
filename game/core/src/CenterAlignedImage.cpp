/*
 * Draws the part of a sprite inside its borders as a single quad, centred horizontally and resting
 * on the bottom edge of the rect. The quad keeps the sprite's own scaled size and is not stretched
 * to the rect. GetAdjustedBorders is independent of the drawing and fits a set of borders to a
 * given rect.
 */
#include "game/core/CenterAlignedImage.h"

#include "eng/render/Sprite.h"
#include "eng/render/Texture.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/UiMesh.h"

#include <cmath>

namespace Game::UI {

void CenterAlignedImage::PopulateMesh(eng::UiMesh& mesh)
{
    // Without a sprite, a border or a texture there is nothing to cut out, so the base class draws
    // the image.
    if (sprite == nullptr || border == glm::vec4(0.0f) || sprite->texture() == nullptr) {
        Image::PopulateMesh(mesh);
        return;
    }
    const eng::Rect& spriteRect = sprite->rect();
    const float pixelsPerUnit = sprite->pixelsPerUnit() * pixelsPerUnitMultiplier;
    // A density of 200 gives 0.5 units per pixel, so 60 inner pixels become 30 units; a density of
    // zero or less falls back to 1.
    const float unitsPerPixel = pixelsPerUnit > 0.0f ? 100.0f / pixelsPerUnit : 1.0f;
    // The border is in sprite pixels: x is left, y bottom, z right and w top.
    const float innerWidth = spriteRect.width - border.x - border.z;
    const float innerHeight = spriteRect.height - border.y - border.w;
    const float width = innerWidth * unitsPerPixel;
    const float height = innerHeight * unitsPerPixel;

    const eng::Rect area = rectTransform().rect();
    const float left = std::round(area.x + (area.width - width) * 0.5f);
    const float bottom = std::round(area.y);

    const auto& texture = *sprite->texture();
    const float textureWidth = static_cast<float>(texture.width());
    const float textureHeight = static_cast<float>(texture.height());
    const float u0 = (spriteRect.x + border.x) / textureWidth;
    const float v0 = (spriteRect.y + border.y) / textureHeight;
    const float u1 = (spriteRect.x + border.x + innerWidth) / textureWidth;
    const float v1 = (spriteRect.y + border.y + innerHeight) / textureHeight;

    const eng::Color c = drawColor();
    mesh.SetTexture(&texture);
    mesh.AddQuad({{left, bottom}, {u0, v0}, c}, {{left, bottom + height}, {u0, v1}, c},
                 {{left + width, bottom + height}, {u1, v1}, c}, {{left + width, bottom}, {u1, v0}, c});
}

glm::vec4 CenterAlignedImage::GetAdjustedBorders(glm::vec4 borders, const eng::Rect& rect) const
{
    const eng::Rect own = rectTransform().rect();
    const float sizes[2] = {rect.width, rect.height};
    const float ownSizes[2] = {own.width, own.height};
    for (int axis = 0; axis < 2; ++axis) {
        // A zero size on this axis leaves the borders unscaled, which avoids a division by zero.
        if (ownSizes[axis] != 0.0f) {
            const float scale = sizes[axis] / ownSizes[axis];
            borders[axis] *= scale;
            borders[axis + 2] *= scale;
        }
        // Borders that together exceed the rect shrink in proportion: 60 and 40 in a width of 50
        // become 30 and 20.
        const float sum = borders[axis] + borders[axis + 2];
        if (sum > sizes[axis] && sum != 0.0f) {
            const float shrink = sizes[axis] / sum;
            borders[axis] *= shrink;
            borders[axis + 2] *= shrink;
        }
    }
    return borders;
}

}  // namespace Game::UI
