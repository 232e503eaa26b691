/*
 * On waking, looks up a sprite by its configured path and puts it on the image of the same object.
 * The lookup is a function shared by all setters, which must be installed before they wake, as
 * none of them tries again.
 */
#include "game/core/DynamicImageSetter.h"

#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/render/Sprite.h"
#include "eng/scene/SceneObject.h"
#include "eng/ui/Image.h"

#include <utility>

namespace Common::Dynamic {

namespace {

constexpr std::string_view kChannel = "assets";

DynamicImageSetter::SpriteSource& InstalledSource()
{
    // Created on first use, so it can be installed during static initialisation.
    static DynamicImageSetter::SpriteSource source;
    return source;
}

}  // namespace

void DynamicImageSetter::SetSpriteSource(SpriteSource source)
{
    InstalledSource() = std::move(source);
}

void DynamicImageSetter::Awake()
{
    eng::Image* image = gameObject().GetComponent<eng::Image>();
    if (image == nullptr) {
        eng::LogWarning(kChannel, "A dynamic image setter has no image to set");
        return;
    }
    if (!eng::AssetCatalogue::IsValidKey(imageResourcePath)) {
        eng::LogError(kChannel, "Refused an image path that is not a catalogue key");
        return;
    }
    std::shared_ptr<eng::Sprite> sprite;
    if (const SpriteSource& source = InstalledSource()) {
        sprite = source(imageResourcePath);
    }
    // Also reached when no source is installed; the image keeps its current sprite.
    if (sprite == nullptr) {
        eng::LogWarning(kChannel, eng::Str("No sprite \"", imageResourcePath, "\""));
        return;
    }
    image->sprite = std::move(sprite);
}

}  // namespace Common::Dynamic
