/*
 * Finds the texture shown on the object's MeshRenderer, through the shared material's main
 * texture, and keeps it in _texture2D.
 */
#include "game/level/PictureMarker.h"

#include "eng/render/Material.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/Texture2D.h"
#include "eng/scene/SceneObject.h"

namespace Game::Map::PictureController {

std::shared_ptr<eng::Texture2D> PictureMarker::GetTexture2D()
{
    if (_texture2D) {
        return _texture2D;
    }
    auto* renderer = gameObject().GetComponent<eng::MeshRenderer>();
    if (renderer == nullptr) {
        return nullptr;
    }
    std::shared_ptr<eng::Material> material = renderer->sharedMaterial();
    if (!material) {
        return nullptr;
    }
    // A main texture of another type casts to null; nothing is then cached, so the next call
    // repeats the whole lookup.
    _texture2D = std::dynamic_pointer_cast<eng::Texture2D>(material->mainTexture());
    return _texture2D;
}

}  // namespace Game::Map::PictureController
