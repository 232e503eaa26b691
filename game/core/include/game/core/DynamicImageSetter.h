#pragma once

#include "eng/scene/Component.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace eng {
class Sprite;
}

namespace Common::Dynamic {

// Sets its object's image to the sprite named imageResourcePath when the
// component wakes. Sprites are found by key through the installed sprite
// source (the renderer's texture store); a key that is refused or unknown
// leaves the image as it is (logged).
class DynamicImageSetter : public eng::Component {
public:
    ENG_COMPONENT(DynamicImageSetter)

    // Null when the key names no sprite.
    using SpriteSource = std::function<std::shared_ptr<eng::Sprite>(std::string_view key)>;
    static void SetSpriteSource(SpriteSource source);

    void Awake() override;

    std::string imageResourcePath;
};

}  // namespace Common::Dynamic
