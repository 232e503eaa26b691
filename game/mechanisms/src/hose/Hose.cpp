/*
 * Runs a flexible tube with two draggable ends. A drag sets a target for one handle, limited to a
 * reach around the other; fixed steps move the handle there and turn it to the nearest socket, and
 * on release it either snaps on or swings free. Meanwhile the controller samples a spline to place
 * the middle segments, stretches their edge colliders towards their neighbours and redraws a strip
 * mesh along the same curve. SetUp has to come first, as it orders the segments, works out the
 * reach, initialises both handles and builds the mesh.
 */
#include "game/mechanisms/hose/Hose.h"

#include "game/level/LevelCameraView.h"
#include "game/level/TapToStartGate.h"
#include "game/mechanisms/AngleMath.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/input/PointerEventData.h"
#include "eng/physics/EdgeCollider2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/physics/SpringJoint2D.h"
#include "eng/render/Color.h"
#include "eng/render/Material.h"
#include "eng/render/Mesh.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/SpriteRenderer.h"
#include "eng/scene/BezierSpline.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Spline.h"
#include "eng/scene/Transform.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>

namespace Game::Mechanisms {

namespace {

constexpr float kRadToDeg = 57.29578f;
// Strip rows along the tube per segment gap, and vertices across it.
constexpr int kMeshRowsPerGap = 4;
constexpr int kMeshAcross = 4;
// The share of the half width drawn as the darker wall at each side.
constexpr float kWallShare = 0.3f;

// The tube's look when its renderer has no material of its own: lit white,
// so that the strip's vertex colours (cream, darker walls) show, shading to
// a warm grey away from the light.
const std::shared_ptr<eng::Material>& TubeMaterial()
{
    // Built on first use and shared by all tubes that fall back to it, so changing it for one
    // changes the others too.
    static const std::shared_ptr<eng::Material> material = [] {
        auto m = eng::Material::Create("Lit");
        m->SetColor("_LightColor", eng::Color::FromHex(0xFFFFFF));
        m->SetColor("_ShadowColor", eng::Color::FromHex(0xC9BBA8));
        m->SetColor(eng::Color::White());
        return m;
    }();
    return material;
}

float ZAngle(const eng::Transform& t)
{
    return t.eulerAngles().z;
}

}  // namespace

// --- HoseSegment ---------------------------------------------------------------------

void HoseSegment::Describe(eng::TypeBuilder<HoseSegment>& t)
{
    t.Ref("Rig", &HoseSegment::Rig);
    t.Ref("LeftPoint", &HoseSegment::LeftPoint);
    t.Ref("RightPoint", &HoseSegment::RightPoint);
    t.Ref("LeftCollider", &HoseSegment::LeftCollider);
    t.Ref("RightCollider", &HoseSegment::RightCollider);
}

// Takes the end points of the previous segment in the chain. The walls are fitted before they are
// switched on, so they do not appear first in their old pose. The first segment has no
// predecessor, so its walls are not switched on from here.
void HoseSegment::SetNeighbours(eng::SceneObject* leftPoint, eng::SceneObject* rightPoint)
{
    leftNeighbour = leftPoint;
    rightNeighbour = rightPoint;
    UpdateColliders();
    for (eng::EdgeCollider2D* c : {LeftCollider.Get(), RightCollider.Get()}) {
        if (c != nullptr) {
            c->gameObject().SetActive(true);
        }
    }
}

void HoseSegment::UpdateColliders()
{
    eng::EdgeCollider2D* left = LeftCollider.Get();
    eng::EdgeCollider2D* right = RightCollider.Get();
    if (left == nullptr || right == nullptr) {
        return;
    }
    // Sets only the turn and the length of a wall; its position stays wherever its object sits. A
    // missing point on one side leaves that wall alone without holding up the other.
    const auto stretch = [](eng::EdgeCollider2D& wall, const eng::SceneObject* end,
                            const eng::SceneObject* neighbour) {
        if (end == nullptr || neighbour == nullptr) {
            return;
        }
        const glm::vec3 v = neighbour->transform().position() - end->transform().position();
        eng::Transform& t = wall.transform();
        const float length = glm::length(glm::vec2(v));
        // Points that coincide give no direction, so the last rotation is kept and the wall
        // shrinks to zero length. Otherwise the 90 degrees are taken off because the wall runs
        // along its up axis: a neighbour 2 units along +x gives an angle of 0 - 90 = -90 and a
        // length of 2.
        if (length > 0.0f) {
            // The wall's up axis along v.
            t.SetRotation(AngleMath::AboutZ(std::atan2(v.y, v.x) * kRadToDeg - 90.0f));
        }
        t.SetLocalScale({1.0f, length, 1.0f});
    };
    stretch(*left, LeftPoint.Get(), leftNeighbour.Get());
    stretch(*right, RightPoint.Get(), rightNeighbour.Get());
}

// --- HoseHandleController --------------------------------------------------------------

void HoseHandleController::Describe(eng::TypeBuilder<HoseHandleController>& t)
{
    t.Ref("rig2D", &HoseHandleController::rig2D);
    t.Field("rotationSpeed", &HoseHandleController::rotationSpeed, 360.0f).Min(0.0);
    t.Field("snapDistance", &HoseHandleController::snapDistance, 0.5f).Min(0.0);
}

// OnDrag does nothing until this has run, since it needs both the other handle and the hose. The
// sockets must be collected by then, because they are taken over here.
void HoseHandleController::Init(HoseController& rootHose, eng::SceneObject& secondHandle)
{
    handleB = &secondHandle;
    hose = &rootHose;
    targets = rootHose.Targets();
    eng::Rigidbody2D* rig = rig2D.Get();
    rigTransform = rig != nullptr ? &rig->gameObject() : nullptr;
    // Squared once, so that ConnectCheck needs no square root. A later change to snapDistance has
    // no effect until Init runs again.
    sqrSnap = snapDistance * snapDistance;
}

// Keeps the direction and limits the length: (3, 4) has length 5, and with limits 1 and 2.5 it
// becomes (1.5, 2). A zero vector has no direction and comes back unchanged. If max is below min,
// min wins, as std::clamp requires ordered bounds.
glm::vec2 HoseHandleController::ClampMagnitude(const glm::vec2& v, float min, float max)
{
    const float length = glm::length(v);
    if (length <= 0.0f) {
        return v;
    }
    return v * (std::clamp(length, min, std::max(min, max)) / length);
}

bool HoseHandleController::ScreenToWorldPoint(const glm::vec2& screenPoint, glm::vec3& worldPoint)
{
    worldPoint = glm::vec3(0.0f);
    return Map::LevelCameraView::ScreenToPlane(screenPoint, worldPoint);
}

void HoseHandleController::OnBeginDrag(const eng::PointerEventData& /*data*/) {}

// Only works out where the handle should go; FixedUpdate does the moving. The drag is ignored
// while the start overlay is up, or when the pointer gives no point on the plane.
void HoseHandleController::OnDrag(const eng::PointerEventData& data)
{
    if (Map::TapToStartGate::OverlayActive()) {
        return;
    }
    eng::Rigidbody2D* rig = rig2D.Get();
    const eng::SceneObject* other = handleB.Get();
    const HoseController* root = hose.Get();
    glm::vec3 world;
    if (rig == nullptr || other == nullptr || root == nullptr || !ScreenToWorldPoint(data.position, world)) {
        return;
    }
    const glm::vec2 centre(other->transform().position());
    glm::vec2 offset = glm::vec2(world) - centre;
    if (glm::length(offset) <= 0.0f) {
        // A finger right on the other handle gives no direction: keep the
        // handle's own, so the reach still holds.
        offset = rig->position() - centre;
    }
    // The reach is measured from the other handle. With limits 1 and 3, a finger 5 units away puts
    // the target 3 units away on the same line, and a finger 0.4 away puts it at 1.
    targetPos = centre + ClampMagnitude(offset, root->MinLength(), root->MaxLength());
    if (rig->bodyType() != eng::BodyType2D::Kinematic) {
        // Held by the finger from now on: the swing it had would otherwise
        // carry it off the target between the moves.
        rig->SetBodyType(eng::BodyType2D::Kinematic);
        rig->SetVelocity({0.0f, 0.0f});
        rig->SetAngularVelocity(0.0f);
    }
    isActive = true;
}

void HoseHandleController::OnEndDrag(const eng::PointerEventData& /*data*/)
{
    // Cleared first so that fixed steps stop pulling towards the last target before the handle is
    // snapped or let go.
    isActive = false;
    ConnectCheck();
}

// Pointer moves and physics steps do not come one for one, so a step uses only the latest
// targetPos, and goes on using it while the finger rests.
void HoseHandleController::FixedUpdate()
{
    if (!isActive) {
        return;
    }
    if (eng::Rigidbody2D* rig = rig2D.Get()) {
        rig->MovePosition(targetPos);
        ApplyRotation();
    }
}

// Picks the nearest live socket by squared distance, z included. On a tie the earlier one in the
// list stays. If no socket qualifies, the previous target is kept.
void HoseHandleController::ChooseTarget()
{
    const eng::SceneObject* self = rigTransform.Get();
    if (self == nullptr) {
        return;
    }
    const glm::vec3 here = self->transform().position();
    // The starting bound is a squared distance, so sockets more than about 3162 units away are
    // never chosen.
    float best = 10000000.0f;
    for (const auto& target : targets) {
        eng::SceneObject* socket = target.Get();
        if (socket == nullptr) {
            continue;
        }
        const glm::vec3 d = socket->transform().position() - here;
        const float sqr = glm::dot(d, d);
        if (sqr < best) {
            best = sqr;
            currentTarget = socket;
        }
    }
}

void HoseHandleController::ApplyRotation()
{
    ChooseTarget();
    eng::Rigidbody2D* rig = rig2D.Get();
    const eng::SceneObject* socket = currentTarget.Get();
    const eng::SceneObject* self = rigTransform.Get();
    if (rig == nullptr || socket == nullptr || self == nullptr) {
        return;
    }
    // The handle faces the socket, half a turn from the socket's own angle: a socket at 90 degrees
    // asks for 270. Connect uses the same rule, so snapping does not flip the handle.
    const float a = ZAngle(socket->transform()) + 180.0f;
    const float z = ZAngle(self->transform());
    // The angle still to go. Dividing the step by it turns a fixed speed into a lerp share: 360
    // degrees per second over 0.02 s is 7.2 degrees, so with 72 to go t is 0.1, and with 5 to go
    // it is clamped to 1 and the turn ends exactly.
    const float d = std::fabs(AngleMath::DeltaAngle(a, z));
    // Aligned already (d = 0): at once, with no division by zero.
    const float t = d > 0.0f ? std::clamp(rotationSpeed * eng::Time::fixedDeltaTime / d, 0.0f, 1.0f) : 1.0f;
    rig->MoveRotation(AngleMath::LerpAngle(z, a, t));
}

// Judges the socket last chosen by ApplyRotation and does not search again. Unlike that search,
// the distance here ignores z, so a depth offset cannot prevent a snap. With snapDistance 0.5, an
// offset of (0.3, 0.3) gives 0.18 against 0.25 and connects.
void HoseHandleController::ConnectCheck()
{
    const eng::SceneObject* socket = currentTarget.Get();
    eng::Rigidbody2D* rig = rig2D.Get();
    const eng::SceneObject* self = rigTransform.Get();
    if (socket == nullptr || rig == nullptr || self == nullptr) {
        return;
    }
    const glm::vec2 d = glm::vec2(socket->transform().position()) - glm::vec2(self->transform().position());
    if (glm::dot(d, d) <= sqrSnap) {
        Connect();
    } else {
        // Undoes the switch to Kinematic made in OnDrag, so that the handle moves under physics
        // again.
        rig->SetBodyType(eng::BodyType2D::Dynamic);
    }
}

// Places the body directly instead of steering it there over a step. The body type is not touched,
// so after a drag the handle stays Kinematic and holds its place on the socket.
void HoseHandleController::Connect()
{
    const eng::SceneObject* socket = currentTarget.Get();
    eng::Rigidbody2D* rig = rig2D.Get();
    if (socket == nullptr || rig == nullptr) {
        return;
    }
    rig->SetPosition(glm::vec2(socket->transform().position()));
    rig->SetRotation(ZAngle(socket->transform()) + 180.0f);
    rig->SetVelocity({0.0f, 0.0f});
    rig->SetAngularVelocity(0.0f);
}

// --- HoseController ------------------------------------------------------------------

void HoseController::Describe(eng::TypeBuilder<HoseController>& t)
{
    t.Ref("curve", &HoseController::curve, true);
    t.Ref("handA", &HoseController::handA, true);
    t.Ref("handB", &HoseController::handB, true);
    t.Ref("targetsRoot", &HoseController::targetsRoot);
    t.Ref("bonesRoot", &HoseController::bonesRoot);
    t.Field("maxMultiplier", &HoseController::maxMultiplier, 1.5f).Min(0.0);
    t.Field("minMultiplier", &HoseController::minMultiplier, 0.5f).Min(0.0);
    t.Field("tangentMultiplier", &HoseController::tangentMultiplier, 0.3f);
    t.RefList("targets", &HoseController::targets);
    t.RefList("bones", &HoseController::bones);
    t.Ref("hoseMesh", &HoseController::hoseMesh);
}

// The order of bones is the order along the tube: handle A's segment, those under bonesRoot, then
// handle B's. SetUp links neighbours by index and BezierAll spaces them by index while leaving out
// both ends, so a different order would tangle the hose.
void HoseController::CollectTargetsAndBones()
{
    targets.clear();
    if (eng::SceneObject* root = targetsRoot.Get()) {
        // Children go on the stack in reverse so that they come off in scene order, each followed
        // by its own descendants. For children A (with child A1) and B the visits run A, A1, B.
        std::vector<eng::Transform*> stack(root->transform().children().rbegin(),
                                           root->transform().children().rend());
        while (!stack.empty()) {
            eng::Transform* t = stack.back();
            stack.pop_back();
            // An object with a sprite is not taken as a socket, but its children are still
            // searched.
            if (t->gameObject().GetComponent<eng::SpriteRenderer>() == nullptr) {
                targets.emplace_back(&t->gameObject());
            }
            stack.insert(stack.end(), t->children().rbegin(), t->children().rend());
        }
    }
    bones.clear();
    if (HoseHandleController* a = handA.Get()) {
        if (HoseSegment* s = a->gameObject().GetComponentInChildren<HoseSegment>(true)) {
            bones.emplace_back(s);
        }
    }
    if (eng::SceneObject* root = bonesRoot.Get()) {
        for (HoseSegment* s : root->GetComponentsInChildren<HoseSegment>(true)) {
            bones.emplace_back(s);
        }
    }
    if (HoseHandleController* b = handB.Get()) {
        if (HoseSegment* s = b->gameObject().GetComponentInChildren<HoseSegment>(true)) {
            bones.emplace_back(s);
        }
    }
}

void HoseController::Start()
{
    SetUp();
}

void HoseController::SetUp()
{
    if (m_run.setUp) {
        return;
    }
    // Raised before the checks below, so an attempt that stops at a missing curve or handle is not
    // repeated by a later call.
    m_run.setUp = true;
    // A list of bones filled in beforehand is kept along with its targets; collecting would
    // replace both.
    if (bones.empty()) {
        CollectTargetsAndBones();
    }
    math = curve;
    HoseHandleController* a = handA.Get();
    HoseHandleController* b = handB.Get();
    if (a == nullptr || b == nullptr || curve.Get() == nullptr) {
        eng::LogWarning("hose", "HoseController needs a curve and two handles");
        return;
    }
    // The reach limits from the spring on handle B (or a parent of it).
    float s = 0.0f;
    if (const auto* spring = b->gameObject().GetComponentInParent<eng::SpringJoint2D>()) {
        s = spring->distance();
        // With automatic distance the rest length is measured between the two anchors as they
        // stand now, in world space. Without a connected body, connectedAnchor is already a world
        // point and needs no transform.
        if (spring->autoConfigureDistance()) {
            const eng::Transform& own = spring->transform();
            const glm::vec2 from(own.TransformPoint({spring->anchor(), 0.0f}));
            const eng::Rigidbody2D* other = spring->connectedBody();
            const glm::vec2 to =
                other != nullptr
                    ? glm::vec2(other->transform().TransformPoint({spring->connectedAnchor(), 0.0f}))
                    : spring->connectedAnchor();
            s = glm::length(to - from);
        }
    } else {
        eng::LogWarning("hose", "HoseController: no spring joint on handle B; the hose has no reach");
    }
    // Both limits scale with the spring: a length of 2 with multipliers 1.5 and 0.5 lets the
    // handles be 1 to 3 units apart. With no spring both are 0, and a drag would pull one handle
    // onto the other.
    maxLength = maxMultiplier * s;
    minLength = minMultiplier * s;
    for (std::size_t k = 1; k < bones.size(); ++k) {
        HoseSegment* previous = bones[k - 1].Get();
        if (HoseSegment* segment = bones[k].Get(); segment != nullptr && previous != nullptr) {
            segment->SetNeighbours(previous->LeftPoint.Get(), previous->RightPoint.Get());
        }
    }
    a->Init(*this, b->gameObject());
    b->Init(*this, a->gameObject());
    BuildMesh();
}

// Runs on every fixed step and not just during a drag, because a released handle is Dynamic and
// can go on moving the tube.
void HoseController::FixedUpdate()
{
    BezierAll();
    for (const auto& bone : bones) {
        if (HoseSegment* segment = bone.Get()) {
            segment->UpdateColliders();
        }
    }
    UpdateMesh();
}

void HoseController::BezierAll()
{
    eng::Spline* spline = math.Get();
    if (spline == nullptr) {
        return;
    }
    // Taken once before the loop, so all points get the same value even though changing handles
    // alters the curve. With length 10 and multiplier 0.3, a handle x of 0.2 becomes 3 and one of
    // -1 becomes -3. Zero counts as negative; y and z are kept.
    const float handleLength = spline->Length() * tangentMultiplier;
    for (std::size_t i = 0; i < spline->pointCount(); ++i) {
        glm::vec3 h = spline->handle(i);
        h.x = h.x > 0.0f ? handleLength : -handleLength;
        spline->SetHandle(i, h);
    }
    const std::size_t n = bones.size();
    // The first and last segments belong to the handles, so with fewer than three there is nothing
    // in between to place.
    if (n < 3) {
        return;
    }
    const eng::BezierSpline& world = spline->WorldCurve();
    for (std::size_t i = 1; i + 1 < n; ++i) {
        HoseSegment* segment = bones[i].Get();
        eng::Rigidbody2D* body = segment != nullptr ? segment->Rig.Get() : nullptr;
        if (body == nullptr) {
            continue;
        }
        glm::vec3 p;
        glm::vec3 t;
        // Shares the curve out evenly by index: five segments put the middle three at 0.25, 0.5
        // and 0.75.
        world.EvaluateAt(static_cast<float>(i) / static_cast<float>(n - 1), p, t);
        body->MovePosition({p.x, p.y});
        // A segment's own angle is a quarter turn ahead of the curve's direction, so where the
        // curve runs along +x the segment stands at 90 degrees.
        body->MoveRotation(std::atan2(t.y, t.x) * kRadToDeg + 90.0f);
    }
}

// Fixes the triangles and colours once; UpdateMesh later rewrites only positions, normals and
// texture coordinates. Bones must be complete by now, because their number sets the number of
// rows.
void HoseController::BuildMesh()
{
    eng::MeshRenderer* renderer = hoseMesh.Get();
    if (renderer == nullptr || bones.size() < 2) {
        return;
    }
    // Half the distance between a segment's wall ends.
    for (const auto& bone : bones) {
        const HoseSegment* s = bone.Get();
        const eng::SceneObject* l = s != nullptr ? s->LeftPoint.Get() : nullptr;
        const eng::SceneObject* r = s != nullptr ? s->RightPoint.Get() : nullptr;
        // The first segment with both points sets the width for the whole tube.
        if (l != nullptr && r != nullptr) {
            m_run.halfWidth =
                0.5f * glm::length(glm::vec2(l->transform().position() - r->transform().position()));
            break;
        }
    }
    m_run.mesh = std::make_shared<eng::Mesh>("Hose");
    // One extra row closes the far end. Five segments have 4 gaps, giving 4 * 4 + 1 = 17 rows, 68
    // vertices and, with 3 quads between rows, 96 triangles.
    const std::size_t rows = kMeshRowsPerGap * (bones.size() - 1) + 1;
    const std::size_t v = rows * kMeshAcross;
    std::vector<std::uint32_t> triangles;
    triangles.reserve((rows - 1) * (kMeshAcross - 1) * 6);
    for (std::uint32_t r = 0; r + 1 < rows; ++r) {
        for (std::uint32_t c = 0; c + 1 < kMeshAcross; ++c) {
            const std::uint32_t k = r * kMeshAcross + c;
            const std::uint32_t up = k + kMeshAcross;
            // Two triangles per quad, sharing the edge from k + 1 to up. The first quad gives 0,
            // 4, 1 and 1, 4, 5.
            triangles.insert(triangles.end(), {k, up, k + 1, k + 1, up, up + 1});
        }
    }
    const eng::Color wall = eng::Color::FromHex(0xD9C7B0);
    const eng::Color inside = eng::Color::FromHex(0xF5EBDD);
    auto& colors = m_run.mesh->EditColors();
    colors.resize(v);
    for (std::size_t k = 0; k < v; ++k) {
        const std::size_t c = k % kMeshAcross;
        colors[k] = (c == 0 || c + 1 == kMeshAcross) ? wall : inside;
    }
    // The zeros are placeholders, but the sizes matter: UpdateMesh derives its row count from the
    // vertices and indexes the normals and texture coordinates to match.
    m_run.mesh->EditVertices().assign(v, glm::vec3(0.0f));
    m_run.mesh->EditNormals().assign(v, glm::vec3(0.0f, 0.0f, -1.0f));
    m_run.mesh->EditUv().assign(v, glm::vec2(0.0f));
    m_run.mesh->EditTriangles() = std::move(triangles);
    m_run.mesh->Apply();
    renderer->SetMesh(m_run.mesh);
    if (renderer->sharedMaterial() == nullptr) {
        renderer->SetSharedMaterial(TubeMaterial());
    }
    UpdateMesh();
}

// Follows the current curve by rewriting the arrays in place. A hidden tube is skipped and catches
// up on the first step after it is shown again.
void HoseController::UpdateMesh()
{
    eng::MeshRenderer* renderer = hoseMesh.Get();
    eng::Spline* spline = math.Get();
    if (m_run.mesh == nullptr || renderer == nullptr || spline == nullptr ||
        !renderer->gameObject().activeInHierarchy()) {
        return;
    }
    // World to the renderer's space, taken once for the whole strip.
    const glm::mat4 toLocal = renderer->transform().worldToLocalMatrix();
    // All vertices take the renderer's depth, so the strip stays flat whatever z the curve has.
    const float z = renderer->transform().position().z;
    const eng::BezierSpline& world = spline->WorldCurve();
    auto& vertices = m_run.mesh->EditVertices();
    auto& normals = m_run.mesh->EditNormals();
    auto& uv = m_run.mesh->EditUv();
    const std::size_t rows = vertices.size() / kMeshAcross;
    const float length = world.Length();
    // Positions across the tube as shares of the half width. With a half width of 0.5 the columns
    // lie at -0.5, -0.35, 0.35 and 0.5, leaving a narrow wall band on each side.
    const float across[kMeshAcross] = {-1.0f, -(1.0f - kWallShare), 1.0f - kWallShare, 1.0f};
    for (std::size_t r = 0; r < rows; ++r) {
        // Every fourth row falls on a segment's own share of the curve: with 17 rows, row 4 is at
        // 0.25, just where BezierAll puts the second of five segments.
        const float f = rows > 1 ? static_cast<float>(r) / static_cast<float>(rows - 1) : 0.0f;
        glm::vec3 p;
        glm::vec3 t;
        world.EvaluateAt(f, p, t);
        // The tangent turned a quarter left. It is scaled by halfWidth as it is, so the drawn
        // width depends on t having unit length.
        const glm::vec2 normal(-t.y, t.x);
        for (int c = 0; c < kMeshAcross; ++c) {
            const std::size_t k = r * kMeshAcross + static_cast<std::size_t>(c);
            const glm::vec2 w = glm::vec2(p) + normal * (across[c] * m_run.halfWidth);
            vertices[k] = glm::vec3(toLocal * glm::vec4(w, z, 1.0f));
            // Facing the viewer (-z) and leaning out at the sides: a round tube.
            normals[k] =
                glm::normalize(glm::vec3(toLocal * glm::vec4(normal * (0.8f * across[c]), -0.6f, 0.0f)));
            // u grows with distance along the curve, so a pattern repeats rather than stretches as
            // the hose gets longer. v runs from 0 to 1 across, with the inner columns at 0.15 and
            // 0.85.
            uv[k] = {f * length, 0.5f + 0.5f * across[c]};
        }
    }
    m_run.mesh->Apply();
}

}  // namespace Game::Mechanisms
