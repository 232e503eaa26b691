#pragma once

#include "eng/core/Object.h"
#include "eng/input/PointerEventData.h"
#include "eng/physics/CameraView.h"
#include "eng/physics/LayerMask.h"

#include <vector>

namespace eng {

class World;
class SceneObject;
class TouchFeed;
class UiHitTester;

// Routes the frame's touches to pointer handlers on UI elements and on
// objects with 3D colliders, UI first. A press goes to the object under the
// pointer (the first object, going up from the one hit, with a handler);
// release, drag and end of drag go to the object pressed; the drag begins
// once the pointer has moved dragThreshold pixels from the press; a click
// comes on release over the pressed object, before the end of the drag; enter
// and exit come as a pressed pointer moves across objects. Per release the
// order is: up, click, end drag, exit. Call Process once per frame after
// TouchFeed::BeginFrame. Main thread only.
class PointerSystem {
public:
    PointerSystem(World& world, TouchFeed& feed);
    // Over World::Main() and TouchFeed::Main().
    static PointerSystem& Main();

    // The camera whose view picks 3D colliders (none set: only UI is hit).
    void SetCamera(const CameraView& camera);
    // Not owned; null for no UI. The tester must outlive its registration.
    void SetUiHitTester(const UiHitTester* ui) { m_ui = ui; }
    // Layers of 3D colliders that take pointer hits.
    void SetPickMask(LayerMask mask) { m_pickMask = mask; }
    // Pixels; default 10.
    float dragThreshold = 10.0f;

    void Process();

    // The object under a screen point: a UI element, or else the object of
    // the nearest 3D collider in the pick mask; null for none.
    SceneObject* Pick(const glm::vec2& screenPoint, bool* isUi = nullptr,
                      glm::vec3* worldPoint = nullptr) const;
    // True when a UI element on one of the layers is under the point.
    bool IsOverUi(const glm::vec2& screenPoint, LayerMask layers = kAllLayers) const;
    // True when the pointer pressed on a UI element and is still down.
    bool IsPointerOverUi(int pointerId) const;

private:
    struct Pointer {
        int id = 0;
        PointerEventData data;
        Handle<SceneObject> press;
        Handle<SceneObject> click;
        Handle<SceneObject> drag;
        Handle<SceneObject> hover;
        bool pressOnUi = false;
    };
    Pointer& StateFor(int id);
    void Begin(Pointer& p, const glm::vec2& position);
    void Move(Pointer& p, const glm::vec2& position, const glm::vec2& delta);
    void End(Pointer& p, const glm::vec2& position, bool canceled);
    void Hit(Pointer& p, const glm::vec2& position);

    World& m_world;
    TouchFeed& m_feed;
    const UiHitTester* m_ui = nullptr;
    CameraView m_camera;
    bool m_hasCamera = false;
    LayerMask m_pickMask = kAllLayers;
    std::vector<Pointer> m_pointers;
};

}  // namespace eng
