#pragma once

#include <string>
#include <vector>

namespace eng {

class SceneObject;
class World;

enum class LoadSceneMode { Single, Additive };

// A loaded scene: a name and its root objects in order. Scenes are owned by
// the World. The scene with id 0 is the persistent scene ("DontDestroyOnLoad"):
// its objects survive every load.
class Scene {
public:
    int id() const { return m_id; }
    const std::string& name() const { return m_name; }
    bool isLoaded() const { return m_loaded; }
    bool isPersistent() const { return m_id == 0; }
    // Live root objects in order.
    std::vector<SceneObject*> GetRootGameObjects() const;

private:
    friend class World;
    int m_id = 0;
    std::string m_name;
    bool m_loaded = false;
    std::vector<SceneObject*> m_roots;
};

}  // namespace eng
