/*
 * Builds a rope from hinged bone copies between two handles, redraws it from the simulated bones
 * on each fixed step, and lets a swipe cut it in two. BowlMovingHandlesObject owns the bones: it
 * creates them once, then derives one list of points from their ends and feeds the strip mesh and
 * the optional colliders from it. RopeController takes its own copy of the bone list, so the rope
 * must be built first. It draws that list with line renderers and, on a cut, disables joints and
 * moves the tail of the list into a second one.
 */
#include "game/mechanisms/ropes/Ropes.h"

#include "game/core/VibrationModule.h"
#include "game/level/LevelCameraView.h"

#include "eng/core/Log.h"
#include "eng/input/PointerEventData.h"
#include "eng/physics/Collider2D.h"
#include "eng/physics/EdgeCollider2D.h"
#include "eng/physics/HingeJoint2D.h"
#include "eng/physics/Physics2D.h"
#include "eng/physics/PolygonCollider2D.h"
#include "eng/physics/QueryFilter2D.h"
#include "eng/physics/RaycastHit2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/render/LineRenderer.h"
#include "eng/render/Mesh.h"
#include "eng/render/MeshRenderer.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace Game::Map {

namespace {

constexpr float kRadToDeg = 57.29578f;

// A unit vector, or zero for one too short to have a direction.
glm::vec2 SafeNormalize(const glm::vec2& v)
{
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : glm::vec2(0.0f);
}

// The normal of a direction: (-y, x), unit length.
glm::vec2 NormalOf(const glm::vec2& direction)
{
    return SafeNormalize({-direction.y, direction.x});
}

// Spherical interpolation of two positions seen from the world origin: the
// direction turns, the length changes linearly.
glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t)
{
    // Halfway between (1, 0, 0) and (0, 3, 0) the direction is at 45 degrees and the length is 2,
    // giving about (1.41, 1.41, 0), where a straight blend would give (0.5, 1.5, 0).
    const float la = glm::length(a);
    const float lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) {
        return a + (b - a) * t;
    }
    const glm::vec3 ua = a / la;
    const glm::vec3 ub = b / lb;
    const float cosine = std::clamp(glm::dot(ua, ub), -1.0f, 1.0f);
    const float theta = std::acos(cosine);
    const float sine = std::sin(theta);
    // The sine vanishes for parallel and for opposite directions alike. A straight blend avoids
    // dividing by it.
    if (sine < 1e-5f) {
        return a + (b - a) * t;
    }
    const glm::vec3 direction = (std::sin((1.0f - t) * theta) * ua + std::sin(t * theta) * ub) / sine;
    return direction * (la + (lb - la) * t);
}

glm::quat AboutForward(float degrees)
{
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
}

}  // namespace

// --- Bone -------------------------------------------------------------------------

BowlMovingHandlesObject::Bone::Bone(eng::SceneObject& o, Types type)
    : Type(type), object(&o), body(o.GetComponent<eng::Rigidbody2D>())
{
    if (type == Types::Chain) {
        // The ends are half a unit from the centre in local space, so the x scale of a chain bone
        // is its length.
        LeftPoint = {-0.5f, 0.0f};
        RightPoint = {0.5f, 0.0f};
    }
}

void BowlMovingHandlesObject::Bone::ConnectTo(const Bone& connectedBone, Connection connection)
{
    eng::SceneObject* o = object.Get();
    if (o == nullptr || o->GetComponent<eng::Rigidbody2D>() == nullptr) {
        // A joint needs a body of its own; the other bone's joint still holds this one.
        return;
    }
    auto& joint = o->AddComponent<eng::HingeJoint2D>();
    // Neighbouring bones meet at their ends, so collision between the two joined bodies is
    // switched off.
    joint.SetEnableCollision(false);
    joint.SetAutoConfigureConnectedAnchor(false);
    joint.SetConnectedBody(connectedBone.body.Get());
    Link link;
    link.joint = eng::Handle<eng::HingeJoint2D>(&joint);
    link.connected = connectedBone.object;
    if (connection == Connection::Right) {
        // The minus sign mirrors a point to the opposite end. For two chain bones this puts the
        // anchor at (0.5, 0), the right end of this bone, and the connected anchor at (-0.5, 0),
        // the left end of the next one.
        link.anchor = -LeftPoint;
        link.connectedAnchor = -connectedBone.RightPoint;
    } else {
        link.anchor = -RightPoint;
        link.connectedAnchor = -connectedBone.LeftPoint;
    }
    _hingeJoint2Ds.push_back(link);
    RefreshAnchors();
}

void BowlMovingHandlesObject::Bone::RefreshAnchors()
{
    eng::SceneObject* o = object.Get();
    if (o == nullptr) {
        return;
    }
    const glm::vec3 scale = o->transform().lossyScale();
    // The links keep the unscaled anchors, so this can be run again after any scale change without
    // the factors piling up. A joint or neighbour that no longer exists is skipped.
    for (Link& link : _hingeJoint2Ds) {
        eng::HingeJoint2D* joint = link.joint.Get();
        if (joint == nullptr) {
            continue;
        }
        // Bone points are in the scaled local space; the engine's anchors are unscaled.
        joint->SetAnchor(link.anchor * glm::vec2(scale));
        eng::SceneObject* other = link.connected.Get();
        if (other == nullptr) {
            continue;
        }
        if (joint->connectedBody() != nullptr) {
            joint->SetConnectedAnchor(link.connectedAnchor * glm::vec2(other->transform().lossyScale()));
        } else {
            // A handle without a body: the hinge holds the handle's world point.
            joint->SetConnectedAnchor(
                glm::vec2(other->transform().TransformPoint({link.connectedAnchor, 0.0f})));
        }
    }
}

void BowlMovingHandlesObject::Bone::DisableJoints()
{
    // Only the joints created on this bone are switched off. A neighbour's joint that points at
    // this bone is in the neighbour's list and keeps holding.
    for (Link& link : _hingeJoint2Ds) {
        if (eng::HingeJoint2D* joint = link.joint.Get()) {
            joint->SetEnabled(false);
        }
    }
}

void BowlMovingHandlesObject::Bone::SetAngle(float degrees)
{
    SetRotation(degrees);
}

void BowlMovingHandlesObject::Bone::SetRotation(float degrees)
{
    if (eng::SceneObject* o = object.Get()) {
        o->transform().SetLocalRotation(AboutForward(degrees));
    }
}

void BowlMovingHandlesObject::Bone::SetScale(const glm::vec3& scale)
{
    if (eng::SceneObject* o = object.Get()) {
        o->transform().SetLocalScale(scale);
    }
}

glm::vec3 BowlMovingHandlesObject::Bone::GetScale(float lenght)
{
    // All three sizes follow from the length: a bone 0.2 long is 0.124 high and 0.041 deep.
    return {lenght, 0.62f * lenght, 0.205f * lenght};
}

glm::vec2 BowlMovingHandlesObject::Bone::GetLeftPoint() const
{
    const eng::SceneObject* o = object.Get();
    // A bone whose object is gone reports the world origin, which callers cannot tell from a real
    // position.
    return o != nullptr ? glm::vec2(o->transform().TransformPoint({LeftPoint, 0.0f})) : glm::vec2(0.0f);
}

glm::vec2 BowlMovingHandlesObject::Bone::GetRightPoint() const
{
    const eng::SceneObject* o = object.Get();
    return o != nullptr ? glm::vec2(o->transform().TransformPoint({RightPoint, 0.0f})) : glm::vec2(0.0f);
}

// --- BowlMovingHandlesObject ---------------------------------------------------------

void BowlMovingHandlesObject::Describe(eng::TypeBuilder<BowlMovingHandlesObject>& t)
{
    t.Ref("_handTarget0", &BowlMovingHandlesObject::_handTarget0);
    t.Ref("_handTarget1", &BowlMovingHandlesObject::_handTarget1);
    t.Ref("_hand0", &BowlMovingHandlesObject::_hand0, true);
    t.Ref("_hand1", &BowlMovingHandlesObject::_hand1, true);
    t.Ref("_templateBone", &BowlMovingHandlesObject::_templateBone, true);
    t.Ref("_meshFilterRope", &BowlMovingHandlesObject::_meshFilterRope);
    t.Ref("_polygonColliderAllRope", &BowlMovingHandlesObject::_polygonColliderAllRope);
    t.Ref("_polygonColliderOnlySpaces", &BowlMovingHandlesObject::_polygonColliderOnlySpaces);
    t.Ref("_edgeCollider", &BowlMovingHandlesObject::_edgeCollider);
    t.Field("_countBonesPerUnit", &BowlMovingHandlesObject::_countBonesPerUnit, 2.0f).Min(0.0);
    t.Field("_countBones", &BowlMovingHandlesObject::_countBones, 20).Range(1, 200);
    t.Field("_ropeWidthOriginal", &BowlMovingHandlesObject::_ropeWidthOriginal, 0.1f).Min(0.0);
    t.Field("_ropeLenghtOriginal", &BowlMovingHandlesObject::_ropeLenghtOriginal, 4.0f).Min(0.001);
    t.Field("_isRubber", &BowlMovingHandlesObject::_isRubber, false);
    t.Field("_isOnPolygonColliderAllRope", &BowlMovingHandlesObject::_isOnPolygonColliderAllRope, false);
    t.Field("_isOnPolygonColliderOnlySpaces", &BowlMovingHandlesObject::_isOnPolygonColliderOnlySpaces,
            false);
    t.Field("_isOnEdgeCollider", &BowlMovingHandlesObject::_isOnEdgeCollider, false);
    t.Field("_sagging", &BowlMovingHandlesObject::_sagging, 1.0f);
    t.RefList("_bonesEditMode", &BowlMovingHandlesObject::_bonesEditMode);
}

void BowlMovingHandlesObject::Start()
{
    EnsureBuilt();
}

void BowlMovingHandlesObject::EnsureBuilt()
{
    // Both Start and RopeController::Start come through here, so whichever runs first builds the
    // rope and the other finds it ready.
    if (!m_built) {
        InitRope();
    }
}

void BowlMovingHandlesObject::InitRope()
{
    // Set before the checks below, so a rope with missing references warns once and is not tried
    // again by EnsureBuilt. Its bone list stays empty, which UpdateRope takes as nothing to do.
    m_built = true;
    for (const auto& preview : _bonesEditMode) {
        if (eng::SceneObject* o = preview.Get()) {
            o->SetActive(false);
        }
    }
    if (eng::MeshRenderer* renderer = _meshFilterRope.Get()) {
        // The rope rewrites its vertices all the time, so it works on its own copy and leaves the
        // mesh that the renderer came with untouched.
        _meshRope = renderer->mesh() != nullptr ? std::make_shared<eng::Mesh>(*renderer->mesh())
                                                : std::make_shared<eng::Mesh>("Rope");
        renderer->SetMesh(_meshRope);
    }
    eng::SceneObject* hand0 = _hand0.Get();
    eng::SceneObject* hand1 = _hand1.Get();
    eng::SceneObject* templ = _templateBone.Get();
    // Bones from an earlier build are destroyed before the list is cleared, because the list holds
    // the handles needed to find them.
    for (Bone& bone : _bones) {
        if (eng::SceneObject* o = bone.object.Get()) {
            gameObject().world().Destroy(o);
        }
    }
    _bones.clear();
    if (hand0 == nullptr || hand1 == nullptr || templ == nullptr || _countBones < 1) {
        eng::LogWarning("rope",
                        "BowlMovingHandlesObject needs two handles, a bone template and at least one bone");
        return;
    }
    _boneHand0 = Bone(*hand0, Bone::Types::Hand);
    _boneHand1 = Bone(*hand1, Bone::Types::Hand);

    eng::Transform& self = transform();
    // Positions are taken in this object's local space, since the bones become its children and
    // are placed by local position.
    const glm::vec3 h0 = self.InverseTransformPoint(hand0->transform().position());
    const glm::vec3 h1 = self.InverseTransformPoint(hand1->transform().position());
    const glm::vec3 d = h1 - h0;
    const float angle = std::atan2(d.y, d.x) * kRadToDeg;
    const glm::vec3 scale = Bone::GetScale(glm::length(d) / static_cast<float>(_countBones));
    m_boneLength = scale.x;

    _bones.reserve(static_cast<std::size_t>(_countBones));
    for (std::int32_t i = 0; i < _countBones; ++i) {
        eng::SceneObject& copy = gameObject().world().Instantiate(*templ, &self);
        // The copies stay inactive until position, scale and joints are all set, so the simulation
        // does not act on a half-built chain.
        copy.SetActive(false);
        _bones.emplace_back(copy, Bone::Types::Chain);
    }
    for (std::size_t i = 0; i < _bones.size(); ++i) {
        Bone& bone = _bones[i];
        // This is the centre of bone i as a fraction of the span. With 20 bones the first sits at
        // 0.025 and the last at 0.975, so their outer ends touch the handles.
        const float f =
            std::clamp((static_cast<float>(i) + 0.5f) / static_cast<float>(_countBones), 0.0f, 1.0f);
        bone.object.Get()->transform().SetLocalPosition(h0 + d * f);
        bone.SetRotation(angle);
        bone.SetScale(scale);
    }
    _boneHand0.ConnectTo(_bones.front(), Bone::Connection::Right);
    _boneHand1.ConnectTo(_bones.back(), Bone::Connection::Left);
    // Each bone gets a joint to both sides, so two neighbouring bones are held by two hinges, one
    // on each body. To part them, both have to be disabled, which is what the cut relies on.
    for (std::size_t i = 0; i < _bones.size(); ++i) {
        _bones[i].ConnectTo(i == 0 ? _boneHand0 : _bones[i - 1], Bone::Connection::Left);
        _bones[i].ConnectTo(i + 1 == _bones.size() ? _boneHand1 : _bones[i + 1], Bone::Connection::Right);
    }
    for (Bone& bone : _bones) {
        bone.object.Get()->SetActive(true);
    }

    // Each bone gives two points and the handles one each, and each segment between points gets
    // four vertices. With 20 bones that is 42 points, 41 segments and 164 vertices. These sizes
    // stay fixed until the next build, so UpdateRope writes into the buffers by index.
    const std::size_t n = 2 * _bones.size() + 2;
    const std::size_t v = 4 * (n - 1);
    _ropePoints.assign(n, glm::vec2(0.0f));
    m_vertices.assign(v, glm::vec3(0.0f));
    m_outline.assign(v, glm::vec2(0.0f));
    m_gapPaths.assign(_bones.size() + 1, std::vector<glm::vec2>(4, glm::vec2(0.0f)));
    if (_meshRope != nullptr) {
        _meshRope->Clear();
        std::vector<std::uint32_t> triangles;
        triangles.reserve(3 * v - 6);
        // The step is two vertices, not four, so the strip also covers the join between the end of
        // one segment and the start of the next. With 164 vertices this makes 81 quads, or 486
        // indices, matching the reserved 3 * v - 6.
        for (std::uint32_t k = 0; k + 4 <= v; k += 2) {
            triangles.insert(triangles.end(), {k, k + 1, k + 2, k + 1, k + 3, k + 2});
        }
        _meshRope->EditVertices().assign(v, glm::vec3(0.0f));
        _meshRope->EditUv().assign(v, glm::vec2(0.0f));
        _meshRope->EditTriangles() = std::move(triangles);
        _meshRope->Apply();
    }
    // Fills the points, colliders and mesh at once and moves the bones from the handle spacing to
    // their proper length, without waiting for the next physics step.
    UpdateRope();
}

void BowlMovingHandlesObject::FixedUpdate()
{
    UpdateRope();
}

void BowlMovingHandlesObject::UpdateRope()
{
    eng::SceneObject* hand0 = _hand0.Get();
    eng::SceneObject* hand1 = _hand1.Get();
    if (_bones.empty() || hand0 == nullptr || hand1 == nullptr) {
        return;
    }
    eng::Transform& self = transform();
    const float z = self.position().z;
    const std::size_t count = _bones.size();
    const std::size_t n = 2 * count + 2;
    auto toLocal = [&](const glm::vec2& world) { return glm::vec2(self.InverseTransformPoint({world, z})); };

    // 1. The points: handle, both ends of every bone, handle.
    _ropePoints[0] = glm::vec2(self.InverseTransformPoint(hand0->transform().position()));
    _ropePoints[n - 1] = glm::vec2(self.InverseTransformPoint(hand1->transform().position()));
    for (std::size_t i = 0; i < count; ++i) {
        _ropePoints[2 * i + 1] = toLocal(_bones[i].GetLeftPoint());
        _ropePoints[2 * i + 2] = toLocal(_bones[i].GetRightPoint());
    }

    // 2-3. Length, width and the bones' scale.
    const float rest = _ropeLenghtOriginal;
    // A rubber rope follows the distance between the handles but never gets shorter than its rest
    // length. Any other rope keeps the rest length wherever the handles are.
    m_length = _isRubber ? std::max(_sagging * glm::length(_ropePoints[n - 1] - _ropePoints[0]), rest) : rest;
    // Keeps width squared times length constant, so a stretched rope gets thinner: a rest length
    // of 4 pulled to 9 leaves two thirds of the width.
    m_width = _ropeWidthOriginal * std::sqrt(rest / m_length);
    const float w = m_width * 0.5f;
    const glm::vec3 scale = Bone::GetScale(m_length / static_cast<float>(count));
    for (Bone& bone : _bones) {
        bone.SetScale(scale);
    }
    // Anchors depend on the bones' scale, so they are recomputed only when the length has changed.
    // All bones must have their new scale first, because an anchor also reads the scale of the
    // neighbour.
    if (scale.x != m_boneLength) {
        m_boneLength = scale.x;
        for (Bone& bone : _bones) {
            bone.RefreshAnchors();
        }
        _boneHand0.RefreshAnchors();
        _boneHand1.RefreshAnchors();
    }

    // 4. The strip: four vertices per segment, each end offset along its normal.
    const auto& p = _ropePoints;
    auto outgoing = [&](std::size_t j) {
        glm::vec2 dir = p[j + 1] - p[j];
        // Hinged bone ends nearly coincide, so the segment between them may have no usable
        // direction. The point after next then supplies it, here along the following bone. The
        // limit is the square of the one in SafeNormalize.
        if (j > 0 && glm::dot(dir, dir) < 1e-10f && j + 2 < n) {
            dir = p[j + 2] - p[j];
        }
        return dir;
    };
    auto incoming = [&](std::size_t j) {
        glm::vec2 dir = p[j] - p[j - 1];
        // The mirror case for the end of a segment: the direction comes from one point further
        // back, along the previous bone.
        if (j + 1 < n && glm::dot(dir, dir) < 1e-10f && j > 1) {
            dir = p[j] - p[j - 2];
        }
        return dir;
    };
    for (std::size_t s = 0; s + 1 < n; ++s) {
        const glm::vec2 nStart = NormalOf(outgoing(s));
        const glm::vec2 nEnd = NormalOf(incoming(s + 1));
        m_vertices[4 * s] = glm::vec3(p[s] - w * nStart, 0.0f);
        m_vertices[4 * s + 1] = glm::vec3(p[s] + w * nStart, 0.0f);
        m_vertices[4 * s + 2] = glm::vec3(p[s + 1] - w * nEnd, 0.0f);
        m_vertices[4 * s + 3] = glm::vec3(p[s + 1] + w * nEnd, 0.0f);
    }
    const std::size_t v = m_vertices.size();

    // 5. The outline: the minus side forwards, the plus side back.
    if (eng::PolygonCollider2D* outline = _polygonColliderAllRope.Get()) {
        outline->SetEnabled(_isOnPolygonColliderAllRope);
        if (_isOnPolygonColliderAllRope) {
            std::size_t k = 0;
            // The even vertices are the minus side and the odd ones the plus side. Going up one
            // and down the other gives a closed loop without a crossing, and the two halves
            // together fill m_outline exactly.
            for (std::size_t i = 0; i < v; i += 2) {
                m_outline[k++] = glm::vec2(m_vertices[i]);
            }
            for (std::size_t i = v; i >= 2; i -= 2) {
                m_outline[k++] = glm::vec2(m_vertices[i - 1]);
            }
            outline->SetPaths({m_outline});
        }
    }
    // 6. The gaps: one quad per even segment (handle-bone and bone-bone joins).
    if (eng::PolygonCollider2D* gaps = _polygonColliderOnlySpaces.Get()) {
        gaps->SetEnabled(_isOnPolygonColliderOnlySpaces);
        if (_isOnPolygonColliderOnlySpaces) {
            for (std::size_t i = 0; i < m_gapPaths.size(); ++i) {
                const std::size_t s = 2 * i;
                // The last two are swapped against the strip order 0, 1, 2, 3, which would zigzag
                // across the quad instead of going round it.
                m_gapPaths[i][0] = glm::vec2(m_vertices[4 * s]);
                m_gapPaths[i][1] = glm::vec2(m_vertices[4 * s + 1]);
                m_gapPaths[i][2] = glm::vec2(m_vertices[4 * s + 3]);
                m_gapPaths[i][3] = glm::vec2(m_vertices[4 * s + 2]);
            }
            gaps->SetPaths(m_gapPaths);
        }
    }
    // 7. The edge through the points.
    if (eng::EdgeCollider2D* edge = _edgeCollider.Get()) {
        edge->SetEnabled(_isOnEdgeCollider);
        if (_isOnEdgeCollider) {
            edge->SetEdgeRadius(scale.y / 4.0f);
            edge->SetPoints(_ropePoints);
        }
    }

    // 8-10. The mesh, when it is shown.
    eng::MeshRenderer* renderer = _meshFilterRope.Get();
    // Only the mesh work is skipped for a hidden rope. The bones and colliders above are already
    // up to date, so play does not depend on the renderer.
    if (renderer == nullptr || _meshRope == nullptr || !renderer->gameObject().activeInHierarchy()) {
        return;
    }
    auto& vertices = _meshRope->EditVertices();
    auto& uv = _meshRope->EditUv();
    vertices = m_vertices;
    uv.resize(v);
    uv[0] = {0.0f, -w};
    uv[1] = {0.0f, w};
    float u = 0.0f;
    for (std::size_t k = 2; k + 1 < v; k += 2) {
        const glm::vec3 previous = (m_vertices[k - 2] + m_vertices[k - 1]) * 0.5f;
        const glm::vec3 current = (m_vertices[k] + m_vertices[k + 1]) * 0.5f;
        u += glm::length(current - previous);
        uv[k] = {u, -m_width};
        uv[k + 1] = {u, m_width};
    }
    if (u > 0.0f) {
        // Scales u so that it ends at the rest length however far the rope is drawn out. With a
        // rest length of 4 and a drawn length of 8 each u is halved, so a texture stretches with
        // the rope instead of repeating more often.
        const float stretch = rest / u;
        for (glm::vec2& point : uv) {
            point.x *= stretch;
        }
    }
    _meshRope->Apply();
    _meshRope->RecalculateNormals();
}

void BowlMovingHandlesObject::UpdateEditorVisualRope()
{
    eng::LogInfo("rope", "Only Editor");
}

// --- BowlMovingHandleEditorSelect -------------------------------------------------------

void BowlMovingHandleEditorSelect::Describe(eng::TypeBuilder<BowlMovingHandleEditorSelect>& /*t*/) {}

// --- RopeController ---------------------------------------------------------------------

void RopeController::Describe(eng::TypeBuilder<RopeController>& t)
{
    t.Ref("bowl", &RopeController::bowl, true);
    t.Ref("lineA", &RopeController::lineA);
    t.Ref("lineB", &RopeController::lineB);
    t.Field("cutMask", &RopeController::cutMask, eng::LayerMask{0});
    t.Ref("scissors", &RopeController::scissors);
    t.Field("gravityMultiplier", &RopeController::gravityMultiplier, 1.0f);
    t.Field("mass", &RopeController::mass, 1.0f).Min(0.0001);
    t.Field("smooth", &RopeController::smooth, 1).Range(1, 64);
}

void RopeController::Start()
{
    BowlMovingHandlesObject* rope = bowl.Get();
    if (rope == nullptr) {
        return;
    }
    // The copy below includes each bone's joint handles, which exist only after the build. Copying
    // earlier would give an empty list.
    rope->EnsureBuilt();
    bonesA = rope->Bones();
    ResizeLines();
    if (!bonesA.empty()) {
        const eng::SceneObject* first = bonesA.front().object.Get();
        // The line is as wide as a bone is high, taken once here. Both lines get it now, although
        // the second has no bones to draw until a cut.
        const float width = first != nullptr ? first->transform().localScale().y : 0.0f;
        for (eng::LineRenderer* line : {lineA.Get(), lineB.Get()}) {
            if (line != nullptr) {
                line->widthMultiplier = width;
            }
        }
    }
}

void RopeController::ResizeLines()
{
    // Each bone gives smooth points and the free end adds one, so 20 bones with smooth 4 need 81.
    // Reserving for the longer half spares DrawRope from growing the buffer. The counts must be
    // set again whenever the bone lists change.
    const std::size_t most = static_cast<std::size_t>(smooth) * std::max(bonesA.size(), bonesB.size()) + 1;
    m_points.reserve(most);
    if (eng::LineRenderer* line = lineA.Get()) {
        line->SetPositionCount(smooth * static_cast<int>(bonesA.size()) + 1);
    }
    if (eng::LineRenderer* line = lineB.Get()) {
        line->SetPositionCount(smooth * static_cast<int>(bonesB.size()) + 1);
    }
}

void RopeController::FixedUpdate()
{
    DrawRope(bonesA, lineA.Get());
    DrawRope(bonesB, lineB.Get());
    eng::SceneObject* marker = scissors.Get();
    if (isSplit || marker == nullptr || bonesA.empty()) {
        return;
    }
    // The marker follows the middle bone, index 10 of 20, until the cut hides it.
    if (const eng::SceneObject* middle = bonesA[bonesA.size() / 2].object.Get()) {
        marker->transform().SetPosition(middle->transform().position() - glm::vec3(0.0f, 0.0f, 0.5f));
    }
}

void RopeController::DrawRope(const std::vector<Bone>& bones, eng::LineRenderer* line)
{
    if (bones.empty() || line == nullptr) {
        return;
    }
    const float z = transform().position().z - 0.2f;
    const std::size_t steps = static_cast<std::size_t>(smooth);
    m_points.resize(steps * bones.size() + 1);
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const glm::vec3 from(bones[i].GetLeftPoint(), z);
        // A span runs to the left end of the next bone rather than to this bone's right end, so
        // small hinge gaps leave no break in the line. Only the last bone uses its own right end.
        const glm::vec3 to(i + 1 == bones.size() ? bones[i].GetRightPoint() : bones[i + 1].GetLeftPoint(), z);
        for (std::size_t j = 0; j < steps; ++j) {
            // The first step returns the start point itself, so with smooth 1 the line simply
            // links the bone ends.
            m_points[i * steps + j] = Slerp(from, to, static_cast<float>(j) / static_cast<float>(steps));
        }
    }
    m_points.back() = glm::vec3(bones.back().GetRightPoint(), z);
    line->SetPositions(m_points);
}

bool RopeController::ScreenToWorldPoint(const glm::vec2& screenPoint, glm::vec3& worldPoint)
{
    // Cleared first so that the output is defined even when the projection fails.
    worldPoint = glm::vec3(0.0f);
    return LevelCameraView::ScreenToPlane(screenPoint, worldPoint);
}

void RopeController::OnPointerEnter(const eng::PointerEventData& data)
{
    glm::vec3 world;
    if (ScreenToWorldPoint(data.position, world)) {
        startTouch = glm::vec2(world);
    }
}

void RopeController::OnBeginDrag(const eng::PointerEventData& data)
{
    OnPointerEnter(data);
}

void RopeController::OnPointerExit(const eng::PointerEventData& data)
{
    glm::vec3 world;
    if (ScreenToWorldPoint(data.position, world)) {
        // startTouch stays where the swipe began, so each drag event tests the whole straight line
        // from there to the pointer, and a fast swipe cannot jump over the rope between two
        // events.
        TryCut(glm::vec2(world));
    }
}

void RopeController::OnDrag(const eng::PointerEventData& data)
{
    OnPointerExit(data);
}

void RopeController::UpdateBones()
{
    for (Bone& bone : bonesA) {
        if (eng::Rigidbody2D* body = bone.body.Get()) {
            body->SetGravityScale(gravityMultiplier);
            body->SetMass(mass);
        }
    }
}

void RopeController::TryCut(const glm::vec2& endTouch)
{
    // A rope is cut at most once, and it needs two bones so that each half keeps at least one.
    if (isSplit || bonesA.size() < 2) {
        return;
    }
    const glm::vec2 swipe = endTouch - startTouch;
    const float distance = glm::length(swipe);
    // Without movement there is no direction, and the division below would be by zero.
    if (distance <= 0.0f) {
        return;
    }
    eng::RaycastHit2D hit;
    eng::QueryFilter2D filter;
    filter.layerMask = cutMask;
    if (!eng::Physics2D::Main().Raycast(startTouch, swipe / distance, distance, hit, filter) ||
        hit.collider == nullptr) {
        return;
    }
    const eng::SceneObject* hitObject = &hit.collider->gameObject();
    const auto found =
        std::find_if(bonesA.begin(), bonesA.end(), [&](const Bone& b) { return b.IsObject(hitObject); });
    if (found == bonesA.end()) {
        // Something else on the cut layers: the rope stays whole and the swipe goes on.
        return;
    }
    const std::size_t f = static_cast<std::size_t>(found - bonesA.begin());
    const std::size_t last = bonesA.size() - 1;
    const float dl = glm::length(hit.point - found->GetLeftPoint());
    const float dr = glm::length(hit.point - found->GetRightPoint());
    std::size_t g = 0;
    // The cut goes to the joint nearer to the hit point. A hit on bone 5 near its right end picks
    // bone 6, near its left end bone 4. At either end of the rope the only neighbour is taken
    // instead.
    if (dl > dr) {
        g = f < last ? f + 1 : f - 1;
    } else {
        g = f > 0 ? f - 1 : f + 1;
    }
    // Must run before the split, while bonesA still holds the whole rope, so that both halves get
    // the new gravity and mass.
    UpdateBones();
    // Both bones are needed, as each has its own hinge to the other. The bones further out keep
    // their joints to these two, so the halves stay connected up to the cut.
    bonesA[f].DisableJoints();
    bonesA[g].DisableJoints();
    if (eng::SceneObject* marker = scissors.Get()) {
        marker->SetActive(false);
    }
    isSplit = true;
    // The higher of the two indices starts the second half. With f 5 and g 6, bonesA keeps 0 to 5
    // and bonesB takes 6 onwards; with f 5 and g 4 the split is before 5.
    const std::size_t s = std::max(f, g);
    bonesB.insert(bonesB.end(), bonesA.begin() + static_cast<std::ptrdiff_t>(s), bonesA.end());
    bonesA.erase(bonesA.begin() + static_cast<std::ptrdiff_t>(s), bonesA.end());
    ResizeLines();
    ::Core::Vibration::VibrationModule::VibratePeek();
}

}  // namespace Game::Map
