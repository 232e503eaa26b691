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

// The one pointer router of the game: routes the frame's touches to pointer
// handlers on UI elements and on objects with 3D colliders, asking the UI
// first (a UI element under the pointer hides the world below, even one
// without handlers). Every pointer's press, drag and click state lives here.
//
// Each kind of event goes to the nearest object, from the one hit upwards,
// with an enabled handler of that kind; every such handler of that object
// hears it. A press goes to the object under the pointer; release, drag and
// end of drag go to the objects chosen at the press; the drag begins once the
// pointer has moved dragThreshold pixels from the press; a click comes on
// release over the pressed object, before the end of the drag. When the drag
// begins on an object other than the pressed one (a list around a button),
// the pressed object hears its release then and no click follows. Enter and
// exit come only while a pointer is pressed, to every object along the path
// between the old and the new object under it (a press enters, a release or
// cancel exits). Per press the order is: enter, down, initialize potential
// drag; per release: up, click, end drag, exit. Handlers may destroy or
// switch off objects. Call Process once per frame after
// TouchFeed::BeginFrame. Main thread only.
//
// From the frame loop (Input phase):
//   TouchFeed::Main().BeginFrame();
//   PointerSystem::Main().Process();
class PointerSystem {
public:
    PointerSystem(World& world, TouchFeed& feed);
    // Over World::Main() and TouchFeed::Main().
    static PointerSystem& Main();

    // The camera whose view picks 3D colliders (none set: only UI is hit).
    void SetCamera(const CameraView& camera);
    // Not owned; null for no UI. The tester must outlive its registration.
    void SetUiHitTester(UiHitTester* ui) { m_ui = ui; }
    // Layers of 3D colliders that take pointer hits.
    void SetPickMask(LayerMask mask) { m_pickMask = mask; }
    // Pixels; default 10.
    float dragThreshold = 10.0f;

    void Process();

    // The object under a screen point: a UI element, or else the object of
    // the nearest 3D collider in the pick mask; null for none.
    SceneObject* Pick(const glm::vec2& screenPoint, bool* isUi = nullptr,
                      glm::vec3* worldPoint = nullptr) const;
    // The object of the nearest 3D collider in the pick mask under a screen
    // point, through the camera set last, whatever UI covers it; null for none.
    SceneObject* PickWorld(const glm::vec2& screenPoint, glm::vec3* worldPoint = nullptr) const;
    // True when a UI element on one of the layers is under the point.
    bool IsOverUi(const glm::vec2& screenPoint, LayerMask layers = kAllLayers) const;
    // True when the pointer pressed on a UI element and is still down.
    bool IsPointerOverUi(int pointerId) const;

private:
    struct Pointer {
        int id = 0;
        bool down = false;
        PointerEventData data;
        Handle<SceneObject> press;
        Handle<SceneObject> click;
        Handle<SceneObject> drag;
        Handle<SceneObject> hit;    // under the pointer now
        Handle<SceneObject> hover;  // hit when enter and exit were last told
        bool pressOnUi = false;
    };
    Pointer& StateFor(int id);
    void Begin(Pointer& p, const glm::vec2& position);
    void Move(Pointer& p, const glm::vec2& position);
    void End(Pointer& p, const glm::vec2& position, bool canceled);
    void Hit(Pointer& p, const glm::vec2& position);
    // The event data with the objects of its handles (a handler may have destroyed them).
    static PointerEventData& Data(Pointer& p);
    void Hover(Pointer& p, SceneObject* now);

    World& m_world;
    TouchFeed& m_feed;
    UiHitTester* m_ui = nullptr;
    CameraView m_camera;
    bool m_hasCamera = false;
    LayerMask m_pickMask = kAllLayers;
    std::vector<Pointer> m_pointers;
};

}  // namespace eng
