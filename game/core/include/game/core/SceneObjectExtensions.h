#pragma once

#include "eng/scene/SceneObject.h"

namespace Core {

class SceneObjectExtensions {
public:
    // The object's T, added when it has none.
    template <class T>
    static T& GetOrAddComponent(eng::SceneObject& object)
    {
        if (T* existing = object.GetComponent<T>()) {
            return *existing;
        }
        return object.AddComponent<T>();
    }
};

}  // namespace Core
