// The engine's 2D physics layer against bare Box2D on the same heavy scene:
// 150 balls resting and rolling in a bowl, 10 kinematic pins moving back and
// forth, a hinged chain, and contact events delivered to components. Both
// worlds are stepped side by side; the program prints the cost of a tick with
// our layer over the cost of a bare tick, and counts the allocations of
// steady-state ticks of our layer. It runs twice: with handlers shaped like
// the game's (enter and exit) and with stay handlers on every ball.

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

#include "AllocationCounter.h"

#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kBalls = 150;
constexpr int kPins = 10;
constexpr int kLinks = 12;
constexpr float kStep = 0.02f;
constexpr int kStepsPerTick = 2;

// The bowl's outline: a half circle of radius 8 below y = 8.
std::vector<b2Vec2> BowlPoints()
{
    std::vector<b2Vec2> points;
    for (int i = 0; i <= 24; ++i) {
        const float a = 3.14159265f * (1.0f + static_cast<float>(i) / 24.0f);
        points.emplace_back(8.0f * std::cos(a), 8.0f + 8.0f * std::sin(a));
    }
    return points;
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

// The worst case: a stay handler on every ball, so every touching pair
// raises stays on every step.
class StayCounter : public HitCounter {
public:
    ENG_COMPONENT(StayCounter)
    void OnCollisionStay2D(const eng::Collision2D&) override { ++hits; }
};

struct Ours {
    eng::World world;
    eng::Physics2D physics{world};
    std::vector<eng::Rigidbody2D*> pins;

    explicit Ours(bool stayHandlers)
    {
        auto& bowl = world.CreateObject("bowl");
        std::vector<glm::vec2> points;
        for (const b2Vec2& p : BowlPoints()) {
            points.emplace_back(p.x, p.y);
        }
        bowl.AddComponent<eng::EdgeCollider2D>().SetPoints(points);
        for (int i = 0; i < kBalls; ++i) {
            auto& ball = world.CreateObject("ball");
            const b2Vec2 p = BallStart(i);
            ball.transform().SetPosition({p.x, p.y, 0});
            ball.AddComponent<eng::Rigidbody2D>().SetAngularDrag(0.7f);
            ball.AddComponent<eng::CircleCollider2D>().SetRadius(0.2f);
            if (stayHandlers) {
                ball.AddComponent<StayCounter>();
            } else {
                ball.AddComponent<HitCounter>();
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
    }
    ~Ours() { world.Clear(); }

    void Tick(int tick)
    {
        for (int i = 0; i < kPins; ++i) {
            pins[static_cast<std::size_t>(i)]->MovePosition({PinX(i, tick), 6.0f});
        }
        for (int s = 0; s < kStepsPerTick; ++s) {
            physics.Simulate(kStep);
        }
    }
};

struct Bare final : b2ContactListener {
    b2World world{b2Vec2(0.0f, -9.81f)};
    std::vector<b2Body*> pins;
    long begins = 0;

    void BeginContact(b2Contact*) override { ++begins; }

    Bare()
    {
        world.SetContactListener(this);
        b2BodyDef groundDef;
        b2Body* ground = world.CreateBody(&groundDef);
        const std::vector<b2Vec2> points = BowlPoints();
        for (std::size_t i = 1; i < points.size(); ++i) {
            b2EdgeShape edge;
            edge.SetTwoSided(points[i - 1], points[i]);
            b2FixtureDef fd;
            fd.shape = &edge;
            fd.friction = 0.4f;
            ground->CreateFixture(&fd);
        }
        for (int i = 0; i < kBalls; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = BallStart(i);
            def.angularDamping = 0.7f;
            b2Body* b = world.CreateBody(&def);
            b2CircleShape circle;
            circle.m_radius = 0.2f;
            b2FixtureDef fd;
            fd.shape = &circle;
            fd.density = 1.0f;
            fd.friction = 0.4f;
            b->CreateFixture(&fd);
            b2MassData md;
            b->GetMassData(&md);
            md.I *= 1.0f / md.mass;
            md.mass = 1.0f;
            b->SetMassData(&md);
        }
        for (int i = 0; i < kPins; ++i) {
            b2BodyDef def;
            def.type = b2_kinematicBody;
            def.position.Set(PinX(i, 0), 6.0f);
            b2Body* b = world.CreateBody(&def);
            b2PolygonShape box;
            box.SetAsBox(0.1f, 0.5f);
            b2FixtureDef fd;
            fd.shape = &box;
            fd.friction = 0.4f;
            b->CreateFixture(&fd);
            pins.push_back(b);
        }
        b2Body* previous = ground;
        for (int i = 0; i < kLinks; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(-3.0f + 0.5f * static_cast<float>(i), 12.0f);
            b2Body* b = world.CreateBody(&def);
            b2PolygonShape box;
            box.SetAsBox(0.25f, 0.05f);
            b2FixtureDef fd;
            fd.shape = &box;
            fd.density = 1.0f;
            fd.friction = 0.4f;
            b->CreateFixture(&fd);
            b2MassData md;  // our bodies weigh 1 kg by default
            b->GetMassData(&md);
            md.I *= 1.0f / md.mass;
            md.mass = 1.0f;
            b->SetMassData(&md);
            b2RevoluteJointDef joint;
            joint.Initialize(previous, b, b->GetWorldPoint({-0.25f, 0.0f}));
            world.CreateJoint(&joint);
            previous = b;
        }
    }

    void Tick(int tick)
    {
        for (int s = 0; s < kStepsPerTick; ++s) {
            for (int i = 0; i < kPins; ++i) {
                b2Body* pin = pins[static_cast<std::size_t>(i)];
                const float target = s == 0 ? PinX(i, tick) : pin->GetPosition().x;
                pin->SetLinearVelocity({(target - pin->GetPosition().x) / kStep, 0.0f});
            }
            world.Step(kStep, 8, 3);
            for (b2Body* pin : pins) {
                pin->SetLinearVelocity({0.0f, 0.0f});
            }
        }
    }
};

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Builds both worlds, settles them and times them in alternating batches so
// that both see the same machine load.
void Measure(const char* label, bool stayHandlers)
{
    Ours ours(stayHandlers);
    Bare bare;
    constexpr int kSettle = 400;
    constexpr int kMeasured = 1500;
    constexpr int kBatch = 50;
    for (int tick = 0; tick < kSettle; ++tick) {
        ours.Tick(tick);
        bare.Tick(tick);
    }
    double oursSeconds = 0.0;
    double bareSeconds = 0.0;
    long steadyAllocations = 0;
    for (int start = kSettle; start < kSettle + kMeasured; start += kBatch) {
        auto t0 = std::chrono::steady_clock::now();
        const long before = pbtest::AllocationCount();
        for (int tick = start; tick < start + kBatch; ++tick) {
            ours.Tick(tick);
        }
        steadyAllocations += pbtest::AllocationCount() - before;
        auto t1 = std::chrono::steady_clock::now();
        for (int tick = start; tick < start + kBatch; ++tick) {
            bare.Tick(tick);
        }
        auto t2 = std::chrono::steady_clock::now();
        oursSeconds += Seconds(t1 - t0);
        bareSeconds += Seconds(t2 - t1);
    }
    std::printf("%s\n", label);
    std::printf("  ours: %.1f us per tick (%d touching pairs)\n", 1e6 * oursSeconds / kMeasured,
                ours.physics.touchingPairCount());
    std::printf("  bare Box2D: %.1f us per tick\n", 1e6 * bareSeconds / kMeasured);
    std::printf("  ratio ours / bare: %.2f\n", oursSeconds / bareSeconds);
    std::printf("  allocations in %d steady-state ticks of ours: %ld\n", kMeasured, steadyAllocations);
}

}  // namespace

int main()
{
    eng::Log::SetStderrEnabled(false);
    std::printf(
        "scene: %d balls in a bowl, %d kinematic pins, a chain of %d hinged links; %d steps per tick\n",
        kBalls, kPins, kLinks, kStepsPerTick);
    Measure("enter and exit handlers on every ball (goal: ratio 1.30 or less)", false);
    Measure("stay handlers on every ball as well (every pair raises stays each step)", true);
    return 0;
}
