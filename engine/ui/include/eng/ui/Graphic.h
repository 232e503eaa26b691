#pragma once

#include "eng/render/Color.h"
#include "eng/scene/Component.h"

#include <glm/glm.hpp>

namespace eng {

class RectTransform;
class UiMesh;

// Base of the screen elements that draw (images, texts). Vertex colours
// are color times the tint that button and toggle transitions set; canvas
// group alpha is applied when the canvas is drawn. A raycast target takes
// pointer hits inside its rectangle; one that is not lets them through to
// what lies below.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    // Drawn only outside the shape of the nearest shape mask above it (a
    // Mask with a graphic), still clipped by the masks around that one;
    // where there is no stencil (world-space canvases, screens without
    // stencil bits) not clipped by that mask at all. Hits still follow the
    // masks' rectangles. No effect on a graphic that is itself a shape mask.
    bool maskInverted = false;

    const Color& tint() const { return m_tint; }
    void SetTint(const Color& tint) { m_tint = tint; }
    Color drawColor() const { return color * m_tint; }

    // Appends this element's triangles in its local space (canvas units
    // around the pivot). Called while the canvas is drawn.
    virtual void PopulateMesh(UiMesh& mesh) = 0;
    // A further test of a hit inside the rectangle (local units).
    virtual bool IsRaycastLocationValid(const glm::vec2& /*localPoint*/) const { return true; }

    RectTransform& rectTransform() const;

private:
    Color m_tint = Color::White();
};

}  // namespace eng
