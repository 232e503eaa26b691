#pragma once

#include "ColliderGeometry.h"
#include "PairTable.h"
#include "eng/core/Object.h"
#include "eng/physics/LayerMask.h"
#include "eng/physics/QueryFilter2D.h"
#include "eng/physics/RaycastHit2D.h"

#include <box2d/box2d.h>
#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

namespace eng {
class World;
class SceneObject;
class Transform;
class Component;
class Physics2D;
class Rigidbody2D;
class Collider2D;
class Joint2D;
class CollisionHandler2D;
struct Collision2D;
}  // namespace eng

namespace eng::detail {

class Physics2DImpl;

inline constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);

struct Pose2 {
    b2Vec2 position{0.0f, 0.0f};
    float angle = 0.0f;  // radians
};

// Simulation side of a Rigidbody2D (present while the component is on).
struct BodyState {
    Physics2DImpl* physics = nullptr;  // set while in the simulation
    b2Body* body = nullptr;
    Transform* transform = nullptr;  // the component's; set while in the simulation
    std::size_t index = kNoIndex;
    std::uint64_t seenVersion = 0;  // transform version last pushed or written
    Pose2 written;                  // pose last written to the transform
    // Poses written to the transform so far, and its version after the last
    // one: what the colliders sharing the transform saw then (see ColliderState).
    std::uint64_t poseWrites = 0;
    std::uint64_t writtenVersion = 0;
    std::size_t childColliders = 0;  // attached colliders on transforms of their own
    bool hasTargetPosition = false;
    bool hasTargetAngle = false;
    b2Vec2 targetPosition{0.0f, 0.0f};
    float targetAngle = 0.0f;  // radians
    bool moving = false;       // a move runs in the current step
    bool queued = false;       // on Physics2DImpl's list of bodies with a move pending
    b2Vec2 savedVelocity{0.0f, 0.0f};
    float savedAngularVelocity = 0.0f;
    std::vector<Collider2D*> colliders;  // attached colliders
};

struct HandlerEntry {
    CollisionHandler2D* handler = nullptr;
    HandleId component;       // the handler's component, to skip it once it is destroyed
    std::uint8_t unused = 0;  // events the handler does not override, as far as known
};

// The contact handlers among one object's components, remembered so that
// delivery does not search every component for every event. New components
// are appended to an object's list and destroyed ones are erased from it
// (they read as destroyed before that), so the list is unchanged while it
// has the same length and the same last component. Destroyed handlers still
// in the cache are skipped at delivery.
struct HandlerCache {
    const SceneObject* object = nullptr;
    std::size_t componentCount = 0;
    HandleId lastId;  // of the object's last component
    std::vector<HandlerEntry> entries;

    // Brings the cache up to date for `o`; true when it had to be rebuilt
    // (allocates only then).
    bool Refresh(const SceneObject& o);
};

// Every handler that hears a collider's events, in delivery order: those of
// its own object, then those of its body's object. Checked once per dispatch
// (and when the collider moves to another body), so within one dispatch the
// components a handler adds hear events from the next dispatch on.
struct HandlerTargets {
    static constexpr std::size_t kInline = 4;
    std::uint64_t dispatch = 0;          // Physics2DImpl::dispatchSerial of the last check
    std::uint64_t componentChanges = 0;  // World::componentChanges at the last look at the lists
    const Rigidbody2D* body = nullptr;   // the attached body at the last check
    std::size_t count = 0;
    std::uint8_t wanted = 0;  // event bits some handler in the list wants
    std::array<HandlerEntry, kInline> first{};
    std::vector<HandlerEntry> more;  // entries past kInline

    HandlerEntry& operator[](std::size_t i) { return i < kInline ? first[i] : more[i - kInline]; }
    void Clear()
    {
        count = 0;
        more.clear();
        wanted = 0;
    }
    void Add(const HandlerEntry& entry);
    void ComputeWanted();
};

// Simulation side of a Collider2D.
struct ColliderState {
    Physics2DImpl* physics = nullptr;  // set while in the simulation
    bool inSimulation = false;
    bool shapeDirty = false;
    b2Body* body = nullptr;            // the body the fixtures are on
    Rigidbody2D* rigidbody = nullptr;  // null: body is this collider's own static body
    Transform* transform = nullptr;    // the component's; set while in the simulation
    // The transform version last seen, read with `transform` on every step.
    // A collider on its body's own transform does not have it updated for
    // each pose the body writes: once the body wrote a pose since it was
    // set (poseWrites moved past seenPoseWrites), the version seen is the
    // body's writtenVersion. Read and set it with SeenVersion and SetSeenVersion.
    std::uint64_t seenVersion = 0;
    std::uint64_t seenPoseWrites = 0;
    BodyState* sharedBody = nullptr;   // the attached body's state while it shares `transform`
    HandlerTargets targets;            // read for every event
    std::vector<b2Fixture*> fixtures;  // one per placed shape
    std::size_t index = kNoIndex;
    Affine2 toBody;
    ColliderGeometry local;
    ColliderGeometry placed;
    ColliderGeometry scratch;
    HandlerCache ownHandlers;
    HandlerCache bodyHandlers;
};

inline std::uint64_t SeenVersion(const ColliderState& st)
{
    return st.sharedBody != nullptr && st.sharedBody->poseWrites != st.seenPoseWrites
               ? st.sharedBody->writtenVersion
               : st.seenVersion;
}
inline void SetSeenVersion(ColliderState& st, std::uint64_t version)
{
    st.seenVersion = version;
    if (st.sharedBody != nullptr) {
        st.seenPoseWrites = st.sharedBody->poseWrites;
    }
}

struct JointState {
    Physics2DImpl* physics = nullptr;  // set while in the simulation
    b2Joint* joint = nullptr;
    std::size_t index = kNoIndex;
    bool dirty = true;
    bool warned = false;
};

// What a joint's Build fills in: the bodies and local anchors are set; the
// joint points `def` at one of the definitions and completes it.
struct JointBuild {
    b2Body* bodyA = nullptr;
    b2Body* bodyB = nullptr;
    b2Vec2 localAnchorA{0.0f, 0.0f};
    b2Vec2 localAnchorB{0.0f, 0.0f};
    bool collideConnected = false;
    b2RevoluteJointDef revolute;
    b2DistanceJointDef distance;
    b2WeldJointDef weld;
    b2JointDef* def = nullptr;
};

// Points build.def at build.distance with the anchors set and the length:
// `distance`, or the anchors' current separation with autoDistance. The
// caller completes the limits and the spring.
inline b2DistanceJointDef& StartDistanceJoint(JointBuild& build, bool autoDistance, float distance)
{
    b2DistanceJointDef& def = build.distance;
    def.localAnchorA = build.localAnchorA;
    def.localAnchorB = build.localAnchorB;
    const b2Vec2 a = build.bodyA->GetWorldPoint(build.localAnchorA);
    const b2Vec2 b = build.bodyB->GetWorldPoint(build.localAnchorB);
    def.length = autoDistance ? (b - a).Length() : distance;
    build.def = &def;
    return def;
}

enum class ContactEventKind : std::uint8_t { Enter, Stay, Exit };

// The bit of an event in CollisionHandler2D's event masks.
inline std::uint8_t EventBit(ContactEventKind kind, bool trigger)
{
    return static_cast<std::uint8_t>(1u << (static_cast<unsigned>(kind) + (trigger ? 3u : 0u)));
}

// A contact event waiting for delivery after the step. `a` is the collider
// with the lower handle index; velocities and normals are from a to b.
struct ContactEvent {
    ContactEventKind kind = ContactEventKind::Enter;
    bool trigger = false;
    HandleId a;
    HandleId b;
    glm::vec2 relativeVelocity{0.0f};  // b's minus a's
    glm::vec2 normal{0.0f};
    std::array<glm::vec2, 2> points{};
    int pointCount = 0;
    // Set on stays only: the colliders of a pair on record when it was queued.
    Collider2D* colliderA = nullptr;
    Collider2D* colliderB = nullptr;
};

// One touching pair of colliders. The colliders are alive while the record
// exists: leaving the simulation ends their contacts, which removes it.
struct PairRecord {
    std::uint64_t key = 0;
    Collider2D* a = nullptr;  // the collider with the lower handle index
    Collider2D* b = nullptr;
    // The colliders' bodies: fixed while the record exists (a collider that
    // moves to another body leaves its contacts first).
    const b2Body* bodyA = nullptr;
    const b2Body* bodyB = nullptr;
    int touching = 0;  // touching fixture contacts of the pair
    std::uint64_t beganStep = 0;
    ContactEvent enter;
};

class Physics2DImpl final : public b2ContactListener, public b2ContactFilter, public b2DestructionListener {
public:
    Physics2DImpl(Physics2D& owner, World& world);
    ~Physics2DImpl() override;

    // The physics a component belongs to, or null (logged) when its world has none.
    static Physics2DImpl* For(const Component& component);

    Physics2D& owner;
    World& world;

    // --- bodies
    void AddBody(Rigidbody2D& rb);
    bool StartAfresh();
    bool Empty() const { return bodies.empty() && colliders.empty() && joints.empty(); }
    void MakeWorld(b2Vec2 gravity);
    void RemoveBody(Rigidbody2D& rb);
    void ApplyBodySettings(Rigidbody2D& rb);
    void UpdateMass(Rigidbody2D& rb);
    // Notes that a MovePosition or MoveRotation of a body in the simulation
    // waits for the next step.
    void QueueMove(Rigidbody2D& rb);
    // --- colliders
    void AddCollider(Collider2D& c);
    void RemoveCollider(Collider2D& c);
    void ForgetCollider(Collider2D& c);
    void RefreshShape(Collider2D& c);
    void RebuildFixtures(Collider2D& c);
    void ApplyMaterial(Collider2D& c);
    // --- joints
    void AddJoint(Joint2D& j);
    void RemoveJoint(Joint2D& j);
    // --- filtering
    void SetLayerCollision(int a, int b, bool collide);
    bool GetLayerCollision(int a, int b) const;
    LayerMask CollisionMask(int layer) const;
    void IgnoreCollision(const Collider2D& a, const Collider2D& b, bool ignore);
    bool IsCollisionIgnored(const Collider2D& a, const Collider2D& b) const;
    bool IsTouching(const Collider2D& a, const Collider2D& b) const;
    // --- stepping
    void Simulate(float dt);
    void SyncTransforms();
    // --- queries
    int OverlapShape(const b2Shape& shape, const b2Transform& xf, std::span<Collider2D*> results,
                     const QueryFilter2D& filter);
    int OverlapPoint(const b2Vec2& point, std::span<Collider2D*> results, const QueryFilter2D& filter);
    bool Raycast(const glm::vec2& origin, const glm::vec2& direction, float distance, RaycastHit2D& hit,
                 const QueryFilter2D& filter);
    int RaycastAll(const glm::vec2& origin, const glm::vec2& direction, float distance,
                   std::vector<RaycastHit2D>& hits, const QueryFilter2D& filter);
    bool Accepts(const b2Fixture& f, const QueryFilter2D& filter) const;

    // --- state
    std::uint64_t StateHash() const;

    // Event bits a handler does not override (see CollisionHandler2D).
    static std::uint8_t UnusedEvents(const CollisionHandler2D& handler);

    // Made again by StartAfresh.
    std::optional<b2World> b2world;
    b2Body* ground = nullptr;
    int velocityIterations = 8;
    int positionIterations = 3;
    std::uint64_t steps = 0;
    std::uint64_t dispatchSerial = 1;  // advanced by every Simulate
    std::vector<Rigidbody2D*> bodies;
    std::vector<Collider2D*> colliders;
    std::vector<Joint2D*> joints;
    std::vector<PairRecord> pairRecords;

    static Collider2D* ColliderOf(const b2Fixture* f)
    {
        return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
    }
    // The layer of a fixture's collider, kept in the fixture's filter group
    // (unused by Box2D here: this class is the world's contact filter) so
    // that filtering and queries need not visit the collider's object.
    static int LayerOf(const b2Fixture& f) { return f.GetFilterData().groupIndex; }
    static std::uint64_t PairKey(HandleId a, HandleId b)
    {
        const std::uint64_t lo = a.index < b.index ? a.index : b.index;
        const std::uint64_t hi = a.index < b.index ? b.index : a.index;
        return (lo << 32) | hi;
    }
    // Ignored pairs are kept by full identity (index and generation), so a
    // collider that later reuses a freed handle slot is not ignored by mistake.
    struct IgnoreKey {
        HandleId lo;
        HandleId hi;
        friend bool operator==(const IgnoreKey&, const IgnoreKey&) = default;
    };
    struct IgnoreKeyHash {
        std::size_t operator()(const IgnoreKey& k) const
        {
            return HandleIdHash{}(k.lo) * 31u ^ HandleIdHash {}(k.hi);
        }
    };
    static IgnoreKey MakeIgnoreKey(HandleId a, HandleId b)
    {
        const bool aFirst = a.index < b.index || (a.index == b.index && a.generation < b.generation);
        return aFirst ? IgnoreKey{a, b} : IgnoreKey{b, a};
    }
    static Pose2 PoseOf(const Transform& t);

private:
    // b2ContactListener, b2ContactFilter, b2DestructionListener: called by
    // Box2D inside a step (contacts, filter) or while bodies and fixtures are
    // destroyed (end contact, goodbyes).
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;

    Rigidbody2D* FindBodyFor(const Collider2D& c) const;
    void Attach(Collider2D& c);
    void Detach(Collider2D& c);
    void DestroyFixtures(Collider2D& c);
    void CreateFixtures(Collider2D& c);
    Affine2 ComputeToBody(const Collider2D& c) const;
    void Refilter(Collider2D& c);
    void RefilterLayer(int layer);
    void OnLayerChanged(SceneObject& object);
    void BuildJoints();
    void BuildJoint(Joint2D& j);
    void DestroyJoint(Joint2D& j);
    void WritePoses();
    void WriteChangedPoses();
    void Dispatch();
    void Deliver(const ContactEvent& e);
    bool NotifySide(Collider2D& self, const Collider2D& other, const Collision2D& collision,
                    std::uint8_t bit);
    // The handlers of a collider, checked against its objects once per dispatch.
    HandlerTargets& TargetsOf(Collider2D& c);
    HandlerTargets& RefreshTargets(Collider2D& c);

    std::array<LayerMask, 32> m_matrix{};
    std::unordered_set<IgnoreKey, IgnoreKeyHash> m_ignored;
    PairTable m_pairs;
    std::vector<ContactEvent> m_queue;
    std::vector<Rigidbody2D*> m_movers;  // bodies with a queued move, each once
    // The states of `bodies` and `colliders`, index for index, so that the
    // loops of every step read one object per entry.
    std::vector<BodyState*> m_bodyStates;
    std::vector<ColliderState*> m_colliderStates;
    std::size_t m_triggerPairs = 0;  // pair records of triggers
    std::vector<Collider2D*> m_scratchColliders;
    std::uint64_t m_layerSubscription = 0;
    std::uint64_t m_syncedChanges = 0;  // World::transformChanges at the last sync
    std::uint64_t m_pairEnds = 0;       // pairs that stopped touching, ever
    std::uint64_t m_pairEndsAtDispatch = 0;
    bool m_stepping = false;
    bool m_dispatching = false;
};

}  // namespace eng::detail
