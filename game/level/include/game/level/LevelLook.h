#pragma once

#include "eng/render/Color.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace eng {
class AnimatorController;
class AssetCatalogue;
class Material;
class Mesh;
class SceneObject;
class Sprite;
}  // namespace eng

namespace Game::Map {

// Gives the renderers of a built level their meshes and shared materials,
// and its animators their state machines:
// a mesh key names a catalogue entry of type "mesh" ({"primitive": "Cube"}),
// a material key an entry of type "material" ({"shader": "Lit", "color":
// [r, g, b, a]}), the material of one role shared by every object that
// names it, so a colour scheme recolours them all at once; an animator's
// controller key an entry of type "animator" (the AnimatorController JSON
// form with its clips inline), one shared controller per key; a sprite key
// an entry of type "sprite" ({"shape": "GuideHand"}, a picture the engine
// draws, eng::ShapeSprites::Named), for sprite renderers and for the sprite
// fields of components that take them by key (SpriteKeyUser). Unknown keys are
// logged once and leave the renderer as it is. Main thread.
class LevelLook {
public:
    static void Resolve(eng::SceneObject& root, const eng::AssetCatalogue& catalogue);
    static std::shared_ptr<eng::Mesh> MeshFor(std::string_view key, const eng::AssetCatalogue& catalogue);
    static std::shared_ptr<eng::Material> MaterialFor(std::string_view key,
                                                      const eng::AssetCatalogue& catalogue);
    static std::shared_ptr<eng::Sprite> SpriteFor(std::string_view key, const eng::AssetCatalogue& catalogue);
    static std::shared_ptr<const eng::AnimatorController> ControllerFor(std::string_view key,
                                                                        const eng::AssetCatalogue& catalogue);
    // The shared material of a role once a level named it, else null.
    static std::shared_ptr<eng::Material> RoleMaterial(std::string_view key);
    // Recolours the shared material of a role (a colour scheme); false when the role has none yet.
    static bool SetRoleColor(std::string_view key, const eng::Color& color);
    // Forgets every cached mesh and material (tests).
    static void Reset();
};

// A component whose sprite fields a data file gives by key (beside a sprite
// renderer's own key): LevelLook::Resolve hands it the sprite of each key.
class SpriteKeyUser {
public:
    using SpriteLookup = std::function<std::shared_ptr<eng::Sprite>(std::string_view key)>;
    virtual ~SpriteKeyUser() = default;
    virtual void ResolveSprites(const SpriteLookup& spriteFor) = 0;
};

}  // namespace Game::Map
