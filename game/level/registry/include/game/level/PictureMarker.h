#pragma once

#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <memory>

namespace eng {
class Texture2D;
}

namespace Game::Map::PictureController {

// A picture in a level whose texture gives the balls their colours. Its
// object carries a mesh renderer showing the picture and sits on the layer
// "PictureMarker"; the map load looks for the first one under the level root.
class PictureMarker : public eng::Component {
public:
    ENG_COMPONENT(PictureMarker)
    static void Describe(eng::TypeBuilder<PictureMarker>&) {}

    // The main texture of this object's renderer material when it is a 2D
    // texture, cached after the first successful read; null (not cached)
    // when there is no renderer, material or 2D texture.
    std::shared_ptr<eng::Texture2D> GetTexture2D();

private:
    std::shared_ptr<eng::Texture2D> _texture2D;
};

}  // namespace Game::Map::PictureController
