/*
 * Keeps at most one live resource, made from a prefab template and placed under this object.
 * Asking for the same path again returns the live instance; another path loads its template,
 * checks the kind through the caller's test and then replaces the old instance. A failed request
 * returns null and leaves the current resource in place.
 */
#include "game/core/DynamicResourceProvider.h"

#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/scene/Prefab.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

namespace Common::Dynamic {

namespace {

constexpr std::string_view kChannel = "assets";

}  // namespace

void DynamicResourceProvider::DisposeInstance()
{
    if (DynamicResource* resource = m_resource.Get()) {
        resource->gameObject().world().Destroy(&resource->gameObject());
    }
    m_resource.Reset();
    m_lastLoadedTemplatePath.clear();
}

DynamicResource* DynamicResourceProvider::ObtainResource(std::string_view path, bool& created,
                                                         const std::function<bool(DynamicResource*)>& fits)
{
    created = false;
    // A reused resource is neither initialised again nor passed to fits; created stays false.
    if (DynamicResource* current = m_resource.Get(); current != nullptr && m_lastLoadedTemplatePath == path) {
        return current;
    }
    if (!eng::AssetCatalogue::IsValidKey(path)) {
        eng::LogError(kChannel, "Refused a resource path that is not a catalogue key");
        return nullptr;
    }
    eng::AssetCatalogue& catalogue = eng::AssetCatalogue::Main();
    const eng::AssetEntry* entry = catalogue.Find(path);
    if (entry == nullptr || entry->type != "prefab") {
        eng::LogWarning(kChannel, eng::Str("No resource template \"", path, "\""));
        return nullptr;
    }
    const std::optional<std::string> text = catalogue.ReadBuiltIn(entry->file);
    if (!text) {
        return nullptr;
    }
    eng::World& world = gameObject().world();
    std::unique_ptr<eng::Prefab> prefab =
        eng::Prefab::Load(*text, entry->file, world, world.componentRegistry());
    if (prefab == nullptr) {
        return nullptr;
    }
    eng::SceneObject* instance = prefab->Instantiate(&transform());
    DynamicResource* resource = instance != nullptr ? instance->GetComponent<DynamicResource>() : nullptr;
    // fits is called only with a resource that exists.
    if (resource == nullptr || !fits(resource)) {
        eng::LogError(kChannel,
                      eng::Str("Resource template \"", path, "\" has no resource of the kind asked for"));
        // The rejected instance already hangs under this object, so it must be destroyed here.
        if (instance != nullptr) {
            world.Destroy(instance);
        }
        return nullptr;
    }
    resource->Init();
    m_lastLoadedTemplatePath = std::string(path);
    // The old resource goes only after the new one is initialised, so earlier failures cannot
    // leave the caller without one.
    if (DynamicResource* previous = m_resource.Get()) {
        world.Destroy(&previous->gameObject());
    }
    m_resource = resource;
    created = true;
    return resource;
}

}  // namespace Common::Dynamic
