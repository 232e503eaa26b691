#pragma once

#include "eng/core/Object.h"
#include "eng/scene/SceneObject.h"

#include <memory>
#include <string>
#include <string_view>

namespace eng {

class ComponentRegistry;
class World;

// A prefab read from a data file: a template object tree kept outside every
// scene, copied into scenes with Instantiate. The file format is described in
// docs/prefab-format.md. Destroying the Prefab destroys the template (copies
// live on).
class Prefab {
public:
    // Reads a prefab file. Everything is checked before any object exists in
    // a scene: an unknown type or key, a missing required field, a wrong type,
    // a dangling reference or a file over the size bounds is refused with an
    // error naming the file, the JSON location and the field
    // ("levels/Level_4.json#/root/components/0/fields/isStartPin: expected a boolean"),
    // logged on channel "scene", and nothing of the file is kept.
    static std::unique_ptr<Prefab> Load(std::string_view jsonText, std::string_view fileName, World& world,
                                        const ComponentRegistry& registry, std::string* error = nullptr);
    ~Prefab();
    Prefab(const Prefab&) = delete;
    Prefab& operator=(const Prefab&) = delete;

    const std::string& fileName() const { return m_fileName; }
    // The template root (null once the world destroyed it).
    SceneObject* root() const { return m_root.Get(); }
    // A live copy in the active scene, or under a parent; null if the
    // template is gone.
    SceneObject* Instantiate(Transform* parent = nullptr) const;
    SceneObject* Instantiate(const glm::vec3& position, const glm::quat& rotation,
                             Transform* parent = nullptr) const;

    // Gives up the template without destroying it (a loader that activated it).
    SceneObject* Release()
    {
        SceneObject* r = m_root.Get();
        m_root.Reset();
        return r;
    }

    // The format version this reader writes; older files are upgraded on
    // read, newer ones refused.
    static constexpr int kVersion = 2;
    // Limits of one file.
    static constexpr std::size_t kMaxObjects = 20000;
    static constexpr int kMaxDepth = 64;

private:
    Prefab(World& world, Handle<SceneObject> root, std::string fileName)
        : m_world(&world), m_root(root), m_fileName(std::move(fileName))
    {
    }
    World* m_world;
    Handle<SceneObject> m_root;
    std::string m_fileName;
};

// A scene builder that reads a prefab-format file and brings its root's
// children (or the root itself when keepRoot) into the scene being loaded.
// A bad file logs its error and leaves the scene empty.
void BuildSceneFromFile(std::string_view jsonText, std::string_view fileName, World& world,
                        const ComponentRegistry& registry, bool keepRoot = true);

}  // namespace eng
