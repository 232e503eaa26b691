#pragma once

#include "eng/render/Rect.h"
#include "eng/ui/Graphic.h"

#include <memory>

namespace eng {

class Texture;

// A texture (a render texture a second camera draws into, or any other)
// over the element's rectangle; uvRect picks the part shown (0..1).
class RawImage : public Graphic {
public:
    ENG_COMPONENT(RawImage)

    std::shared_ptr<Texture> texture;
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    void PopulateMesh(UiMesh& mesh) override;
};

}  // namespace eng
