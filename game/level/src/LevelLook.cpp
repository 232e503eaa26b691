/*
 * Gives a level's objects their look by turning the asset keys they carry into shared meshes,
 * materials, sprites and animator controllers. Resolve walks the object tree, and each lookup asks
 * one process-wide cache before it reads the catalogue entry. As the users of a material key share
 * one object, SetRoleColor recolours them together, but only after something has looked that key
 * up. Failed lookups are cached as null too, so they are not tried or logged again until Reset.
 */
#include "game/level/LevelLook.h"

#include "game/level/MaterialKeyUser.h"

#include "game/level/LevelBackground.h"

#include "eng/anim/Animator.h"
#include "eng/anim/AnimatorController.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/render/Material.h"
#include "eng/render/Mesh.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/PrimitiveMeshes.h"
#include "eng/render/Sprite.h"
#include "eng/render/SpriteRenderer.h"
#include "eng/scene/SceneObject.h"
#include "eng/ui/ShapeSprites.h"

#include <nlohmann/json.hpp>

#include <map>

namespace Game::Map {

namespace {

constexpr std::string_view kBackgroundRole = "MATERIAL_BACKGROUND";

// Keyed by asset key alone: a lookup with another catalogue gets what the first one found until
// Reset. std::less<> lets a string_view be looked up without building a string.
struct Cache {
    std::map<std::string, std::shared_ptr<eng::Mesh>, std::less<>> meshes;
    std::map<std::string, std::shared_ptr<eng::Material>, std::less<>> materials;
    std::map<std::string, std::shared_ptr<const eng::AnimatorController>, std::less<>> controllers;
    std::map<std::string, std::shared_ptr<eng::Sprite>, std::less<>> sprites;
};

Cache& TheCache()
{
    static Cache cache;
    return cache;
}

std::optional<nlohmann::json> ReadEntry(std::string_view key, std::string_view type,
                                        const eng::AssetCatalogue& catalogue)
{
    const eng::AssetEntry* entry = catalogue.Find(key);
    // A key that exists under another type counts as missing.
    if (entry == nullptr || entry->type != type) {
        eng::LogError("level", "no " + std::string(type) + " asset \"" + std::string(key) + "\"");
        return std::nullopt;
    }
    const std::optional<std::string> text = catalogue.ReadBuiltIn(entry->file);
    if (!text) {
        return std::nullopt;
    }
    // With exceptions off, bad JSON gives a discarded value, which is no object either, so the one
    // check below covers both cases.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) {
        eng::LogError("level", entry->file + " is not a JSON object");
        return std::nullopt;
    }
    return j;
}

// Names are matched exactly, case included; an unknown one gives null and the caller logs it.
std::shared_ptr<eng::Mesh> Primitive(std::string_view name)
{
    if (name == "Cube") {
        return eng::PrimitiveMeshes::Cube();
    }
    if (name == "Sphere") {
        return eng::PrimitiveMeshes::Sphere();
    }
    if (name == "Quad") {
        return eng::PrimitiveMeshes::Quad();
    }
    if (name == "Cylinder") {
        return eng::PrimitiveMeshes::Cylinder();
    }
    if (name == "Circle") {
        return eng::PrimitiveMeshes::Circle();
    }
    if (name == "RoundedBox") {
        return eng::PrimitiveMeshes::RoundedBox();
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<eng::Mesh> LevelLook::MeshFor(std::string_view key, const eng::AssetCatalogue& catalogue)
{
    Cache& cache = TheCache();
    if (auto it = cache.meshes.find(key); it != cache.meshes.end()) {
        return it->second;
    }
    std::shared_ptr<eng::Mesh> mesh;
    if (auto j = ReadEntry(key, "mesh", catalogue)) {
        const auto primitive = j->find("primitive");
        mesh = primitive != j->end() && primitive->is_string() ? Primitive(primitive->get<std::string>())
                                                               : nullptr;
        // A missing field, a field that is not text and an unknown name all end here as null.
        if (mesh == nullptr) {
            eng::LogError("level", "mesh asset \"" + std::string(key) + "\" names no known primitive");
        }
    }
    // Stored even when null, which spares a broken key from being read again for each renderer.
    cache.meshes.emplace(std::string(key), mesh);
    return mesh;
}

std::shared_ptr<eng::Material> LevelLook::MaterialFor(std::string_view key,
                                                      const eng::AssetCatalogue& catalogue)
{
    Cache& cache = TheCache();
    if (auto it = cache.materials.find(key); it != cache.materials.end()) {
        return it->second;
    }
    // This key is never read from the catalogue. It is cached all the same, so that RoleMaterial
    // and SetRoleColor find it.
    if (key == kBackgroundRole) {
        // One background material, the gradient the schemes recolour.
        cache.materials.emplace(std::string(key), LevelBackground::Material());
        return LevelBackground::Material();
    }
    std::shared_ptr<eng::Material> material;
    if (auto j = ReadEntry(key, "material", catalogue)) {
        const std::string shader = j->value("shader", std::string("Lit"));
        material = eng::Material::Create(shader, std::string(key));
        const auto color = j->find("color");
        // Only a list of exactly four entries is taken; [1, 0, 0] leaves the material's colour as
        // created.
        if (material != nullptr && color != j->end() && color->is_array() && color->size() == 4) {
            // Each entry is checked first, because get<float>() throws on text.
            bool numbers = true;
            for (const auto& c : *color) {
                numbers = numbers && c.is_number();
            }
            if (numbers) {
                material->SetColor(eng::Color((*color)[0].get<float>(), (*color)[1].get<float>(),
                                              (*color)[2].get<float>(), (*color)[3].get<float>()));
            }
        }
    }
    cache.materials.emplace(std::string(key), material);
    return material;
}

std::shared_ptr<eng::Sprite> LevelLook::SpriteFor(std::string_view key, const eng::AssetCatalogue& catalogue)
{
    Cache& cache = TheCache();
    if (auto it = cache.sprites.find(key); it != cache.sprites.end()) {
        return it->second;
    }
    std::shared_ptr<eng::Sprite> sprite;
    if (auto j = ReadEntry(key, "sprite", catalogue)) {
        const auto shape = j->find("shape");
        sprite = shape != j->end() && shape->is_string() ? eng::ShapeSprites::Named(shape->get<std::string>())
                                                         : nullptr;
        if (sprite == nullptr) {
            eng::LogError("level", "sprite asset \"" + std::string(key) + "\" names no known shape");
        }
    }
    cache.sprites.emplace(std::string(key), sprite);
    return sprite;
}

std::shared_ptr<const eng::AnimatorController> LevelLook::ControllerFor(std::string_view key,
                                                                        const eng::AssetCatalogue& catalogue)
{
    Cache& cache = TheCache();
    if (auto it = cache.controllers.find(key); it != cache.controllers.end()) {
        return it->second;
    }
    std::shared_ptr<const eng::AnimatorController> controller;
    const eng::AssetEntry* entry = catalogue.Find(key);
    if (entry == nullptr || entry->type != "animator") {
        eng::LogError("level", "no animator asset \"" + std::string(key) + "\"");
    } else if (const std::optional<std::string> text = catalogue.ReadBuiltIn(entry->file)) {
        // The text goes to the controller's own parser, so ReadEntry and its object check are not
        // used here.
        controller = eng::AnimatorController::FromJson(*text, entry->file);
    }
    cache.controllers.emplace(std::string(key), controller);
    return controller;
}

// Looks in the cache only, so it gives null until MaterialFor has been asked for the key.
std::shared_ptr<eng::Material> LevelLook::RoleMaterial(std::string_view key)
{
    Cache& cache = TheCache();
    const auto it = cache.materials.find(key);
    return it != cache.materials.end() ? it->second : nullptr;
}

// False means that the key has not been looked up yet or gave no material, so colours must be set
// after Resolve. On true, the change reaches each renderer that holds the shared material.
bool LevelLook::SetRoleColor(std::string_view key, const eng::Color& color)
{
    Cache& cache = TheCache();
    const auto it = cache.materials.find(key);
    if (it == cache.materials.end() || it->second == nullptr) {
        return false;
    }
    it->second->SetColor(color);
    return true;
}

// Fills only empty slots that carry a key, so a mesh or material set beforehand stays and a second
// call does just what is left. Key users are the exception: their resolve methods run on each
// call.
void LevelLook::Resolve(eng::SceneObject& root, const eng::AssetCatalogue& catalogue)
{
    std::vector<eng::MeshRenderer*> renderers;
    root.GetComponentsInChildren(renderers, true);
    for (eng::MeshRenderer* renderer : renderers) {
        if (renderer->mesh() == nullptr && !renderer->meshKey.empty()) {
            renderer->SetMesh(MeshFor(renderer->meshKey, catalogue));
        }
        if (renderer->sharedMaterial() == nullptr && !renderer->materialKey.empty()) {
            renderer->SetSharedMaterial(MaterialFor(renderer->materialKey, catalogue));
        }
    }
    std::vector<eng::Animator*> animators;
    root.GetComponentsInChildren(animators, true);
    for (eng::Animator* animator : animators) {
        if (animator->controller() == nullptr && !animator->controllerKey.empty()) {
            animator->SetController(ControllerFor(animator->controllerKey, catalogue));
        }
    }
    std::vector<eng::SpriteRenderer*> sprites;
    root.GetComponentsInChildren(sprites, true);
    for (eng::SpriteRenderer* renderer : sprites) {
        if (renderer->sprite() == nullptr && !renderer->spriteKey.empty()) {
            renderer->SetSprite(SpriteFor(renderer->spriteKey, catalogue));
        }
    }
    std::vector<SpriteKeyUser*> users;
    root.GetComponentsInChildren(users, true);
    // Holds the catalogue by reference, so a user must not keep the lookup after this call. An
    // empty key gives null without an error in the log.
    const SpriteKeyUser::SpriteLookup lookup = [&catalogue](std::string_view key) {
        return key.empty() ? nullptr : SpriteFor(key, catalogue);
    };
    for (SpriteKeyUser* user : users) {
        user->ResolveSprites(lookup);
    }
    std::vector<MaterialKeyUser*> materialUsers;
    root.GetComponentsInChildren(materialUsers, true);
    const MaterialKeyUser::MaterialLookup materialFor = [&catalogue](std::string_view key) {
        return key.empty() ? nullptr : MaterialFor(key, catalogue);
    };
    for (MaterialKeyUser* user : materialUsers) {
        user->ResolveMaterials(materialFor);
    }
}

void LevelLook::Reset()
{
    // Objects that still hold old assets keep them alive, but later lookups build new ones, so
    // SetRoleColor no longer reaches the old materials.
    TheCache() = Cache();
    // MaterialFor takes the background material from LevelBackground, so clearing the cache alone
    // would not renew it.
    LevelBackground::Reset();
}

}  // namespace Game::Map
