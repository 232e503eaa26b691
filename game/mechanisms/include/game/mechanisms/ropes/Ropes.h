#pragma once

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/input/BeginDragHandler.h"
#include "eng/input/DragHandler.h"
#include "eng/input/PointerEnterHandler.h"
#include "eng/input/PointerExitHandler.h"
#include "eng/physics/LayerMask.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {
class EdgeCollider2D;
class HingeJoint2D;
class LineRenderer;
class Mesh;
class MeshRenderer;
class PolygonCollider2D;
class Rigidbody2D;
class SceneObject;
class Transform;
}  // namespace eng

namespace Game::Map {

// A rope: a chain of hinged bones hanging between two handles. The bones
// are built before the first frame; every physics step the rope's points,
// its mesh and its optional colliders are rebuilt from where the bones are.
// A rubber rope lengthens and thins when its handles move apart.
class BowlMovingHandlesObject : public eng::Component {
public:
    ENG_COMPONENT(BowlMovingHandlesObject)
    static void Describe(eng::TypeBuilder<BowlMovingHandlesObject>& t);

    // One bone of the rope (a handle or a chain link) and the hinges it owns.
    class Bone {
    public:
        enum class Types { Hand = 0, Chain = 1 };
        enum class Connection { Left = 0, Right = 1 };

        Bone() = default;
        Bone(eng::SceneObject& object, Types type);

        Types Type = Types::Chain;
        eng::Handle<eng::SceneObject> object;
        eng::Handle<eng::Rigidbody2D> body;
        glm::vec2 LeftPoint{0.0f};
        glm::vec2 RightPoint{0.0f};

        // A free hinge from this bone to the other, collisions between them off.
        void ConnectTo(const Bone& connectedBone, Connection connection);
        void SetAngle(float degrees);
        void SetRotation(float degrees);
        void SetScale(const glm::vec3& scale);
        static glm::vec3 GetScale(float lenght);
        glm::vec2 GetLeftPoint() const;
        glm::vec2 GetRightPoint() const;
        // Re-expresses the hinges' anchors in the bodies' current scale.
        void RefreshAnchors();
        void DisableJoints();
        std::size_t JointCount() const { return _hingeJoint2Ds.size(); }
        bool IsObject(const eng::SceneObject* o) const { return o != nullptr && object.Get() == o; }

    private:
        struct Link {
            eng::Handle<eng::HingeJoint2D> joint;
            eng::Handle<eng::SceneObject> connected;  // null: the hinge holds a world point
            glm::vec2 anchor{0.0f};                   // bone-local, like LeftPoint
            glm::vec2 connectedAnchor{0.0f};
        };
        std::vector<Link> _hingeJoint2Ds;
    };

    eng::Handle<eng::SceneObject> _handTarget0;
    eng::Handle<eng::SceneObject> _handTarget1;
    eng::Handle<eng::SceneObject> _hand0;
    eng::Handle<eng::SceneObject> _hand1;
    eng::Handle<eng::SceneObject> _templateBone;
    eng::Handle<eng::MeshRenderer> _meshFilterRope;
    eng::Handle<eng::PolygonCollider2D> _polygonColliderAllRope;
    eng::Handle<eng::PolygonCollider2D> _polygonColliderOnlySpaces;
    eng::Handle<eng::EdgeCollider2D> _edgeCollider;
    float _countBonesPerUnit = 2.0f;
    std::int32_t _countBones = 20;
    float _ropeWidthOriginal = 0.1f;
    float _ropeLenghtOriginal = 4.0f;
    bool _isRubber = false;
    bool _isOnPolygonColliderAllRope = false;
    bool _isOnPolygonColliderOnlySpaces = false;
    bool _isOnEdgeCollider = false;
    float _sagging = 1.0f;
    std::vector<eng::Handle<eng::SceneObject>> _bonesEditMode;

    const std::vector<Bone>& Bones() const { return _bones; }
    const std::vector<glm::vec2>& RopePoints() const { return _ropePoints; }
    const std::shared_ptr<eng::Mesh>& RopeMesh() const { return _meshRope; }
    // The rope's current length and width (after the last update).
    float Length() const { return m_length; }
    float Width() const { return m_width; }

    // Builds the bones once; the cutter calls it too, so it never reads an
    // unbuilt rope whatever the order of their first frames.
    void EnsureBuilt();
    void InitRope();
    void UpdateRope();
    // The editing tool's preview; the game only logs "Only Editor".
    void UpdateEditorVisualRope();

    void Start() override;
    void FixedUpdate() override;

private:
    std::vector<Bone> _bones;
    Bone _boneHand0;
    Bone _boneHand1;
    std::shared_ptr<eng::Mesh> _meshRope;
    std::vector<glm::vec2> _ropePoints;
    std::vector<glm::vec3> m_vertices;
    std::vector<std::vector<glm::vec2>> m_gapPaths;
    std::vector<glm::vec2> m_outline;
    bool m_built = false;
    float m_length = 0.0f;
    float m_width = 0.0f;
    float m_boneLength = -1.0f;
};

// Carries the editing tool's selection event; the game never raises it.
class BowlMovingHandleEditorSelect : public eng::Component {
public:
    ENG_COMPONENT(BowlMovingHandleEditorSelect)
    static void Describe(eng::TypeBuilder<BowlMovingHandleEditorSelect>& t);

    eng::Signal<> OnSelect;
};

// The rope cutter: draws the rope as one or two lines, marks its middle
// with scissors, and cuts it where a swipe crosses it; the two halves then
// fall free under the given gravity scale and mass. One cut per rope.
class RopeController : public eng::Component,
                       public eng::BeginDragHandler,
                       public eng::DragHandler,
                       public eng::PointerEnterHandler,
                       public eng::PointerExitHandler {
public:
    ENG_COMPONENT(RopeController)
    static void Describe(eng::TypeBuilder<RopeController>& t);

    using Bone = BowlMovingHandlesObject::Bone;

    eng::Handle<BowlMovingHandlesObject> bowl;
    eng::Handle<eng::LineRenderer> lineA;
    eng::Handle<eng::LineRenderer> lineB;
    eng::LayerMask cutMask = 0;
    eng::Handle<eng::SceneObject> scissors;
    float gravityMultiplier = 1.0f;
    float mass = 1.0f;
    std::int32_t smooth = 1;
    std::vector<Bone> bonesA;
    std::vector<Bone> bonesB;
    glm::vec2 startTouch{0.0f};
    bool isSplit = false;

    // Where the camera ray through a screen point meets the plane z = 0.
    // False (and the origin) without a level camera.
    static bool ScreenToWorldPoint(const glm::vec2& screenPoint, glm::vec3& worldPoint);
    void DrawRope(const std::vector<Bone>& bones, eng::LineRenderer* line);
    void TryCut(const glm::vec2& endTouch);
    void UpdateBones();

    void Start() override;
    void FixedUpdate() override;
    void OnBeginDrag(const eng::PointerEventData& data) override;
    void OnDrag(const eng::PointerEventData& data) override;
    void OnPointerEnter(const eng::PointerEventData& data) override;
    void OnPointerExit(const eng::PointerEventData& data) override;

private:
    void ResizeLines();
    std::vector<glm::vec3> m_points;
};

}  // namespace Game::Map
