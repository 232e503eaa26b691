#pragma once

#include "game/core/DynamicResource.h"

#include "eng/core/Object.h"
#include "eng/scene/Component.h"

#include <functional>
#include <string>
#include <string_view>

namespace Common::Dynamic {

// Holds at most one live instance of an optional template. A path is the key
// of a "prefab" entry of eng::AssetCatalogue::Main() (only looked up, never
// joined into a file path); the template's root must carry a DynamicResource.
// Obtaining another path replaces the instance. Main thread only.
class DynamicResourceProvider : public eng::Component {
public:
    ENG_COMPONENT(DynamicResourceProvider)

    DynamicResourceProvider() = default;
    DynamicResourceProvider(const DynamicResourceProvider& other) : Component(other) {}

    // The live instance when it came from path; otherwise a new one under
    // this object (Init, then customInitialization), or null (logged) when
    // the template is missing or is no T, keeping the current instance.
    template <class T>
    T* Obtain(std::string_view path, const std::function<void(T&)>& customInitialization = {})
    {
        bool created = false;
        DynamicResource* resource =
            ObtainResource(path, created, [](DynamicResource* r) { return dynamic_cast<T*>(r) != nullptr; });
        T* typed = dynamic_cast<T*>(resource);
        if (typed != nullptr && created && customInitialization) {
            customInitialization(*typed);
        }
        return typed;
    }
    // Obtain(variantPath), or Obtain(defaultPath) when that gives nothing.
    template <class T>
    T* Obtain(std::string_view variantPath, std::string_view defaultPath,
              const std::function<void(T&)>& customInitialization = {})
    {
        if (T* resource = Obtain<T>(variantPath, customInitialization)) {
            return resource;
        }
        return Obtain<T>(defaultPath, customInitialization);
    }

    bool HasInstance() const { return m_resource.IsAlive(); }
    bool HasInstance(std::string_view path) const
    {
        return HasInstance() && m_lastLoadedTemplatePath == path;
    }
    // Destroys the instance's object and forgets it.
    void DisposeInstance();

private:
    DynamicResource* ObtainResource(std::string_view path, bool& created,
                                    const std::function<bool(DynamicResource*)>& fits);

    eng::Handle<DynamicResource> m_resource;
    std::string m_lastLoadedTemplatePath;
};

}  // namespace Common::Dynamic
