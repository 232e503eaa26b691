#pragma once

#include "eng/render/Rect.h"
#include "eng/ui/Image.h"

#include <glm/glm.hpp>

namespace Game::UI {

// An image that, for a sprite with borders (Image::border: left, bottom,
// right, top in texture pixels), draws only the sprite's inner part as one
// quad at its native size (100 / (pixelsPerUnit x pixelsPerUnitMultiplier)
// canvas units per texture pixel, as sliced images draw their edges),
// centred horizontally in the rectangle on whole units and standing on its
// bottom edge. Without a sprite or borders it draws as a plain image.
class CenterAlignedImage : public eng::Image {
public:
    ENG_COMPONENT(CenterAlignedImage)

    void PopulateMesh(eng::UiMesh& mesh) override;

    // The borders scaled by rect's size relative to this image's rectangle,
    // each opposite pair then shrunk in proportion to fit rect.
    glm::vec4 GetAdjustedBorders(glm::vec4 borders, const eng::Rect& rect) const;

    float pixelsPerUnitMultiplier = 1.0f;
};

}  // namespace Game::UI
