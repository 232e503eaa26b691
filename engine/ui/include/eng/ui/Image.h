#pragma once

#include "eng/render/Rect.h"
#include "eng/ui/Graphic.h"
#include "eng/ui/LayoutSource.h"

#include <glm/glm.hpp>

#include <memory>

namespace eng {

class Sprite;

// A sprite (or a plain colour when there is none) stretched over the
// element's rectangle.
//   Simple: the whole sprite once; preserveAspect fits it inside the
//           rectangle, placed by the pivot.
//   Sliced: nine-slice; border holds the sprite's fixed edges in texture
//           pixels (left, bottom, right, top), drawn at
//           100 / pixelsPerUnit canvas units per pixel and shrunk
//           proportionally when the rectangle is smaller than the edges.
//   Filled: a part of the sprite by fillAmount 0..1: Horizontal from the
//           left (origin 0) or right (1); Vertical from the bottom (0) or
//           top (1); Radial360 from the bottom (0), right (1), top (2) or
//           left (3) of the centre, clockwise or not.
// As a layout source it asks for the sprite's size in canvas units.
class Image : public Graphic, public LayoutSource {
public:
    ENG_COMPONENT(Image)

    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    glm::vec4 border{0.0f};
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;

    void PopulateMesh(UiMesh& mesh) override;
    LayoutSizes CalculateLayout(int axis) override;

    // The sprite's size in canvas units (0 without a sprite).
    glm::vec2 NativeSize() const;
    void SetNativeSize();

private:
    Rect SpriteUv() const;
    Rect DrawingRect() const;
    void AddSliced(UiMesh& mesh, const Rect& r, const Color& c) const;
    void AddFilled(UiMesh& mesh, const Rect& r, const Color& c) const;
};

}  // namespace eng
