/*
 * Runs the Box2D world behind a Physics2D and keeps it in line with the scene. Simulate pushes
 * changed transforms into Box2D, builds joints, steps, writes the poses back and then delivers
 * contact events. Box2D's callbacks only record pairs and queue events, so handlers run after the
 * step, when the world may be changed again. Bodies, colliders and joints sit in arrays with swap
 * removal, and each state keeps its own index. Version numbers on transforms tell which of them
 * need work.
 */
#include "Physics2DImpl.h"

#include "eng/core/Log.h"
#include "eng/physics/Collider2D.h"
#include "eng/physics/Collision2D.h"
#include "eng/physics/CollisionHandler2D.h"
#include "eng/physics/Joint2D.h"
#include "eng/physics/Physics2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace eng::detail {

namespace {

// Handlers can queue further events while a dispatch runs; this bound ends a pass in which they
// keep triggering each other.
constexpr std::size_t kMaxEventsPerDispatch = 1u << 20;
// Lets callers pass an infinite distance and still gives Box2D a finite end point.
constexpr float kMaxRayLength = 100000.0f;

b2BodyType ToBox2D(BodyType2D type)
{
    switch (type) {
        case BodyType2D::Dynamic:
            return b2_dynamicBody;
        case BodyType2D::Kinematic:
            return b2_kinematicBody;
        case BodyType2D::Static:
            break;
    }
    return b2_staticBody;
}

b2Vec2 ToB2(const glm::vec2& v)
{
    return {v.x, v.y};
}
glm::vec2 ToGlm(const b2Vec2& v)
{
    return {v.x, v.y};
}

// Turns v by the angle whose cosine and sine are c and s.
glm::vec2 Rotate(const glm::vec2& v, float c, float s)
{
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// Wraps an angle difference into (-pi, pi].
float WrapAngle(float a)
{
    const float twoPi = glm::two_pi<float>();
    // fmod keeps the sign and leaves a value between -2pi and 2pi, so one correction is enough:
    // 3.5pi becomes 1.5pi, then -0.5pi.
    a = std::fmod(a, twoPi);
    if (a > glm::pi<float>()) {
        a -= twoPi;
    } else if (a <= -glm::pi<float>()) {
        a += twoPi;
    }
    return a;
}

bool ValidLayer(int layer)
{
    return layer >= 0 && layer < 32;
}

// Mixes in the four bytes of the float's bit pattern, lowest first, so even a difference in the
// last bit changes the input; 0.0 and -0.0 count as different.
void HashBits(std::uint64_t& h, float value)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        h ^= (bits >> (8 * i)) & 0xFFu;
        h *= 1099511628211ULL;
    }
}

// True when a rotation keeps the view plane (turns about z only).
// Bodies resting on a shape that moved or changed size must notice it.
void WakeTouching(b2Body* body)
{
    // Box2D lists contacts here as soon as the bounding boxes overlap, so a near neighbour that
    // does not yet touch may be woken too.
    for (b2ContactEdge* ce = body->GetContactList(); ce != nullptr; ce = ce->next) {
        if (ce->other->GetType() == b2_dynamicBody) {
            ce->other->SetAwake(true);
        }
    }
}

// New shapes start touching what they overlap at the next step, but Box2D
// updates no contact between bodies that are all asleep or static: a
// trigger switched on over a sleeping ball would never see it. So the
// dynamic bodies overlapping new fixtures are woken, and the fixtures' own
// body with them.
void WakeOverlapping(b2Body* body, const std::vector<b2Fixture*>& fixtures)
{
    struct Waker final : b2QueryCallback {
        const b2Body* self = nullptr;
        bool found = false;
        bool ReportFixture(b2Fixture* fixture) override
        {
            b2Body* other = fixture->GetBody();
            if (other != self) {
                found = true;
                if (other->GetType() == b2_dynamicBody && !other->IsAwake()) {
                    other->SetAwake(true);
                }
            }
            // Continues the query; there may be more sleepers in the box.
            return true;
        }
    };
    Waker waker;
    waker.self = body;
    b2World* world = body->GetWorld();
    for (const b2Fixture* f : fixtures) {
        for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
            // A disabled body has no broad-phase boxes, so there is nothing to ask GetAABB for.
            if (!body->IsEnabled()) {
                return;
            }
            world->QueryAABB(&waker, f->GetAABB(child));
        }
    }
    if (waker.found && body->GetType() == b2_dynamicBody && !body->IsAwake()) {
        body->SetAwake(true);
    }
}

// Transform::hierarchyVersion, inlined for the loops that run every step.
std::uint64_t HierarchyVersion(const Transform& transform)
{
    // A change to the transform or to one of its ancestors shows in the sum, so one stored number
    // per state is enough to notice a move from above.
    std::uint64_t sum = 0;
    for (const Transform* t = &transform; t != nullptr; t = t->parent()) {
        sum += t->version();
    }
    return sum;
}

bool IsPlanar(const glm::quat& q)
{
    // A turn about z alone has no x or y part in its quaternion.
    return std::abs(q.x) < 1e-6f && std::abs(q.y) < 1e-6f;
}

}  // namespace

Physics2DImpl::Physics2DImpl(Physics2D& o, World& w) : owner(o), world(w)
{
    // Each layer collides with each other until SetLayerCollision says otherwise.
    m_matrix.fill(kAllLayers);
    MakeWorld(b2Vec2(0.0f, -9.81f));
    m_queue.reserve(256);
    m_movers.reserve(64);
    pairRecords.reserve(256);
    // The callback captures `this`, so the destructor has to unsubscribe it.
    m_layerSubscription =
        world.OnLayerChanged().Subscribe([this](SceneObject& object, int) { OnLayerChanged(object); });
}

Physics2DImpl::~Physics2DImpl()
{
    world.OnLayerChanged().Unsubscribe(m_layerSubscription);
    // Components outlive this simulation: cut them loose so that their later
    // OnDisable finds nothing to remove.
    for (Rigidbody2D* rb : bodies) {
        *rb->m_state = BodyState{};
    }
    for (Collider2D* c : colliders) {
        // Reset field by field, unlike bodies and joints: the geometry buffers and handler caches
        // are left alone.
        ColliderState& st = *c->m_state;
        st.physics = nullptr;
        st.inSimulation = false;
        st.body = nullptr;
        st.rigidbody = nullptr;
        st.sharedBody = nullptr;
        st.fixtures.clear();
        st.index = kNoIndex;
        c->m_attached = nullptr;
    }
    for (Joint2D* j : joints) {
        *j->m_state = JointState{};
    }
    b2world->SetContactListener(nullptr);
    b2world->SetDestructionListener(nullptr);
}

void Physics2DImpl::MakeWorld(b2Vec2 gravity)
{
    if (b2world) {
        // The old world loses its listeners before emplace destroys it, so that it has nobody to
        // call during its teardown.
        b2world->SetContactListener(nullptr);
        b2world->SetDestructionListener(nullptr);
    }
    b2world.emplace(gravity);
    b2world->SetContactListener(this);
    b2world->SetContactFilter(this);
    b2world->SetDestructionListener(this);
    b2BodyDef groundDef;
    // A static body at the origin without rotation. Joints with no connected body attach to it, so
    // their second anchor is in world coordinates.
    ground = b2world->CreateBody(&groundDef);
}

bool Physics2DImpl::StartAfresh()
{
    // The states hold raw pointers into the Box2D world, so it may be replaced only while no
    // component is registered and no step or dispatch runs. Gravity is carried over; layer rules,
    // ignored pairs and the step count live outside the Box2D world and stay.
    if (!bodies.empty() || !colliders.empty() || !joints.empty() || m_stepping || m_dispatching) {
        LogWarning("physics", Str("StartAfresh: the simulation still holds ", bodies.size(), " body(ies), ",
                                  colliders.size(), " collider(s) and ", joints.size(),
                                  " joint(s) (or is stepping); it carries on as it is"));
        return false;
    }
    MakeWorld(b2world->GetGravity());
    return true;
}

Physics2DImpl* Physics2DImpl::For(const Component& component)
{
    // Asking for the main world's simulation may create it here. For another world without one the
    // component is left out, and callers must handle the null.
    Physics2D* physics = Physics2D::Of(component.gameObject().world());
    if (physics == nullptr) {
        LogWarning("physics", Str(component.TypeName(), " on '", component.gameObject().name(),
                                  "': its world has no Physics2D, so it stays out of the simulation"));
        return nullptr;
    }
    return &physics->impl();
}

Pose2 Physics2DImpl::PoseOf(const Transform& t)
{
    const glm::mat4 m = t.localToWorldMatrix();
    Pose2 pose;
    pose.position = {m[3][0], m[3][1]};
    const glm::vec2 x(m[0][0], m[0][1]);
    const glm::vec2 y(m[1][0], m[1][1]);
    // The angle comes from where the local x axis points. If that axis is scaled to nothing, the y
    // axis serves: after a quarter turn it is (-1, 0), and atan2(1, 0) gives the same 90 degrees.
    if (x.x * x.x + x.y * x.y > 1e-12f) {
        pose.angle = std::atan2(x.y, x.x);
    } else if (y.x * y.x + y.y * y.y > 1e-12f) {
        pose.angle = std::atan2(-y.x, y.y);
    }
    return pose;
}

// --- bodies -----------------------------------------------------------------

void Physics2DImpl::AddBody(Rigidbody2D& rb)
{
    BodyState& st = *rb.m_state;
    if (st.body != nullptr) {
        return;
    }
    const auto& s = rb.m_settings;
    const Pose2 pose = PoseOf(rb.transform());
    b2BodyDef def;
    def.type = ToBox2D(s.bodyType);
    def.position = pose.position;
    def.angle = pose.angle;
    def.linearVelocity = ToB2(s.velocity);
    def.angularVelocity = glm::radians(s.angularVelocity);
    def.linearDamping = s.linearDrag;
    def.angularDamping = s.angularDrag;
    def.fixedRotation = s.freezeRotation;
    def.bullet = s.collisionDetection == CollisionDetection2D::Continuous;
    def.gravityScale = s.gravityScale;
    def.enabled = s.simulated;
    // Leads from a Box2D body back to its component.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&rb);
    st.physics = this;
    // The state must be filled in before the collider loop below, because FindBodyFor recognises
    // only bodies that already have a Box2D body in this simulation.
    st.body = b2world->CreateBody(&def);
    st.transform = &rb.transform();
    st.index = bodies.size();
    bodies.push_back(&rb);
    m_bodyStates.push_back(&st);
    // Marks the pose just read as known, so the next sync does not push it again, and the matching
    // `written` pose lets WriteChangedPoses skip the body until it moves.
    st.seenVersion = rb.transform().hierarchyVersion();
    st.written = pose;
    st.hasTargetPosition = st.hasTargetAngle = st.moving = false;

    // Colliders below that were attached elsewhere now belong to this body.
    for (Collider2D* c : rb.gameObject().GetComponentsInChildren<Collider2D>()) {
        ColliderState& cs = *c->m_state;
        // A collider that has a closer body in between keeps it, since FindBodyFor returns the
        // nearest one.
        if (cs.inSimulation && cs.physics == this && cs.rigidbody != &rb && FindBodyFor(*c) == &rb) {
            Detach(*c);
            Attach(*c);
        }
    }
    UpdateMass(rb);
}

void Physics2DImpl::RemoveBody(Rigidbody2D& rb)
{
    BodyState& st = *rb.m_state;
    if (st.body == nullptr) {
        return;
    }
    // Saved in the settings, from which AddBody starts, so a body that is switched off and on
    // again carries on with its velocity.
    rb.m_settings.velocity = ToGlm(st.body->GetLinearVelocity());
    rb.m_settings.angularVelocity = glm::degrees(st.body->GetAngularVelocity());
    // Works on a copy because Detach erases from st.colliders.
    m_scratchColliders = st.colliders;
    for (Collider2D* c : m_scratchColliders) {
        Detach(*c);
    }
    b2world->DestroyBody(st.body);
    // Cleared before the colliders are attached again, so that FindBodyFor passes over this body.
    st.body = nullptr;
    st.physics = nullptr;
    if (st.queued) {
        // Simulate uses the queued bodies without a null check, so a removed one must leave the
        // queue.
        std::erase(m_movers, &rb);
        st.queued = false;
    }
    st.hasTargetPosition = st.hasTargetAngle = st.moving = false;
    const std::size_t index = st.index;
    // Swap removal: the last body takes the free place and learns its new index. m_bodyStates runs
    // parallel and must change in the same way. When the removed body is itself the last, its
    // index is briefly rewritten, which is why kNoIndex is set afterwards.
    bodies[index] = bodies.back();
    bodies[index]->m_state->index = index;
    bodies.pop_back();
    m_bodyStates[index] = m_bodyStates.back();
    m_bodyStates.pop_back();
    st.index = kNoIndex;
    st.colliders.clear();
    // Colliders that stay on move to the next body up, or to bodies of their own.
    for (Collider2D* c : m_scratchColliders) {
        if (c->m_state->inSimulation && c->isActiveAndEnabled()) {
            Attach(*c);
        }
    }
    m_scratchColliders.clear();
}

void Physics2DImpl::ApplyBodySettings(Rigidbody2D& rb)
{
    BodyState& st = *rb.m_state;
    if (st.body == nullptr) {
        return;
    }
    b2Body* b = st.body;
    const auto& s = rb.m_settings;
    if (b->GetType() != ToBox2D(s.bodyType)) {
        b->SetType(ToBox2D(s.bodyType));
    }
    if (b->IsEnabled() != s.simulated) {
        b->SetEnabled(s.simulated);
    }
    b->SetGravityScale(s.gravityScale);
    b->SetLinearDamping(s.linearDrag);
    b->SetAngularDamping(s.angularDrag);
    if (b->IsFixedRotation() != s.freezeRotation) {
        b->SetFixedRotation(s.freezeRotation);
    }
    b->SetBullet(s.collisionDetection == CollisionDetection2D::Continuous);
    // Changing the type or the fixed rotation makes Box2D compute the mass from the fixtures
    // again, so the configured mass has to be put back last.
    UpdateMass(rb);
}

void Physics2DImpl::QueueMove(Rigidbody2D& rb)
{
    BodyState& st = *rb.m_state;
    // The flag keeps a body in the queue once, however often it is asked to move before a step;
    // the latest target counts.
    if (!st.queued) {
        st.queued = true;
        m_movers.push_back(&rb);
    }
}

void Physics2DImpl::UpdateMass(Rigidbody2D& rb)
{
    b2Body* b = rb.m_state->body;
    if (b == nullptr || b->GetType() != b2_dynamicBody) {
        return;
    }
    // Box2D keeps the origin's velocity when the centre of mass moves; the
    // velocity at this API is the centre of mass's, so keep that instead.
    const b2Vec2 velocity = b->GetLinearVelocity();
    // With density 1 on the fixtures, this yields the area as mass and the matching centre and
    // inertia. These are then scaled to the configured mass: a 2 by 1 box has area 2, so a mass of
    // 6 triples the inertia. Trigger fixtures have the same density and count too.
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    const float mass = rb.m_settings.mass;
    if (md.mass > 0.0f) {
        // Inertia about the origin scales with the mass for a fixed shape.
        md.I *= mass / md.mass;
    } else {
        // Without area, as with no shapes or edges alone, the centre is the origin and zero
        // inertia keeps the body from being turned by forces.
        md.center.SetZero();
        md.I = 0.0f;
    }
    md.mass = mass;
    b->SetMassData(&md);
    b->SetLinearVelocity(velocity);
}

// --- colliders --------------------------------------------------------------

Rigidbody2D* Physics2DImpl::FindBodyFor(const Collider2D& c) const
{
    // Starts at the collider's own object and climbs, so the nearest body wins.
    for (const Transform* t = &c.transform(); t != nullptr; t = t->parent()) {
        for (const auto& comp : t->gameObject().components()) {
            if (comp->IsDestroyed()) {
                continue;
            }
            if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get())) {
                // A body that is switched off or belongs to another simulation is passed over, and
                // the search goes on upwards.
                if (rb->m_state->body != nullptr && rb->m_state->physics == this) {
                    return rb;
                }
            }
        }
    }
    return nullptr;
}

void Physics2DImpl::AddCollider(Collider2D& c)
{
    ColliderState& st = *c.m_state;
    if (st.inSimulation) {
        return;
    }
    st.physics = this;
    st.inSimulation = true;
    st.transform = &c.transform();
    // colliders and m_colliderStates share this index, so both must be filled together;
    // SyncTransforms walks them side by side.
    st.index = colliders.size();
    colliders.push_back(&c);
    m_colliderStates.push_back(&st);
    Attach(c);
}

void Physics2DImpl::RemoveCollider(Collider2D& c)
{
    ColliderState& st = *c.m_state;
    if (!st.inSimulation) {
        return;
    }
    // Comes first, while the collider still counts as part of the simulation; its destroyed
    // fixtures end their contacts and queue the exit events.
    Detach(c);
    const std::size_t index = st.index;
    colliders[index] = colliders.back();
    // Rewrites this collider's own index when it is the last one, so kNoIndex has to follow.
    colliders[index]->m_state->index = index;
    colliders.pop_back();
    m_colliderStates[index] = m_colliderStates.back();
    m_colliderStates.pop_back();
    st.index = kNoIndex;
    st.inSimulation = false;
    st.physics = nullptr;
}

void Physics2DImpl::ForgetCollider(Collider2D& c)
{
    if (m_ignored.empty()) {
        return;
    }
    const HandleId id = c.Id();
    // Scans the whole set, as a collider can stand on either side of many pairs; hence the early
    // way out while nothing is ignored.
    std::erase_if(m_ignored, [id](const IgnoreKey& key) { return key.lo == id || key.hi == id; });
}

void Physics2DImpl::Attach(Collider2D& c)
{
    ColliderState& st = *c.m_state;
    Rigidbody2D* rb = FindBodyFor(c);
    c.m_attached = rb;
    if (rb != nullptr) {
        st.rigidbody = rb;
        st.body = rb->m_state->body;
        rb->m_state->colliders.push_back(&c);
        // A collider on the body's own transform moves exactly with the body and shares its
        // version. Those further down are counted, so that WriteChangedPoses visits the list only
        // when it holds one.
        if (&rb->transform() == &c.transform()) {
            st.sharedBody = rb->m_state.get();
        } else {
            ++rb->m_state->childColliders;
        }
    } else {
        // With no body above it, the collider gets a static one of its own, which SyncTransforms
        // moves with the transform and Detach destroys.
        const Pose2 pose = PoseOf(c.transform());
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = pose.position;
        def.angle = pose.angle;
        st.rigidbody = nullptr;
        st.body = b2world->CreateBody(&def);
    }
    SetSeenVersion(st, c.transform().hierarchyVersion());
    st.shapeDirty = false;
    // Creating a fixture makes Box2D recompute the centre of mass and adjust the velocity with it.
    // UpdateMass preserves only the value it finds, so the velocity is read before the fixtures
    // change and set again after.
    const b2Vec2 velocity = st.body->GetLinearVelocity();
    CreateFixtures(c);
    if (rb != nullptr) {
        UpdateMass(*rb);
        st.body->SetLinearVelocity(velocity);
    }
}

void Physics2DImpl::Detach(Collider2D& c)
{
    ColliderState& st = *c.m_state;
    if (st.body == nullptr) {
        return;
    }
    const b2Vec2 velocity = st.body->GetLinearVelocity();
    // Has to run while st.body is still set, since the fixtures are destroyed through it.
    DestroyFixtures(c);
    if (st.rigidbody != nullptr) {
        BodyState& body = *st.rigidbody->m_state;
        std::erase(body.colliders, &c);
        // No shared body means that Attach counted this collider among the child colliders.
        if (st.sharedBody == nullptr) {
            --body.childColliders;
        }
        st.sharedBody = nullptr;
        UpdateMass(*st.rigidbody);
        st.body->SetLinearVelocity(velocity);
    } else {
        b2world->DestroyBody(st.body);
    }
    st.body = nullptr;
    st.rigidbody = nullptr;
    c.m_attached = nullptr;
}

void Physics2DImpl::DestroyFixtures(Collider2D& c)
{
    ColliderState& st = *c.m_state;
    // Box2D raises EndContact for touching contacts here; those become exit events.
    for (b2Fixture* f : st.fixtures) {
        st.body->DestroyFixture(f);
    }
    st.fixtures.clear();
    // With the fixtures gone, the record of what they look like must be empty too, since
    // RefreshShape compares against it.
    st.placed.Clear();
}

Affine2 Physics2DImpl::ComputeToBody(const Collider2D& c) const
{
    const ColliderState& st = *c.m_state;
    const glm::mat4 m = c.transform().localToWorldMatrix();
    const Pose2 body = st.rigidbody != nullptr ? PoseOf(st.rigidbody->transform()) : PoseOf(c.transform());
    // Turns world vectors back by the body's angle. Box2D bodies know only position and angle, so
    // scale, shear and mirroring stay in this map and end up in the shape's points. With x scaled
    // by -1 and no rotation, PoseOf gives 180 degrees; x then maps to (1, 0) and y to (0, -1),
    // which holds the mirroring.
    const float cs = std::cos(-body.angle);
    const float sn = std::sin(-body.angle);
    Affine2 a;
    a.x = Rotate({m[0][0], m[0][1]}, cs, sn);
    a.y = Rotate({m[1][0], m[1][1]}, cs, sn);
    a.t = Rotate(glm::vec2(m[3][0], m[3][1]) - ToGlm(body.position), cs, sn);
    return a;
}

void Physics2DImpl::CreateFixtures(Collider2D& c)
{
    ColliderState& st = *c.m_state;
    st.local.Clear();
    c.BuildGeometry(st.local);
    st.toBody = ComputeToBody(c);
    ColliderGeometry::Place(st.local, st.toBody, st.placed);
    const PhysicsMaterial2D& mat = c.m_common.material;
    for (const ShapeElement& shape : st.placed.elements()) {
        b2FixtureDef fd;
        // The real mass is set on the body by UpdateMass; a common density just weighs the shapes
        // by area.
        fd.density = 1.0f;
        fd.friction = mat.friction;
        fd.restitution = mat.bounciness;
        fd.isSensor = c.m_common.isTrigger;
        fd.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
        // The group index carries the layer. It is free for that because ShouldCollide replaces
        // Box2D's own filter, which would read it as a collision group.
        fd.filter.groupIndex = static_cast<std::int16_t>(c.gameObject().layer());
        // Declared outside the switch because fd.shape points at one of them until CreateFixture
        // has cloned it.
        b2CircleShape circle;
        b2PolygonShape polygon;
        b2EdgeShape edge;
        switch (shape.kind) {
            case ShapeElement::Kind::Circle:
                circle.m_p = ToB2(shape.points[0]);
                circle.m_radius = shape.radius;
                fd.shape = &circle;
                break;
            case ShapeElement::Kind::Polygon: {
                b2Vec2 v[ShapeElement::kMaxPoints];
                for (int i = 0; i < shape.count; ++i) {
                    v[i] = ToB2(shape.points[static_cast<std::size_t>(i)]);
                }
                polygon.Set(v, shape.count);
                fd.shape = &polygon;
                break;
            }
            case ShapeElement::Kind::Edge:
                // Two-sided edges collide from both directions and know nothing of the
                // neighbouring edges.
                edge.SetTwoSided(ToB2(shape.points[0]), ToB2(shape.points[1]));
                edge.m_radius = shape.radius;
                fd.shape = &edge;
                break;
        }
        // Fixtures are stored in the order of the placed elements; RefreshShape pairs them by
        // index.
        st.fixtures.push_back(st.body->CreateFixture(&fd));
    }
    WakeOverlapping(st.body, st.fixtures);
}

void Physics2DImpl::RebuildFixtures(Collider2D& c)
{
    ColliderState& st = *c.m_state;
    if (!st.inSimulation || st.body == nullptr) {
        return;
    }
    const b2Vec2 velocity = st.body->GetLinearVelocity();
    // Contacts do not survive this: touching pairs get an exit now and an enter once they touch
    // again in a later step.
    DestroyFixtures(c);
    CreateFixtures(c);
    if (st.rigidbody != nullptr) {
        UpdateMass(*st.rigidbody);
        st.body->SetLinearVelocity(velocity);
    }
}

void Physics2DImpl::RefreshShape(Collider2D& c)
{
    ColliderState& st = *c.m_state;
    if (!st.inSimulation || st.body == nullptr) {
        return;
    }
    // Compares the newly placed geometry with what the fixtures hold and picks the cheapest way.
    // No difference, as when the collider moved along with its body, means nothing to do; a
    // different list of shapes means a rebuild; otherwise the sizes are edited in place.
    st.shapeDirty = false;
    st.local.Clear();
    c.BuildGeometry(st.local);
    const Affine2 toBody = ComputeToBody(c);
    ColliderGeometry::Place(st.local, toBody, st.scratch);
    st.toBody = toBody;
    if (st.scratch == st.placed) {
        return;
    }
    if (!st.scratch.SameStructure(st.placed)) {
        // Rebuilding costs the current contacts, but fixtures cannot change their kind or number
        // in place.
        RebuildFixtures(c);
        return;
    }
    // Same elements, new sizes: edit the shapes in place so contacts survive.
    const auto& elements = st.scratch.elements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const ShapeElement& element = elements[i];
        b2Shape* native = st.fixtures[i]->GetShape();
        switch (element.kind) {
            case ShapeElement::Kind::Circle: {
                auto* circle = static_cast<b2CircleShape*>(native);
                circle->m_p = ToB2(element.points[0]);
                circle->m_radius = element.radius;
                break;
            }
            case ShapeElement::Kind::Polygon: {
                b2Vec2 v[ShapeElement::kMaxPoints];
                for (int k = 0; k < element.count; ++k) {
                    v[k] = ToB2(element.points[static_cast<std::size_t>(k)]);
                }
                static_cast<b2PolygonShape*>(native)->Set(v, element.count);
                break;
            }
            case ShapeElement::Kind::Edge: {
                auto* edge = static_cast<b2EdgeShape*>(native);
                edge->SetTwoSided(ToB2(element.points[0]), ToB2(element.points[1]));
                edge->m_radius = element.radius;
                break;
            }
        }
    }
    // Swapping keeps the buffers of both for the next refresh.
    std::swap(st.placed, st.scratch);
    // A new size changes area and centre, from which the inertia is derived.
    if (st.rigidbody != nullptr) {
        UpdateMass(*st.rigidbody);
    }
    // Setting the same pose refreshes the broad-phase boxes without touching contacts.
    st.body->SetTransform(st.body->GetPosition(), st.body->GetAngle());
    if (st.body->GetType() == b2_dynamicBody) {
        st.body->SetAwake(true);
    }
    // Sleeping neighbours would otherwise keep resting on the old outline.
    WakeTouching(st.body);
}

void Physics2DImpl::ApplyMaterial(Collider2D& c)
{
    ColliderState& st = *c.m_state;
    if (!st.inSimulation || st.body == nullptr) {
        return;
    }
    for (b2Fixture* f : st.fixtures) {
        f->SetFriction(c.m_common.material.friction);
        f->SetRestitution(c.m_common.material.bounciness);
    }
    // Existing contacts keep their mixed values unless told.
    for (b2ContactEdge* ce = st.body->GetContactList(); ce != nullptr; ce = ce->next) {
        b2Contact* contact = ce->contact;
        // The body may carry other colliders as well; their contacts keep their values.
        if (ColliderOf(contact->GetFixtureA()) == &c || ColliderOf(contact->GetFixtureB()) == &c) {
            contact->ResetFriction();
            contact->ResetRestitution();
        }
    }
}

void Physics2DImpl::Refilter(Collider2D& c)
{
    for (b2Fixture* f : c.m_state->fixtures) {
        // Box2D only flags the contacts here and looks again at the next step. Pairs that are now
        // forbidden end then, and pairs that are now allowed can form.
        f->Refilter();
    }
}

void Physics2DImpl::RefilterLayer(int layer)
{
    for (Collider2D* c : colliders) {
        if (c->gameObject().layer() == layer) {
            Refilter(*c);
        }
    }
}

void Physics2DImpl::OnLayerChanged(SceneObject& object)
{
    for (const auto& comp : object.components()) {
        if (auto* c = dynamic_cast<Collider2D*>(comp.get())) {
            if (c->m_state->inSimulation && c->m_state->physics == this) {
                for (b2Fixture* f : c->m_state->fixtures) {
                    // The layer was copied into the filter when the fixture was made, so it has to
                    // be brought up to date here for ShouldCollide to see the change.
                    b2Filter filter = f->GetFilterData();
                    filter.groupIndex = static_cast<std::int16_t>(object.layer());
                    f->SetFilterData(filter);  // refilters the fixture's contacts
                }
            }
        }
    }
}

// --- joints -----------------------------------------------------------------

void Physics2DImpl::AddJoint(Joint2D& j)
{
    JointState& st = *j.m_state;
    if (st.physics != nullptr) {
        // Already registered, possibly waiting for a body.
        return;
    }
    st.physics = this;
    st.index = joints.size();
    st.dirty = true;
    joints.push_back(&j);
    // This first try may fail because a body is missing. The joint stays registered all the same,
    // and BuildJoints tries again on each Simulate.
    BuildJoint(j);
}

void Physics2DImpl::RemoveJoint(Joint2D& j)
{
    JointState& st = *j.m_state;
    if (st.physics != this) {
        return;
    }
    DestroyJoint(j);
    const std::size_t index = st.index;
    joints[index] = joints.back();
    joints[index]->m_state->index = index;
    joints.pop_back();
    st.index = kNoIndex;
    st.physics = nullptr;
}

void Physics2DImpl::DestroyJoint(Joint2D& j)
{
    JointState& st = *j.m_state;
    if (st.joint != nullptr) {
        b2world->DestroyJoint(st.joint);
        // Box2D calls SayGoodbye only for joints that go along with a body, not for this explicit
        // call, so the pointer is cleared by hand.
        st.joint = nullptr;
    }
}

void Physics2DImpl::BuildJoints()
{
    for (std::size_t i = 0; i < joints.size(); ++i) {
        Joint2D& j = *joints[i];
        // Picks up joints whose settings changed, whose body went away, or whose bodies were not
        // there before.
        if (j.m_state->joint == nullptr || j.m_state->dirty) {
            BuildJoint(j);
        }
    }
}

void Physics2DImpl::BuildJoint(Joint2D& j)
{
    JointState& st = *j.m_state;
    auto* own = j.gameObject().GetComponent<Rigidbody2D>();
    if (own == nullptr || own->m_state->body == nullptr) {
        // A missing component is worth one warning. A body that exists but is switched off is a
        // normal state, and the joint waits in silence.
        if (!st.warned && own == nullptr) {
            LogWarning("physics", Str(j.TypeName(), " on '", j.gameObject().name(),
                                      "' needs a Rigidbody2D on its object; the joint does nothing"));
            st.warned = true;
        }
        return;
    }
    b2Body* bodyB = ground;
    if (Rigidbody2D* other = j.connectedBody()) {
        if (other->m_state->body == nullptr) {
            return;  // built when the connected body joins
        }
        bodyB = other->m_state->body;
    }
    // Box2D needs two different bodies for a joint.
    if (bodyB == own->m_state->body) {
        if (!st.warned) {
            LogWarning("physics", Str(j.TypeName(), " on '", j.gameObject().name(),
                                      "' is connected to its own body; the joint does nothing"));
            st.warned = true;
        }
        return;
    }
    // A changed joint is replaced as a whole; the old one goes only once both bodies are known.
    DestroyJoint(j);
    JointBuild build;
    build.bodyA = own->m_state->body;
    build.bodyB = bodyB;
    build.localAnchorA = ToB2(j.m_common.anchor);
    if (j.m_common.autoConfigureConnectedAnchor) {
        // Picks the point of body B that now coincides with anchor A, so the joint starts without
        // tension. Anchor (1, 0) on an unrotated body at (5, 2) is the world point (6, 2), which
        // is also the local anchor on the ground body.
        build.localAnchorB = bodyB->GetLocalPoint(build.bodyA->GetWorldPoint(build.localAnchorA));
    } else {
        build.localAnchorB = ToB2(j.m_common.connectedAnchor);
    }
    build.collideConnected = j.m_common.enableCollision;
    j.Build(build);
    // The joint type offered no definition; it stays dirty and is asked again at the next
    // Simulate.
    if (build.def == nullptr) {
        return;
    }
    // These common fields are filled in here, after Build, so the joint types need not set them
    // and cannot override them.
    build.def->bodyA = build.bodyA;
    build.def->bodyB = build.bodyB;
    build.def->collideConnected = build.collideConnected;
    // SayGoodbye finds the component through this pointer.
    build.def->userData.pointer = reinterpret_cast<std::uintptr_t>(&j);
    st.joint = b2world->CreateJoint(build.def);
    st.dirty = false;
}

void Physics2DImpl::SayGoodbye(b2Joint* joint)
{
    // The joint goes with one of its bodies; it is built again when both are back.
    if (auto* j = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer)) {
        j->m_state->joint = nullptr;
    }
}

void Physics2DImpl::SayGoodbye(b2Fixture*)
{
    // Fixtures are always destroyed by their collider before their body goes.
}

// --- filtering --------------------------------------------------------------

void Physics2DImpl::SetLayerCollision(int a, int b, bool collide)
{
    if (!ValidLayer(a) || !ValidLayer(b)) {
        LogError("physics", Str("SetLayerCollision: layers must be 0..31, got ", a, " and ", b));
        return;
    }
    // Both directions are written because ShouldCollide reads just one row, that of whichever
    // fixture comes first.
    auto set = [&](int row, int column) {
        if (collide) {
            m_matrix[static_cast<std::size_t>(row)] |= LayerBit(column);
        } else {
            m_matrix[static_cast<std::size_t>(row)] &= ~LayerBit(column);
        }
    };
    set(a, b);
    set(b, a);
    // Existing contacts were judged by the old rule and have to be looked at again.
    RefilterLayer(a);
    if (b != a) {
        RefilterLayer(b);
    }
}

bool Physics2DImpl::GetLayerCollision(int a, int b) const
{
    if (!ValidLayer(a) || !ValidLayer(b)) {
        return false;
    }
    return (m_matrix[static_cast<std::size_t>(a)] & LayerBit(b)) != 0;
}

LayerMask Physics2DImpl::CollisionMask(int layer) const
{
    return ValidLayer(layer) ? m_matrix[static_cast<std::size_t>(layer)] : 0;
}

void Physics2DImpl::IgnoreCollision(const Collider2D& a, const Collider2D& b, bool ignore)
{
    // A collider does not form a pair with itself.
    if (&a == &b) {
        return;
    }
    // Keyed by id, so a pair can be set up while the colliders are out of the simulation and still
    // holds when they join or get new fixtures.
    const IgnoreKey key = MakeIgnoreKey(a.Id(), b.Id());
    if (ignore) {
        m_ignored.insert(key);
    } else {
        m_ignored.erase(key);
    }
    for (const Collider2D* c : {&a, &b}) {
        if (c->m_state->inSimulation && c->m_state->physics == this) {
            Refilter(*const_cast<Collider2D*>(c));
        }
    }
}

bool Physics2DImpl::IsCollisionIgnored(const Collider2D& a, const Collider2D& b) const
{
    return m_ignored.contains(MakeIgnoreKey(a.Id(), b.Id()));
}

bool Physics2DImpl::IsTouching(const Collider2D& a, const Collider2D& b) const
{
    const std::uint32_t index = m_pairs.Find(PairKey(a.Id(), b.Id()));
    return index != PairTable::kMissing && pairRecords[index].touching > 0;
}

bool Physics2DImpl::ShouldCollide(b2Fixture* fa, b2Fixture* fb)
{
    const Collider2D* ca = ColliderOf(fa);
    const Collider2D* cb = ColliderOf(fb);
    // Fixtures without a collider fall under no layer rule and are let through.
    if (ca == nullptr || cb == nullptr) {
        return true;
    }
    const int la = LayerOf(*fa);
    const int lb = LayerOf(*fb);
    // Testing one row is enough, since SetLayerCollision keeps the matrix symmetric.
    if (ValidLayer(la) && (m_matrix[static_cast<std::size_t>(la)] & LayerBit(lb)) == 0) {
        return false;
    }
    // The check for an empty set saves building a key for each candidate pair in the usual case.
    return m_ignored.empty() || !m_ignored.contains(MakeIgnoreKey(ca->Id(), cb->Id()));
}

// --- contacts ---------------------------------------------------------------

void Physics2DImpl::BeginContact(b2Contact* contact)
{
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* ca = ColliderOf(fa);
    Collider2D* cb = ColliderOf(fb);
    if (ca == nullptr || cb == nullptr || ca == cb) {
        return;
    }
    // Box2D reports pairs of fixtures, while handlers want pairs of colliders. The record counts
    // the touching fixture pairs: a ball on two segments of one edge collider counts 1, then 2,
    // and raises a single enter. The exit follows when the count is back at 0.
    const std::uint64_t key = PairKey(ca->Id(), cb->Id());
    std::uint32_t index = m_pairs.Find(key);
    if (index == PairTable::kMissing) {
        index = static_cast<std::uint32_t>(pairRecords.size());
        pairRecords.emplace_back();
        pairRecords.back().key = key;
        m_pairs.Set(key, index);
    }
    PairRecord& rec = pairRecords[index];
    if (++rec.touching > 1) {
        return;
    }
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    const int pointCount = contact->GetManifold()->pointCount;
    glm::vec2 normal = ToGlm(wm.normal);
    // Puts the lower id index first, so that a pair has one order whichever way Box2D reports it.
    // The normal runs from A to B and must turn with the swap.
    if (ca->Id().index > cb->Id().index) {
        std::swap(ca, cb);
        std::swap(fa, fb);
        normal = -normal;
    }
    rec.a = ca;
    rec.b = cb;
    rec.bodyA = fa->GetBody();
    rec.bodyB = fb->GetBody();
    ContactEvent& e = rec.enter;
    e = ContactEvent{};
    e.kind = ContactEventKind::Enter;
    e.trigger = fa->IsSensor() || fb->IsSensor();
    // Counted by the flag stored in the event, which EndContact reads back, so the count balances
    // even if the fixtures change in between.
    m_triggerPairs += e.trigger ? 1u : 0u;
    e.a = ca->Id();
    e.b = cb->Id();
    e.pointCount = pointCount;
    for (int i = 0; i < pointCount && i < 2; ++i) {
        e.points[static_cast<std::size_t>(i)] = ToGlm(wm.points[i]);
    }
    // Sensor contacts have no manifold points; such events carry a zero normal, and the speed is
    // measured at body A's centre of mass instead.
    e.normal = pointCount > 0 ? normal : glm::vec2(0.0f);
    const b2Vec2 at = pointCount > 0 ? wm.points[0] : fa->GetBody()->GetWorldCenter();
    // The velocity of B as seen from A. Deliver flips the sign for B's side.
    e.relativeVelocity = ToGlm(fb->GetBody()->GetLinearVelocityFromWorldPoint(at) -
                               fa->GetBody()->GetLinearVelocityFromWorldPoint(at));
    // Simulate raises the step count before stepping, so this is the current step, and the pair
    // gets no stay in the step of its enter.
    rec.beganStep = steps;
    // Box2D is locked while it calls back, so handlers have to wait for Dispatch.
    m_queue.push_back(e);
}

void Physics2DImpl::EndContact(b2Contact* contact)
{
    const Collider2D* ca = ColliderOf(contact->GetFixtureA());
    const Collider2D* cb = ColliderOf(contact->GetFixtureB());
    if (ca == nullptr || cb == nullptr || ca == cb) {
        return;
    }
    const std::uint64_t key = PairKey(ca->Id(), cb->Id());
    const std::uint32_t index = m_pairs.Find(key);
    if (index == PairTable::kMissing) {
        return;
    }
    // Other shapes of the two colliders still touch.
    if (--pairRecords[index].touching > 0) {
        return;
    }
    // The exit repeats the points, normal and velocity of the enter. It is copied first because
    // the record is overwritten below.
    ContactEvent e = pairRecords[index].enter;
    e.kind = ContactEventKind::Exit;
    m_triggerPairs -= e.trigger ? 1u : 0u;
    m_queue.push_back(e);
    const std::size_t last = pairRecords.size() - 1;
    if (index != last) {
        // The last record fills the gap and its table entry is pointed to the new place. Whoever
        // holds a record's index across this call may be looking at another pair.
        pairRecords[index] = pairRecords[last];
        m_pairs.Set(pairRecords[index].key, index);
    }
    pairRecords.pop_back();
    m_pairs.Erase(key);
    // Tells Deliver that queued stays may now belong to a pair that has ended.
    ++m_pairEnds;
}

// --- stepping ---------------------------------------------------------------

void Physics2DImpl::SyncTransforms()
{
    // Nothing to push while no transform of the world changed since the
    // last check (or since this layer wrote the poses of the last step).
    const std::uint64_t changes = world.transformChanges();
    if (changes == m_syncedChanges) {
        return;
    }
    m_syncedChanges = changes;
    for (BodyState* state : m_bodyStates) {
        BodyState& st = *state;
        const std::uint64_t version = HierarchyVersion(*st.transform);
        if (version == st.seenVersion) {
            continue;
        }
        st.seenVersion = version;
        const Pose2 pose = PoseOf(*st.transform);
        const b2Vec2 current = st.body->GetPosition();
        // Compared exactly, so the slightest move by hand gets through. The angle difference is
        // wrapped because Box2D lets angles run past a full turn, while PoseOf returns at most
        // half a turn either way.
        if (current.x != pose.position.x || current.y != pose.position.y ||
            WrapAngle(st.body->GetAngle() - pose.angle) != 0.0f) {
            st.body->SetTransform(pose.position, pose.angle);
            // Recording the pushed pose keeps WriteChangedPoses from writing the same values back.
            st.written = pose;
            if (st.body->GetType() != b2_staticBody) {
                st.body->SetAwake(true);
            }
            WakeTouching(st.body);
        }
    }
    for (std::size_t i = 0; i < m_colliderStates.size(); ++i) {
        ColliderState& st = *m_colliderStates[i];
        const std::uint64_t version = HierarchyVersion(*st.transform);
        if (version == SeenVersion(st) && !st.shapeDirty) {
            continue;
        }
        SetSeenVersion(st, version);
        // Only a collider's own static body is moved here; a shared body was handled by the loop
        // above. Its angle always comes from PoseOf, so no wrapping is needed.
        if (st.rigidbody == nullptr && st.body != nullptr) {
            const Pose2 pose = PoseOf(*st.transform);
            const b2Vec2 current = st.body->GetPosition();
            if (current.x != pose.position.x || current.y != pose.position.y ||
                st.body->GetAngle() != pose.angle) {
                st.body->SetTransform(pose.position, pose.angle);
                WakeTouching(st.body);
            }
        }
        // Covers scale changes, moves relative to the body and shapes marked dirty; RefreshShape
        // itself finds out whether something differs.
        RefreshShape(*colliders[i]);
    }
}

void Physics2DImpl::WritePoses()
{
    // Checked before writing. If somebody changed a transform since the last sync, the stored
    // count must stay behind, or that change would be skipped at the next sync.
    const bool synced = world.transformChanges() == m_syncedChanges;
    WriteChangedPoses();
    if (synced) {
        // These writes only mirror the bodies: the next sync has nothing new from them.
        m_syncedChanges = world.transformChanges();
    }
}

void Physics2DImpl::WriteChangedPoses()
{
    for (BodyState* state : m_bodyStates) {
        BodyState& st = *state;
        b2Body* b = st.body;
        if (b->GetType() == b2_staticBody) {
            continue;
        }
        const b2Vec2 p = b->GetPosition();
        const float angle = b->GetAngle();
        // Bodies at rest cost no more than this comparison, and their transforms keep their
        // version.
        if (p.x == st.written.position.x && p.y == st.written.position.y && angle == st.written.angle) {
            continue;
        }
        Transform& t = *st.transform;
        // For a root, local and world values are the same, so the walk up the hierarchy and the
        // matrix work can be saved.
        const bool root = t.parent() == nullptr;
        // The simulation knows no depth, so z is carried over from the transform.
        const float z = root ? t.localPosition().z : t.position().z;
        const glm::quat rotation = root ? t.localRotation() : t.rotation();
        glm::quat next;
        if (IsPlanar(rotation)) {
            next = glm::angleAxis(angle, glm::vec3(0.0f, 0.0f, 1.0f));
        } else {
            // Off-plane turns are kept; only the view-plane turn changes.
            next = glm::angleAxis(angle - st.written.angle, glm::vec3(0.0f, 0.0f, 1.0f)) * rotation;
        }
        t.SetPositionAndRotation({p.x, p.y, z}, next);
        st.written.position = p;
        st.written.angle = angle;
        const std::uint64_t version = root ? t.version() : HierarchyVersion(t);
        // The write raised the transform's version; taking it as seen keeps the next sync from
        // reading the pose straight back.
        st.seenVersion = version;
        // The colliders on this transform see the new version through
        // writtenVersion; only those on transforms below it are visited.
        st.writtenVersion = version;
        ++st.poseWrites;
        if (st.childColliders > 0) {
            for (Collider2D* c : st.colliders) {
                ColliderState& cs = *c->m_state;
                if (cs.sharedBody == nullptr) {
                    // The body's move changed their versions as well, though their place on the
                    // body is the same; without this they would all be refreshed at the next sync.
                    cs.seenVersion = HierarchyVersion(*cs.transform);
                }
            }
        }
    }
}

void Physics2DImpl::Simulate(float dt)
{
    // Handlers run while events are being delivered. A step inside that would change the queue and
    // the pair records under the running loop.
    if (m_stepping || m_dispatching) {
        LogError("physics", "Physics2D::Simulate was called from a contact handler; the call is ignored");
        return;
    }
    // Gives the handler caches of this round a new stamp, so each collider's list is checked again
    // at most once per Simulate unless its body changes.
    ++dispatchSerial;
    SyncTransforms();
    BuildJoints();
    // A zero, negative or non-finite dt skips the step, but transforms are still synced, joints
    // built and waiting events delivered. Queued moves stay for the next real step.
    if (dt > 0.0f && std::isfinite(dt)) {
        const float inv = 1.0f / dt;
        // In the order of `bodies`, whatever the order of the calls.
        std::sort(m_movers.begin(), m_movers.end(), [](const Rigidbody2D* x, const Rigidbody2D* y) {
            return x->m_state->index < y->m_state->index;
        });
        for (Rigidbody2D* rb : m_movers) {
            BodyState& st = *rb->m_state;
            if (!st.hasTargetPosition && !st.hasTargetAngle) {
                continue;
            }
            b2Body* b = st.body;
            const b2Vec2 p = b->GetPosition();
            const float a = b->GetAngle();
            // A move may set only a position or only an angle; the other one stays as it is.
            st.targetPosition = st.hasTargetPosition ? st.targetPosition : p;
            // Takes the short way round: from 350 degrees to a target of 10, the difference -340
            // wraps to 20, and the target becomes 370.
            st.targetAngle = st.hasTargetAngle ? a + WrapAngle(st.targetAngle - a) : a;
            st.hasTargetPosition = st.hasTargetAngle = false;
            // The solver does not move such bodies, so they are placed directly.
            if (!b->IsEnabled() || b->GetType() == b2_staticBody) {
                b->SetTransform(st.targetPosition, st.targetAngle);
                continue;
            }
            st.savedVelocity = b->GetLinearVelocity();
            st.savedAngularVelocity = b->GetAngularVelocity();
            // The speed that covers the way in one step: 0.5 units at a dt of 0.02 give 25 units
            // per second. Moving by velocity lets the body push what it meets, which a jump would
            // not.
            b->SetLinearVelocity(inv * (st.targetPosition - p));
            b->SetAngularVelocity((st.targetAngle - a) * inv);
            b->SetAwake(true);
            st.moving = true;
        }
        m_stepping = true;
        ++steps;
        b2world->Step(dt, velocityIterations, positionIterations);
        m_stepping = false;
        for (Rigidbody2D* rb : m_movers) {
            BodyState& st = *rb->m_state;
            st.queued = false;
            if (st.moving) {
                // Contacts or Box2D's limit on travel per step may have stopped the body short, so
                // it is put exactly on target. Its earlier velocity returns, so the move leaves no
                // momentum behind.
                st.body->SetTransform(st.targetPosition, st.targetAngle);
                st.body->SetLinearVelocity(st.savedVelocity);
                st.body->SetAngularVelocity(st.savedAngularVelocity);
                st.moving = false;
            }
        }
        m_movers.clear();
        // After the targets are applied, so that transforms get the final poses, and before the
        // handlers, so that they see them.
        WritePoses();
        // Stays only for pairs with a handler that wants them and a body
        // awake (a pair at rest raises none, as Box2D does not update its
        // contact); none at all while no live handler may want that kind of stay.
        const bool collisionStays = CollisionHandler2D::StayCandidates(false) > 0;
        const bool triggerStays = m_triggerPairs > 0 && CollisionHandler2D::StayCandidates(true) > 0;
        if (collisionStays || triggerStays) {
            for (const PairRecord& rec : pairRecords) {
                if (rec.beganStep == steps || !(rec.enter.trigger ? triggerStays : collisionStays) ||
                    (!rec.bodyA->IsAwake() && !rec.bodyB->IsAwake())) {
                    continue;
                }
                const std::uint8_t bit = EventBit(ContactEventKind::Stay, rec.enter.trigger);
                // A stay is queued only if a handler on either side still wants this kind, which
                // keeps long-lasting contacts cheap.
                if (((TargetsOf(*rec.a).wanted | TargetsOf(*rec.b).wanted) & bit) != 0) {
                    m_queue.push_back(rec.enter);
                    m_queue.back().kind = ContactEventKind::Stay;
                    // Stays carry direct pointers and so save Deliver the lookup by id.
                    m_queue.back().colliderA = rec.a;
                    m_queue.back().colliderB = rec.b;
                }
            }
        }
    }
    Dispatch();
}

void Physics2DImpl::Dispatch()
{
    m_dispatching = true;
    // Remembered so that Deliver can tell whether a pair has ended since the stays were queued.
    m_pairEndsAtDispatch = m_pairEnds;
    // Handlers may queue more events (exits of what they switch off); those
    // are delivered in this same pass.
    for (std::size_t i = 0; i < m_queue.size(); ++i) {
        if (i >= kMaxEventsPerDispatch) {
            LogError("physics", Str("more than ", kMaxEventsPerDispatch,
                                    " contact events in one dispatch; the rest are dropped"));
            break;
        }
        // A copy, because a handler may add events, and the growing queue would move its elements.
        const ContactEvent e = m_queue[i];
        Deliver(e);
    }
    m_queue.clear();
    m_dispatching = false;
}

std::uint8_t Physics2DImpl::UnusedEvents(const CollisionHandler2D& handler)
{
    return handler.m_unused;
}

// Returns false when a handler destroyed one of the colliders (the event
// then goes no further).
bool Physics2DImpl::NotifySide(Collider2D& self, const Collider2D& other, const Collision2D& collision,
                               std::uint8_t bit)
{
    HandlerTargets& targets = TargetsOf(self);
    // The combined mask of the handlers answers the common case without looking at each of them.
    if ((targets.wanted & bit) == 0) {
        return true;
    }
    // Taken before the first handler runs; afterwards self and other may be gone and must not be
    // asked.
    const HandleId selfId = self.Id();
    const HandleId otherId = other.Id();
    for (std::size_t k = 0; k < targets.count; ++k) {
        HandlerEntry& entry = targets[k];
        // An earlier handler may have destroyed this component, so its id is resolved again before
        // the call.
        if ((entry.unused & bit) != 0 || Object::Resolve(entry.component) == nullptr) {
            continue;
        }
        CollisionHandler2D* handler = entry.handler;
        switch (bit) {
            case CollisionHandler2D::kCollisionEnter:
                handler->OnCollisionEnter2D(collision);
                break;
            case CollisionHandler2D::kCollisionStay:
                handler->OnCollisionStay2D(collision);
                break;
            case CollisionHandler2D::kCollisionExit:
                handler->OnCollisionExit2D(collision);
                break;
            case CollisionHandler2D::kTriggerEnter:
                handler->OnTriggerEnter2D(collision);
                break;
            case CollisionHandler2D::kTriggerStay:
                handler->OnTriggerStay2D(collision);
                break;
            default:
                handler->OnTriggerExit2D(collision);
                break;
        }
        // Must come before the cached targets are used again, since they live in the state of a
        // collider that may just have been destroyed.
        if (Object::Resolve(selfId) == nullptr || Object::Resolve(otherId) == nullptr) {
            return false;
        }
        if ((handler->m_unused & bit) != 0) {
            // The default body ran: the handler has no use for this event.
            entry.unused = handler->m_unused;
            targets.ComputeWanted();
        }
    }
    return true;
}

inline HandlerTargets& Physics2DImpl::TargetsOf(Collider2D& c)
{
    HandlerTargets& targets = c.m_state->targets;
    // A new attached body brings other handlers with it, so the cached list counts only for the
    // body it was made for. A zero dispatch means that there is no list yet.
    if (targets.body == c.m_attached && targets.dispatch != 0) {
        if (targets.dispatch == dispatchSerial) {
            return targets;
        }
        // No component list of the world changed since the last look: the
        // handlers are those found then.
        if (targets.componentChanges == world.componentChanges()) {
            targets.dispatch = dispatchSerial;
            return targets;
        }
    }
    return RefreshTargets(c);
}

HandlerTargets& Physics2DImpl::RefreshTargets(Collider2D& c)
{
    ColliderState& st = *c.m_state;
    HandlerTargets& targets = st.targets;
    SceneObject& own = c.gameObject();
    bool changed = st.ownHandlers.Refresh(own);
    // Handlers on the body's object hear about its child colliders too. If collider and body share
    // an object, its handlers are already in the first list and would be called twice.
    const bool bodyHandlers = c.m_attached != nullptr && &c.m_attached->gameObject() != &own;
    if (bodyHandlers) {
        // Refresh stands first so that it runs even when `changed` is already true.
        changed = st.bodyHandlers.Refresh(c.m_attached->gameObject()) || changed;
    }
    if (changed || targets.dispatch == 0 || targets.body != c.m_attached) {
        targets.Clear();
        for (const HandlerEntry& entry : st.ownHandlers.entries) {
            targets.Add(entry);
        }
        if (bodyHandlers) {
            for (const HandlerEntry& entry : st.bodyHandlers.entries) {
                targets.Add(entry);
            }
        }
        targets.ComputeWanted();
    }
    targets.dispatch = dispatchSerial;
    targets.componentChanges = world.componentChanges();
    targets.body = c.m_attached;
    return targets;
}

void HandlerTargets::Add(const HandlerEntry& entry)
{
    if (Object::Resolve(entry.component) == nullptr) {
        return;
    }
    HandlerEntry e = entry;
    // The cached entry starts with nothing marked unused; the handler itself knows what it has
    // since turned out not to need.
    e.unused = Physics2DImpl::UnusedEvents(*entry.handler);
    // The first few entries sit inside the struct, so the usual collider needs no allocation;
    // `count` covers both parts.
    if (count < kInline) {
        first[count] = e;
    } else {
        more.push_back(e);
    }
    ++count;
}

void HandlerTargets::ComputeWanted()
{
    wanted = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Inverts the six event bits and collects them: unused masks 111110 and 101111 give 000001
        // and 010000, together 010001.
        wanted |= static_cast<std::uint8_t>(~(*this)[i].unused & 0x3Fu);
    }
}

void Physics2DImpl::Deliver(const ContactEvent& e)
{
    Collider2D* ca = nullptr;
    Collider2D* cb = nullptr;
    if (e.kind == ContactEventKind::Stay) {
        // A pair on record has both colliders in the simulation. While no
        // pair ended in this dispatch, every queued stay is still on record.
        if (m_pairEnds != m_pairEndsAtDispatch) {
            const std::uint32_t index = m_pairs.Find(PairKey(e.a, e.b));
            if (index == PairTable::kMissing) {
                return;  // ended earlier in this dispatch
            }
        }
        ca = e.colliderA;
        cb = e.colliderB;
    } else {
        // Enter and exit events may be older than this dispatch, and handlers may have destroyed a
        // collider since, so the ids are resolved rather than pointers kept.
        Object* oa = Object::Resolve(e.a);
        Object* ob = Object::Resolve(e.b);
        if (oa == nullptr || ob == nullptr) {
            return;
        }
        ca = static_cast<Collider2D*>(oa);
        cb = static_cast<Collider2D*>(ob);
    }
    const std::uint8_t bit = EventBit(e.kind, e.trigger);
    std::array<ContactPoint2D, 2> points{};
    const std::size_t count = static_cast<std::size_t>(std::clamp(e.pointCount, 0, 2));
    for (std::size_t i = 0; i < count; ++i) {
        points[i] = {e.points[i], e.normal};
    }
    Collision2D c;
    c.selfCollider = ca;
    c.otherCollider = cb;
    c.selfRigidbody = ca->attachedRigidbody();
    c.otherRigidbody = cb->attachedRigidbody();
    c.relativeVelocity = e.relativeVelocity;
    // The span looks into the local array and is good only during the callback; a handler that
    // wants the points later has to copy them.
    c.contacts = std::span<const ContactPoint2D>(points.data(), count);
    // When the first side destroyed a collider, the second is not told.
    if (!NotifySide(*ca, *cb, c, bit)) {
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Changed in place: c.contacts looks at the same array, so side B sees the normal from its
        // own point of view.
        points[i].normal = -e.normal;
    }
    c.selfCollider = cb;
    c.otherCollider = ca;
    c.selfRigidbody = cb->attachedRigidbody();
    c.otherRigidbody = ca->attachedRigidbody();
    c.relativeVelocity = -e.relativeVelocity;
    NotifySide(*cb, *ca, c, bit);
}

bool HandlerCache::Refresh(const SceneObject& o)
{
    const auto& comps = o.components();
    // Components are appended, and leave only after being destroyed: with
    // the same length, the list changed only if its last entry is new.
    if (object == &o && componentCount == comps.size() && (comps.empty() || comps.back()->Id() == lastId)) {
        return false;
    }
    object = &o;
    componentCount = comps.size();
    lastId = comps.empty() ? HandleId{} : comps.back()->Id();
    entries.clear();
    for (const auto& comp : comps) {
        if (auto* h = dynamic_cast<CollisionHandler2D*>(comp.get())) {
            // The zero is a placeholder; HandlerTargets::Add fills in the unused events.
            entries.push_back({h, comp->Id(), 0});
        }
    }
    return true;
}

// --- queries ----------------------------------------------------------------

bool Physics2DImpl::Accepts(const b2Fixture& f, const QueryFilter2D& filter) const
{
    const Collider2D* c = ColliderOf(&f);
    // Triggers are left out unless the filter asks for them.
    if (c == nullptr || (f.IsSensor() && !filter.includeTriggers)) {
        return false;
    }
    return (filter.layerMask & LayerBit(LayerOf(f))) != 0;
}

namespace {

bool Contains(std::span<Collider2D*> results, int count, const Collider2D* c)
{
    for (int i = 0; i < count; ++i) {
        if (results[static_cast<std::size_t>(i)] == c) {
            return true;
        }
    }
    return false;
}

// Fills results with the distinct colliders the filter accepts whose fixtures
// in box pass touches(fixture), until results is full; returns how many.
template <class Touches>
int CollectOverlaps(Physics2DImpl& physics, const b2AABB& box, std::span<Collider2D*> results,
                    const QueryFilter2D& filter, const Touches& touches)
{
    struct Query final : b2QueryCallback {
        Query(Physics2DImpl& p, std::span<Collider2D*> r, const QueryFilter2D& f, const Touches& t)
            : physics(p), results(r), filter(f), touches(t)
        {
        }
        Physics2DImpl& physics;
        std::span<Collider2D*> results;
        const QueryFilter2D& filter;
        const Touches& touches;
        int count = 0;
        bool ReportFixture(b2Fixture* f) override
        {
            if (!physics.Accepts(*f, filter)) {
                return true;
            }
            Collider2D* c = Physics2DImpl::ColliderOf(f);
            // The cheap check for duplicates comes first: a collider with several shapes needs
            // only one of them to pass the costlier test.
            if (!Contains(results, count, c) && touches(*f)) {
                results[static_cast<std::size_t>(count++)] = c;
            }
            // Returning false ends the query once the results are full.
            return static_cast<std::size_t>(count) < results.size();
        }
    };
    // ReportFixture writes before it checks for room, so it must not start without any.
    if (results.empty()) {
        return 0;
    }
    Query q(physics, results, filter, touches);
    physics.b2world->QueryAABB(&q, box);
    return q.count;
}

}  // namespace

int Physics2DImpl::OverlapShape(const b2Shape& shape, const b2Transform& xf, std::span<Collider2D*> results,
                                const QueryFilter2D& filter)
{
    b2AABB box;
    // The box only narrows the search; b2TestOverlap then compares the real shapes.
    shape.ComputeAABB(&box, xf, 0);
    return CollectOverlaps(*this, box, results, filter, [&shape, &xf](b2Fixture& f) {
        for (int child = 0; child < f.GetShape()->GetChildCount(); ++child) {
            if (b2TestOverlap(&shape, 0, f.GetShape(), child, xf, f.GetBody()->GetTransform())) {
                return true;
            }
        }
        return false;
    });
}

int Physics2DImpl::OverlapPoint(const b2Vec2& point, std::span<Collider2D*> results,
                                const QueryFilter2D& filter)
{
    b2AABB box;
    // The broad phase is searched by box, so the point gets a tiny one; TestPoint decides. Edges
    // enclose no area and do not contain a point in Box2D, so edge colliders are not found this
    // way.
    box.lowerBound = point - b2Vec2(0.001f, 0.001f);
    box.upperBound = point + b2Vec2(0.001f, 0.001f);
    return CollectOverlaps(*this, box, results, filter,
                           [&point](b2Fixture& f) { return f.TestPoint(point); });
}

namespace {

bool RayEnds(const glm::vec2& origin, const glm::vec2& direction, float distance, b2Vec2& p1, b2Vec2& p2,
             float& length)
{
    const float len = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // A direction without length gives no ray, and the negated tests reject NaN as well.
    if (!(len > 1e-9f) || !(distance > 0.0f) || !std::isfinite(origin.x) || !std::isfinite(origin.y)) {
        return false;
    }
    length = std::min(distance, kMaxRayLength);
    p1 = ToB2(origin);
    // Scales the direction to the wanted length: (3, 4) with distance 10 has length 5, so the
    // factor 2 leads to an end at origin + (6, 8).
    p2 = ToB2(origin + direction * (length / len));
    return true;
}

RaycastHit2D MakeHit(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction, float length)
{
    RaycastHit2D hit;
    hit.collider = Physics2DImpl::ColliderOf(f);
    hit.rigidbody = hit.collider->attachedRigidbody();
    hit.point = ToGlm(point);
    hit.normal = ToGlm(normal);
    hit.fraction = fraction;
    // Box2D reports how far along the ray the hit lies, so this turns the share into a length.
    hit.distance = fraction * length;
    return hit;
}

}  // namespace

bool Physics2DImpl::Raycast(const glm::vec2& origin, const glm::vec2& direction, float distance,
                            RaycastHit2D& hit, const QueryFilter2D& filter)
{
    struct Cast final : b2RayCastCallback {
        Physics2DImpl* self;
        QueryFilter2D filter;
        float length = 0.0f;
        bool found = false;
        RaycastHit2D best;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override
        {
            if (!self->Accepts(*f, filter)) {
                // A negative value tells Box2D to act as if this fixture were not there.
                return -1.0f;
            }
            if (!found || fraction < best.fraction) {
                best = MakeHit(f, point, normal, fraction, length);
                found = true;
            }
            // Cuts the ray at this hit, so fixtures further away need not be tested.
            return fraction;
        }
    };
    b2Vec2 p1;
    b2Vec2 p2;
    Cast cast;
    if (!RayEnds(origin, direction, distance, p1, p2, cast.length)) {
        return false;
    }
    cast.self = this;
    cast.filter = filter;
    b2world->RayCast(&cast, p1, p2);
    // On a miss the caller's `hit` keeps its old content.
    if (cast.found) {
        hit = cast.best;
    }
    return cast.found;
}

int Physics2DImpl::RaycastAll(const glm::vec2& origin, const glm::vec2& direction, float distance,
                              std::vector<RaycastHit2D>& hits, const QueryFilter2D& filter)
{
    struct Cast final : b2RayCastCallback {
        Physics2DImpl* self;
        QueryFilter2D filter;
        float length = 0.0f;
        std::vector<RaycastHit2D>* hits;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override
        {
            if (!self->Accepts(*f, filter)) {
                return -1.0f;
            }
            const Collider2D* c = ColliderOf(f);
            for (RaycastHit2D& h : *hits) {
                if (h.collider == c) {
                    // A collider with several shapes appears once, with the hit nearest to the
                    // origin.
                    if (fraction < h.fraction) {
                        h = MakeHit(f, point, normal, fraction, length);
                    }
                    return 1.0f;
                }
            }
            hits->push_back(MakeHit(f, point, normal, fraction, length));
            // Keeps the ray at full length, since hits behind this one are wanted too.
            return 1.0f;
        }
    };
    hits.clear();
    b2Vec2 p1;
    b2Vec2 p2;
    Cast cast;
    if (!RayEnds(origin, direction, distance, p1, p2, cast.length)) {
        return 0;
    }
    cast.self = this;
    cast.filter = filter;
    cast.hits = &hits;
    b2world->RayCast(&cast, p1, p2);
    std::sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        if (a.fraction != b.fraction) {
            return a.fraction < b.fraction;
        }
        // Hits at the same distance are ordered by id, so the result does not depend on the order
        // in which Box2D visits them.
        return a.collider->Id().index < b.collider->Id().index;
    });
    return static_cast<int>(hits.size());
}

std::uint64_t Physics2DImpl::StateHash() const
{
    std::uint64_t h = 1469598103934665603ULL;
    // Covers poses and velocities bit by bit in the order of `bodies`. Two runs compare equal only
    // if they also added and removed bodies in a way that leaves the same order.
    for (const Rigidbody2D* rb : bodies) {
        const b2Body* b = rb->m_state->body;
        HashBits(h, b->GetPosition().x);
        HashBits(h, b->GetPosition().y);
        HashBits(h, b->GetAngle());
        HashBits(h, b->GetLinearVelocity().x);
        HashBits(h, b->GetLinearVelocity().y);
        HashBits(h, b->GetAngularVelocity());
    }
    return h;
}

}  // namespace eng::detail
