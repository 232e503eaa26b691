// The engine's 2D physics layer against bare Box2D on the same heavy scene:
// 150 balls in a bowl, 10 kinematic pins moving back and forth, a hinged
// chain, and contact events delivered to components. The bare world is built
// in the layer's order and steps so that both simulate exactly the same
// motion (checked at the end), and both are stepped side by side in
// alternating batches; the program prints the cost of a tick with our layer
// over the cost of a bare tick, and counts the allocations of steady-state
// ticks of our layer.
//
// Two scenes: the sleeping pile (the balls come to rest in a fixed bowl, so
// over the timed window only the chain and the pins move) and the tilting
// bowl (a kinematic bowl rocks from side to side, balls spill over its rim
// and are poured back in from above, so they keep rolling). Each runs with
// handlers shaped like the game's (enter and exit) and with stay handlers on
// every ball. Options: --repetitions=N (default 5) runs every case N times
// and prints the minimum and the median of the ratios; --mechanism-level
// runs the mechanism level alone.
//
// A third scene is the heaviest mechanism level: the sleeping pile's bowl
// and balls (on the active-ball layer) with 120 of the game's water drops
// among them, each damping and lifting the balls within its reach every
// tick through its own overlap query, and armed bombs resting on a shelf
// with their contact handlers. The bare world does the drops' work by hand
// with Box2D's own query, so the ratio is the cost of our layer and the
// game's components over the same work done directly.

#include "eng/core/Log.h"
#include "eng/physics/BoxCollider2D.h"
#include "eng/physics/CircleCollider2D.h"
#include "eng/physics/Collision2D.h"
#include "eng/physics/CollisionHandler2D.h"
#include "eng/physics/EdgeCollider2D.h"
#include "eng/physics/HingeJoint2D.h"
#include "eng/physics/Physics2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "game/mechanisms/LayersController.h"
#include "game/mechanisms/bombs/Bombs.h"
#include "game/mechanisms/liquids/Liquids.h"

#include "AllocationCounter.h"

#include <box2d/box2d.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kBalls = 150;
constexpr int kPins = 10;
constexpr int kLinks = 12;
constexpr float kStep = 0.02f;
constexpr int kStepsPerTick = 2;

enum class Scene { SleepingPile, TiltingBowl, LiquidLevel };

constexpr int kDrops = 120;
constexpr int kBombs = 4;
constexpr float kDropRadius = 0.12f;
constexpr float kBombRadius = 0.4f;
using Layers = Game::Mechanisms::LayersController;
using Drop = Game::Mechanisms::WaterDropObject;

b2Vec2 DropStart(int i)
{
    return {-4.75f + 0.5f * static_cast<float>(i % 20), 2.25f + 0.5f * static_cast<float>(i / 20)};
}
b2Vec2 BombStart(int i)
{
    return {10.0f + 1.0f * static_cast<float>(i), 10.5f};
}

// The tilting bowl turns about its lowest point at this speed, changing
// direction every kTiltTicks ticks (starting halfway, so it rocks by +-50
// degrees and its rims dip below its bottom in turn).
constexpr float kTiltDegreesPerSecond = 25.0f;
constexpr int kTiltTicks = 100;
// Balls that fell below this height go back in above the bowl.
constexpr float kDrainY = -4.0f;

// The bowl's outline: a half circle of radius 8 below y = 8, around the
// bowl's origin at its lowest point (about which the tilting bowl turns).
std::vector<b2Vec2> BowlPoints()
{
    std::vector<b2Vec2> points;
    for (int i = 0; i <= 24; ++i) {
        const float a = 3.14159265f * (1.0f + static_cast<float>(i) / 24.0f);
        points.emplace_back(8.0f * std::cos(a), 8.0f + 8.0f * std::sin(a));
    }
    return points;
}

// The tilt's angular velocity from this tick on; zero when it does not change.
float TiltChange(Scene scene, int tick)
{
    if (scene != Scene::TiltingBowl) {
        return 0.0f;
    }
    if (tick == 0) {
        return kTiltDegreesPerSecond;
    }
    if ((tick + kTiltTicks / 2) % kTiltTicks == 0) {
        return ((tick + kTiltTicks / 2) / kTiltTicks) % 2 == 1 ? -kTiltDegreesPerSecond
                                                               : kTiltDegreesPerSecond;
    }
    return 0.0f;
}

b2Vec2 PourPoint(int ball)
{
    return {-3.0f + 0.5f * static_cast<float>(ball % 13), 18.0f};
}

// A box as the layer builds one: four corners from the lower left, counter-clockwise.
b2PolygonShape Box(float hx, float hy)
{
    const b2Vec2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    b2PolygonShape box;
    box.Set(corners, 4);
    return box;
}

b2Vec2 BallStart(int i)
{
    return {-5.0f + 0.5f * static_cast<float>(i % 20), 2.0f + 0.5f * static_cast<float>(i / 20)};
}
float PinX(int i, int tick)
{
    return -6.0f + 1.3f * static_cast<float>(i) + 0.5f * std::sin(0.05f * static_cast<float>(tick));
}

// Like the game's balls: enter and exit handlers on every ball.
class HitCounter : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(HitCounter)
    long hits = 0;
    void OnCollisionEnter2D(const eng::Collision2D& c) override
    {
        hits += c.relativeVelocity.y > 0.0f ? 1 : 2;
    }
    void OnCollisionExit2D(const eng::Collision2D&) override { ++hits; }
};

// The worst case: a stay handler on every ball, so every touching pair of
// awake bodies raises stays on every step.
class StayCounter : public HitCounter {
public:
    ENG_COMPONENT(StayCounter)
    void OnCollisionStay2D(const eng::Collision2D&) override { ++hits; }
};

struct Ours {
    Scene scene;
    eng::World world;
    eng::Physics2D physics{world};
    eng::Rigidbody2D* bowlBody = nullptr;
    std::vector<eng::Rigidbody2D*> balls;
    std::vector<eng::Rigidbody2D*> pins;
    std::vector<Drop*> drops;

    Ours(Scene s, bool stayHandlers) : scene(s)
    {
        auto& bowl = world.CreateObject("bowl");
        if (scene == Scene::TiltingBowl) {
            bowlBody = &bowl.AddComponent<eng::Rigidbody2D>();
            bowlBody->SetBodyType(eng::BodyType2D::Kinematic);
        }
        std::vector<glm::vec2> points;
        for (const b2Vec2& p : BowlPoints()) {
            points.emplace_back(p.x, p.y);
        }
        bowl.AddComponent<eng::EdgeCollider2D>().SetPoints(points);
        for (int i = 0; i < kBalls; ++i) {
            auto& ball = world.CreateObject("ball");
            if (scene == Scene::LiquidLevel) {
                ball.SetLayer(Layers::ActiveBallLayer);
            }
            const b2Vec2 p = BallStart(i);
            ball.transform().SetPosition({p.x, p.y, 0});
            auto& rb = ball.AddComponent<eng::Rigidbody2D>();
            rb.SetAngularDrag(0.7f);
            ball.AddComponent<eng::CircleCollider2D>().SetRadius(0.2f);
            if (stayHandlers) {
                ball.AddComponent<StayCounter>();
            } else {
                ball.AddComponent<HitCounter>();
            }
            balls.push_back(&rb);
        }
        if (scene == Scene::LiquidLevel) {
            for (int i = 0; i < kDrops; ++i) {
                auto& drop = world.CreateObject("water");
                drop.SetLayer(Layers::WaterLayer);
                const b2Vec2 p = DropStart(i);
                drop.transform().SetPosition({p.x, p.y, 0});
                drop.AddComponent<eng::Rigidbody2D>();
                drop.AddComponent<eng::CircleCollider2D>().SetRadius(kDropRadius);
                drops.push_back(&drop.AddComponent<Drop>());
            }
        }
        for (int i = 0; i < kPins; ++i) {
            auto& pin = world.CreateObject("pin");
            pin.transform().SetPosition({PinX(i, 0), 6.0f, 0});
            auto& rb = pin.AddComponent<eng::Rigidbody2D>();
            rb.SetBodyType(eng::BodyType2D::Kinematic);
            pin.AddComponent<eng::BoxCollider2D>().SetSize({0.2f, 1.0f});
            pins.push_back(&rb);
        }
        eng::Rigidbody2D* previous = nullptr;
        for (int i = 0; i < kLinks; ++i) {
            auto& link = world.CreateObject("link");
            link.transform().SetPosition({-3.0f + 0.5f * static_cast<float>(i), 12.0f, 0});
            auto& rb = link.AddComponent<eng::Rigidbody2D>();
            link.AddComponent<eng::BoxCollider2D>().SetSize({0.5f, 0.1f});
            auto& hinge = link.AddComponent<eng::HingeJoint2D>();
            hinge.SetAnchor({-0.25f, 0.0f});
            hinge.SetConnectedBody(previous);
            previous = &rb;
        }
        if (scene == Scene::LiquidLevel) {
            auto& shelf = world.CreateObject("shelf");
            shelf.transform().SetPosition({11.5f, 9.5f, 0});
            shelf.AddComponent<eng::BoxCollider2D>().SetSize({5.0f, 0.4f});
            for (int i = 0; i < kBombs; ++i) {
                auto& bomb = world.CreateObject("bomb");
                bomb.SetLayer(Layers::BombLayer);
                const b2Vec2 p = BombStart(i);
                bomb.transform().SetPosition({p.x, p.y, 0});
                bomb.AddComponent<eng::Rigidbody2D>();
                bomb.AddComponent<eng::CircleCollider2D>().SetRadius(kBombRadius);
                bomb.AddComponent<Game::Mechanisms::Bomb>().triggerMask =
                    eng::LayerBit(Layers::ActiveBallLayer);
            }
        }
    }
    ~Ours() { world.Clear(); }

    void Tick(int tick)
    {
        if (const float tilt = TiltChange(scene, tick); tilt != 0.0f) {
            bowlBody->SetAngularVelocity(tilt);
        }
        for (int i = 0; i < kPins; ++i) {
            pins[static_cast<std::size_t>(i)]->MovePosition({PinX(i, tick), 6.0f});
        }
        // The drops' tick, as the frame loop calls it before the root module steps.
        for (Drop* drop : drops) {
            drop->FixedUpdate();
        }
        for (int s = 0; s < kStepsPerTick; ++s) {
            physics.Simulate(kStep);
        }
        if (scene == Scene::TiltingBowl) {
            for (int i = 0; i < kBalls; ++i) {
                eng::Rigidbody2D& ball = *balls[static_cast<std::size_t>(i)];
                if (ball.position().y < kDrainY) {
                    const b2Vec2 p = PourPoint(i);
                    ball.SetVelocity({0.0f, 0.0f});
                    ball.SetAngularVelocity(0.0f);
                    ball.transform().SetPositionAndRotation({p.x, p.y, 0.0f},
                                                            glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
                }
            }
        }
    }

    int AwakeBalls() const
    {
        return static_cast<int>(std::count_if(balls.begin(), balls.end(),
                                              [](const eng::Rigidbody2D* b) { return b->IsAwake(); }));
    }
};

struct Bare final : b2ContactListener {
    Scene scene;
    b2World world{b2Vec2(0.0f, -9.81f)};
    b2Body* bowl = nullptr;
    std::vector<b2Body*> balls;
    std::vector<b2Body*> pins;
    std::vector<b2Body*> drops;
    long begins = 0;
    b2FixtureDef m_fixture;

    void BeginContact(b2Contact*) override { ++begins; }

    // Builds the scene in the order and the steps the layer does, so that
    // both worlds hold the same bodies, fixtures and broad-phase tree and
    // simulate the same motion: a collider joins with its default shape
    // (edge of two points, circle of radius 0.5, box of 1 x 1) which the
    // scene then resizes (in place; the edge's new point count rebuilds it).
    explicit Bare(Scene s) : scene(s)
    {
        world.SetContactListener(this);
        b2BodyDef groundDef;
        b2Body* ground = world.CreateBody(&groundDef);
        b2BodyDef bowlDef;
        if (scene == Scene::TiltingBowl) {
            bowlDef.type = b2_kinematicBody;
            bowlDef.angularDamping = 0.05f;
        }
        bowl = world.CreateBody(&bowlDef);
        b2EdgeShape defaultEdge;
        defaultEdge.SetTwoSided({-0.5f, 0.0f}, {0.5f, 0.0f});
        defaultEdge.m_radius = 0.0f;
        bowl->DestroyFixture(bowl->CreateFixture(Fixture(defaultEdge, 1.0f)));
        const std::vector<b2Vec2> points = BowlPoints();
        for (std::size_t i = 1; i < points.size(); ++i) {
            b2EdgeShape edge;
            edge.SetTwoSided(points[i - 1], points[i]);
            edge.m_radius = 0.0f;
            bowl->CreateFixture(Fixture(edge, 1.0f));
        }
        for (int i = 0; i < kBalls; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = BallStart(i);
            def.angularDamping = 0.7f;
            b2Body* b = world.CreateBody(&def);
            b2CircleShape circle;
            circle.m_radius = 0.5f;
            b2Fixture* f = b->CreateFixture(Fixture(circle, 1.0f));
            WeighOneKilogram(b);
            static_cast<b2CircleShape*>(f->GetShape())->m_radius = 0.2f;
            Resized(b);
            f->GetUserData().pointer = kBallFixture;
            balls.push_back(b);
        }
        if (scene == Scene::LiquidLevel) {
            for (int i = 0; i < kDrops; ++i) {
                drops.push_back(DynamicCircle(DropStart(i), kDropRadius));
            }
        }
        for (int i = 0; i < kPins; ++i) {
            b2BodyDef def;
            def.type = b2_kinematicBody;
            def.position.Set(PinX(i, 0), 6.0f);
            def.angularDamping = 0.05f;
            b2Body* b = world.CreateBody(&def);
            b2PolygonShape box = Box(0.5f, 0.5f);
            b2Fixture* f = b->CreateFixture(Fixture(box, 1.0f));
            *static_cast<b2PolygonShape*>(f->GetShape()) = Box(0.1f, 0.5f);
            Resized(b);
            pins.push_back(b);
        }
        b2Body* previous = ground;
        for (int i = 0; i < kLinks; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(-3.0f + 0.5f * static_cast<float>(i), 12.0f);
            def.angularDamping = 0.05f;  // the layer's default angular drag
            b2Body* b = world.CreateBody(&def);
            b2PolygonShape box = Box(0.5f, 0.5f);
            b2Fixture* f = b->CreateFixture(Fixture(box, 1.0f));
            WeighOneKilogram(b);
            *static_cast<b2PolygonShape*>(f->GetShape()) = Box(0.25f, 0.05f);
            Resized(b);
            // Built as the layer builds a hinge: on the link's body, with
            // the connected anchor where the link's anchor is.
            b2RevoluteJointDef joint;
            joint.bodyA = b;
            joint.bodyB = previous;
            joint.localAnchorA.Set(-0.25f, 0.0f);
            joint.localAnchorB = previous->GetLocalPoint(b->GetWorldPoint(joint.localAnchorA));
            joint.referenceAngle = previous->GetAngle() - b->GetAngle();
            world.CreateJoint(&joint);
            previous = b;
        }
        if (scene == Scene::LiquidLevel) {
            b2BodyDef shelfDef;
            shelfDef.position.Set(11.5f, 9.5f);
            b2Body* shelf = world.CreateBody(&shelfDef);
            b2PolygonShape box = Box(0.5f, 0.5f);
            b2Fixture* f = shelf->CreateFixture(Fixture(box, 1.0f));
            *static_cast<b2PolygonShape*>(f->GetShape()) = Box(2.5f, 0.2f);
            Resized(shelf);
            for (int i = 0; i < kBombs; ++i) {
                DynamicCircle(BombStart(i), kBombRadius);
            }
        }
    }

    static constexpr std::uintptr_t kBallFixture = 1;

    b2Body* DynamicCircle(b2Vec2 at, float radius)
    {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = at;
        def.angularDamping = 0.05f;
        b2Body* b = world.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        b2Fixture* f = b->CreateFixture(Fixture(circle, 1.0f));
        WeighOneKilogram(b);
        static_cast<b2CircleShape*>(f->GetShape())->m_radius = radius;
        Resized(b);
        return b;
    }

    // A drop's tick done by hand: the balls within its reach (at most five,
    // found by Box2D's query and an exact test) are damped and lifted.
    struct BallsNear final : b2QueryCallback {
        b2CircleShape circle;
        b2Transform xf;
        std::array<b2Body*, 5> found{};
        int count = 0;
        bool ReportFixture(b2Fixture* f) override
        {
            if (f->GetUserData().pointer == kBallFixture && !f->IsSensor() &&
                b2TestOverlap(&circle, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform())) {
                found[static_cast<std::size_t>(count++)] = f->GetBody();
            }
            return count < 5;
        }
    };
    void DropTick(b2Body* drop)
    {
        BallsNear q;
        q.circle.m_radius = Drop::kReach;
        const b2Vec2 p = drop->GetPosition();
        q.xf.Set(p, 0.0f);
        b2AABB box;
        q.circle.ComputeAABB(&box, q.xf, 0);
        world.QueryAABB(&q, box);
        for (int i = 0; i < q.count; ++i) {
            b2Body* ball = q.found[static_cast<std::size_t>(i)];
            const b2Vec2 v = ball->GetLinearVelocity();
            ball->SetLinearVelocity(Drop::kDamping * v);
            if (v.y < Drop::kLiftSpeedLimit) {
                const b2Vec2 d = ball->GetPosition() - p;
                ball->ApplyForceToCenter({0.0f, Drop::LiftAt(glm::length(glm::vec2(d.x, d.y)))}, true);
            }
        }
    }

    b2FixtureDef* Fixture(const b2Shape& shape, float density)
    {
        m_fixture = b2FixtureDef{};
        m_fixture.shape = &shape;
        m_fixture.density = density;
        m_fixture.friction = 0.4f;
        return &m_fixture;
    }
    // Our bodies weigh 1 kg by default, whatever their shapes.
    static void WeighOneKilogram(b2Body* b)
    {
        const b2Vec2 velocity = b->GetLinearVelocity();
        b->ResetMassData();
        b2MassData md;
        b->GetMassData(&md);
        md.I *= 1.0f / md.mass;
        md.mass = 1.0f;
        b->SetMassData(&md);
        b->SetLinearVelocity(velocity);
    }
    static void WakeTouching(b2Body* b)
    {
        for (b2ContactEdge* ce = b->GetContactList(); ce != nullptr; ce = ce->next) {
            if (ce->other->GetType() == b2_dynamicBody) {
                ce->other->SetAwake(true);
            }
        }
    }
    // What the layer does after a shape changed in place: the same pose set
    // again to refresh the broad-phase boxes, the body woken.
    static void Resized(b2Body* b)
    {
        if (b->GetType() == b2_dynamicBody) {
            WeighOneKilogram(b);
        }
        b->SetTransform(b->GetPosition(), b->GetAngle());
        if (b->GetType() == b2_dynamicBody) {
            b->SetAwake(true);
        }
        WakeTouching(b);
    }

    // Moves the pins as the layer's MovePosition does: a velocity that
    // reaches the target in the first step, then the exact target pose and
    // the old velocity back. Drained balls go back in as the layer does it
    // for a moved transform: at the next step, woken with their neighbours.
    void Tick(int tick)
    {
        if (const float tilt = TiltChange(scene, tick); tilt != 0.0f) {
            bowl->SetAngularVelocity(glm::radians(tilt));
        }
        for (const int ball : m_drained) {
            b2Body* b = balls[static_cast<std::size_t>(ball)];
            b->SetTransform(PourPoint(ball), 0.0f);
            b->SetAwake(true);
            WakeTouching(b);
        }
        m_drained.clear();
        for (b2Body* drop : drops) {
            DropTick(drop);
        }
        const float inv = 1.0f / kStep;
        for (int s = 0; s < kStepsPerTick; ++s) {
            if (s == 0) {
                for (int i = 0; i < kPins; ++i) {
                    b2Body* pin = pins[static_cast<std::size_t>(i)];
                    const b2Vec2 target(PinX(i, tick), 6.0f);
                    pin->SetLinearVelocity(inv * (target - pin->GetPosition()));
                    pin->SetAngularVelocity(0.0f);
                    pin->SetAwake(true);
                }
            }
            world.Step(kStep, 8, 3);
            if (s == 0) {
                for (int i = 0; i < kPins; ++i) {
                    b2Body* pin = pins[static_cast<std::size_t>(i)];
                    pin->SetTransform({PinX(i, tick), 6.0f}, pin->GetAngle());
                    pin->SetLinearVelocity({0.0f, 0.0f});
                    pin->SetAngularVelocity(0.0f);
                }
            }
        }
        if (scene == Scene::TiltingBowl) {
            for (int i = 0; i < kBalls; ++i) {
                b2Body* b = balls[static_cast<std::size_t>(i)];
                if (b->GetPosition().y < kDrainY) {
                    b->SetLinearVelocity({0.0f, 0.0f});
                    b->SetAngularVelocity(0.0f);
                    m_drained.push_back(i);
                }
            }
        }
    }

    std::vector<int> m_drained;
};

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

struct Result {
    double oursMicros = 0.0;  // per tick
    double bareMicros = 0.0;
    double ratio = 0.0;
    long allocations = 0;
    int minAwakeBalls = 0;
    int touchingPairs = 0;
    long drained = 0;
    bool sameMotion = false;
};

// Builds both worlds, settles them and times them in alternating batches so
// that both see the same machine load.
Result Measure(Scene scene, bool stayHandlers)
{
    Ours ours(scene, stayHandlers);
    Bare bare(scene);
    constexpr int kSettle = 400;
    constexpr int kMeasured = 1500;
    constexpr int kBatch = 50;
    for (int tick = 0; tick < kSettle; ++tick) {
        ours.Tick(tick);
        bare.Tick(tick);
    }
    Result r;
    r.minAwakeBalls = kBalls;
    double oursSeconds = 0.0;
    double bareSeconds = 0.0;
    for (int start = kSettle; start < kSettle + kMeasured; start += kBatch) {
        r.minAwakeBalls = std::min(r.minAwakeBalls, ours.AwakeBalls());
        auto t0 = std::chrono::steady_clock::now();
        const long before = pbtest::AllocationCount();
        for (int tick = start; tick < start + kBatch; ++tick) {
            ours.Tick(tick);
        }
        r.allocations += pbtest::AllocationCount() - before;
        auto t1 = std::chrono::steady_clock::now();
        for (int tick = start; tick < start + kBatch; ++tick) {
            bare.Tick(tick);
            r.drained += static_cast<long>(bare.m_drained.size());
        }
        auto t2 = std::chrono::steady_clock::now();
        oursSeconds += Seconds(t1 - t0);
        bareSeconds += Seconds(t2 - t1);
    }
    r.oursMicros = 1e6 * oursSeconds / kMeasured;
    r.bareMicros = 1e6 * bareSeconds / kMeasured;
    r.ratio = oursSeconds / bareSeconds;
    r.touchingPairs = ours.physics.touchingPairCount();
    r.sameMotion = true;
    for (int i = 0; i < kBalls; ++i) {
        const glm::vec2 p = ours.balls[static_cast<std::size_t>(i)]->position();
        const b2Vec2 q = bare.balls[static_cast<std::size_t>(i)]->GetPosition();
        r.sameMotion = r.sameMotion && p.x == q.x && p.y == q.y;
    }
    return r;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

void Report(const char* label, Scene scene, bool stayHandlers, int repetitions)
{
    std::vector<double> ratios;
    std::vector<double> oursMicros;
    std::vector<double> bareMicros;
    Result last;
    bool sameMotion = true;
    long allocations = 0;
    for (int i = 0; i < repetitions; ++i) {
        last = Measure(scene, stayHandlers);
        ratios.push_back(last.ratio);
        oursMicros.push_back(last.oursMicros);
        bareMicros.push_back(last.bareMicros);
        sameMotion = sameMotion && last.sameMotion;
        allocations = std::max(allocations, last.allocations);
    }
    std::printf("%s\n", label);
    std::printf("  ours: median %.1f us per tick; bare Box2D: median %.1f us per tick\n", Median(oursMicros),
                Median(bareMicros));
    std::printf("  ratio ours / bare: min %.3f, median %.3f (of %d runs)\n",
                *std::min_element(ratios.begin(), ratios.end()), Median(ratios), repetitions);
    std::printf("  awake balls in the timed window: at least %d of %d; touching pairs at the end: %d",
                last.minAwakeBalls, kBalls, last.touchingPairs);
    if (scene == Scene::TiltingBowl) {
        std::printf("; balls poured back in: %ld", last.drained);
    }
    std::printf("\n  both worlds moved alike: %s; allocations in the timed ticks of ours: %ld\n",
                sameMotion ? "yes" : "NO", allocations);
}

}  // namespace

int main(int argc, char** argv)
{
    int repetitions = 5;
    bool mechanismLevelOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--repetitions=", 14) == 0) {
            repetitions = std::max(1, std::atoi(argv[i] + 14));
        }
        mechanismLevelOnly = mechanismLevelOnly || std::strcmp(argv[i], "--mechanism-level") == 0;
    }
    eng::Log::SetStderrEnabled(false);
    std::printf(
        "scene: %d balls in a bowl, %d kinematic pins, a chain of %d hinged links; %d steps per tick\n",
        kBalls, kPins, kLinks, kStepsPerTick);
    if (!mechanismLevelOnly) {
        Report("sleeping pile, enter and exit handlers on every ball (goal: ratio 1.10 or less)",
               Scene::SleepingPile, false, repetitions);
        Report("sleeping pile, stay handlers on every ball as well (goal: ratio 1.30 or less)",
               Scene::SleepingPile, true, repetitions);
        Report("tilting bowl, enter and exit handlers on every ball (goal: ratio 1.10 or less)",
               Scene::TiltingBowl, false, repetitions);
        Report("tilting bowl, stay handlers on every ball as well (goal: ratio 1.30 or less)",
               Scene::TiltingBowl, true, repetitions);
    }
    Report(
        "mechanism level: 150 balls, 120 water drops lifting them, 4 armed bombs; enter and exit handlers "
        "(goal: ratio 1.10 or less)",
        Scene::LiquidLevel, false, repetitions);
    return 0;
}
