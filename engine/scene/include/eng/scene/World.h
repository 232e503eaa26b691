#pragma once

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/scene/Scene.h"
#include "eng/scene/SceneObject.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class RoutineScheduler;
class ComponentRegistry;

// Maps objects and components of a copied tree to their copies; given to
// Component::RemapReferences during Instantiate.
class ReferenceMap {
public:
    void Add(HandleId from, Object* to) { m_map[from] = to; }
    // The copy of the target when the target is inside the copied tree;
    // otherwise the handle is left as it is (it keeps pointing outside).
    template <class T>
    void Remap(Handle<T>& handle) const
    {
        auto it = m_map.find(handle.Id());
        if (it != m_map.end()) {
            handle = Handle<T>(dynamic_cast<T*>(it->second));
        }
    }
    template <class T>
    void Remap(std::vector<Handle<T>>& handles) const
    {
        for (auto& h : handles) {
            Remap(h);
        }
    }
    Object* Find(HandleId from) const
    {
        auto it = m_map.find(from);
        return it == m_map.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<HandleId, Object*, HandleIdHash> m_map;
};

// Builds a scene's objects: called with the scene being loaded, which is the
// active scene while the builder runs, so CreateObject puts roots there.
using SceneBuilder = std::function<void(World& world, Scene& scene)>;

// The object model of one running game: every scene object, the loaded
// scenes, the lifecycle dispatch and the deferred destruction. The frame loop
// (eng::Engine) calls the Run* phases; game code calls the rest. Main thread
// only. One World is the process's main world (World::Main()); tests make
// their own.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Main();

    // --- objects ---------------------------------------------------------
    // A new active object at the root of the active scene, or under a parent.
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    // A template object: outside every scene, no callbacks run on it or its
    // components; Instantiate copies it into a scene. Prefab loaders use it.
    SceneObject& CreateTemplate(std::string name);

    // Deep copy of an object's tree (live object or template): names, flags,
    // layers, tags, local poses, components with their current field values;
    // handles inside the copied tree point at the copies. The copy goes under
    // the parent (keeping its local pose) or to the root of the active scene,
    // then its lifecycle runs as for a new object.
    SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);
    SceneObject& Instantiate(const SceneObject& original, const glm::vec3& position,
                             const glm::quat& rotation, Transform* parent = nullptr);
    // Brings a template built by a loader into the active scene (or under a
    // parent) without copying it: its lifecycle starts now.
    void Activate(SceneObject& templateRoot, Transform* parent = nullptr);

    // Destroy at the end of the frame (after late update). Handles read null
    // from the end of the frame on.
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    // Destroy now: OnDisable and OnDestroy run at once and handles read null
    // at once; the memory is freed at the end of the frame, so calling it
    // from inside the object's own callbacks is safe.
    void DestroyImmediate(SceneObject* object);
    void DestroyImmediate(Component* component);

    // Moves a root object (or the root of the given object) to the persistent scene.
    void DontDestroyOnLoad(SceneObject& object);

    // --- queries ---------------------------------------------------------
    // First active object with this name in the loaded scenes, or null.
    SceneObject* Find(std::string_view name) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const
    {
        for (const auto& o : m_objects) {
            if (o && Eligible(*o, includeInactive)) {
                if (T* c = o->GetComponent<T>()) {
                    return c;
                }
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const
    {
        std::vector<T*> out;
        for (const auto& o : m_objects) {
            if (o && Eligible(*o, includeInactive)) {
                o->GetComponents(out);
            }
        }
        return out;
    }
    std::size_t ObjectCount() const;  // live scene objects and templates

    // --- layers ----------------------------------------------------------
    void SetLayerName(int layer, std::string name);
    // -1 for an unknown name.
    int NameToLayer(std::string_view name) const;
    const std::string& LayerToName(int layer) const;
    Signal<SceneObject&, int>& OnLayerChanged() { return m_onLayerChanged; }  // object, old layer

    // --- scenes ----------------------------------------------------------
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    // Forgets a scene's builder (a loaded scene of that name stays loaded);
    // false when there was none.
    bool UnregisterScene(std::string_view name);
    // Asks to load a scene. Loads run in the frame loop's scene phase, one
    // request per frame in the order asked, so a request made while another
    // load is pending simply follows it. A single load destroys every object
    // not in the persistent scene first. Returns false (logged) for a scene
    // with no builder.
    bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Runs the load at once (tests and the first scene).
    bool LoadSceneNow(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Unloads an additively loaded scene in the scene phase.
    bool UnloadScene(std::string_view name);
    Scene* activeScene() const { return m_activeScene; }
    void SetActiveScene(Scene& scene) { m_activeScene = &scene; }
    Scene* GetSceneByName(std::string_view name) const;
    Scene& persistentScene() { return *m_scenes.front(); }
    std::vector<Scene*> loadedScenes() const;
    bool isLoadPending() const { return !m_loadQueue.empty(); }
    Signal<Scene&, LoadSceneMode>& OnSceneLoaded() { return m_onSceneLoaded; }
    Signal<Scene&>& OnSceneUnloaded() { return m_onSceneUnloaded; }

    // --- frame phases (called by the frame loop) ---------------------------
    void RunStart();        // Start of components enabled since the last call
    void RunFixedUpdate();  // one physics tick
    void RunUpdate();
    void RunLateUpdate();
    void RunSceneLoads();  // at most one pending load or unload
    void RunDestroy();     // deferred destroys, then frees what was destroyed

    // Destroys everything, persistent objects included (application quit).
    void Clear();

    // Components on the Update list: those whose type overrides Update, or
    // that have not had an Update yet.
    std::size_t UpdateListSize() const { return m_phases[1].size(); }

    // The scheduler that owns the routines of this world's components
    // (RoutineScheduler::Main() unless a test sets its own).
    RoutineScheduler& routines() const;
    void SetRoutineScheduler(RoutineScheduler& scheduler) { m_routines = &scheduler; }
    // The registry whose declared references Instantiate remaps
    // (ComponentRegistry::Main() unless a test sets its own).
    const ComponentRegistry& componentRegistry() const;
    void SetComponentRegistry(const ComponentRegistry& registry) { m_registry = &registry; }
    // Counts the changes of every transform in this world: a system that
    // mirrors transforms may skip its checks while the count stands still.
    std::uint64_t transformChanges() const { return m_transformChanges; }
    // Counts components added and destroyed and objects destroyed: while it
    // stands still, no object's component list changed.
    std::uint64_t componentChanges() const { return m_componentChanges; }

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;
    bool Reparent(Transform& child, Transform* newParent, bool worldPositionStays);

    struct SceneRequest {
        std::string name;
        LoadSceneMode mode;
        bool unload;
    };

    bool Eligible(const SceneObject& o, bool includeInactive) const
    {
        return !o.IsDestroyed() && !o.m_inert && (includeInactive || o.m_activeInHierarchy);
    }
    SceneObject& NewObject(std::string name);
    void AddRoot(SceneObject& object, Scene& scene);
    void RemoveRoot(SceneObject& object);
    void SetSceneRecursive(SceneObject& object, int sceneId);
    void RefreshActive(SceneObject& object);
    void ComponentAttached(Component& c);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void DestroyComponentNow(Component& c);
    void Collect(SceneObject& object, std::vector<SceneObject*>& out);
    SceneObject& CopyTree(const SceneObject& source, ReferenceMap& map, std::vector<Component*>& copies);
    void AttachTree(SceneObject& root, Transform* parent);
    // The copy of original with its references remapped into the copy,
    // attached under parent (a scene root without one); the caller's
    // RefreshActive then enables its components.
    SceneObject& CopyAndAttach(const SceneObject& original, Transform* parent);
    void StopRoutinesOf(Component& c);
    // Calls phase on each started, enabled behaviour in update order;
    // behaviours added during the call wait for the next one.
    void RunBehaviours(std::size_t phase, void (Component::*call)());
    // Puts a component on the lists of the phases it has not been found to skip.
    void ListForPhases(Component& c);
    void UnlistFromPhases(Component& c);
    bool DoLoad(const SceneRequest& request);
    Scene& NewScene(std::string name);

    std::vector<std::unique_ptr<SceneObject>> m_objects;
    std::vector<std::unique_ptr<SceneObject>> m_graveyard;
    std::vector<std::unique_ptr<Component>> m_componentGraveyard;
    // FixedUpdate, Update and LateUpdate lists, in update order; null slots
    // compacted in RunDestroy.
    std::array<std::vector<Component*>, 3> m_phases;
    std::vector<Handle<Component>> m_startQueue;
    std::vector<Handle<Component>> m_startRunning;
    std::vector<Handle<SceneObject>> m_pendingDestroy;
    std::vector<Handle<Component>> m_pendingComponentDestroy;
    std::vector<Handle<SceneObject>> m_destroyScratch;
    std::vector<Handle<Component>> m_componentDestroyScratch;
    bool m_behavioursHaveHoles = false;
    bool m_objectsHaveHoles = false;
    RoutineScheduler* m_routines;
    const ComponentRegistry* m_registry = nullptr;

    std::vector<Component*> m_deadComponents;      // destroyed, still owned by their object's list
    std::vector<std::unique_ptr<Scene>> m_scenes;  // [0] is the persistent scene
    std::vector<std::unique_ptr<Scene>> m_sceneGraveyard;
    Scene* m_activeScene = nullptr;
    int m_nextSceneId = 1;
    std::uint64_t m_transformChanges = 0;
    std::uint64_t m_componentChanges = 0;
    std::unordered_map<std::string, SceneBuilder> m_builders;
    std::deque<SceneRequest> m_loadQueue;
    Signal<Scene&, LoadSceneMode> m_onSceneLoaded;
    Signal<Scene&> m_onSceneUnloaded;

    std::array<std::string, 32> m_layerNames;
    Signal<SceneObject&, int> m_onLayerChanged;
};

// Shorthands for the main world.
inline void Destroy(SceneObject* object)
{
    World::Main().Destroy(object);
}
inline void Destroy(Component* component)
{
    World::Main().Destroy(component);
}

}  // namespace eng
