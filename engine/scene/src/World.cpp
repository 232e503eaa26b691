/*
 * Owns a world of scene objects: it creates, copies, links and destroys them, drives component
 * callbacks, and loads scenes through registered builder functions. Trees are built inert;
 * AttachTree links them and lists their components for the update phases, then RefreshActive fires
 * Awake and OnEnable and queues Start for RunStart. Destroy only queues, DestroyImmediate runs the
 * callbacks and parks the memory in a graveyard, and RunDestroy frees it. Lists that may be in use
 * get null slots instead of shrinking, and RunDestroy packs them, so it belongs outside component
 * callbacks and phase loops.
 */
#include "eng/scene/World.h"

#include "eng/core/Log.h"
#include "eng/scene/ComponentRegistry.h"

#include <algorithm>
#include <utility>

namespace eng {
namespace {

const char* ModeName(LoadSceneMode mode)
{
    return mode == LoadSceneMode::Single ? "single" : "additive";
}

// Rounds of deferred destruction run at the end of one frame: destroys asked
// for by OnDestroy handlers run in the same frame, within a bound.
constexpr int kDestroyRounds = 8;

}  // namespace

World::World() : m_routines(nullptr)
{
    // Built by hand instead of through NewScene, because it needs the fixed id 0 and must not use
    // up an id from m_nextSceneId.
    auto persistent = std::make_unique<Scene>();
    persistent->m_id = 0;
    persistent->m_name = "DontDestroyOnLoad";
    persistent->m_loaded = true;
    m_scenes.push_back(std::move(persistent));
    // Scenes are held by unique_ptr, so this address stays valid when m_scenes grows.
    m_activeScene = &NewScene("Untitled");
    // The index is the layer number. Slot 3 gets no name here, so that Water and UI keep numbers 4
    // and 5.
    m_layerNames[0] = "Default";
    m_layerNames[1] = "TransparentFX";
    m_layerNames[2] = "Ignore Raycast";
    m_layerNames[4] = "Water";
    m_layerNames[5] = "UI";
}

World::~World()
{
    // Runs while all members are still alive, so OnDisable and OnDestroy handlers can still call
    // into the world.
    Clear();
}

const ComponentRegistry& World::componentRegistry() const
{
    return m_registry != nullptr ? *m_registry : ComponentRegistry::Main();
}

World& World::Main()
{
    static World* world = new World();  // lives for the process; statics may hold handles into it
    return *world;
}

Scene& World::NewScene(std::string name)
{
    // The scene counts as loaded from the start, but does not become the active one; that is left
    // to the caller.
    auto scene = std::make_unique<Scene>();
    scene->m_id = m_nextSceneId++;
    scene->m_name = std::move(name);
    scene->m_loaded = true;
    Scene& ref = *scene;
    m_scenes.push_back(std::move(scene));
    return ref;
}

// --- objects -----------------------------------------------------------------

SceneObject& World::NewObject(std::string name)
{
    auto object = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    SceneObject& ref = *object;
    // Must equal the object's slot in m_objects: DestroyImmediate uses it to empty that slot, and
    // RunDestroy rewrites it when it packs the list.
    ref.m_worldIndex = m_objects.size();
    m_objects.push_back(std::move(object));
    return ref;
}

SceneObject& World::CreateObject(std::string name, Transform* parent)
{
    SceneObject& o = NewObject(std::move(name));
    o.m_inert = true;  // no callbacks until it is linked
    AttachTree(o, parent);
    // Must follow AttachTree: RefreshActive returns at once for an inert object, and it reads the
    // active state of the parent linked there.
    RefreshActive(o);
    return o;
}

// A template sits in m_objects without a parent or a scene, and gets no callbacks until Activate
// links it. One that is never activated is destroyed by the second loop in Clear.
SceneObject& World::CreateTemplate(std::string name)
{
    SceneObject& o = NewObject(std::move(name));
    o.m_inert = true;
    return o;
}

// Brings an inert tree into the live world without firing callbacks; the caller does that with
// RefreshActive. The root must have no parent and be in no scene's root list yet, as nothing here
// unlinks it first.
void World::AttachTree(SceneObject& root, Transform* parent)
{
    std::vector<SceneObject*> tree;
    Collect(root, tree);
    for (SceneObject* o : tree) {
        o->m_inert = false;
        for (auto& c : o->m_components) {
            // ListForPhases appends without looking, so a component listed twice would be called
            // twice per phase.
            if (!c->m_listed) {
                ListForPhases(*c);
            }
        }
    }
    // A destroyed parent is treated like no parent: the tree becomes a root of the active scene.
    if (parent != nullptr && !parent->gameObject().IsDestroyed()) {
        root.m_transform.m_parent = parent;
        parent->m_children.push_back(&root.m_transform);
        parent->Touch();
        root.m_transform.MarkWorldDirty();
        root.m_sceneId = -1;
    } else {
        AddRoot(root, m_activeScene ? *m_activeScene : persistentScene());
    }
}

// Appends parents before their children, without clearing the output first. For A with children B
// and D, where B has child C, the order is A, B, C, D.
void World::Collect(SceneObject& object, std::vector<SceneObject*>& out)
{
    out.push_back(&object);
    for (Transform* child : object.m_transform.m_children) {
        Collect(child->gameObject(), out);
    }
}

// Copies a tree into inert objects, leaving out destroyed components and children. The map records
// which copy stands for each source id. References are not redirected here, because the map is
// complete only once the whole tree has been copied.
SceneObject& World::CopyTree(const SceneObject& source, ReferenceMap& map, std::vector<Component*>& copies)
{
    SceneObject& copy = NewObject(source.name());
    // Set before any component is attached, since ComponentAttached stops early for an inert owner
    // and so runs no Awake on a half-built copy.
    copy.m_inert = true;
    copy.m_activeSelf = source.m_activeSelf;
    copy.m_layer = source.m_layer;
    copy.m_tag = source.m_tag;
    copy.m_transform.m_localPosition = source.m_transform.m_localPosition;
    copy.m_transform.m_localRotation = source.m_transform.m_localRotation;
    copy.m_transform.m_localScale = source.m_transform.m_localScale;
    map.Add(source.Id(), &copy);
    for (const auto& c : source.m_components) {
        if (c->IsDestroyed()) {
            continue;
        }
        std::unique_ptr<Component> clone = c->Clone();
        Component& attached = copy.Attach(std::move(clone));
        map.Add(c->Id(), &attached);
        copies.push_back(&attached);
    }
    for (const Transform* child : source.m_transform.m_children) {
        if (child->gameObject().IsDestroyed()) {
            continue;
        }
        SceneObject& childCopy = CopyTree(child->gameObject(), map, copies);
        // Linked directly instead of through Reparent: the local values were copied as they are,
        // so no world position has to be preserved.
        childCopy.m_transform.m_parent = &copy.m_transform;
        copy.m_transform.m_children.push_back(&childCopy.m_transform);
    }
    return copy;
}

SceneObject& World::CopyAndAttach(const SceneObject& original, Transform* parent)
{
    ReferenceMap map;
    std::vector<Component*> copies;
    SceneObject& root = CopyTree(original, map, copies);
    const ComponentRegistry& registry = componentRegistry();
    // A separate pass after the copy, because a component on the root may refer to one on a child
    // that is copied later. References declared in the registry are remapped first, then the
    // component's own hook runs.
    for (Component* c : copies) {
        registry.RemapDeclaredReferences(*c, map);
        c->RemapReferences(map);
    }
    AttachTree(root, parent);
    return root;
}

SceneObject& World::Instantiate(const SceneObject& original, Transform* parent)
{
    SceneObject& root = CopyAndAttach(original, parent);
    RefreshActive(root);
    return root;
}

SceneObject& World::Instantiate(const SceneObject& original, const glm::vec3& position,
                                const glm::quat& rotation, Transform* parent)
{
    SceneObject& root = CopyAndAttach(original, parent);
    // Placed between linking and activation: the world position needs the final parent, and Awake
    // and OnEnable should already see the object where it belongs.
    root.m_transform.SetPositionAndRotation(position, rotation);
    RefreshActive(root);
    return root;
}

void World::Activate(SceneObject& templateRoot, Transform* parent)
{
    // AttachTree clears the inert flag, so a second Activate on the same object ends here instead
    // of linking it twice.
    if (!templateRoot.m_inert || templateRoot.IsDestroyed()) {
        LogError("scene", Str("Activate: object '", templateRoot.name(), "' is not a template"));
        return;
    }
    AttachTree(templateRoot, parent);
    RefreshActive(templateRoot);
}

// Does not check for an earlier entry; an object that is already a root must go through RemoveRoot
// first, or it would be listed twice.
void World::AddRoot(SceneObject& object, Scene& scene)
{
    object.m_sceneId = scene.m_id;
    scene.m_roots.push_back(&object);
}

void World::RemoveRoot(SceneObject& object)
{
    for (auto& s : m_scenes) {
        if (s->m_id == object.m_sceneId) {
            auto& roots = s->m_roots;
            // Erase-remove keeps the order of the remaining roots.
            roots.erase(std::remove(roots.begin(), roots.end(), &object), roots.end());
        }
    }
    object.m_sceneId = -1;
}

// Returns true when the child ends up under newParent, also when it was there already. Destroyed
// children, cycles and links between a template and a live tree are refused without changing
// anything.
bool World::Reparent(Transform& child, Transform* newParent, bool worldPositionStays)
{
    SceneObject& obj = child.gameObject();
    if (obj.IsDestroyed() || newParent == child.m_parent) {
        return newParent == child.m_parent;
    }
    // A cycle would make tree walks such as Collect recurse without end.
    if (newParent != nullptr && newParent->IsChildOf(child)) {
        LogError("scene", Str("refused to parent '", obj.name(), "' under its own descendant '",
                              newParent->gameObject().name(), "'"));
        return false;
    }
    // RefreshActive and ComponentAttached skip inert objects, so a mixed tree would be only partly
    // alive.
    if (newParent != nullptr && newParent->gameObject().m_inert != obj.m_inert) {
        LogError("scene", Str("refused to parent '", obj.name(), "' across a template and a live scene"));
        return false;
    }
    // Read before unlinking, because world values depend on the old parent. The scene is read here
    // too, so that an object turned into a root stays in the scene it came from.
    const glm::vec3 worldPos = child.position();
    const glm::quat worldRot = child.rotation();
    const glm::vec3 worldScale = child.lossyScale();
    Scene* oldScene = obj.scene();

    if (child.m_parent == nullptr) {
        RemoveRoot(obj);
    } else {
        child.DetachFromParentList();
    }
    if (newParent != nullptr) {
        child.m_parent = newParent;
        newParent->m_children.push_back(&child);
        // A template that loses its parent joins no scene; only live objects become scene roots.
        newParent->Touch();
    } else if (!obj.m_inert) {
        AddRoot(obj, oldScene ? *oldScene : (m_activeScene ? *m_activeScene : persistentScene()));
    }
    if (worldPositionStays) {
        // Solves for local values that give the old world values under the new parent. A world
        // scale of 6 under a parent scale of 2 becomes a local scale of 3; where the parent scale
        // is 0, the world value is kept to avoid dividing by zero.
        child.m_localPosition = newParent ? newParent->InverseTransformPoint(worldPos) : worldPos;
        child.m_localRotation = newParent ? glm::inverse(newParent->rotation()) * worldRot : worldRot;
        const glm::vec3 parentScale = newParent ? newParent->lossyScale() : glm::vec3(1.0f);
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        child.m_localScale = {div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y),
                              div(worldScale.z, parentScale.z)};
    }
    child.Touch();
    // The new parent may be active where the old one was not, or the reverse.
    RefreshActive(obj);
    return true;
}

// Moves the whole tree that holds the object, so its ancestors and siblings are kept as well. A
// Single load only unloads what loadedScenes returns, and that leaves the persistent scene out.
void World::DontDestroyOnLoad(SceneObject& object)
{
    SceneObject& root = object.m_transform.root().gameObject();
    if (root.m_inert || root.IsDestroyed()) {
        return;
    }
    RemoveRoot(root);
    AddRoot(root, persistentScene());
}

// --- lifecycle ---------------------------------------------------------------

void World::ComponentAttached(Component& c)
{
    ++m_componentChanges;
    SceneObject& o = *c.m_owner;
    if (o.m_inert) {
        return;  // a template or a tree being built: its lifecycle starts at activation
    }
    ListForPhases(c);
    if (!o.m_activeInHierarchy) {
        return;  // awoken when the object first becomes active
    }
    // Awake may destroy the component or switch its object off, so both are tested again before
    // OnEnable.
    Handle<Component> self(&c);
    // Set before the call, so that a handler which toggles the object does not get Awake a second
    // time through RefreshActive.
    c.m_awoken = true;
    c.Awake();
    if (self && c.m_enabled && o.m_activeInHierarchy) {
        EnableComponent(c);
    }
}

// Fires OnEnable only if every condition for it holds, so callers may call it freely.
// m_onEnableCalled pairs each OnEnable with at most one OnDisable and is set before the callback,
// which keeps nested calls from repeating it.
void World::EnableComponent(Component& c)
{
    SceneObject& o = *c.m_owner;
    if (o.m_inert || !o.m_activeInHierarchy || !c.m_awoken || c.m_onEnableCalled || !c.m_enabled ||
        c.IsDestroyed()) {
        return;
    }
    c.m_onEnableCalled = true;
    // The queue flag keeps a component that is toggled several times before RunStart down to one
    // entry.
    if (!c.m_started && !c.m_inStartQueue) {
        c.m_inStartQueue = true;
        m_startQueue.emplace_back(&c);
    }
    c.OnEnable();
}

// Leaves routines running; code that switches off or destroys an object stops them separately.
void World::DisableComponent(Component& c)
{
    if (!c.m_onEnableCalled) {
        return;
    }
    c.m_onEnableCalled = false;
    c.OnDisable();
}

// Recomputes the active state and passes a change down the tree. An object with m_activeSelf set
// under an inactive parent stays inactive. If the result is unchanged the walk ends, because
// children depend only on that value and their own flag.
void World::RefreshActive(SceneObject& object)
{
    if (object.IsDestroyed() || object.m_inert) {
        return;
    }
    const Transform* parent = object.m_transform.m_parent;
    const bool active =
        object.m_activeSelf && (parent == nullptr || parent->gameObject().m_activeInHierarchy);
    if (active == object.m_activeInHierarchy) {
        return;
    }
    // Stored before any callback, so a nested call compares against the new state.
    object.m_activeInHierarchy = active;
    Handle<SceneObject> self(&object);
    // Index loops: a callback may add components or children.
    for (std::size_t i = 0; i < object.m_components.size(); ++i) {
        Component& c = *object.m_components[i];
        if (c.IsDestroyed()) {
            continue;
        }
        if (active) {
            // Awake runs even for a disabled component; only OnEnable is withheld. Each component
            // gets both calls before the next one gets its Awake.
            if (!c.m_awoken) {
                c.m_awoken = true;
                c.Awake();
            }
            if (self && object.m_activeInHierarchy) {
                EnableComponent(c);
            }
        } else {
            DisableComponent(c);
            StopRoutinesOf(c);
        }
        if (!self || object.m_activeInHierarchy != active) {
            return;  // a callback destroyed or toggled this object; that call finished the work
        }
    }
    for (std::size_t i = 0; i < object.m_transform.m_children.size(); ++i) {
        RefreshActive(object.m_transform.m_children[i]->gameObject());
        if (!self || object.m_activeInHierarchy != active) {
            return;
        }
    }
}

void World::RunStart()
{
    m_startRunning.clear();
    // Swapped out so that a Start handler can enable other components while this list is walked;
    // those wait for the next RunStart.
    m_startRunning.swap(m_startQueue);
    for (const Handle<Component>& h : m_startRunning) {
        Component* c = h.Get();
        if (c == nullptr) {
            continue;
        }
        // Cleared before the checks below, or a component skipped while disabled could never be
        // queued again.
        c->m_inStartQueue = false;
        if (c->m_started || !c->isActiveAndEnabled()) {
            continue;  // queued again when it is next enabled
        }
        c->m_started = true;
        c->Start();
    }
    m_startRunning.clear();
}

void World::RunFixedUpdate()
{
    RunBehaviours(0, &Component::FixedUpdate);
}

void World::RunUpdate()
{
    RunBehaviours(1, &Component::Update);
}

void World::RunLateUpdate()
{
    RunBehaviours(2, &Component::LateUpdate);
}

// Calls one phase on started, enabled components. The length is fixed up front, so components
// listed by a callback wait for the next pass. Callbacks only append or null entries, which keeps
// the indices valid, and the slot is read again after each call.
void World::RunBehaviours(std::size_t phase, void (Component::*call)())
{
    std::vector<Component*>& list = m_phases[phase];
    // One bit per phase: phase 0 is 1, phase 1 is 2, phase 2 is 4.
    const std::uint8_t skips = static_cast<std::uint8_t>(1u << phase);
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c != nullptr && c->m_started && c->m_onEnableCalled && !c->IsDestroyed()) {
            (c->*call)();
            // The default body ran: the type has nothing for this phase.
            // (The call may have destroyed the component; it is still owned
            // until RunDestroy, and its slot is then already empty.)
            if ((c->m_skippedPhases & skips) != 0 && list[i] == c) {
                list[i] = nullptr;
                // Marks the component as unlisted; a stale index could later make UnlistFromPhases
                // empty a slot that belongs to another component.
                c->m_phaseIndex[phase] = static_cast<std::size_t>(-1);
                m_behavioursHaveHoles = true;
            }
        }
    }
}

void World::ListForPhases(Component& c)
{
    c.m_listed = true;
    for (std::size_t p = 0; p < m_phases.size(); ++p) {
        // Phases whose bit is already set are left out, so the component takes no slot there.
        if ((c.m_skippedPhases & (1u << p)) == 0) {
            c.m_phaseIndex[p] = m_phases[p].size();
            m_phases[p].push_back(&c);
        }
    }
}

void World::UnlistFromPhases(Component& c)
{
    for (std::size_t p = 0; p < m_phases.size(); ++p) {
        std::size_t& index = c.m_phaseIndex[p];
        // An unlisted index is the largest size_t and so fails this test. The slot is nulled
        // rather than erased, because RunBehaviours may be walking the list.
        if (index < m_phases[p].size()) {
            m_phases[p][index] = nullptr;
            m_behavioursHaveHoles = true;
        }
        index = static_cast<std::size_t>(-1);
    }
}

// --- destruction -------------------------------------------------------------

void World::Destroy(SceneObject* object)
{
    // The object stays alive and active until RunDestroy. Asking twice queues two handles, but by
    // the second one the object is already destroyed and nothing more happens.
    if (object != nullptr && !object->IsDestroyed() && !object->m_destroying) {
        m_pendingDestroy.emplace_back(object);
    }
}

void World::Destroy(Component* component)
{
    if (component != nullptr && !component->IsDestroyed()) {
        m_pendingComponentDestroy.emplace_back(component);
    }
}

// Runs the callbacks and unlinks the tree at once, but leaves the memory to RunDestroy, so a
// component may destroy its own object from a callback.
void World::DestroyImmediate(SceneObject* object)
{
    if (object == nullptr || object->IsDestroyed() || object->m_destroying) {
        return;
    }
    ++m_componentChanges;
    std::vector<SceneObject*> tree;
    Collect(*object, tree);
    for (SceneObject* o : tree) {
        // Flagged across the whole tree before any handler runs, so a nested destroy of one of
        // these objects returns at once.
        o->m_destroying = true;
    }
    // OnDisable everywhere first, then OnDestroy, as for a scene unload.
    for (SceneObject* o : tree) {
        const bool wasActive = o->m_activeInHierarchy;
        o->m_activeInHierarchy = false;
        for (std::size_t i = 0; i < o->m_components.size(); ++i) {
            Component& c = *o->m_components[i];
            if (wasActive) {
                DisableComponent(c);
            }
            StopRoutinesOf(c);
        }
    }
    for (SceneObject* o : tree) {
        for (std::size_t i = 0; i < o->m_components.size(); ++i) {
            Component& c = *o->m_components[i];
            // A component on an object that was never active has had no Awake, and so gets no
            // OnDestroy.
            if (c.m_awoken && !c.IsDestroyed()) {
                c.OnDestroy();
            }
        }
    }
    // Handlers may have added components or children meanwhile; take the tree again.
    tree.clear();
    Collect(*object, tree);
    // Only the top is unlinked; links inside the tree can stay, since all of it goes together.
    if (object->m_transform.m_parent != nullptr) {
        object->m_transform.DetachFromParentList();
    } else {
        RemoveRoot(*object);
    }
    for (SceneObject* o : tree) {
        for (auto& c : o->m_components) {
            // Stopped again, because OnDestroy handlers may have started new routines.
            StopRoutinesOf(*c);
            c->MarkDestroyed();
            UnlistFromPhases(*c);
        }
        o->MarkDestroyed();
        // Objects added by handlers missed the first flagging, and RunDestroy relies on the flag
        // to tell dying owners from living ones.
        o->m_destroying = true;
        // Leaves a null slot, so the m_worldIndex of other objects stays right until RunDestroy
        // packs the list.
        m_graveyard.push_back(std::move(m_objects[o->m_worldIndex]));
        m_objectsHaveHoles = true;
    }
}

// The component stays in its owner's list, marked destroyed, until RunDestroy. Erasing it here
// would shift the list under loops such as the one in RefreshActive.
void World::DestroyImmediate(Component* component)
{
    if (component == nullptr || component->IsDestroyed()) {
        return;
    }
    Component& c = *component;
    DisableComponent(c);
    StopRoutinesOf(c);
    if (c.m_awoken) {
        c.OnDestroy();
    }
    if (c.IsDestroyed()) {
        return;  // OnDestroy destroyed the whole object
    }
    StopRoutinesOf(c);
    c.MarkDestroyed();
    UnlistFromPhases(c);
    m_deadComponents.push_back(&c);
    ++m_componentChanges;
}

void World::RunDestroy()
{
    // If A's OnDestroy queues object B and B's queues object C, the three go in three rounds.
    // Whatever is left after the last round waits for the next call.
    for (int round = 0; round < kDestroyRounds; ++round) {
        if (m_pendingDestroy.empty() && m_pendingComponentDestroy.empty()) {
            break;
        }
        m_componentDestroyScratch.clear();
        // Swapped out so that handlers can queue more while the loop runs. Objects queued by a
        // component's OnDestroy still go in this same round, since their list is swapped later.
        m_componentDestroyScratch.swap(m_pendingComponentDestroy);
        for (const auto& h : m_componentDestroyScratch) {
            DestroyImmediate(h.Get());
        }
        m_destroyScratch.clear();
        m_destroyScratch.swap(m_pendingDestroy);
        for (const auto& h : m_destroyScratch) {
            DestroyImmediate(h.Get());
        }
    }
    // Free destroyed components of objects that live on (the others go with their object).
    for (Component* c : m_deadComponents) {
        // Reads the owner, which may itself be in the graveyard, so this loop must come before the
        // graveyards are cleared.
        SceneObject* owner = c->m_owner;
        if (owner->m_destroying) {
            continue;
        }
        auto& list = owner->m_components;
        ++m_componentChanges;
        list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                   list.end());
    }
    m_deadComponents.clear();
    m_graveyard.clear();
    m_componentGraveyard.clear();
    m_sceneGraveyard.clear();
    if (m_behavioursHaveHoles) {
        // Packs in place and keeps the call order: A, null, B becomes A, B, and B's index drops
        // from 2 to 1.
        for (std::size_t p = 0; p < m_phases.size(); ++p) {
            std::vector<Component*>& list = m_phases[p];
            std::size_t out = 0;
            for (Component* c : list) {
                if (c != nullptr) {
                    c->m_phaseIndex[p] = out;
                    list[out++] = c;
                }
            }
            list.resize(out);
        }
        m_behavioursHaveHoles = false;
    }
    if (m_objectsHaveHoles) {
        std::size_t out = 0;
        for (auto& o : m_objects) {
            if (o) {
                o->m_worldIndex = out;
                // With no hole before it, the pointer is moved onto itself; unique_ptr releases
                // before it resets, so the object is kept.
                m_objects[out++] = std::move(o);
            }
        }
        m_objects.resize(out);
        m_objectsHaveHoles = false;
    }
}

// Destroys all objects but keeps the scenes, emptied. Queued loads are dropped first.
void World::Clear()
{
    m_loadQueue.clear();
    for (auto& s : m_scenes) {
        // A copy, because DestroyImmediate removes each root from the scene's own list.
        const auto roots = s->GetRootGameObjects();
        for (SceneObject* root : roots) {
            DestroyImmediate(root);
        }
    }
    // Templates and detached trees.
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        if (m_objects[i] && m_objects[i]->m_transform.m_parent == nullptr) {
            DestroyImmediate(m_objects[i].get());
        }
    }
    m_pendingDestroy.clear();
    m_pendingComponentDestroy.clear();
    RunDestroy();
    m_startQueue.clear();
}

// Templates count too; only empty slots and destroyed objects are left out.
std::size_t World::ObjectCount() const
{
    std::size_t n = 0;
    for (const auto& o : m_objects) {
        n += (o && !o->IsDestroyed()) ? 1 : 0;
    }
    return n;
}

// A linear search in creation order, which packing preserves, so the oldest match wins.
SceneObject* World::Find(std::string_view name) const
{
    for (const auto& o : m_objects) {
        if (o && Eligible(*o, false) && o->name() == name) {
            return o.get();
        }
    }
    return nullptr;
}

// --- layers ------------------------------------------------------------------

void World::SetLayerName(int layer, std::string name)
{
    if (layer < 0 || layer > 31) {
        LogError("scene", Str("refused layer name for layer ", layer));
        return;
    }
    m_layerNames[static_cast<std::size_t>(layer)] = std::move(name);
}

int World::NameToLayer(std::string_view name) const
{
    for (std::size_t i = 0; i < m_layerNames.size(); ++i) {
        // An empty name would otherwise match the first unnamed slot.
        if (!name.empty() && m_layerNames[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const std::string& World::LayerToName(int layer) const
{
    // Static, so the returned reference stays valid for a layer out of range.
    static const std::string kEmpty;
    return (layer >= 0 && layer <= 31) ? m_layerNames[static_cast<std::size_t>(layer)] : kEmpty;
}

// --- scenes ------------------------------------------------------------------

void World::RegisterScene(std::string name, SceneBuilder builder)
{
    // Registering a name again replaces its builder.
    m_builders[std::move(name)] = std::move(builder);
}

bool World::UnregisterScene(std::string_view name)
{
    const auto it = m_builders.find(std::string(name));
    if (it == m_builders.end()) {
        return false;
    }
    // A load already queued under this name will fail in DoLoad, which looks the builder up again.
    m_builders.erase(it);
    return true;
}

bool World::HasScene(std::string_view name) const
{
    return m_builders.find(std::string(name)) != m_builders.end();
}

// True means the request was queued, not that the scene is loaded; RunSceneLoads carries it out.
bool World::LoadScene(std::string_view name, LoadSceneMode mode)
{
    if (!HasScene(name)) {
        LogError("scene", Str("cannot load scene '", name, "': no such scene"));
        return false;
    }
    m_loadQueue.push_back({std::string(name), mode, false});
    return true;
}

bool World::LoadSceneNow(std::string_view name, LoadSceneMode mode)
{
    if (!HasScene(name)) {
        LogError("scene", Str("cannot load scene '", name, "': no such scene"));
        return false;
    }
    return DoLoad({std::string(name), mode, false});
}

bool World::UnloadScene(std::string_view name)
{
    Scene* s = GetSceneByName(name);
    if (s == nullptr || s->isPersistent()) {
        LogError("scene", Str("cannot unload scene '", name, "': not loaded"));
        return false;
    }
    // The mode is only a filler here, as DoLoad handles unloading before it looks at the mode.
    m_loadQueue.push_back({std::string(name), LoadSceneMode::Additive, true});
    return true;
}

// Several loaded scenes may share a name; the one created first is returned.
Scene* World::GetSceneByName(std::string_view name) const
{
    for (const auto& s : m_scenes) {
        if (s->m_loaded && s->m_name == name) {
            return s.get();
        }
    }
    return nullptr;
}

std::vector<Scene*> World::loadedScenes() const
{
    std::vector<Scene*> out;
    for (const auto& s : m_scenes) {
        if (s->m_loaded && !s->isPersistent()) {
            out.push_back(s.get());
        }
    }
    return out;
}

void World::RunSceneLoads()
{
    if (m_loadQueue.empty()) {
        return;
    }
    // Taken off the queue before it runs, since a builder or listener may queue more. One request
    // is handled per call, so two queued loads need two calls.
    SceneRequest request = std::move(m_loadQueue.front());
    m_loadQueue.pop_front();
    DoLoad(request);
}

bool World::DoLoad(const SceneRequest& request)
{
    auto unload = [this](Scene& scene) {
        const auto roots = scene.GetRootGameObjects();
        for (SceneObject* root : roots) {
            DestroyImmediate(root);
        }
        // Cleared before the event is sent, so listeners can no longer find the scene by name.
        scene.m_loaded = false;
        scene.m_roots.clear();
        LogInfo("scene", Str("scene unloaded: ", scene.name()));
        m_onSceneUnloaded.Send(scene);
    };
    // Parks the scene until RunDestroy, so references handed to listeners outlive the event.
    auto retire = [this](Scene* scene) {
        for (auto it = m_scenes.begin(); it != m_scenes.end(); ++it) {
            if (it->get() == scene) {
                m_sceneGraveyard.push_back(std::move(*it));
                m_scenes.erase(it);
                return;
            }
        }
    };

    if (request.unload) {
        Scene* s = GetSceneByName(request.name);
        if (s == nullptr || s->isPersistent()) {
            return false;
        }
        unload(*s);
        retire(s);
        if (m_activeScene == s) {
            const auto loaded = loadedScenes();
            // Keeps an active scene at all times: the oldest one still loaded, or a fresh empty
            // one.
            m_activeScene = loaded.empty() ? &NewScene("Untitled") : loaded.front();
        }
        return true;
    }

    // Looked up before anything is unloaded, so an unknown name leaves the world as it was.
    auto it = m_builders.find(request.name);
    if (it == m_builders.end()) {
        LogError("scene", Str("cannot load scene '", request.name, "': no such scene"));
        return false;
    }
    if (request.mode == LoadSceneMode::Single) {
        for (Scene* s : loadedScenes()) {
            unload(*s);
            retire(s);
        }
    }
    Scene& scene = NewScene(request.name);
    Scene* previousActive = request.mode == LoadSceneMode::Single ? nullptr : m_activeScene;
    // Active while the builder runs, so that objects created without a parent land in the new
    // scene. After an additive load, the previous scene becomes active again if it is still
    // loaded.
    m_activeScene = &scene;
    LogInfo("scene", Str("loading scene: ", request.name, " (", ModeName(request.mode), ")"));
    SceneBuilder builder = it->second;  // a builder may register scenes while it runs
    builder(*this, scene);
    if (previousActive != nullptr && previousActive->m_loaded) {
        m_activeScene = previousActive;
    }
    LogInfo("scene", Str("scene loaded: ", request.name, " (", ModeName(request.mode), ")"));
    m_onSceneLoaded.Send(scene, request.mode);
    return true;
}

}  // namespace eng
