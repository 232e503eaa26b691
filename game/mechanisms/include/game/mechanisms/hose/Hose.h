#pragma once

#include "eng/core/Object.h"
#include "eng/input/BeginDragHandler.h"
#include "eng/input/DragHandler.h"
#include "eng/input/EndDragHandler.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace eng {
class EdgeCollider2D;
class Mesh;
class MeshRenderer;
class Rigidbody2D;
class SceneObject;
class Spline;
}  // namespace eng

namespace Game::Mechanisms {

class HoseController;

// One piece of the hose's two walls: a body carried along the curve and two
// wall ends. Each wall collider's object sits at its wall end with an edge
// from (0, 0) to (0, 1); every step it is turned and stretched along y to
// reach the matching wall end of the previous segment.
class HoseSegment : public eng::Component {
public:
    ENG_COMPONENT(HoseSegment)
    static void Describe(eng::TypeBuilder<HoseSegment>& t);

    eng::Handle<eng::Rigidbody2D> Rig;
    eng::Handle<eng::SceneObject> LeftPoint;
    eng::Handle<eng::SceneObject> RightPoint;
    eng::Handle<eng::EdgeCollider2D> LeftCollider;
    eng::Handle<eng::EdgeCollider2D> RightCollider;
    eng::Handle<eng::SceneObject> leftNeighbour;
    eng::Handle<eng::SceneObject> rightNeighbour;

    // Stores the previous segment's wall ends, stretches the walls to them
    // and switches the wall objects on.
    void SetNeighbours(eng::SceneObject* leftPoint, eng::SceneObject* rightPoint);
    // Nothing while either collider or its wall end or neighbour is unset.
    void UpdateColliders();
};

// A draggable end of the hose. Dragged (not while the tap-to-start overlay
// shows), it follows the finger on a ring around the other handle, between
// the hose's shortest and longest reach, turning towards the nearest socket;
// released within `snapDistance` of that socket it seats there (kinematic),
// otherwise it goes dynamic and hangs on the hose's spring.
class HoseHandleController : public eng::Component,
                             public eng::BeginDragHandler,
                             public eng::DragHandler,
                             public eng::EndDragHandler {
public:
    ENG_COMPONENT(HoseHandleController)
    static void Describe(eng::TypeBuilder<HoseHandleController>& t);

    eng::Handle<eng::Rigidbody2D> rig2D;
    float rotationSpeed = 360.0f;  // degrees per second
    float snapDistance = 0.5f;     // world units
    eng::Handle<HoseController> hose;
    std::vector<eng::Handle<eng::SceneObject>> targets;
    eng::Handle<eng::SceneObject> handleB;
    eng::Handle<eng::SceneObject> currentTarget;
    eng::Handle<eng::SceneObject> rigTransform;
    glm::vec2 targetPos{0.0f};
    float sqrSnap = 0.25f;
    bool isActive = false;

    void Init(HoseController& rootHose, eng::SceneObject& secondHandle);
    void ChooseTarget();
    void ApplyRotation();
    void ConnectCheck();
    void Connect();
    // v with its length held to min..max; a zero v keeps zero.
    static glm::vec2 ClampMagnitude(const glm::vec2& v, float min, float max);
    static bool ScreenToWorldPoint(const glm::vec2& screenPoint, glm::vec3& worldPoint);

    void FixedUpdate() override;
    void OnBeginDrag(const eng::PointerEventData& data) override;
    void OnDrag(const eng::PointerEventData& data) override;
    void OnEndDrag(const eng::PointerEventData& data) override;
};

// The hose: segments placed along a curve between its two handles. Each
// physics step the curve's first control handles are set to the hose's
// length times `tangentMultiplier`, every inner segment is moved to its
// share of the curve's length, and every wall is re-stretched. The tube is
// drawn into `hoseMesh` (optional) as a strip along the curve, as wide as
// the segments' wall ends are apart.
class HoseController : public eng::Component {
public:
    ENG_COMPONENT(HoseController)
    static void Describe(eng::TypeBuilder<HoseController>& t);

    eng::Handle<eng::Spline> curve;
    eng::Handle<HoseHandleController> handA;
    eng::Handle<HoseHandleController> handB;
    eng::Handle<eng::SceneObject> targetsRoot;
    eng::Handle<eng::SceneObject> bonesRoot;
    float maxMultiplier = 1.5f;
    float minMultiplier = 0.5f;
    float tangentMultiplier = 0.3f;
    std::vector<eng::Handle<eng::SceneObject>> targets;
    std::vector<eng::Handle<HoseSegment>> bones;
    float maxLength = 0.0f;
    float minLength = 0.0f;
    eng::Handle<eng::Spline> math;
    eng::Handle<eng::MeshRenderer> hoseMesh;

    float MaxLength() const { return maxLength; }
    float MinLength() const { return minLength; }
    const std::vector<eng::Handle<eng::SceneObject>>& Targets() const { return targets; }
    const std::shared_ptr<eng::Mesh>& TubeMesh() const { return m_run.mesh; }

    // The authoring step: sockets from under `targetsRoot` (not the root,
    // not objects with a sprite), segments from handle A, `bonesRoot` and
    // handle B. Run at set-up when the file lists no segments.
    void CollectTargetsAndBones();
    void SetUp();
    void BezierAll();

    void Start() override;
    void FixedUpdate() override;

private:
    void BuildMesh();
    void UpdateMesh();

    // What the running hose made; a copy of the component starts afresh.
    struct Runtime {
        bool setUp = false;
        std::shared_ptr<eng::Mesh> mesh;
        float halfWidth = 0.0f;
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) { return *this; }
    };
    Runtime m_run;
};

}  // namespace Game::Mechanisms
